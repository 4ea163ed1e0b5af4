#include <gtest/gtest.h>

#include <cmath>

#include "Roads.h"
#include "Signals.h"
#include "engine/effects/AudioEffects.h"
#include "engine/effects/AudioTransform2.h"
#include "framework/OwnedObject.h"

using namespace dsp_test;

namespace {

constexpr int Rate = 44100;

// The steady tone in the middle of a channel: its frequency, its amplitude
// and how far everything else lies below it (signal to noise and
// distortion), from a Kaiser-windowed transform of the test's own.
struct TTone {
  double Hz, Amplitude, SinadDb;
};

TTone MiddleTone(const TSamples& mono) {
  const std::size_t size = 32768, lobe = 12;
  const TSamples middle(mono.begin() + (mono.size() - size) / 2, mono.begin() + (mono.size() + size) / 2);
  const std::vector<double> spectrum = Spectrum(middle);
  std::size_t peak = 1;
  for (std::size_t i = 1; i < spectrum.size(); ++i)
    if (spectrum[i] > spectrum[peak]) peak = i;
  double tone = 0, rest = 0;
  for (std::size_t i = 0; i < spectrum.size(); ++i)
    (i + lobe >= peak && i <= peak + lobe ? tone : rest) += spectrum[i] * spectrum[i];
  // Between two bins a line spreads over both: the centre of its power gives
  // its frequency, the whole middle its level.
  double moment = 0;
  for (std::size_t i = peak - lobe; i <= peak + lobe; ++i) moment += static_cast<double>(i) * spectrum[i] * spectrum[i];
  return {moment / tone * Rate / size, std::sqrt(2.0) * Rms(middle), 10 * std::log10(tone / rest)};
}

}  // namespace

TEST(PitchTone, ToneMovesAndNothingElseComesNearIt) {
  // Sines at -6 dBFS through Pitch Change on the program's roads: mono through
  // the editor's effect loop, stereo (the right channel a quarter period late
  // and softer) through the batch converter's one-second channel arrays. The
  // tone comes out at its new frequency and level; everything else, the
  // joins of the time stretch and the resampler's residue alike, lies at
  // least 80 dB below it (75 dB for the low tone, whose period is no whole
  // number of frames and only a few fit in a join's search).
  TOwned<TAudioTransform2> transform = MakeOwned<TAudioTransform2>(nullptr);
  const std::size_t frames = 3 * Rate;
  for (double percent : {60.0, 80.0, 140.0, 170.0}) {
    for (double hz : {220.0, 1000.0, 3000.0, 10000.0}) {
      // A percent above 100 lowers the voice: Bass (170) takes 1000 Hz to 588.
      const double goal = hz == 220 ? 75 : 80, outHz = hz * 100 / percent;
      for (int channels : {1, 2}) {
        const double amplitudes[] = {0.5, 0.3};
        TSamples input(frames * channels);
        for (std::size_t f = 0; f < frames; ++f)
          for (int c = 0; c < channels; ++c)
            input[f * channels + c] = static_cast<float>(
                amplitudes[c] * std::sin(2 * M_PI * hz * static_cast<double>(f) / Rate - c * M_PI / 2));
        TSamples out;
        if (channels == 1) {
          auto effect =
              TAudioEffects({Rate, 1}, static_cast<std::int64_t>(frames)).PitchChange(static_cast<float>(percent));
          out = EditorRun(*effect, input);
        } else {
          out = BatchRun(*transform, input, {[&](auto& t, auto& b) { t.PitchChange(b, static_cast<float>(percent)); }},
                         true, true);
        }
        ASSERT_EQ(out.size(), input.size());
        for (int c = 0; c < channels; ++c) {
          const TTone tone = MiddleTone(Channel(out, channels, c));
          const std::string name = std::to_string(percent) + " % of " + std::to_string(hz) + " Hz, channel " +
                                   std::to_string(c + 1) + " of " + std::to_string(channels);
          EXPECT_NEAR(tone.Hz, outHz, 0.5) << name;
          EXPECT_NEAR(Db(tone.Amplitude / amplitudes[c]), 0, 0.05) << name;
          EXPECT_GE(tone.SinadDb, goal) << name;
        }
      }
    }
  }
}

TEST(PitchTone, TheBendOntoTheAudioAfterASelectionKeepsTheToneSmooth) {
  // Where audio follows a selection, its last milliseconds bend from the new
  // pitch back onto that audio, reading between frames at a pace that eases
  // from one to the other (a selection too short for the time stretch bends
  // at both ends). A steady tone through it, mono and stereo (the right a
  // fifth above and softer), curves nowhere inside the selection more than
  // a tone at the higher of its two pitches does (its second difference): a
  // frame read out of its place, or a step, curves many times more. (At the
  // selection's first and last frames the pitch turns at once, a corner of
  // its own.)
  const std::size_t frames = Rate;
  const double hzs[] = {440, 660}, amplitudes[] = {0.5, 0.35};
  for (int channels : {1, 2}) {
    TSamples sound(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c)
        sound[f * channels + c] =
            static_cast<float>(amplitudes[c] * std::sin(2 * M_PI * hzs[c] * static_cast<double>(f) / Rate));
    for (const std::int64_t length : {Rate * 3 / 5, Rate / 10}) {
      const std::int64_t from = Rate / 5, to = from + length;
      for (double percent : {50.0, 70.0, 150.0, 200.0}) {
        auto effect = TAudioEffects({Rate, channels}, to - from).PitchChange(static_cast<float>(percent));
        const TSamples out = EditorRunOnPart(*effect, sound, from, to);
        ASSERT_EQ(out.size(), sound.size());
        for (int c = 0; c < channels; ++c) {
          const double turn = 2 * M_PI * hzs[c] / Rate * std::max(1.0, 100 / percent),
                       most = amplitudes[c] * turn * turn;
          double worst = 0;
          std::int64_t at = 0;
          for (std::int64_t f = from + 2; f < to - 2; ++f) {
            const auto x = [&](std::int64_t g) {
              return static_cast<double>(out[static_cast<std::size_t>(g * channels + c)]);
            };
            const double curve = std::fabs(x(f + 1) - 2 * x(f) + x(f - 1));
            if (curve > worst) worst = curve, at = f;
          }
          EXPECT_LT(worst, 1.5 * most) << percent << " %, channel " << c + 1 << " of " << channels << ", " << length
                                       << " frames selected, at frame " << at;
        }
      }
    }
  }
}
