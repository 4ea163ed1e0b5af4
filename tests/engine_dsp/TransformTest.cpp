#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "Roads.h"
#include "Signals.h"
#include "engine/effects/AudioEffects.h"
#include "engine/effects/AudioTransform2.h"
#include "framework/MemoryChecks.h"
#include "framework/OwnedObject.h"

using namespace dsp_test;
using TSamples = std::vector<float>;

namespace {

const std::vector<float> Frequencies = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

struct TTransformFixture : ::testing::Test {
  std::vector<int> Percents;
  int Ends = 0;
  // Last, so it is freed before the counters its events write to.
  TOwned<TAudioTransform2> Transform = MakeOwned<TAudioTransform2>(nullptr);

  TTransformFixture() {
    Transform->OnTransformBlock = TTransformBlockEvent(this, &TTransformFixture::Block);
    Transform->OnEndTransform = TNotifyEvent(this, &TTransformFixture::End);
  }
  void Block(TObject*, int percent) { Percents.push_back(percent); }
  void End(TObject*) { ++Ends; }
};

// Stereo music-like input.
TSamples Program(std::size_t frames) {
  auto a = Sine(330, 0.4, frames, 44100, 2);
  auto n = Noise(frames, 0.2, 2, 7);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] += n[i] * (i % 2 ? 1.0f : 0.5f);
  return a;
}

}  // namespace

TEST_F(TTransformFixture, BatchBlocksContinueEachEffect) {
  const TSamples input = Program(3 * 44100 + 5000);
  const std::vector<std::pair<const char*, std::vector<TCommand>>> lists = {
      {"echo", {[](auto& t, auto& b) { t.Echo(b, 200, 70, 40); }}},
      {"reverb", {[](auto& t, auto& b) { t.Reverb(b, 30, 60, 60, 30, 11025, 8); }}},
      {"filters",
       {[](auto& t, auto& b) { t.HighPass(b, 200, 100); },
        [](auto& t, auto& b) {
          t.Equalizer(b, TSamples{1.2f, 0, 0, 0, 0, -0.9f, 0, 0, 0, 0.5f, 0, 0}, Frequencies);
        }}},
      {"dynamics",
       {[](auto& t, auto& b) { t.Compressor(b, -10, 50, 100); },
        [](auto& t, auto& b) { t.NoiseReduction(b, -54, 75, 100); }}},
      {"modulation",
       {[](auto& t, auto& b) { t.Phaser(b, 300, 30, 45); },
        [](auto& t, auto& b) { t.Flanger(b, 14, 50, 30, 99, 18, 40); },
        [](auto& t, auto& b) { t.Chorus(b, 31, 45, 60, 25, 12, 90); }}},
      {"same effect twice",
       {[](auto& t, auto& b) { t.Echo(b, 100, 50, 50); }, [](auto& t, auto& b) { t.Echo(b, 100, 50, 50); }}},
      {"pitch", {[](auto& t, auto& b) { t.PitchChange(b, 140); }}},
      {"speed", {[](auto& t, auto& b) { t.SpeedChange(b, 70); }}},
  };
  for (const auto& [name, commands] : lists) {
    // The reference: the editor's effects on the stereo frames, each whole,
    // in one call (the right channel of a reverb or a flanger has a voice of
    // its own, the compressor follows both channels).
    TSamples whole = input;
    Transform->SetChannels(2);
    for (const auto& command : commands) command(*Transform, whole);
    Transform->SetChannels(1);
    for (bool flagPerBlock : {true, false}) {
      for (bool endRound : {false, true}) {
        TSamples blocks = BatchRun(*Transform, input, commands, flagPerBlock, endRound);
        // Each command on a pair of channel arrays gives its block back a
        // block late; speed holds back a few windows more, pitch a piece of
        // sound up to two seconds long until it knows where the piece ends,
        // the equalizer what its last transform has not yet covered (half a
        // second at most). Those come out in the round on empty arrays; what
        // came out must be the same.
        if (endRound) {
          ASSERT_EQ(blocks.size(), whole.size()) << name;
        } else {
          const std::size_t held = commands.size() * 2 * 44100 + (std::string(name) == "filters" ? 2 * 22050 : 0) +
                                   (std::string(name) == "pitch" ? 2 * 2 * 44100 : 0);
          ASSERT_LE(blocks.size(), whole.size()) << name;
          EXPECT_GT(blocks.size() + held + 2 * 4410, whole.size()) << name;
        }
        double worst = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i)
          worst = std::max(worst, static_cast<double>(std::fabs(blocks[i] - whole[i])));
        EXPECT_LT(worst, 1e-5) << name << (flagPerBlock ? ", flag per block" : ", flag once")
                               << (endRound ? ", end round" : "");
      }
    }
  }
}

