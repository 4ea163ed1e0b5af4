/*
 * Draws the standard look as one-pixel rings in system colours: a paint method strokes the outer
 * ring of a rectangle, shrinks the rectangle and strokes the next ring, and fills the middle where
 * it also paints the inside. The width methods report how many pixels such rings take, so a change
 * to a ring has to be matched in its width method. The class adds no fields, and what a call needs
 * comes in as arguments. Group expand buttons are passed to the flat painter, and the month
 * header's inside to the base class.
 */
#include "suite/common/cxStandardPainter.h"

#include "framework/OwnedObject.h"
#include "suite/common/cxFlatPainters.h"

namespace {

// R is a copy, so the caller's rectangle stays as it was. {0, 0, 10, 10} with D = 1 gives {1, 1,
// 9, 9}.
RECT Deflated(RECT R, int D) {
  InflateRect(&R, -D, -D);
  return R;
}

}  // namespace

// The painter is made on the first call and stays owned by the static, so callers must not free
// the pointer.
const TcxStandardLookAndFeelPainter* TcxStandardLookAndFeelPainter::Instance() {
  static const TOwned<TcxStandardLookAndFeelPainter> instance(TcxStandardLookAndFeelPainter::Create());
  return instance.get();
}

TcxPainterStyle TcxStandardLookAndFeelPainter::PainterStyle() const { return cpsStandard; }
int TcxStandardLookAndFeelPainter::FrameBorderWidth() const { return 2; }

// The colour pairs run shadow first and light second, the reverse of PaintButtonFrame, which makes
// the frame look sunken. The two rings are the 2 pixels that FrameBorderWidth reports.
void TcxStandardLookAndFeelPainter::PaintControlBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdgeSides(R, clBtnShadow, clBtnHighlight);
  Canvas->DrawEdgeSides(Deflated(R, 1), cl3DDkShadow, cl3DLight);
}

// Must agree with PaintButtonFrame: a default button has a black ring around the two edge rings,
// which makes 3.
int TcxStandardLookAndFeelPainter::ButtonFrameWidth(TcxPaintButtonState State) const {
  return State == pbsDefault ? 3 : 2;
}

int TcxStandardLookAndFeelPainter::ButtonCaptionIndent() const { return 1; }
int TcxStandardLookAndFeelPainter::PressedTextOffset() const { return 1; }

// Only the frame is drawn; the inside is left to the caller. The pressed state uses two flat
// rings, so it keeps the width of 2 and the content area does not change size.
void TcxStandardLookAndFeelPainter::PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  if (State == pbsPressed) {
    Canvas->FillBorders(R, clBlack, 1, cxBordersAll);
    Canvas->FillBorders(Deflated(R, 1), clBtnShadow, 1, cxBordersAll);
    return;
  }
  if (State == pbsDefault) {
    Canvas->FillBorders(R, clBlack, 1, cxBordersAll);
    // R itself shrinks, so both edge rings below move inwards. On a button 20 wide the three rings
    // leave 20 - 6 = 14 for the content.
    R = Deflated(R, 1);
  }
  Canvas->DrawEdgeSides(R, clBtnHighlight, cl3DDkShadow);
  Canvas->DrawEdgeSides(Deflated(R, 1), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::PaintGroupExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded,
                                                           TcxPaintButtonState State) const {
  TcxFlatLookAndFeelPainter::Instance()->PaintGroupExpandButton(Canvas, R, Expanded, State);
}

int TcxStandardLookAndFeelPainter::ExpandButtonExtent() const { return 12; }

// The inner ring has right and bottom lines only, so the face starts 1 pixel in at the left and
// top but ends 2 pixels in at the right and bottom. With the extent of 12 the face covers 1 to 10,
// that is 9 x 9, and the odd size gives the cross a middle row and column.
void TcxStandardLookAndFeelPainter::PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor Color) const {
  Canvas->DrawEdge3D(R, false, false, {bLeft, bTop});
  Canvas->DrawEdge3D(R, false, true, {bRight, bBottom});
  RECT r = Deflated(R, 1);
  Canvas->DrawEdge3D(r, false, false, {bRight, bBottom});
  --r.right;
  --r.bottom;
  Canvas->FillRectColor(r, Color == clDefault ? clBtnFace : Color);
  DrawExpandCross(Canvas, r, Expanded, clBtnText);
  // Has to be the last step: it keeps later background painting off the finished button, and would
  // also cut off the drawing above if it came earlier.
  Canvas->ExcludeRectFromClip(R);
}

bool TcxStandardLookAndFeelPainter::ScrollButtonsHotTrack() const { return false; }

// The state is ignored: the border is the same for a normal, pressed or disabled box.
void TcxStandardLookAndFeelPainter::PaintCheckBorder(TcxCanvas* Canvas, RECT R, TcxPaintButtonState) const {
  Canvas->DrawEdge3D(R, true, false);
  Canvas->DrawEdge3D(Deflated(R, 1), true, true);
}

