// The batch converter's window: its wizard, the file list and the output choices.
// The command list is in BatchCommandList.cpp, the run in BatchConversionRun.cpp.
#include "app/dialogs/BatchConverterForm.h"

#include <shellapi.h>

#include <algorithm>

#include "app/BusyCursor.h"
#include "app/ControlLayout.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/ResourceImages.h"
#include "app/ShellFolders.h"
#include "app/dialogs/BatchItems.h"
#include "app/dialogs/FormatSettingsDialog.h"
#include "engine/codecs/DamageTally.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/SaveFormats.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Button.h"
#include "framework/Canvas.h"
#include "framework/Colors.h"
#include "framework/Dialogs.h"
#include "framework/DropFiles.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Font.h"
#include "framework/Format.h"
#include "framework/ImageList.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "framework/StringUtils.h"
#include "framework/WithUpdate.h"
#include "res/ResourceIds.h"
#include "skins/PngObject.h"

namespace {

// The form owns the action and its handler is bound to that same form, so Execute has to be a
// member of TBatchConverterForm. Joining List puts the action under the list's OnUpdate, where
// ActionListUpdate decides whether it is enabled.
TAction* NewAction(TBatchConverterForm* Form, TActionList* List, const std::string& Caption,
                   void (TBatchConverterForm::*Execute)(TObject*)) {
  TAction* Action = TAction::Create(Form);
  Action->SetActionList(List);
  Action->SetCaption(Caption);
  Action->OnExecute = TNotifyEvent(Form, Execute);
  return Action;
}

// The button gets no caption or click handler here; both come from the action, so a button and a
// menu item that share an action stay alike. The height is 25 for each of these buttons.
TButton* NewActionButton(TComponent* Owner, TWinControl* Parent, int Left, int Top, int Width, TAction* Action) {
  TButton* Button = AddControl<TButton>(Owner, Parent, Left, Top, Width, 25);
  Button->SetAction(Action);
  return Button;
}

// The items carry the same actions as the buttons, in the order given. They are owned by Owner, as
// the menu is.
TPopupMenu* NewPopup(TComponent* Owner, std::initializer_list<TAction*> Actions) {
  TPopupMenu* Menu = TPopupMenu::Create(Owner);
  for (TAction* Action : Actions) {
    TMenuItem* Item = TMenuItem::Create(Owner);
    Item->SetAction(Action);
    Menu->GetItems()->Add(Item);
  }
  return Menu;
}

// Both lists of the wizard are made here, so a change to the bounds or options reaches both. The
// list ends at 20 + 222 = 242, which leaves room for the row of buttons the pages place at 248.
TListView* NewList(TComponent* Owner, TWinControl* Parent, const char* First, int FirstWidth, const char* Second,
                   int SecondWidth) {
  TListView* List = AddControl<TListView>(Owner, Parent, 10, 20, 588, 222);
  List->SetViewStyle(vsReport);
  List->SetMultiSelect(true);
  List->SetRowSelect(true);
  List->SetReadOnly(true);
  // The selection stays visible when the focus moves to a button below the list, so the user still
  // sees what Remove or Settings will act on.
  List->SetHideSelection(false);
  for (auto [Caption, Width] : {std::pair{First, FirstWidth}, std::pair{Second, SecondWidth}}) {
    TListColumn* Column = List->AddColumn();
    Column->SetCaption(Caption);
    Column->SetWidth(Width);
  }
  return List;
}

// A step can be shown while the form itself is not on screen. Then the focus stays where it is,
// since only a visible window that accepts focus can take it.
void FocusIfShown(TWinControl* Control) {
  if (Control->CanFocus() && IsWindowVisible(Control->GetHandle())) Control->SetFocus();
}

}  // namespace