TEST_F(TTransformFixture, SpeedAndPitchLengthsHoldOnEveryRoad) {
  // The editor's effect loop, a whole file and the batch converter's blocks
  // give the same frames, as many as the effect promises: speed
  // ceil(input * 100 / percent), pitch the input's. The channels differ, so
  // that a time stretch that moved them one by one on some road and together
  // on another would find other joins there.
  struct Case {
    bool speed;
    float percent;
  };
  for (Case c : {Case{true, 70}, Case{true, 150}, Case{true, 1}, Case{true, 300}, Case{false, 140}, Case{false, 60},
                 Case{false, 10}, Case{false, 300}}) {
    for (int channels : {1, 2}) {
      for (std::size_t frames : {std::size_t{3000}, std::size_t{5 * 44100 + 777}}) {
        if (c.percent == 1 && frames > 3000) continue;  // a hundred times as long: the short file shows it
        std::string name = std::string(c.speed ? "speed " : "pitch ") + std::to_string(c.percent) + " %, " +
                           std::to_string(channels) + " channels, " + std::to_string(frames) + " frames";
        const TSamples input = channels == 2 ? Program(frames) : Transform->LeftChannel(Program(frames));
        const auto expected = static_cast<std::size_t>(
            c.speed ? std::ceil(static_cast<double>(frames) * 100 / c.percent) : static_cast<double>(frames));

        TAudioEffects factory({44100, channels}, static_cast<std::int64_t>(frames));
        auto effect = c.speed ? factory.SpeedChange(c.percent) : factory.PitchChange(c.percent);
        const TSamples editor = EditorRun(*effect, input);

        TSamples file = input;
        Transform->SetSampleRate(44100);
        Transform->SetChannels(channels);
        if (c.speed)
          Transform->SpeedChange(file, c.percent);
        else
          Transform->PitchChange(file, c.percent);

        // The batch converter makes a mono file stereo first.
        Transform->SetChannels(1);
        TSamples stereo;
        for (std::size_t f = 0; f < frames; ++f) {
          stereo.push_back(input[f * channels]);
          stereo.push_back(input[f * channels + channels - 1]);
        }
        TSamples batch =
            BatchRun(*Transform, stereo,
                     {[&](auto& t, auto& b) { c.speed ? t.SpeedChange(b, c.percent) : t.PitchChange(b, c.percent); }},
                     true, true);
        if (channels == 1) batch = Transform->LeftChannel(batch);

        ASSERT_EQ(editor.size(), expected * channels) << name;
        ASSERT_EQ(file.size(), expected * channels) << name;
        ASSERT_EQ(batch.size(), expected * channels) << name;
        double worst = 0;
        for (std::size_t i = 0; i < editor.size(); ++i)
          worst = std::max({worst, static_cast<double>(std::fabs(editor[i] - file[i])),
                            static_cast<double>(std::fabs(editor[i] - batch[i]))});
        EXPECT_LE(worst, 0x1p-23) << name;
      }
    }
  }
}

TEST_F(TTransformFixture, TheEndRoundStartsTheNextRunAfresh) {
  const TSamples input = Program(2 * 44100 + 777);
  const std::vector<TCommand> commands = {[](auto& t, auto& b) { t.Echo(b, 200, 70, 40); },
                                          [](auto& t, auto& b) { t.PitchChange(b, 140); }};
  TSamples first = BatchRun(*Transform, input, commands, true, true);
  // The next file of a batch at the same rate: no echo or pitch tail carries over.
  TSamples second = BatchRun(*Transform, input, commands, true, true, false);
  ASSERT_EQ(first.size(), input.size());
  EXPECT_EQ(second, first);
}

TEST_F(TTransformFixture, NewSampleRateStartsAFreshRun) {
  // An echo still ringing at the end of one file must not spill into the next.
  TSamples first = Impulse(44100), silence(44100, 0.0f);
  Transform->SetSampleRate(44100);
  Transform->SetProcessingFlag(true);
  Transform->Echo(first, 500, 100, 90);
  Transform->SetProcessingFlag(false);
  Transform->SetSampleRate(44100);
  Transform->SetProcessingFlag(true);
  Transform->Echo(silence, 500, 100, 90);
  Transform->SetProcessingFlag(false);
  EXPECT_EQ(Peak(silence), 0.0);
  // Changed values also start afresh.
  TSamples again = Impulse(44100), more(44100, 0.0f);
  Transform->SetProcessingFlag(true);
  Transform->Echo(again, 500, 100, 90);
  Transform->SetProcessingFlag(false);
  Transform->SetProcessingFlag(true);
  Transform->Echo(more, 400, 100, 90);
  Transform->SetProcessingFlag(false);
  EXPECT_EQ(Peak(more), 0.0);
}

