// The painter's operations for bar windows, docks, floating frames and captions, and marks.
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarXPPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/dxFading.h"

namespace {
// Yields null for a null control as well as for one that is not a toolbar window, because
// dynamic_cast passes null through. DrawFloatingCaption relies on that to fall back to the
// window's own text.
TdxBar* BarOf(TCustomdxBarControl* BarControl) {
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  return Toolbar ? Toolbar->GetBar() : nullptr;
}

// A window that is not a toolbar counts as undockable, so CalcBarFrameSize gives it NoGripExtent
// rather than the extent of a grip.
bool CanDockBar(TCustomdxBarControl* BarControl) {
  auto* Toolbar = dynamic_cast<TdxBarControl*>(BarControl);
  return Toolbar && Toolbar->CanDock();
}

// Without a handle there is no client area to ask for, so the full width and height stand in, with
// no border taken off. Layout done before the window exists can therefore be larger than the later
// client area.
RECT ClientRectOf(TCustomdxBarControl* BarControl) {
  return BarControl->HandleAllocated() ? BarControl->GetClientRect()
                                       : RECT{0, 0, BarControl->GetWidth(), BarControl->GetHeight()};
}

// The window's rectangle at the origin.
RECT WindowRectOf(TCustomdxBarControl* BarControl) {
  // This value is the result when no handle exists; otherwise GetWindowRect overwrites it.
  RECT R{0, 0, BarControl->GetWidth(), BarControl->GetHeight()};
  if (BarControl->HandleAllocated()) {
    GetWindowRect(BarControl->GetHandle(), &R);
    // Both offsets are evaluated before the call changes R. A window at 100,50 to 300,80 becomes
    // 0,0 to 200,30.
    OffsetRect(&R, -R.left, -R.top);
  }
  return R;
}

// PaintSizeGrip, SizeGripExtent and FillStatusBarBackground share this one test so that the size
// reserved for the grip, its picture and the bar behind it come from the same look. A null manager
// selects the classic look.
bool ThemedStatusBars(TdxBarPainter* Painter, TdxBarManager* Manager) {
  return Painter->UsesThemeBackground() && Manager && Manager->ThemesAvailable();
}
}  // namespace

void TdxBarPainter::DrawBarWindowBackground(TCustomdxBarControl* BarControl) {
  RECT R = ClientRectOf(BarControl);
  BarControl->FillItemBackground(BarControl->GetCanvas()->GetHandle(), R, BarControl->BackgroundBrush(), clNone, true);
}

// The frame comes off all four sides first, then the bottom is replaced, so the height does not
// depend on the window. With a frame of 3 and a caption height of 17, a 200 by 100 window gives
// 3,3 to 197,20.
void TdxBarPainter::FloatingCaptionRect(const RECT& WindowRect, RECT& CaptionRect) {
  CaptionRect = WindowRect;
  InflateRect(&CaptionRect, -FloatingFrameWidth(), -FloatingFrameHeight());
  CaptionRect.bottom = CaptionRect.top + SmallCaptionHeight();
}

// Compares the height, also for vertical bars: 16 still counts as narrow, 17 does not.
// DrawMarkChevron and DrawMarkContent use the answer to shift their shapes by one pixel.
bool TdxBarPainter::IsMarkNarrow(TCustomdxBarControl* BarControl, const RECT& MarkRect) {
  (void)BarControl;
  return MarkRect.bottom - MarkRect.top <= 16;
}

TColor TdxBarPainter::FloatingCaptionColor(TCustomdxBarControl* BarControl, bool MainFormActive) {
  (void)BarControl;
  return MainFormActive ? clActiveCaption : clInactiveCaption;
}

void TdxBarPainter::PaintSizeGrip(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  if (ThemedStatusBars(this, BarControl->GetBarManager()))
    TdxBarXPPainter::DrawStatusGripper(DC, R);
  else
    DrawClassicSizeGrip(DC, R);
}

