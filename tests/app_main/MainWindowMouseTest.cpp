// The main window under the real mouse: every large button of the two toolbars,
// and the menu bar's buttons of a maximized document; the program's icon on the
// windows and on that document's system-menu item.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Packages/SUIImagePanel.h"
#include "app/BookmarkForm.h"
#include "app/RegionForm.h"
#include "app/dialogs/AboutForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "app/dialogs/TextToSpeechForm.h"
#include "framework/Application.h"
#include "framework/Image.h"
#include "framework/Label.h"
#include "framework/MemoryChecks.h"
#include "framework/OwnedObject.h"
#include "res/ResourceIds.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomizingPopups.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarMDI.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {

POINT ScreenCentre(HWND Wnd, const RECT& R) {
  POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  ClientToScreen(Wnd, &P);
  return P;
}

// The number of distinct colours on screen in a window's client rectangle.
int ColoursOnScreen(HWND Wnd, RECT R) {
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&R), 2);
  HDC DC = GetDC(nullptr);
  std::set<COLORREF> Seen;
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X) Seen.insert(GetPixel(DC, X, Y));
  ReleaseDC(nullptr, DC);
  return static_cast<int>(Seen.size());
}

// The press is handled before the release is sent.
void ClickPumpingBetween(POINT P) {
  MoveTo(P);
  SendMouse(P, MOUSEEVENTF_LEFTDOWN);
  Pump();
  SendMouse(P, MOUSEEVENTF_LEFTUP);
  Pump();
}

// Icon drawn 16 x 16 on the face colour, as a caption or the menu bar shows it.
void DrawSmallIcon(HDC DC, HICON Icon) {
  const RECT Square{0, 0, 16, 16};
  FillRect(DC, &Square, GetSysColorBrush(COLOR_BTNFACE));
  if (Icon) DrawIconEx(DC, 0, 0, Icon, 16, 16, 0, nullptr, DI_NORMAL);
}

// The program icon's own 16 x 16 image, drawn so.
void DrawProgramIcon(HDC DC) {
  auto Small =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, 16, 16, 0));
  DrawSmallIcon(DC, Small);
  if (Small) DestroyIcon(Small);
}

// The picture a caption shows for Wnd, drawn so: the window's own small icon,
// else its class's small and then large one.
void DrawCaptionIcon(HWND Wnd, HDC DC) {
  auto Icon = reinterpret_cast<HICON>(SendMessageW(Wnd, WM_GETICON, ICON_SMALL, 0));
  if (!Icon) Icon = reinterpret_cast<HICON>(GetClassLongPtrW(Wnd, GCLP_HICONSM));
  if (!Icon) Icon = reinterpret_cast<HICON>(GetClassLongPtrW(Wnd, GCLP_HICON));
  DrawSmallIcon(DC, Icon);
}

}  // namespace

// Each large button of the Toolbar and Quick bars, clicked at the centre of its
// bounds, runs its command exactly once and no other. The Quick bar's captions are
// long: on a 1280 wide screen its last buttons lie beyond the window's edge, and
// only those may be missing.
TEST_F(MainFixture, AClickOnEachToolbarButtonRunsItsCommandOnce) {
  StartMain();
  NewDocument(8000, 1, 8000);
  ShowWindow(Main->GetHandle(), SW_MAXIMIZE);
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  for (const char* Caption : {"Toolbar", "Quick"}) {
    TdxBar* Bar = Main->BarManager->BarByCaption(Caption);
    ASSERT_TRUE(Bar && Bar->GetBarControl() && Bar->GetBarControl()->HandleAllocated()) << Caption;
    const HWND BarWnd = Bar->GetBarControl()->GetHandle();
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    std::vector<std::string> Beyond;
    for (int I = 0; I < Links->GetCount(); ++I) {
      TdxBarItem* Item = Links->GetLink(I)->GetItem();
      SCOPED_TRACE(std::string(Caption) + " " + Item->GetName());
      ASSERT_TRUE(dynamic_cast<TdxBarLargeButton*>(Item));
      auto* A = dynamic_cast<TCustomAction*>(Item->GetAction());
      ASSERT_TRUE(A);
      const RECT R = Links->GetLink(I)->GetItemRect();
      if (R.left >= R.right) {
        Beyond.push_back(Item->GetName());
        continue;
      }
      EXPECT_TRUE(Beyond.empty()) << "a button shown after a missing one";
      EXPECT_LE(R.right, QueryClientRect(BarWnd).right);
      Counter.Offer(A);
      Pump();
      ASSERT_TRUE(Item->GetEnabled());
      ClickPumpingBetween(ScreenCentre(BarWnd, R));
      PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
      Settle();  // a second run would be done by now
      EXPECT_EQ((std::map<TBasicAction*, int>{{A, 1}}), Counter.Runs);
    }
    if (std::string(Caption) == "Toolbar") {
      EXPECT_TRUE(Beyond.empty());
    }
  }
}

