#include "engine/effects/AudioEffects.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/dsp/Amplify.h"
#include "engine/dsp/BlockWorker.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/Echo.h"
#include "engine/dsp/Envelope.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/Fade.h"
#include "engine/dsp/HighPass.h"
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
#include "engine/effects/EffectJoin.h"

using namespace dsp;

TAudioEffects::TAudioEffects(TAudioFormat format, std::int64_t selectionFrames)
    : FFormat(format), FFrames(selectionFrames > 0 ? static_cast<std::uint64_t>(selectionFrames) : 0) {}

namespace {

// A call's values, read in order: a list is its length and then its items.
class TCallValues {
public:
  explicit TCallValues(const TEffectCall& call) : FCall(call) {}
  float operator[](std::size_t index) const { return static_cast<float>(At(index)); }
  int Int(std::size_t index) const { return static_cast<int>(At(index)); }
  // The list that starts at index; index moves past it.
  std::vector<float> List(std::size_t& index) const {
    const auto count = static_cast<std::size_t>(At(index));
    if (index + 1 + count > FCall.Values.size()) Refuse();
    std::vector<float> list(FCall.Values.begin() + static_cast<std::ptrdiff_t>(index + 1),
                            FCall.Values.begin() + static_cast<std::ptrdiff_t>(index + 1 + count));
    index += 1 + count;
    return list;
  }

private:
  double At(std::size_t index) const {
    if (index >= FCall.Values.size()) Refuse();
    return FCall.Values[index];
  }
  [[noreturn]] void Refuse() const {
    throw EDspError(FCall.Operation + ": " + std::to_string(FCall.Values.size()) + " values are not its own");
  }
  const TEffectCall& FCall;
};

using TEffect = TAudioEffects::TEffect;

// How each operation's values make its effect.
struct TMaker {
  const char* Operation;
  TEffect (*Make)(TAudioFormat format, std::uint64_t frames, const TCallValues& v);
};

const TMaker Makers[] = {
    {"Amplify",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TAmplify>(f, v[0]);
     }},
    {"Normalize",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TNormalize>(f, v[0], v.Int(1));
     }},
    {"Dynamic Range Compressor",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TCompressor>(f, v[0], v[1], v[2]);
     }},
    {"High-Pass Filter",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<THighPass>(f, v[0], v[1]);
     }},
    {"Equalizer",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       std::size_t at = 0;
       const std::vector<float> gains = v.List(at);
       const std::vector<float> frequencies = v.List(at);
       return std::make_unique<TEqualizer>(f, gains, frequencies);
     }},
    {"Echo",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TEcho>(f, v[0], v[1], v[2]);
     }},
    {"Reverb",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TReverb>(f, v[0], v[1], v[2], v[3], v[4], v.Int(5));
     }},
    {"Fade",
     [](TAudioFormat f, std::uint64_t frames, const TCallValues& v) -> TEffect {
       return std::make_unique<TFade>(f, v[0], v[1], frames);
     }},
    {"Envelope",
     [](TAudioFormat f, std::uint64_t frames, const TCallValues& v) -> TEffect {
       std::size_t at = 0;
       return std::make_unique<TEnvelope>(f, v.List(at), frames);
     }},
    {MixStereoOperation,
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TMixStereo>(f, v[0], v[1], v[2], v[3]);
     }},
    {"Noise Reduction",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TNoiseReduction>(f, v[0], v[1], v[2]);
     }},
    {"Speed Change",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TSpeedChange>(f, v[0]);
     }},
    {"Pitch Change",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TPitchChange>(f, v[0]);
     }},
    {"Phaser",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TPhaser>(f, v[0], v[1], v[2]);
     }},
    {"Flanger",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TFlanger>(f, v[0], v[1], v[2], v[3], v[4], v[5]);
     }},
    {"Chorus",
     [](TAudioFormat f, std::uint64_t, const TCallValues& v) -> TEffect {
       return std::make_unique<TChorus>(f, v[0], v[1], v[2], v[3], v[4], v[5]);
     }},
    {"Reverse",
     [](TAudioFormat f, std::uint64_t, const TCallValues&) -> TEffect { return std::make_unique<TReverse>(f); }},
    {"Silence",
     [](TAudioFormat f, std::uint64_t, const TCallValues&) -> TEffect { return std::make_unique<TSilence>(f); }},
};

}  // namespace

