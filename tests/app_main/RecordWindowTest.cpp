// The recording window over a stand-in recorder and clocks the test moves: its
// device and line lists, the states and what each command does, the data path into
// the file (which a reader sees grow, and a disk that fills ends), and the time
// display, timed stop and timed start. The level capture has no device here: the
// window tells so once and goes on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/LeftTakes.h"
#include "app/ShellFolders.h"
#include "app/dialogs/RecordControlForm.h"
#include "app/dialogs/RecordingTimerForm.h"
#include "app/dialogs/RecordingWithoutSilenceForm.h"
#include "deAudio/Source/AudioIO.h"
#include "engine/disk/DiskFile.h"
#include "engine/files/TAudioFile2.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/DateTimePicker.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Font.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/StringLists.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "skins/SkinButton.h"
#include "skins/SkinCheckRadioBox.h"
#include "skins/SkinData.h"
#include "skins/SkinGauge.h"
#include "skins/SkinTrackBar.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/FakeRecorder.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {

const char kNoLevel[] = "Error opening audio device for input.\r\nBad device ID.";
const char kNoLine[] = "No Line In detected. Please check the audio device.";

class RecordWindow : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    TFakeRecord::Reset();
    TRecordControlForm::RecorderClass = TFakeRecord::StaticClass();
    TFakeClocks::Install();
    TFakeClocks::Now = EncodeDate(2030, 1, 1) + EncodeTime(12, 0, 0, 0);
    StartMain();
    ForceDirectories(Folder + "temp\\");
    GlobalVarsRecord->RecordingFileName = Folder + "temp\\Recording.wav";
    Application->SetTitle("Sonvelt");
  }
  void TearDown() override {
    if (Window) Free(Window);
    Window = nullptr;
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    TRecordControlForm::Launch = &TRecordControlForm::SystemLaunch;
    TFakeClocks::Remove();
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  // Shows the window as the opener does (without the modal loop); Boxes answers
  // the boxes it shows on the way.
  TRecordControlForm* Show(int Boxes = 1, int Rate = 48000, int Channels = 1) {
    Window = TRecordControlForm::Create(Main);
    Window->RecordSampleRate = Rate;
    Window->RecordChannels = Channels;
    for (int I = 0; I < Boxes; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    Window->Show();
    EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
    return Window;
  }
  TFakeRecord* Recorder() const { return static_cast<TFakeRecord*>(Window->AudioRecord); }
  void Tick(TTimer* T) {
    ASSERT_TRUE(T->GetEnabled());
    T->OnTimer(T);
  }
  std::string Status() {
    Window->UpdateState();
    return Window->LabelLabelStatus->GetCaption();
  }
  TRecordControlForm* Window = nullptr;
};

}  // namespace

TEST_F(RecordWindow, ListsTheUsableDevicesAndTheSelectedLineWithItsVolume) {
  TFakeRecord::Devices = {
      {"Unusable", false, {"X"}, 0}, {"Microphone", true, {"Mic", "Line"}, 2}, {"Silent card", true, {}, 0}};
  TFakeRecord::Default = 1;  // not usable: the next one is chosen
  GlobalVarsRecord->AccuEnabled = true;
  Show();
  EXPECT_EQ(std::vector<std::string>{kNoLevel}, TSystemDialogAnswers::Texts());
  EXPECT_EQ(1, Window->deAudioIn->GetDeviceID()) << "the gauges measure the chosen device (2), not the mapper";
  EXPECT_EQ("Microphone\r\nSilent card\r\n", Window->ComboBoxDevice->GetItems()->GetText());
  EXPECT_EQ(0, Window->ComboBoxDevice->GetItemIndex());
  EXPECT_EQ("Mic\r\nLine\r\n", Window->ComboBoxMixer->GetItems()->GetText());
  EXPECT_EQ(1, Window->ComboBoxMixer->GetItemIndex()) << "the line the device has selected";
  EXPECT_NE(TFakeRecord::Calls.end(),
            std::find(TFakeRecord::Calls.begin(), TFakeRecord::Calls.end(), "SetLineSelected Line 1"));
  EXPECT_TRUE(Window->ImageSliderVolume->GetEnabled());
  EXPECT_EQ(13107, Window->ImageSliderVolume->GetValue());
  EXPECT_EQ("20 %", Window->LabelCurrent->GetCaption());
  EXPECT_TRUE(Window->CheckRecordingWithoutSilence->GetChecked());
  EXPECT_EQ("[ Ready ]", Status());
  EXPECT_FALSE(Window->ActionKeep->GetEnabled());

  // The user moves the bar, then picks the other line.
  TFakeRecord::Calls.clear();
  Window->ImageSliderVolume->SetValue(32768);  // the user drags the bar
  EXPECT_EQ(std::vector<std::string>{"SetLineVolume Line 32768"}, TFakeRecord::Calls);
  EXPECT_EQ("50 %", Window->LabelCurrent->GetCaption());
  ChooseItem(Window->ComboBoxMixer, 0);
  EXPECT_EQ("SetLineSelected Mic 1", TFakeRecord::Calls.back()) << "showing its volume writes nothing back";
  EXPECT_EQ(32768, Window->ImageSliderVolume->GetValue());
  // A line without a volume of its own: the bar is out of use and says so, where
  // "0 %" would read as a muted input.
  TFakeRecord::Volumes.erase("Line");
  ChooseItem(Window->ComboBoxMixer, 1);
  EXPECT_FALSE(Window->ImageSliderVolume->GetEnabled());
  EXPECT_EQ("No volume control", Window->LabelCurrent->GetCaption());
  ExpectEveryTextWhole(Window, Window);

  // A device without lines: told so, and no volume. The level capture, failing
  // again on it, is not told twice.
  TSystemDialogAnswers::Clear();
  TSystemDialogAnswers::AnswerBox(IDOK);
  ChooseItem(Window->ComboBoxDevice, 1);
  EXPECT_EQ(std::vector<std::string>{kNoLine}, TSystemDialogAnswers::Texts());
  EXPECT_EQ(0, Window->ComboBoxMixer->GetItems()->GetCount());
  EXPECT_FALSE(Window->ImageSliderVolume->GetEnabled());
  EXPECT_EQ(3, TFakeRecord::Last->GetSelectedDevice());
  EXPECT_EQ(2, Window->deAudioIn->GetDeviceID());
}

