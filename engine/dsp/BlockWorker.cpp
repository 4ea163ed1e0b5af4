#include "engine/dsp/BlockWorker.h"

#include <windows.h>

#include <utility>

namespace dsp {

struct TBlockWorker::TState {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::function<void()> Job;
  bool Busy = false, Quit = false;
  std::exception_ptr Error;

  void Enter() { AcquireSRWLockExclusive(&Lock); }
  void Leave() { ReleaseSRWLockExclusive(&Lock); }
  void Sleep() { SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0); }
  void Wake() { WakeAllConditionVariable(&Changed); }
};

TBlockWorker::TBlockWorker() : FState(std::make_unique<TState>()), FThread([this] { Run(); }) {}

TBlockWorker::~TBlockWorker() {
  TState& s = *FState;
  s.Enter();
  while (s.Busy) s.Sleep();
  s.Quit = true;
  s.Leave();
  s.Wake();
  FThread.join();
}

void TBlockWorker::Start(std::function<void()> job) {
  TState& s = *FState;
  s.Enter();
  s.Job = std::move(job);
  s.Busy = true;
  s.Leave();
  s.Wake();
}

void TBlockWorker::Wait() {
  TState& s = *FState;
  s.Enter();
  while (s.Busy) s.Sleep();
  std::exception_ptr error = std::exchange(s.Error, nullptr);
  s.Leave();
  if (error) std::rethrow_exception(error);
}

void TBlockWorker::Run() {
  TState& s = *FState;
  s.Enter();
  for (;;) {
    while (!s.Busy && !s.Quit) s.Sleep();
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
    s.Error = error;
    s.Busy = false;
    s.Wake();
  }
  s.Leave();
}

}  // namespace dsp
