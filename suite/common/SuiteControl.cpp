/*
 * Gives suite controls their shared behaviour: border, inner scroll bars, popup menu, focus on
 * click and dragging, plus the child components that attach to a control. Messages enter through
 * WndProc, Dispatch answers them one by one, and AfterWndProc does the follow-up work. A drag
 * inside the control lives in FDragAndDropState: MouseDown arms it, MouseMove starts and feeds it,
 * and MouseUp, Escape or a lost capture ends it. Handlers may free the control, so WndProc and the
 * mouse methods ask a TcxObjectLinkGuard before touching members again.
 */
#include "suite/common/SuiteControl.h"

#include <algorithm>
#include <utility>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/Published.h"
#include "framework/Screen.h"
#include "suite/common/ControlsUnit.h"
#include "suite/common/Geometry.h"
#include "suite/common/MessageWindow.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteMessages.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
// Child components of suite controls stream with the controls.
const bool ChildComponentGroup =
    (StartClassGroup(TControl::StaticClass()),
     GroupDescendentsWith(TcxControlChildComponent::StaticClass(), TControl::StaticClass()), true);
}  // namespace

// "PopupMenu" may name a suite popup menu as well as a platform one.
SONVELT_PUBLISHED(TcxControl, P) {
  P.Component("PopupMenu", &TcxControl::GetSuitePopupMenu, &TcxControl::SetSuitePopupMenu);
}

// The suite canvas wraps the platform canvas of the base class, so it can be made here, before any
// window exists. Nothing here may depend on a descendant's override: virtual calls don't reach
// descendants during construction.
TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  EnsureControlsUnit();
  FCanvas.reset(TcxCanvas::Create(GetCanvas()));
  FDefaultCursor = GetCursor();
  FLookAndFeel.reset(TcxLookAndFeel::CreateWithOwner(this));
  FLookAndFeel->OnValuesChanged = TcxLookAndFeelValuesChangedEvent(this, &TcxControl::LookAndFeelValuesChanged);
}

void TcxControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // The descendants' answers are known only now that the object is whole.
  if (HasDragImages()) SetControlStyle(GetControlStyle() + csDisplayDragImage);
  CreateInternalControls();
  SetTabStop(WantsTabStop());
  SetParentBackground(true);
  FLastParentBackground = true;
  ResourceStringsRepository()->AddListener(this);
}

void TcxControl::BeforeDestruction() {
  // Marked first, so that the internal controls going now see it.
  Destroying();
  ResourceStringsRepository()->RemoveListener(this);
  if (Dragging()) EndDrag(false);
  // Done here and not in the destructor, because overrides in descendants can still be reached
  // while the object is whole.
  DestroyInternalControls();
  TCustomControl::BeforeDestruction();
}

// The canvas wrappers go while the base class, and with it the platform canvas that FCanvas wraps,
// still exists; base destructors run after this body.
TcxControl::~TcxControl() {
  FFontListeners.clear();
  FreeAndNil(FDragAndDropObject);
  FreeAndNil(FDragImages);
  FAuxCanvas.reset();
  FCanvas.reset();
  FLookAndFeel.reset();
  ClearLinksToObject(this);
}

HRESULT TcxControl::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IdxResourceStringsListener) {
    *ppv = static_cast<IdxResourceStringsListener*>(this);
    return S_OK;
  }
  if (riid == IID_IcxLookAndFeelContainer) {
    *ppv = static_cast<IcxLookAndFeelContainer*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Drops the notice while the control or the application is being torn down, so that
// LookAndFeelChanged doesn't lay out or repaint a control that is already losing its parts.
void TcxControl::LookAndFeelValuesChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  if (GetComponentState().Contains(csDestroying)) return;
  if (Application && Application->GetComponentState().Contains(csDestroying)) return;
  LookAndFeelChanged(Sender, ChangedValues);
}

