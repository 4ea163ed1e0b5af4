// Alt, F10 and item shortcuts typed on a form whose manager has a main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Menus.h"
#include "framework/Panel.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
// Records the roots that menu mode was entered on.
class TRootSpy : public TdxBarNavigationController {
public:
  std::vector<TdxBarAccessibilityHelper*> Roots;
  // Does not call the base class, so no real menu mode starts and the keys that follow still reach
  // the form as ordinary input.
  void SelectRootDefault(TdxBarAccessibilityHelper* Root) override { Roots.push_back(Root); }
};

// Sends the whole list in one call, so other input cannot fall between its keys, then pumps the
// messages. True presses and false releases; a list must release all it presses, or the key stays
// down for later tests.
void SendKeys(std::initializer_list<std::pair<WORD, bool>> Keys) {
  std::vector<INPUT> In;
  for (auto [Key, Down] : Keys) In.push_back(KeyInput(Key, Down));
  SendInput(static_cast<UINT>(In.size()), In.data(), sizeof(INPUT));
  Pump();
}

// Gives each test a visible main menu docked at the top and a spy in place of the navigation
// controller. Clicks on buttons made through Button() are gathered by name, in order.
struct BarMenuKeyFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TdxBar* Menu = nullptr;
  TRootSpy* Spy = nullptr;
  TdxBarNavigationController* Saved = nullptr;
  std::vector<std::string> Clicked;

  void SetUp() override {
    BarFormFixture::SetUp();
    M = NewManager();
    Menu = M->GetBars()->Add();
    Menu->SetCaption("Menu");
    Menu->SetIsMainMenu(true);
    Menu->SetDockingStyle(dsTop);
    Menu->SetVisible(true);
    Spy = new TRootSpy;
    Saved = ReplaceBarNavigationController(Spy);
    // SendInput goes to whichever window has the foreground and the focus, so both are set before
    // a test sends keys.
    SetForegroundWindow(Form->GetHandle());
    SetFocus(Form->GetHandle());
    Pump();
  }
  // The order matters: the manager goes while the spy is still installed, the saved controller is
  // put back before the spy is deleted, and the form goes last.
  void TearDown() override {
    Free(M);
    ReplaceBarNavigationController(Saved);
    delete Spy;
    BarFormFixture::TearDown();
  }
  TdxBarAccessibilityHelper* MenuRoot() { return M->MainMenuBarControl()->GetIAccessibilityHelper(); }
  TdxBarButton* Button(const std::string& Name, TShortCut ShortCut, TdxBar* Bar, TComponent* Owner = nullptr) {
    TdxBarButton* B = TdxBarButton::Create(Owner ? Owner : Form);
    B->SetName(Name);
    B->SetShortCut(ShortCut);
    B->OnClick = TNotifyEvent(this, &BarMenuKeyFixture::ItemClicked);
    Bar->GetItemLinks()->AddItem(B);
    return B;
  }
  void ItemClicked(TObject* Sender) { Clicked.push_back(static_cast<TComponent*>(Sender)->GetName()); }
};

TEST_F(BarMenuKeyFixture, AltAloneEntersMenuModeAndAnotherKeyBetweenCancelsIt) {
  ASSERT_TRUE(M->MainMenuBarControl());
  SendKeys({{VK_MENU, true}, {VK_MENU, false}});
  ASSERT_EQ(1u, Spy->Roots.size());
  EXPECT_EQ(MenuRoot(), Spy->Roots[0]);
  EXPECT_FALSE(AltPressedAlone());

  // Z between the press and the release makes Alt part of a combination, so the count stays at 1
  // from the first half.
  SendKeys({{VK_MENU, true}, {'Z', true}, {'Z', false}, {VK_MENU, false}});
  EXPECT_EQ(1u, Spy->Roots.size());
  EXPECT_FALSE(AltPressedAlone());
}

// Alt held past the keyboard's repeat delay repeats its press; let go, it still
// enters menu mode.
TEST_F(BarMenuKeyFixture, AltHeldUntilItRepeatsStillEntersMenuMode) {
  // The spy is not cleared between passes and each pass adds one root, so the expected total
  // equals Repeats: 1, 2, then 3.
  for (int Repeats : {1, 2, 3}) {
    SendKey(VK_MENU, true);
    for (int I = 0; I < Repeats; ++I) SendKey(VK_MENU, true);
    SendKey(VK_MENU, false);
    Pump();
    ASSERT_EQ(static_cast<size_t>(Repeats), Spy->Roots.size()) << Repeats << " repeats";
    EXPECT_EQ(MenuRoot(), Spy->Roots.back());
    EXPECT_FALSE(AltPressedAlone());
  }
}

