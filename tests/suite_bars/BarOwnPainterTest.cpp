// A painter class of a program's own, given to the manager through its painter
// class: the toolbar windows ask it for their background, their frame (or the
// whole frame), their border, a status bar's grip band and grip and their region,
// and what it draws is what shows on the screen.
#include <gtest/gtest.h>

#include <string>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarStandardPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {
constexpr COLORREF BackgroundInk = RGB(0, 128, 128);
constexpr COLORREF FrameInk = RGB(128, 0, 128);
constexpr COLORREF BandInk = RGB(255, 200, 0);
constexpr COLORREF GripInk = RGB(0, 0, 255);
// The bars' own colour, which the frame's background fill takes.
constexpr COLORREF BarInk = RGB(255, 128, 0);
// The corner the painter's region leaves out of every toolbar window.
constexpr int Notch = 6;

void FillWith(HDC DC, const RECT& R, COLORREF Colour) {
  HBRUSH Brush = CreateSolidBrush(Colour);
  FillRect(DC, &R, Brush);
  DeleteObject(Brush);
}

class TOwnPainter : public TdxBarStandardPainter {
  SONVELT_CLASS(TOwnPainter, TdxBarStandardPainter)
public:
  using TdxBarStandardPainter::TdxBarStandardPainter;
  // The painter draws the frames whole, in one colour.
  static inline bool WholeFrames = false;

  void DrawBarWindowBackground(TCustomdxBarControl* BarControl) override {
    FillWith(BarControl->GetCanvas()->GetHandle(), BarControl->GetClientRect(), BackgroundInk);
  }
  bool PaintsBarFrame() const override { return WholeFrames; }
  void PaintBarFrame(TCustomdxBarControl* BarControl, HDC DC) override {
    RECT W = QueryWindowRect(BarControl->GetHandle());
    FillWith(DC, RECT{0, 0, W.right - W.left, W.bottom - W.top}, FrameInk);
  }
  // A border of three pixels in a frame of five: the outer three are the grip's,
  // which draws nothing.
  void DockedBarBorderSizes(TdxBar*, TdxBarDockingStyle, RECT& R) override { R = RECT{5, 5, 5, 5}; }
  void BarBorderSizes(TCustomdxBarControl*, RECT& R) override { R = RECT{3, 3, 3, 3}; }
  void DrawGrip(TCustomdxBarControl*, HDC, HBRUSH, const RECT&) override {}
  void FillSizeGripBand(TCustomdxBarControl*, HDC DC, HBRUSH, const RECT& R) override {
    FillWith(DC, RECT{R.left, R.top, R.right, R.top + StatusBarGripGap()}, BandInk);
  }
  void DrawFloatingSizeGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH, const RECT& R) override {
    SIZE Grip;
    SizeGripExtent(BarControl->GetBarManager(), Grip);
    FillWith(DC, RECT{R.right - Grip.cx, R.top, R.right, R.bottom}, GripInk);
  }
  void AdjustBarWindowRegion(HWND Wnd, const RECT& R, bool Redraw) override {
    HRGN Region = CreateRectRgnIndirect(&R);
    HRGN Corner = CreateRectRgn(R.right - Notch, R.bottom - Notch, R.right, R.bottom);
    CombineRgn(Region, Region, Corner, RGN_DIFF);
    DeleteObject(Corner);
    SetWindowRgn(Wnd, Region, Redraw);
  }
};

class TOwnPainterManager : public TdxBarManager {
  SONVELT_CLASS(TOwnPainterManager, TdxBarManager)
public:
  using TdxBarManager::TdxBarManager;
  TdxBarPainterClass PainterClass() const override { return TOwnPainter::StaticClass(); }
};

struct OwnPainterFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  void AddControls() override {
    M = Construct<TOwnPainterManager>(Form);
    M->SetHideFloatingBarsWhenInactive(false);
    M->StyleChanged();
  }
  void TearDown() override {
    TOwnPainter::WholeFrames = false;
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBar* AddBar(const std::string& Caption, TdxBarDockingStyle Style) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->SetColor(static_cast<TColor>(BarInk));
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCaption(Caption + " button");
    Bar->GetItemLinks()->AddItem(B);
    if (Style == dsNone) {
      const POINT At = Form->ClientToScreen(POINT{150, 120});
      Bar->SetFloatLeft(At.x);
      Bar->SetFloatTop(At.y);
    }
    Bar->SetDockingStyle(Style);
    return Bar;
  }
  void Show(TdxBar* Bar) {
    Bar->SetVisible(true);
    Pump();
    ASSERT_TRUE(Bar->GetBarControl() && Bar->GetBarControl()->HandleAllocated());
  }
  static HWND WindowOf(TdxBar* Bar) { return Bar->GetBarControl()->GetHandle(); }
  // A pixel of the screen at a point of the bar's window rectangle.
  static COLORREF WindowPixel(TdxBar* Bar, POINT P) {
    RECT W = QueryWindowRect(WindowOf(Bar));
    HDC DC = GetDC(nullptr);
    COLORREF C = GetPixel(DC, W.left + P.x, W.top + P.y);
    ReleaseDC(nullptr, DC);
    return C;
  }
  static POINT ClientOrigin(TdxBar* Bar) {
    RECT W = QueryWindowRect(WindowOf(Bar));
    POINT Origin{0, 0};
    ClientToScreen(WindowOf(Bar), &Origin);
    return POINT{Origin.x - W.left, Origin.y - W.top};
  }
};

