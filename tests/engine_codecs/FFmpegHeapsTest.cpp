// FFmpeg's allocations come from heaps of their own, one per thread in turn,
// and keep what the library expects of its allocator: aligned blocks, a
// reallocation that keeps the contents, a free on any thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

#include "engine/codecs/FFmpegHeaps.h"

namespace {

void Fill(uint8_t* p, size_t n, uint32_t seed) {
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t((seed + i * 2654435761u) >> 13);
}

bool Holds(const uint8_t* p, size_t n, uint32_t seed) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != uint8_t((seed + i * 2654435761u) >> 13)) return false;
  return true;
}

}  // namespace

TEST(FFmpegHeaps, ThreadsSideBySideAllocateFromHeapsOfTheirOwn) {
  constexpr int kThreads = 4;
  std::vector<void*> blocks(kThreads);
  std::vector<const void*> heaps(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      blocks[t] = av_malloc(1000);
      heaps[t] = FFmpegHeapOfThread();
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_NE(blocks[t], nullptr);
    EXPECT_EQ(FFmpegHeapOf(blocks[t]), heaps[t]) << "thread " << t;
    for (int u = 0; u < t; ++u) EXPECT_NE(heaps[t], heaps[u]) << "threads " << u << " and " << t;
    av_free(blocks[t]);  // on another thread than the one that allocated it
  }
}

TEST(FFmpegHeaps, BlocksAreAlignedAndReallocationKeepsTheirContents) {
  struct TCase {
    size_t From, To;
  };
  for (TCase c : {TCase{1, 1}, {1, 100000}, {4096, 17}, {1000, 1001}, {300000, 64}, {64, 600000}}) {
    SCOPED_TRACE(testing::Message() << c.From << " -> " << c.To);
    auto* p = static_cast<uint8_t*>(av_malloc(c.From));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    Fill(p, c.From, 7);
    p = static_cast<uint8_t*>(av_realloc(p, c.To));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_TRUE(Holds(p, std::min(c.From, c.To), 7));
    Fill(p, c.To, 9);  // the whole new size is the caller's
    EXPECT_TRUE(Holds(p, c.To, 9));
    av_free(p);
  }
}

TEST(FFmpegHeaps, BlocksPassedBetweenThreadsStayIntact) {
  // Each thread reallocates and frees the blocks the one before it made.
  constexpr int kThreads = 4, kBlocks = 2000;
  std::vector<std::vector<uint8_t*>> made(kThreads, std::vector<uint8_t*>(kBlocks));
  std::vector<int> bad(kThreads);
  auto size = [](int t, int i) { return size_t(1 + (i * 37 + t * 101) % 5000); };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kBlocks; ++i) {
        made[t][i] = static_cast<uint8_t*>(av_malloc(size(t, i)));
        Fill(made[t][i], size(t, i), t * kBlocks + i);
      }
    });
  for (std::thread& t : threads) t.join();
  threads.clear();
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const int from = (t + 1) % kThreads;
      for (int i = 0; i < kBlocks; ++i) {
        const size_t n = size(from, i);
        auto* p = static_cast<uint8_t*>(av_realloc(made[from][i], n * 2));
        if (!p || !Holds(p, n, from * kBlocks + i)) ++bad[t];
        av_free(p);
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(bad[t], 0) << "thread " << t;
}
