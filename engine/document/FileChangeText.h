// Every sentence the user reads of a file another program changed under
// Sonvelt: the floors below only say what happened, as facts, and the
// document, the batch, the application and the errors they raise take their
// words from here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/store/FileChange.h"
#include "engine/store/HeldAudioCheck.h"

// Gives the floors below (FileChange.h) the words of the facts they raise.
// Each document gives them as it is made; a program of the floors alone says
// only the file's name.
void GiveFileChangeWords();

// What a box about a changed file says last: the command that found the
// change was not carried out; the playing that found it stopped; the
// document's own file holds another program's audio, and the document is in
// none.
extern const char kFileChangeNotCarriedOut[];
extern const char kFileChangePlayingStopped[];
extern const char kFileChangeInNoFile[];

// Of the changed files the audio of the document named document held frames
// of: lost are the runs of the document as it is now (at rate frames a
// second, length frames long), historyLost whether what Undo or Redo would
// bring back lost any.
std::string FileChangeText(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& lost,
                           int rate, int64_t length, bool historyLost, const std::string& document);
// command: "Undo" or "Redo", which brought back the audio that lost it.
std::string HistoryLossText(const char* command, const THistoryLoss& loss);
// The file the document named document names (saved: the one it was saved
// to, else opened from) is no longer that file (gone: nothing is at its name
// any more); the document keeps all its audio.
std::string NamedFileChangedText(const std::string& path, bool saved, bool gone, const std::string& document);
// Only the tags of that file (what it holds beside its audio) changed: the
// document stays on it, and keeps its own tags (which Save writes there, where
// it writes files of that kind).
std::string TagsChangedText(const std::string& path, bool saved, const std::string& document);
// A batch's source that changed while it was converted.
std::string BatchSourceChangedText(const TFileChangeFact& fact);
