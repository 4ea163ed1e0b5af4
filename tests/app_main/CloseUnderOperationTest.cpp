// A document or the program closed while a long operation runs on a document,
// by every road there is, with the real keys, clicks and messages arriving
// while the operation lets the message queue run. Nothing closes under the
// operation or after it: the keys and the clicks on the disabled window go
// nowhere; a close that a message asks for meanwhile meets the editor's busy
// error, and no command is offered meanwhile (one run then does nothing and says
// nothing). A close from outside (the taskbar,
// another program) while an effect's dialog is open closes nothing either: the
// dialog comes to the front, and Esc reaches it. In every case the program
// lives, no progress window stays, the document holds what the operation made
// of it and the other document keeps its unsaved edit.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "engine/document/AudioEditorOperation.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"
#include "net/Sha1.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_core/Typing.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/suite_bars/BarRealInput.h"

namespace {

constexpr const char* Busy = "The editor is busy with another operation.";

// Three blocks of the editor's work and a bit: every operation on it reports its
// progress, and lets the queue run, several times.
constexpr int LongFrames = 3 * 65536 + 4000;
// The unsaved edit of a document: these frames silenced.
constexpr int EditStart = 1000, EditEnd = 9000;

// The operations, and Amplify's dialog open on the document (a modal window
// whose command holds the document's editor).
enum class TOp { Effect, Open, Save, Paste, InsertFile, EffectDialog };

const char* Name(TOp Op) {
  switch (Op) {
    case TOp::Effect:
      return "Amplify";
    case TOp::Open:
      return "Open";
    case TOp::Save:
      return "Save";
    case TOp::Paste:
      return "Paste";
    case TOp::InsertFile:
      return "Insert File";
    case TOp::EffectDialog:
      return "Amplify's dialog";
  }
  return "";
}

// What the user meets: nothing at all, or the busy error.
enum class TOutcome { Ignored, Refused };

void Chord(WORD Modifier, WORD Key) {
  SendKey(Modifier, true);
  TapKeyboardKey(Key);
  SendKey(Modifier, false);
}

TdxBarItem* SubItem(TMainForm* Main, const char* Name) { return dynamic_cast<TdxBarItem*>(Main->FindComponent(Name)); }

// The screen rectangle of Item's link in the bar window W; empty when W does not show it.
RECT LinkRect(TCustomdxBarControl* W, TdxBarItem* Item) {
  TdxBarItemLinks* Links = W ? W->GetItemLinks() : nullptr;
  for (int I = 0; Item && Links && I < Links->ShownLinkCount(); ++I)
    if (Links->GetShownLink(I)->GetItem() == Item) return W->ItemScreenRect(Links->GetShownLink(I)->GetControl());
  return RECT{0, 0, 0, 0};
}

// Runs Step at the first tick that finds Ready true: the second half of a road
// whose first half opens a menu.
struct TWhenReady {
  static inline std::function<bool()> Ready;
  static inline std::function<void()> Step;
  static inline UINT_PTR Timer = 0;
  static void Start(std::function<bool()> R, std::function<void()> S) {
    Ready = std::move(R);
    Step = std::move(S);
    Timer = SetTimer(nullptr, 0, 20, &Tick);
  }
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    Ready = nullptr;
    Step = nullptr;
  }
  static bool Done() { return Timer == 0; }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (!Ready || !Ready()) return;
    std::function<void()> S = std::move(Step);
    Stop();
    S();
  }
};

// A window of another thread, as another program's, over the whole screen with
// the activation while it lives.
class TOtherWindowInFront {
public:
  TOtherWindowInFront() : FThread([this] { Run(); }) {
    while (!FWnd) Sleep(1);
  }
  ~TOtherWindowInFront() {
    PostMessageW(FWnd, WM_CLOSE, 0, 0);
    FThread.join();
  }
  HWND Handle() const { return FWnd; }
  // Up again, from its own thread: the display may stack a window that another
  // thread made at the same moment over it.
  void Raise() const { PostMessageW(FWnd, RaiseMessage, 0, 0); }

private:
  static constexpr UINT RaiseMessage = WM_APP + 1;
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
    if (Msg == WM_DESTROY) PostQuitMessage(0);
    if (Msg == RaiseMessage) {
      SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      SetForegroundWindow(Wnd);
      return 0;
    }
    return DefWindowProcW(Wnd, Msg, W, L);
  }
  void Run() {
    WNDCLASSW Class{};
    Class.lpfnWndProc = Proc;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.lpszClassName = L"OtherProgramWindow";
    Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    RegisterClassW(&Class);  // fails harmlessly the second time
    HWND Wnd = CreateWindowExW(0, Class.lpszClassName, L"Another program", WS_POPUP | WS_VISIBLE, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               Class.hInstance, nullptr);
    SetForegroundWindow(Wnd);
    FWnd = Wnd;
    MSG M;
    while (GetMessageW(&M, nullptr, 0, 0) > 0) DispatchMessageW(&M);
  }
  std::atomic<HWND> FWnd{nullptr};
  std::thread FThread;
};

bool SystemMenuShowing() {
  HWND Menu = FindWindowW(L"#32768", nullptr);
  return Menu && IsWindowVisible(Menu);
}

// Runs a command while the operation lets the queue run, as a click on its
// menu entry would arrive there; an error reaches the user as from the menu.
void CommandMeanwhile(TBasicAction* Action) {
  try {
    Action->Execute();
  } catch (...) {
    Application->HandleException(MainFormInstance);
  }
}

