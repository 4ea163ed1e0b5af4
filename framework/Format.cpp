/*
 * Expands a format string into text, taking its values from a list of tagged arguments. Format
 * scans the string once, copies plain characters and handles each specifier in a fixed order:
 * index, left flag, width, precision, type. One cursor into the arguments is shared by the values,
 * by '*' and by explicit indexes, so the order of these reads decides which argument a specifier
 * gets. Separators and currency patterns come from the global format settings at the time of the
 * call. Bad input ends in EConvertError, and no partial text is returned.
 */
#include "framework/Format.h"

#include <array>
#include <cstdio>

#include "framework/Exceptions.h"
#include "framework/FloatDigits.h"
#include "framework/FormatSettings.h"

// Entry i holds character i, so a char argument can be a one-character view into storage that
// outlives the call. The table is built on first use, so it also works during static
// initialization.
const char* TVarRec::CharTable() {
  static const auto table = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<char>(i);
    return t;
  }();
  return table.data();
}

namespace {

[[noreturn]] void Invalid(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

// The sign is taken off before the digits are laid out, because the pattern decides where it goes.
// With "$", two decimals, the default separators and NegCurrFormat 0, -1234.5 becomes
// "($1,234.50)"; with 1 it becomes "-$1,234.50".
std::string Currency(long double v, int prec) {
  TFloatDigits d = FloatToDigits(v, 18, prec);
  bool neg = d.Negative;
  d.Negative = false;
  std::string n = DigitsToFixed(d, prec, DecimalSeparator, ThousandSeparator);
  const std::string& c = CurrencyString;
  if (!neg) {
    switch (CurrencyFormat) {
      case 1:
        return n + c;
      case 2:
        return c + " " + n;
      case 3:
        return n + " " + c;
      default:
        return c + n;
    }
  }
  // Pattern 0 and values outside 1 to 15 share the default, parentheses around currency and
  // number.
  switch (NegCurrFormat) {
    case 1:
      return "-" + c + n;
    case 2:
      return c + "-" + n;
    case 3:
      return c + n + "-";
    case 4:
      return "(" + n + c + ")";
    case 5:
      return "-" + n + c;
    case 6:
      return n + "-" + c;
    case 7:
      return n + c + "-";
    case 8:
      return "-" + n + " " + c;
    case 9:
      return "-" + c + " " + n;
    case 10:
      return n + " " + c + "-";
    case 11:
      return c + " " + n + "-";
    case 12:
      return c + " -" + n;
    case 13:
      return n + "- " + c;
    case 14:
      return "(" + c + " " + n + ")";
    case 15:
      return "(" + n + " " + c + ")";
    default:
      return "(" + c + n + ")";
  }
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  std::string out;
  const TVarRec* argv = args.begin();
  const int argc = static_cast<int>(args.size());
  int next = 0;
  size_t i = 0;
  const size_t n = fmt.size();
  // Leaves value untouched when it returns false, so the callers' -1 still means "not given". A
  // '*' consumes an integer argument ahead of the value: "%*d" with {5, 42} gives 42 padded to
  // five characters.
  auto number = [&](int& value) -> bool {  // digits or '*'; false when none
    if (i < n && fmt[i] == '*') {
      ++i;
      if (next >= argc || argv[next].Kind != TVarRec::vtInteger) Invalid(fmt);
      value = static_cast<int>(argv[next++].Int);
      return true;
    }
    if (i >= n || fmt[i] < '0' || fmt[i] > '9') return false;
    value = 0;
    while (i < n && fmt[i] >= '0' && fmt[i] <= '9') value = value * 10 + (fmt[i++] - '0');
    return true;
  };
  while (i < n) {
    char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < n && fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    int width = -1, prec = -1, first = -1;
    // The first number is ambiguous until the next character is seen: before ':' it is an argument
    // index, otherwise it is the width. An index moves the cursor for later specifiers too, so
    // "%1:d %d" reads arguments 1 and 2.
    if (number(first)) {
      if (i < n && fmt[i] == ':') {
        ++i;
        next = first;
        first = -1;
      }
    }
    if (first < 0) {
      if (i < n && fmt[i] == '-') {
        left = true;
        ++i;
      }
      number(width);
    } else {
      width = first;
    }
    if (i < n && fmt[i] == '.') {
      ++i;
      // A lone '.' counts as precision 0, not as a missing one.
      if (!number(prec)) prec = 0;
    }
    if (i >= n) Invalid(fmt);
    // Setting this bit folds upper-case letters to lower case, so "%D" works like "%d".
    char type = static_cast<char>(fmt[i++] | 0x20);
    if (next >= argc) throw EConvertError("No argument for format '" + std::string(fmt) + "'");
    const TVarRec& a = argv[next++];
    std::string s;
    switch (type) {
      case 'd':
      case 'u': {
        if (a.Kind != TVarRec::vtInteger) Invalid(fmt);
        std::int64_t v = a.Int;
        bool neg = false;
        std::uint64_t mag;
        if (type == 'u') {
          // All integers arrive widened to 64 bits, so a negative value that fits 32 bits is shown
          // as 32-bit: -1 gives 4294967295. Lower values use all 64 bits.
          mag = (v < 0 && v >= INT32_MIN) ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
        } else {
          neg = v < 0;
          // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
          // magnitude has no signed form.
          mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        }
        s = std::to_string(mag);
        // Zeros go in before the sign, so precision counts digits only: "%.3d" of -5 gives "-005".
        if (prec > static_cast<int>(s.size())) s = std::string(prec - s.size(), '0') + s;
        if (neg) s.insert(0, "-");
        break;
      }
      case 'x': {
        if (a.Kind != TVarRec::vtInteger) Invalid(fmt);
        std::uint64_t v =
            (a.Int < 0 && a.Int >= INT32_MIN) ? static_cast<std::uint32_t>(a.Int) : static_cast<std::uint64_t>(a.Int);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
        s = buf;
        if (prec > static_cast<int>(s.size())) s = std::string(prec - s.size(), '0') + s;
        break;
      }
      case 'p': {
        if (a.Kind != TVarRec::vtPointer) Invalid(fmt);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%08lX", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(a.Ptr)));
        s = buf;
        break;
      }
      case 's':
        if (a.Kind != TVarRec::vtString) Invalid(fmt);
        s = std::string(a.Str);
        // Precision counts bytes here, and a shorter string is left as it is.
        if (prec >= 0 && prec < static_cast<int>(s.size())) s.resize(prec);
        break;
      case 'e':
      case 'f':
      case 'g':
      case 'n':
      case 'm': {
        if (a.Kind != TVarRec::vtFloat && a.Kind != TVarRec::vtInteger) Invalid(fmt);
        long double v = a.Kind == TVarRec::vtFloat ? a.Float : static_cast<long double>(a.Int);
        if (type == 'e') {
          int p = prec < 0 ? 15 : prec;
          s = DigitsToExponent(FloatToDigits(v, p), p, 3, true, DecimalSeparator);
        } else if (type == 'g') {
          // Unlike the other float types, precision 0 means the default of 15 here.
          int p = (prec < 0 || prec == 0) ? 15 : prec;
          s = DigitsToGeneral(FloatToDigits(v, p), p, DecimalSeparator);
        } else if (type == 'm') {
          s = Currency(v, prec < 0 ? CurrencyDecimals : prec);
        } else {
          int p = prec < 0 ? 2 : prec;
          // A separator of 0 turns grouping off, which is the only difference between 'f' and 'n'.
          s = DigitsToFixed(FloatToDigits(v, 18, p), p, DecimalSeparator, type == 'n' ? ThousandSeparator : 0);
        }
        break;
      }
      default:
        Invalid(fmt);
    }
    // Width is a minimum: longer text is never cut.
    if (width > static_cast<int>(s.size())) {
      if (left)
        s.append(width - s.size(), ' ');
      else
        s = std::string(width - s.size(), ' ') + s;
    }
    out += s;
  }
  return out;
}
