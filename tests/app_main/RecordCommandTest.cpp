// The Record command: the format it gives the recording window, the file it
// prepares, and what it does with the window's answer; and the window on a machine
// without a sound device, as a user meets it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/NewFileForm.h"
#include "app/dialogs/RecordControlForm.h"
#include "engine/devices/AudioOutput.h"
#include "engine/disk/DiskFile.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/StringLists.h"
#include "skins/SkinButton.h"
#include "skins/SkinGauge.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/FakeRecorder.h"
#include "tests/framework_controls/RealKeys.h"

namespace {

// The sample of a take's frame I: numbered frames, each unlike its neighbours.
int TakeSample(int I) { return (I * 7919) % 20001 - 10000; }

// The recording window, while one exists.
TRecordControlForm* OpenConsole() {
  for (int I = 0; I < Screen->GetFormCount(); ++I)
    if (auto* F = dynamic_cast<TRecordControlForm*>(Screen->GetForms(I))) return F;
  return nullptr;
}

class RecordCommand : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    TFakeRecord::Reset();
    TRecordControlForm::RecorderClass = TFakeRecord::StaticClass();
    StartMain();
    Application->SetTitle("Sonvelt");
    // A folder that does not exist yet: the command makes it.
    GlobalVarsRecord->TempFolder = Folder + "temp\\";
    RecordingFile = Folder + "temp\\Recording.wav";
  }
  void TearDown() override {
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  // Runs the command; Answer plays the user in the window (after the level
  // capture's box, which this machine shows).
  void Run(std::function<void(TRecordControlForm*)> Answer, int Boxes = 1) {
    for (int I = 0; I < Boxes; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    TModalAnswers::Add("TRecordControlForm", [Answer](TCustomForm* F) { Answer(static_cast<TRecordControlForm*>(F)); });
    Main->ActionRecord->Execute();
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    TModalAnswers::Clear();
  }
  static void RecordAndKeep(TRecordControlForm* F, const std::vector<TSampleArray>& Blocks) {
    ClickMouse(F->ButtonRecord);
    for (const auto& B : Blocks) static_cast<TFakeRecord*>(F->AudioRecord)->Deliver(B);
    ClickButton(F->ButtonKeep);
  }
  std::string RecordingFile;
};

}  // namespace

