#include "engine/effects/AudioTransform2.h"

#include <algorithm>

#include "engine/effects/AudioEffects.h"
#include "engine/dsp/AudioEffect.h"

struct TAudioTransform2::TSlot {
  std::string Operation;
  std::vector<double> Values;
  int Channels = 1;
  std::unique_ptr<dsp::TAudioEffect> Effect;
  // A linked operation's results, each channel's waiting for its array's call
  // in the next block.
  TSamples HeldLeft, HeldRight;
};

// A left channel array's samples, taken over while its call waits for the
// right one's. The caller's array is never touched again: Left only tells
// the right array from the left one.
struct TAudioTransform2::TLinkedLeft {
  TSamples Samples;
  const TSamples *Left;
  std::string Operation;
  std::vector<double> Values;
  std::size_t Slot;
  TMake Make;
};

namespace {

// Progress is reported about twenty times per call.
constexpr std::size_t ProgressSteps = 20;
constexpr std::size_t MinChunkFrames = 4096;
constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

} // namespace

TAudioTransform2::TAudioTransform2(TComponent *AOwner) : TComponent(AOwner) {}

TAudioTransform2::~TAudioTransform2() = default;

void TAudioTransform2::SetSampleRate(int Value) {
  if (Value < 1000 || Value > 384000)
    throw EAudioTransformError("Unsupported sample rate: %d Hz", {Value});
  SettleLinked();
  FSampleRate = Value;
  NewRun();
}

void TAudioTransform2::SetChannels(int Value) {
  if (Value < 1 || Value > 8)
    throw EAudioTransformError("Unsupported channel count: %d", {Value});
  SettleLinked();
  FChannels = Value;
  NewRun();
}

void TAudioTransform2::SetProcessingFlag(bool Value) {
  SettleLinked();
  FProcessing = Value;
  FSplit = TSplit::None;
  if (Value)
    FNextSlot = 0;
}

void TAudioTransform2::NewRun() {
  FSlots.clear();
  FNextSlot = 0;
  FSplit = TSplit::None;
}

void TAudioTransform2::CheckWholeFrames(const TSamples &Buffer, int Channels) const {
  if (Buffer.size() % Channels != 0)
    throw EAudioTransformError("%d samples are no whole number of %d-channel frames",
                               {static_cast<int>(Buffer.size()), Channels});
}

std::size_t TAudioTransform2::TakeSlot(bool Streamed) {
  if (!FProcessing || !Streamed)
    return NoSlot;
  if (FNextSlot == FSlots.size())
    FSlots.push_back(std::make_unique<TSlot>());
  return FNextSlot++;
}

dsp::TAudioEffect &TAudioTransform2::SlotEffect(std::size_t Slot, int Channels, std::size_t Frames,
                                                const char *Operation, std::vector<double> &Values,
                                                const TMake &Make) {
  TSlot &slot = *FSlots[Slot];
  if (!slot.Effect || slot.Operation != Operation || slot.Values != Values || slot.Channels != Channels) {
    slot.Effect.reset();
    slot.Effect = Make(Frames, Channels);
    slot.Operation = Operation;
    slot.Values = Values;
    slot.Channels = Channels;
  }
  return *slot.Effect;
}

void TAudioTransform2::Apply(TSamples &Buffer, int Channels, const char *Operation, std::vector<double> &Values,
                             std::size_t Slot, std::unique_ptr<dsp::TAudioEffect> &Single, const TMake &Make) {
  const std::size_t frames = Buffer.size() / Channels;
  const bool run = Slot != NoSlot;
  // A failed call leaves no array, and a slot left half-way would garble the
  // next block, so it starts afresh.
  auto fail = [&] {
    Buffer.clear();
    if (run)
      FSlots[Slot]->Effect.reset();
    OnEndTransform(this);
  };
  try {
    CheckWholeFrames(Buffer, Channels);
    if (!run && FSurroundings.Selection > 0 && Channels == FChannels) {
      ApplyPlaced(Buffer, Make);
      OnEndTransform(this);
      return;
    }
    dsp::TAudioEffect *effect;
    if (run) {
      effect = &SlotEffect(Slot, Channels, frames, Operation, Values, Make);
    } else {
      if (!Single)
        Single = Make(frames, Channels);
      effect = Single.get();
      if (effect->NeedsAnalysis())
        effect->Analyze(Buffer.data(), frames);
    }
    const bool inPlace = effect->IsInPlace();
    TSamples out;
    if (!inPlace)
      out.reserve(Buffer.size());
    const std::size_t chunk = std::max(frames / ProgressSteps, MinChunkFrames);
    for (std::size_t at = 0; at < frames;) {
      std::size_t count = std::min(chunk, frames - at);
      if (inPlace)
        effect->Apply(Buffer.data() + at * Channels, count);
      else
        effect->Process(Buffer.data() + at * Channels, count, out);
      at += count;
      OnTransformBlock(this, static_cast<int>(at * 100 / frames));
    }
    if (!inPlace) {
      // An empty array ends a run: what the effect still owes comes out.
      if (!run || frames == 0)
        effect->Flush(out);
      Buffer.swap(out);
    }
    if (run && frames == 0)
      FSlots[Slot]->Effect.reset();
  } catch (const dsp::EDspError &E) {
    fail();
    throw EAudioTransformError(std::string(Operation) + ": " + E.what());
  } catch (...) {
    fail();
    throw;
  }
  OnEndTransform(this);
}

