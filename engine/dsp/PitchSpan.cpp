#include "engine/dsp/PitchSpan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <emmintrin.h>

#include "engine/dsp/KaiserSinc.h"
#include "engine/dsp/Resampler.h"
#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Below six joins of its 68 ms hops and a 12 ms overlap the time stretch
// shrinks its segments, and where audio follows, what landing on it costs a
// tone's phase that its bend cannot make up spreads over the whole
// selection; spans up to there are made here.
constexpr double SpanLongestSeconds = 0.420;
// Grains follow each other at most this far apart (a quarter of what lies
// before the bend at most, so that even short spans have joins to keep their
// pace), cross-fading over half that, at most OverlapSeconds.
constexpr double HopSeconds = 0.015, OverlapSeconds = 0.008;
constexpr std::ptrdiff_t LeastHop = 32, LeastOverlap = 16;
// How far from its pace a grain is sought, in input time either side: a whole
// period of tones down to about 67 Hz.
constexpr double SearchSeconds = 0.0075;
// The bends tried, shortest first, each at the end alone and then at both
// ends; a bend takes at most a third of the span. Its rate stays between
// these parts of the slower and the faster of the old and the new rate.
constexpr double BendSeconds[] = {0.004, 0.006, 0.008, 0.010, 0.012};
constexpr double BendSlowest = 0.5, BendFastest = 1.0;
// A bend kept near the new pitch: its mean rate within this part of the new
// rate of an even bend's, which is the new rate where the limits allow.
constexpr double BendNearPitch = 0.15;
// Joins this alike are a steady tone's: the shortest bends that give them
// win; otherwise longer ones only where they join clearly better.
constexpr double SpanSteadyTone = 0.99, SpanClearlyBetter = 0.05;
// Of the starts about as alike as the best, the one nearest the pace is
// taken; a start less alike than SpanRepeats is no better than any other.
constexpr double SpanNearlyBest = 0.02, SpanRepeats = 0.5;
// The cross-fade between the resampled grain and a bend's own reading, which
// read the same positions there.
constexpr std::ptrdiff_t BendFade = 16;
// Reading between frames in the bend: a Kaiser-windowed sinc of this many taps
// either side at full band, widened as the band narrows when reading faster.
constexpr int SpanHalfTaps = 32;
constexpr double SpanKaiserBeta = 10, SpanCutoff = 0.95;

std::size_t SpanFrames(double seconds, double rate) {
  return std::max<std::size_t>(8, static_cast<std::size_t>(std::lround(seconds * rate)));
}

// The likeness of a join at its frame, or, where a tone's best lies between
// that frame and a neighbour, at that best: a, b and c the likeness a frame
// before, at and after it. Around its peak the correlation of a tone follows
// a cosine of the lag, which three points fix.
double PeakAlike(double a, double b, double c) {
  if (b <= 0) return b;
  const double cosine = (a + c) / (2 * b);
  if (cosine <= -1 || cosine >= 1 - 1e-12) return b;
  const double w = std::acos(cosine), at = std::atan((c - a) / (2 * b * std::sin(w))) / w;
  return std::fabs(at) <= 0.5 ? std::min(1.0, b / std::cos(w * at)) : b;
}

}  // namespace

TPitchSpan::TPitchSpan(int channels, int sampleRate, double factor)
    : FChannels(channels),
      FSampleRate(sampleRate),
      FFactor(factor),
      FLongest(SpanFrames(SpanLongestSeconds, sampleRate)),
      FSearch(SpanFrames(SearchSeconds / factor, sampleRate)),
      FResampler(std::make_unique<TResampler>(channels, factor)),
      FWindow(TKaiserWindowTable::Get(SpanKaiserBeta)) {
  FStep = FResampler->GetStep();
  // A bend's rate at t is FStep + a * 6t(1 - t) + (1 - FStep)(3t^2 - 2t) for
  // an extra reach of a times its length: the bounds on a at every t.
  const double slowest = BendSlowest * std::min(FStep, 1.0), fastest = BendFastest * std::max(FStep, 1.0);
  FRateLeast = -1e300;
  FRateMost = 1e300;
  for (int i = 1; i < 100; ++i) {
    const double t = i / 100.0, weight = 6 * t * (1 - t), base = FStep + (1 - FStep) * (3 * t * t - 2 * t);
    FRateLeast = std::max(FRateLeast, (slowest - base) / weight);
    FRateMost = std::min(FRateMost, (fastest - base) / weight);
  }
  FLeast = FRateLeast;
  FMost = FRateMost;
}

