/*
 * Keeps a bar combo's date as formatted text, with a calendar that drops down, a modal dialog
 * opened by a click, and plus and minus keys that step the day. SetDate turns a date into text,
 * and SetText reads that text back, clamps it to the limits and formats it again.
 * FUpdatingTextInternally marks changes the item makes itself; without it SetText switches the
 * start mode to bdsCustom. The dialog keeps an edit and a calendar in step, and the edit's text is
 * what the combo takes.
 */
#include "suite/bars/BarDateCombo.h"

#include <algorithm>

#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Font.h"
#include "framework/FormatSettings.h"
#include "suite/bars/BarCalendar.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDialogLayout.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFlagScope.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/cxDateUtils.h"

namespace {
const std::vector<std::string> DateOnStartNames{"bdsToday", "bdsNullDate", "bdsCustom"};
}  // namespace

SONVELT_PUBLISHED(TdxBarDateCombo, P) {
  P.Enum("DateOnStart", &TdxBarDateCombo::GetDateOnStart, &TdxBarDateCombo::SetDateOnStart, DateOnStartNames)
      .Default(bdsToday);
  // The maximum first: a minimum never lies above it.
  P.Float("MaxDate", &TdxBarDateCombo::GetMaxDate, &TdxBarDateCombo::SetMaxDate).Stored([](TdxBarDateCombo* C) {
    return C->GetMaxDate() != 0;
  });
  P.Float("MinDate", &TdxBarDateCombo::GetMinDate, &TdxBarDateCombo::SetMinDate).Stored([](TdxBarDateCombo* C) {
    return C->GetMinDate() != 0;
  });
  P.Boolean("ShowClearButton", &TdxBarDateCombo::GetShowClearButton, &TdxBarDateCombo::SetShowClearButton)
      .Default(true);
  P.Boolean("ShowDayText", &TdxBarDateCombo::GetShowDayText, &TdxBarDateCombo::SetShowDayText).Default(true);
  P.Boolean("ShowTodayButton", &TdxBarDateCombo::GetShowTodayButton, &TdxBarDateCombo::SetShowTodayButton)
      .Default(true);
  // Only a custom start needs its text stored; the other two modes work out their date in
  // ApplyDateOnStart.
  P.String("Text", &TdxBarDateCombo::GetText, &TdxBarDateCombo::SetText).Stored([](TdxBarDateCombo* C) {
    return C->GetDateOnStart() == bdsCustom;
  });
}

TdxBarDateCombo::TdxBarDateCombo(TComponent* AOwner) : TCustomdxBarCombo(AOwner) {
  EnsureBarExtItemsUnit();
  LoadBarItemGlyph(this, "DXBARDATECOMBO");
  {
    TdxBarFlagScope Internal(FUpdatingTextInternally);
    SetDate(Date());
  }
  FCalendar.reset(TdxBarDateNavigator::Create(static_cast<TComponent*>(nullptr)));
  FCalendar->SetIsPopup(true);
  FCalendar->SetOwningCombo(this);
  FCalendar->SetStyle(1);
  // Shown only by dropping down; a new parent must not show it.
  FCalendar->SetVisible(false);
  FCalendar->OnSelect = Bind(this, &TdxBarDateCombo::CalendarSelect);
  // Last: the text just set carries no day name until the date is set again.
  FShowDayText = true;
}

TdxBarDateCombo::~TdxBarDateCombo() = default;

bool TdxBarDateCombo::CheckKeyForDropDownWindow(WORD Key, TShiftState Shift) {
  // Enter chooses the calendar's date.
  return Key == VK_RETURN || TCustomdxBarCombo::CheckKeyForDropDownWindow(Key, Shift);
}

HWND TdxBarDateCombo::GetDropDownWindow() {
  HWND Window = TCustomdxBarCombo::GetDropDownWindow();
  if (!Window && FCalendar->HandleAllocated()) Window = FCalendar->GetHandle();
  return Window;
}

