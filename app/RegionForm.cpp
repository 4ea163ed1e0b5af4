#include "app/RegionForm.h"

#include <vector>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/MarkerItems.h"
#include "app/dialogs/ExportRegionForm.h"
#include "engine/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"

TRegionForm* RegionFormInstance = nullptr;

TRegionForm::TRegionForm(TComponent* AOwner) : TMarkerListForm(AOwner) {
  TRegionForm::SetName("RegionForm");
  BuildWindow("Region List", {"Name", "Time", "File"}, RegionFormPlace);
  ListViewRegionList = FList;
  PopupMenuRegion = FPopup;
  ActionListRegion = FActionList;
  ActionSelect = AddAction("ActionSelect", "Select", "", Bind(this, &TRegionForm::ActionSelectExecute));
  ActionRename = AddAction("ActionRename", "&Rename", "F2", Bind(this, &TRegionForm::ActionRenameExecute));
  ActionSave = AddAction("ActionSave", "&Save", "", Bind(this, &TRegionForm::ActionSaveExecute));
  ActionCopyToNew = AddAction("ActionCopyToNew", "Copy To &New", "", Bind(this, &TRegionForm::ActionCopyToNewExecute));
  ActionDelete = AddAction("ActionDelete", "Delete", "Del", Bind(this, &TRegionForm::ActionDeleteExecute));
  ActionSelectAll =
      AddAction("ActionSelectAll", "Select All", "Ctrl+A", Bind(this, &TRegionForm::ActionSelectAllExecute));
  ActionExport = AddAction("ActionExport", "&Export Region(s) to Folder...", "",
                           Bind(this, &TRegionForm::ActionExportExecute));
  ActionHelp = AddAction("ActionHelp", "Help", "F1", Bind(this, &TRegionForm::ActionHelpExecute));
  BuildPopup({ActionSelect, nullptr, ActionRename, ActionSave, ActionCopyToNew, ActionDelete, ActionSelectAll,
              nullptr, ActionExport, nullptr, ActionHelp});
  SetEnablingRules({ActionSelect, ActionRename, ActionSave, ActionDelete, ActionExport, ActionCopyToNew},
                   ActionSelectAll);
  ListViewRegionList->OnDblClick = Bind(this, &TRegionForm::ListViewRegionListDblClick);
  ListViewRegionList->OnColumnClick = Bind(this, &TRegionForm::ListViewRegionListColumnClick);
}

void TRegionForm::BeforeDestruction() {
  if (RegionFormInstance == this) RegionFormInstance = nullptr;
  TMarkerListForm::BeforeDestruction();
}

TListItem* TRegionForm::AddRegion(TRegion* Region) {
  return AddEntry(Region, {Region->TimeText, Region->FileName, std::to_string(Region->MarkerIndex)});
}

void TRegionForm::MarkerMoved(int DocumentId, int MarkerIndex, int Start, int End, const std::string& TimeText) {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    const TMarkerItem* R = EntryData(Entry);
    if (R->MarkerIndex == MarkerIndex && R->DocumentId == DocumentId)
      ShowMarker(Entry, MarkerIndex, Start, End, TimeText);
  }
}

void TRegionForm::ShowMarker(TListItem* Entry, int MarkerIndex, int Start, int End, const std::string& TimeText) {
  auto* R = static_cast<TRegion*>(EntryData(Entry));
  R->MarkerIndex = MarkerIndex;
  R->StartSample = Start;
  R->EndSample = End;
  R->TimeText = TimeText;
  Entry->GetSubItems()->SetStrings(0, TimeText);
  Entry->GetSubItems()->SetStrings(2, std::to_string(MarkerIndex));
}

void TRegionForm::DocumentRenamed(int DocumentId, const std::string& FileName) {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    auto* R = static_cast<TRegion*>(EntryData(Entry));
    if (R->DocumentId != DocumentId || R->FileName == FileName) continue;
    R->FileName = FileName;
    Entry->GetSubItems()->SetStrings(1, FileName);
  }
}

TChildForm* TRegionForm::SelectRegion(TListItem* Entry, bool PlayAfter) {
  TChildForm* Doc = FindDocument(EntryData(Entry)->DocumentId);
  if (!Doc) return nullptr;
  ActivateDocument(Doc);
  TAudioEditor2* E = Doc->AudioEditor;
  IAudioEditor2Markers* Markers = E->GetMarkers();
  // The marker as it is now, not as the entry last saw it.
  Markers->SetCurrentIndex(EntryData(Entry)->MarkerIndex);
  const int Position = Markers->GetPosition(), Length = Markers->GetLength();
  E->SetSelectionActive(false);
  E->SetCursor(Position);
  E->SetSelectionActive(true);
  E->SetSelStart(Position);
  E->SetSelEnd(Position + Length);
  if (PlayAfter && GlobalVarsRecord->OP_PlayAfterRegion && MainFormInstance) MainFormInstance->ActionPlayExecute(this);
  return Doc;
}

