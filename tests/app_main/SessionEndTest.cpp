// The session's end in every state the program can be in, as the system brings it
// (from another thread: the question of the end to each top-level window, then the
// end with the answer of them all), answered by a user at the mouse: under any open
// window (a dialog of ours or of the system, a message box, a menu or a popup) the
// end goes on when nothing is changed; a changed document is asked about over the
// open window, Yes saves it in its own format with no further dialog, No leaves
// its file, and either ends the session with what Exit stores stored; Cancel
// refuses the end, and so does running work (an effect, a batch run), without a
// question, and the user is told so, and of which work, once it has finished.
// And the activation after running work: another program brought to the front
// meanwhile stays there.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/BookmarkForm.h"
#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/RecordControlForm.h"
#include "engine/files/WavFile.h"
#include "framework/FileUtils.h"
#include "framework/Image.h"
#include "framework/ModalWindows.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/FakeRecorder.h"
#include "tests/app_main/KeyboardUser.h"
#include "tests/suite_bars/BarRealInput.h"

namespace {

// What stands open when the session ends.
enum class TOpen {
  Nothing,
  Options,
  NewSample,
  Amplify,
  Recording,
  BatchIdle,
  Box,
  FileDialog,
  BarMenu,
  WaveformMenu,
  TimeMenu,
  SystemMenu,
  EditMenu,
  BatchRunning,
  Work,
  // The recording window with a take: recording, paused, or stopped with what it holds.
  Taking,
  TakePaused,
  TakeStopped
};
enum class TDocs { None, Unchanged, Changed };

// A long document: its effect and its batch run let the queue run several times.
constexpr int WorkFrames = 3 * 65536 + 4000;

// The take the stand-in recorder delivers: half a second at the documents' 8000 Hz,
// mono, of samples a 16-bit file holds exactly.
constexpr int TakeFrames = 4000;
int TakeSample(int Frame) { return (Frame * 7919) % 20001 - 10000; }

bool IsTake(TOpen Open) { return Open == TOpen::Taking || Open == TOpen::TakePaused || Open == TOpen::TakeStopped; }

// The first channel of a 16-bit WAV file, as it holds it.
std::vector<int> Samples16(const std::string& Path) {
  TWavReader Reader(Path);
  const int Channels = Reader.GetFormat().Channels;
  std::vector<int16_t> Raw(size_t(Reader.GetLengthFrames()) * size_t(Channels));
  Raw.resize(size_t(Reader.ReadInt16(Raw.data(), Reader.GetLengthFrames())) * size_t(Channels));
  std::vector<int> Left;
  for (size_t I = 0; I < Raw.size(); I += size_t(Channels)) Left.push_back(Raw[I]);
  return Left;
}

std::string ClassOf(HWND W) {
  wchar_t Class[64] = {};
  GetClassNameW(W, Class, 64);
  return WideToUtf8(Class);
}

// The shown modal form of this class; null when none shows.
TCustomForm* ShownModal(const std::string& ClassName) {
  for (int I = 0; I < Screen->GetFormCount(); ++I) {
    TCustomForm* F = Screen->GetForms(I);
    if (F->ClassName() == ClassName && F->GetFormState().Contains(fsModal) && F->HandleAllocated() &&
        IsWindowVisible(F->GetHandle()) && IsWindowEnabled(F->GetHandle()))
      return F;
  }
  return nullptr;
}

bool ContextMenuShowing() {
  bool Shown = false;
  EnumWindows(
      [](HWND W, LPARAM Data) -> BOOL {
        if (ClassOf(W) == "#32768" && IsWindowVisible(W)) *reinterpret_cast<bool*>(Data) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Shown));
  return Shown;
}

TBatchConverterForm* BatchConverter() {
  for (int I = 0; I < Screen->GetFormCount(); ++I)
    if (auto* F = dynamic_cast<TBatchConverterForm*>(Screen->GetForms(I))) return F;
  return nullptr;
}

// The system ending the session from a thread of its own: the question of the end
// to the main window, then to every other top-level window of the program's
// thread, then the end with the answer of them all. Or as Wine ends it (Wine): the
// question to every top-level window at once, without waiting for one before the
// next; when they have not all answered within GiveUpMs, the user has cancelled
// the system's wait for the program, and the end is refused, as the system tells
// every window with the end's message.
class TSystemEnd {
public:
  TSystemEnd() = default;
  explicit TSystemEnd(bool Wine, int GiveUpMs = 600000) : FWine(Wine), FGiveUpMs(GiveUpMs) {}
  // Call on the program's thread: the main window's question waits in its queue
  // when this returns, so that the next look at the queue takes it, under whatever
  // runs then.
  void Begin(HWND Main) {
    const DWORD Thread = GetCurrentThreadId();
    std::vector<HWND> Windows{Main};
    EnumThreadWindows(
        Thread,
        [](HWND W, LPARAM Data) -> BOOL {
          auto* List = reinterpret_cast<std::vector<HWND>*>(Data);
          if (W != List->front()) List->push_back(W);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&Windows));
    FSent = GetTickCount();
    if (FWine) {
      FThread = std::thread([Windows, Answer = FAnswer, GiveUp = FGiveUpMs, GaveUp = FGaveUp] {
        TAnswers Query, End;
        const bool Answered = SendToAll(Windows, WM_QUERYENDSESSION, 0, Query, GiveUp);
        *GaveUp = !Answered;
        const bool Ends = Answered && !Query.Refused;
        SendToAll(Windows, WM_ENDSESSION, Ends, End, 600000);
        *Answer = Ends ? 1 : 0;
      });
    } else {
      FThread = std::thread([Windows, Answer = FAnswer] {
        // A window gone meanwhile (a menu the question closed) has no say.
        auto Send = [](HWND W, UINT Msg, WPARAM Param, bool& Gone) {
          DWORD_PTR Result = 0;
          Gone = !SendMessageTimeoutW(W, Msg, Param, ENDSESSION_LOGOFF, SMTO_NORMAL, 600000, &Result);
          return Result != 0;
        };
        bool Ends = true, Gone = false;
        for (HWND W : Windows)
          if (!Send(W, WM_QUERYENDSESSION, 0, Gone) && !Gone) Ends = false;
        for (HWND W : Windows) Send(W, WM_ENDSESSION, Ends, Gone);
        *Answer = Ends ? 1 : 0;
      });
    }
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && *FAnswer < 0) Sleep(1);
  }
  bool Began() const { return FThread.joinable(); }
  // -1 while the system waits for the program's answers, else whether the session ends.
  int Answer() const { return *FAnswer; }
  // Whether the user cancelled the system's wait for the program's answers.
  bool GaveUp() const { return *FGaveUp; }
  // GetTickCount when the question was sent.
  DWORD Sent() const { return FSent; }
  ~TSystemEnd() {
    if (!FThread.joinable()) return;
    if (*FAnswer >= 0)
      FThread.join();
    else
      FThread.detach();
  }

private:
  struct TAnswers {
    int Left = 0;
    bool Refused = false;
  };
  static void CALLBACK Answered(HWND W, UINT Msg, ULONG_PTR Data, LRESULT Result) {
    auto* A = reinterpret_cast<TAnswers*>(Data);
    // A window gone meanwhile (a menu the question closed) has no say.
    if (Msg == WM_QUERYENDSESSION && !Result && IsWindow(W)) A->Refused = true;
    --A->Left;
  }
  // Sends to every window without waiting, then waits for their answers, which
  // come as this thread looks at its queue; false when they have not all come
  // within GiveUpMs.
  static bool SendToAll(const std::vector<HWND>& Windows, UINT Msg, WPARAM Param, TAnswers& A, int GiveUpMs) {
    for (HWND W : Windows)
      if (SendMessageCallbackW(W, Msg, Param, ENDSESSION_LOGOFF, Answered, reinterpret_cast<ULONG_PTR>(&A))) ++A.Left;
    const DWORD Start = GetTickCount();
    while (A.Left > 0) {
      if (GetTickCount() - Start >= DWORD(GiveUpMs)) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      MSG M;
      while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&M);
    }
    return true;
  }
  bool FWine = false;
  int FGiveUpMs = 600000;
  DWORD FSent = 0;
  std::shared_ptr<std::atomic<int>> FAnswer = std::make_shared<std::atomic<int>>(-1);
  std::shared_ptr<std::atomic<bool>> FGaveUp = std::make_shared<std::atomic<bool>>(false);
  std::thread FThread;
};