// Resting on a toolbar button shows its hint after the pause: the short part of
// its action's hint with its shortcut, as the application's hints name it, below
// the cursor.
TEST_F(MainFixture, RestingOnAToolbarButtonShowsItsHint) {
  StartMain();
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TdxBar* Bar = Main->BarManager->BarByCaption("Toolbar");
  ASSERT_TRUE(Bar && Bar->GetBarControl() && Bar->GetBarControl()->HandleAllocated());
  TdxBarItemLink* Link = Bar->GetItemLinks()->GetLink(0);
  std::string Hint = Link->GetItem()->GetHint();
  Hint = Hint.substr(0, Hint.find('|'));
  ASSERT_FALSE(Hint.empty());
  ASSERT_TRUE(Application->GetHintShortCuts());
  Hint += ShortCutCaptionSuffix(Link->GetItem()->GetShortCut());
  POINT At = ScreenCentre(Bar->GetBarControl()->GetHandle(), Link->GetItemRect());
  const DWORD Start = GetTickCount();
  MoveTo(At);
  auto Shown = [] { return BarHintWindow() && BarHintWindow()->IsShowing(); };
  ASSERT_TRUE(PumpUntil(Shown, 3000));
  EXPECT_GE(GetTickCount() - Start, 600u) << "before the pause";
  auto* Info = dynamic_cast<TdxBarHintViewInfo*>(BarHintWindow()->GetViewInfo());
  ASSERT_TRUE(Info);
  EXPECT_EQ(Hint, Info->GetText());
  EXPECT_GT(QueryWindowRect(BarHintWindow()->GetHandle()).top, At.y);
  SaveScreenshot("main_toolbar_hint");
  MoveTo(POINT{2, 2});
}

// The mouse resting on a Quick button selects it; Alt hands the main window to the
// keys: the button looks as it did before the mouse came, stays so while the keys
// walk the menu bar and the mouse moves, and is selected again under the mouse
// once the keys let go.
TEST_F(MainFixture, AltTakesTheSelectionFromAHoveredQuickButtonUntilTheKeysLetGo) {
  StartMain();
  NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  MoveTo(POINT{2, 2});
  Pump();
  TdxBar* Quick = Main->BarManager->BarByCaption("Quick");
  ASSERT_TRUE(Quick && Quick->GetBarControl() && Quick->GetBarControl()->HandleAllocated());
  TCustomdxBarControl* W = Quick->GetBarControl();
  TdxBarItemLink* Link = nullptr;
  for (int I = 0; I < Quick->GetItemLinks()->GetCount() && !Link; ++I) {
    TdxBarItemLink* L = Quick->GetItemLinks()->GetLink(I);
    RECT R = L->GetItemRect();
    if (L->GetItem()->GetEnabled() && !IsRectEmpty(&R)) Link = L;
  }
  ASSERT_TRUE(Link) << "an enabled Quick button in view";
  RECT OnScreen = Link->GetItemRect();
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&OnScreen), 2);
  const std::vector<COLORREF> Plain = ScreenPixels(OnScreen);
  const POINT At = CentreOf(OnScreen);
  MoveTo(At);
  ASSERT_TRUE(PumpUntil([&] { return W->SelectedItemControl() == Link->GetControl(); }, 3000));
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixels(OnScreen) != Plain; }, 3000)) << "drawn selected";

  TCustomdxBarControl* MenuBar = Main->BarManager->MainMenuBarControl();
  Tap(VK_MENU);
  ASSERT_TRUE(PumpUntil([&] { return MenuBar->IsActive(); }, 3000));
  EXPECT_EQ(nullptr, W->SelectedItemControl());
  EXPECT_TRUE(PumpUntil([&] { return ScreenPixels(OnScreen) == Plain; }, 3000)) << "drawn as without the mouse";
  SaveScreenshot("main_quick_button_after_alt");
  Tap(VK_RIGHT);
  MoveTo(POINT{At.x + 3, At.y + 2});
  Settle();
  EXPECT_TRUE(MenuBar->IsActive());
  EXPECT_EQ(nullptr, W->SelectedItemControl()) << "the keys have the main window";
  EXPECT_EQ(Plain, ScreenPixels(OnScreen));

  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !MenuBar->IsActive(); }, 3000));
  EXPECT_TRUE(PumpUntil([&] { return W->SelectedItemControl() == Link->GetControl(); }, 3000))
      << "the mouse has it again";
  MoveTo(POINT{2, 2});
}

