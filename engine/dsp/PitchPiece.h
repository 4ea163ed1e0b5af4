#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace dsp {

class TPitchSpan;
class TResampler;
class TTimeStretch;

// One piece of sound of a Pitch Change, shifted by itself: from its first
// frame, which reads the audio before it, to its last, which lands on the
// audio after it. The piece is stretched in time by the factor (no pitch
// change) and then resampled back to its length, which moves the pitch; a
// piece too short for the stretch's full segments, where it meets untouched
// audio (a short selection), is held until its end and made by TPitchSpan
// from it and the audio either side, so that a tone goes on into that audio
// as it was. A piece cut out of the sound at both ends (at onsets and kept
// silence) is made so only where it is too short for any segments. The
// output has exactly as many frames as the piece; whatever blocks the piece
// comes in, the same.
class TPitchPiece {
public:
  TPitchPiece(int channels, int sampleRate, double factor);
  ~TPitchPiece();
  // Frames of the audio either side that a piece reads at most.
  std::size_t GetContextFrames() const;
  // A new piece; before: the audio before it, the last frame nearest (none
  // where it starts after kept silence); inner: cut out of the sound at both
  // ends.
  void Begin(const float* before, std::size_t frames, bool inner);
  // The piece's next frames; appends as much of the output as is known.
  void Add(const float* frames, std::size_t count, std::vector<float>& output);
  // The piece has ended where following (frames of it; none: nothing) goes
  // on; appends the rest of the output.
  void End(const float* following, std::size_t frames, std::vector<float>& output);

private:
  void Stretch(const float* input, std::size_t frames);
  void Deliver(std::vector<float>& output, std::uint64_t upTo);

  int FChannels, FSampleRate;
  std::unique_ptr<TTimeStretch> FStretch;
  std::unique_ptr<TResampler> FResampler;
  std::unique_ptr<TPitchSpan> FSpan;
  std::uint64_t FInputFrames = 0, FOutputFrames = 0;
  std::vector<float> FStretched, FPending;
  // While the piece may still be short: the audio before it, then it.
  std::vector<float> FHeld;
  std::size_t FHeldLead = 0, FLongestSpan = 0;
  bool FHolding = true;
};

}  // namespace dsp
