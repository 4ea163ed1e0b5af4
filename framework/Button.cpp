/*
 * Puts push buttons, check boxes and radio buttons on the system BUTTON window while their state
 * lives in these classes. Clicks arrive as CN_COMMAND and keys as dialog messages or KeyDown, and
 * both end in Click, Toggle or SetChecked. For the two checkable kinds a change sets the field,
 * then the window through ShowCheck, and runs Click last. Radio buttons find their group afresh
 * through the parent, so no list of members has to be kept up.
 */
#include "framework/Button.h"

#include <algorithm>

#include "framework/Action.h"
#include "framework/Form.h"
#include "framework/Menus.h"

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
  SetTabStop(true);
  SetParentColor(true);
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"BUTTON");
}

bool TButtonControl::OwnsAccessKey(WPARAM Key) { return IsAccel(Key, GetCaption()) && CanFocus(); }

void TButtonControl::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_ACCESSKEYTARGET) {
    Message.Result = OwnsAccessKey(Message.WParam) ? reinterpret_cast<LRESULT>(this) : 0;
    return;
  }
  TWinControl::Dispatch(Message);
}

void TButtonControl::ShowCheck(int State) {
  // Without a window there is nothing to show; CreateWnd sends the stored state later.
  if (!HandleAllocated()) return;
  SendMessageW(GetHandle(), BM_SETCHECK, State, 0);
  // The button redraws only its mark for a new state, which takes its focus
  // rectangle off: drawn whole, it shows the focus again.
  if (Focused()) InvalidateRect(GetHandle(), nullptr, TRUE);
}

// --- TButton ---

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  TButton::SetBounds(0, 0, 75, 25);
  SetColor(clBtnFace);
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  UpdateDefaultStyle();
}

void TButton::UpdateDefaultStyle() {
  if (!HandleAllocated()) return;
  // An owner-drawn button shows the default frame itself.
  if ((GetWindowLongW(GetHandle(), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW) {
    Invalidate();
    return;
  }
  // The focused button wears the default frame too, which is why CM_ENTER and CM_EXIT lead here as
  // well as SetDefault.
  SendMessageW(GetHandle(), BM_SETSTYLE, FDefault || Focused() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  // Setting the form's result first lets a click handler still change it; mrNone leaves the form
  // alone.
  if (TCustomForm* Form = ::GetParentForm(this); Form && FModalResult != mrNone) Form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      if (HIWORD(Message.WParam) == BN_CLICKED) Click();
      return;
    case CM_DIALOGKEY: {
      // Enter presses the focused button, else the default one; Esc the cancel button.
      TCustomForm* Form = ::GetParentForm(this);
      TWinControl* Active = Form ? Form->GetActiveControl() : nullptr;
      bool FocusedButton = Active && dynamic_cast<TButton*>(Active);
      // With the focus in an edit box, Enter goes to the button with FDefault; with the focus on
      // another TButton, this one declines even if it is the default. Esc ignores the focus.
      bool Takes =
          (Message.WParam == VK_RETURN && ((FocusedButton && Active == this) || (!FocusedButton && FDefault))) ||
          (Message.WParam == VK_ESCAPE && FCancel);
      if (Takes && (Message.LParam & 0x20000000) == 0 && GetEnabled() && IsShowing()) {
        Click();
        Message.Result = 1;
        return;
      }
      return;
    }
    case CM_DIALOGCHAR:
      // The access key presses the button where the focus is.
      if (OwnsAccessKey(Message.WParam)) {
        Click();
        Message.Result = 1;
      }
      return;
    case CM_ENTER:
    case CM_EXIT:
      TButtonControl::Dispatch(Message);
      UpdateDefaultStyle();
      return;
    default:
      TButtonControl::Dispatch(Message);
      return;
  }
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) { TCheckBox::SetBounds(0, 0, 97, 17); }

void TCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  // BS_3STATE does not change its own mark on a click, so Toggle decides the next state and
  // ShowCheck displays it.
  Params.Style |= BS_3STATE;
}

void TCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // cbUnchecked, cbChecked and cbGrayed are 0, 1 and 2, the values of the matching BST_ constants,
  // so the state needs no conversion.
  SendMessageW(GetHandle(), BM_SETCHECK, FState, 0);
}

void TCheckBox::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  ShowCheck(Value);
  Click();
}