namespace {

// The main window with two documents, the second one maximized the way its caption
// button does it, and the menu bar's buttons of that document.
struct MaximizedDocumentFixture : MainFixture {
  TChildForm* Other = nullptr;
  TChildForm* Doc = nullptr;
  void SetUp() override {
    MainFixture::SetUp();
    StartMain();
    Other = NewDocument(8000, 1, 8000);
    Doc = NewDocument(8000, 1, 8000);
    SetForegroundWindow(Main->GetHandle());
    Pump();
  }
  TdxBarControl* MenuBar() { return dynamic_cast<TdxBarControl*>(Main->BarManager->MainMenuBarControl()); }
  void Maximize() {
    SendMessageW(Doc->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Pump();
  }
  void ClickButton(int Index) {
    ClickPumpingBetween(ScreenCentre(MenuBar()->GetHandle(), MenuBar()->CaptionButtonRect(Index)));
    Pump();
  }
  bool SystemMenuLeads() {
    TdxBarItemLinks* Links = Main->BarManager->GetMainMenuBar()->GetItemLinks();
    return Links->GetCount() > 0 && dynamic_cast<TSystemMenuSubItem*>(Links->GetLink(0)->GetItem());
  }
};

}  // namespace

// The document maximizes; the menu bar then leads with its system menu and ends
// with its buttons, which minimize, restore and close it; the close asks about
// unsaved changes as the document's own close does. The buttons go with the
// maximized state.
TEST_F(MaximizedDocumentFixture, TheMenuBarsButtonsMinimizeRestoreAndCloseAMaximizedDocument) {
  const HWND Wnd = Doc->GetHandle();
  ASSERT_TRUE(MenuBar());
  EXPECT_FALSE(MenuBar()->ShowsMDIButtons());
  EXPECT_FALSE(SystemMenuLeads());
  EXPECT_TRUE(GetWindowLongPtrW(Wnd, GWL_STYLE) & WS_MAXIMIZEBOX) << "its caption offers to maximize";

  Maximize();
  ASSERT_TRUE(IsZoomed(Wnd));
  ASSERT_TRUE(MenuBar()->ShowsMDIButtons());
  EXPECT_TRUE(SystemMenuLeads());
  EXPECT_GT(ColoursOnScreen(MenuBar()->GetHandle(),
                            Main->BarManager->GetMainMenuBar()->GetItemLinks()->GetLink(0)->GetItemRect()),
            2)
      << "the system menu shows the document's icon";
  SaveScreenshot("main-document-maximized");

  ClickButton(0);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(Wnd) != FALSE; }, 3000)) << "minimize";
  EXPECT_FALSE(MenuBar()->ShowsMDIButtons());
  EXPECT_FALSE(SystemMenuLeads());

  Maximize();
  ASSERT_TRUE(IsZoomed(Wnd) && MenuBar()->ShowsMDIButtons());
  ClickButton(1);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(Wnd) && !IsIconic(Wnd); }, 3000)) << "restore";
  EXPECT_FALSE(MenuBar()->ShowsMDIButtons());
  EXPECT_FALSE(SystemMenuLeads());
  EXPECT_EQ(2, Main->GetMDIChildCount());

  // Changed and not saved: the close asks first; Cancel keeps it, No closes it.
  Maximize();
  Doc->AudioEditor->SetTag(DocumentModified);
  ASSERT_TRUE(MenuBar()->ShowsMDIButtons());
  ClickButton(2);
  ASSERT_TRUE(PumpUntil([&] { return !Main->Questions.empty(); }, 3000));
  EXPECT_EQ(1u, Main->Questions.size());
  EXPECT_NE(std::string::npos, Main->Questions[0].find(Doc->GetCaption()));
  EXPECT_EQ(2, Main->GetMDIChildCount());
  EXPECT_TRUE(IsZoomed(Wnd));
  Main->Answers.push_back(IDNO);
  ClickButton(2);
  EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 3000));
  EXPECT_EQ(2u, Main->Questions.size());
  EXPECT_EQ(Other, Main->ActiveDocument());
}