void TcxControl::SetBorderStyle(int Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The frame width enters InnerClientBounds, so a new style moves the inner area and the layout
  // must follow before the repaint.
  BoundsChanged();
  Invalidate();
}

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TcxControl::SetSuitePopupMenu(TComponent* Value) {
  // An object that is neither kind of menu counts as null, so assigning one clears the present
  // menu instead of leaving it in place.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuIntf*>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  // Asks to be told when the menu is freed; Notification then clears FPopupMenu. The old menu's
  // request is withdrawn first, so the control follows just the menu it holds.
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// Null also when a suite popup menu is set that isn't a TPopupMenu; GetSuitePopupMenu covers both
// kinds.
TPopupMenu* TcxControl::GetPopupMenu() const { return dynamic_cast<TPopupMenu*>(FPopupMenu); }

void TcxControl::SetPopupMenu(TPopupMenu* Value) { SetSuitePopupMenu(Value); }

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxControl::AddFontListener(IcxFontListener* Listener) {
  // Null and repeated listeners are ignored, so one listener is told once per change and a single
  // removal is enough.
  if (Listener && std::find(FFontListeners.begin(), FFontListeners.end(), Listener) == FFontListeners.end())
    FFontListeners.push_back(Listener);
}

void TcxControl::RemoveFontListener(IcxFontListener* Listener) { std::erase(FFontListeners, Listener); }

void TcxControl::FontChanged() {
  TCustomControl::FontChanged();
  // Iterates over a copy, since a listener may add or remove entries while it is being told, which
  // would invalidate iterators into FFontListeners.
  const std::vector<IcxFontListener*> Listeners = FFontListeners;
  for (IcxFontListener* L : Listeners) L->FontChanged(this, GetFont());
  Invalidate();
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's own painting off its child windows, such as the inner scroll bars.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  FCreatingWindow = true;
  try {
    TCustomControl::CreateWnd();
  } catch (...) {
    // The flag is cleared on failure too; otherwise a failed creation would leave the control
    // believing that its window is still being made.
    FCreatingWindow = false;
    throw;
  }
  FCreatingWindow = false;
  // Whether scroll bars are needed is asked again for each new window, and the inner controls are
  // made or dropped to match before they are attached to it.
  if (HasScrollBars())
    CreateInternalControls();
  else
    DestroyInternalControls();
  AttachInternalControls();
}

void TcxControl::DestroyWindowHandle() {
  TCustomControl::DestroyWindowHandle();
  // A press begun in the old window must not be completed as a click in a window made later.
  SetControlState(GetControlState() - csClicked);
}

void TcxControl::Resize() {
  TCustomControl::Resize();
  BoundsChanged();
}

int TcxControl::FrameWidth() { return FBorderStyle == 0 ? 0 : CurrentPainter()->FrameBorderWidth(); }

// Explicit bounds win over the window's client area, and the stored width and height serve while
// there is no window. Layout can therefore be computed before the handle exists.
void TcxControl::OuterBounds(RECT& R) {
  if (!RectIsEmptyOrInverted(FExplicitBounds))
    R = FExplicitBounds;
  else if (HandleAllocated())
    R = GetClientRect();
  else
    R = RECT{0, 0, GetWidth(), GetHeight()};
}

// The room left for content: the outer bounds less the frame on all four sides, less each visible
// scroll bar. With bounds of 200 by 100, a frame of 2 and both bars 17 thick, the rectangle goes
// from (2, 2, 198, 98) to (2, 2, 181, 81).
void TcxControl::InnerClientBounds(RECT& R) {
  OuterBounds(R);
  const int F = FrameWidth();
  R = RectInflated(R, -F, -F);
  if (IsScrollBarVisible(sbHorizontal)) R.bottom -= FHScrollBar->GetHeight();
  if (IsScrollBarVisible(sbVertical)) R.right -= FVScrollBar->GetWidth();
}

void TcxControl::Paint() {
  if (FBorderStyle == 1) {
    RECT Outer, Inner;
    OuterBounds(Outer);
    CurrentPainter()->PaintControlBorder(FCanvas.get(), Outer);
    InnerClientBounds(Inner);
    // Clipped only after the border is drawn, so that the painting that follows can't run over the
    // frame or the scroll bars.
    FCanvas->IntersectClip(Inner);
  }
  TCustomControl::Paint();
  RefreshInternalControls();
}

bool TcxControl::FocusesOnClick() { return !InDesignMode() && FFocusOnClick && WantsTabStop() && CanFocus(); }

bool TcxControl::CanFocusNow() {
  if (!CanFocus()) return false;
  TCustomForm* Form = GetParentForm();
  return !Form || (Form->CanFocus() && Form->GetEnabled() && Form->GetVisible());
}

void TcxControl::DesignerModified() {
  // This program has no form designer to tell.
}

void TcxControl::RaiseInternalControls() {
  if (FHScrollBar) FHScrollBar->BringToFront();
  if (FVScrollBar) FVScrollBar->BringToFront();
  // Raised last, so the size grip ends up above both scroll bars.
  if (FSizeGrip) FSizeGrip->BringToFront();
}

bool TcxControl::IsOwnInternalControl(TControl* Control) {
  // The null test matters: an inner control that hasn't been made is null as well, and a null
  // argument would match it.
  return Control && (Control == FHScrollBar || Control == FVScrollBar || Control == FSizeGrip);
}

// ---- window procedure

void TcxControl::WndProc(TMessage& Message) {
  if (FCancelDragPending && Dragging()) {
    // Cleared before EndDrag, so that a message arriving while the drag ends doesn't try to end it
    // a second time.
    FCancelDragPending = false;
    EndDrag(false);
  }
  TcxObjectLinkGuard Link(this);
  const UINT Msg = Message.Msg;
  if ((Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && !Dragging()) {
    const POINT P = PointFromLParam(Message.LParam);
    const bool Designing = InDesignMode();
    // The control takes the press itself in two cases: at design time where it wants the mouse,
    // and at run time when dragging is automatic. A windowless child under the point takes
    // precedence, and the press then goes the normal way below.
    const bool Own = (Designing && WantsDesignMouse(P.x, P.y, KeysToShiftState(Message.WParam) + ssLeft)) ||
                     (!Designing && GetDragMode() == dmAutomatic);
    TControl* Child = ControlAtPos(P, false);
    if (Own && (!Child || dynamic_cast<TWinControl*>(Child))) {
      // Dispatched here, past the framework's own drag start: the drag begins only
      // once the mouse has left the drag square (StartMouseAction).
      if (GetControlStyle().Contains(csCaptureMouse)) SetCaptureControl(this);
      SetControlState(GetControlState() + csLButtonDown);
      Dispatch(Message);
      if (!Link.Alive()) return;
      SetControlState(GetControlState() - csLButtonDown);
      AfterWndProc(Message);
      return;
    }
  }
  if (Msg == WM_RBUTTONUP) FMouseRightButtonReleased = true;
  // A button's release gives the capture up before the release itself arrives:
  // that loss ends no drag, the release does.
  const bool Releasing = Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP;
  // The earlier value is kept because releases can nest: a message handled inside a button release
  // must not clear the flag while the outer release is still running.
  const bool WasReleasing = FReleasingMouseButton;
  if (Releasing) FReleasingMouseButton = true;
  try {
    TCustomControl::WndProc(Message);
  } catch (...) {
    // Even on an exception the control may already be gone, so the flag is restored only if it is
    // still alive.
    if (Link.Alive()) FReleasingMouseButton = WasReleasing;
    throw;
  }
  if (!Link.Alive()) return;
  FReleasingMouseButton = WasReleasing;
  AfterWndProc(Message);
}

// Runs after the message has been handled, and only if the control survived it. By then handlers
// have run, so focus and mouse capture are in their final state for StartMouseAction and
// FocusChanged.
void TcxControl::AfterWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChanged();
      break;
    case WM_PAINT:
      if (GetParentBackground() != FLastParentBackground) {
        FLastParentBackground = GetParentBackground();
        ParentBackgroundChanged();
      }
      break;
    case WM_RBUTTONUP:
      FMouseRightButtonReleased = false;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const TMouseButton Button = Message.Msg == WM_LBUTTONDOWN   ? mbLeft
                                  : Message.Msg == WM_RBUTTONDOWN ? mbRight
                                                                  : mbMiddle;
      POINT P = PointFromLParam(Message.LParam);
      // Beyond 32767 pixels the packed coordinates wrap: ask the cursor instead.
      if (GetWidth() > 32768 || GetHeight() > 32768) {
        ReadCursorPosition(P);
        P = ScreenToClient(P);
      }
      StartMouseAction(Button, P.x, P.y);
      break;
    }
  }
}

void TcxControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // The drag image would be painted over: it is hidden around the painting.
      if (auto* Drag = dynamic_cast<TDragControlObject*>(FCurrentDragObject)) {
        TDragImageList* Images = Drag->GetControl()->GetDragImages();
        if (Images && Images->GetDragging()) {
          Images->HideDragImage();
          TCustomControl::Dispatch(Message);
          Images->ShowDragImage();
          return;
        }
      }
      break;
    case WM_ERASEBKGND:
      if (WantsEraseBackground()) break;
      // A result of 1 tells Windows that the background is taken care of, which avoids the flicker
      // of erasing before painting.
      Message.Result = 1;
      return;
    case WM_CANCELMODE:
      TCustomControl::Dispatch(Message);
      FinishDragAndDrop(false);
      CancelMouseState();
      return;
    case WM_CAPTURECHANGED: {
      TCustomControl::Dispatch(Message);
      // Another window took the mouse: a drag inside this control ends, refused.
      const HWND Taker = reinterpret_cast<HWND>(Message.LParam);
      // The message carries the window that gains the capture. When that is this control's own
      // window, nothing is lost and the drag goes on.
      if (!FReleasingMouseButton && FDragAndDropState != ddsNone && !(HandleAllocated() && Taker == GetHandle()))
        FinishDragAndDrop(false);
      return;
    }
    case WM_SETCURSOR:
      if (InDesignMode() && FDragAndDropState == ddsNone) {
        POINT P;
        ReadCursorPosition(P);
        P = ScreenToClient(P);
        if (WantsDesignMouse(P.x, P.y, TShiftState{ssLeft})) {
          ::SetCursor(Screen->GetCursors(CursorAt(P.x, P.y)));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_CONTEXTMENU:
      HandleContextMenu(Message);
      return;
    case WM_NCCALCSIZE:
      TCustomControl::Dispatch(Message);
      // Posted, not called: Windows is still computing the window's frame here, and the answer may
      // resize the scroll bars.
      if (HandleAllocated()) PostMessageW(GetHandle(), DXM_SETTINGSNOTICE, 0, 0);
      return;
    case WM_GETDLGCODE: {
      LRESULT Code = 0;
      if (FKeys.Contains(kAll)) Code |= DLGC_WANTALLKEYS;
      if (FKeys.Contains(kArrows)) Code |= DLGC_WANTARROWS;
      if (FKeys.Contains(kChars)) Code |= DLGC_WANTCHARS;
      // Tab is claimed only while Ctrl is up, so Ctrl+Tab stays available for moving out of the
      // control.
      if (FKeys.Contains(kTab) && GetKeyState(VK_CONTROL) >= 0) Code |= DLGC_WANTTAB;
      Message.Result = Code;
      return;
    }
    case DXM_SETTINGSNOTICE:
      HandleSettingsNotice();
      return;
    case CM_COLORCHANGED:
      AfterColorChanged();
      break;
    case CM_CURSORCHANGED:
      RememberCursor();
      break;
    case CM_DESIGNHITTEST:
      TCustomControl::Dispatch(Message);
      // The control's own wish is asked only when the base class has not already claimed the
      // point.
      if (Message.Result == 0) {
        const POINT P = PointFromLParam(Message.LParam);
        Message.Result = WantsDesignMouse(P.x, P.y, KeysToShiftState(Message.WParam));
      }
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      // The parent hears of it as of any control; the events are the hooks' to
      // fire, for this control and for the controls inside it alike.
      auto* C = reinterpret_cast<TControl*>(Message.LParam);
      // A null control in the message means that the mouse entered or left this control itself and
      // not one inside it.
      if (!C) C = this;
      if (GetParent()) GetParent()->Perform(Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(C));
      if (Message.Msg == CM_MOUSEENTER)
        MouseEnterHook(C);
      else
        MouseLeaveHook(C);
      return;
    }
    case CM_TEXTCHANGED:
      TCustomControl::Dispatch(Message);
      AfterTextChanged();
      return;
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      AfterVisibleChanged();
      return;
    case CN_KEYDOWN:
      if (IsPopupShortCut(Message)) {
        Message.Result = 1;
        return;
      }
      // During a drag inside the control every key is swallowed. Escape is first passed on as an
      // ordinary key press, so that KeyDown can cancel the drag.
      if (FDragAndDropState != ddsNone) {
        if (Message.WParam == VK_ESCAPE) Perform(WM_KEYDOWN, VK_ESCAPE, Message.LParam);
        Message.Result = 1;
        return;
      }
      break;
    case CN_SYSKEYDOWN:
      if (IsPopupShortCut(Message)) {
        Message.Result = 1;
        return;
      }
      break;
  }
  TCustomControl::Dispatch(Message);
}

