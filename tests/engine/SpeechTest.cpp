// Speech into files: the voice's stream converted to the format asked, the
// stream the voice speaks into, and the synthesiser over the installed voices
// (a real voice speaks only where one is installed).
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <numbers>

#include "EngineTestSupport.h"
#include "engine/files/WavFile.h"
#include "engine/speech/SpeechFileWriter.h"
#include "engine/speech/SpeechOutputStream.h"
#include "engine/speech/TTextToAudio2.h"
#include "framework/FileUtils.h"

namespace {

// 16-bit PCM bytes of a sine of amplitude 0.5 in every channel.
std::vector<uint8_t> SinePcm(int rate, int channels, int frames, double hz) {
  std::vector<uint8_t> b;
  for (int f = 0; f < frames; ++f) {
    // Half of full scale: 16384 / 32768 reads back as 0.5, which is the peak the conversion test
    // expects.
    const auto v = int16_t(std::lround(16384 * std::sin(2 * std::numbers::pi * hz * f / rate)));
    for (int c = 0; c < channels; ++c) {
      // Low byte first, the order of samples in WAV PCM.
      b.push_back(uint8_t(v & 0xFF));
      b.push_back(uint8_t((v >> 8) & 0xFF));
    }
  }
  return b;
}

// Hands bytes over in pieces that cut frames and samples apart.
void WriteInPieces(TSpeechFileWriter& w, const std::vector<uint8_t>& bytes) {
  // The odd lengths end a piece in the middle of a 16-bit sample: after the first piece 1 byte has
  // gone over, after the third 341. The writer must keep the half it holds until the next call.
  const size_t pieces[] = {1, 7, 333, 1000};
  for (size_t at = 0, i = 0; at < bytes.size(); ++i) {
    const size_t n = std::min(pieces[i % 4], bytes.size() - at);
    // A failed assertion here returns from this helper only; the calling test goes on and still
    // commits.
    ASSERT_TRUE(w.Write(bytes.data() + at, n));
    at += n;
  }
}

// A whole WAV file in memory, its samples interleaved by channel.
struct TWav {
  TWavFormat Format;
  std::vector<float> Samples;
};

TWav ReadWav(const std::string& path) {
  TWavReader r(path);
  // The buffer is sized in samples, frames times channels, while Read below is given the count of
  // frames.
  TWav w{r.GetFormat(), std::vector<float>(size_t(r.GetLengthFrames() * r.GetFormat().Channels))};
  r.Read(w.Samples.data(), r.GetLengthFrames());
  return w;
}

}  // namespace

TEST(SpeechFile, IsTheVoicesStreamInTheFormatAskedOnceCommitted) {
  // The cases cover raising the rate with mono to stereo, doubling it with stereo to mono, halving
  // it, and a stream already in the format asked.
  const struct {
    int StreamRate, StreamChannels, Rate, Channels;
  } cases[] = {{22050, 1, 96000, 2}, {44100, 2, 88200, 1}, {16000, 1, 8000, 1}, {24000, 2, 24000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.StreamRate) + " -> " + std::to_string(c.Rate) + "/" + std::to_string(c.Channels));
    TTempFolder dir;
    const std::string path = dir.File("speech.wav");
    // A quarter of a second, rounded down: 22050 / 4 gives 5512 frames, which at 96000 Hz must
    // come out as 23998 (23997.8 rounded).
    const int frames = c.StreamRate / 4;
    {
      TSpeechFileWriter w(path, c.StreamRate, c.StreamChannels, TWavFormat{c.Rate, c.Channels, 16});
      WriteInPieces(w, SinePcm(c.StreamRate, c.StreamChannels, frames, 1000));
      // All the audio has been handed over, yet nothing may stand under the final name before
      // Commit.
      EXPECT_FALSE(FileExists(path));
      w.Commit();
    }
    // The writer is gone by now, so a working file left beside the result would show in this list.
    ASSERT_EQ(std::vector<std::string>{"speech.wav"}, dir.List());
    const TWav wav = ReadWav(path);
    EXPECT_EQ((TWavFormat{c.Rate, c.Channels, 16}), wav.Format);
    const size_t out = wav.Samples.size() / size_t(c.Channels);
    EXPECT_EQ(size_t(std::llround(double(frames) * c.Rate / c.StreamRate)), out);
    // Still a 1 kHz sine at half scale: count rising zero crossings in the middle half.
    int rising = 0;
    float peak = 0;
    // Keeping to the middle half leaves out the ends, where a rate converter has signal on one
    // side only. It also keeps f - 1 from going below zero.
    for (size_t f = out / 4; f < out * 3 / 4; ++f) {
      const float a = wav.Samples[(f - 1) * size_t(c.Channels)], b = wav.Samples[f * size_t(c.Channels)];
      // Counting zero with the positive side counts a cycle once even when a sample falls exactly
      // on zero.
      rising += a < 0 && b >= 0;
      peak = std::max(peak, std::abs(b));
      if (c.Channels == 2) {
        // The source has the same sine in each of its channels, so both output channels must match
        // exactly.
        ASSERT_EQ(b, wav.Samples[f * 2 + 1]);
      }
    }
    // At 96000 Hz the half holds 11999 frames, about 125 cycles; the tolerance of 2 allows for
    // cycles cut at its ends.
    EXPECT_NEAR(rising, 1000.0 * (out / 2) / c.Rate, 2);
    // At 8000 Hz a cycle has only eight samples, but a sine begun at phase zero puts one of them
    // on the crest.
    EXPECT_NEAR(peak, 0.5, 0.02);
  }
}

