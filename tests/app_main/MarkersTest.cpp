// Bookmarks and regions: naming them, their entries in the two list windows, moving,
// deleting, sorting and exporting them.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "app/BookmarkForm.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MarkerItems.h"
#include "app/RegionForm.h"
#include "app/TimeText.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/SelectToBookmarkForm.h"
#include "engine/disk/OutputFile.h"
#include "engine/document/AudioEditorPainter.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/WavFile.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Screenshot.h"

namespace {

class Markers : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  // A marker added to the document as the commands add them, with its list entry.
  void AddBookmark(TChildForm* Doc, int Position, const std::string& Name) {
    Doc->Show();
    IAudioEditor2Markers* M = Doc->AudioEditor->GetMarkers();
    M->AddMarker(Position, 0, Name, "Bookmark");
    M->SetCurrentIndex(M->GetCount());
    Main->AddBookmarkListItem(M);
  }
  void AddRegion(TChildForm* Doc, int Start, int End, const std::string& Name) {
    Doc->Show();
    IAudioEditor2Markers* M = Doc->AudioEditor->GetMarkers();
    M->AddMarker(Start, End - Start, Name, "Region");
    M->SetCurrentIndex(M->GetCount());
    Main->AddRegionListItem(M);
  }
  // Answers the name dialog: checks the proposal, then types Name (or cancels).
  static void AnswerName(const std::string& Prompt, const std::string& Proposal, const std::string& Name) {
    TModalAnswers::Add("TAddRegionOrBookmarkForm", [=](TCustomForm* F) {
      auto* D = static_cast<TAddRegionOrBookmarkForm*>(F);
      EXPECT_EQ(Prompt, D->GetCaption());
      EXPECT_EQ(Prompt, D->LabelEnterName->GetCaption());
      EXPECT_EQ(Proposal, D->EditName->GetText());
      if (Name.empty()) {
        ClickButton(D->ButtonCancel);
        return;
      }
      D->EditName->SetText(Name);
      ClickButton(D->ButtonOK);
    });
  }
  TChildForm* OpenNamed(const std::string& Name, int Frames) {
    const std::string Path = Folder + Name;
    WriteTestWav(Path, 8000, 1, Frames);
    return Open(Path);
  }
};

// WAV files are written at 8000 Hz, mono, 16 bits.
void WriteWavsAt8000MonoIn(TGlobalVars& G) {
  G.OutputWAVType = 1;
  G.OutputWAVSampleType = 0;
  G.OutputWAVMode = 1;
  G.OutputWAVBitesPerSample = 1;
}

std::vector<std::string> EntryTexts(TListItem* Entry) {
  std::vector<std::string> T{Entry->GetCaption()};
  for (int I = 0; I < Entry->GetSubItems()->GetCount(); ++I) T.push_back(Entry->GetSubItems()->GetStrings(I));
  return T;
}

TListItem* Entry(TMarkerListForm* List, int Index) { return List->GetList()->GetItems()->GetItem(Index); }
int EntryCount(TMarkerListForm* List) { return List->GetList()->GetItems()->GetCount(); }

std::vector<std::string> Names(TMarkerListForm* List) {
  std::vector<std::string> N;
  for (int I = 0; I < EntryCount(List); ++I) N.push_back(Entry(List, I)->GetCaption());
  return N;
}

// Clicks a column header of the list as the mouse does.
void ClickHeader(TListView* List, int Column) {
  HWND Header = reinterpret_cast<HWND>(SendMessageW(List->GetHandle(), LVM_GETHEADER, 0, 0));
  RECT R{};
  SendMessageW(Header, HDM_GETITEMRECT, Column, reinterpret_cast<LPARAM>(&R));
  Click(Header, (R.left + R.right) / 2, (R.top + R.bottom) / 2);
}

void Select(TMarkerListForm* List, std::initializer_list<int> Indexes) {
  List->GetList()->ClearSelection();
  for (int I : Indexes) Entry(List, I)->SetSelected(true);
}

}  // namespace

TEST_F(Markers, NewMarkersAreProposedByFileAndTimeAndListed) {
  StartMain();
  GlobalVarsRecord->BookmarkFormLeft = 30;
  GlobalVarsRecord->BookmarkFormTop = 40;
  GlobalVarsRecord->RegionFormWidth = 420;
  TChildForm* Song = OpenNamed("song.wav", 528000);
  TAudioEditor2* E = Song->AudioEditor;
  E->SetCursor(522000);  // 0:01:05.250
  AnswerName("Enter Bookmark Name", "song.wav@0:01:05.250", "Chorus");
  ASSERT_FALSE(BookmarkFormInstance->GetVisible());
  Main->ActionSetBookmarkExecute(nullptr);
  ASSERT_EQ(1, E->GetMarkers()->GetCount());
  E->GetMarkers()->SetCurrentIndex(0);
  EXPECT_EQ("Chorus", E->GetMarkers()->GetName());
  EXPECT_EQ(522000, E->GetMarkers()->GetPosition());
  EXPECT_EQ(0, E->GetMarkers()->GetLength());
  ASSERT_EQ(1, EntryCount(BookmarkFormInstance));
  EXPECT_EQ((std::vector<std::string>{"Chorus", "0:01:05.250", "0"}), EntryTexts(Entry(BookmarkFormInstance, 0)));
  auto* B = static_cast<TBookmark*>(TMarkerListForm::EntryData(Entry(BookmarkFormInstance, 0)));
  EXPECT_EQ(522000, B->PositionSample);
  EXPECT_EQ(Song->GetTag(), B->DocumentId);
  EXPECT_TRUE(BookmarkFormInstance->GetVisible());
  EXPECT_EQ(30, BookmarkFormInstance->GetLeft());
  EXPECT_EQ(40, BookmarkFormInstance->GetTop());
  EXPECT_EQ(2, BookmarkFormInstance->GetList()->GetColumnCount());

  // With a selection the bookmark goes to its start; a region spans it.
  TChildForm* Take = OpenNamed("take.wav", 40000);
  E = Take->AudioEditor;
  E->SetSelectionActive(true);
  E->SetSelStart(8000);
  E->SetSelEnd(20000);
  AnswerName("Enter Bookmark Name", "take.wav@0:00:01.000", "Start");
  Main->ActionSetBookmarkExecute(nullptr);
  AnswerName("Enter Region Name", "take.wav@0:00:01.000-0:00:02.500", "Verse");
  Main->ActionAddRegionExecute(nullptr);
  EXPECT_EQ(2, E->GetMarkers()->GetCount());
  ASSERT_EQ(1, EntryCount(RegionFormInstance));
  EXPECT_EQ((std::vector<std::string>{"Verse", "0:00:01.000-0:00:02.500", "take.wav", "1"}),
            EntryTexts(Entry(RegionFormInstance, 0)));
  auto* R = static_cast<TRegion*>(TMarkerListForm::EntryData(Entry(RegionFormInstance, 0)));
  EXPECT_EQ(8000, R->StartSample);
  EXPECT_EQ(20000, R->EndSample);
  EXPECT_EQ(420, RegionFormInstance->GetWidth());
  EXPECT_EQ(3, RegionFormInstance->GetList()->GetColumnCount());

  // Cancelled: nothing is added, but the list still shows.
  RegionFormInstance->Close();
  EXPECT_FALSE(RegionFormInstance->GetVisible());
  AnswerName("Enter Region Name", "take.wav@0:00:01.000-0:00:02.500", "");
  Main->ActionAddRegionExecute(nullptr);
  EXPECT_EQ(2, E->GetMarkers()->GetCount());
  EXPECT_EQ(1, EntryCount(RegionFormInstance));
  EXPECT_TRUE(RegionFormInstance->GetVisible());
  EXPECT_TRUE(TModalAnswers::AllAnswered());
}

TEST_F(Markers, TheLastMarkerBecomesCurrentThroughAnIndexPastTheEnd) {
  StartMain();
  IAudioEditor2Markers* M = NewDocument(8000, 1, 8000)->AudioEditor->GetMarkers();
  for (int I = 0; I < 3; ++I) {
    M->AddMarker(1000 * I, 0, "m" + std::to_string(I), "Bookmark");
    M->SetCurrentIndex(0);
    M->SetCurrentIndex(M->GetCount());
    EXPECT_EQ(I, M->GetCurrentIndex());
    EXPECT_EQ("m" + std::to_string(I), M->GetName());
  }
}

