// Calendar tables against dates made by independent implementations (the
// fixtures in calendars/), plus the arithmetic and text reading of each table.
#include <gtest/gtest.h>

#include <string>

#include "framework/Exceptions.h"
#include "framework/OwnedObject.h"
#include "framework/StringUtils.h"
#include "suite/common/cxDateUtils.h"
#include "suite/common/cxHijriHebrewCalendars.h"
#include "tests/suite_common_more/LocaleSupport.h"

namespace {
TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }

int YearOf(TDateTime Date) {
  int Y, M, Day;
  DecodeDate(Date, Y, M, Day);
  return Y;
}

// The text holds the era as well as the date, so a failed comparison shows the whole decoded
// value, such as "3:31/6/1". Time fields are left out; tests that care about them check Hour
// separately.
std::string Ymd(const TcxCalendarDateTime& P) {
  return std::to_string(P.Era) + ":" + std::to_string(P.Year) + "/" + std::to_string(P.Month) + "/" +
         std::to_string(P.Day);
}

// Goes through CalendarDayParts and the overload above, so expected and decoded dates are always
// formatted alike.
std::string Ymd(int Era, int Y, int M, int Day) { return Ymd(CalendarDayParts(Era, Y, M, Day)); }

TcxCalendarDateTime Parts(int Era, int Y, int M, int Day) { return CalendarDayParts(Era, Y, M, Day); }
}  // namespace

TEST(EraCalendars, DecodeLikeTheRuntimesCalendars) {
  TOwned<TcxCustomCalendarTable> Japanese(TcxJapaneseCalendarTable::Create());
  TOwned<TcxCustomCalendarTable> Taiwan(TcxTaiwanCalendarTable::Create());
  TOwned<TcxCustomCalendarTable> Thai(TcxThaiCalendarTable::Create());
  auto Rows = ReadFixture("eras.csv");
  // The row counts of the fixtures are checked first, because a short or empty file would
  // otherwise let the loop pass with little or nothing compared.
  ASSERT_EQ(Rows.size(), 21u);
  // The columns are the calendar's name, the ISO date, the era's name and the year within that
  // era.
  for (const auto& R : Rows) {
    TDateTime Date = IsoDate(R[1]);
    int Year = std::stoi(R[3]);
    if (R[0] == "japanese") {
      // The table knows no era after Heisei: later years go on counting it.
      int Era = R[2].starts_with("Meiji") ? 0 : R[2].starts_with("Tai") ? 1 : R[2].starts_with("Sh") ? 2 : 3;
      // Reiwa 1 is the year 2019, which the table counts as Heisei 31, so 30 is added to the
      // fixture's year.
      if (R[2] == "Reiwa") Year += 30;
      // Month and day are cut straight out of the yyyy-mm-dd text, since only the era and the year
      // differ from the Gregorian date.
      EXPECT_EQ(Ymd(Japanese->DecodeToParts(Date)),
                Ymd(Era, Year, std::stoi(R[1].substr(5, 2)), std::stoi(R[1].substr(8))))
          << R[1];
      EXPECT_EQ(Japanese->EncodeParts(Japanese->DecodeToParts(Date)), Date) << R[1];
    } else {
      // Any name other than "japanese" and "roc" is checked against the Thai table, so a further
      // calendar in the fixture would need its own branch here.
      TcxCustomCalendarTable* T = R[0] == "roc" ? Taiwan.get() : Thai.get();
      EXPECT_EQ(T->DecodeToParts(Date).Year, Year) << R[0] << " " << R[1];
      EXPECT_EQ(T->DecodeToParts(Date).Era, 0);
    }
  }
  TOwned<TcxCustomCalendarTable> Korean(TcxKoreanCalendarTable::Create());
  // The Korean year is a fixed offset from the Gregorian one, so three dates are enough: 2024
  // gives 4357, and the other two are the ends of the range.
  for (TDateTime Date : {D(1, 1, 1), D(2024, 1, 1), D(9999, 12, 31)})
    EXPECT_EQ(Korean->DecodeToParts(Date).Year, YearOf(Date) + 2333);

  EXPECT_EQ(Japanese->EncodeParts(Parts(3, 1, 1, 8)), D(1989, 1, 8));
  // Month 13 does not exist. This table answers with the first day of Meiji instead of throwing,
  // unlike the Gregorian table below.
  EXPECT_EQ(Japanese->EncodeParts(Parts(3, 1, 13, 8)), D(1868, 9, 8));
  EXPECT_EQ(Taiwan->ShiftYears(Taiwan->DecodeToParts(D(2023, 1, 1)), 1), D(2024, 1, 1));
  // Moving Heisei 30 on by one year crosses the change of era in May 2019, and the result has to
  // stay in era 3 as year 31.
  TcxCalendarDateTime Heisei31 = Japanese->DecodeToParts(Japanese->ShiftYearsOf(D(2018, 6, 1), 1));
  EXPECT_EQ(Ymd(Heisei31), Ymd(3, 31, 6, 1));
}

