/*
 * Holds the rules that the tag readers and writers share for fields of several values, for merging
 * tags and for converting text. A reader stores a field through SetValues, which keeps the
 * separate values beside the joined text; a writer gets them back through FieldValues, which
 * trusts them only while they still join to that text. FieldChanged compares the present fields
 * with Source.Shown, so Shown must be filled after reading and before any edit.
 */
#include "engine/codecs/tags/CodecTags.h"

#include <algorithm>
#include <cctype>

#include "engine/codecs/tags/TagText.h"

bool FieldChanged(const TCodecTags& t, TTagField field) {
  const TTagSource& s = t.Extras.Source;
  if (s.Kind == TTagSource::TKind::None) return true;
  const TTagFields& was = s.Shown;
  switch (field) {
    case TTagField::Title:
      return t.Title != was.Title;
    case TTagField::Artist:
      return t.Artist != was.Artist;
    case TTagField::Album:
      return t.Album != was.Album;
    case TTagField::Comment:
      return t.Comment != was.Comment;
    case TTagField::Year:
      return t.Year != was.Year;
    case TTagField::Genre:
      // A genre may be held as a name or as an index alone, so a difference in either counts as a
      // change.
      return t.Genre != was.Genre || t.GenreIndex != was.GenreIndex;
  }
  return true;
}

TCodecTags AgainstOwn(const TCodecTags& tags, const TTagFields& own) {
  TCodecTags t = tags;
  TTagFields& shown = t.Extras.Source.Shown;
  shown = own;
  // Shown takes the genre from tags where both mean the same, so FieldChanged sees no difference.
  // With own index 17 and no name, and tags holding index 17 and "Rock", Shown becomes "Rock" with
  // 17 and the stored genre is kept.
  if ((!own.Genre.empty() && SameName(own.Genre, tags.Genre)) ||
      (own.Genre.empty() && own.GenreIndex >= 0 && own.GenreIndex == tags.GenreIndex)) {
    shown.Genre = tags.Genre;
    shown.GenreIndex = tags.GenreIndex;
  }
  return t;
}

std::string JoinValues(const std::vector<std::string>& values, std::string_view separator) {
  std::string text;
  for (const std::string& v : values) {
    // The test is on the text so far, not on the position: {"", "a", "", "b"} gives "a; ; b".
    // SetValues drops empty values beforehand for this reason.
    if (!text.empty()) text += separator;
    text += v;
  }
  return text;
}

std::string SetValues(TTagExtras& extras, const std::string& name, std::vector<std::string> values) {
  values.erase(std::remove(values.begin(), values.end(), std::string()), values.end());
  // A single value removes the entry an earlier call may have left, so a name in Values stands for
  // two values or more.
  if (values.size() > 1)
    extras.Values[name] = values;
  else
    extras.Values.erase(name);
  return JoinValues(values);
}

std::vector<std::string> FieldValues(const TTagExtras& extras, const std::string& name, const std::string& text) {
  if (text.empty()) return {};
  const auto read = extras.Values.find(name);
  if (read == extras.Values.end()) return {text};
  // Comparing before splitting keeps a value that itself contains the separator: {"A; B", "C"}
  // comes back as two values while unedited, but the edited text "A; B; D" splits into three.
  if (JoinValues(read->second) == text) return read->second;
  std::vector<std::string> values;
  const std::string separator = kValueSeparator;
  for (size_t at = 0;;) {
    const size_t next = text.find(separator, at);
    if (std::string v = text.substr(at, next - at); !v.empty()) values.push_back(std::move(v));
    if (next == std::string::npos) break;
    at = next + separator.size();
  }
  return values;
}

void FillMissing(TCodecTags& mine, const TCodecTags& other) {
  FillMissingButGenre(mine, other);
  // Name and index move as a pair, and only when mine has neither, so they cannot come from two
  // different tags.
  if (mine.Genre.empty() && mine.GenreIndex < 0 && (!other.Genre.empty() || other.GenreIndex >= 0)) {
    mine.Genre = other.Genre;
    mine.GenreIndex = other.GenreIndex;
    TakeValues(mine.Extras, other.Extras, "GENRE");
  }
}

void TakeValues(TTagExtras& mine, const TTagExtras& other, const char* name) {
  if (auto v = other.Values.find(name); v != other.Values.end()) mine.Values[name] = v->second;
}

