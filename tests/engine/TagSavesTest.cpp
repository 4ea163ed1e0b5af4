// Tags through every save road: a document opened, one field changed and saved
// in its own format (Ctrl+S), saved as each other format (Save As), and a file
// converted by the batch road (its block writer, then the tag copy). Each file
// written is read back here by readers of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "EngineTestSupport.h"
#include "engine/TAudioFile2.h"
#include "engine/TAudioInformation2.h"
#include "engine/codecs/CodecTagWriter.h"
#include "engine/codecs/VorbisComments.h"
#include "tests/support/LinuxTool.h"

namespace {

// ---- readers of the test's own ----

// What a file's tags hold: each field by a common name (TITLE, ARTIST, ALBUM,
// COMMENT, DATE, GENRE, TRACK, COMPOSER, LYRICS, PICTURE as "mime size",
// USER:name; V1.name for an MP3's ID3v1 fields), and the stored units (ID3
// frames, the ID3v1 tag, Vorbis comments, ASF attributes, INFO subchunks),
// each with the field it holds, for byte-for-byte checks.
struct TRead {
  std::map<std::string, std::string> Fields;
  std::vector<std::pair<std::string, TBytes>> Units;
  std::string Version;  // of an ID3v2 tag
  int Doubled = 0;      // ASF fields written a second time in the extended description
};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void Utf8(std::string& out, uint32_t c) {
  if (c < 0x80) out += char(c);
  else if (c < 0x800) out += char(0xC0 | c >> 6), out += char(0x80 | (c & 0x3F));
  else out += char(0xE0 | c >> 12), out += char(0x80 | (c >> 6 & 0x3F)), out += char(0x80 | (c & 0x3F));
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
// The strings of an ID3 frame body after its encoding byte (and skip bytes).
std::vector<std::string> Id3Strings(const TBytes& body, size_t skip) {
  std::vector<std::string> out;
  const int enc = body[0];
  const bool wide = enc == 1 || enc == 2;
  size_t at = 1 + skip;
  while (at < body.size()) {
    size_t stop = at;
    while (stop < body.size() && (wide ? stop + 1 < body.size() && (body[stop] | body[stop + 1]) : body[stop])) stop += wide ? 2 : 1;
    const uint8_t* p = &body[at];
    size_t n = std::min(stop, body.size()) - at;
    if (enc == 0) out.push_back(Latin1(p, n));
    else if (enc == 3) out.emplace_back(p, p + n);
    else if (n >= 2 && (p[0] == 0xFF || p[0] == 0xFE)) out.push_back(Utf16(p + 2, n - 2, p[0] == 0xFE));
    else out.push_back(Utf16(p, n, enc == 2));
    at = stop + (wide ? 2 : 1);
  }
  return out;
}

void ReadId3v2(const TBytes& tag, TRead& r, const std::string& prefix = "") {
  const int v = tag[3];
  r.Version = std::to_string(v);
  const size_t size = size_t(tag[6]) << 21 | size_t(tag[7]) << 14 | size_t(tag[8]) << 7 | tag[9];
  for (size_t at = 10; at + 10 <= 10 + size && at + 10 <= tag.size();) {
    const std::string id(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + 4));
    if (id[0] == 0) break;
    const size_t n = v == 4 ? (size_t(tag[at + 4]) << 21 | size_t(tag[at + 5]) << 14 | size_t(tag[at + 6]) << 7 | tag[at + 7])
                            : Be32(&tag[at + 4]);
    const TBytes body(tag.begin() + std::ptrdiff_t(at + 10), tag.begin() + std::ptrdiff_t(at + 10 + n));
    std::string key;
    static const std::map<std::string, std::string> names = {
        {"TIT2", "TITLE"}, {"TPE1", "ARTIST"}, {"TALB", "ALBUM"}, {"TYER", "DATE"},      {"TDRC", "DATE"},
        {"TCON", "GENRE"}, {"TRCK", "TRACK"},  {"TCOM", "COMPOSER"}, {"COMM", "COMMENT"}, {"USLT", "LYRICS"}};
    if (auto it = names.find(id); it != names.end()) key = it->second;
    if (id == "APIC") {
      const auto mimeEnd = std::find(body.begin() + 1, body.end(), 0);
      const std::string mime(body.begin() + 1, mimeEnd);
      const std::vector<std::string> s = Id3Strings(TBytes(mimeEnd + 1, body.end()), 0);
      // The description ends where the data starts: count from the end of the mime type.
      size_t descEnd = size_t(mimeEnd - body.begin()) + 2;
      while (descEnd < body.size() && body[descEnd]) ++descEnd;
      r.Fields[prefix + "PICTURE"] = mime + " " + std::to_string(body.size() - descEnd - 1);
      key = "PICTURE";
    } else if (id == "TXXX") {
      const std::vector<std::string> s = Id3Strings(body, 0);
      key = "USER:" + (s.empty() ? "" : s[0]);
      r.Fields[prefix + key] = s.size() > 1 ? s[1] : "";
    } else if (id == "COMM" || id == "USLT") {
      const std::vector<std::string> s = Id3Strings(body, 3);
      if (!s.empty() && s[0].empty()) r.Fields[prefix + key] = s.size() > 1 ? s[1] : "";
    } else if (!key.empty()) {
      r.Fields[prefix + key] = Id3Strings(body, 0).front();
    }
    r.Units.emplace_back(prefix + (key.empty() ? id : key), TBytes(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + 10 + n)));
    at += 10 + n;
  }
}

