#include "engine/dsp/PitchChange.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace dsp {

namespace {

// Where audio follows, the last this long may bend from the new pitch onto it.
constexpr double LandingSeconds = 0.012;
// Digital silence: frames a 16-bit sample holds as 0 in every channel, at
// least this long; shorter runs are part of the sound around them.
constexpr float SilentLevel = 0.5f / 32768;
constexpr double SilenceSeconds = 0.020;
// A sound is cut at an onset only where both pieces last this long: a
// shorter one has too little to shift. A faint first sound can set in a few
// milliseconds before the loud one; each needs its cut, or the piece that
// starts with the one brings the other early.
constexpr double LeastPieceSeconds = 0.005;

bool IsSilent(const float *frame, int channels) {
  for (int c = 0; c < channels; ++c)
    if (std::fabs(frame[c]) >= SilentLevel)
      return false;
  return true;
}

} // namespace

TPitchChange::TPitchChange(TAudioFormat format, double percent)
    : TAudioEffect(format), FFactor(100 / CheckRange(percent, 10, 1000, "Pitch Change", "the pitch (%)")),
      FOnsets(format.Channels, format.SampleRate) {
  if (FFactor != 1.0) {
    FStretch = std::make_unique<TTimeStretch>(format.Channels, format.SampleRate, FFactor);
    FResampler = std::make_unique<TResampler>(format.Channels, FFactor);
    FSpan = std::make_unique<TPitchSpan>(format.Channels, format.SampleRate, FFactor);
    FGuard = std::make_unique<TLevelGuard>(
        format.Channels, format.SampleRate,
        static_cast<std::size_t>(std::ceil(TTimeStretch::EarliestSeconds(FFactor) * format.SampleRate)));
  }
}

TPitchChange::~TPitchChange() = default;

void TPitchChange::Reset() {
  FPart = TPart::Start;
  FQuiet.clear();
  FInputFrames = FOutputFrames = 0;
  FPending.clear();
  FFollowing.clear();
  FHeld.clear();
  FHeldLead = 0;
  FHolding = true;
  FOnsets.Reset();
  FAhead.clear();
  FBehind.clear();
  FAheadAt = FPieceStart = 0;
  if (FStretch) {
    FStretch->Reset();
    FResampler->Reset();
    FGuard->Reset();
  }
}

// The stretch holds the input's first frames where they were, so the audio
// before them is what the resampler reads before the stretched audio; after
// them the stretch reads on through the following audio itself. A short
// input reads further either side.
std::size_t TPitchChange::GetContextFrames() const {
  return FStretch ? std::max(FResampler->GetLeadFrames() + TTimeStretch::ReadReach + 2, FSpan->GetContextFrames()) : 0;
}

void TPitchChange::DoLead(const float *before, std::size_t frames) {
  if (!FStretch)
    return;
  // The resampler reads it once the stretch takes the sound over.
  FHeld.assign(before, before + frames * GetChannels());
  FHeldLead = frames;
  if (FBehind.empty())
    FBehind = FHeld;
}

void TPitchChange::DoFollow(const float *after, std::size_t frames) {
  FFollowing.assign(after, after + frames * GetChannels());
  if (FGuard)
    FGuard->Source(after, frames);
}

void TPitchChange::DoProcess(const float *input, std::size_t frames, std::vector<float> &output) {
  if (!FStretch) {
    output.insert(output.end(), input, input + frames * GetChannels());
    return;
  }
  FGuard->Source(input, frames);
  FOnsets.Add(input, frames);
  FAhead.insert(FAhead.end(), input, input + frames * GetChannels());
  FShifted.clear();
  Advance(false, FShifted);
  FGuard->Process(FShifted.data(), FShifted.size() / GetChannels(), output);
}