void TdxBarPainter::DrawMarkArrow(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  // Centres a shape 7 wide and 4 high. In a rectangle 11 wide X is 2, which leaves two columns on
  // either side; the added 1 puts an odd spare row above the arrow, so a height of 7 gives Y = 2
  // with two rows above and one below.
  int X = (R.left + R.right - 7) / 2, Y = (R.top + R.bottom - 4 + 1) / 2;
  POINT P[3] = {{X, Y}, {X + 6, Y}, {X + 3, Y + 3}};
  TColor Color = MarkArrowColor(BarControl, BarControl->MarkButtonState());
  FillPolygonWithColors(DC, P, 2, Color, Color);
}

// Draws one angle as two polylines a pixel apart, which thickens the stroke. Position runs along
// the bar, as X on a horizontal bar and Y on a vertical one; DrawMarkContent calls this twice, 4
// pixels apart, for the double chevron.
void TdxBarPainter::DrawMarkChevron(TCustomdxBarControl* BarControl, HDC DC, int Position, const RECT& MarkRect) {
  HGDIOBJ Old = SelectObject(DC, BarCreatePen(PS_SOLID, 1, clBtnText));
  if (!BarControl->IsVertical()) {
    int X = Position, Y = 4 - (IsMarkNarrow(BarControl, MarkRect) ? 1 : 0);
    // Polyline leaves out the last pixel, so the end point lies one step past the visible end. The
    // lit rows are Y to Y + 4, symmetric about the corner at Y + 2; ending at Y + 4 would make the
    // lower arm shorter.
    POINT A[3] = {{X, Y}, {X + 2, Y + 2}, {X - 1, Y + 5}};
    POINT B[3] = {{X + 1, Y}, {X + 3, Y + 2}, {X, Y + 5}};
    Polyline(DC, A, 3);
    Polyline(DC, B, 3);
  } else {
    // The vertical form is anchored to the right edge of the client area, not to MarkRect, which
    // this branch does not read.
    int W = ClientRectOf(BarControl).right, Y = Position;
    POINT A[3] = {{W - 8, Y}, {W - 6, Y + 2}, {W - 3, Y - 1}};
    POINT B[3] = {{W - 8, Y + 1}, {W - 6, Y + 3}, {W - 3, Y}};
    Polyline(DC, A, 3);
    Polyline(DC, B, 3);
  }
  // GDI does not delete a pen that is still selected into a DC, so the old object was kept to be
  // put back here.
  BarSelectBackAndDelete(DC, Old);
}

// The customizing arrow and the chevrons are independent, and both can appear in one mark. Nothing
// here fills the background, so DrawMark has to paint that first.
void TdxBarPainter::DrawMarkContent(TCustomdxBarControl* BarControl, HDC DC, const RECT& R) {
  bool Vertical = BarControl->IsVertical();
  if (SupportsQuickCustomizing()) {
    TColor Color = SystemColor(MarkElementColorIndex(BarControl));
    if (!Vertical) {
      // The arrow hangs from the bottom edge. A mark from 0 to 24 has its base at 17 and its tip
      // at 19; one from 0 to 16 is narrow, so the base moves down one, to 10.
      int X = R.left + 3, Y = R.bottom - 7 + (IsMarkNarrow(BarControl, R) ? 1 : 0);
      POINT P[3] = {{X, Y}, {X + 4, Y}, {X + 2, Y + 2}};
      FillPolygonWithColors(DC, P, 2, Color, Color);
    } else {
      int X = R.left + 5, Y = R.top + 3;
      // On a vertical bar the arrow points left, with its base 5 pixels and its tip 3 pixels in
      // from the left edge.
      POINT P[3] = {{X, Y}, {X, Y + 4}, {X - 2, Y + 2}};
      FillPolygonWithColors(DC, P, 2, Color, Color);
    }
  }
  if (BarControl->HasHiddenItems()) {
    int Start = Vertical ? R.top : R.left;
    DrawMarkChevron(BarControl, DC, Start + 2, R);
    DrawMarkChevron(BarControl, DC, Start + 6, R);
  }
}

