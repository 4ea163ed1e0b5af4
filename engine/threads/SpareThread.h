// The spare threads (engine/threads) that the engine's work runs on, below
// every family that runs work beside its caller. It may include nothing of
// the tree and no third-party library.
//
// A thread for one job, as std::thread is, but one whose last job has ended
// takes the next instead of a new thread starting: under the emulator a
// thread's start costs milliseconds (each of its first pages a fault), and
// every step of an operation (opening, an effect, saving) hands its jobs to
// threads of their own. A thread left without a job waits a while for one,
// then ends. join() waits for the job, not for its thread.
#pragma once
#include <functional>
#include <memory>

class TSpareThread {
public:
  TSpareThread() noexcept = default;
  // std::system_error when no thread is spare and none can be started.
  explicit TSpareThread(std::function<void()> job);
  TSpareThread(TSpareThread&&) noexcept = default;
  TSpareThread& operator=(TSpareThread&& other) noexcept;
  TSpareThread(const TSpareThread&) = delete;
  TSpareThread& operator=(const TSpareThread&) = delete;
  // A job not joined ends the program, as a std::thread's does.
  ~TSpareThread();

  bool joinable() const noexcept { return FJob != nullptr; }
  void join();
  // Waits at most ms milliseconds for the job to end; whether it has. A
  // caller that has work of its own between looks (a progress to tell) is
  // woken as the job ends instead of at its next look. join() still follows.
  bool WaitFor(unsigned ms);

  struct TJob;

private:
  std::shared_ptr<TJob> FJob;
};
