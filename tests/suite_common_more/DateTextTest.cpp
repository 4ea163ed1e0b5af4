// Dates read from and written as text (smart words, locale pictures, era text)
// and the small date arithmetic of the calendar controls.
#include <gtest/gtest.h>

#include <string>

#include "framework/DateTime.h"
#include "framework/FormatSettings.h"
#include "framework/MemoryChecks.h"
#include "suite/common/cxDateUtils.h"
#include "tests/suite_common_more/LocaleSupport.h"

namespace {
TDateTime D(int Y, int M, int Day) { return EncodeDate(Y, M, Day); }

// Folds a refused text into cxNullDate, so one table can hold both the readings and the refusals;
// the value left in R by a failed call is never looked at.
TDateTime Smart(const std::string& Text) {
  TDateTime R = 0;
  return SmartTextToDate(Text, R) ? R : cxNullDate;
}
}  // namespace

TEST(SmartDates, WordsAndOffsetsFromAnInjectedToday) {
  TSavedFormats Saved;
  TFakeLocale Locale;  // today Wednesday 6 March 2024, weeks from Sunday
  // The format settings are computed again after the locale is replaced, before the first word is
  // read; each later change to the week's first day is followed by the same call.
  FormatController()->Recompute();
  // A weekday name looks forward from today, today included: on Wednesday the 6th "wednesday" is
  // the 6th and "MONDAY" is the 11th, not the 4th. "first" and "seventh" are the ends of the
  // current week, here the 3rd and the 9th. An offset that is no number counts as zero, while an
  // abbreviated or longer word refuses the whole text.
  struct Case {
    const char* Text;
    TDateTime Expected;
  } Cases[] = {
      {"today", D(2024, 3, 6)},     {"  TODAY ", D(2024, 3, 6)},
      {"today+3", D(2024, 3, 9)},   {"today + 3", D(2024, 3, 9)},
      {"today-1", D(2024, 3, 5)},   {"yesterday", D(2024, 3, 5)},
      {"today+x", D(2024, 3, 6)},   {"tomorrow-10", D(2024, 2, 26)},
      {"wednesday", D(2024, 3, 6)}, {"MONDAY", D(2024, 3, 11)},
      {"Sunday+1", D(2024, 3, 11)}, {"first", D(2024, 3, 3)},
      {"seventh", D(2024, 3, 9)},   {"bom", D(2024, 3, 1)},
      {"eom", D(2024, 3, 31)},      {"now", D(2024, 3, 6) + 0.5},
      {"Mon", cxNullDate},          {"Monday, 4 March 2024", cxNullDate},
      {"todays", cxNullDate},       {"", cxNullDate},
  };
  for (const Case& C : Cases) EXPECT_EQ(Smart(C.Text), C.Expected) << C.Text;

  Locale.TodayValue = D(2024, 2, 12);  // a Monday; February of a leap year
  // In this locale setting "0" means Monday, so the week around the 12th now runs from the 12th to
  // the 18th.
  Locale.Info[LOCALE_IFIRSTDAYOFWEEK] = "0";
  FormatController()->Recompute();
  EXPECT_EQ(Smart("first"), D(2024, 2, 12));
  EXPECT_EQ(Smart("seventh"), D(2024, 2, 18));
  EXPECT_EQ(Smart("eom"), D(2024, 2, 29));
  Locale.TodayValue = D(2024, 2, 18);  // a Sunday, the last day of a Monday week
  // The index counts from zero at the week's own first day, so Sunday is 6 here; were the week
  // still taken from Sunday, "first" below would give the 18th itself.
  EXPECT_EQ(DayIndexInWeek(Locale.TodayValue), 6);
  EXPECT_EQ(Smart("first"), D(2024, 2, 12));
}

TEST(SmartDates, DisplayTextReadsWordsDatesAndRejectsTheRest) {
  TSavedFormats Saved;
  TFakeLocale Locale;
  ShortDateFormat = "M/d/yyyy";
  LongTimeFormat = "h:mm:ss AMPM";
  DateSeparator = '/';
  FormatController()->Recompute();
  EXPECT_EQ(DisplayTextToDate("today+3", true), D(2024, 3, 9));
  EXPECT_EQ(DisplayTextToDate("3/15/2024", true), D(2024, 3, 15));
  // A time is a fraction of a day: 13:30 is 13.5 hours out of 24.
  EXPECT_EQ(DisplayTextToDate("3/15/2024 1:30:00 PM", true), D(2024, 3, 15) + 13.5 / 24);
  EXPECT_EQ(DisplayTextToDate("3/15/2024", false), D(2024, 3, 15));
  // Blank text, a year beyond 9999, a month 13 and a time without a date all give the null date,
  // whichever way the flag is set.
  for (const char* Bad : {"", "   ", "12/31/10000", "no date", "13/45/2024", "10:00"}) {
    EXPECT_EQ(DisplayTextToDate(Bad, true), cxNullDate) << Bad;
    EXPECT_EQ(DisplayTextToDate(Bad, false), cxNullDate) << Bad;
  }
}

