/*
 * Shows the program's options on two tabs and copies them between the controls and the global
 * settings record. ReadSettings fills the controls and WriteSettings stores them, while FormShow
 * and the radio buttons' handlers go through UpdateEnabling, which greys what the current choice
 * does not use. Three buttons go round that pair and change stored data by themselves: the default
 * rate and channels, the working folder and the recent files list.
 */
#include "app/dialogs/OptionsForm.h"

#include <memory>

#include "app/ControlLayout.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/MainForm.h"
#include "app/ShellFolders.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "engine/dsp/SampleRates.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/OwnedObject.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "suite/bars/BarMRUListItem.h"

TOptionsForm::TOptionsForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Options", 420, 300);
  PageControl = AddControl<TPageControl>(this, 8, 8, 404, 250);
  // Makes a sheet and attaches it to the page control. The two calls below run in tab order, and
  // the sheets must exist before the group boxes that name them as parent.
  auto Page = [this](const char* Caption) {
    TTabSheet* Sheet = TTabSheet::Create(this);
    Sheet->SetPageControl(PageControl);
    Sheet->SetCaption(Caption);
    return Sheet;
  };
  TabSheetGeneral = Page("General");
  TabSheetAudioProcessing = Page("Audio Processing");

  GroupBoxWhenCreating = AddControl<TGroupBox>(this, TabSheetGeneral, 8, 8, 380, 96, "&When creating a new file");
  RadioButtonPrompt =
      AddControl<TRadioButton>(this, GroupBoxWhenCreating, 12, 20, 356, 17, "&Prompt for Sample Rate and Channels");
  RadioButtonUseDefault =
      AddControl<TRadioButton>(this, GroupBoxWhenCreating, 12, 40, 356, 17, "&Use Default Sample Rate and Channels");
  ButtonSetDefault =
      AddControl<TButton>(this, GroupBoxWhenCreating, 30, 62, 240, 25, "&Set Default Sample Rate and Channels");
  GroupBoxOptions = AddControl<TGroupBox>(this, TabSheetGeneral, 8, 110, 380, 100, "Options");
  CheckBoxAutorearrange = AddControl<TCheckBox>(this, GroupBoxOptions, 12, 20, 356, 17,
                                                "&Auto re-arrange file windows so that they are all visible");
  CheckBoxAddToExplore =
      AddControl<TCheckBox>(this, GroupBoxOptions, 12, 40, 356, 17, "&Add Sonvelt into Windows &Explorer context menu");
  ButtonDeleteRecent = AddControl<TButton>(this, GroupBoxOptions, 12, 64, 180, 25, "Delete &Recent Files List");

  GroupBoxWorkingFolder = AddControl<TGroupBox>(this, TabSheetAudioProcessing, 8, 8, 380, 92, "Audio &Working Folder");
  RadioButtonUseDefaultFolder =
      AddControl<TRadioButton>(this, GroupBoxWorkingFolder, 12, 20, 356, 17, "Use Default User Data Folder");
  RadioButtonUseSpecifiedFolder =
      AddControl<TRadioButton>(this, GroupBoxWorkingFolder, 12, 40, 356, 17, "Use this Specified Folder");
  EditFolder = AddControl<TEdit>(this, GroupBoxWorkingFolder, 30, 60, 300, 21);
  // Typing is barred, so a new folder can come in just through ButtonFolderClick, which tests that
  // files can be written there. An editable field would let WriteSettings store an untested path.
  EditFolder->SetReadOnly(true);
  ButtonFolder = AddControl<TButton>(this, GroupBoxWorkingFolder, 336, 59, 30, 23, "...");
  GroupBoxPlayOptions = AddControl<TGroupBox>(this, TabSheetAudioProcessing, 8, 106, 380, 104, "Play Options");
  CheckBoxPlayAfterOpen =
      AddControl<TCheckBox>(this, GroupBoxPlayOptions, 12, 20, 356, 17, "Play file automatically when opened");
  CheckBoxPlayAfterEdit =
      AddControl<TCheckBox>(this, GroupBoxPlayOptions, 12, 40, 356, 17, "Automatic &playback after any edit or effect");
  CheckBoxPlayAfterBookbark =
      AddControl<TCheckBox>(this, GroupBoxPlayOptions, 12, 60, 356, 17, "Play file automatically after go to bookmark");
  CheckBoxPlayAfterRegion =
      AddControl<TCheckBox>(this, GroupBoxPlayOptions, 12, 80, 356, 17, "Play file automatically after select region");
  PageControl->SetActivePage(TabSheetGeneral);

  AddOkCancelButtons(this, 174, 266, ButtonOK, ButtonCancel);
  ButtonHelp = AddControl<TButton>(this, 338, 266, 75, 25, "&Help");

  RadioButtonPrompt->OnClick = TNotifyEvent(this, &TOptionsForm::RadioButtonPromptClick);
  RadioButtonUseDefault->OnClick = TNotifyEvent(this, &TOptionsForm::RadioButtonUseDefaultClick);
  // Both folder radio buttons share one handler: whichever is clicked, UpdateEnabling reads the
  // state of the pair afresh.
  RadioButtonUseDefaultFolder->OnClick = TNotifyEvent(this, &TOptionsForm::RadioButtonUseDefaultFolderClick);
  RadioButtonUseSpecifiedFolder->OnClick = TNotifyEvent(this, &TOptionsForm::RadioButtonUseDefaultFolderClick);
  ButtonSetDefault->OnClick = TNotifyEvent(this, &TOptionsForm::ButtonSetDefaultClick);
  ButtonFolder->OnClick = TNotifyEvent(this, &TOptionsForm::ButtonFolderClick);
  ButtonDeleteRecent->OnClick = TNotifyEvent(this, &TOptionsForm::ButtonDeleteRecentClick);
  ButtonHelp->OnClick = TNotifyEvent(this, &TOptionsForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
  OnShow = TNotifyEvent(this, &TOptionsForm::FormShow);
}

