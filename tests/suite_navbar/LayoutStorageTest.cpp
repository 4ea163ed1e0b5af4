// The bar's layout in an INI store: round trip, the sections it may erase,
// and damaged or foreign values.
#include "tests/suite_navbar/NavBarFixture.h"

#include <algorithm>
#include <functional>

#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/StringLists.h"

namespace {
struct StorageFixture : NavBarFixture {
  TOwned<TMemIniFile> Ini{TMemIniFile::Create(std::string())};
  // The names are given once the base fixture has made the controls. Loading matches stored groups
  // and items to existing ones by name, so a bar under test needs the same names to be recognised.
  // The arrays must have an entry for each group and item.
  void AddControls() override {
    NavBarFixture::AddControls();
    const char* GroupNames[] = {"gFiles", "gEdit", "gHelp"};
    const char* ItemNames[] = {"iOpen", "iSave", "iClose", "iCut", "iCopy", "iAbout"};
    for (size_t K = 0; K < G.size(); ++K) G[K]->SetName(GroupNames[K]);
    for (size_t K = 0; K < I.size(); ++K) I[K]->SetName(ItemNames[K]);
  }
  // Sorted, so that comparisons do not depend on the order in which the store keeps its sections.
  std::vector<std::string> Sections() {
    TOwned<TStringList> L(TStringList::Create());
    Ini->ReadSections(L.get());
    std::vector<std::string> R;
    for (int K = 0; K < L->GetCount(); ++K) R.push_back(L->GetStrings(K));
    std::sort(R.begin(), R.end());
    return R;
  }
  std::vector<std::string> LinkCaptions(TdxNavBarGroup* Group) {
    std::vector<std::string> R;
    for (int K = 0; K < Group->LinkCount(); ++K) R.push_back(Group->Links(K)->GetItem()->GetCaption());
    return R;
  }
};
}  // namespace

TEST_F(StorageFixture, SavingKeepsForeignSectionsAndLoadingRestoresTheArrangement) {
  Ini->WriteString("MyItems", "Recent", "a.wav");
  Ini->WriteString("Styles", "Theme", "dark");
  // Looks like a section of the bar's own, left from a layout with more groups. Saving must drop
  // it, unlike the two sections above, and the same goes for the stale key in Layout.
  Ini->WriteString("Group7", "Caption", "stale");
  Ini->WriteString("Layout", "Stale", "1");
  Bar->SetAllowSelectLinks(true);
  G[0]->GetLinks()->Items(2)->SetIndex(0);  // Close, Open, Save
  G[1]->CreateLink(I[5]);                   // Cut, Copy, About
  // Set after the reordering, so index 1 means Open.
  G[0]->SetSelectedLinkIndex(1);
  G[1]->SetExpanded(false);
  G[2]->SetCaption("Help and tips");
  I[3]->SetVisible(false);
  Bar->SetActiveGroup(G[2]);
  Bar->SaveLayoutToIniFile(Ini.get(), true);

  // Three groups, six items and Layout are the bar's; MyItems and Styles are the foreign ones.
  // Group7 is gone, and the similar name does not cost Styles its place.
  EXPECT_EQ(Sections(), (std::vector<std::string>{"Group0", "Group1", "Group2", "Item0", "Item1", "Item2", "Item3",
                                                  "Item4", "Item5", "Layout", "MyItems", "Styles"}));
  EXPECT_EQ(Ini->ReadString("MyItems", "Recent", ""), "a.wav");
  EXPECT_FALSE(Ini->ValueExists("Layout", "Stale"));
  EXPECT_EQ(Ini->ReadInteger("Layout", "View", -1), 10);
  // Links are stored by the position of their item: Close is now the first link and is item 2.
  EXPECT_EQ(Ini->ReadInteger("Group0", "Link0ItemIndex", -1), 2);
  EXPECT_EQ(Ini->ReadInteger("Layout", "ActiveGroup", -1), 2);

  // A second bar with the same names in their first state takes the arrangement.
  TForm* Other = TForm::Create(nullptr);
  TdxNavBar* B = TdxNavBar::Create(Other);
  B->SetAllowSelectLinks(true);
  std::vector<TdxNavBarGroup*> BG;
  std::vector<TdxNavBarItem*> BI;
  // The groups get names but no captions or links, so whatever the checks find of those must have
  // come from the store.
  for (const char* N : {"gFiles", "gEdit", "gHelp"}) {
    BG.push_back(B->GetGroups()->Add());
    BG.back()->SetName(N);
  }
  for (const char* N : {"iOpen", "iSave", "iClose", "iCut", "iCopy", "iAbout"}) {
    BI.push_back(B->GetItems()->Add());
    BI.back()->SetName(N);
  }
  B->LoadLayoutFromIniFile(Ini.get(), true);
  EXPECT_EQ(B->GetView(), 10);
  EXPECT_EQ(LinkCaptions(BG[0]), (std::vector<std::string>{"Close", "Open", "Save"}));
  EXPECT_EQ(LinkCaptions(BG[1]), (std::vector<std::string>{"Cut", "Copy", "About"}));
  EXPECT_EQ(BG[0]->GetSelectedLinkIndex(), 1);
  EXPECT_FALSE(BG[1]->GetExpanded());
  EXPECT_EQ(BG[2]->GetCaption(), "Help and tips");
  EXPECT_FALSE(BI[3]->GetVisible());
  EXPECT_EQ(B->GetActiveGroup(), BG[2]);
  Free(Other);
}

