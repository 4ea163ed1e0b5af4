/*
 * Asks for a repeat count in a single edit and closes with mrOk once the text passes as a whole
 * number. The count is not kept in a member, so the opener reads it from EditRepeatTimes.
 */
#include "app/dialogs/RepeatLoopForm.h"

#include "app/ControlLayout.h"
#include "app/FieldCheck.h"
#include "app/FontReplacement.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Label.h"

TRepeatLoopForm::TRepeatLoopForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Repeat Loop", 250, 82);
  LabelRepeatTimes = AddControl<TLabel>(this, 12, 16, 150, 14, "&Repeat number of times:");
  EditRepeatTimes = AddControl<TEdit>(this, 170, 12, 68, 21);
  EditRepeatTimes->SetMaxLength(1);
  EditRepeatTimes->SetText("1");
  LabelRepeatTimes->SetFocusControl(EditRepeatTimes);
  AddOkCancelButtons(this, 84, 48, ButtonOK, ButtonCancel);
  // Clearing the modal result leaves closing to ButtonOKClick; otherwise OK could close the dialog
  // on a refused text.
  ButtonOK->SetModalResult(mrNone);
  ButtonOK->OnClick = TNotifyEvent(this, &TRepeatLoopForm::ButtonOKClick);
  OnShow = TNotifyEvent(this, &TRepeatLoopForm::FormShow);
}

void TRepeatLoopForm::FormShow(TObject*) {
  ApplyHintFont(this);
  EditRepeatTimes->SetNumbersOnly(true);
}

void TRepeatLoopForm::ButtonOKClick(TObject*) {
  int Value = 0;
  // Value only receives the parsed number for the check and is then dropped.
  if (ReadWholeNumber(EditRepeatTimes, FieldName(LabelRepeatTimes), Value)) SetModalResult(mrOk);
}
