/*
 * Runs drop-down windows that hang from an owner control and close when the user turns elsewhere.
 * Popups, the shared list in opening order, defines which ones are open: ShowPopup appends,
 * CloseUp removes before its handlers run. Three thread hooks pass messages to decision functions,
 * which search the list for popups the message concerns and close them. Handlers run during a
 * close may free popups or open others, so a loop that closes something works on a copy, stops, or
 * scans again. ClosingCounter, Showing and FClosingLock hold back activation and caption messages
 * that these steps cause.
 */
#include "suite/common/cxCustomPopupWindow.h"

#include <algorithm>
#include <optional>

#include "framework/Application.h"
#include "framework/Screen.h"
#include "suite/common/ClassRoutines.h"
#include "suite/common/MessageWindow.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/UnitLifetime.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxContainerRoutines.h"

namespace {
// Pointers without ownership, the newest popup at the back. A popup's destructor takes it off, so
// an entry here is alive, while an entry in a copy of the list may not be.
std::vector<TcxCustomPopupWindow*> Popups;
HHOOK CallWndProcHook = nullptr;
HHOOK GetMessageHook = nullptr;
HHOOK MouseHook = nullptr;
// Above 0 while a popup closes or moves its focus.
int ClosingCounter = 0;
// True while a popup is being shown and while the mouse decision closes one.
bool Showing = false;

// Names of the window properties in which SwallowStub finds the replaced window procedure and the
// message it waits for.
const wchar_t kStubSavedProp[] = L"SonveltSwallowSaved";
const wchar_t kStubMessageProp[] = L"SonveltSwallowStub";

LRESULT CALLBACK CallWndProcHookProc(int Code, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK GetMessageHookProc(int Code, WPARAM WParam, LPARAM LParam);
LRESULT CALLBACK MouseHookProc(int Code, WPARAM WParam, LPARAM LParam);

TSuiteUnit Unit(
    [] {
      InstallThreadHook(CallWndProcHook, WH_CALLWNDPROC, &CallWndProcHookProc);
      InstallThreadHook(GetMessageHook, WH_GETMESSAGE, &GetMessageHookProc);
      InstallThreadHook(MouseHook, WH_MOUSE, &MouseHookProc);
    },
    [] {
      RemoveThreadHook(MouseHook);
      RemoveThreadHook(GetMessageHook);
      RemoveThreadHook(CallWndProcHook);
      Popups.clear();
    });

// Raises a counter for the length of a scope and lowers it on each way out, exceptions included,
// so a throwing close handler cannot leave the counter raised.
class TCounterGuard {
public:
  // Holder: the object the counter lives in, when a handler may free it meanwhile;
  // the counter of a freed holder is left alone.
  explicit TCounterGuard(int& Counter, TObject* Holder = nullptr) : FCounter(Counter) {
    if (Holder) FHolder.emplace(Holder);
    ++FCounter;
  }
  ~TCounterGuard() {
    // Without a holder the counter is a global and is lowered in any case. With a freed holder
    // FCounter refers to released memory and must not be touched.
    if (!FHolder || FHolder->Alive()) --FCounter;
  }
  TCounterGuard(const TCounterGuard&) = delete;
  TCounterGuard& operator=(const TCounterGuard&) = delete;

private:
  int& FCounter;
  std::optional<TcxObjectLinkGuard> FHolder;
};

class TFlagGuard {
public:
  explicit TFlagGuard(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
  // Puts back the earlier value rather than false, so a popup shown inside another guarded scope
  // leaves the outer scope's flag set.
  ~TFlagGuard() { FFlag = FOld; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

bool Destroying(const TComponent* C) { return C && C->GetComponentState().Contains(csDestroying); }

// A control's window when it has one; never creates it (the hooks run inside message handling).
HWND WindowOf(const TControl* C) {
  // A null control gives a null window here, so callers may pass an owner without testing it
  // first.
  auto* W = dynamic_cast<const TWinControl*>(C);
  return W && W->HandleAllocated() ? const_cast<TWinControl*>(W)->GetHandle() : nullptr;
}

// Compares addresses without reading through the pointer, so it can be asked about a popup that a
// handler has already freed.
bool Listed(const TcxCustomPopupWindow* P) { return std::find(Popups.begin(), Popups.end(), P) != Popups.end(); }

bool IsActiveForm(TCustomForm* Form) { return Screen ? Screen->GetActiveForm() == Form : Form->GetActive(); }

bool ControlLiesOn(const TControl* Control, const TControl* Container) {
  for (const TControl* C = Control; C; C = C->GetParent())
    if (C == Container) return true;
  return false;
}

// Searches the control's own window, then its child windows, child controls and the popups opened
// from them. The depth limit ends the recursion even if owner links run in a circle.
bool Belongs(HWND Window, TControl* Control, bool Descendants, int Depth) {
  if (!Control || !Window || Depth > 16) return false;
  HWND Own = WindowOf(Control);
  if (Own && Own == Window) return true;
  if (!Descendants) return false;
  if (Own && IsChild(Own, Window)) return true;
  // IsChild already covers real child windows, but a popup opened from a child control is not one
  // of them, so the children are visited for their popups as well.
  if (auto* W = dynamic_cast<TWinControl*>(Control))
    for (int I = 0; I < W->GetControlCount(); ++I)
      if (dynamic_cast<TWinControl*>(W->GetControl(I)) && Belongs(Window, W->GetControl(I), true, Depth + 1))
        return true;
  // A popup also claims popups whose owner lies anywhere on it. If popup A holds an edit that
  // opened popup B, B's window belongs to A, and a click in B counts as inside A.
  const bool IsPopup = dynamic_cast<TcxCustomPopupWindow*>(Control) != nullptr;
  for (TcxCustomPopupWindow* P : Popups) {
    if (P == Control) continue;
    TControl* Owner = P->GetOwnerControl();
    if ((Owner == Control || (IsPopup && ControlLiesOn(Owner, Control))) && Belongs(Window, P, true, Depth + 1))
      return true;
  }
  return false;
}

// Whether Window lies in the top-level window of P's owner.
bool InOwnersTopLevel(TcxCustomPopupWindow* P, HWND Window) {
  TCustomForm* Form = P->GetOwnerControl() ? GetParentForm(P->GetOwnerControl()) : nullptr;
  if (!Form) return false;
  if (Belongs(Window, Form, true, 0)) return true;
  // Only a form without a parent control goes on, to find a native window that may host it.
  if (Form->GetParent() || !Form->HandleAllocated()) return false;
  HWND Top = Form->GetHandle();
  // GetParent also answers the owner of a top-level window, so IsChild is tested to climb real
  // child links alone. Otherwise an owned form would be taken for part of its owner's window.
  for (HWND Up = GetParent(Top); Up && IsChild(Up, Top); Up = GetParent(Top)) Top = Up;
  return Window == Top || IsChild(Top, Window);
}

void ClosePopup(TcxCustomPopupWindow* P) {
  // An earlier close in the same round may have closed or freed this popup, so the list is asked
  // before the pointer is used.
  if (Listed(P)) P->CloseUp();
}

// Closes the popup at Index and every popup opened after it, the last first.
void CloseFrom(size_t Index) {
  // Copied because CloseUp erases from Popups and would invalidate the iterators. With A, B and C
  // open, Index 1 closes C, then B, and leaves A.
  const std::vector<TcxCustomPopupWindow*> Closing(Popups.begin() + static_cast<std::ptrdiff_t>(Index), Popups.end());
  for (auto It = Closing.rbegin(); It != Closing.rend(); ++It) ClosePopup(*It);
}

LRESULT CALLBACK SwallowStub(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto Saved = reinterpret_cast<WNDPROC>(GetPropW(Wnd, kStubSavedProp));
  // The message is stored plus one, since a property value of 0 cannot be told from a missing
  // property. Message 0 is kept as 1.
  const UINT Target = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(Wnd, kStubMessageProp)) - 1);
  // Another message sent first (from inside a hook) still reaches the window.
  if (Msg != Target && Saved) return CallWindowProcW(Saved, Wnd, Msg, WParam, LParam);
  // The old procedure goes back and both properties are removed before answering, so one message
  // is swallowed per installation.
  if (Saved) SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Saved));
  RemovePropW(Wnd, kStubSavedProp);
  RemovePropW(Wnd, kStubMessageProp);
  return 1;
}

LRESULT CALLBACK CallWndProcHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) {
    const auto& M = *reinterpret_cast<const CWPSTRUCT*>(LParam);
    try {
      // A call-window hook cannot stop a message, so the window is prepared to answer it without
      // handling it when the message arrives a moment later. The exception is caught because it
      // must not unwind through the system code that called the hook.
      if (PopupCallWndProcDecision(M)) SwallowMessage(M.hwnd, M.message);
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

LRESULT CALLBACK GetMessageHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) PopupGetMessageDecision(*reinterpret_cast<MSG*>(LParam), WParam);
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

LRESULT CALLBACK MouseHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  if (Code == HC_ACTION) {
    bool Eat = false;
    try {
      // For this hook WParam is the mouse message. A nonzero result keeps the click from its
      // window, and after an exception Eat is still false, so the click goes through.
      Eat = PopupMouseDecision(static_cast<UINT>(WParam), *reinterpret_cast<const MOUSEHOOKSTRUCT*>(LParam));
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
    if (Eat) return 1;
  }
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}
}  // namespace