void TRegionForm::ActionSelectExecute(TObject*) {
  if (TListItem* Entry = FList->GetSelected()) SelectRegion(Entry, true);
}

void TRegionForm::ActionSaveExecute(TObject*) {
  TListItem* Entry = FList->GetSelected();
  if (Entry && SelectRegion(Entry, true) && MainFormInstance) MainFormInstance->ActionSaveSelectExecute(this);
}

void TRegionForm::ActionCopyToNewExecute(TObject*) {
  TListItem* Entry = FList->GetSelected();
  if (Entry && SelectRegion(Entry, true) && MainFormInstance) MainFormInstance->ActionCopyToNewExecute(this);
}

void TRegionForm::ActionExportExecute(TObject*) {
  TOwned<TExportRegionForm> Dialog(TExportRegionForm::Create(this));
  CentreOnOpener(Dialog.get(), MainFormInstance);
  // Its format settings show what the active document is written in.
  if (TAudioEditor2* E = MainFormInstance ? MainFormInstance->ActiveEditor() : nullptr)
    Dialog->SetDocument(DocumentShape(*E));
  Dialog->ReadSettings();
  if (Dialog->ShowModal() != mrOk || !MainFormInstance) return;
  Dialog->WriteSettings();
  const TOutputChoice Choice = Dialog->GetChoice();
  const TGlobalVars& G = *GlobalVarsRecord;
  // Every file is named first, from the top of the list down, so that regions of
  // one name are numbered as they are listed and one question covers the files
  // that exist (an open document's file has its own question, which says what it
  // means). They are written from the last entry up.
  struct TExport {
    TListItem* Entry;
    std::string Path;
    bool Exists;
  };
  std::vector<TExport> Exports;
  FExportedNames.clear();
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    if (!Entry->GetSelected()) continue;
    TChildForm* Doc = FindDocument(EntryData(Entry)->DocumentId);
    const std::string Path = Doc ? ExportPath(Entry, G.ExportFormat, G.ExportFolder) : std::string();
    if (Path.empty()) continue;
    const bool Exists = FileExists(Path) && MainFormInstance->DocumentsHoldingFile(Path, Doc, true).empty();
    Exports.insert(Exports.begin(), {Entry, Path, Exists});
  }
  FExportedNames.clear();
  std::vector<std::string> Existing;
  for (const TExport& X : Exports)
    if (X.Exists) Existing.push_back(X.Path);
  const int Answer = MainFormInstance->MayReplaceExportedFiles(Existing, Exports.size() - Existing.size());
  if (Answer != IDYES && Answer != IDNO) return;
  FList->SetEnabled(false);
  try {
    for (const TExport& X : Exports)
      if (Answer == IDYES || !X.Exists) ExportRegionTo(X.Entry, G.ExportFormat, X.Path, Choice);
  } catch (...) {
    FList->SetEnabled(true);
    throw;
  }
  FList->SetEnabled(true);
}

namespace {

const struct {
  const char* Ext;
  TSaveFormat Code;
} ExportFormats[] = {{".wav", TSaveFormat::Wav}, {".mp3", TSaveFormat::Mp3}, {".ogg", TSaveFormat::Ogg},
                     {".wma", TSaveFormat::Wma}};

}  // namespace

std::string TRegionForm::ExportPath(TListItem* Entry, int Format, const std::string& Folder) {
  if (Format < 0 || Format > 3) return {};
  const std::string FileName = ReplaceInvalidFileChars(EntryData(Entry)->Name, "_") + ExportFormats[Format].Ext;
  // A region keeps its own name, asked about when its file exists; a name another
  // region of this export took gives way to the first number free both on the
  // disk and in the export.
  const auto Given = [this](const std::string& Path) { return FExportedNames.count(AnsiLowerCase(Path)) > 0; };
  std::string Path = IncludeBackslash(Folder) + FileName;
  if (Given(Path)) Path = MakeUniqueFileName(FileName, Folder, Given);
  FExportedNames.insert(AnsiLowerCase(Path));
  return Path;
}

void TRegionForm::ExportRegionItem(TListItem* Entry, int Format, const std::string& Folder,
                                   const TOutputChoice& Choice) {
  const std::string Path = ExportPath(Entry, Format, Folder);
  FExportedNames.clear();
  if (!Path.empty()) ExportRegionTo(Entry, Format, Path, Choice);
}

void TRegionForm::ExportRegionTo(TListItem* Entry, int Format, const std::string& Path, const TOutputChoice& Choice) {
  TChildForm* Doc = SelectRegion(Entry, false);
  if (!Doc || Format < 0 || Format > 3 || !MainFormInstance) return;
  // A region named after an open document would replace that document's file.
  if (!MainFormInstance->MayWriteOverOpenFile(Path, Doc, true)) return;
  MainFormInstance->ApplyOutputFormatTo(Doc->AudioEditor, ExportFormats[Format].Code, Choice);
  Doc->AudioEditor->SaveAudioFile(Path, true, static_cast<int>(ExportFormats[Format].Code));
  MainFormInstance->OpenFileWrittenOver(Path, Doc, true);
}
