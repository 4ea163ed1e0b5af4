// Format, number conversions, string routines and rounding, with the texts users see.
#include <gtest/gtest.h>

#include <string>

#include "framework/Conversions.h"
#include "framework/Exceptions.h"
#include "framework/Format.h"
#include "framework/FormatSettings.h"
#include "framework/MathUtils.h"
#include "framework/StringUtils.h"

namespace {
// Fixed separators whatever the test machine's locale.
class Fixed : public ::testing::Test {
protected:
  // Formatting and parsing read these globals. Pinning them before each test of the fixture also
  // lets a test change one, as FloatConversions does with the decimal separator, without affecting
  // the next.
  void SetUp() override {
    DecimalSeparator = '.';
    ThousandSeparator = ',';
    CurrencyString = std::string(1, '$');
    // Format 0 puts the sign directly before the amount, as in $1,234.50.
    CurrencyFormat = 0;
    // Format 0 encloses a negative amount in parentheses, so -2 prints as ($2.00).
    NegCurrFormat = 0;
  }
  void TearDown() override { GetFormatSettings(); }
};
}  // namespace

TEST_F(Fixed, FormatSpecifiers) {
  struct Case {
    std::string fmt;
    std::string want;
    // Filled while the table is built, because each case has its own argument list. The loop only
    // compares, and fmt serves as a label that need not match the format used.
    std::string got;
  } cases[] = {
      {"%d:%.2d:%2.2d.%.3d", "0:01:05.250", Format("%d:%.2d:%2.2d.%.3d", {0, 1, 5, 250})},
      {"%5d|%-5d|", "   42|42   |", Format("%5d|%-5d|", {42, 42})},
      {"%.3d", "-007", Format("%.3d", {-7})},
      {"%x %8x %.4x", "FF 0000BEEF 00FF", Format("%x %8.8x %.4x", {255, 0xBEEF, 255})},
      {"%x negative", "FFFFFFFF", Format("%x", {-1})},
      {"%s", "'abc' is not", Format("'%s' is not", {"abc"})},
      {"%.2s|%4s", "ab|  xy", Format("%.2s|%4s", {std::string("abc"), "xy"})},
      {"%.1f %%", "12.3 %", Format("%.1f %%", {12.345})},
      {"%f half away from zero", "0.13 -3 2.67", Format("%f %.0f %.2f", {0.125, -2.5, 2.675})},
      {"%n", "1,234,567.89", Format("%n", {1234567.891})},
      {"%e", "1.5000E+003", Format("%.5e", {1500.0})},
      {"%g", "0.1 1E-5 1E20", Format("%g %g %g", {0.1, 0.00001, 1e20})},
      {"%m", "$1,234.50 ($2.00)", Format("%m %m", {1234.5, -2.0})},
      {"index", "b a b", Format("%1:s %0:s %s", {"a", "b"})},
      {"star", "  7|3.14", Format("%*d|%.*f", {3, 7, 2, 3.14159})},
      {"utf-8", "Größe: 5", Format("Größe: %d", {5})},
  };
  // Precision on %d is a minimum digit count that leaves out the sign, so -7 with .3 gives -007. A
  // star takes its number from the arguments: 3 then 7 prints 7 in width 3. After %0:s a plain %s
  // goes on with argument 1. The value 2.675 prints as 2.67 because its nearest double lies just
  // below the half.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.fmt;
}

TEST_F(Fixed, FormatRejectsBadSpecifiersAndArguments) {
  struct Case {
    const char* fmt;
    std::initializer_list<TVarRec> args;
    std::string message;
  } cases[] = {
      {"%d", {"text"}, "Format '%d' invalid or incompatible with argument"},
      {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
      {"%d %d", {1}, "No argument for format '%d %d'"},
      {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
      {"50%", {}, "Format '50%' invalid or incompatible with argument"},
  };
  // The message quotes the whole format text, not just the failing specifier. Running out of
  // arguments has its own wording, while a wrong type, an unknown letter and a lone percent at the
  // end share the other.
  for (const Case& c : cases) {
    try {
      Format(c.fmt, c.args);
      ADD_FAILURE() << c.fmt;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.GetMessage(), c.message);
    }
  }
}

TEST_F(Fixed, IntegerConversions) {
  struct Case {
    std::string text;
    bool ok;
    // Not used when ok is false.
    int value;
  } cases[] = {
      {"42", true, 42},
      {" -17 ", true, -17},
      {"+5", true, 5},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"$FFFFFFFF", true, -1},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"-", false, 0},
  };
  // Hex text may fill all 32 bits, so $FFFFFFFF reads as -1. Decimal text has to fit the signed
  // range: 2147483647 passes and 2147483648 is refused instead of wrapping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.ok) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      // The default of -99 equals no value in the table, so getting it back shows that the text
      // was refused.
      EXPECT_EQ(StrToIntDef(c.text, -99), -99);
      try {
        StrToInt(c.text);
        ADD_FAILURE();
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), "'" + c.text + "' is not a valid integer value");
      }
    }
  }
  EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
  // The second argument is a minimum: 255 is padded to four digits, while 0x12345 keeps all five
  // although two were asked for.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
}

