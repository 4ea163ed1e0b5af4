/*
 * Paints controls in two looks, a flat one with thin two-colour edges and an ultra-flat one with
 * single-colour lines and highlight-coloured hot and pressed states. Each painter is a shared
 * instance that supplies both metrics and drawing, and the two must agree: a frame width or inset
 * returned by one method is the space another method's lines take up. Scroll bars of both run
 * through one helper, which calls back into the painter for button and arrow. The flat painter
 * hands several parts, such as header borders and the filter button, to the standard painter.
 */
#include "suite/common/cxFlatPainters.h"

#include "framework/Font.h"
#include "framework/OwnedObject.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/cxStandardPainter.h"

namespace {

// Works on its own copy, so the caller's rectangle stays as it was. A rectangle too small for D
// comes back inverted or with no area, which IsRectEmpty reports as empty.
RECT Deflated(RECT R, int D) {
  InflateRect(&R, -D, -D);
  return R;
}

// Flat and ultra-flat scroll bars share their road; the ultra-flat one keeps the
// hot state and draws its arrow over the whole button.
void PaintFlatScrollBarPart(const TcxCustomLookAndFeelPainter* Painter, TcxCanvas* Canvas, bool Horizontal, RECT R,
                            TcxScrollBarPaintPart Part, TcxPaintButtonState State, bool UltraFlat) {
  // A disabled thumb is not drawn at all; the line buttons still are.
  if (IsRectEmpty(&R) || (Part == sppThumb && State == pbsDisabled)) return;
  // The flat look has no hot scroll buttons, so hot is painted as normal.
  if (State == pbsHot && !UltraFlat) State = pbsNormal;
  switch (Part) {
    case sppLineUp:
    case sppLineDown:
    case sppThumb: {
      Painter->PaintButton(Canvas, R, "", State, true);
      // The thumb is a bare button face without an arrow.
      if (Part == sppThumb) break;
      // The width is asked for the normal state, whatever State is, so the arrow keeps its place:
      // a flat 16 by 16 button always gets a 14 by 14 arrow area.
      const RECT arrow = UltraFlat ? R : Deflated(R, Painter->ButtonFrameWidth(pbsNormal));
      Painter->PaintStateArrow(Canvas, arrow, State, ArrowDirectionFor(Horizontal, Part));
      break;
    }
    case sppPageUp:
    case sppPageDown:
      // The page areas look the same in both styles and come from the standard painter.
      TcxStandardLookAndFeelPainter::Instance()->PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- flat

const TcxFlatLookAndFeelPainter* TcxFlatLookAndFeelPainter::Instance() {
  // Created on the first call and owned by the static, so callers must not free the pointer they
  // get.
  static const TOwned<TcxFlatLookAndFeelPainter> instance(TcxFlatLookAndFeelPainter::Create());
  return instance.get();
}

TcxPainterStyle TcxFlatLookAndFeelPainter::PainterStyle() const { return cpsFlat; }
int TcxFlatLookAndFeelPainter::FrameBorderWidth() const { return 1; }

void TcxFlatLookAndFeelPainter::PaintControlBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdge3D(R, true, true);
}

// The default button needs 2 because PaintButtonFrame puts a black line around its edge.
int TcxFlatLookAndFeelPainter::ButtonFrameWidth(TcxPaintButtonState State) const { return State == pbsDefault ? 2 : 1; }
int TcxFlatLookAndFeelPainter::PressedTextOffset() const { return 1; }
int TcxFlatLookAndFeelPainter::ButtonCaptionIndent() const { return 1; }

// For a default button of {0,0,75,25} the black line takes the outermost pixels and the edge moves
// in to {1,1,74,24}. A pressed button swaps the two edge colours and has no black line.
void TcxFlatLookAndFeelPainter::PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  if (State == pbsPressed) {
    Canvas->DrawEdgeSides(R, clBtnShadow, clBtnHighlight);
    return;
  }
  if (State == pbsDefault) {
    Canvas->FillBorders(R, clBlack, 1, cxBordersAll);
    R = Deflated(R, 1);
  }
  Canvas->DrawEdgeSides(R, clBtnHighlight, clBtnShadow);
}

// Matches PaintFlatScrollBarPart, which turns hot into normal for this painter.
bool TcxFlatLookAndFeelPainter::ScrollButtonsHotTrack() const { return false; }

void TcxFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R,
                                                   TcxScrollBarPaintPart Part, TcxPaintButtonState State) const {
  PaintFlatScrollBarPart(this, Canvas, Horizontal, R, Part, State, false);
}

