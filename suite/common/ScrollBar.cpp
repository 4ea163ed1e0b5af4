/*
 * Draws and runs a scroll bar whose arrows, thumb and page areas are worked out by a view info
 * object. Geometry follows from size, range and position, except in a thumb drag, where the mouse
 * moves the thumb and the position is read back from it. Mouse presses, timer ticks and scroll
 * messages meet in InternalScroll, which calls the scroll handler before it moves the bar.
 * Handlers may free the bar; InternalScroll, StepPressedPart and CancelScroll then answer false,
 * and the caller must return without touching a member. AfterConstruction creates the view info,
 * so it must run before geometry is used.
 */
#include "suite/common/ScrollBar.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Exceptions.h"
#include "framework/Published.h"
#include "suite/common/Geometry.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteCommonStrings.h"
#include "suite/common/SuiteTimer.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxPainterResources.h"

namespace {
// A held arrow or page area steps at once, again after this delay, and from then on at
// RepeatInterval.
constexpr unsigned FirstRepeatDelay = 400;
constexpr unsigned RepeatInterval = 60;
// How far the mouse may stray from the bar while the thumb follows it.
constexpr int ToleranceAlong = 34;
constexpr int ToleranceAcross = 136;
}  // namespace

int TcxScrollBarViewInfo::TrackStart() const {
  return FScrollBar->GetKind() == sbHorizontal ? TopLeftArrowRect.right : TopLeftArrowRect.bottom;
}

// The room between the two arrows, which the thumb and both page areas share.
int TcxScrollBarViewInfo::TrackLength() const {
  return (FScrollBar->GetKind() == sbHorizontal ? BottomRightArrowRect.left : BottomRightArrowRect.top) - TrackStart();
}

int TcxScrollBarViewInfo::ThumbLength() const {
  return FScrollBar->GetKind() == sbHorizontal ? ThumbRect.right - ThumbRect.left : ThumbRect.bottom - ThumbRect.top;
}

void TcxScrollBarViewInfo::CalculateRects() {
  const int W = FScrollBar->GetWidth(), H = FScrollBar->GetHeight();
  if (FScrollBar->GetKind() == sbHorizontal) {
    // Half the bar at most, so the arrows of a short bar do not overlap: with W 21 and a metric of
    // 17, L is 10 and one pixel of track is left.
    const int L = std::min(W / 2, GetSystemMetrics(SM_CYHSCROLL));
    TopLeftArrowRect = RECT{0, 0, L, H};
    BottomRightArrowRect = RECT{W - L, 0, W, H};
  } else {
    const int L = std::min(H / 2, GetSystemMetrics(SM_CXVSCROLL));
    TopLeftArrowRect = RECT{0, 0, W, L};
    BottomRightArrowRect = RECT{0, H - L, W, H};
  }
  CalculateThumb();
}

