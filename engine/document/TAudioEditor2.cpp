#include "engine/document/TAudioEditor2.h"

#include <algorithm>
#include <cmath>

#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/disk/EngineError.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/AudioEditorPainter.h"
#include "engine/document/CompoundEdit.h"
#include "engine/document/ReadAhead.h"
#include "engine/dsp/SampleRates.h"
#include "engine/files/AudioCodecBridge.h"
#include "engine/files/AudioDecoder.h"
#include "engine/files/AudioEncoder.h"
#include "engine/files/AudioFilePart.h"
#include "engine/files/FormatConverter.h"
#include "engine/files/WavFile.h"
#include "engine/store/MpegAudioStore.h"
#include "engine/store/SourceFile.h"
#include "engine/store/SourceSummary.h"
#include "engine/store/WorkingSpace.h"
#include "framework/PaintBuffer.h"
#include "framework/ShowDrawing.h"
#include "framework/StartupTrace.h"

namespace {

void CheckFormat(int rate, int channels) {
  if (!IsSupportedSampleRate(rate)) throw EAudioError("Unsupported sample rate " + std::to_string(rate) + " Hz.");
  if (channels < 1 || channels > 2) throw EAudioError("Only mono and stereo audio is supported.");
}

// The same for the audio of a file, named in the message.
void CheckFileFormat(const std::string& path, int rate, int channels) {
  const std::string file = "The file \"" + path + "\" ";
  if (!IsSupportedSampleRate(rate))
    throw EAudioError(file + "has a sample rate of " + std::to_string(rate) + " Hz, which is not supported.");
  if (channels < 1 || channels > 2) throw EAudioError(file + "has no mono or stereo audio.");
}

// Read size of the streaming loops: one block.
constexpr int64_t kChunk = TAudioBlock::kFrames;

}  // namespace

TAudioEditor2::TAudioEditor2(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = GetControlStyle();
  style += csOpaque;  // the whole client area is painted
  style += csCaptureMouse;
  style += csClickEvents;
  style += csDoubleClicks;
  SetControlStyle(style);
  TAudioEditor2::SetBounds(0, 0, 400, 150);
  Playback.OnTick = TDelegate<void()>(this, &TAudioEditor2::PlaybackTick);
  Playback.OnFinished = TDelegate<void()>(this, &TAudioEditor2::PlaybackFinished);
  GiveFileChangeWords();
}

TAudioEditor2::~TAudioEditor2() {
  Playback.Stop();
  NameHeld(nullptr);
}

void TAudioEditor2::RequireNoneBusy() {
  if (AnyBusy()) throw EAudioError("The editor is busy with another operation.");
}

std::shared_ptr<TWorkingSpace> TAudioEditor2::WorkingSpace() {
  if (!Space) Space = std::make_shared<TWorkingSpace>(WorkingFolder);
  return Space;
}

void TAudioEditor2::SetWorkingFolder(const std::string& workingFolder) {
  if (workingFolder == WorkingFolder) return;
  // Blocks already stored stay where they are; new ones go to the new folder.
  WorkingFolder = workingFolder;
  Space.reset();
}

void TAudioEditor2::SetTypeBorder(int value) {
  TypeBorder = value;
  RefreshView();
}

void TAudioEditor2::Changed() {
  RefreshView();
  OnChangePosition(this);
}

// ---- documents ----

void TAudioEditor2::NewAudioFile(int rate, int channels, TSampleSize size) {
  // The document goes: whatever changed under it matters no more.
  RequireNoneBusy();
  CheckFormat(rate, channels);
  ValidateWavFormat(TWavFormat{rate, channels, size.Bits, size.Float, false});
  StopPlayback();
  TakeDocument(TSampleSequence(channels), rate, {});
  NameHeld(nullptr);
  NamedWatch.Stop();
  WavChunks = {};
  SampleSize = size;
  MixedChannels = 0;
}