int TcxFlatLookAndFeelPainter::ExpandButtonExtent() const { return 11; }

// The cross goes over the button face, inside its one-pixel frame: an extent of 11 leaves 9 for
// it.
void TcxFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const {
  PaintButton(Canvas, R, "", pbsNormal, true, Color);
  DrawExpandCross(Canvas, Deflated(R, 1), Expanded, clBtnText);
  // Taking the button out of the clip lets the caller fill the surrounding cell afterwards without
  // painting over it.
  Canvas->ExcludeRectFromClip(R);
}

void TcxFlatLookAndFeelPainter::PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  Canvas->DrawEdge3D(R, true, true);
  // Drawn after the edge, so the face colour wins wherever the edge reaches into this inner ring.
  Canvas->FillBorders(Deflated(R, 1), CheckFaceColor(State), 1, cxBordersAll);
}

void TcxFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours,
                                                  TcxBorders Borders) const {
  TcxStandardLookAndFeelPainter::Instance()->PaintHeaderBorder(Canvas, R, Neighbours, Borders);
}

// Same swap of edge colours for pressed as in PaintButtonFrame, but limited to the sides in
// Borders, so a section can leave out a side.
void TcxFlatLookAndFeelPainter::PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders,
                                                         TcxPaintButtonState State) const {
  if (State == pbsPressed)
    Canvas->DrawEdgeSides(R, clBtnShadow, clBtnHighlight, Borders);
  else
    Canvas->DrawEdgeSides(R, clBtnHighlight, clBtnShadow, Borders);
}

// Two different colours give the arrow its relief; the ultra-flat painter passes the same colour
// twice for a plain one.
void TcxFlatLookAndFeelPainter::PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const {
  DrawSortingArrow(Canvas, R, Ascending, clBtnHighlight, clBtnShadow);
}

int TcxFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
SIZE TcxFlatLookAndFeelPainter::SortMarkExtent() const { return SIZE{8, 7}; }
int TcxFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxFlatLookAndFeelPainter::FooterCellInset() const { return 1; }
void TcxFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdge3D(R, false, false);
}
// The edge flags are the opposite of the footer's own, which sets the cells off from the footer
// around them.
void TcxFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdge3D(R, true, true);
}

void TcxFlatLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                          bool Active) const {
  TcxStandardLookAndFeelPainter::Instance()->PaintFilterDropDownButton(Canvas, R, State, Active);
}

void TcxFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders,
                                               bool Vertical) const {
  TcxStandardLookAndFeelPainter::Instance()->PaintTabBorder(Canvas, R, Side, Borders, Vertical);
}

// Only the sides in Borders are drawn; the last argument makes no difference here.
void TcxFlatLookAndFeelPainter::PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool) const {
  Canvas->DrawEdge3D(R, false, false, Borders);
}

int TcxFlatLookAndFeelPainter::TabBorderWidth() const { return 1; }