TPitchSpan::~TPitchSpan() = default;

std::size_t TPitchSpan::GetContextFrames() const {
  // Before: what the resampler's filter reads. After: the grains' search and
  // length beyond the span's pace, at the new rate, and the bend's reading.
  const auto taps = static_cast<std::size_t>(std::ceil(SpanHalfTaps * BendFastest * std::max(1.0, FStep) / SpanCutoff));
  const auto after = static_cast<std::size_t>(std::ceil(Margin() * FStep)) + 2 * taps + 4;
  return std::max(FResampler->GetLeadFrames(), after);
}

double TPitchSpan::Margin() const {
  return static_cast<double>(FSearch + SpanFrames(HopSeconds + OverlapSeconds, FSampleRate) + 64);
}

double TPitchSpan::BendOffset(double t, double reach, double shift) const {
  // Cubic from the new rate (no offset, no change of rate) to shift at its
  // end, where the rate is the original's.
  return shift * (3 * t * t - 2 * t * t * t) + (1 - FStep) * reach * (t * t * t - t * t);
}

double TPitchSpan::EvenShift(double reach) const {
  // No extra reach reads as far as the new rate would over the bend: its
  // pitch, on average, is the one asked, however short the span.
  return std::clamp(0.0, FRateLeast * reach, FRateMost * reach);
}

double TPitchSpan::FastestRate(double reach, double shift) const {
  double fastest = 1;
  for (int i = 0; i <= 64; ++i) {
    const double t = i / 64.0;
    fastest = std::max(fastest, FStep + (shift * 6 * t * (1 - t) + (1 - FStep) * reach * (3 * t * t - 2 * t)) / reach);
  }
  return fastest;
}

std::ptrdiff_t TPitchSpan::Splice(const TGrain& previous, std::ptrdiff_t out, std::ptrdiff_t overlap,
                                  std::ptrdiff_t low, std::ptrdiff_t high, std::ptrdiff_t prefer, double& similarity) {
  // The plans tried for one span share most of their grains.
  const TSplice::TKey key{previous.Out, previous.Read, out, overlap, low, high, prefer};
  const auto at = [&] {
    return std::lower_bound(FSplices.begin(), FSplices.end(), key,
                            [](const TSplice& splice, const TSplice::TKey& k) { return splice.Key < k; });
  };
  if (const auto found = at(); found != FSplices.end() && found->Key == key) {
    similarity = found->Similarity;
    return found->Read;
  }
  const std::ptrdiff_t read = SpliceAfresh(previous, out, overlap, low, high, prefer, similarity);
  FSplices.insert(at(), TSplice{key, read, similarity});
  return read;
}