// The session's end in a row: once the row's state stands, the system begins to
// end the session, and a user at the mouse (the keyboard user clicking) answers
// each window the end brings up (the save question), leaving
// alone the windows that stood before; once the system has its answer, what the
// row left open is closed, unless the program is ending.
struct TSessionDriver {
  static inline std::function<bool()> Ready;  // the row's state stands
  // Runs once when the system has its answer, before what the row left open is closed.
  static inline std::function<void()> Answered;
  static inline TSystemEnd* System = nullptr;
  static inline TMainForm* Main = nullptr;
  // A loop of the ended program still ran well after the end (a window or a menu
  // stayed): it was closed, so that the test goes on.
  static inline bool Stayed = false;

  static void Start(TMainForm* AMain, WORD Answer, std::function<bool()> AReady, TSystemEnd* ASystem) {
    Main = AMain;
    Ready = std::move(AReady);
    System = ASystem;
    Before.clear();
    Stayed = false;
    TicksAfterEnd = 0;
    TKeyboardUser::Start();
    TKeyboardUser::Clicks = true;
    // A box after the system's answer (the word that the end was refused) is read
    // and closed with its OK.
    TKeyboardUser::KeyFor = [Answer](const TKeyboardUser::TStep& S) {
      return S.Kind == "box" && System && System->Answer() < 0 ? Answer : WORD(VK_RETURN);
    };
    TKeyboardUser::Leave = [](HWND W) {
      return !System || !System->Began() || (System->Answer() >= 0 && ClassOf(W) != "#32770") || Before.count(W);
    };
    if (!Timer) Timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    Ready = nullptr;
    Answered = nullptr;
    System = nullptr;
    TKeyboardUser::Stop();
  }
  // Looks at the row's state at the next pass over the queue too (the first of
  // work started right after this), not only at the ticks.
  static void LookAtNextPass() {
    TNextPass::Run([] { Tick(nullptr, 0, 0, 0); });
  }

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!System) return;
    if (!System->Began()) {
      if (!Ready || !Ready()) return;
      EnumThreadWindows(
          GetCurrentThreadId(),
          [](HWND W, LPARAM) -> BOOL {
            if (IsWindowVisible(W)) Before.insert(W);
            return TRUE;
          },
          0);
      System->Begin(Main->GetHandle());
      return;
    }
    if (System->Answer() < 0) return;
    if (Answered) std::exchange(Answered, nullptr)();
    if (!Application->GetTerminated())
      CloseWhatIsLeft();
    else if (++TicksAfterEnd > 100) {
      Stayed = true;
      CloseWhatIsLeft();
    }
  }
  static void CloseWhatIsLeft() {
    if (TopActiveBarControl()) TopActiveBarControl()->CloseBar();
    if (ContextMenuShowing()) {
      Tap(VK_ESCAPE);
      return;
    }
    HWND W = GetActiveWindow();
    if (!W || !IsWindowVisible(W) || W == Main->GetHandle()) return;
    if (ClassOf(W) == "#32770") {
      if (Before.count(W)) PostMessageW(W, WM_COMMAND, IDCANCEL, 0);
    } else if (auto* F = dynamic_cast<TCustomForm*>(TWinControl::FindControl(W));
               F && F->GetFormState().Contains(fsModal) && !(BatchConverter() && BatchConverter()->GetRunning()))
      F->SetModalResult(mrCancel);
  }
  static inline std::set<HWND> Before;  // the windows that showed when the end came
  static inline UINT_PTR Timer = 0;
  static inline int TicksAfterEnd = 0;
};

// Runs Step once from the message loop, also when it starts a modal loop of its own.
struct TOpener {
  static inline std::function<void()> Step;
  static inline bool Done = true;
  static void Start(std::function<void()> S) {
    Step = std::move(S);
    Done = false;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      auto Run = std::move(Step);
      Step = nullptr;
      if (Run) Run();
      Done = true;
    });
  }
};

