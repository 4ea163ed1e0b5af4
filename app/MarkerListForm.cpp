/*
 * Runs a list window whose rows mirror markers held in the editors of open documents. Each row
 * carries a TMarkerItem, which has to be freed whenever its row goes. Commands start from the
 * actions and the popup menu, work on the selected rows, and reach the editor by looking up the
 * document's id among the main window's children. Marker indexes shift when a marker is deleted,
 * so a deletion here corrects the stored indexes in both list windows, while marker ids serve to
 * recognise a marker over time. BuildWindow has to come before everything that uses the list, the
 * actions or the popup.
 */
#include "app/MarkerListForm.h"

#include <algorithm>

#include "app/BookmarkForm.h"
#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/MainForm.h"
#include "app/MarkerItems.h"
#include "app/RegionForm.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "framework/ListView.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "framework/StringUtils.h"

TMarkerListForm::TMarkerListForm(TComponent* AOwner) : TToolWindowForm(AOwner) {}

void TMarkerListForm::BuildWindow(const std::string& Caption, const std::vector<std::string>& Columns,
                                  const TStoredPlace& Place) {
  SetStoredPlace(Place);
  SetCaption(Caption);
  SetFormStyle(fsStayOnTop);
  GetFont()->SetName("Tahoma");
  GetFont()->SetSize(8);
  SetBounds(0, 0, 550, 200);
  FActionList = TActionList::Create(this);
  FActionList->OnUpdate = Bind(this, &TMarkerListForm::ListUpdate);
  FPopup = TPopupMenu::Create(this);
  FList = TListView::Create(this);
  FList->SetParent(this);
  FList->SetAlign(alClient);
  FList->SetViewStyle(vsReport);
  FList->SetMultiSelect(true);
  FList->SetRowSelect(true);
  FList->SetHideSelection(false);
  FList->SetReadOnly(true);
  FList->SetPopupMenu(FPopup);
  for (const std::string& Text : Columns) {
    TListColumn* Column = FList->AddColumn();
    Column->SetCaption(Text);
    Column->SetAutoSize(true);
  }
  FList->OnColumnClick = Bind(this, &TMarkerListForm::ListColumnClick);
  OnClose = Bind(this, &TMarkerListForm::FormClose);
  OnShortCut = Bind(this, &TMarkerListForm::FormShortCut);
}

void TMarkerListForm::BeforeDestruction() {
  // The entries' data is freed here, while the rows that point to it can still be walked. FList is
  // null if BuildWindow never ran.
  if (FList)
    for (int I = 0; I < FList->GetItems()->GetCount(); ++I) Free(EntryData(FList->GetItems()->GetItem(I)));
  TForm::BeforeDestruction();
}

TAction* TMarkerListForm::AddAction(const std::string& Name, const std::string& Caption, const std::string& Keys,
                                    TNotifyEvent Execute) {
  TAction* A = TAction::Create(this);
  A->SetName(Name);
  A->SetActionList(FActionList);
  A->SetCaption(Caption);
  A->SetShortCut(TextToShortCut(Keys));
  A->OnExecute = Execute;
  return A;
}

void TMarkerListForm::BuildPopup(const std::vector<TAction*>& Items) {
  for (TAction* A : Items) {
    TMenuItem* Item = TMenuItem::Create(this);
    if (A)
      Item->SetAction(A);
    else
      Item->SetCaption("-");
    FPopup->GetItems()->Add(Item);
  }
}

void TMarkerListForm::SetEnablingRules(std::vector<TAction*> EntryActions, TAction* SelectAll) {
  FEntryActions = std::move(EntryActions);
  FSelectAll = SelectAll;
}

// Sets the enabled state from the list as it is at each update, so code that adds, removes or
// selects rows need not touch the actions.
void TMarkerListForm::ListUpdate(TBasicAction*, bool&) {
  const bool Selected = FList->GetSelCount() > 0;
  for (TAction* A : FEntryActions) A->SetEnabled(Selected);
  if (FSelectAll) FSelectAll->SetEnabled(FList->GetItems()->GetCount() > 0);
}

void TMarkerListForm::FormShortCut(WORD Key, LPARAM, bool& Handled) {
  // The list's own keys stay here when their command is disabled, rather than
  // reaching the main window's command of the same key.
  const TShortCut Key16 = ShortCutFromKey(Key);
  // A key that gives no shortcut stops here; otherwise its 0 would match an action that has no
  // shortcut.
  if (!Key16) return;
  for (int I = 0; I < FActionList->GetActionCount(); ++I)
    if (auto* A = dynamic_cast<TCustomAction*>(FActionList->GetAction(I)); A && A->GetShortCut() == Key16) {
      A->Execute();
      Handled = true;
      return;
    }
}