// Moves only the text start and leaves TextRect whole, so an opaque text fill in
// DrawFloatingCaption still covers the entire caption rectangle.
void TdxBarPainter::FloatingCaptionTextOffset(TCustomdxBarControl* BarControl, int& TextStart, RECT& TextRect) {
  (void)TextRect;
  TextStart = BarControl->CaptionMarkButtonRect().right + 3;
}

// Borders receives the thickness of each side, not a rectangle. Floating bars are handled first,
// then bars with a single border, then status bars; a docked bar that is neither of the last two
// keeps zeros.
void TdxBarPainter::CalcBarFrameSize(TdxBar* Bar, TdxBarDockingStyle Style, RECT& Borders, bool SizeGrip) {
  TCustomdxBarControl* W = Bar ? Bar->GetBarControl() : nullptr;
  Borders = RECT{0, 0, 0, 0};
  if (Style == dsNone) {
    Borders = RECT{FloatingFrameWidth(), FloatingFrameHeight(), FloatingFrameWidth(), FloatingFrameHeight()};
    // A bar that has no window yet is treated as having a caption, so room for it is reserved.
    if (!W || W->ShowsFloatingCaption()) {
      Borders.left += FloatingBorderExtraWidth();
      Borders.right += FloatingBorderExtraWidth();
      Borders.top += FloatingCaptionHeight() + FloatingBorderExtraTop();
      Borders.bottom += FloatingBorderExtraBottom();
    }
    return;
  }
  if (BarBorderStyleOf(Bar) == bbsSingle) {
    DockedBarBorderSizes(Bar, Style, Borders);
    // The grip goes on the leading side, left on top and bottom docks and top on the side docks,
    // in addition to the border that DockedBarBorderSizes has just set.
    int Grip = W && CanDockBar(W) ? GripExtent(W) : NoGripExtent();
    if (Style == dsTop || Style == dsBottom)
      Borders.left += Grip;
    else
      Borders.top += Grip;
    return;
  }
  if (IsStatusBarLike(Bar)) {
    RECT Extra;
    StatusBarBorders(Extra);
    // The gap reserved here is the band that FillSizeGripBand paints, so both must keep using
    // StatusBarGripGap. The size grip itself adds width only on the right.
    Borders.top += StatusBarGripGap();
    Borders.left += Extra.left;
    Borders.top += Extra.top;
    Borders.right += Extra.right;
    Borders.bottom += Extra.bottom;
    if (SizeGrip) {
      SIZE Grip;
      SizeGripExtent(Bar->GetBarManager(), Grip);
      Borders.right += Grip.cx;
    }
  }
}

void TdxBarPainter::FillBackground(TdxDockControl* Site, HDC DC, TColor Color, HBRUSH Brush, const RECT& ClientRect,
                                   const RECT& Source, const RECT& R) {
  (void)Site, (void)ClientRect, (void)Source;
  FillRectByColorOrBitmap(DC, R, R, nullptr, Color, Brush);
}

bool TdxBarPainter::PopupJoinsOwner(TCustomdxBarControl* BarControl) {
  return HotTracksButtons() && BarControl->GetDockingStyle() == dsNone;
}

bool TdxBarPainter::WantsShadow(TCustomdxBarControl* BarControl) {
  return BarControl && BarControl->Kind() != bwkToolbar;
}

// The window colour the menus of the flat looks are filled with.
HBRUSH TdxBarPainter::ManagerBackgroundBrush(TdxBarManager* Manager) {
  (void)Manager;
  // Brushes from GetSysColorBrush belong to the system, so callers must not delete them. The same
  // holds for the toolbar, face and selected brushes below.
  return GetSysColorBrush(COLOR_WINDOW);
}

