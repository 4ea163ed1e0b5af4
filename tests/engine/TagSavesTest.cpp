// Tags through every save road, one table of the layouts files come in: a
// document opened (what the tags dialog shows of it checked), one field
// changed and saved in its own format (Ctrl+S), its selection saved in every
// format (the road of Save Select Region As and of Export Region(s)), saved
// as each other format (Save As), and the file converted by the batch road
// (its block writer, then the tag copy) into every format, its own included.
// Each file written is read back here by readers of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "EngineTestSupport.h"
#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/codecs/tags/VorbisComments.h"
#include "engine/files/AudioTags.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "tests/support/LinuxTool.h"

namespace {

// ---- readers of the test's own ----

using TValues = std::vector<std::string>;

// What a file's tags hold: each field by a common name (TITLE, ARTIST, ALBUM,
// COMMENT, DATE, GENRE, TRACK, TRACKTOTAL, COMPOSER, LYRICS, COPYRIGHT,
// ORGANIZATION, PICTURE as "mime size", USER:NAME), with every value the file
// gives it in every place it has for it (a field written twice shows two);
// V1. and APE. before the fields of an MP3's ID3v1 and APE tags, ID3. before
// those of a WAV file's id3 chunk. And the stored units (ID3 frames, the
// ID3v1 tag, APE items, Vorbis comments, ASF attributes, INFO subchunks),
// each with the field it holds, for byte-for-byte checks.
struct TRead {
  std::map<std::string, TValues> Fields;
  std::vector<std::pair<std::string, TBytes>> Units;
  std::string Version;         // of an ID3v2 tag
  int Doubled = 0;             // ASF fields a writer put a second time, with the same value
  int64_t TimeReference = -1;  // of a WAV file's bext chunk, apart from its unit
};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

void Utf8(std::string& out, uint32_t c) {
  if (c < 0x80)
    out += char(c);
  else if (c < 0x800)
    out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
  else
    out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
}
std::string Latin1(const uint8_t* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n && p[i]; ++i) Utf8(s, p[i]);
  return s;
}
std::string Utf16(const uint8_t* p, size_t n, bool big = false) {
  std::string s;
  for (size_t i = 0; i + 1 < n; i += 2) {
    const uint32_t u = big ? uint32_t(p[i] << 8 | p[i + 1]) : uint32_t(p[i] | p[i + 1] << 8);
    if (!u) break;
    Utf8(s, u);
  }
  return s;
}
// The text in Windows-1252 where every character is in Latin-1 (the fixtures
// use none of the few where the two differ), else as it is.
std::string InCodePage(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = utf8[i];
    if (c < 0x80)
      out += char(c);
    else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size())
      out += char((c & 3) << 6 | (utf8[++i] & 0x3F));
    else
      return utf8;
  }
  return out;
}
// The strings of an ID3 frame body after its encoding byte (and skip bytes).
TValues Id3Strings(const TBytes& body, size_t skip) {
  TValues out;
  if (body.empty()) return out;
  const int enc = body[0];
  const bool wide = enc == 1 || enc == 2;
  size_t at = 1 + skip;
  while (at < body.size()) {
    size_t stop = at;
    while (stop < body.size() && (wide ? stop + 1 < body.size() && (body[stop] | body[stop + 1]) : body[stop]))
      stop += wide ? 2 : 1;
    const uint8_t* p = &body[at];
    size_t n = std::min(stop, body.size()) - at;
    if (enc == 0)
      out.push_back(Latin1(p, n));
    else if (enc == 3)
      out.emplace_back(p, p + n);
    else if (n >= 2 && (p[0] == 0xFF || p[0] == 0xFE))
      out.push_back(Utf16(p + 2, n - 2, p[0] == 0xFE));
    else
      out.push_back(Utf16(p, n, enc == 2));
    at = stop + (wide ? 2 : 1);
  }
  return out;
}

void ReadId3v2(const TBytes& tag, TRead& r, const std::string& prefix = "") {
  const int v = tag[3];
  r.Version = std::to_string(v);
  const size_t size = size_t(tag[6]) << 21 | size_t(tag[7]) << 14 | size_t(tag[8]) << 7 | tag[9];
  std::string day;
  for (size_t at = 10; at + 10 <= 10 + size && at + 10 <= tag.size();) {
    const std::string id(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + 4));
    if (id[0] == 0) break;
    const size_t n =
        v == 4 ? (size_t(tag[at + 4]) << 21 | size_t(tag[at + 5]) << 14 | size_t(tag[at + 6]) << 7 | tag[at + 7])
               : Be32(&tag[at + 4]);
    const TBytes body(tag.begin() + std::ptrdiff_t(at + 10), tag.begin() + std::ptrdiff_t(at + 10 + n));
    static const std::map<std::string, std::string> names = {
        {"TIT2", "TITLE"},        {"TPE1", "ARTIST"},       {"TALB", "ALBUM"},      {"TYER", "DATE"},
        {"TDRC", "DATE"},         {"TCON", "GENRE"},        {"TRCK", "TRACK"},      {"TCOM", "COMPOSER"},
        {"TCOP", "COPYRIGHT"},    {"TPUB", "ORGANIZATION"}, {"COMM", "COMMENT"},    {"USLT", "LYRICS"},
        {"TBPM", "BPM"},          {"TPE3", "CONDUCTOR"},    {"TEXT", "LYRICIST"},   {"TDOR", "ORIGINALDATE"},
        {"TORY", "ORIGINALDATE"}, {"TENC", "ENCODEDBY"},    {"TPE2", "ALBUMARTIST"}};
    std::string key = names.count(id) ? names.at(id) : "";
    auto add = [&](const std::string& k, const std::string& value) { r.Fields[prefix + k].push_back(value); };
    if (id == "APIC") {
      const auto mimeEnd = std::find(body.begin() + 1, body.end(), 0);
      const std::string mime(body.begin() + 1, mimeEnd);
      // The description ends where the data starts: count from the end of the mime type.
      size_t descEnd = size_t(mimeEnd - body.begin()) + 2;
      while (descEnd < body.size() && body[descEnd]) ++descEnd;
      key = "PICTURE";
      add(key, mime + " " + std::to_string(body.size() - descEnd - 1));
    } else if (id == "TXXX") {
      TValues s = Id3Strings(body, 0);
      const std::string name = s.empty() ? "" : Upper(s[0]);
      key = name == "COPYRIGHT" ? name : "USER:" + name;
      for (size_t i = 1; i < s.size(); ++i) add(key, s[i]);
    } else if (id == "COMM" || id == "USLT") {
      const TValues s = Id3Strings(body, 3);
      if (s.empty() || !s[0].empty()) key = id + ":" + (s.empty() ? "" : s[0]);
      add(key, s.size() > 1 ? s[1] : "");
    } else if (id == "POPM") {
      const auto email = std::find(body.begin(), body.end(), 0);
      key = "RATING";
      if (email != body.end() && email + 1 != body.end()) add(key, std::to_string(email[1]));
    } else if (id == "TDAT") {
      day = Id3Strings(body, 0).front();
    } else if (!key.empty()) {
      for (const std::string& s : Id3Strings(body, 0))
        if (!s.empty()) add(key, s);
    }
    r.Units.emplace_back(prefix + (key.empty() ? id : key),
                         TBytes(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + 10 + n)));
    at += 10 + n;
  }
  // Version 3 keeps a date's day apart, as "DDMM".
  if (auto date = r.Fields.find(prefix + "DATE"); date != r.Fields.end() && day.size() == 4)
    date->second[0] += "-" + day.substr(2, 2) + "-" + day.substr(0, 2);
}

// An APEv2 tag ending at end: its items, values apart at zero bytes.
size_t ReadApe(const TBytes& f, size_t end, TRead& r) {
  if (end < 32 || std::memcmp(&f[end - 32], "APETAGEX", 8) != 0) return end;
  const uint32_t size = Le32(&f[end - 20]), count = Le32(&f[end - 16]);
  const bool header = Le32(&f[end - 12]) & 0x80000000u;
  if (size < 32 || size > end) return end;  // a damaged tag: items of no place
  size_t at = end - size;
  for (uint32_t i = 0; i < count && at + 9 < end - 32; ++i) {
    const uint32_t n = Le32(&f[at]);
    const std::string key(reinterpret_cast<const char*>(&f[at + 8]),
                          strnlen(reinterpret_cast<const char*>(&f[at + 8]), end - 32 - at - 8));
    const size_t value = at + 8 + key.size() + 1;
    if (n > end - 32 - std::min(value, end - 32)) break;
    static const std::map<std::string, std::string> names = {
        {"TITLE", "TITLE"}, {"ARTIST", "ARTIST"},     {"ALBUM", "ALBUM"},
        {"YEAR", "DATE"},   {"COMMENT", "COMMENT"},   {"GENRE", "GENRE"},
        {"TRACK", "TRACK"}, {"COMPOSER", "COMPOSER"}, {"COPYRIGHT", "COPYRIGHT"}};
    const std::string name = "APE." + (names.count(Upper(key)) ? names.at(Upper(key)) : "USER:" + Upper(key));
    const std::string text(f.begin() + std::ptrdiff_t(value), f.begin() + std::ptrdiff_t(value + n));
    for (size_t p = 0; p <= text.size();) {
      const size_t stop = std::min(text.find('\0', p), text.size());
      r.Fields[name].push_back(text.substr(p, stop - p));
      p = stop + 1;
    }
    r.Units.emplace_back(name, TBytes(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(value + n)));
    at = value + n;
  }
  return end - size - (header ? 32 : 0);
}

