// Popup-menu links: a right click or the menu key on a linked control reaches
// the link (and opens its menu where the click was), children count with
// ProcessChildren, the menu's shortcuts work while a linked control has the
// focus, and two links on one control, or a link and a control-container item,
// leave it in either order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/ListControls.h"
#include "framework/Menus.h"
#include "framework/Panel.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarControlContainer.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarPopupMenuLinks.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "tests/net/PoisonedFree.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {

struct TAsked {
  TdxBarPopupMenuLink* Link;
  int X, Y;
  bool ByMouse;
};

// The open popup menu's window rectangle, taken a moment after it opened, and
// the menu closed again (its own message loop runs meanwhile).
struct TMenuWatch {
  static inline RECT Seen{};
  static inline bool Found = false;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (TCustomdxBarControl* Menu = TopActiveBarControl()) {
      GetWindowRect(Menu->GetHandle(), &Seen);
      Found = true;
      Menu->CloseBar();
    }
  }
};

struct PopupLinkFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TPanel* Panel = nullptr;
  TPanel* Inner = nullptr;
  TListBox* List = nullptr;
  TListBox* Outside = nullptr;
  TdxBarPopupMenu* Menu = nullptr;
  TdxBarButton* Find = nullptr;
  int Finds = 0;
  // Mouse clicks open the menu only when allowed; Refusing forbids even its shortcuts.
  bool Allow = false;
  bool Refusing = false;
  std::vector<TAsked> Asked;

  void AddControls() override {
    M = NewManager();
    Panel = Add<TPanel>({10, 10, 210, 150});
    Inner = Add<TPanel>({120, 80, 190, 130}, Panel);
    List = Add<TListBox>({20, 20, 100, 70}, Panel);
    Outside = Add<TListBox>({250, 10, 350, 100});
    Menu = TdxBarPopupMenu::Create(Form);
    Find = TdxBarButton::Create(Form);
    Find->SetCaption("Find");
    Find->SetShortCut(ShortCut('K', TShiftState{ssCtrl}));
    Find->OnClick = Bind(this, &PopupLinkFixture::FindClick);
    Menu->GetItemLinks()->AddItem(Find);
  }
  void TearDown() override {
    Free(M);
    BarFormFixture::TearDown();
  }
  void FindClick(TObject*) { ++Finds; }
  void Action(TdxBarPopupMenuLink* Sender, int& X, int& Y, bool ByMouse, bool& AllowPopup) {
    Asked.push_back({Sender, X, Y, ByMouse});
    AllowPopup = AllowPopup && !Refusing && (Allow || !ByMouse);
  }
  TdxBarPopupMenuLink* Link(TControl* Control, bool ProcessChildren = true) {
    TdxBarPopupMenuLink* L = M->GetPopupMenuLinks()->Add();
    L->SetControl(Control);
    L->SetPopupMenu(Menu);
    L->SetProcessChildren(ProcessChildren);
    L->OnAction = Bind(this, &PopupLinkFixture::Action);
    return L;
  }
  // A right click at a client point of Control, with the mouse.
  std::vector<TAsked> RightClick(TControl* Control, POINT At) {
    Asked.clear();
    ClickAt(Control->ClientToScreen(At), true);
    Pump();
    return Asked;
  }
  void Focus(TWinControl* Control) {
    SetForegroundWindow(Form->GetHandle());
    Control->SetFocus();
    Pump();
  }
  // Ctrl+K typed with the real keys.
  void CtrlK() {
    SendKey(VK_CONTROL, true);
    Tap('K');
    SendKey(VK_CONTROL, false);
    Pump();
  }
};

