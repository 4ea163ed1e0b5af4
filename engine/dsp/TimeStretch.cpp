#include "engine/dsp/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

#include "engine/dsp/KaiserSinc.h"
#include "engine/dsp/SpliceSearch.h"

namespace dsp {

namespace {

// Long segments with short joins leave most of the output a plain copy of the
// input; the search range holds a whole period of tones down to about 67 Hz.
constexpr double SegmentSeconds = 0.080, OverlapSeconds = 0.012, SearchSeconds = 0.015;
// Segments whose input is held back until more comes, so that the end has
// this many joins to share out what landing on a place costs.
constexpr double ReservedHops = 5;
// What a short input is stretched with: segments short enough for this many
// joins before the end.
constexpr double LeastJoins = 6;
// A join this alike is a steady tone's, whose phase is worth a fraction of a
// frame; anything less alike gains nothing from it.
constexpr double SteadyTone = 0.999;
// Where the end is to land, the nearest match this close to the best costs
// the joins least to reach; and a place shared by the channels that joins a
// channel this close to its own best keeps it with the others.
constexpr double NearlyBest = 0.02, AlikeEnough = 0.1;
// A channel whose own best join is this alike repeats itself (a tone, a
// voice): a shared place that joins it worse would make it dip. Below, a
// join is no better than any other, and the image counts more.
constexpr double Repeats = 0.9;
// The bend's reading runs between these times the input's pace, and never
// faster than the faster of the stretched pace and the pace that would undo
// the stretch (which the audio after it keeps), so that it makes no sound
// steeper than either: its smooth step moves the reading by up to
// 1.5 slip / bend a frame.
constexpr double LandingSlowest = 0.25, LandingFastest = 2;
// The searches of this many shapes are kept.
constexpr std::size_t KeptShapes = 8;
// Half the taps reading between frames, and the Kaiser window's beta: the
// error stays near -100 dB up to 0.9 of the Nyquist frequency.
constexpr int HalfTaps = 32;
constexpr double KaiserBeta = 10;
static_assert(TTimeStretch::ReadReach >= HalfTaps * LandingFastest + 1);

std::size_t Frames(double seconds, double sampleRate, std::size_t least) {
  return std::max(least, static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

}  // namespace

TTimeStretch::TTimeStretch(int channels, int sampleRate, double factor)
    : FChannels(channels),
      FSampleRate(sampleRate),
      FFactor(factor),
      FFastest(std::min(LandingFastest, std::max(1.0, 1 / factor))) {
  Shape(1);
  Reset();
}

void TTimeStretch::Shape(double scale) {
  FScale = scale;
  const double rate = FSampleRate * scale;
  FOverlap = Frames(OverlapSeconds, rate, 8);
  FHop = Frames(SegmentSeconds - OverlapSeconds, rate, 8);
  FSegment = FHop + FOverlap;
  FSearch = Frames(SearchSeconds, rate, 8);
  FInputHop = static_cast<double>(FHop) / FFactor;
  FCentring = static_cast<double>(FSegment) / 2 * (1 / FFactor - 1);
  FReserve = static_cast<std::int64_t>(std::ceil(ReservedHops * FInputHop));
  FFadeIn = &dsp::RaisedCosineFade(static_cast<std::ptrdiff_t>(FOverlap));
  // Setting a search up costs more than many searches: the shapes last used
  // keep theirs, for the next input shaped alike (the full shape, at every
  // new input, above all); a few, since short inputs come in every length.
  const std::pair<std::size_t, std::size_t> key{FOverlap, 2 * FSearch + 1};
  auto searches = FSearches.find(key);
  if (searches == FSearches.end() && FSearches.size() >= KeptShapes) {
    // Another shape's searches take this one, keeping what they took (every
    // new search would take it again, with its first touches).
    auto spare = FSearches.begin();
    if (spare->first == FFullShape) ++spare;
    auto node = FSearches.extract(spare);
    node.key() = key;
    node.mapped().first->Shape(FOverlap, 2 * FSearch + 1);
    if (node.mapped().second) node.mapped().second->Shape(FOverlap, 2 * FSearch + 1);
    searches = FSearches.insert(std::move(node)).position;
  } else if (searches == FSearches.end()) {
    // A mono input's search for all channels is the one for a channel.
    searches = FSearches
                   .emplace(key, std::pair(std::make_unique<TSpliceSearch>(FChannels, FOverlap, 2 * FSearch + 1),
                                           FChannels > 1 ? std::make_unique<TSpliceSearch>(1, FOverlap, 2 * FSearch + 1)
                                                         : nullptr))
                   .first;
  }
  if (scale == 1) FFullShape = key;
  FSplice = searches->second.first.get();
  FChannelSplice = FChannels > 1 ? searches->second.second.get() : FSplice;
}

TTimeStretch::~TTimeStretch() = default;

double TTimeStretch::EarliestSeconds(double factor) {
  return SegmentSeconds / 2 * std::fabs(1 - 1 / factor) + SearchSeconds + OverlapSeconds * std::max(1.0, 1 / factor);
}

void TTimeStretch::Reset() {
  // An input too short for the full segments shrank them for itself alone.
  if (FScale != 1) Shape(1);
  FInput.clear();
  FInputStart = 0;
  FInputEnd = -1;
  FAnchor = -1;
  FBend = 0;
  FSlips.clear();
  FSegments = 0;
  FPrevious.assign(static_cast<std::size_t>(FChannels), TPlace{});
  FOutputFrames = 0;
  FLimit = UINT64_MAX;
}

std::int64_t TTimeStretch::Nominal(std::uint64_t k) const {
  return k == 0 ? 0 : std::max<std::int64_t>(0, std::llround(static_cast<double>(k) * FInputHop + FCentring));
}

TTimeStretch::TPlace TTimeStretch::PlaceAt(double position) {
  const auto start = static_cast<std::int64_t>(std::llround(position));
  return {start, position - static_cast<double>(start)};
}

const float* TTimeStretch::At(std::int64_t index) const {
  return FInput.data() + (index - FInputStart) * static_cast<std::int64_t>(FChannels);
}

std::int64_t TTimeStretch::Available() const {
  return FInputStart + static_cast<std::int64_t>(FInput.size() / static_cast<std::size_t>(FChannels));
}

std::int64_t TTimeStretch::LastStartBeforeEnd() const {
  return FInputEnd - 1 - static_cast<std::int64_t>(FSegment) - HalfTaps;
}

void TTimeStretch::PadTo(std::int64_t end) {
  if (end > Available()) FInput.resize(static_cast<std::size_t>(end - FInputStart) * FChannels, 0.0f);
}

void TTimeStretch::Process(const float* input, std::size_t frames, std::vector<float>& output) {
  FInput.insert(FInput.end(), input, input + frames * FChannels);
  const auto segment = static_cast<std::int64_t>(FSegment);
  for (;;) {
    if (FOutputFrames >= FLimit) return;
    // The segment's own frames, the overlap the next one matches after them,
    // what reading between frames reaches beyond that, and the reserve.
    const std::int64_t last = Available() - 1 - segment - HalfTaps - FReserve;
    if (!Decide(FSegments, FSegments ? &FPrevious : nullptr, last, false, FPlaces)) return;
    Lay(FPlaces, FHop, output);
  }
}

void TTimeStretch::Follow(const float* following, std::size_t frames, double at, double bend) {
  FInputEnd = Available();
  FInput.insert(FInput.end(), following, following + frames * FChannels);
  FAnchor = at;
  FBend = std::max(bend, 0.0);
}

void TTimeStretch::Flush(std::uint64_t totalOutput, std::vector<float>& output) {
  FLimit = totalOutput;
  if (FInputEnd < 0) FInputEnd = Available();
  if (FSegments == 0) {
    // All of a short input is still to lay: segments as short as it needs, to
    // have room for the joins at the end and for a search inside the input.
    const double span = FAnchor >= 0 ? FAnchor - FBend : static_cast<double>(FLimit);
    const double fit =
        std::min(span / (LeastJoins * static_cast<double>(FHop) + static_cast<double>(FOverlap)),
                 static_cast<double>(FInputEnd - HalfTaps - 1) / static_cast<double>(FSegment + 2 * FSearch));
    if (fit < 1) Shape(std::max(fit, 0.0));
  }
  if (FAnchor >= 0 && LayAnchored(output)) return;
  const auto search = static_cast<std::int64_t>(FSearch), segment = static_cast<std::int64_t>(FSegment);
  while (FOutputFrames < FLimit) {
    const TPlaces* previous = FSegments ? &FPrevious : nullptr;
    if (!Decide(FSegments, previous, LastStartBeforeEnd(), true, FPlaces)) {
      // An input too short for the shortest segments: reads run on into
      // silence.
      PadTo(Nominal(FSegments) + search + segment + HalfTaps + 1);
      Decide(FSegments, previous, Available() - 1 - segment - HalfTaps, false, FPlaces);
    }
    Lay(FPlaces, FHop, output);
  }
}

const float* TTimeStretch::Lane(std::int64_t index, std::size_t frames, std::size_t c, std::vector<float>& lane) const {
  lane.resize(frames);
  const float* from = At(index) + c;
  for (std::size_t i = 0; i < frames; ++i) lane[i] = from[i * FChannels];
  return lane.data();
}

bool TTimeStretch::Decide(std::uint64_t k, const TPlaces* previous, std::int64_t last, bool atEnd, TPlaces& places) {
  const std::size_t ch = FChannels;
  places.assign(ch, TPlace{});
  if (!previous) return last >= 0;
  const auto hop = static_cast<std::int64_t>(FHop), search = static_cast<std::int64_t>(FSearch);
  // Input indexes are counted from the start of the input.
  const std::int64_t nominal = Nominal(k);
  std::int64_t low = std::max<std::int64_t>(0, nominal - search), high = nominal + search;
  if (high > last) {
    if (!atEnd) return false;
    // Near the end the range moves back whole.
    high = last;
    low = std::min(low, high - 2 * search);
  }
  low = std::max(low, FInputStart);
  if (high < low) return false;
  // Where each channel's previous segment would have gone on.
  FTarget.resize(FOverlap * ch);
  for (std::size_t c = 0; c < ch; ++c) {
    const float* natural = At((*previous)[c].Start + hop) + c;
    for (std::size_t i = 0; i < FOverlap; ++i) FTarget[i * ch + c] = natural[i * ch];
  }
  const auto positions = static_cast<std::size_t>(high - low + 1);
  const auto prefer = static_cast<std::size_t>(std::clamp<std::int64_t>(nominal - low, 0, high - low));
  const TSpliceSearch::TMatch shared = FSplice->Find(FTarget.data(), At(low), positions, prefer);
  for (std::size_t c = 0; c < ch; ++c) {
    TSpliceSearch::TMatch match = shared;
    if (ch > 1) {
      // The shared place as this channel alone sees it, and its own best.
      const float* target = Lane((*previous)[c].Start + hop, FOverlap, c, FLaneTarget);
      const float* region = Lane(low, positions + FOverlap - 1, c, FLaneRegion);
      match = FChannelSplice->MatchAt(target, region, positions, shared.Offset);
      const TSpliceSearch::TMatch own = FChannelSplice->Find(target, region, positions, prefer);
      if (own.Similarity >= Repeats && match.Similarity < own.Similarity - NearlyBest) match = own;
    }
    TPlace& place = places[c];
    place = {low + static_cast<std::int64_t>(match.Offset), 0};
    // The match was made against whole frames of the previous segment's
    // continuation, which itself lay its fraction between frames.
    if (match.Similarity >= SteadyTone && place.Start >= HalfTaps + FInputStart) {
      place.Fraction = (*previous)[c].Fraction + match.Fraction;
      if (place.Fraction > 0.5)
        place.Fraction -= 1, ++place.Start;
      else if (place.Fraction < -0.5)
        place.Fraction += 1, --place.Start;
    }
  }
  return true;
}

void TTimeStretch::Lay(const TPlaces& places, std::size_t frames, std::vector<float>& output) {
  const std::size_t ch = FChannels;
  const auto hop = static_cast<std::int64_t>(FHop);
  FNext.resize(frames * ch);
  for (std::size_t c = 0; c < ch; ++c) {
    const double slip = FSlips.empty() ? 0 : FSlips[c];
    PadTo(places[c].Start + static_cast<std::int64_t>(frames + std::ceil(std::fabs(slip))) + 2 * HalfTaps + 1);
    if (slip != 0 && static_cast<double>(FOutputFrames + frames) > FAnchor - FBend)
      ReadBent(places[c], c, frames, FOutputFrames, slip, FNext.data());
    else
      Read(places[c], c, frames, FNext.data());
  }
  if (FSegments > 0) {
    FJoin.resize(FOverlap * ch);
    for (std::size_t c = 0; c < ch; ++c)
      Read({FPrevious[c].Start + hop, FPrevious[c].Fraction}, c, FOverlap, FJoin.data());
    for (std::size_t c = 0; c < ch; ++c) {
      // Two stretches only partly alike cancel part of each other where they
      // are mixed: the mix is raised by what that takes from its power (no
      // more), so that the level goes from the one's to the other's without a
      // dip. Alike ones, and sound beside silence, are mixed as they are.
      double alike = 0, going = 0, coming = 0;
      for (std::size_t i = 0; i < FOverlap; ++i) {
        const double a = FJoin[i * ch + c], b = FNext[i * ch + c];
        alike += a * b;
        going += a * a;
        coming += b * b;
      }
      const double across = std::sqrt(going * coming);
      const double r = across > 0 ? std::clamp(alike / across, 0.0, 1.0) : 1.0;
      for (std::size_t i = 0; i < FOverlap; ++i) {
        const double w = (*FFadeIn)[i];
        const double mixed = (1 - w) * (1 - w) * going + w * w * coming + 2 * w * (1 - w) * r * across;
        const double whole = mixed + 2 * w * (1 - w) * (1 - r) * across;
        const auto gain = static_cast<float>(mixed > 0 ? std::clamp(std::sqrt(whole / mixed), 1.0, M_SQRT2) : 1.0);
        float& to = FNext[i * ch + c];
        const float from = FJoin[i * ch + c];
        to = gain * (from + static_cast<float>(w) * (to - from));
      }
    }
  }
  Emit(FNext.data(), frames, output);
  FPrevious = places;
  ++FSegments;
  if (FInputEnd >= 0) return;
  // Forget input that no later segment can reach.
  const auto search = static_cast<std::int64_t>(FSearch), segment = static_cast<std::int64_t>(FSegment);
  std::int64_t earliest = Nominal(FSegments) - search;
  for (const TPlace& place : FPrevious) earliest = std::min(earliest, place.Start + hop);
  const std::int64_t keepFrom = earliest - HalfTaps - 1;
  const std::int64_t drop = keepFrom - FInputStart;
  if (drop > 4 * segment) {
    FInput.erase(FInput.begin(), FInput.begin() + drop * static_cast<std::int64_t>(ch));
    FInputStart += drop;
  }
}

bool TTimeStretch::LayAnchored(std::vector<float>& output) {
  const std::size_t ch = FChannels;
  const auto hop = static_cast<std::int64_t>(FHop), search = static_cast<std::int64_t>(FSearch);
  // Output position o holds input o - shift from the anchored segment on,
  // which starts on a segment's place at least an overlap and the bend
  // before the anchor.
  const double shift = FAnchor - static_cast<double>(FInputEnd - 1);
  const double room = FAnchor - static_cast<double>(FOverlap) - FBend;
  if (room < static_cast<double>(hop)) return false;
  const auto anchoredIndex = static_cast<std::uint64_t>(room / static_cast<double>(hop));
  if (anchoredIndex < FSegments) return false;
  // The segments up to it, each where it best continues the one before.
  std::vector<TPlaces>& places = FAnchoring;
  places.resize(static_cast<std::size_t>(anchoredIndex - FSegments));
  for (std::size_t i = 0; i < places.size(); ++i) {
    const TPlaces* previous = i > 0 ? &places[i - 1] : FSegments ? &FPrevious : nullptr;
    if (!Decide(FSegments + i, previous, LastStartBeforeEnd(), true, places[i])) return false;
  }
  // Where the last of them would best go on, near the anchored start, in
  // each channel: the join there is short of that by shortfall frames, which
  // that channel's joins laid here share, so that each misses its best by
  // as little.
  const TPlaces& last = places.empty() ? FPrevious : places.back();
  const double anchored = static_cast<double>(anchoredIndex) * static_cast<double>(hop) - shift;
  const std::int64_t low = std::max(static_cast<std::int64_t>(std::llround(anchored)) - search, FInputStart);
  const std::int64_t high = static_cast<std::int64_t>(std::llround(anchored)) + search;
  // A short input stretched far may reach the anchor only from before its
  // first frame.
  if (high < low) return false;
  PadTo(high + static_cast<std::int64_t>(FOverlap));
  const auto positions = static_cast<std::size_t>(high - low + 1);
  // The first segment stays with the input's first frame.
  const std::size_t fixed = FSegments == 0 && !places.empty() ? 1 : 0;
  std::vector<double>& shares = FShares;
  shares.resize(ch);
  FSlips.assign(ch, 0.0);
  const double most = FBend * (FFastest - 1) / 1.5, least = FBend * (LandingSlowest - 1) / 1.5;
  for (std::size_t c = 0; c < ch; ++c) {
    const float* target = Lane(last[c].Start + hop, FOverlap, c, FLaneTarget);
    const float* region = Lane(low, positions + FOverlap - 1, c, FLaneRegion);
    const auto prefer = static_cast<std::size_t>(std::llround(anchored) - low);
    const auto slipOf = [&](const TSpliceSearch::TMatch& match) {
      return anchored -
             (static_cast<double>(low + static_cast<std::int64_t>(match.Offset)) + match.Fraction + last[c].Fraction);
    };
    TSpliceSearch::TMatch match =
        FChannelSplice->FindNearest(target, region, positions, prefer, NearlyBest, most, -least);
    // Where the sound changes there (a note struck), a join a little less
    // alike that the bend reaches costs less than slips at every join.
    if (const double slip = slipOf(match); slip < least || slip > most) {
      const TSpliceSearch::TMatch reached =
          FChannelSplice->FindNearest(target, region, positions, prefer, AlikeEnough, most, -least);
      if (const double other = slipOf(reached); other >= least && other <= most) match = reached;
    }
    const double best = anchored - slipOf(match);
    FSlips[c] = std::clamp(anchored - best, least, most);
    shares[c] = (anchored - best - FSlips[c]) / static_cast<double>(places.size() - fixed + 1);
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t c = 0; c < ch; ++c) {
      const double moved = i < fixed ? 0 : shares[c] * static_cast<double>(i - fixed + 1);
      const double position = static_cast<double>(places[i][c].Start) + places[i][c].Fraction + moved;
      places[i][c] = PlaceAt(std::max(position, static_cast<double>(FInputStart)));
    }
    Lay(places[i], FHop, output);
  }
  // The last segment reads on from where its join is best and bends onto the
  // anchor.
  TPlaces& end = FPlaces;
  end.resize(ch);
  for (std::size_t c = 0; c < ch; ++c) end[c] = PlaceAt(anchored - FSlips[c]);
  if (FOutputFrames < FLimit) Lay(end, static_cast<std::size_t>(FLimit - FOutputFrames), output);
  return true;
}

void TTimeStretch::Emit(const float* data, std::size_t frames, std::vector<float>& output) {
  auto count = static_cast<std::size_t>(std::min<std::uint64_t>(frames, FLimit - FOutputFrames));
  output.insert(output.end(), data, data + count * FChannels);
  FOutputFrames += count;
}

void TTimeStretch::MakeKernel(double fraction, std::vector<float>& kernel) const {
  // Tap t weighs input frame start + i - HalfTaps + 1 + t for output frame i.
  kernel.resize(2 * HalfTaps);
  double taps[2 * HalfTaps];
  dsp::KaiserSincTaps(fraction + HalfTaps - 1, 2 * HalfTaps, HalfTaps, 1, KaiserBeta, dsp::BesselI0(KaiserBeta), taps);
  std::copy(taps, taps + 2 * HalfTaps, kernel.begin());
}

void TTimeStretch::Read(const TPlace& place, std::size_t c, std::size_t frames, float* dest) {
  const std::size_t ch = FChannels;
  if (place.Fraction == 0 && place.Start >= FInputStart) {
    const float* from = At(place.Start) + c;
    for (std::size_t i = 0; i < frames; ++i) dest[i * ch + c] = from[i * ch];
    return;
  }
  MakeKernel(place.Fraction, FKernel);
  // Sixteen frames at a time: four sums side by side keep the vector unit
  // busy. The lane is padded with silence to whole blocks, and before the
  // input's first frame.
  constexpr std::size_t Taps = 2 * HalfTaps, Block = 16;
  const std::size_t blocks = (frames + Block - 1) / Block;
  FLane.resize(blocks * Block + Taps);
  FLaneOut.resize(blocks * Block);
  const std::int64_t first = place.Start - (HalfTaps - 1);
  const auto silent = static_cast<std::size_t>(
      std::clamp<std::int64_t>(FInputStart - first, 0, static_cast<std::int64_t>(frames + Taps - 1)));
  const float* from =
      FInput.data() + (first + static_cast<std::int64_t>(silent) - FInputStart) * static_cast<std::int64_t>(ch);
  const std::size_t have = frames + Taps - 1;
  std::fill(FLane.begin(), FLane.begin() + static_cast<std::ptrdiff_t>(silent), 0.0f);
  for (std::size_t n = silent; n < have; ++n) FLane[n] = from[(n - silent) * ch + c];
  std::fill(FLane.begin() + static_cast<std::ptrdiff_t>(have), FLane.end(), 0.0f);
  for (std::size_t b = 0; b < blocks; ++b) {
    const float* x = FLane.data() + b * Block;
    __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    for (std::size_t t = 0; t < Taps; ++t, ++x) {
      const __m128 k = _mm_set1_ps(FKernel[t]);
      s0 = _mm_add_ps(s0, _mm_mul_ps(k, _mm_loadu_ps(x)));
      s1 = _mm_add_ps(s1, _mm_mul_ps(k, _mm_loadu_ps(x + 4)));
      s2 = _mm_add_ps(s2, _mm_mul_ps(k, _mm_loadu_ps(x + 8)));
      s3 = _mm_add_ps(s3, _mm_mul_ps(k, _mm_loadu_ps(x + 12)));
    }
    float* out = FLaneOut.data() + b * Block;
    _mm_storeu_ps(out, s0);
    _mm_storeu_ps(out + 4, s1);
    _mm_storeu_ps(out + 8, s2);
    _mm_storeu_ps(out + 12, s3);
  }
  for (std::size_t i = 0; i < frames; ++i) dest[i * ch + c] = FLaneOut[i];
}

void TTimeStretch::ReadBent(const TPlace& place, std::size_t c, std::size_t frames, std::uint64_t first, double slip,
                            float* dest) {
  Read(place, c, frames, dest);
  const std::size_t ch = FChannels;
  const double from = FAnchor - FBend;
  // Band-limited for the fastest reading, the taps widened to match.
  const double cutoff = 1 / FFastest;
  const int half = static_cast<int>(std::ceil(HalfTaps / cutoff));
  const dsp::TKaiserSincTable& table = dsp::TKaiserSincTable::Get(half, cutoff, KaiserBeta);
  const auto taps = static_cast<std::size_t>(2 * half);
  FTaps.resize(taps);
  // The channel's frames in a row, as far as the bend reads.
  const float* lane = At(FInputStart);
  std::int64_t laneStart = FInputStart;
  if (ch > 1) {
    const auto reach = static_cast<std::int64_t>(std::ceil(std::fabs(slip))) + half + 2;
    laneStart = std::max(FInputStart, place.Start - reach);
    const std::int64_t laneEnd = std::min(Available(), place.Start + static_cast<std::int64_t>(frames) + reach);
    FBentLane.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, laneEnd - laneStart)));
    const float* x = At(laneStart) + c;
    for (std::size_t k = 0; k < FBentLane.size(); ++k) FBentLane[k] = x[k * ch];
    lane = FBentLane.data();
  }
  // Past the bend every frame is read at the same fraction: one kernel serves.
  double made = -1, allWeights = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double o = static_cast<double>(first + i);
    if (o <= from) continue;
    const double t = std::min(1.0, (o - from) / FBend), moved = slip * t * t * (3 - 2 * t);
    const double position = static_cast<double>(place.Start) + place.Fraction + static_cast<double>(i) + moved;
    const double whole = std::floor(position), fraction = position - whole;
    const std::int64_t low = static_cast<std::int64_t>(whole) - half + 1;
    double sum = 0, weights = 0;
    if (low >= FInputStart) {
      const float* x = lane + (low - laneStart);
      sum = fraction != made ? table.TapsAndSum(fraction, x, FTaps.data(), allWeights)
                             : dsp::WeighedSum(FTaps.data(), x, 2 * half);
      weights = allWeights;
    } else {
      if (fraction != made) {
        table.Taps(fraction, FTaps.data());
        allWeights = 0;
        for (std::size_t k = 0; k < taps; ++k) allWeights += FTaps[k];
      }
      // Before the input's first frame there is nothing to weigh.
      for (std::size_t k = 0; k < taps; ++k) {
        const std::int64_t at = low + static_cast<std::int64_t>(k);
        if (at < FInputStart) continue;
        sum += FTaps[k] * At(at)[c];
        weights += FTaps[k];
      }
    }
    made = fraction;
    dest[i * ch + c] = static_cast<float>(sum / weights);
  }
}

}  // namespace dsp
