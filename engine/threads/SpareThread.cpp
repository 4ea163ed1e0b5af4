#include "engine/threads/SpareThread.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A thread waits this long for a job before it ends, and at most this many
// wait: an operation's steps follow each other within seconds.
constexpr DWORD WaitForJobMs = 20000;
constexpr std::size_t MostWaiting = 16;

// A thread's place: the job handed to it, under its lock.
struct TSlot {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Handed = CONDITION_VARIABLE_INIT;
  std::shared_ptr<TSpareThread::TJob> Job;
};

// The threads waiting for a job. Never freed: a thread may still look at it
// as the program ends.
struct TWaiting {
  SRWLOCK Lock = SRWLOCK_INIT;
  std::vector<TSlot*> Slots;
};
TWaiting& Waiting() {
  static TWaiting* waiting = new TWaiting;
  return *waiting;
}

void Serve(TSlot* slot);

}  // namespace

struct TSpareThread::TJob {
  std::function<void()> Run;
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Ended = CONDITION_VARIABLE_INIT;
  bool Done = false;
};

namespace {

// Runs the jobs handed to slot, one after another, until none comes in time.
void Serve(TSlot* slot) {
  for (;;) {
    AcquireSRWLockExclusive(&slot->Lock);
    while (!slot->Job) {
      if (SleepConditionVariableSRW(&slot->Handed, &slot->Lock, WaitForJobMs, 0) || slot->Job) continue;
      // No job came: the thread ends, unless it was taken meanwhile.
      TWaiting& waiting = Waiting();
      AcquireSRWLockExclusive(&waiting.Lock);
      const auto at = std::find(waiting.Slots.begin(), waiting.Slots.end(), slot);
      const bool listed = at != waiting.Slots.end();
      if (listed) waiting.Slots.erase(at);
      ReleaseSRWLockExclusive(&waiting.Lock);
      if (listed) {
        ReleaseSRWLockExclusive(&slot->Lock);
        delete slot;
        return;
      }
    }
    std::shared_ptr<TSpareThread::TJob> job = std::move(slot->Job);
    ReleaseSRWLockExclusive(&slot->Lock);
    try {
      job->Run();
    } catch (...) {
      // As a std::thread's job that throws.
      std::terminate();
    }
    job->Run = nullptr;
    // Free for the next job before the one who waits for this one hears of it.
    TWaiting& waiting = Waiting();
    AcquireSRWLockExclusive(&waiting.Lock);
    const bool stays = waiting.Slots.size() < MostWaiting;
    if (stays) waiting.Slots.push_back(slot);
    ReleaseSRWLockExclusive(&waiting.Lock);
    AcquireSRWLockExclusive(&job->Lock);
    job->Done = true;
    ReleaseSRWLockExclusive(&job->Lock);
    WakeAllConditionVariable(&job->Ended);
    if (!stays) {
      delete slot;
      return;
    }
  }
}

}  // namespace

TSpareThread::TSpareThread(std::function<void()> run) : FJob(std::make_shared<TJob>()) {
  FJob->Run = std::move(run);
  TWaiting& waiting = Waiting();
  AcquireSRWLockExclusive(&waiting.Lock);
  TSlot* slot = nullptr;
  if (!waiting.Slots.empty()) {
    slot = waiting.Slots.back();
    waiting.Slots.pop_back();
  }
  ReleaseSRWLockExclusive(&waiting.Lock);
  if (slot) {
    AcquireSRWLockExclusive(&slot->Lock);
    slot->Job = FJob;
    ReleaseSRWLockExclusive(&slot->Lock);
    WakeConditionVariable(&slot->Handed);
    return;
  }
  slot = new TSlot;
  slot->Job = FJob;
  try {
    std::thread(Serve, slot).detach();
  } catch (...) {
    delete slot;
    FJob = nullptr;
    throw;
  }
}

TSpareThread& TSpareThread::operator=(TSpareThread&& other) noexcept {
  if (joinable()) std::terminate();
  FJob = std::move(other.FJob);
  return *this;
}

TSpareThread::~TSpareThread() {
  if (joinable()) std::terminate();
}

bool TSpareThread::WaitFor(unsigned ms) {
  if (!FJob) throw std::system_error(std::make_error_code(std::errc::invalid_argument));
  TJob& job = *FJob;
  AcquireSRWLockExclusive(&job.Lock);
  if (!job.Done) SleepConditionVariableSRW(&job.Ended, &job.Lock, ms, 0);
  const bool done = job.Done;
  ReleaseSRWLockExclusive(&job.Lock);
  return done;
}

void TSpareThread::join() {
  if (!FJob) throw std::system_error(std::make_error_code(std::errc::invalid_argument));
  TJob& job = *FJob;
  AcquireSRWLockExclusive(&job.Lock);
  while (!job.Done) SleepConditionVariableSRW(&job.Ended, &job.Lock, INFINITE, 0);
  ReleaseSRWLockExclusive(&job.Lock);
  FJob = nullptr;
}
