// Damaged and cut files of every kind the Open dialog lists, kept in damaged/
// (make-files.sh there made them from tones at half scale, and from notes over
// noise), by every road that reads a file: the command line, Open (and Save As
// of what opened), Insert File, Mix File and the batch. Each road says the same
// of a file: that it is damaged (and how), that it is truncated (with the
// lengths), or that its format is not supported only where it truly is not; it
// opens what can be read, exactly as long as the file holds, never full-scale
// noise, and a file it refuses leaves no document behind; the batch counts such
// a file as not encoded, keeps it listed and leaves nothing of it on disk. A
// file with an undamaged twin kept beside it opens as ffmpeg decodes the twin,
// sample for sample, but where silence stands in for what is lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/PasteMixForm.h"
#include "engine/codecs/CodecDecoder.h"
#include "engine/files/SaveFormats.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/MessageBoxText.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/LinuxTool.h"

namespace {

enum class TOutcome {
  Opens,    // whole as far as anything tells: nothing is said
  Warns,    // opens what can be read and says what is wrong
  Refused,  // is not opened; the reason is said
};

struct TDamagedFile {
  const char* Name;
  TOutcome Outcome;
  const char* Said;  // what the user is told of it, after "The file "<path>" "
  int64_t Frames;    // the length opened, at the file's own rate
  int Rate;
  // What a save that writes its tags anew (Save As, the batch) says of a tag
  // of it that is damaged, after "The ", "%s" standing for its path; the roads
  // that write no tag say nothing of it.
  const char* Saved = "";
  // The undamaged file it was made from, kept beside it: what opens is what
  // ffmpeg decodes of that, but for the silence the sentence counts, and for
  // Settle frames on either side of it, where the decoder takes up the frames
  // around the damage (an MP3 frame that the damage starts in, and the
  // overlap of the frame after the silence with the one before it).
  const char* Twin = nullptr;
  int Settle = 0;
};

// What each file is, as make-files.sh made it.
const TDamagedFile kFiles[] = {
    // 4374 bytes of 16-bit samples.
    {"pcm16-cut.wav", TOutcome::Warns,
     "is truncated: its audio data should be 22050 bytes long but only 4374 are there.", 2187, 22050},
    {"pcm16-65535-bits.wav", TOutcome::Refused, "is damaged: its format chunk gives 65535-bit integer samples.", 0,
     22050},
    // Its header gives 1001 bytes of the 22050 there: all of them open, and it is said.
    {"pcm16-data-size-1001.wav", TOutcome::Warns,
     "holds more audio than its header gives: its header gives 1001 bytes of audio data, but 22050 are there.", 11025,
     22050},
    // Sizes before the data that lie: a chunk without its pad byte, a list larger than it is.
    {"pcm16-no-pad-byte.wav", TOutcome::Opens, "", 11025, 22050},
    {"pcm16-list-size.wav", TOutcome::Opens, "", 11025, 22050},
    // Sizes left open by a pipe, and a list of tags after the audio.
    {"pcm16-streamed-list.wav", TOutcome::Opens, "", 11025, 22050},
    // 16498 bytes: 5499 samples of three bytes, and one byte of the next.
    {"pcm24-cut.wav", TOutcome::Warns,
     "is truncated: its audio data should be 33075 bytes long but only 16498 are there.", 5499, 22050},
    {"pcm24-unknown-subformat.wav", TOutcome::Refused,
     "is damaged: its format chunk gives an extensible format of no known coding.", 0, 22050},
    {"float-29472-bits.wav", TOutcome::Refused, "is damaged: its format chunk gives 29472-bit floating-point samples.",
     0, 22050},
    {"ima-3-channels.wav", TOutcome::Refused, "is damaged: its header describes audio that cannot be decoded.", 0,
     22050},
    // Its 7 whole blocks of 256 bytes, 505 samples each.
    {"ima-cut.wav", TOutcome::Warns, "is truncated: its audio data should be 5632 bytes long but only 1837 are there.",
     3535, 22050},
    {"msadpcm-byte-rate.wav", TOutcome::Opens, "", 11025, 22050},
    {"alaw-fact-size.wav", TOutcome::Refused, "is damaged: its WAV header cannot be read.", 0, 22050},
    {"alaw-cut.wav", TOutcome::Warns,
     "is truncated: its audio data should be 11025 bytes long but only 2158 are there.", 2158, 22050},
    // Its data's pad byte too: nothing tells it from a sample where the size lies.
    {"mulaw-data-size.wav", TOutcome::Warns,
     "is truncated: its audio data should be 2147483632 bytes long but only 11026 are there.", 11026, 22050},
    {"ac3-coding.wav", TOutcome::Refused, "holds compressed (format 8192) audio, which is not supported.", 0, 22050},
    {"aiff-cut.aiff", TOutcome::Warns,
     "is truncated: its header promises 0.500 seconds of audio but only 0.098 are there.", 2169, 22050},
    {"aiff-ssnd-id.aiff", TOutcome::Refused, "is damaged: none of the audio its header promises is there.", 0, 22050},
    {"aifc-ssnd-offset.aifc", TOutcome::Refused, "is damaged: none of the audio its header promises is there.", 0,
     22050},
    {"aifc-cut.aifc", TOutcome::Warns,
     "is truncated: its header promises 0.500 seconds of audio but only 0.248 are there.", 5477, 22050},
    // Its 19 whole frames: the one the cut runs through decodes into noise, and is left out.
    {"mp2-cut.mp2", TOutcome::Opens, "", 19 * 1152, 44100},
    // Its tag's size runs past the end of the file: the tag's frames end where the audio begins.
    {"id3-size.mp3", TOutcome::Opens, "", 44100, 44100,
     "ID3v2 tag of \"%s\" is damaged: its size runs past the end of the file; all of it was read."},
    // Its tag's size runs 4,000 bytes past its frames into the audio: the
    // audio starts where its frames start, whole.
    {"id3-into-audio.mp3", TOutcome::Opens, "", 44100, 44100,
     "ID3v2 tag of \"%s\" is damaged: its size runs past its frames into the audio; all of it was read."},
    // Its album frame's size runs 64 bytes into the frames after it, which
    // tell where it ends: every field is read, and only a save says so.
    {"id3-frame-size.mp3", TOutcome::Opens, "", 44100, 44100,
     "ID3v2 tag of \"%s\" is damaged: the size of its TALB frame is wrong; all of it was read."},
    // Its last frame, cut inside, gives what the part of it that is there decodes
    // into; the promise is counted as the whole file opens, without the encoder's
    // delay and padding: 28 frames but the encoder's delay and the decoder's (1105).
    {"id3-cut.mp3", TOutcome::Warns,
     "is truncated: its header promises 1.000 seconds of audio but only 0.706 are there.", 28 * 1152 - 1105, 44100},
    // Its flipped bits fall where the decoder cannot tell them (the last frame's
    // damage there is that of a cut frame): it opens as it decodes.
    {"ape-flipped.mp3", TOutcome::Opens, "", 44100, 44100},
    // Two frames the decoder rejects, two that decode far beyond full scale,
    // and the four whose bit reservoir reaches into those: silence in their
    // place, and the time kept.
    {"mp3-flipped.mp3", TOutcome::Warns,
     "is damaged: 0.209 seconds of its audio, the first at 0.106 seconds, cannot be decoded; silence stands in their "
     "place.",
     44100, 44100},
    // 3,000 zero bytes a fifth of the way in at a constant bit rate, and a
    // quarter of the way in at a variable one: the frames there are lost, and
    // so are those after them whose bit reservoir reaches into them (which
    // decode below full scale, into noise louder than the song); every frame
    // after those is the twin's, in its place.
    {"mp3-cbr-zeros.mp3", TOutcome::Warns,
     "is damaged: 0.261 seconds of its audio, the first at 0.367 seconds, cannot be decoded; silence stands in their "
     "place.",
     88200, 44100, "", "mp3-cbr-whole.mp3", 1152},
    {"mp3-vbr-zeros.mp3", TOutcome::Warns,
     "is damaged: 0.261 seconds of its audio, the first at 0.393 seconds, cannot be decoded; silence stands in their "
     "place.",
     88200, 44100, "", "mp3-vbr-whole.mp3", 1152},
    {"mpc-header.mpc", TOutcome::Refused, "is damaged: its header describes audio that cannot be decoded.", 0, 44100},
    // Its audio is one packet, which goes out of step: nothing of it decodes cleanly.
    {"mpc-flipped.mpc", TOutcome::Refused, "is damaged: none of its audio can be decoded.", 0, 44100},
    // 22 whole frames but the decoder's delay (481).
    {"mpc-cut.mpc", TOutcome::Warns,
     "is truncated: its header promises 1.000 seconds of audio but only 0.564 are there.", 22 * 1152 - 481, 44100},
    // The page the repeated slice breaks follows whole in the copy: all of the audio is there.
    {"ogg-slice.ogg", TOutcome::Opens, "", 44100, 44100},
    // Cut inside the headers that set up its decoder: nothing of its audio can be read.
    {"ogg-cut.ogg", TOutcome::Refused, "is damaged or is not Ogg Vorbis audio.", 0, 44100},
    // No page of its audio passes its checksum: nothing to open.
    {"ogg-pages-flipped.ogg", TOutcome::Refused, "is damaged: none of its audio can be decoded.", 0, 44100},
    // One page in the middle fails its checksum: its time is silence, what follows keeps its time.
    {"ogg-page-flipped.ogg", TOutcome::Warns,
     "is damaged: 0.255 seconds of its audio, the first at 0.248 seconds, cannot be decoded; silence stands in their "
     "place.",
     44100, 44100},
    // The length of its title comment is 40 too many, and the comments after
    // it tell where it ends: the audio is whole, every comment is read, and
    // only a save, which writes the comments anew, says so.
    {"ogg-comment-length.ogg", TOutcome::Opens, "", 44100, 44100,
     "Vorbis comment tag of \"%s\" is damaged: the length of its \"title\" comment is wrong; all of it was read."},
    // Its comments' damage and a page lost in the middle: the comments read
    // whole, the audio not.
    {"ogg-comment-page.ogg", TOutcome::Warns,
     "is damaged: 0.255 seconds of its audio, the first at 0.248 seconds, cannot be decoded; silence stands in their "
     "place.",
     44100, 44100,
     "Vorbis comment tag of \"%s\" is damaged: the length of its \"title\" comment is wrong; all of it was read."},
    {"wma-object-size.wma", TOutcome::Refused, "is damaged: its WMA header cannot be read.", 0, 44100},
    // The size the header gives itself is not needed to read it: 21 frames of
    // 2048, as of the undamaged file.
    {"wma-header-size.wma", TOutcome::Opens, "", 21 * 2048, 44100},
    // The packets there, 8 frames, less the decoder's delay of two.
    {"wma-cut.wma", TOutcome::Warns, "is truncated: its audio data should be ", 6 * 2048, 44100},
    // Packets the demuxer cannot read: their time is silence, said, and the length kept.
    {"wma-flipped.wma", TOutcome::Warns,
     "is damaged: 0.325 seconds of its audio, the first at 0.325 seconds, cannot be decoded; silence stands in their "
     "place.",
     21 * 2048, 44100},
    // 3,000 zero bytes a fifth of the way in and halfway: whole frames of it
    // are silence, placed by the packets' times, and what follows is the
    // twin's in its place.
    {"wma-zeros.wma", TOutcome::Warns,
     "is damaged: 0.464 seconds of its audio, the first at 0.279 seconds, cannot be decoded; silence stands in their "
     "place.",
     43 * 2048, 44100, "", "wma-whole.wma"},
    {"wma-zeros-middle.wma", TOutcome::Warns,
     "is damaged: 0.418 seconds of its audio, the first at 0.882 seconds, cannot be decoded; silence stands in their "
     "place.",
     43 * 2048, 44100, "", "wma-whole.wma"},
    {"vox-cut.vox", TOutcome::Opens, "", 2000, 8000},
    // 5 whole frames of 240 samples.
    {"g723-cut.g723", TOutcome::Opens, "", 5 * 240, 8000},
    {"empty.raw", TOutcome::Refused, "is empty.", 0, 44100},
    // 22050 bytes: 5512 frames of four bytes, and two bytes of the next.
    {"raw-cut.raw", TOutcome::Opens, "", 5512, 44100},
    {"track02.cda", TOutcome::Refused,
     "names track 2 of an audio CD, and no CD drive holds that CD: the file is only a pointer to the track on the "
     "disc. Put the CD in a drive and open the track from there.",
     0, 44100},
};

std::string CaseName(const testing::TestParamInfo<TDamagedFile>& Info) {
  std::string N = Info.param.Name;
  for (char& C : N)
    if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
  return N;
}

// The damaged files kept with the tests.
std::string KeptFile(const std::string& Name) { return std::string(SONVELT_DAMAGED_FILES) + "/" + Name; }

// The length of Frames frames of Rate converted to To: the frames whose
// places fall within them.
int64_t Converted(int64_t Frames, int Rate, int To) { return (Frames * To + Rate - 1) / Rate; }

// Where two runs of samples first differ (in length too); empty where they are the same.
std::string Difference(const std::vector<float>& Got, const std::vector<float>& Expected) {
  const size_t N = std::min(Got.size(), Expected.size());
  for (size_t I = 0; I < N; ++I)
    if (Got[I] != Expected[I])
      return "sample " + std::to_string(I) + " is " + std::to_string(Got[I]) + ", not " + std::to_string(Expected[I]);
  if (Got.size() != Expected.size())
    return std::to_string(Got.size()) + " samples, not " + std::to_string(Expected.size());
  return "";
}

float LoudShare(const std::vector<float>& Samples) {
  size_t Loud = 0;
  for (float S : Samples) Loud += std::fabs(S) > 0.75f;
  return Samples.empty() ? 0.0f : float(Loud) / float(Samples.size());
}

// Count frames of a document from From on (all of them to its end: -1), interleaved.
std::vector<float> DocumentSamples(TAudioEditor2* E, int From = 0, int Count = -1) {
  if (Count < 0) Count = E->GetLength() - From;
  E->SetSelectionActive(false);
  E->SetCursor(From);
  E->SetSelStart(From);
  E->SetSelEnd(From + Count);
  return E->GetSamples(Count);
}

class DamagedFiles : public MainFixture, public testing::WithParamInterface<TDamagedFile> {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    Path = Folder + GetParam().Name;
    ASSERT_TRUE(CopyFileW(Utf8ToWide(KeptFile(GetParam().Name)).c_str(), Utf8ToWide(Path).c_str(), FALSE))
        << KeptFile(GetParam().Name);
    Said = GetParam().Said[0] ? "The file \"" + Path + "\" " + GetParam().Said : "";
    if (const std::string S = GetParam().Saved; !S.empty())
      Saved = "The " + S.substr(0, S.find("%s")) + Path + S.substr(S.find("%s") + 2);
    if (GetParam().Twin) {
      // ffmpeg's decoding of the twin, as 32-bit floats.
      const TLinuxRun Run =
          RunLinuxScript(Folder, "ffmpeg -nostdin -v error -i '" + UnixPathOf(KeptFile(GetParam().Twin)) +
                                     "' -f f32le -y '" + UnixPathOf(Folder + "twin.f32") + "'");
      ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << "ffmpeg does not decode the twin (the set-up installs it):\n"
                                                << Run.Output;
      const std::string Bytes = FileBytes(Folder + "twin.f32");
      Twin.resize(Bytes.size() / 4);
      std::memcpy(Twin.data(), Bytes.data(), Twin.size() * 4);
    }
  }
  void TearDown() override {
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }

