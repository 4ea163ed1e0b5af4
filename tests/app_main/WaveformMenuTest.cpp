// The waveform's context menu, opened by real right clicks: each entry is offered
// exactly when the menu bar and the keys offer its command, a greyed entry does
// nothing, and an offered one runs the command.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "framework/Menus.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

// Opens documents of one constant sample value, sets a selection and reads the waveform's popup
// menu through ChooseFromWaveformMenu. The first test compares what the menu shows with a table
// and with the enabled state of the actions behind the entries; the second chooses entries and
// looks at the document afterwards. Entries are named by their captions, ampersands included, so a
// changed caption has to be changed here too.
class WaveformMenu : public MainFixture {
protected:
  void TearDown() override {
    CloseWaveformMenus();
    MainFixture::TearDown();
  }

  // The name takes the document counter plus one, so a counter of 3 gives level4.wav. The file is
  // mono at 8000 Hz.
  TChildForm* OpenLevel(int Frames, int Value) {
    const std::string Path = Folder + "level" + std::to_string(Main->GetDocumentCounter() + 1) + ".wav";
    WriteConstantWav(Path, 8000, 1, Frames, Value);
    return Open(Path);
  }

  // Equal Start and End switch the selection off and just place the cursor: 3000, 3000 leaves it
  // at 3000 with nothing selected.
  static void Select(TAudioEditor2* E, int Start, int End) {
    E->SetSelectionActive(Start != End);
    E->SetCursor(Start);
    E->SetSelStart(Start);
    E->SetSelEnd(End);
  }

  // Every entry of Level, and of its sub-menus, that runs a command, by its path.
  static void EntriesOf(TMenuItem* Level, const std::string& Prefix, std::map<std::string, TCustomAction*>& Out) {
    // Captions are joined with slashes, as in "Effects/&Amplify...". An item without a
    // TCustomAction gets no entry, but its sub-menu is still walked; of two items with the same
    // path the later one stays.
    for (int I = 0; I < Level->GetCount(); ++I) {
      TMenuItem* Item = Level->GetItem(I);
      if (auto* A = dynamic_cast<TCustomAction*>(Item->GetAction())) Out[Prefix + Item->GetCaption()] = A;
      if (Item->GetCount() > 0) EntriesOf(Item, Prefix + Item->GetCaption() + "/", Out);
    }
  }
};

}  // namespace

TEST_F(WaveformMenu, EachEntryIsOfferedExactlyWhenTheMenuBarOffersItsCommand) {
  StartMain();
  Main->RealPopups = true;
  enum { Empty, NoSelection, Selection, CutAndSelection, States };
  const struct {
    const char* Entry;
    // The columns follow the enum's order, and States, its last value, is their number. Undo and
    // the pastes are expected in the last column alone, where a cut has come before.
    bool Offered[States];
  } Rows[] = {
      {"&Undo", {0, 0, 0, 1}},
      {"Cu&t", {0, 0, 1, 1}},
      {"&Copy", {0, 0, 1, 1}},
      {"&Paste", {0, 0, 0, 1}},
      {"Paste Mi&x...", {0, 0, 0, 1}},
      {"&Delete", {0, 0, 1, 1}},
      {"&Select All", {0, 1, 1, 1}},
      {"&Mix File...", {1, 1, 1, 1}},
      {"Tri&m", {0, 0, 1, 1}},
      {"Trim St&art", {0, 1, 1, 1}},
      {"S&plit into two at this point", {0, 1, 1, 1}},
      {"Silence Select Re&gion", {0, 0, 1, 1}},
      {"Save Select &Region As...", {0, 0, 1, 1}},
      {"Insert Silence.../Begin", {1, 1, 1, 1}},
      {"Insert File.../End", {1, 1, 1, 1}},
      {"Copy To &New", {0, 0, 1, 1}},
      {"Effects/&Amplify...", {0, 1, 1, 1}},
      {"Effects/&Fade In", {0, 0, 1, 1}},
      {"Effects/Fade Out and &Trim", {0, 0, 1, 1}},
      {"Effects/&Pitch Change...", {0, 1, 1, 1}},
      {"&Set Bookmark", {0, 1, 1, 1}},
      {"&Add Region", {0, 0, 1, 1}},
  };
  std::map<std::string, TCustomAction*> Entries;
  // Collected once, as pointers: whether an action is enabled is read later, anew in each state.
  EntriesOf(Main->PopupMenu->GetItems(), "", Entries);
  for (const auto& Row : Rows) EXPECT_TRUE(Entries.count(Row.Entry)) << Row.Entry << " runs no command";
  // The order matters: the cut belongs to the last state, so the states before it still find
  // nothing to paste.
  for (int State = Empty; State < States; ++State) {
    SCOPED_TRACE(State);
    TChildForm* Doc = State == Empty ? NewDocument(8000, 1) : OpenLevel(8000, 16000);
    TAudioEditor2* E = Doc->AudioEditor;
    if (State == Selection) Select(E, 2000, 4000);
    if (State == CutAndSelection) {
      // The cut comes first and a new selection after it, so that commands needing a selection and
      // those needing a cut are offered together.
      Select(E, 2000, 3000);
      Main->ActionCutExecute(nullptr);
      Select(E, 1000, 2000);
    }
    const std::map<std::string, bool> Shown =
        ChooseFromWaveformMenu(Main, Doc, {}, State == NoSelection ? "waveform-menu-no-selection" : "");
    for (const auto& Row : Rows) {
      ASSERT_TRUE(Shown.count(Row.Entry)) << Row.Entry;
      EXPECT_EQ(Row.Offered[State], Shown.at(Row.Entry)) << Row.Entry;
    }
    // Every entry as the menu bar, the toolbars and the keys have its command now.
    for (const auto& [Path, Action] : Entries) {
      ASSERT_TRUE(Shown.count(Path)) << Path;
      EXPECT_EQ(Action->GetEnabled(), Shown.at(Path)) << Path;
    }
    // The last state leaves a modified document, so it is marked as saved before it is closed.
    E->SetTag(DocumentSaved);
    Doc->Close();
    Pump();
  }
}

