/*
 * Draws controls in the native Windows look by handing theme part and state numbers to the
 * visual-style functions. Methods that use a theme ask ThemeHandleFor for the handle of one theme
 * class on the spot instead of keeping it, and a null handle sends the work to an inherited
 * painter, another painter's instance or a fixed size. Measuring methods query the same parts that
 * the drawing methods paint, mostly through a shared screen device context, so a part and its size
 * must change together. The helpers in the unnamed namespace turn button states into theme state
 * numbers, and PaintThemeText is the shared route for header, footer and tab captions.
 */
#include "suite/common/cxWinXPPainter.h"

#include <algorithm>

#include "framework/Font.h"
#include "framework/OwnedObject.h"
#include "framework/PaintBuffer.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/cxBitmap.h"
#include "suite/common/cxFlatPainters.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {

// Theme part numbers of the visual-style classes used here.
constexpr int BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3;
// A part number means something only together with a handle of its own class: BP_PUSHBUTTON,
// SBP_ARROWBTN, HP_HEADERITEM and TABP_TABITEM are all 1.
constexpr int SBP_ARROWBTN = 1, SBP_THUMBBTNHORZ = 2, SBP_THUMBBTNVERT = 3, SBP_LOWERTRACKHORZ = 4,
              SBP_UPPERTRACKHORZ = 5, SBP_LOWERTRACKVERT = 6, SBP_UPPERTRACKVERT = 7, SBP_GRIPPERHORZ = 8,
              SBP_GRIPPERVERT = 9, SBP_SIZEBOX = 10;
constexpr int TVP_GLYPH = 2, EBP_NORMALGROUPEXPAND = 6, EBP_NORMALGROUPCOLLAPSE = 7, HP_HEADERITEM = 1;
constexpr int TKP_TRACK = 1, WP_SMALLCLOSEBUTTON = 19, CP_DROPDOWNBUTTON = 1, TABP_TABITEM = 1, TABP_PANE = 9;
constexpr int PP_BAR = 1, PP_CHUNK = 3, TP_BUTTON = 1, LVP_BORDER = 5, CP_BORDER = 1;
// These are property identifiers for ThemeColor, not part numbers.
constexpr int TMT_BORDERCOLOR = 3801, TMT_FILLCOLOR = 3802, TMT_TEXTCOLOR = 3803;

// Push buttons have a state of their own for the default button, number 5, where StateTable1 folds
// default into normal. The enum value is used directly as the index, so the table depends on the
// order default, normal, hot, pressed, disabled and on there being no value above 4.
int PushButtonState(TcxPaintButtonState S) {
  static const int states[] = {5, 1, 2, 3, 4};
  return states[S];
}

// Most parts: default and normal 1, hot 2, pressed 3, disabled 4.
int StateTable1(TcxPaintButtonState S) {
  // Indexed by the enum value as in PushButtonState, so a new or reordered button state has to be
  // matched in both tables.
  static const int states[] = {1, 1, 2, 3, 4};
  return states[S];
}

// The context belongs to the shared screen canvas, so callers use it for measuring and must not
// release it.
HDC MeasureDC() { return SharedScreenCanvas()->DeviceContext(); }

// The margins of a part's content within a 100 x 100 rectangle.
bool ContentMargins(HTHEME Theme, int Part, int State, RECT& Margins) {
  // The box only has to be larger than the margins, which are then read off as distances from its
  // edges: a content rectangle of {3, 3, 97, 96} gives 3, 3, 3 and 4. The result holds four
  // widths, not a rectangle, and Margins is left untouched on failure.
  const RECT box{0, 0, 100, 100};
  RECT content{};
  if (FAILED(UxGetThemeBackgroundContentRect(Theme, MeasureDC(), Part, State, box, content))) return false;
  Margins = RECT{content.left, content.top, 100 - content.right, 100 - content.bottom};
  return true;
}

// Color is written only when the result is true. Callers pass an uninitialised variable and must
// test the result before reading it.
bool ThemeColor(TdxThemedObjectKind Kind, int Part, int State, int Property, TColor& Color) {
  HTHEME theme = ThemeHandleFor(Kind);
  COLORREF c = 0;
  if (!theme || FAILED(UxGetThemeColor(theme, Part, State, Property, c))) return false;
  Color = static_cast<TColor>(c);
  return true;
}

// A failed query yields a zero size, not the caller's unthemed default, so methods that fall back
// on a null handle alone can still return 0 when the theme lacks the part.
SIZE PartSize(HTHEME Theme, int Part, int State, THEMESIZE Kind) {
  SIZE s{0, 0};
  if (FAILED(UxGetThemePartSizeNoRect(Theme, MeasureDC(), Part, State, Kind, s))) return SIZE{0, 0};
  return s;
}

