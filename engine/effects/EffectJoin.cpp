#include "engine/effects/EffectJoin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/dsp/KaiserSinc.h"

namespace EffectJoin {

namespace {

// A step counts as larger than the sound's own when it is more than 5 %
// larger and by more than a 16-bit sample's step: a blend of a voice into the
// plain input, say, can rarely keep within the larger of their steps exactly,
// and a step no one hears is not worth a longer blend.
constexpr float Margin = 1.05f, Rounding = 1.0f / 32768;

// The largest step between neighbours of s[from, to).
float LargestStep(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float step = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
  return step;
}

// One channel: d holds `before` untouched samples then the source under w.
std::size_t JoinChannel(const std::vector<float>& d, std::size_t before, std::vector<float>& w, std::size_t longest,
                        std::size_t window) {
  const std::size_t n = w.size();
  if (before == 0 || n == 0) return 0;
  const float own = Margin * std::max(LargestStep(d, before - std::min(before, window), before + std::min(n, window)),
                                      LargestStep(w, 0, std::min(n, window))) +
                    Rounding;
  const float last = d[before - 1];
  if (std::fabs(w[0] - last) <= own) return 0;
  // The largest step of a blend over frames, from the untouched audio into
  // the output that follows it.
  auto worst = [&](std::size_t frames, float stopAt) {
    float previous = last, step = 0;
    for (std::size_t i = 0; i < frames && step <= stopAt; ++i) {
      const float share = dsp::RaisedCosineRise(static_cast<std::ptrdiff_t>(i), static_cast<std::ptrdiff_t>(frames));
      const float blended = d[before + i] + (w[i] - d[before + i]) * share;
      step = std::max(step, std::fabs(blended - previous));
      previous = blended;
    }
    if (frames < n) step = std::max(step, std::fabs(w[frames] - previous));
    return step;
  };
  // The shortest blend within the sound's own steps; where none is, the one
  // with the smallest step.
  std::size_t best = 0;
  float bestStep = HUGE_VALF;
  for (std::size_t frames = 1; frames <= std::min(longest, n); ++frames) {
    const float step = worst(frames, bestStep);
    if (step < bestStep) best = frames, bestStep = step;
    if (step <= own) break;
  }
  for (std::size_t i = 0; i < best; ++i)
    w[i] = d[before + i] + (w[i] - d[before + i]) *
                               dsp::RaisedCosineRise(static_cast<std::ptrdiff_t>(i), static_cast<std::ptrdiff_t>(best));
  return best;
}

// Channel c of frames frames of interleaved samples, in reverse when asked.
void Lane(const float* from, std::size_t frames, int channels, int c, bool reversed, std::vector<float>& lane) {
  lane.resize(frames);
  for (std::size_t i = 0; i < frames; ++i) lane[reversed ? frames - 1 - i : i] = from[i * channels + c];
}

std::size_t Join(const float* dry, std::size_t beside, float* wet, std::size_t frames, int channels,
                 std::size_t longest, std::size_t window, bool atEnd) {
  std::vector<float> d, w;
  std::size_t joined = 0;
  for (int c = 0; c < channels; ++c) {
    // At the end, the same as at a start with time turned round.
    Lane(dry, beside + frames, channels, c, atEnd, d);
    Lane(wet, frames, channels, c, atEnd, w);
    const std::size_t blend = JoinChannel(d, beside, w, longest, window);
    joined = std::max(joined, blend);
    for (std::size_t i = 0; i < blend; ++i) wet[(atEnd ? frames - 1 - i : i) * channels + c] = w[i];
  }
  return joined;
}

}  // namespace

std::size_t JoinStart(const float* dry, std::size_t before, float* wet, std::size_t frames, int channels,
                      std::size_t longest, std::size_t window) {
  return Join(dry, before, wet, frames, channels, longest, window, false);
}

std::size_t JoinEnd(const float* dry, std::size_t after, float* wet, std::size_t frames, int channels,
                    std::size_t longest, std::size_t window) {
  return Join(dry, after, wet, frames, channels, longest, window, true);
}

}  // namespace EffectJoin