void TAudioTransform2::ApplyPlaced(TSamples &Buffer, const TMake &Make) {
  const TSurroundings &place = FSurroundings;
  const std::int64_t frames = static_cast<std::int64_t>(Buffer.size()) / FChannels;
  const std::int64_t selection = std::max(place.Selection, frames);
  const std::unique_ptr<dsp::TAudioEffect> effect = Make(static_cast<std::size_t>(selection), FChannels);
  TSamples out;
  TAudioEffectIo io;
  io.AudioBefore = place.Before;
  io.AudioAfter = place.After;
  // The array's own frames from the array, the rest from the sound.
  io.Read = [&](std::int64_t at, std::int64_t count, float *dest) {
    if (at >= 0 && at + count <= frames)
      std::copy_n(Buffer.data() + at * FChannels, count * FChannels, dest);
    else
      place.Read(at, count, dest);
  };
  io.Write = [&](const float *data, std::int64_t count) { out.insert(out.end(), data, data + count * FChannels); };
  if (frames < selection)
    io.Limit = static_cast<std::int64_t>(effect->GetOutputFrames(static_cast<std::uint64_t>(frames)));
  // Progress by the work done, or by the output wanted where less is.
  int shown = -1;
  io.Progress = [&](std::int64_t done, std::int64_t total) {
    const std::int64_t wanted = io.Limit == INT64_MAX ? 0 : static_cast<std::int64_t>(out.size()) / FChannels * 100 / io.Limit;
    const int percent = static_cast<int>(std::min<std::int64_t>(100, std::max(done * 100 / total, wanted)));
    if (percent != shown)
      OnTransformBlock(this, shown = percent);
  };
  RunAudioEffect(*effect, selection, io);
  Buffer.swap(out);
}

void TAudioTransform2::Transform(TSamples &Buffer, const char *Operation, std::vector<double> Values, bool Streamed,
                                 const TMake &Make) {
  if (FChannels == 1 && FSplit == TSplit::Both && FProcessing && Streamed) {
    if (FLinked && FLinked->Left != &Buffer && FLinked->Operation == Operation && FLinked->Values == Values &&
        FLinked->Samples.size() == Buffer.size())
      LinkRight(Buffer);
    else
      LinkLeft(Buffer, Operation, std::move(Values), Make);
    return;
  }
  SettleLinked();
  std::unique_ptr<dsp::TAudioEffect> single;
  Apply(Buffer, FChannels, Operation, Values, TakeSlot(Streamed), single, Make);
}

void TAudioTransform2::LinkLeft(TSamples &Buffer, const char *Operation, std::vector<double> Values,
                                const TMake &Make) {
  SettleLinked();
  const std::size_t slotIndex = TakeSlot(true);
  TSlot &slot = *FSlots[slotIndex];
  // The values are checked now, so that a refusal reaches the left array's call.
  if (!slot.Effect || slot.Operation != Operation || slot.Values != Values) {
    try {
      SlotEffect(slotIndex, 2, Buffer.size(), Operation, Values, Make);
    } catch (const dsp::EDspError &E) {
      Buffer.clear();
      OnEndTransform(this);
      throw EAudioTransformError(std::string(Operation) + ": " + E.what());
    }
  }
  auto left = std::make_unique<TLinkedLeft>(TLinkedLeft{{}, &Buffer, Operation, std::move(Values), slotIndex, Make});
  left->Samples.swap(Buffer);
  Buffer.swap(slot.HeldLeft);
  if (left->Samples.empty()) {
    // The round on empty arrays ends the run: what the effect still owes
    // comes out now, while this array can still take its share (all of it
    // when the left arrays went on their own).
    TSamples rest;
    const int channels = slot.Channels;
    std::unique_ptr<dsp::TAudioEffect> single;
    Apply(rest, channels, Operation, left->Values, slotIndex, single, Make);
    for (std::size_t f = 0; f < rest.size() / channels; ++f) {
      Buffer.push_back(rest[channels * f]);
      if (channels == 2)
        slot.HeldRight.push_back(rest[2 * f + 1]);
    }
  } else {
    OnTransformBlock(this, 100);
    OnEndTransform(this);
  }
  FLinked = std::move(left);
}

