// A thread of its own that runs one job at a time beside its owner: the owner
// hands a job over (Start), goes on with work of its own, and then waits for
// the job (Wait), which rethrows what the job threw. Handing over and waiting
// use the system's own wait on a condition, which under Wine costs no round
// trip to its server. The thread ends with the worker, after the job it has.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <thread>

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
  void Run();
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::function<void()> Job;
  bool Busy = false, Quit = false;
  std::exception_ptr Error;
  std::thread Thread;
};