TEST(SpeechFile, AbandonedLeavesNoFileAndTakesNoMore) {
  TTempFolder dir;
  const std::string path = dir.File("speech.wav");
  TSpeechFileWriter w(path, 22050, 1, TWavFormat{44100, 1, 16});
  const std::vector<uint8_t> bytes = SinePcm(22050, 1, 1000, 440);
  EXPECT_TRUE(w.Write(bytes.data(), bytes.size()));
  w.Abandon();
  EXPECT_TRUE(dir.List().empty());
  EXPECT_FALSE(w.Write(bytes.data(), bytes.size()));
  // Commit after Abandon has to throw, so that a caller cannot take an abandoned file for a
  // finished one.
  EXPECT_THROW(w.Commit(), EAudioError);
  EXPECT_TRUE(dir.List().empty());
}

TEST(SpeechStream, OffersTheNearestVoiceFormatAndOnlyGrows) {
  // Rates above the voice's range are halved (96000 to 48000, 88200 to 44100), 6000 is raised to
  // 8000, and 22050 and 12000 stay as they are.
  const struct {
    int Rate, Channels, StreamRate;
  } formats[] = {{96000, 2, 48000}, {88200, 1, 44100}, {6000, 1, 8000}, {22050, 2, 22050}, {12000, 1, 12000}};
  for (const auto& f : formats) {
    const WAVEFORMATEX w = SpeechStreamFormat(f.Rate, f.Channels);
    EXPECT_EQ(DWORD(f.StreamRate), w.nSamplesPerSec) << f.Rate;
    EXPECT_EQ(f.Channels, w.nChannels);
    EXPECT_EQ(16, w.wBitsPerSample);
    EXPECT_EQ(DWORD(f.StreamRate * f.Channels * 2), w.nAvgBytesPerSec);
  }

  TTempFolder dir;
  auto writer = std::make_shared<TSpeechFileWriter>(dir.File("s.wav"), 22050, 1, TWavFormat{22050, 1, 16});
  // A COM object, reference counted: the creator's reference and the one QueryInterface adds are
  // each given back with Release, never with delete.
  auto* stream = new TSpeechOutputStream(writer, SpeechStreamFormat(22050, 1));
  ISpStreamFormat* format = nullptr;
  ASSERT_EQ(S_OK, stream->QueryInterface(IID_ISpStreamFormat, reinterpret_cast<void**>(&format)));
  GUID id{};
  WAVEFORMATEX* offered = nullptr;
  ASSERT_EQ(S_OK, format->GetFormat(&id, &offered));
  EXPECT_EQ(22050u, offered->nSamplesPerSec);
  // GetFormat hands over memory from the COM task allocator, which the caller must free.
  CoTaskMemFree(offered);
  // Three mono samples of two bytes each, hence 6 bytes written and 3 samples in the file at the
  // end.
  const uint8_t bytes[6] = {1, 0, 2, 0, 3, 0};
  ULONG written = 0;
  EXPECT_EQ(S_OK, format->Write(bytes, 6, &written));
  EXPECT_EQ(6u, written);
  LARGE_INTEGER zero{};
  ULARGE_INTEGER at{};
  // A move of zero from the current place is how a COM stream is asked for its position.
  EXPECT_EQ(S_OK, format->Seek(zero, STREAM_SEEK_CUR, &at));
  EXPECT_EQ(6u, at.QuadPart);
  // Going back to the start is refused, since what was written has already been passed on to the
  // writer.
  EXPECT_NE(S_OK, format->Seek(zero, STREAM_SEEK_SET, &at));
  format->Release();
  stream->Release();
  writer->Commit();
  EXPECT_EQ(3u, ReadWav(dir.File("s.wav")).Samples.size());
}

