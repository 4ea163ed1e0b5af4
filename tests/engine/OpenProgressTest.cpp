// A file whose length is known only once it has been looked through (a long
// coded file) shows progress while that goes on, and what its decoder gives
// arrives whole, or as a clear error, however far ahead it decodes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "EngineTestSupport.h"
#include "engine/files/AudioDecoder.h"

namespace {

constexpr int64_t kSlowFrames = TAudioBlock::kFrames * 5 + 321;

// Frame f of the slow file, on both channels.
float SlowSample(int64_t f, int ch) { return float((f * 7 + ch * 3) % 20000) / 32768.0f; }

// The editor's reports, counted where the opener's thread can see them.
struct TCountedLog : TEventLog {
  std::atomic<int> Reports{0};
  void CountedBlock(TObject* Sender, int Percent) {
    Block(Sender, Percent);
    ++Reports;
  }
};

// The log of the editor under test, and how many reports came while the slow
// file was still being looked through.
TCountedLog* Log = nullptr;
int ReportsWhileLooking = 0;

class TSlowDecoder : public TAudioDecoder {
public:
  explicit TSlowDecoder(int64_t failAt) : FailAt(failAt) {}
  int GetRate() const override { return 44100; }
  int GetChannels() const override { return 2; }
  int64_t GetLengthFrames() const override { return kSlowFrames; }
  int GetBitRate() const override { return 128000; }
  TAudioTags GetTags() const override { return {}; }
  int64_t Read(float* out, int64_t frames) override {
    if (FailAt >= 0 && Done >= FailAt) throw EAudioError("The slow file is damaged.");
    const int64_t n = std::min(frames, kSlowFrames - Done);
    for (int64_t i = 0; i < n; ++i)
      for (int ch = 0; ch < 2; ++ch) out[i * 2 + ch] = SlowSample(Done + i, ch);
    Done += n;
    return n;
  }

private:
  int64_t FailAt, Done = 0;
};

// "*.slow" files are looked through until the editor has shown its progress (a
// long file's look outlasts the editor's first wait), or for 10 s when it never
// does; "*.broken.slow" ones fail two blocks in.
std::unique_ptr<TAudioDecoder> OpenSlow(const std::string& path) {
  if (path.size() < 5 || path.compare(path.size() - 5, 5, ".slow") != 0) return nullptr;
  for (const DWORD start = GetTickCount(); Log && Log->Reports == 0 && GetTickCount() - start < 10000;) Sleep(5);
  ReportsWhileLooking = Log ? Log->Reports.load() : 0;
  const bool broken = path.find(".broken.") != std::string::npos;
  return std::make_unique<TSlowDecoder>(broken ? TAudioBlock::kFrames * 2 : -1);
}

}  // namespace

TEST(OpenProgress, ALongLookThroughShowsProgressAndTheDecodedAudioArrivesWhole) {
  static const bool registered = (RegisterAudioDecoder(OpenSlow), true);
  (void)registered;
  TTempFolder dir;
  WriteBytes(dir.File("long.slow"), TBytes(16, 1));
  WriteBytes(dir.File("long.broken.slow"), TBytes(16, 1));
  std::vector<float> expect(size_t(kSlowFrames) * 2);
  for (int64_t f = 0; f < kSlowFrames; ++f)
    for (int ch = 0; ch < 2; ++ch) expect[size_t(f) * 2 + ch] = SlowSample(f, ch);

  auto e = EditorWith(Ramp(1000), 2, 44100);
  const std::vector<float> before = AllSamples(*e);
  TCountedLog log;
  log.Attach(*e);
  e->OnBlockOperation = Bind(&log, &TCountedLog::CountedBlock);
  Log = &log;
  // A failure part of the way leaves the document as it was.
  EXPECT_EQ(OpenError(*e, dir.File("long.broken.slow")), "The slow file is damaged.");
  EXPECT_EQ(AllSamples(*e), before);

  log.Percents.clear();
  log.Reports = 0;
  EXPECT_EQ(OpenError(*e, dir.File("long.slow")), "opened");
  Log = nullptr;
  // The progress window showed (at 0 %) before the file's length was known.
  EXPECT_GE(ReportsWhileLooking, 1);
  ASSERT_FALSE(log.Percents.empty());
  EXPECT_EQ(log.Percents.front(), 0);
  EXPECT_EQ(log.Percents.back(), 100);
  EXPECT_EQ(AllSamples(*e), expect);
}
