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
// Chunks of the output waiting in order, at most about this many while
// workers go on past the one whose piece comes first: each holds its frames.
constexpr std::size_t MostChunks = 4 * MostWorkers;

bool IsSilent(const float* frame, int channels) {
  for (int c = 0; c < channels; ++c)
    if (std::fabs(frame[c]) >= SilentLevel) return false;
  return true;
}

}  // namespace

// A worker's thread, the piece it shifts (made on that thread, beside the
// others), the chunk of the output that piece goes to, until it is waited
// for, and the piece's input, whose buffers the next piece takes over.
// A long piece is fed to it as it comes in (Held, under Lock, to Ended), and
// its output is handed back as it is made (Ready), so that the feeding
// thread goes on with the input and the pieces after it meanwhile.
struct TPitchChange::TWorker {
  TBlockWorker Thread;
  std::unique_ptr<TPitchPiece> Piece;
  TChunk* Chunk = nullptr;
  std::vector<float> Lead, Held, Following;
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

struct TPitchChange::TFinished {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  bool Awaited = false;
};

TPitchChange::TPitchChange(TAudioFormat format, double percent)
    : TAudioEffect(format),
      FFactor(100 / CheckRange(percent, 10, 1000, "Pitch Change", "the pitch (%)")),
      FOnsets(format.Channels, format.SampleRate),
      FFinished(std::make_unique<TFinished>()) {
  if (FFactor != 1.0) {
    FPiece = std::make_unique<TPitchPiece>(format.Channels, format.SampleRate, FFactor);
    FGuard = std::make_unique<TLevelGuard>(
        format.Channels, format.SampleRate,
        static_cast<std::size_t>(std::ceil(TTimeStretch::EarliestSeconds(FFactor) * format.SampleRate)));
  }
}

TPitchChange::~TPitchChange() { Settle(); }

void TPitchChange::Settle() {
  for (const std::unique_ptr<TWorker>& worker : FWorkers) {
    if (!worker->Chunk) continue;
    worker->Chunk = nullptr;
    // A long piece still coming in is dropped.
    worker->Enter();
    worker->Dropped = true;
    worker->Wake();
    worker->Leave();
    try {
      worker->Thread.Wait();
    } catch (...) {
      // What it made is forgotten, and so is what went wrong.
    }
  }
  FChunks.clear();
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
  FStreamWorker = -1;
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
  Drain(false, output);
}

void TPitchChange::Advance(bool ended, std::vector<float>& output) {
  const std::uint64_t available = FAheadAt + (FAhead.size() - FAheadSkip) / GetChannels();
  // Whole frames, so that a cut falls on the millisecond an onset is told in.
  const std::uint64_t least = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(LeastPieceSeconds * GetSampleRate()));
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
  FStreamWorker = FreeWorker();
  if (FStreamWorker < 0) {
    FPiece->Begin(FLead.data(), FLead.size() / GetChannels(), FInside);
    FPiece->Add(FHeld.data(), FHeldFrames, output);
  } else {
    StartStream(output);
  }
  FHeld.clear();
  FHeldFrames = 0;
}

void TPitchChange::StartStream(std::vector<float>& output) {
  const std::size_t ch = GetChannels();
  TWorker& worker = *FWorkers[static_cast<std::size_t>(FStreamWorker)];
  TChunk& chunk = TakeWorker(FStreamWorker, output);
  worker.Lead.swap(FLead);
  worker.Held.swap(FHeld);
  worker.Ready.clear();
  worker.Ended = worker.Dropped = worker.Sleeping = false;
  worker.Thread.Start([this, &worker, &chunk, ch, inner = FInside, format = GetFormat(), factor = FFactor] {
    try {
      if (!worker.Piece) worker.Piece = std::make_unique<TPitchPiece>(format.Channels, format.SampleRate, factor);
      TPitchPiece& piece = *worker.Piece;
      piece.Begin(worker.Lead.data(), worker.Lead.size() / ch, inner);
      std::vector<float> input, made;
      for (;;) {
        worker.Enter();
        while (worker.Held.empty() && !worker.Ended && !worker.Dropped) worker.Sleep();
        input.swap(worker.Held);
        const bool ended = worker.Ended, dropped = worker.Dropped;
        worker.Wake();
        worker.Leave();
        if (dropped) break;
        piece.Add(input.data(), input.size() / ch, made);
        input.clear();
        if (ended) piece.End(worker.Following.data(), worker.Following.size() / ch, made);
        if (!made.empty()) {
          worker.Enter();
          if (worker.Ready.empty())
            worker.Ready.swap(made);
          else
            worker.Ready.insert(worker.Ready.end(), made.begin(), made.end());
          worker.Leave();
          made.clear();
        }
        if (ended) break;
      }
    } catch (...) {
      // The feeding thread waits no longer; what went wrong comes out where
      // the chunk is waited for.
      worker.Enter();
      worker.Dropped = true;
      worker.Wake();
      worker.Leave();
      Finish(chunk);
      throw;
    }
    Finish(chunk);
  });
}

