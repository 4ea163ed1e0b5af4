// The drop-down popup under Xvfb: real windows, clicks through the system's input
// queue, and the hooks' decisions fed fabricated messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/MemoryChecks.h"
#include "framework/Panel.h"
#include "suite/common/cxContainerRoutines.h"
#include "suite/common/cxCustomPopupWindow.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_common/FormFixture.h"
#include "tests/support/FaultCount.h"

namespace {
class TTestPopup : public TcxCustomPopupWindow {
  SONVELT_CLASS(TTestPopup, TcxCustomPopupWindow)
public:
  using TcxCustomPopupWindow::TcxCustomPopupWindow;
  bool PassAnswer = false;
  std::vector<std::string>* Log = nullptr;
  std::string Name;
  std::function<void(TTestPopup*)> Showed;
  bool PassClickThrough(HWND, UINT, POINT, TShiftState) override { return PassAnswer; }

protected:
  void DoClosed() override {
    if (Log) Log->push_back("closed " + Name);
    TcxCustomPopupWindow::DoClosed();
  }
  void DoShowed() override {
    TcxCustomPopupWindow::DoShowed();
    if (Showed) Showed(this);
  }
};

// A popup of the size the memory manager keeps for the next request of about
// its size once freed, instead of giving it back to the system.
class TLargePopup : public TTestPopup {
  SONVELT_CLASS(TLargePopup, TTestPopup)
public:
  using TTestPopup::TTestPopup;
  unsigned char Ballast[3 << 20];
};

// A popup of its own style and view info classes, as a derived drop-down has:
// the style's default colour, and a view info that fills the whole window.
class TLimeStyle : public TcxContainerStyle {
  SONVELT_CLASS(TLimeStyle, TcxContainerStyle)
public:
  using TcxContainerStyle::TcxContainerStyle;

protected:
  TColor ColorDefault() const override { return clLime; }
};

class TFillingViewInfo : public TcxContainerViewInfo {
  SONVELT_CLASS(TFillingViewInfo, TcxContainerViewInfo)
public:
  void PaintContent(TcxCanvas* Canvas) override { Canvas->FillRectColor(RECT{0, 0, 4096, 4096}, BackgroundColor); }
};

class TStyledPopup : public TTestPopup {
  SONVELT_CLASS(TStyledPopup, TTestPopup)
public:
  using TTestPopup::TTestPopup;

protected:
  TcxContainerStyleClass StyleClass() const override { return TLimeStyle::StaticClass(); }
  TcxContainerViewInfoClass ViewInfoClass() const override { return TFillingViewInfo::StaticClass(); }
  // The view info takes its colours from the style, as a popup lays it out before showing.
  void DoShowing() override {
    GetViewInfo()->AssignBackgroundColor(GetStyle()->GetColor());
    TTestPopup::DoShowing();
  }
};

// Records the clicks a panel receives.
struct TClickLog {
  std::vector<std::string> Clicks;
  void MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
    Clicks.push_back(static_cast<TComponent*>(Sender)->GetName());
  }
};

// A real click, given time to close or keep the popup.
void SendClick(POINT ScreenPoint) {
  ClickAt(ScreenPoint);
  Pump();
}

POINT CenterOf(TControl* C) { return C->ClientToScreen(POINT{C->GetWidth() / 2, C->GetHeight() / 2}); }

struct PopupFixture : ShownFormFixture {
  TPanel* OwnerPanel = nullptr;
  TPanel* Other = nullptr;
  TClickLog Log;
  std::vector<std::string> Closed;
  void AddControls() override {
    OwnerPanel = Add<TPanel>(RECT{10, 10, 110, 40});
    OwnerPanel->SetName("OwnerPanel");
    Other = Add<TPanel>(RECT{200, 200, 300, 260});
    Other->SetName("Other");
    Other->OnMouseDown = Bind(&Log, &TClickLog::MouseDown);
    OwnerPanel->OnMouseDown = Bind(&Log, &TClickLog::MouseDown);
  }
  // A popup below OwnerPanel (or below Owner), 120 x 80.
  template <class T = TTestPopup>
  T* MakePopup(const std::string& Name, bool Capture, TWinControl* Owner = nullptr) {
    if (!Owner) Owner = OwnerPanel;
    auto* P = T::Create(Owner);
    P->Name = Name;
    P->Log = &Closed;
    P->SetCaptureFocus(Capture);
    P->SetBounds(0, 0, 120, 80);
    P->SetOwnerParent(Owner->GetParent());
    P->SetOwnerBounds(Owner->GetBoundsRect());
    return P;
  }
};