TEST(EraCalendars, EraTextCountsFromTheNamedEra) {
  TSavedFormats Saved;
  TFakeLocale Locale;
  // The number in each range is the year before the era's first, so an era year is simply added to
  // it: Heisei 5 is 1988 + 5 = 1993.
  EraRanges = {{"Meiji", 1867, D(1868, 9, 8)},
               {"Taisho", 1911, D(1912, 7, 30)},
               {"Showa", 1925, D(1926, 12, 25)},
               {"Heisei", 1988, D(1989, 1, 8)}};
  Locale.Calendar = 3;
  Locale.TwoDigitYearMax = 99;  // era years are read as written
  Locale.Info[LOCALE_SSHORTDATE] = "gg yy/MM/dd";
  EXPECT_EQ(DisplayTextToDate("Heisei 5/03/10", false), D(1993, 3, 10));
  // The last day of Showa, one day before Heisei begins. The era named in the text decides the
  // year: 1925 + 64 = 1989.
  EXPECT_EQ(DisplayTextToDate("Showa 64/01/07", false), D(1989, 1, 7));
  // Half past ten is 10.5 of 24 hours. Adding the fraction directly works here because dates after
  // 1899 have positive day numbers.
  EXPECT_EQ(DisplayTextToDate("Taisho 2/08/01 10:30:00", false), D(1913, 8, 1) + 10.5 / 24);
  EXPECT_EQ(DisplayTextToDate("Heisei 5/13/10", false), cxNullDate);  // no such day
  EXPECT_EQ(DisplayTextToDate("Heisei x/03/10", false), cxNullDate);
  Locale.Info[LOCALE_SSHORTDATE] = "yyyy/MM/dd";
  EXPECT_EQ(DisplayTextToDate("5/03/10", false), D(1993, 3, 10));  // the default era
}

