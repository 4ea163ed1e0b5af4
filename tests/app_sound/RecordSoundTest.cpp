// The recording window on the sound device of scripts/lib/sound.sh, whose capture
// reads capture.raw: the level gauges, a recording kept into the document, silence
// skipping (on tones, on recorded speech and on numbered frames), every frame of a
// numbered capture in the take, a disk that fills as the take is paused, and the
// warning of a level too high. The device
// reads its input about ten times faster than real time, each opening from the
// start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/RecordControlForm.h"
#include "deAudio/Source/AudioControlSource.h"
#include "engine/disk/OutputFile.h"
#include "engine/disk/RawFile.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"
#include "skins/SkinButton.h"
#include "skins/SkinCheckRadioBox.h"
#include "skins/SkinGauge.h"
#include "skins/SkinTrackBar.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/FakeRecorder.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SoundDevice.h"

namespace {

class RecordSound : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    ASSERT_FALSE(sound_device::Folder().empty()) << "run through scripts/test, which provides the sound device";
    StartMain();
    GlobalVarsRecord->TempFolder = Folder + "temp\\";
  }
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  // Runs Record on the document; in the window, records until the device has
  // given the whole of the input (capture.raw) and keeps it.
  void RecordAndKeep(const std::function<void(TRecordControlForm*)>& Before = nullptr, const char* Shot = nullptr) {
    TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
      auto* F = static_cast<TRecordControlForm*>(Form);
      if (Before) Before(F);
      const TBlockCount Blocks(F->AudioRecord);
      ClickMouse(F->ButtonRecord);
      F->UpdateState();
      EXPECT_EQ("[ Recording ]", F->LabelLabelStatus->GetCaption());
      // Wine passes the capture on in whole packets of 10 ms, and drops what the
      // device holds as the capture starts: its first 100 ms.
      const int64_t Given = FileSizeOf(sound_device::CaptureFile()) / 8 / 441 * 441 - 4410;
      EXPECT_TRUE(PumpUntil([&] { return TBlockCount::Count >= Given / 8820; }, 20000)) << "the input's blocks";
      EXPECT_TRUE(DeviceHolds(F, int(Given % 8820))) << "the rest of the input";
      if (Shot) SaveScreenshot(Shot);
      ClickButton(F->ButtonKeep);
    });
    Main->ActionRecord->Execute();
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_TRUE(TSystemDialogAnswers::Texts().empty());
  }
  // Counts the blocks the recorder hands the window while it lives: each of the
  // device's full buffers, whatever silence skipping keeps of it.
  struct TBlockCount {
    static inline int Count = 0;
    static inline TNotifyEvent Window;
    explicit TBlockCount(TAudioRecord2* ARecorder) : Recorder(ARecorder) {
      Count = 0;
      Window = Recorder->OnEndArrayRecord;
      Recorder->OnEndArrayRecord = TNotifyEvent(&Counted);
    }
    ~TBlockCount() { Recorder->OnEndArrayRecord = Window; }
    static void Counted(TObject* Sender) {
      ++Count;
      Window(Sender);
    }
    TAudioRecord2* Recorder;
  };
  // The left channel of what the document holds from Frame on.
  static std::vector<int> Left(TAudioEditor2* E, int From, int Count) {
    std::vector<int> L;
    for (int I = From; I < std::min(From + Count, E->GetLength()); ++I) L.push_back(DocSample(E, I, 0));
    return L;
  }
  static int PeakOf(const std::vector<int>& S) {
    int P = 0;
    for (int V : S) P = std::max(P, std::abs(V));
    return P;
  }
  // The capture's numbers of the document's frames (sound_device::FrameNumber).
  static std::vector<int> Numbers(TAudioEditor2* E) {
    std::vector<float> S(size_t(E->GetLength()) * 2);
    E->GetAudio().Read(0, E->GetLength(), S.data());
    std::vector<int> N;
    for (size_t I = 0; I + 1 < S.size(); I += 2)
      N.push_back(sound_device::FrameNumber(int(std::lround(S[I] * 32768)), int(std::lround(S[I + 1] * 32768))));
    return N;
  }
  // Waits until the take's file, as it is written, holds Frames frames of 16-bit stereo.
  static bool TakeHolds(const std::string& Written, int Frames) {
    return PumpUntil([&] { return FileSizeOf(Written) >= 44 + Frames * 4LL; }, 20000);
  }
  // Waits until the device has recorded Frames into the block it is filling (the
  // rest of an input that has ended), which a stop hands over.
  static bool DeviceHolds(TRecordControlForm* F, int Frames) {
    return PumpUntil([&] { return F->AudioRecord->GetFramesHeld() == Frames; }, 20000);
  }
  // Runs of consecutive numbers, as {first, last}; silence, or a frame that
  // carries no number, is a run of its own.
  static std::vector<std::pair<int, int>> RunsOf(const std::vector<int>& N) {
    std::vector<std::pair<int, int>> R;
    for (size_t I = 0; I < N.size(); ++I) {
      if (!R.empty() && N[I] >= 0 && R.back().second >= 0 && N[I] == R.back().second + 1)
        R.back().second = N[I];
      else
        R.push_back({N[I], N[I]});
    }
    return R;
  }
  static double FrequencyOf(const std::vector<int>& S, int Rate) {
    int First = -1, Last = -1, Count = 0;
    for (size_t I = 1; I < S.size(); ++I)
      if (S[I - 1] < 0 && S[I] >= 0) {
        if (First < 0) First = int(I);
        Last = int(I);
        ++Count;
      }
    return Count < 2 ? 0 : (Count - 1) * double(Rate) / (Last - First);
  }
};

}  // namespace

