/*
 * Hosts a native editor window inside a bar item, from subclassing and focus to painting and width
 * dragging. The window carries a pointer to its control, so each message passes from SubclassProc
 * through DispatchInner to InnerWindowProc, and on to the window's former procedure unless it was
 * marked handled. SetFocused is the hub: entering notes the window that had the focus and shows
 * the editor; leaving hides it, may store its text in the item and gives the focus back, at once
 * or when a TdxBarFocusChangeLock ends. Handlers can free the control midway, hence the link
 * guards and local copies around calls to them.
 */
#include "suite/bars/BarEditControls.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Brush.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/UxTheme.h"
#include "suite/common/cxCanvas.h"

namespace {
// The manager whose edit was left under the focus-change lock with the focus still
// in it: the focus goes back when the lock ends, unless another edit took it.
TdxBarManager* FocusReturnHeldFor = nullptr;

// The window that had the focus before editing, else the owner form, else the
// window after it.
void ReturnFocusAfterEditing(TdxBarManager* M) {
  HWND Previous = M->GetPrevFocusedWindow();
  TCustomForm* Form = M->OwnerChildOrTopForm();
  // The remembered window may have been destroyed during the edit, so its handle is tested before
  // use.
  if (Previous && IsWindow(Previous))
    SetFocus(Previous);
  else if (Form && Form->HandleAllocated() && IsWindowVisible(Form->GetHandle()))
    SetFocus(Form->GetHandle());
  else if (Form && Form->HandleAllocated())
    SetFocus(GetWindow(Form->GetHandle(), GW_HWNDNEXT));
}

// The window property that leads SubclassProc from a window to its control. It has to be removed
// whenever the former procedure is put back, or it would point to a control that may be gone.
const wchar_t* const ControlProperty = L"SonveltBarWinControl";
// Posted by a bar window on glass after it coloured the edit.
constexpr UINT WM_GLASSEDITPAINT = kGlassEditPaint;

// The word is sign-extended because positions can be negative, left of the client area or on a
// monitor left of the primary one: a low word of 0xFFFB gives -5, not 65531.
int XOfParam(LPARAM Value) { return static_cast<short>(LOWORD(Value)); }
int YOfParam(LPARAM Value) { return static_cast<short>(HIWORD(Value)); }

bool EscapeDownAlone() {
  return GetKeyState(VK_ESCAPE) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

// Both corners are mapped in one call, as two points, which gives coordinates that can be compared
// directly with FWindowRect.
RECT WindowRectInParent(HWND Wnd, HWND Parent) {
  RECT R;
  GetWindowRect(Wnd, &R);
  MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&R), 2);
  return R;
}
}  // namespace

// ---- TdxBarWinControl

TdxBarWinControl::~TdxBarWinControl() {
  // Catches a control destroyed while still hooked: its window would otherwise go on calling
  // SubclassProc with a dangling pointer. The fields are used directly, as overrides in derived
  // classes no longer exist at this stage.
  if (FHookedWindow && IsWindow(FHookedWindow)) {
    SetWindowLongPtrW(FHookedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPreviousWindowProc));
    RemovePropW(FHookedWindow, ControlProperty);
  }
}

TdxBarWindowItem* TdxBarWinControl::WindowItem() const { return dynamic_cast<TdxBarWindowItem*>(LinkedItem()); }

// An empty rectangle contains no point, so for a disabled item, or one that shows no editor, hit
// tests against it fail everywhere.
RECT TdxBarWinControl::InnerWindowBounds() const {
  if (!IsEnabled() || !ComboShowsEditor(LinkedItem())) return RECT{0, 0, 0, 0};
  return FWindowRect;
}

bool TdxBarWinControl::IsInnerWindowVisible() const {
  HWND Wnd = InnerWindowHandle();
  return Wnd && IsWindowVisible(Wnd);
}

// The rectangle is kept even while the window is hidden, so that activation can place the editor
// there later. Only a visible window is moved, and only if it is not already in place, since
// drawing calls this each time.
void TdxBarWinControl::SetInnerWindowBounds(const RECT& R) {
  FWindowRect = R;
  HWND Wnd = InnerWindowHandle();
  if (!Wnd || !IsWindowVisible(Wnd) || !GetParent() || !GetParent()->HandleAllocated()) return;
  RECT Current = WindowRectInParent(Wnd, GetParent()->GetHandle());
  if (EqualRect(&Current, &R)) return;
  SetWindowPos(Wnd, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top, SWP_NOACTIVATE | SWP_NOZORDER);
  UpdateInnerLayout();
}

void TdxBarWinControl::HookInnerWindow() {
  HWND Wnd = InnerWindowHandle();
  if (!Wnd) return;
  // The property and FHookedWindow are set before the procedure is swapped, so the first message
  // to arrive in SubclassProc finds both.
  SetPropW(Wnd, ControlProperty, this);
  FHookedWindow = Wnd;
  FPreviousWindowProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

// Editing ends first, while the window is still hooked, because leaving may read its text. A
// second call finds the fields empty and does nothing more. DestroyHandle matters only to
// overrides that own the window.
void TdxBarWinControl::UnhookInnerWindow(bool DestroyHandle) {
  (void)DestroyHandle;
  SetFocused(false);
  if (FHookedWindow && IsWindow(FHookedWindow)) {
    SetWindowLongPtrW(FHookedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPreviousWindowProc));
    RemovePropW(FHookedWindow, ControlProperty);
  }
  FHookedWindow = nullptr;
  FPreviousWindowProc = nullptr;
}

LRESULT CALLBACK TdxBarWinControl::SubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* Control = static_cast<TdxBarWinControl*>(GetPropW(Wnd, ControlProperty));
  if (!Control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  // Copied before dispatching: a handler may free the control, and the catch branch must not read
  // from it then.
  WNDPROC Previous = Control->FPreviousWindowProc;
  try {
    return Control->DispatchInner(Msg, WParam, LParam);
  } catch (...) {
    // The window keeps working; the error goes where the application shows errors.
    if (Application) Application->HandleException(nullptr);
    return Previous ? CallWindowProcW(Previous, Wnd, Msg, WParam, LParam) : 0;
  }
}

