// Item links and their collections: group starts, user overrides and what the
// control hears of them, accelerators, personalised menus, stepping and merging.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
// Drives links on a docked, visible bar and in sub-menus, then checks what the model answers and
// which notices it sends to a link's control. A link of a TSpyItem gets a TSpyItemControl, which
// appends one word per notice to the list Notices points to; while a test runs that is the
// fixture's Seen. Tests about notices clear Seen, make one change and compare the whole list or
// look for a word in it. The other tests build a menu or a second bar and read back group starts,
// shown links, recent counts, stepping or merged content.
std::vector<std::string>* Notices = nullptr;

// A control that records the notices the model sends it.
class TSpyItemControl : public TdxBarItemControl {
  SONVELT_CLASS(TSpyItemControl, TdxBarItemControl)
public:
  // The word noted here shows that a control was built anew: a font change is recognised by a
  // single "created" and nothing else.
  explicit TSpyItemControl(TdxBarItemLink* ALink) : TdxBarItemControl(ALink) { Note("created"); }
  // This override and the four notices after it record the call without passing it to
  // TdxBarItemControl, so each word in the list stands for one call of that method.
  void CaptionChanged() override { Note("caption"); }
  void PaintWithFont() override { Note("paint"); }
  void GlyphChanged() override { Note("glyph"); }
  void PaintStyleChanged() override { Note("paintstyle"); }
  void WidthChanged() override { Note("width"); }
  // Selectable means linked to an enabled item and nothing more, so a test makes a link
  // unselectable just by disabling its item. Without an item the answer is false.
  bool CanSelect() const override { return LinkedItem() && LinkedItem()->GetEnabled(); }

private:
  void Note(const char* What) {
    // Notices is null outside the recorded part of a test, and notes made then are dropped.
    if (Notices) Notices->push_back(What);
  }
};

// A class of its own, so that the spy control can be registered for it and not for TdxBarButton
// itself.
class TSpyItem : public TdxBarButton {
  SONVELT_CLASS(TSpyItem, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
};

// Gives a test one visible bar docked at the top, whose TSpyItem links report to Seen.
struct LinkFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
  std::vector<std::string> Seen;
  void AddControls() override {
    // Registered before a test adds its first link, since the registration is what pairs a
    // TSpyItem with the spy control.
    RegisterBarItemClass(TSpyItem::StaticClass(), TSpyItemControl::StaticClass(), false);
    M = NewManager();
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Tools");
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    // Set last, so making the bar leaves no words in Seen.
    Notices = &Seen;
  }
  // Recording stops first, so nothing that freeing the manager sets off is noted. The manager goes
  // while the spy class is still registered, and the base fixture is torn down last.
  void TearDown() override {
    Notices = nullptr;
    Free(M);
    UnregisterBarItemClass(TSpyItem::StaticClass());
    BarFormFixture::TearDown();
  }
  TdxBarItemLinks* Links() { return Bar->GetItemLinks(); }
  // A sub-menu on the bar with Count entries E0, E1, ... (their links in Entries).
  TdxBarItemLinks* MenuOfEntries(int Count, std::vector<TdxBarItemLink*>& Entries) {
    TdxBarSubItem* Menu = TdxBarSubItem::Create(Form);
    Links()->AddItem(Menu);
    // Appends to Entries without clearing it, so the caller's indexes match the menu's only when
    // it passes an empty vector.
    for (int I = 0; I < Count; ++I) Entries.push_back(AddLink("E" + std::to_string(I), Menu->GetItemLinks()));
    return Menu->GetItemLinks();
  }
  // Each call makes a new item, so two links never share one. Without Into the link goes on the
  // bar.
  TdxBarItemLink* AddLink(const std::string& Caption, TdxBarItemLinks* Into = nullptr) {
    TSpyItem* Item = TSpyItem::Create(Form);
    Item->SetCaption(Caption);
    return (Into ? Into : Links())->AddItem(Item);
  }
};

