// Menu windows: where they land on a work area, and a small menu bar driven with
// real keys and mouse input (SendInput) on shown bar windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Colors.h"
#include "framework/Font.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarInPlaceSubItem.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarSubMenuControl.h"
#include "suite/bars/Bars.h"
#include "suite/common/SuiteException.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"
#include "tests/suite_bars/BarMenuScrollPixels.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SysColors.h"

namespace {

// ---- placement against a work area

TEST(MenuPlacement, FlipsClampsAndCutsOnTheWorkArea) {
  const RECT WA{0, 0, 800, 600};
  struct Case {
    const char* Name;
    POINT Pos;
    SIZE Size;
    int OwnerWidth, OwnerHeight;
    RECT Want;
    bool Left, Up;
  };
  const Case Cases[] = {
      {"fits", {100, 100}, {150, 200}, 0, 20, {100, 100, 250, 300}, false, false},
      // At a free point: leftwards when that fits, else against the edge.
      {"free point past the right edge", {700, 100}, {150, 200}, 0, 0, {550, 100, 700, 300}, true, false},
      {"free point, no room left either", {100, 100}, {750, 200}, 0, 0, {50, 100, 800, 300}, false, false},
      // Below a toolbar item: pushed against the right edge, never flipped.
      {"below an item at the right edge", {700, 30}, {150, 200}, 0, 20, {650, 30, 800, 230}, false, false},
      // Beside an item: the other side only when it has more room.
      {"beside an item, more room left", {700, 100}, {150, 200}, 120, 0, {430, 100, 580, 300}, true, false},
      {"beside an item, more room right", {200, 100}, {650, 200}, 120, 0, {150, 100, 800, 300}, false, false},
      {"left of the work area", {-50, 100}, {150, 200}, 0, 20, {0, 100, 150, 300}, false, false},
      // Too tall below an item: above when there is more room, else cut.
      {"below an item near the bottom", {100, 500}, {150, 300}, 0, 20, {100, 180, 250, 480}, false, true},
      {"below an item, cut", {100, 200}, {150, 500}, 0, 20, {100, 200, 250, 600}, false, false},
      {"above an item, cut at the top", {100, 500}, {150, 700}, 0, 20, {100, 0, 250, 480}, false, true},
      // Beside an item: pushed up; at a free point: upwards when that fits.
      {"beside an item near the bottom", {100, 500}, {150, 200}, 120, 0, {100, 400, 250, 600}, false, false},
      {"free point near the bottom", {100, 500}, {150, 200}, 0, 0, {100, 300, 250, 500}, false, true},
      {"free point, too tall for both", {100, 300}, {150, 700}, 0, 0, {100, 0, 250, 600}, false, false},
  };
  for (const Case& C : Cases) {
    TdxMenuPlacement P = PlaceMenu(WA, C.Pos, C.Size, C.OwnerWidth, C.OwnerHeight);
    EXPECT_TRUE(EqualRect(&P.Bounds, &C.Want))
        << C.Name << ": " << P.Bounds.left << "," << P.Bounds.top << "," << P.Bounds.right << "," << P.Bounds.bottom;
    EXPECT_EQ(C.Left, P.FlipLeft) << C.Name;
    EXPECT_EQ(C.Up, P.FlipUp) << C.Name;
  }
}

TEST(MenuPlacement, RandomAnimationFollowsTheSource) {
  static int Next = 0;
  TdxMenuRandomSource Saved = SetMenuRandomSource([](int) { return Next; });
  const std::pair<int, TdxBarMenuAnimations> Cases[] = {{0, maUnfold}, {32, maUnfold}, {33, maSlide},
                                                        {65, maSlide}, {66, maFade},   {99, maFade}};
  for (auto [N, Want] : Cases) {
    Next = N;
    EXPECT_EQ(Want, ResolveMenuAnimation(maRandom)) << N;
  }
  EXPECT_EQ(maNone, ResolveMenuAnimation(maNone));
  SetMenuRandomSource(Saved);
}

// ---- real input

// A key's press and release, then what they do.
void TapAndPump(WORD Key) {
  Tap(Key);
  Pump();
}

struct BarMenuFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Bar = nullptr;
  TdxBarSubItem *File = nullptr, *Edit = nullptr, *Recent = nullptr;
  TdxBarButton *New = nullptr, *Open = nullptr, *One = nullptr, *Two = nullptr, *Undo = nullptr;
  std::vector<std::string> Clicked;

  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    M->SetStyle(bmsXP);
    M->SetMenuAnimations(maNone);
    Bar = M->GetBars()->Add();
    Bar->SetCaption("Menu");
    Bar->SetIsMainMenu(true);
    Bar->SetDockingStyle(dsTop);
    File = SubItem("File", "&File", Bar->GetItemLinks());
    Edit = SubItem("Edit", "&Edit", Bar->GetItemLinks());
    New = Button("New", "&New", File->GetItemLinks());
    Open = Button("Open", "&Open", File->GetItemLinks());
    Recent = SubItem("Recent", "&Recent", File->GetItemLinks());
    One = Button("One", "&One", Recent->GetItemLinks());
    Two = Button("Two", "&Two", Recent->GetItemLinks());
    Undo = Button("Undo", "&Undo", Edit->GetItemLinks());
    Button("Redo", "Re&do", Edit->GetItemLinks());
    Bar->SetVisible(true);
    SetForegroundWindow(Form->GetHandle());
    SetFocus(Form->GetHandle());
    MoveTo(POINT{700, 700});
    Pump();
  }
  void TearDown() override {
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBarSubItem* SubItem(const std::string& Name, const std::string& Caption, TdxBarItemLinks* Links) {
    TdxBarSubItem* S = TdxBarSubItem::Create(Form);
    S->SetName(Name);
    S->SetCaption(Caption);
    Links->AddItem(S);
    return S;
  }
  TdxBarButton* Button(const std::string& Name, const std::string& Caption, TdxBarItemLinks* Links) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->OnClick = TNotifyEvent(this, &BarMenuFixture::ItemClicked);
    Links->AddItem(B);
    return B;
  }
  void ItemClicked(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->GetName()); }

  // The open menu of a sub-item, null when closed.
  static TdxBarSubMenuControl* MenuOf(TCustomdxBarSubItem* S) {
    auto* W = dynamic_cast<TdxBarSubMenuControl*>(S->GetItemLinks()->GetBarControl());
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()) ? W : nullptr;
  }
  static std::string SelectedIn(TCustomdxBarControl* W) {
    TdxBarItemLink* L = W ? W->GetSelectedLink() : nullptr;
    return L && L->GetItem() ? L->GetItem()->GetName() : std::string();
  }
  // The screen rectangle of an item's link in a window.
  static RECT ScreenRectOf(TCustomdxBarControl* W, TdxBarItem* Item) {
    TdxBarItemLinks* Links = W->GetItemLinks();
    for (int I = 0; I < Links->ShownLinkCount(); ++I)
      if (Links->GetShownLink(I)->GetItem() == Item) return W->ItemScreenRect(Links->GetShownLink(I)->GetControl());
    return RECT{0, 0, 0, 0};
  }
  void OpenFileByKeys() {
    SendKey(VK_MENU, true);
    SendKey('F', true);
    SendKey('F', false);
    SendKey(VK_MENU, false);
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000)) << "Alt+F opened no menu";
  }
};

TEST_F(BarMenuFixture, KeysWalkTheMenusAndTheMenuBar) {
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  EXPECT_EQ("New", SelectedIn(FileMenu)) << "a menu opened by key selects its first entry";
  EXPECT_EQ(FileMenu, TopActiveBarControl());
  TapAndPump(VK_DOWN);
  EXPECT_EQ("Open", SelectedIn(FileMenu));
  TapAndPump(VK_UP);
  EXPECT_EQ("New", SelectedIn(FileMenu));
  TapAndPump(VK_UP);
  EXPECT_EQ("Recent", SelectedIn(FileMenu)) << "Up on the first entry wraps to the last";

  // Right on a nested menu's entry opens it; Esc closes only that one.
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  EXPECT_EQ("One", SelectedIn(MenuOf(Recent)));
  TapAndPump(VK_ESCAPE);
  EXPECT_FALSE(MenuOf(Recent));
  ASSERT_EQ(FileMenu, MenuOf(File)) << "Esc closed more than the inner menu";
  EXPECT_EQ("Recent", SelectedIn(FileMenu));
  // Left in a nested menu goes back to its parent.
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  TapAndPump(VK_LEFT);
  EXPECT_FALSE(MenuOf(Recent));
  EXPECT_TRUE(MenuOf(File));

  // Right on a plain entry opens the next menu of the bar; Left goes back.
  TapAndPump(VK_HOME);
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Edit) != nullptr; }, 2000));
  EXPECT_FALSE(MenuOf(File));
  EXPECT_EQ("Undo", SelectedIn(MenuOf(Edit)));
  EXPECT_EQ("Edit", SelectedIn(Bar->GetBarControl()));
  TapAndPump(VK_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000));
  EXPECT_FALSE(MenuOf(Edit));
  EXPECT_EQ("New", SelectedIn(MenuOf(File)));

  // Enter runs the selected entry once and closes the chain.
  TapAndPump(VK_DOWN);
  TapAndPump(VK_RETURN);
  EXPECT_EQ(std::vector<std::string>{"Open"}, Clicked);
  EXPECT_FALSE(MenuOf(File));
  EXPECT_FALSE(TopActiveBarControl());
}

// A menu measures its text with its look's menu text height: the flat look's is
// one pixel more than a bar's, so its entries (which add its two more) and its
// scroll buttons are that much taller; the other looks take a bar's.
TEST_F(BarMenuFixture, AMenuMeasuresItsTextWithItsLooksMenuTextHeight) {
  const struct {
    TdxBarManagerStyle Style;
    int Extra, EntryExtra;
  } Cases[] = {{bmsFlat, 1, 2}, {bmsEnhanced, 0, 0}, {bmsStandard, 0, 0}};
  for (const auto& C : Cases) {
    M->SetStyle(C.Style);
    Pump();
    OpenFileByKeys();
    TdxBarSubMenuControl* W = MenuOf(File);
    ASSERT_TRUE(W);
    SIZE Wg = ScreenTextExtent(W->GetFont(), L"Wg");
    RECT Entry = ScreenRectOf(W, New);
    EXPECT_EQ(Wg.cy + 6 + C.Extra, W->GetTextSize()) << C.Style;
    EXPECT_EQ(Wg.cy + 6 + C.Extra + C.EntryExtra, Entry.bottom - Entry.top) << C.Style;
    W->CloseBar();
    Pump();
  }
}

// Large entries with descriptions are two and a half text heights high, a half
// pixel going to the even neighbour; large ones without descriptions twice.
TEST_F(BarMenuFixture, LargeEntriesAreTwoAndAHalfTextHeightsHighWithDescriptions) {
  File->GetItemLinks()->GetItemOptions()->SetSize(misLarge);
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  TdxBarItemControl* Entry = File->GetItemLinks()->GetLink(0)->GetControl();
  ASSERT_TRUE(Entry);
  const int Saved = W->GetTextSize();
  const struct {
    int Text;
    bool Descriptions;
    int Height;
  } Cases[] = {{13, true, 32}, {15, true, 38}, {14, true, 35}, {11, true, 28}, {13, false, 26}};
  for (const auto& C : Cases) {
    File->GetItemLinks()->GetItemOptions()->SetShowDescriptions(C.Descriptions);
    W->SetTextSize(C.Text);
    EXPECT_EQ(C.Height, W->ItemTextHeight(Entry))
        << C.Text << (C.Descriptions ? " with" : " without") << " descriptions";
  }
  W->SetTextSize(Saved);
}