TEST_F(RecordWindow, RecordPauseAndKeepWriteEveryNonEmptyBlockInTheGivenFormat) {
  GlobalVarsRecord->AccuEnabled = true;
  GlobalVarsRecord->AccuAttackLevel = -30;
  GlobalVarsRecord->AccuAttackTime = 120;
  GlobalVarsRecord->AccuReleaseLevel = -40;
  GlobalVarsRecord->AccuReleaseTime = 500;
  Show(1, 48000, 1);
  TFakeRecord::Calls.clear();
  ClickMouse(Window->ButtonRecord);
  EXPECT_EQ((std::vector<std::string>{"SetFormat 48000 1", "SetFormat 48000 1", "SetSkipSilence 1",
                                      "SetAttackLevel -30", "SetAttackTime 120", "SetReleaseLevel -40",
                                      "SetReleaseTime 500", "SetBlockSize 200", "StartCapture"}),
            TFakeRecord::Calls);
  EXPECT_EQ("[ Recording ]", Status());
  EXPECT_FALSE(Window->ActionRecord->GetEnabled());
  EXPECT_TRUE(Window->ActionPause->GetEnabled());
  EXPECT_TRUE(Window->ActionKeep->GetEnabled());
  EXPECT_EQ(0x4080FF, Window->LabelTime->GetFont()->GetColor()) << "orange";

  Recorder()->Deliver({0.25f, -0.25f, 0.5f});
  Recorder()->Deliver({});
  Recorder()->Deliver({0.125f});  // one sample is a block too
  ClickMouse(Window->ButtonPause);
  EXPECT_EQ("[ Paused ]", Status());
  EXPECT_FALSE(Recorder()->Capturing);
  ClickMouse(Window->ButtonRecord);
  EXPECT_EQ("[ Recording ]", Status());
  EXPECT_EQ(clWhite, Window->LabelTime->GetFont()->GetColor());
  Recorder()->Deliver({-1.0f, 0.75f});
  ClickButton(Window->ButtonKeep);
  EXPECT_EQ(mrOk, Window->GetModalResult());
  EXPECT_FALSE(Recorder()->Capturing);
  EXPECT_EQ("00:00:00:000", Window->LabelTime->GetCaption());

  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(GlobalVarsRecord->RecordingFileName, H));
  EXPECT_EQ(48000, H.Rate);
  EXPECT_EQ(1, H.Channels);
  EXPECT_EQ(16, H.Bits);
  EXPECT_EQ(6u * 2, H.DataBytes);
}

TEST_F(RecordWindow, ElapsedTimeLeavesPausesOutAndGoesOnAcrossMidnight) {
  TFakeClocks::Now = EncodeDate(2030, 1, 1) + EncodeTime(23, 59, 59, 0);
  Show();
  ClickMouse(Window->ButtonRecord);
  TFakeClocks::Advance(1500);  // 00:00:00.5 the next day
  Tick(Window->TimerTimeDisplay);
  EXPECT_EQ("00:00:01:500", Window->LabelTime->GetCaption());
  ClickMouse(Window->ButtonPause);
  EXPECT_FALSE(Window->TimerTimeDisplay->GetEnabled());
  TFakeClocks::Advance(60000);
  ClickMouse(Window->ButtonRecord);
  TFakeClocks::Advance(3723456 - 1500);
  Tick(Window->TimerTimeDisplay);
  EXPECT_EQ("01:02:03:456", Window->LabelTime->GetCaption());
}

