// A change of the system's menu font reaches the bars that use the manager's
// font and their windows, also windows made again later, and the popup menus;
// a bar with a font of its own keeps it.
#include <gtest/gtest.h>

#include "framework/Font.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
struct SystemFontFixture : BarFormFixture {
  NONCLIENTMETRICSW Saved{};
  bool Changed = false;
  void TearDown() override {
    if (Changed) SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof Saved, &Saved, 0);
    BarFormFixture::TearDown();
  }
  // The menu font of the system grows by Delta pixels; the form hears of it.
  bool GrowMenuFont(int Delta) {
    Saved.cbSize = sizeof Saved;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Saved, &Saved, 0)) return false;
    NONCLIENTMETRICSW Now = Saved;
    Now.lfMenuFont.lfHeight += Now.lfMenuFont.lfHeight < 0 ? -Delta : Delta;
    if (!SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof Now, &Now, 0)) return false;
    Changed = true;
    SendMessageW(Form->GetHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    Pump();
    return true;
  }
  TdxBar* ShownBar(TdxBarManager* M, TdxBarDockingStyle Style) {
    TdxBar* Bar = M->GetBars()->Add();
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCaption("Button");
    Bar->GetItemLinks()->AddItem(B);
    Bar->SetDockingStyle(Style);
    Bar->SetVisible(true);
    Pump();
    return Bar;
  }
  static int WindowFontHeight(TdxBar* Bar) {
    return Bar->GetBarControl() ? Bar->GetBarControl()->GetFont()->GetHeight() : 0;
  }
};

TEST_F(SystemFontFixture, TheMenuFontReachesBarsWithoutOwnFontsTheirNewWindowsAndPopupMenus) {
  TdxBarManager* M = NewManager();
  TdxBar* Plain = ShownBar(M, dsTop);
  TdxBar* Own = ShownBar(M, dsBottom);
  Own->GetFont()->SetHeight(-30);
  ASSERT_TRUE(Own->GetUseOwnFont());
  TdxBarPopupMenu* Menu = TdxBarPopupMenu::Create(Form);
  int Before = M->GetFont()->GetHeight();
  ASSERT_EQ(Before, WindowFontHeight(Plain));
  ASSERT_TRUE(GrowMenuFont(5));
  int After = M->GetFont()->GetHeight();
  ASSERT_NE(Before, After) << "the manager follows the system's menu font";
  EXPECT_EQ(After, Plain->GetFont()->GetHeight());
  EXPECT_EQ(After, WindowFontHeight(Plain));
  EXPECT_EQ(-30, Own->GetFont()->GetHeight());
  EXPECT_EQ(-30, WindowFontHeight(Own)) << "a bar with its own font";
  EXPECT_EQ(After, Menu->GetFont()->GetHeight()) << "the popup menu";
  // Windows made again take the new font: hidden and shown, floated and docked.
  Plain->SetVisible(false);
  Plain->SetVisible(true);
  Pump();
  EXPECT_EQ(After, WindowFontHeight(Plain)) << "shown again";
  Plain->SetDockingStyle(dsNone);
  Pump();
  EXPECT_EQ(After, WindowFontHeight(Plain)) << "floating";
  Plain->SetDockingStyle(dsTop);
  Pump();
  EXPECT_EQ(After, WindowFontHeight(Plain)) << "docked again";
  Free(Menu);
  Free(M);
}
}  // namespace