// The 16-bit mono sample of a WAV file's bytes at Frame; INT_MIN when there is none.
int FileSample(const std::string& Bytes, int Frame) {
  for (size_t At = 12; At + 8 <= Bytes.size();) {
    uint32_t Size;
    std::memcpy(&Size, Bytes.data() + At + 4, 4);
    if (Bytes.compare(At, 4, "data") == 0) {
      const size_t Offset = At + 8 + size_t(Frame) * 2;
      if (Offset + 2 > Bytes.size() || size_t(Frame) * 2 + 2 > Size) break;
      int16_t S;
      std::memcpy(&S, Bytes.data() + Offset, 2);
      return S;
    }
    At += 8 + Size + (Size & 1);
  }
  return INT_MIN;
}

std::string Sha1Of(const std::string& Bytes) {
  namespace Net = sonvelt::net;
  Net::Sha1Context C;
  uint8_t D[20];
  Net::Sha1Start(&C);
  Net::Sha1Update(&C, Bytes.data(), Bytes.size());
  Net::Sha1Finish(&C, D);
  std::string Hex;
  char B[3];
  for (uint8_t X : D) {
    std::snprintf(B, sizeof B, "%02x", X);
    Hex += B;
  }
  return Hex;
}

struct TKeys {
  const char* Name;
  // Chords pressed one after another: the modifiers held, then the key.
  std::vector<std::pair<std::vector<WORD>, WORD>> Chords;
};

enum class TLongOp { Effect, SaveAsMp3, SaveAsOgg, OpenMp3, PasteMix, InsertFile };

const char* Name(TLongOp Op) {
  switch (Op) {
    case TLongOp::Effect:
      return "Amplify";
    case TLongOp::SaveAsMp3:
      return "Save As to MP3";
    case TLongOp::SaveAsOgg:
      return "Save As to OGG";
    case TLongOp::OpenMp3:
      return "the open of an MP3";
    case TLongOp::PasteMix:
      return "Paste Mix";
    case TLongOp::InsertFile:
      return "Insert File";
  }
  return "";
}

std::string Lines(const std::vector<std::string>& S) {
  std::string R;
  for (const std::string& L : S) R += "  " + L + "\n";
  return R;
}

class CloseUnderOperation : public MainFixture {
protected:
  // One road: its name, what the user meets, and what it sends while the
  // operation runs (on the operation's document, the active one).
  struct TRoad {
    const char* Name;
    TOutcome Outcome;
    // Keys meet every operation; the other roads an effect and an open, where
    // the document is made under them.
    bool EveryOperation;
    std::function<void(CloseUnderOperation&, TChildForm*)> Send;
    // A close from outside the program: it meets a modal effect dialog too.
    bool FromOutside = false;
  };
  static const std::vector<TRoad>& Roads();