CWPSTRUCT Sent(HWND Wnd, UINT Msg, WPARAM W = 0) { return CWPSTRUCT{0, W, Msg, Wnd}; }
}  // namespace

TEST(ContainerRoutines, DrainingPutsAQuitBackAndStops) {
  TOwned<TForm> F(TForm::Create(nullptr));
  HWND W = F->GetHandle();
  PostMessageW(W, WM_USER + 1, 0, 0);
  PostMessageW(W, WM_USER + 2, 0, 0);
  EXPECT_TRUE(DrainMessages(W, WM_USER + 1, WM_USER + 2, false));
  MSG M;
  EXPECT_TRUE(PeekMessageW(&M, W, WM_USER + 2, WM_USER + 2, PM_NOREMOVE)) << "without All only the first goes";
  EXPECT_TRUE(DrainMessages(W, WM_USER + 1, WM_USER + 2, true));
  EXPECT_FALSE(DrainMessages(W, WM_USER + 1, WM_USER + 2, true));

  // A quit comes after the posted messages; met, it goes back and the removal ends
  // (taking the re-posted quit again would never end).
  PostMessageW(W, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  EXPECT_TRUE(DrainMessages(nullptr, 0, WM_USER + 1, true));
  ASSERT_TRUE(PeekMessageW(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was posted again";
  EXPECT_EQ(M.wParam, 7u);
  PostQuitMessage(3);
  EXPECT_FALSE(DrainMessages(nullptr, 0, WM_USER + 1, true)) << "a quit alone removes nothing";
  ASSERT_TRUE(PeekMessageW(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(M.wParam, 3u);
}

TEST(ContainerRoutines, ReenablingSkipsWindowsThatWentAndTopLevelAncestors) {
  TOwned<TForm> F(TForm::Create(nullptr));
  auto* Panel = TPanel::Create(F.get());
  Panel->SetParent(F.get());
  HWND A = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND B = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_DISABLED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::vector<HWND> List;
  DisableAndRemember(List, A);
  DisableAndRemember(List, B);
  DisableAndRemember(List, Panel->GetHandle());
  EXPECT_EQ(List, (std::vector<HWND>{A, Panel->GetHandle()})) << "a disabled window is not remembered";
  EXPECT_FALSE(IsWindowEnabled(A));
  DestroyWindow(A);
  ReenableRemembered(&List);
  ReenableRemembered(nullptr);
  EXPECT_TRUE(IsWindowEnabled(Panel->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(B));
  DestroyWindow(B);

  EXPECT_EQ(FirstTopLevelAncestor(Panel->GetHandle()), F->GetHandle());
  EXPECT_EQ(FirstTopLevelAncestor(F->GetHandle()), F->GetHandle());
  EXPECT_EQ(FirstTopLevelAncestor(nullptr), nullptr);
  {
    THeldKeys Keys({VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(CurrentShiftState(), (TShiftState{ssShift, ssCtrl}));
  }
  EXPECT_EQ(CurrentShiftState(), TShiftState{});
}

TEST_F(PopupFixture, AClickElsewhereClosesTheDropDownAndStillArrives) {
  TTestPopup* P = MakePopup("p", false);
  P->ShowPopup(nullptr);
  ASSERT_TRUE(P->IsListed());
  EXPECT_TRUE(IsWindowVisible(P->GetHandle()));
  RECT R;
  GetWindowRect(P->GetHandle(), &R);
  const POINT Below = OwnerPanel->ClientToScreen(POINT{0, OwnerPanel->GetHeight()});
  EXPECT_EQ(R.left, Below.x);
  EXPECT_EQ(R.top, Below.y);
  EXPECT_NE(GetForegroundWindow(), P->GetHandle()) << "a non-capturing popup never takes the activation";

  SendClick(CenterOf(Other));
  EXPECT_FALSE(P->IsListed());
  EXPECT_FALSE(IsWindowVisible(P->GetHandle()));
  EXPECT_EQ(Log.Clicks, std::vector<std::string>{"Other"});
  EXPECT_FALSE(P->TakeJustClosedFlag());

  // A popup that answers true eats the closing click.
  P->PassAnswer = true;
  P->ShowPopup(nullptr);
  SendClick(CenterOf(Other));
  EXPECT_FALSE(P->IsListed());
  EXPECT_EQ(Log.Clicks, std::vector<std::string>{"Other"});
}

// A derived popup's style and view info are of the classes it names, from its
// creation on: they are what it shows.
TEST_F(PopupFixture, ADerivedPopupShowsWithTheStyleAndViewInfoItNames) {
  TStyledPopup* P = TStyledPopup::Create(OwnerPanel);
  EXPECT_TRUE(Is<TLimeStyle>(P->GetStyle()));
  EXPECT_TRUE(Is<TFillingViewInfo>(P->GetViewInfo()));
  EXPECT_EQ(P->GetStyle()->GetOwner(), P);
  P->SetCaptureFocus(false);
  P->SetBounds(0, 0, 120, 80);
  P->SetOwnerParent(OwnerPanel->GetParent());
  P->SetOwnerBounds(OwnerPanel->GetBoundsRect());
  P->ShowPopup(nullptr);
  ASSERT_TRUE(P->IsListed());
  EXPECT_EQ(ScreenPixel(P->GetHandle(), 60, 40), RGB(0, 255, 0));
  P->CloseUp();
}

TEST_F(PopupFixture, AClickOnTheOwnerSetsTheJustClosedFlagOnlyWhenAskedTo) {
  TTestPopup* P = MakePopup("p", false);
  for (bool Answer : {false, true}) {
    Log.Clicks.clear();
    P->PassAnswer = Answer;
    P->ShowPopup(nullptr);
    ASSERT_TRUE(P->IsListed());
    SendClick(CenterOf(OwnerPanel));
    EXPECT_FALSE(P->IsListed()) << Answer;
    EXPECT_EQ(Log.Clicks, std::vector<std::string>{"OwnerPanel"}) << "the click passes either way";
    EXPECT_EQ(P->TakeJustClosedFlag(), Answer);
    EXPECT_FALSE(P->TakeJustClosedFlag()) << "the flag is taken once";
  }
  // Nothing opens for a hidden owner, nor twice.
  OwnerPanel->SetVisible(false);
  P->ShowPopup(nullptr);
  EXPECT_FALSE(P->IsListed());
  OwnerPanel->SetVisible(true);
  P->ShowPopup(nullptr);
  P->ShowPopup(nullptr);
  EXPECT_EQ(VisiblePopups().size(), 1u);
  P->CloseUp();
}

// A close handler may free its popup: whatever closed it (a click elsewhere, the
// private close message) neither reads nor writes it afterwards. Freed memory
// is poisoned, so a read of it faults (a fault the system would swallow in a
// window procedure or hook, counted here); the popup's block is large, so the
// memory manager keeps it, poisoned, for the next request of its size, and a
// write into it would show there.
TEST_F(PopupFixture, AClosedHandlerMayFreeItsPopup) {
  TPoisonFreedMemory Poison;
  struct TFreer {
    TTestPopup* Popup = nullptr;
    void* Block = nullptr;
    void Closed(TObject*) {
      Block = Popup;
      FreeAndNil(Popup);
    }
  };
  for (bool ByClick : {true, false}) {
    SCOPED_TRACE(ByClick ? "a click elsewhere" : "the close message");
    TFreer Freer;
    Freer.Popup = MakePopup<TLargePopup>("p", false);
    Freer.Popup->OnClosed = Bind(&Freer, &TFreer::Closed);
    Freer.Popup->ShowPopup(nullptr);
    ASSERT_TRUE(Freer.Popup->IsListed());
    const int Faults = TFaultCount::Faults;
    {
      TFaultCount Counting;
      if (ByClick)
        SendClick(CenterOf(Other));
      else
        SendMessageW(Freer.Popup->GetHandle(), DXM_POPUPCLOSE, 0, 0);
    }
    ASSERT_EQ(Freer.Popup, nullptr);
    EXPECT_EQ(TFaultCount::Faults, Faults) << "the freed popup was read";
    EXPECT_TRUE(VisiblePopups().empty());
    auto* Again = static_cast<unsigned char*>(::operator new(sizeof(TLargePopup)));
    ASSERT_EQ(static_cast<void*>(Again), Freer.Block);
    EXPECT_EQ(std::count(Again, Again + sizeof(TLargePopup), 0xDD), std::ptrdiff_t(sizeof(TLargePopup)))
        << "the freed popup was written";
    ::operator delete(Again);
  }
  EXPECT_EQ(Log.Clicks, std::vector<std::string>{"Other"});
}

// A capturing popup losing the activation closes; its close handler may free it
// then, and the deactivation touches it no more (a read of the freed popup
// faults), though another popup, held open, is still listed.
TEST_F(PopupFixture, APopupFreedByItsCloseHandlerOnDeactivationIsNotTouchedAgain) {
  TPoisonFreedMemory Poison;
  TTestPopup* Held = MakePopup("held", false);
  Held->ShowPopup(nullptr);
  Held->LockClosing();
  struct TFreer {
    TTestPopup* Popup = nullptr;
    void Closed(TObject*) { FreeAndNil(Popup); }
  } Freer;
  Freer.Popup = MakePopup("capturing", true);
  Freer.Popup->OnClosed = Bind(&Freer, &TFreer::Closed);
  // Once the popup's loop runs, the form takes the activation back and the popup
  // hears of it.
  static HWND FormWindow, PopupWindow;
  static UINT_PTR Safety;
  static bool TimedOut;
  FormWindow = Form->GetHandle();
  TimedOut = false;
  Freer.Popup->Showed = [](TTestPopup* Self) {
    PopupWindow = Self->GetHandle();
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      SetActiveWindow(FormWindow);
    });
    // Should the deactivation leave it open, its loop still ends.
    Safety = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      if (IsWindow(PopupWindow)) {
        TimedOut = true;
        PostMessageW(PopupWindow, DXM_POPUPCLOSE, 0, 0);
      }
    });
  };
  const int Faults = TFaultCount::Faults;
  {
    TFaultCount Counting;
    Freer.Popup->ShowPopup(nullptr);
    KillTimer(nullptr, Safety);
    Pump();
  }
  EXPECT_FALSE(TimedOut) << "the popup did not close on deactivation";
  EXPECT_EQ(Freer.Popup, nullptr);
  EXPECT_EQ(TFaultCount::Faults, Faults) << "the freed popup was read";
  EXPECT_EQ(VisiblePopups(), std::vector<TcxCustomPopupWindow*>{Held});
  EXPECT_EQ(Closed, (std::vector<std::string>{"closed capturing"}));
  Held->UnlockClosing();
  Held->CloseUp();
}

TEST_F(PopupFixture, HidingTheFirstOwnerClosesNestedPopupsLastFirst) {
  TTestPopup* First = MakePopup("first", false);
  First->ShowPopup(nullptr);
  auto* Inner = TPanel::Create(First);
  Inner->SetBounds(5, 5, 60, 20);
  Inner->SetParent(First);
  TTestPopup* Second = MakePopup("second", false, Inner);
  Second->ShowPopup(nullptr);
  ASSERT_EQ(VisiblePopups(), (std::vector<TcxCustomPopupWindow*>{First, Second}));
  // A click on the nested popup belongs to the first one: nothing closes.
  SendClick(CenterOf(Second));
  EXPECT_EQ(VisiblePopups().size(), 2u);
  OwnerPanel->SetVisible(false);
  Pump();
  EXPECT_TRUE(VisiblePopups().empty());
  EXPECT_EQ(Closed, (std::vector<std::string>{"closed second", "closed first"}));

  // The same when the owner is hidden with ShowWindow.
  OwnerPanel->SetVisible(true);
  Closed.clear();
  First->ShowPopup(nullptr);
  Second->ShowPopup(nullptr);
  EXPECT_FALSE(PopupCallWndProcDecision(Sent(Inner->GetHandle(), WM_SHOWWINDOW, TRUE)));
  EXPECT_EQ(VisiblePopups().size(), 2u);
  PopupCallWndProcDecision(Sent(OwnerPanel->GetHandle(), WM_SHOWWINDOW, FALSE));
  EXPECT_TRUE(VisiblePopups().empty());
  EXPECT_EQ(Closed, (std::vector<std::string>{"closed second", "closed first"}));
}

TEST_F(PopupFixture, LosingTheApplicationClosesNonCapturingPopupsAndDimsTheOwnersCaption) {
  TTestPopup* P = MakePopup("p", false);
  P->ShowPopup(nullptr);
  MSG M;
  while (PeekMessageW(&M, Form->GetHandle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE)) {
  }
  EXPECT_TRUE(PopupCallWndProcDecision(Sent(Form->GetHandle(), WM_NCACTIVATE, FALSE)))
      << "the owner's form keeps its active caption while the popup is open";
  EXPECT_FALSE(PopupCallWndProcDecision(Sent(Other->GetHandle(), WM_NCACTIVATE, FALSE)));
  EXPECT_FALSE(PopupCallWndProcDecision(Sent(Form->GetHandle(), WM_ACTIVATEAPP, TRUE)));
  EXPECT_TRUE(P->IsListed());
  EXPECT_FALSE(PopupCallWndProcDecision(Sent(Form->GetHandle(), WM_ACTIVATEAPP, FALSE)));
  EXPECT_FALSE(P->IsListed());
  ASSERT_TRUE(PeekMessageW(&M, Form->GetHandle(), WM_NCACTIVATE, WM_NCACTIVATE, PM_REMOVE));
  EXPECT_EQ(M.wParam, static_cast<WPARAM>(FALSE));
  EXPECT_FALSE(PopupCallWndProcDecision(Sent(Form->GetHandle(), WM_NCACTIVATE, FALSE)));
}

TEST_F(PopupFixture, AltKeysTurnIntoNothingWhileADropDownIsTheLastOpen) {
  TTestPopup* P = MakePopup("p", false);
  P->ShowPopup(nullptr);
  struct Case {
    UINT Msg;
    WPARAM Key, Remove;
    UINT Expected;
  } Cases[] = {
      {WM_SYSKEYDOWN, 'X', PM_REMOVE, WM_NULL},           {WM_SYSKEYDOWN, VK_F4, PM_REMOVE, WM_SYSKEYDOWN},
      {WM_SYSKEYDOWN, VK_DOWN, PM_REMOVE, WM_SYSKEYDOWN}, {WM_SYSKEYDOWN, VK_PRIOR, PM_REMOVE, WM_SYSKEYDOWN},
      {WM_SYSKEYDOWN, 'X', PM_NOREMOVE, WM_SYSKEYDOWN},   {WM_KEYDOWN, 'X', PM_REMOVE, WM_KEYDOWN},
  };
  for (const Case& C : Cases) {
    MSG M{Form->GetHandle(), C.Msg, C.Key, 0};
    PopupGetMessageDecision(M, C.Remove);
    EXPECT_EQ(M.message, C.Expected) << C.Key;
  }
  P->CloseUp();
  MSG M{Form->GetHandle(), WM_SYSKEYDOWN, 'X', 0};
  PopupGetMessageDecision(M, PM_REMOVE);
  EXPECT_EQ(M.message, static_cast<UINT>(WM_SYSKEYDOWN)) << "no popup, no filtering";
}

TEST_F(PopupFixture, ACapturingPopupRunsItsLoopUntilThePrivateCloseArrives) {
  TTestPopup* P = MakePopup("p", true);
  std::vector<WPARAM> SysKeys;
  struct TRecorder {
    std::vector<WPARAM>* Keys;
    void Message(MSG& M, bool&) {
      if (M.message == WM_SYSKEYDOWN) Keys->push_back(M.wParam);
    }
  } Recorder{&SysKeys};
  Application->OnMessage = Bind(&Recorder, &TRecorder::Message);
  bool ListedWhileOpen = false, OwnerFocused = false;
  P->Showed = [&](TTestPopup* Self) {
    ListedWhileOpen = Self->IsListed() && GetActiveWindow() == Self->GetHandle();
    PostMessageW(Self->GetHandle(), WM_SYSKEYDOWN, VK_RETURN, 0);
    PostMessageW(Self->GetHandle(), WM_SYSKEYDOWN, 'A', 0);
    PostMessageW(Self->GetHandle(), WM_SYSKEYDOWN, VK_SPACE, 0);
    PostMessageW(Self->GetHandle(), DXM_POPUPCLOSE, 0, 0);
  };
  P->ShowPopup(nullptr);
  OwnerFocused = GetFocus() == OwnerPanel->GetHandle();
  Application->OnMessage = nullptr;
  EXPECT_TRUE(ListedWhileOpen);
  EXPECT_FALSE(P->IsListed()) << "ShowPopup came back once the popup closed";
  EXPECT_EQ(SysKeys, std::vector<WPARAM>{'A'}) << "Alt+Enter and Alt+Space never reach the popup";
  EXPECT_TRUE(OwnerFocused);
}

TEST_F(PopupFixture, AChildPopupTakingTheActivationLeavesItsParentOpen) {
  TTestPopup* Outer = MakePopup("outer", true);
  auto* Inner = TPanel::Create(Outer);
  Inner->SetBounds(5, 5, 60, 20);
  Inner->SetParent(Outer);
  TTestPopup* Child = MakePopup("child", true, Inner);
  bool OuterOpenMeanwhile = false;
  Child->Showed = [&](TTestPopup* Self) {
    OuterOpenMeanwhile = Outer->IsListed() && GetActiveWindow() == Self->GetHandle();
    PostMessageW(Self->GetHandle(), DXM_POPUPCLOSE, 0, 0);
  };
  Outer->Showed = [&](TTestPopup* Self) {
    Child->ShowPopup(nullptr);
    PostMessageW(Self->GetHandle(), DXM_POPUPCLOSE, 0, 0);
  };
  Outer->ShowPopup(nullptr);
  EXPECT_TRUE(OuterOpenMeanwhile);
  EXPECT_EQ(Closed, (std::vector<std::string>{"closed child", "closed outer"}));
}

// The activation going back to a popup closes every popup opened after it, the
// last first, and leaves it and those before it open: A opened B (and B opened
// C), and the user clicks back into A.
TEST_F(PopupFixture, TheActivationGoingBackToAParentPopupClosesItsChildren) {
  for (int Depth : {2, 3}) {
    SCOPED_TRACE(Depth);
    Closed.clear();
    std::vector<TTestPopup*> Chain{MakePopup("A", true)};
    for (int I = 1; I < Depth; ++I) {
      auto* Inner = TPanel::Create(Chain.back());
      Inner->SetBounds(5, 5, 60, 20);
      Inner->SetParent(Chain.back());
      Chain.push_back(MakePopup(std::string(1, char('A' + I)), true, Inner));
    }
    static HWND Parent;
    Parent = Chain.front()->GetHandle();
    bool ParentOpenAfter = false, ChildrenClosedAfter = false;
    for (int I = 0; I + 1 < Depth; ++I)
      Chain[I]->Showed = [&, I](TTestPopup* Self) {
        Chain[I + 1]->ShowPopup(nullptr);
        if (I == 0) {
          ParentOpenAfter = Self->IsListed() && IsWindowVisible(Self->GetHandle());
          ChildrenClosedAfter = VisiblePopups().size() == 1;
          PostMessageW(Self->GetHandle(), DXM_POPUPCLOSE, 0, 0);
        }
      };
    // Once the last one runs its loop, the activation goes back to the first.
    Chain.back()->Showed = [](TTestPopup*) {
      SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR Id, DWORD) {
        KillTimer(nullptr, Id);
        SetActiveWindow(Parent);
      });
    };
    // Should the activation leave them open, their loops still end.
    const UINT_PTR Safety = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR Id, DWORD) {
      KillTimer(nullptr, Id);
      for (TcxCustomPopupWindow* P : std::vector<TcxCustomPopupWindow*>(VisiblePopups()))
        PostMessageW(P->GetHandle(), DXM_POPUPCLOSE, 0, 0);
    });
    Chain.front()->ShowPopup(nullptr);
    KillTimer(nullptr, Safety);
    EXPECT_TRUE(ParentOpenAfter) << "the popup taking the activation back stays open";
    EXPECT_TRUE(ChildrenClosedAfter);
    std::vector<std::string> Expected;
    for (int I = Depth - 1; I >= 0; --I) Expected.push_back("closed " + Chain[I]->Name);
    EXPECT_EQ(Closed, Expected) << "the children close the last first, the parent only when closed itself";
  }
}

