// The look of the main window's bars follows the visual style: the style the
// window asks for draws themed while the style is on and falls back to the
// enhanced classic look while it is off. A toolbar cut short by the window shows
// its mark, whose popup offers the buttons that did not fit.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/UxTheme.h"
#include "suite/common/WindowUtils.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {
// The colour the visual style itself draws a band background with at a point
// of a band area of the given size (CLR_INVALID without the style).
// Paints the style's band background over a whole band area into Dc; false
// without the style.
bool PaintThemeBand(TMemoryDC& Dc, SIZE Area) {
  HTHEME Theme = UxOpenThemeData(nullptr, L"Rebar");
  if (!Theme) return false;
  UxDrawThemeBackground(Theme, Dc.DC(), 0, 1, RECT{0, 0, Area.cx, Area.cy});
  UxCloseThemeData(Theme);
  return true;
}

COLORREF ThemeBandBackground(SIZE Area, POINT At) {
  TMemoryDC Dc(Area.cx, Area.cy);
  return PaintThemeBand(Dc, Area) ? Dc.Pixel(At.x, At.y) : CLR_INVALID;
}
}  // namespace

// A docked toolbar's free background past its last button shows the look: the
// style's band background while it is on, the button face while it is off.
TEST_F(MainFixture, TheBarsDrawThemedWhileTheVisualStyleIsOnAndEnhancedWhileOff) {
  ASSERT_TRUE(UxIsThemeActive()) << "the test prefix has its light visual style on";
  const COLORREF Face = GetSysColor(COLOR_BTNFACE);
  for (bool StyleOn : {true, false}) {
    const char* Painter = StyleOn ? "TdxBarXPPainter" : "TdxBarEnhancedPainter";
    SCOPED_TRACE(Painter);
    TUxThemeEntries Saved;
    if (!StyleOn) Saved = SubstituteUxTheme(TUxThemeEntries{});
    StartMain();
    TdxBarManager* M = Main->BarManager;
    EXPECT_EQ(bmsXP, M->GetStyle());
    ASSERT_TRUE(M->UsedPainterClass());
    EXPECT_EQ(std::string(Painter), std::string(M->UsedPainterClass()->ClassName()));
    TdxBar* Bar = M->BarByCaption("Toolbar");
    TCustomdxBarControl* W = Bar->GetBarControl();
    ASSERT_TRUE(W && W->HandleAllocated());
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    RECT Last = Links->GetShownLink(Links->ShownLinkCount() - 1)->GetItemRect(), Client;
    GetClientRect(W->GetHandle(), &Client);
    POINT Spot{Last.right + 6, (Client.top + Client.bottom) / 2};
    ASSERT_LT(Spot.x, Client.right - 20) << "no free background past the last button";
    // The band background spans the dock the bar lies in.
    HWND Dock = GetParent(W->GetHandle());
    RECT DockClient;
    GetClientRect(Dock, &DockClient);
    POINT InDock = Spot;
    MapWindowPoints(W->GetHandle(), Dock, &InDock, 1);
    COLORREF Want = Face;
    if (StyleOn) {
      Want = ThemeBandBackground(SIZE{DockClient.right, DockClient.bottom}, InDock);
      EXPECT_NE(Face, Want) << "the style's band background must differ from the face to tell the looks apart";
    }
    EXPECT_EQ(Want, ScreenPixel(W->GetHandle(), Spot.x, Spot.y));
    Free(Main);
    Main = nullptr;
    Pump();
    if (!StyleOn) SubstituteUxTheme(Saved);
  }
}

namespace {
// The buttons of a bar that its window leaves without a rectangle (cut off).
std::vector<TdxBarItemLink*> CutLinks(TdxBar* Bar) {
  std::vector<TdxBarItemLink*> Cut;
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  for (int I = 0; I < Links->EligibleLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetEligibleLink(I);
    const RECT R = L->GetItemRect();
    if (Links->IndexOfShown(L) < 0 || IsRectEmpty(&R)) Cut.push_back(L);
  }
  return Cut;
}
}  // namespace