void TPitchChange::Advance(bool ended, std::vector<float> &output) {
  const std::uint64_t available = FAheadAt + FAhead.size() / GetChannels();
  const std::uint64_t least = MsToFrames(LeastPieceSeconds * 1000, GetSampleRate(), 1);
  const std::uint64_t known = ended ? available : FOnsets.GetKnown();
  for (;;) {
    std::optional<std::uint64_t> onset = FOnsets.Find(std::max(FAheadAt, FPieceStart + least), known);
    if (onset && *onset + least > available && ended)
      onset.reset();
    ShiftUpTo(onset.value_or(known), output);
    // The piece before the onset lands on what follows it, once that is here.
    if (!onset || (!ended && *onset + std::max<std::uint64_t>(GetContextFrames(), least) > available))
      return;
    Cut(ended, output);
  }
}

void TPitchChange::ShiftUpTo(std::uint64_t frame, std::vector<float> &output) {
  if (frame <= FAheadAt)
    return;
  const std::size_t ch = GetChannels(), count = static_cast<std::size_t>(frame - FAheadAt);
  Shift(FAhead.data(), count, output);
  FBehind.insert(FBehind.end(), FAhead.begin(), FAhead.begin() + static_cast<std::ptrdiff_t>(count * ch));
  const std::size_t keep = GetContextFrames() * ch;
  if (FBehind.size() > 2 * keep)
    FBehind.erase(FBehind.begin(), FBehind.end() - static_cast<std::ptrdiff_t>(keep));
  FAhead.erase(FAhead.begin(), FAhead.begin() + static_cast<std::ptrdiff_t>(count * ch));
  FAheadAt = frame;
}

void TPitchChange::Cut(bool ended, std::vector<float> &output) {
  FPieceStart = FAheadAt;
  if (FPart != TPart::Sound)
    return;
  // As much of what follows as a selection's end reads, however the input
  // came in blocks.
  const std::size_t ch = GetChannels(), context = GetContextFrames() * ch;
  std::vector<float> following(FAhead.begin(), FAhead.begin() + static_cast<std::ptrdiff_t>(std::min(FAhead.size(), context)));
  if (ended)
    following.insert(following.end(), FFollowing.begin(),
                     FFollowing.begin() + static_cast<std::ptrdiff_t>(std::min(FFollowing.size(), context - following.size())));
  if (!FQuiet.empty())
    Sound(nullptr, 0, output);
  EndSound(output, following);
  BeginSound();
  // The new piece reads the audio before it as a selection's first frame does.
  const std::size_t before = std::min(FBehind.size(), context) / ch;
  DoLead(FBehind.data() + FBehind.size() - before * ch, before);
}

void TPitchChange::Shift(const float *input, std::size_t frames, std::vector<float> &output) {
  const int ch = GetChannels();
  const std::size_t kept = MsToFrames(SilenceSeconds * 1000, GetSampleRate(), 1);
  for (std::size_t i = 0; i < frames;) {
    std::size_t j = i;
    if (FPart == TPart::Silence) {
      // Kept silence stays as it was.
      while (j < frames && IsSilent(input + j * ch, ch))
        ++j;
      output.insert(output.end(), input + i * ch, input + j * ch);
      if (j < frames) {
        BeginSound();
        FPieceStart = FAheadAt + j;
        FPart = TPart::Sound;
      }
      i = j;
      continue;
    }
    while (j < frames && !IsSilent(input + j * ch, ch))
      ++j;
    if (j > i) {
      Sound(input + i * ch, j - i, output);
      FPart = TPart::Sound;
      i = j;
      continue;
    }
    while (j < frames && FQuiet.size() / ch < kept && IsSilent(input + j * ch, ch))
      ++j;
    FQuiet.insert(FQuiet.end(), input + i * ch, input + j * ch);
    i = j;
    if (FQuiet.size() / ch >= kept) {
      // The sound lands on the silence after it, so that its last frame keeps
      // its time; what lies beyond that silence is not read.
      if (FPart == TPart::Sound) {
        FFollowingQuiet.assign(std::max(FQuiet.size(), GetContextFrames() * ch), 0.0f);
        std::copy(FQuiet.begin(), FQuiet.end(), FFollowingQuiet.begin());
        EndSound(output, FFollowingQuiet);
      }
      output.insert(output.end(), FQuiet.begin(), FQuiet.end());
      FQuiet.clear();
      FPart = TPart::Silence;
    }
  }
}

