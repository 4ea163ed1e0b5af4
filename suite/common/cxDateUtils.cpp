/*
 * Turns typed text into dates and dates into text for the locale's calendar, and does the month
 * and week arithmetic around that. DisplayTextToDate is the way in for text: a non-Gregorian
 * locale goes to TextToDateWithCalendar, otherwise smart words are tried, then literal format text
 * is blanked out and the rest parsed. Text that cannot be read there gives cxNullDate instead of
 * an exception. Locale values come through cxLocaleSource, with the run-time format settings as a
 * fallback in places. Several functions accept a null calendar table and then make, and free, the
 * locale's own.
 */
#include "suite/common/cxDateUtils.h"

#include <oleauto.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "framework/Conversions.h"
#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "framework/OwnedObject.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/common/cxFormats.h"
#include "suite/common/cxHijriHebrewCalendars.h"
#include "suite/common/cxLibraryStrs.h"
#include "suite/common/cxLocaleSource.h"

namespace {

std::string LocaleValue(LCTYPE Type, const std::string& Default) { return cxLocaleSource()->LocaleInfo(Type, Default); }

char LocaleFirstChar(LCTYPE Type, char Default) {
  std::string S = LocaleValue(Type, std::string(1, Default));
  return S.empty() ? Default : S[0];
}

int LocaleRule(int Rule) {
  // Rule 0 asks the locale, whose values 0, 1 and 2 become 1 (the week with 1 January), 2 (the
  // first full week) and 3 (the first week with four days in the year).
  if (Rule != 0) return Rule;
  return StrToIntDef(LocaleValue(LOCALE_IFIRSTWEEKOFYEAR, "0"), 0) + 1;
}

int YearOf(TDateTime Date) {
  int Y, M, D;
  DecodeDate(Date, Y, M, D);
  return Y;
}

int MonthOf(TDateTime Date) {
  int Y, M, D;
  DecodeDate(Date, Y, M, D);
  return M;
}

bool HasTimePart(TDateTime Date) { return TimePortion(Date) != 0; }

// Replaces every occurrence of Word (upper case; letter case ignored in Text) by
// blanks. Upper-casing may change a character's length in UTF-8 (ı and ſ shrink
// to I and S, ɐ grows to Ɐ), never in UTF-16, so the search runs on UTF-16 text,
// where an offset in the upper-cased copy is the same offset in the original.
void BlankOut(std::string& Text, const std::string& Word) {
  std::wstring Wide = Utf8ToWide(Text);
  std::wstring Key = Utf8ToWide(Word);
  if (Wide.empty() || Key.empty()) return;
  std::wstring Upper(Wide.size(), L'\0');
  const int Length = static_cast<int>(Wide.size());
  // A result of another length would break the shared offsets, so the text is then left as it is.
  if (LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, Wide.c_str(), Length, Upper.data(), Length) != Length) return;
  bool Found = false;
  for (size_t P = 0; (P = Upper.find(Key, P)) != std::wstring::npos; P += Key.size()) {
    std::fill_n(Wide.begin() + static_cast<std::ptrdiff_t>(P), Key.size(), L' ');
    Found = true;
  }
  if (Found) Text = WideToUtf8(Wide);
}

// Reads up to Separator (or the end) and skips it.
std::string ReadToken(const std::string& Text, size_t& Pos, char Separator) {
  size_t End = Text.find(Separator, Pos);
  if (End == std::string::npos) End = Text.size();
  std::string Token = Trim(Text.substr(Pos, End - Pos));
  // Reading "03/14" with a slash returns "03" and leaves Pos at 3. At the end of the text the
  // token is empty and Pos stays put, so missing parts do not fail here.
  Pos = End < Text.size() ? End + 1 : End;
  while (Separator == ' ' && Pos < Text.size() && Text[Pos] == ' ') ++Pos;
  return Token;
}

}  // namespace

