// The editor's edit operations, undo history and clipboard traffic.
#include <algorithm>
#include <cstring>

#include "engine/disk/EngineError.h"
#include "engine/document/AudioClipboard.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/CompoundEdit.h"
#include "engine/document/FileChangeText.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/AudioDecoder.h"

#include "engine/store/MpegAudioStore.h"

namespace {

// RememberForUndo drops the oldest step when a new one makes 101.
constexpr size_t kUndoLimit = 100;
// Mixed takes at most this many frames a turn, so its two buffers stay small however long the
// range is.
constexpr int64_t kChunk = TAudioBlock::kFrames;

}  // namespace

TAudioEditor2::TState TAudioEditor2::Snapshot() const {
  return TState{Audio, MarkerList, Rate, Positions(), Revision, KeptPositions};
}

// Playback is stopped before anything is taken over: ending it puts the cursor back where playing
// began, which would otherwise overwrite the restored cursor.
void TAudioEditor2::Restore(TState&& s) {
  StopPlayback();
  int64_t oldLength = Audio.GetLength();
  const TAudioMarkers before = MarkerList;
  Audio = std::move(s.Audio);
  MarkerList = std::move(s.Markers);
  // The current marker is not part of a state, so its index is brought back into the restored
  // list; an empty list gives -1.
  if (CurrentMarker >= int(MarkerList.size())) CurrentMarker = int(MarkerList.size()) - 1;
  Rate = s.Rate;
  SelStart = s.Positions.SelStart;
  SelEnd = s.Positions.SelEnd;
  Cursor = s.Positions.Cursor;
  SelActive = s.Positions.SelActive;
  // The state's own number comes back with it. LastRevision is not wound back, so the next edit
  // still gets a number that no earlier state has had.
  Revision = s.Revision;
  KeptPositions = s.KeptPositions;
  KeepViewInside(oldLength);
  Changed();
  ReportMovedMarkers(before);
}

// After the edit is complete, so that a listener reads the document as it now is.
void TAudioEditor2::ReportMovedMarkers(const TAudioMarkers& before) {
  // Markers are matched by Id, as indexes shift when an edit removes some. One that was not there
  // before is not reported.
  for (size_t i = 0; i < MarkerList.size(); ++i) {
    const TAudioMarker& now = MarkerList[i];
    auto was = std::find_if(before.begin(), before.end(), [&](const TAudioMarker& m) { return m.Id == now.Id; });
    if (was != before.end() && (now.Position != was->Position || now.Length != was->Length))
      OnChangeMarker(this, int(i));
  }
}

// Must run before the edit touches the audio or the markers, since it takes the snapshot that Undo
// returns to. The first call in a compound edit adds the step; later ones at most give the audio a
// new revision, so the whole compound is undone at once.
void TAudioEditor2::RememberForUndo(bool audioChanges) {
  if (!CompoundRemembered) {
    CompoundRemembered = true;
    TState before = Snapshot();
    // The positions may have moved since the compound edit began: MakeRoom puts the cursor at the
    // selection's end before its insertion is remembered. Undo is to return to where the user was.
    before.Positions = CompoundStart;
    // What the edit ends with is known when its compound edit closes.
    UndoSteps.push_back(TStep{std::move(before), Positions()});
    if (UndoSteps.size() > kUndoLimit) UndoSteps.erase(UndoSteps.begin());
    RedoSteps.clear();
  }
  if (audioChanges) Revision = ++LastRevision;
}

void TAudioEditor2::Undo() { StepBack(UndoSteps, RedoSteps, "Undo"); }

void TAudioEditor2::Redo() { StepBack(RedoSteps, UndoSteps, "Redo"); }