TEST(SmartDates, WritingFollowsThePictureAndWidensTwoDigitYears) {
  TSavedFormats Saved;
  TFakeLocale Locale;
  ShortDateFormat = "dd.MM.yy";
  LongTimeFormat = "hh:nn";
  DateSeparator = '.';
  std::string Text;
  DateToDisplayText(true, true, Text, D(2024, 3, 6));
  EXPECT_EQ(Text, "06.03.2024");
  // With the time written too, the two-digit year stays as the picture has it; 0.75 of a day is
  // 18:00.
  DateToDisplayText(false, true, Text, D(2024, 3, 6) + 0.75);
  EXPECT_EQ(Text, "06.03.24 18:00");
  // Text still holds the previous result, so this also shows that a null date empties it.
  DateToDisplayText(true, true, Text, cxNullDate);
  EXPECT_EQ(Text, "");

  Locale.Info[LOCALE_SSHORTDATE] = "dd.MM.yy";
  Locale.FormatDates = true;
  // With the second argument false the locale does the formatting, from its own picture; the year
  // is already widened in the picture it is handed.
  DateToDisplayText(true, false, Text, D(2024, 3, 6));
  EXPECT_EQ(Locale.LastDateFormat, "dd.MM.yyyy");
  EXPECT_EQ(Text, "06.03.2024");
}

// The picture's literal words are found in an upper-cased copy of the text. Some
// letters change their length in UTF-8 when upper-cased (ɐ and ɫ grow, ⱥ shrinks),
// so offsets found in the copy do not fit the text: the words must still be
// blanked where they stand, and nothing written beside or past the text.
TEST(SmartDates, LiteralWordsAreBlankedWhereTheyStandWhateverUpperCasingDoesToTheLetters) {
  TSavedFormats Saved;
  TFakeLocale Locale;
  ShortDateFormat = "yyyy年M月d日";
  LongTimeFormat = "H時m分s秒";
  DateSeparator = '/';
  FormatController()->Recompute();
  // Each literal, three bytes long, becomes one space, and the space left by a closing literal is
  // trimmed off.
  struct Case {
    const char* Text;
    const char* Cleaned;
  } Cases[] = {
      {"2024年3月15日", "2024 3 15"},
      {"2024年3月15日 13時30分", "2024 3 15 13 30"},
      {"ɐ2024年3月15日", "ɐ2024 3 15"},
      {"ⱥⱥ2024年3月15日", "ⱥⱥ2024 3 15"},
      {"ɫɫɫɫ 2024年3月15日ⱥ 9時", "ɫɫɫɫ 2024 3 15 ⱥ 9"},
      {"ɐɐɐɐɐɐɐɐɐɐɐɐ2024年3月15日", "ɐɐɐɐɐɐɐɐɐɐɐɐ2024 3 15"},
  };
  for (const Case& C : Cases) {
    std::string Text = C.Text;
    CleanDateText(Text, false);
    EXPECT_EQ(Text, C.Cleaned) << C.Text;
  }

  // Typed text, read the way the date items read it, with every block the
  // reading makes guarded against writes past its end.
  long long Broken = BrokenMemoryGuards();
  {
    TGuardMemoryBlocks Guard;
    EXPECT_EQ(DisplayTextToDate("2024年3月15日", false), D(2024, 3, 15));
    // Twelve two-byte letters grow to three bytes each, so 年 stands at offset 40 in the
    // upper-cased copy but at 28 in the text, which is only 40 bytes long: the copy's offset would
    // already lie past its end. The letters survive the cleaning, so no date is read.
    EXPECT_EQ(DisplayTextToDate("ɐɐɐɐɐɐɐɐɐɐɐɐ2024年3月15日", false), cxNullDate);
    EXPECT_EQ(DisplayTextToDate("ɫɫɫɫɫɫɫɫɫɫɫɫɫɫɫɫ 2024年3月15日 13時30分", true), cxNullDate);
  }
  // Compared with the count taken beforehand, so that only damage done by these readings matters.
  EXPECT_EQ(BrokenMemoryGuards(), Broken) << "the reading wrote past the end of a text";
}