// A menu of large entries keeps a column of 40 pixels for their icons, wider by as
// much as the font is larger than the default; a menu of normal entries keeps one
// as wide as its text.
TEST_F(BarMenuFixture, LargeEntriesKeepAFortyPixelIconColumnThatGrowsWithTheFont) {
  auto IconColumn = [&] {
    OpenFileByKeys();
    TdxBarSubMenuControl* W = MenuOf(File);
    std::tuple Measured{W ? W->GetIconAreaWidth() : 0, W ? W->GetTextSize() : 0, W ? W->DefaultTextHeight() : 0};
    if (W) W->CloseBar();
    Pump();
    return Measured;
  };
  auto [Normal, Text, Default] = IconColumn();
  EXPECT_LT(Normal, 40);
  File->GetItemLinks()->GetItemOptions()->SetSize(misLarge);
  auto [Large, LargeText, LargeDefault] = IconColumn();
  EXPECT_EQ(std::lround(40 * std::max(1.0, static_cast<double>(LargeText) / LargeDefault)), Large);
  Bar->GetFont()->SetHeight(2 * M->GetFont()->GetHeight());  // the menu takes its bar's font
  Pump();
  auto [Wider, WiderText, WiderDefault] = IconColumn();
  ASSERT_GT(WiderText, WiderDefault * 3 / 2);
  EXPECT_NEAR(40.0 * WiderText / WiderDefault, Wider, 0.5);
}

// An ordinary menu's icon column is as wide as its text is high: an entry's caption
// starts that far plus the three pixels before the text.
TEST_F(BarMenuFixture, AnEntrysCaptionStartsPastAnIconColumnAsWideAsTheTextIsHigh) {
  Button("Ink", "Ink", File->GetItemLinks());
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  const int Text = W->GetTextSize();
  ASSERT_GE(Text, 19) << "the text, not the least column, decides here";
  auto Dark = [](COLORREF C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 200; };
  // Where "Ink" puts its first ink when drawn at 10 in the menu's font.
  TMemoryDC Mem(60, 30);
  RECT All{0, 0, 60, 30};
  FillRect(Mem.DC(), &All, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ Old = SelectObject(Mem.DC(), W->GetFont()->GetHandle());
  TextOutW(Mem.DC(), 10, 5, L"Ink", 3);
  SelectObject(Mem.DC(), Old);
  int Bearing = -1;
  for (int X = 0; X < 60 && Bearing < 0; ++X)
    for (int Y = 0; Y < 30 && Bearing < 0; ++Y)
      if (Dark(Mem.Pixel(X, Y))) Bearing = X - 10;
  ASSERT_GE(Bearing, 0);
  Settle();
  RECT Entry = ScreenRectOf(W, File->GetItemLinks()->GetLink(3)->GetItem());
  std::vector<COLORREF> Pixels = ScreenPixels(Entry);
  const int Width = Entry.right - Entry.left;
  int Ink = -1;
  for (int X = 0; X < Width && Ink < 0; ++X)
    for (int Y = 0; Y < Entry.bottom - Entry.top && Ink < 0; ++Y)
      if (Dark(Pixels[static_cast<size_t>(Y * Width + X)])) Ink = X;
  EXPECT_EQ(Text + 3 + Bearing, Ink);
  W->CloseBar();
  Pump();
}

// A large entry's description runs on a second line from the character after the
// first line ends: bytes that are no text show as the replacement character, the
// same as a description that holds it.
TEST_F(BarMenuFixture, ADescriptionsSecondLineGoesOnFromTheFirstLinesLastCharacter) {
  File->GetItemLinks()->GetItemOptions()->SetSize(misLarge);
  File->GetItemLinks()->GetItemOptions()->SetShowDescriptions(true);
  std::string Bad, Good;
  for (int I = 0; I < 30; ++I) {
    Bad += std::string(I ? " " : "") + "\xff\xfe";
    Good += std::string(I ? " " : "") + "\xef\xbf\xbd\xef\xbf\xbd";
  }
  auto Drawn = [&](const std::string& Description) {
    New->SetDescription(Description + " end");
    OpenFileByKeys();
    TdxBarSubMenuControl* W = MenuOf(File);
    std::vector<COLORREF> Pixels;
    if (!W) return Pixels;
    TapAndPump(VK_DOWN);
    Settle();
    Pixels = ScreenPixels(ScreenRectOf(W, New));
    W->CloseBar();
    Pump();
    return Pixels;
  };
  std::vector<COLORREF> FromBad = Drawn(Bad), FromGood = Drawn(Good);
  ASSERT_FALSE(FromGood.empty());
  EXPECT_TRUE(FromBad == FromGood) << "the second line does not go on where the first ended";
}

TEST_F(BarMenuFixture, AnAcceleratorInsideAMenuRunsItsEntry) {
  OpenFileByKeys();
  TapAndPump('R');
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000)) << "R opens the nested menu";
  TapAndPump('T');
  EXPECT_EQ(std::vector<std::string>{"Two"}, Clicked);
  EXPECT_FALSE(MenuOf(File));
  EXPECT_FALSE(MenuOf(Recent));
}

TEST_F(BarMenuFixture, HoverOpensANestedMenuAfterADelayAndClicksRunEntries) {
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  RECT RecentRect = ScreenRectOf(FileMenu, Recent);
  RECT OpenRect = ScreenRectOf(FileMenu, Open);
  // Passing over the entry without resting opens nothing.
  MoveTo(CentreOf(RecentRect));
  MoveTo(CentreOf(OpenRect));
  // Watched through the menu's pause before it opens, and a loaded machine's margin.
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 300))
      << "the nested menu opened although the mouse left its entry";
  EXPECT_EQ("Open", SelectedIn(FileMenu));
  // Resting on it opens it after about 400 ms.
  DWORD Start = GetTickCount();
  MoveTo(CentreOf(RecentRect));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  DWORD Took = GetTickCount() - Start;
  EXPECT_GE(Took, 300u);
  EXPECT_LE(Took, 1500u);
  // A press on the open entry leaves it open (this style).
  ClickAt(CentreOf(RecentRect));
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(Recent) == nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 300));
  // The mouse moving into the nested menu keeps it; a click runs the entry and closes all.
  ClickAt(CentreOf(ScreenRectOf(MenuOf(Recent), Two)));
  EXPECT_EQ(std::vector<std::string>{"Two"}, Clicked);
  EXPECT_FALSE(MenuOf(Recent));
  EXPECT_FALSE(MenuOf(File));
}

// An in-place sub-item in a menu shows its links in that menu: resting on it
// opens no menu window of its own and fires neither its popup nor its click;
// a click expands it where it is.
TEST_F(BarMenuFixture, AnInPlaceSubItemInAMenuOpensNoWindowOfItsOwn) {
  TdxBarInPlaceSubItem* Group = TdxBarInPlaceSubItem::Create(Form);
  Group->SetName("Group");
  Group->SetCaption("&Group");
  File->GetItemLinks()->AddItem(Group);
  TdxBarButton* Inner = Button("Inner", "&Inner", Group->GetItemLinks());
  std::vector<std::string> Events;
  struct TLog {
    std::vector<std::string>* Events = nullptr;
    void Popup(TObject*) { Events->push_back("popup"); }
    void Click(TObject*) { Events->push_back("click"); }
  } Log;
  Log.Events = &Events;
  Group->OnPopup = TNotifyEvent(&Log, &TLog::Popup);
  Group->OnClick = TNotifyEvent(&Log, &TLog::Click);
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  MoveTo(CentreOf(ScreenRectOf(FileMenu, Group)));
  EXPECT_FALSE(PumpUntil([&] { return MenuOf(Group) != nullptr; }, TdxBarButtonLikeControl::DropDownDelay + 500))
      << "resting on the item opened a menu window of its own";
  EXPECT_TRUE(Events.empty()) << Events.front();
  EXPECT_EQ("Group", SelectedIn(FileMenu));
  ClickAt(CentreOf(ScreenRectOf(FileMenu, Group)));
  EXPECT_TRUE(PumpUntil([&] { return Group->GetExpanded(); }));
  EXPECT_FALSE(MenuOf(Group));
  ASSERT_EQ(FileMenu, MenuOf(File)) << "the click closed the menu";
  RECT InnerRect = ScreenRectOf(FileMenu, Inner);
  RECT GroupRect = ScreenRectOf(FileMenu, Group);
  EXPECT_FALSE(IsRectEmpty(&InnerRect)) << "the item's link is not shown in the menu";
  EXPECT_EQ(GroupRect.bottom, InnerRect.top) << "the link is not right below the item";
  EXPECT_EQ(std::vector<std::string>{"click"}, Events);
}

// Right and Left on an in-place sub-item of a menu opened by keys, in the menu
// under the bar and in a nested one: Right expands it where it is and keeps it
// selected, Left folds it again and the menu stays as it is (Left neither closes
// it nor moves to the bar's next menu); folded, Left goes back to the menu.
TEST_F(BarMenuFixture, RightAndLeftExpandAndFoldAnInPlaceSubItemInAMenuOpenedByKeys) {
  TdxBarInPlaceSubItem* Outer = TdxBarInPlaceSubItem::Create(Form);
  Outer->SetName("Outer");
  Outer->SetCaption("Ou&ter");
  File->GetItemLinks()->AddItem(Outer);
  TdxBarButton* OuterInner = Button("OuterInner", "Outer inner", Outer->GetItemLinks());
  TdxBarInPlaceSubItem* Nested = TdxBarInPlaceSubItem::Create(Form);
  Nested->SetName("Nested");
  Nested->SetCaption("Ne&sted");
  Recent->GetItemLinks()->AddItem(Nested);
  TdxBarButton* NestedInner = Button("NestedInner", "Nested inner", Nested->GetItemLinks());
  const struct {
    const char* Where;
    TdxBarInPlaceSubItem* Group;
    TdxBarButton* Inner;
    TCustomdxBarSubItem* Menu;
    std::vector<WORD> Keys;  // from the File menu opened by Alt+F to the item
  } Cases[] = {
      {"the menu under the bar", Outer, OuterInner, File, {VK_UP}},
      {"a nested menu", Nested, NestedInner, Recent, {VK_UP, VK_UP, VK_RIGHT, VK_UP}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    OpenFileByKeys();
    for (WORD K : C.Keys) TapAndPump(K);
    TdxBarSubMenuControl* Menu = MenuOf(C.Menu);
    ASSERT_TRUE(Menu);
    ASSERT_EQ(C.Group->GetName(), SelectedIn(Menu));
    TapAndPump(VK_RIGHT);
    EXPECT_TRUE(C.Group->GetExpanded());
    ASSERT_EQ(Menu, MenuOf(C.Menu));
    EXPECT_EQ(C.Group->GetName(), SelectedIn(Menu)) << "expanding moved the selection";
    RECT InnerRect = ScreenRectOf(Menu, C.Inner);
    EXPECT_FALSE(IsRectEmpty(&InnerRect)) << "the item's link is not shown in the menu";
    TapAndPump(VK_LEFT);
    EXPECT_FALSE(C.Group->GetExpanded()) << "Left did not fold the item";
    ASSERT_EQ(Menu, MenuOf(C.Menu)) << "Left closed the menu";
    EXPECT_TRUE(MenuOf(File));
    EXPECT_FALSE(MenuOf(Edit)) << "Left went to another menu of the bar";
    EXPECT_EQ(C.Group->GetName(), SelectedIn(Menu));
    InnerRect = ScreenRectOf(Menu, C.Inner);
    EXPECT_TRUE(IsRectEmpty(&InnerRect)) << "the item's link is still shown";
    // Folded, the item takes Left no more: the menu has it.
    TapAndPump(VK_LEFT);
    if (C.Menu == File) {
      ASSERT_TRUE(PumpUntil([&] { return MenuOf(Edit) != nullptr; }, 2000)) << "Left stayed in the menu";
    } else {
      EXPECT_FALSE(MenuOf(Recent));
      EXPECT_TRUE(MenuOf(File));
    }
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
  }
}

// A list on the menu bar opens by its key in the window of its links: the same
// window each time, its entries in it once, and Enter chooses the selected one.
TEST_F(BarMenuFixture, AListOnTheMenuBarOpensByKeyInOneWindow) {
  TdxBarListItem* Takes = TdxBarListItem::Create(Form);
  Takes->SetName("Takes");
  Takes->SetCaption("&Takes");
  Takes->SetShowNumbers(false);
  Takes->GetItems()->Add("a.wav");
  Takes->GetItems()->Add("b.wav");
  Bar->GetItemLinks()->AddItem(Takes);
  Pump();
  SendKey(VK_MENU, true);
  SendKey('T', true);
  SendKey('T', false);
  SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Takes) != nullptr; }, 2000)) << "Alt+T opened no menu";
  TdxBarSubMenuControl* First = MenuOf(Takes);
  ASSERT_EQ(2, Takes->GetItemLinks()->GetCount());
  TapAndPump(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return MenuOf(Takes) == nullptr; }, 2000));
  EXPECT_EQ(0, Takes->GetItemLinks()->GetCount()) << "closed, the entries are taken out";

  // Still on the bar, Down opens the entry again.
  TapAndPump(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Takes) != nullptr; }, 2000)) << "Down did not open the menu again";
  EXPECT_EQ(First, MenuOf(Takes));
  ASSERT_EQ(2, Takes->GetItemLinks()->GetCount()) << "the entries once";
  EXPECT_EQ("a.wav", Takes->GetItemLinks()->GetLink(0)->GetItem()->GetCaption());
  EXPECT_EQ("b.wav", Takes->GetItemLinks()->GetLink(1)->GetItem()->GetCaption());
  TapAndPump(VK_DOWN);
  TapAndPump(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return MenuOf(Takes) == nullptr; }, 2000));
  EXPECT_EQ(1, Takes->GetItemIndex());
}

