// "Convert Sample Rate": a sample rate from a fixed list and mono or stereo. Used to
// convert a document and to choose the default format of new documents.
#pragma once

#include <vector>

#include "app/ProgramForm.h"

class TButton;
class TComboBox;
class TGroupBox;
class TLabel;
class TRadioGroup;

class TConvertSampleRateForm : public TProgramForm {
  SONVELT_CLASS(TConvertSampleRateForm, TProgramForm)
public:
  explicit TConvertSampleRateForm(TComponent* AOwner);

  TGroupBox* GroupBoxRate = nullptr;
  TLabel* LabelRate = nullptr;
  TComboBox* ComboBoxRate = nullptr;         // "96000 Hz" .. "6000 Hz"
  TRadioGroup* GroupBoxSChannels = nullptr;  // "Mono", "Stereo"
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  // Selects Rate; a rate the list does not hold is offered as itself, in its
  // place in the list (OK must not convert what the user did not ask to).
  void SelectRate(int Rate);
  // The chosen rate; 44100 when nothing is chosen.
  int ChosenRate();
  // "Mono" for one channel, "Stereo" for any other count.
  void SelectChannels(int Channels);
  int ChosenChannels() const;

  void FormShow(TObject* Sender);

private:
  std::vector<int> FRates;  // of the list, in order: ConversionRates and any rate SelectRate added
};