void TcxControl::HandleSettingsNotice() {
  if (!FHScrollBar || !FVScrollBar) return;
  const int H = GetSystemMetrics(SM_CYHSCROLL), W = GetSystemMetrics(SM_CXVSCROLL);
  // Stops here when the sizes already match the system's. The notice follows every frame
  // calculation, so without this test each one would cause a new layout.
  if (FHScrollBar->GetHeight() == H && FVScrollBar->GetWidth() == W) return;
  FHScrollBar->SetHeight(H);
  FVScrollBar->SetWidth(W);
  BoundsChanged();
}

void TcxControl::MouseEnterHook(TControl* Control) { OnMouseEnter(Control); }

void TcxControl::MouseLeaveHook(TControl* Control) { OnMouseLeave(Control); }

// ---- popup menus

bool TcxControl::ShowPopupMenuAt(TComponent* Menu, int X, int Y) {
  if (!Menu) return false;
  if (auto* Suite = dynamic_cast<IcxPopupMenuIntf*>(Menu)) {
    Suite->PopupAt(X, Y);
    return true;
  }
  auto* Popup = dynamic_cast<TPopupMenu*>(Menu);
  if (Popup && Popup->GetAutoPopup()) {
    Popup->SetPopupComponent(this);
    Popup->Popup(X, Y);
    return true;
  }
  return false;
}

