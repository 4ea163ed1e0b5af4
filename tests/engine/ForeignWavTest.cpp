// WAV files as other programs and devices write them: sizes left open by a
// pipe, compressed codings, more than two channels, non-finite float samples.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/files/AudioDecoder.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"

namespace {

TBytes Pcm16(const std::vector<int>& samples) {
  TBytes b;
  for (int s : samples) b.push_back(uint8_t(s)), b.push_back(uint8_t(s >> 8));
  return b;
}

TBytes Floats(const std::vector<float>& samples) {
  TBytes b(samples.size() * 4);
  std::memcpy(b.data(), samples.data(), b.size());
  return b;
}

void Put32At(TBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<float> ReadAllBlocks(const std::string& path, int& channels, int& announced) {
  auto f = Make<TAudioFile2>();
  f->OpenForReading(path, 0, 1);
  channels = f->GetFileChannels();
  announced = f->GetLengthSamples();
  std::vector<float> all;
  for (TSampleArray b; !(b = f->ReadBlock(1000)).empty();) all.insert(all.end(), b.begin(), b.end());
  return all;
}

// The editor, the block reader and the information reader give want
// (interleaved, of channels) from path.
void ExpectEveryRoadGives(const std::string& path, int channels, const std::vector<float>& want, float tolerance) {
  auto e = Make<TAudioEditor2>();
  e->OpenAudioFile(path, 0);
  EXPECT_EQ(e->GetChannels(), channels);
  std::vector<float> got = AllSamples(*e);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "editor, sample " << i;
  int fileChannels = 0, announced = 0;
  got = ReadAllBlocks(path, fileChannels, announced);
  EXPECT_EQ(fileChannels, channels);
  EXPECT_EQ(size_t(announced) * size_t(channels), want.size());
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "block reader, sample " << i;
  auto info = Make<TAudioInformation2>();
  info->ReadInfo(path);
  EXPECT_EQ(info->GetChannels(), channels);
  EXPECT_EQ(size_t(info->GetLengthSamples()) * size_t(channels), want.size());
}

}  // namespace

TEST(ForeignWav, SizesLeftOpenRunToTheEndOfTheFile) {
  TTempFolder dir;
  const std::vector<int> pcm = {1000, -1000, 2000, -2000, 16384, -16384, 32767, -32768};
  std::vector<float> want;
  for (int s : pcm) want.push_back(float(s) / 32768.0f);
  const TBytes good = MakeWav(1, 16, 2, 8000, Pcm16(pcm));
  constexpr size_t kRiffSize = 4, kDataSize = 40;
  struct Case {
    const char* Name;
    uint32_t Riff, Data;
    size_t Extra;
  };
  const Case cases[] = {
      {"piped", 0xFFFFFFFF, 0xFFFFFFFF, 0},
      {"zero", 0, 0, 0},
      {"piped, half a frame at the end", 0xFFFFFFFF, 0xFFFFFFFF, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes b = good;
    Put32At(b, kRiffSize, c.Riff);
    Put32At(b, kDataSize, c.Data);
    b.resize(b.size() + c.Extra, 0x7F);
    WriteBytes(dir.File("streamed.wav"), b);
    ExpectEveryRoadGives(dir.File("streamed.wav"), 2, want, 0.0f);
  }
  // A streaming writer that put a list of tags after the audio: the audio
  // ends where the list starts, on every road, as that of the file with its
  // sizes does, and the list is read. A 24-bit mono file of an odd count of
  // samples pads its audio to even length; six channels are the codec
  // layer's.
  struct Listed {
    const char* Name;
    int Bits, Channels;
    TBytes Data;
  };
  TBytes six;
  for (int i = 0; i < 6 * 40; ++i) six.push_back(uint8_t(i * 7)), six.push_back(uint8_t(i % 64));
  const Listed listed[] = {
      {"16-bit stereo", 16, 2, Pcm16(pcm)},
      {"24-bit mono, a pad byte", 24, 1, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0x01, 0x00, 0x00}},
      {"six channels", 16, 6, six},
  };
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.Name);
    WriteBytes(dir.File("sized.wav"), MakeWav(1, l.Bits, l.Channels, 8000, l.Data));
    auto e = Make<TAudioEditor2>();
    e->OpenAudioFile(dir.File("sized.wav"), 0);
    const std::vector<float> sized = AllSamples(*e);
    const std::string mixNote = e->GetOpenWarning();
    TBytes b = MakeWav(1, l.Bits, l.Channels, 8000, l.Data, InfoChunk({{"INAM", "Piped"}, {"IART", "Writer"}}));
    Put32At(b, kRiffSize, 0xFFFFFFFF);
    Put32At(b, kDataSize, 0xFFFFFFFF);
    const std::string path = dir.File("listed.wav");
    WriteBytes(path, b);
    e->OpenAudioFile(path, 0);
    EXPECT_TRUE(AllSamples(*e) == sized);
    EXPECT_EQ(e->GetOpenWarning(), l.Channels > 2 ? "The file \"" + path + mixNote.substr(mixNote.find("\" has")) : "");
    if (l.Channels > 2) continue;
    ExpectEveryRoadGives(path, l.Channels, sized, 0.0f);
    EXPECT_EQ(e->GetTitle(), "Piped");
    EXPECT_EQ(e->GetArtist(), "Writer");
  }
  // A data chunk of size 0 that other chunks follow is empty; a size merely
  // larger than what is there is a truncated file.
  WriteBytes(dir.File("empty.wav"), MakeWav(1, 16, 2, 8000, {}, InfoChunk({{"INAM", "Nothing"}})));
  auto e = Make<TAudioEditor2>();
  e->OpenAudioFile(dir.File("empty.wav"), 0);
  EXPECT_EQ(e->GetLength(), 0);
  EXPECT_EQ(e->GetTitle(), "Nothing");
}

