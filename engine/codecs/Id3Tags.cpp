#include "engine/codecs/Id3Tags.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/CodecFile.h"

namespace {

bool IsEmpty(const TCodecTags& t) {
  return t.Title.empty() && t.Artist.empty() && t.Album.empty() && t.Comment.empty() && t.Year == 0 &&
         t.Genre.empty() && t.GenreIndex < 0;
}

// UTF-8 to code points; a broken sequence gives U+FFFD.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0)) {
      out.push_back(0xFFFD), ++i;
      continue;
    }
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
      ok = ok && (d & 0xC0) == 0x80;
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? size_t(extra) + 1 : 1;
  }
  return out;
}

// Text of a frame: Latin-1 when it fits, else UTF-16 with a byte-order mark.
std::vector<unsigned char> EncodedText(const std::string& s) {
  std::vector<char32_t> cps = CodePoints(s);
  bool latin1 = std::all_of(cps.begin(), cps.end(), [](char32_t c) { return c < 0x100; });
  std::vector<unsigned char> out;
  if (latin1) {
    out.push_back(0);
    for (char32_t c : cps) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  out = {1, 0xFF, 0xFE};
  auto unit = [&](unsigned u) { out.push_back(u & 0xFF), out.push_back(u >> 8); };
  for (char32_t c : cps) {
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(unsigned(c));
    }
  }
  return out;
}

void PutSyncSafe(std::vector<unsigned char>& out, size_t n) {
  for (int shift : {21, 14, 7, 0}) out.push_back((unsigned char)((n >> shift) & 0x7F));
}

// A whole tag of the version around its frames, with no flags.
std::vector<unsigned char> Id3v2Tag(int version, const std::vector<unsigned char>& frames) {
  std::vector<unsigned char> tag = {'I', 'D', '3', (unsigned char)version, 0, 0};
  PutSyncSafe(tag, frames.size());
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

// A frame in the layout of the tag's version: 3-character ids and 3-byte sizes
// in version 2, sizes of 7-bit bytes in version 4.
void Frame(std::vector<unsigned char>& tag, int version, const char* id, const std::vector<unsigned char>& body) {
  const size_t n = body.size();
  tag.insert(tag.end(), id, id + (version == 2 ? 3 : 4));
  if (version == 4) {
    PutSyncSafe(tag, n);
  } else {
    for (int shift = version == 2 ? 16 : 24; shift >= 0; shift -= 8) tag.push_back((unsigned char)(n >> shift));
  }
  if (version > 2) tag.insert(tag.end(), {0, 0});
  tag.insert(tag.end(), body.begin(), body.end());
}

void TextFrame(std::vector<unsigned char>& tag, int version, const char* id, const std::string& text) {
  if (!text.empty()) Frame(tag, version, id, EncodedText(text));
}

void Latin1Field(unsigned char* at, size_t width, const std::string& s) {
  std::vector<char32_t> cps = CodePoints(s);
  for (size_t i = 0; i < width && i < cps.size(); ++i) at[i] = cps[i] < 0x100 ? (unsigned char)cps[i] : '?';
}

// Size of an ID3v2 tag at the start of head (10 bytes or more), or 0.
size_t Id3v2Size(const unsigned char* head) {
  if (std::memcmp(head, "ID3", 3) != 0 || ((head[6] | head[7] | head[8] | head[9]) & 0x80)) return 0;
  size_t size = (size_t(head[6]) << 21) | (size_t(head[7]) << 14) | (size_t(head[8]) << 7) | head[9];
  return 10 + size + ((head[5] & 0x10) ? 10 : 0);
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
  }
}

std::string Latin1ToUtf8(const unsigned char* p, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && p[i]; ++i) AppendUtf8(out, p[i]);
  return out;
}

