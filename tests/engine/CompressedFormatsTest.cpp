#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "EngineTestSupport.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "tests/support/LinuxTool.h"

namespace {

// Settings of a variable bit rate by quality, for two channels.
template <class T>
auto VbrSettings(int quality) {
  auto settings = Make<T>();
  settings->SetVbrMethod(0);
  settings->SetVbrQuality(quality);
  settings->SetChannels(2);
  return settings;
}

std::vector<float> StereoTone(int frames) {
  std::vector<float> s(size_t(frames) * 2);
  for (int i = 0; i < frames; ++i) s[size_t(i) * 2] = s[size_t(i) * 2 + 1] = float(0.5 * std::sin(i * 0.06));
  return s;
}

// A float WAV whose body is damaged, as one was met: a steady tone of 0.5 with
// blocks of samples far beyond full scale (up to 3.2e38), NaN and infinity.
std::vector<float> DamagedTone(int frames) {
  std::vector<float> s = StereoTone(frames);
  const float huge = 3.2e38f, nan = std::numeric_limits<float>::quiet_NaN();
  for (int f = 9000; f < 9400; ++f) s[size_t(f) * 2] = s[size_t(f) * 2 + 1] = f % 2 ? huge : -huge;
  for (int f = 12000; f < 12050; ++f) s[size_t(f) * 2] = 1e10f, s[size_t(f) * 2 + 1] = -2.0f;
  for (int f = 15000; f < 15020; ++f)
    s[size_t(f) * 2] = nan, s[size_t(f) * 2 + 1] = -std::numeric_limits<float>::infinity();
  s[size_t(20000) * 2] = std::numeric_limits<float>::max();
  return s;
}

TBytes FloatBytes(const std::vector<float>& samples) {
  TBytes b(samples.size() * 4);
  std::memcpy(b.data(), samples.data(), b.size());
  return b;
}

// The file decoded by ffmpeg on the Linux side into interleaved float samples;
// empty (with a failure) when it would not decode cleanly. A decoder given
// (a command that writes a WAV file to its output) decodes it first.
std::vector<float> DecodedOutside(const TTempFolder& dir, const TTempFolder& tools, const std::string& name,
                                  int channels, const std::string& decoder = "") {
  const std::string raw = tools.File(name + ".f32");
  const std::string path = "'" + UnixPathOf(dir.File(name)) + "'";
  const TLinuxRun run =
      RunLinuxScript(tools.Path(), (decoder.empty() ? "" : decoder + " " + path + " | ") +
                                       "ffmpeg -nostdin -v error -y -i " + (decoder.empty() ? path : "-") +
                                       " -f f32le -ac " + std::to_string(channels) + " '" + UnixPathOf(raw) + "'");
  EXPECT_TRUE(run.Ran) << name;
  EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Output;
  EXPECT_EQ(run.Output, "") << name;
  const TBytes bytes = ReadBytes(raw);
  std::vector<float> samples(bytes.size() / 4);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 4);
  DeleteFileW(Utf8ToWide(raw).c_str());
  return samples;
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
      {"song.ogg", 6,
       [](IAudioEditor2FileFormat& f, TAudioEditor2LameEnc&) { f.SetOggFormat(44100, 2, 128, 0, 0, -1); }},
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
  const std::pair<size_t, float> bad[] = {{2000, nan},  {2001, -nan}, {9001, inf},  {9002, -inf},
                                          {15000, inf}, {15001, nan}, {30001, -inf}};
  for (auto [at, v] : bad) samples[at] = v;
  auto vbr = VbrSettings<TAudioEditor2LameEnc>(5);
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

// Amplify goes up to 10000 %, so a document can hold peaks beyond full
// scale, and a 32-bit float WAV is made to keep them: on the editor's road and
// the block writer's (the batch converter's), at the document's rate or
// another. A 16-bit WAV and the lossy formats stay within full scale.
TEST(CompressedFormats, FloatWavKeepsPeaksBeyondFullScale) {
  TTempFolder dir;
  const int rate = 22050, frames = 22050;
  std::vector<float> tone(frames);
  for (int f = 0; f < frames; ++f) tone[size_t(f)] = float(1.8 * std::sin(2 * M_PI * f / 40));
  WriteBytes(dir.File("loud.wav"), MakeWav(3, 32, 1, rate, FloatBytes(tone)));
  auto e = Make<TAudioEditor2>();
  e->OpenAudioFile(dir.File("loud.wav"), 0);
  // Away from the ends, where a converted rate rings around the cut-off tone.
  auto peakOf = [](const std::vector<float>& s) {
    float most = 0;
    for (size_t i = s.size() / 4; i < s.size() * 3 / 4; ++i) most = std::max(most, std::abs(s[i]));
    return most;
  };
  auto reopened = [&](const std::string& name) {
    auto back = Make<TAudioEditor2>();
    back->OpenAudioFile(dir.File(name), 0);
    return AllSamples(*back);
  };
  // Saved unchanged: the file as it was.
  e->GetFileFormat()->SetWavFormat(rate, 1, 32);
  e->SaveAudioFile(dir.File("same.wav"), false, 1);
  EXPECT_EQ(reopened("same.wav"), tone);
  // Half as loud again: 2.7.
  e->SetSelectionActive(true);
  e->SetSelStart(0);
  e->SetSelEnd(frames);
  e->GetEffects()->Amplify(150);
  const std::vector<float> amplified = AllSamples(*e);
  ASSERT_NEAR(peakOf(amplified), 2.7f, 1e-5f);
  {
    auto w = Make<TAudioFile2>();
    w->SetWavFormat(rate, 1, 32);
    w->SetPcmFormat(rate, 1);
    w->CreateForWriting(dir.File("writer.wav"), 0);
    for (int at = 0; at < frames; at += 4410)
      w->WriteBlock(TSampleArray(amplified.begin() + at, amplified.begin() + std::min(at + 4410, frames)));
    w->CloseFile();
  }
  EXPECT_EQ(reopened("writer.wav"), amplified);
  struct Case {
    const char* Name;
    int Code;
    std::function<void(IAudioEditor2FileFormat&)> Setup;
    float Low, High;  // the peak read back
  };
  const Case cases[] = {
      {"float.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 1, 32); }, 2.7f, 2.7f},
      {"float44.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(44100, 1, 32); }, 2.68f, 2.72f},
      {"int16.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 1, 16); }, 1.0f, 1.0f},
      {"song.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(rate, 64, 1); }, 0.8f, 1.25f},
      {"song.ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(rate, 1, 64, 0, 0, -1); }, 0.8f, 1.25f},
      {"song.wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); }, 0.8f, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Setup(*e->GetFileFormat());
    e->SaveAudioFile(dir.File(c.Name), false, c.Code);
    const std::vector<float> got = reopened(c.Name);
    EXPECT_GE(peakOf(got), c.Low - 1e-5f);
    EXPECT_LE(peakOf(got), c.High + 1e-5f);
    if (std::string(c.Name) == "float.wav") {
      EXPECT_EQ(got, amplified);
    }
  }
}

// A document opened from a damaged float WAV holds samples far beyond full
// scale. Every save road (the editor's, and the block writer of the batch
// converter and of recordings) hands each encoder only samples it can take:
// NaN and infinity as silence, the rest limited to full scale, but for a
// float WAV, which keeps them as they are. Each file written decodes cleanly
// in a decoder that is not ours, and no temporary file is left behind.
TEST(CompressedFormats, OutOfRangeSamplesSaveInEveryFormatOnEveryRoad) {
  TTempFolder dir, tools;
  ASSERT_TRUE(HasLinuxProgram(tools.Path(), "ffmpeg")) << "ffmpeg is missing on the Linux side: the set-up installs it";
  const int rate = 44100, frames = 88200;
  const std::vector<float> damaged = DamagedTone(frames);
  WriteBytes(dir.File("damaged.wav"), MakeWav(3, 32, 2, rate, FloatBytes(damaged)));
  auto opened = Make<TAudioEditor2>();
  opened->OpenAudioFile(dir.File("damaged.wav"), 0);
  ASSERT_EQ(opened->GetLength(), frames);

  auto vbr = VbrSettings<TAudioEditor2LameEnc>(5);
  auto fileVbr = VbrSettings<TAudioFile2LameEnc>(7);
  struct Case {
    const char* Name;
    int Code;
    std::function<void(IAudioEditor2FileFormat&)> Editor;
    std::function<void(TAudioFile2&)> Writer;
    int Rate;            // of the file
    bool Exact;          // WAV: the limited samples themselves
    bool Float = false;  // nothing limited, only NaN and infinity silenced
  };
  const Case cases[] = {
      {"cbr.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(rate, 128, 2); },
       [](TAudioFile2& w) { w.SetMp3Cbr(rate, 128, 2); }, rate, false},
      {"vbr.mp3", 2, [&](IAudioEditor2FileFormat& f) { f.SetMp3Encoder(vbr->GetEncoderInterface()); },
       [&](TAudioFile2& w) { w.SetMp3Encoder(fileVbr.get()); }, rate, false},
      {"low.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(22050, 32, 1); },
       [](TAudioFile2& w) { w.SetMp3Cbr(22050, 32, 1); }, 22050, false},
      {"song.ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(rate, 2, 128, 0, 0, -1); },
       [](TAudioFile2& w) { w.SetOggFormat(rate, 2, 128, 0, 0, -1); }, rate, false},
      {"song.wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); },
       [](TAudioFile2& w) { w.SetWmaProfile(10); }, rate, false},
      {"int16.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 2, 16); },
       [](TAudioFile2& w) { w.SetWavFormat(rate, 2, 16); }, rate, true},
      {"float.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(rate, 2, 32); },
       [](TAudioFile2& w) { w.SetWavFormat(rate, 2, 32); }, rate, true, true},
      {"rate.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(22050, 2, 24); },
       [](TAudioFile2& w) { w.SetWavFormat(22050, 2, 24); }, 22050, false},
      {"rate-float.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(22050, 2, 32); },
       [](TAudioFile2& w) { w.SetWavFormat(22050, 2, 32); }, 22050, false, true},
  };
  std::vector<std::string> saved{"damaged.wav"};
  for (const Case& c : cases)
    for (bool editorRoad : {true, false}) {
      const std::string name = std::string(editorRoad ? "editor-" : "writer-") + c.Name;
      SCOPED_TRACE(name);
      if (editorRoad) {
        c.Editor(*opened->GetFileFormat());
        opened->SaveAudioFile(dir.File(name), false, c.Code);
      } else {
        auto w = Make<TAudioFile2>();
        c.Writer(*w);
        w->SetPcmFormat(rate, 2);
        w->CreateForWriting(dir.File(name), 0);
        for (int at = 0; at < frames; at += 4410) {
          const int n = std::min(4410, frames - at);
          w->WriteBlock(TSampleArray(damaged.begin() + ptrdiff_t(at) * 2, damaged.begin() + ptrdiff_t(at + n) * 2));
        }
        w->CloseFile();
      }
      saved.push_back(name);
      const int channels = std::string(c.Name) == "low.mp3" ? 1 : 2;
      const std::vector<float> got = DecodedOutside(dir, tools, name, channels);
      const int64_t decoded = int64_t(got.size()) / channels;
      EXPECT_NEAR(double(decoded) * rate / c.Rate, frames, frames / 10);
      // Decoders of lossy formats ring a little past full scale, never far.
      for (float v : got) ASSERT_TRUE(std::isfinite(v) && (c.Float || std::abs(v) <= 1.25f)) << v;
      if (c.Exact) {
        ASSERT_EQ(got.size(), damaged.size());
        for (size_t i = 0; i < got.size(); ++i) {
          const float kept = c.Float ? damaged[i] : std::clamp(damaged[i], -1.0f, 1.0f);
          const float want = std::isfinite(damaged[i]) ? kept : 0.0f;
          ASSERT_NEAR(got[i], want, 1.0f / 32768) << i;
        }
        continue;
      }
      // The tone well after the damage came through.
      float peak = 0;
      for (int64_t f = int64_t(40000) * c.Rate / rate; f < int64_t(80000) * c.Rate / rate && f < decoded; ++f)
        peak = std::max(peak, std::abs(got[size_t(f) * channels]));
      EXPECT_NEAR(peak, 0.5f, 0.1f);
    }
  std::vector<std::string> files = dir.List();
  std::sort(files.begin(), files.end());
  std::sort(saved.begin(), saved.end());
  EXPECT_EQ(saved, files);
}

namespace {

// Normalised correlation of channel 0 of two interleaved stereo signals over
// [from, from + count), without a lag: a lag of one sample of the test tone
// brings it below 0.999.
double AlignedCorrelation(const std::vector<float>& a, const std::vector<float>& b, int64_t from, int64_t count) {
  double ab = 0, aa = 0, bb = 0;
  for (int64_t i = from; i < from + count; ++i) {
    const double x = a[size_t(i) * 2], y = b[size_t(i) * 2];
    ab += x * y, aa += x * x, bb += y * y;
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The level of [from, from + count) of b against a, in dB.
double LevelDifference(const std::vector<float>& a, const std::vector<float>& b, int64_t from, int64_t count) {
  double aa = 0, bb = 0;
  for (size_t i = size_t(from) * 2; i < size_t(from + count) * 2; ++i)
    aa += double(a[i]) * a[i], bb += double(b[i]) * b[i];
  return 10 * std::log10(bb / aa);
}

}  // namespace

// A saved file holds the whole document whatever its length, whole frames of
// the codec or not, to its last sample, at its level and in its place, and
// reads back as long as the document was: in our reader and, as to what the
// file holds, in a decoder that is not ours (ffmpeg; for Vorbis the reference
// decoder, as ffmpeg leaves out the last 128 frames of every Vorbis stream).
// A WMA file saved over and over keeps all of this, and its level.
TEST(CompressedFormats, SavedFilesHoldTheWholeDocumentOfAnyLength) {
  TTempFolder dir, tools;
  // The set-up installs the decoders that are not ours: a missing one is a failure.
  for (const char* tool : {"ffmpeg", "oggdec", "ffprobe"})
    ASSERT_TRUE(HasLinuxProgram(tools.Path(), tool)) << tool << " is missing on the Linux side";
  const int rate = 44100;
  struct Format {
    const char* Ext;
    int Code;
    void (*Setup)(IAudioEditor2FileFormat&);
    const char* Decoder;  // outside, before ffmpeg
    int Padding;          // frames of the last frames' padding a decoder that is not ours gives after the end
  };
  const Format formats[] = {
      {".wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); }, "", 2 * 2048},
      {".mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(rate, 192, 2); }, "", 0},
      {".ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(rate, 2, 192, 0, 0, -1); }, "oggdec -Q -o -", 0},
  };
  // Whole WMA frames (2048), whole MP3 frames (1152), neither, and less than one frame.
  const int lengths[] = {20 * 2048, 40 * 1152, 44100, 1000};
  for (const Format& f : formats) {
    for (int length : lengths) {
      const std::string name = std::to_string(length) + f.Ext;
      SCOPED_TRACE(name);
      const std::vector<float> tone = StereoTone(length);
      auto e = EditorWith(tone, 2, rate);
      f.Setup(*e->GetFileFormat());
      e->SaveAudioFile(dir.File(name), false, f.Code);
      // Saved again from what was read back, as Ctrl+S does.
      const bool wma = std::string(f.Ext) == ".wma";
      std::vector<float> got;
      double firstLevel = 0;
      for (int save = 1; save <= (wma ? 3 : 1); ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        auto back = Make<TAudioEditor2>();
        back->OpenAudioFile(dir.File(name), 0);
        ASSERT_EQ(back->GetLength(), length);
        got = AllSamples(*back);
        const int64_t edge = std::min(length / 4, 512);
        EXPECT_GT(AlignedCorrelation(tone, got, 0, length), 0.999);
        // The coders keep a tone's level (LAME within 0.3 dB), and each save keeps it.
        const double level = LevelDifference(tone, got, 0, length);
        EXPECT_NEAR(level, 0, 0.3);
        if (save == 1) firstLevel = level;
        EXPECT_NEAR(level, firstLevel, 0.05);
        // The end is there at its level, not the silence of a frame left out.
        EXPECT_NEAR(LevelDifference(tone, got, length - edge, edge), 0, 0.5);
        if (wma) {
          f.Setup(*back->GetFileFormat());
          back->SaveAudioFile(dir.File(name), false, f.Code);
        }
      }
      const std::vector<float> there = DecodedOutside(dir, tools, name, 2, f.Decoder);
      const int64_t frames = int64_t(there.size() / 2);
      ASSERT_GE(frames, length);
      EXPECT_LE(frames, length + f.Padding);
      EXPECT_GT(AlignedCorrelation(got, there, 0, length), 0.999);
      EXPECT_NEAR(LevelDifference(got, there, 0, length), 0, 0.1);
      if (!wma) continue;
      // The header says how long the audio is, to the millisecond ffprobe shows.
      const TLinuxRun probe = RunLinuxScript(tools.Path(),
                                             "ffprobe -v error -show_entries format=duration -of "
                                             "default=nw=1:nk=1 '" +
                                                 UnixPathOf(dir.File(name)) + "'");
      ASSERT_EQ(probe.ExitCode, 0) << probe.Output;
      EXPECT_NEAR(std::atof(probe.Output.c_str()), double(length) / rate, 0.001) << probe.Output;
    }
  }
}
