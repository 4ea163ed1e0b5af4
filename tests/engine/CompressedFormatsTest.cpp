#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/AudioLameEnc.h"
#include "engine/TAudioFile2.h"
#include "engine/TAudioInformation2.h"

namespace {

std::vector<float> StereoTone(int frames) {
  std::vector<float> s(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = float(0.5 * std::sin(i * 0.06));
  return s;
}

}  // namespace

TEST(CompressedFormats, EditorSavesAndReopensEachWithItsTags) {
  TTempFolder dir;
  auto settings = Make<TAudioEditor2LameEnc>();
  settings->SetPreset(9);
  struct Case {
    const char* Name;
    int Code;
    void (*Setup)(IAudioEditor2FileFormat&, TAudioEditor2LameEnc&);
  };
  const Case cases[] = {
      {"song.mp3", 2, [](IAudioEditor2FileFormat& f, TAudioEditor2LameEnc&) { f.SetMp3Cbr(44100, 128, 2); }},
      {"preset.mp3", 2,
       [](IAudioEditor2FileFormat& f, TAudioEditor2LameEnc& l) { f.SetMp3Encoder(l.GetEncoderInterface()); }},
      {"song.ogg", 6, [](IAudioEditor2FileFormat& f, TAudioEditor2LameEnc&) { f.SetOggFormat(44100, 2, 128, 0, 0, -1); }},
      {"song.wma", 11, [](IAudioEditor2FileFormat& f, TAudioEditor2LameEnc&) { f.SetWmaProfile(10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto e = EditorWith(StereoTone(44100), 2, 44100);
    e->SetTitle("T\u00eftle");
    e->SetArtist("Band");
    e->SetGenre(8);
    c.Setup(*e->GetFileFormat(), *settings);
    e->SaveAudioFile(dir.File(c.Name), false, c.Code);

    auto back = Make<TAudioEditor2>();
    back->OpenAudioFile(dir.File(c.Name), 0);
    EXPECT_EQ(back->GetSampleRate(), 44100);
    EXPECT_EQ(back->GetChannels(), 2);
    EXPECT_NEAR(back->GetLength(), 44100, 44100 / 20);
    EXPECT_EQ(back->GetTitle(), "T\u00eftle");
    EXPECT_EQ(back->GetArtist(), "Band");
    EXPECT_EQ(back->GetGenre(), 8);
    // The tone survives the coding.
    TPeak p = back->GetAudio().Peak(11025, 22050, 0);
    EXPECT_NEAR(p.Max, 0.5f, 0.1f);
  }
}

TEST(CompressedFormats, BlockWriterAndTagCopyOnMp3) {
  TTempFolder dir;
  auto w = Make<TAudioFile2>();
  ASSERT_TRUE(w->CanWriteMp3(44100, 128, 2));
  w->SetMp3Cbr(44100, 128, 2);
  w->SetPcmFormat(22050, 1);  // converted by the writer
  w->CreateForWriting(dir.File("out.mp3"), 0);
  for (int i = 0; i < 4; ++i) w->WriteBlock(TSampleArray(22050 / 4, 0.25f));
  w->CloseFile();

  auto r = Make<TAudioFile2>();
  r->OpenForReading(dir.File("out.mp3"), 0, 1);
  EXPECT_EQ(r->GetFileSampleRate(), 44100);
  EXPECT_EQ(r->GetFileChannels(), 2);
  // The 22048 frames at 22050 Hz that went in last as long at 44100 Hz.
  EXPECT_NEAR(r->GetLengthSamples(), 44096, 1152);
  EXPECT_NEAR(r->GetBitRate(), 128000, 8000);
  r->CloseFile();

  WriteBytes(dir.File("tagged.wav"), MakeWav(1, 16, 1, 8000, TBytes(20, 0), InfoChunk({{"INAM", "From WAV"}})));
  auto info = Make<TAudioInformation2>();
  info->ReadInfo(dir.File("tagged.wav"));
  info->WriteInfo(dir.File("out.mp3"));
  auto check = Make<TAudioInformation2>();
  check->ReadInfo(dir.File("out.mp3"));
  EXPECT_EQ(check->GetTags().Title, "From WAV");
}

TEST(CompressedFormats, BrokenCompressedFileIsAClearErrorAndLeavesTheDocument) {
  TTempFolder dir;
  WriteBytes(dir.File("bad.mp3"), TBytes(3000, 0x55));
  auto e = EditorWith({0.25f, 0.5f});
  EXPECT_THROW(e->OpenAudioFile(dir.File("bad.mp3"), 0), EAudioError);
  EXPECT_EQ(AllSamples(*e), (std::vector<float>{0.25f, 0.5f}));
}

TEST(CompressedFormats, CdTrackFileSaysItIsReadFromTheDrive) {
  TTempFolder dir;
  // What a CD drive lists for a track: a small RIFF file that holds no audio.
  TBytes cda = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'C', 'D', 'D', 'A', 'f', 'm', 't', ' ', 24, 0, 0, 0};
  cda.resize(44, 0);
  WriteBytes(dir.File("Track01.cda"), cda);
  auto e = Make<TAudioEditor2>();
  EXPECT_THAT(OpenError(*e, dir.File("Track01.cda")), testing::HasSubstr("audio CD"));
}

// A document can come to hold NaN or infinite samples (an effect, samples
// inserted by a caller). Every save road writes them as silence: the file
// opens, holds 0 where they were, and no temporary file is left behind.
TEST(CompressedFormats, NonFiniteSamplesSaveAsSilenceInEveryFormat) {
  TTempFolder dir;
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const int rate = 22050, frames = 22050;
  std::vector<float> samples = StereoTone(frames);
  const std::pair<size_t, float> bad[] = {{2000, nan}, {2001, -nan}, {9001, inf}, {9002, -inf}, {15000, inf},
                                          {15001, nan}, {30001, -inf}};
  for (auto [at, v] : bad) samples[at] = v;
  auto vbr = Make<TAudioEditor2LameEnc>();
  vbr->SetVbrMethod(0);
  vbr->SetVbrQuality(4);
  vbr->SetChannels(2);
  struct Case {
    const char* Name;
    int Code;
    std::function<void(IAudioEditor2FileFormat&)> Setup;
    bool Exact;  // the file holds the document's own samples
  };
  const Case cases[] = {
      {"cbr.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(rate, 64, 2); }, false},
      {"vbr.mp3", 2, [&](IAudioEditor2FileFormat& f) { f.SetMp3Encoder(vbr->GetEncoderInterface()); }, false},
      {"song.ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(rate, 2, 96, 0, 0, -1); }, false},
      {"song.wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); }, false},
      {"int16.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 2, 16); }, true},
      {"float.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 2, 32); }, true},
      {"rate.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(44100, 2, 24); }, false},
  };
  std::vector<std::string> saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto e = Make<TAudioEditor2>();
    e->NewAudioFile(rate, 2);
    e->InsertSamples(samples);
    c.Setup(*e->GetFileFormat());
    e->SaveAudioFile(dir.File(c.Name), false, c.Code);
    saved.push_back(c.Name);

    auto back = Make<TAudioEditor2>();
    back->OpenAudioFile(dir.File(c.Name), 0);
    std::vector<float> got = AllSamples(*back);
    const int ch = back->GetChannels(), gotRate = back->GetSampleRate();
    ASSERT_EQ(2, ch);
    EXPECT_NEAR(double(back->GetLength()) * rate / gotRate, frames, frames / 20);
    for (float v : got) ASSERT_TRUE(std::isfinite(v));
    if (c.Exact) {
      ASSERT_EQ(samples.size(), got.size());
      for (auto [at, v] : bad) EXPECT_EQ(0.0f, got[at]) << at;
      for (size_t i = 0; i < got.size(); ++i) {
        if (!std::isfinite(samples[i])) continue;
        ASSERT_NEAR(samples[i], got[i], 1.0f / 32768) << i;
      }
      continue;
    }
    // Coded: the tone survives, and no full-scale click stands where a bad
    // sample was (an infinity saturated instead of silenced would give one).
    TPeak p = back->GetAudio().Peak(int64_t(5000) * gotRate / rate, int64_t(8000) * gotRate / rate, 0);
    EXPECT_NEAR(p.Max, 0.5f, 0.1f);
    for (float v : got) ASSERT_LT(std::abs(v), 0.75f);
  }
  std::vector<std::string> files = dir.List();
  std::sort(files.begin(), files.end());
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, files);
}
