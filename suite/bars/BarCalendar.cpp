/*
 * Shows a month as a grid of six weeks and lets the user pick one date by mouse or keyboard,
 * either inside a dialog or as a popup. The base calendar keeps the range and the drag state; the
 * navigator folds the range into a single day and maps points to dates, arrows, title and buttons.
 * A press on the title opens a list of months that is fed by the navigator's own mouse messages
 * until release. Every change of date passes through SetSelStart or SetSelFinish, which bring the
 * date into view. Metrics come from the font and have to be recalculated before painting or hit
 * testing relies on them.
 */
#include "suite/bars/BarCalendar.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Conversions.h"
#include "framework/Form.h"
#include "framework/FormatSettings.h"
#include "framework/OwnedObject.h"
#include "framework/Unicode.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainters.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/cxDateUtils.h"
#include "suite/common/cxGraphicsRoutines.h"

// ---- TdxBarCustomCalendar

TdxBarCustomCalendar::TdxBarCustomCalendar(TComponent* AOwner)
    : TCustomControl(AOwner),
      FFirstShownDate(Date()),
      FRangeFirstDate(FFirstShownDate),
      FRangeLastDate(FFirstShownDate),
      FDraggedFromDate(FFirstShownDate) {}

// The ends are stored in the order they were picked: a drag from the 12th back to the 9th keeps 12
// as first and 9 as last, and yields 9 here and 12 from SelectionTo. While the last date is null,
// the first one stands alone.
TDateTime TdxBarCustomCalendar::SelectionFrom() const {
  if (FRangeLastDate == cxNullDate) return FRangeFirstDate;
  return std::min(FRangeFirstDate, FRangeLastDate);
}

TDateTime TdxBarCustomCalendar::SelectionTo() const { return std::max(FRangeFirstDate, FRangeLastDate); }

// Does not repaint. Callers such as MoveMonth invalidate for themselves, and SetSelFinish does so
// after its visibility checks.
void TdxBarCustomCalendar::SetFirstDate(TDateTime Value) {
  if (Value != FFirstShownDate) FFirstShownDate = Value;
}

void TdxBarCustomCalendar::SetSelStart(TDateTime Value) {
  FRangeFirstDate = Value;
  // Clearing the end makes SetSelFinish see a change even when Value equals the old end; otherwise
  // it would return before repainting.
  FRangeLastDate = cxNullDate;
  SetSelFinish(Value);
}

void TdxBarCustomCalendar::SetSelFinish(TDateTime Value) {
  if (Value == FRangeLastDate) return;
  EnsureSelectionVisible();
  FRangeLastDate = Value;
  EnsureSelectionVisible();
  Invalidate();
}

void TdxBarCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  // Taken before SetSelStart overwrites the selection, as this is what a release beside the days
  // restores.
  FDraggedFromDate = SelectionFrom();
  // A press beside the days (the weekday row, the margins, the header's gaps, the
  // popup's band beside its buttons) leaves the selection alone, but its drag takes the days it passes as one
  // from a day does, and its release beside them gives the selection back.
  FDraggingSelection = true;
  TDateTime D = DateAtPos(POINT{X, Y});
  if (D != cxNullDate) SetSelStart(D);
}

void TdxBarCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) FDraggingSelection = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Ends the drag through the normal release path. The point (-1, -1) lies outside the client area,
// so it hits no day and the navigator's MouseUp restores the old selection. The flag is cleared
// again afterwards for the case without a window handle.
void TdxBarCustomCalendar::CancelDrag() {
  if (FDraggingSelection && HandleAllocated()) SendMessageW(GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  FDraggingSelection = false;
}

// The mouse taken away (a cancel, another window capturing it) ends what a press
// started, as no release will come here.
void TdxBarCustomCalendar::WndProc(TMessage& Message) {
  // Paint covers every pixel; erasing first would only flash the background.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
  if (Message.Msg == WM_CANCELMODE) {
    CancelDrag();
  } else if (Message.Msg == WM_CAPTURECHANGED) {
    // LParam names the window gaining the capture. It is null on a plain release, as after an
    // ordinary button up, and that must not count as a cancel.
    HWND To = reinterpret_cast<HWND>(Message.LParam);
    if (To && (!HandleAllocated() || To != GetHandle())) CancelDrag();
  }
}

void TdxBarCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  // Without the capture the button was pressed elsewhere, and a pointer merely passing with the
  // button down must not select.
  if (!Shift.Contains(ssLeft) || !HandleAllocated() || GetCapture() != GetHandle()) return;
  TDateTime D = DateAtPos(POINT{X, Y});
  if (D != cxNullDate) {
    SetSelFinish(D);
  } else {
    RECT R = GetClientRect();
    // Outside the window the old selection comes back while the drag goes on; inside it but beside
    // the days, the last day passed stays selected.
    if (!PtInRect(&R, POINT{X, Y}) && FDraggedFromDate != SelectionTo() && FDraggedFromDate != cxNullDate)
      SetSelFinish(FDraggedFromDate);
  }
  // Paint messages wait behind queued input, so the selection is painted now to keep up with the
  // pointer.
  UpdateWindow(GetHandle());
}

// ---- TAMonthListBox