void TcxControl::HandleContextMenu(TMessage& Message) {
  POINT P{-1, -1};
  if (!InDesignMode()) {
    const POINT Given = PointFromLParam(Message.LParam);
    // Windows sends -1 for both coordinates when the menu was asked for from the keyboard. P then
    // stays (-1, -1), which DoContextPopup understands, and the border test is skipped.
    if (Given.x != -1 || Given.y != -1) {
      // Through the window: its client area starts inside its border.
      P = Given;
      ::ScreenToClient(GetHandle(), &P);
      RECT Client;
      ::GetClientRect(GetHandle(), &Client);
      if (!RectContainsPoint(Client, P)) {
        // A click on the border is not the control's to answer.
        DefaultHandler(Message);
        return;
      }
    }
  }
  bool Handled = false;
  TcxObjectLinkGuard Link(this);
  DoContextPopup(P, Handled);
  if (!Link.Alive()) return;
  Message.Result = Handled;
  // An unhandled request goes on to the default procedure, which offers it to the parent window.
  if (!Handled) DefaultHandler(Message);
}

void TcxControl::DoContextPopup(POINT MousePos, bool& Handled) {
  TCustomControl::DoContextPopup(MousePos, Handled);
  if (Handled) return;
  // A keyboard request opens the menu at the client area's top left corner: if that lies at (300,
  // 200) on the screen, the menu appears there.
  if (MousePos.x == -1 && MousePos.y == -1) MousePos = POINT{0, 0};
  POINT Screen = MousePos;
  if (HandleAllocated())
    ::ClientToScreen(GetHandle(), &Screen);
  else
    Screen = ClientToScreen(MousePos);
  Handled = ShowPopupMenuAt(FPopupMenu, Screen.x, Screen.y);
}

bool TcxControl::IsPopupShortCut(TMessage& Message) {
  if (InDesignMode()) return false;
  // Searches from this control outwards through its parents. A menu that doesn't know the key
  // doesn't end the search, so the nearest menu that recognises it wins.
  for (TControl* C = this; C; C = C->GetParent()) {
    auto* Control = dynamic_cast<TcxControl*>(C);
    if (!Control || !Control->FPopupMenu) continue;
    if (auto* Suite = dynamic_cast<IcxPopupMenuIntf*>(Control->FPopupMenu)) {
      if (Suite->IsShortCutKey(Message)) return true;
    } else if (auto* Popup = dynamic_cast<TPopupMenu*>(Control->FPopupMenu)) {
      if (Popup->IsShortCut(static_cast<WORD>(Message.WParam), Message.LParam)) return true;
    }
  }
  return false;
}