// Makes a docked bar look like a piece of its dock by letting the dock paint the area. A bar
// without a dock site gets a plain fill from Color and Brush.
void TdxBarPainter::FillDockedBarBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                            const RECT& Origin, const RECT& R) {
  (void)Origin;
  TdxDockControl* Site = BarControl->GetDockSite();
  if (!Site) {
    FillRectByColorOrBitmap(DC, R, R, nullptr, Color, Brush);
    return;
  }
  RECT Source = R;
  // Shifts the area by the bar's position: for a bar at 40,2 the rectangle 0,0 to 10,20 becomes
  // 40,2 to 50,22.
  OffsetRect(&Source, BarControl->GetLeft(), BarControl->GetTop());
  Site->FillBackground(DC, R, Color, Brush, Source);
}

void TdxBarPainter::FillBarBitmapBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                            const RECT& Origin, const RECT& R) {
  TdxBarManager* M = BarControl->GetBarManager();
  FillRectByColorOrBitmap(DC, R, Origin, M ? M->GetBackgrounds()->GetBar() : nullptr, Color, Brush);
}

// Paints only the ring between the window's edge and its client area. The coordinates start at the
// window's top left corner, so DC must be a window DC, not a client DC.
void TdxBarPainter::FillQuickPopupFrame(TCustomdxBarControl* BarControl, HDC DC) {
  if (!BarControl->HandleAllocated()) return;
  RECT Window;
  GetWindowRect(BarControl->GetHandle(), &Window);
  OffsetRect(&Window, -Window.left, -Window.top);
  if (RectIsEmpty(Window)) return;
  RECT Client = BarControl->GetClientRect();
  POINT Origin{0, 0};
  ClientToScreen(BarControl->GetHandle(), &Origin);
  RECT Screen;
  GetWindowRect(BarControl->GetHandle(), &Screen);
  // The distance between the client origin and the window's corner on the screen is the border. A
  // window at 100,100 whose client area starts at 103,103 shifts Client by 3,3.
  OffsetRect(&Client, Origin.x - Screen.left, Origin.y - Screen.top);
  HRGN Saved;
  bool HadRgn;
  // The exclusion below would otherwise stay in force for later painting on this DC, so each path
  // from here must reach RestoreDCClipping.
  SaveDCClipping(DC, Saved, HadRgn);
  ExcludeClipRect(DC, Client.left, Client.top, Client.right, Client.bottom);
  FillRect(DC, &Window, ManagerBackgroundBrush(BarControl->GetBarManager()));
  RestoreDCClipping(DC, Saved, HadRgn);
}

void TdxBarPainter::FillOwnerSeam(TCustomdxBarControl* BarControl, HDC DC) {
  RECT Seam = BarControl->OwnerLinkRect(false);
  if (!RectIsEmpty(Seam)) FillRect(DC, &Seam, BarControl->BackgroundBrush());
}

HBRUSH TdxBarPainter::ToolbarBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarPainter::DownBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return CheckedPatternBrush();
}

HBRUSH TdxBarPainter::FaceBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarPainter::SelectedBrush(TCustomdxBarControl* BarControl) {
  (void)BarControl;
  return GetSysColorBrush(COLOR_HIGHLIGHT);
}

void TdxBarPainter::BarBorderSizes(TCustomdxBarControl* BarControl, RECT& R) {
  (void)BarControl;
  int W = BarBorderWidth();
  R = RECT{W, W, W, W};
}

void TdxBarPainter::DockedBarBorderSizes(TdxBar* Bar, TdxBarDockingStyle Style, RECT& R) {
  (void)Bar, (void)Style;
  R = RECT{2, 2, 2, 2};
}

void TdxBarPainter::FillFloatingCaption(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  (void)BarControl;
  FillRect(DC, &R, Brush);
}

// FloatingCaptionRect, CaptionButtonSize and the close button in DrawFloatingCaption all take
// their measure from here, which keeps the buttons square and as high as the caption.
int TdxBarPainter::SmallCaptionHeight() {
  NONCLIENTMETRICSW Metrics;
  return ReadNonClientMetrics(Metrics) ? Metrics.iSmCaptionHeight : GetSystemMetrics(SM_CYSMCAPTION);
}