  // What a road gave of the file, at Rate: as long as the file holds, with
  // nothing beyond the tones' half scale, and where it has a twin (and keeps
  // its rate), the twin's samples but for the silence the sentence counts.
  void ExpectRead(const std::vector<float>& Samples, int Rate, int Channels, const char* Road) {
    SCOPED_TRACE(Road);
    EXPECT_EQ(Converted(GetParam().Frames, GetParam().Rate, Rate), int64_t(Samples.size()) / Channels);
    EXPECT_LT(LoudShare(Samples), 0.001f);
    if (!GetParam().Twin) return;
    ASSERT_EQ(GetParam().Rate, Rate);
    ASSERT_EQ(Twin.size(), Samples.size());
    // Each frame: the twin's (to within a 16-bit step), or silence.
    const size_t Frames = Samples.size() / 2;
    auto Same = [&](size_t F) {
      return std::fabs(Samples[2 * F] - Twin[2 * F]) <= 1.0f / 32768 &&
             std::fabs(Samples[2 * F + 1] - Twin[2 * F + 1]) <= 1.0f / 32768;
    };
    size_t First = 0, Last = Frames;
    while (First < Frames && Same(First)) ++First;
    while (Last > First && Same(Last - 1)) --Last;
    // The longest run of silence among the frames that differ.
    size_t From = First, To = First;
    for (size_t F = First; F < Last;) {
      size_t End = F;
      while (End < Last && Samples[2 * End] == 0 && Samples[2 * End + 1] == 0) ++End;
      if (End - F > To - From) From = F, To = End;
      F = End + 1;
    }
    ASSERT_LT(From, To) << "nothing is silence";
    // The silence is what the sentence counts, and no more differs around it
    // than the decoder takes to take up the frames around it, no louder than
    // the twin there.
    EXPECT_NE(std::string::npos,
              Said.find(SecondsText(int64_t(To - From), Rate) + " seconds of its audio, the first at " +
                        SecondsText(int64_t(From), Rate) + " seconds"))
        << Said << ": silence from frame " << From << " to " << To;
    EXPECT_LE(From - First, size_t(GetParam().Settle)) << "frames " << First << " to " << From << " are not the twin's";
    EXPECT_LE(Last - To, size_t(GetParam().Settle)) << "frames " << To << " to " << Last << " are not the twin's";
    float Loudest = 0, TwinLoudest = 0;
    for (size_t I = 2 * First; I < 2 * Last; ++I) {
      Loudest = std::max(Loudest, std::fabs(Samples[I]));
      TwinLoudest = std::max(TwinLoudest, std::fabs(Twin[I]));
    }
    EXPECT_LE(Loudest, TwinLoudest * 1.5f) << "frames " << First << " to " << Last << " are louder than the twin's";
  }