DWORD StoredDword(const wchar_t* Name) {
  DWORD Value = 0, Size = sizeof Value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0", Name, RRF_RT_REG_DWORD, nullptr, &Value, &Size) !=
      ERROR_SUCCESS)
    return 0;
  return Value;
}

class SessionEnd : public MainFixture {
protected:
  void TearDown() override {
    TSessionDriver::Stop();
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    MainFixture::TearDown();
  }

  // The program as the session left it goes, its documents without questions, and
  // a fresh application serves the next start (the ended one is terminated).
  void EndProgram() {
    FreeMain();
    MSG M;
    while (PeekMessageW(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    Free(Application);
    Application = TApplication::Create(nullptr);
  }

  // Starts opening What and returns whether it stands.
  std::function<bool()> OpenState(TOpen What) {
    TGlobalVars& G = *GlobalVarsRecord;
    switch (What) {
      case TOpen::Nothing:
        return [] { return true; };
      case TOpen::Options:
        TOpener::Start([this] { Main->ActionOptions->Execute(); });
        return [] { return ShownModal("TOptionsForm") != nullptr; };
      case TOpen::NewSample:
        Main->RealNewFileDialog = true;
        G.OP_PromptNewFile = true;
        TOpener::Start([this] { Main->ActionNewFile->Execute(); });
        return [] { return ShownModal("TNewFileForm") != nullptr; };
      case TOpen::Amplify:
        TOpener::Start([this] { Main->ActionAmplify->Execute(); });
        return [] { return ShownModal("TAmplifyForm") != nullptr; };
      case TOpen::Recording:
      case TOpen::Taking:
      case TOpen::TakePaused:
      case TOpen::TakeStopped:
        TFakeRecord::Reset();
        TRecordControlForm::RecorderClass = TFakeRecord::StaticClass();
        G.TempFolder = Folder + "temp\\";
        // Without a document the take becomes one of this format.
        G.OP_PromptNewFile = false;
        G.OP_DefSample = 8000;
        G.OP_DefChannel = 1;
        // This machine's level capture says it has no device first.
        TSystemDialogAnswers::AnswerBox(IDOK);
        TOpener::Start([this] { Main->ActionRecord->Execute(); });
        return [What, Begun = false]() mutable {
          auto* F = static_cast<TRecordControlForm*>(ShownModal("TRecordControlForm"));
          if (!F) return false;
          if (IsTake(What) && !std::exchange(Begun, true)) Take(F, What);
          return true;
        };
      case TOpen::BatchIdle:
        TOpener::Start([this] { Main->ActionBatch->Execute(); });
        return [] { return ShownModal("TBatchConverterForm") != nullptr; };
      case TOpen::BatchRunning: {
        const std::string Input = Folder + "batch\\long.wav";
        ForceDirectories(Folder + "batch\\out\\");
        // Each row's output under its own name, not numbered after an earlier row's.
        DeleteFileW(Utf8ToWide(Folder + "batch\\out\\long.wav").c_str());
        WriteTestWav(Input, 44100, 2, WorkFrames);
        G.BatchFileSaveFolderUseTheSame = false;
        G.BatchFileSaveFolderpath = Folder + "batch\\out\\";
        TModalAnswers::Add("TBatchConverterForm", [Input](TCustomForm* F) {
          auto* Batch = static_cast<TBatchConverterForm*>(F);
          Batch->AddBatchFile(Input);
          TSessionDriver::LookAtNextPass();
          Batch->ConvertAllFiles();
        });
        TOpener::Start([this] { Main->ActionBatch->Execute(); });
        return [] { return BatchConverter() && BatchConverter()->GetRunning(); };
      }
      case TOpen::Box:
        TOpener::Start([this] { Main->ActionLoadCD->Execute(); });
        return [] { return TSystemDialogAnswers::ShownBox() != nullptr; };
      case TOpen::FileDialog:
        Main->RealOpenDialog = true;
        TOpener::Start([this] { Main->ActionOpenFile->Execute(); });
        return [] { return ShownFileDialog() != nullptr; };
      case TOpen::BarMenu: {
        const RECT Title = BarMenuTitleRect(Main, "dxBarSubItemFile");
        EXPECT_FALSE(IsRectEmpty(&Title));
        SendClickAt(CentreOf(Title));
        return [this] { return BarMenuShowing(Main, "dxBarSubItemFile"); };
      }
      case TOpen::WaveformMenu: {
        Main->RealPopups = true;
        HWND Wave = Main->ActiveDocument()->AudioEditor->GetHandle();
        RECT R;
        GetWindowRect(Wave, &R);
        RightClickAt(CentreOf(R));
        return [] { return ContextMenuShowing(); };
      }
      case TOpen::TimeMenu: {
        TControl* Time = Main->ImageStart;
        RightClickAt(Time->ClientToScreen(POINT{Time->GetWidth() / 2, Time->GetHeight() / 2}));
        return [this] {
          TCustomdxBarControl* W = Main->dxBarPopupMenuSelection->BarWindow();
          return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
        };
      }
      case TOpen::SystemMenu:
        // Alt+Space, as a user opens it.
        SendKey(VK_MENU, true);
        Tap(VK_SPACE);
        SendKey(VK_MENU, false);
        return [] { return ContextMenuShowing(); };
      case TOpen::EditMenu: {
        // A right click in Amplify's gain field once Amplify shows.
        TOpener::Start([this] { Main->ActionAmplify->Execute(); });
        auto Clicked = std::make_shared<bool>(false);
        return [Clicked] {
          TCustomForm* Amplify = ShownModal("TAmplifyForm");
          if (!Amplify) return false;
          if (!*Clicked) {
            auto* Gain = dynamic_cast<TWinControl*>(Amplify->FindComponent("EditAmplify"));
            if (!Gain || !Gain->HandleAllocated()) return false;
            RECT R;
            GetWindowRect(Gain->GetHandle(), &R);
            RightClickAt(CentreOf(R));
            *Clicked = true;
          }
          return ContextMenuShowing();
        };
      }
      case TOpen::Work:
        TOpener::Start([this] {
          TSessionDriver::LookAtNextPass();
          Main->ActionReverse->Execute();
        });
        return [] { return TAudioEditor2::AnyBusy() && TRunningWork::Running(); };
    }
    return nullptr;
  }

  // Records the take with the window's commands, and leaves the window recording,
  // paused, or stopped by a continue that failed (ready, with the take to keep).
  static void Take(TRecordControlForm* F, TOpen What) {
    F->ActionRecordExecute(nullptr);
    TSampleArray Block(TakeFrames);
    for (int I = 0; I < TakeFrames; ++I) Block[size_t(I)] = float(TakeSample(I)) / 32768;
    static_cast<TFakeRecord*>(F->AudioRecord)->Deliver(Block);
    if (What == TOpen::Taking) return;
    F->ActionPauseExecute(nullptr);
    if (What == TOpen::TakePaused) return;
    TFakeRecord::FailStart = true;
    TSystemDialogAnswers::AnswerBox(IDOK);
    F->ActionRecordExecute(nullptr);
    TFakeRecord::FailStart = false;
  }

  static void RightClickAt(POINT P) {
    SendMouse(P, 0);
    SendButton(MOUSEEVENTF_RIGHTDOWN);
    SendButton(MOUSEEVENTF_RIGHTUP);
  }
};

}  // namespace

// Each state by the answer to the save question, clicked: what is asked, what is
// written, what is stored, and whether the session ends (and the program with it).
TEST_F(SessionEnd, UnderAnyOpenWindowTheEndAsksForChangedDocumentsAndGoesOnUnlessCancelledOrWorkRuns) {
  struct TRow {
    const char* Name;
    TDocs Docs;
    TOpen Open;
    WORD Answer;  // the button clicked in the save question: Yes, No, Cancel
    bool Asked, Saved, Ends;
  };
  constexpr bool Y = true, N = false;
  constexpr WORD Yes = 'Y', No = 'N', Cancel = VK_ESCAPE;
  const TRow Rows[] = {
      {"no document", TDocs::None, TOpen::Nothing, 0, N, N, Y},
      {"no document, Options", TDocs::None, TOpen::Options, 0, N, N, Y},
      {"unchanged, New Sample", TDocs::Unchanged, TOpen::NewSample, 0, N, N, Y},
      {"unchanged, the Recording window", TDocs::Unchanged, TOpen::Recording, 0, N, N, Y},
      {"unchanged, the batch converter", TDocs::Unchanged, TOpen::BatchIdle, 0, N, N, Y},
      {"unchanged, a message box", TDocs::Unchanged, TOpen::Box, 0, N, N, Y},
      {"unchanged, the File menu", TDocs::Unchanged, TOpen::BarMenu, 0, N, N, Y},
      {"unchanged, the waveform's menu", TDocs::Unchanged, TOpen::WaveformMenu, 0, N, N, Y},
      {"changed, Yes", TDocs::Changed, TOpen::Nothing, Yes, Y, Y, Y},
      {"changed, No", TDocs::Changed, TOpen::Nothing, No, Y, N, Y},
      {"changed, Cancel", TDocs::Changed, TOpen::Nothing, Cancel, Y, N, N},
      {"changed, Amplify, Yes", TDocs::Changed, TOpen::Amplify, Yes, Y, Y, Y},
      {"changed, Amplify, No", TDocs::Changed, TOpen::Amplify, No, Y, N, Y},
      {"changed, Amplify, Cancel", TDocs::Changed, TOpen::Amplify, Cancel, Y, N, N},
      {"changed, Options, Cancel", TDocs::Changed, TOpen::Options, Cancel, Y, N, N},
      {"changed, the Recording window, No", TDocs::Changed, TOpen::Recording, No, Y, N, Y},
      {"changed, the batch converter, Yes", TDocs::Changed, TOpen::BatchIdle, Yes, Y, Y, Y},
      {"changed, the open dialog, Yes", TDocs::Changed, TOpen::FileDialog, Yes, Y, Y, Y},
      {"changed, a message box, No", TDocs::Changed, TOpen::Box, No, Y, N, Y},
      {"changed, the File menu, Yes", TDocs::Changed, TOpen::BarMenu, Yes, Y, Y, Y},
      {"changed, the File menu, Cancel", TDocs::Changed, TOpen::BarMenu, Cancel, Y, N, N},
      {"changed, the waveform's menu, Yes", TDocs::Changed, TOpen::WaveformMenu, Yes, Y, Y, Y},
      {"changed, the waveform's menu, No", TDocs::Changed, TOpen::WaveformMenu, No, Y, N, Y},
      {"changed, the waveform's menu, Cancel", TDocs::Changed, TOpen::WaveformMenu, Cancel, Y, N, N},
      {"changed, the time display's menu, Yes", TDocs::Changed, TOpen::TimeMenu, Yes, Y, Y, Y},
      {"unchanged, the system menu", TDocs::Unchanged, TOpen::SystemMenu, 0, N, N, Y},
      {"changed, the system menu, Yes", TDocs::Changed, TOpen::SystemMenu, Yes, Y, Y, Y},
      {"changed, the system menu, Cancel", TDocs::Changed, TOpen::SystemMenu, Cancel, Y, N, N},
      {"changed, Amplify's edit menu, No", TDocs::Changed, TOpen::EditMenu, No, Y, N, Y},
      {"changed, Amplify's edit menu, Cancel", TDocs::Changed, TOpen::EditMenu, Cancel, Y, N, N},
      {"no document, the batch converter running", TDocs::None, TOpen::BatchRunning, 0, N, N, N},
      {"changed, the batch converter running", TDocs::Changed, TOpen::BatchRunning, Yes, N, N, N},
      {"changed, an effect running", TDocs::Changed, TOpen::Work, Yes, N, N, N},
      // A take is a change of the document it goes into, or of a new one.
      {"unchanged, recording, Yes", TDocs::Unchanged, TOpen::Taking, Yes, Y, Y, Y},
      {"unchanged, recording, No", TDocs::Unchanged, TOpen::Taking, No, Y, N, Y},
      {"unchanged, recording, Cancel", TDocs::Unchanged, TOpen::Taking, Cancel, Y, N, N},
      {"changed, paused, Yes", TDocs::Changed, TOpen::TakePaused, Yes, Y, Y, Y},
      {"unchanged, paused, No", TDocs::Unchanged, TOpen::TakePaused, No, Y, N, Y},
      {"changed, paused, Cancel", TDocs::Changed, TOpen::TakePaused, Cancel, Y, N, N},
      {"unchanged, stopped with a take, Yes", TDocs::Unchanged, TOpen::TakeStopped, Yes, Y, Y, Y},
      {"changed, stopped with a take, No", TDocs::Changed, TOpen::TakeStopped, No, Y, N, Y},
      {"unchanged, stopped with a take, Cancel", TDocs::Unchanged, TOpen::TakeStopped, Cancel, Y, N, N},
      {"no document, recording, Yes", TDocs::None, TOpen::Taking, Yes, Y, Y, Y},
      {"no document, paused, No", TDocs::None, TOpen::TakePaused, No, Y, N, Y},
      {"no document, stopped with a take, Cancel", TDocs::None, TOpen::TakeStopped, Cancel, Y, N, N},
  };
  // The window the question comes over.
  auto Over = [](TOpen Open) -> std::string {
    switch (Open) {
      case TOpen::Options:
        return "TOptionsForm";
      case TOpen::NewSample:
        return "TNewFileForm";
      case TOpen::Amplify:
      case TOpen::EditMenu:
        return "TAmplifyForm";
      case TOpen::Recording:
      case TOpen::Taking:
      case TOpen::TakePaused:
      case TOpen::TakeStopped:
        return "TRecordControlForm";
      case TOpen::BatchIdle:
        return "TBatchConverterForm";
      case TOpen::Box:
        return "box";
      case TOpen::FileDialog:
        return "file";
      default:
        return "TTestMainForm";
    }
  };
  const std::string Path = Folder + "take.wav", Other = Folder + "other.wav", Long = Folder + "long.wav";
  // Where a take without a document is saved, and where one goes into take.wav.
  const std::string Untitled = Folder + "untitled take.wav";
  constexpr int TakeAt = 1000;
  const std::string Mru = GlobalVarsRecord->UserDataFolder + "MRUList";
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteTestWav(Path, 8000, 1, 40000);
    WriteTestWav(Other, 8000, 1, 800);
    StartMain();
    Main->RealQuestions = true;
    Main->RealFormatDialogs = true;
    TChildForm* Doc = nullptr;
    if (Row.Docs != TDocs::None) {
      Open(Other);
      Doc = Open(Path);
    }
    if (Row.Docs == TDocs::Changed) {
      TAudioEditor2* E = Doc->AudioEditor;
      E->SetSelectionActive(true);
      E->SetSelStart(0);
      E->SetSelEnd(8000);
      Main->ActionCutExecute(nullptr);
      ASSERT_TRUE(Doc->IsModified());
    }
    if (IsTake(Row.Open) && Doc) Doc->AudioEditor->SetCursor(TakeAt);
    if (IsTake(Row.Open) && !Doc) Main->SaveNames = {Untitled};
    // The work runs on a document of its own.
    if (Row.Open == TOpen::Work) {
      WriteTestWav(Long, 8000, 1, WorkFrames);
      Open(Long);
    }
    SetForegroundWindow(Main->GetHandle());
    Pump();
    DeleteFileW(Utf8ToWide(Mru).c_str());
    // Stored at the end only: the record holds a value the key does not.
    GlobalVarsRecord->DefAmplify = 321;
    const std::string Before = FileBytes(Path);

    TSystemEnd System;
    TSessionDriver::Start(Main, Row.Answer, OpenState(Row.Open), &System);
    // The recording window as the refused end left it.
    struct {
      bool Shown = false, Recording = false, Paused = false, Holds = false, Capturing = false;
    } Window;
    TSessionDriver::Answered = [&Window] {
      auto* F = static_cast<TRecordControlForm*>(ShownModal("TRecordControlForm"));
      if (!F) return;
      Window = {true, F->Recording, F->Paused, F->HoldsTake(), static_cast<TFakeRecord*>(F->AudioRecord)->Capturing};
    };
    ASSERT_TRUE(PumpUntil([&] { return System.Answer() >= 0 && TOpener::Done; }, 60000));
    // The program ends when the last loop sees the end.
    if (Row.Ends)
      PumpUntil([] { return Application->GetTerminated(); }, 3000);
    else
      Settle();
    // An end that running work refused is told once the work has finished.
    const bool Told = Row.Open == TOpen::BatchRunning || Row.Open == TOpen::Work;
    if (Told) {
      EXPECT_TRUE(PumpUntil([] { return !TKeyboardUser::Steps.empty() && TKeyboardUser::Idle(); }, 10000));
      Wait(600);  // and only once
    }
    TSessionDriver::Stop();

    EXPECT_EQ(Row.Ends, System.Answer() == 1);
    EXPECT_EQ(Row.Ends, Application->GetTerminated()) << "the program's end";
    EXPECT_FALSE(TSessionDriver::Stayed) << "a window or a menu stayed after the end";
    std::vector<std::string> Asked;
    if (Row.Asked) Asked.push_back("box");
    if (Told) Asked.push_back("box");
    EXPECT_EQ(Asked, TKeyboardUser::Kinds());
    if (Told && !TKeyboardUser::Steps.empty()) {
      EXPECT_EQ(TMainForm::EndRefusedNotice(Row.Open == TOpen::Work ? "the effect Reverse" : "a batch conversion"),
                TKeyboardUser::Steps.back().Text);
    }
    if (Row.Asked && !TKeyboardUser::Steps.empty()) {
      // A take is named, with what Yes writes; each question says what its answers
      // do at the session's end, Cancel's refusal of it too.
      const std::string Name = "\"" + Path + "\"";
      const std::string Cancel = "Cancel goes back to your work, and your session does not end.";
      std::string Question = "Do you want to save the changes you made to " + Name +
                             "?\r\n\r\nYes saves them. No discards them. " + Cancel;
      if (IsTake(Row.Open) && !Doc)
        Question =
            "Do you want to keep the recording you made and save it?\r\n\r\nYes puts the recording into a new "
            "document and saves it under a name you choose. No discards the recording.";
      else if (IsTake(Row.Open) && Row.Docs == TDocs::Unchanged)
        Question = "Do you want to keep the recording you made and save it into " + Name +
                   "?\r\n\r\nYes inserts the recording at the cursor and saves " + Name +
                   " with it. No discards the recording.";
      else if (IsTake(Row.Open))
        Question = "Do you want to save the changes you made to " + Name +
                   ", and the recording you made with them?\r\n\r\nYes inserts the recording at the cursor and "
                   "saves " +
                   Name + " with it and your changes. No discards the recording and your changes.";
      if (IsTake(Row.Open)) Question += " " + Cancel;
      EXPECT_EQ(Question, TKeyboardUser::Steps[0].Text);
      EXPECT_EQ(Over(Row.Open), TKeyboardUser::Steps[0].Over);
    }
    // Running work refused the end and finished whole.
    if (Row.Open == TOpen::Work) {
      EXPECT_EQ(FixtureSample(WorkFrames - 1, 0), DocSample(Main->ActiveEditor(), 0)) << "long.wav reversed";
    }
    if (Row.Open == TOpen::BatchRunning) {
      TWavHeader Out;
      EXPECT_TRUE(ReadWavHeader(Folder + "batch\\out\\long.wav", Out) && Out.DataBytes == WorkFrames * 4u);
    }
    TWavHeader Header;
    ASSERT_TRUE(ReadWavHeader(Path, Header));
    // take.wav as it was written before, or as saved: cut, and with the take at the cursor.
    const bool TakeKept = IsTake(Row.Open) && Row.Saved, DocSaved = Row.Saved && Doc;
    int Frames = 40000;
    if (DocSaved) Frames = (Row.Docs == TDocs::Changed ? 32000 : 40000) + (TakeKept ? TakeFrames : 0);
    EXPECT_EQ(uint32_t(Frames * 2), Header.DataBytes) << "take.wav's samples";
    if (!DocSaved) {
      EXPECT_EQ(Before, FileBytes(Path));
    }
    if (TakeKept) {
      EXPECT_FALSE(FileExists(GlobalVarsRecord->TempFolder + "Recording.wav")) << "the kept take's own file";
      const std::vector<int> Saved = Samples16(Doc ? Path : Untitled);
      const int At = Doc ? TakeAt : 0;
      ASSERT_EQ(size_t(Doc ? Frames : TakeFrames), Saved.size());
      int Differ = 0;
      for (int I = 0; I < TakeFrames; ++I) Differ += Saved[size_t(At + I)] != TakeSample(I);
      EXPECT_EQ(0, Differ) << "samples of the take unlike the capture";
      if (Doc) {
        const int Cut = Row.Docs == TDocs::Changed ? 8000 : 0;
        EXPECT_EQ(FixtureSample(Cut + TakeAt, 0), Saved[size_t(TakeAt + TakeFrames)])
            << "what stood at the cursor follows";
      }
    }
    if (IsTake(Row.Open) && !Row.Ends) {
      EXPECT_TRUE(Window.Shown && Window.Holds) << "the recording window went";
      EXPECT_EQ(Row.Open == TOpen::Taking, Window.Recording && Window.Capturing);
      EXPECT_EQ(Row.Open == TOpen::TakePaused, Window.Paused);
    }
    if (Doc) {
      EXPECT_EQ(Row.Docs == TDocs::Changed && !Row.Saved, Doc->IsModified());
    }
    // Stored as at Exit only when the session ends.
    EXPECT_EQ(Row.Ends, FileExists(Mru));
    EXPECT_EQ(Row.Ends ? 321u : 25u, StoredDword(L"DefAmplify"));
    if (Row.Ends && Doc) {
      EXPECT_NE(std::string::npos, FileBytes(Mru).find(Path + "\r\n")) << FileBytes(Mru);
    }
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    EndProgram();
    DeleteSettingsKey();
  }
}