TRead ReadMp3(const TBytes& f) {
  TRead r;
  if (f.size() > 10 && std::memcmp(f.data(), "ID3", 3) == 0) ReadId3v2(f, r);
  if (f.size() >= 128 && std::memcmp(&f[f.size() - 128], "TAG", 3) == 0) {
    const uint8_t* v1 = &f[f.size() - 128];
    auto text = [&](size_t at, size_t n) {
      std::string s = Latin1(v1 + at, n);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    r.Fields["V1.TITLE"] = text(3, 30);
    r.Fields["V1.ARTIST"] = text(33, 30);
    r.Fields["V1.ALBUM"] = text(63, 30);
    r.Fields["V1.DATE"] = text(93, 4);
    r.Fields["V1.COMMENT"] = text(97, 28);
    r.Fields["V1.TRACK"] = std::to_string(v1[126]);
    r.Fields["V1.GENRE"] = std::to_string(v1[127]);
    r.Units.emplace_back("V1", TBytes(v1, v1 + 128));
  }
  return r;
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
      packets.back().insert(packets.back().end(), f.begin() + std::ptrdiff_t(body), f.begin() + std::ptrdiff_t(body + size_t(n)));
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
    std::string name = s.substr(0, s.find('='));
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    const std::string value = s.substr(s.find('=') + 1);
    static const std::map<std::string, std::string> names = {
        {"TITLE", "TITLE"}, {"ARTIST", "ARTIST"}, {"ALBUM", "ALBUM"},        {"DATE", "DATE"},
        {"GENRE", "GENRE"}, {"COMMENT", "COMMENT"}, {"TRACKNUMBER", "TRACK"}, {"COMPOSER", "COMPOSER"},
        {"LYRICS", "LYRICS"}};
    std::string key = names.count(name) ? names.at(name) : "USER:" + name;
    if (name == "METADATA_BLOCK_PICTURE") key = "PICTURE";
    // A second value of a field: its own key, so that each is checked.
    while (r.Fields.count(key)) key += "+";
    r.Fields[key] = key == "PICTURE" ? "present" : value;
    r.Units.emplace_back(key, TBytes(s.begin(), s.end()));
  }
  return r;
}