void TcxFlatLookAndFeelPainter::PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams,
                                                    bool Horizontal) const {
  Canvas->DrawEdgeSides(R, clBtnHighlight, clBtnShadow,
                        Horizontal ? TcxBorders{bTop, bBottom} : TcxBorders{bLeft, bRight});
  // The fill spares the two lines just drawn and reaches one pixel past both ends: a horizontal
  // {0,0,100,6} is filled over {-1,1,101,5}, a vertical {0,0,6,100} over {1,-1,5,101}.
  if (Horizontal)
    InflateRect(&R, 1, -1);
  else
    InflateRect(&R, -1, 1);
  Canvas->FillWithViewParams(R, ViewParams);
}

// ---------------------------------------------------------------- ultra-flat

const TcxUltraFlatLookAndFeelPainter* TcxUltraFlatLookAndFeelPainter::Instance() {
  static const TOwned<TcxUltraFlatLookAndFeelPainter> instance(TcxUltraFlatLookAndFeelPainter::Create());
  return instance.get();
}

TcxPainterStyle TcxUltraFlatLookAndFeelPainter::PainterStyle() const { return cpsUltraFlat; }
int TcxUltraFlatLookAndFeelPainter::FrameBorderWidth() const { return 1; }

void TcxUltraFlatLookAndFeelPainter::PaintControlBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillBorders(R, clBtnShadow, 1, cxBordersAll);
}

// The 2 for a default button is the pair of nested lines that PaintButtonFrame draws for it.
int TcxUltraFlatLookAndFeelPainter::ButtonFrameWidth(TcxPaintButtonState State) const {
  return State == pbsDefault ? 2 : 1;
}

// Only hot and pressed tint the face; default and disabled buttons keep the normal colour and
// differ by their frame.
TColor TcxUltraFlatLookAndFeelPainter::ButtonFaceColor(TcxPaintButtonState State) const {
  if (State == pbsHot) return LightHighlightBlendColor();
  if (State == pbsPressed) return HighlightBlendColor();
  return clBtnFace;
}

// The pressed face is a highlight blend, so the glyph switches to the highlight text colour. Other
// states take the base painter's choice, which DefaultColor feeds.
TColor TcxUltraFlatLookAndFeelPainter::ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor) const {
  if (State == pbsPressed) return clHighlightText;
  return TcxCustomLookAndFeelPainter::ButtonGlyphColor(State, DefaultColor);
}

// Pressing shows in the colours alone, so the caption does not move as it does in the flat look.
int TcxUltraFlatLookAndFeelPainter::PressedTextOffset() const { return 0; }
int TcxUltraFlatLookAndFeelPainter::ButtonCaptionIndent() const { return 2; }

// A default button gets two nested one-pixel lines, which makes the 2 of ButtonFrameWidth. The
// other states get one line: text colour for normal, shadow for disabled, highlight for hot and
// pressed.
void TcxUltraFlatLookAndFeelPainter::PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  if (State == pbsDefault) {
    Canvas->FillBorders(R, clWindowFrame, 1, cxBordersAll);
    Canvas->FillBorders(Deflated(R, 1), clWindowFrame, 1, cxBordersAll);
    return;
  }
  const TColor color = State == pbsNormal ? clBtnText : State == pbsDisabled ? clBtnShadow : clHighlight;
  Canvas->FillBorders(R, color, 1, cxBordersAll);
}

// PaintFlatScrollBarPart keeps the hot state for this painter, so the buttons have a hot look to
// show.
bool TcxUltraFlatLookAndFeelPainter::ScrollButtonsHotTrack() const { return true; }

void TcxUltraFlatLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R,
                                                        TcxScrollBarPaintPart Part, TcxPaintButtonState State) const {
  PaintFlatScrollBarPart(this, Canvas, Horizontal, R, Part, State, true);
}

int TcxUltraFlatLookAndFeelPainter::ExpandButtonExtent() const { return 11; }

