/*
 * Ties control objects to system windows and carries what passes between them. Windows are made on
 * demand, parents first; SonveltStdWndProc finds the control for a window and hands it the
 * message. WndProc routes the mouse to children without a window, Dispatch picks the handler, and
 * DefaultHandler ends in the procedure the window class had before ours. Bounds and text live in
 * fields while there is no window and are read back from it otherwise. FControls is the z-order,
 * bottom first; FTabList is the tab order of the windowed children.
 */
#include "framework/WinControl.h"

#include <commctrl.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "framework/Application.h"
#include "framework/ControlCanvas.h"
#include "framework/Docking.h"
#include "framework/DragObject.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "framework/ModalWindows.h"
#include "framework/PaintBuffer.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"

namespace {
// Which control owns a window, and the one message a hook asked it to swallow,
// kept in the process rather than as window properties: the window procedure
// asks on every message, and under Wine each property lookup is a round trip
// to the server (about a sixth of start-up went there).
class TWindowRegistry {
public:
  // Null for a window no control owns. The registry holds plain pointers and owns no control.
  TWinControl* Control(HWND Wnd) {
    std::lock_guard Lock(FMutex);
    auto It = FControls.find(Wnd);
    return It == FControls.end() ? nullptr : It->second;
  }
  void SetControl(HWND Wnd, TWinControl* Control) {
    std::lock_guard Lock(FMutex);
    FControls[Wnd] = Control;
  }
  // Both entries go together because the system can reuse a handle value: a leftover mark would
  // swallow a message of the next window that gets it.
  void Forget(HWND Wnd) {
    std::lock_guard Lock(FMutex);
    FControls.erase(Wnd);
    FSwallowed.erase(Wnd);
  }
  // A window has one mark at a time: a second call before the first message comes replaces it.
  void Swallow(HWND Wnd, UINT Msg) {
    std::lock_guard Lock(FMutex);
    FSwallowed[Wnd] = Msg;
  }
  // True (and forgotten) when Msg is the message marked for Wnd.
  bool TakeSwallowed(HWND Wnd, UINT Msg) {
    std::lock_guard Lock(FMutex);
    // With no marks set this ends before the lookup, which counts because the window procedure
    // asks on each message.
    if (FSwallowed.empty()) return false;
    auto It = FSwallowed.find(Wnd);
    // Another message leaves the mark in place, waiting for its own number.
    if (It == FSwallowed.end() || It->second != Msg) return false;
    FSwallowed.erase(It);
    return true;
  }

private:
  // Guards both maps: there is one registry for the process, while a window procedure runs on the
  // thread that made the window.
  std::mutex FMutex;
  std::unordered_map<HWND, TWinControl*> FControls;
  std::unordered_map<HWND, UINT> FSwallowed;
};

TWindowRegistry& Windows() {
  static TWindowRegistry* R = new TWindowRegistry();  // windows may still go during exit
  return *R;
}

// The control whose CreateWindowExW call is running on this thread. A new window gets its first
// messages before that call returns a handle, so SonveltStdWndProc learns the owner from here.
thread_local TWinControl* CreationControl = nullptr;
// The control that asked for the capture. A control without a window captures through its parent's
// window, so the system's answer alone would not tell which child it is.
TControl* CaptureControl = nullptr;
// The control last entered by the mouse. It is cleared when that control is removed or loses its
// window, so no later leave message goes to it.
TControl* MouseControl = nullptr;

// The guards below undo what painting set up even when a paint handler throws:
// an unended paint leaves the region invalid, so the window would be asked to
// paint (and report the error) again and again, leaking a buffer each time.
class TSavedDC {
public:
  // SaveDC returns a level; going back to it undoes origin and clip changes made since, including
  // saves nested above it.
  explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
  ~TSavedDC() { RestoreDC(FDC, FSaved); }
  // A copy would restore the same level twice.
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

private:
  HDC FDC;
  int FSaved;
};

class TPaintScope {
public:
  // BeginPaint fills FPS and EndPaint needs it again, so it lives as long as the scope.
  explicit TPaintScope(HWND Wnd) : FWnd(Wnd), FDC(BeginPaint(Wnd, &FPS)) {}
  ~TPaintScope() { EndPaint(FWnd, &FPS); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;
  HDC GetDC() const { return FDC; }

private:
  HWND FWnd;
  PAINTSTRUCT FPS;
  HDC FDC;
};

// The window classes this process registered with its own procedure: a class
// is registered once, and asking the system whether it exists is a round trip.
std::unordered_set<std::wstring>& OwnClasses() {
  static std::unordered_set<std::wstring> Classes;
  return Classes;
}

// The small picture of a class icon, made once per icon as the system would
// make it for each class that gives none (from the icon's own resource).
HICON SmallIconOf(HICON Icon) {
  if (!Icon) return nullptr;
  static std::unordered_map<HICON, HICON> Made;
  auto It = Made.find(Icon);
  if (It != Made.end()) return It->second;
  auto* Small = static_cast<HICON>(
      CopyImage(Icon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_COPYFROMRESOURCE));
  // The result is kept even when it is null, so an icon that cannot be copied is not tried again
  // for the next class.
  return Made[Icon] = Small;
}

}  // namespace

// The procedure of each class CreateWnd registers and of each adopted window. It looks up the
// owner, or binds the control being created when the handle is still unknown, passes the message
// to the control's WindowProc and returns the result left in M.
LRESULT CALLBACK SonveltStdWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* Control = Windows().Control(Wnd);
  if (!Control) {
    Control = CreationControl;
    if (!Control) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    // Cleared at once, so another unknown window that gets a message during this creation is not
    // bound to the same control.
    CreationControl = nullptr;
    // Set here and not after creation, because the handlers of the creation messages already use
    // FHandle.
    Control->FHandle = Wnd;
    Windows().SetControl(Wnd, Control);
  }
  // A message a thread hook decided to swallow: it never reaches the control.
  if (Windows().TakeSwallowed(Wnd, Msg)) return 1;
  TMessage M{Msg, WParam, LParam, 0};
  try {
    Control->WindowProc(M);
  } catch (...) {
    // An exception must not unwind through the system's frames: report it here.
    if (Application) Application->HandleException(Control);
  }
  // The last message a window gets, so the binding is dropped after the control has handled it.
  if (Msg == WM_NCDESTROY) {
    FreeDeviceContextsOf(Wnd);
    Windows().Forget(Wnd);
    // The control may hold a different window by now, whose handle must stay.
    if (Control->FHandle == Wnd) Control->FHandle = nullptr;
  }
  return M.Result;
}

// Checks the record against the system before answering, since another window can take the capture
// without SetCaptureControl being called. The expected window is the control's own, or its
// parent's for a control without one. If GetCapture names a different window, the record is
// dropped and the answer is null.
TControl* GetCaptureControl() {
  if (CaptureControl) {
    HWND Wnd = GetCapture();
    auto* W = dynamic_cast<TWinControl*>(CaptureControl);
    HWND Expected = W ? W->GetHandle()
                      : (CaptureControl->GetParent() && CaptureControl->GetParent()->HandleAllocated()
                             ? CaptureControl->GetParent()->GetHandle()
                             : nullptr);
    if (Wnd != Expected) CaptureControl = nullptr;
  }
  return CaptureControl;
}

// Null gives the capture up. Only windows can capture, so a control without one uses its parent's.
void SetCaptureControl(TControl* Control) {
  // Cleared first and set last: changing the capture sends messages at once, and their handlers
  // then see no captured control instead of a half-made change.
  CaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  if (auto* W = dynamic_cast<TWinControl*>(Control)) {
    if (W->HandleAllocated()) SetCapture(W->GetHandle());
  } else if (Control->GetParent() && Control->GetParent()->HandleAllocated()) {
    SetCapture(Control->GetParent()->GetHandle());
  }
  CaptureControl = Control;
}

