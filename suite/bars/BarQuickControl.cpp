#include "suite/bars/BarQuickControl.h"

#include <algorithm>

#include "suite/bars/BarCustomizingPopups.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarFlatPainter.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarShadow.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteTimer.h"
#include "suite/common/WindowUtils.h"

namespace {
// The arrows' scroll timer; it steps at a menu's pace.
constexpr UINT_PTR kQuickScrollTimer = 0x51;
}  // namespace

RECT PlaceQuickPopup(const RECT& Anchor, SIZE Size, bool Vertical, bool AlignLeft, const RECT& WorkArea) {
  if (Vertical) {
    const LONG H = std::min<LONG>(Size.cy, WorkArea.bottom - WorkArea.top);
    POINT P{Anchor.right, Anchor.top};
    if (P.x + Size.cx > WorkArea.right) P.x = Anchor.left - Size.cx;
    P.y = std::max<LONG>(WorkArea.top, std::min<LONG>(P.y, WorkArea.bottom - H));
    return RECT{P.x, P.y, P.x + Size.cx, P.y + H};
  }
  LONG X = AlignLeft ? Anchor.left : Anchor.right - Size.cx;
  X = std::max<LONG>(WorkArea.left, std::min<LONG>(X, WorkArea.right - Size.cx));
  // Below the mark, else above it; fitting on neither side, it goes to the side with
  // more room, moved into the work area so that every entry can be reached; taller
  // than the work area, it is cut to the room there, the mark left clear, and scrolls.
  const LONG Below = WorkArea.bottom - Anchor.bottom, Above = Anchor.top - WorkArea.top;
  if (Size.cy <= Below) return RECT{X, Anchor.bottom, X + Size.cx, Anchor.bottom + Size.cy};
  if (Size.cy <= Above) return RECT{X, Anchor.top - Size.cy, X + Size.cx, Anchor.top};
  if (Size.cy <= WorkArea.bottom - WorkArea.top) {
    LONG Y = Above > Below ? Anchor.top - Size.cy : Anchor.bottom;
    Y = std::max<LONG>(WorkArea.top, std::min<LONG>(Y, WorkArea.bottom - Size.cy));
    return RECT{X, Y, X + Size.cx, Y + Size.cy};
  }
  if (Below >= Above) return RECT{X, Anchor.bottom, X + Size.cx, WorkArea.bottom};
  return RECT{X, WorkArea.top, X + Size.cx, Anchor.top};
}

bool QuickPopupAlignsLeft(bool Floating, bool PainterAsks) { return Floating && PainterAsks; }

TdxBarQuickControl::TdxBarQuickControl(TComponent* AOwner) : TdxBarControl(AOwner) {
  FCloseTimer.reset(TcxTimer::Create(nullptr));
  FCloseTimer->SetEnabled(false);
  FCloseTimer->SetInterval(200);
  FCloseTimer->SetOnTimer(Bind(this, &TdxBarQuickControl::CloseTimerTick));
}

TdxBarQuickControl* TdxBarQuickControl::CreateAsPopup(TdxBarControl* ParentBarControl, TdxBar* SourceBar) {
  TdxBarManager* Manager = SourceBar ? SourceBar->GetBarManager() : nullptr;
  if (!ParentBarControl || !Manager) return nullptr;
  BarDesignControllerInstance()->ClearInternalItems();
  auto* Popup = Create(Manager->OwnerComponent());
  Popup->SetBarManager(Manager);
  Popup->FPopupBar = CreateObjectLink(SourceBar);
  Popup->FToolbar = CreateObjectLink(ParentBarControl);
  Popup->SetParentBar(ParentBarControl);
  if (ParentBarControl->HandleAllocated()) Popup->FOwnerBounds = QueryWindowRect(ParentBarControl->GetHandle());
  // The popup's own bar: never listed, never docked, with the toolbar's font.
  Manager->LockBarsUpdate();
  try {
    TdxBar* Bar = Manager->GetBars()->Add();
    Popup->FOwnBar = CreateObjectLink(Bar);  // from here on the bar goes with the popup
    Bar->SetAllowQuickCustomizing(false);
    Bar->SetHidden(true);
    Bar->SetBorderStyle(bbsNone);
    Bar->SetFont(ParentBarControl->GetFont());
    Bar->SetUseOwnFont(false);
    Popup->SetBar(Bar);
    Bar->GetItemLinks()->SetInternal(true);
    Bar->GetItemLinks()->AdoptBarControl(Popup);
    Popup->AssignItemLinks(Bar->GetItemLinks());
  } catch (...) {
    Manager->UnlockBarsUpdate();
    Free(Popup);
    throw;
  }
  Manager->UnlockBarsUpdate();
  Popup->SetFont(ParentBarControl->GetFont());
  return Popup;
}