void TAudioTransform2::LinkRight(TSamples &Buffer) {
  std::unique_ptr<TLinkedLeft> left = std::move(FLinked);
  TSlot &slot = *FSlots[left->Slot];
  TSamples ready;
  ready.swap(slot.HeldRight);
  if (!Buffer.empty()) {
    // Both channels go through one stereo effect.
    TSamples stereo(2 * Buffer.size());
    for (std::size_t f = 0; f < Buffer.size(); ++f) {
      stereo[2 * f] = left->Samples[f];
      stereo[2 * f + 1] = Buffer[f];
    }
    std::unique_ptr<dsp::TAudioEffect> single;
    try {
      Apply(stereo, 2, left->Operation.c_str(), left->Values, left->Slot, single, left->Make);
    } catch (...) {
      Buffer.clear();
      throw;
    }
    for (std::size_t f = 0; f < stereo.size() / 2; ++f) {
      slot.HeldLeft.push_back(stereo[2 * f]);
      slot.HeldRight.push_back(stereo[2 * f + 1]);
    }
  } else {
    OnTransformBlock(this, 100);
    OnEndTransform(this);
  }
  Buffer.swap(ready);
}

void TAudioTransform2::SettleLinked() {
  if (!FLinked)
    return;
  // A left array whose partner did not come: its samples go through the
  // effect on their own, and come out at its next call like a pair's.
  std::unique_ptr<TLinkedLeft> left = std::move(FLinked);
  TSlot &slot = *FSlots[left->Slot];
  if (left->Samples.empty()) {
    slot.HeldRight.clear();
    return;
  }
  std::unique_ptr<dsp::TAudioEffect> single;
  Apply(left->Samples, 1, left->Operation.c_str(), left->Values, left->Slot, single, left->Make);
  slot.HeldLeft.insert(slot.HeldLeft.end(), left->Samples.begin(), left->Samples.end());
}

namespace {

TAudioEffects Factory(int rate, int channels, std::size_t frames) {
  return TAudioEffects({rate, channels}, static_cast<std::int64_t>(frames));
}

} // namespace

// Make copies the values: a linked call may use it after the call returns.
#define SONVELT_TRANSFORM(Name, Streamed, Values, Call)                                                             \
  Transform(Buffer, Name, Values, Streamed, [=, Rate = FSampleRate](std::size_t Frames, int Channels) {             \
    return Factory(Rate, Channels, Frames).Call;                                                                     \
  })

void TAudioTransform2::Amplify(TSamples &Buffer, float Percent) {
  SONVELT_TRANSFORM("Amplify", true, {Percent}, Amplify(Percent));
}

void TAudioTransform2::Normalize(TSamples &Buffer, float PeakPercent, int Channel) {
  SONVELT_TRANSFORM("Normalize", true, (std::vector<double>{PeakPercent, double(Channel)}), Normalize(PeakPercent, Channel));
}

void TAudioTransform2::Compressor(TSamples &Buffer, float ThresholdDb, float RatePercent, float MixPercent) {
  SONVELT_TRANSFORM("Dynamic Range Compressor", true, (std::vector<double>{ThresholdDb, RatePercent, MixPercent}),
                    Compressor(ThresholdDb, RatePercent, MixPercent));
}

void TAudioTransform2::NoiseReduction(TSamples &Buffer, float ThresholdDb, float RatePercent, float RmsMs) {
  SONVELT_TRANSFORM("Noise Reduction", true, (std::vector<double>{ThresholdDb, RatePercent, RmsMs}),
                    NoiseReduction(ThresholdDb, RatePercent, RmsMs));
}

void TAudioTransform2::Echo(TSamples &Buffer, float DelayMs, float MixPercent, float FeedbackPercent) {
  SONVELT_TRANSFORM("Echo", true, (std::vector<double>{DelayMs, MixPercent, FeedbackPercent}),
                    Echo(DelayMs, MixPercent, FeedbackPercent));
}

void TAudioTransform2::Phaser(TSamples &Buffer, float DelayMs, float MixPercent, float FeedbackPercent) {
  SONVELT_TRANSFORM("Phaser", true, (std::vector<double>{DelayMs, MixPercent, FeedbackPercent}),
                    Phaser(DelayMs, MixPercent, FeedbackPercent));
}

void TAudioTransform2::Flanger(TSamples &Buffer, float DelayRate, float MixPercent, float FeedbackPercent,
                               float SweepDepth, float SweepRate, float SweepPhase) {
  SONVELT_TRANSFORM("Flanger", true,
                    (std::vector<double>{DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate, SweepPhase}),
                    Flanger(DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate, SweepPhase));
}