TEST_F(RecordSound, TheGaugesShowTheInputAndKeepPutsTheRecordingAtTheCursor) {
  sound_device::WriteCaptureSegments({{10, 0.5}});
  TAudioEditor2* E = NewDocument(44100, 2, 1000)->AudioEditor;
  E->SetCursor(500);
  RecordAndKeep(
      [](TRecordControlForm* F) {
        EXPECT_EQ("In: default", F->ComboBoxDevice->GetText());
        EXPECT_EQ(1, F->ComboBoxMixer->GetItems()->GetCount());
        // The line has no volume control: the bar says so instead of a muted 0 %.
        EXPECT_FALSE(F->ImageSliderVolume->GetEnabled());
        EXPECT_EQ("No volume control", F->LabelCurrent->GetCaption());
        ASSERT_TRUE(PumpUntil([&] { return F->spSkinGaugeLeft->GetValue() > 15000; }, 5000));
        // The gauges fall between blocks; the level source holds the block's peaks.
        EXPECT_NEAR(16384, F->deAudioControlSource->GetPeakLeft(), 600);
        EXPECT_EQ(0, F->deAudioControlSource->GetPeakRight());
        EXPECT_EQ(0, F->spSkinGaugeRight->GetValue());
        EXPECT_FALSE(F->LabelVolumeTooHigh->GetVisible());
        SaveScreenshot("recording-window");
      },
      "recording-window-recording");
  ASSERT_GT(E->GetLength(), 1000 + 44100 / 5) << "at least a block went in";
  const std::vector<int> Recorded = Left(E, 500, 8820);
  EXPECT_NEAR(1000, FrequencyOf(Recorded, 44100), 10);
  EXPECT_NEAR(16384, PeakOf(Recorded), 600);
  EXPECT_EQ(DocSample(E, E->GetLength() - 500, 0), FixtureSample(500, 0)) << "the document goes on behind it";
  for (int I : {500, 600, 5000}) EXPECT_EQ(0, DocSample(E, I, 1)) << I;
}

