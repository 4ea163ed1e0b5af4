#include "engine/dsp/PitchPiece.h"

#include <algorithm>
#include <cmath>

#include "engine/dsp/PitchSpan.h"
#include "engine/dsp/Resampler.h"
#include "engine/dsp/TimeStretch.h"

namespace dsp {

namespace {

// Where audio follows, the last this long may bend from the new pitch onto it.
constexpr double LandingSeconds = 0.012;
// A piece cut out of the sound this long or longer is stretched: its
// segments, shrunk to fit it, cost a tenth of a span's grains.
constexpr double InnerSpanSeconds = 0.040;

}  // namespace

TPitchPiece::TPitchPiece(int channels, int sampleRate, double factor)
    : FChannels(channels),
      FSampleRate(sampleRate),
      FStretch(std::make_unique<TTimeStretch>(channels, sampleRate, factor)),
      FResampler(std::make_unique<TResampler>(channels, factor)),
      FSpan(std::make_unique<TPitchSpan>(channels, sampleRate, factor)) {}

TPitchPiece::~TPitchPiece() = default;

// The stretch holds the piece's first frames where they were, so the audio
// before them is what the resampler reads before the stretched audio; after
// them the stretch reads on through the following audio itself. A short
// piece reads further either side.
std::size_t TPitchPiece::GetContextFrames() const {
  return std::max(FResampler->GetLeadFrames() + TTimeStretch::ReadReach + 2, FSpan->GetContextFrames());
}

void TPitchPiece::Begin(const float* before, std::size_t frames, bool inner) {
  FLongestSpan = inner ? std::min(FSpan->GetLongestSpan(), static_cast<std::size_t>(InnerSpanSeconds * FSampleRate))
                       : FSpan->GetLongestSpan();
  FInputFrames = FOutputFrames = 0;
  FPending.clear();
  FHolding = true;
  FStretch->Reset();
  FResampler->Reset();
  // The resampler reads it once the stretch takes the sound over.
  FHeld.assign(before, before + frames * FChannels);
  FHeldLead = frames;
}

void TPitchPiece::Add(const float* frames, std::size_t count, std::vector<float>& output) {
  if (count == 0) return;
  FInputFrames += count;
  if (FHolding) {
    FHeld.insert(FHeld.end(), frames, frames + count * FChannels);
    if (FInputFrames <= FLongestSpan) return;
    // Long enough for the stretch after all.
    FHolding = false;
    if (FHeldLead > 0) FResampler->Lead(FHeld.data(), FHeldLead);
    Stretch(FHeld.data() + FHeldLead * FChannels, static_cast<std::size_t>(FInputFrames));
    FHeld.clear();
  } else {
    Stretch(frames, count);
  }
  Deliver(output, FInputFrames);
}

void TPitchPiece::Stretch(const float* input, std::size_t frames) {
  FStretched.clear();
  FStretch->Process(input, frames, FStretched);
  FResampler->Process(FStretched.data(), FStretched.size() / FChannels, FPending);
}

// The stretch works in whole windows and may run ahead of the input; the
// output never does, so that blocks in give as much out as they can.
void TPitchPiece::Deliver(std::vector<float>& output, std::uint64_t upTo) {
  const std::size_t channels = FChannels;
  std::uint64_t ready = FPending.size() / channels;
  auto count = static_cast<std::size_t>(std::min(ready, upTo - FOutputFrames));
  if (output.empty() && count == ready) {
    // All of it, to an empty output: handed over, not copied.
    output.swap(FPending);
    FPending.clear();
  } else {
    output.insert(output.end(), FPending.begin(), FPending.begin() + count * channels);
    FPending.erase(FPending.begin(), FPending.begin() + count * channels);
  }
  FOutputFrames += count;
}

void TPitchPiece::End(const float* following, std::size_t followingFrames, std::vector<float>& output) {
  if (FInputFrames == 0) return;
  if (FHolding) {
    FHeld.insert(FHeld.end(), following, following + followingFrames * FChannels);
    FSpan->Make(FHeld.data(), FHeldLead, static_cast<std::size_t>(FInputFrames), followingFrames, output);
    FOutputFrames = FInputFrames;
    return;
  }
  // Output frame k reads the stretched audio at k * step: the last reads at
  // (frames - 1) * step, and the filter a lead's length around that.
  const double step = FResampler->GetStep(), last = static_cast<double>(FInputFrames - 1) * step;
  // The stretch bends onto the following audio within the output's last
  // LandingSeconds.
  if (followingFrames > 0) FStretch->Follow(following, followingFrames, last, LandingSeconds * FSampleRate * step);
  FStretched.clear();
  const auto stretched = static_cast<std::uint64_t>(std::ceil(last)) + FResampler->GetLeadFrames() + 1;
  FStretch->Flush(stretched, FStretched);
  FResampler->SetLimit(FInputFrames);
  FResampler->Process(FStretched.data(), FStretched.size() / FChannels, FPending);
  FResampler->Flush(FInputFrames, FPending);
  Deliver(output, FInputFrames);
}

}  // namespace dsp