// InnerWindowProc may unhook or free the control, so the window and its former procedure are
// copied first. An unhandled message goes through the control if it is alive and still hooked,
// else through the copies if the window still exists, else it returns 0.
LRESULT TdxBarWinControl::DispatchInner(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TcxObjectLinkGuard Alive(this);
  HWND Wnd = FHookedWindow;
  WNDPROC Previous = FPreviousWindowProc;
  LRESULT Result = 0;
  bool Handled = false;
  InnerWindowProc(Msg, WParam, LParam, Result, Handled);
  if (Handled) return Result;
  if (Alive.Alive() && FPreviousWindowProc) return DefaultInnerProc(Msg, WParam, LParam);
  return Previous && IsWindow(Wnd) ? CallWindowProcW(Previous, Wnd, Msg, WParam, LParam) : 0;
}

// Cases that need the default behaviour before their own further steps call this themselves and
// then set Handled, so that DispatchInner does not run it a second time.
LRESULT TdxBarWinControl::DefaultInnerProc(UINT Msg, WPARAM WParam, LPARAM LParam) {
  return FPreviousWindowProc ? CallWindowProcW(FPreviousWindowProc, FHookedWindow, Msg, WParam, LParam) : 0;
}

// When the click that started the edit fell outside the editor's rectangle, on the caption for
// example, the editor is sent a left press at the same screen position in its own coordinates. A
// click inside the rectangle, or a start by keyboard, sends nothing.
void TdxBarWinControl::ForwardClickToInner(bool ByMouse) {
  HWND Wnd = InnerWindowHandle();
  if (!ByMouse || !Wnd || !GetParent() || !GetParent()->HandleAllocated()) return;
  POINT Cursor;
  GetCursorPos(&Cursor);
  POINT InParent = GetParent()->ScreenPointToClient(Cursor);
  RECT Bounds = InnerWindowBounds();
  if (PtInRect(&Bounds, InParent)) return;
  POINT Inner = Cursor;
  ScreenToClient(Wnd, &Inner);
  WPARAM Keys = (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
  SendMessageW(Wnd, WM_LBUTTONDOWN, Keys, MAKELPARAM(Inner.x, Inner.y));
}

std::string TdxBarWinControl::GetInnerText() const {
  HWND Wnd = InnerWindowHandle();
  if (!Wnd) return std::string();
  // The whole text, however long (MaxLength 0 allows any length).
  int Length = GetWindowTextLengthW(Wnd);
  std::wstring Text(static_cast<size_t>(Length) + 1, L'\0');
  int Read = GetWindowTextW(Wnd, Text.data(), Length + 1);
  // GetWindowTextLengthW may report more than the real length, so the string is cut to the
  // characters actually copied. This also drops the place kept for the terminator.
  Text.resize(static_cast<size_t>(std::max(Read, 0)));
  return WideToUtf8(Text);
}

// Once the window exists its text counts, whether or not it is being edited; the item is asked
// only when there is no window.
std::string TdxBarWinControl::GetEditText() const {
  return InnerWindowHandle() ? GetInnerText() : EditTextOf(LinkedItem());
}

void TdxBarWinControl::SetEditText(const std::string& Value) {
  if (InnerWindowHandle())
    SetInnerText(Value);
  else
    SetEditTextOf(LinkedItem(), Value);
}

void TdxBarWinControl::LoadTextFromItem() { SetInnerText(EditTextOf(LinkedItem())); }

// Enters or leaves editing. FFocused changes before the editor is shown or hidden, so the
// WM_KILLFOCUS that hiding causes comes back to a control that has already left, and a nested call
// with the same value returns at once.
void TdxBarWinControl::SetFocused(bool Value) {
  if (FFocused == Value) return;
  TdxBarManager* M = LinkManager();
  if (Value) {
    // Read before the editor takes the focus. Under the lock the earlier record stays, so the
    // focus can still go back to the window that had it before the lock.
    if (M && !M->IsFocusChangeLocked()) M->SetPrevFocusedWindow(GetFocus());
    FFocused = true;
    // Covers the whole activation, including loading the text, so that an EN_CHANGE arriving
    // meanwhile is not reported as a change by the user. It is cleared on an exception too.
    FFocusing = true;
    try {
      if (!GetActive()) ControlActivate(true);
      if (GetParent()) GetParent()->ItemControlActivated(this);
      ActivateInnerWindow();
    } catch (...) {
      FFocusing = false;
      throw;
    }
    FFocusing = false;
    return;
  }
  FFocused = false;
  // LeaveEditing sets FLeaveAccept to 1 (store) or 0 (discard). At -1 the manager's AlwaysSaveText
  // decides, except that Esc without Ctrl or Alt discards.
  bool Accept = FLeaveAccept >= 0 ? FLeaveAccept != 0 : M && M->GetAlwaysSaveText() && !EscapeDownAlone();
  // The focus goes back only while it is still here: a focus that went elsewhere
  // (a click into another window) stays where the user put it. Asked before the
  // inner window hides, since hiding hands the focus on to the form.
  HWND Focus = GetFocus();
  bool FocusHere = !Focus || Focus == InnerWindowHandle();
  EndInnerEditing(Accept);
  if (!M || M->IsDestroying()) return;
  // Under the lock the focus stays where it is and the manager is noted; the destructor of the
  // last lock does the return. The record of the previous window must survive until then, so this
  // returns before it is cleared.
  if (M->IsFocusChangeLocked()) {
    if (FocusHere) FocusReturnHeldFor = M;
    return;
  }
  // The customizing popup's own editor hands the focus back to the Customize
  // dialog: the popup stays above the dialog that comes up.
  TdxBarDesignController* Design = BarDesignControllerInstance();
  bool KeepPopupOnTop = FocusHere && Design->IsCustomizingPopupShown() && ActiveCustomizationForm();
  if (KeepPopupOnTop) Design->SetCustomizingPopupTopmost(true);
  if (FocusHere) ReturnFocusAfterEditing(M);
  if (KeepPopupOnTop) Design->SetCustomizingPopupTopmost(false);
  M->SetPrevFocusedWindow(nullptr);
}

// A null manager makes the lock do nothing. Otherwise the manager must outlive the lock, as the
// destructor uses it again.
TdxBarFocusChangeLock::TdxBarFocusChangeLock(TdxBarManager* Manager) : FManager(Manager) {
  if (FManager) FManager->LockFocusChange();
}

TdxBarFocusChangeLock::~TdxBarFocusChangeLock() {
  if (!FManager) return;
  FManager->UnlockFocusChange();
  // Unlocking comes first, so with nested locks this test lets only the outermost one go on, and
  // only for the manager whose edit was left in the meantime.
  if (FManager->IsFocusChangeLocked() || FocusReturnHeldFor != FManager) return;
  // The pending return is used up here, even if the checks below decide that the focus stays where
  // it is.
  FocusReturnHeldFor = nullptr;
  if (FManager->IsDestroying()) return;
  // An edit entered meanwhile holds the focus and gives it back when it is left.
  auto* Edit = dynamic_cast<TdxBarWinControl*>(FManager->GetSelectedItemControl());
  if (Edit && Edit->IsFocused()) return;
  ReturnFocusAfterEditing(FManager);
  FManager->SetPrevFocusedWindow(nullptr);
}

// Fixes the store-or-discard choice for this one leave. The -1 is put back on an exception as
// well, or a later loss of focus would still follow the old choice.
void TdxBarWinControl::LeaveEditing(bool Accept) {
  FLeaveAccept = Accept ? 1 : 0;
  try {
    SetFocused(false);
  } catch (...) {
    FLeaveAccept = -1;
    throw;
  }
  FLeaveAccept = -1;
}

void TdxBarWinControl::SetInnerText(const std::string& Text) {
  if (HWND Wnd = InnerWindowHandle()) SetWindowTextW(Wnd, Utf8ToWide(Text).c_str());
  // With no editor on show, the new window text would not become visible by itself.
  if (!ComboShowsEditor(LinkedItem())) Repaint();
}

void TdxBarWinControl::ActivateInnerWindow() {}

void TdxBarWinControl::StoreTextToItem() { SetEditTextOf(LinkedItem(), GetInnerText()); }

// Receives F10, Alt and combinations with Alt. The counter tells InnerKeyUp whether a press was
// seen here, so that a release belonging to a press made elsewhere is dropped. Alt itself is
// swallowed and acts only on release.
void TdxBarWinControl::InnerKeyDown(WORD& Key, TShiftState Shift) {
  ++FKeysPressedInside;
  if (Key == VK_MENU) {
    Key = 0;
  } else if (Key == VK_F10) {
    FKeysPressedInside = 0;
    if (GetParent()) GetParent()->CloseBar();
    if (Shift.Contains(ssShift) || PassKeyToBarHook(VK_F10, 1)) Key = 0;
  }
}

// Alt pressed and released alone counts 1, so the release closes the bar and goes on to the
// keyboard hook. With Alt+X the count reaches 2 and X's release sets it to 0, so Alt's later
// release is swallowed and the bar stays open.
void TdxBarWinControl::InnerKeyUp(WORD& Key, TShiftState Shift) {
  (void)Shift;
  if (!FKeysPressedInside) {
    Key = 0;
    return;
  }
  FKeysPressedInside = 0;
  if (Key != VK_MENU) return;
  if (GetParent()) GetParent()->CloseBar();
  SetAltPressedAlone(true);
  // The value follows the layout of keyboard message data: bit 31 marks a release and the low word
  // is a repeat count of 1. The F10 call passes plain 1, a press.
  if (PassKeyToBarHook(VK_MENU, static_cast<LPARAM>(0x80000001u))) Key = 0;
}

// Calls the hook function as if Windows had, with the direct-call flag set just for that time; it
// is cleared even on an exception, so that later real hook calls are not taken for direct ones.
// True means the hook took the key.
bool TdxBarWinControl::PassKeyToBarHook(WORD Key, LPARAM KeyData) {
  SetHookDirectCall(true);
  LRESULT Taken;
  try {
    Taken = BarKeyboardHook(HC_ACTION, Key, KeyData);
  } catch (...) {
    SetHookDirectCall(false);
    throw;
  }
  SetHookDirectCall(false);
  return Taken != 0;
}

void TdxBarWinControl::AcceptEdit() {
  if (TdxBarItemLink* Link = GetItemLink()) Link->GetSourceLink()->RegisterUse(true);
  StoreTextToItem();
  // Storing the text can run handlers that end the edit or hide the window; there is nothing left
  // to close then.
  if (!IsInnerWindowVisible()) return;
  TCustomdxBarControl* Parent = GetParent();
  if (Parent) Parent->SetSelectedLink(nullptr);
  // The WM_CHAR for the Enter key is already queued behind its key press and must not reach the
  // editor after the edit is over.
  RemovePendingCharMessages(InnerWindowHandle());
  if (Parent) Parent->CloseBar();
  // The text is stored: leaving must not store it again over a change of the handler.
  if (FFocused) LeaveEditing(false);
}

void TdxBarWinControl::CancelEdit() {
  TCustomdxBarControl* Parent = GetParent();
  TcxObjectLinkGuard Alive(this);
  if (Parent) Parent->SetSelectedLink(nullptr);
  RemovePendingCharMessages(InnerWindowHandle());
  // Leaving the editor first, the window then keeps the link selected or closes,
  // as its behaviour says. Esc alone never stores the text; with Ctrl or Alt held
  // leaving stores it as any loss of the focus does (AlwaysSaveText).
  if (FFocused) SetFocused(false);
  // Leaving the editor may have run handlers that freed the control or closed its window, so both
  // are checked before the parent is called.
  if (Alive.Alive() && Parent && IsBarControlAlive(Parent)) Parent->EscapeFromItemControl(this);
}

// The text is stored before navigation moves the selection. If navigation did not end the edit
// itself, it is left here without storing a second time.
void TdxBarWinControl::TabToNext() {
  StoreTextToItem();
  if (!IsInnerWindowVisible()) return;
  RemovePendingCharMessages(InnerWindowHandle());
  TcxObjectLinkGuard Alive(this);
  if (TdxBarNavigationController* Navigation = BarNavigationControllerInstance())
    Navigation->DispatchNavigationKey(VK_TAB, KeyboardStateToShiftState());
  if (Alive.Alive() && FFocused) LeaveEditing(false);
}

// Without both windows there is nothing to map between, and the point comes back unchanged, as in
// ParentToInner.
POINT TdxBarWinControl::InnerToParent(POINT P) const {
  HWND Wnd = InnerWindowHandle();
  if (Wnd && GetParent() && GetParent()->HandleAllocated()) MapWindowPoints(Wnd, GetParent()->GetHandle(), &P, 1);
  return P;
}

POINT TdxBarWinControl::ParentToInner(POINT P) const {
  HWND Wnd = InnerWindowHandle();
  if (Wnd && GetParent() && GetParent()->HandleAllocated()) MapWindowPoints(GetParent()->GetHandle(), Wnd, &P, 1);
  return P;
}

// The point is in the parent's client coordinates and is translated for the editor; messages
// outside the mouse range are ignored.
void TdxBarWinControl::ForwardMouseMessage(UINT Msg, WPARAM WParam, POINT ParentPoint) {
  HWND Wnd = InnerWindowHandle();
  if (!Wnd || Msg < WM_MOUSEFIRST || Msg > WM_MOUSELAST) return;
  POINT P = ParentToInner(ParentPoint);
  SendMessageW(Wnd, Msg, WParam, MAKELPARAM(P.x, P.y));
}

void TdxBarWinControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  // Fetched before any handler runs, because the WM_KILLFOCUS case still needs it for the exit
  // event when the control may be gone.
  TdxBarItem* Item = LinkedItem();
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD Key = static_cast<WORD>(WParam);
      KeyDown(Key, KeyDataToShiftState(LParam));
      Handled = Key == 0;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD Key = static_cast<WORD>(WParam);
      KeyUp(Key, KeyDataToShiftState(LParam));
      Handled = Key == 0;
      return;
    }
    case WM_CHAR: {
      char Key = static_cast<char>(WParam);
      // KeyPress takes a single char, so characters from 0x80 up go straight to the editor without
      // the event. A key set to 0 is swallowed.
      if (WParam < 0x80) {
        KeyPress(Key);
        Handled = Key == 0;
      }
      return;
    }
    case WM_SETFOCUS:
      FireWindowItemEnter(Item);
      return;
    case WM_KILLFOCUS: {
      TcxObjectLinkGuard Alive(this);
      try {
        InnerFocusLost(reinterpret_cast<HWND>(WParam));
        if (Alive.Alive() && FFocused) {
          // The editor's own focus handling runs while the window is still hooked, since closing
          // the bar may unhook or free it. SetFocused comes last and does nothing if closing has
          // already ended the edit. The exit event follows on the normal path and on the exception
          // path.
          Result = DefaultInnerProc(Msg, WParam, LParam);
          Handled = true;
          TCustomdxBarControl* Parent = GetParent();
          if (Parent) Parent->CloseBar();
          if (Alive.Alive()) SetFocused(false);
        }
      } catch (...) {
        FireWindowItemExit(Item);
        throw;
      }
      FireWindowItemExit(Item);
      return;
    }
    case WM_COMMAND:
      if (HIWORD(WParam) == EN_CHANGE && !FFocusing) FireWindowItemCurChange(Item);
      return;
    case WM_RBUTTONDOWN: {
      POINT P = InnerToParent(POINT{XOfParam(LParam), YOfParam(LParam)});
      TcxObjectLinkGuard Alive(this);
      MouseDown(mbRight, KeysToShiftState(WParam), P.x, P.y);
      // The bar window gets the same right press in its own coordinates, provided the MouseDown
      // handler has not freed the control. Handled keeps the press from the editor.
      if (Alive.Alive() && GetParent() && GetParent()->HandleAllocated())
        SendMessageW(GetParent()->GetHandle(), WM_RBUTTONDOWN, WParam, MAKELPARAM(P.x, P.y));
      Handled = true;
      return;
    }
    default:
      break;
  }
  // The range takes in presses, releases and double clicks of the left, right and middle buttons,
  // but neither moves nor the wheel. While the editor holds the capture, as when text is selected
  // by dragging, it must receive the release even outside its rectangle.
  if (Msg >= WM_LBUTTONDOWN && Msg <= WM_MBUTTONDBLCLK && GetCapture() != InnerWindowHandle()) {
    POINT P = InnerToParent(POINT{XOfParam(LParam), YOfParam(LParam)});
    RECT Inner = InnerWindowBounds(), Bounds = ItemBounds();
    // A click on the caption part of an active edit does nothing.
    if (!PtInRect(&Inner, P) && PtInRect(&Bounds, P)) Handled = true;
  }
}

