/*
 * Moves the OGG output settings between GlobalVarsRecord and the controls: the mode, and either an
 * average bit rate or a quality for variable bit rate. ReadSettings comes first; over a document
 * ShowChannels then replaces the mode with the document's and remembers it, so that WriteSettings
 * can tell a user's change from the mode merely shown.
 */
#include "app/dialogs/OGGCustomSettingsForm.h"

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "framework/Button.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "skins/ImageSlider.h"

TOGGSettingsSpecifyForm::TOGGSettingsSpecifyForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Configure OGG Settings", 340, 236);

  GroupBoxMode = AddControl<TRadioGroup>(this, 16, 10, 308, 44, "Mode");
  GroupBoxMode->SetColumns(2);
  GroupBoxMode->GetItems()->Add("Stereo");
  GroupBoxMode->GetItems()->Add("Mono");
  GroupBoxMode->SetItemIndex(0);

  RadioButtonAverage = AddControl<TRadioButton>(this, 16, 70, 130, 17, "&Average Bit Rate:");
  ComboBoxSetAverage = AddControl<TComboBox>(this, 150, 68, 110, 21);
  ComboBoxSetAverage->SetStyle(csDropDownList);
  // The setting holds the position in this list, so inserting a rate in the middle would change
  // the meaning of stored values, and the limit of 7 in ReadSettings must match the number of
  // entries.
  for (const char* Rate : {"64 kbps", "96 kbps", "128 kbps", "160 kbps", "192 kbps", "256 kbps", "350 kbps"})
    ComboBoxSetAverage->GetItems()->Add(Rate);
  ComboBoxSetAverage->SetItemIndex(4);

  RadioButtonVariable = AddControl<TRadioButton>(this, 16, 102, 130, 17, "&Variable Bit Rate");
  RadioButtonVariable->SetChecked(true);
  LabelLow = AddControl<TLabel>(this, 32, 134, 40, 14, "Low");
  ImageSliderQuality = AddControl<TImageSlider>(this, 74, 126, 200, 30);
  ImageSliderQuality->SetMinValue(1);
  ImageSliderQuality->SetMaxValue(100);
  ImageSliderQuality->SetOptions({soSmooth});
  ImageSliderQuality->SetValue(60);
  LabelHigh = AddControl<TLabel>(this, 280, 134, 40, 14, "High");
  LabelQuality = AddControl<TLabel>(this, 160, 160, 40, 14);

  AddOkCancelButtons(this, 168, 200, ButtonOK, ButtonCancel);

  RadioButtonAverage->OnClick = TNotifyEvent(this, &TOGGSettingsSpecifyForm::RadioButtonClick);
  RadioButtonVariable->OnClick = TNotifyEvent(this, &TOGGSettingsSpecifyForm::RadioButtonClick);
  ImageSliderQuality->OnChange = TNotifyEvent(this, &TOGGSettingsSpecifyForm::ImageSliderQualityChange);
  OnShow = TNotifyEvent(this, &TOGGSettingsSpecifyForm::FormShow);
}

void TOGGSettingsSpecifyForm::ReadSettings() {
  const TGlobalVars& V = *GlobalVarsRecord;
  // A stored mode other than 0 or 1 leaves the group without a selection, and WriteSettings then
  // keeps the stored value.
  GroupBoxMode->SetItemIndex(V.OutputOGGMode < 2 ? V.OutputOGGMode : -1);
  RadioButtonAverage->SetChecked(V.OutputOGGABR);
  RadioButtonVariable->SetChecked(!V.OutputOGGABR);
  ComboBoxSetAverage->SetItemIndex(V.OutputOGGABRBitRate < 7 ? V.OutputOGGABRBitRate : -1);
  // The percentage is stored just as it is shown, with no reversal of the scale.
  ImageSliderQuality->SetValue(V.OutputOGGQualityValue);
}

void TOGGSettingsSpecifyForm::WriteSettings() {
  TGlobalVars& V = *GlobalVarsRecord;
  // For a mono document with stereo in the settings, ShowChannels selects 1 and remembers it; left
  // alone, OutputOGGMode stays 0. Outside a document the mode is stored whenever it differs from
  // FShownMode's initial value.
  if (GroupBoxMode->GetItemIndex() >= 0 && GroupBoxMode->GetItemIndex() != FShownMode)
    V.OutputOGGMode = static_cast<uint8_t>(GroupBoxMode->GetItemIndex());
  V.OutputOGGABR = RadioButtonAverage->GetChecked();
  if (ComboBoxSetAverage->GetItemIndex() >= 0)
    V.OutputOGGABRBitRate = static_cast<uint8_t>(ComboBoxSetAverage->GetItemIndex());
  V.OutputOGGQualityValue = ImageSliderQuality->GetValue();
}

void TOGGSettingsSpecifyForm::ShowChannels(int Channels) {
  // Overrides the mode that ReadSettings selected, so it has to run after it. Any count other than
  // 1 shows "Stereo".
  GroupBoxMode->SetItemIndex(Channels == 1 ? 1 : 0);
  FShownMode = GroupBoxMode->GetItemIndex();
}

// Without a selection the answer is two channels.
int TOGGSettingsSpecifyForm::ChosenChannels() const { return GroupBoxMode->GetItemIndex() == 1 ? 1 : 2; }

void TOGGSettingsSpecifyForm::FormShow(TObject*) {
  ApplyHintFont(this);
  // Run by hand so that the enabled states and the percentage match the loaded values from the
  // start.
  RadioButtonClick(this);
  ImageSliderQualityChange(this);
}

// Leaves just the chosen method's controls enabled: the rate list for average, the slider and its
// labels for variable.
void TOGGSettingsSpecifyForm::RadioButtonClick(TObject*) {
  ComboBoxSetAverage->SetEnabled(RadioButtonAverage->GetChecked());
  const bool Variable = RadioButtonVariable->GetChecked();
  for (TControl* C : std::initializer_list<TControl*>{ImageSliderQuality, LabelLow, LabelHigh, LabelQuality})
    C->SetEnabled(Variable);
}

void TOGGSettingsSpecifyForm::ImageSliderQualityChange(TObject*) {
  // The doubled percent sign prints a single one, so a value of 60 reads "60%".
  LabelQuality->SetCaption(Format("%d%%", {ImageSliderQuality->GetValue()}));
}
