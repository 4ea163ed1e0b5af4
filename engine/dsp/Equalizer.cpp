#include "engine/dsp/Equalizer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dsp {

namespace {

// Each section spans this many times the distance to its neighbouring
// sections (in octaves, the root mean square of both sides): wide enough that
// neighbours at one gain join without a dip, narrow enough that a band can
// still differ from its neighbour by the sliders' whole range.
constexpr double SpanFactor = 1.8;
// A band this close to the Nyquist frequency has no room for a section.
constexpr double HighestShare = 0.49;
constexpr int MaxIterations = 30;
constexpr double ToleranceDb = 1e-4;

struct TPoint {
  double Frequency, GainDb;
};

// The bands below the Nyquist frequency by rising frequency; bands of one
// frequency join, their gains adding up as two filters in a row would.
std::vector<TPoint> Bands(const std::vector<float> &gains, const std::vector<float> &frequencies, int sampleRate) {
  if (gains.size() != frequencies.size())
    throw EDspError("Equalizer: " + std::to_string(gains.size()) + " gains for " +
                    std::to_string(frequencies.size()) + " frequencies");
  std::vector<TPoint> bands;
  for (std::size_t i = 0; i < gains.size(); ++i) {
    const double gainDb = 10.0 * CheckRange(gains[i], -6, 6, "Equalizer", "every band gain");
    const double frequency = CheckRange(frequencies[i], 1, 1e6, "Equalizer", "every band frequency (Hz)");
    if (frequency < HighestShare * sampleRate)
      bands.push_back({frequency, gainDb});
  }
  std::sort(bands.begin(), bands.end(), [](const TPoint &a, const TPoint &b) { return a.Frequency < b.Frequency; });
  std::vector<TPoint> joined;
  for (const TPoint &b : bands) {
    if (!joined.empty() && joined.back().Frequency == b.Frequency)
      joined.back().GainDb += b.GainDb;
    else
      joined.push_back(b);
  }
  return joined;
}

// The bands and, halfway between neighbours in octaves, the sliders' curve:
// a monotone cubic through the bands' gains over the octaves (its slopes as
// Fritsch and Carlson choose them), which never passes beyond the gains of the
// two bands it joins and stays level between two bands of one gain.
std::vector<TPoint> Targets(const std::vector<TPoint> &bands) {
  const std::size_t n = bands.size();
  std::vector<double> x(n), slope(n, 0.0), secant(n > 1 ? n - 1 : 0);
  for (std::size_t k = 0; k < n; ++k)
    x[k] = std::log2(bands[k].Frequency);
  for (std::size_t k = 0; k + 1 < n; ++k)
    secant[k] = (bands[k + 1].GainDb - bands[k].GainDb) / (x[k + 1] - x[k]);
  if (n > 1) {
    slope[0] = secant[0];
    slope[n - 1] = secant[n - 2];
  }
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (secant[k - 1] * secant[k] <= 0)
      continue;
    const double h0 = x[k] - x[k - 1], h1 = x[k + 1] - x[k];
    const double w0 = 2 * h1 + h0, w1 = h1 + 2 * h0;
    slope[k] = (w0 + w1) / (w0 / secant[k - 1] + w1 / secant[k]);
  }
  std::vector<TPoint> targets;
  for (std::size_t k = 0; k < n; ++k) {
    targets.push_back(bands[k]);
    if (k + 1 == n)
      break;
    const double h = x[k + 1] - x[k];
    // The cubic Hermite curve at its middle.
    const double gain = (bands[k].GainDb + bands[k + 1].GainDb) / 2 + h * (slope[k] - slope[k + 1]) / 8;
    targets.push_back({std::exp2((x[k] + x[k + 1]) / 2), gain});
  }
  return targets;
}

// The section's quality for a span of that many octaves: its lower midpoint-
// gain frequency that far below the centre. Measured on the lower side, the
// span holds up to the Nyquist frequency, which squeezes the upper side.
double SectionQ(double frequency, double octaves, double sampleRate) {
  const double w0 = 2 * M_PI * frequency / sampleRate;
  const double lower = std::tan(w0 * std::exp2(-octaves / 2) / 2) / std::tan(w0 / 2);
  return lower / (1 - lower * lower);
}