// DT_VCENTER and DT_BOTTOM work only together with DT_SINGLELINE, so vertical alignment is left
// out for wrapped text and PaintThemeText moves the rectangle instead. DT_NOCLIP lets text run
// past its rectangle. Without DT_NOPREFIX an ampersand underlines the next character instead of
// being printed.
UINT TextDTFlags(TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis, bool ShowPrefix) {
  UINT f = DT_NOCLIP;
  f |= HAlign == taRightJustify ? DT_RIGHT : HAlign == taCenter ? DT_CENTER : DT_LEFT;
  if (MultiLine) {
    f |= DT_WORDBREAK;
  } else {
    f |= DT_SINGLELINE;
    f |= VAlign == vaBottom ? DT_BOTTOM : VAlign == vaCenter ? DT_VCENTER : DT_TOP;
  }
  if (EndEllipsis) f |= DT_END_ELLIPSIS;
  if (!ShowPrefix) f |= DT_NOPREFIX;
  return f;
}

// Draws a theme part turned a quarter: painted upright into a bitmap of the
// turned size, then rotated onto the canvas.
void DrawRotatedPart(TcxCanvas* Canvas, HTHEME Theme, int Part, int State, RECT R, bool Clockwise) {
  // For an R of 20 x 100 the bitmap starts as 20 x 100, is turned to 100 x 20 for the drawing, and
  // ends as 20 x 100 again, so the copy back fits R without stretching.
  const int w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  TOwned<TcxBitmap> b(TcxBitmap::Create(w, h, pf32bit));
  // The canvas content is copied in first so that transparent pixels of the part show what was
  // beneath them.
  b->cxCanvas()->CopyRectFrom(RECT{0, 0, w, h}, Canvas, R);
  // The background is turned the opposite way to the wanted rotation; the second turn then brings
  // it back upright while the part ends up rotated. Both turns must stay exact opposites.
  b->RotateFlip(Clockwise ? brCounterClockwise90 : brClockwise90);
  // Width and height are read from the bitmap again because the turn has swapped them; w and h
  // would give the wrong shape here.
  UxDrawThemeBackground(Theme, b->GetCanvas()->GetHandle(), Part, State, RECT{0, 0, b->GetWidth(), b->GetHeight()});
  b->RotateFlip(Clockwise ? brClockwise90 : brCounterClockwise90);
  Canvas->CopyRectFrom(R, b->cxCanvas(), RECT{0, 0, w, h});
}

}  // namespace

// The painter is created on the first call and owned by the static, so callers must not delete the
// pointer. Initialisation of a local static runs once even if several threads arrive together.
const TcxWinXPLookAndFeelPainter* TcxWinXPLookAndFeelPainter::Instance() {
  static const TOwned<TcxWinXPLookAndFeelPainter> instance(TcxWinXPLookAndFeelPainter::Create());
  return instance.get();
}

TcxPainterStyle TcxWinXPLookAndFeelPainter::PainterStyle() const { return cpsNative; }

// The combo box border colour of the theme stands in for the inherited colour. PaintSplitterBorder
// reads the same property for its lines.
TColor TcxWinXPLookAndFeelPainter::StyleColor32() const {
  TColor c;
  return ThemeColor(tokComboBox, CP_BORDER, 1, TMT_BORDERCOLOR, c) ? c : TcxStandardLookAndFeelPainter::StyleColor32();
}

TColor TcxWinXPLookAndFeelPainter::StyleColor35() const { return 0x00D5FFFF; }

// WithFrame matters only to the fallback; the themed part brings its own frame.
void TcxWinXPLookAndFeelPainter::PaintArrowButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                  TcxPaintArrowDirection Direction, bool WithFrame) const {
  HTHEME theme = ThemeHandleFor(tokScrollBar);
  if (!theme) {
    TcxCustomLookAndFeelPainter::PaintArrowButton(Canvas, R, State, Direction, WithFrame);
    return;
  }
  // Drawn in a memory bitmap over a copy of what lies beneath, then copied back:
  // onto a screen bitmap or a window, Wine's theme drawing asks the window
  // system for the screen's colour depth at every piece of the arrow.
  const int W = R.right - R.left, H = R.bottom - R.top;
  // An empty rectangle needs no drawing, and returning here also avoids creating a buffer with a
  // zero or negative size.
  if (W <= 0 || H <= 0) return;
  HDC DC = Canvas->DeviceContext();
  TPaintBuffer Buffer(W, H);
  // The buffer has its origin at 0, 0, so the offset of R appears only in the two copies and the
  // part itself is drawn at {0, 0, W, H}. Without this first copy, transparent pixels would bring
  // undefined buffer content to the target.
  BitBlt(Buffer.GetDC(), 0, 0, W, H, DC, R.left, R.top, SRCCOPY);
  // The arrow part has four states for each direction in turn, so the direction value picks the
  // group and the button state the place in it: direction 1 with a hot button gives 4 * 1 + 2 = 6.
  UxDrawThemeBackground(theme, Buffer.GetDC(), SBP_ARROWBTN, 4 * Direction + StateTable1(State), RECT{0, 0, W, H});
  BitBlt(DC, R.left, R.top, W, H, Buffer.GetDC(), 0, 0, SRCCOPY);
}

void TcxWinXPLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  if (!theme) {
    TcxCustomLookAndFeelPainter::PaintArrowButtonFrame(Canvas, R, State);
    return;
  }
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), BP_PUSHBUTTON, PushButtonState(State), R);
}

