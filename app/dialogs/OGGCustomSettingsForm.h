// "Configure OGG Settings": channels, and average bit rate or variable quality.
#pragma once

#include "app/ProgramForm.h"

class TLabel;
class TComboBox;
class TRadioButton;
class TRadioGroup;
class TButton;
class TImageSlider;

class TOGGSettingsSpecifyForm : public TProgramForm {
  SONVELT_CLASS(TOGGSettingsSpecifyForm, TProgramForm)
public:
  explicit TOGGSettingsSpecifyForm(TComponent* AOwner);

  TRadioGroup* GroupBoxMode = nullptr;  // "Stereo", "Mono"
  TRadioButton* RadioButtonAverage = nullptr;
  TComboBox* ComboBoxSetAverage = nullptr;
  TRadioButton* RadioButtonVariable = nullptr;
  TImageSlider* ImageSliderQuality = nullptr;  // 1..100
  TLabel* LabelLow = nullptr;
  TLabel* LabelHigh = nullptr;
  TLabel* LabelQuality = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  void ReadSettings();
  void WriteSettings();
  // Over a document (after ReadSettings): the mode shows its channels, and
  // WriteSettings stores the mode only when the user changed it.
  void ShowChannels(int Channels);
  int ChosenChannels() const;

  void FormShow(TObject* Sender);
  void RadioButtonClick(TObject* Sender);
  void ImageSliderQualityChange(TObject* Sender);

private:
  int FShownMode = -2;  // none: not over a document
};
