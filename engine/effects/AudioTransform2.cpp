#include "engine/effects/AudioTransform2.h"

#include <algorithm>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/SampleRates.h"
#include "engine/effects/AudioEffects.h"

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
  const TSamples* Left;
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

}  // namespace

TAudioTransform2::TAudioTransform2(TComponent* AOwner) : TComponent(AOwner) {}

TAudioTransform2::~TAudioTransform2() = default;

void TAudioTransform2::SetSampleRate(int value) {
  if (!IsSupportedSampleRate(value)) throw EAudioTransformError("Unsupported sample rate: %d Hz", {value});
  SettleLinked();
  FSampleRate = value;
  NewRun();
}

void TAudioTransform2::SetChannels(int value) {
  if (value < 1 || value > 8) throw EAudioTransformError("Unsupported channel count: %d", {value});
  SettleLinked();
  FChannels = value;
  NewRun();
}

void TAudioTransform2::SetProcessingFlag(bool value) {
  SettleLinked();
  FProcessing = value;
  FSplit = TSplit::None;
  if (value) FNextSlot = 0;
}

void TAudioTransform2::NewRun() {
  FSlots.clear();
  FNextSlot = 0;
  FSplit = TSplit::None;
}

void TAudioTransform2::CheckWholeFrames(const TSamples& buffer, int channels) const {
  if (buffer.size() % channels != 0)
    throw EAudioTransformError("%d samples are no whole number of %d-channel frames",
                               {static_cast<int>(buffer.size()), channels});
}

std::size_t TAudioTransform2::TakeSlot(bool streamed) {
  if (!FProcessing || !streamed) return NoSlot;
  if (FNextSlot == FSlots.size()) FSlots.push_back(std::make_unique<TSlot>());
  return FNextSlot++;
}

dsp::TAudioEffect& TAudioTransform2::SlotEffect(std::size_t index, int channels, std::size_t frames,
                                                const char* operation, std::vector<double>& values, const TMake& make) {
  TSlot& slot = *FSlots[index];
  if (!slot.Effect || slot.Operation != operation || slot.Values != values || slot.Channels != channels) {
    slot.Effect.reset();
    slot.Effect = make(frames, channels);
    slot.Operation = operation;
    slot.Values = values;
    slot.Channels = channels;
  }
  return *slot.Effect;
}

void TAudioTransform2::RunEffect(TSamples& buffer, int channels, const char* operation, std::vector<double>& values,
                                 std::size_t slot, std::unique_ptr<dsp::TAudioEffect>& single, const TMake& make) {
  const std::size_t frames = buffer.size() / channels;
  const bool run = slot != NoSlot;
  // A failed call leaves no array, and a slot left half-way would garble the
  // next block, so it starts afresh.
  auto fail = [&] {
    buffer.clear();
    if (run) FSlots[slot]->Effect.reset();
    OnEndTransform(this);
  };
  try {
    CheckWholeFrames(buffer, channels);
    if (!run && FSurroundings.Selection > 0 && channels == FChannels) {
      ApplyPlaced(buffer, make);
      OnEndTransform(this);
      return;
    }
    dsp::TAudioEffect* effect;
    if (run) {
      effect = &SlotEffect(slot, channels, frames, operation, values, make);
    } else {
      if (!single) single = make(frames, channels);
      effect = single.get();
      if (effect->NeedsAnalysis()) effect->Analyze(buffer.data(), frames);
    }
    const bool inPlace = effect->IsInPlace();
    TSamples out;
    if (!inPlace) dsp::ReserveOutput(*effect, out, frames);
    const std::size_t chunk = std::max(frames / ProgressSteps, MinChunkFrames);
    for (std::size_t at = 0; at < frames;) {
      std::size_t count = std::min(chunk, frames - at);
      if (inPlace)
        effect->Apply(buffer.data() + at * channels, count);
      else
        effect->Process(buffer.data() + at * channels, count, out);
      at += count;
      OnTransformBlock(this, static_cast<int>(at * 100 / frames));
    }
    if (!inPlace) {
      // An empty array ends a run: what the effect still owes comes out. A
      // block of a run gives as much back as one thread would have.
      if (!run || frames == 0)
        effect->Flush(out);
      else
        effect->CatchUp(out);
      buffer.swap(out);
    }
    if (run && frames == 0) FSlots[slot]->Effect.reset();
  } catch (const dsp::EDspError& E) {
    fail();
    throw EAudioTransformError(std::string(operation) + ": " + E.what());
  } catch (...) {
    fail();
    throw;
  }
  OnEndTransform(this);
}

