// The editor's watch over the files its audio is read from where they lie,
// and over the file it names: a change another program made is found before
// the audio is used, the document keeps what is still exact, and the user is
// told.
#include <windows.h>

#include <algorithm>

#include "engine/disk/DiskFile.h"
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
  NoticeChangedFiles(TNotice::Now, kFileChangeNotCarriedOut);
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
  const auto at = [&](const std::vector<std::string>& files) {
    return std::any_of(files.begin(), files.end(), [&](const std::string& f) { return SamePath(f, *refuseFor); });
  };
  // Another program's work at the name (its tags too) is not written over
  // before the user knows of it; a name that holds nothing now keeps nothing.
  const bool atTarget = refuseFor && DiskFileExists(*refuseFor) && (at(FileChange.Files) || at(FileChange.Retagged));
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
  // Files whose held bytes are all as they were changed only around them:
  // nothing of the audio is concerned, and only the document's own file says so.
  std::vector<THeldAudioCheck::TFile> changed;
  for (const THeldAudioCheck::TFile& f : check.GetFiles())
    if (f.Cut || f.Differs) changed.push_back(f);
  const bool around = NamedHeld && NamedHeld->GetChangeId() > since && NamedHeld->ChangedAround() &&
                      !NamedHeld->WasCut() && !NamedHeld->Differs();
  // Its samples where they were, but no longer read from there as they were
  // (a header written over): the file is not the document's any more.
  const bool tags = around && SampleLayoutAt(NamedHeld->GetCurrentPath()) == NamedLayout;
  std::string named;
  if (around && !tags) {
    named = NamedHeld->GetCurrentPath();
    NameHeld(nullptr);
  }
  if (changed.empty() && !tags && named.empty()) return;
  if (lostNow) {
    Audio = std::move(audio);
    Revision = ++LastRevision;
  }
  RefreshView();
  std::vector<std::string> inPlace;
  for (const THeldAudioCheck::TFile& f : changed)
    if (!f.Superseded) inPlace.push_back(f.Path);
  std::string text;
  // A file a save let go lost at most what Undo or Redo would bring back:
  // that is told when they do.
  if (lostNow || !inPlace.empty()) {
    text = FileChangeText(changed, lost, Rate, Audio.GetLength(), lostBefore, DocumentName);
    // Told now, history and all.
    for (std::vector<TStep>* steps : {&UndoSteps, &RedoSteps})
      for (TStep& step : *steps) step.State.Loss = {};
  }
  std::string retagged;
  if (tags) {
    retagged = NamedHeld->GetCurrentPath();
    text += (text.empty() ? "" : "\r\n\r\n") + TagsChangedText(retagged, NamedSaved, DocumentName);
  }
  if (!named.empty()) {
    text += (text.empty() ? "" : "\r\n\r\n") + NamedFileChangedText(named, NamedSaved, false, DocumentName);
    inPlace.push_back(named);
  }
  if (text.empty()) return;
  Tell(text, inPlace, lostNow, retagged);
}

void TAudioEditor2::Tell(const std::string& text, const std::vector<std::string>& files, bool lost,
                         const std::string& retagged) {
  if (FileChangePending) {
    FileChange.Text += "\r\n\r\n" + text;
    FileChange.Lost = FileChange.Lost || lost;
  } else {
    FileChange = {text, {}, lost, {}};
  }
  FileChange.Files.insert(FileChange.Files.end(), files.begin(), files.end());
  if (!retagged.empty()) FileChange.Retagged.push_back(retagged);
  FileChangePending = true;
}

void TAudioEditor2::LookAtNamedFile() {
  if (!NamedWatch.IsActive()) return;
  const TFileWatch::TChange change = NamedWatch.Look();
  if (change == TFileWatch::TChange::None) return;
  const std::string path = NamedWatch.GetPath();
  // Its tags alone, its samples read as they were: it stays the document's
  // file, watched on.
  if (change == TFileWatch::TChange::Around && SampleLayoutAt(path) == NamedLayout) {
    Tell(TagsChangedText(path, NamedSaved, DocumentName), {}, false, path);
    return;
  }
  // Said once: the document keeps all of its audio, and names the file no more.
  NamedWatch.Stop();
  NamedLayout = {};
  Tell(NamedFileChangedText(path, NamedSaved, change == TFileWatch::TChange::Gone, DocumentName), {path}, false);
}

void TAudioEditor2::LetGoOfNamedFile() {
  NamedWatch.Stop();
  NameHeld(nullptr);
}

bool TAudioEditor2::ReadsFile(const std::string& path) const {
  const std::vector<const TSourceFile*> files = HeldFiles();
  return std::any_of(files.begin(), files.end(), [&](const TSourceFile* f) { return f->IsFileAt(path); });
}