std::ptrdiff_t TPitchSpan::SpliceAfresh(const TGrain& previous, std::ptrdiff_t out, std::ptrdiff_t overlap,
                                        std::ptrdiff_t low, std::ptrdiff_t high, std::ptrdiff_t prefer,
                                        double& similarity) {
  prefer = std::clamp(prefer, low, high);
  // Reading on where the previous grain would have gone on is seamless, as
  // long as it keeps near the pace. Beyond that a jump towards the pace is
  // sought, clear of reading on (near which noise, which matches nothing
  // else as well, would always be found and never come back to its pace).
  const std::ptrdiff_t next = previous.Read + out - previous.Out;
  const auto pace = static_cast<std::ptrdiff_t>(FSearch / 2), guard = std::max<std::ptrdiff_t>(8, overlap / 2);
  const bool onward = next >= low && next <= high;
  if (onward && std::abs(next - prefer) <= pace) {
    similarity = 1;
    return next;
  }
  // The best start from from to to, nearest prefer of the nearly best: its
  // likeness, or -1 for none.
  const auto best = [&](std::ptrdiff_t from, std::ptrdiff_t to, std::ptrdiff_t& start) {
    if (to < from) return -1.0;
    const auto positions = static_cast<std::size_t>(to - from + 1);
    const TSpliceSearch::TMatch match =
        Searcher(static_cast<std::size_t>(overlap), positions)
            .FindNearest(Resampled(next), Resampled(from), positions,
                         static_cast<std::size_t>(std::clamp(prefer, from, to) - from), SpanNearlyBest);
    start = from + static_cast<std::ptrdiff_t>(match.Offset);
    return match.Similarity < SpanRepeats ? match.Similarity : JoinAlike(next, start, overlap, -1);
  };
  std::ptrdiff_t toward = prefer, away = prefer;
  const double towardAlike =
      next < prefer ? best(std::max(low, next + guard), high, toward) : best(low, std::min(high, next - guard), toward);
  if (towardAlike >= SpanSteadyTone) {
    similarity = towardAlike;
    return toward;
  }
  // What repeats, reading on joins seamlessly: the other way need not be sought.
  if (onward && towardAlike >= SpanRepeats) {
    similarity = 1;
    return next;
  }
  const double awayAlike =
      next < prefer ? best(low, std::min(high, next - guard), away) : best(std::max(low, next + guard), high, away);
  // Where no jump within reach joins as a steady tone does (a low tone whose
  // periods the range cuts), reading on is seamless, off the pace or not;
  // else the better jump. But where nothing repeats (noise), even a period
  // of the lowest tone sought further off, no start is better than another:
  // the pace decides.
  const auto repeats = [&] {
    if (std::max(towardAlike, awayAlike) >= SpanRepeats) return true;
    const auto available = static_cast<std::ptrdiff_t>(FResampled.size() / FChannels);
    const std::ptrdiff_t reach = 2 * static_cast<std::ptrdiff_t>(FSearch);
    std::ptrdiff_t start = 0;
    return best(std::max<std::ptrdiff_t>(0, next - reach), next - guard, start) >= SpanRepeats ||
           best(next + guard, std::min(available - overlap - 1, next + reach), start) >= SpanRepeats;
  };
  if (!repeats()) {
    similarity = 0;
    return prefer;
  }
  if (onward) {
    similarity = 1;
    return next;
  }
  similarity = std::max(towardAlike, awayAlike);
  return towardAlike >= awayAlike ? toward : away;
}

TSpliceSearch& TPitchSpan::Searcher(std::size_t overlap, std::size_t positions) {
  std::unique_ptr<TSpliceSearch>& searcher = FSearchers[TSpliceSearch::TransformSize(overlap, positions)];
  if (!searcher)
    searcher = std::make_unique<TSpliceSearch>(FChannels, overlap, positions);
  else
    searcher->Shape(overlap, positions);
  return *searcher;
}

