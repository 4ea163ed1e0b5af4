#pragma once
// Streaming resampler on interleaved frames: output frame k is the input read
// at position k * step (step > 1 plays faster and shortens). A long
// Kaiser-windowed sinc (FFmpeg's resampler) band-limits both ways: flat to
// 0.9 of the lower Nyquist frequency, more than 100 dB down from it on, so
// that slowing down leaves no images and speeding up folds nothing back.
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
  // Appends what the input so far allows.
  void Process(const float *input, std::size_t frames, std::vector<float> &output);
  // Appends the rest, padding the input with silence, until totalOutput frames
  // have come out in all (fewer already out: more; more: nothing).
  void Flush(std::uint64_t totalOutput, std::vector<float> &output);
  // Announces the total in advance, so that input still to come cannot
  // push the output past it.
  void SetLimit(std::uint64_t totalOutput) { FLimit = totalOutput; }
  std::uint64_t GetInputFrames() const { return FInputFrames; }
  std::uint64_t GetOutputFrames() const { return FOutputFrames; }

private:
  struct TSwrFree {
    void operator()(SwrContext *s) const;
  };
  void Start(int inRate, int outRate);
  void Convert(const float *input, std::size_t frames, std::vector<float> &output);
  int FChannels;
  double FStep;
  int FInRate, FOutRate; // the step as a ratio of whole numbers
  std::unique_ptr<SwrContext, TSwrFree> FSwr;
  std::uint64_t FInputFrames = 0, FOutputFrames = 0, FLimit = UINT64_MAX;
  std::vector<float> FScratch;
};

} // namespace dsp