TRead ReadWma(const TBytes& f) {
  static const uint8_t content[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  static const uint8_t extended[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
  TRead r;
  const size_t end = Le32(&f[16]);
  for (size_t at = 30; at + 24 <= end;) {
    const size_t n = Le32(&f[at + 16]);
    const uint8_t* b = &f[at + 24];
    if (std::memcmp(&f[at], content, 16) == 0) {
      const char* keys[5] = {"TITLE", "ARTIST", "USER:Copyright", "COMMENT", "USER:Rating"};
      size_t p = 10;
      for (int i = 0; i < 5; ++i) {
        const size_t len = size_t(b[2 * i] | b[2 * i + 1] << 8);
        if (len) r.Fields[keys[i]] = Utf16(b + p, len);
        p += len;
      }
    } else if (std::memcmp(&f[at], extended, 16) == 0) {
      const int count = b[0] | b[1] << 8;
      size_t p = 2;
      for (int i = 0; i < count; ++i) {
        const size_t nameLen = size_t(b[p] | b[p + 1] << 8);
        const std::string name = Utf16(b + p + 2, nameLen);
        const int type = b[p + 2 + nameLen] | b[p + 3 + nameLen] << 8;
        const size_t valueLen = size_t(b[p + 4 + nameLen] | b[p + 5 + nameLen] << 8);
        const uint8_t* v = b + p + 6 + nameLen;
        const std::string value = type == 0 ? Utf16(v, valueLen) : type == 3 ? std::to_string(Le32(v)) : "";
        static const std::map<std::string, std::string> names = {
            {"WM/AlbumTitle", "ALBUM"}, {"WM/Year", "DATE"},         {"WM/Genre", "GENRE"},
            {"WM/TrackNumber", "TRACK"}, {"WM/Composer", "COMPOSER"}, {"WM/Lyrics", "LYRICS"}};
        std::string key = names.count(name) ? names.at(name) : "USER:" + name;
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower == "title" || lower == "author" || lower == "description") ++r.Doubled;
        if (name == "WM/Picture") {
          key = "PICTURE";
          r.Fields[key] = "present";
        } else {
          r.Fields[key] = value;
        }
        r.Units.emplace_back(key, TBytes(b + p, b + p + 6 + nameLen + valueLen));
        p += 6 + nameLen + valueLen;
      }
    }
    at += n;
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
            {"INAM", "TITLE"}, {"IART", "ARTIST"}, {"IPRD", "ALBUM"}, {"ICMT", "COMMENT"},
            {"ICRD", "DATE"},  {"IGNR", "GENRE"},  {"ITRK", "TRACK"}, {"IMUS", "COMPOSER"}};
        const std::string key = names.count(sub) ? names.at(sub) : "USER:" + sub;
        // The bytes as stored: a test of the encoding compares them itself.
        r.Fields[key] = std::string(f.begin() + std::ptrdiff_t(p + 8), std::find(f.begin() + std::ptrdiff_t(p + 8), f.begin() + std::ptrdiff_t(p + 8 + m), 0));
        r.Units.emplace_back(key, TBytes(f.begin() + std::ptrdiff_t(p), f.begin() + std::ptrdiff_t(p + 8 + m)));
        p += 8 + m + (m & 1);
      }
    } else if (id == "id3 ") {
      ReadId3v2(TBytes(f.begin() + std::ptrdiff_t(at + 8), f.begin() + std::ptrdiff_t(at + 8 + n)), r, "ID3.");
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
TBytes Frame(int v, const std::string& id, const TBytes& body) {
  TBytes f = B(id);
  const size_t n = body.size();
  if (v == 4) f.insert(f.end(), {uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)});
  else f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), {0, 0});
  return Cat({f, body});
}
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
// A small JPEG's bytes as far as a tag cares.
const TBytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 3, 0xFF, 0xD9};

struct TFixtures {
  TTempFolder Dir;
  TBytes Mp3Audio, OggBare, Pcm;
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
  }
};

struct TCase {
  const char* Name;
  const char* File;  // its extension says the format
  std::function<void(TFixtures&, const std::string&)> Make;
  // The one field changed before Ctrl+S: its key and what is typed.
  const char* Changed;
  const char* Typed;
  // What each save in another format carries (fields a WAV file has no place for aside).
  std::map<std::string, std::string> Carried;
};

void SetField(TAudioEditor2& e, const std::string& key, const std::string& text) {
  if (key == "TITLE") e.SetTitle(text);
  else if (key == "COMMENT") e.SetComment(text);
  else if (key == "ALBUM") e.SetAlbum(text);
}

bool WavHolds(const std::string& key) {
  return key != "LYRICS" && key != "PICTURE" && (key.rfind("USER:", 0) != 0 || key == "USER:ICOP" || key == "USER:IENG");
}

int Code(const std::string& ext) { return ext == ".mp3" ? 2 : ext == ".ogg" ? 6 : ext == ".wma" ? 11 : 1; }