void TdxBarWinControl::EnabledChanged() {
  SetFocused(false);
  TdxBarItemControl::EnabledChanged();
}

bool TdxBarWinControl::IsClickable() const { return IsRotated(); }

// Within one manager the base class's answer stands. Another manager may take over only if it
// belongs to an MDI frame and this control's form is an MDI child, and not in the middle of
// activation.
bool TdxBarWinControl::CanDeactivateFor(TdxBarManager* Manager) const {
  if (!TdxBarItemControl::CanDeactivateFor(Manager)) return false;
  TdxBarManager* Own = LinkManager();
  if (Manager == Own) return true;
  TCustomForm* Other = Manager ? Manager->OwnerTopForm() : nullptr;
  TCustomForm* Mine = Own ? Own->NearestOwnerForm() : nullptr;
  return Other && Mine && Other->GetFormStyle() == fsMDIForm && Mine->GetFormStyle() == fsMDIChild && !FFocusing;
}

bool TdxBarWinControl::CanSelect() const {
  TdxBarItem* Item = LinkedItem();
  return TdxBarItemControl::CanSelect() && (!Item || Item->GetSelectable());
}

void TdxBarWinControl::ControlInactivate(bool Immediately, bool ByMouse) {
  TdxBarItemControl::ControlInactivate(Immediately, ByMouse);
  SetFocused(false);
}