TEST_F(LinkFixture, GroupStartPassesOverHiddenLinksAndNeverOpensTheBar) {
  // Stored flags and visibility of four links; the effective group starts of the shown ones.
  struct Case {
    bool Begin[4];
    bool Visible[4];
    bool Effective[4];
  };
  // In the second row link 1 starts a group but is hidden, so the start passes to link 2, the next
  // one shown. In the first row the flag sits on the first link, where there is nothing to
  // separate it from, and no group starts.
  const Case Cases[] = {
      {{true, false, false, false}, {true, true, true, true}, {false, false, false, false}},
      {{false, true, false, false}, {true, false, true, true}, {false, true, true, false}},
      {{false, false, true, false}, {true, true, true, true}, {false, false, true, false}},
      {{false, false, false, true}, {false, true, true, true}, {false, false, false, true}},
  };
  for (const Case& C : Cases) {
    Links()->Clear();
    for (int I = 0; I < 4; ++I) {
      TdxBarItemLink* L = AddLink("L" + std::to_string(I));
      L->SetBeginGroup(C.Begin[I]);
      L->SetVisible(C.Visible[I]);
    }
    for (int I = 0; I < 4; ++I) {
      // A hidden link's expected value is not compared, such as the true for link 1 in the second
      // row.
      if (!C.Visible[I]) continue;
      EXPECT_EQ(C.Effective[I], Links()->GetLink(I)->GetBeginGroup()) << "link " << I;
    }
  }
  // A separator shown before a link makes its own group start unnecessary.
  Links()->Clear();
  TdxBarSubItem* Menu = TdxBarSubItem::Create(Form);
  Bar->GetItemLinks()->AddItem(Menu);
  TdxBarItemLinks* MenuLinks = Menu->GetItemLinks();
  AddLink("A", MenuLinks);
  MenuLinks->AddItem(TdxBarSeparator::Create(Form));
  TdxBarItemLink* After = AddLink("B", MenuLinks);
  // The getter answers with the effective start, not the stored flag: set to true here, it still
  // reads false because the separator already divides A from B.
  After->SetBeginGroup(true);
  EXPECT_FALSE(After->GetBeginGroup());
}

TEST_F(LinkFixture, UserDefineTellsTheControlExactlyWhatChanged) {
  TdxBarItemLink* L = AddLink("Open");
  // The notices go to the control, so without one the lists below would stay empty for the wrong
  // reason.
  ASSERT_TRUE(L->GetControl());
  Seen.clear();
  L->SetUserDefine(TdxBarUserDefines{udCaption, udWidth});
  EXPECT_EQ((std::vector<std::string>{"caption", "width"}), Seen);
  Seen.clear();
  // Only the difference between the old and new sets is told: caption leaves, paint style joins,
  // and width, present in both, is not mentioned.
  L->SetUserDefine(TdxBarUserDefines{udWidth, udPaintStyle});
  EXPECT_EQ((std::vector<std::string>{"caption", "paintstyle"}), Seen);
  // Removing a flag empties its value.
  L->SetUserCaption("Mine");
  L->SetUserDefine(TdxBarUserDefines{});
  EXPECT_EQ("", L->GetUserCaption());
  EXPECT_EQ("Open", L->GetEffectiveCaption());
  // The same caption again tells nothing; another one tells the caption once.
  L->SetUserCaption("Mine");
  Seen.clear();
  L->SetUserCaption("Mine");
  EXPECT_TRUE(Seen.empty());
  L->SetUserCaption("Other");
  // The list was empty just before, so both words come from the single change to "Other".
  EXPECT_EQ((std::vector<std::string>{"caption", "caption"}), Seen);
  EXPECT_TRUE(L->GetUserDefine().Contains(udCaption));
  // The effective width again sets no flag.
  L->SetUserDefine(TdxBarUserDefines{});
  L->SetUserWidth(0);
  EXPECT_FALSE(L->GetUserDefine().Contains(udWidth));
  L->SetUserWidth(80);
  EXPECT_TRUE(L->GetUserDefine().Contains(udWidth));
  EXPECT_EQ(80, L->GetEffectiveWidth());
  // A picture of its own takes the glyph's place at once.
  TOwned<TBitmap> Red(TBitmap::Create());
  Red->SetSize(16, 16);
  Red->GetCanvas()->GetBrush()->SetColor(clRed);
  Red->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
  Seen.clear();
  L->SetUserGlyph(Red.get());
  EXPECT_TRUE(L->GetUserDefine().Contains(udGlyph));
  // Compares pointers: the effective glyph is the link's own bitmap object, and once the flag is
  // removed below it is the item's.
  EXPECT_EQ(L->GetUserGlyph(), L->GetEffectiveGlyph());
  EXPECT_EQ(16, L->GetEffectiveGlyph()->GetWidth());
  EXPECT_EQ(ColorToRGB(clRed), ColorToRGB(L->GetEffectiveGlyph()->GetCanvas()->GetPixels(8, 8)));
  // Asks only that "glyph" is among the notices, so other words or repeats do not fail it.
  EXPECT_NE(Seen.end(), std::find(Seen.begin(), Seen.end(), "glyph"));
  L->SetUserDefine(L->GetUserDefine() - udGlyph);
  EXPECT_TRUE(L->GetUserGlyph()->GetEmpty());
  EXPECT_EQ(L->GetItem()->GetGlyph(), L->GetEffectiveGlyph());
}