// The caller owns the new table. Types 1, 2 and 9 to 12 share the Gregorian table and differ in
// the identifier set on it; unknown types fall back to Gregorian.
TcxCustomCalendarTable* CreateCalendarTable(int CalendarType) {
  switch (CalendarType) {
    case 1:
    case 2:
    case 9:
    case 10:
    case 11:
    case 12: {
      TcxGregorianCalendarTable* T = TcxGregorianCalendarTable::Create();
      T->SetCalendarIdentifier(CalendarType);
      return T;
    }
    case 3:
      return TcxJapaneseCalendarTable::Create();
    case 4:
      return TcxTaiwanCalendarTable::Create();
    case 5:
      return TcxKoreanCalendarTable::Create();
    case 6:
      return TcxHijriCalendarTable::Create();
    case 7:
      return TcxThaiCalendarTable::Create();
    case 8:
      return TcxHebrewCalendarTable::Create();
    default:
      return TcxGregorianCalendarTable::Create();
  }
}

TcxCustomCalendarTable* CreateLocaleCalendarTable() { return CreateCalendarTable(cxLocaleSource()->CalendarType()); }

bool IsGregorianCalendar(TcxCustomCalendarTable* Table) {
  // Stays empty when the caller passed a table, so only a table made here is freed on return.
  TOwned<TcxCustomCalendarTable> Own;
  if (!Table) {
    Own.reset(CreateLocaleCalendarTable());
    Table = Own.get();
  }
  int Id = Table->CalendarIdentifier();
  return Id == 1 || Id == 2 || (Id >= 9 && Id <= 12);
}

bool LocaleDateText(std::string& Text, DWORD Flags, const std::string& Format, TDateTime Date) {
  return cxLocaleSource()->DateText(Flags, Format, Date, Text);
}

int GetCalendarInfoText(LCID Locale, CALID Calendar, CALTYPE CalType, std::string& Buffer, DWORD* Value) {
  return cxLocaleSource()->CalendarInfo(Locale, Calendar, CalType, Buffer, Value);
}

bool SmartTextToDate(const std::string& Text, TDateTime& Date) {
  std::string Words[20];
  SmartDateWords(Words);
  std::string T = Trim(Text);
  int Order[20];
  for (int I = 0; I < 20; ++I) Order[I] = I;
  // Longer words are tried first, so a word that begins with a shorter one is not mistaken for it.
  std::stable_sort(Order, Order + 20, [&](int A, int B) {
    if (Words[A].size() != Words[B].size()) return Words[A].size() > Words[B].size();
    return AnsiCompareText(Words[A], Words[B]) > 0;
  });
  int Found = -1;
  std::string Rest;
  for (int I : Order) {
    const std::string& W = Words[I];
    if (W.empty() || T.size() < W.size() || !AnsiSameText(T.substr(0, W.size()), W)) continue;
    // Only the word itself or the word with a day offset: "Monday, 4 March" is a date.
    std::string R = Trim(T.substr(W.size()));
    if (!R.empty() && R[0] != '+' && R[0] != '-') continue;
    Found = I;
    Rest = R;
    break;
  }
  if (Found < 0) return false;
  TDateTime Today = DatePortion(cxLocaleSource()->Today());
  TDateTime Result = Today;
  int Y, M, D;
  DecodeDate(Today, Y, M, D);
  switch (Found) {
    case 0:
      break;
    case 1:
      Result = Today - 1;
      break;
    case 2:
      Result = Today + 1;
      break;
    case 17:
      Result = EncodeDate(Y, M, 1);
      break;
    case 18:
      Result = EncodeDate(Y, M, DaysInMonthOf(Y, M));
      break;
    case 19:
      Result = cxLocaleSource()->Now();
      break;
    default:
      // Words 3 to 9 name a weekday and give its next occurrence, today included: for word 8 with
      // DayOfWeek 4, (5 - 3 + 7) % 7 is 2 days ahead. Words 10 to 16 count from the first day of
      // the current week.
      if (Found <= 9)
        Result = Today + ((Found - 3) - (DayOfWeek(Today) - 1) + 7) % 7;
      else
        Result = Today - DayIndexInWeek(Today) + (Found - 10);
      break;
  }
  // A sign and a whole number shift the result by days, so a word with "+3" is three days later. A
  // bare sign or an unreadable number is ignored, and the word alone still counts.
  if (Rest.size() > 1) {
    int Offset;
    if (TryStrToInt(Trim(Rest.substr(1)), Offset)) Result += Rest[0] == '-' ? -Offset : Offset;
  }
  Date = Result;
  return true;
}