TEST_F(RecordWindow, TheTimedStopCountsDownEndsEvenAfterAStallAndPauseCancelsIt) {
  Show();
  Window->StopAfterEnabled = true;
  Window->StopAfterDuration = EncodeTime(0, 0, 10, 0);
  ClickMouse(Window->ButtonRecord);
  ASSERT_TRUE(Window->TimerAutoStop->GetEnabled());
  TFakeClocks::Advance(3200);
  Tick(Window->TimerAutoStop);
  EXPECT_EQ("Recording stops after: 00:00:07", Window->LabelStopAfter->GetCaption());
  Window->UpdateState();
  EXPECT_TRUE(Window->LabelStopAfter->GetVisible());
  SaveScreenshot("recording-window-timed-stop");

  // The machine stalls past the end: the stop still comes.
  TFakeClocks::Advance(9000);
  TSystemDialogAnswers::AnswerBox(IDOK);
  Tick(Window->TimerAutoStop);
  EXPECT_EQ(std::vector<std::string>(
                {kNoLevel,
                 "The timed recording is completed.\n\rClick on the Keep button to open the recording in "
                 "the sound editor."}),
            TSystemDialogAnswers::Texts());
  EXPECT_EQ("[ Paused ]", Status());
  EXPECT_FALSE(Window->TimerAutoStop->GetEnabled());
  EXPECT_FALSE(Window->StopAfterEnabled);
  EXPECT_EQ("Recording stops after: 00:00:00", Window->LabelStopAfter->GetCaption());

  // Pausing cancels a timed stop, and continuing does not bring it back.
  ClickMouse(Window->ButtonRecord);
  Window->StopAfterEnabled = true;
  Window->TimerAutoStop->SetEnabled(true);
  ClickMouse(Window->ButtonPause);
  EXPECT_FALSE(Window->StopAfterEnabled);
  EXPECT_FALSE(Window->TimerAutoStop->GetEnabled());
  ClickMouse(Window->ButtonRecord);
  EXPECT_FALSE(Window->TimerAutoStop->GetEnabled());
  Window->UpdateState();
  EXPECT_FALSE(Window->LabelStopAfter->GetVisible());
}

TEST_F(RecordWindow, TheTimerDialogsCancelKeepsARunningCountdownAndItsOkStartsItAgain) {
  Show();
  GlobalVarsRecord->RecordingTimerDuration = EncodeTime(0, 0, 10, 0);
  TModalAnswers::Add("TRecordingTimerForm", [](TCustomForm* F) {
    auto* D = static_cast<TRecordingTimerForm*>(F);
    ClickButton(D->CheckBoxStopAfter);
    ClickButton(D->ButtonStartTimerRecord);
  });
  ClickMouse(Window->ButtonTimerRecord);
  ASSERT_TRUE(Window->StopAfterEnabled);
  EXPECT_EQ("Recording stops after: 00:00:10", Window->LabelStopAfter->GetCaption());
  EXPECT_FALSE(Window->TimerAutoStop->GetEnabled()) << "the count starts with the recording";
  ClickMouse(Window->ButtonRecord);
  TFakeClocks::Advance(6000);

  // While recording only the stop can change; Cancel changes nothing.
  TModalAnswers::Add("TRecordingTimerForm", [](TCustomForm* F) {
    auto* D = static_cast<TRecordingTimerForm*>(F);
    EXPECT_TRUE(D->RadioButtonManually->GetChecked());
    EXPECT_FALSE(D->RadioButtonAutomatically->GetEnabled());
    EXPECT_FALSE(D->DateTimePickerAutomaticallyData->GetEnabled());
    EXPECT_TRUE(D->CheckBoxStopAfter->GetChecked());
    EXPECT_TRUE(D->DateTimePickerWhenRecordingTime->GetEnabled());
    ClickButton(D->ButtonCancel);
  });
  ClickMouse(Window->ButtonTimerRecord);
  TFakeClocks::Advance(3000);
  Tick(Window->TimerAutoStop);
  EXPECT_EQ("Recording stops after: 00:00:01", Window->LabelStopAfter->GetCaption());

  // OK with a new duration starts the count again from now.
  TModalAnswers::Add("TRecordingTimerForm", [](TCustomForm* F) {
    auto* D = static_cast<TRecordingTimerForm*>(F);
    D->DateTimePickerWhenRecordingTime->SetTime(EncodeTime(0, 1, 0, 0));
    ClickButton(D->ButtonStartTimerRecord);
  });
  ClickMouse(Window->ButtonTimerRecord);
  EXPECT_NEAR(EncodeTime(0, 1, 0, 0), GlobalVarsRecord->RecordingTimerDuration, 1e-9);
  TFakeClocks::Advance(2000);
  Tick(Window->TimerAutoStop);
  EXPECT_EQ("Recording stops after: 00:00:58", Window->LabelStopAfter->GetCaption());
  EXPECT_EQ("[ Recording ]", Status());
}

