// The painter base's drawings of cells, expand buttons, marks, headers, footers,
// filter buttons, tabs, indicators, navigation buttons, calendars, progress,
// clock and panels, and the answers of their metric and flag families.
#include <algorithm>
#include <cmath>

#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/ImageList.h"
#include "framework/Pen.h"
#include "framework/Unicode.h"
#include "suite/common/cxLookAndFeelPainters.h"
#include "suite/common/cxPainterResources.h"

namespace {

// Picks one horizontal flag, one vertical flag and either word breaking or a single line, then
// adds the ellipsis independently. Alignments that are not matched fall back to left and top.
// Centred both ways on a single line without ellipsis gives cxAlignHCenter, cxAlignVCenter and
// cxSingleLine.
TcxTextFlags CellTextFlags(TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis) {
  TcxTextFlags f = HAlign == taRightJustify ? cxAlignRight : HAlign == taCenter ? cxAlignHCenter : cxAlignLeft;
  f |= VAlign == vaBottom ? cxAlignBottom : VAlign == vaCenter ? cxAlignVCenter : cxAlignTop;
  f |= MultiLine ? cxWordBreak : cxSingleLine;
  if (EndEllipsis) f |= cxShowEndEllipsis;
  return f;
}

// Works on its own copy, so the caller's rectangle stays as it was. {0, 0, 20, 10} with 2 and 2
// becomes {2, 2, 18, 8}. Nothing is clamped: a rectangle narrower than twice DX comes back with
// left beyond right.
RECT Deflated(RECT R, int DX, int DY) {
  InflateRect(&R, -DX, -DY);
  return R;
}

// Follows the GDI rule that a line stops just before its end point, which is why the arrow and
// cross drawings below pass ends one pixel past the last one wanted. The pen keeps Color
// afterwards.
void Line(TcxCanvas* Canvas, int X1, int Y1, int X2, int Y2, TColor Color) {
  Canvas->PenObject()->SetColor(Color);
  Canvas->MoveToPoint(X1, Y1);
  Canvas->LineToPoint(X2, Y2);
}

}  // namespace

// ---------------------------------------------------------------- backgrounds and cells

void TcxCustomLookAndFeelPainter::FillBackground(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color,
                                                 TBitmap* Bitmap) const {
  // An opaque background uses Color alone; a bitmap passed along with it is dropped.
  if (!Transparent) {
    Canvas->SetBrushColor(Color);
    Bitmap = nullptr;
  } else if (!Bitmap) {
    // Transparent without a bitmap means that whatever is already on the canvas stays visible.
    return;
  }
  Canvas->FillWithBitmap(R, Bitmap);
}

// Draws a triangle pointing down, sized from the width of R alone. A low, wide rectangle can
// therefore get a glyph taller than itself.
void TcxCustomLookAndFeelPainter::PaintDropDownGlyph(TcxCanvas* Canvas, RECT R, TColor Color) const {
  // An odd glyph width, so that the triangle has a middle column.
  int x = (R.right - R.left) / 2;
  if (x % 2 == 0) ++x;
  const int y = x / 2 + 1;
  // In {0, 0, 17, 17} the half width 8 becomes 9 and the height 5, so the corners are (4, 6), (12,
  // 6) and (8, 10). MulDiv rounds a half upwards: with a height of 18 the top row is 7, where
  // plain division would give 6.
  const POINT p0{(R.left + R.right - x) / 2, MulDiv(R.top + R.bottom - y, 1, 2)};
  const TcxArrowPoints p{p0, {p0.x + x - 1, p0.y}, {p0.x + x / 2, p0.y + y - 1}};
  DrawTriangle(Canvas, p, Color);
}

// Fills R and writes the text into TextR, so the two rectangles can differ. The button state and
// the last flag have no name here because this version does not depend on them; header and footer
// cells come through here too.
void TcxCustomLookAndFeelPainter::PaintCellContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState,
                                                   TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                                                   bool EndEllipsis, const std::string& Text, TFont* Font,
                                                   TColor TextColor, TColor BackColor,
                                                   TcxDrawBackgroundEvent CustomDraw, bool) const {
  // A handler that returns true has painted the background itself. One that returns false gets the
  // plain fill, the same as having no handler.
  if (!CustomDraw || !CustomDraw(Canvas, R)) Canvas->FillRectColor(R, BackColor);
  DrawCellText(Canvas, TextR, HAlign, VAlign, MultiLine, EndEllipsis, Text, Font, TextColor);
}

void TcxCustomLookAndFeelPainter::DrawCellText(TcxCanvas* Canvas, RECT TextR, TAlignment HAlign,
                                               TcxAlignmentVert VAlign, bool MultiLine, bool EndEllipsis,
                                               const std::string& Text, TFont* Font, TColor TextColor) const {
  // Leaving here keeps the brush, font and font colour of the canvas untouched.
  if (Text.empty()) return;
  // A clear brush lets the cell background show between the letters.
  Canvas->BrushObject()->SetStyle(bsClear);
  // A null Font means the canvas keeps its current one. The colour is set after the font, so
  // TextColor wins whichever font is in use.
  if (Font) Canvas->AssignFontObject(Font);
  Canvas->FontObject()->SetColor(TextColor);
  Canvas->DrawTextFlags(Text, TextR, CellTextFlags(HAlign, VAlign, MultiLine, EndEllipsis));
  // The style is set to solid, not put back to its former value. PaintCheckMark looks at this
  // style, so leaving it clear would make a later check box lose its face.
  Canvas->BrushObject()->SetStyle(bsSolid);
}

RECT TcxCustomLookAndFeelPainter::FooterCellContentBounds(RECT R) const {
  return Deflated(R, FooterCellBorderWidth(), FooterCellBorderWidth());
}

// Two pixels inside the content on each side. With a border width of 1, {0, 0, 50, 20} gives
// content {1, 1, 49, 19} and text {3, 3, 47, 17}.
RECT TcxCustomLookAndFeelPainter::FooterCellTextBounds(RECT R) const {
  return Deflated(FooterCellContentBounds(R), 2, 2);
}

// ---------------------------------------------------------------- expand buttons

