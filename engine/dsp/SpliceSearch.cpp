#include "engine/dsp/SpliceSearch.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <utility>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/MadeOnce.h"

extern "C" {
#include <libavutil/tx.h>
}

namespace dsp {

namespace {

struct TTxFree {
  void operator()(AVTXContext* tx) const { av_tx_uninit(&tx); }
};

// Storage aligned as the transforms' vector code needs it: given unaligned
// buffers, the library can only take its plain code.
template <class T>
struct TAlignedAllocator {
  using value_type = T;
  static constexpr std::align_val_t Alignment{64};
  TAlignedAllocator() = default;
  template <class U>
  explicit TAlignedAllocator(const TAlignedAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Alignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, Alignment); }
  bool operator==(const TAlignedAllocator&) const { return true; }
};
using TAlignedFloats = std::vector<float, TAlignedAllocator<float>>;

// Works kept for the next searches, at most this many of a size: more than
// threads search at once.
constexpr std::size_t MostKeptWorks = 16;

}  // namespace

struct TSpliceSearch::TWork {
  std::size_t Size = 0;
  std::unique_ptr<AVTXContext, TTxFree> Forward, Inverse;
  void (*ForwardFn)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
  void (*InverseFn)(AVTXContext*, void*, void*, std::ptrdiff_t) = nullptr;
  TAlignedFloats Time, Correlation;
  TAlignedFloats RegionSpectrum, TargetSpectrum, Sum;  // complex, interleaved re/im
};

struct TSpliceSearch::TKeptWorks {
  std::mutex Lock;
  std::vector<std::unique_ptr<TWork>> Works;
};

// Never freed: a search may end after the program's statics have.
TSpliceSearch::TKeptWorks& TSpliceSearch::KeptWorks() {
  static auto* kept = new TKeptWorks;
  return *kept;
}

std::unique_ptr<TSpliceSearch::TWork> TSpliceSearch::TakeWork(std::size_t size) {
  {
    TKeptWorks& list = KeptWorks();
    const std::lock_guard<std::mutex> held(list.Lock);
    for (auto kept = list.Works.rbegin(); kept != list.Works.rend(); ++kept)
      if ((*kept)->Size == size) {
        std::unique_ptr<TWork> work = std::move(*kept);
        list.Works.erase(std::next(kept).base());
        return work;
      }
  }
  auto work = std::make_unique<TWork>();
  work->Size = size;
  const float scale = 1.0f;
  AVTXContext *forward = nullptr, *inverse = nullptr;
  int r = av_tx_init(&forward, &work->ForwardFn, AV_TX_FLOAT_RDFT, 0, static_cast<int>(size), &scale, 0);
  work->Forward.reset(forward);
  if (r >= 0) r = av_tx_init(&inverse, &work->InverseFn, AV_TX_FLOAT_RDFT, 1, static_cast<int>(size), &scale, 0);
  work->Inverse.reset(inverse);
  if (r < 0) throw EDspError("The time stretch cannot be set up.");
  for (TAlignedFloats* buffer :
       {&work->Time, &work->Correlation, &work->RegionSpectrum, &work->TargetSpectrum, &work->Sum})
    buffer->resize(size + 2);
  return work;
}

void TSpliceSearch::GiveWork(std::unique_ptr<TWork> work) {
  TKeptWorks& list = KeptWorks();
  const std::lock_guard<std::mutex> held(list.Lock);
  const auto alike = std::count_if(list.Works.begin(), list.Works.end(),
                                   [&](const std::unique_ptr<TWork>& kept) { return kept->Size == work->Size; });
  if (static_cast<std::size_t>(alike) < MostKeptWorks) list.Works.push_back(std::move(work));
}

// Lent to one search for one scoring, and back to the kept ones after it.
class TSpliceSearch::TLease {
public:
  explicit TLease(std::size_t size) : FWork(TakeWork(size)) {}
  ~TLease() {
    try {
      GiveWork(std::move(FWork));
    } catch (...) {
      // Not kept: freed here.
    }
  }
  TLease(const TLease&) = delete;
  TLease& operator=(const TLease&) = delete;
  TWork& operator*() const { return *FWork; }

private:
  std::unique_ptr<TWork> FWork;
};

TSpliceSearch::TSpliceSearch(int channels, std::size_t overlap, std::size_t positions) : FChannels(channels) {
  Shape(overlap, positions);
}

