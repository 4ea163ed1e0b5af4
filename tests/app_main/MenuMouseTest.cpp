// The main window's bar menus under the mouse through real input: a click on the
// menu bar opens a menu, Down and Up move in it, a nested menu opens after resting
// on its entry and not when the mouse passed on, a press on the open entry keeps
// it, a click outside closes the whole chain, an open menu draws its entries
// enabled or greyed with their commands, and a click on the bar's empty part
// leaves the keys and toolbars to the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "suite/navbar/NavBar.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"

namespace {

TdxBarItem* Named(TMainForm* Main, const char* Name) { return dynamic_cast<TdxBarItem*>(Main->FindComponent(Name)); }

// The window showing a sub-item's links (its open menu, or none).
TCustomdxBarControl* MenuWindow(TMainForm* Main, const char* Name) {
  TdxBarItem* S = Named(Main, Name);
  return S && S->GetItemLinks() ? S->GetItemLinks()->GetBarControl() : nullptr;
}

// The screen rectangle of Item's link in window W; empty when W does not show it.
RECT ScreenRectOf(TCustomdxBarControl* W, TdxBarItem* Item) {
  TdxBarItemLinks* Links = W ? W->GetItemLinks() : nullptr;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I)
    if (Links->GetShownLink(I)->GetItem() == Item) return W->ItemScreenRect(Links->GetShownLink(I)->GetControl());
  return RECT{0, 0, 0, 0};
}

std::string SelectedIn(TCustomdxBarControl* W) {
  TdxBarItemLink* L = W ? W->GetSelectedLink() : nullptr;
  return L && L->GetItem() ? L->GetItem()->GetCaption() : std::string();
}

struct MainMenuMouseFixture : MainFixture {
  void SetUp() override {
    MainFixture::SetUp();
    StartMain();
    NewDocument(8000, 1, 8000);
    SetForegroundWindow(Main->GetHandle());
    Pump();
  }
  void TearDown() override {
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
    MainFixture::TearDown();
  }
  // Opens the menu Name with a click on its menu bar entry.
  TCustomdxBarControl* OpenByClick(const char* Name) {
    ClickAt(CentreOf(MenuBarRectOf(Name)));
    if (!PumpUntil([&] { return BarMenuShowing(Main, Name); }, 3000)) return nullptr;
    Pump();
    return MenuWindow(Main, Name);
  }
  // The screen rectangle of the main toolbar's Open File button; empty when none.
  RECT OpenFileButton() {
    TdxBar* Tools = Main->BarManager->BarByCaption("Toolbar");
    for (int I = 0; Tools && Tools->GetBarControl() && I < Tools->GetItemLinks()->GetCount(); ++I)
      if (Tools->GetItemLinks()->GetLink(I)->GetItem()->GetAction() == Main->ActionOpenFile)
        return Tools->GetBarControl()->ItemScreenRect(Tools->GetItemLinks()->GetLink(I)->GetControl());
    return RECT{0, 0, 0, 0};
  }
  RECT MenuBarRectOf(const char* Name) {
    return ScreenRectOf(Main->BarManager->MainMenuBarControl(), Named(Main, Name));
  }
};

}  // namespace

TEST_F(MainMenuMouseFixture, AClickOnTheMenuBarOpensAMenuAndTheArrowsMoveInIt) {
  ClickAt(CentreOf(MenuBarRectOf("dxBarSubItemFile")));
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  TCustomdxBarControl* File = MenuWindow(Main, "dxBarSubItemFile");
  TdxBarItemLinks* Links = File->GetItemLinks();
  ASSERT_GE(Links->ShownLinkCount(), 3);
  std::string First = Links->FirstSelectableLink()->GetItem()->GetCaption();
  std::string Second = Links->NextSelectableLink(Links->FirstSelectableLink(), false)->GetItem()->GetCaption();
  Tap(VK_DOWN);
  EXPECT_TRUE(PumpUntil([&] { return SelectedIn(File) == First; }, 3000))
      << "opened by the mouse: Down selects the first entry";
  Tap(VK_DOWN);
  EXPECT_TRUE(PumpUntil([&] { return SelectedIn(File) == Second; }, 3000));
  Tap(VK_UP);
  EXPECT_TRUE(PumpUntil([&] { return SelectedIn(File) == First; }, 3000));
}

TEST_F(MainMenuMouseFixture, ANestedMenuOpensAfterRestingOnItsEntryAndAClickOutsideClosesTheChain) {
  SendKey(VK_MENU, true), Tap('V'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemView"); }, 3000));
  TCustomdxBarControl* View = MenuWindow(Main, "dxBarSubItemView");
  TdxBarItemLinks* Links = View->GetItemLinks();
  RECT Nested = ScreenRectOf(View, Named(Main, "dxBarSubItemCommandBar"));
  ASSERT_FALSE(IsRectEmpty(&Nested));
  TdxBarItemLink* Next = Links->NextSelectableLink(Links->FirstSelectableLink(), false);
  RECT Other = View->ItemScreenRect(Next->GetControl());
  // Passing over the entry without resting opens nothing.
  MoveTo(CentreOf(Nested));
  MoveTo(CentreOf(Other));
  Wait(700);
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemCommandBar")) << "opened although the mouse moved on";
  // Resting on it opens it after about 400 ms.
  DWORD Start = GetTickCount();
  MoveTo(CentreOf(Nested));
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemCommandBar"); }, 3000));
  DWORD Took = GetTickCount() - Start;
  EXPECT_GE(Took, 300u);
  EXPECT_LE(Took, 1500u);
  // A press on the open entry leaves it open.
  ClickAt(CentreOf(Nested));
  Settle();
  EXPECT_TRUE(BarMenuShowing(Main, "dxBarSubItemCommandBar"));
  EXPECT_TRUE(BarMenuShowing(Main, "dxBarSubItemView"));
  // A click on the document, outside every menu, closes the chain and runs nothing.
  bool NavBarShown = Main->dxNavBar->GetVisible();
  RECT Client = QueryWindowRect(Main->GetHandle());
  ClickAt(POINT{(Client.left + Client.right) / 2, Client.bottom - 40});
  EXPECT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, "dxBarSubItemView"); }, 3000));
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemCommandBar"));
  EXPECT_FALSE(TopActiveBarControl());
  EXPECT_EQ(NavBarShown, Main->dxNavBar->GetVisible());
}

