// The main window's menus are personalised: once some commands were used far
// more than the others, a menu first shows those, and expanded it sets the
// others apart. In the classic look (the visual style off) they lie on a
// lighter face inside a frame: a shadow line above the first of them, which is
// drawn a pixel higher, the lighter face reaching through the menu's inner
// border on both sides and down to its bottom, and a light line where the used
// entries start again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/Action.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/common/UxTheme.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"

namespace {

COLORREF Lighter(COLORREF C) {
  auto L = [](int V) { return static_cast<BYTE>(std::min(255, V + 20)); };
  return RGB(L(GetRValue(C)), L(GetGValue(C)), L(GetBValue(C)));
}

COLORREF ScreenAt(POINT P) {
  HDC DC = GetDC(nullptr);
  COLORREF C = GetPixel(DC, P.x, P.y);
  ReleaseDC(nullptr, DC);
  return C;
}

struct PersonalisedMenuFixture : MainFixture {
  TUxThemeEntries Saved;
  TdxBarSubItem* File = nullptr;
  void SetUp() override {
    MainFixture::SetUp();
    // The classic look: the visual style off, so the bars fall back to the enhanced painter.
    Saved = SubstituteUxTheme(TUxThemeEntries{});
    StartMain();
    File = dynamic_cast<TdxBarSubItem*>(Main->FindComponent("dxBarSubItemFile"));
    SetForegroundWindow(Main->GetHandle());
    Pump();
  }
  void TearDown() override {
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
    MainFixture::TearDown();
    SubstituteUxTheme(Saved);
  }
  // The File menu's entries named by their items, used often (the others never).
  void Use(std::vector<std::string> Names) {
    TdxBarItemLinks* L = File->GetItemLinks();
    for (int I = L->GetCount() - 1; I >= 0; --I)
      if (std::find(Names.begin(), Names.end(), L->GetLink(I)->GetItem()->GetName()) != Names.end()) {
        L->GetLink(I)->SetUseCount(100);
        L->MoveInRecentList(L->GetLink(I), 0);
      }
  }
  // Opens File with a click on the menu bar, then expands it with a click on its expand button.
  // Before is the name of a screenshot of the menu as it first opens, if wanted.
  TdxBarSubMenuControl* OpenExpanded(const char* Before = nullptr) {
    TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
    TdxBarItemLinks* BarLinks = Bar->GetItemLinks();
    for (int I = 0; I < BarLinks->ShownLinkCount(); ++I)
      if (BarLinks->GetShownLink(I)->GetItem() == File)
        ClickAt(CentreOf(Bar->ItemScreenRect(BarLinks->GetShownLink(I)->GetControl())));
    if (!PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000)) return nullptr;
    auto* W = dynamic_cast<TdxBarSubMenuControl*>(File->GetItemLinks()->GetBarControl());
    if (!W || !W->HasMark()) return nullptr;
    if (Before) SaveScreenshot(Before);
    RECT Mark = W->MarkRect();
    MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Mark), 2);
    ClickAt(CentreOf(Mark));
    if (!PumpUntil([&] { return !W->HasMark(); }, 3000)) return nullptr;
    Settle();
    return W;
  }
  // The shown entry of the item named so; its control.
  TdxBarItemControl* Entry(const char* Name) {
    TdxBarItemLinks* L = File->GetItemLinks();
    for (int I = 0; I < L->ShownLinkCount(); ++I)
      if (L->GetShownLink(I)->GetItem()->GetName() == Name) return L->GetShownLink(I)->GetControl();
    return nullptr;
  }
};

}  // namespace

