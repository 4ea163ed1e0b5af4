#pragma once
// Streaming time stretch without pitch change by WSOLA (waveform-similarity
// overlap-add). The output is made of segments of about 80 ms that follow
// each other every segment less 12 ms; the 12 ms where two meet are a
// raised-cosine cross-fade. Segment k is read from the input near
// k * hop / factor: anywhere within +-15 ms of that, wherever its first 12 ms
// best continue the previous segment (where the previous segment's input
// would have gone on). "Best" is the normalised cross-correlation, at every
// position of the range (computed by FFT), so that steady tones find the
// start that continues their phase. Where the match is that of a steady
// tone, the segment is read between frames, where the match would be best (a
// windowed-sinc interpolation), so that not even a fraction of a frame's
// phase is lost at the join.
//
// The channels keep their image: each segment starts at one place for all of
// them, the best summed over the channels, as long as that place joins every
// channel about as well as its own best would. Where it does not (a channel
// holding a tone the others do not share, whose periods no common jump
// suits), that channel takes its own best, as a mono file of it would, and
// the channels meet again at the next join that suits them all.
//
// The first segment starts at full level with the input's first frame; on
// average output frame t holds input frame t / factor, within the search
// range. Segments never read past the input's end: near it their search
// range moves back, so that the last of the output repeats what came last,
// as a stretch does, and never runs into silence.
//
// Where audio that is not stretched goes on after the input (Follow), the
// output is laid so that it meets that audio as the input did: a given
// output position holds the input's last frame, and the output reads on
// through the following audio from there. A steady tone cannot keep its
// phase at every join and still land there; what it lacks, at most half a
// period of it in each channel, is shared out among that channel's last few
// joins, so that none of them dips. For that the input of the last few
// segments is held back until the input ends, and an input too short for
// that many 80 ms segments is laid with shorter ones.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace dsp {

class TSpliceSearch;

class TTimeStretch {
public:
  TTimeStretch(int channels, int sampleRate, double factor);
  ~TTimeStretch();
  void Reset();
  void Process(const float* input, std::size_t frames, std::vector<float>& output);
  // The input has ended where following (frames of it) goes on unstretched:
  // output position at (between frames, at least a segment on) is to hold
  // the input's last frame, the bend output frames before it easing onto it.
  // Before Flush.
  void Follow(const float* following, std::size_t frames, double at, double bend);
  // The input has ended: lays the rest until totalOutput frames have come
  // out in all.
  void Flush(std::uint64_t totalOutput, std::vector<float>& output);
  std::uint64_t GetOutputFrames() const { return FOutputFrames; }
  // Frames reading between frames takes from either side of what it reads
  // (in the bend, band-limited for its fastest pace, the most).
  static constexpr std::size_t ReadReach = 65;
  // How much earlier than the input had it a sound may come out of a stretch
  // by factor that is then resampled back to the input's length (a pitch
  // change): a segment read a search range late, whose end comes out early by
  // what squeezing it to its place takes from it, with its cross-fade.
  static double EarliestSeconds(double factor);

private:
  // Segments, joins and search of their length at this scale.
  void Shape(double scale);
  // An input position: frame Start and a fraction of a frame (-0.5..0.5).
  struct TPlace {
    std::int64_t Start = 0;
    double Fraction = 0;
  };
  // A segment's place in each channel.
  using TPlaces = std::vector<TPlace>;
  static TPlace PlaceAt(double position);
  // Where segment k is read from near: the first from the input's first
  // frame, every later one so that its middle holds the input that the
  // output's pace puts there.
  std::int64_t Nominal(std::uint64_t k) const;
  // Where segment k best continues previous (none for the first), searched
  // around its nominal start and no later than last; false when the input
  // does not reach that far yet (or, at its end, is too short).
  bool Decide(std::uint64_t k, const TPlaces* previous, std::int64_t last, bool atEnd, TPlaces& places);
  // Channel c of frames frames from index on, into lane.
  const float* Lane(std::int64_t index, std::size_t frames, std::size_t c, std::vector<float>& lane) const;
  // Lays segment FSegments at places, frames long, joined to the previous one.
  void Lay(const TPlaces& places, std::size_t frames, std::vector<float>& output);
  // Lays the last segments so that output position FAnchor holds the input's
  // last frame; false when the input is too short for that.
  bool LayAnchored(std::vector<float>& output);
  void Emit(const float* data, std::size_t frames, std::vector<float>& output);
  // Frames [place, + frames) of channel c of the input into dest, interleaved.
  void Read(const TPlace& place, std::size_t c, std::size_t frames, float* dest);
  // The same from output frame first on, where the bend moves them by up to
  // slip frames.
  void ReadBent(const TPlace& place, std::size_t c, std::size_t frames, std::uint64_t first, double slip, float* dest);
  void MakeKernel(double fraction, std::vector<float>& kernel) const;
  const float* At(std::int64_t index) const;
  std::int64_t Available() const;
  // The latest start a segment may have so that it reads nothing past the
  // input's end.
  std::int64_t LastStartBeforeEnd() const;
  // Silence after what the input holds, so that reads up to frame index end.
  void PadTo(std::int64_t end);

  int FChannels, FSampleRate;
  double FFactor;
  double FFastest;    // the bend's fastest pace
  double FScale = 1;  // of the segments' lengths, below 1 for a short input
  std::size_t FSegment, FOverlap, FHop, FSearch;
  double FInputHop;                             // input frames per output hop
  double FCentring;                             // input frames a segment reads later, so that its middle is in time
  std::int64_t FReserve;                        // input held back for laying the end
  const std::vector<float>* FFadeIn = nullptr;  // the cross-fade's rising weights, kept for good
  TSpliceSearch *FSplice = nullptr, *FChannelSplice = nullptr;  // all channels; one
  // The searches of the shapes kept, by overlap and positions; the full
  // shape's key.
  std::map<std::pair<std::size_t, std::size_t>,
           std::pair<std::unique_ptr<TSpliceSearch>, std::unique_ptr<TSpliceSearch>>>
      FSearches;
  std::pair<std::size_t, std::size_t> FFullShape;
  std::vector<float> FInput;                             // interleaved, from FInputStart on
  std::int64_t FInputStart = 0;                          // input index of FInput[0]
  std::int64_t FInputEnd = -1;                           // once the input has ended: where
  double FAnchor = -1;                                   // output position of the last input frame; <0: none
  double FBend = 0;                                      // output frames easing onto it
  std::vector<double> FSlips;                            // what each channel's bend makes up; empty: no bend
  std::vector<float> FJoin, FNext;                       // the previous segment's continuation; the new one
  std::vector<float> FTarget, FLaneTarget, FLaneRegion;  // what the search compares
  std::vector<float> FKernel;                            // reading between frames
  std::vector<double> FTaps;                             // reading in the bend
  std::vector<float> FLane, FLaneOut;                    // one channel being interpolated
  std::vector<float> FBentLane;                          // one channel being read in the bend
  std::uint64_t FSegments = 0;                           // segments laid down
  TPlaces FPrevious, FPlaces;                            // where the last segment started; the next
  std::vector<TPlaces> FAnchoring;                       // the segments laid up to the anchor
  std::vector<double> FShares;                           // what each of their joins takes on
  std::uint64_t FOutputFrames = 0, FLimit = UINT64_MAX;
};

}  // namespace dsp
