#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <emmintrin.h>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/dsp/MadeOnce.h"

// The shapes the two stretchers share, so that their reads between samples,
// their cross-fades and the sound they read beyond an edge stay alike.
namespace dsp {

// Modified Bessel function of the first kind, order 0, by its series.
inline double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The same, read from a table of it and its slope (the function of order 1)
// every 1/32 up to 16, between two entries a cubic through their values and
// slopes: within 3e-9 of the series, and a kernel's taps need one each.
inline double TabledBesselI0(double x) {
  constexpr int PerUnit = 32, Entries = 16 * PerUnit + 1;
  static const auto Table = [] {
    std::vector<std::array<double, 2>> table(Entries);
    for (int i = 0; i < Entries; ++i) {
      const double at = static_cast<double>(i) / PerUnit, quarter = at * at / 4;
      double slope = at / 2, term = slope;
      for (int k = 1; k < 60 && term > 1e-17 * slope; ++k) {
        term *= quarter / (k * (k + 1));
        slope += term;
      }
      table[i] = {BesselI0(at), slope};
    }
    return table;
  }();
  const double at = x * PerUnit;
  if (!(at >= 0 && at < Entries - 1)) return BesselI0(x);
  const auto i = static_cast<std::size_t>(at);
  const double u = at - static_cast<double>(i), h = 1.0 / PerUnit;
  const auto& [y0, d0] = Table[i];
  const auto& [y1, d1] = Table[i + 1];
  return (2 * u - 3) * u * u * (y0 - y1) + y0 + ((u - 2) * u + 1) * u * h * d0 + (u - 1) * u * u * h * d1;
}

// The taps of a Kaiser-windowed sinc kernel reaching half frames each side,
// for one point read: taps[i] weighs the frame offset - i frames from it, for
// count frames; norm is BesselI0(beta), passed in so a kernel reckons it
// once. The sine turns by one angle from tap to tap, so that a kernel costs
// a few sines, not one a tap.
inline void KaiserSincTaps(double offset, int count, double half, double cutoff, double beta, double norm,
                           double* taps) {
  const double step = M_PI * cutoff, turnSin = std::sin(step), turnCos = std::cos(step);
  double sine = std::sin(step * offset), cosine = std::cos(step * offset);
  for (int i = 0; i < count; ++i) {
    const double x = offset - i, r = x / half;
    // The turned sine is exact to a few parts in 10^15 of a whole one: within a
    // frame of the point read, where the sinc divides by almost nothing, it
    // is reckoned afresh.
    const double sinc = x == 0 ? 1 : (std::fabs(x) < 1 ? std::sin(step * x) : sine) / (step * x);
    taps[i] = sinc * TabledBesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
    const double next = sine * turnCos - cosine * turnSin;
    cosine = cosine * turnCos + sine * turnSin;
    sine = next;
  }
}

// Two floats from p on, as doubles.
inline __m128d FloatPair(const float* p) {
  return _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p))));
}

// The sum of the four pairs' eight values.
inline double PairsTotal(const __m128d (&s)[4]) {
  const __m128d all = _mm_add_pd(_mm_add_pd(s[0], s[1]), _mm_add_pd(s[2], s[3]));
  return _mm_cvtsd_f64(_mm_add_sd(all, _mm_unpackhi_pd(all, all)));
}