  // What a document of 44.1 kHz stereo holds of the file from From on.
  void ExpectInDocument(TAudioEditor2* E, int From, const char* Road) {
    ExpectRead(DocumentSamples(E, From), E->GetSampleRate(), E->GetChannels(), Road);
  }

  // Runs an open that fails: its box is answered, and its text is what the user read.
  std::string RefusedBox(const std::function<void()>& Open) {
    TSystemDialogAnswers::AnswerBox(IDOK);
    Open();
    EXPECT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 10000));
    Pump();
    const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
    return Texts.empty() ? "" : Texts.back();
  }

  // What the main window said: nothing of a file that opens without a word,
  // else the file's sentence and what became of it.
  void ExpectSaid(const std::vector<std::string>& Boxes, const std::string& After) {
    if (GetParam().Outcome == TOutcome::Opens) {
      EXPECT_TRUE(Boxes.empty()) << Boxes[0];
      return;
    }
    ASSERT_EQ(1u, Boxes.size());
    if (GetParam().Outcome == TOutcome::Warns && Said.back() == '.')
      EXPECT_EQ(Said + After, Boxes[0]);
    else
      EXPECT_EQ(0u, Boxes[0].find(Said)) << Boxes[0];
  }

  std::string Path, Said, Saved;
  std::vector<float> Twin;
};