void TPitchChange::Stream(const float* frames, std::size_t count, std::vector<float>& output) {
  if (FStreamWorker < 0) {
    FPiece->Add(frames, count, output);
    return;
  }
  const std::size_t ch = GetChannels(), most = MsToFrames(StreamAheadSeconds * 1000, GetSampleRate()) * ch;
  TWorker& worker = *FWorkers[static_cast<std::size_t>(FStreamWorker)];
  worker.Enter();
  while (worker.Held.size() >= most && !worker.Dropped) worker.Sleep();
  if (!worker.Dropped) worker.Held.insert(worker.Held.end(), frames, frames + count * ch);
  worker.Wake();
  worker.Leave();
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
  if (FStreaming && FStreamWorker < 0) {
    FPiece->End(following.data(), following.size() / GetChannels(), output);
    FStreaming = false;
  } else if (FStreaming) {
    TWorker& worker = *FWorkers[static_cast<std::size_t>(FStreamWorker)];
    worker.Enter();
    worker.Following.assign(following.begin(), following.end());
    worker.Ended = true;
    worker.Wake();
    worker.Leave();
    FStreaming = false;
    FStreamWorker = -1;
  } else if (FHeldFrames > 0) {
    Dispatch(output, following, FInside && cut);
  }
}

int TPitchChange::FreeWorker() {
  if (FMostWorkers == 0) FMostWorkers = std::min(std::max(std::thread::hardware_concurrency(), 1u) - 1, MostWorkers);
  for (std::size_t i = 0; i < FWorkers.size(); ++i)
    if (!FWorkers[i]->Chunk || FWorkers[i]->Chunk->Done.load(std::memory_order_acquire)) return static_cast<int>(i);
  // Each worker costs its thread's memory, taken afresh (a thread's stack is
  // cleared as it starts), and all of them share the heap: a short selection
  // is shifted sooner by a few, a long one by more.
  const std::uint64_t grown = FAheadAt / (static_cast<std::uint64_t>(GrowSeconds) * GetSampleRate());
  if (FWorkers.size() < std::min<std::uint64_t>(FMostWorkers, LeastWorkers + grown)) {
    try {
      FWorkers.push_back(std::make_unique<TWorker>());
      return static_cast<int>(FWorkers.size() - 1);
    } catch (const std::system_error&) {
      // As many as could be had.
      FMostWorkers = static_cast<unsigned>(FWorkers.size());
    }
  }
  if (FWorkers.empty()) return -1;
  // All busy: whichever is done first, so that no worker waits idle behind
  // a long piece, as long as the output waiting behind the first piece stays
  // short.
  if (FChunks.size() < MostChunks) {
    TFinished& finished = *FFinished;
    AcquireSRWLockExclusive(&finished.Lock);
    for (;;) {
      for (std::size_t i = 0; i < FWorkers.size(); ++i)
        if (FWorkers[i]->Chunk->Done.load(std::memory_order_acquire)) {
          ReleaseSRWLockExclusive(&finished.Lock);
          return static_cast<int>(i);
        }
      finished.Awaited = true;
      SleepConditionVariableSRW(&finished.Changed, &finished.Lock, INFINITE, 0);
    }
  }
  for (const TChunk& chunk : FChunks)
    if (chunk.Worker >= 0) return chunk.Worker;
  return -1;
}

