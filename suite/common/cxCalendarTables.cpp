/*
 * Converts between TDateTime values and calendar parts, and shifts dates by days, weeks, months
 * and years. The shared methods of the custom table work through virtual ones that a concrete
 * table supplies, above all DecodeToParts, EncodeParts and the month and year lengths: a shift
 * takes parts, moves them, encodes the result and holds it within the supported range. The
 * Gregorian table adds leap years, month lengths and week counts. The era tables reuse these and
 * turn era years into Gregorian ones by an offset. Eras are addressed by their index in the
 * table's list, which must stay in ascending order of start date.
 */
#include "suite/common/cxCalendarTables.h"

#include "framework/Conversions.h"
#include "framework/Exceptions.h"
#include "framework/FormatSettings.h"
#include "framework/StringUtils.h"
#include "suite/common/cxDateUtils.h"

// A source that is no TcxEra, null included, fails the dynamic_cast and goes to the inherited
// Assign, which decides what happens then.
void TcxEra::Assign(TPersistent* Source) {
  if (auto* E = dynamic_cast<TcxEra*>(Source)) {
    FEra = E->FEra;
    FMaxEraYear = E->FMaxEraYear;
    FMinEraYear = E->FMinEraYear;
    FStartDate = E->FStartDate;
    FYearOffset = E->FYearOffset;
    return;
  }
  TPersistent::Assign(Source);
}

TcxCustomCalendarTable::TcxCustomCalendarTable() : FEras(TcxEras::Create()) {}

TcxCustomCalendarTable::~TcxCustomCalendarTable() {
  FEras->Clear();
  Free(FEras);
}

// Era is an index into FEras, not the number an era was created with: in the Japanese table index
// 3 is the era numbered 4, with offset 1988.
int TcxCustomCalendarTable::EraYearOffset(int Era) {
  if (Era == -1) return DefaultEra() ? DefaultEra()->GetYearOffset() : 0;
  if (Era >= 0 && Era < FEras->GetCount()) return FEras->GetItem(Era)->GetYearOffset();
  return 0;
}

// With no month and day given, the year is placed by its 1 January. ShiftYears therefore calls
// NormalizeEraYearOn again once it has the day, since an era can begin within a year.
void TcxCustomCalendarTable::NormalizeEraYear(int& Year, int& Era) { NormalizeEraYearOn(Year, Era, 1, 1); }

// Goes through the Gregorian year, the one scale the eras share. Japanese year 64 at era index 2
// is 1925 + 64 = 1989: on 1 January it stays as it is, on 1 February EraOfDate answers index 3 and
// the year becomes 1989 - 1988 = 1. Where no era is found, Era is -1 and Year is left Gregorian.
void TcxCustomCalendarTable::NormalizeEraYearOn(int& Year, int& Era, int Month, int Day) {
  int G = Year + EraYearOffset(Era);
  Era = EraOfDate(G, Month, Day);
  Year = Era >= 0 ? G - EraYearOffset(Era) : G;
}

void TcxCustomCalendarTable::ClampSupported(TDateTime& Date) {
  if (Date < FirstSupportedDate()) Date = FirstSupportedDate();
  if (Date > LastSupportedDate()) Date = LastSupportedDate();
}

TDateTime TcxCustomCalendarTable::ShiftDays(const TcxCalendarDateTime& Parts, int Count) {
  TDateTime R = EncodeParts(Parts);
  // Day and time are separated for the addition because a negative TDateTime counts its fraction
  // away from zero: -1.25 is 06:00, but -1.25 + 2 = 0.75 would be 18:00.
  R = ComposeDateTime(DatePortion(R) + Count, TimePortion(R));
  ClampSupported(R);
  return R;
}

TDateTime TcxCustomCalendarTable::ShiftMonthsOf(TDateTime Date, int Count) {
  return ShiftMonths(DecodeToParts(Date), Count);
}

