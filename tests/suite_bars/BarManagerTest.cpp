// The manager's life, painter choice, setters, fonts and the bar-update lock.
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/Exceptions.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "suite/common/cxLookAndFeel.h"
#include "suite/common/cxLookAndFeelPainters.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_common/ThemeFake.h"

namespace {
// Drives a real TdxBarManager on the fixture's form and checks its outward behaviour: which
// painter it picks, when it registers and installs hooks, how setters change their input, who may
// dock, which font it uses and which bars it hides. Each test makes its own manager and frees it
// before the fixture takes the form down, because a form accepts only one manager at a time.
// Several tests run a table of cases through one manager, so a value set for one row is still
// there when the next begins.
struct PainterCase {
  TdxBarManagerStyle Style;
  TcxLookAndFeelKind Kind;
  bool NativeStyle;
  bool Themes;
  // Pairs with the class name in the table: 0 standard, 1 enhanced, 2 flat, 3 XP, 4 Office 11.
  int PainterKind;
  const char* PainterClassName;
  // The style that behaviour follows. bmsUseLookAndFeel has to be resolved to a concrete style, so
  // it does not occur in this column.
  TdxBarManagerStyle Effective;
};

// The first six rows name a style outright, with the look and feel left at lfStandard. The last
// five leave it to the look and feel: a native style gives XP with themes and standard without,
// and otherwise the kind decides. The names do not line up there: lfFlat gives the enhanced
// painter and lfUltraFlat the flat one.
const PainterCase PainterCases[] = {
    {bmsStandard, lfStandard, false, true, 0, "TdxBarStandardPainter", bmsStandard},
    {bmsEnhanced, lfStandard, false, true, 1, "TdxBarEnhancedPainter", bmsEnhanced},
    {bmsFlat, lfStandard, false, true, 2, "TdxBarFlatPainter", bmsFlat},
    {bmsXP, lfStandard, false, true, 3, "TdxBarXPPainter", bmsXP},
    // Without themes the XP style still decides behaviour; only the drawing falls back.
    {bmsXP, lfStandard, false, false, 1, "TdxBarEnhancedPainter", bmsXP},
    {bmsOffice11, lfStandard, false, false, 4, "TdxBarOffice11Painter", bmsOffice11},
    {bmsUseLookAndFeel, lfStandard, true, true, 3, "TdxBarXPPainter", bmsXP},
    {bmsUseLookAndFeel, lfStandard, true, false, 0, "TdxBarStandardPainter", bmsStandard},
    {bmsUseLookAndFeel, lfFlat, false, true, 1, "TdxBarEnhancedPainter", bmsEnhanced},
    {bmsUseLookAndFeel, lfUltraFlat, false, true, 2, "TdxBarFlatPainter", bmsFlat},
    {bmsUseLookAndFeel, lfOffice11, false, true, 4, "TdxBarOffice11Painter", bmsOffice11},
};

TEST_F(BarFormFixture, PainterFollowsStyleLookAndFeelAndThemes) {
  for (const PainterCase& C : PainterCases) {
    // Stands before the manager is made and lasts until the end of the pass, so the manager lives
    // wholly under this row's theme state.
    TFakeThemeScope Themes(C.Themes);
    TdxBarManager* M = NewManager();
    M->GetLookAndFeel()->SetKind(C.Kind);
    M->GetLookAndFeel()->SetNativeStyle(C.NativeStyle);
    M->SetStyle(C.Style);
    // Called once kind, native flag and style are all set, so the checks see the whole row and not
    // a half-set mixture.
    M->StyleChanged();
    SCOPED_TRACE(std::string(C.PainterClassName) + " style " + std::to_string(C.Style));
    EXPECT_EQ(C.PainterKind, M->PainterKind());
    ASSERT_TRUE(M->UsedPainterClass());
    EXPECT_EQ(std::string(C.PainterClassName), std::string(M->UsedPainterClass()->ClassName()));
    EXPECT_EQ(C.Effective, M->GetEffectiveStyle());
    Free(M);
  }
}

// Both refusals come as exceptions out of Create, and neither may leave an entry behind in the
// global manager list.
TEST_F(BarFormFixture, RefusedConstructionLeavesTheListUnchanged) {
  TdxBarManager* First = NewManager();
  int Count = BarManagerList()->GetCount();
  TComponent* NotAControl = TComponent::Create(Form);
  const struct {
    TComponent* Owner;
    const char* Message;
  } Cases[] = {{NotAControl, "TdxBarManager should have TWinControl as its Owner"},
               {Form, "A control should contain only a single TdxBarManager"}};
  // First must stay alive through this loop: the second row is refused only because Form already
  // has a manager.
  for (const auto& C : Cases) {
    try {
      TdxBarManager::Create(C.Owner);
      // Reached only if Create returned. Just EdxException is caught below, so an error of another
      // type also fails the test.
      ADD_FAILURE() << "no error for " << C.Message;
    } catch (const EdxException& E) {
      EXPECT_STREQ(C.Message, E.what());
    }
    EXPECT_EQ(Count, BarManagerList()->GetCount());
  }
  Free(First);
}

// The number of managers goes 0, 1, 2, 1, 0, 1. The hooks come with the first, survive while one
// is left, go with the last and can be installed again.
TEST_F(BarFormFixture, HooksExistExactlyWhileAManagerIsRegistered) {
  ASSERT_EQ(0, BarManagerList()->GetCount());
  EXPECT_FALSE(BarHooksInstalled());
  TdxBarManager* A = NewManager();
  EXPECT_TRUE(BarHooksInstalled());
  EXPECT_TRUE(BarHintWindow());
  // A second form is needed because one control cannot hold two managers.
  TForm* Other = TForm::Create(nullptr);
  TdxBarManager* B = TdxBarManager::Create(Other);
  EXPECT_EQ(2, BarManagerList()->GetCount());
  Free(A);
  EXPECT_TRUE(BarHooksInstalled());
  Free(B);
  EXPECT_FALSE(BarHooksInstalled());
  EXPECT_FALSE(BarHintWindow());
  TdxBarManager* C = NewManager();
  EXPECT_TRUE(BarHooksInstalled());
  Free(C);
  Free(Other);
}

TEST_F(BarFormFixture, SettersClampAndNormalise) {
  TdxBarManager* M = NewManager();
  // A width of 1 is replaced, by 11 here and by 13 for large buttons, while 2 is kept as given.
  M->SetButtonArrowWidth(1);
  EXPECT_EQ(11, M->GetButtonArrowWidth());
  M->SetButtonArrowWidth(2);
  EXPECT_EQ(2, M->GetButtonArrowWidth());
  M->SetLargeButtonArrowWidth(1);
  EXPECT_EQ(13, M->GetLargeButtonArrowWidth());
  // Only the negative time is replaced. Zero is a valid setting and must not be taken for "not
  // set".
  M->SetWaitForDockingTime(-1);
  EXPECT_EQ(21, M->GetWaitForDockingTime());
  M->SetWaitForDockingTime(0);
  EXPECT_EQ(0, M->GetWaitForDockingTime());

  // The threshold fits 100 / (100 - stored): 95 gives 100 / 5 = 20, 90 gives 10 and 0 gives 1. At
  // 100 the divisor would be zero, and the expected result is 0. 150 is first cut to 100.
  const struct {
    int Percents, Stored, Threshold;
  } Recent[] = {{95, 95, 20}, {90, 90, 10}, {0, 0, 1}, {100, 100, 0}, {150, 100, 0}};
  for (const auto& C : Recent) {
    M->SetMostRecentItemsPercents(static_cast<std::uint8_t>(C.Percents));
    EXPECT_EQ(C.Stored, M->GetMostRecentItemsPercents()) << C.Percents;
    EXPECT_EQ(C.Threshold, M->RecentUseThreshold()) << C.Percents;
  }

  // A missing backslash is added at either end, one already there is not doubled, and an empty
  // path stays empty instead of becoming a lone backslash.
  const struct {
    const char* In;
    const char* Out;
  } Paths[] = {{"Software\\Sonvelt", "\\Software\\Sonvelt\\"}, {"\\A\\", "\\A\\"}, {"", ""}};
  for (const auto& C : Paths) {
    M->SetRegistryPath(C.In);
    EXPECT_EQ(C.Out, M->GetRegistryPath());
  }

  // Until a dock colour is set, the manager reports the form's colour and has nothing to store.
  // Setting one turns the automatic colour off and makes it stored.
  Form->SetColor(clRed);
  EXPECT_EQ(clRed, M->GetDockColor());
  EXPECT_FALSE(M->IsDockColorStored());
  M->SetDockColor(clBlue);
  EXPECT_FALSE(M->GetAutoDockColor());
  EXPECT_EQ(clBlue, M->GetDockColor());
  EXPECT_TRUE(M->IsDockColorStored());
  Free(M);
}

TEST_F(BarFormFixture, CanDockHonoursBothNotDockingSetsAndTheHandler) {
  TdxBarManager* M = NewManager();
  TdxBar* Bar = M->GetBars()->Add();
  TdxDockControl* Top = M->GetBars()->FormDockSite(dsTop);
  // The manager's set bars the left side and the bar's own set the right, so each refusal below
  // comes from a different set.
  M->SetNotDocking(TdxBarDockingStyles{dsLeft});
  Bar->SetNotDocking(TdxBarDockingStyles{dsRight});
  const struct {
    TdxBarDockingStyle Style;
    TdxDockControl* Site;
    bool Expected;
  } Cases[] = {{dsLeft, nullptr, false},
               {dsRight, nullptr, false},
               {dsTop, nullptr, true},
               {dsTop, Top, true},
               {dsBottom, nullptr, true}};
  for (const auto& C : Cases) EXPECT_EQ(C.Expected, M->CanDock(Bar, C.Style, C.Site)) << C.Style;

  TdxBar* Asked = nullptr;
  // CanDocking arrives holding the answer so far, and the handler may change it in either
  // direction.
  struct THandler {
    TdxBar** Asked;
    void Docking(TdxBar* Sender, TdxBarDockingStyle Style, TdxDockControl*, bool& CanDocking) {
      *Asked = Sender;
      if (Style == dsBottom) CanDocking = false;
      // Overrules the manager's set, which refused dsLeft above. dsTop is left alone here, so its
      // answer stands.
      if (Style == dsLeft) CanDocking = true;
    }
  } Handler{&Asked};
  M->OnDocking = TdxBarCanDockingEvent(&Handler, &THandler::Docking);
  EXPECT_FALSE(M->CanDock(Bar, dsBottom, nullptr));
  EXPECT_EQ(Bar, Asked);
  EXPECT_TRUE(M->CanDock(Bar, dsLeft, nullptr));
  EXPECT_TRUE(M->CanDock(Bar, dsTop, nullptr));
  Free(M);
}

TEST_F(BarFormFixture, UserFontSwitchesSystemFontOffAndBackOn) {
  TdxBarManager* M = NewManager();
  NONCLIENTMETRICSW Metrics{};
  // Windows requires the size to be filled in before the call.
  Metrics.cbSize = sizeof Metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0));
  EXPECT_TRUE(M->GetUseSystemFont());
  EXPECT_EQ(WideToUtf8(Metrics.lfMenuFont.lfFaceName), M->GetFont()->GetName());

  TFont* Mine = TFont::Create();
  Mine->SetName("Courier New");
  Mine->SetSize(20);
  M->SetFont(Mine);
  EXPECT_FALSE(M->GetUseSystemFont());
  EXPECT_EQ("Courier New", M->GetFont()->GetName());

  // No font is passed here: the face has to come from the system's menu font again and not stay
  // "Courier New".
  M->SetUseSystemFont(true);
  EXPECT_TRUE(M->GetUseSystemFont());
  EXPECT_EQ(WideToUtf8(Metrics.lfMenuFont.lfFaceName), M->GetFont()->GetName());
  // SetFont did not take the font over; the test still has to free it.
  Free(Mine);
  Free(M);
}
TEST_F(BarFormFixture, HidingACategoryHidesTheToolbarsItEmptied) {
  TdxBarManager* M = NewManager();
  // The new category gets index 1, used below for "File"; index 0 is there without being added.
  M->GetCategories()->Add("File");
  M->SetAutoHideEmptyBars(true);
  auto Button = [&](int Category, TdxBar* Bar) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCategory(Category);
    Bar->GetItemLinks()->AddItem(B);
    return B;
  };
  auto Toolbar = [&](const char* Caption) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    return Bar;
  };
  TdxBar* FileBar = Toolbar("File");
  Button(1, FileBar);
  // Keeps an item of category 0, so hiding category 1 does not empty it.
  TdxBar* Mixed = Toolbar("Mixed");
  Button(1, Mixed);
  Button(0, Mixed);
  TdxBar* Empty = Toolbar("Empty");
  TdxBarButton* Own = Button(1, Toolbar("Own"));
  // Set on the item itself, so the category's value must pass it by both when hiding and when
  // showing again.
  Own->SetVisible(ivInCustomizing);

  // FileBar loses its only item and is hidden internally, which is kept apart from the user's own
  // hiding, so GetHidden stays false.
  M->SetCategoryItemsVisible(1, ivNever);
  EXPECT_EQ(ivNever, M->GetCategoryItemsVisible(1));
  EXPECT_FALSE(FileBar->GetVisible());
  EXPECT_TRUE(FileBar->GetInternallyHidden());
  EXPECT_FALSE(FileBar->GetHidden()) << "still in the toolbar lists";
  EXPECT_TRUE(Mixed->GetVisible());
  EXPECT_TRUE(Empty->GetVisible()) << "a bar empty before stays as it was";
  EXPECT_EQ(ivInCustomizing, Own->GetVisible()) << "an item set on its own keeps its value";

  // The bar comes back by itself, as it was hidden only for being empty.
  M->SetCategoryItemsVisible(1, ivAlways);
  EXPECT_TRUE(FileBar->GetVisible());
  EXPECT_FALSE(FileBar->GetInternallyHidden());
  EXPECT_EQ(ivInCustomizing, Own->GetVisible());
  Free(M);
}
}  // namespace

