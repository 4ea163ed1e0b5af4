// The help window beside the program's modal windows: once open it takes the
// user's clicks and keys under a dialog, a message box and running work (its
// caption, contents, minimise and close boxes), a dialog's Help button brings it
// forward on the dialog's page, and F1 in a dialog with a Help button does what
// that button does. The viewer is a stand-in window of this thread, as the
// system's viewer makes its window: owned by the window that asked, one window
// for every page.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/FormProgress.h"
#include "app/HelpViewer.h"
#include "app/dialogs/EffectForm.h"
#include "framework/Application.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"
#include "suite/common/WindowUtils.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"

namespace {

struct TViewer {
  static inline HWND Window = nullptr, Contents = nullptr;
  static inline std::vector<std::wstring> Topics;
  static inline std::vector<HWND> Owners;

  static HWND WINAPI Entry(HWND Owner, LPCWSTR Topic, UINT Command, DWORD_PTR) {
    if (Command != 0) return nullptr;
    Topics.push_back(Topic);
    Owners.push_back(Owner);
    if (!IsWindow(Window)) {
      WNDCLASSW Class{};
      Class.lpfnWndProc = DefWindowProcW;
      Class.hInstance = GetModuleHandleW(nullptr);
      Class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      Class.lpszClassName = L"SonveltTestHelpViewer";
      RegisterClassW(&Class);  // fails harmlessly the second time
      Window = CreateWindowExW(0, Class.lpszClassName, L"Sonvelt Help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 420,
                               320, Owner, nullptr, GetModuleHandleW(nullptr), nullptr);
      Contents = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 200, 240,
                                 Window, nullptr, GetModuleHandleW(nullptr), nullptr);
      for (const wchar_t* Page : {L"Welcome", L"Editing", L"Effects"})
        SendMessageW(Contents, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Page));
    }
    return Window;
  }
};

// A real click on the contents' entry Index selects it.
bool ContentsTakeAClick(int Index) {
  RECT Item;
  SendMessageW(TViewer::Contents, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&Item));
  MapWindowPoints(TViewer::Contents, nullptr, reinterpret_cast<POINT*>(&Item), 2);
  SetForegroundWindow(TViewer::Window);
  if (!PumpUntil([] { return GetForegroundWindow() == TViewer::Window; }, 2000)) return false;
  SendClickAt(CentreOf(Item));
  return PumpUntil([&] { return SendMessageW(TViewer::Contents, LB_GETCURSEL, 0, 0) == Index; }, 2000);
}

class HelpWindow : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    StartMain();
    FormProgressInstance = TFormProgress::Create(Application);
    Saved = HtmlHelpEntry;
    HtmlHelpEntry = &TViewer::Entry;
    TViewer::Topics.clear();
    TViewer::Owners.clear();
    MadeHelpFile = !FileExists(HelpFilePath());
    if (MadeHelpFile) std::ofstream(Utf8ToWide(HelpFilePath()).c_str());
  }
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    if (IsWindow(TViewer::Window)) DestroyWindow(TViewer::Window);
    TViewer::Window = nullptr;
    HtmlHelpEntry = Saved;
    if (MadeHelpFile) DeleteFile(HelpFilePath());
    FreeAndNil(FormProgressInstance);
    MainFixture::TearDown();
  }
  std::wstring Page(const char* Name) { return Utf8ToWide(HelpFilePath() + "::/" + Name + ".htm"); }
  THtmlHelpEntry Saved = nullptr;
  bool MadeHelpFile = false;
};

}  // namespace

