// Static and progress items: what a static lets the user do, and a progress
// position that stays inside its range however the range or a form sets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

namespace {

using StaticFixture = ItemsRootFixture;

TEST_F(StaticFixture, StaticIsNeverEnteredAndClickedOnlyWhenAllowed) {
  TdxBarStatic* S = TdxBarStatic::Create(Root);
  EXPECT_EQ(taCenter, S->GetAlignment());
  EXPECT_TRUE(S->GetShowCaption());
  EXPECT_FALSE(S->CanClick());
  EXPECT_FALSE(S->IsEnterable(nullptr));
  // Allowing clicks changes CanClick alone; the static still cannot be entered.
  S->SetAllowClick(true);
  EXPECT_TRUE(S->CanClick());
  EXPECT_FALSE(S->IsEnterable(nullptr));
  // Negative extents and indents read as none.
  S->SetWidth(-4);
  S->SetHeight(-1);
  S->SetLeftIndent(-2);
  // A positive indent is kept as it is, so only the negative numbers above turn into 0.
  S->SetRightIndent(3);
  EXPECT_EQ(0, S->GetWidth());
  EXPECT_EQ(0, S->GetHeight());
  EXPECT_EQ(0, S->GetLeftIndent());
  EXPECT_EQ(3, S->GetRightIndent());
  Free(S);
}

TEST_F(StaticFixture, ProgressPositionStaysInItsRange) {
  // Each case makes one change to a new item that stands at 50 in the default range 0..100. When
  // one end of the range passes the other, the other moves with it and the position follows:
  // SetMax(-10) gives the range -10..-10 and the position -10.
  const struct {
    const char* Name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer and
    // get their item as the argument.
    void (*Step)(TdxBarProgressItem*);
    int Min, Max, Position;
  } Cases[] = {
      {"above Max", [](TdxBarProgressItem* P) { P->SetPosition(150); }, 0, 100, 100},
      {"below Min", [](TdxBarProgressItem* P) { P->SetPosition(-5); }, 0, 100, 0},
      {"Max below the position", [](TdxBarProgressItem* P) { P->SetMax(30); }, 0, 30, 30},
      {"Max below Min takes Min along", [](TdxBarProgressItem* P) { P->SetMax(-10); }, -10, -10, -10},
      {"Min above the position", [](TdxBarProgressItem* P) { P->SetMin(60); }, 60, 100, 60},
      {"Min above Max takes Max along", [](TdxBarProgressItem* P) { P->SetMin(120); }, 120, 120, 120},
      {"a range around the position keeps it", [](TdxBarProgressItem* P) { P->SetRange(10, 90); }, 10, 90, 50},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TdxBarProgressItem* P = TdxBarProgressItem::Create(Root);
    P->SetPosition(50);
    C.Step(P);
    EXPECT_EQ(C.Min, P->GetMin());
    EXPECT_EQ(C.Max, P->GetMax());
    EXPECT_EQ(C.Position, P->GetPosition());
    Free(P);
  }
}

TEST_F(StaticFixture, ProgressReadFromAFormIsClampedOnceLoaded) {
  // The last case has its ends crossed: Max = 10 lies below Min = 50 and takes it down to 10, so
  // the position of 30 ends at 10 as well.
  const struct {
    const char* Body;
    int Min, Max, Position;
  } Cases[] = {
      // Position is read before the range it belongs to.
      {" Position = 70\n Max = 80\n Min = 20\n", 20, 80, 70},
      {" Max = 40\n Position = 90\n", 0, 40, 40},
      {" Min = 50\n Max = 10\n Position = 30\n", 10, 10, 10},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Body);
    ReadItemsText(Root,
                  std::string("object Root: TItemsRoot\nobject Bar: TdxBarProgressItem\n") + C.Body + "end\nend\n");
    auto* P = dynamic_cast<TdxBarProgressItem*>(Root->FindComponent("Bar"));
    ASSERT_TRUE(P);
    EXPECT_EQ(C.Min, P->GetMin());
    EXPECT_EQ(C.Max, P->GetMax());
    EXPECT_EQ(C.Position, P->GetPosition());
    // No case's text names a border, so this is the border a progress item has by default.
    EXPECT_EQ(sbsLowered, P->GetBorderStyle());
    // Every case names its item "Bar"; freeing it here keeps FindComponent from finding the item
    // of the case before.
    Free(P);
  }
}