// Moves one step across and turns it round. If an edit took the cursor from 100 to 500, its step
// holds 100 in State and 500 in Across. Undo restores 100 and files a redo step with 500 in State
// and 100 in Across, wherever the cursor has been moved since.
void TAudioEditor2::StepBack(std::vector<TStep>& from, std::vector<TStep>& to, const char* command) {
  // Comes before the step is taken out, because a file change found here rewrites the states in
  // both histories.
  CheckIdle();
  if (from.empty()) return;
  CompoundRemembered = false;
  TStep step = std::move(from.back());
  from.pop_back();
  TState now = Snapshot();
  now.Positions = step.Across;
  to.push_back(TStep{std::move(now), step.State.Positions});
  const THistoryLoss loss = std::move(step.State.Loss);
  Restore(std::move(step.State));
  // Carried out: what it brought back lost audio that nobody was told of yet.
  if (!loss.IsEmpty()) OnFileNotice(this, HistoryLossText(command, loss));
}

void TAudioEditor2::ClearUndoHistory() {
  UndoSteps.clear();
  RedoSteps.clear();
  // A compound edit still open must not write its end positions into a step that is gone:
  // EndCompoundEdit goes by this flag before it uses UndoSteps.back().
  CompoundRemembered = false;
}

// Calls nest, and the outermost pair bounds the undo step. MixFile relies on this to make its room
// and its mixing one step.
void TAudioEditor2::BeginCompoundEdit() {
  if (CompoundDepth++ > 0) return;
  CompoundRemembered = false;
  CompoundStart = Positions();
}

void TAudioEditor2::EndCompoundEdit() {
  if (CompoundDepth == 0 || --CompoundDepth > 0) return;
  if (CompoundRemembered) UndoSteps.back().Across = Positions();
  CompoundRemembered = false;
}

// Leaves no undo step itself. Callers first call RememberForUndo and set markers and selection, so
// that Changed finds them matching the new audio.
void TAudioEditor2::Replace(TSampleSequence&& audio) {
  StopPlayback();
  int64_t oldLength = Audio.GetLength();
  Audio = std::move(audio);
  KeepViewInside(oldLength);
  Changed();
}

void TAudioEditor2::ReplaceRange(int64_t start, int64_t count, const TSampleSequence& with) {
  TCompoundEdit step(this);
  // The edit is made on a copy, so an error while it is built leaves the document and its history
  // as they were.
  TSampleSequence next = Audio;
  next.Delete(start, count);
  next.Insert(start, with);
  RememberForUndo();
  const int64_t n = with.GetLength();
  const TAudioMarkers before = MarkerList;
  if (n != count) {
    MoveFramesFrom(start);
    // A new length (a speed change) moves what follows; a selection of the
    // range keeps covering it.
    ShiftMarkersForDelete(MarkerList, start, count);
    ShiftMarkersForInsert(MarkerList, start, n);
    // With 50 frames at 100 replaced by 80, a selection from 100 to 150 then ends at 180.
    if (SelStart == start && SelEnd == start + count) SelEnd = start + n;
  }
  Replace(std::move(next));
  ReportMovedMarkers(before);
}

void TAudioEditor2::CopySelection() {
  CheckIdle();
  TAudioClipboard& clip = AudioClipboard();
  clip.Audio = Audio.Copy(GetSelStart(), GetSelEnd() - GetSelStart());
  clip.Rate = Rate;
  clip.HasData = true;
}

void TAudioEditor2::DeleteSelection() {
  CheckIdle();
  int64_t s = GetSelStart(), n = GetSelEnd() - s;
  if (n <= 0) return;
  TCompoundEdit step(this);
  TSampleSequence next = Audio;
  next.Delete(s, n);
  RememberForUndo();
  const TAudioMarkers before = MarkerList;
  CutMarkers(MarkerList, s, n);
  MoveFramesFrom(s);
  CurrentMarker = std::min(CurrentMarker, int(MarkerList.size()) - 1);
  SelStart = SelEnd = Cursor = s;
  Replace(std::move(next));
  ReportMovedMarkers(before);
}