void TAudioTransform2::ApplyPlaced(TSamples& buffer, const TMake& make) {
  const TSurroundings& place = FSurroundings;
  const std::int64_t frames = static_cast<std::int64_t>(buffer.size()) / FChannels;
  const std::int64_t selection = std::max(place.Selection, frames);
  const std::unique_ptr<dsp::TAudioEffect> effect = make(static_cast<std::size_t>(selection), FChannels);
  TSamples out;
  TAudioEffectIo io;
  io.AudioBefore = place.Before;
  io.AudioAfter = place.After;
  // The array's own frames from the array, the rest from the sound.
  io.Read = [&](std::int64_t at, std::int64_t count, float* dest) {
    if (at >= 0 && at + count <= frames)
      std::copy_n(buffer.data() + at * FChannels, count * FChannels, dest);
    else
      place.Read(at, count, dest);
  };
  io.Write = [&](const float* data, std::int64_t count) { out.insert(out.end(), data, data + count * FChannels); };
  if (frames < selection)
    io.Limit = static_cast<std::int64_t>(effect->GetOutputFrames(static_cast<std::uint64_t>(frames)));
  // Progress by the work done, or by the output wanted where less is.
  int shown = -1;
  io.Progress = [&](std::int64_t done, std::int64_t total) {
    const std::int64_t wanted =
        io.Limit == INT64_MAX ? 0 : static_cast<std::int64_t>(out.size()) / FChannels * 100 / io.Limit;
    const int percent = static_cast<int>(std::min<std::int64_t>(100, std::max(done * 100 / total, wanted)));
    if (percent != shown) OnTransformBlock(this, shown = percent);
  };
  RunAudioEffect(*effect, selection, io);
  buffer.swap(out);
}

void TAudioTransform2::Transform(TSamples& buffer, const char* operation, std::vector<double> values, bool streamed,
                                 const TMake& make) {
  if (FChannels == 1 && FSplit == TSplit::Both && FProcessing && streamed) {
    if (FLinked && FLinked->Left != &buffer && FLinked->Operation == operation && FLinked->Values == values &&
        FLinked->Samples.size() == buffer.size())
      LinkRight(buffer);
    else
      LinkLeft(buffer, operation, std::move(values), make);
    return;
  }
  SettleLinked();
  std::unique_ptr<dsp::TAudioEffect> single;
  RunEffect(buffer, FChannels, operation, values, TakeSlot(streamed), single, make);
}

void TAudioTransform2::LinkLeft(TSamples& buffer, const char* operation, std::vector<double> values,
                                const TMake& make) {
  SettleLinked();
  const std::size_t slotIndex = TakeSlot(true);
  TSlot& slot = *FSlots[slotIndex];
  // The values are checked now, so that a refusal reaches the left array's call.
  if (!slot.Effect || slot.Operation != operation || slot.Values != values) {
    try {
      SlotEffect(slotIndex, 2, buffer.size(), operation, values, make);
    } catch (const dsp::EDspError& E) {
      buffer.clear();
      OnEndTransform(this);
      throw EAudioTransformError(std::string(operation) + ": " + E.what());
    }
  }
  auto left = std::make_unique<TLinkedLeft>(TLinkedLeft{{}, &buffer, operation, std::move(values), slotIndex, make});
  left->Samples.swap(buffer);
  buffer.swap(slot.HeldLeft);
  if (left->Samples.empty()) {
    // The round on empty arrays ends the run: what the effect still owes
    // comes out now, while this array can still take its share (all of it
    // when the left arrays went on their own).
    TSamples rest;
    const int channels = slot.Channels;
    std::unique_ptr<dsp::TAudioEffect> single;
    RunEffect(rest, channels, operation, left->Values, slotIndex, single, make);
    for (std::size_t f = 0; f < rest.size() / channels; ++f) {
      buffer.push_back(rest[channels * f]);
      if (channels == 2) slot.HeldRight.push_back(rest[2 * f + 1]);
    }
  } else {
    OnTransformBlock(this, 100);
    OnEndTransform(this);
  }
  FLinked = std::move(left);
}