TEST_F(PersonalisedMenuFixture, AnExpandedMenuFramesItsLessUsedEntries) {
  ASSERT_TRUE(File);
  ASSERT_EQ(std::string("TdxBarEnhancedPainter"), Main->BarManager->UsedPainterClass()->ClassName());
  Use({"dxBarLargeButtonNewFile", "dxBarLargeButtonOpenFile", "dxBarLargeButtonLoadCD", "dxBarLargeButtonExit"});
  TdxBarSubMenuControl* W = OpenExpanded("personalised-menu-collapsed");
  ASSERT_TRUE(W) << "the File menu did not open with its expand button, or did not expand";
  SaveScreenshot("personalised-menu-expanded");
  const COLORREF Face = GetSysColor(COLOR_BTNFACE), Light = Lighter(Face);
  const COLORREF Shadow = GetSysColor(COLOR_BTNSHADOW), Highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  ASSERT_NE(Face, Light) << "the less used entries' face must differ from the menu's";

  TdxBarItemControl* Cd = Entry("dxBarLargeButtonLoadCD");
  TdxBarItemControl* Close = Entry("dxBarLargeButtonCloseFile");
  TdxBarItemControl* Save = Entry("dxBarLargeButtonSaveFile");
  TdxBarItemControl* Exit = Entry("dxBarLargeButtonExit");
  ASSERT_TRUE(Cd && Close && Save && Exit);
  ASSERT_TRUE(Close->IsNonRecent() && Close->GetRecentGroupChanged()) << "Close starts the less used entries";
  ASSERT_TRUE(!Exit->IsNonRecent() && Exit->GetRecentGroupChanged()) << "Exit starts the used ones again";
  ASSERT_FALSE(Cd->IsNonRecent());

  // The first less used entry is drawn a pixel higher: its rectangle takes the
  // row above its own height.
  const RECT C = Close->ItemBounds();
  EXPECT_EQ(Close->Height() + 1, C.bottom - C.top);
  const RECT S = Save->ItemBounds();
  EXPECT_EQ(Save->Height(), S.bottom - S.top) << "only the first of the group is lifted";

  auto Screen = [&](int X, int Y) { return ScreenAt(W->ClientToScreen(POINT{X, Y})); };
  // A shadow line on the row above it, across the menu.
  int ShadowLine = 0;
  for (int X = C.left; X < C.right; ++X) ShadowLine += Screen(X, C.top - 1) == Shadow;
  EXPECT_GE(ShadowLine, (C.right - C.left) * 9 / 10);
  // The lighter face of the less used entries reaches through the inner border:
  // the column left of the entries and the two right of them.
  const int Mid = (S.top + S.bottom) / 2;
  EXPECT_EQ(Light, Screen(S.right - 3, S.top + 1)) << "an entry's own face";
  EXPECT_EQ(Light, Screen(S.left - 1, Mid)) << "the column left of the entries";
  EXPECT_EQ(Light, Screen(S.right, Mid)) << "the first column right of them";
  EXPECT_EQ(Light, Screen(S.right + 1, Mid)) << "the second column right of them";
  EXPECT_EQ(Light, Screen(S.left + 2, S.top - 2)) << "the separator between two less used entries";
  // The used entries keep the menu's face and its border.
  const RECT D = Cd->ItemBounds();
  EXPECT_EQ(Face, Screen(D.left - 1, (D.top + D.bottom) / 2));
  // A light line where the used entries start again: above Exit's separator.
  const RECT E = Exit->ItemBounds();
  int LightLine = -1;
  for (int Y = E.top - 1; Y > E.top - 16 && LightLine < 0; --Y)
    if (Screen(E.left + 2, Y) == Highlight && Screen(E.right - 2, Y) == Highlight) LightLine = Y;
  EXPECT_GE(LightLine, 0) << "no light line above the used entries after the group";
}

// With the less used entries at the menu's end, their face runs down through
// the menu's bottom border, with a light corner pixel at its left.
TEST_F(PersonalisedMenuFixture, LessUsedEntriesAtTheEndReachTheMenusBottom) {
  ASSERT_TRUE(File);
  Use({"dxBarLargeButtonNewFile", "dxBarLargeButtonOpenFile"});
  TdxBarSubMenuControl* W = OpenExpanded();
  ASSERT_TRUE(W);
  const COLORREF Light = Lighter(GetSysColor(COLOR_BTNFACE));
  TdxBarItemControl* Exit = Entry("dxBarLargeButtonExit");
  ASSERT_TRUE(Exit && Exit->IsNonRecent());
  const RECT E = Exit->ItemBounds();
  const int Bottom = W->GetClientHeight();
  auto Screen = [&](int X, int Y) { return ScreenAt(W->ClientToScreen(POINT{X, Y})); };
  EXPECT_EQ(Light, Screen((E.left + E.right) / 2, Bottom)) << "the bottom border's first row";
  EXPECT_EQ(Light, Screen((E.left + E.right) / 2, Bottom + 1)) << "its second row";
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), Screen(E.left - 2, Bottom + 1)) << "the light corner";
}

// A double click on the menu bar's File opens File unfolded: its hidden entries
// show at once, without the expand button.
TEST_F(PersonalisedMenuFixture, ADoubleClickOnTheMenuBarEntryUnfoldsItsMenu) {
  ASSERT_TRUE(File);
  Use({"dxBarLargeButtonNewFile", "dxBarLargeButtonOpenFile"});
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  RECT Entry{0, 0, 0, 0};
  for (int I = 0; I < Bar->GetItemLinks()->ShownLinkCount(); ++I)
    if (Bar->GetItemLinks()->GetShownLink(I)->GetItem() == File)
      Entry = Bar->ItemScreenRect(Bar->GetItemLinks()->GetShownLink(I)->GetControl());
  ASSERT_FALSE(IsRectEmpty(&Entry));
  TdxBarItemLinks* L = File->GetItemLinks();
  ClickAt(CentreOf(Entry));
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(L->GetBarControl());
  ASSERT_TRUE(W && W->HasMark()) << "a single click opens File collapsed";
  ASSERT_LT(L->ShownLinkCount(), L->EligibleLinkCount());
  ClickAt(CentreOf(Entry));
  EXPECT_TRUE(PumpUntil([&] { return !W->HasMark() && L->ShownLinkCount() == L->EligibleLinkCount(); }, 3000))
      << "the double click left File collapsed";
  EXPECT_TRUE(BarMenuShowing(Main, "dxBarSubItemFile"));
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});  // no hot tracking in the tests after
}