// The themed width of 1 agrees with PaintControlBorder, which leaves a ring one pixel wide open
// for drawing.
int TcxWinXPLookAndFeelPainter::FrameBorderWidth() const { return ThemeHandleFor(tokListView) ? 1 : 2; }

void TcxWinXPLookAndFeelPainter::PaintControlBorder(TcxCanvas* Canvas, RECT R) const {
  HTHEME theme = ThemeHandleFor(tokListView);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintControlBorder(Canvas, R);
    return;
  }
  Canvas->PushDC();
  RECT inner = R;
  InflateRect(&inner, -1, -1);
  // The list view part would also fill its interior, so everything but the outermost pixel ring is
  // cut out of the clip region to keep the control's content. The exclusion must come before the
  // drawing and stay between PushDC and PopDC, or it would affect later painting.
  Canvas->ExcludeRectFromClip(inner);
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), LVP_BORDER, 0, R);
  Canvas->PopDC();
}

// A push button with transparent pixels at its edge is given one more pixel on every side: {0, 0,
// 50, 20} becomes {-1, -1, 51, 21}. ButtonGroupBorderWidths makes the same test and takes one
// pixel off each width, so the two conditions must stay alike.
RECT TcxWinXPLookAndFeelPainter::GroupButtonDisplayBounds(RECT R) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  if (theme && UxIsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, 1)) InflateRect(&R, 1, 1);
  return R;
}

// The left content margin stands for the frame on all sides. When the theme gives no answer, the
// inherited width for the normal state is used, whatever State is.
int TcxWinXPLookAndFeelPainter::ButtonFrameWidth(TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  RECT m;
  if (theme && ContentMargins(theme, BP_PUSHBUTTON, PushButtonState(State), m)) return m.left;
  return TcxStandardLookAndFeelPainter::ButtonFrameWidth(pbsNormal);
}

// The fill colour of the push-button part; a theme that cannot answer leaves
// the standard face colour.
TColor TcxWinXPLookAndFeelPainter::ButtonFaceColor(TcxPaintButtonState State) const {
  TColor c;
  return ThemeColor(tokButton, BP_PUSHBUTTON, PushButtonState(State), TMT_FILLCOLOR, c)
             ? c
             : TcxStandardLookAndFeelPainter::ButtonFaceColor(State);
}

// DefaultColor is used only if the theme has no text colour for the push button in this state.
// PaintNavigationButton takes its arrow colour from here.
TColor TcxWinXPLookAndFeelPainter::ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor) const {
  TColor c;
  return ThemeColor(tokButton, BP_PUSHBUTTON, PushButtonState(State), TMT_TEXTCOLOR, c)
             ? c
             : TcxStandardLookAndFeelPainter::ButtonGlyphColor(State, DefaultColor);
}

// The focus rectangle is the content area of a normal push button laid over R. Canvas may be null
// on this themed route, in which case the shared screen context does the measuring.
RECT TcxWinXPLookAndFeelPainter::ButtonFocusBounds(TcxCanvas* Canvas, RECT R) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  RECT content;
  if (theme && SUCCEEDED(UxGetThemeBackgroundContentRect(theme, Canvas ? Canvas->DeviceContext() : MeasureDC(),
                                                         BP_PUSHBUTTON, 1, R, content)))
    return content;
  return TcxStandardLookAndFeelPainter::ButtonFocusBounds(Canvas, R);
}

// The fallback asks the standard painter's own instance, so virtual calls made inside it resolve
// to that painter. A call qualified with the base class name would keep this object and come back
// to the overrides here. Count and Index matter only in that case; themed widths are the same for
// every button in a group.
RECT TcxWinXPLookAndFeelPainter::ButtonGroupBorderWidths(int Count, int Index) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  RECT m;
  if (!theme || !ContentMargins(theme, BP_PUSHBUTTON, 1, m))
    return TcxStandardLookAndFeelPainter::Instance()->ButtonGroupBorderWidths(Count, Index);
  if (UxIsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, 1)) {
    --m.left, --m.top, --m.right, --m.bottom;
  }
  return m;
}

int TcxWinXPLookAndFeelPainter::ButtonCaptionIndent() const { return 2; }
int TcxWinXPLookAndFeelPainter::PressedTextOffset() const { return 0; }

void TcxWinXPLookAndFeelPainter::PaintButton(TcxCanvas* Canvas, RECT R, const std::string& Caption,
                                             TcxPaintButtonState State, bool WithFrame, TColor FaceColor,
                                             TColor TextColor, bool WordWrap, bool ToolLook) const {
  // The tool look changes only the theme class: the part and state numbers used below are the push
  // button's in both cases.
  HTHEME theme = ThemeHandleFor(ToolLook ? tokToolBar : tokButton);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintButton(Canvas, R, Caption, State, WithFrame, FaceColor, TextColor, WordWrap,
                                               ToolLook);
    return;
  }
  HDC dc = Canvas->DeviceContext();
  UxDrawThemeBackground(theme, dc, BP_PUSHBUTTON, PushButtonState(State), R);
  // The caption is centred on one line over the whole of R with the theme's own text attributes.
  // WordWrap, FaceColor, TextColor and WithFrame reach only the unthemed drawing. DT_NOPREFIX is
  // absent, so an ampersand in the caption marks an access key.
  if (!Caption.empty())
    UxDrawThemeTextAnsi(theme, dc, BP_PUSHBUTTON, PushButtonState(State), Caption, -1,
                        DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, R);
}

