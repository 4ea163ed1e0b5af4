// Streams interleaved audio from one rate and channel count to another:
// channels first (mono is copied to both sides, stereo averaged to mono), then
// the rate through the engine's resampler (engine/dsp/Resampler.h: flat to 0.9
// of the lower Nyquist frequency, more than 100 dB down from just below it
// on, so that lowering the rate folds nothing back and raising it leaves no
// images).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace dsp {
class TResampler;
}

class TFormatConverter {
public:
  TFormatConverter(int inRate, int inChannels, int outRate, int outChannels);
  ~TFormatConverter();
  // Appends what the input yields so far to out.
  void Process(const float* in, int64_t frames, std::vector<float>& out);
  // Appends the tail; the total output is round(input frames * outRate / inRate).
  void Finish(std::vector<float>& out);
  bool IsIdentity() const { return InRate == OutRate && InChannels == OutChannels; }

  // Whole array at once.
  static std::vector<float> Convert(const std::vector<float>& in, int inRate, int inChannels, int outRate,
                                    int outChannels);

private:
  void Remix(const float* in, int64_t frames, std::vector<float>& out) const;

  int InRate, InChannels, OutRate, OutChannels;
  std::unique_ptr<dsp::TResampler> Resampler;  // none when the rate stays
  std::vector<float> Remixed;
  int64_t InFrames = 0;
};