// The maximized document's icon on the menu bar, clicked, opens its system menu
// with the commands its state allows (Restore, not Maximize); double-clicked, it
// closes the document, as a caption's icon does.
TEST_F(MaximizedDocumentFixture, TheMaximizedDocumentsIconOpensItsSystemMenuAndADoubleClickClosesIt) {
  Maximize();
  ASSERT_TRUE(SystemMenuLeads());
  TdxBarItemLink* IconLink = Main->BarManager->GetMainMenuBar()->GetItemLinks()->GetLink(0);
  const POINT Icon = ScreenCentre(MenuBar()->GetHandle(), IconLink->GetItemRect());
  TdxBarItemLinks* Entries = IconLink->GetItem()->GetItemLinks();
  ClickAt(Icon);
  ASSERT_TRUE(PumpUntil(
      [&] { return Entries->GetBarControl() && IsWindowVisible(Entries->GetBarControl()->GetHandle()); }, 3000));
  std::map<int, bool> Enabled;
  for (int I = 0; I < Entries->GetCount(); ++I)
    Enabled[static_cast<int>(Entries->GetLink(I)->GetItem()->GetTag())] = Entries->GetLink(I)->GetItem()->GetEnabled();
  EXPECT_EQ((std::map<int, bool>{{SC_RESTORE, true},
                                 {SC_MOVE, false},
                                 {SC_SIZE, false},
                                 {SC_MINIMIZE, true},
                                 {SC_MAXIMIZE, false},
                                 {SC_CLOSE, true}}),
            (std::map<int, bool>{{SC_RESTORE, Enabled[SC_RESTORE]},
                                 {SC_MOVE, Enabled[SC_MOVE]},
                                 {SC_SIZE, Enabled[SC_SIZE]},
                                 {SC_MINIMIZE, Enabled[SC_MINIMIZE]},
                                 {SC_MAXIMIZE, Enabled[SC_MAXIMIZE]},
                                 {SC_CLOSE, Enabled[SC_CLOSE]}}));
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !TopActiveBarControl(); }, 3000));
  Wait(600);  // the next click starts anew

  const HWND Wnd = Doc->GetHandle();
  ClickAt(Icon);
  ClickAt(Icon);
  EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 3000)) << "the document stays open";
  EXPECT_FALSE(IsWindow(Wnd));
  EXPECT_EQ(Other, Main->ActiveDocument());
  Settle();
  EXPECT_FALSE(TopActiveBarControl()) << "a menu stays open";
  EXPECT_TRUE(Main->Questions.empty());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});  // no hot tracking in the tests after
}