TEST_F(RecordCommand, RecordsAtTheDocumentsFormatCappedAt48kAndInsertsAtTheCursor) {
  const struct {
    int DocRate, DocChannels, Rate, Channels;
  } Cases[] = {{96000, 2, 48000, 2}, {7000, 1, 44100, 1}, {22050, 1, 22050, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.DocRate);
    TChildForm* Doc = NewDocument(C.DocRate, C.DocChannels, 1000);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetCursor(400);
    int Rate = 0, Channels = 0;
    Run([&](TRecordControlForm* F) {
      Rate = F->RecordSampleRate;
      Channels = F->RecordChannels;
      RecordAndKeep(F, {TSampleArray(size_t(Rate / 10 * Channels), 0.5f)});  // a tenth of a second
    });
    EXPECT_EQ(C.Rate, Rate);
    EXPECT_EQ(C.Channels, Channels);
    // The document takes it at its own rate.
    const int Inserted = C.DocRate / 10;
    ASSERT_NEAR(1000 + Inserted, E->GetLength(), 2);
    EXPECT_NEAR(16384, DocSample(E, 400 + Inserted / 2), 64);
    EXPECT_EQ(DocSample(E, E->GetLength() - 600), FixtureSample(400, 0)) << "what stood at the cursor follows";
    EXPECT_EQ(DocumentModified, E->GetTag());
    EXPECT_FALSE(FileExists(RecordingFile)) << "the document holds the take";
    E->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
}

TEST_F(RecordCommand, WithoutADocumentTheRecordingBecomesANewOne) {
  GlobalVarsRecord->OP_DefSample = 32000;
  GlobalVarsRecord->OP_DefChannel = 1;
  Run([](TRecordControlForm* F) { RecordAndKeep(F, {TSampleArray(320, -0.25f), TSampleArray(320, 0.25f)}); });
  ASSERT_EQ(1, Main->GetMDIChildCount());
  TChildForm* Doc = Main->ActiveDocument();
  EXPECT_TRUE(Doc->Untitled);
  EXPECT_EQ(0u, Doc->GetCaption().find("Untitled"));
  EXPECT_EQ(32000, Doc->AudioEditor->GetSampleRate());
  EXPECT_EQ(1, Doc->AudioEditor->GetChannels());
  EXPECT_EQ(640, Doc->AudioEditor->GetLength());
  EXPECT_EQ(-8192, DocSample(Doc->AudioEditor, 0));
  EXPECT_EQ(8192, DocSample(Doc->AudioEditor, 639));
  // It starts as the recording: there is nothing to undo.
  Main->ActionUndoExecute(nullptr);
  EXPECT_EQ(640, Doc->AudioEditor->GetLength());
}

// A kept take is the document's: its file in the temporary folder goes, and the
// document, which read the take where it lay, still plays it and saves it as
// it was recorded.
TEST_F(RecordCommand, AKeptTakeLeavesNoFileBehindAndTheDocumentPlaysAndSavesIt) {
  static std::vector<float> Played;  // interleaved
  static int PlayedChannels = 1, PlayedRate = 0;
  struct TPlayed : TAudioOutput {
    void Open(int Rate, int Channels) override {
      PlayedRate = Rate;
      PlayedChannels = Channels;
    }
    void Close() override {}
    int64_t GetFreeFrames() override { return 4096; }
    void Write(const float* S, int64_t Frames) override { Played.insert(Played.end(), S, S + Frames * PlayedChannels); }
    int64_t GetPlayedFrames() override { return int64_t(Played.size()) / PlayedChannels; }
    void Pause() override {}
    void Resume() override {}
    void Reset() override {}
    void SetVolume(int) override {}
  };
  SetAudioOutputFactory([]() -> std::unique_ptr<TAudioOutput> { return std::make_unique<TPlayed>(); });
  const struct TSoundCard {
    ~TSoundCard() { SetAudioOutputFactory(nullptr); }
  } SoundCard;
  // Mono at the recording's own rate: the document reads the take's file in place.
  TChildForm* Doc = NewDocument(8000, 1, 1000);
  TAudioEditor2* E = Doc->AudioEditor;
  constexpr int TakeFrames = 1600, At = 400;
  E->SetCursor(At);
  std::vector<TSampleArray> Blocks(2, TSampleArray(TakeFrames / 2));
  for (int I = 0; I < TakeFrames; ++I) Blocks[size_t(I / 800)][size_t(I % 800)] = float(TakeSample(I)) / 32768;
  Run([&](TRecordControlForm* F) { RecordAndKeep(F, Blocks); });
  ASSERT_EQ(1000 + TakeFrames, E->GetLength());
  EXPECT_FALSE(FileExists(RecordingFile));

  // Play plays the take, selected.
  E->SetSelectionActive(true);
  E->SetSelStart(At);
  E->SetSelEnd(At + TakeFrames);
  Main->ActionPlayExecute(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return E->GetPlayState() == TAudioEditor2::psIdle; }, 10000));
  ASSERT_EQ(8000, PlayedRate);
  ASSERT_EQ(1, PlayedChannels);
  ASSERT_GE(Played.size(), size_t(TakeFrames));
  int Differ = 0;
  for (int I = 0; I < TakeFrames; ++I) Differ += std::lround(Played[size_t(I)] * 32768) != TakeSample(I);
  EXPECT_EQ(0, Differ) << "played samples unlike the take";

  const std::string Saved = Folder + "kept.wav";
  Main->SaveNames = {Saved};
  Main->FormatAnswers = {true};
  Main->ActionSaveAsExecute(Main);
  const std::string Bytes = FileBytes(Saved);
  const size_t Data = Bytes.find("data") + 8;
  ASSERT_EQ(Data + (1000 + TakeFrames) * 2, Bytes.size());
  Differ = 0;
  for (int I = 0; I < TakeFrames; ++I)
    Differ += *reinterpret_cast<const int16_t*>(Bytes.data() + Data + 2 * (At + I)) != TakeSample(I);
  EXPECT_EQ(0, Differ) << "saved samples unlike the take";
}