void TcxWinXPLookAndFeelPainter::PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const {
  HTHEME theme = ThemeHandleFor(tokTreeView);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintExpandButton(Canvas, R, Expanded, Color);
    return;
  }
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), TVP_GLYPH, Expanded ? 2 : 1, R);
  // The glyph area stays excluded from the clip region after the return, so a background painted
  // later cannot cover the button. A caller that needs to draw there again has to restore the clip
  // itself.
  Canvas->ExcludeRectFromClip(R);
}

bool TcxWinXPLookAndFeelPainter::ExpandButtonBeforeContent() const { return false; }

void TcxWinXPLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded,
                                                        TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokExplorerBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintGroupExpandButton(Canvas, R, Expanded, State);
    return;
  }
  // Only hot and pressed have a look of their own here; default, normal and disabled all use state
  // 1.
  const int state = State == pbsHot ? 2 : State == pbsPressed ? 3 : 1;
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), Expanded ? EBP_NORMALGROUPEXPAND : EBP_NORMALGROUPCOLLAPSE,
                        state, R);
}

// The themed route draws the same glyph as PaintExpandButton and therefore also leaves R excluded
// from the clip region. Its colour argument is of no use to the themed glyph, hence clDefault.
void TcxWinXPLookAndFeelPainter::PaintSmallExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor BorderColor,
                                                        TColor Color) const {
  if (ThemeHandleFor(tokTreeView)) {
    PaintExpandButton(Canvas, R, Expanded, clDefault);
    return;
  }
  // The frame takes Color; the inside is left as it is.
  TcxCustomLookAndFeelPainter::PaintSmallExpandButton(Canvas, R, Expanded, Color, clDefault);
}

// Only the width of the glyph is returned, as the button is treated as a square. TS_DRAW asks for
// the size the theme would draw at, while GroupExpandButtonExtent asks for the true, unstretched
// size.
int TcxWinXPLookAndFeelPainter::ExpandButtonExtent() const {
  HTHEME theme = ThemeHandleFor(tokTreeView);
  return theme ? PartSize(theme, TVP_GLYPH, 1, TS_DRAW).cx : 12;
}

int TcxWinXPLookAndFeelPainter::GroupExpandButtonExtent() const {
  HTHEME theme = ThemeHandleFor(tokExplorerBar);
  return theme ? PartSize(theme, EBP_NORMALGROUPCOLLAPSE, 1, TS_TRUE).cx : 15;
}

bool TcxWinXPLookAndFeelPainter::ScrollButtonsHotTrack() const { return true; }

// The themed button need not be rectangular, so the point is tested against the region of the
// part's shape. Without a theme or a region the test uses R itself, whose right and bottom edges
// count as outside. The region is that of the normal collapse part, whichever way the group
// stands.
bool TcxWinXPLookAndFeelPainter::IsPointOnGroupExpandButton(RECT R, POINT P) const {
  HTHEME theme = ThemeHandleFor(tokExplorerBar);
  HRGN region = nullptr;
  if (!theme || FAILED(UxGetThemeBackgroundRegion(theme, MeasureDC(), EBP_NORMALGROUPCOLLAPSE, 1, R, region)) ||
      !region)
    return PtInRect(&R, P) != FALSE;
  const bool inside = PtInRegion(region, P.x, P.y) != FALSE;
  // The region returned by the theme call belongs to the caller and would leak a GDI handle if not
  // deleted.
  DeleteObject(region);
  return inside;
}

// Follows the choice made in PaintSmallExpandButton: the full tree glyph with a theme, a box of 9
// pixels without.
int TcxWinXPLookAndFeelPainter::SmallExpandButtonExtent() const {
  return ThemeHandleFor(tokTreeView) ? ExpandButtonExtent() : 9;
}

// The themed check box part contains its own frame, so no extra border is reserved.
// PaintCheckBorder draws nothing in the same case, and the two must agree.
int TcxWinXPLookAndFeelPainter::CheckBorderWidth() const { return ThemeHandleFor(tokButton) ? 0 : 2; }

SIZE TcxWinXPLookAndFeelPainter::CheckBoxExtent() const {
  HTHEME theme = ThemeHandleFor(tokButton);
  return theme ? PartSize(theme, BP_CHECKBOX, 1, TS_DRAW) : TcxStandardLookAndFeelPainter::CheckBoxExtent();
}

void TcxWinXPLookAndFeelPainter::PaintCheckMark(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Checked,
                                                TColor Color) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintCheckMark(Canvas, R, State, Checked, Color);
    return;
  }
  // States 1 to 4 are the unchecked box and 5 to 8 the checked one: unchecked and disabled gives 0
  // + 4 = 4, checked and hot gives 4 + 2 = 6.
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), BP_CHECKBOX, 4 * (Checked ? 1 : 0) + StateTable1(State), R);
}

