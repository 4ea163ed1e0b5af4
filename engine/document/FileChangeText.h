// Every sentence the user reads of a file another program changed under
// Sonvelt: the floors below only say what happened, as facts, and the
// document, the batch and the errors they raise take their words from here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/FileChange.h"
#include "engine/store/HeldAudioCheck.h"

// Of the changed files the audio of the document named document held frames
// of: lost are the runs of the document as it is now (at rate frames a
// second, length frames long), historyLost whether what Undo or Redo would
// bring back lost any.
std::string FileChangeText(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& lost,
                           int rate, int64_t length, bool historyLost, const std::string& document);
// command: "Undo" or "Redo", which brought back the audio that lost it.
std::string HistoryLossText(const char* command, const THistoryLoss& loss);
// The file the document named document names (saved: the one it was saved
// to, else opened from) is no longer that file; the document keeps all its
// audio.
std::string NamedFileChangedText(const std::string& path, bool saved, const std::string& document);
// A batch's source that changed while it was converted.
std::string BatchSourceChangedText(const TFileChangeFact& fact);