void TdxBarPainter::CaptionButtonSize(SIZE& Size) {
  int H = SmallCaptionHeight();
  Size = SIZE{H, H};
}

// The first source that applies wins: the window's own picture, then the status bar fill, then the
// bar's colour, then the dock, and last the manager's bar picture. A status bar takes the second
// step only if the manager has no bar picture; otherwise it falls through to the later ones.
void TdxBarPainter::DrawBarBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                      const RECT& Origin, const RECT& R) {
  TdxBar* Bar = BarOf(BarControl);
  TdxBarManager* M = BarControl->GetBarManager();
  TBitmap* Picture = BarControl->BackgroundPicture();
  if (Picture && !Picture->GetEmpty()) {
    FillRectByColorOrBitmap(DC, R, Origin, Picture, Color, Brush);
  } else if (IsStatusBarLike(Bar) && !(M && !M->GetBackgrounds()->GetBar()->GetEmpty())) {
    // A themed picture of the whole window: the frame's grip column and band are
    // filled from it too.
    RECT Client = ClientRectOf(BarControl);
    FillStatusBarBackground(BarControl, DC, Color, Brush, Client, WindowRectOf(BarControl), R);
  } else if (TColor BarColor = BarColorOf(Bar); BarColor != clDefault) {
    // clDefault means that the bar has no colour of its own. No brush is passed here, so the
    // caller's Brush plays no part in this fill.
    FillRectByColorOrBitmap(DC, R, R, nullptr, BarColor, nullptr);
  } else if (BarControl->GetDockingStyle() != dsNone) {
    FillDockedBarBackground(BarControl, DC, Color, Brush, Origin, R);
  } else {
    FillBarBitmapBackground(BarControl, DC, Color, Brush, Origin, R);
  }
}

// Paints the two outer strips and returns what is left between them for the line. With a margin of
// 2 and Across false, a rectangle from 0 to 6 fills 0 to 2 and 4 to 6 and returns 2 to 4.
RECT TdxBarPainter::FillSeparatorMargins(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush,
                                         const RECT& R) {
  int M = SeparatorMargin();
  RECT Band = R;
  if (Across) {
    BarControl->FillItemBackground(DC, RECT{R.left, R.top, R.right, R.top + M}, Brush, clNone, true);
    BarControl->FillItemBackground(DC, RECT{R.left, R.bottom - M, R.right, R.bottom}, Brush, clNone, true);
    InflateRect(&Band, 0, -M);
  } else {
    BarControl->FillItemBackground(DC, RECT{R.left, R.top, R.left + M, R.bottom}, Brush, clNone, true);
    BarControl->FillItemBackground(DC, RECT{R.right - M, R.top, R.right, R.bottom}, Brush, clNone, true);
    InflateRect(&Band, -M, 0);
  }
  return Band;
}

void TdxBarPainter::DrawBarSeparator(TCustomdxBarControl* BarControl, HDC DC, bool Across, HBRUSH Brush,
                                     const RECT& R) {
  RECT Line = FillSeparatorMargins(BarControl, DC, Across, Brush, R);
  // Only one side of the band is drawn, so the etched edge gives a single grooved line instead of
  // a box.
  DrawEdge(DC, &Line, EDGE_ETCHED, Across ? BF_TOP : BF_LEFT);
}

// State 0 blends into the caption and has no frame. State 1 uses the selected brush and other
// values the face brush, filled one pixel inside so that the frame drawn before survives.
void TdxBarPainter::DrawCaptionButtonFace(TCustomdxBarControl* BarControl, HDC DC, int State, const RECT& R) {
  if (State == 0) {
    TdxBarManager* M = BarControl->GetBarManager();
    // Uses the same colour expression as the text background in DrawFloatingCaption, so an idle
    // button matches the caption. Without a manager the inactive colour applies.
    FillRectByColorOrBitmap(DC, R, R, nullptr, FloatingCaptionColor(BarControl, M && M->IsMainFormActive()), nullptr);
    return;
  }
  DrawSelectionFrame(DC, R);
  RECT Inner = Inflated(R, -1, -1);
  FillRect(DC, &Inner, State == 1 ? BarControl->SelectedBrush() : BarControl->FaceBrush());
}