TEST_F(StorageFixture, LoadingIntoAnEmptyBarCreatesGroupsAndItems) {
  Bar->SaveLayoutToIniFile(Ini.get(), false);
  // Saving with false leaves the styles out, down to their count.
  EXPECT_FALSE(Ini->ValueExists("Layout", "StyleCount"));
  TdxNavBar* B = TdxNavBar::Create(Form);
  B->LoadLayoutFromIniFile(Ini.get(), false);
  // The new bar has nothing to match, so each stored section becomes a new object, in the stored
  // order.
  ASSERT_EQ(B->GetGroups()->Count(), 3);
  ASSERT_EQ(B->GetItems()->Count(), 6);
  EXPECT_EQ(B->GetGroups()->Items(1)->GetCaption(), "Edit");
  EXPECT_EQ(LinkCaptions(B->GetGroups()->Items(0)), (std::vector<std::string>{"Open", "Save", "Close"}));
}

// Two group sections that name one group (the same caption, no name) load into
// that one group, the later section's values last; the load goes on to the
// following groups, the active group, the visible-group count and the bar's styles.
TEST_F(StorageFixture, TwoSectionsOfOneGroupLoadIntoItAndTheRestIsApplied) {
  Ini->WriteInteger("Layout", "StyleCount", 1);
  Ini->WriteInteger("Style0", "BackColor", clRed);
  Ini->WriteInteger("Layout", "GroupCount", 3);
  // Two sections share a caption and none has a name, so the caption is all there is to match by.
  // They differ in Expanded, which shows whose value stays.
  const struct {
    const char* Caption;
    bool Expanded;
  } Groups[] = {{"Files", true}, {"Files", false}, {"Help", true}};
  for (int K = 0; K < 3; ++K) {
    Ini->WriteString("Group" + std::to_string(K), "Caption", Groups[K].Caption);
    Ini->WriteBool("Group" + std::to_string(K), "Expanded", Groups[K].Expanded);
  }
  // This index means a position among the bar's groups after loading, not a section number:
  // section 1 is the second Files, but group 1 is Help.
  Ini->WriteInteger("Layout", "ActiveGroup", 1);
  Ini->WriteInteger("Layout", "NavigationPaneMaxVisibleGroups", 1);
  Ini->WriteInteger("Layout", "StyleBackgroundStyleIndex", 0);
  TdxNavBar* B = TdxNavBar::Create(Form);
  ASSERT_NO_THROW(B->LoadLayoutFromIniFile(Ini.get(), true));
  // Three sections give two groups, because the second Files finds the group that the first one
  // made.
  ASSERT_EQ(B->GetGroups()->Count(), 2);
  EXPECT_EQ(B->GetGroups()->Items(0)->GetCaption(), "Files");
  // Section 0 sets true and section 1 then sets false on the same group.
  EXPECT_FALSE(B->GetGroups()->Items(0)->GetExpanded());
  EXPECT_EQ(B->GetGroups()->Items(1)->GetCaption(), "Help");
  EXPECT_EQ(B->GetActiveGroup(), B->GetGroups()->Items(1));
  EXPECT_EQ(B->GetNavigationPaneMaxVisibleGroups(), 1);
  TdxNavBarStyleRepository* R = B->GetOptionsStyle()->GetCustomStyleRepository();
  ASSERT_EQ(R->Count(), 1);
  // The stored index 0 points into the loaded style list, so the styles have to be loaded before
  // the bar can refer to them.
  EXPECT_EQ(B->GetBarStyle(0), R->Items(0));
  EXPECT_EQ(R->Items(0)->GetStyle()->GetBackColor(), clRed);
}