TEST(TextToAudio, WithoutAVoiceThatCanSpeakNothingIsWritten) {
  auto speech = Make<TTextToAudio2>();
  if (speech->GetVoiceCount() > 0) GTEST_SKIP() << "a voice that can speak is installed here";
  TTempFolder dir;
  EXPECT_EQ("", speech->GetVoiceName());
  EXPECT_THROW(speech->SelectVoice(0), EAudioError);
  // Caught by hand instead of with EXPECT_THROW, because the wording of the message is checked
  // too.
  try {
    speech->ConvertToFile("Hello", dir.File("speech.wav"), 16);
    ADD_FAILURE() << "spoke without a voice";
  } catch (const EAudioError& e) {
    EXPECT_EQ("No speech voice is installed.", e.GetMessage());
  }
  EXPECT_FALSE(speech->IsConverting());
  // Cancelling with no conversion running must do nothing.
  speech->CancelConversion();
  EXPECT_TRUE(dir.List().empty());
}

namespace {

struct TSpeechEvents {
  void Block(TObject*, int p) { Percents.push_back(p); }
  void End(TObject*) { ++Ends; }
  void Error(TObject*, const std::string& m) { Errors.push_back(m); }
  std::vector<int> Percents;
  int Ends = 0;
  std::vector<std::string> Errors;
};

// The handlers keep the address of events, so events must outlive the voice; the tests declare it
// first, which destroys it last.
TOwned<TTextToAudio2> SpeakingVoice(TSpeechEvents& events) {
  auto speech = Make<TTextToAudio2>();
  speech->OnConvertBlock = Bind(&events, &TSpeechEvents::Block);
  speech->OnEndConvert = Bind(&events, &TSpeechEvents::End);
  speech->OnConvertError = Bind(&events, &TSpeechEvents::Error);
  return speech;
}

constexpr const char* NoVoiceReason =
    "no installed speech voice whose engine can be created (this Wine lists one it cannot create)";

}  // namespace

TEST(TextToAudio, ARealVoiceSpeaksIntoTheFileWithProgressAndOneEnd) {
  TSpeechEvents events;
  auto speech = SpeakingVoice(events);
  if (speech->GetVoiceCount() == 0) GTEST_SKIP() << NoVoiceReason;
  TTempFolder dir;
  const std::string path = dir.File("speech.wav");
  speech->SetOutputFormat(96000, 2);
  speech->SetSpeakingOption(-1);
  speech->ConvertToFile("Hello world. This is a test of speaking into a file.", path, 16);
  // An error ends the wait as well, so a failing voice does not hold the test for the full minute.
  ASSERT_TRUE(PumpUntil([&] { return events.Ends > 0 || !events.Errors.empty(); }, 60000));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(events.Errors.empty()) << events.Errors.front();
  EXPECT_EQ(1, events.Ends);
  ASSERT_FALSE(events.Percents.empty());
  // Equal neighbours pass: a percentage may be repeated but may not go back.
  EXPECT_TRUE(std::is_sorted(events.Percents.begin(), events.Percents.end()));
  EXPECT_EQ(100, events.Percents.back());
  const TWav wav = ReadWav(path);
  EXPECT_EQ((TWavFormat{96000, 2, 16}), wav.Format);
  // Samples of both channels are counted, so this asks for more than half a second of speech.
  EXPECT_GT(wav.Samples.size(), 96000u);
  EXPECT_FALSE(speech->IsConverting());
}

TEST(TextToAudio, ARealVoiceCancelledLeavesNoFileAndNoEnd) {
  TSpeechEvents events;
  auto speech = SpeakingVoice(events);
  if (speech->GetVoiceCount() == 0) GTEST_SKIP() << NoVoiceReason;
  TTempFolder dir;
  std::string text;
  // Long enough that the voice should still be speaking when it is cancelled.
  for (int i = 0; i < 50; ++i) text += "This sentence is spoken again and again until it is stopped. ";
  speech->ConvertToFile(text, dir.File("speech.wav"), 16);
  // The result is not checked: the cancellation must hold whether or not progress was reported in
  // time.
  PumpUntil([&] { return !events.Percents.empty(); }, 10000);
  speech->CancelConversion();
  EXPECT_FALSE(speech->IsConverting());
  // The voice's notices already queued are run: a cancelled conversion ignores them.
  Settle();
  EXPECT_EQ(0, events.Ends);
  EXPECT_TRUE(dir.List().empty());
}