void TdxBarPainter::DrawFloatingCaption(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  // This row lies just below R, so the caller must leave one more pixel under the caption.
  RECT Row{R.left, R.bottom, R.right, R.bottom + 1};
  FillRect(DC, &Row, Brush);
  bool Filled = FillsFloatingCaption();
  if (Filled) FillFloatingCaption(BarControl, DC, Brush, R);
  RECT Caption = R;
  if (BarControl->HasCloseButton()) {
    // The button's square comes off Caption before the text is placed, so the text is clipped
    // short of it.
    Caption.right -= SmallCaptionHeight();
    DrawFloatingCloseButton(BarControl, DC, RECT{Caption.right, R.top, R.right, R.bottom});
  }
  int TextStart = Caption.left + 2;
  if (BarControl->HasCaptionMarkButton()) FloatingCaptionTextOffset(BarControl, TextStart, Caption);
  TdxBarManager* M = BarControl->GetBarManager();
  TdxBar* Bar = BarOf(BarControl);
  std::string Text = Bar ? Bar->GetCaption() : BarControl->GetText();
  if (Caption.right > Caption.left) {
    HFONT Font = CreateSmallCaptionFont(BarControl->GetFont(), !M || M->GetUseSystemFont());
    HGDIOBJ OldFont = SelectObject(DC, Font);
    SetTextColor(DC, ColorToRGB(FloatingCaptionTextColor(BarControl)));
    SetBkColor(DC, ColorToRGB(FloatingCaptionColor(BarControl, M && M->IsMainFormActive())));
    // If the look has not filled the caption, the text call does so itself through the opaque mode
    // and ETO_OPAQUE. Over a filled caption the text must be transparent, or it would wipe out
    // that fill.
    int OldMode = SetBkMode(DC, Filled ? TRANSPARENT : OPAQUE);
    int Y = (Caption.top + Caption.bottom - TextExtentOnDC(DC, Text).cy) / 2;
    TextOutClipped(DC, Text, POINT{TextStart, Y}, -1, ETO_CLIPPED | (Filled ? 0 : ETO_OPAQUE), &Caption);
    SetBkMode(DC, OldMode);
    // The font was created for this call, and it has to leave the DC before it can be deleted.
    SelectObject(DC, OldFont);
    DeleteObject(Font);
  }
  // Comes after the text because an opaque text fill would cover a button lying inside Caption. It
  // is drawn even when no room was left for text.
  if (BarControl->HasCaptionMarkButton()) DrawCaptionMarkButton(BarControl, DC, BarControl->CaptionMarkButtonRect());
}

// A running fade supplies the background frame in place of DrawMarkBackground; the arrow and
// chevrons go on top in both cases.
void TdxBarPainter::DrawMark(TCustomdxBarControl* BarControl, TcxCanvas* Canvas, HBRUSH Brush, const RECT& R) {
  HDC DC = Canvas->DeviceContext();
  TdxFadingObjectHelper* Fading = BarControl->MarkFadingObject();
  if (!Fading || Fading->IsIdle())
    DrawMarkBackground(BarControl, DC, Brush, R);
  else
    Fading->PaintFadingFrame(DC, R);
  DrawMarkContent(BarControl, DC, R);
}

void TdxBarPainter::DrawFloatingSizeGrip(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  RECT B, Inner = R;
  StatusBarBorders(B);
  Inner.left += B.left;
  Inner.top += B.top;
  Inner.right -= B.right;
  Inner.bottom -= B.bottom;
  SIZE Grip;
  SizeGripExtent(BarControl->GetBarManager(), Grip);
  // The column is filled to its full height, and the grip then sits at its foot. With R 200 by 22,
  // a top border of 2 and a 17 by 17 grip, the column is 183,2 to 200,22 and the grip starts at
  // 183,5.
  RECT Column{Inner.right - Grip.cx, Inner.top, Inner.right, Inner.bottom};
  BarControl->FillItemBackground(DC, Column, Brush, clNone, true);
  PaintSizeGrip(BarControl, DC, RECT{Column.left, Column.bottom - Grip.cy, Column.left + Grip.cx, Column.bottom});
}

