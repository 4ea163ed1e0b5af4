// What a toolbar window answers when asked for its size at a length along its
// row or across it, as the dock sites, the floating frame and a drag ask it: a
// real bar of six buttons in two groups, docked in one row at the top or at the
// left of a form, and floating.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarSizingFixture.h"

namespace {

enum class TKind { Plain, Personalised, QuickCustomizing };

const char* KindName(TKind K) {
  return K == TKind::Plain ? "plain" : K == TKind::Personalised ? "personalised" : "quick customizing";
}

struct AskedSizeFixture : ToolbarSizingFixture {
  // Six buttons, the second group starting at the fourth; a personalised bar shows
  // its most recently used buttons, the last added first.
  void MakeBar(TdxBarDockingStyle Style, TKind Kind) {
    ToolbarSizingFixture::MakeBar(6, 3, Style, [&](TdxBar* B) {
      B->SetAllowQuickCustomizing(Kind == TKind::QuickCustomizing);
      B->GetItemLinks()->SetRecentModeAllowed(Kind == TKind::Personalised);
    });
  }
  // The links' lengths along the bar as it lays them out with room for all.
  std::vector<int> Lengths(bool Vertical) {
    std::vector<int> L;
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    for (int I = 0; I < Links->ShownLinkCount(); ++I) {
      RECT R = Links->GetShownLink(I)->GetItemRect();
      L.push_back(Vertical ? R.bottom - R.top : R.right - R.left);
    }
    return L;
  }
  // The captions of the links the window shows, in order.
  std::string Shown() {
    std::string S;
    TdxBarItemLinks* Links = Bar->GetItemLinks();
    for (int I = 0; I < Links->ShownLinkCount(); ++I) S += Links->GetShownLink(I)->GetItem()->GetCaption() + " ";
    return S;
  }
};

// Docked in one row, the size along the row is the length of the buttons that fit
// the length asked (with the group's gap) and the mark when some are left out or
// the bar is customized quickly, whatever the length asked: a bar asked at 2000
// pixels answers its own length. A personalised bar keeps its most recently used
// buttons there, the others are cut from the end. Across, the buttons' thickness.
TEST_F(AskedSizeFixture, ADockedRowAnswersTheLengthOfTheButtonsThatFitAndItsMark) {
  for (TdxBarDockingStyle Style : {dsTop, dsLeft}) {
    const bool Vertical = Style == dsLeft;
    for (TKind Kind : {TKind::Plain, TKind::Personalised, TKind::QuickCustomizing}) {
      SCOPED_TRACE(std::string(Vertical ? "left " : "top ") + KindName(Kind));
      MakeBar(Style, Kind);
      TdxBarControl* W = Window();
      ASSERT_TRUE(W && !W->IsFloating() && !W->GetTruncated()) << "the form has room for every button";
      ASSERT_EQ(Kind == TKind::Personalised, Bar->GetItemLinks()->UsesRecentItems());
      const std::vector<int> L = Lengths(Vertical);
      ASSERT_EQ(6u, L.size());
      const int Gap = W->GroupSeparatorExtent(), Mark = W->MarkSize();
      const bool QuickMark = Kind == TKind::QuickCustomizing && W->HasMark();
      RECT First = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
      const int Thick = Vertical ? First.right - First.left : First.bottom - First.top;
      const int All = L[0] + L[1] + L[2] + Gap + L[3] + L[4] + L[5];
      auto Ask = [&](int Extent) {
        SIZE S = Vertical ? W->CalcWrappedSize(Style, Extent) : W->CalcSizeForWidth(Style, Extent);
        return Vertical ? SIZE{S.cy, S.cx} : S;  // along, across
      };
      struct {
        int Extent;
        int Along;
        const char* Shown;
      } Cases[] = {
          {2000, All + (QuickMark ? Mark : 0), "B0 B1 B2 B3 B4 B5 "},
          {All + (QuickMark ? Mark : 0), All + (QuickMark ? Mark : 0), "B0 B1 B2 B3 B4 B5 "},
          // One pixel short: the mark comes, and the last button gives it room.
          {All + (QuickMark ? Mark : 0) - 1, All - (Kind == TKind::Personalised ? L[0] : L[5]) + Mark,
           Kind == TKind::Personalised ? "B1 B2 B3 B4 B5 " : "B0 B1 B2 B3 B4 B5 "},
          // Three buttons and the mark.
          {L[0] + L[1] + L[2] + Gap + Mark, L[0] + L[1] + L[2] + Mark,
           Kind == TKind::Personalised ? "B3 B4 B5 " : "B0 B1 B2 B3 B4 B5 "},
          // Below the least length: the first button (the most recent one) and the mark.
          {5, (Kind == TKind::Personalised ? L[5] : L[0]) + Mark,
           Kind == TKind::Personalised ? "B5 " : "B0 B1 B2 B3 B4 B5 "},
      };
      for (const auto& C : Cases) {
        SCOPED_TRACE(C.Extent);
        SIZE S = Ask(C.Extent);
        EXPECT_EQ(C.Along, S.cx);
        EXPECT_EQ(Thick, S.cy);
        EXPECT_EQ(C.Shown, Shown()) << "the buttons the row keeps";
        EXPECT_EQ(S.cx, Ask(S.cx).cx) << "asked at its own answer, the row answers it again";
      }
      // Asked across its row's direction: the least thickness and the full length;
      // asked for floating, no size.
      for (int Extent : {5, 60, 2000}) {
        SIZE ToLeft = W->CalcSizeForWidth(dsLeft, Extent), ToTop = W->CalcWrappedSize(dsTop, Extent);
        EXPECT_EQ(W->MinWidthForStyle(dsLeft), ToLeft.cx);
        EXPECT_EQ(W->ContentHeight(dsLeft), ToLeft.cy);
        EXPECT_EQ(W->ContentWidth(dsTop), ToTop.cx);
        EXPECT_EQ(W->MinHeightForStyle(dsTop), ToTop.cy);
        SIZE N = W->CalcSizeForWidth(dsNone, Extent), NW = W->CalcWrappedSize(dsNone, Extent);
        EXPECT_EQ(0, N.cx + N.cy + NW.cx + NW.cy) << "a docked row asked for floating";
      }
      Free(Bar);
      Pump();
    }
  }
}

// Floating, the buttons wrap into rows for any style asked: a width gives the rows
// that width allows, a height the narrowest rows that stay within it; a group
// moves to the next row whole. A floating bar sized for the top edge is one row.
TEST_F(AskedSizeFixture, AFloatingBarWrapsItsButtonsForTheLengthAsked) {
  MakeBar(dsNone, TKind::Plain);
  TdxBarControl* W = Window();
  ASSERT_TRUE(W && W->IsFloating());
  const std::vector<int> L = Lengths(false);
  ASSERT_EQ(6u, L.size());
  const int Gap = W->GroupSeparatorExtent();
  RECT First = Bar->GetItemLinks()->GetShownLink(0)->GetItemRect();
  const int Thick = First.bottom - First.top, Wide = First.right - First.left;
  ASSERT_LT(3 * Wide, 51 + Wide) << "two buttons fit the least width, three do not";
  ASSERT_GT(3 * Wide, 51);
  const int Row = L[0] + L[1] + L[2] + Gap + L[3] + L[4] + L[5], Group = L[0] + L[1] + L[2];
  // A row that starts a group is its separator apart from the one before.
  const int TwoRows = 2 * Thick + Gap;
  struct {
    const char* Name;
    bool ByWidth;
    TdxBarDockingStyle Style;
    int Extent;
    SIZE Want;
  } Cases[] = {
      {"width 2000", true, dsNone, 2000, {Row, Thick}},
      {"its width", true, dsNone, Row, {Row, Thick}},
      {"a pixel less", true, dsNone, Row - 1, {Group, TwoRows}},
      // The least floating width, 51: two buttons a row, the group's third alone.
      {"below a button", true, dsNone, 5, {51, 4 * Thick + Gap}},
      {"height 2000", false, dsNone, 2000, {51, 4 * Thick + Gap}},
      {"two rows high", false, dsNone, TwoRows, {Group, TwoRows}},
      {"a pixel less than two rows", false, dsNone, TwoRows - 1, {Row, Thick}},
      {"top, width 2000", true, dsTop, 2000, {Row, Thick}},
      {"top, two rows high", false, dsTop, TwoRows, {Group, TwoRows}},
  };
  for (const auto& C : Cases) {
    SIZE S = C.ByWidth ? W->CalcSizeForWidth(C.Style, C.Extent) : W->CalcWrappedSize(C.Style, C.Extent);
    EXPECT_EQ(C.Want.cx, S.cx) << C.Name;
    EXPECT_EQ(C.Want.cy, S.cy) << C.Name;
  }
  RECT B = W->FrameBorders(dsTop);
  SIZE Top = W->CalcSizeForDockingStyle(dsTop);
  EXPECT_EQ(Row + B.left + B.right, Top.cx);
  EXPECT_EQ(Thick + B.top + B.bottom, Top.cy);
}

}  // namespace