TRead ReadMp3(const TBytes& f) {
  TRead r;
  if (f.size() > 10 && std::memcmp(f.data(), "ID3", 3) == 0) ReadId3v2(f, r);
  size_t end = f.size();
  if (f.size() >= 128 && std::memcmp(&f[f.size() - 128], "TAG", 3) == 0) {
    const uint8_t* v1 = &f[f.size() - 128];
    auto text = [&](size_t at, size_t n) {
      std::string s = Latin1(v1 + at, n);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    r.Fields["V1.TITLE"] = {text(3, 30)};
    r.Fields["V1.ARTIST"] = {text(33, 30)};
    r.Fields["V1.ALBUM"] = {text(63, 30)};
    r.Fields["V1.DATE"] = {text(93, 4)};
    r.Fields["V1.COMMENT"] = {text(97, 28)};
    r.Fields["V1.TRACK"] = {std::to_string(v1[126])};
    r.Fields["V1.GENRE"] = {std::to_string(v1[127])};
    r.Units.emplace_back("V1", TBytes(v1, v1 + 128));
    end -= 128;
  }
  ReadApe(f, end, r);
  return r;
}

TBytes FromBase64(const std::string& s) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  TBytes out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    const size_t d = digits.find(c);
    if (d == std::string::npos) continue;
    v = v << 6 | uint32_t(d), bits += 6;
    if (bits >= 8) bits -= 8, out.push_back(uint8_t(v >> bits));
  }
  return out;
}

// The second packet (the comments) of an Ogg Vorbis stream.
TRead ReadOgg(const TBytes& f) {
  TRead r;
  std::vector<TBytes> packets(1);
  for (size_t at = 0; at + 27 <= f.size() && packets.size() < 3;) {
    const int segments = f[at + 26];
    size_t body = at + 27 + size_t(segments);
    for (int i = 0; i < segments; ++i) {
      const int n = f[at + 27 + size_t(i)];
      packets.back().insert(packets.back().end(), f.begin() + std::ptrdiff_t(body),
                            f.begin() + std::ptrdiff_t(body + size_t(n)));
      body += size_t(n);
      if (n < 255) packets.emplace_back();
    }
    at = body;
  }
  const TBytes& c = packets.at(1);
  size_t at = 7 + 4 + Le32(&c[7]);
  const uint32_t count = Le32(&c[at]);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t n = Le32(&c[at]);
    const std::string s(c.begin() + std::ptrdiff_t(at + 4), c.begin() + std::ptrdiff_t(at + 4 + n));
    at += 4 + n;
    const std::string name = Upper(s.substr(0, s.find('=')));
    std::string value = s.substr(s.find('=') + 1);
    static const std::map<std::string, std::string> names = {{"TITLE", "TITLE"},
                                                             {"ARTIST", "ARTIST"},
                                                             {"ALBUM", "ALBUM"},
                                                             {"DATE", "DATE"},
                                                             {"GENRE", "GENRE"},
                                                             {"COMMENT", "COMMENT"},
                                                             {"TRACKNUMBER", "TRACK"},
                                                             {"TRACKTOTAL", "TRACKTOTAL"},
                                                             {"COMPOSER", "COMPOSER"},
                                                             {"LYRICS", "LYRICS"},
                                                             {"COPYRIGHT", "COPYRIGHT"},
                                                             {"ORGANIZATION", "ORGANIZATION"},
                                                             {"METADATA_BLOCK_PICTURE", "PICTURE"},
                                                             {"BPM", "BPM"},
                                                             {"CONDUCTOR", "CONDUCTOR"},
                                                             {"LYRICIST", "LYRICIST"},
                                                             {"ORIGINALDATE", "ORIGINALDATE"},
                                                             {"ENCODEDBY", "ENCODEDBY"},
                                                             {"ALBUMARTIST", "ALBUMARTIST"}};
    const std::string key = names.count(name) ? names.at(name) : "USER:" + name;
    if (key == "PICTURE") {
      const TBytes b = FromBase64(value);
      const uint32_t mime = Be32(&b[4]), description = Be32(&b[8 + mime]);
      value = std::string(b.begin() + 8, b.begin() + 8 + mime) + " " +
              std::to_string(Be32(&b[8 + mime + 4 + description + 16]));
    }
    r.Fields[key].push_back(value);
    r.Units.emplace_back(key, TBytes(s.begin(), s.end()));
  }
  return r;
}

