#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Signals.h"
#include "engine/dsp/PitchChange.h"
#include "engine/dsp/Resampler.h"
#include "engine/dsp/SpeedChange.h"

using namespace dsp;
using namespace dsp_test;

namespace {

// Frequency measured away from the edges.
double MiddleFrequency(const std::vector<float>& out, int channels, int rate) {
  std::size_t frames = out.size() / channels;
  return DominantFrequency(Channel(out, channels, 0, frames / 4, frames * 3 / 4), rate);
}

// The strongest line of the output's middle and the strongest anything
// else, outside that line's main lobe.
struct TLines {
  double Hz = 0, Level = 0, Other = 0;
};

TLines MiddleLines(const std::vector<float>& mono, int rate) {
  const std::size_t size = 16384, lobe = 12;
  std::vector<float> stretch(mono.begin() + (mono.size() - size) / 2, mono.begin() + (mono.size() + size) / 2);
  auto spectrum = Spectrum(stretch);
  std::size_t peak = 0;
  for (std::size_t i = 1; i < spectrum.size(); ++i)
    if (spectrum[i] > spectrum[peak]) peak = i;
  TLines lines{static_cast<double>(peak) * rate / size, spectrum[peak], 0};
  for (std::size_t i = 0; i < spectrum.size(); ++i)
    if (i + lobe < peak || i > peak + lobe) lines.Other = std::max(lines.Other, spectrum[i]);
  return lines;
}

}  // namespace

TEST(TimeEffects, SpeedAndPitchResampleWithoutAliases) {
  // A tone well inside the pass band of both rates comes out at its new
  // frequency with nothing else within 80 dB of it: no images (a third of
  // the speed and less raise the rate in two stages), no folded lines. A
  // tone whose new frequency lies above the Nyquist frequency is gone, not
  // folded back. Pitch tones last a whole number of samples per
  // period, so that the time stretch copies them without a seam and what is
  // measured is the resampling.
  const int rate = 44100;
  const double nyquist = rate / 2.0, amplitude = 0.5;
  struct Case {
    bool speed;
    double percent, inHz;
    bool removed;
  };
  const Case cases[] = {
      {true, 50, 13230, false}, {true, 70, 13230, false},  {true, 150, 8820, false},  {true, 200, 6615, false},
      {true, 50, 18000, false}, {true, 70, 18000, false},  {true, 150, 16905, true},  {true, 200, 12679, true},
      {true, 20, 13230, false}, {true, 20, 18000, false},  {true, 2, 18000, false},   {false, 60, 8820, false},
      {false, 80, 8820, false}, {false, 140, 8820, false}, {false, 170, 8820, false}, {false, 80, 18112, true},
      {false, 60, 14916, true},
  };
  for (const Case& c : cases) {
    // Speed plays faster; a pitch above 100 % lowers the tone.
    double outHz = c.speed ? c.inHz * c.percent / 100 : c.inHz * 100 / c.percent;
    ASSERT_EQ(c.removed, outHz > nyquist);
    std::unique_ptr<TAudioEffect> effect;
    if (c.speed)
      effect = std::make_unique<TSpeedChange>(TAudioFormat{rate, 1}, c.percent);
    else
      effect = std::make_unique<TPitchChange>(TAudioFormat{rate, 1}, c.percent);
    auto out = Apply(*effect, Sine(c.inHz, amplitude, 2 * rate, rate), 4410);
    TLines lines = MiddleLines(out, rate);
    // The level from the whole middle, which a line between two bins of the
    // transform would understate.
    double level = std::sqrt(2.0) * Rms(Channel(out, 1, 0, out.size() / 4, out.size() * 3 / 4));
    const char* name = c.speed ? "speed " : "pitch ";
    if (c.removed) {
      EXPECT_LT(Db(level / amplitude), -80) << name << c.percent << " % at " << c.inHz << " Hz";
      EXPECT_LT(Db(lines.Level / amplitude), -80) << name << c.percent << " % at " << c.inHz << " Hz";
      continue;
    }
    EXPECT_NEAR(lines.Hz, outHz, 2.0 * rate / 16384) << name << c.percent << " % at " << c.inHz << " Hz";
    EXPECT_NEAR(Db(level / amplitude), 0, 0.05) << name << c.percent << " % at " << c.inHz << " Hz";
    EXPECT_LT(Db(lines.Other / lines.Level), -80) << name << c.percent << " % at " << c.inHz << " Hz";
  }
}

