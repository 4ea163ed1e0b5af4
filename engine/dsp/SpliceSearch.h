#pragma once
// Where a stretch of audio best continues another: the normalised
// cross-correlation of a target (overlap frames) with every position of a
// search region, summed over the channels. The correlation runs by FFT over
// all positions at once; the few positions that come out (nearly) best are
// then compared again exactly, so that the rounding of the transform never
// decides between two near-perfect matches, and the neighbours of the best
// tell where between two frames the match would be best.
#include <cstddef>
#include <memory>
#include <vector>

namespace dsp {

class TSpliceSearch {
public:
  // At most positions candidates, each compared over overlap frames.
  TSpliceSearch(int channels, std::size_t overlap, std::size_t positions);
  // The transform's length for that many candidates: searches of one length
  // and overlap score alike, so that one can serve for another.
  static std::size_t TransformSize(std::size_t overlap, std::size_t positions);
  ~TSpliceSearch();
  // For candidates of another shape, keeping what the old one took.
  void Shape(std::size_t overlap, std::size_t positions);
  TSpliceSearch(const TSpliceSearch&) = delete;
  TSpliceSearch& operator=(const TSpliceSearch&) = delete;

  struct TMatch {
    std::size_t Offset;  // the best start in the region
    double Fraction;     // -0.5..0.5: where between frames the best would lie
    double Similarity;   // normalised correlation at Offset, 1 for a perfect match
  };
  // region holds positions + overlap - 1 interleaved frames. Among equals
  // the start nearest to prefer wins. A silent target matches anything:
  // prefer comes back, with similarity 0.
  TMatch Find(const float* target, const float* region, std::size_t positions, std::size_t prefer);
  // The start nearest to prefer among those whose match is a peak within
  // tolerance (of similarity) of the best; starts from below frames before
  // prefer to above frames after it are as near as prefer, the nearest of
  // them to prefer first.
  TMatch FindNearest(const float* target, const float* region, std::size_t positions, std::size_t prefer,
                     double tolerance, double below = 0, double above = 0);
  // The match at a given start, with where between frames it would be best.
  TMatch MatchAt(const float* target, const float* region, std::size_t positions, std::size_t at) const;

private:
  // The transforms of one size and their buffers: setting a transform up
  // costs more than many searches, and searches of ever new overlaps (a
  // stretch shaped for each short input) come and go, so that searches of a
  // size share them, each taking one for as long as it scores.
  struct TWork;
  struct TKeptWorks;
  class TLease;
  static TKeptWorks& KeptWorks();
  static std::unique_ptr<TWork> TakeWork(std::size_t size);
  static void GiveWork(std::unique_ptr<TWork> work);
  // The weights of the exact comparison over overlap frames.
  static const std::vector<double>& Taper(std::size_t overlap);
  double Exact(const float* target, const float* candidate) const;
  // Scores every position into FScore (FBest the best); returns the target's
  // energy, 0 for a silent target.
  double Score(const float* target, const float* region, std::size_t positions);
  // The match at chosen, with where between frames it would be best.
  TMatch Refine(const float* target, const float* region, std::size_t positions, std::size_t chosen,
                double chosenScore) const;

  int FChannels;
  std::size_t FOverlap, FSize;
  std::vector<double> FEnergy;  // running energy of the region
  std::vector<double> FScore;
  const std::vector<double>* FWeight = nullptr;  // kept for good, as every overlap's
  double FBest = 0;
  std::vector<std::size_t> FNear;  // positions compared exactly
};

}  // namespace dsp