// This is the live list, not a copy. A caller that may close popups while walking it has to copy
// it first.
const std::vector<TcxCustomPopupWindow*>& VisiblePopups() { return Popups; }

bool WindowBelongsTo(HWND Window, TControl* Control, bool Descendants) {
  return Belongs(Window, Control, Descendants, 0);
}

void EnsurePopupHooks() { Unit.Ensure(); }

void SwallowMessage(HWND Window, UINT Msg) {
  if (!Window || TWinControl::SwallowNextMessage(Window, Msg)) return;
  // A window that already has the stub just gets a new target message. Saving the procedure again
  // would record the stub as its own predecessor and make it call itself without end.
  if (!GetPropW(Window, kStubSavedProp)) {
    auto Saved = reinterpret_cast<HANDLE>(GetWindowLongPtrW(Window, GWLP_WNDPROC));
    SetPropW(Window, kStubSavedProp, Saved);
    SetWindowLongPtrW(Window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SwallowStub));
  }
  SetPropW(Window, kStubMessageProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(Msg) + 1));
}

bool PopupCallWndProcDecision(const CWPSTRUCT& M) {
  // Tested before the empty list, because CloseUp has already removed its popup while it hides the
  // window and runs handlers. Closing the last popup thus still swallows these activation notices.
  if ((M.message == CM_ACTIVATE || M.message == CM_DEACTIVATE) && ClosingCounter > 0) return true;
  if (Popups.empty()) return false;
  switch (M.message) {
    case WM_DESTROY:
      // The window is going while the popup object stays, so the popup is closed here. One that is
      // already being destroyed is left to its destructor.
      for (TcxCustomPopupWindow* P : std::vector(Popups))
        if (!Destroying(P) && WindowOf(P) == M.hwnd) {
          P->Close();
          break;
        }
      return false;
    case WM_CLOSE:
      for (TcxCustomPopupWindow* P : std::vector(Popups)) {
        if (Destroying(P) || !Listed(P)) continue;
        TControl* Owner = P->GetOwnerControl();
        if (WindowOf(P) == M.hwnd) {
          // Closing a focus-taking popup by WM_CLOSE, as Alt+F4 does, passes the request on to the
          // owner's top-level window, provided the popup agreed and really left the list.
          if (P->CloseQuery()) {
            P->CloseUp();
            if (!Listed(P) && P->GetCaptureFocus() && Owner && !Destroying(Owner) && WindowOf(Owner))
              SendMessageW(FirstTopLevelAncestor(WindowOf(Owner)), WM_CLOSE, 0, 0);
          }
          break;
        }
        if (P->GetCaptureFocus() || Destroying(Owner)) continue;
        TCustomForm* Form = Owner ? GetParentForm(Owner) : nullptr;
        // A popup without the focus goes when its owner's form is the window being closed, or when
        // there is no form window to compare with.
        if (!Form || !Form->HandleAllocated() || WindowOf(Form) == M.hwnd) P->CloseUp();
        break;
      }
      return false;
    case WM_SHOWWINDOW:
      if (M.wParam) return false;
      // Counts an unsigned index down to 0: with three popups it visits 2, 1 and 0. After
      // CloseFrom the indices are stale, so the loop ends there.
      for (size_t I = Popups.size(); I-- > 0;) {
        TcxCustomPopupWindow* P = Popups[I];
        if (Destroying(P)) continue;
        HWND Owner = WindowOf(P->GetOwnerControl());
        if (!Owner || Owner != M.hwnd) continue;
        CloseFrom(I);
        break;
      }
      return false;
    case WM_ACTIVATEAPP: {
      if (M.wParam) return false;
      // Each close ends the walk over the copy and starts a new one, since its handlers may have
      // freed popups the copy still names.
      for (bool Again = true; Again;) {
        Again = false;
        for (TcxCustomPopupWindow* P : std::vector(Popups)) {
          TCustomForm* Form = P->GetOwnerControl() ? GetParentForm(P->GetOwnerControl()) : nullptr;
          // Posted because a posted message does not pass the call-window hook, which would
          // swallow it as long as the popup is listed. The form can then draw its caption
          // inactive.
          if (Form && Form->HandleAllocated()) PostMessageW(Form->GetHandle(), WM_NCACTIVATE, FALSE, 0);
          // A focus-taking popup that is still the active form stays open, and so does a disabled
          // one, for example under a modal dialog.
          if ((!P->GetCaptureFocus() || !IsActiveForm(P)) && IsWindowEnabled(WindowOf(P))) {
            P->CloseUp();
            Again = true;
            break;
          }
        }
      }
      return false;
    }
    case WM_WINDOWPOSCHANGED:
      // The framework hides controls this way, without WM_SHOWWINDOW: the popups
      // opened from the closing one go too, as they do there.
      for (bool Again = true; Again;) {
        Again = false;
        for (size_t I = 0; I < Popups.size(); ++I) {
          TcxCustomPopupWindow* P = Popups[I];
          TControl* Owner = P->GetOwnerControl();
          if (Destroying(P) || !P->HandleAllocated() || !Owner || Destroying(Owner)) continue;
          HWND W = WindowOf(Owner);
          // The message also comes for moves and size changes, so the owner's window must have
          // become invisible for its popup to close.
          if (W && W == M.hwnd && !IsWindowVisible(W)) {
            CloseFrom(I);
            Again = true;
            break;
          }
        }
      }
      return false;
    case WM_NCACTIVATE:
      if (M.wParam) return false;
      // Showing a popup takes the activation from a form. Answering true here leaves the caption
      // drawn as active instead of flickering.
      if (Showing) return true;
      // The owner's form keeps its active caption while its popup is open.
      for (TcxCustomPopupWindow* P : Popups) {
        TCustomForm* Form = P->GetOwnerControl() ? GetParentForm(P->GetOwnerControl()) : nullptr;
        if (Form && WindowOf(Form) == M.hwnd) return true;
      }
      return false;
    default:
      return false;
  }
}

