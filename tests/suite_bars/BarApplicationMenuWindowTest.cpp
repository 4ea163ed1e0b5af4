// The application menu's window opened for a small owner: the item list on the
// left, the extra pane (a hidden bar of its own) on the right, the buttons along
// the bottom; keys and clicks across the three, and everything freed together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Font.h"
#include "suite/bars/BarApplicationMenuControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarExtraPane.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "tests/suite_bars/BarMenuScrollPixels.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

// The owner the window asks for its buttons and its pane's size and entries.
class FakeApplicationMenu : public TdxBarPopupMenu, public IdxBarApplicationMenuOwner {
public:
  explicit FakeApplicationMenu(TComponent* AOwner) : TdxBarPopupMenu(AOwner) {
    Buttons.reset(new TdxBarApplicationMenuButtons(FakeApplicationMenu::GetBarManager()));
    List = TdxBarExtraPaneListItem::Create(FakeApplicationMenu::GetBarManager());
    List->SetCaption("Recent Documents");
  }
  TCustomdxBarControl* CreateBarControl() override {
    return TdxBarApplicationMenuControl::Create(nullptr, GetBarManager());
  }
  TdxBarApplicationMenuButtons* ApplicationMenuButtons() override { return Buttons.get(); }
  int ExtraPaneWidth() override { return Fixed; }
  double ExtraPaneWidthRatio() override { return Ratio; }
  int ExtraPaneEntryCount() override { return static_cast<int>(Entries.size()); }
  TdxBarExtraPaneEntry* ExtraPaneEntry(int Index) override { return Entries[static_cast<size_t>(Index)].get(); }
  TdxBarExtraPaneListItem* ExtraPaneListItem() override { return List; }

  void AddEntry(const std::string& Text) {
    Entries.emplace_back(TdxBarExtraPaneEntry::Create());
    Entries.back()->DisplayText = Text;
  }

  TOwned<TdxBarApplicationMenuButtons> Buttons;
  TdxBarExtraPaneListItem* List;
  std::vector<TOwned<TdxBarExtraPaneEntry>> Entries;
  int Fixed = 0;
  double Ratio = 0.5;
};

struct AppMenuFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  FakeApplicationMenu* Owner = nullptr;
  std::vector<std::string> Clicked;

  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    M->SetStyle(bmsXP);
    M->SetMenuAnimations(maNone);
    Owner = Construct<FakeApplicationMenu>(Form);
    Item("&New document");
    Item("&Open...");
    Item("&Save");
    Owner->AddEntry("Alpha.wav");
    Owner->AddEntry("Beta.wav");
    Owner->AddEntry("Gamma.wav");
    Button("&Options", 0);
    Button("E&xit", 0);
    SetForegroundWindow(Form->GetHandle());
    // The mouse stays off the menu unless a test moves it there.
    POINT Screen = ScreenSize();
    MoveTo(POINT{Screen.x - 2, Screen.y - 2});
    Pump();
  }
  void TearDown() override {
    Free(Owner);
    Owner = nullptr;
    BarFormFixture::TearDown();
  }

  TdxBarButton* NewButton(const std::string& Caption) {
    TdxBarButton* B = TdxBarButton::Create(M);
    B->SetCaption(Caption);
    B->OnClick = TNotifyEvent(this, &AppMenuFixture::ButtonClicked);
    return B;
  }
  void ButtonClicked(TObject* Sender) { Clicked.push_back(static_cast<TdxBarItem*>(Sender)->GetCaption()); }
  void Item(const std::string& Caption) { Owner->GetItemLinks()->AddItem(NewButton(Caption)); }
  TdxBarApplicationMenuButton* Button(const std::string& Caption, int Width) {
    TdxBarApplicationMenuButton* B = Owner->Buttons->Add();
    B->SetItem(NewButton(Caption));
    if (Width) B->SetWidth(Width);
    return B;
  }

  TdxBarApplicationMenuControl* Open() {
    auto* W = dynamic_cast<TdxBarApplicationMenuControl*>(Owner->GetItemLinks()->CreateBarControl());
    if (!W) return nullptr;
    RECT F = QueryWindowRect(Form->GetHandle());
    W->SetBounds(F.left + 20, F.top + 40, W->GetWidth(), W->GetHeight());
    W->ShowAnimated();
    Pump();
    return W;
  }
  void Close() { Owner->GetItemLinks()->DestroyBarControl(); }
  // Opened with the pane's entries reporting their clicks, after Steps taps of Down.
  TdxBarApplicationMenuControl* OpenAndWalkDown(int Steps) {
    Owner->List->OnClick = TNotifyEvent(this, &AppMenuFixture::ButtonClicked);
    TdxBarApplicationMenuControl* W = Open();
    for (int I = 0; W && I < Steps; ++I) Tap(VK_DOWN);
    Settle();
    return W;
  }
  // Taps Key; the caption where the keyboard's selection then is.
  static std::string Press(TdxBarApplicationMenuControl* W, WORD Key) {
    Tap(Key);
    Settle();
    TdxBarItemLink* L = W->KeyboardLink();
    return L && L->GetItem() ? L->GetItem()->GetCaption() : std::string("(none)");
  }
};

