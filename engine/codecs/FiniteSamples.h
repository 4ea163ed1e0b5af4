// Damaged or foreign files can hold NaN or infinite samples, or finite ones far
// beyond full scale. Nothing after the reading (effects, meters, encoders)
// survives the non-finite ones; only the encoders of integer and lossy formats
// need the finite ones limited, a float file keeps them.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

inline void ZeroNonFinite(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!std::isfinite(samples[i])) samples[i] = 0.0f;
}

// What a lossy coding never decodes its own audio beyond: four times full
// scale, past its overshoot on the loudest audio (clipped noise at a low bit
// rate decodes to nearly three times) and short of what damaged scale factors
// give. A packet that decodes beyond it is damage the decoder could not tell.
constexpr float kFarBeyondFullScale = 4.0f;

// NaN fails both comparisons, so it is not within full scale either.
inline bool WithinFullScale(float sample) { return sample >= -1.0f && sample <= 1.0f; }

// What an encoder may be given: non-finite samples as silence, the others
// limited to full scale (an encoder's psychoacoustic model can abort the whole
// program on a sample of 1e38, and a rate converter's filter would spread it).
inline void LimitToFullScale(float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float v = samples[i];
    if (WithinFullScale(v)) continue;
    samples[i] = std::isfinite(v) ? (v > 0 ? 1.0f : -1.0f) : 0.0f;
  }
}

// The samples as they are when all lie within full scale; otherwise a limited
// copy in scratch (the caller's samples are not its to change).
inline const float* EncodableSamples(const float* samples, size_t count, std::vector<float>& scratch) {
  if (!samples) return samples;
  size_t i = 0;
  while (i < count && WithinFullScale(samples[i])) ++i;
  if (i == count) return samples;
  scratch.assign(samples, samples + count);
  LimitToFullScale(scratch.data() + i, count - i);
  return scratch.data();
}

// The same for a float file: only the non-finite samples become silence.
inline const float* FiniteSamples(const float* samples, size_t count, std::vector<float>& scratch) {
  if (!samples) return samples;
  size_t i = 0;
  while (i < count && std::isfinite(samples[i])) ++i;
  if (i == count) return samples;
  scratch.assign(samples, samples + count);
  ZeroNonFinite(scratch.data() + i, count - i);
  return scratch.data();
}
