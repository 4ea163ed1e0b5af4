#include "engine/dsp/PitchChange.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/dsp/BlockWorker.h"
#include "engine/dsp/TimeStretch.h"
#include "engine/threads/SpareThread.h"

namespace dsp {

namespace {
// Digital silence: frames a 16-bit sample holds as 0 in every channel, at
// least this long; shorter runs are part of the sound around them.
constexpr float SilentLevel = 0.5f / 32768;
constexpr double SilenceSeconds = 0.020;
// A sound is cut at an onset only where both pieces last this long: a
// shorter one has too little to shift. A faint first sound can set in a few
// milliseconds before the loud one; each needs its cut, or the piece that
// starts with the one brings the other early.
constexpr double LeastPieceSeconds = 0.005;
// A piece up to this long is held until its end and handed to a worker whole;
// a longer one is shifted here as it comes in, so that no more is held.
// Recorded speech and music are cut into pieces shorter than that.
constexpr double HeldSeconds = 2;
// Workers beside the thread that feeds them: one for each further
// processor, at most this many.
constexpr unsigned MostWorkers = 7;
// At first at most this many workers, and one more for each further
// GrowSeconds of input.
constexpr unsigned LeastWorkers = 3;
constexpr unsigned GrowSeconds = 60;
// A long piece's input waiting for its worker, at most this long: the rest
// waits here, so that no more is held.
constexpr double StreamAheadSeconds = 0.5;
// Pieces handed to the workers and not yet done, at most this many: each
// holds its input until a worker takes it, and the output after the first of
// them waits for it.
constexpr std::size_t MostChunks = 2 * MostWorkers;

bool IsSilent(const float* frame, int channels) {
  for (int c = 0; c < channels; ++c)
    if (std::fabs(frame[c]) >= SilentLevel) return false;
  return true;
}

}  // namespace

// A piece handed to the workers: its input, and the chunk of the output it
// goes to. A long piece is fed to its job as it comes in (Held, under Lock,
// to Ended), and its output is handed back as it is made (Ready), so that the
// feeding thread goes on with the input and the pieces after it meanwhile.
// A job's buffers are kept for the next piece.
struct TPitchChange::TJob {
  TChunk* Chunk = nullptr;
  std::vector<float> Lead, Held, Following;
  std::size_t Frames = 0;
  bool Inner = false, Streamed = false;
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::vector<float> Ready;
  bool Ended = false, Dropped = false, Sleeping = false;

  void Enter() { AcquireSRWLockExclusive(&Lock); }
  void Leave() { ReleaseSRWLockExclusive(&Lock); }
  // Waits for the other side; either wakes the other only where it sleeps.
  void Sleep() {
    Sleeping = true;
    SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
  }
  void Wake() {
    if (!std::exchange(Sleeping, false)) return;
    WakeAllConditionVariable(&Changed);
  }
};

// The pieces queued for the workers, taken by whichever is free first, so
// that the feeding thread goes on with the input while they work; and where
// a worker tells that a piece is done, for a feeding thread that waits.
struct TPitchChange::TPool {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Queued = CONDITION_VARIABLE_INIT, Finished = CONDITION_VARIABLE_INIT;
  std::deque<TJob*> Queue;
  // Written under the lock; read without it only to watch for a change.
  std::atomic<std::size_t> Waiting{0};
  std::atomic<bool> Quit{false};
  // Workers between pieces, and those of them asleep; the feeding thread waits.
  unsigned Idle = 0, Sleeping = 0;
  bool Awaited = false;
  std::vector<TSpareThread> Threads;