TEST_F(RecordWindow, ATimedStartHidesTheTransportUntilItFires) {
  Show();
  const TDateTime Start = TFakeClocks::Now + EncodeTime(0, 1, 0, 0);
  TModalAnswers::Add("TRecordingTimerForm", [&](TCustomForm* F) {
    auto* D = static_cast<TRecordingTimerForm*>(F);
    ClickButton(D->RadioButtonAutomatically);
    D->DateTimePickerAutomaticallyData->SetDateTime(Start);
    D->DateTimePickerAutomaticallyTime->SetDateTime(Start);
    SaveScreenshot("recording-timer-dialog");
    ClickButton(D->ButtonStartTimerRecord);
  });
  ClickMouse(Window->ButtonTimerRecord);
  Window->UpdateState();
  SaveScreenshot("recording-window-timed-start");
  ExpectEveryTextWhole(Window, Window);
  for (TspSkinButton* B : {Window->ButtonRecord, Window->ButtonPause, Window->ButtonDelete})
    EXPECT_FALSE(B->GetVisible());
  EXPECT_TRUE(Window->LabelRecordingTimer->GetVisible());
  EXPECT_EQ("Recording Timer...  [ " + DateToStr(Start) + " " + TimeToStr(Start) + " ]",
            Window->LabelRecordingTimer->GetCaption());

  TFakeClocks::Advance(58000);
  Tick(Window->TimerAutoStart);
  EXPECT_EQ("[ Ready ]", Status());
  TFakeClocks::Advance(1200);  // less than a second to go
  Tick(Window->TimerAutoStart);
  EXPECT_EQ("[ Recording ]", Status());
  EXPECT_FALSE(Window->TimerAutoStart->GetEnabled());
  for (TspSkinButton* B : {Window->ButtonRecord, Window->ButtonPause, Window->ButtonDelete})
    EXPECT_TRUE(B->GetVisible());
  EXPECT_FALSE(Window->LabelRecordingTimer->GetVisible());
}

TEST_F(RecordWindow, AFailedStartOrContinueSaysSoAndLeavesTheWindowStopped) {
  Show();
  TFakeRecord::FailStart = true;
  TSystemDialogAnswers::AnswerBox(IDOK);
  ClickMouse(Window->ButtonRecord);
  EXPECT_EQ("Error when start recording.", TSystemDialogAnswers::Texts().back());
  EXPECT_EQ("[ Ready ]", Status());
  EXPECT_FALSE(Window->ActionKeep->GetEnabled());

  TFakeRecord::FailStart = false;
  ClickMouse(Window->ButtonRecord);
  Recorder()->Deliver(TSampleArray(480, 0.25f));
  ClickMouse(Window->ButtonPause);
  TFakeRecord::FailStart = true;
  TSystemDialogAnswers::AnswerBox(IDOK);
  ClickMouse(Window->ButtonRecord);
  EXPECT_EQ("Error when continue recording.", TSystemDialogAnswers::Texts().back());
  EXPECT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status()) << "stopped with a take, not empty";
  EXPECT_TRUE(Window->ActionKeep->GetEnabled());
  EXPECT_TRUE(FileExists(GlobalVarsRecord->RecordingFileName)) << "closed, not lost";
}

// While a take grows, its file tells what it holds after every block, as a
// reader that is not ours sees it: a program that ends without closing the file
// leaves a take any reader opens.
TEST_F(RecordWindow, TheFileOfATakeTellsWhatItHoldsAfterEveryBlock) {
  Show(1, 48000, 1);
  ClickMouse(Window->ButtonRecord);
  WIN32_FIND_DATAW Found{};
  HANDLE Search = FindFirstFileW(Utf8ToWide(Folder + "temp\\~Recording.wav.*.tmp").c_str(), &Found);
  ASSERT_NE(INVALID_HANDLE_VALUE, Search) << "the file the take grows in";
  FindClose(Search);
  const std::string Growing = UnixPathOf(Folder + "temp\\" + WideToUtf8(Found.cFileName));
  for (int Blocks = 1; Blocks <= 3; ++Blocks) {
    Recorder()->Deliver(TSampleArray(4800, 0.25f));  // a tenth of a second
    const TLinuxRun Run = RunLinuxScript(Folder, "soxi -s '" + Growing + "'; stat -c %s '" + Growing + "'");
    ASSERT_TRUE(Run.Ran);
    EXPECT_EQ(std::to_string(4800 * Blocks) + "\n" + std::to_string(44 + 9600 * Blocks) + "\n", Run.Output)
        << "samples as the header says, and the file's bytes";
  }
  ClickButton(Window->ButtonKeep);
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(GlobalVarsRecord->RecordingFileName, H));
  EXPECT_EQ(3u * 9600, H.DataBytes);
}