// With a menu open, the mouse moving along the menu bar opens the menu of the entry
// it reaches in place of the open one; over a part of the bar with no entry the
// open menu stays.
TEST_F(MainMenuMouseFixture, WithAMenuOpenTheMouseOnAnotherBarEntrySwitchesTheMenu) {
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  RECT File = MenuBarRectOf("dxBarSubItemFile"), Edit = MenuBarRectOf("dxBarSubItemEdit");
  ASSERT_FALSE(IsRectEmpty(&File));
  ASSERT_FALSE(IsRectEmpty(&Edit));
  ClickAt(CentreOf(File));
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  auto OnlyShowing = [&](const char* Open, const char* Gone) {
    return PumpUntil([&] { return BarMenuShowing(Main, Open) && !BarMenuShowing(Main, Gone); }, 3000);
  };
  MoveTo(CentreOf(Edit));
  EXPECT_TRUE(OnlyShowing("dxBarSubItemEdit", "dxBarSubItemFile")) << "moving onto Edit";
  EXPECT_EQ("&Edit", SelectedIn(Bar));
  EXPECT_EQ(std::string(), SelectedIn(MenuWindow(Main, "dxBarSubItemEdit"))) << "opened by the mouse: nothing selected";
  SaveScreenshot("main-menu-mouse-on-edit");
  MoveTo(CentreOf(File));
  EXPECT_TRUE(OnlyShowing("dxBarSubItemFile", "dxBarSubItemEdit")) << "moving back onto File";
  // Past the last entry, still on the bar.
  RECT Last = MenuBarRectOf("dxBarSubItemHelp");
  RECT BarRect = QueryWindowRect(Bar->GetHandle());
  POINT Empty{Last.right + 30, (Last.top + Last.bottom) / 2};
  ASSERT_LT(Empty.x, BarRect.right);
  MoveTo(Empty);
  Settle();
  EXPECT_TRUE(BarMenuShowing(Main, "dxBarSubItemFile")) << "closed over an empty part of the bar";
  EXPECT_EQ("&File", SelectedIn(Bar));
}

// An open menu draws each entry as its command allows, with no document, an empty
// one and a selection: the caption of a greyed entry in the disabled text colour
// and nothing darker, that of an enabled one in dark text.
TEST_F(MainMenuMouseFixture, MenuEntriesAreDrawnEnabledOrGreyedWithTheirCommands) {
  enum { NoDocument, EmptyDocument, Selection };
  const struct {
    const char* Menu;
    TAction* TMainForm::*Action;
    bool Enabled[3];
  } Rows[] = {
      {"dxBarSubItemFile", &TMainForm::ActionOpenFile, {1, 1, 1}},
      {"dxBarSubItemFile", &TMainForm::ActionSaveAs, {0, 1, 1}},
      {"dxBarSubItemEdit", &TMainForm::ActionCut, {0, 0, 1}},
      {"dxBarSubItemEdit", &TMainForm::ActionPaste, {0, 0, 0}},
      {"dxBarSubItemEdit", &TMainForm::ActionRepeatLoop, {0, 0, 1}},
      {"dxBarSubItemBookmark", &TMainForm::ActionOpenBookmarkList, {0, 1, 1}},
  };
  const COLORREF Grey = GetSysColor(COLOR_GRAYTEXT);
  for (int State : {NoDocument, EmptyDocument, Selection}) {
    SCOPED_TRACE(State);
    Free(Main->ActiveDocument());
    Pump();
    if (State == EmptyDocument) NewDocument();
    if (State == Selection) {
      TAudioEditor2* E = NewDocument(8000, 1, 4000)->AudioEditor;
      E->SetSelectionActive(true);
      E->SetSelStart(10);
      E->SetSelEnd(20);
    }
    Application->UpdateActions();
    Pump();
    for (const auto& R : Rows) {
      TAction* A = Main->*R.Action;
      SCOPED_TRACE(std::string(R.Menu) + " " + A->GetName());
      TCustomdxBarControl* Menu = OpenByClick(R.Menu);
      ASSERT_TRUE(Menu);
      if (State == Selection && A == Main->ActionCut) SaveScreenshot("main-menu-edit-greyed");
      RECT Entry = ScreenRectOf(Menu, MenuItemOf(Main, R.Menu, A));
      ASSERT_FALSE(IsRectEmpty(&Entry));
      // The caption and shortcut, right of the picture column.
      Entry.left += Entry.bottom - Entry.top + 4;
      int Dark = 0, Greyed = 0;
      for (COLORREF C : ScreenPixels(Entry)) {
        Dark += GetRValue(C) < 64 && GetGValue(C) < 64 && GetBValue(C) < 64;
        Greyed += C == Grey;
      }
      if (R.Enabled[State]) {
        EXPECT_GE(Dark, 10);
      } else {
        EXPECT_EQ(0, Dark);
        EXPECT_GE(Greyed, 10);
      }
      Menu->CloseBar();
      ASSERT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, R.Menu); }, 3000));
    }
  }
}

