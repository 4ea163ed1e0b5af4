// The locale format controller: pictures parsed into descriptions, the masks and
// formats made from them, the library's texts, and the window that hears the
// locale change.
#include <gtest/gtest.h>

#include <string>

#include "framework/FormatSettings.h"
#include "suite/common/cxFormats.h"
#include "suite/common/cxLibraryStrs.h"
#include "tests/suite_common_more/LocaleSupport.h"

namespace {
// Turns parsed items into one line: the kind's tag, then "=" and the data if the item has data,
// with single spaces between items. I.Kind indexes the Kinds table, so the table must keep the
// order of the kind constants. "M/d/yyyy" gives "m=M / d=D / y=YYYY": the separators carry no data
// and show as bare tags.
std::string Describe(const TcxDateTimeFormatInfo& Info) {
  static const char* const Kinds[] = {"lit", "y", "m", "d", "h", "n", "s", "z", "ampm", "/", ":"};
  std::string R;
  for (const TcxDateTimeFormatItem& I : Info.Items) {
    if (!R.empty()) R += " ";
    R += Kinds[I.Kind];
    if (!I.Data.empty()) R += "=" + I.Data;
  }
  return R;
}
}  // namespace

TEST(FormatController, PicturesParseIntoItems) {
  // The destructor puts the global settings back and recomputes the controller, even when an
  // ASSERT leaves the test early.
  TSavedFormats Saved;
  // The "ddddd" and "c" rows below expand from these settings: "ddddd" gives the items of
  // ShortDateFormat, and "c" adds a blank and the items of LongTimeFormat. Changing a value here
  // changes what those rows must expect.
  ShortDateFormat = "M/d/yyyy";
  LongTimeFormat = "h:mm:ss AMPM";
  ShortTimeFormat = "h:mm AMPM";
  struct Case {
    const char* Format;
    const char* Items;
  } Cases[] = {
      {"M/d/yyyy", "m=M / d=D / y=YYYY"},
      {"h:mm:ss AMPM", "h=12H : n=NN : s=SS lit=  ampm=AMPM"},
      {"hh:nn:ss", "h=24HH : n=NN : s=SS"},
      {"dd.MM.yy 'at' HH:mm", "d=DD lit=. m=MM lit=. y=YY lit= at  h=24HH : n=NN"},
      {"yyyy-mm-dd d m", "y=YYYY lit=- m=MM lit=- d=DD lit=  "},  // later repeats are skipped
      {"AM/PM", ""},                                              // a marker without an hour
      {"ggg e/M/d", ""},                                          // eras cannot be parsed
      {"ddddd", "m=M / d=D / y=YYYY"},
      {"c", "m=M / d=D / y=YYYY lit=  h=12H : n=NN : s=SS lit=  ampm=AMPM"},
      {"aaaa, d. MMMM", "d=DDDD lit=, .  m=MMMM"},
      {"\xC3\xA5r yyyy", "lit=\xC3\xA5r  y=YYYY"},
  };
  for (const Case& C : Cases) {
    TcxDateTimeFormatInfo Info;
    ParseDateTimeFormat(C.Format, Info);
    EXPECT_EQ(Describe(Info), C.Items) << C.Format;
  }
  // One Info serves both calls. The era picture fails and leaves no items. "AM/PM" without an hour
  // must also leave the suffix's DefinedItems flag clear, not just the item list empty.
  TcxDateTimeFormatInfo Info;
  EXPECT_FALSE(ParseDateTimeFormat("g yyyy", Info));
  EXPECT_TRUE(Info.Items.empty());
  ParseDateTimeFormat("AM/PM", Info);
  EXPECT_FALSE(Info.DefinedItems[dtikTimeSuffix]);
}

