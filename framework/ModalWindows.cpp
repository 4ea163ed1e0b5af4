#include "framework/ModalWindows.h"

#include <algorithm>
#include <vector>

#include "framework/Application.h"
#include "framework/Screen.h"

namespace {
std::vector<TModalBeginHandler>& Handlers() {
  static std::vector<TModalBeginHandler> List;
  return List;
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
