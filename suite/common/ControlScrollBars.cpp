// The base control's internal scroll bars and size grip, their layout, the mouse
// wheel and middle-button auto-scroll.
#include <algorithm>
#include <cstdlib>

#include "framework/Screen.h"
#include "suite/common/ControlsUnit.h"
#include "suite/common/Geometry.h"
#include "suite/common/MessageWindow.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteControl.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
// Passes that settle the bars' visibility, and nested relayouts: a descendant
// whose answer flips with the bars' visibility stops here instead of hanging.
constexpr int MaxSettlingPasses = 8;
// Compared with FScrollBarsDepth, which is 1 in the outermost call: depths 1 to 3 may ask for
// another layout, depth 4 only places the bars.
constexpr int MaxRelayoutDepth = 4;
// Milliseconds between timer messages; the speed decides how many of them pass between two steps.
constexpr UINT AutoScrollTick = 20;
}  // namespace

// ---- internal controls

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(GetControlStyle() - csFramed + csNoDesignVisible);
  SetTabStop(false);
  SetVisible(false);
}

TcxControlScrollBar::~TcxControlScrollBar() = default;

void TcxControlScrollBar::ApplyData() {
  // A bar that is to be hidden keeps its former range and steps.
  if (Data.Visible) {
    AssignScrollRange(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  if (GetVisible() != Data.Visible) SetVisible(Data.Visible);
}

void TcxControlScrollBar::FocusParent() {
  TWinControl* P = GetParent();
  if (auto* Control = dynamic_cast<TcxControl*>(P)) {
    if (Control->FocusOnScrollBarClick()) Control->SetFocus();
  } else if (P && P->CanFocus()) {
    P->SetFocus();
  }
}

void TcxControlScrollBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONDOWN) {
    // Moving the focus can run handlers that destroy the bar; the click is then dropped without
    // touching it.
    TcxObjectLinkGuard Link(this);
    FocusParent();
    if (!Link.Alive()) return;
  }
  TcxScrollBar::WndProc(Message);
}

void TcxControlScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DESIGNHITTEST) {
    // A nonzero answer lets the bar take mouse input at design time.
    Message.Result = 1;
    return;
  }
  TcxScrollBar::Dispatch(Message);
}

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  SetControlStyle(GetControlStyle() + csNoDesignVisible + csReplicatable);
  FLookAndFeel.reset(TcxLookAndFeel::CreateWithOwner(this));
  // The handler captures nothing and finds the grip as the owner of the reporting look and feel.
  FLookAndFeel->OnValuesChanged = TcxLookAndFeelValuesChangedEvent([](TcxLookAndFeel* Sender, TcxLookAndFeelValues) {
    if (auto* Grip = dynamic_cast<TcxSizeGrip*>(Sender->GetOwner())) Grip->Invalidate();
  });
  SetVisible(false);
}

TcxSizeGrip::~TcxSizeGrip() = default;

void TcxSizeGrip::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Erasing is reported as done because Paint fills the whole client area; this avoids flicker.
    Message.Result = 1;
    return;
  }
  TCustomControl::Dispatch(Message);
}

void TcxSizeGrip::Paint() {
  GetCanvas()->GetBrush()->SetColor(FLookAndFeel->ActivePainter()->SizeGripAreaColor());
  RECT R = GetClientRect();
  GetCanvas()->FillRect(R);
}

void TcxControl::CreateInternalControls() {
  // The size grip is created last, so its presence means that both bars exist too and a repeated
  // call does nothing.
  if (!HasScrollBars() || FSizeGrip) return;
  auto Make = [this](TScrollBarKind Kind) {
    auto* Bar = TcxControlScrollBar::Create(this);
    Bar->SetKind(Kind);
    // The width matters before the first layout, since VScrollBarBounds reads it from the bar.
    if (Kind == sbVertical) Bar->SetBounds(0, 0, GetSystemMetrics(SM_CXVSCROLL), 121);
    Bar->OnScroll = TScrollEvent(this, &TcxControl::ScrollBarScroll);
    Bar->SetControlStyle(Bar->GetControlStyle() + csReplicatable);
    Bar->GetLookAndFeel()->ChangeMaster(FLookAndFeel.get());
    return Bar;
  };
  FHScrollBar = Make(sbHorizontal);
  FVScrollBar = Make(sbVertical);
  FSizeGrip = TcxSizeGrip::Create(this);
  FSizeGrip->SetControlStyle(FSizeGrip->GetControlStyle() + csReplicatable);
  FSizeGrip->GetLookAndFeel()->ChangeMaster(FLookAndFeel.get());
  if (TcxSettingsController* C = SettingsController()) C->RegisterControl(this);
}

