#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Roads.h"
#include "Signals.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/EqualizerCurve.h"
#include "engine/dsp/HighPass.h"
#include "engine/effects/AudioEffects.h"

using namespace dsp;
using namespace dsp_test;

namespace {

const std::vector<float> BandFrequencies = {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000};

// Level change in dB of a sine at hz through the effect, measured after the
// filter has settled.
double GainDb(TAudioEffect& effect, double hz) {
  const int rate = effect.GetSampleRate();
  auto input = Sine(hz, 0.5, rate, rate, effect.GetChannels());
  auto out = Apply(effect, input, 4096);
  std::size_t from = rate / 2;
  return Db(Rms(Channel(out, effect.GetChannels(), 0, from)) / Rms(Channel(input, effect.GetChannels(), 0, from)));
}

std::vector<float> Gains(std::initializer_list<std::pair<int, float>> bands) {
  std::vector<float> g(12, 0.0f);
  for (auto [band, value] : bands) g[band] = value;
  return g;
}

}  // namespace

TEST(FilterEffects, HighPassResponseAtChosenFrequencies) {
  // Second-order Butterworth: -3 dB at the cut-off, 12 dB per octave below.
  // (High cut-offs come out a little steeper: the digital filter's frequency
  // axis is warped towards Nyquist.)
  struct Case {
    double cutoff, hz, expectedDb, tolerance;
  };
  for (Case c : {Case{200, 200, -3.01, 0.2}, Case{200, 50, -24.08, 0.3}, Case{200, 2000, 0.0, 0.2},
                 Case{4000, 1000, -24.08, 0.8}, Case{4000, 16000, 0.0, 0.2}}) {
    THighPass filter({44100, 2}, c.cutoff, 100);
    EXPECT_NEAR(GainDb(filter, c.hz), c.expectedDb, c.tolerance) << c.cutoff << " Hz cut-off at " << c.hz << " Hz";
  }
}

TEST(FilterEffects, HighPassEdgeFrequencies) {
  // 0 Hz passes everything; a cut-off above Nyquist is clamped below it and
  // still gives finite output.
  THighPass none({8000, 1}, 0, 100);
  auto sine = Sine(100, 0.5, 800, 8000);
  EXPECT_EQ(Apply(none, sine), sine);
  THighPass high({8000, 1}, 9999, 100);
  auto out = Apply(high, Noise(8000, 1.0));
  EXPECT_TRUE(AllFinite(out));
  EXPECT_LT(Rms(out), 0.2);
}

// The sliders' curve: through each band's gain, level beyond the outer bands
// (down to 0 Hz, up past any Nyquist frequency), and between two bands a
// smooth curve that stays within their gains, one way up or down.
TEST(FilterEffects, EqualizerCurveRunsThroughTheSlidersAndStaysLevelBeyondTheOuterBands) {
  const std::vector<std::vector<float>> settings = {
      {-1.8f, -1.8f, -1.8f, -0.9f, 0.9f, 0.9f, 0.9f, -0.9f, -1.8f, -1.8f, -1.8f, -1.8f},  // Lo Fi
      {-0.55f, -1.8f, 0, -1.15f, 0.2f, -0.1f, -0.4f, -0.7f, -1, -1.3f, -1.6f, -1.8f},     // AM Radio
      {1.8f, -1.8f, 1.8f, -1.8f, 1.8f, -1.8f, 1.8f, -1.8f, 1.8f, -1.8f, 1.8f, -1.8f},
  };
  for (const std::vector<float>& gains : settings) {
    const TEqualizerCurve curve(gains, BandFrequencies);
    for (std::size_t band = 0; band < 12; ++band)
      EXPECT_NEAR(curve.GainDb(BandFrequencies[band]), 10 * gains[band], 1e-5) << BandFrequencies[band];
    for (double hz : {0.0, 1.0, 20.0, 31.0}) EXPECT_NEAR(curve.GainDb(hz), 10 * gains[0], 1e-5) << hz;
    for (double hz : {16001.0, 20000.0, 48000.0}) EXPECT_NEAR(curve.GainDb(hz), 10 * gains[11], 1e-5) << hz;
    for (std::size_t band = 0; band + 1 < 12; ++band) {
      const double from = 10 * gains[band], to = 10 * gains[band + 1];
      double last = from;
      for (int step = 1; step <= 64; ++step) {
        const double hz =
            BandFrequencies[band] * std::pow(BandFrequencies[band + 1] / BandFrequencies[band], step / 64.0);
        const double db = curve.GainDb(hz);
        EXPECT_GE(db, std::min(from, to) - 1e-5) << hz;
        EXPECT_LE(db, std::max(from, to) + 1e-5) << hz;
        EXPECT_GE((db - last) * (to - from), -1e-5) << hz << ": the curve turns back between two bands";
        // 1/64 of the way between bands 36 dB apart moves it by 0.85 dB at most.
        EXPECT_LT(std::fabs(db - last), 0.9) << hz;
        last = db;
      }
    }
  }
  // Bands above a file's Nyquist frequency shape the curve below it: Telephonic
  // at 3 kHz, between the 2 kHz band at -4 and the 4 kHz band at -10.
  const TEqualizerCurve telephonic({-1.8f, -1.8f, 0, 0, 0, 0, -0.4f, -1, -1.6f, -1.8f, -1.8f, -1.8f}, BandFrequencies);
  EXPECT_LT(telephonic.GainDb(3000), -6);
  EXPECT_GT(telephonic.GainDb(3000), -9);
  // Bands of one frequency add up, as two filters in a row would.
  EXPECT_NEAR(TEqualizerCurve({0.5f, 0.4f}, {1000, 1000}).GainDb(1000), 9, 1e-5);
  EXPECT_TRUE(TEqualizerCurve(Gains({}), BandFrequencies).IsLevel());
  EXPECT_THROW(TEqualizerCurve(Gains({}), {1000}), EDspError);
}

