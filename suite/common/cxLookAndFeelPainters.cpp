// The painter base: arrows, buttons, scroll bar hooks, metrics and colours.
// The drawing routines of cells, headers, footers and the rest are in
// cxPainterBaseDrawing.cpp.
#include "suite/common/cxLookAndFeelPainters.h"

#include <algorithm>

#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/OwnedObject.h"
#include "framework/Pen.h"
#include "suite/common/cxPainterResources.h"

// Computes the three corners of an arrow centred in R. A down arrow in a 17 by 17 rectangle at 0,0
// with ArrowSize 0 gets a = 16 / 4 + 1 = 5, so it is 9 wide and 5 high, with corners (4,6), (12,6)
// and the apex at (8,10).
void ArrowPoints(RECT R, TcxArrowPoints& Points, TcxPaintArrowDirection Direction, bool Proportional, int ArrowSize) {
  if (Proportional) {
    // Cuts the longer side down so that R is about square around the same centre. At 20 by 10, d
    // is 10 and each side loses 5; at 10 by 20, d / 2 is -5 and the height shrinks in the same
    // way. An odd d leaves one pixel over.
    const int d = (R.right - R.left) - (R.bottom - R.top);
    if (d > 0)
      InflateRect(&R, -(d / 2), 0);
    else
      InflateRect(&R, 0, d / 2);
  }
  const bool vertical = Direction == padUp || Direction == padDown;
  int a = ArrowSize;
  // The size is taken from the side along which the base lies, the width for up and down and the
  // height for left and right. An empty side still gives 1, since -1 / 4 is 0, and the arrow is
  // then a single pixel.
  if (a == 0) a = vertical ? (R.right - R.left - 1) / 4 + 1 : (R.bottom - R.top - 1) / 4 + 1;
  // The base is 2a - 1 long, which is odd, so the apex has a middle pixel to stand on and each row
  // is one pixel wider at both ends than the row before.
  const int w = vertical ? 2 * a - 1 : a, h = vertical ? a : 2 * a - 1;
  const int l = R.left, t = R.top, r = R.right, b = R.bottom;
  // In each case the points run clockwise on screen with the apex at index 1.
  switch (Direction) {
    case padUp: {
      // MulDiv rounds a half up where a plain division would cut it off. In a height of 18 with h
      // = 5, 13 becomes 7 and not 6.
      POINT apex{(l + r - 1) / 2, MulDiv(t + b - h, 1, 2)};
      POINT left{(l + r - w) / 2, apex.y + h - 1};
      POINT right{left.x + w - 1, left.y};
      Points[0] = left, Points[1] = apex, Points[2] = right;
      break;
    }
    case padDown: {
      POINT left{(l + r - w) / 2, MulDiv(t + b - h, 1, 2)};
      POINT right{left.x + w - 1, left.y};
      POINT apex{(l + r - 1) / 2, left.y + h - 1};
      Points[0] = right, Points[1] = apex, Points[2] = left;
      break;
    }
    case padLeft: {
      // The apex row must be the middle row of the base, and the rounding in MulDiv sees to that.
      // With t + b = 16 and h = 7 the base starts at row 5, its middle is 5 + 3 = 8, and the apex
      // is at 16 / 2 = 8. Plain division would start the base at 4 and leave the tip off centre.
      POINT apex{(l + r - w) / 2, (t + b) / 2};
      POINT top{apex.x + w - 1, MulDiv(t + b - h, 1, 2)};
      POINT bottom{top.x, top.y + h - 1};
      Points[0] = bottom, Points[1] = apex, Points[2] = top;
      break;
    }
    case padRight: {
      POINT top{(l + r - w) / 2, MulDiv(t + b - h, 1, 2)};
      POINT apex{top.x + w - 1, (t + b) / 2};
      POINT bottom{top.x, top.y + h - 1};
      Points[0] = top, Points[1] = apex, Points[2] = bottom;
      break;
    }
  }
}

TcxPaintArrowDirection ArrowDirectionFor(bool Horizontal, TcxScrollBarPaintPart Part) {
  const bool first = Part == sppLineUp;
  if (Horizontal) return first ? padLeft : padRight;
  // Any part other than sppLineUp gets the right or down arrow, so callers should ask only for the
  // two line buttons.
  return first ? padUp : padDown;
}

TcxLookAndFeelKind PainterStyleToKind(TcxPainterStyle Style) {
  switch (Style) {
    case cpsFlat:
      return lfFlat;
    case cpsUltraFlat:
      return lfUltraFlat;
    case cpsOffice11:
      return lfOffice11;
    default:
      // cpsStandard and any style without a case of its own end up here.
      return lfStandard;
  }
}

