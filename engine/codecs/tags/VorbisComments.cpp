#include "engine/codecs/tags/VorbisComments.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "engine/disk/ByteOrder.h"

namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::vector<unsigned char>& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t v = uint32_t(data[i]) << 16 | (n > 1 ? uint32_t(data[i + 1]) << 8 : 0) | (n > 2 ? data[i + 2] : 0);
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
    if (bits >= 8) bits -= 8, out.push_back((unsigned char)(v >> bits));
  }
  return out;
}

// METADATA_BLOCK_PICTURE: a picture block of the free lossless codec, in base64.
bool ReadVorbisPicture(const std::string& text, TTagPicture& pic) {
  const std::vector<unsigned char> b = FromBase64(text);
  size_t at = 0;
  auto field = [&](std::string* into) {
    if (b.size() - at < 4) return false;
    const size_t n = GetBE32(&b[at]);
    if (b.size() - at - 4 < n) return false;
    if (into) into->assign(b.begin() + std::ptrdiff_t(at + 4), b.begin() + std::ptrdiff_t(at + 4 + n));
    at += 4 + n;
    return true;
  };
  if (b.size() < 4) return false;
  pic.Type = int(GetBE32(b.data()));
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
  PutBE32(b, uint32_t(pic.Type));
  for (const std::string* s : {&pic.Mime, &pic.Description}) {
    PutBE32(b, uint32_t(s->size()));
    b.insert(b.end(), s->begin(), s->end());
  }
  b.insert(b.end(), 16, 0);  // dimensions unknown
  PutBE32(b, uint32_t(pic.Data.size()));
  b.insert(b.end(), pic.Data.begin(), pic.Data.end());
  return Base64(b);
}

std::string UpperName(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return s;
}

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
  return HasComment(comments, "COMMENT") || !HasComment(comments, "DESCRIPTION") ? "COMMENT" : "DESCRIPTION";
}

const char* const kSharedNames[] = {
    "TITLE",      "ARTIST",      "ALBUM",    "COMMENT", "DESCRIPTION",           "GENRE", "DATE", "TRACKNUMBER",
    "TRACKTOTAL", "TOTALTRACKS", "COMPOSER", "LYRICS",  "METADATA_BLOCK_PICTURE"};

}  // namespace

TCodecTags ReadVorbisComments(const std::vector<std::string>& comments) {
  TCodecTags t;
  TTagExtras& x = t.Extras;
  auto all = [&](const char* name) {
    std::vector<std::string> values;
    for (const std::string& c : comments)
      if (NameOf(c) == name) values.push_back(ValueOf(c));
    return values;
  };
  auto first = [&](const char* name) {
    const std::vector<std::string> values = all(name);
    return values.empty() ? std::string() : values[0];
  };
  t.Title = SetValues(x, "TITLE", all("TITLE"));
  t.Artist = SetValues(x, "ARTIST", all("ARTIST"));
  t.Album = SetValues(x, "ALBUM", all("ALBUM"));
  t.Comment = SetValues(x, "COMMENT", all(CommentName(comments)));
  t.Genre = SetValues(x, "GENRE", all("GENRE"));
  const std::string date = first("DATE");
  t.Year = std::atoi(date.substr(0, 4).c_str());
  if (t.Year > 0 && date.size() > 4) x.Date = date;
  x.Track = first("TRACKNUMBER");
  std::string total = first("TRACKTOTAL");
  if (total.empty()) total = first("TOTALTRACKS");
  if (!x.Track.empty() && !total.empty() && x.Track.find('/') == std::string::npos) x.Track += "/" + total;
  x.Composer = SetValues(x, "COMPOSER", all("COMPOSER"));
  x.Lyrics = first("LYRICS");
  // A description beside the comment is a field of its own, which other
  // formats keep under its name.
  const bool descriptionApart = std::string(CommentName(comments)) != "DESCRIPTION";
  for (const std::string& c : comments) {
    const std::string name = NameOf(c);
    TTagPicture pic;
    if (c.find('=') == std::string::npos) continue;  // no field: kept as it was by a save of the file's own kind
    if (name == "METADATA_BLOCK_PICTURE" && ReadVorbisPicture(ValueOf(c), pic))
      x.Pictures.push_back(std::move(pic));
    else if (name == "DESCRIPTION" && descriptionApart)
      x.UserFields.emplace_back(c.substr(0, c.find('=')), ValueOf(c));
    else if (std::none_of(std::begin(kSharedNames), std::end(kSharedNames), [&](const char* s) { return name == s; }))
      x.UserFields.emplace_back(c.substr(0, c.find('=')), ValueOf(c));
  }
  x.Source.Kind = TTagSource::TKind::Vorbis;
  x.Source.Comments = comments;
  x.Source.Shown = t;
  return t;
}