// Five documents, the last maximized: a double click on its icon (the first click
// opens its system menu) closes it with that menu, and the next document takes its
// place maximized with an icon of its own. The mouse then crosses the menu bar and
// Ctrl+O opens a sixth file, under the freed-memory checks: nothing of the closed
// document's icon or menu is touched again, and the documents stay.
TEST_F(MaximizedDocumentFixture, ADoubleClickOnTheIconClosesTheDocumentAndItsMenuWithFiveOpen) {
  TPoisonFreedMemory Poison;
  for (int I = 0; I < 3; ++I) NewDocument(8000, 1, 8000);
  Doc = Main->ActiveDocument();
  Maximize();
  ASSERT_TRUE(SystemMenuLeads());
  ASSERT_EQ(5, Main->GetMDIChildCount());
  TdxBarItemLink* IconLink = Main->BarManager->GetMainMenuBar()->GetItemLinks()->GetLink(0);
  const POINT Icon = ScreenCentre(MenuBar()->GetHandle(), IconLink->GetItemRect());
  const HWND Closed = Doc->GetHandle();
  ClickAt(Icon);
  ClickAt(Icon);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 4; }, 3000)) << "the document stays open";
  EXPECT_FALSE(IsWindow(Closed));
  TChildForm* Next = Main->ActiveDocument();
  ASSERT_TRUE(Next);
  EXPECT_TRUE(IsZoomed(Next->GetHandle()));
  ASSERT_TRUE(SystemMenuLeads()) << "the next document's icon";
  EXPECT_FALSE(TopActiveBarControl()) << "a menu stays open";
  EXPECT_FALSE(MenuBar()->GetChildBar()) << "the menu bar still holds the closed menu";
  int Shown = 0;
  for (TCustomdxBarControl* W : LiveBarControls())
    if (IsBarControlAlive(W) && W->Kind() == bwkSubMenu && W->HandleAllocated() && IsWindowVisible(W->GetHandle()))
      ++Shown;
  EXPECT_EQ(0, Shown) << "menus left on screen";

  // The mouse over the menu bar's entries, then the sixth file.
  RECT Bar = QueryWindowRect(MenuBar()->GetHandle());
  for (int X = Bar.left + 2; X < Bar.left + 200; X += 20) MoveTo(POINT{X, (Bar.top + Bar.bottom) / 2});
  const std::string Sixth = Folder + "sixth.wav";
  WriteTestWav(Sixth, 8000, 1, 8000);
  Main->OpenNames.push_back(Sixth);
  SendKey(VK_CONTROL, true), Tap('O'), SendKey(VK_CONTROL, false);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 5; }, 5000)) << "the sixth file opens";
  for (int X = Bar.left + 2; X < Bar.left + 200; X += 20) MoveTo(POINT{X, (Bar.top + Bar.bottom) / 2});
  EXPECT_EQ(5, Main->GetMDIChildCount());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});
}

// The main window and the documents register with the program's own icon, which
// the caption and the taskbar show; a maximized document's system-menu item on
// the menu bar draws it, pixel for pixel as the icon's small image drawn over the
// menu bar's own background.
TEST_F(MaximizedDocumentFixture, TheWindowsAndTheMaximizedDocumentsSystemMenuShowTheProgramsIcon) {
  const HINSTANCE Inst = GetModuleHandleW(nullptr);
  const HICON Program = LoadIconW(Inst, MAKEINTRESOURCEW(IDI_MAINICON));
  ASSERT_TRUE(Program);
  for (HWND Wnd : {Main->GetHandle(), Doc->GetHandle()}) {
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(Program), GetClassLongPtrW(Wnd, GCLP_HICON));
    EXPECT_NE(0u, GetClassLongPtrW(Wnd, GCLP_HICONSM)) << "a small image for the caption";
  }

  Maximize();
  ASSERT_TRUE(SystemMenuLeads());
  const HWND BarWnd = MenuBar()->GetHandle();
  const RECT R = Main->BarManager->GetMainMenuBar()->GetItemLinks()->GetLink(0)->GetItemRect();
  const POINT At{R.left + (R.right - R.left - 16) / 2, R.top + (R.bottom - R.top - 16) / 2};
  // Behind the icon each row is the bar's background there, as beside the item.
  TMemoryDC Want(16, 16);
  for (int Y = 0; Y < 16; ++Y) {
    HBRUSH Row = CreateSolidBrush(ScreenPixel(BarWnd, R.right + 1, At.y + Y));
    const RECT Line{0, Y, 16, Y + 1};
    FillRect(Want.DC(), &Line, Row);
    DeleteObject(Row);
  }
  auto Small =
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON, 16, 16, 0));
  ASSERT_TRUE(Small);
  DrawIconEx(Want.DC(), 0, 0, Small, 16, 16, 0, nullptr, DI_NORMAL);
  DestroyIcon(Small);
  int Differing = 0;
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X)
      if (ScreenPixel(BarWnd, At.x + X, At.y + Y) != Want.Pixel(X, Y)) ++Differing;
  EXPECT_EQ(0, Differing) << "pixels of the system-menu item that differ from the program's icon";
}