const TcxCustomLookAndFeelPainter* TcxCustomLookAndFeelPainter::Instance() {
  // Made on the first call and kept until the program ends. Callers borrow the pointer and must
  // not free it.
  static const TOwned<TcxCustomLookAndFeelPainter> instance(TcxCustomLookAndFeelPainter::Create());
  return instance.get();
}

// Pen and brush get the same colour because the polygon is outlined with the pen, and an older pen
// colour would show as a border. Both are left changed on the canvas.
void TcxCustomLookAndFeelPainter::DrawTriangle(TcxCanvas* Canvas, const TcxArrowPoints& Points, TColor Color) const {
  Canvas->BrushObject()->SetStyle(bsSolid);
  Canvas->SetBrushColor(Color);
  Canvas->PenObject()->SetColor(Color);
  Canvas->PolygonOf(Points, 3);
}

// ---------------------------------------------------------------- colours

TcxPainterStyle TcxCustomLookAndFeelPainter::PainterStyle() const { return cpsStandard; }
TColor TcxCustomLookAndFeelPainter::StyleColor01() const { return clWindow; }
// Refers to StyleColor01 instead of repeating clWindow, so a change made there carries over to
// this one and the next.
TColor TcxCustomLookAndFeelPainter::StyleColor02() const { return StyleColor01(); }
TColor TcxCustomLookAndFeelPainter::StyleColor03() const { return StyleColor01(); }
TColor TcxCustomLookAndFeelPainter::StyleColor04() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::EditorBackColorFor(bool Flag) const { return EditorBackColor(Flag); }
// clDefault is what the button methods here read as no colour given, so a caller has to be ready
// to put in a colour of its own.
TColor TcxCustomLookAndFeelPainter::EditorBackColor(bool) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::EditorTextColorFor(bool Flag) const { return EditorTextColor(Flag); }
TColor TcxCustomLookAndFeelPainter::EditorTextColor(bool) const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::StyleColor05() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor06() const { return clBtnHighlight; }
TColor TcxCustomLookAndFeelPainter::StyleColor07() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor08() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor09() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor10() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor11() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor12() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor13() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor14() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor15() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor16() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor17() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderBackColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::HeaderFontColor() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor18() const { return clBlue; }
TColor TcxCustomLookAndFeelPainter::StyleColor19() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor20() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor21() const { return clBlue; }
// Tied to StyleColor11, so the two stay equal when that one changes.
TColor TcxCustomLookAndFeelPainter::StyleColor22() const { return StyleColor11(); }
// Fills the grip area when PaintSizeGrip is called with clDefault.
TColor TcxCustomLookAndFeelPainter::SizeGripAreaColor() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor23() const { return HeaderBackColor(); }
TColor TcxCustomLookAndFeelPainter::StyleColor24() const { return clDefault; }
TColor TcxCustomLookAndFeelPainter::StyleColor25() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::StyleColor26() const { return StyleColor25(); }
TColor TcxCustomLookAndFeelPainter::StyleColor27() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor28() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::StyleColor29() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::StyleColor30() const { return clWindow; }
TColor TcxCustomLookAndFeelPainter::StyleColor31() const { return clWindowText; }
// A fixed colour, unlike the system colour names around it, so it does not follow the user's
// colour scheme.
TColor TcxCustomLookAndFeelPainter::StyleColor32() const { return 0x009D9DA1; }
TColor TcxCustomLookAndFeelPainter::StyleColor33() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor34() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor35() const { return 0x00D5FFFF; }
// Gives clHighlightText by way of StyleColor39, so the two have to be changed together.
TColor TcxCustomLookAndFeelPainter::StyleColor36() const { return StyleColor39(); }
TColor TcxCustomLookAndFeelPainter::StyleColor37() const { return clWindowText; }
TColor TcxCustomLookAndFeelPainter::StyleColor38() const { return clHighlight; }
TColor TcxCustomLookAndFeelPainter::StyleColor39() const { return clHighlightText; }
TColor TcxCustomLookAndFeelPainter::StyleColor40() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor41() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor42() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor43() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor44() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::StyleColor45() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::StyleColor46() const { return clBtnFace; }
TColor TcxCustomLookAndFeelPainter::StyleColor47() const { return clBtnText; }
TColor TcxCustomLookAndFeelPainter::StyleColor48() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::StyleColor49() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::StyleColor50() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::StyleColor51() const { return clBlack; }
TColor TcxCustomLookAndFeelPainter::StyleColor52() const { return 0x00CFCFCF; }
TColor TcxCustomLookAndFeelPainter::StyleColor53() const { return clWhite; }
TColor TcxCustomLookAndFeelPainter::StyleColor54() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor55() const { return 0x00F0CAA6; }
TColor TcxCustomLookAndFeelPainter::StyleColor56() const { return clNavy; }
TColor TcxCustomLookAndFeelPainter::StyleColor57() const { return clBtnShadow; }
TColor TcxCustomLookAndFeelPainter::StyleColor58() const { return clBtnShadow; }

