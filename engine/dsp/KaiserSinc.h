#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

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

// The weight of a Kaiser-windowed sinc tap x frames from the point read, in a
// kernel reaching half frames each side; norm is BesselI0(beta), passed in so
// a kernel reckons it once.
inline double KaiserSincTap(double x, double half, double cutoff, double beta, double norm) {
  const double r = x / half;
  const double sinc = x == 0 ? 1 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
  return sinc * BesselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
}

// The rising half of a raised cosine sampled at the middle of each frame, so a
// fade of length frames and its mirror sum to one at every frame.
inline float RaisedCosineRise(std::ptrdiff_t at, std::ptrdiff_t length) {
  return static_cast<float>(0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(at) + 0.5) / static_cast<double>(length)));
}

// A frame of the audio turned about the frame at edge (its point reflection
// through it): 2 x edge - mirror, mirror lying as far the other way, which
// goes on with the edge's level and slope.
inline void TurnedAbout(const float *edge, const float *mirror, float *to, std::size_t channels) {
  for (std::size_t c = 0; c < channels; ++c)
    to[c] = 2 * edge[c] - mirror[c];
}

} // namespace dsp
