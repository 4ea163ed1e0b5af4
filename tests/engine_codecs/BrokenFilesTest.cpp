// Broken, truncated and missing files fail with a clear error, or give what
// they hold, and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CodecTestSupport.h"
#include "engine/codecs/CodecDecoder.h"
#include "engine/codecs/CodecError.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"
#include "engine/disk/DiskFile.h"

namespace {

std::vector<unsigned char> Noise(size_t n) {
  std::vector<unsigned char> v(n);
  uint32_t x = 12345;
  for (auto& b : v) x = x * 1103515245u + 12345u, b = (unsigned char)(x >> 16);
  return v;
}

TEST(BrokenFiles, FailWithAClearError) {
  TTestFolder dir;
  std::vector<float> src = Tones(44100, 44100, {440, 660});
  {
    TOggEncoder e(dir.Path("good.ogg"), 44100, 2, {}, {});
    e.Write(src.data(), 44100);
    e.Finish();
  }
  std::vector<unsigned char> ogg = ReadBytes(dir.Path("good.ogg"));
  const struct {
    const char* Name;
    std::vector<unsigned char> Bytes;
  } cases[] = {
      {"empty.mp3", {}},
      {"noise.mp3", Noise(20000)},
      {"noise.wma", Noise(20000)},
      {"noise.ogg", Noise(20000)},
      {"noise.aiff", Noise(20000)},
      {"noise.mpc", Noise(20000)},
      {"header.ogg", std::vector<unsigned char>(ogg.begin(), ogg.begin() + 40)},
      {"empty.vox", {}},
      {"empty.raw", {}},
      {"text.wav", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'}},
  };
  for (const auto& c : cases) {
    WriteBytes(dir.Path(c.Name), c.Bytes);
    try {
      DecodeAll(dir.Path(c.Name));
      ADD_FAILURE() << c.Name << " opened";
    } catch (const EDiskError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Name), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(DecodeAll(dir.Path("missing.mp3")), EDiskError);
}

// Each file cut in the middle (the MP3s inside a frame) gives its first half,
// and says that it ends before its headers say: the frame count of an MP3's
// Info or Xing header, an Ogg stream without the page that ends it, the length
// of an ASF data object. The whole files say nothing.
TEST(BrokenFiles, TruncatedFilesGiveWhatTheyHoldAndSaySo) {
  TTestFolder dir;
  constexpr int kFrames = 6 * 44100;  // long enough for several Ogg pages in each half
  std::vector<float> src = Tones(kFrames, 44100, {440, 660});
  std::vector<std::unique_ptr<TCodecEncoder>> encoders;
  TLameSettings vbr, cbr;
  vbr.SetPreset(9);
  cbr.SetCbr(44100, 128, 2);
  encoders.push_back(std::make_unique<TMp3Encoder>(dir.Path("v.mp3"), 44100, 2, vbr, TCodecTags{}));
  encoders.push_back(std::make_unique<TMp3Encoder>(dir.Path("c.mp3"), 44100, 2, cbr, TCodecTags{}));
  encoders.push_back(std::make_unique<TOggEncoder>(dir.Path("t.ogg"), 44100, 2, TOggSettings{}, TCodecTags{}));
  encoders.push_back(std::make_unique<TWmaEncoder>(dir.Path("t.wma"), 44100, 2, 10, TCodecTags{}));
  for (auto& e : encoders) {
    e->Write(src.data(), kFrames);
    e->Finish();
  }
  for (const char* name : {"v.mp3", "c.mp3", "t.ogg", "t.wma"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Path(name);
    EXPECT_EQ("", OpenCodecDecoder(path)->GetTruncation());
    std::vector<unsigned char> bytes = ReadBytes(path);
    const size_t whole = bytes.size();
    bytes.resize(whole / 2);
    WriteBytes(path, bytes);
    TDecoded d = DecodeAll(path);
    // About the first half, give or take a page or a few codec frames.
    EXPECT_GT(d.Frames(), kFrames / 4);
    EXPECT_LT(d.Frames(), kFrames * 3 / 4);
    EXPECT_NEAR(double(d.Length), double(d.Frames()), 4096);
    EXPECT_GT(Correlation(src, 2, d.Samples, 2, 0, 4096), 0.9);
    const std::string said = OpenCodecDecoder(path)->GetTruncation(), head = "The file \"" + path + "\" is truncated: ";
    ASSERT_EQ(0u, said.find(head)) << said;
    double promised = 0, present = 0;
    if (DiskFileExtension(path) == ".mp3") {
      ASSERT_EQ(2, std::sscanf(said.c_str() + head.size(),
                               "its header promises %lf seconds of audio but only %lf are there.", &promised, &present))
          << said;
      EXPECT_NEAR(6.0, promised, 0.03);
      EXPECT_NEAR(double(d.Length) / 44100, present, 0.001);
    } else if (DiskFileExtension(path) == ".ogg") {
      ASSERT_EQ(
          1, std::sscanf(said.c_str() + head.size(),
                         "its audio stream stops without the page that ends it, after %lf seconds of audio.", &present))
          << said;
      EXPECT_NEAR(double(d.Length) / 44100, present, 0.001);
    } else {
      unsigned long long declared = 0, there = 0;
      ASSERT_EQ(2, std::sscanf(said.c_str() + head.size(),
                               "its audio data should be %llu bytes long but only %llu are there.", &declared, &there))
          << said;
      EXPECT_GT(declared, whole * 9 / 10);
      EXPECT_LT(declared, whole);
      EXPECT_EQ(declared - there, whole - bytes.size());
    }
  }
}

// Loud material whose decoding goes beyond full scale is no damage, however
// far above the packets around it a loud onset lies: clipped bursts after
// digital silence, and a clipped passage after a long quiet one. Every packet
// is given as decoded, and nothing is said of damage.
TEST(LoudFiles, OvershootAtOnsetsIsNoDamage) {
  TTestFolder dir;
  constexpr int kRate = 44100, kFrames = 8 * kRate;
  std::vector<float> src(size_t(kFrames) * 2, 0.0f);
  uint32_t x = 1;
  for (int f = 0; f < kFrames; ++f) {
    const double t = double(f) / kRate;
    x = x * 1103515245u + 12345u;
    const double noise = double(int32_t(x >> 8) - (1 << 23)) / (1 << 23);
    const double music = std::sin(2 * M_PI * 220 * t) + 0.6 * std::sin(2 * M_PI * 331 * t) + 0.5 * noise;
    // Four seconds of bursts of 200 ms every half second, then two seconds
    // of a quiet tone and two of the same clipped.
    const double gain = t < 4 ? (std::fmod(t, 0.5) < 0.2 ? 4.0 : 0.0) : t < 6 ? 0.05 : 4.0;
    src[2 * size_t(f)] = src[2 * size_t(f) + 1] = float(std::clamp(gain * music, -1.0, 1.0));
  }
  TLameSettings cbr;
  cbr.SetCbr(kRate, 128, 2);
  {
    TMp3Encoder mp3(dir.Path("loud.mp3"), kRate, 2, cbr, TCodecTags{});
    mp3.Write(src.data(), kFrames);
    mp3.Finish();
    TWmaEncoder wma(dir.Path("loud.wma"), kRate, 2, 10, TCodecTags{});
    wma.Write(src.data(), kFrames);
    wma.Finish();
  }
  for (const char* name : {"loud.mp3", "loud.wma"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<TCodecDecoder> d = OpenCodecDecoder(dir.Path(name));
    std::vector<float> all, block(4096 * 2);
    for (int64_t n; (n = d->Read(block.data(), 4096)) > 0;) all.insert(all.end(), block.begin(), block.begin() + n * 2);
    EXPECT_EQ("", d->GetDamage());
    float peak = 0;
    for (float v : all) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 1.0f) << "the clipped material should overshoot when decoded";
    // Each burst and the clipped passage, at full scale all through.
    for (double at : {0.1, 0.6, 1.1, 1.6, 2.1, 2.6, 3.1, 3.6, 6.5, 7.0, 7.5}) {
      const size_t first = size_t(at * kRate) * 2;
      ASSERT_LT(first + 2 * 2048, all.size());
      float most = 0;
      for (size_t i = first; i < first + 2 * 2048; ++i) most = std::max(most, std::fabs(all[i]));
      EXPECT_GT(most, 0.9f) << "at " << at << " s";
    }
  }
}

}  // namespace

// Ogg files joined with cat: the later streams, of other channels or rate,
// come in the first one's format and add their length.
TEST(JoinedFiles, OggStreamsTakeTheFirstOnesFormat) {
  TTestFolder dir;
  const struct {
    const char* Name;
    int Rate, Channels;
  } parts[] = {{"a.ogg", 44100, 2}, {"b.ogg", 44100, 1}, {"c.ogg", 22050, 2}};
  std::vector<unsigned char> joined;
  for (const auto& p : parts) {
    std::vector<float> src =
        Tones(p.Rate, p.Rate, p.Channels == 2 ? std::vector<double>{440, 660} : std::vector<double>{440});
    {
      TOggEncoder e(dir.Path(p.Name), p.Rate, p.Channels, TOggSettings{p.Rate, p.Channels, 96}, {});
      e.Write(src.data(), p.Rate);
      e.Finish();
    }
    std::vector<unsigned char> b = ReadBytes(dir.Path(p.Name));
    joined.insert(joined.end(), b.begin(), b.end());
  }
  WriteBytes(dir.Path("joined.ogg"), joined);
  TDecoded d = DecodeAll(dir.Path("joined.ogg"));
  EXPECT_EQ(d.Rate, 44100);
  ASSERT_EQ(d.Channels, 2);
  EXPECT_NEAR(double(d.Frames()), 3 * 44100, 64);
  EXPECT_NEAR(double(d.Length), double(d.Frames()), 64);
  // The mono second on both sides at its own level; the last one at the first one's rate.
  float most = 0;
  for (int64_t i = 44100 + 1000; i < 2 * 44100 - 1000; ++i) {
    ASSERT_EQ(d.Samples[size_t(2 * i)], d.Samples[size_t(2 * i + 1)]) << i;
    most = std::max(most, std::abs(d.Samples[size_t(2 * i)]));
  }
  EXPECT_GT(most, 0.2f);
  std::vector<float> third(d.Samples.begin() + 2 * 2 * 44100, d.Samples.end());
  std::vector<float> want = Tones(44100, 44100, {440, 660});
  EXPECT_GT(Correlation(want, 2, third, 2, 0, 64), 0.9);
  EXPECT_GT(Correlation(want, 2, third, 2, 1, 64), 0.9);
}

// A later stream of another rate is converted to the first one's as it is
// read; what it holds beyond full scale (a decoded square wave overshoots)
// comes through as the file holds it.
TEST(JoinedFiles, LaterStreamsKeepWhatLiesBeyondFullScale) {
  TTestFolder dir;
  std::vector<float> quiet = Tones(44100, 44100, {440, 660}), square(2 * 22050);
  for (size_t f = 0; f < square.size() / 2; ++f) square[2 * f] = square[2 * f + 1] = (f / 25) % 2 ? 1.0f : -1.0f;
  {
    TOggEncoder a(dir.Path("a.ogg"), 44100, 2, TOggSettings{44100, 2, 96}, {});
    a.Write(quiet.data(), 44100);
    a.Finish();
    TOggEncoder b(dir.Path("b.ogg"), 22050, 2, TOggSettings{22050, 2, 96}, {});
    b.Write(square.data(), 22050);
    b.Finish();
  }
  auto peak = [](const std::vector<float>& s, size_t from) {
    float most = 0;
    for (size_t i = from; i < s.size(); ++i) most = std::max(most, std::abs(s[i]));
    return most;
  };
  const float alone = peak(DecodeAll(dir.Path("b.ogg")).Samples, 0);
  ASSERT_GT(alone, 1.05f) << "the square wave should overshoot when decoded";
  std::vector<unsigned char> joined = ReadBytes(dir.Path("a.ogg")), b = ReadBytes(dir.Path("b.ogg"));
  joined.insert(joined.end(), b.begin(), b.end());
  WriteBytes(dir.Path("joined.ogg"), joined);
  const TDecoded d = DecodeAll(dir.Path("joined.ogg"));
  ASSERT_EQ(d.Rate, 44100);
  // At twice the rate the peaks between its samples show as well.
  EXPECT_GT(peak(d.Samples, 2 * 44100 + 2000), alone);
}