TEST_F(TTransformFixture, PreviewOfDocumentFormat) {
  // A 22050 Hz stereo preview: the echo comes 100 ms = 2205 frames later in
  // both channels, and a single call keeps the length of pitch changes (200 %
  // an octave down).
  Transform->SetSampleRate(22050);
  Transform->SetChannels(2);
  TSamples buffer = Impulse(22050, 2);
  Transform->Echo(buffer, 100, 50, 0);
  ASSERT_EQ(buffer.size(), 2u * 22050);
  EXPECT_FLOAT_EQ(buffer[2 * 2205], 0.5f);
  EXPECT_FLOAT_EQ(buffer[2 * 2205 + 1], 0.5f);
  TSamples tone = Sine(300, 0.5, 22050, 22050, 2);
  Transform->PitchChange(tone, 200);
  ASSERT_EQ(tone.size(), 2u * 22050);
  EXPECT_NEAR(DominantFrequency(Channel(tone, 2, 1, 5000, 17000), 22050), 150, 3);
  TSamples loud = {0.1f, 0.2f, -0.4f, 0.3f};
  Transform->Normalize(loud, 50, -1);
  EXPECT_FLOAT_EQ(loud[2], -0.5f);
}

TEST_F(TTransformFixture, EventsReportProgressThenEnd) {
  TSamples buffer = Program(44100);
  Transform->SetChannels(2);
  Transform->Amplify(buffer, 50);
  ASSERT_GE(Percents.size(), 2u);
  EXPECT_TRUE(std::is_sorted(Percents.begin(), Percents.end()));
  EXPECT_EQ(Percents.back(), 100);
  EXPECT_EQ(Ends, 1);
}

TEST_F(TTransformFixture, FailureLeavesNoArrayAndEndsTransform) {
  const std::vector<std::pair<const char*, TCommand>> failures = {
      {"speed 0 %", [](auto& t, auto& b) { t.SpeedChange(b, 0); }},
      {"negative amplify", [](auto& t, auto& b) { t.Amplify(b, -5); }},
      {"mismatched equalizer", [](auto& t, auto& b) { t.Equalizer(b, TSamples(12, 0.0f), TSamples(11, 100.0f)); }},
      {"odd stereo array",
       [](auto& t, auto& b) {
         t.SetChannels(2);
         b.push_back(0);
         t.Echo(b, 100, 50, 50);
       }},
  };
  for (const auto& [name, call] : failures) {
    Transform->SetChannels(1);
    TSamples buffer = Program(1000);
    int ends = Ends;
    EXPECT_THROW(call(*Transform, buffer), EAudioTransformError) << name;
    EXPECT_TRUE(buffer.empty()) << name;
    EXPECT_EQ(Ends, ends + 1) << name;
  }
}

TEST_F(TTransformFixture, MixStereoOnChannelArraysMixesThePair) {
  // Left 0.4, right 0.2; "Swap Channels" and "Less Stereo -20%" on the batch
  // converter's channel arrays: the pair comes out a block late, the rest in
  // the end round.
  struct Case {
    float ll, lr, rl, rr, left, right;
  };
  for (Case c : {Case{0, 100, 100, 0, 0.2f, 0.4f}, Case{80, 20, 20, 80, 0.36f, 0.24f}}) {
    TSamples stereo;
    for (int f = 0; f < 2 * 44100 + 10; ++f) stereo.insert(stereo.end(), {0.4f, 0.2f});
    const TSamples out =
        BatchRun(*Transform, stereo, {[&](auto& t, auto& b) { t.MixStereo(b, c.ll, c.lr, c.rl, c.rr); }}, true, true);
    ASSERT_EQ(out.size(), stereo.size());
    for (std::size_t f = 0; f < out.size() / 2; f += 1000) {
      ASSERT_FLOAT_EQ(out[2 * f], c.left) << f;
      ASSERT_FLOAT_EQ(out[2 * f + 1], c.right) << f;
    }
    EXPECT_FLOAT_EQ(out[out.size() - 2], c.left);
    EXPECT_FLOAT_EQ(out.back(), c.right);
  }
  // Interleaved stereo in one call.
  Transform->SetChannels(2);
  TSamples stereo = {0.4f, 0.2f};
  Transform->MixStereo(stereo, 0, 100, 100, 0);
  EXPECT_EQ(stereo, (TSamples{0.2f, 0.4f}));
  // A lone channel array has no partner and stays as it was.
  Transform->SetChannels(1);
  TSamples lone(5, 0.3f);
  Transform->MixStereo(lone, 0, 100, 100, 0);
  Transform->Amplify(lone, 100);
  EXPECT_EQ(lone, TSamples(5, 0.3f));
}