// A docked toolbar: its client area is the painter's background; its frame is the
// bar's colour inside the painter's border and left to the grip outside it. A
// status bar's frame is the painter's grip band above and its size grip at the right.
TEST_F(OwnPainterFixture, DockedBarsAndAStatusBarDrawThroughThePainter) {
  TdxBar* Tools = AddBar("Tools", dsTop);
  // As long as the row: the background shows beyond the button.
  Tools->SetWholeRow(true);
  Show(Tools);
  TdxBar* Status = AddBar("Status", dsBottom);
  Status->SetBorderStyle(bbsNone);
  Status->SetWholeRow(true);
  Status->SetSizeGrip(true);
  Show(Status);
  ASSERT_TRUE(Status->IsStatusBarLike());
  ASSERT_TRUE(Status->IsSizeGripVisible());
  Pump();
  SaveScreenshot("bar_own_painter_docked");

  const RECT Tool = QueryWindowRect(WindowOf(Tools));
  const int Width = Tool.right - Tool.left, Height = Tool.bottom - Tool.top;
  const POINT ToolClient = ClientOrigin(Tools);
  RECT ToolClientRect = Tools->GetBarControl()->GetClientRect();
  EXPECT_EQ(BackgroundInk, WindowPixel(Tools, POINT{ToolClient.x + ToolClientRect.right - 2, Height / 2}))
      << "the client area's background";
  EXPECT_EQ(BarInk, WindowPixel(Tools, POINT{Width / 2, 4})) << "the frame inside the border";
  EXPECT_EQ(BarInk, WindowPixel(Tools, POINT{Width - 4, Height / 2}));
  for (POINT P : {POINT{Width / 2, 1}, POINT{Width - 2, Height / 2}, POINT{Width / 2, Height - 2}})
    EXPECT_NE(BarInk, WindowPixel(Tools, P)) << "the border at " << P.x << "," << P.y << " is the grip's";

  const RECT S = QueryWindowRect(WindowOf(Status));
  const int StatusWidth = S.right - S.left, StatusHeight = S.bottom - S.top;
  const POINT StatusClient = ClientOrigin(Status);
  EXPECT_EQ(2, StatusClient.y) << "the grip band";
  EXPECT_EQ(BandInk, WindowPixel(Status, POINT{StatusWidth / 3, 0}));
  EXPECT_EQ(BandInk, WindowPixel(Status, POINT{StatusWidth / 3, 1}));
  const int GripLeft = StatusClient.x + Status->GetBarControl()->GetClientRect().right;
  EXPECT_EQ(GripInk, WindowPixel(Status, POINT{GripLeft, StatusHeight - 1})) << "the size grip";
  EXPECT_EQ(GripInk, WindowPixel(Status, POINT{StatusWidth - 1 - Notch, StatusHeight / 2}));
}

// A painter that draws the whole frame draws it alone, docked and floating: no
// caption, border or grip of the window's own shows.
TEST_F(OwnPainterFixture, APainterThatDrawsWholeFramesDrawsThemAlone) {
  TOwnPainter::WholeFrames = true;
  for (TdxBarDockingStyle Style : {dsTop, dsNone}) {
    SCOPED_TRACE(Style == dsTop ? "docked" : "floating");
    TdxBar* Bar = AddBar(Style == dsTop ? "Docked" : "Floating", Style);
    Show(Bar);
    const POINT Client = ClientOrigin(Bar);
    ASSERT_GT(Client.y, 2) << "a frame to draw";
    const RECT W = QueryWindowRect(WindowOf(Bar));
    for (int Y = 0; Y < Client.y; ++Y)
      for (int X = 0; X < W.right - W.left - Notch; X += 3)
        ASSERT_EQ(FrameInk, WindowPixel(Bar, POINT{X, Y})) << X << "," << Y;
  }
  SaveScreenshot("bar_own_painter_whole_frames");
}

// Each size a toolbar window takes, docked or floating, gets the painter's region:
// its bottom right corner is cut away wherever that corner now is.
TEST_F(OwnPainterFixture, ASizedBarWindowTakesThePaintersRegion) {
  for (TdxBarDockingStyle Style : {dsTop, dsNone}) {
    SCOPED_TRACE(Style == dsTop ? "docked" : "floating");
    TdxBar* Bar = AddBar(Style == dsTop ? "Docked" : "Floating", Style);
    Show(Bar);
    auto Cut = [&](int Right, int Bottom) {
      HRGN Region = CreateRectRgn(0, 0, 0, 0);
      const bool Has = GetWindowRgn(WindowOf(Bar), Region) != ERROR;
      const bool Corner = PtInRegion(Region, Right - Notch / 2, Bottom - Notch / 2) != 0;
      const bool Inside = PtInRegion(Region, Right - Notch - 2, Bottom - Notch / 2) != 0;
      DeleteObject(Region);
      return Has && !Corner && Inside;
    };
    RECT Before = QueryWindowRect(WindowOf(Bar));
    const int Width = Before.right - Before.left, Height = Before.bottom - Before.top;
    EXPECT_TRUE(Cut(Width, Height)) << "as shown";
    // Another button: a docked bar grows along its row, a floating one wraps it
    // into a row more.
    TdxBarButton* More = TdxBarButton::Create(Form);
    More->SetCaption("A button more");
    Bar->GetItemLinks()->AddItem(More);
    Pump();
    RECT After = QueryWindowRect(WindowOf(Bar));
    const int NewWidth = After.right - After.left, NewHeight = After.bottom - After.top;
    ASSERT_TRUE(NewWidth != Width || NewHeight != Height) << "the window kept its size";
    EXPECT_TRUE(Cut(NewWidth, NewHeight)) << "after the bar grew";
    Bar->SetVisible(false);
  }
}
}  // namespace
