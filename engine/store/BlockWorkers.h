// The threads that read or decode a file's blocks side by side while the
// calling thread shows how far they are: each counts what it has done, and
// the caller looks at the count between short sleeps (under Wine every
// wake-up of a waiting thread is a round trip to the server, dearer than a
// block of work).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

class TBlockWorkers {
public:
  // progress (units done so far) runs on the calling thread.
  explicit TBlockWorkers(std::function<void(int64_t)> progress) : Progress(std::move(progress)) {}
  TBlockWorkers(const TBlockWorkers&) = delete;
  TBlockWorkers& operator=(const TBlockWorkers&) = delete;
  // Runs work(t) for t from 0 to threads - 1, each on a thread of its own,
  // and returns when all have ended. Where no thread can be had, or one is
  // asked for, the caller runs work(0) itself (the works share what is left
  // to do, so one does it all). What a work throws stops the others and comes
  // out of here once they have ended.
  void Run(int threads, const std::function<void(int)>& work);
  // One more unit done (from any work).
  void Done();
  // Whether the works should end: one threw, or Stop was called.
  bool Stopped() const { return StopFlag; }
  void Stop() { StopFlag = true; }
  int64_t GetDone() const { return Count; }

private:
  std::function<void(int64_t)> Progress;
  std::atomic<int64_t> Count{0};
  std::atomic<bool> StopFlag{false};
  bool Alone = false;  // the caller does the work, and reports as it goes
};

// Threads enough for blocks blocks where each thread should take at least
// perThread of them, no more than the machine's cores nor most.
int BlockThreadCount(int64_t blocks, int64_t perThread, int most);
