// Button controls over the system BUTTON class: push buttons (Default, Cancel and
// ModalResult answer a dialog), check boxes and radio buttons.
#pragma once

#include <vector>

#include "framework/WinControl.h"

class TButtonControl : public TWinControl {
  SONVELT_CLASS(TButtonControl, TWinControl)
public:
  explicit TButtonControl(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  // Whether the caption's access key Key reaches the button: the key a form asks
  // about (CM_ACCESSKEYTARGET) is the key the button acts on (CM_DIALOGCHAR).
  bool OwnsAccessKey(WPARAM Key);
  // Shows a check state (BST_*) on the window, keeping the focus rectangle.
  void ShowCheck(int State);
};

class TButton : public TButtonControl {
  SONVELT_CLASS(TButton, TButtonControl)
public:
  explicit TButton(TComponent* AOwner);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Pressing the button: the form takes ModalResult, then OnClick runs.
  void Click() override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;

private:
  void UpdateDefaultStyle();
  bool FDefault = false;
  bool FCancel = false;
  TModalResult FModalResult = mrNone;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TButtonControl {
  SONVELT_CLASS(TCheckBox, TButtonControl)
public:
  explicit TCheckBox(TComponent* AOwner);
  bool GetChecked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
  TCheckBoxState GetState() const { return FState; }
  // A change of state runs OnClick, as a click does.
  void SetState(TCheckBoxState Value);
  bool GetAllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void ActionChange(TObject* Sender, bool CheckDefaults) override;

private:
  void Toggle();
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
};

// The radio buttons of one parent are a group, as in the platform's dialogs:
// one checked at a time, one Tab stop (the checked button, or the first when
// none is), and the arrow keys move round the group, checking the button they
// reach. Tab alone chooses nothing: a group with none checked stays so.
class TRadioButton : public TButtonControl {
  SONVELT_CLASS(TRadioButton, TButtonControl)
public:
  explicit TRadioButton(TComponent* AOwner);
  bool GetChecked() const { return FChecked; }
  // Checking one unchecks the other radio buttons of the same parent.
  void SetChecked(bool Value);
  bool IsTabStop() override;
  void Dispatch(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  // The radio buttons of this one's parent, in tab order.
  std::vector<TRadioButton*> Group();
  bool FChecked = false;
};
