#include "framework/ModalWindows.h"

#include <algorithm>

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
  EnableWindowsAgain();
  // The modal window's end hands the activation to its owner; the window that had
  // it before (a tool window beside the owner) takes it back.
  if (FActive && FActive != GetActiveWindow() && IsWindow(FActive) && IsWindowVisible(FActive) &&
      IsWindowEnabled(FActive))
    SetActiveWindow(FActive);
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
