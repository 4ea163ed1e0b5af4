// The painter's operations for sub-menus, their scroll and expand buttons, combo buttons and list boxes.
#include "framework/Bitmap.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/cxBitmap.h"
#include "suite/common/cxCanvas.h"

// For a disabled arrow in a style without flat buttons the caller's colour is dropped for
// clDefault. Flat styles keep the colour they were given, even when disabled.
void TdxBarPainter::DrawComboArrow(TdxBarEditLikeControlDrawParams* P, const RECT& R, TColor Color, int Size) {
  if (!P->Enabled && !HasFlatButtons()) Color = clDefault;
  PaintArrowTriangle(P->Canvas->DeviceContext(), R, true, Size, P->DrawSelected, P->Enabled, HasFlatButtons(), Color);
}

void TdxBarPainter::FillRectColor(TcxCanvas* Canvas, const RECT& R, TColor Color) {
  PaintRectSolid(Canvas->DeviceContext(), R, Color);
}

// Paints the triangle by clipping to it and filling its bounding box, then leaves it cut out of
// the clip region. Whatever is painted on this canvas afterwards, such as the button's background,
// goes around the arrow and not over it.
void TdxBarPainter::DrawScrollArrow(TCustomdxBarControl* Window, TcxCanvas* Canvas, int Direction, TColor Color,
                                    const RECT& R) {
  int Size = ScrollArrowSize(Window->GetTextSize());
  TcxArrowPoints P;
  ArrowPoints(R, P, Direction == 0 ? padUp : padDown, false, Size);
  int MaxX = std::max({P[0].x, P[1].x, P[2].x}), MaxY = std::max({P[0].y, P[1].y, P[2].y});
  // A polygon region leaves out its right and bottom edges, so the outermost points move one pixel
  // outwards to keep the last column and row. MaxX and MaxY were taken before the loop, so a point
  // moves at most once per axis.
  for (POINT& Pt : P) {
    if (Pt.x == MaxX) ++Pt.x;
    if (Pt.y == MaxY) ++Pt.y;
  }
  // The down arrow goes up one pixel when height plus Size is odd: a button 15 high with Size 4
  // gives 19 and is shifted. Bounds still covers the triangle, with one spare row that the
  // clipping hides.
  if (Direction == 1 && (R.bottom - R.top + Size) % 2 != 0)
    for (POINT& Pt : P) --Pt.y;
  HDC DC = Canvas->DeviceContext();
  RECT Bounds{std::min({P[0].x, P[1].x, P[2].x}), std::min({P[0].y, P[1].y, P[2].y}), MaxX + 1, MaxY + 1};
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  HRGN Triangle = BarCreatePolygonRgn(P, 3);
  ExtSelectClipRgn(DC, Triangle, RGN_AND);
  FillRectColor(Canvas, Bounds, Color);
  // The old clipping has to come back before the triangle is subtracted. Subtracting it while the
  // clip region is still the triangle itself would leave nothing to paint on.
  RestoreDCClipping(DC, Saved, HadRgn);
  ExtSelectClipRgn(DC, Triangle, RGN_DIFF);
  BarDeleteObject(Triangle);
}

// Works from front to back: the arrow and the separator line take their pixels out of the clip
// region, and the fill comes last to cover what is left of the button. A new foreground part
// belongs before the fill and must exclude itself in the same way.
void TdxBarPainter::DrawMenuScrollButtons(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, bool Bottom) {
  RECT R;
  MenuScrollButtonRect(SubMenu, Bottom, R);
  DrawScrollArrow(SubMenu, Canvas, Bottom ? 1 : 0, clBtnText, R);
  DrawMenuScrollHook(SubMenu, Canvas, Bottom);
  DrawMenuScrollSeparator(SubMenu, Canvas, Bottom);
  FillMenuScrollButton(SubMenu, Canvas, Bottom);
}