TBatchConverterForm::TBatchConverterForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Batch Converter", 640, 420, TDialogFrame::DialogBorder);
  SetKeyPreview(true);
  OnKeyDown = TKeyEvent(this, &TBatchConverterForm::FormKeyDown);
  OnClose = TCloseEvent(this, &TBatchConverterForm::FormClose);
  // The order of these calls matters. The Build methods hand the actions to buttons and menus, so
  // the actions must exist first, and BuildSteps makes the tab sheets that the three page builders
  // use as parents.
  CreateActions();
  BuildSteps();
  BuildFilePage();
  BuildCommandPage();
  BuildOutputPage();
  BuildWizardButtons();
  AudioFileIn = TAudioFile2::Create(this);
  AudioFileOut = TAudioFile2::Create(this);
  AudioTransform = TAudioTransform2::Create(this);
  LameEnc = TAudioFile2LameEnc::Create(this);
  AudioInfo = TAudioInformation2::Create(this);
  AudioFileIn->SetOptionFlag(true);
  AudioFileOut->SetOptionFlag(true);
  AudioInfo->SetOptionFlag(true);
  ResetRun();
  ShowStep(0);
  FCancel = true;
  // This needs the controls of BuildOutputPage, because it sets them and then runs their click
  // handlers.
  ReadOutputSettings();
  OnShow = TNotifyEvent(this, &TBatchConverterForm::FormShow);
}

void TBatchConverterForm::CreateActions() {
  ActionList = TActionList::Create(this);
  // One handler serves the whole list, so a new action needs its enabling rule in ActionListUpdate
  // or in the handler of the control it depends on.
  ActionList->OnUpdate = TActionEventHandler(this, &TBatchConverterForm::ActionListUpdate);
  ActionAddFile = NewAction(this, ActionList, "Add File...", &TBatchConverterForm::ActionAddFileExecute);
  ActionAddFolder = NewAction(this, ActionList, "Add Folder...", &TBatchConverterForm::ActionAddFolderExecute);
  ActionRemoveFile = NewAction(this, ActionList, "Remove", &TBatchConverterForm::ActionRemoveFileExecute);
  ActionSelectAll = NewAction(this, ActionList, "Select All", &TBatchConverterForm::ActionSelectAllExecute);
  ActionBack = NewAction(this, ActionList, "< &Back", &TBatchConverterForm::ActionBackExecute);
  ActionNext = NewAction(this, ActionList, "&Next >", &TBatchConverterForm::ActionNextExecute);
  ActionFormatSettings =
      NewAction(this, ActionList, "Format Settings", &TBatchConverterForm::ActionFormatSettingsExecute);
  ActionBrowseFolder = NewAction(this, ActionList, "...", &TBatchConverterForm::ActionBrowseFolderExecute);
  ActionAddCommand = NewAction(this, ActionList, "Add", &TBatchConverterForm::ActionAddCommandExecute);
  ActionRemoveCommand = NewAction(this, ActionList, "Remove", &TBatchConverterForm::ActionRemoveCommandExecute);
  ActionCommandSettings = NewAction(this, ActionList, "Settings", &TBatchConverterForm::ActionCommandSettingsExecute);
}

void TBatchConverterForm::BuildSteps() {
  PanelTop = AddControl<TPanel>(this, 0, 0, 640, 54);
  PanelTop->SetBevelOuter(bvNone);
  PanelTop->SetColor(clWindow);
  LabelStep = AddControl<TLabel>(this, PanelTop, 14, 8, 200, 14, "Step 1:");
  LabelStep->GetFont()->SetStyle({fsBold});
  LabelStepDetail = AddControl<TLabel>(this, PanelTop, 28, 24, 600, 28);
  LabelStepDetail->SetAutoSize(false);
  LabelStepDetail->SetWordWrap(true);
  // An auto-sizing label may have fitted itself to its text when it was made, so the bounds are
  // given again once auto-sizing is off.
  LabelStepDetail->SetBounds(28, 24, 600, 28);

  PageControl = AddControl<TPageControl>(this, 8, 60, 624, 314);
  // The loop goes over the addresses of the members, so each new sheet lands in its own field. The
  // order fixes the page numbers 0, 1 and 2 that ShowStep, the key handler and the Back and Next
  // handlers rely on.
  for (TTabSheet** Sheet : {&TabSheetFiles, &TabSheetCommands, &TabSheetOutput}) {
    *Sheet = TTabSheet::Create(this);
    (*Sheet)->SetPageControl(PageControl);
  }
}

