#include "app/HelpViewer.h"

#include "app/FileNames.h"
#include "app/ShellFolders.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/Form.h"
#include "framework/Format.h"
#include "framework/ModalWindows.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

THtmlHelpEntry HtmlHelpEntry = nullptr;

namespace {

DWORD HelpCookie = 0;
constexpr UINT HH_INITIALIZE = 0x001C;

void LoadViewer() {
  // Kept until the program ends: the viewer's windows live in this library.
  const HMODULE Lib = LoadLibraryW(Utf8ToWide(SystemDir() + "\\HHCTRL.OCX").c_str());
  if (!Lib) throw Exception("HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
  auto Entry = reinterpret_cast<THtmlHelpEntry>(reinterpret_cast<void*>(GetProcAddress(Lib, "HtmlHelpW")));
  if (!Entry) {
    FreeLibrary(Lib);
    throw Exception("Function HTMLHELP cannot loaded!");
  }
  HtmlHelpEntry = Entry;
  HtmlHelpEntry(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&HelpCookie));
}

}  // namespace

HWND HtmlHelp(HWND Window, const std::string& FileAndTopic, UINT Command, uintptr_t Data) {
  if (!HtmlHelpEntry) LoadViewer();
  return HtmlHelpEntry(Window, Utf8ToWide(FileAndTopic).c_str(), Command, Data);
}

const char* HelpTopicName(THelpTopic Topic) {
  switch (Topic) {
#define SONVELT_HELP_TOPIC_NAME(Name) \
  case THelpTopic::Name:              \
    return #Name;
    SONVELT_HELP_TOPICS(SONVELT_HELP_TOPIC_NAME)
#undef SONVELT_HELP_TOPIC_NAME
  }
  return "";
}

const std::vector<THelpTopic>& AllHelpTopics() {
  static const std::vector<THelpTopic> Topics = {
#define SONVELT_HELP_TOPIC_ITEM(Name) THelpTopic::Name,
      SONVELT_HELP_TOPICS(SONVELT_HELP_TOPIC_ITEM)
#undef SONVELT_HELP_TOPIC_ITEM
  };
  return Topics;
}

std::string HelpFilePath() { return ChangeFileExt(ProgramPath(), ".chm"); }

std::string HelpTopicPath(THelpTopic Topic) {
  return Format("%s::/%s.htm", {HelpFilePath(), LowerCase(HelpTopicName(Topic))});
}

void ShowHelpTopic(HWND Window, THelpTopic Topic) {
  // The help window belongs to the main window, not to the dialog that asks: it
  // outlives the dialog, and one window serves every page.
  TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
  const HWND Owner = Main && Main->HandleAllocated() ? Main->GetHandle() : Window;
  // The viewer says nothing when it cannot show a page: the user would wait
  // for a window that never comes.
  std::string Failure;
  HWND Help = nullptr;
  if (!FileExists(HelpFilePath()))
    Failure = Format("The help file \"%s\" was not found.", {HelpFilePath()});
  else if (!(Help = HtmlHelp(Owner, HelpTopicPath(Topic), 0, 0)))
    Failure = Format("The help topic \"%s\" cannot be shown: the help viewer could not open \"%s\".",
                     {HelpTopicName(Topic), HelpFilePath()});
  if (!Failure.empty()) {
    Application->MessageBox(Failure, Application->GetTitle(), MB_OK | MB_ICONERROR);
    return;
  }
  // The user reads it beside the dialog in front, as beside any other window: no
  // modal window or running work puts it out of reach.
  KeepLiveUnderModalWindows(Help);
  EnableWindow(Help, TRUE);
  if (IsIconic(Help)) ShowWindow(Help, SW_RESTORE);
  SetForegroundWindow(Help);
  BringWindowToTop(Help);
}
