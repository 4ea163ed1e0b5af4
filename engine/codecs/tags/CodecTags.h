// The descriptive tags the containers store, as plain text.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/codecs/tags/TagDamage.h"

// The six fields a document's tags dialog edits.
struct TTagFields {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Comment;
  int Year = 0;       // 0: none
  std::string Genre;  // the genre's name; empty: none
  // ID3v1 stores only an index into the standard genre list: the caller, who
  // owns that list, gives it here (-1: none).
  int GenreIndex = -1;
  bool operator==(const TTagFields&) const = default;
};

enum class TTagField { Title, Artist, Album, Comment, Year, Genre };

struct TTagPicture {
  std::string Mime;  // "image/jpeg"
  int Type = 3;      // what it shows, by the ID3 numbering (3: the front cover)
  std::string Description;
  std::vector<unsigned char> Data;
  bool operator==(const TTagPicture&) const = default;
};

// A chapter of the audio, as an ID3v2 tag's CHAP frame marks it.
struct TTagChapter {
  uint32_t StartMs = 0, EndMs = 0;
  std::string Title;
  bool operator==(const TTagChapter&) const = default;
};

// One attribute of a WMA file's header, as stored: its value is in the
// attribute's own type (0 UTF-16 text, 1 bytes, 2 boolean, 3 DWORD, 4 QWORD, 5 WORD).
// Attributes larger than 64 KB (and any the file kept there) are in the
// header's metadata library, which also names the stream of each (0: the file).
struct TAsfAttribute {
  std::string Name;
  int Type = 0;
  std::vector<unsigned char> Value;
  bool Library = false;
  int Stream = 0;
  bool operator==(const TAsfAttribute&) const = default;
};

// A file's own tags as they were read: a save into a file of the same kind
// writes from here, as it was, what the user did not change.
struct TTagSource {
  enum class TKind { None, Id3, Vorbis, Asf, WavInfo };
  TKind Kind = TKind::None;
  TTagFields Shown;                       // the fields as read, to tell which the user changed
  std::vector<unsigned char> Id3v2;       // the whole ID3v2 tag; empty: none
  std::vector<unsigned char> Id3v1;       // the 128 bytes of the ID3v1 tag; empty: none
  std::vector<unsigned char> Ape;         // an MP3's whole APEv2 tag, its header (if any) and footer; empty: none
  std::vector<unsigned char> Lyrics3;     // an MP3's whole Lyrics3 tag, from "LYRICSBEGIN" on; empty: none
  std::vector<std::string> Comments;      // every Vorbis comment, "NAME=value"
  std::vector<TAsfAttribute> Attributes;  // every attribute of the content descriptions
  std::vector<unsigned char> Info;        // the subchunks of a WAV file's LIST INFO
  bool InfoInUtf8 = false;                // its texts are in UTF-8 beyond ASCII
  std::vector<unsigned char> Bext;        // the body of a WAV file's broadcast extension chunk; empty: none
  int BextRate = 0;                       // the rate its time reference counts at
  // The tags that could not be read whole, and what of them: a save in the
  // file's own kind keeps the bytes their readers could not read.
  std::vector<TTagDamage> Damage;
  bool operator==(const TTagSource&) const = default;
};

// The fields beyond the six that most formats have a place for: a save in
// another format carries them where it can.
struct TTagExtras {
  std::string Date;   // the whole date the file gave, where it gave more than the year
  std::string Track;  // "3" or "3/12"
  std::string Composer;
  std::string Lyrics;
  std::vector<TTagPicture> Pictures;
  std::vector<std::pair<std::string, std::string>> UserFields;  // name, value (a name once per value)
  // The comments beside the one the comment field shows (another language,
  // a description, a user text named "comment" or nothing): other formats
  // take them as more values of their comment.
  std::vector<std::string> MoreComments;
  int Rating = 0;                     // 1 (worst) to 255 (best), as ID3 keeps it; 0: none
  std::vector<TTagChapter> Chapters;  // in the order of their start
  // The fields the file gave several values of (TITLE, ARTIST, ALBUM,
  // COMMENT, GENRE, COMPOSER), each value apart; the field's text shows
  // them joined.
  std::map<std::string, std::vector<std::string>> Values;
  TTagSource Source;
  bool operator==(const TTagExtras&) const = default;
};