void TcxControl::DestroyInternalControls() {
  // One remaining control is enough to go on, so a creation that stopped half way is cleared up as
  // well.
  if (!FSizeGrip && !FHScrollBar && !FVScrollBar) return;
  FreeAndNil(FSizeGrip);
  FreeAndNil(FVScrollBar);
  FreeAndNil(FHScrollBar);
  if (TcxSettingsController* C = SettingsController()) C->UnregisterControl(this);
}

void TcxControl::AttachInternalControls() {
  if (FHScrollBar) FHScrollBar->SetParent(this);
  if (FVScrollBar) FVScrollBar->SetParent(this);
  if (FSizeGrip) FSizeGrip->SetParent(this);
}

void TcxControl::ScrollBarScroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos) {
  ScrollContent(Sender == FHScrollBar ? sbHorizontal : sbVertical, ScrollCode, ScrollPos);
}

bool TcxControl::IsScrollBarVisible(TScrollBarKind Kind) const {
  const TcxControlScrollBar* Bar = Kind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!Bar) return false;
  // During a calculation the answer comes from the planned data, which has not reached the bars
  // yet. Layout code asking from InitScrollBarsParameters thus sees the state of the current pass.
  return FCalculatingScrollBarsParams ? Bar->Data.Visible : Bar->GetVisible();
}

void TcxControl::HScrollBarBounds(RECT& R) {
  InnerClientBounds(R);
  R.top = R.bottom;
  R.bottom = R.top + FHScrollBar->GetHeight();
}

void TcxControl::VScrollBarBounds(RECT& R) {
  InnerClientBounds(R);
  R.left = R.right;
  R.right = R.left + FVScrollBar->GetWidth();
}

// The corner where the two bars meet. With inner bounds of (0, 0, 200, 100) and bars 17 thick, the
// horizontal bar gets (0, 100, 200, 117), the vertical one (200, 0, 217, 100) and the grip (200,
// 100, 217, 117).
void TcxControl::SizeGripBounds(RECT& R) {
  RECT H, V;
  HScrollBarBounds(H);
  VScrollBarBounds(V);
  R = RECT{V.left, H.top, V.right, H.bottom};
}

void TcxControl::PlaceInternalControls() {
  RECT R;
  if (FHScrollBar && FHScrollBar->GetVisible()) {
    HScrollBarBounds(R);
    FHScrollBar->SetBoundsRect(R);
  }
  if (FVScrollBar && FVScrollBar->GetVisible()) {
    VScrollBarBounds(R);
    FVScrollBar->SetBoundsRect(R);
  }
  if (FSizeGrip && FSizeGrip->GetVisible()) {
    SizeGripBounds(R);
    FSizeGrip->SetBoundsRect(R);
  }
}

void TcxControl::RefreshInternalControls() {
  if (!FHScrollBar) return;
  if (FHScrollBar->GetVisible()) FHScrollBar->RefreshState();
  if (FVScrollBar->GetVisible()) FVScrollBar->RefreshState();
  if (FSizeGrip->GetVisible()) FSizeGrip->RefreshState();
}

// Only records what the bar should become; the bar itself changes in ApplyScrollBarsData. This
// lets CalculateScrollBarsData try several states without any flashing on screen.
void TcxControl::SetScrollBarInfo(TScrollBarKind Kind, int Min, int Max, int Step, int Page, int Position,
                                  bool AllowShow, bool AllowHide) {
  TcxControlScrollBar* Bar = Kind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!Bar) return;
  TcxScrollBarData& D = Bar->Data;
  // Both the caller and the control's FScrollBars setting must permit the bar.
  const bool StyleShows = FScrollBars == ssBoth || FScrollBars == (Kind == sbHorizontal ? ssHorizontal : ssVertical);
  D.AllowShow = AllowShow && StyleShows;
  D.AllowHide = AllowHide;
  if (!D.AllowShow) {
    D.Visible = false;
    return;
  }
  // Max is inclusive, so 0 to 99 is 100 units: a page of 100 shows everything and needs no bar, a
  // page of 99 does.
  if (Max < Min || Page >= Max - Min + 1 || Position < Min) {
    // Not needed: hidden, or shown disabled when it may not hide.
    D.Visible = !AllowHide;
    if (!AllowHide) D.Enabled = false;
    return;
  }
  D.Min = Min;
  D.Max = Max;
  D.Position = Position;
  D.PageSize = Page;
  D.SmallChange = static_cast<short>(Step);
  D.LargeChange = static_cast<short>(Page);
  D.Enabled = true;
  D.Visible = true;
}

