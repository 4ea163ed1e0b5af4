// The manager's bar background bitmap changed in place shows on the bars at once;
// a dock site's own picture shows under the bars docked in it.
#include <gtest/gtest.h>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
COLORREF ScreenPixelOf(HWND Wnd, POINT Client) {
  ClientToScreen(Wnd, &Client);
  HDC DC = GetDC(nullptr);
  COLORREF C = GetPixel(DC, Client.x, Client.y);
  ReleaseDC(nullptr, DC);
  return C;
}

// The manager's picture for every bar, and a bar's own picture: either, drawn on
// in place (not assigned), shows in the bar's window at once.
TEST_F(BarFormFixture, ABarBackgroundChangedInPlaceRepaintsTheBars) {
  struct Case {
    const char* Name;
    TBitmap* (*Picture)(TdxBarManager*, TdxBar*);
    TColor Color;
    COLORREF Shown;
  };
  const Case Cases[] = {
      {"the manager's", [](TdxBarManager* M, TdxBar*) { return M->GetBackgrounds()->GetBar(); }, clRed, RGB(255, 0, 0)},
      {"the bar's own", [](TdxBarManager*, TdxBar* B) { return B->GetBackgroundBitmap(); }, clLime, RGB(0, 255, 0)},
  };
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    TdxBarManager* M = NewManager();
    M->SetStyle(bmsStandard);
    TdxBar* Bar = M->GetBars()->Add();
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->SetCaption("Button");
    Bar->GetItemLinks()->AddItem(B);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Pump();
    TCustomdxBarControl* W = Bar->GetBarControl();
    ASSERT_TRUE(W && W->HandleAllocated());
    RECT Client = W->GetClientRect();
    POINT Empty{Client.right - 4, (Client.top + Client.bottom) / 2};
    ASSERT_NE(K.Shown, ScreenPixelOf(W->GetHandle(), Empty));
    TBitmap* Picture = K.Picture(M, Bar);
    Picture->SetSize(8, 8);
    Picture->GetCanvas()->GetBrush()->SetColor(K.Color);
    Picture->GetCanvas()->FillRect(RECT{0, 0, 8, 8});
    ASSERT_TRUE(Settle());
    EXPECT_EQ(K.Shown, ScreenPixelOf(Bar->GetBarControl()->GetHandle(), Empty));
    Free(M);
  }
}

// A dock site's own picture continues under its bars wherever they draw their
// background: around the glyph of a checked classic button (not the checked
// pattern) and under a button of the gradient look (not the bar's gradient).
TEST_F(BarFormFixture, ADockSitesPictureShowsUnderItsBars) {
  for (TdxBarManagerStyle Style : {bmsStandard, bmsOffice11}) {
    SCOPED_TRACE(Style == bmsStandard ? "classic" : "gradient");
    TdxBarManager* M = NewManager();
    M->SetStyle(Style);
    TdxBar* Bar = M->GetBars()->Add();
    TdxBarButton* B = TdxBarButton::Create(Form);
    B->GetGlyph()->SetSize(16, 16);
    B->GetGlyph()->GetCanvas()->GetBrush()->SetColor(clRed);
    B->GetGlyph()->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
    B->SetButtonStyle(bsChecked);
    B->SetDown(Style == bmsStandard);
    Bar->GetItemLinks()->AddItem(B);
    Bar->SetDockingStyle(dsTop);
    Bar->SetVisible(true);
    Pump();
    TCustomdxBarControl* W = Bar->GetBarControl();
    ASSERT_TRUE(W && W->HandleAllocated() && W->GetDockSite());
    TBitmap* Picture = W->GetDockSite()->GetBackgroundBitmap();
    Picture->SetSize(8, 8);
    Picture->GetCanvas()->GetBrush()->SetColor(clLime);
    Picture->GetCanvas()->FillRect(RECT{0, 0, 8, 8});
    ASSERT_TRUE(Settle());
    RECT Item = B->GetLink(0)->GetItemRect();
    POINT BesideGlyph{Item.left + 2, (Item.top + Item.bottom) / 2};
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixelOf(Bar->GetBarControl()->GetHandle(), BesideGlyph));
    Free(M);
  }
}
}  // namespace