// The order matters: the editor has to be shown and focused before a press can be passed on to it.
void TdxBarWinControl::ClickControl(bool ByMouse, char Key) {
  SetFocused(true);
  TdxBarItemControl::ClickControl(ByMouse, Key);
  ForwardClickToInner(ByMouse);
}

// A press on an item already being edited does not start a new click. If it lies outside the
// editor's rectangle it is handed to the editor, translated; inside, it is only marked as handled.
void TdxBarWinControl::ActiveBarMouseDown(bool WasSelected, bool& Handled) {
  if (WasSelected && FFocused) {
    Handled = true;
    TCustomdxBarControl* Parent = GetParent();
    if (!Parent || !Parent->HandleAllocated()) return;
    // This is where the mouse was when the message was made, not where the cursor has moved since.
    DWORD Pos = GetMessagePos();
    POINT P = Parent->ScreenPointToClient(POINT{XOfParam(Pos), YOfParam(Pos)});
    RECT Inner = InnerWindowBounds();
    if (!PtInRect(&Inner, P)) ForwardMouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, P);
    return;
  }
  TdxBarItemControl::ActiveBarMouseDown(WasSelected, Handled);
}

bool TdxBarWinControl::OwnsWindow(HWND Wnd) const {
  HWND Inner = InnerWindowHandle();
  // Child windows count as well, for an editor made up of several windows.
  if (Inner && Wnd && (Wnd == Inner || IsChild(Inner, Wnd))) return true;
  return TdxBarItemControl::OwnsWindow(Wnd);
}

void TdxBarWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  // These keys belong to the menu logic and bypass the item's key event. InnerKeyUp gets the
  // matching releases.
  if (Key == VK_F10 || Key == VK_MENU || Shift.Contains(ssAlt)) {
    InnerKeyDown(Key, Shift);
    return;
  }
  TcxObjectLinkGuard Alive(this);
  FireWindowItemKeyDown(LinkedItem(), Key, Shift);
  // A handler that freed the control or its window takes the key with it.
  if (!Alive.Alive() || !InnerWindowHandle()) {
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_TAB:
      TabToNext();
      Key = 0;
      break;
    case VK_RETURN:
      AcceptEdit();
      Key = 0;
      break;
    case VK_ESCAPE:
      CancelEdit();
      Key = 0;
      break;
    default:
      break;
  }
}

void TdxBarWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key == VK_MENU || Shift.Contains(ssAlt)) {
    InnerKeyUp(Key, Shift);
    return;
  }
  FireWindowItemKeyUp(LinkedItem(), Key, Shift);
}

void TdxBarWinControl::KeyPress(char& Key) { FireWindowItemKeyPress(LinkedItem(), Key); }

// ---- TdxBarCustomEditControl

TdxBarCustomEditControl::~TdxBarCustomEditControl() = default;

TdxBarEdit* TdxBarCustomEditControl::EditItem() const { return dynamic_cast<TdxBarEdit*>(LinkedItem()); }

TFont* TdxBarCustomEditControl::EditFont() const {
  if (TFont* Style = EditStyleFont(LinkedItem())) return Style;
  return GetParent() ? GetParent()->EditFont() : nullptr;
}

// FEditTextHeight is measured for this control's font in CalcCachedValues, so an item with its own
// style font depends on that having run. Other items share the height kept by the bar window.
int TdxBarCustomEditControl::EditTextHeight() const {
  if (EditStyleFont(LinkedItem())) return FEditTextHeight;
  return GetParent() ? GetParent()->GetEditTextHeight() : FEditTextHeight;
}

// During an edit the item still holds the old text, so the window is asked instead.
std::string TdxBarCustomEditControl::CurrentText() const {
  return IsFocused() ? GetInnerText() : EditTextOf(LinkedItem());
}

int TdxBarCustomEditControl::EditOffset() const { return GetEditRect().left - ItemBounds().left; }

void TdxBarCustomEditControl::CalcCachedValues() {
  TdxBarWinControl::CalcCachedValues();
  TdxBarPainter* P = GetPainter();
  TFont* Font = EditFont();
  if (!P || !Font) return;
  TcxCanvas* Canvas = PaintCanvas();
  Canvas->PushState();
  try {
    Canvas->AssignFontObject(Font);
    // A capital and a letter with a descender span the font's height; only the height of the
    // extent is used.
    SIZE S = TextExtentOnDC(Canvas->DeviceContext(), "Qq");
    FEditTextHeight = P->EditTextHeight(GetParent(), S.cy);
  } catch (...) {
    Canvas->PopState();
    throw;
  }
  Canvas->PopState();
}

void TdxBarCustomEditControl::PaintControl(const RECT& R, int PaintTypeValue) {
  (void)PaintTypeValue;
  if (TdxBarPainter* P = GetPainter()) P->DrawEdit(EditDrawParams(), R);
}

