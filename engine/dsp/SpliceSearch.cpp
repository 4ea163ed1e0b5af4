#include "engine/dsp/SpliceSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/dsp/AudioEffect.h"

extern "C" {
#include <libavutil/tx.h>
}

namespace dsp {

void TSpliceSearch::TTxFree::operator()(AVTXContext* tx) const { av_tx_uninit(&tx); }

TSpliceSearch::TSpliceSearch(int channels, std::size_t overlap, std::size_t positions)
    : FChannels(channels), FOverlap(overlap), FSize(TransformSize(overlap, positions)) {
  const float scale = 1.0f;
  AVTXContext *forward = nullptr, *inverse = nullptr;
  int r = av_tx_init(&forward, &FForwardFn, AV_TX_FLOAT_RDFT, 0, static_cast<int>(FSize), &scale, AV_TX_UNALIGNED);
  FForward.reset(forward);
  if (r >= 0)
    r = av_tx_init(&inverse, &FInverseFn, AV_TX_FLOAT_RDFT, 1, static_cast<int>(FSize), &scale, AV_TX_UNALIGNED);
  FInverse.reset(inverse);
  if (r < 0) throw EDspError("The time stretch cannot be set up.");
  FTime.resize(FSize + 2);
  FCorrelation.resize(FSize + 2);
  FRegionSpectrum.resize(FSize + 2);
  FTargetSpectrum.resize(FSize + 2);
  FSum.resize(FSize + 2);
  // The exact comparison tapers the overlap: the edges of a stretch that
  // holds no whole number of periods then leave the correlation of a tone a
  // pure cosine of the lag, whose peak the neighbours fix to a tiny fraction.
  FWeight.resize(overlap);
  for (std::size_t i = 0; i < overlap; ++i) {
    const double s = std::sin(M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(overlap));
    FWeight[i] = s * s;
  }
}

TSpliceSearch::~TSpliceSearch() = default;

std::size_t TSpliceSearch::TransformSize(std::size_t overlap, std::size_t positions) {
  std::size_t size = 64;
  while (size < positions + overlap) size *= 2;
  return size;
}

double TSpliceSearch::Exact(const float* target, const float* candidate) const {
  double dot = 0, energy = 0;
  for (std::size_t i = 0; i < FOverlap; ++i)
    for (std::size_t c = 0; c < static_cast<std::size_t>(FChannels); ++c) {
      const double t = target[i * FChannels + c], x = candidate[i * FChannels + c];
      dot += FWeight[i] * t * x;
      energy += FWeight[i] * x * x;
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
  std::fill(FSum.begin(), FSum.end(), 0.0f);
  for (std::size_t c = 0; c < ch; ++c) {
    std::fill(FTime.begin(), FTime.end(), 0.0f);
    for (std::size_t i = 0; i < length; ++i) FTime[i] = region[i * ch + c];
    FForwardFn(FForward.get(), FRegionSpectrum.data(), FTime.data(), sizeof(float));
    std::fill(FTime.begin(), FTime.end(), 0.0f);
    for (std::size_t i = 0; i < FOverlap; ++i) FTime[i] = target[i * ch + c];
    FForwardFn(FForward.get(), FTargetSpectrum.data(), FTime.data(), sizeof(float));
    for (std::size_t k = 0; k < FSize + 2; k += 2) {
      const float xr = FRegionSpectrum[k], xi = FRegionSpectrum[k + 1];
      const float tr = FTargetSpectrum[k], ti = FTargetSpectrum[k + 1];
      FSum[k] += xr * tr + xi * ti;
      FSum[k + 1] += xi * tr - xr * ti;
    }
  }
  FInverseFn(FInverse.get(), FCorrelation.data(), FSum.data(), sizeof(AVComplexFloat));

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
    FScore[j] = FCorrelation[j] * scale / std::sqrt(energy);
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
    for (std::size_t c = 0; c < ch; ++c) weighted += FWeight[i] * target[i * ch + c] * target[i * ch + c];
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
