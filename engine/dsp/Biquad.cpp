/*
 * Computes normalised second-order coefficients and runs samples through a chain of such sections.
 * The three designs share the cosine and alpha of the corner frequency and differ in their
 * numerators and, for the peak, in alpha's scaling. TBiquad keeps its state between calls to Run,
 * so a stream may be cut into blocks anywhere until Reset clears it.
 */
#include "engine/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace dsp {

namespace {

struct TPrototype {
  double Cos, Alpha;
};

TPrototype Prototype(double frequency, double q, double sampleRate) {
  double w0 = 2 * M_PI * frequency / sampleRate;
  return {std::cos(w0), std::sin(w0) / (2 * q)};
}

// Dividing by a0 makes the leading feedback coefficient 1, which is why it is not stored and
// Magnitude and Run leave it out. Feedback terms keep their sign here and are subtracted in Run.
TBiquadCoefficients Normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace

TBiquadCoefficients TBiquadCoefficients::HighPass(double frequency, double q, double sampleRate) {
  auto [c, alpha] = Prototype(frequency, q, sampleRate);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

TBiquadCoefficients TBiquadCoefficients::LowPass(double frequency, double q, double sampleRate) {
  auto [c, alpha] = Prototype(frequency, q, sampleRate);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

TBiquadCoefficients TBiquadCoefficients::Peaking(double frequency, double q, double gainDb, double sampleRate) {
  auto [c, alpha] = Prototype(frequency, q, sampleRate);
  // Divided by 40, not 20, because a acts twice at the centre, above and below the fraction: for 6
  // dB a is about 1.41 and the gain a * a about 2.
  double a = std::pow(10.0, gainDb / 40);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

double TBiquadCoefficients::Magnitude(double frequency, double sampleRate) const {
  // z1 is a delay of one sample at this frequency, a point on the unit circle; its square is a
  // delay of two.
  std::complex<double> z1 = std::polar(1.0, -2 * M_PI * frequency / sampleRate);
  std::complex<double> z2 = z1 * z1;
  return std::abs((B0 + B1 * z1 + B2 * z2) / (1.0 + A1 * z1 + A2 * z2));
}

TBiquad::TBiquad(const TBiquadCoefficients& coefficients, int channels)
    : TBiquad(std::vector<TBiquadCoefficients>{coefficients}, channels) {}

// The state is sized from the member, as the parameter has been moved from; this relies on
// FSections being declared before FState.
TBiquad::TBiquad(std::vector<TBiquadCoefficients> sections, int channels)
    : FSections(std::move(sections)), FChannels(channels), FState(2 * FSections.size() * channels, 0.0) {}

void TBiquad::Reset() { std::fill(FState.begin(), FState.end(), 0.0); }

void TBiquad::Run(float* data, std::size_t frames) {
  const std::size_t n = FSections.size();
  const TBiquadCoefficients* s = FSections.data();
  for (int c = 0; c < FChannels && n > 0; ++c) {
    // Each channel has its own run of 2 * n values: with two sections, channel 1 starts at index
    // 4.
    double* z = FState.data() + 2 * n * c;
    float* p = data + c;
    // Sample by sample through every section: the sections' recursions are
    // independent chains the processor overlaps.
    for (std::size_t f = 0; f < frames; ++f, p += FChannels) {
      double x = *p;
      for (std::size_t k = 0; k < n; ++k) {
        const double y = s[k].B0 * x + z[2 * k];
        // Takes the old second state value, so it must come before the line that overwrites it.
        z[2 * k] = s[k].B1 * x - s[k].A1 * y + z[2 * k + 1];
        z[2 * k + 1] = s[k].B2 * x - s[k].A2 * y;
        x = y;
      }
      *p = static_cast<float>(x);
    }
  }
}

}  // namespace dsp