void TPitchSpan::Plan(std::size_t frames, std::size_t lead, std::size_t bend, bool anchored, double bar, TPlan& plan) {
  const auto n = static_cast<std::ptrdiff_t>(frames), search = static_cast<std::ptrdiff_t>(FSearch);
  const auto available = static_cast<std::ptrdiff_t>(FResampled.size() / FChannels);
  // Afresh, over the grains of a plan tried before.
  std::vector<TGrain> grains = std::move(plan.Grains);
  grains.clear();
  plan = TPlan{};
  plan.Grains = std::move(grains);
  plan.Lead = static_cast<std::ptrdiff_t>(lead);
  plan.Bend = n - static_cast<std::ptrdiff_t>(bend);
  const std::ptrdiff_t region = plan.Bend - plan.Lead;
  double hop = std::min(static_cast<double>(region) / 4, static_cast<double>(SpanFrames(HopSeconds, FSampleRate)));
  // Where nothing follows, the first grain reads no further than the span.
  if (!anchored) hop = std::min(hop, static_cast<double>(n - 1) / (1.5 * FStep));
  plan.Hop = std::max(LeastHop, static_cast<std::ptrdiff_t>(hop));
  plan.Overlap = std::clamp<std::ptrdiff_t>(plan.Hop / 2, LeastOverlap,
                                            static_cast<std::ptrdiff_t>(SpanFrames(OverlapSeconds, FSampleRate)));
  const std::ptrdiff_t count = region < plan.Overlap ? 1 : (region - plan.Overlap) / plan.Hop + 1;
  // Where the end bend begins, the last grain cross-fades into its reading;
  // where the start bend ends, its reading into the first grain.
  const std::ptrdiff_t tail = anchored ? std::min(BendFade, static_cast<std::ptrdiff_t>(bend) / 4) : 0;
  const std::ptrdiff_t leadTail = std::min(BendFade, plan.Lead / 4);
  // The first grain: where a start bend lands within its limits, first as
  // even a bend as can be; without one, the input's first frame.
  std::ptrdiff_t leadLow = 0, leadHigh = 0, first = 0;
  if (plan.Lead > 0) {
    const double reach = static_cast<double>(plan.Lead);
    leadLow = static_cast<std::ptrdiff_t>(std::ceil(reach + FLeast * reach / FStep));
    leadHigh = static_cast<std::ptrdiff_t>(std::floor(reach + FMost * reach / FStep));
    leadLow = std::max(leadLow, leadTail);
    if (leadHigh < leadLow) return;
    first = std::clamp<std::ptrdiff_t>(std::lround(reach + EvenShift(reach) / FStep), leadLow, leadHigh);
  }
  plan.Grains.push_back({plan.Lead, first});
  plan.Similarity = 1;
  // The reads of a last grain from out on that the end bend reaches the
  // input's last frame from within its limits, and the one of an even bend.
  std::ptrdiff_t endLow = 0, endHigh = 0, endEven = 0;
  const auto endReach = [&](std::ptrdiff_t out) {
    const double reach = static_cast<double>(bend - 1), last = static_cast<double>(n - 1);
    const double rest = last - static_cast<double>(out);
    endLow = static_cast<std::ptrdiff_t>(std::ceil((last - FMost * reach) / FStep - rest));
    endHigh = static_cast<std::ptrdiff_t>(std::floor((last - FLeast * reach) / FStep - rest));
    endEven = std::lround((last - EvenShift(reach)) / FStep - rest);
  };
  std::vector<std::ptrdiff_t>& lengths = FLengths;
  lengths.assign(1, count > 1 ? plan.Hop + plan.Overlap : plan.Bend + tail - plan.Lead);
  for (std::ptrdiff_t g = 1; g < count; ++g) {
    const std::ptrdiff_t out = plan.Lead + g * plan.Hop;
    const std::ptrdiff_t end = g + 1 < count ? out + plan.Hop + plan.Overlap : plan.Bend + tail;
    const std::ptrdiff_t length = end - out;
    const auto nominal = static_cast<std::ptrdiff_t>(std::lround(
        (static_cast<double>(out) + static_cast<double>(length) / 2) / FStep - static_cast<double>(length) / 2));
    std::ptrdiff_t low = nominal - search, high = nominal + search, prefer = nominal;
    if (anchored && g + 1 == count) {
      // The last grain: among the starts the end bend reaches, the one
      // nearest an even bend; and as far beyond them as the start bend lets
      // all the grains move back or on, whole.
      endReach(out);
      low = endLow - (leadHigh - first);
      high = endHigh + (first - leadLow);
      prefer = endEven;
    } else if (!anchored) {
      // Where nothing follows, a grain reads nothing past the span's last
      // frame: near the end the range moves back, whole.
      high = std::min<std::ptrdiff_t>(
          high, static_cast<std::ptrdiff_t>(std::floor(static_cast<double>(n - 1) / FStep)) - length + 1);
      low = std::min(low, high - 2 * search);
    }
    low = std::max<std::ptrdiff_t>(low, 0);
    high = std::min(high, available - length - 1);
    if (high < low) return;
    double similarity = 0;
    const std::ptrdiff_t read = Splice(plan.Grains.back(), out, plan.Overlap, low, high, prefer, similarity);
    plan.Grains.push_back({out, read});
    lengths.push_back(length);
    plan.Similarity = std::min(plan.Similarity, similarity);
    if (plan.Similarity <= bar && plan.Similarity < SpanSteadyTone) return;
  }
  if (anchored) {
    std::ptrdiff_t move = 0;
    if (count == 1) {
      // No join: the one grain lies where both bends reach it.
      endReach(plan.Lead);
      const std::ptrdiff_t low = std::max(endLow, leadLow), high = std::min(endHigh, plan.Lead > 0 ? leadHigh : 0);
      if (high < low) return;
      move = std::clamp<std::ptrdiff_t>((endEven + first) / 2, low, high) - first;
    } else {
      const std::ptrdiff_t last = plan.Grains.back().Read;
      const std::ptrdiff_t low = std::max(endLow - last, leadLow - first),
                           high = std::min(endHigh - last, leadHigh - first);
      if (high < low) return;
      move = std::clamp<std::ptrdiff_t>(0, low, high);
    }
    for (std::size_t g = 0; g < plan.Grains.size(); ++g) {
      TGrain& grain = plan.Grains[g];
      grain.Read += move;
      if (grain.Read < 0 || grain.Read + lengths[g] + 1 > available) return;
    }
    const TGrain& last = plan.Grains.back();
    plan.Shift = static_cast<double>(n - 1) - FStep * static_cast<double>(last.Read + (n - 1) - last.Out);
    const double reach = static_cast<double>(bend - 1);
    if (plan.Shift < FLeast * reach - 1e-9 || plan.Shift > FMost * reach + 1e-9) return;
  }
  if (plan.Lead > 0) {
    // The start bend, seen from its grain, reaches back onto the input's
    // first frame as the end bend reaches on onto its last.
    plan.LeadShift = FStep * static_cast<double>(plan.Grains.front().Read - plan.Lead);
    const double reach = static_cast<double>(plan.Lead);
    if (plan.LeadShift < FLeast * reach - 1e-9 || plan.LeadShift > FMost * reach + 1e-9) return;
  }
  plan.Made = true;
}