// ---------------------------------------------------------------- arrows and buttons

void TcxCustomLookAndFeelPainter::PaintArrow(TcxCanvas* Canvas, RECT R, TColor Color,
                                             TcxPaintArrowDirection Direction) const {
  TcxArrowPoints p;
  // R is made square first, so the arrow keeps its proportions in a long or narrow rectangle. The
  // background is not touched.
  ArrowPoints(R, p, Direction, true);
  DrawTriangle(Canvas, p, Color);
}

void TcxCustomLookAndFeelPainter::PaintArrowButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                   TcxPaintArrowDirection Direction, bool WithFrame) const {
  TcxArrowPoints p;
  // The arrow is measured on the whole of R, before any frame is drawn, so it has the same size
  // and place with and without a frame.
  ArrowPoints(R, p, Direction, false);
  Canvas->BrushObject()->SetStyle(bsSolid);
  if (WithFrame) {
    PaintArrowButtonFrame(Canvas, R, State);
  } else {
    // The face is filled in both branches before the triangle is drawn, since the fill would
    // otherwise cover it.
    Canvas->FillRectColor(R, ButtonFaceColor(State));
  }
  DrawTriangle(Canvas, p, ButtonGlyphColor(State, clDefault));
}

void TcxCustomLookAndFeelPainter::PaintArrowButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  Canvas->BrushObject()->SetStyle(bsSolid);
  Canvas->FillRectColor(R, ButtonFaceColor(State));
  // The frame comes after the fill, which covers the whole of R and would wipe it out.
  PaintButtonFrame(Canvas, R, State);
}

void TcxCustomLookAndFeelPainter::PaintStateArrow(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State,
                                                  TcxPaintArrowDirection Direction) const {
  // A pressed arrow moves by the same offset as the caption in PaintButton. The offset is 0 here,
  // so it stays in place.
  if (State == pbsPressed) OffsetRect(&R, PressedTextOffset(), PressedTextOffset());
  TcxArrowPoints p;
  ArrowPoints(R, p, Direction, true);
  Canvas->BrushObject()->SetStyle(bsSolid);
  if (State == pbsDisabled) {
    TcxArrowPoints shifted;
    // The disabled arrow looks engraved: a highlight copy one pixel right and down, then the
    // shadow arrow over it. A corner at (8,10) has its highlight at (9,11). In the reverse order
    // the highlight would cover most of the arrow.
    for (int i = 0; i < 3; ++i) shifted[i] = POINT{p[i].x + 1, p[i].y + 1};
    DrawTriangle(Canvas, shifted, clBtnHighlight);
    DrawTriangle(Canvas, p, clBtnShadow);
  } else {
    DrawTriangle(Canvas, p, ButtonGlyphColor(State, clDefault));
  }
}

// Zero goes with the empty PaintControlBorder, and the two should change together so that the
// reserved width matches what is drawn.
int TcxCustomLookAndFeelPainter::FrameBorderWidth() const { return 0; }
void TcxCustomLookAndFeelPainter::PaintControlBorder(TcxCanvas*, RECT) const {}
RECT TcxCustomLookAndFeelPainter::GroupButtonDisplayBounds(RECT R) const { return R; }
// Must match what PaintButtonFrame draws. PaintButton shrinks R by this width before it fills the
// face, so a frame drawn thicker than this would be partly painted over.
int TcxCustomLookAndFeelPainter::ButtonFrameWidth(TcxPaintButtonState) const { return 0; }
TColor TcxCustomLookAndFeelPainter::ButtonFaceColor(TcxPaintButtonState) const { return clBtnFace; }

RECT TcxCustomLookAndFeelPainter::ButtonFocusBounds(TcxCanvas*, RECT R) const {
  RECT r = R;
  InflateRect(&r, -4, -4);
  // The inset of 4 leaves nothing when a side is 8 or less. A 20 by 9 button gives 12 by 1, while
  // a 20 by 8 button gets its full bounds back.
  return IsRectEmpty(&r) ? R : r;
}

RECT TcxCustomLookAndFeelPainter::ButtonGroupBorderWidths(int, int) const {
  const int w = ButtonFrameWidth(pbsNormal);
  // The RECT carries four widths, one for each side, and is not an area.
  return RECT{w, w, w, w};
}

int TcxCustomLookAndFeelPainter::ButtonCaptionIndent() const { return 0; }
int TcxCustomLookAndFeelPainter::PressedTextOffset() const { return 0; }

