// Damaged or foreign files can hold NaN or infinite samples; nothing after the
// reading (effects, meters, encoders) is made to survive them.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

inline void ZeroNonFinite(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(samples[i])) samples[i] = 0.0f;
}

inline bool AllFinite(const float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(samples[i])) return false;
  return true;
}

// The samples as they are when all are finite; otherwise a copy in scratch
// with the others zeroed (the caller's samples are not its to change).
inline const float* FiniteSamples(const float* samples, size_t count, std::vector<float>& scratch) {
  if (!samples || AllFinite(samples, count)) return samples;
  scratch.assign(samples, samples + count);
  ZeroNonFinite(scratch.data(), count);
  return scratch.data();
}