// What count taps (an even number) weigh out of x (count values in a row),
// and the taps' sum into weights where asked: eight sums side by side, so
// that no sum waits on the one before, as one chain of a kernel's many taps
// would.
inline double WeighedSum(const double* taps, const float* x, int count, double* weights = nullptr) {
  __m128d s[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
  __m128d w[4] = {s[0], s[0], s[0], s[0]};
  const auto pair = [&](int i, int j) {
    const __m128d tap = _mm_loadu_pd(taps + i);
    s[j] = _mm_add_pd(s[j], _mm_mul_pd(tap, FloatPair(x + i)));
    if (weights) w[j] = _mm_add_pd(w[j], tap);
  };
  int i = 0;
  for (; i + 8 <= count; i += 8)
    for (int j = 0; j < 4; ++j) pair(i + 2 * j, j);
  for (; i < count; i += 2) pair(i, 0);
  if (weights) *weights = PairsTotal(w);
  return PairsTotal(s);
}

// KaiserSincTaps for a point fraction (0..1) past a frame, offset fraction +
// half - 1, read from a table of the kernel at Phases points a frame and a
// straight line between two of them: within about -110 dB of the kernel
// reckoned afresh, for two reads a tap. A reading whose point moves from
// frame to frame (a bend) needs new taps at every frame, which reckoned cost
// a Bessel function each. One table serves every reading of its shape, on
// any thread.
class TKaiserSincTable {
public:
  static constexpr int Phases = 2048;
  static const TKaiserSincTable& Get(int half, double cutoff, double beta) {
    return *MadeOnce(std::tuple{half, cutoff, beta},
                     [&] { return std::unique_ptr<const TKaiserSincTable>(new TKaiserSincTable(half, cutoff, beta)); });
  }
  void Taps(double fraction, double* taps) const {
    const double at = std::clamp(fraction, 0.0, 1.0) * Phases;
    const int row = std::min(static_cast<int>(at), Phases - 1);
    const double u = at - row;
    const float *a = FTable.data() + static_cast<std::size_t>(row) * FCount, *b = a + FCount;
    for (int i = 0; i < FCount; ++i) taps[i] = a[i] + u * (static_cast<double>(b[i]) - a[i]);
  }
  // Taps(fraction) into taps, and what they weigh out of x (GetCount()
  // frames in a row); weights: the taps' sum. A reading that bends needs new
  // taps at every frame: one pass makes and uses them, eight sums side by
  // side, so that no sum waits on the one before.
  double TapsAndSum(double fraction, const float* x, double* taps, double& weights) const {
    const double at = std::clamp(fraction, 0.0, 1.0) * Phases;
    const int row = std::min(static_cast<int>(at), Phases - 1);
    const __m128d u = _mm_set1_pd(at - row);
    const float *a = FTable.data() + static_cast<std::size_t>(row) * FCount, *b = a + FCount;
    __m128d s[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    __m128d w[4] = {s[0], s[0], s[0], s[0]};
    const auto pair = [&](int i, int j) {
      const __m128d ai = FloatPair(a + i), tap = _mm_add_pd(ai, _mm_mul_pd(u, _mm_sub_pd(FloatPair(b + i), ai)));
      _mm_storeu_pd(taps + i, tap);
      w[j] = _mm_add_pd(w[j], tap);
      s[j] = _mm_add_pd(s[j], _mm_mul_pd(tap, FloatPair(x + i)));
    };
    int i = 0;
    for (; i + 8 <= FCount; i += 8)
      for (int j = 0; j < 4; ++j) pair(i + 2 * j, j);
    for (; i < FCount; i += 2) pair(i, 0);
    weights = PairsTotal(w);
    return PairsTotal(s);
  }

private:
  TKaiserSincTable(int half, double cutoff, double beta)
      : FCount(2 * half), FTable(static_cast<std::size_t>(Phases + 1) * FCount) {
    std::vector<double> row(static_cast<std::size_t>(FCount));
    const double norm = BesselI0(beta);
    for (int p = 0; p <= Phases; ++p) {
      KaiserSincTaps(static_cast<double>(p) / Phases + half - 1, FCount, half, cutoff, beta, norm, row.data());
      std::copy(row.begin(), row.end(), FTable.begin() + static_cast<std::ptrdiff_t>(p) * FCount);
    }
  }
  int FCount;
  std::vector<float> FTable;  // Phases + 1 rows of FCount taps
};

// A Kaiser window of shape beta over its half-width (0..1 either side), read
// from a table of it every 1/8192 and straight between two entries: within
// 2e-8 of the window reckoned afresh. For a kernel whose cutoff changes from
// one reading to the next, where no table of the whole kernel pays off.
class TKaiserWindowTable {
public:
  static constexpr int Entries = 8192;
  static const TKaiserWindowTable& Get(double beta) {
    return *MadeOnce(beta, [&] { return std::unique_ptr<const TKaiserWindowTable>(new TKaiserWindowTable(beta)); });
  }
  double At(double r) const {
    const double at = std::min(std::fabs(r), 1.0) * Entries;
    const int i = std::min(static_cast<int>(at), Entries - 1);
    return FTable[i] + (at - i) * (FTable[i + 1] - FTable[i]);
  }
  // The same for two points.
  __m128d At(__m128d r) const {
    const __m128d at =
        _mm_mul_pd(_mm_min_pd(_mm_andnot_pd(_mm_set1_pd(-0.0), r), _mm_set1_pd(1)), _mm_set1_pd(Entries));
    const __m128i i = _mm_cvttpd_epi32(_mm_min_pd(at, _mm_set1_pd(Entries - 1)));
    const auto i0 = static_cast<std::size_t>(_mm_cvtsi128_si32(i)),
               i1 = static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(i, 4)));
    const __m128d low = _mm_set_pd(FTable[i1], FTable[i0]), high = _mm_set_pd(FTable[i1 + 1], FTable[i0 + 1]);
    return _mm_add_pd(low, _mm_mul_pd(_mm_sub_pd(at, _mm_cvtepi32_pd(i)), _mm_sub_pd(high, low)));
  }
  // The sine's turn from tap to tap of a kernel of one cutoff, reckoned once
  // for all its readings: the taps then need no one before them.
  struct TTurns {
    double Cutoff = -1;
    std::vector<double> Cos, Sin;
    void Set(double cutoff, int count) {
      if (cutoff == Cutoff && Cos.size() >= static_cast<std::size_t>(count)) return;
      Cutoff = cutoff;
      Cos.resize(static_cast<std::size_t>(count));
      Sin.resize(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        Cos[static_cast<std::size_t>(i)] = std::cos(M_PI * cutoff * i);
        Sin[static_cast<std::size_t>(i)] = std::sin(M_PI * cutoff * i);
      }
    }
  };
  // KaiserSincTaps with this window, the turns set for cutoff and count.
  // Two taps at a time, each reckoned as it would be alone.
  void SincTaps(double offset, int count, double half, const TTurns& turns, double* taps) const {
    const double step = M_PI * turns.Cutoff, sine = std::sin(step * offset), cosine = std::cos(step * offset);
    const __m128d sines = _mm_set1_pd(sine), cosines = _mm_set1_pd(cosine), steps = _mm_set1_pd(step);
    const __m128d halves = _mm_set1_pd(half), ones = _mm_set1_pd(1), zeros = _mm_setzero_pd();
    int i = 0;
    for (; i + 2 <= count; i += 2) {
      const __m128d x = _mm_sub_pd(_mm_set1_pd(offset), _mm_set_pd(i + 1, i));
      const __m128d turned = _mm_sub_pd(_mm_mul_pd(sines, _mm_loadu_pd(turns.Cos.data() + i)),
                                        _mm_mul_pd(cosines, _mm_loadu_pd(turns.Sin.data() + i)));
      const __m128d atZero = _mm_cmpeq_pd(x, zeros);
      const __m128d sinc =
          _mm_or_pd(_mm_and_pd(atZero, ones), _mm_andnot_pd(atZero, _mm_div_pd(turned, _mm_mul_pd(steps, x))));
      _mm_storeu_pd(taps + i, _mm_mul_pd(sinc, At(_mm_div_pd(x, halves))));
    }
    for (; i < count; ++i) {
      const double x = offset - i;
      const double turned =
          sine * turns.Cos[static_cast<std::size_t>(i)] - cosine * turns.Sin[static_cast<std::size_t>(i)];
      taps[i] = (x == 0 ? 1 : turned / (step * x)) * At(x / half);
    }
  }

private:
  explicit TKaiserWindowTable(double beta) : FTable(Entries + 1) {
    const double norm = BesselI0(beta);
    for (int i = 0; i <= Entries; ++i) {
      const double r = static_cast<double>(i) / Entries;
      FTable[i] = BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
    }
  }
  std::vector<double> FTable;
};

// The rising half of a raised cosine sampled at the middle of each frame, so a
// fade of length frames and its mirror sum to one at every frame.
inline float RaisedCosineRise(std::ptrdiff_t at, std::ptrdiff_t length) {
  return static_cast<float>(0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(at) + 0.5) / static_cast<double>(length)));
}

// RaisedCosineRise at every frame of a fade of length frames, reckoned once
// for each length: fades of a few lengths come again at every piece of sound,
// a cosine a frame each.
inline const std::vector<float>& RaisedCosineFade(std::ptrdiff_t length) {
  return MadeOnce(length, [length] {
    std::vector<float> fade;
    fade.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(length, 0)));
    for (std::ptrdiff_t k = 0; k < length; ++k) fade.push_back(RaisedCosineRise(k, length));
    return fade;
  });
}

// A frame of the audio turned about the frame at edge (its point reflection
// through it): 2 x edge - mirror, mirror lying as far the other way, which
// goes on with the edge's level and slope.
inline void TurnedAbout(const float* edge, const float* mirror, float* to, std::size_t channels) {
  for (std::size_t c = 0; c < channels; ++c) to[c] = 2 * edge[c] - mirror[c];
}

}  // namespace dsp
