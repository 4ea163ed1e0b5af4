/*
 * Asks for two mixing volumes and for what to do when the mixed audio is the longer one. The form
 * stores nothing itself: its controls hold the answers. OK has no modal result of its own, so
 * every confirmed close passes through ButtonOKClick, which checks both fields before it sets
 * mrOk.
 */
#include "app/dialogs/PasteMixForm.h"

#include <utility>

#include "app/ControlLayout.h"
#include "app/FieldCheck.h"
#include "app/FontReplacement.h"
#include "app/HelpViewer.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/Panel.h"

TPasteMixForm::TPasteMixForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Paste Mix", 300, 196);
  GroupBoxMixVolume = AddControl<TGroupBox>(this, this, 8, 8, 284, 74, "&Mix Volume");
  LabelSelectPart = AddControl<TLabel>(this, GroupBoxMixVolume, 12, 24, 170, 14, "&Select Part (%):");
  EditSelectPart = AddControl<TEdit>(this, GroupBoxMixVolume, 200, 20, 70, 21);
  LabelAudioInBuffer = AddControl<TLabel>(this, GroupBoxMixVolume, 12, 48, 170, 14, "&Audio in the Buffer (%):");
  EditAudioInBuffer = AddControl<TEdit>(this, GroupBoxMixVolume, 200, 44, 70, 21);
  for (TEdit* E : {EditSelectPart, EditAudioInBuffer}) {
    // Three digits are enough for 100 but also admit 101 to 999, which is why ButtonOKClick still
    // checks the upper limit.
    E->SetMaxLength(3);
    E->SetText("100");
  }
  LabelSelectPart->SetFocusControl(EditSelectPart);
  LabelAudioInBuffer->SetFocusControl(EditAudioInBuffer);
  GroupBoxLonger = AddControl<TGroupBox>(this, this, 8, 88, 284, 66, "If mi&x audio is longer that selection:");
  RadioButtonIncreaseSelection = AddControl<TRadioButton>(this, GroupBoxLonger, 12, 20, 260, 17, "Increase se&lection");
  RadioButtonInsertSilence = AddControl<TRadioButton>(this, GroupBoxLonger, 12, 40, 260, 17, "&Insert silence");
  RadioButtonIncreaseSelection->SetChecked(true);
  AddOkCancelButtons(this, 56, 164, ButtonOK, ButtonCancel);
  // OK closes only once both volumes pass the check.
  ButtonOK->SetModalResult(mrNone);
  ButtonOK->OnClick = TNotifyEvent(this, &TPasteMixForm::ButtonOKClick);
  ButtonHelp = AddControl<TButton>(this, 218, 164, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TPasteMixForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
  OnShow = TNotifyEvent(this, &TPasteMixForm::FormShow);
}

void TPasteMixForm::FormShow(TObject*) {
  ApplyHintFont(this);
  EditSelectPart->SetNumbersOnly(true);
  EditAudioInBuffer->SetNumbersOnly(true);
}

void TPasteMixForm::ButtonOKClick(TObject*) {
  // Each field is paired with its label, so that a message about a bad entry can name the field by
  // the caption the user sees.
  const std::pair<TEdit*, TLabel*> Fields[] = {{EditSelectPart, LabelSelectPart},
                                               {EditAudioInBuffer, LabelAudioInBuffer}};
  for (const auto& [E, Label] : Fields) {
    int Percent = 0;
    // The fields are checked from top to bottom and the first bad one ends the check. The modal
    // result is then still mrNone, so the dialog stays open with the entries as typed.
    if (!ReadWholeNumber(E, FieldName(Label), Percent)) return;
    // 100 passes and 101 is refused; the focus goes to the offending field so it can be corrected
    // at once.
    if (Percent > 100) {
      Application->MessageBox("Mix Volume must be less than 100%. Please try again.", Application->GetTitle(),
                              MB_OK | MB_ICONERROR);
      E->SetFocus();
      return;
    }
  }
  // Reached after both fields have passed.
  SetModalResult(mrOk);
}

void TPasteMixForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::Editing); }
