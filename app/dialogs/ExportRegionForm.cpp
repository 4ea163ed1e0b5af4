/*
 * Lets the user pick a folder and a format, and moves both between the controls and the global
 * settings record. ReadSettings fills the controls and WriteSettings stores them, but the
 * constructor calls neither. The format travels as an index into SaveFormatTypes, so the list's
 * order gives the stored number its meaning.
 */
#include "app/dialogs/ExportRegionForm.h"

#include "app/ControlLayout.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/ShellFolders.h"
#include "app/dialogs/FormatSettingsDialog.h"
#include "engine/files/SaveFormats.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/StringLists.h"

TExportRegionForm::TExportRegionForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Export Region(s)", 340, 112);
  LabelFolder = AddControl<TLabel>(this, 12, 16, 90, 14, "Export Folder:");
  EditFolder = AddControl<TEdit>(this, 108, 12, 188, 21);
  EditFolder->SetReadOnly(true);
  ButtonFolder = AddControl<TButton>(this, 302, 11, 26, 23, "...");
  ButtonFolder->OnClick = TNotifyEvent(this, &TExportRegionForm::ButtonFolderClick);
  LabelFormat = AddControl<TLabel>(this, 12, 46, 90, 14, "Export Format:");
  ComboBoxFormat = AddControl<TComboBox>(this, 108, 42, 92, 21);
  ComboBoxFormat->SetStyle(csDropDownList);
  // Added in table order, since the item index is what gets stored and handed to the format
  // settings.
  for (const TSaveFormatType& Type : SaveFormatTypes) ComboBoxFormat->GetItems()->Add(Type.Ext);
  ComboBoxFormat->SetItemIndex(0);
  ButtonFormatSettings = AddControl<TButton>(this, 208, 41, 120, 23, "Format Settings");
  ButtonFormatSettings->OnClick = TNotifyEvent(this, &TExportRegionForm::ButtonFormatSettingsClick);
  AddOkCancelButtons(this, 172, 80, ButtonOK, ButtonCancel);
}

void TExportRegionForm::ReadSettings() {
  const TGlobalVars& G = *GlobalVarsRecord;
  EditFolder->SetText(G.ExportFolder);
  // An index that fits no item falls back to the first: with four items, -1 and 4 both show item
  // 0.
  ComboBoxFormat->SetItemIndex(
      G.ExportFormat >= 0 && G.ExportFormat < ComboBoxFormat->GetItems()->GetCount() ? G.ExportFormat : 0);
}

void TExportRegionForm::WriteSettings() {
  TGlobalVars& G = *GlobalVarsRecord;
  G.ExportFolder = EditFolder->GetText();
  G.ExportFormat = ComboBoxFormat->GetItemIndex();
}

void TExportRegionForm::ButtonFolderClick(TObject*) {
  std::string Folder = GlobalVarsRecord->ExportFolder;
  // A picker that returns false leaves both the record and the edit as they were.
  if (!BrowseForFolder(GetHandle(), Folder, "Please select a folder", 0x41)) return;
  GlobalVarsRecord->ExportFolder = Folder;
  EditFolder->SetText(Folder);
}

void TExportRegionForm::ButtonFormatSettingsClick(TObject*) {
  // Uses the format now showing in the list, not the stored one, which may be older. Only with a
  // document set does FChoice go along to the dialog.
  if (FDocument)
    RunFormatSettingsDialog(this, ComboBoxFormat->GetItemIndex(), *FDocument, FChoice);
  else
    RunFormatSettingsDialog(this, ComboBoxFormat->GetItemIndex());
}
