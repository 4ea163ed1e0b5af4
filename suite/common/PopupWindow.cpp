/*
 * Places, sizes, frames and closes a popup form that belongs to an area of another control.
 * Opening takes over the font, fits the window around its controls and then computes the position
 * from the resulting size, so this order matters. The position starts from the requested
 * alignment, may flip to the opposite side of the owner area and is held inside the work area.
 * While open, the popup makes the previously active window look active; losing activation closes
 * it.
 */
#include "suite/common/PopupWindow.h"

#include <algorithm>

#include "framework/Messages.h"
#include "suite/common/Geometry.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
struct TPlacement {
  POINT P;
  // The point on the owner area that decides which monitor's work area applies.
  POINT Attach;
};

// Step 3 of the placement: the position for the current alignments.
TPlacement Place(const RECT& OB, SIZE S, TcxPopupHorzAlign H, TcxPopupVertAlign V, TcxPopupDirection D) {
  TPlacement R{};
  // Both axes start centred; an alignment that is not left, right, top or bottom keeps that.
  R.P.x = (OB.left + OB.right - S.cx) / 2;
  R.P.y = (OB.top + OB.bottom - S.cy) / 2;
  R.Attach = POINT{(OB.left + OB.right) / 2, (OB.top + OB.bottom) / 2};
  // In the vertical direction the popup lies above or below the owner area and lines up with its
  // left or right edge; in the horizontal direction the roles of the axes are swapped.
  if (D == pdirVertical) {
    if (H == phaLeft)
      R.P.x = OB.left, R.Attach.x = OB.left;
    else if (H == phaRight)
      R.P.x = OB.right - S.cx, R.Attach.x = OB.right;
    if (V == pvaTop)
      R.P.y = OB.top - S.cy, R.Attach.y = OB.top;
    else if (V == pvaBottom)
      R.P.y = OB.bottom, R.Attach.y = OB.bottom;
  } else {
    if (H == phaLeft)
      R.P.x = OB.left - S.cx, R.Attach.x = OB.left;
    else if (H == phaRight)
      R.P.x = OB.right, R.Attach.x = OB.right;
    if (V == pvaTop)
      R.P.y = OB.top, R.Attach.y = OB.top;
    else if (V == pvaBottom)
      R.P.y = OB.bottom - S.cy, R.Attach.y = OB.bottom;
  }
  return R;
}

// Moved back to end at High, then to start at Low: the start wins.
LONG Hold(LONG Pos, LONG Size, LONG Low, LONG High) {
  // In a range from 0 to 1000, size 300 at 900 moves back to 700; size 1200 would move to -200 and
  // ends at 0, overhanging at the far end.
  if (Pos + Size > High) Pos = High - Size;
  if (Pos < Low) Pos = Low;
  return Pos;
}
}  // namespace

POINT CalculatePopupPosition(const RECT& OB, SIZE Size, TcxPopupHorzAlign HorzAlign, TcxPopupVertAlign VertAlign,
                             TcxPopupDirection Direction, const TcxWorkAreaFunc& WorkAreaAt) {
  TPlacement Pl = Place(OB, Size, HorzAlign, VertAlign, Direction);
  const RECT WA = WorkAreaAt(Pl.Attach);
  if (Direction == pdirVertical) {
    // A flip needs both an overflow and more room on the other side. In a work area from 0 to
    // 1000, with the owner at 800 to 820 and a popup 300 high, the bottom would be 1120; there is
    // 180 below and 800 above, so it opens upwards at 500.
    const bool MoreRoomAbove = WA.bottom - OB.bottom < OB.top - WA.top;
    if (VertAlign == pvaBottom && Pl.P.y + Size.cy > WA.bottom && MoreRoomAbove)
      VertAlign = pvaTop;
    else if (VertAlign == pvaTop && Pl.P.y < WA.top && !MoreRoomAbove)
      VertAlign = pvaBottom;
    Pl.P.y = Place(OB, Size, HorzAlign, VertAlign, Direction).P.y;
    Pl.P.x = Hold(Pl.P.x, Size.cx, WA.left, WA.right);
    // Only a centred popup is held on this axis. One above or below may still overhang, as pushing
    // it back would cover the owner area.
    if (VertAlign == pvaCenter) Pl.P.y = Hold(Pl.P.y, Size.cy, WA.top, WA.bottom);
  } else {
    // The same rule turned by 90 degrees: left and right may flip, and the vertical position is
    // held.
    const bool MoreRoomLeft = WA.right - OB.right < OB.left - WA.left;
    if (HorzAlign == phaRight && Pl.P.x + Size.cx > WA.right && MoreRoomLeft)
      HorzAlign = phaLeft;
    else if (HorzAlign == phaLeft && Pl.P.x < WA.left && !MoreRoomLeft)
      HorzAlign = phaRight;
    Pl.P.x = Place(OB, Size, HorzAlign, VertAlign, Direction).P.x;
    Pl.P.y = Hold(Pl.P.y, Size.cy, WA.top, WA.bottom);
    if (HorzAlign == phaCenter) Pl.P.x = Hold(Pl.P.x, Size.cx, WA.left, WA.right);
  }
  return Pl.P;
}