// A disk that fills during a take: the first write it refuses stops the
// recording and tells so in one box, blocks still on their way included, and
// what was written is a whole take to keep.
TEST_F(RecordWindow, AFullDiskStopsTheTakeWithOneBoxAndKeepsWhatWasWritten) {
  Show(1, 48000, 1);
  const std::string File = GlobalVarsRecord->RecordingFileName;
  constexpr int Frames = 4800;
  // Room for the header and one block: rewriting the header takes none.
  SetPlacedWriteGate([File](const std::string& Path, int64_t At, size_t Bytes) {
    return Path != File || At + int64_t(Bytes) <= 44 + Frames * 2;
  });
  const struct TRoomAgain {
    ~TRoomAgain() { SetPlacedWriteGate(nullptr); }
  } RoomAgain;
  ClickMouse(Window->ButtonRecord);
  TSampleArray First(Frames);
  for (int I = 0; I < Frames; ++I) First[size_t(I)] = float(I % 2000 - 1000) / 32768;
  Recorder()->Deliver(First);
  // Answers for a box at every block; one is used.
  for (int I = 0; I < 3; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
  const size_t Before = TSystemDialogAnswers::Texts().size();
  Recorder()->Deliver(TSampleArray(Frames, 0.5f));
  EXPECT_FALSE(Recorder()->Capturing);
  Recorder()->Deliver(TSampleArray(Frames, 0.5f));
  ASSERT_EQ(Before + 1, TSystemDialogAnswers::Texts().size());
  EXPECT_EQ("Cannot write \"" + File + "\": " + SystemErrorText(ERROR_DISK_FULL) +
                ".\r\n\r\nThe recording was stopped. What it holds up to here can still be kept with Keep.",
            TSystemDialogAnswers::Texts().back());
  // Stopped with a take of the first block's tenth of a second, not ready with nothing.
  EXPECT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status());
  EXPECT_EQ("00:00:00:100", Window->LabelTime->GetCaption());
  EXPECT_TRUE(Window->ActionKeep->GetEnabled());
  EXPECT_FALSE(Window->TimerTimeDisplay->GetEnabled());
  SaveScreenshot("recording-window-full-disk");

  // The take is the first block, in a file whose sizes are what it holds.
  TWavHeader H;
  ASSERT_TRUE(ReadWavHeader(File, H));
  EXPECT_EQ(uint32_t(Frames * 2), H.DataBytes);
  const std::string Bytes = FileBytes(File);
  ASSERT_EQ(size_t(44 + Frames * 2), Bytes.size());
  EXPECT_EQ(uint32_t(Bytes.size() - 8), *reinterpret_cast<const uint32_t*>(Bytes.data() + 4)) << "RIFF size";
  int Differ = 0;
  for (int I = 0; I < Frames; ++I)
    Differ += *reinterpret_cast<const int16_t*>(Bytes.data() + 44 + 2 * I) != I % 2000 - 1000;
  EXPECT_EQ(0, Differ);
  ClickButton(Window->ButtonKeep);
  EXPECT_EQ(mrOk, Window->GetModalResult());
  ASSERT_TRUE(ReadWavHeader(File, H));
  EXPECT_EQ(uint32_t(Frames * 2), H.DataBytes) << "the take as Keep leaves it";
}