  void Enter() { AcquireSRWLockExclusive(&Lock); }
  void Leave() { ReleaseSRWLockExclusive(&Lock); }
};

TPitchChange::TPitchChange(TAudioFormat format, double percent)
    : TAudioEffect(format),
      FFactor(100 / CheckRange(percent, 10, 1000, "Pitch Change", "the pitch (%)")),
      FOnsets(format.Channels, format.SampleRate),
      FPool(std::make_unique<TPool>()) {
  if (FFactor != 1.0) {
    FPiece = std::make_unique<TPitchPiece>(format.Channels, format.SampleRate, FFactor);
    FGuard = std::make_unique<TLevelGuard>(
        format.Channels, format.SampleRate,
        static_cast<std::size_t>(std::ceil(TTimeStretch::EarliestSeconds(FFactor) * format.SampleRate)));
  }
}

TPitchChange::~TPitchChange() {
  Settle();
  TPool& pool = *FPool;
  pool.Enter();
  pool.Quit = true;
  pool.Leave();
  WakeAllConditionVariable(&pool.Queued);
  for (TSpareThread& thread : pool.Threads) thread.join();
}

void TPitchChange::Settle() {
  TPool& pool = *FPool;
  pool.Enter();
  for (TJob* job : pool.Queue) job->Chunk->Done = true;
  pool.Queue.clear();
  pool.Waiting = 0;
  pool.Leave();
  for (TChunk& chunk : FChunks) {
    if (!chunk.Job || !chunk.Job->Streamed) continue;
    // A long piece still coming in is dropped.
    TJob& job = *chunk.Job;
    job.Enter();
    job.Dropped = true;
    job.Wake();
    job.Leave();
  }
  // What the workers made is forgotten, and so is what went wrong.
  for (TChunk& chunk : FChunks)
    if (chunk.Job) {
      Await(chunk);
      Release(chunk);
    }
  FChunks.clear();
  FStreamJob = nullptr;
}

void TPitchChange::Reset() {
  Settle();
  FPart = TPart::Start;
  FQuiet.clear();
  FFollowing.clear();
  FLead.clear();
  FHeld.clear();
  FHeldFrames = 0;
  FStreaming = false;
  FInside = false;
  FOnsets.Reset();
  FAhead.clear();
  FAheadSkip = 0;
  FBehind.clear();
  FAheadAt = FPieceStart = 0;
  if (FGuard) FGuard->Reset();
}

std::size_t TPitchChange::GetContextFrames() const { return FPiece ? FPiece->GetContextFrames() : 0; }

void TPitchChange::DoLead(const float* before, std::size_t frames) {
  if (!FPiece) return;
  FLead.assign(before, before + frames * GetChannels());
  if (FBehind.empty()) {
    FBehind = FLead;
    FOnsets.Lead(before, frames);
  }
}

void TPitchChange::DoFollow(const float* after, std::size_t frames) {
  FFollowing.assign(after, after + frames * GetChannels());
  if (!FGuard) return;
  FGuard->Source(after, frames);
  // A sound that sets in near the end is told by how it goes on after it.
  FOnsets.Add(after, frames);
}

void TPitchChange::DoProcess(const float* input, std::size_t frames, std::vector<float>& output) {
  if (!FPiece) {
    output.insert(output.end(), input, input + frames * GetChannels());
    return;
  }
  FGuard->Source(input, frames);
  FOnsets.Add(input, frames);
  // What the last blocks left unshifted moves to the front once a block.
  FAhead.erase(FAhead.begin(), FAhead.begin() + static_cast<std::ptrdiff_t>(FAheadSkip));
  FAheadSkip = 0;
  FAhead.insert(FAhead.end(), input, input + frames * GetChannels());
  FShifted.clear();
  Advance(false, FShifted);
  Drain(false, output, OutputRoom(frames * GetChannels()));
}

void TPitchChange::Advance(bool ended, std::vector<float>& output) {
  const std::uint64_t available = FAheadAt + (FAhead.size() - FAheadSkip) / GetChannels();
  // Whole frames, so that a cut falls on the millisecond an onset is told in.
  const std::uint64_t least =
      std::max<std::uint64_t>(1, static_cast<std::uint64_t>(LeastPieceSeconds * GetSampleRate()));
  const std::uint64_t known = ended ? available : FOnsets.GetKnown();
  for (;;) {
    // Raised, the stretch reads behind the output: a piece that starts rising
    // a few milliseconds before the loud sound need not be cut from it. Lowered,
    // it reads ahead, and the loud sound would come early into the faint.
    std::optional<std::uint64_t> onset = FOnsets.Find(std::max(FAheadAt, FPieceStart + least), known,
                                                      FFactor > 1 ? std::optional(FPieceStart) : std::nullopt);
    if (onset && *onset + least > available && ended) onset.reset();
    ShiftUpTo(onset.value_or(known), output);
    // The piece before the onset lands on what follows it, once that is here.
    if (!onset || (!ended && *onset + std::max<std::uint64_t>(GetContextFrames(), least) > available)) return;
    Cut(ended, output);
  }
}

void TPitchChange::ShiftUpTo(std::uint64_t frame, std::vector<float>& output) {
  if (frame <= FAheadAt) return;
  const std::size_t ch = GetChannels(), count = static_cast<std::size_t>(frame - FAheadAt);
  const float* ahead = FAhead.data() + FAheadSkip;
  Shift(ahead, count, output);
  const std::size_t keep = GetContextFrames() * ch;
  FBehind.insert(FBehind.end(), ahead + (count * ch > keep ? count * ch - keep : 0), ahead + count * ch);
  if (FBehind.size() > 2 * keep) FBehind.erase(FBehind.begin(), FBehind.end() - static_cast<std::ptrdiff_t>(keep));
  FAheadSkip += count * ch;
  FAheadAt = frame;
}

void TPitchChange::Cut(bool ended, std::vector<float>& output) {
  FPieceStart = FAheadAt;
  if (FPart == TPart::Start && !FQuiet.empty()) {
    // Silence too short to keep on its own before a sound that sets in:
    // it stays as it was, and the sound starts a piece of its own.
    output.insert(output.end(), FQuiet.begin(), FQuiet.end());
    FQuiet.clear();
    FPart = TPart::Sound;
  }
  if (FPart != TPart::Sound) return;
  // As much of what follows as a selection's end reads, however the input
  // came in blocks.
  const std::size_t ch = GetChannels(), context = GetContextFrames() * ch;
  const float* ahead = FAhead.data() + FAheadSkip;
  std::vector<float>& following = FCutFollowing;
  following.assign(ahead, ahead + std::min(FAhead.size() - FAheadSkip, context));
  if (ended)
    following.insert(
        following.end(), FFollowing.begin(),
        FFollowing.begin() + static_cast<std::ptrdiff_t>(std::min(FFollowing.size(), context - following.size())));
  if (!FQuiet.empty()) Sound(nullptr, 0, output);
  EndSound(output, following, true);
  BeginSound();
  // The new piece reads the audio before it as a selection's first frame does.
  const std::size_t before = std::min(FBehind.size(), context) / ch;
  DoLead(FBehind.data() + FBehind.size() - before * ch, before);
}

void TPitchChange::Shift(const float* input, std::size_t frames, std::vector<float>& output) {
  const int ch = GetChannels();
  const std::size_t kept = MsToFrames(SilenceSeconds * 1000, GetSampleRate(), 1);
  for (std::size_t i = 0; i < frames;) {
    std::size_t j = i;
    if (FPart == TPart::Silence) {
      // Kept silence stays as it was.
      while (j < frames && IsSilent(input + j * ch, ch)) ++j;
      output.insert(output.end(), input + i * ch, input + j * ch);
      if (j < frames) {
        BeginSound();
        FPieceStart = FAheadAt + j;
        FPart = TPart::Sound;
      }
      i = j;
      continue;
    }
    for (;;) {
      while (j < frames && !IsSilent(input + j * ch, ch)) ++j;
      if (j == i) break;
      // Silent frames too few to keep, with sound after them here (a wave
      // passing through 0), are part of the sound: taken with it in one go.
      std::size_t k = j;
      while (k < frames && k - j < kept && IsSilent(input + k * ch, ch)) ++k;
      if (k == frames || k - j >= kept) break;
      j = k;
    }
    if (j > i) {
      Sound(input + i * ch, j - i, output);
      FPart = TPart::Sound;
      i = j;
      continue;
    }
    while (j < frames && FQuiet.size() / ch < kept && IsSilent(input + j * ch, ch)) ++j;
    FQuiet.insert(FQuiet.end(), input + i * ch, input + j * ch);
    i = j;
    if (FQuiet.size() / ch >= kept) {
      // The sound lands on the silence after it, so that its last frame keeps
      // its time; what lies beyond that silence is not read.
      if (FPart == TPart::Sound) {
        FFollowingQuiet.assign(std::max(FQuiet.size(), GetContextFrames() * ch), 0.0f);
        std::copy(FQuiet.begin(), FQuiet.end(), FFollowingQuiet.begin());
        EndSound(output, FFollowingQuiet, true);
      }
      output.insert(output.end(), FQuiet.begin(), FQuiet.end());
      FQuiet.clear();
      FPart = TPart::Silence;
    }
  }
}

void TPitchChange::BeginSound() {
  FInside = true;
  FLead.clear();
  FHeld.clear();
  FHeldFrames = 0;
  FStreaming = false;
}

void TPitchChange::Sound(const float* frames, std::size_t count, std::vector<float>& output) {
  if (!FQuiet.empty()) {
    // Swapped, not moved: a run of silent frames inside the sound (a wave
    // passing through 0) comes at every few frames, and neither buffer is
    // taken afresh for it.
    FQuietSound.swap(FQuiet);
    FQuiet.clear();
    Sound(FQuietSound.data(), FQuietSound.size() / GetChannels(), output);
    FQuietSound.clear();
  }
  if (count == 0) return;
  if (FStreaming) {
    Stream(frames, count, output);
    return;
  }
  FHeld.insert(FHeld.end(), frames, frames + count * GetChannels());
  FHeldFrames += count;
  if (FHeldFrames <= MsToFrames(HeldSeconds * 1000, GetSampleRate())) return;
  // Too long to hold: shifted from now on as it comes in.
  FStreaming = true;
  StartStream(output);
  FHeld.clear();
  FHeldFrames = 0;
}

void TPitchChange::StartStream(std::vector<float>& output) {
  FStreamJob = NewJob(output);
  if (!FStreamJob) {
    FPiece->Begin(FLead.data(), FLead.size() / GetChannels(), FInside);
    FPiece->Add(FHeld.data(), FHeldFrames, output);
    return;
  }
  TJob& job = *FStreamJob;
  job.Lead.swap(FLead);
  job.Held.swap(FHeld);
  job.Ready.clear();
  job.Ended = job.Dropped = job.Sleeping = false;
  job.Inner = FInside;
  job.Streamed = true;
  Enqueue(job);
}

void TPitchChange::Stream(const float* frames, std::size_t count, std::vector<float>& output) {
  if (!FStreamJob) {
    FPiece->Add(frames, count, output);
    return;
  }
  const std::size_t ch = GetChannels(), most = MsToFrames(StreamAheadSeconds * 1000, GetSampleRate()) * ch;
  TJob& job = *FStreamJob;
  job.Enter();
  while (job.Held.size() >= most && !job.Dropped) job.Sleep();
  if (!job.Dropped) job.Held.insert(job.Held.end(), frames, frames + count * ch);
  job.Wake();
  job.Leave();
}

void TPitchChange::DoFlush(std::vector<float>& output) {
  if (!FPiece) return;
  FShifted.clear();
  Advance(true, FShifted);
  ShiftRest(FShifted);
  Drain(true, output);
  FGuard->Flush(output);
}

void TPitchChange::ShiftRest(std::vector<float>& output) {
  if (FPart == TPart::Start) {
    // Silence alone, too short to tell: as it was.
    output.insert(output.end(), FQuiet.begin(), FQuiet.end());
    FQuiet.clear();
  } else if (FPart == TPart::Sound) {
    // The silence after the sound is too short to keep: part of it.
    if (!FQuiet.empty()) Sound(nullptr, 0, output);
    EndSound(output, FFollowing, false);
  }
}

void TPitchChange::EndSound(std::vector<float>& output, const std::vector<float>& following, bool cut) {
  if (FStreaming && !FStreamJob) {
    FPiece->End(following.data(), following.size() / GetChannels(), output);
    FStreaming = false;
  } else if (FStreaming) {
    TJob& job = *FStreamJob;
    job.Enter();
    job.Following.assign(following.begin(), following.end());
    job.Ended = true;
    job.Wake();
    job.Leave();
    FStreaming = false;
    FStreamJob = nullptr;
  } else if (FHeldFrames > 0) {
    Dispatch(output, following, FInside && cut);
  }
}

bool TPitchChange::Hire() {
  TPool& pool = *FPool;
  if (FMostWorkers == 0) FMostWorkers = std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MostWorkers);
  // Each worker costs its thread's memory, taken afresh (a thread's stack is
  // cleared as it starts), and all of them share the heap: a short selection
  // is shifted sooner by a few, a long one by more.
  const std::uint64_t grown = FAheadAt / (static_cast<std::uint64_t>(GrowSeconds) * GetSampleRate());
  const std::size_t most = std::min<std::uint64_t>(FMostWorkers, LeastWorkers + grown);
  if (pool.Threads.size() >= most) return !pool.Threads.empty();
  pool.Enter();
  const bool busy = pool.Queue.size() >= pool.Idle;
  pool.Leave();
  if (busy || pool.Threads.empty()) {
    try {
      pool.Threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      // As many as could be had.
      FMostWorkers = static_cast<unsigned>(pool.Threads.size());
    }
  }
  return !pool.Threads.empty();
}

