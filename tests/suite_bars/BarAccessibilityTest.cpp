// Keyboard navigation over real bar windows (keys pressed through SendInput and
// taken by the manager's keyboard hook), the helper tree of dock sites, toolbars and
// caption buttons, key tips, and what accessibility clients are told.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "framework/Interfaces.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemAccessibility.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSpinEdit.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarSubMenuControl.h"
#include "suite/bars/BarWindowAccessibility.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {
void Press(std::vector<WORD> Held, WORD Key) {
  std::vector<INPUT> In;
  auto Add = [&In](WORD K, bool Down) { In.push_back(KeyInput(K, Down)); };
  for (WORD H : Held) Add(H, true);
  Add(Key, true);
  Add(Key, false);
  for (auto It = Held.rbegin(); It != Held.rend(); ++It) Add(*It, false);
  SendInput(static_cast<UINT>(In.size()), In.data(), sizeof(INPUT));
  Pump();
}

struct BarKeyboardFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Menu = nullptr;
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  std::vector<std::string> Clicked;

  // The menu bar with One, an in-place edit Find and Two.
  void ShowEditBetweenButtons() {
    Button(Menu, "One");
    Add(Menu, TdxBarEdit::Create(Form), "Find");
    Button(Menu, "Two");
    Show({Menu});
  }
  bool FindIsEditing() {
    TdxBarItemControl* C = Menu->GetItemLinks()->GetShownLink(1)->GetControl();
    return C && C->IsEditing();
  }
  // The menu bar with a File menu that shows its recently used entries first:
  // New and Save of New, Rare, Save, Other.
  void ShowRecentFileMenu() {
    M->SetStyle(bmsEnhanced);
    M->SetMenusShowRecentItemsFirst(true);
    auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
    for (const char* Name : {"New", "Rare", "Save", "Other"}) {
      TdxBarItem* B = TdxBarButton::Create(Form);
      B->SetName(Name);
      B->SetCaption(Name);
      TdxBarItemLink* L = File->GetItemLinks()->AddItem(B);
      L->SetMostRecentlyUsed(std::string(Name) == "New" || std::string(Name) == "Save");
    }
    Show({Menu});
  }

  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    M->SetHideFloatingBarsWhenInactive(false);
    Menu = NewBar("Menu", dsTop, 0);
    Menu->SetIsMainMenu(true);
    SetForegroundWindow(Form->GetHandle());
    SetFocus(Form->GetHandle());
    Pump();
  }
  void TearDown() override {
    Nav->EndKeyboardMode();
    Nav->ClearNavigationMode();
    Free(M);
    BarFormFixture::TearDown();
  }
  TdxBar* NewBar(const std::string& Caption, TdxBarDockingStyle Style, int Row) {
    TdxBar* Bar = M->GetBars()->Add();
    Bar->SetCaption(Caption);
    Bar->SetDockingStyle(Style);
    Bar->SetRow(Row);
    // The walks go through the links alone: no quick-customizing mark among them.
    Bar->SetAllowQuickCustomizing(false);
    return Bar;
  }
  // Bars are shown once their items are in (a shown bar does not grow for new links).
  void Show(std::initializer_list<TdxBar*> Bars) {
    for (TdxBar* Bar : Bars) Bar->SetVisible(true);
    Pump();
  }
  TdxBarItem* Add(TdxBar* Bar, TdxBarItem* Item, const std::string& Name) {
    Item->SetName(Name);
    Item->SetCaption(Name);
    Bar->GetItemLinks()->AddItem(Item);
    Pump();
    return Item;
  }
  TdxBarButton* Button(TdxBar* Bar, const std::string& Name) {
    auto* B = static_cast<TdxBarButton*>(Add(Bar, TdxBarButton::Create(Form), Name));
    B->OnClick = TNotifyEvent(this, &BarKeyboardFixture::ItemClicked);
    return B;
  }
  void ItemClicked(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->GetName()); }
  // What the user sees: the active bar window (a menu by the entry that opened
  // it) and its highlighted item.
  std::string Shown() {
    TCustomdxBarControl* W = TopActiveBarControl();
    if (!W) return "";
    TdxBarItemControl* C = W->SelectedItemControl();
    std::string Name = W->GetText();
    if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(W))
      Name = Menu->GetOwnerControl() ? Menu->GetOwnerControl()->LinkedItem()->GetName() + " menu" : "menu";
    return Name + ":" + (C ? C->LinkedItem()->GetName() : "-");
  }
  TdxBarAccessibilityHelper* HelperOf(TdxBarItem* Item, TdxBar* Bar) {
    for (int I = 0; I < Bar->GetItemLinks()->ShownLinkCount(); ++I) {
      TdxBarItemLink* L = Bar->GetItemLinks()->GetShownLink(I);
      if (L->GetItem() == Item && L->GetControl()) return L->GetControl()->GetIAccessibilityHelper();
    }
    return nullptr;
  }
  struct TStep {
    std::vector<WORD> Held;
    WORD Key;
    std::string Expected;
  };
  void Walk(const std::vector<TStep>& Steps) {
    for (size_t I = 0; I < Steps.size(); ++I) {
      Press(Steps[I].Held, Steps[I].Key);
      EXPECT_EQ(Steps[I].Expected, Shown()) << "step " << I << " key " << Steps[I].Key;
    }
  }
};

// A horizontal toolbar: Left and Right step through the links with wrap, over an
// item that cannot be selected; Up and Down find nothing above or below; Tab goes
// on to the next toolbar of the dock site (the one left stops being active) and
// wraps back.
TEST_F(BarKeyboardFixture, HorizontalToolbarKeysWrapAndSkipWhatCannotBeSelected) {
  Button(Menu, "One");
  Button(Menu, "Two");
  Add(Menu, TdxBarStatic::Create(Form), "Label");
  Button(Menu, "Three")->SetEnabled(false);
  Button(Menu, "Four");
  TdxBar* Tools = NewBar("Tools", dsTop, 1);
  Button(Tools, "Cut");
  Button(Tools, "Copy");
  Show({Menu, Tools});
  Walk({
      {{}, VK_MENU, "Menu:-"},
      {{}, VK_RIGHT, "Menu:One"},
      {{}, VK_RIGHT, "Menu:Two"},
      {{}, VK_RIGHT, "Menu:Three"},
      {{}, VK_RIGHT, "Menu:Four"},
      {{}, VK_RIGHT, "Menu:One"},
      {{}, VK_LEFT, "Menu:Four"},
      {{}, VK_DOWN, "Menu:Four"},
      {{}, VK_UP, "Menu:Four"},
      {{}, VK_TAB, "Tools:Cut"},
      {{}, VK_TAB, "Tools:Copy"},
      {{}, VK_TAB, "Menu:One"},
      {{VK_SHIFT}, VK_TAB, "Tools:Copy"},
      {{VK_SHIFT}, VK_TAB, "Tools:Cut"},
      {{}, VK_LEFT, "Tools:Copy"},
  });
  EXPECT_TRUE(Clicked.empty());
}

