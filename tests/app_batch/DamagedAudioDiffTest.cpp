// Damaged copies of files other programs wrote, in every kind the Open dialog
// lists that the Linux tools make, against the undamaged file as ffmpeg decodes
// it. From each well-formed file, copies with bits flipped from fixed seeds and
// copies cut short are read by every road: the decoding that Open, Insert File,
// Mix File and Play share, the batch (which saves them all as WAV in one run),
// and, for a share of them, Open, Insert File, Mix File and Save As in the main
// window. The sources are quiet (a quarter of full scale), so that damage
// heard as full-scale noise shows. For each copy: nothing read of a lossy one,
// played, written by the batch or saved, lies more than 12 dB above what the
// undamaged file reaches or holds more samples at full scale than it, a copy
// that ffmpeg decodes audio of opens, as long as ffmpeg decodes it to within a
// frame of its coding (and the silence said to stand for what is lost), each
// road says the same sentence of it, and what the batch, Save As, Insert File
// and Mix File write is what was opened. A failure names the copy's file, seed
// and damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/PasteMixForm.h"
#include "engine/codecs/FiniteSamples.h"
#include "engine/files/AudioDecoder.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/LinuxTool.h"

namespace {

// A well-formed file and the Linux commands that make it from tone.wav (half a
// second of two tones at a quarter of full scale, 44.1 kHz stereo) or tone8k.wav (the same
// at 8 kHz mono, for the telephone codings).
struct TSource {
  const char* Name;
  const char* Make;
  bool FfmpegProbes;  // a headerless file needs its coding named
  // Copies with bits flipped, from as many seeds. MPEG audio takes the most:
  // few of its bits (scale factors, gains) make it decode far beyond full scale.
  int Seeds;
  // The frames its coding decodes a packet into, at most: what a damaged
  // copy's length may be off by, against ffmpeg's decode of it (1 for PCM).
  int Frame;
};

const TSource kSources[] = {
    {"pcm16.wav", "cp tone.wav pcm16.wav", true, 16, 1},
    {"lame.mp3", "lame --quiet -b 128 tone.wav lame.mp3", true, 60, 1152},
    {"layer2.mp2", "ff -i tone.wav -c:a mp2 -b:a 192k layer2.mp2", true, 24, 1152},
    {"vorbis.ogg", "ff -i tone.wav -c:a libvorbis -q:a 4 -page_duration 100000 vorbis.ogg", true, 24, 2048},
    {"wmav2.wma", "ff -i tone.wav -c:a wmav2 -b:a 128k wmav2.wma", true, 32, 2048},
    {"sox.aiff", "sox -R tone.wav sox.aiff", true, 12, 1},
    {"ulaw.aifc", "ff -i tone.wav -c:a pcm_mulaw -f aiff ulaw.aifc", true, 12, 1},
    {"pcm.raw", "sox -R tone.wav -t raw pcm.raw", false, 8, 1},
    {"oki.vox", "sox -R tone8k.wav oki.vox", false, 12, 1},
    {"g723.g723", "ff -i tone8k.wav -c:a g723_1 -b:a 6300 -f g723_1 g723.g723", false, 12, 240},
    {"g726.g726", "ff -i tone8k.wav -c:a g726le -b:a 32k -f g726le g726.g726", false, 12, 1},
};

// Copies cut short, at as many places.
constexpr int kCuts = 4;
// Every so many copies also go through the main window.
constexpr size_t kMainWindowEvery = 11;

using TBytes = std::vector<unsigned char>;

TBytes ReadFileBytes(const std::string& Path) {
  std::ifstream F(std::filesystem::path(Utf8ToWide(Path)), std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(F), {});
}

void WriteFileBytes(const std::string& Path, const TBytes& Bytes) {
  std::ofstream F(std::filesystem::path(Utf8ToWide(Path)), std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
}

// A damaged copy: its file, and what was done to which source.
struct TCopy {
  std::string Path, Source, Damage;
  bool Lossy = false;
  float Reference = 0;               // the undamaged file's peak
  int64_t ReferenceAtFullScale = 0;  // and its samples at full scale, as we decode it
  float Ffmpeg = -1;                 // the peak ffmpeg decodes of the copy, where it was asked
  int64_t FfmpegFrames = -1;         // and the frames it decodes of it (0: none)
  double Seconds = 0;                // the undamaged file's length
  int Rate = 0;
  bool Cut = false;
  int Frame = 1;       // of its coding
  bool Probed = true;  // ffmpeg reads it by itself
};

// An MPEG-1 layer III file with the global gain of the first granule's first
// channel raised by Steps (of 1.5 dB) in its Frame'th frame, found by the
// frames' headers; empty where it has no such frame.
TBytes GainRaised(TBytes Bytes, int Frame, int Steps, std::string& Field) {
  static const int kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[] = {44100, 48000, 32000, 0};
  for (size_t At = 0, Seen = 0; At + 8 < Bytes.size();) {
    const unsigned char* H = &Bytes[At];
    const int Kbps = kKbps[H[2] >> 4], Rate = kRates[(H[2] >> 2) & 3];
    if (H[0] != 0xFF || (H[1] & 0xFE) != 0xFA || !Kbps || !Rate) {
      ++At;
      continue;
    }
    if (int(Seen++) == Frame) {
      // main_data_begin, private bits and scfsi (20 bits), then the granule's
      // part2_3_length and big_values (21 bits) come before the gain.
      const size_t Side = At + 4 + ((H[1] & 1) ? 0 : 2);
      uint32_t Word = uint32_t(Bytes[Side + 5]) << 16 | uint32_t(Bytes[Side + 6]) << 8;
      const int Gain = int(Word >> 15 & 0xFF);
      if (Gain + Steps > 255) return {};
      Word = (Word & ~(0xFFu << 15)) | uint32_t(Gain + Steps) << 15;
      Bytes[Side + 5] = static_cast<unsigned char>(Word >> 16);
      Bytes[Side + 6] = static_cast<unsigned char>(Word >> 8 & 0xC0) | (Bytes[Side + 6] & 0x3F);
      Field = "frame " + std::to_string(Frame) + " at byte " + std::to_string(At) + ", global gain " +
              std::to_string(Gain) + " raised by " + std::to_string(Steps);
      return Bytes;
    }
    At += size_t(144000 * Kbps / Rate + ((H[2] >> 1) & 1));
  }
  return {};
}

// Seed's bits (1 to Most of them, anywhere in the file) flipped; the field says which.
TBytes Flipped(TBytes Bytes, uint32_t Seed, uint32_t Most, std::string& Field) {
  std::mt19937 Rng(Seed);
  const uint32_t Count = 1 + Rng() % Most;
  Field = "seed " + std::to_string(Seed) + ", bits flipped (byte:bit)";
  for (uint32_t I = 0; I < Count; ++I) {
    const size_t At = Rng() % Bytes.size();
    const int Bit = int(Rng() % 8);
    Bytes[At] ^= static_cast<unsigned char>(1 << Bit);
    Field += " " + std::to_string(At) + ":" + std::to_string(Bit);
  }
  return Bytes;
}

// What a road read of a file: whether it opened, what it said, and the audio.
struct TRead {
  bool Opened = false;
  std::string Said;
  int Rate = 0;
  int64_t Frames = 0;
  float Peak = 0;
  int64_t AtFullScale = 0;  // samples that a 16-bit file holds at full scale
};

// The peak nothing read of a copy goes beyond: for a lossy coding 12 dB above
// the undamaged file's (short of full scale), where a damaged packet at full
// scale is silenced; a flipped bit of a PCM sample is what the file holds, up
// to full scale.
float MostOf(const TCopy& C) { return C.Lossy ? 4 * C.Reference : C.Reference + 1.0f; }

// What a road gave of a copy (played, written or saved), held against the
// undamaged file.
void ExpectWithinTheUndamaged(const TCopy& C, const TRead& R, const char* Road) {
  EXPECT_LE(R.Peak, MostOf(C)) << Road;
  if (C.Lossy) {
    EXPECT_LE(R.AtFullScale, C.ReferenceAtFullScale) << Road;
  }
}

void Measure(TRead& R, const float* Samples, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    const float A = std::fabs(Samples[I]);
    R.Peak = std::max(R.Peak, A);
    R.AtFullScale += A >= 32766.5f / 32768.0f;
  }
}

// The decoding every road of the editor takes (Play too): all of the file.
TRead ReadByDecoder(const std::string& Path) {
  TRead R;
  try {
    std::unique_ptr<TAudioDecoder> D = OpenAudioDecoder(Path);
    std::vector<float> Block(size_t(4096) * D->GetChannels());
    for (int64_t N; (N = D->Read(Block.data(), 4096)) > 0;) {
      Measure(R, Block.data(), size_t(N) * D->GetChannels());
      R.Frames += N;
    }
    R.Opened = true;
    R.Rate = D->GetRate();
    R.Said = D->GetWarning();
  } catch (const std::exception& E) {
    R.Said = E.what();
  }
  return R;
}

TRead ReadWritten(const std::string& Path) {
  TRead R;
  const TAudioContents Written = ReadAudio(Path);
  R.Opened = true;
  R.Rate = Written.Rate;
  R.Frames = Written.Frames;
  Measure(R, Written.Samples.data(), Written.Samples.size());
  return R;
}

// What ffmpeg decodes of each file (Folder's, by their names): its peak,
// unclipped, and its frames; 0 and 0 for one it decodes nothing of. Four at a
// time.
struct TFfmpegRead {
  float Peak = 0;
  int64_t Frames = 0;
};
std::vector<TFfmpegRead> FfmpegReads(const std::string& Folder, const std::vector<std::string>& Names) {
  std::string Script = "cd '" + UnixPathOf(Folder) +
                       "'\nxargs -P 4 -I{} sh -c 'echo \"peak {} $(ffmpeg -nostdin -hide_banner -i {} -af "
                       "astats=measure_perchannel=none -f null - 2>&1 | grep -o \"Peak level dB: [-0-9.]*\\|Number "
                       "of samples: [0-9]*\" | tail -n 2 | tr \"\\n\" \" \")\"' <<'END'\n";
  for (const std::string& N : Names) Script += N + "\n";
  Script += "END\n";
  // Every copy, on a machine that other work may load: minutes, not seconds.
  const TLinuxRun Run = RunLinuxScript(Folder, Script, 900000);
  std::map<std::string, TFfmpegRead> Found;
  std::istringstream Lines(Run.Output);
  for (std::string Line; std::getline(Lines, Line);) {
    if (Line.rfind("peak ", 0) != 0) continue;
    const std::string Name = Line.substr(5, Line.find(' ', 5) - 5);
    TFfmpegRead& R = Found[Name];
    // Of silence, "-inf", of which the pattern takes the sign alone: no peak.
    if (const size_t At = Line.find("Peak level dB: "); At != std::string::npos) {
      const char* From = Line.c_str() + At + 15;
      char* End = nullptr;
      const float Db = std::strtof(From, &End);
      R.Peak = End == From ? 0.0f : std::pow(10.0f, Db / 20.0f);
    }
    if (const size_t At = Line.find("Number of samples: "); At != std::string::npos)
      R.Frames = std::atoll(Line.c_str() + At + 19);
  }
  std::vector<TFfmpegRead> Reads;
  for (const std::string& N : Names)
    if (auto It = Found.find(N); It != Found.end()) Reads.push_back(It->second);
  return Reads;
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The frames (at Rate) of the silence a damage sentence says stands for what
// is lost, to the millisecond it gives, rounded up; 0 where it says none.
int64_t SilenceSaid(const std::string& Said, int Rate) {
  const size_t At = Said.find(" seconds of its audio, the first at");
  if (At == std::string::npos) return 0;
  const size_t From = Said.find_last_of(' ', At - 1) + 1;
  return int64_t(std::ceil((std::stod(Said.substr(From, At - From)) + 0.0005) * Rate));
}

// True when a box names the file other than in a paragraph on its damaged tags.
bool SaysOtherThanTags(const std::vector<std::string>& Boxes, const std::string& Path) {
  const std::string Named = "\"" + Path + "\"";
  for (const std::string& Box : Boxes) {
    for (size_t At = 0; At < Box.size();) {
      size_t End = Box.find("\r\n\r\n", At);
      if (End == std::string::npos) End = Box.size();
      const std::string Paragraph = Box.substr(At, End - At);
      const bool OnTags = Paragraph.rfind("The ", 0) == 0 && Contains(Paragraph, " tag of " + Named + " is damaged: ");
      if (Contains(Paragraph, Named) && !OnTags) return true;
      At = End + 4;
    }
  }
  return false;
}

class DamagedAudio : public MainFixture {
protected:
  // Makes the sources and the damaged copies of each; false (with the reason
  // reported) where the Linux side cannot make them.
  bool MakeCopies() {
    std::string Script = "set -e\ncd '" + UnixPathOf(Folder) +
                         "'\n"
                         "ff() { ffmpeg -nostdin -hide_banner -loglevel error -y -fflags +bitexact \"$@\"; }\n"
                         "sox -R -n -r 44100 -c 2 -b 16 tone.wav synth 0.5 sine 440 sine 660 vol 0.25\n"
                         "sox -R -n -r 8000 -c 1 -b 16 tone8k.wav synth 0.5 sine 440 vol 0.25\n";
    for (const TSource& S : kSources) Script += std::string(S.Make) + "\n";
    const TLinuxRun Run = RunLinuxScript(Folder, Script);
    if (!Run.Ran || Run.ExitCode != 0) {
      ADD_FAILURE() << "the Linux tools did not make the sources:\n" << Run.Output;
      return false;
    }
    std::vector<std::string> Probed;
    for (const TSource& S : kSources)
      if (S.FfmpegProbes) Probed.push_back(S.Name);
    const std::vector<TFfmpegRead> Peaks = FfmpegReads(Folder, Probed);
    if (Peaks.size() != Probed.size()) {
      ADD_FAILURE() << "ffmpeg gave no peak of the sources";
      return false;
    }
    size_t Probe = 0;
    for (const TSource& S : kSources) {
      const std::string Source = Folder + S.Name;
      const TBytes Bytes = ReadFileBytes(Source);
      const TRead Whole = ReadByDecoder(Source);
      EXPECT_TRUE(Whole.Opened && Whole.Said.empty()) << S.Name << ": " << Whole.Said;
      // Against ffmpeg's decoding where it reads the file by itself, else our own.
      const float Reference = S.FfmpegProbes ? Peaks[Probe++].Peak : Whole.Peak;
      EXPECT_GT(Reference, 0.15f) << S.Name;
      EXPECT_NEAR(Reference, Whole.Peak, 0.1f) << S.Name << ": ours and ffmpeg's decoding differ";
      const std::string Ext = ExtractFileExt(S.Name);
      const bool Lossy = Ext == ".mp3" || Ext == ".mp2" || Ext == ".ogg" || Ext == ".wma";
      const std::string Stem = ChangeFileExt(S.Name, "");
      const int Seeds = S.Seeds;
      for (int I = 0; I < Seeds + kCuts; ++I) {
        TCopy C{Folder + "copies\\" + Stem + "-" + std::to_string(I) + Ext,
                S.Name,
                "",
                Lossy,
                Reference,
                Whole.AtFullScale,
                -1,
                -1,
                double(Whole.Frames) / Whole.Rate,
                Whole.Rate,
                I >= Seeds,
                S.Frame,
                S.FfmpegProbes};
        TBytes Damaged;
        if (I < Seeds) {
          Damaged = Flipped(Bytes, uint32_t(1000 * (&S - kSources) + I), Lossy ? 4 : 8, C.Damage);
        } else {
          const int K = I - Seeds + 1;
          Damaged.assign(Bytes.begin(), Bytes.begin() + std::ptrdiff_t(Bytes.size() * K / (kCuts + 1)));
          C.Damage = "cut to " + std::to_string(Damaged.size()) + " of " + std::to_string(Bytes.size()) + " bytes";
        }
        WriteFileBytes(C.Path, Damaged);
        Copies.push_back(C);
      }
      // One packet of MP3 raised 15 to 30 dB, as a flipped gain does: beyond
      // full scale, and (20) far beyond.
      for (int Frame : {4, 8, 12})
        for (int Steps : {10, 14, 20}) {
          if (Ext != ".mp3") continue;
          TCopy C{Folder + "copies\\" + Stem + "-gain-" + std::to_string(Frame) + "-" + std::to_string(Steps) + Ext,
                  S.Name,
                  "",
                  Lossy,
                  Reference,
                  Whole.AtFullScale,
                  -1,
                  -1,
                  double(Whole.Frames) / Whole.Rate,
                  Whole.Rate,
                  false,
                  S.Frame};
          const TBytes Damaged = GainRaised(Bytes, Frame, Steps, C.Damage);
          EXPECT_FALSE(Damaged.empty()) << S.Name << " has no frame " << Frame << " to raise";
          if (Damaged.empty()) continue;
          WriteFileBytes(C.Path, Damaged);
          Copies.push_back(C);
        }
    }
    return true;
  }

  // What ffmpeg decodes of each copy it reads by itself (of MP3, where a
  // flipped bit in a scale factor or gain decodes far beyond full scale).
  void AskFfmpeg() {
    std::vector<std::string> Names;
    std::vector<TCopy*> Asked;
    for (TCopy& C : Copies)
      if (C.Probed) Names.push_back("copies/" + ExtractFileName(C.Path)), Asked.push_back(&C);
    const std::vector<TFfmpegRead> Reads = FfmpegReads(Folder, Names);
    ASSERT_EQ(Asked.size(), Reads.size());
    for (size_t I = 0; I < Asked.size(); ++I)
      Asked[I]->Ffmpeg = Reads[I].Peak, Asked[I]->FfmpegFrames = Reads[I].Frames;
  }

  static std::string Traced(const TCopy& C) {
    return C.Path + " (from " + C.Source + ", " + C.Damage + ")" +
           (C.FfmpegFrames >= 0 ? ", ffmpeg decodes " + std::to_string(C.FfmpegFrames) + " frames of it to a peak of " +
                                      std::to_string(C.Ffmpeg)
                                : "");
  }

  // What the main window says when it opens, inserts or mixes in the copy:
  // the text of a refusal, or the question that tells of the damage.
  std::string SaidByMainWindow(const std::function<void()>& Road, bool Refused) {
    Main->Questions.clear();
    TSystemDialogAnswers::Clear();
    std::string Said;
    if (Refused) TSystemDialogAnswers::AnswerBox(IDOK);
    try {
      Road();
    } catch (const std::exception& E) {
      Said = E.what();
    }
    if (Refused && Said.empty()) {
      PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 10000);
      const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
      if (!Texts.empty()) Said = Texts.back();
    }
    Pump();
    TSystemDialogAnswers::Clear();
    for (const std::string& Q : Main->Questions) Said += Q;
    return Said;
  }

  std::vector<TCopy> Copies;
};

TEST_F(DamagedAudio, EveryRoadReadsWhatTheDecoderCanTellAndSaysTheSame) {
  // The set-up installs these: a missing one is a failure.
  for (const char* Tool : {"ffmpeg", "lame", "sox"})
    ASSERT_TRUE(HasLinuxProgram(Folder, Tool)) << Tool << " is missing on the Linux side";
  ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(Folder + "copies").c_str(), nullptr));
  ASSERT_TRUE(MakeCopies());
  AskFfmpeg();
  // The corpus holds what it is for: copies that decode beyond full scale,
  // far beyond and short of it.
  EXPECT_TRUE(std::any_of(Copies.begin(), Copies.end(), [](const TCopy& C) { return C.Ffmpeg > kFarBeyondFullScale; }));
  EXPECT_TRUE(std::any_of(Copies.begin(), Copies.end(),
                          [](const TCopy& C) { return C.Ffmpeg > 1.0f && C.Ffmpeg < kFarBeyondFullScale; }));

  // The decoding the editor's roads share.
  std::vector<TRead> Decoded;
  for (const TCopy& C : Copies) {
    SCOPED_TRACE(Traced(C));
    const TRead R = ReadByDecoder(C.Path);
    Decoded.push_back(R);
    if (!R.Opened) {
      EXPECT_TRUE(Contains(R.Said, "\"" + C.Path + "\"")) << R.Said;
      continue;
    }
    // Nothing that can be decoded is no document.
    EXPECT_GT(R.Frames, 0) << R.Said;
    ExpectWithinTheUndamaged(C, R, "played");
    // Damage in the middle keeps the time of what follows: nothing of the
    // undamaged file's length is lost, but for a packet's few milliseconds
    // (where a flip in the header leaves the rate as it was; a flip in a
    // frame's own size can make more of it).
    if (!C.Cut && R.Rate == C.Rate) {
      EXPECT_GE(double(R.Frames) / R.Rate, C.Seconds - 0.05) << R.Said;
    }
  }

  // A copy that ffmpeg decodes audio of opens (every copy of a file without a
  // header is audio), as long as what ffmpeg decodes of it to within a frame
  // of its coding: ffmpeg leaves out the packets it cannot decode, where
  // silence stands for them here as long as the sentence says (and for those
  // decoded far beyond full scale, or of lost data, which ffmpeg gives).
  for (size_t I = 0; I < Copies.size(); ++I) {
    const TCopy& C = Copies[I];
    const TRead& R = Decoded[I];
    SCOPED_TRACE(Traced(C));
    if (C.FfmpegFrames > 0 || !C.Probed) {
      EXPECT_TRUE(R.Opened) << R.Said;
    }
    if (C.FfmpegFrames > 0 && R.Opened && R.Rate == C.Rate) {
      const int64_t Silence = SilenceSaid(R.Said, R.Rate);
      EXPECT_GE(R.Frames, C.FfmpegFrames - C.Frame) << R.Said;
      EXPECT_LE(R.Frames, C.FfmpegFrames + Silence + C.Frame) << R.Said;
    }
  }

  // The batch, all of them in one run, as WAV in a folder of its own.
  StartMain();
  ConvertToWavIn(Folder + "out");
  {
    TOwned<TTestBatchForm> Form(TTestBatchForm::Create(nullptr));
    for (const TCopy& C : Copies) Form->AddBatchFile(C.Path);
    Finish(Form.get());
    std::string Boxes;
    for (const std::string& B : Form->Boxes) Boxes += B + "\n";
    for (size_t I = 0; I < Copies.size(); ++I) {
      const TCopy& C = Copies[I];
      const TRead& R = Decoded[I];
      SCOPED_TRACE(Traced(C));
      const std::string Output = Folder + "out\\" + ExtractFileName(ChangeFileExt(C.Path, ".wav"));
      if (!R.Said.empty()) {
        EXPECT_TRUE(Contains(Boxes, R.Said)) << "the decoder said: " << R.Said;
      } else {
        // A flipped header may also damage the tags it holds, which the batch
        // says on its own line; nothing else is said of the file.
        EXPECT_FALSE(SaysOtherThanTags(Form->Boxes, C.Path)) << Boxes;
      }
      EXPECT_EQ(R.Opened, FileExists(Output));
      if (!R.Opened || !FileExists(Output)) continue;
      // The batch writes its WAV files at a rate of its own choice.
      const TRead W = ReadWritten(Output);
      EXPECT_NEAR(double(R.Frames) / R.Rate, double(W.Frames) / W.Rate, 0.001);
      if (R.Rate == W.Rate) {
        EXPECT_LE(W.AtFullScale, R.AtFullScale);
      }
      ExpectWithinTheUndamaged(C, W, "written by the batch");
    }
  }

  // A share of them by the main window's roads, each saying what the
  // decoder says (and what became of the audio), or nothing where it says
  // nothing; Save As writing what was opened, Insert File and Mix File adding
  // as much.
  for (size_t I = 0; I < Copies.size(); I += kMainWindowEvery) {
    const TCopy& C = Copies[I];
    const TRead& R = Decoded[I];
    SCOPED_TRACE(Traced(C));
    auto Told = [&](const char* Done) {
      return !R.Opened || R.Said.empty() ? R.Said : R.Said + " The audio that is there has been " + Done + ".";
    };
    const std::string Open = SaidByMainWindow(
        [&] {
          Main->OpenNames = {C.Path};
          Main->ActionOpenFileExecute(nullptr);
          PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, R.Opened ? 10000 : 200);
        },
        !R.Opened);
    EXPECT_EQ(Told("opened"), Open);
    EXPECT_EQ(R.Opened ? 1 : 0, Main->GetMDIChildCount());
    if (R.Opened && Main->GetMDIChildCount() == 1) {
      const std::string Saved = Folder + "saved-" + std::to_string(I) + ".wav";
      Main->SaveNames.push_back(Saved);
      Main->FormatAnswers.push_back(true);
      Main->ActionSaveAsExecute(Main);
      Pump();
      ASSERT_TRUE(FileExists(Saved));
      const TRead W = ReadWritten(Saved);
      EXPECT_EQ(R.Frames, W.Frames);
      EXPECT_LE(W.AtFullScale, R.AtFullScale);
      ExpectWithinTheUndamaged(C, W, "saved");
    }
    FreeDocuments();

    TChildForm* Doc = NewDocument(44100, 2, 0);
    const std::string Insert = SaidByMainWindow(
        [&] {
          Main->OpenNames = {C.Path};
          Main->ActionInsertFileEndExecute(nullptr);
        },
        false);
    EXPECT_EQ(Told("inserted"), Insert);
    // What the file opens at, converted to the document's 44.1 kHz.
    const int64_t Length = R.Opened ? (R.Frames * 44100 + R.Rate / 2) / R.Rate : 0;
    EXPECT_EQ(Length, Doc->AudioEditor->GetLength());
    FreeDocuments();

    Doc = NewDocument(44100, 2, 0);
    TModalAnswers::Add("TPasteMixForm", [](TCustomForm* F) { ClickButton(static_cast<TPasteMixForm*>(F)->ButtonOK); });
    const std::string Mix = SaidByMainWindow(
        [&] {
          Main->OpenNames = {C.Path};
          Main->ActionMixFileExecute(nullptr);
        },
        false);
    TModalAnswers::Clear();
    EXPECT_EQ(Told("mixed in"), Mix);
    EXPECT_EQ(Length, Doc->AudioEditor->GetLength());
    FreeDocuments();
  }
}

