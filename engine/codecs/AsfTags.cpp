/*
 * Reads the descriptive attributes of an ASF header into tags, and writes tags by remuxing the
 * file. Reading keeps the raw attributes beside the decoded fields, so that writing can return
 * unchanged ones byte for byte. For writing, the finished tag objects are built first and the
 * muxer is given dummy metadata of exactly their size. Once the new file is complete, the objects
 * overwrite that dummy in place, so nothing after them moves. The order matters: reserve before
 * the header is written, patch after the trailer, commit last.
 */
#include "engine/codecs/AsfTags.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/codecs/AsfDuration.h"
#include "engine/codecs/CodecError.h"
#include "engine/codecs/CodecFile.h"

namespace {

const unsigned char kAsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char kContentGuid[16] = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const unsigned char kExtendedGuid[16] = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                         0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
const unsigned char kPaddingGuid[16] = {0x74, 0xD4, 0x06, 0x18, 0xDF, 0xCA, 0x09, 0x45,
                                        0xA4, 0xBA, 0x9A, 0xAB, 0xCB, 0x96, 0xAA, 0xE8};
// The content description's five texts, in its order.
const char* const kContentNames[5] = {"Title", "Author", "Copyright", "Description", "Rating"};
// Attributes that describe the encoding, not the recording: no other format takes them.
const char* const kTechnical[] = {"WMFSDKVersion", "WMFSDKNeeded", "IsVBR", "DeviceConformanceTemplate",
                                  "WM/EncodingSettings", "WM/EncodingTime", "WM/ToolName", "WM/ToolVersion",
                                  "WM/MediaPrimaryClassID", "WM/Picture", "WM/GenreID", "WM/Track"};
constexpr size_t kMaxValue = 65535;  // an attribute's value length is 16 bits wide

uint64_t AttrU64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
unsigned AttrU16(const unsigned char* p) { return unsigned(p[0] | p[1] << 8); }
uint32_t AttrU32(const unsigned char* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
void AttrPut16(std::vector<unsigned char>& v, size_t x) { v.insert(v.end(), {(unsigned char)x, (unsigned char)(x >> 8)}); }
void AttrPut32(std::vector<unsigned char>& v, size_t x) { AttrPut16(v, x & 0xFFFF), AttrPut16(v, x >> 16); }
void AttrPut64(std::vector<unsigned char>& v, uint64_t x) { AttrPut32(v, size_t(x & 0xFFFFFFFF)), AttrPut32(v, size_t(x >> 32)); }

// Compares without regard to ASCII case. The lengths are compared first, so std::equal never runs
// past the end of b.
bool SameAttrName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) &&
         std::equal(a.begin(), a.end(), b, [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

// UTF-16 text with its terminator, as attributes hold it.
std::vector<unsigned char> AsfText16(const std::string& s) {
  // An empty string still gives two bytes, the terminator, so its value is not of length zero.
  std::vector<unsigned char> v = Utf8ToUtf16Le(s);
  v.insert(v.end(), {0, 0});
  return v;
}

// Types 0, 3, 4 and 5 are read as UTF-16 text and as numbers of 32, 64 and 16 bits. Another type,
// or a number with too few bytes, gives an empty string, which callers treat as no value.
std::string AttrText(const TAsfAttribute& a) {
  if (a.Type == 0) return Utf16LeToUtf8(a.Value.data(), a.Value.size());
  if (a.Type == 3 && a.Value.size() >= 4) return std::to_string(AttrU32(a.Value.data()));
  if (a.Type == 5 && a.Value.size() >= 2) return std::to_string(AttrU16(a.Value.data()));
  if (a.Type == 4 && a.Value.size() >= 8) return std::to_string(AttrU64(a.Value.data()));
  return "";
}

// The first match wins. The pointer is into the list, so it must not be used after the list has
// grown.
const TAsfAttribute* FindAttr(const std::vector<TAsfAttribute>& list, const char* name) {
  for (const TAsfAttribute& a : list)
    if (SameAttrName(a.Name, name)) return &a;
  return nullptr;
}

// WM/Picture: the type, the data's length, the MIME type and description in UTF-16, the data.
bool ReadAsfPicture(const std::vector<unsigned char>& v, TTagPicture& pic) {
  if (v.size() < 5) return false;
  pic.Type = v[0];
  const size_t length = AttrU32(&v[1]);
  size_t at = 5;
  auto text = [&](std::string& out) {
    // Steps in whole UTF-16 units until one is zero. A text that reaches the end without a
    // terminator fails the picture; otherwise the next field starts just behind the terminator.
    size_t stop = at;
    while (stop + 1 < v.size() && (v[stop] | v[stop + 1])) stop += 2;
    if (stop + 1 >= v.size()) return false;
    out = Utf16LeToUtf8(&v[at], stop - at);
    at = stop + 2;
    return true;
  };
  // After two texts at is no larger than the size, so the subtraction cannot wrap, while at +
  // length could where size_t is 32 bits. On false, pic may be partly filled.
  if (!text(pic.Mime) || !text(pic.Description) || v.size() - at < length) return false;
  pic.Data.assign(v.begin() + std::ptrdiff_t(at), v.begin() + std::ptrdiff_t(at + length));
  return true;
}

// The inverse of ReadAsfPicture: type byte, 32-bit length, two terminated texts, then the data. A
// 9-character MIME type and an empty description put the data at 5 + 20 + 2 = 27.
std::vector<unsigned char> AsfPictureValue(const TTagPicture& pic) {
  std::vector<unsigned char> v = {(unsigned char)pic.Type};
  AttrPut32(v, pic.Data.size());
  for (const std::string* s : {&pic.Mime, &pic.Description}) {
    std::vector<unsigned char> t = AsfText16(*s);
    v.insert(v.end(), t.begin(), t.end());
  }
  v.insert(v.end(), pic.Data.begin(), pic.Data.end());
  return v;
}

// The size counts the whole object, these 24 bytes included, so callers add 24 to the length of
// the body.
void PutObjectHeader(std::vector<unsigned char>& out, const unsigned char (&guid)[16], size_t size) {
  out.insert(out.end(), guid, guid + 16);
  AttrPut64(out, size);
}

// The header object's children: id and body of each.
struct TAsfObject {
  // Both pointers look into the header's vector and hold only while it lives unchanged. PutAsfTags
  // relies on this to turn Guid into a file offset.
  const unsigned char* Guid;
  const unsigned char* Body;
  size_t Size;  // of the body
};
std::vector<TAsfObject> AsfChildren(const std::vector<unsigned char>& header) {
  std::vector<TAsfObject> list;
  // The children start after the header object's 24 bytes and 6 more. The walk stops at the first
  // size that cannot be right and keeps the objects before it; an empty header gives an empty
  // list.
  for (size_t at = 30; at + 24 <= header.size();) {
    const uint64_t n = AttrU64(&header[at + 16]);
    if (n < 24 || n > header.size() - at) break;
    list.push_back({&header[at], &header[at + 24], size_t(n - 24)});
    at += size_t(n);
  }
  return list;
}

// The whole header object of the file; empty for a file without one.
std::vector<unsigned char> ReadAsfHeader(TCodecFile& file) {
  unsigned char head[30];
  file.Seek(0);
  if (file.Read(head, 30) != 30 || std::memcmp(head, kAsfHeaderGuid, 16) != 0) return {};
  const uint64_t size = AttrU64(head + 16);
  // The size is checked against the file and a 64 MiB cap before memory is taken for it.
  if (size < 30 || size > uint64_t(file.GetSize()) || size > (64u << 20)) return {};
  std::vector<unsigned char> header(static_cast<size_t>(size));
  file.Seek(0);
  if (file.Read(header.data(), header.size()) != header.size()) return {};
  return header;
}

}  // namespace

TCodecTags ReadAsfTags(TCodecFile& file) {
  TCodecTags tags;
  TTagSource& s = tags.Extras.Source;
  const std::vector<unsigned char> header = ReadAsfHeader(file);
  bool found = false;
  for (const TAsfObject& o : AsfChildren(header)) {
    if (std::memcmp(o.Guid, kContentGuid, 16) == 0 && o.Size >= 10) {
      // Five 16-bit lengths fill the first 10 bytes and the texts follow back to back. With
      // lengths 8 and 6, Title is at 10 and Author at 18. A length that overruns the object ends
      // the reading but keeps the texts already taken.
      size_t at = 10;
      for (int i = 0; i < 5; ++i) {
        const size_t n = AttrU16(o.Body + 2 * i);
        if (at + n > o.Size) break;
        if (n) s.Attributes.push_back({kContentNames[i], 0, {o.Body + at, o.Body + at + n}});
        at += n;
      }
      found = true;
    } else if (std::memcmp(o.Guid, kExtendedGuid, 16) == 0 && o.Size >= 2) {
      const size_t count = AttrU16(o.Body);
      size_t at = 2;
      // The stored count is only an upper limit; the object's size ends the loop too. An entry is
      // a name length, the name, a type, a value length and the value, and both lengths are
      // checked before their bytes are used.
      for (size_t i = 0; i < count && at + 2 <= o.Size; ++i) {
        const size_t nameSize = AttrU16(o.Body + at);
        if (at + 2 + nameSize + 4 > o.Size) break;
        TAsfAttribute a;
        a.Name = Utf16LeToUtf8(o.Body + at + 2, nameSize);
        at += 2 + nameSize;
        a.Type = int(AttrU16(o.Body + at));
        const size_t valueSize = AttrU16(o.Body + at + 2);
        at += 4;
        if (at + valueSize > o.Size) break;
        a.Value.assign(o.Body + at, o.Body + at + valueSize);
        at += valueSize;
        s.Attributes.push_back(std::move(a));
      }
      found = true;
    }
  }
  // Without either object the tags go back empty and are not marked as coming from ASF, so
  // AsfTagObjects will not look for old attributes in them.
  if (!found) return tags;
  const std::vector<TAsfAttribute>& list = s.Attributes;
  auto text = [&](const char* name) {
    const TAsfAttribute* a = FindAttr(list, name);
    return a ? AttrText(*a) : std::string();
  };
  tags.Title = text("Title");
  tags.Artist = text("Author");
  tags.Album = text("WM/AlbumTitle");
  tags.Comment = text("Description");
  tags.Genre = text("WM/Genre");
  const std::string year = text("WM/Year");
  // The year is taken from the first four characters, and a longer text is also kept whole as the
  // date: "2004-05-01" gives 2004 and the full string.
  tags.Year = std::atoi(year.substr(0, 4).c_str());
  if (tags.Year > 0 && year.size() > 4) tags.Extras.Date = year;
  tags.Extras.Track = text("WM/TrackNumber");
  // WM/Track counts from zero, so 4 becomes "5". It is used only when WM/TrackNumber gave nothing.
  if (const TAsfAttribute* zeroBased = FindAttr(list, "WM/Track"); tags.Extras.Track.empty() && zeroBased)
    tags.Extras.Track = std::to_string(std::atoi(AttrText(*zeroBased).c_str()) + 1);
  tags.Extras.Composer = text("WM/Composer");
  tags.Extras.Lyrics = text("WM/Lyrics");
  for (const TAsfAttribute& a : list) {
    TTagPicture pic;
    if (SameAttrName(a.Name, "WM/Picture") && a.Type == 1 && ReadAsfPicture(a.Value, pic)) tags.Extras.Pictures.push_back(pic);
  }
  // Other texts go where other formats keep fields of their own.
  for (const TAsfAttribute& a : list) {
    const char* known[] = {"Title", "Author", "Description", "Rating", "WM/AlbumTitle", "WM/Genre", "WM/Year",
                           "WM/TrackNumber", "WM/Composer", "WM/Lyrics"};
    auto is = [&](const char* n) { return SameAttrName(a.Name, n); };
    if (a.Type != 0 || std::any_of(std::begin(known), std::end(known), is) ||
        std::any_of(std::begin(kTechnical), std::end(kTechnical), is))
      continue;
    if (std::string v = AttrText(a); !v.empty()) tags.Extras.UserFields.emplace_back(a.Name, v);
  }
  s.Kind = TTagSource::TKind::Asf;
  // Taken after the fields are filled, so it records them as they were read.
  s.Shown = tags;
  return tags;
}

// Builds the tag objects in two stages: first one merged list of attributes, then its split into
// the content description and the extended one. Tags that came from ASF start from their old
// attributes, in the old order; others start from nothing and bring their extras along.
std::vector<unsigned char> AsfTagObjects(const TCodecTags& tags) {
  const TTagSource& s = tags.Extras.Source;
  const bool own = s.Kind == TTagSource::TKind::Asf;
  std::vector<TAsfAttribute> attributes;
  // A named empty list, because the reference below must have something to refer to for the whole
  // function.
  const std::vector<TAsfAttribute> none;
  const std::vector<TAsfAttribute>& was = own ? s.Attributes : none;
  // The attributes of the fields, by name, and the field each stands for.
  const struct {
    const char* Name;
    TTagField Field;
    std::string Text;
  } fields[] = {{"Title", TTagField::Title, tags.Title},
                {"Author", TTagField::Artist, tags.Artist},
                {"Description", TTagField::Comment, tags.Comment},
                {"WM/AlbumTitle", TTagField::Album, tags.Album},
                {"WM/Genre", TTagField::Genre, tags.Genre},
                {"WM/Year", TTagField::Year, DateText(tags)}};
  // Runs parallel to fields. A mark means the old list had that field, even if it was then dropped
  // for being cleared.
  bool written[6] = {};
  for (const TAsfAttribute& a : was) {
    int field = -1;
    for (int i = 0; i < 6; ++i)
      if (SameAttrName(a.Name, fields[i].Name)) field = i;
    if (field >= 0) {
      // Each field once, under its own name: a second one of another place or
      // case (as earlier writers left them) goes.
      if (written[field]) continue;
      written[field] = true;
      // An unchanged field keeps its old type and bytes, so a year stored as a number stays a
      // number. A changed one becomes text, and one changed to empty is left out.
      if (!FieldChanged(tags, fields[field].Field)) attributes.push_back({fields[field].Name, a.Type, a.Value});
      else if (!fields[field].Text.empty()) attributes.push_back({fields[field].Name, 0, AsfText16(fields[field].Text)});
      continue;
    }
    const bool content = SameAttrName(a.Name, "Copyright") || SameAttrName(a.Name, "Rating");
    if ((content && FindAttr(attributes, a.Name.c_str())) ||
        (SameAttrName(a.Name, "WM/GenreID") && FieldChanged(tags, TTagField::Genre)))
      continue;
    // The two content names are put into their standard spelling, because the split below compares
    // names exactly.
    attributes.push_back(content ? TAsfAttribute{SameAttrName(a.Name, "Rating") ? "Rating" : "Copyright", a.Type, a.Value} : a);
  }
  // Fields the old list did not have are added at the end as text.
  for (int i = 0; i < 6; ++i)
    if (!written[i] && !fields[i].Text.empty()) attributes.push_back({fields[i].Name, 0, AsfText16(fields[i].Text)});
  // For tags read from ASF these values are already among the attributes copied above, and adding
  // them again would double them.
  if (!own) {
    const TTagExtras& x = tags.Extras;
    auto add = [&](const char* name, const std::string& v) {
      if (!v.empty()) attributes.push_back({name, 0, AsfText16(v)});
    };
    add("WM/TrackNumber", x.Track);
    add("WM/Composer", x.Composer);
    add("WM/Lyrics", x.Lyrics);
    for (const TTagPicture& pic : x.Pictures) attributes.push_back({"WM/Picture", 1, AsfPictureValue(pic)});
    // A user field whose name is already in the list, in whatever case, is skipped, so the fields
    // written above take precedence.
    for (const auto& [name, value] : x.UserFields)
      if (!FindAttr(attributes, name.c_str())) add(name.c_str(), value);
  }
  // The content description: its five texts, then the rest.
  std::vector<unsigned char> lengths, texts, extended;
  size_t count = 0;
  for (const char* name : kContentNames) {
    const TAsfAttribute* a = FindAttr(attributes, name);
    // A missing or overlong text gets length 0 and no bytes, which keeps the five lengths in step
    // with the texts after them.
    const size_t n = a && a->Value.size() <= kMaxValue ? a->Value.size() : 0;
    AttrPut16(lengths, n);
    if (n) texts.insert(texts.end(), a->Value.begin(), a->Value.end());
  }
  for (const TAsfAttribute& a : attributes) {
    const bool content = std::any_of(std::begin(kContentNames), std::end(kContentNames),
                                     [&](const char* n) { return a.Name == n && a.Type == 0; });
    const std::vector<unsigned char> name = AsfText16(a.Name);
    // Names and values that do not fit a 16-bit length are left out whole, and count is raised
    // only for entries really written.
    if (content || a.Value.size() > kMaxValue || name.size() > kMaxValue) continue;
    AttrPut16(extended, name.size());
    extended.insert(extended.end(), name.begin(), name.end());
    AttrPut16(extended, size_t(a.Type));
    AttrPut16(extended, a.Value.size());
    extended.insert(extended.end(), a.Value.begin(), a.Value.end());
    ++count;
  }
  std::vector<unsigned char> out;
  PutObjectHeader(out, kContentGuid, 24 + lengths.size() + texts.size());
  out.insert(out.end(), lengths.begin(), lengths.end());
  out.insert(out.end(), texts.begin(), texts.end());
  PutObjectHeader(out, kExtendedGuid, 24 + 2 + extended.size());
  AttrPut16(out, count);
  out.insert(out.end(), extended.begin(), extended.end());
  // The room the muxer makes is of an even size: a padding object of one byte evens an odd one.
  if (out.size() & 1) {
    // The padding object is 25 bytes, an odd number, so 61 bytes become 86.
    PutObjectHeader(out, kPaddingGuid, 25);
    out.push_back(0);
  }
  return out;
}

// The muxer writes each metadata entry as an attribute of the extended content
// description: 26 bytes of object, then per entry the name "A" (6 bytes), its
// type (2), and the value of n characters with its length (2 + 2n + 2).
void ReserveAsfTags(AVDictionary** metadata, const std::vector<unsigned char>& objects) {
  // An entry costs 12 + 2n bytes, so 60 bytes of objects leave 34 to fill: one value of 11
  // characters. The objects always come to at least 60 bytes and an even number, which this
  // arithmetic needs.
  size_t left = objects.size() - 26;
  char key[2] = {'A', 0};
  while (left > 0) {
    size_t take = std::min<size_t>(left, 12 + 2 * 32000);
    // A rest of 1 to 11 bytes could not hold an entry, so 12 bytes are left over for the next
    // round. With 64016 left, 64012 would leave 4; taking 64000 leaves 16, a value of two
    // characters.
    if (left - take > 0 && left - take < 12) take -= 12;
    av_dict_set(metadata, key, std::string((take - 12) / 2, 'x').c_str(), 0);
    left -= take;
    // A new key for the next entry, since setting the same key again would replace the value
    // before it.
    ++key[0];
  }
}

// Replaces the dummy object in a finished file. The header's own size stays true because the new
// objects take up exactly the same bytes; only its count of children has to be changed.
void PutAsfTags(TCodecFile& file, const std::vector<unsigned char>& objects) {
  std::vector<unsigned char> header = ReadAsfHeader(file);
  for (const TAsfObject& o : AsfChildren(header)) {
    if (std::memcmp(o.Guid, kExtendedGuid, 16) != 0) continue;
    // With another size the write would run into the next object or leave a gap, so this ends in
    // the exception below.
    if (o.Size + 24 != objects.size()) break;
    const size_t at = size_t(o.Guid - header.data());
    file.Seek(int64_t(at));
    file.Write(objects.data(), objects.size());
    // Two objects (or three) stand where one was.
    uint32_t children = AttrU32(&header[24]) - 1;
    // Counts the new objects by stepping over their sizes. A header with 5 children ends up with
    // 6, or 7 when padding was added.
    for (size_t at = 0; at + 24 <= objects.size(); at += size_t(AttrU64(&objects[at + 16]))) ++children;
    std::vector<unsigned char> n;
    AttrPut32(n, children);
    file.Seek(24);
    file.Write(n.data(), 4);
    return;
  }
  throw ECodecError("The WMA file \"" + file.GetPath() + "\" has no room for its tags.");
}

namespace {

// Frees the two contexts when an exception leaves WriteAsfTags. Code that frees one earlier must
// leave its pointer null, or it would be freed twice.
struct TRemux {
  AVFormatContext* In = nullptr;
  AVFormatContext* Out = nullptr;
  ~TRemux() {
    if (In) avformat_close_input(&In);
    if (Out) avformat_free_context(Out);
  }
};

}  // namespace

// ASF keeps its attributes in the header before the packets: the packets are
// copied as they are into a new file with the new header.
void WriteAsfTags(const std::string& path, const TCodecTags& tags) {
  // Returns the exception instead of throwing it, so the throw stays visible at the call.
  auto fail = [&](const std::string& what, int r) {
    return ECodecError("Cannot put tags into \"" + path + "\": " + what + " (" + AVErrorText(r) + ").");
  };
  TCodecFile in(path, TCodecFile::TMode::Read);
  // The new header would count the padded frames whole.
  int64_t duration = 0;
  const bool knownDuration = ReadAsfDuration(in, duration);
  in.Seek(0);
  TAVFileIO inIO(in, false);
  TCodecOutputFile out(path);
  TRemux m;
  const std::vector<unsigned char> objects = AsfTagObjects(tags);
  {
    TAVFileIO outIO(out.File(), true);
    m.In = avformat_alloc_context();
    m.In->pb = inIO.Get();
    // Tells the library that the I/O context belongs to the caller, so closing the input does not
    // close it as well.
    m.In->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int r = avformat_open_input(&m.In, nullptr, av_find_input_format("asf"), nullptr); r < 0) {
      // A failed open has already freed the context, so the destructor must not see it.
      m.In = nullptr;
      throw fail("it is not a WMA file", r);
    }
    if (int r = avformat_find_stream_info(m.In, nullptr); r < 0) throw fail("its streams are unreadable", r);
    if (int r = avformat_alloc_output_context2(&m.Out, nullptr, "asf", nullptr); r < 0) throw fail("no ASF writer", r);
    m.Out->pb = outIO.Get();
    m.Out->flags |= AVFMT_FLAG_CUSTOM_IO;
    for (unsigned i = 0; i < m.In->nb_streams; ++i) {
      AVStream* s = avformat_new_stream(m.Out, nullptr);
      avcodec_parameters_copy(s->codecpar, m.In->streams[i]->codecpar);
      // The muxer picks the tag that suits its own format.
      s->codecpar->codec_tag = 0;
      s->time_base = m.In->streams[i]->time_base;
    }
    m.Out->flags |= AVFMT_FLAG_BITEXACT;  // no encoder attribute of the muxer's own
    // Has to come before avformat_write_header, which is where the metadata is written.
    ReserveAsfTags(&m.Out->metadata, objects);
    // What the file said of a failed write tells more than FFmpeg's I/O error.
    auto failed = [&](const std::string& what, int r) {
      outIO.RaiseFailure();
      return fail(what, r);
    };
    if (int r = avformat_write_header(m.Out, nullptr); r < 0) throw failed("the header", r);
    TAVPacketPtr packet(av_packet_alloc());
    while (av_read_frame(m.In, packet.get()) >= 0) {
      AVStream* from = m.In->streams[packet->stream_index];
      // The time base set above was only a wish; writing the header may have changed it, so the
      // output stream's present value is used.
      av_packet_rescale_ts(packet.get(), from->time_base, m.Out->streams[packet->stream_index]->time_base);
      // The byte position in the source means nothing in the new file.
      packet->pos = -1;
      if (int r = av_interleaved_write_frame(m.Out, packet.get()); r < 0) throw failed("the audio", r);
    }
    if (int r = av_write_trailer(m.Out); r < 0) throw failed("the end of the file", r);
    // Pushes out what is still buffered, so that a write failing only now is noticed by the check
    // after it.
    avio_flush(outIO.Get());
    outIO.RaiseFailure();
    avformat_free_context(m.Out);
    m.Out = nullptr;
  }
  avformat_close_input(&m.In);
  in.Close();
  // Must follow the trailer: the muxer goes back and writes the header again there, which would
  // put the dummy entries over the tags. The duration is restored after it for the same reason.
  PutAsfTags(out.File(), objects);
  if (knownDuration) WriteAsfDuration(out.File(), duration);
  // Reached only when every step before it succeeded; an exception on the way skips the commit.
  out.Commit();
}
