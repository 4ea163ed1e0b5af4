#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

// Adds frames to a stream's power a millisecond at a time: sums[k] is the sum
// of squares (over the channels) of millisecond base + k, and counted the
// frames the stream has had so far. Every millisecond is summed frame after
// frame, so that the sums do not depend on the blocks the stream comes in;
// four whole milliseconds are summed side by side, as one sum waits on each
// addition.
template <int Channels>
void AddMillisecondPowerOf(const float* frames, std::size_t count, int channels, std::int64_t milli, std::int64_t base,
                           std::int64_t& counted, std::vector<double>& sums) {
  // The channel count known when compiled, where it is one or two.
  const int ch = Channels > 0 ? Channels : channels;
  const auto square = [&](std::size_t i) {
    double sum = 0;
    for (int c = 0; c < ch; ++c) sum += static_cast<double>(frames[i * ch + c]) * frames[i * ch + c];
    return sum;
  };
  const auto size = static_cast<std::size_t>(milli);
  for (std::size_t i = 0; i < count;) {
    const std::int64_t j = counted / milli - base;
    if (counted % milli == 0 && j == static_cast<std::int64_t>(sums.size()) && count - i >= 4 * size) {
      double s[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < size; ++k)
        for (std::size_t q = 0; q < 4; ++q) s[q] += square(i + q * size + k);
      sums.insert(sums.end(), s, s + 4);
      i += 4 * size;
      counted += 4 * milli;
      continue;
    }
    if (j >= static_cast<std::int64_t>(sums.size())) sums.push_back(0);
    const auto run = static_cast<std::size_t>(std::min<std::int64_t>(milli - counted % milli, count - i));
    double& sum = sums[static_cast<std::size_t>(j)];
    for (const std::size_t end = i + run; i < end; ++i) sum += square(i);
    counted += static_cast<std::int64_t>(run);
  }
}

inline void AddMillisecondPower(const float* frames, std::size_t count, int channels, std::int64_t milli,
                                std::int64_t base, std::int64_t& counted, std::vector<double>& sums) {
  if (channels == 1)
    AddMillisecondPowerOf<1>(frames, count, channels, milli, base, counted, sums);
  else if (channels == 2)
    AddMillisecondPowerOf<2>(frames, count, channels, milli, base, counted, sums);
  else
    AddMillisecondPowerOf<0>(frames, count, channels, milli, base, counted, sums);
}

}  // namespace dsp
