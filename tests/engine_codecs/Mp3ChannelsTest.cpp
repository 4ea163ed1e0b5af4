// The MP3 encoder quantises the two channels of a stereo granule on two
// threads where the process may run on more than one processor, and one after
// the other where it may not: the file must be the same bytes either way, and
// whatever else encodes at the same time.
#include <windows.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>

#include "CodecTestSupport.h"
#include "engine/codecs/Mp3Encoder.h"

namespace {

// Six seconds that take the quantiser's different roads: held tones, noise
// bursts with sharp attacks (short blocks), a second of digital silence, and
// channels that differ (plain stereo) or nearly match (joint stereo's sides).
std::vector<float> Material(int rate) {
  const int frames = 6 * rate;
  std::vector<float> s(size_t(frames) * 2);
  std::mt19937 random(139);
  std::normal_distribution<float> noise(0.f, 0.15f);
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    const bool silent = t >= 2.5 && t < 3.5;
    const double burst = std::fmod(t, 0.7) < 0.08 ? 1.0 : 0.05;
    const float n = noise(random);
    const float left = float(0.3 * std::sin(2 * M_PI * 440 * t) + burst * n);
    const float right = float(0.25 * std::sin(2 * M_PI * 660 * t + 0.3) + burst * (0.8f * n + noise(random) * 0.3f));
    s[size_t(i) * 2] = silent ? 0.f : left;
    s[size_t(i) * 2 + 1] = silent ? 0.f : right;
  }
  return s;
}

struct TCase {
  const char* Name;
  int Rate;
  TLameSettings Settings;
};

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  TLameSettings s;
  s.SetPreset(9);  // 44.1 kHz, 192 kbit/s, plain stereo
  cases.push_back({"Cbr192Stereo", 44100, s});
  s.SetCbr(44100, 128, 2);
  s.SetStereoMode(2);
  cases.push_back({"Cbr128Joint", 44100, s});
  s.SetCbr(22050, 64, 2);  // one granule to a frame
  s.SetStereoMode(1);
  cases.push_back({"Cbr64Stereo22k", 22050, s});
  TLameSettings abr;
  abr.SetVbrMethod(4);
  abr.SetAbrBitRate(160);
  abr.SetVbrMinBitRate(32);
  abr.SetVbrMaxBitRate(320);
  cases.push_back({"Abr160", 44100, abr});
  return cases;
}

std::vector<unsigned char> Encode(const std::string& path, const TCase& c, const std::vector<float>& src) {
  {
    TMp3Encoder e(path, c.Rate, 2, c.Settings, TCodecTags{});
    const int frames = int(src.size() / 2);
    for (int at = 0; at < frames;) {
      const int n = std::min(frames - at, 4999);
      e.Write(src.data() + size_t(at) * 2, n);
      at += n;
    }
    e.Finish();
  }
  return ReadBytes(path);
}

DWORD_PTR ProcessAffinity() {
  DWORD_PTR process = 0, system = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
  return process;
}

// Restricts this process to its first `count` processors while alive.
class TProcessors {
public:
  explicit TProcessors(int count) : Saved(ProcessAffinity()) {
    DWORD_PTR mask = 0, left = Saved;
    for (int i = 0; i < count && left; ++i) {
      const DWORD_PTR lowest = left & (~left + 1);
      mask |= lowest;
      left &= ~lowest;
    }
    SetProcessAffinityMask(GetCurrentProcess(), mask);
  }
  ~TProcessors() { SetProcessAffinityMask(GetCurrentProcess(), Saved); }

private:
  DWORD_PTR Saved;
};

int Count(DWORD_PTR mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

TEST(Mp3Channels, WriteTheSameBytesSideBySideAsInTurnAndBesideOtherEncoders) {
  if (Count(ProcessAffinity()) < 2) GTEST_SKIP() << "this machine gives the process one processor";
  TTestFolder dir;
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const std::vector<float> src = Material(c.Rate);
    const std::vector<unsigned char> sideBySide = Encode(dir.Path("many.mp3"), c, src);
    std::vector<unsigned char> inTurn;
    {
      TProcessors one(1);
      ASSERT_EQ(Count(ProcessAffinity()), 1);
      inTurn = Encode(dir.Path("one.mp3"), c, src);
    }
    ASSERT_GT(sideBySide.size(), 20000u);
    EXPECT_TRUE(inTurn == sideBySide) << inTurn.size() << " bytes in turn, " << sideBySide.size() << " side by side";

    // Four at once on two processors: eight threads, so that helpers are
    // often held off and the encoding threads take their jobs.
    std::vector<std::vector<unsigned char>> together(4);
    {
      TProcessors two(2);
      ASSERT_EQ(Count(ProcessAffinity()), 2);
      std::vector<std::thread> threads;
      for (size_t i = 0; i < together.size(); ++i)
        threads.emplace_back([&, i] { together[i] = Encode(dir.Path("t" + std::to_string(i) + ".mp3"), c, src); });
      for (std::thread& t : threads) t.join();
    }
    for (size_t i = 0; i < together.size(); ++i) EXPECT_TRUE(together[i] == sideBySide) << "encoder " << i;
  }
}

// An encoder dropped half way, as when the disk fills, stops its second
// thread and writes nothing; the two channels still decode as their own.
TEST(Mp3Channels, KeepEachChannelItsOwnAndStopWhenDroppedHalfWay) {
  TTestFolder dir;
  TLameSettings s;
  s.SetPreset(9);
  const std::vector<float> src = Tones(3 * 44100, 44100, {440, 1000});
  {
    TMp3Encoder e(dir.Path("dropped.mp3"), 44100, 2, s, TCodecTags{});
    e.Write(src.data(), 44100);
  }
  EXPECT_FALSE(FileExists(dir.Path("dropped.mp3")));
  TCase c{"", 44100, s};
  Encode(dir.Path("kept.mp3"), c, src);
  TDecoded d = DecodeAll(dir.Path("kept.mp3"));
  ASSERT_EQ(d.Channels, 2);
  const std::vector<float> swapped = Tones(3 * 44100, 44100, {1000, 440});
  for (int ch = 0; ch < 2; ++ch) {
    EXPECT_GT(Correlation(src, 2, d.Samples, 2, ch, 2000), 0.95) << "channel " << ch;
    EXPECT_LT(Correlation(swapped, 2, d.Samples, 2, ch, 2000), 0.3) << "channel " << ch;
  }
}

}  // namespace
