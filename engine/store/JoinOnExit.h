// Threads that no way out of the scope that started them outlives: at its end
// they are told to stop and are joined.
#pragma once
#include <atomic>
#include <vector>

#include "engine/threads/SpareThread.h"

class TJoinOnExit {
public:
  TJoinOnExit(std::atomic<bool>& stop, std::vector<TSpareThread>& pool) : Stop(stop), Pool(pool) {}
  TJoinOnExit(const TJoinOnExit&) = delete;
  TJoinOnExit& operator=(const TJoinOnExit&) = delete;
  ~TJoinOnExit() {
    Stop = true;
    for (TSpareThread& t : Pool)
      if (t.joinable()) t.join();
  }

private:
  std::atomic<bool>& Stop;
  std::vector<TSpareThread>& Pool;
};