void TdxBarPainter::FillMenuScrollButton(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, bool Bottom) {
  // The button takes the look of the entry next to it; the entry itself stays.
  TdxBarItemControl* Item = Bottom ? SubMenu->LastVisibleItem() : SubMenu->FirstVisibleItem();
  // Without a visible entry there is no look to copy, and the button is left unfilled.
  if (!Item) return;
  RECT R;
  MenuScrollButtonRect(SubMenu, Bottom, R);
  FillItemRect(Item, Canvas->DeviceContext(), R, SubMenu->BackgroundBrush(), false);
}

// Applies to the bottom button only, and only when the last visible entry starts a group of the
// other recent state. The line lies on that entry's top pixel row and reaches one pixel past it on
// both sides.
void TdxBarPainter::DrawMenuScrollSeparator(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, bool Bottom) {
  TdxBarItemControl* Item = Bottom ? SubMenu->LastVisibleItem() : nullptr;
  if (!Item || !Item->GetRecentGroupChanged()) return;
  RECT I = Item->ItemBounds();
  RECT Line{I.left - 1, I.top, I.right + 1, I.top + 1};
  HDC DC = Canvas->DeviceContext();
  FillSysColor(DC, Line, Item->IsNonRecent() ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  // Keeps the line from being covered by the fill that DrawMenuScrollButtons does next.
  ExcludeClipRect(DC, Line.left, Line.top, Line.right, Line.bottom);
}

// Cuts a strip as high as the button from one end of the scroll area. For an area from 0 to 200
// and a height of 13, the top button gets 0 to 13 and the bottom one 187 to 200.
void TdxBarPainter::MenuScrollButtonRect(TdxBarSubMenuControl* SubMenu, bool Bottom, RECT& R) {
  R = SubMenu->ScrollArea();
  int H = MenuScrollButtonHeight(SubMenu);
  if (Bottom)
    R.top = R.bottom - H;
  else
    R.bottom = R.top + H;
}

int TdxBarPainter::MenuScrollButtonHeight(TCustomdxBarControl* Window) { return Window->GetTextSize(); }

// Draws two chevrons pointing down, one above the other, centred across R and within the menu
// arrow height counted from R.top. Each of the N passes adds one bent line, and N / 2 lines on
// adjacent rows make up one chevron.
void TdxBarPainter::DrawExpandArrows(TdxBarSubMenuControl* SubMenu, HDC DC, bool Hot, const RECT& R) {
  // The face colour is used only when all three conditions hold; in every other case the arrows
  // have the text colour.
  TColor Color = BtnFaceIsWhite() && HasFlatButtons() && Hot ? clBtnFace : clBtnText;
  int H = SubMenu->GetMenuArrowHeight(), N = MenuArrowInset(H);
  int X = (R.left + R.right - N - 1) / 2, Y0 = R.top + (H - 2 * N) / 2;
  HGDIOBJ Old = SelectObject(DC, BarCreatePen(PS_SOLID, 1, Color));
  for (int I = 0; I < N; ++I) {
    // The second half of the lines skips N / 2 rows to leave a gap. With N = 4 the lines start at
    // Y0, Y0 + 1, Y0 + 4 and Y0 + 5.
    int Y = I < N / 2 ? Y0 + I : Y0 + I + N / 2;
    // Polyline does not paint its end point, so that point lies one step beyond the arm. With N =
    // 4 the arm ends at X + 4 on row Y, level with the start at X.
    POINT P[3] = {{X, Y}, {X + N / 2, Y + N / 2}, {X + N + 1, Y - 1}};
    Polyline(DC, P, 3);
  }
  BarSelectBackAndDelete(DC, Old);
}

// Composes the button in a bitmap and copies it over in one step, so that the background, frame
// and arrows do not show up one by one. R is then excluded from the canvas's clip region, and
// later background painting leaves the button alone.
void TdxBarPainter::PaintExpandButton(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, const RECT& R, bool Hot) {
  TcxBitmap* Bitmap = TcxBitmap::Create(RectWidth(R), RectHeight(R), pf24bit);
  TdxBarCanvas* BarCanvas = BarCanvasInstance();
  BarCanvas->PushCanvas(Bitmap->GetCanvas());
  try {
    HDC DC = BarCanvas->DeviceContext();
    POINT Old;
    // Lets the drawing steps keep using R's own coordinates: for R starting at (10, 40), that
    // point becomes pixel (0, 0) of the bitmap. The origin must be reset before BitBlt, which
    // reads from (0, 0).
    SetWindowOrgEx(DC, R.left, R.top, &Old);
    SubMenu->FillItemBackground(DC, R, SubMenu->BackgroundBrush(), clNone, true);
    if (Hot) DrawExpandButtonFrame(SubMenu, DC, R);
    DrawExpandArrows(SubMenu, DC, Hot, R);
    SetWindowOrgEx(DC, Old.x, Old.y, nullptr);
    BitBlt(Canvas->DeviceContext(), R.left, R.top, RectWidth(R), RectHeight(R), DC, 0, 0, SRCCOPY);
    Canvas->ExcludeRectFromClip(R);
  } catch (...) {
    BarCanvas->PopState();
    Free(Bitmap);
    throw;
  }
  // The pushed canvas belongs to the bitmap, so it is popped before the bitmap is freed, here and
  // on the exception path.
  BarCanvas->PopState();
  Free(Bitmap);
}

void TdxBarPainter::DrawExpandButtonFrame(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  DrawEdgeRect(DC, R, BDR_RAISEDINNER);
  RECT Inner = Inflated(R, -1, -1);
  FillRect(DC, &Inner, SubMenu->LightBrush());
}

void TdxBarPainter::DrawListBoxBorder(HDC DC, TColor Color, const RECT& R) {
  FrameSysColor(DC, R, COLOR_BTNSHADOW);
  FrameRectSolid(DC, Inflated(R, -1, -1), Color);
}

HBRUSH TdxBarPainter::ComboButtonBrush(TdxBarEditLikeControlDrawParams* P) { return ArrowPartBrush(P); }

void TdxBarPainter::DrawComboButton(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  RECT Face = R;
  DrawComboButtonFace(P, Face, ComboButtonBrush(P));
  // A quarter of the button's width, made odd by rounding up: 16 gives 4 and then 5, while 13
  // gives 3.
  int Size = RectWidth(R) / 4;
  if (Size % 2 == 0) ++Size;
  DrawComboArrow(P, Face, ComboArrowColor(P), Size);
}

// The height is measured with the font selected in the canvas, so the menu's font has to be set
// there beforehand.
void TdxBarPainter::CalcMenuMetrics(TcxCanvas* Canvas, int TextSize, int& ArrowHeight, int& ArrowWidth) {
  ArrowWidth = MenuArrowColumnWidth(TextSize);
  ArrowHeight = TextExtentOnDC(Canvas->DeviceContext(), "0").cy + 1;
  int Inset = MenuArrowInset(ArrowHeight);
  // An odd inset replaces the height with one derived from it, so 5 gives 14. DrawExpandArrows
  // splits its lines at N / 2, and only an even inset gives two chevrons of equal thickness.
  if (Inset % 2 != 0) ArrowHeight = 2 * Inset + 4;
}

// R is not a rectangle here: its four fields carry the border widths of the four sides.
void TdxBarPainter::MenuBorderSizes(TdxBarSubMenuControl* SubMenu, RECT& R) {
  (void)SubMenu;
  int W = MenuInnerBorderWidth();
  R = RECT{W, W, W, W};
}

int TdxBarPainter::TearOffBarHeight(TdxBarSubMenuControl* SubMenu) { return SubMenu->GetTearOffCaptionHeight() + 3; }

int TdxBarPainter::MenuIconAreaWidth(TdxBarSubMenuControl* SubMenu) { return SubMenu->GetIconAreaWidth(); }

int TdxBarPainter::MenuTextIndent(TdxBarSubMenuControl* SubMenu) {
  int W = SubMenu->GetSideBarWidth() + SubMenu->GetIconAreaWidth();
  AdjustMenuItemHeight(W);
  return W;
}

// Places the separator band directly above the entry. If the entry starts a non-recent group, the
// band ends one pixel higher: with an entry at 50 and a separator height of 8 it runs from 41 to
// 49 instead of 42 to 50. Control may be null.
void TdxBarPainter::MenuSeparatorRect(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, RECT& R,
                                      const RECT& ItemRect) {
  (void)SubMenu;
  R = ItemRect;
  R.bottom = ItemRect.top;
  if (Control && Control->GetRecentGroupChanged() && Control->IsNonRecent()) --R.bottom;
  R.top = R.bottom - MenuGroupSeparatorHeight();
}

// Shrinks R in place, so on entry it must hold the rectangle of the whole tear-off bar.
void TdxBarPainter::TearOffGripRect(TdxBarSubMenuControl* SubMenu, RECT& R) {
  (void)SubMenu;
  InflateRect(&R, -3, -3);
}

void TdxBarPainter::FillMenuBackground(TdxBarSubMenuControl* SubMenu, TcxCanvas* Canvas, TColor Color, HBRUSH Brush,
                                       const RECT& R) {
  FillRectByColorOrBitmap(Canvas->DeviceContext(), R, R, SubMenu->BackgroundPicture(), Color, Brush);
}

// The outer border is a face-coloured line at the left and top and a raised edge at the right and
// bottom. With a tear-off bar, a second edge is drawn inside it without a bottom side, because the
// client area follows there.
void TdxBarPainter::DrawMenuBorder(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  FillSysColor(DC, RECT{R.left, R.top, R.left + 1, R.bottom}, COLOR_BTNFACE);
  FillSysColor(DC, RECT{R.left, R.top, R.right, R.top + 1}, COLOR_BTNFACE);
  DrawEdgeRect(DC, R, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  if (!SubMenu->GetShowsTearOffBar()) return;
  RECT Inner = Inflated(R, -1, -1);
  DrawEdgeRect(DC, Inner, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  InflateRect(&Inner, -1, -1);
  // One pixel less than TearOffBarHeight: a caption height of 10 gives 13 and a frame 12 high.
  // TearOffGripRect then takes 3 from each side, which leaves a grip 6 high.
  RECT TearOff{Inner.left, Inner.top, Inner.right, Inner.top + TearOffBarHeight(SubMenu) - 1};
  FrameSysColor(DC, TearOff, COLOR_BTNFACE);
  RECT Grip = TearOff;
  TearOffGripRect(SubMenu, Grip);
  FillTearOffBar(SubMenu, DC, Grip);
}

// The border is two pixels thick, an edge and a brush frame inside it. With a tear-off bar the top
// moves up by two, so for R.top = 20 the upper lines fall on rows 18 and 19 and only the sides
// border row 20.
void TdxBarPainter::DrawMenuClientBorder(TdxBarSubMenuControl* SubMenu, HDC DC, HBRUSH Brush, const RECT& R) {
  RECT Frame = R;
  if (SubMenu->GetShowsTearOffBar()) Frame.top -= 2;
  DrawEdgeRect(DC, Frame, BDR_RAISEDINNER);
  FrameWithBrush(DC, Inflated(Frame, -1, -1), Brush);
}

void TdxBarPainter::FillTearOffBar(TdxBarSubMenuControl* SubMenu, HDC DC, const RECT& R) {
  FillSysColor(DC, R, SubMenu->GetTearOffState() == 1 ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

// Fills the band behind the separator first and then draws the line on it. Control may be null,
// which counts as a recent entry that starts no group.
void TdxBarPainter::DrawMenuSeparator(TdxBarSubMenuControl* SubMenu, TdxBarItemControl* Control, const RECT& R,
                                      TcxCanvas* Canvas) {
  bool NonRecent = Control && Control->IsNonRecent();
  bool StartsGroup = Control && Control->GetRecentGroupChanged();
  // A separator that opens a non-recent group is filled with the toolbar brush and is not passed
  // on as non-recent. One inside such a group takes the menu's background brush with the
  // non-recent flag set.
  HBRUSH Brush = StartsGroup && NonRecent ? SubMenu->ToolbarBrush() : SubMenu->BackgroundBrush();
  int Margin = NonRecent ? 1 : 0;
  RECT Band = R;
  // A non-recent band is wider than R, so 0 to 100 becomes -1 to 102. The left side stays where it
  // is when the menu has a side bar.
  if (SubMenu->GetSideBarWidth() == 0) Band.left -= Margin;
  Band.right += 2 * Margin;
  FillItemRect(Control, Canvas->DeviceContext(), Band, Brush, NonRecent && !StartsGroup);
  RECT Line = R;
  // The line is inset from R and not from the widened band, so its length does not depend on the
  // recent state.
  InflateRect(&Line, -MenuSeparatorIndent(), -4);
  DrawMenuSeparatorLine(Canvas, Line);
}

// Only the top side is etched, so the line is two pixels thick whatever R's height. For
// DrawMenuSeparator that means the fifth and sixth rows of the band.
void TdxBarPainter::DrawMenuSeparatorLine(TcxCanvas* Canvas, const RECT& R) {
  DrawEdgeRect(Canvas->DeviceContext(), R, EDGE_ETCHED, BF_TOP);
}

// Brush is written only when the result is true; otherwise it keeps the value the caller put in.
bool TdxBarPainter::MenuItemBrush(TdxBarSubMenuControl* SubMenu, HBRUSH& Brush) {
  bool Own = MenuHasOwnBrush();
  if (Own) Brush = MenuBrush(SubMenu);
  return Own;
}

// A window that is not a sub-menu gets no border from here.
void TdxBarPainter::DrawAppMenuBorder(TCustomdxBarControl* Window, HDC DC, const RECT& R) {
  if (auto* SubMenu = dynamic_cast<TdxBarSubMenuControl*>(Window)) DrawMenuBorder(SubMenu, DC, R);
}

void TdxBarPainter::DrawAppMenuButton(TdxBarButtonLikeControlDrawParams* P, const RECT& R) {
  // An outlined button with its caption centred; the selected one is filled
  // like a selected menu entry.
  HDC DC = P->Canvas->DeviceContext();
  // The control may be without a parent; an unselected button is then filled with the system menu
  // brush.
  TCustomdxBarControl* W = P->Control->GetParent();
  if (P->DrawSelected)
    FillRect(DC, &R, SelectedBrush(W));
  else
    FillItemRect(P->Control, DC, R, W ? W->BackgroundBrush() : GetSysColorBrush(COLOR_MENU), false);
  FrameSysColor(DC, R, P->DrawSelected ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW);
  RECT Text = R;
  InflateRect(&Text, -2, 0);
  DrawItemText(P->Control, DC, P->Caption, Text, 1, P->Enabled, P->DrawSelected, false, true, false,
               DT_SINGLELINE | DT_END_ELLIPSIS);
}

// R is the part to leave out: it is excluded first, and the fill covers the client area around it.
// The exclusion remains on the canvas after the call.
void TdxBarPainter::FillAppMenuBackground(TdxBarSubMenuControl* Window, TcxCanvas* Canvas, const RECT& R) {
  Canvas->ExcludeRectFromClip(R);
  // Before the window has a handle there is no client rectangle to ask for, so the stored size is
  // used.
  RECT Client =
      Window->HandleAllocated() ? Window->GetClientRect() : RECT{0, 0, Window->GetWidth(), Window->GetHeight()};
  FillMenuBackground(Window, Canvas, clNone, Window->DownBrush(), Client);
}

void TdxBarPainter::FillExtraPaneBackground(TBitmap* Background, TcxCanvas* Canvas, TColor Color, HBRUSH Brush,
                                            const RECT& R) {
  FillRectByColorOrBitmap(Canvas->DeviceContext(), R, R, Background, Color, Brush);
}

void TdxBarPainter::DrawExtraPaneSeparator(TCustomdxBarControl* BarControl, TcxCanvas* Canvas, bool Across,
                                           HBRUSH Brush, const RECT& R) {
  DrawBarSeparator(BarControl, Canvas->DeviceContext(), Across, Brush, R);
}