// Once the Edit menu has collapsed to the entries used most, the accelerators of
// the entries it keeps out of sight still reach them. "&Insert File..." answers I
// alone: the menu expands, the entry is selected and its nested menu opens with
// its first command selected, which Enter runs. C is shared by the shown "&Copy"
// and the hidden "Insert Silen&ce...": the first C selects Copy, the second
// expands the menu and selects Insert Silence, whose menu Enter opens.
TEST_F(MainFixture, EntriesTheCollapsedEditMenuHidesAnswerTheirAccelerators) {
  StartMain();
  NewDocument(8000, 1, 8000);
  auto* Edit = dynamic_cast<TdxBarSubItem*>(Main->FindComponent("dxBarSubItemEdit"));
  ASSERT_TRUE(Edit);
  TdxBarItemLinks* L = Edit->GetItemLinks();
  for (int I = L->GetCount() - 1; I >= 0; --I) {
    const std::string Name = L->GetLink(I)->GetItem()->GetName();
    if (Name == "dxBarLargeButtonUndo" || Name == "dxBarLargeButtonCut" || Name == "dxBarLargeButtonCopy" ||
        Name == "dxBarLargeButtonPaste") {
      L->GetLink(I)->SetUseCount(100);
      L->MoveInRecentList(L->GetLink(I), 0);
    }
  }
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TActionRunCounter Counter;
  auto LinkOf = [&](const char* Name) -> TdxBarItemLink* {
    for (int I = 0; I < L->GetCount(); ++I)
      if (L->GetLink(I)->GetItem()->GetName() == Name) return L->GetLink(I);
    return nullptr;
  };
  auto EditWindow = [&] { return dynamic_cast<TdxBarSubMenuControl*>(L->GetBarControl()); };
  // Alt+E; while "&Effects" shares the E, that only selects Edit on the menu bar,
  // and Down opens it.
  auto OpenCollapsed = [&] {
    SendKey(VK_MENU, true), Tap('E'), SendKey(VK_MENU, false);
    auto Showing = [&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); };
    if (!PumpUntil(Showing, 500)) Tap(VK_DOWN);
    return PumpUntil(Showing, 3000) && EditWindow()->HasMark();
  };
  // Enter on the nested menu's first command runs it once, and the menus close.
  auto RunFirstOf = [&](const char* Nested) {
    auto* Menu = dynamic_cast<TdxBarItem*>(Main->FindComponent(Nested));
    ASSERT_TRUE(Menu);
    TCustomdxBarControl* Inner = Menu->GetItemLinks()->GetBarControl();
    ASSERT_TRUE(Inner);
    TdxBarItemLink* First = Inner->GetSelectedLink();
    ASSERT_TRUE(First && First->GetItem()) << "the nested menu opened by the keys selects its first entry";
    auto* A = dynamic_cast<TCustomAction*>(First->GetItem()->GetAction());
    ASSERT_TRUE(A);
    Counter.Offer(A);
    Tap(VK_RETURN);
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();  // a second run would be done by now
    EXPECT_EQ((std::map<TBasicAction*, int>{{A, 1}}), Counter.Runs);
    EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemEdit"));
  };

  ASSERT_TRUE(OpenCollapsed()) << "the Edit menu did not open collapsed";
  TdxBarItemLink* InsertFile = LinkOf("dxBarSubItemInsertFile");
  ASSERT_TRUE(InsertFile);
  ASSERT_LT(L->IndexOfShown(InsertFile), 0) << "Insert File is out of sight";
  Tap('I');
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemInsertFile"); }, 3000));
  EXPECT_FALSE(EditWindow()->HasMark()) << "the menu expanded";
  EXPECT_EQ(InsertFile, EditWindow()->GetSelectedLink());
  RunFirstOf("dxBarSubItemInsertFile");

  // Copy needs a selection to be enabled (a disabled entry's accelerator does nothing).
  Counter.Offer(Main->ActionCopy);
  Pump();
  ASSERT_TRUE(OpenCollapsed()) << "a new chain opens the menu collapsed again";
  TdxBarItemLink* InsertSilence = LinkOf("dxBarSubItemInsertSilence");
  ASSERT_TRUE(InsertSilence);
  ASSERT_LT(L->IndexOfShown(InsertSilence), 0);
  Tap('C');
  ASSERT_TRUE(PumpUntil([&] { return EditWindow()->GetSelectedLink() == LinkOf("dxBarLargeButtonCopy"); }, 3000));
  EXPECT_TRUE(EditWindow()->HasMark()) << "Copy is shown: the menu stays collapsed";
  SaveScreenshot("collapsed-edit-menu-after-alt-e-c");
  Tap('C');
  ASSERT_TRUE(PumpUntil([&] { return EditWindow() && EditWindow()->GetSelectedLink() == InsertSilence; }, 3000));
  EXPECT_FALSE(EditWindow()->HasMark()) << "the menu expanded";
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemInsertSilence")) << "a shared accelerator only selects";
  SaveScreenshot("edit-menu-after-alt-e-c-c");
  EXPECT_TRUE(Counter.Runs.empty()) << "nothing ran on the way";
  Tap(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemInsertSilence"); }, 3000));
  RunFirstOf("dxBarSubItemInsertSilence");
}