const uint8_t kContentGuid[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                  0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const uint8_t kExtendedGuid[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                   0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const uint8_t kExtensionGuid[16] = {0xB5, 0x03, 0xBF, 0x5F, 0x2E, 0xA9, 0xCF, 0x11,
                                    0x8E, 0xE3, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
const uint8_t kLibraryGuid[16] = {0x94, 0x1C, 0x23, 0x44, 0x98, 0x94, 0xD1, 0x49,
                                  0xA1, 0x41, 0x1D, 0x13, 0x4E, 0x45, 0x70, 0x54};
const uint8_t kPropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                     0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

// The common name of an ASF attribute's field.
std::string WmaKey(const std::string& name) {
  static const std::map<std::string, std::string> names = {{"TITLE", "TITLE"},
                                                           {"AUTHOR", "ARTIST"},
                                                           {"COPYRIGHT", "COPYRIGHT"},
                                                           {"DESCRIPTION", "COMMENT"},
                                                           {"WM/ALBUMTITLE", "ALBUM"},
                                                           {"WM/YEAR", "DATE"},
                                                           {"DATE", "DATE"},
                                                           {"WM/GENRE", "GENRE"},
                                                           {"WM/TRACKNUMBER", "TRACK"},
                                                           {"TOTALTRACKS", "TRACKTOTAL"},
                                                           {"WM/COMPOSER", "COMPOSER"},
                                                           {"WM/LYRICS", "LYRICS"},
                                                           {"WM/PUBLISHER", "ORGANIZATION"},
                                                           {"WM/PICTURE", "PICTURE"},
                                                           {"WM/BEATSPERMINUTE", "BPM"},
                                                           {"WM/CONDUCTOR", "CONDUCTOR"},
                                                           {"WM/WRITER", "LYRICIST"},
                                                           {"WM/ORIGINALRELEASEYEAR", "ORIGINALDATE"},
                                                           {"WM/ENCODEDBY", "ENCODEDBY"},
                                                           {"WM/SHAREDUSERRATING", "RATING"},
                                                           {"WM/ALBUMARTIST", "ALBUMARTIST"}};
  return names.count(Upper(name)) ? names.at(Upper(name)) : "USER:" + Upper(name);
}

// The attributes in the order readers give a field's values: the content
// description's, the extended content description's, the metadata library's.
TRead ReadWma(const TBytes& f) {
  TRead r;
  std::map<std::string, std::string> content;  // key: the content description's value
  struct TAttribute {
    std::string Name;
    int Type;
    TBytes Value, Unit;
  };
  std::vector<TAttribute> places[3];
  auto attribute = [&](const std::string& name, int type, const uint8_t* v, size_t size, const TBytes& unit) {
    std::string value = type == 0 ? Utf16(v, size) : type == 3 ? std::to_string(Le32(v)) : "";
    const std::string key = WmaKey(name);
    if (key == "PICTURE") {
      size_t at = 5;
      while (v[at] | v[at + 1]) at += 2;
      value = Utf16(v + 5, at - 5) + " " + std::to_string(Le32(v + 1));
    }
    if (content.count(key) && content.at(key) == value) {
      ++r.Doubled;
      r.Units.emplace_back("DOUBLE:" + key, unit);
      return;
    }
    r.Fields[key].push_back(value);
    r.Units.emplace_back(key, unit);
  };
  const size_t end = Le32(&f[16]);
  for (size_t at = 30; at + 24 <= end;) {
    const size_t n = Le32(&f[at + 16]);
    const uint8_t* b = &f[at + 24];
    if (std::memcmp(&f[at], kContentGuid, 16) == 0) {
      const char* names[5] = {"Title", "Author", "Copyright", "Description", "Rating"};
      size_t p = 10;
      for (int i = 0; i < 5; ++i) {
        const size_t len = size_t(b[2 * i] | b[2 * i + 1] << 8);
        if (len) {
          TBytes unit(names[i], names[i] + std::strlen(names[i]));
          unit.insert(unit.end(), b + p, b + p + len);
          places[0].push_back({names[i], 0, TBytes(b + p, b + p + len), unit});
        }
        p += len;
      }
    } else if (std::memcmp(&f[at], kExtendedGuid, 16) == 0) {
      const int count = b[0] | b[1] << 8;
      size_t p = 2;
      for (int i = 0; i < count; ++i) {
        const size_t nameLen = size_t(b[p] | b[p + 1] << 8);
        const int type = b[p + 2 + nameLen] | b[p + 3 + nameLen] << 8;
        const size_t valueLen = size_t(b[p + 4 + nameLen] | b[p + 5 + nameLen] << 8);
        places[1].push_back({Utf16(b + p + 2, nameLen), type,
                             TBytes(b + p + 6 + nameLen, b + p + 6 + nameLen + valueLen),
                             TBytes(b + p, b + p + 6 + nameLen + valueLen)});
        p += 6 + nameLen + valueLen;
      }
    } else if (std::memcmp(&f[at], kExtensionGuid, 16) == 0) {
      const size_t dataEnd = 46 + Le32(b + 18);
      for (size_t o = 46; o + 24 <= dataEnd;) {
        const size_t m = Le32(&f[at + o + 16]);
        if (std::memcmp(&f[at + o], kLibraryGuid, 16) == 0) {
          const uint8_t* l = &f[at + o + 24];
          const int count = l[0] | l[1] << 8;
          size_t p = 2;
          for (int i = 0; i < count; ++i) {
            const size_t nameLen = size_t(l[p + 4] | l[p + 5] << 8), valueLen = Le32(l + p + 8);
            const int type = l[p + 6] | l[p + 7] << 8;
            places[2].push_back({Utf16(l + p + 12, nameLen), type,
                                 TBytes(l + p + 12 + nameLen, l + p + 12 + nameLen + valueLen),
                                 TBytes(l + p, l + p + 12 + nameLen + valueLen)});
            p += 12 + nameLen + valueLen;
          }
        }
        o += m;
      }
    }
    at += n;
  }
  for (const auto& place : places) {
    for (const TAttribute& a : place) attribute(a.Name, a.Type, a.Value.data(), a.Value.size(), a.Unit);
    // A field of the content description given again elsewhere is doubled.
    if (&place == &places[0])
      for (const TAttribute& a : place) content[WmaKey(a.Name)] = Utf16(a.Value.data(), a.Value.size());
  }
  return r;
}

TRead ReadWav(const TBytes& f) {
  TRead r;
  for (size_t at = 12; at + 8 <= f.size();) {
    const size_t n = Le32(&f[at + 4]);
    const std::string id(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(at + 4));
    if (id == "LIST" && std::memcmp(&f[at + 8], "INFO", 4) == 0) {
      for (size_t p = at + 12; p + 8 <= at + 8 + n;) {
        const size_t m = Le32(&f[p + 4]);
        const std::string sub(f.begin() + std::ptrdiff_t(p), f.begin() + std::ptrdiff_t(p + 4));
        static const std::map<std::string, std::string> names = {
            {"INAM", "TITLE"},     {"IART", "ARTIST"},        {"IPRD", "ALBUM"},    {"ICMT", "COMMENT"},
            {"ICRD", "DATE"},      {"IGNR", "GENRE"},         {"ITRK", "TRACK"},    {"IMUS", "COMPOSER"},
            {"ICOP", "COPYRIGHT"}, {"IENG", "USER:ENGINEER"}, {"ITCH", "ENCODEDBY"}};
        const std::string key = names.count(sub) ? names.at(sub) : "USER:" + sub;
        // The bytes as stored: a test of the encoding compares them itself.
        r.Fields[key].push_back(
            std::string(f.begin() + std::ptrdiff_t(p + 8),
                        std::find(f.begin() + std::ptrdiff_t(p + 8), f.begin() + std::ptrdiff_t(p + 8 + m), 0)));
        r.Units.emplace_back(key, TBytes(f.begin() + std::ptrdiff_t(p), f.begin() + std::ptrdiff_t(p + 8 + m)));
        p += 8 + m + (m & 1);
      }
    } else if (id == "id3 ") {
      ReadId3v2(TBytes(f.begin() + std::ptrdiff_t(at + 8), f.begin() + std::ptrdiff_t(at + 8 + n)), r, "ID3.");
    } else if (id == "bext" && n >= 346) {
      // The time reference (of the first sample) apart: a part of the file starts later.
      TBytes body(f.begin() + std::ptrdiff_t(at + 8), f.begin() + std::ptrdiff_t(at + 8 + n));
      r.TimeReference = int64_t(Le32(&body[338]) | uint64_t(Le32(&body[342])) << 32);
      std::fill(body.begin() + 338, body.begin() + 346, 0);
      r.Units.emplace_back("BEXT", body);
    }
    at += 8 + n + (n & 1);
  }
  return r;
}

std::string Ext(const std::string& name) { return name.substr(name.rfind('.')); }

TRead ReadTags(const std::string& path) {
  const TBytes f = ReadBytes(path);
  const std::string ext = Ext(path);
  return ext == ".mp3" ? ReadMp3(f) : ext == ".ogg" ? ReadOgg(f) : ext == ".wma" ? ReadWma(f) : ReadWav(f);
}

// ---- fixtures ----

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
TBytes B(const std::string& s) { return TBytes(s.begin(), s.end()); }
void PutLe(TBytes& b, uint64_t x, int n) {
  for (int i = 0; i < n; ++i) b.push_back(uint8_t(x >> (8 * i)));
}
void SetLe(TBytes& b, size_t at, uint64_t x, int n) {
  for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(x >> (8 * i));
}
TBytes Frame(int v, const std::string& id, const TBytes& body) {
  TBytes f = B(id);
  const size_t n = body.size();
  if (v == 4)
    f.insert(f.end(), {uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)});
  else
    f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), {0, 0});
  return Cat({f, body});
}
TBytes Text(const std::string& latin1) { return Cat({{0}, B(latin1)}); }
TBytes Tag(int v, const TBytes& frames) {
  TBytes t = {'I', 'D', '3', uint8_t(v), 0, 0};
  for (int s : {21, 14, 7, 0}) t.push_back(uint8_t(frames.size() >> s & 0x7F));
  return Cat({t, frames});
}
TBytes Utf16Bom(const std::u16string& s) {
  TBytes b = {1, 0xFF, 0xFE};
  for (char16_t c : s) b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8));
  return b;
}
TBytes V1(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
          const std::string& comment, int track, int genre) {
  TBytes t(128, 0);
  std::memcpy(t.data(), "TAG", 3);
  std::memcpy(&t[3], title.data(), title.size());
  std::memcpy(&t[33], artist.data(), artist.size());
  std::memcpy(&t[63], album.data(), album.size());
  std::memcpy(&t[93], year.data(), year.size());
  std::memcpy(&t[97], comment.data(), comment.size());
  t[126] = uint8_t(track);
  t[127] = uint8_t(genre);
  return t;
}
// An item of an APEv2 tag: UTF-8 text (several values apart by zero bytes),
// binary (flags 2) or an external link (flags 4).
struct TApeItem {
  std::string Key, Value;
  uint32_t Flags = 0;
};
// An APEv2 tag of the items, with a header when asked.
TBytes Ape(const std::vector<TApeItem>& items, bool header) {
  TBytes body;
  for (const auto& [key, value, flags] : items) {
    PutLe(body, value.size(), 4);
    PutLe(body, flags, 4);
    body.insert(body.end(), key.begin(), key.end());
    body.push_back(0);
    body.insert(body.end(), value.begin(), value.end());
  }
  auto frame = [&](bool isHeader) {
    TBytes f = B("APETAGEX");
    PutLe(f, 2000, 4);
    PutLe(f, body.size() + 32, 4);
    PutLe(f, items.size(), 4);
    PutLe(f, (header ? 0x80000000u : 0) | (isHeader ? 0x20000000u : 0), 4);
    f.insert(f.end(), 8, 0);
    return f;
  };
  return Cat({header ? frame(true) : TBytes{}, body, frame(false)});
}
// A picture's bytes as far as a tag cares: a JPEG's start and end around n bytes in all.
TBytes Jpeg(size_t n) {
  TBytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1};
  for (size_t i = b.size(); i + 2 < n; ++i) b.push_back(uint8_t(i * 7));
  b.insert(b.end(), {0xFF, 0xD9});
  return b;
}
TBytes Id3Chunk(const TBytes& tag) {
  TBytes chunk = Cat({B("id3 "), {uint8_t(tag.size()), uint8_t(tag.size() >> 8), uint8_t(tag.size() >> 16), 0}, tag});
  if (tag.size() & 1) chunk.push_back(0);
  return chunk;
}
TBytes Utf16z(const std::string& ascii) {
  TBytes b;
  for (char c : ascii) b.insert(b.end(), {uint8_t(c), 0});
  return Cat({b, {0, 0}});
}
struct TAsfRecord {
  std::string Name;
  int Type;  // 0 text, 1 bytes, 3 DWORD
  TBytes Value;
};
// A WMA file with the attributes added to the metadata library of its header
// extension, which precedes the other attributes (as some writers put a
// field's second value, and every writer values over 64 KB).
TBytes WithLibrary(TBytes f, const std::vector<TAsfRecord>& records) {
  TBytes library(kLibraryGuid, kLibraryGuid + 16);
  TBytes all;
  for (const TAsfRecord& r : records) {
    const TBytes name = Utf16z(r.Name);
    PutLe(all, 0, 2);  // language
    PutLe(all, 0, 2);  // stream: the file
    PutLe(all, name.size(), 2);
    PutLe(all, uint64_t(r.Type), 2);
    PutLe(all, r.Value.size(), 4);
    all.insert(all.end(), name.begin(), name.end());
    all.insert(all.end(), r.Value.begin(), r.Value.end());
  }
  PutLe(library, 24 + 2 + all.size(), 8);
  PutLe(library, records.size(), 2);
  library.insert(library.end(), all.begin(), all.end());
  const size_t headerEnd = Le32(&f[16]);
  for (size_t at = 30; at + 24 <= headerEnd;) {
    const size_t n = Le32(&f[at + 16]);
    if (std::memcmp(&f[at], kPropertiesGuid, 16) == 0) SetLe(f, at + 40, Le32(&f[at + 40]) + library.size(), 8);
    if (std::memcmp(&f[at], kExtensionGuid, 16) == 0) {
      f.insert(f.begin() + std::ptrdiff_t(at + n), library.begin(), library.end());
      SetLe(f, at + 16, n + library.size(), 8);
      SetLe(f, at + 42, Le32(&f[at + 42]) + library.size(), 4);
    }
    at += Le32(&f[at + 16]);
  }
  SetLe(f, 16, headerEnd + library.size(), 8);
  return f;
}
// A WMA file with a WM/Picture of value bytes in all in its metadata library.
TBytes WithLibraryPicture(TBytes f, size_t value) {
  TBytes v = {3};
  const size_t data = value - 1 - 4 - 22 - 2;  // type, length, "image/jpeg" and "" in UTF-16
  PutLe(v, data, 4);
  v = Cat({v, Utf16z("image/jpeg"), Utf16z(""), Jpeg(data)});
  return WithLibrary(std::move(f), {{"WM/Picture", 1, v}});
}
// A broadcast extension chunk of 617 bytes: description, originator, its
// reference, date and time, the time reference (of the first sample), and a
// coding history.
TBytes BextChunk(uint64_t timeReference) {
  TBytes b(602, 0);
  auto put = [&](size_t at, const std::string& s) { std::copy(s.begin(), s.end(), b.begin() + std::ptrdiff_t(at)); };
  put(0, "A broadcast description");
  put(256, "An originator");
  put(288, "REF-0042");
  put(320, "2024-01-02");
  put(330, "10:11:12");
  SetLe(b, 338, timeReference, 8);
  b[346] = 1;  // version
  b = Cat({b, B("A=PCM,F=44100\r\n")});
  TBytes chunk = Cat({B("bext"), {uint8_t(b.size()), uint8_t(b.size() >> 8), 0, 0}, b});
  if (b.size() & 1) chunk.push_back(0);
  return chunk;
}

