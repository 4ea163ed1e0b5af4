#pragma once
// Second-order sections with the coefficient formulas of the well-known
// audio-EQ cookbook, run in transposed direct form II (one state pair per
// section and channel), in double precision so low corner frequencies stay
// accurate.
#include <vector>

namespace dsp {

struct TBiquadCoefficients {
  double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;  // normalised by a0

  static TBiquadCoefficients HighPass(double frequency, double q, double sampleRate);
  static TBiquadCoefficients LowPass(double frequency, double q, double sampleRate);
  static TBiquadCoefficients Peaking(double frequency, double q, double gainDb, double sampleRate);
  // Magnitude of the response at a frequency.
  double Magnitude(double frequency, double sampleRate) const;
};

// One section, or several run one after another. Each sample stays in double
// precision from the first section to the last, so that sections of large
// opposite gains cancel without a float's rounding between them.
class TBiquad {
public:
  TBiquad(const TBiquadCoefficients& coefficients, int channels);
  TBiquad(std::vector<TBiquadCoefficients> sections, int channels);
  void Reset();
  // Filters interleaved frames where they are.
  void Run(float* data, std::size_t frames);

private:
  std::vector<TBiquadCoefficients> FSections;
  int FChannels;
  std::vector<double> FState;  // per channel, z1 and z2 of each section
};

}  // namespace dsp