// The system may end the program as soon as it has handled the end of the
// session: by then no file of a take not kept is left in the temporary folder,
// whatever came before (no question, No, Yes, an end refused and a second one
// answered No). A take kept is in the file saved, and its own file is gone too.
// (A close of the main window waits for the recording window: the session's end
// is the only road out of the program that passes it.)
TEST_F(SessionEnd, NoTakesFileOutlivesTheProgramWhateverRoadEndsIt) {
  const std::string Temp = Folder + "temp\\", Kept = Folder + "kept.wav";
  enum class TRoad { Unasked, No, Yes, RefusedThenNo };
  const struct {
    const char* Name;
    TRoad Road;
    std::vector<int> Answers;  // to the take's questions
  } Rows[] = {{"an end unasked", TRoad::Unasked, {}},
              {"an end answered No", TRoad::No, {IDNO}},
              {"an end answered Yes", TRoad::Yes, {IDYES}},
              {"an end refused with Cancel, then one answered No", TRoad::RefusedThenNo, {IDCANCEL, IDNO}}};
  // The temporary folder's files.
  const auto Files = [&Temp] {
    std::vector<std::string> Left;
    WIN32_FIND_DATAW Found;
    HANDLE Search = FindFirstFileW(Utf8ToWide(Temp + "*.*").c_str(), &Found);
    if (Search != INVALID_HANDLE_VALUE) {
      do {
        if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Left.push_back(WideToUtf8(Found.cFileName));
      } while (FindNextFileW(Search, &Found));
      FindClose(Search);
    }
    return Left;
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    DeleteFileW(Utf8ToWide(Kept).c_str());
    StartMain();
    Main->Answers = {Row.Answers.begin(), Row.Answers.end()};
    Main->SaveNames = {Kept};
    TFakeRecord::Reset();
    TRecordControlForm::RecorderClass = TFakeRecord::StaticClass();
    TGlobalVars& G = *GlobalVarsRecord;
    G.TempFolder = Temp;
    G.OP_PromptNewFile = false;
    G.OP_DefSample = 8000;
    G.OP_DefChannel = 1;
    TSystemDialogAnswers::AnswerBox(IDOK);
    std::vector<std::string> Left = {"not looked at"}, Growing;
    TModalAnswers::Add("TRecordControlForm", [&](TCustomForm* Form) {
      Take(static_cast<TRecordControlForm*>(Form), TOpen::Taking);
      Growing = Files();
      const HWND M = Main->GetHandle();
      switch (Row.Road) {
        case TRoad::RefusedThenNo:
          EXPECT_EQ(FALSE, SendMessageW(M, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
          SendMessageW(M, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
          [[fallthrough]];
        case TRoad::No:
        case TRoad::Yes:
          EXPECT_EQ(TRUE, SendMessageW(M, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
          [[fallthrough]];
        case TRoad::Unasked:
          SendMessageW(M, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
          // What the temporary folder holds when the program may be ended.
          Left = Files();
          break;
      }
    });
    Main->ActionRecord->Execute();
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_TRUE(Application->GetTerminated()) << "the program ends";
    EXPECT_EQ(1u, Growing.size()) << "the file the take grows in, while it grows";
    EXPECT_EQ(std::vector<std::string>{}, Left) << "as the end is handled";
    EXPECT_EQ(std::vector<std::string>{}, Files()) << "after the program's last step";
    EXPECT_TRUE(Main->Answers.empty()) << "the questions of the take";
    EXPECT_EQ(Row.Road == TRoad::Yes, FileExists(Kept));
    if (Row.Road == TRoad::Yes) {
      const std::vector<int> Saved = Samples16(Kept);
      EXPECT_EQ(size_t(TakeFrames), Saved.size());
      int Differ = 0;
      for (size_t I = 0; I < Saved.size(); ++I) Differ += Saved[I] != TakeSample(int(I));
      EXPECT_EQ(0, Differ) << "the saved take unlike what was recorded";
    }
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    EndProgram();
    DeleteSettingsKey();
  }
}

namespace {

class ActivationAfterWork : public MainFixture {};

std::string EditText(HWND Edit) {
  wchar_t Text[256] = {};
  SendMessageW(Edit, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(Text));
  return WideToUtf8(Text);
}

}  // namespace

// Reverse on a long document with "Processing..." as the program shows it, begun
// with the Bookmark List or the main window active: when the user stays, that
// window has the activation back at the end; when another program is brought to
// the front during the work, it keeps the front and Sonvelt takes no activation,
// and what the user types next lands there.
TEST_F(ActivationAfterWork, GoesBackOnlyWhileTheProgramIsStillInFront) {
  StartMain();
  FormProgressInstance = TFormProgress::Create(Application);
  const std::string Long = Folder + "long.wav";
  WriteTestWav(Long, 8000, 1, WorkFrames);
  TChildForm* Doc = Open(Long);
  ASSERT_NE(nullptr, Doc);
  BookmarkFormInstance->Show();
  for (bool AnotherProgram : {false, true})
    for (TCustomForm* Began : {static_cast<TCustomForm*>(BookmarkFormInstance), static_cast<TCustomForm*>(Main)}) {
      SCOPED_TRACE(std::string(AnotherProgram ? "another program brought forward" : "the user stays") + ", begun at " +
                   Began->ClassName());
      SetForegroundWindow(Began->GetHandle());
      ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Began->GetHandle(); }));
      const int Before = DocSample(Doc->AudioEditor, 0);
      std::optional<TOtherProgram> Other;
      bool WorkSeen = false;
      TOpener::Start([&] {
        TNextPass::Run([&] {
          WorkSeen = TRunningWork::Running();
          if (AnotherProgram) Other.emplace();
        });
        Main->ActionReverse->Execute();
      });
      ASSERT_TRUE(PumpUntil([] { return TOpener::Done && !TAudioEditor2::AnyBusy(); }, 30000));
      EXPECT_TRUE(WorkSeen) << "the other program came after the work";
      EXPECT_NE(Before, DocSample(Doc->AudioEditor, 0)) << "the effect did not run";
      // The activation handed back (or wrongly taken) at the work's end is in the queue.
      EXPECT_TRUE(Settle());
      if (!AnotherProgram) {
        PumpUntil([&] { return GetActiveWindow() == Began->GetHandle(); });
        EXPECT_EQ(Began->GetHandle(), GetActiveWindow());
        continue;
      }
      ASSERT_TRUE(Other->InFront());
      EXPECT_EQ(Other->Window(), GetForegroundWindow());
      EXPECT_EQ(nullptr, GetActiveWindow());
      HWND Edit = FindWindowExW(Other->Window(), nullptr, L"Edit", nullptr);
      ASSERT_NE(nullptr, Edit);
      Tap('K');
      EXPECT_TRUE(PumpUntil([&] { return EditText(Edit) == "k"; })) << EditText(Edit);
      // Nothing to save there: it ends without a question.
      SendMessageW(Edit, EM_SETMODIFY, FALSE, 0);
      Other.reset();
    }
  FreeAndNil(FormProgressInstance);
}

namespace {

// When the end's question is on screen (no window over its No button) and when
// it goes, in GetTickCount; when the system had its answer.
struct TQuestionWatch {
  static inline TSystemEnd* System = nullptr;
  static inline HWND Box = nullptr;
  static inline DWORD ShownAt = 0, GoneAt = 0, AnsweredAt = 0;
  // The recording window showed under the question, which overlaps it.
  static inline bool OverRecording = false;
  static void Start(TSystemEnd* S) {
    System = S;
    Box = nullptr;
    ShownAt = GoneAt = AnsweredAt = 0;
    OverRecording = false;
    if (!Timer) Timer = SetTimer(nullptr, 0, 10, &Tick);
  }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    System = nullptr;
  }

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!System || !System->Began()) return;
    const DWORD Now = GetTickCount();
    if (!AnsweredAt && System->Answer() >= 0) AnsweredAt = Now;
    if (Box) {
      if (!GoneAt && (!IsWindow(Box) || !IsWindowVisible(Box))) GoneAt = Now;
      // A question that stays after the end is answered is closed, so that the test goes on.
      if (!GoneAt && AnsweredAt && Now - AnsweredAt > 3000) PostMessageW(Box, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND W, LPARAM) -> BOOL {
          HWND No = GetDlgItem(W, IDNO);
          if (ClassOf(W) != "#32770" || !IsWindowVisible(W) || !No) return TRUE;
          RECT R;
          GetWindowRect(No, &R);
          if (WindowFromPoint(CentreOf(R)) != No) return TRUE;
          Box = W;
          return FALSE;
        },
        0);
    if (!Box) return;
    ShownAt = Now;
    for (int I = 0; I < Screen->GetFormCount(); ++I) {
      TCustomForm* F = Screen->GetForms(I);
      if (F->ClassName() != "TRecordControlForm" || !F->HandleAllocated() || !IsWindowVisible(F->GetHandle())) continue;
      RECT B, R, Both;
      GetWindowRect(Box, &B);
      GetWindowRect(F->GetHandle(), &R);
      OverRecording = IntersectRect(&Both, &B, &R);
    }
  }
  static inline UINT_PTR Timer = 0;
};

}  // namespace