// Named on the command line, and opened by Open: a refused file leaves no window
// and the commands as they were; any other opens what can be read, and Save As
// writes that.
TEST_P(DamagedFiles, ByTheCommandLineAndOpen) {
  for (const bool CommandLine : {true, false}) {
    SCOPED_TRACE(CommandLine ? "command line" : "Open");
    TSystemDialogAnswers::Clear();
    if (GetParam().Outcome == TOutcome::Refused) {
      const std::string Box = RefusedBox([&] {
        if (CommandLine) {
          StartMain({Path});
        } else {
          StartMain();
          Main->OpenNames = {Path};
          Main->ActionOpenFileExecute(nullptr);
        }
      });
      EXPECT_EQ(Said, Box);
      EXPECT_EQ(0, Main->GetMDIChildCount());
      EXPECT_EQ(nullptr, Main->ActiveDocument());
      Application->UpdateActions();
      for (TAction* A : {Main->ActionSaveFile, Main->ActionUndo, Main->ActionCut, Main->ActionCopy, Main->ActionPaste})
        EXPECT_FALSE(A->GetEnabled()) << A->GetCaption();
      const std::vector<std::string> Recent = Main->RecentFiles();
      EXPECT_EQ(Recent.end(), std::find(Recent.begin(), Recent.end(), Path));
    } else {
      if (CommandLine) {
        StartMain({Path});
      } else {
        StartMain();
        Main->OpenNames = {Path};
        Main->ActionOpenFileExecute(nullptr);
      }
      ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000));
      Pump();
      EXPECT_TRUE(TSystemDialogAnswers::Texts().empty());
      ExpectSaid(Main->Questions, " The audio that is there has been opened.");
      TAudioEditor2* E = Main->ActiveEditor();
      ExpectRead(DocumentSamples(E), E->GetSampleRate(), E->GetChannels(), "opened");
      if (!CommandLine) {
        // Save As into a WAV file of the document's shape writes what opened.
        const std::string SavedWav = Folder + "saved.wav";
        Main->Questions.clear();
        Main->SaveNames = {SavedWav};
        Main->FormatAnswers = {true};
        E->GetFileFormat()->SetWavFormat(E->GetSampleRate(), E->GetChannels(), 16);
        Main->ActionSaveAsExecute(nullptr);
        Pump();
        EXPECT_EQ(Saved.empty() ? std::vector<std::string>{} : std::vector<std::string>{Saved}, Main->Questions);
        const TAudioContents Written = ReadAudio(SavedWav);
        ExpectRead(Written.Samples, Written.Rate, Written.Channels, "saved as WAV");
      }
    }
    FreeMain();
  }
}