TEST_F(BarMenuFixture, AClickOutsideClosesTheChain) {
  OpenFileByKeys();
  TapAndPump(VK_UP);
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  ClickAt(POINT{450, 350});
  EXPECT_FALSE(MenuOf(Recent));
  EXPECT_FALSE(MenuOf(File));
  EXPECT_FALSE(TopActiveBarControl());
  EXPECT_TRUE(Clicked.empty());
}

std::vector<std::pair<HWND, std::pair<DWORD, DWORD>>> Fades;
BOOL WINAPI RecordFade(HWND Wnd, DWORD Time, DWORD Flags) {
  Fades.push_back({Wnd, {Time, Flags}});
  ShowWindow(Wnd, SW_SHOWNA);
  return TRUE;
}

TEST_F(BarMenuFixture, FadeGoesThroughAnimateWindow) {
  Fades.clear();
  TdxAnimateWindowEntry Saved = SetMenuAnimateWindowEntry(&RecordFade);
  M->SetMenuAnimations(maFade);
  OpenFileByKeys();
  SetMenuAnimateWindowEntry(Saved);
  ASSERT_EQ(1u, Fades.size());
  EXPECT_EQ(MenuOf(File)->GetHandle(), Fades[0].first);
  EXPECT_EQ(150u, Fades[0].second.first);
  EXPECT_EQ(static_cast<DWORD>(AW_BLEND), Fades[0].second.second);
  // Without animation the menu shows at once, without the entry.
  ClickAt(POINT{450, 350});
  M->SetMenuAnimations(maNone);
  Fades.clear();
  SetMenuAnimateWindowEntry(&RecordFade);
  OpenFileByKeys();
  SetMenuAnimateWindowEntry(Saved);
  EXPECT_TRUE(Fades.empty());
}

TEST_F(BarMenuFixture, AMenuIsTopmostSizedToItsEntriesAndAnEmptyOneShowsOneRow) {
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  HWND Wnd = FileMenu->GetHandle();
  EXPECT_TRUE(GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongPtrW(Wnd, GWL_STYLE) & WS_POPUP);
  // Three entries stacked: the last one ends inside the client, level with the first.
  RECT First = ScreenRectOf(FileMenu, New), Last = ScreenRectOf(FileMenu, Recent);
  RECT Client = QueryClientRect(Wnd);
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&Client), 2);
  EXPECT_EQ(First.left, Last.left);
  EXPECT_GT(Last.top, First.top);
  EXPECT_LE(Last.bottom, Client.bottom);
  EXPECT_GE(First.top, Client.top);
  // The menu opens below its entry on the bar.
  RECT Entry = ScreenRectOf(Bar->GetBarControl(), File);
  RECT Window = QueryWindowRect(Wnd);
  EXPECT_EQ(Entry.bottom, Window.top);
  EXPECT_EQ(Entry.left, Window.left);

  TdxBarPopupMenu* Empty = TdxBarPopupMenu::Create(Form);
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(Empty->GetItemLinks()->CreateBarControl());
  ASSERT_TRUE(W);
  SIZE S = W->CalcSize();
  int Frame = M->GetPainter()->MenuBorderTotal();
  EXPECT_EQ(100 + 2 * Frame, S.cx);
  EXPECT_EQ(W->GetTextSize() + 2 * Frame, S.cy);
  EXPECT_GT(W->GetTextSize(), 8);
  Free(Empty);
}

// A menu stretches its client-aligned entries as a horizontal bar does: such an
// entry asks only for its least length, so a long one does not widen the menu,
// and it keeps the height of a menu row as the same entry unaligned does.
TEST_F(BarMenuFixture, AClientAlignedEntryTakesTheMenusWidthAndARowsHeight) {
  auto AddEdit = [&](const std::string& Caption, TdxBarItemAlign Align) {
    TdxBarEdit* E = TdxBarEdit::Create(Form);
    E->SetCaption(Caption);
    E->SetAlign(Align);
    File->GetItemLinks()->AddItem(E);
    return E;
  };
  TdxBarEdit* Find = AddEdit("Find", iaClient);
  TdxBarEdit* Go = AddEdit("Go", iaLeft);
  TdxBarStatic* Note = TdxBarStatic::Create(Form);
  Note->SetCaption("A note aligned to the client that runs on far longer than any entry of the menu");
  Note->SetAlign(iaClient);
  File->GetItemLinks()->AddItem(Note);
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  ASSERT_TRUE(FileMenu);
  RECT RFind = ScreenRectOf(FileMenu, Find), RGo = ScreenRectOf(FileMenu, Go), RNote = ScreenRectOf(FileMenu, Note);
  RECT RNew = ScreenRectOf(FileMenu, New);
  EXPECT_EQ(RGo.bottom - RGo.top, RFind.bottom - RFind.top);
  EXPECT_EQ(RNew.right - RNew.left, RFind.right - RFind.left) << "stretched across the menu";
  EXPECT_EQ(RNew.right - RNew.left, RNote.right - RNote.left);
  SIZE Text = FileMenu->GetCanvas()->TextExtent(Note->GetCaption());
  EXPECT_LT(RNote.right - RNote.left, Text.cx) << "a long client-aligned entry does not widen the menu";
}

// A list in a menu shows one line per entry in its place while the menu shows.
struct ListMenuFixture : BarMenuFixture {
  TdxBarListItem* Docs = nullptr;
  int DataRequests = 0;
  void SetUp() override {
    BarMenuFixture::SetUp();
    Docs = TdxBarListItem::Create(Form);
    Docs->SetName("Docs");
    Docs->SetShowCheck(true);
    for (const char* S : {"alpha", "-", "beta"}) Docs->GetItems()->Add(S);
    Docs->OnGetData = TNotifyEvent(this, &ListMenuFixture::GetData);
    Docs->OnClick = TNotifyEvent(this, &BarMenuFixture::ItemClicked);
    File->GetItemLinks()->AddItem(Docs);
  }
  void GetData(TObject*) {
    ++DataRequests;
    Docs->SetItemIndex(2);
  }
  static std::vector<std::string> CaptionsIn(TCustomdxBarControl* W) {
    std::vector<std::string> Captions;
    TdxBarItemLinks* Links = W->GetItemLinks();
    for (int I = 0; I < Links->ShownLinkCount(); ++I) {
      TdxBarItemLink* L = Links->GetShownLink(I);
      RECT R = L->GetItemRect();
      if (L->GetControl() && !IsRectEmpty(&R)) Captions.push_back(L->GetItem()->GetCaption());
    }
    return Captions;
  }
};

TEST_F(ListMenuFixture, EntriesShowInPlaceAndRunTheListThenTheMenuIsAsBefore) {
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  EXPECT_EQ((std::vector<std::string>{"&New", "&Open", "&Recent", "&1 alpha", "&2 beta"}), CaptionsIn(FileMenu));
  EXPECT_EQ(1, DataRequests);
  TdxBarItemLinks* Links = File->GetItemLinks();
  auto* Beta = dynamic_cast<TdxBarButton*>(Links->GetShownLink(4)->GetItem());
  ASSERT_TRUE(Beta);
  EXPECT_TRUE(Beta->GetDown()) << "the entry OnGetData chose is checked";
  EXPECT_TRUE(Links->GetShownLink(4)->GetBeginGroup()) << "an entry after \"-\" starts a group";
  // The accelerator of the first entry runs the list with that entry chosen.
  TapAndPump('1');
  EXPECT_EQ(std::vector<std::string>{"Docs"}, Clicked);
  EXPECT_EQ(0, Docs->GetItemIndex());
  EXPECT_FALSE(MenuOf(File));
  Pump();
  ASSERT_EQ(4, Links->GetCount()) << "the entries went once the menu closed";
  EXPECT_EQ(Docs, Links->GetLink(3)->GetItem());

  // Opened again, the list asks for its data again; a click on an entry runs it.
  Clicked.clear();
  OpenFileByKeys();
  EXPECT_EQ(2, DataRequests);
  // The entries were made afresh for this showing.
  Beta = dynamic_cast<TdxBarButton*>(Links->GetShownLink(4)->GetItem());
  ASSERT_TRUE(Beta);
  RECT BetaRect = ScreenRectOf(MenuOf(File), Beta);
  ASSERT_FALSE(IsRectEmpty(&BetaRect));
  ClickAt(CentreOf(BetaRect));
  EXPECT_EQ(std::vector<std::string>{"Docs"}, Clicked);
  EXPECT_EQ(2, Docs->GetItemIndex());
  Pump();
  EXPECT_EQ(4, Links->GetCount());

  // A list freed while its entries show takes them along; the menu closes cleanly.
  OpenFileByKeys();
  Free(Docs);
  EXPECT_EQ((std::vector<std::string>{"&New", "&Open", "&Recent"}), CaptionsIn(MenuOf(File)));
  TapAndPump(VK_ESCAPE);
  Pump();
  EXPECT_EQ(3, Links->GetCount());
}

// A window kept on top that came up over part of an open menu (another program's,
// or one of ours that stays in front) gives the menu up as soon as the mouse
// moves in the part of the menu left uncovered. (SS_NOTIFY: a plain static lets
// the point through to what lies below.)
TEST_F(BarMenuFixture, AMenuTheMouseMovesInComesUpOverAWindowOnTop) {
  OpenFileByKeys();
  TdxBarSubMenuControl* FileMenu = MenuOf(File);
  RECT A = QueryWindowRect(FileMenu->GetHandle());
  int Middle = (A.left + A.right) / 2;
  HWND OnTop = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"",
                               WS_POPUP | WS_BORDER | SS_NOTIFY, Middle, A.top - 20, A.right - Middle + 40,
                               A.bottom - A.top + 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OnTop);
  SetWindowPos(OnTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  Pump();
  POINT Covered{(Middle + A.right) / 2, (A.top + A.bottom) / 2};
  ASSERT_EQ(OnTop, WindowFromPoint(Covered));
  RECT Entry = ScreenRectOf(FileMenu, Open);
  MoveTo(POINT{(A.left + Middle) / 2, (Entry.top + Entry.bottom) / 2});
  Pump();
  ASSERT_EQ(FileMenu, MenuOf(File));
  EXPECT_EQ("Open", SelectedIn(FileMenu));
  EXPECT_EQ(FileMenu->GetHandle(), WindowFromPoint(Covered)) << "the menu stays under the window on top";
  SaveScreenshot("menu-over-window-on-top");
  DestroyWindow(OnTop);
}

// ---- popup menus

struct PopupMenuFixture : BarMenuFixture {
  TdxBarPopupMenu* Popup = nullptr;
  void SetUp() override {
    BarMenuFixture::SetUp();
    Popup = TdxBarPopupMenu::Create(Form);
    Button("Cut", "Cu&t", Popup->GetItemLinks());
    Button("Copy", "&Copy", Popup->GetItemLinks());
  }
  TdxBarSubMenuControl* PopupWindow() { return dynamic_cast<TdxBarSubMenuControl*>(Popup->BarWindow()); }
  void FreePopup(TObject*) { FreeAndNil(Popup); }
};