void SetOutput(TAudioEditor2& e, const std::string& ext) {
  if (ext == ".mp3") e.GetFileFormat()->SetMp3Cbr(44100, 128, 2);
  if (ext == ".ogg") e.GetFileFormat()->SetOggFormat(44100, 2, 128, 0, 0, -1);
  if (ext == ".wma") e.GetFileFormat()->SetWmaProfile(10);
}

// The value a field has in a file of another format: the same text, but a
// WAV file's INFO names the copyright and engineer by their own ids.
std::string KeyIn(const std::string& key, const std::string& ext) {
  if (ext == ".wav" && key == "USER:COPYRIGHT") return "USER:ICOP";
  if (ext == ".wav" && key == "USER:ENGINEER") return "USER:IENG";
  return key;
}

void ExpectCarried(const TCase& c, const std::string& path) {
  const std::string ext = Ext(path);
  const TRead back = ReadTags(path);
  for (const auto& [key, value] : c.Carried) {
    if (ext == ".wav" && !WavHolds(KeyIn(key, ext))) continue;
    const auto it = back.Fields.find(KeyIn(key, ext));
    if (it == back.Fields.end()) {
      ADD_FAILURE() << key << " missing in " << path;
      continue;
    }
    if (key == "PICTURE") continue;  // present, as its form differs by format
    // A WAV file's INFO is in the code page where the source's was; else UTF-8.
    EXPECT_EQ(it->second, value) << key << " in " << path;
  }
  EXPECT_EQ(back.Doubled, 0) << path;
}