void TAudioEditor2::TakeDocument(TSampleSequence&& audio, int rate, const TAudioTags& tags) {
  Audio = std::move(audio);
  Rate = rate;
  Tags = FileTags = tags;
  KeptPositions = kAllPositionsKept;
  MarkerList.clear();
  CurrentMarker = -1;
  ClearUndoHistory();
  FileChangePending = PlayStoppedForFileChange = false;
  Revision = FileRevision = ++LastRevision;
  CodedFile.clear();
  SelStart = SelEnd = Cursor = 0;
  SelActive = false;
  ViewStart = 0;
  ViewEnd = Audio.GetLength();
  Changed();
}

TSampleSequence TAudioEditor2::ConvertStream(const TPull& pull, int inRate, int inCh, int64_t total, int rate, int ch,
                                             TOperation* op) {
  TFormatConverter conv(inRate, inCh, rate, ch);
  TSequenceBuilder builder(ch, WorkingSpace());
  std::vector<float> in(size_t(kChunk) * inCh), out;
  int64_t done = 0;
  while (int64_t n = pull(in.data(), kChunk)) {
    if (conv.IsIdentity()) {
      builder.Write(in.data(), n);
    } else {
      out.clear();
      conv.Process(in.data(), n, out);
      builder.Write(out.data(), int64_t(out.size() / ch));
    }
    done += n;
    if (op) op->Progress(std::min(done, total));
  }
  out.clear();
  conv.Finish(out);
  builder.Write(out.data(), int64_t(out.size() / ch));
  return builder.Finish();
}

TSampleSequence TAudioEditor2::ReadHeld(TAudioDecoder& decoder, const std::string& path, TFileWatch& watch,
                                        TOperation& op, std::shared_ptr<TSourceFile>& held) {
  const int ch = decoder.GetChannels();
  const int64_t total = decoder.GetLengthFrames();
  uint64_t first = 0;
  TSampleCoding coding;
  if (total == 0 || !decoder.GetStoredFrames(first, coding)) return TSampleSequence(ch);
  const uint64_t bytes = uint64_t(total) * uint64_t(ch) * uint64_t(CodedSampleBytes(coding));
  std::shared_ptr<TSourceFile> source =
      TSourceFile::Open(path, first, bytes, ch * CodedSampleBytes(coding), WorkingFolder);
  if (!source) return TSampleSequence(ch);
  // Until it was held, its stamp alone can tell what happened to it; from
  // here on, the fingerprints of what the open reads.
  if (watch.Look() != TFileWatch::TChange::None) FailChangedWhileTaken(path);
  held = source;
  // Read through the held file: the summaries are of the very bytes the
  // blocks will read later.
  TSampleSequence audio = SummariseSource(source, ch, coding, total, first, [&](int64_t done) { op.Progress(done); });
  watch.Stop();
  return audio;
}

TSampleSequence TAudioEditor2::ReadCoded(TAudioDecoder& decoder, TOperation& op, TMpegAudioStoreOpening& coded) {
  const int ch = decoder.GetChannels();
  const int64_t total = decoder.GetLengthFrames();
  if (total == 0) {
    coded.Drop();
    return TSampleSequence(ch);
  }
  TSampleSequence audio = coded.Take([&](int64_t done) { op.Progress(std::min(done, total)); });
  if (audio.GetLength() != total || audio.GetChannels() != ch || coded.GetRate() != decoder.GetRate())
    return TSampleSequence(ch);
  // The blocks were decoded in place of the decoder's run: what they silenced is its to say.
  decoder.SetFoundDamage(coded.GetDamage());
  return audio;
}