TdxBarQuickControl::~TdxBarQuickControl() {
  OnDestroyed(this);
  // Freed without closing (with its owner component): the toolbar must not keep it.
  if (TdxBarControl* Toolbar = GetToolbar(); Toolbar && !Toolbar->GetComponentState().Contains(csDestroying))
    Toolbar->MarkPopupClosed(this);
  FCloseTimer.reset();
  TdxBarQuickControl::DestroyItemControls();
  auto* Bar = FOwnBar ? static_cast<TdxBar*>(FOwnBar->Ref) : nullptr;
  DropObjectLink(FOwnBar);
  SetBar(nullptr);
  TdxBarQuickControl::AssignItemLinks(nullptr);
  // The bar goes with the window, unless the bar is the one freeing it (with its manager).
  if (Bar && !Bar->GetComponentState().Contains(csDestroying)) {
    if (TdxBarItemLinks* Links = Bar->GetItemLinks()) Links->ForgetBarControl();
    Free(Bar);
  }
  DropObjectLink(FToolbar);
  DropObjectLink(FPopupBar);
}

TdxBarControl* TdxBarQuickControl::GetToolbar() const {
  return FToolbar ? static_cast<TdxBarControl*>(FToolbar->Ref) : nullptr;
}

TdxBar* TdxBarQuickControl::GetPopupBar() const { return FPopupBar ? static_cast<TdxBar*>(FPopupBar->Ref) : nullptr; }

SIZE TdxBarQuickControl::PopupSize() {
  SIZE S = CalcSizeForWidth(dsNone, 0);
  RECT B = FrameBorders(dsNone);
  return SIZE{S.cx + B.left + B.right, S.cy + B.top + B.bottom};
}

void TdxBarQuickControl::ShowAsPopup(const RECT& R) {
  TdxBarControl* Toolbar = GetToolbar();
  TdxBarPainter* P = GetPainter();
  bool Vertical = Toolbar && Toolbar->IsVertical();
  bool AlignLeft = Toolbar && QuickPopupAlignsLeft(Toolbar->IsFloating(), P && P->QuickPopupQuery());
  HandleNeeded();
  CalcMeasures();
  Rebuild();
  SIZE Size = PopupSize();
  RECT At = PlaceQuickPopup(R, Size, Vertical, AlignLeft,
                            MonitorWorkAreaAt(Vertical ? POINT{R.right, R.top} : POINT{R.left, R.bottom}));
  FShownAgainst = R;
  FTopRow = 0;
  NoteShownUnderPress();
  SetWindowPos(GetHandle(), HWND_TOP, At.left, At.top, At.right - At.left, At.bottom - At.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  SetVisible(true);
  PlaceItemLinks();
}

// ---- scrolling

std::vector<std::pair<int, int>> TdxBarQuickControl::Rows() {
  std::vector<std::pair<int, int>> Out;
  TdxBarItemLinks* Links = GetItemLinks();
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I) {
    // The band of the link's row, as the hit test takes it.
    const RECT R = ItemRectForHitTest(Links->GetShownLink(I));
    if (IsRectEmpty(&R)) continue;
    if (Out.empty() || R.top >= Out.back().second)
      Out.emplace_back(R.top, R.bottom);
    else
      Out.back().second = std::max<int>(Out.back().second, R.bottom);
  }
  return Out;
}

int TdxBarQuickControl::ScrollButtonHeight() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->MenuScrollButtonHeight(const_cast<TdxBarQuickControl*>(this)) : GetTextSize();
}

