// An MDI frame whose two children have managers with main menus of their own,
// and the frame's main-menu buttons of a maximized child under the real mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarMDI.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/framework_controls/UiTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {
struct TKid : TForm {
  explicit TKid(TComponent* O) : TForm(O) {
    SetFormStyle(fsMDIChild);
    TKid::SetBounds(0, 0, 200, 150);
    OnClose = TCloseEvent(this, &TKid::Closing);
  }
  void Closing(TObject*, TCloseAction& Action) { Action = caFree; }
  std::vector<WPARAM> SysCommands;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SYSCOMMAND) SysCommands.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
};

struct BarMDIFixture : ::testing::Test {
  TTestApplication App;
  TForm* Main = nullptr;
  TdxBarManager* Frame = nullptr;
  TdxBar* FrameMenu = nullptr;
  std::vector<TForm*> Kids;

  TdxBar* MenuWith(TdxBarManager* M, TComponent* Owner, const std::string& Command) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption("Menu");
    Bar->SetIsMainMenu(true);
    Bar->SetDockingStyle(dsTop);
    TdxBarButton* B = TdxBarButton::Create(Owner);
    B->SetName(Command);
    B->SetCaption(Command);
    Bar->GetItemLinks()->AddItem(B);
    Bar->SetVisible(true);
    return Bar;
  }
  void SetUp() override {
    Application->CreateForm(Main);
    Main->SetName("Main");
    Main->SetFormStyle(fsMDIForm);
    Main->SetBounds(0, 0, 640, 480);
    Frame = TdxBarManager::Create(Main);
    FrameMenu = MenuWith(Frame, Main, "FrameFile");
    Main->Show();
    for (int I = 1; I <= 2; ++I) {
      auto* K = Construct<TKid>(Application);
      K->SetName("Doc" + std::to_string(I));
      MenuWith(TdxBarManager::Create(K), K, "Doc" + std::to_string(I) + "Edit");
      Kids.push_back(K);
    }
    Pump();
  }
  void TearDown() override {
    for (TForm* K : Kids) Free(K);
    Free(Frame);
    Free(Main);
  }
  std::vector<std::string> FrameMenuNames() {
    std::vector<std::string> Names;
    for (int I = 0; I < FrameMenu->GetItemLinks()->GetCount(); ++I) {
      TdxBarItem* Item = FrameMenu->GetItemLinks()->GetLink(I)->GetItem();
      Names.push_back(dynamic_cast<TSystemMenuSubItem*>(Item) ? std::string("[icon]") : Item->GetName());
    }
    return Names;
  }
  void Maximize(TForm* K, bool Value) {
    SendMessageW(Main->GetClientHandle(), Value ? WM_MDIMAXIMIZE : WM_MDIRESTORE,
                 reinterpret_cast<WPARAM>(K->GetHandle()), 0);
    Pump();
  }
  void Activate(TForm* K) {
    SendMessageW(Main->GetClientHandle(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(K->GetHandle()), 0);
    Pump();
  }
  TSystemMenuSubItem* IconItem() {
    return dynamic_cast<TSystemMenuSubItem*>(FrameMenu->GetItemLinks()->GetLink(0)->GetItem());
  }
};

TEST_F(BarMDIFixture, MaximizingMergesAndRestoringUnmerges) {
  ASSERT_EQ(Kids[1], Main->GetActiveMDIChild());
  EXPECT_EQ((std::vector<std::string>{"FrameFile"}), FrameMenuNames());
  Maximize(Kids[1], true);
  EXPECT_EQ((std::vector<std::string>{"[icon]", "FrameFile", "Doc2Edit"}), FrameMenuNames());
  TdxBar* ChildMenu = FindBarManagerByOwner(Kids[1])->GetMainMenuBar();
  EXPECT_FALSE(ChildMenu->GetVisible());

  // The maximized state goes with the activation to the other child.
  Activate(Kids[0]);
  EXPECT_EQ((std::vector<std::string>{"[icon]", "FrameFile", "Doc1Edit"}), FrameMenuNames());
  EXPECT_TRUE(ChildMenu->GetVisible());

  Maximize(Kids[0], false);
  EXPECT_EQ((std::vector<std::string>{"FrameFile"}), FrameMenuNames());
}

