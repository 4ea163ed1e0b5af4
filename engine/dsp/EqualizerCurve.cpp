/*
 * Turns slider values into a curve of dB over log2 of the frequency. The constructor checks, sorts
 * and merges the bands and works out one slope for each; GainDb then only finds the interval
 * around a frequency and evaluates its cubic.
 */
#include "engine/dsp/EqualizerCurve.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/dsp/AudioEffect.h"

namespace dsp {

TEqualizerCurve::TEqualizerCurve(const std::vector<float>& gains, const std::vector<float>& frequencies) {
  if (gains.size() != frequencies.size())
    throw EDspError("Equalizer: " + std::to_string(gains.size()) + " gains for " + std::to_string(frequencies.size()) +
                    " frequencies");
  std::vector<std::pair<double, double>> bands;  // octaves, dB
  for (std::size_t i = 0; i < gains.size(); ++i) {
    const double gainDb = 10.0 * CheckRange(gains[i], -6, 6, "Equalizer", "every band gain");
    const double frequency = CheckRange(frequencies[i], 1, 1e6, "Equalizer", "every band frequency (Hz)");
    bands.emplace_back(std::log2(frequency), gainDb);
  }
  // Sorting brings equal frequencies side by side, so the merge need only look at the last entry.
  // It also leaves the octaves strictly rising, which keeps h0, h1 and h above zero.
  std::sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [octaves, gainDb] : bands) {
    if (!FOctaves.empty() && FOctaves.back() == octaves) {
      FGainDb.back() += gainDb;
    } else {
      FOctaves.push_back(octaves);
      FGainDb.push_back(gainDb);
    }
  }
  // The slopes: level at the outer bands, where the curve goes on level, and
  // at a band whose neighbours both lie above it or both below; elsewhere a
  // weighted harmonic mean of the two sides' slopes.
  const std::size_t n = FOctaves.size();
  FSlope.assign(n, 0.0);
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const double h0 = FOctaves[k] - FOctaves[k - 1], h1 = FOctaves[k + 1] - FOctaves[k];
    const double s0 = (FGainDb[k] - FGainDb[k - 1]) / h0, s1 = (FGainDb[k + 1] - FGainDb[k]) / h1;
    // A level side ends here too, so neither division below meets a zero slope.
    if (s0 * s1 <= 0) continue;
    const double w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
    // At even one-octave spacing both weights are 3: slopes of 2 and 6 give 6 / (1.5 + 0.5) = 3,
    // nearer the gentler side than their mean of 4.
    FSlope[k] = (w0 + w1) / (w0 / s0 + w1 / s1);
  }
}

double TEqualizerCurve::GainDb(double frequency) const {
  if (FOctaves.empty()) return 0;
  const double x = frequency > 0 ? std::log2(frequency) : -INFINITY;
  if (x <= FOctaves.front()) return FGainDb.front();
  if (x >= FOctaves.back()) return FGainDb.back();
  // The returns above leave x strictly between the outer bands, so k + 1 exists. For bands at 5, 6
  // and 7 octaves, x = 6 gives k = 1 and t = 0.
  const std::size_t k =
      static_cast<std::size_t>(std::upper_bound(FOctaves.begin(), FOctaves.end(), x) - FOctaves.begin()) - 1;
  const double h = FOctaves[k + 1] - FOctaves[k], t = (x - FOctaves[k]) / h;
  // The cubic Hermite curve between the bands.
  const double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * FGainDb[k] + (t3 - 2 * t2 + t) * h * FSlope[k] + (3 * t2 - 2 * t3) * FGainDb[k + 1] +
         (t3 - t2) * h * FSlope[k + 1];
}

bool TEqualizerCurve::IsLevel() const {
  return std::all_of(FGainDb.begin(), FGainDb.end(), [](double g) { return g == 0; });
}

}  // namespace dsp