TEST_F(LinkFixture, AnAssignedLinkCopiesItsPlacement) {
  TdxBarItemLink* From = AddLink("Open");
  From->SetDistributed(false);
  From->SetPosition(ipContinuesRow);
  From->SetButtonGroup(bgpStart);
  From->SetViewLevels(TdxBarItemViewLevels{ivlSmallIcon});
  // Added without naming an item, so the item as well as the placement has to arrive through
  // Assign.
  TdxBarItemLink* To = Links()->Add();
  To->Assign(From);
  EXPECT_EQ(From->GetItem(), To->GetItem());
  EXPECT_FALSE(To->GetDistributed());
  EXPECT_EQ(ipContinuesRow, To->GetPosition());
  EXPECT_EQ(bgpStart, To->GetButtonGroup());
  EXPECT_EQ(TdxBarItemViewLevels{ivlSmallIcon}, To->GetViewLevels());
}

TEST_F(LinkFixture, AcceleratorsUnderTheUsLayout) {
  // What a key types depends on the layout, so the table holds for this one: Shift+1 types "!"
  // here and so misses "&1". A capital accelerator matches S with or without Shift, while "&save"
  // is not matched by Shift+S.
  HKL Us = LoadKeyboardLayoutW(L"00000409", KLF_ACTIVATE);
  ASSERT_TRUE(Us);
  const struct {
    const char* Caption;
    WORD Key;
    TShiftState Shift;
    bool Match;
  } Cases[] = {
      {"&Save", 'S', TShiftState{}, true},          {"&Save", 'S', TShiftState{ssShift}, true},
      {"&save", 'S', TShiftState{ssShift}, false},  {"Tab &1", '1', TShiftState{}, true},
      {"Tab &1", '1', TShiftState{ssShift}, false}, {"Save", 'S', TShiftState{}, false},
      {"&Save", 'A', TShiftState{}, false},
  };
  for (const auto& C : Cases) {
    TdxBarItemLink* L = AddLink(C.Caption);
    EXPECT_EQ(C.Match, L->MatchesAccelerator(C.Key, C.Shift)) << C.Caption;
  }
}

TEST_F(LinkFixture, RecentCountsFollowUseCountsAndTheThreshold) {
  M->SetStyle(bmsFlat);
  std::vector<TdxBarItemLink*> L;
  TdxBarItemLinks* ML = MenuOfEntries(4, L);
  // A hidden link in the recent list does not shorten the menu.
  TdxBarItemLink* Hidden = AddLink("Hidden", ML);
  Hidden->SetVisible(false);
  // Puts the hidden link at the front of the recent list, where it would take a place if hidden
  // links were counted. L[3] is moved ahead of it further down.
  ML->MoveInRecentList(Hidden, 0);
  const int Counts[] = {1, 1, 1, 40};
  for (int I = 0; I < 4; ++I) L[static_cast<size_t>(I)]->SetUseCount(Counts[I]);
  ML->MoveInRecentList(L[3], 0);
  // MulDiv rounds to nearest, so 39 * 5 / 100 = 1.95 becomes 2 and the threshold 3; the three
  // links used once stay below it.
  M->SetMostRecentItemsPercents(95);
  // Threshold 1 + MulDiv(39, 5, 100) = 3: only the link used 40 times reaches it.
  EXPECT_EQ(1, ML->CalcRecentLinkCount());
  // With equal counts no link falls behind the others. The result is then -1, meaning the menu is
  // not shortened, rather than the number of links.
  for (TdxBarItemLink* X : L) X->SetUseCount(3);
  EXPECT_EQ(-1, ML->CalcRecentLinkCount());
  ML->SetRecentLinkLimit(1);
  EXPECT_EQ(1, ML->ShownLinkCount());
  // Passing -1 lifts the limit again before the style is changed.
  ML->SetRecentLinkLimit(-1);
  M->SetStyle(bmsStandard);
  EXPECT_EQ(-1, ML->CalcRecentLinkCount()) << "no personalised menus in the standard style";
}

