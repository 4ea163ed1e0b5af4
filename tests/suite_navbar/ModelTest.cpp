// The views registry, deferred drawing, the style cascade and default styles,
// and the content model (clamps, selection, actions, visibility).
#include "tests/suite_navbar/NavBarFixture.h"

#include "framework/Action.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/SuiteException.h"
#include "suite/common/ThemeManager.h"
#include "suite/navbar/NavBarBaseViews.h"
#include "suite/navbar/NavBarScrollBar.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Counts its whole-bar drawings; otherwise the base view.
class TCountingPainter : public TdxNavBarBasePainter {
  SONVELT_CLASS(TCountingPainter, TdxNavBarBasePainter)
public:
  using TdxNavBarBasePainter::TdxNavBarBasePainter;
  // Shared by all painters of this class and not reset by a new one, so a test has to zero it
  // before it counts.
  static inline int Draws = 0;
  void DrawNavBarControl() override {
    ++Draws;
    TdxNavBarBasePainter::DrawNavBarControl();
  }
};

// The base view, but asking to be made anew when the theme changes.
class TThemedPainter : public TdxNavBarBasePainter {
  SONVELT_CLASS(TThemedPainter, TdxNavBarBasePainter)
public:
  // Made only grows, from one test to the next as well. Tests compare it with a value read
  // beforehand, not with a fixed number.
  explicit TThemedPainter(TdxCustomNavBar* ANavBar) : TdxNavBarBasePainter(ANavBar) { ++Made; }
  static inline int Made = 0;
  bool NeedsRecreateOnThemeChange() override { return true; }
};

// Returns the numbers in the registry's own order, without sorting, so comparing the result also
// checks the order. The factory must exist, as its pointer is used unchecked.
std::vector<int> RegisteredIDs() {
  std::vector<int> R;
  for (int K = 0; K < ViewsFactory()->Count(); ++K) R.push_back(ViewsFactory()->IDs(K));
  return R;
}
}  // namespace

// ---- views registry

TEST(NavBarViewsRegistry, KeepsIDsSortedAndFallsBackToTheHighest) {
  TdxNavBarViewsFactory* F = ViewsFactory();
  ASSERT_NE(F, nullptr);
  // The built-in views leave 14 and 15 free. The tests register their own view at 14 and use 15 as
  // a number no view has.
  EXPECT_EQ(RegisteredIDs(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19}));
  // An index outside the list is answered with -1 or an empty class instead of an exception.
  EXPECT_EQ(F->IDs(-1), -1);
  EXPECT_EQ(F->IDs(F->Count()), -1);
  EXPECT_FALSE(F->PainterClasses(F->Count()));
  // The higher number is registered first and the lower one falls into the gap, so appending alone
  // would give the wrong order: 14 has to land between 13 and 16, and 50 at the end.
  RegisterView(50, "Counting", TCountingPainter::StaticClass());
  RegisterView(14, "Counting14", TCountingPainter::StaticClass());
  EXPECT_EQ(RegisteredIDs(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 50}));
  TdxNavBar* Bar = TdxNavBar::Create(nullptr);
  Bar->SetView(15);
  EXPECT_EQ(Bar->GetView(), 50);
  EXPECT_EQ(Bar->GetPainter()->ClassType(), TCountingPainter::StaticClass());
  // The bar is still showing view 50 when its number is withdrawn. The next request for the
  // unknown 15 then finds 19 as the highest and replaces the painter.
  UnregisterView(50);
  UnregisterView(50);  // harmless
  UnregisterView(14);
  Bar->SetView(15);
  EXPECT_EQ(Bar->GetView(), 19);
  EXPECT_EQ(Bar->GetPainter()->ClassType()->ClassName(), std::string("TdxNavBarVistaExplorerBarPainter"));
  Free(Bar);
}

namespace {
// The base view, counting the painters made; view 14 follows the look-and-feel
// it names.
class TMadePainter : public TdxNavBarBasePainter {
  SONVELT_CLASS(TMadePainter, TdxNavBarBasePainter)
public:
  explicit TMadePainter(TdxCustomNavBar* ANavBar) : TdxNavBarBasePainter(ANavBar) { ++Made; }
  static inline int Made = 0;
  // A plain pointer, not owned. The test that sets it must clear it again, or painters made by
  // later tests would be handed a look-and-feel that has been destroyed.
  static inline TcxLookAndFeel* Parent = nullptr;
  TcxLookAndFeel* ParentLookAndFeel() override { return Parent; }
};
}  // namespace

