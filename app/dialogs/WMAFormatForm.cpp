/*
 * Builds the WMA setup window from its presets, leaving the behaviour to TPresetFormatForm.
 */
#include "app/dialogs/WMAFormatForm.h"
#include "engine/files/SaveFormats.h"

TWMAFormatForm::TWMAFormatForm(TComponent* AOwner) : TPresetFormatForm(AOwner) {
  BuildPresetControls(TSaveFormat::Wma, "WMA File Setup", WmaPresetTexts, &TGlobalVars::OutputWMAPresets,
                      THelpTopic::WMASettings, 14);
}
