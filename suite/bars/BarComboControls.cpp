/*
 * Runs the open and close cycle of a combo's drop-down from keyboard, mouse and wheel.
 * SetDroppedDown is the gate these inputs go through: it flips FDroppedDown, repaints, then has
 * the linked item show or hide the window. InnerWindowProc offers keys to the open drop-down
 * first, passes the rest to the inherited edit, and looks at presses on the button only after
 * that. The string combo steps in ahead of this with FLocalItemIndex, a provisional choice that
 * Enter or Tab hands to the item.
 */
#include "suite/bars/BarComboControls.h"

#include "framework/StringLists.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/cxCanvas.h"

// ---- TCustomdxBarComboControl

TCustomdxBarComboControl::~TCustomdxBarComboControl() {
  // SetDroppedDown would do nothing on a read-only control and would repaint one that is going
  // away, so the item is told directly to close.
  if (FDroppedDown) {
    FDroppedDown = false;
    ComboDoCloseUp(LinkedItem());
  }
}

TCustomdxBarCombo* TCustomdxBarComboControl::ComboItem() const {
  return dynamic_cast<TCustomdxBarCombo*>(LinkedItem());
}

HWND TCustomdxBarComboControl::DropDownWindowHandle() const { return ComboDropDownWindow(LinkedItem()); }

// Part 3 is the drop-down button. Without an editor part 0 counts as well, so a press there opens
// the list too.
bool TCustomdxBarComboControl::IsButtonPart(int Part) const {
  return Part == 3 || (Part == 0 && !ComboShowsEditor(LinkedItem()));
}

// In a submenu or on a vertical bar the drop-down opens at the item's right edge, otherwise below
// it. Bounds of (10, 20) to (110, 42) with an edit offset of 30 give (110, 20) or (40, 42) before
// the conversion to screen coordinates.
POINT TCustomdxBarComboControl::GetDropDownPosition() const {
  RECT R = ItemBounds();
  TCustomdxBarControl* W = GetParent();
  POINT P = W && (W->Kind() == bwkSubMenu || W->IsVertical()) ? POINT{R.right, R.top}
                                                              : POINT{R.left + EditOffset(), R.bottom};
  // Beside a menu entry the look raises the drop-down to line up with the entry's frame.
  if (TdxBarPainter* Painter = GetPainter(); W && W->Kind() == bwkSubMenu && Painter)
    P.y -= Painter->SubMenuPopupOffset();
  if (W && W->HandleAllocated()) P = W->ClientPointToScreen(P);
  return P;
}

// The flag changes before the item is called, so code that runs during the call sees the new
// state, and a nested request for the same state returns at once. A read-only control keeps its
// state.
void TCustomdxBarComboControl::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown || IsReadOnly()) return;
  FDroppedDown = Value;
  Repaint();
  if (Value) {
    RECT R = ItemBounds();
    TCustomdxBarControl* W = GetParent();
    ComboDoDropDown(LinkedItem(), GetDropDownPosition(), SIZE{R.right - R.left, R.bottom - R.top},
                    W && (W->Kind() == bwkSubMenu || W->IsVertical()));
  } else {
    ComboDoCloseUp(LinkedItem());
  }
}

void TCustomdxBarComboControl::UpdateDrawParams(bool Full) {
  TdxBarEditControl::UpdateDrawParams(Full);
  if (Full) EditDrawParams()->DroppedDown = FDroppedDown;
}

void TCustomdxBarComboControl::CalcPartRects() {
  TdxBarEditControl::CalcPartRects();
  if (TdxBarPainter* P = GetPainter()) P->CalcComboParts(EditDrawParams(), MutablePartRects(), ItemBounds());
}

// While an enabled, focused combo shows its editor, that window displays the text and the control
// must not paint it as well.
bool TCustomdxBarComboControl::PaintsEditText() const {
  return !(IsEnabled() && IsFocused() && ComboShowsEditor(LinkedItem()));
}

