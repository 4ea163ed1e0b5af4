#include "engine/store/SourceSummary.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/store/AudioBlock.h"
#include "engine/store/BlockWorkers.h"
#include "engine/store/SourceFile.h"

namespace {

constexpr int64_t kBlock = TAudioBlock::kFrames;
// Each block read remembers the fingerprints of whole pieces.
static_assert(kBlock % TSourceFile::kPieceFrames == 0);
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

  int threads = BlockThreadCount(blocks, kBlocksPerThread, kMaxThreads);
  std::vector<std::unique_ptr<TSourceReader>> readers(threads > 1 ? threads : 0);
  for (auto& r : readers)
    if (!(r = source->OpenReader())) threads = 1;

  TBlockWorkers workers([&](int64_t done) { progress(std::min(frames, done * kBlock)); });
  std::atomic<int64_t> next{0};
  workers.Run(threads, [&](int t) {
    // Within a run the reader's pointer moves on by itself: no seek.
    std::vector<uint8_t> in(size_t(kBlock) * frameBytes);
    TSourceReader* reader = threads > 1 ? readers[size_t(t)].get() : nullptr;
    for (int64_t run = next.fetch_add(kBlocksPerRun); run < blocks && !workers.Stopped();
         run = next.fetch_add(kBlocksPerRun))
      for (int64_t b = run, end = std::min(blocks, run + kBlocksPerRun); b < end && !workers.Stopped(); ++b) {
        if (reader)
          make(*reader, in, b);
        else
          make(*source, in, b);
        workers.Done();
      }
  });
  source->Seal();
  TSampleSequence audio(channels);
  for (auto& b : made) audio.Append(std::move(b));
  return audio;
}