// A toolbar docked at the left runs its links from top to bottom: Up and Down
// step with wrap, Left and Right search beside the item (nothing there).
TEST_F(BarKeyboardFixture, VerticalToolbarTurnsTheArrows) {
  TdxBar* Side = NewBar("Side", dsLeft, 0);
  Button(Side, "A");
  Button(Side, "B");
  Button(Side, "C");
  Show({Side});
  ASSERT_TRUE(Side->GetBarControl()->IsVertical());
  Nav->ChangeSelectedObject(HelperOf(Side->GetItemLinks()->GetShownLink(0)->GetItem(), Side));
  ASSERT_EQ("Side:A", Shown());
  Walk({
      {{}, VK_DOWN, "Side:B"},
      {{}, VK_DOWN, "Side:C"},
      {{}, VK_DOWN, "Side:A"},
      {{}, VK_UP, "Side:C"},
      {{}, VK_RIGHT, "Side:C"},
      {{}, VK_LEFT, "Side:C"},
      {{}, VK_UP, "Side:B"},
  });
}

// The controller's own record (what Esc and the mouse end) is not used by items:
// moving between two items of one window never clears the window's selection in
// between, moving to another window does.
TEST_F(BarKeyboardFixture, MovingBetweenItemsOfOneWindowKeepsItsSelection) {
  TdxBarItem* One = Button(Menu, "One");
  TdxBarItem* Two = Button(Menu, "Two");
  TdxBar* Tools = NewBar("Tools", dsTop, 1);
  TdxBarItem* Cut = Button(Tools, "Cut");
  Show({Menu, Tools});
  TdxBarAccessibilityHelper* HOne = HelperOf(One, Menu);
  TdxBarAccessibilityHelper* HTwo = HelperOf(Two, Menu);
  TdxBarAccessibilityHelper* HCut = HelperOf(Cut, Tools);
  HOne->SelectHelper(false);
  ASSERT_EQ("Menu:One", Shown());
  EXPECT_EQ(nullptr, Nav->StoredSelection());
  HOne->Deselect(HTwo);
  EXPECT_EQ("Menu:One", Shown()) << "the window kept its selection until the next item took it";
  EXPECT_TRUE(Menu->GetBarControl()->IsActive());
  HTwo->SelectHelper(false);
  EXPECT_EQ("Menu:Two", Shown());
  HTwo->Deselect(HCut);
  EXPECT_EQ(nullptr, Menu->GetBarControl()->SelectedItemControl()) << "leaving for another window clears it";
}

// Caption buttons are reached by the keyboard; Space and Enter click one and
// deselect it, Esc closes the window without a click.
TEST_F(BarKeyboardFixture, SpaceAndEnterOnACaptionButtonClickIt) {
  TdxBar* Float = NewBar("Float", dsNone, 0);
  Button(Float, "A");
  TdxBarCaptionButtons* Buttons = Float->GetCaptionButtons();
  std::vector<int> Clicks(2);
  TdxBarCaptionButton* B[2] = {Buttons->AddButton(), Buttons->AddButton()};
  struct TCounter {
    int* Count;
    void Click(TObject*) { ++*Count; }
  } Counters[2] = {{&Clicks[0]}, {&Clicks[1]}};
  for (int I = 0; I < 2; ++I) {
    B[I]->SetRect(RECT{4 + 16 * I, 2, 18 + 16 * I, 16});
    B[I]->OnClick = TNotifyEvent(&Counters[I], &TCounter::Click);
  }
  Show({Float});
  const struct {
    WORD Key;
    int Button;
    std::vector<int> Clicks;
  } Cases[] = {{VK_SPACE, 0, {1, 0}}, {VK_RETURN, 1, {1, 1}}, {VK_ESCAPE, 0, {1, 1}}};
  for (const auto& C : Cases) {
    TdxBarAccessibilityHelper* H = B[C.Button]->GetIAccessibilityHelper();
    Nav->ChangeSelectedObject(H);
    ASSERT_EQ(H, Nav->CurrentSelectedObject());
    EXPECT_EQ(cbsHot, B[C.Button]->GetState()) << "a selected caption button shows hot";
    Press({}, C.Key);
    EXPECT_EQ(C.Clicks, Clicks) << "key " << C.Key;
    EXPECT_EQ(nullptr, Nav->CurrentSelectedObject());
    EXPECT_EQ(cbsNormal, B[C.Button]->GetState());
  }
}