TEST_F(Markers, DraggingAMarkerUpdatesOnlyItsDocumentsEntry) {
  StartMain();
  TChildForm* A = NewDocument(8000, 1, 8000);
  TChildForm* B = NewDocument(8000, 1, 8000);
  for (TChildForm* Doc : {A, B}) {
    AddBookmark(Doc, 2000, "mark");
    AddRegion(Doc, 5000, 6000, "part");
  }
  A->Show();
  Pump();
  TAudioEditor2* E = A->AudioEditor;
  const TAudioEditorLayout L = LayoutAudioEditor(*E, E->GetClientWidth(), E->GetClientHeight());
  const int Y = (L.Wave.top + L.Wave.bottom) / 2;
  auto Drag = [&](int From, int To) {
    PostMouse(E->GetHandle(), WM_LBUTTONDOWN, L.XOf(From), Y, MK_LBUTTON);
    PostMouse(E->GetHandle(), WM_MOUSEMOVE, L.XOf(To), Y, MK_LBUTTON);
    PostMouse(E->GetHandle(), WM_LBUTTONUP, L.XOf(To), Y);
    Pump();
  };
  Drag(2000, 3000);
  Drag(5000, 4000);
  E->GetMarkers()->SetCurrentIndex(0);
  const int Moved = E->GetMarkers()->GetPosition();
  E->GetMarkers()->SetCurrentIndex(1);
  const int RegionMoved = E->GetMarkers()->GetPosition();
  ASSERT_NEAR(3000, Moved, 100);
  ASSERT_NEAR(4000, RegionMoved, 100);
  for (int I = 0; I < 2; ++I) {
    auto* Bm = static_cast<TBookmark*>(TMarkerListForm::EntryData(Entry(BookmarkFormInstance, I)));
    auto* Rg = static_cast<TRegion*>(TMarkerListForm::EntryData(Entry(RegionFormInstance, I)));
    const bool InA = Bm->DocumentId == A->GetTag();
    EXPECT_EQ(InA ? Moved : 2000, Bm->PositionSample);
    EXPECT_EQ(SampleTimeText(E, Bm->PositionSample), Entry(BookmarkFormInstance, I)->GetSubItems()->GetStrings(0));
    EXPECT_EQ(InA ? RegionMoved : 5000, Rg->StartSample);
    EXPECT_EQ(Rg->StartSample + 1000, Rg->EndSample);
    EXPECT_EQ(SampleTimeText(E, Rg->StartSample) + "-" + SampleTimeText(E, Rg->EndSample),
              Entry(RegionFormInstance, I)->GetSubItems()->GetStrings(0));
  }
}

// Edits that move markers move their entries with them, so that the lists show
// where Go to and Export go; another document's entries stay.
TEST_F(Markers, EditsThatMoveMarkersMoveTheirEntries) {
  StartMain();
  TChildForm* Doc = OpenNamed("song.wav", 16000);
  TChildForm* Other = OpenNamed("other.wav", 16000);
  for (TChildForm* D : {Doc, Other}) {
    AddBookmark(D, 4000, "mark");
    AddRegion(D, 6000, 8000, "part");
  }
  TAudioEditor2* E = Doc->AudioEditor;
  auto Expect = [&](int Bookmark, int Start, int End, const char* Step) {
    SCOPED_TRACE(Step);
    IAudioEditor2Markers* M = E->GetMarkers();
    M->SetCurrentIndex(0);
    EXPECT_EQ(Bookmark, M->GetPosition());
    M->SetCurrentIndex(1);
    EXPECT_EQ(Start, M->GetPosition());
    EXPECT_EQ(End - Start, M->GetLength());
    for (int I = 0; I < 2; ++I) {
      const bool Moved = I == 0;  // the song's entries come first
      auto* B = static_cast<TBookmark*>(TMarkerListForm::EntryData(Entry(BookmarkFormInstance, I)));
      auto* R = static_cast<TRegion*>(TMarkerListForm::EntryData(Entry(RegionFormInstance, I)));
      ASSERT_EQ((Moved ? Doc : Other)->GetTag(), B->DocumentId);
      const int Mark = Moved ? Bookmark : 4000, From = Moved ? Start : 6000, To = Moved ? End : 8000;
      EXPECT_EQ(Mark, B->PositionSample);
      EXPECT_EQ(FormatMsTime(Mark / 8), Entry(BookmarkFormInstance, I)->GetSubItems()->GetStrings(0));
      EXPECT_EQ(From, R->StartSample);
      EXPECT_EQ(To, R->EndSample);
      EXPECT_EQ(FormatMsTime(From / 8) + "-" + FormatMsTime(To / 8),
                Entry(RegionFormInstance, I)->GetSubItems()->GetStrings(0));
    }
  };
  Doc->Show();
  Pump();
  const std::string Inserted = Folder + "insert.wav";
  WriteConstantWav(Inserted, 8000, 1, 1000, 700);
  Main->OpenNames = {Inserted};
  Main->ActionInsertFileBeginExecute(nullptr);
  Expect(5000, 7000, 9000, "a file inserted at the start");
  Select(BookmarkFormInstance, {0});
  BookmarkFormInstance->ActionGotoBookmarkExecute(nullptr);
  EXPECT_EQ(5000, E->GetCursor());

  // Deleting audio before them moves them back; Undo moves them again.
  Doc->Show();
  Pump();
  E->SetSelectionActive(true);
  E->SetSelStart(0);
  E->SetSelEnd(1600);
  Main->ActionDeleteExecute(nullptr);
  Expect(3400, 5400, 7400, "audio before them deleted");
  Main->ActionUndoExecute(nullptr);
  Expect(5000, 7000, 9000, "the delete undone");
}

// Save As gives the document a new name: its regions show it in the File column.
TEST_F(Markers, RegionsShowTheirDocumentsNameAfterSaveAs) {
  StartMain();
  TChildForm* Take = OpenNamed("take.wav", 16000);
  TChildForm* Other = OpenNamed("other.wav", 16000);
  AddRegion(Take, 1000, 2000, "Verse");
  AddRegion(Other, 1000, 2000, "Intro");
  Take->Show();
  Pump();
  Main->SaveNames = {Folder + "take two.wav"};
  Main->FormatAnswers = {true};
  ASSERT_TRUE(Main->SaveDocument(true, false));
  EXPECT_EQ((std::vector<std::string>{"Verse", "0:00:00.125-0:00:00.250", "take two.wav", "0"}),
            EntryTexts(Entry(RegionFormInstance, 0)));
  EXPECT_EQ("take two.wav", static_cast<TRegion*>(TMarkerListForm::EntryData(Entry(RegionFormInstance, 0)))->FileName);
  EXPECT_EQ("other.wav", Entry(RegionFormInstance, 1)->GetSubItems()->GetStrings(1));
  // A selection saved on its own leaves the document, and its regions, as named.
  TAudioEditor2* E = Take->AudioEditor;
  E->SetSelectionActive(true);
  E->SetSelStart(1000);
  E->SetSelEnd(2000);
  Main->SaveNames = {Folder + "verse.wav"};
  Main->FormatAnswers = {true};
  ASSERT_TRUE(Main->SaveDocument(true, true));
  EXPECT_EQ("take two.wav", Entry(RegionFormInstance, 0)->GetSubItems()->GetStrings(1));
}

TEST_F(Markers, DeletingAMarkerRenumbersBothListsOfItsDocument) {
  StartMain();
  TChildForm* X = NewDocument(8000, 1, 8000);
  TChildForm* Y = NewDocument(8000, 1, 8000);
  for (TChildForm* Doc : {X, Y}) {
    AddBookmark(Doc, 100, "b0");
    AddRegion(Doc, 1000, 1500, "r1");
    AddBookmark(Doc, 2000, "b2");
    AddRegion(Doc, 3000, 3500, "r3");
    AddBookmark(Doc, 4000, "b4");
  }
  // X's "b2" is the second bookmark entry.
  BookmarkFormInstance->Show();
  Select(BookmarkFormInstance, {1});
  BookmarkFormInstance->GetList()->SetFocus();
  TSystemDialogAnswers::AnswerBox(IDYES);
  PressKey(VK_DELETE);
  ASSERT_TRUE(TSystemDialogAnswers::AllAnswered());
  EXPECT_EQ("Delete the selected bookmark(s)?", TSystemDialogAnswers::Boxes().at(0).Text);

  IAudioEditor2Markers* M = X->AudioEditor->GetMarkers();
  ASSERT_EQ(4, M->GetCount());
  const char* Left[] = {"b0", "r1", "r3", "b4"};
  for (int I = 0; I < 4; ++I) {
    M->SetCurrentIndex(I);
    EXPECT_EQ(Left[I], M->GetName());
  }
  EXPECT_EQ(5, Y->AudioEditor->GetMarkers()->GetCount());
  struct TWant {
    TMarkerListForm* List;
    intptr_t DocumentId;
    std::string Name;
    int Index;
  };
  const TWant Wants[] = {
      {BookmarkFormInstance, X->GetTag(), "b0", 0}, {BookmarkFormInstance, X->GetTag(), "b4", 3},
      {RegionFormInstance, X->GetTag(), "r1", 1},   {RegionFormInstance, X->GetTag(), "r3", 2},
      {BookmarkFormInstance, Y->GetTag(), "b2", 2}, {BookmarkFormInstance, Y->GetTag(), "b4", 4},
      {RegionFormInstance, Y->GetTag(), "r3", 3},
  };
  EXPECT_EQ(5, EntryCount(BookmarkFormInstance));
  for (const TWant& W : Wants) {
    SCOPED_TRACE(W.Name);
    int Found = 0;
    for (int I = 0; I < EntryCount(W.List); ++I) {
      TMarkerItem* D = TMarkerListForm::EntryData(Entry(W.List, I));
      if (D->DocumentId != W.DocumentId || D->Name != W.Name) continue;
      ++Found;
      EXPECT_EQ(W.Index, D->MarkerIndex);
    }
    EXPECT_EQ(1, Found);
  }
  // The entries still act on the right markers: going to X's "b4" finds 4000.
  Select(BookmarkFormInstance, {1});
  ASSERT_EQ("b4", Entry(BookmarkFormInstance, 1)->GetCaption());
  BookmarkFormInstance->ActionGotoBookmarkExecute(nullptr);
  EXPECT_EQ(X, Main->ActiveDocument());
  EXPECT_EQ(4000, X->AudioEditor->GetCursor());
}

