#include "engine/dsp/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Long segments with short joins leave most of the output a plain copy of the
// input; the search range holds a whole period of tones down to about 67 Hz.
constexpr double SegmentSeconds = 0.080, OverlapSeconds = 0.012, SearchSeconds = 0.015;
// A join this alike is a steady tone's, whose phase is worth a fraction of a
// frame; anything less alike gains nothing from it.
constexpr double SteadyTone = 0.999;
// Half the taps reading between frames, and the Kaiser window's beta: the
// error stays near -100 dB up to 0.9 of the Nyquist frequency.
constexpr int HalfTaps = 32;
constexpr double KaiserBeta = 10;

std::size_t Frames(double seconds, int sampleRate, std::size_t least) {
  return std::max(least, static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

double BesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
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
  FFraction = 0;
  FKernel.clear();
  FPreviousKernel.clear();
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

void TTimeStretch::MakeKernel(double fraction, std::vector<float> &kernel) const {
  // Tap t weighs input frame start + i - HalfTaps + 1 + t for output frame i.
  kernel.resize(2 * HalfTaps);
  const double norm = BesselI0(KaiserBeta);
  for (int t = 0; t < 2 * HalfTaps; ++t) {
    const double x = fraction + HalfTaps - 1 - t, r = x / HalfTaps;
    const double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
    kernel[t] = static_cast<float>(sinc * BesselI0(KaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / norm);
  }
}

void TTimeStretch::Read(std::int64_t start, const std::vector<float> &kernel, std::size_t frames, float *dest) {
  const std::size_t ch = FChannels;
  const float *from = FInput.data() + (start - FInputStart) * static_cast<std::int64_t>(ch);
  if (kernel.empty()) {
    std::copy(from, from + frames * ch, dest);
    return;
  }
  // Channel by channel, sixteen frames at a time: four sums side by side keep
  // the vector unit busy. The lane is padded with silence to whole blocks.
  constexpr std::size_t Taps = 2 * HalfTaps, Block = 16;
  const std::size_t blocks = (frames + Block - 1) / Block;
  FLane.resize(blocks * Block + Taps);
  FLaneOut.resize(blocks * Block);
  from -= (HalfTaps - 1) * ch;
  for (std::size_t c = 0; c < ch; ++c) {
    const std::size_t have = frames + Taps - 1;
    for (std::size_t n = 0; n < have; ++n)
      FLane[n] = from[n * ch + c];
    std::fill(FLane.begin() + static_cast<std::ptrdiff_t>(have), FLane.end(), 0.0f);
    for (std::size_t b = 0; b < blocks; ++b) {
      const float *x = FLane.data() + b * Block;
      __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
      for (std::size_t t = 0; t < Taps; ++t, ++x) {
        const __m128 k = _mm_set1_ps(kernel[t]);
        s0 = _mm_add_ps(s0, _mm_mul_ps(k, _mm_loadu_ps(x)));
        s1 = _mm_add_ps(s1, _mm_mul_ps(k, _mm_loadu_ps(x + 4)));
        s2 = _mm_add_ps(s2, _mm_mul_ps(k, _mm_loadu_ps(x + 8)));
        s3 = _mm_add_ps(s3, _mm_mul_ps(k, _mm_loadu_ps(x + 12)));
      }
      float *out = FLaneOut.data() + b * Block;
      _mm_storeu_ps(out, s0);
      _mm_storeu_ps(out + 4, s1);
      _mm_storeu_ps(out + 8, s2);
      _mm_storeu_ps(out + 12, s3);
    }
    for (std::size_t i = 0; i < frames; ++i)
      dest[i * ch + c] = FLaneOut[i];
  }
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
    // The segment's own frames, the overlap the next one matches after them,
    // and what reading between frames reaches beyond that.
    if (high + 1 + segment + HalfTaps > available)
      return;
    const auto at = [&](std::int64_t index) { return FInput.data() + (index - FInputStart) * static_cast<std::int64_t>(ch); };
    FNext.resize(FHop * ch);
    std::int64_t start = 0;
    if (FPrevious < 0) {
      Read(0, FKernel, FHop, FNext.data());
      Emit(FNext.data(), FHop, output);
    } else {
      // Where the previous segment's input would have gone on.
      const std::int64_t natural = FPrevious + hop;
      const auto positions = static_cast<std::size_t>(high - low + 1);
      const auto prefer = static_cast<std::size_t>(std::clamp<std::int64_t>(nominal - low, 0, high - low));
      const TSpliceSearch::TMatch match = FSplice->Find(at(natural), at(low), positions, prefer);
      start = low + static_cast<std::int64_t>(match.Offset);
      // The match was made against whole frames of the previous segment's
      // continuation, which itself lay FFraction between frames.
      FPreviousKernel.swap(FKernel);
      const double previousFraction = FFraction;
      FFraction = 0;
      if (match.Similarity >= SteadyTone && start >= HalfTaps + FInputStart) {
        FFraction = previousFraction + match.Fraction;
        if (FFraction > 0.5)
          FFraction -= 1, ++start;
        else if (FFraction < -0.5)
          FFraction += 1, --start;
      }
      if (FFraction == 0)
        FKernel.clear();
      else
        MakeKernel(FFraction, FKernel);
      FJoin.resize(FOverlap * ch);
      Read(natural, FPreviousKernel, FOverlap, FJoin.data());
      Read(start, FKernel, FHop, FNext.data());
      for (std::size_t i = 0; i < FOverlap; ++i) {
        const float w = FFadeIn[i];
        for (std::size_t c = 0; c < ch; ++c) {
          float &to = FNext[i * ch + c];
          const float from = FJoin[i * ch + c];
          to = from + w * (to - from);
        }
      }
      Emit(FNext.data(), FHop, output);
    }
    FPrevious = start;
    ++FSegments;
    // Forget input that no later segment can reach.
    const auto next = static_cast<std::int64_t>(std::llround(static_cast<double>(FSegments) * FInputHop));
    const std::int64_t keepFrom = std::min(next - search, FPrevious + hop) - HalfTaps - 1;
    const std::int64_t drop = keepFrom - FInputStart;
    if (drop > 4 * segment) {
      FInput.erase(FInput.begin(), FInput.begin() + drop * static_cast<std::int64_t>(ch));
      FInputStart += drop;
    }
  }
}

} // namespace dsp