TEST(GregorianTable, ShiftsClampsAndWeeks) {
  TOwned<TcxGregorianCalendarTable> G(TcxGregorianCalendarTable::Create());
  // What picks the shift: 'm' months, 'y' years, 'd' days, and anything else weeks. Month and year
  // shifts clamp the day to the target month, so 31 January 2024 plus one month is 29 February.
  // Day shifts stop at the ends of the supported range, so five days before 2 January 100 is still
  // 1 January 100.
  struct Case {
    char What;
    TDateTime From;
    int Count;
    TDateTime To;
  } Cases[] = {
      {'m', D(2024, 1, 31), 1, D(2024, 2, 29)},          {'m', D(2024, 1, 31), -2, D(2023, 11, 30)},
      {'m', D(2024, 1, 31), 12, D(2025, 1, 31)},         {'m', D(2024, 3, 15), -27, D(2021, 12, 15)},
      {'y', D(2024, 2, 29), 1, D(2025, 2, 28)},          {'y', D(2024, 2, 29), -4, D(2020, 2, 29)},
      {'d', D(9999, 12, 30), 5, G->LastSupportedDate()}, {'d', D(100, 1, 2), -5, D(100, 1, 1)},
      {'w', D(2024, 3, 6), -2, D(2024, 2, 21)},
  };
  for (const Case& C : Cases) {
    TcxCalendarDateTime P = G->DecodeToParts(C.From);
    TDateTime R = C.What == 'm'   ? G->ShiftMonths(P, C.Count)
                  : C.What == 'y' ? G->ShiftYears(P, C.Count)
                  : C.What == 'd' ? G->ShiftDays(P, C.Count)
                                  : G->ShiftWeeks(P, C.Count);
    EXPECT_EQ(R, C.To) << C.What << " " << FormatDateTime("yyyy-mm-dd", C.From) << " by " << C.Count;
  }
  // 10 March 2024 is a Sunday. With weeks starting on day 1, Monday, it belongs to the week that
  // began six days earlier.
  EXPECT_EQ(G->WeekStartOnDay(1, D(2024, 3, 10)), D(2024, 3, 4));
  // A date that already is the start of its week comes back unchanged, time of day included.
  EXPECT_EQ(G->WeekStartOnDay(1, D(2024, 3, 4) + 0.25), D(2024, 3, 4) + 0.25);
  // Dividing the length of the year by 7 gives 52 for all three years, so the count also has to
  // depend on where the year falls in the week: 2022 starts on a Saturday, 2016 on a Friday and
  // 2024 on a Monday.
  EXPECT_EQ(G->CompleteWeeksOfYear(2022), 53);
  EXPECT_EQ(G->CompleteWeeksOfYear(2016), 53);
  EXPECT_EQ(G->CompleteWeeksOfYear(2024), 52);
  EXPECT_TRUE(G->DayIsLeap(2024, 2, 29));
  EXPECT_FALSE(G->DayIsLeap(2023, 2, 29));
  EXPECT_FALSE(G->DayIsLeap(2024, 3, 29));
  // This table has no eras and reports -1, which is why the expected parts below carry -1, while
  // the Taiwan and Thai tables report 0.
  EXPECT_EQ(G->EraOfDate(2024, 1, 1), -1);
  // Before 1899 the time of day still counts forward from midnight.
  TcxCalendarDateTime Early = Parts(-1, 1800, 5, 1);
  Early.Hour = 18;
  // ComposeDateTime is needed because day numbers before 1899 are negative and their fraction
  // still counts forward. Plain addition would land on another day: -10 + 0.75 is -9.25, which
  // reads as day -9 at 06:00.
  EXPECT_EQ(G->EncodeParts(Early), ComposeDateTime(D(1800, 5, 1), 0.75));
  EXPECT_EQ(Ymd(G->DecodeToParts(G->EncodeParts(Early))), Ymd(-1, 1800, 5, 1));
  EXPECT_THROW(G->EncodeParts(Parts(-1, 2023, 2, 29)), EConvertError);
}

TEST(GregorianTable, TextTokens) {
  TFakeLocale Locale;
  TOwned<TcxGregorianCalendarTable> G(TcxGregorianCalendarTable::Create());
  // The window is the hundred years ending in 2029, so "29" is 2029 and "30" falls back to 1930. A
  // year of three digits is taken as written.
  Locale.TwoDigitYearMax = 2029;
  EXPECT_EQ(G->YearFromText("29"), 2029);
  EXPECT_EQ(G->YearFromText("30"), 1930);
  EXPECT_EQ(G->YearFromText("130"), 130);
  Locale.TwoDigitYearMax = 0;  // unreadable: the runtime's window
  EXPECT_EQ(G->YearFromText("24"), ExpandTwoDigitYear(24));
  EXPECT_EQ(G->MonthFromText(2024, "march"), 3);
  EXPECT_EQ(G->MonthFromText(2024, "Mar"), 3);
  // Digits are passed on without a range check, so the caller has to reject month 13. Names must
  // match a whole long or short month name, in either case, which is why "Marz" throws.
  EXPECT_EQ(G->MonthFromText(2024, "13"), 13);
  EXPECT_THROW(G->MonthFromText(2024, "Marz"), EConvertError);
  EXPECT_THROW(G->DayFromText("x"), EConvertError);
}

