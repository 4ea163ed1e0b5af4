// The month calendar: the six weeks it shows for a month, the keys that move its
// selection across month ends and a leap February, Clear, and the arrow that
// moves the month again at every tick of its timer while the pointer stays on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "framework/OwnedObject.h"
#include "suite/bars/BarCalendar.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFlatPainter.h"
#include "suite/bars/BarPainters.h"
#include "suite/common/cxDateUtils.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_common/FormFixture.h"
#include "tests/support/MemoryDC.h"
#define SONVELT_CALENDAR_FIXTURES ""
#include "tests/suite_common_more/LocaleSupport.h"

namespace {

TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }

struct CalendarFixture : ShownFormFixture {
  TFakeLocale Locale;
  TdxBarDateNavigator* Nav = nullptr;
  int Selects = 0;
  void SetWeekStart(const char* LocaleDay) {
    Locale.Info[LOCALE_IFIRSTDAYOFWEEK] = LocaleDay;
    RestartBarExtItemsUnit();
  }
  void AddControls() override {
    SetWeekStart("6");  // Sunday
    Nav = Add<TdxBarDateNavigator>({10, 10, 200, 200});
    Nav->SetIsPopup(true);
    Nav->OnSelect = Bind(this, &CalendarFixture::Selected);
  }
  void TearDown() override {
    ShownFormFixture::TearDown();
    SetWeekStart("0");
  }
  void Selected(TObject*) { ++Selects; }
  // In the popup's button band, halfway between its left edge and Today.
  POINT BesideToday() {
    const RECT Today = Nav->TodayButtonRect();
    return POINT{Today.left / 2, (Today.top + Today.bottom) / 2};
  }
  void Key(WORD K, TShiftState Shift = TShiftState()) {
    Nav->SetFocus();
    BYTE State[256]{};
    GetKeyboardState(State);
    State[VK_CONTROL] = Shift.Contains(ssCtrl) ? 0x80 : 0;
    SetKeyboardState(State);
    SendMessageW(Nav->GetHandle(), WM_KEYDOWN, K, 0);
    State[VK_CONTROL] = 0;
    SetKeyboardState(State);
  }
};

TEST_F(CalendarFixture, GridShowsSixWeeksAndAWholeWeekBeforeAMonthStartingItsRow) {
  const struct {
    const char* WeekStart;
    TDateTime Month, First;
  } Cases[] = {
      {"6", D(2024, 9, 1), D(2024, 8, 25)},  // a Sunday month under Sunday weeks
      {"6", D(2024, 2, 1), D(2024, 1, 28)},  // Thursday
      {"0", D(2024, 9, 1), D(2024, 8, 26)},  // the same Sunday under Monday weeks
      {"0", D(2024, 4, 1), D(2024, 3, 25)},  // a Monday month under Monday weeks
  };
  for (const auto& C : Cases) {
    SetWeekStart(C.WeekStart);
    Nav->SetFirstDate(C.Month + 12);
    EXPECT_EQ(C.Month, Nav->GetFirstShownDate());
    EXPECT_EQ(C.First, Nav->FirstVisibleDate()) << C.WeekStart << " " << FormatDateTime("yyyy-mm-dd", C.Month);
    EXPECT_EQ(C.First + 41, Nav->LastVisibleDate());
    // The first and last cells under the pointer.
    RECT First = Nav->DayCellRect(0, 0), Last = Nav->DayCellRect(6, 5);
    EXPECT_EQ(C.First, Nav->DateAtPos(POINT{First.left + 1, First.top + 1}));
    EXPECT_EQ(C.First + 41, Nav->DateAtPos(POINT{Last.right - 1, Last.bottom - 1}));
  }
  EXPECT_EQ(cxNullDate, Nav->DateAtPos(POINT{1, 1})) << "the header";
}