namespace {
// DecodeDate counts months from 1 and the name table from 0, so January reads entry 0.
std::string MonthTitle(TDateTime Month) {
  int Y, M, D;
  DecodeDate(Month, Y, M, D);
  return LongMonthNames[M - 1] + " " + IntToStr(Y);
}

TDateTime FirstOfMonth(TDateTime Date) {
  int Y, M, D;
  DecodeDate(Date, Y, M, D);
  return EncodeDate(Y, M, 1);
}
}  // namespace

// Starts hidden and without a month; in that state Paint draws empty rows and ChosenMonth returns
// the null date.
TAMonthListBox::TAMonthListBox(TComponent* AOwner) : TCustomControl(AOwner), FTopShownMonth(cxNullDate) {
  SetVisible(false);
}

TAMonthListBox::~TAMonthListBox() { StopScrolling(); }

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // A popup window may reach beyond the calendar, which a child could not. WS_VISIBLE is taken out
  // so that OpenMonthList can show the list without activating it.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER;
  Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = GetParentWindow();
}

void TAMonthListBox::DestroyWnd() {
  // Has to come before the window goes, since the timer is tied to its handle.
  StopScrolling();
  TCustomControl::DestroyWnd();
}

void TAMonthListBox::SetTopShownMonth(TDateTime Value) {
  if (Value == FTopShownMonth) return;
  FTopShownMonth = Value;
  Invalidate();
}

void TAMonthListBox::SetItemIndex(int Value) {
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
}

// A null result means that the pointer is on no row, and the release then changes nothing. With
// October 2023 on top, row 3 gives January 2024.
TDateTime TAMonthListBox::ChosenMonth() const {
  if (FItemIndex < 0 || FTopShownMonth == cxNullDate) return cxNullDate;
  return IncMonth(FTopShownMonth, FItemIndex);
}

void TAMonthListBox::StopScrolling() {
  if (FScrollTimer && HandleAllocated()) KillTimer(GetHandle(), FScrollTimer);
  FScrollTimer = 0;
  FScrollInterval = 0;
}

// P is in the list's client coordinates and may lie outside it, as the calendar passes on its own
// mouse moves. With rows of 17 pixels, y = 40 picks row 2; outside the list no row is picked, and
// above or below it the months scroll.
void TAMonthListBox::PointerAt(POINT P) {
  const int H = GetClientHeight();
  if (P.x >= 0 && P.x < GetClientWidth() && P.y >= 0 && P.y < H) {
    StopScrolling();
    SetItemIndex(P.y / std::max(1, FItemHeight));
    return;
  }
  SetItemIndex(-1);
  if (P.y >= 0 && P.y < H) return;
  // The farther above or below, the faster.
  const int Distance = P.y < 0 ? P.y : P.y - H + 1;
  // The sign gives the direction and the size the speed. For 30 pixels above the list, -1 plus -30
  // / 12 = -2 gives -3: timer id 2, every 100 ms. The clamp keeps the index into Intervals within
  // 0 to 3.
  const int Step = std::clamp((Distance < 0 ? -1 : 1) + Distance / 12, -4, 4);
  // Ids 1 to 4 scroll up and 6 to 9 down; 5 does not occur, because Step is not 0.
  const UINT Id = static_cast<UINT>(Step + 5);
  // At an unchanged speed the timer is left alone; restarting it on every mouse move would keep
  // putting off its tick.
  if (Id == FScrollTimer) return;
  StopScrolling();
  static constexpr UINT Intervals[] = {500, 250, 100, 50};
  const UINT Interval = Intervals[std::abs(Step) - 1];
  if (HandleAllocated() && SetTimer(GetHandle(), Id, Interval, nullptr)) {
    FScrollTimer = Id;
    FScrollInterval = Interval;
  }
}

void TAMonthListBox::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam >= 1 && Message.WParam <= 9) {
    // A tick still queued from a replaced timer carries another id and is dropped. Ids below 6 go
    // a month back, the others a month forward.
    if (Message.WParam == FScrollTimer && FTopShownMonth != cxNullDate)
      SetTopShownMonth(IncMonth(FTopShownMonth, Message.WParam < 6 ? -1 : 1));
    return;
  }
  TCustomControl::WndProc(Message);
}

void TAMonthListBox::Paint() {
  TCanvas* C = GetCanvas();
  C->GetFont()->Assign(GetFont());
  const int W = GetClientWidth();
  for (int Row = 0; Row < 7; ++Row) {
    const bool Highlighted = Row == FItemIndex;
    RECT R{0, Row * FItemHeight, W, (Row + 1) * FItemHeight};
    C->GetBrush()->SetColor(Highlighted ? clWindowText : GetColor());
    C->FillRect(R);
    if (FTopShownMonth == cxNullDate) continue;
    const std::string Text = MonthTitle(IncMonth(FTopShownMonth, Row));
    C->GetFont()->SetColor(Highlighted ? GetColor() : clWindowText);
    // The clear brush keeps the text from painting a background of its own; it has to be solid
    // again before the next row's FillRect.
    C->GetBrush()->SetStyle(bsClear);
    C->TextOut((W - C->TextWidth(Text)) / 2, R.top + (FItemHeight - C->TextHeight(Text)) / 2, Text);
    C->GetBrush()->SetStyle(bsSolid);
  }
}

// ---- TdxBarDateNavigator