void CleanDateText(std::string& Text, bool BlankSeparators) {
  std::vector<std::string> Kept;
  // Separators and the AM and PM texts must survive the blanking, as the parser needs them. They
  // come from the locale or the run-time settings, whichever the later parse uses.
  if (BlankSeparators) {
    Kept = {std::string(1, LocaleFirstChar(LOCALE_SDATE, '/')), std::string(1, LocaleFirstChar(LOCALE_STIME, ':')),
            LocaleValue(LOCALE_S1159, "am"), LocaleValue(LOCALE_S2359, "pm")};
  } else {
    Kept = {std::string(1, DateSeparator), std::string(1, TimeSeparator), TimeAMString, TimePMString};
  }
  for (std::string& K : Kept) K = AnsiUpperCase(Trim(K));
  TcxFormatController* FC = FormatController();
  for (const TcxDateTimeFormatInfo* Info : {&FC->GetDateFormatInfo(), &FC->GetTimeFormatInfo()}) {
    for (const TcxDateTimeFormatItem& Item : Info->Items) {
      if (Item.Kind != dtikString) continue;
      std::string W = AnsiUpperCase(Trim(Item.Data));
      if (!W.empty() && std::find(Kept.begin(), Kept.end(), W) == Kept.end()) BlankOut(Text, W);
    }
  }
  Text = Trim(Text);
  std::string Collapsed;
  for (char C : Text)
    if (!(C == ' ' && !Collapsed.empty() && Collapsed.back() == ' ')) Collapsed += C;
  Text = Collapsed;
  // Blanks replace the date separator after the collapse: with a dot as separator, 14.3.2024
  // becomes 14 3 2024.
  if (BlankSeparators) std::replace(Text.begin(), Text.end(), LocaleFirstChar(LOCALE_SDATE, '/'), ' ');
}

TDateTime DisplayTextToDate(const std::string& Text, bool UseRuntimeFormats) {
  std::string T = Trim(Text);
  if (T.empty()) return cxNullDate;
  try {
    if (!IsGregorianCalendar()) return TextToDateWithCalendar(T);
    TDateTime D;
    if (SmartTextToDate(T, D)) return D;
    CleanDateText(T, !UseRuntimeFormats);
    D = UseRuntimeFormats ? StrToDateTime(T) : VarToDateTime(T);
    // Day 0 is rejected as well, so a text with just a time, such as 10:30 read as 0.4375, gives
    // the null date.
    if (D <= -2147483648.0 || D >= 2147483647.0 || DatePortion(D) == 0 || D >= 2958466.0) return cxNullDate;
    return D;
  } catch (...) {
    return cxNullDate;
  }
}