std::string Utf16ToUtf8(const unsigned char* p, size_t n, bool bigEndian) {
  std::string out;
  for (size_t i = 0; i + 1 < n; i += 2) {
    char32_t u = bigEndian ? char32_t(p[i] << 8 | p[i + 1]) : char32_t(p[i] | p[i + 1] << 8);
    if (u == 0) break;
    if (u >= 0xD800 && u < 0xDC00 && i + 3 < n) {
      char32_t lo = bigEndian ? char32_t(p[i + 2] << 8 | p[i + 3]) : char32_t(p[i + 2] | p[i + 3] << 8);
      if (lo >= 0xDC00 && lo < 0xE000) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
  }
  return out;
}

// One string of a frame in its encoding, from p; at the end, where the next begins.
std::string FrameText(int encoding, const unsigned char*& p, const unsigned char* end) {
  const bool wide = encoding == 1 || encoding == 2;
  const unsigned char* stop = p;
  if (wide) {
    while (stop + 1 < end && (stop[0] | stop[1])) stop += 2;
  } else {
    while (stop < end && *stop) ++stop;
  }
  const unsigned char* next = std::min(end, stop + (wide ? 2 : 1));
  std::string text;
  if (encoding == 0) {
    text = Latin1ToUtf8(p, size_t(stop - p));
  } else if (encoding == 3) {
    text.assign(p, stop);
  } else {
    bool big = encoding == 2;
    if (encoding == 1 && stop - p >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
      big = p[0] == 0xFE;
      p += 2;
    }
    text = Utf16ToUtf8(p, size_t(stop - p), big);
  }
  p = next;
  return text;
}

std::vector<unsigned char> RemoveUnsynchronisation(const unsigned char* p, size_t n) {
  std::vector<unsigned char> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(p[i]);
    if (p[i] == 0xFF && i + 1 < n && p[i + 1] == 0) ++i;
  }
  return out;
}

// The frames of a whole ID3v2 tag (its header included), in order.
struct TId3v2Tag {
  int Version = 0;  // 2, 3 or 4; 0: a tag of no version we read
  std::vector<unsigned char> Bytes;  // after the header, tag-wide unsynchronisation removed
  struct TFrame {
    std::string Id;
    size_t At = 0, Size = 0;  // the whole frame, header and body, within Bytes
    size_t Head = 0;          // its header's size
    unsigned char Status = 0, Format = 0;  // its two flag bytes (none in version 2)
  };
  std::vector<TFrame> Frames;
};

TId3v2Tag ParseId3v2(const std::vector<unsigned char>& whole) {
  TId3v2Tag t;
  const int version = whole[3];
  // A compressed version 2 tag has no scheme anyone knows.
  if (version < 2 || version > 4 || (version == 2 && (whole[5] & 0x40))) return t;
  t.Version = version;
  t.Bytes.assign(whole.begin() + 10, whole.end());
  if (whole[5] & 0x80 && version < 4) t.Bytes = RemoveUnsynchronisation(t.Bytes.data(), t.Bytes.size());
  const std::vector<unsigned char>& tag = t.Bytes;
  size_t at = 0;
  if (whole[5] & 0x40 && version > 2 && tag.size() >= 4) {  // an extended header
    size_t n = version == 3 ? 4 + (size_t(tag[0]) << 24 | size_t(tag[1]) << 16 | size_t(tag[2]) << 8 | tag[3])
                            : (size_t(tag[0]) << 21 | size_t(tag[1]) << 14 | size_t(tag[2]) << 7 | tag[3]);
    at = n;
  }
  const size_t head = version == 2 ? 6 : 10, idSize = version == 2 ? 3 : 4;
  while (at + head <= tag.size()) {
    const unsigned char* f = &tag[at];
    // Padding, or what is not a frame, ends the frames.
    if (!std::all_of(f, f + idSize, [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }))
      break;
    size_t size = version == 2 ? (size_t(f[3]) << 16 | size_t(f[4]) << 8 | f[5])
                  : version == 3 ? (size_t(f[4]) << 24 | size_t(f[5]) << 16 | size_t(f[6]) << 8 | f[7])
                                 : (size_t(f[4] & 0x7F) << 21 | size_t(f[5] & 0x7F) << 14 | size_t(f[6] & 0x7F) << 7 |
                                    (f[7] & 0x7F));
    if (size > tag.size() - at - head) break;
    TId3v2Tag::TFrame frame;
    frame.Id.assign(f, f + idSize);
    frame.At = at;
    frame.Size = head + size;
    frame.Head = head;
    if (version > 2) frame.Status = f[8], frame.Format = f[9];
    t.Frames.push_back(frame);
    at += head + size;
  }
  return t;
}