// A floating toolbar's caption buttons stand in its caption, above the first row
// of items: Up from that row reaches the button above, Down from the button the
// item of the first row below it, Up from the second row that first row.
TEST_F(BarKeyboardFixture, UpAndDownReachTheCaptionButtonsOfAFloatingToolbar) {
  TdxBar* Float = NewBar("Float", dsNone, 0);
  for (const char* Name : {"Aaaaaa", "Bbbbbb", "Cccccc", "Dddddd"}) Button(Float, Name);
  TdxBarCaptionButton* Caption = Float->GetCaptionButtons()->AddButton();
  Float->SetFloatClientWidth(1);
  Show({Float});
  TCustomdxBarControl* W = Float->GetBarControl();
  ASSERT_TRUE(W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()));
  TdxBarItemLinks* Links = Float->GetItemLinks();
  auto Rect = [&](int I) { return W->ItemScreenRect(Links->GetLink(I)->GetControl()); };
  // The link of the first row under the caption button.
  RECT Button = Caption->GetIAccessibilityHelper()->ScreenBounds();
  ASSERT_FALSE(IsRectEmpty(&Button));
  const RECT Frame = QueryWindowRect(W->GetHandle());
  EXPECT_EQ(Frame.top, Button.top - Caption->GetRect().top) << "the caption's place on the screen";
  ASSERT_LT(Rect(0).bottom, Rect(Links->GetCount() - 1).bottom) << "more than one row";
  int Below = -1;
  for (int I = 0; I < Links->GetCount(); ++I) {
    RECT R = Rect(I);
    if (R.top == Rect(0).top && R.left < Button.right && Button.left < R.right) Below = I;
  }
  ASSERT_GE(Below, 0) << "a first-row item under the caption button";
  TdxBarItem* Under = Links->GetLink(Below)->GetItem();
  int Second = -1;
  for (int I = 0; I < Links->GetCount() && Second < 0; ++I) {
    RECT R = Rect(I);
    if (R.top >= Rect(Below).bottom && R.left < Rect(Below).right && Rect(Below).left < R.right) Second = I;
  }
  ASSERT_GE(Second, 0) << "a second-row item under that one";

  Nav->ChangeSelectedObject(HelperOf(Links->GetLink(Second)->GetItem(), Float));
  Press({}, VK_UP);
  EXPECT_EQ(HelperOf(Under, Float), Nav->CurrentSelectedObject()) << "Up from the second row";
  Press({}, VK_UP);
  EXPECT_EQ(Caption->GetIAccessibilityHelper(), Nav->CurrentSelectedObject()) << "Up from the first row";
  Press({}, VK_DOWN);
  EXPECT_EQ(HelperOf(Under, Float), Nav->CurrentSelectedObject()) << "Down from the caption button";
}

TEST_F(BarKeyboardFixture, TheHelperTreeFollowsRowsColumnsAndReversedCaptionButtons) {
  TdxBar* Second = NewBar("Second", dsBottom, 0);
  TdxBar* Third = NewBar("Third", dsBottom, 0);
  TdxBar* Fourth = NewBar("Fourth", dsBottom, 1);
  TdxBar* Float = NewBar("Float", dsNone, 0);
  for (TdxBar* Bar : {Menu, Second, Third, Fourth, Float}) Button(Bar, Bar->GetCaption() + "Item");
  for (int I = 0; I < 3; ++I) Float->GetCaptionButtons()->AddButton();
  Show({Menu, Second, Third, Fourth, Float});
  TdxDockControl* Bottom = Second->GetBarControl()->GetDockSite();
  ASSERT_TRUE(Bottom);
  ASSERT_EQ(2, Bottom->RowCount());
  ASSERT_EQ(2, Bottom->GetRow(0)->ColumnCount());
  TdxBarAccessibilityHelper* Site = Bottom->GetIAccessibilityHelper();
  TdxBarAccessibilityHelper* FourthHelper = Fourth->GetBarControl()->GetIAccessibilityHelper();
  EXPECT_EQ(3, Site->ChildCount());
  EXPECT_EQ(FourthHelper, Site->ChildHelper(2));
  EXPECT_EQ(2, Site->IndexOfChildHelper(FourthHelper));
  EXPECT_EQ(Site, FourthHelper->ParentHelper());
  EXPECT_EQ(1, Menu->GetBarControl()->GetDockSite()->GetIAccessibilityHelper()->ChildCount());

  // A toolbar: its item controls, then its caption buttons, last to first.
  TdxBarAccessibilityHelper* Window = Float->GetBarControl()->GetIAccessibilityHelper();
  EXPECT_EQ(nullptr, Window->ParentHelper()) << "a floating toolbar has no dock site";
  ASSERT_EQ(2, Window->ChildCount());
  TdxBarAccessibilityHelper* Buttons = Window->ChildBarHelper(1);
  ASSERT_EQ(Float->GetCaptionButtons()->GetIAccessibilityHelper(), Buttons);
  ASSERT_EQ(3, Buttons->ChildCount());
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(Float->GetCaptionButtons()->GetButton(2 - I)->GetIAccessibilityHelper(), Buttons->ChildHelper(I));
    EXPECT_EQ(I, Buttons->IndexOfChildHelper(Float->GetCaptionButtons()->GetButton(2 - I)->GetIAccessibilityHelper()));
  }
  // The mark is kept by the toolbar but is no child of it.
  TdxBarAccessibilityHelper* Mark = static_cast<TdxBarControl*>(Float->GetBarControl())->GetMarkAccessibilityHelper();
  EXPECT_EQ(Window, Mark->ParentHelper());
  EXPECT_EQ(-1, Window->IndexOfChildHelper(Mark));
}

TEST_F(BarKeyboardFixture, DefaultAndUniqueKeyTips) {
  struct {
    std::string Caption;
    TShortCut ShortCut;
    std::string KeyTip;
    std::string Expected;
  } Cases[] = {
      {"&Open", static_cast<TShortCut>(0x4000 | 'S'), "", "S"},    // Ctrl+S wins over the caption
      {"E&xit", static_cast<TShortCut>(0x4000 | VK_F5), "", "X"},  // Ctrl+F5 is no letter
      {"Plain", 0, "", "Y"},
      {"&Open", 0, "Quartz", "Qua"},            // assigned, cut to three
      {"&Open", 0, "\u00d6ffnen", "\u00d6ff"},  // three letters, not three bytes
  };
  for (const auto& C : Cases) {
    TdxBarButton* B = Button(Menu, "B" + std::to_string(Menu->GetItemLinks()->GetCount()));
    B->SetCaption(C.Caption);
    B->SetShortCut(C.ShortCut);
    B->SetKeyTip(C.KeyTip);
  }
  Show({Menu});
  for (int I = 0; I < static_cast<int>(std::size(Cases)); ++I) {
    const auto& C = Cases[I];
    TdxBarAccessibilityHelper* H = Menu->GetItemLinks()->GetShownLink(I)->GetControl()->GetIAccessibilityHelper();
    ASSERT_TRUE(H) << C.Caption;
    EXPECT_EQ(C.Expected, H->KeyTipText()) << C.Caption;
  }
  // Made unique among the menu bar's items.
  std::vector<TdxBarKeyTipData*> List;
  Menu->GetBarControl()->GetIAccessibilityHelper()->BuildKeyTipList(List);
  std::vector<std::string> Tips;
  for (TdxBarKeyTipData* D : List) {
    Tips.push_back(D->KeyTip);
    Free(D);
  }
  EXPECT_EQ((std::vector<std::string>{"S", "X", "Y", "Qua", "\u00d6ff"}), Tips);
}