void TCustomdxBarComboControl::ControlInactivate(bool Immediately, bool ByMouse) {
  SetDroppedDown(false);
  TdxBarEditControl::ControlInactivate(Immediately, ByMouse);
}

void TCustomdxBarComboControl::EnabledChanged() {
  SetDroppedDown(false);
  TdxBarEditControl::EnabledChanged();
}

// Ends the area at the button's right edge plus the painter's border: 120 and 2 give 122. Without
// a painter the border counts as 0.
void TCustomdxBarComboControl::AdjustEditArea(RECT& R) {
  RECT Borders{0, 0, 0, 0};
  if (TdxBarPainter* P = GetPainter()) P->ComboBorderSizes(PaintType(), Borders);
  R.right = PartRect(3).right + Borders.right;
}

void TCustomdxBarComboControl::DrawInner() {
  if (TdxBarPainter* P = GetPainter()) P->DrawComboButton(EditDrawParams(), PartRect(3));
  TdxBarEditControl::DrawInner();
}

// The drop-down and its children belong to the control only while the list is open and visible.
bool TCustomdxBarComboControl::OwnsWindow(HWND Wnd) const {
  if (TdxBarEditControl::OwnsWindow(Wnd)) return true;
  HWND DropDown = DropDownWindowHandle();
  return FDroppedDown && DropDown && IsWindowVisible(DropDown) && Wnd && (Wnd == DropDown || IsChild(DropDown, Wnd));
}

// Alt with an arrow toggles the list; a zeroed Key marks the stroke as used up.
void TCustomdxBarComboControl::InnerKeyDown(WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    SetDroppedDown(!FDroppedDown);
    Key = 0;
    return;
  }
  TdxBarEditControl::InnerKeyDown(Key, Shift);
}

void TCustomdxBarComboControl::InnerKeyUp(WORD& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) {
    Key = 0;
    return;
  }
  TdxBarEditControl::InnerKeyUp(Key, Shift);
}

void TCustomdxBarComboControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  if (Msg == WM_KEYDOWN || Msg == WM_KEYUP || Msg == WM_CHAR) {
    if (Msg == WM_KEYDOWN && WParam == VK_F4) {
      SetDroppedDown(!FDroppedDown);
      Handled = true;
      return;
    }
    HWND DropDown = DropDownWindowHandle();
    if (FDroppedDown && DropDown &&
        ComboKeyGoesToDropDown(LinkedItem(), static_cast<WORD>(WParam), KeyDataToShiftState(LParam))) {
      Result = SendMessageW(DropDown, Msg, WParam, LParam);
      Handled = true;
      return;
    }
  }
  // The inherited handling can run code that destroys this control, so the guard is asked before
  // members are touched again.
  TcxObjectLinkGuard Alive(this);
  TdxBarEditControl::InnerWindowProc(Msg, WParam, LParam, Result, Handled);
  if (!Alive.Alive() || !IsInnerWindowVisible()) return;
  bool Press = Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK;
  if (!Press && Msg != WM_LBUTTONUP) return;
  HWND Inner = InnerWindowHandle();
  if (Press) {
    // Taken before this press changes anything; otherwise the release would take a list that its
    // own press opened for one found open, and close it.
    FDroppedDownAtPress = FDroppedDown;
    if (!IsButtonPart(GetHotPartIndex())) return;
    // A press opens a closed list while the button is held down...
    if (!FDroppedDownAtPress)
      SetDroppedDown(true);
    else if (GetCapture() != Inner)
      // ...and one that found it open waits for its release, which the bar
      // window would otherwise take.
      SetCapture(Inner);
    return;
  }
  bool Captured = GetCapture() == Inner;
  // Under capture the pointer may be left of or above the window, so the coordinates are read as
  // signed: 0xFFFB means -5, not 65531.
  POINT At = InnerToParent(POINT{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))});
  bool OnButton = IsButtonPart(GetHotPartIndex()) && (!Captured || IsButtonPart(PartAtPoint(At)));
  if (Captured) ReleaseCapture();
  // ...the release of a press that found it open closes it.
  if (OnButton && FDroppedDownAtPress && Alive.Alive()) SetDroppedDown(false);
}

