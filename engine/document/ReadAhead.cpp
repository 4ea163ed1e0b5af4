/*
 * A producer thread fills a ring of chunks while one caller empties it from Head; Count, changed
 * under Lock, tells which chunks are filled. Next waits for a filled chunk, Read copies from it or
 * Take lends it, and Advance frees it for refilling. A chunk of zero frames marks the end or a
 * failure and is never freed, so later calls meet it again.
 */
#include "engine/document/ReadAhead.h"

#include <algorithm>
#include <cstring>

namespace {

// Enough to ride out an uneven source; each is a chunk of memory.
constexpr size_t kChunks = 4;

class TLocked {
public:
  explicit TLocked(SRWLOCK& lock) : Lock(lock) { AcquireSRWLockExclusive(&Lock); }
  ~TLocked() { ReleaseSRWLockExclusive(&Lock); }
  TLocked(const TLocked&) = delete;
  TLocked& operator=(const TLocked&) = delete;

private:
  SRWLOCK& Lock;
};

}  // namespace

TReadAhead::TReadAhead(TPull pull, int channels, int64_t chunkFrames)
    : Pull(std::move(pull)), Channels(channels), ChunkFrames(chunkFrames), Ring(kChunks) {
  for (TChunk& c : Ring) c.Samples.resize(size_t(chunkFrames) * size_t(channels));
  Thread = TSpareThread([this] { Run(); });
}

TReadAhead::~TReadAhead() {
  {
    TLocked locked(Lock);
    // Set under the lock, so it cannot fall between Run's test of Stop and its sleep, which would
    // miss the wake-up. A Pull under way still finishes before the join returns.
    Stop = true;
  }
  WakeAllConditionVariable(&Changed);
  Thread.join();
}

void TReadAhead::Run() {
  for (size_t tail = 0;; tail = (tail + 1) % Ring.size()) {
    {
      TLocked locked(Lock);
      while (!Stop && Count == Ring.size()) SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
      if (Stop) return;
    }
    // The chunk at tail is no one else's until it is counted in.
    TChunk& chunk = Ring[tail];
    std::exception_ptr error;
    try {
      chunk.Frames = Pull(chunk.Samples.data(), ChunkFrames);
    } catch (...) {
      error = std::current_exception();
      chunk.Frames = 0;
    }
    {
      TLocked locked(Lock);
      ++Count;
      // Set under the same lock as Count, so a caller that sees the empty chunk also sees its
      // error.
      if (chunk.Frames == 0) Error = error;
    }
    WakeAllConditionVariable(&Changed);
    if (chunk.Frames == 0) return;
  }
}

void TReadAhead::Advance() {
  {
    TLocked locked(Lock);
    Taken = 0;
    Head = (Head + 1) % Ring.size();
    --Count;
  }
  WakeAllConditionVariable(&Changed);
}

TReadAhead::TChunk* TReadAhead::Next() {
  if (Lent) {
    Lent = false;
    Advance();
  }
  TLocked locked(Lock);
  while (Count == 0) SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
  TChunk* chunk = &Ring[Head];
  // The end, or what stopped the source.
  if (chunk->Frames == 0) {
    if (Error) std::rethrow_exception(Error);
    return nullptr;
  }
  return chunk;
}

int64_t TReadAhead::Take(const float*& data) {
  TChunk* chunk = Next();
  if (!chunk) return 0;
  Lent = true;
  data = chunk->Samples.data() + size_t(Taken) * size_t(Channels);
  return chunk->Frames - Taken;
}

int64_t TReadAhead::Read(float* out, int64_t frames) {
  TChunk* chunk = Next();
  if (!chunk) return 0;
  // Stays within one chunk: with 100 frames left, a request for 300 returns 100, and the next call
  // starts the following chunk.
  const int64_t n = std::min(frames, chunk->Frames - Taken);
  std::memcpy(out, chunk->Samples.data() + size_t(Taken) * size_t(Channels),
              size_t(n) * size_t(Channels) * sizeof(float));
  Taken += n;
  if (Taken == chunk->Frames) Advance();
  return n;
}