void TPitchChange::BeginSound() {
  FInputFrames = FOutputFrames = 0;
  FPending.clear();
  FHeld.clear();
  FHeldLead = 0;
  FHolding = true;
  FStretch->Reset();
  FResampler->Reset();
}

void TPitchChange::Sound(const float *frames, std::size_t count, std::vector<float> &output) {
  if (!FQuiet.empty()) {
    const std::vector<float> quiet = std::move(FQuiet);
    FQuiet.clear();
    Sound(quiet.data(), quiet.size() / GetChannels(), output);
  }
  if (count == 0)
    return;
  FInputFrames += count;
  if (FHolding) {
    FHeld.insert(FHeld.end(), frames, frames + count * GetChannels());
    if (FInputFrames <= FSpan->GetLongestSpan())
      return;
    // Long enough for the stretch after all.
    FHolding = false;
    if (FHeldLead > 0)
      FResampler->Lead(FHeld.data(), FHeldLead);
    Stretch(FHeld.data() + FHeldLead * GetChannels(), static_cast<std::size_t>(FInputFrames));
    FHeld = {};
  } else {
    Stretch(frames, count);
  }
  Deliver(output, FInputFrames);
}

void TPitchChange::Stretch(const float *input, std::size_t frames) {
  FStretched.clear();
  FStretch->Process(input, frames, FStretched);
  FResampler->Process(FStretched.data(), FStretched.size() / GetChannels(), FPending);
}

// The stretch works in whole windows and may run ahead of the input; the
// output never does, so that blocks in give as much out as they can.
void TPitchChange::Deliver(std::vector<float> &output, std::uint64_t upTo) {
  const std::size_t channels = GetChannels();
  std::uint64_t ready = FPending.size() / channels;
  auto count = static_cast<std::size_t>(std::min(ready, upTo - FOutputFrames));
  output.insert(output.end(), FPending.begin(), FPending.begin() + count * channels);
  FPending.erase(FPending.begin(), FPending.begin() + count * channels);
  FOutputFrames += count;
}

void TPitchChange::DoFlush(std::vector<float> &output) {
  if (!FStretch)
    return;
  FShifted.clear();
  Advance(true, FShifted);
  ShiftRest(FShifted);
  FGuard->Process(FShifted.data(), FShifted.size() / GetChannels(), output);
  FGuard->Flush(output);
}

void TPitchChange::ShiftRest(std::vector<float> &output) {
  if (FPart == TPart::Start) {
    // Silence alone, too short to tell: as it was.
    output.insert(output.end(), FQuiet.begin(), FQuiet.end());
    FQuiet.clear();
  } else if (FPart == TPart::Sound) {
    // The silence after the sound is too short to keep: part of it.
    if (!FQuiet.empty())
      Sound(nullptr, 0, output);
    EndSound(output, FFollowing);
  }
}

void TPitchChange::EndSound(std::vector<float> &output, const std::vector<float> &following) {
  if (FInputFrames == 0)
    return;
  const std::size_t followingFrames = following.size() / GetChannels();
  if (FHolding) {
    FHeld.insert(FHeld.end(), following.begin(), following.end());
    FSpan->Make(FHeld.data(), FHeldLead, static_cast<std::size_t>(FInputFrames), followingFrames, output);
    FOutputFrames = FInputFrames;
    return;
  }
  // Output frame k reads the stretched audio at k * step: the last reads at
  // (frames - 1) * step, and the filter a lead's length around that.
  const double step = FResampler->GetStep(), last = static_cast<double>(FInputFrames - 1) * step;
  // The stretch bends onto the following audio within the output's last
  // LandingSeconds.
  if (followingFrames > 0)
    FStretch->Follow(following.data(), followingFrames, last, LandingSeconds * GetSampleRate() * step);
  FStretched.clear();
  const auto stretched = static_cast<std::uint64_t>(std::ceil(last)) + FResampler->GetLeadFrames() + 1;
  FStretch->Flush(stretched, FStretched);
  FResampler->SetLimit(FInputFrames);
  FResampler->Process(FStretched.data(), FStretched.size() / GetChannels(), FPending);
  FResampler->Flush(FInputFrames, FPending);
  Deliver(output, FInputFrames);
}

} // namespace dsp