// Month and year are moved first, then the day is fitted to the target month, then the era is
// settled. The first supported date is the answer for invalid parts, before or after the move, so
// a caller can't tell it from a real hit on that day.
TDateTime TcxCustomCalendarTable::ShiftMonths(const TcxCalendarDateTime& Parts, int Count) {
  if (!PartsValid(Parts)) return FirstSupportedDate();
  int Era = Parts.Era, Year = Parts.Year, Day = Parts.Day;
  int M = Parts.Month + Count;
  // Settled once, before the loop: -1 takes surplus months off and walks to later years, 1 borrows
  // months from earlier ones. Month 11 + 3 = 14 ends as month 2 of the next year, month 2 - 3 = -1
  // as month 11 of the year before.
  int Direction = M > MonthCountOfEra(Era, Year) ? -1 : 1;
  // Each year's own month count, so that 13-month years walk correctly.
  while (M > MonthCountOfEra(Era, Year) || M <= 0) {
    if (Direction == 1) {
      // Going back, the months added belong to the year being entered, so they are read for Year -
      // 1; going forward, those taken off belong to the year being left. Both are read before Year
      // changes.
      M += MonthCountOfEra(Era, Year - 1);
      --Year;
    } else {
      M -= MonthCountOfEra(Era, Year);
      ++Year;
    }
  }
  // A day the target month lacks becomes its last one: 31 January 2024 plus one month is 29
  // February.
  if (!DayValidInEra(Era, Year, M, Day)) Day = DaysOfEraMonth(Era, Year, M);
  // Has to follow the fitting of the day, because EraOfDate encodes exactly this date and 31 April
  // is none.
  NormalizeEraYearOn(Year, Era, M, Day);
  TcxCalendarDateTime P = Parts;
  P.Era = Era;
  P.Year = Year;
  P.Month = M;
  P.Day = Day;
  if (!PartsValid(P)) return FirstSupportedDate();
  TDateTime R = EncodeParts(P);
  ClampSupported(R);
  return R;
}

TDateTime TcxCustomCalendarTable::ShiftYearsOf(TDateTime Date, int Count) {
  return ShiftYears(DecodeToParts(Date), Count);
}

TDateTime TcxCustomCalendarTable::ShiftYears(const TcxCalendarDateTime& Parts, int Count) {
  if (!PartsValid(Parts)) return FirstSupportedDate();
  int Y = Parts.Year + Count, E = Parts.Era;
  // A first placing by 1 January, so that the checks below get a year and era that belong
  // together. The final era follows when month and day are fixed: Japanese 1 June of year 63,
  // index 2, plus one year is year 64 here and year 1 of index 3 after the second call.
  NormalizeEraYear(Y, E);
  if (!YearValidInEra(E, Y)) return FirstSupportedDate();
  TcxCalendarDateTime P = Parts;
  if (!MonthValidInEra(E, Y, P.Month)) P.Month = MonthCountOfEra(E, Y);
  // Turns 29 February into 28 February when the target year is not a leap year.
  if (!DayValidInEra(E, Y, P.Month, P.Day)) P.Day = DaysOfEraMonth(E, Y, P.Month);
  NormalizeEraYearOn(Y, E, P.Month, P.Day);
  P.Era = E;
  P.Year = Y;
  TDateTime R = EncodeParts(P);
  ClampSupported(R);
  return R;
}

TDateTime TcxCustomCalendarTable::ShiftWeeksOf(TDateTime Date, int Count) {
  return ShiftWeeks(DecodeToParts(Date), Count);
}

TDateTime TcxCustomCalendarTable::ShiftWeeks(const TcxCalendarDateTime& Parts, int Count) {
  TDateTime R = ShiftDays(Parts, 7 * Count);
  ClampSupported(R);
  return R;
}

// Takes a Gregorian date and answers it in this calendar, whereas EncodeFromYMD takes a year of
// the calendar itself. In the Thai table DecodeYMD with 2024 gives year 2567.
TcxCalendarDateTime TcxCustomCalendarTable::DecodeYMD(int Year, int Month, int Day) {
  return DecodeYMDHMS(Year, Month, Day, 0, 0, 0, 0);
}