TEST(TimeEffects, ATonePastTheBandLeavesNoImageWhereTheRateRises) {
  // A tone between the pass band's end and the Nyquist frequency, slowed or
  // lowered: the rate rises, and the tone's image just above the input's
  // Nyquist frequency lands in the band. The filter may take the tone
  // itself down (it is past the band), but its image must be gone.
  const int rate = 44100;
  const double amplitude = 0.5, inHz = 21500;
  struct Case {
    bool speed;
    double percent;
  };
  const Case cases[] = {{true, 70}, {true, 20}, {false, 140}};
  for (const Case& c : cases) {
    std::unique_ptr<TAudioEffect> effect;
    if (c.speed)
      effect = std::make_unique<TSpeedChange>(TAudioFormat{rate, 1}, c.percent);
    else
      effect = std::make_unique<TPitchChange>(TAudioFormat{rate, 1}, c.percent);
    auto out = Apply(*effect, Sine(inHz, amplitude, 2 * rate, rate), 4410);
    TLines lines = MiddleLines(out, rate);
    const double outHz = c.speed ? inHz * c.percent / 100 : inHz * 100 / c.percent;
    const char* name = c.speed ? "speed " : "pitch ";
    EXPECT_NEAR(lines.Hz, outHz, 2.0 * rate / 16384) << name << c.percent << " %";
    EXPECT_LT(Db(lines.Other / amplitude), -90) << name << c.percent << " %";
  }
}

TEST(TimeEffects, SpeedChangeScalesLengthAndFrequency) {
  struct Case {
    double percent;
    std::size_t frames;
  };
  for (Case c : {Case{200, 22050}, Case{70, 63000}, Case{150, 29400}, Case{100, 44100}, Case{300, 14700}}) {
    TSpeedChange speed({44100, 2}, c.percent);
    auto out = Apply(speed, Sine(440, 0.5, 44100, 44100, 2), 4410);
    EXPECT_EQ(out.size(), 2 * c.frames) << c.percent;
    EXPECT_NEAR(MiddleFrequency(out, 2, 44100), 440 * c.percent / 100, 2.0) << c.percent;
    EXPECT_NEAR(Rms(Channel(out, 2, 1, c.frames / 4, c.frames * 3 / 4)), 0.5 / std::sqrt(2.0), 0.01);
  }
}