void TPitchChange::Enqueue(TJob& job) {
  TPool& pool = *FPool;
  pool.Enter();
  pool.Queue.push_back(&job);
  pool.Waiting = pool.Queue.size();
  const bool wake = pool.Sleeping > 0;
  pool.Leave();
  if (wake) WakeConditionVariable(&pool.Queued);
}

void TPitchChange::Work() {
  TPool& pool = *FPool;
  std::unique_ptr<TPitchPiece> piece;
  pool.Enter();
  for (;;) {
    if (pool.Queue.empty() && !pool.Quit) {
      ++pool.Idle;
      pool.Leave();
      SpinUntil([&pool] { return pool.Waiting.load(std::memory_order_acquire) > 0 || pool.Quit.load(); });
      pool.Enter();
      while (pool.Queue.empty() && !pool.Quit) {
        ++pool.Sleeping;
        SleepConditionVariableSRW(&pool.Queued, &pool.Lock, INFINITE, 0);
        --pool.Sleeping;
      }
      --pool.Idle;
    }
    if (pool.Queue.empty()) break;
    TJob& job = *pool.Queue.front();
    pool.Queue.pop_front();
    pool.Waiting = pool.Queue.size();
    pool.Leave();
    Run(job, piece);
    pool.Enter();
    job.Chunk->Done.store(true, std::memory_order_release);
    // The feeding thread is woken only where it waits.
    if (std::exchange(pool.Awaited, false)) WakeAllConditionVariable(&pool.Finished);
  }
  pool.Leave();
}