TEST(HijriTable, NewYearsAndMonthsMatchTheTabularCalendar) {
  TOwned<TcxHijriCalendarTable> H(TcxHijriCalendarTable::Create());
  // Our leap position 15 is 16 there: our dates run one day behind through years 16.
  auto Shift = [](int Year) { return Year % 30 == 16 ? 1 : 0; };
  auto Years = ReadFixture("hijri_years.csv");
  ASSERT_EQ(Years.size(), 9666u);
  for (const auto& R : Years) {
    int Y = std::stoi(R[0]);
    // The extra day in position 15 pushes back the new year of position 16 only. 1426 % 30 is 16,
    // so that new year is expected one day after the fixture's date.
    ASSERT_EQ(H->EncodeFromYMD(Y, 1, 1), IsoDate(R[1]) + Shift(Y)) << Y;
  }
  auto Months = ReadFixture("hijri_months.csv");
  ASSERT_EQ(Months.size(), 720u);
  // A month ends where the next row begins, so the last row serves only as an end and is not
  // walked itself.
  for (size_t I = 0; I + 1 < Months.size(); ++I) {
    int Y = std::stoi(Months[I][0]), M = std::stoi(Months[I][1]);
    TDateTime First = IsoDate(Months[I][1 + 1]) + Shift(Y);
    // The next row is shifted by its own year, not by Y. Month 12 of a year in position 15 thereby
    // gains its 30th day.
    TDateTime Next = IsoDate(Months[I + 1][2]) + Shift(std::stoi(Months[I + 1][0]));
    for (TDateTime Day = First; Day < Next; Day += 1) {
      int N = static_cast<int>(Day - First) + 1;
      ASSERT_EQ(Ymd(H->DecodeToParts(Day)), Ymd(-1, Y, M, N)) << Months[I][2];
      ASSERT_EQ(H->EncodeParts(Parts(-1, Y, M, N)), Day);
    }
  }
}

TEST(HijriTable, EveryDayRoundTrips) {
  TOwned<TcxHijriCalendarTable> H(TcxHijriCalendarTable::Create());
  EXPECT_EQ(H->FirstSupportedDate(), D(622, 7, 18));
  EXPECT_EQ(Ymd(H->DecodeToParts(H->FirstSupportedDate())), Ymd(-1, 1, 1, 1));
  EXPECT_EQ(H->LastSupportedDate(), D(9999, 12, 31));
  EXPECT_EQ(H->DecodeToParts(H->LastSupportedDate()).Year, 9666);
  int Last = static_cast<int>(H->LastSupportedDate());
  // Walks whole day numbers across the entire supported range, more than three million days.
  for (int Day = static_cast<int>(H->FirstSupportedDate()); Day <= Last; ++Day) {
    TcxCalendarDateTime P = H->DecodeToParts(Day);
    // One plain condition replaces three assertions per day, and the text is built only when a day
    // fails.
    if (H->EncodeParts(P) != Day || !H->DayValid(P.Year, P.Month, P.Day)) FAIL() << Day << " " << Ymd(P);
  }
}