void TBatchConverterForm::BuildFilePage() {
  ImageList = TImageList::Create(this);
  ImageList->SetWidth(16);
  ImageList->SetHeight(16);
  try {
    TOwned<TPNGObject> Png = MakeOwned<TPNGObject>();
    LoadPngResource(Png.get(), IDP_AUDIOFILE);
    TOwned<TBitmap> Glyph = MakeOwned<TBitmap>();
    Glyph->SetSize(16, 16);
    // The picture is drawn over a fuchsia ground and added with fuchsia as its mask colour, so
    // what the picture leaves uncovered shows as transparent in the list. The two colours have to
    // match.
    Glyph->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    Glyph->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
    Png->Draw(Glyph->GetCanvas(), RECT{0, 0, 16, 16});
    ImageList->AddMasked(Glyph.get(), clFuchsia);
  } catch (const Exception&) {
    // A program built without its pictures lists its files without one.
  }
  GroupBoxFiles = AddControl<TGroupBox>(this, TabSheetFiles, 4, 4, 608, 282, "File List");
  ListViewFiles = NewList(this, GroupBoxFiles, "File", 150, "Path", 240);
  ListViewFiles->SetSmallImages(ImageList);
  ButtonAddFile = NewActionButton(this, GroupBoxFiles, 10, 248, 90, ActionAddFile);
  ButtonAddFolder = NewActionButton(this, GroupBoxFiles, 106, 248, 90, ActionAddFolder);
  ButtonRemoveFile = NewActionButton(this, GroupBoxFiles, 202, 248, 90, ActionRemoveFile);
  // Select All has neither a button nor an entry in this menu; FormKeyDown calls its handler on
  // Ctrl+A.
  PopupMenuFiles = NewPopup(this, {ActionAddFile, ActionRemoveFile});
  ListViewFiles->SetPopupMenu(PopupMenuFiles);
}

void TBatchConverterForm::BuildCommandPage() {
  GroupBoxCommands = AddControl<TGroupBox>(this, TabSheetCommands, 4, 4, 608, 282, "&Command List");
  ListViewCommand = NewList(this, GroupBoxCommands, "Command", 150, "Settings", 350);
  ListViewCommand->OnDblClick = TNotifyEvent(this, &TBatchConverterForm::ListViewCommandDblClick);
  ButtonAddCommand = NewActionButton(this, GroupBoxCommands, 10, 248, 90, ActionAddCommand);
  ButtonRemoveCommand = NewActionButton(this, GroupBoxCommands, 106, 248, 90, ActionRemoveCommand);
  ButtonCommandSettings = NewActionButton(this, GroupBoxCommands, 202, 248, 90, ActionCommandSettings);
  PopupMenuCommands = NewPopup(this, {ActionAddCommand, ActionRemoveCommand, ActionCommandSettings});
  ListViewCommand->SetPopupMenu(PopupMenuCommands);
}