// The part of the form a popup menu covered is painted again as the menu closes,
// before the command of its entry runs (a long command leaves no menu behind).
// The display here marks the uncovered part later than a hidden window does, so
// the closing menu's notice marks it, as the hide itself would.
TEST_F(PopupMenuFixture, WhatAPopupMenuCoveredIsRepaintedBeforeItsCommandRuns) {
  struct TProbe {
    HWND Form = nullptr;
    RECT Covered{0, 0, 0, 0};
    bool Ran = false, Pending = true;
    void Uncovered(TObject*) { InvalidateRect(Form, &Covered, TRUE); }
    void Click(TObject*) {
      Ran = true;
      RECT R;
      Pending = GetUpdateRect(Form, &R, FALSE) != 0;
    }
  } Probe;
  Probe.Form = Form->GetHandle();
  Popup->GetItemLinks()->GetLink(0)->GetItem()->OnClick = TNotifyEvent(&Probe, &TProbe::Click);
  Popup->OnCloseUp = TNotifyEvent(&Probe, &TProbe::Uncovered);
  POINT At = Form->ClientToScreen(POINT{60, 120});
  Popup->PopupForOwner(At.x, At.y, 0, 0, false, nullptr, false, nullptr);
  ASSERT_TRUE(PopupWindow());
  Pump();
  Probe.Covered = QueryWindowRect(PopupWindow()->GetHandle());
  MapWindowPoints(nullptr, Probe.Form, reinterpret_cast<POINT*>(&Probe.Covered), 2);
  TapAndPump('T');
  ASSERT_TRUE(Probe.Ran);
  EXPECT_FALSE(Probe.Pending) << "the form still waits for its paint while the command runs";
}

// A popup menu shown without its own loop is drawn when the show returns, so a
// caller that works on before its message loop runs again leaves no blank menu.
TEST_F(PopupMenuFixture, APopupMenuIsDrawnWhenItsShowReturns) {
  POINT At = Form->ClientToScreen(POINT{60, 120});
  Popup->PopupForOwner(At.x, At.y, 0, 0, false, nullptr, false, nullptr);
  TdxBarSubMenuControl* W = PopupWindow();
  ASSERT_TRUE(W);
  RECT Update;
  EXPECT_FALSE(GetUpdateRect(W->GetHandle(), &Update, FALSE)) << "the menu still waits for its paint";
  TMenuPixels Shown = TMenuPixels::FromScreenAsItIs(W), Drawn = TMenuPixels::Painted(W);
  RECT Items = W->ItemsRect();
  EXPECT_GT(Drawn.Ink(Items), 0);
  EXPECT_EQ("", Shown.Differences(Drawn, Items)) << "rows of the menu not drawn yet";
}

// A menu that had to flip up at the screen's bottom is put back and shown afresh
// when its entries change while open (it may fit below its point now); one that
// opened where it was asked for is rebuilt in place.
TEST_F(PopupMenuFixture, AMenuFlippedAtTheScreenEdgeShowsAfreshWhenItsEntriesChange) {
  struct TCount {
    int Popups = 0;
    void Popped(TObject*) { ++Popups; }
  } Count;
  Popup->OnPopup = TNotifyEvent(&Count, &TCount::Popped);
  RECT WorkArea;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &WorkArea, 0);
  POINT At{300, WorkArea.bottom - 10};
  Popup->PopupForOwner(At.x, At.y, 0, 0, false, nullptr, false, nullptr);
  Pump();
  ASSERT_TRUE(PopupWindow());
  HWND W = PopupWindow()->GetHandle();
  ASSERT_EQ(At.y, QueryWindowRect(W).bottom) << "opened upwards from its point";
  EXPECT_EQ(1, Count.Popups);
  RECT Before = QueryWindowRect(W);
  Button("Paste", "&Paste", Popup->GetItemLinks());
  Pump();
  ASSERT_TRUE(PopupWindow());
  EXPECT_TRUE(IsWindowVisible(W));
  EXPECT_EQ(2, Count.Popups) << "the rebuilt menu was not shown afresh";
  RECT R = QueryWindowRect(W);
  EXPECT_EQ(At.y, R.bottom) << "still upwards from its point";
  EXPECT_LT(R.top, Before.top) << "taller by the new entry";
  TapAndPump(VK_ESCAPE);
  ASSERT_FALSE(PopupWindow());

  Popup->PopupForOwner(300, 200, 0, 0, false, nullptr, false, nullptr);
  Pump();
  ASSERT_TRUE(PopupWindow());
  EXPECT_EQ(3, Count.Popups);
  Button("Delete", "&Delete", Popup->GetItemLinks());
  Pump();
  EXPECT_EQ(3, Count.Popups) << "a menu in place was shown again";
  EXPECT_EQ(200, QueryWindowRect(PopupWindow()->GetHandle()).top);
}

// What the timer does while the popup runs its loop.
std::function<void()> DuringPopup;
void CALLBACK RunDuringPopup(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (DuringPopup) DuringPopup();
}

TEST_F(PopupMenuFixture, PopupAtCursorReturnsAfterCloseAndDropsCommands) {
  MoveTo(POINT{200, 200});
  HWND Target = Form->GetHandle();
  bool OpenDuring = false;
  DuringPopup = [&] {
    OpenDuring = PopupWindow() && IsWindowVisible(PopupWindow()->GetHandle());
    PostMessageW(Target, WM_COMMAND, 1234, 0);
    PostMessageW(Target, WM_COMMAND, 1235, 0);
    SendKey(VK_ESCAPE, true);
    SendKey(VK_ESCAPE, false);
  };
  SetTimer(nullptr, 0, 200, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  EXPECT_TRUE(OpenDuring) << "the menu was not open while the loop ran";
  EXPECT_FALSE(Popup->IsShowing());
  EXPECT_FALSE(PopupWindow());
  // Commands sent while the menu was open are not carried out later either.
  MSG Msg;
  EXPECT_FALSE(PeekMessageW(&Msg, Target, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << Msg.wParam;
  EXPECT_TRUE(Clicked.empty());
}

TEST_F(PopupMenuFixture, AQuitEndsTheLoopAndStaysQueued) {
  MoveTo(POINT{200, 200});
  DuringPopup = [] { PostQuitMessage(7); };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  MSG Msg;
  ASSERT_TRUE(PeekMessageW(&Msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(7u, Msg.wParam);
  if (TCustomdxBarControl* W = PopupWindow()) W->CloseBar();
  EXPECT_FALSE(Popup->IsShowing());
}

TEST_F(PopupMenuFixture, TheRightButtonRunsAnEntryOfAMenuOpenedAtAPoint) {
  MoveTo(POINT{200, 200});
  DuringPopup = [&] {
    TdxBarSubMenuControl* W = PopupWindow();
    if (!W) return;
    TdxBarItemLink* Copy = Popup->GetItemLinks()->GetShownLink(1);
    ClickAt(CentreOf(W->ItemScreenRect(Copy->GetControl())), true);
  };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  EXPECT_EQ(std::vector<std::string>{"Copy"}, Clicked);
  EXPECT_FALSE(Popup->IsShowing());
}

TEST_F(PopupMenuFixture, AnItemThatFreesTheMenuEndsTheLoop) {
  MoveTo(POINT{200, 200});
  Popup->GetItemLinks()->GetLink(0)->GetItem()->OnClick = TNotifyEvent(this, &PopupMenuFixture::FreePopup);
  DuringPopup = [&] {
    if (TdxBarSubMenuControl* W = PopupWindow())
      ClickAt(CentreOf(W->ItemScreenRect(Popup->GetItemLinks()->GetShownLink(0)->GetControl())));
  };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  EXPECT_FALSE(Popup);
}

// The client of a menu window as it paints, in a memory bitmap.
struct TMenuImage {
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  explicit TMenuImage(TdxBarSubMenuControl* W) {
    RECT R = W->GetClientRect();
    HDC Screen = GetDC(nullptr);
    DC = CreateCompatibleDC(Screen);
    Bitmap = CreateCompatibleBitmap(Screen, R.right, R.bottom);
    ReleaseDC(nullptr, Screen);
    Old = SelectObject(DC, Bitmap);
    W->PaintAnimationImage(DC);
  }
  ~TMenuImage() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  COLORREF At(int X, int Y) const { return GetPixel(DC, X, Y); }
};

struct PopupLookFixture : PopupMenuFixture {
  RECT Band{0, 0, 0, 0};
  void PaintBand(TdxBarItemLink*, TcxCanvas* Canvas, const RECT& R) {
    Band = R;
    HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(Canvas->DeviceContext(), &R, Red);
    DeleteObject(Red);
  }
};

TEST_F(PopupLookFixture, TheSideBandThePictureAndTheOwnFontShow) {
  Popup->SetBarSize(20);
  Popup->OnPaintBar = TdxBarPaintSubMenuBarEvent(this, &PopupLookFixture::PaintBand);
  TBitmap* Picture = TBitmap::Create();
  Picture->SetSize(8, 8);
  RECT All{0, 0, 8, 8};
  HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 200));
  FillRect(Picture->GetCanvas()->GetHandle(), &All, Blue);
  DeleteObject(Blue);
  Popup->SetBackgroundBitmap(Picture);
  Free(Picture);
  Popup->GetFont()->SetSize(20);
  EXPECT_TRUE(Popup->GetUseOwnFont()) << "a change of the font makes it the menu's own";
  MoveTo(POINT{200, 200});
  bool Seen = false;
  DuringPopup = [&] {
    TdxBarSubMenuControl* W = PopupWindow();
    if (!W) return;
    Seen = true;
    TMenuImage Image(W);
    RECT Cut = Popup->GetItemLinks()->GetShownLink(0)->GetItemRect();
    EXPECT_EQ(20, Cut.left) << "the items start right of the band";
    EXPECT_EQ(20, Band.right - Band.left);
    EXPECT_EQ(RGB(255, 0, 0), Image.At(5, (Cut.top + Cut.bottom) / 2)) << "OnPaintBar paints the band";
    EXPECT_EQ(RGB(0, 0, 200), Image.At(Cut.right - 2, Cut.top + 1)) << "the picture lies behind the items";
    EXPECT_EQ(20, W->GetFont()->GetSize());
    EXPECT_GT(Cut.bottom - Cut.top, 24) << "the entries take the menu's larger font";
    W->CloseBar();
  };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  EXPECT_TRUE(Seen) << "the menu was not open while the loop ran";
  Popup->SetUseOwnFont(false);
  EXPECT_EQ(M->GetFont()->GetSize(), Popup->GetFont()->GetSize()) << "off again, the manager's font comes back";
}

// While the form is designed the side band shows black to blue from top to
// bottom instead of the owner's painting.
TEST_F(PopupLookFixture, WhileDesigningTheSideBandRunsFromBlackToBlue) {
  Popup->SetBarSize(20);
  Popup->OnPaintBar = TdxBarPaintSubMenuBarEvent(this, &PopupLookFixture::PaintBand);
  TComponentState State = M->GetComponentState();
  State.Include(csDesigning);
  M->SetComponentState(State);
  MoveTo(POINT{200, 200});
  bool Seen = false;
  DuringPopup = [&] {
    TdxBarSubMenuControl* W = PopupWindow();
    if (!W) return;
    Seen = true;
    TMenuImage Image(W);
    RECT B = W->BandRect();
    COLORREF Top = Image.At(B.left + 5, B.top), Bottom = Image.At(B.left + 5, B.bottom - 1);
    EXPECT_LT(GetRValue(Top) + GetGValue(Top) + GetBValue(Top), 30) << "black at the top";
    EXPECT_EQ(0, GetRValue(Bottom));
    EXPECT_EQ(0, GetGValue(Bottom));
    EXPECT_GT(GetBValue(Bottom), 220) << "blue at the bottom";
    EXPECT_TRUE(IsRectEmpty(&Band)) << "the owner painted the band";
    W->CloseBar();
  };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  State.Exclude(csDesigning);
  M->SetComponentState(State);
  EXPECT_TRUE(Seen) << "the menu was not open while the loop ran";
}

// A popup menu with a font of its own gives the edits inside it an edit font made
// from that font, which their editor writes in. A popup menu is always enabled.
TEST_F(PopupMenuFixture, APopupMenusOwnFontIsItsEditsFont) {
  TdxBarEdit* Find = TdxBarEdit::Create(Form);
  Find->SetCaption("Find");
  Find->SetWidth(100);
  Popup->GetItemLinks()->AddItem(Find);
  Popup->SetEnabled(false);
  EXPECT_TRUE(Popup->GetEnabled());
  Popup->GetFont()->SetHeight(-26);
  ASSERT_TRUE(Popup->GetUseOwnFont());
  ASSERT_NE(nullptr, Popup->GetEditFont());
  EXPECT_EQ(-26, Popup->GetEditFont()->GetLogFont().lfHeight);
  MoveTo(POINT{200, 200});
  HFONT Written = nullptr;
  DuringPopup = [&] {
    TdxBarSubMenuControl* W = PopupWindow();
    if (!W) return;
    auto* C = dynamic_cast<TdxBarEditControl*>(Popup->GetItemLinks()->GetShownLink(2)->GetControl());
    if (!C) return;
    RECT R = W->ItemScreenRect(C);
    ClickAt(POINT{R.right - 10, (R.top + R.bottom) / 2});
    PumpUntil([&] { return C->IsFocused(); }, 2000);
    Written = reinterpret_cast<HFONT>(SendMessageW(C->InnerWindow(), WM_GETFONT, 0, 0));
    W->CloseBar();
  };
  SetTimer(nullptr, 0, 150, &RunDuringPopup);
  Popup->PopupAtCursor();
  DuringPopup = nullptr;
  EXPECT_EQ(Popup->GetEditFont()->GetHandle(), Written) << "the editor writes in the manager's edit font";
}

struct NoManagerFixture : ShownFormFixture {};

TEST_F(NoManagerFixture, APopupMenuNeedsAManager) {
  try {
    TdxBarPopupMenu::Create(Form);
    FAIL() << "created without a manager";
  } catch (const EdxException& E) {
    EXPECT_EQ("There are no TdxBarManagers available", E.GetMessage());
  }
}

}  // namespace

namespace {

// ---- personalised menus: the recently used entries first, the rest on request

struct RecentMenuFixture : BarMenuFixture {
  TdxBarSubItem* Tools = nullptr;
  void SetUp() override {
    BarMenuFixture::SetUp();
    M->SetShowFullMenusAfterDelay(false);
    Tools = SubItem("Tools", "&Tools", Bar->GetItemLinks());
    for (const char* Name : {"A", "B", "C", "D", "E"}) Button(Name, std::string("&") + Name, Tools->GetItemLinks());
    // A and C were used often, the others never.
    TdxBarItemLinks* L = Tools->GetItemLinks();
    for (int I : {2, 0}) {
      L->GetLink(I)->SetUseCount(100);
      L->MoveInRecentList(L->GetLink(I), 0);
    }
    Pump();
  }
  void OpenTools() {
    SendKey(VK_MENU, true);
    SendKey('T', true);
    SendKey('T', false);
    SendKey(VK_MENU, false);
    ASSERT_TRUE(PumpUntil([&] { return MenuOf(Tools) != nullptr; }, 2000)) << "Alt+T opened no menu";
  }
  std::vector<std::string> Shown() {
    std::vector<std::string> Names;
    TdxBarItemLinks* L = Tools->GetItemLinks();
    for (int I = 0; I < L->ShownLinkCount(); ++I) Names.push_back(L->GetShownLink(I)->GetItem()->GetName());
    return Names;
  }
  void CloseAll() {
    ClickAt(POINT{450, 350});
    ASSERT_FALSE(TopActiveBarControl());
  }
  // The pointer rests on an entry of a collapsed menu, and Ctrl+Down grows it.
  void GrowUnderPointerOn(TdxBarSubMenuControl* W, TdxBarItem* Rested, POINT At) {
    MoveTo(At);
    ASSERT_EQ(Rested->GetName(), SelectedIn(W));
    SendKey(VK_CONTROL, true);
    TapAndPump(VK_DOWN);
    SendKey(VK_CONTROL, false);
    Pump();
    ASSERT_TRUE(W->HandleAllocated() && IsWindowVisible(W->GetHandle()));
    ASSERT_FALSE(W->HasMark()) << "did not grow";
  }
  const std::vector<std::string> All{"A", "B", "C", "D", "E"};
};

TEST_F(RecentMenuFixture, CtrlDownAndTheExpandButtonShowTheWholeMenuUntilTheChainCloses) {
  OpenTools();
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), Shown());
  TdxBarSubMenuControl* W = MenuOf(Tools);
  EXPECT_TRUE(W->HasMark());
  RECT Collapsed = QueryWindowRect(W->GetHandle());
  SendKey(VK_CONTROL, true);
  TapAndPump(VK_DOWN);
  SendKey(VK_CONTROL, false);
  Pump();
  EXPECT_EQ(All, Shown());
  ASSERT_TRUE(MenuOf(Tools));
  EXPECT_FALSE(MenuOf(Tools)->HasMark());
  RECT Expanded = QueryWindowRect(MenuOf(Tools)->GetHandle());
  EXPECT_GT(Expanded.bottom - Expanded.top, Collapsed.bottom - Collapsed.top);
  EXPECT_EQ(Collapsed.top, Expanded.top);
  EXPECT_TRUE(MenusExpanded());
  // A new chain starts collapsed again; the expand button expands it.
  CloseAll();
  OpenTools();
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), Shown());
  W = MenuOf(Tools);
  RECT Mark = W->MarkRect();
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Mark), 2);
  MoveTo(CentreOf(Mark));
  EXPECT_EQ(1, W->MarkButtonState()) << "the button is hot under the mouse";
  ClickAt(CentreOf(Mark));
  EXPECT_EQ(All, Shown());
}

