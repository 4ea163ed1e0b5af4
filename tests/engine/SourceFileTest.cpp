// A WAV file is read where it lies instead of being copied at open; the
// document must stay whole whatever happens to that file afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "EngineTestSupport.h"
#include "engine/files/WavFile.h"
#include "framework/Unicode.h"

namespace {

constexpr int kFrames = TAudioBlock::kFrames * 3 + 1234;  // blocks and a part

// 16-bit stereo samples that differ from frame to frame and channel to channel.
TBytes Samples(int seed) {
  TBytes b(size_t(kFrames) * 4);
  for (size_t i = 0; i < b.size() / 2; ++i) {
    const int16_t v = int16_t((i * 2654435761u + unsigned(seed) * 40503u) >> 16);
    std::memcpy(&b[i * 2], &v, 2);
  }
  return b;
}

HANDLE OpenForWriting(const std::string& path) {
  return CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

void Overwrite(HANDLE h) {
  const TBytes junk(64 * 1024, 0x5A);
  DWORD n = 0;
  SetFilePointer(h, 1000, nullptr, FILE_BEGIN);
  WriteFile(h, junk.data(), DWORD(junk.size()), &n, nullptr);
}

// An editor that stores what it copies in work.
TOwned<TAudioEditor2> OpenIn(const TTempFolder& work, const std::string& path) {
  auto e = Make<TAudioEditor2>();
  e->SetWorkingFolder(work.Path());
  e->OpenAudioFile(path, 0);
  return e;
}

}  // namespace

TEST(SourceFile, OpenCopiesNothingAndTheFileCannotChangeUnderTheDocument) {
  TTempFolder dir, work;
  const TBytes data = Samples(1);
  const std::string path = dir.File("held \u00e9.wav");
  WriteBytes(path, MakeWav(1, 16, 2, 44100, data));
  auto e = OpenIn(work, path);
  EXPECT_TRUE(work.List().empty()) << "the open wrote a working file";
  EXPECT_EQ(AllSamples(*e), Pcm16Floats(data));

  // Nobody may write to it now; reading it stays possible.
  HANDLE w = OpenForWriting(path);
  EXPECT_EQ(w, INVALID_HANDLE_VALUE);
  if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
  EXPECT_EQ(ReadBytes(path), MakeWav(1, 16, 2, 44100, data));

  // Deleting it is allowed, and the document keeps its audio.
  EXPECT_TRUE(DeleteFileW(Utf8ToWide(path).c_str()));
  EXPECT_EQ(AllSamples(*e), Pcm16Floats(data));
  // An edit after the delete still reads the blocks it keeps.
  e->SetSelectionActive(true);
  e->SetSelStart(10);
  e->SetSelEnd(TAudioBlock::kFrames * 2);
  e->DeleteSelection();
  std::vector<float> kept = Pcm16Floats(data);
  kept.erase(kept.begin() + 20, kept.begin() + TAudioBlock::kFrames * 4);
  EXPECT_EQ(AllSamples(*e), kept);
}

TEST(SourceFile, SavingOverTheOpenFileKeepsEveryDocumentThatHoldsIt) {
  TTempFolder dir, work1, work2;
  const TBytes data = Samples(2);
  const std::string path = dir.File("song.wav");
  WriteBytes(path, MakeWav(1, 16, 2, 44100, data));
  auto first = OpenIn(work1, path);
  auto second = OpenIn(work2, path);

  first->SetSelectionActive(true);
  first->SetSelStart(TAudioBlock::kFrames / 2);
  first->SetSelEnd(TAudioBlock::kFrames * 2);
  first->DeleteSelection();
  std::vector<float> edited = Pcm16Floats(data);
  edited.erase(edited.begin() + TAudioBlock::kFrames, edited.begin() + TAudioBlock::kFrames * 4);
  first->GetFileFormat()->SetWavFormat(44100, 2, 16);
  first->SaveAudioFile(path, false, 1);

  EXPECT_EQ(Pcm16Floats(DataChunk(ReadBytes(path))), edited);
  EXPECT_EQ(AllSamples(*first), edited);
  EXPECT_EQ(AllSamples(*second), Pcm16Floats(data));
  first->Undo();
  EXPECT_EQ(AllSamples(*first), Pcm16Floats(data));
  // The new file is an ordinary file again: nobody holds it.
  HANDLE w = OpenForWriting(path);
  EXPECT_NE(w, INVALID_HANDLE_VALUE);
  if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
}

TEST(SourceFile, WhatCannotBeHeldIsCopiedAndAFailedLetGoLosesNothing) {
  TTempFolder dir, work;
  const TBytes data = Samples(3);
  const std::string path = dir.File("busy.wav");
  WriteBytes(path, MakeWav(1, 16, 2, 44100, data));

  // Someone is still writing it: the open copies, as before.
  HANDLE w = OpenForWriting(path);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  auto copied = OpenIn(work, path);
  EXPECT_FALSE(work.List().empty());
  Overwrite(w);
  CloseHandle(w);
  EXPECT_EQ(AllSamples(*copied), Pcm16Floats(data));
  copied.reset();

  // The copy made before a save over the file cannot be made: the save fails
  // with the reason, and the file and the document stay as they were.
  WriteBytes(path, MakeWav(1, 16, 2, 44100, data));
  std::string gone;
  TOwned<TAudioEditor2> e;
  {
    TTempFolder vanishing;
    gone = vanishing.Path();
    e = OpenIn(vanishing, path);
  }
  ASSERT_EQ(GetFileAttributesW(Utf8ToWide(gone).c_str()), INVALID_FILE_ATTRIBUTES);
  e->GetFileFormat()->SetWavFormat(44100, 2, 16);
  try {
    e->SaveAudioFile(path, false, 1);
    FAIL() << "saved";
  } catch (const EAudioError& x) {
    EXPECT_NE(std::string(x.what()).find("working file"), std::string::npos) << x.what();
  }
  EXPECT_EQ(ReadBytes(path), MakeWav(1, 16, 2, 44100, data));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"busy.wav"});
  EXPECT_EQ(AllSamples(*e), Pcm16Floats(data));
}