void TAudioTransform2::LinkRight(TSamples& buffer) {
  std::unique_ptr<TLinkedLeft> left = std::move(FLinked);
  TSlot& slot = *FSlots[left->Slot];
  TSamples ready;
  ready.swap(slot.HeldRight);
  if (!buffer.empty()) {
    // Both channels go through one stereo effect.
    TSamples stereo(2 * buffer.size());
    for (std::size_t f = 0; f < buffer.size(); ++f) {
      stereo[2 * f] = left->Samples[f];
      stereo[2 * f + 1] = buffer[f];
    }
    // The channel arrays are spent once paired: they take each channel's
    // result, so that no array is taken afresh, and grown, at every block.
    if (slot.HeldLeft.empty()) {
      left->Samples.clear();
      slot.HeldLeft.swap(left->Samples);
    }
    if (slot.HeldRight.empty()) {
      buffer.clear();
      slot.HeldRight.swap(buffer);
    }
    std::unique_ptr<dsp::TAudioEffect> single;
    try {
      RunEffect(stereo, 2, left->Operation.c_str(), left->Values, left->Slot, single, left->Make);
    } catch (...) {
      buffer.clear();
      throw;
    }
    const std::size_t frames = stereo.size() / 2, leftAt = slot.HeldLeft.size(), rightAt = slot.HeldRight.size();
    slot.HeldLeft.resize(leftAt + frames);
    slot.HeldRight.resize(rightAt + frames);
    for (std::size_t f = 0; f < frames; ++f) {
      slot.HeldLeft[leftAt + f] = stereo[2 * f];
      slot.HeldRight[rightAt + f] = stereo[2 * f + 1];
    }
  } else {
    OnTransformBlock(this, 100);
    OnEndTransform(this);
  }
  buffer.swap(ready);
}

void TAudioTransform2::SettleLinked() {
  if (!FLinked) return;
  // A left array whose partner did not come: its samples go through the
  // effect on their own, and come out at its next call like a pair's.
  std::unique_ptr<TLinkedLeft> left = std::move(FLinked);
  TSlot& slot = *FSlots[left->Slot];
  if (left->Samples.empty()) {
    slot.HeldRight.clear();
    return;
  }
  std::unique_ptr<dsp::TAudioEffect> single;
  RunEffect(left->Samples, 1, left->Operation.c_str(), left->Values, left->Slot, single, left->Make);
  // A mono input's left arrays come this way at every block, with nothing
  // held before them: taken over, not copied.
  if (slot.HeldLeft.empty())
    slot.HeldLeft.swap(left->Samples);
  else
    slot.HeldLeft.insert(slot.HeldLeft.end(), left->Samples.begin(), left->Samples.end());
}

void TAudioTransform2::Apply(TSamples& buffer, const TEffectCall& call) {
  // The effect is made again for a new run, so the maker keeps its own copy
  // of the call.
  Transform(buffer, call.Operation.c_str(), call.Values, call.Streamed,
            [call, rate = FSampleRate](std::size_t frames, int channels) {
              const auto selection = static_cast<std::int64_t>(frames);
              // Mix Stereo Channels on a pair of channel arrays in a run has both;
              // a one-channel array alone has no partner and stays as it was, its
              // values checked all the same.
              if (call.Operation == MixStereoOperation && channels == 1) {
                TAudioEffects({rate, 2}, selection).Apply(call);
                return TAudioEffects({rate, 1}, selection).Amplify(100);
              }
              return TAudioEffects({rate, channels}, selection).Apply(call);
            });
}

TAudioTransform2::TSamples TAudioTransform2::LeftChannel(const TSamples& stereo) {
  SettleLinked();
  FNextSlot = 0;
  CheckWholeFrames(stereo, 2);
  FSplit = TSplit::Left;
  TSamples out(stereo.size() / 2);
  for (std::size_t f = 0; f < out.size(); ++f) out[f] = stereo[2 * f];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::RightChannel(const TSamples& stereo) {
  SettleLinked();
  CheckWholeFrames(stereo, 2);
  FSplit = FSplit == TSplit::Left ? TSplit::Both : TSplit::None;
  TSamples out(stereo.size() / 2);
  for (std::size_t f = 0; f < out.size(); ++f) out[f] = stereo[2 * f + 1];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::MergeChannels(const TSamples& left, const TSamples& right) {
  SettleLinked();
  FSplit = TSplit::None;
  std::size_t frames = std::max(left.size(), right.size());
  TSamples out(2 * frames, 0.0f);
  for (std::size_t f = 0; f < left.size(); ++f) out[2 * f] = left[f];
  for (std::size_t f = 0; f < right.size(); ++f) out[2 * f + 1] = right[f];
  return out;
}

TAudioTransform2::TSamples TAudioTransform2::MonoToStereo(const TSamples& mono) {
  SettleLinked();
  TSamples out(2 * mono.size());
  for (std::size_t f = 0; f < mono.size(); ++f) out[2 * f] = out[2 * f + 1] = mono[f];
  return out;
}