void TdxBarDateCombo::DoDropDown(POINT At, SIZE ItemSize, bool InVerticalHolder) {
  TDateTime D = GetDate();
  // A combo without a date opens its calendar on today; its own text is not changed by this.
  if (D == cxNullDate) D = Date();
  FCalendar->SetFirstDate(D);
  FCalendar->SetSelStart(D);
  FCalendar->SetShowTodayButton(FShowTodayButton);
  FCalendar->SetShowClearButton(FShowClearButton);
  TdxBarItemLink* Link = GetActiveLink();
  if (TCustomdxBarControl* Bar = Link ? Link->GetBarControl() : nullptr) {
    FCalendar->SetPainter(Bar->GetPainter());
    // The popup belongs to the bar window the combo drops from; it stands in
    // screen coordinates, so that window is its owner, not its parent control.
    if (Bar->HandleAllocated()) FCalendar->SetParentWindow(Bar->GetHandle());
    FCalendar->HandleNeeded();
  }
  // The calendar looks like the edit it drops from.
  FCalendar->SetColor(clWindow);
  FCalendar->GetFont()->SetColor(clWindowText);
  ApplyEditColors(FCalendar.get());
  TCustomdxBarCombo::DoDropDown(At, ItemSize, InVerticalHolder);
}

void TdxBarDateCombo::DoCloseUp() {
  // A press held in the calendar ends with it: no arrow repeats on, no month
  // list stays on the screen, no button stays pressed for the next drop-down.
  if (FCalendar->HandleAllocated() && IsWindowVisible(FCalendar->GetHandle())) {
    if (GetCapture() == FCalendar->GetHandle()) ReleaseCapture();
    FCalendar->CancelInteraction();
  }
  TCustomdxBarCombo::DoCloseUp();
  // The calendar belongs to the item and can outlast the bar window it dropped from, so it gives
  // up that window once closed.
  FCalendar->SetParentWindow(nullptr);
}

void TdxBarDateCombo::CalendarSelect(TObject* Sender) {
  (void)Sender;
  if (TdxBarItemLink* Link = GetActiveLink()) {
    Link->GetSourceLink()->RegisterUse(true);
    // The calendar closes with the choice, also where no bar window is active.
    if (auto* C = dynamic_cast<TCustomdxBarComboControl*>(Link->GetControl())) C->SetDroppedDown(false);
    CloseActiveBarControls();
  }
  // The calendar lives as long as the item, so its selection can still be read after the drop-down
  // has closed.
  SetDate(FCalendar->SelectionFrom());
}

// The null date becomes empty text, without a day name. With English names, 5 March 2024 gets "Tue
// " in front when FShowDayText is set.
std::string TdxBarDateCombo::DateToText(TDateTime Date) const {
  if (Date == cxNullDate) return std::string();
  std::string Text;
  DateToDisplayText(true, true, Text, Date);
  return FShowDayText ? FormatDateTime("ddd ", Date) + Text : Text;
}

// Drops a leading day name before parsing, whether or not FShowDayText is set: "Tue 3/5/2024"
// contains "Tue ", so what follows the first space, "3/5/2024", is parsed. Text without a day name
// is parsed whole.
TDateTime TdxBarDateCombo::TextToDate(const std::string& Text) const {
  std::string Rest = Text;
  for (const std::string& Day : ShortDayNames)
    if (!Day.empty() && Text.find(Day + " ") != std::string::npos) {
      Rest = Text.substr(Text.find(' ') + 1);
      break;
    }
  return DisplayTextToDate(Rest, true);
}

// Two zero limits mean no limits; otherwise both apply. With 45000 and 45030, a date of 45040
// becomes 45030 and 44990 becomes 45000.
TDateTime TdxBarDateCombo::ClampDate(TDateTime Date) const {
  if (FMinDate == 0 && FMaxDate == 0) return Date;
  return std::min(std::max(FMinDate, Date), FMaxDate);
}

void TdxBarDateCombo::SetDate(TDateTime Value) { SetText(DateToText(ClampDate(Value))); }

// Whatever is passed in is rewritten in the combo's own form. Without limits, text that reads as
// the null date ends up empty.
void TdxBarDateCombo::SetText(const std::string& Value) {
  std::string Text = DateToText(ClampDate(TextToDate(Value)));
  if (!FUpdatingTextInternally) FDateOnStart = bdsCustom;
  TCustomdxBarCombo::SetText(Text);
}

