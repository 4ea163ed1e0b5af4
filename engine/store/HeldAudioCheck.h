// What audio keeps when a file it is read from where it lies was changed by
// another program: the frames that file no longer holds as they were become
// silence, and everything else stays as it is.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/FileChange.h"
#include "engine/store/SampleSequence.h"

class TSourceFile;

// Frames [first, second) of a sequence.
using TFrameRun = std::pair<int64_t, int64_t>;

class THeldAudioCheck {
public:
  // Takes in the files whose change was noticed after since (a count of
  // TSourceFile::NoticeChanges).
  explicit THeldAudioCheck(uint64_t since) : Since(since) {}
  // A changed file that the audio looked at holds frames of, as it was found:
  // the file itself may go with the last of them.
  struct TFile {
    const TSourceFile* File;
    std::string Path;  // as it is named on disk now
    TFileCameIn How;
    bool Cut, Differs;
    // No longer read where it lies: a save put another file in its place,
    // or no document names it.
    bool Superseded;
  };
  // Puts silence in audio where it holds frames its files lost; lost (when
  // given) gets those runs, in order, and met the changed files this audio
  // holds frames of. True when there were any runs.
  bool Keep(TSampleSequence& audio, std::vector<TFrameRun>* lost = nullptr, std::vector<TFile>* met = nullptr);
  // The changed files that all the audio looked at so far holds frames of.
  const std::vector<TFile>& GetFiles() const { return Files; }

private:
  TSampleSequence Silence(int channels, int frames);
  uint64_t Since;
  std::vector<TFile> Files;
  // One silent block for each channel count serves every run.
  std::shared_ptr<const TAudioBlock> Silent[2];
};

// What a step of the history lost, untold: said when Undo or Redo brings it
// back (in the document's words, engine/document/FileChangeText.h).
struct THistoryLoss {
  std::vector<THeldAudioCheck::TFile> Files;
  std::vector<TFrameRun> Runs;
  int Rate = 0;
  bool IsEmpty() const { return Runs.empty(); }
  // Takes in what a later change lost of the same audio (runs in order).
  void Add(const std::vector<THeldAudioCheck::TFile>& files, const std::vector<TFrameRun>& runs, int rate);
};