TdxBarDateNavigator::TdxBarDateNavigator(TComponent* AOwner) : TdxBarCustomCalendar(AOwner) {
  EnsureBarExtItemsUnit();
  // The base constructor stored today's date. This moves it to the first of the month, so the next
  // two lines select the 1st and not today.
  SetFirstDate(GetFirstShownDate());
  StoreRangeFirstDate(GetFirstShownDate());
  SetSelStart(GetFirstShownDate());
  CalcMetrics();
}

TdxBarDateNavigator::~TdxBarDateNavigator() {
  StopArrowTimer();
  CloseMonthList();
}

// Leaves a day column free on either side for the arrows, so a press on the title and one on an
// arrow cannot be confused.
RECT TdxBarDateNavigator::MonthTitleRect() {
  const int E = FStyle == 0 ? 1 : 0, T = DaysAreaTop();
  return RECT{FDayColumnWidth, T - E - 1 - FMonthHeaderHeight + 2, GetClientWidth() - E - FDayColumnWidth, T - E - 1};
}

void TdxBarDateNavigator::OpenMonthList() {
  CloseMonthList();
  FMonthList = TAMonthListBox::Create(this);
  FMonthList->SetParentWindow(GetHandle());
  FMonthList->GetFont()->Assign(GetFont());
  FMonthList->SetColor(GetColor());
  FMonthList->SetItemHeight(FMonthHeaderHeight - 2);
  const int BX = GetSystemMetrics(SM_CXBORDER), BY = GetSystemMetrics(SM_CYBORDER);
  // The outer size includes the borders, which leaves exactly seven rows of client area.
  const int W = 2 * BX + 6 * FDayColumnWidth, H = 2 * BY + 7 * FMonthList->GetItemHeight();
  // Three months back puts the shown month in the middle of the seven rows, under the pointer: for
  // June the list runs from March to September.
  FMonthList->SetTopShownMonth(IncMonth(FirstOfMonth(GetFirstShownDate()), -3));
  RECT Title = MonthTitleRect();
  POINT Centre{(Title.left + Title.right) / 2, (Title.top + Title.bottom) / 2};
  ::ClientToScreen(GetHandle(), &Centre);
  FMonthList->SetBounds(Centre.x - W / 2, Centre.y - H / 2, W, H);
  FMonthList->HandleNeeded();
  SetWindowPos(FMonthList->GetHandle(), HWND_TOPMOST, Centre.x - W / 2, Centre.y - H / 2, W, H,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBarDateNavigator::CloseMonthList() {
  if (!FMonthList) return;
  TAMonthListBox* List = FMonthList;
  // Forgotten before it is freed, so that code running during its destruction does not find a
  // half-destroyed list.
  FMonthList = nullptr;
  Free(List);
}

void TdxBarDateNavigator::SetStyle(int Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // The frame thickness and header height depend on the style, so the new size is set before the
  // window is made again.
  CalcMetrics();
  RecreateWnd();
}

// FStyle holds the style asked for; 2 is derived from it when style 1 meets a painter with a flat
// calendar. Tests for the client edge use FStyle, tests for the look use this result.
int TdxBarDateNavigator::GetStyle() const { return FStyle == 1 && FPainter && FPainter->CalendarIsFlat() ? 2 : FStyle; }

void TdxBarDateNavigator::SetPainter(TdxBarPainter* Value) {
  if (Value == FPainter) return;
  // The effective style is compared before and after, because a change of painter alters the
  // window frame only if it switches between 1 and 2.
  const int Was = GetStyle();
  FPainter = Value;
  // The flat popup has no dialog frame.
  if (GetStyle() != Was && HandleAllocated()) RecreateWnd();
}

void TdxBarDateNavigator::CreateParams(TCreateParams& Params) {
  TdxBarCustomCalendar::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FStyle == 0) Params.ExStyle |= WS_EX_CLIENTEDGE;
  if (FIsPopup) {
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | (GetStyle() == 2 ? 0 : WS_DLGFRAME);
    Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
}

void TdxBarDateNavigator::FontChanged() {
  TdxBarCustomCalendar::FontChanged();
  CalcMetrics();
}

// Derives every size from the digit 0 and the point size. A digit of 7 by 16 pixels gives columns
// of 21, margins of 14 and rows of 18; 8 points give a button gap of 4, buttons 20 high and a band
// of 6 + 20 + 4 = 30.
void TdxBarDateNavigator::CalcMetrics() {
  SIZE Zero{0, 0};
  MeasureTextInFont(GetFont(), "0", 0, Zero);
  FDayColumnWidth = 3 * Zero.cx;
  FSideMargin = 2 * Zero.cx;
  FDayRowHeight = Zero.cy + 2;
  FMonthHeaderHeight = Zero.cy + 4 + (FStyle != 0 ? 1 : 0);
  FTodayButtonExtent = TextWidthOf(BarString(dxSBAR_DATETODAY)) + FDayColumnWidth;
  FClearButtonExtent = TextWidthOf(BarString(dxSBAR_DATECLEAR)) + FDayColumnWidth;
  const int Points = GetFont()->GetSize();
  FButtonGap = Points / 2;
  FButtonHeight = MulDiv(Points, 5, 2);
  FButtonBandHeight = Points * 3 / 4 + FButtonHeight + FButtonGap;
  // The client area; the frame of each style comes on top.
  const int Frame = FStyle == 0 ? 2 : 1;
  // In style 0 with the 7-pixel digit this is 4 + 28 + 147 = 179 pixels.
  SetWidth(2 * Frame + 2 * FSideMargin + 7 * FDayColumnWidth);
  SetHeight(2 * Frame + FMonthHeaderHeight + WeekdayRowHeight() + 6 * FDayRowHeight + 1 + (FStyle == 0 ? 1 : 0) +
            (ShowsButtons() ? FButtonBandHeight : 0));
}

// Measured on a bitmap's canvas, so it works before the calendar has a window, as in the
// constructor.
int TdxBarDateNavigator::TextWidthOf(const std::string& Text) {
  TOwned<TBitmap> Measure(TBitmap::Create());
  Measure->GetCanvas()->GetFont()->Assign(GetFont());
  return Measure->GetCanvas()->TextWidth(Text);
}

void TdxBarDateNavigator::SetShowTodayButton(bool Value) {
  if (Value == FShowTodayButton) return;
  FShowTodayButton = Value;
  CalcMetrics();
}

void TdxBarDateNavigator::SetShowClearButton(bool Value) {
  if (Value == FShowClearButton) return;
  FShowClearButton = Value;
  CalcMetrics();
}

// The free width is split into equal gaps around the shown buttons.
RECT TdxBarDateNavigator::TodayButtonRect() {
  if (!ShowsButtons() || !FShowTodayButton) return RECT{0, 0, 0, 0};
  const int W = GetClientWidth(), Top = GetClientHeight() + FButtonGap - FButtonBandHeight;
  // With a client width of 175 and buttons of 50 and 46, the gap is 79 / 3 = 26, so Today spans 26
  // to 76. Alone it would start at 125 / 2 = 62.
  const int Left = (W - FTodayButtonExtent - (FShowClearButton ? FClearButtonExtent : 0)) / (FShowClearButton ? 3 : 2);
  return RECT{Left, Top, Left + FTodayButtonExtent, Top + FButtonHeight};
}

RECT TdxBarDateNavigator::ClearButtonRect() {
  if (!ShowsButtons() || !FShowClearButton) return RECT{0, 0, 0, 0};
  const int W = GetClientWidth(), Top = GetClientHeight() + FButtonGap - FButtonBandHeight;
  const int Gap = (W - (FShowTodayButton ? FTodayButtonExtent : 0) - FClearButtonExtent) / (FShowTodayButton ? 3 : 2);
  // Counted from the right edge, so a remainder of the division falls between the buttons: in the
  // same example Clear spans 103 to 149 and the middle gap is 27.
  const int Left = W - FClearButtonExtent - Gap;
  return RECT{Left, Top, Left + FClearButtonExtent, Top + FButtonHeight};
}

// Returns 1 for Today, 2 for Clear and 0 for neither. A hidden button has an empty rectangle,
// which contains no point.
int TdxBarDateNavigator::ButtonAt(POINT P) {
  RECT Today = TodayButtonRect(), Clear = ClearButtonRect();
  return PtInRect(&Today, P) ? 1 : PtInRect(&Clear, P) ? 2 : 0;
}

RECT TdxBarDateNavigator::PrevArrowRect() { return RECT{1, 1, FDayColumnWidth - 1, FMonthHeaderHeight - 1}; }

RECT TdxBarDateNavigator::NextArrowRect() {
  const int W = GetClientWidth(), E = FStyle == 0 ? 1 : 0;
  return RECT{W - FDayColumnWidth, 1, W - E - 1, FMonthHeaderHeight - 1};
}

RECT TdxBarDateNavigator::DayCellRect(int Column, int Row) {
  const int X = FSideMargin + Column * FDayColumnWidth;
  const int Y = DaysAreaTop() + WeekdayRowHeight() + Row * FDayRowHeight;
  return RECT{X, Y, X + FDayColumnWidth, Y + FDayRowHeight};
}

// DayOfWeek counts from 1 for Sunday, FirstWeekDay from 0. With Monday first (1), Monday gives 2 -
// 1 = 1 and column 0, while Sunday gives 0 and wraps to column 6.
int TdxBarDateNavigator::ColumnOf(TDateTime Date, int FirstWeekDay) {
  const int D = DayOfWeek(Date) - FirstWeekDay;
  return D > 0 ? D - 1 : D + 6;
}

// 1 June 2024 is a Saturday, column 5 with Monday first, so the grid starts on 27 May. 1 July 2024
// is a Monday and the grid starts on 24 June. Even with a full week in front, 7 + 31 days fit into
// the 42 cells.
TDateTime TdxBarDateNavigator::FirstVisibleDate() const {
  const TDateTime First = GetFirstShownDate();
  const int Column = ColumnOf(First, BarCalendarFirstWeekDay());
  // A month beginning in the first column still shows a week of the one before.
  return First - (Column == 0 ? 7 : Column);
}

TDateTime TdxBarDateNavigator::LastDateOfMonth() const {
  int Y, M, D;
  DecodeDate(GetFirstShownDate(), Y, M, D);
  return EncodeDate(Y, M, DaysInMonthOf(Y, M));
}

// Keeps the rule that the first shown date is the 1st of a month, whatever day is passed in;
// FirstVisibleDate counts back from it.
void TdxBarDateNavigator::SetFirstDate(TDateTime Value) {
  int Y, M, D;
  DecodeDate(Value, Y, M, D);
  TdxBarCustomCalendar::SetFirstDate(EncodeDate(Y, M, 1));
}

void TdxBarDateNavigator::SetSelFinish(TDateTime Value) {
  // One day only: both ends move together.
  StoreRangeFirstDate(Value);
  TdxBarCustomCalendar::SetSelFinish(Value);
}

void TdxBarDateNavigator::EnsureSelectionVisible() {
  const TDateTime D = GetRangeFirstDate();
  // No date selected: the shown month stays.
  if (D == cxNullDate) return;
  // The order of the two tests matters. With June 2024 shown and 26 May selected, this line goes
  // to April; the six weeks of April end on 5 May, so the next line moves on to May.
  if (FirstVisibleDate() > D) SetFirstDate(IncMonth(D, -1));
  if (LastVisibleDate() < D) SetFirstDate(D);
}

// Takes client coordinates and returns the null date for whatever is not a day cell; the mouse
// handlers rely on that to tell days from the rest.
TDateTime TdxBarDateNavigator::DateAtPos(POINT P) {
  RECT Client = GetClientRect();
  if (!PtInRect(&Client, P)) return cxNullDate;
  const int Top = DaysAreaTop() + WeekdayRowHeight();
  if (P.x < FSideMargin || P.x >= FSideMargin + 7 * FDayColumnWidth || P.y < Top || P.y >= Top + 6 * FDayRowHeight)
    return cxNullDate;
  const int Column = (P.x - FSideMargin) / FDayColumnWidth, Row = (P.y - Top) / FDayRowHeight;
  return FirstVisibleDate() + Row * 7 + Column;
}

void TdxBarDateNavigator::Clear() {
  SetSelStart(cxNullDate);
  // Needed here: SetSelStart has already set the end to null, so SetSelFinish sees no change and
  // returns before it invalidates.
  Invalidate();
}

// Moves the view and leaves the selection alone, so the selected day may go out of sight until it
// is next changed.
void TdxBarDateNavigator::MoveMonth(int Delta) {
  SetFirstDate(IncMonth(GetFirstShownDate(), Delta));
  Invalidate();
}

void TdxBarDateNavigator::KeyDown(WORD& Key, TShiftState Shift) {
  TdxBarCustomCalendar::KeyDown(Key, Shift);
  if (!FIsPopup) return;
  if (Key == VK_RETURN) {
    // While the month list is open Enter is ignored, as the mouse button still held will decide.
    if (!FMonthList) DoSelect();
    return;
  }
  // With no date selected the moves start from the shown month.
  TDateTime From = SelectionFrom();
  if (From == cxNullDate) From = GetFirstShownDate();
  const bool CtrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  int Y, M, D;
  DecodeDate(From, Y, M, D);
  TDateTime To;
  switch (Key) {
    case VK_LEFT:
      To = From - 1;
      break;
    case VK_RIGHT:
      To = From + 1;
      break;
    case VK_UP:
      To = From - 7;
      break;
    case VK_DOWN:
      To = From + 7;
      break;
    case VK_PRIOR:
      To = IncMonth(From, -1);
      break;
    case VK_NEXT:
      To = IncMonth(From, 1);
      break;
    case VK_HOME:
      // With Monday first, a Wednesday is in column 2: Home goes back 2 days and End forward 4, to
      // the ends of that week. With Ctrl alone they go to the ends of the month.
      To = CtrlOnly ? EncodeDate(Y, M, 1) : From - ColumnOf(From, BarCalendarFirstWeekDay());
      break;
    case VK_END:
      To = CtrlOnly ? EncodeDate(Y, M, DaysInMonthOf(Y, M)) : From + 6 - ColumnOf(From, BarCalendarFirstWeekDay());
      break;
    default:
      return;
  }
  // Also scrolls the shown month when the new date lies outside the grid.
  SetSelStart(To);
}

bool TdxBarDateNavigator::PointerOnArrow(UINT Arrow) {
  POINT P;
  // The cursor is asked for directly, because a timer tick carries no position and a resting mouse
  // sends no moves.
  GetCursorPos(&P);
  // The window's own mapping: a popup has no parent to count from.
  ::ScreenToClient(GetHandle(), &P);
  RECT R = Arrow == 1 ? PrevArrowRect() : NextArrowRect();
  return PtInRect(&R, P) != 0;
}

void TdxBarDateNavigator::StopArrowTimer() {
  if (FArrowTimer && HandleAllocated()) KillTimer(GetHandle(), FArrowTimer);
  FArrowTimer = 0;
}

void TdxBarDateNavigator::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const POINT P{X, Y};
  // A press beside the buttons is one beside the days: it keeps the selection to
  // give back should its drag end beside them.
  if (const int Pressed = Button == mbLeft ? ButtonAt(P) : 0) {
    FActiveButton = Pressed;
    FButtonPressed = true;
    // With the capture the release arrives here even if the pointer has left the window, so the
    // button cannot stay pressed.
    if (HandleAllocated()) SetCapture(GetHandle());
    Invalidate();
    return;
  }
  RECT Prev = PrevArrowRect(), Next = NextArrowRect(), Title = MonthTitleRect();
  if (Button == mbLeft && !Shift.Contains(ssDouble) && PtInRect(&Title, P)) {
    OpenMonthList();
    return;
  }
  // Unlike the title, the arrows accept double clicks, so each press in a fast series moves a
  // month.
  if (Button == mbLeft && (PtInRect(&Prev, P) || PtInRect(&Next, P))) {
    const UINT Arrow = PtInRect(&Prev, P) ? 1 : 2;
    MoveMonth(Arrow == 1 ? -1 : 1);
    StopArrowTimer();
    // The timer id is the arrow's number. FArrowTimer is set only if the timer really started, and
    // while it is set it makes MouseMove and MouseUp treat the arrow as held.
    if (HandleAllocated() && SetTimer(GetHandle(), Arrow, ArrowRepeatInterval, nullptr)) FArrowTimer = Arrow;
    return;
  }
  TdxBarCustomCalendar::MouseDown(Button, Shift, X, Y);
  // In the date dialog a double click on a day confirms it.
  if (Button == mbLeft && Shift.Contains(ssDouble) && !FIsPopup && DateAtPos(P) != cxNullDate)
    if (TCustomForm* Form = ::GetParentForm(this)) Form->SetModalResult(mrOk);
}

void TdxBarDateNavigator::MouseMove(TShiftState Shift, int X, int Y) {
  if (FArrowTimer) return;
  if (FMonthList) {
    POINT P{X, Y};
    // The calendar holds the mouse while the button is down, so the list gets its positions from
    // here, converted to its own coordinates.
    MapWindowPoints(GetHandle(), FMonthList->GetHandle(), &P, 1);
    FMonthList->PointerAt(P);
    return;
  }
  if (FActiveButton) {
    // Sliding off the button shows it released and sliding back presses it again; MouseUp acts on
    // the state at the end.
    const bool Over = ButtonAt(POINT{X, Y}) == FActiveButton;
    if (Over != FButtonPressed) {
      FButtonPressed = Over;
      Invalidate();
    }
    return;
  }
  TdxBarCustomCalendar::MouseMove(Shift, X, Y);
}

void TdxBarDateNavigator::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FArrowTimer) {
    StopArrowTimer();
    return;
  }
  if (FMonthList) {
    // Read before the list is closed, which frees it.
    const TDateTime Month = FMonthList->ChosenMonth();
    CloseMonthList();
    if (Month != cxNullDate) {
      SetFirstDate(Month);
      Invalidate();
    }
    return;
  }
  if (FActiveButton) {
    const int Pressed = FButtonPressed ? FActiveButton : 0;
    // The state is cleared before the capture is released and the choice announced, so code run by
    // either finds no button held.
    FActiveButton = 0;
    FButtonPressed = false;
    if (HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
    Invalidate();
    if (!Pressed) return;
    if (Pressed == 1)
      SetSelStart(Date());
    else
      Clear();
    DoSelect();
    return;
  }
  // Read first, because the base class's MouseUp clears the flag.
  const bool Dragging = IsDraggingSelection();
  TdxBarCustomCalendar::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || Shift.Contains(ssDouble)) return;
  const POINT P{X, Y};
  if (DateAtPos(P) != cxNullDate || (ShowsButtons() && ButtonAt(P)))
    DoSelect();
  else if (Dragging && DraggedFromDate() != cxNullDate)
    // Let go beside the days: the selection goes back to where the drag began.
    SetSelFinish(DraggedFromDate());
}

