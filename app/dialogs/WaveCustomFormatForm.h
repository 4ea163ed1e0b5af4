// "Configure Wave Settings": rate, bit depth and channels of custom WAV output.
#pragma once

#include <optional>
#include <vector>

#include "app/OutputFormatSettings.h"
#include "app/ProgramForm.h"

class TLabel;
class TComboBox;
class TRadioButton;
class TButton;

class TWaveFormatSpecifyForm : public TProgramForm {
  SONVELT_CLASS(TWaveFormatSpecifyForm, TProgramForm)
public:
  explicit TWaveFormatSpecifyForm(TComponent* AOwner);

  TComboBox* ComboBoxSampleRate = nullptr;
  TComboBox* ComboBoxBitDepth = nullptr;
  TRadioButton* RadioButtonMono = nullptr;
  TRadioButton* RadioButtonStereo = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  void ReadSettings();
  void WriteSettings();
  void FormShow(TObject* Sender);

  // Over a document (after ReadSettings): shows Shape, its rate added to the list
  // when the list lacks it; WriteSettings then stores only what the user changed.
  void ShowShape(const TAudioShape& Shape);
  // What the controls hold.
  TAudioShape ChosenShape() const;

private:
  std::vector<int> FRates;  // of the rate list, in order
  std::optional<TAudioShape> FShown;
};