TPitchSpan::TPlan TPitchSpan::Choose(std::size_t frames, bool anchored) {
  if (!anchored) {
    TPlan plan;
    Plan(frames, 0, 0, false, -1, plan);
    return plan;
  }
  const std::size_t longest = frames / 3;
  std::vector<std::size_t> bends;
  for (double seconds : BendSeconds)
    if (const std::size_t b = SpanFrames(seconds, FSampleRate); b <= longest) bends.push_back(b);
  if (bends.empty() && longest >= 8) bends.push_back(longest);
  // First bends that keep near the new pitch, then any within the rate's
  // limits; the wider ones only where they give a steady tone's joins that
  // the near ones cannot (a low tone): a sound that joins no better than
  // noise takes the pitch asked to its ends.
  const double even = EvenShift(1), within = BendNearPitch * FStep;
  // A plan is laid only as far as it may still be taken: joining clearly
  // better than the one kept, or as a steady tone (steadyOnly: only so).
  const auto tier = [&](bool steadyOnly) {
    TPlan plan;
    for (std::size_t b : bends)
      for (std::size_t lead : {std::size_t{0}, b}) {
        const double bar = steadyOnly ? SpanSteadyTone : plan.Made ? plan.Similarity + SpanClearlyBetter : -1;
        TPlan& tried = FTried;
        Plan(frames, lead, b, true, bar, tried);
        if (!tried.Made) continue;
        if (!plan.Made || tried.Similarity > plan.Similarity + SpanClearlyBetter || tried.Similarity >= SpanSteadyTone)
          std::swap(plan, tried);
        if (plan.Similarity >= SpanSteadyTone) return plan;
      }
    return plan;
  };
  FLeast = std::max(FRateLeast, even - within);
  FMost = std::min(FRateMost, even + within);
  TPlan kept = tier(false);
  if (!kept.Made || kept.Similarity < SpanSteadyTone) {
    FLeast = FRateLeast;
    FMost = FRateMost;
    TPlan wide = tier(kept.Made);
    // Grains that only read on join seamlessly whatever the sound; what they
    // gain on the input the wide bends would take back at the old pitch.
    bool jumps = false;
    for (std::size_t g = 1; g < wide.Grains.size(); ++g)
      jumps = jumps || wide.Grains[g].Read != wide.Grains[g - 1].Read + wide.Grains[g].Out - wide.Grains[g - 1].Out;
    if (!kept.Made || (wide.Made && wide.Similarity >= SpanSteadyTone && jumps)) kept = std::move(wide);
  }
  FLeast = FRateLeast;
  FMost = FRateMost;
  return kept;
}