TcxPopupWindow::TcxPopupWindow(TComponent* AOwner)
    : TForm(AOwner), FWorkAreaAt([](POINT P) { return NearestWorkArea(P); }) {
  SetBorderStyle(bsNone);
  SetDefaultMonitor(dmDesktop);
  SetFormStyle(fsStayOnTop);
  FCanvas.reset(TcxCanvas::Create(GetCanvas()));
}

TcxPopupWindow::~TcxPopupWindow() = default;

void TcxPopupWindow::SetPopupBorderStyle(TcxPopupBorderStyle Value) {
  if (FPopupBorderStyle == Value) return;
  FPopupBorderStyle = Value;
  Invalidate();
}

void TcxPopupWindow::SetFrameColor(TColor Value) {
  if (FFrameColor == Value) return;
  FFrameColor = Value;
  Invalidate();
}

void TcxPopupWindow::OpenPopup() {
  InheritOwnerFont();
  FitToControls();
  POINT P;
  ComputePosition(P);
  SetLeft(P.x);
  // Asked again: the horizontal move may have changed the monitor.
  ComputePosition(P);
  SetTop(P.y);
  Show();
}

void TcxPopupWindow::CloseUp() { Hide(); }

void TcxPopupWindow::ComputePosition(POINT& P) {
  RECT OB;
  OwnerScreenBounds(OB);
  P = CalculatePopupPosition(OB, SIZE{GetWidth(), GetHeight()}, FAlignHorz, FAlignVert, FDirection, FWorkAreaAt);
}

// Without a parent the stored bounds already count as screen coordinates.
void TcxPopupWindow::OwnerScreenBounds(RECT& R) {
  R = FOwnerBounds;
  if (!FOwnerParent) return;
  POINT TopLeft = FOwnerParent->ClientToScreen(POINT{R.left, R.top});
  POINT BottomRight = FOwnerParent->ClientToScreen(POINT{R.right, R.bottom});
  R = RECT{TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y};
}

int TcxPopupWindow::FrameThickness() {
  switch (FPopupBorderStyle) {
    case pbsSingle:
    case pbsRaised:
      return 1;
    case pbsRaised3D:
      return 2;
    default:
      return 0;
  }
}

// The callers pass 0 left, 1 top, 2 right, 3 bottom, but the inset here is equal on all sides:
// pbsRaised3D with a border space of 3 gives 5.
int TcxPopupWindow::SideInset(int) { return FrameThickness() + FBorderSpace; }

void TcxPopupWindow::InnerClientRect(RECT& R) {
  R = GetClientRect();
  R = RectInflatedSides(R, -SideInset(0), -SideInset(1), -SideInset(2), -SideInset(3));
}

