// A change of the system's menu font reaches the bars that use the manager's
// font and their windows, also windows made again later, and the popup menus;
// a bar with a font of its own keeps it. A larger font scales a bar's large icons
// and its combos' buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Colors.h"
#include "framework/Font.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarRealInput.h"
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

// A bar whose text is larger than the default font's draws its large icons larger
// by as much; its combos' drop-down buttons are two "0"s of its edit font wide,
// less a pixel.
TEST_F(BarFormFixture, ALargerFontScalesLargeIconsAndTheComboButtonFollowsTheEditFont) {
  TdxBarManager* M = NewManager();
  M->SetStyle(bmsStandard);
  M->SetLargeIcons(true);
  TdxBar* Bar = M->GetBars()->Add();
  TOwned<TBitmap> Red(TBitmap::Create());
  Red->SetSize(16, 16);
  Red->GetCanvas()->GetBrush()->SetColor(clRed);
  Red->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
  Red->GetCanvas()->SetPixels(0, 15, clWhite);  // the transparent colour
  TdxBarButton* Button = TdxBarButton::Create(Form);
  Button->SetGlyph(Red.get());
  TdxBarCombo* Combo = TdxBarCombo::Create(Form);
  Combo->SetWidth(120);
  Bar->GetItemLinks()->AddItem(Button);
  Bar->GetItemLinks()->AddItem(Combo);
  Bar->SetDockingStyle(dsTop);
  Bar->SetVisible(true);
  Pump();
  auto Window = [&] { return Bar->GetBarControl(); };
  // The width of the red the button shows on screen.
  auto RedWidth = [&] {
    RECT R = Bar->GetItemLinks()->GetLink(0)->GetItemRect();
    MapWindowPoints(Window()->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    std::vector<COLORREF> Pixels = ScreenPixels(R);
    int Width = R.right - R.left, Left = Width, Right = -1;
    for (size_t I = 0; I < Pixels.size(); ++I)
      if (Pixels[I] == RGB(255, 0, 0)) {
        Left = std::min(Left, static_cast<int>(I) % Width);
        Right = std::max(Right, static_cast<int>(I) % Width);
      }
    return Right - Left + 1;
  };
  auto ZeroWidthInEditFont = [&] { return static_cast<int>(ScreenTextExtent(Bar->GetEditFont(), L"0").cx); };
  auto ComboButtonWidth = [&] {
    RECT B = Bar->GetItemLinks()->GetLink(1)->GetControl()->PartRect(3);
    return static_cast<int>(B.right - B.left);
  };
  auto Scaled = [&] {
    return 32 * std::max(1.0, static_cast<double>(Window()->GetTextSize()) / Window()->DefaultTextHeight());
  };
  // Where the painter put the icon, centred on the glyph area.
  auto ImageWidth = [&] {
    RECT I = Bar->GetItemLinks()->GetLink(0)->GetControl()->GetViewInfo()->GetImageBounds();
    return static_cast<int>(I.right - I.left);
  };
  ASSERT_TRUE(Window() && Window()->HandleAllocated());
  EXPECT_NEAR(Scaled(), ImageWidth(), 1.0) << "a large icon is the glyph doubled";
  EXPECT_EQ(ImageWidth(), RedWidth());
  EXPECT_EQ(2 * ZeroWidthInEditFont() - 1, ComboButtonWidth());
  const int Before = ComboButtonWidth();

  Bar->GetFont()->SetHeight(-2 * std::abs(M->GetFont()->GetHeight()) - 4);
  Pump();
  ASSERT_TRUE(Window() && Window()->HandleAllocated());
  ASSERT_GT(Window()->GetTextSize(), Window()->DefaultTextHeight() * 3 / 2);
  EXPECT_NEAR(Scaled(), ImageWidth(), 1.0);
  EXPECT_GT(RedWidth(), 36) << "drawn larger, as far as the button's glyph area reaches";
  EXPECT_EQ(2 * ZeroWidthInEditFont() - 1, ComboButtonWidth());
  EXPECT_GT(ComboButtonWidth(), Before);
  Free(M);
}
}  // namespace