void TSpliceSearch::Shape(std::size_t overlap, std::size_t positions) {
  if (FWeight && overlap == FOverlap && TransformSize(overlap, positions) == FSize) return;
  FOverlap = overlap;
  FSize = TransformSize(overlap, positions);
  FWeight = &Taper(overlap);
}

const std::vector<double>& TSpliceSearch::Taper(std::size_t overlap) {
  // The exact comparison tapers the overlap: the edges of a stretch that
  // holds no whole number of periods then leave the correlation of a tone a
  // pure cosine of the lag, whose peak the neighbours fix to a tiny fraction.
  // Reckoned once for each overlap: searches of a few overlaps are set up
  // again at every piece of sound, a sine a frame each.
  return dsp::MadeOnce(overlap, [overlap] {
    std::vector<double> taper;
    taper.reserve(overlap);
    for (std::size_t i = 0; i < overlap; ++i) {
      const double s = std::sin(M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(overlap));
      taper.push_back(s * s);
    }
    return taper;
  });
}

TSpliceSearch::~TSpliceSearch() = default;

std::size_t TSpliceSearch::TransformSize(std::size_t overlap, std::size_t positions) {
  std::size_t size = 64;
  while (size < positions + overlap) size *= 2;
  return size;
}

double TSpliceSearch::Exact(const float* target, const float* candidate) const {
  double dot = 0, energy = 0;
  const double* weight = FWeight->data();
  for (std::size_t i = 0; i < FOverlap; ++i)
    for (std::size_t c = 0; c < static_cast<std::size_t>(FChannels); ++c) {
      const double t = target[i * FChannels + c], x = candidate[i * FChannels + c];
      dot += weight[i] * t * x;
      energy += weight[i] * x * x;
    }
  return energy > 0 ? dot / std::sqrt(energy) : 0;
}

double TSpliceSearch::Score(const float* target, const float* region, std::size_t positions) {
  const std::size_t ch = FChannels, length = positions + FOverlap - 1;
  double targetEnergy = 0;
  for (std::size_t i = 0; i < FOverlap * ch; ++i) targetEnergy += static_cast<double>(target[i]) * target[i];
  // Below the last bit of 24-bit audio there is nothing to match.
  if (targetEnergy < 1e-14 * static_cast<double>(FOverlap * ch)) return 0;

  // Sum over the channels of region (x) target, as spectra: X * conj(T).
  const TLease lease(FSize);
  TWork& w = *lease;
  std::fill(w.Sum.begin(), w.Sum.end(), 0.0f);
  for (std::size_t c = 0; c < ch; ++c) {
    std::fill(w.Time.begin(), w.Time.end(), 0.0f);
    for (std::size_t i = 0; i < length; ++i) w.Time[i] = region[i * ch + c];
    w.ForwardFn(w.Forward.get(), w.RegionSpectrum.data(), w.Time.data(), sizeof(float));
    std::fill(w.Time.begin(), w.Time.end(), 0.0f);
    for (std::size_t i = 0; i < FOverlap; ++i) w.Time[i] = target[i * ch + c];
    w.ForwardFn(w.Forward.get(), w.TargetSpectrum.data(), w.Time.data(), sizeof(float));
    for (std::size_t k = 0; k < FSize + 2; k += 2) {
      const float xr = w.RegionSpectrum[k], xi = w.RegionSpectrum[k + 1];
      const float tr = w.TargetSpectrum[k], ti = w.TargetSpectrum[k + 1];
      w.Sum[k] += xr * tr + xi * ti;
      w.Sum[k + 1] += xi * tr - xr * ti;
    }
  }
  w.InverseFn(w.Inverse.get(), w.Correlation.data(), w.Sum.data(), sizeof(AVComplexFloat));

  // Each position's energy over the overlap, from running sums.
  FEnergy.assign(length + 1, 0.0);
  for (std::size_t i = 0; i < length; ++i) {
    double e = 0;
    for (std::size_t c = 0; c < ch; ++c) e += static_cast<double>(region[i * ch + c]) * region[i * ch + c];
    FEnergy[i + 1] = FEnergy[i] + e;
  }
  // A floor keeps near-silent positions from winning by dividing by nothing.
  const double floor = 1e-6 * targetEnergy, scale = 1.0 / static_cast<double>(FSize);
  FScore.resize(positions);
  FBest = -1e300;
  for (std::size_t j = 0; j < positions; ++j) {
    const double energy = std::max(FEnergy[j + FOverlap] - FEnergy[j], 0.0) + floor;
    FScore[j] = w.Correlation[j] * scale / std::sqrt(energy);
    FBest = std::max(FBest, FScore[j]);
  }
  return targetEnergy;
}

