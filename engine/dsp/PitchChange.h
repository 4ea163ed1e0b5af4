#pragma once
#include <atomic>
#include <deque>
#include <exception>
#include <memory>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/LevelGuard.h"
#include "engine/dsp/OnsetFinder.h"
#include "engine/dsp/PitchPiece.h"

namespace dsp {

// Pitch without tempo, the percent read as the dialog's presets read it
// (Bass 170, Helium 60): a frequency f comes out at f * 100 / percent, so
// 200 % lowers every frequency an octave and 50 % raises it one; the length
// stays. The audio is first stretched in time by 100 / percent (WSOLA, no
// pitch change), then resampled back to its length, which moves the pitch.
// Process delivers the result a piece or a few windows late; Flush delivers
// the rest, so that the whole has exactly as many frames as the input. The
// first frame is the input's first and, where audio follows (Follow), the
// last is the input's last, so that the audio either side goes on from them
// as it did.
//
// Sound that starts or stops dead, beside digital silence (frames that a
// 16-bit sample holds as 0, for 20 ms or more), is shifted as a file of that
// sound alone would be: it starts and stops where it did, with no hole and
// nothing apart from it, and the silence comes out as it was; its last frame
// lands on the silence after it as on following audio. Only the sound that
// meets the input's first or last frame reads the audio either side.
//
// Where a sound sets in at once out of quiet (TOnsetFinder: a consonant, a
// plucked string), the sound before the onset ends there as a selection
// does before untouched audio, and the sound from the onset on starts there
// as a selection does after it: no segment reads across the onset, so the
// onset keeps its time and the quiet before it stays quiet. The input is
// held until what follows an onset is known, and no piece cut so is shorter
// than 5 ms: a word's faint first sound and its loud one just after are each
// an onset of their own. Raised, where the sound of a piece under 20 ms was
// already rising into the loud one, that piece is not cut off: it is too
// short to take the new pitch.
//
// Elsewhere sound may come out a little early, as the stretch's segments
// bring it, but never louder than the source where that is quiet
// (TLevelGuard): after a word that ends in a low noise, the output is no
// louder than that noise.
//
// The pieces that sound is cut into at kept silence and at onsets are each
// shifted by themselves (TPitchPiece), so that pieces up to two seconds
// long are shifted on threads of their own, side by side, each by whichever
// worker is free, and come out in order; a longer one is shifted as it comes
// in, by a worker too, while the input goes on.
class TPitchChange : public TAudioEffect {
public:
  TPitchChange(TAudioFormat format, double percent);
  ~TPitchChange() override;
  void Reset() override;
  std::size_t GetContextFrames() const override;

protected:
  void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) override;
  void DoFlush(std::vector<float>& output) override;
  // The shift before the guard: every frame of the output, in order.
  void Shift(const float* input, std::size_t frames, std::vector<float>& output);
  void ShiftRest(std::vector<float>& output);
  void DoLead(const float* before, std::size_t frames) override;
  void DoFollow(const float* after, std::size_t frames) override;
  // Shifts the input held as far as its onsets are known (all of it once
  // ended), cutting the sound at each.
  void Advance(bool ended, std::vector<float>& output);
  void ShiftUpTo(std::uint64_t frame, std::vector<float>& output);
  // Ends the sound at the first frame held, an onset, and starts it anew there.
  void Cut(bool ended, std::vector<float>& output);

private:
  // Where the input is: in silence that may still turn out too short to keep
  // (Start: before any sound; Sound: after some), in sound, or in silence
  // long enough to keep.
  enum class TPart { Start, Sound, Silence };
  struct TJob;
  // The output in order: frames shifted, or a piece handed to the workers
  // (Job), whose frames are there once Done.
  struct TChunk {
    std::vector<float> Frames;
    TJob* Job = nullptr;
    std::atomic<bool> Done{true};
    // What the piece threw, thrown where the chunk comes out.
    std::exception_ptr Error;
  };
  struct TPool;
  double FFactor;
  TPart FPart = TPart::Start;
  // Silent frames seen since the last sound, not yet known to be kept; those
  // being handed on as sound after all.
  std::vector<float> FQuiet, FFollowingQuiet, FQuietSound;
  // The piece shifted here, as it comes in, when it is too long to hold or
  // no worker can be had.
  std::unique_ptr<TPitchPiece> FPiece;
  std::unique_ptr<TLevelGuard> FGuard;
  TOnsetFinder FOnsets;
  // The input not yet shifted, from input frame FAheadAt on (FAheadSkip
  // samples into FAhead: what is shifted is let go once a block, not at every
  // piece); the last frames shifted, the audio before a piece that starts at
  // an onset.
  std::vector<float> FAhead, FBehind;
  std::size_t FAheadSkip = 0;
  std::uint64_t FAheadAt = 0;
  // Where the present piece of sound began: the input's first frame, the
  // first after kept silence, or an onset.
  std::uint64_t FPieceStart = 0;
  std::vector<float> FFollowing, FShifted;
  // What follows a piece cut at an onset, kept for the next.
  std::vector<float> FCutFollowing;
  // The present piece while it may still go to a worker: the audio before
  // it, and its frames; once it is too long for that, FPiece shifts it.
  std::vector<float> FLead, FHeld;
  std::size_t FHeldFrames = 0;
  bool FStreaming = false;
  // The job of the long piece shifted as it comes in; none: it is shifted here.
  TJob* FStreamJob = nullptr;
  // The present piece starts after kept silence or an onset, not with the
  // input's first frame.
  bool FInside = false;
  // The workers and the pieces waiting for them. Workers are taken on as
  // pieces find every one busy: a few at first, one more for each further
  // minute of input, up to one for each further processor.
  std::unique_ptr<TPool> FPool;
  unsigned FMostWorkers = 0;
  // Jobs made, and those free for the next piece: their buffers are kept.
  std::vector<std::unique_ptr<TJob>> FJobs;
  std::vector<TJob*> FFreeJobs;
  std::deque<TChunk> FChunks;
  // Buffers of chunks handed on, kept for the next ones: memory taken afresh
  // for the frames of every piece costs its pages again each time.
  std::vector<std::vector<float>> FSpare;
  // A long piece's output taken from its worker.
  std::vector<float> FTaken;
  // The sound from frames on, and the silent frames held before them.
  void Sound(const float* frames, std::size_t count, std::vector<float>& output);
  // A new sound after kept silence: the audio before it is that silence.
  void BeginSound();
  // The sound has ended, at kept silence or an onset (cut) or with the
  // input; following: the audio after it, if any.
  void EndSound(std::vector<float>& output, const std::vector<float>& following, bool cut);
  // Hands a whole piece to the workers, or shifts it here when none can be had.
  void Dispatch(std::vector<float>& output, const std::vector<float>& following, bool inner);
  // Hands the long piece held so far to the workers, which go on with it as
  // the rest comes in (Stream).
  void StartStream(std::vector<float>& output);
  void Stream(const float* frames, std::size_t count, std::vector<float>& output);
  // A job for the next piece, whose chunk follows the output so far; none
  // where no worker can be had.
  TJob* NewJob(std::vector<float>& output);
  // Takes on a worker where the job about to be queued would find none free;
  // false where there is none at all.
  bool Hire();
  void Enqueue(TJob& job);
  // A worker's thread: takes the pieces queued, one after another.
  void Work();
  void Run(TJob& job, std::unique_ptr<TPitchPiece>& piece) const;
  // Returns once the chunk is done.
  void Await(TChunk& chunk);
  // The job of a chunk done is free for the next piece.
  void Release(TChunk& chunk);
  // Hands the chunks done, in order, through the guard, while they fit in
  // most samples more of output; all of them (once their workers are done)
  // when wait.
  void Drain(bool wait, std::vector<float>& output, std::size_t most = SIZE_MAX);
  // Drops the pieces not yet begun, lets the workers finish the others, and
  // forgets what they made.
  void Settle();
  // An empty buffer for a chunk's frames, and one given back.
  std::vector<float> Spare();
  void Keep(std::vector<float>& frames);
};

}  // namespace dsp