void TPitchChange::Finish(TChunk& chunk) {
  TFinished& finished = *FFinished;
  AcquireSRWLockExclusive(&finished.Lock);
  chunk.Done.store(true, std::memory_order_release);
  // The feeding thread is woken only where it waits.
  const bool awaited = std::exchange(finished.Awaited, false);
  ReleaseSRWLockExclusive(&finished.Lock);
  if (awaited) WakeAllConditionVariable(&finished.Changed);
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
  const int index = FreeWorker();
  if (index < 0) {
    FPiece->Begin(FLead.data(), FLead.size() / ch, inner);
    FPiece->Add(FHeld.data(), FHeldFrames, output);
    FPiece->End(following.data(), following.size() / ch, output);
  } else {
    TWorker& worker = *FWorkers[static_cast<std::size_t>(index)];
    TChunk& chunk = TakeWorker(index, output);
    worker.Lead.swap(FLead);
    worker.Held.swap(FHeld);
    worker.Following.assign(following.begin(), following.end());
    worker.Thread.Start([this, &worker, &chunk, frames = FHeldFrames, ch, inner, format = GetFormat(),
                         factor = FFactor] {
      try {
        if (!worker.Piece) worker.Piece = std::make_unique<TPitchPiece>(format.Channels, format.SampleRate, factor);
        TPitchPiece& piece = *worker.Piece;
        piece.Begin(worker.Lead.data(), worker.Lead.size() / ch, inner);
        piece.Add(worker.Held.data(), frames, chunk.Frames);
        piece.End(worker.Following.data(), worker.Following.size() / ch, chunk.Frames);
      } catch (...) {
        // What went wrong comes out where the chunk is waited for.
        Finish(chunk);
        throw;
      }
      Finish(chunk);
    });
  }
  FLead.clear();
  FHeld.clear();
  FHeldFrames = 0;
}

TPitchChange::TChunk& TPitchChange::TakeWorker(int index, std::vector<float>& output) {
  // What came before the piece goes before it.
  if (!output.empty()) {
    TChunk& before = FChunks.emplace_back();
    before.Frames = Spare();
    before.Frames.swap(output);
  }
  TWorker& worker = *FWorkers[static_cast<std::size_t>(index)];
  if (worker.Chunk) {
    // Its last piece is done before it takes this one.
    TChunk& last = *worker.Chunk;
    worker.Chunk = nullptr;
    worker.Thread.Wait();
    last.Worker = -1;
    // A long piece's output not yet taken stays with its chunk.
    if (last.Frames.empty()) last.Frames.swap(worker.Ready);
  }
  TChunk& chunk = FChunks.emplace_back();
  chunk.Frames = Spare();
  chunk.Worker = index;
  chunk.Done = false;
  worker.Chunk = &chunk;
  return chunk;
}

void TPitchChange::Drain(bool wait, std::vector<float>& output) {
  if (!FShifted.empty()) {
    TChunk& shifted = FChunks.emplace_back();
    shifted.Frames = Spare();
    shifted.Frames.swap(FShifted);
  }
  while (!FChunks.empty()) {
    TChunk& chunk = FChunks.front();
    if (chunk.Worker >= 0) {
      TWorker& worker = *FWorkers[static_cast<std::size_t>(chunk.Worker)];
      if (!wait && !chunk.Done.load(std::memory_order_acquire)) {
        // A long piece's output so far.
        worker.Enter();
        FTaken.swap(worker.Ready);
        worker.Leave();
        FGuard->Process(FTaken.data(), FTaken.size() / GetChannels(), output);
        FTaken.clear();
        return;
      }
      worker.Chunk = nullptr;
      chunk.Worker = -1;
      // What the piece threw comes out here.
      worker.Thread.Wait();
      // A long piece's output comes all in Ready, none in the chunk.
      if (chunk.Frames.empty()) chunk.Frames.swap(worker.Ready);
    }
    FGuard->Process(chunk.Frames.data(), chunk.Frames.size() / GetChannels(), output);
    Keep(chunk.Frames);
    FChunks.pop_front();
  }
}

}  // namespace dsp