RECT ScreenRectOf(HWND Wnd) { return QueryWindowRect(Wnd); }

TEST_F(AppMenuFixture, ThreeAreasListPaneAndButtons) {
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  SaveScreenshot("appmenu-open");
  RECT Items = W->ItemsRect(), Pane = W->GetExtraPaneRect(), Buttons = W->GetButtonsRect();
  // The pane takes half the content (the ratio) right of the items.
  EXPECT_EQ(Items.right, Pane.left);
  EXPECT_EQ(Items.top, Pane.top);
  EXPECT_EQ(Items.bottom, Pane.bottom);
  EXPECT_EQ(W->GetExtraPaneWidth(), Pane.right - Pane.left);
  EXPECT_NEAR(0.5 * (Items.right - Items.left), W->GetExtraPaneWidth(), 0.5);
  EXPECT_GE(Buttons.top, Items.bottom + 4);
  // The pane's window fills the site placed on the pane's rectangle.
  TdxBarExtraPaneControl* PaneWindow = W->ExtraPaneWindow();
  ASSERT_NE(nullptr, PaneWindow);
  ASSERT_TRUE(PaneWindow->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(PaneWindow->GetHandle()));
  RECT PaneScreen = ScreenRectOf(PaneWindow->GetHandle()), Expected = W->ExtraPaneScreenRect();
  EXPECT_TRUE(EqualRect(&PaneScreen, &Expected))
      << PaneScreen.left << "," << PaneScreen.top << "," << PaneScreen.right << "," << PaneScreen.bottom << " vs "
      << Expected.left << "," << Expected.top << "," << Expected.right << "," << Expected.bottom;
  // The entries show in the pane, one under the other, after the list's header.
  TdxBarItemLinks* Entries = W->ExtraPaneLinks();
  std::vector<std::string> Captions;
  int LastTop = -1;
  for (int I = 0; I < Entries->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Entries->GetShownLink(I);
    RECT R = L->GetItemRect();
    EXPECT_FALSE(IsRectEmpty(&R)) << I;
    EXPECT_GT(R.top, LastTop);
    LastTop = R.top;
    Captions.push_back(L->GetItem()->GetCaption());
  }
  EXPECT_EQ((std::vector<std::string>{"Recent Documents", "&1 Alpha.wav", "&2 Beta.wav", "&3 Gamma.wav"}), Captions);
  // Both buttons show along the bottom, the row ending at the right.
  TdxBarItemLinks* ButtonLinks = W->GetButtonLinks();
  ASSERT_EQ(2, ButtonLinks->ShownLinkCount());
  EXPECT_EQ(Buttons.right, ButtonLinks->GetShownLink(1)->GetItemRect().right);
  Close();
}