  void SetUp() override {
    MainFixture::SetUp();
    StartMain();
    FormProgressInstance = TFormProgress::Create(Application);
    WriteTestWav(Folder + "long.wav", 8000, 1, LongFrames);
    WriteTestWav(Folder + "other.wav", 8000, 1, 16000);
    // A paste converts what it takes from a document of another shape, block by block.
    WriteTestWav(Folder + "stereo.wav", 8000, 2, LongFrames);
  }
  void TearDown() override {
    TWhenReady::Stop();
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    if (Main) CloseEveryDocument();
    FreeAndNil(FormProgressInstance);
    MainFixture::TearDown();
  }
  void CloseEveryDocument() {
    for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
      auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
      Doc->AudioEditor->SetTag(DocumentSaved);
      Free(Doc);
    }
    Pump();
  }
  // The unsaved edit: EditStart to EditEnd silenced by the command.
  void Edit(TChildForm* Doc) {
    Doc->Show();
    Pump();
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(EditStart);
    E->SetSelEnd(EditEnd);
    Main->ActionSilenceSelectExecute(nullptr);
    ASSERT_TRUE(Doc->IsModified());
    // Nothing selected afterwards: an effect works on the whole document.
    E->SetSelEnd(E->GetSelStart());
  }
  static int Edited(int Frame) { return Frame >= EditStart && Frame < EditEnd ? 0 : FixtureSample(Frame, 0); }
  bool IsOpen(TChildForm* Doc) {
    for (int I = 0; I < Main->GetMDIChildCount(); ++I)
      if (Main->GetMDIChildren(I) == Doc) return true;
    return false;
  }
  // Other keeps its edit: still open, still unsaved, the edit and the rest in it.
  void ExpectOtherKept(TChildForm* Other) {
    ASSERT_TRUE(IsOpen(Other)) << "the other document went";
    EXPECT_TRUE(Other->IsModified());
    EXPECT_EQ(16000, Other->AudioEditor->GetLength());
    for (int Frame : {0, EditStart, 5000, EditEnd, 15999})
      EXPECT_EQ(Edited(Frame), DocSample(Other->AudioEditor, Frame));
  }
  // The program goes on: its window shows and takes input, and no progress stays.
  void ExpectLiving() {
    EXPECT_FALSE(Application->GetTerminated());
    EXPECT_TRUE(Main->GetVisible());
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
    EXPECT_FALSE(FormProgressInstance->GetVisible()) << "the progress window stayed";
    EXPECT_FALSE(TAudioEditor2::AnyBusy());
  }
  // Runs a command as a menu does: an error reaches the user.
  void Command(const std::function<void()>& Run) {
    try {
      Run();
    } catch (...) {
      Application->HandleException(Main);
    }
  }
  // Amplify 200 % through its dialog, on the whole document.
  void Amplify() {
    TModalAnswers::Add("TAmplifyForm", [](TCustomForm* F) {
      Retype(dynamic_cast<TEdit*>(F->FindComponent("EditAmplify")), "200");
      ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
    });
    Command([&] { RunCommand(Main->ActionAmplify); });
    EXPECT_TRUE(TModalAnswers::AllAnswered());
  }
  // Clicks the menu title, and the entry that runs Action once the menu shows.
  void MenuClicks(const char* Menu, TBasicAction* Action) {
    TMainForm* M = Main;
    SendClickAt(CentreOf(LinkRect(M->BarManager->MainMenuBarControl(), SubItem(M, Menu))));
    TdxBarItem* Item = MenuItemOf(M, Menu, Action);
    TWhenReady::Start(
        [=] { return BarMenuShowing(M, Menu); },
        [=] { SendClickAt(CentreOf(LinkRect(SubItem(M, Menu)->GetItemLinks()->GetBarControl(), Item))); });
  }
  // What the user can see of the program and the folder: every document (its
  // caption, length, some samples, changed or not, undo), every file's SHA-1,
  // and what was asked or shown.
  std::vector<std::string> State() {
    std::vector<std::string> S;
    for (int I = 0; I < Main->GetMDIChildCount(); ++I) {
      auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
      TAudioEditor2* E = Doc->AudioEditor;
      std::string Line = "document \"" + Doc->GetCaption() + "\" of " + std::to_string(E->GetLength()) + " frames";
      for (int64_t F : {int64_t(0), int64_t(5000), int64_t(70000), int64_t(E->GetLength() - 1)})
        if (F >= 0 && F < E->GetLength()) Line += " " + std::to_string(DocSample(E, int(F)));
      Line += Doc->IsModified() ? ", changed" : ", saved";
      Line += E->CanUndo() ? ", undo" : "";
      S.push_back(Line);
    }
    if (TChildForm* Active = Main->ActiveDocument()) S.push_back("active \"" + Active->GetCaption() + "\"");
    WIN32_FIND_DATAW Found;
    HANDLE Find = FindFirstFileW(Utf8ToWide(Folder + "*").c_str(), &Found);
    for (bool More = Find != INVALID_HANDLE_VALUE; More; More = FindNextFileW(Find, &Found)) {
      if (Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string File = WideToUtf8(Found.cFileName);
      S.push_back("file " + File + " " + Sha1Of(FileBytes(Folder + File)));
    }
    if (Find != INVALID_HANDLE_VALUE) FindClose(Find);
    for (const std::string& Q : Main->Questions) S.push_back("asked: " + Q);
    for (const std::string& T : TSystemDialogAnswers::Texts()) S.push_back("message: " + T);
    S.push_back("save dialogs " + std::to_string(Main->SaveProposals.size()) + ", format dialogs " +
                std::to_string(Main->FormatsShown.size()));
    for (const char* Menu : {"dxBarSubItemFile", "dxBarSubItemEdit", "dxBarSubItemWindow"})
      if (BarMenuShowing(Main, Menu)) S.push_back(std::string("menu open: ") + Menu);
    return S;
  }

  // Runs Op on a fresh document of long.wav (with other.wav open beside it),
  // Keys pressed as real input when its progress first shows; returns the state
  // once the work is over and the queue has run.
  std::vector<std::string> RunWithKeys(TLongOp Op, const TKeys* Keys) {
    SCOPED_TRACE(std::string(Name(Op)) + ", " + (Keys ? Keys->Name : "no keys"));
    CloseEveryDocument();
    for (const char* Out : {"out.mp3", "out.ogg"}) DeleteFile(Folder + Out);
    Main->Questions.clear();
    Main->SaveProposals.clear();
    Main->FormatsShown.clear();
    Main->Answers.clear();
    TSystemDialogAnswers::Clear();
    // Whatever a key asks is answered as the keys would: Yes, OK.
    for (int I = 0; I < 3; ++I) TSystemDialogAnswers::AnswerBox(IDOK);
    Main->Answers = {IDYES, IDYES, IDYES};
    Open(Folder + "other.wav");
    TChildForm* Doc = Op == TLongOp::OpenMp3 ? nullptr : Open(Folder + "long.wav");
    if (Op == TLongOp::PasteMix) {
      Main->ActionSelectAllExecute(nullptr);
      Main->ActionCopyExecute(nullptr);
      Doc->AudioEditor->SetSelectionActive(false);
      Doc->AudioEditor->SetCursor(0);
    }
    if (Op == TLongOp::InsertFile) {
      Doc->AudioEditor->SetSelectionActive(false);
      Doc->AudioEditor->SetCursor(0);
    }
    SetForegroundWindow(Main->GetHandle());
    Pump();
    TOnProgress During([&] {
      if (!Keys) return;
      for (const auto& [Held, Key] : Keys->Chords) {
        for (WORD H : Held) SendKey(H, true);
        TapKeyboardKey(Key);
        for (auto It = Held.rbegin(); It != Held.rend(); ++It) SendKey(*It, false);
        // Each chord reaches the queue while the work runs.
        Sleep(30);
        PumpMessages();
      }
    });
    Command([&] {
      switch (Op) {
        case TLongOp::Effect:
          TModalAnswers::Add("TAmplifyForm", [](TCustomForm* F) {
            Retype(dynamic_cast<TEdit*>(F->FindComponent("EditAmplify")), "200");
            ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
          });
          RunCommand(Main->ActionAmplify);
          break;
        case TLongOp::SaveAsMp3:
        case TLongOp::SaveAsOgg:
          Main->SaveNames = {Folder + (Op == TLongOp::SaveAsMp3 ? "out.mp3" : "out.ogg")};
          Main->FormatAnswers = {true};
          Main->ActionSaveAsExecute(Main);
          break;
        case TLongOp::OpenMp3:
          Main->OpenNames = {Folder + "made.mp3"};
          Main->ActionOpenFileExecute(nullptr);
          break;
        case TLongOp::PasteMix:
          TModalAnswers::Add("TPasteMixForm",
                             [](TCustomForm* F) { ClickButton(static_cast<TPasteMixForm*>(F)->ButtonOK); });
          Main->ActionPasteMixExecute(nullptr);
          break;
        case TLongOp::InsertFile:
          Main->OpenNames = {Folder + "long.wav"};
          Main->ActionInsertFileCurrentExecute(nullptr);
          break;
      }
    });
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    // A row that never typed while the work ran proves nothing.
    if (Keys) {
      EXPECT_TRUE(During.Acted) << "the work never showed its progress, so no key was typed under it";
    }
    // Whatever the keys left in the queue acts now, before the state is read.
    EXPECT_TRUE(
        PumpUntil([] { return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE)) == 0; }, 5000));
    Pump();
    std::vector<std::string> S = State();
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle())) << "the program takes no input";
    EXPECT_FALSE(FormProgressInstance->GetVisible());
    EXPECT_FALSE(TAudioEditor2::AnyBusy());
    TModalAnswers::Clear();
    return S;
  }
  void RunRow(TOp Op, bool EditedBefore, const TRoad& Road);
  void UnderEffectDialog(const TRoad& Road, TChildForm* Doc);
};

