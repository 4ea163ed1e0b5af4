// Floating toolbars: kept on the work area, sized to what their items allow.
#include <gtest/gtest.h>

#include <functional>

#include "framework/Bitmap.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarSizingFixture.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
TEST(BarFloating, AWindowOffTheWorkAreaComesBackOnEveryAxisItLeft) {
  const RECT Work{0, 0, 800, 600};
  const struct {
    RECT R;
    POINT Expected;
  } Cases[] = {
      {{-300, 100, -100, 150}, {0, 100}},   // left of it
      {{100, -80, 300, -30}, {100, 0}},     // above it
      {{-300, -80, -100, -30}, {0, 0}},     // left of and above: both corrected
      {{900, 700, 1100, 750}, {600, 550}},  // right of and below
      {{-300, 700, -100, 750}, {0, 550}},   // left of and below
  };
  for (const auto& C : Cases) {
    POINT P = TdxBarControl::KeepFloatingInWorkArea(C.R, Work);
    EXPECT_EQ(C.Expected.x, P.x) << C.R.left << "," << C.R.top;
    EXPECT_EQ(C.Expected.y, P.y) << C.R.left << "," << C.R.top;
  }
}
}  // namespace

namespace {
using FloatingSizingFixture = ToolbarSizingFixture;

// Buttons of 16-pixel glyphs are 23 x 22, groups parted by 6 pixels: three groups of three are 219
// long on one row, 144 x 50 on two rows, 69 x 78 on three.
TEST_F(FloatingSizingFixture, DraggedEdgesSnapToTheRowsTheGroupsAllow) {
  MakeBar(9, 3);
  ASSERT_TRUE(Window() && Window()->HandleAllocated());
  RECT W = QueryWindowRect(Window()->GetHandle());
  RECT C = QueryClientRect(Window()->GetHandle());
  const int HB = (W.right - W.left) - C.right, VB = (W.bottom - W.top) - C.bottom;
  EXPECT_EQ(219, C.right);
  EXPECT_EQ(22, C.bottom);
  struct {
    UINT Edge;
    RECT Asked;
    RECT Want;
  } Cases[] = {
      // The left edge dragged in: the right edge stays, the width snaps.
      {WMSZ_LEFT, {300, 100, 450 + HB, 130}, {450 - 144, 100, 450 + HB, 100 + 50 + VB}},
      {WMSZ_LEFT, {350, 100, 450 + HB, 130}, {450 - 69, 100, 450 + HB, 100 + 78 + VB}},
      {WMSZ_RIGHT, {100, 100, 100 + HB + 230, 130}, {100, 100, 100 + HB + 219, 100 + 22 + VB}},
      // The bottom dragged to 60 high: the narrowest rows that stay that low.
      {WMSZ_BOTTOM, {100, 100, 400, 160 + VB}, {100, 100, 100 + 144 + HB, 100 + 50 + VB}},
      // A corner keeps the current bounds.
      {WMSZ_BOTTOMRIGHT, {100, 100, 150, 150}, W},
      // Never above -15.
      {WMSZ_RIGHT, {100, -40, 100 + HB + 219, 0}, {100, -15, 100 + HB + 219, -15 + 22 + VB}},
  };
  for (const auto& K : Cases) {
    RECT R = Sizing(K.Edge, K.Asked);
    EXPECT_TRUE(EqualRect(&K.Want, &R)) << K.Edge << " " << K.Asked.left << ": " << R.left << "," << R.top << ","
                                        << R.right << "," << R.bottom;
  }
}

// Floating or docked, a toolbar window given the focus hands it to the form.
TEST_F(FloatingSizingFixture, ABarWindowGivenTheFocusHandsItBack) {
  MakeBar(3, 0);
  SetForegroundWindow(Form->GetHandle());
  for (TdxBarDockingStyle Style : {dsNone, dsTop}) {
    Bar->SetDockingStyle(Style);
    Pump();
    HWND Wnd = Window()->GetHandle();
    ::SetFocus(Wnd);
    HWND Focus = GetFocus();
    EXPECT_NE(Wnd, Focus) << Style;
    EXPECT_TRUE(Focus == Form->GetHandle() || IsChild(Form->GetHandle(), Focus)) << Style;
  }
}

// A floating window dies with its form's window (it is owned by it); it comes
// back, shown where it stood, when the form's window is made again.
TEST_F(FloatingSizingFixture, AFloatingBarComesBackWithItsFormsWindow) {
  MakeBar(3, 0);
  RECT Before = QueryWindowRect(Window()->GetHandle());
  Form->RecreateWnd();
  // The framework makes the form's window again hidden; showing it shows the bars.
  ShowWindow(Form->GetHandle(), SW_SHOW);
  Pump();
  ASSERT_TRUE(Window() && Window()->HandleAllocated());
  HWND Wnd = Window()->GetHandle();
  EXPECT_TRUE(IsWindowVisible(Wnd));
  EXPECT_EQ(Form->GetHandle(), GetWindow(Wnd, GW_OWNER));
  RECT After = QueryWindowRect(Wnd);
  EXPECT_TRUE(EqualRect(&Before, &After)) << After.left << "," << After.top;
}

// The shown links get their rectangles from the layout rules: in one row when
// docked (groups 6 pixels apart), in rows of whole groups when floating.
TEST_F(FloatingSizingFixture, ShownLinksStandWhereTheLayoutPutsThem) {
  MakeBar(9, 3);
  auto RectOf = [this](int I) { return Bar->GetItemLinks()->GetShownLink(I)->GetItemRect(); };
  auto Expect = [&](int I, RECT Want, const char* What) {
    RECT R = RectOf(I);
    EXPECT_TRUE(EqualRect(&Want, &R)) << What << " link " << I << ": " << R.left << "," << R.top << "," << R.right
                                      << "," << R.bottom;
  };
  // Floating, the window narrowed to two groups: the third starts a row below.
  RECT Asked = QueryWindowRect(Window()->GetHandle());
  RECT Client = QueryClientRect(Window()->GetHandle());
  Asked.left = Asked.right - 150 - ((Asked.right - Asked.left) - Client.right);
  Asked = Sizing(WMSZ_LEFT, Asked);
  SetWindowPos(Window()->GetHandle(), nullptr, Asked.left, Asked.top, Asked.right - Asked.left,
               Asked.bottom - Asked.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Pump();
  Expect(0, {0, 0, 23, 22}, "floating");
  Expect(3, {75, 0, 98, 22}, "floating");
  Expect(5, {121, 0, 144, 22}, "floating");
  Expect(6, {0, 28, 23, 50}, "floating");
  Expect(8, {46, 28, 69, 50}, "floating");
  EXPECT_TRUE(Bar->GetItemLinks()->GetShownLink(5)->GetControl()->GetLastInRow());
  EXPECT_FALSE(Bar->GetItemLinks()->GetShownLink(4)->GetControl()->GetLastInRow());
  // Docked at the top: one row.
  Bar->SetDockingStyle(dsTop);
  Pump();
  ASSERT_FALSE(Window()->IsFloating());
  Expect(0, {0, 0, 23, 22}, "docked");
  Expect(3, {75, 0, 98, 22}, "docked");
  Expect(8, {196, 0, 219, 22}, "docked");
  // Docked at the left: one column, grouped the same way.
  Bar->SetDockingStyle(dsLeft);
  Pump();
  RECT C = QueryClientRect(Window()->GetHandle());
  RECT First = RectOf(0), Fourth = RectOf(3);
  EXPECT_EQ(0, First.top);
  EXPECT_EQ(First.bottom - First.top, Fourth.bottom - Fourth.top);
  EXPECT_EQ(3 * (First.bottom - First.top) + 6, Fourth.top);
  EXPECT_LE(First.right, C.right);
  EXPECT_GE(First.left, 0);
}

// Moved by a program past the screen's edge, a floating toolbar comes back on
// each side it left, so that its caption can still be reached; one that still
// meets the work area stays where it was put.
TEST_F(FloatingSizingFixture, AFloatingBarMovedOffTheScreenComesBackWithinReach) {
  MakeBar(3, 0);
  HWND Wnd = Window()->GetHandle();
  const RECT Work = MonitorWorkAreaAt(POINT{0, 0});
  MoveTo(CentreOf(Work));
  RECT Now = QueryWindowRect(Wnd);
  const LONG W = Now.right - Now.left, H = Now.bottom - Now.top;
  const struct {
    const char* Where;
    POINT Asked, Want;
  } Cases[] = {
      {"left of the screen", {Work.left - W - 50, 120}, {Work.left, 120}},
      {"above it", {150, Work.top - H - 40}, {150, Work.top}},
      {"right of it", {Work.right + 30, 130}, {Work.right - W, 130}},
      {"below it", {160, Work.bottom + 5}, {160, Work.bottom - H}},
      {"left of and below it", {Work.left - W - 1, Work.bottom + 300}, {Work.left, Work.bottom - H}},
      {"half off the left edge", {Work.left - W / 2, 140}, {Work.left - W / 2, 140}},
  };
  for (const auto& C : Cases) {
    SetWindowPos(Wnd, nullptr, C.Asked.x, C.Asked.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    RECT R = QueryWindowRect(Wnd);
    EXPECT_EQ(C.Want.x, R.left) << C.Where;
    EXPECT_EQ(C.Want.y, R.top) << C.Where;
    EXPECT_EQ(W, R.right - R.left) << C.Where;
    EXPECT_EQ(C.Want.x, Bar->GetFloatLeft()) << C.Where << ": the bar keeps where the window went";
  }
}

// A hidden floating bar that a smaller work area leaves beyond its edges comes
// back wholly on it, its frame and caption included, when it is shown again.
TEST_F(FloatingSizingFixture, AHiddenFloatingBarComesBackInsideAShrunkenWorkAreaWithItsFrame) {
  MakeBar(3, 0);
  RECT Shown = QueryWindowRect(Window()->GetHandle());
  const LONG W = Shown.right - Shown.left, H = Shown.bottom - Shown.top;
  const RECT Work = MonitorWorkAreaAt(POINT{Form->GetLeft(), Form->GetTop()});
  for (UINT Msg : {UINT(WM_SETTINGCHANGE), UINT(WM_DISPLAYCHANGE)}) {
    SCOPED_TRACE(Msg);
    Bar->SetVisible(false);
    Bar->SetFloatLeft(Work.right - 10);
    Bar->SetFloatTop(Work.bottom - 5);
    SendMessageW(Form->GetHandle(), Msg, Msg == WM_SETTINGCHANGE ? SPI_SETWORKAREA : 32, 0);
    EXPECT_EQ(Work.right - W, Bar->GetFloatLeft());
    EXPECT_EQ(Work.bottom - H, Bar->GetFloatTop());
    Bar->SetVisible(true);
    Pump();
    RECT R = QueryWindowRect(Window()->GetHandle());
    EXPECT_EQ(Work.right, R.right);
    EXPECT_EQ(Work.bottom, R.bottom);
  }
}

// The system's sizing of a floating toolbar stops at 10 x 10 and at 30000 pixels.
TEST_F(FloatingSizingFixture, TheSystemSizesAFloatingBarBetween10And30000Pixels) {
  MakeBar(3, 0);
  MINMAXINFO Info{};
  SendMessageW(Window()->GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&Info));
  EXPECT_EQ(10, Info.ptMinTrackSize.x);
  EXPECT_EQ(10, Info.ptMinTrackSize.y);
  for (POINT P : {Info.ptMaxTrackSize, Info.ptMaxSize, Info.ptMaxPosition}) {
    EXPECT_EQ(30000, P.x);
    EXPECT_EQ(30000, P.y);
  }
}

// AlphaBlendValue makes a floating toolbar a layered window of that opacity; a
// docked one is opaque, and floating again it takes the value back.
TEST_F(FloatingSizingFixture, AFloatingBarIsAsTransparentAsItsAlphaBlendValue) {
  MakeBar(3, 0);
  auto Alpha = [this]() -> int {
    HWND Wnd = Window()->GetHandle();
    if (!(GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
    BYTE Value = 0;
    DWORD Flags = 0;
    COLORREF Key = 0;
    if (!GetLayeredWindowAttributes(Wnd, &Key, &Value, &Flags) || !(Flags & LWA_ALPHA)) return -1;
    return Value;
  };
  const struct {
    const char* Step;
    std::function<void()> Do;
    int Want;
  } Steps[] = {
      {"opaque by default", [] {}, 255},
      {"128 while floating", [this] { Bar->SetAlphaBlendValue(128); }, 128},
      {"docked", [this] { Bar->SetDockingStyle(dsTop); }, 255},
      {"floating again", [this] { Bar->SetDockingStyle(dsNone); }, 128},
      {"back to 255", [this] { Bar->SetAlphaBlendValue(255); }, 255},
  };
  for (const auto& S : Steps) {
    S.Do();
    Pump();
    ASSERT_TRUE(Window() && Window()->HandleAllocated()) << S.Step;
    EXPECT_EQ(S.Want, Alpha()) << S.Step;
  }
}

TEST_F(FloatingSizingFixture, AFloatingBarOfOneButtonIs51PixelsWide) {
  MakeBar(1, 0);
  ASSERT_TRUE(Window() && Window()->HandleAllocated());
  Bar->SetAllowClose(false);
  EXPECT_EQ(51, Window()->MinWidthForStyle(dsNone));
  EXPECT_EQ(22, Window()->CalcSizeForWidth(dsNone, 10).cy);
  EXPECT_EQ(51, Window()->CalcSizeForWidth(dsNone, 10).cx);
}
}  // namespace

namespace {
// Two floating bars, the second over the first: a click on the part of the first
// that shows brings it to the top, the form stays the active window. A bar
// window asks for the arrows, Tab and every key of a dialog.
TEST_F(FloatingSizingFixture, AClickBringsAFloatingBarUnderAnotherToTheTop) {
  SetForegroundWindow(Form->GetHandle());
  MakeBar(6, 0);
  TdxBar* Under = Bar;
  MakeBar(6, 0);
  TdxBar* Over = Bar;
  Over->SetFloatLeft(230);
  Over->SetFloatTop(210);
  Pump();
  HWND UnderWnd = Under->GetBarControl()->GetHandle(), OverWnd = Over->GetBarControl()->GetHandle();
  SetWindowPos(OverWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  RECT U = QueryWindowRect(UnderWnd), O = QueryWindowRect(OverWnd);
  RECT Common;
  ASSERT_TRUE(IntersectRect(&Common, &U, &O)) << "the bars do not overlap";
  ASSERT_EQ(OverWnd, WindowFromPoint(CentreOf(Common)));
  // A button of the lower bar that the upper one leaves uncovered.
  TCustomdxBarControl* W = Under->GetBarControl();
  POINT Button = CentreOf(W->ItemScreenRect(Under->GetItemLinks()->GetLink(0)->GetControl()));
  ASSERT_EQ(UnderWnd, WindowFromPoint(Button));
  ClickAt(Button);
  Pump();
  EXPECT_EQ(UnderWnd, WindowFromPoint(CentreOf(Common))) << "the clicked bar stays under the other";
  EXPECT_EQ(Form->GetHandle(), GetForegroundWindow()) << "the click activated the bar";
  EXPECT_EQ(static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS),
            SendMessageW(UnderWnd, WM_GETDLGCODE, 0, 0));
}
}  // namespace