// The maximized child's icon on the frame's menu is not the frame's own entry: a
// command dragged onto it goes before the menu's first own entry.
TEST_F(BarMDIFixture, TheChildsIconTakesNoDrops) {
  Maximize(Kids[1], true);
  ASSERT_TRUE(IconItem());
  TCustomdxBarControl* W = FrameMenu->GetBarControl();
  ASSERT_TRUE(W);
  TdxBarItemLink* Icon = FrameMenu->GetItemLinks()->GetLink(0);
  RECT R = Icon->GetItemRect();
  ASSERT_FALSE(IsRectEmpty(&R));
  bool BeginGroupSide = false, FirstPart = false, Vertical = false;
  TdxBarItemLink* Hit = W->HitTestForDrop(CentreOf(R), BeginGroupSide, FirstPart, Vertical);
  ASSERT_NE(nullptr, Hit);
  EXPECT_NE(Icon, Hit);
  EXPECT_EQ("FrameFile", Hit->GetItem()->GetName());
  EXPECT_TRUE(FirstPart) << "before it";
  Maximize(Kids[1], false);
}

// Every change of the active child is told in two halves, the one without a child
// too: closing the last child is heard as (deactivated, it), (activated, none);
// the first child after none as (deactivated, none), (activated, it).
TEST_F(BarMDIFixture, StateHandlersHearBothHalvesOfEveryChangeWithOrWithoutAChild) {
  using THeard = std::vector<std::pair<int, HWND>>;
  struct TRecorder {
    THeard Heard;
    void Note(TObject*, const void* Args) {
      auto* D = static_cast<const TdxBarMDIStateChangeData*>(Args);
      Heard.emplace_back(D->Change, D->ChildWnd);
    }
  } Recorder;
  const TcxEventHandler Handler(&Recorder, &TRecorder::Note);
  Frame->MDIStateChangedHandlers()->AddHandler(Handler);
  const HWND First = Kids[0]->GetHandle(), Second = Kids[1]->GetHandle();
  ASSERT_EQ(Kids[1], Main->GetActiveMDIChild());
  Free(Kids[1]);
  Kids.pop_back();
  Pump();
  EXPECT_EQ((THeard{{mdiscDeactivated, Second}, {mdiscActivated, First}}), Recorder.Heard);
  Recorder.Heard.clear();
  Free(Kids[0]);
  Kids.pop_back();
  Pump();
  EXPECT_EQ((THeard{{mdiscDeactivated, First}, {mdiscActivated, nullptr}}), Recorder.Heard);
  Recorder.Heard.clear();
  Kids.push_back(Construct<TKid>(Application));
  Pump();
  EXPECT_EQ((THeard{{mdiscDeactivated, nullptr}, {mdiscActivated, Kids[0]->GetHandle()}}), Recorder.Heard);
  Frame->MDIStateChangedHandlers()->RemoveHandler(Handler);
}