void TPitchChange::Run(TJob& job, std::unique_ptr<TPitchPiece>& piece) const {
  const std::size_t ch = GetChannels();
  try {
    if (!piece) piece = std::make_unique<TPitchPiece>(GetChannels(), GetSampleRate(), FFactor);
    piece->Begin(job.Lead.data(), job.Lead.size() / ch, job.Inner);
    if (!job.Streamed) {
      piece->Add(job.Held.data(), job.Frames, job.Chunk->Frames);
      piece->End(job.Following.data(), job.Following.size() / ch, job.Chunk->Frames);
      return;
    }
    std::vector<float> input, made;
    for (;;) {
      job.Enter();
      while (job.Held.empty() && !job.Ended && !job.Dropped) job.Sleep();
      input.swap(job.Held);
      const bool ended = job.Ended, dropped = job.Dropped;
      job.Wake();
      job.Leave();
      if (dropped) return;
      piece->Add(input.data(), input.size() / ch, made);
      input.clear();
      if (ended) piece->End(job.Following.data(), job.Following.size() / ch, made);
      if (!made.empty()) {
        job.Enter();
        if (job.Ready.empty())
          job.Ready.swap(made);
        else
          job.Ready.insert(job.Ready.end(), made.begin(), made.end());
        job.Leave();
        made.clear();
      }
      if (ended) return;
    }
  } catch (...) {
    // What went wrong comes out where the chunk is waited for; the feeding
    // thread waits no longer for a long piece.
    job.Chunk->Error = std::current_exception();
    job.Enter();
    job.Dropped = true;
    job.Wake();
    job.Leave();
  }
}