void TcxWinXPLookAndFeelPainter::PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  if (!ThemeHandleFor(tokButton)) TcxStandardLookAndFeelPainter::PaintCheckBorder(Canvas, R, State);
}

// X and Y are the top left corner, and the size comes from RadioButtonExtent, so layout and
// drawing use one measure. Focused, BrushColor and Designing have an effect only in the unthemed
// drawing. The state number is built as in PaintCheckMark.
void TcxWinXPLookAndFeelPainter::PaintRadioButton(TcxCanvas* Canvas, int X, int Y, TcxPaintButtonState State,
                                                  bool Checked, bool Focused, TColor BrushColor, bool Designing) const {
  HTHEME theme = ThemeHandleFor(tokButton);
  if (!theme) {
    TcxStandardLookAndFeelPainter::Instance()->PaintRadioButton(Canvas, X, Y, State, Checked, Focused, BrushColor,
                                                                Designing);
    return;
  }
  const SIZE s = RadioButtonExtent();
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), BP_RADIOBUTTON, 4 * (Checked ? 1 : 0) + StateTable1(State),
                        RECT{X, Y, X + s.cx, Y + s.cy});
}

SIZE TcxWinXPLookAndFeelPainter::RadioButtonExtent() const {
  HTHEME theme = ThemeHandleFor(tokButton);
  return theme ? PartSize(theme, BP_RADIOBUTTON, 1, TS_DRAW)
               : TcxStandardLookAndFeelPainter::Instance()->RadioButtonExtent();
}

// With a theme, Neighbours, Borders, BkColor and CustomDraw are not used, since the header part
// supplies its own edges and background. Disabled headers look like normal ones.
void TcxWinXPLookAndFeelPainter::PaintHeader(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours,
                                             TcxBorders Borders, TcxPaintButtonState State, TAlignment HAlign,
                                             TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                             const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                                             TcxDrawBackgroundEvent CustomDraw) const {
  HTHEME theme = ThemeHandleFor(tokHeader);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintHeader(Canvas, R, TextR, Neighbours, Borders, State, HAlign, VAlign, MultiLine,
                                               ShowEndEllipsis, Text, Font, TextColor, BkColor, CustomDraw);
    return;
  }
  const int state = State == pbsHot ? 2 : State == pbsPressed ? 3 : 1;
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), HP_HEADERITEM, state, R);
  // The caption moves one pixel right and down to follow the pressed look. TextR is a copy, so the
  // caller's rectangle does not change.
  if (State == pbsPressed) OffsetRect(&TextR, 1, 1);
  PaintThemeText(Canvas, theme, TextColor, Font, Text, false, HAlign, VAlign, MultiLine, ShowEndEllipsis, TextR,
                 HP_HEADERITEM, state);
}

// PaintHeader already shows the pressed state through the theme state and the shifted text, so
// nothing is added on top.
void TcxWinXPLookAndFeelPainter::PaintHeaderPressed(TcxCanvas*, RECT) const {}

void TcxWinXPLookAndFeelPainter::PaintHeaderSection(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Borders,
                                                    TcxPaintButtonState State, TAlignment HAlign,
                                                    TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                                    const std::string& Text, TFont* Font, TColor TextColor,
                                                    TColor BkColor) const {
  // The face colour goes down first so that transparent pixels of the header part have a defined
  // background. PaintHeader would otherwise leave the earlier canvas content visible there.
  Canvas->FillRectColor(R, clBtnFace);
  PaintHeader(Canvas, R, TextR, {}, Borders, State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font, TextColor,
              BkColor);
}

// The mark and its extent both come from the ultra-flat painter; replacing one without the other
// would make the reserved space wrong.
void TcxWinXPLookAndFeelPainter::PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const {
  TcxUltraFlatLookAndFeelPainter::Instance()->PaintSortingMark(Canvas, R, Ascending);
}

SIZE TcxWinXPLookAndFeelPainter::SortMarkExtent() const {
  return TcxUltraFlatLookAndFeelPainter::Instance()->SortMarkExtent();
}

// One width serves all sides: the average of the left and top margins, rounded down and never
// below 1. Margins of 3 and 2 give 5 / 2 = 2, and margins of 0 and 0 give 1.
// HeaderSectionContentBounds shrinks its rectangle by this value on every side.
int TcxWinXPLookAndFeelPainter::HeaderBorderWidth() const {
  HTHEME theme = ThemeHandleFor(tokHeader);
  RECT m;
  if (!theme || !ContentMargins(theme, HP_HEADERITEM, 1, m)) return 1;
  return std::max<int>(1, (m.left + m.top) / 2);
}

int TcxWinXPLookAndFeelPainter::HeaderSectionBorderWidth(TcxPaintButtonState) const { return HeaderBorderWidth(); }

RECT TcxWinXPLookAndFeelPainter::HeaderSectionContentBounds(RECT R, TcxPaintButtonState State) const {
  if (!ThemeHandleFor(tokHeader)) return TcxStandardLookAndFeelPainter::HeaderSectionContentBounds(R, State);
  InflateRect(&R, -HeaderBorderWidth(), -HeaderBorderWidth());
  return R;
}

