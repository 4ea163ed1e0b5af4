/*
 * Connects bar item controls to the helper objects that answer accessibility, keyboard and key tip
 * requests for them. A control names its helper class; the helper keeps no fields of its own here
 * and looks up the control, its window and the window's helper on demand, because they can be gone
 * by then. Navigation goes on to the window's helper, while selecting acts on the bar window
 * itself. Running a key tip ends in a click, in an opened drop-down whose window takes over the
 * key tips, or, for an in-place editor, in a selection.
 */
#include "suite/bars/BarItemAccessibility.h"

#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/BarWindowAccessibility.h"
#include "suite/common/ObjectLinks.h"

// ---- the controls' helper-class choices

TClass TdxBarItemControl::AccessibilityHelperClass() const {
  return TdxBarItemControlAccessibilityHelper::StaticClass();
}

TClass TdxBarButtonLikeControl::AccessibilityHelperClass() const {
  return TdxBarButtonLikeControlAccessibilityHelper::StaticClass();
}

TClass TdxBarButtonControl::AccessibilityHelperClass() const {
  return TdxBarButtonControlAccessibilityHelper::StaticClass();
}

TClass TdxBarSubItemControl::AccessibilityHelperClass() const {
  return TdxBarSubItemControlAccessibilityHelper::StaticClass();
}

TClass TdxBarWinControl::AccessibilityHelperClass() const { return TdxBarWinControlAccessibilityHelper::StaticClass(); }

// ---- TdxBarItemControlAccessibilityHelper

TdxBarItemControl* TdxBarItemControlAccessibilityHelper::ItemControl() const { return OwnerAs<TdxBarItemControl>(); }

// Null when the control is gone, has no window, or its window's helper is of another class, so
// callers test the result.
TCustomdxBarControlAccessibilityHelper* TdxBarItemControlAccessibilityHelper::WindowHelper() const {
  TdxBarItemControl* C = ItemControl();
  TCustomdxBarControl* W = C ? C->GetParent() : nullptr;
  return W ? dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(W->GetIAccessibilityHelper()) : nullptr;
}

TdxBarManager* TdxBarItemControlAccessibilityHelper::GetBarManager() const {
  return ItemControl() ? ItemControl()->LinkManager() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarItemControlAccessibilityHelper::FindNextInDirection(int Direction) {
  TCustomdxBarControlAccessibilityHelper* W = WindowHelper();
  return W ? W->NextItemHelper(ItemControl(), Direction) : nullptr;
}

// The window's helper sees the key only when the base class has not handled it.
bool TdxBarItemControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (TdxBarAccessibilityHelper::ProcessNavigationKey(Key)) return true;
  TCustomdxBarControlAccessibilityHelper* W = WindowHelper();
  return W && W->ProcessNavigationKey(Key);
}

void TdxBarItemControlAccessibilityHelper::SelectHelper(bool ByTab) {
  // The controller's record stays: it finds this helper through the window's selection.
  TdxBarItemControl* C = ItemControl();
  TCustomdxBarControl* W = C ? C->GetParent() : nullptr;
  if (!W) return;
  if (W->IsActive())
    W->SelectItemControl(C);
  else
    W->SelectAndActivate(C);
  // A control with an inner window is clicked to start editing when reached by Tab, or by other
  // means if the window's flag bit 2 is clear. The selection is tested again because the window
  // may not have taken this control.
  if (C->HasInnerWindow() && (ByTab || !(W->BehaviorFlags() & 2)) && W->SelectedItemControl() == C) C->Click(false, 0);
}

void TdxBarItemControlAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  TdxBarAccessibilityHelper::Deselect(Next);
  TCustomdxBarControlAccessibilityHelper* W = WindowHelper();
  if (!W) return;
  // Moving between items of one window leaves the window's selection alone.
  auto* NextItem = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(Next);
  if (NextItem && NextItem->WindowHelper() == W) return;
  W->ClearWindowSelection();
  // Going on to another toolbar, this one stops being active: one toolbar shows
  // the keyboard's highlight, and Esc does not walk back through those visited.
  TCustomdxBarControl* From = W->WindowControl();
  // To stays null when the selection goes to nothing or to a helper that is not an item's, and
  // then no toolbar is closed.
  TCustomdxBarControl* To = NextItem && NextItem->WindowHelper() ? NextItem->WindowHelper()->WindowControl() : nullptr;
  if (From && To && From->Kind() == bwkToolbar && To->Kind() == bwkToolbar && From->IsActive()) From->CloseBar();
}

// HandleAllocated is asked first, so GetHandle is reached only for a window that already has its
// handle.
HWND TdxBarItemControlAccessibilityHelper::OwnerWindow() {
  TdxBarItemControl* C = ItemControl();
  TCustomdxBarControl* W = C ? C->GetParent() : nullptr;
  return W && W->HandleAllocated() ? W->GetHandle() : nullptr;
}

TcxAccessibilityHelper* TdxBarItemControlAccessibilityHelper::ParentHelper() { return WindowHelper(); }

// The lines after the test dereference the control and its window unchecked; they rely on
// SelfVisible being false once either is gone.
RECT TdxBarItemControlAccessibilityHelper::ScreenBoundsOf(int) {
  if (!SelfVisible()) return RECT{0, 0, 0, 0};
  TdxBarItemControl* C = ItemControl();
  return C->GetParent()->ItemScreenRect(C);
}

