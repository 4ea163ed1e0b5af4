/*
 * Turns a float into decimal digits with a power of ten, then lays them out as fixed, exponent or
 * general text. Rounding by precision and decimals happens in FloatToDigits alone; the layouts pad
 * with zeros or cut. A caller must therefore ask for the digits with the same limits it will print
 * with. Zero, also when reached by rounding, has no digits and no sign.
 */
#include "framework/FloatDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

TFloatDigits FloatToDigits(long double value, int precision, int decimals) {
  TFloatDigits r;
  if (std::isnan(value)) {
    r.Kind = TFloatDigits::fkNaN;
    return r;
  }
  r.Negative = std::signbit(value);
  if (std::isinf(value)) {
    r.Kind = TFloatDigits::fkInf;
    return r;
  }
  precision = std::clamp(precision, 1, 18);
  if (value == 0) {
    r.Negative = false;
    return r;
  }
  char buf[64];
  // One digit before the point and 17 after make 18, the upper limit of precision.
  std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // The text reads d.ddd but the result means 0.dddd, hence the extra one: 1234.5 prints with e+03
  // and gets exponent 4.
  int exp10 = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
  // Counts digits from the first significant one: 1234.567 with 2 decimals keeps 4 + 2 = 6 and
  // becomes 1234.57.
  int keep = std::min(precision, decimals > 9000 ? precision : exp10 + decimals);
  // 0.001 with 1 decimal gives -1, too small to round up. A keep of 0 goes on, since 0.07 with 1
  // decimal must still become 0.1.
  if (keep < 0) {
    r.Negative = false;
    return r;
  }
  bool up = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // The carry ran through every kept digit: 9.99 with 1 decimal goes from "99" to "00" to
      // "100", and the exponent rises from 1 to 2.
      digits.insert(digits.begin(), '1');
      ++exp10;
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    r.Negative = false;
    return r;
  }
  r.Digits = digits;
  r.Exponent = exp10;
  return r;
}

static std::string Special(const TFloatDigits& d) {
  if (d.Kind == TFloatDigits::fkNaN) return "NAN";
  return d.Negative ? "-INF" : "INF";
}

std::string DigitsToFixed(const TFloatDigits& d, int decimals, char point, char thousands) {
  if (d.Kind != TFloatDigits::fkNumber) return Special(d);
  std::string intPart;
  if (d.Exponent <= 0) {
    intPart = "0";
  } else {
    for (int i = 0; i < d.Exponent; ++i) intPart += i < static_cast<int>(d.Digits.size()) ? d.Digits[i] : '0';
  }
  if (thousands) {
    std::string g;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) g += thousands;
      g += intPart[i];
    }
    intPart = g;
  }
  std::string s = d.Negative ? "-" + intPart : intPart;
  if (decimals > 0) {
    s += point;
    for (int i = 0; i < decimals; ++i) {
      // 0.05 has digits "5" and exponent -1, so the indexes are -1 and 0 and the output is "05".
      int idx = d.Exponent + i;
      s += (idx >= 0 && idx < static_cast<int>(d.Digits.size())) ? d.Digits[idx] : '0';
    }
  }
  return s;
}

std::string DigitsToExponent(const TFloatDigits& d, int precision, int expDigits, bool plus, char point) {
  if (d.Kind != TFloatDigits::fkNumber) return Special(d);
  std::string s = d.Negative ? "-" : "";
  std::string digits = d.Digits.empty() ? "0" : d.Digits;
  // Pads or cuts without rounding.
  digits.resize(std::max(precision, 1), '0');
  s += digits[0];
  if (digits.size() > 1) {
    s += point;
    s += digits.substr(1);
  }
  int e = d.Digits.empty() ? 0 : d.Exponent - 1;
  s += 'E';
  if (e < 0)
    s += '-';
  else if (plus)
    s += '+';
  std::string ed = std::to_string(std::abs(e));
  if (static_cast<int>(ed.size()) < expDigits) ed = std::string(expDigits - ed.size(), '0') + ed;
  return s + ed;
}

std::string DigitsToGeneral(const TFloatDigits& d, int precision, char point) {
  if (d.Kind != TFloatDigits::fkNumber) return Special(d);
  if (d.Digits.empty()) return "0";
  // 0.00012 has exponent -3 and stays fixed; 0.000012 has -4 and becomes "1.2E-5".
  if (d.Exponent > precision || d.Exponent < -3) {
    TFloatDigits t = d;
    std::string s = DigitsToExponent(t, static_cast<int>(d.Digits.size()), 0, false, point);
    return s;
  }
  int decimals = std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent);
  return DigitsToFixed(d, decimals, point, 0);
}
