#include "app/RegionForm.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/MarkerItems.h"
#include "app/dialogs/ExportRegionForm.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/SaveFormats.h"
#include "framework/Action.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"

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
  ActionExport =
      AddAction("ActionExport", "&Export Region(s) to Folder...", "", Bind(this, &TRegionForm::ActionExportExecute));
  ActionHelp = AddAction("ActionHelp", "Help", "F1", Bind(this, &TRegionForm::ActionHelpExecute));
  BuildPopup({ActionSelect, nullptr, ActionRename, ActionSave, ActionCopyToNew, ActionDelete, ActionSelectAll, nullptr,
              ActionExport, nullptr, ActionHelp});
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
  if (Entry && SelectRegion(Entry, true) && MainFormInstance) MainFormInstance->SaveRegionAs(EntryData(Entry)->Name);
}

void TRegionForm::ActionCopyToNewExecute(TObject*) {
  TListItem* Entry = FList->GetSelected();
  if (Entry && SelectRegion(Entry, true) && MainFormInstance) MainFormInstance->ActionCopyToNewExecute(this);
}

namespace {

// A region as the export's last word names it: its name, a long one cut short,
// and its time, which tells regions of one name apart as the list shows them.
std::string RegionWord(const TMarkerItem& Region) {
  constexpr size_t Longest = 60;
  std::wstring Name = Utf8ToWide(Region.Name);
  std::string Shown = Region.Name;
  if (Name.size() > Longest) {
    size_t Kept = Longest - 3;
    // A character of two units stays whole.
    if (Name[Kept - 1] >= 0xD800 && Name[Kept - 1] <= 0xDBFF) --Kept;
    Shown = WideToUtf8(Name.substr(0, Kept)) + "...";
  }
  return "\"" + Shown + "\" (" + Region.TimeText + ")";
}

// Lines, one after another, a long list kept short enough for the box to fit
// the screen.
std::string ListedLines(const std::vector<std::string>& Lines) {
  constexpr size_t Shown = 10;
  std::string Text;
  for (size_t I = 0; I < Lines.size() && I < Shown; ++I) Text += "\r\n" + Lines[I];
  if (Lines.size() > Shown) Text += "\r\nand " + std::to_string(Lines.size() - Shown) + " more.";
  return Text;
}

}  // namespace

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
  // Every region would fail there, one after another: the user hears why once.
  if (const std::string Problem = FolderWriteProblem(G.ExportFolder); !Problem.empty()) {
    MainFormInstance->Ask("No region was exported: Sonvelt cannot write into the folder \"" + G.ExportFolder +
                              "\": " + Problem + "\r\n\r\nChoose a folder you can write to, then export again.",
                          MB_OK | MB_ICONERROR);
    return;
  }
  // Every file is named first, from the top of the list down, so that regions of
  // one name are numbered as they are listed and one question covers the files
  // that exist. They are written in the same order.
  struct TExport {
    TListItem* Entry;
    std::string Path;
    bool Exists;
    std::string NotExported;  // why, when it was not
    bool Written = false;
  };
  std::vector<TExport> Exports;
  FExportedNames.clear();
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    if (!Entry->GetSelected()) continue;
    TChildForm* Doc = FindDocument(EntryData(Entry)->DocumentId);
    if (!Doc) {
      Exports.push_back({Entry, {}, false, "its document is closed."});
      continue;
    }
    const std::string Path = ExportPath(Entry, G.ExportFormat, G.ExportFolder);
    if (Path.empty()) continue;
    Exports.push_back({Entry, Path, FileExists(Path), {}});
  }
  FExportedNames.clear();
  std::vector<std::string> Existing;
  size_t Others = 0;
  for (const TExport& X : Exports)
    if (X.Exists)
      Existing.push_back(X.Path);
    else if (!X.Path.empty())
      ++Others;
  const int Answer = MainFormInstance->MayReplaceExportedFiles(Existing, Others);
  if (Answer != IDYES && Answer != IDNO) return;
  const auto Tried = [Answer](const TExport& X) { return !X.Path.empty() && (Answer == IDYES || !X.Exists); };
  FList->SetEnabled(false);
  try {
    for (auto X = Exports.begin(); X != Exports.end(); ++X) {
      if (!Tried(*X)) continue;
      try {
        X->Written = ExportRegionTo(X->Entry, G.ExportFormat, X->Path, Choice);
      } catch (const EAbort&) {
        throw;
      } catch (const std::exception& Failure) {
        X->NotExported = Failure.what();
        // The user goes on with the next region or stops; after the last one the
        // final word says it all.
        const auto Next = std::find_if(X + 1, Exports.end(), Tried);
        if (Next == Exports.end() ||
            MainFormInstance->Ask("The region \"" + X->Entry->GetCaption() + "\" was not exported: " + X->NotExported +
                                      "\r\n\r\nNothing of it was written.\r\n\r\n"
                                      "Click OK to go on with the next region, or Cancel to stop the export.",
                                  MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON2) == IDOK)
          continue;
        for (auto Rest = Next; Rest != Exports.end(); ++Rest)
          if (Tried(*Rest)) Rest->NotExported = "not tried: the export was stopped.";
        break;
      }
    }
  } catch (...) {
    FList->SetEnabled(true);
    throw;
  }
  FList->SetEnabled(true);
  // A region whose file is not named as the region is would be looked for in
  // vain: each is told with the name it was written under.
  std::vector<std::string> Renamed;
  for (const TExport& X : Exports)
    if (X.Written && ExtractFileName(X.Path) != EntryData(X.Entry)->Name + SaveFormatTypes[G.ExportFormat].Ext)
      Renamed.push_back(RegionWord(*EntryData(X.Entry)) + " as \"" + ExtractFileName(X.Path) + "\"");
  if (!Renamed.empty())
    MainFormInstance->Ask("Some regions were exported into \"" + IncludeBackslash(G.ExportFolder) +
                              "\" under a file name other than their own:\r\n" + ListedLines(Renamed) +
                              "\r\n\r\nA region is given another name when a file name cannot hold its own (some "
                              "characters, or its length), when a document open in Sonvelt has a file of that "
                              "name, or when another region of this export has the same name.",
                          MB_OK | MB_ICONINFORMATION);
  std::vector<std::string> Lines;
  for (const TExport& X : Exports)
    if (!X.NotExported.empty()) Lines.push_back(RegionWord(*EntryData(X.Entry)) + ": " + X.NotExported);
  if (Lines.empty()) return;
  // What is left to export stays selected, as a failed batch leaves its files
  // in its list: a second export takes just those.
  for (const TExport& X : Exports) X.Entry->SetSelected(!X.NotExported.empty());
  std::string Text = Exports.size() == 1 ? std::string("The region was not exported:")
                                         : std::to_string(Lines.size()) + " of " + std::to_string(Exports.size()) +
                                               " regions " + (Lines.size() == 1 ? "was" : "were") + " not exported:";
  Text += "\r\n" + ListedLines(Lines);
  Text += std::string("\r\n\r\n") + (Lines.size() == 1 ? "It is" : "They are") + " left selected in the list.";
  MainFormInstance->Ask(Text, MB_OK | MB_ICONWARNING);
}