// A number no view has selects the highest view, even when that is the view
// already shown: its painter is made afresh and the default styles go back to
// its values. The view's own number changes nothing.
TEST(NavBarViewsRegistry, AnUnknownNumberRemakesTheHighestView) {
  RegisterView(60, "Made", TMadePainter::StaticClass());
  // Locals are destroyed in reverse order, so the bar declared below goes first and the view is
  // unregistered after it, also when a failed assertion leaves the test early.
  struct TUnregister {
    ~TUnregister() { UnregisterView(60); }
  } Unregister;
  TOwned<TdxNavBar> Bar(TdxNavBar::Create(nullptr));
  Bar->SetView(60);
  TdxNavBarBaseStyle* Background = Bar->GetDefaultStyles()->GetIndexedStyle(dsBackground);
  const TColor Default = Background->GetBackColor();
  // Fuchsia marks the style as edited: if it is still there, the defaults were not applied again.
  Background->SetBackColor(clFuchsia);
  // Read after the first SetView, which has already made a painter, so only later ones count.
  const int Made = TMadePainter::Made;
  Bar->SetView(60);
  EXPECT_EQ(TMadePainter::Made, Made);
  EXPECT_EQ(Background->GetBackColor(), clFuchsia);
  Bar->SetView(15);
  EXPECT_EQ(Bar->GetView(), 60);
  EXPECT_EQ(TMadePainter::Made, Made + 1);
  EXPECT_EQ(Background->GetBackColor(), Default);
}

// View 14's scroll bar follows the look-and-feel its painter names.
TEST(NavBarViewsRegistry, ViewFourteensScrollBarFollowsItsPaintersLookAndFeel) {
  RegisterView(14, "Made14", TMadePainter::StaticClass());
  TOwned<TcxLookAndFeel> Parent(TcxLookAndFeel::CreateWithOwner(nullptr));
  Parent->SetKind(lfOffice11);
  TMadePainter::Parent = Parent.get();
  // Runs after the bar is gone and before Parent is destroyed, because it is declared between the
  // two. The bar therefore never outlives the look-and-feel its painter names.
  struct TUnregister {
    ~TUnregister() {
      UnregisterView(14);
      TMadePainter::Parent = nullptr;
    }
  } Unregister;
  TOwned<TdxNavBar> Bar(TdxNavBar::Create(nullptr));
  Bar->SetView(1);
  // The same object is read before and after the view change. Its kind is flat under view 1, so
  // the Office 11 kind seen later can only have come from the painter's look-and-feel.
  TcxLookAndFeel* Own = Bar->GetScrollBar()->GetControl()->GetLookAndFeel();
  ASSERT_EQ(Own->GetKind(), lfFlat);
  Bar->SetView(14);
  EXPECT_FALSE(Own->GetNativeStyle());
  EXPECT_EQ(Own->GetKind(), lfOffice11);
  // Changing the parent after the view is set tells following from copying: a copy taken by
  // SetView would still read Office 11.
  Parent->SetKind(lfStandard);
  EXPECT_EQ(Own->GetKind(), lfStandard);
}