// The edge is drawn first and single pixels are then overwritten where another header adjoins.
// With top 0 and bottom 20 the left joint changes rows 1 and 18, and the right joint rows 0, 1 and
// 18, so the dividing line stops short of the top and bottom lines.
void TcxStandardLookAndFeelPainter::PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours,
                                                      TcxBorders) const {
  Canvas->DrawEdge3D(R, false, false);
  if (Neighbours.Contains(bLeft)) {
    Canvas->SetPixelColor(R.left, R.top + 1, clBtnFace);
    Canvas->SetPixelColor(R.left, R.bottom - 2, clBtnFace);
  }
  if (Neighbours.Contains(bRight)) {
    Canvas->SetPixelColor(R.right - 1, R.top, clBtnHighlight);
    Canvas->SetPixelColor(R.right - 1, R.top + 1, clBtnFace);
    Canvas->SetPixelColor(R.right - 1, R.bottom - 2, clBtnFace);
  }
}

// One ring when pressed and two otherwise, as HeaderSectionBorderWidth reports. Only the sides in
// Borders are stroked.
void TcxStandardLookAndFeelPainter::PaintHeaderSectionBorder(TcxCanvas* Canvas, RECT R, TcxBorders Borders,
                                                             TcxPaintButtonState State) const {
  if (State == pbsPressed) {
    Canvas->DrawEdgeSides(R, clBtnShadow, clBtnShadow, Borders);
    return;
  }
  Canvas->DrawEdgeSides(R, clBtnHighlight, cl3DDkShadow, Borders);
  Canvas->DrawEdgeSides(Deflated(R, 1), cl3DLight, clBtnShadow, Borders);
}

void TcxStandardLookAndFeelPainter::PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const {
  DrawSortingArrow(Canvas, R, Ascending, clBtnHighlight, clBtnShadow);
}

int TcxStandardLookAndFeelPainter::HeaderBorderWidth() const { return 1; }

int TcxStandardLookAndFeelPainter::HeaderSectionBorderWidth(TcxPaintButtonState State) const {
  return State == pbsPressed ? 1 : 2;
}

SIZE TcxStandardLookAndFeelPainter::SortMarkExtent() const { return SIZE{8, 7}; }
int TcxStandardLookAndFeelPainter::FooterBorderWidth() const { return 1; }
int TcxStandardLookAndFeelPainter::FooterCellBorderWidth() const { return 1; }
int TcxStandardLookAndFeelPainter::FooterCellInset() const { return 1; }

void TcxStandardLookAndFeelPainter::PaintFooterBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdge3D(R, false, false);
}

void TcxStandardLookAndFeelPainter::PaintFooterCellBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->DrawEdge3D(R, true, true);
}

// The fill comes after R has shrunk by one, so it leaves the ring intact, and the glyph comes
// after the fill. An active filter shows only in the glyph colour.
void TcxStandardLookAndFeelPainter::PaintFilterDropDownButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                              bool Active) const {
  Canvas->DrawEdge3D(R, State == pbsPressed, State == pbsPressed);
  R = Deflated(R, 1);
  Canvas->FillRectColor(R, clBtnFace);
  PaintDropDownGlyph(Canvas, R, Active ? clBlue : clBtnText);
}

// Paints one side per call: R is the strip of that side and is filled with a single colour after
// its ends have been cut for the corners.
void TcxStandardLookAndFeelPainter::PaintTabBorder(TcxCanvas* Canvas, RECT R, TcxBorder Side, TcxBorders Borders,
                                                   bool Vertical) const {
  TColor color = clBtnHighlight;
  if (!Vertical) {
    if (Side == bLeft || Side == bRight) {
      if (Borders.Contains(bTop)) R.top += 2;
      if (Borders.Contains(bBottom)) R.bottom -= 1;
      if (Side == bRight) color = clBtnShadow;
    } else if (Side == bTop) {
      // Rounds the upper corners. For a strip from 0 to 50 at row 0, the line covers columns 1 to
      // 48 and the corner pixels sit at columns 0 and 49 in row 1. The side strips skip 2 rows at
      // the top to leave room for them.
      Canvas->SetPixelColor(R.left, R.top + 1, clBtnHighlight);
      Canvas->SetPixelColor(R.right - 1, R.top + 1, clBtnHighlight);
      ++R.left;
      --R.right;
    }
  } else {
    if (Side == bLeft) {
      R.top += Borders.Contains(bTop) ? 2 : 1;
      R.bottom -= Borders.Contains(bBottom) ? 2 : 1;
      // R.top and R.bottom are already trimmed here. With rows 0 to 20 and both borders, the line
      // covers rows 2 to 17 and the corner pixels go to rows 1 and 18, one column further in.
      Canvas->SetPixelColor(R.left + 1, R.top - 1, clBtnHighlight);
      Canvas->SetPixelColor(R.left + 1, R.bottom, clBtnHighlight);
    } else if (Side == bTop || Side == bBottom) {
      if (Borders.Contains(bLeft)) ++R.left;
      if (Side == bBottom) color = clBtnShadow;
    }
  }
  Canvas->FillRectColor(R, color);
}

