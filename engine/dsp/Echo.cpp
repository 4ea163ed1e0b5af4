#include "engine/dsp/Echo.h"

#include <algorithm>
#include <xmmintrin.h>

namespace dsp {

TEcho::TEcho(TAudioFormat format, double delayMs, double mixPercent, double feedbackPercent)
    : TInPlaceEffect(format),
      FMix(static_cast<float>(CheckRange(mixPercent, 0, 100, "Echo", "the mix depth (%)") / 100)),
      // Full feedback would repeat forever and let a long selection build up
      // without bound; 99 % still sounds endless.
      FFeedback(static_cast<float>(
          std::min(CheckRange(feedbackPercent, 0, 100, "Echo", "the feedback gain (%)") / 100, 0.99))),
      FDelay(MsToFrames(CheckRange(delayMs, 0, 10000, "Echo", "the delay time (ms)"), format.SampleRate, 1)),
      FLine(FDelay * format.Channels, 0.0f) {}

void TEcho::Reset() {
  std::fill(FLine.begin(), FLine.end(), 0.0f);
  FPos = 0;
}

void TEcho::ProcessInPlace(float* data, std::size_t frames) {
  // Locals: members reached through this could alias the samples, which
  // would force a reload on every sample.
  const std::size_t lineSize = FLine.size();
  float* line = FLine.data();
  std::size_t pos = FPos;
  std::size_t n = frames * GetChannels();
  // In runs that end where the line wraps: within one, every sample meets a
  // place of the line of its own, four at a time.
  const float mixGain = FMix, feedbackGain = FFeedback;
  const __m128 mix = _mm_set1_ps(mixGain), feedback = _mm_set1_ps(feedbackGain);
  while (n > 0) {
    const std::size_t run = std::min(n, lineSize - pos);
    float* at = line + pos;
    std::size_t i = 0;
    for (; i + 4 <= run; i += 4) {
      const __m128 old = _mm_loadu_ps(at + i), x = _mm_loadu_ps(data + i);
      _mm_storeu_ps(at + i, _mm_add_ps(x, _mm_mul_ps(feedback, old)));
      _mm_storeu_ps(data + i, _mm_add_ps(x, _mm_mul_ps(mix, old)));
    }
    for (; i < run; ++i) {
      const float old = at[i], x = data[i];
      at[i] = x + feedbackGain * old;
      data[i] = x + mixGain * old;
    }
    data += run;
    n -= run;
    pos += run;
    if (pos == lineSize) pos = 0;
  }
  FPos = pos;
}

}  // namespace dsp
