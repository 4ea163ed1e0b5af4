#include "engine/codecs/tags/Id3Tags.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/codecs/CodecError.h"
#include "engine/codecs/MpegFrameHeader.h"
#include "engine/codecs/tags/ApeTags.h"
#include "engine/codecs/tags/TagText.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/OutputFile.h"

namespace {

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
  const std::vector<unsigned char> units = Utf8ToUtf16Le(s);
  out.insert(out.end(), units.begin(), units.end());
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
    if (version == 2)
      PutBE24(tag, uint32_t(n));
    else
      PutBE32(tag, uint32_t(n));
  }
  if (version > 2) tag.insert(tag.end(), {0, 0});
  tag.insert(tag.end(), body.begin(), body.end());
}

void TextFrame(std::vector<unsigned char>& tag, int version, const char* id, const std::string& text) {
  if (!text.empty()) Frame(tag, version, id, EncodedText(text));
}

// Strings after one encoding byte, in the encoding that holds them all, each
// but the last ended by a terminator.
std::vector<unsigned char> EncodedStrings(const std::vector<std::string>& strings) {
  std::string all;
  for (const std::string& s : strings) all += s;
  const unsigned char enc = EncodedText(all)[0];
  std::vector<unsigned char> body = {enc};
  for (size_t i = 0; i < strings.size(); ++i) {
    if (i) body.insert(body.end(), enc == 1 ? 2 : 1, 0);
    if (enc == 0) {
      for (char32_t c : CodePoints(strings[i])) body.push_back(static_cast<unsigned char>(c));
    } else {
      body.insert(body.end(), {0xFF, 0xFE});
      const std::vector<unsigned char> units = Utf8ToUtf16Le(strings[i]);
      body.insert(body.end(), units.begin(), units.end());
    }
  }
  return body;
}

// Several values of a text frame: apart in version 4, joined by "/" before it.
void ValuesFrame(std::vector<unsigned char>& tag, int version, const char* id, const std::vector<std::string>& values) {
  if (values.empty()) return;
  if (version == 4) {
    Frame(tag, version, id, EncodedStrings(values));
    return;
  }
  TextFrame(tag, version, id, JoinValues(values, "/"));
}

// True where head (10 bytes or more) starts an ID3v2 tag of a version read
// here, whatever size it gives itself.
bool IsId3v2Head(const unsigned char* head) {
  return std::memcmp(head, "ID3", 3) == 0 && head[3] >= 2 && head[3] <= 4 && head[4] != 0xFF;
}

