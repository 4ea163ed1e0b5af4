// How cleanly a coded and decoded sine tone came back: its strongest spurious
// component against the tone, and its peak, measured on the decoded samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

struct TToneFigures {
  double SpurDb = 0;  // the strongest component away from the tone, dB below it (negative)
  double PeakDbfs = -300;
};

namespace tone_spurs_detail {

inline void Fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * 3.14159265358979323846 / double(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

}  // namespace tone_spurs_detail

// Samples interleaved in Channels; the tone's frequency. The spectrum is taken
// of 16384 frames from the middle, through a four-term Blackman-Harris window
// (sidelobes under -92 dB); the tone's main lobe and what lies under 20 Hz are
// not spurs. The worst channel counts.
inline TToneFigures MeasureTone(const std::vector<float>& Samples, int Channels, int Rate, double ToneHz) {
  using namespace tone_spurs_detail;
  TToneFigures R;
  float Peak = 0;
  for (float S : Samples) Peak = std::max(Peak, std::fabs(S));
  R.PeakDbfs = Peak > 0 ? 20 * std::log10(double(Peak)) : -300;
  constexpr size_t N = 16384;
  const size_t Frames = Samples.size() / size_t(Channels);
  if (Frames < N) return R;
  const size_t Start = (Frames - N) / 2;
  R.SpurDb = -300;
  for (int C = 0; C < Channels; ++C) {
    std::vector<std::complex<double>> Bins(N);
    for (size_t I = 0; I < N; ++I) {
      const double X = 2 * 3.14159265358979323846 * double(I) / double(N - 1);
      const double W = 0.35875 - 0.48829 * std::cos(X) + 0.14128 * std::cos(2 * X) - 0.01168 * std::cos(3 * X);
      Bins[I] = W * double(Samples[(Start + I) * size_t(Channels) + size_t(C)]);
    }
    Fft(Bins);
    const double BinHz = double(Rate) / double(N);
    const size_t ToneBin = size_t(std::lround(ToneHz / BinHz));
    double Tone = 0, Spur = 0;
    for (size_t K = size_t(20 / BinHz) + 1; K < N / 2; ++K) {
      const double M = std::abs(Bins[K]);
      if (K + 6 >= ToneBin && K <= ToneBin + 6)
        Tone = std::max(Tone, M);
      else
        Spur = std::max(Spur, M);
    }
    if (Tone > 0) R.SpurDb = std::max(R.SpurDb, 20 * std::log10(std::max(Spur, 1e-300) / Tone));
  }
  return R;
}
