/*
 * Sets up the OGG save dialog by handing its texts, settings fields and help topic to the shared
 * format form. Without a document the summary comes straight from the stored OGG fields; over a
 * document the base class describes the result.
 */
#include "app/dialogs/OGGFormatForm.h"

#include "app/dialogs/OGGCustomSettingsForm.h"
#include "engine/files/SaveFormats.h"

TOGGFormatForm::TOGGFormatForm(TComponent* AOwner) : TOutputFormatForm(AOwner) {
  BuildFormatControls(TSaveFormat::Ogg, "OGG File Setup", OggPresetTexts, &TGlobalVars::OutputOGGType,
                      &TGlobalVars::OutputOGGPresets, THelpTopic::OGGSettings, false);
}

std::string TOGGFormatForm::CurrentSummary() const {
  if (FDocument) return TOutputFormatForm::CurrentSummary();
  const TGlobalVars& V = *GlobalVarsRecord;
  return SummaryText(V.OutputOGGMode, V.OutputOGGABR, V.OutputOGGQualityValue, V.OutputOGGABRBitRate);
}

bool TOGGFormatForm::RunCustomDialog() { return RunChannelsDialog<TOGGSettingsSpecifyForm>(FChoice.OggChannels); }
