/*
 * Adds to the preset slider a second choice, the custom settings, and lets two radio buttons
 * decide which of them applies. A derived form calls BuildFormatControls from its constructor with
 * the two settings fields to work on; ReadSettings and WriteSettings then move the choice through
 * FTypeField and leave the slider to the base class. The summary label is refreshed on show and
 * after each confirmed custom dialog.
 */
#include "app/dialogs/OutputFormatForm.h"

#include <algorithm>

#include "app/ControlLayout.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "skins/ImageSlider.h"

TOutputFormatForm::TOutputFormatForm(TComponent* AOwner) : TPresetFormatForm(AOwner) {}

void TOutputFormatForm::BuildFormatControls(TSaveFormat Kind, const std::string& Caption,
                                            std::span<const TPresetText> Presets, uint8_t TGlobalVars::*TypeField,
                                            uint8_t TGlobalVars::*PresetsField, THelpTopic HelpTopic,
                                            bool WrapSummary) {
  FTypeField = TypeField;
  // The preset block sits between the two radio buttons: build it, then move its
  // buttons below the custom-settings block.
  RadioButtonPresetQuality = AddControl<TRadioButton>(this, 12, 10, 200, 17, "&Preset Quality:");
  RadioButtonPresetQuality->SetChecked(true);
  BuildPresetControls(Kind, Caption, Presets, PresetsField, HelpTopic, 34);
  RadioButtonSpecifySettings = AddControl<TRadioButton>(this, 12, 114, 200, 17, "&Specify Settings:");
  // A wrapped summary of a variable bit rate, with its checksum and the rate a
  // document keeps, takes four lines.
  const int SummaryHeight = WrapSummary ? 58 : 14;
  LabelSpecifySettings = AddControl<TLabel>(this, 28, 138, 266, SummaryHeight);
  LabelSpecifySettings->SetAutoSize(false);
  LabelSpecifySettings->SetWordWrap(WrapSummary);
  ButtonConfigure = AddControl<TButton>(this, 304, 134, 84, 25, "&Configure...");
  ButtonConfigure->OnClick = TNotifyEvent(this, &TOutputFormatForm::ButtonConfigureClick);
  // The buttons go below the taller of the summary and the Configure button, which gets 30 pixels.
  // A one-line summary gives 138 + 30 + 26 = 194 and a form 230 high; a wrapped one gives 138 + 58
  // + 26 = 222 and 258.
  const int ButtonTop = 138 + std::max(SummaryHeight, 30) + 26;
  for (TButton* B : {ButtonOK, ButtonCancel, ButtonHelp}) B->SetTop(ButtonTop);
  SetClientHeight(ButtonTop + 36);

  RadioButtonPresetQuality->OnClick = TNotifyEvent(this, &TOutputFormatForm::RadioButtonClick);
  RadioButtonSpecifySettings->OnClick = TNotifyEvent(this, &TOutputFormatForm::RadioButtonClick);
}

void TOutputFormatForm::ReadSettings() {
  const uint8_t Type = GlobalVarsRecord->*FTypeField;
  FOpenedPreset = Type == 0;
  FOpenedCustom = Type == 1;
  // The inner assignment turns custom on and its negation turns preset off. Both fields record how
  // the radio buttons opened, which WriteSettings compares with later.
  if (FDocument && OpensOnDocument()) FOpenedPreset = !(FOpenedCustom = true);
  RadioButtonPresetQuality->SetChecked(FOpenedPreset);
  RadioButtonSpecifySettings->SetChecked(FOpenedCustom);
  TPresetFormatForm::ReadSettings();
}

void TOutputFormatForm::WriteSettings() {
  const bool Preset = RadioButtonPresetQuality->GetChecked(), Custom = RadioButtonSpecifySettings->GetChecked();
  // Over a document, radios as they opened are the document's format, not a choice.
  const bool Changed = Preset != FOpenedPreset || Custom != FOpenedCustom;
  if (!FDocument || Changed) {
    // With neither radio button checked the stored type stays, so a value other than 0 and 1
    // survives an OK.
    if (Preset)
      GlobalVarsRecord->*FTypeField = 0;
    else if (Custom)
      GlobalVarsRecord->*FTypeField = 1;
  }
  TPresetFormatForm::WriteSettings();
}

std::string TOutputFormatForm::CurrentSummary() const {
  if (!FDocument) return {};
  // Works on a copy with the type forced to custom, so the summary describes the custom settings
  // even while a preset is selected, and the stored type is not touched.
  TGlobalVars G = *GlobalVarsRecord;
  G.*FTypeField = 1;
  return DescribeOutput(G, FKind, *FDocument, FChoice, false);
}

// Enables the controls of the checked side and greys those of the other. With neither radio button
// checked both sides are grey.
void TOutputFormatForm::RadioButtonClick(TObject*) {
  const bool Preset = RadioButtonPresetQuality->GetChecked();
  for (TControl* C : std::initializer_list<TControl*>{LabelPresetQuality1, LabelPresetQuality2, LabelLow, LabelHigh,
                                                      ImageSliderPreset})
    C->SetEnabled(Preset);
  const bool Custom = RadioButtonSpecifySettings->GetChecked();
  LabelSpecifySettings->SetEnabled(Custom);
  ButtonConfigure->SetEnabled(Custom);
}

void TOutputFormatForm::DoFormShow() {
  TPresetFormatForm::DoFormShow();
  RadioButtonClick(this);
  LabelSpecifySettings->SetCaption(CurrentSummary());
}

void TOutputFormatForm::ButtonConfigureClick(TObject*) {
  if (RunCustomDialog()) LabelSpecifySettings->SetCaption(CurrentSummary());
}