void TdxBarPainter::FillSizeGripBand(TCustomdxBarControl* BarControl, HDC DC, HBRUSH Brush, const RECT& R) {
  BarControl->FillItemBackground(DC, RECT{R.left, R.top, R.right, R.top + StatusBarGripGap()}, Brush, clNone, true);
}

// The result is in client coordinates for a docked bar but in window coordinates for a floating
// one, where the mark sits in the caption. Callers must choose their DC or invalidation to match,
// as RedrawMark does.
void TdxBarPainter::MarkRect(TCustomdxBarControl* BarControl, RECT& R) {
  RECT Client = ClientRectOf(BarControl);
  int Mark = BarControl->GetMarkSize();
  switch (BarControl->GetDockingStyle()) {
    case dsLeft:
    case dsRight:
      R = RECT{0, Client.bottom - Mark, Client.right, Client.bottom};
      return;
    case dsTop:
    case dsBottom:
      R = RECT{Client.right - Mark, 0, Client.right, Client.bottom};
      return;
    default:
      break;
  }
  RECT Caption;
  FloatingCaptionRect(RECT{0, 0, BarControl->GetWidth(), BarControl->GetHeight()}, Caption);
  R = Caption;
  // A square at the caption's right end, moved left past the close button and one pixel. In a
  // caption from 3,3 to 197,20 it spans 180 to 197, or 162 to 179 beside a close button 17 wide.
  R.left = R.right - (R.bottom - R.top);
  if (BarControl->HasCloseButton()) {
    SIZE Close;
    CaptionButtonSize(Close);
    OffsetRect(&R, -(Close.cx + 1), 0);
  }
  // In a very narrow window the mark loses width rather than starting outside the caption.
  if (R.left < Caption.left) R.left = Caption.left;
}

void TdxBarPainter::RedrawMark(TCustomdxBarControl* BarControl) {
  if (!BarControl->HandleAllocated()) return;
  if (BarControl->GetDockingStyle() != dsNone) {
    RECT R;
    MarkRect(BarControl, R);
    InvalidateRect(BarControl->GetHandle(), &R, FALSE);
  } else {
    // A floating bar's mark lies in the non-client frame, which InvalidateRect does not cover, so
    // the frame itself has to be marked for repainting.
    RedrawWindow(BarControl->GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
}

void TdxBarPainter::FillStatusBarBackground(TCustomdxBarControl* BarControl, HDC DC, TColor Color, HBRUSH Brush,
                                            const RECT& Origin, const RECT& WindowRect, const RECT& R) {
  if (ThemedStatusBars(this, BarControl->GetBarManager()))
    TdxBarXPPainter::DrawStatusBarBackground(BarControl, DC, WindowRect, Origin, R);
  else
    FillRectByColorOrBitmap(DC, R, Origin, nullptr, Color, Brush);
}

void TdxBarPainter::SizeGripExtent(TdxBarManager* Manager, SIZE& Size) {
  if (ThemedStatusBars(this, Manager))
    TdxBarXPPainter::StatusGripSize(Size);
  else
    Size = SIZE{GetSystemMetrics(SM_CXHSCROLL), GetSystemMetrics(SM_CYHSCROLL)};
}

// Reserves a square as wide as the row is high: a row 20 high starting at 0 ends the check area at
// 20, and Right repeats that edge.
void TdxBarPainter::QuickCustomizeCheckArea(TdxBarItemControl* Control, HDC DC, bool Selected, int& Right, RECT& R) {
  (void)Control, (void)DC, (void)Selected;
  R.right = R.left + (R.bottom - R.top);
  Right = R.right;
}