RECT TdxBarQuickControl::ScrollButtonRect(bool Bottom) const {
  if (!HandleAllocated() || !(Bottom ? FMoreBelow : IsScrolled())) return RECT{0, 0, 0, 0};
  RECT Client = QueryClientRect(const_cast<TdxBarQuickControl*>(this)->GetHandle());
  const int H = ScrollButtonHeight();
  return Bottom ? RECT{0, Client.bottom - H, Client.right, Client.bottom} : RECT{0, 0, Client.right, H};
}

void TdxBarQuickControl::PlaceItemLinks() {
  TdxBarControl::PlaceItemLinks();
  TdxBarItemLinks* Links = GetItemLinks();
  FMoreBelow = false;
  if (!Links || !HandleAllocated()) return;
  const std::vector<std::pair<int, int>> R = Rows();
  const int ClientBottom = QueryClientRect(GetHandle()).bottom;
  if (R.empty() || R.back().second <= ClientBottom) {
    FTopRow = 0;
    return;
  }
  // Never scrolled further than shows the last row at the bottom.
  const int Arrow = ScrollButtonHeight();
  int Last = 0;
  while (Last + 1 < static_cast<int>(R.size()) &&
         R.back().second - R[static_cast<size_t>(Last)].first + Arrow > ClientBottom)
    ++Last;
  FTopRow = std::clamp(FTopRow, 0, Last);
  const int Shift = R[static_cast<size_t>(FTopRow)].first - (FTopRow > 0 ? Arrow : 0);
  FMoreBelow = R.back().second - Shift > ClientBottom;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    RECT Rect = L->GetItemRect();
    if (IsRectEmpty(&Rect)) continue;
    OffsetRect(&Rect, 0, -Shift);
    L->SetDisplayRect(Rect);
    if (TdxBarItemControl* C = L->GetControl()) C->CalcPartRects();
  }
}

void TdxBarQuickControl::SetTopRow(int Value) {
  if (Value == FTopRow || !HandleAllocated()) return;
  FTopRow = std::max(0, Value);
  PlaceItemLinks();
  Invalidate();
}

void TdxBarQuickControl::SelectItemControl(TdxBarItemControl* Control) {
  TcxObjectLinkGuard Alive(this);
  TdxBarControl::SelectItemControl(Control);
  if (Alive.Alive() && Control && Control == SelectedItemControl()) MakeLinkVisible(Control->GetItemLink());
}

void TdxBarQuickControl::MakeLinkVisible(TdxBarItemLink* Link) {
  if (!Link || !HandleAllocated() || (!IsScrolled() && !FMoreBelow)) return;
  // A row at a time, until it shows whole between the arrows.
  const RECT Client = QueryClientRect(GetHandle());
  for (int Guard = 0; Guard < 1000; ++Guard) {
    const RECT R = Link->GetItemRect(), Top = ScrollButtonRect(false), Bottom = ScrollButtonRect(true);
    const int First = IsScrolled() ? Top.bottom : Client.top, End = FMoreBelow ? Bottom.top : Client.bottom;
    if (IsRectEmpty(&R)) break;
    const int Before = FTopRow;
    if (R.top < First)
      SetTopRow(FTopRow - 1);
    else if (R.bottom > End)
      SetTopRow(FTopRow + 1);
    if (FTopRow == Before) break;
  }
}

bool TdxBarQuickControl::ScrollButtonMouse(UINT Msg, POINT P) {
  const RECT Top = ScrollButtonRect(false), Bottom = ScrollButtonRect(true);
  const int Step = PtInRect(&Top, P) ? -1 : PtInRect(&Bottom, P) ? 1 : 0;
  if (!Step) {
    if (Msg == WM_MOUSEMOVE) StopScrollTimer();
    return false;
  }
  if (Msg == WM_MOUSEMOVE) {
    FScrollStep = Step;
    if (!FScrollTimer) {
      SetSelectedLink(nullptr);
      TdxBarPainter* Painter = GetPainter();
      FScrollTimer = SetTimer(GetHandle(), kQuickScrollTimer, Painter ? Painter->MenuScrollInterval() : 200, nullptr);
    }
    return true;
  }
  // A press on an arrow does nothing, but it is the popup's own: the press the
  // popup was shown under ends with it. A release goes on, to end a press and free
  // the mouse; over an arrow it runs no entry, the selection having gone when the
  // arrow began to scroll.
  if (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) {
    TakeOuterPressRelease();
    return true;
  }
  return false;
}