void PopupGetMessageDecision(MSG& M, WPARAM RemoveFlag) {
  // A message that is merely peeked at stays in the queue and comes by again, so it is changed
  // only when it is removed.
  if (RemoveFlag != PM_REMOVE || M.message != WM_SYSKEYDOWN || Popups.empty()) return;
  TcxCustomPopupWindow* Last = Popups.back();
  // With a popup that has no focus open, Alt with a letter would reach the form's menu, so it is
  // dropped. The keys IsPopupKey accepts, by default Alt+Down and Alt+F4 among them, go through.
  if (!Last->GetCaptureFocus() && !Last->IsPopupKey(static_cast<WORD>(M.wParam))) M.message = WM_NULL;
}

bool PopupMouseDecision(UINT Message, const MOUSEHOOKSTRUCT& Info) {
  switch (Message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      break;
    default:
      // Only button presses can close a popup; moves, releases and the wheel pass untouched.
      return false;
  }
  if (Popups.empty()) return false;
  const HWND Window = Info.hwnd;
  const POINT Pt = Info.pt;
  // Beware the name: a PassClickThrough that answers true makes a closing click
  // elsewhere be eaten, while on the owner it lets the click pass and sets the
  // just-closed flag.
  bool Pass = true;
  // Each round closes at most one popup and starts over. CloseUp takes a popup off the list first,
  // so the rounds run out unless handlers keep opening new ones.
  for (bool Again = true; Again;) {
    Again = false;
    for (TcxCustomPopupWindow* P : std::vector(Popups)) {
      if (!Listed(P)) continue;
      if (P->GetCaptureFocus() && !IsActiveForm(P)) continue;
      if (Belongs(Window, P, true, 0)) continue;
      TControl* Owner = P->GetOwnerControl();
      TCustomForm* Form = Owner ? GetParentForm(Owner) : nullptr;
      auto* FormPopup = dynamic_cast<TcxCustomPopupWindow*>(Form);
      // The second condition closes nested popups. With A open from a form and B from a control on
      // A, neither taking the focus, a click on the form closes A, and the next round closes B
      // because its form A is no longer listed.
      if (InOwnersTopLevel(P, Window) || (FormPopup && !Listed(FormPopup))) {
        bool OnOwner = false;
        // Only a left press counts as a click on the owner, and the point must also lie in the
        // owner's bounds, not just in one of its windows.
        if (Belongs(Window, Owner, true, 0) && (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK)) {
          RECT R;
          P->OwnerScreenBounds(R);
          OnOwner = PtInRect(&R, Pt) != FALSE;
        }
        // Assigned either way, so a false answer also clears a flag left over from an earlier
        // click.
        if (OnOwner) P->FJustClosed = P->PassClickThrough(Window, Message, Pt, CurrentShiftState());
        {
          TFlagGuard ShowingGuard(Showing);
          // Hiding the popup can bring it a deactivation, and the lock makes Deactivate return at
          // once. P is the holder because its close handlers may free it.
          TCounterGuard Lock(P->FClosingLock, P);
          // Once a popup has asked for the click to be eaten, Pass stays false and later popups in
          // this branch are not asked.
          if (!OnOwner && Pass) Pass = !P->PassClickThrough(Window, Message, Pt, CurrentShiftState());
          P->CloseUp();
        }
        // If closing hid the owner, the click would land on whatever lies beneath it, so it is
        // eaten.
        if (OnOwner && (Destroying(Owner) || !Owner->GetVisible())) Pass = false;
        Again = true;
        break;
      }
      if (Form && Form->GetFormStyle() == fsMDIChild) {
        TCustomForm* Frame = Application ? Application->GetMainForm() : nullptr;
        // For an owner on an MDI child, a click elsewhere in the main MDI form closes the popup
        // too, its client window included.
        bool InFrame = Frame && Frame->GetFormStyle() == fsMDIForm &&
                       (Window == Frame->GetClientHandle() || Belongs(Window, Frame, true, 0));
        if (InFrame) {
          Pass = Pass && !P->PassClickThrough(Window, Message, Pt, CurrentShiftState());
          P->CloseUp();
          Again = true;
          break;
        }
      }
    }
  }
  return !Pass;
}