TListItem* TMarkerListForm::AddEntry(TMarkerItem* Data, const std::vector<std::string>& SubItems) {
  // The remembered name has to replace Data's own before the caption is taken from it below.
  if (auto Given = FGivenNames.find({Data->DocumentId, Data->MarkerId}); Given != FGivenNames.end())
    Data->Name = Given->second;
  TListItem* Entry = FList->GetItems()->Add();
  Entry->SetData(Data);
  Entry->SetCaption(Data->Name);
  for (const std::string& S : SubItems) Entry->GetSubItems()->Add(S);
  return Entry;
}

TMarkerItem* TMarkerListForm::EntryData(TListItem* Entry) { return static_cast<TMarkerItem*>(Entry->GetData()); }

// With index 2 deleted, entries at 3 and 4 become 2 and 3, while those at 2 or below stay. Other
// documents count their markers separately and are skipped.
void TMarkerListForm::MarkerDeleted(int DocumentId, int Index) {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TMarkerItem* Data = EntryData(FList->GetItems()->GetItem(I));
    if (Data->DocumentId == DocumentId && Data->MarkerIndex > Index) --Data->MarkerIndex;
  }
}

TListItem* TMarkerListForm::EntryOfMarker(int DocumentId, uint64_t MarkerId) const {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    if (EntryData(Entry)->DocumentId == DocumentId && EntryData(Entry)->MarkerId == MarkerId) return Entry;
  }
  return nullptr;
}

void TMarkerListForm::DropEntriesOfMarkersGone(int DocumentId, const std::set<uint64_t>& MarkerIds) {
  // Going from the last row down, a deletion moves only rows already visited, so none is skipped.
  for (int I = FList->GetItems()->GetCount() - 1; I >= 0; --I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    TMarkerItem* Data = EntryData(Entry);
    if (Data->DocumentId != DocumentId || MarkerIds.count(Data->MarkerId)) continue;
    Entry->Delete();
    Free(Data);
  }
}

TChildForm* TMarkerListForm::FindDocument(int DocumentId) {
  TMainForm* Main = MainFormInstance;
  if (!Main || !Main->HandleAllocated()) return nullptr;
  for (int I = 0; I < Main->GetMDIChildCount(); ++I)
    if (auto* Doc = dynamic_cast<TChildForm*>(Main->GetMDIChildren(I)); Doc && Doc->GetTag() == DocumentId) return Doc;
  return nullptr;
}

void TMarkerListForm::ActivateDocument(TChildForm* Doc) {
  Doc->Show();
  if (MainFormInstance && MainFormInstance->HandleAllocated()) {
    SetForegroundWindow(MainFormInstance->GetHandle());
    ::SetFocus(MainFormInstance->GetHandle());
  }
}

namespace {

std::string ColumnText(TListItem* Entry, int Column) {
  if (Column == 0) return Entry->GetCaption();
  TStrings* Subs = Entry->GetSubItems();
  // A row with fewer sub-items than columns reads as empty text there, which CompareEntries then
  // sorts last.
  return Column - 1 < Subs->GetCount() ? Subs->GetStrings(Column - 1) : std::string();
}

}  // namespace

int TMarkerListForm::CompareEntries(TListItem* A, TListItem* B, int Column) {
  if (Column < 0) return 0;
  const std::string First = ColumnText(A, Column), Second = ColumnText(B, Column);
  const int Result = CompareText(First, Second);
  // Empty text compares lower than any other, so the sign is turned round for it: "abc" against ""
  // gives a positive result and returns -1, which puts "abc" first. SortBy negates the whole
  // result for a descending sort, so there the empty texts come first.
  if (Result > 0 && Second.empty()) return -1;
  if (Result < 0 && First.empty()) return 1;
  return Result;
}

// A second click on the same column sorts descending and sets SortColumn to -1, so a third sorts
// ascending again. As SortColumn starts at 0, the very first click on column 0 sorts descending.
void TMarkerListForm::SortBy(int Column) {
  if (Column == SortColumn) {
    FList->CustomSort([](TListItem* A, TListItem* B, std::intptr_t C) { return -CompareEntries(A, B, int(C)); },
                      Column);
    SortColumn = -1;
  } else {
    FList->CustomSort([](TListItem* A, TListItem* B, std::intptr_t C) { return CompareEntries(A, B, int(C)); }, Column);
    SortColumn = Column;
  }
}