// A child's menu merged into the frame's menu bar opens as a menu of the frame's
// manager (the frame's look); back on the child's own bar it is the child's again.
TEST_F(BarMDIFixture, AMergedSubItemOpensItsMenuInTheLookOfTheBarItOpensFrom) {
  TdxBarManager* Child = FindBarManagerByOwner(Kids[1]);
  Frame->SetStyle(bmsFlat);
  Child->SetStyle(bmsStandard);
  for (TdxBarManager* M : {Frame, Child}) M->SetMenuAnimations(maNone);
  auto* View = TdxBarSubItem::Create(Kids[1]);
  View->SetName("Doc2View");
  View->SetCaption("View");
  TdxBarButton* Zoom = TdxBarButton::Create(Kids[1]);
  Zoom->SetCaption("Zoom");
  View->GetItemLinks()->AddItem(Zoom);
  TdxBar* ChildMenu = Child->GetMainMenuBar();
  ChildMenu->GetItemLinks()->AddItem(View);
  Pump();
  // Opens View from Bar; answers the menu's manager and the colour behind Zoom.
  auto OpenFrom = [&](TdxBar* Bar) {
    TCustomdxBarControl* W = Bar->GetBarControl();
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    for (int I = 0; W && I < Links->ShownLinkCount(); ++I)
      if (Links->GetShownLink(I)->GetItem() == View)
        ClickAt(CentreOf(W->ItemScreenRect(Links->GetShownLink(I)->GetControl())));
    TCustomdxBarControl* Menu = nullptr;
    PumpUntil(
        [&] {
          Menu = View->GetItemLinks()->GetBarControl();
          return Menu && Menu->HandleAllocated() && IsWindowVisible(Menu->GetHandle());
        },
        2000);
    std::pair<TdxBarManager*, COLORREF> Seen{nullptr, CLR_INVALID};
    if (!Menu || !Menu->HandleAllocated() || !IsWindowVisible(Menu->GetHandle())) return Seen;
    Pump();
    RECT R = Menu->ItemScreenRect(View->GetItemLinks()->GetLink(0)->GetControl());
    Seen = {Menu->GetBarManager(), ScreenPixels(RECT{R.right - 3, R.top + 2, R.right - 2, R.top + 3})[0]};
    Menu->CloseBar();
    Pump();
    return Seen;
  };
  Maximize(Kids[1], true);
  ASSERT_EQ((std::vector<std::string>{"[icon]", "FrameFile", "Doc2Edit", "Doc2View"}), FrameMenuNames());
  auto [Merged, MergedBack] = OpenFrom(FrameMenu);
  EXPECT_EQ(Frame, Merged);
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), MergedBack) << "the frame's flat menus are white";
  Maximize(Kids[1], false);
  auto [Own, OwnBack] = OpenFrom(ChildMenu);
  EXPECT_EQ(Child, Own);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), OwnBack) << "the child's classic menus have the button face";
}

TEST_F(BarMDIFixture, AlwaysMergeMergesWithoutMaximizing) {
  Frame->SetAlwaysMerge(true);
  Activate(Kids[0]);
  EXPECT_EQ((std::vector<std::string>{"FrameFile", "Doc1Edit"}), FrameMenuNames());
  Activate(Kids[1]);
  EXPECT_EQ((std::vector<std::string>{"FrameFile", "Doc2Edit"}), FrameMenuNames());
}

TEST_F(BarMDIFixture, TheIconItemListsTheChildsSystemMenuAndItsDoubleClickCloses) {
  Maximize(Kids[1], true);
  ASSERT_TRUE(IconItem());
  HMENU System = GetSystemMenu(Kids[1]->GetHandle(), FALSE);
  EnableMenuItem(System, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
  // Close names the system's close picture, which the bars draw with their own bitmap.
  MENUITEMINFOW Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = MIIM_BITMAP;
  Info.hbmpItem = HBMMENU_POPUP_CLOSE;
  SetMenuItemInfoW(System, SC_CLOSE, FALSE, &Info);
  IconItem()->RebuildFromSystemMenu();
  TdxBarItemLinks* Links = IconItem()->GetItemLinks();
  TdxBarItem* Close = nullptr;
  TdxBarItem* Move = nullptr;
  for (int I = 0; I < Links->GetCount(); ++I) {
    TdxBarItem* Item = Links->GetLink(I)->GetItem();
    if (Item->GetTag() == SC_CLOSE) Close = Item;
    if (Item->GetTag() == SC_MOVE) Move = Item;
  }
  ASSERT_TRUE(Close && Move);
  EXPECT_EQ(TextToShortCut("Ctrl+F4"), Close->GetShortCut());
  EXPECT_TRUE(Close->GetEnabled());
  EXPECT_EQ(16, Close->GetGlyph()->GetWidth());
  EXPECT_TRUE(Move->GetGlyph()->GetEmpty());
  EXPECT_FALSE(Move->GetEnabled());

  // The double click sends the default entry, which the menu gets as the system
  // would set it (close), whatever was set before.
  SetMenuDefaultItem(System, static_cast<UINT>(-1), FALSE);
  TdxBarItemControl* Control = FrameMenu->GetItemLinks()->GetLink(0)->GetControl();
  ASSERT_TRUE(Control);
  Control->DblClick();
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }));
  Kids.erase(Kids.begin() + 1);
}