// ---- TdxBarComboControl

int TdxBarComboControl::ItemIndexOfItem() const { return ComboItemIndexOf(LinkedItem()); }

TStrings* TdxBarComboControl::ItemsOfItem() const { return ComboItemsOf(LinkedItem()); }

// Shows the entry without changing the item's own index. Without an editor the control draws the
// text itself and needs the repaint.
void TdxBarComboControl::SetLocalItemIndex(int Index) {
  FLocalItemIndex = Index;
  LoadTextFromItem();
  if (!ComboShowsEditor(LinkedItem())) Repaint();
}

void TdxBarComboControl::LoadTextFromItem() {
  TStrings* Items = ItemsOfItem();
  if (!Items || FLocalItemIndex < 0 || FLocalItemIndex >= Items->GetCount())
    TCustomdxBarComboControl::LoadTextFromItem();
  else
    SetInnerText(Items->GetStrings(FLocalItemIndex));
}

// Browsing starts from the item's current entry whenever focus is gained; a repeated call while
// focused keeps the entry reached so far.
void TdxBarComboControl::SetFocused(bool Value) {
  if (Value && !IsFocused()) FLocalItemIndex = ItemIndexOfItem();
  TCustomdxBarComboControl::SetFocused(Value);
}

void TdxBarComboControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  if (!IsReadOnly()) {
    TStrings* Items = ItemsOfItem();
    int Count = Items ? Items->GetCount() : 0;
    if (Msg == WM_KEYDOWN && WParam != VK_RETURN && WParam != VK_TAB) {
      // Alt+Up and Alt+Down must not pass as plain arrows, because InnerKeyDown toggles the list
      // with them.
      bool Plain = KeyDataToShiftState(LParam).Empty() && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
                   GetKeyState(VK_SHIFT) >= 0;
      if (!GetDroppedDown() && Plain && (WParam == VK_UP || WParam == VK_DOWN)) {
        // Closed, the arrows show the next or previous entry; the choice waits for Enter or Tab.
        int Next = FLocalItemIndex + (WParam == VK_DOWN ? 1 : -1);
        // At either end the key is used up without a move: with 5 entries, Down on index 4 gives 5
        // and is dropped, while Down on -1 selects 0.
        if (Next >= 0 && Next < Count) SetLocalItemIndex(Next);
        Handled = true;
        return;
      }
    } else if (Msg == WM_KEYDOWN && FLocalItemIndex != -1 && Items && FLocalItemIndex < Count) {
      // Enter or Tab commits the browsed entry only while the text still equals it; text typed
      // over it is left to the inherited handling.
      if (GetInnerText() == Items->GetStrings(FLocalItemIndex)) {
        SetComboItemIndexOf(LinkedItem(), FLocalItemIndex);
        // The commit may have hidden the editor, and then the key has nothing left to act on.
        if (!IsInnerWindowVisible()) {
          Handled = true;
          return;
        }
      }
    } else if (Msg == WM_MOUSEWHEEL) {
      // One message moves one step whatever its delta: -120 goes down, 120 up. An open list
      // scrolls, a closed one changes the local entry.
      bool Down = GET_WHEEL_DELTA_WPARAM(WParam) <= 0;
      if (GetDroppedDown() && DropDownWindowHandle()) {
        SendMessageW(DropDownWindowHandle(), WM_VSCROLL, Down ? SB_LINEDOWN : SB_LINEUP, 0);
      } else {
        int Next = FLocalItemIndex + (Down ? 1 : -1);
        if (Next >= 0 && Next < Count) SetLocalItemIndex(Next);
      }
    }
  }
  TCustomdxBarComboControl::InnerWindowProc(Msg, WParam, LParam, Result, Handled);
}