TAudioEffects::TEffect TAudioEffects::Apply(const TEffectCall& call) const {
  for (const TMaker& maker : Makers)
    if (call.Operation == maker.Operation) return maker.Make(FFormat, FFrames, TCallValues(call));
  throw EDspError("There is no effect \"" + call.Operation + "\".");
}

namespace {

// The longest join, and how far either side of it the sound's own steps are
// looked for: 5 ms, which keeps the effect's share nine tenths or more from
// the selection's sixth millisecond on however steep the step.
std::int64_t JoinFrames(int sampleRate) { return std::max(1, sampleRate / 200); }

// Where the effect's output may join the untouched audio: the effects that
// change the sound from its first frame on in a way of their own (a filter
// or a gain that follows the sound, settled on the audio before; a voice of
// their own), on a selection with untouched audio beside it. Their joins
// take up at most 5 ms each, and no more than the selection holds: half of
// it each between untouched audio.
struct TJoinPlan {
  std::int64_t Rise = 0, Fall = 0;     // the longest joins at the start, the end
  std::int64_t Window = 0;             // the frames about a join whose steps count
  std::int64_t Before = 0, After = 0;  // untouched frames read about the joins
  // Output frames each join is decided on: its longest blend, the frame
  // after it and the window.
  std::int64_t Head() const { return Rise ? std::max(Rise + 1, Window) : 0; }
  std::int64_t Tail() const { return Fall ? std::max(Fall + 1, Window) : 0; }
};

TJoinPlan PlanJoins(const TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io) {
  TJoinPlan plan;
  if (selectionFrames <= 0 || !(effect.JoinsNeighbours() || (effect.IsInPlace() && effect.AddsOwnVoice()))) return plan;
  const std::int64_t longest = JoinFrames(effect.GetSampleRate());
  const bool before = io.AudioBefore > 0, after = io.AudioAfter > 0;
  plan.Window = longest;
  if (before) plan.Rise = std::min(longest, after ? (selectionFrames + 1) / 2 : selectionFrames);
  if (after) plan.Fall = std::min(longest, selectionFrames - plan.Rise);
  plan.Before = std::min(longest, io.AudioBefore);
  plan.After = std::min(longest, io.AudioAfter);
  return plan;
}

// Frames [at, at + frames) of the source, the untouched audio either side
// included.
std::vector<float> ReadSource(const TAudioEffectIo& io, std::int64_t at, std::int64_t frames, int channels) {
  std::vector<float> source(static_cast<std::size_t>(frames * channels));
  if (frames > 0) io.Read(at, frames, source.data());
  return source;
}

// Joins output frames, the selection's first ones (head) or its last ones
// (tail), to the untouched audio; returns the longest channel's blend.
std::int64_t JoinHead(const TJoinPlan& plan, const TAudioEffectIo& io, float* wet, std::int64_t frames, int channels) {
  const std::vector<float> dry = ReadSource(io, -plan.Before, plan.Before + frames, channels);
  return static_cast<std::int64_t>(
      EffectJoin::JoinStart(dry.data(), static_cast<std::size_t>(plan.Before), wet, static_cast<std::size_t>(frames),
                            channels, static_cast<std::size_t>(plan.Rise), static_cast<std::size_t>(plan.Window)));
}

std::int64_t JoinTail(const TJoinPlan& plan, const TAudioEffectIo& io, std::int64_t selectionFrames, float* wet,
                      std::int64_t frames, int channels) {
  const std::vector<float> dry = ReadSource(io, selectionFrames - frames, frames + plan.After, channels);
  return static_cast<std::int64_t>(
      EffectJoin::JoinEnd(dry.data(), static_cast<std::size_t>(plan.After), wet, static_cast<std::size_t>(frames),
                          channels, static_cast<std::size_t>(plan.Fall), static_cast<std::size_t>(plan.Window)));
}

// The output of a run, handed on joined to the untouched audio: the frames
// a join is decided on are held until the effect has made them all, the
// selection's first ones and then its last ones; everything between goes
// on as it comes. io.Limit frames at most are handed on.
class TJoinedOutput {
public:
  TJoinedOutput(const TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io)
      : FIo(io),
        FPlan(PlanJoins(effect, selectionFrames, io)),
        FChannels(effect.GetChannels()),
        FSelection(selectionFrames) {
    FHead = std::min(FPlan.Head(), FSelection);
    FTail = std::min(FPlan.Tail(), FSelection);
    FHeadDone = FHead == 0;
    // The output wanted: what the caller asks for, and what its joins are
    // decided on.
    FNeeded = std::max(io.Limit, FHead);
    if (FTail > 0 && io.Limit > FSelection - FTail) FNeeded = std::max(FNeeded, FSelection);
  }
  bool Wants() const { return FMade < FNeeded; }
  std::int64_t Written() const { return FWritten; }
  // The next frames of the output.
  void Write(const float* data, std::int64_t frames) {
    if (frames <= 0) return;
    FMade += frames;
    if (FHead == 0 && FTail == 0) {
      Hand(data, frames);
      FHeldAt = FMade;
      return;
    }
    FHeld.insert(FHeld.end(), data, data + frames * FChannels);
    if (!FHeadDone && FMade >= FHead) JoinTheHead();
    HandHeld(FTail > 0 ? FSelection - FTail : FMade);
  }
  // The output has ended.
  void Finish() {
    if (!FHeadDone && FMade > 0) JoinTheHead();
    if (FTail > 0 && FMade == FSelection) {
      // The tail's join is decided on the effect's own output, also where the
      // head's blend reaches into it on a short selection.
      const std::int64_t from = FSelection - FTail;
      std::vector<float> wet(FHeld.begin() + (from - FHeldAt) * FChannels, FHeld.end());
      for (std::int64_t f = from; f < std::min<std::int64_t>(FSelection, FHeadWetFrames()); ++f)
        std::copy_n(FHeadWet.begin() + f * FChannels, FChannels, wet.begin() + (f - from) * FChannels);
      const std::int64_t blend = JoinTail(FPlan, FIo, FSelection, wet.data(), FTail, FChannels);
      std::copy(wet.end() - blend * FChannels, wet.end(), FHeld.end() - blend * FChannels);
    }
    HandHeld(FMade);
  }

private:
  std::int64_t FHeadWetFrames() const { return static_cast<std::int64_t>(FHeadWet.size()) / FChannels; }
  void JoinTheHead() {
    const std::int64_t frames = std::min(FHead, FMade);
    FHeadWet.assign(FHeld.begin(), FHeld.begin() + frames * FChannels);
    JoinHead(FPlan, FIo, FHeld.data(), frames, FChannels);
    FHeadDone = true;
  }
  // Hands on the held frames before frame upTo, once the head is joined.
  void HandHeld(std::int64_t upTo) {
    if (!FHeadDone || upTo <= FHeldAt) return;
    const std::int64_t frames = std::min(upTo, FMade) - FHeldAt;
    Hand(FHeld.data(), frames);
    FHeld.erase(FHeld.begin(), FHeld.begin() + frames * FChannels);
    FHeldAt += frames;
  }
  void Hand(const float* data, std::int64_t frames) {
    frames = std::min(frames, FIo.Limit - FWritten);
    if (frames <= 0) return;
    FIo.Write(data, frames);
    FWritten += frames;
  }

