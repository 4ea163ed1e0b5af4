/*
 * Turns a list of "NAME=value" Vorbis comments into a TCodecTags and back. Reading fills the
 * fields from the first comment of each name, and also stores the whole list in the tags' source.
 * Writing starts from that stored list when the tags came from Vorbis comments, so that order,
 * spelling, duplicates and unknown names survive, and only fields that FieldChanged reports are
 * rewritten. Tags from another source are written out afresh, extras included. Pictures pass
 * through a binary block in base64 in both directions.
 */
#include "engine/codecs/VorbisComments.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<unsigned char>& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t v = uint32_t(data[i]) << 16 | (n > 1 ? uint32_t(data[i + 1]) << 8 : 0) | (n > 2 ? data[i + 2] : 0);
    // n bytes give n + 1 digits and the rest is '='. The single byte 0x4D makes v 0x4D0000: digits
    // 19 and 16, so "TQ==".
    for (size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

std::vector<unsigned char> FromBase64(const std::string& s) {
  std::vector<unsigned char> out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : s) {
    const char* at = std::find(kBase64, kBase64 + 64, c);
    if (at == kBase64 + 64) continue;  // padding and line breaks
    v = v << 6 | uint32_t(at - kBase64);
    bits += 6;
    // At most 12 bits are waiting here, so the older ones may run off the top of v, and the cast
    // keeps the low eight. "TQ" gives 19 << 6 | 16 = 1232, shifted by 4 is 0x4D; the four bits
    // left over are dropped.
    if (bits >= 8) bits -= 8, out.push_back((unsigned char)(v >> bits));
  }
  return out;
}

// The caller makes sure that four bytes lie at at.
uint32_t Big32(const std::vector<unsigned char>& v, size_t at) {
  return uint32_t(v[at]) << 24 | uint32_t(v[at + 1]) << 16 | uint32_t(v[at + 2]) << 8 | v[at + 3];
}
void PutBig32(std::vector<unsigned char>& v, size_t x) {
  for (int shift : {24, 16, 8, 0}) v.push_back((unsigned char)(x >> shift));
}

// METADATA_BLOCK_PICTURE: a picture block of the free lossless codec, in base64.
bool ReadVorbisPicture(const std::string& text, TTagPicture& pic) {
  const std::vector<unsigned char> b = FromBase64(text);
  size_t at = 0;
  // Reads a 32-bit length and that many bytes, then steps past them. at never passes b.size(), so
  // the subtractions cannot wrap, and a length is held against what remains rather than added to
  // at first.
  auto field = [&](std::string* into) {
    if (b.size() - at < 4) return false;
    const size_t n = Big32(b, at);
    if (b.size() - at - 4 < n) return false;
    if (into) into->assign(b.begin() + std::ptrdiff_t(at + 4), b.begin() + std::ptrdiff_t(at + 4 + n));
    at += 4 + n;
    return true;
  };
  if (b.size() < 4) return false;
  pic.Type = int(Big32(b, 0));
  at = 4;
  if (!field(&pic.Mime) || !field(&pic.Description) || b.size() - at < 16) return false;
  at += 16;  // width, height, depth, colours
  std::string data;
  if (!field(&data)) return false;
  pic.Data.assign(data.begin(), data.end());
  return true;
}

std::string PictureBlock(const TTagPicture& pic) {
  std::vector<unsigned char> b;
  PutBig32(b, size_t(pic.Type));
  for (const std::string* s : {&pic.Mime, &pic.Description}) {
    PutBig32(b, s->size());
    b.insert(b.end(), s->begin(), s->end());
  }
  b.insert(b.end(), 16, 0);  // dimensions unknown
  PutBig32(b, pic.Data.size());
  b.insert(b.end(), pic.Data.begin(), pic.Data.end());
  return Base64(b);
}

std::string UpperName(std::string s) {
  // Taken as unsigned char because toupper is undefined for negative values, which bytes of UTF-8
  // text may be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

// A comment without '=' is all name, and its value is empty.
std::string NameOf(const std::string& comment) { return UpperName(comment.substr(0, comment.find('='))); }
std::string ValueOf(const std::string& comment) {
  const size_t eq = comment.find('=');
  return eq == std::string::npos ? "" : comment.substr(eq + 1);
}

bool HasComment(const std::vector<std::string>& comments, const char* name) {
  return std::any_of(comments.begin(), comments.end(), [&](const std::string& c) { return NameOf(c) == name; });
}

// The names the comment field is read from, in order of preference.
const char* CommentName(const std::vector<std::string>& comments) {
  // Reader and writer both choose by this, so an edited comment goes back under the name it was
  // read from.
  return HasComment(comments, "COMMENT") || !HasComment(comments, "DESCRIPTION") ? "COMMENT" : "DESCRIPTION";
}

// Names that never become user fields, even as a duplicate or a picture that cannot be read; those
// remain in the source's list alone.
const char* const kSharedNames[] = {"TITLE", "ARTIST", "ALBUM", "COMMENT", "DESCRIPTION", "GENRE", "DATE", "TRACKNUMBER",
                               "TRACKTOTAL", "COMPOSER", "LYRICS", "METADATA_BLOCK_PICTURE"};

}  // namespace