void ParseEraDateText(const std::string& Text, const TcxEraDateSettings& Settings, TcxCustomCalendarTable* Table,
                      TcxCalendarDateTime& Parts) {
  std::string T = Trim(Text);
  int EraOffset = 0;
  bool EraGiven = false;
  // Setting bit 0x20 makes an ASCII letter lower case, so G and g both mean that the text starts
  // with an era name.
  if (!Settings.ShortDateFormat.empty() && (Settings.ShortDateFormat[0] | 0x20) == 'g') {
    size_t Digit = T.find_first_of("0123456789");
    std::string Name = Trim(T.substr(0, Digit));
    // Part of an era's name is enough, and the first match wins. If no era matches, the year is
    // read as the table's own.
    for (const TFormatEra& E : EraRanges)
      if (!Name.empty() && E.Name.find(Name) != std::string::npos) {
        EraOffset = E.YearOffset;
        EraGiven = true;
        break;
      }
    T = Digit == std::string::npos ? std::string() : T.substr(Digit);
  } else if (Settings.ShortDateFormat.find_first_of("eE") != std::string::npos && !EraRanges.empty()) {
    EraOffset = EraRanges[0].YearOffset;
    EraGiven = true;
  }
  int Order = DateOrderOf(Settings.ShortDateFormat);
  int MonthToken = Order == 0 ? 0 : 1;
  std::string Tokens[3];
  size_t Pos = 0;
  for (int I = 0; I < 3; ++I) {
    // The third part ends at a blank, which splits off a time: 3/14/2024 10:30 gives 3, 14 and
    // 2024 and leaves 10:30 for the end.
    char Sep = I < 2 ? Settings.DateSeparator : ' ';
    Tokens[I] = ReadToken(T, Pos, Sep);
    // A month name with a blank in it, when blanks separate the parts.
    if (I == MonthToken && Settings.DateSeparator == ' ' && Pos < T.size() &&
        !std::isdigit(static_cast<unsigned char>(T[Pos])))
      Tokens[I] += " " + ReadToken(T, Pos, Sep);
  }
  // Indexed by Order: 0 is month, day, year; 1 is day, month, year; 2 is year, month, day. For
  // 14/3/2024 with Order 1, the year is token 2, the month token 1 and the day token 0.
  const int YearIndex[3] = {2, 2, 0}, MonthIndex[3] = {0, 1, 1}, DayIndex[3] = {1, 0, 2};
  int Year = Table->YearFromText(Tokens[YearIndex[Order]]);
  Parts = TcxCalendarDateTime();
  Parts.Month = Table->MonthFromText(Year, Tokens[MonthIndex[Order]]);
  Parts.Day = Table->DayFromText(Tokens[DayIndex[Order]]);
  if (EraGiven) {
    // The era named in the text fixes the Gregorian year; the table's own era of
    // that day then counts it.
    int G = Year + EraOffset;
    // With an era offset of 2018, year 6 makes G 2024; if the table's era has the same offset,
    // Parts.Year is 6 again.
    Parts.Era = Table->EraOfDate(G, Parts.Month, Parts.Day);
    Parts.Year = G - Table->EraYearOffset(Parts.Era);
  } else {
    Parts.Era = -1;
    Parts.Year = Year;
  }
  std::string Rest = Trim(T.substr(std::min(Pos, T.size())));
  if (!Rest.empty()) {
    int H, N, S, Z;
    // Unreadable time text throws, which TextToDateWithCalendar turns into the null date.
    DecodeTime(StrToTime(Rest), H, N, S, Z);
    Parts.Hour = static_cast<std::uint8_t>(H);
    Parts.Minute = static_cast<std::uint8_t>(N);
    Parts.Second = static_cast<std::uint8_t>(S);
    Parts.Millisecond = static_cast<std::uint16_t>(Z);
  }
}

TDateTime TextToDateWithCalendar(const std::string& Text) {
  int Type = cxLocaleSource()->CalendarType();
  // Sends types outside 3 to 8 back to DisplayTextToDate. CreateCalendarTable makes Gregorian
  // tables for them, which keeps the two functions from calling each other forever.
  if (Type < 3 || Type > 8) return DisplayTextToDate(Text, false);
  TOwned<TcxCustomCalendarTable> Table(CreateCalendarTable(Type));
  TcxEraDateSettings S;
  S.DateSeparator = LocaleFirstChar(LOCALE_SDATE, '/');
  S.ShortDateFormat = LocaleValue(LOCALE_SSHORTDATE, ShortDateFormat);
  S.LongDateFormat = LocaleValue(LOCALE_SLONGDATE, LongDateFormat);
  S.TimeSeparator = LocaleFirstChar(LOCALE_STIME, ':');
  S.LongTimeFormat = LocaleValue(LOCALE_STIMEFORMAT, LongTimeFormat);
  S.TimeAMString = LocaleValue(LOCALE_S1159, TimeAMString);
  S.TimePMString = LocaleValue(LOCALE_S2359, TimePMString);
  TcxCalendarDateTime Parts;
  try {
    ParseEraDateText(Text, S, Table.get(), Parts);
    return Table->EncodeParts(Parts);
  } catch (...) {
    return cxNullDate;
  }
}

