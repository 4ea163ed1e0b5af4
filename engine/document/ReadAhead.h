// Frames pulled from a source on a thread of its own, a few chunks ahead of
// the caller: decoding a file and storing what it gives go on at once.
#pragma once
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/threads/SpareThread.h"

class TReadAhead {
public:
  // pull(out, frames) gives up to frames frames of channels samples, 0 at
  // the end; it runs on the thread, chunkFrames at a time.
  using TPull = std::function<int64_t(float*, int64_t)>;
  TReadAhead(TPull pull, int channels, int64_t chunkFrames);
  // Stops the thread: what it has not handed over is dropped.
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;
  // As pull: up to frames into out, 0 at the end; raises what pull raised
  // once the frames before it are taken.
  int64_t Read(float* out, int64_t frames);
  // The rest of the next chunk without a copy, at data, which stays the
  // caller's until its next call of Take or Read; 0 at the end, and raises
  // as Read does.
  int64_t Take(const float*& data);

private:
  struct TChunk {
    std::vector<float> Samples;
    int64_t Frames = 0;
  };
  void Run();
  // The chunk at Head once there is one (after handing back the one Take
  // lent); nullptr at the end.
  TChunk* Next();
  // Hands the chunk at Head back to the thread.
  void Advance();
  TPull Pull;
  int Channels;
  int64_t ChunkFrames;
  // The system's own lock and condition: under Wine a wait on them stays in
  // the process, where the library's would be a round trip to the server.
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::vector<TChunk> Ring;  // filled ones from Head, Count of them
  size_t Head = 0, Count = 0;
  int64_t Taken = 0;  // frames of the chunk at Head already read
  bool Lent = false;  // the chunk at Head is the caller's
  bool Stop = false;
  std::exception_ptr Error;
  TSpareThread Thread;
};