void TcxControl::CalculateScrollBarsData() {
  // A descendant whose parameters relayout the control comes back here: the
  // calculation under way stands.
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  try {
    // Both bars start as hidden, so the first pass measures with the full room.
    FHScrollBar->Data.Visible = FVScrollBar->Data.Visible = false;
    for (int Pass = 0; Pass < MaxSettlingPasses; ++Pass) {
      const bool H = FHScrollBar->Data.Visible, V = FVScrollBar->Data.Visible;
      InitScrollBarsParameters();
      // A bar takes room and can make the other one necessary. For example, pass one may show the
      // vertical bar, pass two the horizontal one, and pass three changes nothing and ends the
      // loop.
      if (H == FHScrollBar->Data.Visible && V == FVScrollBar->Data.Visible) break;
    }
    TcxScrollBarData& HD = FHScrollBar->Data;
    TcxScrollBarData& VD = FVScrollBar->Data;
    if (HD.Visible && VD.Visible && HD.Enabled && VD.Enabled && HD.AllowHide && VD.AllowHide) {
      // Each bar may be needed only because the other takes room: then neither is.
      const bool HFits =
          AllowHideScrollBar(sbHorizontal) && FVScrollBar->GetWidth() + HD.PageSize >= HD.Max - HD.Min + 1;
      const bool VFits =
          AllowHideScrollBar(sbVertical) && FHScrollBar->GetHeight() + VD.PageSize >= VD.Max - VD.Min + 1;
      if (HFits && VFits) {
        const TcxScrollBarData H = HD, V = VD;
        // With the enlarged page both calls take the branch for a bar that is not needed, and as
        // AllowHide is set for both, both are hidden.
        SetScrollBarInfo(sbHorizontal, H.Min, H.Max, H.SmallChange, H.PageSize + FVScrollBar->GetWidth(), H.Position,
                         H.AllowShow, H.AllowHide);
        SetScrollBarInfo(sbVertical, V.Min, V.Max, V.SmallChange, V.PageSize + FHScrollBar->GetHeight(), V.Position,
                         V.AllowShow, V.AllowHide);
      }
    }
  } catch (...) {
    // A flag left set would make each later calculation return at once.
    FCalculatingScrollBarsParams = false;
    throw;
  }
  FCalculatingScrollBarsParams = false;
}

void TcxControl::ApplyScrollBarsData() {
  FHScrollBar->ApplyData();
  FVScrollBar->ApplyData();
}

void TcxControl::UnlockScrollBars() {
  if (FScrollBarsLockCount > 0) --FScrollBarsLockCount;
  if (FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) {
    // Cleared before the recalculation, so a request made under a new lock is not lost. However
    // many requests came during the lock, one recalculation answers them.
    FScrollBarsUpdateNeeded = false;
    RecalcScrollBars();
  }
}

