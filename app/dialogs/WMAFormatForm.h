// "WMA File Setup": presets only.
#pragma once

#include <array>
#include <iterator>

#include "app/dialogs/PresetFormatForm.h"
#include "engine/codecs/WmaProfiles.h"

// WmaProfiles, each described as the writer names what it writes of a preset.
extern const std::array<TPresetText, std::size(WmaProfiles)> WmaPresetTexts;

class TWMAFormatForm : public TPresetFormatForm {
  SONVELT_CLASS(TWMAFormatForm, TPresetFormatForm)
public:
  explicit TWMAFormatForm(TComponent* AOwner);
};