// Each chunk a streaming writer may put after the audio ends it, on every
// road: its bytes would otherwise be read as three frames more of sound.
TEST(ForeignWav, EachChunkWrittenAfterStreamedAudioEndsIt) {
  TTempFolder dir;
  const std::vector<int> pcm = {1000, -1000, 2000, -2000, 16384, -16384};
  std::vector<float> want;
  for (int s : pcm) want.push_back(float(s) / 32768.0f);
  for (const char* id : kTrailingChunkIds) {
    SCOPED_TRACE(id);
    TBytes chunk(id, id + 4);
    chunk.insert(chunk.end(), {6, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66});
    TBytes b = MakeWav(1, 16, 2, 8000, Pcm16(pcm), chunk);
    Put32At(b, 4, 0xFFFFFFFF);
    Put32At(b, 40, 0xFFFFFFFF);
    WriteBytes(dir.File("trailed.wav"), b);
    ExpectEveryRoadGives(dir.File("trailed.wav"), 2, want, 0.0f);
  }
}

// A recording cut off by a crash: its data chunk says more than the file
// holds. The frames that are there open (a half frame at the cut is left
// out), on every road, and the editor says what is missing.
TEST(ForeignWav, TruncatedFilesOpenWithTheFramesThereAndSaySo) {
  TTempFolder dir;
  std::vector<int> pcm;
  for (int i = 0; i < 420; ++i) pcm.push_back((i * 97) % 20000 - 10000);
  struct Case {
    const char* Name;
    int Channels;
    size_t Cut;
  };
  // Stereo is the reader's own; six channels go through the codec layer.
  const Case cases[] = {{"stereo", 2, 3}, {"six", 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBytes whole = MakeWav(1, 16, c.Channels, 8000, Pcm16(pcm));
    const size_t frameBytes = size_t(c.Channels) * 2, keptFrames = 50;
    TBytes cut(whole.begin(), whole.begin() + ptrdiff_t(44 + keptFrames * frameBytes + c.Cut));
    const std::string path = dir.File(std::string(c.Name) + ".wav");
    WriteBytes(path, cut);
    // Six channels are opened as their mix, and the warning says that too.
    auto mixNote = [&](const std::string& p) {
      return c.Channels == 2 ? std::string()
                             : "The file \"" + p +
                                   "\" has 6 channels: it is opened as their stereo mix. Saving it "
                                   "under its own name replaces the 6 channels with the 2 of the mix.";
    };
    auto e = Make<TAudioEditor2>();
    e->OpenAudioFile(path, 0);
    EXPECT_EQ(e->GetLength(), int64_t(keptFrames));
    EXPECT_EQ(e->GetChannels(), 2);
    EXPECT_EQ(e->GetOpenWarning(), "The file \"" + path + "\" is truncated: its audio data should be " +
                                       std::to_string(pcm.size() * 2) + " bytes long but only " +
                                       std::to_string(keptFrames * frameBytes + c.Cut) +
                                       " are there. The audio that is there has been opened." +
                                       (c.Channels == 2 ? "" : "\r\n\r\n" + mixNote(path)));
    if (c.Channels == 2) {
      const std::vector<float> got = AllSamples(*e);
      for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], float(pcm[i]) / 32768.0f) << i;
      int channels = 0, announced = 0;
      EXPECT_EQ(ReadAllBlocks(path, channels, announced), got);
      EXPECT_EQ(announced, int(keptFrames));
    }
    // A whole file opened next has nothing to say but the mix.
    WriteBytes(dir.File("whole.wav"), whole);
    e->OpenAudioFile(dir.File("whole.wav"), 0);
    EXPECT_EQ(e->GetOpenWarning(), mixNote(dir.File("whole.wav")));
  }
}