// ---------------------------------------------------------------- the popup

TcxCustomPopupWindow::TcxCustomPopupWindow(TComponent* AOwner)
    : TcxPopupWindow(AOwner), FOwnerControl(dynamic_cast<TControl*>(AOwner)) {
  // An owner that is not a control leaves FOwnerControl null; ShowPopup then finds no owner window
  // and does nothing.
  EnsurePopupHooks();
  SetFormStyle(fsNormal);
  SetVisible(false);
  SetKeyPreview(true);
}

void TcxCustomPopupWindow::AfterConstruction() {
  TcxContainerStyleArgs Args{this, 0, nullptr};
  FStyle.reset(StyleClass().Create(&Args));
  FStyle->OnChanged = Bind(this, &TcxCustomPopupWindow::StyleChanged);
  FViewInfo.reset(ViewInfoClass().Create());
  // The form's own completion (its OnCreate) comes last, with both in place.
  TcxPopupWindow::AfterConstruction();
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // Links go first, so that each guard still on the stack sees the popup as gone. The style loses
  // its handler before it is freed, as a late change would call into a half-destroyed popup.
  ClearLinksToObject(this);
  std::erase(Popups, this);
  FViewInfo.reset();
  if (FStyle) FStyle->OnChanged = nullptr;
  FStyle.reset();
}