// An item whose control is made anew while the keys have it selected (its style's
// font changed) loses the selection: the bar shows no new control as selected
// that was never chosen.
TEST_F(BarKeyboardFixture, AControlMadeAnewWhileSelectedTakesTheSelectionAlong) {
  TdxBarButton* One = Button(Menu, "One");
  Button(Menu, "Two");
  Show({Menu});
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:One"}});
  TcxObjectLinkGuard Before(Menu->GetItemLinks()->GetLink(0)->GetControl());
  TcxStyle* Big = TcxStyle::Create(Form);
  One->SetStyle(0, Big);
  Big->GetFont()->SetSize(14);
  Pump();
  ASSERT_FALSE(Before.Alive()) << "the control was not made anew";
  EXPECT_EQ(nullptr, Menu->GetBarControl()->GetSelectedLink());
  EXPECT_EQ(std::string::npos, Shown().find("One"));
  One->SetStyle(0, nullptr);
  Free(Big);
}

// A key tip stands at the centre of a toolbar item and at the right and bottom of
// its anchor on a menu's icon column; an item that cannot be used shows its tip,
// and typing it runs nothing and leaves the key tips up.
TEST_F(BarKeyboardFixture, KeyTipRecordsTakeTheirPlaceAndWhetherTheItemCanBeUsed) {
  auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
  File->SetCaption("&File");
  Button(Menu, "Help")->SetCaption("&Help");
  for (const char* Name : {"Open", "Save"}) {
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetName(Name);
    B->SetCaption(std::string("&") + Name);
    B->OnClick = TNotifyEvent(this, &BarKeyboardFixture::ItemClicked);
    File->GetItemLinks()->AddItem(B);
  }
  static_cast<TdxBarItem*>(Form->FindComponent("Save"))->SetEnabled(false);
  Show({Menu});
  Press({VK_MENU}, 'F');
  auto* FileMenu = dynamic_cast<TdxBarSubMenuControl*>(File->GetItemLinks()->GetBarControl());
  ASSERT_TRUE(PumpUntil([&] { return FileMenu && FileMenu->IsActive(); }, 2000));

  struct TTip {
    std::string Text;
    POINT Base;
    int Horz, Vert;
    bool Enabled;
  };
  auto Tips = [](TdxBarAccessibilityHelper* Container) {
    std::vector<TdxBarKeyTipData*> List;
    Container->BuildKeyTipList(List);
    std::vector<TTip> Out;
    for (TdxBarKeyTipData* D : List) {
      Out.push_back({D->KeyTip, D->BasePoint, D->HorzAlign, D->VertAlign, D->Enabled});
      Free(D);
    }
    return Out;
  };
  std::vector<TTip> Bar = Tips(Menu->GetBarControl()->GetIAccessibilityHelper());
  ASSERT_EQ(2u, Bar.size());
  RECT Help = Menu->GetBarControl()->ItemScreenRect(Menu->GetItemLinks()->GetLink(1)->GetControl());
  EXPECT_EQ("H", Bar[1].Text);
  EXPECT_EQ((Help.left + Help.right) / 2, Bar[1].Base.x);
  EXPECT_EQ((Help.top + Help.bottom) / 2, Bar[1].Base.y);
  EXPECT_EQ(2, Bar[1].Horz);
  EXPECT_EQ(2, Bar[1].Vert);

  TdxBarAccessibilityHelper* MenuHelper = FileMenu->GetIAccessibilityHelper();
  std::vector<TTip> Entries = Tips(MenuHelper);
  ASSERT_EQ(2u, Entries.size());
  POINT Origin{0, 0};
  ClientToScreen(FileMenu->GetHandle(), &Origin);
  RECT Save = FileMenu->ItemScreenRect(File->GetItemLinks()->GetLink(1)->GetControl());
  EXPECT_EQ("S", Entries[1].Text);
  EXPECT_EQ(Origin.x + FileMenu->GetIconAreaWidth() / 2, Entries[1].Base.x);
  EXPECT_EQ((Save.top + Save.bottom) / 2, Entries[1].Base.y);
  EXPECT_EQ(1, Entries[1].Horz);
  EXPECT_EQ(1, Entries[1].Vert);
  EXPECT_TRUE(Entries[0].Enabled);
  EXPECT_FALSE(Entries[1].Enabled);

  Nav->SetKeyTipsContainer(MenuHelper, "");
  ASSERT_TRUE(Nav->IsKeyTipsActive());
  Nav->DispatchNavigationKey('S', TShiftState{});
  Pump();
  EXPECT_TRUE(Clicked.empty()) << "a disabled entry ran";
  EXPECT_TRUE(Nav->IsKeyTipsActive()) << "the key tips went away";
  EXPECT_EQ(FileMenu, TopActiveBarControl()) << "the menu closed";
  Nav->SetKeyTipsContainer(MenuHelper, "");
  Nav->DispatchNavigationKey('O', TShiftState{});
  Pump();
  EXPECT_EQ(std::vector<std::string>{"Open"}, Clicked) << "an enabled entry's tip runs it";
}