TEST(HijriTable, YearsMonthsAndTimes) {
  TOwned<TcxHijriCalendarTable> H(TcxHijriCalendarTable::Create());
  EXPECT_EQ(Ymd(H->DecodeToParts(D(2024, 1, 1))), Ymd(-1, 1445, 6, 20));
  // 1445 % 30 is 5, a leap position, so the year has 355 days and its month 12 has a 30th day,
  // which is the leap day. 1444 has neither.
  EXPECT_TRUE(H->YearIsLeap(1445));
  EXPECT_EQ(H->DaysOfYear(1445), 355);
  EXPECT_EQ(H->DaysOfMonth(1445, 12), 30);
  EXPECT_EQ(H->DaysOfYear(1444), 354);
  EXPECT_EQ(H->DaysOfMonth(1444, 12), 29);
  EXPECT_TRUE(H->DayIsLeap(1445, 12, 30));
  // 354 days are 50 full weeks and four days over.
  EXPECT_EQ(H->CompleteWeeksOfYear(1444), 50);
  // The last day of a year: month 12 of that year, not day 0 of the next.
  TDateTime NewYear = H->EncodeFromYMD(1446, 1, 1);
  EXPECT_EQ(Ymd(H->DecodeToParts(NewYear - 1)), Ymd(-1, 1445, 12, 30));
  // A time of day before 1899 stays on its day.
  TDateTime Morning = H->EncodeFromYMDHMS(1, 1, 1, 6, 0, 0, 0);
  EXPECT_EQ(Morning, ComposeDateTime(D(622, 7, 18), 0.25));
  TcxCalendarDateTime P = H->DecodeToParts(Morning);
  EXPECT_EQ(Ymd(P), Ymd(-1, 1, 1, 1));
  EXPECT_EQ(P.Hour, 6);
  // Month 12 of 1446 has only 29 days, so day 30 is clamped to the last day of the month instead
  // of running into 1447.
  EXPECT_EQ(H->ShiftMonths(Parts(-1, 1445, 12, 30), 12), H->EncodeFromYMD(1446, 12, 29));
}

namespace {
// A Hebrew locale whose month names are Hebrew and whose day numbers are Gregorian.
class THebrewLocale : public TFakeLocale {
public:
  THebrewLocale() {
    Calendar = 8;
    FormatDates = true;
  }
  // Only the full month name is answered here. Every other format goes to the base class, which is
  // where the Gregorian day numbers come from.
  bool DateText(DWORD Flags, const std::string& Format, TDateTime Date, std::string& Text) override {
    if (Format != "MMMM") return TFakeLocale::DateText(Flags, Format, Date, Text);
    static const char* const Common[] = {"תשרי", "חשון", "כסלו", "טבת",  "שבט", "אדר",
                                         "ניסן", "אייר", "סיון", "תמוז", "אב",  "אלול"};
    // A leap year has two months of Adar, so each name from Nisan on moves up one place: "אב" is
    // month 11 in a common year and month 12 in a leap year.
    static const char* const Leap[] = {"תשרי", "חשון", "כסלו", "טבת",  "שבט", "אדר א", "אדר ב",
                                       "ניסן", "אייר", "סיון", "תמוז", "אב",  "אלול"};
    TcxCalendarDateTime P = Table->DecodeToParts(Date);
    Text = Table->YearIsLeap(P.Year) ? Leap[P.Month - 1] : Common[P.Month - 1];
    return true;
  }
  // The locale owns the table, so a raw pointer taken from it is valid only while the locale
  // lives.
  TOwned<TcxHebrewCalendarTable> Table{TcxHebrewCalendarTable::Create()};
};
}  // namespace

TEST(HebrewTable, TheYearTableHasTheKnownEnds) {
  // (code of the Hebrew date of 1 January, kind of the year) of the first and last rows.
  const int First[6][2] = {{7, 3}, {17, 3}, {0, 4}, {11, 2}, {21, 6}, {1, 3}};
  const int Last[6][2] = {{33, 3}, {10, 2}, {22, 4}, {3, 3}, {14, 2}, {24, 6}};
  // Index 0 stands for 1583 and the Hebrew year 5343, in which its January falls. Index 656, the
  // last one, stands for 2239 and 5999.
  auto Check = [](int Index, const int Row[2]) {
    int Day, Month;
    TcxHebrewCalendarTable::JanuaryFirstOf(1583 + Index, Day, Month);
    // Turns the decoded day and month back into the table's code. Days of month 4 stand for
    // themselves. In month 5, day 1 is 0 and later days are 29 + Day, so day 2 is 31. In month 3,
    // day 29 is 33 and day 30 is 30.
    int Code = Month == 4 ? Day : Month == 5 ? (Day == 1 ? 0 : 29 + Day) : Day == 29 ? 33 : 30;
    EXPECT_EQ(Code, Row[0]) << Index;
    TOwned<TcxHebrewCalendarTable> T(TcxHebrewCalendarTable::Create());
    // Leap years add 3 to the year type, so a leap year of type 3 is kind 6.
    EXPECT_EQ(TcxHebrewCalendarTable::YearType(5343 + Index) + (T->YearIsLeap(5343 + Index) ? 3 : 0), Row[1]) << Index;
  };
  for (int I = 0; I < 6; ++I) {
    Check(I, First[I]);
    Check(651 + I, Last[I]);
  }
}