void TBatchConverterForm::BuildOutputPage() {
  GroupBoxFormat = AddControl<TGroupBox>(this, TabSheetOutput, 4, 4, 608, 72, "&Output File Format");
  RadioButtonSameFormat =
      AddControl<TRadioButton>(this, GroupBoxFormat, 10, 18, 590, 17,
                               "Use the &same file format that was used to load the files (use .mp3 for default)");
  RadioButtonConvertFormat = AddControl<TRadioButton>(this, GroupBoxFormat, 10, 43, 150, 17, "&Convert to file format");
  ComboBoxFormat = AddControl<TComboBox>(this, GroupBoxFormat, 164, 41, 80, 21);
  ComboBoxFormat->SetStyle(csDropDownList);
  // The items follow the order of SaveFormatTypes, so an item's index is also the index into that
  // table. The settings record stores this index and the format settings dialog receives it, so
  // reordering the table changes what a stored choice means.
  for (const TSaveFormatType& Type : SaveFormatTypes) ComboBoxFormat->GetItems()->Add(Type.Ext);
  ComboBoxFormat->OnChange = TNotifyEvent(this, &TBatchConverterForm::ComboBoxFormatChange);
  ButtonFormatSettings = NewActionButton(this, GroupBoxFormat, 252, 39, 100, ActionFormatSettings);
  // Both buttons share one handler. It reads which one is checked rather than who called it, which
  // also lets ReadOutputSettings call it directly.
  for (TRadioButton* Radio : {RadioButtonSameFormat, RadioButtonConvertFormat})
    Radio->OnClick = TNotifyEvent(this, &TBatchConverterForm::RadioButtonFormatClick);

  GroupBoxFolder = AddControl<TGroupBox>(this, TabSheetOutput, 4, 82, 608, 72, "&Output Folder");
  RadioButtonSameFolder = AddControl<TRadioButton>(
      this, GroupBoxFolder, 10, 18, 590, 17,
      "Use the sa&me folder that the files were loaded from (rename files if format is the same)");
  RadioButtonSaveTo = AddControl<TRadioButton>(this, GroupBoxFolder, 10, 43, 150, 17, "S&ave to this folder");
  EditFolder = AddControl<TEdit>(this, GroupBoxFolder, 164, 41, 396, 21);
  // The user can't type here; the text comes from the settings record or from the folder picker.
  EditFolder->SetReadOnly(true);
  ButtonBrowseFolder = AddControl<TButton>(this, GroupBoxFolder, 566, 40, 30, 23);
  ButtonBrowseFolder->SetAction(ActionBrowseFolder);
  for (TRadioButton* Radio : {RadioButtonSameFolder, RadioButtonSaveTo})
    Radio->OnClick = TNotifyEvent(this, &TBatchConverterForm::RadioButtonFolderClick);

  GroupBoxProcessing = AddControl<TGroupBox>(this, TabSheetOutput, 4, 160, 608, 122, "&Processing Files");
  GroupBoxProcessing->SetVisible(false);
  LabelFile = AddControl<TLabel>(this, GroupBoxProcessing, 10, 20, 588, 14, "...");
  // As with the step heading, the bounds are set again after auto-sizing is off, so the label
  // keeps its full width whatever file name it shows.
  LabelFile->SetAutoSize(false);
  LabelFile->SetBounds(10, 20, 588, 14);
  LabelStatus = AddControl<TLabel>(this, GroupBoxProcessing, 10, 44, 76, 14, "Status = 0%");
  ProgressBarFile = AddControl<TProgressBar>(this, GroupBoxProcessing, 90, 42, 420, 16);
  LabelBatch = AddControl<TLabel>(this, GroupBoxProcessing, 10, 70, 76, 14, "Batch = 0%");
  ProgressBarBatch = AddControl<TProgressBar>(this, GroupBoxProcessing, 90, 68, 420, 16);
  ButtonCancelRun = AddControl<TButton>(this, GroupBoxProcessing, 522, 86, 75, 25, "&Cancel");
  ButtonCancelRun->OnClick = TNotifyEvent(this, &TBatchConverterForm::ButtonCancelRunClick);
}