void TcxCustomLookAndFeelPainter::DrawExpandCross(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const {
  // For the 9 by 9 small button at the origin the centre is (4, 4) and half is 2, so the bar
  // covers columns 2 to 6 and leaves two pixels free at either end. The length comes from the
  // width only, so R should be square.
  const int cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  const int half = (R.right - R.left - 4) / 2;
  Canvas->SetBrushColor(Color);
  Canvas->FillRectColor(RECT{cx - half, cy, cx + half + 1, cy + 1});
  // The upright bar turns the minus of an expanded item into the plus of a collapsed one.
  if (!Expanded) Canvas->FillRectColor(RECT{cx, cy - half, cx + 1, cy + half + 1});
}

// Draws nothing, in keeping with ExpandButtonExtent, which answers 0. A painter that draws a
// button here needs to override both.
void TcxCustomLookAndFeelPainter::PaintExpandButton(TcxCanvas*, RECT, bool, TColor) const {}
bool TcxCustomLookAndFeelPainter::ExpandButtonBeforeContent() const { return true; }

void TcxCustomLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded,
                                                         TcxPaintButtonState State) const {
  // The frame and face go down first, with an empty caption, because the chevrons are painted over
  // them.
  PaintButton(Canvas, R, "", State, true);
  // Two chevrons of two-pixel strokes with three-pixel arms, one above the other.
  const TColor color = ButtonGlyphColor(State, clDefault);
  // The 8 is the height of the pair: two chevrons of four rows each. In a 15 by 15 button cx is 7
  // and top is 3.
  const int cx = (R.left + R.right) / 2, top = (R.top + R.bottom - 8) / 2;
  Canvas->SetBrushColor(color);
  for (int chevron = 0; chevron < 2; ++chevron)
    for (int i = 0; i < 3; ++i) {
      // i counts outwards from the middle column, where both fills hit the same pixels. Expanded,
      // the middle is highest and the arms fall away, so the chevrons point up, in rows 3 to 10 of
      // a 15 by 15 button. Collapsed, the arms rise instead, so they point down, in rows 4 to 11.
      const int y = Expanded ? top + chevron * 4 + i : top + chevron * 4 + 3 - i;
      Canvas->FillRectColor(RECT{cx - i, y, cx - i + 1, y + 2});
      Canvas->FillRectColor(RECT{cx + i, y, cx + i + 1, y + 2});
    }
}

void TcxCustomLookAndFeelPainter::PaintSmallExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor BorderColor,
                                                         TColor Color) const {
  Canvas->FillBorders(R, BorderColor, 1, cxBordersAll);
  // With clDefault the inside is left as it is. Otherwise the fill stays one pixel in, to spare
  // the border just drawn, and comes before the cross, which it would cover.
  if (Color != clDefault) Canvas->FillRectColor(Deflated(R, 1, 1), Color);
  DrawExpandCross(Canvas, R, Expanded, clBtnText);
}

int TcxCustomLookAndFeelPainter::ExpandButtonExtent() const { return 0; }
int TcxCustomLookAndFeelPainter::GroupExpandButtonExtent() const { return 15; }
// PtInRect counts the left and top edges as inside but not the right and bottom ones, so touching
// buttons never both claim a point.
bool TcxCustomLookAndFeelPainter::IsPointOnGroupExpandButton(RECT R, POINT P) const { return PtInRect(&R, P) != FALSE; }
int TcxCustomLookAndFeelPainter::SmallExpandButtonExtent() const { return 9; }

// ---------------------------------------------------------------- check and radio marks

int TcxCustomLookAndFeelPainter::CheckBorderWidth() const { return 2; }

// Pressed and disabled boxes share the button face colour; the other states get the window colour.
TColor TcxCustomLookAndFeelPainter::CheckFaceColor(TcxPaintButtonState State) const {
  return (State == pbsPressed || State == pbsDisabled) ? clBtnFace : clWindow;
}

SIZE TcxCustomLookAndFeelPainter::CheckBoxExtent() const { return CheckBoxGlyphSize(); }

void TcxCustomLookAndFeelPainter::PaintCheckMark(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, bool Checked,
                                                 TColor Color) const {
  // The brush style works as a hidden argument: a caller that sets it to something other than
  // solid keeps what lies under the mark, and only the tick is drawn.
  if (Canvas->BrushObject()->GetStyle() == bsSolid) Canvas->FillRectColor(R, CheckFaceColor(State));
  if (!Checked) return;
  // The tick is fitted to the box inside its border. For {2, 2, 11, 11}, the inside of a 13 by 13
  // box, w is 7, h is 5 and x is 5. The first pass then runs (3, 5), (5, 7), (10, 2), and two more
  // passes one row lower each make the stroke three pixels thick.
  const int w = R.right - R.left - 2, h = R.bottom - R.top - 4;
  const int x = (R.left + R.right) / 2 - 1;
  Canvas->PenObject()->SetColor(Color);
  for (int d = 0; d < 3; ++d) {
    const int y = (R.top + R.bottom + h) / 2 - 2 + d;
    const POINT p[3] = {{x + 1 - w / 2, y - h / 2}, {x, y}, {x + w / 2 + 2, y - h}};
    Canvas->PolylineOf(p, 3);
  }
}

void TcxCustomLookAndFeelPainter::PaintCheckBorder(TcxCanvas*, RECT, TcxPaintButtonState) const {}

// Maps the two-state question onto the three-state method, so from here the box is never asked to
// be grayed.
void TcxCustomLookAndFeelPainter::PaintCheckButtonFor(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                      bool Checked) const {
  PaintCheckButton(Canvas, R, State, Checked ? cbsChecked : cbsUnchecked);
}

void TcxCustomLookAndFeelPainter::PaintCheckButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                   TcxCheckBoxState CheckState) const {
  PaintCheckBorder(Canvas, R, State);
  // The inset applies even though the border drawing of this class is empty. A painter that
  // changes the border's thickness has to change CheckBorderWidth too, or the face will overlap
  // the border or leave a gap.
  InflateRect(&R, -CheckBorderWidth(), -CheckBorderWidth());
  const TColor color = (State == pbsDisabled || CheckState == cbsGrayed) ? clGrayText : clBtnText;
  PaintCheckMark(Canvas, R, State, CheckState == cbsChecked, color);
}

