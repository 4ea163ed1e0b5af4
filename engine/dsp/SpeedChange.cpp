#include "engine/dsp/SpeedChange.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/threads/WorkQueue.h"

namespace dsp {

namespace {

// A run makes about this many output frames, and reads at least this many
// times its context frames of input, whose output each run makes and drops
// (about 2 % more work).
constexpr double RunOutputFrames = 32768;
constexpr std::size_t RunContexts = 24;
// A share of a batch's block reads at least this many input frames: each
// share costs a thread's wake-up and the caller's wait for it, which here
// cost more processor time than the share saves where blocks of a second
// are cut into eighths (at 150 % on stereo music half the process's time).
constexpr std::size_t ShareFrames = 11025;
// Threads beside the caller's: one for each further processor, at most this
// many.
constexpr unsigned MostThreads = 7;
// Runs out at once, at most: two for each thread and the caller, and as
// many more as fit in this many samples of output, so that the output of a
// caller that takes less than comes in at a call waits in them.
constexpr double QueuedSamples = 2 << 20;

}  // namespace

struct TSpeedChange::TRun {
  TRun(int channels, double step) : Channels(static_cast<std::size_t>(channels)), Resampler(channels, step) {}
  std::size_t Channels;
  TResampler Resampler;
  // The frames the resampler reads: Before frames of the audio before the
  // input, Input frames of input, After frames of the audio after it (and
  // maybe more); it makes exactly Outputs frames of them.
  std::vector<float> Frames, Output;
  std::size_t Before = 0, Input = 0, After = 0;
  std::uint64_t Outputs = 0;
  TWorkQueue::TJob Job;
};

TSpeedChange::TSpeedChange(TAudioFormat format, double percent)
    : TAudioEffect(format),
      FStep(CheckRange(percent, 1, 1000, "Speed Change", "the speed (%)") / 100),
      FOwn(format.Channels, FStep) {
  FContext = FOwn.GetLeadFrames();
  // A step too odd for a run to start on an output frame goes through one
  // resampler.
  if (FContext == 0) return;
  const std::size_t align = FOwn.GetAlignment();
  const double least = std::max(RunOutputFrames * FOwn.GetStep(), static_cast<double>(RunContexts * FContext));
  FRunFrames = static_cast<std::size_t>(std::ceil(least / static_cast<double>(align))) * align;
  FThreads = std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MostThreads);
  const double runSamples = static_cast<double>(FOwn.OutputLength(FRunFrames)) * format.Channels;
  FMostRuns = 2 * (FThreads + 1) + static_cast<std::size_t>(QueuedSamples / runSamples);
  FQueue = std::make_unique<TWorkQueue>(FThreads);
  FShares = FThreads + 1;
}

TSpeedChange::~TSpeedChange() = default;

void TSpeedChange::Reset() {
  // The runs still out are forgotten, once their threads are done with them.
  if (FQueue) FQueue = std::make_unique<TWorkQueue>(FThreads);
  for (TRun* r : FOut) FFree.push_back(r);
  FOut.clear();
  FOwn.Reset();
  FBefore.clear();
  FFollowing.clear();
  FFilling.clear();
  FFillBefore = 0;
  FInputFrames = FRunOutputs = 0;
  FBegun = false;
}

TSpeedChange::TRun* TSpeedChange::TakeRun(bool beyondMost) {
  if (FFree.empty() && (beyondMost || FRuns.size() < FMostRuns))
    FFree.push_back(FRuns.emplace_back(std::make_unique<TRun>(GetChannels(), FStep)).get());
  if (FFree.empty()) return nullptr;
  TRun* run = FFree.back();
  FFree.pop_back();
  return run;
}

std::size_t TSpeedChange::GetContextFrames() const { return FContext; }

std::uint64_t TSpeedChange::GetOutputFrames(std::uint64_t inputFrames) const { return FOwn.OutputLength(inputFrames); }