void TBatchConverterForm::BuildWizardButtons() {
  ButtonBack = NewActionButton(this, this, 316, 386, 75, ActionBack);
  ButtonNext = NewActionButton(this, this, 394, 386, 75, ActionNext);
  // Enter presses Next, and Finish on the last page, while Escape presses the Cancel button below.
  ButtonNext->SetDefault(true);
  ButtonCancel = AddControl<TButton>(this, 476, 386, 75, 25, "&Cancel");
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetModalResult(mrCancel);
  ButtonHelp = AddControl<TButton>(this, 557, 386, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TBatchConverterForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
}

void TBatchConverterForm::ReadOutputSettings() {
  const TGlobalVars& G = *GlobalVarsRecord;
  // Both flags are copied before any button is set. The click handlers write the same fields of
  // the record, so reading a flag later could give a value taken from buttons that are only half
  // set.
  const bool SameFormat = G.BatchFileFormatUseTheSame, SameFolder = G.BatchFileSaveFolderUseTheSame;
  RadioButtonSameFormat->SetChecked(SameFormat);
  RadioButtonConvertFormat->SetChecked(!SameFormat);
  ComboBoxFormat->SetItemIndex(G.BatchFileFormatIndex);
  RadioButtonSameFolder->SetChecked(SameFolder);
  RadioButtonSaveTo->SetChecked(!SameFolder);
  EditFolder->SetText(G.BatchFileSaveFolderpath);
  // Setting a button to the state it already has need not raise a click, so both handlers are run
  // once to bring the dependent controls in line with the choices.
  RadioButtonFormatClick(this);
  RadioButtonFolderClick(this);
}

void TBatchConverterForm::FormShow(TObject*) { ApplyHintFont(this); }

void TBatchConverterForm::CreateWnd() {
  // The base call comes first because it makes the window that is registered for drops below.
  TForm::CreateWnd();
  // Each new window of the form takes dropped files again.
  DragAcceptFiles(this, true);
}

void TBatchConverterForm::BeforeDestruction() {
  // The rows hold only pointers to their objects, so these are freed here, while the list views
  // still exist.
  ClearLists();
  TForm::BeforeDestruction();
}

void TBatchConverterForm::ClearLists() {
  for (TListView* List : {ListViewFiles, ListViewCommand}) {
    TListItems* Items = List->GetItems();
    for (int I = 0; I < Items->GetCount(); ++I) {
      // Whatever is stored as a row's data must be a TObject, since it is freed through that type.
      // The pointer is cleared right after, so no row refers to a freed object while Clear removes
      // the rows.
      Free(static_cast<TObject*>(Items->GetItem(I)->GetData()));
      Items->GetItem(I)->SetData(nullptr);
    }
    Items->Clear();
  }
}

void TBatchConverterForm::Dispatch(TMessage& Message) {
  // The drop is handled in full here and does not reach the base class.
  if (Message.Msg == WM_DROPFILES) {
    WMDropFiles(reinterpret_cast<HDROP>(Message.WParam));
    Message.Result = 0;
    return;
  }
  // Closing the window while a run goes on asks to stop it, as its Cancel does.
  if (Message.Msg == WM_CLOSE && FRunning) {
    // The message ends here, so the window stays open and the run gets to react to the request
    // first.
    ButtonCancelRunClick(this);
    return;
  }
  TForm::Dispatch(Message);
}

int TBatchConverterForm::AskUser(const std::string& Text, UINT Flags) {
  return Application->MessageBox(Text, Application->GetTitle(), Flags);
}

bool TBatchConverterForm::ExecuteOpenDialog(std::vector<std::string>& Files) {
  // The dialog is freed on each way out of the method, also when the user cancels.
  TOwned<TOpenDialog> Dialog(TOpenDialog::Create(this));
  Dialog->SetFilter(AudioFilesFilter());
  Dialog->SetOptions({ofHideReadOnly, ofAllowMultiSelect, ofPathMustExist, ofFileMustExist, ofEnableSizing});
  Dialog->SetInitialDir(GlobalVarsRecord->LastOpenDir);
  if (!Dialog->Execute()) return false;
  for (int I = 0; I < Dialog->GetFiles()->GetCount(); ++I) Files.push_back(Dialog->GetFiles()->GetStrings(I));
  // True means that Files holds at least one path, which lets the caller use its first element
  // without a check.
  return !Files.empty();
}

bool TBatchConverterForm::ExecuteBrowseForFolder(std::string& Folder) {
  return BrowseForFolder(GetHandle(), Folder, "Please select a folder", 0x41);
}

// --- The wizard ---

void TBatchConverterForm::ShowStep(int Page) {
  // With all tabs hidden the user can't change pages by clicking them; Back and Next are the way
  // through. The active page is set after the hiding, and its index is the wizard's only record of
  // the current step.
  for (int I = 0; I < PageControl->GetPageCount(); ++I) PageControl->GetPage(I)->SetTabVisible(false);
  PageControl->SetActivePageIndex(Page);
}

void TBatchConverterForm::ActionListUpdate(TBasicAction* Action, bool& Handled) {
  // The call comes once for each action of the list. All are reported as handled, but the work
  // below is done only on the call for Next, which covers the whole wizard.
  Handled = true;
  // One pass over the whole wizard per idle time.
  if (Action != ActionNext) return;
  const int Page = PageControl->GetActivePageIndex();
  const int Files = ListViewFiles->GetItems()->GetCount();
  ActionRemoveFile->SetEnabled(ListViewFiles->GetSelCount() > 0);
  ActionSelectAll->SetEnabled(Files > 0);
  ActionRemoveCommand->SetEnabled(ListViewCommand->GetSelCount() > 0);
  ActionCommandSettings->SetEnabled(ListViewCommand->GetSelCount() > 0);
  ActionBack->SetEnabled(!FRunning && Page > 0);
  static const char* const Details[] = {
      "Click on the Add File or Add Folder button to select the files or folder you want to process.",
      "Click Add to select the commands you want to apply to files.",
      "Select the output format and folder then click Finish."};
  // Without an active page the index is -1, which would read outside Details, so the heading and
  // Next are left as they are.
  if (Page < 0 || Page > 2) return;
  LabelStep->SetCaption("Step " + std::to_string(Page + 1) + ":");
  LabelStepDetail->SetCaption(Details[Page]);
  ActionNext->SetCaption(Page == 2 ? "&Finish" : "&Next >");
  // Only the first step has a condition: with 0 files Next is off, with 1 it is on. On page 1 an
  // empty command list is fine, since files can be converted without any effect.
  ActionNext->SetEnabled(!FRunning && (Page != 0 || Files > 0));
}

void TBatchConverterForm::ActionNextExecute(TObject*) {
  switch (PageControl->GetActivePageIndex()) {
    case 0:
      // The action's enabled state is refreshed only in idle time, so the count is checked again
      // at the moment of the click.
      if (ListViewFiles->GetItems()->GetCount() == 0) return;
      ShowStep(1);
      FocusIfShown(ListViewCommand);
      break;
    case 1:
      ShowStep(2);
      FocusIfShown(RadioButtonSameFormat);
      break;
    case 2:
      // A second Finish during a run must not start another one inside it, as a run processes
      // pending messages while it works.
      if (!FRunning) ConvertAllFiles();
      break;
  }
}

void TBatchConverterForm::ActionBackExecute(TObject*) {
  switch (PageControl->GetActivePageIndex()) {
    case 1:
      ShowStep(0);
      FocusIfShown(ListViewFiles);
      break;
    case 2:
      if (FRunning) return;
      ShowStep(1);
      FocusIfShown(ListViewCommand);
      break;
  }
}

void TBatchConverterForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // The form sees keys before the focused control does. During a run they are left alone, so no
  // shortcut can change the lists the run works on.
  if (FRunning) return;
  const int Page = PageControl->GetActivePageIndex();
  // Alt is ruled out because AltGr arrives as Ctrl+Alt on Windows. Setting Key to 0 afterwards
  // keeps the focused control from handling the same key again.
  if (Key == 'A' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Page == 0) {
    ActionSelectAllExecute(this);
    Key = 0;
  } else if (Key == VK_DELETE && Shift.Empty() && (Page == 0 || Page == 1)) {
    if (Page == 0)
      ActionRemoveFileExecute(this);
    else
      ActionRemoveCommandExecute(this);
    Key = 0;
  }
}