// Files as other programs write them, tagged as each writer tags, and kinds
// that other decoders refuse or take for damage (free-format MP3, Ogg streams
// joined with cat, comments mutagen padded after their end), as
// scripts/make-codec-fixtures made them: Open, Insert File and the batch say
// not a word of them, each opens at the length ffprobe decodes of it (Insert
// File adds that length exactly), and Edit ID3 Tags shows what mutagen reads
// of its tags (of a WAV's INFO list, which mutagen does not read, what a walk
// over its chunks finds; of the joined file, the first stream's fields and
// what the second adds).
struct TWrittenFile {
  const char* Name;
  // Frames at the rate of its first stream where ffmpeg cannot count them:
  // it refuses free format, and gives a joined Ogg stream's first link the
  // samples past its last granule position, and a Musepack file's last frame
  // whole, past the samples its header counts; -1: ffprobe's count.
  int64_t Frames;
};
const TWrittenFile kWrittenFiles[] = {
    {"tagged-lame.mp3", -1},       {"tagged-oggenc.ogg", -1},
    {"tagged-ffmpeg-mp3.mp3", -1}, {"tagged-ffmpeg-ogg.ogg", -1},
    {"tagged-ffmpeg-wma.wma", -1}, {"tagged-ffmpeg-wav.wav", -1},
    {"tagged-mutagen.ogg", -1},    {"joined.ogg", 176400},
    {"freeformat.mp3", 88200},     {"mono22.mp2", -1},
    {"stereo44.mpc", 88200},       {"mulaw.wav", -1},
};

