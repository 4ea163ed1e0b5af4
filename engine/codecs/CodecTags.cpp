/*
 * Tells which tags differ from those their file held, picks the date and track number to write,
 * and converts tag texts between UTF-8, Latin-1 and UTF-16. The first two rest on what Extras
 * keeps from reading; the conversions go through the code point helpers of TagText.h.
 */
#include "engine/codecs/CodecTags.h"

#include <cctype>

#include "engine/codecs/TagText.h"

bool FieldChanged(const TCodecTags& t, TTagField field) {
  const TTagSource& s = t.Extras.Source;
  if (s.Kind == TTagSource::TKind::None) return true;
  const TTagFields& was = s.Shown;
  switch (field) {
    case TTagField::Title: return t.Title != was.Title;
    case TTagField::Artist: return t.Artist != was.Artist;
    case TTagField::Album: return t.Album != was.Album;
    case TTagField::Comment: return t.Comment != was.Comment;
    case TTagField::Year: return t.Year != was.Year;
    // A change of either the name or the index counts.
    case TTagField::Genre: return t.Genre != was.Genre || t.GenreIndex != was.GenreIndex;
  }
  return true;
}

std::string DateText(const TCodecTags& t) {
  if (t.Year <= 0) return "";
  const std::string year = std::to_string(t.Year);
  const std::string& date = t.Extras.Date;
  // With Year 1999, "1999-05-01" is kept whole, but "19995" gives "1999", as a digit follows the
  // year.
  return date.size() > year.size() && date.compare(0, year.size(), year) == 0 && !std::isdigit((unsigned char)date[year.size()])
             ? date
             : year;
}

int TrackNumber(const std::string& track) {
  int n = 0;
  // "3/12" gives 3; the limit of six digits keeps n from overflowing.
  for (size_t i = 0; i < track.size() && i < 6 && std::isdigit((unsigned char)track[i]); ++i) n = n * 10 + (track[i] - '0');
  return n;
}

std::string Latin1ToUtf8(const unsigned char* p, size_t n) {
  std::string out;
  // Latin-1 bytes equal their Unicode code points, so each is appended as it is.
  for (size_t i = 0; i < n && p[i]; ++i) AppendUtf8(out, p[i]);
  return out;
}

std::string Utf8ToLatin1(const std::string& s) {
  std::string out;
  for (char32_t c : CodePoints(s)) out += c < 0x100 ? char(c) : '?';
  return out;
}

std::string Utf16LeToUtf8(const unsigned char* p, size_t n) { return Utf16ToUtf8(p, n, false); }

std::vector<unsigned char> Utf8ToUtf16Le(const std::string& s) {
  std::vector<unsigned char> out;
  auto unit = [&](unsigned u) { out.push_back(u & 0xFF), out.push_back(u >> 8); };
  for (char32_t c : CodePoints(s)) {
    if (c >= 0x10000) {
      // Beyond 16 bits a surrogate pair is needed: U+1F600 becomes D83D DE00.
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(unsigned(c));
    }
  }
  return out;
}