// A disk that fills on the blocks the device still holds when the take stops.
// Paused, by Pause or by the timed stop, the take stops there instead: one box,
// "[ Stopped, ready to keep; Record replaces it ]" with the length of what it holds, which is
// exactly what was written before; a Record the device refuses leaves it so,
// and one it takes starts a take that is written.
// Keep keeps what was written and says that its end is missing; Delete throws
// it all away without a word.
TEST_F(RecordWindow, AFullDiskOnTheBlocksAStopHandsOverStopsTheTakeWithItsLength) {
  enum class TRoad { Pause, TimedStop, Keep, Delete };
  const struct {
    const char* Name;
    TRoad Road;
  } Roads[] = {
      {"Pause", TRoad::Pause}, {"the timed stop", TRoad::TimedStop}, {"Keep", TRoad::Keep}, {"Delete", TRoad::Delete}};
  const std::string File = GlobalVarsRecord->RecordingFileName;
  constexpr int Frames = 4800;  // a block of a tenth of a second
  const std::string Refused = "Cannot write \"" + File + "\": " + SystemErrorText(ERROR_DISK_FULL) + ".\r\n\r\n";
  for (const auto& R : Roads) {
    SCOPED_TRACE(R.Name);
    const bool Stops = R.Road == TRoad::Pause || R.Road == TRoad::TimedStop;
    Show(1, 48000, 1);
    // Room for the header and one block: rewriting the header takes none.
    SetPlacedWriteGate([File](const std::string& Path, int64_t At, size_t Bytes) {
      return Path != File || At + int64_t(Bytes) <= 44 + Frames * 2;
    });
    const struct TRoomAgain {
      ~TRoomAgain() { SetPlacedWriteGate(nullptr); }
    } RoomAgain;
    if (R.Road == TRoad::TimedStop) {
      Window->StopAfterEnabled = true;
      Window->StopAfterDuration = EncodeTime(0, 0, 10, 0);
    }
    ClickMouse(Window->ButtonRecord);
    TSampleArray First(Frames);
    for (int I = 0; I < Frames; ++I) First[size_t(I)] = float(I % 2000 - 1000) / 32768;
    Recorder()->Deliver(First);
    Recorder()->HeldAtStop = {TSampleArray(Frames / 2, 0.5f), TSampleArray(Frames / 2, 0.25f)};
    // Answers for a box at each block handed over; one at most is used.
    for (int I = 0; I < 2; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    const size_t Before = TSystemDialogAnswers::Texts().size();
    switch (R.Road) {
      case TRoad::Pause:
        ClickMouse(Window->ButtonPause);
        break;
      case TRoad::TimedStop:
        TFakeClocks::Advance(10000);
        Tick(Window->TimerAutoStop);
        break;
      case TRoad::Keep:
        ClickButton(Window->ButtonKeep);
        break;
      case TRoad::Delete:
        ClickMouse(Window->ButtonDelete);
        break;
    }
    EXPECT_FALSE(Recorder()->Capturing);
    EXPECT_TRUE(Recorder()->HeldAtStop.empty()) << "the device handed its blocks over";
    std::vector<std::string> Told;
    if (Stops) Told = {Refused + "The recording was stopped. What it holds up to here can still be kept with Keep."};
    if (R.Road == TRoad::Keep)
      Told = {Refused + "The end of the recording could not be written. It is kept up to there."};
    const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
    EXPECT_EQ(Told, std::vector<std::string>(Texts.begin() + std::ptrdiff_t(Before), Texts.end()));

    if (R.Road == TRoad::Delete) {
      EXPECT_EQ("[ Ready ]", Status());
      EXPECT_FALSE(FileExists(File));
    } else {
      // The take is the first block, whole, and nothing after it.
      TWavHeader H;
      ASSERT_TRUE(ReadWavHeader(File, H));
      EXPECT_EQ(uint32_t(Frames * 2), H.DataBytes);
      const std::string Bytes = FileBytes(File);
      ASSERT_EQ(size_t(44 + Frames * 2), Bytes.size());
      int Differ = 0;
      for (int I = 0; I < Frames; ++I)
        Differ += *reinterpret_cast<const int16_t*>(Bytes.data() + 44 + 2 * I) != I % 2000 - 1000;
      EXPECT_EQ(0, Differ);
    }
    if (R.Road == TRoad::Keep) {
      EXPECT_EQ(mrOk, Window->GetModalResult());
    }
    if (Stops) {
      EXPECT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status());
      EXPECT_EQ("00:00:00:100", Window->LabelTime->GetCaption()) << "the take's length";
      EXPECT_TRUE(Window->ActionKeep->GetEnabled());
      EXPECT_TRUE(Window->ActionRecord->GetEnabled());
      EXPECT_FALSE(Window->ActionPause->GetEnabled());
      EXPECT_FALSE(Window->TimerTimeDisplay->GetEnabled());
      EXPECT_FALSE(Window->TimerAutoStop->GetEnabled());
      EXPECT_FALSE(Window->LabelStopAfter->GetVisible());
      EXPECT_EQ(mrNone, Window->GetModalResult());
      // A Record the device refuses leaves the take as it was.
      TFakeRecord::FailStart = true;
      TSystemDialogAnswers::AnswerBox(IDOK);
      ClickMouse(Window->ButtonRecord);
      TFakeRecord::FailStart = false;
      EXPECT_EQ("Error when start recording.", TSystemDialogAnswers::Texts().back());
      EXPECT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status());
      EXPECT_EQ("00:00:00:100", Window->LabelTime->GetCaption());
      EXPECT_EQ(size_t(44 + Frames * 2), FileBytes(File).size());
      // With room again, Record records what it shows: a take that is written.
      SetPlacedWriteGate(nullptr);
      ClickMouse(Window->ButtonRecord);
      EXPECT_EQ("[ Recording ]", Status());
      EXPECT_TRUE(Recorder()->Capturing);
      Recorder()->Deliver(TSampleArray(Frames, 0.125f));
      ClickButton(Window->ButtonKeep);
      EXPECT_EQ(mrOk, Window->GetModalResult());
      const std::string Bytes = FileBytes(File);
      ASSERT_EQ(size_t(44 + Frames * 2), Bytes.size());
      EXPECT_EQ(4096, *reinterpret_cast<const int16_t*>(Bytes.data() + 44 + Frames));
    }
    Free(Window);
    Window = nullptr;
    DeleteFile(File);
    TSystemDialogAnswers::Clear();
  }
}

// A take that waits to be kept (stopped by a full disk) when the run is killed,
// so that nothing deletes it: what a start removes is that very file; one that
// another program put at its name meanwhile stays.
TEST_F(RecordWindow, ATakeAKilledRunLeftGoesAtTheNextStartButNotAFileThatTookItsName) {
  const std::string File = GlobalVarsRecord->RecordingFileName;
  // Replaced: by another program's file moved over it; Remade: deleted, and
  // another program's file made at its name (the system may give it the
  // take's identity again).
  enum { Left, Replaced, Remade };
  for (const int How : {Left, Replaced, Remade}) {
    SCOPED_TRACE(How == Left       ? "left as it was"
                 : How == Replaced ? "replaced by another program's file"
                                   : "deleted, and another program's file made at its name");
    Show(1, 48000, 1);
    SetPlacedWriteGate([File](const std::string& Path, int64_t At, size_t Bytes) {
      return Path != File || At + int64_t(Bytes) <= 44 + 9600;
    });
    const struct TRoomAgain {
      ~TRoomAgain() { SetPlacedWriteGate(nullptr); }
    } RoomAgain;
    ClickMouse(Window->ButtonRecord);
    Recorder()->Deliver(TSampleArray(4800, 0.25f));
    TSystemDialogAnswers::AnswerBox(IDOK);
    Recorder()->Deliver(TSampleArray(4800, 0.25f));
    ASSERT_EQ("[ Stopped, ready to keep; Record replaces it ]", Status());
    ASSERT_TRUE(FileExists(File));
    // Killed: the window goes, and nobody deletes the take.
    Free(Window);
    Window = nullptr;
    WriteTestWav(Folder + "theirs.wav", 8000, 1, 50);
    if (How == Replaced) {
      ASSERT_TRUE(
          MoveFileExW(Utf8ToWide(Folder + "theirs.wav").c_str(), Utf8ToWide(File).c_str(), MOVEFILE_REPLACE_EXISTING));
    } else if (How == Remade) {
      const TLinuxRun Run =
          RunLinuxScript(Folder, "rm '" + UnixPathOf(File) + "' && cp '" + UnixPathOf(Folder + "theirs.wav") + "' '" +
                                     UnixPathOf(File) + "'");
      ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    }
    RemoveLeftTakes();
    EXPECT_EQ(How != Left, FileExists(File));
    TWavHeader H;
    if (How != Left && ReadWavHeader(File, H)) {
      EXPECT_EQ(100u, H.DataBytes);
    }
    DeleteFile(File);
  }
}