// Of each file: its length as ffprobe decodes it, in frames at the rate of
// its first stream, and "title|artist|album|year|genre|comment" as mutagen
// reads them.
struct TOutside {
  int64_t Frames = -1;
  std::string Tags;
};
std::map<std::string, TOutside> ReadOutside(const std::string& Folder, const std::vector<std::string>& Paths) {
  static const char kTags[] = R"PY(
import struct, sys
import mutagen
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.oggvorbis import OggVorbis

def riff_info(path):
    d = open(path, 'rb').read()
    found, at = {}, 12
    while at + 8 <= len(d):
        cid, n = d[at:at + 4], struct.unpack('<I', d[at + 4:at + 8])[0]
        if cid == b'LIST' and d[at + 8:at + 12] == b'INFO':
            q = at + 12
            while q + 8 <= min(len(d), at + 8 + n):
                sid, m = d[q:q + 4], struct.unpack('<I', d[q + 4:q + 8])[0]
                found[sid] = d[q + 8:q + 8 + m].split(b'\0')[0].decode('utf-8', 'replace')
                q += 8 + m + (m & 1)
        at += 8 + n + (n & 1)
    return [found.get(k, '') for k in (b'INAM', b'IART', b'IPRD', b'ICRD', b'IGNR', b'ICMT')]

KEYS = [('title', 'tit2', 'wm/title'), ('artist', 'tpe1', 'author'), ('album', 'talb', 'wm/albumtitle'),
        ('date', 'year', 'tdrc', 'wm/year'), ('genre', 'tcon', 'wm/genre'),
        ('comment', 'description', 'comm')]

def fields(tags):
    if tags is None:
        return [''] * 6
    if isinstance(tags, ID3):
        def text(frame_id):
            frames = tags.getall(frame_id)
            if not frames:
                return ''
            if frame_id == 'TCON':
                return frames[0].genres[0] if frames[0].genres else ''
            return str(frames[0].text[0]) if frames[0].text else ''
        got = [text(i) for i in ('TIT2', 'TPE1', 'TALB', 'TDRC', 'TCON', 'COMM')]
        # A writer that keeps the comment in a user text frame of that name.
        user = [f for f in tags.getall('TXXX') if f.desc.lower() == 'comment' and f.text]
        if not got[5] and user:
            got[5] = str(user[0].text[0])
        return got
    by_key = {}
    for key, value in tags.items():
        by_key.setdefault(key.lower(), value)
    out = []
    for names in KEYS:
        value = next((by_key[n] for n in names if n in by_key), '')
        if isinstance(value, list):
            value = value[0] if value else ''
        out.append(str(value))
    return out

for path in sys.argv[1:]:
    if path.endswith('.wav'):
        got = riff_info(path)
    elif path.endswith('.mp3') or path.endswith('.mp2'):
        try:
            got = fields(ID3(path))
        except ID3NoHeaderError:
            got = fields(None)
    else:
        f = mutagen.File(path)
        got = fields(f.tags if f is not None else None)
        data = open(path, 'rb').read()
        later = [i for i in range(1, len(data) - 5) if data[i:i + 4] == b'OggS' and data[i + 5] & 2]
        if path.endswith('.ogg') and later:
            with open(path + '.second', 'wb') as second:
                second.write(data[later[0]:])
            added = fields(OggVorbis(path + '.second').tags)
            got = [a if a else b for a, b in zip(got, added)]
    print('tags=' + path + '=' + '|'.join(got))
)PY";
  std::string Script = "cat >tags.py <<'EOF'\n" + std::string(kTags) + "EOF\n/usr/bin/python3 tags.py";
  for (const std::string& P : Paths) Script += " '" + UnixPathOf(P) + "'";
  Script += "\n";
  for (const std::string& P : Paths)
    Script += "ffprobe -v error -select_streams a:0 -show_entries frame=nb_samples -of csv=p=0 '" + UnixPathOf(P) +
              "' | awk -v f='" + UnixPathOf(P) + "' '{ s += $1 } END { printf \"frames=%s=%d\\n\", f, s }'\n";
  const TLinuxRun Run = RunLinuxScript(Folder, Script);
  EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  std::map<std::string, TOutside> Found;
  std::istringstream Lines(Run.Output);
  for (std::string Line; std::getline(Lines, Line);) {
    const size_t Eq = Line.find('='), Last = Line.rfind('=');
    if (Eq == std::string::npos || Last == Eq) continue;
    const std::string Kind = Line.substr(0, Eq), Unix = Line.substr(Eq + 1, Last - Eq - 1),
                      Value = Line.substr(Last + 1);
    for (const std::string& P : Paths)
      if (UnixPathOf(P) == Unix) {
        if (Kind == "tags")
          Found[P].Tags = Value;
        else if (Kind == "frames")
          Found[P].Frames = std::atoll(Value.c_str());
      }
  }
  return Found;
}