// The session's end as Wine brings it (the question to every window at once, and
// a box of its own that lets the user stop waiting for the program), with the
// recording window holding a take (recording, paused, or stopped), the system
// menu of that window or of the main window open or not: the question is on the
// screen, over the recording window and taking clicks, within a second of the
// question's coming. Clicked, No ends the session without the take; when the
// user stops the system's wait instead, the end is refused and the question goes
// at once, leaving the recording window as it was.
TEST_F(SessionEnd, AsWineEndsItTheQuestionShowsAtOnceTakesClicksAndGoesWhenTheEndIsGivenUp) {
  struct TRow {
    const char* Name;
    TDocs Docs;
    TOpen Open;
    bool Menu;    // the system menu of the window in front is open
    WORD Answer;  // clicked in the question; 0: none, and the user stops the system's wait
  };
  constexpr WORD No = 'N';
  const TRow Rows[] = {
      {"recording, given up", TDocs::None, TOpen::Taking, false, 0},
      {"paused, its system menu open, given up", TDocs::Unchanged, TOpen::TakePaused, true, 0},
      {"stopped with a take, No", TDocs::None, TOpen::TakeStopped, false, No},
      {"recording, its system menu open, No", TDocs::Unchanged, TOpen::Taking, true, No},
      {"a changed document, the main window's system menu open, No", TDocs::Changed, TOpen::SystemMenu, false, No},
  };
  const std::string Path = Folder + "take.wav";
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteTestWav(Path, 8000, 1, 40000);
    StartMain();
    Main->RealQuestions = true;
    if (Row.Docs != TDocs::None) {
      TChildForm* Doc = Open(Path);
      if (Row.Docs == TDocs::Changed) {
        Doc->AudioEditor->SetSelectionActive(true);
        Doc->AudioEditor->SetSelStart(0);
        Doc->AudioEditor->SetSelEnd(8000);
        Main->ActionCutExecute(nullptr);
      }
    }
    SetForegroundWindow(Main->GetHandle());
    Pump();
    const bool Take = IsTake(Row.Open);
    std::function<bool()> Stands = OpenState(Row.Open);
    auto MenuAsked = std::make_shared<bool>(false);
    auto Ready = [Stands, MenuAsked, Menu = Row.Menu] {
      if (!Stands()) return false;
      if (!Menu) return true;
      if (!*MenuAsked) {
        // Alt+Space in the recording window, as a user opens its system menu.
        *MenuAsked = true;
        SendKey(VK_MENU, true);
        Tap(VK_SPACE);
        SendKey(VK_MENU, false);
      }
      return ContextMenuShowing();
    };
    TSystemEnd System(true, Row.Answer ? 600000 : 2000);
    TSessionDriver::Start(Main, Row.Answer, Ready, &System);
    // A user who lets the question be.
    if (!Row.Answer) TKeyboardUser::Leave = [](HWND) { return true; };
    TQuestionWatch::Start(&System);
    struct {
      bool Shown = false, Recording = false, Paused = false, Holds = false;
    } Window;
    TSessionDriver::Answered = [&Window] {
      auto* F = static_cast<TRecordControlForm*>(ShownModal("TRecordControlForm"));
      if (F) Window = {true, F->Recording, F->Paused, F->HoldsTake()};
    };
    ASSERT_TRUE(PumpUntil([&] { return System.Answer() >= 0 && TOpener::Done; }, 60000));
    PumpUntil([&] { return Application->GetTerminated() || TQuestionWatch::GoneAt; }, Row.Answer ? 3000 : 1500);
    TQuestionWatch::Stop();
    TSessionDriver::Stop();

    ASSERT_TRUE(TQuestionWatch::ShownAt) << "the question never showed, free to take a click";
    EXPECT_LT(TQuestionWatch::ShownAt - System.Sent(), 1000u) << "ms from the end's coming to the question on screen";
    EXPECT_EQ(Take, TQuestionWatch::OverRecording) << "the question over the recording window";
    EXPECT_EQ(Row.Answer != 0, System.Answer() == 1);
    EXPECT_EQ(Row.Answer == 0, System.GaveUp());
    EXPECT_EQ(Row.Answer != 0, Application->GetTerminated()) << "the program's end";
    if (!Row.Answer) {
      ASSERT_TRUE(TQuestionWatch::GoneAt) << "the question stayed after the end was given up";
      EXPECT_LT(int(TQuestionWatch::GoneAt) - int(TQuestionWatch::AnsweredAt), 1000);
      EXPECT_TRUE(Window.Shown && Window.Holds) << "the recording window went";
      EXPECT_EQ(Row.Open == TOpen::Taking, Window.Recording);
      EXPECT_EQ(Row.Open == TOpen::TakePaused, Window.Paused);
    }
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    TRecordControlForm::RecorderClass = TAudioRecord2::StaticClass();
    EndProgram();
    DeleteSettingsKey();
  }
}