void TdxBarDateNavigator::WndProc(TMessage& Message) {
  // The drop-down is used with the mouse while the combo's edit keeps the focus
  // (its keys reach the calendar through the combo).
  if (Message.Msg == WM_MOUSEACTIVATE && FIsPopup) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  if (Message.Msg == WM_TIMER && (Message.WParam == 1 || Message.WParam == 2)) {
    // The month moves on only while the pointer stays on the arrow pressed.
    if (Message.WParam == FArrowTimer && PointerOnArrow(FArrowTimer)) MoveMonth(FArrowTimer == 1 ? -1 : 1);
    return;
  }
  if (FStyle != 0) {
    // Styles 1 and 2 draw their own one-pixel frame around the client area.
    switch (Message.Msg) {
      case WM_NCCALCSIZE:
        // LParam points to a rectangle in both forms of this message, directly or as the first
        // member of a structure. Shrinking it by one pixel a side reserves the frame that
        // PaintFrame draws.
        InflateRect(reinterpret_cast<RECT*>(Message.LParam), -1, -1);
        Message.Result = 0;
        return;
      case WM_NCPAINT:
        PaintFrame();
        Message.Result = 0;
        return;
      case WM_NCACTIVATE:
        PaintFrame();
        // TRUE lets the change of activation go ahead, while the default caption and border
        // drawing is skipped.
        Message.Result = TRUE;
        return;
    }
  }
  TdxBarCustomCalendar::WndProc(Message);
}

