#include "suite/bars/BarWndProcHook.h"

#include <algorithm>
#include <vector>

namespace {
// Every installed hook of the process, so that one leaving the middle of a chain
// finds the hook above it.
std::vector<TdxBarWndProcHook*>& InstalledHooks() {
  static std::vector<TdxBarWndProcHook*> Hooks;
  return Hooks;
}
}  // namespace

void TdxBarWndProcHook::Install(TControl* Control) {
  Remove();
  if (!Control) return;
  FControl = Control;
  FPrevious = Control->WindowProc;
  Control->WindowProc = FOwn;
  InstalledHooks().push_back(this);
}

bool TdxBarWndProcHook::IsOnTop() const { return FControl && FControl->WindowProc == FOwn; }

void TdxBarWndProcHook::Remove() {
  if (!FControl) return;
  std::erase(InstalledHooks(), this);
  TdxBarWndProcHook* Above = nullptr;
  if (!IsOnTop())
    for (TdxBarWndProcHook* H : InstalledHooks())
      if (H->FControl == FControl && H->FPrevious == FOwn) Above = H;
  // The hook above calls on to what this one found; without one, this hook is on
  // top (or a procedure of another kind covers it) and the control gets it back.
  if (Above)
    Above->FPrevious = FPrevious;
  else
    FControl->WindowProc = FPrevious;
  FControl = nullptr;
  FPrevious = nullptr;
}