void TdxBarCustomEditControl::UpdateDrawParams(bool Full) {
  TdxBarWinControl::UpdateDrawParams(Full);
  if (!Full) return;
  EditDrawParams()->FramesWholeControl = FramesWholeControl();
  EditDrawParams()->Focused = IsFocused();
}

void TdxBarCustomEditControl::CalcPartRects() {
  TdxBarWinControl::CalcPartRects();
  if (TdxBarPainter* P = GetPainter()) P->CalcEditParts(EditDrawParams(), MutablePartRects());
}

bool TdxBarCustomEditControl::IsDrawnSelected() const {
  TCustomdxBarControl* W = GetParent();
  return !(W && W->IsCustomizing()) && TdxBarWinControl::IsDrawnSelected();
}

bool TdxBarCustomEditControl::ShowsCaption() const { return PaintType() == 1 || ItemShowsCaption(LinkedItem()); }

int TdxBarCustomEditControl::GetPaintStyleParts() const {
  int Parts = ShowsCaption() ? vsCaption : 0;
  TdxBarPainter* P = GetPainter();
  if (P && HasImage(GetDrawParams()->GetViewSize()) && P->EditShowsGlyph(GetDrawParams())) Parts |= vsGlyph;
  return Parts;
}

TdxBarItemViewLevels TdxBarCustomEditControl::PossibleViewLevels() const {
  TdxBarItemViewLevels Levels = TdxBarWinControl::PossibleViewLevels();
  Levels.Include(ivlControlOnly);
  return Levels;
}

// The left margin counts even without text, the right one only with it. With margins 3 and 5, a
// text 40 wide gives 40 + 5 + 3 = 48, an empty one gives 3.
int TdxBarCustomEditControl::CaptionAreaWidth() {
  if (!GetDrawParams()->ShowsCaption()) return 0;
  int T = TextWidth(GetDrawParams()->Caption);
  RECT M = PartMargins(2);
  return T + (T ? M.right : 0) + M.left;
}

int TdxBarCustomEditControl::EditAreaWidth() const { return GetItemLink() ? GetItemLink()->GetEffectiveWidth() : 0; }

int TdxBarCustomEditControl::GlyphAreaWidth() const {
  if (!GetDrawParams()->ShowsGlyph()) return 0;
  RECT M = PartMargins(1);
  return GlyphSize(GetDrawParams()->GetViewSize()).cx + M.left + M.right;
}

// A client-aligned item on a window that does not stretch it keeps the edit at its right end:
// bounds 0 to 200 and an edit width of 120 put the left edge at 80. Otherwise the edit follows the
// glyph and caption areas, so widths 20 and 48 put it at 68.
RECT TdxBarCustomEditControl::GetEditRect() const {
  RECT R = ItemBounds();
  TCustomdxBarControl* W = GetParent();
  bool Stretches = W && (W->BehaviorFlags() & 0x10);
  if (ActualAlign() == iaClient && !Stretches)
    R.left = R.right - EditAreaWidth();
  else
    R.left += const_cast<TdxBarCustomEditControl*>(this)->GlyphAreaWidth() +
              const_cast<TdxBarCustomEditControl*>(this)->CaptionAreaWidth();
  return R;
}

int TdxBarCustomEditControl::CalcHeight() {
  int H = EditTextHeight();
  if (GetDrawParams()->ShowsCaption() && GetParent()) H = std::max(H, GetParent()->ItemTextHeight(this));
  return H;
}

// Part 2 is the caption and part 1 the glyph, as the two width methods use them; the painter knows
// them as 1 and 0. Without a painter the margins are zero.
RECT TdxBarCustomEditControl::PartMargins(int Part) const {
  RECT R{0, 0, 0, 0};
  if (TdxBarPainter* P = GetPainter()) P->EditCaptionMargins(GetDrawParams(), Part == 2 ? 1 : 0, R);
  return R;
}

int TdxBarCustomEditControl::MinLength() { return CaptionAreaWidth() + MinEditWidth(); }

// Outside customizing, the glyph and caption parts (1 and 2) do not take the mouse, unless the
// paint type is 1.
bool TdxBarCustomEditControl::WantsMouse() const {
  if (!TdxBarWinControl::WantsMouse()) return false;
  TCustomdxBarControl* W = GetParent();
  bool Customizing = W && W->IsCustomizing();
  int Part = GetHotPartIndex();
  return Customizing || PaintType() == 1 || (Part != 1 && Part != 2);
}

void TdxBarCustomEditControl::ActivateInnerWindow() {
  TdxBarWinControl::ActivateInnerWindow();
  InnerActivated();
}

// Made on first use and recoloured on each call, so it follows the current draw state. The control
// owns the brush, so callers must not delete the handle.
HBRUSH TdxBarCustomEditControl::GetEditBrush() {
  if (!FEditBrush) FEditBrush.reset(TBrush::Create());
  if (TdxBarPainter* P = GetPainter()) FEditBrush->SetColor(P->EditBackgroundColorFor(GetDrawParams()));
  return FEditBrush->GetHandle();
}

void TdxBarCustomEditControl::ExcludeEditFrame() {
  TdxBarPainter* P = GetPainter();
  if (!P) return;
  RECT Frame = FramesWholeControl() && PaintType() != 1 ? ItemBounds() : GetEditRect();
  AdjustEditArea(Frame);
  // Content starts equal to Frame; what drawing the border takes off it is the band kept out of
  // the clip, so that later painting leaves the border standing.
  RECT Content = Frame;
  P->DrawEditBorder(EditDrawParams(), Content);
  ExcludeFrameBandFromClip(PaintCanvas(), Frame, Content);
}

bool TdxBarCustomEditControl::IsSizingPoint(POINT P) {
  TdxBarManager* M = LinkManager();
  if (!M || !M->IsCustomizingOrDesigning()) return false;
  RECT R = ItemBounds();
  if (!PtInRect(&R, P)) return false;
  // Each end has a grip 7 pixels wide: for bounds from 100 to 200 these are 193 to 199 and 100 to
  // 106.
  return P.x >= R.right - 7 || P.x < R.left + 7;
}