// The glyph is looked up by state, check mark, painter style and focus. BrushColor travels beside
// the key and is no part of it; the last parameter is ignored.
void TcxCustomLookAndFeelPainter::PaintRadioButton(TcxCanvas* Canvas, int X, int Y, TcxPaintButtonState State,
                                                   bool Checked, bool Focused, TColor BrushColor, bool) const {
  RadioGlyphCache()->PaintGlyph(
      Canvas, X, Y, TcxRadioGlyphKey{State, Checked, PainterStyleToKind(PainterStyle()), Focused, false}, BrushColor);
}

// Asks the same cache that draws the glyph, so the space reserved agrees with what is painted.
SIZE TcxCustomLookAndFeelPainter::RadioButtonExtent() const { return RadioGlyphCache()->GlyphSize(); }

void TcxCustomLookAndFeelPainter::PaintLabelLine(TcxCanvas* Canvas, RECT R, TColor DarkColor, TColor LightColor,
                                                 bool Vertical) const {
  // Only the two long sides are drawn, one pixel each, which together fill the two pixels of
  // LabelLineWidth. Either colour may be left at clDefault on its own and then takes its system
  // colour.
  Canvas->DrawEdgeSides(R, DarkColor == clDefault ? clBtnShadow : DarkColor,
                        LightColor == clDefault ? clBtnHighlight : LightColor,
                        Vertical ? TcxBorders{bLeft, bRight} : TcxBorders{bTop, bBottom}, 1);
}

int TcxCustomLookAndFeelPainter::LabelLineWidth() const { return 2; }

// ---------------------------------------------------------------- headers

void TcxCustomLookAndFeelPainter::PaintHeader(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours,
                                              TcxBorders Borders, TcxPaintButtonState State, TAlignment HAlign,
                                              TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                              const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                                              TcxDrawBackgroundEvent CustomDraw) const {
  // The border takes all of R, while the fill below is held to HeaderTextAreaBounds, which steps
  // in only on the sides listed in Borders. A side not listed is thus filled right up to its edge.
  PaintHeaderBorder(Canvas, R, Neighbours, Borders);
  PaintCellContent(Canvas, HeaderTextAreaBounds(R, Borders), TextR, State, HAlign, VAlign, MultiLine, ShowEndEllipsis,
                   Text, Font, TextColor, BkColor, CustomDraw);
}

// Passes everything on unchanged, so a painter that overrides PaintHeader alone changes both ways
// of drawing a header.
void TcxCustomLookAndFeelPainter::PaintHeaderWithTextBounds(
    TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours, TcxBorders Borders, TcxPaintButtonState State,
    TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis, const std::string& Text,
    TFont* Font, TColor TextColor, TColor BkColor, TcxDrawBackgroundEvent CustomDraw) const {
  PaintHeader(Canvas, R, TextR, Neighbours, Borders, State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font,
              TextColor, BkColor, CustomDraw);
}

void TcxCustomLookAndFeelPainter::PaintHeaderBorder(TcxCanvas*, RECT, TcxBorders, TcxBorders) const {}

// Inverting is its own undo: a second call on the same pixels brings the normal look back. Call it
// once for each fresh drawing of the header.
void TcxCustomLookAndFeelPainter::PaintHeaderPressed(TcxCanvas* Canvas, RECT R) const { Canvas->InvertRect(R); }