struct TFixtures {
  TTempFolder Dir;
  TBytes Mp3Audio, OggBare, Pcm;
  bool Ffmpeg = false;
  TFixtures() {
    std::vector<float> tone(size_t(11025) * 2);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = float(0.3 * std::sin(double(i / 2) * 0.05));
    auto e = EditorWith(tone, 2, 44100);
    e->GetFileFormat()->SetMp3Cbr(44100, 128, 2);
    e->SaveAudioFile(Dir.File("bare.mp3"), false, 2);
    e->GetFileFormat()->SetOggFormat(44100, 2, 128, 0, 0, -1);
    e->SaveAudioFile(Dir.File("bare.ogg"), false, 6);
    Mp3Audio = ReadBytes(Dir.File("bare.mp3"));
    OggBare = ReadBytes(Dir.File("bare.ogg"));
    Pcm.resize(tone.size() * 2);
    for (size_t i = 0; i < tone.size(); ++i) {
      const int16_t s = int16_t(tone[i] * 32767);
      Pcm[2 * i] = uint8_t(s), Pcm[2 * i + 1] = uint8_t(s >> 8);
    }
    const TLinuxRun run = RunLinuxScript(Dir.Path(), "command -v ffmpeg");
    Ffmpeg = run.Ran && run.ExitCode == 0;
  }
  // A WMA file as ffmpeg writes one with the metadata given (its options).
  TBytes FfmpegWma(const std::string& metadata) {
    const std::string made = Dir.File("made.wma");
    RunLinuxScript(Dir.Path(), "ffmpeg -nostdin -v error -y -f lavfi -i sine=d=0.25 -c:a wmav2 " + metadata + " '" +
                                   UnixPathOf(made) + "'");
    return ReadBytes(made);
  }
};

struct TCase {
  const char* Name;
  const char* File;  // its extension says the format
  std::function<void(TFixtures&, const std::string&)> Make;
  // What the tags dialog shows (TITLE, ARTIST, ALBUM, COMMENT, YEAR, GENRE).
  std::map<std::string, std::string> Shown;
  // The one field changed before Ctrl+S, what is typed, and the fields of the
  // file that take it (every tag the file has).
  const char* Changed;
  const char* Typed;
  TValues Lands;
  // What each save in another format carries, each field with its values
  // (fields a WAV file has no place for aside).
  std::map<std::string, TValues> Carried;
  // Damages the file in one place once what it holds is read: every road
  // then reads what a tolerant reader reads, and loses nothing of it.
  std::function<void(TBytes&)> Damage;
  // By target format, fields a file of it holds otherwise, or besides.
  std::map<std::string, std::map<std::string, TValues>> CarriedTo;
};

void SetField(TAudioEditor2& e, const std::string& key, const std::string& text) {
  if (key == "TITLE")
    e.SetTitle(text);
  else if (key == "COMMENT")
    e.SetComment(text);
  else if (key == "ALBUM")
    e.SetAlbum(text);
}

std::map<std::string, std::string> ShownBy(TAudioEditor2& e) {
  return {{"TITLE", e.GetTitle()},
          {"ARTIST", e.GetArtist()},
          {"ALBUM", e.GetAlbum()},
          {"COMMENT", e.GetComment()},
          {"YEAR", e.GetYear() ? std::to_string(e.GetYear()) : ""},
          {"GENRE", e.GetGenre() >= 0 ? e.GetGenreName(e.GetGenre()) : e.GetGenreText()}};
}

bool WavHolds(const std::string& key) {
  for (const char* none :
       {"LYRICS", "PICTURE", "ORGANIZATION", "BPM", "CONDUCTOR", "LYRICIST", "ORIGINALDATE", "ALBUMARTIST", "RATING"})
    if (key == none) return false;
  return key.rfind("USER:", 0) != 0 || key == "USER:ENGINEER";
}

int Code(const std::string& ext) { return ext == ".mp3" ? 2 : ext == ".ogg" ? 6 : ext == ".wma" ? 11 : 1; }

void SetOutput(IAudioEditor2FileFormat& f, const std::string& ext) {
  if (ext == ".mp3") f.SetMp3Cbr(44100, 128, 2);
  if (ext == ".ogg") f.SetOggFormat(44100, 2, 128, 0, 0, -1);
  if (ext == ".wma") f.SetWmaProfile(10);
}

// What a file of the format holds of a field of the given values: the number
// and total of a track apart in Vorbis comments and WMA attributes, several
// values joined by "/" in ID3v2.3 and by "; " in a WAV file's INFO, which
// holds its text in Windows-1252 where that has every character.
std::map<std::string, TValues> HeldIn(const std::map<std::string, TValues>& carried, const std::string& ext) {
  std::map<std::string, TValues> held;
  for (const auto& [key, field] : carried) {
    if (ext == ".wav" && !WavHolds(key)) continue;
    const TValues& values = field;
    auto joined = [&](const char* by) {
      std::string all;
      for (const std::string& v : values) all += (all.empty() ? "" : by) + v;
      return all;
    };
    const size_t slash = values[0].find('/');
    if (key == "TRACK" && (ext == ".ogg" || ext == ".wma") && slash != std::string::npos) {
      held[key] = {values[0].substr(0, slash)};
      held["TRACKTOTAL"] = {values[0].substr(slash + 1)};
    } else if (ext == ".mp3") {
      held[key] = {joined("/")};
    } else if (ext == ".wav") {
      held[key] = {InCodePage(joined("; "))};
    } else {
      held[key] = values;
    }
  }
  return held;
}

void ExpectCarried(const TCase& c, const std::string& path) {
  const std::string ext = Ext(path);
  const TRead back = ReadTags(path);
  std::map<std::string, TValues> held = HeldIn(c.Carried, ext);
  if (const auto to = c.CarriedTo.find(ext); to != c.CarriedTo.end())
    for (const auto& [key, values] : to->second) held[key] = values;
  for (const auto& [key, values] : held) {
    const auto it = back.Fields.find(key);
    EXPECT_EQ(it == back.Fields.end() ? TValues{"(none)"} : it->second, values) << key << " in " << path;
  }
  EXPECT_EQ(back.Doubled, 0) << path;
  EXPECT_EQ(back.Fields.count("USER:"), 0u) << "a field without a name in " << path;
  if (ext == ".mp3") {
    EXPECT_EQ(back.Fields.count("V1.TITLE"), 0u) << "an ID3v1 tag where the source had none: " << path;
    EXPECT_FALSE(
        std::any_of(back.Units.begin(), back.Units.end(), [](const auto& u) { return u.first.rfind("APE.", 0) == 0; }))
        << "an APE tag where the source had none: " << path;
  }
}

