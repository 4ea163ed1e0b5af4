// "Repeat Loop": how many times the selection is repeated after itself.
#pragma once

#include "app/ProgramForm.h"

class TButton;
class TEdit;
class TLabel;

class TRepeatLoopForm : public TProgramForm {
  SONVELT_CLASS(TRepeatLoopForm, TProgramForm)
public:
  explicit TRepeatLoopForm(TComponent* AOwner);

  TLabel* LabelRepeatTimes = nullptr;
  TEdit* EditRepeatTimes = nullptr;  // one digit
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  void FormShow(TObject* Sender);
  // OK closes once the field holds a whole number.
  void ButtonOKClick(TObject* Sender);
};