TEST_F(RecordWindow, DeleteDropsTheFileAndThereIsNothingToKeep) {
  Show();
  ClickMouse(Window->ButtonRecord);
  Recorder()->Deliver({0.5f, 0.5f});
  ClickMouse(Window->ButtonDelete);
  EXPECT_FALSE(FileExists(GlobalVarsRecord->RecordingFileName));
  EXPECT_EQ("[ Ready ]", Status());
  EXPECT_FALSE(Window->ActionKeep->GetEnabled());
  ClickButton(Window->ButtonDiscard);
  EXPECT_EQ(mrCancel, Window->GetModalResult());
}

TEST_F(RecordWindow, TheMixerCommandTheSettingsAndTheCheckBox) {
  static std::vector<std::string> Launched;
  Launched.clear();
  TRecordControlForm::Launch = [](const std::string& Line) { Launched.push_back(Line); };
  Show();
  ClickMouse(Window->ButtonWindowsMixer);
  ASSERT_EQ(1u, Launched.size());
  EXPECT_EQ(IncludeTrailingPathDelimiter(SystemDir()) + "control.exe mmsys.cpl,,1", Launched[0]);

  GlobalVarsRecord->AccuAttackTime = 100;
  TModalAnswers::Add("TRecordingWithoutSilenceForm", [](TCustomForm* F) {
    auto* D = static_cast<TRecordingWithoutSilenceForm*>(F);
    EXPECT_EQ("100", D->EditAttackTime->GetText());
    D->EditAttackTime->SetText("150");
    SaveScreenshot("recording-silence-dialog");
    ClickButton(D->ButtonOK);
  });
  ClickMouse(Window->ButtonSettings);
  EXPECT_EQ(150, GlobalVarsRecord->AccuAttackTime);

  GlobalVarsRecord->AccuEnabled = false;
  ClickMouse(Window->CheckRecordingWithoutSilence);
  EXPECT_TRUE(GlobalVarsRecord->AccuEnabled);
}