// Help Contents first, then Amplify's dialog: under it the help window takes a
// click on its contents and on its minimise box; the dialog's Help button brings
// it back, in front, on the effects page; the contents take clicks under a
// message box too, and the close box closes the window while the dialog shows.
TEST_F(HelpWindow, AnOpenHelpWindowStaysLiveUnderADialogAndItsHelpButtonBringsItForward) {
  NewDocument(8000, 1, 8000);
  Main->ActionHelpExecute(nullptr);
  ASSERT_TRUE(IsWindow(TViewer::Window));
  const HWND Help = TViewer::Window;
  EXPECT_EQ(Main->GetHandle(), TViewer::Owners.back()) << "the help window belongs to the main window";
  EXPECT_EQ(Help, GetForegroundWindow());

  struct TSeen {
    bool Shown = false, Enabled = false, Contents = false, Minimised = false, Restored = false, InFront = false,
         UnderBox = false, Closed = false;
  } Seen;
  TModalAnswers::Add("TAmplifyForm", [&](TCustomForm* F) {
    auto* D = static_cast<TEffectForm*>(F);
    Seen.Shown = true;
    EXPECT_FALSE(IsWindowEnabled(Main->GetHandle()));
    Seen.Enabled = IsWindowEnabled(Help) != FALSE;
    Seen.Contents = ContentsTakeAClick(1);
    SendClickAt(FramePoint(Help, HTMINBUTTON));
    Seen.Minimised = PumpUntil([&] { return IsIconic(Help) != FALSE; }, 2000);
    ClickButton(D->ButtonHelp);
    PumpUntil([&] { return !IsIconic(Help) && IsWindowVisible(Help) && GetForegroundWindow() == Help; }, 2000);
    Seen.Restored = !IsIconic(Help) && IsWindowVisible(Help);
    Seen.InFront = GetForegroundWindow() == Help;
    // A message box over the dialog leaves it live too.
    TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND) { Seen.UnderBox = ContentsTakeAClick(2); });
    Application->MessageBox("Over the dialog", "Sonvelt", MB_OK);
    SendClickAt(FramePoint(Help, HTCLOSE));
    Seen.Closed = PumpUntil([&] { return !IsWindow(Help); }, 2000);
    D->SetModalResult(mrCancel);
  });
  RunCommand(Main->ActionAmplify);
  ASSERT_TRUE(Seen.Shown) << "the dialog never showed";
  EXPECT_TRUE(Seen.Enabled) << "the help window was disabled under the dialog";
  EXPECT_TRUE(Seen.Contents) << "the contents took no click under the dialog";
  EXPECT_TRUE(Seen.Minimised) << "the minimise box did nothing under the dialog";
  EXPECT_TRUE(Seen.Restored) << "the Help button did not bring the window back";
  EXPECT_TRUE(Seen.InFront) << "the Help button did not bring the window forward";
  EXPECT_TRUE(Seen.UnderBox) << "the contents took no click under a message box";
  EXPECT_TRUE(Seen.Closed) << "the close box did nothing under the dialog";
  ASSERT_EQ(2u, TViewer::Topics.size());
  EXPECT_EQ(Page("welcometoapp"), TViewer::Topics[0]);
  EXPECT_EQ(Page("effects"), TViewer::Topics[1]) << "not on the dialog's page";
  EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
}

// F1 in Amplify's and Echo's dialogs, with the focus in an edit, does what the
// Help button does: the help window on the effects page, in front; the dialog
// stays.
TEST_F(HelpWindow, F1InADialogWithAHelpButtonDoesWhatTheButtonDoes) {
  NewDocument(8000, 1, 8000);
  for (const char* Dialog : {"TAmplifyForm", "TEchoForm"}) {
    SCOPED_TRACE(Dialog);
    TViewer::Topics.clear();
    bool InFront = false, Stayed = false;
    TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
      SetForegroundWindow(F->GetHandle());
      PumpUntil([&] { return GetForegroundWindow() == F->GetHandle(); }, 2000);
      PressKeys({}, VK_F1);
      PumpUntil([] { return TViewer::Window && GetForegroundWindow() == TViewer::Window; }, 2000);
      InFront = TViewer::Window && GetForegroundWindow() == TViewer::Window;
      Stayed = F->GetVisible();
      F->SetModalResult(mrCancel);
    });
    if (std::string(Dialog) == "TAmplifyForm")
      RunCommand(Main->ActionAmplify);
    else
      RunCommand(Main->ActionEcho);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    ASSERT_EQ(1u, TViewer::Topics.size()) << "F1 asked for no page";
    EXPECT_EQ(Page("effects"), TViewer::Topics[0]);
    EXPECT_TRUE(InFront);
    EXPECT_TRUE(Stayed);
  }
}