TSampleSequence TAudioEditor2::ReadConverted(TAudioDecoder& decoder, const std::string& path, TFileWatch& watch,
                                             int rate, int ch, TOperation& op, TMpegAudioStoreOpening& coded,
                                             std::shared_ptr<TSourceFile>& held, TFileCameIn how) {
  held.reset();
  if (decoder.GetRate() == rate && decoder.GetChannels() == ch) {
    TSampleSequence read = ReadHeld(decoder, path, watch, op, held);
    if (held) held->SetHow(how);
    if (read.GetLength() > 0) return read;
    TSampleSequence copied = ReadCoded(decoder, op, coded);
    if (copied.GetLength() > 0) return copied;
    if (decoder.ReadsInt16()) {
      TSequenceBuilder builder(ch, WorkingSpace());
      std::vector<int16_t> in(size_t(kChunk) * ch);
      int64_t done = 0, total = decoder.GetLengthFrames();
      while (int64_t n = decoder.ReadInt16(in.data(), kChunk)) {
        builder.WriteInt16(in.data(), n);
        done += n;
        op.Progress(std::min(done, total));
      }
      return builder.Finish();
    }
  }
  // The decoding goes on while what it gave is stored.
  coded.Drop();
  TReadAhead ahead([&](float* out, int64_t n) { return decoder.Read(out, n); }, decoder.GetChannels(), kChunk);
  return ConvertStream([&](float* out, int64_t n) { return ahead.Read(out, n); }, decoder.GetRate(),
                       decoder.GetChannels(), decoder.GetLengthFrames(), rate, ch, &op);
}

TSampleSequence TAudioEditor2::Converted(const TSampleSequence& audio, int fromRate, int rate, int ch, TOperation* op) {
  if (fromRate == rate && audio.GetChannels() == ch) return audio;
  int64_t at = 0;
  auto pull = [&](float* out, int64_t n) {
    n = std::min(n, audio.GetLength() - at);
    audio.Read(at, n, out);
    at += n;
    return n;
  };
  return ConvertStream(pull, fromRate, audio.GetChannels(), audio.GetLength(), rate, ch, op);
}

void TAudioEditor2::OpenAudioFile(const std::string& path, int) {
  RequireNoneBusy();
  OpenWarning.clear();
  std::unique_ptr<TAudioDecoder> decoder;
  TSampleSequence audio;
  std::shared_ptr<TSourceFile> held;
  // Nobody writes it while it is read; what gets through all the same refuses the open.
  TFileWatch watch = TFileWatch::Hold(path);
  TWavChunks chunks;
  {
    TOperation op(*this, 0);
    TMpegAudioStoreOpening coded(path, WorkingSpace());
    ReadingFile(watch, path, [&] {
      decoder = OpenAudioDecoder(path, [&] { op.Waiting(); });
      CheckFileFormat(path, decoder->GetRate(), decoder->GetChannels());
      StopPlayback();
      op.SetTotal(decoder->GetLengthFrames());
      // The document takes over the file's own format.
      audio = ReadConverted(*decoder, path, watch, decoder->GetRate(), decoder->GetChannels(), op, coded, held,
                            TFileCameIn::Opened);
      chunks = ReadWavChunks(path);
      // Watched from now on, its bytes are what tells a change: as they were
      // read. Its audio was copied whole, so a tagger that moves it (a tag
      // grown in front, the pages after a grown comment renumbered) costs the
      // document nothing.
      if (!held) watch.Print(DecodedAudioPart);
    });
  }
  TakeDocument(std::move(audio), decoder->GetRate(), decoder->GetTags());
  // Its own file: held where the audio is read from there, else watched.
  NameHeld(held);
  NamedLayout = held ? SampleLayoutOf(*decoder) : TSampleLayout{};
  if (held)
    NamedWatch.Stop();
  else
    NameWatched(std::move(watch), false);
  WavChunks = std::move(chunks);
  SampleSize = decoder->GetSampleSize();
  const int fileChannels = decoder->GetFileChannels();
  MixedChannels = fileChannels > decoder->GetChannels() ? fileChannels : 0;
  OpenWarning = decoder->GetWarning();
  // Audio read whole from coded frames: a save that changes only the tags
  // can keep those frames. Frames that were damaged or missing are not kept.
  if (!held && OpenWarning.empty() && !MixedChannels) {
    CodedFile = path;
    CodedRevision = Revision;
  }
  if (!OpenWarning.empty()) OpenWarning += " The audio that is there has been opened.";
  if (MixedChannels) {
    if (!OpenWarning.empty()) OpenWarning += "\r\n\r\n";
    OpenWarning += "The file \"" + path + "\" has " + std::to_string(fileChannels) +
                   " channels: it is opened as their stereo mix. Saving it under its own name replaces the " +
                   std::to_string(fileChannels) + " channels with the 2 of the mix.";
  }
}

