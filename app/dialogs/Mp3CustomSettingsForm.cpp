/*
 * Moves the MP3 output settings between GlobalVarsRecord and the controls, and keeps the controls
 * consistent while the user edits. ReadSettings comes first, then ShowChannels if the dialog is
 * over a document, and WriteSettings once the choice is accepted; no handler here stores anything
 * by itself. Bit rates are kept as list positions, not as kbps. The radio buttons decide which of
 * the other controls are enabled.
 */
#include "app/dialogs/Mp3CustomSettingsForm.h"

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/ValueTables.h"
#include "framework/Button.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "skins/ImageSlider.h"

namespace {

// Lists Count rates from table index First on, so an item's position is its table index minus
// First: with First 1 and Count 13, item 0 is table entry 1 and item 12 is entry 13.
TComboBox* AddBitRateList(TComponent* Owner, TWinControl* Parent, int Left, int Top, int First, int Count) {
  TComboBox* Box = AddControl<TComboBox>(Owner, Parent, Left, Top, 100, 21);
  Box->SetStyle(csDropDownList);
  for (int I = First; I < First + Count; ++I)
    Box->GetItems()->Add(Format("%d kbps", {Mp3CbrBitRateFromIndex(static_cast<uint8_t>(I))}));
  return Box;
}

// Selects the stored index when the list has it; a hand-edited value leaves it empty.
void SelectIndex(TComboBox* Box, int Index) { Box->SetItemIndex(Index < Box->GetItems()->GetCount() ? Index : -1); }

// With nothing selected the field keeps its value, so a stored index that SelectIndex could not
// show survives a WriteSettings.
void StoreIndex(TComboBox* Box, uint8_t& Field) {
  if (Box->GetItemIndex() >= 0) Field = static_cast<uint8_t>(Box->GetItemIndex());
}

}  // namespace

TMp3SettingsSpecifyForm::TMp3SettingsSpecifyForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Configure MP3 Settings", 372, 352);

  AddControl<TLabel>(this, 16, 16, 60, 14, "Mode:");
  ComboBoxMode = AddControl<TComboBox>(this, 120, 12, 140, 21);
  ComboBoxMode->SetStyle(csDropDownList);
  for (const char* Mode : {"Stereo", "Joint Stereo", "Dual Channels", "Mono"}) ComboBoxMode->GetItems()->Add(Mode);

  RadioButtonConstant = AddControl<TRadioButton>(this, 16, 46, 140, 17, "&Constant Bit Rate");
  ComboBoxConstant = AddBitRateList(this, this, 160, 44, 0, 14);
  RadioButtonVariable = AddControl<TRadioButton>(this, 16, 76, 140, 17, "&Variable Bit Rate");

  GroupBoxVariable = AddControl<TGroupBox>(this, 16, 98, 340, 180);
  LabelMin = AddControl<TLabel>(this, GroupBoxVariable, 12, 22, 90, 14, "Min. Bit Rate:");
  // The minimum list holds table entries 0 to 12 and the maximum list entries 1 to 13, so the same
  // position means one table step more in the maximum: position 3 is entry 3 here and entry 4
  // there.
  ComboBoxMin = AddBitRateList(this, GroupBoxVariable, 104, 18, 0, 13);
  LabelMax = AddControl<TLabel>(this, GroupBoxVariable, 12, 50, 90, 14, "Max. Bit Rate:");
  ComboBoxMax = AddBitRateList(this, GroupBoxVariable, 104, 46, 1, 13);
  // Quality or average is a choice of its own, apart from constant or variable: this pair has the
  // group box as its parent, and ReadSettings sets each pair from its own flag.
  RadioButtonQuality = AddControl<TRadioButton>(this, GroupBoxVariable, 12, 80, 110, 17, "&Quality Level");
  LabelLow = AddControl<TLabel>(this, GroupBoxVariable, 124, 82, 40, 14, "Low: 9");
  ImageSliderQuality = AddControl<TImageSlider>(this, GroupBoxVariable, 164, 74, 110, 30);
  ImageSliderQuality->SetMinValue(0);
  ImageSliderQuality->SetMaxValue(9);
  ImageSliderQuality->SetIncrement(1);
  ImageSliderQuality->SetOptions({soShowPoints});
  LabelHigh = AddControl<TLabel>(this, GroupBoxVariable, 278, 82, 44, 14, "High: 0");
  LabelQuality = AddControl<TLabel>(this, GroupBoxVariable, 214, 106, 20, 14);
  RadioButtonAverage = AddControl<TRadioButton>(this, GroupBoxVariable, 12, 126, 140, 17, "Set &Average Bit Rate:");
  ComboBoxSetAverage = AddBitRateList(this, GroupBoxVariable, 160, 124, 0, 14);
  CheckBoxXing = AddControl<TCheckBox>(this, GroupBoxVariable, 12, 154, 320, 17,
                                       "Write &XING compatible variable bit rate header");
  CheckBoxXing->SetChecked(true);

  AddControl<TLabel>(this, 16, 290, 60, 14, "Set Flags:");
  CheckBoxChecksum = AddControl<TCheckBox>(this, 90, 288, 120, 17, "Check&sum");

  AddOkCancelButtons(this, 200, 318, ButtonOK, ButtonCancel);

  // One handler serves all four buttons, since it works out every enabled state afresh and ignores
  // which button was clicked.
  for (TRadioButton* R : {RadioButtonConstant, RadioButtonVariable, RadioButtonQuality, RadioButtonAverage})
    R->OnClick = TNotifyEvent(this, &TMp3SettingsSpecifyForm::RadioButtonClick);
  ImageSliderQuality->OnChange = TNotifyEvent(this, &TMp3SettingsSpecifyForm::ImageSliderQualityChange);
  ComboBoxMin->OnChange = TNotifyEvent(this, &TMp3SettingsSpecifyForm::ComboBoxMinChange);
  ComboBoxMax->OnChange = TNotifyEvent(this, &TMp3SettingsSpecifyForm::ComboBoxMaxChange);
  OnShow = TNotifyEvent(this, &TMp3SettingsSpecifyForm::FormShow);
}

