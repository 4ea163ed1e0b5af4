#include "engine/dsp/PitchSpan.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Up to this the stretch has too few segments to make a span cleanly.
constexpr double SpanLongestSeconds = 0.100;
// The cross-fade of a jump at most, and how far from its aim a lag is sought:
// a whole period of tones down to about 67 Hz.
constexpr double SpanOverlapSeconds = 0.012, SpanSearchSeconds = 0.015;
// A lag this alike is a steady tone's, worth a fraction of a frame; of the
// lags about as alike as the best, the one nearest the aim is taken.
constexpr double SpanSteadyTone = 0.999, SpanNearlyBest = 0.01;
// Reading between frames: a Kaiser-windowed sinc of this many taps either
// side at full band, widened as the band narrows when reading faster.
constexpr int SpanHalfTaps = 32;
constexpr double SpanKaiserBeta = 10, SpanFastCutoff = 0.95;

std::size_t SpanFrames(double seconds, int sampleRate) {
  return std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

double SpanBesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

} // namespace

TPitchSpan::TPitchSpan(int channels, int sampleRate, double factor)
    : FChannels(channels), FSampleRate(sampleRate), FFactor(factor), FLongest(SpanFrames(SpanLongestSeconds, sampleRate)),
      FOverlap(SpanFrames(SpanOverlapSeconds, sampleRate)), FSearch(SpanFrames(SpanSearchSeconds, sampleRate)),
      FHalfTaps(static_cast<int>(std::ceil(SpanHalfTaps * std::max(1.0, factor) / SpanFastCutoff))) {}

std::size_t TPitchSpan::GetContextFrames() const {
  // A lag's aim and its search, the excursion before the last jump, the
  // window compared and what reading between frames reaches.
  const double faster = std::max(1.0, FFactor);
  return 3 * FSearch + static_cast<std::size_t>(std::ceil(static_cast<double>(FOverlap) * faster)) +
         2 * static_cast<std::size_t>(FHalfTaps) + 4;
}

double TPitchSpan::Position(double k, std::size_t upTo) const {
  double position = FRate * k;
  for (std::size_t i = 0; i < upTo; ++i)
    position += FJumps[i].Lag;
  return position;
}

void TPitchSpan::PlaceJumps(double total, std::size_t frames) {
  FJumps.clear();
  if (std::fabs(total) < 0.5 || frames < 3)
    return;
  const double last = static_cast<double>(frames - 1);
  // Each jump aims at no more than the search's reach; jumps at least a few
  // frames apart.
  auto count = static_cast<std::size_t>(std::ceil(std::fabs(total) / static_cast<double>(FSearch)));
  count = std::clamp<std::size_t>(count, 1, std::max<std::size_t>(1, (frames - 1) / 8));
  const double spacing = last / static_cast<double>(count + 1);
  const double length = std::max(2.0, std::min(static_cast<double>(FOverlap), spacing));
  for (std::size_t i = 0; i < count; ++i) {
    TJump jump;
    jump.Length = std::floor(length);
    jump.From = std::max(1.0, std::round(spacing * static_cast<double>(i + 1) - jump.Length / 2));
    FJumps.push_back(jump);
  }
}

void TPitchSpan::FindLags(double target, TLagRule rule, std::size_t frames) {
  const auto search = static_cast<std::ptrdiff_t>(FSearch);
  const double aim = target / static_cast<double>(FJumps.size());
  // Lags keep the rate between half the new one and the faster of the new
  // and the old, and the jumps on what the buffer holds as real audio.
  const double slack = FFactor * static_cast<double>(frames - 1) / (2 * static_cast<double>(FJumps.size()));
  for (std::size_t i = 0; i < FJumps.size(); ++i) {
    TJump &jump = FJumps[i];
    jump.Lag = 0;
    const auto window = std::max<std::ptrdiff_t>(8, std::lround(jump.Length * std::max(FRate, 0.1)));
    const auto start = static_cast<std::ptrdiff_t>(std::lround(Position(jump.From, i)));
    std::ptrdiff_t low = 0, high = 0;
    switch (rule) {
    case TLagRule::Forward:
      low = std::max<std::ptrdiff_t>(0, std::lround(aim) - search);
      high = std::lround(aim + std::min(static_cast<double>(search), slack));
      break;
    case TLagRule::BackNoFurther:
      low = std::lround(std::ceil(aim));
      high = std::min<std::ptrdiff_t>(0, low + search);
      break;
    case TLagRule::BackAtLeast:
      high = std::min<std::ptrdiff_t>(0, std::lround(std::floor(aim)));
      low = high - search;
      break;
    }
    low = std::max(low, static_cast<std::ptrdiff_t>(std::ceil(FLow)) - start);
    high = std::min(high, static_cast<std::ptrdiff_t>(std::floor(FHigh)) - start - window + 1);
    if (high < low)
      continue;
    const auto positions = static_cast<std::size_t>(high - low + 1);
    const auto prefer = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(std::lround(aim) - low, 0, high - low));
    TSpliceSearch splice(FChannels, static_cast<std::size_t>(window), positions);
    const float *audio = FAudio.data() + (FOrigin + start) * FChannels;
    const TSpliceSearch::TMatch match =
        splice.FindNearest(audio, audio + low * FChannels, positions, prefer, SpanNearlyBest);
    jump.Lag = static_cast<double>(low + static_cast<std::ptrdiff_t>(match.Offset)) +
               (match.Similarity >= SpanSteadyTone ? match.Fraction : 0);
  }
}

