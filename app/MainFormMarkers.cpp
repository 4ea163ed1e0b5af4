// Bookmarks and regions: naming new markers, their entries in the two list windows,
// and keeping the entries in step when a marker moves or an undo changes them.
#include <set>

#include "app/BookmarkForm.h"
#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/MainForm.h"
#include "app/MarkerItems.h"
#include "app/RegionForm.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"

// Puts bookmarks and regions on the active document's selection and keeps the entries of the two
// list windows matching the editor's markers. The marker interface works through a current index:
// SetCurrentIndex picks a marker and the getters then read that one, so code here selects before
// it reads or builds an entry. An entry carries the document's tag and the marker's id, which tie
// it back to its marker. MarkerListsFollow brings all of a document's entries in line, while
// SyncMarkerLists handles one reported marker. Either list window may be absent, and the markers
// are then kept in the editor alone.
void TMainForm::BindMarkerCommands() {
  ActionSetBookmark->OnExecute = Bind(this, &TMainForm::ActionSetBookmarkExecute);
  ActionAddRegion->OnExecute = Bind(this, &TMainForm::ActionAddRegionExecute);
  ActionOpenBookmarkList->OnExecute = Bind(this, &TMainForm::ActionOpenBookmarkListExecute);
  ActionOpenRegionList->OnExecute = Bind(this, &TMainForm::ActionOpenRegionListExecute);
}

namespace {

// Asks for a marker's name, proposing Proposal; false when cancelled.
bool AskMarkerName(TMainForm* Main, const std::string& Prompt, const std::string& Proposal, std::string& Name) {
  // The owner frees the dialog on each way out, an exception included; on cancel Name is left
  // untouched.
  TOwned<TAddRegionOrBookmarkForm> Dialog(TAddRegionOrBookmarkForm::Create(Main));
  CentreOnOpener(Dialog.get(), Main);
  Dialog->SetPrompt(Prompt);
  Dialog->EditName->SetText(Proposal);
  if (Dialog->ShowModal() != mrOk) return false;
  Name = Dialog->EditName->GetText();
  return true;
}

}  // namespace

void TMainForm::ActionSetBookmarkExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Start = E->GetSelStart();
  std::string Name;
  // Cancelling skips only the adding: the list window is still shown below.
  if (AskMarkerName(this, "Enter Bookmark Name", ExtractFileName(ActiveFileName()) + "@" + SampleTimeText(E, Start),
                    Name)) {
    IAudioEditor2Markers* Markers = E->GetMarkers();
    // A bookmark has length 0. The kind text matters as well: MarkerListsFollow sorts markers by
    // comparing it with "Region".
    Markers->AddMarker(Start, 0, Name, "Bookmark", 0, 0, 0, 0, 0);
    // An index past the end makes the new, last marker current.
    Markers->SetCurrentIndex(Markers->GetCount());
    AddBookmarkListItem(Markers);
  }
  // Shown by itself, the list leaves the keys with the document.
  if (BookmarkFormInstance && !BookmarkFormInstance->GetVisible()) BookmarkFormInstance->ShowAtStoredPlace(false);
}

void TMainForm::ActionAddRegionExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Start = E->GetSelStart(), End = E->GetSelEnd();
  std::string Name;
  if (AskMarkerName(this, "Enter Region Name",
                    ExtractFileName(ActiveFileName()) + "@" + SampleTimeText(E, Start) + "-" + SampleTimeText(E, End),
                    Name)) {
    IAudioEditor2Markers* Markers = E->GetMarkers();
    // A marker stores a start and a length, not an end: a selection from 1000 to 5000 is added as
    // 1000 with length 4000. An empty selection gives length 0, and the kind "Region" still keeps
    // it among the regions.
    Markers->AddMarker(Start, End - Start, Name, "Region", 0, 0, 0, 0, 0);
    Markers->SetCurrentIndex(Markers->GetCount());
    AddRegionListItem(Markers);
  }
  if (RegionFormInstance && !RegionFormInstance->GetVisible()) RegionFormInstance->ShowAtStoredPlace(false);
}

// The entry is labelled with the active document's tag and times, so Markers must belong to that
// document's editor.
void TMainForm::AddBookmarkListItem(IAudioEditor2Markers* Markers) { AddBookmarkEntry(ActiveDocument(), Markers); }

void TMainForm::AddRegionListItem(IAudioEditor2Markers* Markers) { AddRegionEntry(ActiveDocument(), Markers); }

// Describes whichever marker is current, so the caller selects it first.
void TMainForm::AddBookmarkEntry(TChildForm* Doc, IAudioEditor2Markers* Markers) {
  if (!BookmarkFormInstance || !Doc) return;
  TOwned<TBookmark> B(TBookmark::Create());
  B->Name = Markers->GetName();
  B->PositionSample = Markers->GetPosition();
  B->TimeText = SampleTimeText(Doc->AudioEditor, B->PositionSample);
  B->MarkerIndex = Markers->GetCurrentIndex();
  B->MarkerId = Markers->GetId();
  B->DocumentId = static_cast<int>(Doc->GetTag());
  BookmarkFormInstance->AddBookmark(B.get());
  // Ownership is given up only after the list has taken the entry; if adding throws, B still frees
  // it.
  B.release();
}