void TcxCustomLookAndFeelPainter::PaintHeaderSection(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Borders,
                                                     TcxPaintButtonState State, TAlignment HAlign,
                                                     TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                                     const std::string& Text, TFont* Font, TColor TextColor,
                                                     TColor BkColor) const {
  PaintHeaderSectionBorder(Canvas, R, Borders, State);
  // The text rectangle is already shifted for a pressed section when it is passed on. The methods
  // that receive it must not shift it again.
  PaintHeaderSectionContent(Canvas, HeaderSectionContentBounds(R, State), HeaderSectionTextBounds(TextR, State), State,
                            HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font, TextColor, BkColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionBorder(TcxCanvas*, RECT, TcxBorders, TcxPaintButtonState) const {}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionContent(TcxCanvas* Canvas, RECT R, RECT TextR,
                                                            TcxPaintButtonState State, TAlignment HAlign,
                                                            TcxAlignmentVert VAlign, bool MultiLine,
                                                            bool ShowEndEllipsis, const std::string& Text, TFont* Font,
                                                            TColor TextColor, TColor BkColor) const {
  Canvas->FillRectColor(R, BkColor);
  PaintHeaderSectionText(Canvas, TextR, State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font, TextColor);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSectionText(TcxCanvas* Canvas, RECT TextR, TcxPaintButtonState State,
                                                         TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                                                         bool ShowEndEllipsis, const std::string& Text, TFont* Font,
                                                         TColor TextColor) const {
  if (Text.empty()) return;
  Canvas->BrushObject()->SetStyle(bsClear);
  if (Font) Canvas->AssignFontObject(Font);
  const TcxTextFlags flags = CellTextFlags(HAlign, VAlign, MultiLine, ShowEndEllipsis);
  // Disabled text is embossed and ignores TextColor: a highlight copy goes one pixel right and
  // down, then the shadow copy is drawn over it at the true position. In the opposite order the
  // highlight would cover part of the letters.
  if (State == pbsDisabled) {
    RECT r = TextR;
    OffsetRect(&r, 1, 1);
    Canvas->FontObject()->SetColor(clBtnHighlight);
    Canvas->DrawTextFlags(Text, r, flags);
    Canvas->FontObject()->SetColor(clBtnShadow);
  } else {
    Canvas->FontObject()->SetColor(TextColor);
  }
  // Shared by both branches: for a disabled section this is the second, upper copy, in other
  // states the only one.
  Canvas->DrawTextFlags(Text, TextR, flags);
  Canvas->BrushObject()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintHeaderSeparator(TcxCanvas* Canvas, RECT R, int Indent, TColor Color,
                                                       const TcxViewParams& ViewParams) const {
  // With {0, 0, 100, 2} and an Indent of 5, the view parameters fill columns 0 to 4 and 95 to 99,
  // and Color fills 5 to 94. R must be at least twice Indent wide, as nothing is clamped.
  Canvas->FillWithViewParams(RECT{R.left, R.top, R.left + Indent, R.bottom}, ViewParams);
  Canvas->FillWithViewParams(RECT{R.right - Indent, R.top, R.right, R.bottom}, ViewParams);
  Canvas->FillRectColor(RECT{R.left + Indent, R.top, R.right - Indent, R.bottom}, Color);
}

void TcxCustomLookAndFeelPainter::DrawSortingArrow(TcxCanvas* Canvas, RECT R, bool Ascending, TColor FirstColor,
                                                   TColor SecondColor) const {
  // The size is a virtual answer and is zero in this class, so a painter that uses this arrow has
  // to supply its own SortMarkExtent.
  const SIZE s = SortMarkExtent();
  const int l = (R.left + R.right - s.cx) / 2, t = (R.top + R.bottom - s.cy) / 2;
  // r and b are the last pixels inside the mark, not the edges past it. A 9 by 5 mark in a 16 by
  // 16 area gives l 3, t 5, r 11, b 9 and mid 7, so both slanted edges run at exactly 45 degrees.
  // An odd width keeps the tip centred.
  const int r = l + s.cx - 1, b = t + s.cy - 1, mid = l + (s.cx - 1) / 2;
  if (Ascending) {
    Line(Canvas, mid, t, r + 1, b + 1, FirstColor);   // right edge
    Line(Canvas, l, b, r + 1, b, FirstColor);         // base
    // Drawn last, so the tip and the left corner of the base, which two lines share, end up in
    // SecondColor.
    Line(Canvas, mid, t, l - 1, b + 1, SecondColor);  // left edge
  } else {
    // Pointing down, the flat side is on top and so takes SecondColor. In both directions
    // FirstColor marks the right and bottom edges and SecondColor the left and top ones, which
    // keeps the apparent light in one place.
    Line(Canvas, mid, b, r + 1, t - 1, FirstColor);
    Line(Canvas, l, t, r + 1, t, SecondColor);
    Line(Canvas, mid, b, l - 1, t - 1, SecondColor);
  }
}

void TcxCustomLookAndFeelPainter::PaintSortingMark(TcxCanvas*, RECT, bool) const {}
// Neighbours are ignored here: each header draws all four sides. A painter whose headers share a
// line between them leaves out a side in its override.
TcxBorders TcxCustomLookAndFeelPainter::HeaderBordersFor(TcxBorders) const { return cxBordersAll; }
int TcxCustomLookAndFeelPainter::HeaderBorderWidth() const { return 0; }

// A side that is wanted but not drawn by this header belongs to its neighbour, so the rectangle
// reaches out over it.
RECT TcxCustomLookAndFeelPainter::HeaderContentBounds(RECT R, TcxBorders Neighbours, TcxBorders Borders) const {
  const TcxBorders own = HeaderBordersFor(Neighbours);
  const int w = HeaderBorderWidth();
  // With a border width of 1 and the left side missing from own, left goes from 0 to -1.
  // HeaderTextAreaBounds called with the same Borders then steps back in to 0, so no room is lost
  // for a line that is not there.
  if (Borders.Contains(bLeft) && !own.Contains(bLeft)) R.left -= w;
  if (Borders.Contains(bTop) && !own.Contains(bTop)) R.top -= w;
  if (Borders.Contains(bRight) && !own.Contains(bRight)) R.right += w;
  if (Borders.Contains(bBottom) && !own.Contains(bBottom)) R.bottom += w;
  return R;
}

RECT TcxCustomLookAndFeelPainter::HeaderTextAreaBounds(RECT R, TcxBorders Borders) const {
  const int w = HeaderBorderWidth();
  if (Borders.Contains(bLeft)) R.left += w;
  if (Borders.Contains(bTop)) R.top += w;
  if (Borders.Contains(bRight)) R.right -= w;
  if (Borders.Contains(bBottom)) R.bottom -= w;
  return R;
}

bool TcxCustomLookAndFeelPainter::HeaderDrawsTextFirst() const { return true; }
// Both borders plus two pixels above and below the text: a font height of 13 with a border width
// of 1 gives 19.
int TcxCustomLookAndFeelPainter::HeaderHeightFor(int FontHeight) const {
  return 2 * HeaderBorderWidth() + FontHeight + 4;
}
int TcxCustomLookAndFeelPainter::HeaderSectionBorderWidth(TcxPaintButtonState) const { return 1; }

// Moves the caption one pixel right and down while pressed. Only the text moves; the content
// rectangle keeps its place.
RECT TcxCustomLookAndFeelPainter::HeaderSectionTextBounds(RECT R, TcxPaintButtonState State) const {
  if (State == pbsPressed) OffsetRect(&R, 1, 1);
  return R;
}

RECT TcxCustomLookAndFeelPainter::HeaderSectionContentBounds(RECT R, TcxPaintButtonState State) const {
  const int w = HeaderSectionBorderWidth(State);
  return Deflated(R, w, w);
}

// Both side borders widen the header alike.
int TcxCustomLookAndFeelPainter::HeaderWidthFor(TcxCanvas* Canvas, TcxBorders Borders, const std::string& Text,
                                                TFont* Font) const {
  // The font has to be in place before the text is measured, and it stays selected on the canvas
  // afterwards. A text 30 pixels wide with both side borders of width 1 gives 36.
  if (Font) Canvas->AssignFontObject(Font);
  int w = Canvas->WidthOfText(Text) + 4;
  if (Borders.Contains(bLeft)) w += HeaderBorderWidth();
  if (Borders.Contains(bRight)) w += HeaderBorderWidth();
  return w;
}

bool TcxCustomLookAndFeelPainter::HeaderHotTrack() const { return false; }
// Reserves a fixed width of 16, while the height follows the painter's own sort mark.
SIZE TcxCustomLookAndFeelPainter::SortingMarkAreaSize() const { return SIZE{16, SortMarkExtent().cy}; }
SIZE TcxCustomLookAndFeelPainter::SortMarkExtent() const { return SIZE{0, 0}; }

// ---------------------------------------------------------------- footers and filter

void TcxCustomLookAndFeelPainter::FillFooterBackground(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color,
                                                       TBitmap* Bitmap) const {
  FillBackground(Canvas, R, Transparent, Color, Bitmap);
}

// Footers follow the header's order, so overriding the header's answer changes both unless the
// footer's is overridden too.
bool TcxCustomLookAndFeelPainter::FooterDrawsTextFirst() const { return HeaderDrawsTextFirst(); }
TColor TcxCustomLookAndFeelPainter::FooterAreaBackColor() const { return StyleColor16(); }
TColor TcxCustomLookAndFeelPainter::FooterAreaFontColor() const { return StyleColor17(); }
TcxBorders TcxCustomLookAndFeelPainter::FooterBordersFor() const { return cxBordersAll; }
int TcxCustomLookAndFeelPainter::FooterBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellBorderWidth() const { return 0; }
int TcxCustomLookAndFeelPainter::FooterCellInset() const { return 0; }
bool TcxCustomLookAndFeelPainter::FooterCellsBeforeBorder() const { return true; }
TColor TcxCustomLookAndFeelPainter::FooterSeparatorLineColor() const { return clBtnShadow; }
int TcxCustomLookAndFeelPainter::FooterSeparatorWidth() const { return 1; }

void TcxCustomLookAndFeelPainter::PaintFooterCell(TcxCanvas* Canvas, RECT R, TAlignment HAlign, TcxAlignmentVert VAlign,
                                                  bool MultiLine, const std::string& Text, TFont* Font,
                                                  TColor TextColor, TColor BkColor,
                                                  TcxDrawBackgroundEvent CustomDraw) const {
  // The border comes first and the content is then painted inside it. A footer cell has no button
  // states, hence pbsNormal, and its text is cut without an ellipsis.
  PaintFooterCellBorder(Canvas, R);
  PaintCellContent(Canvas, FooterCellContentBounds(R), FooterCellTextBounds(R), pbsNormal, HAlign, VAlign, MultiLine,
                   false, Text, Font, TextColor, BkColor, CustomDraw);
}

void TcxCustomLookAndFeelPainter::PaintFooterBorder(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas*, RECT) const {}

void TcxCustomLookAndFeelPainter::PaintFooterContent(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams) const {
  if (!IsRectEmpty(&R)) Canvas->FillWithViewParams(R, ViewParams);
}

void TcxCustomLookAndFeelPainter::PaintFooterSeparator(TcxCanvas* Canvas, RECT R) const {
  // The colour comes from a virtual method, so a look can recolour the separator without replacing
  // this drawing.
  Canvas->FillRectColor(R, FooterSeparatorLineColor());
}

void TcxCustomLookAndFeelPainter::PaintFilterButtonFor(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                       bool Checked) const {
  PaintCheckButtonFor(Canvas, R, State, Checked);
}

void TcxCustomLookAndFeelPainter::PaintFilterCloseButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  PaintButtonFrame(Canvas, R, State);
  // The width is taken for the normal state whatever State is, so the face keeps its size while
  // the button is hovered or pressed.
  const int w = ButtonFrameWidth(pbsNormal);
  InflateRect(&R, -w, -w);
  Canvas->FillRectColor(R, ButtonFaceColor(State));
  // The cross is half the button's width, made odd so that its diagonals meet in one pixel: 16
  // gives 8, then 7. In a 16 by 14 button it starts at (4, 3); shrinking R equally on all sides
  // did not move its centre.
  int a = FilterCloseButtonExtent().cx / 2;
  if (a % 2 == 0) --a;
  int x = (R.left + R.right - a) / 2, y = (R.top + R.bottom - a) / 2;
  // The comma keeps both steps under the condition, so a pressed cross moves diagonally by one
  // pixel.
  if (ButtonCrossState(State) == pbsPressed) ++x, ++y;
  const TColor color = ButtonGlyphColor(State, clDefault);
  // The second pass repeats both diagonals one column to the right, which makes the strokes two
  // pixels wide.
  for (int pass = 0; pass < 2; ++pass) {
    Line(Canvas, x + pass, y, x + pass + a, y + a, color);
    Line(Canvas, x + pass, y + a - 1, x + pass + a, y - 1, color);
  }
}

void TcxCustomLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas*, RECT, TcxPaintButtonState, bool) const {}

void TcxCustomLookAndFeelPainter::PaintFilterPanel(TcxCanvas* Canvas, RECT R, bool Transparent, TColor Color,
                                                   TBitmap* Bitmap) const {
  FillBackground(Canvas, R, Transparent, Color, Bitmap);
}

SIZE TcxCustomLookAndFeelPainter::FilterActivateButtonExtent() const { return SIZE{13, 13}; }
SIZE TcxCustomLookAndFeelPainter::FilterCloseButtonExtent() const { return SIZE{16, 14}; }
SIZE TcxCustomLookAndFeelPainter::FilterDropDownButtonExtent() const { return SIZE{15, 0}; }

// ---------------------------------------------------------------- windows, tabs and indicators

void TcxCustomLookAndFeelPainter::PaintWindowContent(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillRectColor(R, clBtnFace);
}

bool TcxCustomLookAndFeelPainter::PopupBorderFlat() const { return true; }
void TcxCustomLookAndFeelPainter::PaintTab(TcxCanvas*, RECT, RECT, TcxPaintButtonState, TcxBorders, const std::string&,
                                           TFont*, TColor, bool) const {}
void TcxCustomLookAndFeelPainter::PaintTabBorder(TcxCanvas*, RECT, TcxBorder, TcxBorders, bool) const {}
void TcxCustomLookAndFeelPainter::PaintTabsRoot(TcxCanvas*, RECT, TcxBorders, bool) const {}
bool TcxCustomLookAndFeelPainter::TabPaintingAvailable() const { return false; }
bool TcxCustomLookAndFeelPainter::TabHotTrack() const { return false; }
int TcxCustomLookAndFeelPainter::TabBorderWidth() const { return 0; }

void TcxCustomLookAndFeelPainter::PaintIndicatorCustomizeMark(TcxCanvas* Canvas, RECT R, TColor Color) const {
  Canvas->SetBrushColor(Color);
  // Five one-pixel rows, two apart, take up nine rows; in a height of 13 they fall on rows 2, 4,
  // 6, 8 and 10.
  const int top = (R.top + R.bottom - 9) / 2;
  for (int row = 0; row < 5; ++row) {
    const int y = top + 2 * row;
    // The right end works out as R.right - 3, matching the margin of three on the left. R must be
    // wider than eight pixels for a bar to remain.
    Canvas->FillRectColor(RECT{R.left + 5, y, R.left + 3 + (R.right - R.left - 6), y + 1});
    // Every other row, beginning with the first, gets a one-pixel dot before its bar, with one
    // empty column between them.
    if (row % 2 == 0) Canvas->FillRectColor(RECT{R.left + 3, y, R.left + 4, y + 1});
  }
}

void TcxCustomLookAndFeelPainter::PaintIndicatorImage(TcxCanvas* Canvas, RECT R, int Kind) const {
  // Kinds count from 1; zero or less means an indicator without a picture.
  if (Kind <= 0) return;
  TCustomImageList* images = IndicatorImages();
  // Kind may equal the image count, because the index drawn is Kind - 1. A missing list or a Kind
  // past its end simply draws no picture.
  if (!images || Kind > images->GetCount()) return;
  // The image is centred at its own size and not scaled, so a cell smaller than the image is
  // overdrawn on its sides.
  const int x = (R.left + R.right - images->GetWidth()) / 2, y = (R.top + R.bottom - images->GetHeight()) / 2;
  images->Draw(Canvas->GetCanvas(), x, y, Kind - 1);
}

void TcxCustomLookAndFeelPainter::PaintIndicatorItem(TcxCanvas* Canvas, RECT R, int Kind, TColor Color) const {
  PaintIndicatorItemEx(Canvas, R, Kind, Color, {});
}

void TcxCustomLookAndFeelPainter::PaintIndicatorItemEx(TcxCanvas* Canvas, RECT R, int Kind, TColor Color,
                                                       TcxBorders Neighbours) const {
  // Used for its border and background only. As the text is empty, DrawCellText returns before it
  // needs the null font or the text colour. The picture has to follow, since the header's fill
  // would cover it.
  PaintHeader(Canvas, R, R, Neighbours, HeaderBordersFor(Neighbours), pbsNormal, taCenter, vaCenter, false, false, "",
              nullptr, clBtnText, Color);
  PaintIndicatorImage(Canvas, R, Kind);
}

bool TcxCustomLookAndFeelPainter::IndicatorItemsFirst() const { return true; }

// ---------------------------------------------------------------- navigation, calendars and progress

TcxNavigationButtonMetrics TcxCustomLookAndFeelPainter::NavigationButtonMetrics(bool Next) const {
  TcxNavigationButtonMetrics m;
  m.Size = SIZE{7, 7};
  // The two-pixel margin is on the side where the button has a border line: left for Next, right
  // for the other direction. The opposite side is open and needs none, which matches the sides
  // PaintNavigationButton draws.
  m.Borders = Next ? RECT{2, 6, 0, 6} : RECT{0, 6, 2, 6};
  return m;
}

void TcxCustomLookAndFeelPainter::NavigationButtonLayout(RECT R, bool Next, RECT& ArrowR, RECT& ContentR,
                                                         RECT& TextR) const {
  const TcxNavigationButtonMetrics m = NavigationButtonMetrics(Next);
  // For Next and R {0, 0, 9, 60} the content is {2, 6, 9, 54}, the arrow {2, 6, 9, 13} and the
  // caption {2, 19, 9, 54}.
  ContentR =
      RECT{R.left + m.Borders.left, R.top + m.Borders.top, R.right - m.Borders.right, R.bottom - m.Borders.bottom};
  const int l = (ContentR.left + ContentR.right - m.Size.cx) / 2;
  ArrowR = RECT{l, ContentR.top, l + m.Size.cx, ContentR.top + m.Size.cy};
  // The caption keeps the top border's distance from the arrow; none when no room is left.
  TextR = RECT{ContentR.left, ArrowR.bottom + m.Borders.top, ContentR.right, ContentR.bottom};
  // A button 24 high has content down to 18 but a caption starting at 19. The result is then set
  // to zeros, which a caller can test with IsRectEmpty instead of meeting a reversed rectangle.
  if (TextR.bottom <= TextR.top || TextR.right <= TextR.left) TextR = RECT{0, 0, 0, 0};
}

void TcxCustomLookAndFeelPainter::PaintNavigationArrow(TcxCanvas* Canvas, RECT R, bool Next, TColor Color) const {
  Canvas->SetBrushColor(Color);
  // Rounding up makes the two arms meet in the middle row when the height is odd: 7 rows give 4
  // steps, and the last one paints row 3 twice.
  const int h = R.bottom - R.top, steps = (h + 1) / 2;
  for (int i = 0; i < steps; ++i) {
    // Both arms start on the side away from the direction of travel and move one pixel per row
    // towards the middle. For Next in a 7 by 7 area the two-pixel strokes begin at column 0 and
    // end at columns 3 and 4; the other direction mirrors this from the right edge.
    const int x = Next ? R.left + i : R.right - 2 - i;
    Canvas->FillRectColor(RECT{x, R.top + i, x + 2, R.top + i + 1});
    Canvas->FillRectColor(RECT{x, R.bottom - 1 - i, x + 2, R.bottom - i});
  }
  // A full-height bar stands at the edge the arms point to: column 6 for Next in a 7 by 7 area,
  // column 0 for the other direction.
  const int tip = Next ? R.right - 1 : R.left;
  Canvas->FillRectColor(RECT{tip, R.top, tip + 1, R.bottom});
}

void TcxCustomLookAndFeelPainter::PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                                                        TcxPaintButtonState State) const {
  Canvas->FillRectColor(R, clBtnFace);
  // The side facing the way the button leads is left open: right for Next, left otherwise.
  const TcxBorders sides = Next ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  Canvas->FillBorders(R, clBtnShadow, 1, sides);
  // One pixel inside the shadow line, on the same sides.
  RECT inner{R.left, R.top + 1, R.right, R.bottom - 1};
  // Top and bottom are already one pixel in. Of the two upright sides only the one with a shadow
  // line moves, so the bevel still reaches the open edge.
  if (Next)
    inner.left += 1;
  else
    inner.right -= 1;
  const bool pressed = State == pbsPressed;
  // A pressed button has shadow where a raised one has highlight, so it looks sunken.
  Canvas->DrawEdgeSides(inner, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : clBtnFace, sides, 1);
  PaintNavigationArrow(Canvas, ArrowR, Next, ButtonGlyphColor(State, clDefault));
}

void TcxCustomLookAndFeelPainter::PaintRotatedButton(TcxCanvas* Canvas, RECT R, bool Next, TcxPaintButtonState State,
                                                     RECT TextR, const std::string& Text) const {
  RECT arrow, content, text;
  NavigationButtonLayout(R, Next, arrow, content, text);
  PaintNavigationButton(Canvas, R, arrow, Next, State);
  // The button and its arrow are complete at this point, so one without a caption leaves before
  // the font is touched.
  if (IsRectEmpty(&TextR) || Text.empty()) return;
  // The caption reads upwards, as on a button turned a quarter to the left.
  TFont* font = Canvas->FontObject();
  const int oldOrientation = font->GetOrientation();
  // Font orientation is in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
  font->SetOrientation(900);
  font->SetColor(ButtonGlyphColor(State, clDefault));
  Canvas->BrushObject()->SetStyle(bsClear);
  const SIZE size = Canvas->MeasureText(Text);
  Canvas->PushClipRegion();
  // A caption longer than its rectangle is cut off here instead of running over the arrow.
  Canvas->IntersectClip(TextR);
  // The text is held as UTF-8 while TextOutW takes UTF-16, so the length passed is that of the
  // converted string, not the byte count of Text.
  const std::wstring w = Utf8ToWide(Text);
  // The text runs upwards, so its height is centred across and its length along the rectangle,
  // starting from the lower end. In {0, 0, 20, 100} a text measuring 60 by 12 starts at (4, 80)
  // and ends at row 20.
  TextOutW(Canvas->DeviceContext(), (TextR.left + TextR.right - size.cy) / 2, (TextR.top + TextR.bottom + size.cx) / 2,
           w.c_str(), static_cast<int>(w.size()));
  Canvas->PopClipRegion();
  Canvas->BrushObject()->SetStyle(bsSolid);
  // The font belongs to the canvas, so text drawn later would come out turned if the old
  // orientation were not put back. The font colour is not restored.
  font->SetOrientation(oldOrientation);
}

void TcxCustomLookAndFeelPainter::DrawMonthArrows(TcxCanvas* Canvas, RECT R, int Positions, int ArrowOffset,
                                                  TColor Color) const {
  // Keeps the arrows clear of the header's frame above and of the last row below.
  RECT area{R.left, R.top + FrameBorderWidth() + 1, R.right, R.bottom - 1};
  int h = (area.bottom - area.top) / 2;
  // An odd height gives the arrow a middle row for its tip: an area of 18 rows gives 9, so half is
  // 4. An area of fewer than two rows ends at -1 and draws nothing.
  if (h % 2 == 0) --h;
  if (h <= 0) return;
  const int cy = (area.top + area.bottom) / 2, half = h / 2;
  if (Positions & 1) {
    // The tip then lies exactly ArrowOffset in from the left edge, with the upright base half a
    // height further in.
    const int base = area.left + ArrowOffset + half;
    const TcxArrowPoints p{{base, cy - half}, {base - half, cy}, {base, cy + half}};
    DrawTriangle(Canvas, p, Color);
  }
  if (Positions & 2) {
    // Mirrors the left arrow. The extra 1 is there because the right edge lies one past the last
    // pixel.
    const int base = area.right - ArrowOffset - half - 1;
    const TcxArrowPoints p{{base, cy - half}, {base + half, cy}, {base, cy + half}};
    DrawTriangle(Canvas, p, Color);
  }
}

void TcxCustomLookAndFeelPainter::PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                                                   const TcxViewParams& ViewParams, int ArrowOffset) const {
  TcxBorders neighbours;
  // No arrow on a side is taken to mean that another month's header adjoins there, so a painter
  // may leave out the border between them.
  if (!(Positions & 1)) neighbours += bLeft;
  if (!(Positions & 2)) neighbours += bRight;
  PaintHeader(Canvas, R, R, neighbours, HeaderBordersFor(neighbours), pbsNormal, taCenter, vaCenter, false, false, Text,
              ViewParams.Font, ViewParams.TextColor, ViewParams.Color);
  // Comes after the header, whose background fill would cover the arrows.
  DrawMonthArrows(Canvas, R, Positions, ArrowOffset, clWindowText);
}