// Uses count only where menus are personalised: clicks in the standard style
// leave a menu that shows all its entries once the style personalises it.
TEST_F(LinkFixture, UsesCountOnlyWhereMenusArePersonalised) {
  M->SetStyle(bmsStandard);
  std::vector<TdxBarItemLink*> L;
  TdxBarItemLinks* ML = MenuOfEntries(4, L);
  // The count a new link starts with is read, not assumed; the checks below compare against it.
  const int Uses = L[2]->GetUseCount();
  for (int I = 0; I < 10; ++I) L[2]->RegisterUse(true);
  EXPECT_EQ(Uses, L[2]->GetUseCount());
  EXPECT_EQ(2, L[2]->GetRecentIndex());
  M->SetStyle(bmsFlat);
  EXPECT_EQ(-1, ML->CalcRecentLinkCount());
  // In this style one use does two things: it adds one to the count and moves the link from place
  // 2 to the front of the recent list.
  L[2]->RegisterUse(true);
  EXPECT_EQ(Uses + 1, L[2]->GetUseCount());
  EXPECT_EQ(0, L[2]->GetRecentIndex());
}

TEST_F(LinkFixture, RedundantSeparatorsAreDroppedOutsideCustomizing) {
  TdxBarSubItem* Menu = TdxBarSubItem::Create(Form);
  Links()->AddItem(Menu);
  TdxBarItemLinks* ML = Menu->GetItemLinks();
  AddLink("A", ML);
  ML->AddItem(TdxBarSeparator::Create(Form));
  ML->AddItem(TdxBarSeparator::Create(Form));
  AddLink("B", ML);
  ML->AddItem(TdxBarSeparator::Create(Form));
  // Rebuilds the shown list from the five links A, separator, separator, B, separator. The doubled
  // separator shrinks to one and the trailing one goes, which leaves three.
  ML->RefreshLinkLists();
  ASSERT_EQ(3, ML->ShownLinkCount());
  EXPECT_EQ("A", ML->GetShownLink(0)->GetItem()->GetCaption());
  EXPECT_TRUE(dynamic_cast<TdxBarSeparator*>(ML->GetShownLink(1)->GetItem()));
  EXPECT_EQ("B", ML->GetShownLink(2)->GetItem()->GetCaption());
}

TEST_F(LinkFixture, SelectableLinksStepWithWrap) {
  TdxBarSubItem* Menu = TdxBarSubItem::Create(Form);
  Links()->AddItem(Menu);
  TdxBarItemLinks* ML = Menu->GetItemLinks();
  // The menu is never opened here, so its bar control is made by hand and destroyed at the end of
  // the test.
  ML->CreateBarControl();
  std::vector<TdxBarItemLink*> L;
  for (const char* C : {"A", "B", "C", "D"}) L.push_back(AddLink(C, ML));
  L[2]->GetItem()->SetEnabled(false);
  // Stepping depends on CanSelect of the item controls, so they are created once all four links
  // are in place.
  ML->GetBarControl()->CreateItemControls();
  EXPECT_EQ(L[0], ML->NextSelectableLink(nullptr, false));
  EXPECT_EQ(L[3], ML->NextSelectableLink(L[1], false)) << "the disabled link is skipped";
  // With true as the last argument a disabled link counts too: from B the step lands on C, where
  // false went on to D.
  EXPECT_EQ(L[2], ML->NextSelectableLink(L[1], true));
  EXPECT_EQ(L[0], ML->NextSelectableLink(L[3], false)) << "wraps to the first";
  EXPECT_EQ(L[3], ML->PrevSelectableLink(L[0], false)) << "wraps to the last";
  EXPECT_EQ(L[1], ML->PrevSelectableLink(L[3], false));
  EXPECT_EQ(L[3], ML->LastSelectableLink());
  ML->DestroyBarControl();
}

