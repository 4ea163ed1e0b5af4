// How a status bar shares its width: resolved panel widths, the cells of the
// visible panels, hit testing, the size-grip rule and the choice of painter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Panel.h"
#include "suite/navbar/StatusBarStateIndicators.h"
#include "tests/suite_common/ThemeFake.h"
#include "tests/suite_statusbar/StatusBarFixture.h"

namespace {

// One row of the width table. Both inputs use -1 for "leave the default", so a row cannot assign
// -1 itself; the negative minimum is tried with -5 instead.
struct TWidthCase {
  const char* Name;
  const char* Style;  // registered class name ("" for a panel without style)
  int Lamps;          // indicator lamps for the state-indicator style
  int MinWidth;       // assigned first when not -1
  int Width;          // assigned next when not -1
  bool Fixed;
  int ExpectWidth, ExpectMinWidth;
  bool ExpectFixed;
  int ExpectLayoutWidth;  // the panel is not the last one, so no grip room
};

// The default text panel is 50 wide with a minimum of 20, and its bevel adds 2 to the layout
// width, which gives 52. A panel without style gets no bevel, so 70 stays 70. For the lamp row the
// content decides: 4 + 2 * (17 + 4) = 46, and the assigned 5, 200 and false are all overruled.
const TWidthCase WidthCases[] = {
    {"text defaults", "TdxStatusBarTextPanelStyle", 0, -1, -1, true, 50, 20, true, 52},
    {"width below the stored minimum", "TdxStatusBarTextPanelStyle", 0, -1, 10, true, 20, 20, true, 22},
    {"minimum above the width raises it", "TdxStatusBarTextPanelStyle", 0, 80, -1, true, 80, 80, true, 82},
    {"negative minimum is 0", "TdxStatusBarTextPanelStyle", 0, -5, 10, false, 10, 0, false, 12},
    {"no style: no bevel room", "", 0, -1, 70, true, 70, 20, true, 70},
    {"lamps: content width, always fixed", "TdxStatusBarStateIndicatorPanelStyle", 2, 5, 200, false, 46, 46, true, 48},
    {"no lamps", "TdxStatusBarStateIndicatorPanelStyle", 0, -1, -1, true, 20, 20, true, 22},
};

class PanelWidths : public StatusBarFixture, public ::testing::WithParamInterface<TWidthCase> {};

TEST_P(PanelWidths, Resolve) {
  const TWidthCase& C = GetParam();
  TdxStatusBarPanel* P = AddPanel(-1, C.Style);
  // A second panel keeps the one under test from being last, where the size grip would add its
  // room to the layout width.
  AddPanel(-1);
  // The cast gives null for the other styles and for a panel without style, so Lamps counts only
  // in the state-indicator rows.
  if (auto* S = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(P->GetPanelStyle()))
    for (int K = 0; K < C.Lamps; ++K) S->GetIndicators()->Add();
  // The minimum goes in before the width. In the row with -5 and 10 it is already 0 when the width
  // arrives, so the default minimum of 20 cannot lift the 10.
  if (C.MinWidth != -1) P->SetMinWidth(C.MinWidth);
  if (C.Width != -1) P->SetWidth(C.Width);
  P->SetFixed(C.Fixed);
  EXPECT_EQ(P->GetWidth(), C.ExpectWidth);
  EXPECT_EQ(P->GetMinWidth(), C.ExpectMinWidth);
  EXPECT_EQ(P->GetFixed(), C.ExpectFixed);
  // The layout width is what the cells are computed from: the resolved width plus the bevel, when
  // the style has one.
  EXPECT_EQ(P->LayoutWidth(), C.ExpectLayoutWidth);
}

INSTANTIATE_TEST_SUITE_P(Table, PanelWidths, ::testing::ValuesIn(WidthCases));

// One panel of a layout row. Width is the value before the bevel's 2 and any grip room are added,
// so a 100 here asks for a cell of 102.
struct TPanelSpec {
  int Width;
  int MinWidth;  // -1: not assigned
  bool Fixed;
  bool Visible;
};

struct TLayoutCase {
  const char* Name;
  std::vector<TPanelSpec> Panels;
  bool SizeGrip;
  // Cell widths from left to right with the separators among them, so n visible panels give 2n - 1
  // numbers. In every row that has cells they add up to 398.
  std::vector<int> Expect;
  // True in the two rows whose panels ask for more than there is: 102 + 3 + 302 + 3 + 52 = 462 and
  // 302 + 3 + 312 = 617, both against 398.
  bool Overlapped;
};

// The stand-in painter leaves 398 pixels (margins 1 and 1), separators are 3
// wide, every text panel takes 2 for its bevel, and while the grip shows the
// collection's last panel takes 10 more.
const TLayoutCase LayoutCases[] = {
    {"one fixed panel stretches", {{100, -1, true, true}}, true, {398}, false},
    {"the last of fixed panels stretches", {{130, -1, true, true}, {100, -1, true, true}}, true, {132, 3, 263}, false},
    {"a flexible panel first keeps every fixed one",
     {{100, -1, false, true}, {50, -1, true, true}, {60, -1, true, true}},
     true,
     {268, 3, 52, 3, 72},
     false},
    {"flexible panels share in proportion",
     {{100, -1, false, true}, {300, -1, false, true}, {40, -1, true, true}},
     true,
     {86, 3, 254, 3, 52},
     true},
    {"too wide: the flexible ones shrink to their minimum",
     {{300, 250, false, true}, {300, 50, false, true}},
     true,
     {252, 3, 143},
     true},
    {"the grip room stays with a hidden last panel",
     {{100, -1, false, true}, {100, -1, true, true}, {50, -1, true, false}},
     true,
     {293, 3, 102},
     false},
    {"the visible last panel takes the grip room",
     {{100, -1, false, true}, {100, -1, true, true}, {50, -1, true, true}},
     true,
     {228, 3, 102, 3, 62},
     false},
    {"no grip, no room", {{100, -1, false, true}, {50, -1, true, true}}, false, {343, 3, 52}, false},
    {"no visible panels, no cells", {{100, -1, true, false}}, true, {}, false},
};

class Layout : public StatusBarFixture, public ::testing::WithParamInterface<TLayoutCase> {};

// Flexible panels are weighed by their layout widths. With 100, 300 and a fixed 40 at the end, 398
// - 6 - 52 = 340 pixels are shared as 102 to 302, which rounds to 86 and 254. Where a share falls
// below the minimum, the minimum wins: 250 + 2 = 252, and the other panel gets the remaining 143.
TEST_P(Layout, Cells) {
  const TLayoutCase& C = GetParam();
  Bar->SetSizeGrip(C.SizeGrip);
  for (const TPanelSpec& S : C.Panels) {
    TdxStatusBarPanel* P = AddPanel(-1);
    // As in the width table, the minimum is set before the width, so that the width is resolved
    // against the row's own minimum.
    if (S.MinWidth != -1) P->SetMinWidth(S.MinWidth);
    P->SetWidth(S.Width);
    P->SetFixed(S.Fixed);
    P->SetVisible(S.Visible);
  }
  EXPECT_EQ(Widths(), C.Expect);
  // The flag is not compared when no cells are expected, so its value in the row without visible
  // panels means nothing.
  if (!C.Expect.empty()) {
    EXPECT_EQ(Bar->GetViewInfo()->GetSizeGripOverlapped(), C.Overlapped);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Layout, ::testing::ValuesIn(LayoutCases));

// Each step changes one thing and the widths must follow without a rebuild of the panels. At first
// the last panel takes the rest, 398 - 102 - 3 = 293. A form of 300 leaves 298 and so 193.
TEST_F(StatusBarFixture, LayoutFollowsResizeAndGripChanges) {
  AddPanel(100);
  AddPanel(50)->SetFixed(true);
  EXPECT_EQ(Widths(), (std::vector<int>{102, 3, 293}));
  Form->SetClientWidth(300);
  Pump();
  EXPECT_EQ(Widths(), (std::vector<int>{102, 3, 193}));
  // Once the first panel is flexible it takes the slack and the last one falls back to 50 + 2 + 10
  // = 62, leaving 298 - 3 - 62 = 233.
  Bar->GetPanels()->Items(0)->SetFixed(false);
  EXPECT_EQ(Widths(), (std::vector<int>{233, 3, 62}));
  // Without the grip the last panel gives up its 10 pixels and the flexible one gains them.
  Bar->SetSizeGrip(false);
  EXPECT_EQ(Widths(), (std::vector<int>{243, 3, 52}));
}

// Cells in the stand-in's area: panel 0 at x 1..102, a separator at 103..105,
// panel 1 at 106..398, rows 2..19.
TEST_F(StatusBarFixture, HitTestSkipsSeparatorsAndMargins) {
  AddPanel(100);
  AddPanel(50);
  // The points come in pairs on either side of an edge: 0 and 1, 102 and 103, 105 and 106, 398 and
  // 399 across, then rows 1 and 2, 19 and 20 down. Expect is the panel's index, or -1 for no
  // panel.
  const struct {
    int X, Y, Expect;
  } Points[] = {{1, 10, 0},   {0, 10, -1},   {102, 10, 0}, {103, 10, -1}, {105, 10, -1}, {106, 10, 1},
                {398, 10, 1}, {399, 10, -1}, {50, 1, -1},  {50, 2, 0},    {50, 19, 0},   {50, 20, -1}};
  for (const auto& P : Points) EXPECT_EQ(PanelIndexAt(P.X, P.Y), P.Expect) << P.X << ", " << P.Y;
  // The answer is the index in the collection, not among the visible panels: the second panel now
  // starts at x 1 and is still number 1.
  Bar->GetPanels()->Items(0)->SetVisible(false);
  EXPECT_EQ(PanelIndexAt(1, 10), 1);
  Bar->GetPanels()->Items(1)->SetVisible(false);
  EXPECT_EQ(PanelIndexAt(1, 10), -1);
}

// Layout and hits use the area inside the border that painting uses: with a
// 3-pixel frame the last panel still ends at the frame.
TEST_F(StatusBarFixture, BorderWidthNarrowsLayoutAndHits) {
  // This needs the real painter, whose area depends on the border width.
  Bar->UseStub(false);
  Bar->SetBorderWidth(3);
  AddPanel(100);
  AddPanel(50);
  const RECT Area = Bar->PanelArea();
  // The bar is 400 by 21. The frame takes 3 from each side, and at the top it comes below the 2
  // rows of the top line, so the area starts at row 5.
  EXPECT_EQ(Area, (RECT{3, 5, 397, 18}));
  std::vector<int> W = Widths();
  ASSERT_EQ(W.size(), 3u);
  EXPECT_EQ(3 + W[0] + W[1] + W[2], 397);
  // The right edge is exclusive: 396 is the last column that belongs to a panel.
  EXPECT_EQ(PanelIndexAt(396, 10), 1);
  EXPECT_EQ(PanelIndexAt(397, 10), -1);
  EXPECT_EQ(PanelIndexAt(2, 10), -1);
  EXPECT_EQ(PanelIndexAt(3, 10), 0);
  // A negative border width is stored as 0.
  Bar->SetBorderWidth(-4);
  EXPECT_EQ(Bar->GetBorderWidth(), 0);
}

// Arrange is a plain function pointer, so its lambdas cannot capture anything and must reach the
// bar and the form through F.
struct TGripCase {
  const char* Name;
  void (*Arrange)(StatusBarFixture& F);
  bool Expect;
};

// The grip shows only on a form with a sizeable border that is neither maximized nor minimized,
// and only if the bar's bottom-right corner is also the form's. The client area is 400 by 150,
// which is what the bounds in these rows are measured against.
const TGripCase GripCases[] = {
    {"sizeable form, bottom-right corner", [](StatusBarFixture&) {}, true},
    {"SizeGrip off", [](StatusBarFixture& F) { F.Bar->SetSizeGrip(false); }, false},
    {"single border", [](StatusBarFixture& F) { F.Form->SetBorderStyle(bsSingle); }, false},
    {"dialog border", [](StatusBarFixture& F) { F.Form->SetBorderStyle(bsDialog); }, false},
    {"sizeable tool window", [](StatusBarFixture& F) { F.Form->SetBorderStyle(bsSizeToolWin); }, true},
    {"maximized", [](StatusBarFixture& F) { F.Form->SetWindowState(wsMaximized); }, false},
    {"minimized", [](StatusBarFixture& F) { F.Form->SetWindowState(wsMinimized); }, false},
    {"above the bottom",
     [](StatusBarFixture& F) {
       // The alignment goes first, because an aligned bar would be moved back to its edge. Its
       // bottom is then at 121, short of 150.
       F.Bar->SetAlign(alNone);
       F.Bar->SetBounds(0, 100, 400, 21);
     },
     false},
    {"short of the right edge",
     [](StatusBarFixture& F) {
       F.Bar->SetAlign(alNone);
       // The bottom is right at 129 + 21 = 150, but the bar ends at 300 of 400.
       F.Bar->SetBounds(0, 129, 300, 21);
     },
     false},
    {"another bottom control below it",
     [](StatusBarFixture& F) {
       TPanel* Below = TPanel::Create(F.Form);
       // At 145 the panel starts below the top of the bar, so bottom alignment places it
       // underneath and the bar moves up from the form's edge.
       Below->SetBounds(0, 145, 400, 10);
       Below->SetAlign(alBottom);
       Below->SetParent(F.Form);
     },
     false},
    {"in the corner of a panel in the corner",
     [](StatusBarFixture& F) {
       TPanel* Holder = TPanel::Create(F.Form);
       Holder->SetBounds(0, 100, 400, 50);
       Holder->SetParent(F.Form);
       F.Bar->SetParent(Holder);
       F.Bar->SetAlign(alNone);
       // 29 + 21 = 50 is the holder's height, so the bar fills the holder's corner, and the holder
       // in turn ends in the form's corner. The parent need not be the form itself.
       F.Bar->SetBounds(0, 29, 400, 21);
     },
     true},
};

class GripRule : public StatusBarFixture, public ::testing::WithParamInterface<TGripCase> {};

TEST_P(GripRule, Visible) {
  GetParam().Arrange(*this);
  // Window state and alignment changes are let through before the rule is asked.
  Pump();
  EXPECT_EQ(Bar->SizeGripVisible(), GetParam().Expect);
  // The corner answers as the form's bottom-right frame only while the grip shows.
  EXPECT_EQ(HitTest(Bar->GetWidth() - 3, Bar->GetHeight() - 3) == HTBOTTOMRIGHT, GetParam().Expect);
}

INSTANTIATE_TEST_SUITE_P(Table, GripRule, ::testing::ValuesIn(GripCases));

// On the 400 by 21 bar the zone begins at 400 - 12 = 388 and 21 - 12 = 9. Column 387 and row 8 are
// the first outside it and answer as ordinary client area.
TEST_F(StatusBarFixture, GripHitAreaIsTheGripAndTwoPixels) {
  // The stand-in's grip is 10 x 10: the corner zone starts 12 pixels in.
  EXPECT_EQ(HitTest(388, 9), HTBOTTOMRIGHT);
  EXPECT_EQ(HitTest(399, 20), HTBOTTOMRIGHT);
  EXPECT_EQ(HitTest(387, 15), HTCLIENT);
  EXPECT_EQ(HitTest(395, 8), HTCLIENT);
}

struct TPainterCase {
  const char* Name;
  TdxStatusBarPaintStyle Style;
  TcxLookAndFeelKind Kind;
  bool Native;
  bool Themes;
  const char* Expect;
};

// An explicit style ignores the look-and-feel, even a native one; only XP depends on the theme and
// becomes Standard without it. Under stpsUseLookAndFeel, native style with a theme wins over the
// kind, and without a theme the kind decides again. The names do not match up there: lfFlat gives
// the Standard painter and lfUltraFlat the Flat one.
const TPainterCase PainterCases[] = {
    {"standard", stpsStandard, lfUltraFlat, true, true, "TdxStatusBarStandardPainter"},
    {"flat", stpsFlat, lfStandard, false, true, "TdxStatusBarFlatPainter"},
    {"office 11", stpsOffice11, lfFlat, false, false, "TdxStatusBarOffice11Painter"},
    {"XP with the theme", stpsXP, lfUltraFlat, false, true, "TdxStatusBarXPPainter"},
    {"XP without the theme", stpsXP, lfUltraFlat, false, false, "TdxStatusBarStandardPainter"},
    {"look-and-feel flat", stpsUseLookAndFeel, lfFlat, false, true, "TdxStatusBarStandardPainter"},
    {"look-and-feel standard", stpsUseLookAndFeel, lfStandard, false, true, "TdxStatusBarStandardPainter"},
    {"look-and-feel ultra-flat", stpsUseLookAndFeel, lfUltraFlat, false, true, "TdxStatusBarFlatPainter"},
    {"look-and-feel office 11", stpsUseLookAndFeel, lfOffice11, false, true, "TdxStatusBarOffice11Painter"},
    {"native with the theme", stpsUseLookAndFeel, lfOffice11, true, true, "TdxStatusBarXPPainter"},
    {"native without the theme", stpsUseLookAndFeel, lfUltraFlat, true, false, "TdxStatusBarFlatPainter"},
};

class PainterChoice : public StatusBarFixture, public ::testing::WithParamInterface<TPainterCase> {};

TEST_P(PainterChoice, FollowsStyleLookAndFeelAndTheme) {
  const TPainterCase& C = GetParam();
  TFakeThemeScope Theme(C.Themes);
  // With the stub in place the painter would not be chosen by style and theme.
  Bar->UseStub(false);
  Bar->SetPaintStyle(C.Style);
  Bar->GetLookAndFeel()->SetKind(C.Kind);
  Bar->GetLookAndFeel()->SetNativeStyle(C.Native);
  // Whether themes are available does not depend on the chosen style, so this holds for the rows
  // that never use the theme too.
  EXPECT_EQ(Bar->GetStatusThemesAvailable(), C.Themes);
  EXPECT_EQ(Bar->GetPainter()->ClassName(), C.Expect);
}

INSTANTIATE_TEST_SUITE_P(Table, PainterChoice, ::testing::ValuesIn(PainterCases));

TEST_F(StatusBarFixture, ThemeChangeChoosesThePainterAgain) {
  TFakeThemeScope Theme(true);
  Bar->UseStub(false);
  Bar->SetPaintStyle(stpsXP);
  // The test must start from the XP painter, or the fallback below would prove nothing.
  ASSERT_EQ(Bar->GetPainter(), TdxStatusBarXPPainter::Instance());
  TFakeTheme::Active = false;
  // The message follows the change of the flag, so that whoever asks for the theme on receiving it
  // finds the new state. SendMessageW returns after the message has been handled, so no pumping is
  // needed before the check.
  SendMessageW(ThemeChangeReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(Bar->GetPainter(), TdxStatusBarStandardPainter::Instance());
  TFakeTheme::Active = true;
  SendMessageW(ThemeChangeReceiverWindow(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(Bar->GetPainter(), TdxStatusBarXPPainter::Instance());
}

}  // namespace
