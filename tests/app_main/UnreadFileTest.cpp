// A file that fails to open leaves its window open under the file's name; no
// save road writes over that file when the user accepts every offer with Enter,
// and picking it by hand asks first, saying what will replace it, No the default.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/EditID3Form.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/Screenshot.h"

namespace {

// A user at the keyboard: each window that comes up over the main window (a
// message box, the file dialog, a dialog of the program) is answered with Enter
// once it has settled, unless KeyFor names another key; what each showed is kept.
struct TKeyboardUser {
  struct TStep {
    std::string Kind;  // "box", "file" or the dialog's class
    std::string Text;  // the box's text, the file dialog's name field
  };
  static inline std::vector<TStep> Steps;
  // The name typed into the file dialog before Enter; empty keeps its offer.
  static inline std::string TypeInFileDialog;
  static inline std::function<WORD(const TStep&)> KeyFor;
  // Runs before the key, with the window on screen (to fill a field, or a shot).
  static inline std::function<void(const TStep&, HWND)> Before;

  static void Start() {
    Steps.clear();
    TypeInFileDialog.clear();
    KeyFor = nullptr;
    Before = nullptr;
    Candidate = Pressed = nullptr;
    if (!Timer) Timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    KeyFor = nullptr;
    Before = nullptr;
  }
  static std::vector<std::string> Kinds() {
    std::vector<std::string> K;
    for (const TStep& S : Steps) K.push_back(S.Kind);
    return K;
  }
  // True while only the main window is up (no question or dialog in the way).
  static bool Idle() {
    HWND W = GetActiveWindow();
    return W && dynamic_cast<TMainForm*>(TWinControl::FindControl(W)) != nullptr;
  }

private:
  static std::string TextOf(HWND W) {
    wchar_t Text[2048] = {};
    GetWindowTextW(W, Text, 2048);
    return WideToUtf8(Text);
  }
  static TStep Describe(HWND W) {
    wchar_t Class[16] = {};
    GetClassNameW(W, Class, 16);
    if (lstrcmpW(Class, L"#32770") == 0) {
      if (HWND Static = GetDlgItem(W, 0xFFFF)) return {"box", TextOf(Static)};
      return {"file", TextOf(GetFocus())};
    }
    TWinControl* C = TWinControl::FindControl(W);
    return {C ? C->ClassName() : WideToUtf8(Class), ""};
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND W = GetActiveWindow();
    if (!W || !IsWindowVisible(W) || dynamic_cast<TMainForm*>(TWinControl::FindControl(W))) {
      Candidate = nullptr;
      return;
    }
    if (W != Candidate) {
      Candidate = W;
      Ticks = 0;
      return;
    }
    ++Ticks;
    // Settled for a moment; a window that stays after its key gets it again.
    if (Ticks < 4 || (W == Pressed && Ticks < 60)) return;
    Ticks = 0;
    if (W == Pressed) {
      // Enter did not close it (a dialog without a default button): Escape does,
      // and the step says so.
      Steps.push_back({"stuck", ""});
      Tap(VK_ESCAPE);
      return;
    }
    Pressed = W;
    TStep Step = Describe(W);
    if (Step.Kind == "file" && !TypeInFileDialog.empty()) SetWindowTextW(GetFocus(), Utf8ToWide(TypeInFileDialog).c_str());
    Steps.push_back(Step);
    if (Before) Before(Step, W);
    SetForegroundWindow(W);
    Tap(KeyFor ? KeyFor(Step) : WORD(VK_RETURN));
  }
  static inline UINT_PTR Timer = 0;
  static inline HWND Candidate = nullptr, Pressed = nullptr;
  static inline int Ticks = 0;
};

std::string Le16(int V) { return {char(V & 0xFF), char((V >> 8) & 0xFF)}; }
std::string Le32(uint32_t V) { return Le16(V & 0xFFFF) + Le16(V >> 16); }

struct TUnreadable {
  const char* Kind;
  const char* Name;
  std::string Bytes;
};

// Files the editor cannot read, each as a user meets it.
std::vector<TUnreadable> UnreadableFiles() {
  const std::string Fmt = "fmt " + Le32(16) + Le16(0x2222) + Le16(1) + Le32(8000) + Le32(16000) + Le16(2) + Le16(16);
  const std::string Data = "data" + Le32(8) + std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  return {
      {"text named .wav", "notes.wav", "Shopping: milk, bread, three lemons.\r\nCall the plumber on Tuesday.\r\n"},
      {"0 bytes", "empty.wav", ""},
      {"truncated header", "cut.wav", "RIFF" + Le32(36) + "WAVE" + "fmt " + Le32(16) + Le16(1) + Le16(2)},
      {"unknown coding", "coded.wav", "RIFF" + Le32(4 + uint32_t(Fmt.size() + Data.size())) + "WAVE" + Fmt + Data},
  };
}

class UnreadFile : public MainFixture {
protected:
  void TearDown() override {
    TKeyboardUser::Stop();
    MainFixture::TearDown();
  }