void TPitchChange::Await(TChunk& chunk) {
  if (SpinUntil([&chunk] { return chunk.Done.load(std::memory_order_acquire); })) return;
  TPool& pool = *FPool;
  pool.Enter();
  while (!chunk.Done.load(std::memory_order_acquire)) {
    pool.Awaited = true;
    SleepConditionVariableSRW(&pool.Finished, &pool.Lock, INFINITE, 0);
  }
  pool.Leave();
}

std::vector<float> TPitchChange::Spare() {
  if (FSpare.empty()) return {};
  std::vector<float> frames = std::move(FSpare.back());
  FSpare.pop_back();
  return frames;
}

void TPitchChange::Keep(std::vector<float>& frames) {
  frames.clear();
  if (FSpare.size() <= MostChunks) FSpare.push_back(std::move(frames));
}

void TPitchChange::Dispatch(std::vector<float>& output, const std::vector<float>& following, bool inner) {
  const std::size_t ch = GetChannels();
  if (TJob* job = NewJob(output)) {
    job->Lead.swap(FLead);
    job->Held.swap(FHeld);
    job->Frames = FHeldFrames;
    job->Following.assign(following.begin(), following.end());
    job->Inner = inner;
    job->Streamed = false;
    Enqueue(*job);
  } else {
    FPiece->Begin(FLead.data(), FLead.size() / ch, inner);
    FPiece->Add(FHeld.data(), FHeldFrames, output);
    FPiece->End(following.data(), following.size() / ch, output);
  }
  FLead.clear();
  FHeld.clear();
  FHeldFrames = 0;
}

