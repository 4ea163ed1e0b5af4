#pragma once
// Jobs queued for a few threads of their own, each taken by whichever thread
// is free first, while the caller goes on with its own work. A caller that
// must wait for a job does the jobs still queued itself meanwhile, the
// oldest first, instead of sleeping: on a machine whose processors are all
// busy, a sleeping thread waits long for its turn again.
#include <atomic>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

class TWorkQueue {
public:
  // A job: its work, run once on some thread. It must stay where it is from
  // Push until Await has returned.
  struct TJob {
    std::function<void()> Work;

  private:
    friend class TWorkQueue;
    std::atomic<bool> Done{true};
    std::exception_ptr Error;
  };

  // At most mostThreads threads beside the caller's, taken on as jobs find
  // every one busy; 0: the caller does every job as it waits for it.
  explicit TWorkQueue(unsigned mostThreads);
  // Waits for the jobs queued and taken.
  ~TWorkQueue();
  TWorkQueue(const TWorkQueue&) = delete;
  TWorkQueue& operator=(const TWorkQueue&) = delete;

  void Push(TJob& job);
  bool IsDone(const TJob& job) const { return job.Done.load(std::memory_order_acquire); }
  // Returns once job is done, and rethrows what it threw.
  void Await(TJob& job);

private:
  struct TState;
  // Runs the oldest job queued here; false when none was.
  bool RunQueued();
  void Serve();
  static void Run(TJob& job);
  std::unique_ptr<TState> FState;
};