void TAudioEditor2::SaveAudioFile(const std::string& path, bool selectionOnly, int format) {
  RequireNoneBusy();
  // Another program's work at the name is not written over unasked.
  NoticeChangedFiles(TNotice::Now, kFileChangeNotCarriedOut, &path);
  Reading([&] { Save(path, selectionOnly, format); });
}

void TAudioEditor2::Save(const std::string& path, bool selectionOnly, int format) {
  TAudioOutputFormat output = OutputFormatForCode(FileFormat.GetFormat(), format);
  int64_t start = 0, count = Audio.GetLength();
  if (selectionOnly) {
    start = GetSelStart();
    count = GetSelEnd() - start;
    if (count <= 0) throw EAudioError("Nothing is selected to save.");
  }
  TOperation op(*this, count);
  // The files the document will no longer read where they lie once it names
  // this one: copied now, so that what another program does to them from now
  // on is nothing to the document, the save or its history. Those another
  // document names stay held for it. The file written is only watched from
  // then on, whichever road wrote it, so that nothing another program does
  // to it can cost the document its audio.
  std::vector<const TSourceFile*> released;
  if (!selectionOnly) {
    for (const TSourceFile* f : HeldFiles()) {
      if (f->GetNamers() > (f == NamedHeld.get() ? 1 : 0)) continue;
      // The blocks share their store as const; its holding is its own.
      const_cast<TSourceFile*>(f)->LetGo();
      released.push_back(f);
    }
  }
  // No Windows program writes the file while it is being replaced; a change
  // that gets through all the same is not written over unsaid.
  TFileWatch target = TFileWatch::Hold(path);
  target.Print();
  TWavChunksKept carried = ChunksCarriedBy(selectionOnly, output);
  // Let go for the file written to take its place.
  auto letGo = [&] {
    if (target.IsActive()) {
      const TFileWatch::TChange change = target.Look();
      if (change != TFileWatch::TChange::None)
        throw EAudioFileChanged({path,
                                 change == TFileWatch::TChange::Cut ? TFileChangeKind::Cut : TFileChangeKind::Changed,
                                 TFileChangeWhen::WhileSavedTo});
    }
    target.Stop();
  };
  if (!selectionOnly && SavesTagsAlone(path, output)) {
    // Encoding again would lose quality with every save of new tags.
    letGo();
    AsAudioError([&] { WriteCodecTags(path, ToCodecTags(Tags)); });
    op.Progress(count);
  } else {
    EncodeTo(path, output, start, count, carried.Chunks, op, letGo);
    // The file holds other frames than those the audio was read from.
    if (!selectionOnly || SamePath(path, CodedFile)) CodedFile.clear();
  }
  if (!selectionOnly) {
    for (const TSourceFile* f : released) f->SetSuperseded();
    NameHeld(nullptr);
    NamedLayout = output.Kind == TSaveFormat::Wav ? SampleLayoutAt(path) : TSampleLayout{};
    NameWatched(WrittenFileWatch(path, NamedLayout), true);
    if (output.Kind == TSaveFormat::Wav && output.WavSet)
      SampleSize = {output.Wav.Bits, output.Wav.Float};
    else if (output.Kind == TSaveFormat::Wav)
      SampleSize = {};
    MixedChannels = 0;
    // The document is that file now. A step of the history keeps its own
    // limit: what the file kept lies before every limit on the way to it.
    WavChunks = output.Kind == TSaveFormat::Wav ? std::move(carried.Chunks) : TWavChunks{};
    KeptPositions = kAllPositionsKept;
    FileRevision = Revision;
    // The file written holds its tags whole: a save says no more of the damage the file opened had.
    Tags.Extras.Source.Damage.clear();
    FileTags = Tags;
  }
}