void TdxBarDateNavigator::CancelInteraction() {
  StopArrowTimer();
  CloseMonthList();
  if (FActiveButton || FButtonPressed) {
    FActiveButton = 0;
    FButtonPressed = false;
    Invalidate();
  }
}

void TdxBarDateNavigator::CancelDrag() {
  // A held arrow, month list or button is only stopped: its release would move
  // the month, choose one or press the button, which nobody asked for.
  bool Held = FArrowTimer || FMonthList || FActiveButton;
  // Noted before CancelInteraction clears all three; afterwards a held arrow could not be told
  // from a drag.
  CancelInteraction();
  if (!Held) TdxBarCustomCalendar::CancelDrag();
}

void TdxBarDateNavigator::PaintFrame() {
  if (!HandleAllocated()) return;
  HWND Wnd = GetHandle();
  RECT R;
  ::GetWindowRect(Wnd, &R);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to start
  // at 0, 0.
  OffsetRect(&R, -R.left, -R.top);
  HDC DC = GetWindowDC(Wnd);
  if (GetStyle() == 2)
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Wnd, DC);
}

namespace {
void FillColor(HDC DC, const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
  FillRect(DC, &R, B);
  DeleteObject(B);
}

void ExcludeRect(HDC DC, const RECT& R) { ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom); }