// Each pair of radio buttons is set from a single flag and its opposite, so exactly one of the two
// is checked whatever is stored. Call it before the form is shown, because FormShow derives the
// enabled controls from these checks.
void TOptionsForm::ReadSettings() {
  const TGlobalVars& G = *GlobalVarsRecord;
  RadioButtonPrompt->SetChecked(G.OP_PromptNewFile);
  RadioButtonUseDefault->SetChecked(!G.OP_PromptNewFile);
  CheckBoxAutorearrange->SetChecked(G.OP_TileFormAfter);
  CheckBoxAddToExplore->SetChecked(G.OP_AddToExplorer);
  RadioButtonUseDefaultFolder->SetChecked(G.OP_UseDefFolder);
  RadioButtonUseSpecifiedFolder->SetChecked(!G.OP_UseDefFolder);
  EditFolder->SetText(G.OP_WorkingFolder);
  CheckBoxPlayAfterOpen->SetChecked(G.OP_PlayAfterOpened);
  CheckBoxPlayAfterEdit->SetChecked(G.OP_PlayAfterEdit);
  CheckBoxPlayAfterBookbark->SetChecked(G.OP_PlayAfterBookmark);
  CheckBoxPlayAfterRegion->SetChecked(G.OP_PlayAfterRegion);
}

// Reads one button of each radio pair, since the other is its opposite. The folder text is stored
// even when the default folder is chosen, so the specified folder is still there when the user
// switches back to it.
void TOptionsForm::WriteSettings() {
  TGlobalVars& G = *GlobalVarsRecord;
  G.OP_PromptNewFile = RadioButtonPrompt->GetChecked();
  G.OP_TileFormAfter = CheckBoxAutorearrange->GetChecked();
  G.OP_AddToExplorer = CheckBoxAddToExplore->GetChecked();
  G.OP_UseDefFolder = RadioButtonUseDefaultFolder->GetChecked();
  G.OP_WorkingFolder = EditFolder->GetText();
  G.OP_PlayAfterOpened = CheckBoxPlayAfterOpen->GetChecked();
  G.OP_PlayAfterEdit = CheckBoxPlayAfterEdit->GetChecked();
  G.OP_PlayAfterBookmark = CheckBoxPlayAfterBookbark->GetChecked();
  G.OP_PlayAfterRegion = CheckBoxPlayAfterRegion->GetChecked();
}