TEST_F(WaveformMenu, AGreyedEntryDoesNothingAndAnOfferedOneRunsItsCommand) {
  StartMain();
  Main->RealPopups = true;
  constexpr int Frames = 8000, Level = 16000;
  const struct {
    const char* Name;
    int SelStart, SelEnd;  // equal: nothing selected
    std::vector<std::string> Path;
    int Length;                                // the document's length afterwards
    // The fade out over 2000 to 4000 is halfway at frame 3000, hence 8000 there, and about 8 at
    // 3999, which passes as 0 within the tolerance of 16000 / 100 = 160. Frames 1000 and 5000 lie
    // outside and keep their level.
    std::vector<std::pair<int, int>> Samples;  // frame, sample afterwards
    bool Modified;
  } Cases[] = {
      {"cut, no selection", 3000, 3000, {"Cu&t"}, Frames, {{0, Level}, {Frames - 1, Level}}, false},
      {"trim, no selection", 3000, 3000, {"Tri&m"}, Frames, {{0, Level}}, false},
      {"save the selection, none", 3000, 3000, {"Save Select &Region As..."}, Frames, {}, false},
      {"fade in, no selection", 0, 0, {"Effects", "&Fade In"}, Frames, {{0, Level}, {Frames / 2, Level}}, false},
      {"fade out, selection",
       2000,
       4000,
       {"Effects", "&Fade Out"},
       Frames,
       {{1000, Level}, {2000, Level}, {3000, Level / 2}, {3999, 0}, {5000, Level}},
       true},
      {"trim, selection", 2000, 4000, {"Tri&m"}, 2000, {{0, Level}, {1999, Level}}, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = OpenLevel(Frames, Level);
    TAudioEditor2* E = Doc->AudioEditor;
    Select(E, C.SelStart, C.SelEnd);
    // Main serves all the cases, so what an earlier one recorded must go before the checks below.
    Main->Questions.clear();
    Main->SaveProposals.clear();
    ChooseFromWaveformMenu(Main, Doc, C.Path);
    EXPECT_EQ(C.Length, E->GetLength());
    for (const auto& [Frame, Sample] : C.Samples) EXPECT_NEAR(Sample, DocSample(E, Frame), Level / 100) << Frame;
    EXPECT_EQ(C.Modified, Doc->IsModified());
    // A greyed entry neither asks nor explains.
    EXPECT_TRUE(Main->Questions.empty());
    EXPECT_TRUE(Main->SaveProposals.empty());
    EXPECT_FALSE(Main->ClipboardHasData);
    E->SetTag(DocumentSaved);
    Doc->Close();
    Pump();
  }
}