// A click, left or right, on the empty part of the menu bar while a menu is open,
// then Esc or a click on the waveform: the bars give the keys back. Ctrl+O and the
// toolbar's Open button then run Open File once each, and Alt+F opens File again.
TEST_F(MainMenuMouseFixture, AClickOnTheMenuBarsEmptyPartLeavesShortcutsAndToolbarsWorking) {
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  const RECT OpenButton = OpenFileButton();
  ASSERT_FALSE(IsRectEmpty(&OpenButton));
  TChildForm* Doc = Main->ActiveDocument();
  ASSERT_TRUE(Doc);
  RECT Wave = QueryWindowRect(Doc->AudioEditor->GetHandle());
  const struct {
    bool Right;
    bool Esc;
  } Rows[] = {{false, true}, {true, true}, {false, false}, {true, false}};
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  for (const auto& Row : Rows) {
    SCOPED_TRACE(std::string(Row.Right ? "right" : "left") + " click, then " +
                 (Row.Esc ? "Esc" : "a click on the waveform"));
    ASSERT_TRUE(OpenByClick("dxBarSubItemFile"));
    RECT Help = MenuBarRectOf("dxBarSubItemHelp");
    POINT Empty{Help.right + 40, (Help.top + Help.bottom) / 2};
    ASSERT_LT(Empty.x, QueryWindowRect(Bar->GetHandle()).right);
    ClickAt(Empty, Row.Right);
    Settle();
    if (Row.Esc) {
      Tap(VK_ESCAPE);
      Settle();
    } else {
      ClickAt(CentreOf(Wave));
      Settle();
    }
    if (BarMenuShowing(Main, "dxBarSubItemFile")) {
      Tap(VK_ESCAPE);
      Settle();
    }
    EXPECT_FALSE(TopActiveBarControl()) << "a bar window keeps the keys";
    EXPECT_FALSE(Bar->IsActive());
    Counter.Offer(Main->ActionOpenFile);
    SendKey(VK_CONTROL, true), Tap('O'), SendKey(VK_CONTROL, false);
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs) << "Ctrl+O";
    Counter.Offer(Main->ActionOpenFile);
    ClickAt(CentreOf(OpenButton));
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs) << "the toolbar's Open";
    SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
    EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000)) << "Alt+F";
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
  }
}

namespace {

const char* const Menus[] = {"dxBarSubItemFile", "dxBarSubItemEdit", "icon"};

// A maximized document, so that the menu bar also leads with the document's icon.
struct MenuRoadsFixture : MainMenuMouseFixture {
  TChildForm* Doc = nullptr;
  TActionRunCounter Counter;
  void SetUp() override {
    MainMenuMouseFixture::SetUp();
    Doc = Main->ActiveDocument();
    SendMessageW(Doc->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
    Counter.HoldListUpdate(Main->ActionList);
  }
  TdxBarItem* IconItem() { return Main->BarManager->GetMainMenuBar()->GetItemLinks()->GetLink(0)->GetItem(); }
  // The bar menu Name shows; "icon" names the document icon's menu.
  TCustomdxBarControl* Menu(const std::string& Name) {
    TdxBarItem* Item = Name == "icon" ? IconItem() : Named(Main, Name.c_str());
    return Item && Item->GetItemLinks() ? Item->GetItemLinks()->GetBarControl() : nullptr;
  }
  bool Showing(const std::string& Name) {
    TCustomdxBarControl* W = Menu(Name);
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
  }
  POINT Title(const std::string& Name) {
    TdxBarItem* Item = Name == "icon" ? IconItem() : Named(Main, Name.c_str());
    return CentreOf(ScreenRectOf(Main->BarManager->MainMenuBarControl(), Item));
  }
  // A press at From, a drag to the point Opened gives once the press is handled,
  // and a release there, delivered as the display delivers them: it keeps the
  // pointer for the window that took the press, so while no window holds the mouse
  // the moves and the release reach that window whatever lies under them.
  void PressDragRelease(POINT From, const std::function<POINT()>& Opened) {
    MoveTo(From);
    HWND Pressed = WindowFromPoint(From);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    Pump();
    const POINT To = Opened();
    const bool Held = GetCapture() != nullptr;
    EXPECT_TRUE(Held) << "no window keeps the mouse after the press: the display sends the drag to the pressed window";
    auto Deliver = [&](UINT Msg, POINT At) {
      if (Held) {
        SendMouse(At, Msg == WM_LBUTTONUP ? MOUSEEVENTF_LEFTUP : 0);
      } else {
        ScreenToClient(Pressed, &At);
        PostMessageW(Pressed, Msg, Msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(At.x, At.y));
      }
      Pump();
    };
    for (int Step = 1; Step <= 4; ++Step)
      Deliver(WM_MOUSEMOVE, POINT{From.x + (To.x - From.x) * Step / 4, From.y + (To.y - From.y) * Step / 4});
    Wait(100);
    Deliver(WM_LBUTTONUP, To);
    // The button is up again for what follows.
    if (!Held) SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
  }
  // Exactly the bar menu Want shows (none for "").
  void ExpectOnlyShowing(const std::string& Want) {
    for (const char* Name : Menus)
      EXPECT_EQ(Want == Name, Showing(Name)) << Name << (Want == Name ? " is not open" : " is open");
  }
  // No bar window keeps the keys: Ctrl+O runs Open File once.
  void ExpectFormHasKeys() {
    EXPECT_FALSE(TopActiveBarControl()) << "a bar window keeps the keys";
    Counter.Offer(Main->ActionOpenFile);
    SendKey(VK_CONTROL, true), Tap('O'), SendKey(VK_CONTROL, false);
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs) << "Ctrl+O";
  }
  // The open menu Want is the top of the active chain and takes the mouse and the
  // keys: its first entry lights under the mouse, Down moves on, and a click on an
  // entry runs its command once and closes every menu.
  void ExpectLive(const std::string& Want) {
    TCustomdxBarControl* W = Menu(Want);
    ASSERT_TRUE(W);
    EXPECT_EQ(W, TopActiveBarControl()) << "another window above the open menu";
    TdxBarItemLinks* Links = W->GetItemLinks();
    TdxBarItemLink* First = Links->FirstSelectableLink();
    MoveTo(CentreOf(W->ItemScreenRect(First->GetControl())));
    EXPECT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == First; }, 2000)) << "the first entry under the mouse";
    // Down moves on (to the next entry the menu shows, which its use may have
    // narrowed to a few).
    Tap(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return W->GetSelectedLink() && W->GetSelectedLink() != First; }, 2000)) << "Down";
    TCustomAction* Entry = Want == "dxBarSubItemEdit" ? Main->ActionSelectAll : Main->ActionOpenFile;
    Counter.Offer(Entry);
    ClickAt(CentreOf(ScreenRectOf(W, MenuItemOf(Main, Want.c_str(), Entry))));
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Entry, 1}}), Counter.Runs) << "a click on an entry";
    EXPECT_FALSE(TopActiveBarControl());
    for (const char* Name : Menus) EXPECT_FALSE(Showing(Name)) << Name;
  }
  // The command of the first main toolbar button that shows at its centre, and that centre.
  TCustomAction* UncoveredToolbarButton(POINT& At) {
    TdxBar* Tools = Main->BarManager->BarByCaption("Toolbar");
    TCustomdxBarControl* W = Tools ? Tools->GetBarControl() : nullptr;
    for (int I = 0; W && I < Tools->GetItemLinks()->GetCount(); ++I) {
      TdxBarItemLink* L = Tools->GetItemLinks()->GetLink(I);
      auto* A = dynamic_cast<TCustomAction*>(L->GetItem()->GetAction());
      if (!A || !L->GetControl()) continue;
      At = CentreOf(W->ItemScreenRect(L->GetControl()));
      if (WindowFromPoint(At) == W->GetHandle()) return A;
    }
    return nullptr;
  }
  // Where nothing of the bars or the document reacts to a resting mouse.
  void Park() {
    RECT Status = QueryWindowRect(Main->GetHandle());
    MoveTo(POINT{Status.right - 8, Status.bottom - 8});
  }
};

}  // namespace

