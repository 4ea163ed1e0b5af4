/*
 * Draws the Office 11 look by overriding the ultra-flat painter where colours or shapes differ.
 * Colours come from the shared Office 11 palette through small virtual getters, and the paint
 * methods combine them into flat fills, short gradients and one-pixel lines. Headers go through
 * the base class's PaintHeader, with the border and section steps supplied here. Scroll bars and
 * navigator buttons are handed to other painters' singletons. No method keeps state in the
 * painter, but the expand button edits a shared bitmap on each paint. Several methods paint in
 * layers, so the order of their calls matters.
 */
#include "suite/common/cxOffice11Painter.h"

#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/OwnedObject.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/cxStandardPainter.h"
#include "suite/common/cxWinXPPainter.h"

namespace {

// Fills a column one pixel wide from Top up to but not including Bottom. The check makes very low
// headers harmless: with R from 0 to 4, a call for rows 2 to R.bottom - 3 = 1 draws nothing.
void VerticalLine(TcxCanvas* Canvas, int X, int Top, int Bottom, TColor Color) {
  if (Bottom > Top) Canvas->FillRectColor(RECT{X, Top, X + 1, Bottom}, Color);
}

}  // namespace

const TcxOffice11LookAndFeelPainter* TcxOffice11LookAndFeelPainter::Instance() {
  // Created on the first call and kept until the program ends; the language makes this
  // initialisation happen once even with several threads. The static owner frees the object, so
  // callers must not.
  static const TOwned<TcxOffice11LookAndFeelPainter> instance(TcxOffice11LookAndFeelPainter::Create());
  return instance.get();
}

// Lets radio button code outside the class use the same face colours as push buttons, so the two
// cannot drift apart.
TColor Office11RadioFaceColor(TcxPaintButtonState State) {
  return TcxOffice11LookAndFeelPainter::Instance()->ButtonFaceColor(State);
}

TColor Office11RadioDisabledColor() { return Office11Color32; }
TColor Office11RadioHotFrameColor() { return Office11Color22; }

TcxPainterStyle TcxOffice11LookAndFeelPainter::PainterStyle() const { return cpsOffice11; }

// These getters read the palette on each call and keep no copy, so a changed palette shows at the
// next paint without any reset here.
TColor TcxOffice11LookAndFeelPainter::HeaderShadeColor() const { return Office11Color2; }
TColor TcxOffice11LookAndFeelPainter::HeaderDarkColor() const { return Office11Color15; }
TColor TcxOffice11LookAndFeelPainter::HeaderMidColor() const { return Office11Color16; }
// A weight of 50 mixes the two colours evenly, so the light tone always lies halfway between
// Office11Color1 and the shade tone.
TColor TcxOffice11LookAndFeelPainter::HeaderLightColor() const {
  return BlendColors(Office11Color1, Office11Color2, 50);
}

TColor TcxOffice11LookAndFeelPainter::StyleColor05() const { return Office11Color17; }
TColor TcxOffice11LookAndFeelPainter::StyleColor06() const { return Office11HighlightWhite; }
TColor TcxOffice11LookAndFeelPainter::StyleColor08() const { return Office11Color3; }
TColor TcxOffice11LookAndFeelPainter::StyleColor09() const { return HeaderFontColor(); }
TColor TcxOffice11LookAndFeelPainter::StyleColor12() const { return Office11Color5HalfB; }
TColor TcxOffice11LookAndFeelPainter::StyleColor13() const { return Office11Color1; }
TColor TcxOffice11LookAndFeelPainter::StyleColor14() const { return Office11Color33; }
TColor TcxOffice11LookAndFeelPainter::StyleColor16() const { return StyleColor12(); }
TColor TcxOffice11LookAndFeelPainter::HeaderBackColor() const { return HeaderLightColor(); }
TColor TcxOffice11LookAndFeelPainter::StyleColor27() const { return Office11Color3; }
TColor TcxOffice11LookAndFeelPainter::StyleColor28() const { return Office11Color34; }
TColor TcxOffice11LookAndFeelPainter::StyleColor29() const { return clWindowText; }
TColor TcxOffice11LookAndFeelPainter::StyleColor32() const { return Office11Color36; }
TColor TcxOffice11LookAndFeelPainter::StyleColor33() const { return Office11Color35; }
TColor TcxOffice11LookAndFeelPainter::StyleColor41() const { return Office11Color4; }
TColor TcxOffice11LookAndFeelPainter::StyleColor43() const { return StyleColor41(); }
TColor TcxOffice11LookAndFeelPainter::StyleColor46() const { return Office11Color3; }
TColor TcxOffice11LookAndFeelPainter::StyleColor48() const { return StyleColor33(); }