void DateToDisplayText(bool FourDigitYear, bool UseRuntimeFormats, std::string& Text, TDateTime Date) {
  Text.clear();
  if (Date == cxNullDate) return;
  std::string Format;
  if (UseRuntimeFormats) {
    Format = ShortDateFormat;
    if (HasTimePart(Date)) Format += " " + LongTimeFormat;
  } else {
    Format = LocaleValue(LOCALE_SSHORTDATE, ShortDateFormat);
  }
  if (FourDigitYear) {
    std::string Lower = LowerCase(Format);
    size_t P = Lower.find("yy");
    // Doubles a two-digit year in the letter case found: dd/mm/yy becomes dd/mm/yyyy. A format
    // with three or more y in a row stays as it is.
    if (P != std::string::npos && Lower.find("yyy") == std::string::npos) Format.insert(P + 2, 2, Format[P]);
  }
  if (UseRuntimeFormats) {
    Text = FormatDateTime(Format, Date);
    return;
  }
  if (cxLocaleSource()->DateText(0, Format, Date, Text)) {
    std::string Time;
    if (HasTimePart(Date) && cxLocaleSource()->TimeText(Date, Time)) Text += " " + Time;
    return;
  }
  // Last resort when the locale source gives no text. The string belongs to this function and must
  // go back through SysFreeString.
  BSTR B = nullptr;
  if (SUCCEEDED(VarBstrFromDate(Date, LOCALE_USER_DEFAULT, 0, &B)) && B) {
    Text = WideToUtf8(std::wstring_view(B, SysStringLen(B)));
    SysFreeString(B);
  }
}

std::string MonthNameOf(TcxCustomCalendarTable* Table, TDateTime Date) {
  TOwned<TcxCustomCalendarTable> Own;
  if (!Table) {
    Own.reset(CreateLocaleCalendarTable());
    Table = Own.get();
  }
  if (!(IsGregorianCalendar(Table) && FormatController()->GetUseRuntimeFormats())) {
    TcxCalendarDateTime P = Table->DecodeToParts(Date);
    // The name is asked for day 1 of the table's month. If the locale gives none, the Gregorian
    // month of Date picks the fallback name.
    P.Day = 1;
    std::string Text;
    if (LocaleDateText(Text, 0, "MMMM", Table->EncodeParts(P))) return Text;
  }
  return LongMonthNames[MonthOf(Date) - 1];
}

std::string MonthNameOfYearMonth(int Year, int Month, TcxCustomCalendarTable* Table) {
  TOwned<TcxCustomCalendarTable> Own;
  if (!Table) {
    Own.reset(CreateLocaleCalendarTable());
    Table = Own.get();
  }
  if (IsGregorianCalendar(Table) && FormatController()->GetUseRuntimeFormats())
    return Month >= 1 && Month <= 12 ? LongMonthNames[Month - 1] : std::string();
  // A month the table does not have in that year gives an empty name instead of an encoding error.
  if (!Table->MonthValid(Year, Month)) return {};
  return MonthNameOf(Table, Table->EncodeFromYMD(Year, Month, 1));
}

std::string DayNumberText(TDateTime Date) {
  std::string Text;
  if (LocaleDateText(Text, 0, "d", Date)) return Text;
  return FormatDateTime("d", Date);
}

std::string DayNumberTextOf(int Day, TcxCustomCalendarTable* Table) {
  TOwned<TcxCustomCalendarTable> Own;
  if (!Table) {
    Own.reset(CreateLocaleCalendarTable());
    Table = Own.get();
  }
  // Any date with this day number would do, since just the day is formatted, so it is built in
  // month 1 of the table's first year.
  return DayNumberText(Table->EncodeParts(CalendarDayParts(0, Table->FirstSupportedYear(), 1, Day)));
}

void PrevMonthOf(int& Year, int& Month) {
  if (--Month < 1) {
    Month = 12;
    --Year;
  }
}

void NextMonthOf(int& Year, int& Month) {
  if (++Month > 12) {
    Month = 1;
    ++Year;
  }
}

void ShiftYearMonth(int& Year, int& Month, int Delta) {
  // Division rounds toward zero and the remainder keeps Delta's sign, so with Month from 1 to 12
  // one correction is enough. February 2024 shifted by -15 goes to 2023 and month -1, then to
  // November 2022.
  Year += Delta / 12;
  int M = Month + Delta % 12;
  if (M <= 0) {
    --Year;
    M += 12;
  } else if (M > 12) {
    ++Year;
    M -= 12;
  }
  Month = M;
}

int DatePartOf(int Element, TcxCustomCalendarTable* Calendar, TDateTime Date) {
  int Y, M, D;
  if (Calendar) {
    TcxCalendarDateTime P = Calendar->DecodeToParts(Date);
    Y = P.Year;
    M = P.Month;
    D = P.Day;
  } else {
    DecodeDate(Date, Y, M, D);
  }
  return Element == 0 ? Y : Element == 1 ? M : D;
}

