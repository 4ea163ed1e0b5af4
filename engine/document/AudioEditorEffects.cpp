#include "engine/document/AudioEditorEffects.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/disk/EngineError.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/TAudioEditor2.h"

namespace {

// A frame-local effect as the map of mapped blocks.
class TEffectMap : public TFrameMap {
public:
  explicit TEffectMap(std::shared_ptr<dsp::TAudioEffect> effect) : Effect(std::move(effect)) {}
  bool IsMirrored() const override { return Effect->GetOrder() == dsp::TEffectOrder::Backward; }
  void Map(float* data, int frames, int64_t position) const override {
    std::lock_guard lock(Mutex);  // the effect keeps its place
    Effect->Seek(uint64_t(position));
    Effect->Apply(data, size_t(frames));
  }

private:
  std::shared_ptr<dsp::TAudioEffect> Effect;
  mutable std::mutex Mutex;
};

// Reads through this many maps at most; a piece deeper than that is computed
// and stored instead.
constexpr int kMaxMapDepth = 4;
// Threads that store an effect's result as it comes.
constexpr unsigned kBuilderThreads = 4;

}  // namespace

TSampleSequence TAudioEditor2Effects::MapSelection(std::shared_ptr<dsp::TAudioEffect> effect, int64_t s, int64_t n,
                                                   const std::function<void(int64_t)>& progress) {
  const int ch = Editor.Audio.GetChannels();
  std::vector<TSampleSequence::TPiece> pieces = Editor.Audio.PiecesOf(s, n);
  const int64_t total = effect->NeedsAnalysis() ? 2 * n : n;
  int64_t done = 0;
  std::vector<float> frames;
  auto read = [&](const TSampleSequence::TPiece& p) {
    frames.resize(size_t(p.Count) * ch);
    p.Block->Read(p.Start, p.Count, frames.data());
  };
  auto advance = [&](const TSampleSequence::TPiece& p) {
    done += p.Count;
    progress(done * n / total);
  };
  if (effect->NeedsAnalysis()) {
    for (const TSampleSequence::TPiece& p : pieces) {
      read(p);
      effect->Analyze(frames.data(), size_t(p.Count));
      advance(p);
    }
  }
  auto map = std::make_shared<const TEffectMap>(std::move(effect));
  if (map->IsMirrored()) std::reverse(pieces.begin(), pieces.end());
  TSampleSequence result(ch);
  for (const TSampleSequence::TPiece& p : pieces) {
    if (p.Block->GetMapDepth() < kMaxMapDepth) {
      result.Append(TAudioBlock::MakeMapped(p.Block, p.Start, p.Count, map, result.GetLength()));
    } else {
      read(p);
      map->Map(frames.data(), p.Count, result.GetLength());
      result.Append(TAudioBlock::Make(frames.data(), p.Count, ch, Editor.WorkingSpace()));
    }
    advance(p);
  }
  return result;
}

void TAudioEditor2Effects::Apply(const TEffectCall& call) {
  Editor.CheckIdle();
  const int64_t s = Editor.GetSelStart(), n = Editor.GetSelEnd() - s;
  if (n <= 0) return;
  TSampleSequence result;
  Editor.Reading([&] { result = Effected(call, s, n); });
  Editor.ReplaceRange(s, n, result);
}

TSampleSequence TAudioEditor2Effects::Effected(const TEffectCall& call, int64_t s, int64_t n) {
  const int ch = Editor.Audio.GetChannels();
  TSampleSequence result;
  try {
    TAudioEffects::TEffect effect = TAudioEffects(dsp::TAudioFormat{Editor.Rate, ch}, n).Apply(call);
    TAudioEditor2::TOperation op(Editor, n);
    TAudioEffectIo io;
    io.AudioBefore = s;
    io.AudioAfter = Editor.Audio.GetLength() - (s + n);
    io.Read = [&](int64_t at, int64_t frames, float* dest) { Editor.Audio.Read(s + at, frames, dest); };
    if (effect->IsFrameLocal()) {
      // Nothing to store but the joins with the audio either side, 5 ms at
      // most at each end: the rest of the selection reads through the effect.
      std::shared_ptr<dsp::TAudioEffect> local = std::move(effect);
      TSampleSequence selection = MapSelection(local, s, n, [&](int64_t done) { op.Progress(done); });
      std::optional<TSequenceBuilder> blends;
      io.Write = [&](const float* data, int64_t frames) {
        if (!blends) blends.emplace(ch, Editor.WorkingSpace());
        blends->Write(data, frames);
      };
      const TEffectJoins joins = RunAudioEffectJoins(*local, n, io);
      if (blends) {
        result = blends->Finish();
        result.Insert(joins.Rise, selection.Copy(joins.Rise, n - joins.Rise - joins.Fall));
      } else {
        result = std::move(selection);
      }
    } else {
      // The result's blocks are stored beside the effect, which reads the
      // next block meanwhile. An effect on threads of its own keeps the
      // processors busy already: its blocks are stored on the caller's
      // thread, where more threads would only take turns with its own.
      TSequenceBuilder builder(ch, Editor.WorkingSpace(), effect->HasOwnThreads() ? 0 : kBuilderThreads);
      io.Write = [&](const float* data, int64_t frames) { builder.Write(data, frames); };
      io.Progress = [&](int64_t done, int64_t total) { op.Progress(total > 0 ? done * n / total : n); };
      RunAudioEffect(*effect, n, io);
      result = builder.Finish();
    }
  } catch (const std::invalid_argument& e) {
    throw EAudioError(e.what());
  }
  return result;
}

void TAudioEditor2Effects::InsertSilence(double ms) {
  Editor.CheckIdle();
  int64_t n = Editor.MsToSamples(ms);
  if (n <= 0) return;
  TSequenceBuilder builder(Editor.Audio.GetChannels(), nullptr);
  builder.WriteSilence(n);
  Editor.InsertAtCursor(builder.Finish(), false);
}