// The program's close while a take waits for a document without a file of its
// own: the question names the take, and that Yes asks for a name; Cancel goes
// back to the recording.
TEST_F(RecordCommand, TheCloseQuestionOfAnUntitledDocumentNamesTheTakeAndTheSaveDialog) {
  TChildForm* Doc = NewDocument();
  ASSERT_TRUE(Doc->Untitled);
  Main->Answers = {IDCANCEL};
  Run([&](TRecordControlForm* F) {
    ClickMouse(F->ButtonRecord);
    static_cast<TFakeRecord*>(F->AudioRecord)->Deliver(TSampleArray(200, 0.5f));
    EXPECT_FALSE(Main->CloseQuery());
    EXPECT_TRUE(F->Recording);
    ClickButton(F->ButtonDiscard);
  });
  const std::string Name = "\"" + Doc->GetCaption() + "\"";
  EXPECT_EQ(std::vector<std::string>{"Do you want to keep the recording you made and save it into " + Name +
                                     "?\r\n\r\nYes inserts the recording at the cursor and saves " + Name +
                                     " with it under a name you choose. No discards the recording."},
            Main->Questions);
}

// Without a document and with "prompt for a new file" on, Record (F5) asks for
// the format first: New Sample, with its own choice, not the New File command's
// stored one, which stays as it was. OK opens the recording window at the rate
// chosen (capped at 48 kHz) and channels, and the take kept becomes a new
// document of that format; Cancel (Esc, or a click on the button) opens no
// recording window, makes no document and leaves the last take's file as it is.
TEST_F(RecordCommand, WithoutADocumentNewSampleAsksForTheFormatFirst) {
  TGlobalVars& G = *GlobalVarsRecord;
  G.OP_PromptNewFile = true;
  G.DefNewFileSampleRate = 10;  // 8,000
  G.DefNewFileChannels = 1;
  const struct {
    const char* Name;
    std::function<void(TNewFileForm*)> Choose;  // the user's keys and clicks
    int Rate, Channels;                         // of the recording; 0: cancelled
  } Cases[] = {{"96,000 stereo",
                [](TNewFileForm*) {
                  PressKeys({VK_MENU}, 'S');
                  PressKeys({}, VK_HOME);
                  PressKeys({}, VK_RETURN);
                },
                48000, 2},
               {"22,050 mono",
                [](TNewFileForm*) {
                  PressKeys({VK_MENU}, 'S');
                  for (int I = 0; I < 3; ++I) PressKeys({}, VK_DOWN);
                  PressKeys({VK_MENU}, 'M');
                  PressKeys({}, VK_RETURN);
                },
                22050, 1},
               {"Esc", [](TNewFileForm*) { PressKeys({}, VK_ESCAPE); }, 0, 0},
               {"Cancel clicked",
                [](TNewFileForm* F) {
                  RECT R;
                  GetWindowRect(F->ButtonCancel->GetHandle(), &R);
                  ClickAt(CentreOf(R));
                },
                0, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetForegroundWindow(Main->GetHandle());
    Pump();
    TSystemDialogAnswers::Clear();
    TSystemDialogAnswers::AnswerBox(IDOK);  // the level capture's, on this machine
    bool Asked = false;
    AnswerNewSample(Main, std::string("new-sample-record-") + C.Name, [&](TNewFileForm* F) {
      C.Choose(F);
      Asked = true;
    });
    // A recording window that shows after a Cancel tells its format, and closes.
    int Rate = 0, Channels = 0, DocumentsMeanwhile = -1;
    TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
      auto* F = static_cast<TRecordControlForm*>(Form);
      Rate = F->RecordSampleRate;
      Channels = F->RecordChannels;
      DocumentsMeanwhile = Main->GetMDIChildCount();
      if (C.Rate)
        RecordAndKeep(F, {TSampleArray(size_t(Rate / 10 * Channels), 0.5f)});
      else
        F->Close();
    });
    // The last take's file, where a document that had no room to copy it still
    // reads it: a Record cancelled before its window leaves it as it is.
    if (!C.Rate) {
      ForceDirectories(Folder + "temp\\");
      WriteTestWav(RecordingFile, 8000, 1, 800);
    }
    const std::string Before = FileBytes(RecordingFile);
    EXPECT_EQ(!C.Rate, !Before.empty());
    PressKeys({}, VK_F5);
    // The command runs inside the dialog's answer: once that is seen here, it is over.
    EXPECT_TRUE(PumpUntil([&] { return Asked; }, 10000));
    TModalAnswers::Clear();
    EXPECT_EQ(C.Rate, Rate);
    EXPECT_EQ(C.Channels, Channels);
    EXPECT_EQ(10, G.DefNewFileSampleRate);
    EXPECT_EQ(1, G.DefNewFileChannels);
    if (!C.Rate) {
      EXPECT_EQ(0, Main->GetMDIChildCount());
      EXPECT_TRUE(Before == FileBytes(RecordingFile)) << "the last take's file is left as it was";
      DeleteFile(RecordingFile);
      continue;
    }
    EXPECT_EQ(0, DocumentsMeanwhile) << "the document comes with the take";
    ASSERT_EQ(1, Main->GetMDIChildCount());
    TAudioEditor2* E = Main->ActiveDocument()->AudioEditor;
    EXPECT_EQ(C.Rate, E->GetSampleRate());
    EXPECT_EQ(C.Channels, E->GetChannels());
    EXPECT_EQ(C.Rate / 10, E->GetLength());
    EXPECT_NEAR(16384, DocSample(E, C.Rate / 20, C.Channels - 1), 64);
    E->SetTag(DocumentSaved);
    Free(Main->ActiveDocument());
    Pump();
  }
}