// The size an ID3v2 tag's header gives it, header and footer included; SIZE_MAX
// where its size is no size (a byte of it with its top bit set).
size_t Id3v2Size(const unsigned char* head) {
  if ((head[6] | head[7] | head[8] | head[9]) & 0x80) return SIZE_MAX;
  size_t size = (size_t(head[6]) << 21) | (size_t(head[7]) << 14) | (size_t(head[8]) << 7) | head[9];
  return 10 + size + ((head[5] & 0x10) ? 10 : 0);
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

// Every string of a frame from p on (version 4 keeps several values so).
std::vector<std::string> FrameValues(int encoding, const unsigned char* p, const unsigned char* end) {
  std::vector<std::string> values;
  while (p < end) {
    std::string v = FrameText(encoding, p, end);
    if (!v.empty()) values.push_back(std::move(v));
  }
  return values;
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

// Where the MIME type of a picture frame ends: at its terminating zero, or
// (where a writer left that out) at the first byte no MIME type holds, the
// picture's type.
const unsigned char* MimeEnd(const unsigned char* p, const unsigned char* end) {
  while (p < end && *p >= 0x20 && *p < 0x7F) ++p;
  return p;
}
const unsigned char* AfterMime(const unsigned char* stop, const unsigned char* end) {
  return stop < end && *stop == 0 ? stop + 1 : stop;
}

// What a picture frame's body (its encoding first) gives before the image:
// its format, type and description; where the image starts, null where the
// body ends before it.
const unsigned char* PictureHead(int version, const unsigned char* body, const unsigned char* end, TTagPicture& pic) {
  const unsigned char* p = body + 1;
  if (version == 2) {
    if (end - p < 4) return nullptr;
    const std::string format(p, p + 3);
    pic.Mime = format == "PNG" ? "image/png" : format == "GIF" ? "image/gif" : "image/jpeg";
    p += 3;
  } else {
    const unsigned char* stop = MimeEnd(p, end);
    pic.Mime.assign(p, stop);
    p = AfterMime(stop, end);
  }
  if (p >= end) return nullptr;
  pic.Type = *p++;
  pic.Description = FrameText(body[0], p, end);
  return p;
}

// Where an image whose own bytes mark its end (a JPEG's end-of-image marker,
// a PNG's IEND chunk) ends, when zeros alone follow it up to end; end
// otherwise (an image of another kind, or other bytes after it).
const unsigned char* ImageEnd(const unsigned char* image, const unsigned char* end) {
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static const unsigned char kPngEnd[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  const unsigned char* last = end;
  while (last > image && last[-1] == 0) --last;
  const size_t n = size_t(last - image);
  if (last == end) return end;
  const bool jpeg = n >= 4 && image[0] == 0xFF && image[1] == 0xD8 && last[-2] == 0xFF && last[-1] == 0xD9;
  const bool png = n >= sizeof kPng + sizeof kPngEnd && std::memcmp(image, kPng, sizeof kPng) == 0 &&
                   std::memcmp(last - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) == 0;
  return jpeg || png ? last : end;
}

// The frames of a whole ID3v2 tag (its header included), in order.
struct TId3v2Tag {
  int Version = 0;                   // 2, 3 or 4; 0: a tag of no version we read
  std::vector<unsigned char> Bytes;  // after the header, tag-wide unsynchronisation removed
  struct TFrame {
    std::string Id;
    size_t At = 0, Size = 0;               // the whole frame, header and body, within Bytes
    size_t Head = 0;                       // its header's size
    unsigned char Status = 0, Format = 0;  // its two flag bytes (none in version 2)
    bool Repaired = false;                 // its header gave a size its bytes do not have
  };
  std::vector<TFrame> Frames;
  bool Repaired = false;            // a frame's size was mended, or bytes that are no frame left out
  std::vector<std::string> Faults;  // what of it could not be read whole
  std::vector<std::string> Mended;  // sizes that are wrong, which its bytes mend whole (its header's among them)
};

// Four bytes of seven bits each, whatever their top bits.
uint32_t SyncSafe(const unsigned char* p) {
  return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 | (p[3] & 0x7F);
}

bool IsFrameId(const unsigned char* f, size_t n) {
  return std::all_of(f, f + n, [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

// The size a frame header of the version gives (version 4's read as 7-bit
// bytes, whatever their top bits).
size_t FrameSize(const unsigned char* f, int version) {
  return version == 2 ? GetBE24(f + 3) : version == 3 ? GetBE32(f + 4) : SyncSafe(f + 4);
}

// True when a frame header as the version writes it (no flag it lacks) is at f.
bool FrameHeader(const unsigned char* f, int version) {
  if (!IsFrameId(f, version == 2 ? 3 : 4)) return false;
  if (version == 3 && ((f[8] | f[9]) & 0x1F)) return false;
  if (version == 4 && ((f[8] & 0x8F) || (f[9] & 0xB0))) return false;
  return true;
}

// Chapters and their tables hold frames of their own at their end.
bool HoldsFrames(const std::string& id) { return id == "CHAP" || id == "CTOC"; }

// Each frame ends where the shared rule of damaged tags finds its end (its
// size running into the next frame's header or past the tag is cut there,
// one short of its bytes takes them), and is written with the size its bytes
// have; bytes before the first frame that are no frame are left out.
TId3v2Tag ParseId3v2(const std::vector<unsigned char>& whole) {
  TId3v2Tag t;
  const int version = whole[3];
  // A compressed version 2 tag has no scheme anyone knows.
  if (version < 2 || version > 4 || (version == 2 && (whole[5] & 0x40))) return t;
  t.Version = version;
  t.Bytes.assign(whole.begin() + 10, whole.end());
  // An appended tag's footer is no frame.
  if (version == 4 && (whole[5] & 0x10) && t.Bytes.size() >= 10 &&
      std::memcmp(&t.Bytes[t.Bytes.size() - 10], "3DI", 3) == 0)
    t.Bytes.resize(t.Bytes.size() - 10);
  if (whole[5] & 0x80 && version < 4) t.Bytes = RemoveUnsynchronisation(t.Bytes.data(), t.Bytes.size());
  const std::vector<unsigned char>& tag = t.Bytes;
  const size_t head = version == 2 ? 6 : 10, idSize = version == 2 ? 3 : 4;
  // Where the frame whose header is at p ends.
  auto step = [&](size_t p) -> size_t {
    if (tag.size() - p < head || !FrameHeader(&tag[p], version)) return SIZE_MAX;
    const size_t size = FrameSize(&tag[p], version);
    return size > tag.size() - p - head ? tag.size() + 1 : p + head + size;
  };
  size_t at = 0;
  if (whole[5] & 0x40 && version > 2 && tag.size() >= 4) {  // an extended header
    size_t n = version == 3 ? 4 + size_t(GetBE32(tag.data())) : SyncSafe(tag.data());
    at = std::min(n, tag.size());
    // A size that frames do not follow: they start where they run, from the
    // least size such a header has on.
    if (step(at) == SIZE_MAX)
      if (const size_t found = UnitsRunFrom(std::min<size_t>(6, tag.size()), tag.size(), tag.size(), step);
          found < tag.size() && found != at) {
        at = found;
        t.Mended.push_back("the size of its extended header is wrong");
        t.Repaired = true;
      }
  }
  // The padding: zero bytes where the frames end as their sizes say, else
  // those that end the tag. A zero there that frames follow is no padding
  // but a frame's size run into the next frames (the last byte of a text).
  size_t padding = at, zeros = tag.size();
  while (zeros > at && tag[zeros - 1] == 0) --zeros;
  while (tag.size() - padding >= head && FrameHeader(&tag[padding], version) &&
         FrameSize(&tag[padding], version) <= tag.size() - padding - head)
    padding += head + FrameSize(&tag[padding], version);
  if (padding >= tag.size() || tag[padding] != 0 || UnitsRunFrom(padding, zeros, tag.size(), step) < zeros)
    padding = zeros;
  if (at < padding && step(at) == SIZE_MAX) {
    // Bytes before the first frame that are no frame (an extended header of
    // a wrong size among them) belong to none.
    at = UnitsRunFrom(at, padding, tag.size(), step);
    if (at < padding) t.Faults.push_back("bytes that are no frame come before its frames");
    t.Repaired = true;
  }
  while (at < padding && at + head <= tag.size()) {
    const unsigned char* f = &tag[at];
    if (!IsFrameId(f, idSize)) break;
    TId3v2Tag::TFrame frame;
    frame.Id.assign(f, f + idSize);
    frame.At = at;
    frame.Head = head;
    if (version > 2) frame.Status = f[8], frame.Format = f[9];
    const size_t size = FrameSize(f, version);
    const size_t declared = size > tag.size() - at - head ? tag.size() + 1 : at + head + size;
    TUnitEnd how;
    size_t end = UnitEnd(at + head, declared, padding, tag.size(), step, !HoldsFrames(frame.Id), how);
    // The last frame, whose size runs into the padding: nothing in the tag
    // tells its zeros from the frame's own, but a picture's image does where
    // it marks its own end and zeros alone follow it.
    if (how == TUnitEnd::Whole && end > zeros && end > at + head && frame.Id == (version == 2 ? "PIC" : "APIC") &&
        !frame.Format && tag[at + head] <= 3) {
      TTagPicture pic;
      const unsigned char* body = &tag[at + head];
      if (const unsigned char* image = PictureHead(version, body, body + (end - at - head), pic))
        if (const size_t stop = size_t(ImageEnd(image, body + (end - at - head)) - tag.data()); stop < end) {
          end = stop;
          frame.Repaired = t.Repaired = true;
          t.Mended.push_back("the size of its " + frame.Id + " frame is wrong");
        }
    }
    if (how != TUnitEnd::Whole) {
      frame.Repaired = t.Repaired = true;
      (UnitEndLoses(how) ? t.Faults : t.Mended)
          .push_back(how == TUnitEnd::Beyond ? "its " + frame.Id + " frame runs past its end"
                                             : "the size of its " + frame.Id + " frame is wrong");
    }
    frame.Size = std::max(end, at + head) - at;
    t.Frames.push_back(frame);
    at += frame.Size;
  }
  // The tag is what its bytes are, whatever size its header gives (its
  // unsynchronised bytes are never fewer than those read).
  const size_t stated = Id3v2Size(whole.data());
  if (stated == SIZE_MAX || stated > whole.size())
    t.Mended.insert(t.Mended.begin(), "its size runs past its end");
  else if (stated < 10 + at)
    t.Mended.insert(t.Mended.begin(), "its size is too small for its frames");
  t.Repaired = t.Repaired || !t.Mended.empty();
  return t;
}

void Append(std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
}

// A frame of the tag as it was, its header giving the size its bytes have.
void AppendFrame(std::vector<unsigned char>& out, const TId3v2Tag& t, const TId3v2Tag::TFrame& fr) {
  const auto at = t.Bytes.begin() + std::ptrdiff_t(fr.At);
  if (!fr.Repaired) {
    out.insert(out.end(), at, at + std::ptrdiff_t(fr.Size));
    return;
  }
  std::vector<unsigned char> frame;
  Frame(frame, t.Version, fr.Id.c_str(),
        std::vector<unsigned char>(at + std::ptrdiff_t(fr.Head), at + std::ptrdiff_t(fr.Size)));
  if (t.Version > 2) frame[8] = fr.Status, frame[9] = fr.Format;
  Append(out, frame);
}

// The most a tag holds, and so the most a frame of it inflates to.
constexpr size_t kMostTagBytes = size_t(1) << 28;

// zlib's data inflated in place; false where it does not inflate whole.
bool Inflate(std::vector<unsigned char>& data, size_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  // Room for what it says it inflates to, within reason for a size that may lie.
  std::vector<unsigned char> out(std::clamp<size_t>(expected, 256, data.size() * 64 + 256));
  z.next_in = data.data();
  z.avail_in = uInt(data.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  int rc = Z_OK;
  while ((rc = inflate(&z, Z_NO_FLUSH)) == Z_OK || (rc == Z_BUF_ERROR && z.avail_out == 0)) {
    if (z.avail_out > 0) continue;
    // Its size was given short: more room, up to what a tag holds.
    const size_t done = out.size();
    if (done >= kMostTagBytes) break;
    out.resize(std::min(done * 2, kMostTagBytes));
    z.next_out = out.data() + done;
    z.avail_out = uInt(out.size() - done);
  }
  const size_t done = out.size() - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return false;
  out.resize(done);
  data.swap(out);
  return true;
}

// The body of a frame as its fields start: what its format flags put before
// them left out (the size it inflates to, the data length), per-frame
// unsynchronisation removed and zlib's compression undone. False for a frame
// encrypted, or compressed and not inflating.
bool FrameData(const TId3v2Tag& t, const TId3v2Tag::TFrame& fr, std::vector<unsigned char>& body) {
  const unsigned char* f = &t.Bytes[fr.At];
  body.assign(f + fr.Head, f + fr.Size);
  if (t.Version == 2) return true;
  const bool encrypted = fr.Format & (t.Version == 3 ? 0x40 : 0x04);
  const bool compressed = fr.Format & (t.Version == 3 ? 0x80 : 0x08);
  // Version 4 gives the data length before a compressed frame, whatever its flag says.
  const bool length = compressed || (t.Version == 4 && (fr.Format & 0x01));
  if (encrypted || (length && body.size() < 4)) return false;
  size_t expected = 0;
  if (length) {
    expected = t.Version == 3 ? GetBE32(body.data()) : SyncSafe(body.data());
    body.erase(body.begin(), body.begin() + 4);
  }
  if (t.Version == 4 && (fr.Format & 0x02)) body = RemoveUnsynchronisation(body.data(), body.size());
  return !compressed || Inflate(body, expected);
}

// A user text that is a comment: described "comment" (as some writers put
// one), or not described at all.
bool IsUserComment(const std::string& description) { return description.empty() || SameName(description, "comment"); }

// A comment frame of numbers a player keeps for itself (its gain and gapless
// playback), described "iTunNORM", "iTunSMPB" and the like: no words of anyone's.
bool IsPlayerData(const std::string& description) { return description.rfind("iTun", 0) == 0; }

// The comment with an empty description, else the first one, of a tag; the
// index of its frame in chosen (-1: none). Where the tag has no comment
// frame, a user text that is a comment is the comment.
std::string Id3v2Comment(const TId3v2Tag& t, int& chosen) {
  chosen = -1;
  std::string first, user;
  int userAt = -1;
  for (size_t i = 0; i < t.Frames.size(); ++i) {
    const TId3v2Tag::TFrame& fr = t.Frames[i];
    std::vector<unsigned char> body;
    const bool comment = fr.Id == (t.Version == 2 ? "COM" : "COMM");
    const bool userText = fr.Id == (t.Version == 2 ? "TXX" : "TXXX");
    if ((!comment && !userText) || !FrameData(t, fr, body) || body.size() < (comment ? 5u : 2u)) continue;
    const int encoding = body[0];
    if (encoding > 3) continue;
    const unsigned char* p = body.data() + (comment ? 4 : 1);  // after the encoding (and the language)
    const unsigned char* end = body.data() + body.size();
    std::string description = FrameText(encoding, p, end);
    std::string text = FrameText(encoding, p, end);
    if (userText) {
      if (userAt < 0 && IsUserComment(description) && !text.empty()) user = text, userAt = int(i);
      continue;
    }
    if (IsPlayerData(description)) continue;
    if (description.empty() && !text.empty()) {
      chosen = int(i);
      return text;
    }
    if (first.empty() && !text.empty()) first = text, chosen = int(i);
  }
  if (chosen < 0 && userAt >= 0) {
    chosen = userAt;
    return user;
  }
  return first;
}

// The ids of the frames the tags' fields stand for, by version 2, 3 and 4, in
// the order of TTagField (the year in either of two).
const char* const kFieldFrames[][3] = {{"TT2", "TIT2", "TIT2"}, {"TP1", "TPE1", "TPE1"}, {"TAL", "TALB", "TALB"},
                                       {"COM", "COMM", "COMM"}, {"TYE", "TYER", "TDRC"}, {"TCO", "TCON", "TCON"}};
const char* const kYearFrames[] = {"TYE", "TYER", "TDRC", "TDA", "TDAT"};
// The frames of the other fields that formats share: track, composer, lyrics,
// picture, user text.
const char* const kExtraFrames[][3] = {{"TRK", "TRCK", "TRCK"},
                                       {"TCM", "TCOM", "TCOM"},
                                       {"ULT", "USLT", "USLT"},
                                       {"PIC", "APIC", "APIC"},
                                       {"TXX", "TXXX", "TXXX"}};
enum { kTrack, kComposer, kLyrics, kPicture, kUserText };
// Frames that describe the coded audio itself (its length, encoder, seek
// points, timing and levels): the standard has them dropped once the audio
// is written anew, as every save but one of the tags alone does.
const char* const kAudioFrames[] = {"AENC", "ASPI", "ETCO", "EQUA", "EQU2", "MLLT", "POSS", "SEEK", "SYLT",
                                    "SYTC", "RVAD", "RVA2", "TENC", "TLEN", "TSIZ", "CRA",  "ETC",  "EQU",
                                    "MLL",  "SLT",  "STC",  "RVA",  "TEN",  "TLE",  "TSI"};

bool IsAudioFrame(const std::string& id) {
  return std::any_of(std::begin(kAudioFrames), std::end(kAudioFrames), [&](const char* a) { return id == a; });
}

// The field a frame of the tag stands for (-1: none); comment is the index of
// the comment frame the tags hold.
int FieldOf(const TId3v2Tag& t, size_t index, int comment) {
  const std::string& id = t.Frames[index].Id;
  if (int(index) == comment) return int(TTagField::Comment);
  if (id == kFieldFrames[int(TTagField::Comment)][t.Version - 2]) return -1;
  if (std::any_of(std::begin(kYearFrames), std::end(kYearFrames), [&](const char* y) { return id == y; }))
    return int(TTagField::Year);
  for (int f = 0; f < 6; ++f)
    if (id == kFieldFrames[f][t.Version - 2]) return f;
  return -1;
}

// "(17)", "(17)Rock" and "17" name a genre by its index.
void SetGenre(TCodecTags& tags, const std::string& text) {
  const size_t open = text.size() > 2 && text[0] == '(' ? 1 : 0;
  size_t end = open;
  while (end < text.size() && end < open + 3 && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  const bool number = end > open && (open ? end < text.size() && text[end] == ')' : end == text.size());
  if (number)
    tags.GenreIndex = std::stoi(text.substr(open, end - open));
  else
    tags.Genre = text;
}

bool LeadingYear(const std::string& text) {
  return text.size() >= 4 && std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; });
}

// The standard field a frame of the version holds, or null.
const TStandardField* StandardFrame(const std::string& id, int version) {
  for (const TStandardField& f : StandardFields())
    if (id == f.Id3[version - 2]) return &f;
  return nullptr;
}

// The chapter a CHAP frame's body marks: its times, and the title its own
// TIT2 frame gives. False for a body too short for its times.
bool ReadChapter(const std::vector<unsigned char>& body, int version, TTagChapter& chapter) {
  const unsigned char* p = std::find(body.data(), body.data() + body.size(), 0);
  const unsigned char* end = body.data() + body.size();
  if (end - p < 17) return false;
  chapter.StartMs = GetBE32(p + 1);
  chapter.EndMs = GetBE32(p + 5);
  for (p += 17; end - p >= 10 && IsFrameId(p, 4);) {
    const size_t n = FrameSize(p, version);
    if (n > size_t(end - p - 10)) break;
    if (std::memcmp(p, "TIT2", 4) == 0 && n > 1 && p[10] <= 3)
      chapter.Title = JoinValues(FrameValues(p[10], p + 11, p + 10 + n));
    p += 10 + n;
  }
  return true;
}

// The fields and the shared extras of a parsed tag.
void ReadFields(const TId3v2Tag& t, TCodecTags& tags) {
  const int column = t.Version - 2;
  int comment = -1;
  tags.Comment = Id3v2Comment(t, comment);
  TTagExtras& x = tags.Extras;
  std::string day;  // version 3's TDAT, "DDMM"
  for (size_t i = 0; i < t.Frames.size(); ++i) {
    const TId3v2Tag::TFrame& fr = t.Frames[i];
    std::vector<unsigned char> body;
    if (!FrameData(t, fr, body) || body.empty()) continue;
    if (fr.Id == "CHAP") {
      if (TTagChapter chapter; ReadChapter(body, t.Version, chapter)) x.Chapters.push_back(std::move(chapter));
      continue;
    }
    if (fr.Id == (t.Version == 2 ? "POP" : "POPM")) {
      // Who rated, then the rating: the first rating given is the file's.
      const auto who = std::find(body.begin(), body.end(), 0);
      if (x.Rating == 0 && who != body.end() && who + 1 != body.end()) x.Rating = who[1];
      continue;
    }
    if (body[0] > 3) continue;
    const int enc = body[0];
    const unsigned char* p = body.data() + 1;
    const unsigned char* end = body.data() + body.size();
    auto is = [&](const char* const(&ids)[3]) { return fr.Id == ids[column]; };
    auto values = [&] { return FrameValues(enc, p, end); };
    if (is(kFieldFrames[0]))
      tags.Title = SetValues(x, "TITLE", values());
    else if (is(kFieldFrames[1]))
      tags.Artist = SetValues(x, "ARTIST", values());
    else if (is(kFieldFrames[2]))
      tags.Album = SetValues(x, "ALBUM", values());
    else if (is(kFieldFrames[5])) {
      const std::vector<std::string> genres = values();
      if (genres.size() == 1)
        SetGenre(tags, genres[0]);
      else
        tags.Genre = SetValues(x, "GENRE", genres);
    } else if (fr.Id == "TYE" || fr.Id == "TYER" || fr.Id == "TDRC") {
      const std::string text = FrameText(enc, p, end);
      if (LeadingYear(text)) {
        tags.Year = std::stoi(text.substr(0, 4));
        if (text.size() > 4) x.Date = text;
      }
    } else if (fr.Id == "TDA" || fr.Id == "TDAT")
      day = FrameText(enc, p, end);
    else if (is(kExtraFrames[kTrack]))
      x.Track = FrameText(enc, p, end);
    else if (is(kExtraFrames[kComposer]))
      x.Composer = SetValues(x, "COMPOSER", values());
    else if (is(kExtraFrames[kLyrics]) && body.size() >= 4 && x.Lyrics.empty()) {
      p += 3;                  // the language
      FrameText(enc, p, end);  // the description
      x.Lyrics = FrameText(enc, p, end);
    } else if (is(kExtraFrames[kUserText]) && int(i) != comment) {
      const std::string name = FrameText(enc, p, end);
      for (std::string& v : values()) {
        if (IsUserComment(name))
          x.MoreComments.push_back(std::move(v));
        else
          x.UserFields.emplace_back(name, std::move(v));
      }
    } else if (is(kFieldFrames[int(TTagField::Comment)]) && int(i) != comment && body.size() >= 4) {
      p += 3;  // the language
      if (!IsPlayerData(FrameText(enc, p, end)))
        if (std::string text = FrameText(enc, p, end); !text.empty()) x.MoreComments.push_back(std::move(text));
    } else if (const TStandardField* standard = IsAudioFrame(fr.Id) ? nullptr : StandardFrame(fr.Id, t.Version)) {
      for (std::string& v : values()) x.UserFields.emplace_back(standard->Name, std::move(v));
    } else if (is(kExtraFrames[kPicture])) {
      TTagPicture pic;
      const unsigned char* image = PictureHead(t.Version, body.data(), end, pic);
      if (!image) continue;
      pic.Data.assign(image, end);
      x.Pictures.push_back(std::move(pic));
    }
  }
  std::stable_sort(x.Chapters.begin(), x.Chapters.end(),
                   [](const TTagChapter& a, const TTagChapter& b) { return a.StartMs < b.StartMs; });
  if (tags.Year > 0 && x.Date.empty() && day.size() == 4)
    x.Date = std::to_string(tags.Year) + "-" + day.substr(2, 2) + "-" + day.substr(0, 2);
}

// The fields of a 128-byte ID3v1 tag, in Latin-1 (its track where it is of version 1.1).
TCodecTags ReadId3v1(const unsigned char* v1) {
  TCodecTags t;
  auto text = [&](size_t at, size_t width) {
    std::string s = Latin1ToUtf8(v1 + at, width);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  t.Title = text(3, 30);
  t.Artist = text(33, 30);
  t.Album = text(63, 30);
  const std::string year = text(93, 4);
  if (LeadingYear(year)) t.Year = std::stoi(year);
  const bool track = v1[125] == 0 && v1[126] != 0;
  t.Comment = text(97, track ? 28 : 30);
  if (track) t.Extras.Track = std::to_string(v1[126]);
  if (v1[127] != 255) t.GenreIndex = v1[127];
  return t;
}

// A frame of a text, a description and a text after it (comment, lyrics, user text).
std::vector<unsigned char> DescribedText(const std::string& language, const std::string& description,
                                         const std::string& text) {
  std::vector<unsigned char> body = EncodedStrings({description, text});
  body.insert(body.begin() + 1, language.begin(), language.end());  // after the encoding
  return body;
}

bool HasFrame(const TId3v2Tag& t, const char* id) {
  return std::any_of(t.Frames.begin(), t.Frames.end(), [&](const TId3v2Tag::TFrame& f) { return f.Id == id; });
}

// The user fields by name (of any case), each with its values, in order.
std::vector<std::pair<std::string, std::vector<std::string>>> GroupedUserFields(const TTagExtras& x) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const auto& field : x.UserFields) {
    if (field.second.empty()) continue;
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return SameName(e.first, field.first); });
    if (g == groups.end())
      groups.push_back({field.first, {field.second}});
    else
      g->second.push_back(field.second);
  }
  return groups;
}

// The tag of tags in the version of source (3 where there is none): the
// frames of source as they were but for those of the fields the user
// changed and those the save makes untrue, then the changed fields, and
// with fill the fields and extras the source had no frame for.
std::vector<unsigned char> BuildFrom(const std::vector<unsigned char>& source, const TCodecTags& tags,
                                     bool audioChanged, bool fill) {
  const TId3v2Tag t = source.size() >= 10 && IsId3v2Head(source.data()) ? ParseId3v2(source) : TId3v2Tag{};
  const int version = t.Version ? t.Version : 3, column = version - 2;
  int comment = -1;
  if (t.Version) Id3v2Comment(t, comment);
  // A comment kept in a user text frame stays in one of its description.
  std::string commentName;
  const bool commentInUserText = comment >= 0 && t.Frames[size_t(comment)].Id == kExtraFrames[kUserText][column];
  if (commentInUserText) {
    std::vector<unsigned char> body;
    FrameData(t, t.Frames[size_t(comment)], body);
    const unsigned char* p = body.data() + 1;
    commentName = FrameText(body[0], p, body.data() + body.size());
  }
  bool held[6] = {};
  std::vector<unsigned char> kept;
  const unsigned char dropFlags = t.Version == 3 ? 0x80 : t.Version == 4 ? 0x40 : 0;
  const unsigned char fileFlags = t.Version == 3 ? 0x40 : t.Version == 4 ? 0x20 : 0;
  for (size_t i = 0; i < t.Frames.size(); ++i) {
    const TId3v2Tag::TFrame& fr = t.Frames[i];
    const int field = FieldOf(t, i, comment);
    if (field >= 0 && FieldChanged(tags, TTagField(field))) continue;
    if (field >= 0) held[field] = true;
    if ((audioChanged && (IsAudioFrame(fr.Id) || (fr.Status & fileFlags))) || (fr.Status & dropFlags)) continue;
    AppendFrame(kept, t, fr);
  }
  // The fields written anew first, then the frames kept.
  const TTagExtras& x = tags.Extras;
  std::vector<unsigned char> frames;
  auto write = [&](TTagField f) { return !held[int(f)] && (fill || FieldChanged(tags, f)); };
  auto field = [&](TTagField f, const char* name, const std::string& text) {
    if (write(f)) ValuesFrame(frames, version, kFieldFrames[int(f)][column], FieldValues(x, name, text));
  };
  field(TTagField::Title, "TITLE", tags.Title);
  field(TTagField::Artist, "ARTIST", tags.Artist);
  field(TTagField::Album, "ALBUM", tags.Album);
  if (write(TTagField::Year) && tags.Year > 0) {
    const std::string date = DateText(tags);
    TextFrame(frames, version, kFieldFrames[int(TTagField::Year)][column], version == 4 ? date : date.substr(0, 4));
    // Version 3 keeps the day as "DDMM".
    if (version == 3 && date.size() >= 10 && date[4] == '-' && date[7] == '-')
      TextFrame(frames, version, "TDAT", date.substr(8, 2) + date.substr(5, 2));
  }
  field(TTagField::Genre, "GENRE",
        !tags.Genre.empty()    ? tags.Genre
        : tags.GenreIndex >= 0 ? "(" + std::to_string(tags.GenreIndex) + ")"
                               : "");
  if (write(TTagField::Comment) && !tags.Comment.empty()) {
    if (!commentInUserText)
      Frame(frames, version, kFieldFrames[int(TTagField::Comment)][column], DescribedText("eng", "", tags.Comment));
    else
      Frame(frames, version, kExtraFrames[kUserText][column], DescribedText("", commentName, tags.Comment));
  }
  frames.insert(frames.end(), kept.begin(), kept.end());
  if (!fill) return frames.empty() ? std::vector<unsigned char>{} : Id3v2Tag(version, frames);
  // The extras where the source has no frame of their kind.
  auto absent = [&](const char* id) { return !HasFrame(t, id); };
  auto extra = [&](int kind) { return absent(kExtraFrames[kind][column]); };
  if (extra(kTrack)) TextFrame(frames, version, kExtraFrames[kTrack][column], x.Track);
  if (extra(kComposer))
    ValuesFrame(frames, version, kExtraFrames[kComposer][column], FieldValues(x, "COMPOSER", x.Composer));
  if (extra(kLyrics) && !x.Lyrics.empty())
    Frame(frames, version, kExtraFrames[kLyrics][column], DescribedText("eng", "", x.Lyrics));
  if (extra(kPicture))
    for (const TTagPicture& pic : x.Pictures) {
      std::vector<unsigned char> d = EncodedText(pic.Description);
      std::vector<unsigned char> body = {d[0]};
      if (version == 2) {
        const std::string format = pic.Mime == "image/png" ? "PNG" : pic.Mime == "image/gif" ? "GIF" : "JPG";
        body.insert(body.end(), format.begin(), format.end());
      } else {
        body.insert(body.end(), pic.Mime.begin(), pic.Mime.end());
        body.push_back(0);
      }
      body.push_back((unsigned char)pic.Type);
      body.insert(body.end(), d.begin() + 1, d.end());
      if (d[0] == 1)
        body.insert(body.end(), {0, 0});
      else
        body.push_back(0);
      Append(body, pic.Data);
      Frame(frames, version, kExtraFrames[kPicture][column], body);
    }
  // A rating by no one in particular.
  if (const char* popm = version == 2 ? "POP" : "POPM"; absent(popm) && x.Rating > 0)
    Frame(frames, version, popm, {0, (unsigned char)x.Rating});
  // Chapters of a tag of another file, with a table of them in their order.
  if (version > 2 && absent("CHAP") && absent("CTOC") && !x.Chapters.empty()) {
    const size_t count = std::min<size_t>(x.Chapters.size(), 255);
    auto id = [](size_t i) { return "ch" + std::to_string(i); };
    std::vector<unsigned char> toc = {'t', 'o', 'c', 0, 0x03, (unsigned char)count};  // top level, ordered
    for (size_t i = 0; i < count; ++i) {
      const std::string e = id(i);
      toc.insert(toc.end(), e.c_str(), e.c_str() + e.size() + 1);
    }
    Frame(frames, version, "CTOC", toc);
    for (size_t i = 0; i < count; ++i) {
      const TTagChapter& c = x.Chapters[i];
      const std::string e = id(i);
      std::vector<unsigned char> body(e.c_str(), e.c_str() + e.size() + 1);
      for (uint32_t v : {c.StartMs, c.EndMs, 0xFFFFFFFFu, 0xFFFFFFFFu}) PutBE32(body, v);
      TextFrame(body, version, "TIT2", c.Title);
      Frame(frames, version, "CHAP", body);
    }
  }
  // The user fields of a tag of the file's own are its frames; those of
  // another format's tags, each of a standard field goes to that field's
  // frame alone.
  if (!t.Version) {
    // More comments than one: user texts described "comment", as they are read.
    auto groups = GroupedUserFields(x);
    if (!x.MoreComments.empty()) groups.push_back({"comment", x.MoreComments});
    for (const auto& [name, values] : groups) {
      if (const TStandardField* standard = StandardFieldOf(name)) {
        ValuesFrame(frames, version, standard->Id3[column], values);
        continue;
      }
      std::vector<std::string> strings = {name};
      if (version == 4)
        strings.insert(strings.end(), values.begin(), values.end());
      else
        strings.push_back(JoinValues(values, "/"));
      Frame(frames, version, kExtraFrames[kUserText][column], EncodedStrings(strings));
    }
  }
  if (frames.empty()) return {};
  return Id3v2Tag(version, frames);
}

// ---- Several tags in one file ----

// Frame ids of version 2 and of versions 3 and 4 that stand for one another,
// beside those of the fields, extras and standard fields.
const char* const kOtherFrameIds[][2] = {
    {"POP", "POPM"}, {"TDA", "TDAT"}, {"TIM", "TIME"}, {"TRD", "TRDA"}, {"UFI", "UFID"}, {"WXX", "WXXX"},
    {"GEO", "GEOB"}, {"CNT", "PCNT"}, {"TOA", "TOPE"}, {"TOL", "TOLY"}, {"TOT", "TOAL"}, {"TSS", "TSSE"},
    {"TT1", "TIT1"}, {"TT3", "TIT3"}, {"TP4", "TPE4"}, {"TKE", "TKEY"}, {"TMT", "TMED"}, {"TFT", "TFLT"},
    {"TLE", "TLEN"}, {"TSI", "TSIZ"}, {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WAF", "WOAF"}, {"WCM", "WCOM"},
    {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"TEN", "TENC"}};

// The id a frame of version from has in version to; empty where it has none.
std::string IdIn(const std::string& id, int from, int to) {
  if (from == to) return id;
  if (from > 2 && to > 2) {
    if (id == (from == 3 ? "TYER" : "TDRC")) return to == 3 ? "TYER" : "TDRC";
    if (id == (from == 3 ? "TORY" : "TDOR")) return to == 3 ? "TORY" : "TDOR";
    return id;
  }
  auto pick = [&](const char* const(&ids)[3]) -> std::string {
    return id == ids[from - 2] && ids[to - 2] ? ids[to - 2] : "";
  };
  for (const auto& ids : kFieldFrames)
    if (std::string other = pick(ids); !other.empty()) return other;
  for (const auto& ids : kExtraFrames)
    if (std::string other = pick(ids); !other.empty()) return other;
  for (const TStandardField& f : StandardFields())
    if (std::string other = pick(f.Id3); !other.empty()) return other;
  for (const auto& pair : kOtherFrameIds)
    if (id == pair[from == 2 ? 0 : 1]) return pair[to == 2 ? 0 : 1];
  return "";
}

// What makes a frame the same as another for a tag that holds both: its id,
// and for the frames a tag may hold several of, what tells them apart.
std::string FrameKey(const TId3v2Tag& t, const TId3v2Tag::TFrame& fr) {
  std::string key = IdIn(fr.Id, t.Version, 4);
  if (key.empty()) key = fr.Id;
  if (key == "TYER") key = "TDRC";
  std::vector<unsigned char> body;
  if (!FrameData(t, fr, body))
    return key + ":" +
           std::string(t.Bytes.begin() + std::ptrdiff_t(fr.At), t.Bytes.begin() + std::ptrdiff_t(fr.At + fr.Size));
  const unsigned char* p = body.data();
  const unsigned char* end = p + body.size();
  if (key[0] == 'T' && key != "TXXX") return key;
  if (body.empty()) return key;
  if (key == "COMM" || key == "USLT") {
    if (body.size() < 4) return key;
    const std::string language(p + 1, p + 4);
    p += 4;
    return key + ":" + FrameText(body[0], p, end) + ":" + language;
  }
  if (key == "TXXX" || key == "WXXX" || key == "GEOB") {
    ++p;
    return key + ":" + FrameText(body[0], p, end);
  }
  if (key == "APIC") {
    ++p;
    if (t.Version == 2)
      p = std::min(end, p + 3);
    else
      p = AfterMime(MimeEnd(p, end), end);
    if (p < end) ++p;  // the picture's type
    return key + ":" + FrameText(body[0], p, end);
  }
  if (key == "UFID" || key == "POPM") return key + ":" + std::string(p, std::find(p, end, 0));
  return key + ":" + std::string(p, end);
}

// Status flags of versions 3 and 4 (what to do with a frame when the tag or
// the file changes, read-only), each in the other's place.
unsigned char StatusIn(unsigned char status, int from, int to) {
  if (from == to || from == 2 || to == 2) return from == to ? status : 0;
  return to == 4 ? (unsigned char)((status >> 1) & 0x70) : (unsigned char)((status << 1) & 0xE0);
}

// The frames of a tag of another version in the layout of version: those
// that version has an id for, their body as it was (a picture's format as
// the version names it).
void AppendFrameIn(std::vector<unsigned char>& out, int version, const TId3v2Tag& t, const TId3v2Tag::TFrame& fr,
                   std::vector<std::string>& faults) {
  if (version == t.Version) {
    AppendFrame(out, t, fr);
    return;
  }
  const std::string id = IdIn(fr.Id, t.Version, version);
  std::vector<unsigned char> body;
  if (id.empty() || !FrameData(t, fr, body)) {
    faults.push_back("its " + fr.Id + " frame of version 2." + std::to_string(t.Version) +
                     " has no place in the tag of version 2." + std::to_string(version) +
                     " before it, and is left out");
    return;
  }
  if (id == "APIC" && t.Version == 2 && body.size() >= 4) {
    const std::string format(body.begin() + 1, body.begin() + 4);
    const std::string mime = format == "PNG" ? "image/png" : format == "GIF" ? "image/gif" : "image/jpeg";
    body.erase(body.begin() + 1, body.begin() + 4);
    body.insert(body.begin() + 1, mime.begin(), mime.end());
    body.insert(body.begin() + 1 + std::ptrdiff_t(mime.size()), 0);
  } else if (id == "PIC" && body.size() >= 2) {
    const unsigned char* stop = MimeEnd(body.data() + 1, body.data() + body.size());
    const std::string mime(reinterpret_cast<const char*>(body.data() + 1), reinterpret_cast<const char*>(stop));
    const std::string format = mime == "image/png" ? "PNG" : mime == "image/gif" ? "GIF" : "JPG";
    body.erase(body.begin() + 1, body.begin() + (AfterMime(stop, body.data() + body.size()) - body.data()));
    body.insert(body.begin() + 1, format.begin(), format.end());
  }
  std::vector<unsigned char> frame;
  Frame(frame, version, id.c_str(), body);
  if (version > 2) frame[8] = StatusIn(fr.Status, t.Version, version);
  Append(out, frame);
}

// One tag of the version of the first holding the frames of all, the first
// tag's frame where two hold one.
std::vector<unsigned char> MergeId3v2(const std::vector<TId3v2Tag>& tags, std::vector<std::string>& faults) {
  const int version = tags[0].Version;
  std::vector<std::string> held;
  std::vector<unsigned char> frames;
  for (size_t n = 0; n < tags.size(); ++n) {
    const TId3v2Tag& t = tags[n];
    for (const TId3v2Tag::TFrame& fr : t.Frames) {
      const std::string key = FrameKey(t, fr);
      if (n > 0 && std::find(held.begin(), held.end(), key) != held.end()) continue;
      held.push_back(key);
      AppendFrameIn(frames, version, t, fr, faults);
    }
  }
  return Id3v2Tag(version, frames);
}

// True where what starts at at is plainly no ID3v2 tag's: an MPEG audio
// frame, another tag, or the end of the file.
bool TagEndsAt(TDiskFile& file, int64_t at) {
  unsigned char b[8] = {};
  file.Seek(at);
  const size_t n = file.Read(b, 8);
  TMpegFrameHeader head;
  return n == 0 || ReadMpegFrameHeader(b, n, head) ||
         (n >= 3 && (std::memcmp(b, "ID3", 3) == 0 || std::memcmp(b, "TAG", 3) == 0)) ||
         (n >= 8 && std::memcmp(b, "APETAGEX", 8) == 0);
}

// True where MPEG audio frames start at at: a frame header, and another
// where that frame ends (a free-format frame, which gives no size, alone).
bool MpegFramesAt(TDiskFile& file, int64_t at) {
  unsigned char b[4] = {};
  TMpegFrameHeader h, next;
  file.Seek(at);
  if (file.Read(b, 4) != 4 || !ReadMpegFrameHeader(b, 4, h)) return false;
  if (h.Bytes == 0) return true;
  file.Seek(at + h.Bytes);
  return file.Read(b, 4) == 4 && ReadMpegFrameHeader(b, 4, next) && next.Layer == h.Layer && next.Rate == h.Rate;
}

// A place in the bytes of a tag in a file, as its frames see them: where the
// tag is unsynchronised, a zero after 0xFF is not theirs.
struct TTagCursor {
  int64_t At = 0;
  bool AfterFF = false;
};

// The next n bytes of the tag from c on (into out, or skipped where out is
// null), c moved past them; false where the file ends before them.
bool ReadTagBytes(TDiskFile& file, int64_t fileSize, bool unsync, TTagCursor& c, unsigned char* out, uint64_t n) {
  if (!unsync) {
    if (n > uint64_t(fileSize - c.At)) return false;
    if (out) {
      file.Seek(c.At);
      if (file.Read(out, size_t(n)) != n) return false;
    }
    c.At += int64_t(n);
    return true;
  }
  unsigned char buffer[4096];
  while (n > 0) {
    const size_t want = size_t(std::min<int64_t>(int64_t(sizeof buffer), fileSize - c.At));
    file.Seek(c.At);
    const size_t got = want ? file.Read(buffer, want) : 0;
    if (got == 0) return false;
    size_t i = 0;
    for (; i < got && n > 0; ++i) {
      const bool dropped = c.AfterFF && buffer[i] == 0;
      c.AfterFF = buffer[i] == 0xFF;
      if (dropped) continue;
      if (out) *out++ = buffer[i];
      --n;
    }
    c.At += int64_t(i);
  }
  return true;
}

// Where a tag at at whose header gives it the end stated (past the file's end
// where its size is no size) really ends, and what was wrong with that size
// (empty where nothing). Its frames are walked by their sizes (past its
// extended header, its unsynchronisation removed), then its padding or footer.
// - A size too large runs past the tag's frames and padding into the audio,
//   or past the end of the file: it ends where audio frames start after them.
// - A size too small ends the tag among its frames: where no audio frame (nor
//   another tag) starts there, the tag's bytes are plainly still going on,
//   and it ends after its frames and their padding.
// - One that ends inside its padding loses nothing: the zeros up to the audio
//   are the tag's.
int64_t Id3v2End(TDiskFile& file, int64_t at, int64_t stated, int64_t fileSize, const unsigned char* head,
                 std::string& fault) {
  const int version = head[3];
  if (version < 2 || version > 4 || (version == 2 && (head[5] & 0x40))) return stated;
  const bool unsync = (head[5] & 0x80) && version < 4;
  const size_t size = version == 2 ? 6 : 10;
  TTagCursor c{at + 10};
  std::vector<unsigned char> frame(size);
  // Whether a frame header is at c.
  auto frameAt = [&](TTagCursor at) {
    return ReadTagBytes(file, fileSize, unsync, at, frame.data(), size) && FrameHeader(frame.data(), version);
  };
  if ((head[5] & 0x40) && ReadTagBytes(file, fileSize, unsync, c, frame.data(), 4)) {
    // An extended header (version 3 gives its size after its own, version 4
    // the whole); where frames do not follow the size it gives, they follow
    // one of the sizes it has.
    const uint64_t given =
        version == 3 ? GetBE32(frame.data()) : SyncSafe(frame.data()) - std::min<uint64_t>(4, SyncSafe(frame.data()));
    for (const uint64_t n : {given, uint64_t(version == 3 ? 6 : 2), uint64_t(version == 3 ? 10 : 8)})
      if (TTagCursor after = c; ReadTagBytes(file, fileSize, unsync, after, nullptr, n) && frameAt(after)) {
        c = after;
        break;
      }
  }
  for (TTagCursor next = c; ReadTagBytes(file, fileSize, unsync, next, frame.data(), size) &&
                            FrameHeader(frame.data(), version) &&
                            ReadTagBytes(file, fileSize, unsync, next, nullptr, FrameSize(frame.data(), version));)
    c = next;
  const int64_t framesEnd = c.At;
  int64_t pos = framesEnd;
  unsigned char b[10] = {};
  file.Seek(pos);
  if ((head[5] & 0x10) && version == 4 && file.Read(b, 10) == 10 && std::memcmp(b, "3DI", 3) == 0) {
    pos += 10;  // its footer, which no padding comes before
  } else {
    for (file.Seek(pos); pos < fileSize && file.Read(b, 1) == 1 && b[0] == 0;) ++pos;
  }
  if (framesEnd > at + 10 && pos < stated && MpegFramesAt(file, pos)) {
    fault =
        stated > fileSize ? "its size runs past the end of the file" : "its size runs past its frames into the audio";
    return pos;
  }
  if (stated > fileSize || TagEndsAt(file, stated) || pos <= stated || !TagEndsAt(file, pos)) return stated;
  if (framesEnd > stated) fault = "its size is too small for its frames";
  return pos;
}

// A tag appended to the audio that ends at end, found by its footer (a tag
// of version 4); -1 where there is none.
int64_t AppendedId3v2At(TDiskFile& file, int64_t end, int64_t from) {
  unsigned char f[10];
  if (end - from < 20) return -1;
  file.Seek(end - 10);
  if (file.Read(f, 10) != 10 || std::memcmp(f, "3DI", 3) != 0 || f[3] != 4 || ((f[6] | f[7] | f[8] | f[9]) & 0x80))
    return -1;
  const int64_t size = int64_t(f[6]) << 21 | int64_t(f[7]) << 14 | int64_t(f[8]) << 7 | f[9];
  const int64_t at = end - 20 - size;
  unsigned char h[10];
  file.Seek(std::max<int64_t>(at, 0));
  if (at < from || file.Read(h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0 || !(h[5] & 0x10)) return -1;
  return at;
}

// ---- Lyrics3 ----

constexpr char kLyricsBegin[] = "LYRICSBEGIN";
constexpr size_t kLyricsBeginSize = 11;
// A tag of version 1 holds at most this much of lyrics.
constexpr int64_t kMostLyrics3v1 = 5100;

bool Digits(const unsigned char* p, size_t n) {
  return std::all_of(p, p + n, [](unsigned char c) { return c >= '0' && c <= '9'; });
}
size_t DigitsValue(const unsigned char* p, size_t n) {
  size_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + size_t(p[i] - '0');
  return v;
}

// A Lyrics3 tag that ends at end, and where it starts: of version 2, ended by
// its size in six digits and "LYRICS200"; of version 1, by "LYRICSEND" within
// its most lyrics of "LYRICSBEGIN". Empty where none ends there.
std::vector<unsigned char> ReadLyrics3(TDiskFile& file, int64_t end, int64_t from, int64_t& start) {
  unsigned char tail[15];
  if (end - from < int64_t(kLyricsBeginSize + sizeof tail)) return {};
  file.Seek(end - 15);
  if (file.Read(tail, 15) != 15) return {};
  start = -1;
  if (std::memcmp(tail + 6, "LYRICS200", 9) == 0 && Digits(tail, 6)) {
    start = end - 15 - int64_t(DigitsValue(tail, 6));
  } else if (std::memcmp(tail + 6, "LYRICSEND", 9) == 0) {
    const int64_t earliest = std::max(from, end - 9 - kMostLyrics3v1 - int64_t(kLyricsBeginSize));
    std::vector<unsigned char> b(size_t(end - 9 - earliest));
    file.Seek(earliest);
    if (file.Read(b.data(), b.size()) != b.size()) return {};
    const auto at = std::search(b.begin(), b.end(), kLyricsBegin, kLyricsBegin + kLyricsBeginSize);
    if (at != b.end()) start = earliest + (at - b.begin());
  }
  if (start < from || end - start < int64_t(kLyricsBeginSize)) return {};
  std::vector<unsigned char> tag(size_t(end - start));
  file.Seek(start);
  if (file.Read(tag.data(), tag.size()) != tag.size() || std::memcmp(tag.data(), kLyricsBegin, kLyricsBeginSize) != 0)
    return {};
  return tag;
}

// The fields of a Lyrics3 tag of version 2: an id of three letters, the size in
// five digits, the text; none for one of version 1.
struct TLyrics3Field {
  std::string Id;
  size_t At = 0, Size = 0;  // of the text
};
std::vector<TLyrics3Field> Lyrics3Fields(const std::vector<unsigned char>& tag) {
  std::vector<TLyrics3Field> fields;
  if (tag.size() < kLyricsBeginSize + 15 || std::memcmp(&tag[tag.size() - 9], "LYRICS200", 9) != 0) return fields;
  const size_t end = tag.size() - 15;
  for (size_t at = kLyricsBeginSize; at + 8 <= end && Digits(&tag[at + 3], 5);) {
    const size_t n = DigitsValue(&tag[at + 3], 5);
    if (n > end - at - 8) break;
    fields.push_back({std::string(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + 3)), at + 8, n});
    at += 8 + n;
  }
  return fields;
}

// The lyrics of a Lyrics3 tag, in Latin-1.
std::string Lyrics3Lyrics(const std::vector<unsigned char>& tag) {
  if (tag.size() >= kLyricsBeginSize + 9 && std::memcmp(&tag[tag.size() - 9], "LYRICSEND", 9) == 0)
    return Latin1ToUtf8(&tag[kLyricsBeginSize], tag.size() - 9 - kLyricsBeginSize);
  for (const TLyrics3Field& f : Lyrics3Fields(tag))
    if (f.Id == "LYR") return Latin1ToUtf8(&tag[f.At], f.Size);
  return "";
}

// The title, artist and album of a Lyrics3 tag of version 2 (the longer forms
// of an ID3v1 tag's, which it goes with) are written from tags where it has
// them; the rest stays as it was.
std::vector<unsigned char> BuildLyrics3(const TCodecTags& tags) {
  const std::vector<unsigned char>& was = tags.Extras.Source.Lyrics3;
  const std::vector<TLyrics3Field> fields = Lyrics3Fields(was);
  if (fields.empty()) return was;
  std::vector<unsigned char> tag(was.begin(), was.begin() + std::ptrdiff_t(kLyricsBeginSize));
  for (const TLyrics3Field& f : fields) {
    std::string text(was.begin() + std::ptrdiff_t(f.At), was.begin() + std::ptrdiff_t(f.At + f.Size));
    const std::string* field = f.Id == "ETT"   ? &tags.Title
                               : f.Id == "EAR" ? &tags.Artist
                               : f.Id == "EAL" ? &tags.Album
                                               : nullptr;
    if (field && Latin1ToUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size()) != *field)
      text = Utf8ToLatin1(*field).substr(0, 250);
    if (field && text.empty()) continue;
    char head[9];
    std::snprintf(head, sizeof head, "%s%05u", f.Id.c_str(), unsigned(text.size()));
    tag.insert(tag.end(), head, head + 8);
    tag.insert(tag.end(), text.begin(), text.end());
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "%06uLYRICS200", unsigned(tag.size()));
  tag.insert(tag.end(), tail, tail + 15);
  return tag;
}

// Where the ID3 tags and the APE tag of an MP3 file lie: ID3v2 tags at the
// start, one after another, and one appended after the audio, an APE tag and
// a Lyrics3 tag before the ID3v1 tag; the audio between.
struct TMp3TagLayout {
  std::vector<std::vector<unsigned char>> Id3v2;  // each whole, the appended one last
  std::vector<std::string> Faults;                // of the ID3v2 tags' sizes
  int64_t AudioStart = 0, AudioEnd = 0;
  std::vector<unsigned char> Ape, Lyrics3;
  std::vector<TId3v2HeaderMended> Mended;
  bool HasV1 = false;
  unsigned char V1[128] = {};
};

TMp3TagLayout FindMp3Tags(TDiskFile& file) {
  TMp3TagLayout l;
  const int64_t size = file.GetSize();
  for (int64_t at = 0;;) {
    unsigned char head[32] = {};
    file.Seek(at);
    if (file.Read(head, 10) != 10) break;
    // An APE tag with its header, as some tools put one before the audio.
    if (int64_t end = 0; l.Ape.empty() && !(l.Ape = ReadApeTagFrom(file, at, end)).empty()) {
      at = l.AudioStart = end;
      continue;
    }
    if (std::memcmp(head, "ID3", 3) != 0) break;
    // A size that is no size leaves a tag of a version read here to be found by its frames.
    const size_t n = Id3v2Size(head);
    if (n == SIZE_MAX && !IsId3v2Head(head)) break;
    std::string fault;
    const int64_t stated = n == SIZE_MAX ? INT64_MAX : at + int64_t(n);
    const int64_t end = Id3v2End(file, at, stated, size, head, fault);
    if (end > size) break;
    if (!fault.empty()) l.Faults.push_back(fault);
    std::vector<unsigned char> whole(size_t(end - at));
    file.Seek(at);
    if (file.Read(whole.data(), whole.size()) != whole.size()) break;
    // The tag is what its bytes are from here on: its header gives their size.
    if (end != stated) {
      std::vector<unsigned char> mended;
      PutSyncSafe(mended, whole.size() - 10 - ((head[5] & 0x10) ? 10 : 0));
      std::copy(mended.begin(), mended.end(), whole.begin() + 6);
      l.Mended.push_back({at, {}});
      std::copy_n(whole.begin(), 10, l.Mended.back().Bytes.begin());
    }
    if (whole.size() > 10) l.Id3v2.push_back(std::move(whole));
    at = l.AudioStart = end;
  }
  l.AudioEnd = size;
  if (size - l.AudioStart >= 128) {
    file.Seek(size - 128);
    l.HasV1 = file.Read(l.V1, 128) == 128 && std::memcmp(l.V1, "TAG", 3) == 0;
    if (l.HasV1) l.AudioEnd -= 128;
  }
  // An appended ID3v2 tag, an APE tag and a Lyrics3 tag, in any order.
  bool appended = false;
  for (int round = 0; round < 3; ++round) {
    int64_t apeAt = 0, lyricsAt = 0;
    if (l.Lyrics3.empty())
      if (std::vector<unsigned char> lyrics = ReadLyrics3(file, l.AudioEnd, l.AudioStart, lyricsAt); !lyrics.empty()) {
        l.Lyrics3 = std::move(lyrics);
        l.AudioEnd = lyricsAt;
      }
    if (l.Ape.empty())
      if (std::vector<unsigned char> ape = ReadApeTag(file, l.AudioEnd, apeAt); !ape.empty() && apeAt >= l.AudioStart) {
        l.Ape = std::move(ape);
        l.AudioEnd = apeAt;
      }
    if (!appended)
      if (const int64_t at = AppendedId3v2At(file, l.AudioEnd, l.AudioStart); at >= 0) {
        std::vector<unsigned char> whole(size_t(l.AudioEnd - at));
        file.Seek(at);
        if (file.Read(whole.data(), whole.size()) == whole.size()) {
          l.Id3v2.push_back(std::move(whole));
          l.AudioEnd = at;
          appended = true;
        }
      }
  }
  return l;
}

}  // namespace

TCodecTags ReadId3v2Fields(const std::vector<unsigned char>& whole) {
  TCodecTags tags;
  if (whole.size() < 10 || !IsId3v2Head(whole.data())) return tags;
  const TId3v2Tag t = ParseId3v2(whole);
  if (!t.Version) return tags;
  ReadFields(t, tags);
  std::vector<TTagDamage>& damage = tags.Extras.Source.Damage;
  for (const std::string& fault : t.Mended) AddTagFault(damage, "ID3v2", fault, false);
  for (const std::string& fault : t.Faults) AddTagFault(damage, "ID3v2", fault);
  return tags;
}

size_t Id3v2TagSize(const unsigned char* head) {
  const size_t n = std::memcmp(head, "ID3", 3) == 0 ? Id3v2Size(head) : SIZE_MAX;
  return n == SIZE_MAX ? 0 : n;
}

std::vector<unsigned char> RewriteId3v2(const std::vector<unsigned char>& whole, const TCodecTags* tags,
                                        bool audioChanged) {
  if (tags) return BuildFrom(whole, AgainstOwn(*tags, ReadId3v2Fields(whole)), audioChanged, false);
  const TId3v2Tag t = whole.size() >= 10 && IsId3v2Head(whole.data()) ? ParseId3v2(whole) : TId3v2Tag{};
  if (!t.Version || (!audioChanged && !t.Repaired)) return whole;
  // The frames that describe the old audio, and those that ask to go when the file changes.
  const unsigned char fileAlter = t.Version == 3 ? 0x40 : t.Version == 4 ? 0x20 : 0;
  std::vector<unsigned char> frames;
  bool dropped = false;
  for (const TId3v2Tag::TFrame& fr : t.Frames) {
    if (audioChanged && (IsAudioFrame(fr.Id) || (fr.Status & fileAlter))) {
      dropped = true;
      continue;
    }
    AppendFrame(frames, t, fr);
  }
  if (!dropped && !t.Repaired) return whole;
  if (frames.empty()) return {};
  return Id3v2Tag(t.Version, frames);
}

std::vector<unsigned char> Id3v2ForOtherKind(const TCodecTags& tags) {
  const TTagSource& s = tags.Extras.Source;
  return BuildFrom(s.Kind == TTagSource::TKind::Id3 ? s.Id3v2 : std::vector<unsigned char>{}, tags, true, true);
}

bool Id3v2HoldsOtherFrames(const std::vector<unsigned char>& whole) {
  if (whole.size() < 10 || !IsId3v2Head(whole.data())) return false;
  const TId3v2Tag t = ParseId3v2(whole);
  if (!t.Version) return false;
  const int column = t.Version - 2;
  return std::any_of(t.Frames.begin(), t.Frames.end(), [&](const TId3v2Tag::TFrame& fr) {
    auto in = [&](const auto& table) {
      return std::any_of(std::begin(table), std::end(table), [&](const auto& ids) { return fr.Id == ids[column]; });
    };
    const bool read =
        in(kFieldFrames) || in(kExtraFrames) || StandardFrame(fr.Id, t.Version) ||
        fr.Id == (t.Version == 2 ? "POP" : "POPM") ||
        std::any_of(std::begin(kYearFrames), std::end(kYearFrames), [&](const char* y) { return fr.Id == y; });
    // The software that coded the old audio is no more true of it than its length.
    const bool audio = IsAudioFrame(fr.Id) || fr.Id == (t.Version == 2 ? "TSS" : "TSSE");
    return !read && !audio;
  });
}

TCodecTags ReadId3Tags(TDiskFile& file) {
  TCodecTags tags;
  TTagSource& source = tags.Extras.Source;
  const TMp3TagLayout l = FindMp3Tags(file);
  // The frames may hold pictures of any size the format allows.
  std::vector<TId3v2Tag> parsed;
  // A tag's size mended loses nothing: the rest left bytes that are not what they say.
  for (const std::string& fault : l.Faults) AddTagFault(source.Damage, "ID3v2", fault, false);
  std::vector<std::string> faults;
  for (const std::vector<unsigned char>& whole : l.Id3v2)
    if (TId3v2Tag t = ParseId3v2(whole); t.Version) {
      for (const std::string& fault : t.Mended) AddTagFault(source.Damage, "ID3v2", fault, false);
      faults.insert(faults.end(), t.Faults.begin(), t.Faults.end());
      parsed.push_back(std::move(t));
    }
  if (!parsed.empty()) {
    // One tag stays as it was; several are one tag from here on.
    source.Id3v2 = parsed.size() == 1 && l.Id3v2.size() == 1 ? l.Id3v2[0] : MergeId3v2(parsed, faults);
    ReadFields(parsed.size() == 1 ? parsed[0] : ParseId3v2(source.Id3v2), tags);
  }
  for (const std::string& fault : faults) AddTagFault(source.Damage, "ID3v2", fault);
  // What version 2 lacks, an APE tag gives (in UTF-8), then version 1 (in Latin-1).
  source.Ape = l.Ape;
  if (!source.Ape.empty()) {
    TCodecTags ape = ReadApeFields(source.Ape);
    AddTagDamage(source.Damage, ape.Extras.Source.Damage);
    FillMissing(tags, ape);
  }
  source.Lyrics3 = l.Lyrics3;
  if (tags.Extras.Lyrics.empty() && !l.Lyrics3.empty()) tags.Extras.Lyrics = Lyrics3Lyrics(l.Lyrics3);
  if (l.HasV1) {
    FillMissing(tags, ReadId3v1(l.V1));
    source.Id3v1.assign(l.V1, l.V1 + 128);
  }
  if (!source.Id3v2.empty() || !source.Id3v1.empty() || !source.Ape.empty() || !source.Lyrics3.empty()) {
    source.Kind = TTagSource::TKind::Id3;
    source.Shown = tags;
  }
  return tags;
}

std::vector<unsigned char> BuildId3v2(const TCodecTags& tags, bool audioChanged) {
  const TTagSource& s = tags.Extras.Source;
  if (s.Kind != TTagSource::TKind::Id3) return BuildFrom({}, tags, audioChanged, true);
  // Beside an APE tag, which holds everything, the file's ID3v2 tag takes the
  // changed fields alone; where the APE tag stands alone it takes them itself.
  if (!s.Ape.empty() && s.Id3v2.empty()) return {};
  return BuildFrom(s.Id3v2, tags, audioChanged, s.Ape.empty());
}

std::vector<unsigned char> BuildTagsAfterAudio(const TCodecTags& tags, bool audioChanged) {
  std::vector<unsigned char> after = BuildApeTag(tags, audioChanged);
  if (tags.Extras.Source.Kind == TTagSource::TKind::Id3 && !tags.Extras.Source.Lyrics3.empty())
    Append(after, BuildLyrics3(tags));
  Append(after, BuildId3v1(tags));
  return after;
}

bool Lyrics3HoldsOtherFields(const std::vector<unsigned char>& tag) {
  const std::vector<TLyrics3Field> fields = Lyrics3Fields(tag);
  return std::any_of(fields.begin(), fields.end(), [](const TLyrics3Field& f) {
    return f.Id != "IND" && f.Id != "LYR" && f.Id != "ETT" && f.Id != "EAR" && f.Id != "EAL";
  });
}

std::vector<TId3v2HeaderMended> MendedId3v2Headers(TDiskFile& file) {
  unsigned char head[3] = {};
  file.Seek(0);
  if (file.Read(head, 3) != 3 || std::memcmp(head, "ID3", 3) != 0) return {};
  return FindMp3Tags(file).Mended;
}

void Mp3AudioSpan(TDiskFile& file, int64_t& start, int64_t& end) {
  const TMp3TagLayout l = FindMp3Tags(file);
  start = l.AudioStart;
  end = std::max(l.AudioStart, l.AudioEnd);
}

std::vector<unsigned char> BuildId3v1(const TCodecTags& tags) {
  const TTagSource& s = tags.Extras.Source;
  if (s.Kind != TTagSource::TKind::Id3 || s.Id3v1.size() != 128) return {};
  std::vector<unsigned char> tag = s.Id3v1;
  const TCodecTags own = AgainstOwn(tags, ReadId3v1(tag.data()));
  auto put = [&](TTagField f, size_t at, size_t width, const std::string& text) {
    if (!FieldChanged(own, f)) return;
    const std::string latin = Utf8ToLatin1(text);
    std::fill(tag.begin() + std::ptrdiff_t(at), tag.begin() + std::ptrdiff_t(at + width), 0);
    std::copy_n(latin.begin(), std::min(width, latin.size()), tag.begin() + std::ptrdiff_t(at));
  };
  const bool track = tag[125] == 0 && tag[126] != 0;
  put(TTagField::Title, 3, 30, tags.Title);
  put(TTagField::Artist, 33, 30, tags.Artist);
  put(TTagField::Album, 63, 30, tags.Album);
  put(TTagField::Year, 93, 4, tags.Year > 0 && tags.Year <= 9999 ? std::to_string(tags.Year) : "");
  put(TTagField::Comment, 97, track ? 28 : 30, tags.Comment);  // 1.1: byte 125 zero, 126 the track
  if (FieldChanged(own, TTagField::Genre))
    tag[127] = tags.GenreIndex >= 0 && tags.GenreIndex < 255 ? (unsigned char)tags.GenreIndex : 255;
  return tag;
}

void WriteId3Tags(const std::string& path, const TCodecTags& tags) {
  TDiskFile in(path, TDiskFile::TMode::Read);
  // Every ID3v2 tag at the start (some files carry more than one) and after
  // the audio, the APE and ID3v1 tags: the new ones take their places.
  const TMp3TagLayout l = FindMp3Tags(in);
  const int64_t start = l.AudioStart, end = std::max(l.AudioStart, l.AudioEnd);
  TOutputFile out(path);
  const std::vector<unsigned char> v2 = BuildId3v2(tags, false), after = BuildTagsAfterAudio(tags, false);
  out.File().Write(v2.data(), v2.size());
  std::vector<unsigned char> buffer(1 << 20);
  in.Seek(start);
  for (int64_t left = end - start; left > 0;) {
    size_t got = in.Read(buffer.data(), size_t(std::min<int64_t>(left, int64_t(buffer.size()))));
    if (got == 0) throw EDiskError("The file \"" + path + "\" ends unexpectedly.");
    out.File().Write(buffer.data(), got);
    left -= int64_t(got);
  }
  out.File().Write(after.data(), after.size());
  in.Close();
  out.Commit();
}