void TdxBarCustomEditControl::StartSizing(POINT P) {
  RECT R = ItemBounds();
  FRightBorderSizing = P.x >= R.right - 7;
  FSizingWidth = Width();
  // The control is painted before the first frame, because the frame only inverts what is on the
  // screen and is erased by inverting the same pixels again.
  Paint(PaintCanvas(), R, 0);
  DrawSizingFrame(FSizingWidth);
}

void TdxBarCustomEditControl::DoSizing(POINT P) {
  RECT R = ItemBounds();
  // The edge opposite the dragged one stays fixed. With bounds from 100 to 200, dragging the right
  // border to 230 gives 130, and dragging the left one to 80 gives 120.
  int W = FRightBorderSizing ? P.x - R.left : R.right - P.x;
  ClampToMinWidth(W, MinLength());
  if (W == FSizingWidth) return;
  // Drawing the old width again erases it. This must come before FSizingWidth changes, or the old
  // frame would stay on the screen.
  DrawSizingFrame(FSizingWidth);
  FSizingWidth = W;
  DrawSizingFrame(FSizingWidth);
}

void TdxBarCustomEditControl::EndSizing(bool Apply) {
  DrawSizingFrame(FSizingWidth);
  // The dragged width covers the whole control, but the link stores only the edit's part: 180 with
  // an offset of 60 gives 120.
  int EditWidth = FSizingWidth - EditOffset();
  if (Apply && EditWidth != EditAreaWidth() && GetItemLink())
    GetItemLink()->SetUserWidth(EditWidth);
  else
    Repaint();
}

void TdxBarCustomEditControl::DrawSizingFrame(int Width) {
  TCustomdxBarControl* W = GetParent();
  if (!W || !W->HandleAllocated()) return;
  RECT R = ItemBounds();
  if (FRightBorderSizing)
    R.right = R.left + Width;
  else
    R.left = R.right - Width;
  // The frame is drawn on the screen itself, so it can reach beyond the bar window.
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  HDC DC = GetDC(nullptr);
  auto Invert = [DC](int L, int T, int Rt, int B) { PatBlt(DC, L, T, Rt - L, B - T, DSTINVERT); };
  // The side strips start below the top one and stop above the bottom one. If they overlapped, the
  // corners would be inverted twice and vanish.
  Invert(R.left, R.top, R.right, R.top + 2);
  Invert(R.left, R.bottom - 2, R.right, R.bottom);
  Invert(R.left, R.top + 2, R.left + 2, R.bottom - 2);
  Invert(R.right - 2, R.top + 2, R.right, R.bottom - 2);
  ReleaseDC(nullptr, DC);
}

// ---- TdxBarEditControl

TdxBarEditControl::TdxBarEditControl(TdxBarItemLink* ALink) : TdxBarCustomEditControl(ALink) {}

TdxBarEditControl::~TdxBarEditControl() = default;

// Runs once the whole object exists, so the virtual calls made while hooking reach derived
// classes. While the bar is being moved no editor is made; SetFocused makes it when it is needed.
void TdxBarEditControl::AfterConstruction() {
  TdxBarCustomEditControl::AfterConstruction();
  if (!(GetParent() && GetParent()->IsMoving())) HookInnerWindow();
}

void TdxBarEditControl::BeforeDestruction() {
  // Also while its bar is dragged (the editor is unhooked then): the editor goes with the control.
  UnhookInnerWindow(true);
  TdxBarCustomEditControl::BeforeDestruction();
}

int TdxBarEditControl::MaxLength() const { return EditMaxLength(LinkedItem()); }

bool TdxBarEditControl::IsReadOnly() const { return EditReadOnly(LinkedItem()); }

// A focused, enabled editor shows its own text; in all other cases the control draws it.
bool TdxBarEditControl::PaintsEditText() const { return !IsFocused() || !IsEnabled(); }

void TdxBarEditControl::CreateInnerWindow() {
  TCustomdxBarControl* W = GetParent();
  if (!W || FInnerWindow) return;
  W->HandleNeeded();
  // The position and size are provisional; ActivateInnerWindow sets the real ones. If creation
  // fails the handle stays null and the base class hooks nothing.
  FInnerWindow = CreateWindowExW(0, L"EDIT", L"", InnerWindowStyle(), 0, 0, 100, 100, W->GetHandle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  LoadTextFromItem();
  // The limit restrains what the user types, not text set by the program, so a longer text from
  // the item is still shown whole.
  SendMessageW(FInnerWindow, EM_LIMITTEXT, static_cast<WPARAM>(MaxLength()), 0);
}

void TdxBarEditControl::DestroyInnerWindow(bool DestroyHandle) {
  if (DestroyHandle && FInnerWindow && IsWindow(FInnerWindow)) DestroyWindow(FInnerWindow);
  FInnerWindow = nullptr;
}

void TdxBarEditControl::HookInnerWindow() {
  CreateInnerWindow();
  TdxBarCustomEditControl::HookInnerWindow();
}

void TdxBarEditControl::UnhookInnerWindow(bool DestroyHandle) {
  // Unhooking comes before destroying, so the WM_DESTROY sent by DestroyWindow no longer passes
  // through InnerWindowProc.
  TdxBarCustomEditControl::UnhookInnerWindow(DestroyHandle);
  DestroyInnerWindow(DestroyHandle);
}

// A hidden window keeps its text, so it can still be read for storing after it has been hidden.
void TdxBarEditControl::EndInnerEditing(bool Accept) {
  if (FInnerWindow) ShowWindow(FInnerWindow, SW_HIDE);
  if (Accept) StoreTextToItem();
}

void TdxBarEditControl::UpdateInnerLayout() {
  TdxBarPainter* P = GetPainter();
  if (!FInnerWindow || !P) return;
  RECT R;
  GetClientRect(FInnerWindow, &R);
  P->EditTextRect(PaintType(), R);
  SendMessageW(FInnerWindow, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&R));
}