TEST_F(DamagedAudio, FilesAsTheirWritersMakeThemOpenWithoutAWord) {
  const char* Made = std::getenv("SONVELT_CODEC_FIXTURES");
  ASSERT_TRUE(Made) << "run through scripts/test, which makes the files";
  StartMain();
  std::vector<std::string> Paths;
  // The set-up installs every writer: a file not made is a failure.
  std::map<std::string, int64_t> Typed;
  for (const TWrittenFile& W : kWrittenFiles) {
    const std::string Path = std::string(Made) + "\\" + W.Name;
    EXPECT_TRUE(FileExists(Path)) << W.Name << " was not made (see made.log beside it)";
    if (FileExists(Path)) Paths.push_back(Path);
    Typed[Path] = W.Frames;
  }
  std::map<std::string, TOutside> Outside = ReadOutside(Folder, Paths);
  for (const std::string& Path : Paths) {
    SCOPED_TRACE(Path);
    ASSERT_TRUE(Outside.count(Path));
    TOutside& Expected = Outside.at(Path);
    if (Typed[Path] > 0) Expected.Frames = Typed[Path];
    ASSERT_GT(Expected.Frames, 0);
    ASSERT_FALSE(Expected.Tags.empty());
    const std::string Open = SaidByMainWindow(
        [&] {
          Main->OpenNames = {Path};
          Main->ActionOpenFileExecute(nullptr);
          PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000);
        },
        false);
    EXPECT_EQ("", Open);
    ASSERT_EQ(1, Main->GetMDIChildCount());
    EXPECT_EQ(Expected.Frames, Main->ActiveEditor()->GetLength());
    const int Rate = Main->ActiveEditor()->GetSampleRate();
    std::string Shown;
    TModalAnswers::Add("TEditID3Form", [&](TCustomForm* F) {
      auto* D = static_cast<TEditID3Form*>(F);
      Shown = D->EditTitle->GetText() + "|" + D->EditArtist->GetText() + "|" + D->EditAlbum->GetText() + "|" +
              D->EditYear->GetText() + "|" + D->ComboBoxGenre->GetText() + "|" + D->MemoComment->GetText();
      ClickButton(D->ButtonCancel);
    });
    Main->ActionEditID3Execute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    TModalAnswers::Clear();
    EXPECT_EQ(Expected.Tags, Shown);
    FreeDocuments();

    // Into an empty document of 44.1 kHz: the file's length, converted to that rate.
    TChildForm* Doc = NewDocument(44100, 2, 0);
    const std::string Insert = SaidByMainWindow(
        [&] {
          Main->OpenNames = {Path};
          Main->ActionInsertFileEndExecute(nullptr);
        },
        false);
    EXPECT_EQ("", Insert);
    EXPECT_EQ((Expected.Frames * 44100 + Rate / 2) / Rate, Doc->AudioEditor->GetLength());
    FreeDocuments();
  }
  ASSERT_EQ(Paths.size(), std::size(kWrittenFiles));

  ConvertToWavIn(Folder + "out");
  TOwned<TTestBatchForm> Form(TTestBatchForm::Create(nullptr));
  for (const std::string& Path : Paths) Form->AddBatchFile(Path);
  Finish(Form.get());
  std::string Boxes;
  for (const std::string& B : Form->Boxes) Boxes += B + "\n";
  EXPECT_EQ("", Boxes);
  for (const std::string& Path : Paths)
    EXPECT_TRUE(FileExists(Folder + "out\\" + ExtractFileName(ChangeFileExt(Path, ".wav")))) << Path;
}

}  // namespace