  void Write(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Utf8ToWide(Path).c_str(), std::ios::binary);
    Out << Bytes;
  }

  void EndMain() {
    for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
      auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
      Doc->AudioEditor->SetTag(DocumentSaved);
      Free(Doc);
    }
    Free(Main);
    Main = nullptr;
    Pump();
  }

  // Starts Sonvelt on Path as its command line does, with every question and
  // dialog shown for real; the user presses Enter on the error box. Returns the
  // window left open.
  TChildForm* StartOnUnreadable(const std::string& Path) {
    if (Main) EndMain();
    TKeyboardUser::Start();
    StartMain({Path});
    Main->RealQuestions = true;
    Main->RealSaveDialog = true;
    Main->RealFormatDialogs = true;
    EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1 && TKeyboardUser::Steps.size() == 1 &&
                                       TKeyboardUser::Idle(); }, 10000));
    if (TKeyboardUser::Steps.size() != 1 || Main->GetMDIChildCount() != 1) return nullptr;
    // The open's error box, whatever its reason.
    EXPECT_EQ("box", TKeyboardUser::Steps[0].Kind);
    EXPECT_FALSE(TKeyboardUser::Steps[0].Text.empty());
    TKeyboardUser::Steps.clear();
    return Main->ActiveDocument();
  }
};

}  // namespace

// Kinds of unreadable file by every road that saves: Enter at each step writes
// an untitled file beside it and leaves the unread file byte for byte.
TEST_F(UnreadFile, EnterAtEveryStepOfEachSaveRoadLeavesTheUnreadFileAsItWas) {
  GlobalVarsRecord->InsertSilenceTime = 250;
  const std::string Closing = "Do you want to save the changes you made to";
  struct TRoad {
    const char* Name;
    std::function<void(TMainForm*)> Walk;
    std::vector<std::string> Steps;
  };
  const TRoad Roads[] = {
      {"Ctrl+S",
       [](TMainForm* M) {
         SetForegroundWindow(M->GetHandle());
         PressKeys({VK_CONTROL}, 'S');
       },
       {"file", "TWaveFormatForm"}},
      {"Save As", [](TMainForm* M) { M->ActionSaveAsExecute(nullptr); }, {"file", "TWaveFormatForm"}},
      {"Save Select Region As after Insert Silence",
       [](TMainForm* M) {
         M->ActionInsertSilenceBeginExecute(nullptr);
         M->ActionSelectAllExecute(nullptr);
         M->ActionSaveSelectExecute(nullptr);
       },
       {"TInsertSilenceForm", "file", "TWaveFormatForm"}},
      {"close question after Insert Silence",
       [](TMainForm* M) {
         M->ActionInsertSilenceBeginExecute(nullptr);
         M->ActionCloseFileExecute(nullptr);
       },
       {"TInsertSilenceForm", "box", "file", "TWaveFormatForm"}},
      {"Exit's question after a tag edit",
       [](TMainForm* M) {
         TKeyboardUser::Before = [](const TKeyboardUser::TStep& S, HWND W) {
           if (S.Kind == "TEditID3Form")
             static_cast<TEditID3Form*>(TWinControl::FindControl(W))->EditTitle->SetText("Shopping list");
         };
         M->ActionEditID3Execute(nullptr);
         EXPECT_TRUE(M->CloseQuery());
       },
       {"TEditID3Form", "box", "file", "TWaveFormatForm"}},
  };
  for (const TUnreadable& F : UnreadableFiles()) {
    for (const TRoad& R : Roads) {
      SCOPED_TRACE(std::string(F.Kind) + " by " + R.Name);
      const std::string Path = Folder + F.Name;
      Write(Path, F.Bytes);
      TChildForm* Doc = StartOnUnreadable(Path);
      ASSERT_NE(nullptr, Doc);
      EXPECT_EQ(Path, Doc->GetCaption());
      const std::string Untitled = Folder + "Untitled" + std::to_string(Doc->GetTag());
      Main->SaveProposals.clear();

      R.Walk(Main);
      EXPECT_TRUE(PumpUntil([&] { return FileExists(Untitled + ".wav") && TKeyboardUser::Idle(); }, 15000));
      Pump();

      EXPECT_EQ(R.Steps, TKeyboardUser::Kinds());
      for (const auto& S : TKeyboardUser::Steps) {
        if (S.Kind == "box") {
          EXPECT_EQ(0u, S.Text.find(Closing)) << S.Text;
        }
      }
      EXPECT_EQ(std::vector<std::string>{Untitled}, Main->SaveProposals);
      EXPECT_EQ(F.Bytes, FileBytes(Path));
      TWavHeader H;
      EXPECT_TRUE(ReadWavHeader(Untitled + ".wav", H));
      const std::vector<std::string> Recent = Main->RecentFiles();
      EXPECT_EQ(Recent.end(), std::find(Recent.begin(), Recent.end(), Path));
      DeleteFileW(Utf8ToWide(Untitled + ".wav").c_str());
    }
  }
}