namespace {
// A group the manager makes belongs to it: it has the manager as parent, selects
// itself through the manager's designer and leaves the list when freed.
struct TSelectSpy : IdxBarDesigner {
  TObject* Selected = nullptr;
  bool AllowsDelete(TComponent*) override { return true; }
  void GetSelection(TObjectList*) override {}
  int SelectionStatus(TObject* Object) override { return Object == Selected ? 1 : 0; }
  void Select(TObject* Object, int) override { Selected = Object; }
  void AssignSelection(TObjectList*) override {}
  void EditItem(TdxBarItem*) override {}
  std::string MakeUniqueName(const std::string& BaseName) override { return BaseName; }
  void Modified() override {}
};

// The list of bars to restore exists only while the owner's window is made
// again; without it the list reads as an empty one: no entries, and an index into
// it raises the list's index error as on an empty list.
TEST_F(BarFormFixture, BarsToRestoreReadAsAnEmptyListWhenThereIsNone) {
  TdxBarManager* M = NewManager();
  TdxBar* Bar = M->GetBars()->Add();
  ASSERT_FALSE(M->IsRestoringBars());
  EXPECT_EQ(0, M->BarsToRestoreCount());
  EXPECT_EQ(-1, M->IndexOfBarToRestore(Bar));
  EXPECT_THROW(M->BarToRestoreByIndex(0), EListError);
  // Noting a bar brings the list into being with that bar at index 0, so index 1 is the first one
  // out of range.
  M->NoteBarToRestore(Bar);
  EXPECT_EQ(Bar, M->BarToRestoreByIndex(0));
  EXPECT_THROW(M->BarToRestoreByIndex(1), EListError);
  M->EndBarRestoring();
  EXPECT_THROW(M->BarToRestoreByIndex(0), EListError);
  Free(M);
}

TEST_F(BarFormFixture, AMadeGroupBelongsToItsManager) {
  TdxBarManager* M = NewManager();
  TSelectSpy Designer;
  M->SetDesigner(&Designer);
  TdxBarGroup* Group = M->CreateGroup();
  EXPECT_EQ(M, Group->GetBarManager());
  EXPECT_TRUE(Group->HasParent());
  Group->SelectInDesigner(2);
  EXPECT_EQ(Group, Designer.Selected);
  // Made before Group is freed, so it has to move from index 1 to 0.
  TdxBarGroup* Other = M->CreateGroup();
  Free(Group);
  ASSERT_EQ(1, M->GroupCount());
  EXPECT_EQ(Other, M->GroupByIndex(0));
  // Takes the local designer away before the manager is freed, so the teardown cannot call on it.
  M->SetDesigner(nullptr);
  Free(M);
}
}  // namespace