// Accessibility clients get the tree, the window and visibility; location,
// navigation, value and default action are not offered; name and role are empty.
TEST_F(BarKeyboardFixture, IAccessibleAnswers) {
  TdxBarItem* One = Button(Menu, "One");
  Button(Menu, "Two");
  Show({Menu});
  TdxBarAccessibilityHelper* Bar = Menu->GetBarControl()->GetIAccessibilityHelper();
  IAccessible* A = Bar;
  VARIANT Self;
  VariantInit(&Self);
  Self.vt = VT_I4;
  Self.lVal = CHILDID_SELF;
  VARIANT First = Self;
  First.lVal = 1;

  long Count = -1;
  EXPECT_EQ(S_OK, A->get_accChildCount(&Count));
  EXPECT_EQ(3, Count) << "two items and the caption buttons";
  IDispatch* Child = nullptr;
  ASSERT_EQ(S_OK, A->get_accChild(First, &Child));
  ASSERT_TRUE(Child);
  IcxAccessibilityHelper* ChildHelper = nullptr;
  ASSERT_EQ(S_OK, Child->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&ChildHelper)));
  EXPECT_EQ(HelperOf(One, Menu), ChildHelper->AsObject());
  ChildHelper->Release();
  Child->Release();

  BSTR Name = nullptr;
  EXPECT_EQ(S_FALSE, A->get_accName(Self, &Name));
  EXPECT_EQ(nullptr, Name);
  // A child that is a helper of its own answers for itself, and nothing raises.
  EXPECT_EQ(E_INVALIDARG, A->get_accName(First, &Name));
  VARIANT Role;
  EXPECT_EQ(S_OK, A->get_accRole(Self, &Role));
  EXPECT_EQ(VT_I4, Role.vt);
  EXPECT_EQ(0, Role.lVal);
  VARIANT State;
  EXPECT_EQ(S_OK, A->get_accState(Self, &State));
  EXPECT_EQ(0, State.lVal);
  long X, Y, W, H;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->accLocation(&X, &Y, &W, &H, Self));
  VARIANT Out;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->accHitTest(10, 10, &Out));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->accNavigate(NAVDIR_FIRSTCHILD, Self, &Out));
  BSTR Text = nullptr;
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->get_accValue(Self, &Text));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->get_accDefaultAction(Self, &Text));
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, A->accDoDefaultAction(Self));

  // The parent chain: toolbar, dock site, then the standard object of the form's window.
  IDispatch* Parent = nullptr;
  ASSERT_EQ(S_OK, A->get_accParent(&Parent));
  IcxAccessibilityHelper* SiteHelper = nullptr;
  ASSERT_EQ(S_OK, Parent->QueryInterface(IID_IcxAccessibilityHelper, reinterpret_cast<void**>(&SiteHelper)));
  EXPECT_EQ(Menu->GetBarControl()->GetDockSite()->GetIAccessibilityHelper(), SiteHelper->AsObject());
  IDispatch* Top = nullptr;
  EXPECT_EQ(S_OK, static_cast<IAccessible*>(SiteHelper->AsObject())->get_accParent(&Top));
  ASSERT_TRUE(Top);
  IOleWindow* TopWindow = nullptr;
  ASSERT_EQ(S_OK, Top->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&TopWindow)));
  HWND Wnd = nullptr;
  TopWindow->GetWindow(&Wnd);
  EXPECT_EQ(Form->GetHandle(), Wnd);
  TopWindow->Release();
  Top->Release();
  SiteHelper->Release();
  Parent->Release();
}

// A client that holds a helper past its owner gets soft answers; the controller
// forgets a selected helper whose owner goes.
TEST_F(BarKeyboardFixture, AHelperWhoseOwnerWentAnswersSoftly) {
  TdxBarItem* One = Button(Menu, "One");
  TdxBar* Float = NewBar("Float", dsNone, 0);
  Button(Float, "A");
  TdxBarCaptionButton* Caption = Float->GetCaptionButtons()->AddButton();
  Caption->SetRect(RECT{2, 2, 16, 16});
  Show({Menu, Float});
  TInterfacePtr<IAccessible> Held(static_cast<IAccessible*>(HelperOf(One, Menu)));
  auto* Item = static_cast<TdxBarItemControlAccessibilityHelper*>(HelperOf(One, Menu));
  TdxBarAccessibilityHelper* CaptionHelper = Caption->GetIAccessibilityHelper();
  Nav->ChangeSelectedObject(CaptionHelper);
  ASSERT_EQ(CaptionHelper, Nav->StoredSelection());

  Free(One);  // its link and control go
  Float->GetCaptionButtons()->Delete(0);
  Pump();
  EXPECT_EQ(nullptr, Nav->StoredSelection());
  EXPECT_FALSE(Item->OwnerAlive());
  EXPECT_EQ(nullptr, Item->ItemControl());
  EXPECT_FALSE(Item->IsSelectable());
  EXPECT_EQ(nullptr, Item->FindNextInDirection(2));
  Item->SelectHelper(true);
  Item->Deselect(nullptr);
  long Count = -1;
  EXPECT_EQ(S_OK, Held->get_accChildCount(&Count));
  EXPECT_EQ(0, Count);
  VARIANT Self;
  VariantInit(&Self);
  Self.vt = VT_I4;
  Self.lVal = CHILDID_SELF;
  VARIANT State;
  EXPECT_EQ(S_OK, Held->get_accState(Self, &State));
  EXPECT_EQ(VT_EMPTY, State.vt);
  IDispatch* Parent = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(S_OK, Held->get_accParent(&Parent));
  EXPECT_EQ(nullptr, Parent);
}
// Menus opened from the main menu bar: Up and Down wrap over the entries (a
// disabled one is reached, a label is not, a group line is no entry), Tab and
// Shift+Tab act as Down and Up, Right in a menu moves the bar to its next menu,
// Left to the previous one, Esc closes the menu.
TEST_F(BarKeyboardFixture, MenuKeysWrapAndMoveBetweenTheMenusOfTheBar) {
  auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
  auto* Edit = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "Edit"));
  auto Entry = [this](TdxBarSubItem* Sub, TdxBarItem* Item, const std::string& Name) {
    Item->SetName(Name);
    Item->SetCaption(Name);
    return Sub->GetItemLinks()->AddItem(Item);
  };
  Entry(File, TdxBarButton::Create(Form), "New");
  Entry(File, TdxBarStatic::Create(Form), "Label");
  TdxBarItemLink* Open = Entry(File, TdxBarButton::Create(Form), "Open");
  Open->GetItem()->SetEnabled(false);
  Entry(File, TdxBarButton::Create(Form), "Exit")->SetBeginGroup(true);
  Entry(Edit, TdxBarButton::Create(Form), "Cut");
  Entry(Edit, TdxBarButton::Create(Form), "Copy");
  Show({Menu});
  Walk({
      {{}, VK_MENU, "Menu:-"},
      {{}, VK_RIGHT, "Menu:File"},
      {{}, VK_DOWN, "File menu:New"},
      {{}, VK_DOWN, "File menu:Open"},
      {{}, VK_DOWN, "File menu:Exit"},
      {{}, VK_DOWN, "File menu:New"},
      {{}, VK_UP, "File menu:Exit"},
      {{}, VK_TAB, "File menu:New"},
      {{VK_SHIFT}, VK_TAB, "File menu:Exit"},
      {{VK_SHIFT}, VK_TAB, "File menu:Open"},
      {{}, VK_RIGHT, "Edit menu:Cut"},
      {{}, VK_UP, "Edit menu:Copy"},
      {{}, VK_LEFT, "File menu:New"},
      {{}, VK_ESCAPE, "Menu:File"},
  });
  EXPECT_TRUE(Clicked.empty());
}

