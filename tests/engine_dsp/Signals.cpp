/*
 * Makes test signals, measures them and runs an effect over a buffer block by block. Multichannel
 * buffers are interleaved; Channel takes one channel out for the measures that expect mono,
 * DominantFrequency and Spectrum. Spectrum windows the samples and relies on the two helpers above
 * it, and the functions share no state.
 */
#include "Signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace dsp_test {

std::vector<float> Sine(double hz, double amplitude, std::size_t frames, int rate, int channels) {
  std::vector<float> out(frames * channels);
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      out[f * channels + c] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(f) / rate));
  return out;
}

// frames must be at least 1, as the first frame is written without a check.
std::vector<float> Impulse(std::size_t frames, int channels) {
  std::vector<float> out(frames * channels, 0.0f);
  for (int c = 0; c < channels; ++c) out[c] = 1.0f;
  return out;
}

std::vector<float> Noise(std::size_t frames, double amplitude, int channels, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(static_cast<float>(-amplitude), static_cast<float>(amplitude));
  std::vector<float> out(frames * channels);
  for (float& v : out) v = dist(gen);
  return out;
}

std::vector<float> Channel(const std::vector<float>& data, int channels, int channel, std::size_t from,
                           std::size_t to) {
  std::size_t frames = data.size() / channels;
  to = std::min(to, frames);
  std::vector<float> out;
  for (std::size_t f = from; f < to; ++f) out.push_back(data[f * channels + channel]);
  return out;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double Peak(const std::vector<float>& samples) {
  double peak = 0;
  for (float v : samples) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  return peak;
}

double Db(double ratio) { return 20 * std::log10(ratio); }

// Counts rising zero crossings: n of them span n - 1 periods, so 5 crossings from sample 100 to
// 500 at 44100 Hz give 4 * 44100 / 400 = 441 Hz. It needs a plain tone, as extra crossings raise
// the result; fewer than two give 0.
double DominantFrequency(const std::vector<float>& mono, int rate) {
  std::size_t first = 0, last = 0, count = 0;
  for (std::size_t i = 1; i < mono.size(); ++i)
    if (mono[i - 1] < 0 && mono[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  if (count < 2) return 0;
  return static_cast<double>(count - 1) * rate / static_cast<double>(last - first);
}

namespace {

// Sums the power series, each term made from the one before. At x = 20, the largest Spectrum asks
// for, the terms shrink from k = 11 on and are negligible well before 60.
double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 60; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// In-place radix-2 transform.
void Fft(std::vector<std::complex<double>>& a) {
  // n must be a power of two. This loop puts the entries in bit-reversed order, which the in-place
  // butterflies below need: with n = 8, entry 1 swaps with 4 and 3 with 6.
  const std::size_t n = a.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Without i < j each pair would be swapped twice and end where it began.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * M_PI / static_cast<double>(len);
    for (std::size_t i = 0; i < n; i += len)
      for (std::size_t k = 0; k < len / 2; ++k) {
        std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
  }
}

}  // namespace

std::vector<double> Spectrum(const std::vector<float>& mono) {
  const std::size_t n = mono.size();
  const double beta = 20;
  std::vector<std::complex<double>> a(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double r = 2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1;
    double w = BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / BesselI0(beta);
    a[i] = w * mono[i];
    sum += w;
  }
  Fft(a);
  std::vector<double> out(n / 2);
  // Dividing by the window's sum undoes its gain and the scaling Fft leaves out, and the 2 adds
  // the mirrored upper half, so a sine centred on a bin reads as its amplitude; bin 0 reads twice
  // a constant offset.
  for (std::size_t i = 0; i < n / 2; ++i) out[i] = 2 * std::abs(a[i]) / sum;
  return out;
}

bool AllFinite(const std::vector<float>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); });
}

std::vector<float> Apply(dsp::TAudioEffect& effect, const std::vector<float>& input, std::size_t blockFrames) {
  const int channels = effect.GetChannels();
  const std::size_t frames = input.size() / channels;
  if (blockFrames == 0) blockFrames = std::max<std::size_t>(frames, 1);
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  for (std::size_t f = 0; f < frames; f += blockFrames) blocks.emplace_back(f, std::min(blockFrames, frames - f));
  if (effect.GetOrder() == dsp::TEffectOrder::Backward) std::reverse(blocks.begin(), blocks.end());
  // Analysis goes over the whole input, in the same block order, before the first block is
  // processed.
  if (effect.NeedsAnalysis())
    for (auto [start, count] : blocks) effect.Analyze(input.data() + start * channels, count);
  std::vector<float> out;
  for (auto [start, count] : blocks) {
    std::vector<float> block(input.begin() + start * channels, input.begin() + (start + count) * channels);
    effect.ProcessBlock(block);
    out.insert(out.end(), block.begin(), block.end());
  }
  effect.Flush(out);
  return out;
}

}  // namespace dsp_test