TEST_F(CalendarFixture, KeysMoveTheSelectionAcrossMonthsAndALeapFebruary) {
  const struct {
    TDateTime From;
    WORD Key;
    bool Ctrl;
    TDateTime To;
  } Cases[] = {
      {D(2024, 2, 10), VK_END, true, D(2024, 2, 29)},    {D(2024, 3, 31), VK_PRIOR, false, D(2024, 2, 29)},
      {D(2023, 3, 31), VK_PRIOR, false, D(2023, 2, 28)}, {D(2024, 1, 31), VK_NEXT, false, D(2024, 2, 29)},
      {D(2024, 2, 29), VK_RIGHT, false, D(2024, 3, 1)},  {D(2024, 3, 1), VK_LEFT, false, D(2024, 2, 29)},
      {D(2024, 2, 26), VK_DOWN, false, D(2024, 3, 4)},   {D(2024, 3, 4), VK_UP, false, D(2024, 2, 26)},
      {D(2024, 2, 29), VK_HOME, false, D(2024, 2, 25)},  {D(2024, 2, 29), VK_END, false, D(2024, 3, 2)},
      {D(2024, 2, 29), VK_HOME, true, D(2024, 2, 1)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(FormatDateTime("yyyy-mm-dd", C.From) + " key " + std::to_string(C.Key));
    Nav->SetSelStart(C.From);
    Key(C.Key, C.Ctrl ? TShiftState{ssCtrl} : TShiftState());
    EXPECT_EQ(C.To, Nav->SelectionFrom());
    EXPECT_EQ(C.To, Nav->SelectionTo());
    EXPECT_LE(Nav->FirstVisibleDate(), C.To) << "the selection stays in view";
    EXPECT_GE(Nav->LastVisibleDate(), C.To);
  }
  Key(VK_RETURN);
  EXPECT_EQ(1, Selects);
}

TEST_F(CalendarFixture, ClearSelectsNoDateAndKeysThenStartFromTheShownMonth) {
  Nav->SetSelStart(D(2024, 5, 15));
  Pump();
  Nav->Clear();
  EXPECT_EQ(cxNullDate, Nav->SelectionFrom());
  EXPECT_EQ(D(2024, 5, 1), Nav->GetFirstShownDate()) << "the shown month stays";
  RECT Update{};
  EXPECT_TRUE(GetUpdateRect(Nav->GetHandle(), &Update, FALSE)) << "a repaint is due";
  Key(VK_RIGHT);
  EXPECT_EQ(D(2024, 5, 2), Nav->SelectionFrom());
}

TEST_F(CalendarFixture, HeldArrowMovesTheMonthAtEachTickWhileThePointerStaysOnIt) {
  Nav->SetSelStart(D(2024, 1, 15));
  Pump();
  RECT Next = Nav->NextArrowRect();
  const POINT Client{(Next.left + Next.right) / 2, (Next.top + Next.bottom) / 2};
  POINT On = Client;
  ClientToScreen(Nav->GetHandle(), &On);
  SetCursorPos(On.x, On.y);
  SendMessageW(Nav->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Client.x, Client.y));
  EXPECT_EQ(D(2024, 2, 1), Nav->GetFirstShownDate()) << "at once";
  EXPECT_EQ(2u, Nav->ArrowTimer());
  SendMessageW(Nav->GetHandle(), WM_TIMER, 2, 0);
  SendMessageW(Nav->GetHandle(), WM_TIMER, 2, 0);
  EXPECT_EQ(D(2024, 4, 1), Nav->GetFirstShownDate());
  // Off the arrow the ticks do nothing, but the timer runs on until release.
  SetCursorPos(On.x, On.y + 100);
  SendMessageW(Nav->GetHandle(), WM_TIMER, 2, 0);
  EXPECT_EQ(D(2024, 4, 1), Nav->GetFirstShownDate());
  EXPECT_EQ(2u, Nav->ArrowTimer());
  SendMessageW(Nav->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(Client.x, Client.y + 100));
  EXPECT_EQ(0u, Nav->ArrowTimer());
  SetCursorPos(On.x, On.y);
  SendMessageW(Nav->GetHandle(), WM_TIMER, 2, 0);
  EXPECT_EQ(D(2024, 4, 1), Nav->GetFirstShownDate());
  EXPECT_EQ(0, Selects) << "arrows select nothing";
}

