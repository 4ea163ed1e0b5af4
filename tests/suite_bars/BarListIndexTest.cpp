// An index outside one of the bar library's lists raises the framework's list
// index error, as the framework's own lists do.
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarShadow.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_common/ListErrorSupport.h"

// Calls the indexed accessors of a new bar's links, a merge record, a dock row, a dock control, a
// shadow and a control view while their lists are still empty. ListErrorRaised runs each call and
// hands back the error's text, which must name the index that was passed. One entry is then added
// to the merge record, as a check that a valid index raises nothing.
TEST_F(BarFormFixture, BarListsRaiseTheListIndexErrorForABadIndex) {
  TdxBarManager* M = NewManager();
  TdxBar* Bar = M->GetBars()->Add();
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  TOwned<TdxBarMergeData> Merge(TdxBarMergeData::Create());
  TOwned<TdxDockRow> Row(TdxDockRow::Create(nullptr));
  TOwned<TdxDockControl> Dock(TdxDockControl::Create(Form));
  TdxBarShadow Shadow(nullptr);
  TOwned<TCustomdxBarControlViewInfo> View(TCustomdxBarControlViewInfo::Create(nullptr));
  // Only fills the rectangle parameter of GetSeparatorInfo; the test never reads it.
  RECT R;
  EXPECT_EQ(ListErrorRaised([&] { Links->GetPresentLink(0); }), "List index out of bounds (0)");
  // A negative index must be refused too, and keep its sign in the text.
  EXPECT_EQ(ListErrorRaised([&] { Links->GetEligibleLink(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ListErrorRaised([&] { Links->GetShownLink(2); }), "List index out of bounds (2)");
  EXPECT_EQ(ListErrorRaised([&] { Merge->MergedBar(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { Merge->SavedBar(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Row->ColumnAt(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { Row->BarAt(3); }), "List index out of bounds (3)");
  EXPECT_EQ(ListErrorRaised([&] { Row->DeleteColumn(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { Dock->GetRow(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { Shadow.Part(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { View->GetSeparatorInfo(0, R); }), "List index out of bounds (0)");
  // With one merged bar, index 0 is in range, so the call refused above now gives "nothing".
  Merge->AddMerged(Bar);
  EXPECT_EQ(ListErrorRaised([&] { Merge->MergedBar(0); }), "nothing");
  Merge->RemoveMerged(Bar);
}
