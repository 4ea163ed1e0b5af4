/*
 * Holds the global date, time, number and currency settings and fills them from the user's Windows
 * locale. GetFormatSettings runs once during static initialization and can be called again to
 * reread the locale. Small helpers fetch each value as text, a character or a number and use a
 * fallback when the system gives nothing usable. Eras are read last, through a system enumeration
 * whose callback collects into a thread-local list.
 */
#include "framework/FormatSettings.h"

#include <windows.h>

#include <algorithm>

#include "framework/DateTime.h"
#include "framework/Unicode.h"

// These values hold until the first GetFormatSettings call. The month and day names also serve as
// its fallbacks, so their order must match the loops there.
char DecimalSeparator = '.';
char ThousandSeparator = ',';
char DateSeparator = '/';
char TimeSeparator = ':';
char ListSeparator = ',';
std::string CurrencyString = "$";
int CurrencyFormat = 0;
int NegCurrFormat = 0;
int CurrencyDecimals = 2;
std::string ShortDateFormat = "M/d/yyyy";
std::string LongDateFormat = "dddd, MMMM dd, yyyy";
std::string ShortTimeFormat = "h:mm AMPM";
std::string LongTimeFormat = "h:mm:ss AMPM";
std::string TimeAMString = "AM";
std::string TimePMString = "PM";
std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
std::vector<TFormatEra> EraRanges;
// Not read from the locale: GetFormatSettings leaves it alone.
int TwoDigitYearWindow = 50;

namespace {

std::string LocaleText(LCTYPE type, const std::string& fallback) {
  wchar_t buf[256];
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 256);
  // The returned length includes the terminating null, so 0 is a failure and 1 an empty value;
  // both give the fallback.
  if (n <= 1) return fallback;
  return WideToUtf8(std::wstring(buf, n - 1));
}

// Separators are single ASCII characters here; a locale with another one keeps the default.
char LocaleChar(LCTYPE type, char fallback) {
  std::string s = LocaleText(type, "");
  // The size is in UTF-8 bytes, so a non-ASCII separator such as a no-break space fails this test
  // and the fallback is used.
  if (s.size() == 1) return s[0];
  // No thousands separator is a valid setting, and 0 stands for no grouping.
  if (s.empty() && type == LOCALE_STHOUSAND) return 0;
  return fallback;
}

