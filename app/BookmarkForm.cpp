/*
 * Lists bookmarks and carries out the commands on them, on top of the list handling inherited from
 * TMarkerListForm. Each row carries a TBookmark that names its document by id and its marker by
 * index. The commands find the document from the id, bring it forward and then ask its editor for
 * the marker's position. When a marker moves, MarkerMoved finds its row and ShowMarker updates the
 * record and the visible text together.
 */
#include "app/BookmarkForm.h"

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/MarkerItems.h"
#include "app/dialogs/SelectToBookmarkForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"

TBookmarkForm* BookmarkFormInstance = nullptr;

TBookmarkForm::TBookmarkForm(TComponent* AOwner) : TMarkerListForm(AOwner) {
  TBookmarkForm::SetName("BookmarkForm");
  BuildWindow("Bookmark List", {"Name", "Time"}, BookmarkFormPlace);
  // Second names for members of the base form, taken after BuildWindow; they point to the same
  // objects.
  ListViewBookmarkList = FList;
  PopupMenuBookmark = FPopup;
  ActionListBookList = FActionList;
  ActionGotoBookmark =
      AddAction("ActionGotoBookmark", "&Goto Bookmark", "", Bind(this, &TBookmarkForm::ActionGotoBookmarkExecute));
  ActionSelectToBookmark = AddAction("ActionSelectToBookmark", "Select To Bookmark", "",
                                     Bind(this, &TBookmarkForm::ActionSelectToBookmarkExecute));
  ActionRename = AddAction("ActionRename", "&Rename", "F2", Bind(this, &TBookmarkForm::ActionRenameExecute));
  ActionDelete = AddAction("ActionDelete", "&Delete", "Del", Bind(this, &TBookmarkForm::ActionDeleteExecute));
  ActionSelectAll =
      AddAction("ActionSelectAll", "Select All", "Ctrl+A", Bind(this, &TBookmarkForm::ActionSelectAllExecute));
  ActionHelp = AddAction("ActionHelp", "Help", "F1", Bind(this, &TBookmarkForm::ActionHelpExecute));
  BuildPopup({ActionGotoBookmark, ActionSelectToBookmark, nullptr, ActionRename, ActionDelete, ActionSelectAll, nullptr,
              ActionHelp});
  SetEnablingRules({ActionGotoBookmark, ActionSelectToBookmark, ActionRename, ActionDelete}, ActionSelectAll);
  ListViewBookmarkList->OnDblClick = Bind(this, &TBookmarkForm::ListViewBookmarkListDblClick);
  ListViewBookmarkList->OnColumnClick = Bind(this, &TBookmarkForm::ListViewBookmarkListColumnClick);
}

void TBookmarkForm::BeforeDestruction() {
  // Cleared only if it still points to this form, so that destroying one form does not lose
  // another.
  if (BookmarkFormInstance == this) BookmarkFormInstance = nullptr;
  TMarkerListForm::BeforeDestruction();
}

TListItem* TBookmarkForm::AddBookmark(TBookmark* Bookmark) {
  // The order of the sub-items matters: ShowMarker later rewrites the time at 0 and the marker
  // index at 1.
  return AddEntry(Bookmark, {Bookmark->TimeText, std::to_string(Bookmark->MarkerIndex)});
}

void TBookmarkForm::MarkerMoved(int DocumentId, int MarkerIndex, int Position, const std::string& TimeText) {
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Entry = FList->GetItems()->GetItem(I);
    const TMarkerItem* B = EntryData(Entry);
    // A marker index is only meaningful within its document, so both have to match.
    if (B->MarkerIndex == MarkerIndex && B->DocumentId == DocumentId)
      ShowMarker(Entry, MarkerIndex, Position, TimeText);
  }
}