TEST_F(TTransformFixture, ChannelOperations) {
  const TSamples stereo = {1, -1, 2, -2, 3, -3};
  EXPECT_EQ(Transform->LeftChannel(stereo), (TSamples{1, 2, 3}));
  EXPECT_EQ(Transform->RightChannel(stereo), (TSamples{-1, -2, -3}));
  EXPECT_EQ(Transform->MergeChannels({1, 2, 3}, {-1, -2, -3}), stereo);
  // The shorter channel (after a speed change, say) is padded with silence.
  EXPECT_EQ(Transform->MergeChannels({1, 2}, {-1}), (TSamples{1, -1, 2, 0}));
  EXPECT_EQ(Transform->MonoToStereo({0.5f, -0.25f}), (TSamples{0.5f, 0.5f, -0.25f, -0.25f}));
  EXPECT_THROW(Transform->LeftChannel({1, 2, 3}), EAudioTransformError);
  EXPECT_THROW(Transform->SetSampleRate(0), EAudioTransformError);
}

TEST_F(TTransformFixture, PitchChangeOnALoneChannelArrayStillHappens) {
  // Outside a run each call is a whole of its own: split arrays are not
  // paired, the left one changes on its own, exactly as a one-channel array
  // outside a pair would.
  const TSamples stereo = Program(20000);
  TSamples alone = Transform->LeftChannel(stereo);
  Transform->SetProcessingFlag(false);
  Transform->PitchChange(alone, 150);
  TSamples left = Transform->LeftChannel(stereo), right = Transform->RightChannel(stereo);
  Transform->PitchChange(left, 150);
  EXPECT_EQ(left, alone);
  // In a run, a left array whose partner does not come goes on its own too,
  // and comes out a block late like a pair's: at its next call, or in the
  // end round.
  Transform->SetSampleRate(44100);
  Transform->SetProcessingFlag(true);
  left = Transform->LeftChannel(stereo), right = Transform->RightChannel(stereo);
  Transform->PitchChange(left, 150);
  EXPECT_TRUE(left.empty());
  Transform->Amplify(right, 100);
  TSamples end;
  Transform->SetProcessingFlag(false);
  Transform->SetProcessingFlag(true);
  Transform->LeftChannel({});
  Transform->RightChannel({});
  Transform->PitchChange(end, 150);
  Transform->SetProcessingFlag(false);
  EXPECT_EQ(end, alone);
  // Values the effect refuses fail at the left array's call.
  Transform->SetProcessingFlag(true);
  left = Transform->LeftChannel(stereo), right = Transform->RightChannel(stereo);
  EXPECT_THROW(Transform->PitchChange(left, 5), EAudioTransformError);
  EXPECT_TRUE(left.empty());
  Transform->SetProcessingFlag(false);
}

TEST_F(TTransformFixture, PitchChangeOnChannelArraysLetsGoOfThemWhenItsCallReturns) {
  // The batch converter's pair of calls, each array on the heap and freed as
  // soon as its call has returned, freed memory poisoned: a transformer that
  // kept the left array to write the pair's result into later would read and
  // write the poison. What comes out, a block late and the rest in the end
  // round, is the stereo frames' pitch change.
  TPoisonFreedMemory poison;
  const TSamples input = Program(2 * 44100 + 5000);
  TSamples whole = input;
  Transform->SetChannels(2);
  Transform->PitchChange(whole, 140);
  Transform->SetChannels(1);
  Transform->SetSampleRate(44100);
  TSamples left, right;
  const std::size_t block = 2 * 44100;
  for (std::size_t at = 0; at < input.size() + block; at += block) {
    const TSamples part(input.begin() + std::min(at, input.size()), input.begin() + std::min(at + block, input.size()));
    Transform->SetProcessingFlag(true);
    auto l = std::make_unique<TSamples>(Transform->LeftChannel(part));
    auto r = std::make_unique<TSamples>(Transform->RightChannel(part));
    Transform->PitchChange(*l, 140);
    left.insert(left.end(), l->begin(), l->end());
    l.reset();
    Transform->PitchChange(*r, 140);
    right.insert(right.end(), r->begin(), r->end());
    r.reset();
    Transform->SetProcessingFlag(false);
  }
  ASSERT_EQ(Transform->MergeChannels(left, right).size(), whole.size());
  double worst = 0;
  for (std::size_t f = 0; f < left.size(); ++f)
    worst =
        std::max({worst, std::fabs(double(left[f]) - whole[2 * f]), std::fabs(double(right[f]) - whole[2 * f + 1])});
  EXPECT_LT(worst, 1e-5);
}