TEST_F(RecordSound, SilenceSkippingLeavesTheLeadingSilenceOut) {
  sound_device::WriteCaptureSegments({{1, 0}, {1, 0.5}, {3, 0}});
  GlobalVarsRecord->AccuEnabled = true;
  GlobalVarsRecord->AccuAttackLevel = -45;
  GlobalVarsRecord->AccuAttackTime = 100;
  GlobalVarsRecord->AccuReleaseLevel = -45;
  GlobalVarsRecord->AccuReleaseTime = 300;
  GlobalVarsRecord->OP_DefSample = 44100;
  GlobalVarsRecord->OP_DefChannel = 2;
  RecordAndKeep([](TRecordControlForm* F) { EXPECT_TRUE(F->CheckRecordingWithoutSilence->GetChecked()); });
  ASSERT_EQ(1, Main->GetMDIChildCount());
  TAudioEditor2* E = Main->ActiveDocument()->AudioEditor;
  ASSERT_GT(E->GetLength(), 441);
  EXPECT_GT(PeakOf(Left(E, 0, 441)), 15000) << "the recording starts with the tone";
  EXPECT_NEAR(1000, FrequencyOf(Left(E, 0, 4410), 44100), 10);
  EXPECT_LT(E->GetLength(), 44100 * 3 / 2) << "a second of tone and the release, no more";
}

// "Recording without silence" with its default settings (attack -45 dB for
// 100 ms, release -45 dB after 300 ms), checked in the window, on recorded
// speech: three words apart, with pauses of 680 and 450 ms of noise at -60 dB
// between them and a second of it around. The take starts with a sound above
// the attack level, holds the speech, and keeps no pause as long as the release
// time: a longer pause is left out whole, and only the words' own shorter ones
// stay.
TEST_F(RecordSound, WithoutSilenceLeavesOutEveryPauseLongerThanTheReleaseTime) {
  const std::string Speech = "/usr/share/sounds/alsa/";
  if (GetFileAttributesW(Utf8ToWide("Z:" + Speech + "Front_Left.wav").c_str()) == INVALID_FILE_ATTRIBUTES)
    FAIL() << "recorded speech (alsa-utils) is missing: the set-up installs it";
  const TLinuxRun Made = RunLinuxScript(
      Folder, "set -e; A=" + Speech +
                  "; for W in Front_Left Front_Right Rear_Center; do sox $A$W.wav -r 44100 -c 2 $W.wav; done"
                  "; for P in 1.0 0.68 0.45; do sox -n -r 44100 -c 2 p$P.wav synth $P whitenoise vol 0.001; done"
                  "; sox p1.0.wav Front_Left.wav p0.68.wav Front_Right.wav p0.45.wav Rear_Center.wav p1.0.wav"
                  " -b 32 -e signed -t raw '" +
                  UnixPathOf(sound_device::CaptureFile()) + "'");
  ASSERT_TRUE(Made.Ran && Made.ExitCode == 0) << Made.Output;
  const TGlobalVars& G = *GlobalVarsRecord;
  ASSERT_EQ(std::vector<int>({-45, 100, -45, 300}),
            std::vector<int>({G.AccuAttackLevel, G.AccuAttackTime, G.AccuReleaseLevel, G.AccuReleaseTime}));
  GlobalVarsRecord->AccuEnabled = false;
  GlobalVarsRecord->OP_DefSample = 44100;
  GlobalVarsRecord->OP_DefChannel = 2;
  RecordAndKeep([](TRecordControlForm* F) {
    ClickMouse(F->CheckRecordingWithoutSilence);
    EXPECT_TRUE(F->CheckRecordingWithoutSilence->GetChecked());
  });
  EXPECT_TRUE(GlobalVarsRecord->AccuEnabled);
  ASSERT_EQ(1, Main->GetMDIChildCount());
  TAudioEditor2* E = Main->ActiveDocument()->AudioEditor;
  // The take's 10 ms slices, as the skipping cut them: above -45 dB or not.
  std::vector<bool> Loud;
  std::vector<float> Slice(441 * 2);
  for (int At = 0; At + 441 <= E->GetLength(); At += 441) {
    E->GetAudio().Read(At, 441, Slice.data());
    float Peak = 0;
    for (float S : Slice) Peak = std::max(Peak, std::fabs(S));
    Loud.push_back(Peak >= std::pow(10.0f, -45.0f / 20));
  }
  ASSERT_FALSE(Loud.empty());
  EXPECT_TRUE(Loud.front()) << "the take starts with the first sound above the attack level";
  int LoudSlices = 0, Pause = 0, LongestPause = 0;
  for (bool L : Loud) {
    LoudSlices += L;
    Pause = L ? 0 : Pause + 1;
    LongestPause = std::max(LongestPause, Pause);
  }
  EXPECT_LT(LongestPause, 30) << "a pause of the release time's 300 ms or more stayed";
  EXPECT_GT(LongestPause, 10) << "the words' own pauses stay";
  // The words hold 2.77 s above the level, of the capture's 7.5 s: all of it is in the take.
  EXPECT_NEAR(277, LoudSlices, 2) << "the words";
  EXPECT_LT(Loud.size(), 400u) << "the take is the words and their short pauses";
}