TColor TcxCustomLookAndFeelPainter::ButtonGlyphColor(TcxPaintButtonState State, TColor DefaultColor) const {
  // Disabled is tested first, so it wins even over a colour the caller passed in.
  if (State == pbsDisabled) return clBtnShadow;
  return DefaultColor == clDefault ? clBtnText : DefaultColor;
}

TcxPaintButtonState TcxCustomLookAndFeelPainter::ButtonCrossState(TcxPaintButtonState State) const { return State; }

void TcxCustomLookAndFeelPainter::PaintButton(TcxCanvas* Canvas, RECT R, const std::string& Caption,
                                              TcxPaintButtonState State, bool WithFrame, TColor FaceColor,
                                              TColor TextColor, bool WordWrap, bool) const {
  if (WithFrame) {
    // Frame, face and caption are drawn in this order, each inside or on top of the one before.
    // With WithFrame false, R is not reduced and the face fills all of it.
    PaintButtonFrame(Canvas, R, State);
    const int w = ButtonFrameWidth(State);
    InflateRect(&R, -w, -w);
  }
  Canvas->BrushObject()->SetStyle(bsSolid);
  Canvas->FillRectColor(R, FaceColor == clDefault ? ButtonFaceColor(State) : FaceColor);
  Canvas->FontObject()->SetColor(TextColor == clDefault ? ButtonGlyphColor(State, clDefault) : TextColor);
  // The clear brush keeps the caption from painting a box of its own over the face.
  Canvas->BrushObject()->SetStyle(bsClear);
  // These two steps move only the caption, as the face is already filled. An odd height loses its
  // bottom row, and one then below 18 gains a row at the top: 21 becomes 20, while 17 becomes 16
  // and then 17 again, one pixel higher.
  if ((R.bottom - R.top) % 2 != 0) --R.bottom;
  if (R.bottom - R.top < 18) --R.top;
  if (State == pbsPressed) OffsetRect(&R, PressedTextOffset(), PressedTextOffset());
  // An empty caption is normal, as PaintPlainButton passes one to get only the frame and the face.
  if (!Caption.empty())
    Canvas->DrawTextFlags(Caption, R,
                          cxAlignHCenter | cxAlignVCenter | cxShowPrefix | (WordWrap ? cxWordBreak : cxSingleLine),
                          State != pbsDisabled);
  // Puts the solid style back, so that later fills on this canvas do not come out empty.
  Canvas->BrushObject()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::PaintPlainButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State, int, int,
                                                   TColor) const {
  // The two numbers and the colour are ignored here, and the face colour follows from the state.
  PaintButton(Canvas, R, "", State, true);
}

// Draws nothing, in keeping with a ButtonFrameWidth of 0, so a framed button looks the same as a
// plain one.
void TcxCustomLookAndFeelPainter::PaintButtonFrame(TcxCanvas*, RECT, TcxPaintButtonState) const {}
void TcxCustomLookAndFeelPainter::PaintGroupButtonFrame(TcxCanvas*, RECT, bool, bool) const {}
bool TcxCustomLookAndFeelPainter::ScrollButtonsHotTrack() const { return false; }

// ---------------------------------------------------------------- scroll bars and grip

int TcxCustomLookAndFeelPainter::MinThumbLength(bool) const { return 8; }
void TcxCustomLookAndFeelPainter::PaintScrollBarPart(TcxCanvas*, bool, RECT, TcxScrollBarPaintPart,
                                                     TcxPaintButtonState) const {}

void TcxCustomLookAndFeelPainter::DrawScrollPatternTrack(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  TBrush* brush = Canvas->BrushObject();
  // The pressed track uses pattern 1, and any other state uses pattern 0.
  brush->SetBitmap(ScrollPatternBitmap(State == pbsPressed ? 1 : 0));
  Canvas->GetCanvas()->FillRect(R);
  // The pattern is taken off the brush again and the solid style restored, as later fills would
  // otherwise be tiled with it.
  brush->SetBitmap(nullptr);
  brush->SetStyle(bsSolid);
}

SIZE TcxCustomLookAndFeelPainter::SizeGripExtent() const {
  // The grip sits in the corner where the two scroll bars meet, so it is as wide as the vertical
  // bar and as high as the horizontal one. The metrics are read on each call and so follow a
  // change of the system settings.
  return SIZE{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

void TcxCustomLookAndFeelPainter::PaintSizeGrip(TcxCanvas* Canvas, RECT R, TColor BackColor) const {
  Canvas->BrushObject()->SetStyle(bsSolid);
  // The background has to be filled before the system draws the grip on top of it.
  Canvas->FillRectColor(R, BackColor == clDefault ? SizeGripAreaColor() : BackColor);
  DrawFrameControl(Canvas->DeviceContext(), &R, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
