#include "engine/store/SourceSummary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/store/AudioBlock.h"
#include "engine/store/JoinOnExit.h"
#include "engine/store/SourceFile.h"

namespace {

constexpr int64_t kBlock = TAudioBlock::kFrames;
// Each block read remembers the fingerprints of whole stretches.
static_assert(kBlock % TSourceFile::kStretchFrames == 0);
// A thread costs about as much to start as a few blocks take to read: a run
// shorter than this is read by the caller alone.
constexpr int64_t kBlocksPerThread = 16;
// Beyond four the threads mostly wait for each other (in the heap, and under
// Wine in its server), and the hour-long file opens slower again.
constexpr int kMaxThreads = 4;
// The threads take runs of this many blocks in turn, each read in order: the
// threads start one after another and share the machine, and a run claimed
// as one is free keeps them all busy to the end.
constexpr int64_t kBlocksPerRun = 8;

int ThreadCount(int64_t blocks) {
  const int64_t cores = std::max(1u, std::thread::hardware_concurrency());
  return int(std::clamp<int64_t>(blocks / kBlocksPerThread, 1, std::min<int64_t>(cores, kMaxThreads)));
}

}  // namespace

TSampleSequence SummariseSource(const std::shared_ptr<TSourceFile>& source, int channels, TSampleCoding coding,
                                int64_t frames, uint64_t first, const std::function<void(int64_t)>& progress) {
  const uint64_t frameBytes = uint64_t(channels) * uint64_t(CodedSampleBytes(coding));
  const int64_t blocks = (frames + kBlock - 1) / kBlock;
  std::vector<std::shared_ptr<const TAudioBlock>> made(static_cast<size_t>(blocks));
  // Block b, read into in by the reader given.
  auto make = [&](auto& reader, std::vector<uint8_t>& in, int64_t b) {
    const uint64_t at = first + uint64_t(b * kBlock) * frameBytes;
    const int n = int(std::min(kBlock, frames - b * kBlock));
    reader.Read(at, in.data(), size_t(n) * frameBytes);
    // Later reads are checked against what this one gave.
    source->Remember(at, in.data(), size_t(n) * frameBytes);
    made[size_t(b)] = TAudioBlock::MakeStored(in.data(), coding, n, channels, source, at);
  };

  int threads = ThreadCount(blocks);
  std::vector<std::unique_ptr<TSourceReader>> readers(threads > 1 ? threads : 0);
  for (auto& r : readers)
    if (!(r = source->OpenReader())) threads = 1;

  if (threads == 1) {
    std::vector<uint8_t> in(size_t(kBlock) * frameBytes);
    for (int64_t b = 0; b < blocks; ++b) {
      make(*source, in, b);
      progress(std::min(frames, (b + 1) * kBlock));
    }
  } else {
    // The threads only count what they have done; the caller looks at the
    // count between short sleeps. Under Wine every wake-up of a waiting
    // thread is a round trip to the server, dearer than a block of work.
    std::atomic<int64_t> done{0}, next{0};
    std::atomic<int> running{threads};
    std::atomic<bool> stop{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto work = [&](int t) {
      try {
        // Within a run the reader's pointer moves on by itself: no seek.
        std::vector<uint8_t> in(size_t(kBlock) * frameBytes);
        for (int64_t run = next.fetch_add(kBlocksPerRun); run < blocks && !stop; run = next.fetch_add(kBlocksPerRun))
          for (int64_t b = run, end = std::min(blocks, run + kBlocksPerRun); b < end && !stop; ++b) {
            make(*readers[size_t(t)], in, b);
            ++done;
          }
      } catch (...) {
        std::lock_guard lock(errorLock);
        if (!error) error = std::current_exception();
        stop = true;
      }
      --running;
    };
    std::vector<std::thread> pool;
    // Whatever way this ends, no thread outlives the blocks and readers it uses.
    TJoinOnExit join{stop, pool};
    for (int t = 0; t < threads; ++t) {
      try {
        pool.emplace_back(work, t);
      } catch (const std::system_error&) {
        // No more threads to be had: the caller reads the runs left itself.
        for (int rest = t; rest < threads; ++rest) work(rest);
        break;
      }
    }
    int64_t reported = 0;
    for (bool finished = false; !finished;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      finished = running == 0;
      if (stop) break;
      const int64_t now = done;
      if (now != reported) progress(std::min(frames, now * kBlock));
      reported = now;
    }
    for (std::thread& t : pool) t.join();
    pool.clear();
    if (error) std::rethrow_exception(error);
  }
  source->Seal();
  TSampleSequence audio(channels);
  for (auto& b : made) audio.Append(std::move(b));
  return audio;
}