// In the Standard style the bar windows take no double clicks outside customizing:
// a quick second click on the maximized child's icon is a second press, which
// closes the menu the first one opened and leaves the child open. The other
// styles keep the double click, which closes the child.
TEST_F(BarMDIFixture, OnlyTheStandardStyleTakesADoubleClickAsTwoPresses) {
  // Two clicks make a double click only within the system's double-click time,
  // and a loaded machine can put the default half second between them. The next
  // test's first click must not pair with the last one here.
  struct LongDoubleClick {
    UINT Saved = GetDoubleClickTime();
    LongDoubleClick() { SetDoubleClickTime(3000); }
    ~LongDoubleClick() {
      Wait(GetDoubleClickTime() + 100);
      SetDoubleClickTime(Saved);
    }
  } Slow;
  for (auto [Style, Closes] : {std::pair{bmsStandard, false}, std::pair{bmsXP, true}}) {
    SCOPED_TRACE(Style == bmsStandard ? "Standard" : "XP");
    Frame->SetStyle(Style);
    TForm* Kid = Kids.back();
    Maximize(Kid, true);
    ASSERT_TRUE(IconItem());
    TCustomdxBarControl* Bar = FrameMenu->GetBarControl();
    ASSERT_TRUE(Bar);
    const POINT Icon = Bar->ClientToScreen(CentreOf(FrameMenu->GetItemLinks()->GetLink(0)->GetItemRect()));
    Wait(GetDoubleClickTime() + 100);
    const int Before = Main->GetMDIChildCount();
    ClickAt(Icon);
    ClickAt(Icon);
    // The double click is handled, whatever it does: a close comes with it.
    ASSERT_TRUE(Settle());
    const bool Closed = Main->GetMDIChildCount() < Before;
    EXPECT_EQ(Closes, Closed);
    EXPECT_FALSE(TopActiveBarControl()) << "a menu stays open";
    if (Closed) {
      Kids.pop_back();
    } else {
      EXPECT_TRUE(IsZoomed(Kid->GetHandle()));
    }
  }
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});
}

// The frame handing the activation to a floating bar of the active child's
// manager keeps that child's floating bars; to anything else it dismisses them.
TEST_F(BarMDIFixture, TheFrameLosingTheFocusToAChildsBarKeepsItsFloatingBars) {
  ASSERT_EQ(Kids[1], Main->GetActiveMDIChild());
  TdxBarManager* Kid = FindBarManagerByOwner(Kids[1]);
  TdxBar* Float = Kid->GetBars()->Add();
  Float->SetCaption("Float");
  Float->SetDockingStyle(dsNone);
  Float->SetFloatLeft(450);
  Float->SetFloatTop(350);
  TdxBarButton* B = TdxBarButton::Create(Kids[1]);
  B->SetCaption("Go");
  Float->GetItemLinks()->AddItem(B);
  SetForegroundWindow(Main->GetHandle());
  Float->SetVisible(true);
  Pump();
  ASSERT_TRUE(Float->GetBarControl() && Float->GetBarControl()->HandleAllocated());
  HWND FloatWnd = Float->GetBarControl()->GetHandle();
  ASSERT_TRUE(IsWindowVisible(FloatWnd));
  SendMessageW(Main->GetHandle(), WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(FloatWnd));
  Pump();
  EXPECT_TRUE(IsWindowVisible(FloatWnd));
  SendMessageW(Main->GetHandle(), WM_ACTIVATE, WA_INACTIVE, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(FloatWnd)) << "deactivated towards no window of its own";
}