void TAudioEditor2::EncodeTo(const std::string& path, const TAudioOutputFormat& output, int64_t start, int64_t count,
                             const TWavChunks& carried, TOperation& op, const std::function<void()>& beforeFinish) {
  const int ch = Audio.GetChannels();
  std::unique_ptr<TAudioEncoder> encoder = CreateAudioEncoder(path, output, Rate, ch, Tags, carried);
  // Piece by piece (a piece is at most one block): a read of part of a block
  // would bring the whole of it into the cache. The pieces are read on a
  // thread of their own while the encoder codes those before.
  const std::vector<TSampleSequence::TPiece> pieces = Audio.PiecesOf(start, count);
  size_t next = 0;
  TReadAhead ahead(
      [&](float* out, int64_t) -> int64_t {
        if (next == pieces.size()) return 0;
        const TSampleSequence::TPiece& p = pieces[next++];
        p.Block->Read(p.Start, p.Count, out);
        return p.Count;
      },
      ch, TAudioBlock::kFrames);
  int64_t done = 0;
  const float* frames = nullptr;
  while (const int64_t n = ahead.Take(frames)) {
    encoder->Write(frames, n);
    done += n;
    op.Progress(done);
  }
  beforeFinish();
  encoder->Finish();
}

TAudioEditor2::TSampleLayout TAudioEditor2::SampleLayoutOf(const TAudioDecoder& decoder) {
  TSampleLayout layout;
  if (!decoder.GetStoredFrames(layout.First, layout.Coding)) return {};
  layout.Known = true;
  layout.Rate = decoder.GetRate();
  layout.Channels = decoder.GetChannels();
  layout.Bytes =
      uint64_t(decoder.GetLengthFrames()) * uint64_t(layout.Channels) * uint64_t(CodedSampleBytes(layout.Coding));
  return layout;
}

TAudioEditor2::TSampleLayout TAudioEditor2::SampleLayoutAt(const std::string& path) {
  try {
    return SampleLayoutOf(*OpenAudioDecoder(path));
  } catch (const std::exception&) {
    return {};
  }
}

TFileWatch TAudioEditor2::WrittenFileWatch(const std::string& path, const TSampleLayout& layout) {
  TFileWatch watch = TFileWatch::Watch(path);
  // Where it holds its samples as they are, a tagger's change is told apart
  // from a change of them.
  if (layout.Known)
    watch.Print(layout.First, layout.Bytes);
  else
    watch.Print(DecodedAudioPart);
  return watch;
}

bool TAudioEditor2::SavesTagsAlone(const std::string& path, const TAudioOutputFormat& output) {
  return output.Kind != TSaveFormat::Wav && !CodedFile.empty() && CodedRevision == Revision &&
         SamePath(path, CodedFile) && NamedWatch.IsActive() && SamePath(NamedWatch.GetPath(), CodedFile) &&
         NamedWatch.Look() == TFileWatch::TChange::None && FileCodedAs(path, output, Rate);
}

TWavChunksKept TAudioEditor2::ChunksCarriedBy(bool selectionOnly, const TAudioOutputFormat& output) const {
  if (output.Kind != TSaveFormat::Wav || WavChunks.List.empty()) return {};
  const TWavFormat f = output.WavSet ? output.Wav : TWavFormat{Rate, Audio.GetChannels(), 16, false, false};
  TWavChunksWrite write{.Rate = f.Rate,
                        .Channels = f.Channels,
                        .Bits = f.Bits,
                        .Float = f.Float,
                        .Kept = KeptPositions,
                        .AudioRate = Rate,
                        .AudioChanged = Revision != FileRevision};
  if (selectionOnly) {
    write.From = GetSelStart();
    if (GetSelEnd() < Audio.GetLength()) write.To = GetSelEnd();
  }
  if (!(Tags == FileTags)) write.Tags = &Tags;
  return CarriedWavChunks(WavChunks, write);
}