TcxCalendarDateTime TcxCustomCalendarTable::DecodeYMDHMS(int Year, int Month, int Day, int Hour, int Minute, int Second,
                                                         int Millisecond) {
  return DecodeToParts(ComposeDateTime(EncodeDate(Year, Month, Day), EncodeTime(Hour, Minute, Second, Millisecond)));
}

int TcxCustomCalendarTable::DayNumberInYearOf(TDateTime Date) { return DayNumberInYear(DecodeToParts(Date)); }

int TcxCustomCalendarTable::DayNumberInYear(const TcxCalendarDateTime& Parts) {
  int R = Parts.Day;
  for (int M = 1; M < Parts.Month; ++M) R += DaysOfMonth(Parts.Year, M);
  return R;
}

// The forms without an era read Year in the default era. In the Japanese table year 63 means 63 +
// 1988 = 2051 here, even if it was decoded from an older era.
int TcxCustomCalendarTable::DaysOfMonth(int Year, int Month) { return DaysOfEraMonth(-1, Year, Month); }
int TcxCustomCalendarTable::DaysOfYear(int Year) { return DaysOfEraYear(-1, Year); }
int TcxCustomCalendarTable::EraOfYear(int Year) { return EraOfDate(Year, 1, 1); }

// Year is Gregorian. The last era begun by that date wins, which is right only while the list
// ascends by start date. A date before the first era, or a table without eras, gives -1.
int TcxCustomCalendarTable::EraOfDate(int Year, int Month, int Day) {
  if (FEras->GetCount() == 0) return -1;
  TDateTime D = EncodeDate(Year, Month, Day);
  int Result = -1;
  for (int I = 0; I < FEras->GetCount(); ++I)
    if (FEras->GetItem(I)->GetStartDate() <= D) Result = I;
  return Result;
}

TDateTime TcxCustomCalendarTable::WeekStartOfDate(TDateTime Date) {
  return EncodeParts(WeekStartOfParts(DecodeToParts(Date)));
}

TDateTime TcxCustomCalendarTable::WeekStartOnDay(int StartDay, TDateTime Date) {
  int W = WeekDayOfDate(Date);
  // Keeps the shift between -6 and 0 for a StartDay of 0 to 6, so the result is never after Date.
  // For a Monday start (1), Wednesday gives 1 - 3 = -2 and Sunday gives 1 - 0 - 7 = -6. The range
  // is not clamped here, unlike in WeekStartOfParts, which goes through ShiftDays.
  int Shift = StartDay - W - (W < StartDay ? 7 : 0);
  return ComposeDateTime(DatePortion(Date) + Shift, TimePortion(Date));
}

TcxCalendarDateTime TcxCustomCalendarTable::WeekStartOfParts(const TcxCalendarDateTime& Parts) {
  int W = WeekDayOfParts(Parts), F = WeekStartDay();
  return DecodeToParts(ShiftDays(Parts, F - W - (W < F ? 7 : 0)));
}

TcxCalendarDateTime TcxCustomCalendarTable::WeekStartOfPartsOnDay(const TcxCalendarDateTime& Parts, int StartDay) {
  return DecodeToParts(WeekStartOnDay(StartDay, EncodeParts(Parts)));
}