struct TCodecTags : TTagFields {
  TTagExtras Extras;
  bool operator==(const TCodecTags&) const = default;
};

// Several values of a field, as its one text shows them (and as formats
// that keep them in one string do, each by its own separator).
inline constexpr const char kValueSeparator[] = "; ";
std::string JoinValues(const std::vector<std::string>& values, std::string_view separator = kValueSeparator);
// Records the values of the field name (empty ones left out) and returns its
// text: the values joined.
std::string SetValues(TTagExtras& extras, const std::string& name, std::vector<std::string> values);
// The values to write for the field name whose text is text: those the file
// gave while the text still joins them, the text split at the separator
// where the user edited a field of several values, else the text alone (none
// for an empty text).
std::vector<std::string> FieldValues(const TTagExtras& extras, const std::string& name, const std::string& text);
// What of other mine lacks: each of the six fields mine has no text for
// (with its values), and each extra (a date only with the year it goes with).
void FillMissing(TCodecTags& mine, const TCodecTags& other);
// Each extra but the date, which goes with the year.
void FillMissingExtras(TTagExtras& mine, const TTagExtras& other);
// The values other gives of the field name, where it gives several.
void TakeValues(TTagExtras& mine, const TTagExtras& other, const char* name);
// FillMissing but for the genre, for tags of any kind that keep it in a way
// of their own.
template <class TTags>
void FillMissingButGenre(TTags& mine, const TCodecTags& other) {
  auto text = [&](std::string& field, const std::string& given, const char* name) {
    if (!field.empty() || given.empty()) return;
    field = given;
    TakeValues(mine.Extras, other.Extras, name);
  };
  text(mine.Title, other.Title, "TITLE");
  text(mine.Artist, other.Artist, "ARTIST");
  text(mine.Album, other.Album, "ALBUM");
  text(mine.Comment, other.Comment, "COMMENT");
  if (mine.Year == 0 && other.Year > 0) {
    mine.Year = other.Year;
    if (mine.Extras.Date.empty()) mine.Extras.Date = other.Extras.Date;
  }
  FillMissingExtras(mine.Extras, other.Extras);
}

// Names (of fields, items, attributes) the same but for the case of their letters.
bool SameName(std::string_view a, std::string_view b);

// Fields beyond those above that formats keep in a place of their own, by
// the name a user field carries them under (Vorbis's, in capitals): a field
// read from such a place carries that name, and a format writes a user field
// of that name there alone. Null where the format has no such place.
struct TStandardField {
  const char* Name;
  const char* Id3[3];  // by version 2, 3 and 4
  const char* Asf;
  const char* Ape;
};
const std::vector<TStandardField>& StandardFields();
// The standard field a user field's name (of any case) stands for, or null.
const TStandardField* StandardFieldOf(const std::string& name);

// True when the field is not what the file the tags came from held (always,
// for tags read from no file).
bool FieldChanged(const TCodecTags& tags, TTagField field);
// tags as one more tag of the file they were read from takes them, where own
// are that tag's own fields: each field it holds otherwise than tags counts as
// changed, so that every tag of a file is written from the fields the user
// confirmed, however its tags disagreed. (A genre named by one and given by
// its index by the other is the same.)
TCodecTags AgainstOwn(const TCodecTags& tags, const TTagFields& own);
// The date to write: the whole date the file gave while the year is still
// its own, else the year alone; empty for none.
std::string DateText(const TCodecTags& tags);
// The track number's leading digits (0: none).
int TrackNumber(const std::string& track);
// Of a track "3/12": "3" and "12"; of "3": "3" and "".
std::string TrackPart(const std::string& track);
std::string TrackTotal(const std::string& track);
// Conversions between UTF-8 and the other texts tags hold.
std::string Latin1ToUtf8(const unsigned char* p, size_t n);  // up to a zero byte
// Latin-1 for each character that has one, '?' for the others.
std::string Utf8ToLatin1(const std::string& s);
std::string Utf16LeToUtf8(const unsigned char* p, size_t n);     // up to a zero unit
std::vector<unsigned char> Utf8ToUtf16Le(const std::string& s);  // without a terminator