TEST(HebrewTable, MonthsMatchTheArithmeticCalendar) {
  TOwned<TcxHebrewCalendarTable> H(TcxHebrewCalendarTable::Create());
  auto Rows = ReadFixture("hebrew_months.csv");
  ASSERT_EQ(Rows.size(), 8126u);
  for (size_t I = 0; I < Rows.size(); ++I) {
    int Y = std::stoi(Rows[I][0]), M = std::stoi(Rows[I][1]);
    TDateTime First = IsoDate(Rows[I][2]);
    ASSERT_EQ(H->EncodeFromYMD(Y, M, 1), First) << Y << "/" << M;
    // The last row has no successor. The last supported date is itself a day of that month, not
    // the day after it, hence the extra 1 in the length below; DatePortion drops any time of day
    // it may carry.
    TDateTime Next = I + 1 < Rows.size() ? IsoDate(Rows[I + 1][2]) : H->LastSupportedDate();
    ASSERT_EQ(H->DaysOfMonth(Y, M), static_cast<int>(DatePortion(Next) - First) + (I + 1 < Rows.size() ? 0 : 1));
    // A month that starts before the supported range is entered at the first supported date. N
    // still counts from the month's real start, so month 4 of 5343 begins with day 7.
    for (TDateTime Day = std::max(First, H->FirstSupportedDate()); Day < Next; Day += 1) {
      int N = static_cast<int>(Day - First) + 1;
      ASSERT_EQ(Ymd(H->DecodeToParts(Day)), Ymd(-1, Y, M, N)) << Rows[I][2];
      ASSERT_EQ(H->EncodeParts(Parts(-1, Y, M, N)), Day);
    }
  }
}

TEST(HebrewTable, KnownDatesAndRanges) {
  TOwned<TcxHebrewCalendarTable> H(TcxHebrewCalendarTable::Create());
  // Dates outside the range decode to its nearest end: 1500 and the last day of 1582 both read as
  // 5343/4/7, and 2300 reads as 5999/13/29. The dates in spring 2024 show the numbering of a leap
  // year, where the second Adar is month 7 and Nisan is month 8.
  struct Case {
    TDateTime Date;
    int Y, M, Day;
  } Cases[] = {{D(2023, 9, 16), 5784, 1, 1},  {D(2023, 9, 15), 5783, 12, 29}, {D(2024, 1, 1), 5784, 4, 20},
               {D(2024, 3, 24), 5784, 7, 14}, {D(2024, 4, 23), 5784, 8, 15},  {D(1500, 1, 1), 5343, 4, 7},
               {D(1582, 12, 31), 5343, 4, 7}, {D(2239, 9, 29), 5999, 13, 29}, {D(2300, 1, 1), 5999, 13, 29}};
  for (const Case& C : Cases) EXPECT_EQ(Ymd(H->DecodeToParts(C.Date)), Ymd(-1, C.Y, C.M, C.Day));
  EXPECT_EQ(H->EncodeFromYMD(5784, 7, 14), D(2024, 3, 24));
  // An evening before 1899 stays on its day both ways.
  TDateTime Evening = ComposeDateTime(D(1800, 1, 1), 0.75);
  TcxCalendarDateTime P = H->DecodeToParts(Evening);
  EXPECT_EQ(Ymd(P), Ymd(H->DecodeToParts(D(1800, 1, 1))));
  EXPECT_EQ(P.Hour, 18);
  EXPECT_EQ(H->EncodeParts(P), Evening);
  EXPECT_EQ(H->DaysOfYear(5784), 383);
  // A common year has twelve months. Month 13 has no days, and encoding a date in it gives the
  // first supported date, not an exception.
  EXPECT_EQ(H->DaysOfMonth(5783, 13), 0);
  EXPECT_FALSE(H->MonthValid(5783, 13));
  EXPECT_TRUE(H->MonthIsLeap(5784, 7));
  EXPECT_FALSE(H->MonthIsLeap(5784, 6));
  // 6000 lies just past the last year of the table, 5999, and counts no days.
  EXPECT_EQ(H->DaysOfYear(6000), 0);
  EXPECT_EQ(H->EncodeFromYMD(5783, 13, 1), H->FirstSupportedDate());
  // Walking months through a 13-month year.
  EXPECT_EQ(H->ShiftMonths(Parts(-1, 5784, 12, 1), 2), H->EncodeFromYMD(5785, 1, 1));
  // Backwards from month 1 of 5785 the steps are month 13, then month 12, of 5784.
  EXPECT_EQ(H->ShiftMonths(Parts(-1, 5785, 1, 1), -2), H->EncodeFromYMD(5784, 12, 1));
}