std::string TAudioEditor2::GetGenreText() const {
  // As a save writes it: the file's own name while no genre of the list is chosen.
  const TTagFields& shown = Tags.Extras.Source.Shown;
  return Tags.Genre < 0 && shown.GenreIndex < 0 ? shown.Genre : "";
}

std::string TAudioEditor2::GetChunksDroppedBySave(bool selectionOnly, int format) const {
  return ChunksCarriedBy(selectionOnly, OutputFormatForCode(FileFormat.GetFormat(), format)).Dropped;
}

void TAudioEditor2::NameHeld(std::shared_ptr<TSourceFile> file) {
  if (file == NamedHeld) return;
  if (NamedHeld) NamedHeld->RemoveNamer();
  NamedHeld = std::move(file);
  if (NamedHeld) NamedHeld->AddNamer();
}

void TAudioEditor2::NameWatched(TFileWatch watch, bool saved) {
  // By its name: the file stays free for other programs.
  watch.Unhold();
  NamedWatch = std::move(watch);
  NamedSaved = saved;
}

std::vector<const TSourceFile*> TAudioEditor2::HeldFiles() const {
  std::vector<const TSourceFile*> files;
  auto add = [&](const TSampleSequence& audio) {
    for (const TSampleSequence::TPiece& p : audio.PiecesOf(0, audio.GetLength()))
      if (const TSourceFile* f = p.Block->GetHeldFile(); f && std::find(files.begin(), files.end(), f) == files.end())
        files.push_back(f);
  };
  add(Audio);
  for (const std::vector<TStep>* steps : {&UndoSteps, &RedoSteps})
    for (const TStep& step : *steps) add(step.State.Audio);
  if (NamedHeld && std::find(files.begin(), files.end(), NamedHeld.get()) == files.end())
    files.push_back(NamedHeld.get());
  return files;
}

TAudioEditor2::TFileIn TAudioEditor2::ReadFileIn(const std::string& path, TFileCameIn how) {
  TFileIn in;
  in.Watch = TFileWatch::Hold(path);
  TOperation op(*this, 0);
  TMpegAudioStoreOpening coded(path, WorkingSpace());
  ReadingFile(in.Watch, path, [&] {
    in.Decoder = OpenAudioDecoder(path, [&] { op.Waiting(); });
    CheckFileFormat(path, in.Decoder->GetRate(), in.Decoder->GetChannels());
    op.SetTotal(in.Decoder->GetLengthFrames());
    in.Audio = ReadConverted(*in.Decoder, path, in.Watch, Rate, Audio.GetChannels(), op, coded, in.Held, how);
  });
  return in;
}

void TAudioEditor2::InsertFile(const std::string& path) {
  CheckIdle();
  OpenWarning.clear();
  const TFileIn in = ReadFileIn(path, TFileCameIn::Inserted);
  InsertAtCursor(in.Audio, true);
  if (const std::string said = in.Decoder->GetWarning(); !said.empty())
    OpenWarning = said + " The audio that is there has been inserted.";
}

void TAudioEditor2::ConvertFormat(int rate, int channels) {
  CheckIdle();
  CheckFormat(rate, channels);
  if (rate == Rate && channels == Audio.GetChannels()) return;
  TSampleSequence audio = Reading([&] {
    TOperation op(*this, Audio.GetLength());
    return Converted(Audio, Rate, rate, channels, &op);
  });
  TCompoundEdit step(this);
  RememberForUndo();
  StopPlayback();
  auto scale = [&](int64_t x) { return int64_t(std::llround(double(x) * rate / Rate)); };
  const TAudioMarkers before = MarkerList;
  ScaleMarkers(MarkerList, Rate, rate);
  // Every frame moves to a new place at a new rate.
  if (rate != Rate) MoveFramesFrom(0);
  SelStart = scale(SelStart);
  SelEnd = scale(SelEnd);
  Cursor = scale(Cursor);
  ViewStart = scale(ViewStart);
  ViewEnd = scale(ViewEnd);
  int64_t oldLength = scale(Audio.GetLength());
  Rate = rate;
  Audio = std::move(audio);
  KeepViewInside(oldLength);
  Changed();
  ReportMovedMarkers(before);
}

