/*
 * Offers WAV presets or a custom format, working either on the global settings or, when FDocument
 * is set, on an open document. In the document case the custom format is kept in FChoice.Wav, and
 * TakeChoice hands it to the caller.
 */
#include "app/dialogs/WaveFormatForm.h"

#include "app/DialogPlacement.h"
#include "app/ValueTables.h"
#include "app/dialogs/WaveCustomFormatForm.h"
#include "engine/files/SaveFormats.h"
#include "framework/Button.h"
#include "framework/OwnedObject.h"
#include "skins/ImageSlider.h"

TWaveFormatForm::TWaveFormatForm(TComponent* AOwner) : TOutputFormatForm(AOwner) {
  BuildFormatControls(TSaveFormat::Wav, "Wave File Setup", WavPresetTexts, &TGlobalVars::OutputWAVType,
                      &TGlobalVars::OutputWAVPersets, THelpTopic::WAVSettings, false);
}

std::string TWaveFormatForm::CurrentSummary() const {
  if (FDocument) return TOutputFormatForm::CurrentSummary();
  const TGlobalVars& V = *GlobalVarsRecord;
  return SummaryText(V.OutputWAVSampleType, V.OutputWAVBitesPerSample, V.OutputWAVMode);
}

bool TWaveFormatForm::RunCustomDialog() {
  if (!FDocument) return RunSettingsDialog<TWaveFormatSpecifyForm>(this);
  TOwned<TWaveFormatSpecifyForm> Dialog(TWaveFormatSpecifyForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  // ReadSettings must come first, since ShowShape overrides the controls it filled.
  Dialog->ReadSettings();
  // A custom format accepted earlier is shown again in preference to the document's own.
  Dialog->ShowShape(FChoice.Wav.value_or(*FDocument));
  if (Dialog->ShowModal() != mrOk) return false;
  Dialog->WriteSettings();
  FChoice.Wav = Dialog->ChosenShape();
  return true;
}

void TWaveFormatForm::TakeChoice(TOutputChoice& Choice) const {
  if (RadioButtonPresetQuality->GetChecked()) {
    const TWavFormatValues V = WavPresetFormat(static_cast<uint8_t>(ImageSliderPreset->GetValue()));
    Choice.Wav = TAudioShape{V.SampleRate, V.Channels, V.Bits, false};
  } else {
    // This stays empty when no custom format was accepted.
    Choice.Wav = FChoice.Wav;
  }
}