bool TdxBarItemControlAccessibilityHelper::IsSelectable() { return SelfVisible() && ItemControl()->CanSelect(); }

// A null Wnd covers both a control that is gone and one without a window, which is why ItemControl
// can be used unchecked further down.
int TdxBarItemControlAccessibilityHelper::StateOf(int) {
  HWND Wnd = OwnerWindow();
  TCustomdxBarControlAccessibilityHelper* W = WindowHelper();
  if (!Wnd || !IsWindowVisible(Wnd) || !W || W->ItemsHidden()) return STATE_SYSTEM_INVISIBLE;
  // A link the layout left out (no room on its row) has no rectangle.
  RECT R = ItemControl()->ItemBounds();
  return IsRectEmpty(&R) ? STATE_SYSTEM_INVISIBLE : 0;
}

std::string TdxBarItemControlAccessibilityHelper::GetKeyTip() const {
  TdxBarItemControl* C = ItemControl();
  TdxBarItem* Item = C ? C->LinkedItem() : nullptr;
  return Item ? Item->GetKeyTip() : std::string();
}

std::string TdxBarItemControlAccessibilityHelper::GetDefaultKeyTip() const {
  TdxBarItemControl* C = ItemControl();
  if (!C) return "Y";
  // Ctrl+A .. Ctrl+Z: the letter.
  TShortCut S = C->ShortCut();
  // For example 16451 gives 'A' + 2, so "C". A shortcut with a further modifier bit has a number
  // outside this range and falls through to the caption's accelerator.
  if (S >= 16449 && S <= 16474) return std::string(1, static_cast<char>('A' + (S - 16449)));
  TdxBarItem* Item = C->LinkedItem();
  std::string Accelerator = Item ? AcceleratorCharText(Item->GetCaption()) : std::string();
  return Accelerator.empty() ? "Y" : Accelerator;
}

// The base class fills the record first; the window then places the tip if it is visible, and
// Enabled is set last, replacing whatever the base left there.
void TdxBarItemControlAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipData* Info) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(Info);
  TCustomdxBarControlAccessibilityHelper* W = WindowHelper();
  if (W && Info->Visible) W->ItemKeyTipPosition(ItemControl(), Info->BasePoint, Info->HorzAlign, Info->VertAlign);
  // A tip of an item that cannot be used is shown but runs nothing.
  TdxBarItemControl* C = ItemControl();
  Info->Enabled = C && C->IsEnabled();
}

// ---- TdxBarButtonLikeControlAccessibilityHelper

void TdxBarButtonLikeControlAccessibilityHelper::KeyTipExecute(bool) {
  // Subclasses steer this through HasDropDown and DropDownByKeyTip; the argument plays no part.
  if (HasDropDown())
    KeyTipDropDown();
  else
    KeyTipClick();
}

void TdxBarButtonLikeControlAccessibilityHelper::KeyTipClick() {
  if (TdxBarNavigationController* Nav = BarNavigationControllerInstance()) Nav->EndKeyboardMode();
  TdxBarItemControl* C = ItemControl();
  if (!C) return;
  // While this scope stands, UnclickNeeded answers false for a button item, so ExecuteClick does
  // not press and release it. The scope also copes with the click freeing the control.
  TdxBarKeyClickScope Unpressed(C);
  C->ExecuteClick(false);
}

void TdxBarButtonLikeControlAccessibilityHelper::KeyTipDropDown() {
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  if (!Nav) return;
  Nav->ChangeSelectedObject(true, this, nullptr);
  // If nothing opened, the key tips stay with their present container.
  if (!DropDownByKeyTip()) return;
  // The old container is let go before the topmost active window gets the tips; with no such
  // window they end up without a container.
  Nav->SetKeyTipsContainer(nullptr, "");
  if (TCustomdxBarControl* Top = TopActiveBarControl()) Nav->SetKeyTipsContainer(Top->GetIAccessibilityHelper(), "");
}

// ---- buttons and sub-items

bool TdxBarButtonControlAccessibilityHelper::HasDropDown() {
  // The cast also yields null for a control that is gone.
  auto* C = dynamic_cast<TdxBarButtonControl*>(ItemControl());
  if (!C) return false;
  TdxBarButtonStyle Style = C->ButtonStyleOfItem();
  return Style == bsDropDown || Style == bsCheckedDropDown;
}

bool TdxBarButtonControlAccessibilityHelper::DropDownByKeyTip() {
  auto* C = dynamic_cast<TdxBarButtonControl*>(ItemControl());
  if (!C) return false;
  // Opening can run handlers that free the control, so its state is read only after the guard
  // confirms it still lives.
  TcxObjectLinkGuard Alive(C);
  C->OpenDropDown(false);
  return Alive.Alive() && C->IsDroppedDown();
}

bool TdxBarSubItemControlAccessibilityHelper::DropDownByKeyTip() {
  auto* C = dynamic_cast<TdxBarSubItemControl*>(ItemControl());
  if (!C) return false;
  // Guarded for the same reason as in the button's version: C may not survive the opening.
  TcxObjectLinkGuard Alive(C);
  C->DropDownByKey(true);
  return Alive.Alive() && C->IsDroppedDown();
}

// ---- in-place editors

void TdxBarWinControlAccessibilityHelper::KeyTipExecute(bool) {
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  if (!Nav) return;
  Nav->EndKeyboardMode();
  // Selected as by Tab: the editor starts editing.
  Nav->ChangeSelectedObject(true, this, nullptr);
}