// Text in Ink on Back, right-aligned 3 pixels from R's right edge and centred vertically.
void CellText(HDC DC, const RECT& R, const std::wstring& Text, TColor Ink, TColor Back) {
  RECT T = R;
  T.right -= 3;
  SetTextColor(DC, ColorToRGB(Ink));
  SetBkColor(DC, ColorToRGB(Back));
  SetBkMode(DC, OPAQUE);
  DrawTextW(DC, Text.c_str(), static_cast<int>(Text.size()), &T, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
}  // namespace

// Each part is drawn once and then kept out of the clip; what is left of the
// client area takes the calendar's colour last, so nothing flickers.
void TdxBarDateNavigator::Paint() {
  TCanvas* C = GetCanvas();
  C->GetFont()->Assign(GetFont());
  HDC DC = C->GetHandle();
  // Restoring this state at the end lifts all the clip exclusions gathered on the way.
  const int Saved = SaveDC(DC);
  SelectObject(DC, GetFont()->GetHandle());
  const RECT Client = GetClientRect();
  const int W = Client.right, Look = GetStyle();
  const TColor Back = GetColor(), Ink = GetFont()->GetColor();
  // Header: the month and year between the arrows.
  const RECT HeaderArea{0, 0, W, FMonthHeaderHeight};
  RECT Header = HeaderArea;
  FillColor(DC, Header, clBtnFace);
  if (Look == 0) {
    FillColor(DC, RECT{Header.left, Header.bottom - 1, Header.right, Header.bottom}, clBtnText);
    FillColor(DC, RECT{Header.right - 1, Header.top, Header.right, Header.bottom}, clBtnText);
    --Header.right;
    --Header.bottom;
  }
  if (Look == 2) {
    FillColor(DC, RECT{Header.left, Header.bottom - 1, Header.right, Header.bottom}, clBtnShadow);
    --Header.bottom;
  } else {
    DrawEdge(DC, &Header, BDR_RAISEDINNER, BF_RECT);
    InflateRect(&Header, -1, -1);
  }
  HBRUSH ArrowBrush = CreateSolidBrush(ColorToRGB(clBtnText));
  HPEN ArrowPen = CreatePen(PS_SOLID, 1, ColorToRGB(clBtnText));
  HGDIOBJ OldBrush = SelectObject(DC, ArrowBrush), OldPen = SelectObject(DC, ArrowPen);
  for (int Arrow = 1; Arrow <= 2; ++Arrow) {
    RECT A = Arrow == 1 ? PrevArrowRect() : NextArrowRect();
    // The lowest bit makes the height odd, so the tip sits on a middle row. A header of 20 gives
    // 11 and Half 5: the arrow is 11 pixels high and 5 wide.
    const int H = (FMonthHeaderHeight / 2) | 1, Mid = (A.top + A.bottom) / 2;
    const int Cx = (A.left + A.right) / 2, Half = H / 2;
    POINT Pts[3] = {{Arrow == 1 ? Cx - Half / 2 : Cx + Half / 2, Mid},
                    {Arrow == 1 ? Cx + Half / 2 : Cx - Half / 2, Mid - Half},
                    {Arrow == 1 ? Cx + Half / 2 : Cx - Half / 2, Mid + Half}};
    Polygon(DC, Pts, 3);
    // Keeps the opaque title text off the arrow. The extra 1 is there because right and bottom
    // edges are exclusive.
    ExcludeRect(DC, RECT{Cx - Half / 2, Mid - Half, Cx + Half / 2 + 1, Mid + Half + 1});
  }
  // The old objects go back first, as a brush or pen must not be deleted while it is selected.
  SelectObject(DC, OldBrush);
  SelectObject(DC, OldPen);
  DeleteObject(ArrowBrush);
  DeleteObject(ArrowPen);
  {
    // An inner state limits the title to the header inside its border, without losing the arrow
    // exclusions afterwards.
    const int Inner = SaveDC(DC);
    IntersectClipRect(DC, Header.left, Header.top, Header.right, Header.bottom);
    std::wstring Title = Utf8ToWide(MonthTitle(GetFirstShownDate()));
    SetTextColor(DC, ColorToRGB(clBtnText));
    SetBkColor(DC, ColorToRGB(FPainter ? FPainter->CalendarHeaderColor() : clBtnFace));
    SetBkMode(DC, OPAQUE);
    RECT T = Header;
    DrawTextW(DC, Title.c_str(), static_cast<int>(Title.size()), &T,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(DC, Inner);
  }
  ExcludeRect(DC, HeaderArea);
  // The weekday row: one letter a column, a shadow line under it.
  const int Top = DaysAreaTop(), First = BarCalendarFirstWeekDay();
  // The bottom stops two pixels short: one for the shadow line, one for the background under it.
  const RECT Row{FSideMargin, Top, W - FSideMargin, Top + WeekdayRowHeight() - 2};
  // The letters are drawn opaque only as wide as they are: the row and the
  // strips beside it (down to the lines under it) take the colour first.
  FillColor(DC, RECT{Row.left - 8, Row.top, Row.right + 8, Row.bottom}, Back);
  FillColor(DC, RECT{Row.left - 8, Row.bottom, Row.left, Row.bottom + 2}, Back);
  FillColor(DC, RECT{Row.right, Row.bottom, Row.right + 8, Row.bottom + 2}, Back);
  // For these charsets the last letter of the day name is shown instead of the first, as such
  // names can share their beginning.
  const bool FarEast = IsFarEastOrArabicCharset(GetFont()->GetCharset(), ShortDayNames[0]);
  for (int Col = 0; Col < 7; ++Col) {
    RECT Cell{Row.left + Col * FDayColumnWidth, Row.top, Row.left + (Col + 1) * FDayColumnWidth, Row.bottom};
    std::wstring Name = Utf8ToWide(ShortDayNames[(First + Col) % 7]);
    if (!Name.empty()) CellText(DC, Cell, std::wstring(1, FarEast ? Name.back() : Name.front()), Ink, Back);
  }
  FillColor(DC, RECT{Row.left, Row.bottom, Row.right, Row.bottom + 1}, clBtnShadow);
  FillColor(DC, RECT{Row.left, Row.bottom + 1, Row.right, Row.bottom + 2}, Back);
  ExcludeRect(DC, RECT{Row.left - 8, Row.top, Row.right + 8, Row.bottom + 2});
  // The six weeks.
  int Y, M, D;
  DecodeDate(GetFirstShownDate(), Y, M, D);
  const TDateTime Start = FirstVisibleDate(), Today = Date();
  for (int I = 0; I < 42; ++I) {
    const TDateTime Day = Start + I;
    const RECT Cell = DayCellRect(I % 7, I / 7);
    RECT Inside = Cell;
    if (Day == Today) {
      HBRUSH Frame = CreateSolidBrush(RGB(0x80, 0, 0));
      FrameRect(DC, &Inside, Frame);
      DeleteObject(Frame);
      // The fill and digits below stay inside today's frame and do not paint over it.
      InflateRect(&Inside, -1, -1);
    }
    const bool Selected = Day >= SelectionFrom() && Day <= SelectionTo();
    int DY, DM, DD;
    DecodeDate(Day, DY, DM, DD);
    const TColor Fill = !Selected   ? Back
                        : Look == 2 ? TdxBarManager::FlatHotItemColor()
                        : Look == 0 ? clHighlight
                                    : clBtnFace;
    // Selected days use the highlight text colour, except in the flat look, which keeps the font's
    // colour. Unselected days of the neighbouring months are grey.
    const TColor Digits = Selected && Look != 2 ? clHighlightText : Selected || DM == M ? Ink : clGrayText;
    FillColor(DC, Inside, Fill);
    CellText(DC, Inside, Utf8ToWide(IntToStr(DD)), Digits, Fill);
    ExcludeRect(DC, Cell);
  }
  if (ShowsButtons()) PaintButtons(C, Client);
  // The parts drawn above are out of the clip by now, so this reaches just the margins and gaps.
  FillColor(DC, Client, Back);
  RestoreDC(DC, Saved);
}

void TdxBarDateNavigator::PaintButtons(TCanvas* C, const RECT& Client) {
  const int Band = Client.bottom - FButtonBandHeight;
  C->GetBrush()->SetColor(clBtnShadow);
  C->FillRect(RECT{FSideMargin, Band - 1, Client.right - FSideMargin, Band});
  // Without a painter of its own the calendar borrows the standard one, so the buttons can still
  // be drawn.
  TdxBarPainter* P = FPainter ? FPainter : PainterInstanceOf(TdxBarStandardPainter::StaticClass());
  C->GetFont()->Assign(GetFont());
  HDC DC = C->GetHandle();
  if (FShowTodayButton)
    P->PaintCalendarButton(FOwningCombo, DC, FActiveButton == 1 && FButtonPressed, BarString(dxSBAR_DATETODAY),
                           TodayButtonRect());
  if (FShowClearButton)
    P->PaintCalendarButton(FOwningCombo, DC, FActiveButton == 2 && FButtonPressed, BarString(dxSBAR_DATECLEAR),
                           ClearButtonRect());
  ExcludeRect(DC, RECT{FSideMargin, Band - 1, Client.right - FSideMargin, Band});
  // A hidden button's rectangle is empty and takes nothing out of the clip.
  for (RECT B : {TodayButtonRect(), ClearButtonRect()}) ExcludeRect(DC, B);
}