// The filter follows the curve at every rate from 0 Hz to the Nyquist
// frequency, measured here on a sine at each place; with every band at 0 dB
// the audio passes untouched.
TEST(FilterEffects, EqualizerFollowsTheCurveUpToTheNyquistFrequencyAtEveryRate) {
  const std::vector<float> telephonic = {-1.8f, -1.8f, 0, 0, 0, 0, -0.4f, -1, -1.6f, -1.8f, -1.8f, -1.8f};
  struct Case {
    int rate;
    std::vector<float> gains;
    double hz;
  };
  const Case cases[] = {
      {44100, std::vector<float>(12, -1.8f), 20},
      {44100, std::vector<float>(12, -1.8f), 20000},
      {8000, telephonic, 3000},
      {8000, telephonic, 3950},
      {96000, Gains({{0, -1.8f}, {1, -0.5f}}), 20},
      {96000, Gains({{11, 1.8f}}), 40000},
      {11025, Gains({{0, 1.8f}}), 10},
  };
  for (const Case& c : cases) {
    TEqualizer eq({c.rate, 1}, c.gains, BandFrequencies);
    EXPECT_NEAR(GainDb(eq, c.hz), TEqualizerCurve(c.gains, BandFrequencies).GainDb(c.hz), 0.2)
        << c.hz << " Hz at " << c.rate << " Hz";
  }
  TEqualizer level({22050, 2}, Gains({}), BandFrequencies);
  const auto noise = Noise(22050, 0.5, 2);
  EXPECT_EQ(Apply(level, noise, 1000), noise);
}

// On part of a file the filter reads the audio before the part, so that the
// part comes out as on the whole file from its sixth millisecond on; before
// that, and over its last 5 ms, it may join the untouched audio, with no
// step larger than the sound's own about the join.
TEST(FilterEffects, EqualizerOnPartOfAFileStartsAsOnTheWholeFileAndJoinsTheAudioAroundIt) {
  const int rate = 22050;
  const auto noise = Noise(3 * rate, 0.3, 2);
  const std::vector<float> gains = {1.8f, -1.8f, 1.8f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  TAudioEffects effects({rate, 2}, 3 * rate);
  auto whole = effects.Equalizer(gains, BandFrequencies);
  const auto all = Apply(*whole, noise, 4096);
  const std::int64_t from = rate, frames = rate;
  auto part = effects.Equalizer(gains, BandFrequencies);
  const auto result = EditorRunOnPart(*part, noise, from, from + frames);
  const std::int64_t join = rate / 200;
  double worst = 0;
  for (std::int64_t f = from + join; f < from + frames - join; ++f)
    for (int c = 0; c < 2; ++c)
      worst = std::max(worst, static_cast<double>(std::fabs(result[f * 2 + c] - all[f * 2 + c])));
  EXPECT_LT(worst, 1e-5);
  for (int c = 0; c < 2; ++c)
    for (const std::int64_t edge : {from, from + frames}) {
      // The sound's own steps: the source's and the filtered sound's about the join.
      double own = 0, step = 0;
      for (std::int64_t f = edge - join; f <= edge + join; ++f) {
        own = std::max({own, static_cast<double>(std::fabs(noise[f * 2 + c] - noise[(f - 1) * 2 + c])),
                        static_cast<double>(std::fabs(all[f * 2 + c] - all[(f - 1) * 2 + c]))});
        step = std::max(step, static_cast<double>(std::fabs(result[f * 2 + c] - result[(f - 1) * 2 + c])));
      }
      EXPECT_LE(step, own + 1e-6) << "channel " << c << " at frame " << edge;
    }
}
