#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

// Keeps a changed sound that keeps its source's time (a pitch shift) no
// louder than its source where that is quiet: every 11 ms of the output, a
// millisecond apart, at most 1 dB louder (RMS over the channels) than the
// loudest 11 ms of the source from there to `ahead` frames later. So sound may come
// out up to `ahead` early, as a shift made of stretched segments brings it,
// but never later than the source had it: after a word the output is no
// louder than what the source holds there. The gain only ever lowers, eases
// from one millisecond to the next, and is 1 wherever the output keeps
// within that.
//
// Output frame n belongs to source frame n. Feed the source (Source) and the
// output (Process) in order, each in any blocks; Process hands on the guarded
// frames as far as what follows them is known, so that the result does not
// depend on the blocks; Flush, once both have ended, the rest. The source may
// go on beyond the output's last frame (the audio after a selection); beyond
// what it holds it counts as silence.
class TLevelGuard {
public:
  TLevelGuard(int channels, int sampleRate, std::size_t ahead);
  void Reset();
  void Source(const float* frames, std::size_t count);
  void Process(const float* frames, std::size_t count, std::vector<float>& output);
  void Flush(std::vector<float>& output);

private:
  // Squares of a stream summed over each millisecond, from millisecond Base on.
  struct TPower {
    std::vector<double> Sums;
    std::int64_t Base = 0, Frames = 0;
    bool Ended = false;
    void Add(const float* frames, std::size_t count, int channels, std::int64_t milli);
    // Millisecond j's sum: 0 before the stream and after its end.
    double At(std::int64_t j) const;
    // Mean square (per sample) of the 11 ms about the middle of millisecond j.
    double Level(std::int64_t j, std::int64_t milli, int channels) const;
    // True when the stream is known through millisecond j.
    bool Knows(std::int64_t j, std::int64_t milli) const { return Ended || Frames >= (j + 1) * milli; }
    void Forget(std::int64_t before);
  };
  // Values reckoned once for each millisecond, from Base on.
  struct TMemo {
    std::vector<double> Values;
    std::int64_t Base = 0;
    template <class TReckon>
    double Get(std::int64_t j, const TReckon& reckon) {
      if (Values.empty()) Base = j;
      // Asked for in rising order, but for a few steps back.
      if (j < Base) return reckon(j);
      while (Base + static_cast<std::int64_t>(Values.size()) <= j)
        Values.push_back(reckon(Base + static_cast<std::int64_t>(Values.size())));
      return Values[static_cast<std::size_t>(j - Base)];
    }
    void Forget(std::int64_t before);
  };
  // The gain of millisecond j, before easing, and eased.
  double Gain(std::int64_t j);
  double Eased(std::int64_t j);
  // Hands on what is known of the held frames and then of fresh ones, and
  // holds the rest.
  void Hand(const float* fresh, std::size_t freshCount, std::vector<float>& output);

  int FChannels;
  std::int64_t FMilli, FAhead;  // frames of a millisecond; milliseconds ahead
  TPower FSource, FOutput;
  std::vector<float> FHeld;  // output frames not yet handed on, from FHeldAt
  std::int64_t FHeldAt = 0;
  std::vector<double> FEased;  // the eased gains reckoned, from millisecond FEasedBase
  std::int64_t FEasedBase = 0;
  TMemo FGains, FSourceLevels;
};

}  // namespace dsp