// ---- positions ----

int64_t TAudioEditor2::Clamp(int64_t x) const { return std::clamp<int64_t>(x, 0, Audio.GetLength()); }

int TAudioEditor2::GetSelStart() const { return int(SelActive ? SelStart : GetCursor()); }
int TAudioEditor2::GetSelEnd() const { return int(SelActive ? SelEnd : GetCursor()); }

int TAudioEditor2::GetCursor() const { return int(PlayState == psIdle ? Cursor : PlayPosition); }

void TAudioEditor2::SetSelection(int64_t start, int64_t end) {
  if (start == SelStart && end == SelEnd) return;
  SelStart = start;
  SelEnd = end;
  if (SelActive) Changed();
}

// Moving one end past the other drags the other along. The end set last is
// the one the keys move on from.
void TAudioEditor2::SetSelStart(int value) {
  int64_t v = Clamp(value);
  SetSelection(v, std::max(SelEnd, v));
  Anchor = SelEnd;
}

void TAudioEditor2::SetSelEnd(int value) {
  int64_t v = Clamp(value);
  SetSelection(std::min(SelStart, v), v);
  Anchor = SelStart;
}

void TAudioEditor2::SetSelectionActive(bool value) {
  if (value == SelActive) return;
  SelActive = value;
  // A hidden selection is no selection: it shrinks to the cursor.
  SelStart = SelEnd = Cursor;
  Changed();
}

void TAudioEditor2::SetCursor(int value) {
  int64_t v = Clamp(value);
  if (v == Cursor) return;
  Cursor = v;
  // Moved while playing: playback ends here rather than where it began.
  if (PlayState == psIdle)
    PlayPosition = v;
  else
    PlayStartCursor = v;
  Changed();
}

void TAudioEditor2::SetViewStart(int value) {
  int64_t v = Clamp(value);
  if (v == ViewStart) return;
  ViewStart = v;
  if (ViewEnd < ViewStart) ViewEnd = ViewStart;
  Changed();
}

void TAudioEditor2::SetViewEnd(int value) {
  int64_t v = Clamp(value);
  if (v == ViewEnd) return;
  ViewEnd = v;
  if (ViewStart > ViewEnd) ViewStart = ViewEnd;
  Changed();
}

int TAudioEditor2::MsToSamples(double ms) const { return int(std::llround(ms * Rate / 1000.0)); }

void TAudioEditor2::KeepViewInside(int64_t oldLength) {
  const int64_t length = Audio.GetLength();
  if (ViewStart == 0 && ViewEnd >= oldLength) {
    ViewEnd = length;  // a full view stays full
  } else {
    ViewEnd = std::min(ViewEnd, length);
    ViewStart = std::min(ViewStart, ViewEnd);
  }
  SelStart = Clamp(SelStart);
  SelEnd = Clamp(SelEnd);
  Cursor = Clamp(Cursor);
}

// ---- view ----

TAudioEditor2::TViewRange TAudioEditor2::ZoomedRange(int64_t start, int64_t end) const {
  int64_t a = Clamp(std::min(start, end)), b = Clamp(std::max(start, end));
  if (b - a < 2 && Audio.GetLength() >= 2) {
    // Never narrower than two frames, so that a zoom can always widen again.
    b = std::min<int64_t>(Audio.GetLength(), a + 2);
    a = b - 2;
  }
  return {a, b};
}

TAudioEditor2::TViewRange TAudioEditor2::ZoomedOutRange() const {
  int64_t w = std::max<int64_t>(ViewEnd - ViewStart, 1);
  int64_t a = ViewStart - w / 2, b = ViewEnd + (w - w / 2);
  if (a < 0) b -= a, a = 0;
  return ZoomedRange(a, std::min(b, Audio.GetLength()));
}