bool TcxCustomPopupWindow::IsListed() const { return Listed(this); }

bool TcxCustomPopupWindow::TakeJustClosedFlag() {
  bool Result = FJustClosed;
  FJustClosed = false;
  return Result;
}

// The range from VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows.
bool TcxCustomPopupWindow::IsPopupKey(WORD Key) const { return (Key >= VK_PRIOR && Key <= VK_DOWN) || Key == VK_F4; }

bool TcxCustomPopupWindow::PassClickThrough(HWND, UINT, POINT, TShiftState) { return false; }

void TcxCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  // The two modes need different window styles, which CreateParams sets at creation, so the window
  // is made anew. An open popup is closed and shown again; when the new mode takes the focus, this
  // call returns after that popup closes.
  if (HandleAllocated()) RecreateWnd();
  if (IsListed()) {
    CloseUp();
    ShowPopup(FFocusedControl);
  }
}

void TcxCustomPopupWindow::FitIntoWorkArea(POINT& Position) {
  if (!AllowsWorkAreaFit()) return;
  const RECT WA = NearestWorkArea(Position);
  // In a work area from 0 to 1920, a popup 300 wide at 1800 moves to 1620. One larger than the
  // area keeps its left and top edges visible, because max is applied last.
  Position.x = std::max(WA.left, std::min(Position.x, WA.right - GetWidth()));
  Position.y = std::max(WA.top, std::min(Position.y, WA.bottom - GetHeight()));
}