TEST(TimeEffects, SpeedChangeIsOneResamplerOverTheWholeInput) {
  // Speed Change resamples a long input in runs side by side. Each frame is
  // the one a single resampler over the whole input makes of it, sample for
  // sample, at the dialog's presets and the ends of its range: at the joins
  // of the runs, at the input's ends (with the audio either side and
  // without), however the input comes in, and when a run of the batch asks
  // at each block for all that is done.
  const int rate = 44100;
  for (const double percent : {1.0, 70.0, 150.0, 200.0, 300.0, 137.0}) {
    for (const int channels : {1, 2}) {
      for (const bool around : {false, true}) {
        // Several runs of noise over a sweep; a hundredth of the speed reads
        // less, or its output runs into hundreds of megabytes.
        const std::size_t frames = percent < 50 ? 30011 : 8 * 44100 + 17, context = 4000;
        std::vector<float> input = Noise(frames + 2 * context, 0.3, channels, 5);
        for (std::size_t i = 0; i < input.size(); ++i)
          input[i] += static_cast<float>(0.5 * std::sin(0.002 * static_cast<double>(i) * static_cast<double>(i) / 1e5));
        const float* before = input.data();
        const float* selection = before + context * channels;
        const float* after = selection + frames * channels;
        TResampler one(channels, percent / 100);
        std::vector<float> expected;
        if (around) one.Lead(before, context);
        one.Process(selection, frames, expected);
        const std::uint64_t total = one.OutputLength(frames);
        one.SetLimit(total);
        if (around) one.Follow(after, context, expected);
        one.Flush(total, expected);
        for (const bool catchUp : {false, true}) {
          SCOPED_TRACE(std::to_string(percent) + " %, " + std::to_string(channels) + " channels" +
                       (around ? ", audio either side" : "") + (catchUp ? ", catching up at each block" : ""));
          TSpeedChange speed({rate, channels}, percent);
          ASSERT_EQ(speed.GetOutputFrames(frames), total);
          std::vector<float> out;
          if (around) speed.Lead(before, context);
          // Blocks of odd sizes, none a whole number of runs.
          std::size_t at = 0;
          for (std::size_t block = 997; at < frames; block = block * 7 % 44111 + 1) {
            const std::size_t n = std::min(block, frames - at);
            speed.Process(selection + at * channels, n, out);
            if (catchUp) speed.CatchUp(out);
            at += n;
          }
          if (around) speed.Follow(after, context);
          speed.Flush(out);
          ASSERT_EQ(out.size(), expected.size());
          std::size_t differ = 0;
          while (differ < out.size() && out[differ] == expected[differ]) ++differ;
          EXPECT_EQ(differ, out.size()) << "first different at output frame " << differ / channels;
        }
      }
    }
  }
}

TEST(TimeEffects, PitchChangeKeepsLengthAndScalesFrequency) {
  struct Case {
    double percent;
    int rate;
  };
  for (Case c :
       {Case{140, 44100}, Case{60, 44100}, Case{200, 22050}, Case{80, 8000}, Case{10, 44100}, Case{300, 44100}}) {
    const std::size_t frames = c.rate + 1234;
    TPitchChange pitch({c.rate, 2}, c.percent);
    const double inputHz = c.percent < 50 ? 200 : 500, outHz = inputHz * 100 / c.percent;
    auto input = Sine(inputHz, 0.5, frames, c.rate, 2);
    auto out = Apply(pitch, input, c.rate / 10);
    ASSERT_EQ(out.size(), input.size()) << c.percent;
    EXPECT_NEAR(MiddleFrequency(out, 2, c.rate), outHz, outHz * 0.01) << c.percent << " % at " << c.rate;
    // Level kept, no gaps: every 10 ms of the middle carries the tone.
    for (std::size_t from = frames / 4; from + c.rate / 100 < frames * 3 / 4; from += c.rate / 100)
      ASSERT_GT(Rms(Channel(out, 2, 0, from, from + c.rate / 100)), 0.25) << c.percent << " at frame " << from;
  }
}

TEST(TimeEffects, PitchChangeKeepsTimingOfEvents) {
  // A click half way through stays half way through. Raised a fifth (the
  // stretch lengthens, so that it drops nothing a short click could fall in).
  std::vector<float> input(44100, 0.0f);
  for (int i = 0; i < 200; ++i) input[22050 + i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * 1000 * i / 44100.0));
  TPitchChange pitch({44100, 1}, 200.0 / 3);
  auto out = Apply(pitch, input, 1000);
  std::size_t loudest = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (std::fabs(out[i]) > std::fabs(out[loudest])) loudest = i;
  EXPECT_NEAR(static_cast<double>(loudest), 22150.0, 1323.0);
}

TEST(TimeEffects, EmptyInputGivesEmptyOutput) {
  TSpeedChange speed({44100, 2}, 50);
  TPitchChange pitch({44100, 2}, 50);
  EXPECT_TRUE(Apply(speed, {}).empty());
  EXPECT_TRUE(Apply(pitch, {}).empty());
}