std::string TRegionForm::ExportPath(TListItem* Entry, int Format, const std::string& Folder) {
  if (Format < 0 || Format >= static_cast<int>(std::size(SaveFormatTypes))) return {};
  const std::string FileName = SafeFileName(EntryData(Entry)->Name) + SaveFormatTypes[Format].Ext;
  // A region keeps its own name (cut to what the folder takes), asked about when
  // its file exists; a name another region of this export took, or the file of
  // an open document, gives way to the first number free on the disk, in the
  // export and among the documents.
  const auto Taken = [this](const std::string& Path) {
    return FExportedNames.count(AnsiLowerCase(Path)) > 0 || (MainFormInstance && MainFormInstance->NamesOpenFile(Path));
  };
  std::string Path = FittedFileName(FileName, Folder);
  if (Taken(Path)) Path = MakeUniqueFileName(FileName, Folder, Taken, true);
  FExportedNames.insert(AnsiLowerCase(Path));
  return Path;
}

void TRegionForm::ExportRegionItem(TListItem* Entry, int Format, const std::string& Folder,
                                   const TOutputChoice& Choice) {
  const std::string Path = ExportPath(Entry, Format, Folder);
  FExportedNames.clear();
  if (!Path.empty()) ExportRegionTo(Entry, Format, Path, Choice);
}

bool TRegionForm::ExportRegionTo(TListItem* Entry, int Format, const std::string& Path, const TOutputChoice& Choice) {
  TChildForm* Doc = SelectRegion(Entry, false);
  if (!Doc || Format < 0 || Format >= static_cast<int>(std::size(SaveFormatTypes)) || !MainFormInstance) return false;
  const TSaveFormatType& Type = SaveFormatTypes[Format];
  MainFormInstance->ApplyOutputFormatTo(Doc->AudioEditor, Type.Format, Choice);
  Doc->AudioEditor->SaveAudioFile(Path, true, Type.Code);
  return true;
}