// Only the first F10 adds a root. The count stays at 1 with the setting off, and again for
// Shift+F10 with it back on.
TEST_F(BarMenuKeyFixture, F10EntersMenuModeOnlyWhenTheManagerSaysSo) {
  SendKeys({{VK_F10, true}, {VK_F10, false}});
  EXPECT_EQ(1u, Spy->Roots.size());
  M->SetUseF10ForMenu(false);
  SendKeys({{VK_F10, true}, {VK_F10, false}});
  EXPECT_EQ(1u, Spy->Roots.size());
  M->SetUseF10ForMenu(true);
  // Shift+F10 is a shortcut, not the menu key.
  SendKeys({{VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}});
  EXPECT_EQ(1u, Spy->Roots.size());
}

TEST_F(BarMenuKeyFixture, AShortcutGoesToTheMainMenuBeforeOtherBars) {
  TdxBar* Tools = M->GetBars()->Add();
  Tools->SetCaption("Tools");
  Tools->SetDockingStyle(dsTop);
  Tools->SetRow(1);
  Tools->SetVisible(true);
  const TShortCut CtrlK = static_cast<TShortCut>(0x4000 | 'K');
  const TShortCut CtrlJ = static_cast<TShortCut>(0x4000 | 'J');
  // Added before MenuK, so the main menu cannot win merely by its button being older.
  Button("ToolsK", CtrlK, Tools);
  Button("MenuK", CtrlK, Menu);
  Button("ToolsJ", CtrlJ, Tools);
  Pump();
  SendKeys({{VK_CONTROL, true}, {'K', true}, {'K', false}, {'J', true}, {'J', false}, {VK_CONTROL, false}});
  EXPECT_EQ((std::vector<std::string>{"MenuK", "ToolsJ"}), Clicked);
  // A hidden toolbar keeps its shortcuts to itself.
  Tools->SetVisible(false);
  // Ctrl+J worked a moment ago; now the count must stay at the two clicks already recorded.
  SendKeys({{VK_CONTROL, true}, {'J', true}, {'J', false}, {VK_CONTROL, false}});
  EXPECT_EQ(2u, Clicked.size());
}
// A second manager on a panel of the same form: a shortcut goes first to the managers
// from the focus outwards, then to the form's other managers.
TEST_F(BarMenuKeyFixture, AShortcutTriesTheManagersFromTheFocusOutwardsThenTheOthers) {
  TPanel* Panel = Add<TPanel>({20, 80, 380, 280});
  TdxBarManager* Inner = TdxBarManager::Create(Panel);
  TdxBar* Tools = Inner->GetBars()->Add();
  Tools->SetCaption("Panel tools");
  Tools->SetDockingStyle(dsTop);
  Tools->SetVisible(true);
  const TShortCut CtrlK = static_cast<TShortCut>(0x4000 | 'K');
  const TShortCut CtrlL = static_cast<TShortCut>(0x4000 | 'L');
  Button("PanelK", CtrlK, Tools, Panel);
  Button("PanelL", CtrlL, Tools, Panel);
  Button("MenuK", CtrlK, Menu);
  // Both managers have Ctrl+K, so the focus decides who gets it. Only the panel's has Ctrl+L,
  // which must be found from either focus.
  const struct {
    HWND Focus;
    std::vector<std::string> Clicked;
  } Cases[] = {{Form->GetHandle(), {"MenuK", "PanelL"}}, {Panel->GetHandle(), {"PanelK", "PanelL"}}};
  for (const auto& C : Cases) {
    SetFocus(C.Focus);
    Pump();
    // Drops the clicks of the case before, as both cases record into the same list.
    Clicked.clear();
    SendKeys({{VK_CONTROL, true}, {'K', true}, {'K', false}, {'L', true}, {'L', false}, {VK_CONTROL, false}});
    EXPECT_EQ(C.Clicked, Clicked) << (C.Focus == Form->GetHandle() ? "form" : "panel");
  }
  Free(Inner);
}
}  // namespace
