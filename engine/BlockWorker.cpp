/*
 * Passes one job at a time to a private thread and its exception back. Lock guards the shared
 * fields, and Busy stays true from Start until the result is stored.
 */
#include "engine/BlockWorker.h"

#include <utility>

// Thread is the last member declared, so the lock and flags are ready before Run uses them.
TBlockWorker::TBlockWorker() : Thread([this] { Run(); }) {}

TBlockWorker::~TBlockWorker() {
  AcquireSRWLockExclusive(&Lock);
  while (Busy) SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
  Quit = true;
  ReleaseSRWLockExclusive(&Lock);
  WakeAllConditionVariable(&Changed);
  Thread.join();
}

void TBlockWorker::Start(std::function<void()> job) {
  AcquireSRWLockExclusive(&Lock);
  Job = std::move(job);
  Busy = true;
  ReleaseSRWLockExclusive(&Lock);
  WakeAllConditionVariable(&Changed);
}

void TBlockWorker::Wait() {
  AcquireSRWLockExclusive(&Lock);
  while (Busy) SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
  // Taken out, so the next Wait does not throw it again.
  std::exception_ptr error = std::exchange(Error, nullptr);
  ReleaseSRWLockExclusive(&Lock);
  if (error) std::rethrow_exception(error);
}

void TBlockWorker::Run() {
  AcquireSRWLockExclusive(&Lock);
  for (;;) {
    while (!Busy && !Quit) SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
    if (!Busy) break;
    std::function<void()> job = std::move(Job);
    // Unlocked while the job runs, so the owner can enter Wait meanwhile.
    ReleaseSRWLockExclusive(&Lock);
    std::exception_ptr error;
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    AcquireSRWLockExclusive(&Lock);
    Error = error;
    Busy = false;
    WakeAllConditionVariable(&Changed);
  }
  ReleaseSRWLockExclusive(&Lock);
}
