#include "engine/dsp/PitchSpan.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/Resampler.h"
#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Below six joins of its 68 ms hops and a 12 ms overlap the time stretch
// shrinks its segments, and where audio follows, what landing on it costs a
// tone's phase spreads over the whole selection (pitch off by up to 3 % at
// 0.1 s, 1.6 % at 0.25 s); spans up to there are made here.
constexpr double SpanLongestSeconds = 0.420;
// Grains follow each other at most this far apart (a quarter of what lies
// before the bend at most, so that even short spans have joins to keep their
// pace), cross-fading over half that, at most OverlapSeconds.
constexpr double HopSeconds = 0.015, OverlapSeconds = 0.008;
constexpr std::ptrdiff_t LeastHop = 32, LeastOverlap = 16;
// How far from its pace a grain is sought, in input time either side: a whole
// period of tones down to about 67 Hz.
constexpr double SearchSeconds = 0.0075;
// The bends tried at the end, shortest first; a bend takes at most a third of
// the span. Its rate stays between these parts of the slower and the faster
// of the old and the new rate.
constexpr double BendSeconds[] = {0.004, 0.006, 0.008, 0.010, 0.012};
constexpr double BendSlowest = 0.5, BendFastest = 1.0;
// A join this alike is a steady tone's: the shortest bend that gives one wins;
// otherwise a longer one only where it joins clearly better.
constexpr double SpanSteadyTone = 0.99, SpanClearlyBetter = 0.05;
// Of the starts about as alike as the best, the one nearest the pace is
// taken; a start less alike than SpanRepeats is no better than any other.
constexpr double SpanNearlyBest = 0.02, SpanRepeats = 0.5;
// The cross-fade from the resampled grain to the bend's own reading, which
// read the same positions there.
constexpr std::ptrdiff_t BendFade = 16;
// Reading between frames in the bend: a Kaiser-windowed sinc of this many taps
// either side at full band, widened as the band narrows when reading faster.
constexpr int SpanHalfTaps = 32;
constexpr double SpanKaiserBeta = 10, SpanCutoff = 0.95;

std::size_t SpanFrames(double seconds, double rate) {
  return std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(seconds * rate)));
}

double SpanBesselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

float Fade(std::ptrdiff_t at, std::ptrdiff_t length) {
  return static_cast<float>(0.5 - 0.5 * std::cos(M_PI * (static_cast<double>(at) + 0.5) / static_cast<double>(length)));
}

} // namespace

TPitchSpan::TPitchSpan(int channels, int sampleRate, double factor)
    : FChannels(channels), FSampleRate(sampleRate), FFactor(factor),
      FLongest(SpanFrames(SpanLongestSeconds, sampleRate)), FSearch(SpanFrames(SearchSeconds / factor, sampleRate)),
      FResampler(std::make_unique<TResampler>(channels, factor)) {
  FStep = FResampler->GetStep();
}

TPitchSpan::~TPitchSpan() = default;

std::size_t TPitchSpan::GetContextFrames() const {
  // Before: what the resampler's filter reads. After: the grains' search and
  // length beyond the span's pace, at the new rate, and the bend's reading.
  const double margin = static_cast<double>(FSearch + SpanFrames(HopSeconds + OverlapSeconds, FSampleRate) + 64);
  const auto taps = static_cast<std::size_t>(std::ceil(SpanHalfTaps * BendFastest * std::max(1.0, FStep) / SpanCutoff));
  const auto after = static_cast<std::size_t>(std::ceil(margin * FStep)) + 2 * taps + 4;
  return std::max(FResampler->GetLeadFrames(), after);
}

void TPitchSpan::BendLimits(double &low, double &high) const {
  // The bend's rate at t is FStep + a * 6t(1 - t) + (1 - FStep)(3t^2 - 2t) for
  // an extra reach of a times its length: the bounds on a at every t.
  const double slowest = BendSlowest * std::min(FStep, 1.0), fastest = BendFastest * std::max(FStep, 1.0);
  low = -1e300;
  high = 1e300;
  for (int i = 1; i < 100; ++i) {
    const double t = i / 100.0, weight = 6 * t * (1 - t), base = FStep + (1 - FStep) * (3 * t * t - 2 * t);
    low = std::max(low, (slowest - base) / weight);
    high = std::min(high, (fastest - base) / weight);
  }
}