  const TAudioEffectIo& FIo;
  const TJoinPlan FPlan;
  const int FChannels;
  const std::int64_t FSelection;
  std::int64_t FHead = 0, FTail = 0, FNeeded = 0;
  bool FHeadDone = true;
  std::int64_t FMade = 0, FWritten = 0;
  std::vector<float> FHeld, FHeadWet;  // output not yet handed on, from frame FHeldAt; the head's own
  std::int64_t FHeldAt = 0;
};

// Where untouched audio comes before the selection, the voice of an effect
// with a voice of its own (an echo, a flanger's delayed copy) would set in
// with the step from silence to the selection's first frame, a click a delay
// into the selection. It hears the selection rise from silence instead, over
// the fewest frames that keep that rise within the selection's own steps (5 ms
// at most), while the plain input in the output stays as it is: the effect
// gets the risen input, and what that took from the plain input is given back
// to the output (the voice is in proportion to what it hears).
class TVoiceOnset {
public:
  TVoiceOnset(const TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io)
      : FChannels(effect.GetChannels()) {
    if (!(effect.IsInPlace() && effect.AddsOwnVoice() && io.AudioBefore > 0 && selectionFrames > 0)) return;
    const std::int64_t longest = JoinFrames(effect.GetSampleRate());
    const std::int64_t frames = std::min(selectionFrames, 2 * longest);
    FRisen = ReadSource(io, 0, frames, FChannels);
    const std::vector<float> silence(static_cast<std::size_t>((longest + frames) * FChannels), 0.0f);
    FFrames = static_cast<std::int64_t>(EffectJoin::JoinStart(
        silence.data(), static_cast<std::size_t>(longest), FRisen.data(), static_cast<std::size_t>(frames), FChannels,
        static_cast<std::size_t>(longest), static_cast<std::size_t>(longest)));
    FRisen.resize(static_cast<std::size_t>(FFrames * FChannels));
    FDryGain = effect.GetDryGain();
  }
  // Input frames [at, at + frames) of the selection, as the effect is to hear them.
  void Rise(float* input, std::int64_t at, std::int64_t frames) {
    for (std::int64_t p = at; p < std::min(at + frames, FFrames); ++p)
      for (int c = 0; c < FChannels; ++c) {
        float& x = input[(p - at) * FChannels + c];
        const float risen = FRisen[static_cast<std::size_t>(p * FChannels + c)];
        FRisen[static_cast<std::size_t>(p * FChannels + c)] = FDryGain * (x - risen);
        x = risen;
      }
  }
  // Gives the output frames there back what the rise took from the plain input.
  void GiveBack(float* output, std::int64_t at, std::int64_t frames) const {
    for (std::int64_t p = at; p < std::min(at + frames, FFrames); ++p)
      for (int c = 0; c < FChannels; ++c)
        output[(p - at) * FChannels + c] += FRisen[static_cast<std::size_t>(p * FChannels + c)];
  }

private:
  int FChannels;
  std::int64_t FFrames = 0;
  // The risen input, and once the effect has heard it, what to give back.
  std::vector<float> FRisen;
  float FDryGain = 1;
};

}  // namespace

