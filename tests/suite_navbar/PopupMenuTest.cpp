// A popup menu given to a navigation bar in form data: a right click of the real
// mouse opens it, and writing the form names it again.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/Menus.h"
#include "suite/navbar/NavBar.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {

// RegisterClasses runs during static initialisation through the comma expression, so both class
// names are known before the test reads them from form text.
const bool NavBarMenuRegistered = (RegisterClasses({TdxNavBar::StaticClass(), TPopupMenu::StaticClass()}), true);

// The members are static because a timer procedure gets no pointer of the test's own. Nothing
// resets them, so they serve one run per process.
struct TMenuWatch {
  static inline bool Popped = false;
  static inline bool Shown = false;
  static inline int Ticks = 0;
  // While the menu's own loop runs: sees its window, then closes it.
  static void CALLBACK Look(HWND, UINT, UINT_PTR Id, DWORD) {
    HWND Menu = FindWindowW(L"#32768", nullptr);
    // Ticks grows while no menu window is visible. On the 101st such tick, about two seconds at 20
    // ms, Look gives up and ends the menu loop, so the test fails rather than hangs.
    if ((Menu && IsWindowVisible(Menu)) || ++Ticks > 100) {
      Shown = Shown || (Menu && IsWindowVisible(Menu));
      KillTimer(nullptr, Id);
      EndMenu();
    }
  }
  void Popup(TObject*) { Popped = true; }
};

}  // namespace

TEST(NavBarPopupMenu, ARightClickOpensTheMenuTheFormGaveTheBar) {
  const std::string Text = R"(object F: TForm
  Left = 100
  Top = 100
  Width = 320
  Height = 360
  BorderStyle = bsNone
  object Bar: TdxNavBar
    Left = 10
    Top = 10
    Width = 180
    Height = 300
    PopupMenu = Menu
  end
  object Menu: TPopupMenu
  end
end
)";
  TOwned<TForm> Form(TForm::Create(nullptr));
  ReadComponent(BinaryOf(Text).get(), Form.get());
  auto* Bar = dynamic_cast<TdxNavBar*>(Form->FindComponent("Bar"));
  auto* Menu = dynamic_cast<TPopupMenu*>(Form->FindComponent("Menu"));
  ASSERT_NE(Bar, nullptr);
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Bar->GetSuitePopupMenu(), Menu);
  EXPECT_EQ(Bar->GetPopupMenu(), Menu);
  EXPECT_NE(FormTextOf(Form.get()).find("    PopupMenu = Menu\r\n"), std::string::npos) << FormTextOf(Form.get());

  auto* Item = TMenuItem::Create(Form.get());
  Item->SetCaption("One");
  Menu->GetItems()->Add(Item);
  TMenuWatch Watch;
  Menu->OnPopup = Bind(&Watch, &TMenuWatch::Popup);
  Form->Show();
  Pump();
  // The timer must run before the click, since the menu's modal loop is what dispatches it.
  // Without a window, SetTimer picks the id itself, and Look receives it for KillTimer.
  SetTimer(nullptr, 0, 20, &TMenuWatch::Look);
  ClickAt(Bar->ClientToScreen(POINT{90, 200}), true);
  PumpUntil([] { return TMenuWatch::Shown || TMenuWatch::Ticks > 100; }, 4000);
  EXPECT_TRUE(TMenuWatch::Popped);
  EXPECT_TRUE(TMenuWatch::Shown);
  EXPECT_EQ(Menu->GetPopupComponent(), Bar);
}