void TPitchSpan::ReadAt(double position, float *frame) const {
  const std::size_t ch = FChannels;
  const double whole = std::floor(position);
  const auto at = static_cast<std::ptrdiff_t>(whole) + FOrigin;
  if (position == whole && FCutoff == 1) {
    std::copy_n(FAudio.data() + at * FChannels, ch, frame);
    return;
  }
  const int half = static_cast<int>(std::ceil(SpanHalfTaps / FCutoff));
  const double norm = SpanBesselI0(SpanKaiserBeta), fraction = position - whole;
  double sums[8] = {}, weights = 0;
  for (int t = -half + 1; t <= half; ++t) {
    const double x = fraction - t, r = x / half;
    const double sinc = x == 0 ? 1 : std::sin(M_PI * FCutoff * x) / (M_PI * FCutoff * x);
    const double w = sinc * SpanBesselI0(SpanKaiserBeta * std::sqrt(std::max(0.0, 1 - r * r))) / norm;
    const float *from = FAudio.data() + (at + t) * FChannels;
    for (std::size_t c = 0; c < ch; ++c)
      sums[c] += w * from[c];
    weights += w;
  }
  for (std::size_t c = 0; c < ch; ++c)
    frame[c] = static_cast<float>(sums[c] / weights);
}

void TPitchSpan::Make(const float *input, std::size_t before, std::size_t frames, std::size_t after,
                      std::vector<float> &output) {
  if (frames == 0)
    return;
  const std::size_t ch = FChannels;
  const bool anchored = after > 0;
  // The audio given, and its mirror for reads beyond it.
  const auto pad = static_cast<std::ptrdiff_t>(GetContextFrames()) + 2 * FHalfTaps;
  const auto real = static_cast<std::ptrdiff_t>(before + frames + after);
  FOrigin = pad + static_cast<std::ptrdiff_t>(before);
  FAudio.resize(static_cast<std::size_t>(real + 2 * pad) * ch);
  for (std::ptrdiff_t i = 0; i < real + 2 * pad; ++i) {
    std::ptrdiff_t from = i - pad;
    if (from < 0)
      from = -from;
    if (from >= real)
      from = 2 * (real - 1) - from;
    from = std::clamp<std::ptrdiff_t>(from, 0, real - 1);
    std::copy_n(input + from * FChannels, ch, FAudio.data() + i * FChannels);
  }
  const double last = static_cast<double>(frames - 1);
  FLow = -static_cast<double>(before) + FHalfTaps;
  FHigh = last + static_cast<double>(after) - FHalfTaps;

  FRate = FFactor;
  FCutoff = 1;
  if (anchored) {
    // The jumps take what they can of the difference between the new rate and
    // the old; the rate makes up the rest.
    const double total = last * (1 - FFactor);
    PlaceJumps(total, frames);
    for (int pass = 0; pass < 2 && !FJumps.empty(); ++pass) {
      FindLags(total, total > 0 ? TLagRule::Forward : TLagRule::BackNoFurther, frames);
      double jumped = 0;
      for (const TJump &jump : FJumps)
        jumped += jump.Lag;
      FRate = last > 0 ? (last - jumped) / last : 1;
    }
    if (FJumps.empty())
      FRate = 1;
  } else {
    // Free at the end: jumps back only where reading on would run out of
    // audio, and a jump's length short of that.
    const double room = last - FHalfTaps - FFactor * last;
    if (room < 0) {
      PlaceJumps(room, frames);
      if (!FJumps.empty())
        FindLags(room + room / static_cast<double>(FJumps.size()), TLagRule::BackAtLeast, frames);
    }
  }
  if (FRate > 1.001)
    FCutoff = SpanFastCutoff / FRate;

  std::size_t next = 0;
  float plain[8], jumped[8];
  for (std::size_t k = 0; k < frames; ++k) {
    const auto at = static_cast<double>(k);
    while (next < FJumps.size() && at >= FJumps[next].From + FJumps[next].Length)
      ++next;
    const double position = Position(at, next);
    ReadAt(position, plain);
    if (next < FJumps.size() && at >= FJumps[next].From && FJumps[next].Lag != 0) {
      const TJump &jump = FJumps[next];
      ReadAt(position + jump.Lag, jumped);
      const double w = 0.5 - 0.5 * std::cos(M_PI * (at - jump.From + 0.5) / jump.Length);
      for (std::size_t c = 0; c < ch; ++c)
        plain[c] = static_cast<float>(plain[c] + w * (jumped[c] - plain[c]));
    }
    output.insert(output.end(), plain, plain + ch);
  }
}

} // namespace dsp