void TMainForm::AddRegionEntry(TChildForm* Doc, IAudioEditor2Markers* Markers) {
  if (!RegionFormInstance || !Doc) return;
  TOwned<TRegion> R(TRegion::Create());
  R->Name = Markers->GetName();
  R->StartSample = Markers->GetPosition();
  // The end is rebuilt from the length: start 1000 and length 4000 give 5000.
  R->EndSample = R->StartSample + Markers->GetLength();
  R->MarkerIndex = Markers->GetCurrentIndex();
  R->MarkerId = Markers->GetId();
  R->FileName = ExtractFileName(Doc->FileName);
  R->DocumentId = static_cast<int>(Doc->GetTag());
  R->TimeText = SampleTimeText(Doc->AudioEditor, R->StartSample) + "-" + SampleTimeText(Doc->AudioEditor, R->EndSample);
  RegionFormInstance->AddRegion(R.get());
  R.release();
}

// Works in two passes: the first collects the ids that still exist so that stale entries can be
// dropped, the second updates or adds an entry for each marker. Both move the editor's current
// marker, so a caller cannot count on it staying where it was.
void TMainForm::MarkerListsFollow(TChildForm* Doc) {
  TAudioEditor2* E = Doc->AudioEditor;
  IAudioEditor2Markers* Markers = E->GetMarkers();
  const int Id = static_cast<int>(Doc->GetTag());
  std::set<uint64_t> Bookmarks, Regions;
  for (int I = 0; I < Markers->GetCount(); ++I) {
    Markers->SetCurrentIndex(I);
    (Markers->GetKind() == "Region" ? Regions : Bookmarks).insert(Markers->GetId());
  }
  if (BookmarkFormInstance) BookmarkFormInstance->DropEntriesOfMarkersGone(Id, Bookmarks);
  if (RegionFormInstance) RegionFormInstance->DropEntriesOfMarkersGone(Id, Regions);
  for (int I = 0; I < Markers->GetCount(); ++I) {
    Markers->SetCurrentIndex(I);
    const int Position = Markers->GetPosition(), End = Position + Markers->GetLength();
    if (Regions.count(Markers->GetId())) {
      if (!RegionFormInstance) continue;
      if (TListItem* Entry = RegionFormInstance->EntryOfMarker(Id, Markers->GetId()))
        RegionFormInstance->ShowMarker(Entry, I, Position, End,
                                       SampleTimeText(E, Position) + "-" + SampleTimeText(E, End));
      else
        AddRegionEntry(Doc, Markers);
    } else if (BookmarkFormInstance) {
      if (TListItem* Entry = BookmarkFormInstance->EntryOfMarker(Id, Markers->GetId()))
        BookmarkFormInstance->ShowMarker(Entry, I, Position, SampleTimeText(E, Position));
      else
        AddBookmarkEntry(Doc, Markers);
    }
  }
}

void TMainForm::SyncMarkerLists(TObject* Sender, int Number) {
  // The document whose marker moved is the one whose editor reports it.
  auto* E = dynamic_cast<TAudioEditor2*>(Sender);
  // The editor's owner is its document window; a sender of another type, or an editor owned by
  // something else, ends in null and is ignored.
  auto* Doc = E ? dynamic_cast<TChildForm*>(E->GetOwner()) : nullptr;
  if (!Doc) return;
  IAudioEditor2Markers* Markers = E->GetMarkers();
  Markers->SetCurrentIndex(Number);
  const int Position = Markers->GetPosition();
  // The very end is a valid place: with a length of 1000, position 1000 passes and 1001 leaves the
  // entry as it was.
  if (Position < 0 || Position > E->GetLength()) return;
  const int Length = Markers->GetLength(), Index = Markers->GetCurrentIndex();
  const int Id = static_cast<int>(Doc->GetTag());
  // An edit that deletes a region's audio leaves it with no length: still a region.
  if (Length != 0 || Markers->GetKind() == "Region") {
    if (RegionFormInstance)
      RegionFormInstance->MarkerMoved(Id, Index, Position, Position + Length,
                                      SampleTimeText(E, Position) + "-" + SampleTimeText(E, Position + Length));
  } else if (BookmarkFormInstance) {
    BookmarkFormInstance->MarkerMoved(Id, Index, Position, SampleTimeText(E, Position));
  }
}

void TMainForm::ActionOpenBookmarkListExecute(TObject*) {
  // Opened by command, the list is shown with the default argument, not with the false used after
  // adding a marker.
  if (BookmarkFormInstance) BookmarkFormInstance->ShowAtStoredPlace();
}

void TMainForm::ActionOpenRegionListExecute(TObject*) {
  if (RegionFormInstance) RegionFormInstance->ShowAtStoredPlace();
}