TEST_F(AppMenuFixture, FixedPaneWidthKeepsItsProportionToTheText) {
  Owner->Fixed = 120;
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  double Small = static_cast<double>(W->GetExtraPaneWidth()) / W->GetTextSize();
  int SmallWidth = W->GetExtraPaneWidth();
  EXPECT_NEAR(120, SmallWidth, 120.0 * 3 / W->DefaultTextHeight());
  int Size = W->GetFont()->GetSize();
  Close();
  Owner->GetFont()->SetSize(Size * 2);
  W = Open();
  ASSERT_NE(nullptr, W);
  EXPECT_GT(W->GetExtraPaneWidth(), SmallWidth * 3 / 2);
  EXPECT_NEAR(Small, static_cast<double>(W->GetExtraPaneWidth()) / W->GetTextSize(), 0.1);
  RECT Pane = W->GetExtraPaneRect();
  EXPECT_EQ(W->GetExtraPaneWidth(), Pane.right - Pane.left);
  Close();
}

TEST_F(AppMenuFixture, WhileCustomizingNoPaneAndTheItemsTakeTheWidth) {
  int Bars = M->GetBars()->NumberOfItems();
  M->SetCustomizing(true);
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  EXPECT_EQ(nullptr, W->GetExtraPaneDockControl());
  EXPECT_EQ(nullptr, W->GetExtraPaneBar());
  EXPECT_EQ(Bars, M->GetBars()->NumberOfItems());
  RECT Items = W->ItemsRect(), Pane = W->GetExtraPaneRect(), Buttons = W->GetButtonsRect();
  EXPECT_TRUE(IsRectEmpty(&Pane));
  EXPECT_EQ(0, W->GetExtraPaneWidth());
  EXPECT_EQ(Buttons.left, Items.left);
  EXPECT_EQ(Buttons.right, Items.right);
  // Without a pane a child menu places itself.
  RECT Child{1, 2, 3, 4};
  EXPECT_FALSE(static_cast<TCustomdxBarControl*>(W)->GetChildMenuBounds(Child));
  EXPECT_EQ(1, Child.left);
  Close();
  M->SetCustomizing(false);
}

// A nested menu opened from the item list lies over the pane, exactly where the
// pane's window is on screen.
TEST_F(AppMenuFixture, ChildMenuOpensOverTheExtraPane) {
  TdxBarSubItem* SaveAs = TdxBarSubItem::Create(M);
  SaveAs->SetCaption("Save &as");
  SaveAs->GetItemLinks()->AddItem(NewButton("&Wave"));
  SaveAs->GetItemLinks()->AddItem(NewButton("A&iff"));
  Owner->GetItemLinks()->AddItem(SaveAs);
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  ASSERT_NE(nullptr, W->ExtraPaneWindow());
  RECT Pane = ScreenRectOf(W->ExtraPaneWindow()->GetHandle());
  Tap('A');
  ASSERT_TRUE(PumpUntil([&] { return W->GetChildBar() != nullptr; }));
  TCustomdxBarControl* Child = W->GetChildBar();
  ASSERT_NE(nullptr, Child);
  ASSERT_TRUE(Child->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Child->GetHandle()));
  RECT Placed = ScreenRectOf(Child->GetHandle());
  EXPECT_TRUE(EqualRect(&Placed, &Pane)) << Placed.left << "," << Placed.top << "," << Placed.right << ","
                                         << Placed.bottom << " vs " << Pane.left << "," << Pane.top << "," << Pane.right
                                         << "," << Pane.bottom;
  SaveScreenshot("appmenu-child");
  Tap(VK_ESCAPE);
  Settle();
  Close();
}