double TPitchSpan::BendOffset(double t, double length, double shift) const {
  // Cubic from the new rate (no offset, no change of rate) to shift at its
  // end, where the rate is the original's.
  return shift * (3 * t * t - 2 * t * t * t) + (1 - FStep) * length * (t * t * t - t * t);
}

std::ptrdiff_t TPitchSpan::Splice(const TGrain &previous, std::ptrdiff_t out, std::ptrdiff_t overlap,
                                  std::ptrdiff_t low, std::ptrdiff_t high, std::ptrdiff_t prefer, double &similarity) {
  prefer = std::clamp(prefer, low, high);
  // Reading on where the previous grain would have gone on is seamless, as
  // long as it keeps near the pace; beyond that it is no candidate, or noise,
  // which matches nothing else as well, would never come back to its pace.
  const std::ptrdiff_t next = previous.Read + out - previous.Out;
  const auto pace = static_cast<std::ptrdiff_t>(FSearch / 2), guard = std::max<std::ptrdiff_t>(8, overlap / 2);
  if (next >= low && next <= high && std::abs(next - prefer) <= pace) {
    similarity = 1;
    return next;
  }
  if (next < prefer)
    low = std::max(low, next + guard);
  else
    high = std::min(high, next - guard);
  similarity = 0;
  if (high < low)
    return prefer;
  const auto positions = static_cast<std::size_t>(high - low + 1);
  TSpliceSearch search(FChannels, static_cast<std::size_t>(overlap), positions);
  const TSpliceSearch::TMatch match =
      search.FindNearest(Resampled(next), Resampled(low), positions,
                         static_cast<std::size_t>(std::clamp(prefer, low, high) - low), SpanNearlyBest);
  // Where nothing repeats (noise), no start is better than another: the pace
  // decides.
  if (match.Similarity < SpanRepeats)
    return prefer;
  similarity = match.Similarity;
  return low + static_cast<std::ptrdiff_t>(match.Offset);
}