void TcxCustomLookAndFeelPainter::PaintSecondaryBorder(TcxCanvas* Canvas, RECT R) const {
  PaintControlBorder(Canvas, R);
}

void TcxCustomLookAndFeelPainter::PaintProgressTrack(TcxCanvas* Canvas, RECT Bounds, RECT ProgressR,
                                                     const TcxViewParams& ViewParams, bool FrameOnly) const {
  Canvas->FillBorders(Bounds, clGray, 1, cxBordersAll);
  // FrameOnly leaves out the track's fill, not the bar: the frame and the progress part are drawn
  // either way.
  if (!FrameOnly) Canvas->FillWithViewParams(Deflated(Bounds, 1, 1), ViewParams);
  // ProgressR is used as given, without limiting it to Bounds, so the caller has to keep it inside
  // the frame.
  Canvas->FillRectColor(ProgressR, clNavy);
}

void TcxCustomLookAndFeelPainter::PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  PaintButton(Canvas, R, "", State, true);
}

void TcxCustomLookAndFeelPainter::PaintSplitterBorder(TcxCanvas*, RECT, const TcxViewParams&, bool) const {}
// One pixel more on each side than the frame that PaintProgressTrack draws.
RECT TcxCustomLookAndFeelPainter::ProgressOffsets() const { return RECT{2, 2, 2, 2}; }
int TcxCustomLookAndFeelPainter::SeparatorBorderWidth() const { return 1; }

