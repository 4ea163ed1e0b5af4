#pragma once
// Streaming resampler on interleaved frames: output frame k is the input read
// at position k * step (step > 1 plays faster and shortens). A long
// Kaiser-windowed sinc (FFmpeg's resampler) band-limits both ways: flat to
// 0.9 of the lower Nyquist frequency, more than 100 dB down from it on, so
// that slowing down leaves no images and speeding up folds nothing back.
// Raising the rate threefold or more goes in two stages: the long filter
// doubles the rate, and a short one, which the doubled rate leaves a wide
// band to fall in, makes the rest: the long filter then runs at twice the
// input's rate instead of the output's.
// Where nothing comes before the first frame or after the last, the filter
// reads the audio turned about that frame (2 x[0] - x[k]), which goes on
// with the frame's own level and slope, so that a sound that starts or stops
// there does not ring; given the audio that does come before (Lead) and
// after (Follow), it reads that instead, so that the first and last frames
// out are the audio's own at their places.
#include <cstdint>
#include <memory>
#include <vector>

struct SwrContext;

namespace dsp {

class TResampler {
public:
  TResampler(int channels, double step);
  // From inRate to outRate frames a second, exactly (step inRate / outRate).
  TResampler(int channels, int inRate, int outRate);
  ~TResampler();
  void Reset();
  // Frames of the audio before the input that Lead uses: as many as the
  // filter reaches, a whole number of the step's numerator (so that an output
  // frame still falls on the input's first frame); 0 for a step too odd.
  std::size_t GetLeadFrames() const;
  // Input frames from one that an output frame falls on exactly to the next
  // (the step's numerator).
  std::size_t GetAlignment() const { return static_cast<std::size_t>(FInRate); }
  // Before any input: the audio that comes before it, the last frame nearest.
  // Only its last GetLeadFrames() frames count; no output belongs to it.
  void Lead(const float* before, std::size_t frames);
  // Appends what the input so far allows.
  void Process(const float* input, std::size_t frames, std::vector<float>& output);
  // After the input: the audio that comes after it, read only by the filter
  // for output frames up to the limit (set it first).
  void Follow(const float* after, std::size_t frames, std::vector<float>& output);
  // Appends the rest until totalOutput frames have come out in all (fewer
  // already out: more; more: nothing).
  void Flush(std::uint64_t totalOutput, std::vector<float>& output);
  // Announces the total in advance, so that input still to come cannot
  // push the output past it.
  void SetLimit(std::uint64_t totalOutput) { FLimit = totalOutput; }
  std::uint64_t GetInputFrames() const { return FInputFrames + FHead.size() / static_cast<std::size_t>(FChannels); }
  std::uint64_t GetOutputFrames() const { return FOutputFrames; }
  // The step as the resampler takes it: output frame k is input position
  // k * GetStep() exactly.
  double GetStep() const { return static_cast<double>(FInRate) / FOutRate; }
  // The output frames whose positions fall within inputFrames frames of
  // input: ceil(inputFrames / step).
  std::uint64_t OutputLength(std::uint64_t inputFrames) const;
  // The frames an output array needs room for to take outputFrames in all
  // from one resampler without growing on the way: a call makes room for
  // what its input may bring before it keeps what the total allows.
  std::uint64_t OutputRoom(std::uint64_t outputFrames) const;

private:
  struct TSwrFree {
    void operator()(SwrContext* s) const;
  };
  void Start(int inRate, int outRate);
  // Puts the input held for being too short through.
  void ReleaseHead(std::vector<float>& output);
  // Puts count frames (none: the rest it holds) through the stages, appending
  // to output; the frames appended, and whether any stage gave anything.
  int Pass(const float* input, int count, std::vector<float>& output, bool& gave);
  // Keeps output frames up to limit in all.
  void Convert(const float* input, std::size_t frames, std::vector<float>& output, std::uint64_t limit);
  // frames of the audio turned about the frame at edge, towards direction
  // (-1: before it, nearest last; 1: after it, nearest first); edge and the
  // frames beyond it in the other direction must be there.
  void TurnAbout(const float* edge, std::size_t frames, int direction, std::vector<float>& turned) const;
  int FChannels;
  double FStep;
  int FInRate, FOutRate;  // the step as a ratio of whole numbers
  // The first stage reads the input; a second, where there is one, reads
  // the first's output (FMiddle) and makes the output.
  std::unique_ptr<SwrContext, TSwrFree> FSwr, FSecond;
  bool FTwoStages = false;
  std::uint64_t FInputFrames = 0, FOutputFrames = 0, FLimit = UINT64_MAX;
  bool FLed = false, FFollowed = false;
  // The library has been given audio since it was set up; it still drops
  // output for a lead.
  bool FUsed = false, FDropping = false;
  // The input's first frames, until they can be turned about the first; its
  // last frames; audio turned about an edge.
  std::vector<float> FHead, FLast, FTurned, FMiddle;
};

}  // namespace dsp
