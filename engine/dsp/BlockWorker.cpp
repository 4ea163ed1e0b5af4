/*
 * Hands one job at a time to a second thread through a lock, one condition variable and the Busy
 * flag. Start sets Busy, Run takes the job and clears Busy when it is done, and Wait returns on
 * that and rethrows the job's error. Both sides spin briefly before they sleep, and note under the
 * lock that they sleep, so that a wake-up call is made only when needed.
 */
#include "engine/dsp/BlockWorker.h"

#include <windows.h>

#include <atomic>
#include <utility>

namespace dsp {

struct TBlockWorker::TState {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::function<void()> Job;
  // Written under the lock; read without it only to watch for a change.
  std::atomic<bool> Busy{false}, Quit{false};
  // Who sleeps on Changed, so that the other wakes it only then.
  bool WorkerSleeps = false, OwnerSleeps = false;
  std::exception_ptr Error;

  void Enter() { AcquireSRWLockExclusive(&Lock); }
  void Leave() { ReleaseSRWLockExclusive(&Lock); }
  void Sleep(bool& who) {
    who = true;
    SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
  }
  // Leaves the lock, and then wakes who where it sleeps.
  void LeaveWaking(bool& who) {
    // The flag is read and cleared while the lock is still held, so a sleeper cannot be missed;
    // waking after Leave lets it take the lock at once.
    const bool wake = std::exchange(who, false);
    Leave();
    if (wake) WakeAllConditionVariable(&Changed);
  }
};

// FState is declared before FThread, so the state exists by the time Run uses it.
TBlockWorker::TBlockWorker() : FState(std::make_unique<TState>()), FThread([this] { Run(); }) {}

TBlockWorker::~TBlockWorker() {
  TState& s = *FState;
  s.Enter();
  while (s.Busy) s.Sleep(s.OwnerSleeps);
  s.Quit = true;
  s.LeaveWaking(s.WorkerSleeps);
  FThread.join();
}

void TBlockWorker::Start(std::function<void()> job) {
  TState& s = *FState;
  s.Enter();
  s.Job = std::move(job);
  s.Busy.store(true, std::memory_order_release);
  s.LeaveWaking(s.WorkerSleeps);
}

void TBlockWorker::Wait() {
  TState& s = *FState;
  // Spinning may give up with the job still running, so Busy is tested again under the lock.
  SpinUntil([&s] { return !s.Busy.load(std::memory_order_acquire); });
  s.Enter();
  while (s.Busy) s.Sleep(s.OwnerSleeps);
  // Taking the error out means it is thrown once and does not turn up again at the next Wait.
  std::exception_ptr error = std::exchange(s.Error, nullptr);
  s.Leave();
  if (error) std::rethrow_exception(error);
}

void TBlockWorker::Run() {
  TState& s = *FState;
  for (;;) {
    SpinUntil([&s] { return s.Busy.load(std::memory_order_acquire) || s.Quit.load(std::memory_order_acquire); });
    s.Enter();
    while (!s.Busy && !s.Quit) s.Sleep(s.WorkerSleeps);
    // Busy is looked at before Quit, so a job handed over is still run. The loop is left with the
    // lock held, which the Leave after it releases.
    if (!s.Busy) break;
    std::function<void()> job = std::move(s.Job);
    s.Leave();
    std::exception_ptr error;
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
    s.Enter();
    // Stored before Busy is cleared and under the same lock, so Wait finds the error of the job it
    // waited for; a success stores null.
    s.Error = error;
    s.Busy.store(false, std::memory_order_release);
    s.LeaveWaking(s.OwnerSleeps);
  }
  s.Leave();
}

}  // namespace dsp