void TcxScrollBarViewInfo::CalculateThumb() {
  // Emptied first, so that each early return below leaves a bar without thumb or page areas.
  ThumbRect = PageUpRect = PageDownRect = RECT{0, 0, 0, 0};
  const TcxScrollBar* SB = FScrollBar;
  if (!SB->GetEnabled()) return;
  const bool Horizontal = SB->GetKind() == sbHorizontal;
  const int Min = SB->GetMin(), Max = SB->GetMax(), Page = SB->GetPageSize(), Pos = SB->GetPosition();
  const int Start = TrackStart(), Track = TrackLength();
  int ThumbLen, Offset;
  if (Page > 0) {
    // Thumb and track stand in the ratio of page and range. For a range of 0 to 99, page 10 and
    // track 200 the length is 20 and D is 90, so position 45 gives the offset 180 * 45 / 90 = 90
    // (with a MinThumbLength of 20 or less).
    ThumbLen = std::min(Track, MulDiv(Page, Track, Max - Min + 1));
    if (Track < MinThumbLength || Max == Min) return;
    ThumbLen = std::max(ThumbLen, MinThumbLength);
    // A page that covers the whole range leaves the thumb no room to move.
    const int D = Max - Min - Page + 1;
    // The thumb reaches the end of the track at Max - Page + 1. Positions beyond it, such as 95 in
    // a range of 0 to 99 with page 10, are held there by the min.
    Offset = D > 0 ? MulDiv(Track - ThumbLen, std::min(Pos - Min, D), D) : 0;
  } else {
    // Without a page size the thumb has the system's fixed length, and it reaches the end of the
    // track only at Max.
    ThumbLen = GetSystemMetrics(Horizontal ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (Track < ThumbLen) return;
    Offset = Track == ThumbLen || Max == Min ? 0 : MulDiv(Track - ThumbLen, Pos - Min, Max - Min);
  }
  const int ThumbStart = Start + Offset;
  if (Horizontal) {
    ThumbRect = RECT{ThumbStart, 0, ThumbStart + ThumbLen, SB->GetHeight()};
    PageUpRect = RECT{Start, 0, ThumbRect.left, SB->GetHeight()};
    PageDownRect = RECT{ThumbRect.right, 0, BottomRightArrowRect.left, SB->GetHeight()};
  } else {
    ThumbRect = RECT{0, ThumbStart, SB->GetWidth(), ThumbStart + ThumbLen};
    PageUpRect = RECT{0, Start, SB->GetWidth(), ThumbRect.top};
    PageDownRect = RECT{0, ThumbRect.bottom, SB->GetWidth(), BottomRightArrowRect.top};
  }
}

SONVELT_PUBLISHED(TcxScrollBar, P) {
  P.Enum("Kind", &TcxScrollBar::GetKind, &TcxScrollBar::SetKind, {"sbHorizontal", "sbVertical"}).Default(sbHorizontal);
  P.Integer("LargeChange", &TcxScrollBar::GetLargeChange, &TcxScrollBar::SetLargeChange).Default(1);
  P.Object("LookAndFeel", &TcxScrollBar::GetLookAndFeel);
  P.Integer("Max", &TcxScrollBar::GetMax, &TcxScrollBar::SetMax).Default(100);
  P.Integer("Min", &TcxScrollBar::GetMin, &TcxScrollBar::SetMin).Default(0);
  P.Integer("PageSize", &TcxScrollBar::GetPageSize, &TcxScrollBar::SetPageSize).NoDefault();
  P.Integer("Position", &TcxScrollBar::GetPosition, &TcxScrollBar::SetPosition).Default(0);
  P.Integer("SmallChange", &TcxScrollBar::GetSmallChange, &TcxScrollBar::SetSmallChange).Default(1);
  P.Boolean("UnlimitedTracking", &TcxScrollBar::GetUnlimitedTracking, &TcxScrollBar::SetUnlimitedTracking)
      .Default(false);
  // Stored only when it is the bar's own value: reading it back goes through SetCtl3D, which turns
  // ParentCtl3D off.
  P.Boolean("Ctl3D", &TcxScrollBar::GetCtl3D, &TcxScrollBar::SetCtl3D).Stored([](TcxScrollBar* S) {
    return !S->GetParentCtl3D();
  });
  P.Boolean("ParentCtl3D", &TcxScrollBar::GetParentCtl3D, &TcxScrollBar::SetParentCtl3D).Default(true);
  P.Event("OnChange", &TcxScrollBar::OnChange);
  P.Event("OnScroll", &TcxScrollBar::OnScroll);
}

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FBitmap.reset(TBitmap::Create());
  FBitmapCanvas.reset(TcxCanvas::Create(FBitmap->GetCanvas()));
  FLookAndFeel.reset(TcxLookAndFeel::CreateWithOwner(this));
  FLookAndFeel->OnValuesChanged = TcxLookAndFeelValuesChangedEvent(this, &TcxScrollBar::LookAndFeelChanged);
  // Capturing the mouse matters beyond the drag: TimerTick ends the scroll once the bar no longer
  // holds the capture.
  SetControlStyle(TControlStyle{csCaptureMouse, csFramed, csOpaque});
  FThemeNotificator.reset(TdxThemeChangedNotificator::CreateSubscribed());
  FThemeNotificator->ThemeChangeHandler = TDelegate<void()>(this, &TcxScrollBar::ThemeChanged);
  FTimer.reset(TcxTimer::Create(nullptr));
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::TimerTick));
}