void TMp3SettingsSpecifyForm::ReadSettings() {
  const TGlobalVars& V = *GlobalVarsRecord;
  SelectIndex(ComboBoxMode, V.OutputMP3Mode);
  RadioButtonConstant->SetChecked(V.OutputMP3CBR);
  RadioButtonVariable->SetChecked(!V.OutputMP3CBR);
  SelectIndex(ComboBoxConstant, V.OutputMP3CBRBitRate);
  SelectIndex(ComboBoxMin, V.OutputMP3VBRBitRateMin);
  SelectIndex(ComboBoxMax, V.OutputMP3VBRBitRateMax);
  RadioButtonQuality->SetChecked(V.OutputMP3QualityLevel);
  RadioButtonAverage->SetChecked(!V.OutputMP3QualityLevel);
  // The slider runs against the stored level, because level 0 is the "High" end on the right:
  // level 2 puts the slider at 7, and WriteSettings turns 7 back into 2.
  ImageSliderQuality->SetValue(9 - V.OutputMP3QualityLevelValue);
  SelectIndex(ComboBoxSetAverage, V.OutputMP3ABRBitRate);
  CheckBoxXing->SetChecked(V.OutputMP3WriteXING);
  CheckBoxChecksum->SetChecked(V.OutputMP3Checksum);
}