// Ctrl+Tab in an open menu, a nested one too, closes the menus and moves the keys
// from the menu bar on to the next toolbar with something to select (one without
// is passed over), Ctrl+Shift+Tab back from it, round past the first bar to the
// last; the arrows walk on there. In a popup menu, which no toolbar roots, it
// does nothing: the menu stays open as it was.
TEST_F(BarKeyboardFixture, CtrlTabInAMenuMovesFromTheMenuBarToTheNextToolbar) {
  auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
  auto Entry = [this](TdxBarItemLinks* Links, TdxBarItem* Item, const std::string& Name) {
    Item->SetName(Name);
    Item->SetCaption(Name);
    Links->AddItem(Item);
    return Item;
  };
  Entry(File->GetItemLinks(), TdxBarButton::Create(Form), "New");
  auto* Recent = static_cast<TdxBarSubItem*>(Entry(File->GetItemLinks(), TdxBarSubItem::Create(Form), "Recent"));
  Entry(Recent->GetItemLinks(), TdxBarButton::Create(Form), "Old");
  TdxBar* Tools = NewBar("Tools", dsTop, 1);
  Button(Tools, "Cut");
  Button(Tools, "Copy");
  TdxBar* Blank = NewBar("Blank", dsTop, 2);
  Add(Blank, TdxBarStatic::Create(Form), "Label");
  TdxBar* Side = NewBar("Side", dsLeft, 0);
  Button(Side, "A");
  Button(Side, "B");
  Show({Menu, Tools, Blank, Side});
  Walk({
      {{}, VK_MENU, "Menu:-"},
      {{}, VK_RIGHT, "Menu:File"},
      {{}, VK_DOWN, "File menu:New"},
      {{VK_CONTROL}, VK_TAB, "Tools:Cut"},
      {{}, VK_RIGHT, "Tools:Copy"},
      {{VK_CONTROL, VK_SHIFT}, VK_TAB, "Menu:File"},
      {{}, VK_DOWN, "File menu:New"},
      {{}, VK_DOWN, "File menu:Recent"},
      {{}, VK_RIGHT, "Recent menu:Old"},
      {{VK_CONTROL, VK_SHIFT}, VK_TAB, "Side:A"},
      {{}, VK_DOWN, "Side:B"},
      {{VK_CONTROL}, VK_TAB, "Menu:File"},
      {{}, VK_ESCAPE, ""},
  });
  for (TCustomdxBarControl* W : LiveBarControls())
    EXPECT_FALSE(dynamic_cast<TdxBarSubMenuControl*>(W) && W->HandleAllocated() && IsWindowVisible(W->GetHandle()))
        << "a menu stayed open";

  TdxBarPopupMenu* Popup = TdxBarPopupMenu::Create(Form);
  for (const char* Name : {"Paste", "Delete"}) Entry(Popup->GetItemLinks(), TdxBarButton::Create(Form), Name);
  POINT At = Form->ClientToScreen(POINT{150, 120});
  Popup->PopupForOwner(At.x, At.y, 0, 0, false, nullptr, false, nullptr);
  Pump();
  Walk({{{}, VK_DOWN, "menu:Paste"},
        {{VK_CONTROL}, VK_TAB, "menu:Paste"},
        {{VK_CONTROL, VK_SHIFT}, VK_TAB, "menu:Paste"}});
  EXPECT_TRUE(Popup->IsShowing());
  Walk({{{}, VK_ESCAPE, ""}});
  EXPECT_TRUE(Clicked.empty());
}

// On a menu bar docked at the left, Left in one of its menus closes the menu.
TEST_F(BarKeyboardFixture, LeftInAMenuOfAVerticalMenuBarClosesIt) {
  Menu->SetDockingStyle(dsLeft);
  auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
  TdxBarItem* New = TdxBarButton::Create(Form);
  New->SetName("New");
  New->SetCaption("New");
  File->GetItemLinks()->AddItem(New);
  Show({Menu});
  ASSERT_TRUE(Menu->GetBarControl()->IsVertical());
  Walk({{{}, VK_MENU, "Menu:-"},
        {{}, VK_DOWN, "Menu:File"},
        {{}, VK_RIGHT, "File menu:New"},
        {{}, VK_LEFT, "Menu:File"}});
}