// Insert File at the end of a document of a quarter of a second: the same words,
// and the document grows by what can be read, or stays as it was. Then Mix File
// into an empty document, the file at full strength: the same words, and the
// document as long as the file.
TEST_P(DamagedFiles, ByInsertFileAndMixFile) {
  // What a command threw.
  const auto Thrown = [&](void (TMainForm::*Command)(TObject*)) {
    Main->Questions.clear();
    Main->OpenNames = {Path};
    std::vector<std::string> Said;
    try {
      (Main->*Command)(nullptr);
    } catch (const std::exception& Error) {
      Said.push_back(Error.what());
    }
    Pump();
    return Said;
  };
  StartMain();
  TChildForm* Doc = NewDocument(44100, 2, 44100 / 4);
  const int Before = Doc->AudioEditor->GetLength();
  const std::vector<std::string> Said = Thrown(&TMainForm::ActionInsertFileEndExecute);
  if (GetParam().Outcome == TOutcome::Refused) {
    ASSERT_EQ(1u, Said.size());
    EXPECT_EQ(this->Said, Said[0]);
    EXPECT_EQ(Before, Doc->AudioEditor->GetLength());
    EXPECT_FALSE(Doc->IsModified());
  } else {
    EXPECT_TRUE(Said.empty()) << Said[0];
    ExpectSaid(Main->Questions, " The audio that is there has been inserted.");
    ExpectInDocument(Doc->AudioEditor, Before, "inserted");
  }

  // Mix File into the active document, its dialog's OK clicked: what the
  // command threw, and the words of the main window, each checked.
  const auto MixFile = [&] {
    TModalAnswers::Add("TPasteMixForm", [](TCustomForm* F) { ClickButton(static_cast<TPasteMixForm*>(F)->ButtonOK); });
    const std::vector<std::string> Mixed = Thrown(&TMainForm::ActionMixFileExecute);
    TModalAnswers::Clear();
    if (GetParam().Outcome == TOutcome::Refused) {
      ASSERT_EQ(1u, Mixed.size());
      EXPECT_EQ(this->Said, Mixed[0]);
    } else {
      EXPECT_TRUE(Mixed.empty()) << Mixed[0];
      ExpectSaid(Main->Questions, " The audio that is there has been mixed in.");
    }
  };
  GlobalVarsRecord->AudioInBufferPercent = 100;
  Doc = NewDocument(44100, 2, 0);
  MixFile();
  if (GetParam().Outcome == TOutcome::Refused)
    EXPECT_EQ(0, Doc->AudioEditor->GetLength());
  else
    ExpectInDocument(Doc->AudioEditor, 0, "mixed in");

  // At the start of a document of a quarter of a second, with silence inserted
  // for what is longer than the selection: the room is as long as what the
  // file holds as it is read (not as its header says), the file's audio fills
  // it, and the document's own audio follows, whole.
  SCOPED_TRACE("mixed in with room made");
  GlobalVarsRecord->IncreaseSelection = false;
  Doc = NewDocument(44100, 2, 44100 / 4);
  TAudioEditor2* E = Doc->AudioEditor;
  const std::vector<float> Own = DocumentSamples(E);
  MixFile();
  const int Room =
      GetParam().Outcome == TOutcome::Refused ? 0 : int(Converted(GetParam().Frames, GetParam().Rate, 44100));
  ASSERT_EQ(Room + int(Own.size() / 2), E->GetLength());
  if (Room > 0) ExpectRead(DocumentSamples(E, 0, Room), 44100, 2, "the room");
  EXPECT_EQ("", Difference(DocumentSamples(E, Room), Own)) << "the document's own audio after the room";
}

// The files of damaged audio in a format Sonvelt writes, which Ctrl+S saves over.
std::vector<TDamagedFile> SavedOverFiles() {
  std::vector<TDamagedFile> Rows;
  for (const TDamagedFile& F : kFiles)
    if (F.Outcome == TOutcome::Warns && SaveFormatOfExt(ExtractFileExt(F.Name))) Rows.push_back(F);
  return Rows;
}

class DamagedFileSavedOver : public DamagedFiles {};

// Opened, then Ctrl+S with the file's own format: the file is written anew
// from the document (damaged or missing frames are not kept; a coding
// Sonvelt does not write is asked about first), and the save says nothing
// more of the audio, and of a damaged tag what Save As says. The document
// stays the file's, saved, with the audio it had. The file written is whole:
// ffmpeg reads it without a complaint, and it opens again without a word,
// as long as the document, a WAV file sample for sample as the document, a
// coded one silent where the document was silent for what was lost.
TEST_P(DamagedFileSavedOver, ByCtrlS) {
  // What Ctrl+S asks of the WAV files coded in a way Sonvelt does not write.
  const std::map<std::string, std::string> Codings = {
      {"ima-cut.wav", "ADPCM"}, {"alaw-cut.wav", "A-law"}, {"mulaw-data-size.wav", "\xC2\xB5-law"}};
  const bool Wav = ExtractFileExt(Path) == ".wav";
  std::vector<std::string> Told;
  if (const auto Coding = Codings.find(GetParam().Name); Coding != Codings.end())
    Told.push_back("\"" + Path + "\" holds " + Coding->second +
                   " audio, which Sonvelt does not write. Saving replaces the " + Coding->second +
                   " audio of the file with uncompressed audio.\r\n\r\nDo you want to replace it?");
  if (!Saved.empty()) Told.push_back(Saved);

  StartMain();
  const auto OpenIt = [&] {
    Main->Questions.clear();
    Main->OpenNames = {Path};
    Main->ActionOpenFileExecute(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000));
    Pump();
    return Main->ActiveDocument();
  };
  TChildForm* Doc = OpenIt();
  ASSERT_NE(nullptr, Doc);
  ExpectSaid(Main->Questions, " The audio that is there has been opened.");
  TAudioEditor2* E = Doc->AudioEditor;
  const std::vector<float> Opened = DocumentSamples(E);
  const int Channels = E->GetChannels();
  // The frames the document holds as silence for what was lost: the longest run of them.
  size_t Quiet = 0, QuietEnd = 0;
  for (size_t F = 0, Run = 0; F < Opened.size() / Channels; ++F) {
    const bool Silent = std::all_of(Opened.begin() + F * Channels, Opened.begin() + (F + 1) * Channels,
                                    [](float S) { return S == 0.0f; });
    Run = Silent ? Run + 1 : 0;
    if (Run > QuietEnd - Quiet) Quiet = F + 1 - Run, QuietEnd = F + 1;
  }
  const bool Silenced = Said.find("; silence stands in their place.") != std::string::npos;
  if (Silenced) {
    ASSERT_GT(QuietEnd - Quiet, size_t(2 * 2048)) << "no silence stands for what was lost";
  }

  Main->Questions.clear();
  Main->FormatAnswers = {true};
  Main->Answers = {IDYES};
  Main->ActionSaveFileExecute(nullptr);
  Pump();
  EXPECT_EQ(Told, Main->Questions);
  EXPECT_TRUE(Main->FormatAnswers.empty()) << "the format dialog was not shown";
  EXPECT_EQ(Doc, Main->ActiveDocument());
  EXPECT_FALSE(Doc->IsModified());
  EXPECT_EQ(Path, Doc->FileName);
  EXPECT_EQ("", Difference(DocumentSamples(E), Opened)) << "the document's audio after the save";

  const TLinuxRun Run = RunLinuxScript(Folder, "ffmpeg -nostdin -v error -i '" + UnixPathOf(Path) + "' -f null - 2>&1");
  EXPECT_TRUE(Run.Ran && Run.ExitCode == 0 && Run.Output.empty()) << "ffmpeg says:\n" << Run.Output;

  FreeDocuments();
  Doc = OpenIt();
  ASSERT_NE(nullptr, Doc);
  EXPECT_TRUE(Main->Questions.empty()) << Main->Questions[0];
  const std::vector<float> Again = DocumentSamples(Doc->AudioEditor);
  ASSERT_EQ(Opened.size(), Again.size());
  if (Wav) {
    EXPECT_EQ("", Difference(Again, Opened)) << "the file written";
  } else if (Silenced) {
    // Within the silence, but for a frame of the coding at either end, where
    // the coder takes up the audio around it.
    float Loudest = 0;
    for (size_t I = (Quiet + 2048) * Channels; I < (QuietEnd - 2048) * Channels; ++I)
      Loudest = std::max(Loudest, std::fabs(Again[I]));
    EXPECT_LT(Loudest, 0.001f) << "frames " << Quiet << " to " << QuietEnd << " were silent";
  }
}