std::vector<TCase> Cases(bool haveFfmpeg) {
  std::vector<TCase> cases = {
      {"ID3v1 only, Latin-1 with a track", "v1.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({x.Mp3Audio, V1("V1 Title Caf\xE9", "V1 Artist", "", "1999", "", 7, 17)}));
       },
       "COMMENT", "A new comment",
       {{"TITLE", "V1 Title Caf\xC3\xA9"}, {"ARTIST", "V1 Artist"}, {"TRACK", "7"}, {"GENRE", "Rock"}, {"DATE", "1999"}}},
      {"ID3v1 and ID3v2 together", "v1v2.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(3, Cat({Frame(3, "TIT2", Cat({{0}, B("V2 Title")})), Frame(3, "TPE1", Cat({{0}, B("V2 Artist")}))})),
                            x.Mp3Audio, V1("V1 Title", "V1 Artist", "V1 Album", "2003", "V1 comment", 1, 0)}));
       },
       "TITLE", "Typed title",
       {{"ARTIST", "V2 Artist"}, {"ALBUM", "V1 Album"}, {"DATE", "2003"}, {"COMMENT", "V1 comment"}, {"TRACK", "1"}, {"GENRE", "Blues"}}},
      {"ID3v2.3 in UTF-16 with track, composer and a user field", "v23.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(3, Cat({Frame(3, "TIT2", Utf16Bom(u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1")),
                                        Frame(3, "TPE1", Utf16Bom(u"\u0410\u0440\u0442\u0438\u0441\u0442")),
                                        Frame(3, "TALB", Cat({{0}, B("Album")})), Frame(3, "TYER", Cat({{0}, B("2011")})),
                                        Frame(3, "TRCK", Cat({{0}, B("3/12")})), Frame(3, "TCOM", Cat({{0}, B("A Composer")})),
                                        Frame(3, "TXXX", Cat({{0}, B("MOOD"), {0}, B("Calm")}))})),
                            x.Mp3Audio}));
       },
       "ALBUM", "New album",
       {{"TITLE", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"}, {"ARTIST", "\xD0\x90\xD1\x80\xD1\x82\xD0\xB8\xD1\x81\xD1\x82"},
        {"TRACK", "3/12"}, {"COMPOSER", "A Composer"}, {"USER:MOOD", "Calm"}}},
      {"ID3v2.4 in UTF-8 with a whole date", "v24.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(4, Cat({Frame(4, "TIT2", Cat({{3}, B("\xE6\x97\xA5\xE6\x9C\xAC")})),
                                        Frame(4, "TDRC", Cat({{3}, B("2024-05-06")})), Frame(4, "TCON", Cat({{3}, B("Jazz")}))})),
                            x.Mp3Audio}));
       },
       "COMMENT", "Typed comment", {{"TITLE", "\xE6\x97\xA5\xE6\x9C\xAC"}, {"DATE", "2024-05-06"}, {"GENRE", "Jazz"}}},
      {"a picture and lyrics", "pic.mp3",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, Cat({Tag(3, Cat({Frame(3, "TIT2", Cat({{0}, B("Pictured")})),
                                        Frame(3, "APIC", Cat({{0}, B("image/jpeg"), {0, 3}, B("Cover"), {0}, kJpeg})),
                                        Frame(3, "USLT", Cat({{0}, B("eng"), {0}, B("La la la")}))})),
                            x.Mp3Audio}));
       },
       "TITLE", "Other", {{"PICTURE", ""}, {"LYRICS", "La la la"}}},
      {"Vorbis comments repeated and unknown", "vorb.ogg",
       [](TFixtures& x, const std::string& p) {
         WriteBytes(p, x.OggBare);
         WriteCodecTags(p, ReadVorbisComments({"TITLE=Vorbis Title", "ARTIST=First Artist", "ARTIST=Second Artist",
                                               "ALBUM=An Album", "GENRE=Pop", "GENRE=Electronic", "DATE=2020-01-02",
                                               "COMMENT=A comment", "ORGANIZATION=MyLabel", "TRACKNUMBER=5"}));
       },
       "TITLE", "Typed title",
       {{"ARTIST", "First Artist"}, {"ALBUM", "An Album"}, {"GENRE", "Pop"}, {"TRACK", "5"}, {"USER:ORGANIZATION", "MyLabel"},
        {"COMMENT", "A comment"}}},
      {"WAV INFO in Windows-1252 with IENG and ICOP, and an id3 chunk", "info.wav",
       [](TFixtures& x, const std::string& p) {
         const TBytes info = InfoChunk({{"INAM", "\xE4\xF6"}, {"IART", "Wav Artist"}, {"IENG", "An Engineer"},
                                        {"ICOP", "(c) 2020"}, {"ICRD", "2020"}});
         const TBytes id3 = Tag(3, Frame(3, "TIT2", Cat({{0}, B("Id3 title")})));
         TBytes chunk = Cat({B("id3 "), {uint8_t(id3.size()), uint8_t(id3.size() >> 8), 0, 0}, id3});
         if (id3.size() & 1) chunk.push_back(0);
         WriteBytes(p, MakeWav(1, 16, 2, 44100, x.Pcm, Cat({info, chunk})));
       },
       "COMMENT", "Gr\xC3\xBC\xC3\x9F" "e",
       {{"TITLE", "\xC3\xA4\xC3\xB6"}, {"ARTIST", "Wav Artist"}, {"USER:ENGINEER", "An Engineer"}, {"USER:COPYRIGHT", "(c) 2020"}}},
  };
  if (haveFfmpeg)
    cases.push_back({"WMA with track and composer, its fields doubled by the writer", "tc.wma",
                     [](TFixtures& x, const std::string& p) {
                       const std::string made = x.Dir.File("made.wma");
                       RunLinuxScript(x.Dir.Path(), "ffmpeg -nostdin -v error -y -f lavfi -i sine=d=0.25 -c:a wmav2 "
                                                    "-metadata title='Wma Title' -metadata artist='Wma Artist' "
                                                    "-metadata album='Wma Album' -metadata track=4 "
                                                    "-metadata composer='Wma Composer' '" + UnixPathOf(made) + "'");
                       WriteBytes(p, ReadBytes(made));
                     },
                     "TITLE", "Typed title",
                     {{"ARTIST", "Wma Artist"}, {"ALBUM", "Wma Album"}, {"TRACK", "4"}, {"COMPOSER", "Wma Composer"}}});
  return cases;
}

bool HaveFfmpeg(const TTempFolder& dir) {
  const TLinuxRun run = RunLinuxScript(dir.Path(), "command -v ffmpeg");
  return run.Ran && run.ExitCode == 0;
}

}  // namespace