bool TcxWinXPLookAndFeelPainter::HeaderHotTrack() const { return true; }

void TcxWinXPLookAndFeelPainter::PaintFooterBorder(TcxCanvas* Canvas, RECT R) const {
  HTHEME theme = ThemeHandleFor(tokEdit);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintFooterBorder(Canvas, R);
    return;
  }
  // The raised edge runs along all four sides, and the null last argument means the rectangle left
  // inside it is not wanted.
  UxDrawThemeEdge(theme, Canvas->DeviceContext(), 0, 0, R, EDGE_RAISED, BF_RECT, nullptr);
}

int TcxWinXPLookAndFeelPainter::FooterBorderWidth() const { return 1; }

// The track bar's channel serves as the sunken cell. Text is kept inside FooterCellTextBounds,
// gets no ellipsis and shows ampersands literally. BkColor and CustomDraw are passed on only when
// there is no theme.
void TcxWinXPLookAndFeelPainter::PaintFooterCell(TcxCanvas* Canvas, RECT R, TAlignment HAlign, TcxAlignmentVert VAlign,
                                                 bool MultiLine, const std::string& Text, TFont* Font, TColor TextColor,
                                                 TColor BkColor, TcxDrawBackgroundEvent CustomDraw) const {
  HTHEME theme = ThemeHandleFor(tokTrackBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintFooterCell(Canvas, R, HAlign, VAlign, MultiLine, Text, Font, TextColor, BkColor,
                                                   CustomDraw);
    return;
  }
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), TKP_TRACK, 1, R);
  PaintThemeText(Canvas, theme, TextColor, Font, Text, false, HAlign, VAlign, MultiLine, false, FooterCellTextBounds(R),
                 TKP_TRACK, 1);
}

int TcxWinXPLookAndFeelPainter::FooterCellBorderWidth() const {
  HTHEME theme = ThemeHandleFor(tokTrackBar);
  RECT m;
  return theme && ContentMargins(theme, TKP_TRACK, 1, m) ? m.left : 1;
}

int TcxWinXPLookAndFeelPainter::FooterCellInset() const { return 1; }
bool TcxWinXPLookAndFeelPainter::FooterCellsBeforeBorder() const { return false; }

void TcxWinXPLookAndFeelPainter::PaintFilterCloseButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokWindow);
  if (!theme) {
    TcxCustomLookAndFeelPainter::PaintFilterCloseButton(Canvas, R, State);
    return;
  }
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), WP_SMALLCLOSEBUTTON, StateTable1(State), R);
}

void TcxWinXPLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                           bool Active) const {
  // The drop-down button of a combo box is used, and Active has an influence only in the unthemed
  // drawing.
  HTHEME theme = ThemeHandleFor(tokComboBox);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintFilterDropDownButton(Canvas, R, State, Active);
    return;
  }
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), CP_DROPDOWNBUTTON, StateTable1(State), R);
}

SIZE TcxWinXPLookAndFeelPainter::FilterActivateButtonExtent() const {
  HTHEME theme = ThemeHandleFor(tokButton);
  return theme ? PartSize(theme, BP_CHECKBOX, 1, TS_DRAW) : SIZE{13, 13};
}

SIZE TcxWinXPLookAndFeelPainter::FilterCloseButtonExtent() const {
  HTHEME theme = ThemeHandleFor(tokWindow);
  if (!theme) return SIZE{16, 14};
  const SIZE s = PartSize(theme, WP_SMALLCLOSEBUTTON, 1, TS_DRAW);
  // Four pixels are added to each dimension as room around the glyph, so a 13 x 13 part reports 17
  // x 17.
  return SIZE{s.cx + 4, s.cy + 4};
}

void TcxWinXPLookAndFeelPainter::PaintTab(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State,
                                          TcxBorders Borders, const std::string& Text, TFont* Font, TColor TextColor,
                                          bool Vertical) const {
  HTHEME theme = ThemeHandleFor(tokTab);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintTab(Canvas, R, TextR, State, Borders, Text, Font, TextColor, Vertical);
    return;
  }
  // A vertical tab is the ordinary upright tab part turned counterclockwise. The caption is drawn
  // afterwards and straight onto the canvas, so it is not turned with the part.
  if (Vertical)
    DrawRotatedPart(Canvas, theme, TABP_TABITEM, StateTable1(State), R, false);
  else
    UxDrawThemeBackground(theme, Canvas->DeviceContext(), TABP_TABITEM, StateTable1(State), R);
  PaintThemeText(Canvas, theme, TextColor, Font, Text, true, taCenter, vaCenter, false, false, TextR, TABP_TABITEM,
                 StateTable1(State));
}

// The themed tab item carries its own edges, so separate border lines are drawn only without a
// theme.
void TcxWinXPLookAndFeelPainter::PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders,
                                                bool Vertical) const {
  if (!ThemeHandleFor(tokTab)) TcxStandardLookAndFeelPainter::PaintTabBorder(Canvas, R, Side, Borders, Vertical);
}

