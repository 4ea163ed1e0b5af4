// The descriptive tags the containers store, as plain text.
#pragma once
#include <string>
#include <utility>
#include <vector>

// The six fields a document's tags dialog edits.
struct TTagFields {
  std::string Title;
  std::string Artist;
  std::string Album;
  std::string Comment;
  int Year = 0;            // 0: none
  std::string Genre;       // the genre's name; empty: none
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

// One attribute of a WMA file's header, as stored: its value is in the
// attribute's own type (0 UTF-16 text, 1 bytes, 2 boolean, 3 DWORD, 4 QWORD, 5 WORD).
struct TAsfAttribute {
  std::string Name;
  int Type = 0;
  std::vector<unsigned char> Value;
  bool operator==(const TAsfAttribute&) const = default;
};

// A file's own tags as they were read: a save into a file of the same kind
// writes from here, as it was, what the user did not change.
struct TTagSource {
  enum class TKind { None, Id3, Vorbis, Asf, WavInfo };
  TKind Kind = TKind::None;
  TTagFields Shown;                     // the fields as read, to tell which the user changed
  std::vector<unsigned char> Id3v2;     // the whole ID3v2 tag; empty: none
  std::vector<unsigned char> Id3v1;     // the 128 bytes of the ID3v1 tag; empty: none
  std::vector<std::string> Comments;    // every Vorbis comment, "NAME=value"
  std::vector<TAsfAttribute> Attributes;  // every attribute of the content descriptions
  std::vector<unsigned char> Info;      // the subchunks of a WAV file's LIST INFO
  bool InfoInCodePage = false;          // its texts are in the system's code page, not UTF-8
  bool operator==(const TTagSource&) const = default;
};

// The fields beyond the six that most formats have a place for: a save in
// another format carries them where it can.
struct TTagExtras {
  std::string Date;      // the whole date the file gave, where it gave more than the year
  std::string Track;     // "3" or "3/12"
  std::string Composer;
  std::string Lyrics;
  std::vector<TTagPicture> Pictures;
  std::vector<std::pair<std::string, std::string>> UserFields;  // name, value
  TTagSource Source;
  bool operator==(const TTagExtras&) const = default;
};

struct TCodecTags : TTagFields {
  TTagExtras Extras;
  bool operator==(const TCodecTags&) const = default;
};

// True when the field is not what the file the tags came from held (always,
// for tags read from no file).
bool FieldChanged(const TCodecTags& tags, TTagField field);
// The date to write: the whole date the file gave while the year is still
// its own, else the year alone; empty for none.
std::string DateText(const TCodecTags& tags);
// The track number's leading digits (0: none).
int TrackNumber(const std::string& track);
// Conversions between UTF-8 and the other texts tags hold.
std::string Latin1ToUtf8(const unsigned char* p, size_t n);  // up to a zero byte
// Latin-1 for each character that has one, '?' for the others.
std::string Utf8ToLatin1(const std::string& s);
std::string Utf16LeToUtf8(const unsigned char* p, size_t n);  // up to a zero unit
std::vector<unsigned char> Utf8ToUtf16Le(const std::string& s);  // without a terminator
