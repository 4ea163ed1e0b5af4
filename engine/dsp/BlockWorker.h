#pragma once
// A thread of its own that runs one job at a time beside its owner: the owner
// hands a job over (Start), goes on with work of its own, and then waits for
// the job (Wait), which rethrows what the job threw. Handing over and waiting
// use the system's own wait on a condition, which under Wine costs no round
// trip to its server. The thread serves the worker until the worker ends,
// after the job it has; then it is spare for other work.
#include <immintrin.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

#include "engine/threads/SpareThread.h"

namespace dsp {

// Watches for ready() a short while before a thread goes to sleep on a wait:
// jobs come one after another, a fraction of a millisecond apart, and a
// thread put to sleep costs a system call to wake and its start on a
// processor again, which under a virtual machine takes longer than many such
// jobs. True when ready.
template <class TReady>
bool SpinUntil(const TReady& ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      _mm_pause();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

class TBlockWorker {
public:
  // std::system_error when no thread can be had.
  TBlockWorker();
  ~TBlockWorker();
  TBlockWorker(const TBlockWorker&) = delete;
  TBlockWorker& operator=(const TBlockWorker&) = delete;

  // Runs job on the worker's thread; the job before must have been waited for.
  void Start(std::function<void()> job);
  // Returns when the job is done; rethrows what it threw.
  void Wait();

private:
  struct TState;
  void Run();
  std::unique_ptr<TState> FState;
  TSpareThread FThread;
};

}  // namespace dsp
