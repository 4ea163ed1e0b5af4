#include "engine/threads/WorkQueue.h"

#include <windows.h>

#include <system_error>
#include <utility>
#include <vector>

#include "engine/threads/SpareThread.h"

struct TWorkQueue::TState {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Queued = CONDITION_VARIABLE_INIT, Finished = CONDITION_VARIABLE_INIT;
  std::deque<TJob*> Queue;
  // Written under the lock; read without it only to watch for a change.
  std::atomic<std::size_t> Waiting{0};
  std::atomic<bool> Quit{false};
  unsigned Most = 0;
  // Threads between jobs, and those of them asleep; the caller waits.
  unsigned Idle = 0, Sleeping = 0;
  bool Awaited = false;
  std::vector<TSpareThread> Threads;

  void Enter() { AcquireSRWLockExclusive(&Lock); }
  void Leave() { ReleaseSRWLockExclusive(&Lock); }
  // The oldest job queued, under the lock; none when the queue is empty.
  TJob* Take() {
    if (Queue.empty()) return nullptr;
    TJob* job = Queue.front();
    Queue.pop_front();
    Waiting = Queue.size();
    return job;
  }
};

TWorkQueue::TWorkQueue(unsigned mostThreads) : FState(std::make_unique<TState>()) { FState->Most = mostThreads; }

TWorkQueue::~TWorkQueue() {
  TState& s = *FState;
  s.Enter();
  // What is still queued is forgotten; what a thread took, it ends.
  while (TJob* job = s.Take()) job->Done = true;
  s.Quit = true;
  s.Leave();
  WakeAllConditionVariable(&s.Queued);
  for (TSpareThread& thread : s.Threads) thread.join();
}

void TWorkQueue::Push(TJob& job) {
  TState& s = *FState;
  job.Error = nullptr;
  job.Done.store(false, std::memory_order_relaxed);
  s.Enter();
  s.Queue.push_back(&job);
  s.Waiting = s.Queue.size();
  const bool wake = s.Sleeping > 0, busy = s.Queue.size() > s.Idle;
  s.Leave();
  if (busy && s.Threads.size() < s.Most) {
    try {
      s.Threads.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      // As many as could be had.
      s.Most = static_cast<unsigned>(s.Threads.size());
    }
  }
  if (wake) WakeConditionVariable(&s.Queued);
}

void TWorkQueue::Run(TJob& job) {
  try {
    job.Work();
  } catch (...) {
    job.Error = std::current_exception();
  }
  job.Done.store(true, std::memory_order_release);
}

void TWorkQueue::Serve() {
  TState& s = *FState;
  s.Enter();
  for (;;) {
    if (s.Queue.empty() && !s.Quit) {
      ++s.Idle;
      while (s.Queue.empty() && !s.Quit) {
        ++s.Sleeping;
        SleepConditionVariableSRW(&s.Queued, &s.Lock, INFINITE, 0);
        --s.Sleeping;
      }
      --s.Idle;
    }
    TJob* job = s.Take();
    if (!job) break;
    s.Leave();
    Run(*job);
    s.Enter();
    // The caller is woken only where it sleeps.
    if (std::exchange(s.Awaited, false)) WakeAllConditionVariable(&s.Finished);
  }
  s.Leave();
}

bool TWorkQueue::RunQueued() {
  TState& s = *FState;
  s.Enter();
  TJob* job = s.Take();
  s.Leave();
  if (job) Run(*job);
  return job != nullptr;
}

void TWorkQueue::Await(TJob& job) {
  TState& s = *FState;
  while (!IsDone(job)) {
    if (RunQueued()) continue;
    // The job is on a thread, and nothing is left to do here.
    s.Enter();
    while (!IsDone(job) && s.Queue.empty()) {
      s.Awaited = true;
      SleepConditionVariableSRW(&s.Finished, &s.Lock, INFINITE, 0);
    }
    s.Leave();
  }
  if (job.Error) std::rethrow_exception(std::exchange(job.Error, nullptr));
}