// Draws its own frame and face instead of going through PaintButton. clDefault as Color means the
// button face colour, and the clip exclusion at the end protects the finished button from later
// fills.
void TcxUltraFlatLookAndFeelPainter::PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const {
  Canvas->FillBorders(R, clBtnShadow, 1, cxBordersAll);
  Canvas->FillRectColor(Deflated(R, 1), Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(Canvas, R, Expanded, clBtnText);
  Canvas->ExcludeRectFromClip(R);
}

void TcxUltraFlatLookAndFeelPainter::PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  Canvas->FillBorders(R, clBtnText, 1, cxBordersAll);
  Canvas->FillBorders(Deflated(R, 1), CheckFaceColor(State), 1, cxBordersAll);
}

// The right and bottom lines are drawn whatever Borders says, while left and top appear only on
// request. Adjoining headers can thus share a line: with Borders holding just bTop, the sides
// drawn are top, right and bottom. Neighbours plays no part.
void TcxUltraFlatLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders,
                                                       TcxBorders Borders) const {
  TcxBorders sides{bRight, bBottom};
  if (Borders.Contains(bLeft)) sides += bLeft;
  if (Borders.Contains(bTop)) sides += bTop;
  Canvas->FillBorders(R, clBtnText, 1, sides);
}

// A single colour for all the lines; only the disabled state changes it, so pressed and hot must
// show through the section's fill.
void TcxUltraFlatLookAndFeelPainter::PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders,
                                                              TcxPaintButtonState State) const {
  Canvas->FillBorders(R, State == pbsDisabled ? clBtnShadow : clBlack, 1, Borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const {
  DrawSortingArrow(Canvas, R, Ascending, clBtnShadow, clBtnShadow);
}

int TcxUltraFlatLookAndFeelPainter::HeaderBorderWidth() const { return 1; }
SIZE TcxUltraFlatLookAndFeelPainter::SortMarkExtent() const { return SIZE{7, 8}; }

// Counterpart of PaintHeaderBorder: a header with a neighbour on the left or above drops that
// side, since the neighbour's own right or bottom line already stands there. Neighbours of bLeft
// alone leaves top, right and bottom.
TcxBorders TcxUltraFlatLookAndFeelPainter::HeaderBordersFor(TcxBorders Neighbours) const {
  TcxBorders b = cxBordersAll;
  if (Neighbours.Contains(bLeft)) b -= bLeft;
  if (Neighbours.Contains(bTop)) b -= bTop;
  return b;
}

int TcxUltraFlatLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxUltraFlatLookAndFeelPainter::FooterCellInset() const { return 2; }
// Must name the same sides as PaintFooterBorder draws.
TcxBorders TcxUltraFlatLookAndFeelPainter::FooterBordersFor() const { return TcxBorders{bRight, bBottom}; }

void TcxUltraFlatLookAndFeelPainter::PaintFooterBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillBorders(R, FooterSeparatorLineColor(), 1, {bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillBorders(R, FooterSeparatorLineColor(), 1, cxBordersAll);
}

// The frame comes first, then the face inside it, then the glyph on the face. An active filter
// turns the glyph blue in every state, ahead of the state's own colour.
void TcxUltraFlatLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                               bool Active) const {
  Canvas->FillBorders(R, StateFrameColor(State), 1, cxBordersAll);
  R = Deflated(R, 1);
  Canvas->FillRectColor(R, ButtonFaceColor(State));
  PaintDropDownGlyph(Canvas, R, Active ? clBlue : ButtonGlyphColor(State, clDefault));
}

SIZE TcxUltraFlatLookAndFeelPainter::FilterCloseButtonExtent() const { return SIZE{16, 15}; }

// Paints one side per call, as a strip TabBorderWidth thick cut from R. The side that closes the
// tab, right for horizontal tabs and bottom for vertical ones, is dark and the others are light.
// For a horizontal R of {0,0,60,20}, the right side is the dark strip {59,0,60,19}.
void TcxUltraFlatLookAndFeelPainter::PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders,
                                                    bool Vertical) const {
  const int w = TabBorderWidth();
  RECT strip = R;
  switch (Side) {
    case bLeft:
      strip.right = R.left + w;
      break;
    case bTop:
      strip.bottom = R.top + w;
      break;
    case bRight:
      strip.left = R.right - w;
      break;
    case bBottom:
      strip.top = R.bottom - w;
      break;
  }
  const bool dark = (!Vertical && Side == bRight) || (Vertical && Side == bBottom);
  // Stops short of the bottom corner, leaving that corner pixel to the bottom side.
  if (!Vertical && Side == bRight) strip.bottom -= w;
  Canvas->FillRectColor(strip, dark ? FrameDarkColor() : FrameLightColor());
}

// The same colour for both edges makes a plain line instead of a relief.
void TcxUltraFlatLookAndFeelPainter::PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool) const {
  Canvas->DrawEdgeSides(R, FrameLightColor(), FrameLightColor(), Borders, TabBorderWidth());
}