double TPitchSpan::JoinAlike(std::ptrdiff_t went, std::ptrdiff_t read, std::ptrdiff_t overlap, int channel) const {
  const auto available = static_cast<std::ptrdiff_t>(FResampled.size() / FChannels);
  const int from = channel < 0 ? 0 : channel, to = channel < 0 ? FChannels : channel + 1;
  double alike[3] = {};
  const std::vector<float>& fade = dsp::RaisedCosineFade(overlap);
  for (int d = -1; d <= 1; ++d) {
    const std::ptrdiff_t at = read + d;
    if (at < 0 || at + overlap > available) {
      alike[d + 1] = alike[1];
      continue;
    }
    double dot = 0, was = 0, now = 0;
    for (std::ptrdiff_t k = 0; k < overlap; ++k) {
      const double w = fade[static_cast<std::size_t>(k)] * fade[static_cast<std::size_t>(overlap - 1 - k)];
      for (int c = from; c < to; ++c) {
        const double a = Resampled(went + k)[c], b = Resampled(at + k)[c];
        dot += w * a * b;
        was += w * a * a;
        now += w * b * b;
      }
    }
    // Below the last bit of 24-bit audio there is nothing to hear.
    const double floor = 1e-14 * static_cast<double>(overlap * (to - from));
    if (was < floor || now < floor) return 1;
    alike[d + 1] = dot / std::sqrt(was * now);
  }
  return PeakAlike(alike[0], alike[1], alike[2]);
}

double TPitchSpan::Alike(const TPlan& plan, std::size_t channel) const {
  double least = 1;
  for (std::size_t g = 1; g < plan.Grains.size(); ++g) {
    const TGrain &previous = plan.Grains[g - 1], &grain = plan.Grains[g];
    // Where the previous grain would have gone on: the cross-fade's other side.
    const std::ptrdiff_t went = previous.Read + grain.Out - previous.Out;
    if (grain.Read != went)
      least = std::min(least, JoinAlike(went, grain.Read, plan.Overlap, static_cast<int>(channel)));
  }
  return least;
}

void TPitchSpan::ReadAt(double position, double cutoff, float* frame) const {
  const std::size_t ch = FChannels;
  const double whole = std::floor(position);
  const auto at = static_cast<std::ptrdiff_t>(whole) + FOrigin;
  const int half = static_cast<int>(std::ceil(SpanHalfTaps / cutoff));
  const double fraction = position - whole;
  FTaps.resize(static_cast<std::size_t>(2 * half));
  FTurns.Set(cutoff, 2 * half);
  FWindow.SincTaps(fraction + half - 1, 2 * half, half, FTurns, FTaps.data());
  const float* from = FAudio.data() + (at - half + 1) * FChannels;
  if (ch == 1) {
    double weights = 0;
    const double sum = dsp::WeighedSum(FTaps.data(), from, 2 * half, &weights);
    frame[0] = static_cast<float>(sum / weights);
    return;
  }
  if (ch == 2) {
    // Both channels of a frame side by side, four frames' sums at once.
    __m128d s[4] = {_mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd()};
    __m128d w[4] = {s[0], s[0], s[0], s[0]};
    for (int t = 0; t < 2 * half; ++t) {
      const __m128d tap = _mm_set1_pd(FTaps[static_cast<std::size_t>(t)]);
      s[t & 3] = _mm_add_pd(s[t & 3], _mm_mul_pd(tap, dsp::FloatPair(from + 2 * t)));
      w[t & 3] = _mm_add_pd(w[t & 3], tap);
    }
    const __m128d sums = _mm_add_pd(_mm_add_pd(s[0], s[1]), _mm_add_pd(s[2], s[3]));
    const __m128d weights = _mm_add_pd(_mm_add_pd(w[0], w[1]), _mm_add_pd(w[2], w[3]));
    const __m128 out = _mm_cvtpd_ps(_mm_div_pd(sums, weights));
    frame[0] = _mm_cvtss_f32(out);
    frame[1] = _mm_cvtss_f32(_mm_shuffle_ps(out, out, 1));
    return;
  }
  double sums[8] = {}, weights = 0;
  for (int t = 0; t < 2 * half; ++t) {
    const double w = FTaps[static_cast<std::size_t>(t)];
    for (std::size_t c = 0; c < ch; ++c) sums[c] += w * from[static_cast<std::size_t>(t) * ch + c];
    weights += w;
  }
  for (std::size_t c = 0; c < ch; ++c) frame[c] = static_cast<float>(sums[c] / weights);
}