TEST_F(Markers, EntriesOfClosedDocumentsDoNothingAndCanBeDeleted) {
  StartMain();
  TChildForm* Gone = NewDocument(8000, 1, 8000);
  AddBookmark(Gone, 1000, "left behind");
  AddRegion(Gone, 1000, 2000, "region behind");
  Gone->Close();
  Pump();
  ASSERT_EQ(0, Main->GetMDIChildCount());
  // With no document open at all.
  Select(RegionFormInstance, {0});
  RegionFormInstance->ActionSelectExecute(nullptr);
  TSystemDialogAnswers::AnswerBox(IDYES);
  RegionFormInstance->ActionDeleteExecute(nullptr);
  EXPECT_EQ(0, EntryCount(RegionFormInstance));
  // With another document open: its markers stay.
  TChildForm* Other = NewDocument(8000, 1, 8000);
  AddBookmark(Other, 500, "kept");
  Select(BookmarkFormInstance, {0});
  BookmarkFormInstance->ActionGotoBookmarkExecute(nullptr);
  EXPECT_EQ(0, Other->AudioEditor->GetCursor());
  TSystemDialogAnswers::AnswerBox(IDYES);
  BookmarkFormInstance->ActionDeleteExecute(nullptr);
  EXPECT_EQ(std::vector<std::string>{"kept"}, Names(BookmarkFormInstance));
  EXPECT_EQ(1, Other->AudioEditor->GetMarkers()->GetCount());
  // Answering No deletes nothing.
  Select(BookmarkFormInstance, {0});
  TSystemDialogAnswers::AnswerBox(IDNO);
  BookmarkFormInstance->ActionDeleteExecute(nullptr);
  EXPECT_EQ(1, EntryCount(BookmarkFormInstance));
}

TEST_F(Markers, ListCommandsGoSelectRenameAndSelectToAnotherBookmark) {
  StartMain();
  TChildForm* A = NewDocument(8000, 1, 8000);
  TChildForm* B = NewDocument(8000, 1, 8000);
  AddBookmark(A, 1000, "one");
  AddBookmark(B, 3000, "elsewhere");
  AddBookmark(A, 5000, "five");
  AddRegion(A, 2000, 2600, "bar");
  B->Show();

  BookmarkFormInstance->Show();
  RegionFormInstance->Show();
  // Only entries' commands need a selection; the popup lists them in order.
  bool Handled = false;
  BookmarkFormInstance->ActionListBookList->OnUpdate(nullptr, Handled);
  EXPECT_FALSE(BookmarkFormInstance->ActionDelete->GetEnabled());
  EXPECT_TRUE(BookmarkFormInstance->ActionSelectAll->GetEnabled());
  std::vector<std::string> Popup;
  for (int I = 0; I < RegionFormInstance->PopupMenuRegion->GetItems()->GetCount(); ++I)
    Popup.push_back(RegionFormInstance->PopupMenuRegion->GetItems()->GetItem(I)->GetCaption());
  EXPECT_EQ((std::vector<std::string>{"Select", "-", "&Rename", "&Save", "Copy To &New", "Delete", "Select All", "-",
                                      "&Export Region(s) to Folder...", "-", "Help"}),
            Popup);

  // Del with nothing selected in the list stays there: the document keeps its
  // selection.
  A->AudioEditor->SetSelectionActive(true);
  A->AudioEditor->SetSelStart(0);
  A->AudioEditor->SetSelEnd(100);
  A->Show();
  BookmarkFormInstance->GetList()->ClearSelection();
  BookmarkFormInstance->GetList()->SetFocus();
  PressKey(VK_DELETE);
  EXPECT_EQ(8000, A->AudioEditor->GetLength());
  EXPECT_EQ(3, EntryCount(BookmarkFormInstance));
  // Ctrl+A in the list selects every entry.
  {
    THeldKeys Ctrl({VK_CONTROL});
    PressKey('A');
  }
  EXPECT_EQ(3, BookmarkFormInstance->GetList()->GetSelCount());

  Select(RegionFormInstance, {0});
  RegionFormInstance->ActionSelectExecute(nullptr);
  EXPECT_EQ(A, Main->ActiveDocument());
  EXPECT_EQ(2000, A->AudioEditor->GetSelStart());
  EXPECT_EQ(2600, A->AudioEditor->GetSelEnd());

  // Select To Bookmark offers the other bookmarks of the same document only.
  Select(BookmarkFormInstance, {2});
  ASSERT_EQ("five", Entry(BookmarkFormInstance, 2)->GetCaption());
  TModalAnswers::Add("TSelectToBookmarkForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectToBookmarkForm*>(F);
    EXPECT_EQ("Select to Boolmark", D->GetCaption());
    ASSERT_EQ(1, D->ComboBoxBookmark->GetItems()->GetCount());
    EXPECT_EQ("one", D->ComboBoxBookmark->GetText());
    ClickButton(D->ButtonOK);
  });
  B->Show();
  BookmarkFormInstance->ActionSelectToBookmarkExecute(nullptr);
  EXPECT_EQ(A, Main->ActiveDocument());
  EXPECT_EQ(1000, A->AudioEditor->GetSelStart());
  EXPECT_EQ(5000, A->AudioEditor->GetSelEnd());
  EXPECT_EQ(5000, A->AudioEditor->GetCursor());
  // Alone in its document: an empty box, and OK changes nothing.
  Select(BookmarkFormInstance, {1});
  TModalAnswers::Add("TSelectToBookmarkForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectToBookmarkForm*>(F);
    EXPECT_EQ(0, D->ComboBoxBookmark->GetItems()->GetCount());
    ClickButton(D->ButtonOK);
  });
  BookmarkFormInstance->ActionSelectToBookmarkExecute(nullptr);
  EXPECT_EQ(1000, A->AudioEditor->GetSelStart());

  // F2 renames the entry; the marker keeps its name.
  Select(BookmarkFormInstance, {0});
  BookmarkFormInstance->GetList()->SetFocus();
  AnswerName("Enter Bookmark Name", "one", "intro");
  PressKey(VK_F2);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ("intro", Entry(BookmarkFormInstance, 0)->GetCaption());
  A->AudioEditor->GetMarkers()->SetCurrentIndex(0);
  EXPECT_EQ("one", A->AudioEditor->GetMarkers()->GetName());

  // Closing keeps the bounds for the next showing.
  BookmarkFormInstance->SetBounds(11, 22, 333, 144);
  BookmarkFormInstance->Close();
  EXPECT_FALSE(BookmarkFormInstance->GetVisible());
  EXPECT_EQ(11, GlobalVarsRecord->BookmarkFormLeft);
  EXPECT_EQ(144, GlobalVarsRecord->BookmarkFormHeight);
}

TEST_F(Markers, HeaderClicksSortTheListAndTheSameColumnAgainReverses) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 80000);
  AddRegion(Doc, 24000, 25000, "beta");
  AddRegion(Doc, 8000, 9000, "Alpha");
  AddRegion(Doc, 16000, 17000, "gamma");
  AddRegion(Doc, 0, 1000, "");
  RegionFormInstance->ShowAtStoredPlace();
  TListView* List = RegionFormInstance->GetList();
  const struct {
    int Column;
    std::vector<std::string> Order;
  } Clicks[] = {
      // The sort column starts at "Name": the first click there sorts descending.
      {0, {"", "gamma", "beta", "Alpha"}}, {0, {"Alpha", "beta", "gamma", ""}}, {1, {"", "Alpha", "gamma", "beta"}},
      {1, {"beta", "gamma", "Alpha", ""}}, {1, {"", "Alpha", "gamma", "beta"}},
  };
  for (const auto& C : Clicks) {
    ClickHeader(List, C.Column);
    EXPECT_EQ(C.Order, Names(RegionFormInstance));
  }
  SaveScreenshot("region-list-sorted");
  // Empty texts after all others, ASCII letters without regard to case.
  Select(RegionFormInstance, {0});
  auto* A = Entry(RegionFormInstance, 1);
  auto* Empty = Entry(RegionFormInstance, 0);
  EXPECT_EQ(1, TRegionForm::RegionListCompare(Empty, A, 0));
  EXPECT_EQ(-1, TRegionForm::RegionListCompare(A, Empty, 0));
  EXPECT_EQ(-1, TRegionForm::RegionListCompareDesc(Empty, A, 0));
  EXPECT_EQ(0, TRegionForm::RegionListCompare(A, Empty, -1));
  EXPECT_EQ(0, TRegionForm::RegionListCompare(A, A, 5));
}