// The roads into and out of the main window's menus by real clicks and keys. Each
// start state (a menu opened by a click, by the mouse moving on from another menu,
// by Alt and its letter, by F10 and the arrows, the maximized document's icon menu)
// meets each action; after it exactly the expected menu is open and takes the
// mouse and the keys (its first entry lights under the mouse, Down moves on, a
// click on an entry runs the command once), or none is open and the form has the
// keys back (Ctrl+O runs once). The mouse on its way to another title opens that
// title's menu, so a click there is a click on the title of the menu that shows:
// it closes the menus, however they were opened, and the title stays lit under
// the mouse. (A menu opened on the way stayed open, and Ctrl+O then did nothing.)
TEST_F(MenuRoadsFixture, EveryWayIntoAMenuMeetsEveryWayOut) {
  enum TStart { ByClick, ByHover, ByAltLetter, ByF10, ByIcon };
  enum TAct { ClickOther, HoverOther, ClickSame, ClickEmpty, DragToEntry, ClickToolbar, ClickWave, Esc, Alt };
  enum TOpen { None, Other, KeysOnSameTitle };
  const char* const StartNames[] = {"by a click", "by hovering from another", "by Alt+letter", "by F10 and arrows",
                                    "the document icon's"};
  const struct {
    TAct Act;
    const char* Name;
    TOpen Open;
    TAction* TMainForm::*Ran;
  } Rows[] = {
      {ClickOther, "click another title", None, nullptr},
      {HoverOther, "hover another title", Other, nullptr},
      {ClickSame, "click the same title", None, nullptr},
      {ClickEmpty, "click the bar's empty part", None, nullptr},
      {DragToEntry, "press another title, drag to an entry, release", None, &TMainForm::ActionSelectAll},
      {ClickToolbar, "click a toolbar button", None, nullptr},
      {ClickWave, "click the waveform", None, nullptr},
      {Esc, "Esc", KeysOnSameTitle, nullptr},
      {Alt, "Alt", None, nullptr},
  };
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  const RECT Wave = QueryWindowRect(Doc->AudioEditor->GetHandle());
  const std::string Edit = "dxBarSubItemEdit";
  for (TStart Start : {ByClick, ByHover, ByAltLetter, ByF10, ByIcon}) {
    const std::string Own = Start == ByIcon ? "icon" : "dxBarSubItemFile";
    for (const auto& Row : Rows) {
      SCOPED_TRACE(std::string(StartNames[Start]) + " menu, then " + Row.Name);
      ASSERT_TRUE(IsZoomed(Doc->GetHandle()));
      for (int I = 0; I < 5 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
      Park();
      // No click of this row makes a double click with the last row's.
      Wait(static_cast<int>(GetDoubleClickTime()) + 50);
      Counter.Offer(Main->ActionOpenFile);
      switch (Start) {
        case ByClick:
        case ByIcon:
          ClickAt(Title(Own));
          break;
        case ByHover:
          ClickAt(Title(Edit));
          ASSERT_TRUE(PumpUntil([&] { return Showing(Edit); }, 3000));
          MoveTo(Title(Own));
          break;
        case ByAltLetter:
          SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
          break;
        case ByF10:
          Tap(VK_F10);
          ASSERT_TRUE(PumpUntil([&] { return Bar->IsActive(); }, 3000));
          for (int I = 0; I < 4 && SelectedIn(Bar) != "&File"; ++I) {
            Tap(VK_RIGHT);
            Settle();
          }
          Tap(VK_DOWN);
          break;
      }
      ASSERT_TRUE(PumpUntil([&] { return Showing(Own) && !Showing(Edit); }, 3000)) << "the start";
      Settle();
      const std::string Another = Edit;
      TCustomAction* Ran = Row.Ran ? static_cast<TCustomAction*>(Main->*Row.Ran) : nullptr;
      if (Ran) Counter.Offer(Ran);
      switch (Row.Act) {
        case ClickOther:
          ClickAt(Title(Another));
          break;
        case HoverOther:
          MoveTo(Title(Another));
          break;
        case ClickSame:
          // A second click, not a double click (which on the document's icon closes the document).
          Wait(static_cast<int>(GetDoubleClickTime()) + 50);
          ClickAt(Title(Own));
          break;
        case ClickEmpty: {
          RECT Help = ScreenRectOf(Bar, Named(Main, "dxBarSubItemHelp"));
          ClickAt(POINT{Help.right + 40, (Help.top + Help.bottom) / 2});
          break;
        }
        case DragToEntry:
          PressDragRelease(Title(Another), [&] {
            EXPECT_TRUE(PumpUntil([&] { return Showing(Another); }, 3000));
            return CentreOf(ScreenRectOf(Menu(Another), MenuItemOf(Main, Another.c_str(), Main->ActionSelectAll)));
          });
          break;
        case ClickToolbar: {
          // A button no open menu covers.
          POINT At{};
          Ran = UncoveredToolbarButton(At);
          ASSERT_TRUE(Ran);
          Counter.Offer(Ran);
          ClickAt(At);
          break;
        }
        case ClickWave:
          ClickAt(POINT{(Wave.left + Wave.right) / 2, Wave.bottom - 30});
          break;
        case Esc:
          Tap(VK_ESCAPE);
          break;
        case Alt:
          Tap(VK_MENU);
          break;
      }
      Settle();
      const TOpen Open = Row.Open;
      const std::string Want = Open == Other ? Edit : std::string();
      // A menu the mouse resting on a title opens comes after the queue is empty.
      PumpUntil(
          [&] {
            return std::all_of(std::begin(Menus), std::end(Menus),
                               [&](const char* Name) { return (Want == Name) == Showing(Name); });
          },
          3000);
      ExpectOnlyShowing(Want);
      if (Row.Act == ClickOther || Row.Act == ClickSame) {
        // The title clicked lights again under the resting mouse.
        TdxBarItem* Clicked = Row.Act == ClickOther ? Named(Main, Another.c_str())
                              : Own == "icon"       ? IconItem()
                                                    : Named(Main, Own.c_str());
        EXPECT_TRUE(PumpUntil([&] { return !Bar->IsActive() && SelectedIn(Bar) == Clicked->GetCaption(); }, 2000))
            << "the title under the mouse is not lit: " << SelectedIn(Bar);
      }
      if (Ran) {
        EXPECT_EQ((std::map<TBasicAction*, int>{{Ran, 1}}), Counter.Runs) << "the command of the release";
        Counter.Offer(Main->ActionOpenFile);
      } else {
        EXPECT_TRUE(Counter.Runs.empty()) << "a command ran";
      }
      if (Open == KeysOnSameTitle) {
        // The menu bar keeps the keys with the title selected: Down opens it again.
        EXPECT_TRUE(Bar->IsActive());
        EXPECT_EQ(Bar, TopActiveBarControl());
        EXPECT_EQ(Start == ByIcon ? IconItem()->GetCaption() : "&File", SelectedIn(Bar));
        Tap(VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return !TopActiveBarControl(); }, 3000)) << "a second Esc leaves the bar";
      }
      if (Want.empty())
        ExpectFormHasKeys();
      else
        ExpectLive(Want);
    }
  }
}