// A detachable sub-item's menu opened from the application menu has no tear-off
// caption (the menu tears nothing off); opened from a popup menu it has one.
TEST_F(AppMenuFixture, ADetachableSubItemsMenuTearsNothingOffHere) {
  TdxBarSubItem* Recent = TdxBarSubItem::Create(M);
  Recent->SetCaption("&Recent");
  Recent->SetDetachable(true);
  Recent->GetItemLinks()->AddItem(NewButton("&Wave"));
  Owner->GetItemLinks()->AddItem(Recent);
  // How much further the client lies from the window's top than from its left: a
  // tear-off caption's height.
  auto CaptionExtent = [](TCustomdxBarControl* Menu) {
    RECT Frame = ScreenRectOf(Menu->GetHandle());
    POINT Client{0, 0};
    ClientToScreen(Menu->GetHandle(), &Client);
    return (Client.y - Frame.top) - (Client.x - Frame.left);
  };
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  Tap('R');
  PumpUntil([&] { return W->GetChildBar() && IsWindowVisible(W->GetChildBar()->GetHandle()); });
  TCustomdxBarControl* Child = W->GetChildBar();
  ASSERT_TRUE(Child && Child->HandleAllocated() && IsWindowVisible(Child->GetHandle()));
  SaveScreenshot("appmenu-detachable-child");
  EXPECT_EQ(0, CaptionExtent(Child)) << "a tear-off caption in the application menu";
  Tap(VK_ESCAPE);
  Settle();
  Close();

  TdxBarPopupMenu* Popup = TdxBarPopupMenu::Create(Form);
  Popup->GetItemLinks()->AddItem(Recent);
  RECT F = QueryWindowRect(Form->GetHandle());
  Popup->PopupForOwner(F.left + 20, F.top + 40, 0, 0, false, nullptr, false, nullptr);
  ASSERT_NE(nullptr, Popup->BarWindow());
  Tap('R');
  PumpUntil([&] {
    TCustomdxBarControl* C = Popup->BarWindow() ? Popup->BarWindow()->GetChildBar() : nullptr;
    return C && IsWindowVisible(C->GetHandle());
  });
  Child = Popup->BarWindow() ? Popup->BarWindow()->GetChildBar() : nullptr;
  ASSERT_TRUE(Child && Child->HandleAllocated() && IsWindowVisible(Child->GetHandle()));
  EXPECT_GT(CaptionExtent(Child), 0) << "no tear-off caption in a popup menu";
  Popup->BarWindow()->CloseBar();
  Pump();
  Free(Popup);
}

// The pane's key tips go up through its site to the menu's object, whose last child the site is.
TEST_F(AppMenuFixture, PaneKeyTipsGoThroughTheSiteToTheMenu) {
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  ASSERT_NE(nullptr, W->ExtraPaneWindow());
  TdxBarAccessibilityHelper* MenuHelper = W->GetIAccessibilityHelper();
  TdxBarAccessibilityHelper* SiteHelper = W->GetExtraPaneDockControl()->GetIAccessibilityHelper();
  TdxBarAccessibilityHelper* PaneHelper = W->ExtraPaneWindow()->GetIAccessibilityHelper();
  int Last = MenuHelper->ChildCount() - 1;
  ASSERT_GE(Last, W->GetItemLinks()->ShownLinkCount());
  EXPECT_EQ(SiteHelper, MenuHelper->ChildHelper(Last));
  EXPECT_EQ(Last, MenuHelper->IndexOfChildHelper(SiteHelper));
  EXPECT_EQ(SiteHelper, PaneHelper->KeyTipParent());
  EXPECT_EQ(MenuHelper, SiteHelper->ParentBarHelper());
  EXPECT_EQ(MenuHelper, SiteHelper->KeyTipParent());
  // An entry's tip climbs from its own object to the menu's.
  TdxBarItemLinks* Entries = W->ExtraPaneLinks();
  TdxBarItemControl* Entry = Entries->GetShownLink(Entries->ShownLinkCount() - 1)->GetControl();
  ASSERT_NE(nullptr, Entry);
  TdxBarAccessibilityHelper* H = Entry->GetIAccessibilityHelper();
  for (int Depth = 0; H && H != MenuHelper && Depth < 8; ++Depth) H = H->KeyTipParent();
  EXPECT_EQ(MenuHelper, H);
  Close();
}

