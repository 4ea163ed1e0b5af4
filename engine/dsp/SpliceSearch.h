#pragma once
// Where a stretch of audio best continues another: the normalised
// cross-correlation of a target (overlap frames) with every position of a
// search region, summed over the channels. The correlation runs by FFT over
// all positions at once; the few positions that come out (nearly) best are
// then compared again exactly, so that the rounding of the transform never
// decides between two near-perfect matches.
#include <cstddef>
#include <memory>
#include <vector>

struct AVTXContext;

namespace dsp {

class TSpliceSearch {
public:
  // At most positions candidates, each compared over overlap frames.
  TSpliceSearch(int channels, std::size_t overlap, std::size_t positions);
  ~TSpliceSearch();
  TSpliceSearch(const TSpliceSearch &) = delete;
  TSpliceSearch &operator=(const TSpliceSearch &) = delete;

  // region holds positions + overlap - 1 interleaved frames; returns the
  // offset of the best start, preferring the one nearest to prefer among
  // equals. A silent target matches anything: prefer comes back.
  std::size_t Find(const float *target, const float *region, std::size_t positions, std::size_t prefer);

private:
  struct TTxFree {
    void operator()(AVTXContext *tx) const;
  };
  double Exact(const float *target, const float *candidate) const;

  int FChannels;
  std::size_t FOverlap, FSize;
  std::unique_ptr<AVTXContext, TTxFree> FForward, FInverse;
  void (*FForwardFn)(AVTXContext *, void *, void *, std::ptrdiff_t) = nullptr;
  void (*FInverseFn)(AVTXContext *, void *, void *, std::ptrdiff_t) = nullptr;
  std::vector<float> FTime, FCorrelation;
  std::vector<float> FRegionSpectrum, FTargetSpectrum, FSum; // complex, interleaved re/im
  std::vector<double> FEnergy;                                // running energy of the region
  std::vector<double> FScore;
  std::vector<std::size_t> FNear;                             // positions compared exactly
};

} // namespace dsp
