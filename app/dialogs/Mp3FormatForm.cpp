/*
 * Configures the shared output format dialog for MP3 by handing it the preset texts and the
 * settings fields to work on, and supplies the summary of the custom settings and the dialog that
 * edits them.
 */
#include "app/dialogs/Mp3FormatForm.h"

#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "engine/files/SaveFormats.h"

TMp3FormatForm::TMp3FormatForm(TComponent* AOwner) : TOutputFormatForm(AOwner) {
  BuildFormatControls(TSaveFormat::Mp3, "MP3 File Setup", Mp3PresetTexts, &TGlobalVars::OutputMP3Type,
                      &TGlobalVars::OutputMP3Presets, THelpTopic::MP3Settings, true);
}

std::string TMp3FormatForm::CurrentSummary() const {
  // Over a document the base class makes the summary; otherwise it is built from the stored
  // settings.
  if (FDocument) return TOutputFormatForm::CurrentSummary();
  const TGlobalVars& V = *GlobalVarsRecord;
  return SummaryText(V.OutputMP3Mode, V.OutputMP3CBR, V.OutputMP3CBRBitRate, V.OutputMP3VBRBitRateMin,
                     V.OutputMP3VBRBitRateMax, V.OutputMP3QualityLevel, V.OutputMP3QualityLevelValue,
                     V.OutputMP3ABRBitRate, V.OutputMP3WriteXING, V.OutputMP3Checksum);
}

bool TMp3FormatForm::RunCustomDialog() { return RunChannelsDialog<TMp3SettingsSpecifyForm>(FChoice.Mp3Channels); }