void TcxWinXPLookAndFeelPainter::PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool Vertical) const {
  HTHEME theme = ThemeHandleFor(tokTab);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintTabsRoot(Canvas, R, Borders, Vertical);
    return;
  }
  HDC dc = Canvas->DeviceContext();
  RECT content{};
  UxGetThemeBackgroundContentRect(theme, dc, TABP_PANE, 0, R, content);
  // The pane's own borders on the tab side fall outside R, so only the body shows.
  RECT pane = R;
  if (Vertical) {
    pane.bottom += (R.top - content.top) + (R.bottom - content.bottom);
    // Ten extra pixels push the pane's far edge well out of R, where the clip rectangle of the
    // drawing call removes it.
    pane.right += 10;
  } else {
    pane.right += (R.left - content.left) + (R.right - content.right);
    pane.bottom += 10;
  }
  // The last argument clips the drawing to R; without it the enlarged pane would paint over its
  // surroundings.
  UxDrawThemeBackground(theme, dc, TABP_PANE, 0, pane, &R);
}

// Without a tab theme both this and TabHotTrack report false, matching the fallback taken by the
// tab drawing methods.
bool TcxWinXPLookAndFeelPainter::TabPaintingAvailable() const { return ThemeHandleFor(tokTab) != nullptr; }
bool TcxWinXPLookAndFeelPainter::TabHotTrack() const { return ThemeHandleFor(tokTab) != nullptr; }
int TcxWinXPLookAndFeelPainter::TabBorderWidth() const { return 1; }

void TcxWinXPLookAndFeelPainter::PaintIndicatorItem(TcxCanvas* Canvas, RECT R, int Kind, TColor Color) const {
  TcxFlatLookAndFeelPainter::Instance()->PaintIndicatorItem(Canvas, R, Kind, Color);
}

// The thumb must leave room for its gripper: the length is the larger of the theme's minimum and
// the gripper's true size plus 4, and at least 8. For a vertical bar, a minimum of 6 and a true
// height of 9 give max(6, 13) = 13. If the true size cannot be read, the minimum of 6 alone is
// raised to 8.
int TcxWinXPLookAndFeelPainter::MinThumbLength(bool Vertical) const {
  HTHEME theme = ThemeHandleFor(tokScrollBar);
  if (!theme) return 8;
  const int gripper = Vertical ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT;
  SIZE least{0, 0}, real{0, 0};
  if (FAILED(UxGetThemePartSizeNoRect(theme, MeasureDC(), gripper, 0, TS_MIN, least))) return 8;
  int length;
  if (FAILED(UxGetThemePartSizeNoRect(theme, MeasureDC(), gripper, 0, TS_TRUE, real)))
    length = Vertical ? least.cy : least.cx;
  else
    length = Vertical ? std::max<int>(least.cy, real.cy + 4) : std::max<int>(least.cx, real.cx + 4);
  return std::max(length, 8);
}

void TcxWinXPLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R,
                                                    TcxScrollBarPaintPart Part, TcxPaintButtonState State) const {
  // Empty parts are dropped before the theme is looked at, so the inherited drawing does not
  // receive them either.
  if (IsRectEmpty(&R)) return;
  HTHEME theme = ThemeHandleFor(tokScrollBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
    return;
  }
  const int thumbState = State == pbsHot ? 2 : State == pbsPressed ? 3 : State == pbsDisabled ? 4 : 1;
  HDC dc = Canvas->DeviceContext();
  switch (Part) {
    case sppLineUp:
    case sppLineDown:
      // Arrow buttons take the buffered route of PaintArrowButton, which fetches the scroll bar
      // theme again by itself.
      PaintArrowButton(Canvas, R, State, ArrowDirectionFor(Horizontal, Part), true);
      break;
    case sppThumb:
      UxDrawThemeBackground(theme, dc, Horizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT, thumbState, R);
      // The gripper is a separate part and must follow the thumb, which would otherwise cover it.
      UxDrawThemeBackground(theme, dc, Horizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0, R);
      break;
    case sppPageUp:
      UxDrawThemeBackground(theme, dc, Horizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT, thumbState, R);
      break;
    case sppPageDown:
      UxDrawThemeBackground(theme, dc, Horizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT, thumbState, R);
      break;
    default:
      break;
  }
}

void TcxWinXPLookAndFeelPainter::PaintSizeGrip(TcxCanvas* Canvas, RECT R, TColor BackColor) const {
  HTHEME theme = ThemeHandleFor(tokScrollBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintSizeGrip(Canvas, R, clDefault);
    return;
  }
  // The grip part does not cover the whole area, so the background is filled first; clDefault
  // selects this painter's size grip area colour.
  Canvas->FillRectColor(R, BackColor == clDefault ? SizeGripAreaColor() : BackColor);
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), SBP_SIZEBOX, 1, R);
}

// The plain header drawing of the base, with this painter's header, not the
// standard look's framed one.
void TcxWinXPLookAndFeelPainter::PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                                                  const TcxViewParams& ViewParams, int ArrowOffset) const {
  TcxCustomLookAndFeelPainter::PaintMonthHeader(Canvas, R, Text, Positions, ViewParams, ArrowOffset);
}