INSTANTIATE_TEST_SUITE_P(Kept, DamagedFileSavedOver, testing::ValuesIn(SavedOverFiles()), CaseName);

// The batch converts to WAV in a folder of its own: a refused file is counted as
// not encoded, stays listed and leaves nothing in that folder; any other file is
// written with what can be read, and the run tells what was wrong with it.
TEST_P(DamagedFiles, InTheBatch) {
  StartMain();
  ConvertToWavIn(Folder + "out");
  TOwned<TTestBatchForm> Form(TTestBatchForm::Create(nullptr));
  Form->AddBatchFile(Path);
  ASSERT_EQ(1, Form->ListViewFiles->GetItems()->GetCount());
  Finish(Form.get());
  const std::string Output = Folder + "out\\" + ChangeFileExt(GetParam().Name, ".wav");
  const std::vector<std::string>& Boxes = Form->Boxes;
  if (GetParam().Outcome == TOutcome::Refused) {
    ASSERT_FALSE(Boxes.empty());
    // After the heading that names the step that failed.
    EXPECT_TRUE(Boxes[0].ends_with("\r\n\r\n" + Said)) << Boxes[0];
    EXPECT_EQ("Encoding finished. 1 file(s) not been encoded.", Boxes.back());
    EXPECT_EQ(1, Form->ListViewFiles->GetItems()->GetCount());
    std::error_code Ignored;
    EXPECT_TRUE(std::filesystem::is_empty(Utf8ToWide(Folder + "out"), Ignored));
    return;
  }
  EXPECT_EQ(0, Form->ListViewFiles->GetItems()->GetCount());
  if (Said.empty() && Saved.empty()) {
    EXPECT_TRUE(Boxes.empty()) << Boxes[0];
  } else {
    // The file's sentence and its tag's, each a paragraph of the run's box.
    ASSERT_EQ(1u, Boxes.size());
    const std::string Heading = "Some files are damaged; what they hold was converted:";
    const std::string Tag = Saved.empty() ? "" : "\r\n\r\n" + Saved;
    if (Said.empty())
      EXPECT_EQ(Heading + Tag, Boxes[0]);
    else if (Said.back() == '.')
      EXPECT_EQ(Heading + "\r\n\r\n" + Said + " The audio that is there has been converted." + Tag, Boxes[0]);
    else
      EXPECT_EQ(0u, Boxes[0].find(Heading + "\r\n\r\n" + Said)) << Boxes[0];
  }
  const TAudioContents Written = ReadAudio(Output);
  ExpectRead(Written.Samples, Written.Rate, Written.Channels, "written by the batch");
}

INSTANTIATE_TEST_SUITE_P(Kept, DamagedFiles, testing::ValuesIn(kFiles), CaseName);

// A PCM file cut in the middle of a sample holds every whole sample before the
// cut: they open as the tone they are, not as silence said to be damaged.
TEST_F(MainFixture, ACutAiffOpensTheToneToItsLastWholeSample) {
  const std::string Path = Folder + "aiff-cut.aiff";
  ASSERT_TRUE(CopyFileW(Utf8ToWide(KeptFile("aiff-cut.aiff")).c_str(), Utf8ToWide(Path).c_str(), FALSE));
  StartMain();
  Main->OpenNames = {Path};
  Main->ActionOpenFileExecute(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000));
  Pump();
  ASSERT_EQ(1u, Main->Questions.size());
  EXPECT_EQ(std::string::npos, Main->Questions[0].find("damaged")) << Main->Questions[0];
  TAudioEditor2* E = Main->ActiveEditor();
  // The file's 2169 whole samples; its last 5 ms, a tone at half scale.
  EXPECT_EQ(2169, E->GetLength());
  const int Tail = E->GetSampleRate() / 200;
  E->SetSelectionActive(false);
  E->SetCursor(E->GetLength() - Tail);
  E->SetSelStart(E->GetLength() - Tail);
  E->SetSelEnd(E->GetLength());
  const TSampleArray Samples = E->GetSamples(Tail);
  float Peak = 0;
  for (float S : Samples) Peak = std::max(Peak, std::fabs(S));
  EXPECT_GT(Peak, 0.45f);
}