void TcxScrollBar::AfterConstruction() {
  // Comes first because UpdateMinThumbLength and SetBounds write through the view info.
  FViewInfo.reset(ViewInfoClass().Create(this));
  UpdateMinThumbLength();
  SetBounds(GetLeft(), GetTop(), 121, GetSystemMetrics(SM_CYHSCROLL));
  // SetBounds recalculates nothing when bounds and bitmap already fit, so it is done here in any
  // case.
  FViewInfo->Recalculate();
  TCustomControl::AfterConstruction();
}

// From here on the guards in InternalScroll and MouseDown see that the bar is gone.
TcxScrollBar::~TcxScrollBar() { ClearLinksToObject(this); }

TcxLookAndFeelPainterClass TcxScrollBar::Painter() const { return FLookAndFeel->PainterForThemedObject(tokScrollBar); }

bool TcxScrollBar::PainterHotTracks() const { return Painter()->ScrollButtonsHotTrack(); }

int TcxScrollBar::MinThumbSize() const { return Painter()->MinThumbLength(FKind == sbVertical); }

// The view info holds a copy of the painter's minimum, so it has to be refreshed when the kind,
// the look and feel or the theme changes, and before the thumb is calculated again.
void TcxScrollBar::UpdateMinThumbLength() { FViewInfo->MinThumbLength = MinThumbSize(); }

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  UpdateMinThumbLength();
  if (!GetComponentState().Contains(csLoading)) SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
  // Unchanged bounds recalculate nothing: the arrows, thumb and page areas of the
  // new kind are worked out here.
  FViewInfo->Recalculate();
  Invalidate();
}

void TcxScrollBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const RECT Old = GetBoundsRect();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  const RECT New = GetBoundsRect();
  // Equal bounds alone do not end the call: the bitmap may still have another size.
  if (RectsEqual(Old, New) && FBitmap->GetWidth() == GetWidth() && FBitmap->GetHeight() == GetHeight()) return;
  // A bar without area keeps its old bitmap and rectangles; Paint draws nothing at that size.
  if (GetWidth() > 0 && GetHeight() > 0) {
    FBitmap->SetSize(GetWidth(), GetHeight());
    FViewInfo->Recalculate();
  }
}

// Checks before it writes, so a refused range leaves the bar as it was; a position outside the
// range is clamped, not refused. The change notice goes out last, when range, position and thumb
// agree and nothing here needs the bar any more.
void TcxScrollBar::AssignScrollRange(int AMin, int AMax, int APosition, int APageSize, bool Repaint) {
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(ResolveResourceString(scxScrollBarPropertyOutOfRange));
  APosition = std::clamp(APosition, AMin, AMax);
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  const bool Moved = APosition != FPosition;
  if (Moved) {
    // A form stores Enabled before the position: what it stores stands.
    if (!GetComponentState().Contains(csLoading)) SetEnabled(true);
    FPosition = APosition;
  }
  FViewInfo->CalculateThumb();
  if (Repaint && HandleAllocated()) this->Repaint();
  if (Moved) PositionChanged();
}

void TcxScrollBar::PositionChanged() {
  Changed();
  OnChange(this);
}