TEST(FormatController, MasksAndFormatsFollowTheRuntimeSettings) {
  TSavedFormats Saved;
  ShortDateFormat = "M/d/yyyy";
  LongTimeFormat = "h:mm:ss AMPM";
  DateSeparator = '/';
  TimeSeparator = ':';
  TimeAMString = "AM";
  TimePMString = "PM";
  TcxFormatController* C = FormatController();
  // Assigning the globals does not touch the controller's texts; they are made anew here, so each
  // change of settings in this test is followed by a Recompute.
  C->Recompute();
  // One-letter fields are widened to two positions, so "M/d/yyyy" gives 99/99/9999, and the same
  // day and month appear as "dd" and "mm" in the edit formats below.
  EXPECT_EQ(C->GetDateEditMask(), "!99/99/9999;1; ");
  EXPECT_EQ(C->GetStandardDateTimeEditMask(), "!99/99/9999\\ 99:99:99\\ cc;1; ");
  EXPECT_EQ(C->GetMaskedDateEditFormat(), "mm/dd/yyyy");
  EXPECT_EQ(C->GetMaskedDateTimeEditFormat(), "mm/dd/yyyy' 'hh:nn:ss' 'ampm");
  EXPECT_EQ(C->GetDateEditFormat(), "MM/dd/yyyy");
  const std::string Month =
      "((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|'Oct'|'Nov'|'Dec'))";
  // The day takes three alternatives: [012]?[1-9] covers 1 to 9, 01 to 09, 11 to 19 and 21 to 29;
  // [123]0 adds 10, 20 and 30; 31 stands alone.
  const std::string Date = Month + "\\/([012]?[1-9]|[123]0|31)\\/\\d\\d\\d\\d";
  const std::string Words =
      "'today'|'yesterday'|'tomorrow'|'Sunday'|'Monday'|'Tuesday'|'Wednesday'|'Thursday'|"
      "'Friday'|'Saturday'|'first'|'second'|'third'|'fourth'|'fifth'|'sixth'|'seventh'|'bom'|'eom'";
  // An optional signed offset of one to four digits after a word: "today+7" and "today-1000"
  // match, while "today+" does not, as the sign needs at least one digit.
  const std::string Offset = ")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  EXPECT_EQ(C->GetRegExprDateEditMask(), "(" + Date + ")|(" + Words + Offset);
  // The time is optional after the date, and the AM/PM text is optional within the time. The word
  // 'now' is accepted here but not in the date-only expression.
  EXPECT_EQ(
      C->GetRegExprDateTimeEditMask(),
      "(" + Date + "' '((0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '('AM'|'PM')?)?)|(" + Words + "|'now'" + Offset);

  // A 24-hour time format brings another hour pattern, 0 to 23, with no AM/PM part. "MMMM" turns
  // the month into three letter places in the mask and puts the full month names into the
  // expression, where the numeric month had the short ones.
  LongTimeFormat = "hh:nn:ss";
  ShortDateFormat = "d MMMM yyyy";
  C->Recompute();
  EXPECT_EQ(C->GetDateEditMask(), "!99\\ lll\\ 9999;1; ");
  EXPECT_NE(C->GetRegExprDateTimeEditMask().find("' '(([01]?\\d|2[0-3])\\:[0-5]?\\d\\:[0-5]?\\d)?"), std::string::npos);
  EXPECT_NE(C->GetRegExprDateEditMask().find("'January'|'February'"), std::string::npos);

  // The era part cannot be parsed, so the whole picture is given up: the mask, the expression and
  // the edit format come out empty, although year, month and day are present.
  ShortDateFormat = "gg yy/MM/dd";
  C->Recompute();
  EXPECT_EQ(C->GetDateEditMask(), "");
  EXPECT_EQ(C->GetRegExprDateEditMask(), "");
  EXPECT_EQ(C->GetMaskedDateEditFormat(), "");
}

TEST(FormatController, CurrencyFormats) {
  // Expected holds the positive and the negative format around a semicolon. Positive 2 puts the
  // symbol and a blank in front, and Negative 9 does the same after a minus sign. The dot of "kr."
  // is quoted so that it is not read as a decimal point. "\x2C" is a literal of its own because a
  // hex escape would run on into the following "0".
  struct Case {
    const char* Symbol;
    int Decimals, Positive, Negative;
    const char* Expected;
  } Cases[] = {
      {"R$", 2, 2, 9, "R$ ,0.00;-R$ ,0.00"},
      {"$", 2, 0, 0, "$,0.00;($,0.00)"},
      {"kr.", 0, 3, 8,
       "\x2C"
       "0. kr'.';-,0. kr'.'"},
      {"\xE2\x82\xAC", 2, 1, 15, ",0.00\xE2\x82\xAC;(,0.00 \xE2\x82\xAC)"},
      {"Fr", 1, 2, 12, "Fr ,0.0;Fr -,0.0"},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(CurrencyFormatOf(C.Symbol, C.Decimals, C.Positive, C.Negative), C.Expected) << C.Symbol;

  // The values of the first row again, this time through the runtime's settings and the
  // controller.
  TSavedFormats Saved;
  CurrencyString = "R$";
  CurrencyDecimals = 2;
  CurrencyFormat = 2;
  NegCurrFormat = 9;
  FormatController()->Recompute();
  EXPECT_EQ(FormatController()->GetCurrencyFormat(), "R$ ,0.00;-R$ ,0.00");
}

TEST(FormatController, TheLibraryTextsHaveTheirFixedIds) {
  struct Case {
    UINT Id;
    const char* Text;
  } Cases[] = {{65037, "Can't create the registry key: \\%s"},
               {65008, "Can't create the Style Repository"},
               {65009, "today"},
               {65012, "Sunday"},
               {65023, "fifth"},
               {64992, "sixth"},
               {64994, "bom"},
               {64996, "now"}};
  // The ids do not follow the order of the words: "fifth" is 65023 but "sixth" is 64992, so an id
  // cannot be reached by counting up from "today".
  for (const Case& C : Cases) EXPECT_EQ(ResolveResourceString({nullptr, C.Id}), C.Text) << C.Id;
  // The array needs room for 20 words. They are in the order of the expressions above: Sunday to
  // Saturday fill 3 to 9, and "now" comes last at 19.
  std::string Words[20];
  SmartDateWords(Words);
  EXPECT_EQ(Words[0], "today");
  EXPECT_EQ(Words[9], "Saturday");
  EXPECT_EQ(Words[19], "now");
  // Called before the lookup, so that the result does not depend on which tests ran earlier.
  EnsureLibraryStrings();
  int Product = ResourceStringsRepository()->IndexOfProduct("Suite Library");
  ASSERT_GE(Product, 0);
  EXPECT_EQ(ResourceStringsRepository()->GetProduct(Product)->GetStringCount(), 24);
}

namespace {
// Lives on the test's stack, so AddRef and Release keep no count and never delete it. The
// controller gets it as a format listener, and QueryInterface leads from there to the time
// interface.
class TListener : public IcxFormatListener, public IcxTimeListener {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // Each interface is a base with its own vtable, so the cast must name the base asked for.
    // IUnknown is answered through the format listener, as both bases contain one.
    if (riid == IID_IcxTimeListener) {
      *ppv = static_cast<IcxTimeListener*>(this);
      return S_OK;
    }
    if (riid == IID_IUnknown || riid == IID_IcxFormatListener) {
      *ppv = static_cast<IcxFormatListener*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  void STDMETHODCALLTYPE FormatsChanged() override { ++Formats; }
  void STDMETHODCALLTYPE SystemTimeChanged() override { ++Times; }
  int Formats = 0;
  int Times = 0;
};
}  // namespace

TEST(FormatController, ItsWindowHearsLocaleAndClockChanges) {
  TSavedFormats Saved;
  TcxFormatController* C = FormatController();
  TListener L;
  // The window exists only while a listener is attached. Attaching the same listener twice counts
  // once: a single detach at the end removes the window, and each message is heard once.
  EXPECT_EQ(C->GetWindow(), nullptr);
  C->AttachFormatListener(&L);
  C->AttachFormatListener(&L);
  HWND W = C->GetWindow();
  ASSERT_NE(W, nullptr);

  // A picture with "|" as separator serves as a marker: as long as it can be read back, the
  // settings have not been loaded from the system again.
  ShortDateFormat = "yyyy|MM|dd";
  C->Recompute();
  ASSERT_EQ(C->GetDateEditFormat(), "yyyy|MM|dd");
  // The section name is compared exactly: "windows" and "Intl" are both ignored, and only "intl"
  // reloads the settings and tells the listeners.
  SendMessageW(W, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"windows"));
  SendMessageW(W, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"Intl"));
  EXPECT_EQ(L.Formats, 0);
  EXPECT_EQ(C->GetDateEditFormat(), "yyyy|MM|dd");
  SendMessageW(W, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  EXPECT_EQ(L.Formats, 1);
  EXPECT_NE(ShortDateFormat, "yyyy|MM|dd");  // read again from the system
  EXPECT_NE(C->GetDateEditFormat(), "yyyy|MM|dd");
  SendMessageW(W, WM_TIMECHANGE, 0, 0);
  EXPECT_EQ(L.Times, 1);

  C->DetachFormatListener(&L);
  EXPECT_EQ(C->GetWindow(), nullptr);
  EXPECT_FALSE(IsWindow(W));
}