// The tag beside the file's main one (ID3v1 or APE beside ID3v2, an id3 chunk
// beside INFO) whose field a key names, else empty.
std::string BesideTag(const std::string& key) {
  for (const char* tag : {"V1.", "APE.", "ID3."})
    if (key.rfind(tag, 0) == 0) return std::string(tag, std::strlen(tag) - 1);
  return {};
}

// The first Count characters of a UTF-8 text, as ID3v1 keeps them (Latin-1,
// trailing spaces dropped).
std::string V1Text(const std::string& utf8, size_t count) {
  std::string out;
  size_t n = 0;
  for (size_t i = 0; i < utf8.size() && n < count; ++n) {
    const unsigned char c = utf8[i];
    const size_t width = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    out += utf8.substr(i, width);
    i += width;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every tag of a written file holds what the tags dialog confirmed: a field of
// a tag beside the main one says what the main one says, as far as that tag
// can (ID3v1 keeps 30 characters, 28 of a comment beside a track, 4 of a
// year, a track's number, a genre of the list by its number; INFO the code
// page's). A field of the dialog that the main tag lacks is held by every tag
// that has a place for it alike (the whole one's text before ID3v1's). A field
// that no other tag holds (of a file's only tag, or one the dialog lacks) says
// what the source said.
void ExpectBesideAgrees(const TRead& before, const TRead& after, const std::string& key, const std::string& ext) {
  const std::string tag = BesideTag(key), field = key.substr(tag.size() + 1);
  const auto beside = after.Fields.find(key);
  auto main = after.Fields.find(field);
  std::string from = "";
  static const std::set<std::string> dialog = {"TITLE", "ARTIST", "ALBUM", "COMMENT", "DATE", "GENRE"};
  if (main == after.Fields.end() && dialog.count(field))
    for (const char* other : {"APE", "ID3", "V1"})
      if (other != tag && after.Fields.count(std::string(other) + "." + field)) {
        main = after.Fields.find(std::string(other) + "." + field);
        from = other;
        break;
      }
  if (main == after.Fields.end()) {
    const auto source = before.Fields.find(key);
    EXPECT_EQ(beside == after.Fields.end() ? TValues{"(none)"} : beside->second,
              source == before.Fields.end() ? TValues{"(none)"} : source->second)
        << key << ", which no other tag holds";
    return;
  }
  ASSERT_NE(beside, after.Fields.end()) << key << " is dropped";
  auto joined = [&](const TValues& values) {
    std::string all;
    for (const std::string& v : values) all += (all.empty() ? "" : ext == ".wav" ? "; " : "/") + v;
    return all;
  };
  std::string said = joined(main->second), held = joined(beside->second);
  // Against ID3v1, as far as it holds the field.
  const bool v1 = tag == "V1" || from == "V1";
  // (ID3v1 alone besides this tag: this tag's text is what ID3v1 keeps part of.)
  if (from == "V1") std::swap(said, held);
  if (v1 && field == "GENRE") {
    // A genre by its number in the list; one the list lacks, none (255).
    EXPECT_EQ(held, std::to_string(GenreIndex(said) < 0 ? 255 : GenreIndex(said)))
        << key << " beside \"" << said << "\"";
  } else if (v1 && field == "TRACK") {
    // A track's number, of a number and a total.
    EXPECT_EQ(held, said.substr(0, said.find('/'))) << key;
  } else if (v1) {
    // The reader takes a comment's 28 characters, beside a track or not.
    EXPECT_EQ(held, V1Text(said, field == "DATE"      ? 4
                                 : field == "COMMENT" ? 28
                                                      : 30))
        << key << " beside \"" << said << "\"";
  } else if (ext == ".wav") {
    EXPECT_EQ(InCodePage(held), said) << key;
  } else {
    EXPECT_EQ(held, said) << key;
  }
}

// A file written from the source with tags of the same format: the fields in
// changed as typed, every other unit of the main tag as it was, byte for byte,
// the tags beside it saying what it says, and the tag of its version.
void ExpectKept(const TCase& c, const TRead& before, const std::string& path, bool changed) {
  SCOPED_TRACE(path);
  const std::string ext = Ext(path);
  const TRead after = ReadTags(path);
  auto isChanged = [&](const std::string& key) {
    return changed && (key == c.Changed || std::find(c.Lands.begin(), c.Lands.end(), key) != c.Lands.end() ||
                       key == "V1." + std::string(c.Changed));
  };
  // The field typed goes where the file kept it, and nowhere else.
  if (changed && std::find(c.Lands.begin(), c.Lands.end(), c.Changed) == c.Lands.end()) {
    EXPECT_EQ(after.Fields.count(c.Changed), before.Fields.count(c.Changed)) << c.Changed;
  }
  if (changed)
    for (const std::string& key : c.Lands) {
      const auto it = after.Fields.find(key);
      EXPECT_EQ(
          it == after.Fields.end() ? TValues{"(none)"} : it->second,
          TValues{ext == ".wav" && key.find('.') == std::string::npos ? InCodePage(c.Typed) : std::string(c.Typed)})
          << key;
    }
  // A unit of a tag beside the main one is rewritten where the main tag holds
  // its field (and says what that says); the others stay as they were.
  auto inMain = [&](const std::string& key) {
    return !BesideTag(key).empty() && after.Fields.count(key.substr(BesideTag(key).size() + 1));
  };
  for (const auto& unit : before.Units) {
    const std::string& key = unit.first;
    if (isChanged(key) || key == "V1" || inMain(key) || key.rfind("DOUBLE:", 0) == 0) continue;
    const bool kept =
        std::any_of(after.Units.begin(), after.Units.end(), [&](const auto& u) { return u.second == unit.second; });
    EXPECT_TRUE(kept) << key << " is not kept byte for byte";
  }
  for (const auto& [key, values] : before.Fields) {
    if (isChanged(key) || !BesideTag(key).empty()) continue;
    const auto it = after.Fields.find(key);
    EXPECT_EQ(it == after.Fields.end() ? TValues{"(none)"} : it->second, values) << key;
  }
  // Each field of a tag beside the main one, the source's and the written
  // file's: none is dropped.
  std::set<std::string> beside;
  for (const TRead* r : {&before, &after})
    for (const auto& field : r->Fields)
      if (!BesideTag(field.first).empty() && !isChanged(field.first)) beside.insert(field.first);
  for (const std::string& key : beside) ExpectBesideAgrees(before, after, key, ext);
  // No field comes to be written twice: a field the file lacked is one typed,
  // or one another tag of the file gave (which its ID3v2 or INFO may take).
  for (const auto& field : after.Fields) {
    const std::string& key = field.first;
    const std::string base = BesideTag(key).empty() ? key : key.substr(BesideTag(key).size() + 1);
    const bool elsewhere = before.Fields.count(base) || before.Fields.count("V1." + base) ||
                           before.Fields.count("ID3." + base) || before.Fields.count("APE." + base) ||
                           before.Version.empty();
    if (!before.Fields.count(key) && !isChanged(key) && !elsewhere) ADD_FAILURE() << key << " is new";
  }
  // An ID3v1 tag alone gains a version 2 tag for the text it cannot hold.
  if (!before.Version.empty()) {
    EXPECT_EQ(after.Version, before.Version);
  }
  EXPECT_EQ(after.Doubled, 0);
  if (ext == ".mp3") {
    // ID3v1 and APE only where the file had them.
    EXPECT_EQ(after.Fields.count("V1.TITLE"), before.Fields.count("V1.TITLE"));
    auto ape = [](const TRead& r) {
      return std::any_of(r.Units.begin(), r.Units.end(), [](const auto& u) { return u.first.rfind("APE.", 0) == 0; });
    };
    EXPECT_EQ(ape(after), ape(before));
  }
}

std::vector<TCase> Cases() {
  std::vector<TCase> cases = {
      {"ID3v1 only, Latin-1 with a track",
       "v1.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({x.Mp3Audio, V1("V1 Title Caf\xE9", "V1 Artist", "", "1999", "", 7, 17)}));
       },
       {{"TITLE", "V1 Title Caf\xC3\xA9"}, {"YEAR", "1999"}, {"GENRE", "Rock"}},
       "COMMENT",
       "A new comment",
       {"COMMENT", "V1.COMMENT"},
       {{"TITLE", {"V1 Title Caf\xC3\xA9"}},
        {"ARTIST", {"V1 Artist"}},
        {"TRACK", {"7"}},
        {"GENRE", {"Rock"}},
        {"DATE", {"1999"}}}},
      {"ID3v1 and ID3v2 together",
       "v1v2.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(3, Cat({Frame(3, "TIT2", Text("V2 Title")), Frame(3, "TPE1", Text("V2 Artist"))})),
                            x.Mp3Audio, V1("V1 Title", "V1 Artist", "V1 Album", "2003", "V1 comment", 1, 0)}));
       },
       {{"TITLE", "V2 Title"}, {"ALBUM", "V1 Album"}},
       "TITLE",
       "Typed title",
       {"TITLE", "V1.TITLE"},
       {{"ARTIST", {"V2 Artist"}},
        {"ALBUM", {"V1 Album"}},
        {"DATE", {"2003"}},
        {"COMMENT", {"V1 comment"}},
        {"TRACK", {"1"}},
        {"GENRE", {"Blues"}}}},
      {"ID3v2.3 in UTF-16 with track, composer, copyright and a user field",
       "v23.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(3, Cat({Frame(3, "TIT2", Utf16Bom(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1")),
                                        Frame(3, "TPE1", Utf16Bom(u"\u0410\u0440\u0442\u0438\u0441\u0442")),
                                        Frame(3, "TALB", Text("Album")), Frame(3, "TYER", Text("2011")),
                                        Frame(3, "TRCK", Text("3/12")), Frame(3, "TCOM", Text("A Composer")),
                                        Frame(3, "TCOP", Text("2011 A Label")),
                                        Frame(3, "TXXX", Cat({{0}, B("MOOD"), {0}, B("Calm")})),
                                        Frame(3, "TXXX", Cat({{0}, B("ORGANIZATION"), {0}, B("A Label")}))})),
                            x.Mp3Audio}));
       },
       {{"ARTIST", "\xD0\x90\xD1\x80\xD1\x82\xD0\xB8\xD1\x81\xD1\x82"}, {"YEAR", "2011"}},
       "ALBUM",
       "New album",
       {"ALBUM"},
       {{"TITLE", {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"}},
        {"ARTIST", {"\xD0\x90\xD1\x80\xD1\x82\xD0\xB8\xD1\x81\xD1\x82"}},
        {"TRACK", {"3/12"}},
        {"COMPOSER", {"A Composer"}},
        {"COPYRIGHT", {"2011 A Label"}},
        {"USER:MOOD", {"Calm"}},
        {"ORGANIZATION", {"A Label"}}}},
      {"ID3v2.4 in UTF-8 with two artists and a whole date",
       "v24.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(
             p,
             Cat({Tag(4, Cat({Frame(4, "TIT2", Cat({{3}, B("\xE6\x97\xA5\xE6\x9C\xAC")})),
                              Frame(4, "TPE1", Cat({{3}, B(std::string("First Artist\0Second Artist", 26))})),
                              Frame(4, "TDRC", Cat({{3}, B("2024-05-06")})), Frame(4, "TCON", Cat({{3}, B("Jazz")}))})),
                  x.Mp3Audio}));
       },
       {{"ARTIST", "First Artist; Second Artist"}, {"YEAR", "2024"}, {"GENRE", "Jazz"}},
       "COMMENT",
       "Typed comment",
       {"COMMENT"},
       {{"TITLE", {"\xE6\x97\xA5\xE6\x9C\xAC"}},
        {"ARTIST", {"First Artist", "Second Artist"}},
        {"DATE", {"2024-05-06"}},
        {"GENRE", {"Jazz"}}}},
      {"ID3v2.4 as ffmpeg writes it, the comment a user text",
       "ff24.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(4, Cat({Frame(4, "TIT2", Text("Ffmpeg title")), Frame(4, "TDRC", Text("2021")),
                                        Frame(4, "TSSE", Text("Lavf59.27.100")),
                                        Frame(4, "TXXX", Cat({{0}, B("comment"), {0}, B("Said in a user text")}))})),
                            x.Mp3Audio}));
       },
       {{"TITLE", "Ffmpeg title"}, {"COMMENT", "Said in a user text"}, {"YEAR", "2021"}},
       "COMMENT",
       "Typed comment",
       {"USER:COMMENT"},
       {{"COMMENT", {"Said in a user text"}}, {"DATE", {"2021"}}}},
      {"a 100 KB picture and lyrics",
       "pic.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(
             p, Cat({Tag(3, Cat({Frame(3, "TIT2", Text("Pictured")),
                                 Frame(3, "APIC", Cat({{0}, B("image/jpeg"), {0, 3}, B("Cover"), {0}, Jpeg(102400)})),
                                 Frame(3, "USLT", Cat({{0}, B("eng"), {0}, B("La la la")}))})),
                     x.Mp3Audio}));
       },
       {{"TITLE", "Pictured"}},
       "TITLE",
       "Other",
       {"TITLE"},
       {{"PICTURE", {"image/jpeg 102400"}}, {"LYRICS", {"La la la"}}}},
      {"an APEv2 tag alone",
       "ape.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({x.Mp3Audio, Ape({{"Title", "Ape Title"},
                                             {"Artist", "Ape Artist"},
                                             {"Album", "Ape Album"},
                                             {"Track", "6"},
                                             {"Composer", "Ape Composer"},
                                             {"Mood", "Bright"}},
                                            true)}));
       },
       {{"TITLE", "Ape Title"}, {"ARTIST", "Ape Artist"}, {"ALBUM", "Ape Album"}},
       "TITLE",
       "Typed title",
       {"APE.TITLE"},
       {{"TITLE", {"Ape Title"}},
        {"ARTIST", {"Ape Artist"}},
        {"ALBUM", {"Ape Album"}},
        {"TRACK", {"6"}},
        {"COMPOSER", {"Ape Composer"}},
        {"USER:MOOD", {"Bright"}}}},
      {"an APEv2 tag beside ID3v2 and ID3v1",
       "apev2.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(
             p, Cat({Tag(3, Cat({Frame(3, "TIT2", Text("V2 Title")), Frame(3, "TPE1", Text("V2 Artist"))})), x.Mp3Audio,
                     Ape({{"Title", "Ape Title"},
                          {"Album", "Ape Album"},
                          {"Genre", std::string("Electronic\0Ambient", 18)},
                          {"Composer", "Ape Composer"}},
                         false),
                     V1("V1 Title", "V1 Artist", "V1 Album", "2003", "", 2, 0)}));
       },
       {{"TITLE", "V2 Title"}, {"ALBUM", "Ape Album"}, {"GENRE", "Electronic; Ambient"}, {"YEAR", "2003"}},
       "TITLE",
       "Typed title",
       {"TITLE", "APE.TITLE", "V1.TITLE"},
       {{"TITLE", {"V2 Title"}},
        {"ARTIST", {"V2 Artist"}},
        {"ALBUM", {"Ape Album"}},
        {"GENRE", {"Electronic", "Ambient"}},
        {"COMPOSER", {"Ape Composer"}},
        {"TRACK", {"2"}}}},
      {"Vorbis comments repeated and unknown",
       "vorb.ogg",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, x.OggBare);
         WriteCodecTags(p, ReadVorbisComments({"TITLE=Vorbis Title", "ARTIST=First Artist", "ARTIST=Second Artist",
                                               "ALBUM=An Album", "GENRE=Pop", "GENRE=Electronic", "DATE=2020-01-02",
                                               "COMMENT=A comment", "ORGANIZATION=MyLabel", "TRACKNUMBER=5",
                                               "TRACKTOTAL=9", "Mood=Calm"}));
       },
       {{"ARTIST", "First Artist; Second Artist"}, {"GENRE", "Pop; Electronic"}, {"YEAR", "2020"}},
       "TITLE",
       "Typed title",
       {"TITLE"},
       {{"ARTIST", {"First Artist", "Second Artist"}},
        {"ALBUM", {"An Album"}},
        {"GENRE", {"Pop", "Electronic"}},
        {"TRACK", {"5/9"}},
        {"ORGANIZATION", {"MyLabel"}},
        {"COMMENT", {"A comment"}},
        {"DATE", {"2020-01-02"}},
        {"USER:MOOD", {"Calm"}}}},
      {"WAV INFO in Windows-1252 with IENG and ICOP, and an id3 chunk with composer and track",
       "info.wav",
       [](TFixtures& x, const std::string& p) {
         const TBytes info = InfoChunk({{"INAM", "\xE4\xF6"},
                                        {"IART", "Wav Artist"},
                                        {"IENG", "An Engineer"},
                                        {"ICOP", "(c) 2020"},
                                        {"ICRD", "2020"}});
         const TBytes id3 = Tag(3, Cat({Frame(3, "TIT2", Text("Id3 title")), Frame(3, "TCOM", Text("Id3 Composer")),
                                        Frame(3, "TRCK", Text("2/10"))}));
         WriteBytes(p, MakeWav(1, 16, 2, 44100, x.Pcm, Cat({info, Id3Chunk(id3)})));
       },
       {{"TITLE", "\xC3\xA4\xC3\xB6"}, {"ARTIST", "Wav Artist"}, {"YEAR", "2020"}},
       "COMMENT",
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       {"COMMENT", "ID3.COMMENT"},
       {{"TITLE", {"\xC3\xA4\xC3\xB6"}},
        {"ARTIST", {"Wav Artist"}},
        {"USER:ENGINEER", {"An Engineer"}},
        {"COPYRIGHT", {"(c) 2020"}},
        {"COMPOSER", {"Id3 Composer"}},
        {"TRACK", {"2/10"}}}},
      {"WAV with an ID3v2.4 chunk alone",
       "id3.wav",
       [](TFixtures& x, const std::string& p) {
         const TBytes id3 = Tag(4, Cat({Frame(4, "TIT2", Text("Chunk title")), Frame(4, "TPE1", Text("Chunk Artist")),
                                        Frame(4, "TCOM", Text("Chunk Composer")), Frame(4, "TRCK", Text("4"))}));
         WriteBytes(p, MakeWav(1, 16, 2, 44100, x.Pcm, Id3Chunk(id3)));
       },
       {{"TITLE", "Chunk title"}, {"ARTIST", "Chunk Artist"}},
       "ALBUM",
       "Caf\xC3\xA9",
       {"ALBUM", "ID3.ALBUM"},
       {{"TITLE", {"Chunk title"}}, {"ARTIST", {"Chunk Artist"}}, {"COMPOSER", {"Chunk Composer"}}, {"TRACK", {"4"}}}},
      {"WAV without tags, an INFO list written new",
       "plain.wav",
       [](TFixtures& x, const std::string& p) { WriteBytes(p, MakeWav(1, 16, 2, 44100, x.Pcm)); },
       {{"TITLE", ""}},
       "TITLE",
       "Caf\xC3\xA9",
       {"TITLE"},
       {}},
      {"WMA as ffmpeg writes it: track, composer, a date and copyright, its fields doubled",
       "tc.wma",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p,
                    x.FfmpegWma("-metadata title='Wma Title' -metadata artist='Wma Artist' -metadata album='Wma Album' "
                                "-metadata track=4/9 -metadata composer='Wma Composer' -metadata date=2020-03-04 "
                                "-metadata copyright='(c) 2020 Someone'"));
       },
       {{"TITLE", "Wma Title"}, {"YEAR", "2020"}},
       "TITLE",
       "Typed title",
       {"TITLE"},
       {{"ARTIST", {"Wma Artist"}},
        {"ALBUM", {"Wma Album"}},
        {"TRACK", {"4/9"}},
        {"COMPOSER", {"Wma Composer"}},
        {"DATE", {"2020-03-04"}},
        {"COPYRIGHT", {"(c) 2020 Someone"}}}},
      {"WMA with a picture of 71,719 bytes in the metadata library",
       "bigpic.wma",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, WithLibraryPicture(x.FfmpegWma("-metadata title='Big picture'"), 71719));
       },
       {{"TITLE", "Big picture"}},
       "TITLE",
       "Typed title",
       {"TITLE"},
       {{"PICTURE", {"image/jpeg 71690"}}}},
  };
  // A tag of every frame kind as taggers write version 2.4 (UTF-8): four
  // pictures, comments in two languages and one described, lyrics, a chapter,
  // private and object frames, a rating, a link, user texts (one without a
  // description, one described "comment"), tempo and album artist.
  auto u8 = [](const std::string& s) { return Cat({{3}, B(s)}); };
  auto comm = [&](const char* id, const std::string& language, const std::string& description,
                  const std::string& text) {
    return Frame(4, id, Cat({{3}, B(language), B(description), {0}, B(text)}));
  };
  auto apic = [](int type, const std::string& description, size_t n) {
    return Frame(4, "APIC", Cat({{3}, B("image/jpeg"), {0, uint8_t(type)}, B(description), {0}, Jpeg(n)}));
  };
  const TBytes every =
      Tag(4, Cat({Frame(4, "TIT2", u8("Full Title")),
                  Frame(4, "TPE1", u8(std::string("Artist One\0Artist Two", 21))),
                  Frame(4, "TALB", u8("Full Album")),
                  Frame(4, "TDRC", u8("2019-04-05")),
                  Frame(4, "TCON", u8("Jazz")),
                  Frame(4, "TRCK", u8("3/12")),
                  Frame(4, "TCOM", u8("A Composer")),
                  comm("COMM", "eng", "", "English comment"),
                  comm("COMM", "deu", "", "Deutscher Kommentar"),
                  comm("COMM", "eng", "Liner", "Described comment"),
                  comm("USLT", "eng", "", "Some lyrics"),
                  apic(0, "other", 1500),
                  apic(3, "front", 2000),
                  apic(4, "back", 1800),
                  apic(6, "media", 1200),
                  Frame(4, "CHAP",
                        Cat({B("ch0"),
                             {0, 0, 0, 0, 0, 0, 0, 1, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                             Frame(4, "TIT2", u8("Chapter one"))})),
                  Frame(4, "PRIV", Cat({B("org.example"), {0, 1, 2, 3}})),
                  Frame(4, "GEOB",
                        Cat({{0}, B("application/octet-stream"), {0}, B("f.bin"), {0}, B("blob"), {0, 0, 1, 2, 3}})),
                  Frame(4, "POPM", Cat({B("someone@example.org"), {0, 196, 0, 0, 0, 5}})),
                  Frame(4, "WXXX", Cat({{0}, B("home"), {0}, B("http://example.org/")})),
                  Frame(4, "TXXX", Cat({{3, 0}, B("Empty described text")})),
                  Frame(4, "TXXX", Cat({{3}, B("comment"), {0}, B("A user comment")})),
                  Frame(4, "TXXX", Cat({{3}, B("MOOD"), {0}, B("Calm")})),
                  Frame(4, "TBPM", u8("120")),
                  Frame(4, "TPE2", u8("Album Artist"))}));
  const TCase full = {
      .Name = "ID3v2.4 with every frame kind",
      .File = "full.mp3",
      .Make =
          [every](TFixtures& x, const std::string& p) {
            WriteBytes(p, Cat({every, x.Mp3Audio}));
          },
      .Shown = {{"TITLE", "Full Title"},
                {"ARTIST", "Artist One; Artist Two"},
                {"COMMENT", "English comment"},
                {"YEAR", "2019"},
                {"GENRE", "Jazz"}},
      .Changed = "TITLE",
      .Typed = "Typed title",
      .Lands = {"TITLE"},
      .Carried = {{"TITLE", {"Full Title"}},
                  {"ARTIST", {"Artist One", "Artist Two"}},
                  {"ALBUM", {"Full Album"}},
                  {"DATE", {"2019-04-05"}},
                  {"GENRE", {"Jazz"}},
                  {"TRACK", {"3/12"}},
                  {"COMPOSER", {"A Composer"}},
                  {"LYRICS", {"Some lyrics"}},
                  {"PICTURE", {"image/jpeg 1500", "image/jpeg 2000", "image/jpeg 1800", "image/jpeg 1200"}},
                  {"COMMENT",
                   {"English comment", "Deutscher Kommentar", "Described comment", "Empty described text",
                    "A user comment"}},
                  {"USER:MOOD", {"Calm"}},
                  {"BPM", {"120"}},
                  {"ALBUMARTIST", {"Album Artist"}}},
      // WAV: INFO takes what it has a place for, an id3 chunk the whole tag.
      .CarriedTo = {{".wma", {{"RATING", {"75"}}}},
                    {".wav",
                     {{"COMMENT", {"English comment"}},
                      {"ID3.TITLE", {"Full Title"}},
                      {"ID3.PICTURE", {"image/jpeg 1500", "image/jpeg 2000", "image/jpeg 1800", "image/jpeg 1200"}},
                      {"ID3.LYRICS", {"Some lyrics"}},
                      {"ID3.COMMENT", {"English comment", "Deutscher Kommentar"}},
                      {"ID3.COMM:Liner", {"Described comment"}},
                      {"ID3.USER:", {"Empty described text"}},
                      {"ID3.USER:COMMENT", {"A user comment"}},
                      {"ID3.USER:MOOD", {"Calm"}},
                      {"ID3.BPM", {"120"}},
                      {"ID3.RATING", {"196"}}}}}};
  // The tag's first frame (TIT2) damaged in its size.
  for (uint32_t size : {0u, 0x0FFFFFFFu, 0xFFFFFFFFu}) {
    TCase damaged = full;
    damaged.Name = size == 0            ? "ID3v2.4 whose first frame has size 0"
                   : size == 0xFFFFFFFF ? "ID3v2.4 whose first frame has size FFFFFFFF"
                                        : "ID3v2.4 whose first frame has size 0FFFFFFF";
    damaged.File = size == 0 ? "size0.mp3" : size == 0xFFFFFFFF ? "sizeFF.mp3" : "size0F.mp3";
    damaged.Damage = [size](TBytes& f) {
      for (int i = 0; i < 4; ++i) f[14 + size_t(i)] = uint8_t(size >> (24 - 8 * i));
    };
    cases.push_back(std::move(damaged));
  }
  cases.push_back(full);

  // WMA fields that ID3 and Vorbis comments keep in places of their own, and
  // the second values of two fields in the metadata library, ahead of the
  // first ones (as some writers lay them out).
  const TCase wm = {
      .Name = "WMA with WM/ fields and second values in the metadata library",
      .File = "wm.wma",
      .Make =
          [](TFixtures& x, const std::string& p) {
            WriteBytes(p,
                       WithLibrary(x.FfmpegWma("-metadata title='Wma Title' -metadata artist='Wma Artist 1' "
                                               "-metadata album='Wma Album' -metadata genre=Rock "
                                               "-metadata WM/BeatsPerMinute=128 -metadata 'WM/Conductor=A Conductor' "
                                               "-metadata 'WM/Writer=A Writer' -metadata WM/OriginalReleaseYear=1970 "
                                               "-metadata 'WM/EncodedBy=An Encoder'"),
                                   {{"Author", 0, Utf16z("Wma Artist 2")},
                                    {"WM/Genre", 0, Utf16z("Jazz")},
                                    {"WM/SharedUserRating", 3, {75, 0, 0, 0}}}));
          },
      .Shown = {{"TITLE", "Wma Title"}, {"ARTIST", "Wma Artist 1; Wma Artist 2"}, {"GENRE", "Rock; Jazz"}},
      .Changed = "TITLE",
      .Typed = "Typed title",
      .Lands = {"TITLE"},
      .Carried = {{"ARTIST", {"Wma Artist 1", "Wma Artist 2"}},
                  {"GENRE", {"Rock", "Jazz"}},
                  {"ALBUM", {"Wma Album"}},
                  {"BPM", {"128"}},
                  {"CONDUCTOR", {"A Conductor"}},
                  {"LYRICIST", {"A Writer"}},
                  {"ORIGINALDATE", {"1970"}},
                  {"ENCODEDBY", {"An Encoder"}}},
      .CarriedTo = {{".mp3", {{"RATING", {"196"}}}},
                    {".wav",
                     {{"ID3.BPM", {"128"}},
                      {"ID3.CONDUCTOR", {"A Conductor"}},
                      {"ID3.LYRICIST", {"A Writer"}},
                      {"ID3.ORIGINALDATE", {"1970"}},
                      {"ID3.RATING", {"196"}}}}}};
  cases.push_back(wm);
  TCase wrongHeader = wm;
  wrongHeader.Name = "WMA whose header object's size is wrong";
  wrongHeader.File = "header.wma";
  wrongHeader.Damage = [](TBytes& f) { SetLe(f, 16, 2059850, 8); };
  cases.push_back(std::move(wrongHeader));

  // An APE tag with a header, binary items and an external link, damaged in
  // its footer's size or its first item's value size.
  const TCase ape = {
      .Name = "",
      .File = "",
      .Make =
          [](TFixtures& x, const std::string& p) {
            const TBytes cover = Cat({B("cover.jpg"), {0}, Jpeg(3000)});
            WriteBytes(p, Cat({x.Mp3Audio, Ape({{"Title", "Ape Title"},
                                                {"Artist", "Ape Artist"},
                                                {"Album", "Ape Album"},
                                                {"Track", "6"},
                                                {"Composer", "Ape Composer"},
                                                {"Comment", "Ape comment"},
                                                {"Mood", "Bright"},
                                                {"Cover Art (Front)", std::string(cover.begin(), cover.end()), 2},
                                                {"Extra", std::string("\1\0\2", 3), 2},
                                                {"Related", "http://example.org/", 4}},
                                               true)}));
          },
      .Shown = {{"TITLE", "Ape Title"}, {"ARTIST", "Ape Artist"}, {"ALBUM", "Ape Album"}, {"COMMENT", "Ape comment"}},
      .Changed = "TITLE",
      .Typed = "Typed title",
      .Lands = {"APE.TITLE"},
      .Carried = {{"TITLE", {"Ape Title"}},
                  {"ARTIST", {"Ape Artist"}},
                  {"ALBUM", {"Ape Album"}},
                  {"COMMENT", {"Ape comment"}},
                  {"TRACK", {"6"}},
                  {"COMPOSER", {"Ape Composer"}},
                  {"USER:MOOD", {"Bright"}},
                  {"PICTURE", {"image/jpeg 3000"}}},
      .CarriedTo = {{".wav", {{"ID3.PICTURE", {"image/jpeg 3000"}}, {"ID3.USER:MOOD", {"Bright"}}}}}};
  auto apeStart = [](const TBytes& f) { return f.size() - Le32(&f[f.size() - 20]) - 32; };
  TCase footer = ape;
  footer.Name = "an APE tag whose footer's size is wrong";
  footer.File = "footer.mp3";
  footer.Damage = [](TBytes& f) { SetLe(f, f.size() - 20, 0xFFFFFFF0u, 4); };
  cases.push_back(std::move(footer));
  TCase item = ape;
  item.Name = "an APE tag whose first item's value size is wrong";
  item.File = "item.mp3";
  item.Damage = [apeStart](TBytes& f) { SetLe(f, apeStart(f) + 32, 0x7FFFFFFF, 4); };
  cases.push_back(std::move(item));

  cases.push_back(
      {.Name = "WAV with a broadcast extension, INFO and an id3 chunk",
       .File = "bext.wav",
       .Make =
           [](TFixtures& x, const std::string& p) {
             const TBytes id3 =
                 Tag(3, Cat({Frame(3, "TIT2", Text("Id3 title")), Frame(3, "TCOM", Text("Id3 Composer"))}));
             WriteBytes(p, MakeWav(1, 16, 2, 44100, x.Pcm,
                                   Cat({BextChunk(12345), InfoChunk({{"INAM", "Bext title"}, {"IART", "Bext artist"}}),
                                        Id3Chunk(id3)})));
           },
       .Shown = {{"TITLE", "Bext title"}, {"ARTIST", "Bext artist"}},
       .Changed = "COMMENT",
       .Typed = "A new comment",
       .Lands = {"COMMENT", "ID3.COMMENT"},
       .Carried = {{"TITLE", {"Bext title"}}, {"ARTIST", {"Bext artist"}}, {"COMPOSER", {"Id3 Composer"}}}});
  return cases;
}

}  // namespace

