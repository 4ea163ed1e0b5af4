// "MP3 File Setup".
#pragma once

#include "app/dialogs/OutputFormatForm.h"

extern const TPresetText Mp3PresetTexts[11];

class TMp3FormatForm : public TOutputFormatForm {
  SONVELT_CLASS(TMp3FormatForm, TOutputFormatForm)
public:
  explicit TMp3FormatForm(TComponent* AOwner);
  // What the writers make of these custom settings: "MPEG 1, Layer 3, 192kbps,
  // Joint Stereo" and the variable-rate forms.
  static std::string SummaryText(uint8_t Mode, bool Constant, uint8_t CbrIndex, uint8_t VbrMinIndex,
                                 uint8_t VbrMaxIndex, bool QualityLevel, int QualityValue, uint8_t AbrIndex, bool Xing,
                                 bool Checksum);

  // The channels chosen in the custom settings.
  void TakeChoice(TOutputChoice& Choice) const override { Choice.Mp3Channels = FChoice.Mp3Channels; }

protected:
  std::string CurrentSummary() const override;
  bool RunCustomDialog() override;
};