// Calculates the bars, applies the result and, if a bar appeared or vanished, runs the layout
// again through BoundsChanged. That layout may come back here, so the outermost call remembers the
// visibility it started from and nested calls compare their result with it. A nested result equal
// to the starting state means that the layout is going round in circles, and it is settled by
// showing the disputed bar disabled.
void TcxControl::RecalcScrollBars() {
  if (!HasScrollBars() || !FHScrollBar || !FVScrollBar) return;
  if (FScrollBarsLockCount > 0) {
    FScrollBarsUpdateNeeded = true;
    return;
  }
  const bool Outermost = !FUpdatingScrollBars;
  if (Outermost) {
    FHScrollBarInitiallyVisible = FHScrollBar->GetVisible();
    FVScrollBarInitiallyVisible = FVScrollBar->GetVisible();
  }
  const bool SavedUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  ++FScrollBarsDepth;
  // The destructor restores the state on every way out, including the early return below and
  // exceptions. Only the outermost call ends the settled state, so it holds for all calls nested
  // in it.
  struct TRestore {
    TcxControl* C;
    bool Saved, Outermost;
    ~TRestore() {
      --C->FScrollBarsDepth;
      C->FUpdatingScrollBars = Saved;
      if (Outermost) C->FInitialScrollBarsParams = false;
    }
  } Restore{this, SavedUpdating, Outermost};

  const bool H0 = FHScrollBar->GetVisible(), V0 = FVScrollBar->GetVisible();
  // Once a nested call has settled the bars, further nested calls leave their visibility alone.
  if (!FInitialScrollBarsParams) {
    CalculateScrollBarsData();
    FInitialScrollBarsParams = !Outermost && FHScrollBar->Data.Visible == FHScrollBarInitiallyVisible &&
                               FVScrollBar->Data.Visible == FVScrollBarInitiallyVisible;
    if (FInitialScrollBarsParams) {
      // A nested update that would flip a bar back keeps it shown but disabled.
      for (auto [Bar, Initially] :
           {std::pair{FHScrollBar, FHScrollBarInitiallyVisible}, std::pair{FVScrollBar, FVScrollBarInitiallyVisible}})
        if (Bar->GetVisible() != Initially) {
          // Example: the bar was hidden at the start, the outer call showed it, and with less room
          // it now seems unnecessary. Hiding it would start the cycle again, so it stays visible
          // without being usable.
          Bar->SetEnabled(false);
          Bar->SetVisible(true);
        }
    } else {
      ApplyScrollBarsData();
    }
  }
  const bool Changed = FHScrollBar->GetVisible() != H0 || FVScrollBar->GetVisible() != V0;
  // Different bars leave different room for the content, so the layout runs again and the placing
  // below is skipped here. At the depth limit the bars are placed as they are.
  if (Changed && FScrollBarsDepth < MaxRelayoutDepth) {
    BoundsChanged();
    return;
  }
  // The corner between the bars exists only when both are shown.
  FSizeGrip->SetVisible(FHScrollBar->GetVisible() && FVScrollBar->GetVisible());
  PlaceInternalControls();
  if (KeepsInternalControlsOnTop()) RaiseInternalControls();
}

// ---- wheel and auto-scroll

std::uint8_t TcxControl::MouseWheelScrollKind() { return IsScrollBarVisible(sbVertical) ? 2 : 0; }

bool TcxControl::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  const std::uint8_t Kind = MouseWheelScrollKind();
  if (Kind == 0) return false;
  // Kind 2 scrolls vertically and any other nonzero kind horizontally; only the sign of WheelDelta
  // is used.
  const TcxDirection Direction = Kind == 2 ? (WheelDelta > 0 ? dirUp : dirDown) : (WheelDelta > 0 ? dirLeft : dirRight);
  TcxObjectLinkGuard Link(this);
  // A step can run code that destroys the control, so the link is checked before each one.
  for (int I = 0; I < Mouse->GetWheelScrollLines() && Link.Alive(); ++I) ScrollStep(Direction);
  return true;
}

void TcxControl::ScrollStep(TcxDirection Direction) {
  if (Direction == dirNone) return;
  if (!HasScrollBars() && !CanScrollWithoutBars(Direction)) return;
  const bool Vertical = Direction == dirUp || Direction == dirDown;
  TcxControlScrollBar* Bar = Vertical ? FVScrollBar : FHScrollBar;
  int Position = Bar ? Bar->GetPosition() : 0;
  const TScrollCode Code = Direction == dirLeft || Direction == dirUp ? scLineUp : scLineDown;
  TcxObjectLinkGuard Link(this);
  // Position goes in as the bar's current position, or 0 without a bar, and ScrollContent may
  // change it.
  ScrollContent(Vertical ? sbVertical : sbHorizontal, Code, Position);
  // Repaints at once, so that each step of a quick series becomes visible.
  if (Link.Alive()) Update();
}