// The link "Adjust audio source in Vista" opens the help's page of this window,
// which begins with choosing the input, in the help viewer over the window.
TEST_F(RecordWindow, TheAdjustSourceLinkOpensTheHelpPageOnChoosingTheInput) {
  struct TAsked {
    HWND Owner;
    std::wstring Topic;
    UINT Command;
  };
  static std::vector<TAsked> Asked;
  Asked.clear();
  const THtmlHelpEntry Viewer = HtmlHelpEntry;
  HtmlHelpEntry = [](HWND Owner, LPCWSTR Topic, UINT Command, DWORD_PTR) {
    Asked.push_back({Owner, Topic, Command});
    return Owner;
  };
  // The viewer is asked only when the help file is there.
  const bool MadeHelpFile = !FileExists(HelpFilePath());
  if (MadeHelpFile) std::ofstream(Utf8ToWide(HelpFilePath()).c_str());
  Show();
  TLabel* Link = Window->LabelAdjustInVista;
  ASSERT_TRUE(Link->GetVisible());
  const size_t Boxes = TSystemDialogAnswers::Boxes().size();
  const RECT R = Link->GetBoundsRect();
  const LPARAM At = MAKELPARAM((R.left + R.right) / 2, (R.top + R.bottom) / 2);
  SendMessageW(Window->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
  SendMessageW(Window->GetHandle(), WM_LBUTTONUP, 0, At);
  HtmlHelpEntry = Viewer;
  if (MadeHelpFile) DeleteFile(HelpFilePath());
  ASSERT_EQ(1u, Asked.size());
  EXPECT_EQ(Utf8ToWide(HelpFilePath() + "::/recordcontrol.htm"), Asked[0].Topic);
  EXPECT_EQ(0u, Asked[0].Command) << "display the topic";
  // The help window belongs to the main window, so that it outlives this one.
  TCustomForm* MainWindow = Application->GetMainForm();
  EXPECT_EQ(MainWindow && MainWindow->HandleAllocated() ? MainWindow->GetHandle() : Window->GetHandle(),
            Asked[0].Owner);
  EXPECT_EQ(Boxes, TSystemDialogAnswers::Boxes().size()) << "no message";
}

// The window's caption names it; its title stands in the free corner beside
// the closing buttons, covering none of the controls.
TEST_F(RecordWindow, ShowsItsTitleRecordingConsoleBesideTheClosingButtons) {
  Show();
  wchar_t Caption[64] = {};
  GetWindowTextW(Window->GetHandle(), Caption, 64);
  EXPECT_EQ(std::wstring(L"Recording"), Caption);
  TLabel* Title = Window->LabelTitle;
  ASSERT_NE(nullptr, Title);
  EXPECT_TRUE(Title->GetVisible());
  EXPECT_EQ("Recording Console", Title->GetCaption());
  const RECT Box = Title->GetBoundsRect();
  RECT Client{};
  GetClientRect(Window->GetHandle(), &Client);
  EXPECT_TRUE(Box.left >= 0 && Box.top >= 0 && Box.right <= Client.right && Box.bottom <= Client.bottom);
  // The text fits its box.
  HDC Dc = GetDC(Window->GetHandle());
  HGDIOBJ Old = SelectObject(Dc, Title->GetFont()->GetHandle());
  SIZE Text{};
  GetTextExtentPoint32W(Dc, L"Recording Console", 17, &Text);
  SelectObject(Dc, Old);
  ReleaseDC(Window->GetHandle(), Dc);
  EXPECT_LE(Text.cx, Box.right - Box.left);
  EXPECT_LE(Text.cy, Box.bottom - Box.top);
  for (int I = 0; I < Window->GetControlCount(); ++I) {
    TControl* C = Window->GetControl(I);
    if (C == Title || !C->GetVisible()) continue;
    RECT Other = C->GetBoundsRect(), Overlap{};
    EXPECT_FALSE(IntersectRect(&Overlap, &Box, &Other)) << C->GetName() << " " << C->ClassName();
  }
  SaveScreenshot("recording-window-title");
}

namespace {

// A form that counts the skin notices every form receives.
class TSkinNoticeForm : public TForm {
  SONVELT_CLASS(TSkinNoticeForm, TForm)
public:
  using TForm::TForm;
  int FormSkinnable = 0, Changed = 0;
  void WndProc(TMessage& M) override {
    if (M.Msg == 0x50E) ++FormSkinnable;
    if (M.Msg == 0x4CA) ++Changed;
    TForm::WndProc(M);
  }
};

}  // namespace

// The window's skin data leaves the form itself unskinned (set as a stream
// sets it, without a notice to the forms), keeps the skin's effects on and
// loads the stored skin, which every form hears of; its skinned button, check
// box and gauge draw the skin picture's own pixels.
TEST_F(RecordWindow, ItsSkinDataLeavesTheFormUnskinnedAndItsControlsDrawTheSkin) {
  TSkinNoticeForm* Listener = TSkinNoticeForm::Create(Main);
  Listener->GetHandle();  // the notices go to the forms' windows
  GlobalVarsRecord->AccuEnabled = false;
  Show();
  TspSkinData* Skin = Window->spSkinData;
  EXPECT_FALSE(Skin->GetSkinnableForm());
  EXPECT_TRUE(Skin->GetEnableSkinEffects());
  EXPECT_EQ(0, Skin->GetSkinIndex());
  ASSERT_FALSE(Skin->GetEmpty());
  EXPECT_EQ(0, Listener->FormSkinnable);
  EXPECT_GE(Listener->Changed, 1);

  // Away from the skinned controls, which then show their normal faces.
  Window->ButtonKeep->SetEnabled(true);
  Window->ButtonKeep->SetFocus();
  for (TspSkinButton* B : {Window->ButtonRecord}) {
    for (int I = 0; I < 20 && B->MorphTimerActive(); ++I)
      SendMessageW(B->GetHandle(), WM_TIMER, TspSkinButton::MorphTimerID, 0);
    ASSERT_FALSE(B->IsHot());
  }
  TBitmap* Picture = Skin->GetActivePicture(0);
  auto SkinPixel = [&](int X, int Y) { return COLORREF(Picture->GetCanvas()->GetPixels(X, Y)); };
  auto Shot = [](TWinControl* C, int X, int Y) {
    TMemoryDC Dc(C->GetWidth(), C->GetHeight());
    C->PaintTo(Dc.DC(), 0, 0);
    return Dc.Pixel(X, Y);
  };
  // The button's top-left corner piece, the unchecked box image, the empty gauge.
  EXPECT_EQ(SkinPixel(45, 79), Shot(Window->ButtonRecord, 1, 1));
  EXPECT_EQ(SkinPixel(46, 80), Shot(Window->ButtonRecord, 2, 2));
  const int BoxTop = Window->CheckRecordingWithoutSilence->GetHeight() / 2 - 13 / 2;
  EXPECT_EQ(SkinPixel(44 + 5, 62 + 5), Shot(Window->CheckRecordingWithoutSilence, 3 + 5, BoxTop + 5));
  EXPECT_EQ(SkinPixel(44 + 1, 62 + 1), Shot(Window->CheckRecordingWithoutSilence, 3 + 1, BoxTop + 1));
  Window->spSkinGaugeLeft->SetValue(0);
  EXPECT_EQ(SkinPixel(4, 20), Shot(Window->spSkinGaugeLeft, 4, 20));
  Free(Listener);
}
