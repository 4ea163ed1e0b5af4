// The date combo on a toolbar: "+" and "-" in the open editor, and the month
// calendar that drops down under it, moved by keys and chosen with Enter.
#include <gtest/gtest.h>

#include "suite/bars/BarCalendar.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/common/cxStyles.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars_items/ToolbarItemFixture.h"
#include "tests/support/Screenshot.h"

namespace {

void TapKey(WORD Key) {
  Tap(Key);
  Pump();
}

struct DateControlFixture : ToolbarItemFixture {
  TdxBarDateCombo* Combo = nullptr;
  void SetUp() override {
    ToolbarItemFixture::SetUp();
    Combo = TdxBarDateCombo::Create(Form);
    Combo->SetWidth(160);
    Combo->SetShowEditor(true);
    Combo->SetDate(EncodeDate(2024, 1, 31));
    ToolbarLinks->Links()->AddItem(Combo);
  }
  TdxBarDateComboControl* Editing() {
    auto* C = Shown<TdxBarDateComboControl>();
    C->Click(true);
    Pump();
    return C;
  }
  static void Send(HWND Wnd, UINT Msg, WPARAM Key) { SendMessageW(Wnd, Msg, Key, 1); }
};

TEST_F(DateControlFixture, PlusAndMinusStepTheEditorsDate) {
  TdxBarDateComboControl* C = Editing();
  ASSERT_TRUE(C->IsFocused());
  HWND Inner = C->InnerWindow();
  Send(Inner, WM_CHAR, '+');
  EXPECT_EQ(Combo->DateToText(EncodeDate(2024, 2, 1)), C->GetInnerText()) << "across the end of the month";
  Send(Inner, WM_CHAR, '-');
  Send(Inner, WM_CHAR, '-');
  EXPECT_EQ(Combo->DateToText(EncodeDate(2024, 1, 30)), C->GetInnerText());
  EXPECT_EQ(EncodeDate(2024, 1, 31), Combo->GetDate()) << "the item waits for Enter";
  Send(Inner, WM_KEYDOWN, VK_RETURN);
  Pump();
  EXPECT_EQ(EncodeDate(2024, 1, 30), Combo->GetDate());
}

TEST_F(DateControlFixture, CalendarDropsDownAtTheDateAndEnterChoosesItsSelection) {
  TdxBarDateComboControl* C = Editing();
  HWND Inner = C->InnerWindow();
  Send(Inner, WM_KEYDOWN, VK_F4);
  ASSERT_TRUE(C->GetDroppedDown());
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  ASSERT_TRUE(Calendar->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(Calendar->GetHandle()));
  EXPECT_EQ(EncodeDate(2024, 1, 31), Calendar->SelectionFrom());
  // Under the edit, wherever the form's caption and borders put the toolbar.
  RECT Window, Edit = C->PartRect(0);
  GetWindowRect(Calendar->GetHandle(), &Window);
  POINT Below{Edit.left, C->ItemBounds().bottom};
  ::ClientToScreen(Toolbar->GetHandle(), &Below);
  EXPECT_EQ(Below.y, Window.top);
  // The arrow keys move the calendar's selection, Enter takes it.
  Send(Inner, WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(EncodeDate(2024, 2, 7), Calendar->SelectionFrom());
  Send(Inner, WM_KEYDOWN, VK_RETURN);
  Pump();
  EXPECT_EQ(EncodeDate(2024, 2, 7), Combo->GetDate());
  EXPECT_FALSE(IsWindowVisible(Calendar->GetHandle()));
}

}  // namespace

namespace {

// The drop-down closing (F4 in the edit) while the mouse holds the calendar's
// month list open: the list goes with it, and the first click on a day of the
// next drop-down chooses that day. The edit keeps the focus throughout.
TEST_F(DateControlFixture, ClosingTheDropDownEndsWhatTheMouseHeldInTheCalendar) {
  TdxBarDateComboControl* C = Editing();
  // The edit took the mouse with the press that started editing.
  if (GetCapture()) ReleaseCapture();
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  auto Centre = [&](RECT R) { return Calendar->ClientToScreen(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}); };
  // Closed, the calendar has no window (asking for its handle would make one).
  auto Shown = [&] { return Calendar->HandleAllocated() && IsWindowVisible(Calendar->GetHandle()); };
  TapKey(VK_F4);
  ASSERT_TRUE(C->GetDroppedDown());
  ASSERT_TRUE(IsWindowVisible(Calendar->GetHandle()));
  MoveTo(Centre(Calendar->MonthTitleRect()));
  SendButton(MOUSEEVENTF_LEFTDOWN);
  Pump();
  EXPECT_EQ(C->InnerWindow(), GetFocus()) << "the calendar took the focus";
  ASSERT_NE(nullptr, Calendar->MonthList());
  ASSERT_TRUE(IsWindowVisible(Calendar->MonthList()->GetHandle()));
  // F4 while the mouse is still held.
  TapKey(VK_F4);
  EXPECT_FALSE(C->GetDroppedDown());
  EXPECT_FALSE(Shown());
  EXPECT_EQ(nullptr, Calendar->MonthList()) << "the month list stays on the screen";
  SendButton(MOUSEEVENTF_LEFTUP);
  Wait(GetDoubleClickTime() + 50);