int TcxCustomCalendarTable::MonthCountOf(int Year) { return MonthCountOfEra(-1, Year); }
int TcxCustomCalendarTable::YearOfDate(TDateTime Date) { return DecodeToParts(Date).Year; }
int TcxCustomCalendarTable::WeekDayOfDate(TDateTime Date) { return DayOfWeek(Date) - 1; }
int TcxCustomCalendarTable::WeekDayOfParts(const TcxCalendarDateTime& Parts) {
  return WeekDayOfDate(EncodeParts(Parts));
}
int TcxCustomCalendarTable::WeekNumberOfDate(TDateTime Date, int StartDay, int Rule) {
  return WeekNumberOfParts(DecodeToParts(Date), StartDay, Rule);
}
bool TcxCustomCalendarTable::DayIsLeap(int Year, int Month, int Day) { return DayIsLeapInEra(-1, Year, Month, Day); }
bool TcxCustomCalendarTable::MonthIsLeap(int Year, int Month) { return MonthIsLeapInEra(-1, Year, Month); }
bool TcxCustomCalendarTable::YearIsLeap(int Year) { return YearIsLeapInEra(-1, Year); }
bool TcxCustomCalendarTable::YearValid(int Year) { return YearValidInEra(-1, Year); }
// The era is ignored: the year is held against the limits of the whole table, not those of the
// single era.
bool TcxCustomCalendarTable::YearValidInEra(int, int Year) {
  return FirstSupportedYear() <= Year && Year <= LastSupportedYear();
}
bool TcxCustomCalendarTable::MonthValid(int Year, int Month) { return MonthValidInEra(-1, Year, Month); }
bool TcxCustomCalendarTable::MonthValidInEra(int Era, int Year, int Month) {
  return YearValidInEra(Era, Year) && Month >= 1 && Month <= MonthCountOfEra(Era, Year);
}
bool TcxCustomCalendarTable::DayValid(int Year, int Month, int Day) { return DayValidInEra(-1, Year, Month, Day); }
// Year, month and day are checked in this order, and the short circuit means DaysOfEraMonth is
// asked only about a month that exists.
bool TcxCustomCalendarTable::DayValidInEra(int Era, int Year, int Month, int Day) {
  return MonthValidInEra(Era, Year, Month) && Day >= 1 && Day <= DaysOfEraMonth(Era, Year, Month);
}
bool TcxCustomCalendarTable::DateTimeValid(TDateTime Date) {
  TcxCalendarDateTime P = DecodeToParts(Date);
  return DayValid(P.Year, P.Month, P.Day);
}

TDateTime TcxCustomCalendarTable::EncodeFromDate(const TcxCalendarDate& Date) {
  return EncodeParts(CalendarDayParts(Date.Era, Date.Year, Date.Month, Date.Day));
}

TDateTime TcxCustomCalendarTable::EncodeFromYMD(int Year, int Month, int Day) {
  return EncodeFromYMDHMS(Year, Month, Day, 0, 0, 0, 0);
}

TDateTime TcxCustomCalendarTable::EncodeFromYMDHMS(int Year, int Month, int Day, int Hour, int Minute, int Second,
                                                   int Millisecond) {
  TcxCalendarDateTime P = CalendarDayParts(-1, Year, Month, Day);
  P.Hour = static_cast<std::uint8_t>(Hour);
  P.Minute = static_cast<std::uint8_t>(Minute);
  P.Second = static_cast<std::uint8_t>(Second);
  P.Millisecond = static_cast<std::uint16_t>(Millisecond);
  return EncodeParts(P);
}

int TcxCustomCalendarTable::DayFromText(const std::string& Text) { return StrToInt(Text); }

// Long and short month names are tried before the number, without regard to case; the year plays
// no part.
int TcxCustomCalendarTable::MonthFromText(int, const std::string& Text) {
  for (int I = 0; I < 12; ++I)
    if (AnsiSameText(LongMonthNames[I], Text) || AnsiSameText(ShortMonthNames[I], Text)) return I + 1;
  return StrToInt(Text);
}

int TcxCustomCalendarTable::YearFromText(const std::string& Text) {
  int N = StrToInt(Text);
  // Decided by the length of the text, not by the value: "49" is expanded, "0049" stays 49.
  if (Text.size() > 2) return N;
  std::string Unused;
  DWORD Max = 0;
  if (!GetCalendarInfoText(GetThreadLocale(), static_cast<CALID>(CalendarIdentifier()),
                           CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, Unused, &Max))
    return ExpandTwoDigitYear(N);
  int X = static_cast<int>(Max);
  // Picks the year ending in N that lies within the hundred years up to the maximum. With a
  // maximum of 2049, 49 gives 2049, while 50 first gives 2050 and drops to 1950.
  int R = N + X / 100 * 100;
  if (X % 100 < N) R -= 100;
  return R;
}

