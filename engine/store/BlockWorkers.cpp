#include "engine/store/BlockWorkers.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/JoinOnExit.h"

int BlockThreadCount(int64_t blocks, int64_t perThread, int most) {
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  return int(std::clamp<int64_t>(blocks / std::max<int64_t>(1, perThread), 1, std::min<int64_t>(cores, most)));
}

void TBlockWorkers::Done() {
  const int64_t now = ++Count;
  if (Alone) Progress(now);
}

void TBlockWorkers::Run(int threads, const std::function<void(int)>& work) {
  std::exception_ptr error;
  std::mutex errorLock;
  auto guarded = [&](int t) {
    try {
      work(t);
    } catch (...) {
      std::lock_guard lock(errorLock);
      if (!error) error = std::current_exception();
      StopFlag = true;
    }
  };
  std::vector<TSpareThread> pool;
  {
    // Whatever way this ends, no thread outlives what its work uses.
    TJoinOnExit join{StopFlag, pool};
    for (int t = 0; t < threads && threads > 1; ++t) {
      try {
        pool.emplace_back([&guarded, t] { guarded(t); });
      } catch (const std::system_error&) {
        break;  // the threads there are do the rest
      }
    }
    if (pool.empty()) {
      Alone = true;
      guarded(0);
    } else {
      // Whether all have ended is looked at before the count, so that the
      // count they ended at is told, however soon that was.
      int64_t reported = 0;
      std::size_t ended = 0;  // the threads before this one have ended
      for (bool finished = false; !finished;) {
        if (pool[ended].WaitFor(2)) ++ended;
        finished = ended == pool.size();
        if (StopFlag) break;
        if (const int64_t now = Count; now != reported) Progress(now), reported = now;
      }
      for (TSpareThread& t : pool) t.join();
    }
  }
  if (error) std::rethrow_exception(error);
}
