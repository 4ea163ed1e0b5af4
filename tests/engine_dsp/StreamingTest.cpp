/*
 * Streams audio through the effects and checks that the way the input is cut into blocks, an
 * earlier run and extreme settings do not upset the result. AllEffects hands out factories, so a
 * test can build a fresh effect for a run and compare it with one fed differently or reused after
 * Reset. Apply does a complete run, from the analysis pass to Flush; the pitch tests call Process
 * themselves where they must stop midway or look at the output before Flush. The inputs are the
 * same on each call, so two runs can be compared sample by sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Signals.h"
#include "engine/dsp/Amplify.h"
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
#include "engine/dsp/SpeedChange.h"

using namespace dsp;
using namespace dsp_test;

namespace {

// The code below also writes the rate and the channel count out as 44100 and 2, in signal lengths
// and in pointer steps such as 2 * at, so a change here has to be carried through there.
const TAudioFormat Format{44100, 2};
// 133077 frames: blocks of 44100 leave a last one of 777 frames and blocks of 1000 one of 77, so a
// short final block is tested too.
const std::size_t Frames = 3 * 44100 + 777;

using TMaker = std::function<std::unique_ptr<TAudioEffect>()>;

// Make builds a new effect at each call, so no state passes between runs. Name is more than a
// label for messages: the block test compares it with "Reverb" and "PitchChange", so renaming
// those entries changes the block size they get.
struct TNamedEffect {
  const char* Name;
  TMaker Make;
};

// One frequency for each of the twelve gains in the Equalizer entry below; the two lists go
// together by position.
const std::vector<float> Frequencies = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

// Every effect with the default settings of its dialog.
std::vector<TNamedEffect> AllEffects() {
  return {
      {"Amplify", [] { return std::make_unique<TAmplify>(Format, 25); }},
      {"Normalize", [] { return std::make_unique<TNormalize>(Format, 100); }},
      {"Compressor", [] { return std::make_unique<TCompressor>(Format, -10, 50, 100); }},
      {"HighPass", [] { return std::make_unique<THighPass>(Format, 200, 100); }},
      {"Equalizer",
       [] {
         return std::make_unique<TEqualizer>(
             Format, std::vector<float>{-0.5f, -1.8f, -0.5f, 0, -0.3f, 0.8f, 0, 0.75f, 0.45f, 0.3f, 0.15f, 0},
             Frequencies);
       }},
      {"Echo", [] { return std::make_unique<TEcho>(Format, 200, 70, 40); }},
      {"Reverb", [] { return std::make_unique<TReverb>(Format, 30, 60, 60, 30, 11025, 8); }},
      {"Fade", [] { return std::make_unique<TFade>(Format, 100, 0, Frames); }},
      {"Envelope",
       [] {
         return std::make_unique<TEnvelope>(Format, std::vector<float>{1, 0.1f, 3, 1}, Frames);
       }},
      {"MixStereo", [] { return std::make_unique<TMixStereo>(Format, 80, 20, 20, 80); }},
      {"NoiseReduction", [] { return std::make_unique<TNoiseReduction>(Format, -54, 75, 100); }},
      {"SpeedChange", [] { return std::make_unique<TSpeedChange>(Format, 70); }},
      {"PitchChange", [] { return std::make_unique<TPitchChange>(Format, 140); }},
      {"Phaser", [] { return std::make_unique<TPhaser>(Format, 300, 30, 45); }},
      {"Flanger", [] { return std::make_unique<TFlanger>(Format, 14, 50, 30, 99, 18, 40); }},
      {"Chorus", [] { return std::make_unique<TChorus>(Format, 31, 45, 60, 25, 12, 90); }},
      {"Reverse", [] { return std::make_unique<TReverse>(Format); }},
  };
}

// Music-like input: two tones, noise and a quiet gap.
std::vector<float> Program() {
  auto a = Sine(220, 0.4, Frames, 44100, 2);
  auto b = Sine(3300, 0.2, Frames, 44100, 2);
  auto n = Noise(Frames, 0.1, 2);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i] + n[i];
  // Offsets count samples, two to a frame: the gap runs from frame 88200 to frame 102000, about
  // 0.3 s, with sound on both sides of it.
  std::fill(a.begin() + 2 * 44100 * 2, a.begin() + 2 * 51000 * 2, 0.0f);
  return a;
}

// Short bursts cut apart by kept silence: a piece for the workers each.
std::vector<float> Bursts() {
  std::vector<float> bursts;
  for (int i = 0; i < 300; ++i) {
    // Bursts last 1323 to 1693 frames (30 to 38 ms) in a cycle of eleven lengths and climb from
    // 200 to 2293 Hz, so a piece put in the wrong place would not pass for its neighbour. With
    // 1100 silent frames after each, the whole is 781956 frames, nearly 18 s.
    auto burst = Sine(200 + 7 * i, 0.5, 1323 + 37 * (i % 11), 44100, 2);
    bursts.insert(bursts.end(), burst.begin(), burst.end());
    bursts.insert(bursts.end(), 2 * 1100, 0.0f);
  }
  return bursts;
}

}  // namespace

TEST(Streaming, BlocksGiveTheSameResultAsTheWhole) {
  const auto input = Program();
  for (const auto& e : AllEffects()) {
    auto whole = e.Make();
    auto reference = Apply(*whole, input);
    // One-second blocks as the batch converter reads them, and odd ones.
    for (std::size_t block : {std::size_t{44100}, std::size_t{1000}, std::size_t{1}}) {
      // block is the loop's own copy, so the change to 7 holds for this pass alone, and the
      // failure messages show the size really used.
      if (block == 1 && (std::string(e.Name) == "Reverb" || std::string(e.Name) == "PitchChange")) block = 7;
      auto streamed = e.Make();
      auto out = Apply(*streamed, input, block);
      // Must stop the test on a mismatch, since the loop below indexes reference by the length of
      // out.
      ASSERT_EQ(out.size(), reference.size()) << e.Name << " in blocks of " << block;
      double worst = 0;
      for (std::size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(out[i] - reference[i])));
      EXPECT_LT(worst, 1e-5) << e.Name << " in blocks of " << block;
    }
  }
}

TEST(Streaming, ResetStartsAfresh) {
  const auto input = Program();
  for (const auto& e : AllEffects()) {
    auto effect = e.Make();
    auto first = Apply(*effect, input, 44100);
    effect->Reset();
    // Exact equality, with no tolerance as in the block test, because both runs get the same
    // blocks. Apply has already flushed the first run, so this covers Reset after a finished run
    // only.
    EXPECT_EQ(Apply(*effect, input, 44100), first) << e.Name;
  }
}

// A pitch change stopped with pieces still queued for its workers, being
// shifted, or a long one coming in (a preview stopped, a new run), starts
// afresh: nothing of the pieces dropped reaches the next run.
TEST(Streaming, PitchChangeStoppedMidwayStartsAfresh) {
  // Short bursts, many pieces for the workers; and a tone too long to hold,
  // shifted as it comes in.
  const std::vector<float> bursts = Bursts();
  const auto tone = Sine(330, 0.5, 6 * 44100, 44100, 2);
  // Pointers keep the list from copying the long vectors, and let the failure message tell the
  // inputs apart by address.
  for (const std::vector<float>* input : {&bursts, &tone}) {
    for (const double percent : {50.0, 200.0}) {
      TPitchChange fresh(Format, percent);
      const auto reference = Apply(fresh, *input, 44100);
      for (const std::size_t stopAt : {std::size_t{44100}, 3 * std::size_t{44100}}) {
        TPitchChange effect(Format, percent);
        std::vector<float> out;
        // Ten or thirty calls of 4410 frames, ending exactly at stopAt, which lies well inside
        // both inputs. There is no Flush, so Reset meets a run that is still unfinished.
        for (std::size_t at = 0; at < stopAt; at += 4410) effect.Process(input->data() + 2 * at, 4410, out);
        effect.Reset();
        EXPECT_EQ(Apply(effect, *input, 44100), reference)
            << (input == &tone ? "tone" : "bursts") << " at " << percent << " %, stopped at " << stopAt;
        // Stopped again, and let go with its work still out.
        for (std::size_t at = 0; at < stopAt; at += 4410) effect.Process(input->data() + 2 * at, 4410, out);
      }
    }
  }
}

// Fed in blocks far shorter than its pieces, as a preview feeds it, a pitch
// change hands on its output as the input goes in: what it still owes when
// the input ends is what it reads ahead and the pieces its workers may have
// out (a second or two), not the whole.
TEST(Streaming, PitchChangeKeepsUpWithInputInShortBlocks) {
  const std::vector<float> bursts = Bursts();
  const std::size_t frames = bursts.size() / 2, block = 256;
  for (const double percent : {50.0, 200.0}) {
    TPitchChange effect(Format, percent);
    std::vector<float> out;
    for (std::size_t at = 0; at < frames; at += block)
      effect.Process(bursts.data() + 2 * at, std::min(block, frames - at), out);
    // Checked before Flush, which would hide any lag. Fewer than 132300 frames (3 s) may be
    // outstanding, so at least 649657 of the 781956 must be out by now. The allowance is added to
    // the output rather than the output taken from frames, as an unsigned difference would wrap if
    // the output ran ahead.
    EXPECT_GT(out.size() / 2 + 3 * 44100, frames) << percent << " %: " << out.size() / 2 << " of " << frames;
    effect.Flush(out);
    EXPECT_EQ(bursts.size(), out.size()) << percent << " %";
  }
}

TEST(Streaming, NoNanOnSilenceFullScaleOrEmptyInput) {
  std::vector<float> fullScale(2 * 44100);
  // i / 2 is the frame, so both channels carry the same square wave: 25 frames up and 25 down, 882
  // Hz, at the limits of the range.
  for (std::size_t i = 0; i < fullScale.size(); ++i) fullScale[i] = (i / 2) % 50 < 25 ? 1.0f : -1.0f;
  for (const auto& e : AllEffects()) {
    for (const auto& input : {std::vector<float>(2 * 44100, 0.0f), fullScale}) {
      auto effect = e.Make();
      auto out = Apply(*effect, input, 4410);
      EXPECT_TRUE(AllFinite(out)) << e.Name;
    }
    auto silent = e.Make();
    // Exactly zero: an effect may not add even a faint noise of its own to silence.
    EXPECT_EQ(Peak(Apply(*silent, std::vector<float>(2 * 44100, 0.0f))), 0.0) << e.Name;
    auto empty = e.Make();
    EXPECT_TRUE(Apply(*empty, {}).empty()) << e.Name;
  }
}

TEST(Streaming, ValuesOutsideWhatTheEffectCanUseAreRefused) {
  const std::vector<float> twelve(12, 0.0f);
  // Each entry builds a temporary, so the constructor itself has to throw; an effect that put off
  // its check until the first block would fail here.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"negative amplify", [] { TAmplify(Format, -1); }},
      {"normalize above 100 %", [] { TNormalize(Format, 101); }},
      {"normalize of one channel", [] { TNormalize(Format, 100, 0); }},
      {"compressor threshold above 0 dB", [] { TCompressor(Format, 3, 50, 100); }},
      {"compressor rate above 100 %", [] { TCompressor(Format, -10, 150, 100); }},
      {"negative high-pass", [] { THighPass(Format, -5, 100); }},
      {"equalizer gain of +60 dB", [&] { TEqualizer(Format, std::vector<float>(12, 6.5f), Frequencies); }},
      {"equalizer frequency 0", [&] { TEqualizer(Format, std::vector<float>(12, 1), twelve); }},
      {"negative echo delay", [] { TEcho(Format, -1, 50, 50); }},
      {"echo feedback above 100 %", [] { TEcho(Format, 100, 50, 101); }},
      {"reverb with 11 taps", [] { TReverb(Format, 30, 60, 60, 30, 11025, 11); }},
      {"reverb frequency NaN", [] { TReverb(Format, 30, 60, 60, 30, std::nan(""), 8); }},
      {"negative fade", [] { TFade(Format, -10, 100, 10); }},
      {"empty envelope", [] { TEnvelope(Format, {}, 10); }},
      {"infinite envelope gain",
       [] {
         TEnvelope(Format, {1, INFINITY}, 10);
       }},
      {"noise reduction rate above 100 %", [] { TNoiseReduction(Format, -54, 101, 100); }},
      {"speed 0 %", [] { TSpeedChange(Format, 0); }},
      {"pitch 9 %", [] { TPitchChange(Format, 9); }},
      {"phaser mix above 100 %", [] { TPhaser(Format, 300, 130, 45); }},
      {"flanger phase of 400 degrees", [] { TFlanger(Format, 14, 50, 30, 99, 18, 400); }},
      {"chorus negative sweep rate", [] { TChorus(Format, 14, 50, 30, 99, -1, 40); }},
      {"zero sample rate",
       [] {
         TAmplify({0, 2}, 100);
       }},
      {"no channels",
       [] {
         TAmplify({44100, 0}, 100);
       }},
  };
  for (const auto& [name, make] : cases) EXPECT_THROW(make(), EDspError) << name;
  // Whole frames only.
  TAmplify amplify(Format, 50);
  // Three samples are one and a half stereo frames.
  std::vector<float> odd(3, 0.5f);
  EXPECT_THROW(amplify.ProcessBlock(odd), EDspError);
}

TEST(Streaming, EdgeValuesAreClampedNotRefused) {
  // Zero delays and frequencies beyond the audio still give finite sound.
  auto noise = Noise(44100, 1.0, 2);
  std::vector<std::unique_ptr<TAudioEffect>> effects;
  effects.push_back(std::make_unique<TEcho>(Format, 0, 50, 50));
  // 22500 Hz lies just above 22050, half the sample rate, and the last argument asks for no taps
  // at all.
  effects.push_back(std::make_unique<TReverb>(Format, 0, 60, 60, 30, 22500, 0));
  effects.push_back(std::make_unique<TPhaser>(Format, 0, 30, 45));
  effects.push_back(std::make_unique<TNoiseReduction>(Format, -54, 75, 0));
  // A fade 0 frames long given 44100 frames of audio, so the whole input lies past its end.
  effects.push_back(std::make_unique<TFade>(Format, 0, 100, 0));
  for (auto& effect : effects) {
    auto out = Apply(*effect, noise, 1000);
    EXPECT_EQ(out.size(), noise.size());
    EXPECT_TRUE(AllFinite(out));
  }
}
