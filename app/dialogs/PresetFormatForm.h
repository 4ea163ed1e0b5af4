// The part every output-format dialog shares: a preset slider with a quality name
// and a description per position, OK, Cancel and Help. Dialogs only read and write
// the Output fields of the settings record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/OutputFormatSettings.h"
#include "app/ProgramForm.h"

class TLabel;
class TButton;
class TImageSlider;

struct TPresetText {
  const char* Quality;
  std::string Description;
};

class TPresetFormatForm : public TProgramForm {
  SONVELT_CLASS(TPresetFormatForm, TProgramForm)
public:
  explicit TPresetFormatForm(TComponent* AOwner);

  TImageSlider* ImageSliderPreset = nullptr;
  TLabel* LabelLow = nullptr;   // "Low Quality,\r\nSmall Size"
  TLabel* LabelHigh = nullptr;  // "High Quality,\r\nLarge Size"
  TLabel* LabelPresetQuality1 = nullptr;
  TLabel* LabelPresetQuality2 = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
  TButton* ButtonHelp = nullptr;

  // Opened over a document (before ReadSettings): the dialog starts from the
  // document's own format and names what a save writes of it.
  void SetDocument(const TAudioShape& Shape) { FDocument = Shape; }
  virtual void ReadSettings();
  virtual void WriteSettings();
  // After OK, over a document: what the user chose over the document's format,
  // into this dialog's part of Choice.
  virtual void TakeChoice(TOutputChoice& Choice) const;

  void FormShow(TObject* Sender);
  // Shows the texts of the slider's position; other positions leave them as they are.
  void ImageSliderPresetChange(TObject* Sender);
  void ButtonHelpClick(TObject* Sender);

protected:
  // Builds the slider, its labels and the buttons; Top is where the slider row starts.
  void BuildPresetControls(TSaveFormat Kind, const std::string& Caption, std::span<const TPresetText> Presets,
                           uint8_t TGlobalVars::*PresetsField, THelpTopic HelpTopic, int Top);
  virtual void DoFormShow();
  // The description shown for a slider position: the table's, or over a document
  // what that preset writes of it.
  virtual std::string PresetDescription(int Position) const;
  TSaveFormat FKind = TSaveFormat::Wav;
  std::optional<TAudioShape> FDocument;
  TOutputChoice FChoice;
  std::span<const TPresetText> FPresets;
  uint8_t TGlobalVars::*FPresetsField = nullptr;
  uint8_t TGlobalVars::*FTypeField = nullptr;  // none: presets only
  THelpTopic FHelpTopic = THelpTopic::WelcometoAPP;
};
