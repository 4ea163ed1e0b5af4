#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "Roads.h"
#include "Signals.h"
#include "engine/effects/AudioEffects.h"

using namespace dsp_test;

namespace {

// A selection held in memory, read and written the way the editor does.
struct TFakeSelection {
  std::vector<float> Audio;
  int Channels;
  std::vector<float> Result;
  std::vector<std::int64_t> ReadsAt;
  std::vector<std::pair<std::int64_t, std::int64_t>> Progress;

  std::int64_t Frames() const { return static_cast<std::int64_t>(Audio.size()) / Channels; }

  std::int64_t Run(dsp::TAudioEffect& effect, std::int64_t block) {
    TAudioEffectIo io;
    io.Read = [this](std::int64_t at, std::int64_t frames, float* dest) {
      ReadsAt.push_back(at);
      std::copy(Audio.begin() + at * Channels, Audio.begin() + (at + frames) * Channels, dest);
    };
    io.Write = [this](const float* data, std::int64_t frames) {
      Result.insert(Result.end(), data, data + frames * Channels);
    };
    io.Progress = [this](std::int64_t done, std::int64_t total) { Progress.emplace_back(done, total); };
    return RunAudioEffect(effect, Frames(), io, block);
  }
};

}  // namespace

TEST(EditorEffects, NormalizeReadsSelectionTwiceThenApplies) {
  TFakeSelection sel{{0.1f, -0.2f, 0.05f, 0.4f, -0.3f, 0.0f, 0.2f, 0.1f}, 2};
  auto effect = TAudioEffects({44100, 2}, sel.Frames()).Normalize(100, -1);
  EXPECT_EQ(sel.Run(*effect, 3), 4);
  EXPECT_EQ(sel.ReadsAt, (std::vector<std::int64_t>{0, 3, 0, 3}));
  EXPECT_FLOAT_EQ(Peak(sel.Result), 1.0f);
  EXPECT_FLOAT_EQ(sel.Result[0], 0.25f);
  // Progress runs over both passes to the end.
  ASSERT_FALSE(sel.Progress.empty());
  EXPECT_EQ(sel.Progress.back(), std::make_pair(std::int64_t{8}, std::int64_t{8}));
}