// After the arrow moved the calendar to another month, a click beside the days
// (the weekday row, a side margin, the header's gap beside the arrow) leaves
// the month shown and the selection as they are, and chooses nothing.
TEST_F(CalendarFixture, AClickBesideTheDaysAfterTheMonthMovedChangesNothing) {
  Nav->SetSelStart(D(2024, 1, 15));
  Pump();
  auto Centre = [](RECT R) { return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  auto Click = [&](POINT Client) {
    Wait(GetDoubleClickTime() + 50);
    MoveTo(Nav->ClientToScreen(Client));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
  };
  Click(Centre(Nav->NextArrowRect()));
  ASSERT_EQ(D(2024, 2, 1), Nav->GetFirstShownDate());
  ASSERT_GT(Nav->FirstVisibleDate(), D(2024, 1, 15)) << "the selected day is out of view";
  const RECT Day = Nav->DayCellRect(3, 2), Right = Nav->DayCellRect(6, 2);
  const struct {
    const char* Where;
    POINT At;
  } Cases[] = {
      {"the weekday row", {(Day.left + Day.right) / 2, Nav->DayCellRect(3, 0).top - Nav->WeekdayRowHeight() / 2}},
      {"the left margin", {Nav->CalendarSideMargin() / 2, (Day.top + Day.bottom) / 2}},
      {"the right margin", {Right.right + Nav->CalendarSideMargin() / 2, (Day.top + Day.bottom) / 2}},
      {"the header's gap", {Nav->DayColumnWidth() - 1, Nav->MonthHeaderHeight() / 2}},
      {"the button band", BesideToday()},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    ASSERT_EQ(cxNullDate, Nav->DateAtPos(C.At));
    Click(C.At);
    EXPECT_EQ(D(2024, 2, 1), Nav->GetFirstShownDate());
    EXPECT_EQ(D(2024, 1, 15), Nav->SelectionFrom());
    EXPECT_EQ(D(2024, 1, 15), Nav->SelectionTo());
    EXPECT_EQ(nullptr, Nav->MonthList());
    EXPECT_EQ(0, Selects);
  }
  // A day of the month shown still takes a click.
  Click(Centre(Day));
  EXPECT_EQ(Nav->FirstVisibleDate() + 17, Nav->SelectionFrom());
  EXPECT_EQ(1, Selects);
}

// A drag that began beside the days (the weekday row, a side margin, the
// header's gap beside an arrow, the popup's band beside Today) takes the days it
// passes; let go beside the days it gives the selection back to where the drag
// began, in that day's month, and chooses nothing; let go on a day it chooses
// that day.
TEST_F(CalendarFixture, ADragFromBesideTheDaysGivesTheSelectionBackWhenLetGoBesideThem) {
  auto Centre = [](RECT R) { return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  const RECT Day = Nav->DayCellRect(3, 2), Right = Nav->DayCellRect(6, 2);
  const POINT WeekdayRow{(Day.left + Day.right) / 2, Nav->DayCellRect(3, 0).top - Nav->WeekdayRowHeight() / 2};
  const POINT LeftMargin{Nav->CalendarSideMargin() / 2, (Day.top + Day.bottom) / 2};
  const POINT RightMargin{Right.right + Nav->CalendarSideMargin() / 2, (Day.top + Day.bottom) / 2};
  const POINT HeaderGap{Nav->DayColumnWidth() - 1, Nav->MonthHeaderHeight() / 2};
  const struct {
    const char* Where;
    POINT From, LetGo;
    bool OnADay;
  } Cases[] = {
      {"from the weekday row to a margin", WeekdayRow, RightMargin, false},
      {"from a margin to the weekday row", LeftMargin, WeekdayRow, false},
      {"from the header's gap to a margin", HeaderGap, LeftMargin, false},
      {"from the weekday row to a day", WeekdayRow, Centre(Nav->DayCellRect(1, 4)), true},
      {"from the button band back to it", BesideToday(), BesideToday(), false},
      {"from the button band to a margin", BesideToday(), LeftMargin, false},
      {"from the button band to a day", BesideToday(), Centre(Nav->DayCellRect(1, 4)), true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Where);
    Selects = 0;
    Nav->SetSelStart(D(2024, 1, 15));
    Pump();
    Wait(GetDoubleClickTime() + 50);
    ASSERT_EQ(cxNullDate, Nav->DateAtPos(C.From));
    MoveTo(Nav->ClientToScreen(C.From));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    Pump();
    ASSERT_EQ(Nav->GetHandle(), GetCapture()) << "the press holds the mouse";
    EXPECT_EQ(D(2024, 1, 15), Nav->SelectionFrom()) << "a press beside the days selects nothing";
    // Over the days the selection follows the pointer.
    MoveTo(Nav->ClientToScreen(Centre(Nav->DayCellRect(5, 3))));
    EXPECT_EQ(Nav->FirstVisibleDate() + 26, Nav->SelectionFrom());
    MoveTo(Nav->ClientToScreen(C.LetGo));
    SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
    EXPECT_EQ(D(2024, 1, 1), Nav->GetFirstShownDate());
    if (C.OnADay) {
      EXPECT_EQ(Nav->DateAtPos(C.LetGo), Nav->SelectionFrom());
      EXPECT_EQ(1, Selects);
    } else {
      EXPECT_EQ(D(2024, 1, 15), Nav->SelectionFrom());
      EXPECT_EQ(D(2024, 1, 15), Nav->SelectionTo());
      EXPECT_EQ(0, Selects);
    }
  }
}

// The real mouse held in the calendar while another window takes it over (the
// release then goes there): the arrow repeats no more, a dragged selection goes
// back to where the drag began, the month list closes choosing nothing and a
// held Today button chooses nothing; no OnSelect fires.
TEST_F(CalendarFixture, AHeldPressEndsWhenAnotherWindowTakesTheMouse) {
  struct Case {
    const char* What;
    std::function<POINT()> Where;
    std::function<POINT()> MoveTo;
    int MonthsMoved;
  };
  auto Centre = [](RECT R) { return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  const Case Cases[] = {
      {"next arrow", [&] { return Centre(Nav->NextArrowRect()); }, nullptr, 1},
      {"a date dragged", [&] { return Centre(Nav->DayCellRect(3, 2)); }, [&] { return Centre(Nav->DayCellRect(5, 3)); },
       0},
      {"a drag from the weekday row",
       [&] {
         const RECT Day = Nav->DayCellRect(3, 0);
         return POINT{(Day.left + Day.right) / 2, Day.top - Nav->WeekdayRowHeight() / 2};
       },
       [&] { return Centre(Nav->DayCellRect(5, 3)); }, 0},
      {"a drag from the button band", [&] { return BesideToday(); }, [&] { return Centre(Nav->DayCellRect(5, 3)); }, 0},
      {"month title", [&] { return Centre(Nav->MonthTitleRect()); }, nullptr, 0},
      {"Today button", [&] { return Centre(Nav->TodayButtonRect()); }, nullptr, 0},
  };
  HWND Other = Form->GetHandle();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Nav->SetSelStart(D(2024, 1, 15));
    Pump();
    const TDateTime Month = Nav->GetFirstShownDate();
    MoveTo(Nav->ClientToScreen(C.Where()));
    SendButton(MOUSEEVENTF_LEFTDOWN);
    Pump();
    ASSERT_EQ(Nav->GetHandle(), GetCapture()) << "the press holds the mouse";
    if (C.MoveTo) MoveTo(Nav->ClientToScreen(C.MoveTo()));
    SetCapture(Other);
    Pump();
    EXPECT_EQ(0u, Nav->ArrowTimer());
    EXPECT_EQ(nullptr, Nav->MonthList());
    EXPECT_EQ(0, Nav->ActiveButton());
    const TDateTime Shown = Nav->GetFirstShownDate();
    // Through a few of the arrow's repeats, and a loaded machine's margin.
    EXPECT_FALSE(PumpUntil([&] { return Nav->GetFirstShownDate() != Shown; },
                           3 * int(TdxBarDateNavigator::ArrowRepeatInterval) + 200))
        << "the month moved on";
    SendButton(MOUSEEVENTF_LEFTUP);
    Pump();
    ReleaseCapture();
    Wait(GetDoubleClickTime() + 50);
    EXPECT_EQ(D(2024, 1, 15), Nav->SelectionFrom());
    EXPECT_EQ(IncMonth(Month, C.MonthsMoved), Nav->GetFirstShownDate()) << "the press's own move only";
    EXPECT_EQ(0, Selects);
  }
}

// The lines that part a calendar: in the date dialog (style 0) the header ends
// in a line along its bottom and its right column; under the weekday letters
// runs a shadow line between the side margins, a line of the calendar's own
// colour below it; the calendar's colour fills what no part covers.
TEST_F(CalendarFixture, TheHeaderAndTheWeekdayRowAreSetOffByLines) {
  TdxBarDateNavigator* Dialog = Add<TdxBarDateNavigator>({220, 10, 400, 200});
  Dialog->SetColor(clInfoBk);
  Pump();
  RedrawWindow(Dialog->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC DC = GetDC(Dialog->GetHandle());
  const int W = Dialog->GetClientWidth(), H = Dialog->MonthHeaderHeight(), M = Dialog->CalendarSideMargin();
  const int Under = Dialog->DayCellRect(0, 0).top - 2;
  int HeaderLine = 0, RightLine = 0, Shadow = 0, Own = 0, Margin = 0;
  for (int X = 0; X < W; ++X) HeaderLine += GetPixel(DC, X, H - 1) == GetSysColor(COLOR_BTNTEXT);
  for (int Y = 0; Y < H; ++Y) RightLine += GetPixel(DC, W - 1, Y) == GetSysColor(COLOR_BTNTEXT);
  for (int X = M; X < W - M; ++X) {
    Shadow += GetPixel(DC, X, Under) == GetSysColor(COLOR_BTNSHADOW);
    Own += GetPixel(DC, X, Under + 1) == static_cast<COLORREF>(ColorToRGB(clInfoBk));
  }
  for (int Y = Under; Y < Dialog->GetClientHeight(); ++Y)
    Margin += GetPixel(DC, 1, Y) == static_cast<COLORREF>(ColorToRGB(clInfoBk));
  ReleaseDC(Dialog->GetHandle(), DC);
  EXPECT_EQ(W, HeaderLine);
  EXPECT_EQ(H, RightLine);
  EXPECT_EQ(W - 2 * M, Shadow);
  EXPECT_EQ(W - 2 * M, Own);
  EXPECT_EQ(Dialog->GetClientHeight() - Under, Margin) << "the margin beside the weeks";
}

// Sends Msg with a surface of the calendar's size filled with magenta; how many
// pixels are still magenta afterwards, and the first row holding one (-1: none).
std::pair<int, int> MagentaLeftAfter(TdxBarDateNavigator* Nav, UINT Msg, LRESULT* Result = nullptr) {
  const int W = Nav->GetClientWidth(), H = Nav->GetClientHeight();
  TMemoryDC Dc(W, H);
  HBRUSH Magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT All{0, 0, W, H};
  FillRect(Dc.DC(), &All, Magenta);
  DeleteObject(Magenta);
  const LRESULT R = SendMessageW(Nav->GetHandle(), Msg, reinterpret_cast<WPARAM>(Dc.DC()), 0);
  if (Result) *Result = R;
  int Left = 0, FirstY = -1;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (Dc.Pixel(X, Y) == RGB(255, 0, 255)) {
        ++Left;
        if (FirstY < 0) FirstY = Y;
      }
  return {Left, FirstY};
}

// The calendar paints every pixel of its client area itself: asked to erase it
// leaves the surface as it is, so a repaint (each step of a held arrow) never
// flashes the bare background first.
TEST_F(CalendarFixture, ErasingIsLeftToThePaint) {
  Nav->SetColor(clInfoBk);
  LRESULT Erased = 0;
  EXPECT_EQ(Nav->GetClientWidth() * Nav->GetClientHeight(), MagentaLeftAfter(Nav, WM_ERASEBKGND, &Erased).first);
  EXPECT_NE(0, Erased);
}

// Whatever stood under the calendar (here magenta) is painted over everywhere,
// also between and beside the weekday letters, in each style.
TEST_F(CalendarFixture, ThePaintCoversEveryPixelInEachStyle) {
  for (int Style = 0; Style <= 2; ++Style) {
    SCOPED_TRACE(Style);
    Nav->SetStyle(Style);
    Pump();
    const auto [Left, FirstY] = MagentaLeftAfter(Nav, WM_PAINT);
    EXPECT_EQ(0, Left) << "first unpainted row " << FirstY << ", days start at " << Nav->DayCellRect(0, 0).top;
  }
}

TEST_F(CalendarFixture, MonthListOpensOverTheTitleScrollsAwayFromItAndChoosesOnRelease) {
  Nav->SetSelStart(D(2024, 5, 15));
  Pump();
  RECT Title = Nav->MonthTitleRect();
  const POINT Press{(Title.left + Title.right) / 2, (Title.top + Title.bottom) / 2};
  SendMessageW(Nav->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Press.x, Press.y));
  TAMonthListBox* List = Nav->MonthList();
  ASSERT_NE(nullptr, List);
  EXPECT_TRUE(IsWindowVisible(List->GetHandle()));
  EXPECT_EQ(D(2024, 2, 1), List->GetTopShownMonth()) << "three months before the shown one";
  EXPECT_EQ(7 * List->GetItemHeight(), List->GetClientHeight());
  // The pointer as the calendar passes it on, in the list's coordinates.
  auto Move = [&](int ListY) {
    POINT P{List->GetClientWidth() / 2, ListY};
    MapWindowPoints(List->GetHandle(), Nav->GetHandle(), &P, 1);
    SendMessageW(Nav->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(P.x, P.y));
  };
  const int Below = List->GetClientHeight() - 1;
  const struct {
    int Y;
    UINT Timer, Interval;
  } Cases[] = {{Below + 30, 8, 100}, {Below + 60, 9, 50}, {Below + 5, 6, 500}, {-13, 3, 250}, {-1, 4, 500}};
  for (auto& C : Cases) {
    Move(C.Y);
    EXPECT_EQ(C.Timer, List->ScrollTimer()) << C.Y;
    EXPECT_EQ(C.Interval, List->ScrollInterval()) << C.Y;
    EXPECT_EQ(-1, List->GetItemIndex());
  }
  SendMessageW(List->GetHandle(), WM_TIMER, 4, 0);
  EXPECT_EQ(D(2024, 1, 1), List->GetTopShownMonth()) << "a tick above scrolls back";
  Move(Below + 30);
  SendMessageW(List->GetHandle(), WM_TIMER, 8, 0);
  SendMessageW(List->GetHandle(), WM_TIMER, 8, 0);
  EXPECT_EQ(D(2024, 3, 1), List->GetTopShownMonth());
  SendMessageW(List->GetHandle(), WM_TIMER, 9, 0);
  EXPECT_EQ(D(2024, 3, 1), List->GetTopShownMonth()) << "another timer's tick";
  // Back inside, the row under the pointer; scrolling stops.
  Move(4 * List->GetItemHeight() + 1);
  EXPECT_EQ(0u, List->ScrollTimer());
  EXPECT_EQ(4, List->GetItemIndex());
  SendMessageW(Nav->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(Press.x, Press.y));
  EXPECT_EQ(nullptr, Nav->MonthList());
  EXPECT_EQ(D(2024, 7, 1), Nav->GetFirstShownDate());
  EXPECT_EQ(D(2024, 5, 15), Nav->SelectionFrom()) << "the selection stays";
  EXPECT_EQ(0, Selects);
}

}  // namespace

namespace {

// The popup's own one-pixel frame: a sunken edge when framed, the shadow colour
// when flat, also where a flat painter makes a framed popup flat.
TEST(CalendarFrameTest, PopupStylesDrawTheirOwnOnePixelFrame) {
  const struct {
    const char* Label;
    int Style;
    TClass Painter;
    int Reads;
    COLORREF TopLeft, BottomRight;
  } Cases[] = {
      {"framed", 1, nullptr, 1, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT)},
      {"flat", 2, nullptr, 2, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)},
      {"framed under a flat painter", 1, TdxBarFlatPainter::StaticClass(), 2, GetSysColor(COLOR_BTNSHADOW),
       GetSysColor(COLOR_BTNSHADOW)},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Label);
    TOwned<TdxBarDateNavigator> Nav(TdxBarDateNavigator::Create(static_cast<TComponent*>(nullptr)));
    Nav->SetIsPopup(true);
    Nav->SetStyle(C.Style);
    if (C.Painter) Nav->SetPainter(PainterInstanceOf(C.Painter));
    EXPECT_EQ(C.Reads, Nav->GetStyle());
    HWND Wnd = Nav->GetHandle();
    SetWindowPos(Wnd, HWND_TOPMOST, 40, 40, Nav->GetWidth(), Nav->GetHeight(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    RECT Window, Client;
    GetWindowRect(Wnd, &Window);
    GetClientRect(Wnd, &Client);
    EXPECT_EQ(Window.right - Window.left - 2, Client.right);
    EXPECT_EQ(Window.bottom - Window.top - 2, Client.bottom);
    EXPECT_EQ(C.Reads == 1, (GetWindowLongW(Wnd, GWL_STYLE) & WS_DLGFRAME) != 0);
    HDC DC = GetWindowDC(Wnd);
    const int W = Window.right - Window.left, H = Window.bottom - Window.top;
    EXPECT_EQ(C.TopLeft, GetPixel(DC, W / 2, 0));
    EXPECT_EQ(C.TopLeft, GetPixel(DC, 0, H / 2));
    EXPECT_EQ(C.BottomRight, GetPixel(DC, W / 2, H - 1));
    EXPECT_EQ(C.BottomRight, GetPixel(DC, W - 1, H / 2));
    ReleaseDC(Wnd, DC);
  }
}

}  // namespace