TEST_F(PopupLinkFixture, RightClickAndMenuKeyReachTheLinkAndItsMenuOpensWhereTheClickWas) {
  TdxBarPopupMenuLink* L = Link(Panel);
  std::vector<TAsked> A = RightClick(Panel, {30, 100});
  ASSERT_EQ(1u, A.size());
  EXPECT_EQ(L, A[0].Link);
  EXPECT_EQ(30, A[0].X);
  EXPECT_EQ(100, A[0].Y);
  EXPECT_TRUE(A[0].ByMouse);

  // A child counts only with ProcessChildren.
  EXPECT_EQ(1u, RightClick(Inner, {10, 10}).size());
  L->SetProcessChildren(false);
  EXPECT_EQ(0u, RightClick(Inner, {10, 10}).size());
  EXPECT_EQ(1u, RightClick(Panel, {30, 100}).size()) << "the panel's own area still does";
  L->SetProcessChildren(true);

  // The menu key on the focused list inside: no point, not by the mouse.
  Focus(List);
  Asked.clear();
  TMenuWatch::Found = false;
  SetTimer(nullptr, 0, 300, &TMenuWatch::Tick);
  Tap(VK_APPS);
  Pump();
  EXPECT_TRUE(TMenuWatch::Found) << "the key opens the menu";
  // (The key may bring the context-menu message more than once.)
  ASSERT_FALSE(Asked.empty());
  for (const TAsked& A : Asked) {
    EXPECT_EQ(L, A.Link);
    EXPECT_EQ(-1, A.X);
    EXPECT_EQ(-1, A.Y);
    EXPECT_FALSE(A.ByMouse);
  }

  // Allowed, the menu opens at the click's point on the screen.
  Allow = true;
  TMenuWatch::Found = false;
  SetTimer(nullptr, 0, 300, &TMenuWatch::Tick);
  RightClick(Panel, {30, 100});
  ASSERT_TRUE(TMenuWatch::Found);
  POINT Expected = Panel->ClientToScreen(POINT{30, 100});
  EXPECT_EQ(Expected.x, TMenuWatch::Seen.left);
  EXPECT_EQ(Expected.y, TMenuWatch::Seen.top);
}

TEST_F(PopupLinkFixture, TheMenusShortcutsWorkWhileALinkedControlHasTheFocus) {
  TdxBarPopupMenuLink* L = Link(Panel);
  Focus(Outside);
  CtrlK();
  EXPECT_EQ(0, Finds) << "no link holds the focused control";
  Focus(List);
  CtrlK();
  EXPECT_EQ(1, Finds) << "the list lies inside the linked panel";
  ASSERT_FALSE(Asked.empty());
  EXPECT_EQ(-1, Asked.back().X);
  EXPECT_FALSE(Asked.back().ByMouse);
  L->SetProcessChildren(false);
  CtrlK();
  EXPECT_EQ(1, Finds) << "without ProcessChildren only the panel itself counts";
  L->SetControl(List);
  CtrlK();
  EXPECT_EQ(2, Finds);
  // OnAction may refuse the menu, and with it its shortcuts.
  Refusing = true;
  CtrlK();
  EXPECT_EQ(2, Finds);
}

// Two links on one control: whichever leaves first, the other keeps working, and
// once both are gone the control's messages touch neither (freed memory is fenced
// in this program: a read of a freed link is counted).
TEST_F(PopupLinkFixture, TwoLinksOnOneControlLeaveInEitherOrder) {
  for (bool FirstGoesFirst : {true, false}) {
    SCOPED_TRACE(FirstGoesFirst ? "first hooked goes first" : "last hooked goes first");
    const int Touches = FreedMemoryTouches();
    TdxBarPopupMenuLink* First = Link(Panel);
    TdxBarPopupMenuLink* Second = Link(Panel);
    EXPECT_EQ(2u, RightClick(Panel, {30, 100}).size());
    TdxBarPopupMenuLink* Stays = FirstGoesFirst ? Second : First;
    Free(FirstGoesFirst ? First : Second);
    std::vector<TAsked> A = RightClick(Panel, {30, 100});
    EXPECT_EQ(1u, A.size()) << "the link that stays still hears the click";
    if (!A.empty()) {
      EXPECT_EQ(Stays, A[0].Link);
    }
    Free(Stays);
    EXPECT_EQ(0u, RightClick(Panel, {30, 100}).size());
    Panel->SetCaption("still answers");
    RedrawWindow(Panel->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "a freed link was called";
  }
}

// A popup-menu link and a control-container item hook the same control, one
// after the other in either order, and leave it in either order: the one that
// stays goes on working (the link hears right clicks, the item follows the
// control's width), and once both are gone the control answers as before with
// neither called.
TEST_F(PopupLinkFixture, ALinkAndAContainerItemOnOneControlLeaveInEitherOrder) {
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetDockingStyle(dsTop);
  Bar->SetVisible(true);
  const struct {
    bool LinkFirst, LinkLeavesFirst;
  } Cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.LinkFirst ? "link hooked first, " : "item hooked first, ") +
                 (C.LinkLeavesFirst ? "link leaves first" : "item leaves first"));
    const int Touches = FreedMemoryTouches();
    TPanel* Hosted = Add<TPanel>({230, 150, 290, 180});
    TdxBarControlContainerItem* Item = TdxBarControlContainerItem::Create(Form);
    TdxBarPopupMenuLink* L = nullptr;
    if (C.LinkFirst) L = Link(Hosted);
    Item->SetControl(Hosted);
    if (!C.LinkFirst) L = Link(Hosted);
    TdxBarItemLink* OnBar = Bar->GetItemLinks()->AddItem(Item);
    Pump();
    ASSERT_EQ(Hosted->GetWidth(), OnBar->GetItemRect().right - OnBar->GetItemRect().left);
    EXPECT_EQ(1u, RightClick(Hosted, {5, 5}).size()) << "the link on the hosted control";

    if (C.LinkLeavesFirst) {
      Free(L);
      Hosted->SetWidth(Hosted->GetWidth() + 20);
      Pump();
      EXPECT_EQ(Hosted->GetWidth(), OnBar->GetItemRect().right - OnBar->GetItemRect().left)
          << "the item follows the control";
      Free(Item);
    } else {
      Free(Item);
      Hosted->SetParent(Form);
      Hosted->SetBounds(230, 150, 60, 30);
      Pump();
      EXPECT_EQ(1u, RightClick(Hosted, {5, 5}).size()) << "the link still hears the click";
      Free(L);
    }
    Hosted->SetParent(Form);
    Pump();
    EXPECT_EQ(0u, RightClick(Hosted, {5, 5}).size());
    Hosted->SetCaption("still answers");
    Hosted->SetWidth(50);
    RedrawWindow(Hosted->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "a freed link or item was called";
    Free(Hosted);
  }
}

