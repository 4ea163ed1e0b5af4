#pragma once
// Streaming time stretch without pitch change by WSOLA (waveform-similarity
// overlap-add). The output is made of segments of about 80 ms that follow
// each other every segment less 12 ms; the 12 ms where two meet are a
// raised-cosine cross-fade. Segment k is read from the input near
// k * hop / factor: anywhere within +-15 ms of that, wherever its first 12 ms
// best continue the previous segment (where the previous segment's input
// would have gone on). "Best" is the normalised cross-correlation, summed over
// the channels so that all channels move alike, at every position of the
// range (computed by FFT), so that steady tones find the start that continues
// their phase. Where the match is that of a steady tone, the segment is
// read between frames, where the match would be best (a windowed-sinc
// interpolation), so that not even a fraction of a frame's phase is lost at
// the join.
//
// The first segment starts at full level; on average output frame t holds
// input frame t / factor, within the search range.
#include <cstdint>
#include <memory>
#include <vector>

namespace dsp {

class TSpliceSearch;

class TTimeStretch {
public:
  TTimeStretch(int channels, int sampleRate, double factor);
  ~TTimeStretch();
  void Reset();
  void Process(const float *input, std::size_t frames, std::vector<float> &output);
  // Pads with silence until totalOutput frames have come out in all.
  void Flush(std::uint64_t totalOutput, std::vector<float> &output);
  std::uint64_t GetOutputFrames() const { return FOutputFrames; }

private:
  void Run(std::vector<float> &output);
  void Emit(const float *data, std::size_t frames, std::vector<float> &output);
  // Frames [start + fraction, + frames) of the input into dest, interleaved.
  void Read(std::int64_t start, const std::vector<float> &kernel, std::size_t frames, float *dest);
  void MakeKernel(double fraction, std::vector<float> &kernel) const;

  int FChannels;
  std::size_t FSegment, FOverlap, FHop, FSearch;
  double FInputHop;                     // input frames per output hop
  std::vector<float> FFadeIn;           // the cross-fade's rising weights
  std::unique_ptr<TSpliceSearch> FSplice;
  std::vector<float> FInput;            // interleaved, from FInputStart on
  std::int64_t FInputStart = 0;         // input index of FInput[0]
  std::vector<float> FJoin, FNext;      // the previous segment's continuation; the new one
  std::vector<float> FKernel, FPreviousKernel; // interpolation between frames; empty: none
  std::vector<float> FLane, FLaneOut;   // one channel being interpolated
  std::uint64_t FSegments = 0;          // segments laid down
  std::int64_t FPrevious = -1;          // input start of the last segment
  double FFraction = 0;                 // and where between frames it lies
  std::uint64_t FOutputFrames = 0, FLimit = UINT64_MAX;
};

} // namespace dsp