// A WAV file whose sizes a pipe left open, with a list of tags after its
// audio: the audio ends where the list starts, by Open and in the batch, and
// the list is read as the file's tags.
TEST_F(MainFixture, AStreamedWavEndsItsAudioWhereItsListStarts) {
  const std::string Path = Folder + "pcm16-streamed-list.wav";
  ASSERT_TRUE(CopyFileW(Utf8ToWide(KeptFile("pcm16-streamed-list.wav")).c_str(), Utf8ToWide(Path).c_str(), FALSE));
  // Its half second at 22.05 kHz, and its tags.
  constexpr int kFrames = 11025;
  StartMain();
  Main->OpenNames = {Path};
  Main->ActionOpenFileExecute(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000));
  Pump();
  EXPECT_TRUE(Main->Questions.empty()) << Main->Questions[0];
  TAudioEditor2* E = Main->ActiveEditor();
  EXPECT_EQ(kFrames, E->GetLength());
  EXPECT_EQ("Tone", E->GetTitle());
  EXPECT_EQ("Sonvelt", E->GetArtist());

  ConvertToWavIn(Folder + "out");
  TOwned<TTestBatchForm> Form(TTestBatchForm::Create(nullptr));
  Form->AddBatchFile(Path);
  Finish(Form.get());
  EXPECT_TRUE(Form->Boxes.empty()) << Form->Boxes[0];
  // Converted to the batch's own rate: half a second still.
  const TAudioContents Written = ReadAudio(Folder + "out\\pcm16-streamed-list.wav");
  EXPECT_EQ(int64_t(kFrames) * Written.Rate, Written.Frames * 22050);
  EXPECT_EQ("Tone", Written.Tags.Title);
  EXPECT_EQ("Sonvelt", Written.Tags.Artist);
}

// A comment header whose title's length lies by 40 bytes: the audio opens, and
// every comment is still read, the title's own too.
TEST_F(MainFixture, AnOggWhoseCommentLengthLiesKeepsItsComments) {
  const std::string Path = Folder + "ogg-comment-length.ogg";
  ASSERT_TRUE(CopyFileW(Utf8ToWide(KeptFile("ogg-comment-length.ogg")).c_str(), Utf8ToWide(Path).c_str(), FALSE));
  StartMain();
  Main->OpenNames = {Path};
  Main->ActionOpenFileExecute(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 10000));
  Pump();
  TAudioEditor2* E = Main->ActiveEditor();
  EXPECT_EQ("Tone", E->GetTitle());
  EXPECT_EQ("Sonvelt", E->GetArtist());
  EXPECT_EQ("Damaged", E->GetAlbum());
}

// After a run over many cut files the list of what was wrong with them is far
// taller than the screen: its box keeps to the work area, caption and OK inside
// it, and scrolls its text, which names every file.
TEST_F(BatchFixture, TheListOfDamagedFilesAfterARunFitsTheScreenAndScrolls) {
  constexpr int kCount = 60;
  for (int I = 0; I < kCount; ++I)
    ASSERT_TRUE(CopyFileW(Utf8ToWide(KeptFile("pcm16-cut.wav")).c_str(),
                          Utf8ToWide(Folder + "cut" + std::to_string(I) + ".wav").c_str(), FALSE));
  GlobalVarsRecord->BatchFileFormatUseTheSame = true;
  NewForm();
  for (int I = 0; I < kCount; ++I) Form->AddBatchFile(Folder + "cut" + std::to_string(I) + ".wav");
  Form->RealBoxes = true;
  RECT Box{}, Work{}, Ok{};
  SCROLLINFO Scroll{sizeof Scroll, SIF_ALL};
  std::string Text;
  // The lines the box's text control draws, each as it draws it.
  std::vector<std::wstring> Drawn;
  TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND W) {
    GetWindowRect(W, &Box);
    MONITORINFO M{sizeof M};
    GetMonitorInfoW(MonitorFromWindow(W, MONITOR_DEFAULTTOPRIMARY), &M);
    Work = M.rcWork;
    GetWindowRect(GetDlgItem(W, IDOK), &Ok);
    HWND Lines = GetDlgItem(W, 0xFFFF);
    GetScrollInfo(Lines, SB_VERT, &Scroll);
    Text = MessageBoxWords(W);
    for (LRESULT L = 0, N = SendMessageW(Lines, EM_GETLINECOUNT, 0, 0); L < N; ++L) {
      wchar_t Line[1024];
      Line[0] = wchar_t(std::size(Line) - 1);
      Drawn.emplace_back(Line, size_t(SendMessageW(Lines, EM_GETLINE, WPARAM(L), LPARAM(Line))));
    }
  });
  EXPECT_EQ(mrOk, Finish(Form));
  TSystemDialogAnswers::Clear();
  ASSERT_EQ(1u, Form->Boxes.size());
  EXPECT_GE(Box.top, Work.top);
  EXPECT_GE(Box.left, Work.left);
  EXPECT_LE(Box.bottom, Work.bottom);
  EXPECT_LE(Box.right, Work.right);
  EXPECT_LE(Ok.bottom, Work.bottom);
  EXPECT_GT(Scroll.nMax - Scroll.nMin + 1, int(Scroll.nPage)) << "the text scrolls";
  EXPECT_EQ(0u, Text.find("Some files are damaged; what they hold was converted:"));
  for (int I = 0; I < kCount; ++I)
    EXPECT_NE(std::string::npos, Text.find("cut" + std::to_string(I) + ".wav\" is truncated")) << I;
  // Each line as the box's words are laid out (a lone line feed ends a line the
  // layout broke, a carriage return and line feed one of the text's own) is drawn
  // as one line: the box breaks none again, and joins none.
  std::vector<std::wstring> LaidOut(1);
  const std::wstring Layout = MessageBoxText(Text);
  for (size_t I = 0; I < Layout.size(); ++I) {
    if (Layout[I] == L'\r' && I + 1 < Layout.size() && Layout[I + 1] == L'\n') continue;
    if (Layout[I] == L'\n')
      LaidOut.emplace_back();
    else
      LaidOut.back() += Layout[I];
  }
  size_t Own = 1;
  for (size_t At = Text.find("\r\n"); At != std::string::npos; At = Text.find("\r\n", At + 2)) ++Own;
  ASSERT_GT(LaidOut.size(), Own) << "the layout broke no line of the list";
  ASSERT_EQ(LaidOut.size(), Drawn.size()) << "lines drawn";
  for (size_t I = 0; I < LaidOut.size(); ++I) EXPECT_EQ(WideToUtf8(LaidOut[I]), WideToUtf8(Drawn[I])) << "line " << I;
}

