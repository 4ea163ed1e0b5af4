/*
 * Lets the user edit four silence settings, a level and a time each for attack and release, that
 * live in the global variables record. ReadSettings copies the record into the edits and
 * WriteSettings copies them back; no handler here calls either, so the opener has to.
 * ButtonOKClick checks the texts and sets mrOk but stores nothing, which makes WriteSettings a
 * separate step after an accepted dialog.
 */
#include "app/dialogs/RecordingWithoutSilenceForm.h"

#include <string>
#include <utility>

#include "app/ControlLayout.h"
#include "app/FieldCheck.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/dialogs/LevelKeyFilter.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/Panel.h"

namespace {

// Lays out one row of a group box: caption, edit and unit. Three characters are enough for a level
// such as -45 or a time up to 999. Both labels sit 4 below Top to line up with the text in the
// taller edit.
TEdit* AddValue(TForm* Form, TGroupBox* Group, int Top, const char* Caption, const char* Unit) {
  TLabel* L = AddControl<TLabel>(Form, Group, 12, Top + 4, 40, 14, Caption);
  TEdit* E = AddControl<TEdit>(Form, Group, 56, Top, 48, 21);
  E->SetMaxLength(3);
  E->SetText("0");
  L->SetFocusControl(E);
  AddControl<TLabel>(Form, Group, 110, Top + 4, 24, 14, Unit);
  return E;
}

}  // namespace

TRecordingWithoutSilenceForm::TRecordingWithoutSilenceForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Recording without silence", 312, 150, TDialogFrame::DialogBorder);
  GroupBoxAttack = AddControl<TGroupBox>(this, 8, 6, 144, 98, "Attack");
  EditAttackTime = AddValue(this, GroupBoxAttack, 22, "Time:", "ms");
  EditAttackLevel = AddValue(this, GroupBoxAttack, 56, "Level:", "db");
  GroupBoxRelease = AddControl<TGroupBox>(this, 160, 6, 144, 98, "Release");
  EditReleaseLevel = AddValue(this, GroupBoxRelease, 22, "Level:", "db");
  EditReleaseTime = AddValue(this, GroupBoxRelease, 56, "Time:", "ms");
  // The level edits filter their keys because they need a minus sign, which a digits-only edit
  // would not take.
  for (TEdit* E : {EditAttackLevel, EditReleaseLevel})
    E->OnKeyPress = TKeyPressEvent(this, &TRecordingWithoutSilenceForm::EditLevelKeyPress);
  ButtonOK = AddControl<TButton>(this, 70, 116, 75, 25, "&OK");
  ButtonOK->SetDefault(true);
  // The click handler sets the result itself, so the dialog stays open while a field is refused.
  ButtonOK->OnClick = TNotifyEvent(this, &TRecordingWithoutSilenceForm::ButtonOKClick);
  ButtonCancel = AddControl<TButton>(this, 150, 116, 75, 25, "&Cancel");
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetModalResult(mrCancel);
  ButtonHelp = AddControl<TButton>(this, 230, 116, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TRecordingWithoutSilenceForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
  OnShow = TNotifyEvent(this, &TRecordingWithoutSilenceForm::FormShow);
}

// GlobalVarsRecord is used without a null test here and in WriteSettings, so it must be set before
// either runs.
void TRecordingWithoutSilenceForm::ReadSettings() {
  const TGlobalVars& G = *GlobalVarsRecord;
  EditAttackTime->SetText(std::to_string(G.AccuAttackTime));
  EditAttackLevel->SetText(std::to_string(G.AccuAttackLevel));
  EditReleaseLevel->SetText(std::to_string(G.AccuReleaseLevel));
  EditReleaseTime->SetText(std::to_string(G.AccuReleaseTime));
}

// The level range is not tested here but in ButtonOKClick, so call this after the dialog has ended
// with mrOk.
void TRecordingWithoutSilenceForm::WriteSettings() {
  // Every text is read before any field changes.
  const int AttackTime = StrToInt(EditAttackTime->GetText());
  const int AttackLevel = StrToInt(EditAttackLevel->GetText());
  const int ReleaseLevel = StrToInt(EditReleaseLevel->GetText());
  const int ReleaseTime = StrToInt(EditReleaseTime->GetText());
  TGlobalVars& G = *GlobalVarsRecord;
  G.AccuAttackTime = AttackTime;
  G.AccuAttackLevel = AttackLevel;
  G.AccuReleaseLevel = ReleaseLevel;
  G.AccuReleaseTime = ReleaseTime;
}

void TRecordingWithoutSilenceForm::FormShow(TObject*) {
  // The design font stays: this dialog does not take the hint font.
  EditAttackTime->SetNumbersOnly(true);
  EditReleaseTime->SetNumbersOnly(true);
}

// The cast holds as long as this handler is attached to TEdit controls alone. Key is a reference,
// so a change made by the filter reaches the caller.
void TRecordingWithoutSilenceForm::EditLevelKeyPress(TObject* Sender, char& Key) {
  FilterLevelKey(static_cast<TEdit*>(Sender), Key, TMinusRule::SilenceLevelEdit);
}

// Checks in two passes: first that all four texts are whole numbers, then that the levels are in
// range. The second pass converts with StrToInt, which raises an error on other text, so it relies
// on the first. Pasted text does not pass through the key filter, which is why the levels are
// checked again here.
void TRecordingWithoutSilenceForm::ButtonOKClick(TObject*) {
  const std::pair<TEdit*, const char*> Fields[] = {{EditAttackTime, "Attack Time"},
                                                   {EditAttackLevel, "Attack Level"},
                                                   {EditReleaseLevel, "Release Level"},
                                                   {EditReleaseTime, "Release Time"}};
  // The first field that fails ends the check, so the user gets one message at a time, in the
  // order of this table.
  for (const auto& [Edit, Field] : Fields) {
    int Value = 0;
    if (!ReadWholeNumber(Edit, Field, Value)) return;
  }
  const struct {
    TEdit* Edit;
    const char* Message;
  } Levels[] = {{EditAttackLevel, "Attack Level must be less than 0 and more than -90. Please try again."},
                {EditReleaseLevel, "Release Level must be less than 0 and more than -90. Please try again."}};
  for (const auto& L : Levels) {
    const int Value = StrToInt(L.Edit->GetText());
    // A level of 5 or -91 is refused: the focus goes to that edit and the dialog stays open.
    if (Value < -90 || Value > 0) {
      L.Edit->SetFocus();
      Application->MessageBox(L.Message, Application->GetTitle(), MB_OK | MB_ICONERROR);
      return;
    }
  }
  SetModalResult(mrOk);
}

void TRecordingWithoutSilenceForm::ButtonHelpClick(TObject*) {
  ShowHelpTopic(GetHandle(), THelpTopic::AdvancedRecordingOptions);
}