  TapKey(VK_F4);
  ASSERT_TRUE(C->GetDroppedDown());
  ASSERT_TRUE(IsWindowVisible(Calendar->GetHandle()));
  const TDateTime Chosen = Calendar->FirstVisibleDate() + 16;
  POINT Day = Centre(Calendar->DayCellRect(2, 2));
  ASSERT_EQ(Calendar->GetHandle(), WindowFromPoint(Day)) << "the next drop-down is under the mouse";
  MoveTo(Day);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  Pump();
  SendButton(MOUSEEVENTF_LEFTUP);
  Pump();
  EXPECT_EQ(Chosen, Combo->GetDate()) << "the first click chose nothing";
  EXPECT_FALSE(Shown());
}

// The calendar that drops down takes the edit's font and colours: a combo whose
// edit style sets a dark background and light text shows them in its calendar.
TEST_F(DateControlFixture, TheCalendarTakesTheEditsFontAndColours) {
  TcxStyle* Edit = TcxStyle::Create(Form);
  Edit->SetColor(TColor(0x402000));
  Edit->SetTextColor(TColor(0xF0F0F0));
  TOwned<TFont> Big(TFont::Create());
  Big->SetSize(14);
  Edit->SetFont(Big.get());
  Combo->SetStyleEdit(Edit);
  TdxBarDateComboControl* C = Editing();
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  ASSERT_TRUE(IsWindowVisible(Calendar->GetHandle()));
  EXPECT_EQ(TColor(0x402000), Calendar->GetColor());
  EXPECT_EQ(TColor(0xF0F0F0), Calendar->GetFont()->GetColor());
  EXPECT_EQ(14, Calendar->GetFont()->GetSize());
  RedrawWindow(Calendar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  SaveScreenshot("calendar-dropped-from-a-styled-edit");
  HDC DC = GetDC(Calendar->GetHandle());
  RECT Cell = Calendar->DayCellRect(1, 5);
  int Back = 0, Text = 0;
  for (int Y = Cell.top + 1; Y < Cell.bottom - 1; ++Y)
    for (int X = Cell.left + 1; X < Cell.right - 1; ++X) {
      COLORREF P = GetPixel(DC, X, Y);
      Back += P == RGB(0x00, 0x20, 0x40);
      Text += P == RGB(0xF0, 0xF0, 0xF0);
    }
  ReleaseDC(Calendar->GetHandle(), DC);
  EXPECT_GT(Back, 10) << "a day of the next month on the edit's background";
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
}

// The popup's band: Today and Clear choose as they are released, and a press
// dragged off its button chooses nothing.
TEST_F(DateControlFixture, TodayAndClearButtonsChooseOnRelease) {
  TdxBarDateComboControl* C = Editing();
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  auto Press = [&](RECT R, bool Off) {
    POINT P{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
    SendMessageW(Calendar->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
    if (Off) SendMessageW(Calendar->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(P.x, R.top - 20));
    SendMessageW(Calendar->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, Off ? R.top - 20 : P.y));
    Pump();
  };
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
  RECT Today = Calendar->TodayButtonRect(), Clear = Calendar->ClearButtonRect();
  ASSERT_FALSE(IsRectEmpty(&Today));
  ASSERT_FALSE(IsRectEmpty(&Clear));
  EXPECT_LT(Today.right, Clear.left) << "Today stands left of Clear";
  EXPECT_LE(Clear.bottom, Calendar->GetClientHeight());
  EXPECT_GT(Today.top, Calendar->DayCellRect(0, 5).bottom) << "the band lies under the weeks";
  Press(Today, true);
  EXPECT_TRUE(IsWindowVisible(Calendar->GetHandle()));
  EXPECT_EQ(EncodeDate(2024, 1, 31), Combo->GetDate());
  Press(Today, false);
  EXPECT_EQ(Date(), Combo->GetDate());
  EXPECT_FALSE(IsWindowVisible(Calendar->GetHandle()));

  C = Editing();
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
  Press(Calendar->ClearButtonRect(), false);
  EXPECT_EQ("", Combo->GetText());

  // Without the buttons the popup has no band.
  int WithBand = Calendar->GetHeight();
  Combo->SetShowTodayButton(false);
  Combo->SetShowClearButton(false);
  C = Editing();
  SendMessageW(C->InnerWindow(), WM_KEYDOWN, VK_F4, 1);
  RECT None = Calendar->TodayButtonRect();
  EXPECT_TRUE(IsRectEmpty(&None));
  EXPECT_LT(Calendar->GetHeight(), WithBand);
}

// A release in the popup's band: over a shown button it chooses the selection (a
// press on a day dragged onto Today chooses that day), while a click beside the
// buttons, which starts nothing, leaves the selection where it is.
TEST_F(DateControlFixture, AReleaseOnAButtonChoosesAndAClickBesideThemChangesNothing) {
  TdxBarDateComboControl* C = Editing();
  if (GetCapture()) ReleaseCapture();
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  auto Centre = [&](RECT R) { return Calendar->ClientToScreen(POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}); };
  auto Click = [&](POINT From, POINT To) {
    MoveTo(From);
    SendButton(MOUSEEVENTF_LEFTDOWN);
    Pump();
    MoveTo(To);
    Pump();
    SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
    Wait(GetDoubleClickTime() + 50);
  };
  TapKey(VK_F4);
  ASSERT_TRUE(C->GetDroppedDown());
  RECT Today = Calendar->TodayButtonRect(), Clear = Calendar->ClearButtonRect();
  ASSERT_LT(Today.right + 2, Clear.left);
  const POINT Between = Centre(RECT{Today.right, Today.top, Clear.left, Today.bottom});
  Click(Between, Between);
  EXPECT_EQ(EncodeDate(2024, 1, 31), Calendar->SelectionFrom());
  EXPECT_TRUE(IsWindowVisible(Calendar->GetHandle()));

  const TDateTime Pressed = Calendar->FirstVisibleDate() + 17;
  Click(Centre(Calendar->DayCellRect(3, 2)), Centre(Today));
  EXPECT_EQ(Pressed, Combo->GetDate());
  EXPECT_FALSE(IsWindowVisible(Calendar->GetHandle()));
}

// In the Office 11 look, a manager that found visual styles draws the calendar's
// Today and Clear buttons with the theme's toolbar button.
TEST_F(DateControlFixture, Office11CalendarButtonsAreThemedWhenTheManagerHasStyles) {
  Use(TdxBarOffice11Painter::StaticClass());
  Theme->Reset(BarThemeClasses(), true);
  TdxBarXPPainter::MeasureTheme();
  M->SetStyle(bmsOffice11);
  ASSERT_TRUE(M->ThemesAvailable());
  Combo->SetShowClearButton(true);
  TdxBarDateComboControl* C = Editing();
  Send(C->InnerWindow(), WM_KEYDOWN, VK_F4);
  Pump();
  TdxBarDateNavigator* Calendar = Combo->DropDownCalendar();
  ASSERT_TRUE(Calendar->HandleAllocated() && IsWindowVisible(Calendar->GetHandle()));
  RedrawWindow(Calendar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // "ToolBar" button part, state 2 (hot) at rest.
  const COLORREF Themed = TThemeRecorder::ColourFor(1, 2);
  HDC DC = GetDC(Calendar->GetHandle());
  for (RECT R : {Calendar->TodayButtonRect(), Calendar->ClearButtonRect()}) {
    ASSERT_FALSE(IsRectEmpty(&R));
    int N = 0;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X) N += GetPixel(DC, X, Y) == Themed;
    EXPECT_GT(N, (R.right - R.left) * (R.bottom - R.top) / 2);
  }
  ReleaseDC(Calendar->GetHandle(), DC);
  Send(C->InnerWindow(), WM_KEYDOWN, VK_ESCAPE);
  Pump();
}

}  // namespace