const std::vector<CloseUnderOperation::TRoad>& CloseUnderOperation::Roads() {
  using F = CloseUnderOperation;
  static const std::vector<TRoad> All = {
      // Keys: typed under the operation, they are dropped.
      {"Ctrl+F4", TOutcome::Ignored, true, [](F&, TChildForm*) { Chord(VK_CONTROL, VK_F4); }},
      {"Alt+-, C (the document's system menu)", TOutcome::Ignored, true,
       [](F&, TChildForm*) {
         Chord(VK_MENU, VK_OEM_MINUS);
         TWhenReady::Start(SystemMenuShowing, [] { TapKeyboardKey('C'); });
       }},
      {"Alt+F, X (File > Exit)", TOutcome::Ignored, true,
       [](F&, TChildForm*) {
         Chord(VK_MENU, 'F');
         TapKeyboardKey('X');
       }},
      {"Alt+F4", TOutcome::Ignored, true, [](F&, TChildForm*) { Chord(VK_MENU, VK_F4); }},
      // Clicks on the disabled window.
      {"a click on the document's close box", TOutcome::Ignored, false,
       [](F&, TChildForm* Doc) { SendClickAt(FramePoint(Doc->GetHandle(), HTCLOSE)); }},
      {"a click on the document's system menu", TOutcome::Ignored, false,
       [](F&, TChildForm* Doc) {
         SendClickAt(FramePoint(Doc->GetHandle(), HTSYSMENU));
         TWhenReady::Start(SystemMenuShowing, [] { TapKeyboardKey('C'); });
       }},
      {"clicks on Window > Close All", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { T.MenuClicks("dxBarSubItemWindow", T.Main->ActionCloseAll); }},
      {"clicks on File > Close File", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { T.MenuClicks("dxBarSubItemFile", T.Main->ActionCloseFile); }},
      {"clicks on File > Exit", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { T.MenuClicks("dxBarSubItemFile", T.Main->ActionExit); }},
      // Messages that the queue runs meanwhile.
      {"WM_CLOSE to the document", TOutcome::Refused, false,
       [](F&, TChildForm* Doc) { PostMessageW(Doc->GetHandle(), WM_CLOSE, 0, 0); }, true},
      {"WM_CLOSE to the main window (the taskbar, another program)", TOutcome::Refused, false,
       [](F& T, TChildForm*) { PostMessageW(T.Main->GetHandle(), WM_CLOSE, 0, 0); }, true},
      {"SC_CLOSE to the document", TOutcome::Refused, false,
       [](F&, TChildForm* Doc) { PostMessageW(Doc->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
      // The system takes no system command for the disabled main window.
      {"SC_CLOSE to the main window", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { PostMessageW(T.Main->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
      // Commands run meanwhile (as a script or a posted message would): under the
      // work no command is offered, so none runs and nothing is said.
      {"the Close All command", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { CommandMeanwhile(T.Main->ActionCloseAll); }},
      {"the Close File command", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { CommandMeanwhile(T.Main->ActionCloseFile); }},
      {"the Exit command", TOutcome::Ignored, false, [](F& T, TChildForm*) { CommandMeanwhile(T.Main->ActionExit); }},
      {"the New File command", TOutcome::Ignored, false,
       [](F& T, TChildForm*) { CommandMeanwhile(T.Main->ActionNewFile); }},
      {"the Open File command", TOutcome::Ignored, false,
       [](F& T, TChildForm*) {
         T.Main->OpenNames.push_back(T.Folder + "other.wav");
         CommandMeanwhile(T.Main->ActionOpenFile);
       }},
  };
  return All;
}

void CloseUnderOperation::RunRow(TOp Op, bool EditedBefore, const TRoad& Road) {
  SCOPED_TRACE(std::string(Name(Op)) + (EditedBefore ? " of an edited document" : "") + ", then " + Road.Name);
  static int Rows = 0;
  const std::string Own = Folder + "row" + std::to_string(++Rows) + ".wav";
  const std::string Source = Folder + (Op == TOp::Paste ? "stereo.wav" : "long.wav");
  ASSERT_TRUE(CopyFileW(Utf8ToWide(Source).c_str(), Utf8ToWide(Own).c_str(), FALSE));
  TChildForm* Other = Open(Folder + "other.wav");
  Edit(Other);
  TChildForm* Doc = nullptr;
  if (Op != TOp::Open) {
    Doc = Open(Own);
    if (EditedBefore) Edit(Doc);
  }
  // What the document holds before the operation and after it, frame by frame.
  auto Before = [&](int Frame) { return EditedBefore ? Edited(Frame) : FixtureSample(Frame, 0); };
  int Length = LongFrames;
  std::function<int(int)> After = Before;
  switch (Op) {
    case TOp::Effect:
      After = [&](int F) { return 2 * Before(F); };
      break;
    case TOp::EffectDialog:
      break;
    case TOp::Open:
      After = [](int F) { return FixtureSample(F, 0); };
      break;
    case TOp::Save:
      break;
    case TOp::Paste: {
      // The whole of the mono file, pasted in front of what the stereo document holds.
      TChildForm* From = Open(Folder + "long.wav");
      Main->ActionSelectAllExecute(nullptr);
      Main->ActionCopyExecute(nullptr);
      Free(From);
      Pump();
      Doc->Show();
      Pump();
      Doc->AudioEditor->SetSelectionActive(false);
      Doc->AudioEditor->SetCursor(0);
      Length = 2 * LongFrames;
      After = [&](int F) { return F < LongFrames ? FixtureSample(F, 0) : Before(F - LongFrames); };
      break;
    }
    case TOp::InsertFile:
      Doc->AudioEditor->SetSelectionActive(false);
      Doc->AudioEditor->SetCursor(0);
      Length = 2 * LongFrames;
      After = [&](int F) { return F < LongFrames ? FixtureSample(F, 0) : Before(F - LongFrames); };
      break;
  }
  const int Documents = Main->GetMDIChildCount() + (Op == TOp::Open ? 1 : 0);
  auto ExpectResult = [&](TChildForm* D) {
    ASSERT_EQ(Length, D->AudioEditor->GetLength());
    for (int Frame : {0, EditStart, 5000, 70000, LongFrames - 1, Length - 1})
      EXPECT_EQ(After(Frame), DocSample(D->AudioEditor, Frame)) << "at " << Frame;
  };

  SetForegroundWindow(Main->GetHandle());
  Pump();
  Main->Answers = {IDCANCEL, IDCANCEL};
  Main->Questions.clear();
  TSystemDialogAnswers::Clear();
  // Under the dialog the close waits for it, and then the user has cancelled it.
  // A document being opened offers none of its commands: Close File is not
  // there to refuse.
  const bool NotOffered = Op == TOp::Open && std::string(Road.Name) == "the Close File command";
  const TOutcome Outcome = Op == TOp::EffectDialog || NotOffered ? TOutcome::Ignored : Road.Outcome;
  if (Outcome == TOutcome::Refused) TSystemDialogAnswers::AnswerBox(IDOK);
  if (Op == TOp::EffectDialog) {
    UnderEffectDialog(Road, Doc);
    if (HasFatalFailure()) return;
  } else {
    TOnProgress During([&] {
      TChildForm* Active = Main->ActiveDocument();
      // At the top of the documents' area, clear of the progress window in the
      // middle: a click is for the window that shows where it lands.
      SetWindowPos(Active->GetHandle(), nullptr, 0, 0, 480, 240, SWP_NOZORDER | SWP_NOACTIVATE);
      Road.Send(*this, Active);
    });
    switch (Op) {
      case TOp::Effect:
        Amplify();
        break;
      case TOp::Open:
        Main->OpenNames = {Own};
        Command([&] { Main->ActionOpenFileExecute(nullptr); });
        Doc = Main->ActiveDocument();
        break;
      case TOp::Save:
        Main->FormatAnswers = {true};
        Command([&] { Main->ActionSaveFileExecute(nullptr); });
        break;
      case TOp::Paste:
        Command([&] { Main->ActionPasteExecute(nullptr); });
        break;
      case TOp::InsertFile:
        Main->OpenNames = {Folder + "long.wav"};
        Command([&] { Main->ActionInsertFileCurrentExecute(nullptr); });
        break;
      case TOp::EffectDialog:
        break;
    }
    ASSERT_TRUE(During.Acted) << "the operation never showed its progress";
  }
  // The operation ran to its end with nothing closed or asked under it; a
  // message or command meanwhile met the busy error.
  ASSERT_NE(nullptr, Doc);
  EXPECT_EQ(Documents, Main->GetMDIChildCount());
  EXPECT_TRUE(Main->Questions.empty());
  if (Outcome == TOutcome::Refused) {
    EXPECT_EQ(std::vector<std::string>{Busy}, TSystemDialogAnswers::Texts());
  } else {
    EXPECT_TRUE(TSystemDialogAnswers::Boxes().empty());
  }
  EXPECT_FALSE(FormProgressInstance->GetVisible());
  ExpectResult(Doc);
  if (Op == TOp::Save) {
    EXPECT_FALSE(Doc->IsModified());
    const std::string Bytes = FileBytes(Own);
    for (int Frame : {0, EditStart, 5000, 70000, LongFrames - 1}) EXPECT_EQ(Before(Frame), FileSample(Bytes, Frame));
  }

  // Then nothing of what the user typed or clicked acts on what the operation left.
  Settle();
  TWhenReady::Stop();
  EXPECT_TRUE(Main->Questions.empty());
  EXPECT_TRUE(IsOpen(Doc));
  if (IsOpen(Doc)) ExpectResult(Doc);
  EXPECT_EQ(Outcome == TOutcome::Refused ? 1u : 0u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ(Documents, Main->GetMDIChildCount()) << "a document came or went";
  ExpectOtherKept(Other);
  ExpectLiving();
  Main->Answers.clear();
  Main->OpenNames.clear();
  CloseEveryDocument();
}

// Amplify's dialog open on Doc, another program's window in front of it, and
// Road's close arriving from outside: the dialog comes to the front, with nothing
// closed or asked under it, and Esc then reaches it.
void CloseUnderOperation::UnderEffectDialog(const TRoad& Road, TChildForm* Doc) {
  bool Answered = false, InFront = false, EscMissed = false;
  TModalAnswers::Add("TAmplifyForm", [&](TCustomForm* F) {
    Answered = true;
    const HWND Dialog = F->GetHandle();
    {
      TOtherWindowInFront Other;
      // In front and on the screen: a window the display has not yet shown could
      // still come up over the dialog after the close brought it forward.
      const auto OtherShown = [&] {
        RECT R;
        GetWindowRect(Other.Handle(), &R);
        if (GetForegroundWindow() == Other.Handle() && ShownAsPainted(Other.Handle(), R) > 0.98) return true;
        Other.Raise();
        return false;
      };
      if (!PumpUntil(OtherShown, 5000)) {
        ADD_FAILURE() << "the other window did not come to the front";
        F->SetModalResult(mrCancel);
        return;
      }
      Road.Send(*this, Doc);
      // A loaded machine may take a while to paint what came to the front.
      InFront = PumpUntil(
          [&] {
            if (GetForegroundWindow() != Dialog) return false;
            RECT R;
            GetClientRect(Dialog, &R);
            MapWindowPoints(Dialog, nullptr, reinterpret_cast<POINT*>(&R), 2);
            return ShownAsPainted(Dialog, R) > 0.98;
          },
          5000);
      EXPECT_TRUE(IsOpen(Doc)) << "the document closed under the dialog";
      // For the window in front, while the other one is still there.
      Tap(VK_ESCAPE);
    }
    TWhenReady::Start([Start = GetTickCount()] { return GetTickCount() - Start > 3000; },
                      [F, &EscMissed] {
                        EscMissed = true;
                        F->SetModalResult(mrCancel);
                      });
  });
  Command([&] { RunCommand(Main->ActionAmplify); });
  TWhenReady::Stop();
  ASSERT_TRUE(Answered) << "the dialog never showed";
  EXPECT_TRUE(InFront) << "the dialog did not come to the front";
  EXPECT_FALSE(EscMissed) << "Esc did not reach the dialog";
}

}  // namespace

// Each road meets an effect, an open, a save, a paste and an insert of a long
// file, with and without an unsaved edit in the document before; a close from
// outside meets Amplify's dialog too.
TEST_F(CloseUnderOperation, NoRoadClosesADocumentOrTheProgramUnderAnOperation) {
  for (const TRoad& Road : Roads())
    for (TOp Op : {TOp::Effect, TOp::Open, TOp::Save, TOp::Paste, TOp::InsertFile, TOp::EffectDialog})
      for (bool EditedBefore : {false, true}) {
        if (Op == TOp::Open && EditedBefore) continue;
        if (Op == TOp::EffectDialog) {
          if (!Road.FromOutside) continue;
        } else if (!Road.EveryOperation && !(Op == TOp::Effect && EditedBefore) && Op != TOp::Open) {
          continue;
        }
        RunRow(Op, EditedBefore, Road);
        if (HasFatalFailure()) return;
      }
}

// A batch run is running work as an operation is: a command that would close a
// document or the program is not offered meanwhile and does nothing, and a close
// from outside brings the batch converter to the front. Nothing closes or is
// asked, the document keeps its unsaved edit and the run converts its file whole.
TEST_F(CloseUnderOperation, NoRoadClosesADocumentOrTheProgramUnderABatchRun) {
  constexpr int Frames = 3 * 65536 + 4000;
  const std::string Input = Folder + "batch\\long.wav", Out = Folder + "batch\\out\\";
  ForceDirectories(Out);
  WriteTestWav(Input, 44100, 2, Frames);
  GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
  GlobalVarsRecord->BatchFileSaveFolderpath = Out;
  const struct {
    const char* Name;
    TOutcome Outcome;
    std::function<void(TChildForm*)> Send;
  } Roads[] = {
      {"the Close File command", TOutcome::Ignored, [this](TChildForm*) { CommandMeanwhile(Main->ActionCloseFile); }},
      {"the Close All command", TOutcome::Ignored, [this](TChildForm*) { CommandMeanwhile(Main->ActionCloseAll); }},
      {"the Exit command", TOutcome::Ignored, [this](TChildForm*) { CommandMeanwhile(Main->ActionExit); }},
      {"WM_CLOSE to the document", TOutcome::Ignored,
       [](TChildForm* Doc) { PostMessageW(Doc->GetHandle(), WM_CLOSE, 0, 0); }},
      {"WM_CLOSE to the main window", TOutcome::Ignored,
       [this](TChildForm*) { PostMessageW(Main->GetHandle(), WM_CLOSE, 0, 0); }},
  };
  for (const auto& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    DeleteFile(Out + "long.wav");
    TChildForm* Other = Open(Folder + "other.wav");
    Edit(Other);
    Main->Answers = {IDCANCEL, IDCANCEL};
    Main->Questions.clear();
    TSystemDialogAnswers::Clear();
    if (Road.Outcome == TOutcome::Refused) TSystemDialogAnswers::AnswerBox(IDOK);
    bool Sent = false;
    TModalAnswers::Add("TBatchConverterForm", [&](TCustomForm* F) {
      auto* Batch = static_cast<TBatchConverterForm*>(F);
      Batch->AddBatchFile(Input);
      TNextPass::Run([&] {
        Sent = Batch->GetRunning();
        Road.Send(Other);
      });
      Batch->ConvertAllFiles();
    });
    Command([&] { Main->ActionBatchExecute(nullptr); });
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_TRUE(Sent) << "the run never let the queue run";
    Settle();
    EXPECT_EQ(std::vector<std::string>{}, Main->Questions);
    EXPECT_EQ(Road.Outcome == TOutcome::Refused ? std::vector<std::string>{"Sonvelt is busy with another operation."}
                                                : std::vector<std::string>{},
              TSystemDialogAnswers::Texts());
    ExpectOtherKept(Other);
    ExpectLiving();
    TWavHeader Header;
    EXPECT_TRUE(ReadWavHeader(Out + "long.wav", Header) && Header.DataBytes == Frames * 4u);
    CloseEveryDocument();
  }
}

// As a user meets it: two other documents with unsaved edits, a long stereo
// document with one, Ctrl+A, Reverb with its dialog's values, and Ctrl+F4, Space
// and Enter while "Processing..." shows. None of them acts: once the reverb is
// done no question comes, the document holds the reverb, unsaved, and its file is
// as it was. The user then goes on: Ctrl+F4 asks, No closes that document alone,
// another file opens, an edit of another document is undone and redone, and
// another document closes with its own question.
TEST_F(CloseUnderOperation, CtrlF4SpaceAndEnterDuringAReverbDoNothing) {
  std::vector<TChildForm*> Others;
  for (int I = 0; I < 2; ++I) {
    Others.push_back(Open(Folder + "other.wav"));
    Edit(Others.back());
  }
  const std::string Original = FileBytes(Folder + "stereo.wav");
  TChildForm* Doc = Open(Folder + "stereo.wav");
  Edit(Doc);
  TAudioEditor2* E = Doc->AudioEditor;
  const TAudioEditor2::TRevision Edited = E->GetRevision();
  SetForegroundWindow(Main->GetHandle());
  Pump();
  PressKeys({VK_CONTROL}, 'A');
  ASSERT_EQ(LongFrames, E->GetSelEnd() - E->GetSelStart());

  std::vector<std::string> Asked;
  Main->RealQuestions = true;
  TSystemDialogAnswers::AnswerBox(IDNO, [&](HWND Box) { Asked.push_back(MessageBoxWords(Box)); });
  {
    TOnProgress During([] {
      Chord(VK_CONTROL, VK_F4);
      TapKeyboardKey(VK_SPACE);
      TapKeyboardKey(VK_RETURN);
    });
    TModalAnswers::Add("TReverbForm", [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); });
    Command([&] { RunCommand(Main->ActionReverb); });
    ASSERT_TRUE(During.Acted) << "the reverb never showed its progress";
  }
  Settle();
  EXPECT_TRUE(Asked.empty()) << Asked.front();
  EXPECT_TRUE(Main->FormatsShown.empty()) << "a format dialog came";
  ASSERT_TRUE(IsOpen(Doc));
  EXPECT_TRUE(E->GetRevision() != Edited && E->CanUndo()) << "the reverb is not in the document";
  EXPECT_TRUE(Doc->IsModified());
  EXPECT_TRUE(Original == FileBytes(Folder + "stereo.wav")) << "the file changed";
  for (TChildForm* Other : Others) ExpectOtherKept(Other);
  ExpectLiving();

  // Ctrl+F4 now asks, and No closes that document alone.
  const std::string Caption = Doc->GetCaption();
  PressKeys({VK_CONTROL}, VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return !IsOpen(Doc); }, 5000)) << "Ctrl+F4 did not close the document";
  ASSERT_EQ(1u, Asked.size());
  EXPECT_EQ("Do you want to save the changes you made to \"" + Caption + "\"?", Asked[0]);
  EXPECT_TRUE(Original == FileBytes(Folder + "stereo.wav")) << "the file changed";
  Main->RealQuestions = false;
  for (TChildForm* Other : Others) ExpectOtherKept(Other);
  ExpectLiving();

  // And on: another file, an undo and a redo, another document closed.
  TChildForm* Next = Open(Folder + "long.wav");
  EXPECT_EQ(LongFrames, Next->AudioEditor->GetLength());
  Others[0]->Show();
  Pump();
  ASSERT_EQ(Others[0], Main->ActiveDocument());
  PressKeys({VK_CONTROL}, 'Z');
  EXPECT_EQ(FixtureSample(5000, 0), DocSample(Others[0]->AudioEditor, 5000));
  Main->ActionRedo->Execute();
  Pump();
  EXPECT_EQ(0, DocSample(Others[0]->AudioEditor, 5000));
  Main->Answers = {IDNO};
  PressKeys({VK_CONTROL}, VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return !IsOpen(Others[0]); }, 3000));
  EXPECT_EQ(1u, Main->Questions.size());
  ExpectOtherKept(Others[1]);
  EXPECT_TRUE(IsOpen(Next));
  ExpectLiving();
}

// A close that arrives in the moment a new document's window paints, before its
// file is read into it, meets the busy error; the file then opens in it.
TEST_F(CloseUnderOperation, ACloseWhileANewDocumentPaintsBeforeItsOpenMeetsTheBusyError) {
  TChildForm* Other = Open(Folder + "other.wav");
  Edit(Other);
  TSystemDialogAnswers::AnswerBox(IDOK);
  Main->Answers = {IDNO, IDNO};
  Main->OpenNames = {Folder + "long.wav"};
  PostMessageW(Main->GetHandle(), WM_CLOSE, 0, 0);
  Command([&] { Main->ActionOpenFileExecute(nullptr); });
  EXPECT_EQ(std::vector<std::string>{Busy}, TSystemDialogAnswers::Texts());
  EXPECT_TRUE(Main->Questions.empty());
  ASSERT_EQ(2, Main->GetMDIChildCount());
  TChildForm* Doc = Main->ActiveDocument();
  ASSERT_NE(Other, Doc);
  EXPECT_EQ(Folder + "long.wav", Doc->FileName);
  EXPECT_EQ(LongFrames, Doc->AudioEditor->GetLength());
  EXPECT_FALSE(Doc->IsModified());
  Pump();
  ExpectOtherKept(Other);
  ExpectLiving();
}

// Keys typed while long work runs ("Processing..." on the screen), as real input
// arriving while the work lets the queue run: none of them acts, neither under
// the work nor on what it left. Each operation runs once without keys, and then
// once for each key; afterwards every document and every file of the folder (its
// SHA-1) is as the run without keys left it, no question, dialog or menu came,
// and the program takes input again.
TEST_F(CloseUnderOperation, NoKeyTypedWhileLongWorkRunsActsAfterIt) {
  const std::vector<TKeys> Keys = {
      {"Ctrl+F4", {{{VK_CONTROL}, VK_F4}}},
      {"Space", {{{}, VK_SPACE}}},
      {"Enter", {{{}, VK_RETURN}}},
      {"Delete", {{{}, VK_DELETE}}},
      {"Ctrl+Z", {{{VK_CONTROL}, 'Z'}}},
      {"Ctrl+S", {{{VK_CONTROL}, 'S'}}},
      {"Alt+F4", {{{VK_MENU}, VK_F4}}},
      {"Alt+F, then A (File > Save File As)", {{{VK_MENU}, 'F'}, {{}, 'A'}}},
      {"Alt+E (the Edit menu's access letter)", {{{VK_MENU}, 'E'}}},
      {"Ctrl+F4, Space, Enter", {{{VK_CONTROL}, VK_F4}, {{}, VK_SPACE}, {{}, VK_RETURN}}},
  };
  // The MP3 the open reads, made by the program itself: a minute of stereo at
  // 44.1 kHz. Its decode runs on threads of their own from the open's start,
  // and lasts well past the open's first look at it on any machine, so the
  // open shows its progress and each row types while the work runs (a row
  // that never typed fails).
  WriteSampleWav(Folder + "loud.wav", 44100, 2, 60 * 44100,
                 [](int F, int C) { return (F * (C + 3) * 37) % 30000 - 15000; });
  TChildForm* Made = Open(Folder + "loud.wav");
  Main->SaveNames = {Folder + "made.mp3"};
  Main->FormatAnswers = {true};
  Main->ActionSaveAsExecute(Main);
  Free(Made);
  Pump();
  ASSERT_TRUE(FileExists(Folder + "made.mp3"));
  for (TLongOp Op : {TLongOp::Effect, TLongOp::SaveAsMp3, TLongOp::SaveAsOgg, TLongOp::OpenMp3, TLongOp::PasteMix,
                     TLongOp::InsertFile}) {
    const std::vector<std::string> Left = RunWithKeys(Op, nullptr);
    if (HasFatalFailure()) return;
    for (const TKeys& K : Keys) {
      const std::vector<std::string> After = RunWithKeys(Op, &K);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Left, After) << Name(Op) << ", " << K.Name << ": the work left\n"
                             << Lines(Left) << "and after the keys there were\n"
                             << Lines(After);
    }
  }
}