// The bar is painted over Bounds and the chunk then over it in ProgressR, which the caller has to
// work out. ViewParams and FrameOnly count only without a theme.
void TcxWinXPLookAndFeelPainter::PaintProgressTrack(TcxCanvas* Canvas, RECT Bounds, RECT ProgressR,
                                                    const TcxViewParams& ViewParams, bool FrameOnly) const {
  HTHEME theme = ThemeHandleFor(tokProgress);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintProgressTrack(Canvas, Bounds, ProgressR, ViewParams, FrameOnly);
    return;
  }
  HDC dc = Canvas->DeviceContext();
  UxDrawThemeBackground(theme, dc, PP_BAR, 1, Bounds);
  UxDrawThemeBackground(theme, dc, PP_CHUNK, 1, ProgressR);
}

// The four values are distances from the edges of the bar, not a rectangle.
RECT TcxWinXPLookAndFeelPainter::ProgressOffsets() const { return RECT{3, 3, 3, 3}; }

void TcxWinXPLookAndFeelPainter::PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokToolBar);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintNavigatorButton(Canvas, R, State);
    return;
  }
  // Unlike the other state tables, default and normal already use 2, the raised hot look of a tool
  // button, so that the button is visible at rest. Hovering then needs a different number, 5, to
  // be noticeable.
  static const int states[] = {2, 2, 5, 3, 4};
  UxDrawThemeBackground(theme, Canvas->DeviceContext(), TP_BUTTON, states[State], R);
}

void TcxWinXPLookAndFeelPainter::PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                                                       TcxPaintButtonState State) const {
  HTHEME theme = ThemeHandleFor(tokTab);
  if (!theme) {
    TcxStandardLookAndFeelPainter::PaintNavigationButton(Canvas, R, ArrowR, Next, State);
    return;
  }
  // A tab item serves as the button face, turned clockwise for the next button and
  // counterclockwise for the previous one. The arrow has to be drawn after it, as the copy back
  // from the bitmap overwrites all of R.
  DrawRotatedPart(Canvas, theme, TABP_TABITEM, StateTable1(State), R, Next);
  PaintNavigationArrow(Canvas, ArrowR, Next, ButtonGlyphColor(State, clDefault));
}

void TcxWinXPLookAndFeelPainter::PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams,
                                                     bool Horizontal) const {
  TColor border;
  // Both conditions have to hold: the list view theme must exist and the combo box theme must
  // supply a border colour. The border variable has a value only past this test.
  if (!ThemeHandleFor(tokListView) || !ThemeColor(tokComboBox, CP_BORDER, 1, TMT_BORDERCOLOR, border)) {
    TcxStandardLookAndFeelPainter::PaintSplitterBorder(Canvas, R, ViewParams, Horizontal);
    return;
  }
  Canvas->DrawEdgeSides(R, border, border, Horizontal ? TcxBorders{bTop, bBottom} : TcxBorders{bLeft, bRight});
  // The fill is kept off the two lines just drawn: a horizontal splitter of {0, 0, 100, 6} is
  // filled in {0, 1, 100, 5}.
  if (Horizontal)
    InflateRect(&R, 0, -1);
  else
    InflateRect(&R, -1, 0);
  Canvas->FillWithViewParams(R, ViewParams);
}

// clDefault as the first colour means see-through, so the parent's background is painted for the
// control. The second colour is ignored, and no gradient is drawn.
void TcxWinXPLookAndFeelPainter::PaintPanelBackground(TcxCanvas* Canvas, TControl* Control, RECT R, TColor ColorFrom,
                                                      TColor) const {
  if (ColorFrom == clDefault)
    PaintParentBackground(Control, Canvas, R);
  else
    Canvas->FillRectColor(R, ColorFrom);
}

void TcxWinXPLookAndFeelPainter::PaintThemeText(TcxCanvas* Canvas, HTHEME Theme, TColor TextColor, TFont* Font,
                                                const std::string& Text, bool ShowPrefix, TAlignment HAlign,
                                                TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis, RECT R,
                                                int PartId, int StateId) const {
  // Empty text returns before the canvas font is touched. Otherwise the font and colour set below
  // remain on the canvas after the call.
  if (Text.empty()) return;
  if (Font) Canvas->AssignFontObject(Font);
  // The colour is set after the font is assigned, because an assignment afterwards could bring in
  // that font's own colour. With a null Font the canvas keeps its current one and only the colour
  // changes.
  Canvas->FontObject()->SetColor(TextColor);
  // Wrapped text cannot be placed vertically by draw flags, so the rectangle itself is adjusted,
  // with 1 for bottom and 2 for centre. This depends on the text's height and must therefore
  // follow the font assignment. Top alignment needs no adjustment.
  if (MultiLine && VAlign != vaTop)
    Canvas->AlignTextRectVertically(R, Text, VAlign == vaBottom ? 1 : 2, true, ShowPrefix, true, false);
  UxDrawThemeTextAnsi(Theme, Canvas->DeviceContext(), PartId, StateId, Text, -1,
                      TextDTFlags(HAlign, VAlign, MultiLine, EndEllipsis, ShowPrefix), 0, R);
}