// ---- mouse

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseDownPos = POINT{X, Y};
  TcxObjectLinkGuard Link(this);
  if (AllowFocusOnMouseDown(X, Y) && !Shift.Contains(ssDouble)) {
    const RECT Before = GetBoundsRect();
    SetFocus();
    if (!Link.Alive()) return;
    TCustomForm* Form = GetParentForm();
    // The form may already name this control as active while its window lacks the keyboard focus;
    // SetFocus can then change nothing, so Windows is asked directly.
    if (Form && Form->GetActiveControl() == this && !HasFocus() && HandleAllocated()) ::SetFocus(GetHandle());
    // A control that could not get the focus drops the press: the capture is given up, and neither
    // a drag nor the mouse-down event follows.
    if (!HasFocus() && !KeepsMouseWithoutFocus()) {
      if (GetCapture() == GetHandle()) ReleaseCapture();
      return;
    }
    // Focusing may have scrolled the control into view.
    const RECT After = GetBoundsRect();
    // Keeps the point under the mouse. If the control moved from left 100 to left 60, a press at X
    // = 30 becomes 30 + 100 - 60 = 70.
    X += Before.left - After.left;
    Y += Before.top - After.top;
  }
  // A drag either begins at once or is only armed, to be started by MouseMove past the threshold.
  // Any other press, a double click included, cancels a drag left over from before.
  if (Button == mbLeft && !Shift.Contains(ssDouble) && StartsDragAndDropAt(POINT{X, Y})) {
    if (DragAndDropObject()->StartsImmediately())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
  if (!Link.Alive()) return;
  BeforeMouseDown(Button, Shift, X, Y);
  if (!Link.Alive()) return;
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!Link.Alive()) return;
  // Read after the handlers have run, since one of them may have given the capture away; the
  // button then no longer counts as held by this control.
  if (HandleAllocated() && GetCapture() == GetHandle()) FMouseButtonPressed = true;
}

void TcxControl::MouseMove(TShiftState Shift, int X, int Y) {
  // The cursor follows the point; the default one stays what it was.
  const TCursor Default = FDefaultCursor;
  SetCursor(CursorAt(X, Y));
  FDefaultCursor = Default;
  TcxObjectLinkGuard Link(this);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!Link.Alive()) return;
  // The two tests are separate on purpose: a drag that begins with this move also receives this
  // move's position.
  if (FDragAndDropState == ddsStarting && PastDragThreshold(X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == ddsInProcess) {
    bool Accepted = false;
    DragAndDropMove(POINT{X, Y}, Accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FMouseButtonPressed = false;
  TcxObjectLinkGuard Link(this);
  // The drag is completed before the mouse-up event fires, so a handler sees its outcome. The
  // handler may also be gone with the control by then, hence the guard.
  FinishMouseAction();
  if (Link.Alive()) TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TcxControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) FinishDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

void TcxControl::FinishMouseAction() { FinishDragAndDrop(true); }

void TcxControl::StartMouseAction(TMouseButton Button, int X, int Y) {
  if (Button == mbLeft && GetDragMode() == dmAutomatic) {
    // Capture is tested because handlers of the press may have released it. The drag then begins
    // only if WaitForDragStart answers 1; the tests before it spare the wait when no drag is
    // possible.
    if (HandleAllocated() && GetCapture() == GetHandle() && (!InDesignMode() || CanDragAt(X, Y)) &&
        CanStartAutoDrag() && WaitForDragStart(GetHandle()) == 1)
      BeginDrag(true);
  } else if (Button == mbMiddle && (IsScrollBarVisible(sbHorizontal) || IsScrollBarVisible(sbVertical))) {
    AutoScroll();
  }
}

// With AssignOwner the component belongs to the control's owner, typically the form, and not to
// the control. The control is only remembered here; AfterConstruction attaches it.
TcxControlChildComponent::TcxControlChildComponent(TcxControl* AControl, bool AssignOwner)
    : TcxComponent(AssignOwner && AControl ? AControl->GetOwner() : nullptr), FCreatedFor(AControl) {}

void TcxControlChildComponent::AfterConstruction() {
  Initialize();
  // Attached after Initialize, so the control never receives a component that isn't set up. The
  // exchange empties FCreatedFor, which is not needed again.
  SetControl(std::exchange(FCreatedFor, nullptr));
  TcxComponent::AfterConstruction();
}

void TcxControlChildComponent::BeforeDestruction() {
  // Detaches while the object is whole. FControl is null afterwards, so the destructor's own
  // removal does nothing on this path.
  SetControl(nullptr);
  TcxComponent::BeforeDestruction();
}

// After a plain delete, which skips BeforeDestruction.
TcxControlChildComponent::~TcxControlChildComponent() {
  if (FControl) FControl->RemoveChildComponent(this);
}

void TcxControlChildComponent::SetControl(TcxControl* Value) {
  if (FControl == Value) return;
  // Leaves the old control before joining the new one, so the component is never listed in two
  // controls. Null simply detaches it.
  if (FControl) FControl->RemoveChildComponent(this);
  FControl = Value;
  if (FControl) FControl->AddChildComponent(this);
}