// Buttons wider than their row: those that fit show, the row right-aligned.
TEST_F(AppMenuFixture, ButtonRowShowsWhatFitsRightAligned) {
  Owner->Buttons->Clear();
  Button("One", 90);
  Button("Two", 90);
  Button("Three", 90);
  Button("Four", 900);
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  RECT Row = W->GetButtonsRect();
  TdxBarItemLinks* Links = W->GetButtonLinks();
  ASSERT_EQ(4, Links->ShownLinkCount());
  int Placed = 0, Right = Row.left;
  for (int I = 0; I < 4; ++I) {
    RECT R = Links->GetShownLink(I)->GetItemRect();
    if (IsRectEmpty(&R)) continue;
    ++Placed;
    EXPECT_GE(R.left, Row.left);
    EXPECT_LE(R.right, Row.right);
    Right = R.right;
  }
  EXPECT_GE(Placed, 1);
  EXPECT_LT(Placed, 4);
  EXPECT_EQ(Row.right, Right);
  RECT Last = Links->GetShownLink(3)->GetItemRect();
  EXPECT_TRUE(IsRectEmpty(&Last));
  Close();
}

// A click on a bottom button runs the application's button and closes the menu.
TEST_F(AppMenuFixture, ClickOnAButtonRunsTheApplicationsButton) {
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  TdxBarItemLink* Exit = W->GetButtonLinks()->GetShownLink(1);
  ClickAt(W->ClientPointToScreen(CentreOf(Exit->GetItemRect())));
  PumpUntil([&] { return !Clicked.empty(); });
  EXPECT_EQ((std::vector<std::string>{"E&xit"}), Clicked);
  EXPECT_FALSE(W->HandleAllocated() && IsWindowVisible(W->GetHandle()));
  Close();
}

// The buttons belong to the application menu's own collection: a popup of the
// bars that drops its passing entries (the toolbars list a right click on a
// toolbar opens) leaves them, and they still run the application's buttons.
TEST_F(AppMenuFixture, TheButtonsOutliveTheBarsOtherPopups) {
  TdxBar* Tools = M->GetBars()->Add();
  Tools->SetCaption("Tools");
  Tools->SetDockingStyle(dsTop);
  Tools->SetVisible(true);
  Tools->GetItemLinks()->AddItem(NewButton("Cut"));
  Pump();
  TCustomdxBarControl* ToolsWindow = Tools->GetBarControl();
  ASSERT_TRUE(ToolsWindow && ToolsWindow->HandleAllocated());
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  ASSERT_EQ(2, W->GetButtonLinks()->ShownLinkCount());
  Close();

  ClickAt(CentreOf(QueryWindowRect(ToolsWindow->GetHandle())), true);
  ASSERT_TRUE(PumpUntil([] { return BarDesignControllerInstance()->GetToolbarsPopup() != nullptr; }, 2000))
      << "no toolbars list";
  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([] { return !TopActiveBarControl(); }, 2000));

  W = Open();
  ASSERT_NE(nullptr, W);
  TdxBarItemLinks* Buttons = W->GetButtonLinks();
  ASSERT_EQ(2, Buttons->ShownLinkCount()) << "the buttons went with the other popup";
  EXPECT_EQ("E&xit", Buttons->GetShownLink(1)->GetItem()->GetCaption());
  ClickAt(W->ClientPointToScreen(CentreOf(Buttons->GetShownLink(1)->GetItemRect())));
  PumpUntil([&] { return !Clicked.empty(); });
  EXPECT_EQ((std::vector<std::string>{"E&xit"}), Clicked);
  Close();
}