// A small icon, red in its middle, its corners left to what lies behind it.
HICON IconWithClearCorners() {
  HDC Screen = GetDC(nullptr);
  HBITMAP Colour = CreateCompatibleBitmap(Screen, 16, 16);
  HBITMAP Mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HDC DC = CreateCompatibleDC(Screen);
  const RECT All{0, 0, 16, 16}, Middle{4, 4, 12, 12};
  HGDIOBJ Old = SelectObject(DC, Colour);
  FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(DC, &Middle, Red);
  DeleteObject(Red);
  SelectObject(DC, Mask);
  FillRect(DC, &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(DC, &Middle, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(DC, Old);
  DeleteDC(DC);
  ReleaseDC(nullptr, Screen);
  ICONINFO Info{TRUE, 0, 0, Mask, Colour};
  HICON Icon = CreateIconIndirect(&Info);
  DeleteObject(Mask);
  DeleteObject(Colour);
  return Icon;
}

// The maximized child's icon stands on the menu bar's own background: the look's
// fill or the manager's bar picture, not a plain button face.
TEST_F(BarMDIFixture, TheIconItemStandsOnTheBarsOwnBackground) {
  HICON Icon16 = IconWithClearCorners();
  SendMessageW(Kids[1]->GetHandle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(Icon16));
  TOwned<TBitmap> Picture(TBitmap::Create());
  Picture->SetSize(8, 8);
  Picture->GetCanvas()->GetBrush()->SetColor(RGB(0, 160, 80));
  Picture->GetCanvas()->FillRect(RECT{0, 0, 8, 8});
  const struct {
    const char* Name;
    TdxBarManagerStyle Style;
    bool WithPicture;
  } Cases[] = {{"office11", bmsOffice11, false}, {"picture", bmsEnhanced, true}};
  auto Near = [](COLORREF A, COLORREF B) {
    return std::abs(GetRValue(A) - GetRValue(B)) <= 6 && std::abs(GetGValue(A) - GetGValue(B)) <= 6 &&
           std::abs(GetBValue(A) - GetBValue(B)) <= 6;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Frame->SetStyle(C.Style);
    Frame->GetBackgrounds()->SetBar(C.WithPicture ? Picture.get() : nullptr);
    Maximize(Kids[1], true);
    ASSERT_TRUE(IconItem());
    TCustomdxBarControl* Bar = FrameMenu->GetBarControl();
    ASSERT_TRUE(Bar && Bar->HandleAllocated());
    RECT Icon = FrameMenu->GetItemLinks()->GetLink(0)->GetItemRect();
    RECT Next = FrameMenu->GetItemLinks()->GetLink(1)->GetItemRect();
    // A clear corner of the icon, and the same row beside the bar's next entry.
    Bar->Invalidate();
    Pump();
    int X = Icon.left + (Icon.right - Icon.left - 16) / 2 + 1, Y = Icon.top + (Icon.bottom - Icon.top - 16) / 2 + 1;
    EXPECT_EQ(RGB(255, 0, 0), ScreenPixel(Bar->GetHandle(), X + 7, Y + 7)) << "the child's icon";
    COLORREF Under = ScreenPixel(Bar->GetHandle(), X, Y);
    COLORREF Beside = ScreenPixel(Bar->GetHandle(), Next.left + 2, Y);
    SaveScreenshot(std::string("mdi-icon-item-") + C.Name);
    EXPECT_TRUE(Near(Under, Beside)) << std::hex << Under << " beside " << Beside;
    if (C.WithPicture) {
      EXPECT_EQ(RGB(0, 160, 80), Under);
    }
    Maximize(Kids[1], false);
  }
  SendMessageW(Kids[1]->GetHandle(), WM_SETICON, ICON_SMALL, 0);
  DestroyIcon(Icon16);
}

// The frame's main menu with the caption buttons of a maximized child, pressed
// with the real mouse.
struct MDIButtonsFixture : BarMDIFixture {
  int CloseClicks = 0;
  void CloseClicked(TObject*) { ++CloseClicks; }
  void SetUp() override {
    BarMDIFixture::SetUp();
    SetForegroundWindow(Main->GetHandle());
    Pump();
  }
  TdxBarControl* MenuWindow() { return dynamic_cast<TdxBarControl*>(FrameMenu->GetBarControl()); }
  POINT ButtonCentre(int Index) {
    RECT R = MenuWindow()->CaptionButtonRect(Index);
    POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    ClientToScreen(MenuWindow()->GetHandle(), &P);
    return P;
  }
  void Press(POINT P) {
    MoveTo(P);
    SendMouse(P, MOUSEEVENTF_LEFTDOWN);
    Pump();
  }
  void Release(POINT P) {
    MoveTo(P);
    SendMouse(P, MOUSEEVENTF_LEFTUP);
    Pump();
  }
  void Click(int Index) {
    Press(ButtonCentre(Index));
    Release(ButtonCentre(Index));
  }
  int State(int Index) { return MenuWindow()->CaptionButtonState(Index); }
  POINT Elsewhere() { return Main->ClientToScreen(POINT{300, 300}); }
};

TEST_F(MDIButtonsFixture, AButtonSendsItsCommandToTheChildOnlyOnAReleaseOverIt) {
  auto* Kid = static_cast<TKid*>(Kids[1]);
  HWND KidWnd = Kid->GetHandle();
  ASSERT_TRUE(MenuWindow());
  RECT Before = MenuWindow()->CaptionButtonRect(1);
  EXPECT_TRUE(IsRectEmpty(&Before)) << "no buttons before";
  Maximize(Kid, true);
  ASSERT_TRUE(MenuWindow()->ShowsMDIButtons());
  RECT R[3];
  for (int I = 0; I < 3; ++I) R[I] = MenuWindow()->CaptionButtonRect(I);
  EXPECT_EQ(R[0].right, R[1].left);
  EXPECT_EQ(R[1].right + 2, R[2].left) << "the close button stands apart";
  EXPECT_EQ(QueryClientRect(MenuWindow()->GetHandle()).right - MenuWindow()->MarkExtent(), R[2].right)
      << "at the row's end, before the mark";
  for (int I = 0; I < FrameMenu->GetItemLinks()->GetCount(); ++I) {
    RECT Item = FrameMenu->GetItemLinks()->GetLink(I)->GetItemRect(), Common;
    EXPECT_FALSE(IntersectRect(&Common, &Item, &R[0])) << "the items leave the buttons their room, link " << I;
  }

  MoveTo(ButtonCentre(0));
  MoveTo(ButtonCentre(0));
  EXPECT_EQ(2, State(0)) << "hot under the mouse";
  SaveScreenshot("mdi-buttons-hot-minimize");

  // Pressed, taken off and released elsewhere: nothing is sent.
  Press(ButtonCentre(1));
  EXPECT_EQ(4, State(1));
  SaveScreenshot("mdi-buttons-pressed-restore");
  MoveTo(Elsewhere());
  EXPECT_EQ(3, State(1)) << "pressed, the mouse off it";
  Release(Elsewhere());
  EXPECT_EQ(0, State(1));
  EXPECT_TRUE(IsZoomed(KidWnd));
  EXPECT_TRUE(Kid->SysCommands.empty());

  // Pressed, taken off and brought back: the release restores the child.
  Press(ButtonCentre(1));
  MoveTo(Elsewhere());
  Release(ButtonCentre(1));
  EXPECT_EQ(std::vector<WPARAM>{SC_RESTORE}, Kid->SysCommands);
  EXPECT_FALSE(IsZoomed(KidWnd));
  RECT Gone = MenuWindow()->CaptionButtonRect(1);
  EXPECT_TRUE(IsRectEmpty(&Gone)) << "the buttons go with the maximized child";

  // A button the child's system menu greys does nothing; enabled, it minimizes.
  Maximize(Kid, true);
  HMENU System = GetSystemMenu(KidWnd, FALSE);
  EnableMenuItem(System, SC_MINIMIZE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(1, State(0));
  Click(0);
  EXPECT_TRUE(IsZoomed(KidWnd));
  EnableMenuItem(System, SC_MINIMIZE, MF_BYCOMMAND | MF_ENABLED);
  Click(0);
  EXPECT_TRUE(IsIconic(KidWnd));

  // The close button closes the active child.
  Activate(Kids[0]);
  Maximize(Kids[0], true);
  ASSERT_TRUE(MenuWindow()->ShowsMDIButtons());
  Click(2);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }));
  Kids.erase(Kids.begin());
}