// Compares addresses and sends no leave message, so Control itself is not touched.
void ForgetMouseControl(const TControl* Control) {
  if (MouseControl == Control) MouseControl = nullptr;
}

// The control under the mouse: leaving and entering are told as they change.
static void SetMouseControl(TControl* Control) {
  if (Control == MouseControl) return;
  TControl* Old = MouseControl;
  // Changed before the messages go out, so a handler that asks for the same control again ends at
  // the check above.
  MouseControl = Control;
  if (Old) Old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(Old));
  // The leave handler may have changed MouseControl, for instance by removing Control; it is
  // entered just if it is still the current one.
  if (Control && MouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

// The brush starts in the control's color; CM_COLORCHANGED keeps it in step later.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(Construct<TBrush>()) {
  FBrush->SetColor(GetColor());
}

TWinControl::~TWinControl() = default;

// The steps run in this order: the control stops being a dock site, its children are removed and
// freed, the remaining dock clients are let go, and its own window is destroyed last.
void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  SetDockSite(false);
  // The last child is fetched anew each turn, since freeing one may change the list. Removing
  // comes before freeing, so FControls does not hold a freed control.
  while (!FControls.empty()) {
    TControl* C = FControls.back();
    RemoveControl(C);
    Free(C);
  }
  while (!FDockClients.empty()) FDockClients.back()->SetHostDockSite(nullptr);
  DestroyHandle();
}

// Marks the next Msg for Wnd, which SonveltStdWndProc then answers with 1 without the control
// seeing it. False, with nothing marked, when no control owns Wnd.
bool TWinControl::SwallowNextMessage(HWND Wnd, UINT Msg) {
  if (!FindControl(Wnd)) return false;
  Windows().Swallow(Wnd, Msg);
  return true;
}

TWinControl* TWinControl::FindControl(HWND Wnd) {
  if (!Wnd) return nullptr;
  return Windows().Control(Wnd);
}

// Creates the window when there is none, and through HandleNeeded those of the parents too.
// Callers that must not cause this check HandleAllocated or FHandle first.
HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (GetParent()) GetParent()->HandleNeeded();
  // Checked again because a parent that has just made its window makes its children's as well,
  // this one included.
  if (!FHandle) CreateHandle();
}

// Lets the window live on without this control and hands its handle to the caller; AdoptHandle
// takes such a window in. Null when there is no window.
HWND TWinControl::DetachHandle() {
  HWND Wnd = FHandle;
  if (!Wnd) return nullptr;
  // Put back before the registry forgets the window: without an owner, SonveltStdWndProc would
  // answer with DefWindowProcW and not with the procedure of the control's class.
  SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FDefWndProc ? FDefWndProc : DefWindowProcW));
  Windows().Forget(Wnd);
  FreeDeviceContextsOf(Wnd);
  FHandle = nullptr;
  if (MouseControl == this) MouseControl = nullptr;
  return Wnd;
}

// Takes over an existing window. Null, or the window already held, does nothing; holding a
// different one throws. FDefWndProc stays as it was, and DefaultHandler uses DefWindowProcW while
// that is null.
void TWinControl::AdoptHandle(HWND Wnd) {
  if (!Wnd || FHandle == Wnd) return;
  if (FHandle) throw EInvalidOperation("Control '" + GetName() + "' already has a window");
  // Registered before the procedure is switched, so the first message to arrive finds its owner.
  Windows().SetControl(Wnd, this);
  SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SonveltStdWndProc));
  FHandle = Wnd;
}

// Names a plain window as the parent, which counts only while there is no parent control. A window
// that exists is moved there at once; null destroys it, as CreateWnd refuses a child window
// without a parent.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle && !GetParent()) {
    if (Value)
      ::SetParent(FHandle, Value);
    else
      DestroyHandle();
  }
}

// Describes the window from the fields. Overrides change the result before CreateWnd uses it, so
// they build on what is set here.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  // Keeps this window's painting off the area of its child windows.
  if (GetControlStyle().Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  if (GetVisible()) Params.Style |= WS_VISIBLE;
  if (!GetEnabled()) Params.Style |= WS_DISABLED;
  Params.X = GetLeft();
  Params.Y = GetTop();
  Params.Width = GetWidth();
  Params.Height = GetHeight();
  // Asking the parent for its handle creates the parent's window when it has none.
  Params.WndParent = GetParent() ? GetParent()->GetHandle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // Where DefaultHandler ends for a plain control; CreateSubClass puts the system control's
  // procedure here instead.
  Params.WindowClass.lpfnWndProc = DefWindowProcW;
  // Shared, so it stays valid; each load would ask the window server again.
  static const HCURSOR Arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  Params.WindowClass.hCursor = Arrow;
  // Each control class gets a window class of its own name, which CreateWnd registers on first
  // use.
  Params.WinClassName = ClassName();
}

// The common controls' library loads with the first window of its classes,
// not with every program that links it: a program without one starts sooner.
void TWinControl::CreateSubClass(TCreateParams& Params, const wchar_t* ControlClassName) {
  WNDCLASSW WC{};
  // Looked up first and, after loading the library, once more; a name still unknown then raises
  // the system's error.
  if (!GetClassInfoW(nullptr, ControlClassName, &WC)) {
    INITCOMMONCONTROLSEX ICC{sizeof ICC, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                             ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                             ICC_UPDOWN_CLASS | ICC_DATE_CLASSES};
    InitCommonControlsEx(&ICC);
    if (!GetClassInfoW(nullptr, ControlClassName, &WC)) RaiseLastOSError();
  }
  // The copy is registered for this module, so the global flag goes. CS_DBLCLKS is needed for the
  // window to receive double-click messages.
  WC.style &= ~CS_GLOBALCLASS;
  WC.style |= CS_DBLCLKS;
  // Brings along the system class's procedure, which CreateWnd keeps as FDefWndProc, and its extra
  // window bytes, which that procedure relies on. WinClassName is left alone, so the window still
  // gets the control's own class.
  Params.WindowClass = WC;
}

// Collects the parameters, registers the window class if this process has not yet done so, and
// creates the window; failures raise. The class gets SonveltStdWndProc, while the procedure from
// the parameters is kept for DefaultHandler.
void TWinControl::CreateWnd() {
  TCreateParams Params;
  CreateParams(Params);
  if ((Params.Style & WS_CHILD) && !Params.WndParent)
    throw EInvalidOperation("Control '" + GetName() + "' has no parent window");
  // Set before creation, because the window's first messages can already end in DefaultHandler.
  FDefWndProc = Params.WindowClass.lpfnWndProc;
  std::wstring Cls = Utf8ToWide(Params.WinClassName);
  // A class is registered from the parameters of its first window. Later windows of the same name
  // reuse it, so what they put into WindowClass has no effect, apart from lpfnWndProc, which is
  // kept per control.
  if (!OwnClasses().contains(Cls)) {
    HINSTANCE Inst = GetModuleHandleW(nullptr);
    WNDCLASSW Existing{};
    // A class of this name that is not in our set would bring its own procedure, so it is removed
    // first.
    if (GetClassInfoW(Inst, Cls.c_str(), &Existing)) UnregisterClassW(Cls.c_str(), Inst);
    const WNDCLASSW& P = Params.WindowClass;
    WNDCLASSEXW WC{sizeof(WNDCLASSEXW), P.style,        SonveltStdWndProc, P.cbClsExtra,
                   P.cbWndExtra,        Inst,           P.hIcon,           P.hCursor,
                   P.hbrBackground,     P.lpszMenuName, Cls.c_str(),       SmallIconOf(P.hIcon)};
    if (!RegisterClassExW(&WC)) RaiseLastOSError();
    // Added after registration succeeded, so a failed one is tried again with the next window.
    OwnClasses().insert(Cls);
  }
  CreateWindowHandle(Params);
  if (!FHandle) RaiseLastOSError();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  std::wstring Cls = Utf8ToWide(Params.WinClassName);
  std::wstring Caption = Utf8ToWide(Params.Caption);
  CreationControl = this;
  HWND Wnd =
      CreateWindowExW(Params.ExStyle, Cls.c_str(), Caption.c_str(), Params.Style, Params.X, Params.Y, Params.Width,
                      Params.Height, Params.WndParent, nullptr, GetModuleHandleW(nullptr), Params.Param);
  // The window procedure has usually cleared it; this covers a creation that failed before its
  // first message.
  CreationControl = nullptr;
  if (Wnd) FHandle = Wnd;
}