TEST_F(StorageFixture, StylesRoundTripOnlyTheirAssignedValues) {
  TdxNavBarStyleRepository* R = Bar->GetOptionsStyle()->GetCustomStyleRepository();
  TdxNavBarStyleItem* S = R->Add();
  S->GetStyle()->SetBackColor(clRed);
  I[0]->SetStyle(0, S);
  Bar->SaveLayoutToIniFile(Ini.get(), true);
  TOwned<TStringList> Keys(TStringList::Create());
  Ini->ReadSection("Style0", Keys.get());
  // The test assigns the colour alone. Values left at their defaults are not written, apart from
  // Tag, which is there without having been set.
  ASSERT_EQ(Keys->GetCount(), 2);
  EXPECT_EQ(Keys->GetStrings(0), "BackColor");
  EXPECT_EQ(Keys->GetStrings(1), "Tag");
  EXPECT_EQ(Ini->ReadInteger("Item0", "StyleStyleIndex", -1), 0);
  // Loading rebuilds the repository and points the item at the new style.
  I[0]->SetStyle(0, nullptr);
  Bar->LoadLayoutFromIniFile(Ini.get(), true);
  // One style and not two: the load replaces the old list and does not add to it. The checks
  // therefore go through R and no longer use S.
  ASSERT_EQ(R->Count(), 1);
  EXPECT_EQ(R->Items(0)->GetStyle()->GetBackColor(), clRed);
  EXPECT_EQ(I[0]->GetStyle(0), R->Items(0));
}

TEST_F(StorageFixture, DamagedValuesAreSkippedWithoutLosingTheRest) {
  TdxNavBarStyleRepository* R = Bar->GetOptionsStyle()->GetCustomStyleRepository();
  Ini->WriteInteger("Layout", "StyleCount", 1);
  Ini->WriteString("Style0", "FontName", "Tahoma");
  Ini->WriteBool("Style0", "FontStyleBold", false);
  Ini->WriteBool("Style0", "FontStyleItalic", true);
  Ini->WriteInteger("Layout", "ItemCount", 1);
  Ini->WriteString("Item0", "Name", "iOpen");
  // The store has one style, so 0 is the only valid index. The caption written next must still be
  // applied.
  Ini->WriteInteger("Item0", "StyleStyleIndex", 5);  // no such style
  Ini->WriteString("Item0", "Caption", "Open now");
  Ini->WriteInteger("Layout", "GroupCount", 1);
  Ini->WriteString("Group0", "Name", "gFiles");
  Ini->WriteInteger("Group0", "LinkCount", 2);
  Ini->WriteInteger("Group0", "Link0ItemIndex", 40);  // no such item
  // The index refers to the bar's items, not to the stored sections: ItemCount is 1, yet 2 finds
  // Close among the six items the bar already has.
  Ini->WriteInteger("Group0", "Link1ItemIndex", 2);
  Ini->WriteInteger("Layout", "ActiveGroup", 12);
  // Moved off the first group, so that keeping the active group can be told from falling back to
  // group 0.
  Bar->SetActiveGroup(G[1]);
  Bar->LoadLayoutFromIniFile(Ini.get(), true);
  ASSERT_EQ(R->Count(), 1);
  TFont* F = R->Items(0)->GetStyle()->GetFont();
  EXPECT_FALSE(F->GetStyle().Contains(fsBold));
  EXPECT_TRUE(F->GetStyle().Contains(fsItalic));
  EXPECT_EQ(I[0]->GetCaption(), "Open now");
  EXPECT_EQ(I[0]->GetStyle(0), nullptr);
  // The stored links replace the three the group had. The bad one is left out without a gap, and
  // the good one after it is still read.
  EXPECT_EQ(LinkCaptions(G[0]), (std::vector<std::string>{"Close"}));
  EXPECT_EQ(Bar->GetActiveGroup(), G[1]);
}

// Every font key of a style section is read on its own: a section that stores
// only some of them gets those, and the others keep the new style's values.
TEST_F(StorageFixture, EachFontKeyOfAStyleIsReadOnItsOwn) {
  TdxNavBarStyleRepository* R = Bar->GetOptionsStyle()->GetCustomStyleRepository();
  // A font nobody has changed, as the measure for the values a section does not mention.
  TOwned<TFont> Fresh(TFont::Create());
  // The values are in the form the store keeps them, as text. For example 255 is clRed, since red
  // is the lowest byte of a colour, and 2 is fpFixed.
  struct Case {
    const char* Key;
    const char* Value;
    std::function<bool(TFont*)> Took;
  } Cases[] = {
      {"FontSize", "17", [](TFont* F) { return F->GetSize() == 17; }},
      {"FontHeight", "-23", [](TFont* F) { return F->GetHeight() == -23; }},
      {"FontColor", "255", [](TFont* F) { return F->GetColor() == clRed; }},
      {"FontPitch", "2", [](TFont* F) { return F->GetPitch() == fpFixed; }},
      {"FontCharset", "238", [](TFont* F) { return F->GetCharset() == 238; }},
      {"FontStyleUnderline", "1", [](TFont* F) { return F->GetStyle() == TFontStyles{fsUnderline}; }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Key);
    // Removes the key of the previous case, so the section holds one font key at a time.
    Ini->EraseSection("Style0");
    Ini->WriteInteger("Layout", "StyleCount", 1);
    Ini->WriteString("Style0", C.Key, C.Value);
    Bar->LoadLayoutFromIniFile(Ini.get(), true);
    ASSERT_EQ(R->Count(), 1);
    TFont* F = R->Items(0)->GetStyle()->GetFont();
    EXPECT_TRUE(C.Took(F));
    // None of the cases stores a name, so the font must still have the default one.
    EXPECT_EQ(F->GetName(), Fresh->GetName());
  }
}