// Maximized on the 1280 pixel wide screen and 800 pixels wide, each toolbar that
// the window cuts short ends in its mark, drawn over the band past the last
// button that fits. A click on the mark opens a popup of the buttons that did not
// fit, in their order; a click on one of them runs its command once.
TEST_F(MainFixture, ACutToolbarShowsItsMarkWhosePopupRunsTheButtonsThatDidNotFit) {
  ASSERT_TRUE(UxIsThemeActive()) << "the test prefix has its light visual style on";
  ASSERT_EQ(1280, GetSystemMetrics(SM_CXSCREEN));
  StartMain();
  NewDocument(8000, 1, 8000);
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  int MarksSeen = 0;
  for (int Width : {1280, 800}) {
    SCOPED_TRACE(Width);
    if (Width == 1280) {
      ShowWindow(Main->GetHandle(), SW_MAXIMIZE);
    } else {
      ShowWindow(Main->GetHandle(), SW_RESTORE);
      SetWindowPos(Main->GetHandle(), nullptr, 0, 0, Width, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetForegroundWindow(Main->GetHandle());
    Pump();
    Settle();
    for (const char* Caption : {"Toolbar", "Quick"}) {
      SCOPED_TRACE(Caption);
      TdxBar* Bar = Main->BarManager->BarByCaption(Caption);
      ASSERT_TRUE(Bar);
      auto* W = dynamic_cast<TdxBarControl*>(Bar->GetBarControl());
      ASSERT_TRUE(W && W->HandleAllocated());
      const std::vector<TdxBarItemLink*> Cut = CutLinks(Bar);
      if (Cut.empty()) {
        EXPECT_FALSE(W->HasMark()) << "a bar that shows all its buttons shows no mark";
        continue;
      }
      ++MarksSeen;
      ASSERT_TRUE(W->GetTruncated());
      ASSERT_TRUE(W->HasMark());
      const RECT Mark = W->MarkClientRect();
      ASSERT_FALSE(IsRectEmpty(&Mark));
      RECT Client;
      GetClientRect(W->GetHandle(), &Client);
      EXPECT_EQ(Client.right, Mark.right) << "the mark ends the bar";
      TdxBarItemLinks* Links = Bar->GetItemLinks();
      for (int I = 0; I < Links->ShownLinkCount(); ++I)
        EXPECT_LE(Links->GetShownLink(I)->GetItemRect().right, Mark.left) << "a button under the mark";
      // The chevron: pixels of the mark that are not the band's background.
      HWND Dock = GetParent(W->GetHandle());
      RECT DockClient;
      GetClientRect(Dock, &DockClient);
      TMemoryDC Band(DockClient.right, DockClient.bottom);
      ASSERT_TRUE(PaintThemeBand(Band, SIZE{DockClient.right, DockClient.bottom}));
      int Drawn = 0;
      for (int Y = Mark.top; Y < Mark.bottom; ++Y)
        for (int X = Mark.left; X < Mark.right; ++X) {
          POINT InDock{X, Y};
          MapWindowPoints(W->GetHandle(), Dock, &InDock, 1);
          if (ScreenPixel(W->GetHandle(), X, Y) != Band.Pixel(InDock.x, InDock.y)) ++Drawn;
        }
      EXPECT_GT(Drawn, 6) << "no chevron drawn in the mark";

      POINT OnMark{(Mark.left + Mark.right) / 2, (Mark.top + Mark.bottom) / 2};
      ClientToScreen(W->GetHandle(), &OnMark);
      ClickAt(OnMark);
      TCustomdxBarControl* Popup = W->GetQuickPopup();
      ASSERT_TRUE(Popup && IsWindowVisible(Popup->GetHandle())) << "the click opened no popup";
      Settle();
      TdxBarItemLinks* Offered = Popup->GetItemLinks();
      ASSERT_EQ(Cut.size(), static_cast<size_t>(Offered->ShownLinkCount()));
      for (size_t I = 0; I < Cut.size(); ++I)
        EXPECT_EQ(Cut[I]->GetItem(), Offered->GetShownLink(static_cast<int>(I))->GetItem());
      SaveScreenshot("main-window-" + std::to_string(Width) + "-" + Caption + "-mark-popup");
      // The last button that did not fit runs from the popup.
      TdxBarItemLink* Entry = Offered->GetShownLink(Offered->ShownLinkCount() - 1);
      auto* A = dynamic_cast<TCustomAction*>(Entry->GetItem()->GetAction());
      ASSERT_TRUE(A);
      Counter.Offer(A);
      Pump();
      ClickAt(CentreOf(Popup->ItemScreenRect(Entry->GetControl())));
      PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
      Settle();  // a second run would be done by now
      EXPECT_EQ((std::map<TBasicAction*, int>{{A, 1}}), Counter.Runs);
      EXPECT_EQ(nullptr, W->GetQuickPopup()) << "the popup closes with the command";
    }
  }
  EXPECT_GE(MarksSeen, 2) << "the Quick bar at 1280 and both bars at 800 are cut short";
}

// The Quick bar's mark, clicked anywhere on it (its chevron, its middle, the arrow
// under it), opens its popup of the buttons that did not fit inside the work
// area, whatever the height of the window: below the mark where it fits, else
// above it, else moved in so that every entry can be reached.
TEST_F(MainFixture, TheQuickBarsMarkPopupLiesInsideTheWorkAreaWhereverTheWindowIs) {
  StartMain();
  NewDocument(8000, 1, 8000);
  RECT Work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
  TdxBar* Bar = Main->BarManager->BarByCaption("Quick");
  ASSERT_TRUE(Bar);
  for (int Top : {0, 200, 420}) {
    ShowWindow(Main->GetHandle(), SW_RESTORE);
    SetWindowPos(Main->GetHandle(), nullptr, 100, Top, 900, 620, SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(Main->GetHandle());
    Pump();
    Settle();
    auto* W = dynamic_cast<TdxBarControl*>(Bar->GetBarControl());
    ASSERT_TRUE(W && W->HasMark());
    const RECT Mark = W->MarkScreenRect();
    for (int Y : {Mark.top + 3, (Mark.top + Mark.bottom) / 2, Mark.bottom - 4}) {
      SCOPED_TRACE("window top " + std::to_string(Top) + ", mark clicked at " + std::to_string(Y - Mark.top));
      ClickAt(POINT{(Mark.left + Mark.right) / 2, Y});
      TCustomdxBarControl* Popup = W->GetQuickPopup();
      ASSERT_TRUE(Popup && IsWindowVisible(Popup->GetHandle())) << "the click opened no popup";
      Settle();
      const RECT Shown = QueryWindowRect(Popup->GetHandle());
      EXPECT_GE(Shown.top, Work.top);
      EXPECT_LE(Shown.bottom, Work.bottom);
      EXPECT_GE(Shown.left, Work.left);
      EXPECT_LE(Shown.right, Work.right);
      if (Mark.bottom + (Shown.bottom - Shown.top) <= Work.bottom) {
        EXPECT_EQ(Mark.bottom, Shown.top) << "below the mark";
      }
      TdxBarItemLinks* Offered = Popup->GetItemLinks();
      ASSERT_GT(Offered->ShownLinkCount(), 0);
      for (int I = 0; I < Offered->ShownLinkCount(); ++I) {
        RECT Entry = Popup->ItemScreenRect(Offered->GetShownLink(I)->GetControl());
        EXPECT_TRUE(Entry.top >= Work.top && Entry.bottom <= Work.bottom) << "entry " << I << " out of reach";
      }
      if (Top == 200 && Y == Mark.top + 3) SaveScreenshot("main-window-quick-mark-popup-low");
      Tap(VK_ESCAPE);
      ASSERT_TRUE(PumpUntil([&] { return !W->GetQuickPopup(); }, 3000));
      Settle();
    }
  }
}

// At 800 pixels the toolbar is cut short. Esc closes its mark's popup; a button
// run from the popup comes forward as the most recently used and takes its place
// on the bar at once: the bar's buttons stand side by side without a gap, those
// it pushed out are offered by the mark instead (the bar kept the old layout,
// with a gap, until the window was resized).
TEST_F(MainFixture, AButtonRunFromTheMarkTakesItsPlaceOnTheBar) {
  StartMain();
  NewDocument(8000, 1, 8000);
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  SetWindowPos(Main->GetHandle(), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TdxBar* Bar = Main->BarManager->BarByCaption("Toolbar");
  auto* W = dynamic_cast<TdxBarControl*>(Bar->GetBarControl());
  ASSERT_TRUE(W && W->HandleAllocated());
  const std::vector<TdxBarItemLink*> Cut = CutLinks(Bar);
  ASSERT_GE(Cut.size(), 2u);
  auto OpenMark = [&] {
    const RECT Mark = W->MarkClientRect();
    POINT OnMark{(Mark.left + Mark.right) / 2, (Mark.top + Mark.bottom) / 2};
    ClientToScreen(W->GetHandle(), &OnMark);
    ClickAt(OnMark);
    Pump();
    return W->GetQuickPopup();
  };
  TCustomdxBarControl* Popup = OpenMark();
  ASSERT_TRUE(Popup && IsWindowVisible(Popup->GetHandle()));
  HWND PopupWnd = Popup->GetHandle();
  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !W->GetQuickPopup() && !IsWindowVisible(PopupWnd); }, 2000)) << "Esc left it open";

  Popup = OpenMark();
  ASSERT_TRUE(Popup);
  Settle();
  TdxBarItemLinks* Offered = Popup->GetItemLinks();
  TdxBarItemLink* Entry = Offered->GetShownLink(Offered->ShownLinkCount() - 1);
  TdxBarItem* Item = Entry->GetItem();
  auto* A = dynamic_cast<TCustomAction*>(Item->GetAction());
  ASSERT_TRUE(A);
  Counter.Offer(A);
  Pump();
  ClickAt(CentreOf(Popup->ItemScreenRect(Entry->GetControl())));
  ASSERT_TRUE(PumpUntil([&] { return !Counter.Runs.empty() && !W->GetQuickPopup(); }, 2000));
  Pump();
  SaveScreenshot("main-toolbar-after-mark-command");

  const RECT Mark = W->MarkClientRect();
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  TdxBarItemLink* Used = nullptr;
  std::vector<RECT> Placed;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    const RECT R = L->GetItemRect();
    EXPECT_FALSE(IsRectEmpty(&R)) << "a button counted on the bar has no place there";
    if (!IsRectEmpty(&R)) Placed.push_back(R);
    if (L->GetItem() == Item) Used = L;
  }
  ASSERT_TRUE(Used) << "the button used is not on the bar";
  EXPECT_LE(Used->GetItemRect().right, Mark.left);
  std::sort(Placed.begin(), Placed.end(), [](const RECT& X, const RECT& Y) { return X.left < Y.left; });
  for (size_t I = 1; I < Placed.size(); ++I)
    EXPECT_LT(Placed[I].left - Placed[I - 1].right, 16) << "a gap before the button at " << Placed[I].left;
  const std::vector<TdxBarItemLink*> NowCut = CutLinks(Bar);
  EXPECT_FALSE(NowCut.empty()) << "the buttons pushed out wait under the mark";
  EXPECT_TRUE(std::none_of(NowCut.begin(), NowCut.end(), [&](TdxBarItemLink* L) { return L->GetItem() == Item; }));
}