// Creates the window and then brings in line what depends on it: font, place among the siblings,
// child windows, real bounds and layout. Does nothing when a window exists.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  TControlState S = GetControlState();
  SetControlState(S + csCreating);
  try {
    CreateWnd();
  } catch (...) {
    SetControlState(GetControlState() - csCreating);
    throw;
  }
  // The state is read again, since CreateWnd may have changed other flags; writing S back would
  // lose them.
  SetControlState(GetControlState() - csCreating);
  UpdateWindowFont();
  if (GetParent() && !dynamic_cast<TCustomForm*>(this)) {
    // Keep the window at its place among the siblings.
    UpdateZOrder(nullptr);
  }
  // Last first: the system puts each new child window at the bottom, so made in
  // this order they stand in the controls' z-order (later ones on top) as they
  // are made, instead of each being moved up after it.
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It)
    if (auto* W = dynamic_cast<TWinControl*>(*It)) W->HandleNeeded();
  // Takes over the size the system really gave, which can differ from the one asked for.
  UpdateBounds();
  Realign();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go first, each through its own DestroyWnd, so each saves its text. Destroying this
  // window would take theirs along without that step.
  for (TControl* C : FControls)
    if (auto* W = dynamic_cast<TWinControl*>(C)) W->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The text the window holds, as the next window is to hold it: not what a
  // control makes of it for its callers.
  FText = TWinControl::GetText();
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  SetControlState(GetControlState() + csDestroyingHandle);
  // Kept in a local because WM_NCDESTROY, sent during DestroyWindow, already clears FHandle.
  HWND Wnd = FHandle;
  if (Wnd) DestroyWindow(Wnd);
  FHandle = nullptr;
  if (MouseControl == this) MouseControl = nullptr;
  SetControlState(GetControlState() - csDestroyingHandle);
}

// For changes a window takes only at creation. The text survives in FText, the bounds in their
// fields, and CreateHandle makes the children's windows again. Without a window there is nothing
// to do: the next one is made with the new settings.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  bool HadFocus = Focused();
  DestroyHandle();
  HandleNeeded();
  if (HadFocus && CanFocus()) ::SetFocus(FHandle);
}

void TWinControl::UpdateWindowFont() {
  // Given to the window procedure directly: a sent message passes every thread
  // hook, and each window made tells its font this way.
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(GetFont()->GetHandle()), 0);
}

// A control contains itself; null gives false.
bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control && Control != this) Control = Control->GetParent();
  return Control == this;
}

// Puts AControl on top of the z-order and, if it is windowed, last in the tab order.
void TWinControl::InsertControl(TControl* AControl) {
  // Set first: creating the child's window asks for its parent, and the notifications below are
  // about this parent.
  AControl->FParent = this;
  FControls.push_back(AControl);
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(W);
    // Without a window here the child waits too; CreateHandle makes its window later.
    if (FHandle) W->HandleNeeded();
  }
  AControl->Perform(CM_PARENTCOLORCHANGED);
  AControl->Perform(CM_PARENTFONTCHANGED);
  AControl->Perform(CM_PARENTSHOWHINTCHANGED);
  if (AControl->GetAlign() != alNone) Realign();
  AControl->Invalidate();
}

// Takes AControl out without freeing it; a control with another parent is ignored.
void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl->GetParent() != this) return;
  // Done while the control is still attached, since a control without a window shows only in its
  // parent's.
  AControl->Invalidate();
  if (GetCaptureControl() == AControl) SetCaptureControl(nullptr);
  if (MouseControl == AControl) MouseControl = nullptr;
  if (auto* W = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), W), FTabList.end());
    if (TCustomForm* F = ::GetParentForm(this)) F->ControlRemoved(W);
    // A child window cannot stay behind in this one; the control makes a new one under its next
    // parent.
    if (W->HandleAllocated()) W->DestroyHandle();
  }
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  // A client taken out of its site in any other way than docking leaves the site.
  if (AControl->GetHostDockSite() == this) AControl->SetHostDockSite(nullptr);
  if (AControl->GetAlign() != alNone) Realign();
}

