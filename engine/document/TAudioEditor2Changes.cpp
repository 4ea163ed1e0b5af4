// The editor's watch over the files its audio is read from where they lie,
// and over the file it names: a change another program made is found before
// the audio is used, the document keeps what is still exact, and the user is
// told.
#include <windows.h>

#include "engine/document/AudioClipboard.h"
#include "engine/document/FileChangeText.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/store/HeldAudioCheck.h"
#include "engine/store/SourceFile.h"
#include "framework/Unicode.h"

bool TAudioEditor2::SamePath(const std::string& a, const std::string& b) {
  const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  return CompareStringOrdinal(wa.c_str(), int(wa.size()), wb.c_str(), int(wb.size()), TRUE) == CSTR_EQUAL;
}

void TAudioEditor2::CheckIdle() {
  RequireNoneBusy();
  NoticeChangedFiles(TNotice::Now, kNotCarriedOut);
}

void TAudioEditor2::TellFileChanges() { CheckIdle(); }

bool TAudioEditor2::NoticeChangedFiles(TNotice how, const char* suffix, const std::string* refuseFor) {
  const uint64_t changes = TSourceFile::NoticeChanges();
  // Work under way goes through the audio: it is switched once the work ends.
  if (!AnyBusy()) {
    if (changes != SeenFileChanges) {
      const uint64_t since = SeenFileChanges;
      SeenFileChanges = changes;
      TakeFileChanges(since);
    }
    LookAtNamedFile();
  }
  if (!FileChangePending) return false;
  if (how == TNotice::Later) {
    if (!FileChangeDue && HandleAllocated())
      FileChangeDue = SetTimer(GetHandle(), kFileChangeTimer, USER_TIMER_MINIMUM, nullptr) != 0;
    return true;
  }
  FileChangePending = PlayStoppedForFileChange = false;
  std::string message = FileChange.Text;
  OnFileChanged(this, message);
  const bool atTarget = refuseFor && std::any_of(FileChange.Files.begin(), FileChange.Files.end(),
                                                 [&](const std::string& f) { return SamePath(f, *refuseFor); });
  if (FileChange.Lost || atTarget) throw EAudioError(message + suffix);
  // Nothing lost: said, and the call goes on.
  OnFileNotice(this, message);
  return true;
}

void TAudioEditor2::TakeFileChanges(uint64_t since) {
  THeldAudioCheck check(since);
  std::vector<TFrameRun> lost;
  TSampleSequence audio = Audio;
  const bool lostNow = check.Keep(audio, &lost);
  bool lostBefore = false;
  for (std::vector<TStep>* steps : {&UndoSteps, &RedoSteps})
    for (TStep& step : *steps) {
      std::vector<TFrameRun> runs;
      std::vector<THeldAudioCheck::TFile> met;
      if (!check.Keep(step.State.Audio, &runs, &met)) continue;
      // No longer what it was: the file it was saved to, if any, holds other audio.
      step.State.Revision = ++LastRevision;
      step.State.Loss.Add(met, runs, step.State.Rate);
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
  RefreshView();
  std::vector<std::string> inPlace;
  for (const THeldAudioCheck::TFile& f : check.GetFiles())
    if (!f.Superseded) inPlace.push_back(f.Path);
  // A file a save let go lost at most what Undo or Redo would bring back:
  // that is told when they do.
  if (!lostNow && inPlace.empty()) return;
  const std::string text = FileChangeText(check.GetFiles(), lost, Rate, Audio.GetLength(), lostBefore, DocumentName);
  // Told now, history and all.
  for (std::vector<TStep>* steps : {&UndoSteps, &RedoSteps})
    for (TStep& step : *steps) step.State.Loss = {};
  if (FileChangePending) {
    FileChange.Text += "\r\n\r\n" + text;
    FileChange.Lost = FileChange.Lost || lostNow;
  } else {
    FileChange = {text, {}, lostNow};
  }
  FileChange.Files.insert(FileChange.Files.end(), inPlace.begin(), inPlace.end());
  FileChangePending = true;
}

void TAudioEditor2::LookAtNamedFile() {
  if (!NamedWatch.IsActive() || NamedWatch.Look() == TFileWatch::TChange::None) return;
  const std::string path = NamedWatch.GetPath();
  // Said once: the document keeps all of its audio, and names the file no more.
  NamedWatch.Stop();
  const std::string text = NamedFileChangedText(path, NamedSaved, DocumentName);
  if (FileChangePending)
    FileChange.Text += "\r\n\r\n" + text;
  else
    FileChange = {text, {}, false};
  FileChange.Files.push_back(path);
  FileChangePending = true;
}
