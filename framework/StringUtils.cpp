/*
 * Works on UTF-8 text held as bytes, in two families. The plain routines fold or compare byte by
 * byte and touch ASCII letters only, while the Ansi ones go through CompareLocale and MapLocale,
 * which convert to UTF-16 and let Windows apply the user's locale. StringReplace draws on both to
 * search without regard to case. The functions share no state, and the position routines turn a
 * 1-based byte position into a 0-based index on the way in.
 */
#include "framework/StringUtils.h"

#include <windows.h>

#include "framework/Unicode.h"

namespace {
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
// Compares unsigned: with a signed char, bytes from 0x80 up would be negative and trimming would
// eat into UTF-8 letters.
bool Blank(char c) { return static_cast<unsigned char>(c) <= ' '; }

int CompareLocale(std::string_view a, std::string_view b, DWORD flags) {
  std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
  int r = CompareStringW(LOCALE_USER_DEFAULT, flags, wa.c_str(), static_cast<int>(wa.size()), wb.c_str(),
                         static_cast<int>(wb.size()));
  // CompareStringW answers 1, 2 or 3 for less, equal or greater, so taking off CSTR_EQUAL (2)
  // gives -1, 0 or 1.
  return r - CSTR_EQUAL;
}

std::string MapLocale(std::string_view s, DWORD flags) {
  std::wstring w = Utf8ToWide(s);
  // LCMapStringW fails for a source length of 0. Below, the first call only measures and the
  // second fills the buffer.
  if (w.empty()) return {};
  int n = LCMapStringW(LOCALE_USER_DEFAULT, flags, w.c_str(), static_cast<int>(w.size()), nullptr, 0);
  std::wstring r(n, L'\0');
  LCMapStringW(LOCALE_USER_DEFAULT, flags, w.c_str(), static_cast<int>(w.size()), r.data(), n);
  return WideToUtf8(r);
}
}  // namespace

std::string Trim(std::string_view S) { return TrimRight(TrimLeft(S)); }

std::string TrimLeft(std::string_view S) {
  size_t i = 0;
  while (i < S.size() && Blank(S[i])) ++i;
  return std::string(S.substr(i));
}

std::string TrimRight(std::string_view S) {
  size_t n = S.size();
  while (n > 0 && Blank(S[n - 1])) --n;
  return std::string(S.substr(0, n));
}

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = Up(c);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = Low(c);
  return r;
}

std::string AnsiUpperCase(std::string_view S) { return MapLocale(S, LCMAP_UPPERCASE); }
std::string AnsiLowerCase(std::string_view S) { return MapLocale(S, LCMAP_LOWERCASE); }

// The first differing byte decides; after a common prefix the shorter string comes first, so "ab"
// against "abc" gives 2 - 3 = -1.
int CompareStr(std::string_view S1, std::string_view S2) {
  size_t n = S1.size() < S2.size() ? S1.size() : S2.size();
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(S1[i]) - static_cast<unsigned char>(S2[i]);
    if (d) return d;
  }
  return static_cast<int>(S1.size()) - static_cast<int>(S2.size());
}

int CompareText(std::string_view S1, std::string_view S2) {
  size_t n = S1.size() < S2.size() ? S1.size() : S2.size();
  for (size_t i = 0; i < n; ++i) {
    // Folding upwards puts '_' (95) after every ASCII letter: "a_" against "ab" gives 95 - 66 =
    // 29.
    int d = static_cast<unsigned char>(Up(S1[i])) - static_cast<unsigned char>(Up(S2[i]));
    if (d) return d;
  }
  return static_cast<int>(S1.size()) - static_cast<int>(S2.size());
}

bool SameText(std::string_view S1, std::string_view S2) { return S1.size() == S2.size() && CompareText(S1, S2) == 0; }

int AnsiCompareStr(std::string_view S1, std::string_view S2) { return CompareLocale(S1, S2, 0); }
int AnsiCompareText(std::string_view S1, std::string_view S2) { return CompareLocale(S1, S2, NORM_IGNORECASE); }
// Equality alone needs no collation where both sides are plain ASCII (no
// ASCII character is ignorable or folds to another but by case): lookups by
// name compare thousands of pairs, each otherwise two conversions and a
// locale comparison.
namespace {
bool Ascii(std::string_view S) {
  for (char c : S)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

bool AnsiSameText(std::string_view S1, std::string_view S2) {
  if (Ascii(S1) && Ascii(S2)) return SameText(S1, S2);
  return AnsiCompareText(S1, S2) == 0;
}

bool AnsiSameStr(std::string_view S1, std::string_view S2) {
  if (Ascii(S1) && Ascii(S2)) return S1 == S2;
  return AnsiCompareStr(S1, S2) == 0;
}

std::string QuotedStr(std::string_view S) {
  std::string r = "'";
  for (char c : S) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags) {
  // An empty pattern would match at from without moving it on, and with rfReplaceAll the loop
  // would not end.
  if (OldPattern.empty()) return std::string(S);
  // The search runs on hay but the output is cut from S, which keeps the case of the text between
  // matches. Offsets found in one are used in the other, so their lengths must agree.
  std::string hay = Flags.Contains(rfIgnoreCase) ? AnsiUpperCase(S) : std::string(S);
  std::string pat = Flags.Contains(rfIgnoreCase) ? AnsiUpperCase(OldPattern) : std::string(OldPattern);
  // Upper-casing may change byte lengths for some letters; then match case-sensitively on ASCII folding.
  if (hay.size() != S.size() || pat.size() != OldPattern.size()) {
    hay = UpperCase(S);
    pat = UpperCase(OldPattern);
  }
  std::string r;
  size_t from = 0;
  for (;;) {
    size_t p = hay.find(pat, from);
    if (p == std::string::npos) break;
    r.append(S.substr(from, p - from));
    r.append(NewPattern);
    // Goes on behind the match, so matches do not overlap and NewPattern is not searched: "aaa"
    // with "aa" replaced by "b" gives "ba".
    from = p + pat.size();
    if (!Flags.Contains(rfReplaceAll)) break;
  }
  r.append(S.substr(from));
  return r;
}

int Pos(std::string_view SubStr, std::string_view S) { return PosEx(SubStr, S, 1); }

int PosEx(std::string_view SubStr, std::string_view S, int Offset) {
  if (SubStr.empty() || Offset < 1 || Offset > static_cast<int>(S.size())) return 0;
  size_t p = S.find(SubStr, Offset - 1);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(std::string_view S, int Index, int Count) {
  // Raising Index leaves Count as it is: Copy("abc", -1, 2) gives "ab". A Count past the end is
  // cut by substr.
  if (Index < 1) Index = 1;
  if (Count <= 0 || Index > static_cast<int>(S.size())) return {};
  return std::string(S.substr(Index - 1, Count));
}

std::string StringOfChar(char C, int Count) { return Count > 0 ? std::string(Count, C) : std::string(); }

bool IsValidIdent(std::string_view Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  for (char c : Ident)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::string AdjustLineBreaks(std::string_view S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    char c = S[i];
    if (c == '\r') {
      r += "\r\n";
      // Skips the LF of a CR LF pair, which would otherwise give a second break. An LF followed by
      // a CR counts as two.
      if (i + 1 < S.size() && S[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      r += "\r\n";
    } else {
      r += c;
    }
  }
  return r;
}