TEST_F(RecentMenuFixture, AnExpandedMenuShowsTheLessUsedEntriesOnALighterFace) {
  // The enhanced look fills menus with the button face, so the lighter one stands out.
  M->SetStyle(bmsEnhanced);
  auto LitEntries = [&] {
    OpenTools();
    SendKey(VK_CONTROL, true);
    TapAndPump(VK_DOWN);
    SendKey(VK_CONTROL, false);
    Pump();
    TdxBarSubMenuControl* W = MenuOf(Tools);
    if (!W || Shown() != All) return std::string("not expanded");
    COLORREF Face = GetSysColor(COLOR_BTNFACE);
    auto Lighter = [](int V) { return std::min(255, V + 20); };
    COLORREF Light = RGB(Lighter(GetRValue(Face)), Lighter(GetGValue(Face)), Lighter(GetBValue(Face)));
    TMenuImage Image(W);
    TdxBarItemLinks* L = Tools->GetItemLinks();
    std::string Lit;
    for (int I = 0; I < L->ShownLinkCount(); ++I) {
      RECT R = L->GetShownLink(I)->GetItemRect();
      if (Image.At(R.right - 3, R.top + 2) == Light) Lit += L->GetShownLink(I)->GetItem()->GetName();
    }
    CloseAll();
    return Lit;
  };
  EXPECT_EQ("BDE", LitEntries());
  // The menu window is kept between showings; its light face follows a change of
  // the system's colours.
  TSysColorsScope Colours({{COLOR_BTNFACE, RGB(100, 120, 140)}});
  EXPECT_EQ("BDE", LitEntries());
}

// The accelerator of an entry the collapsed menu keeps out of sight still reaches
// it: a unique one runs the entry (the menu closes, nothing to expand); one shared
// with a shown entry or another hidden one expands the menu and selects.
TEST_F(RecentMenuFixture, AHiddenEntrysAcceleratorRunsItOrExpandsTheMenuToSelectIt) {
  OpenTools();
  ASSERT_EQ((std::vector<std::string>{"A", "C"}), Shown());
  TapAndPump('D');
  EXPECT_EQ(std::vector<std::string>{"D"}, Clicked);
  EXPECT_FALSE(MenuOf(Tools)) << "the run entry closed the menu";
  EXPECT_FALSE(MenusExpanded());

  // B and its twin share an accelerator: the first press expands and selects B.
  // B2 is new, so counted as used; B is still out of sight.
  Button("B2", "&Beta", Tools->GetItemLinks());
  Clicked.clear();
  OpenTools();
  ASSERT_EQ((std::vector<std::string>{"A", "C", "D", "B2"}), Shown());
  TapAndPump('B');
  ASSERT_TRUE(MenuOf(Tools));
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "D", "E", "B2"}), Shown());
  EXPECT_EQ("B", SelectedIn(MenuOf(Tools)));
  TapAndPump('B');
  EXPECT_EQ("B2", SelectedIn(MenuOf(Tools)));
  EXPECT_TRUE(Clicked.empty()) << "a shared accelerator only selects";
  TapAndPump(VK_RETURN);
  EXPECT_EQ(std::vector<std::string>{"B2"}, Clicked);
}

TEST_F(RecentMenuFixture, DownOnTheLastShownEntryExpandsAndMovesOn) {
  OpenTools();
  TapAndPump(VK_END);
  EXPECT_EQ("C", SelectedIn(MenuOf(Tools)));
  TapAndPump(VK_DOWN);
  EXPECT_EQ(All, Shown());
  EXPECT_EQ("D", SelectedIn(MenuOf(Tools)));
}

// A menu opened by its access key where the pointer rests: a press on the entry
// under the pointer, with no move before it, runs that entry.
TEST_F(BarMenuFixture, AMenuOpenedUnderAStillPointerRunsTheEntryPressed) {
  OpenFileByKeys();
  const POINT At = CentreOf(ScreenRectOf(MenuOf(File), Open));
  TapAndPump(VK_ESCAPE);
  TapAndPump(VK_ESCAPE);
  ASSERT_FALSE(TopActiveBarControl());
  MoveTo(At);
  OpenFileByKeys();
  ASSERT_EQ("New", SelectedIn(MenuOf(File))) << "the keys' selection, whatever lies under the pointer";
  ClickWhereThePointerIs();
  EXPECT_EQ(std::vector<std::string>{"Open"}, Clicked);
  EXPECT_FALSE(MenuOf(File));
}

// A collapsed menu grows (Ctrl+Down) under a still pointer resting on C. Whatever
// its place, it shows whole, with no scroll arrow; a menu hanging from its title
// stays there, one opened at a point moves up so that C stays under the pointer,
// as far as the work area lets it. A press where the pointer rests runs the entry
// under it. (Near the top of the screen the grown menu was a short box scrolled
// down to C; and the press ran nothing before the pointer moved.)
TEST_F(RecentMenuFixture, AMenuGrowsWholeAroundTheEntryUnderAStillPointer) {
  const RECT Work = MonitorWorkAreaAt(POINT{300, 300});
  TdxBarPopupMenu* Popup = TdxBarPopupMenu::Create(Form);
  Popup->SetUseRecentItems(true);
  for (const char* Name : {"P", "Q", "R", "S", "T"}) Button(Name, std::string("&") + Name, Popup->GetItemLinks());
  TdxBarItemLinks* PopupLinks = Popup->GetItemLinks();
  for (int I : {2, 0}) {
    PopupLinks->GetLink(I)->SetUseCount(100);
    PopupLinks->MoveInRecentList(PopupLinks->GetLink(I), 0);
  }
  const struct {
    const char* Name;
    int PopupTop;  // -1: the Tools menu below its title
    bool Kept;     // the entry rested on stays under the pointer
  } Rows[] = {
      {"the Tools menu below its title", -1, false},
      {"a popup mid-screen", 300, true},
      {"a popup at the top of the work area", static_cast<int>(Work.top), false},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    SetMenusExpanded(false);
    Clicked.clear();
    MoveTo(POINT{700, 700});
    TdxBarItemLinks* Links = Row.PopupTop < 0 ? Tools->GetItemLinks() : PopupLinks;
    TdxBarItem* Rested = Links->GetLink(2)->GetItem();
    if (Row.PopupTop < 0)
      OpenTools();
    else
      Popup->PopupForOwner(300, Row.PopupTop, 0, 0, false, nullptr, false, nullptr);
    Pump();
    auto* W = dynamic_cast<TdxBarSubMenuControl*>(Links->GetBarControl());
    ASSERT_TRUE(W && W->HasMark()) << "not open collapsed";
    const RECT Collapsed = QueryWindowRect(W->GetHandle());
    const POINT At = CentreOf(ScreenRectOf(W, Rested));
    ASSERT_NO_FATAL_FAILURE(GrowUnderPointerOn(W, Rested, At));
    ASSERT_EQ(Links->EligibleLinkCount(), Links->ShownLinkCount());
    // Whole: every entry at its full height, no arrow either way.
    EXPECT_EQ(0, W->GetTopIndex());
    EXPECT_FALSE(W->IsScrolled());
    EXPECT_FALSE(W->HasMoreBelow());
    for (int I = 0; I < Links->ShownLinkCount(); ++I) {
      RECT R = Links->GetShownLink(I)->GetItemRect();
      EXPECT_EQ(Links->GetShownLink(I)->GetControl()->Height(), R.bottom - R.top) << "entry " << I;
    }
    const RECT Grown = QueryWindowRect(W->GetHandle());
    EXPECT_GE(Grown.top, Work.top);
    EXPECT_LE(Grown.bottom, Work.bottom);
    if (Row.PopupTop < 0) {
      EXPECT_EQ(Collapsed.top, Grown.top) << "moved off its title";
    }
    TdxBarItemControl* Under = W->ItemControlAtPos(W->ScreenPointToClient(At));
    ASSERT_TRUE(Under && Under->LinkedItem());
    if (Row.Kept) {
      EXPECT_EQ(Rested, Under->LinkedItem()) << "the entry under the pointer";
    }
    const std::string Expected = Under->LinkedItem()->GetName();
    ClickWhereThePointerIs();
    EXPECT_EQ(std::vector<std::string>{Expected}, Clicked) << "the press under the still pointer";
    EXPECT_FALSE(TopActiveBarControl());
  }
}