// A maximized document's minimize, restore and close buttons on the menu bar
// wear the dark glyphs of working caption buttons (they were drawn grey, as the
// theme draws its resting buttons). Alt+- opens the document's system menu: from
// the icon on the menu bar while it is maximized, below its own icon when it is
// not; an entry chosen there acts on the document.
TEST_F(MainFixture, AMaximizedDocumentsButtonsAreDrawnWorkingAndAltMinusOpensItsSystemMenu) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  SendMessageW(Main->GetClientHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(Doc->GetHandle()), 0);
  Pump();
  ASSERT_TRUE(IsZoomed(Doc->GetHandle()));
  auto* Menu = dynamic_cast<TdxBarControl*>(Main->BarManager->MainMenuBarControl());
  ASSERT_TRUE(Menu && Menu->ShowsMDIButtons());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});
  Pump();
  SaveScreenshot("main-menu-bar-mdi-buttons");
  // Each button shows the look's face of a working button, not that of a disabled one.
  for (int Index = 0; Index < 3; ++Index) {
    SCOPED_TRACE(Index);
    RECT R = Menu->CaptionButtonRect(Index);
    const int W = R.right - R.left, H = R.bottom - R.top;
    auto Face = [&](int State) {
      TMemoryDC Dc(W, H);
      Menu->GetPainter()->DrawMDIButton(Menu, Index, RECT{0, 0, W, H}, Dc.DC(), State);
      return CopyPixels(Dc.DC(), RECT{0, 0, W, H});
    };
    const std::vector<COLORREF> Working = Face(0), Disabled = Face(1);
    ASSERT_NE(Working, Disabled);
    MapWindowPoints(Menu->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    HDC Screen = GetDC(nullptr);
    const std::vector<COLORREF> Shown = CopyPixels(Screen, R);
    ReleaseDC(nullptr, Screen);
    auto Differ = [&](const std::vector<COLORREF>& Face) {
      size_t N = 0;
      for (size_t I = 0; I < Shown.size() && I < Face.size(); ++I) N += Shown[I] != Face[I];
      return N;
    };
    EXPECT_LT(Differ(Working), Differ(Disabled)) << "drawn as a disabled button";
  }

  auto AltMinus = [] { PressKeys({VK_MENU}, VK_OEM_MINUS); };
  TdxBarItemLinks* Bar = Menu->GetItemLinks();
  TdxBarItem* Icon = nullptr;
  for (int I = 0; I < Bar->ShownLinkCount(); ++I)
    if (std::string(Bar->GetShownLink(I)->GetItem()->ClassName()) == "TSystemMenuSubItem")
      Icon = Bar->GetShownLink(I)->GetItem();
  ASSERT_TRUE(Icon);
  AltMinus();
  ASSERT_TRUE(PumpUntil(
      [&] {
        TCustomdxBarControl* W = Icon->GetItemLinks()->GetBarControl();
        return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
      },
      3000))
      << "no system menu from the icon";
  std::vector<std::string> Captions;
  for (int I = 0; I < Icon->GetItemLinks()->ShownLinkCount(); ++I)
    Captions.push_back(Icon->GetItemLinks()->GetShownLink(I)->GetItem()->GetCaption());
  EXPECT_NE(Captions.end(), std::find(Captions.begin(), Captions.end(), "&Restore"));
  SaveScreenshot("main-maximized-document-system-menu");
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  Pump();

  SendMessageW(Main->GetClientHandle(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(Doc->GetHandle()), 0);
  Pump();
  ASSERT_FALSE(IsZoomed(Doc->GetHandle()));
  // The system's menu runs a loop of its own: a timer inside it looks at it and
  // chooses Maximize by its key.
  static HWND Seen;
  Seen = nullptr;
  UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND Popup = FindWindowW(L"#32768", nullptr);
    if (Seen || !Popup || !IsWindowVisible(Popup)) return;
    Seen = Popup;
    Tap('X');
  });
  AltMinus();
  PumpUntil([&] { return IsZoomed(Doc->GetHandle()); }, 3000);
  KillTimer(nullptr, Timer);
  EXPECT_TRUE(Seen) << "no system menu below the document's icon";
  EXPECT_TRUE(IsZoomed(Doc->GetHandle())) << "Maximize chosen from the menu did not reach the document";
}
