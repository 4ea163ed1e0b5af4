#include "engine/AudioEffects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/dsp/Amplify.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/Echo.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/Fade.h"
#include "engine/dsp/HighPass.h"
#include "engine/dsp/KaiserSinc.h"
#include "engine/dsp/MixStereo.h"
#include "engine/dsp/ModulatedDelay.h"
#include "engine/dsp/NoiseReduction.h"
#include "engine/dsp/Normalize.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/PitchChange.h"
#include "engine/dsp/Reverb.h"
#include "engine/dsp/Reverse.h"
#include "engine/dsp/Silence.h"
#include "engine/dsp/SpeedChange.h"

using namespace dsp;

TAudioEffects::TAudioEffects(TAudioFormat format, std::int64_t selectionFrames)
    : FFormat(format), FFrames(selectionFrames > 0 ? static_cast<std::uint64_t>(selectionFrames) : 0) {}

TAudioEffects::TEffect TAudioEffects::Amplify(float Percent) const { return std::make_unique<TAmplify>(FFormat, Percent); }

TAudioEffects::TEffect TAudioEffects::Normalize(float PeakPercent, int Channel) const {
  return std::make_unique<TNormalize>(FFormat, PeakPercent, Channel);
}

TAudioEffects::TEffect TAudioEffects::Compressor(float ThresholdDb, float RatePercent, float MixPercent) const {
  return std::make_unique<TCompressor>(FFormat, ThresholdDb, RatePercent, MixPercent);
}

TAudioEffects::TEffect TAudioEffects::HighPass(float Frequency, float MixPercent) const {
  return std::make_unique<THighPass>(FFormat, Frequency, MixPercent);
}

TAudioEffects::TEffect TAudioEffects::Equalizer(const std::vector<float> &Gains,
                                                const std::vector<float> &Frequencies) const {
  return std::make_unique<TEqualizer>(FFormat, Gains, Frequencies);
}

TAudioEffects::TEffect TAudioEffects::Echo(float DelayMs, float MixPercent, float FeedbackPercent) const {
  return std::make_unique<TEcho>(FFormat, DelayMs, MixPercent, FeedbackPercent);
}

TAudioEffects::TEffect TAudioEffects::Reverb(float DelayMs, float MixPercent, float FeedbackPercent,
                                             float ReverbGainPercent, float Frequency, int Taps) const {
  return std::make_unique<TReverb>(FFormat, DelayMs, MixPercent, FeedbackPercent, ReverbGainPercent, Frequency, Taps);
}

TAudioEffects::TEffect TAudioEffects::Fade(float FromPercent, float ToPercent) const {
  return std::make_unique<TFade>(FFormat, FromPercent, ToPercent, FFrames);
}

TAudioEffects::TEffect TAudioEffects::Envelope(const std::vector<float> &Gains) const {
  return std::make_unique<TEnvelope>(FFormat, Gains, FFrames);
}

TAudioEffects::TEffect TAudioEffects::MixStereo(float LL, float LR, float RL, float RR) const {
  return std::make_unique<TMixStereo>(FFormat, LL, LR, RL, RR);
}

TAudioEffects::TEffect TAudioEffects::NoiseReduction(float ThresholdDb, float RatePercent, float RmsMs) const {
  return std::make_unique<TNoiseReduction>(FFormat, ThresholdDb, RatePercent, RmsMs);
}

TAudioEffects::TEffect TAudioEffects::SpeedChange(float Percent) const {
  return std::make_unique<TSpeedChange>(FFormat, Percent);
}

TAudioEffects::TEffect TAudioEffects::PitchChange(float Percent) const {
  return std::make_unique<TPitchChange>(FFormat, Percent);
}

TAudioEffects::TEffect TAudioEffects::Phaser(float DelayMs, float MixPercent, float FeedbackPercent) const {
  return std::make_unique<TPhaser>(FFormat, DelayMs, MixPercent, FeedbackPercent);
}

TAudioEffects::TEffect TAudioEffects::Flanger(float DelayRate, float MixPercent, float FeedbackPercent,
                                              float SweepDepth, float SweepRate, float SweepPhase) const {
  return std::make_unique<TFlanger>(FFormat, DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate,
                                    SweepPhase);
}

TAudioEffects::TEffect TAudioEffects::Chorus(float DelayRate, float MixPercent, float FeedbackPercent,
                                             float SweepDepth, float SweepRate, float SweepPhase) const {
  return std::make_unique<TChorus>(FFormat, DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate,
                                   SweepPhase);
}