TcxAutoScrollMotion AutoScrollMotionAt(POINT Anchor, POINT Point, int BitmapSize, bool HorzVisible, bool VertVisible,
                                       SIZE Screen) {
  const int Half = BitmapSize / 2;
  // A square around the anchor in which nothing scrolls: with a bitmap size of 29 and an anchor at
  // 100 it runs from 86 up to, but not including, 115.
  RECT Neutral{Anchor.x - Half, Anchor.y - Half, Anchor.x - Half + BitmapSize, Anchor.y - Half + BitmapSize};
  // On an axis without a bar the square is stretched over the screen, so moving along that axis
  // alone starts nothing.
  if (!HorzVisible) Neutral.left = 0, Neutral.right = Screen.cx;
  if (!VertVisible) Neutral.top = 0, Neutral.bottom = Screen.cy;
  TcxAutoScrollMotion M;
  if (RectContainsPoint(Neutral, Point)) return M;
  const int DX = Point.x - Anchor.x, DY = Point.y - Anchor.y;
  // With both bars the longer distance decides, and a tie goes to vertical.
  const bool Vertical = (VertVisible && !HorzVisible) || (VertVisible && std::abs(DY) >= std::abs(DX));
  const int Distance = Vertical ? std::abs(DY) : std::abs(DX);
  M.Direction = Vertical ? (DY < 0 ? dirUp : dirDown) : (DX < 0 ? dirLeft : dirRight);
  // One speed level for each 5 pixels beyond the square: with Half at 14, a distance of 40 gives
  // 26 / 5 + 1 = 6, and 12 is reached at 69. The upper limit keeps the divisor 13 - Speed in
  // AutoScroll above zero.
  M.Speed = std::clamp((Distance - Half) / 5 + 1, 1, 12);
  return M;
}