// Each view's painter names the classes of its view infos and controller, and the
// bar is built of exactly those classes.
TEST_F(NavBarFixture, EachViewIsBuiltOfTheClassesItsPainterNames) {
  // One row for each built-in view, the same numbers as in the registry test. The list is written
  // by hand and nothing compares it with the registry, so a new view is covered only once a row is
  // added. Controllers are shared across families: views 16, 18 and 19 use one, views 13 and 17
  // another.
  struct Row {
    int View;
    const char *ViewInfo, *GroupViewInfo, *LinkViewInfo, *Controller;
  } Rows[] = {
      {0, "TdxNavBarBaseViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {1, "TdxNavBarBaseViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {2, "TdxNavBarOffice1ViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {3, "TdxNavBarOffice1ViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {4, "TdxNavBarOffice3ViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarOffice3LinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {5, "TdxNavBarVSToolBoxViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarVSToolBoxLinkViewInfo",
       "TdxNavBarVSToolBoxController"},
      {6, "TdxNavBarXP1ViewInfo", "TdxNavBarXP1GroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {7, "TdxNavBarOffice1ViewInfo", "TdxNavBarGroupViewInfo", "TdxNavBarLinkViewInfo",
       "TdxNavBarNavigationBarController"},
      {8, "TdxNavBarExplorerBarViewInfo", "TdxNavBarExplorerBarGroupViewInfo", "TdxNavBarExplorerBarLinkViewInfo",
       "TdxNavBarExplorerBarController"},
      {9, "TdxNavBarExplorerBarViewInfo", "TdxNavBarExplorerBarGroupViewInfo", "TdxNavBarExplorerBarLinkViewInfo",
       "TdxNavBarExplorerBarController"},
      {10, "TdxNavBarAdvExplorerBarViewInfo", "TdxNavBarAdvExplorerBarGroupViewInfo",
       "TdxNavBarAdvExplorerBarLinkViewInfo", "TdxNavBarExplorerBarController"},
      {11, "TdxNavBarXPExplorerBarViewInfo", "TdxNavBarXPExplorerBarGroupViewInfo",
       "TdxNavBarXPExplorerBarLinkViewInfo", "TdxNavBarExplorerBarController"},
      {12, "TdxNavBarOffice11ViewInfo", "TdxNavBarOffice11GroupViewInfo", "TdxNavBarOffice11LinkViewInfo",
       "TdxNavBarExplorerBarController"},
      {13, "TdxNavBarOffice11NavPaneViewInfo", "TdxNavBarOffice11NavPaneGroupViewInfo",
       "TdxNavBarOffice11NavPaneLinkViewInfo", "TdxNavBarNavigationPaneController"},
      {16, "TdxNavBarOffice11ExplorerBarViewInfo", "TdxNavBarOffice11ExplorerBarGroupViewInfo",
       "TdxNavBarExplorerBarLinkViewInfo", "TdxNavBarOffice11ExplorerBarController"},
      {17, "TdxNavBarSkinBasedNavPaneViewInfo", "TdxNavBarSkinBasedNavPaneGroupViewInfo",
       "TdxNavBarSkinBasedNavPaneLinkViewInfo", "TdxNavBarNavigationPaneController"},
      {18, "TdxNavBarSkinBasedExplorerBarViewInfo", "TdxNavBarSkinBasedExplorerBarGroupViewInfo",
       "TdxNavBarSkinBasedExplorerBarLinkViewInfo", "TdxNavBarOffice11ExplorerBarController"},
      {19, "TdxNavBarVistaExplorerBarViewInfo", "TdxNavBarVistaExplorerBarGroupViewInfo",
       "TdxNavBarVistaExplorerBarLinkViewInfo", "TdxNavBarOffice11ExplorerBarController"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.View);
    Bar->SetView(R.View);
    // The pane shows the links of its active group.
    Bar->SetActiveGroup(G[0]);
    Layout();
    TdxNavBarPainter* P = Bar->GetPainter();
    // First the classes the painter names, then the objects really built. Both are needed, as a
    // bar could name the right class and still create another.
    EXPECT_EQ(P->ViewInfoClassOf()->ClassName(), R.ViewInfo);
    EXPECT_EQ(P->GetGroupViewInfoClass()->ClassName(), R.GroupViewInfo);
    EXPECT_EQ(P->GetLinkViewInfoClass()->ClassName(), R.LinkViewInfo);
    EXPECT_EQ(P->GetControllerClass()->ClassName(), R.Controller);
    EXPECT_EQ(VI()->ClassName(), R.ViewInfo);
    // Asserted, because the class name is read through this pointer next; LVI below is treated the
    // same way.
    ASSERT_NE(GVI(0), nullptr);
    EXPECT_EQ(GVI(0)->ClassName(), R.GroupViewInfo);
    ASSERT_NE(LVI(0, 0), nullptr);
    EXPECT_EQ(LVI(0, 0)->ClassName(), R.LinkViewInfo);
    EXPECT_EQ(P->GetController()->ClassName(), R.Controller);
  }
}

TEST(NavBarViewsRegistry, RefusesASecondRegistrationOfAnID) {
  // Handlers are tried in order, so the suite's class is caught first; otherwise the more general
  // handler could take it and the test would pass for the wrong type.
  try {
    RegisterView(10, "Again", TCountingPainter::StaticClass());
    FAIL() << "no exception";
  } catch (const EdxException&) {
    FAIL() << "the suite's own exception class";
  } catch (const Exception& E) {
    EXPECT_EQ(E.GetMessage(), "ID of view = 10 is already exists.");
  }
  // The refused call must leave the first registration under this number untouched.
  EXPECT_EQ(ViewsFactory()->Names(ViewsFactory()->IndexOfID(10)), "AdvExplorerBarView");
}

TEST(NavBarViewsRegistry, LateCallsAfterTheEndDoNothing) {
  // This ends the registry for the whole process, not for this test alone, so RestartViewsFactory
  // has to run before any later test asks for a view.
  EndViewsFactory();
  EXPECT_EQ(ViewsFactory(), nullptr);
  // With no factory both calls must return quietly and leave nothing behind: after the restart, 60
  // is absent and 10 is present.
  RegisterView(60, "Late", TCountingPainter::StaticClass());
  UnregisterView(10);
  RestartViewsFactory();
  ASSERT_NE(ViewsFactory(), nullptr);
  EXPECT_EQ(RegisteredIDs(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19}));
}

// ---- deferred drawing

struct DeferredFixture : NavBarFixture {
  // Set by SetUp and usable only while the bar keeps this painter. A test here must not call
  // SetView with another number and then go on using P.
  TCountingPainter* P = nullptr;
  // The base SetUp comes first because it makes the bar. The painting settles what installing the
  // painter asked for, and only then is the counter cleared, so each test starts with nothing
  // pending and no drawings counted.
  void SetUp() override {
    NavBarFixture::SetUp();
    P = TCountingPainter::Create(Bar);
    Bar->SetViewStyle(P);
    Paint();
    TCountingPainter::Draws = 0;
  }
  // True if any of the three stages is still owed: making the view infos anew, computing the
  // rectangles, or drawing.
  bool Pending() { return P->IsRecreatePending() || !P->IsLayoutCurrent() || P->IsRedrawPending(); }
};

TEST_F(DeferredFixture, SettersOnlyRecordAndTheNextPaintDraws) {
  ASSERT_FALSE(Pending());
  // The flags tell how far back each change reaches. A caption only moves rectangles, so the
  // layout is enough; a change of groups, links or styles makes the view infos anew, which brings
  // a new layout with it. Invalidate needs neither, only the drawing. Changes add up from row to
  // row: the third group stays hidden to the end.
  struct Case {
    const char* What;
    std::function<void()> Change;
    bool Recreate, Recalc;
  } Cases[] = {
      {"group caption", [&] { G[0]->SetCaption("Documents"); }, false, true},
      {"item caption", [&] { I[0]->SetCaption("Open file"); }, false, true},
      {"group visibility", [&] { G[2]->SetVisible(false); }, true, true},
      {"active group", [&] { Bar->SetActiveGroup(G[1]); }, true, true},
      {"default style", [&] { Bar->GetDefaultStyles()->GetIndexedStyle(dsItem)->SetBackColor(clRed); }, true, true},
      {"new link", [&] { G[1]->CreateLink(I[0]); }, true, true},
      {"invalidate", [&] { Bar->Invalidate(); }, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    C.Change();
    // Checked before painting, so a setter that draws at once fails here.
    EXPECT_EQ(TCountingPainter::Draws, 0);
    EXPECT_EQ(P->IsRecreatePending(), C.Recreate);
    EXPECT_EQ(!P->IsLayoutCurrent(), C.Recalc);
    EXPECT_TRUE(P->IsRedrawPending());
    // One paint must settle all the stages with a single drawing, which also gives the next row a
    // clean start.
    Paint();
    EXPECT_EQ(TCountingPainter::Draws, 1);
    EXPECT_FALSE(Pending());
    TCountingPainter::Draws = 0;
  }
  // A paint with nothing pending only copies the bitmap.
  Paint();
  EXPECT_EQ(TCountingPainter::Draws, 0);
}

TEST_F(DeferredFixture, OptionsThatDoNotShowAskForNothing) {
  // Hints and drag options change nothing in the picture, so not even a redraw may be requested.
  Bar->SetShowGroupsHint(true);
  Bar->SetDragDropFlags(TdxNavBarDragDropFlags{fAllowDragLink});
  G[0]->SetHint("tip");
  EXPECT_FALSE(Pending());
}

TEST_F(DeferredFixture, UpdateLockKeepsThePreviousPicture) {
  COLORREF Before = BitmapPixel(2, 2);
  Bar->BeginUpdate();
  // Both header colours get the same value, so the pixel read at the end has one expected result
  // even if the caption is filled from one colour to the other.
  Bar->GetDefaultStyles()->GetIndexedStyle(dsGroupHeader)->SetBackColor(RGB(1, 2, 3));
  Bar->GetDefaultStyles()->GetIndexedStyle(dsGroupHeader)->SetBackColor2(RGB(1, 2, 3));
  // While locked, a paint must show the old bitmap and neither draw nor drop the request.
  Paint();
  EXPECT_EQ(TCountingPainter::Draws, 0);
  EXPECT_EQ(BitmapPixel(2, 2), Before);
  Bar->EndUpdate();
  // EndUpdate leaves the work to the next paint. The count of 1 after that paint covers both
  // calls, so a drawing made by EndUpdate itself would show up as 2.
  EXPECT_TRUE(P->IsRecreatePending());
  Paint();
  EXPECT_EQ(TCountingPainter::Draws, 1);
  // The header of an inactive group (the active one has its own style).
  EXPECT_EQ(BitmapPixel(GVI(1)->CaptionRect.left + 5, GVI(1)->CaptionRect.top + 5), RGB(1, 2, 3));
}

TEST_F(DeferredFixture, TheOffscreenBitmapOnlyGrows) {
  // The bitmap is made 10 pixels larger than needed each way, 250 by 320 giving 260 by 330, and a
  // smaller bar keeps it. The pointer is taken once, so the same object has to be resized, not
  // replaced.
  TBitmap* B = Bar->GetOffscreenBitmap();
  Bar->SetBounds(0, 0, 250, 320);
  Paint();
  EXPECT_EQ(B->GetWidth(), 260);
  EXPECT_EQ(B->GetHeight(), 330);
  Bar->SetBounds(0, 0, 100, 100);
  Paint();
  EXPECT_EQ(B->GetWidth(), 260);
  EXPECT_EQ(B->GetHeight(), 330);
}

// ---- styles

TEST_F(NavBarFixture, StyleItemValuesWinOnlyWhereAssigned) {
  Bar->SetView(0);
  TdxNavBarStyleItem* S = Bar->GetOptionsStyle()->GetCustomStyleRepository()->Add();
  S->GetStyle()->SetBackColor(clRed);
  G[1]->SetStyle(2, S);  // StyleHeader
  Layout();
  // Each value is looked up by itself: the style item's if assigned there, else the default
  // style's. Group 2 has no style item and shows the default for both.
  EXPECT_EQ(GVI(1)->GetCaptionBackColor(), clRed);
  EXPECT_EQ(GVI(1)->GetCaptionBackColor2(), clBtnFace);  // from the default GroupHeader
  EXPECT_EQ(GVI(2)->GetCaptionBackColor(), clBtnFace);
  // Assigned values are tracked per value: setting BackColor2 adds it alone.
  S->GetStyle()->SetBackColor2(clBlue);
  // No layout runs between the assignment and this read, so the colour must come from the style at
  // the time of asking and not from a value kept by the view info.
  EXPECT_EQ(GVI(1)->GetCaptionBackColor2(), clBlue);
  EXPECT_FALSE(S->GetStyle()->GetAssignedValues().Contains(savFont));
}

TEST_F(NavBarFixture, DefaultStylesHoldTheViewsValuesInIndexOrder) {
  TdxNavBarDefaultStyles* D = Bar->GetDefaultStyles();
  // In view 10, clNone stands for a colour the style leaves open and the painter's own table fills
  // in. The rows also pin which index belongs to which style, since a shift by one would return a
  // neighbour's colours.
  struct Case {
    int View, Index;
    TColor Back, Font;
    bool Bold, Underline;
  } Cases[] = {
      {0, dsGroupBackground, clAppWorkSpace, clWindowText, false, false},
      {0, dsGroupControl, clNone, clWindowText, false, false},
      {0, dsItemDisabled, clWhite, clBtnText, false, false},
      {0, dsDropTargetGroup, clHighlight, clWindowText, false, false},
      {4, dsItemDisabled, clWhite, clBtnShadow, false, false},
      {8, dsGroupHeaderActive, clActiveCaption, clCaptionText, true, false},
      {8, dsItemHotTracked, clWhite, clWindowText, false, true},
      {8, dsItemDisabled, clWhite, clGrayText, false, false},
      {10, dsBackground, clNone, clWindowText, false, false},
      {10, dsGroupHeaderActive, clNone, clNone, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "view " << C.View << " style " << C.Index);
    Bar->SetView(C.View);
    TdxNavBarDefaultStyle* S = D->GetIndexedStyle(C.Index);
    EXPECT_EQ(S->GetBackColor(), C.Back);
    EXPECT_EQ(S->GetFont()->GetColor(), C.Font);
    EXPECT_EQ(S->GetFont()->GetStyle().Contains(fsBold), C.Bold);
    EXPECT_EQ(S->GetFont()->GetStyle().Contains(fsUnderline), C.Underline);
  }
}

TEST_F(NavBarFixture, ADefaultStyleOutsideTheTwentyIsAListIndexError) {
  TdxNavBarDefaultStyles* D = Bar->GetDefaultStyles();
  // The two values just outside the valid range of 0 to 19. ADD_FAILURE does not leave the loop,
  // so the second is tried even if the first fails.
  for (int Index : {-1, 20}) {
    try {
      D->GetIndexedStyle(Index);
      ADD_FAILURE() << "nothing raised for " << Index;
    } catch (const EListError& E) {
      EXPECT_EQ(E.GetMessage(), "List index out of bounds (" + std::to_string(Index) + ")");
    }
  }
  EXPECT_EQ(D->GetIndexedStyle(19)->GetIndex(), 19);
}

TEST_F(NavBarFixture, OnlyChangedDefaultStylesAreStoredUntilTheViewChanges) {
  TdxNavBarDefaultStyles* D = Bar->GetDefaultStyles();
  Bar->SetView(8);
  // Right after a view is set, its styles equal its defaults and there is nothing to store.
  for (int K = 0; K < D->Count(); ++K) EXPECT_FALSE(D->StyleStoredAt(K)) << K;
  D->GetIndexedStyle(dsItem)->GetFont()->SetColor(clRed);
  EXPECT_TRUE(D->StyleStoredAt(dsItem));
  EXPECT_FALSE(D->StyleStoredAt(dsItemHotTracked));
  // Restoring only the unchanged ones keeps the user's colour.
  D->ResetToDefaults(true);
  // The true argument spares styles that differ from the view's values, and red made this one
  // differ.
  EXPECT_EQ(D->GetIndexedStyle(dsItem)->GetFont()->GetColor(), clRed);
  // A new view brings all its values back.
  Bar->SetView(0);
  // Unlike that reset, a change of view overwrites edited styles too, so the red is lost and
  // nothing is left to store.
  EXPECT_EQ(D->GetIndexedStyle(dsItem)->GetFont()->GetColor(), clBtnHighlight);
  EXPECT_FALSE(D->StyleStoredAt(dsItem));
}

TEST_F(NavBarFixture, View10TakesColoursFromItsTableWhereStylesSayNone) {
  Bar->SetView(10);
  Layout();
  // Wine has no known scheme: the table comes from the system colours.
  EXPECT_EQ(ColorToRGB(GVI(0)->GetBackgroundBackColor()), ColorToRGB(LightenColor(clInactiveCaption, 40)));
  // Both sides go through ColorToRGB, because a system colour constant and the plain RGB value it
  // stands for are different numbers.
  EXPECT_EQ(ColorToRGB(LVI(0, 0)->GetFontColor()), ColorToRGB(clActiveCaption));
  I[0]->SetEnabled(false);
  Layout();
  EXPECT_EQ(ColorToRGB(LVI(0, 0)->GetFontColor()), ColorToRGB(LightenColor(clActiveCaption, 40)));
  // Colours of the style itself win, but only as a pair.
  Bar->GetDefaultStyles()->GetIndexedStyle(dsGroupBackground)->SetBackColor(clYellow);
  Layout();
  // Only BackColor has been set so far, so the table's colour is still in use; BackColor2
  // completes the pair below.
  EXPECT_EQ(ColorToRGB(GVI(0)->GetBackgroundBackColor()), ColorToRGB(LightenColor(clInactiveCaption, 40)));
  Bar->GetDefaultStyles()->GetIndexedStyle(dsGroupBackground)->SetBackColor2(clYellow);
  Layout();
  EXPECT_EQ(GVI(0)->GetBackgroundBackColor(), clYellow);
}

TEST_F(NavBarFixture, AThemeChangeMakesTheViewAnewOnlyWhenItAsks) {
  RegisterView(60, "Themed", TThemedPainter::StaticClass());
  TdxNavBarDefaultStyles* D = Bar->GetDefaultStyles();
  const struct {
    int View;
    bool Anew;
  } Cases[] = {{60, true}, {10, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.View);
    Bar->SetView(C.View);
    Layout();
    const TColor ViewColor = D->GetIndexedStyle(dsItem)->GetFont()->GetColor();
    // A colour of the user's own shows whether the styles were reset: it must be lost with a new
    // painter and kept with the old one.
    D->GetIndexedStyle(dsItem)->GetFont()->SetColor(clLime);
    const int Made = TThemedPainter::Made;
    TdxNavBarPainter* Before = Bar->GetPainter();
    // SendMessage returns only after the window has handled the message, so the result can be
    // checked at once.
    SendMessageW(ThemeChangeReceiverWindow(), WM_THEMECHANGED, 0, 0);
    // The counter proves that a new painter was made. Comparing pointers would not, since a new
    // object may get the address of the freed one.
    EXPECT_EQ(TThemedPainter::Made - Made, C.Anew ? 1 : 0);
    if (C.Anew) {
      // A new painter of the same view, and the view's styles again.
      EXPECT_EQ(Bar->GetPainter()->ClassType(), TThemedPainter::StaticClass());
      EXPECT_EQ(D->GetIndexedStyle(dsItem)->GetFont()->GetColor(), ViewColor);
    } else {
      EXPECT_EQ(Bar->GetPainter(), Before);
      EXPECT_EQ(D->GetIndexedStyle(dsItem)->GetFont()->GetColor(), clLime);
    }
  }
  // The bar must be off view 60 before its number is withdrawn, whatever order the cases have.
  Bar->SetView(10);
  UnregisterView(60);
}

// ---- content

TEST_F(NavBarFixture, LinkIndexesAreClampedNeverRejected) {
  // Without this option no selection is accepted, as the last lines of the test show.
  Bar->SetAllowSelectLinks(true);
  TdxNavBarGroup* Empty = Bar->GetGroups()->Add();
  // With three links, 99 becomes 2 for both indexes. At the low end they differ: the top link
  // stops at 0, while the selection may be -1 for none. The empty group therefore reads 0 and -1.
  struct Case {
    TdxNavBarGroup* Group;
    int Top, TopRead, Selected, SelectedRead;
  } Cases[] = {{G[0], 99, 2, 99, 2}, {G[0], -4, 0, -7, -1}, {Empty, 3, 0, 5, -1}};
  for (const Case& C : Cases) {
    C.Group->SetTopVisibleLinkIndex(C.Top);
    EXPECT_EQ(C.Group->GetTopVisibleLinkIndex(), C.TopRead);
    C.Group->SetSelectedLinkIndex(C.Selected);
    EXPECT_EQ(C.Group->GetSelectedLinkIndex(), C.SelectedRead);
  }
  // Switching the option off drops the selection already made, and one set afterwards is ignored.
  Bar->SetAllowSelectLinks(false);
  EXPECT_EQ(G[0]->GetSelectedLinkIndex(), -1);
  G[0]->SetSelectedLinkIndex(1);
  EXPECT_EQ(G[0]->GetSelectedLinkIndex(), -1);
}

TEST_F(NavBarFixture, SelectedLinksAcrossGroups) {
  Bar->SetAllowSelectLinks(true);
  for (bool Each : {false, true}) {
    SCOPED_TRACE(Each);
    Bar->SetEachGroupHasSelectedLink(Each);
    // Clears what the previous round selected, so that each round starts alike.
    Bar->DeselectLinks();
    G[0]->SetSelectedLinkIndex(1);
    G[1]->SetSelectedLinkIndex(0);
    // Without a selection per group, choosing in the second group clears the first; with it, both
    // stay.
    EXPECT_EQ(G[0]->GetSelectedLinkIndex(), Each ? 1 : -1);
    EXPECT_TRUE(G[1]->Links(0)->IsSelected());
  }
}

TEST_F(NavBarFixture, LinksToAnotherBarsItemsAreRefused) {
  TdxNavBar* Other = TdxNavBar::Create(Form);
  TdxNavBarItem* Foreign = Other->GetItems()->Add();
  // Both names are set because the message quotes them.
  Foreign->SetName("ForeignItem");
  G[0]->SetName("FilesGroup");
  try {
    G[0]->CreateLink(Foreign);
    FAIL() << "no exception";
  } catch (const EdxException& E) {
    EXPECT_EQ(E.GetMessage(),
              "You cannot create a link to the 'ForeignItem' item within the 'FilesGroup' group because they belong "
              "to different NavBar controls");
  }
  // The refusal must come before the group is touched: it still has its three links.
  EXPECT_EQ(G[0]->LinkCount(), 3);
}

TEST_F(NavBarFixture, ItemsFollowTheirActions) {
  TAction* A = TAction::Create(Form);
  A->SetCaption("Open...");
  A->SetHint("Opens a file|Opens a sound file from disk");
  A->SetImageIndex(3);
  // Assigned at run time: the action's values replace the item's.
  I[0]->SetAction(A);
  EXPECT_EQ(I[0]->GetCaption(), "Open...");
  // The whole hint is taken over, including the part behind the bar character.
  EXPECT_EQ(I[0]->GetHint(), "Opens a file|Opens a sound file from disk");
  EXPECT_EQ(I[0]->GetSmallImageIndex(), 3);
  // The action has a single image index, which goes to the small and the large one alike.
  EXPECT_EQ(I[0]->GetLargeImageIndex(), 3);
  // With CheckDefaults only values still at their defaults follow.
  I[1]->ActionChange(A, true);
  // This item already had a caption and keeps it, while its image index was still at the default
  // and is taken from the action.
  EXPECT_EQ(I[1]->GetCaption(), "Save");
  EXPECT_EQ(I[1]->GetSmallImageIndex(), 3);
  // The bar's action pass is how the items follow while the program runs.
  A->OnUpdate = TNotifyEvent([](TObject* S) { static_cast<TAction*>(S)->SetEnabled(false); });
  // InitiateAction leads to the action's OnUpdate, which disables the action, and the item follows
  // in the same call.
  Bar->InitiateAction();
  EXPECT_FALSE(I[0]->GetEnabled());
  A->SetCaption("Open file");
  EXPECT_EQ(I[0]->GetCaption(), "Open file");
  Free(A);
  // The item must drop its pointer when the action is freed, or it would go on pointing at a
  // destroyed object.
  EXPECT_EQ(I[0]->GetAction(), nullptr);
}

// What the action changes reaches the item, also over values the item was given
// of its own; the item's own values the action leaves alone stay, as the main
// window's side bar keeps its own captions while its actions are enabled and
// disabled. Values the item shares with the action are not stored.
TEST_F(NavBarFixture, AnActionChangeReachesAnItemWithValuesOfItsOwn) {
  TAction* A = TAction::Create(Form);
  A->SetCaption("Open...");
  A->SetHint("Opens a file");
  A->SetImageIndex(3);
  I[0]->SetAction(A);
  // From here the item differs from its action in each linked value. Only the small image index is
  // changed, so the large one is still the action's 3.
  I[0]->SetCaption("My open");
  I[0]->SetHint("Mine");
  I[0]->SetEnabled(false);
  I[0]->SetVisible(false);
  I[0]->SetSmallImageIndex(7);
  EXPECT_TRUE(I[0]->IsLinkedStored(0)) << "its own caption is stored";
  // Each row gives the item's full state after its change, so it also shows what must not move.
  // Setting the image to 4 overwrites the item's 7 but leaves "My open" alone. Disabling shows no
  // difference, as the item was already disabled; enabling then reaches it.
  struct Step {
    const char* What;
    std::function<void()> Change;
    std::string Caption, Hint;
    bool Enabled, Visible;
    int Small, Large;
  } Steps[] = {
      {"image", [&] { A->SetImageIndex(4); }, "My open", "Mine", false, false, 4, 4},
      {"caption", [&] { A->SetCaption("Open file"); }, "Open file", "Mine", false, false, 4, 4},
      {"hint", [&] { A->SetHint("Opens a sound"); }, "Open file", "Opens a sound", false, false, 4, 4},
      {"disabled", [&] { A->SetEnabled(false); }, "Open file", "Opens a sound", false, false, 4, 4},
      {"enabled", [&] { A->SetEnabled(true); }, "Open file", "Opens a sound", true, false, 4, 4},
      {"hidden", [&] { A->SetVisible(false); }, "Open file", "Opens a sound", true, false, 4, 4},
      {"shown", [&] { A->SetVisible(true); }, "Open file", "Opens a sound", true, true, 4, 4},
  };
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.What);
    S.Change();
    EXPECT_EQ(I[0]->GetCaption(), S.Caption);
    EXPECT_EQ(I[0]->GetHint(), S.Hint);
    EXPECT_EQ(I[0]->GetEnabled(), S.Enabled);
    EXPECT_EQ(I[0]->GetVisible(), S.Visible);
    EXPECT_EQ(I[0]->GetSmallImageIndex(), S.Small);
    EXPECT_EQ(I[0]->GetLargeImageIndex(), S.Large);
  }
  // By now each value has been overwritten by the action's, so none counts as the item's own any
  // more.
  for (int What = 0; What < 5; ++What) EXPECT_FALSE(I[0]->IsLinkedStored(What)) << What;
  // An item given a caption of its own keeps it while the action is enabled and disabled.
  I[0]->SetCaption("Open an existing file");
  A->SetEnabled(false);
  EXPECT_EQ(I[0]->GetCaption(), "Open an existing file");
  // The link has no caption or state set here; it reports the enabled state of its item.
  EXPECT_FALSE(G[0]->Links(0)->IsEnabled());
  // An item that left the action hears it no more.
  I[0]->SetAction(nullptr);
  // Detaching keeps the values last held and stops later changes from arriving.
  A->SetCaption("Open again");
  EXPECT_EQ(I[0]->GetCaption(), "Open an existing file");
}