// MP3 files of varying frames (a variable bit rate, an average one, a
// variable one with a table of the bytes each run of frames takes) that lost
// frames in two places, each written by the batch at its undamaged twin's
// length, what lies between the places and after them as ffmpeg decodes the
// twin, sample for sample; one box names each damaged file, and none of the
// twins, which are written too.
TEST_F(BatchFixture, Mp3FilesOfVaryingFramesLostInTwoPlacesAreWrittenInTheirTime) {
  const char* Made = std::getenv("SONVELT_CODEC_FIXTURES");
  ASSERT_TRUE(Made && FileExists(std::string(Made) + "\\mixed-vbri.f32"))
      << "run through scripts/test, which makes the files with lame, sox and ffmpeg";
  const std::string From = std::string(Made) + "\\";
  const char* Names[] = {"mixed-vbr", "mixed-abr", "mixed-vbri"};
  ConvertToWavIn(Folder + "out");
  NewForm();
  for (const char* Name : Names)
    for (const char* Copy : {"", "-runs"}) Form->AddBatchFile(From + Name + Copy + ".mp3");
  Finish(Form);
  ASSERT_EQ(1u, Form->Boxes.size());
  const std::string& Box = Form->Boxes[0];
  EXPECT_EQ(0u, Box.find("Some files are damaged; what they hold was converted:")) << Box;
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    EXPECT_NE(std::string::npos, Box.find("\"" + From + Name + "-runs.mp3\" is damaged: ")) << Box;
    EXPECT_EQ(std::string::npos, Box.find("\\" + std::string(Name) + ".mp3")) << Box;
    const std::string Bytes = FileBytes(From + Name + ".f32");
    std::vector<float> Clean(Bytes.size() / 4);
    std::memcpy(Clean.data(), Bytes.data(), Clean.size() * 4);
    for (const char* Copy : {"", "-runs"}) {
      SCOPED_TRACE(Copy);
      const TAudioContents Written = ReadAudio(Folder + "out\\" + Name + Copy + ".wav");
      ASSERT_EQ(2, Written.Channels);
      ASSERT_EQ(Clean.size(), Written.Samples.size());
      // The damaged copies' places lie within 0.5 to 1.5 seconds and 5 to 6.5 seconds.
      float Most = 0;
      for (size_t I = 0; I < Clean.size(); ++I) {
        const double At = double(I / 2) / 44100;
        if (*Copy && ((At >= 0.5 && At < 1.5) || (At >= 5 && At < 6.5))) continue;
        Most = std::max(Most, std::fabs(Written.Samples[I] - std::clamp(Clean[I], -1.0f, 1.0f)));
      }
      EXPECT_LE(Most, 1.0f / 32768);
    }
  }
}

}  // namespace

// Tags that could not be read whole, and tags that the format written has no
// place for, are said in the same sentence under the same icon by a save of the
// document and by the batch: the damage as a warning, what stays in its file
// alone (the file being whole) as information.
TEST_F(MainFixture, ATagNoticeHasTheSameIconWhenTheDocumentIsSavedAndInTheBatch) {
  const std::string Ogg = Folder + "nameless.ogg", Mp3 = Folder + "longer.mp3";
  MakeOggWithANamelessComment(Ogg);
  TAudioTags Tags;
  Tags.Title = "Title";
  Tags.Artist = "Artist";
  Tags.Album = "Album";
  MakeCoded(Mp3, TCoded::Mp3, 44100, 2, 44100, 128, Tags);
  {
    // The artist's frame says it holds a byte more than it does.
    std::string Bytes = FileBytes(Mp3);
    const size_t Frame = Bytes.find("TPE1");
    ASSERT_EQ(0u, Bytes.find("ID3"));
    ASSERT_NE(std::string::npos, Frame);
    ++Bytes[Frame + 7];
    std::ofstream(Utf8ToWide(Mp3).c_str(), std::ios::binary | std::ios::trunc)
        .write(Bytes.data(), std::streamsize(Bytes.size()));
  }
  const struct {
    const char* Name;
    std::string Path;
    std::string Ends;  // of the sentence
    std::string Icon;
  } Rows[] = {
      {"a comment without a name", Ogg,
       "has no field's name, and so no place in another kind of tag: it is in that "
       "file alone, as it was.",
       "information"},
      {"a frame longer than it holds", Mp3, "the size of its TPE1 frame is wrong; all of it was read.", "warning"},
  };
  StartMain();
  int Run = 0;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TChildForm* Doc = Open(Row.Path);
    ASSERT_NE(nullptr, Doc);
    Main->Questions.clear();
    Main->RealQuestions = true;
    Main->SaveNames = {Folder + "saved" + std::to_string(++Run) + ".wav"};
    Main->FormatAnswers = {true};
    TSystemDialogAnswers::Clear();
    for (int I = 0; I < 2; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    Main->ActionSaveAsExecute(nullptr);
    const std::vector<TSystemDialogAnswers::TBox> Saved = TSystemDialogAnswers::Boxes();
    TSystemDialogAnswers::Clear();

    ConvertToWavIn(Folder + "out" + std::to_string(Run));
    TOwned<TTestBatchForm> Batch(TTestBatchForm::Create(nullptr));
    Batch->RealBoxes = true;
    Batch->AddBatchFile(Row.Path);
    for (int I = 0; I < 2; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    Finish(Batch.get());
    const std::vector<TSystemDialogAnswers::TBox> Converted = TSystemDialogAnswers::Boxes();
    TSystemDialogAnswers::Clear();

    ASSERT_EQ(1u, Saved.size());
    const std::string& Sentence = Saved[0].Text;
    EXPECT_TRUE(Sentence.ends_with(Row.Ends)) << Sentence;
    EXPECT_EQ(Row.Icon, Saved[0].Icon) << "the save";
    ASSERT_EQ(1u, Converted.size());
    EXPECT_TRUE(Converted[0].Text.ends_with("\r\n\r\n" + Sentence)) << Converted[0].Text;
    EXPECT_EQ(Row.Icon, Converted[0].Icon) << "the batch";
    Free(Doc);
    Pump();
  }
}