std::int64_t RunAudioEffect(TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io,
                            std::int64_t blockFrames) {
  if (selectionFrames <= 0 || io.Limit <= 0) return 0;
  const int channels = effect.GetChannels();
  // An effect that makes many frames of each one (a slow speed) is given
  // fewer at a time, so that what it makes of a block stays about a block.
  if (const auto made = static_cast<std::int64_t>(effect.GetOutputFrames(static_cast<std::uint64_t>(blockFrames)));
      made > blockFrames)
    blockFrames = blockFrames * blockFrames / made;
  blockFrames = std::max<std::int64_t>(blockFrames, 1);
  const bool backward = effect.GetOrder() == TEffectOrder::Backward;
  const bool twoPasses = effect.NeedsAnalysis();
  const std::int64_t total = (twoPasses ? 2 : 1) * selectionFrames;
  std::int64_t done = 0;
  std::vector<float> block, out;
  TJoinedOutput output(effect, selectionFrames, io);
  TVoiceOnset onset(effect, selectionFrames, io);
  const auto context = static_cast<std::int64_t>(effect.GetContextFrames());
  // Frames of the untouched audio from at on, into block.
  auto readContext = [&](std::int64_t at, std::int64_t frames) {
    block.resize(static_cast<std::size_t>(frames) * channels);
    io.Read(at, frames, block.data());
  };
  if (const std::int64_t before = std::min(context, io.AudioBefore); before > 0) {
    readContext(-before, before);
    effect.Lead(block.data(), static_cast<std::size_t>(before));
  }

  // The analysis pass, where the effect has one: every block of the
  // selection in the effect's order.
  if (twoPasses) {
    for (std::int64_t read = 0; read < selectionFrames;) {
      const std::int64_t frames = std::min(blockFrames, selectionFrames - read);
      block.resize(static_cast<std::size_t>(frames) * channels);
      io.Read(backward ? selectionFrames - read - frames : read, frames, block.data());
      effect.Analyze(block.data(), static_cast<std::size_t>(frames));
      read += frames;
      done += frames;
      if (io.Progress) io.Progress(done, total);
    }
  }
  // The processing pass: each block read, run through the effect (in, or
  // from in into out) and written.
  const bool inPlace = effect.IsInPlace();
  auto prepare = [&](std::vector<float>& in, std::int64_t at, std::int64_t frames) {
    in.resize(static_cast<std::size_t>(frames) * channels);
    io.Read(at, frames, in.data());
    onset.Rise(in.data(), at, frames);
  };
  auto process = [&](std::vector<float>& in, std::vector<float>& processed) {
    if (inPlace) {
      effect.ProcessBlock(in);
      return;
    }
    ReserveOutput(effect, processed, in.size() / channels);
    effect.Process(in.data(), in.size() / channels, processed);
  };
  // An in-place effect's frames come out where they were read, in order.
  std::int64_t delivered = 0;
  auto deliver = [&](std::vector<float>& in, std::vector<float>& processed) {
    const std::int64_t frames = static_cast<std::int64_t>(in.size() / channels);
    if (inPlace) {
      onset.GiveBack(in.data(), delivered, frames);
      delivered += frames;
      output.Write(in.data(), frames);
    } else {
      output.Write(processed.data(), static_cast<std::int64_t>(processed.size() / channels));
      processed.clear();
    }
    done += frames;
    if (io.Progress) io.Progress(done, total);
  };
  // The worker runs the effect on one block while this thread reads the
  // next and writes the one before, which on a long selection costs about
  // as much as the effect itself. A run that may stop early (a limit) keeps
  // to one thread, so that it reads no further than it needs; so does an
  // effect that works on threads of its own (a thread between them and this
  // one would only add a hand-over at every block).
  std::optional<dsp::TBlockWorker> worker;
  if (selectionFrames > blockFrames && io.Limit == INT64_MAX && !effect.HasOwnThreads()) {
    try {
      worker.emplace();
    } catch (const std::system_error&) {
      // No thread to be had: the blocks go one after another.
    }
  }
  if (worker) {
    struct TSlot {
      std::vector<float> In, Out;
    } slots[2];
    // Whatever way this ends, the worker is done with the slots first.
    struct TSettle {
      std::optional<dsp::TBlockWorker>& Worker;
      ~TSettle() { Worker.reset(); }
    } settle{worker};
    TSlot* running = nullptr;
    for (std::int64_t read = 0, k = 0; read < selectionFrames; ++k) {
      const std::int64_t frames = std::min(blockFrames, selectionFrames - read);
      TSlot& next = slots[k % 2];
      prepare(next.In, backward ? selectionFrames - read - frames : read, frames);
      read += frames;
      TSlot* finished = running;
      if (finished) worker->Wait();
      worker->Start([&process, &next] { process(next.In, next.Out); });
      running = &next;
      if (finished) deliver(finished->In, finished->Out);
    }
    worker->Wait();
    deliver(running->In, running->Out);
  } else {
    for (std::int64_t read = 0; read < selectionFrames && output.Wants();) {
      const std::int64_t frames = std::min(blockFrames, selectionFrames - read);
      prepare(block, backward ? selectionFrames - read - frames : read, frames);
      read += frames;
      process(block, out);
      deliver(block, out);
    }
  }
  // What the effect delivered before the input ended is final: a run that
  // has all it wants ends here.
  if (!output.Wants()) {
    output.Finish();
    return output.Written();
  }
  if (const std::int64_t after = std::min(context, io.AudioAfter); after > 0) {
    readContext(selectionFrames, after);
    effect.Follow(block.data(), static_cast<std::size_t>(after));
  }
  effect.Flush(out);
  output.Write(out.data(), static_cast<std::int64_t>(out.size() / channels));
  output.Finish();
  return output.Written();
}

TEffectJoins RunAudioEffectJoins(TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io) {
  const int channels = effect.GetChannels();
  const TJoinPlan plan = PlanJoins(effect, selectionFrames, io);
  TEffectJoins joins;
  // The selection's frames [at, at + frames) through the effect.
  auto wet = [&](std::int64_t at, std::int64_t frames) {
    std::vector<float> block = ReadSource(io, at, frames, channels);
    effect.Seek(static_cast<std::uint64_t>(at));
    effect.Apply(block.data(), static_cast<std::size_t>(frames));
    return block;
  };
  if (const std::int64_t head = std::min(plan.Head(), selectionFrames); head > 0) {
    std::vector<float> block = wet(0, head);
    joins.Rise = JoinHead(plan, io, block.data(), head, channels);
    if (joins.Rise > 0) io.Write(block.data(), joins.Rise);
  }
  if (const std::int64_t tail = std::min(plan.Tail(), selectionFrames); tail > 0) {
    std::vector<float> block = wet(selectionFrames - tail, tail);
    joins.Fall = JoinTail(plan, io, selectionFrames, block.data(), tail, channels);
    if (joins.Fall > 0) io.Write(block.data() + (tail - joins.Fall) * channels, joins.Fall);
  }
  return joins;
}