// Shows a mark at the cursor and runs its own message loop until a click, Escape, the loss of the
// mouse capture or the end of the control. Mouse moves set the direction and speed, and timer
// messages carry out the steps. The call returns only when the mode is over, so whatever is
// dispatched meanwhile runs inside it.
void TcxControl::AutoScroll() {
  const bool HVisible = IsScrollBarVisible(sbHorizontal), VVisible = IsScrollBarVisible(sbVertical);
  FScrollingContent = true;
  bool Moved = false;
  POINT Anchor;
  ReadCursorPosition(Anchor);

  const wchar_t* BitmapName = HVisible && VVisible ? L"CX_FULLSCROLLBITMAP"
                              : HVisible           ? L"CX_HORSCROLLBITMAP"
                                                   : L"CX_VERSCROLLBITMAP";
  HBITMAP Bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), BitmapName, IMAGE_BITMAP, 0, 0, 0));
  BITMAP Info{};
  if (Bitmap) GetObjectW(Bitmap, sizeof Info, &Info);
  // Without a loaded bitmap the mark is an empty circle of 29 by 29.
  const int BW = Info.bmWidth ? Info.bmWidth : 29, BH = Info.bmHeight ? Info.bmHeight : 29;
  HWND AnchorWindow =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", nullptr, WS_POPUP | SS_BITMAP, Anchor.x - BW / 2,
                      Anchor.y - BH / 2, BW, BH, GetHandle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (AnchorWindow) {
    // The system owns the region after this call, so it is not deleted here; the outline below
    // needs a region of its own.
    SetWindowRgn(AnchorWindow, CreateEllipticRgn(0, 0, BW + 1, BH + 1), FALSE);
    ShowWindow(AnchorWindow, SW_SHOWNOACTIVATE);
    ValidateRect(AnchorWindow, nullptr);
    // Drawn here once: the window's own paint requests are only validated.
    HDC DC = GetDC(AnchorWindow);
    if (Bitmap) {
      HDC Memory = CreateCompatibleDC(DC);
      HGDIOBJ Old = SelectObject(Memory, Bitmap);
      BitBlt(DC, 0, 0, BW, BH, Memory, 0, 0, SRCCOPY);
      // The bitmap must be deselected before it can be deleted at the end.
      SelectObject(Memory, Old);
      DeleteDC(Memory);
    }
    HRGN Ellipse = CreateEllipticRgn(0, 0, BW + 1, BH + 1);
    FrameRgn(DC, Ellipse, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
    DeleteObject(Ellipse);
    ReleaseDC(AnchorWindow, DC);
  }

  TcxAutoScrollMotion Motion;
  auto ShowCursor = [&] {
    // Indexed by the direction's value, so the order must follow TcxDirection; the first entry is
    // a filler for dirNone, which is handled separately.
    static const TCursor Directed[] = {0, crcxLeftScroll, crcxRightScroll, crcxUpScroll, crcxDownScroll};
    TCursor C = Motion.Direction != dirNone ? Directed[Motion.Direction]
                : HVisible && VVisible      ? crcxFullScroll
                : HVisible                  ? crcxHorzScroll
                                            : crcxVertScroll;
    if (Screen) ::SetCursor(Screen->GetCursors(C));
  };
  ShowCursor();
  Motion.Speed = 1;
  int Count = 0;
  // A timer without a window gets its identifier from the system and posts messages with a null
  // window, which is how the loop recognizes it.
  const UINT_PTR Timer = SetTimer(nullptr, 0, AutoScrollTick, nullptr);
  TcxObjectLinkGuard Link(this);
  const HWND Window = GetHandle();
  SetCapture(Window);
  POINT LastPoint = Anchor;
  while (GetCapture() == Window) {
    MSG Msg;
    const int Got = GetMessageW(&Msg, nullptr, 0, 0);
    if (Got <= 0) {
      // The quit message was taken by this loop, so it is posted again for the loop outside. A
      // negative result is an error and only ends the mode.
      if (Got == 0) PostQuitMessage(static_cast<int>(Msg.wParam));
      break;
    }
    if (Msg.message == WM_PAINT && Msg.hwnd == AnchorWindow && AnchorWindow) {
      ValidateRect(AnchorWindow, nullptr);
      continue;
    }
    bool Stop = false;
    switch (Msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (Msg.wParam == VK_ESCAPE) {
          // The focused window still receives the Escape key before the mode ends.
          DispatchMessageW(&Msg);
          Stop = true;
        } else {
          TranslateMessage(&Msg);
          DispatchMessageW(&Msg);
        }
        break;
      case WM_TIMER:
        if (!Msg.hwnd && Msg.wParam == Timer) {
          // Speed 1 scrolls on every 12th tick, about 240 ms apart, speed 6 on every 7th and speed
          // 12 on each tick.
          if (++Count % (13 - Motion.Speed) == 0) ScrollStep(Motion.Direction);
        } else {
          DispatchMessageW(&Msg);
        }
        break;
      case WM_MOUSEMOVE: {
        // The coordinates are signed, as the pointer can be left of or above the window, and they
        // are converted because the anchor is in screen coordinates.
        POINT P{static_cast<short>(LOWORD(Msg.lParam)), static_cast<short>(HIWORD(Msg.lParam))};
        ::ClientToScreen(Msg.hwnd, &P);
        // Windows also sends move messages when the pointer has not moved.
        if (SamePoint(P, LastPoint)) break;
        LastPoint = P;
        Motion = AutoScrollMotionAt(Anchor, P, BW, HVisible, VVisible,
                                    SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        // Stays set even when the pointer returns to the square, so a later release of the middle
        // button ends the mode.
        if (Motion.Direction != dirNone) Moved = true;
        ShowCursor();
        break;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONDBLCLK:
      case WM_MOUSEWHEEL:
        // The click that ends auto-scroll is not passed on.
        Stop = true;
        break;
      case WM_MBUTTONUP:
        // A click without moving leaves the mode on until the next click; the
        // release let the capture go, so it is taken again.
        DispatchMessageW(&Msg);
        Stop = Moved;
        if (!Stop && Link.Alive()) SetCapture(Window);
        break;
      default:
        TranslateMessage(&Msg);
        DispatchMessageW(&Msg);
        break;
    }
    // A dispatched message may have destroyed the control, so the loop ends before using it again.
    if (Stop || !Link.Alive()) break;
  }
  // If another window has taken the capture meanwhile, it keeps it.
  if (GetCapture() == Window) ReleaseCapture();
  // The timer, the mark and the bitmap are held in local variables, so they are released even when
  // the control is gone; only the flag below needs it alive.
  KillTimer(nullptr, Timer);
  if (AnchorWindow) DestroyWindow(AnchorWindow);
  if (Bitmap) DeleteObject(Bitmap);
  if (Link.Alive()) FScrollingContent = false;
}