TEST_F(RecordCommand, DiscardAndDeleteLeaveNoRecordingBehind) {
  TAudioEditor2* E = NewDocument(44100, 2, 1000)->AudioEditor;
  // A recording left from before goes as the window opens.
  ForceDirectories(Folder + "temp\\");
  WriteTestWav(RecordingFile, 44100, 2, 10);
  Run([&](TRecordControlForm* F) {
    EXPECT_FALSE(FileExists(RecordingFile));
    ClickMouse(F->ButtonRecord);
    static_cast<TFakeRecord*>(F->AudioRecord)->Deliver(TSampleArray(200, 0.5f));
    ClickButton(F->ButtonDiscard);
  });
  EXPECT_FALSE(FileExists(RecordingFile));
  EXPECT_EQ(1000, E->GetLength());
  EXPECT_EQ(DocumentSaved, E->GetTag());

  Run([&](TRecordControlForm* F) {
    ClickMouse(F->ButtonRecord);
    ClickMouse(F->ButtonDelete);
    EXPECT_FALSE(FileExists(RecordingFile));
    F->Close();  // the window's close box
  });
  EXPECT_FALSE(FileExists(RecordingFile));
  EXPECT_EQ(1000, E->GetLength());
}

// A click on the caption's close box while there is a take: the window asks
// first, and records on while the question stands. Yes keeps the take, No
// discards it, Cancel goes back to it; with nothing recorded the box closes at once.
TEST_F(RecordCommand, TheCloseBoxAsksBeforeItDiscardsATake) {
  const char* const Question =
      "Do you want to keep the recording?\r\n\r\nClick Yes to keep it, No to discard it, or Cancel to go back to the "
      "recording.";
  const struct {
    const char* Name;
    bool Record;
    int Answer;    // in the question
    int Inserted;  // frames the document takes
  } Cases[] = {{"Yes", true, IDYES, 1600},
               {"No", true, IDNO, 0},
               {"Cancel", true, IDCANCEL, 2400},
               {"nothing recorded", false, 0, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = NewDocument(8000, 1, 1000);
    TAudioEditor2* E = Doc->AudioEditor;
    TSystemDialogAnswers::Clear();
    std::string Status;
    Run([&](TRecordControlForm* F) {
      auto* Recorder = static_cast<TFakeRecord*>(F->AudioRecord);
      if (C.Record) {
        ClickMouse(F->ButtonRecord);
        Recorder->Deliver(TSampleArray(800, 0.5f));
        // A block that comes while the question stands goes into the take.
        TSystemDialogAnswers::AnswerBox(C.Answer, [Recorder](HWND) { Recorder->Deliver(TSampleArray(800, 0.5f)); });
      }
      SendClickAt(FramePoint(F->GetHandle(), HTCLOSE));
      PumpUntil(
          [&] {
            return TSystemDialogAnswers::AllAnswered() && (C.Answer == IDCANCEL || F->GetModalResult() != mrNone);
          },
          5000);
      if (C.Answer != IDCANCEL) return;
      F->UpdateState();
      Status = F->LabelLabelStatus->GetCaption();
      EXPECT_EQ(mrNone, F->GetModalResult());
      EXPECT_TRUE(Recorder->Capturing);
      Recorder->Deliver(TSampleArray(800, 0.5f));
      ClickButton(F->ButtonKeep);
    });
    const std::vector<std::string> Asked = C.Record ? std::vector<std::string>{Question} : std::vector<std::string>{};
    const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
    ASSERT_FALSE(Texts.empty()) << "the level capture's box";
    EXPECT_EQ(Asked, std::vector<std::string>(Texts.begin() + 1, Texts.end()));
    if (C.Answer == IDCANCEL) {
      EXPECT_EQ("[ Recording ]", Status);
    }
    EXPECT_EQ(1000 + C.Inserted, E->GetLength());
    EXPECT_FALSE(FileExists(RecordingFile)) << "kept, it is the document's; discarded, it is gone";
    E->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
}

// Escape pressed in the recording window in each of its states, after the
// boxes the window shows on the way (the level capture's as it opens, a disk that
// fills, the timed stop, Cancel in the close box's question): it does what the
// caption's close box does. With a take it asks, and the take is what the answer
// says: Cancel goes back to it as it was (recording on, or waiting to be kept),
// Yes keeps it, No throws it away. With nothing recorded the window closes, also
// when a take was started and nothing of it written (paused at once, or refused
// by a full disk from its first block): no box offers to keep what is empty. A
// new take whose first block the disk refuses leaves the take that waited as it
// was: its file, its length, and Keep.
TEST_F(RecordCommand, EscapeAsksAsTheCloseBoxDoesInEveryState) {
  const std::string Question =
      "Do you want to keep the recording?\r\n\r\nClick Yes to keep it, No to discard it, or Cancel to go back to the "
      "recording.";
  const std::string FullDisk =
      "Cannot write \"" + RecordingFile + "\": " + SystemErrorText(ERROR_DISK_FULL) +
      ".\r\n\r\nThe recording was stopped. What it holds up to here can still be kept with Keep.";
  const std::string Refused =
      "Cannot write \"" + RecordingFile + "\": " + SystemErrorText(ERROR_DISK_FULL) + ".\r\n\r\n";
  const std::string NewTakeRefused = Refused +
                                     "The recording was stopped. Nothing of the new recording could be written. The "
                                     "recording made before it is kept as it was: Keep still keeps it.";
  const std::string NothingRecorded =
      Refused + "The recording was stopped. Nothing of it could be written: nothing was recorded.";
  const std::string TimedStop =
      "The timed recording is completed.\n\rClick on the Keep button to open the recording in the sound editor.";
  enum class TState {
    Ready,
    Recording,
    Paused,
    PausedEmpty,
    FullDisk,
    FullDiskAtOnce,
    FullDiskOnANewTake,
    TimedStop,
    CloseBoxCancelled
  };
  static constexpr int Block = 800;  // frames of 8000 Hz mono
  const struct {
    const char* Name;
    TState State;
    int Answer;                      // to the question; 0: none comes
    std::vector<std::string> Boxes;  // after the level capture's
    const char* Status;              // after Cancel
    int Kept;                        // blocks the document takes
  } Rows[] = {
      {"ready, nothing recorded", TState::Ready, 0, {}, "", 0},
      {"recording, Cancel", TState::Recording, IDCANCEL, {Question}, "[ Recording ]", 3},
      {"recording, No", TState::Recording, IDNO, {Question}, "", 0},
      {"paused, Yes", TState::Paused, IDYES, {Question}, "", 2},
      {"paused, No", TState::Paused, IDNO, {Question}, "", 0},
      {"stopped by a full disk, Cancel",
       TState::FullDisk,
       IDCANCEL,
       {FullDisk, Question},
       "[ Stopped, ready to keep; Record replaces it ]",
       1},
      {"stopped by a full disk, Yes", TState::FullDisk, IDYES, {FullDisk, Question}, "", 1},
      {"paused before a block came", TState::PausedEmpty, 0, {}, "", 0},
      {"refused from its first block by a full disk", TState::FullDiskAtOnce, 0, {NothingRecorded}, "", 0},
      {"stopped by a full disk, Record again on it, Cancel",
       TState::FullDiskOnANewTake,
       IDCANCEL,
       {FullDisk, NewTakeRefused, Question},
       "[ Stopped, ready to keep; Record replaces it ]",
       1},
      {"stopped by a full disk, Record again on it, Yes",
       TState::FullDiskOnANewTake,
       IDYES,
       {FullDisk, NewTakeRefused, Question},
       "",
       1},
      {"paused by the timed stop, Cancel", TState::TimedStop, IDCANCEL, {TimedStop, Question}, "[ Paused ]", 2},
      {"paused by the timed stop, No", TState::TimedStop, IDNO, {TimedStop, Question}, "", 0},
      {"paused, Cancel in the close box's question, then No",
       TState::CloseBoxCancelled,
       IDNO,
       {Question, Question},
       "",
       0},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TChildForm* Doc = NewDocument(8000, 1, 1000);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetCursor(400);
    TSystemDialogAnswers::Clear();
    const bool Timed = Row.State == TState::TimedStop;
    if (Timed) TFakeClocks::Install();
    // Room for the header and one block (none at all for a take refused at
    // once); rewriting the header takes none.
    int64_t Room = 44 + Block * 2;
    const struct TRestore {
      ~TRestore() {
        SetPlacedWriteGate(nullptr);
        TFakeClocks::Remove();
      }
    } Restore;
    std::string Status;
    TModalResult Closed = mrNone;
    Run([&](TRecordControlForm* F) {
      auto* Recorder = static_cast<TFakeRecord*>(F->AudioRecord);
      // Frames numbered from the take's start, each block after the last.
      int Delivered = 0;
      const auto Deliver = [&] {
        TSampleArray B(Block);
        for (float& S : B) S = float(TakeSample(Delivered++)) / 32768;
        Recorder->Deliver(B);
      };
      if (Row.State == TState::FullDisk || Row.State == TState::FullDiskOnANewTake ||
          Row.State == TState::FullDiskAtOnce)
        SetPlacedWriteGate([this, &Room](const std::string& Path, int64_t At, size_t Bytes) {
          return Path != RecordingFile || At + int64_t(Bytes) <= Room;
        });
      if (Row.State == TState::FullDiskAtOnce) Room = 44;
      if (Timed) {
        F->StopAfterEnabled = true;
        F->StopAfterDuration = EncodeTime(0, 0, 10, 0);
      }
      if (Row.State != TState::Ready) ClickMouse(F->ButtonRecord);
      if (Row.State != TState::Ready && Row.State != TState::PausedEmpty && Row.State != TState::FullDiskAtOnce) {
        Deliver();
        if (Row.State != TState::FullDisk && Row.State != TState::FullDiskOnANewTake) Deliver();
      }
      switch (Row.State) {
        case TState::Paused:
        case TState::PausedEmpty:
          ClickMouse(F->ButtonPause);
          break;
        case TState::FullDisk:
        case TState::FullDiskAtOnce:
          TSystemDialogAnswers::AnswerBox(IDOK);
          Deliver();  // refused
          break;
        case TState::FullDiskOnANewTake: {
          TSystemDialogAnswers::AnswerBox(IDOK);
          Deliver();  // refused: the take of one block waits
          const std::string Waiting = FileBytes(RecordingFile);
          // The disk has room for nothing more, the new take's header aside.
          Room = 44;
          ClickMouse(F->ButtonRecord);
          TSystemDialogAnswers::AnswerBox(IDOK);
          Deliver();  // refused
          EXPECT_EQ(Waiting, FileBytes(RecordingFile)) << "the take that waited, as it was";
          EXPECT_EQ("00:00:00:100", F->LabelTime->GetCaption()) << "its length";
          EXPECT_TRUE(F->ActionKeep->GetEnabled());
          break;
        }
        case TState::TimedStop:
          TSystemDialogAnswers::AnswerBox(IDOK);
          TFakeClocks::Advance(10000);
          EXPECT_TRUE(PumpUntil([&] { return !F->StopAfterEnabled && TSystemDialogAnswers::AllAnswered(); }, 5000));
          break;
        case TState::CloseBoxCancelled:
          ClickMouse(F->ButtonPause);
          TSystemDialogAnswers::AnswerBox(IDCANCEL);
          SendClickAt(FramePoint(F->GetHandle(), HTCLOSE));
          EXPECT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 5000));
          break;
        default:
          break;
      }
      ASSERT_TRUE(TSystemDialogAnswers::AllAnswered());
      if (Row.Answer) TSystemDialogAnswers::AnswerBox(Row.Answer);
      PressKeys({}, VK_ESCAPE);
      EXPECT_TRUE(PumpUntil(
          [&] {
            return TSystemDialogAnswers::AllAnswered() && (Row.Answer == IDCANCEL || F->GetModalResult() != mrNone);
          },
          5000));
      Closed = F->GetModalResult();
      if (Row.Answer != IDCANCEL) {
        if (Closed == mrNone) ClickButton(F->ButtonDiscard);  // the window would stay: the row has failed
        return;
      }
      F->UpdateState();
      Status = F->LabelLabelStatus->GetCaption();
      ExpectEveryTextWhole(F, F);
      if (Row.State == TState::Recording) {
        EXPECT_TRUE(Recorder->Capturing);
        Deliver();
      }
      ClickButton(F->ButtonKeep);
    });
    const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
    ASSERT_FALSE(Texts.empty()) << "the level capture's box";
    EXPECT_EQ(Row.Boxes, std::vector<std::string>(Texts.begin() + 1, Texts.end()));
    if (Row.Answer == IDCANCEL) {
      EXPECT_EQ(Row.Status, Status);
      EXPECT_EQ(mrNone, Closed) << "Cancel goes back to the window";
    } else {
      EXPECT_EQ(Row.Answer == IDYES ? mrOk : mrCancel, Closed);
    }
    // The take in the document at its cursor: its frames in order, each once.
    EXPECT_EQ(1000 + Row.Kept * Block, E->GetLength());
    if (E->GetLength() == 1000 + Row.Kept * Block) {
      int Differ = 0;
      for (int I = 0; I < Row.Kept * Block; ++I) Differ += DocSample(E, 400 + I) != TakeSample(I);
      EXPECT_EQ(0, Differ) << "frames of the take unlike what was recorded";
      EXPECT_EQ(DocSample(E, 400 + Row.Kept * Block), FixtureSample(400, 0)) << "what stood at the cursor follows";
    }
    EXPECT_FALSE(FileExists(RecordingFile)) << "kept, it is the document's; discarded, it is gone";
    E->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
}

// Keep of a take that holds nothing (paused before a block came) says that
// nothing was recorded, puts nothing into the document and leaves the window
// ready, with nothing to keep.
TEST_F(RecordCommand, KeepOfATakeThatHoldsNothingSaysNothingWasRecorded) {
  TAudioEditor2* E = NewDocument(8000, 1, 1000)->AudioEditor;
  TSystemDialogAnswers::Clear();
  std::string Status;
  bool KeepEnabled = true;
  TModalResult After = mrOk;
  Run([&](TRecordControlForm* F) {
    ClickMouse(F->ButtonRecord);
    ClickMouse(F->ButtonPause);
    TSystemDialogAnswers::AnswerBox(IDOK);
    ClickButton(F->ButtonKeep);
    After = F->GetModalResult();
    F->UpdateState();
    Status = F->LabelLabelStatus->GetCaption();
    KeepEnabled = F->ActionKeep->GetEnabled();
    EXPECT_FALSE(FileExists(RecordingFile));
    ClickButton(F->ButtonDiscard);
  });
  const std::vector<std::string> Texts = TSystemDialogAnswers::Texts();
  ASSERT_FALSE(Texts.empty()) << "the level capture's box";
  EXPECT_EQ(std::vector<std::string>{"Nothing was recorded: there is nothing to keep."},
            std::vector<std::string>(Texts.begin() + 1, Texts.end()));
  EXPECT_EQ(mrNone, After) << "the window stays";
  EXPECT_EQ("[ Ready ]", Status);
  EXPECT_FALSE(KeepEnabled);
  EXPECT_EQ(1000, E->GetLength());
  EXPECT_FALSE(E->CanUndo());
  EXPECT_FALSE(FileExists(RecordingFile));
}

TEST_F(RecordCommand, WithoutASoundDeviceTheWindowSaysWhatIsMissingAndStaysUsable) {
  TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
  TAudioEditor2* E = NewDocument(44100, 2, 1000)->AudioEditor;
  Run([](TRecordControlForm* F) {
    EXPECT_EQ(0, F->ComboBoxDevice->GetItems()->GetCount());
    EXPECT_EQ(0, F->ComboBoxMixer->GetItems()->GetCount());
    EXPECT_EQ(0, F->spSkinGaugeLeft->GetValue());
    TSystemDialogAnswers::AnswerBox(IDOK);
    ClickMouse(F->ButtonRecord);
    F->UpdateState();
    EXPECT_EQ("[ Ready ]", F->LabelLabelStatus->GetCaption());
    EXPECT_TRUE(F->ActionRecord->GetEnabled());
    EXPECT_FALSE(F->ActionKeep->GetEnabled());
    ClickButton(F->ButtonDiscard);
  });
  // One missing device, one message as the window opens.
  EXPECT_EQ(
      (std::vector<std::string>{"No Line In detected. Please check the audio device.", "Error when start recording."}),
      TSystemDialogAnswers::Texts());
  for (const auto& B : TSystemDialogAnswers::Boxes()) EXPECT_EQ("Sonvelt", B.Caption);
  EXPECT_FALSE(FileExists(RecordingFile));
  EXPECT_EQ(1000, E->GetLength());
}

// Record by its key without a sound device: the user clicks OK in the console's
// message, then clicks the document's waveform and Discard. The console stays
// modal in front: the click leaves the waveform's cursor where it was (it moved
// it, and the console fell behind the main window).
TEST_F(RecordCommand, WithoutASoundDeviceTheConsoleIsModalAfterItsMessage) {
  TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
  TChildForm* Doc = NewDocument(44100, 2, 44100);
  TAudioEditor2* E = Doc->AudioEditor;
  E->SetCursor(30000);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  struct TScript {
    TAudioEditor2* Editor;
    HWND Answered = nullptr;
    std::vector<std::string> Boxes;
    bool Clicked = false, MainEnabled = false, WaveformCovered = false;
    int TicksAfter = 0;
    static TScript*& Running() {
      static TScript* S = nullptr;
      return S;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
      TScript& S = *Running();
      if (HWND Box = TSystemDialogAnswers::ShownBox()) {
        if (Box == S.Answered) return;
        S.Answered = Box;
        S.Boxes.push_back(MessageBoxWords(Box));
        RECT R;
        GetWindowRect(GetDlgItem(Box, IDOK), &R);
        SendClickAt(CentreOf(R));
        return;
      }
      TRecordControlForm* F = OpenConsole();
      if (!F) return;
      if (!S.Clicked) {
        if (!F->GetFormState().Contains(fsModal) || !IsWindowVisible(F->GetHandle())) return;
        S.Clicked = true;
        S.MainEnabled = IsWindowEnabled(MainFormInstance->GetHandle()) != 0;
        // A point of the waveform beside the console.
        RECT Wave, Console;
        GetWindowRect(S.Editor->GetHandle(), &Wave);
        GetWindowRect(F->GetHandle(), &Console);
        POINT At{Wave.left + 20, (Wave.top + Wave.bottom) / 2};
        if (PtInRect(&Console, At)) At.x = Wave.right - 20;
        S.WaveformCovered = PtInRect(&Console, At);
        RECT Discard;
        GetWindowRect(F->ButtonDiscard->GetHandle(), &Discard);
        SendClickAt(At);
        SendClickAt(CentreOf(Discard));
        return;
      }
      // A console behind the main window never sees its Discard click.
      if (++S.TicksAfter == 400) ClickButton(F->ButtonDiscard);
    }
  } Script{E};
  TScript::Running() = &Script;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 30, &TScript::Tick);
  PressKeys({}, VK_F5);
  PumpUntil([&] { return Script.Clicked && !OpenConsole(); }, 30000);
  KillTimer(nullptr, Timer);
  ASSERT_TRUE(Script.Clicked);
  ASSERT_FALSE(Script.WaveformCovered);
  EXPECT_EQ(std::vector<std::string>{"No Line In detected. Please check the audio device."}, Script.Boxes);
  EXPECT_FALSE(Script.MainEnabled);
  EXPECT_EQ(30000, E->GetCursor()) << "the main window took the click";
  EXPECT_LT(Script.TicksAfter, 400) << "the console's Discard was covered";
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
  EXPECT_EQ(44100, E->GetLength());
}
