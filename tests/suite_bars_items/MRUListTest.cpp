// The recent-files list: newest first within its limit, the text shown for a long
// path, the numbered commands it expands into and the entry a click takes out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarMRUListItem.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {

// Copies the stored texts in order, so one comparison checks content, order and count together.
std::vector<std::string> Entries(TdxBarMRUListItem* L) {
  std::vector<std::string> R;
  for (int I = 0; I < L->GetItems()->GetCount(); ++I) R.push_back(L->GetItems()->GetStrings(I));
  return R;
}

struct MRUFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBarMRUListItem* L = nullptr;
  void AddControls() override {
    M = NewManager();
    L = TdxBarMRUListItem::Create(Form);
  }
  void TearDown() override {
    // The item is freed before the manager, and both before the base fixture takes down the form
    // that owns the item.
    Free(L);
    Free(M);
    BarFormFixture::TearDown();
  }
  // Adds straight to the strings, so the entries stand in the order written and the first text
  // counts as the newest. AddToTop would turn them round.
  void Fill(std::initializer_list<const char*> Texts) {
    L->GetItems()->Clear();
    for (const char* T : Texts) L->GetItems()->Add(T);
  }
};

using Strings = std::vector<std::string>;

TEST_F(MRUFixture, EntriesStayNewestFirstWithinTheLimit) {
  // Serves as an identity to be compared with an entry's object; the cast gives a pointer known to
  // differ from null.
  TObject* Tag = reinterpret_cast<TObject*>(Form);
  const struct {
    const char* Name;
    // The steps capture nothing, so they convert to plain function pointers and get the list and
    // the tag as arguments.
    void (*Step)(TdxBarMRUListItem*, TObject*);
    Strings Expected;
    // The limit expected after the step, not one to set: a step that asks for -3 must read back 0.
    int Limit;
  } Cases[] = {
      {"a new text drops the oldest",
       [](TdxBarMRUListItem* L, TObject*) { L->AddToTop("f"); },
       {"f", "a", "b", "c", "d"},
       5},
      {"a known text in other case moves as it was spelt",
       [](TdxBarMRUListItem* L, TObject*) { L->AddToTop("C"); },
       {"c", "a", "b", "d", "e"},
       5},
      {"an object finds its entry when the text does not",
       [](TdxBarMRUListItem* L, TObject* T) { L->AddToTop("renamed", T); },
       {"d", "a", "b", "c", "e"},
       5},
      {"a smaller limit drops the oldest at once",
       [](TdxBarMRUListItem* L, TObject*) { L->SetMaxItemCount(2); },
       {"a", "b"},
       2},
      {"no limit keeps every insertion",
       [](TdxBarMRUListItem* L, TObject*) {
         // Without a limit the five entries and two insertions make seven, and y, added last,
         // stands first.
         L->SetMaxItemCount(0);
         for (const char* T : {"x", "y"}) L->AddToTop(T);
       },
       {"y", "x", "a", "b", "c", "d", "e"},
       0},
      {"a negative limit is no limit",
       [](TdxBarMRUListItem* L, TObject*) { L->SetMaxItemCount(-3); },
       {"a", "b", "c", "d", "e"},
       0},
      {"removing an unknown text changes nothing",
       [](TdxBarMRUListItem* L, TObject*) { L->RemoveEntry("zz"); },
       {"a", "b", "c", "d", "e"},
       5},
      {"removing by text ignores case",
       [](TdxBarMRUListItem* L, TObject*) { L->RemoveEntry("B"); },
       {"a", "c", "d", "e"},
       5},
      {"an empty text removes by object",
       [](TdxBarMRUListItem* L, TObject* T) { L->RemoveEntry("", T); },
       {"a", "b", "c", "e"},
       5},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // An earlier case may have left the limit at 2 or 0, so it is put back before the five entries
    // go in.
    L->SetMaxItemCount(5);
    Fill({"a", "b", "c", "d", "e"});
    // Index 3 is "d". That is why "renamed" with this tag moves "d" to the top under its old text,
    // and an empty text with the tag removes "d". Fill clears the list, so the tag is set anew for
    // each case.
    L->GetItems()->SetObjects(3, Tag);
    C.Step(L, Tag);
    EXPECT_EQ(C.Expected, Entries(L));
    EXPECT_EQ(C.Limit, L->GetMaxItemCount());
  }
}