// Gregorian

TcxGregorianCalendarTable::TcxGregorianCalendarTable()
    : FDefaultEra(TcxEra::Create(-1, cxNullDate, 0, 1, 9999)), FCalendarIdentifier(1) {}

// The default era is not in the inherited list, so it is freed here. FDefaultEra is tested rather
// than DefaultEra(), which in the era tables returns an entry the list owns.
TcxGregorianCalendarTable::~TcxGregorianCalendarTable() {
  if (FDefaultEra) Free(FDefaultEra);
}

// 1 January of year 100, in step with FirstSupportedYear.
TDateTime TcxGregorianCalendarTable::FirstSupportedDate() { return -657434.0; }

TDateTime TcxGregorianCalendarTable::LastSupportedDate() {
  return ComposeDateTime(EncodeDate(9999, 12, 31), EncodeTime(23, 59, 59, 999));
}

int TcxGregorianCalendarTable::WeekStartDay() {
  switch (CalendarIdentifier()) {
    case 9:
    case 11:
    case 12:
      return 1;
    case 10:
      return 6;
    default:
      return 0;
  }
}

TcxCalendarDateTime TcxGregorianCalendarTable::DecodeToParts(TDateTime Date) {
  int Y, M, D, H, N, S, Z;
  DecodeDate(Date, Y, M, D);
  DecodeTime(Date, H, N, S, Z);
  TcxCalendarDateTime P;
  P.Era = -1;
  P.Year = Y;
  P.Month = M;
  P.Day = D;
  P.Hour = static_cast<std::uint8_t>(H);
  P.Minute = static_cast<std::uint8_t>(N);
  P.Second = static_cast<std::uint8_t>(S);
  P.Millisecond = static_cast<std::uint16_t>(Z);
  return P;
}

// Ignores Parts.Era and takes the year as Gregorian, without checking the parts first.
TDateTime TcxGregorianCalendarTable::EncodeParts(const TcxCalendarDateTime& Parts) {
  return ComposeDateTime(EncodeDate(Parts.Year, Parts.Month, Parts.Day),
                         EncodeTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond));
}

