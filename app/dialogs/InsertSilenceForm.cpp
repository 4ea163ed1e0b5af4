/*
 * Asks for a length of silence and closes with mrOk only after the field has been read as a whole
 * number. The number itself is not kept: the text stays in EditSilenceTime.
 */
#include "app/dialogs/InsertSilenceForm.h"

#include "app/ControlLayout.h"
#include "app/FieldCheck.h"
#include "app/FontReplacement.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Label.h"

TInsertSilenceForm::TInsertSilenceForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Insert Silence", 250, 82);
  LabelSilenceTime = AddControl<TLabel>(this, 12, 16, 150, 14, "Silence &Time (ms):");
  EditSilenceTime = AddControl<TEdit>(this, 170, 12, 68, 21);
  // Six digits allow up to 999999 ms, a little under 17 minutes.
  EditSilenceTime->SetMaxLength(6);
  EditSilenceTime->SetText("0");
  LabelSilenceTime->SetFocusControl(EditSilenceTime);
  AddOkCancelButtons(this, 84, 48, ButtonOK, ButtonCancel);
  // With mrNone the button no longer closes the dialog by itself; ButtonOKClick sets mrOk once the
  // field passes. This must follow AddOkCancelButtons, which fills in ButtonOK.
  ButtonOK->SetModalResult(mrNone);
  ButtonOK->OnClick = TNotifyEvent(this, &TInsertSilenceForm::ButtonOKClick);
  OnShow = TNotifyEvent(this, &TInsertSilenceForm::FormShow);
}

void TInsertSilenceForm::FormShow(TObject*) {
  ApplyHintFont(this);
  EditSilenceTime->SetNumbersOnly(true);
}

void TInsertSilenceForm::ButtonOKClick(TObject*) {
  int Value = 0;
  if (ReadWholeNumber(EditSilenceTime, FieldName(LabelSilenceTime), Value)) SetModalResult(mrOk);
}
