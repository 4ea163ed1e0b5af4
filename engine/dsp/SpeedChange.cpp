#include "engine/dsp/SpeedChange.h"

#include <cmath>

namespace dsp {

TSpeedChange::TSpeedChange(TAudioFormat format, double percent)
    : TAudioEffect(format),
      FStep(CheckRange(percent, 1, 1000, "Speed Change", "the speed (%)") / 100),
      FResampler(std::make_unique<TResampler>(format.Channels, FStep)) {}

TSpeedChange::~TSpeedChange() = default;

void TSpeedChange::Reset() {
  FResampler->Reset();
  FFollowing.clear();
}

std::size_t TSpeedChange::GetContextFrames() const { return FResampler->GetLeadFrames(); }

std::uint64_t TSpeedChange::GetOutputFrames(std::uint64_t inputFrames) const {
  return FResampler->OutputLength(inputFrames);
}

void TSpeedChange::DoLead(const float* before, std::size_t frames) { FResampler->Lead(before, frames); }

void TSpeedChange::DoFollow(const float* after, std::size_t frames) {
  FFollowing.assign(after, after + frames * GetChannels());
}

void TSpeedChange::DoProcess(const float* input, std::size_t frames, std::vector<float>& output) {
  FResampler->Process(input, frames, output);
}

void TSpeedChange::DoFlush(std::vector<float>& output) {
  const std::uint64_t total = FResampler->OutputLength(FResampler->GetInputFrames());
  FResampler->SetLimit(total);
  FResampler->Follow(FFollowing.data(), FFollowing.size() / GetChannels(), output);
  FResampler->Flush(total, output);
}

}  // namespace dsp