TCodecTags ReadVorbisComments(const std::vector<std::string>& comments) {
  TCodecTags t;
  auto first = [&](const char* name) {
    for (const std::string& c : comments)
      if (NameOf(c) == name) return ValueOf(c);
    return std::string();
  };
  t.Title = first("TITLE");
  t.Artist = first("ARTIST");
  t.Album = first("ALBUM");
  t.Comment = first(CommentName(comments));
  t.Genre = first("GENRE");
  const std::string date = first("DATE");
  // "2004-05-01" gives the year 2004 and keeps the full text as Extras.Date; "2004" gives the year
  // alone.
  t.Year = std::atoi(date.substr(0, 4).c_str());
  if (t.Year > 0 && date.size() > 4) t.Extras.Date = date;
  t.Extras.Track = first("TRACKNUMBER");
  // Track "3" with total "12" becomes "3/12"; a track that already has a '/' keeps its own total.
  if (const std::string total = first("TRACKTOTAL"); !t.Extras.Track.empty() && !total.empty() &&
                                                     t.Extras.Track.find('/') == std::string::npos)
    t.Extras.Track += "/" + total;
  t.Extras.Composer = first("COMPOSER");
  t.Extras.Lyrics = first("LYRICS");
  for (const std::string& c : comments) {
    const std::string name = NameOf(c);
    TTagPicture pic;
    if (name == "METADATA_BLOCK_PICTURE" && ReadVorbisPicture(ValueOf(c), pic)) t.Extras.Pictures.push_back(std::move(pic));
    else if (std::none_of(std::begin(kSharedNames), std::end(kSharedNames), [&](const char* s) { return name == s; }))
      t.Extras.UserFields.emplace_back(c.substr(0, c.find('=')), ValueOf(c));
  }
  t.Extras.Source.Kind = TTagSource::TKind::Vorbis;
  t.Extras.Source.Comments = comments;
  // Comes after all the fields are filled, so that it holds them as they were read.
  t.Extras.Source.Shown = t;
  return t;
}

std::vector<std::string> VorbisCommentsOf(const TCodecTags& t) {
  const TTagSource& s = t.Extras.Source;
  // A named list lets was refer to either one without a copy.
  const std::vector<std::string> none;
  const std::vector<std::string>& was = s.Kind == TTagSource::TKind::Vorbis ? s.Comments : none;
  const struct {
    const char* Name;
    TTagField Field;
    std::string Text;
  } fields[] = {{"TITLE", TTagField::Title, t.Title},           {"ARTIST", TTagField::Artist, t.Artist},
                {"ALBUM", TTagField::Album, t.Album},           {"DATE", TTagField::Year, DateText(t)},
                {"GENRE", TTagField::Genre, t.Genre},           {CommentName(was), TTagField::Comment, t.Comment}};
  std::vector<std::string> out;
  // One flag for each entry of fields; its size and both loops' bounds must follow that table.
  bool replaced[6] = {};
  for (const std::string& c : was) {
    const std::string name = NameOf(c);
    int field = -1;
    for (int i = 0; i < 6; ++i)
      if (name == fields[i].Name) field = i;
    // The value the user saw is the first; the others stay.
    if (field >= 0 && !replaced[field] && FieldChanged(t, fields[field].Field)) {
      replaced[field] = true;
      // The name keeps its spelling: "Title=A" changed to C becomes "Title=C", and a later
      // "TITLE=B" stays. An emptied field loses its comment.
      if (!fields[field].Text.empty()) out.push_back(c.substr(0, c.find('=')) + "=" + fields[field].Text);
      continue;
    }
    // An unchanged field counts as dealt with too, or the loop below would add it a second time.
    if (field >= 0) replaced[field] = true;
    out.push_back(c);
  }
  for (int i = 0; i < 6; ++i)
    if (!replaced[i] && !fields[i].Text.empty()) out.push_back(std::string(fields[i].Name) + "=" + fields[i].Text);
  // The list kept from the source already holds its track, pictures and other extras; going on
  // would double them.
  if (s.Kind == TTagSource::TKind::Vorbis) return out;
  const TTagExtras& x = t.Extras;
  if (!x.Track.empty()) out.push_back("TRACKNUMBER=" + x.Track);
  if (!x.Composer.empty()) out.push_back("COMPOSER=" + x.Composer);
  if (!x.Lyrics.empty()) out.push_back("LYRICS=" + x.Lyrics);
  for (const TTagPicture& pic : x.Pictures) out.push_back("METADATA_BLOCK_PICTURE=" + PictureBlock(pic));
  // A name with '=' in it would be split at the wrong place when read back.
  for (const auto& [name, value] : x.UserFields)
    if (!value.empty() && !name.empty() && name.find('=') == std::string::npos) out.push_back(name + "=" + value);
  return out;
}