TEST_F(RecordSound, AFullScaleInputIsTooLoud) {
  sound_device::WriteCaptureSegments({{10, 1.0}});
  TModalAnswers::Add("TRecordControlForm", [](TCustomForm* Form) {
    auto* F = static_cast<TRecordControlForm*>(Form);
    EXPECT_TRUE(PumpUntil([&] { return F->LabelVolumeTooHigh->GetVisible(); }, 5000));
    EXPECT_GT(F->spSkinGaugeLeft->GetValue(), 30000) << "at the top, less what it has fallen since";
    ClickButton(F->ButtonDiscard);
  });
  Main->ActionRecord->Execute();
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_FALSE(FileExists(Folder + "temp\\Recording.wav"));
}

// A numbered capture (tests/support/SoundDevice.h) recorded, paused once the
// device has given all of it, recorded on and kept, with "Recording without
// silence" off: each opening of the device reads its input from the start, and
// Wine drops what the device holds when the capture starts (its first 100 ms),
// so the take is two runs of the input, each whole from there to its last frame,
// in order and once; none of what came between the blocks, nor what the device
// had recorded into the block it was filling when paused or stopped, is lost.
TEST_F(RecordSound, EveryFrameTheDeviceGivesIsInTheTakeInOrderOnce) {
  // Whole packets of 10 ms: Wine passes the capture on in those.
  constexpr int Frames = 441 * 159;
  sound_device::WriteNumberedCapture({{Frames}});
  GlobalVarsRecord->AccuEnabled = false;
  GlobalVarsRecord->OP_DefSample = 44100;
  GlobalVarsRecord->OP_DefChannel = 2;
  const std::string Written = TemporaryNameBeside(Folder + "temp\\Recording.wav");
  // Every block but the one being filled when the input ran out.
  const int FullBlocks = (Frames - 4410) / 8820 * 8820;
  TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
    auto* F = static_cast<TRecordControlForm*>(Form);
    EXPECT_FALSE(F->CheckRecordingWithoutSilence->GetChecked());
    ClickMouse(F->ButtonRecord);
    EXPECT_TRUE(TakeHolds(Written, FullBlocks));
    // The rest reaches the block being filled a few of Wine's 10 ms periods later.
    EXPECT_TRUE(DeviceHolds(F, Frames - 4410 - FullBlocks));
    ClickMouse(F->ButtonPause);
    F->UpdateState();
    EXPECT_EQ("[ Paused ]", F->LabelLabelStatus->GetCaption());
    const int Paused = int((FileSizeOf(Written) - 44) / 4);
    EXPECT_EQ(Frames - 4410, Paused) << "the block being filled is in the take";
    ClickMouse(F->ButtonRecord);
    F->UpdateState();
    EXPECT_EQ("[ Recording ]", F->LabelLabelStatus->GetCaption());
    EXPECT_TRUE(TakeHolds(Written, Paused + FullBlocks));
    EXPECT_TRUE(DeviceHolds(F, Frames - 4410 - FullBlocks));
    ClickButton(F->ButtonKeep);
  });
  Main->ActionRecord->Execute();
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  ASSERT_EQ(1, Main->GetMDIChildCount());
  const auto Runs = RunsOf(Numbers(Main->ActiveDocument()->AudioEditor));
  ASSERT_EQ(2u, Runs.size()) << Runs.size() << " runs, the first " << Runs[0].first << ".." << Runs[0].second;
  for (const auto& Run : Runs) {
    EXPECT_EQ(4410, Run.first) << "Wine drops the first 100 ms, no more";
    EXPECT_EQ(Frames - 1, Run.second) << "the input's last frame";
  }
}