TEST_F(PopupFixture, SwallowedMessagesNeverReachTheirWindow) {
  // Activation notices are swallowed while a popup closes.
  TTestPopup* P = MakePopup("p", false);
  P->ShowPopup(nullptr);
  bool DuringClose = false, Outside = true;
  struct TProbe {
    bool* During;
    void Closing(TObject*) { *During = PopupCallWndProcDecision(Sent(nullptr, CM_DEACTIVATE)); }
  } Probe{&DuringClose};
  P->OnClosing = Bind(&Probe, &TProbe::Closing);
  Outside = PopupCallWndProcDecision(Sent(nullptr, CM_DEACTIVATE));
  P->CloseUp();
  EXPECT_TRUE(DuringClose);
  EXPECT_FALSE(Outside);

  // Our window honours its mark; a foreign window gets a one-shot stub.
  int Handled = 0;
  struct TCounter {
    int* N;
    void Down(TObject*, TMouseButton, TShiftState, int, int) { ++*N; }
  } Counter{&Handled};
  Other->OnMouseDown = Bind(&Counter, &TCounter::Down);
  SwallowMessage(Other->GetHandle(), WM_LBUTTONDOWN);
  EXPECT_EQ(SendMessageW(Other->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)), 1);
  EXPECT_EQ(Handled, 0);
  SendMessageW(Other->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(Other->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Handled, 1) << "only the next one is swallowed";

  HWND Foreign = CreateWindowExW(0, L"EDIT", L"abc", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
  const LONG_PTR Proc = GetWindowLongPtrW(Foreign, GWLP_WNDPROC);
  SwallowMessage(Foreign, WM_SETTEXT);
  EXPECT_EQ(SendMessageW(Foreign, WM_GETTEXTLENGTH, 0, 0), 3) << "other messages still arrive";
  EXPECT_EQ(SendMessageW(Foreign, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"xyz12")), 1);
  EXPECT_EQ(GetWindowLongPtrW(Foreign, GWLP_WNDPROC), Proc) << "the stub put the window's procedure back";
  EXPECT_EQ(SendMessageW(Foreign, WM_GETTEXTLENGTH, 0, 0), 3);
  SendMessageW(Foreign, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"xyz12"));
  EXPECT_EQ(SendMessageW(Foreign, WM_GETTEXTLENGTH, 0, 0), 5);
  DestroyWindow(Foreign);
}