// A personalised menu grows to its full form under a still mouse and shows whole:
// no scroll arrow, no entry cut, still hanging from its title, also with the main
// window at the top of the screen; a press where the mouse rests, with no move
// first, runs the entry that lies there now. The Edit menu first shows Undo and
// Paste Mix (the entries used most) and grows by Ctrl+Down or by Down on its last
// entry. (At the top of the screen it grew into a short box scrolled down to
// Paste Mix, with a scroll arrow and half rows; elsewhere it covered its title.)
TEST_F(MenuRoadsFixture, AMenuGrowsWholeUnderTheMouseAndAPressRunsTheEntryThere) {
  const struct {
    bool CtrlDown;  // else Down on the last entry
    const char* Name;
    TAction* TMainForm::*Entry;
    bool AtScreenTop;  // the main window moved to the top of the screen first
  } Rows[] = {
      {true, "Ctrl+Down with the mouse on Paste Mix", &TMainForm::ActionPasteMix, false},
      {false, "Down with the mouse on Paste Mix, the last entry", &TMainForm::ActionPasteMix, false},
      {true, "Ctrl+Down with the mouse on Undo", &TMainForm::ActionUndo, false},
      {true, "Ctrl+Down with the mouse on Paste Mix, at the top of the screen", &TMainForm::ActionPasteMix, true},
  };
  const std::string Edit = "dxBarSubItemEdit";
  TdxBarItemLinks* Links = Named(Main, Edit.c_str())->GetItemLinks();
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    // Used most again, ahead of the entry the last row's press ran.
    for (int I = Links->GetCount() - 1; I >= 0; --I) {
      const std::string Name = Links->GetLink(I)->GetItem()->GetName();
      if (Name == "dxBarLargeButtonUndo" || Name == "dxBarLargeButtonPasteMix") {
        Links->GetLink(I)->SetUseCount(100);
        Links->MoveInRecentList(Links->GetLink(I), 0);
      }
    }
    for (int I = 0; I < 5 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
    Park();
    Wait(static_cast<int>(GetDoubleClickTime()) + 50);
    TCustomAction* Entry = static_cast<TCustomAction*>(Main->*Row.Entry);
    Counter.Offer(Entry);
    if (Row.AtScreenTop) {
      SetWindowPos(Main->GetHandle(), nullptr, QueryWindowRect(Main->GetHandle()).left, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      ASSERT_TRUE(PumpUntil([&] { return QueryWindowRect(Main->GetHandle()).top == 0; }, 3000));
      Settle();
    }
    ClickAt(Title(Edit));
    ASSERT_TRUE(PumpUntil([&] { return Showing(Edit) && Menu(Edit)->HasMark(); }, 3000))
        << "the menu did not open short";
    ASSERT_EQ(2, Links->ShownLinkCount());
    const RECT Collapsed = QueryWindowRect(Menu(Edit)->GetHandle());
    const POINT At = CentreOf(ScreenRectOf(Menu(Edit), MenuItemOf(Main, Edit.c_str(), Entry)));
    MoveTo(At);
    ASSERT_TRUE(PumpUntil([&] { return SelectedIn(Menu(Edit)) == Entry->GetCaption(); }, 2000));
    if (Row.CtrlDown)
      SendKey(VK_CONTROL, true), Tap(VK_DOWN), SendKey(VK_CONTROL, false);
    else
      Tap(VK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return Showing(Edit) && !Menu(Edit)->HasMark(); }, 8000)) << "the menu did not grow";
    Settle();
    if (Row.CtrlDown && Row.Entry == &TMainForm::ActionPasteMix)
      SaveScreenshot(Row.AtScreenTop ? "edit-menu-grown-at-the-screen-top" : "edit-menu-grown-around-paste-mix");
    ASSERT_EQ(Links->EligibleLinkCount(), Links->ShownLinkCount()) << "the menu grew to its full form";
    auto* W = static_cast<TdxBarSubMenuControl*>(Menu(Edit));
    EXPECT_EQ(0, W->GetTopIndex());
    EXPECT_FALSE(W->IsScrolled() || W->HasMoreBelow()) << "a scroll arrow";
    for (int I = 0; I < Links->ShownLinkCount(); ++I) {
      const RECT R = Links->GetShownLink(I)->GetItemRect();
      EXPECT_EQ(Links->GetShownLink(I)->GetControl()->Height(), R.bottom - R.top) << "entry " << I << " cut";
    }
    const RECT Grown = QueryWindowRect(W->GetHandle());
    EXPECT_EQ(Collapsed.top, Grown.top) << "moved off its title";
    EXPECT_GE(Grown.top, ScreenRectOf(Main->BarManager->MainMenuBarControl(), Named(Main, Edit.c_str())).bottom)
        << "over its title";
    TdxBarItemControl* Under = W->ItemControlAtPos(W->ScreenPointToClient(At));
    ASSERT_TRUE(Under && Under->LinkedItem()) << "no entry under the mouse";
    auto* UnderAction = dynamic_cast<TCustomAction*>(Under->LinkedItem()->GetAction());
    ASSERT_TRUE(UnderAction) << Under->LinkedItem()->GetCaption();
    Counter.Offer(UnderAction);
    ClickWhereThePointerIs();
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{UnderAction, 1}}), Counter.Runs)
        << "the press on " << Under->LinkedItem()->GetCaption();
    EXPECT_FALSE(Showing(Edit));
  }
}