// The unread file typed into Save As: after the file dialog's own replace
// question, Sonvelt says the file could not be read and what replaces it, No the
// default, so Enter writes nothing. Yes writes the document there, which is then
// its own file: Ctrl+S saves it without a word.
TEST_F(UnreadFile, PickingTheUnreadFileByHandAsksFirstWithNoTheDefault) {
  for (const TUnreadable& F : UnreadableFiles()) {
    if (F.Bytes.empty()) continue;  // an empty file has nothing to lose
    SCOPED_TRACE(F.Kind);
    const std::string Path = Folder + F.Name;
    Write(Path, F.Bytes);
    TChildForm* Doc = StartOnUnreadable(Path);
    ASSERT_NE(nullptr, Doc);

    TKeyboardUser::TypeInFileDialog = Path;
    TKeyboardUser::Before = [](const TKeyboardUser::TStep& S, HWND) {
      if (S.Text.find("could not be read") != std::string::npos) SaveScreenshot("unread-file-question");
    };
    Main->ActionSaveAsExecute(nullptr);
    ASSERT_TRUE(PumpUntil([] { return TKeyboardUser::Idle(); }, 10000));
    ASSERT_EQ((std::vector<std::string>{"file", "box", "box"}), TKeyboardUser::Kinds());
    const std::string Question = TKeyboardUser::Steps[2].Text;
    EXPECT_EQ("\"" + Path + "\" could not be read when it was opened: this document does not hold what the file "
              "holds.\r\n\r\nSaving replaces everything in the file with no audio, written as a WAV file.\r\n\r\n"
              "Do you want to replace it?",
              Question);
    EXPECT_EQ(F.Bytes, FileBytes(Path));
    EXPECT_EQ(Path, Doc->FileName);
    EXPECT_TRUE(Doc->Untitled);

    // Yes, then Enter in Wave File Setup: the user's choice is written.
    TKeyboardUser::Steps.clear();
    TKeyboardUser::KeyFor = [](const TKeyboardUser::TStep& S) -> WORD {
      return S.Text.find("could not be read") != std::string::npos ? 'Y' : VK_RETURN;
    };
    Main->ActionSaveAsExecute(nullptr);
    ASSERT_TRUE(PumpUntil([] { return TKeyboardUser::Idle(); }, 10000));
    EXPECT_EQ((std::vector<std::string>{"file", "box", "box", "TWaveFormatForm"}), TKeyboardUser::Kinds());
    TWavHeader H;
    ASSERT_TRUE(ReadWavHeader(Path, H));
    EXPECT_EQ(0u, H.DataBytes);
    EXPECT_FALSE(Doc->Untitled);

    TKeyboardUser::Steps.clear();
    TKeyboardUser::KeyFor = nullptr;
    Main->ActionSaveFileExecute(nullptr);
    ASSERT_TRUE(PumpUntil([] { return TKeyboardUser::Idle(); }, 10000));
    EXPECT_EQ(std::vector<std::string>{"TWaveFormatForm"}, TKeyboardUser::Kinds());
  }
}
