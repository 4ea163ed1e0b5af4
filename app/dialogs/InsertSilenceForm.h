// "Insert Silence": the length of the silence to insert, in milliseconds.
#pragma once

#include "app/ProgramForm.h"

class TButton;
class TEdit;
class TLabel;

class TInsertSilenceForm : public TProgramForm {
  SONVELT_CLASS(TInsertSilenceForm, TProgramForm)
public:
  explicit TInsertSilenceForm(TComponent* AOwner);

  TLabel* LabelSilenceTime = nullptr;
  TEdit* EditSilenceTime = nullptr;  // at most 6 digits
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  void FormShow(TObject* Sender);
  // OK closes once the field holds a whole number.
  void ButtonOKClick(TObject* Sender);
};