// Without a thumb, a point between the arrows hits nothing, so a press there starts no scroll.
TcxScrollBarPaintPart TcxScrollBar::HitTest(POINT P) const {
  const RECT Client{0, 0, GetWidth(), GetHeight()};
  if (!RectContainsPoint(Client, P)) return sppNone;
  const TcxScrollBarViewInfo& V = *FViewInfo;
  if (RectContainsPoint(V.TopLeftArrowRect, P)) return sppLineUp;
  if (RectContainsPoint(V.BottomRightArrowRect, P)) return sppLineDown;
  if (V.HasThumb()) {
    if (RectContainsPoint(V.ThumbRect, P)) return sppThumb;
    if (RectContainsPoint(V.PageUpRect, P)) return sppPageUp;
    if (RectContainsPoint(V.PageDownRect, P)) return sppPageDown;
  }
  return sppNone;
}

// While a part is pressed no part shows hot: the pressed one looks pressed only under the mouse,
// and the others stay normal. The thumb of an enabled bar stays normal, even in a drag, unless the
// painter hot-tracks.
TcxPaintButtonState TcxScrollBar::PartState(TcxScrollBarPaintPart Part) const {
  if (!GetEnabled()) return pbsDisabled;
  if (Part == sppThumb && !PainterHotTracks()) return pbsNormal;
  if (FPressedPart != sppNone) return Part == FPressedPart && Part == FHotPart ? pbsPressed : pbsNormal;
  if (Part == FHotPart && !GetComponentState().Contains(csDesigning)) return pbsHot;
  return pbsNormal;
}

void TcxScrollBar::DrawPart(TcxCanvas* Canvas, const RECT& R, TcxPaintButtonState State, TcxScrollBarPaintPart Part) {
  Painter()->PaintScrollBarPart(Canvas, FKind == sbHorizontal, R, Part, State);
}

void TcxScrollBar::PaintParts(TcxCanvas* Canvas) {
  const TcxScrollBarViewInfo& V = *FViewInfo;
  // With no thumb this fills the whole bar, so it has to come before the arrows, which are drawn
  // over it.
  if (!V.HasThumb())
    DrawPart(Canvas, RECT{0, 0, GetWidth(), GetHeight()}, pbsDisabled, sppThumb);
  else
    DrawPart(Canvas, V.ThumbRect, PartState(sppThumb), sppThumb);
  DrawPart(Canvas, V.TopLeftArrowRect, PartState(sppLineUp), sppLineUp);
  DrawPart(Canvas, V.BottomRightArrowRect, PartState(sppLineDown), sppLineDown);
  if (!IsRectEmpty(&V.PageUpRect)) DrawPart(Canvas, V.PageUpRect, PartState(sppPageUp), sppPageUp);
  if (!IsRectEmpty(&V.PageDownRect)) DrawPart(Canvas, V.PageDownRect, PartState(sppPageDown), sppPageDown);
}