// The body of a frame as its text fields start, or false for one that is
// compressed or encrypted (or has v2.4's data-length prefix).
bool PlainBody(const TId3v2Tag& t, const TId3v2Tag::TFrame& fr, std::vector<unsigned char>& body) {
  const bool plain = t.Version == 2 || (t.Version == 3 ? (fr.Format & 0xC0) == 0 : (fr.Format & 0x0D) == 0);
  if (!plain) return false;
  const unsigned char* f = &t.Bytes[fr.At];
  body.assign(f + fr.Head, f + fr.Size);
  if (t.Version == 4 && (fr.Format & 0x02)) body = RemoveUnsynchronisation(body.data(), body.size());
  return true;
}

// The comment with an empty description, else the first one, of a tag; the
// index of its frame in chosen (-1: none).
std::string Id3v2Comment(const TId3v2Tag& t, int& chosen) {
  chosen = -1;
  std::string first;
  for (size_t i = 0; i < t.Frames.size(); ++i) {
    const TId3v2Tag::TFrame& fr = t.Frames[i];
    std::vector<unsigned char> body;
    if (fr.Id != (t.Version == 2 ? "COM" : "COMM") || !PlainBody(t, fr, body) || body.size() < 5) continue;
    const int encoding = body[0];
    if (encoding > 3) continue;
    const unsigned char* p = body.data() + 4;  // after the encoding and the language
    const unsigned char* end = body.data() + body.size();
    std::string description = FrameText(encoding, p, end);
    std::string text = FrameText(encoding, p, end);
    if (description.empty() && !text.empty()) {
      chosen = int(i);
      return text;
    }
    if (first.empty() && !text.empty()) first = text, chosen = int(i);
  }
  return first;
}

// The ids of the frames the tags' fields stand for, by version 2, 3 and 4: a
// saved tag has these as the fields are then. The year is in either frame.
const char* const kFieldFrames[][3] = {{"TT2", "TIT2", "TIT2"}, {"TP1", "TPE1", "TPE1"}, {"TAL", "TALB", "TALB"},
                                       {"TYE", "TYER", "TYER"}, {"TYE", "TDRC", "TDRC"}, {"TCO", "TCON", "TCON"}};
// Frames that describe the coded audio itself (its length, encoder, seek
// points, timing and levels): the standard has them dropped once the audio
// is written anew, as every save does.
const char* const kAudioFrames[] = {"AENC", "ASPI", "ETCO", "EQUA", "EQU2", "MLLT", "POSS", "SEEK", "SYLT",
                                    "SYTC", "RVAD", "RVA2", "TENC", "TLEN", "TSIZ", "CRA",  "ETC",  "EQU",
                                    "MLL",  "SLT",  "STC",  "RVA",  "TEN",  "TLE",  "TSI"};

bool IsAudioFrame(const std::string& id) {
  return std::any_of(std::begin(kAudioFrames), std::end(kAudioFrames), [&](const char* a) { return id == a; });
}

// The frames a file written from this tag's source carries over: all but the
// fields', the comment the fields hold, frames bound to the old audio, and
// those whose flags ask to be dropped when the tag or the file changes.
TId3v2Frames KeptFrames(const TId3v2Tag& t, int comment) {
  TId3v2Frames kept;
  const int column = t.Version - 2;
  for (size_t i = 0; i < t.Frames.size(); ++i) {
    const TId3v2Tag::TFrame& fr = t.Frames[i];
    const bool field = std::any_of(std::begin(kFieldFrames), std::end(kFieldFrames),
                                   [&](const auto& ids) { return fr.Id == ids[column]; });
    const bool audio = IsAudioFrame(fr.Id);
    const unsigned char dropFlags = t.Version == 3 ? 0xC0 : t.Version == 4 ? 0x60 : 0;
    if (int(i) == comment || field || audio || (fr.Status & dropFlags)) continue;
    kept.Frames.emplace_back(t.Bytes.begin() + std::ptrdiff_t(fr.At), t.Bytes.begin() + std::ptrdiff_t(fr.At + fr.Size));
  }
  if (!kept.Frames.empty()) kept.Version = t.Version;
  return kept;
}