// A main menu that is not as long as its row, docked or floating, is measured
// with its caption buttons: they stand at the end of its entries' row, and no
// entry is cut off or pushed to a row of its own for them.
TEST_F(MDIButtonsFixture, AMenuOfItsOwnLengthKeepsItsCaptionButtonsInItsRow) {
  const struct {
    const char* What;
    TdxBarDockingStyle Docking;
    bool Maximized;
  } Cases[] = {
      {"docked, close button", dsTop, false},
      {"docked, maximized child", dsTop, true},
      {"floating, close button", dsNone, false},
      {"floating, maximized child", dsNone, true},
  };
  Frame->SetShowCloseButton(true);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Maximize(Kids[1], C.Maximized);
    FrameMenu->SetWholeRow(false);
    FrameMenu->SetFloatClientWidth(0);
    FrameMenu->SetDockingStyle(C.Docking);
    Pump();
    TdxBarControl* W = MenuWindow();
    ASSERT_TRUE(W);
    ASSERT_EQ(C.Maximized, W->ShowsMDIButtons());
    SaveScreenshot(std::string("menu-caption-buttons-") + (C.Docking == dsNone ? "floating" : "docked") +
                   (C.Maximized ? "-mdi" : ""));
    TdxBarItemLinks* Links = FrameMenu->GetItemLinks();
    ASSERT_EQ(Links->EligibleLinkCount(), Links->ShownLinkCount());
    RECT Close = W->CaptionButtonRect(2), Last = Links->GetShownLink(Links->ShownLinkCount() - 1)->GetItemRect();
    ASSERT_FALSE(IsRectEmpty(&Close));
    ASSERT_FALSE(IsRectEmpty(&Last)) << "the last entry is cut off";
    EXPECT_LT(Close.top, Last.bottom) << "the buttons have a row of their own";
    EXPECT_GT(Close.bottom, Last.top);
    EXPECT_LE(Last.right, W->CaptionButtonRect(C.Maximized ? 0 : 2).left) << "the buttons cover an entry";
    EXPECT_EQ(std::max(Last.bottom - Last.top, Close.bottom - Close.top), QueryClientRect(W->GetHandle()).bottom)
        << "one row";
    FrameMenu->SetDockingStyle(dsTop);
    Maximize(Kids[1], false);
  }
}

TEST_F(MDIButtonsFixture, WithoutAMaximizedChildTheCloseButtonAloneFiresTheManagersEvent) {
  Frame->OnCloseButtonClick = TNotifyEvent(this, &MDIButtonsFixture::CloseClicked);
  Frame->SetShowCloseButton(true);
  Pump();
  RECT R[3];
  for (int I = 0; I < 3; ++I) R[I] = MenuWindow()->CaptionButtonRect(I);
  EXPECT_TRUE(IsRectEmpty(&R[0]) && IsRectEmpty(&R[1]));
  ASSERT_FALSE(IsRectEmpty(&R[2]));
  Press(ButtonCentre(2));
  Release(Elsewhere());
  EXPECT_EQ(0, CloseClicks);
  Click(2);
  EXPECT_EQ(1, CloseClicks);
  EXPECT_EQ(2, Main->GetMDIChildCount()) << "no child is told anything";
}
}  // namespace