std::vector<std::string> VorbisCommentsOf(const TCodecTags& t) {
  const TTagSource& s = t.Extras.Source;
  const TTagExtras& x = t.Extras;
  const std::vector<std::string> none;
  const std::vector<std::string>& was = s.Kind == TTagSource::TKind::Vorbis ? s.Comments : none;
  const struct {
    const char* Name;
    TTagField Field;
    std::vector<std::string> Values;
  } fields[] = {{"TITLE", TTagField::Title, FieldValues(x, "TITLE", t.Title)},
                {"ARTIST", TTagField::Artist, FieldValues(x, "ARTIST", t.Artist)},
                {"ALBUM", TTagField::Album, FieldValues(x, "ALBUM", t.Album)},
                {"DATE", TTagField::Year, FieldValues(x, "", DateText(t))},
                {"GENRE", TTagField::Genre, FieldValues(x, "GENRE", t.Genre)},
                {CommentName(was), TTagField::Comment, FieldValues(x, "COMMENT", t.Comment)}};
  std::vector<std::string> out;
  bool replaced[6] = {};
  for (const std::string& c : was) {
    const std::string name = NameOf(c);
    int field = -1;
    for (int i = 0; i < 6; ++i)
      if (name == fields[i].Name) field = i;
    // A changed field's values take the place of the first of its comments.
    if (field >= 0 && FieldChanged(t, fields[field].Field)) {
      if (!replaced[field])
        for (const std::string& v : fields[field].Values) out.push_back(c.substr(0, c.find('=')) + "=" + v);
      replaced[field] = true;
      continue;
    }
    if (field >= 0) replaced[field] = true;
    out.push_back(c);
  }
  for (int i = 0; i < 6; ++i)
    if (!replaced[i])
      for (const std::string& v : fields[i].Values) out.push_back(std::string(fields[i].Name) + "=" + v);
  if (s.Kind == TTagSource::TKind::Vorbis) return out;
  // The track's number and its total apart, as Vorbis comments keep them.
  if (const std::string number = TrackPart(x.Track); !number.empty()) out.push_back("TRACKNUMBER=" + number);
  if (const std::string total = TrackTotal(x.Track); !total.empty()) out.push_back("TRACKTOTAL=" + total);
  for (const std::string& v : FieldValues(x, "COMPOSER", x.Composer)) out.push_back("COMPOSER=" + v);
  if (!x.Lyrics.empty()) out.push_back("LYRICS=" + x.Lyrics);
  for (const TTagPicture& pic : x.Pictures) out.push_back("METADATA_BLOCK_PICTURE=" + PictureBlock(pic));
  // Chapters as players of Ogg files take them: each one's start and title.
  for (size_t i = 0; i < x.Chapters.size(); ++i) {
    const TTagChapter& c = x.Chapters[i];
    char name[16], start[32];
    std::snprintf(name, sizeof name, "CHAPTER%03u", unsigned(i + 1));
    std::snprintf(start, sizeof start, "%02u:%02u:%02u.%03u", c.StartMs / 3600000, c.StartMs / 60000 % 60,
                  c.StartMs / 1000 % 60, c.StartMs % 1000);
    out.push_back(std::string(name) + "=" + start);
    if (!c.Title.empty()) out.push_back(std::string(name) + "NAME=" + c.Title);
  }
  for (const std::string& v : x.MoreComments) out.push_back("COMMENT=" + v);
  for (const auto& [name, value] : x.UserFields) {
    const TStandardField* standard = StandardFieldOf(name);
    if (!value.empty() && !name.empty() && name.find('=') == std::string::npos)
      out.push_back((standard ? standard->Name : name) + "=" + value);
  }
  return out;
}

void TakeLaterComments(std::vector<std::string>& comments, const std::vector<std::string>& later) {
  const size_t had = comments.size();
  for (const std::string& c : later)
    if (c.find('=') != std::string::npos &&
        std::none_of(comments.begin(), comments.begin() + std::ptrdiff_t(had),
                     [&](const std::string& mine) { return NameOf(mine) == NameOf(c); }))
      comments.push_back(c);
}