// Copying comes first, as deleting collapses the selection. Undo brings the audio back but leaves
// the clipboard alone, which is no part of a snapshot.
void TAudioEditor2::CutSelection() {
  CopySelection();
  DeleteSelection();
}

void TAudioEditor2::InsertAtCursor(const TSampleSequence& audio, bool select) {
  int64_t at = Cursor, n = audio.GetLength();
  if (n == 0) return;
  TCompoundEdit step(this);
  TSampleSequence next = Audio;
  next.Insert(at, audio);
  RememberForUndo();
  const TAudioMarkers before = MarkerList;
  ShiftMarkersForInsert(MarkerList, at, n);
  MoveFramesFrom(at);
  if (select) {
    SelActive = true;
    SelStart = at;
    SelEnd = at + n;
  } else {
    // Keep a selection over the same audio when the insertion lies before it.
    if (SelStart > at) SelStart += n;
    // 50 frames put in at 150 turn a selection from 100 to 200 into 100 to 250; put in at 200 they
    // leave it as it is.
    if (SelEnd > at) SelEnd += n;
  }
  Replace(std::move(next));
  ReportMovedMarkers(before);
}

// Lengthens the selection to the given frames with silence at its end. For 800 frames, a selection
// from 1000 to 1500 gets 300 frames of silence at 1500 and becomes 1000 to 1800. One already long
// enough is left alone.
void TAudioEditor2::MakeRoom(int64_t frames) {
  const int64_t start = GetSelStart(), end = GetSelEnd();
  if (end - start >= frames) return;
  TSequenceBuilder silence(Audio.GetChannels(), WorkingSpace());
  silence.WriteSilence(frames - (end - start));
  SelActive = false;
  Cursor = end;
  InsertAtCursor(silence.Finish(), false);
  SelActive = true;
  SelStart = start;
  SelEnd = start + frames;
}

void TAudioEditor2::PasteClipboard() {
  CheckIdle();
  const TAudioClipboard& clip = AudioClipboard();
  if (!clip.HasData) return;
  // Converted to the document's rate and channels before anything is remembered, so a failure here
  // adds no undo step.
  TSampleSequence audio = Reading([&] {
    TOperation op(*this, clip.Audio.GetLength());
    return Converted(clip.Audio, clip.Rate, Rate, Audio.GetChannels(), &op);
  });
  InsertAtCursor(audio, true);
}

TSampleArray TAudioEditor2::GetSamples(int count) const { return GetSamplesAt(GetSelStart(), count); }

TSampleArray TAudioEditor2::GetSamplesAt(int64_t position, int count) const {
  const int64_t s = std::clamp<int64_t>(position, 0, Audio.GetLength());
  // Cut short at the document's end: 50 frames asked for at 990 of 1000 give 10, and a negative
  // count gives none.
  return Audio.Read(s, std::clamp<int64_t>(count, 0, Audio.GetLength() - s));
}

void TAudioEditor2::InsertSamples(const TSampleArray& samples) {
  CheckIdle();
  const int ch = Audio.GetChannels();
  if (samples.size() % ch) throw EAudioError("The sample array does not hold whole frames.");
  TSequenceBuilder builder(ch, WorkingSpace());
  builder.Write(samples.data(), int64_t(samples.size() / ch));
  InsertAtCursor(builder.Finish(), false);
}