TEST(TagSaves, EveryFieldIsKeptOrCarriedOnEverySaveRoad) {
  TFixtures x;
  const bool ffmpeg = HaveFfmpeg(x.Dir);
  if (!ffmpeg) std::printf("ffmpeg is missing: the WMA fixture is left out\n");
  for (const TCase& c : Cases(ffmpeg)) {
    SCOPED_TRACE(c.Name);
    const std::string source = x.Dir.File(c.File), ext = Ext(c.File);
    c.Make(x, source);
    const TRead before = ReadTags(source);
    ASSERT_FALSE(before.Units.empty());

    // Ctrl+S after one field is changed: the field is as typed, every other
    // unit of the tags as it was, byte for byte, and the tag keeps its version.
    const std::string own = x.Dir.File(std::string("own-") + c.File);
    WriteBytes(own, ReadBytes(source));
    {
      auto e = Make<TAudioEditor2>();
      e->OpenAudioFile(own, 0);
      SetField(*e, c.Changed, c.Typed);
      SetOutput(*e, ext);
      e->SaveAudioFile(own, false, Code(ext));
    }
    const TRead after = ReadTags(own);
    std::string typed = c.Typed;
    if (ext == ".wav") typed = "Gr\xFC\xDF" "e";  // in the INFO's own code page
    EXPECT_EQ(after.Fields.count(c.Changed) ? after.Fields.at(c.Changed) : "(none)", typed);
    for (const auto& unit : before.Units) {
      const std::string& key = unit.first;
      if (key == c.Changed || key == "V1") continue;
      if (ext == ".wma" && (key == "USER:title" || key == "USER:Author" || key == "USER:Description")) continue;
      const bool kept =
          std::any_of(after.Units.begin(), after.Units.end(), [&](const auto& u) { return u.second == unit.second; });
      EXPECT_TRUE(kept) << key << " is not kept byte for byte";
    }
    for (const auto& [key, value] : before.Fields) {
      if (key == c.Changed || key == "V1." + std::string(c.Changed)) continue;
      if (ext == ".wma" && key.rfind("USER:", 0) == 0) continue;  // the doubled fields go
      EXPECT_EQ(after.Fields.count(key) ? after.Fields.at(key) : "(none)", value) << key;
    }
    if (!before.Version.empty()) {
      EXPECT_EQ(after.Version, before.Version);
    }
    EXPECT_EQ(after.Doubled, 0);
    if (ext == ".mp3") {
      // ID3v1 only where the file had one; its untouched fields as they were.
      EXPECT_EQ(after.Fields.count("V1.TITLE"), before.Fields.count("V1.TITLE"));
      for (const char* k : {"V1.TITLE", "V1.ARTIST", "V1.ALBUM", "V1.DATE", "V1.TRACK", "V1.GENRE"})
        if (before.Fields.count(k) && k != "V1." + std::string(c.Changed)) {
          EXPECT_EQ(after.Fields.at(k), before.Fields.at(k)) << k;
        }
    }

    // Save As to each other format, and the batch road's output in each.
    for (const std::string to : {".mp3", ".ogg", ".wma", ".wav"}) {
      if (to == ext) continue;
      SCOPED_TRACE(to);
      const std::string saved = x.Dir.File(std::string("as-") + c.File + to);
      {
        auto e = Make<TAudioEditor2>();
        e->OpenAudioFile(source, 0);
        SetOutput(*e, to);
        e->SaveAudioFile(saved, false, Code(to));
      }
      ExpectCarried(c, saved);
      if (to == ".mp3") {
        EXPECT_EQ(ReadMp3(ReadBytes(saved)).Fields.count("V1.TITLE"), 0u) << "an ID3v1 tag where the source had none";
      }

      const std::string batch = x.Dir.File(std::string("batch-") + c.File + to);
      {
        auto w = Make<TAudioFile2>();
        if (to == ".mp3") w->SetMp3Cbr(44100, 128, 2);
        if (to == ".ogg") w->SetOggFormat(44100, 2, 128, 0, 0, -1);
        if (to == ".wma") w->SetWmaProfile(10);
        if (to == ".wav") w->SetWavFormat(44100, 2, 16);
        w->SetPcmFormat(44100, 2);
        w->CreateForWriting(batch, Code(to));
        w->WriteBlock(TSampleArray(4410, 0.1f));
        w->CloseFile();
        auto info = Make<TAudioInformation2>();
        info->ReadInfo(source);
        info->WriteInfo(batch);
      }
      ExpectCarried(c, batch);
    }
  }
}