// "Recording without silence" (attack -45 dB for 100 ms, release -45 dB after
// 300 ms) on a numbered capture of sounds and pauses of whole 10 ms slices: the
// take is exactly the input without its pauses of the release time or longer
// (each left out whole) and without a sound shorter than the attack time after
// one; shorter pauses stay whole, and every sound is kept from its first frame.
TEST_F(RecordSound, WithoutSilenceLeavesOutExactlyThePausesOfTheReleaseTime) {
  struct TPart {
    int Slices;  // of 10 ms
    bool Sound, Kept;
  };
  constexpr bool Sound = true, Pause = false, Kept = true, Out = false;
  const TPart Parts[] = {{20, Pause, Out},  // before the first sound (Wine drops the first 10 slices)
                         {30, Sound, Kept}, {10, Pause, Kept}, {30, Sound, Kept},
                         {29, Pause, Kept},  // a slice short of the release
                         {30, Sound, Kept}, {30, Pause, Out},  {30, Sound, Kept},
                         {60, Pause, Out},  {10, Sound, Kept},  // as long as the attack time
                         {40, Pause, Out},  {5, Sound, Out},    // a click
                         {40, Pause, Out},  {30, Sound, Kept}, {40, Pause, Out}};
  std::vector<sound_device::TNumberedRun> Input;
  std::vector<int> Expected;
  int Frame = 0;
  for (const TPart& P : Parts) {
    const int Frames = P.Slices * 441;
    Input.push_back({Frames, !P.Sound});
    for (int I = 0; I < Frames; ++I, ++Frame)
      if (P.Kept) Expected.push_back(P.Sound ? Frame : -1);
  }
  sound_device::WriteNumberedCapture(Input);
  TGlobalVars& G = *GlobalVarsRecord;
  G.AccuEnabled = true;
  ASSERT_EQ(std::vector<int>({-45, 100, -45, 300}),
            std::vector<int>({G.AccuAttackLevel, G.AccuAttackTime, G.AccuReleaseLevel, G.AccuReleaseTime}));
  G.OP_DefSample = 44100;
  G.OP_DefChannel = 2;
  const std::string Written = TemporaryNameBeside(Folder + "temp\\Recording.wav");
  TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
    auto* F = static_cast<TRecordControlForm*>(Form);
    EXPECT_TRUE(F->CheckRecordingWithoutSilence->GetChecked());
    ClickMouse(F->ButtonRecord);
    EXPECT_TRUE(TakeHolds(Written, int(Expected.size())));
    ClickButton(F->ButtonKeep);
  });
  Main->ActionRecord->Execute();
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  ASSERT_EQ(1, Main->GetMDIChildCount());
  const std::vector<int> Take = Numbers(Main->ActiveDocument()->AudioEditor);
  ASSERT_EQ(Expected.size(), Take.size());
  size_t Differ = 0;
  while (Differ < Take.size() && Take[Differ] == Expected[Differ]) ++Differ;
  EXPECT_EQ(Take.size(), Differ) << "the take differs first at its frame " << Differ << ": " << Take[Differ]
                                 << " where the input without its pauses has " << Expected[Differ];
}