TEST_F(Fixed, FloatConversions) {
  EXPECT_EQ(FloatToStr(0.1), "0.1");
  EXPECT_EQ(FloatToStr(-1.5), "-1.5");
  EXPECT_EQ(FloatToStr(100), "100");
  // Output stops at 15 significant digits, which also keeps 0.1 from showing its binary remainder.
  EXPECT_EQ(FloatToStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 1), "1,234.6");
  struct Case {
    const char* pic;
    double value;
    std::string want;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", -0.004, "0.00"},
      {"#,##0.0", 1234567.25, "1,234,567.3"},
      {"0.##", 2.5, "2.5"},
      {"0.##", 2, "2"},
      {"000", 7, "007"},
      {"#.#", 0.5, ".5"},
      {"0.0 dB", -3.25, "-3.3 dB"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0;(0);'zero'", -5, "(5)"},
      {"0;(0);'zero'", 0.2, "zero"},
      {"\"x\"0", 4, "x4"},
      {"", 0.25, "0.25"},
  };
  // A 0 forces a digit and a # prints one only when needed, so 7 under 000 is 007 and 0.5 under
  // #.# is .5. Semicolons separate positive, negative and zero sections: -5 prints as (5), and 0.2
  // rounds to 0 and so takes the zero section. Likewise -0.004 rounds to 0.00 and loses its minus
  // sign.
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.pic, c.value), c.want) << c.pic << " " << c.value;
  EXPECT_DOUBLE_EQ(StrToFloat(" 2.5 "), 2.5);
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7), 7);
  try {
    StrToFloat("1,5");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.GetMessage(), "'1,5' is not a valid floating point value");
  }
  // Parsing and formatting read the separator at each call, so the text refused just above is now
  // valid.
  DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  // The half rounds away from zero, so 0.25 becomes 0,3.
  EXPECT_EQ(Format("%.1f", {0.25}), "0,3");
}

TEST(Rounding, BankersRoundTruncTowardZeroAndMulDiv) {
  struct Case {
    double x;
    long long round, trunc;
  } cases[] = {
      {0.5, 0, 0},    {1.5, 2, 1},    {2.5, 2, 2},    {3.5, 4, 3},    {-0.5, 0, 0},
      {-1.5, -2, -1}, {-2.5, -2, -2}, {2.4999, 2, 2}, {-2.6, -3, -2}, {1e10 + 0.5, 10000000000LL, 10000000000LL}};
  // Round sends an exact half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, unlike the
  // half-away rounding of Format. Trunc drops the fraction toward zero, so -2.6 gives -2.
  for (const Case& c : cases) {
    EXPECT_EQ(Round(c.x), c.round) << c.x;
    EXPECT_EQ(Trunc(c.x), c.trunc) << c.x;
  }
  // Integer division truncates toward zero and the remainder takes the dividend's sign: -3 * 2 +
  // -1 = -7.
  EXPECT_EQ(-7 / 2, -3);
  EXPECT_EQ(-7 % 2, -1);
  EXPECT_EQ(Sign(-0.5), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(EnsureRange(12, 0, 10), 10);
  EXPECT_EQ(MulDiv(10, 3, 4), 8);  // 7.5 rounds up
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
  // The quotient is 0x80000000, one more than the largest int, so -1 is expected, the same result
  // as for a zero divisor.
  EXPECT_EQ(MulDiv(0x40000000, 8, 4), static_cast<int>(0x80000000u) == INT32_MIN ? -1 : 0);
}

TEST(Random, SameSeedSameSequenceAndInRange) {
  RandSeed = 12345;
  int first[5];
  for (int& v : first) v = Random(10);
  // The generator's state lives in this global, so putting the same seed back replays the same
  // draws.
  RandSeed = 12345;
  for (int v : first) EXPECT_EQ(Random(10), v);
  for (int i = 0; i < 1000; ++i) {
    int r = Random(7);
    ASSERT_TRUE(r >= 0 && r < 7);
    double d = Random();
    ASSERT_TRUE(d >= 0 && d < 1);
  }
  // A range of 0 holds no values, yet the call gives 0 rather than failing.
  EXPECT_EQ(Random(0), 0);
}

TEST(Strings, RoutinesCountFromOneAndFoldCase) {
  EXPECT_EQ(Trim(" \t ab c \r\n"), "ab c");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  // UpperCase changes ASCII letters only and leaves é alone, while the Ansi routines fold accented
  // letters as well.
  EXPECT_EQ(UpperCase("abcé"), "ABCé");
  EXPECT_EQ(AnsiUpperCase("abcé"), "ABCÉ");
  EXPECT_EQ(AnsiLowerCase("ÄB"), "äb");
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Hello", "Hell"));
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  // Compares character codes, so lower-case a (97) sorts after upper-case A (65).
  EXPECT_GT(CompareStr("abc", "ABC"), 0);
  EXPECT_TRUE(AnsiSameText("ÉTÉ", "été"));
  EXPECT_EQ(QuotedStr("It's"), "'It''s'");
  // Positions start at 1, which leaves 0 free to mean not found; an empty search text also gives
  // 0.
  EXPECT_EQ(Pos("lo", "hello lo"), 4);
  EXPECT_EQ(Pos("x", "hello"), 0);
  EXPECT_EQ(Pos("", "hello"), 0);
  // Starting at 5 skips the match at 4. The result still counts from the start of the whole
  // string.
  EXPECT_EQ(PosEx("lo", "hello lo", 5), 7);
  EXPECT_EQ(Copy("hello", 2, 3), "ell");
  // A count running past the end is cut to what is there, and a start beyond the end gives an
  // empty string.
  EXPECT_EQ(Copy("hello", 4, 100), "lo");
  EXPECT_EQ(Copy("hello", 9, 1), "");
  EXPECT_EQ(StringReplace("a.b.c", ".", "::", {}), "a::b.c");
  EXPECT_EQ(StringReplace("a.b.c", ".", "::", {rfReplaceAll}), "a::b::c");
  EXPECT_EQ(StringReplace("Aa aA", "a", "x", {rfReplaceAll, rfIgnoreCase}), "xx xx");
  EXPECT_EQ(StringReplace("Aa", "a", "x", {rfReplaceAll}), "Ax");
  // A lone line feed or carriage return becomes the pair, while an existing pair is kept and not
  // doubled.
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
}
