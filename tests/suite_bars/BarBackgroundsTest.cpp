// The manager's bar background bitmap changed in place shows on the bars at once.
#include <gtest/gtest.h>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarControl.h"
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

TEST_F(BarFormFixture, ABarBackgroundChangedInPlaceRepaintsTheBars) {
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
  ASSERT_NE(RGB(255, 0, 0), ScreenPixelOf(W->GetHandle(), Empty));
  // Drawn on in place, not assigned.
  TBitmap* Picture = M->GetBackgrounds()->GetBar();
  Picture->SetSize(8, 8);
  Picture->GetCanvas()->GetBrush()->SetColor(clRed);
  Picture->GetCanvas()->FillRect(RECT{0, 0, 8, 8});
  Pump();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  Pump();
  EXPECT_EQ(RGB(255, 0, 0), ScreenPixelOf(Bar->GetBarControl()->GetHandle(), Empty));
  Free(M);
}

// The bar's own picture, drawn on in place, shows in its window at once.
TEST_F(BarFormFixture, ABarsOwnBackgroundChangedInPlaceRepaintsIt) {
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
  ASSERT_NE(RGB(0, 255, 0), ScreenPixelOf(W->GetHandle(), Empty));
  TBitmap* Picture = Bar->GetBackgroundBitmap();
  Picture->SetSize(8, 8);
  Picture->GetCanvas()->GetBrush()->SetColor(clLime);
  Picture->GetCanvas()->FillRect(RECT{0, 0, 8, 8});
  Pump();
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
  Pump();
  EXPECT_EQ(RGB(0, 255, 0), ScreenPixelOf(Bar->GetBarControl()->GetHandle(), Empty));
  Free(M);
}
}  // namespace