void TPitchSpan::Prepare(const float* input, std::size_t before, std::size_t frames, std::size_t after) {
  const std::size_t ch = FChannels;
  const auto n = static_cast<std::ptrdiff_t>(frames);
  // The audio given, and beyond it its point reflection through the frame
  // at its edge, which goes on with the edge's level and slope: a sound cut
  // off there reads on without a kink for the filters to ring on.
  const auto pad = static_cast<std::ptrdiff_t>(GetContextFrames() + FResampler->GetLeadFrames()) + 8;
  const auto real = static_cast<std::ptrdiff_t>(before + frames + after);
  FOrigin = pad + static_cast<std::ptrdiff_t>(before);
  FAudio.resize(static_cast<std::size_t>(real + 2 * pad) * ch);
  for (std::ptrdiff_t i = 0; i < real + 2 * pad; ++i) {
    const std::ptrdiff_t at = i - pad;
    float* to = FAudio.data() + i * FChannels;
    if (at >= 0 && at < real) {
      std::copy_n(input + at * FChannels, ch, to);
      continue;
    }
    const std::ptrdiff_t edge = at < 0 ? 0 : real - 1;
    const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(2 * edge - at, 0, real - 1);
    TurnedAbout(input + edge * FChannels, input + from * FChannels, to, ch);
  }

  // The span read at the new rate from its first frame on, the resampler's
  // filter reading the audio before it.
  FResampler->Reset();
  if (const std::size_t lead = FResampler->GetLeadFrames(); lead > 0)
    FResampler->Lead(FAudio.data() + (FOrigin - static_cast<std::ptrdiff_t>(lead)) * FChannels, lead);
  const auto needed = static_cast<std::uint64_t>(std::ceil(static_cast<double>(n) / FStep + Margin()));
  const auto fed =
      std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(std::ceil(static_cast<double>(needed) * FStep)) + 2,
                               static_cast<std::ptrdiff_t>(FAudio.size() / ch) - FOrigin);
  FResampled.clear();
  FSplices.clear();
  FResampler->Process(FAudio.data() + FOrigin * FChannels, static_cast<std::size_t>(fed), FResampled);
  FResampler->Flush(needed, FResampled);
}

void TPitchSpan::Render(const TPlan& plan, std::ptrdiff_t n, bool anchored, float* out) const {
  const std::size_t ch = FChannels;
  const std::vector<TGrain>& grains = plan.Grains;
  const std::vector<float>& fade = dsp::RaisedCosineFade(plan.Overlap);
  for (std::size_t g = 0; g < grains.size(); ++g) {
    const TGrain& grain = grains[g];
    const std::ptrdiff_t to = g + 1 < grains.size() ? grains[g + 1].Out : plan.Bend;
    for (std::ptrdiff_t k = grain.Out; k < to; ++k) {
      const float* now = Resampled(grain.Read + k - grain.Out);
      float* frame = out + k * FChannels;
      if (g > 0 && k < grain.Out + plan.Overlap) {
        const TGrain& previous = grains[g - 1];
        const float *was = Resampled(previous.Read + k - previous.Out),
                    w = fade[static_cast<std::size_t>(k - grain.Out)];
        for (std::size_t c = 0; c < ch; ++c) frame[c] = was[c] + w * (now[c] - was[c]);
      } else {
        std::copy_n(now, ch, frame);
      }
    }
  }
  float frame[8];
  if (plan.Lead > 0) {
    // The start bend from the input's first frame onto the first grain,
    // band-limited for its fastest reading.
    const TGrain& first = grains.front();
    const double reach = static_cast<double>(plan.Lead);
    const double cutoff = SpanCutoff / FastestRate(reach, plan.LeadShift);
    const std::ptrdiff_t tail = std::min(BendFade, plan.Lead / 4);
    const std::vector<float>& rise = dsp::RaisedCosineFade(tail);
    for (std::ptrdiff_t k = 0; k < plan.Lead; ++k) {
      const double t = (reach - static_cast<double>(k)) / reach;
      const double plain = FStep * static_cast<double>(first.Read + k - first.Out);
      ReadAt(k == 0 ? 0.0 : plain - BendOffset(t, reach, plan.LeadShift), cutoff, frame);
      float* to = out + k * FChannels;
      if (k >= plan.Lead - tail) {
        const float *grain = Resampled(first.Read + k - first.Out),
                    w = rise[static_cast<std::size_t>(k - (plan.Lead - tail))];
        for (std::size_t c = 0; c < ch; ++c) to[c] = frame[c] + w * (grain[c] - frame[c]);
      } else {
        std::copy_n(frame, ch, to);
      }
    }
  }
  if (anchored) {
    // The end bend back onto the input's last frame, band-limited likewise.
    const TGrain& last = grains.back();
    const double reach = static_cast<double>(n - 1 - plan.Bend);
    const double cutoff = SpanCutoff / FastestRate(reach, plan.Shift);
    const std::ptrdiff_t tail = std::min(BendFade, (n - plan.Bend) / 4);
    const std::vector<float>& rise = dsp::RaisedCosineFade(tail);
    for (std::ptrdiff_t k = plan.Bend; k < n; ++k) {
      const double t = reach > 0 ? static_cast<double>(k - plan.Bend) / reach : 1;
      const double plain = FStep * static_cast<double>(last.Read + k - last.Out);
      ReadAt(k == n - 1 ? static_cast<double>(n - 1) : plain + BendOffset(t, reach, plan.Shift), cutoff, frame);
      float* to = out + k * FChannels;
      if (k - plan.Bend < tail) {
        const float *grain = Resampled(last.Read + k - last.Out), w = rise[static_cast<std::size_t>(k - plan.Bend)];
        for (std::size_t c = 0; c < ch; ++c) to[c] = grain[c] + w * (frame[c] - grain[c]);
      } else {
        std::copy_n(frame, ch, to);
      }
    }
  }
}