// The other windows of the program show its icon in their captions as well: the
// bookmark and region lists, the frequency analysis, the speech window and the
// about box.
TEST_F(MainFixture, TheProgramsOtherWindowsShowItsIconInTheirCaptions) {
  StartMain();
  TOwned<TAboutForm> About(TAboutForm::Create(Main));
  TSystemDialogAnswers::AnswerBox(IDOK);  // where no voice is installed, the window says so
  TOwned<TTextToSpeechForm> Speech(TTextToSpeechForm::Create(Main));
  TSystemDialogAnswers::Clear();
  const std::vector<std::pair<const char*, TForm*>> Windows = {{"Bookmark List", BookmarkFormInstance},
                                                               {"Region List", RegionFormInstance},
                                                               {"Frequency Analysis", FreAnalysisFormInstance},
                                                               {"Synthesize Speech", Speech.get()},
                                                               {"About", About.get()}};
  TMemoryDC Want(16, 16);
  DrawProgramIcon(Want.DC());
  for (const auto& [Name, Window] : Windows) {
    ASSERT_TRUE(Window) << Name;
    const HWND Wnd = Window->GetHandle();
    ASSERT_NE(0, GetWindowLongW(Wnd, GWL_STYLE) & WS_SYSMENU) << Name << " has a caption icon";
    TMemoryDC Seen(16, 16);
    DrawCaptionIcon(Wnd, Seen.DC());
    int Differing = 0;
    for (int Y = 0; Y < 16; ++Y)
      for (int X = 0; X < 16; ++X)
        if (Seen.Pixel(X, Y) != Want.Pixel(X, Y)) ++Differing;
    EXPECT_EQ(0, Differing) << Name << ": pixels of the caption's icon that differ from the program's";
  }
}

// A double click through real input on any part of the time display (the four
// time labels and the two pictures beside them) runs Select Specified Time once.
TEST_F(MainFixture, ADoubleClickOnTheTimeDisplayRunsSelectSpecifiedTime) {
  StartMain();
  NewDocument(8000, 1, 8000);
  TActionRunCounter Counter;
  SetForegroundWindow(Main->GetHandle());
  Pump();
  const HWND Panel = Main->PanelBottom->GetHandle();
  const std::pair<const char*, TControl*> Parts[] = {
      {"LabelStart", Main->LabelStart},         {"LabelEnd", Main->LabelEnd},
      {"LabelSelLength", Main->LabelSelLength}, {"LabelFileLength", Main->LabelFileLength},
      {"ImageStart", Main->ImageStart},         {"ImageSel", Main->ImageSel}};
  for (const auto& [Name, Part] : Parts) {
    SCOPED_TRACE(Name);
    ASSERT_EQ(Main->PanelBottom, Part->GetParent());
    Counter.Offer(Main->ActionSelectSpecifiedTime);
    Pump();
    const POINT P = ScreenCentre(Panel, Part->GetBoundsRect());
    ASSERT_EQ(Panel, WindowFromPoint(P));
    MoveTo(P);
    INPUT Clicks[4] = {ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP),
                       ButtonInput(MOUSEEVENTF_LEFTDOWN), ButtonInput(MOUSEEVENTF_LEFTUP)};
    SendInput(4, Clicks, sizeof(INPUT));
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Wait(GetDoubleClickTime() + 50);  // the next part's clicks make a pair of their own
    EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionSelectSpecifiedTime, 1}}), Counter.Runs);
  }
}