TEST(TimeEffects, PitchChangeShiftsEachSoundAfterSilenceAsAFileOfItAlone) {
  // A sound just long enough for the time stretch, whose segments it
  // shortens to fit, then digital silence, then a low tone: the tone comes
  // out as it does from a file of it alone, with the stretch's own segments.
  const int rate = 44100;
  // The tone's first frame is not silent, or it would belong to the silence.
  std::vector<float> tone = Sine(110, 0.5, rate + 1, rate);
  tone.erase(tone.begin());
  // Whole milliseconds of 44 frames, as the level guard counts them.
  std::vector<float> input = Sine(1000, 0.5, 600 * 44, rate);
  input.resize(input.size() + 100 * 44, 0.0f);
  input.insert(input.end(), tone.begin(), tone.end());
  for (double percent : {200.0, 50.0}) {
    TPitchChange both({rate, 1}, percent), alone({rate, 1}, percent);
    const std::vector<float> out = Apply(both, input, 4410), reference = Apply(alone, tone, 4410);
    ASSERT_EQ(out.size(), input.size());
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < tone.size(); ++i)
      if (std::fabs(out[input.size() - tone.size() + i] - reference[i]) > worst)
        worst = std::fabs(out[input.size() - tone.size() + i] - reference[i]), at = i;
    EXPECT_LT(worst, 1e-6) << percent << " % at " << at;
  }
}

TEST(TimeEffects, PitchChangeKeepsEverySoundInPlaceWhicheverIsShiftedFirst) {
  // A long sound and then short ones, each after 100 ms of digital silence:
  // they are shifted side by side, and the short ones are done well before
  // the long one. Each still comes out where it was, as it comes out of the
  // same sound between the same silences alone. Whole milliseconds of 44
  // frames, as the level guard and the onsets count them.
  const int rate = 44100;
  const std::size_t milli = 44, gap = 100 * milli;
  std::vector<float> input(gap, 0.0f);
  std::vector<std::pair<std::size_t, std::size_t>> sounds;
  for (int i = 0; i < 16; ++i) {
    const std::size_t frames = (i == 0 ? 1800 : 40 + 17 * i) * milli;
    sounds.push_back({input.size(), frames});
    for (std::size_t k = 1; k <= frames; ++k)
      input.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * (150 + 60 * i) * k / rate) *
                                         std::exp(-double(k) / (rate * 0.3))));
    input.resize(input.size() + gap, 0.0f);
  }
  for (double percent : {200.0, 50.0}) {
    TPitchChange pitch({rate, 1}, percent);
    const std::vector<float> out = Apply(pitch, input, 4410);
    ASSERT_EQ(out.size(), input.size()) << percent << " %";
    for (const auto& [at, frames] : sounds) {
      const std::vector<float> one(input.begin() + static_cast<std::ptrdiff_t>(at - gap),
                                   input.begin() + static_cast<std::ptrdiff_t>(at + frames + gap));
      TPitchChange alone({rate, 1}, percent);
      const std::vector<float> reference = Apply(alone, one, 4410);
      double worst = 0;
      for (std::size_t i = 0; i < reference.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(out[at - gap + i] - reference[i])));
      EXPECT_LT(worst, 1e-6) << percent << " %, the sound at " << at;
    }
  }
}