void TMarkerListForm::ListColumnClick(TObject*, TListColumn* Column) { SortBy(Column->GetIndex()); }

void TMarkerListForm::RenameFirstSelected(const std::string& Prompt) {
  TListItem* Entry = FList->GetSelected();
  if (!Entry) return;
  TOwned<TAddRegionOrBookmarkForm> Dialog(TAddRegionOrBookmarkForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  Dialog->SetPrompt(Prompt);
  Dialog->EditName->SetText(EntryData(Entry)->Name);
  if (Dialog->ShowModal() != mrOk) return;
  TMarkerItem* Data = EntryData(Entry);
  Data->Name = Dialog->EditName->GetText();
  // Stored under the marker's id and not its index, which changes when an earlier marker is
  // deleted; AddEntry looks the name up here.
  FGivenNames[{Data->DocumentId, Data->MarkerId}] = Data->Name;
  Entry->SetCaption(Data->Name);
}

void TMarkerListForm::DeleteSelected(const std::string& Question) {
  if (Application->MessageBox(Question, Application->GetTitle(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
  if (FList->GetSelCount() == 0) return;
  // One undo step of each document brings back all that this Delete took from it.
  std::vector<TAudioEditor2*> Grouped;
  // Runs after both success and an exception, so that each compound edit begun is ended and the
  // list's BeginUpdate is matched.
  auto EndGroups = [&] {
    for (TAudioEditor2* E : Grouped) E->EndCompoundEdit();
    FList->EndUpdate();
  };
  FList->BeginUpdate();
  try {
    for (int I = FList->GetItems()->GetCount() - 1; I >= 0; --I) {
      TListItem* Entry = FList->GetItems()->GetItem(I);
      if (!Entry->GetSelected()) continue;
      // A document's group is opened at its first selected entry, before that entry's marker is
      // deleted, and only once however many entries follow. Entries of closed documents open none.
      if (TChildForm* Doc = FindDocument(EntryData(Entry)->DocumentId);
          Doc && std::find(Grouped.begin(), Grouped.end(), Doc->AudioEditor) == Grouped.end()) {
        Doc->AudioEditor->BeginCompoundEdit();
        Grouped.push_back(Doc->AudioEditor);
      }
      DeleteItem(Entry);
    }
  } catch (...) {
    EndGroups();
    throw;
  }
  EndGroups();
}

void TMarkerListForm::DeleteEntry(TListItem* Entry) {
  TMarkerItem* Data = EntryData(Entry);
  // Copied now because Data is freed before the lists are told about the deletion.
  const int DocumentId = Data->DocumentId, Index = Data->MarkerIndex;
  bool MarkerGone = false;
  if (TChildForm* Doc = FindDocument(DocumentId)) {
    ActivateDocument(Doc);
    IAudioEditor2Markers* Markers = Doc->AudioEditor->GetMarkers();
    // An index the editor no longer has (the marker went with an undo) names no
    // marker: the editor would take it as its last one.
    if (Index >= 0 && Index < Markers->GetCount()) {
      // DeleteCurrent takes no index, so the marker has to be made the current one first.
      Markers->SetCurrentIndex(Index);
      Markers->DeleteCurrent();
      MarkerGone = true;
    }
  }
  // An entry of a closed document has no marker left, but still leaves the list.
  Entry->Delete();
  Free(Data);
  // With no marker removed, the editor's indexes have not moved and the other entries must keep
  // theirs.
  if (!MarkerGone) return;
  // Both windows are told because bookmarks and regions share one run of indexes in an editor:
  // deleting a bookmark at 1 turns a region at 2 into 1. Either window may not exist yet.
  for (TMarkerListForm* List :
       {static_cast<TMarkerListForm*>(BookmarkFormInstance), static_cast<TMarkerListForm*>(RegionFormInstance)})
    if (List) List->MarkerDeleted(DocumentId, Index);
}

void TMarkerListForm::SelectAllEntries() {
  // Holds back repainting until all rows are selected, rather than once for each row.
  FList->BeginUpdate();
  for (int I = FList->GetItems()->GetCount() - 1; I >= 0; --I) FList->GetItems()->GetItem(I)->SetSelected(true);
  FList->EndUpdate();
}

void TMarkerListForm::FormClose(TObject*, TCloseAction& Action) {
  KeepPlace();
  // Hiding rather than destroying the window keeps its entries and the names given by Rename for
  // the next time it is shown.
  Action = caHide;
}

void TMarkerListForm::ShowHelp() { ShowHelpTopic(GetHandle(), THelpTopic::BookmarksandRegions); }
