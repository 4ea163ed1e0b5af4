/*
 * Keeps a date-time value in FDateTime and mirrors it in a system date-time picker window.
 * ReadFromWindow copies from window to field and WriteToWindow the other way; without a window
 * handle both do nothing, and the field alone holds the value. The date and time getters read the
 * window first, and a user's change arrives in Dispatch as a notification that refreshes the field
 * before OnChange runs.
 */
#include "framework/DateTimePicker.h"

#include <commctrl.h>

#include <cmath>

#include "framework/Published.h"
#include "framework/Unicode.h"

namespace {

// Whole days toward the past; the fraction counts forward from midnight even
// before 30 Dec 1899.
TDateTime DayOf(TDateTime Value) { return std::trunc(Value); }
// The sign is dropped: -1.25 less its whole part -1 leaves -0.25, returned as 0.25, which is
// 06:00.
TDateTime TimeOf(TDateTime Value) { return std::fabs(Value - std::trunc(Value)); }

}  // namespace

SONVELT_PUBLISHED(TDateTimePicker, P) {
  P.Enum("Kind", &TDateTimePicker::GetKind, &TDateTimePicker::SetKind, {"dtkDate", "dtkTime"}).Default(dtkDate);
  P.String("Format", &TDateTimePicker::GetFormat, &TDateTimePicker::SetFormat);
  P.Float("DateTime", &TDateTimePicker::GetDateTime, &TDateTimePicker::SetDateTime);
  P.Event("OnChange", &TDateTimePicker::OnChange);
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner) {
  TDateTimePicker::SetBounds(0, 0, 186, 21);
  SetTabStop(true);
  FDateTime = Now();
}

void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, DATETIMEPICK_CLASSW);
  Params.Style |= FKind == dtkTime ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT;
}

void TDateTimePicker::CreateWnd() {
  TWinControl::CreateWnd();
  if (!FFormat.empty())
    SendMessageW(GetHandle(), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(Utf8ToWide(FFormat).c_str()));
  WriteToWindow();
}

void TDateTimePicker::DestroyWnd() {
  // Must come before the base call, while the handle still exists; CreateWnd writes the value into
  // the next window.
  ReadFromWindow();
  TWinControl::DestroyWnd();
}

void TDateTimePicker::ReadFromWindow() {
  if (!HandleAllocated()) return;
  SYSTEMTIME ST{};
  if (SendMessageW(GetHandle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&ST)) == GDT_VALID)
    FDateTime = SystemTimeToDateTime(ST);
}

void TDateTimePicker::WriteToWindow() {
  if (!HandleAllocated()) return;
  SYSTEMTIME ST = DateTimeToSystemTime(FDateTime);
  SendMessageW(GetHandle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&ST));
}

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // CreateParams turns the kind into a window style, so a new window is needed for the change to
  // show.
  RecreateWnd();
}

void TDateTimePicker::SetFormat(const std::string& Value) {
  FFormat = Value;
  // A null format makes the control fall back to the default picture of its style.
  if (HandleAllocated())
    SendMessageW(GetHandle(), DTM_SETFORMATW, 0,
                 FFormat.empty() ? 0 : reinterpret_cast<LPARAM>(Utf8ToWide(FFormat).c_str()));
}

TDateTime TDateTimePicker::GetDateTime() {
  ReadFromWindow();
  return FDateTime;
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  FDateTime = Value;
  WriteToWindow();
}

TDateTime TDateTimePicker::GetDate() { return DayOf(GetDateTime()); }
// The time of day is kept: with DateTime at 10.25, setting 20.75 stores 20.25.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(ComposeDateTime(DayOf(Value), TimeOf(GetDateTime()))); }
TDateTime TDateTimePicker::GetTime() { return TimeOf(GetDateTime()); }
void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(ComposeDateTime(DayOf(GetDateTime()), TimeOf(Value))); }

void TDateTimePicker::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    Message.Result = 0;
    if (Hdr->code == static_cast<UINT>(DTN_DATETIMECHANGE)) {
      ReadFromWindow();
      OnChange(this);
    }
    return;
  }
  TWinControl::Dispatch(Message);
}
