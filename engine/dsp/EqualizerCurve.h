#pragma once
// The response a graphic equalizer's sliders ask for, in dB at any frequency:
// a smooth curve through the bands' gains over the octaves, level beyond the
// outer bands (the lowest band's gain down to 0 Hz, the highest band's up to
// any frequency). Between two bands it is a monotone cubic (its slopes as
// Fritsch and Carlson choose them, level at the outer bands), which never
// passes beyond the gains of the two bands it joins and stays level between
// two bands of one gain. Every band counts, also those above the Nyquist
// frequency of a file: they shape the curve below it as far as it reaches.
#include <vector>

namespace dsp {

class TEqualizerCurve {
public:
  // Gains as the callers keep them, the slider position divided by 100, so
  // 1.8 is +18 dB (gain in dB = 10 x value); bands of one frequency add up
  // as two filters in a row would. EDspError on values out of range.
  TEqualizerCurve(const std::vector<float>& gains, const std::vector<float>& frequencies);

  double GainDb(double frequency) const;
  // True when the curve is 0 dB everywhere.
  bool IsLevel() const;

private:
  std::vector<double> FOctaves, FGainDb, FSlope;  // per band, by rising frequency
};

}  // namespace dsp
