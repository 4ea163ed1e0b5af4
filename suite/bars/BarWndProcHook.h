// A hook on a control's window procedure. The bar library hooks a control for
// several reasons at once (a popup-menu link, a control-container item); each
// hook calls on the procedure it found, so the hooks of one control form a chain.
// They may leave it in any order: one that leaves the middle hands the procedure
// it found to the hook above it, and only the hook on top gives the control its
// procedure back.
#pragma once

#include "framework/Control.h"

class TdxBarWndProcHook {
public:
  explicit TdxBarWndProcHook(TWndMethod Own) : FOwn(Own) {}
  ~TdxBarWndProcHook() { Remove(); }
  TdxBarWndProcHook(const TdxBarWndProcHook&) = delete;
  TdxBarWndProcHook& operator=(const TdxBarWndProcHook&) = delete;

  // Puts the hook on top of Control's procedures (after leaving any other control).
  void Install(TControl* Control);
  // Leaves the chain; nothing when not installed.
  void Remove();
  // The hook is the control's procedure now (no other hook above it).
  bool IsOnTop() const;
  // The procedure the hook found, which its own procedure calls on.
  const TWndMethod& Previous() const { return FPrevious; }
  void CallPrevious(TMessage& Message) const { FPrevious(Message); }

private:
  TWndMethod FOwn;
  TWndMethod FPrevious;
  TControl* FControl = nullptr;
};