TEST_F(Markers, ExportWritesEachChosenRegionUnderASafeAndUniqueName) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  WriteWavsAt8000MonoIn(G);
  const std::string Out = Folder + "export\\";
  ForceDirectories(Out);
  G.ExportFolder = Out;
  G.ExportFormat = 0;
  // Left by an earlier export: replaced, once the user agrees.
  WriteTestWav(Out + "take.wav", 8000, 1, 10);
  Main->Answers = {IDYES};
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  AddRegion(Doc, 0, 1000, "a\\b/c:d*e?f\"g<h>i|j");
  AddRegion(Doc, 1000, 3000, "take");
  AddRegion(Doc, 3000, 3500, "take");
  AddRegion(Doc, 0, 100, "not chosen");
  // A name too long for the folder, cut where it leaves a blank before the extension.
  const std::string Long(MAX_PATH - 1 - kTemporaryNameRoom - Utf8ToWide(Out + " .wav").size(), 'W');
  AddRegion(Doc, 3500, 4000, Long + " " + std::string(40, 'x'));
  Select(RegionFormInstance, {0, 1, 2, 4});
  TModalAnswers::Add("TExportRegionForm", [&](TCustomForm* F) {
    auto* D = static_cast<TExportRegionForm*>(F);
    EXPECT_EQ(Out, D->EditFolder->GetText());
    EXPECT_EQ(".wav", D->ComboBoxFormat->GetText());
    // The read-only folder is drawn on the dialog's face, as the system draws one.
    RECT R;
    GetClientRect(D->EditFolder->GetHandle(), &R);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ScreenPixel(D->EditFolder->GetHandle(), R.right - 3, R.bottom - 3));
    SaveScreenshot("export-regions");
    ClickButton(D->ButtonOK);
  });
  RegionFormInstance->ActionExportExecute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  const auto Told = [](int Index, const std::string& File) {
    TListItem* E = Entry(RegionFormInstance, Index);
    return "\r\n\"" + E->GetCaption().substr(0, 57) + (E->GetCaption().size() > 60 ? "..." : "") + "\" (" +
           E->GetSubItems()->GetStrings(0) + ") as \"" + File + "\"";
  };
  EXPECT_EQ((std::vector<std::string>{"This file exists already:\r\n\r\n" + Out +
                                          "take.wav\r\n\r\nDo you want to replace it?\r\n\r\nNo keeps it and exports "
                                          "only the other 3 regions. Cancel exports nothing.",
                                      ExportRenamedText(Out, Told(0, "a_b_c_d_e_f_g_h_i_j.wav") +
                                                                 Told(2, "take(1).wav") + Told(4, Long + ".wav"))}),
            Main->Questions);
  const struct {
    std::string File;
    uint32_t Frames;
  } Files[] = {{"a_b_c_d_e_f_g_h_i_j.wav", 1000}, {"take.wav", 2000}, {"take(1).wav", 500}, {Long + ".wav", 500}};
  for (const auto& F : Files) {
    SCOPED_TRACE(F.File);
    TWavHeader H;
    ASSERT_TRUE(ReadWavHeader(Out + F.File, H));
    EXPECT_EQ(8000, H.Rate);
    EXPECT_EQ(1, H.Channels);
    EXPECT_EQ(F.Frames * 2, H.DataBytes);
  }
  EXPECT_FALSE(FileExists(Out + "not chosen.wav"));
  EXPECT_TRUE(RegionFormInstance->GetList()->GetEnabled());
}

TEST_F(Markers, ExportFormatIndexesChooseTheContainerAndAnyOtherWritesNothing) {
  StartMain();
  const std::string Out = Folder + "formats\\";
  ForceDirectories(Out);
  TChildForm* Doc = NewDocument(44100, 2, 44100);
  AddRegion(Doc, 0, 22050, "part");
  Select(RegionFormInstance, {0});
  const struct {
    int Format;
    const char* Ext;
    std::string Magic;  // the first bytes of the written file
  } Cases[] = {
      {0, ".wav", "RIFF"},
      {1, ".mp3", ""},  // a frame sync or an ID3 tag, checked below
      {2, ".ogg", "OggS"},
      {3, ".wma", std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Ext);
    RegionFormInstance->ExportRegionItem(Entry(RegionFormInstance, 0), C.Format, Out);
    std::string Head(8, '\0');
    std::FILE* F = _wfopen(Utf8ToWide(Out + "part" + C.Ext).c_str(), L"rb");
    ASSERT_NE(nullptr, F);
    Head.resize(std::fread(Head.data(), 1, Head.size(), F));
    std::fclose(F);
    ASSERT_EQ(8u, Head.size());
    if (C.Format == 1) {
      const bool Sync = uint8_t(Head[0]) == 0xFF && (uint8_t(Head[1]) & 0xE0) == 0xE0;
      EXPECT_TRUE(Sync || Head.rfind("ID3", 0) == 0);
    } else {
      EXPECT_EQ(C.Magic, Head.substr(0, C.Magic.size()));
    }
  }
  // An index outside the four writes no file.
  RegionFormInstance->ExportRegionItem(Entry(RegionFormInstance, 0), 4, Out);
  int Files = 0;
  WIN32_FIND_DATAW Found;
  HANDLE H = FindFirstFileW(Utf8ToWide(Out + "*").c_str(), &Found);
  for (BOOL More = H != INVALID_HANDLE_VALUE; More; More = FindNextFileW(H, &Found))
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++Files;
  if (H != INVALID_HANDLE_VALUE) FindClose(H);
  EXPECT_EQ(4, Files);
}

// The list windows size their columns as the platform does: each column as
// wide as its widest text (entry or caption), the last one also filling the
// window's width; they follow added, renamed and deleted entries and a resized
// window.
TEST_F(Markers, ListColumnsSizeThemselvesToTheirTexts) {
  StartMain();
  TChildForm* Doc = OpenNamed("columns.wav", 40000);
  for (TMarkerListForm* List : std::initializer_list<TMarkerListForm*>{RegionFormInstance, BookmarkFormInstance}) {
    const bool Regions = List == RegionFormInstance;
    SCOPED_TRACE(Regions ? "regions" : "bookmarks");
    List->Show();
    Pump();
    TListView* View = List->GetList();
    const HWND Wnd = View->GetHandle();
    const int Columns = Regions ? 3 : 2;
    ASSERT_EQ(Columns, View->GetColumnCount());
    auto Width = [&](int C) { return static_cast<int>(SendMessageW(Wnd, LVM_GETCOLUMNWIDTH, C, 0)); };
    auto TextWidth = [&](const std::string& S) {
      return static_cast<int>(
          SendMessageW(Wnd, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(Utf8ToWide(S).c_str())));
    };
    auto ExpectFilled = [&] {
      RECT Client{};
      GetClientRect(Wnd, &Client);
      int Sum = 0;
      for (int C = 0; C < Columns; ++C) Sum += Width(C);
      EXPECT_EQ(Client.right, Sum) << "the last column fills the width";
    };
    // Long enough to widen its column, short enough to leave the other columns room.
    const std::string Long = "a name long enough to need room";
    if (Regions) {
      AddRegion(Doc, 1000, 2000, "a");
      AddRegion(Doc, 3000, 4000, Long);
    } else {
      AddBookmark(Doc, 1000, "a");
      AddBookmark(Doc, 3000, Long);
    }
    Pump();
    const int Wide = Width(0);
    EXPECT_GE(Wide, TextWidth(Long));
    EXPECT_LT(Wide, TextWidth(Long) + 40);
    EXPECT_GE(Width(1), TextWidth(Entry(List, 1)->GetSubItems()->GetStrings(0)));
    ExpectFilled();

    // The long entry goes: the first column shrinks to what is left.
    Select(List, {1});
    TSystemDialogAnswers::AnswerBox(IDYES);
    (Regions ? static_cast<TRegionForm*>(List)->ActionDelete : static_cast<TBookmarkForm*>(List)->ActionDelete)
        ->Execute();
    Pump();
    ASSERT_EQ(1, EntryCount(List));
    EXPECT_LT(Width(0), Wide);
    // The whole caption shows, between the header's margins.
    EXPECT_GE(Width(0), TextWidth("Name") + 6 * GetSystemMetrics(SM_CXEDGE));
    ExpectFilled();

    // A wider window: the last column takes the room.
    const int Last = Width(Columns - 1);
    List->SetWidth(List->GetWidth() + 120);
    Pump();
    EXPECT_EQ(Last + 120, Width(Columns - 1));
    ExpectFilled();
    SaveScreenshot(Regions ? "region-list-columns" : "bookmark-list-columns");
    List->Hide();
  }
}

namespace {

// A marker as the lists should show it; End = Start for a bookmark.
struct TListed {
  std::string Name;
  int Start, End;
  bool operator<(const TListed& O) const { return std::tie(Name, Start, End) < std::tie(O.Name, O.Start, O.End); }
  bool operator==(const TListed&) const = default;
};

// The 16-bit frames of a mono WAV file.
std::vector<int> WavFrames(const std::string& Path) {
  TWavReader Reader(Path);
  std::vector<int16_t> Frames(static_cast<size_t>(Reader.GetLengthFrames()));
  Reader.ReadInt16(Frames.data(), Reader.GetLengthFrames());
  return {Frames.begin(), Frames.end()};
}

}  // namespace