void TMp3SettingsSpecifyForm::WriteSettings() {
  TGlobalVars& V = *GlobalVarsRecord;
  // Without ShowChannels FShownMode is -2, which no list index equals, so a selected mode gets
  // stored. After it, an untouched mode is skipped: for a mono document with joint stereo in the
  // settings the list shows 3, FShownMode is 3 as well, and the setting stays 1.
  if (ComboBoxMode->GetItemIndex() != FShownMode) StoreIndex(ComboBoxMode, V.OutputMP3Mode);
  V.OutputMP3CBR = RadioButtonConstant->GetChecked();
  StoreIndex(ComboBoxConstant, V.OutputMP3CBRBitRate);
  StoreIndex(ComboBoxMin, V.OutputMP3VBRBitRateMin);
  StoreIndex(ComboBoxMax, V.OutputMP3VBRBitRateMax);
  V.OutputMP3QualityLevel = RadioButtonQuality->GetChecked();
  V.OutputMP3QualityLevelValue = 9 - ImageSliderQuality->GetValue();
  StoreIndex(ComboBoxSetAverage, V.OutputMP3ABRBitRate);
  V.OutputMP3WriteXING = CheckBoxXing->GetChecked();
  V.OutputMP3Checksum = CheckBoxChecksum->GetChecked();
}

void TMp3SettingsSpecifyForm::ShowChannels(int Channels) {
  // Starts from the mode that ReadSettings selected. For two channels, 0, 1 and 2 stay as they
  // are, while 3 (mono) and -1 (nothing selected) become 1.
  const int Mode = ComboBoxMode->GetItemIndex();
  // A stereo document keeps a stereo mode of the settings, joint stereo otherwise.
  if (Channels == 1)
    ComboBoxMode->SetItemIndex(3);
  else if (Mode < 0 || Mode == 3)
    ComboBoxMode->SetItemIndex(1);
  FShownMode = ComboBoxMode->GetItemIndex();
}

// Index 3 is "Mono"; any other index, no selection included, counts as two channels.
int TMp3SettingsSpecifyForm::ChosenChannels() const { return ComboBoxMode->GetItemIndex() == 3 ? 1 : 2; }

void TMp3SettingsSpecifyForm::FormShow(TObject*) {
  ApplyHintFont(this);
  // Brings the enabled states and the quality figure into line with the loaded values, without
  // waiting for the first click or slider move.
  RadioButtonClick(this);
  ImageSliderQualityChange(this);
}

void TMp3SettingsSpecifyForm::RadioButtonClick(TObject*) {
  const bool Variable = RadioButtonVariable->GetChecked();
  // Both buttons must be checked: the quality button can stay checked while constant bit rate is
  // chosen, and testing it alone would leave the slider enabled.
  const bool ByQuality = Variable && RadioButtonQuality->GetChecked();
  ComboBoxConstant->SetEnabled(RadioButtonConstant->GetChecked());
  for (TControl* C : std::initializer_list<TControl*>{GroupBoxVariable, LabelMin, ComboBoxMin, LabelMax, ComboBoxMax,
                                                      RadioButtonQuality, RadioButtonAverage, CheckBoxXing})
    C->SetEnabled(Variable);
  for (TControl* C : std::initializer_list<TControl*>{ImageSliderQuality, LabelLow, LabelHigh, LabelQuality})
    C->SetEnabled(ByQuality);
  ComboBoxSetAverage->SetEnabled(Variable && RadioButtonAverage->GetChecked());
}

void TMp3SettingsSpecifyForm::ImageSliderQualityChange(TObject*) {
  LabelQuality->SetCaption(Format("%d", {9 - ImageSliderQuality->GetValue()}));
}

// Compares list positions, not rates. Moving the minimum to position 5 while the maximum is at 2
// sets the maximum to 5, which is table entry 6 against entry 5. An empty maximum (-1) is below
// any selected minimum and so takes its position.
void TMp3SettingsSpecifyForm::ComboBoxMinChange(TObject*) {
  if (ComboBoxMax->GetItemIndex() < ComboBoxMin->GetItemIndex()) ComboBoxMax->SetItemIndex(ComboBoxMin->GetItemIndex());
}

// An empty minimum (-1) is never above the maximum, so it stays empty here.
void TMp3SettingsSpecifyForm::ComboBoxMaxChange(TObject*) {
  if (ComboBoxMax->GetItemIndex() < ComboBoxMin->GetItemIndex()) ComboBoxMin->SetItemIndex(ComboBoxMax->GetItemIndex());
}
