// A stand-in locale for the date routines, and the runtime's format settings put
// back after each test.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "framework/DateTime.h"
#include "framework/FormatSettings.h"
#include "framework/StringUtils.h"
#include "suite/common/cxFormats.h"
#include "suite/common/cxLocaleSource.h"

// Becomes the locale source for its lifetime and puts the former one back at the end, so nested
// instances must go in reverse order of their making. Tests change the public fields to shape the
// answers.
class TFakeLocale : public TcxLocaleSource {
public:
  // FPrevious is declared last, so the other fields already have their starting values when the
  // object is installed.
  TFakeLocale() : FPrevious(SetLocaleSource(this)) {
    Info[LOCALE_SDATE] = "/";
    Info[LOCALE_STIME] = ":";
    Info[LOCALE_SSHORTDATE] = "M/d/yyyy";
    Info[LOCALE_S1159] = "AM";
    Info[LOCALE_S2359] = "PM";
    Info[LOCALE_IFIRSTDAYOFWEEK] = "6";  // Sunday
    Info[LOCALE_IFIRSTWEEKOFYEAR] = "0";
  }
  ~TFakeLocale() override { SetLocaleSource(FPrevious); }

  // Only the types put into Info are answered; any other type gets the caller's Default.
  std::string LocaleInfo(LCTYPE Type, const std::string& Default) override {
    auto It = Info.find(Type);
    return It == Info.end() ? Default : It->second;
  }
  int CalendarType() override { return Calendar; }
  // Like a locale without formatted texts (as under Wine for other calendars).
  bool DateText(DWORD, const std::string& Format, TDateTime Date, std::string& Text) override {
    // Recorded even when no text is made, so that a test can see which picture was asked for.
    LastDateFormat = Format;
    Text = FormatDates ? FormatDateTime(LowerCase(Format), Date) : std::string();
    return FormatDates;
  }
  bool TimeText(TDateTime, std::string& Text) override {
    Text.clear();
    return false;
  }
  // Returns 0 and leaves Value alone while TwoDigitYearMax is 0. Otherwise it returns 1 and
  // answers with that number, whichever calendar and type are asked for.
  int CalendarInfo(LCID, CALID, CALTYPE, std::string& Text, DWORD* Value) override {
    Text.clear();
    if (TwoDigitYearMax == 0) return 0;
    if (Value) *Value = static_cast<DWORD>(TwoDigitYearMax);
    return 1;
  }
  TDateTime Today() override { return TodayValue; }
  // Half a day past TodayValue, which is noon, as the whole part of a TDateTime counts days.
  TDateTime Now() override { return TodayValue + 0.5; }

  std::map<LCTYPE, std::string> Info;
  int Calendar = 1;
  int TwoDigitYearMax = 0;
  bool FormatDates = false;                       // dates written with the runtime's letters
  std::string LastDateFormat;                     // 0: the calendar information cannot be read
  TDateTime TodayValue = EncodeDate(2024, 3, 6);  // a Wednesday

private:
  TcxLocaleSource* FPrevious;
};

// Restores the runtime's settings the test changes and recomputes the controller.
struct TSavedFormats {
  TSavedFormats()
      : Short(ShortDateFormat),
        Long(LongDateFormat),
        ShortTime(ShortTimeFormat),
        LongTime(LongTimeFormat),
        Am(TimeAMString),
        Pm(TimePMString),
        Currency(CurrencyString),
        CurrFormat(CurrencyFormat),
        NegFormat(NegCurrFormat),
        Decimals(CurrencyDecimals),
        DateSep(DateSeparator),
        TimeSep(TimeSeparator),
        Eras(EraRanges) {}
  // Recompute comes last: run earlier, it would leave the controller with texts made from the
  // test's settings.
  ~TSavedFormats() {
    ShortDateFormat = Short;
    LongDateFormat = Long;
    ShortTimeFormat = ShortTime;
    LongTimeFormat = LongTime;
    TimeAMString = Am;
    TimePMString = Pm;
    CurrencyString = Currency;
    CurrencyFormat = CurrFormat;
    NegCurrFormat = NegFormat;
    CurrencyDecimals = Decimals;
    DateSeparator = DateSep;
    TimeSeparator = TimeSep;
    EraRanges = Eras;
    FormatController()->Recompute();
  }
  // Only the settings kept here are put back. A test that changes another one needs it added here,
  // in the constructor and in the destructor.
  std::string Short, Long, ShortTime, LongTime, Am, Pm, Currency;
  int CurrFormat, NegFormat, Decimals;
  char DateSep, TimeSep;
  std::vector<TFormatEra> Eras;
};

// Rows of a fixture made by calendars/*.mjs or *.py, header dropped, split at commas.
inline std::vector<std::vector<std::string>> ReadFixture(const char* Name) {
  // A file that cannot be opened gives no rows and no error, so a caller should check that it got
  // some. Reading is binary, so a carriage return would stay in the last field of its row.
  std::vector<std::vector<std::string>> Rows;
  std::string Path = std::string(SONVELT_CALENDAR_FIXTURES) + "/" + Name;
  FILE* F = std::fopen(Path.c_str(), "rb");
  if (!F) return Rows;
  std::string All;
  char Buf[65536];
  size_t N;
  while ((N = std::fread(Buf, 1, sizeof(Buf), F)) > 0) All.append(Buf, N);
  std::fclose(F);
  // Skips the header. Without a line break, npos + 1 wraps to 0 and the only line is kept as a
  // row.
  size_t Pos = All.find('\n') + 1;
  while (Pos < All.size()) {
    size_t End = All.find('\n', Pos);
    if (End == std::string::npos) End = All.size();
    std::vector<std::string> Row;
    size_t S = Pos;
    // The test is <= so that a comma at the end still gives an empty last field: "a,b," splits
    // into "a", "b" and "".
    while (S <= End) {
      size_t C = All.find(',', S);
      if (C == std::string::npos || C > End) C = End;
      Row.push_back(All.substr(S, C - S));
      S = C + 1;
    }
    // Drops blank lines, and also rows whose first field is empty.
    if (!Row.empty() && !Row[0].empty()) Rows.push_back(Row);
    Pos = End + 1;
  }
  return Rows;
}

// "2024-03-06" as a date.
inline TDateTime IsoDate(const std::string& Text) {
  // Reads fixed positions: year at 0, month at 5, day at 8. The characters between them are not
  // checked.
  return EncodeDate(std::stoi(Text.substr(0, 4)), std::stoi(Text.substr(5, 2)), std::stoi(Text.substr(8, 2)));
}