void TcxPopupWindow::FitToControls() {
  if (!FAdjustable) return;
  // The children's places without the frame: a child still where the last fit put
  // it is taken back by the inset added then, so that every opening has the size
  // of the first; one moved since counts where it is now.
  std::vector<TPlacedChild> Content;
  int MaxRight = 0, MaxBottom = 0;
  for (int I = 0; I < GetControlCount(); ++I) {
    TControl* C = GetControl(I);
    POINT At{C->GetLeft(), C->GetTop()};
    auto Placed = std::find_if(FPlaced.begin(), FPlaced.end(), [C](const TPlacedChild& P) { return P.Control == C; });
    // With an inset of 2, a child first at 0 is put at 2; at the next opening it is found at 2 and
    // counted as 0 again. Otherwise the window would grow by the inset each time.
    if (Placed != FPlaced.end() && Placed->At.x == At.x && Placed->At.y == At.y)
      At = POINT{At.x - FInsetApplied.x, At.y - FInsetApplied.y};
    Content.push_back(TPlacedChild{C, At});
    MaxRight = std::max(MaxRight, static_cast<int>(At.x) + C->GetWidth());
    MaxBottom = std::max(MaxBottom, static_cast<int>(At.y) + C->GetHeight());
  }
  // Set only after the loop above, which still needs the inset of the previous fit.
  FInsetApplied = POINT{SideInset(0), SideInset(1)};
  FPlaced.clear();
  for (const TPlacedChild& P : Content) {
    const POINT At{P.At.x + FInsetApplied.x, P.At.y + FInsetApplied.y};
    P.Control->SetBounds(At.x, At.y, P.Control->GetWidth(), P.Control->GetHeight());
    // The position is read back from the control, so one that alters the requested bounds is still
    // recognised next time.
    FPlaced.push_back(TPlacedChild{P.Control, POINT{P.Control->GetLeft(), P.Control->GetTop()}});
  }
  // Without controls the window keeps its size.
  if (MaxRight == 0 && GetControlCount() == 0) return;
  SetWidth(SideInset(0) + MaxRight + SideInset(2));
  SetHeight(SideInset(1) + MaxBottom + SideInset(3));
}

void TcxPopupWindow::InheritOwnerFont() {
  if (FOwnerParent) GetFont()->Assign(FOwnerParent->GetFont());
}

void TcxPopupWindow::Paint() {
  TForm::Paint();
  PaintFrame();
}

void TcxPopupWindow::PaintFrame() {
  const RECT R{0, 0, GetWidth(), GetHeight()};
  // The number of rings drawn must match FrameThickness, or the controls placed by FitToControls
  // would cover part of the frame or leave a gap.
  switch (FPopupBorderStyle) {
    case pbsSingle:
      FCanvas->FillBorders(R, FFrameColor, 1, cxBordersAll);
      break;
    case pbsRaised:
      FCanvas->DrawEdge3D(R, false, false);
      break;
    case pbsRaised3D:
      FCanvas->DrawEdge3D(R, false, true);
      FCanvas->DrawEdge3D(RectInflated(R, -1, -1), false, false);
      break;
    default:
      break;
  }
}

void TcxPopupWindow::Dispatch(TMessage& Message) {
  // The frame is painted by the popup itself, not only by an OnPaint handler.
  if (Message.Msg == WM_PAINT) SetControlState(GetControlState() + csCustomPaint);
  TForm::Dispatch(Message);
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  CloseUp();
}

void TcxPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      // The window that lost activation keeps its active caption while the popup is open.
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // For an activation LParam is the window losing it, which can be null. WM_NCACTIVATE with
        // TRUE makes that window draw its caption as active.
        FPrevActiveWindow = reinterpret_cast<HWND>(Message.LParam);
        if (FPrevActiveWindow) SendMessageW(FPrevActiveWindow, WM_NCACTIVATE, TRUE, 0);
      }
      break;
    case WM_ACTIVATEAPP:
      if (!Message.WParam) {
        // The whole application loses activation, so the caption must now look inactive too. The
        // window may have been destroyed while the popup was open, hence the IsWindow check.
        if (FPrevActiveWindow && IsWindow(FPrevActiveWindow)) SendMessageW(FPrevActiveWindow, WM_NCACTIVATE, FALSE, 0);
        FPrevActiveWindow = nullptr;
        TForm::WndProc(Message);
        CloseUp();
        // The inherited handler has already run above; going on would call it twice.
        return;
      }
      break;
  }
  TForm::WndProc(Message);
  // Called after the inherited handling, so the form has processed the change first.
  if (Message.Msg == CM_VISIBLECHANGED) VisibleChanged();
}