// The menu's command frees the linked control, the link or the whole manager
// while the menu opened from the control's context-menu message: nothing freed
// is touched on the way back, and a linked control that stays answers its next
// right click with no link left behind on it.
TEST_F(PopupLinkFixture, AMenuCommandThatFreesTheControlTheLinkOrTheManager) {
  enum TWhat { Control, TheLink, Manager };
  const struct {
    TWhat What;
    const char* Name;
  } Cases[] = {{Control, "the linked control"}, {TheLink, "the link"}, {Manager, "the manager"}};
  Allow = true;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(M);
    TPanel* Target = Add<TPanel>({230, 150, 330, 250});
    Pump();
    TdxBarPopupMenuLink* L = Link(Target);
    std::function<void()> Frees;
    switch (C.What) {
      case Control:
        Frees = [&] {
          Free(Target);
          Target = nullptr;
        };
        break;
      case TheLink:
        Frees = [&] { Free(L); };
        break;
      case Manager:
        Frees = [&] {
          Free(M);
          M = nullptr;
        };
        break;
    }
    int Ran = 0;
    struct TCommand {
      std::function<void()> Run;
      void Click(TObject*) { Run(); }
    } Command{[&] {
      ++Ran;
      Frees();
    }};
    Find->OnClick = Bind(&Command, &TCommand::Click);
    // Once the menu is open (its own message loop runs), its entry is clicked with the mouse.
    TInputScript::OnTick = [] {
      TCustomdxBarControl* Menu = TopActiveBarControl();
      if (!Menu || !TInputScript::Queue.empty()) return;
      TdxBarItemLink* Entry = Menu->GetItemLinks()->GetShownLink(0);
      const POINT At = Menu->ClientToScreen(CentreOf(Entry->GetItemRect()));
      TInputScript::Queue = {MouseInput(At, 0), MouseInput(At, MOUSEEVENTF_LEFTDOWN),
                             MouseInput(At, MOUSEEVENTF_LEFTUP)};
    };
    const int Touches = FreedMemoryTouches();
    TInputScript::Queue.clear();
    TInputScript::Next = 0;
    UINT_PTR Timer = SetTimer(nullptr, 0, 50, &TInputScript::Tick);
    ClickAt(Target->ClientToScreen(POINT{20, 20}), true);
    PumpUntil([&] { return Ran > 0 && !TopActiveBarControl(); }, 3000);
    KillTimer(nullptr, Timer);
    TInputScript::OnTick = nullptr;
    Pump();
    EXPECT_EQ(1, Ran) << "the command ran";
    EXPECT_EQ(Touches, FreedMemoryTouches()) << "something freed by the command was touched";
    if (Target) {
      EXPECT_EQ(0u, RightClick(Target, {20, 20}).size()) << "a link left on the control";
      EXPECT_EQ(Touches, FreedMemoryTouches());
      Free(Target);
    }
    if (!M) break;
  }
  Find->OnClick = Bind(this, &PopupLinkFixture::FindClick);
}

}  // namespace