namespace {

// kFrames frames of a WAV coding, with the floats its reader gives for them.
struct TCodedSamples {
  TBytes Data;
  std::vector<float> Floats;
};

// A WAV coding: the format tag, bits per sample and channels.
struct TCoding {
  const char* Name;
  uint16_t Tag;
  int Bits, Channels;
};

TCodedSamples Coded(bool isFloat, int bits, int channels, int frames = kFrames) {
  TCodedSamples c;
  const size_t n = size_t(frames) * channels;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t r = uint32_t(i * 2654435761u) ^ uint32_t(i >> 7);
    const double x = (int32_t(r) / 2147483648.0) * 0.9;
    uint8_t b[8];
    float f = 0;
    if (isFloat && bits == 32) {
      // A damaged sample here and there: the reader gives silence for it.
      const float v = i % 50000 == 7 ? INFINITY : i % 50000 == 9 ? NAN : float(x);
      std::memcpy(b, &v, 4);
      f = std::isfinite(v) ? v : 0.0f;
    } else if (isFloat) {
      std::memcpy(b, &x, 8);
      f = float(x);
    } else if (bits == 8) {
      b[0] = uint8_t(r >> 24);
      f = (int(b[0]) - 128) / 128.0f;
    } else {
      const int32_t v = int32_t(r) >> (32 - bits);
      for (int k = 0; k < bits / 8; ++k) b[k] = uint8_t(uint32_t(v) >> (8 * k));
      f = float(double(v) / double(int64_t(1) << (bits - 1)));
    }
    c.Data.insert(c.Data.end(), b, b + bits / 8);
    c.Floats.push_back(f);
  }
  return c;
}

}  // namespace