TColor TcxOffice11LookAndFeelPainter::StateFrameColor(TcxPaintButtonState State) const {
  return State == pbsNormal ? HeaderDarkColor() : Office11Color22;
}

TColor TcxOffice11LookAndFeelPainter::FrameLightColor() const { return HeaderDarkColor(); }
TColor TcxOffice11LookAndFeelPainter::FrameDarkColor() const { return clBtnText; }
TColor TcxOffice11LookAndFeelPainter::HotFrameColor() const { return Office11Color22; }
TColor TcxOffice11LookAndFeelPainter::FooterSeparatorLineColor() const { return HeaderDarkColor(); }

void TcxOffice11LookAndFeelPainter::PaintControlBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillBorders(R, Office11Color19C, 1, cxBordersAll);
}

// pbsNormal and pbsDefault share the last branch. Check boxes and radio buttons also take faces
// from here.
TColor TcxOffice11LookAndFeelPainter::ButtonFaceColor(TcxPaintButtonState State) const {
  switch (State) {
    case pbsHot:
      return Office11Color23;
    case pbsPressed:
      return Office11Color25;
    case pbsDisabled:
      return clBtnFace;
    default:
      return Office11Color3;
  }
}

// The first test must stay ahead of the final return: a pressed glyph uses the system highlight
// text colour only while no scheme table is in use, and otherwise falls through to
// Office11Color31. The caller's default colour is ignored.
TColor TcxOffice11LookAndFeelPainter::ButtonGlyphColor(TcxPaintButtonState State, TColor) const {
  if (State == pbsPressed && !Office11UsesSchemeTables()) return clHighlightText;
  if (State == pbsDisabled) return Office11Color32;
  return Office11Color31;
}

void TcxOffice11LookAndFeelPainter::PaintButtonFrame(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  // The default button keeps the frame of the ultra-flat look. After this return only the other
  // four states reach the colour choice below.
  if (State == pbsDefault) {
    TcxUltraFlatLookAndFeelPainter::PaintButtonFrame(Canvas, R, State);
    return;
  }
  // Normal gives the button text colour and disabled its own grey entry, leaving hot and pressed
  // to share Office11Color22.
  const TColor color = State == pbsNormal ? clBtnText : State == pbsDisabled ? Office11Color32 : Office11Color22;
  Canvas->FillBorders(R, color, 1, cxBordersAll);
}

