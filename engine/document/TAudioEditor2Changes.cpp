// The editor's watch over the files its audio is read from where they lie:
// a change another program made is found before the audio is used, the
// document keeps what is still exact, and the user is told.
#include <windows.h>

#include "engine/document/AudioClipboard.h"
#include "engine/store/HeldAudioCheck.h"
#include "engine/store/SourceFile.h"
#include "engine/document/TAudioEditor2.h"

void TAudioEditor2::CheckIdle() {
  RequireNoneBusy();
  NoticeChangedFiles(TNotice::Now, kNotCarriedOut);
}

bool TAudioEditor2::NoticeChangedFiles(TNotice how, const char* suffix) {
  const uint64_t changes = TSourceFile::NoticeChanges();
  // Work under way goes through the audio: it is switched once the work ends.
  if (changes != SeenFileChanges && !AnyBusy()) {
    const uint64_t since = SeenFileChanges;
    SeenFileChanges = changes;
    TakeFileChanges(since);
  }
  if (!FileChangePending) return false;
  if (how == TNotice::Later) {
    if (!FileChangePosted && HandleAllocated()) {
      FileChangePosted = PostMessageW(GetHandle(), kFileChangeMessage, 0, 0) != 0;
    }
    return true;
  }
  FileChangePending = PlayStoppedForFileChange = false;
  std::string message = FileChange.Text;
  OnFileChanged(this, message);
  throw EAudioError(message + suffix);
}

void TAudioEditor2::TakeFileChanges(uint64_t since) {
  THeldAudioCheck check(since);
  std::vector<TFrameRun> lost;
  TSampleSequence audio = Audio;
  const bool lostNow = check.Keep(audio, &lost);
  bool lostBefore = false;
  for (std::vector<TStep>* steps : {&UndoSteps, &RedoSteps})
    for (TStep& step : *steps)
      if (check.Keep(step.State.Audio)) {
        // No longer what it was: the file it was saved to, if any, holds other audio.
        step.State.Revision = ++LastRevision;
        lostBefore = true;
      }
  // The clipboard pastes into any document: what it holds is kept alike,
  // whichever document sees the change first.
  TAudioClipboard& clip = AudioClipboard();
  if (clip.HasData) THeldAudioCheck(since).Keep(clip.Audio);
  if (check.GetFiles().empty()) return;
  if (lostNow) {
    Audio = std::move(audio);
    Revision = ++LastRevision;
  }
  FileChange.Text = FileChangeText(check.GetFiles(), lost, Rate, lostBefore);
  FileChange.Files.clear();
  for (const THeldAudioCheck::TFile& f : check.GetFiles()) FileChange.Files.push_back(f.Path);
  FileChangePending = true;
  RefreshView();
}
