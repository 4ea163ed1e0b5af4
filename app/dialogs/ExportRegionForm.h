// "Export Region(s)": the folder and format the chosen regions are written in. The
// folder picker and the format settings store their choice at once, whichever
// button then closes the dialog.
#pragma once

#include <optional>

#include "app/OutputFormatSettings.h"
#include "app/ProgramForm.h"

class TButton;
class TComboBox;
class TEdit;
class TLabel;

class TExportRegionForm : public TProgramForm {
  SONVELT_CLASS(TExportRegionForm, TProgramForm)
public:
  explicit TExportRegionForm(TComponent* AOwner);

  TLabel* LabelFolder = nullptr;
  TEdit* EditFolder = nullptr;      // read-only
  TButton* ButtonFolder = nullptr;  // "..."
  TLabel* LabelFormat = nullptr;
  TComboBox* ComboBoxFormat = nullptr;  // ".wav", ".mp3", ".ogg", ".wma"
  TButton* ButtonFormatSettings = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;

  // ExportFolder and ExportFormat into the controls and back; a stored format
  // outside the list shows the first, ".wav".
  void ReadSettings();
  void WriteSettings();
  // "Format Settings" then shows what is written of a document of this shape.
  void SetDocument(const TAudioShape& Shape) { FDocument = Shape; }
  // What the user chose over the documents' own formats in "Format Settings".
  const TOutputChoice& GetChoice() const { return FChoice; }

  void ButtonFolderClick(TObject* Sender);
  void ButtonFormatSettingsClick(TObject* Sender);

private:
  std::optional<TAudioShape> FDocument;
  TOutputChoice FChoice;
};