// Works by patching the four corner pixels of a prepared bitmap and then copying it whole. The
// background has to be on the canvas already, because the corners are mixed from it.
void TcxOffice11LookAndFeelPainter::PaintExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor) const {
  HBITMAP bitmap = Expanded ? Office11ExpandMinusBitmap : Office11ExpandPlusBitmap;
  // Without a loaded bitmap nothing is drawn, and leaving here avoids creating a device context
  // that would have to be released.
  if (!bitmap) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The corners take on what lies under them, so the rounded button sits on any
  // background.
  const TColor topLeft = Canvas->PixelColor(R.left, R.top);
  // Right and bottom are exclusive, so the last pixel inside R is one less on each axis.
  const TColor bottomRight = Canvas->PixelColor(R.right - 1, R.bottom - 1);
  // The bitmap is shared and keeps the corners of the previous paint, so all four must be
  // rewritten before every copy. Skipping this would show the background of whichever button was
  // drawn last.
  SetPixel(dc, 0, 0, static_cast<COLORREF>(BlendColors(Office11GrayBlue, topLeft, 25)));
  const COLORREF corner = static_cast<COLORREF>(BlendColors(Office11DarkSlate, bottomRight, 25));
  // Index 10 is the last row and column of the 11 pixel image. These three corners share the mix
  // made from the bottom right background; only the top left one has its own.
  SetPixel(dc, 10, 10, corner);
  SetPixel(dc, 0, 10, corner);
  SetPixel(dc, 10, 0, corner);
  BitBlt(Canvas->DeviceContext(), R.left, R.top, 11, 11, dc, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted, because GDI lets a bitmap be
  // selected into only one context at a time and the next paint selects it again.
  SelectObject(dc, old);
  DeleteDC(dc);
}

bool TcxOffice11LookAndFeelPainter::ExpandButtonBeforeContent() const { return false; }

void TcxOffice11LookAndFeelPainter::PaintSmallExpandButton(TcxCanvas* Canvas, RECT R, bool Expanded, TColor,
                                                           TColor Color) const {
  PaintExpandButton(Canvas, R, Expanded, Color);
}

// Must equal the size copied in PaintExpandButton, and the corner index 10 there follows from it.
// Change all of them together with the bitmaps.
int TcxOffice11LookAndFeelPainter::ExpandButtonExtent() const { return 11; }
int TcxOffice11LookAndFeelPainter::SmallExpandButtonExtent() const { return 11; }

TColor TcxOffice11LookAndFeelPainter::CheckFaceColor(TcxPaintButtonState State) const {
  if (State == pbsHot || State == pbsPressed || State == pbsDisabled) return ButtonFaceColor(State);
  return TcxCustomLookAndFeelPainter::CheckFaceColor(State);
}

void TcxOffice11LookAndFeelPainter::PaintCellContent(TcxCanvas* Canvas, RECT R, RECT TextR, TcxPaintButtonState State,
                                                     TAlignment HAlign, TcxAlignmentVert VAlign, bool MultiLine,
                                                     bool EndEllipsis, const std::string& Text, TFont* Font,
                                                     TColor TextColor, TColor, TcxDrawBackgroundEvent CustomDraw,
                                                     bool PlainFill) const {
  // An empty delegate is tested before it is called. A handler that answers true replaces only the
  // fill; the text and the hot stripe below are still drawn over its work.
  if (!CustomDraw || !CustomDraw(Canvas, R)) {
    // A hot cell gets the same colour at both ends, so its gradient comes out flat.
    const TColor top = State == pbsHot ? Office11Color1 : HeaderLightColor();
    const TColor bottom = State == pbsHot ? Office11Color1 : HeaderShadeColor();
    if (PlainFill) {
      Canvas->FillRectColor(R, top);
    } else {
      // The flat part and the gradient overlap by one row, so no gap can open between them. For a
      // cell from 0 to 20 the fill covers rows 0 to 16 and the gradient rows 16 to 19.
      Canvas->FillRectColor(RECT{R.left, R.top, R.right, R.bottom - 3}, top);
      PaintGradientRect(Canvas->DeviceContext(), RECT{R.left, R.bottom - 4, R.right, R.bottom}, top, bottom, false);
    }
  }
  DrawCellText(Canvas, TextR, HAlign, VAlign, MultiLine, EndEllipsis, Text, Font, TextColor);
  // The hot stripe comes last so the text cannot cover it. It is three rows high and reaches one
  // pixel past R at the left and at the bottom: with R.bottom at 20 it covers rows 18 to 20, so
  // repainting only R does not remove all of it.
  if (State == pbsHot)
    PaintGradientRect(Canvas->DeviceContext(), RECT{R.left - 1, R.bottom - 2, R.right, R.bottom + 1}, Office11Color23,
                      Office11Color24, false);
}

void TcxOffice11LookAndFeelPainter::PaintHeader(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Neighbours,
                                                TcxBorders Borders, TcxPaintButtonState State, TAlignment HAlign,
                                                TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                                const std::string& Text, TFont* Font, TColor TextColor, TColor BkColor,
                                                TcxDrawBackgroundEvent CustomDraw) const {
  // Names the root painter explicitly, which bypasses any version in the ultra-flat parent.
  // Virtual calls made from there still arrive at the overrides in this class.
  TcxCustomLookAndFeelPainter::PaintHeader(Canvas, R, TextR, Neighbours, Borders, State, HAlign, VAlign, MultiLine,
                                           ShowEndEllipsis, Text, Font, TextColor, BkColor, CustomDraw);
}

void TcxOffice11LookAndFeelPainter::PaintHeaderBorder(TcxCanvas* Canvas, RECT R, TcxBorders Neighbours,
                                                      TcxBorders Borders) const {
  const TColor l = HeaderLightColor(), s = HeaderShadeColor(), d = HeaderDarkColor(), m = HeaderMidColor();
  // Top and bottom lines go first because the right side may then repaint the top corner with a
  // blended pixel.
  if (Borders.Contains(bTop)) Canvas->FillRectColor(RECT{R.left, R.top, R.right, R.top + 1}, l);
  if (Borders.Contains(bBottom)) Canvas->FillRectColor(RECT{R.left, R.bottom - 1, R.right, R.bottom}, d);
  if (Borders.Contains(bLeft)) {
    Canvas->SetPixelColor(R.left, R.top + 1, l);
    // Beside another header the line is shortened and fades out, so the two read as one strip with
    // a separator. With R from 0 to 20, row 1 is light, rows 2 to 16 are the middle tone, row 17
    // is a blend and row 18 is the shade colour.
    if (Neighbours.Contains(bLeft)) {
      Canvas->SetPixelColor(R.left, R.top + 2, l);
      VerticalLine(Canvas, R.left, R.top + 2, R.bottom - 3, m);
      Canvas->SetPixelColor(R.left, R.bottom - 3, BlendColors(l, s, 25));
      Canvas->SetPixelColor(R.left, R.bottom - 2, s);
    } else {
      // At a free edge the line is longer: with the same R it covers rows 1 to 17, and only row 18
      // takes the shade colour.
      VerticalLine(Canvas, R.left, R.top + 1, R.bottom - 2, m);
      Canvas->SetPixelColor(R.left, R.bottom - 2, s);
    }
  }
  if (Borders.Contains(bRight)) {
    const int x = R.right - 1;
    // Mirrors the left side but in the dark tone. Where two headers meet, this dark column stands
    // next to the neighbour's middle-toned one, and together they form a two-pixel separator.
    if (Neighbours.Contains(bRight)) {
      Canvas->SetPixelColor(x, R.top + 1, l);
      Canvas->SetPixelColor(x, R.top + 2, l);
      VerticalLine(Canvas, x, R.top + 2, R.bottom - 3, d);
      Canvas->SetPixelColor(x, R.bottom - 3, BlendColors(l, s, 25));
      Canvas->SetPixelColor(x, R.bottom - 2, s);
    } else {
      // At a free right edge the end pixels are even blends, which softens the corners; this one
      // replaces the pixel left by the top line.
      Canvas->SetPixelColor(x, R.top, BlendColors(l, d, 50));
      VerticalLine(Canvas, x, R.top + 1, R.bottom - 2, d);
      Canvas->SetPixelColor(x, R.bottom - 2, BlendColors(s, d, 50));
    }
  }
}

void TcxOffice11LookAndFeelPainter::PaintHeaderSection(TcxCanvas* Canvas, RECT R, RECT TextR, TcxBorders Borders,
                                                       TcxPaintButtonState State, TAlignment HAlign,
                                                       TcxAlignmentVert VAlign, bool MultiLine, bool ShowEndEllipsis,
                                                       const std::string& Text, TFont* Font, TColor TextColor,
                                                       TColor BkColor) const {
  PaintHeader(Canvas, R, TextR, {}, Borders, State, HAlign, VAlign, MultiLine, ShowEndEllipsis, Text, Font, TextColor,
              BkColor);
  // Comes after the complete header because it is drawn on top of it.
  if (State == pbsPressed) PaintHeaderPressed(Canvas, R);
}

void TcxOffice11LookAndFeelPainter::PaintSortingMark(TcxCanvas* Canvas, RECT R, bool Ascending) const {
  DrawSortingArrow(Canvas, R, Ascending, HeaderMidColor(), HeaderDarkColor());
}

// Draws all sides even between adjoining headers, since PaintHeaderBorder adapts the line to a
// neighbour. Its lines are one pixel thick, which HeaderBorderWidth has to match.
TcxBorders TcxOffice11LookAndFeelPainter::HeaderBordersFor(TcxBorders) const { return cxBordersAll; }
int TcxOffice11LookAndFeelPainter::HeaderBorderWidth() const { return 1; }
bool TcxOffice11LookAndFeelPainter::HeaderHotTrack() const { return true; }

void TcxOffice11LookAndFeelPainter::PaintScrollBarPart(TcxCanvas* Canvas, bool Horizontal, RECT R,
                                                       TcxScrollBarPaintPart Part, TcxPaintButtonState State) const {
  // Office-coloured controls keep the system's own scroll bars.
  if (VisualStylesAvailableFor(ThemedKinds({tokScrollBar})))
    TcxWinXPLookAndFeelPainter::Instance()->PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
  else
    TcxStandardLookAndFeelPainter::Instance()->PaintScrollBarPart(Canvas, Horizontal, R, Part, State);
}

void TcxOffice11LookAndFeelPainter::PaintSizeGrip(TcxCanvas* Canvas, RECT R, TColor BackColor) const {
  // The fill must precede the grip, or it would erase it.
  Canvas->FillRectColor(R, BackColor == clDefault ? SizeGripAreaColor() : BackColor);
  Office11DrawGripCorner(Canvas->DeviceContext(), R, clDefault, clDefault);
}

void TcxOffice11LookAndFeelPainter::PaintMonthHeader(TcxCanvas* Canvas, RECT R, const std::string& Text, int Positions,
                                                     const TcxViewParams& ViewParams, int ArrowOffset) const {
  RECT back = R;
  // The background reaches one pixel beyond R on every side, so 10, 10, 110, 30 is filled as 9, 9,
  // 111, 31. The text is still centred in the original R.
  InflateRect(&back, 1, 1);
  Canvas->FillWithViewParams(back, ViewParams);
  if (!Text.empty()) {
    // A clear brush keeps the text from painting a box over the background. It is set back to
    // solid afterwards so later drawing on the same canvas fills normally.
    Canvas->BrushObject()->SetStyle(bsClear);
    // Without a font in the parameters, the text uses whatever font the canvas already holds.
    if (ViewParams.Font) Canvas->AssignFontObject(ViewParams.Font);
    Canvas->FontObject()->SetColor(ViewParams.TextColor);
    Canvas->DrawTextFlags(Text, R, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    Canvas->BrushObject()->SetStyle(bsSolid);
  }
  DrawMonthArrows(Canvas, R, Positions, ArrowOffset, clWindowText);
}

void TcxOffice11LookAndFeelPainter::PaintNavigationButton(TcxCanvas* Canvas, RECT R, RECT ArrowR, bool Next,
                                                          TcxPaintButtonState State) const {
  // Only hot and pressed differ here; a disabled button keeps the normal face and is told apart by
  // its arrow colour from ButtonGlyphColor.
  Canvas->FillRectColor(R, State == pbsHot ? Office11Color23 : State == pbsPressed ? Office11Color25 : Office11Color3);
  // The side the arrow points to stays open: a next button has no right border and the other one
  // no left border.
  const TcxBorders sides = Next ? TcxBorders{bLeft, bTop, bBottom} : TcxBorders{bTop, bRight, bBottom};
  Canvas->FillBorders(R, Office11Color36, 1, sides);
  PaintNavigationArrow(Canvas, ArrowR, Next, ButtonGlyphColor(State, clDefault));
}

void TcxOffice11LookAndFeelPainter::PaintSecondaryBorder(TcxCanvas* Canvas, RECT R) const {
  Canvas->FillBorders(R, StyleColor32(), 1, cxBordersAll);
}

void TcxOffice11LookAndFeelPainter::PaintNavigatorButton(TcxCanvas* Canvas, RECT R, TcxPaintButtonState State) const {
  TcxWinXPLookAndFeelPainter::Instance()->PaintNavigatorButton(Canvas, R, State);
}

void TcxOffice11LookAndFeelPainter::PaintPanelBackground(TcxCanvas* Canvas, TControl* Control, RECT R, TColor ColorFrom,
                                                         TColor ColorTo) const {
  // Tested first, so a clDefault ColorFrom wins even when ColorTo is set. ColorTo alone therefore
  // has no effect, and Control is used only in this branch.
  if (ColorFrom == clDefault)
    PaintParentBackground(Control, Canvas, R);
  else if (ColorTo == clDefault)
    Canvas->FillRectColor(R, ColorFrom);
  else
    PaintGradientRect(Canvas->DeviceContext(), R, ColorFrom, ColorTo, false);
}