// The File menu opened by Alt+F with the mouse resting where it comes: a press
// there, with no move first, runs the entry under the mouse. (Nothing ran until
// the mouse moved a pixel.)
TEST_F(MenuRoadsFixture, APressOnAMenuOpenedUnderAStillMouseRunsTheEntryThere) {
  const std::string File = "dxBarSubItemFile";
  auto OpenByAltF = [&] {
    SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
    return PumpUntil([&] { return Showing(File); }, 3000);
  };
  Park();
  ASSERT_TRUE(OpenByAltF());
  const POINT At = CentreOf(ScreenRectOf(Menu(File), MenuItemOf(Main, File.c_str(), Main->ActionOpenFile)));
  for (int I = 0; I < 5 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
  Pump();
  MoveTo(At);
  Wait(static_cast<int>(GetDoubleClickTime()) + 50);
  Counter.Offer(Main->ActionOpenFile);
  ASSERT_TRUE(OpenByAltF());
  Settle();
  ClickWhereThePointerIs();
  PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
  Settle();
  EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs);
  EXPECT_FALSE(Showing(File));
}

// A menu open (by a click, the mouse resting on its title, or by Alt and its
// letter), then Alt+F4 with a modified document: the menu closes for the save
// question, and while the question is up no menu shows and no title of the menu
// bar is lit. (The title stayed lit until the mouse passed over the bar.)
TEST_F(MenuRoadsFixture, AltF4ClosesTheMenuForTheSaveQuestionWithNoTitleLit) {
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  const std::string File = "dxBarSubItemFile";
  Main->RealQuestions = true;
  for (bool ByClick : {true, false}) {
    SCOPED_TRACE(ByClick ? "File opened by a click" : "File opened by Alt+F");
    Park();
    Wait(static_cast<int>(GetDoubleClickTime()) + 50);
    Doc->AudioEditor->SetTag(DocumentModified);
    if (ByClick)
      ClickAt(Title(File));
    else
      SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
    ASSERT_TRUE(PumpUntil([&] { return Showing(File); }, 3000));
    Settle();
    bool Asked = false, MenuShown = true;
    std::string Lit = "?";
    TSystemDialogAnswers::AnswerBox(IDCANCEL, [&](HWND) {
      Asked = true;
      // What the mouse resting on the bar would light comes meanwhile.
      Wait(300);
      MenuShown = Showing(File) || TopActiveBarControl() != nullptr;
      Lit = SelectedIn(Bar);
    });
    SendKey(VK_MENU, true), Tap(VK_F4), SendKey(VK_MENU, false);
    ASSERT_TRUE(PumpUntil([] { return TSystemDialogAnswers::AllAnswered(); }, 5000));
    Pump();
    EXPECT_TRUE(Asked) << "no save question";
    EXPECT_FALSE(MenuShown) << "a menu stayed open over the question";
    EXPECT_EQ(std::string(), Lit) << "a title stayed lit under the question";
    EXPECT_TRUE(IsWindowVisible(Main->GetHandle())) << "Cancel closed the program";
  }
  Main->RealQuestions = false;
  TSystemDialogAnswers::Clear();
}