TEST_F(StorageFixture, OnlyWellFormedPicturesReplaceAStyleImage) {
  TdxNavBarStyleRepository* R = Bar->GetOptionsStyle()->GetCustomStyleRepository();
  // One fault per row: a class that exists but is not a picture, a picture class with a character
  // that is not hexadecimal, and a class that does not exist.
  struct Case {
    const char* Class;
    const char* Hex;
  } Cases[] = {{"TdxNavBar", "424D"}, {"TBitmap", "4Z4D00"}, {"TNoSuchClass", "424D"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class);
    Ini->WriteInteger("Layout", "StyleCount", 1);
    Ini->WriteString("Style0", "ImageClass", C.Class);
    Ini->WriteString("Style0", "Image", C.Hex);
    Bar->LoadLayoutFromIniFile(Ini.get(), true);
    ASSERT_EQ(R->Count(), 1);
    TPicture* P = R->Items(0)->GetStyle()->GetImage();
    // Both outcomes count as no picture: no graphic at all, or one without content.
    EXPECT_TRUE(P->GetGraphic() == nullptr || P->GetGraphic()->GetEmpty());
  }
  // A real picture survives the trip.
  TOwned<TBitmap> Bmp(TBitmap::Create());
  // Width and height differ, so a mix-up of the two would show.
  Bmp->SetSize(3, 2);
  R->Items(0)->GetStyle()->GetImage()->SetGraphic(Bmp.get());
  Bar->SaveLayoutToIniFile(Ini.get(), true);
  EXPECT_EQ(Ini->ReadString("Style0", "ImageClass", ""), "TBitmap");
  Bar->LoadLayoutFromIniFile(Ini.get(), true);
  // Fetched again after the load, since the styles have been rebuilt and an earlier pointer would
  // be to the old one.
  TGraphic* Loaded = R->Items(0)->GetStyle()->GetImage()->GetGraphic();
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetWidth(), 3);
  EXPECT_EQ(Loaded->GetHeight(), 2);
}

namespace {
// A store that cannot read one value: a registry key the user may not read.
class TFailingIni : public TMemIniFile {
  SONVELT_CLASS(TFailingIni, TMemIniFile)
public:
  using TMemIniFile::TMemIniFile;
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) override {
    // The failure comes at the middle group, when group 0 has been read and group 2 has not. Other
    // values are read as usual.
    if (Section == "Group1" && Ident == "Hint") throw EInOutError("The store cannot be read.");
    return TMemIniFile::ReadString(Section, Ident, Default);
  }
};
}  // namespace

// A load that fails amid the groups leaves every group control with its group.
TEST_F(StorageFixture, AStoreFailingAmidTheGroupsGivesTheGroupControlsBack) {
  // The groups with controls lie on either side of the failing one, so the test covers a control
  // whose group was already loaded and one whose group was still to come.
  G[0]->SetUseControl(true);
  G[2]->SetUseControl(true);
  TdxNavBarGroupControl* Files = G[0]->GetControl();
  TdxNavBarGroupControl* Help = G[2]->GetControl();
  ASSERT_NE(Files, nullptr);
  ASSERT_NE(Help, nullptr);
  TOwned<TFailingIni> Failing(TFailingIni::Create(std::string()));
  // Saving gets through with this store, as it is the reading of that one value that throws.
  Bar->SaveLayoutToIniFile(Failing.get(), false);
  EXPECT_THROW(Bar->LoadLayoutFromIniFile(Failing.get(), false), EInOutError);
  // The same objects are expected, not new controls in their place, and the links must agree in
  // both directions: group to control and control to group.
  EXPECT_EQ(G[0]->GetControl(), Files);
  EXPECT_EQ(G[2]->GetControl(), Help);
  EXPECT_EQ(Files->GetGroup(), G[0]);
  EXPECT_EQ(Help->GetGroup(), G[2]);
  EXPECT_EQ(Help->GetParent(), Bar);
}