TEST(EditorEffects, ReverseReadsBlocksBackwardsAndWritesInOrder) {
  TFakeSelection sel{{}, 1};
  for (int i = 0; i < 10; ++i) sel.Audio.push_back(static_cast<float>(i));
  auto effect = TAudioEffects({44100, 1}, 10).Reverse();
  EXPECT_EQ(sel.Run(*effect, 4), 10);
  EXPECT_EQ(sel.ReadsAt, (std::vector<std::int64_t>{6, 2, 0}));
  EXPECT_EQ(sel.Result, (std::vector<float>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(EditorEffects, SpeedChangeReturnsNewLength) {
  TFakeSelection sel{Sine(440, 0.5, 44100, 44100, 2), 2};
  auto effect = TAudioEffects({44100, 2}, sel.Frames()).SpeedChange(150);
  EXPECT_EQ(sel.Run(*effect, 10000), 29400);
  EXPECT_EQ(sel.Result.size(), 2u * 29400);
}

TEST(EditorEffects, FadeAndEnvelopeSpanTheWholeSelection) {
  // Fade Out: full level on the first frame, silence on the last, however
  // the selection is cut into blocks.
  TFakeSelection fade{std::vector<float>(1001, 1.0f), 1};
  auto fadeOut = TAudioEffects({44100, 1}, 1001).Fade(100, 0);
  fade.Run(*fadeOut, 97);
  EXPECT_FLOAT_EQ(fade.Result.front(), 1.0f);
  EXPECT_NEAR(fade.Result[500], 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(fade.Result.back(), 0.0f);

  // A curve drawn at 0 dB, -20 dB, 0 dB as the envelope command passes it.
  TFakeSelection env{std::vector<float>(2001, 1.0f), 1};
  auto envelope = TAudioEffects({44100, 1}, 2001).Envelope({1.0f, 0.1f, 1.0f});
  env.Run(*envelope, 300);
  EXPECT_FLOAT_EQ(env.Result.front(), 1.0f);
  EXPECT_FLOAT_EQ(env.Result[1000], 0.1f);
  EXPECT_FLOAT_EQ(env.Result.back(), 1.0f);
}

TEST(EditorEffects, EmptySelectionReadsNothing) {
  TFakeSelection sel{{}, 2};
  auto effect = TAudioEffects({44100, 2}, 0).PitchChange(140);
  EXPECT_EQ(sel.Run(*effect, 100), 0);
  EXPECT_TRUE(sel.ReadsAt.empty());
  EXPECT_TRUE(sel.Result.empty());
}

namespace {

// Doubles every sample, and fails on the block it is told to.
class TFailingEffect : public dsp::TInPlaceEffect {
public:
  TFailingEffect(int channels, int failingBlock) : TInPlaceEffect({44100, channels}), FFailing(failingBlock) {}
  void Reset() override {}

protected:
  void ProcessInPlace(float* data, std::size_t frames) override {
    if (++FBlocks == FFailing) throw dsp::EDspError("the effect failed");
    dsp::Scale(data, frames * GetChannels(), 2.0f);
  }

private:
  int FFailing, FBlocks = 0;
};

}  // namespace

// The effect runs beside the reads and writes of a long selection: a failure
// on either side ends the run with that failure, whichever block it meets,
// after the blocks before it were written as they came out.
TEST(EditorEffects, FailureInTheEffectOrTheWriteEndsTheRun) {
  struct TCase {
    int FailingEffectBlock, FailingWrite;
    const char* Message;
  };
  for (const TCase& c :
       {TCase{1, 0, "the effect failed"}, TCase{3, 0, "the effect failed"}, TCase{6, 0, "the effect failed"},
        TCase{0, 1, "the disk is full"}, TCase{0, 4, "the disk is full"}}) {
    SCOPED_TRACE(std::string(c.Message) + " at block " + std::to_string(c.FailingEffectBlock + c.FailingWrite));
    TFailingEffect effect(2, c.FailingEffectBlock);
    std::vector<float> result;
    int writes = 0;
    TAudioEffectIo io;
    io.Read = [](std::int64_t, std::int64_t frames, float* dest) { std::fill(dest, dest + 2 * frames, 0.25f); };
    io.Write = [&](const float* data, std::int64_t frames) {
      if (++writes == c.FailingWrite) throw std::runtime_error("the disk is full");
      result.insert(result.end(), data, data + 2 * frames);
    };
    try {
      RunAudioEffect(effect, 600, io, 100);
      ADD_FAILURE() << "the run went through";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    const int blocksBefore = (c.FailingWrite ? c.FailingWrite : c.FailingEffectBlock) - 1;
    EXPECT_EQ(result, std::vector<float>(static_cast<std::size_t>(blocksBefore) * 2 * 100, 0.5f));
  }
}

namespace {

float StepAt(const std::vector<float>& s, std::int64_t frame, int c) {
  return std::fabs(s[frame * 2 + c] - s[(frame - 1) * 2 + c]);
}

}  // namespace

// An effect on part of a sound is the effect as asked from the selection's
// first frame to its last: a filter or a compressor as on the sound from
// where it settled before the selection, an echo as on the selection alone
// (its voice hearing the selection rise from silence no steeper than the
// sound goes, so that it sets in without a click).
// Where that output steps from the untouched audio by more than the sound's
// own steps about the join (the source's and the output's within 5 ms), it
// blends into it over the fewest frames that keep within them, 5 ms at most;
// where it meets the audio without such a step, it is left as it is. Nothing
// outside the selection changes.
TEST(EditorEffects, EffectsOnPartOfTheSoundAreAsAskedFromTheFirstFrameAndJoinOnlyWhereTheyStep) {
  const int rate = 44100;
  const std::int64_t join = rate / 200, frames = rate;
  auto tones = [&](double hz) {
    // Left at -6 dBFS, right a fifth above at -9 dBFS.
    std::vector<float> left = Sine(hz, 0.5, frames, rate), right = Sine(1.5 * hz, 0.35, frames, rate), s;
    for (std::int64_t f = 0; f < frames; ++f) s.insert(s.end(), {left[f], right[f]});
    return s;
  };
  using TMake = std::function<TAudioEffects::TEffect(TAudioEffects&)>;
  struct TCase {
    const char* Name;
    double Hz;
    std::int64_t Start, End;
    TMake Make;
    bool Settled;            // reads the audio before the selection
    bool StepsIn, StepsOut;  // the output meets the audio either side with a step
    bool Fits = true;        // every blend keeps within the sound's own steps in less than 5 ms
    std::int64_t Voice = 0;  // frames into the selection where a voice of the effect's own sets in
  };
  const TMake highPass = [](TAudioEffects& fx) { return fx.HighPass(4000, 100); };
  const TCase cases[] = {
      {"high-pass 4 kHz", 440, 11025 + 7, 24255 + 7, highPass, true, true, true},
      {"compressor at -40 dB", 440, 11025 + 7, 24255 + 7,
       [](TAudioEffects& fx) { return fx.Compressor(-40, 100, 100); }, true, true, true},
      {"compressor above the sound", 440, 11025 + 7, 24255 + 7,
       [](TAudioEffects& fx) { return fx.Compressor(0, 100, 100); }, true, false, false},
      {"echo", 440, 11025 + 7, 24255 + 7, [](TAudioEffects& fx) { return fx.Echo(20, 50, 50); }, false, false, true,
       true, 882},
      {"swapped channels", 440, 11100, 24300, [](TAudioEffects& fx) { return fx.MixStereo(0, 100, 100, 0); }, true,
       true, true},
      {"high-pass 4 kHz on 3 ms", 440, 11025 + 7, 11025 + 7 + 132, highPass, true, true, true},
      // The left tone at its crest at the start: 5 ms are too short for a
      // blend as gentle as its own steps.
      {"high-pass 4 kHz on 30 Hz", 30, 11301, 24531, highPass, true, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<float> sound = tones(c.Hz);
    TAudioEffects effects({rate, 2}, c.End - c.Start);
    const std::vector<float> done = EditorRunOnPart(*c.Make(effects), sound, c.Start, c.End, 1000);
    ASSERT_EQ(done.size(), sound.size());
    // The effect as asked: settled on the audio it reads before the
    // selection, or on the selection alone.
    TAudioEffects::TEffect reference = c.Make(effects);
    const std::int64_t from =
        c.Settled ? std::max<std::int64_t>(0, c.Start - static_cast<std::int64_t>(reference->GetContextFrames()))
                  : c.Start;
    const std::vector<float> asked =
        Apply(*reference, std::vector<float>(sound.begin() + from * 2, sound.begin() + c.End * 2));
    auto wanted = [&](std::int64_t f, int ch) { return asked[(f - from) * 2 + ch]; };
    EXPECT_TRUE(std::equal(sound.begin(), sound.begin() + c.Start * 2, done.begin())) << "changed before";
    EXPECT_TRUE(std::equal(sound.begin() + c.End * 2, sound.end(), done.begin() + c.End * 2)) << "changed after";
    const std::int64_t n = c.End - c.Start, room = std::min(join, n / 2);
    std::int64_t longest = 0;
    for (int ch = 0; ch < 2; ++ch) {
      SCOPED_TRACE(ch ? "right" : "left");
      // Within the selection, past its joins, the effect as asked; with a
      // voice of its own, until the voice sets in.
      double off = 0;
      for (std::int64_t f = c.Start + room; f < (c.Voice ? c.Start + c.Voice : c.End - room); ++f)
        off = std::max(off, static_cast<double>(std::fabs(done[f * 2 + ch] - wanted(f, ch))));
      EXPECT_LT(off, 1e-6);
      if (c.Voice) {
        // The voice (half the input, a delay late) hears the selection rise
        // from silence as gently as the sound goes: where it sets in, the
        // output steps no more than the sound's own steps and half of them.
        float onset = 0, own = 0;
        for (std::int64_t f = c.Start + c.Voice - join; f < c.Start + c.Voice + join; ++f) {
          onset = std::max(onset, StepAt(done, f, ch));
          own = std::max(own, StepAt(sound, f, ch));
        }
        EXPECT_LE(onset, 1.05f * 1.5f * own + 1.0f / 32768) << "the voice sets in with a click";
      }
      for (const bool atStart : {true, false}) {
        const std::int64_t edge = atStart ? c.Start : c.End;
        // The sound's own steps about the join, and the largest of the result.
        float own = 0, step = 0;
        for (std::int64_t f = edge - join; f <= edge + join; ++f) {
          own = std::max(own, StepAt(sound, f, ch));
          if (f > c.Start && f < c.End) own = std::max(own, std::fabs(wanted(f, ch) - wanted(f - 1, ch)));
          step = std::max(step, StepAt(done, f, ch));
        }
        // The frames where the result is not the effect's.
        std::int64_t blend = 0;
        for (std::int64_t i = 0; i < room; ++i) {
          const std::int64_t f = atStart ? c.Start + i : c.End - 1 - i;
          if (std::fabs(done[f * 2 + ch] - wanted(f, ch)) > 1e-6f) blend = i + 1;
        }
        if (!(atStart ? c.StepsIn : c.StepsOut)) {
          EXPECT_EQ(blend, 0) << (atStart ? "a blend at the start" : "a blend at the end");
          continue;
        }
        EXPECT_GT(blend, 0) << (atStart ? "no blend at the start" : "no blend at the end");
        longest = std::max(longest, blend);
        // Within the sound's own steps (5 % and a 16-bit step more), or as
        // near as a blend of the whole room comes.
        if (blend < room || c.Fits) {
          EXPECT_LE(step, 1.05f * own + 1.0f / 32768) << (atStart ? "at the start" : "at the end");
        }
        if (c.Fits) {
          EXPECT_LT(blend, room) << "a longer blend than the step needs";
        }
      }
    }
    if (!c.Fits) {
      EXPECT_EQ(longest, room) << "a blend shorter than it needs or longer than 5 ms";
    }
  }
}