// With a child given, brings it to the front, both in FControls and among the windows. With null,
// moves this control's own window to where its position in the parent's list puts it; that form
// needs a parent.
void TWinControl::UpdateZOrder(TControl* Control) {
  if (Control) {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
    FControls.push_back(Control);
    if (auto* W = dynamic_cast<TWinControl*>(Control); W && W->HandleAllocated())
      SetWindowPos(W->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Control->Invalidate();
    return;
  }
  // Place this window above the window of the sibling just below it in z-order.
  TWinControl* P = GetParent();
  auto& L = P->FControls;
  auto It = std::find(L.begin(), L.end(), this);
  // Stays HWND_BOTTOM when no sibling below has a window.
  HWND After = HWND_BOTTOM;
  while (It != L.begin()) {
    --It;
    if (auto* W = dynamic_cast<TWinControl*>(*It); W && W->HandleAllocated()) {
      After = W->GetHandle();
      break;
    }
  }
  if (After == HWND_BOTTOM) {
    // Nothing windowed below: go under every sibling window that is ours.
    bool AnyAbove = false;
    for (TControl* C : L)
      if (auto* W = dynamic_cast<TWinControl*>(C); W && W != this && W->HandleAllocated()) AnyAbove = true;
    if (!AnyAbove) return;
  }
  // SetWindowPos puts the window below hWndInsertAfter, so the sibling below us
  // must come after: insert under the first sibling above instead.
  It = std::find(L.begin(), L.end(), this);
  // With windowed siblings A, this and C in list order, Above is C and the window goes directly
  // under it. With none above it stays null, which is also what GW_HWNDPREV gives for the topmost
  // window.
  HWND Above = nullptr;
  for (auto J = It + 1; J != L.end(); ++J)
    if (auto* W = dynamic_cast<TWinControl*>(*J); W && W->HandleAllocated()) {
      Above = W->GetHandle();
      break;
    }
  // A window made after its siblings usually is where it belongs already; asking
  // costs one question, a move costs a dozen and two messages.
  if (GetWindow(FHandle, GW_HWNDPREV) == Above) return;
  SetWindowPos(FHandle, Above ? Above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Returns the topmost child at P, given in this control's client coordinates. Hidden children are
// passed over, disabled and windowed ones too unless allowed. AllLevels also looks inside windowed
// children and prefers the deepest hit.
TControl* TWinControl::ControlAtPos(POINT P, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  for (auto It = FControls.rbegin(); It != FControls.rend(); ++It) {
    TControl* C = *It;
    bool IsWin = dynamic_cast<TWinControl*>(C) != nullptr;
    if (IsWin && !AllowWinControls) continue;
    if (!C->GetVisible() || (!C->GetEnabled() && !AllowDisabled)) continue;
    RECT R = C->GetBoundsRect();
    if (!PtInRect(&R, P)) continue;
    // The child is asked in its own coordinates: with P.x 50 and R.left 30 it sees 20. Answering 0
    // lets the search go on to what lies beneath.
    if (C->Perform(CM_HITTEST, 0, PointToLParam(POINT{P.x - R.left, P.y - R.top})) == 0) continue;
    if (AllLevels && IsWin) {
      auto* W = static_cast<TWinControl*>(C);
      if (TControl* Inner = W->ControlAtPos(POINT{P.x - R.left, P.y - R.top}, AllowDisabled, true, true)) return Inner;
    }
    return C;
  }
  return nullptr;
}

// Offers the message to the children from the bottom of the z-order up, until one leaves a nonzero
// Result. The size is read anew each turn because a handler may add or remove children.
void TWinControl::Broadcast(TMessage& Message) {
  for (size_t I = 0; I < FControls.size(); ++I) {
    FControls[I]->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

// Unlike Broadcast it does not stop at a nonzero Result. The children share one message, so each
// sees the Result the one before it left.
void TWinControl::NotifyControls(UINT Msg) {
  TMessage M{Msg, 0, 0, 0};
  for (size_t I = 0; I < FControls.size(); ++I) FControls[I]->WindowProc(M);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG_PTR S = GetWindowLongPtrW(FHandle, GWL_STYLE);
    // Changed in the live window, so it need not be made again.
    SetWindowLongPtrW(FHandle, GWL_STYLE, Value ? (S | WS_TABSTOP) : (S & ~WS_TABSTOP));
  }
  Perform(CM_TABSTOPCHANGED);
}

SONVELT_PUBLISHED(TWinControl, P) {
  // The default is what GetTabOrder answers without a parent.
  P.Integer("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder).Default(-1);
  P.Boolean("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(false);
  P.Boolean("DockSite", &TWinControl::GetDockSite, &TWinControl::SetDockSite).Default(false);
  P.Event("OnDockDrop", &TWinControl::OnDockDrop);
  P.Event("OnDockOver", &TWinControl::OnDockOver);
  P.Event("OnEnter", &TWinControl::OnEnter);
  P.Event("OnExit", &TWinControl::OnExit);
  P.Event("OnGetSiteInfo", &TWinControl::OnGetSiteInfo);
  P.Event("OnKeyDown", &TWinControl::OnKeyDown);
  P.Event("OnKeyPress", &TWinControl::OnKeyPress);
  P.Event("OnKeyUp", &TWinControl::OnKeyUp);
  P.Event("OnUnDock", &TWinControl::OnUnDock);
}

// The early return keeps a control from being registered twice and lets BeforeDestruction pass
// false whether or not it was a site.
void TWinControl::SetDockSite(bool Value) {
  if (FDockSite == Value) return;
  FDockSite = Value;
  if (Value)
    RegisterDockSite(this);
  else
    UnregisterDockSite(this);
}

void TWinControl::GetSiteInfo(TControl* Client, RECT& InfluenceRect, POINT MousePos, bool& CanDock) {
  if (HandleAllocated())
    GetWindowRect(FHandle, &InfluenceRect);
  else
    InfluenceRect = RECT{0, 0, 0, 0};
  // Widened so that a drag close to the edge counts too: a window from 100 to 300 attracts from 90
  // to 310. The event runs afterwards and can change the rectangle or refuse through CanDock.
  InflateRect(&InfluenceRect, 10, 10);
  OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
  // Placed before the event, so the handler finds the rectangle already set.
  PositionDockRect(Source);
  OnDockOver(this, Source, X, Y, State, Accept);
}

// Alignment is held while the client moves in, so the layout is done once. It is released on an
// exception too, since a count left raised would stop all later aligning. OnDockDrop runs after
// the layout.
void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
  DisableAlign();
  try {
    Source->GetControl()->Dock(this, Source->GetDockRect());
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
  OnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  bool Allow = true;
  OnUnDock(this, Client, NewTarget, Allow);
  return Allow;
}

void TWinControl::PositionDockRect(TDragDockObject* DragDockObject) { DragDockObject->PlaceDockRect(); }

// Holds alignment while the children are read, so they are not laid out half loaded, and settles
// the tab order when all of them exist.
void TWinControl::ReadState(TReader* Reader) {
  DisableAlign();
  try {
    TControl::ReadState(Reader);
    FixupTabList();
  } catch (...) {
    EnableAlign();
    throw;
  }
  EnableAlign();
}

// Applies the tab orders kept while reading. Slots are filled first because SetTabOrder changes
// FTabList. With A, B and C read as 2, 0 and 1, the slots hold B, C, A, and placing them from 0 up
// gives that order. Values out of range are not applied, and of two equal ones the first in the
// list gets the slot.
void TWinControl::FixupTabList() {
  const int count = static_cast<int>(FTabList.size());
  std::vector<TWinControl*> placed(static_cast<std::size_t>(count), nullptr);
  for (TWinControl* W : FTabList) {
    const int at = W->FReadTabOrder;
    W->FReadTabOrder = -1;
    if (at >= 0 && at < count && !placed[at]) placed[at] = W;
  }
  for (int i = 0; i < count; ++i)
    if (placed[i]) placed[i]->SetTabOrder(i);
}

// Passes on just the children owned by Root, bottom of the z-order first; a child with another
// owner is left out.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TControl* C : FControls)
    if (C->GetOwner() == Root) Proc(C);
}

// Moves Child to place Order in the z-order, 0 being the bottom. A component that is not a child
// here is ignored.
void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* control = dynamic_cast<TControl*>(Child);
  auto it = std::find(FControls.begin(), FControls.end(), control);
  if (!control || it == FControls.end()) return;
  FControls.erase(it);
  // Clamped after the removal: of three children two are left, so 2 is the highest place and means
  // the top.
  Order = std::clamp(Order, 0, static_cast<int>(FControls.size()));
  FControls.insert(FControls.begin() + Order, control);
  if (auto* W = dynamic_cast<TWinControl*>(control); W && W->HandleAllocated()) W->UpdateZOrder(nullptr);
  control->Invalidate();
}

// Computed from the parent's list, so no number has to be kept in step as siblings come and go; -1
// without a parent.
int TWinControl::GetTabOrder() const {
  if (!GetParent()) return -1;
  auto& L = GetParent()->FTabList;
  auto It = std::find(L.begin(), L.end(), this);
  return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

void TWinControl::SetTabOrder(int Value) {
  // Later siblings are not read yet: the parent places this one after reading them.
  if (GetComponentState().Contains(csReading)) FReadTabOrder = Value;
  if (!GetParent()) return;
  auto& L = GetParent()->FTabList;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  // Checked after this control was taken out: among three siblings two remain, so 2 is last.
  // Negative and larger values also mean last.
  if (Value < 0 || Value > static_cast<int>(L.size())) Value = static_cast<int>(L.size());
  L.insert(L.begin() + Value, this);
}

void TWinControl::GetPlacedControls(std::vector<TControl*>& List) {
  for (TControl* C : FControls) {
    List.push_back(C);
    if (auto* W = dynamic_cast<TWinControl*>(C)) W->GetPlacedControls(List);
  }
}

// Depth first: a container stands directly before its own children, so tabbing goes through its
// contents before the next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* W : FTabList) {
    List.push_back(W);
    W->GetTabOrderList(List);
  }
}

// Walks the flattened tab order from CurControl and wraps at the ends. CheckParent limits the
// result to direct children. Null when no other control qualifies.
TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> List;
  GetTabOrderList(List);
  if (List.empty()) return nullptr;
  int N = static_cast<int>(List.size());
  int Start = -1;
  for (int I = 0; I < N; ++I)
    if (List[I] == CurControl) Start = I;
  // For an unknown control the first step must land on an end. With four controls, forward starts
  // at 3 and steps to 0; backward starts at 0 and steps to 3.
  if (Start < 0) Start = GoForward ? N - 1 : 0;
  int I = Start;
  for (int Step = 0; Step < N; ++Step) {
    I = GoForward ? (I + 1) % N : (I - 1 + N) % N;
    TWinControl* C = List[I];
    if (C == CurControl) break;
    if ((!CheckTabStop || C->IsTabStop()) && (!CheckParent || C->GetParent() == this) && C->CanFocus()) return C;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Without the tab stop check the search stays among direct children; with it, controls at all
  // depths count.
  if (TWinControl* C = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) C->SetFocus();
}

// Each level from this control up to the form must be visible and enabled; the form's own state is
// not asked. Outside a form just this control's state counts.
bool TWinControl::CanFocus() {
  TCustomForm* Form = ::GetParentForm(this);
  if (!Form) return GetVisible() && GetEnabled();
  TControl* C = this;
  while (C && C != Form) {
    if (!C->GetVisible() || !C->GetEnabled()) return false;
    C = C->GetParent();
  }
  return true;
}

void TWinControl::SetFocus() {
  if (TCustomForm* Form = ::GetParentForm(this)) {
    Form->FocusControl(this);
  } else {
    ::SetFocus(GetHandle());
  }
}

bool TWinControl::Focused() { return FHandle && ::GetFocus() == FHandle; }

void TWinControl::SetParentBackground(bool Value) {
  TControlStyle S = GetControlStyle();
  if (Value)
    S.Include(csParentBackground);
  else
    S.Exclude(csParentBackground);
  SetControlStyle(S);
  Invalidate();
}

// CheckNewSize may adjust or refuse the size first. With a window the system moves it, and its
// messages bring the fields up to date through UpdateBounds. Without one, or while it is
// minimized, the fields are set directly.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == GetLeft() && ATop == GetTop() && AWidth == GetWidth() && AHeight == GetHeight()) return;
  if (FHandle && !IsIconic(FHandle)) {
    // A child leaves what it uncovers to the parent's next paint: erasing it now
    // sends every window there an erase and a frame paint before layout is done.
    const UINT Defer = (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD) ? SWP_DEFERERASE : 0;
    // Tells WMWindowPosChanging that the size is already negotiated. The old value is restored,
    // not just cleared, because messages sent by SetWindowPos can lead to another SetBounds inside
    // this one.
    const bool WasSetting = FSettingBounds;
    FSettingBounds = true;
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE | Defer);
    FSettingBounds = WasSetting;
    // WM_SIZE/WM_MOVE brought the fields up to date; a hidden top-level window
    // may not have told, so take the values anyway.
    if (GetLeft() != ALeft || GetTop() != ATop || GetWidth() != AWidth || GetHeight() != AHeight) {
      bool Resized = AWidth != GetWidth() || AHeight != GetHeight();
      UpdateBoundsRaw(ALeft, ATop, AWidth, AHeight);
      // Reached only when the messages left the fields behind; otherwise UpdateBounds has already
      // called Resize.
      if (Resized) {
        Realign();
        Resize();
      }
    }
  } else {
    bool Resized = AWidth != GetWidth() || AHeight != GetHeight();
    UpdateBoundsRaw(ALeft, ATop, AWidth, AHeight);
    if (Resized) {
      Realign();
      Resize();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

// The way back from SetBounds: copies the window's real rectangle into the fields. A minimized
// window is skipped, since its rectangle is not the one to return to.
void TWinControl::UpdateBounds() {
  if (!FHandle || IsIconic(FHandle)) return;
  RECT R;
  GetWindowRect(FHandle, &R);
  if (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND P = ::GetParent(FHandle);
    // From screen to the parent's client coordinates: with the parent's client area at (100, 50),
    // a child at (110, 70) gets Left 10 and Top 20.
    if (P) MapWindowPoints(nullptr, P, reinterpret_cast<POINT*>(&R), 2);
  }
  // Compared before UpdateBoundsRaw overwrites the old size.
  bool Resized = (R.right - R.left) != GetWidth() || (R.bottom - R.top) != GetHeight();
  UpdateBoundsRaw(R.left, R.top, R.right - R.left, R.bottom - R.top);
  if (Resized) {
    UpdateAnchorRules();
    Realign();
    Resize();
  }
}

RECT TWinControl::GetClientRect() {
  if (FHandle) {
    RECT R;
    ::GetClientRect(FHandle, &R);
    return R;
  }
  return TControl::GetClientRect();
}

std::string TWinControl::GetText() {
  if (!FHandle) return FText;
  // Asked of the window procedure directly, as the system's text calls would
  // through sent messages, which pass every thread hook on their way.
  auto Len = static_cast<int>(Perform(WM_GETTEXTLENGTH));
  // One character more for the closing null, which WM_GETTEXT counts as part of the buffer. For
  // "abc" the length is 3 and the buffer 4.
  std::wstring W(static_cast<size_t>(std::max(Len, 0)) + 1, L'\0');
  Len = static_cast<int>(Perform(WM_GETTEXT, W.size(), reinterpret_cast<LPARAM>(W.data())));
  // The answer leaves out the null. It comes from a handler, so it is held within the buffer.
  W.resize(static_cast<size_t>(std::clamp(Len, 0, static_cast<int>(W.size()) - 1)));
  return WideToUtf8(W);
}

void TWinControl::SetText(const std::string& Value) {
  // Compared with the window's text and not with FText, which the user's typing does not update.
  if (GetText() == Value) return;
  FText = Value;
  if (FHandle) SetWindowTextW(FHandle, Utf8ToWide(Value).c_str());
  Perform(CM_TEXTCHANGED);
}

bool TWinControl::IsShowing() const {
  if (FHandle) return IsWindowVisible(FHandle) != 0;
  return TControl::IsShowing();
}

void TWinControl::Invalidate() {
  // An opaque control covers its whole area itself, so its background is not erased first.
  if (FHandle) InvalidateRect(FHandle, nullptr, !GetControlStyle().Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// Ends one DisableAlign; the outermost call does the layout. A count below zero is set back to 0,
// so a surplus call does not upset later pairs.
void TWinControl::EnableAlign() {
  if (--FAlignLevel <= 0) {
    FAlignLevel = 0;
    Realign();
  }
}

// Does nothing while alignment is held or already running: placing a child calls its SetBounds,
// which may ask for alignment again.
void TWinControl::Realign() {
  if (FAlignLevel > 0 || FAligning) return;
  RECT R = GetClientRect();
  AdjustClientRect(R);
  AlignControls(nullptr, R);
}

// Lays out aligned children in passes, each taking its space from Rect, then places the others by
// their anchors. From a Rect of 200 by 100, a top control 20 high takes the full width, a left one
// 50 wide gets the height from 20 to 100, and alClient the rest, 150 by 80.
void TWinControl::AlignControls(TControl* AControl, RECT& Rect) {
  FAligning = true;
  RECT Client = GetClientRect();
  // Anchors are measured against the whole client area, not against Rect, which shrinks as
  // controls are placed.
  int PW = Client.right - Client.left, PH = Client.bottom - Client.top;
  auto Place = [&](TControl* C, TAlign A) {
    int W = C->GetWidth(), H = C->GetHeight();
    RECT N{};
    switch (A) {
      case alTop:
        N = RECT{Rect.left, Rect.top, Rect.right, Rect.top + H};
        break;
      case alBottom:
        N = RECT{Rect.left, Rect.bottom - H, Rect.right, Rect.bottom};
        break;
      case alLeft:
        N = RECT{Rect.left, Rect.top, Rect.left + W, Rect.bottom};
        break;
      case alRight:
        N = RECT{Rect.right - W, Rect.top, Rect.right, Rect.bottom};
        break;
      case alClient:
        N = Rect;
        break;
      default:
        return;
    }
    // When the space is used up the size becomes 0 and not negative.
    C->SetBounds(N.left, N.top, std::max<int>(N.right - N.left, 0), std::max<int>(N.bottom - N.top, 0));
    // Constraints may have kept the size: take the space actually used.
    switch (A) {
      case alTop:
        Rect.top += C->GetHeight();
        break;
      case alBottom:
        Rect.bottom -= C->GetHeight();
        break;
      case alLeft:
        Rect.left += C->GetWidth();
        break;
      case alRight:
        Rect.right -= C->GetWidth();
        break;
      default:
        break;
    }
  };
  for (TAlign A : {alTop, alBottom, alLeft, alRight, alClient}) {
    // A separate list, because sorting FControls itself would change the z-order.
    std::vector<TControl*> L;
    for (TControl* C : FControls)
      if (C->GetAlign() == A && C->GetVisible()) L.push_back(C);
    // Order by position so that the user's arrangement stays; the control being
    // moved wins ties.
    std::stable_sort(L.begin(), L.end(), [&](TControl* X, TControl* Y) {
      auto Key = [&](TControl* C) {
        switch (A) {
          case alTop:
            return C->GetTop();
          case alBottom:
            // Negated so that the control nearest the bottom comes first: lower edges at 300 and
            // 280 give -300 and -280, and the first one stays at the very edge.
            return -(C->GetTop() + C->GetHeight());
          case alLeft:
            return C->GetLeft();
          case alRight:
            return -(C->GetLeft() + C->GetWidth());
          default:
            return 0;
        }
      };
      int KX = Key(X), KY = Key(Y);
      if (KX != KY) return KX < KY;
      return X == AControl && Y != AControl;
    });
    for (TControl* C : L) Place(C, A);
  }
  for (TControl* C : FControls) {
    if (C->GetAlign() != alNone) continue;
    TAnchors An = C->GetAnchors();
    // Held by left and top alone, a control keeps its place when the parent's size changes.
    if (An.Contains(akLeft) && An.Contains(akTop) && !An.Contains(akRight) && !An.Contains(akBottom)) continue;
    RECT N;
    N = C->GetBoundsRect();
    C->AnchorTo(PW, PH, N);
    C->SetBounds(N.left, N.top, N.right - N.left, N.bottom - N.top);
  }
  FAligning = false;
}

// Children are scaled with alignment held, so the layout runs once, when all sizes are new.
void TWinControl::ChangeScale(int M, int D) {
  if (M == D) return;
  DisableAlign();
  for (size_t I = 0; I < FControls.size(); ++I) FControls[I]->ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  EnableAlign();
}

void TWinControl::InitiateAction() {
  TControl::InitiateAction();
  for (size_t I = 0; I < FControls.size(); ++I) FControls[I]->InitiateAction();
}

void TWinControl::SetCtl3D(bool Value) {
  // Setting a value ends following the parent, even when the value stays the same.
  FParentCtl3D = false;
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (Value && GetParent()) Perform(CM_PARENTCTL3DCHANGED);
}

// Draws the visible children without a window onto DC, bottom first; windowed ones are skipped.
// With First given it starts there; a First that is not a child draws nothing.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto It = FControls.begin();
  if (First) It = std::find(FControls.begin(), FControls.end(), First);
  RECT Clip;
  int ClipKind = GetClipBox(DC, &Clip);
  for (; It != FControls.end(); ++It) {
    TControl* C = *It;
    if (dynamic_cast<TWinControl*>(C) || !C->GetVisible()) continue;
    RECT R = C->GetBoundsRect(), I;
    // Skips children outside the clip, unless the clip is empty or cannot be read.
    if (ClipKind != NULLREGION && ClipKind != ERROR && !IntersectRect(&I, &R, &Clip)) continue;
    // Restored at the end of each turn, so one child's origin and clip do not carry over to the
    // next.
    TSavedDC Saved(DC);
    POINT Org;
    GetViewportOrgEx(DC, &Org);
    // Each child draws from (0, 0): with the origin at 10 and R.left 30 it moves to 40. The clip
    // is set afterwards because it is given in the moved coordinates.
    SetViewportOrgEx(DC, Org.x + R.left, Org.y + R.top, nullptr);
    IntersectClipRect(DC, 0, 0, R.right - R.left, R.bottom - R.top);
    C->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  }
}

// Lets the window class's own procedure draw, with DC in wParam as the target.
void TWinControl::PaintWindow(HDC DC) {
  TMessage M{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(M);
}

// Draws this control and its visible windowed descendants onto DC at X, Y. The WM_PAINT step
// brings the children without a window; windowed ones follow by recursion, each adding its own
// offset to the origin.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  TSavedDC Saved(DC);
  POINT Org;
  GetViewportOrgEx(DC, &Org);
  SetViewportOrgEx(DC, Org.x + X, Org.y + Y, nullptr);
  RECT R = GetClientRect();
  IntersectClipRect(DC, 0, 0, R.right, R.bottom);
  // The DC goes in both parameters, the sign by which WMEraseBkgnd of a double-buffered control
  // knows it must really erase.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TControl* C : FControls)
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->GetVisible()) W->PaintTo(DC, W->GetLeft(), W->GetTop());
}

// Paints in one of three ways. A DC in wParam is drawn on without BeginPaint. A window with
// nothing of ours to draw is left to its class's procedure. Otherwise painting is begun here,
// through a buffer if asked for.
void TWinControl::WMPaint(TMessage& Message) {
  HDC Given = reinterpret_cast<HDC>(Message.WParam);
  bool HasGraphic = false;
  // Children without a window must be drawn after this control's own content, so one of them is
  // enough to take painting over.
  for (TControl* C : FControls)
    if (!dynamic_cast<TWinControl*>(C)) HasGraphic = true;
  if (Given) {
    if (!GetControlState().Contains(csCustomPaint) && !HasGraphic) {
      DefaultHandler(Message);
      return;
    }
    PaintWindow(Given);
    PaintControls(Given, nullptr);
    return;
  }
  if (!FDoubleBuffered && !GetControlState().Contains(csCustomPaint) && !HasGraphic) {
    DefaultHandler(Message);
    return;
  }
  // Begun once here; the steps below pass a DC in wParam, so the class's procedure can draw on it
  // instead of beginning its own paint.
  TPaintScope Paint(FHandle);
  HDC DC = Paint.GetDC();
  if (FDoubleBuffered) {
    RECT R = GetClientRect();
    TPaintBuffer Buffer(R.right, R.bottom);
    HDC Mem = Buffer.GetDC();
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Mem), reinterpret_cast<LPARAM>(Mem));
    PaintWindow(Mem);
    PaintControls(Mem, nullptr);
    // The buffer covers the whole client area, so drawing in it needs no shift; the DC from
    // BeginPaint limits the copy to the invalid part.
    BitBlt(DC, 0, 0, R.right, R.bottom, Mem, 0, 0, SRCCOPY);
  } else {
    PaintWindow(DC);
    PaintControls(DC, nullptr);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  // Double-buffered windows erase into the buffer they paint (lParam = that DC).
  if (FDoubleBuffered && Message.WParam != static_cast<WPARAM>(Message.LParam)) {
    // Says the background is done, so nothing flashes on the screen; the real erase comes from
    // WMPaint with the buffer's DC in both parameters.
    Message.Result = 1;
    return;
  }
  RECT R = GetClientRect();
  FillRect(reinterpret_cast<HDC>(Message.WParam), &R, FBrush->GetHandle());
  Message.Result = 1;
}

void TWinControl::WMSetFocus(TMessage& Message) {
  if (HandleAllocated()) KeepStayOnTopFormsInFront(GetHandle());
  if (TCustomForm* Form = ::GetParentForm(this)) {
    // When the form answers false, the window class's procedure is not told of the focus.
    if (!Form->SetFocusedControl(this)) return;
  }
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanging(TMessage& Message) {
  // A size the system gives (the user drags a frame, a window is maximized) is
  // negotiated as SetBounds would; one SetBounds asks for was negotiated there.
  auto* Pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (Pos && !FSettingBounds && !(Pos->flags & SWP_NOSIZE) && !GetComponentState().Contains(csReading) &&
      !GetComponentState().Contains(csDestroying)) {
    int W = Pos->cx, H = Pos->cy;
    if (CheckNewSize(W, H)) {
      // Pos is the system's own structure, so the window takes the size written here.
      Pos->cx = W;
      Pos->cy = H;
    } else {
      // Refused: the window keeps its size but may still move.
      Pos->flags |= SWP_NOSIZE;
    }
  }
  DefaultHandler(Message);
}

// The class's procedure goes first, to arrange its own content. UpdateBounds lays out only when
// the outer size differs from the fields, so Realign also covers a client area that changed by
// itself, as when a scroll bar appears.
void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  UpdateBounds();
  Realign();
}

void TWinControl::WMSetCursor(TMessage& Message) {
  // A press on a window that a modal window disabled brings that window up.
  ModalWindowTakesTheClick(LOWORD(Message.LParam), HIWORD(Message.LParam), FHandle);
  if (reinterpret_cast<HWND>(Message.WParam) == FHandle && LOWORD(Message.LParam) == HTCLIENT) {
    // The screen's cursor wins, then that of the child under the mouse, then this control's own;
    // crDefault means no choice at that step. If it is left at the end, the default procedure
    // decides.
    TCursor Cur = Screen ? Screen->GetCursor() : crDefault;
    if (Cur == crDefault) {
      POINT P;
      GetCursorPos(&P);
      P = ScreenToClient(P);
      TControl* C = ControlAtPos(P, false);
      Cur = C ? C->GetCursor() : GetCursor();
      if (Cur == crDefault && C) Cur = GetCursor();
    }
    if (Cur != crDefault && Screen) {
      ::SetCursor(Screen->GetCursors(Cur));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

// Returns a message the system sent to the parent to the control it is about, with CN_BASE added:
// WM_COMMAND arrives there as CN_BASE + WM_COMMAND. False when no control owns the window, so the
// caller goes on to the default.
bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  TWinControl* C = FindControl(ControlHandle);
  if (!C) return false;
  Message.Result = C->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::CNCtlColor(TMessage& Message) {
  HDC DC = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(GetFont()->GetColor())));
  SetBkColor(DC, static_cast<COLORREF>(ColorToRGB(FBrush->GetColor())));
  // The brush still belongs to FBrush; the system paints with it and does not delete it.
  Message.Result = reinterpret_cast<LRESULT>(FBrush->GetHandle());
}

void TWinControl::ColorChange(TObject*) {}

// Gives a mouse message to the child it is for; true when one took it. A child holding the capture
// gets it wherever the mouse is. If the capture belongs to a control other than this one or its
// children, no child is tried. Otherwise the position decides.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  POINT P = PointFromLParam(Message.LParam);
  TControl* Target = nullptr;
  TControl* Cap = GetCaptureControl();
  if (Cap && Cap->GetParent() == this) {
    Target = Cap;
  } else if (Cap && Cap != this) {
    return false;
  } else {
    Target = ControlAtPos(P, false);
  }
  if (!Target) return false;
  if (Message.Msg == WM_MOUSEMOVE) {
    TrackMouse();
    SetMouseControl(Target);
  }
  // In the child's coordinates: the mouse at (50, 40) over a child at (30, 10) becomes (20, 30).
  POINT Q{P.x - Target->GetLeft(), P.y - Target->GetTop()};
  Message.Result = Target->Perform(Message.Msg, Message.WParam, PointToLParam(Q));
  return true;
}

// The system reports leaving once per request, so the flag stays set until WM_MOUSELEAVE clears it
// and the next move asks again.
void TWinControl::TrackMouse() {
  if (FTrackingMouse || !FHandle) return;
  TRACKMOUSEEVENT T{sizeof T, TME_LEAVE, FHandle, 0};
  if (TrackMouseEvent(&T)) FTrackingMouse = true;
}

// Offers the mouse to children without a window before normal handling. Wheel messages are left
// out, since their position is in screen coordinates.
void TWinControl::WndProc(TMessage& Message) {
  UINT Msg = Message.Msg;
  if (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL && Msg != WM_MOUSEHWHEEL) {
    if (IsControlMouseMsg(Message)) return;
    if (Msg == WM_MOUSEMOVE) {
      TrackMouse();
      SetMouseControl(this);
    }
  } else if (Msg == WM_MOUSELEAVE) {
    FTrackingMouse = false;
    // Left alone when the mouse is already over another window's control, whose own move message
    // has told the change.
    if (MouseControl == this ||
        (MouseControl && MouseControl->GetParent() == this && !dynamic_cast<TWinControl*>(MouseControl)))
      SetMouseControl(nullptr);
  }
  TControl::WndProc(Message);
}

// With KeyPreview the form sees the key before the control; the test against this keeps a form
// from being asked twice. A handler that sets Key to 0 swallows it: true is returned and Dispatch
// skips the default. A changed key is written back.
bool TWinControl::DoKeyDown(TMessage& Message) {
  WORD Key = static_cast<WORD>(Message.WParam);
  TShiftState Shift = KeyDataToShiftState(Message.LParam);
  TCustomForm* Form = ::GetParentForm(this);
  if (Form && Form != this && Form->GetKeyPreview()) {
    Form->KeyDown(Key, Shift);
    if (Key == 0) return true;
  }
  KeyDown(Key, Shift);
  Message.WParam = Key;
  return Key == 0;
}

// The same order and rules as DoKeyDown.
bool TWinControl::DoKeyUp(TMessage& Message) {
  WORD Key = static_cast<WORD>(Message.WParam);
  TShiftState Shift = KeyDataToShiftState(Message.LParam);
  TCustomForm* Form = ::GetParentForm(this);
  if (Form && Form != this && Form->GetKeyPreview()) {
    Form->KeyUp(Key, Shift);
    if (Key == 0) return true;
  }
  KeyUp(Key, Shift);
  Message.WParam = Key;
  return Key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  // Characters beyond ASCII reach the window unchanged; the event sees ASCII keys.
  if (Message.WParam > 0x7F) return false;
  char Key = static_cast<char>(Message.WParam);
  TCustomForm* Form = ::GetParentForm(this);
  if (Form && Form != this && Form->GetKeyPreview()) {
    Form->KeyPress(Key);
    if (Key == 0) return true;
  }
  KeyPress(Key);
  // By way of unsigned char, since a negative char would turn into a huge number: 0xE9 stays 0xE9.
  Message.WParam = static_cast<unsigned char>(Key);
  return Key == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) { OnKeyDown(this, Key, Shift); }
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) { OnKeyUp(this, Key, Shift); }
void TWinControl::KeyPress(char& Key) { OnKeyPress(this, Key); }
void TWinControl::DoEnter() { OnEnter(this); }
void TWinControl::DoExit() { OnExit(this); }

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CNChar(TMessage& Message) {
  // A character the focused control does not take is an access key without Alt.
  Message.Result = 0;
  // A control that asks for characters, as an edit does, keeps them, and no access key is looked
  // for.
  if (GetComponentState().Contains(csDesigning) || (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS)) return;
  if (TCustomForm* Form = ::GetParentForm(this))
    Message.Result = Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0 ? 1 : 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  // Alt+Space stays the window menu's.
  Message.Result = 0;
  if (GetComponentState().Contains(csDesigning) || Message.WParam == VK_SPACE) return;
  if (TCustomForm* Form = ::GetParentForm(this))
    Message.Result = Form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0 ? 1 : 0;
}

// Offers the key from the inside out: pop-up menus of this control and its parents, then the form,
// then the application. The first to take it ends the search.
bool TWinControl::IsMenuKey(TMessage& Message) {
  for (TControl* C = this; C; C = C->GetParent()) {
    TPopupMenu* M = C->GetPopupMenu();
    if (M && M->IsShortCut(static_cast<WORD>(Message.WParam), Message.LParam)) return true;
  }
  TCustomForm* Form = ::GetParentForm(this);
  if (Form && Form->IsShortCut(static_cast<WORD>(Message.WParam), Message.LParam)) return true;
  return Application && Application->IsShortCut(static_cast<WORD>(Message.WParam), Message.LParam, Form);
}

// Decides whether a key is taken before it becomes normal input. Result starts at 1, so each early
// return means taken; reaching the end sets 0 and the key goes on.
void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (Message.Msg == CN_KEYDOWN) {
    // The WM_GETDLGCODE flag by which the control would claim this key. It stays 0 for ordinary
    // keys, which skip the dialog steps.
    LRESULT Mask = 0;
    switch (Message.WParam) {
      case VK_TAB:
        Mask = DLGC_WANTTAB;
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        Mask = DLGC_WANTARROWS;
        break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL:
        Mask = DLGC_WANTALLKEYS;
        break;
      // Ctrl+PageDown and Ctrl+PageUp turn a page control's pages unless the
      // control takes every key.
      case VK_NEXT:
      case VK_PRIOR:
        // A negative value means the key is held down.
        if (GetKeyState(VK_CONTROL) < 0) Mask = DLGC_WANTALLKEYS;
        break;
      default:
        break;
    }
    if (Mask) {
      if (Perform(CM_CHILDKEY, Message.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
      // The parents were asked first; now the control may claim the key, and only an unclaimed one
      // goes to the form. A Tab in a control that answers DLGC_WANTTAB stays with it as input.
      if (Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
          (Perform(WM_GETDLGCODE) & (Mask | DLGC_WANTALLKEYS)) == 0) {
        TCustomForm* Form = ::GetParentForm(this);
        if (Form && Form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
      }
    }
  }
  Message.Result = 0;
}

// True when there is no window or it is a top-level one. The styles are read from the window each
// time, since scroll bars can come and go.
bool TWinControl::HasSystemNonClientParts() const {
  if (!FHandle) return true;
  const LONG_PTR Style = GetWindowLongPtrW(FHandle, GWL_STYLE);
  const LONG_PTR ExStyle = GetWindowLongPtrW(FHandle, GWL_EXSTYLE);
  if (!(Style & WS_CHILD)) return true;
  return (Style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_HSCROLL | WS_VSCROLL)) ||
         (ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME));
}

void TWinControl::UpdateControlState() {
  if (!FHandle) return;
  // Shows or hides the window without moving, raising or activating it.
  if (GetVisible())
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

// Picks the handler by message number. Messages a child window caused go back to the child's
// control through DoControlMsg, changes of color, font and the like are passed down to the
// children, and what has no case here goes to TControl.
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      WMPaint(Message);
      return;
    case WM_NCPAINT:
      // A child window without frame, edge or scroll bars has nothing for the
      // system to draw around its client area; asking anyway costs Wine a
      // window device context and several round trips to its server.
      if (!HasSystemNonClientParts()) {
        Message.Result = 0;
        return;
      }
      DefaultHandler(Message);
      return;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      return;
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_WINDOWPOSCHANGING:
      WMWindowPosChanging(Message);
      return;
    case WM_MOVE:
      // The default goes first, then the new position is read from the window.
      DefaultHandler(Message);
      UpdateBounds();
      return;
    case WM_SETCURSOR:
      WMSetCursor(Message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      CNKeyDown(Message);
      return;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      return;
    // An access key: the first control whose caption has it takes it.
    case CM_DIALOGCHAR:
      if (!OfferingAccessKeyToEach) Broadcast(Message);
      return;
    case CN_CHAR:
      CNChar(Message);
      return;
    case CN_SYSCHAR:
      CNSysChar(Message);
      return;
    // The control that took the focus (LParam), told to every control below.
    case CM_FOCUSCHANGED:
      Broadcast(Message);
      return;
    case WM_COMMAND:
      // LParam is 0 when the command comes from a menu or an accelerator and not from a control.
      if (Message.LParam && DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) return;
      DefaultHandler(Message);
      return;
    case WM_NOTIFY: {
      auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // A notification from this very window is not sent back to itself.
      if (Hdr && Hdr->hwndFrom != FHandle && DoControlMsg(Hdr->hwndFrom, Message)) return;
      DefaultHandler(Message);
      return;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // LParam is 0 for the window's own scroll bars, which the default handles.
      if (Message.LParam && DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) return;
      DefaultHandler(Message);
      return;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORMSGBOX:
      if (DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) return;
      DefaultHandler(Message);
      return;
    case WM_DRAWITEM: {
      auto* DIS = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      // For a menu item hwndItem holds a menu handle and not a window.
      if (DIS && DIS->CtlType != ODT_MENU && DoControlMsg(DIS->hwndItem, Message)) return;
      DefaultHandler(Message);
      return;
    }
    case WM_DELETEITEM: {
      auto* DIS = reinterpret_cast<DELETEITEMSTRUCT*>(Message.LParam);
      if (DIS && DoControlMsg(DIS->hwndItem, Message)) return;
      DefaultHandler(Message);
      return;
    }
    case CN_CTLCOLORBTN:
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORSCROLLBAR:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORDLG:
    case CN_CTLCOLORMSGBOX:
      CNCtlColor(Message);
      return;
    case WM_CONTEXTMENU: {
      POINT S = PointFromLParam(Message.LParam);
      // The position (-1, -1) means the keyboard asked for the menu, so no child is looked up
      // under the mouse.
      if (!(S.x == -1 && S.y == -1) && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        POINT P = ScreenToClient(S);
        RECT R = GetClientRect();
        // A click outside the client area, as on a scroll bar, is left to the default.
        if (!PtInRect(&R, P)) {
          DefaultHandler(Message);
          return;
        }
        // A child with a menu of its own is asked first; if it leaves Result at 0, this control
        // goes on as usual.
        if (TControl* C = ControlAtPos(P, false); C && C->GetPopupMenu() != GetPopupMenu()) {
          Message.Result = C->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
          if (Message.Result) return;
        }
      }
      TControl::Dispatch(Message);
      return;
    }
    case WM_GETDLGCODE:
      DefaultHandler(Message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_ENABLEDCHANGED:
      // The window follows this control's own flag; the children are then told, since their look
      // may depend on it.
      if (FHandle) EnableWindow(FHandle, GetEnabled());
      NotifyControls(CM_ENABLEDCHANGED);
      Invalidate();
      return;
    case CM_VISIBLECHANGED:
      UpdateControlState();
      return;
    case CM_FONTCHANGED:
      UpdateWindowFont();
      NotifyControls(CM_PARENTFONTCHANGED);
      Invalidate();
      return;
    case CM_COLORCHANGED:
      FBrush->SetColor(GetColor());
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_BIDIMODECHANGED:
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      if (HandleAllocated()) {
        bool Edge = (GetWindowLongPtrW(FHandle, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
        bool Border = (GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_BORDER) != 0;
        // Made again only if the window has an edge and it is the wrong kind: a plain border with
        // FCtl3D true qualifies, a client edge with FCtl3D true does not.
        if ((Edge || Border) && Edge != FCtl3D) RecreateWnd();
      }
      return;
    case CM_PARENTCTL3DCHANGED:
      if (FParentCtl3D && GetParent()) {
        SetCtl3D(GetParent()->GetCtl3D());
        // SetCtl3D cleared this as for a value set by hand; the control is still following its
        // parent.
        FParentCtl3D = true;
      }
      return;
    case CM_SYSCOLORCHANGE:
    case CM_WININICHANGE:
      NotifyControls(Message.Msg);
      Invalidate();
      return;
    case CM_CHILDKEY:
      // Climbs from parent to parent, each passing the question on unless it handles it itself.
      if (GetParent()) Message.Result = GetParent()->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
      return;
    case WM_SYSCOLORCHANGE:
      DefaultHandler(Message);
      NotifyControls(CM_SYSCOLORCHANGE);
      return;
    default:
      TControl::Dispatch(Message);
      return;
  }
}

// The end of the line: what is left goes to the procedure the window class had before ours. Does
// nothing without a window.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) return;
  // Numbers from CM_BASE to 0xBFFF are kept from the window; from 0xC000 on are those of
  // RegisterWindowMessage, which pass.
  if (Message.Msg >= CM_BASE && Message.Msg < 0xC000) return;
  // Through CallWindowProcW, since a procedure value from the system may be a handle that only
  // this call understands.
  Message.Result =
      CallWindowProcW(FDefWndProc ? FDefWndProc : DefWindowProcW, FHandle, Message.Msg, Message.WParam, Message.LParam);
}