void TcxScrollBar::Paint() {
  if (GetWidth() <= 0 || GetHeight() <= 0) return;
  if (FBitmap->GetWidth() != GetWidth() || FBitmap->GetHeight() != GetHeight())
    FBitmap->SetSize(GetWidth(), GetHeight());
  // The parts are put together off screen and copied in one go, so no half-drawn bar shows. The
  // bitmap covers the whole client area, which is why WM_ERASEBKGND is answered without erasing.
  PaintParts(FBitmapCanvas.get());
  BitBlt(GetCanvas()->GetHandle(), 0, 0, GetWidth(), GetHeight(), FBitmap->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

void TcxScrollBar::RecalculateAndRepaint() {
  FViewInfo->Recalculate();
  Invalidate();
}

void TcxScrollBar::SetCtl3D(bool Value) {
  FCtl3D = Value;
  // Done before ApplyCtl3D, which would otherwise see the parent link and restore it.
  SetParentCtl3D(false);
  ApplyCtl3D();
}

// FCtl3D holds the wanted value and the base class the effective one, which is false under a skin
// painter. Setting the base value drops the parent link, so the link is put back afterwards; the
// flag makes Dispatch ignore the message this raises, which would otherwise overwrite FCtl3D and
// enter here again.
void TcxScrollBar::ApplyCtl3D() {
  const bool Want = FCtl3D && !FLookAndFeel->GetSkinPainter();
  if (TWinControl::GetCtl3D() == Want) return;
  const bool FromParent = GetParentCtl3D();
  TWinControl::SetCtl3D(Want);  // which lets go of the parent's value
  if (!FromParent) return;
  FRestoringParentCtl3D = true;
  SetParentCtl3D(true);
  FRestoringParentCtl3D = false;
}

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  ApplyCtl3D();
  UpdateMinThumbLength();
  RecalculateAndRepaint();
}

void TcxScrollBar::ThemeChanged() {
  ApplyCtl3D();
  UpdateMinThumbLength();
  RefreshScrollPatternBitmaps();
  RecalculateAndRepaint();
  if (GetParent()) GetParent()->Realign();
}

// Codes without a case of their own keep NewPos at the current position and serve to tell the
// handler. Position 98 with a LargeChange of 10 and a Max of 100 gives 108, clamped to 100 before
// the handler sees it.
bool TcxScrollBar::InternalScroll(TScrollCode ScrollCode) {
  int NewPos = FPosition;
  switch (ScrollCode) {
    case scLineUp:
      NewPos -= FSmallChange;
      break;
    case scLineDown:
      NewPos += FSmallChange;
      break;
    case scPageUp:
      NewPos -= FLargeChange;
      break;
    case scPageDown:
      NewPos += FLargeChange;
      break;
    case scTop:
      NewPos = FMin;
      break;
    case scBottom:
      NewPos = FMax;
      break;
    default:
      break;
  }
  NewPos = std::clamp(NewPos, FMin, FMax);
  // The scroll and change handlers may free the bar.
  TcxObjectLinkGuard Alive(this);
  FireScroll(ScrollCode, NewPos);
  if (!Alive.Alive()) return false;
  // The handler may have put another position into NewPos, so the range is enforced again.
  NewPos = std::clamp(NewPos, FMin, FMax);
  if (NewPos == FPosition) return true;
  // TrackThumb stores FPosition before it calls, so a drag gets here only when the handler
  // answered with a different position.
  if (ScrollCode == scTrack) {
    // Tracking moves the bar without a change notice; the end of the drag brings it.
    FPosition = NewPos;
    FViewInfo->CalculateThumb();
    Invalidate();
  } else {
    SetPosition(NewPos);
  }
  return Alive.Alive();
}

bool TcxScrollBar::StepPressedPart() {
  // Indexed by FPressedPart, so the codes must stay in the order of TcxScrollBarPaintPart; the
  // thumb and the empty part have no step and take scEndScroll.
  static const TScrollCode Codes[] = {scEndScroll, scLineUp, scLineDown, scEndScroll, scPageUp, scPageDown};
  return InternalScroll(Codes[FPressedPart]);
}

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The press handler may free the bar.
  TcxObjectLinkGuard Alive(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!Alive.Alive() || Button != mbLeft) return;
  const TcxScrollBarPaintPart Part = HitTest(POINT{X, Y});
  if (Part == sppNone) return;
  FPressedPart = FHotPart = Part;
  if (Part == sppThumb) {
    // TrackThumb measures from this point and thumb start, not from the previous move, so rounding
    // does not add up over a drag. FSavePosition is where the bar returns when the mouse strays
    // too far.
    FDownPoint = POINT{X, Y};
    FSavePosition = FPosition;
    FSaveThumbStart = POINT{FViewInfo->ThumbRect.left, FViewInfo->ThumbRect.top};
    if (!InternalScroll(scTrack)) return;
  } else {
    if (!StepPressedPart()) return;
    FTimer->SetInterval(FirstRepeatDelay);
    FTimer->SetEnabled(true);
  }
  Repaint();
}