void TcxCustomPopupWindow::ShowPopup(TWinControl* FocusedControl) {
  HWND OwnerWindow = WindowOf(FOwnerControl);
  if (IsListed() || !OwnerWindow || !IsWindowVisible(OwnerWindow)) return;
  // Font and control sizes come first, since FitIntoWorkArea needs the final width and height.
  InheritOwnerFont();
  FitToControls();
  POINT Position;
  ComputePosition(Position);
  FitIntoWorkArea(Position);
  {
    TFlagGuard ShowingGuard(Showing);
    // Listed before the showing handler and Show, so that both the hooks and a CloseUp from the
    // handler treat the popup as open.
    Popups.push_back(this);
    DoShowing();
    SetBounds(Position.x, Position.y, GetWidth(), GetHeight());
    Show();
    TWinControl* Target = FocusedControl;
    if (FCaptureFocus) {
      // The given control is used if it can take the focus and is a tab stop; otherwise the next
      // control found, and failing that the popup itself, gets the focus.
      if (!Target || !Target->CanFocus() || !Target->GetTabStop()) Target = FindNextControl(nullptr, true, true, false);
      if (!Target) Target = this;
    }
    FFocusedControl = Target;
    if (Target) Target->SetFocus();
    TCustomForm* Form = FOwnerControl ? ::GetParentForm(FOwnerControl) : nullptr;
    // A popup without the focus is topmost. A focus-taking one follows its form, as it would
    // otherwise open underneath a topmost form.
    const bool TopMost = !FCaptureFocus || !Form ||
                         (Form->HandleAllocated() && (GetWindowLongW(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
    SetWindowPos(GetHandle(), TopMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  // Clears a result left from the last showing, which would end the local loop at once.
  SetModalResult(mrNone);
  DoShowed();
  if (FCaptureFocus) RunLocalLoop();
}

void TcxCustomPopupWindow::RunLocalLoop() {
  TcxObjectLinkGuard Link(this);
  // Link is tested first because the other conditions read members, which a message handled in the
  // last round may have freed.
  while (Link.Alive() && GetVisible() && IsListed() && !(Application && Application->GetTerminated())) {
    MSG M;
    // Looks without removing, then takes out just Alt, Alt+Enter and Alt+Space, so that a waiting
    // one does not reach a window and open a menu.
    if (PeekMessageW(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (M.wParam == VK_RETURN || M.wParam == VK_MENU || M.wParam == VK_SPACE))
      PeekMessageW(&M, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (GetModalResult() != mrNone) {
      // A refused close resets the result, or each round would ask again.
      if (CloseQuery())
        ModalClose();
      else
        SetModalResult(mrNone);
      continue;
    }
    if (Application)
      Application->HandleMessage();
    else
      break;
  }
}

void TcxCustomPopupWindow::CloseUp() {
  if (!IsListed()) return;
  TCounterGuard Closing(ClosingCounter);
  // Removed before the handlers run, so a CloseUp called from one of them returns at the first
  // line.
  std::erase(Popups, this);
  // The closing and closed handlers may free the popup.
  TcxObjectLinkGuard Alive(this);
  DoClosing();
  if (!Alive.Alive()) return;
  if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
  Hide();
  DoClosed();
  if (!Alive.Alive()) return;
  // Mouse capture held by this popup or one opened from it would send later clicks to a hidden
  // window.
  if (HandleAllocated() && GetCapture() && WindowBelongsTo(GetCapture(), this, true)) SetCaptureControl(nullptr);
  // The owner's form kept an active caption while popups were open. With the list now empty the
  // hook lets this message through, and a form that is not active draws itself so.
  if (!Popups.empty() || !FOwnerControl) return;
  TCustomForm* Form = ::GetParentForm(FOwnerControl);
  if (Form && Form->HandleAllocated() && Form->GetFormStyle() != fsMDIForm && !IsActiveForm(Form))
    SendMessageW(Form->GetHandle(), WM_NCACTIVATE, FALSE, 0);
}

void TcxCustomPopupWindow::Deactivate() {
  if (FClosingLock > 0) return;
  const HWND Active = FLosingActivation ? FTakingActivation : GetActiveWindow();
  // The popups opened after the one taking the activation close, the last first:
  // a popup opened from this one keeps it open, and the activation going back to
  // a parent popup closes its children.
  const std::vector<TcxCustomPopupWindow*> Open = Popups;
  // A close handler may free any of them, this one too.
  TcxObjectLinkGuard Alive(this);
  for (auto It = Open.rbegin(); It != Open.rend(); ++It) {
    TcxCustomPopupWindow* P = *It;
    if (!Listed(P)) continue;
    // With A, B and C open and the activation going to A, C and B close and the walk stops at A.
    // If it goes to a window outside the popups, all that are enabled and unlocked close.
    if (WindowOf(P) == Active) return;
    if (IsWindowEnabled(WindowOf(P)) && P->FClosingLock == 0) P->CloseUp();
  }
  if (Alive.Alive() && !Popups.empty()) CloseUp();
}

bool TcxCustomPopupWindow::Focused() {
  if (!IsListed() || !FCaptureFocus) return false;
  HWND Focus = GetFocus();
  // Focus in a popup opened from this one counts as its own.
  return Focus && WindowBelongsTo(Focus, this, true);
}

bool TcxCustomPopupWindow::CanFocus() { return GetVisible(); }

bool TcxCustomPopupWindow::IsShortCut(WORD Key, LPARAM KeyData) {
  if (TcxPopupWindow::IsShortCut(Key, KeyData)) return true;
  TCustomForm* Form = FOwnerControl ? ::GetParentForm(FOwnerControl) : nullptr;
  // Shortcuts of the owner's form keep working while the popup has the focus. The test against
  // this prevents endless recursion, and nested popups pass the key on outward.
  return Form && Form != this && Form->IsShortCut(Key, KeyData);
}

void TcxCustomPopupWindow::OwnerScreenBounds(RECT& R) {
  R = GetOwnerBounds();
  HWND Owner = WindowOf(FOwnerControl);
  TControl* Parent = GetOwnerParent();
  // Only a child window has bounds relative to its parent. With the parent's client origin at 100,
  // 200 on the screen, a corner at 10, 20 becomes 110, 220.
  if (!Owner || !IsChildStyleWindow(Owner) || !Parent) return;
  POINT TopLeft = Parent->ClientToScreen(POINT{R.left, R.top});
  POINT BottomRight = Parent->ClientToScreen(POINT{R.right, R.bottom});
  R = RECT{TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y};
}

void TcxCustomPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  // While the popup holds the mouse capture, Escape just ends the capture. Key 0 marks it as
  // handled, so the popup stays open.
  if (IsListed() && HandleAllocated() && GetCapture() == GetHandle() && Key == VK_ESCAPE) {
    SetCaptureControl(nullptr);
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::AdjustClientRect(RECT& Rect) {
  // Until a derived popup lays its view info out (or in a derived constructor,
  // before the view info exists), the whole client area is free.
  const RECT C = FViewInfo ? FViewInfo->ClientRect : RECT{};
  if (C.right > C.left && C.bottom > C.top)
    Rect = C;
  else
    TcxPopupWindow::AdjustClientRect(Rect);
}

void TcxCustomPopupWindow::CreateHandle() {
  if (IsListed()) {
    TcxPopupWindow::CreateHandle();
    return;
  }
  // The popup is listed while its window is made, so the hooks treat it as open for messages sent
  // meanwhile. The entry must go on both exits, or ShowPopup would take the popup for open and
  // return.
  Popups.push_back(this);
  try {
    TcxPopupWindow::CreateHandle();
  } catch (...) {
    std::erase(Popups, this);
    throw;
  }
  std::erase(Popups, this);
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  if (FCaptureFocus) {
    TCustomForm* Form = FOwnerControl ? ::GetParentForm(FOwnerControl) : nullptr;
    if (Form && Form != this) Params.WndParent = Form->GetHandle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
  } else {
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // A child window cannot be created without a parent, so the message window serves until
    // CreateWnd moves the popup to the desktop.
    if (!Params.WndParent && SuiteMessageWindow()) Params.WndParent = SuiteMessageWindow()->GetHandle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  TcxPopupWindow::CreateWnd();
  // A child of the desktop shows without ever taking the activation.
  if (!FCaptureFocus) ::SetParent(GetHandle(), nullptr);
}

void TcxCustomPopupWindow::Paint() {
  TcxCanvas* Canvas = GetCxCanvas();
  FViewInfo->PaintAll(Canvas);
}

void TcxCustomPopupWindow::VisibleChanged() {
  if (!FCaptureFocus || !FOwnerControl || GetVisible()) return;
  TCustomForm* Form = ::GetParentForm(FOwnerControl);
  // The owner gets the focus back only if it fell to the form itself; a control the user has moved
  // to keeps it.
  if (!Form || !Form->HandleAllocated() || GetFocus() != Form->GetHandle()) return;
  auto* Owner = dynamic_cast<TWinControl*>(FOwnerControl);
  if (Owner && Owner->CanFocus() && !Form->GetComponentState().Contains(csDesigning)) Owner->SetFocus();
}

void TcxCustomPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATEAPP:
      // Kept from the base class, as the call-window hook has already dealt with the switch of
      // applications.
      Message.Result = 0;
      return;
    case WM_ACTIVATE:
      if (LOWORD(Message.WParam) == WA_INACTIVE) {
        // The deactivation this message brings may free the popup.
        TcxObjectLinkGuard Alive(this);
        // The old values are put back afterwards, so a nested deactivation does not disturb the
        // outer one.
        const bool Was = FLosingActivation;
        const HWND WasTaking = FTakingActivation;
        FLosingActivation = true;
        FTakingActivation = reinterpret_cast<HWND>(Message.LParam);
        TcxPopupWindow::WndProc(Message);
        if (Alive.Alive()) {
          FLosingActivation = Was;
          FTakingActivation = WasTaking;
        }
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (!ErasesBackground()) {
        // Answering 1 tells Windows the background is done, which avoids flicker before Paint
        // fills it.
        Message.Result = 1;
        return;
      }
      break;
    case DXM_POPUPCLOSE: {
      // Taken first: a close handler may free the popup.
      const HWND Owner = WindowOf(FOwnerControl);
      {
        TCounterGuard Lock(FClosingLock, this);
        CloseUp();
      }
      // Sent straight to the owner, so its focus handling runs even if the system focus does not
      // move.
      if (Owner) SendMessageW(Owner, WM_SETFOCUS, 0, 0);
      return;
    }
    case DXM_POPUPRESHOW:
      ShowPopup(FFocusedControl);
      return;
    case CM_MOUSEENTER:
      MouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      break;
    case CM_MOUSELEAVE:
      MouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      break;
    default:
      break;
  }
  TcxPopupWindow::WndProc(Message);
}