// A menu showing recently used entries first: Ctrl+Down shows the rest, the
// selection staying; Down on the last shown entry shows the rest and moves on to
// the next entry, once. In a menu that shows everything, Ctrl+Down is Down.
TEST_F(BarKeyboardFixture, HiddenMenuEntriesComeWithCtrlDownOrDownOnTheLastShown) {
  ShowRecentFileMenu();
  auto Entries = [this]() {
    auto* W = dynamic_cast<TdxBarSubMenuControl*>(TopActiveBarControl());
    return W ? W->GetItemLinks()->ShownLinkCount() : 0;
  };
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:File"}, {{}, VK_DOWN, "File menu:New"}});
  ASSERT_EQ(2, Entries()) << "only the recent entries show";
  Walk({{{}, VK_DOWN, "File menu:Save"}, {{}, VK_DOWN, "File menu:Other"}});
  EXPECT_EQ(4, Entries());
  // Closed to the end, the menus show the recent entries again.
  Walk({{{}, VK_ESCAPE, "Menu:File"}, {{}, VK_ESCAPE, ""}});
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:File"}, {{}, VK_DOWN, "File menu:New"}});
  ASSERT_EQ(2, Entries());
  Press({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ(4, Entries());
  EXPECT_EQ("File menu:New", Shown());
  Press({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ("File menu:Rare", Shown());
}
// A menu that stays short when asked to show the rest (its window's popup
// handler collapses it again): Down from the helpers on the last shown entry
// tries once and then wraps as usual, instead of trying again and again.
struct TCollapseOnShow {
  int Shows = 0;
  void Collapse(TObject*) {
    ++Shows;
    SetMenusExpanded(false);
  }
};

TEST_F(BarKeyboardFixture, AMenuThatStaysShortTakesDownOnItsLastEntryAsUsual) {
  ShowRecentFileMenu();
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:File"}, {{}, VK_DOWN, "File menu:New"}});
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(TopActiveBarControl());
  ASSERT_NE(nullptr, W);
  TCollapseOnShow Spy;
  W->OnPopup = Bind(&Spy, &TCollapseOnShow::Collapse);
  Walk({{{}, VK_DOWN, "File menu:Save"}});
  // Down as the navigation through the helpers passes it.
  WORD Key = VK_DOWN;
  EXPECT_TRUE(W->GetIAccessibilityHelper()->ProcessNavigationKey(Key));
  Pump();
  EXPECT_EQ(1, Spy.Shows) << "one try at showing the rest";
  EXPECT_EQ("File menu:New", Shown());
  EXPECT_EQ(2, W->GetItemLinks()->ShownLinkCount());
}
// Tab onto an in-place edit selects it and starts editing.
TEST_F(BarKeyboardFixture, TabOntoAnEditStartsEditing) {
  ShowEditBetweenButtons();
  auto Editing = [&] { return FindIsEditing(); };
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:One"}, {{}, VK_TAB, "Menu:Find"}});
  EXPECT_TRUE(Editing()) << "Tab onto the edit starts editing";
}

// A top-level bar window keeps editing for Tab: an arrow onto an in-place edit
// only selects it.
TEST_F(BarKeyboardFixture, ArrowOntoAnEditOnlySelectsIt) {
  ShowEditBetweenButtons();
  auto Editing = [&] { return FindIsEditing(); };
  ASSERT_TRUE(Menu->GetBarControl()->BehaviorFlags() & 2);
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:One"}});
  EXPECT_FALSE(Editing());
  Walk({{{}, VK_RIGHT, "Menu:Find"}});
  EXPECT_FALSE(Editing()) << "Right onto the edit started editing";
}
}  // namespace

namespace {
// The mark of a toolbar too narrow for its buttons, reached by the keyboard:
// Space and Enter open its menu of hidden buttons with the first one selected,
// Esc closes that menu.
TEST_F(BarKeyboardFixture, SpaceAndEnterOnTheMarkOpenItsMenu) {
  TdxBar* Tools = NewBar("Tools", dsTop, 1);
  for (int I = 0; I < 60; ++I) Button(Tools, "B" + std::to_string(I));
  Show({Tools});
  auto* W = static_cast<TdxBarControl*>(Tools->GetBarControl());
  ASSERT_TRUE(W->HasMark());
  std::string FirstHidden;
  for (int I = 0; I < Tools->GetItemLinks()->ShownLinkCount() && FirstHidden.empty(); ++I) {
    RECT R = Tools->GetItemLinks()->GetShownLink(I)->GetItemRect();
    if (IsRectEmpty(&R)) FirstHidden = Tools->GetItemLinks()->GetShownLink(I)->GetItem()->GetName();
  }
  ASSERT_FALSE(FirstHidden.empty());
  for (WORD Key : {VK_SPACE, VK_RETURN}) {
    Nav->ChangeSelectedObject(W->GetMarkAccessibilityHelper());
    ASSERT_EQ(W->GetMarkAccessibilityHelper(), Nav->CurrentSelectedObject());
    Press({}, Key);
    ASSERT_TRUE(W->GetQuickPopup()) << "key " << Key;
    EXPECT_EQ(W->GetQuickPopup(), TopActiveBarControl()) << "key " << Key;
    EXPECT_EQ(":" + FirstHidden, Shown()) << "the popup's first button selected; key " << Key;
    Press({}, VK_ESCAPE);
    EXPECT_FALSE(W->GetQuickPopup()) << "key " << Key;
  }
  EXPECT_TRUE(Clicked.empty());
}
}  // namespace

namespace {
// Watches a bar window: whole-window repaints and the times it stopped being active.
struct TPaintSpy {
  TCustomdxBarControl* Window;
  TWndMethod Saved;
  int WholePaints = 0, Deactivations = 0;
  bool WasActive = true;
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_PAINT) {
      RECT Update{}, Client{};
      GetUpdateRect(Window->GetHandle(), &Update, FALSE);
      GetClientRect(Window->GetHandle(), &Client);
      if (EqualRect(&Update, &Client)) ++WholePaints;
    }
    Saved(Message);
    bool Active = Window->IsActive();
    if (WasActive && !Active) ++Deactivations;
    WasActive = Active;
  }
};

// Arrow keys walking the items of the menu bar repaint the items, not the whole
// window, and the window stays active all along.
TEST_F(BarKeyboardFixture, WalkingTheItemsOfAWindowNeitherDeactivatesNorRepaintsIt) {
  for (const char* Name : {"One", "Two", "Three", "Four"}) Button(Menu, Name);
  Show({Menu});
  Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:One"}});
  TCustomdxBarControl* W = Menu->GetBarControl();
  TPaintSpy Spy{W, W->WindowProc};
  W->WindowProc = Bind(&Spy, &TPaintSpy::WndProc);
  Walk({{{}, VK_RIGHT, "Menu:Two"},
        {{}, VK_RIGHT, "Menu:Three"},
        {{}, VK_RIGHT, "Menu:Four"},
        {{}, VK_RIGHT, "Menu:One"},
        {{}, VK_LEFT, "Menu:Four"}});
  W->WindowProc = Spy.Saved;
  EXPECT_EQ(0, Spy.Deactivations);
  EXPECT_EQ(0, Spy.WholePaints);
}
}  // namespace

namespace {
// Enter on a button the keys selected clicks it without drawing it pressed, and
// that is the control's business: the click's handler reads the button's
// UnclickAfterDoing as the user set it, and a value the handler sets stays.
struct TUnclickSpy {
  TdxBarButton* Button = nullptr;
  HWND Bar = nullptr;
  RECT Rect{};
  bool Set = false;
  bool SetTo = false;
  std::vector<bool> Seen;
  std::vector<COLORREF> Pixels;
  void Click(TObject*) {
    Seen.push_back(Button->GetUnclickAfterDoing());
    if (Set) Button->SetUnclickAfterDoing(SetTo);
    Pixels = PixelsOf(Bar, Rect);
  }
  // The bar's own surface: the screen catches up with a paint only once the
  // handler returns.
  static std::vector<COLORREF> PixelsOf(HWND Wnd, const RECT& R) {
    UpdateWindow(Wnd);
    std::vector<COLORREF> P;
    HDC DC = GetDC(Wnd);
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) P.push_back(GetPixel(DC, X, Y));
    ReleaseDC(Wnd, DC);
    return P;
  }
};

TEST_F(BarKeyboardFixture, EnterClicksAButtonUnpressedAndLeavesItsUnclickAfterDoingToTheUser) {
  Button(Menu, "One");
  auto* Save = Button(Menu, "Save");
  Show({Menu});
  TUnclickSpy Spy;
  Spy.Button = Save;
  Spy.Bar = Menu->GetBarControl()->GetHandle();
  Spy.Rect = Menu->GetItemLinks()->GetShownLink(1)->GetItemRect();
  Save->OnClick = Bind(&Spy, &TUnclickSpy::Click);
  const std::vector<COLORREF> AtRest = TUnclickSpy::PixelsOf(Spy.Bar, Spy.Rect);
  struct Case {
    bool User;
    bool Set, SetTo;
    bool After;
  };
  const Case Cases[] = {
      {true, false, false, true},
      {false, false, false, false},
      {true, true, false, false},
      {false, true, true, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "user " << C.User << ", handler sets " << C.Set << "/" << C.SetTo);
    Save->SetUnclickAfterDoing(C.User);
    Spy.Set = C.Set;
    Spy.SetTo = C.SetTo;
    Spy.Seen.clear();
    Walk({{{}, VK_MENU, "Menu:-"}, {{}, VK_RIGHT, "Menu:One"}, {{}, VK_RIGHT, "Menu:Save"}});
    Press({}, VK_RETURN);
    ASSERT_EQ(std::vector<bool>{C.User}, Spy.Seen) << "the handler ran once and read the user's value";
    EXPECT_EQ(C.After, Save->GetUnclickAfterDoing());
    EXPECT_TRUE(Spy.Pixels == AtRest) << "the button looked pressed or lit while its command ran";
    EXPECT_FALSE(Menu->GetItemLinks()->GetShownLink(1)->GetControl()->GetPressed());
  }
}
}  // namespace