void TdxBarDateCombo::SetDateOnStart(TdxBarDateOnStart Value) {
  if (Value == FDateOnStart) return;
  FDateOnStart = Value;
  ApplyDateOnStart();
}

void TdxBarDateCombo::ApplyDateOnStart() {
  TdxBarFlagScope Internal(FUpdatingTextInternally);
  switch (FDateOnStart) {
    case bdsToday:
      SetDate(Date());
      break;
    case bdsNullDate:
      SetDate(cxNullDate);
      break;
    case bdsCustom:
      // Setting the present date again brings its text into the current limits and form.
      SetDate(GetDate());
      break;
  }
}

void TdxBarDateCombo::ClampText() {
  TDateTime Current = GetDate(), Clamped = ClampDate(Current);
  if (Clamped == Current) return;
  // New limits are no date the user typed: what loading applies stays.
  TdxBarFlagScope Internal(FUpdatingTextInternally);
  SetDate(Clamped);
}

// The minimum is capped at FMaxDate, which is why the order of setting matters. From 0 and 0, a
// maximum of 45000 and then a minimum of 44000 are both kept; the other way round the minimum is
// cut to 0 and nothing changes.
void TdxBarDateCombo::SetMinDate(TDateTime Value) {
  Value = std::min(FMaxDate, Value);
  if (Value == FMinDate) return;
  FMinDate = Value;
  ClampText();
}

void TdxBarDateCombo::SetMaxDate(TDateTime Value) {
  Value = std::max(FMinDate, Value);
  if (Value == FMaxDate) return;
  FMaxDate = Value;
  ClampText();
}

void TdxBarDateCombo::SetShowDayText(bool Value) {
  if (Value == FShowDayText) return;
  // The date is read before the switch and written after it, so only the day name in the text
  // changes, not the start mode.
  TDateTime D = GetDate();
  FShowDayText = Value;
  TdxBarFlagScope Internal(FUpdatingTextInternally);
  SetDate(D);
}

// The start mode is applied again here because the limits may have been read after it.
void TdxBarDateCombo::Loaded() {
  ApplyDateOnStart();
  TCustomdxBarCombo::Loaded();
}

// Returns true when the key is used up, even if the text holds no date and stays as it is. A plus
// turns 5 March into 6 March. The limits are not applied here; SetText does that later.
bool TdxBarDateCombo::StepDateText(char Key, std::string& Text) const {
  if (Key != '+' && Key != '-') return false;
  // Where the format writes the sign between the parts, the sign is typed as text.
  if (ShortDateFormat.find(Key) != std::string::npos || DateSeparator == Key) return false;
  TDateTime D = TextToDate(Text);
  if (D != cxNullDate) Text = DateToText(D + (Key == '+' ? 1 : -1));
  return true;
}

void TdxBarDateCombo::Click() {
  TCustomdxBarCombo::Click();
  if (OnClick || GetReadOnly()) return;
  TOwned<TdxBarDateDialog> Dialog(Construct<TdxBarDateDialog>(this));
  // The edit's text is read again: what was typed last counts, not what the
  // calendar showed.
  if (Dialog->ShowModal() == mrOk) SetDate(TextToDate(Dialog->GetEdit()->GetText()));
}

// ---- TdxBarDateDialog