void TPitchSpan::Make(const float* input, std::size_t before, std::size_t frames, std::size_t after,
                      std::vector<float>& output) {
  if (frames == 0) return;
  const std::size_t ch = FChannels;
  const bool anchored = after > 0;
  const auto n = static_cast<std::ptrdiff_t>(frames);
  Prepare(input, before, frames, after);
  const TPlan plan = Choose(frames, anchored);
  const std::size_t start = output.size();
  bool together = plan.Made;
  for (std::size_t c = 0; c < ch && together && ch > 1; ++c) together = Alike(plan, c) >= SpanSteadyTone;
  if (ch > 1 && !together) {
    // Joins that are not a steady tone's in every channel: where the
    // channels hold different tones, each channel alone, as a mono file of it.
    const std::size_t total = before + frames + after;
    FChannelSpans.resize(ch);
    std::vector<TPlan> apart(ch);
    bool made = true, steadier = false;
    for (std::size_t c = 0; c < ch && made; ++c) {
      if (!FChannelSpans[c]) FChannelSpans[c] = std::make_unique<TPitchSpan>(1, FSampleRate, FFactor);
      TPitchSpan& alone = *FChannelSpans[c];
      FChannelInput.resize(total);
      for (std::size_t i = 0; i < total; ++i) FChannelInput[i] = input[i * ch + c];
      alone.Prepare(FChannelInput.data(), before, frames, after);
      apart[c] = alone.Choose(frames, anchored);
      made = apart[c].Made;
      if (made &&
          (!plan.Made || (alone.Alike(apart[c], 0) >= SpanSteadyTone && Alike(plan, c) < SpanSteadyTone) ||
           (alone.Alike(apart[c], 0) >= SpanRepeats && alone.Alike(apart[c], 0) > Alike(plan, c) + SpanClearlyBetter)))
        steadier = true;
    }
    if (made && steadier) {
      output.resize(start + frames * ch);
      FChannelOutput.resize(frames);
      for (std::size_t c = 0; c < ch; ++c) {
        FChannelSpans[c]->Render(apart[c], n, anchored, FChannelOutput.data());
        for (std::size_t i = 0; i < frames; ++i) output[start + i * ch + c] = FChannelOutput[i];
      }
      return;
    }
  }
  if (!plan.Made) {
    // Too short for a join: the span as it was.
    output.insert(output.end(), input + before * ch, input + (before + frames) * ch);
    return;
  }
  output.resize(start + frames * ch);
  Render(plan, n, anchored, output.data() + start);
}

}  // namespace dsp