// A shown static follows its style's colour as it is set, changed and taken away.
TEST_F(StaticFixture, AShownStaticFollowsItsStylesColour) {
  TcxStyle* Style = TcxStyle::Create(Form);
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetDockingStyle(dsTop);
  TdxBarStatic* Static = TdxBarStatic::Create(Root);
  Static->SetCaption("Status");
  Static->SetStyle(0, Style);
  Bar->GetItemLinks()->AddItem(Static);
  Bar->SetVisible(true);
  Pump();
  TCustomdxBarControl* Toolbar = Bar->GetBarControl();
  ASSERT_TRUE(Toolbar);
  // The share, from 0 to 1, of the item's screen pixels that have exactly this colour. The link is
  // asked for its control on each call, so the lambda holds no pointer to a control that a change
  // might replace.
  auto Share = [&](COLORREF Colour) {
    RECT R = Toolbar->ItemScreenRect(Bar->GetItemLinks()->GetLink(0)->GetControl());
    std::vector<COLORREF> Pixels = ScreenPixels(R);
    return static_cast<double>(std::count(Pixels.begin(), Pixels.end(), Colour)) / static_cast<double>(Pixels.size());
  };
  const COLORREF Yellow = RGB(255, 255, 0), Lime = RGB(0, 255, 0);
  Style->SetColor(clYellow);
  Pump();
  // Half is enough, since the caption's text covers some of the background.
  EXPECT_GT(Share(Yellow), 0.5) << "set";
  Style->SetColor(clLime);
  Pump();
  EXPECT_GT(Share(Lime), 0.5) << "changed";
  EXPECT_EQ(0, Share(Yellow));
  // The style stays attached to the static; only its assigned values are emptied, so its colour no
  // longer counts and neither of the earlier colours may remain.
  Style->SetAssignedValues(TcxStyleValues{});
  Pump();
  EXPECT_EQ(0, Share(Lime)) << "taken away";
  EXPECT_EQ(0, Share(Yellow));
  Bar->SetVisible(false);
  // The static refers to the style, so it is freed first.
  Free(Static);
  Free(Style);
}

// A style's colour fills the entry of a static (and so of a progress item); a
// label's and a separator's entry keep the menu's face. (A menu drops a separator
// that would end it, so the separator stands between the two.)
TEST_F(StaticFixture, OnlyAStaticPaintsItsBackgroundInItsStylesColour) {
  TcxStyle* Yellow = TcxStyle::Create(Form);
  Yellow->SetColor(clYellow);
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetDockingStyle(dsTop);
  TdxBarSubItem* Look = TdxBarSubItem::Create(Root);
  Look->SetCaption("Look");
  Bar->GetItemLinks()->AddItem(Look);
  TdxBarStatic* Static = TdxBarStatic::Create(Root);
  TdxBarLabel* Label = TdxBarLabel::Create(Root);
  TdxBarSeparator* Separator = TdxBarSeparator::Create(Root);
  // The order matters: the items are added to the menu in this order, and the loop over the links
  // below uses the same index for the link and its case.
  const struct {
    const char* Kind;
    TdxBarItem* Item;
    bool Yellow;
  } Cases[] = {{"static", Static, true}, {"separator", Separator, false}, {"label", Label, false}};
  for (const auto& C : Cases) {
    C.Item->SetCaption(std::string("A ") + C.Kind);
    C.Item->SetStyle(0, Yellow);
    Look->GetItemLinks()->AddItem(C.Item);
  }
  Bar->SetVisible(true);
  Pump();
  TCustomdxBarControl* Toolbar = Bar->GetBarControl();
  ASSERT_TRUE(Toolbar);
  ClickAt(CentreOf(Toolbar->ItemScreenRect(Bar->GetItemLinks()->GetLink(0)->GetControl())));
  // The menu is fetched once, straight after the click, so it must exist by then; the wait below
  // only covers its window being created and shown. A null pointer would let that wait run out and
  // fail the test.
  TCustomdxBarControl* Menu = Look->GetItemLinks()->GetBarControl();
  ASSERT_TRUE(PumpUntil([&] { return Menu && Menu->HandleAllocated() && IsWindowVisible(Menu->GetHandle()); }, 2000));
  ASSERT_TRUE(Settle());
  for (int I = 0; I < 3; ++I) {
    SCOPED_TRACE(Cases[I].Kind);
    RECT R = Menu->ItemScreenRect(Look->GetItemLinks()->GetLink(I)->GetControl());
    // An empty rectangle would hold no yellow pixel either, and the separator and the label would
    // then pass without having been looked at.
    ASSERT_FALSE(IsRectEmpty(&R));
    std::vector<COLORREF> Pixels = ScreenPixels(R);
    auto YellowCount = std::count(Pixels.begin(), Pixels.end(), RGB(255, 255, 0));
    // Doubling the count asks for more than half of the pixels without a division. The other two
    // kinds may not show a single yellow pixel.
    if (Cases[I].Yellow)
      EXPECT_GT(YellowCount * 2, static_cast<long long>(Pixels.size())) << "most of the entry in the style's colour";
    else
      EXPECT_EQ(0, YellowCount);
  }
  // The menu is closed before the items it shows are freed.
  Menu->CloseBar();
  Pump();
  for (const auto& C : Cases) Free(C.Item);
  Free(Look);
  Free(Yellow);
}

TEST(BarProgressFill, FilledLengthIsTheShareOfTheRangeAndNoneForAnEmptyRange) {
  const struct {
    int Length, Position, Min, Max, Filled;
  } Cases[] = {
      {150, 50, 0, 100, 75}, {150, 0, 0, 100, 0}, {150, 100, 0, 100, 150}, {100, 15, 10, 20, 50}, {150, 5, 5, 5, 0}};
  // The filled length is the length times the position's distance from Min, divided by the range:
  // 100 * (15 - 10) / (20 - 10) = 50. For 5..5 the divisor would be 0, and the answer is 0
  // instead.
  for (const auto& C : Cases)
    EXPECT_EQ(C.Filled, TdxBarProgressItem::FilledLength(C.Length, C.Position, C.Min, C.Max))
        << C.Position << " in " << C.Min << ".." << C.Max;
}

}  // namespace