// With grayed allowed the round is unchecked, grayed, checked, unchecked. Without it, a grayed
// state set in code still leads on to checked.
void TCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked:
      SetState(FAllowGrayed ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButtonControl::ActionChange(Sender, CheckDefaults);
  if (auto* A = dynamic_cast<TCustomAction*>(Sender)) {
    // Written straight to the field, since SetState would run Click for a change that came from
    // the action itself.
    FState = A->GetChecked() ? cbChecked : cbUnchecked;
    ShowCheck(FState);
  }
}

void TCheckBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    if (HIWORD(Message.WParam) == BN_CLICKED) Toggle();
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    // The access key takes the focus there and toggles the box.
    if (OwnsAccessKey(Message.WParam)) {
      SetFocus();
      // If the focus did not arrive, the box keeps its state, yet the key still counts as handled.
      if (Focused()) Toggle();
      Message.Result = 1;
    }
    return;
  }
  TButtonControl::Dispatch(Message);
}

// --- TRadioButton ---

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) { TRadioButton::SetBounds(0, 0, 113, 17); }

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  Params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessageW(GetHandle(), BM_SETCHECK, FChecked, 0);
}

// Unchecking the others calls this method with false, which returns before the loop, so the
// recursion ends there and those buttons run no Click. This button's own Click comes last, when
// the others are already unchecked.
void TRadioButton::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  SetTabStop(Value);
  ShowCheck(Value);
  if (!Value) return;
  if (TWinControl* P = GetParent()) {
    for (int I = 0; I < P->GetControlCount(); ++I)
      if (auto* R = dynamic_cast<TRadioButton*>(P->GetControl(I)); R && R != this) R->SetChecked(false);
  }
  Click();
}

std::vector<TRadioButton*> TRadioButton::Group() {
  std::vector<TRadioButton*> Result;
  TWinControl* P = GetParent();
  if (!P) return {this};
  std::vector<TWinControl*> List;
  P->GetTabOrderList(List);
  for (TWinControl* W : List)
    if (auto* R = dynamic_cast<TRadioButton*>(W); R && R->GetParent() == P) Result.push_back(R);
  return Result;
}

bool TRadioButton::IsTabStop() {
  const std::vector<TRadioButton*> G = Group();
  // If A is checked but cannot take the focus while B and C can, this search fails and the next
  // one makes B the stop.
  auto Stop = std::find_if(G.begin(), G.end(), [](TRadioButton* R) { return R->GetChecked() && R->CanFocus(); });
  if (Stop == G.end()) Stop = std::find_if(G.begin(), G.end(), [](TRadioButton* R) { return R->CanFocus(); });
  return Stop != G.end() && *Stop == this;
}

void TRadioButton::KeyDown(WORD& Key, TShiftState Shift) {
  TButtonControl::KeyDown(Key, Shift);
  const bool Forward = Key == VK_RIGHT || Key == VK_DOWN;
  if ((!Forward && Key != VK_LEFT && Key != VK_UP) || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) return;
  // Zeroing Key uses up the arrow even when no other button can take the focus.
  Key = 0;
  const std::vector<TRadioButton*> G = Group();
  const auto At = std::find(G.begin(), G.end(), this);
  if (At == G.end()) return;
  const int N = static_cast<int>(G.size()), Here = static_cast<int>(At - G.begin());
  for (int Step = 1; Step < N; ++Step) {
    // With four buttons, Left from index 0 gives (0 + 3) % 4 = 3 and Right from index 3 gives (3 +
    // 1) % 4 = 0. Adding N - Step keeps the sum from going negative, and ending the loop before N
    // leaves this button itself out.
    TRadioButton* Next = G[static_cast<size_t>((Here + (Forward ? Step : N - Step)) % N)];
    if (!Next->CanFocus()) continue;
    Next->SetFocus();
    if (Next->Focused()) Next->SetChecked(true);
    return;
  }
}

void TRadioButton::Dispatch(TMessage& Message) {
  // The group takes the arrow keys, which otherwise move between any controls.
  if (Message.Msg == CM_WANTSPECIALKEY) {
    const WPARAM Key = Message.WParam;
    Message.Result = (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) ? 1 : 0;
    return;
  }
  if (Message.Msg == CN_COMMAND) {
    // A click on the button already checked stops at SetChecked's first test and runs no Click.
    if (HIWORD(Message.WParam) == BN_CLICKED) SetChecked(true);
    return;
  }
  if (Message.Msg == CM_DIALOGCHAR) {
    // The access key takes the focus there and chooses the button.
    if (OwnsAccessKey(Message.WParam)) {
      SetFocus();
      if (Focused()) SetChecked(true);
      Message.Result = 1;
    }
    return;
  }
  TButtonControl::Dispatch(Message);
}