TEST(TimeEffects, PitchChangeShiftsSoundsOfEveryLengthAsEachAlone) {
  // Forty stereo sounds of as many lengths, from 10 ms (a short span) to
  // 0.6 s, each after 100 ms of digital silence, the channels at different
  // pitches so that they may join apart: the workers take piece after piece
  // of a new length, and what was set up for the last must not colour the
  // next. Each comes out as the same sound between the same silences
  // shifted alone.
  const int rate = 44100;
  const std::size_t milli = 44, gap = 100 * milli;
  std::vector<float> input(2 * gap, 0.0f);
  std::vector<std::pair<std::size_t, std::size_t>> sounds;
  for (int i = 0; i < 40; ++i) {
    const std::size_t frames = (10 + 15 * ((i * 7) % 40)) * milli;
    sounds.push_back({input.size() / 2, frames});
    for (std::size_t k = 1; k <= frames; ++k) {
      const double fade = 0.3 * std::exp(-double(k) / (rate * 0.2));
      input.push_back(static_cast<float>(fade * std::sin(2 * M_PI * (140 + 23 * i) * k / rate)));
      input.push_back(static_cast<float>(fade * std::sin(2 * M_PI * (311 + 37 * i) * k / rate)));
    }
    input.resize(input.size() + 2 * gap, 0.0f);
  }
  for (double percent : {200.0, 150.0}) {
    TPitchChange pitch({rate, 2}, percent);
    const std::vector<float> out = Apply(pitch, input, 4410);
    ASSERT_EQ(out.size(), input.size()) << percent << " %";
    for (const auto& [at, frames] : sounds) {
      const std::vector<float> one(input.begin() + static_cast<std::ptrdiff_t>(2 * (at - gap)),
                                   input.begin() + static_cast<std::ptrdiff_t>(2 * (at + frames + gap)));
      TPitchChange alone({rate, 2}, percent);
      const std::vector<float> reference = Apply(alone, one, 4410);
      double worst = 0;
      for (std::size_t i = 0; i < reference.size(); ++i)
        worst = std::max(worst, static_cast<double>(std::fabs(out[2 * (at - gap) + i] - reference[i])));
      EXPECT_LT(worst, 1e-6) << percent << " %, the sound of " << frames / milli << " ms at " << at;
    }
  }
}

TEST(TimeEffects, PitchChangeShiftsShortSoundsBetweenSilencesAtEverySetting) {
  // Dying tones from 5 ms to 0.4 s long, each after 25 ms of digital
  // silence: every one a piece of its own, stretched as far as the setting
  // takes it. Each comes out whole, the silence between them as it was.
  const int rate = 44100;
  const std::size_t gap = rate / 40;
  std::vector<float> input(gap, 0.0f);
  std::vector<std::pair<std::size_t, std::size_t>> tones;
  std::vector<int> lengths = {5, 8, 12, 20};
  for (int ms = 30; ms < 400; ms += 23) lengths.push_back(ms);
  for (int i = 0; i < static_cast<int>(lengths.size()); ++i) {
    const int ms = lengths[static_cast<std::size_t>(i)];
    const std::size_t frames = static_cast<std::size_t>(rate) * ms / 1000;
    tones.push_back({input.size(), frames});
    for (std::size_t k = 0; k < frames; ++k)
      input.push_back(static_cast<float>(0.3 * std::sin(2 * M_PI * (220 + 40 * i) * k / rate) *
                                         std::exp(-double(k) / (rate * 0.05))));
    input.resize(input.size() + gap, 0.0f);
  }
  for (double percent : {10.0, 25.0, 50.0, 70.0, 150.0, 200.0, 300.0, 1000.0}) {
    TPitchChange pitch({rate, 1}, percent);
    const std::vector<float> out = Apply(pitch, input, 4410);
    ASSERT_EQ(out.size(), input.size()) << percent << " %";
    ASSERT_TRUE(AllFinite(out)) << percent << " %";
    for (const auto& [at, frames] : tones) {
      // The silence before each tone stays silent; the tone is there.
      EXPECT_EQ(Peak(std::vector<float>(out.begin() + static_cast<std::ptrdiff_t>(at - gap),
                                        out.begin() + static_cast<std::ptrdiff_t>(at))),
                0.0)
          << percent << " %, before the tone at " << at;
      EXPECT_GT(Rms(std::vector<float>(out.begin() + static_cast<std::ptrdiff_t>(at),
                                       out.begin() + static_cast<std::ptrdiff_t>(at + frames))),
                0.01)
          << percent << " %, the tone at " << at;
    }
  }
}