// A collapsed menu taller than the work area, scrolled to its end, grows (Ctrl+Down)
// under a pointer resting on an entry: the entry stays under the pointer and the
// grown menu, still too tall, takes the room it has. (It was sized for its
// scrolled part but shown from its first entry: cut short, the entry gone.)
TEST_F(RecentMenuFixture, AScrolledMenuGrowsAroundTheEntryUnderThePointer) {
  const RECT Work = MonitorWorkAreaAt(POINT{300, 300});
  TdxBarPopupMenu* Popup = TdxBarPopupMenu::Create(Form);
  Popup->SetUseRecentItems(true);
  TdxBarItemLinks* Links = Popup->GetItemLinks();
  for (int I = 0; I < 70; ++I) {
    if (I == 65) {
      // Grown, the menu gains a row shorter than the expand button it loses.
      TdxBarSeparator* Line = TdxBarSeparator::Create(Form);
      Line->SetShowCaption(false);
      Links->AddItem(Line)->SetMostRecentlyUsed(false);
    }
    const std::string Name = "P" + std::to_string(I);
    Button(Name, Name, Links);
    Links->GetLink(Links->GetCount() - 1)->SetUseCount(100);
  }
  SetMenusExpanded(false);
  MoveTo(POINT{900, 500});
  Popup->PopupForOwner(300, 300, 0, 0, false, nullptr, false, nullptr);
  Pump();
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(Links->GetBarControl());
  ASSERT_TRUE(W && W->HasMark()) << "not open collapsed";
  ASSERT_TRUE(W->HasMoreBelow()) << "not taller than the work area";
  RECT Arrow;
  W->GetPainter()->MenuScrollButtonRect(W, true, Arrow);
  MoveTo(W->ClientPointToScreen(CentreOf(Arrow)));
  ASSERT_TRUE(PumpUntil([&] { return !W->HasMoreBelow(); }, 10000)) << "did not scroll to its end";
  TdxBarItem* Rested = Links->GetShownLink(W->GetTopIndex() + 10)->GetItem();
  const POINT At = CentreOf(ScreenRectOf(W, Rested));
  ASSERT_NO_FATAL_FAILURE(GrowUnderPointerOn(W, Rested, At));
  TdxBarItemControl* Under = W->ItemControlAtPos(W->ScreenPointToClient(At));
  EXPECT_TRUE(Under && Under->LinkedItem() == Rested) << "the entry under the pointer";
  const RECT Grown = QueryWindowRect(W->GetHandle());
  EXPECT_GE(Grown.top, Work.top);
  EXPECT_TRUE(!W->HasMoreBelow() || Grown.bottom == Work.bottom) << "cut short with room below: " << Grown.bottom;
  EXPECT_GT(W->GetTopIndex(), 0) << "shown from its first entry";
  W->CloseBar();
  Pump();
}

// Once a menu is expanded, the menus the menu bar moves to show expanded too, by
// the keys or the mouse, until the whole chain closes.
TEST_F(RecentMenuFixture, TheExpansionHoldsForTheNextMenusOfTheBar) {
  TdxBarSubItem* Help = SubItem("Help", "&Help", Bar->GetItemLinks());
  for (const char* Name : {"Index", "About", "Web"}) Button(Name, Name, Help->GetItemLinks());
  TdxBarItemLinks* L = Help->GetItemLinks();
  L->GetLink(1)->SetUseCount(100);
  L->MoveInRecentList(L->GetLink(1), 0);
  Pump();
  auto ShownIn = [](TdxBarSubItem* S) { return S->GetItemLinks()->ShownLinkCount(); };
  OpenTools();
  SendKey(VK_CONTROL, true);
  TapAndPump(VK_DOWN);
  SendKey(VK_CONTROL, false);
  Pump();
  ASSERT_EQ(All, Shown());
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Help) != nullptr; }, 2000));
  EXPECT_EQ(3, ShownIn(Help)) << "Right: the next menu shows expanded";
  EXPECT_FALSE(MenuOf(Help)->HasMark());
  SaveScreenshot("menu_expanded_after_right");
  TapAndPump(VK_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Tools) != nullptr; }, 2000));
  EXPECT_EQ(All, Shown()) << "Left: back, still expanded";
  // The mouse on the next entry of the bar opens its menu in the same state.
  TCustomdxBarControl* BarWindow = Bar->GetBarControl();
  MoveTo(CentreOf(ScreenRectOf(BarWindow, Help)));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Help) != nullptr; }, 2000));
  EXPECT_EQ(3, ShownIn(Help)) << "hovered on the bar";
  MoveTo(CentreOf(ScreenRectOf(BarWindow, Tools)));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Tools) != nullptr; }, 2000));
  EXPECT_EQ(All, Shown());
  // Every menu closed: the next chain starts collapsed.
  CloseAll();
  OpenTools();
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), Shown());
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Help) != nullptr; }, 2000));
  EXPECT_EQ(1, ShownIn(Help));
}

// The text of the bar hint on screen; empty when none shows.
std::string ShownHint() {
  TdxBarHintWindow* H = BarHintWindow();
  auto* Info = H && H->IsShowing() ? dynamic_cast<TdxBarHintViewInfo*>(H->GetViewInfo()) : nullptr;
  return Info ? Info->GetText() : std::string();
}

// Resting on the expand button shows its hint; a move of the mouse, even on the
// button, takes it away.
TEST_F(RecentMenuFixture, TheExpandButtonsHintGoesWhenTheMouseMoves) {
  OpenTools();
  TdxBarSubMenuControl* W = MenuOf(Tools);
  RECT Mark = W->MarkRect();
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Mark), 2);
  const POINT At = CentreOf(Mark);
  MoveTo(At);
  ASSERT_TRUE(PumpUntil([] { return ShownHint() == "Expand (Ctrl-Down)"; }, 3000));
  MoveTo(POINT{At.x + 2, At.y});
  EXPECT_EQ(1, W->MarkButtonState()) << "still on the button";
  EXPECT_TRUE(PumpUntil([] { return ShownHint().empty(); }, 500)) << "the hint stays up";
}

// With delayed full menus, resting on the expand button expands the menu after
// the pause of the bar's hint window (a second), not before.
TEST_F(RecentMenuFixture, RestingOnTheExpandButtonExpandsAfterTheHintPause) {
  M->SetShowFullMenusAfterDelay(true);
  OpenTools();
  TdxBarSubMenuControl* W = MenuOf(Tools);
  RECT Mark = W->MarkRect();
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&Mark), 2);
  MoveTo(CentreOf(Mark));
  DWORD Start = GetTickCount();
  EXPECT_EQ(1, W->MarkButtonState());
  EXPECT_FALSE(PumpUntil(
      [&] {
        return Shown() != std::vector<std::string>{"A", "C"};
      },
      750))
      << "expanded before the hint's pause";
  ASSERT_TRUE(PumpUntil([&] { return Shown().size() == All.size(); }, 3000));
  EXPECT_GE(GetTickCount() - Start, 950u);
}

// Opened by the mouse (nothing selected): resting four seconds expands it.
TEST_F(RecentMenuFixture, FourSecondsAfterOpeningTheMenuExpands) {
  M->SetShowFullMenusAfterDelay(true);
  ClickAt(CentreOf(ScreenRectOf(Bar->GetBarControl(), Tools)));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Tools) != nullptr; }, 2000));
  DWORD Start = GetTickCount();
  EXPECT_FALSE(PumpUntil(
      [&] {
        return Shown() != std::vector<std::string>{"A", "C"};
      },
      int(kMenuExpandDelay) - 1000))
      << "expanded before its time";
  ASSERT_TRUE(PumpUntil([&] { return Shown().size() == All.size(); }, 3000));
  EXPECT_GE(GetTickCount() - Start, 3900u);
}

// With delayed full menus, a key that moves the selection starts the pause again:
// resting after it, the expand button is highlighted, the menu is not expanded.
TEST_F(RecentMenuFixture, RestingAfterTheKeysMoveTheSelectionHighlightsTheExpandButton) {
  M->SetShowFullMenusAfterDelay(true);
  ClickAt(CentreOf(ScreenRectOf(Bar->GetBarControl(), Tools)));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Tools) != nullptr; }, 2000));
  TdxBarSubMenuControl* W = MenuOf(Tools);
  ASSERT_EQ("", SelectedIn(W)) << "opened by the mouse, nothing is selected";
  Wait(1500);
  TapAndPump(VK_DOWN);
  ASSERT_EQ("A", SelectedIn(W));
  ASSERT_TRUE(PumpUntil([&] { return W->MarkButtonState() != 0 || Shown().size() == All.size(); }, 6000));
  EXPECT_EQ((std::vector<std::string>{"A", "C"}), Shown()) << "the menu expanded";
  EXPECT_EQ(1, W->MarkButtonState()) << "the expand button is not highlighted";
}

// ---- a menu taller than the screen