bool IsGregorianLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonthOf(int Year, int Month) {
  static const int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An invalid month has 0 days, which ClampDayOfMonth passes on for a positive day.
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsGregorianLeapYear(Year) ? 29 : Days[Month - 1];
}

int ClampDayOfMonth(int Year, int Month, int Day) {
  if (Day <= 0) return 1;
  return std::min(Day, DaysInMonthOf(Year, Month));
}

TDateTime TimePortion(TDateTime Date) {
  double Whole = std::trunc(Date);
  std::int64_t Ms = std::llround(std::fabs(Date - Whole) * MSecsPerDay);
  // A time that rounds up to a full day becomes midnight, and DatePortion moves the date to match:
  // 45000.999999999 gives time 0 and day 45001. Change the two together.
  if (Ms >= MSecsPerDay) Ms = 0;
  return static_cast<double>(Ms) / MSecsPerDay;
}

TDateTime DatePortion(TDateTime Date) {
  double Whole = std::trunc(Date);
  std::int64_t Ms = std::llround(std::fabs(Date - Whole) * MSecsPerDay);
  // For negative dates the fraction still counts away from zero, so the carry goes to the next
  // lower number.
  if (Ms >= MSecsPerDay) Whole += Date < 0 ? -1 : 1;
  return Whole;
}

int LocaleFirstWeekDay() {
  int Day = StrToIntDef(LocaleValue(LOCALE_IFIRSTDAYOFWEEK, "0"), 0) + 1;
  // Windows counts from 0 for Monday, this code from 0 for Sunday: "0" becomes 1, and "6" becomes
  // 7 and then 0.
  return Day == 7 ? 0 : Day;
}

int DayIndexInWeek(TDateTime Date) {
  // The second % 7 keeps the result from 0 to 6: a Sunday in a week starting on Monday gives -1,
  // then 6.
  return ((DayOfWeek(Date) - 1 - FormatController()->GetFirstDayOfWeek()) % 7 + 7) % 7;
}

TDateTime WeekStartContaining(TDateTime Date, int FirstDay) {
  return DatePortion(Date) - ((DayOfWeek(Date) - 1 - FirstDay) % 7 + 7) % 7;
}

int WeekOfYearOf(int FirstDay, int Rule, TDateTime Date) {
  Rule = LocaleRule(Rule);
  int Year = YearOf(Date);
  TDateTime Start = WeekStartContaining(EncodeDate(Year, 1, 1), FirstDay);
  // Start is the week holding 1 January. Rule 2 moves on a week if it begins in the old year, rule
  // 3 if its fourth day still lies there.
  if (Rule == 2 && YearOf(Start) < Year) Start += 7;
  if (Rule == 3 && YearOf(Start + 3) < Year) Start += 7;
  TDateTime Day = DatePortion(Date);
  // Days before the first week belong to the previous year's last week.
  if (Day < Start && Year > 1) return WeekOfYearOf(FirstDay, Rule, EncodeDate(Year - 1, 12, 31));
  int Week = static_cast<int>(Day - Start) / 7 + 1;
  // The last days of December can belong to week 1 of the next year. Under rule 3 with weeks from
  // Monday, 31 December 2024 does, as the fourth day of its week is 2 January. Rule 2 needs no
  // test, as a split week is not a full one.
  if (MonthOf(Date) == 12) {
    TDateTime L = WeekStartContaining(Date, FirstDay);
    if (Rule == 1 && MonthOf(L + 6) == 1) return 1;
    if (Rule == 3 && MonthOf(L + 3) == 1) return 1;
  }
  return Week;
}

int DateOrderOf(const std::string& Format) {
  // The first date letter decides: dd.MM.yyyy gives 1, yyyy-MM-dd gives 2, M/d/yyyy gives 0. Other
  // characters, such as a leading g, are skipped, and a format without date letters counts as
  // month first.
  for (char C : Format) {
    char L = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (L == 'd') return 1;
    if (L == 'e' || L == 'y') return 2;
    if (L == 'm') return 0;
  }
  return 0;
}