// A numbered capture recorded until the device has given all of it but the
// block it was filling when the input ran out, and then a disk with no room
// left: the block that Pause, or the timed stop, hands over is refused. The take
// stops there, with one box, as "[ Stopped, ready to keep; Record replaces it ]" with its length;
// kept, it is exactly the blocks written before, in order and once.
TEST_F(RecordSound, AFullDiskOnTheBlockAPauseHandsOverStopsTheTakeThere) {
  constexpr int Frames = 441 * 159;
  // Every block but the one being filled when the input ran out (Wine drops the first 100 ms).
  constexpr int FullBlocks = (Frames - 4410) / 8820 * 8820;
  const std::string File = Folder + "temp\\Recording.wav";
  const std::string Written = TemporaryNameBeside(File);
  GlobalVarsRecord->AccuEnabled = false;
  GlobalVarsRecord->OP_DefSample = 44100;
  GlobalVarsRecord->OP_DefChannel = 2;
  for (const bool Timed : {false, true}) {
    SCOPED_TRACE(Timed ? "the timed stop" : "Pause");
    sound_device::WriteNumberedCapture({{Frames}});
    // The timed stop's clock moves only when the test moves it.
    if (Timed) TFakeClocks::Install();
    int Refused = 0;
    const struct TRestore {
      ~TRestore() {
        SetPlacedWriteGate(nullptr);
        TFakeClocks::Remove();
      }
    } Restore;
    std::string Status, Time;
    TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
      auto* F = static_cast<TRecordControlForm*>(Form);
      if (Timed) {
        F->StopAfterEnabled = true;
        F->StopAfterDuration = EncodeTime(0, 0, 10, 0);
      }
      ClickMouse(F->ButtonRecord);
      EXPECT_TRUE(TakeHolds(Written, FullBlocks));
      // The rest reaches the block being filled a few of Wine's 10 ms periods later.
      EXPECT_TRUE(DeviceHolds(F, Frames - 4410 - FullBlocks));
      EXPECT_EQ(44 + FullBlocks * 4LL, FileSizeOf(Written)) << "only whole blocks came before the stop";
      SetPlacedWriteGate([&](const std::string& Path, int64_t At, size_t Bytes) {
        const bool Room = Path != File || At + int64_t(Bytes) <= 44 + FullBlocks * 4LL;
        Refused += !Room;
        return Room;
      });
      // One box is told; a second would be answered too.
      TSystemDialogAnswers::AnswerBox(IDOK);
      TSystemDialogAnswers::AnswerBox(IDOK);
      if (Timed) {
        TFakeClocks::Advance(10000);
        EXPECT_TRUE(PumpUntil([&] { return !F->StopAfterEnabled; }, 5000)) << "the timed stop came";
      } else {
        ClickMouse(F->ButtonPause);
      }
      EXPECT_GT(Refused, 0) << "the stop handed a block over";
      F->UpdateState();
      Status = F->LabelLabelStatus->GetCaption();
      Time = F->LabelTime->GetCaption();
      EXPECT_TRUE(F->ActionKeep->GetEnabled());
      SetPlacedWriteGate(nullptr);
      ClickButton(F->ButtonKeep);
    });
    Main->ActionRecord->Execute();
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(std::vector<std::string>{"Cannot write \"" + File + "\": " + SystemErrorText(ERROR_DISK_FULL) +
                                       ".\r\n\r\nThe recording was stopped. What it holds up to here can still be "
                                       "kept with Keep."},
              TSystemDialogAnswers::Texts());
    EXPECT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status);
    constexpr int Ms = int(FullBlocks * 1000LL / 44100);
    char Length[16];
    std::snprintf(Length, sizeof Length, "00:00:%02d:%03d", Ms / 1000, Ms % 1000);
    EXPECT_EQ(Length, Time) << "the take's length";
    TAudioEditor2* E = Main->ActiveDocument()->AudioEditor;
    EXPECT_EQ(FullBlocks, E->GetLength());
    const auto Runs = RunsOf(Numbers(E));
    ASSERT_EQ(1u, Runs.size()) << Runs.size() << " runs, the first " << Runs[0].first << ".." << Runs[0].second;
    EXPECT_EQ(std::make_pair(4410, 4410 + FullBlocks - 1), Runs[0]);
    TSystemDialogAnswers::Clear();
    // The next take makes a document of its own.
    FreeDocuments();
  }
}