void TdxBarEditControl::SetFocused(bool Value) {
  if (Value == IsFocused()) return;
  // The editor went with the bar window's handle when that was made again.
  if (Value && !FInnerWindow && GetParent() && !GetParent()->IsMoving()) HookInnerWindow();
  // Set on each entry, before the editor appears, because the item's read-only state may have
  // changed since the last edit.
  if (Value && FInnerWindow)
    SendMessageW(FInnerWindow, EM_SETREADONLY, IsReadOnly() || !ComboShowsEditor(LinkedItem()), 0);
  TdxBarCustomEditControl::SetFocused(Value);
  Repaint();
}

void TdxBarEditControl::SetInnerText(const std::string& Text) {
  // Compared before the text is replaced, as the painter is told whether it really changed when it
  // sets the selection.
  bool Changed = GetInnerText() != Text;
  TdxBarCustomEditControl::SetInnerText(Text);
  if (TdxBarPainter* P = GetPainter(); P && FInnerWindow) P->SelectEditText(this, FInnerWindow, Changed);
}

void TdxBarEditControl::ActivateInnerWindow() {
  TCustomdxBarControl* W = GetParent();
  SetOnGlassFlag(W && W->IsOnGlass());
  InnerActivated();
  if (!FInnerWindow) return;
  if (TFont* Font = EditFont())
    SendMessageW(FInnerWindow, WM_SETFONT, reinterpret_cast<WPARAM>(Font->GetHandle()), TRUE);
  RECT R = InnerWindowBounds();
  SetWindowPos(FInnerWindow, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  // Needs the final window size, so it follows SetWindowPos.
  UpdateInnerLayout();
  // Loaded only on entering; activating an edit already in progress must not overwrite what the
  // user has typed.
  if (IsFocusing()) LoadTextFromItem();
  SetFocus(FInnerWindow);
}

void TdxBarEditControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  switch (Msg) {
    case WM_DESTROY:
      // With the focused flag dropped, the SetFocused(false) inside UnhookInnerWindow has nothing
      // to leave, so a dying window is not hidden, read or used to return the focus.
      DropFocusedFlag();
      Result = DefaultInnerProc(Msg, WParam, LParam);
      Handled = true;
      // Named by class to skip this class's override, which would go on to DestroyInnerWindow. It
      // follows the default handling, which needs the former procedure. The null handle then lets
      // a later SetFocused make a new editor.
      TdxBarCustomEditControl::UnhookInnerWindow(false);
      FInnerWindow = nullptr;
      return;
    case WM_PAINT:
      if (IsOnGlassFlag()) {
        BufferedPaint();
        Result = 1;
        Handled = true;
        return;
      }
      break;
    case WM_GLASSEDITPAINT:
      if (IsOnGlassFlag() && GetBufferedPaintPending()) {
        BufferedPaint();
        SetBufferedPaintPending(false);
      }
      Handled = true;
      return;
    default:
      break;
  }
  TdxBarCustomEditControl::InnerWindowProc(Msg, WParam, LParam, Result, Handled);
}

void TdxBarEditControl::BufferedPaint() {
  if (!FInnerWindow) return;
  RECT R;
  GetClientRect(FInnerWindow, &R);
  HDC DC = GetDC(FInnerWindow);
  HDC PaintDC = nullptr;
  HPAINTBUFFER Buffer = UxBeginBufferedPaint(DC, R, BPBF_TOPDOWNDIB, nullptr, PaintDC);
  if (Buffer) {
    SendMessageW(FInnerWindow, WM_ERASEBKGND, reinterpret_cast<WPARAM>(PaintDC), 0);
    SendMessageW(FInnerWindow, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(PaintDC), PRF_CLIENT);
    // GDI drawing leaves the alpha channel at zero, which would let glass show through the text;
    // 255 makes the whole area opaque.
    UxBufferedPaintSetAlpha(Buffer, &R, 255);
    // The caret is hidden while the buffer is copied to the window, as it works by inverting
    // pixels there. Hiding is counted, so each HideCaret needs its ShowCaret.
    HideCaret(FInnerWindow);
    UxEndBufferedPaint(Buffer, true);
    ShowCaret(FInnerWindow);
  }
  ReleaseDC(FInnerWindow, DC);
  // There is no BeginPaint here to clear the update region, so without this WM_PAINT would keep
  // coming back, also when no buffer could be made.
  ValidateRect(FInnerWindow, nullptr);
}

void TdxBarEditControl::DrawInner() {
  TdxBarPainter* P = GetPainter();
  if (!P) return;
  RECT Edit = PartRect(0);
  // Keeps a visible editor on its part when the layout changes, and records the place for the next
  // activation when it is hidden.
  if (IsEnabled()) SetInnerWindowBounds(Edit);
  if (!PaintsEditText()) return;
  TcxCanvas* Canvas = PaintCanvas();
  Canvas->PushState();
  try {
    if (TFont* Font = EditFont()) Canvas->AssignFontObject(Font);
    P->DrawEditContent(this, Canvas, Edit);
  } catch (...) {
    Canvas->PopState();
    throw;
  }
  Canvas->PopState();
}

void TdxBarEditControl::ClickControl(bool ByMouse, char Key) {
  TdxBarCustomEditControl::ClickControl(ByMouse, Key);
  // Selecting all the text comes last, since a press forwarded by the base class would set the
  // caret and drop the selection.
  if (IsFocused() && FInnerWindow) SendMessageW(FInnerWindow, EM_SETSEL, 0, -1);
}

// A visible editor paints this area itself, so the control leaves it out to avoid drawing over it.
RECT TdxBarEditControl::ExcludedPaintRect() const {
  return FInnerWindow && IsWindowVisible(FInnerWindow) ? PartRect(0) : RECT{0, 0, 0, 0};
}