TdxBarDateDialog::TdxBarDateDialog(TdxBarDateCombo* Combo) : TForm(nullptr), FCombo(Combo) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(BarString(dxSBAR_DATEDIALOGCAPTION));
  if (TdxBarManager* Manager = Combo->GetBarManager()) GetFont()->Assign(Manager->GetFont());
  FEdit = Construct<TEdit>(this);
  FEdit->SetParent(this);
  FCalendar = Construct<TdxBarDateNavigator>(this);
  FCalendar->SetOwningCombo(Combo);
  FCalendar->SetParent(this);
  FCalendar->GetFont()->Assign(GetFont());
  FCalendar->OnSelect = Bind(this, &TdxBarDateDialog::CalendarSelect);
  // OK and Cancel carry a result that ends the dialog; the day buttons below carry mrNone, so it
  // stays open.
  FOk = DialogButton(this, BarString(dxSBAR_DIALOGOK), mrOk);
  FCancel = DialogButton(this, BarString(dxSBAR_DIALOGCANCEL), mrCancel);
  if (Combo->GetShowTodayButton()) {
    FToday = DialogButton(this, BarString(dxSBAR_DATETODAY), mrNone);
    FToday->SetTag(1);
    FToday->OnClick = Bind(this, &TdxBarDateDialog::DayButtonClick);
  }
  if (Combo->GetShowClearButton()) {
    FClear = DialogButton(this, BarString(dxSBAR_DATECLEAR), mrNone);
    FClear->SetTag(2);
    FClear->OnClick = Bind(this, &TdxBarDateDialog::DayButtonClick);
  }
  // Everything is measured on the calendar.
  const int W = MulDiv(FCalendar->TodayButtonExtent(), 3, 2);
  const int B = MulDiv(FCalendar->CalendarButtonHeight(), 7, 6);
  const int M = FCalendar->CalendarButtonHeight() / 4;
  const int CalW = FCalendar->GetWidth(), CalH = FCalendar->GetHeight(), EditH = FEdit->GetHeight();
  // With W 90, B 28, M 6, a 200 by 180 calendar and an edit 21 high, the client area is 308 by
  // 219. The buttons start at 212, with OK at 6 and Cancel at 40 from the top, Today at 151 and
  // Clear at 185.
  SetClientWidth(CalW + W + 3 * M);
  SetClientHeight(3 * M + EditH + CalH);
  FEdit->SetBounds(M, M, CalW, EditH);
  FCalendar->SetBounds(M, M + EditH + M, CalW, CalH);
  const int Left = M + CalW + M, Height = 3 * M + EditH + CalH;
  FOk->SetBounds(Left, M, W, B);
  FCancel->SetBounds(Left, M + B + M, W, B);
  if (FToday) FToday->SetBounds(Left, Height - 2 * M - 2 * B, W, B);
  if (FClear) FClear->SetBounds(Left, Height - M - B, W, B);
  FEdit->SetText(Combo->DateToText(Combo->GetDate()));
  // Called by hand because OnChange is bound only on the next line; this gives the calendar its
  // first date.
  EditChange(nullptr);
  FEdit->OnChange = Bind(this, &TdxBarDateDialog::EditChange);
  SetActiveControl(FEdit);
}

void TdxBarDateDialog::EditChange(TObject* Sender) {
  (void)Sender;
  const std::string Text = FEdit->GetText();
  const TDateTime D = FCombo->TextToDate(Text);
  // A date half typed leaves the calendar where it is.
  if (D == cxNullDate && !Text.empty()) return;
  if (D == cxNullDate)
    FCalendar->Clear();
  else
    FCalendar->SetSelStart(D);
}

void TdxBarDateDialog::CalendarSelect(TObject* Sender) {
  (void)Sender;
  FEdit->SetText(FCombo->DateToText(FCalendar->SelectionFrom()));
}

// Tag 1 is the today button, any other tag clears. The calendar changes first, then CalendarSelect
// copies its date into the edit, which is what Click reads after OK.
void TdxBarDateDialog::DayButtonClick(TObject* Sender) {
  if (static_cast<TComponent*>(Sender)->GetTag() == 1)
    FCalendar->SetSelStart(Date());
  else
    FCalendar->Clear();
  CalendarSelect(Sender);
}

// ---- TdxBarDateComboControl

void TdxBarDateComboControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  auto* Item = dynamic_cast<TdxBarDateCombo*>(LinkedItem());
  // The bound keeps the cast to char exact: a character such as 0x12B would otherwise be cut to
  // 0x2B, the plus sign.
  if (Msg == WM_CHAR && Item && WParam < 0x80) {
    std::string Text = GetInnerText();
    if (Item->StepDateText(static_cast<char>(WParam), Text)) {
      // The edit is written only if the date moved, and then wholly selected so that further
      // typing replaces it. The key counts as handled either way and never reaches the text.
      if (Text != GetInnerText()) {
        SetInnerText(Text);
        if (HWND Wnd = InnerWindowHandle()) SendMessageW(Wnd, EM_SETSEL, 0, -1);
      }
      Handled = true;
      return;
    }
  }
  TCustomdxBarComboControl::InnerWindowProc(Msg, WParam, LParam, Result, Handled);
}