// An impossible month also answers 31, so the month has to be checked beforehand. The era matters
// for February alone.
int TcxGregorianCalendarTable::DaysOfEraMonth(int Era, int Year, int Month) {
  switch (Month) {
    case 2:
      return YearIsLeapInEra(Era, Year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

int TcxGregorianCalendarTable::DaysOfEraYear(int Era, int Year) { return YearIsLeapInEra(Era, Year) ? 366 : 365; }

bool TcxGregorianCalendarTable::YearIsLeapInEra(int Era, int Year) {
  return IsGregorianLeapYear(Year + EraYearOffset(Era));
}

bool TcxGregorianCalendarTable::MonthIsLeapInEra(int Era, int Year, int Month) {
  return YearIsLeapInEra(Era, Year) && Month == 2;
}

bool TcxGregorianCalendarTable::DayIsLeapInEra(int Era, int Year, int Month, int Day) {
  return MonthIsLeapInEra(Era, Year, Month) && Day == 29;
}

int TcxGregorianCalendarTable::CompleteWeeksOfYear(int Year) {
  // The year is read in the default era.
  int D = ((WeekDayOfParts(CalendarDayParts(-1, Year, 1, 1)) - WeekStartDay()) % 7 + 7) % 7;
  // D is the number of days in the first week before 1 January. 53 full weeks are 371 days,
  // reached by 6 + 365 or, in a leap year, 5 + 366. 2022 began on a Saturday, so with weeks from
  // Sunday D is 6 and the answer 53.
  return ((YearIsLeap(Year) && D >= 5) || D >= 6) ? 53 : 52;
}

int TcxGregorianCalendarTable::WeekNumberOfParts(const TcxCalendarDateTime& Parts, int StartDay, int Rule) {
  return WeekOfYearOf(StartDay, Rule, EncodeParts(Parts));
}

// Era calendars

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable() : TcxGregorianCalendarTable(TNoDefaultEra{}) {
  // Neighbouring eras share a Gregorian year: 1912 is year 45 of the first and year 1 of the
  // second, divided by the start date. The last maximum, 8011, reaches 1988 + 8011 = 9999. A new
  // era goes at the end, where DefaultEra finds it.
  GetEras()->Add(TcxEra::Create(1, EncodeDate(1868, 9, 8), 1867, 1, 45));
  GetEras()->Add(TcxEra::Create(2, EncodeDate(1912, 7, 30), 1911, 1, 15));
  GetEras()->Add(TcxEra::Create(3, EncodeDate(1926, 12, 25), 1925, 1, 64));
  GetEras()->Add(TcxEra::Create(4, EncodeDate(1989, 1, 8), 1988, 1, 8011));
}

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable(int Era, TDateTime Start, int Offset, int MinYear, int MaxYear)
    : TcxGregorianCalendarTable(TNoDefaultEra{}) {
  GetEras()->Add(TcxEra::Create(Era, Start, Offset, MinYear, MaxYear));
}

TcxEra* TcxJapaneseCalendarTable::DefaultEra() { return GetEras()->GetItem(GetEras()->GetCount() - 1); }
TDateTime TcxJapaneseCalendarTable::FirstSupportedDate() { return GetEras()->GetItem(0)->GetStartDate(); }
TDateTime TcxJapaneseCalendarTable::LastSupportedDate() { return EncodeDate(9999, 12, 31); }
int TcxJapaneseCalendarTable::FirstSupportedYear() { return GetEras()->GetItem(0)->GetMinEraYear(); }
int TcxJapaneseCalendarTable::LastSupportedYear() { return DefaultEra()->GetMaxEraYear(); }

// 7 January 1989 becomes year 64 at index 2, the next day year 1 at index 3. A date before the
// first era gets Era -1 and is counted from the default era, giving a year below 1 that later
// checks reject.
TcxCalendarDateTime TcxJapaneseCalendarTable::DecodeToParts(TDateTime Date) {
  TcxCalendarDateTime P = TcxGregorianCalendarTable::DecodeToParts(Date);
  int G = P.Year;
  P.Era = EraOfDate(G, P.Month, P.Day);
  P.Year = G - EraYearOffset(P.Era);
  return P;
}

// Parts that form no valid day give the first supported date instead of reaching EncodeDate.
TDateTime TcxJapaneseCalendarTable::EncodeParts(const TcxCalendarDateTime& Parts) {
  if (!PartsValid(Parts)) return FirstSupportedDate();
  return ComposeDateTime(EncodeDate(Parts.Year + EraYearOffset(Parts.Era), Parts.Month, Parts.Day),
                         EncodeTime(Parts.Hour, Parts.Minute, Parts.Second, Parts.Millisecond));
}

// The era limits are the Gregorian span less the offset: 1912 - 1911 = 1 and 9999 - 1911 = 8088.
TcxTaiwanCalendarTable::TcxTaiwanCalendarTable() : TcxJapaneseCalendarTable(1, EncodeDate(1912, 1, 1), 1911, 1, 8088) {}
TcxKoreanCalendarTable::TcxKoreanCalendarTable()
    : TcxJapaneseCalendarTable(0, EncodeDate(1, 1, 1), -2333, 2334, 12332) {}
// A negative offset puts the calendar ahead of the Gregorian one: Gregorian year 1 is 1 + 543 =
// 544 and 9999 is 10542.
TcxThaiCalendarTable::TcxThaiCalendarTable() : TcxJapaneseCalendarTable(0, EncodeDate(1, 1, 1), -543, 544, 10542) {}