TAudioEditor2::TViewRange TAudioEditor2::PannedRange(int64_t start) const {
  const int64_t w = ViewEnd - ViewStart;
  const int64_t a = std::clamp<int64_t>(start, 0, std::max<int64_t>(0, Audio.GetLength() - w));
  return {a, a + w};
}

void TAudioEditor2::ZoomToRange(int start, int end) {
  const TViewRange v = ZoomedRange(start, end);
  if (v == GetView()) return;
  ViewStart = v.Start;
  ViewEnd = v.End;
  Changed();
}

void TAudioEditor2::ZoomToSelection() {
  if (GetSelEnd() > GetSelStart()) ZoomToRange(GetSelStart(), GetSelEnd());
}

void TAudioEditor2::ZoomOut() {
  const TViewRange v = ZoomedOutRange();
  ZoomToRange(int(v.Start), int(v.End));
}

void TAudioEditor2::ZoomFull() { ZoomToRange(0, int(Audio.GetLength())); }

void TAudioEditor2::ScrollIntoView(int64_t frame) {
  if (frame >= ViewStart && frame <= ViewEnd) return;
  const int64_t w = ViewEnd - ViewStart;
  int64_t a, b;
  if (frame < ViewStart) {
    a = std::max<int64_t>(0, frame - w);
    b = a + w;
  } else {
    b = std::min(frame + w, Audio.GetLength());
    a = b - w;
  }
  ViewStart = a;
  ViewEnd = b;
  Changed();
}

void TAudioEditor2::RefreshView() { Invalidate(); }

void TAudioEditor2::PaintTo(HDC dc, int width, int height) const { PaintAudioEditor(*this, dc, width, height); }

void TAudioEditor2::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // The arrow keys move the cursor rather than the focus.
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_TIMER:
      if (Message.WParam == kAutoScrollTimer) {
        AutoScrollTick();
        return;
      }
      if (Message.WParam == kFileChangeTimer) {
        // Not over a box or dialog that is up: told once the user is done with it.
        if (!IsWindowEnabled(GetAncestor(GetHandle(), GA_ROOT))) return;
        KillTimer(GetHandle(), kFileChangeTimer);
        FileChangeDue = false;
        // Under another operation the user is told when it ends.
        if (AnyBusy() || !FileChangePending) return;
        // What is lost is not played on; what lost nothing plays on.
        if (PlayState != psIdle && FileChange.Lost) {
          StopPlayback();
          PlayStoppedForFileChange = true;
        }
        NoticeChangedFiles(TNotice::Now, PlayStoppedForFileChange ? kFileChangePlayingStopped : "");
        return;
      }
      break;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // A drag whose button-up goes elsewhere (a menu, a dialog) ends here.
      if (Message.Msg == WM_CANCELMODE || reinterpret_cast<HWND>(Message.LParam) != GetHandle()) EndDrag();
      break;
    default:
      break;
  }
  TCustomControl::Dispatch(Message);
  // The document is what the user waits for: on the screen now, not after
  // every other window of the queue has painted.
  if (Message.Msg == WM_PAINT && !Message.WParam) ShowDrawingNow();
}

void TAudioEditor2::Paint() {
  // The picture is of what the document holds once the changes of its files
  // are taken in.
  NoticeChangedFiles(TNotice::Later);
  const RECT rc = GetClientRect();
  try {
    // Drawn off screen first, so that the play cursor does not flicker.
    PaintOffscreen(GetCanvas()->GetHandle(), rc.right, rc.bottom, [&](HDC mem) { PaintTo(mem, rc.right, rc.bottom); });
  } catch (const EAudioError&) {
    // A file that changed since the look above: painted again as it is taken
    // in, or once the work under way ends.
    if (TSourceFile::NoticeChanges() == SeenFileChanges && !FileChangePending) throw;
    NoticeChangedFiles(TNotice::Later);
    if (!AnyBusy()) Invalidate();
  }
  if (!TracedWaveform && Audio.GetLength() > 0 && StartupTraceOn()) {
    TracedWaveform = true;
    TraceStartup("editor: waveform painted");
  }
}