TEST(HebrewTable, NumeralsNamesAndDigits) {
  // Letters are added up: 400 + 300 + 80 + 4 is 784. Quote marks are skipped, but a leading letter
  // with an apostrophe counts thousands, so "ה'" adds 5000, while "ט'" with nothing after it stays
  // 9. Final letter forms have the value of the ordinary ones, and text without Hebrew letters
  // gives 0.
  struct Case {
    const char* Text;
    int Value;
  } Cases[] = {{"תשפד", 784}, {"תשפ\"ד", 784}, {"יה", 15}, {"טו", 15}, {"ה'תשפ\"ד", 5784}, {"ט'", 9},
               {"ך", 20},     {"כ", 20},       {"ם", 40},  {"מ", 40},  {"ן", 50},          {"נ", 50},
               {"ף", 80},     {"פ", 80},       {"ץ", 90},  {"צ", 90},  {"15", 0},          {"abc", 0}};
  for (const Case& C : Cases) EXPECT_EQ(TcxHebrewCalendarTable::NumeralValue(C.Text), C.Value) << C.Text;

  THebrewLocale Locale;
  TcxHebrewCalendarTable* H = Locale.Table.get();
  // A year written without its thousands is placed in the sixth millennium, so 784 becomes 5784.
  EXPECT_EQ(H->YearFromText("תשפד"), 5784);
  EXPECT_EQ(H->YearFromText("ה'תשפ\"ד"), 5784);
  EXPECT_EQ(H->DayFromText("טו"), 15);
  EXPECT_EQ(H->DayFromText("15"), 15);
  EXPECT_EQ(H->MonthFromText(5784, "אב"), 12);  // a name, not the numeral 3
  EXPECT_EQ(H->MonthFromText(5783, "אב"), 11);
  EXPECT_EQ(H->MonthFromText(5784, "ג"), 3);
  EXPECT_EQ(H->MonthFromText(5784, "2"), 2);  // digits, whatever day number reads "2"
  EXPECT_THROW(H->MonthFromText(5784, "xyz"), EConvertError);
  EXPECT_EQ(TextToDateWithCalendar("טו/ניסן/תשפד"), cxNullDate);  // "/" with month first: order 0
  // The order of the parts comes from the short date pattern. With the day first, the same text
  // reads as 15 Nisan 5784, month 8 of a leap year.
  Locale.Info[LOCALE_SSHORTDATE] = "dd/MMMM/yyyy";
  EXPECT_EQ(TextToDateWithCalendar("טו/ניסן/תשפד"), D(2024, 4, 23));
}