void TcxCustomLookAndFeelPainter::PaintClock(TcxCanvas* Canvas, RECT R, double Time, TColor BackColor) const {
  const int cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  // Half the shorter side, less two pixels, as the hour marks reach one pixel beyond the point
  // they are centred on.
  const double radius = std::min(R.right - R.left, R.bottom - R.top) / 2.0 - 2;
  const double pi = 3.14159265358979323846;
  auto at = [&](double Angle, double Fraction) {
    // Angle 0 points to twelve o'clock and grows clockwise, which is why sine drives x and cosine
    // is subtracted from y. Fraction is a share of the radius, where 1.0 is the ring of hour
    // marks.
    return POINT{cx + static_cast<LONG>(std::lround(std::sin(Angle) * radius * Fraction)),
                 cy - static_cast<LONG>(std::lround(std::cos(Angle) * radius * Fraction))};
  };
  // Saves the clipping, because the loop below cuts holes into it that must not outlast the clock.
  Canvas->PushClipRegion();
  for (int h = 0; h < 12; ++h) {
    const POINT p = at(h * pi / 6, 1.0);
    Canvas->FillRectColor(RECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2}, clTeal);
    Canvas->FillRectColor(RECT{p.x - 1, p.y - 1, p.x, p.y}, clAqua);
    Canvas->FillRectColor(RECT{p.x + 1, p.y + 1, p.x + 2, p.y + 2}, clBtnText);
    // Each finished mark is taken out of the clip region. The background filled next and the hands
    // drawn after it then cannot paint over the marks, and the marks do not have to be redrawn.
    Canvas->ExcludeRectFromClip(RECT{p.x - 1, p.y - 1, p.x + 2, p.y + 2});
  }
  Canvas->FillRectColor(R, BackColor);
  // Only the time of day counts, not the day number. For 0.75 the hours are 18 mod 12, or 6, so
  // the hour hand points straight down, while the minutes and seconds are 0 and point up.
  const double dayFraction = Time - std::floor(Time);
  const double hours = std::fmod(dayFraction * 24.0, 12.0), minutes = std::fmod(dayFraction * 1440.0, 60.0);
  const double seconds = std::fmod(dayFraction * 86400.0, 60.0);
  auto hand = [&](double Angle, double Width, double From, double To) {
    // Width is in pixels but the point function wants shares of the radius. With a radius of 48
    // the hour hand's 9 gives about 0.094, or 4.5 pixels to each side. The lower bound of 1
    // prevents a division by zero in a tiny rectangle.
    const double side = Width / 2.0 / std::max(radius, 1.0);
    // A four-cornered kite: a short tail behind the centre, a corner to each side of it, and the
    // tip.
    const POINT p[4] = {at(Angle + pi, From), at(Angle - pi / 2, side), at(Angle, To), at(Angle + pi / 2, side)};
    Canvas->SetBrushColor(clTeal);
    Canvas->PenObject()->SetColor(clTeal);
    Canvas->PolygonOf(p, 4);
  };
  // The hours keep their fraction, so this hand creeps between marks: at half past three it stands
  // midway between 3 and 4. It is the wider and shorter of the two.
  hand(hours * pi / 6, 9, 0.15, 0.75);
  hand(minutes * pi / 30, 7, 0.20, 0.85);
  const POINT tip = at(seconds * pi / 30, 0.90);
  Line(Canvas, cx, cy, tip.x, tip.y, clRed);
  // Brings back the clipping from before the marks, for whatever is painted next.
  Canvas->PopClipRegion();
}