// Changes the record and the row together, since the commands read the one and the user sees the
// other. The name stays as it is.
void TBookmarkForm::ShowMarker(TListItem* Entry, int MarkerIndex, int Position, const std::string& TimeText) {
  auto* B = static_cast<TBookmark*>(EntryData(Entry));
  B->MarkerIndex = MarkerIndex;
  B->PositionSample = Position;
  B->TimeText = TimeText;
  Entry->GetSubItems()->SetStrings(0, TimeText);
  Entry->GetSubItems()->SetStrings(1, std::to_string(MarkerIndex));
}

void TBookmarkForm::ActionGotoBookmarkExecute(TObject*) {
  TListItem* Entry = FList->GetSelected();
  if (!Entry) return;
  auto* B = static_cast<TBookmark*>(EntryData(Entry));
  TChildForm* Doc = FindDocument(B->DocumentId);
  // Nothing is done when the bookmark's document cannot be found.
  if (!Doc) return;
  ActivateDocument(Doc);
  TAudioEditor2* E = Doc->AudioEditor;
  // Makes the marker current first, because GetPosition below answers for the current marker. The
  // position thus comes from the editor and not from the copy in the record.
  E->GetMarkers()->SetCurrentIndex(B->MarkerIndex);
  E->SetSelectionActive(false);
  E->SetCursor(E->GetMarkers()->GetPosition());
  if (GlobalVarsRecord->OP_PlayAfterBookmark && MainFormInstance) MainFormInstance->ActionPlayExecute(this);
}

void TBookmarkForm::ActionSelectToBookmarkExecute(TObject*) {
  TListItem* Entry = FList->GetSelected();
  if (!Entry) return;
  auto* From = static_cast<TBookmark*>(EntryData(Entry));
  TOwned<TSelectToBookmarkForm> Dialog(TSelectToBookmarkForm::Create(this));
  CentreOnOpener(Dialog.get(), MainFormInstance);
  for (int I = 0; I < FList->GetItems()->GetCount(); ++I) {
    TListItem* Other = FList->GetItems()->GetItem(I);
    TMarkerItem* Data = EntryData(Other);
    // Offers only the other bookmarks of the same document, as a selection cannot span two. Each
    // entry carries its record, so the choice leads back to it without a search by name, which may
    // occur twice.
    if (Other != Entry && Data->DocumentId == From->DocumentId)
      Dialog->ComboBoxBookmark->GetItems()->AddObject(Data->Name, Data);
  }
  // With no other bookmark the index is -1, and the check after the dialog ends the command even
  // on OK.
  Dialog->ComboBoxBookmark->SetItemIndex(Dialog->ComboBoxBookmark->GetItems()->GetCount() > 0 ? 0 : -1);
  if (Dialog->ShowModal() != mrOk) return;
  const int Chosen = Dialog->ComboBoxBookmark->GetItemIndex();
  if (Chosen < 0) return;
  auto* To = static_cast<TBookmark*>(Dialog->ComboBoxBookmark->GetItems()->GetObjects(Chosen));
  TChildForm* Doc = FindDocument(To->DocumentId);
  if (!Doc) return;
  ActivateDocument(Doc);
  TAudioEditor2* E = Doc->AudioEditor;
  IAudioEditor2Markers* Markers = E->GetMarkers();
  Markers->SetCurrentIndex(From->MarkerIndex);
  const int A = Markers->GetPosition();
  // GetPosition follows the current marker, so each position is read right after its marker is
  // made current. The chosen bookmark's marker stays current afterwards.
  Markers->SetCurrentIndex(To->MarkerIndex);
  const int C = Markers->GetPosition();
  E->SetSelectionActive(false);
  // The cursor goes to the starting bookmark while no selection is active; the ends are then put
  // in order. From 5000 to 2000, the cursor is set to 5000 and the selection runs from 2000 to
  // 5000.
  E->SetCursor(A);
  E->SetSelectionActive(true);
  E->SetSelStart(std::min(A, C));
  E->SetSelEnd(std::max(A, C));
}
