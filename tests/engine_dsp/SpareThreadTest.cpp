// The threads that the engine's steps hand their jobs to: a job runs beside
// its caller, join() returns once it has ended and let go of what it held, a
// thread whose job has ended takes the next one, and jobs at once each have a
// thread of their own; a wait for a job ends as the job does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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
  const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> ended{false};
  TSpareThread t([held, go, &ended] {
    WaitForSingleObject(go, INFINITE);
    ended = true;
  });
  // The job holds its copy until the test lets it end.
  EXPECT_EQ(held.use_count(), 2);
  EXPECT_FALSE(ended);
  SetEvent(go);
  t.join();
  CloseHandle(go);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(t.joinable());
  // The job and its copy of the pointer are gone, as with a thread of its own.
  EXPECT_EQ(held.use_count(), 1);
}

// A wait wakes as the job ends, not at a look some time after: the time from
// the job's last instruction to the waiter's return, for jobs ending while it
// waits. A wake on the job's end takes a fraction of a millisecond (the
// waiter's return to a processor); a look every 2 ms finds the end about a
// millisecond late on the whole, so the typical wake is held well under that.
TEST(SpareThread, AWaitEndsAsTheJobEnds) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  constexpr int Rounds = 21;
  std::vector<double> lateMs;
  for (int round = 0; round < Rounds; ++round) {
    std::atomic<bool> go{false};
    std::atomic<LONGLONG> ended{0};
    TSpareThread t([&] {
      while (!go) Sleep(1);
      LARGE_INTEGER now;
      QueryPerformanceCounter(&now);
      ended = now.QuadPart;
    });
    EXPECT_FALSE(t.WaitFor(20));
    go = true;
    EXPECT_TRUE(t.WaitFor(60000));
    LARGE_INTEGER woke;
    QueryPerformanceCounter(&woke);
    EXPECT_NE(ended, 0);
    lateMs.push_back(1000.0 * static_cast<double>(woke.QuadPart - ended) / static_cast<double>(frequency.QuadPart));
    EXPECT_TRUE(t.WaitFor(0));
    t.join();
  }
  std::sort(lateMs.begin(), lateMs.end());
  std::printf("woken after the job's end: %.3f ms typically, %.3f at most\n", lateMs[Rounds / 2], lateMs.back());
  EXPECT_LT(lateMs[Rounds / 2], 0.5) << "woken " << lateMs[Rounds / 2] << " ms after the job ended, typically";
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