void TdxBarQuickControl::StopScrollTimer() {
  if (FScrollTimer && HandleAllocated()) KillTimer(GetHandle(), kQuickScrollTimer);
  FScrollTimer = 0;
}

void TdxBarQuickControl::Paint() {
  TdxBarControl::Paint();
  // The arrows lie over the rows they cut, drawn as a menu's.
  TdxBarPainter* P = GetPainter();
  if (!P) return;
  HDC DC = GetCanvas()->GetHandle();
  // The painter leaves each arrow clipped out.
  const int Saved = SaveDC(DC);
  for (bool Bottom : {false, true}) {
    RECT R = ScrollButtonRect(Bottom);
    if (IsRectEmpty(&R)) continue;
    FillItemBackground(DC, R, BackgroundBrush(), clNone, true);
    P->DrawScrollArrow(this, GetPaintCanvas(), Bottom ? 1 : 0, clBtnText, R);
  }
  RestoreDC(DC, Saved);
}

void TdxBarQuickControl::FollowOwner(const RECT& R) {
  FShownAgainst = R;
  if (!HandleAllocated()) return;
  if (GetDropShadow()) UpdateShadowBounds();
  RedrawWindow(GetHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TdxBarQuickControl::WindowPosChanged(const WINDOWPOS& Pos) {
  TdxBarControl::WindowPosChanged(Pos);
  TdxBarControl* Toolbar = GetToolbar();
  if ((Pos.flags & SWP_HIDEWINDOW) && !IsClosing() && Toolbar && Toolbar->GetQuickPopup() == this)
    ShowParentHiddenItems();
}

RECT TdxBarQuickControl::OwnerLinkRect(bool Screen) const {
  if (!HandleAllocated()) return RECT{0, 0, 0, 0};
  return OwnerLinkStrip(FShownAgainst, QueryWindowRect(const_cast<TdxBarQuickControl*>(this)->GetHandle()), Screen);
}

void TdxBarQuickControl::StartCloseTimer() { FCloseTimer->SetEnabled(true); }

bool TdxBarQuickControl::IsCloseTimerRunning() const { return FCloseTimer && FCloseTimer->GetEnabled(); }

void TdxBarQuickControl::CloseTimerTick(TObject* Sender) {
  (void)Sender;
  FCloseTimer->SetEnabled(false);
  TdxBarManager* M = GetBarManager();
  TdxBarItemControl* Selected = M ? M->GetSelectedItemControl() : nullptr;
  // Only a selection that went on to another bar window closes the popup; the
  // mouse merely passing over a button on its way elsewhere does not.
  if (!HandleAllocated() || !Selected || Selected->GetParent() == this) return;
  // A failure while closing must not escape the timer.
  try {
    ShowParentHiddenItems();
  } catch (...) {
  }
}

void TdxBarQuickControl::ShowParentHiddenItems() {
  if (TdxBarControl* Toolbar = GetToolbar()) Toolbar->ShowHiddenItems(0);
}

void TdxBarQuickControl::DoClose() {
  TcxObjectLinkGuard Alive(this);
  if (TCustomdxBarControl* Child = GetChildBar()) Child->CloseBar();
  if (!Alive.Alive()) return;
  TdxBarControl::DoClose();
  if (!Alive.Alive()) return;
  if (BarDesignControllerInstance()->GetQuickControl() == this) BarDesignControllerInstance()->SetQuickControl(nullptr);
  // The window goes once the message that closed it is done (it may be its own).
  if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
  SetVisible(false);
  ReleaseBarWindowLater(this);
  TdxBarControl* Toolbar = GetToolbar();
  if (!Toolbar) return;
  // The press that closed the popup on the mark must not open it again.
  POINT P;
  RECT Mark = Toolbar->MarkHitScreenRect();
  if (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) < 0 && GetCursorPos(&P) &&
      PtInRect(&Mark, P))
    Toolbar->SwallowNextClick();
  // Closed by itself (a command of it ran, a click elsewhere), not by its toolbar:
  // the toolbar's use of the keys ends with it, as a menu chain closes whole; Esc
  // goes back to the toolbar.
  bool ClosesToolbar = !FClosedByEscape && Toolbar->GetQuickPopup() == this;
  TcxObjectLinkGuard ToolbarAlive(Toolbar);
  Toolbar->MarkPopupClosed(this);
  if (ClosesToolbar && ToolbarAlive.Alive()) Toolbar->CloseBar();
}

void TdxBarQuickControl::CloseByEscape() {
  FClosedByEscape = true;
  CloseBar();
}

void TdxBarQuickControl::PaintPopupFrame(HDC DC) {
  RECT W = QueryWindowRect(GetHandle());
  OffsetRect(&W, -W.left, -W.top);
  RECT B = FrameBorders(dsNone);
  RECT Inner{W.left + B.left, W.top + B.top, W.right - B.right, W.bottom - B.bottom};
  TdxBarPainter* P = GetPainter();
  int Saved = SaveDC(DC);
  ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
  FillRect(DC, &W, BackgroundBrush());
  if (P) P->FillQuickPopupFrame(this, DC);
  // The edge line leaves the seam toward the mark as the look filled it; the flat
  // looks draw it in the colour their pressed mark is framed with, so the two join.
  RECT Seam = OwnerLinkRect(false);
  if (!IsRectEmpty(&Seam)) ExcludeClipRect(DC, Seam.left, Seam.top, Seam.right, Seam.bottom);
  if (auto* Flat = dynamic_cast<TdxBarFlatPainter*>(P))
    Flat->DrawPopupFrame(this, DC, W);
  else
    FrameRect(DC, &W, GetSysColorBrush(COLOR_BTNSHADOW));
  RestoreDC(DC, Saved);
}

void TdxBarQuickControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      POINT P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      RECT Client = HandleAllocated() ? QueryClientRect(GetHandle()) : RECT{0, 0, 0, 0};
      if (HandleAllocated()) ::ScreenToClient(GetHandle(), &P);
      Message.Result = PtInRect(&Client, P) ? HTCLIENT : HTBORDER;
      return;
    }
    case WM_NCPAINT:
      if (HandleAllocated()) {
        HDC DC = GetWindowDC(GetHandle());
        PaintPopupFrame(DC);
        ReleaseDC(GetHandle(), DC);
      }
      Message.Result = 0;
      return;
    case WM_TIMER: {
      if (Message.WParam != kQuickScrollTimer) break;
      // The cursor is read at each step, as a menu does: a pointer that came
      // straight onto the arrow and left it again brings no leave.
      POINT Cursor{-1, -1};
      if (GetCursorPos(&Cursor)) ::ScreenToClient(GetHandle(), &Cursor);
      if (RECT Arrow = ScrollButtonRect(FScrollStep > 0); !PtInRect(&Arrow, Cursor)) {
        // Off the arrow: the move there is seen as a move, its leave with it.
        StopScrollTimer();
        ForgetLastCursorPos();
        SendMessageW(GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(Cursor.x, Cursor.y));
        return;
      }
      SetTopRow(FTopRow + FScrollStep);
      if (RECT Arrow = ScrollButtonRect(FScrollStep > 0); IsRectEmpty(&Arrow)) {
        // Nothing is left to scroll that way: the entry under the mouse lights again.
        StopScrollTimer();
        ForgetLastCursorPos();
        PostMouseMoveUnderCursor();
      }
      return;
    }
    case WM_MOUSELEAVE:
      StopScrollTimer();
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
      if (IsInActiveChain() && ScrollButtonMouse(Message.Msg, POINT{static_cast<short>(LOWORD(Message.LParam)),
                                                                    static_cast<short>(HIWORD(Message.LParam))}))
        return;
      break;
    case WM_DESTROY:
      StopScrollTimer();
      break;
    case WM_RBUTTONDOWN:
      // No context menu over the popup.
      Message.Result = DefWindowProcW(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default:
      break;
  }
  TdxBarControl::WndProc(Message);
}

void NoteSelectionOutsideQuickControl(TCustomdxBarControl* Window, TdxBarItemControl* Control) {
  auto* Quick = dynamic_cast<TdxBarQuickControl*>(BarDesignControllerInstance()->GetQuickControl());
  if (Control && Quick && Quick != Window && !Quick->IsActive() && Quick->HandleAllocated()) Quick->StartCloseTimer();
}