// The range must lie inside Audio, which is why MixIn lengthens it beforehand. The document is
// only read; the mix is returned as a new sequence.
TSampleSequence TAudioEditor2::Mixed(int64_t start, int64_t count, const TSampleSequence& other, float ownGain,
                                     float otherGain, TOperation& op) {
  const int ch = Audio.GetChannels();
  TSequenceBuilder builder(ch, WorkingSpace());
  std::vector<float> own, add;
  for (int64_t done = 0; done < count;) {
    int64_t n = std::min(kChunk, count - done);
    own.resize(size_t(n) * ch);
    Audio.Read(start + done, n, own.data());
    int64_t m = std::clamp<int64_t>(other.GetLength() - done, 0, n);
    // Zeroed anew for each chunk, so that past the end of other silence is added and not what the
    // last chunk left there.
    add.assign(size_t(n) * ch, 0.0f);
    if (m > 0) other.Read(done, m, add.data());
    for (size_t i = 0; i < own.size(); ++i) own[i] = own[i] * ownGain + add[i] * otherGain;
    builder.Write(own.data(), n);
    done += n;
    op.Progress(done);
  }
  return builder.Finish();
}

// Mixes the whole of source in from the selection start: a source longer than
// the selection mixes on past its end, and the selection grows over it.
void TAudioEditor2::MixIn(const TSampleSequence& source, float ownPercent, float otherPercent) {
  const int64_t s = GetSelStart(), n = std::max<int64_t>(GetSelEnd() - s, source.GetLength());
  if (n <= 0) return;
  TCompoundEdit step(this);
  const bool grows = n > GetSelEnd() - s;
  TSampleSequence next = Audio;
  // For a selection from 950 to 1000 at the end of 1000 frames and a source of 300, n is 300 and
  // 250 frames are missing.
  int64_t missing = s + n - Audio.GetLength();
  if (missing > 0) {
    // Mixing past the end lengthens the document with silence first.
    TSequenceBuilder pad(Audio.GetChannels(), WorkingSpace());
    pad.WriteSilence(missing);
    next.Insert(next.GetLength(), pad.Finish());
  }
  TSampleSequence mixed;
  {
    std::swap(Audio, next);  // Mixed reads the lengthened audio
    try {
      TOperation op(*this, n);
      mixed = Mixed(s, n, source, ownPercent / 100.0f, otherPercent / 100.0f, op);
    } catch (...) {
      // Without this the document would keep the added silence with no undo step for it. The
      // operation has already ended here, since unwinding destroys op before the handler runs.
      std::swap(Audio, next);
      // A file changed meanwhile: the document is switched as it was.
      Reading([] { throw; });
    }
    // Swapped back before RememberForUndo, whose snapshot must hold the audio without the silence.
    std::swap(Audio, next);
  }
  next.Delete(s, n);
  next.Insert(s, mixed);
  RememberForUndo();
  // Audio is still the old one here, so its length is the frame at which the silence was added.
  if (missing > 0) MoveFramesFrom(Audio.GetLength());
  if (grows) {
    SelActive = true;
    SelStart = s;
    SelEnd = s + n;
  }
  Replace(std::move(next));
}

void TAudioEditor2::PasteMix(float selectionPercent, float clipboardPercent) {
  CheckIdle();
  const TAudioClipboard& clip = AudioClipboard();
  if (!clip.HasData) return;
  TSampleSequence source = Reading([&] {
    TOperation op(*this, clip.Audio.GetLength());
    return Converted(clip.Audio, clip.Rate, Rate, Audio.GetChannels(), &op);
  });
  MixIn(source, selectionPercent, clipboardPercent);
}

void TAudioEditor2::MixFile(float selectionPercent, const std::string& path, float filePercent, bool makeRoom) {
  CheckIdle();
  OpenWarning.clear();
  // Held until it is mixed in: it is read twice, as it is opened and as it is mixed.
  const TFileIn in = ReadFileIn(path, TFileCameIn::Mixed);
  TCompoundEdit step(this);
  // With room made, the audio after the selection moves back; without it, a longer file is mixed
  // over that audio.
  if (makeRoom) MakeRoom(in.Audio.GetLength());
  MixIn(in.Audio, selectionPercent, filePercent);
  // Set last, so the warning speaks of a mix that was carried out; an error above leaves it empty.
  if (const std::string said = in.Decoder->GetWarning(); !said.empty())
    OpenWarning = said + " The audio that is there has been mixed in.";
}