TEST_F(LinkFixture, RecursiveMenusAreRefused) {
  TdxBarSubItem* Outer = TdxBarSubItem::Create(Form);
  TdxBarSubItem* Inner = TdxBarSubItem::Create(Form);
  Outer->GetItemLinks()->AddItem(Inner);
  // Caught by hand rather than with EXPECT_THROW because the message is compared as well.
  try {
    Inner->GetItemLinks()->AddItem(Outer);
    ADD_FAILURE() << "no refusal";
  } catch (const EdxException& E) {
    EXPECT_STREQ("You cannot create recursive menus", E.what());
  }
  // The refused link must not stay behind in the collection.
  EXPECT_EQ(0, Inner->GetItemLinks()->GetCount());
  // The shortest loop, a menu placed directly in itself, is refused too.
  EXPECT_THROW(Outer->GetItemLinks()->AddItem(Outer), EdxException);
}

TEST_F(LinkFixture, MergeAddsByOrderAndMergesSameCaptionMenus) {
  TdxBar* Child = M->GetBars()->Add();
  Child->SetCaption("Child");
  TdxBarSubItem* File = TdxBarSubItem::Create(Form);
  File->SetCaption("&File");
  // Both File menus carry this kind and the same caption, so the child's entries join this menu
  // instead of a second "&File" appearing on the bar.
  File->SetMergeKind(mkMergeByCaption);
  AddLink("New", File->GetItemLinks());
  Links()->AddItem(File);
  TdxBarItemLink* Low = AddLink("Low");
  Low->GetItem()->SetMergeOrder(1);
  TdxBarItemLink* High = AddLink("High");
  High->GetItem()->SetMergeOrder(5);
  TdxBarSubItem* ChildFile = TdxBarSubItem::Create(Form);
  ChildFile->SetCaption("&File");
  ChildFile->SetMergeKind(mkMergeByCaption);
  AddLink("Export", ChildFile->GetItemLinks());
  Child->GetItemLinks()->AddItem(ChildFile);
  TdxBarItemLink* Mid = AddLink("Mid", Child->GetItemLinks());
  // Order 3 lies between Low's 1 and High's 5, so the merged link is inserted between them and not
  // appended.
  Mid->GetItem()->SetMergeOrder(3);
  TdxBarItemLink* Skip = AddLink("Skip", Child->GetItemLinks());
  // An item of kind mkNone stays out of the merge, so "Skip" is missing from the captions below.
  Skip->GetItem()->SetMergeKind(mkNone);
  Bar->Merge(Child);
  std::vector<std::string> Captions;
  for (int I = 0; I < Links()->GetCount(); ++I) Captions.push_back(Links()->GetLink(I)->GetItem()->GetCaption());
  EXPECT_EQ((std::vector<std::string>{"&File", "Low", "Mid", "High"}), Captions);
  ASSERT_EQ(2, File->GetItemLinks()->GetCount());
  EXPECT_EQ("Export", File->GetItemLinks()->GetLink(1)->GetItem()->GetCaption());
  EXPECT_FALSE(Child->GetVisible());
  Bar->Unmerge(Child);
  // Back to the bar's own File, Low and High.
  EXPECT_EQ(3, Links()->GetCount());
  EXPECT_EQ(1, File->GetItemLinks()->GetCount()) << "the merged entry left the menu too";
}
TEST_F(LinkFixture, StyleChangesRelayoutForFontsRepaintForColoursAndIgnoreBitmaps) {
  TcxStyle* Style = TcxStyle::Create(Form);
  TdxBarItemLink* L = AddLink("Open");
  L->GetItem()->SetItemStyle(Style);
  // The cases run in order on one style and build on each other: "same colour" is silent only
  // because the case before it already set red. A font change shows as "created" because the
  // control is built again, while a colour needs just a repaint.
  const struct {
    const char* What;
    std::function<void()> Change;
    std::vector<std::string> Notices;
  } Cases[] = {
      {"colour", [&] { Style->SetColor(clRed); }, {"paint"}},
      {"same colour", [&] { Style->SetColor(clRed); }, {}},
      {"text colour", [&] { Style->SetTextColor(clBlue); }, {"paint"}},
      {"font", [&] { Style->GetFont()->SetSize(14); }, {"created"}},
      {"bitmap", [&] { Style->GetBitmap()->SetSize(4, 4); }, {}},
  };
  for (const auto& C : Cases) {
    Seen.clear();
    C.Change();
    EXPECT_EQ(C.Notices, Seen) << C.What;
  }
  // Freeing a style that is still in use must clear the item's reference, or the item would keep a
  // dangling pointer.
  Free(Style);
  EXPECT_EQ(nullptr, L->GetItem()->GetItemStyle());
}
}  // namespace