// "(17)", "(17)Rock" and "17" name a genre by its index.
void SetGenre(TCodecTags& tags, const std::string& text) {
  const size_t open = text.size() > 2 && text[0] == '(' ? 1 : 0;
  size_t end = open;
  while (end < text.size() && end < open + 3 && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  const bool number = end > open && (open ? end < text.size() && text[end] == ')' : end == text.size());
  if (number) tags.GenreIndex = std::stoi(text.substr(open, end - open));
  else tags.Genre = text;
}

}  // namespace

TCodecTags ReadId3v2Fields(const std::vector<unsigned char>& whole) {
  TCodecTags tags;
  if (whole.size() < 10 || Id3v2Size(whole.data()) == 0) return tags;
  const TId3v2Tag t = ParseId3v2(whole);
  if (!t.Version) return tags;
  const int column = t.Version - 2;
  for (const TId3v2Tag::TFrame& fr : t.Frames) {
    int field = -1;
    for (int i = 0; i < 6 && field < 0; ++i)
      if (fr.Id == kFieldFrames[i][column]) field = i;
    std::vector<unsigned char> body;
    if (field < 0 || !PlainBody(t, fr, body) || body.empty() || body[0] > 3) continue;
    const unsigned char* p = body.data() + 1;
    const std::string text = FrameText(body[0], p, body.data() + body.size());
    if (text.empty()) continue;
    switch (field) {
      case 0: tags.Title = text; break;
      case 1: tags.Artist = text; break;
      case 2: tags.Album = text; break;
      case 3:
      case 4:  // the year leads a recording time
        if (text.size() >= 4 && std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
          tags.Year = std::stoi(text.substr(0, 4));
        break;
      default: SetGenre(tags, text);
    }
  }
  int comment = -1;
  tags.Comment = Id3v2Comment(t, comment);
  return tags;
}

std::vector<unsigned char> RewriteId3v2(const std::vector<unsigned char>& whole, const TCodecTags* tags,
                                        bool audioChanged) {
  const TId3v2Tag t = whole.size() >= 10 && Id3v2Size(whole.data()) ? ParseId3v2(whole) : TId3v2Tag{};
  if (tags) {
    // A tag of no version read here holds fields no one can bring up to date.
    TCodecTags written = *tags;
    written.KeptId3v2 = {};
    if (t.Version) {
      int comment = -1;
      Id3v2Comment(t, comment);
      written.KeptId3v2 = KeptFrames(t, comment);
    }
    return BuildId3v2(written);
  }
  if (!audioChanged || !t.Version) return whole;
  // The frames that describe the old audio, and those that ask to go when the file changes.
  const unsigned char fileAlter = t.Version == 3 ? 0x40 : t.Version == 4 ? 0x20 : 0;
  std::vector<unsigned char> frames;
  bool dropped = false;
  for (const TId3v2Tag::TFrame& fr : t.Frames) {
    if (IsAudioFrame(fr.Id) || (fr.Status & fileAlter)) {
      dropped = true;
      continue;
    }
    frames.insert(frames.end(), t.Bytes.begin() + std::ptrdiff_t(fr.At), t.Bytes.begin() + std::ptrdiff_t(fr.At + fr.Size));
  }
  if (!dropped) return whole;
  if (frames.empty()) return {};
  return Id3v2Tag(t.Version, frames);
}

TId3Extras ReadId3Extras(TCodecFile& file) {
  TId3Extras c;
  const int64_t size = file.GetSize();
  unsigned char head[10] = {};
  file.Seek(0);
  if (file.Read(head, 10) == 10) {
    // The frames may hold pictures of any size the format allows.
    if (size_t n = Id3v2Size(head); n > 10 && int64_t(n) <= size) {
      std::vector<unsigned char> whole(n);
      file.Seek(0);
      if (file.Read(whole.data(), n) == n) {
        const TId3v2Tag tag = ParseId3v2(whole);
        int comment = -1;
        c.V2Comment = Id3v2Comment(tag, comment);
        c.Kept = KeptFrames(tag, comment);
      }
    }
  }
  if (size >= 128) {
    unsigned char v1[128];
    file.Seek(size - 128);
    if (file.Read(v1, 128) == 128 && std::memcmp(v1, "TAG", 3) == 0)
      c.V1Comment = Latin1ToUtf8(v1 + 97, v1[125] == 0 && v1[126] != 0 ? 28 : 30);
  }
  while (!c.V1Comment.empty() && c.V1Comment.back() == ' ') c.V1Comment.pop_back();
  return c;
}

std::vector<unsigned char> BuildId3v2(const TCodecTags& tags) {
  const TId3v2Frames& kept = tags.KeptId3v2;
  if (IsEmpty(tags) && kept.Frames.empty()) return {};
  // The carried frames keep their own layout: the tag takes their version.
  const int version = kept.Frames.empty() ? 3 : kept.Version;
  const int column = version - 2;
  std::vector<unsigned char> frames;
  TextFrame(frames, version, kFieldFrames[0][column], tags.Title);
  TextFrame(frames, version, kFieldFrames[1][column], tags.Artist);
  TextFrame(frames, version, kFieldFrames[2][column], tags.Album);
  if (tags.Year > 0) TextFrame(frames, version, kFieldFrames[version == 4 ? 4 : 3][column], std::to_string(tags.Year));
  TextFrame(frames, version, kFieldFrames[5][column], tags.Genre);
  if (!tags.Comment.empty()) {
    std::vector<unsigned char> text = EncodedText(tags.Comment);
    std::vector<unsigned char> body = {text[0], 'e', 'n', 'g'};
    // An empty description in the comment's own encoding, then the comment.
    if (text[0] == 1) body.insert(body.end(), {0xFF, 0xFE, 0, 0});
    else body.push_back(0);
    body.insert(body.end(), text.begin() + 1, text.end());
    Frame(frames, version, version == 2 ? "COM" : "COMM", body);
  }
  for (const std::vector<unsigned char>& f : kept.Frames) frames.insert(frames.end(), f.begin(), f.end());
  return Id3v2Tag(version, frames);
}

std::vector<unsigned char> BuildId3v1(const TCodecTags& tags) {
  if (IsEmpty(tags)) return {};
  std::vector<unsigned char> tag(128, 0);
  std::memcpy(tag.data(), "TAG", 3);
  Latin1Field(&tag[3], 30, tags.Title);
  Latin1Field(&tag[33], 30, tags.Artist);
  Latin1Field(&tag[63], 30, tags.Album);
  if (tags.Year > 0 && tags.Year <= 9999) Latin1Field(&tag[93], 4, std::to_string(tags.Year));
  Latin1Field(&tag[97], 28, tags.Comment);  // 1.1: byte 125 zero, 126 the track (none)
  tag[127] = tags.GenreIndex >= 0 && tags.GenreIndex < 255 ? (unsigned char)tags.GenreIndex : 255;
  return tag;
}

void WriteId3Tags(const std::string& path, const TCodecTags& tags) {
  TCodecFile in(path, TCodecFile::TMode::Read);
  int64_t size = in.GetSize();
  unsigned char head[10] = {};
  int64_t start = 0;
  // Skip every ID3v2 tag at the start (some files carry more than one).
  for (;;) {
    in.Seek(start);
    if (in.Read(head, 10) < 10) break;
    size_t skip = Id3v2Size(head);
    if (!skip || start + int64_t(skip) > size) break;
    start += int64_t(skip);
  }
  int64_t end = size;
  if (end - start >= 128) {
    unsigned char tail[3];
    in.Seek(end - 128);
    in.Read(tail, 3);
    if (std::memcmp(tail, "TAG", 3) == 0) end -= 128;
  }
  TCodecOutputFile out(path);
  std::vector<unsigned char> v2 = BuildId3v2(tags), v1 = BuildId3v1(tags);
  out.File().Write(v2.data(), v2.size());
  std::vector<unsigned char> buffer(1 << 20);
  in.Seek(start);
  for (int64_t left = end - start; left > 0;) {
    size_t got = in.Read(buffer.data(), size_t(std::min<int64_t>(left, int64_t(buffer.size()))));
    if (got == 0) throw ECodecError("The file \"" + path + "\" ends unexpectedly.");
    out.File().Write(buffer.data(), got);
    left -= int64_t(got);
  }
  out.File().Write(v1.data(), v1.size());
  in.Close();
  out.Commit();
}