void TcxStandardLookAndFeelPainter::PaintTabsRoot(TcxCanvas* Canvas, RECT R, TcxBorders Borders, bool) const {
  Canvas->DrawEdge3D(R, false, false, Borders);
}

int TcxStandardLookAndFeelPainter::TabBorderWidth() const { return 1; }

// An empty rectangle or a disabled thumb draws nothing, so whatever lies beneath stays visible.
void TcxStandardLookAndFeelPainter::PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R,
                                                       TcxScrollBarPaintPart Part, TcxPaintButtonState State) const {
  if (IsRectEmpty(&R) || (Part == sppThumb && State == pbsDisabled)) return;
  // This look has no hot tracking (see ScrollButtonsHotTrack), so a hot part is painted as a
  // normal one.
  if (State == pbsHot) State = pbsNormal;
  // Captures R by reference, which is why the arrow branch shifts a copy: moving R itself would
  // move the rings too.
  auto edges = [&](bool Pressed) {
    if (Pressed) {
      Canvas->FillBorders(R, clBtnShadow, 1, cxBordersAll);
      Canvas->FillBorders(Deflated(R, 1), clBtnFace, 1, cxBordersAll);
    } else {
      Canvas->DrawEdgeSides(R, clBtnFace, cl3DDkShadow);
      Canvas->DrawEdgeSides(Deflated(R, 1), clBtnHighlight, clBtnShadow);
    }
  };
  switch (Part) {
    case sppLineUp:
    case sppLineDown: {
      // Indexed by the result of ArrowDirectionFor, so the entries must keep the order of its
      // values.
      static const UINT kinds[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
      const bool pressed = State == pbsPressed;
      UINT flags = kinds[ArrowDirectionFor(Horizontal, Part)];
      if (State == pbsDisabled) flags |= DFCS_INACTIVE;
      if (pressed) flags |= DFCS_FLAT;
      RECT r = R;
      if (pressed) OffsetRect(&r, 1, 1);
      DrawFrameControl(Canvas->DeviceContext(), &r, DFC_SCROLL, flags);
      // Comes after DrawFrameControl, which paints a frame of its own that these two rings cover.
      edges(pressed);
      break;
    }
    case sppThumb:
      edges(false);
      // The face starts inside the two rings just drawn, hence the normal frame width of 2.
      Canvas->FillRectColor(Deflated(R, ButtonFrameWidth(pbsNormal)), clBtnFace);
      break;
    case sppPageUp:
    case sppPageDown:
      DrawScrollPatternTrack(Canvas, R, State);
      break;
    default:
      break;
  }
}

// Bit 1 of Positions drops the left line and bit 2 the right one; top and bottom are always drawn.
// Positions = 3 leaves only those two, and the inner rectangle then keeps the full width.
void TcxStandardLookAndFeelPainter::PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                                                     const TcxViewParams& ViewParams, int ArrowOffset) const {
  TcxBorders sides{bTop, bBottom};
  if (!(Positions & 1)) sides += bLeft;
  if (!(Positions & 2)) sides += bRight;
  Canvas->FillBorders(R, clBlack, 1, sides);
  RECT inner = R;
  if (sides.Contains(bLeft)) ++inner.left;
  if (sides.Contains(bRight)) --inner.right;
  ++inner.top;
  --inner.bottom;
  TcxCustomLookAndFeelPainter::PaintMonthHeader(Canvas, inner, Text, Positions, ViewParams, ArrowOffset);
}

TColor TcxStandardLookAndFeelPainter::StyleColor35() const { return clWindow; }

// Each step moves one pixel inwards across the bar and one outwards along it, as the ends carry no
// lines. A horizontal bar {0, 0, 100, 6} gets lines in rows 0 and 5, then in rows 1 and 4, and the
// fill takes rows 2 and 3. A bar 4 pixels thick or less has no room left for the fill.
void TcxStandardLookAndFeelPainter::PaintSplitterBorder(TcxCanvas* Canvas, RECT R, const TcxViewParams& ViewParams,
                                                        bool Horizontal) const {
  const TcxBorders sides = Horizontal ? TcxBorders{bTop, bBottom} : TcxBorders{bLeft, bRight};
  Canvas->DrawEdgeSides(R, clBtnFace, cl3DDkShadow, sides);
  if (Horizontal)
    InflateRect(&R, 1, -1);
  else
    InflateRect(&R, -1, 1);
  Canvas->DrawEdgeSides(R, clBtnHighlight, clBtnShadow, sides);
  if (Horizontal)
    InflateRect(&R, 1, -1);
  else
    InflateRect(&R, -1, 1);
  Canvas->FillWithViewParams(R, ViewParams);
}
