#pragma once
#include <memory>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/Resampler.h"

namespace dsp {

// Tempo and pitch together, like a tape played faster or slower: 200 %
// halves the length and raises every frequency an octave. Output frame k is
// the input read at k * percent / 100, as many frames as fall within the
// input (ceil(input frames * 100 / percent)) once flushed: the first is the
// input's first, and the audio after the input goes on a step or less after
// the last, as it would after any other frame.
class TSpeedChange : public TAudioEffect {
public:
  TSpeedChange(TAudioFormat format, double percent);
  ~TSpeedChange() override;
  void Reset() override;
  std::size_t GetContextFrames() const override;
  std::uint64_t GetOutputFrames(std::uint64_t inputFrames) const override;

protected:
  void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) override;
  void DoFlush(std::vector<float>& output) override;
  void DoLead(const float* before, std::size_t frames) override;
  void DoFollow(const float* after, std::size_t frames) override;

private:
  double FStep;
  std::unique_ptr<TResampler> FResampler;
  std::vector<float> FFollowing;
};

}  // namespace dsp
