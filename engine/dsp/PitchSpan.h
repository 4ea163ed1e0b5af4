#pragma once
// Pitch without tempo on a span too short for the time stretch's segments
// (up to 100 ms), read straight off the input: output frame k is the
// input read between frames at about k * factor (factor 100 / percent, so
// the pitch moves by 1 / factor). Where that reading would drift from where
// it has to be, it jumps by a lag at which the audio repeats (a whole number
// of a tone's periods, found by the splice search), cross-fading the two
// readings, so that a steady tone stays steady through the jump.
//
// The first frame out is the input's first. Where audio follows (anchored),
// the last is the input's last: the span then has to take as much time in
// the input as the original did, and what the jumps cannot make up is spread
// evenly over the whole span as a slightly different rate, never faster than
// both the original and the new pitch, so that no step of the output is
// steeper than the sound's own at the higher of the two. A span shorter than
// a period of its sound comes out as it was: it cannot carry a pitch of its
// own and still meet the audio either side.
#include <cstddef>
#include <vector>

namespace dsp {

class TPitchSpan {
public:
  TPitchSpan(int channels, int sampleRate, double factor);
  // Frames of the audio either side that a span reads at most.
  std::size_t GetContextFrames() const;
  // Spans up to this many frames are made here.
  std::size_t GetLongestSpan() const { return FLongest; }
  // input: before frames, then the span (frames), then after frames,
  // interleaved; after > 0 anchors the end. Appends frames frames to output.
  void Make(const float *input, std::size_t before, std::size_t frames, std::size_t after, std::vector<float> &output);

private:
  struct TJump {
    double From = 0, Length = 0; // output frames of its cross-fade
    double Lag = 0;              // input frames jumped (+ forward)
  };
  // Input position read for output frame k before jumps of index >= upTo.
  double Position(double k, std::size_t upTo) const;
  // Places the jumps and finds their lags; the rate is fixed beforehand.
  void PlaceJumps(double total, std::size_t frames);
  // Forward: lags from 0 on (slower reading); BackNoFurther: back, no
  // further than the aim (never faster than the new rate); BackAtLeast: back,
  // at least as far as the aim (the free end).
  enum class TLagRule { Forward, BackNoFurther, BackAtLeast };
  void FindLags(double target, TLagRule rule, std::size_t frames);
  // Frame of the padded input at position (between frames).
  void ReadAt(double position, float *frame) const;

  int FChannels, FSampleRate;
  double FFactor;
  std::size_t FLongest, FOverlap, FSearch;
  int FHalfTaps;
  double FCutoff = 1;
  // The padded input: real audio from FLow to FHigh (span positions), mirror
  // beyond, FOrigin the index of the span's first frame.
  std::vector<float> FAudio;
  std::ptrdiff_t FOrigin = 0;
  double FLow = 0, FHigh = 0;
  double FRate = 1;
  std::vector<TJump> FJumps;
  std::vector<float> FKernel;
};

} // namespace dsp