void TBatchConverterForm::FormClose(TObject*, TCloseAction&) {
  TGlobalVars& G = *GlobalVarsRecord;
  // The output choices are stored however the window closes, so they outlast a cancelled wizard
  // too.
  G.BatchFileFormatUseTheSame = RadioButtonSameFormat->GetChecked();
  G.BatchFileFormatIndex = ComboBoxFormat->GetItemIndex();
  G.BatchFileSaveFolderUseTheSame = RadioButtonSameFolder->GetChecked();
  G.BatchFileSaveFolderpath = EditFolder->GetText();
}

void TBatchConverterForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::BatchConverter); }

// --- The file list ---

TListItem* TBatchConverterForm::FindBatchFile(const std::string& Path) {
  // The path is split just as AddBatchFile splits it, so the parts compare directly with the row.
  // "C:\Music\A.wav" gives "A.wav" and "C:\Music\", and a later "c:\music\a.WAV" finds that row.
  // The search walks the whole list for each file added.
  const std::string Name = ExtractFileName(Path), Folder = ExtractFilePath(Path);
  TListItems* Items = ListViewFiles->GetItems();
  for (int I = 0; I < Items->GetCount(); ++I) {
    TListItem* Item = Items->GetItem(I);
    // Names and folders that differ only in case are one file, as the file system takes them.
    if (AnsiSameText(Item->GetCaption(), Name) && Item->GetSubItems()->GetCount() > 0 &&
        AnsiSameText(Item->GetSubItems()->GetStrings(0), Folder))
      return Item;
  }
  return nullptr;
}