TPitchSpan::TPlan TPitchSpan::Plan(std::size_t frames, std::size_t bend, bool anchored) {
  const auto n = static_cast<std::ptrdiff_t>(frames), search = static_cast<std::ptrdiff_t>(FSearch);
  const auto available = static_cast<std::ptrdiff_t>(FResampled.size() / FChannels);
  TPlan plan;
  plan.Bend = n - static_cast<std::ptrdiff_t>(bend);
  double hop = std::min(static_cast<double>(plan.Bend) / 4, static_cast<double>(SpanFrames(HopSeconds, FSampleRate)));
  // Where nothing follows, the first grain reads no further than the span.
  if (!anchored)
    hop = std::min(hop, static_cast<double>(n - 1) / (1.5 * FStep));
  plan.Hop = std::max(LeastHop, static_cast<std::ptrdiff_t>(hop));
  plan.Overlap = std::clamp<std::ptrdiff_t>(plan.Hop / 2, LeastOverlap,
                                            static_cast<std::ptrdiff_t>(SpanFrames(OverlapSeconds, FSampleRate)));
  const std::ptrdiff_t count = plan.Bend < plan.Overlap ? 1 : (plan.Bend - plan.Overlap) / plan.Hop + 1;
  // Where the bend begins, the last grain cross-fades into the bend's reading.
  const std::ptrdiff_t tail = anchored ? std::min(BendFade, static_cast<std::ptrdiff_t>(bend) / 4) : 0;
  plan.Grains.push_back({0, 0});
  plan.Similarity = 1;
  for (std::ptrdiff_t g = 1; g < count; ++g) {
    const std::ptrdiff_t out = g * plan.Hop;
    const std::ptrdiff_t end = g + 1 < count ? out + plan.Hop + plan.Overlap : plan.Bend + tail;
    const std::ptrdiff_t length = end - out;
    const auto nominal = static_cast<std::ptrdiff_t>(
        std::lround((static_cast<double>(out) + static_cast<double>(length) / 2) / FStep - static_cast<double>(length) / 2));
    std::ptrdiff_t low = nominal - search, high = nominal + search;
    if (anchored && g + 1 == count) {
      // The last grain: among the starts whose bend reaches the input's last
      // frame within its limits, the one nearest an even bend.
      double least = 0, most = 0;
      BendLimits(least, most);
      const double reach = static_cast<double>(bend - 1), last = static_cast<double>(n - 1);
      const double rest = last - static_cast<double>(out);
      low = static_cast<std::ptrdiff_t>(std::ceil((last - most * reach) / FStep - rest));
      high = static_cast<std::ptrdiff_t>(std::floor((last - least * reach) / FStep - rest));
      const double even = (1 - FStep) * reach / 2;
      plan.Grains.push_back({out, 0});
      plan.Grains.back().Read = std::lround((last - even) / FStep - rest);
    } else {
      // Where nothing follows, a grain reads nothing past the span's last
      // frame: near the end the range moves back, whole.
      if (!anchored) {
        high = std::min<std::ptrdiff_t>(high, static_cast<std::ptrdiff_t>(std::floor(static_cast<double>(n - 1) / FStep)) - length + 1);
        low = std::min(low, high - 2 * search);
      }
      plan.Grains.push_back({out, nominal});
    }
    low = std::max<std::ptrdiff_t>(low, 0);
    high = std::min(high, available - length - 1);
    if (high < low)
      return plan;
    double similarity = 0;
    plan.Grains.back().Read =
        Splice(plan.Grains[plan.Grains.size() - 2], out, plan.Overlap, low, high, plan.Grains.back().Read, similarity);
    if (anchored && g + 1 == count)
      plan.Similarity = similarity;
  }
  if (anchored) {
    const TGrain &last = plan.Grains.back();
    plan.Shift = static_cast<double>(n - 1) - FStep * static_cast<double>(last.Read + (n - 1) - last.Out);
    double least = 0, most = 0;
    BendLimits(least, most);
    const double reach = static_cast<double>(bend - 1);
    if (plan.Shift < least * reach - 1e-9 || plan.Shift > most * reach + 1e-9)
      return plan;
  }
  plan.Made = true;
  return plan;
}