TAudioEffects::TEffect TAudioEffects::Reverse() const { return std::make_unique<TReverse>(FFormat); }

TAudioEffects::TEffect TAudioEffects::Silence() const { return std::make_unique<TSilence>(FFormat); }

namespace {

// How far the output blends between the input and the effect's at an edge:
// 20 ms, over which even the phase of a 100 Hz tone turns without its slope
// growing by more than a few percent.
std::int64_t EdgeFrames(int sampleRate) { return sampleRate / 50; }

// The blends of the effect on a selection with that much untouched audio
// either side.
TEffectJoins EffectJoins(const TAudioEffect &Effect, std::int64_t SelectionFrames, std::int64_t AudioBefore,
                         std::int64_t AudioAfter) {
  const bool before = AudioBefore > 0, after = AudioAfter > 0;
  if (SelectionFrames <= 0 || !(Effect.JoinsNeighbours() || (Effect.IsInPlace() && Effect.AddsOwnVoice())))
    return {};
  const std::int64_t room = before && after ? SelectionFrames / 2 : SelectionFrames;
  const std::int64_t edge = std::max<std::int64_t>(1, std::min(EdgeFrames(Effect.GetSampleRate()), room));
  // A lone frame between untouched audio has room for one blend.
  const std::int64_t rise = before ? edge : 0;
  return {rise, after ? std::min(edge, SelectionFrames - rise) : 0};
}

// Where the output blends from the input into the effect's and back, inside
// the selection, so that nothing outside it changes: the effect's share
// rising as a raised cosine from almost nothing at the selection's first
// frame to all of it, and falling likewise to its last. An effect that
// changes all of the sound (a filter, a gain that follows the level) has
// settled on the audio before the selection; an effect's own voice hears
// the selection fade in from silence while the input fades out beside it,
// so that a voice made of delayed input sets in as smoothly as the input
// does.
class TEdgeBlend {
public:
  TEdgeBlend(const TAudioEffect &effect, std::int64_t selectionFrames, const TAudioEffectIo &io) {
    const TEffectJoins joins = EffectJoins(effect, selectionFrames, io.AudioBefore, io.AudioAfter);
    FRise = {0, joins.Rise};
    FFall = {selectionFrames - joins.Fall, joins.Fall};
    FInputRises = !effect.JoinsNeighbours() && joins.Rise > 0;
  }
  // Fades in the input of frames [at, at + frames) (positions in the
  // selection) where the effect is to hear it fade in.
  void FadeInput(float *input, std::int64_t at, std::int64_t frames, int channels) const {
    if (!FInputRises)
      return;
    const std::int64_t to = std::min(at + frames, FRise.From + FRise.Frames);
    for (std::int64_t p = std::max(at, FRise.From); p < to; ++p)
      Scale(input + (p - at) * channels, static_cast<std::size_t>(channels), RaisedCosineRise(p - FRise.From, FRise.Frames));
  }
  // Blends the output frames [at, at + frames) with the input there, as far
  // as they lie in a blend.
  void Apply(float *processed, std::int64_t at, std::int64_t frames, int channels, const TAudioEffectIo &io) {
    for (const bool rising : {true, false}) {
      const TSpan &span = rising ? FRise : FFall;
      const std::int64_t from = std::max(at, span.From), to = std::min(at + frames, span.From + span.Frames);
      if (from >= to)
        continue;
      FDry.resize(static_cast<std::size_t>((to - from) * channels));
      io.Read(from, to - from, FDry.data());
      for (std::int64_t p = from; p < to; ++p) {
        const std::int64_t in = p - span.From;
        const float share = RaisedCosineRise(rising ? in : span.Frames - 1 - in, span.Frames);
        // A faded input already left the effect's output its share.
        const float kept = rising && FInputRises ? 1 : share;
        float *out = processed + (p - at) * channels;
        const float *dry = FDry.data() + (p - from) * channels;
        for (int c = 0; c < channels; ++c)
          out[c] = kept * out[c] + (1 - share) * dry[c];
      }
    }
  }

private:
  struct TSpan {
    std::int64_t From = 0, Frames = 0;
  };
  TSpan FRise, FFall;
  bool FInputRises = false;
  std::vector<float> FDry;
};

} // namespace