void TBatchConverterForm::AddBatchFile(const std::string& Path) {
  // Missing files and unsupported kinds are passed over silently. This also lets AddBatchFolder
  // hand over everything it finds, since sub-folders and the "." and ".." entries are not files.
  if (!FileExists(Path) || !IsSupportedAudioExt(ExtractFileExt(Path))) return;
  try {
    if (FindBatchFile(Path)) return;
    TListItem* Item = ListViewFiles->GetItems()->Add();
    TBatchFileItem* File = TBatchFileItem::Create();
    File->FileName = ExtractFileName(Path);
    File->Folder = ExtractFilePath(Path);
    // From here on the row is responsible for the object; DeleteSelectedItems and ClearLists free
    // it.
    Item->SetData(File);
    Item->SetCaption(File->FileName);
    Item->SetImageIndex(0);
    // The folder has to be sub-item 0, where FindBatchFile looks for it.
    Item->GetSubItems()->Add(File->Folder);
  } catch (const Exception&) {
    // The exception ends here, so one bad file costs a message and the caller goes on with the
    // next.
    AskUser("An error occurred while adding file:\r\n\r\n" + TDamageTally::DamagedOrUnsupportedText(Path),
            MB_OK | MB_ICONERROR);
  }
}

// A list that takes many files at once shows them when all are in: redrawn for
// each, 200 files took seconds.
void TBatchConverterForm::AddBatchFiles(const std::vector<std::string>& Paths) {
  WithUpdate(ListViewFiles->GetItems(), [&] {
    for (const std::string& Path : Paths) AddBatchFile(Path);
  });
}

void TBatchConverterForm::AddBatchFolder(const std::string& Folder) {
  TBusyScope Busy;
  // With the backslash ensured, "C:\Music" and "C:\Music\" give the same paths, so duplicates are
  // recognised either way.
  const std::string Dir = IncludeBackslash(Folder);
  TSearchRec Found;
  // A result other than 0 means nothing was found and no search is open, so there is nothing to
  // close on this way out.
  if (FindFirst(Dir + "*.*", faAnyFile, Found) != 0) return;
  WithUpdate(ListViewFiles->GetItems(), [&] {
    do {
      AddBatchFile(Dir + Found.Name);
    } while (FindNext(Found) == 0);
  });
  FindClose(Found);
}

void TBatchConverterForm::WMDropFiles(HDROP Drop) {
  // Each name is read at its own length, however long the path.
  const TDroppedFiles Dropped = ReadDroppedFiles(Drop);
  TBusyScope Busy;
  // A dropped folder opens a further update inside this one, through AddBatchFolder, so WithUpdate
  // has to allow nesting.
  WithUpdate(ListViewFiles->GetItems(), [&] {
    for (const std::string& Path : Dropped.Files) {
      if (DirectoryExists(Path))
        AddBatchFolder(Path);
      else
        AddBatchFile(Path);
    }
  });
}

void TBatchConverterForm::FocusListItem(TListView* List, int Index) {
  TListItems* Items = List->GetItems();
  if (Items->GetCount() == 0) return;
  // With 3 rows left and an Index of 4, min(4, 2) picks row 2, the last. The empty list was ruled
  // out above, so the result is never below 0 for an Index of 0 or more.
  TListItem* Item = Items->GetItem(std::min(Index, Items->GetCount() - 1));
  Item->MakeVisible();
  List->SetSelected(Item);
  Item->SetFocused(true);
}

void TBatchConverterForm::FocusFileItem(int Index) { FocusListItem(ListViewFiles, Index); }