int TcxUltraFlatLookAndFeelPainter::TabBorderWidth() const { return 1; }

void TcxUltraFlatLookAndFeelPainter::PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams,
                                                         bool Horizontal) const {
  Canvas->DrawEdgeSides(R, StyleColor32(), StyleColor32(),
                        Horizontal ? TcxBorders{bTop, bBottom} : TcxBorders{bLeft, bRight});
  // As in the flat painter, the fill keeps off the two lines and runs a pixel past each end.
  if (Horizontal)
    InflateRect(&R, 1, -1);
  else
    InflateRect(&R, -1, 1);
  Canvas->FillWithViewParams(R, ViewParams);
}

TColor TcxUltraFlatLookAndFeelPainter::StyleColor32() const { return clBtnShadow; }

// A button too small for the inset of 3 gets its whole rectangle back instead of an empty one:
// {0,0,75,25} gives {3,3,72,22}, but a width of 6 gives R itself.
RECT TcxUltraFlatLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, RECT R) const {
  const RECT r = Deflated(R, 3);
  return IsRectEmpty(&r) ? R : r;
}

// Has to agree with PaintPlainButton: one pixel for the button's own line, and one more wherever
// the button lies on the outside of the group. With Count 3, the buttons get left and right widths
// of 2 and 1, 1 and 1, then 1 and 2; top and bottom are 2 throughout.
RECT TcxUltraFlatLookAndFeelPainter::ButtonGroupBorderWidths(int Count, int Index) const {
  RECT b{1, 2, 1, 2};
  if (Index == 0)
    b.left = 2;
  else if (Index == Count - 1)
    b.right = 2;
  return b;
}

// The cross keeps its normal look whatever the button's state.
TcxPaintButtonState TcxUltraFlatLookAndFeelPainter::ButtonCrossState(TcxPaintButtonState) const { return pbsNormal; }

// First leaves a one-pixel margin on the sides that face out of the group, then draws lines and
// fills the rest. For the first of three buttons in {0,0,20,20} the margin leaves {1,1,20,19}.
// Normal and disabled frame that and fill {2,2,19,18}.
void TcxUltraFlatLookAndFeelPainter::PaintPlainButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, int Count,
                                                      int Index, TColor FrameColor) const {
  ++R.top;
  --R.bottom;
  if (Index == 0) ++R.left;
  if (Index == Count - 1) --R.right;
  if (State == pbsNormal || State == pbsDisabled) {
    Canvas->FillBorders(R, FrameColor, 1, cxBordersAll);
    R = Deflated(R, 1);
  } else {
    // In the other states only the sides towards a neighbour get a line, in the hot colour, and
    // the fill runs up to the margin elsewhere. The first of three buttons above gets the line
    // {19,1,20,19} and the fill {1,1,19,19}.
    if (Index > 0) {
      Canvas->FillRectColor(RECT{R.left, R.top, R.left + 1, R.bottom}, HotFrameColor());
      ++R.left;
    }
    if (Index < Count - 1) {
      Canvas->FillRectColor(RECT{R.right - 1, R.top, R.right, R.bottom}, HotFrameColor());
      --R.right;
    }
  }
  Canvas->FillRectColor(R, ButtonFaceColor(State));
}