struct TallMenuFixture : BarMenuFixture {
  TdxBarPopupMenu* Popup = nullptr;
  void SetUp() override {
    BarMenuFixture::SetUp();
    Popup = TdxBarPopupMenu::Create(Form);
    for (int I = 0; I < 80; ++I)
      Button("Entry" + std::to_string(I), "Entry " + std::to_string(I), Popup->GetItemLinks());
    Popup->PopupForOwner(100, 100, 0, 0, false, nullptr, false, nullptr);
    ASSERT_TRUE(Window());
  }
  TdxBarSubMenuControl* Window() { return dynamic_cast<TdxBarSubMenuControl*>(Popup->BarWindow()); }
  RECT ScreenRect(const RECT& Client) {
    RECT R = Client;
    MapWindowPoints(Window()->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    return R;
  }
};

TEST_F(TallMenuFixture, ItIsCutToTheWorkAreaAndScrollsUnderTheMouseIgnoringClicks) {
  TdxBarSubMenuControl* W = Window();
  RECT Bounds = QueryWindowRect(W->GetHandle());
  RECT WorkArea = MonitorWorkAreaAt(POINT{100, 100});
  EXPECT_EQ(WorkArea.bottom, Bounds.bottom);
  EXPECT_EQ(0, W->GetTopIndex());
  EXPECT_TRUE(W->HasMoreBelow());
  EXPECT_FALSE(W->IsScrolled());
  // Resting on the bottom scroll button scrolls down step by step.
  RECT Items = W->ScrollArea();
  RECT Bottom = ScreenRect(RECT{Items.left, Items.bottom - 4, Items.right, Items.bottom - 2});
  MoveTo(CentreOf(Bottom));
  ASSERT_TRUE(PumpUntil([&] { return W->GetTopIndex() >= 2; }, 3000));
  EXPECT_TRUE(W->IsScrolled());
  // A click meanwhile runs nothing and leaves the menu open.
  ClickAt(CentreOf(Bottom));
  EXPECT_TRUE(Clicked.empty());
  EXPECT_TRUE(Window());
  // Away from the buttons the scrolling stops.
  MoveTo(POINT{700, 700});
  ASSERT_TRUE(Settle());
  const int Stopped = W->GetTopIndex();
  // Through two of the button's steps, and a loaded machine's margin.
  EXPECT_FALSE(
      PumpUntil([&] { return W->GetTopIndex() != Stopped; }, 2 * int(W->GetPainter()->MenuScrollInterval()) + 200));
  W->CloseBar();
}

TEST_F(TallMenuFixture, TheKeyboardSelectionScrollsIntoView) {
  TdxBarSubMenuControl* W = Window();
  W->SelectItemControl(Popup->GetItemLinks()->GetShownLink(0)->GetControl());
  TapAndPump(VK_END);
  EXPECT_EQ("Entry79", SelectedIn(W));
  EXPECT_GT(W->GetTopIndex(), 0);
  RECT Last = Popup->GetItemLinks()->GetShownLink(79)->GetItemRect();
  RECT Items = W->ScrollArea();
  EXPECT_FALSE(IsRectEmpty(&Last));
  EXPECT_LE(Last.bottom, Items.bottom);
  TapAndPump(VK_HOME);
  EXPECT_EQ(0, W->GetTopIndex());
  W->CloseBar();
}

// Walking a too-tall menu from one end to the other and back: the arrows follow
// what is left to scroll to and never hide an entry.
TEST_F(TallMenuFixture, ScrollArrowsShowOnlyTowardsMoreEntriesAndHideNone) {
  TdxBarSubMenuControl* W = Window();
  W->SelectItemControl(Popup->GetItemLinks()->GetShownLink(0)->GetControl());
  struct Step {
    const char* Name;
    WORD Key;
    int Repeat;
    bool Scrolled, MoreBelow;
  };
  const Step Steps[] = {
      {"opened", 0, 0, false, true},
      {"to the end", VK_END, 1, true, false},
      {"back a way", VK_UP, 60, true, true},
      {"to the top", VK_HOME, 1, false, true},
  };
  for (const Step& S : Steps) {
    for (int I = 0; I < S.Repeat; ++I) TapAndPump(S.Key);
    EXPECT_EQ(S.Scrolled, W->IsScrolled()) << S.Name;
    EXPECT_EQ(S.MoreBelow, W->HasMoreBelow()) << S.Name;
    ExpectScrollDrawing(W, S.Name);
    if (S.Key == VK_UP) SaveScreenshot("tallmenu-scrolled");
  }
  W->CloseBar();
}

// ---- the tear-off caption

// Steps that run one by one from a timer while a modal loop holds the thread.
struct TStepScript {
  std::vector<std::function<void()>> Steps;
  size_t Next = 0;
  bool Done() const { return Next >= Steps.size(); }
};
TStepScript* RunningScript = nullptr;

void CALLBACK RunScriptStep(HWND, UINT, UINT_PTR Id, DWORD) {
  if (!RunningScript || RunningScript->Done()) {
    KillTimer(nullptr, Id);
    return;
  }
  RunningScript->Steps[RunningScript->Next++]();
}

COLORREF ScreenPixel(POINT P) {
  Settle();
  HDC Screen = GetDC(nullptr);
  COLORREF C = GetPixel(Screen, P.x, P.y);
  ReleaseDC(nullptr, Screen);
  return C;
}

struct TearOffFixture : BarMenuFixture {
  TdxBar* Tools = nullptr;
  int Detaching = 0;

  void SetUp() override {
    BarMenuFixture::SetUp();
    Tools = M->GetBars()->Add();
    Tools->SetCaption("File tools");
    Button("Cut", "Cu&t", Tools->GetItemLinks());
    Button("Copy", "&Copy", Tools->GetItemLinks());
    Tools->SetDockingStyle(dsTop);
    File->SetDetachable(true);
    File->SetDetachingBar(Tools->PositionInCollection());
    File->OnDetaching = TNotifyEvent(this, &TearOffFixture::Detached);
  }
  void Detached(TObject*) { ++Detaching; }
  TdxBarSubMenuControl* OpenFileByClick() {
    ClickAt(CentreOf(ScreenRectOf(Bar->GetBarControl(), File)));
    PumpUntil([&] { return MenuOf(File) != nullptr; }, 2000);
    return MenuOf(File);
  }
  // Presses the hot caption of the open File menu and runs Steps, one per tick,
  // inside the drag; answers once the drag has ended.
  void DragCaption(std::vector<std::function<void()>> Steps) {
    TStepScript Script{std::move(Steps)};
    RunningScript = &Script;
    UINT_PTR Timer = SetTimer(nullptr, 0, 120, &RunScriptStep);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    EXPECT_TRUE(PumpUntil([&] { return Script.Done() && !BarDesignControllerInstance()->IsDragging(); }, 5000))
        << "the drag did not end";
    KillTimer(nullptr, Timer);
    RunningScript = nullptr;
    SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
  }
  RECT ToolsRect() const {
    TCustomdxBarControl* W = Tools->GetBarControl();
    return W && W->HandleAllocated() ? QueryWindowRect(W->GetHandle()) : RECT{0, 0, 0, 0};
  }
};

TEST_F(TearOffFixture, TheCaptionOfADetachableMenuLiesAboveItsEntriesAndLightsUnderTheMouse) {
  TdxBarSubMenuControl* W = OpenFileByClick();
  ASSERT_TRUE(W);
  RECT Caption = W->DetachCaptionRect();
  ASSERT_FALSE(IsRectEmpty(&Caption));
  RECT Window = QueryWindowRect(W->GetHandle());
  EXPECT_LT(Caption.top - Window.top, 4) << "the caption heads the menu";
  EXPECT_LE(Caption.bottom, ScreenRectOf(W, New).top) << "the first entry lies below the caption";
  POINT Grip = CentreOf(Caption);
  COLORREF Cold = ScreenPixel(Grip);
  MoveTo(Grip);
  EXPECT_EQ(1, W->GetTearOffState());
  EXPECT_EQ(W, M->GetHintObject()) << "no hint asked for the caption";
  COLORREF Hot = ScreenPixel(Grip);
  EXPECT_NE(Cold, Hot) << "the caption looks the same under the mouse";
  EXPECT_EQ(static_cast<COLORREF>(ColorToRGB(clActiveCaption)), Hot);
  MoveTo(CentreOf(ScreenRectOf(W, Open)));
  EXPECT_EQ(0, W->GetTearOffState());
  EXPECT_NE(W, M->GetHintObject());
  EXPECT_EQ(Cold, ScreenPixel(Grip));
  W->CloseBar();
  Pump();
  // A menu of an item that cannot be torn off has no caption.
  ClickAt(CentreOf(ScreenRectOf(Bar->GetBarControl(), Edit)));
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Edit) != nullptr; }, 2000));
  RECT None = MenuOf(Edit)->DetachCaptionRect();
  EXPECT_TRUE(IsRectEmpty(&None));
}

TEST_F(TearOffFixture, TheCaptionsHintGoesWhenTheMouseMoves) {
  TdxBarSubMenuControl* W = OpenFileByClick();
  ASSERT_TRUE(W);
  const POINT Grip = CentreOf(W->DetachCaptionRect());
  MoveTo(Grip);
  ASSERT_TRUE(PumpUntil([] { return ShownHint() == "Drag to make this menu float"; }, 3000));
  MoveTo(POINT{Grip.x + 3, Grip.y});
  EXPECT_EQ(1, W->GetTearOffState()) << "still on the caption";
  EXPECT_TRUE(PumpUntil([] { return ShownHint().empty(); }, 500)) << "the hint stays up";
}

TEST_F(TearOffFixture, DraggingTheCaptionAwayFloatsTheBarAndTheEndOfTheDragDecidesItsFate) {
  enum TEnd { Release, DragBack, Escape };
  const struct {
    const char* Name;
    TEnd End;
    bool BarKept, MenuBack;
  } Cases[] = {
      {"release", Release, true, false},
      {"drag back", DragBack, false, true},
      {"Esc", Escape, false, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Detaching = 0;
    Tools->SetVisible(false);
    Tools->SetDockingStyle(dsTop);
    TdxBarSubMenuControl* W = OpenFileByClick();
    ASSERT_TRUE(W);
    POINT Grip = CentreOf(W->DetachCaptionRect());
    MoveTo(Grip);
    ASSERT_EQ(1, W->GetTearOffState());
    POINT Away{Grip.x + 150, Grip.y + 120};
    bool MenuOpenWhileOut = true, BarOutWhileOut = false;
    RECT WhileOut{0, 0, 0, 0};
    DragCaption({
        [&] {
          SendMouse(POINT{Grip.x, Grip.y + 40}, 0);
        },
        [&] { SendMouse(Away, 0); },
        [&] {
          MenuOpenWhileOut = MenuOf(File) != nullptr;
          BarOutWhileOut = Tools->GetVisible() && Tools->GetDockingStyle() == dsNone;
          WhileOut = ToolsRect();
          if (C.End == Release) SendButton(MOUSEEVENTF_LEFTUP);
          if (C.End == DragBack) SendMouse(Grip, 0);
          if (C.End == Escape) {
            SendKey(VK_ESCAPE, true);
            SendKey(VK_ESCAPE, false);
          }
        },
    });
    EXPECT_EQ(1, Detaching);
    EXPECT_FALSE(MenuOpenWhileOut) << "the menu stayed open while its bar was out";
    EXPECT_TRUE(BarOutWhileOut) << "the bar did not come out floating";
    EXPECT_NEAR(Away.x, (WhileOut.left + WhileOut.right) / 2, 2) << "the bar does not follow the cursor";
    EXPECT_NEAR(Away.y, (WhileOut.top + WhileOut.bottom) / 2, 2);
    EXPECT_EQ(C.BarKept, Tools->GetVisible());
    if (C.BarKept) {
      EXPECT_EQ(dsNone, Tools->GetDockingStyle());
      EXPECT_EQ(WhileOut.left, Tools->GetFloatLeft()) << "the place of the kept bar is not stored";
      EXPECT_EQ(WhileOut.top, Tools->GetFloatTop());
    }
    EXPECT_EQ(C.MenuBack, PumpUntil([&] { return MenuOf(File) != nullptr; }, 1000));
    EXPECT_EQ(nullptr, GetCapture());
    if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
    Pump();
  }
}

TEST_F(TearOffFixture, AMenuWhoseDetachingBarIsItsOwnMenuBarIsNotDraggedOut) {
  File->SetDetachingBar(Bar->PositionInCollection());
  TdxBarSubMenuControl* W = OpenFileByClick();
  ASSERT_TRUE(W);
  POINT Grip = CentreOf(W->DetachCaptionRect());
  MoveTo(Grip);
  DragCaption({[&] { SendMouse(POINT{Grip.x + 100, Grip.y + 100}, 0); }, [&] { SendButton(MOUSEEVENTF_LEFTUP); }});
  EXPECT_EQ(1, Detaching) << "the detaching event fires on every press";
  EXPECT_EQ(W, MenuOf(File)) << "the menu closed";
  EXPECT_EQ(dsTop, Bar->GetDockingStyle());
  EXPECT_TRUE(Bar->GetVisible());
  EXPECT_FALSE(Tools->GetVisible());
}

// The drag runs inside the press on the menu it closes; a menu window freed
// meanwhile must not be touched again, and the menu comes back through its entry.
TEST_F(TearOffFixture, AMenuWindowFreedDuringTheDragComesBackThroughItsEntry) {
  TdxBarSubMenuControl* W = OpenFileByClick();
  ASSERT_TRUE(W);
  POINT Grip = CentreOf(W->DetachCaptionRect());
  MoveTo(Grip);
  ASSERT_EQ(1, W->GetTearOffState());
  DragCaption({
      [&] {
        SendMouse(POINT{Grip.x + 100, Grip.y + 100}, 0);
      },
      [&] {
        File->GetItemLinks()->DestroyBarControl();
        SendMouse(Grip, 0);
      },
  });
  EXPECT_FALSE(Tools->GetVisible());
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(File) != nullptr; }, 1000)) << "the menu did not come back";
  TdxBarSubMenuControl* Again = MenuOf(File);
  EXPECT_EQ(Again->GetOwnerControl(), Bar->GetBarControl()->SelectedItemControl());
  EXPECT_EQ(3, Again->GetItemLinks()->ShownLinkCount());
}

