#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/Resampler.h"

class TWorkQueue;

namespace dsp {

// Tempo and pitch together, like a tape played faster or slower: 200 %
// halves the length and raises every frequency an octave. Output frame k is
// the input read at k * percent / 100, as many frames as fall within the
// input (ceil(input frames * 100 / percent)) once flushed: the first is the
// input's first, and the audio after the input goes on a step or less after
// the last, as it would after any other frame.
//
// The input is resampled in runs side by side, by whichever of a few threads
// of its own is free: a run starts on an input frame that an output frame
// falls on, and its resampler reads the input before and after it as
// context, so that every frame comes out as one resampler over the whole
// input makes it, sample for sample. Process hands on the runs done, in
// order, a few runs late; Flush the rest. CatchUp hands on all it can, what
// it holds shared among the caller and as many threads as keep up with it.
class TSpeedChange : public TAudioEffect {
public:
  TSpeedChange(TAudioFormat format, double percent);
  ~TSpeedChange() override;
  void Reset() override;
  std::size_t GetContextFrames() const override;
  std::uint64_t GetOutputFrames(std::uint64_t inputFrames) const override;
  bool HasOwnThreads() const override { return FRunFrames > 0; }

protected:
  void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) override;
  void DoFlush(std::vector<float>& output) override;
  void DoLead(const float* before, std::size_t frames) override;
  void DoFollow(const float* after, std::size_t frames) override;
  void DoCatchUp(std::vector<float>& output) override;

private:
  struct TRun;
  // Resamples run (on whichever thread takes it).
  static void Resample(TRun& run);
  // The first run starts with the audio before the input as its context.
  void Begin();
  // Gives frames of the input filled so far to a run, queued for the
  // threads or left for the caller to resample; the next starts with the
  // context either side of where it ends.
  TRun& GiveOut(std::size_t frames, std::vector<float>& output, bool queued);
  // Puts run, whose frames begin with FFillBefore frames of context, in line
  // for its frames of input to be resampled (queued: on the threads).
  void Hire(TRun& run, std::size_t frames, bool queued);
  // Hands on the runs given out and not yet handed on, in order: those done,
  // or with wait the oldest, once done.
  void HandOn(bool wait, std::vector<float>& output);
  double FStep;
  // Input frames of a run (a whole number of the step's numerator), and
  // frames of context either side; 0: the input goes through one resampler.
  std::size_t FRunFrames = 0, FContext = 0;
  // The audio before the input (Lead), and after it (Follow).
  std::vector<float> FBefore, FFollowing;
  // The next run's frames so far: FFillBefore frames of the audio before
  // it, then its input.
  std::vector<float> FFilling;
  std::size_t FFillBefore = 0;
  std::uint64_t FInputFrames = 0, FRunOutputs = 0;
  bool FBegun = false;
  // The caller's own resampler: the one resampler, and the measure of the
  // step.
  TResampler FOwn;
  // The runs made, at most FMostRuns but for the last; those given out and
  // not yet handed on, in order; those free for the next.
  std::size_t FMostRuns = 1;
  unsigned FThreads = 0;
  // Runs a catch-up shares its input among, the caller's own included.
  std::size_t FShares = 1;
  std::vector<std::unique_ptr<TRun>> FRuns;
  std::deque<TRun*> FOut;
  std::vector<TRun*> FFree;
  // A free run, made where none is and more may be.
  TRun* TakeRun(bool beyondMost);
  // Made after the runs, so that it is gone before them.
  std::unique_ptr<TWorkQueue> FQueue;
};

}  // namespace dsp