// Every PCM and float coding is read where the file holds it, as the file's
// reader reads it, and stays whole when the file is saved over.
TEST(SourceFile, EveryIntegerAndFloatCodingOpensWithoutACopy) {
  const TCoding cases[] = {
      {"8-bit mono", 1, 8, 1},           {"24-bit stereo", 1, 24, 2},       {"24-bit extensible", 0xFFFE, 24, 2},
      {"32-bit integer mono", 1, 32, 1}, {"32-bit float stereo", 3, 32, 2}, {"64-bit float mono", 3, 64, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir, work;
    const TCodedSamples s = Coded(c.Tag == 3, c.Bits, c.Channels);
    const std::string path = dir.File("coded.wav");
    WriteBytes(path, MakeWav(c.Tag, c.Bits, c.Channels, 96000, s.Data));
    auto e = OpenIn(work, path);
    EXPECT_TRUE(work.List().empty()) << "the open wrote a working file";
    ASSERT_EQ(AllSamples(*e), s.Floats);
    // The waveform's summaries are those of the samples read.
    for (int ch = 0; ch < c.Channels; ++ch) {
      float lo = 0, hi = 0;
      for (size_t i = size_t(ch); i < s.Floats.size(); i += size_t(c.Channels))
        lo = std::min(lo, s.Floats[i]), hi = std::max(hi, s.Floats[i]);
      const TPeak p = e->GetAudio().Peak(0, e->GetLength(), ch);
      EXPECT_EQ(p.Min, lo);
      EXPECT_EQ(p.Max, hi);
    }
    HANDLE w = OpenForWriting(path);
    EXPECT_EQ(w, INVALID_HANDLE_VALUE);
    if (w != INVALID_HANDLE_VALUE) CloseHandle(w);

    // Saved over with a part deleted, then undone: the audio of the file as it
    // was is still there.
    e->SetSelectionActive(true);
    e->SetSelStart(100);
    e->SetSelEnd(TAudioBlock::kFrames + 5);
    e->DeleteSelection();
    e->GetFileFormat()->SetWavFormat(96000, c.Channels, c.Bits == 64 ? 32 : c.Bits);
    e->SaveAudioFile(path, false, 1);
    e->Undo();
    EXPECT_EQ(AllSamples(*e), s.Floats);
  }
}

// A file long enough to be read on several threads: every block and every
// granule of the waveform's summary is that of its own samples, and each
// stretch's fingerprint is of its own bytes (a later read of all of it passes
// the check).
TEST(SourceFile, ALongFileReadOnSeveralThreadsSummarisesEachPartAsItsOwnSamples) {
  const TCoding cases[] = {{"16-bit stereo", 1, 16, 2},
                           {"24-bit stereo", 1, 24, 2},
                           {"24-bit mono", 1, 24, 1},
                           {"32-bit float stereo", 3, 32, 2}};
  constexpr int kLongFrames = TAudioBlock::kFrames * 70 + 777;
  constexpr int kGranule = TAudioBlock::kGranule;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder dir, work;
    const TCodedSamples s = Coded(c.Tag == 3, c.Bits, c.Channels, kLongFrames);
    const std::string path = dir.File("long.wav");
    WriteBytes(path, MakeWav(c.Tag, c.Bits, c.Channels, 96000, s.Data));
    auto e = OpenIn(work, path);
    EXPECT_TRUE(work.List().empty()) << "the open wrote a working file";
    ASSERT_EQ(e->GetLength(), kLongFrames);
    ASSERT_EQ(AllSamples(*e), s.Floats);
    int wrong = 0;
    for (int f = 0; f < kLongFrames; f += kGranule) {
      const int n = std::min(kGranule, kLongFrames - f);
      for (int ch = 0; ch < c.Channels; ++ch) {
        float lo = s.Floats[size_t(f) * c.Channels + ch], hi = lo;
        double energy = 0;
        for (int k = 0; k < n; ++k) {
          const float v = s.Floats[size_t(f + k) * c.Channels + ch];
          lo = std::min(lo, v), hi = std::max(hi, v);
          energy += double(v) * v;
        }
        const TPeak p = e->GetAudio().Peak(f, n, ch);
        if (p.Min != lo || p.Max != hi || std::abs(p.SumSq - energy) > 1e-5 * energy) {
          if (++wrong <= 3) ADD_FAILURE() << "granule at frame " << f << " channel " << ch;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}