int TBatchConverterForm::DeleteSelectedItems(TListView* List) {
  TListItems* Items = List->GetItems();
  int Lowest = -1;
  // Going from the end down keeps the indexes of the rows still to be visited unchanged by a
  // deletion. It also makes the last value of Lowest the smallest. With rows 1 and 3 of 5
  // selected, row 3 goes first, then row 1, and the result is 1, where the former row 2 now
  // stands.
  for (int I = Items->GetCount() - 1; I >= 0; --I) {
    TListItem* Item = Items->GetItem(I);
    if (!Item->GetSelected()) continue;
    // The object is freed before its row, since the pointer to it is lost with the row.
    Free(static_cast<TObject*>(Item->GetData()));
    Item->SetData(nullptr);
    Items->Delete(I);
    Lowest = I;
  }
  return Lowest;
}

void TBatchConverterForm::ActionAddFileExecute(TObject*) {
  std::vector<std::string> Files;
  if (!ExecuteOpenDialog(Files)) return;
  {
    TBusyScope Busy;
    AddBatchFiles(Files);
  }
  GlobalVarsRecord->LastOpenDir = ExtractFilePath(Files.front());
}

void TBatchConverterForm::ActionAddFolderExecute(TObject*) {
  // The picker opens at the folder files were last opened from, and leaves it so.
  std::string Folder = GlobalVarsRecord->LastOpenDir;
  if (!ExecuteBrowseForFolder(Folder)) return;
  AddBatchFolder(Folder);
}

void TBatchConverterForm::ActionRemoveFileExecute(TObject*) {
  const int Lowest = DeleteSelectedItems(ListViewFiles);
  // The Delete key gets here without asking whether the action is enabled, so an empty selection
  // is possible; it gives -1 and the focus stays put.
  if (Lowest >= 0) FocusFileItem(Lowest);
}

void TBatchConverterForm::ActionSelectAllExecute(TObject*) { ListViewFiles->SelectAll(); }

// --- The output choices ---

void TBatchConverterForm::RadioButtonFormatClick(TObject*) {
  const bool Convert = RadioButtonConvertFormat->GetChecked();
  ComboBoxFormat->SetEnabled(Convert);
  // ActionListUpdate does not touch this action, so the state set here holds until the next click.
  ActionFormatSettings->SetEnabled(Convert);
  ButtonFormatSettings->SetEnabled(Convert);
  // The record follows each click at once instead of waiting for FormClose, so it already holds
  // the choice when Finish is pressed.
  GlobalVarsRecord->BatchFileFormatUseTheSame = RadioButtonSameFormat->GetChecked();
}

void TBatchConverterForm::ComboBoxFormatChange(TObject*) {
  GlobalVarsRecord->BatchFileFormatIndex = ComboBoxFormat->GetItemIndex();
}

void TBatchConverterForm::RadioButtonFolderClick(TObject*) {
  const bool SaveTo = RadioButtonSaveTo->GetChecked();
  // The field, the action and its button are switched together, so the folder can be picked only
  // while "Save to this folder" is chosen.
  EditFolder->SetEnabled(SaveTo);
  ActionBrowseFolder->SetEnabled(SaveTo);
  ButtonBrowseFolder->SetEnabled(SaveTo);
  GlobalVarsRecord->BatchFileSaveFolderUseTheSame = RadioButtonSameFolder->GetChecked();
}

void TBatchConverterForm::ActionFormatSettingsExecute(TObject*) {
  // The dialog gets the position in SaveFormatTypes, not an extension, so it opens on the settings
  // of the format now selected.
  RunFormatSettingsDialog(this, ComboBoxFormat->GetItemIndex());
}

void TBatchConverterForm::ActionBrowseFolderExecute(TObject*) {
  // The picker opens at the folder the field names.
  std::string Folder = EditFolder->GetText();
  if (!ExecuteBrowseForFolder(Folder)) return;
  // The record and the field are changed together, and only after a folder was picked; a cancelled
  // picker leaves both as they were.
  GlobalVarsRecord->BatchFileSaveFolderpath = Folder;
  EditFolder->SetText(Folder);
}
