/*
 * Draws a flat button without a window of its own and ties its down state to a popup menu. SetDown
 * opens the menu below the button, the menu's OnCloseUp brings the button up again, and MouseDown
 * ignores the one press that closed the menu. The menu is only referenced, and its OnCloseUp
 * handler is taken over while it is attached.
 */
#include "suite/bars/BarCheckableButton.h"

#include "framework/Canvas.h"
#include "framework/Form.h"
#include "framework/Messages.h"
#include "framework/Unicode.h"
#include "suite/bars/BarPopupMenu.h"

TCheckableButton::TCheckableButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle Style = GetControlStyle();
  Style.Exclude(csCaptureMouse);
  SetControlStyle(Style);
}

TCheckableButton::~TCheckableButton() {
  // The menu may outlive the button, so its handler must not keep pointing here.
  if (FDropDownMenu) FDropDownMenu->OnCloseUp = {};
}

void TCheckableButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  if (FDropDownMenu) FDropDownMenu->OnCloseUp = {};
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->OnCloseUp = Bind(this, &TCheckableButton::MenuCloseUp);
}

void TCheckableButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
  if (!FDown || !FDropDownMenu || !GetParent() || !GetParent()->HandleAllocated()) return;
  // The button's position is in its parent's client coordinates: left 10, top 20 and height 22
  // give (10, 42) before the conversion to the screen.
  POINT P{GetLeft(), GetTop() + GetHeight()};
  ::ClientToScreen(GetParent()->GetHandle(), &P);
  FDropDownMenu->PopupForOwner(P.x, P.y, 0, GetHeight(), true, nullptr, false, nullptr);
}

void TCheckableButton::MenuCloseUp(TObject*) {
  if (!FDown) return;
  POINT P;
  if (GetCursorPos(&P) && GetParent() && GetParent()->HandleAllocated()) {
    ::ScreenToClient(GetParent()->GetHandle(), &P);
    RECT R = GetBoundsRect();
    // The left button held down over this control means that this very press closed the menu; its
    // MouseDown is still to come and would open the menu again.
    FSwallowMouseDown = GetAsyncKeyState(VK_LBUTTON) < 0 && PtInRect(&R, P);
  }
  SetDown(false);
}

void TCheckableButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (FSwallowMouseDown)
    FSwallowMouseDown = false;
  else if (Button == mbLeft)
    SetDown(true);
}

void TCheckableButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FMouseInControl = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TGraphicControl::Dispatch(Message);
}

void TCheckableButton::Paint() {
  HDC DC = GetCanvas()->GetHandle();
  RECT R{0, 0, GetWidth(), GetHeight()};
  TCustomForm* Form = ::GetParentForm(this);
  bool FormActive = Form && Form->HandleAllocated() && GetActiveWindow() == Form->GetHandle();
  // The raised hover edge needs the form to be the active window; the sunken edge is drawn
  // whenever the button is down.
  if ((FMouseInControl && FormActive) || FDown) DrawEdge(DC, &R, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  RECT Text = R;
  InflateRect(&Text, -1, -1);
  if (FDown) OffsetRect(&Text, 1, 1);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ Old = SelectObject(DC, GetFont()->GetHandle());
  std::wstring Caption = Utf8ToWide(GetCaption());
  DrawTextW(DC, Caption.c_str(), static_cast<int>(Caption.size()), &Text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  SelectObject(DC, Old);
}