class MarkerUndo : public Markers {
protected:
  void SetUp() override {
    Markers::SetUp();
    StartMain();
    Doc = OpenNamed("song.wav", 80000);  // 10 s
    E = Doc->AudioEditor;
    BookmarkFormInstance->ShowAtStoredPlace();
    RegionFormInstance->ShowAtStoredPlace();
  }
  void SelectTimes(int Start, int End) {
    E->SetSelectionActive(false);
    E->SetCursor(Start);
    if (Start == End) return;
    E->SetSelectionActive(true);
    E->SetSelStart(Start);
    E->SetSelEnd(End);
  }
  std::string Proposal(int Start, int End = -1) {
    return "song.wav@" + SampleTimeText(E, Start) + (End < 0 ? "" : "-" + SampleTimeText(E, End));
  }
  // Ctrl+B at Frame, named Name.
  void SetBookmark(int Frame, const std::string& Name) {
    SelectTimes(Frame, Frame);
    AnswerName("Enter Bookmark Name", Proposal(Frame), Name);
    Main->ActionSetBookmarkExecute(nullptr);
  }
  // Ctrl+R over Start to End, named Name.
  void AddRegionOver(int Start, int End, const std::string& Name) {
    SelectTimes(Start, End);
    AnswerName("Enter Region Name", Proposal(Start, End), Name);
    Main->ActionAddRegionExecute(nullptr);
  }
  void DeleteTimes(int Start, int End) {
    SelectTimes(Start, End);
    Main->ActionDeleteExecute(nullptr);
  }
  // Each list shows exactly these markers of the document, by name and time, the
  // waveform holds them, and each entry goes to or selects its own marker.
  void ExpectListed(std::vector<TListed> Bookmarks, std::vector<TListed> Regions, const char* Step) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(static_cast<int>(Bookmarks.size() + Regions.size()), E->GetMarkers()->GetCount());
    for (TMarkerListForm* List :
         {static_cast<TMarkerListForm*>(BookmarkFormInstance), static_cast<TMarkerListForm*>(RegionFormInstance)}) {
      const bool IsRegions = List == RegionFormInstance;
      std::vector<TListed> Want = IsRegions ? Regions : Bookmarks, Shown;
      for (int I = 0; I < EntryCount(List); ++I) {
        TListItem* Item = Entry(List, I);
        const std::string Time = Item->GetSubItems()->GetStrings(0);
        // What the entry's command finds in the document.
        Select(List, {I});
        if (IsRegions) {
          RegionFormInstance->ActionSelectExecute(nullptr);
          Shown.push_back({Item->GetCaption(), E->GetSelStart(), E->GetSelEnd()});
          EXPECT_EQ(SampleTimeText(E, E->GetSelStart()) + "-" + SampleTimeText(E, E->GetSelEnd()), Time);
        } else {
          BookmarkFormInstance->ActionGotoBookmarkExecute(nullptr);
          Shown.push_back({Item->GetCaption(), E->GetCursor(), E->GetCursor()});
          EXPECT_EQ(SampleTimeText(E, E->GetCursor()), Time);
        }
      }
      std::sort(Want.begin(), Want.end());
      std::sort(Shown.begin(), Shown.end());
      EXPECT_EQ(Want, Shown) << (IsRegions ? "regions" : "bookmarks");
    }
  }
  void Undo() { Main->ActionUndoExecute(nullptr); }
  void Redo() { Main->ActionRedoExecute(nullptr); }

  TChildForm* Doc = nullptr;
  TAudioEditor2* E = nullptr;
};

// Markers set after an edit: each Undo takes back the last of them first, and the
// lists lose and regain their entries, names and all, with the waveform.
TEST_F(MarkerUndo, MarkersSetAfterADeleteComeAndGoWithUndoAndRedo) {
  DeleteTimes(8000, 16000);
  SetBookmark(24000, "three");
  AddRegionOver(40000, 48000, "five to six");
  Undo();
  ExpectListed({{"three", 24000, 24000}}, {}, "the region undone");
  Undo();
  ExpectListed({}, {}, "the bookmark undone");
  Undo();
  EXPECT_EQ(80000, E->GetLength());
  ExpectListed({}, {}, "the delete undone");
  Redo();
  Redo();
  ExpectListed({{"three", 24000, 24000}}, {}, "the bookmark redone");
  Redo();
  ExpectListed({{"three", 24000, 24000}}, {{"five to six", 40000, 48000}}, "all redone");
  EXPECT_EQ(72000, E->GetLength());
}