// Under running work the help window still takes a click on its contents, while
// the program's windows take none.
TEST_F(HelpWindow, TheHelpWindowStaysLiveUnderRunningWork) {
  TChildForm* Doc = NewDocument(8000, 1, 3 * 65536 + 4000);
  Main->ActionHelpExecute(nullptr);
  ASSERT_TRUE(IsWindow(TViewer::Window));
  bool Live = false, MainOut = false;
  TNotifyEvent SavedShow = FormProgressInstance->OnShow;
  struct TOnce {
    std::function<void()> Act;
    bool Done = false;
    void Shown(TObject*) {
      if (Done) return;
      Done = true;
      Act();
    }
  } Once{[&] {
    MainOut = !IsWindowEnabled(Main->GetHandle());
    Live = ContentsTakeAClick(2);
  }};
  FormProgressInstance->OnShow = TNotifyEvent(&Once, &TOnce::Shown);
  Doc->AudioEditor->SetSelectionActive(false);
  TModalAnswers::Add("TAmplifyForm", [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); });
  RunCommand(Main->ActionAmplify);
  FormProgressInstance->OnShow = SavedShow;
  ASSERT_TRUE(Once.Done) << "the work never showed its progress";
  EXPECT_TRUE(MainOut);
  EXPECT_TRUE(Live) << "the help window took no click under the work";
}

// Echo's dialog with the help window in front of it (opened by its Help button): a
// click on the main window, which the dialog disables, on its caption or its body,
// brings the dialog back to the front, above the help window; the main window
// takes nothing. (Only minimising the help window brought the dialog back.)
TEST_F(HelpWindow, AClickOnTheDisabledMainWindowBringsTheDialogAboveTheHelpWindow) {
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  const RECT MainRect = QueryWindowRect(Main->GetHandle()), Wave = QueryWindowRect(Doc->AudioEditor->GetHandle());
  struct TRow {
    const char* Name;
    RECT Area;  // a click goes where the main window shows in it
  } Rows[] = {
      {"its caption", RECT{MainRect.left + 40, MainRect.top + 4, MainRect.right - 120, MainRect.top + 16}},
      {"its body", Wave},
  };
  auto ShownPoint = [&](const RECT& Area) {
    for (int Y = Area.top + 2; Y < Area.bottom; Y += 8)
      for (int X = Area.left + 2; X < Area.right; X += 8)
        if (GetAncestor(WindowFromPoint(POINT{X, Y}), GA_ROOT) == Main->GetHandle()) return POINT{X, Y};
    ADD_FAILURE() << "the main window shows nowhere there";
    return POINT{0, 0};
  };
  struct TSeen {
    bool HelpInFront = false, DialogInFront = false, AboveHelp = false, MainOut = false;
  };
  std::vector<TSeen> Seen(std::size(Rows));
  TModalAnswers::Add("TEchoForm", [&](TCustomForm* F) {
    const HWND Dialog = F->GetHandle();
    for (size_t I = 0; I < std::size(Rows); ++I) {
      ClickButton(static_cast<TEffectForm*>(F)->ButtonHelp);
      Seen[I].HelpInFront = PumpUntil([&] { return GetForegroundWindow() == TViewer::Window; }, 2000);
      // The help window moved over the dialog, as a user drags it there.
      RECT D = QueryWindowRect(Dialog);
      SetWindowPos(TViewer::Window, nullptr, D.left, D.top, D.right - D.left, D.bottom - D.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Settle();
      SendClickAt(ShownPoint(Rows[I].Area));
      Seen[I].DialogInFront = PumpUntil([&] { return GetForegroundWindow() == Dialog; }, 2000);
      Pump();
      Seen[I].AboveHelp = WindowFromPoint(CentreOf(D)) != TViewer::Window &&
                          GetAncestor(WindowFromPoint(CentreOf(D)), GA_ROOT) == Dialog;
      Seen[I].MainOut = !IsWindowEnabled(Main->GetHandle()) && F->GetVisible();
    }
    F->SetModalResult(mrCancel);
  });
  RunCommand(Main->ActionEcho);
  ASSERT_TRUE(TModalAnswers::AllAnswered()) << "the dialog never showed";
  for (size_t I = 0; I < std::size(Rows); ++I) {
    SCOPED_TRACE(std::string("a click on ") + Rows[I].Name);
    EXPECT_TRUE(Seen[I].HelpInFront) << "the Help button did not bring the help window forward";
    EXPECT_TRUE(Seen[I].DialogInFront) << "the dialog stayed behind";
    EXPECT_TRUE(Seen[I].AboveHelp) << "the help window still covers the dialog";
    EXPECT_TRUE(Seen[I].MainOut) << "the main window took the click";
  }
}