TSpliceSearch::TMatch TSpliceSearch::Find(const float* target, const float* region, std::size_t positions,
                                          std::size_t prefer) {
  const double targetEnergy = Score(target, region, positions);
  if (targetEnergy == 0) return {prefer, 0, 0};
  const std::size_t ch = FChannels;
  // The transform's rounding, relative to the best possible score, is far
  // below this margin; the best few within it are compared exactly.
  const double margin = 1e-4 * std::sqrt(targetEnergy);
  FNear.clear();
  for (std::size_t j = 0; j < positions; ++j)
    if (FScore[j] >= FBest - margin) FNear.push_back(j);
  constexpr std::size_t MaxExact = 16;
  if (FNear.size() > MaxExact) {
    std::nth_element(FNear.begin(), FNear.begin() + MaxExact, FNear.end(),
                     [&](std::size_t a, std::size_t b) { return FScore[a] > FScore[b]; });
    FNear.resize(MaxExact);
  }
  const auto distance = [&](std::size_t p) { return p > prefer ? p - prefer : prefer - p; };
  std::size_t chosen = FNear.front();
  double chosenScore = -1e300;
  for (std::size_t j : FNear) {
    const double score = Exact(target, region + j * ch);
    // Repeats of a steady tone match equally well: the nearest keeps the timing.
    const double tie = 1e-12 * std::fabs(score);
    if (score > chosenScore + tie || (score >= chosenScore - tie && distance(j) < distance(chosen)))
      chosen = j, chosenScore = score;
  }
  return Refine(target, region, positions, chosen, chosenScore);
}

TSpliceSearch::TMatch TSpliceSearch::FindNearest(const float* target, const float* region, std::size_t positions,
                                                 std::size_t prefer, double tolerance, double below, double above) {
  const double targetEnergy = Score(target, region, positions);
  if (targetEnergy == 0) return {prefer, 0, 0};
  // The peaks of the correlation that come near the best, the nearest first.
  const double threshold = FBest - tolerance * std::sqrt(targetEnergy);
  const auto distance = [&](std::size_t p) {
    const double d = static_cast<double>(p) - static_cast<double>(prefer);
    return std::pair(std::max({0.0, d - above, -d - below}), std::fabs(d));
  };
  std::size_t chosen = positions;
  for (std::size_t j = 0; j < positions; ++j) {
    const bool peak = (j == 0 || FScore[j] >= FScore[j - 1]) && (j + 1 == positions || FScore[j] >= FScore[j + 1]);
    if (peak && FScore[j] >= threshold && (chosen == positions || distance(j) < distance(chosen))) chosen = j;
  }
  return Refine(target, region, positions, chosen, Exact(target, region + chosen * FChannels));
}

TSpliceSearch::TMatch TSpliceSearch::MatchAt(const float* target, const float* region, std::size_t positions,
                                             std::size_t at) const {
  return Refine(target, region, positions, at, Exact(target, region + at * FChannels));
}

TSpliceSearch::TMatch TSpliceSearch::Refine(const float* target, const float* region, std::size_t positions,
                                            std::size_t chosen, double chosenScore) const {
  const std::size_t ch = FChannels;
  double weighted = 0;
  for (std::size_t i = 0; i < FOverlap; ++i)
    for (std::size_t c = 0; c < ch; ++c) weighted += (*FWeight)[i] * target[i * ch + c] * target[i * ch + c];
  TMatch match{chosen, 0, weighted > 0 ? chosenScore / std::sqrt(weighted) : 0};
  if (chosen == 0 || chosen + 1 >= positions) return match;
  // Around a peak the correlation of a tone follows a cosine of the lag:
  // three points fix it. Where it does not (a flat or odd peak), a parabola.
  const double a = Exact(target, region + (chosen - 1) * ch), b = chosenScore;
  const double c = Exact(target, region + (chosen + 1) * ch);
  const double cosine = (a + c) / (2 * b);
  double fraction = 0;
  if (b > 0 && cosine > -1 && cosine < 1 - 1e-12) {
    const double w = std::acos(cosine);
    fraction = std::atan((c - a) / (2 * b * std::sin(w))) / w;
  } else if (a - 2 * b + c < 0) {
    fraction = 0.5 * (a - c) / (a - 2 * b + c);
  }
  match.Fraction = std::clamp(fraction, -0.5, 0.5);
  return match;
}

}  // namespace dsp