void TSpeedChange::DoLead(const float* before, std::size_t frames) {
  FBefore.assign(before, before + frames * GetChannels());
}

void TSpeedChange::DoFollow(const float* after, std::size_t frames) {
  FFollowing.assign(after, after + frames * GetChannels());
}

void TSpeedChange::Resample(TRun& run) {
  TResampler& r = run.Resampler;
  const float* frames = run.Frames.data();
  const std::size_t ch = run.Channels;
  run.Output.clear();
  // Room for all it makes, and the most the resampler asks for at once beyond
  // that, so that the array is not grown on the way.
  run.Output.reserve(static_cast<std::size_t>(r.OutputRoom(run.Outputs)) * ch);
  r.Reset();
  r.Lead(frames, run.Before);
  r.Process(frames + run.Before * ch, run.Input, run.Output);
  r.SetLimit(run.Outputs);
  r.Follow(frames + (run.Before + run.Input) * ch, run.After, run.Output);
  r.Flush(run.Outputs, run.Output);
}

void TSpeedChange::Begin() {
  if (std::exchange(FBegun, true)) return;
  FFilling = FBefore;
  FFillBefore = FBefore.size() / GetChannels();
}

void TSpeedChange::DoProcess(const float* input, std::size_t frames, std::vector<float>& output) {
  const std::size_t ch = GetChannels();
  FInputFrames += frames;
  if (FRunFrames == 0) {
    if (!std::exchange(FBegun, true)) FOwn.Lead(FBefore.data(), FBefore.size() / ch);
    FOwn.Process(input, frames, output);
    return;
  }
  Begin();
  // A run is given out once the context after it is there, and one frame
  // more: the last run then has what the end turns about.
  for (std::size_t n = frames * ch; n > 0;) {
    const std::size_t full = (FFillBefore + FRunFrames + FContext + 1) * ch;
    const std::size_t take = std::min(n, full - FFilling.size());
    FFilling.insert(FFilling.end(), input, input + take);
    input += take;
    n -= take;
    if (FFilling.size() == full) GiveOut(FRunFrames, output, true);
  }
  HandOn(false, output);
}

void TSpeedChange::DoCatchUp(std::vector<float>& output) {
  if (FRunFrames == 0 || !FBegun) return;
  // What is held but the context after it and one frame more goes to
  // shorter runs, which start the next on an output frame too; each is at
  // least a context long, so that the next run reads a whole context before
  // it.
  const std::size_t ch = GetChannels(), align = FOwn.GetAlignment();
  const std::size_t held = FFilling.size() / ch - FFillBefore;
  std::size_t frames = held > FContext + 1 ? (held - FContext - 1) / align * align : 0;
  if (frames < FContext) {
    while (!FOut.empty()) HandOn(true, output);
    return;
  }
  // The caller waits for all of it (a batch's block is shorter than a run or
  // two): it is shared among the threads and the caller, in runs no shorter
  // than the usual least, so that the context each reads twice stays a small
  // part, nor than a share worth its hand-over.
  const std::size_t least = (std::max(RunContexts * FContext, ShareFrames) + align - 1) / align * align;
  for (std::size_t runs = std::min(FShares, frames / least); runs > 1; --runs) {
    const std::size_t part = frames / runs / align * align;
    TRun* run;
    while (!(run = TakeRun(false))) HandOn(true, output);
    // A copy of its own frames, the context after it included; the rest
    // stays held, from this run's last context on.
    const std::size_t end = (FFillBefore + part + FContext) * ch;
    run->Frames.assign(FFilling.begin(), FFilling.begin() + static_cast<std::ptrdiff_t>(end));
    Hire(*run, part, true);
    FFilling.erase(FFilling.begin(),
                   FFilling.begin() + static_cast<std::ptrdiff_t>((FFillBefore + part - FContext) * ch));
    FFillBefore = FContext;
    frames -= part;
  }
  // The last share is the caller's own.
  TRun& own = GiveOut(frames, output, false);
  const auto started = std::chrono::steady_clock::now();
  Resample(own);
  const auto resampled = std::chrono::steady_clock::now();
  while (!FOut.empty()) HandOn(true, output);
  // Where the wait for the threads' shares was longer than the caller would
  // have taken to do them itself, the threads are not given the processors
  // (a loaded machine): the next blocks are shared among half as many.
  // Threads that end about with the caller take a share more.
  const auto took = resampled - started, waited = std::chrono::steady_clock::now() - resampled;
  if (FShares > 1 && waited > static_cast<long>(FShares - 1) * took)
    FShares = std::max<std::size_t>(1, FShares / 2);
  else if (waited < took)
    FShares = std::min<std::size_t>(FThreads + 1, FShares + 1);
}