// Marked outranks hot, so a marked button keeps its text-coloured frame under the mouse.
void TcxUltraFlatLookAndFeelPainter::PaintGroupButtonFrame(TcxCanvas* Canvas, RECT R, bool Marked, bool Hot) const {
  Canvas->FillBorders(R, Marked ? clBtnText : Hot ? HotFrameColor() : clBtnShadow, 1, cxBordersAll);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderWithTextBounds(
    TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours, TcxBorders Borders, TcxPaintButtonState State,
    TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis, const std::string& Text,
    TFont* Font, TColor TextColor, TColor BkColor, TcxDrawBackgroundEvent CustomDraw) const {
  // Content goes first and the border last, so that the cell's painting cannot cover the lines.
  // The text area is cut by a pixel on each side, and the border sits one pixel inside R.
  PaintCellContent(Canvas, R, Deflated(TextR, 1), State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font,
                   TextColor, BkColor, CustomDraw);
  PaintHeaderBorder(Canvas, Deflated(R, 1), Neighbours, Borders);
}

void TcxUltraFlatLookAndFeelPainter::PaintHeaderSectionContent(TcxCanvas* Canvas, RECT R, RECT TextR,
                                                               TcxPaintButtonState State, TAlignment HAlign,
                                                               TcxAlignmentVert VAlign, bool MultiLine,
                                                               bool ShowEndEllipsis, const std::string& Text,
                                                               TFont* Font, TColor TextColor, TColor BkColor) const {
  // Relies on the order of the state enumeration: states ranked after pbsNormal use the state's
  // face colour, the rest use BkColor.
  Canvas->FillRectColor(R, State > pbsNormal ? ButtonFaceColor(State) : BkColor);
  // Without a Font the canvas keeps the one it has.
  if (Font) Canvas->AssignFontObject(Font);
  // Set after the font, so that TextColor prevails over a colour the font may bring along.
  Canvas->FontObject()->SetColor(TextColor);
  // No font is passed on, as the canvas already carries the right one.
  PaintHeaderSectionText(Canvas, TextR, State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, nullptr, TextColor);
}

void TcxUltraFlatLookAndFeelPainter::PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                                                           TcxPaintButtonState State) const {
  Canvas->FillRectColor(R, clBtnFace);
  // The button stays open on one side, the right for Next and the left otherwise.
  const TcxBorders sides = Next ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  Canvas->FillBorders(R, State == pbsHot ? FrameLightColor() : FrameDarkColor(), 1, sides);
  PaintNavigationArrow(Canvas, ArrowR, Next, ButtonGlyphColor(State, clDefault));
}

// The last argument is true only for hot and pressed, unlike the scroll buttons, which pass true
// in every state.
void TcxUltraFlatLookAndFeelPainter::PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  PaintButton(Canvas, R, "", State, State == pbsHot || State == pbsPressed);
}

// Frames the filter button: every state but normal is highlighted.
TColor TcxUltraFlatLookAndFeelPainter::StateFrameColor(TcxPaintButtonState State) const {
  return State == pbsNormal ? clBtnShadow : clHighlight;
}

// Used for the light tab sides, the tabs root and the hot navigation button; FrameDarkColor serves
// the closing tab side and the navigation button otherwise.
TColor TcxUltraFlatLookAndFeelPainter::FrameLightColor() const { return clBtnShadow; }
TColor TcxUltraFlatLookAndFeelPainter::FrameDarkColor() const { return clBtnText; }
// Colours the dividers in PaintPlainButton and the hot, unmarked frame in PaintGroupButtonFrame.
TColor TcxUltraFlatLookAndFeelPainter::HotFrameColor() const { return clHighlight; }