std::vector<double> SectionQs(const std::vector<TPoint> &targets, double sampleRate) {
  const std::size_t n = targets.size();
  std::vector<double> q(n);
  for (std::size_t k = 0; k < n; ++k) {
    auto distance = [&](std::size_t a, std::size_t b) {
      return std::log2(targets[b].Frequency / targets[a].Frequency);
    };
    // A lone band gets one octave.
    const double below = k > 0 ? distance(k - 1, k) : n > 1 ? distance(0, 1) : 1 / SpanFactor;
    const double above = k + 1 < n ? distance(k, k + 1) : n > 1 ? distance(n - 2, n - 1) : 1 / SpanFactor;
    const double octaves = std::clamp(SpanFactor * std::sqrt((below * below + above * above) / 2), 0.05, 3.0);
    q[k] = SectionQ(targets[k].Frequency, octaves, sampleRate);
  }
  return q;
}

// Solves a x = b (n x n, row by row) by elimination with partial pivoting;
// false when a is singular.
bool Solve(std::vector<double> a, std::vector<double> &b) {
  const std::size_t n = b.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t r = col + 1; r < n; ++r)
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col]))
        pivot = r;
    if (std::fabs(a[pivot * n + col]) < 1e-12)
      return false;
    if (pivot != col) {
      std::swap_ranges(a.begin() + col * n, a.begin() + (col + 1) * n, a.begin() + pivot * n);
      std::swap(b[col], b[pivot]);
    }
    for (std::size_t r = col + 1; r < n; ++r) {
      const double f = a[r * n + col] / a[col * n + col];
      for (std::size_t c = col; c < n; ++c)
        a[r * n + c] -= f * a[col * n + c];
      b[r] -= f * b[col];
    }
  }
  for (std::size_t r = n; r-- > 0;) {
    for (std::size_t c = r + 1; c < n; ++c)
      b[r] -= a[r * n + c] * b[c];
    b[r] /= a[r * n + r];
  }
  return true;
}

// The sections' gains, by Newton's method: a section's response in dB is
// nearly, but not quite, proportional to its gain.
std::vector<TBiquadCoefficients> Sections(const std::vector<TPoint> &targets, double sampleRate) {
  const std::size_t n = targets.size();
  const std::vector<double> q = SectionQs(targets, sampleRate);
  // Row j, column k: section k's response in dB at target j.
  auto responses = [&](std::size_t k, double gainDb, double *column) {
    const TBiquadCoefficients s = TBiquadCoefficients::Peaking(targets[k].Frequency, q[k], gainDb, sampleRate);
    for (std::size_t j = 0; j < n; ++j)
      column[j] = 20 * std::log10(s.Magnitude(targets[j].Frequency, sampleRate));
  };
  std::vector<double> gains(n), error(n), slope(n * n), column(n), stepped(n);
  for (std::size_t k = 0; k < n; ++k)
    gains[k] = targets[k].GainDb;
  std::vector<double> best = gains;
  double bestError = INFINITY;
  for (int iteration = 0; iteration < MaxIterations; ++iteration) {
    std::fill(error.begin(), error.end(), 0.0);
    for (std::size_t k = 0; k < n; ++k) {
      constexpr double StepDb = 1e-3;
      responses(k, gains[k], column.data());
      responses(k, gains[k] + StepDb, stepped.data());
      for (std::size_t j = 0; j < n; ++j) {
        error[j] += column[j];
        slope[j * n + k] = (stepped[j] - column[j]) / StepDb;
      }
    }
    double worst = 0;
    for (std::size_t j = 0; j < n; ++j) {
      error[j] -= targets[j].GainDb;
      worst = std::max(worst, std::fabs(error[j]));
    }
    if (worst < bestError) {
      bestError = worst;
      best = gains;
    }
    if (worst < ToleranceDb || !Solve(slope, error))
      break;
    for (std::size_t k = 0; k < n; ++k)
      gains[k] -= error[k];
  }
  std::vector<TBiquadCoefficients> sections;
  for (std::size_t k = 0; k < n; ++k)
    if (best[k] != 0)
      sections.push_back(TBiquadCoefficients::Peaking(targets[k].Frequency, q[k], best[k], sampleRate));
  return sections;
}

std::vector<TBiquadCoefficients> Design(const std::vector<float> &gains, const std::vector<float> &frequencies,
                                        int sampleRate) {
  const std::vector<TPoint> bands = Bands(gains, frequencies, sampleRate);
  if (std::all_of(bands.begin(), bands.end(), [](const TPoint &b) { return b.GainDb == 0; }))
    return {};
  return Sections(Targets(bands), sampleRate);
}

} // namespace

TEqualizer::TEqualizer(TAudioFormat format, const std::vector<float> &gains, const std::vector<float> &frequencies)
    : TInPlaceEffect(format), FFilter(Design(gains, frequencies, format.SampleRate), format.Channels) {}

void TEqualizer::Reset() { FFilter.Reset(); }

void TEqualizer::ProcessInPlace(float *data, std::size_t frames) { FFilter.Run(data, frames); }

} // namespace dsp