TEST_F(NavBarFixture, HidingAndShowingGroupsMovesTheActiveGroup) {
  Bar->SetActiveGroup(G[1]);
  G[1]->SetVisible(false);
  // The first visible group takes over, not the next one after the hidden group.
  EXPECT_EQ(Bar->GetActiveGroup(), G[0]);
  G[0]->SetVisible(false);
  G[2]->SetVisible(false);
  // With no visible group left there is no active one, given as a null pointer and index -1.
  EXPECT_EQ(Bar->GetActiveGroup(), nullptr);
  EXPECT_EQ(Bar->GetActiveGroupIndex(), -1);
  // As nothing is active, the group shown becomes the active one without being asked for.
  G[2]->SetVisible(true);
  EXPECT_EQ(Bar->GetActiveGroup(), G[2]);
  Bar->SetActiveGroupIndex(9);  // ignored
  EXPECT_EQ(Bar->GetActiveGroup(), G[2]);
}

TEST_F(NavBarFixture, RemovedElementsAreForgottenEverywhere) {
  // The bar holds plain pointers to these elements for mouse tracking. Each is set here so that
  // removal has something to clear; one left behind would point at freed memory.
  Bar->SetHotLink(G[0]->Links(1));
  Bar->SetPressedLink(G[0]->Links(1));
  Bar->SetMouseDownLink(G[0]->Links(1));
  Bar->SetMouseDownGroup(G[1]);
  Bar->SetPressedGroup(G[1]);
  Free(I[1]);  // its link goes with it
  EXPECT_EQ(G[0]->LinkCount(), 2);
  EXPECT_EQ(Bar->GetHotTrackedLink(), nullptr);
  EXPECT_EQ(Bar->GetPressedLink(), nullptr);
  EXPECT_EQ(Bar->GetMouseDownLink(), nullptr);
  // A group is tracked by pointers separate from those of links, so its removal is checked by
  // itself.
  Free(G[1]);
  EXPECT_EQ(Bar->GetMouseDownGroup(), nullptr);
  EXPECT_EQ(Bar->GetPressedGroup(), nullptr);
}