int LocaleInt(LCTYPE type, int fallback) {
  std::string s = LocaleText(type, "");
  if (s.empty()) return fallback;
  int v = 0;
  for (char c : s) {
    // Any character other than a digit, a minus sign included, rejects the whole value.
    if (c < '0' || c > '9') return fallback;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The system's time picture ("HH:mm:ss tt") in our own letters ("hh:nn:ss AMPM").
std::string TimePicture(const std::string& sys) {
  std::string r;
  for (size_t i = 0; i < sys.size(); ++i) {
    char c = sys[i];
    if (c == 'H')
      r += 'h';
    else if (c == 'm')
      r += 'n';
    else if (c == 't') {
      while (i + 1 < sys.size() && sys[i + 1] == 't') ++i;
      // A run of 't' gives one marker, so "h:mm t" and "h:mm tt" both become "h:nn AMPM".
      r += "AMPM";
    } else
      r += c;
  }
  return r;
}

// Era names and first years of the locale's own calendar, latest first as the
// system lists them.
thread_local std::vector<std::wstring>* CalendarValues = nullptr;

// The callback gets no context argument, so it finds its target through CalendarValues. Returning
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectCalendarValue(LPWSTR Text) {
  if (CalendarValues) CalendarValues->push_back(Text);
  return TRUE;
}

// The pointer to the local vector is set only while the enumeration runs, since it would dangle
// afterwards. If the enumeration fails, the list is empty.
std::vector<std::wstring> CalendarList(CALID Calendar, CALTYPE Type) {
  std::vector<std::wstring> values;
  CalendarValues = &values;
  EnumCalendarInfoW(&CollectCalendarValue, LOCALE_USER_DEFAULT, Calendar, Type);
  CalendarValues = nullptr;
  return values;
}

void ReadEras() {
  EraRanges.clear();
  CALID calendar = static_cast<CALID>(LocaleInt(LOCALE_ICALENDARTYPE, 1));
  // For these calendars EraRanges stays empty; the fallback of 1 ends here too.
  if (calendar == 1 || calendar == 2 || (calendar >= 9 && calendar <= 12)) return;
  std::vector<std::wstring> names = CalendarList(calendar, CAL_SERASTRING);
  std::vector<std::wstring> firsts = CalendarList(calendar, CAL_IYEAROFFSETRANGE);
  // Names and first years are paired by position, so the shorter list sets the limit, with at most
  // seven eras.
  size_t count = std::min<size_t>(std::min(names.size(), firsts.size()), 7);
  // Walks backwards to store the earliest era first.
  for (size_t i = count; i-- > 0;) {
    int first = _wtoi(firsts[i].c_str());
    TDateTime start = 0;
    // Text that is not a number converts to 0 and is skipped here.
    if (first < 1 || first > 9999 || !TryEncodeDate(first, 1, 1, start)) continue;
    // The number stored is one less than the first year, so subtracting it counts from 1: for 2019
    // it is 2018, and 2019 - 2018 = 1. The start is 1 January, as only the year is parsed.
    EraRanges.push_back({WideToUtf8(names[i]), first - 1, start});
  }
}

// The object must stay below the settings in this file: definitions are initialized in order, and
// its constructor assigns to those strings and vectors.
struct TInit {
  TInit() { GetFormatSettings(); }
} init;

}  // namespace

void GetFormatSettings() {
  DecimalSeparator = LocaleChar(LOCALE_SDECIMAL, '.');
  ThousandSeparator = LocaleChar(LOCALE_STHOUSAND, ',');
  DateSeparator = LocaleChar(LOCALE_SDATE, '/');
  TimeSeparator = LocaleChar(LOCALE_STIME, ':');
  ListSeparator = LocaleChar(LOCALE_SLIST, ',');
  CurrencyString = LocaleText(LOCALE_SCURRENCY, "$");
  CurrencyFormat = LocaleInt(LOCALE_ICURRENCY, 0);
  NegCurrFormat = LocaleInt(LOCALE_INEGCURR, 0);
  CurrencyDecimals = LocaleInt(LOCALE_ICURRDIGITS, 2);
  ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, "M/d/yyyy");
  LongDateFormat = LocaleText(LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy");
  LongTimeFormat = TimePicture(LocaleText(LOCALE_STIMEFORMAT, "h:mm:ss tt"));
  ShortTimeFormat = LongTimeFormat;
  // Needs TimeSeparator and LongTimeFormat to be set already. It removes the separator and "ss",
  // three characters: "h:nn:ss AMPM" becomes "h:nn AMPM". Without a match the short format equals
  // the long one.
  if (auto p = ShortTimeFormat.find(TimeSeparator + std::string("ss")); p != std::string::npos)
    ShortTimeFormat.erase(p, 3);
  TimeAMString = LocaleText(LOCALE_S1159, "AM");
  TimePMString = LocaleText(LOCALE_S2359, "PM");
  for (int i = 0; i < 12; ++i) {
    // The month constants are consecutive, so January's plus i selects the month. A failed read
    // keeps the current name.
    ShortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i, ShortMonthNames[i]);
    LongMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i, LongMonthNames[i]);
  }
  // The system lists Monday first.
  for (int i = 0; i < 7; ++i) {
    // Our arrays start with Sunday: i = 0 gives 6, the system's last day, and i = 1 gives 0,
    // Monday.
    int day = (i + 6) % 7;
    ShortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + day, ShortDayNames[i]);
    LongDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + day, LongDayNames[i]);
  }
  ReadEras();
}