void TcxCustomLookAndFeelPainter::PaintEditorButton(TcxCanvas*, RECT, TcxPaintButtonState) const {}
int TcxCustomLookAndFeelPainter::EditorButtonIndent() const { return 0; }
SIZE TcxCustomLookAndFeelPainter::EditorButtonSize() const { return SIZE{0, 0}; }
TColor TcxCustomLookAndFeelPainter::EditorButtonFontColor() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::ContainerBorderColor() const { return clDefault; }

void TcxCustomLookAndFeelPainter::PaintNavigatorGlyph(TcxCanvas* Canvas, TCustomImageList* Images, int ImageIndex,
                                                      RECT R, bool Enabled) const {
  // Without an image list nothing is drawn. The glyph goes to the top left corner of R, neither
  // centred nor scaled.
  if (Images) Images->Draw(Canvas->GetCanvas(), R.left, R.top, ImageIndex, Enabled);
}

SIZE TcxCustomLookAndFeelPainter::NavigatorGlyphExtent() const { return SIZE{0, 0}; }
void TcxCustomLookAndFeelPainter::PaintProgressBorder(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintProgressChunk(TcxCanvas*, RECT) const {}
RECT TcxCustomLookAndFeelPainter::ProgressBorderWidths() const { return RECT{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::ProgressFontColor() const { return clDefault; }

// ---------------------------------------------------------------- group boxes, panels, track bars

void TcxCustomLookAndFeelPainter::PaintGroupBoxBackground(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxCaption(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintGroupBoxContent(TcxCanvas*, RECT) const {}
RECT TcxCustomLookAndFeelPainter::GroupBoxBorderWidths() const { return RECT{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::GroupBoxFontColor() const { return clDefault; }
bool TcxCustomLookAndFeelPainter::GroupBoxTransparent() const { return false; }

// A panel borrows the group box background and ignores the control and both gradient colours. A
// painter that overrides only the group box drawing changes its panels as well.
void TcxCustomLookAndFeelPainter::PaintPanelBackground(TcxCanvas* Canvas, TControl*, RECT R, TColor, TColor) const {
  PaintGroupBoxBackground(Canvas, R);
}

void TcxCustomLookAndFeelPainter::PaintPanelBorders(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintPanelCaption(TcxCanvas* Canvas, RECT R) const {
  PaintGroupBoxCaption(Canvas, R);
}

// Unlike the background and caption, the content does not go through the group box method but is
// filled with the button face.
void TcxCustomLookAndFeelPainter::PaintPanelContent(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillRectColor(R, clBtnFace);
}

RECT TcxCustomLookAndFeelPainter::PanelBorderWidths() const { return RECT{0, 0, 0, 0}; }
TColor TcxCustomLookAndFeelPainter::PanelFontColor() const { return clDefault; }
void TcxCustomLookAndFeelPainter::PaintTrackBarTrack(TcxCanvas*, RECT) const {}
void TcxCustomLookAndFeelPainter::PaintTrackBarThumb(TcxCanvas*, RECT, TcxPaintButtonState) const {}
// The zero sizes here go with the empty drawings. A painter that draws a track bar or splitter has
// to override its size too, or layout will reserve no room for it.
SIZE TcxCustomLookAndFeelPainter::TrackBarThumbExtent() const { return SIZE{0, 0}; }
TColor TcxCustomLookAndFeelPainter::TrackBarTickColor() const { return clDefault; }
int TcxCustomLookAndFeelPainter::TrackBarTrackExtent() const { return 0; }
void TcxCustomLookAndFeelPainter::PaintSplitter(TcxCanvas*, RECT, TcxPaintButtonState) const {}
SIZE TcxCustomLookAndFeelPainter::SplitterSize() const { return SIZE{0, 0}; }