void TPitchSpan::ReadAt(double position, double cutoff, float *frame) const {
  const std::size_t ch = FChannels;
  const double whole = std::floor(position);
  const auto at = static_cast<std::ptrdiff_t>(whole) + FOrigin;
  const int half = static_cast<int>(std::ceil(SpanHalfTaps / cutoff));
  const double norm = SpanBesselI0(SpanKaiserBeta), fraction = position - whole;
  double sums[8] = {}, weights = 0;
  for (int t = -half + 1; t <= half; ++t) {
    const double x = fraction - t, r = x / half;
    const double sinc = x == 0 ? 1 : std::sin(M_PI * cutoff * x) / (M_PI * cutoff * x);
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
  const auto n = static_cast<std::ptrdiff_t>(frames);
  // The audio given, and its mirror for reads beyond it.
  const auto pad = static_cast<std::ptrdiff_t>(GetContextFrames() + FResampler->GetLeadFrames()) + 8;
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

  // The span read at the new rate from its first frame on, the resampler's
  // filter reading the audio before it.
  FResampler->Reset();
  if (const std::size_t lead = FResampler->GetLeadFrames(); lead > 0)
    FResampler->Lead(FAudio.data() + (FOrigin - static_cast<std::ptrdiff_t>(lead)) * FChannels, lead);
  const auto margin = static_cast<double>(FSearch + SpanFrames(HopSeconds + OverlapSeconds, FSampleRate) + 64);
  const auto needed = static_cast<std::uint64_t>(std::ceil(static_cast<double>(n) / FStep + margin));
  const auto fed = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::ceil(static_cast<double>(needed) * FStep)) + 2,
                                            static_cast<std::ptrdiff_t>(FAudio.size() / ch) - FOrigin);
  FResampled.clear();
  FResampler->Process(FAudio.data() + FOrigin * FChannels, static_cast<std::size_t>(fed), FResampled);
  FResampler->Flush(needed, FResampled);

  TPlan plan;
  std::size_t bend = 0;
  if (anchored) {
    const std::size_t longest = frames / 3;
    std::vector<std::size_t> bends;
    for (double seconds : BendSeconds)
      if (const std::size_t b = SpanFrames(seconds, FSampleRate); b <= longest)
        bends.push_back(b);
    if (bends.empty() && longest >= 8)
      bends.push_back(longest);
    for (std::size_t b : bends) {
      TPlan tried = Plan(frames, b, true);
      if (!tried.Made)
        continue;
      const bool better = !plan.Made || tried.Similarity > plan.Similarity + SpanClearlyBetter;
      if (better || tried.Similarity >= SpanSteadyTone)
        plan = std::move(tried), bend = b;
      if (plan.Similarity >= SpanSteadyTone)
        break;
    }
  } else {
    plan = Plan(frames, 0, false);
  }
  if (!plan.Made) {
    // Too short for a join: the span as it was.
    output.insert(output.end(), input + before * ch, input + (before + frames) * ch);
    return;
  }

  const std::size_t start = output.size();
  output.resize(start + frames * ch);
  float *out = output.data() + start;
  const std::vector<TGrain> &grains = plan.Grains;
  for (std::size_t g = 0; g < grains.size(); ++g) {
    const TGrain &grain = grains[g];
    const std::ptrdiff_t to = g + 1 < grains.size() ? grains[g + 1].Out : plan.Bend;
    for (std::ptrdiff_t k = grain.Out; k < to; ++k) {
      const float *now = Resampled(grain.Read + k - grain.Out);
      float *frame = out + k * FChannels;
      if (g > 0 && k < grain.Out + plan.Overlap) {
        const TGrain &previous = grains[g - 1];
        const float *was = Resampled(previous.Read + k - previous.Out), w = Fade(k - grain.Out, plan.Overlap);
        for (std::size_t c = 0; c < ch; ++c)
          frame[c] = was[c] + w * (now[c] - was[c]);
      } else {
        std::copy_n(now, ch, frame);
      }
    }
  }
  if (anchored) {
    // The bend back onto the input's last frame, band-limited for its fastest
    // reading.
    const TGrain &last = grains.back();
    const double reach = static_cast<double>(n - 1 - plan.Bend);
    double fastest = 1;
    for (int i = 0; i <= 64; ++i) {
      const double t = i / 64.0;
      fastest = std::max(fastest, FStep + (plan.Shift * 6 * t * (1 - t) + (1 - FStep) * reach * (3 * t * t - 2 * t)) / reach);
    }
    const double cutoff = SpanCutoff / fastest;
    const std::ptrdiff_t tail = std::min(BendFade, static_cast<std::ptrdiff_t>(bend) / 4);
    float frame[8];
    for (std::ptrdiff_t k = plan.Bend; k < n; ++k) {
      const double t = reach > 0 ? static_cast<double>(k - plan.Bend) / reach : 1;
      const double plain = FStep * static_cast<double>(last.Read + k - last.Out);
      ReadAt(k == n - 1 ? static_cast<double>(n - 1) : plain + BendOffset(t, reach, plan.Shift), cutoff, frame);
      float *to = out + k * FChannels;
      if (k - plan.Bend < tail) {
        const float *grain = Resampled(last.Read + k - last.Out), w = Fade(k - plan.Bend, tail);
        for (std::size_t c = 0; c < ch; ++c)
          to[c] = grain[c] + w * (frame[c] - grain[c]);
      } else {
        std::copy_n(frame, ch, to);
      }
    }
  }
}

} // namespace dsp