// A button whose application button goes leaves the row.
TEST_F(AppMenuFixture, ARemovedButtonLeavesTheRow) {
  TdxBarButton* Options = Owner->Buttons->GetButton(0)->GetItem();
  Free(Options);
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  TdxBarItemLinks* Links = W->GetButtonLinks();
  ASSERT_EQ(1, Links->ShownLinkCount());
  EXPECT_EQ("E&xit", Links->GetShownLink(0)->GetItem()->GetCaption());
  Close();
}

// Accelerators reach the items, the pane's entries and the buttons; what is found
// is the window's own link, not the search's copy.
TEST_F(AppMenuFixture, AcceleratorsAcrossTheThreeAreas) {
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  const struct {
    WORD Key;
    TdxBarItemLinks* Links;
    std::string Caption;
  } Cases[] = {
      {'O', W->GetItemLinks(), "&Open..."},
      {'2', W->ExtraPaneLinks(), "&2 Beta.wav"},
      {'X', W->GetButtonLinks(), "E&xit"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TdxBarItemLink* Found = W->FindAcceleratorLink(C.Key, TShiftState(), nullptr);
    ASSERT_NE(nullptr, Found);
    EXPECT_EQ(C.Links, Found->GetOwnerLinks());
    EXPECT_EQ(C.Caption, Found->GetItem()->GetCaption());
  }
  EXPECT_EQ(nullptr, W->FindAcceleratorLink('Q', TShiftState(), nullptr));
  Close();
}

// A unique accelerator typed in the open menu runs its entry once, in any of the
// three areas, and closes the menu; a shared one only moves the selection on.
TEST_F(AppMenuFixture, AcceleratorKeysRunTheirEntryOnce) {
  Owner->List->OnClick = TNotifyEvent(this, &AppMenuFixture::ButtonClicked);
  const struct {
    WORD Key;
    std::string Runs;
  } Cases[] = {{'N', "&New document"}, {'2', "Recent Documents"}, {'X', "E&xit"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Runs);
    Clicked.clear();
    TdxBarApplicationMenuControl* W = Open();
    ASSERT_NE(nullptr, W);
    Tap(C.Key);
    PumpUntil([&] { return !Clicked.empty(); });
    EXPECT_EQ((std::vector<std::string>{C.Runs}), Clicked);
    EXPECT_FALSE(W->HandleAllocated() && IsWindowVisible(W->GetHandle()));
    Close();
  }
  EXPECT_EQ(1, Owner->List->GetItemIndex());

  // "&Save" and the button "&Send" share S.
  Button("&Send", 0);
  Clicked.clear();
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  std::vector<std::string> Seen;
  for (int I = 0; I < 3; ++I) {
    Tap('S');
    Settle();
    TdxBarItemLink* L = W->KeyboardLink();
    Seen.push_back(L ? L->GetItem()->GetCaption() : "(none)");
  }
  EXPECT_EQ((std::vector<std::string>{"&Save", "&Send", "&Save"}), Seen);
  EXPECT_TRUE(Clicked.empty());
  EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
  Close();
}

// Down walks the items, then the pane's entries, then the buttons and back; Up the
// other way; Tab in the pane goes on like Down.
TEST_F(AppMenuFixture, KeysWalkItemsPaneAndButtonsWithWrap) {
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  auto Step = [&](WORD Key) {
    std::string Caption = Press(W, Key);
    // One control shows selected, in the menu or the pane, and it is the
    // navigation controller's selected object.
    if (TdxBarItemLink* L = W->KeyboardLink()) {
      bool InPane = L->GetOwnerLinks() == W->ExtraPaneLinks();
      EXPECT_EQ(InPane ? nullptr : L, W->GetSelectedLink()) << Caption;
      EXPECT_EQ(InPane ? L : nullptr, W->ExtraPaneWindow()->GetSelectedLink()) << Caption;
      EXPECT_EQ(L->GetControl()->GetIAccessibilityHelper(), Nav->CurrentSelectedObject()) << Caption;
    }
    return Caption;
  };
  std::vector<std::string> Walk;
  for (int I = 0; I < 9; ++I) Walk.push_back(Step(VK_DOWN));
  // The pane's header label takes no selection.
  EXPECT_EQ((std::vector<std::string>{"&New document", "&Open...", "&Save", "&1 Alpha.wav", "&2 Beta.wav",
                                      "&3 Gamma.wav", "&Options", "E&xit", "&New document"}),
            Walk);
  EXPECT_EQ("E&xit", Step(VK_UP));
  EXPECT_EQ("&Options", Step(VK_UP));
  EXPECT_EQ("&3 Gamma.wav", Step(VK_UP));
  EXPECT_EQ("&Options", Step(VK_TAB));
  Close();
}

// The mouse moves the selection between the list and the pane without running
// anything; Enter then runs the entry under the mouse, once.
TEST_F(AppMenuFixture, MouseSelectionRunsNothingUntilEnter) {
  TdxBarApplicationMenuControl* W = OpenAndWalkDown(3);
  ASSERT_NE(nullptr, W);
  ASSERT_NE(nullptr, W->GetSelectedLink());
  EXPECT_EQ("&Save", W->GetSelectedLink()->GetItem()->GetCaption());
  TdxBarExtraPaneControl* Pane = W->ExtraPaneWindow();
  ASSERT_NE(nullptr, Pane);
  TdxBarItemLink* Beta = W->ExtraPaneLinks()->GetShownLink(2);
  TdxBarItemLink* OpenLink = W->GetItemLinks()->GetShownLink(1);
  auto Hover = [&](TCustomdxBarControl* In, TdxBarItemLink* L) {
    MoveTo(In->ClientPointToScreen(CentreOf(L->GetItemRect())));
    Settle();
  };
  Hover(Pane, Beta);
  EXPECT_EQ(Beta, W->KeyboardLink());
  EXPECT_EQ(nullptr, W->GetSelectedLink());
  Hover(W, OpenLink);
  EXPECT_EQ(OpenLink, W->GetSelectedLink());
  EXPECT_EQ(nullptr, Pane->GetSelectedLink());
  Hover(Pane, Beta);
  EXPECT_EQ(Beta, W->KeyboardLink());
  EXPECT_TRUE(Clicked.empty());
  EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
  Tap(VK_RETURN);
  PumpUntil([&] { return !Clicked.empty(); });
  EXPECT_EQ((std::vector<std::string>{"Recent Documents"}), Clicked);
  EXPECT_EQ(1, Owner->List->GetItemIndex());
  Close();
}

// In an item list taller than the screen a key that selects a hidden item scrolls
// it into view; selecting a button or a pane entry leaves the list where it is.
TEST_F(AppMenuFixture, OnlyTheItemListScrollsToTheSelection) {
  for (int I = 0; I < 80; ++I) Item("Entry " + std::to_string(I));
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  ASSERT_TRUE(W->HasMoreBelow());
  for (const char* Caption : {"E&xit", "&Options", "&3 Gamma.wav", "&2 Beta.wav", "&1 Alpha.wav"}) {
    EXPECT_EQ(Caption, Press(W, VK_UP));
    EXPECT_EQ(0, W->GetTopIndex()) << Caption;
  }
  EXPECT_EQ("Entry 79", Press(W, VK_UP));
  EXPECT_GT(W->GetTopIndex(), 0);
  RECT Shown = W->GetSelectedLink()->GetItemRect(), Items = W->ItemsRect();
  EXPECT_FALSE(IsRectEmpty(&Shown));
  EXPECT_GE(Shown.top, Items.top);
  EXPECT_LE(Shown.bottom, Items.bottom);
  SaveScreenshot("appmenu-scrolled");
  ExpectScrollDrawing(W, "the last entry selected");
  // The pane and the buttons stay inside the cut window; the buttons show their captions.
  RECT Client = W->GetClientRect(), Pane = W->GetExtraPaneRect(), Inside;
  IntersectRect(&Inside, &Pane, &Client);
  EXPECT_TRUE(EqualRect(&Inside, &Pane) && !IsRectEmpty(&Pane));
  EXPECT_TRUE(IsWindowVisible(W->GetExtraPaneDockControl()->GetHandle()));
  TMenuPixels Screen = TMenuPixels::FromScreen(W);
  for (int I = 0; I < W->GetButtonLinks()->ShownLinkCount(); ++I) {
    RECT Button = W->GetButtonLinks()->GetShownLink(I)->GetItemRect();
    IntersectRect(&Inside, &Button, &Client);
    EXPECT_TRUE(EqualRect(&Inside, &Button) && !IsRectEmpty(&Button));
    EXPECT_GT(Screen.Ink(Button), 0) << W->GetButtonLinks()->GetShownLink(I)->GetItem()->GetCaption();
  }
  int Top = W->GetTopIndex();
  EXPECT_EQ("&1 Alpha.wav", Press(W, VK_DOWN));
  EXPECT_EQ(Top, W->GetTopIndex());
  Close();
}

// Enter on a pane entry picks that entry of the list and closes the menu.
TEST_F(AppMenuFixture, EnterOnAPaneEntryPicksIt) {
  TdxBarApplicationMenuControl* W = OpenAndWalkDown(5);
  ASSERT_NE(nullptr, W);
  ASSERT_NE(nullptr, W->KeyboardLink());
  EXPECT_EQ("&2 Beta.wav", W->KeyboardLink()->GetItem()->GetCaption());
  Tap(VK_RETURN);
  PumpUntil([&] { return !Clicked.empty(); });
  EXPECT_EQ(1, Owner->List->GetItemIndex());
  EXPECT_EQ((std::vector<std::string>{"Recent Documents"}), Clicked);
  EXPECT_FALSE(W->HandleAllocated() && IsWindowVisible(W->GetHandle()));
  Close();
}

// The window's pane site, bar and bar window go with it; the manager keeps no bar.
TEST_F(AppMenuFixture, PaneDockAndBarAreFreedWithTheWindow) {
  int Bars = M->GetBars()->NumberOfItems();
  TdxBarApplicationMenuControl* W = Open();
  ASSERT_NE(nullptr, W);
  EXPECT_EQ(Bars + 1, M->GetBars()->NumberOfItems());
  TdxBar* Bar = W->GetExtraPaneBar();
  ASSERT_NE(nullptr, Bar);
  EXPECT_TRUE(Bar->GetHidden());
  EXPECT_FALSE(Bar->GetAllowCustomizing());
  EXPECT_FALSE(Bar->GetAllowQuickCustomizing());
  EXPECT_TRUE(Bar->GetNotDocking().Contains(dsNone));
  ASSERT_NE(nullptr, W->ExtraPaneWindow());
  HWND Pane = W->ExtraPaneWindow()->GetHandle();
  HWND Dock = W->GetExtraPaneDockControl()->GetHandle();
  TcxObjectLinkGuard BarAlive(Bar);
  Close();
  EXPECT_FALSE(BarAlive.Alive());
  EXPECT_EQ(Bars, M->GetBars()->NumberOfItems());
  EXPECT_FALSE(IsWindow(Pane));
  EXPECT_FALSE(IsWindow(Dock));
  // Opened again, it makes them anew.
  W = Open();
  ASSERT_NE(nullptr, W);
  EXPECT_EQ(Bars + 1, M->GetBars()->NumberOfItems());
  Close();
  EXPECT_EQ(Bars, M->GetBars()->NumberOfItems());
}

}  // namespace
