// The compiled help viewer, loaded from the system folder on first use, and
// the topics of the program's help file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Every topic the program opens. Each has a page res/help/<topic in lower
// case>.htm, compiled by the build into the help file beside the program.
// clang-format off
#define SONVELT_HELP_TOPICS(X) \
  X(WelcometoAPP) \
  X(CreateOpenandSaveaudiofiles) \
  X(Editing) \
  X(Effects) \
  X(BookmarksandRegions) \
  X(APPOptions) \
  X(WAVSettings) \
  X(MP3Settings) \
  X(OGGSettings) \
  X(WMASettings) \
  X(BatchConverter) \
  X(RecordControl) \
  X(AdvancedRecordingOptions)
// clang-format on

enum class THelpTopic {
#define SONVELT_HELP_TOPIC_VALUE(Name) Name,
  SONVELT_HELP_TOPICS(SONVELT_HELP_TOPIC_VALUE)
#undef SONVELT_HELP_TOPIC_VALUE
};

// The topic's name as the callers know it ("WelcometoAPP").
const char* HelpTopicName(THelpTopic Topic);
const std::vector<THelpTopic>& AllHelpTopics();

// The viewer's entry point, HtmlHelpW of the system's HHCTRL.OCX, bound by the
// first HtmlHelp call; a test may put its own in place to see what is asked.
using THtmlHelpEntry = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
extern THtmlHelpEntry HtmlHelpEntry;

// Raises an Exception when the viewer library or its entry is missing.
HWND HtmlHelp(HWND Window, const std::string& FileAndTopic, UINT Command, uintptr_t Data);
// "<program>.chm": the help file beside the program.
std::string HelpFilePath();
// "<program>.chm::/<topic in lower case>.htm", the form every help button uses.
std::string HelpTopicPath(THelpTopic Topic);
// Displays that topic (command 0). A missing help file, or a viewer that
// shows nothing, is told in a message box.
void ShowHelpTopic(HWND Window, THelpTopic Topic);
