/*
 * Checks that audio survives the trip between WAV files and float samples, byte for byte where the
 * format allows it. Each test makes its own temporary folder, writes inputs built in memory by
 * MakeWav, runs them through the block reader and writer, the editor, the tag class or the bare
 * WAV writer, and then compares the bytes on disk. Source patterns and a double-precision
 * reference conversion supply the expected data, so the code under test is not judged by its own
 * output. Failure tests also check what must stay untouched: the open document, the old file and
 * the folder listing. Output has to be closed or committed before it is read back.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "EngineTestSupport.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"

namespace {

// Every byte value appears, so any slip in conversion shows.
TBytes Pattern(size_t n, int bytesPerSample) {
  // The step 37 is odd and so shares no factor with 256: any 256 consecutive bytes take every
  // value once, starting 11, 48, 85.
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * 37 + 11) & 0xFF);
  // Samples are little-endian, so the first byte of each four is the lowest. Clearing it leaves 24
  // bits, which a float's significand holds exactly. Callers that pass 0 skip this step and so
  // must not ask for 32-bit integers.
  if (bytesPerSample == 4) {
    // 32-bit integer samples keep 24 significant bits in a float document.
    for (size_t i = 0; i < n; i += 4) b[i] = 0;
  }
  return b;
}

// Raw bytes of a sine at 0.9 amplitude, with exact full scale of both signs in the first two
// samples. Those two writes need frames * channels to be at least 2.
TBytes FloatPattern(size_t frames, int channels) {
  std::vector<float> v(frames * channels);
  for (size_t i = 0; i < v.size(); ++i) v[i] = float(std::sin(double(i) * 0.37)) * 0.9f;
  v[0] = 1.0f;
  v[1] = -1.0f;
  TBytes b(v.size() * 4);
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Tag goes into the format chunk as given. FloatSub matters for the extensible tag 0xFFFE, which
// does not itself say whether the samples are integer or float.
struct TFormatCase {
  const char* Name;
  uint16_t Tag;
  int Bits, Channels;
  bool FloatSub;
};

const TFormatCase kFormats[] = {
    {"pcm8 mono", 1, 8, 1, false},
    {"pcm16 stereo", 1, 16, 2, false},
    {"pcm24 stereo", 1, 24, 2, false},
    {"pcm32 mono", 1, 32, 1, false},
    {"float32 stereo", 3, 32, 2, false},
    {"extensible16 mono", 0xFFFE, 16, 1, false},
    {"extensible24 stereo", 0xFFFE, 24, 2, false},
    {"extensible float", 0xFFFE, 32, 2, true},
};

// Multiplies before dividing by 8 to get bytes: 5000 frames of 24-bit stereo give 5000 * 2 * 24 /
// 8 = 30000.
TBytes SourceData(const TFormatCase& c, size_t frames) {
  bool isFloat = c.Tag == 3 || c.FloatSub;
  return isFloat ? FloatPattern(frames, c.Channels) : Pattern(frames * c.Channels * c.Bits / 8, c.Bits / 8);
}

// The tag is the first field of the format chunk: 12 bytes of RIFF header plus 8 of chunk header
// put it at offset 20, low byte first. This holds only while the format chunk comes first.
uint16_t FormatTag(const TBytes& wav) { return uint16_t(wav[20] | wav[21] << 8); }

}  // namespace

TEST(WavFile, BlockReaderAndWriterRoundTripEveryFormatExactly) {
  TTempFolder dir;
  for (const TFormatCase& c : kFormats) {
    SCOPED_TRACE(c.Name);
    TBytes data = SourceData(c, 5000);
    std::string in = dir.File(std::string("in ") + c.Name + ".wav"), out = dir.File("out.wav");
    WriteBytes(in, MakeWav(c.Tag, c.Bits, c.Channels, 22050, data, {}, c.FloatSub));

    auto readerObj = Make<TAudioFile2>(), writerObj = Make<TAudioFile2>();
    TAudioFile2 &reader = *readerObj, &writer = *writerObj;
    reader.OpenForReading(in, 0, 1);
    EXPECT_EQ(reader.GetLengthSamples(), 5000);
    EXPECT_EQ(reader.GetBitRate(), 22050 * c.Channels * c.Bits);
    // The file format comes from the input, while the PCM format on the next line describes the
    // blocks handed over. Both match the reader, so no resampling or channel mixing can disturb
    // the bytes.
    writer.CopyWavFormatFrom(in);
    writer.SetPcmFormat(reader.GetPcmSampleRate(), reader.GetPcmChannels());
    writer.CreateForWriting(out, 0);
    while (true) {
      // The count covers all channels, so it is scaled to ask for whole frames. 5000 is no
      // multiple of 777 (6 * 777 = 4662, leaving 338), so a short last block is exercised too. An
      // empty block marks the end.
      TSampleArray block = reader.ReadBlock(777 * c.Channels);
      if (block.empty()) break;
      writer.WriteBlock(block);
    }
    writer.CloseFile();
    reader.CloseFile();
    TBytes written = ReadBytes(out);
    EXPECT_EQ(DataChunk(written), data);
    // Integer PCM above 16 bits is expected to come back as extensible even when the source used
    // tag 1: 24-bit with tag 1 gives 0xFFFE, while 16-bit keeps 1 and float keeps 3.
    EXPECT_EQ(FormatTag(written), c.Tag == 0xFFFE || (c.Tag == 1 && c.Bits > 16) ? 0xFFFE : c.Tag);
  }
}

TEST(WavFile, EditorOpensAndSavesEachOwnFormatBitExact) {
  TTempFolder dir;
  struct Case {
    const char* name;
    uint16_t tag;
    int bits;
    int channels;
  };
  for (Case c : {Case{"8", 1, 8, 2}, Case{"16", 1, 16, 1}, Case{"24", 1, 24, 2}, Case{"float", 3, 32, 2}}) {
    SCOPED_TRACE(c.name);
    // Passing 0 keeps all the low bytes; no case here uses 32-bit integers, so every sample still
    // fits a float exactly.
    TBytes data = c.tag == 3 ? FloatPattern(3000, c.channels) : Pattern(3000 * c.channels * c.bits / 8, 0);
    std::string in = dir.File("source.wav"), out = dir.File("saved \u00fc.wav");
    WriteBytes(in, MakeWav(c.tag, c.bits, c.channels, 11025, data));
    auto owned = Make<TAudioEditor2>();
    TAudioEditor2& e = *owned;
    e.OpenAudioFile(in, 0);
    EXPECT_EQ(e.GetSampleRate(), 11025);
    EXPECT_EQ(e.GetChannels(), c.channels);
    EXPECT_EQ(e.GetLength(), 3000);
    e.GetFileFormat()->SetWavFormat(11025, c.channels, c.bits);
    e.SaveAudioFile(out, false, 1);
    EXPECT_EQ(DataChunk(ReadBytes(out)), data);
  }
}

TEST(WavFile, SavingConvertsToTheChosenFormatAndCanSaveTheSelectionOnly) {
  TTempFolder dir;
  auto e = EditorWith({0.5f, -0.5f, 0.25f, 0.0f, 1.0f, -1.0f}, 1, 8000);
  e->SetSelectionActive(true);
  e->SetSelStart(1);
  // The end is exclusive: 1 to 4 selects frames 1, 2 and 3, which makes 3 * 2 channels * 2 bytes =
  // 12 bytes of output.
  e->SetSelEnd(4);
  e->GetFileFormat()->SetWavFormat(8000, 2, 16);
  e->SaveAudioFile(dir.File("sel.wav"), true, 1);
  // Samples scale by 32768: -0.5 becomes -16384, or 0xC000, stored as 00 C0, and 0.25 becomes
  // 8192, stored as 00 20.
  TBytes d = DataChunk(ReadBytes(dir.File("sel.wav")));
  // Frames 1..3 duplicated onto two channels: -0.5, 0.25, 0.
  const TBytes expect = {0x00, 0xC0, 0x00, 0xC0, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(d, expect);
  EXPECT_THROW(e->SaveAudioFile(dir.File("x.wav"), false, 5), EAudioError);
  EXPECT_FALSE(FileExists(dir.File("x.wav")));
}

TEST(WavFile, BrokenFilesRaiseClearErrorsAndLeaveTheDocument) {
  TTempFolder dir;
  TBytes good = MakeWav(1, 16, 1, 8000, TBytes(100, 1));
  TBytes noFormat = good;
  // Offset 12 is the identifier of the first chunk, just past the RIFF header. Renaming it hides
  // the format while the sizes stay valid.
  std::memcpy(&noFormat[12], "junk", 4);
  TBytes noData = MakeWav(1, 16, 1, 8000, {});
  // The data chunk's identifier sits at 36: 12 bytes of RIFF header, 8 of chunk header and 16 of
  // plain PCM format.
  std::memcpy(&noData[36], "dat_", 4);
  struct Case {
    const char* name;
    TBytes bytes;
    const char* says;
  };
  // Each text is the part of the message that tells this failure from the others. Format 4660 is
  // 0x1234 in decimal, and the rate passed as int -1 must be reported as unsigned, 4294967295.
  const Case cases[] = {
      {"empty", {}, "is empty."},
      {"text", TBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "is no WAV file"},
      {"no format", noFormat, "no format"},
      {"no data", noData, "no audio data"},
      {"compressed", MakeWav(0x1234, 16, 1, 8000, TBytes(100, 1)), "holds compressed (format 4660) audio"},
      {"rate out of range", MakeWav(1, 16, 1, int(0xFFFFFFFFu), TBytes(96, 1)), "rate of 4294967295 Hz"},
      {"12 bits", MakeWav(1, 12, 1, 8000, TBytes(96, 1)), "12-bit integer samples"},
      {"64-bit integers", MakeWav(1, 64, 2, 8000, TBytes(96, 1)), "64-bit integer samples"},
      {"16-bit float", MakeWav(3, 16, 1, 8000, TBytes(96, 1)), "16-bit floating-point samples"},
      {"block size",
       [] {
         TBytes b = MakeWav(1, 16, 2, 8000, TBytes(96, 1));
         // Offset 32 is the low byte of the block size. Two channels of 2 bytes need 4, so 3
         // contradicts the other fields.
         b[32] = 3;
         return b;
       }(),
       "its format chunk gives a block size of 3 bytes for frames of 4."},
  };
  // One document serves all the cases, so its samples and marker must outlive every failed open in
  // turn.
  auto e = EditorWith({0.125f, 0.25f, 0.5f});
  e->GetMarkers()->AddMarker(1, 0, "keep", "Bookmark");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File(std::string(c.name) + ".wav");
    WriteBytes(path, c.bytes);
    try {
      e->OpenAudioFile(path, 0);
      ADD_FAILURE() << "opened";
    } catch (const EAudioError& err) {
      // The reason may stand anywhere in the message, but the file name must begin it, hence the
      // comparison with position 0 below.
      EXPECT_NE(std::string(err.what()).find(c.says), std::string::npos) << err.what();
      // The box the user sees names the file.
      EXPECT_EQ(std::string(err.what()).find("The file \"" + path + "\" "), 0u) << err.what();
    }
    EXPECT_EQ(AllSamples(*e), (std::vector<float>{0.125f, 0.25f, 0.5f}));
    EXPECT_EQ(e->GetMarkers()->GetCount(), 1);
  }
  EXPECT_THROW(e->OpenAudioFile(dir.File("missing.wav"), 0), EAudioError);
}

TEST(WavFile, TagsAreReadWrittenAndCopied) {
  TTempFolder dir;
  TBytes info = InfoChunk({{"INAM", "Caf\xe9"},
                           {"IART", "Band"},
                           {"IPRD", "Album"},
                           {"IGNR", "jazz"},
                           {"ICRD", "1999-05-01"},
                           {"ICMT", "note"}});
  WriteBytes(dir.File("tagged.wav"), MakeWav(1, 16, 1, 8000, TBytes(20, 0), info));
  auto owned = Make<TAudioEditor2>();
  TAudioEditor2& e = *owned;
  e.OpenAudioFile(dir.File("tagged.wav"));
  EXPECT_EQ(e.GetTitle(), "Caf\u00e9");  // written in the old code page, read as text
  EXPECT_EQ(e.GetArtist(), "Band");
  EXPECT_EQ(e.GetAlbum(), "Album");
  // The file says "jazz" in lower case, so the lookup has to ignore case to reach genre 8, whose
  // own name is "Jazz".
  EXPECT_EQ(e.GetGenre(), 8);
  EXPECT_EQ(e.GetGenreName(e.GetGenre()), "Jazz");
  EXPECT_EQ(e.GetYear(), 1999);
  EXPECT_EQ(e.GetComment(), "note");

  // These characters do not fit the one-byte text used for the title above, so the save must store
  // them in a form that does.
  e.SetTitle("\u65b0\u3057\u3044");
  e.SetGenre(147);
  e.SaveAudioFile(dir.File("retagged.wav"), false, 1);
  auto info2Obj = Make<TAudioInformation2>();
  TAudioInformation2& info2 = *info2Obj;
  info2.ReadInfo(dir.File("retagged.wav"));
  EXPECT_EQ(info2.GetTags().Title, "\u65b0\u3057\u3044");
  EXPECT_EQ(info2.GetTags().Genre, 147);
  // 20 bytes of 16-bit mono are 10 samples; the added tags must not count as audio.
  EXPECT_EQ(info2.GetLengthSamples(), 10);

  // Copying the tags into an untagged file keeps its audio.
  TBytes plain = MakeWav(1, 16, 2, 8000, Pattern(400, 2));
  WriteBytes(dir.File("plain.wav"), plain);
  info2.WriteInfo(dir.File("plain.wav"));
  auto check = Make<TAudioInformation2>();
  check->ReadInfo(dir.File("plain.wav"));
  EXPECT_EQ(check->GetTags(), info2.GetTags());
  EXPECT_EQ(DataChunk(ReadBytes(dir.File("plain.wav"))), DataChunk(plain));
}

TEST(WavFile, AFailedSaveKeepsTheOldFileAndLeavesNoTemporary) {
  TTempFolder dir;
  std::string target = dir.File("old.wav");
  TBytes old = MakeWav(1, 16, 1, 8000, TBytes(10, 7));
  WriteBytes(target, old);
  auto e = EditorWith(std::vector<float>(100, 0.5f));
  // Another program holds the old file open without sharing: it cannot be replaced.
  HANDLE lock = CreateFileW(Utf8ToWide(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the lock the save could succeed and the test would prove nothing, so it stops here.
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_THROW(e->SaveAudioFile(target, false, 1), EAudioError);
  // A share mode of 0 also shuts out this process, so the handle must be closed before ReadBytes
  // can open the file.
  CloseHandle(lock);
  EXPECT_EQ(ReadBytes(target), old);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"old.wav"});
  EXPECT_THROW(e->SaveAudioFile(dir.File("no such folder\\x.wav"), false, 1), EAudioError);
}

// A read-only file is refused by every writer, before any work: it keeps its bytes
// and its attribute, and no temporary is left beside it.
TEST(WavFile, SavingOntoAReadOnlyFileIsRefused) {
  TTempFolder dir;
  auto e = EditorWith(std::vector<float>(8000, 0.5f));
  for (const char* name : {"ro.wav", "ro.ogg"}) {
    SCOPED_TRACE(name);
    const std::string target = dir.File(name);
    const TBytes old = MakeWav(1, 16, 1, 8000, TBytes(10, 7));
    WriteBytes(target, old);
    ASSERT_TRUE(SetFileAttributesW(Utf8ToWide(target).c_str(), FILE_ATTRIBUTE_READONLY));
    try {
      // Both targets hold WAV bytes; the name and the format number choose the writer, and the
      // refusal must read the same for both.
      e->SaveAudioFile(target, false, std::string(name) == "ro.wav" ? 1 : 6);
      ADD_FAILURE() << "saved";
    } catch (const EAudioError& error) {
      EXPECT_EQ("Cannot write \"" + target + "\": the file is read-only.", error.GetMessage());
    }
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_TRUE(GetFileAttributesW(Utf8ToWide(target).c_str()) & FILE_ATTRIBUTE_READONLY);
    // Windows will not delete a file while it is read-only, so the attribute is lifted once it has
    // been checked.
    SetFileAttributesW(Utf8ToWide(target).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::vector<std::string> left = dir.List();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ro.ogg", "ro.wav"}));
}

TEST(WavFile, BlockFilesConvertBetweenTheFileAndThePcmFormat) {
  TTempFolder dir;
  TBytes data;
  for (int i = 0; i < 22050; ++i) data.insert(data.end(), {0x00, 0x10});  // 0.125, mono
  WriteBytes(dir.File("mono.wav"), MakeWav(1, 16, 1, 22050, data));
  auto reader = Make<TAudioFile2>();
  reader->OpenForReading(dir.File("mono.wav"), 0, 1);
  EXPECT_EQ(reader->GetPcmSampleRate(), 22050);
  // Set after opening, this replaces the PCM format taken from the file, so ReadBlock now
  // resamples and doubles the channel.
  reader->SetPcmFormat(44100, 2);
  size_t total = 0;
  TSampleArray first;
  while (true) {
    TSampleArray b = reader->ReadBlock(4410 * 2);
    if (b.empty()) break;
    if (first.empty()) first = b;
    total += b.size();
  }
  // 22050 frames at 22050 Hz last one second, which is 44100 frames of two samples at the new
  // rate.
  EXPECT_EQ(total, size_t(44100) * 2);
  // Index 4000 is the left side of frame 2000 and 4001 its right side. Resampling may move the
  // level slightly, hence the tolerance.
  EXPECT_NEAR(first[4000], 0.125f, 0.001f);
  EXPECT_EQ(first[4000], first[4001]);  // both sides alike

  // A writer told to take 8 kHz stereo blocks writes its own 16 kHz mono.
  auto writer = Make<TAudioFile2>();
  writer->SetWavFormat(16000, 1, 16);
  writer->CreateForWriting(dir.File("out.wav"), 0);
  writer->SetPcmFormat(8000, 2);
  writer->WriteBlock(TSampleArray(8000 * 2, 0.25f));
  EXPECT_FALSE(FileExists(dir.File("out.wav")));  // appears only when closed
  writer->CloseFile();
  auto info = Make<TAudioInformation2>();
  info->ReadInfo(dir.File("out.wav"));
  EXPECT_EQ(info->GetSampleRate(), 16000);
  EXPECT_EQ(info->GetChannels(), 1);
  // 8000 stereo frames at 8 kHz last one second, so 16000 mono frames are due at 16 kHz.
  EXPECT_EQ(info->GetLengthSamples(), 16000);
  EXPECT_THROW(writer->CreateForWriting(dir.File("no such folder\\x.wav"), 0), EAudioError);
}

namespace {

// The writer's integers as rounding in double precision gives them: the scaled
// value to the nearest, ties to even, saturating at full scale.
TBytes ReferencePcm(const std::vector<float>& s, int bits) {
  // For 16 bits this is 32768: 0.5 becomes 16384, bytes 00 40, while 1.0 scales to 32768 and is
  // held at 32767, bytes FF 7F.
  const double full = std::ldexp(1.0, bits - 1);
  TBytes out;
  for (float v : s) {
    // Rounds ties to even under the default rounding mode: 0.5 gives 0, 1.5 gives 2 and 2.5 gives
    // 2.
    double x = std::nearbyint(double(v) * full);
    // Clamping comes before the cast because infinities and huge values do not fit an int64_t. NaN
    // must not get here, as its conversion is undefined.
    int64_t i = int64_t(std::clamp(x, -full, full - 1));
    // 8-bit WAV samples are unsigned with silence at 128, so -128..127 moves to 0..255.
    if (bits == 8) i += 128;
    for (int b = 0; b < bits / 8; ++b) out.push_back(uint8_t(uint64_t(i) >> (8 * b)));
  }
  return out;
}

std::vector<float> EdgeAndRandomSamples() {
  std::vector<float> s = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          1.5f,
                          -1.5f,
                          1e30f,
                          -1e30f,
                          HUGE_VALF,
                          -HUGE_VALF,
                          1e-45f,
                          -1e-45f,
                          1e-38f,
                          std::nextafter(1.0f, 0.0f),
                          std::nextafter(-1.0f, 0.0f)};
  // Halves and their neighbours at every depth, both signs.
  for (int bits : {8, 16, 24}) {
    const float full = std::ldexp(1.0f, bits - 1);
    // The small values give ties next to both even and odd integers; the last two sit at full
    // scale. In 8 bits, 127.5 rounds to 128 and saturates to 127, while -127.5 rounds to -128,
    // which fits.
    for (int k : {0, 1, 2, 3, 100, int(full) - 2, int(full) - 1}) {
      for (float sign : {1.0f, -1.0f}) {
        float half = sign * (float(k) + 0.5f) / full;
        // The neighbours are the closest floats toward and away from zero, so an error of a single
        // float step in the rounding shows.
        s.insert(s.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 2 * half)});
      }
    }
  }
  // The fixed seed repeats the same samples on every run. Both ranges pass full scale (1.25, and
  // 40000 / 32768), so saturation is mixed in with ordinary values.
  std::mt19937 gen(41);
  std::uniform_real_distribution<float> wide(-1.25f, 1.25f);
  std::uniform_int_distribution<int> step(-40000, 40000);
  for (int i = 0; i < 600000; ++i) {
    s.push_back(wide(gen));
    s.push_back((float(step(gen)) + 0.5f) / 32768.0f);
  }
  s.push_back(0.25f);  // an odd count leaves a tail past the packed loop
  return s;
}

}  // namespace

TEST(WavFile, WriterRoundsHalvesToEvenAndSaturatesInEveryIntegerDepth) {
  TTempFolder dir;
  const std::vector<float> samples = EdgeAndRandomSamples();
  for (int bits : {8, 16, 24, 32}) {
    const std::string path = dir.File("depth" + std::to_string(bits) + ".wav");
    TWavWriter w(path, TWavFormat{8000, 1, bits, false, false}, TAudioTags{});
    // Uneven pieces, so that conversions start anywhere in the packed loop.
    for (size_t at = 0; at < samples.size();) {
      // The size is at least 1, so the loop always advances. Starts run 0, 1, 3, 7 and so on,
      // doubling until the remainder wraps at 9973: from 16383 the next piece is 6411 long.
      size_t n = std::min<size_t>(samples.size() - at, 1 + at % 9973);
      w.Write(samples.data() + at, int64_t(n));
      at += n;
    }
    w.Commit();
    const TBytes data = DataChunk(ReadBytes(path));
    const TBytes expected = ReferencePcm(samples, bits);
    // Must stop on a difference, since mismatch below walks expected for as long as data lasts.
    ASSERT_EQ(data.size(), expected.size()) << bits;
    size_t first = std::mismatch(data.begin(), data.end(), expected.begin()).first - data.begin();
    EXPECT_EQ(first, data.size()) << bits << "-bit, sample " << first / (bits / 8) << " = "
                                  << samples[std::min(first / (bits / 8), samples.size() - 1)];
  }
}

TEST(WavFile, WriterTurnsNotANumberIntoSilence) {
  TTempFolder dir;
  const float nan = std::nanf("");
  // NaNs of both signs stand between ordinary samples and then in a run of eight, so both mixed
  // and solid groups are converted.
  const std::vector<float> samples = {0.5f, nan, -nan, 0.5f, nan, nan, nan, nan, nan, nan, nan, nan};
  for (int bits : {8, 16, 24, 32}) {
    const std::string path = dir.File("nan" + std::to_string(bits) + ".wav");
    TWavWriter w(path, TWavFormat{8000, 1, bits, false, false}, TAudioTags{});
    w.Write(samples.data(), int64_t(samples.size()));
    w.Commit();
    std::vector<float> silenced = samples;
    // The reference cannot convert NaN, so zeros take its place first. In 8 bits the expected byte
    // is therefore 128, not 0.
    for (float& v : silenced) v = std::isnan(v) ? 0.0f : v;
    EXPECT_EQ(DataChunk(ReadBytes(path)), ReferencePcm(silenced, bits)) << bits;
  }
}