namespace {
// A menu holding an edit, a combo and a spin edit between buttons, walked with
// real keys: Tab and Shift+Tab onto any of the three start editing it (the
// editor has the focus and takes what is typed next), an arrow onto one only
// selects it, and Tab out of an editor keeps its text and goes on.
TEST_F(BarKeyboardFixture, TabOntoAnEditComboOrSpinEditInAMenuStartsEditing) {
  auto* File = static_cast<TdxBarSubItem*>(Add(Menu, TdxBarSubItem::Create(Form), "File"));
  auto Entry = [&](TdxBarItem* Item, const std::string& Name) {
    Item->SetName(Name);
    Item->SetCaption(Name);
    File->GetItemLinks()->AddItem(Item);
    return Item;
  };
  Entry(TdxBarButton::Create(Form), "New");
  auto* Find = static_cast<TdxBarEdit*>(Entry(TdxBarEdit::Create(Form), "Find"));
  auto* Size = static_cast<TdxBarCombo*>(Entry(TdxBarCombo::Create(Form), "Size"));
  Size->GetItems()->Add("Small");
  Size->GetItems()->Add("Large");
  Entry(TdxBarSpinEdit::Create(Form), "Count");
  Entry(TdxBarButton::Create(Form), "Exit");
  Show({Menu});
  // The entry being edited, with the focus in its editor; "" when none.
  auto Editing = [&]() -> std::string {
    TCustomdxBarControl* W = TopActiveBarControl();
    auto* C = W ? dynamic_cast<TdxBarWinControl*>(W->SelectedItemControl()) : nullptr;
    if (!C || !C->IsEditing()) return "";
    HWND Focus = GetFocus();
    if (!Focus || (Focus != C->InnerWindow() && !IsChild(C->InnerWindow(), Focus))) return "no focus";
    return C->LinkedItem()->GetName();
  };
  struct Row {
    std::vector<WORD> Held;
    WORD Key;
    std::string Shown, Editing;
  };
  const Row Rows[] = {
      {{}, VK_MENU, "Menu:-", ""},
      {{}, VK_RIGHT, "Menu:File", ""},
      {{}, VK_DOWN, "File menu:New", ""},
      {{}, VK_TAB, "File menu:Find", "Find"},
      {{}, VK_TAB, "File menu:Size", "Size"},
      {{}, VK_TAB, "File menu:Count", "Count"},
      {{}, VK_TAB, "File menu:Exit", ""},
      {{VK_SHIFT}, VK_TAB, "File menu:Count", "Count"},
      {{VK_SHIFT}, VK_TAB, "File menu:Size", "Size"},
      {{VK_SHIFT}, VK_TAB, "File menu:Find", "Find"},
      {{VK_SHIFT}, VK_TAB, "File menu:New", ""},
      {{}, VK_DOWN, "File menu:Find", ""},
      {{}, VK_DOWN, "File menu:Size", ""},
      {{}, VK_DOWN, "File menu:Count", ""},
      {{}, VK_UP, "File menu:Size", ""},
  };
  for (size_t I = 0; I < std::size(Rows); ++I) {
    const Row& R = Rows[I];
    Press(R.Held, R.Key);
    EXPECT_EQ(R.Shown, Shown()) << "row " << I;
    EXPECT_EQ(R.Editing, Editing()) << "row " << I;
    if (I == 3) SaveScreenshot("menu-tab-into-edit");
  }
  // What a user does next: types into the edit Tab reached and tabs on.
  Walk({{{}, VK_ESCAPE, "Menu:File"}, {{}, VK_DOWN, "File menu:New"}, {{}, VK_TAB, "File menu:Find"}});
  ASSERT_EQ("Find", Editing());
  for (WORD Key : {WORD('A'), WORD('B')}) Press({}, Key);
  Press({}, VK_TAB);
  EXPECT_EQ("File menu:Size", Shown());
  EXPECT_EQ("ab", Find->GetText());
  EXPECT_EQ("Size", Editing());
  EXPECT_TRUE(Clicked.empty());
}
}  // namespace