namespace {

// Runs a function on the thread that made it, from any other thread, also while
// that thread is inside a modal loop (a sent message is handled there too).
struct TMainThreadCall {
  HWND Wnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  TMainThreadCall() { SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)); }
  ~TMainThreadCall() { DestroyWindow(Wnd); }
  static LRESULT CALLBACK Proc(HWND W, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg != WM_APP) return DefWindowProcW(W, Msg, WParam, LParam);
    (*reinterpret_cast<const std::function<void()>*>(LParam))();
    return 0;
  }
  void operator()(const std::function<void()>& F) const { SendMessageW(Wnd, WM_APP, 0, reinterpret_cast<LPARAM>(&F)); }
};

// The system's popup menu window on the screen; null when none is.
HWND ShownPopupMenu() {
  HWND Found = nullptr;
  EnumWindows(
      [](HWND W, LPARAM Out) {
        DWORD Process = 0;
        GetWindowThreadProcessId(W, &Process);
        if (Process != GetCurrentProcessId() || !IsWindowVisible(W) || GetClassLongW(W, GCW_ATOM) != 32768) return TRUE;
        *reinterpret_cast<HWND*>(Out) = W;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&Found));
  return Found;
}

bool WaitFor(const std::function<bool()>& Done, int Ms) {
  for (int T = 0; T < Ms && !Done(); T += 20) Sleep(20);
  return Done();
}

// The position of the lit entry of a popup menu; -1 when none is.
int LitEntry(HMENU M) {
  for (int I = 0; I < GetMenuItemCount(M); ++I)
    if (GetMenuState(M, static_cast<UINT>(I), MF_BYPOSITION) & MF_HILITE) return I;
  return -1;
}

}  // namespace