TEST(ForeignWav, CompressedCodingsAreDecoded) {
  TTempFolder dir;
  // G.711 codes of full scale, silence and the smallest steps.
  WriteBytes(dir.File("mulaw.wav"), MakeWav(7, 8, 1, 8000, {0x80, 0x00, 0xFF, 0xFE}));
  ExpectEveryRoadGives(dir.File("mulaw.wav"), 1, {32124 / 32768.0f, -32124 / 32768.0f, 0.0f, 8 / 32768.0f}, 1e-6f);
  WriteBytes(dir.File("alaw.wav"), MakeWav(6, 8, 2, 8000, {0xAA, 0x2A, 0xD5, 0x55}));
  ExpectEveryRoadGives(dir.File("alaw.wav"), 2, {32256 / 32768.0f, -32256 / 32768.0f, 8 / 32768.0f, -8 / 32768.0f},
                       1e-6f);
  // A coding nothing here decodes keeps the WAV reader's own reason.
  WriteBytes(dir.File("unknown.wav"), MakeWav(0x1234, 16, 1, 8000, TBytes(100, 1)));
  auto e = Make<TAudioEditor2>();
  EXPECT_EQ(
      OpenError(*e, dir.File("unknown.wav")),
      "The file \"" + dir.File("unknown.wav") + "\" holds compressed (format 4660) audio, which is not supported.");
}