TEST_F(MRUFixture, LongPathsAreCutTo300PixelsAndKeptWhole) {
  const std::string Long = "C:\\Recordings\\" + std::string(200, 'w') + "\\take.wav";
  Fill({"C:\\a.wav", Long.c_str(), ""});
  EXPECT_EQ("C:\\a.wav", L->GetDisplayText(0));
  const std::string Shown = L->GetDisplayText(1);
  ASSERT_GT(Shown.size(), 3u);
  EXPECT_EQ("...", Shown.substr(Shown.size() - 3));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the text before the dots is a prefix of the path.
  EXPECT_EQ(0u, Long.rfind(Shown.substr(0, Shown.size() - 3), 0)) << "a leading part of the path";
  HDC DC = GetDC(nullptr);
  SIZE S{};
  // Widening character by character is enough because the path is plain ASCII.
  std::wstring W(Shown.begin(), Shown.end());
  // Measured with the font a fresh screen DC has, and with the three dots included, so the dots
  // must fit into the 300 pixels as well.
  GetTextExtentPoint32W(DC, W.c_str(), static_cast<int>(W.size()), &S);
  ReleaseDC(nullptr, DC);
  EXPECT_LE(S.cx, 300);
  EXPECT_GT(S.cx, 250) << "as much as fits";
  EXPECT_EQ(Long, L->GetItems()->GetStrings(1));
  EXPECT_EQ("", L->GetDisplayText(2));
}

// Puts the list into a menu on a bar and expands it, after which the menu holds one link per entry
// in place of the single link added. A click on such a link reaches Click through the list's
// OnClick. Open and Close belong together: each Open makes a new bar and menu, while the list
// lives on.
struct MRUMenuFixture : MRUFixture {
  TdxBar* Bar = nullptr;
  TdxBarSubItem* Menu = nullptr;
  TdxBarContainerExpansion Expansion;
  std::vector<std::string> Clicked;
  void (*Handler)(MRUMenuFixture*) = nullptr;
  void Click(TObject*) {
    // The text is noted before the handler runs, because the handler may move or remove the entry
    // that ItemIndex points at.
    Clicked.push_back(L->GetItems()->GetStrings(L->GetItemIndex()));
    if (Handler) Handler(this);
  }
  void Open() {
    Bar = M->GetBars()->Add();
    Menu = TdxBarSubItem::Create(Form);
    Bar->GetItemLinks()->AddItem(Menu);
    Menu->GetItemLinks()->AddItem(L);
    L->OnClick = Bind(this, &MRUMenuFixture::Click);
    Expansion.Expand(Menu->GetItemLinks());
  }
  void Close() {
    // Collapsed while the menu and its links still exist; the expansion works on those links.
    Expansion.Collapse(Menu->GetItemLinks());
    Free(Bar);
    Free(Menu);
  }
  // Index counts the expanded links, so this is of use only between Open and Close.
  std::string Caption(int Index) { return Menu->GetItemLinks()->GetLink(Index)->GetItem()->GetCaption(); }
};

TEST_F(MRUMenuFixture, TenEntriesAreNumberedOneToNineThenA) {
  L->SetMaxItemCount(10);
  // The names count from 0 and the numbers from 1, so file0 gets 1 and file8 gets 9. The tenth
  // entry goes on with a letter, which keeps the shortcut to one character.
  for (char C = '0'; C <= '9'; ++C) L->GetItems()->Add(std::string("file") + C);
  Open();
  ASSERT_EQ(10, Menu->GetItemLinks()->GetCount());
  EXPECT_EQ("&1 file0", Caption(0));
  EXPECT_EQ("&9 file8", Caption(8));
  EXPECT_EQ("&A file9", Caption(9));
  Close();
}

TEST_F(MRUMenuFixture, ClickTakesOutTheClickedEntryWhateverTheHandlerDid) {
  // With removal on, the entry goes after the handler has run, and it is found again rather than
  // taken by its old index. When the handler moves "b" to the top the list is b, a, c and index 1
  // is now "a", yet "b" must go. After the handler has cleared the list there is nothing left to
  // remove.
  const struct {
    const char* Name;
    bool Remove;
    void (*Handler)(MRUMenuFixture*);
    Strings Expected;
  } Cases[] = {
      {"kept without RemoveItemOnClick", false, nullptr, {"a", "b", "c"}},
      {"the clicked entry goes", true, nullptr, {"a", "c"}},
      // The handler opens the file, which makes it the newest entry.
      {"moved to the top by the handler", true, [](MRUMenuFixture* F) { F->L->AddToTop("b"); }, {"a", "c"}},
      {"the handler removed entries before it", true, [](MRUMenuFixture* F) { F->L->RemoveEntry("a"); }, {"c"}},
      {"the handler removed the entry itself", true, [](MRUMenuFixture* F) { F->L->GetItems()->Clear(); }, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Filled before Open, since the expansion makes its links from the entries present at that
    // moment.
    Fill({"a", "b", "c"});
    L->SetRemoveItemOnClick(C.Remove);
    Handler = C.Handler;
    Clicked.clear();
    Open();
    // Link 1 stands for the second entry, "b", in each case.
    Menu->GetItemLinks()->GetLink(1)->GetItem()->DoClick();
    Close();
    EXPECT_EQ(Strings{"b"}, Clicked);
    EXPECT_EQ(C.Expected, Entries(L));
    // A removed entry leaves no current index; otherwise the index still names the clicked entry.
    EXPECT_EQ(C.Remove ? -1 : 1, L->GetItemIndex());
  }
}

}  // namespace
