// The threads that the engine's steps hand their jobs to: a job runs beside
// its caller, join() returns once it has ended and let go of what it held, a
// thread whose job has ended takes the next one, and jobs at once each have a
// thread of their own; a wait for a job ends as the job does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/threads/SpareThread.h"

namespace {

TEST(SpareThread, AJobAfterAnotherRunsOnTheThreadThatRanIt) {
  DWORD first = 0, second = 0;
  TSpareThread a([&] { first = GetCurrentThreadId(); });
  a.join();
  TSpareThread b([&] { second = GetCurrentThreadId(); });
  b.join();
  EXPECT_NE(first, GetCurrentThreadId());
  EXPECT_EQ(first, second);
}

TEST(SpareThread, JoinWaitsForTheJobAndWhatItHeld) {
  auto held = std::make_shared<int>(7);
  std::atomic<bool> ended{false};
  TSpareThread t([held, &ended] {
    Sleep(50);
    ended = true;
  });
  EXPECT_EQ(held.use_count(), 2);
  t.join();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(t.joinable());
  // The job and its copy of the pointer are gone, as with a thread of its own.
  EXPECT_EQ(held.use_count(), 1);
}

TEST(SpareThread, AWaitEndsAsTheJobEnds) {
  std::atomic<bool> go{false};
  TSpareThread t([&] {
    while (!go) Sleep(1);
  });
  EXPECT_FALSE(t.WaitFor(20));
  go = true;
  // Woken as the job ends, long before the wait's end.
  const ULONGLONG before = GetTickCount64();
  EXPECT_TRUE(t.WaitFor(60000));
  EXPECT_LT(GetTickCount64() - before, 10000u);
  EXPECT_TRUE(t.WaitFor(0));
  t.join();
}

TEST(SpareThread, JobsAtOnceEachHaveAThreadOfTheirOwn) {
  // More than are ever kept waiting: each job waits until all have started.
  constexpr int Jobs = 24;
  for (int round = 0; round < 2; ++round) {
    std::atomic<int> started{0};
    std::vector<DWORD> ids(Jobs);
    std::vector<TSpareThread> threads;
    for (int i = 0; i < Jobs; ++i)
      threads.emplace_back([&, i] {
        ids[i] = GetCurrentThreadId();
        ++started;
        while (started < Jobs) Sleep(1);
      });
    for (TSpareThread& t : threads) t.join();
    EXPECT_EQ(started, Jobs);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "round " << round;
  }
}

}  // namespace