std::int64_t RunAudioEffect(TAudioEffect &Effect, std::int64_t SelectionFrames, const TAudioEffectIo &Io,
                            std::int64_t BlockFrames) {
  if (SelectionFrames <= 0 || Io.Limit <= 0)
    return 0;
  const int channels = Effect.GetChannels();
  BlockFrames = std::max<std::int64_t>(BlockFrames, 1);
  const bool backward = Effect.GetOrder() == TEffectOrder::Backward;
  const bool twoPasses = Effect.NeedsAnalysis();
  const std::int64_t total = (twoPasses ? 2 : 1) * SelectionFrames;
  std::int64_t done = 0, written = 0;
  std::vector<float> block, out;
  TEdgeBlend edges(Effect, SelectionFrames, Io);
  const auto context = static_cast<std::int64_t>(Effect.GetContextFrames());
  // Frames of the untouched audio from at on, into block.
  auto readContext = [&](std::int64_t at, std::int64_t frames) {
    block.resize(static_cast<std::size_t>(frames) * channels);
    Io.Read(at, frames, block.data());
  };
  if (const std::int64_t before = std::min(context, Io.AudioBefore); before > 0) {
    readContext(-before, before);
    Effect.Lead(block.data(), static_cast<std::size_t>(before));
  }

  // Calls visit(at, frames) with the block read for every block of the
  // selection in the effect's order, until enough has been written.
  auto eachBlock = [&](auto &&visit) {
    for (std::int64_t read = 0; read < SelectionFrames && written < Io.Limit;) {
      std::int64_t frames = std::min(BlockFrames, SelectionFrames - read);
      std::int64_t at = backward ? SelectionFrames - read - frames : read;
      block.resize(static_cast<std::size_t>(frames) * channels);
      Io.Read(at, frames, block.data());
      visit(at, frames);
      read += frames;
      done += frames;
      if (Io.Progress)
        Io.Progress(done, total);
    }
  };

  if (twoPasses)
    eachBlock([&](std::int64_t, std::int64_t frames) { Effect.Analyze(block.data(), static_cast<std::size_t>(frames)); });
  // Hands frames on from the place the next one has in the selection.
  auto write = [&](float *data, std::int64_t frames) {
    frames = std::min(frames, Io.Limit - written);
    if (frames <= 0)
      return;
    edges.Apply(data, written, frames, channels, Io);
    Io.Write(data, frames);
    written += frames;
  };
  auto emit = [&] {
    write(out.data(), static_cast<std::int64_t>(out.size() / channels));
    out.clear();
  };
  eachBlock([&](std::int64_t at, std::int64_t frames) {
    if (Effect.IsInPlace()) {
      edges.FadeInput(block.data(), at, frames, channels);
      Effect.ProcessBlock(block);
      write(block.data(), frames);
      return;
    }
    Effect.Process(block.data(), static_cast<std::size_t>(frames), out);
    emit();
  });
  // What the effect delivered before the input ended is final: a run that
  // has all it wants ends here.
  if (written >= Io.Limit)
    return written;
  if (const std::int64_t after = std::min(context, Io.AudioAfter); after > 0) {
    readContext(SelectionFrames, after);
    Effect.Follow(block.data(), static_cast<std::size_t>(after));
  }
  Effect.Flush(out);
  emit();
  return written;
}

TEffectJoins RunAudioEffectJoins(TAudioEffect &Effect, std::int64_t SelectionFrames, const TAudioEffectIo &Io) {
  const int channels = Effect.GetChannels();
  const TEffectJoins joins = EffectJoins(Effect, SelectionFrames, Io.AudioBefore, Io.AudioAfter);
  TEdgeBlend edges(Effect, SelectionFrames, Io);
  std::vector<float> block;
  const std::pair<std::int64_t, std::int64_t> sides[] = {{0, joins.Rise}, {SelectionFrames - joins.Fall, joins.Fall}};
  for (const std::pair<std::int64_t, std::int64_t> &side : sides) {
    const std::int64_t at = side.first, frames = side.second;
    if (frames <= 0)
      continue;
    block.resize(static_cast<std::size_t>(frames) * channels);
    Io.Read(at, frames, block.data());
    Effect.Seek(static_cast<std::uint64_t>(at));
    Effect.Apply(block.data(), static_cast<std::size_t>(frames));
    edges.Apply(block.data(), at, frames, channels, Io);
    Io.Write(block.data(), frames);
  }
  return joins;
}