TSpeedChange::TRun& TSpeedChange::GiveOut(std::size_t frames, std::vector<float>& output, bool queued) {
  const std::size_t ch = GetChannels();
  // Where every run is out, the oldest is handed on, whatever room is left.
  TRun* run;
  while (!(run = TakeRun(false))) HandOn(true, output);
  TRun& r = *run;
  r.Frames.swap(FFilling);
  Hire(r, frames, queued);
  // The next run reads the last context of this one's input before its own,
  // which begins with this one's context after.
  const float* next = r.Frames.data() + (r.Before + r.Input - FContext) * ch;
  const float* end = r.Frames.data() + r.Frames.size();
  FFilling.assign(next, end);
  FFillBefore = FContext;
  return r;
}

void TSpeedChange::Hire(TRun& r, std::size_t frames, bool queued) {
  r.Before = FFillBefore;
  r.Input = frames;
  r.After = FContext;
  r.Outputs = FOwn.OutputLength(frames);
  FRunOutputs += r.Outputs;
  FOut.push_back(&r);
  if (!queued) return;
  r.Job.Work = [&r] { Resample(r); };
  FQueue->Push(r.Job);
}

void TSpeedChange::HandOn(bool wait, std::vector<float>& output) {
  const std::size_t start = output.size(), room = output.capacity() - start;
  while (!FOut.empty()) {
    TRun& r = *FOut.front();
    if (!wait && !FQueue->IsDone(r.Job)) return;
    // A call hands on what fits the room its caller made, and one run at
    // least: the rest waits for the next call, instead of the output array
    // growing into fresh memory (every page a fault) where many runs end at
    // once.
    if (!wait && output.size() > start && output.size() - start + r.Output.size() > room) return;
    FQueue->Await(r.Job);
    output.insert(output.end(), r.Output.begin(), r.Output.end());
    FOut.pop_front();
    FFree.push_back(&r);
    if (wait) return;
  }
}

void TSpeedChange::DoFlush(std::vector<float>& output) {
  const std::size_t ch = GetChannels();
  const std::uint64_t total = FOwn.OutputLength(FInputFrames);
  if (FRunFrames == 0) {
    if (!std::exchange(FBegun, true)) FOwn.Lead(FBefore.data(), FBefore.size() / ch);
    FOwn.SetLimit(total);
    FOwn.Follow(FFollowing.data(), FFollowing.size() / ch, output);
    FOwn.Flush(total, output);
    return;
  }
  Begin();
  // The rest of the input is the last run, resampled here while the threads
  // end theirs.
  TRun& last = *TakeRun(true);
  last.Frames.swap(FFilling);
  last.Before = FFillBefore;
  last.Input = last.Frames.size() / ch - FFillBefore;
  last.Frames.insert(last.Frames.end(), FFollowing.begin(), FFollowing.end());
  last.After = FFollowing.size() / ch;
  last.Outputs = total - FRunOutputs;
  FRunOutputs = total;
  FFilling.clear();
  Resample(last);
  while (!FOut.empty()) HandOn(true, output);
  output.insert(output.end(), last.Output.begin(), last.Output.end());
  FFree.push_back(&last);
}

}  // namespace dsp
