// The effects' road, between the editor or the transformer and engine/dsp:
// an effect reads its selection in blocks and writes a new run of frames;
// nothing outside the selection changes. It may include `engine/dsp` and
// `framework`.
//
// The effects of the editor's and the transformer's operations
// (EffectOperations.h) as configured effect objects (engine/dsp/AudioEffect.h),
// and the loop that runs one over a selection.
//
// The editor's effect operations (GetEffects()) come down to:
//
//   TAudioEffects effects({rate, channels}, selectionFrames);
//   auto effect = effects.Echo(delayMs, mix, feedback);   // EDspError on bad values
//   RunAudioEffect(*effect, selectionFrames, {
//       [&](int64_t at, int64_t frames, float* dest) { /* read selection frames at.. */ },
//       [&](const float* data, int64_t frames) { /* append to the result */ },
//       [&](int64_t done, int64_t total) { /* progress */ }});
//
// RunAudioEffect reads the selection in blocks, never all of it at once, and
// handles the whole-selection effects itself:
// - Normalize needs the peak first: the selection is read twice, once for
//   Analyze and once to process (progress runs over both passes);
// - Reverse reads the blocks from the last to the first; the effect reverses
//   each block, so the results are written in order, as always;
// - Speed Change returns fewer or more frames than the selection: the
//   written total, which RunAudioEffect returns, replaces the selection;
// - the effect is done as asked from the selection's first frame to its
//   last, and nothing outside the selection changes: the Equalizer,
//   High-Pass, the compressor, Noise Reduction and Mix Stereo (which change
//   the phase or gain of all of the sound) read the audio before the
//   selection first, so that the selection comes out as on the whole file;
//   Echo, Reverb, Flanger, Chorus and Phaser hear the selection alone;
// - where such an effect's output and the untouched audio either side
//   (io.AudioBefore, io.AudioAfter) meet with a step larger than the
//   sound's own there, each channel blends from the one into the other over
//   the fewest frames that keep its steps within that, at most 5 ms (half
//   the selection each between untouched audio, where it is shorter than
//   10 ms); where they meet without such a step, they meet as they are
//   (engine/effects/EffectJoin.h). The level edits (Amplify, Normalize, Silence),
//   the fades, the envelope and Reverse are exact to the selection's ends;
// - Speed Change and Pitch Change read the untouched audio either side
//   (Lead, Follow), so that their first and last frames meet it as the
//   selection's own did.
// Every other effect writes exactly as many frames as the selection holds.
// On a selection of more than one block, the effect runs on a worker thread
// while the caller's thread reads the next block and writes the one before;
// io's functions are only ever called on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/dsp/AudioEffect.h"
#include "engine/effects/EffectOperations.h"

// The effect of a call, configured for the sound's format over a selection of
// selectionFrames (the length a fade and an envelope stretch over); a value
// out of range raises dsp::EDspError. Its operations (engine/effects/EffectOperations.h)
// make each effect by name: TAudioEffects(format, frames).Echo(200, 70, 40).
class TAudioEffects : public TSelectionEffectOperations<TAudioEffects, std::unique_ptr<dsp::TAudioEffect>> {
public:
  using TEffect = std::unique_ptr<dsp::TAudioEffect>;
  TAudioEffects(dsp::TAudioFormat format, std::int64_t selectionFrames);
  TEffect Apply(const TEffectCall& call) const;

private:
  dsp::TAudioFormat FFormat;
  std::uint64_t FFrames;
};

struct TAudioEffectIo {
  // Copies frames [at, at + frames) of the selection into dest (interleaved);
  // at may lie before 0 or past the selection's end, within the untouched
  // audio there.
  std::function<void(std::int64_t at, std::int64_t frames, float* dest)> Read;
  // Appends processed frames to the result, in order.
  std::function<void(const float* data, std::int64_t frames)> Write;
  // Optional: done of total units of work.
  std::function<void(std::int64_t done, std::int64_t total)> Progress;
  // Frames of untouched audio before and after the selection.
  std::int64_t AudioBefore = 0, AudioAfter = 0;
  // The output frames wanted, from the first on: the run ends once it has
  // written this many (what an effect delivers before its input ends is
  // final), the rest of the selection unread.
  std::int64_t Limit = INT64_MAX;
};

// Frames at the selection's start (Rise) and end (Fall) over which the
// output blends from the untouched audio into the effect's and back, in
// the channel with the longest blend (0: none).
struct TEffectJoins {
  std::int64_t Rise = 0, Fall = 0;
};

// Runs the effect over a selection of selectionFrames frames; returns the
// frames it wrote. blockFrames bounds the memory used.
std::int64_t RunAudioEffect(dsp::TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io,
                            std::int64_t blockFrames = 65536);

// For a frame-local effect (IsFrameLocal), whose selection can be read
// through it where it lies (Seek, Apply): writes only the frames where it
// blends with the untouched audio, [0, Rise) and then
// [selectionFrames - Fall, selectionFrames), as RunAudioEffect writes them,
// and returns the blends.
TEffectJoins RunAudioEffectJoins(dsp::TAudioEffect& effect, std::int64_t selectionFrames, const TAudioEffectIo& io);