// A right click on the main window's toolbar asks for the toolbars list, which
// holds the bars a user may close. The window's three bars may not be closed (and
// the manager may not be customized): nothing opens. Bars made closable show there
// checked, and a click on one hides or shows it.
TEST_F(MainFixture, ARightClickOnTheMainToolbarListsTheBarsThatMayClose) {
  StartMain();
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TdxBarDesignController* D = BarDesignControllerInstance();
  TdxBar* Toolbar = Main->BarManager->BarByCaption("Toolbar");
  TdxBar* Quick = Main->BarManager->BarByCaption("Quick");
  ASSERT_TRUE(Toolbar && Quick && Toolbar->GetBarControl());
  const HWND BarWnd = Toolbar->GetBarControl()->GetHandle();
  auto RightClick = [&](POINT P) {
    MoveTo(P);
    SendMouse(P, MOUSEEVENTF_RIGHTDOWN);
    Pump();
    SendMouse(P, MOUSEEVENTF_RIGHTUP);
    Pump();
  };
  const POINT OnButton = ScreenCentre(BarWnd, Toolbar->GetItemLinks()->GetLink(1)->GetItemRect());
  RightClick(OnButton);
  EXPECT_EQ(nullptr, D->GetToolbarsPopup()) << "no bar of the window may close";
  EXPECT_EQ(nullptr, TopActiveBarControl());

  Toolbar->SetAllowClose(true);
  Quick->SetAllowClose(true);
  for (bool Shown : {false, true}) {
    RightClick(OnButton);
    TdxBarToolbarsPopup* Popup = D->GetToolbarsPopup();
    ASSERT_TRUE(Popup && IsWindowVisible(Popup->GetHandle()));
    TdxBarItemLinks* Links = Popup->GetItemLinks();
    ASSERT_EQ(2, Links->ShownLinkCount());
    EXPECT_EQ("Toolbar", Links->GetShownLink(0)->GetItem()->GetCaption());
    EXPECT_EQ("Quick", Links->GetShownLink(1)->GetItem()->GetCaption());
    EXPECT_TRUE(static_cast<TdxBarButton*>(Links->GetShownLink(0)->GetItem())->GetDown());
    EXPECT_EQ(!Shown, static_cast<TdxBarButton*>(Links->GetShownLink(1)->GetItem())->GetDown());
    if (!Shown) SaveScreenshot("main-window-toolbars-list");
    ClickAt(CentreOf(Popup->ItemScreenRect(Links->GetShownLink(1)->GetControl())));
    EXPECT_EQ(Shown, Quick->GetVisible());
    EXPECT_EQ(nullptr, D->GetToolbarsPopup());
  }
  Toolbar->SetAllowClose(false);
  Quick->SetAllowClose(false);
}

// The waveform's context menu closed with Esc hands the activation back: the main
// window's caption is drawn active again at once (it stayed inactive until some
// dialog opened and closed).
TEST_F(MainFixture, TheWaveformMenuClosedWithEscLeavesTheMainWindowActive) {
  StartMain();
  Main->RealPopups = true;
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  RECT Frame;
  GetWindowRect(Main->GetHandle(), &Frame);
  const int Top = Frame.top + GetSystemMetrics(SM_CYFRAME) + 4;
  const RECT Caption{Frame.left + 60, Top, Frame.left + 260, Top + 8};
  auto CaptionNow = [&] {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    Pump();
    return ScreenPixels(Caption);
  };
  const std::vector<COLORREF> Active = CaptionNow();
  // Esc once the menu is open (its loop holds the thread until then).
  static bool MenuSeen;
  MenuSeen = false;
  UINT_PTR Timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    if (MenuSeen || !GetGUIThreadInfo(GetCurrentThreadId(), &Info) || !(Info.flags & GUI_INMENUMODE)) return;
    MenuSeen = true;
    Tap(VK_ESCAPE);
  });
  RECT Wave;
  GetClientRect(Doc->AudioEditor->GetHandle(), &Wave);
  ClickAt(ScreenCentre(Doc->AudioEditor->GetHandle(), Wave), true);
  EXPECT_TRUE(PumpUntil([] { return MenuSeen; }, 3000));
  Settle();
  KillTimer(nullptr, Timer);
  EXPECT_EQ(Main->GetHandle(), GetActiveWindow());
  EXPECT_TRUE(Active == CaptionNow()) << "the caption is drawn inactive";
  EXPECT_NE(CaptionNow(), ScreenPixels(RECT{Frame.left + 60, Top + 40, Frame.left + 260, Top + 48}))
      << "the strip looked at is no caption";
}