// A handler that fails while the bar comes out ends the drag: the failure is
// reported, the mouse is free and the keys reach the bars again.
TEST_F(TearOffFixture, AFailureDuringTheDragEndsItAndTheKeysWorkAgain) {
  struct TFailures {
    int Reported = 0;
    void Fail(TdxBarManager*, TdxBar* B) {
      if (B->GetVisible()) throw std::runtime_error("no room for the bar");
    }
    void Report(TObject*, const Exception&) { ++Reported; }
  } Failures;
  M->OnBarVisibleChange = TdxBarVisibleChangeEvent(&Failures, &TFailures::Fail);
  TExceptionEvent Saved = Application->OnException;
  Application->OnException = TExceptionEvent(&Failures, &TFailures::Report);
  TdxBarSubMenuControl* W = OpenFileByClick();
  ASSERT_TRUE(W);
  POINT Grip = CentreOf(W->DetachCaptionRect());
  MoveTo(Grip);
  DragCaption({[&] { SendMouse(POINT{Grip.x + 150, Grip.y + 120}, 0); }, [&] { SendButton(MOUSEEVENTF_LEFTUP); }});
  Application->OnException = Saved;
  M->OnBarVisibleChange = nullptr;
  EXPECT_EQ(1, Failures.Reported);
  EXPECT_FALSE(BarDesignControllerInstance()->IsDragging());
  EXPECT_EQ(nullptr, GetCapture());
  if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
  Pump();
  OpenFileByKeys();
}

// ---- an open menu whose entries change, and its picture for a fade

// The window height an open menu has for Rows entries of Row pixels (Rest: frame).
TEST_F(BarMenuFixture, AnOpenMenuWhoseEntriesChangeIsLaidOutAgain) {
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  const RECT First = W->GetItemLinks()->GetShownLink(0)->GetItemRect();
  const int Row = First.bottom - First.top, Opened = W->GetHeight(), Top = W->GetTop();
  const RECT Work = MonitorWorkAreaAt(POINT{W->GetLeft(), W->GetTop()});
  std::vector<TdxBarButton*> Added;
  auto Add = [&](int N) {
    for (int I = 0; I < N; ++I)
      Added.push_back(Button("Extra" + std::to_string(Added.size()), "Extra", File->GetItemLinks()));
  };
  auto Remove = [&](int N) {
    for (int I = 0; I < N && !Added.empty(); ++I) {
      Free(Added.back());
      Added.pop_back();
    }
  };
  auto LastShownBottom = [&] {
    int Bottom = 0;
    for (int I = 0; I < W->GetItemLinks()->ShownLinkCount(); ++I)
      Bottom = std::max<int>(Bottom, W->GetItemLinks()->GetShownLink(I)->GetItemRect().bottom);
    return Bottom;
  };
  const int Many = (Work.bottom - Work.top) / Row + 10;
  struct Step {
    const char* What;
    std::function<void()> Change;
    int ExtraRows;  // -1: taller than the work area
    bool ScrollToEnd;
  };
  const Step Steps[] = {
      {"two entries added", [&] { Add(2); }, 2, false},
      {"one taken away", [&] { Remove(1); }, 1, false},
      {"all added ones taken away", [&] { Remove(1); }, 0, false},
      {"more than the screen holds", [&] { Add(Many); }, -1, true},
      {"the last ones taken away while scrolled to the end", [&] { Remove(Many - 3); }, 3, false},
  };
  for (const Step& S : Steps) {
    S.Change();
    Pump();
    ASSERT_EQ(W, MenuOf(File)) << S.What << ": the menu closed";
    RECT R = QueryWindowRect(W->GetHandle());
    EXPECT_EQ(Top, R.top) << S.What;
    EXPECT_GE(R.left, Work.left) << S.What;
    EXPECT_LE(R.right, Work.right) << S.What;
    EXPECT_LE(R.bottom, Work.bottom) << S.What << ": the menu left the screen";
    if (S.ExtraRows >= 0) {
      EXPECT_EQ(Opened + S.ExtraRows * Row, R.bottom - R.top) << S.What;
      EXPECT_EQ(0, W->GetTopIndex()) << S.What << ": everything fits, nothing stays scrolled away";
      EXPECT_FALSE(W->HasMoreBelow()) << S.What;
      // No empty space below the last entry.
      EXPECT_EQ(W->ItemsRect().bottom, LastShownBottom()) << S.What;
    } else {
      EXPECT_EQ(Work.bottom, R.bottom) << S.What << ": cut to the space below its item";
      EXPECT_TRUE(W->HasMoreBelow()) << S.What;
    }
    if (S.ScrollToEnd) {
      W->MakeControlVisible(W->GetItemLinks()->GetShownLink(W->GetItemLinks()->ShownLinkCount() - 1)->GetControl());
      ASSERT_GT(W->GetTopIndex(), 0) << S.What;
    }
  }
  SaveScreenshot("menu-after-entries-changed");
}

// A menu bar with a font of its own opens its menus, and they their nested menus,
// in that font.
TEST_F(BarMenuFixture, MenusTakeTheFontOfTheBarTheyOpenFrom) {
  Bar->GetFont()->SetHeight(-21);
  ASSERT_TRUE(Bar->GetUseOwnFont());
  Pump();
  ASSERT_EQ(-21, Bar->GetBarControl()->GetFont()->GetHeight()) << "the bar's window";
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  EXPECT_EQ(-21, W->GetFont()->GetHeight());
  TapAndPump(VK_END);
  TapAndPump(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Recent) != nullptr; }, 2000));
  EXPECT_EQ(-21, MenuOf(Recent)->GetFont()->GetHeight());
}

// Entries added to an open menu under the manager's bar-update lock wait for its
// end: the menu keeps its size meanwhile and is laid out once when the lock ends.
TEST_F(BarMenuFixture, AnOpenMenuChangedUnderTheUpdateLockIsLaidOutWhenItEnds) {
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  const RECT First = W->GetItemLinks()->GetShownLink(0)->GetItemRect();
  const int Row = First.bottom - First.top, Opened = W->GetHeight();
  M->LockBarsUpdate();
  Button("Save", "&Save", File->GetItemLinks());
  Button("Close", "&Close", File->GetItemLinks());
  Pump();
  EXPECT_EQ(Opened, W->GetHeight()) << "laid out under the lock";
  M->UnlockBarsUpdate();
  Pump();
  ASSERT_EQ(W, MenuOf(File));
  EXPECT_EQ(Opened + 2 * Row, W->GetHeight());
  EXPECT_EQ(5, W->GetItemLinks()->ShownLinkCount());
  RECT Last = W->GetItemLinks()->GetShownLink(4)->GetItemRect();
  EXPECT_FALSE(IsRectEmpty(&Last)) << "the last new entry has its place";
}

// A fade takes the window's picture through WM_PRINT: printed into a memory
// bitmap, the menu shows its frame and its entries as it does on the screen.
TEST_F(BarMenuFixture, AMenuPrintedIntoABitmapShowsWhatTheScreenShows) {
  M->SetMenuAnimations(maFade);
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  Pump();
  RECT R = QueryWindowRect(W->GetHandle());
  const int Width = R.right - R.left, Height = R.bottom - R.top;
  TOwned<TBitmap> Printed(TBitmap::Create()), Screen(TBitmap::Create());
  for (TBitmap* B : {Printed.get(), Screen.get()}) {
    B->SetPixelFormat(pf32bit);
    B->SetSize(Width, Height);
  }
  const COLORREF Unpainted = RGB(255, 0, 255);
  HDC DC = Printed->GetCanvas()->GetHandle();
  HBRUSH Fill = CreateSolidBrush(Unpainted);
  RECT All{0, 0, Width, Height};
  FillRect(DC, &All, Fill);
  DeleteObject(Fill);
  SendMessageW(W->GetHandle(), WM_PRINT, reinterpret_cast<WPARAM>(DC),
               PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  HDC ScreenDC = GetDC(nullptr);
  BitBlt(Screen->GetCanvas()->GetHandle(), 0, 0, Width, Height, ScreenDC, R.left, R.top, SRCCOPY);
  ReleaseDC(nullptr, ScreenDC);
  GdiFlush();
  int Left = 0, Differ = 0;
  for (int Y = 0; Y < Height; ++Y) {
    auto* P = static_cast<RGBQUAD*>(Printed->ScanLine(Y));
    auto* S = static_cast<RGBQUAD*>(Screen->ScanLine(Y));
    for (int X = 0; X < Width; ++X) {
      if (RGB(P[X].rgbRed, P[X].rgbGreen, P[X].rgbBlue) == Unpainted) ++Left;
      if (P[X].rgbRed != S[X].rgbRed || P[X].rgbGreen != S[X].rgbGreen || P[X].rgbBlue != S[X].rgbBlue) ++Differ;
    }
  }
  EXPECT_EQ(0, Left) << "parts of the window were not printed";
  EXPECT_EQ(0, Differ) << "of " << Width * Height << " pixels";
  // The entries' captions: each row holds pixels of the text colour.
  for (TdxBarItem* Item : {static_cast<TdxBarItem*>(New), static_cast<TdxBarItem*>(Open)}) {
    RECT E = ScreenRectOf(W, Item);
    OffsetRect(&E, -R.left, -R.top);
    // Background and text at least: the caption's pixels differ from the entry's fill.
    const RGBQUAD Fill = static_cast<RGBQUAD*>(Printed->ScanLine(E.top + 1))[E.right - 3];
    int Text = 0;
    for (int Y = E.top; Y < E.bottom; ++Y) {
      auto* P = static_cast<RGBQUAD*>(Printed->ScanLine(Y));
      for (int X = E.left + (E.right - E.left) / 4; X < E.right - 4; ++X)
        Text += P[X].rgbRed != Fill.rgbRed || P[X].rgbGreen != Fill.rgbGreen || P[X].rgbBlue != Fill.rgbBlue;
    }
    EXPECT_GT(Text, 10) << Item->GetName() << ": no caption printed";
  }
  if (const char* Folder = std::getenv("SONVELT_SCREENSHOTS"); Folder && *Folder)
    Printed->SaveToFile(std::string(Folder) + "\\menu-printed.bmp");
}

// Esc in an edit inside a menu gives the edit its item's text back and keeps the
// menu open with the edit selected; a second Esc closes the menu.
TEST_F(BarMenuFixture, EscInAnEditOfAMenuUndoesTheEditThenClosesTheMenu) {
  TdxBarEdit* Find = TdxBarEdit::Create(Form);
  Find->SetName("Find");
  Find->SetCaption("Find");
  Find->SetText("abc");
  File->GetItemLinks()->AddItem(Find);
  OpenFileByKeys();
  TdxBarSubMenuControl* W = MenuOf(File);
  ASSERT_TRUE(W);
  RECT At = ScreenRectOf(W, Find);
  ClickAt(POINT{At.right - 10, (At.top + At.bottom) / 2});
  auto* C = dynamic_cast<TdxBarWinControl*>(W->GetItemLinks()->GetShownLink(3)->GetControl());
  ASSERT_TRUE(C && C->IsEditing()) << "a click on the edit did not start editing";
  TapAndPump('X');
  TapAndPump('Y');
  wchar_t Text[32] = {};
  GetWindowTextW(C->InnerWindow(), Text, 32);
  ASSERT_NE(std::wstring(L"abc"), Text) << "typing reached no edit";
  TapAndPump(VK_ESCAPE);
  ASSERT_EQ(W, MenuOf(File)) << "the first Esc closed the menu";
  EXPECT_FALSE(C->IsEditing());
  EXPECT_FALSE(IsWindowVisible(C->InnerWindow())) << "the typed text still shows";
  EXPECT_EQ("abc", Find->GetText()) << "the edit did not get its text back";
  EXPECT_EQ("Find", SelectedIn(W)) << "the edit stays selected";
  TapAndPump(VK_ESCAPE);
  EXPECT_FALSE(MenuOf(File)) << "the second Esc left the menu open";
}

// A control whose popup menu is a bar popup menu offers it its keys: the menu's
// items take their shortcuts.
TEST_F(PopupMenuFixture, ThePopupMenuTakesItsItemsShortcuts) {
  static_cast<TdxBarButton*>(Popup->GetItemLinks()->GetLink(0)->GetItem())->SetShortCut(VK_F6);
  IcxPopupMenuIntf* Intf = Popup;
  const struct {
    WORD Key;
    bool Taken;
    std::vector<std::string> Clicks;
  } Cases[] = {{VK_F7, false, {}}, {VK_F6, true, {"Cut"}}};
  for (const auto& K : Cases) {
    Clicked.clear();
    TMessage Msg{WM_KEYDOWN, K.Key, 0, 0};
    EXPECT_EQ(K.Taken, Intf->IsShortCutKey(Msg)) << K.Key;
    EXPECT_EQ(K.Clicks, Clicked) << K.Key;
  }
}

}  // namespace