// Split, Delete, Cut, Trim, Trim Start and Trim End with markers all about: a
// bookmark or region whose audio the command takes away goes with it, from the
// waveform and the lists; a region cut in part keeps what is left, the rest
// follow their audio. Undo brings everything back, Redo takes it away again.
TEST_F(MarkerUndo, MarkersWhoseAudioAnEditRemovesGoWithItAndComeBackWithUndo) {
  const std::vector<TListed> AllBookmarks = {{"before", 8000, 8000}, {"inside", 32000, 32000}, {"after", 64000, 64000}};
  const std::vector<TListed> AllRegions = {
      {"early", 4000, 12000}, {"across", 20000, 36000}, {"within", 28000, 34000}, {"late", 60000, 70000}};
  for (const TListed& B : AllBookmarks) SetBookmark(B.Start, B.Name);
  for (const TListed& R : AllRegions) AddRegionOver(R.Start, R.End, R.Name);
  ExpectListed(AllBookmarks, AllRegions, "all set");

  struct TCase {
    const char* Name;
    void (TMainForm::*Command)(TObject*);
    int Start, End;  // the selection; the cursor at its start
    std::vector<TListed> Bookmarks, Regions;
  };
  const TCase Cases[] = {
      {"split at 30000",
       &TMainForm::ActionSplitIntoTwoExecute,
       30000,
       30000,
       {{"before", 8000, 8000}},
       {{"early", 4000, 12000}, {"across", 20000, 30000}, {"within", 28000, 30000}}},
      {"delete 24000-40000",
       &TMainForm::ActionDeleteExecute,
       24000,
       40000,
       {{"before", 8000, 8000}, {"after", 48000, 48000}},
       {{"early", 4000, 12000}, {"across", 20000, 24000}, {"late", 44000, 54000}}},
      {"cut 24000-40000",
       &TMainForm::ActionCutExecute,
       24000,
       40000,
       {{"before", 8000, 8000}, {"after", 48000, 48000}},
       {{"early", 4000, 12000}, {"across", 20000, 24000}, {"late", 44000, 54000}}},
      {"trim to 24000-40000",
       &TMainForm::ActionTrimExecute,
       24000,
       40000,
       {{"inside", 8000, 8000}},
       {{"across", 0, 12000}, {"within", 4000, 10000}}},
      {"trim start to 40000",
       &TMainForm::ActionTrimStartExecute,
       24000,
       40000,
       {{"after", 24000, 24000}},
       {{"late", 20000, 30000}}},
      {"trim end from 40000",
       &TMainForm::ActionTrimEndExecute,
       24000,
       40000,
       {{"before", 8000, 8000}, {"inside", 32000, 32000}},
       {{"early", 4000, 12000}, {"across", 20000, 36000}, {"within", 28000, 34000}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Doc->Show();
    Pump();
    SelectTimes(C.Start, C.End);
    (Main->*C.Command)(nullptr);
    Pump();
    ExpectListed(C.Bookmarks, C.Regions, "after the command");
    Doc->Show();
    Pump();
    Undo();
    EXPECT_EQ(80000, E->GetLength());
    ExpectListed(AllBookmarks, AllRegions, "undone");
    Redo();
    ExpectListed(C.Bookmarks, C.Regions, "redone");
    Undo();
    ExpectListed(AllBookmarks, AllRegions, "undone again");
  }
}

// An entry renamed in its list keeps the name the user gave it when an Undo or a
// Redo brings it back, and its region exports under that name.
TEST_F(MarkerUndo, ARenamedEntryKeepsItsNameThroughUndoAndRedo) {
  SetBookmark(8000, "B1");
  AddRegionOver(16000, 24000, "R1");
  auto Rename = [&](TMarkerListForm* List, const char* Prompt, const std::string& Old, const std::string& New) {
    Select(List, {0});
    AnswerName(Prompt, Old, New);
    if (List == RegionFormInstance)
      RegionFormInstance->ActionRenameExecute(nullptr);
    else
      BookmarkFormInstance->ActionRenameExecute(nullptr);
    ASSERT_TRUE(TModalAnswers::AllAnswered());
  };
  Rename(BookmarkFormInstance, "Enter Bookmark Name", "B1", "Intro");
  Rename(RegionFormInstance, "Enter Region Name", "R1", "Chorus");
  const std::vector<TListed> Renamed[2] = {{{"Intro", 8000, 8000}}, {{"Chorus", 16000, 24000}}};

  // The region's adding undone and redone.
  Undo();
  ExpectListed(Renamed[0], {}, "the region undone");
  Redo();
  ExpectListed(Renamed[0], Renamed[1], "the region redone");
  // Both taken away by a delete and brought back.
  DeleteTimes(4000, 30000);
  ExpectListed({}, {}, "deleted with their audio");
  Undo();
  ExpectListed(Renamed[0], Renamed[1], "the delete undone");

  const std::string Out = Folder + "export\\";
  ForceDirectories(Out);
  GlobalVarsRecord->ExportFolder = Out;
  GlobalVarsRecord->ExportFormat = 0;
  Select(RegionFormInstance, {0});
  TModalAnswers::Add("TExportRegionForm",
                     [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
  RegionFormInstance->ActionExportExecute(nullptr);
  EXPECT_TRUE(FileExists(Out + "Chorus.wav"));
  EXPECT_FALSE(FileExists(Out + "R1.wav"));
}

// A bookmark deleted from the list comes back with Undo, and every entry keeps
// going to its own marker, before and after the edit that moved them is undone.
TEST_F(MarkerUndo, ABookmarkDeletedFromTheListComesBackWithUndo) {
  SetBookmark(16000, "A");
  SetBookmark(32000, "B");
  SetBookmark(48000, "C");
  DeleteTimes(4000, 8000);
  Select(BookmarkFormInstance, {1});
  ASSERT_EQ("B", Entry(BookmarkFormInstance, 1)->GetCaption());
  TSystemDialogAnswers::AnswerBox(IDYES);
  BookmarkFormInstance->ActionDeleteExecute(nullptr);
  ExpectListed({{"A", 12000, 12000}, {"C", 44000, 44000}}, {}, "B deleted");
  Undo();
  ExpectListed({{"A", 12000, 12000}, {"B", 28000, 28000}, {"C", 44000, 44000}}, {}, "B back");
  Undo();
  ExpectListed({{"A", 16000, 16000}, {"B", 32000, 32000}, {"C", 48000, 48000}}, {}, "the delete undone");
  // One Delete of several entries is one step to undo.
  BookmarkFormInstance->ActionSelectAllExecute(nullptr);
  TSystemDialogAnswers::AnswerBox(IDYES);
  BookmarkFormInstance->ActionDeleteExecute(nullptr);
  ExpectListed({}, {}, "all deleted");
  Undo();
  ExpectListed({{"A", 16000, 16000}, {"B", 32000, 32000}, {"C", 48000, 48000}}, {}, "all back");
}

// A region added after an edit leaves the list with Undo; the region left behind
// saves and exports its own audio, and the one redone its own under its name.
TEST_F(MarkerUndo, RegionsSaveAndExportTheirOwnAudioAfterUndoAndRedo) {
  TGlobalVars& G = *GlobalVarsRecord;
  WriteWavsAt8000MonoIn(G);
  AddRegionOver(56000, 64000, "R78");
  DeleteTimes(0, 8000);
  AddRegionOver(16000, 24000, "R2");
  Undo();
  ExpectListed({}, {{"R78", 48000, 56000}}, "R2 undone");

  Select(RegionFormInstance, {0});
  Main->SaveNames = {Folder + "saved.wav"};
  Main->FormatAnswers = {true};
  RegionFormInstance->ActionSaveExecute(nullptr);
  std::vector<int> Saved = WavFrames(Folder + "saved.wav");
  ASSERT_EQ(8000u, Saved.size());
  for (int I : {0, 4000, 7999}) EXPECT_EQ(FixtureSample(56000 + I, 0), Saved[I]) << I;

  Redo();
  ExpectListed({}, {{"R78", 48000, 56000}, {"R2", 16000, 24000}}, "R2 redone");
  const std::string Out = Folder + "export\\";
  ForceDirectories(Out);
  G.ExportFolder = Out;
  G.ExportFormat = 0;
  RegionFormInstance->ActionSelectAllExecute(nullptr);
  TModalAnswers::Add("TExportRegionForm",
                     [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
  RegionFormInstance->ActionExportExecute(nullptr);
  const std::vector<int> R2 = WavFrames(Out + "R2.wav"), R78 = WavFrames(Out + "R78.wav");
  ASSERT_EQ(8000u, R2.size());
  ASSERT_EQ(8000u, R78.size());
  for (int I : {0, 7999}) {
    EXPECT_EQ(FixtureSample(24000 + I, 0), R2[I]) << I;  // 2 s on after the first second went
    EXPECT_EQ(FixtureSample(56000 + I, 0), R78[I]) << I;
  }
}

// Region > Save offers the region's name as the export writes it, beside the
// document's file: a device's name made harmless, a name too long cut where no
// blank or dot is left before the extension, and free under every type. A name
// typed that the system keeps for a device is refused in plain words before any
// setup dialog, and the dialog comes back offering it made harmless; a file of
// the name typed is asked about as the disk names it.
TEST_F(Markers, RegionSaveOffersTheRegionsNameAsTheExportWritesIt) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  WriteWavsAt8000MonoIn(G);
  TChildForm* Doc = OpenNamed("lecture.wav", 16000);
  WriteTestWav(Folder + "take.mp3", 8000, 1, 10);
  // What a name of this folder keeps of its base, with ".wav" and the writer's
  // temporary name beside it.
  const int Room = static_cast<int>(MAX_PATH - 1 - kTemporaryNameRoom - Utf8ToWide(Folder + ".wav").size());
  const std::string Kept(Room - 2, 'L');
  const struct {
    std::string Region, Offer;
  } Rows[] = {
      {"CON", "CON_"},
      {"com3.take", "com3_.take"},
      {"Take", "Take(1)"},
      {Kept + " ." + std::string(50, 'M'), Kept},
      {Kept + "L " + std::string(50, 'M'), Kept + "L"},
      {Kept + ". " + std::string(50, 'M'), Kept},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Region.substr(0, 20));
    AddRegion(Doc, 0, 8000, Row.Region);
    Select(RegionFormInstance, {EntryCount(RegionFormInstance) - 1});
    Main->SaveProposals.clear();
    RegionFormInstance->ActionSaveExecute(nullptr);
    EXPECT_EQ(std::vector<std::string>{Folder + Row.Offer}, Main->SaveProposals);
  }

  // A device's name typed: said at once; the offer that follows, taken, writes.
  Select(RegionFormInstance, {0});
  Main->Questions.clear();
  Main->SaveProposals.clear();
  Main->SaveNames = {Folder + "lpt1", Folder + "lpt1_"};
  Main->FormatAnswers = {true};
  RegionFormInstance->ActionSaveExecute(nullptr);
  ASSERT_EQ(1u, Main->Questions.size());
  EXPECT_EQ(
      "\"lpt1.wav\" cannot be saved: \"lpt1\" is the name of a device, which the system keeps for itself "
      "with any extension, so no file can have it.\r\n\r\nSave under another name.",
      Main->Questions[0]);
  EXPECT_EQ((std::vector<std::string>{Folder + "CON_", Folder + "lpt1_"}), Main->SaveProposals);
  EXPECT_EQ(1u, Main->FormatsShown.size()) << "a setup dialog showed for the device's name";
  EXPECT_EQ(8000u, WavFrames(Folder + "lpt1_.wav").size());

  // A file of the name typed, in another case on the disk.
  WriteTestWav(Folder + "part.wav", 8000, 1, 10);
  const std::string Old = FileBytes(Folder + "part.wav");
  Main->Questions.clear();
  Main->SaveNames = {Folder + "Part"};
  Main->Answers = {IDNO};
  RegionFormInstance->ActionSaveExecute(nullptr);
  EXPECT_EQ(std::vector<std::string>{"\"" + Folder + "part.wav\" already exists.\r\n\r\nDo you want to replace it?"},
            Main->Questions);
  EXPECT_EQ(Old, FileBytes(Folder + "part.wav"));
}

namespace {

// The names of the files in Dir.
std::set<std::string> FilesIn(const std::string& Dir) {
  std::set<std::string> Names;
  WIN32_FIND_DATAW Found;
  HANDLE H = FindFirstFileW(Utf8ToWide(Dir + "*").c_str(), &Found);
  for (BOOL More = H != INVALID_HANDLE_VALUE; More; More = FindNextFileW(H, &Found))
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Names.insert(WideToUtf8(Found.cFileName));
  if (H != INVALID_HANDLE_VALUE) FindClose(H);
  return Names;
}

// Writes Bytes as the whole of the file at Path.
void WriteFileBytes(const std::string& Path, const std::string& Bytes) {
  std::FILE* F = _wfopen(Utf8ToWide(Path).c_str(), L"wb");
  ASSERT_NE(nullptr, F) << Path;
  std::fwrite(Bytes.data(), 1, Bytes.size(), F);
  std::fclose(F);
}

// The root mean square of a decoded file's samples, and how many seconds it holds.
std::pair<double, double> DecodedLevelAndSeconds(const std::string& Path) {
  TOwned<TAudioFile2> Reader(TAudioFile2::Create(nullptr));
  Reader->OpenForReading(Path);
  double Sum = 0;
  size_t Count = 0;
  for (TSampleArray Block = Reader->ReadBlock(8192); !Block.empty(); Block = Reader->ReadBlock(8192)) {
    for (float S : Block) Sum += double(S) * S;
    Count += Block.size();
  }
  const int Per = Reader->GetPcmChannels() * Reader->GetPcmSampleRate();
  return {Count ? std::sqrt(Sum / double(Count)) : 0.0, double(Count) / Per};
}

// A full disk under a folder: writes through the lowest layer succeed while
// the folder's files take no more than Room bytes; a file whose write fails is
// removed by its writer and gives its room back.
struct TFullFolder {
  TFullFolder(std::string Folder, int64_t Room) {
    SetWriteGate([=, this](const std::string& Path, size_t Bytes) {
      if (Path.rfind(Folder, 0) != 0) return true;
      if (Used + int64_t(Bytes) > Room) {
        Used -= Taken[Path];
        Taken.erase(Path);
        return false;
      }
      Used += int64_t(Bytes);
      Taken[Path] += int64_t(Bytes);
      return true;
    });
  }
  ~TFullFolder() { SetWriteGate(nullptr); }
  int64_t Used = 0;
  std::map<std::string, int64_t> Taken;
};

}  // namespace

// Export Region(s) to Folder and Region > Save name a region's file alike, with no
// blank or dot before the extension: each region saved in turn, under the name
// Save offers, into a folder beside the export's (of a path as long), leaves the
// files the export writes. The export then says which regions it wrote under
// another name than their own, and as what.
TEST_F(Markers, ExportAndRegionSaveNameARegionsFileAlikeAndTheExportSaysWhichAreRenamed) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  WriteWavsAt8000MonoIn(G);
  const std::string Exported = Folder + "a\\", Saved = Folder + "b\\";
  ForceDirectories(Exported);
  ForceDirectories(Saved);
  WriteTestWav(Saved + "doc.wav", 8000, 1, 8000);
  TChildForm* Doc = Open(Saved + "doc.wav");
  // 310 characters, cut by either folder where a blank would be left before the extension.
  const size_t Room = MAX_PATH - 1 - kTemporaryNameRoom - Utf8ToWide(Saved + ".wav").size();
  const std::string Long = std::string(Room - 1, 'L') + " " + std::string(310 - Room, 'M');
  const std::vector<std::string> Names = {"aux",  "aux. ", "CON", "Song  ",   "a:b?c<d>", "twin",
                                          "Twin", "...",   Long,  "Take one", "song."};
  const int Count = static_cast<int>(Names.size());
  for (int I = 0; I < Count; ++I) AddRegion(Doc, I * 400, (I + 1) * 400, Names[I]);

  std::vector<std::string> Offered;
  for (int I = 0; I < Count; ++I) {
    SCOPED_TRACE(Names[I].substr(0, 20));
    Select(RegionFormInstance, {I});
    Main->SaveProposals.clear();
    RegionFormInstance->ActionSaveExecute(nullptr);
    ASSERT_EQ(1u, Main->SaveProposals.size());
    const std::string Offer = ExtractFileName(Main->SaveProposals[0]);
    EXPECT_EQ(Saved, ExtractFilePath(Main->SaveProposals[0]));
    // No blank or dot before the extension to come.
    ASSERT_FALSE(Offer.empty());
    EXPECT_NE(' ', Offer.back());
    EXPECT_NE('.', Offer.back());
    Offered.push_back(Offer + ".wav");
    Main->SaveNames = {Saved + Offer};
    Main->FormatAnswers = {true};
    RegionFormInstance->ActionSaveExecute(nullptr);
    EXPECT_EQ(400u, WavFrames(Saved + Offer + ".wav").size());
  }
  EXPECT_EQ(std::string(Room - 1, 'L') + ".wav", Offered[8]);
  EXPECT_TRUE(Main->Questions.empty());

  G.ExportFolder = Exported;
  G.ExportFormat = 0;
  RegionFormInstance->ActionSelectAllExecute(nullptr);
  TModalAnswers::Add("TExportRegionForm",
                     [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
  RegionFormInstance->ActionExportExecute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  std::set<std::string> Expected(Offered.begin(), Offered.end()), Written = FilesIn(Saved);
  Written.erase("doc.wav");
  EXPECT_EQ(Expected, Written) << "Region > Save";
  EXPECT_EQ(Expected, FilesIn(Exported)) << "Export Region(s) to Folder";
  for (int I = 0; I < Count; ++I) EXPECT_EQ(400u, WavFrames(Exported + Offered[I]).size()) << Offered[I];

  // Every region but "Take one" and "twin" is told, by its name and time as the
  // list shows them, with the file it went to.
  std::string Told;
  for (int I = 0; I < Count; ++I) {
    if (Names[I] == "Take one" || Names[I] == "twin") continue;
    const std::string Shown = Names[I].size() > 60 ? Names[I].substr(0, 57) + "..." : Names[I];
    Told += "\r\n\"" + Shown + "\" (" + FormatMsTime(I * 50) + "-" + FormatMsTime((I + 1) * 50) + ") as \"" +
            Offered[I] + "\"";
  }
  EXPECT_EQ(std::vector<std::string>{ExportRenamedText(Exported, Told)}, Main->Questions);
  EXPECT_EQ((std::vector<std::string>{"aux_.wav", "aux_(1).wav", "CON_.wav", "Song.wav", "a_b_c_d_.wav", "twin.wav",
                                      "Twin(1).wav", "_.wav"}),
            std::vector<std::string>(Offered.begin(), Offered.begin() + 8));
  EXPECT_EQ("song(1).wav", Offered[10]);
}

// Regions named after the files of open documents (the exporting document's own
// song.wav and take.wav of another), exported into their folder, by the path
// they were opened by or by another drive's view of it: neither road ever
// offers to write over those files. Region > Save offers a numbered name, and
// the export writes one and lists it among the renames, asking only about a file
// no document holds. The documents keep their files, unchanged and saved.
TEST_F(Markers, NeitherRoadOffersToWriteOverAnOpenDocumentsFile) {
  StartMain();
  TChildForm* Take = OpenNamed("take.wav", 8000);
  TChildForm* Song = OpenNamed("song.wav", 8000);
  WriteTestWav(Folder + "other.wav", 8000, 1, 100);
  const std::string TakeBytes = FileBytes(Folder + "take.wav"), SongBytes = FileBytes(Folder + "song.wav"),
                    OtherBytes = FileBytes(Folder + "other.wav");
  AddRegion(Song, 0, 1000, "Song  ");
  AddRegion(Song, 1000, 3000, "take");
  AddRegion(Song, 3000, 3500, "other");
  AddRegion(Song, 3500, 4000, "fresh");

  // Region > Save offers a free name beside the document's file.
  for (const int I : {0, 1}) {
    Select(RegionFormInstance, {I});
    Main->SaveProposals.clear();
    RegionFormInstance->ActionSaveExecute(nullptr);
    ASSERT_EQ(1u, Main->SaveProposals.size());
    EXPECT_EQ(Folder + (I == 0 ? "Song(1)" : "take(1)"), Main->SaveProposals[0]);
  }
  EXPECT_TRUE(Main->Questions.empty());

  std::string OtherView = "Z:" + UnixPathOf(Folder);
  std::replace(OtherView.begin(), OtherView.end(), '/', '\\');
  for (const std::string& Out : {Folder, IncludeBackslash(OtherView)}) {
    SCOPED_TRACE(Out);
    ASSERT_TRUE(DirectoryExists(Out));
    for (const char* Made : {"Song(1).wav", "take(1).wav", "fresh.wav"}) DeleteFile(Folder + Made);
    GlobalVarsRecord->ExportFolder = Out;
    GlobalVarsRecord->ExportFormat = 0;
    Select(RegionFormInstance, {0, 1, 2, 3});
    TModalAnswers::Add("TExportRegionForm",
                       [&](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
    Main->Questions.clear();
    Main->Answers = {IDNO, IDOK};
    RegionFormInstance->ActionExportExecute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    const auto Told = [](int Index, const std::string& File) {
      TListItem* E = Entry(RegionFormInstance, Index);
      return "\r\n\"" + E->GetCaption() + "\" (" + E->GetSubItems()->GetStrings(0) + ") as \"" + File + "\"";
    };
    EXPECT_EQ((std::vector<std::string>{"This file exists already:\r\n\r\n" + OnDiskName(Out + "other.wav") +
                                            "\r\n\r\nDo you want to replace it?\r\n\r\nNo keeps it and exports "
                                            "only the other 3 regions. Cancel exports nothing.",
                                        ExportRenamedText(Out, Told(0, "Song(1).wav") + Told(1, "take(1).wav"))}),
              Main->Questions);
    const struct {
      const char* File;
      size_t Frames;
    } Written[] = {{"Song(1).wav", 1000}, {"take(1).wav", 2000}, {"fresh.wav", 500}};
    for (const auto& W : Written) {
      ASSERT_TRUE(FileExists(Folder + W.File)) << W.File;
      EXPECT_EQ(W.Frames, WavFrames(Folder + W.File).size()) << W.File;
    }
    EXPECT_EQ(SongBytes, FileBytes(Folder + "song.wav"));
    EXPECT_EQ(TakeBytes, FileBytes(Folder + "take.wav"));
    EXPECT_EQ(OtherBytes, FileBytes(Folder + "other.wav"));
    for (TChildForm* Doc : {Song, Take}) {
      EXPECT_FALSE(Doc->IsModified());
      EXPECT_FALSE(Doc->Untitled) << "in its own file still";
    }
  }
}

// The chosen regions are written in the list's order, each under its name as
// the system takes it: refused characters and device names made harmless, a
// name too long for the folder cut to fit with its extension and number, names
// that differ only in case numbered, as in a folder holding some of them; the
// export names each region it wrote under another name. A failing region lets
// the user go on with the next one or stop, and the last word names every
// region not exported.
TEST_F(Markers, ExportWritesEveryRegionUnderANameTheSystemTakesAndNamesThoseNotWritten) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  WriteWavsAt8000MonoIn(G);
  const std::string Long(299, 'L');
  const std::vector<std::string> Names = {"CON",      "nul.txt",  "Com1", "aux.txt", "LPT9",
                                          Long + "1", Long + "2", "Take", "take",    "a\\b/c:d*e?f\"g<h>i|j",
                                          "CONSOLE"};
  constexpr int Frames = 4000;  // half a second each
  const int Count = static_cast<int>(Names.size());
  // A tone of its own level in each region.
  const auto Level = [](int Region) { return 1500 + 2500 * Region; };
  const auto Sample = [&](int Frame) {
    return static_cast<int>(std::lround(Level(Frame / Frames) * std::sin(Frame * 2 * 3.14159265358979 * 440 / 8000)));
  };
  WriteSampleWav(Folder + "tones.wav", 8000, 1, Count * Frames, [&](int Frame, int) { return Sample(Frame); });
  TChildForm* Doc = Open(Folder + "tones.wav");
  for (int I = 0; I < Count; ++I) AddRegion(Doc, I * Frames, (I + 1) * Frames, Names[I]);

  const std::string Disk = SystemErrorText(ERROR_DISK_FULL);
  const std::string Stopped = "not tried: the export was stopped.";
  for (const char* Ext : {".wav", ".mp3"}) {
    G.ExportFormat = std::string(Ext) == ".wav" ? 0 : 1;
    std::map<std::string, int64_t> Sizes;  // of the files written into the empty folder
    enum TFolder { Empty, HoldingNo, HoldingYes, Full, Missing };
    for (TFolder State : {Empty, HoldingNo, HoldingYes, Full, Missing}) {
      const std::string Out = Folder + "out" + (Ext + 1) + std::to_string(State) + "\\";
      SCOPED_TRACE(Out);
      if (State != Missing) ForceDirectories(Out);
      const auto Fitted = [&](const std::string& Tail) {
        return Long.substr(0, MAX_PATH - 1 - kTemporaryNameRoom - Utf8ToWide(Out + Tail).size()) + Tail;
      };
      // The file of each region, in the list's order.
      const std::vector<std::string> Files = {
          std::string("CON_") + Ext, std::string("nul_.txt") + Ext, std::string("Com1_") + Ext,
          std::string("aux_.txt") + Ext, std::string("LPT9_") + Ext, Fitted(Ext), Fitted(std::string("(1)") + Ext),
          std::string("Take") + Ext,
          // "take" is taken in the export, and "take(1)" on the disk when the folder holds it.
          std::string(State == HoldingNo || State == HoldingYes ? "take(2)" : "take(1)") + Ext,
          std::string("a_b_c_d_e_f_g_h_i_j") + Ext, std::string("CONSOLE") + Ext};
      // A folder holding some of the names, one of them in another case.
      const std::string Old = "held before";
      std::set<std::string> Held;
      if (State == HoldingNo || State == HoldingYes)
        for (const std::string& Name : {Files[0], std::string("take") + Ext, std::string("take(1)") + Ext}) {
          WriteFileBytes(Out + Name, Old);
          Held.insert(Name);
        }
      Main->Questions.clear();
      Main->Answers.clear();
      std::vector<std::string> Asked;
      std::vector<bool> Written(Names.size(), true);
      std::unique_ptr<TFullFolder> Filling;
      // Each region by its name, a long one cut short, and its time, which
      // tells the two long names apart.
      const auto Word = [&](int I) {
        const std::string Shown = Names[I].size() > 60 ? Names[I].substr(0, 57) + "..." : Names[I];
        return "\"" + Shown + "\" (" + FormatMsTime(I * 500) + "-" + FormatMsTime((I + 1) * 500) + ")";
      };
      // The regions written under another name than their own: all but "Take"
      // and "CONSOLE".
      const auto Renamed = [&] {
        std::string Lines;
        for (int I = 0; I < Count; ++I)
          if (Written[I] && I != 7 && I != 10) Lines += "\r\n" + Word(I) + " as \"" + Files[I] + "\"";
        return ExportRenamedText(Out, Lines);
      };
      switch (State) {
        case Empty:
          Asked.push_back(Renamed());
          break;
        case HoldingNo:
        case HoldingYes:
          Main->Answers = {State == HoldingYes ? IDYES : IDNO};
          // The file that is there named as the disk names it.
          Asked.push_back("These files exist already:\r\n\r\n" + Out + Files[0] + "\r\n" + Out + "take" + Ext +
                          "\r\n\r\nDo you want to replace them?\r\n\r\nNo keeps them and exports only the other 9 "
                          "regions. Cancel exports nothing.");
          if (State == HoldingNo) Written[0] = Written[7] = false;
          Asked.push_back(Renamed());
          break;
        case Full: {
          // The disk fills half way through the third file.
          Filling = std::make_unique<TFullFolder>(Out, Sizes[Files[0]] + Sizes[Files[1]] + Sizes[Files[2]] / 2);
          Main->Answers = {IDOK, IDCANCEL};
          const auto Failed = [&](int I) {
            return "The region \"" + Names[I] + "\" was not exported: Cannot write \"" + Out + Files[I] +
                   "\": " + Disk + ".";
          };
          const std::string Choice =
              "\r\n\r\nNothing of it was written.\r\n\r\n"
              "Click OK to go on with the next region, or Cancel to stop the export.";
          Asked.push_back(Failed(2) + Choice);
          Asked.push_back(Failed(3) + Choice);
          for (int I = 2; I < Count; ++I) Written[I] = false;
          // What was written is told first, then what was not.
          Asked.push_back(Renamed());
          std::string Last =
              std::to_string(Count - 2) + " of " + std::to_string(Count) + " regions were not exported:\r\n";
          for (int I = 2; I < Count; ++I)
            Last += "\r\n" + Word(I) + ": " + (I < 4 ? Failed(I).substr(Failed(I).find(": ") + 2) : Stopped);
          Asked.push_back(Last + "\r\n\r\nThey are left selected in the list.");
          break;
        }
        case Missing:
          Asked.push_back("No region was exported: Sonvelt cannot write into the folder \"" + Out +
                          "\": the folder does not exist.\r\n\r\nChoose a folder you can write to, then export again.");
          Written.assign(Names.size(), false);
          break;
      }
      G.ExportFolder = Out;
      RegionFormInstance->ActionSelectAllExecute(nullptr);
      TModalAnswers::Add("TExportRegionForm",
                         [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
      RegionFormInstance->ActionExportExecute(nullptr);
      Filling.reset();
      EXPECT_TRUE(TModalAnswers::AllAnswered());
      EXPECT_EQ(Asked, Main->Questions);
      EXPECT_TRUE(RegionFormInstance->GetList()->GetEnabled());
      // What is left to export stays selected; all stays selected when all was written.
      for (int I = 0; I < Count; ++I)
        EXPECT_EQ(State != Full || !Written[I], Entry(RegionFormInstance, I)->GetSelected()) << Names[I];

      // Nothing else is in the folder: no half-written file, no file named
      // otherwise. (A file replaced may keep the case of its old name.)
      std::set<std::string> Expected, Found;
      for (const std::string& Name : Held) Expected.insert(LowerCase(Name));
      for (int I = 0; I < Count; ++I)
        if (Written[I]) Expected.insert(LowerCase(Files[I]));
      if (State != Missing)
        for (const std::string& Name : FilesIn(Out)) Found.insert(LowerCase(Name));
      EXPECT_EQ(Expected, Found);
      // What was kept keeps its bytes.
      for (const std::string& Name : Held) {
        if (State == HoldingNo || Name == std::string("take(1)") + Ext) {
          EXPECT_EQ(Old, FileBytes(Out + Name)) << Name;
        }
      }
      for (int I = 0; I < Count; ++I) {
        SCOPED_TRACE(Files[I]);
        if (!Written[I]) continue;
        if (State == Empty) Sizes[Files[I]] = FileSizeOf(Out + Files[I]);
        if (std::string(Ext) == ".wav") {
          const std::vector<int> Got = WavFrames(Out + Files[I]);
          ASSERT_EQ(size_t(Frames), Got.size());
          for (int F = 0; F < Frames; F += 97) ASSERT_EQ(Sample(I * Frames + F), Got[F]) << F;
        } else {
          // Its own region's tone: its level and its length.
          const auto [Rms, Seconds] = DecodedLevelAndSeconds(Out + Files[I]);
          EXPECT_NEAR(Level(I) / 32768.0 / std::sqrt(2.0), Rms, Level(I) / 32768.0 * 0.1);
          EXPECT_NEAR(0.5, Seconds, 0.05);
        }
      }
      if (State == Missing) {
        EXPECT_FALSE(DirectoryExists(Out));
      }
    }
  }
}
