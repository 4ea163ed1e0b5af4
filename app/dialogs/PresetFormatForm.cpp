/*
 * Provides the preset slider, its texts and the closing buttons for the format dialogs. A derived
 * form calls BuildPresetControls once, and that call records which presets and which settings
 * field the form works on. ReadSettings and WriteSettings move the slider position to and from
 * that field, and each move of the slider picks the texts for the new position. Over a document
 * the description is worked out from the document instead of taken from the table.
 */
#include "app/dialogs/PresetFormatForm.h"

#include <utility>

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/HelpViewer.h"
#include "engine/files/SaveFormats.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "skins/ImageSlider.h"

TPresetFormatForm::TPresetFormatForm(TComponent* AOwner) : TProgramForm(AOwner) {
  OnShow = TNotifyEvent(this, &TPresetFormatForm::FormShow);
}

void TPresetFormatForm::BuildPresetControls(TSaveFormat Kind, const std::string& Caption,
                                            std::span<const TPresetText> Presets, uint8_t TGlobalVars::*PresetsField,
                                            THelpTopic HelpTopic, int Top) {
  // Everything hangs on Top: for Top 34 the slider starts at 34, the buttons at 34 + 86 = 120, and
  // the form is 154 high. A derived form may move the buttons and resize afterwards.
  InitDialogForm(this, Caption, 400, Top + 120);
  FKind = Kind;
  FPresets = Presets;
  FPresetsField = PresetsField;
  FHelpTopic = HelpTopic;

  LabelLow = AddControl<TLabel>(this, 28, Top, 80, 28);
  ImageSliderPreset = AddControl<TImageSlider>(this, 110, Top, 180, 32);
  ImageSliderPreset->SetMinValue(0);
  // Positions are indexes into Presets, so seven presets give 0 to 6. An empty table would give a
  // maximum of -1.
  ImageSliderPreset->SetMaxValue(static_cast<int>(Presets.size()) - 1);
  ImageSliderPreset->SetIncrement(1);
  ImageSliderPreset->SetOptions({soShowPoints});
  ImageSliderPreset->OnChange = TNotifyEvent(this, &TPresetFormatForm::ImageSliderPresetChange);
  LabelHigh = AddControl<TLabel>(this, 298, Top, 90, 28);
  // Two-line captions: sized by hand, since a label sizes itself to one line.
  for (auto [Label, Caption] :
       {std::pair{LabelLow, "Low Quality,\r\nSmall Size"}, std::pair{LabelHigh, "High Quality,\r\nLarge Size"}}) {
    Label->SetAutoSize(false);
    Label->SetWordWrap(true);
    Label->SetCaption(Caption);
  }
  LabelPresetQuality1 = AddControl<TLabel>(this, 28, Top + 40, 360, 14);
  LabelPresetQuality1->GetFont()->SetStyle({fsBold});
  LabelPresetQuality2 = AddControl<TLabel>(this, 28, Top + 58, 360, 14);

  const int ButtonTop = Top + 86;
  AddOkCancelButtons(this, 150, ButtonTop, ButtonOK, ButtonCancel);
  ButtonHelp = AddControl<TButton>(this, 314, ButtonTop, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TPresetFormatForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
}

// FPresetsField is null until BuildPresetControls has run, so that call must come before this one.
void TPresetFormatForm::ReadSettings() { ImageSliderPreset->SetValue(GlobalVarsRecord->*FPresetsField); }

void TPresetFormatForm::WriteSettings() {
  GlobalVarsRecord->*FPresetsField = static_cast<uint8_t>(ImageSliderPreset->GetValue());
}

void TPresetFormatForm::TakeChoice(TOutputChoice&) const {}

void TPresetFormatForm::ImageSliderPresetChange(TObject*) {
  const int Position = ImageSliderPreset->GetValue();
  // The position indexes FPresets below, so one outside the table must stop here.
  if (Position < 0 || Position >= static_cast<int>(FPresets.size())) return;
  LabelPresetQuality1->SetCaption(FPresets[Position].Quality);
  LabelPresetQuality2->SetCaption(PresetDescription(Position));
}

std::string TPresetFormatForm::PresetDescription(int Position) const {
  if (!FDocument || FKind == TSaveFormat::Wav) return FPresets[Position].Description;
  // The position being shown is tried out on a copy of the settings, so moving the slider stores
  // nothing before OK. A form with a type field also has it set to 0, preset, in the copy;
  // otherwise a stored custom choice would be described instead.
  TGlobalVars G = *GlobalVarsRecord;
  G.*FPresetsField = static_cast<uint8_t>(Position);
  if (FTypeField) G.*FTypeField = 0;
  return DescribeOutput(G, FKind, *FDocument, FChoice, true);
}

void TPresetFormatForm::FormShow(TObject*) { DoFormShow(); }

void TPresetFormatForm::DoFormShow() {
  ApplyHintFont(this);
  // Called directly so that the labels are filled even if setting the slider raised no change
  // event. A document must be set by then for its description to appear.
  ImageSliderPresetChange(this);
}

void TPresetFormatForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), FHelpTopic); }