void TcxScrollBar::TimerTick(TObject*) {
  // With the window, the capture or the pressed arrow or page area gone, the press cannot go on
  // and is ended here.
  if (!HandleAllocated() || GetCapture() != GetHandle() || !IsLineOrPagePart(FPressedPart)) {
    CancelScroll();
    return;
  }
  FTimer->SetInterval(RepeatInterval);
  if (!StepPressedPart()) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  // Repeating pauses once the mouse is off the pressed part. This also stops paging at the mouse:
  // when the thumb arrives under it, HitTest answers sppThumb instead of the page area. MouseMove
  // starts the timer again when the mouse returns to the part.
  FTimer->SetEnabled(HitTest(ScreenToClient(Cursor)) == FPressedPart);
  Repaint();
}

int TcxScrollBar::PositionFromThumb() const {
  const TcxScrollBarViewInfo& V = *FViewInfo;
  const int Room = V.TrackLength() - V.ThumbLength();
  // A thumb that fills the track has nowhere to move: it stands for the start.
  if (Room <= 0) return FMin;
  const int ThumbStart = FKind == sbHorizontal ? V.ThumbRect.left : V.ThumbRect.top;
  // The reverse of CalculateThumb. With a range of 0 to 99, page 10 and 180 pixels of room, Span
  // is 90, and a thumb 90 pixels into the track gives 90 * 90 / 180 = 45.
  const int Span = FMax - FMin - (FPageSize > 0 ? FPageSize - 1 : 0);
  return FMin + MulDiv(Span, ThumbStart - V.TrackStart(), Room);
}

void TcxScrollBar::TrackThumb(POINT P) {
  TcxScrollBarViewInfo& V = *FViewInfo;
  const bool Horizontal = FKind == sbHorizontal;
  RECT Tolerance{0, 0, GetWidth(), GetHeight()};
  Tolerance = Horizontal ? RectInflated(Tolerance, ToleranceAlong, ToleranceAcross)
                         : RectInflated(Tolerance, ToleranceAcross, ToleranceAlong);
  // A horizontal bar of 200 by 17 follows the mouse from 34 pixels before its left end to 34 past
  // its right end, and 136 pixels above and below. Farther out it goes back to the position saved
  // at the press.
  if (FUnlimitedTracking || RectContainsPoint(Tolerance, P)) {
    const int Length = V.ThumbLength();
    // Keeps the grabbed spot under the mouse: a thumb starting at 50 and gripped at 55 starts at
    // 75 when the mouse is at 80. The next line holds it between the arrows.
    int Start = (Horizontal ? FSaveThumbStart.x + P.x - FDownPoint.x : FSaveThumbStart.y + P.y - FDownPoint.y);
    Start = std::max(V.TrackStart(), std::min(Start, V.TrackStart() + V.TrackLength() - Length));
    if (Horizontal)
      V.ThumbRect.left = Start, V.ThumbRect.right = Start + Length;
    else
      V.ThumbRect.top = Start, V.ThumbRect.bottom = Start + Length;
    const int NewPos = PositionFromThumb();
    if (NewPos != FPosition) {
      // Stored before the call, because InternalScroll offers FPosition to the handler for
      // scTrack.
      FPosition = NewPos;
      if (!InternalScroll(scTrack)) return;
    }
    // The thumb follows the mouse, not the rounded position.
    if (Horizontal)
      V.ThumbRect.left = Start, V.ThumbRect.right = Start + Length;
    else
      V.ThumbRect.top = Start, V.ThumbRect.bottom = Start + Length;
    // The page areas are fitted to the thumb by hand; CalculateThumb would pull it back to the
    // rounded position.
    if (Horizontal)
      V.PageUpRect.right = Start, V.PageDownRect.left = Start + Length;
    else
      V.PageUpRect.bottom = Start, V.PageDownRect.top = Start + Length;
  } else if (FPosition != FSavePosition) {
    FPosition = FSavePosition;
    if (!InternalScroll(scTrack)) return;
    V.CalculateThumb();
  } else {
    // The position may be unchanged although the thumb was dragged a few pixels, so the thumb
    // still has to be put back.
    V.CalculateThumb();
  }
  Repaint();
}