TEST(DateArithmetic, MonthsDaysAndPortions) {
  struct Shift {
    int Y, M, Delta, EY, EM;
  } Shifts[] = {{2024, 1, -1, 2023, 12},  {2024, 11, 14, 2026, 1}, {2024, 12, 1, 2025, 1},
                {2024, 1, -13, 2022, 12}, {2024, 6, 0, 2024, 6},   {2024, 6, -30, 2021, 12}};
  for (const Shift& S : Shifts) {
    int Y = S.Y, M = S.M;
    ShiftYearMonth(Y, M, S.Delta);
    // Year and month are joined into one number to compare both at once: November 2024 plus 14
    // months is 202601.
    EXPECT_EQ(Y * 100 + M, S.EY * 100 + S.EM) << S.Y << "/" << S.M << " by " << S.Delta;
  }
  int Y = 2024, M = 1;
  PrevMonthOf(Y, M);
  EXPECT_EQ(Y * 100 + M, 202312);
  NextMonthOf(Y, M);
  EXPECT_EQ(Y * 100 + M, 202401);

  struct Clamp {
    int Y, M, Day, Expected;
  } Clamps[] = {{2023, 2, 30, 28}, {2024, 2, 30, 29}, {2024, 2, 0, 1},
                {2024, 4, 31, 30}, {1900, 2, 29, 28}, {2000, 2, 29, 29}};
  // A day too large falls to the month's last and day 0 rises to 1; 1900 is no leap year, 2000 is.
  for (const Clamp& C : Clamps) EXPECT_EQ(ClampDayOfMonth(C.Y, C.M, C.Day), C.Expected) << C.Y << "/" << C.M;

  // Before 1899 the fraction still counts forward: -1.25 is 29 Dec 1899 at 06:00.
  EXPECT_EQ(DatePortion(-1.25), -1.0);
  EXPECT_DOUBLE_EQ(TimePortion(-1.25), 0.25);
  // Less than a millisecond short of midnight counts as the next day instead of being cut down to
  // 45357.
  EXPECT_EQ(DatePortion(45357.999999999), 45358.0);
  EXPECT_EQ(DateOrderOf("M/d/yyyy"), 0);
  EXPECT_EQ(DateOrderOf("dd.MM.yy"), 1);
  // An era picture counts as year first, its "e" standing for the year.
  EXPECT_EQ(DateOrderOf("gg e/M/d"), 2);
  EXPECT_EQ(DatePartOf(1, nullptr, D(2024, 3, 6)), 3);
}

TEST(DateArithmetic, MondayWeeksOfFourDaysMatchIsoWeeks) {
  auto Rows = ReadFixture("iso_weeks.csv");
  // Without this an empty or shortened fixture would let the loop pass having checked little or
  // nothing.
  ASSERT_GT(Rows.size(), 2600u);
  for (const auto& R : Rows) {
    TDateTime Monday = IsoDate(R[0]);
    int Week = std::stoi(R[1]);
    // All seven days from a Monday must share its week number, also where the week crosses into a
    // new year.
    for (int I = 0; I < 7; ++I) ASSERT_EQ(WeekOfYearOf(1, 3, Monday + I), Week) << R[0] << " + " << I;
  }
}

TEST(DateArithmetic, WeeksOfTheOtherRules) {
  TFakeLocale Locale;
  Locale.Info[LOCALE_IFIRSTWEEKOFYEAR] = "1";  // rule 2
  // Rule 1 starts week 1 with the week holding 1 January, rule 2 with the first full week, rule 3
  // with the first of at least four days; rule 0 takes the locale's, set above to rule 2. From
  // Sunday, 9 January 2022 is then week 2, where rule 1 would give 3. Days before week 1 carry the
  // old year's last number, 52 or 53.
  struct Case {
    int FirstDay, Rule;
    TDateTime Date;
    int Week;
  } Cases[] = {
      {0, 1, D(2022, 1, 1), 1},    {0, 1, D(2022, 1, 2), 2},  {0, 1, D(2021, 12, 26), 1},  {0, 1, D(2021, 12, 25), 52},
      {1, 1, D(2024, 12, 30), 1},  {1, 1, D(2024, 1, 1), 1},  {0, 2, D(2022, 1, 2), 1},    {0, 2, D(2022, 1, 1), 52},
      {0, 2, D(2022, 12, 31), 52}, {1, 2, D(2024, 1, 1), 1},  {1, 2, D(2023, 1, 1), 52},   {1, 2, D(2023, 1, 2), 1},
      {0, 0, D(2022, 1, 9), 2},    {1, 3, D(2021, 1, 1), 53}, {1, 3, D(2020, 12, 31), 53},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(WeekOfYearOf(C.FirstDay, C.Rule, C.Date), C.Week)
        << FormatDateTime("yyyy-mm-dd", C.Date) << " rule " << C.Rule << " from " << C.FirstDay;
}