// The waveform's context menu, opened by a right click, meets the same actions. A
// click outside it closes it and goes on to what it lands on (a title opens its
// menu, a toolbar button runs), a right click on the waveform opens it anew, and
// the mouse passing over the menu bar leaves it open. While it is open it takes
// the mouse and the keys (its first entry lights under the mouse, Down moves on,
// a click on Select All runs that command, as the menu bar's entry does); after it
// closes, the menu the action opened
// is live, or none is and the form has the keys (Ctrl+O runs once).
TEST_F(MenuRoadsFixture, TheWaveformsContextMenuMeetsEveryWayOut) {
  enum TAct { ClickTitle, HoverTitle, RightClickAgain, ClickEmpty, DragToEntry, ClickToolbar, ClickWave, Esc, Alt };
  const struct {
    TAct Act;
    const char* Name;
    bool ContextStays;
    bool EditOpens;
  } Rows[] = {
      {ClickTitle, "click a menu title", false, true},
      {HoverTitle, "hover a menu title", true, false},
      {RightClickAgain, "right-click the waveform again", true, false},
      {ClickEmpty, "click the bar's empty part", false, false},
      {DragToEntry, "press a title, drag to an entry, release", false, false},
      {ClickToolbar, "click a toolbar button", false, false},
      {ClickWave, "click the waveform", false, false},
      {Esc, "Esc", false, false},
      {Alt, "Alt", false, false},
  };
  const std::string Edit = "dxBarSubItemEdit";
  const RECT Wave = QueryWindowRect(Doc->AudioEditor->GetHandle());
  const POINT OnWave{(Wave.left + Wave.right) / 2, Wave.bottom - 30}, BesideMenu{OnWave.x - 60, OnWave.y};
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  Main->RealPopups = true;
  TMainThreadCall OnMain;
  const POINT EditTitle = Title(Edit);
  UINT SelectAllCommand = 0;
  for (int I = 0; I < Main->PopupMenu->GetItems()->GetCount(); ++I)
    if (Main->PopupMenu->GetItems()->GetItem(I)->GetCaption() == Main->ActionSelectAll->GetCaption())
      SelectAllCommand = Main->PopupMenu->GetItems()->GetItem(I)->GetCommand();
  ASSERT_NE(0u, SelectAllCommand);
  for (const auto& Row : Rows) {
    SCOPED_TRACE(std::string("the context menu, then ") + Row.Name);
    ASSERT_TRUE(IsZoomed(Doc->GetHandle()));
    Park();
    Wait(static_cast<int>(GetDoubleClickTime()) + 50);
    POINT Button{};
    TCustomAction* Ran = Row.Act == ClickToolbar  ? UncoveredToolbarButton(Button)
                         : Row.Act == DragToEntry ? Main->ActionSelectAll
                                                  : nullptr;
    Counter.Offer(Ran ? Ran : Main->ActionOpenFile);
    if (!Ran) Counter.Runs.clear();
    // What the driving thread saw while the menu's own loop ran on this one.
    bool Opened = false, StayedOpen = false, Lit = false, DownMoved = false;
    std::atomic<bool> Done{false};
    std::thread Driver([&] {
      Opened = WaitFor([] { return ShownPopupMenu() != nullptr; }, 3000);
      if (Opened) {
        Sleep(200);
        switch (Row.Act) {
          case ClickTitle:
            SendMouse(EditTitle, 0), SendButton(MOUSEEVENTF_LEFTDOWN), SendButton(MOUSEEVENTF_LEFTUP);
            break;
          case HoverTitle:
            SendMouse(EditTitle, 0);
            break;
          case RightClickAgain:
            SendMouse(BesideMenu, 0), SendButton(MOUSEEVENTF_RIGHTDOWN), SendButton(MOUSEEVENTF_RIGHTUP);
            break;
          case ClickEmpty: {
            POINT Empty{};
            OnMain([&] {
              RECT Help = ScreenRectOf(Bar, Named(Main, "dxBarSubItemHelp"));
              Empty = POINT{Help.right + 40, (Help.top + Help.bottom) / 2};
            });
            SendMouse(Empty, 0), SendButton(MOUSEEVENTF_LEFTDOWN), SendButton(MOUSEEVENTF_LEFTUP);
            break;
          }
          case DragToEntry: {
            const POINT From = EditTitle;
            SendMouse(From, 0), SendButton(MOUSEEVENTF_LEFTDOWN);
            POINT To{};
            WaitFor(
                [&] {
                  OnMain([&] {
                    if (Showing(Edit))
                      To = CentreOf(ScreenRectOf(Menu(Edit), MenuItemOf(Main, Edit.c_str(), Main->ActionSelectAll)));
                  });
                  return To.x != 0;
                },
                3000);
            for (int Step = 1; Step <= 4; ++Step) {
              SendMouse(POINT{From.x + (To.x - From.x) * Step / 4, From.y + (To.y - From.y) * Step / 4}, 0);
              Sleep(50);
            }
            SendButton(MOUSEEVENTF_LEFTUP);
            break;
          }
          case ClickToolbar:
            SendMouse(Button, 0), SendButton(MOUSEEVENTF_LEFTDOWN), SendButton(MOUSEEVENTF_LEFTUP);
            break;
          // Left of the menu, which opens right of and below the pointer.
          case ClickWave:
            SendMouse(BesideMenu, 0), SendButton(MOUSEEVENTF_LEFTDOWN), SendButton(MOUSEEVENTF_LEFTUP);
            break;
          case Esc:
            Tap(VK_ESCAPE);
            break;
          case Alt:
            Tap(VK_MENU);
            break;
        }
        // The menu's loop has taken the input once the queue holds none; a menu
        // that is to close is given the time it needs.
        WaitFor(
            [&] {
              bool Taken = false;
              OnMain([&] { Taken = HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0; });
              return Taken;
            },
            3000);
        if (!Row.ContextStays) WaitFor([] { return ShownPopupMenu() == nullptr; }, 3000);
        HWND Shown = ShownPopupMenu();
        StayedOpen = Shown != nullptr;
        if (Shown && Row.ContextStays) {
          auto M = reinterpret_cast<HMENU>(SendMessageW(Shown, MN_GETHMENU, 0, 0));
          RECT First{}, SelectAll{};
          int SelectAllAt = -1;
          GetMenuItemRect(nullptr, M, 0, &First);
          for (int I = 0; I < GetMenuItemCount(M); ++I)
            if (GetMenuItemID(M, I) == SelectAllCommand) {
              GetMenuItemRect(nullptr, M, static_cast<UINT>(I), &SelectAll);
              SelectAllAt = I;
            }
          SendMouse(CentreOf(First), 0);
          Lit = WaitFor([&] { return LitEntry(M) == 0; }, 2000);
          Tap(VK_DOWN);
          DownMoved = WaitFor([&] { return LitEntry(M) > 0; }, 2000);
          SendMouse(CentreOf(SelectAll), 0);
          WaitFor([&] { return LitEntry(M) == SelectAllAt; }, 2000);
          SendButton(MOUSEEVENTF_LEFTDOWN), SendButton(MOUSEEVENTF_LEFTUP);
          WaitFor([] { return ShownPopupMenu() == nullptr; }, 2000);
        }
      }
      // A menu left open by a failure closes, so that the loop it runs ends.
      OnMain([] { EndMenu(); });
      Done = true;
    });
    ClickAt(OnWave, true);
    PumpUntil([&] { return Done.load(); }, 20000);
    Driver.join();
    Settle();
    ASSERT_TRUE(Opened) << "no context menu";
    EXPECT_EQ(Row.ContextStays, StayedOpen)
        << (StayedOpen ? "the context menu stayed open" : "the context menu closed");
    if (Row.ContextStays) {
      EXPECT_TRUE(Lit) << "the first entry under the mouse";
      EXPECT_TRUE(DownMoved) << "Down";
    }
    EXPECT_FALSE(ShownPopupMenu()) << "the context menu is still open";
    std::map<TBasicAction*, int> Runs;
    if (Ran) Runs[Ran] = 1;
    if (Row.ContextStays) Runs[Main->ActionSelectAll] += 1;
    EXPECT_EQ(Runs, Counter.Runs) << "the commands run";
    ExpectOnlyShowing(Row.EditOpens ? Edit : std::string());
    if (Row.EditOpens)
      ExpectLive(Edit);
    else
      ExpectFormHasKeys();
    for (int I = 0; I < 5 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
    if (HWND Left = ShownPopupMenu()) PostMessageW(Left, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
  }
}