void FillMissingExtras(TTagExtras& mine, const TTagExtras& other) {
  if (mine.Track.empty()) mine.Track = other.Track;
  if (mine.Composer.empty() && !other.Composer.empty()) {
    mine.Composer = other.Composer;
    TakeValues(mine, other, "COMPOSER");
  }
  if (mine.Lyrics.empty()) mine.Lyrics = other.Lyrics;
  if (mine.Pictures.empty()) mine.Pictures = other.Pictures;
  if (mine.MoreComments.empty()) mine.MoreComments = other.MoreComments;
  if (mine.Rating == 0) mine.Rating = other.Rating;
  if (mine.Chapters.empty()) mine.Chapters = other.Chapters;
  // A user field of a name mine has, of any case, is mine.
  const size_t own = mine.UserFields.size();
  for (const auto& field : other.UserFields)
    if (std::none_of(mine.UserFields.begin(), mine.UserFields.begin() + std::ptrdiff_t(own),
                     [&](const auto& f) { return SameName(f.first, field.first); }))
      mine.UserFields.push_back(field);
}

const std::vector<TStandardField>& StandardFields() {
  // Being static, the table outlives every pointer StandardFieldOf returns into it.
  static const std::vector<TStandardField> fields = {
      {"COPYRIGHT", {"TCR", "TCOP", "TCOP"}, "Copyright", "Copyright"},
      {"ORGANIZATION", {"TPB", "TPUB", "TPUB"}, "WM/Publisher", "Publisher"},
      {"ALBUMARTIST", {"TP2", "TPE2", "TPE2"}, "WM/AlbumArtist", "Album Artist"},
      {"DISCNUMBER", {"TPA", "TPOS", "TPOS"}, "WM/PartOfSet", "Disc"},
      {"LANGUAGE", {"TLA", "TLAN", "TLAN"}, "WM/Language", "Language"},
      {"ISRC", {"TRC", "TSRC", "TSRC"}, "WM/ISRC", "ISRC"},
      {"BPM", {"TBP", "TBPM", "TBPM"}, "WM/BeatsPerMinute", "BPM"},
      {"CONDUCTOR", {"TP3", "TPE3", "TPE3"}, "WM/Conductor", "Conductor"},
      {"LYRICIST", {"TXT", "TEXT", "TEXT"}, "WM/Writer", "Lyricist"},
      {"ORIGINALDATE", {"TOR", "TORY", "TDOR"}, "WM/OriginalReleaseYear", "Original Date"},
      {"ENCODEDBY", {"TEN", "TENC", "TENC"}, "WM/EncodedBy", "EncodedBy"}};
  return fields;
}

const TStandardField* StandardFieldOf(const std::string& name) {
  for (const TStandardField& f : StandardFields())
    if (SameName(name, f.Name)) return &f;
  return nullptr;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower((unsigned char)x) == std::tolower((unsigned char)y);
         });
}

std::string DateText(const TCodecTags& t) {
  if (t.Year <= 0) return "";
  const std::string year = std::to_string(t.Year);
  const std::string& date = t.Extras.Date;
  // The character after the year must not be a digit. Year 1999 with "1999-05-01" gives the whole
  // date; after an edit to 2001 the prefix differs and "2001" is returned.
  return date.size() > year.size() && date.compare(0, year.size(), year) == 0 &&
                 !std::isdigit((unsigned char)date[year.size()])
             ? date
             : year;
}

int TrackNumber(const std::string& track) {
  int n = 0;
  // Stopping at six digits keeps n at 999999 or less, so it cannot overflow; "3/12" gives 3.
  for (size_t i = 0; i < track.size() && i < 6 && std::isdigit((unsigned char)track[i]); ++i)
    n = n * 10 + (track[i] - '0');
  return n;
}

std::string TrackPart(const std::string& track) { return track.substr(0, track.find('/')); }

std::string TrackTotal(const std::string& track) {
  const size_t slash = track.find('/');
  return slash == std::string::npos ? "" : track.substr(slash + 1);
}

std::string Latin1ToUtf8(const unsigned char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && p[i]; ++i) AppendUtf8(out, p[i]);
  return out;
}

std::string Utf8ToLatin1(const std::string& s) {
  std::string out;
  // Each code point becomes exactly one byte, which lets fixed-width fields be cut by byte count
  // without splitting a character.
  for (char32_t c : CodePoints(s)) out += c < 0x100 ? char(c) : '?';
  return out;
}

std::string Utf16LeToUtf8(const unsigned char* p, size_t n) { return Utf16ToUtf8(p, n, false); }

std::vector<unsigned char> Utf8ToUtf16Le(const std::string& s) {
  std::vector<unsigned char> out;
  auto unit = [&](unsigned u) { out.push_back(u & 0xFF), out.push_back(u >> 8); };
  for (char32_t c : CodePoints(s)) {
    // Beyond 0xFFFF a character takes a surrogate pair: 0x1F600 leaves 0xF600, giving units 0xD83D
    // and 0xDE00, stored as 3D D8 00 DE.
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(unsigned(c));
    }
  }
  return out;
}