// Samples of double precision open at every channel count, plain or extensible,
// as the nearest single-precision values: beyond full scale kept, non-finite
// ones silent, finite ones beyond single precision at its largest. Mono and
// stereo are the reader's own, six channels the codec layer's stereo mix. A
// document of them saves as 32-bit float, as does the block writer copying the
// file's format.
TEST(ForeignWav, DoublePrecisionFloatOpensAtEveryChannelCount) {
  TTempFolder dir;
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const float big = std::numeric_limits<float>::max();
  struct Case {
    const char* Name;
    uint16_t Tag;
    int Channels;
  };
  const Case cases[] = {{"mono", 3, 1},
                        {"stereo", 3, 2},
                        {"stereo extensible", 0xFFFE, 2},
                        {"mono extensible", 0xFFFE, 1},
                        {"six", 3, 6},
                        {"six extensible", 0xFFFE, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const int frames = 3000, out = std::min(c.Channels, 2);
    std::vector<double> samples;
    std::vector<float> want;
    for (int f = 0; f < frames; ++f) {
      // Finer than single precision holds; the mix of six equal channels is each of them.
      const double v = 0.7 * std::sin(f * 0.013) + 1e-12 * (f % 7);
      for (int ch = 0; ch < c.Channels; ++ch) samples.push_back(c.Channels > 2 ? v : v * (ch + 1) * 0.5);
      for (int ch = 0; ch < out; ++ch) want.push_back(float(c.Channels > 2 ? v : v * (ch + 1) * 0.5));
    }
    if (c.Channels <= 2) {
      const struct {
        double In;
        float Out;
      } odd[] = {{1.75, 1.75f}, {-3.0, -3.0f}, {nan, 0.0f}, {-inf, 0.0f}, {1e300, big}, {-1e300, -big}};
      for (size_t i = 0; i < std::size(odd); ++i) samples[100 + 3 * i] = odd[i].In, want[100 + 3 * i] = odd[i].Out;
    }
    TBytes data(samples.size() * 8);
    std::memcpy(data.data(), samples.data(), data.size());
    const std::string path = dir.File(std::string(c.Name) + ".wav");
    WriteBytes(path, MakeWav(c.Tag, 64, c.Channels, 44100, data, {}, true));
    ExpectEveryRoadGives(path, out, want, c.Channels > 2 ? 1e-6f : 0.0f);

    auto e = Make<TAudioEditor2>();
    e->OpenAudioFile(path, 0);
    EXPECT_EQ(e->GetSampleSize(), (TSampleSize{32, true}));
    auto w = Make<TAudioFile2>();
    w->CopyWavFormatFrom(path);
    EXPECT_EQ(w->GetOutputFormat().Wav, (TWavFormat{44100, out, 32, true, false}));
  }
}

TEST(ForeignWav, MoreThanTwoChannelsMixDownToStereo) {
  TTempFolder dir;
  const float k = 0.70710678f;
  // Steady levels per channel, two frames of each. Each side is scaled by
  // the sum of its weights, so that channels at full scale do not clip it.
  struct Case {
    const char* Name;
    std::vector<int> Levels;
    float Left, Right;
  };
  const Case cases[] = {
      // front left, right, centre
      {"three", {4000, 8000, 2000}, (4000 + k * 2000) / (1 + k), (8000 + k * 2000) / (1 + k)},
      // front left, right, centre, LFE (left out), back left, back right
      {"six",
       {4000, 8000, 2000, 16000, 1000, -3000},
       (4000 + k * (2000 + 1000)) / (1 + 2 * k),
       (8000 + k * (2000 - 3000)) / (1 + 2 * k)},
      // without a channel mask, the standard order: front left, right,
      // centre, LFE, back left, back right, front left and right of centre
      {"eight",
       {4000, 8000, 2000, 16000, 1000, -3000, 500, 700},
       (4000 + k * (2000 + 1000 + 500)) / (1 + 3 * k),
       (8000 + k * (2000 - 3000 + 700)) / (1 + 3 * k)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<int> pcm;
    for (int frame = 0; frame < 2; ++frame) pcm.insert(pcm.end(), c.Levels.begin(), c.Levels.end());
    WriteBytes(dir.File("multi.wav"), MakeWav(1, 16, int(c.Levels.size()), 8000, Pcm16(pcm)));
    const float l = c.Left / 32768.0f, r = c.Right / 32768.0f;
    ExpectEveryRoadGives(dir.File("multi.wav"), 2, {l, r, l, r}, 1e-6f);
  }
}

// Six channels at 48 kHz, each the same sine at half scale: summed as they
// were, the sides reached 1.2 and a save clipped thousands of samples.
TEST(ForeignWav, SixChannelsAtHalfScaleOpenAndSaveWithoutClipping) {
  TTempFolder dir;
  const int rate = 48000, frames = 48000;
  std::vector<int> pcm;
  for (int f = 0; f < frames; ++f) {
    const int v = int(std::lround(16384 * std::sin(2 * M_PI * 440 * f / rate)));
    for (int c = 0; c < 6; ++c) pcm.push_back(v);
  }
  WriteBytes(dir.File("six.wav"), MakeWav(1, 16, 6, rate, Pcm16(pcm)));
  auto e = Make<TAudioEditor2>();
  e->OpenAudioFile(dir.File("six.wav"), 0);
  ASSERT_EQ(e->GetChannels(), 2);
  EXPECT_EQ(e->GetSampleRate(), rate);
  ASSERT_EQ(e->GetLength(), frames);
  // Front, centre and back, LFE left out, over the sum of their weights.
  for (int c = 0; c < 2; ++c) {
    const TPeak p = e->GetAudio().Peak(0, frames, c);
    EXPECT_NEAR(p.Max, 0.5f, 2e-4f) << "channel " << c;
    EXPECT_NEAR(p.Min, -0.5f, 2e-4f) << "channel " << c;
  }
  e->GetFileFormat()->SetWavFormat(rate, 2, 16);
  e->SaveAudioFile(dir.File("saved.wav"), false, 1);
  const TBytes data = DataChunk(ReadBytes(dir.File("saved.wav")));
  ASSERT_EQ(data.size(), size_t(frames) * 4);
  int clipped = 0, most = 0;
  for (size_t i = 0; i < data.size(); i += 2) {
    const int v = int16_t(data[i] | data[i + 1] << 8);
    clipped += v == 32767 || v == -32768;
    most = std::max(most, std::abs(v));
  }
  EXPECT_EQ(clipped, 0);
  EXPECT_NEAR(most, 16384, 8);
}

TEST(ForeignWav, NonFiniteSamplesBecomeSilenceAndTheDocumentSavesAsMp3) {
  TTempFolder dir;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  std::vector<float> samples(2 * 22050);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * float(std::sin(double(i / 2) * 0.06));
  const size_t bad[] = {10, 11, 501, 2000, 30001};
  samples[10] = nan, samples[11] = -nan, samples[501] = inf, samples[2000] = -inf, samples[30001] = nan;
  WriteBytes(dir.File("odd.wav"), MakeWav(3, 32, 2, 22050, Floats(samples)));
  std::vector<float> want = samples;
  for (size_t i : bad) want[i] = 0.0f;
  ExpectEveryRoadGives(dir.File("odd.wav"), 2, want, 0.0f);

  auto e = Make<TAudioEditor2>();
  e->OpenAudioFile(dir.File("odd.wav"), 0);
  e->GetFileFormat()->SetMp3Cbr(22050, 64, 2);
  e->SaveAudioFile(dir.File("odd.mp3"), false, 2);
  std::vector<std::string> files = dir.List();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"odd.mp3", "odd.wav"}));
  auto back = Make<TAudioEditor2>();
  back->OpenAudioFile(dir.File("odd.mp3"), 0);
  EXPECT_NEAR(back->GetLength(), 22050, 1152);
  TPeak p = back->GetAudio().Peak(5000, 10000, 0);
  EXPECT_NEAR(p.Max, 0.5f, 0.1f);
}