void TcxScrollBar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  const POINT P{X, Y};
  if (FPressedPart == sppThumb) {
    TrackThumb(P);
    return;
  }
  const TcxScrollBarPaintPart Part = HitTest(P);
  // Only pauses or resumes the repeat; the part stays pressed until CancelScroll.
  if (IsLineOrPagePart(FPressedPart)) FTimer->SetEnabled(Part == FPressedPart);
  if (Part != FHotPart) {
    FHotPart = Part;
    if (PainterHotTracks() || FPressedPart != sppNone) Repaint();
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!CancelScroll()) return;
  // CancelScroll clears the hot part when it ends a press, so it is found again for the point of
  // release.
  FHotPart = HitTest(POINT{X, Y});
  Repaint();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// True also when nothing was pressed, so callers can go on. The thumb reports scPosition while it
// still counts as pressed, and scEndScroll follows as the last code.
bool TcxScrollBar::CancelScroll() {
  if (FPressedPart == sppNone) return true;
  if (FPressedPart == sppThumb) {
    FPosition = PositionFromThumb();
    if (!InternalScroll(scPosition)) return false;
  }
  FTimer->SetEnabled(false);
  // Cleared before scEndScroll is reported: if the handler causes another cancel, that one finds
  // nothing pressed and returns at once.
  FPressedPart = FHotPart = sppNone;
  if (!InternalScroll(scEndScroll)) return false;
  // A dragged thumb may stand between two positions; this moves it to the place of the one chosen.
  FViewInfo->CalculateThumb();
  Invalidate();
  return true;
}

void TcxScrollBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_CANCELMODE:
      // A false answer means the bar is gone, so the inherited handling must not run; the enabled
      // and visible cases below follow the same rule.
      if (!CancelScroll()) return;
      break;
    case CN_HSCROLL:
    case CN_VSCROLL:
      // The cast needs TScrollCode to have the values of the Windows SB_ codes.
      InternalScroll(static_cast<TScrollCode>(LOWORD(Message.WParam)));
      return;
    case CM_SYSCOLORCHANGE:
      RefreshScrollPatternBitmaps();
      break;
    case CN_CTLCOLORSCROLLBAR:
      RefreshScrollPatternBitmaps();
      DefaultHandler(Message);
      return;
    case CM_ENABLEDCHANGED:
      // The thumb and page areas exist only while the bar is enabled, so the geometry changes with
      // the flag.
      FViewInfo->Recalculate();
      if (!GetEnabled() && !CancelScroll()) return;
      // Inherited too: the window itself is disabled, so it takes no clicks.
      break;
    case CM_VISIBLECHANGED:
      if (!GetVisible() && !CancelScroll()) return;
      break;
    case CM_PARENTCTL3DCHANGED:
      // The parent's value is asked for, and goes through the skin rule.
      if (!FRestoringParentCtl3D && GetParentCtl3D() && GetParent()) {
        FCtl3D = GetParent()->GetCtl3D();
        ApplyCtl3D();
      }
      return;
    case CM_MOUSEENTER:
      if (PainterHotTracks() || IsLineOrPagePart(FPressedPart)) Invalidate();
      break;
    case CM_MOUSELEAVE:
      // A dragged thumb stays the hot part outside the bar, so that PartState can go on showing it
      // pressed.
      if (FPressedPart != sppThumb) FHotPart = sppNone;
      if (PainterHotTracks() || IsLineOrPagePart(FPressedPart)) Invalidate();
      break;
  }
  TCustomControl::Dispatch(Message);
}
