#include "engine/dsp/TimeStretch.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Long segments with short joins leave most of the output a plain copy of the
// input; the search range holds a whole period of tones down to about 67 Hz.
constexpr double SegmentSeconds = 0.080, OverlapSeconds = 0.012, SearchSeconds = 0.015;

std::size_t Frames(double seconds, int sampleRate, std::size_t least) {
  return std::max(least, static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

} // namespace

TTimeStretch::TTimeStretch(int channels, int sampleRate, double factor)
    : FChannels(channels), FSegment(Frames(SegmentSeconds, sampleRate, 64)),
      FOverlap(Frames(OverlapSeconds, sampleRate, 8)), FHop(FSegment - FOverlap),
      FSearch(Frames(SearchSeconds, sampleRate, 8)), FInputHop(static_cast<double>(FHop) / factor) {
  FFadeIn.resize(FOverlap);
  for (std::size_t i = 0; i < FOverlap; ++i)
    FFadeIn[i] = static_cast<float>(0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(FOverlap)));
  FSplice = std::make_unique<TSpliceSearch>(channels, FOverlap, 2 * FSearch + 1);
  Reset();
}

TTimeStretch::~TTimeStretch() = default;

void TTimeStretch::Reset() {
  FInput.clear();
  FInputStart = 0;
  FSegments = 0;
  FPrevious = -1;
  FOutputFrames = 0;
  FLimit = UINT64_MAX;
}

void TTimeStretch::Process(const float *input, std::size_t frames, std::vector<float> &output) {
  FInput.insert(FInput.end(), input, input + frames * FChannels);
  Run(output);
}

void TTimeStretch::Flush(std::uint64_t totalOutput, std::vector<float> &output) {
  FLimit = totalOutput;
  std::vector<float> silence(FHop * FChannels, 0.0f);
  while (FOutputFrames < FLimit)
    Process(silence.data(), FHop, output);
}

void TTimeStretch::Emit(const float *data, std::size_t frames, std::vector<float> &output) {
  auto count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, FLimit - FOutputFrames));
  output.insert(output.end(), data, data + count * FChannels);
  FOutputFrames += count;
}

void TTimeStretch::Run(std::vector<float> &output) {
  const std::size_t ch = FChannels;
  const auto hop = static_cast<std::int64_t>(FHop), search = static_cast<std::int64_t>(FSearch);
  const auto segment = static_cast<std::int64_t>(FSegment);
  for (;;) {
    if (FOutputFrames >= FLimit)
      return;
    // Input indexes are counted from the start of the input.
    const auto nominal = static_cast<std::int64_t>(std::llround(static_cast<double>(FSegments) * FInputHop));
    const std::int64_t low = FPrevious < 0 ? 0 : std::max<std::int64_t>(0, nominal - search);
    const std::int64_t high = FPrevious < 0 ? 0 : nominal + search;
    const std::int64_t available = FInputStart + static_cast<std::int64_t>(FInput.size() / ch);
    // The segment's own frames and, after them, the overlap the next one matches.
    if (high + segment > available)
      return;
    const auto at = [&](std::int64_t index) { return FInput.data() + (index - FInputStart) * static_cast<std::int64_t>(ch); };
    std::int64_t start = 0;
    if (FPrevious < 0) {
      Emit(at(0), FHop, output);
    } else {
      // Where the previous segment's input would have gone on.
      const std::int64_t natural = FPrevious + hop;
      const auto positions = static_cast<std::size_t>(high - low + 1);
      const auto prefer = static_cast<std::size_t>(std::clamp<std::int64_t>(nominal - low, 0, high - low));
      start = low + static_cast<std::int64_t>(FSplice->Find(at(natural), at(low), positions, prefer));
      const float *from = at(natural), *to = at(start);
      FJoin.resize(FOverlap * ch);
      for (std::size_t i = 0; i < FOverlap; ++i) {
        const float w = FFadeIn[i];
        for (std::size_t c = 0; c < ch; ++c)
          FJoin[i * ch + c] = from[i * ch + c] + w * (to[i * ch + c] - from[i * ch + c]);
      }
      Emit(FJoin.data(), FOverlap, output);
      if (FOutputFrames < FLimit)
        Emit(to + FOverlap * ch, FHop - FOverlap, output);
    }
    FPrevious = start;
    ++FSegments;
    // Forget input that no later segment can reach.
    const auto next = static_cast<std::int64_t>(std::llround(static_cast<double>(FSegments) * FInputHop));
    const std::int64_t keepFrom = std::min(next - search, FPrevious + hop);
    const std::int64_t drop = keepFrom - FInputStart;
    if (drop > 4 * segment) {
      FInput.erase(FInput.begin(), FInput.begin() + drop * static_cast<std::int64_t>(ch));
      FInputStart += drop;
    }
  }
}

} // namespace dsp