TPitchChange::TJob* TPitchChange::NewJob(std::vector<float>& output) {
  if (!Hire()) return nullptr;
  // The pieces still being shifted stay few, so that the input they hold and
  // the output waiting behind the first of them stay short.
  // The jobs done are free again at once, so that few of them, and their
  // buffers, go round.
  std::size_t working = 0;
  TChunk* first = nullptr;
  for (TChunk& chunk : FChunks)
    if (chunk.Job && chunk.Done.load(std::memory_order_acquire))
      Release(chunk);
    else if (chunk.Job && working++ == 0)
      first = &chunk;
  if (working >= MostChunks) Await(*first);
  // What came before the piece goes before it.
  if (!output.empty()) {
    TChunk& before = FChunks.emplace_back();
    before.Frames = Spare();
    before.Frames.swap(output);
  }
  if (FFreeJobs.empty()) FFreeJobs.push_back(FJobs.emplace_back(std::make_unique<TJob>()).get());
  TJob* job = FFreeJobs.back();
  FFreeJobs.pop_back();
  TChunk& chunk = FChunks.emplace_back();
  chunk.Frames = Spare();
  chunk.Job = job;
  chunk.Done = false;
  job->Chunk = &chunk;
  return job;
}

void TPitchChange::Release(TChunk& chunk) {
  TJob* job = std::exchange(chunk.Job, nullptr);
  // A long piece's output comes all in Ready, none in the chunk.
  if (job->Streamed) chunk.Frames.swap(job->Ready);
  FFreeJobs.push_back(job);
}

void TPitchChange::Drain(bool wait, std::vector<float>& output, std::size_t most) {
  const std::size_t start = output.size();
  if (!FShifted.empty()) {
    TChunk& shifted = FChunks.emplace_back();
    shifted.Frames = Spare();
    shifted.Frames.swap(FShifted);
  }
  while (!FChunks.empty()) {
    TChunk& chunk = FChunks.front();
    // A call hands on what fits the room its caller made, and one chunk at
    // least: where many pieces end at once, the rest waits for the next call,
    // instead of the output array growing into fresh memory (every page a
    // fault). The room is more than comes in, so the output keeps up.
    if (output.size() > start && output.size() - start + chunk.Frames.size() > most) return;
    if (TJob* job = chunk.Job) {
      if (!chunk.Done.load(std::memory_order_acquire)) {
        if (!wait) {
          // A long piece's output so far.
          job->Enter();
          FTaken.swap(job->Ready);
          job->Leave();
          FGuard->Process(FTaken.data(), FTaken.size() / GetChannels(), output);
          FTaken.clear();
          return;
        }
        Await(chunk);
      }
      Release(chunk);
    }
    // What the piece threw comes out here.
    if (chunk.Error) std::rethrow_exception(std::exchange(chunk.Error, nullptr));
    FGuard->Process(chunk.Frames.data(), chunk.Frames.size() / GetChannels(), output);
    Keep(chunk.Frames);
    FChunks.pop_front();
  }
}

}  // namespace dsp
