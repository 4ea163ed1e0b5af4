#include "engine/dsp/Equalizer.h"

#include <cmath>
#include <complex>

#include "engine/dsp/EqualizerCurve.h"
#include "engine/dsp/FftConvolver.h"
#include "engine/dsp/RealFft.h"

namespace dsp {

namespace {

constexpr double ImpulseSeconds = 0.25;
// The last quarter of the impulse fades out, so that its end leaves no ripple
// on the response.
constexpr double FadeShare = 0.25;
// The curve is sampled this many times more finely than the impulse's length
// resolves: the cepstrum of a finer spectrum folds less of itself back.
constexpr std::size_t DesignOversampling = 8;

// The minimum-phase impulse whose magnitude is the curve, by the folded real
// cepstrum of the log magnitude.
std::vector<float> MinimumPhaseTaps(const TEqualizerCurve& curve, int sampleRate) {
  const auto taps = static_cast<std::size_t>(std::ceil(ImpulseSeconds * sampleRate));
  std::size_t size = 64;
  while (size < DesignOversampling * taps) size *= 2;
  const TRealFft<double> fft(size);
  std::vector<double> spectrum(size + 2, 0.0), time(size);
  for (std::size_t k = 0; k <= size / 2; ++k)
    spectrum[2 * k] = curve.GainDb(static_cast<double>(k) * sampleRate / static_cast<double>(size)) * M_LN10 / 20;
  fft.Inverse(spectrum.data(), time.data());
  for (std::size_t i = 1; i < size / 2; ++i) time[i] *= 2;
  std::fill(time.begin() + static_cast<std::ptrdiff_t>(size / 2 + 1), time.end(), 0.0);
  fft.Forward(time.data(), spectrum.data());
  for (std::size_t k = 0; k < spectrum.size(); k += 2) {
    const std::complex<double> h = std::exp(std::complex<double>(spectrum[k], spectrum[k + 1]));
    spectrum[k] = h.real();
    spectrum[k + 1] = h.imag();
  }
  fft.Inverse(spectrum.data(), time.data());
  std::vector<float> result(taps);
  const auto fade = static_cast<std::size_t>(FadeShare * static_cast<double>(taps));
  for (std::size_t i = 0; i < taps; ++i) {
    const std::size_t toEnd = taps - i;
    const double w =
        toEnd > fade ? 1 : 0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(toEnd) - 0.5) / static_cast<double>(fade));
    result[i] = static_cast<float>(time[i] * w);
  }
  return result;
}

std::unique_ptr<TFftConvolver> Filter(TAudioFormat format, const std::vector<float>& gains,
                                      const std::vector<float>& frequencies) {
  const TEqualizerCurve curve(gains, frequencies);
  if (curve.IsLevel()) return nullptr;
  return std::make_unique<TFftConvolver>(MinimumPhaseTaps(curve, format.SampleRate), format.Channels);
}

}  // namespace

TEqualizer::TEqualizer(TAudioFormat format, const std::vector<float>& gains, const std::vector<float>& frequencies)
    : TAudioEffect(format), FFilter(Filter(format, gains, frequencies)) {}

TEqualizer::~TEqualizer() = default;

void TEqualizer::Reset() {
  if (FFilter) FFilter->Reset();
}

std::size_t TEqualizer::GetContextFrames() const { return FFilter ? FFilter->GetLength() - 1 : 0; }

void TEqualizer::DoProcess(const float* input, std::size_t frames, std::vector<float>& output) {
  if (FFilter)
    FFilter->Process(input, frames, output);
  else
    output.insert(output.end(), input, input + frames * GetChannels());
}

void TEqualizer::DoFlush(std::vector<float>& output) {
  if (FFilter) FFilter->Flush(output);
}

void TEqualizer::DoLead(const float* before, std::size_t frames) { FFilter->Prime(before, frames); }

}  // namespace dsp