TEST(TagSaves, EveryFieldIsKeptOrCarriedOnEverySaveRoad) {
  TFixtures x;
  // The set-up installs ffmpeg, which makes the WMA fixtures: a missing one is a failure.
  ASSERT_TRUE(x.Ffmpeg) << "ffmpeg is missing on the Linux side";
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const std::string source = x.Dir.File(c.File), ext = Ext(c.File);
    c.Make(x, source);
    const TRead before = ReadTags(source);
    ASSERT_TRUE(!before.Units.empty() || c.Carried.empty());
    if (c.Damage) {
      TBytes f = ReadBytes(source);
      c.Damage(f);
      WriteBytes(source, f);
    }

    // What the tags dialog shows of the file; then Ctrl+S after one field is
    // changed, and the selection saved after the same change.
    const std::string own = x.Dir.File(std::string("own-") + c.File), part = x.Dir.File(std::string("part-") + c.File);
    WriteBytes(own, ReadBytes(source));
    {
      auto e = Make<TAudioEditor2>();
      e->OpenAudioFile(own, 0);
      for (const auto& [key, text] : c.Shown) EXPECT_EQ(ShownBy(*e)[key], text) << "shown " << key;
      SetField(*e, c.Changed, c.Typed);
      SetOutput(*e->GetFileFormat(), ext);
      e->SetSelectionActive(true);
      e->SetSelStart(1000);
      e->SetSelEnd(5000);
      e->SaveAudioFile(part, true, Code(ext));
      e->SaveAudioFile(own, false, Code(ext));
    }
    ExpectKept(c, before, own, true);
    ExpectKept(c, before, part, true);
    // The part starts at its first frame's time.
    EXPECT_EQ(ReadTags(own).TimeReference, before.TimeReference);
    EXPECT_EQ(ReadTags(part).TimeReference, before.TimeReference < 0 ? -1 : before.TimeReference + 1000);

    // Each road of the batch: the block writer, then the tag copy where the
    // input has tags.
    auto batch = [&](const std::string& to) {
      const std::string out = x.Dir.File(std::string("batch-") + c.File + to);
      auto w = Make<TAudioFile2>();
      if (to == ".mp3") w->SetMp3Cbr(44100, 128, 2);
      if (to == ".ogg") w->SetOggFormat(44100, 2, 128, 0, 0, -1);
      if (to == ".wma") w->SetWmaProfile(10);
      if (to == ".wav") w->SetWavFormat(44100, 2, 16);
      w->SetPcmFormat(44100, 2);
      w->CreateForWriting(out, Code(to));
      w->WriteBlock(TSampleArray(4410, 0.1f));
      w->CloseFile();
      auto info = Make<TAudioInformation2>();
      info->ReadInfo(source);
      if (!(info->GetTags() == TAudioTags{})) info->WriteInfo(out);
      return out;
    };
    const std::string converted = batch(ext);
    ExpectKept(c, before, converted, false);
    EXPECT_EQ(ReadTags(converted).TimeReference, before.TimeReference);

    // Save As, the selection saved and the batch's output in each other format.
    for (const std::string to : {".mp3", ".ogg", ".wma", ".wav"}) {
      if (to == ext) continue;
      SCOPED_TRACE(to);
      const std::string saved = x.Dir.File(std::string("as-") + c.File + to);
      const std::string selected = x.Dir.File(std::string("part-") + c.File + to);
      {
        auto e = Make<TAudioEditor2>();
        e->OpenAudioFile(source, 0);
        SetOutput(*e->GetFileFormat(), to);
        e->SaveAudioFile(saved, false, Code(to));
        e->SetSelectionActive(true);
        e->SetSelStart(1000);
        e->SetSelEnd(5000);
        e->SaveAudioFile(selected, true, Code(to));
      }
      ExpectCarried(c, saved);
      ExpectCarried(c, selected);
      ExpectCarried(c, batch(to));
    }
  }
}