// The rate and channels button goes with "Use Default", and the folder field and its picker go
// with "Use this Specified Folder". Everything is derived from the radio buttons, so it may be
// called at any time and in any order.
void TOptionsForm::UpdateEnabling() {
  ButtonSetDefault->SetEnabled(RadioButtonUseDefault->GetChecked());
  EditFolder->SetEnabled(RadioButtonUseSpecifiedFolder->GetChecked());
  ButtonFolder->SetEnabled(RadioButtonUseSpecifiedFolder->GetChecked());
}

// SetChecked in ReadSettings need not raise a click, so the enabling is worked out once more here,
// before the user sees the form.
void TOptionsForm::FormShow(TObject*) {
  ApplyHintFont(this);
  UpdateEnabling();
}

void TOptionsForm::RadioButtonPromptClick(TObject*) { UpdateEnabling(); }
void TOptionsForm::RadioButtonUseDefaultClick(TObject*) { UpdateEnabling(); }
void TOptionsForm::RadioButtonUseDefaultFolderClick(TObject*) { UpdateEnabling(); }

// Opens the rate and channels dialog on the stored defaults and writes the answer straight into
// the settings record. WriteSettings does not touch these two fields, so cancelling the options
// dialog afterwards does not bring the old values back.
void TOptionsForm::ButtonSetDefaultClick(TObject*) {
  TGlobalVars& G = *GlobalVarsRecord;
  TOwned<TConvertSampleRateForm> Dialog(TConvertSampleRateForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  // A rate off the list stays itself; one the program cannot make (a damaged
  // setting) would make every new file fail.
  Dialog->SelectRate(IsSupportedSampleRate(G.OP_DefSample) ? G.OP_DefSample : 44100);
  Dialog->SelectChannels(G.OP_DefChannel);
  // Any answer but OK leaves both defaults as they were.
  if (Dialog->ShowModal() != mrOk) return;
  G.OP_DefSample = Dialog->ChosenRate();
  G.OP_DefChannel = Dialog->ChosenChannels();
}

void TOptionsForm::ButtonFolderClick(TObject*) {
  // The picker opens at the folder the field names.
  std::string Folder = EditFolder->GetText();
  // Folder goes in as the starting point and comes back as the choice. When the picker reports no
  // choice, neither the setting nor the field is changed.
  if (!BrowseForFolder(GetHandle(), Folder, "Please select a folder", 65)) return;
  // Taken at once, whichever button closes the dialog; a folder no file can be
  // written into is refused here, before it names the working folder.
  if (const std::string Why = FolderWriteProblem(Folder); !Why.empty()) {
    Application->MessageBox(
        "\"" + Folder + "\" cannot be the audio working folder: " + Why + "\r\n\r\nPlease select another folder.",
        Application->GetTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  // The setting and the field change together. If the field kept the old text, a later OK would
  // write that old folder back over the new one through WriteSettings.
  GlobalVarsRecord->OP_WorkingFolder = Folder;
  EditFolder->SetText(Folder);
}

void TOptionsForm::ButtonDeleteRecentClick(TObject*) {
  // Both No and Cancel keep the list; just an explicit Yes goes on.
  if (Application->MessageBox("Are you sure you want to delete your recent files list?", Application->GetTitle(),
                              MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
    return;
  // The list lives in the main form's menu bar, so without a main form there is nothing to clear.
  if (!MainFormInstance) return;
  MainFormInstance->dxBarMRUFiles->GetItems()->Clear();
  // Saved straight after clearing, so that the emptied list is the one stored and not the former
  // one.
  MainFormInstance->SaveRecentFiles();
}

void TOptionsForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::APPOptions); }
