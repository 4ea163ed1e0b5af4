#include "framework/ModalWindows.h"

#include <algorithm>
#include <memory>

#include "framework/Application.h"
#include "framework/Screen.h"

namespace {
std::vector<TModalBeginHandler>& Handlers() {
  static std::vector<TModalBeginHandler> List;
  return List;
}

void NotifyModalBegins() {
  // A copy: a handler may remove itself (or others) while it runs.
  const std::vector<TModalBeginHandler> Now = Handlers();
  for (TModalBeginHandler H : Now) {
    if (std::find(Handlers().begin(), Handlers().end(), H) == Handlers().end()) continue;
    try {
      H();
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
}

struct TDisabling {
  HWND Keep;
  std::vector<HWND>* List;
};

BOOL CALLBACK DisableWindow(HWND Wnd, LPARAM Data) {
  auto* D = reinterpret_cast<TDisabling*>(Data);
  if (Wnd != D->Keep && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
    D->List->push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}

// The scopes of the modal windows that show, the innermost last (running work
// shows none).
std::vector<const TModalWindowScope*>& Scopes() {
  static std::vector<const TModalWindowScope*> List;
  return List;
}

bool TakesInput(HWND Wnd) { return Wnd && IsWindow(Wnd) && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd); }

bool OwnedBy(HWND Wnd, HWND Owner) {
  for (HWND W = GetWindow(Wnd, GW_OWNER); W; W = GetWindow(W, GW_OWNER))
    if (W == Owner) return true;
  return false;
}

int WorkCount = 0;
std::unique_ptr<TModalWindowScope>& WorkScope() {
  static std::unique_ptr<TModalWindowScope> Scope;
  return Scope;
}
}  // namespace

void AddModalBeginHandler(TModalBeginHandler Handler) {
  auto& List = Handlers();
  if (Handler && std::find(List.begin(), List.end(), Handler) == List.end()) List.push_back(Handler);
}

void RemoveModalBeginHandler(TModalBeginHandler Handler) {
  auto& List = Handlers();
  List.erase(std::remove(List.begin(), List.end(), Handler), List.end());
}

TModalWindowScope::TModalWindowScope(const std::function<HWND()>& Keep) {
  Begin(Keep);
  Scopes().push_back(this);
}

TModalWindowScope::TModalWindowScope(TForWork) { Begin(nullptr); }

void TModalWindowScope::Begin(const std::function<HWND()>& Keep) {
  NotifyModalBegins();
  // A press that began before the modal window (a drag, a held button) ends here:
  // its release would reach a window that takes no input.
  if (HWND Capture = GetCapture()) SendMessageW(Capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  FActive = GetActiveWindow();
  FKept = Keep ? Keep() : nullptr;
  TDisabling Disabling{FKept, &FDisabled};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&Disabling));
}

void TModalWindowScope::EnableWindowsAgain() {
  for (HWND W : FDisabled)
    if (IsWindow(W)) EnableWindow(W, TRUE);
  FDisabled.clear();
}

TModalWindowScope::~TModalWindowScope() {
  auto& List = Scopes();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  EnableWindowsAgain();
  // The modal window's end hands the activation to its owner; the window that had
  // it before (a tool window beside the owner) takes it back.
  if (FActive != GetActiveWindow() && TakesInput(FActive)) SetActiveWindow(FActive);
}

HWND ModalBoxOwner() {
  HWND Owner = GetActiveWindow();
  TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
  if (!Owner && Main && Main->HandleAllocated()) Owner = Main->GetHandle();
  // A window that a modal one has disabled can still be the active one (the modal
  // window asks as it shows, before it is activated). The box then belongs to the
  // modal window: its end enables and activates its owner, and would hand the
  // disabled window its input back.
  if (Owner && !IsWindowEnabled(Owner) && Screen)
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I) {
      TCustomForm* F = Screen->GetForms(I);
      if (F->GetFormState().Contains(fsModal) && F->HandleAllocated() && IsWindowEnabled(F->GetHandle()))
        return F->GetHandle();
    }
  return Owner;
}

HWND TModalWindowScope::ModalWindow() const {
  // A system dialog is its owner's popup: the one last active, else the first in
  // front that takes input (the owner's other popups are disabled under it).
  if (FKept) {
    HWND Popup = GetLastActivePopup(FKept);
    if (Popup != FKept && TakesInput(Popup)) return Popup;
  }
  struct TSearch {
    HWND Owner, Found;
  } Search{FKept, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND W, LPARAM Data) -> BOOL {
        auto* S = reinterpret_cast<TSearch*>(Data);
        if (!TakesInput(W) || (S->Owner && !OwnedBy(W, S->Owner))) return TRUE;
        S->Found = W;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&Search));
  if (Search.Found) return Search.Found;
  return TakesInput(FKept) ? FKept : nullptr;
}

TRunningWork::TRunningWork() { ++WorkCount; }

TRunningWork::~TRunningWork() {
  if (--WorkCount == 0) WorkScope().reset();
}

void TRunningWork::QueueRuns() {
  if (WorkCount > 0 && !WorkScope()) WorkScope().reset(new TModalWindowScope(TModalWindowScope::TForWork{}));
}

bool ModalWindowTakesTheClose(HWND Wnd) {
  const TModalWindowScope* Modal = Scopes().empty() ? nullptr : Scopes().back();
  HWND Root = Wnd ? GetAncestor(Wnd, GA_ROOT) : nullptr;
  // The modal window itself, and whatever takes input beside it, close as ever.
  if (!Modal || !Root || IsWindowEnabled(Root)) return false;
  if (HWND Front = Modal->ModalWindow()) {
    // A minimized program comes back with it, as from its taskbar button.
    HWND Top = Front;
    while (HWND Owner = GetWindow(Top, GW_OWNER)) Top = Owner;
    if (IsIconic(Top)) ShowWindow(Top, SW_RESTORE);
    SetForegroundWindow(Front);
    BringWindowToTop(Front);
  }
  return true;
}