namespace {
// A form in the designer: what it owns is designed too.
class TDesignedOwner : public TComponent {
  SONVELT_CLASS(TDesignedOwner, TComponent)
public:
  explicit TDesignedOwner(TComponent* AOwner) : TComponent(AOwner) {}
  // Called halfway through the test, after a first rename, so that one and the same bar is seen at
  // run time and at design time.
  void Design() { SetDesigning(true); }
};
}  // namespace

// At design time the bar's groups, items and style items named after it follow
// a new name; other names, and every name at run time, stay.
TEST(NavBarNames, AtDesignTimeTheContentNamedAfterTheBarFollowsItsName) {
  TOwned<TDesignedOwner> Owner(TDesignedOwner::Create(nullptr));
  TdxNavBar* Bar = TdxNavBar::Create(Owner.get());
  Bar->SetName("NavBar1");
  TdxNavBarGroup* Group = Bar->GetGroups()->Add();
  Group->SetName("NavBar1Group1");
  TdxNavBarItem* Item = Bar->GetItems()->Add();
  Item->SetName("NavBar1Item1");
  TdxNavBarItem* Open = Bar->GetItems()->Add();
  Open->SetName("OpenItem");
  TdxNavBarStyleItem* Style = Bar->GetOptionsStyle()->GetCustomStyleRepository()->Add();
  Style->SetName("NavBar1StyleItem1");
  // Taken already: this one keeps its name.
  TComponent::Create(Owner.get())->SetName("SideItem2");
  // Following the bar would make this SideItem2, a name another component of the same owner
  // already has.
  TdxNavBarItem* Clash = Bar->GetItems()->Add();
  Clash->SetName("NavBar1Item2");

  Bar->SetName("Run");
  EXPECT_EQ(Group->GetName(), "NavBar1Group1") << "not at run time";
  // Goes back to the old name while still at run time, so the content matches the bar's name as a
  // prefix again before the design-time rename.
  Bar->SetName("NavBar1");
  Owner->Design();
  // Only the leading part is exchanged and the rest kept: NavBar1Group1 becomes Side plus Group1.
  // OpenItem does not begin with the old name and is passed over.
  Bar->SetName("Side");
  EXPECT_EQ(Group->GetName(), "SideGroup1");
  EXPECT_EQ(Item->GetName(), "SideItem1");
  EXPECT_EQ(Style->GetName(), "SideStyleItem1");
  EXPECT_EQ(Open->GetName(), "OpenItem");
  EXPECT_EQ(Clash->GetName(), "NavBar1Item2");
  // The item that could not follow must not stop the bar's own rename.
  EXPECT_EQ(Bar->GetName(), "Side");
}