void TAudioTransform2::Chorus(TSamples &Buffer, float DelayRate, float MixPercent, float FeedbackPercent,
                              float SweepDepth, float SweepRate, float SweepPhase) {
  SONVELT_TRANSFORM("Chorus", true,
                    (std::vector<double>{DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate, SweepPhase}),
                    Chorus(DelayRate, MixPercent, FeedbackPercent, SweepDepth, SweepRate, SweepPhase));
}

void TAudioTransform2::Reverb(TSamples &Buffer, float DelayMs, float MixPercent, float FeedbackPercent,
                              float ReverbGainPercent, float Frequency, int Taps) {
  SONVELT_TRANSFORM(
      "Reverb", true,
      (std::vector<double>{DelayMs, MixPercent, FeedbackPercent, ReverbGainPercent, Frequency, double(Taps)}),
      Reverb(DelayMs, MixPercent, FeedbackPercent, ReverbGainPercent, Frequency, Taps));
}

void TAudioTransform2::HighPass(TSamples &Buffer, float Frequency, float MixPercent) {
  SONVELT_TRANSFORM("High-Pass Filter", true, (std::vector<double>{Frequency, MixPercent}),
                    HighPass(Frequency, MixPercent));
}

void TAudioTransform2::Equalizer(TSamples &Buffer, const std::vector<float> &Gains,
                                 const std::vector<float> &Frequencies) {
  std::vector<double> values(Gains.begin(), Gains.end());
  values.insert(values.end(), Frequencies.begin(), Frequencies.end());
  SONVELT_TRANSFORM("Equalizer", true, std::move(values), Equalizer(Gains, Frequencies));
}

void TAudioTransform2::Fade(TSamples &Buffer, float FromPercent, float ToPercent) {
  SONVELT_TRANSFORM("Fade", false, (std::vector<double>{FromPercent, ToPercent}), Fade(FromPercent, ToPercent));
}

void TAudioTransform2::SpeedChange(TSamples &Buffer, float Percent) {
  SONVELT_TRANSFORM("Speed Change", true, {Percent}, SpeedChange(Percent));
}

void TAudioTransform2::PitchChange(TSamples &Buffer, float Percent) {
  SONVELT_TRANSFORM("Pitch Change", true, {Percent}, PitchChange(Percent));
}

#undef SONVELT_TRANSFORM

void TAudioTransform2::MixStereo(TSamples &Buffer, float LL, float LR, float RL, float RR) {
  // On a pair of channel arrays the mix has both; a one-channel array alone
  // has no partner and stays as it was.
  Transform(Buffer, "Mix Stereo Channels", {LL, LR, RL, RR}, true,
            [=, Rate = FSampleRate](std::size_t Frames, int Channels) {
              // The values are checked for a lone channel too.
              TAudioEffects::TEffect mix = Factory(Rate, Channels == 1 ? 2 : Channels, Frames).MixStereo(LL, LR, RL, RR);
              return Channels == 1 ? Factory(Rate, 1, Frames).Amplify(100) : std::move(mix);
            });
}

TAudioTransform2::TSamples TAudioTransform2::LeftChannel(const TSamples &Stereo) {
  SettleLinked();
  FNextSlot = 0;
  CheckWholeFrames(Stereo, 2);
  FSplit = TSplit::Left;
  TSamples out(Stereo.size() / 2);
  for (std::size_t f = 0; f < out.size(); ++f)
    out[f] = Stereo[2 * f];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::RightChannel(const TSamples &Stereo) {
  SettleLinked();
  CheckWholeFrames(Stereo, 2);
  FSplit = FSplit == TSplit::Left ? TSplit::Both : TSplit::None;
  TSamples out(Stereo.size() / 2);
  for (std::size_t f = 0; f < out.size(); ++f)
    out[f] = Stereo[2 * f + 1];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::MergeChannels(const TSamples &Left, const TSamples &Right) {
  SettleLinked();
  FSplit = TSplit::None;
  std::size_t frames = std::max(Left.size(), Right.size());
  TSamples out(2 * frames, 0.0f);
  for (std::size_t f = 0; f < Left.size(); ++f)
    out[2 * f] = Left[f];
  for (std::size_t f = 0; f < Right.size(); ++f)
    out[2 * f + 1] = Right[f];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::MonoToStereo(const TSamples &Mono) {
  SettleLinked();
  TSamples out(2 * Mono.size());
  for (std::size_t f = 0; f < Mono.size(); ++f)
    out[2 * f] = out[2 * f + 1] = Mono[f];
  return out;
}
