#include "engine/codecs/tags/AsfTags.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/codecs/AsfDuration.h"
#include "engine/codecs/AsfGuids.h"
#include "engine/codecs/CodecError.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/OutputFile.h"

namespace {

// The content description's five texts, in its order.
const char* const kContentNames[5] = {"Title", "Author", "Copyright", "Description", "Rating"};
// Attributes that describe the encoding, not the recording: no other format takes them.
const char* const kTechnical[] = {
    "WMFSDKVersion",          "WMFSDKNeeded",    "IsVBR",       "DeviceConformanceTemplate",
    "WM/EncodingSettings",    "WM/EncodingTime", "WM/ToolName", "WM/ToolVersion",
    "WM/MediaPrimaryClassID", "WM/Picture",      "WM/GenreID",  "WM/Track"};
// The attributes of the fields other formats share, read here as those fields.
const char* const kKnown[] = {"Title",   "Author", "Description",    "Rating",      "WM/AlbumTitle", "WM/Genre",
                              "WM/Year", "date",   "WM/TrackNumber", "TotalTracks", "WM/Composer",   "WM/Lyrics"};
constexpr size_t kMaxValue = 65535;  // the length of a value outside the metadata library is 16 bits wide

bool IsContentName(const std::string& name) {
  return std::any_of(std::begin(kContentNames), std::end(kContentNames),
                     [&](const char* n) { return SameName(name, n); });
}

// UTF-16 text with its terminator, as attributes hold it.
std::vector<unsigned char> AsfText16(const std::string& s) {
  std::vector<unsigned char> v = Utf8ToUtf16Le(s);
  v.insert(v.end(), {0, 0});
  return v;
}

std::string AttrText(const TAsfAttribute& a) {
  if (a.Type == 0) return Utf16LeToUtf8(a.Value.data(), a.Value.size());
  if (a.Type == 3 && a.Value.size() >= 4) return std::to_string(GetLE32(a.Value.data()));
  if (a.Type == 5 && a.Value.size() >= 2) return std::to_string(GetLE16(a.Value.data()));
  if (a.Type == 4 && a.Value.size() >= 8) return std::to_string(GetLE64(a.Value.data()));
  return "";
}

const TAsfAttribute* FindAttr(const std::vector<TAsfAttribute>& list, const char* name) {
  for (const TAsfAttribute& a : list)
    if (SameName(a.Name, name)) return &a;
  return nullptr;
}

// The texts of the attributes of a name, each once: a writer that puts a
// field both in the content description and among the other attributes
// gives one value twice.
std::vector<std::string> AttrValues(const std::vector<TAsfAttribute>& list, const char* name) {
  std::vector<std::string> values;
  for (const TAsfAttribute& a : list)
    if (SameName(a.Name, name))
      if (std::string v = AttrText(a); !v.empty() && std::find(values.begin(), values.end(), v) == values.end())
        values.push_back(std::move(v));
  return values;
}

// WM/Picture: the type, the data's length, the MIME type and description in UTF-16, the data.
bool ReadAsfPicture(const std::vector<unsigned char>& v, TTagPicture& pic) {
  if (v.size() < 5) return false;
  pic.Type = v[0];
  const size_t length = GetLE32(&v[1]);
  size_t at = 5;
  auto text = [&](std::string& out) {
    size_t stop = at;
    while (stop + 1 < v.size() && (v[stop] | v[stop + 1])) stop += 2;
    if (stop + 1 >= v.size()) return false;
    out = Utf16LeToUtf8(&v[at], stop - at);
    at = stop + 2;
    return true;
  };
  if (!text(pic.Mime) || !text(pic.Description) || v.size() - at < length) return false;
  pic.Data.assign(v.begin() + std::ptrdiff_t(at), v.begin() + std::ptrdiff_t(at + length));
  return true;
}

std::vector<unsigned char> AsfPictureValue(const TTagPicture& pic) {
  std::vector<unsigned char> v = {(unsigned char)pic.Type};
  PutLE32(v, pic.Data.size());
  for (const std::string* s : {&pic.Mime, &pic.Description}) {
    std::vector<unsigned char> t = AsfText16(*s);
    v.insert(v.end(), t.begin(), t.end());
  }
  v.insert(v.end(), pic.Data.begin(), pic.Data.end());
  return v;
}

void PutObjectHeader(std::vector<unsigned char>& out, const unsigned char (&guid)[16], size_t size) {
  out.insert(out.end(), guid, guid + 16);
  PutLE64(out, size);
}

// The objects in a run of them: id and body of each.
struct TAsfObject {
  const unsigned char* Guid;
  const unsigned char* Body;
  size_t Size;  // of the body
  bool Is(const unsigned char (&guid)[16]) const { return std::memcmp(Guid, guid, 16) == 0; }
};
// An object whose size is wrong (short of its header, or followed by bytes
// that are no object) ends where the shared rule of damaged tags finds its
// end; where no object follows anywhere, the objects end with it.
std::vector<TAsfObject> AsfObjects(const unsigned char* p, size_t n, std::vector<TTagDamage>* damage = nullptr) {
  std::vector<TAsfObject> list;
  // Bytes too few for an object's header end the run.
  const size_t end = n - std::min<size_t>(n, 23);
  auto step = [&](size_t at) -> size_t {
    if (n - at < 24) return SIZE_MAX;
    const uint64_t size = GetLE64(p + at + 16);
    return size < 24 ? SIZE_MAX : size > n - at ? n + 1 : at + size_t(size);
  };
  for (size_t at = 0; n - at >= 24;) {
    const uint64_t size = GetLE64(p + at + 16);
    const size_t declared = size > n - at ? n + 1 : at + std::max<size_t>(size_t(size), 24);
    TUnitEnd how;
    size_t stop = UnitEnd(at + 24, declared, end, n, step, false, how);
    if (how == TUnitEnd::ToEnd && size >= 24 && declared <= n) {
      // No object anywhere after it: what follows it is no object's.
      list.push_back({p + at, p + at + 24, declared - at - 24});
      break;
    }
    if (how != TUnitEnd::Whole && damage)
      AddTagFault(*damage, "WMA", "the size of one of its objects is wrong", UnitEndLoses(how));
    stop = std::max(stop, at + 24);
    list.push_back({p + at, p + at + 24, stop - at - 24});
    at = stop;
  }
  return list;
}
// The header object's children.
std::vector<TAsfObject> AsfChildren(const std::vector<unsigned char>& header) {
  return header.size() < 30 ? std::vector<TAsfObject>{} : AsfObjects(header.data() + 30, header.size() - 30);
}
// The objects inside a header extension's body.
std::vector<TAsfObject> ExtensionObjects(const TAsfObject& o) {
  if (o.Size < 22) return {};
  const size_t n = std::min<size_t>(GetLE32(o.Body + 18), o.Size - 22);
  return AsfObjects(o.Body + 22, n);
}

// The whole header object of the file; empty for a file without one. Where
// the size it gives cannot be (beyond the file, or short of its objects), its
// objects tell by their own sizes where it ends, as the readers of the audio
// take them.
std::vector<unsigned char> ReadAsfHeader(TDiskFile& file) {
  unsigned char head[30];
  file.Seek(0);
  if (file.Read(head, 30) != 30 || std::memcmp(head, asf::kHeaderGuid, 16) != 0) return {};
  const uint64_t fileSize = uint64_t(file.GetSize());
  uint64_t objectsEnd = 30;
  for (uint32_t i = 0, count = GetLE32(head + 24); i < count; ++i) {
    unsigned char object[24];
    file.Seek(int64_t(objectsEnd));
    if (file.Read(object, 24) != 24 || std::memcmp(object, asf::kDataGuid, 16) == 0) break;
    const uint64_t n = GetLE64(object + 16);
    if (n < 24 || n > fileSize - objectsEnd) break;
    objectsEnd += n;
  }
  uint64_t size = GetLE64(head + 16);
  if (size < objectsEnd || size > fileSize) size = objectsEnd;
  if (size > (64u << 20)) return {};
  std::vector<unsigned char> header(static_cast<size_t>(size));
  file.Seek(0);
  if (file.Read(header.data(), header.size()) != header.size()) return {};
  return header;
}

// The bytes a number of an attribute's type takes (a boolean takes two in a
// metadata library, four elsewhere); 0 for a text or bytes, of any length.
size_t NumberWidth(size_t type, bool library) {
  switch (type) {
    case 2:
      return library ? 2 : 4;
    case 3:
      return 4;
    case 4:
      return 8;
    case 5:
      return 2;
    case 6:
      return 16;
  }
  return 0;
}

// A value of an attribute's type as its readers take it: texts of whole
// characters, numbers of their width. One that is not is kept as the bytes it
// had.
bool WellFormedValue(int type, const std::vector<unsigned char>& v, bool library) {
  if (type == 0) {
    if (v.size() & 1) return false;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      const unsigned u = GetLE16(&v[i]);
      if (u >= 0xDC00 && u < 0xE000) return false;
      if (u >= 0xD800 && u < 0xDC00) {
        if (i + 3 >= v.size() || GetLE16(&v[i + 2]) < 0xDC00 || GetLE16(&v[i + 2]) >= 0xE000) return false;
        i += 2;
      }
    }
    return true;
  }
  return type == 1 || (type >= 2 && type <= 6 && v.size() == NumberWidth(size_t(type), library));
}

// The attributes of an extended content description (head 4: the name's
// length, then the name, type and value's length of 2 bytes) or of a
// metadata library (head 12: language, stream, the name's length, type and
// the value's length of 4 bytes, then the name). Each runs up to where the
// shared rule of damaged tags finds its end: a length that runs into the
// next attribute or past the object is cut there, one short of its value
// takes it; a name ends at its terminator; a value not of its type's form
// is kept as bytes.
void ReadAttributes(const unsigned char* body, size_t size, bool library, std::vector<TAsfAttribute>& to,
                    std::vector<TTagDamage>& damage) {
  if (size < 2) return;
  std::vector<TAsfAttribute> out;
  const size_t head = library ? 12 : 4;
  // The name's length, the type and the value's length of the attribute at at.
  auto fields = [&](size_t at, size_t& nameSize, size_t& type, size_t& valueSize) {
    const unsigned char* r = body + at;
    if (library) {
      nameSize = GetLE16(r + 4), type = GetLE16(r + 6), valueSize = GetLE32(r + 8);
      return;
    }
    nameSize = GetLE16(r);
    if (size - at - 2 < nameSize + 4) {
      type = 99, valueSize = 0;
      return;
    }
    type = GetLE16(r + 2 + nameSize), valueSize = GetLE16(r + 4 + nameSize);
  };
  // Where the attribute whose head is at at ends.
  auto step = [&](size_t at) -> size_t {
    size_t nameSize, type, valueSize;
    if (size - at < head + 2) return SIZE_MAX;
    fields(at, nameSize, type, valueSize);
    if (type > 6 || (nameSize & 1) || size - at - 2 - (library ? 10 : 4) < nameSize) return SIZE_MAX;
    // A name is characters (none a control) up to its terminator, and a number
    // is as wide as its type: bytes of a text seldom look so.
    const unsigned char* name = body + at + (library ? 12 : 2);
    if (nameSize < 2 || name[nameSize - 1] || name[nameSize - 2]) return SIZE_MAX;
    for (size_t i = 0; i + 2 < nameSize; i += 2)
      if (GetLE16(name + i) < 0x20) return SIZE_MAX;
    if (NumberWidth(type, library) && valueSize != NumberWidth(type, library)) return SIZE_MAX;
    if (size - at - head - nameSize - (library ? 0 : 2) < valueSize) return size + 1;
    return at + (library ? 12 : 6) + nameSize + valueSize;
  };
  auto runs = [&](size_t at) {
    while (at < size)
      if ((at = step(at)) > size) return false;
    return true;
  };
  const size_t count = GetLE16(body);
  size_t at = 2;
  bool damaged = !runs(at);
  while (at < size && size - at >= head + 2) {
    size_t nameSize, type, valueSize;
    fields(at, nameSize, type, valueSize);
    const size_t nameAt = at + (library ? 12 : 2);
    // A name ends at its terminator, whatever its length says.
    if (damaged) {
      size_t stop = nameAt;
      while (stop + 1 < size && (body[stop] | body[stop + 1])) stop += 2;
      if (stop + 1 < size && stop + 2 - nameAt != nameSize) {
        nameSize = stop + 2 - nameAt;
        if (!library && size - nameAt - nameSize >= 4)
          type = GetLE16(body + nameAt + nameSize), valueSize = GetLE16(body + nameAt + nameSize + 2);
        AddTagFault(damage, "WMA", "the length of one of its attribute names is wrong", false);
      }
    }
    const size_t valueAt = nameAt + nameSize + (library ? 0 : 4);
    if (valueAt > size) break;
    const size_t declared = valueSize > size - valueAt ? size + 1 : valueAt + valueSize;
    // Whether the text from valueAt to stop ends at its terminator, and only there.
    auto ended = [&](size_t stop) {
      if (type != 0 || stop > size || stop < valueAt + 2 || ((stop - valueAt) & 1) || body[stop - 1] || body[stop - 2])
        return false;
      for (size_t i = valueAt; i + 3 < stop; i += 2)
        if (!body[i] && !body[i + 1]) return false;
      return true;
    };
    TUnitEnd how = TUnitEnd::Whole;
    size_t end = declared;
    // A text its length ends at its terminator is whole, whatever follows it
    // (an attribute whose own header is damaged).
    if (damaged && !ended(declared)) end = UnitEnd(valueAt, declared, size, size, step, true, how);
    TAsfAttribute a;
    a.Library = library;
    if (library) a.Stream = int(GetLE16(body + at + 2));
    a.Name = Utf16LeToUtf8(body + nameAt, nameSize);
    a.Type = int(type);
    a.Value.assign(body + valueAt, body + end);
    // A text that took bytes past its terminator took what is no text of it
    // (an attribute whose header is damaged): that is lost to it.
    if (how != TUnitEnd::Whole)
      AddTagFault(damage, "WMA", "the length of its \"" + a.Name + "\" attribute is wrong",
                  UnitEndLoses(how) || (type == 0 && !ended(end)));
    if (!WellFormedValue(a.Type, a.Value, library)) {
      a.Type = 1;
      AddTagFault(damage, "WMA", "its \"" + a.Name + "\" attribute is not of its type's form, and is kept as bytes",
                  true);
    }
    out.push_back(std::move(a));
    at = end;
  }
  if (out.size() != count) AddTagFault(damage, "WMA", "one of its objects counts its attributes wrong", false);
  to.insert(to.end(), out.begin(), out.end());
}

void ReadLibrary(const TAsfObject& o, std::vector<TAsfAttribute>& out, std::vector<TTagDamage>& damage) {
  ReadAttributes(o.Body, o.Size, true, out, damage);
}

// The content description's five texts. Where their lengths do not add up
// to its size, or a text does not end in its terminator, each ends at its
// terminator instead.
std::vector<TAsfAttribute> ContentTexts(const TAsfObject& o, std::vector<TTagDamage>& damage) {
  size_t lengths[5], total = 0;
  bool ended = true;
  for (int i = 0; i < 5; ++i) lengths[i] = GetLE16(o.Body + 2 * i), total += lengths[i];
  for (size_t i = 0, at = 10; i < 5 && at + lengths[i] <= o.Size; at += lengths[i++])
    if (lengths[i] &&
        (lengths[i] < 2 || (lengths[i] & 1) || o.Body[at + lengths[i] - 1] || o.Body[at + lengths[i] - 2]))
      ended = false;
  // One length of the five wrong: the one whose change makes them add up
  // with every text ending in its terminator.
  auto endsWell = [&](const size_t(&n)[5], int changed) {
    size_t at = 10;
    for (int i = 0; i < 5; at += n[i++]) {
      if (at + n[i] > o.Size) return false;
      if (n[i] && (n[i] < 2 || (n[i] & 1) || o.Body[at + n[i] - 1] || o.Body[at + n[i] - 2])) return false;
      // The text changed holds one terminator, its last.
      for (size_t k = at; i == changed && k + 3 < at + n[i]; k += 2)
        if (!o.Body[k] && !o.Body[k + 1]) return false;
    }
    return at == o.Size;
  };
  // Where more than one does (empty texts beside the one whose length was
  // lost), nothing tells which text the bytes are: the first is taken, and
  // what the others held is lost.
  if (total != o.Size - 10 || !ended) {
    int found = -1, ways = 0;
    size_t first[5];
    for (int i = 0; i < 5; ++i) {
      size_t n[5];
      std::copy(std::begin(lengths), std::end(lengths), n);
      n[i] = o.Size - 10 - (total - lengths[i]);
      if (total - lengths[i] <= o.Size - 10 && endsWell(n, i) && ways++ == 0)
        found = i, std::copy(std::begin(n), std::end(n), first);
    }
    if (found >= 0) {
      AddTagFault(damage, "WMA",
                  "the length of its content description's " + std::string(kContentNames[found]) + " is wrong",
                  ways > 1);
      std::copy(std::begin(first), std::end(first), lengths);
      total = o.Size - 10, ended = true;
    }
  }
  if (total != o.Size - 10 || !ended) {
    AddTagFault(damage, "WMA", "the lengths of its content description's texts are wrong", true);
    for (size_t i = 0, at = 10; i < 5; ++i) {
      if (!lengths[i] || at >= o.Size) {
        lengths[i] = 0;
        continue;
      }
      size_t stop = at;
      while (stop + 1 < o.Size && (o.Body[stop] | o.Body[stop + 1])) stop += 2;
      lengths[i] = std::min(stop + 2, o.Size) - at;
      at += lengths[i];
    }
  }
  std::vector<TAsfAttribute> content;
  for (size_t i = 0, at = 10; i < 5; ++i) {
    const size_t n = std::min(lengths[i], o.Size - std::min(at, o.Size));
    if (n) content.push_back({kContentNames[i], 0, {o.Body + at, o.Body + at + n}});
    at += n;
  }
  return content;
}

// A rating of 1, 25, 50, 75 or 99 (one to five stars) and one of 1 to 255,
// each on the other's scale as players translate them.
int Id3Rating(int asf) { return asf <= 12 ? 1 : asf <= 37 ? 64 : asf <= 62 ? 128 : asf <= 86 ? 196 : 255; }
int AsfRating(int id3) { return id3 < 32 ? 1 : id3 < 96 ? 25 : id3 < 160 ? 50 : id3 < 224 ? 75 : 99; }

// The name and text of a field, with the field it stands for.
struct TAsfField {
  const char* Name;
  TTagField Field;
  std::vector<std::string> Values;
};

}  // namespace

bool AsfAudioSpan(TDiskFile& file, int64_t& start, int64_t& end) {
  const std::vector<unsigned char> header = ReadAsfHeader(file);
  if (header.empty()) return false;
  start = int64_t(header.size());
  end = file.GetSize();
  return true;
}

TCodecTags ReadAsfTags(TDiskFile& file) {
  TCodecTags tags;
  TTagSource& s = tags.Extras.Source;
  const std::vector<unsigned char> header = ReadAsfHeader(file);
  bool found = false;
  // A field's values in the order the file's readers give them, wherever its
  // objects lie: the content description's, the extended content
  // description's, then the metadata library's.
  std::vector<TAsfAttribute> library;
  std::vector<TTagDamage>& damage = s.Damage;
  for (const TAsfObject& o : AsfObjects(header.data() + std::min<size_t>(30, header.size()),
                                        header.size() - std::min<size_t>(30, header.size()), &damage)) {
    if (o.Is(asf::kContentGuid) && o.Size >= 10) {
      std::vector<TAsfAttribute> content = ContentTexts(o, damage);
      s.Attributes.insert(s.Attributes.begin(), content.begin(), content.end());
      found = true;
    } else if (o.Is(asf::kExtendedGuid) && o.Size >= 2) {
      ReadAttributes(o.Body, o.Size, false, s.Attributes, damage);
      found = true;
    } else if (o.Is(asf::kHeaderExtensionGuid)) {
      for (const TAsfObject& inner : ExtensionObjects(o))
        if (inner.Is(asf::kLibraryGuid)) ReadLibrary(inner, library, damage), found = true;
    }
  }
  s.Attributes.insert(s.Attributes.end(), library.begin(), library.end());
  if (!found) return tags;
  const std::vector<TAsfAttribute>& list = s.Attributes;
  TTagExtras& x = tags.Extras;
  auto text = [&](const char* name) {
    const std::vector<std::string> values = AttrValues(list, name);
    return values.empty() ? std::string() : values[0];
  };
  tags.Title = SetValues(x, "TITLE", AttrValues(list, "Title"));
  tags.Artist = SetValues(x, "ARTIST", AttrValues(list, "Author"));
  tags.Album = SetValues(x, "ALBUM", AttrValues(list, "WM/AlbumTitle"));
  tags.Comment = SetValues(x, "COMMENT", AttrValues(list, "Description"));
  tags.Genre = SetValues(x, "GENRE", AttrValues(list, "WM/Genre"));
  // Some writers keep the year as "date".
  std::string year = text("WM/Year");
  if (year.empty()) year = text("date");
  tags.Year = std::atoi(year.substr(0, 4).c_str());
  if (tags.Year > 0 && year.size() > 4) x.Date = year;
  x.Track = text("WM/TrackNumber");
  if (const TAsfAttribute* zeroBased = FindAttr(list, "WM/Track"); x.Track.empty() && zeroBased)
    x.Track = std::to_string(std::atoi(AttrText(*zeroBased).c_str()) + 1);
  if (const std::string total = text("TotalTracks"); !x.Track.empty() && !total.empty() && TrackTotal(x.Track).empty())
    x.Track += "/" + total;
  x.Composer = SetValues(x, "COMPOSER", AttrValues(list, "WM/Composer"));
  x.Lyrics = text("WM/Lyrics");
  for (const TAsfAttribute& a : list) {
    TTagPicture pic;
    if (SameName(a.Name, "WM/Picture") && a.Type == 1 && ReadAsfPicture(a.Value, pic)) x.Pictures.push_back(pic);
  }
  if (const int rating = std::atoi(text("WM/SharedUserRating").c_str()); rating > 0) x.Rating = Id3Rating(rating);
  // Other texts go where other formats keep fields of their own, the standard
  // ones under their common names.
  for (const TAsfAttribute& a : list) {
    auto is = [&](const char* n) { return SameName(a.Name, n); };
    if (a.Type != 0 || std::any_of(std::begin(kKnown), std::end(kKnown), is) ||
        std::any_of(std::begin(kTechnical), std::end(kTechnical), is))
      continue;
    // An attribute named "comment", or nothing, is one more comment (unless
    // it is the description given twice, as some writers leave it).
    if (a.Name.empty() || is("comment")) {
      const std::vector<std::string> given = FieldValues(x, "COMMENT", tags.Comment);
      if (std::string v = AttrText(a);
          !v.empty() && std::find(given.begin(), given.end(), v) == given.end() &&
          std::find(x.MoreComments.begin(), x.MoreComments.end(), v) == x.MoreComments.end())
        x.MoreComments.push_back(std::move(v));
      continue;
    }
    const TStandardField* standard = nullptr;
    for (const TStandardField& f : StandardFields())
      if (is(f.Asf)) standard = &f;
    std::pair<std::string, std::string> field(standard ? standard->Name : a.Name, AttrText(a));
    if (!field.second.empty() && std::find(x.UserFields.begin(), x.UserFields.end(), field) == x.UserFields.end())
      x.UserFields.push_back(std::move(field));
  }
  s.Kind = TTagSource::TKind::Asf;
  s.Shown = tags;
  return tags;
}

std::vector<unsigned char> AsfTagObjects(const TCodecTags& tags) {
  const TTagSource& s = tags.Extras.Source;
  const TTagExtras& x = tags.Extras;
  const bool own = s.Kind == TTagSource::TKind::Asf;
  std::vector<TAsfAttribute> attributes;
  const std::vector<TAsfAttribute> none;
  const std::vector<TAsfAttribute>& was = own ? s.Attributes : none;
  // The year stays in the attribute the file kept it in.
  const char* yearName =
      !FindAttr(was, "WM/Year") && FindAttr(was, "date") ? FindAttr(was, "date")->Name.c_str() : "WM/Year";
  const TAsfField fields[] = {{"Title", TTagField::Title, FieldValues(x, "TITLE", tags.Title)},
                              {"Author", TTagField::Artist, FieldValues(x, "ARTIST", tags.Artist)},
                              {"Description", TTagField::Comment, FieldValues(x, "COMMENT", tags.Comment)},
                              {"WM/AlbumTitle", TTagField::Album, FieldValues(x, "ALBUM", tags.Album)},
                              {"WM/Genre", TTagField::Genre, FieldValues(x, "GENRE", tags.Genre)},
                              {yearName, TTagField::Year, FieldValues(x, "", DateText(tags))}};
  auto add = [&](const char* name, const std::string& v) {
    if (!v.empty()) attributes.push_back({name, 0, AsfText16(v)});
  };
  bool written[6] = {};
  for (const TAsfAttribute& a : was) {
    int field = -1;
    for (int i = 0; i < 6; ++i)
      if (SameName(a.Name, fields[i].Name)) field = i;
    if (field >= 0 && FieldChanged(tags, fields[field].Field)) {
      // The new values take the place of the first of the field's attributes.
      if (!written[field])
        for (const std::string& v : fields[field].Values) add(fields[field].Name, v);
      written[field] = true;
      continue;
    }
    if (field >= 0) written[field] = true;
    // A field or a content text given twice (a second of another place or
    // case, as earlier writers left them) goes; another value stays.
    const bool twice = (field >= 0 || IsContentName(a.Name)) &&
                       std::any_of(attributes.begin(), attributes.end(), [&](const TAsfAttribute& b) {
                         return SameName(b.Name, a.Name.c_str()) && AttrText(b) == AttrText(a);
                       });
    if (twice || (SameName(a.Name, "WM/GenreID") && FieldChanged(tags, TTagField::Genre))) continue;
    TAsfAttribute kept = a;
    if (field >= 0) kept.Name = fields[field].Name;
    for (const char* n : kContentNames)
      if (SameName(a.Name, n)) kept.Name = n;
    attributes.push_back(std::move(kept));
  }
  for (int i = 0; i < 6; ++i)
    if (!written[i])
      for (const std::string& v : fields[i].Values) add(fields[i].Name, v);
  if (!own) {
    // The track's number, and its total apart.
    add("WM/TrackNumber", TrackPart(x.Track));
    add("TotalTracks", TrackTotal(x.Track));
    for (const std::string& v : FieldValues(x, "COMPOSER", x.Composer)) add("WM/Composer", v);
    add("WM/Lyrics", x.Lyrics);
    for (const TTagPicture& pic : x.Pictures) attributes.push_back({"WM/Picture", 1, AsfPictureValue(pic)});
    for (const std::string& v : x.MoreComments) add("Description", v);
    if (x.Rating > 0) {
      std::vector<unsigned char> rating;
      PutLE32(rating, size_t(AsfRating(x.Rating)));
      attributes.push_back({"WM/SharedUserRating", 3, rating});
    }
    // A field of a standard attribute goes there alone.
    const size_t fixed = attributes.size();
    for (const auto& [name, value] : x.UserFields) {
      const TStandardField* standard = StandardFieldOf(name);
      const std::string target = standard && standard->Asf ? standard->Asf : name;
      // A description of another format's beside its comment is one more description here.
      if (SameName(name, "DESCRIPTION")) {
        add("Description", value);
        continue;
      }
      if (std::none_of(attributes.begin(), attributes.begin() + std::ptrdiff_t(fixed),
                       [&](const TAsfAttribute& a) { return SameName(a.Name, target.c_str()); }))
        add(target.c_str(), value);
    }
  }
  // The content description takes the first of each of its five texts that
  // fits; the metadata library those too large for anywhere else and those
  // the file kept there; the extended content description the rest.
  std::vector<unsigned char> lengths, texts, extended, library;
  std::vector<const TAsfAttribute*> inContent;
  for (const char* name : kContentNames) {
    const TAsfAttribute* a = nullptr;
    for (const TAsfAttribute& b : attributes)
      if (!a && b.Name == name && b.Type == 0 && !b.Library && b.Value.size() <= kMaxValue) a = &b;
    PutLE16(lengths, a ? a->Value.size() : 0);
    if (a) texts.insert(texts.end(), a->Value.begin(), a->Value.end()), inContent.push_back(a);
  }
  size_t count = 0, libraryCount = 0;
  for (const TAsfAttribute& a : attributes) {
    if (std::find(inContent.begin(), inContent.end(), &a) != inContent.end()) continue;
    const std::vector<unsigned char> name = AsfText16(a.Name);
    if (name.size() > kMaxValue) continue;
    if (a.Library || a.Value.size() > kMaxValue) {
      PutLE16(library, 0);  // no language
      PutLE16(library, size_t(a.Stream));
      PutLE16(library, name.size());
      PutLE16(library, size_t(a.Type));
      PutLE32(library, a.Value.size());
      library.insert(library.end(), name.begin(), name.end());
      library.insert(library.end(), a.Value.begin(), a.Value.end());
      ++libraryCount;
      continue;
    }
    PutLE16(extended, name.size());
    extended.insert(extended.end(), name.begin(), name.end());
    PutLE16(extended, size_t(a.Type));
    PutLE16(extended, a.Value.size());
    extended.insert(extended.end(), a.Value.begin(), a.Value.end());
    ++count;
  }
  std::vector<unsigned char> out;
  PutObjectHeader(out, asf::kContentGuid, 24 + lengths.size() + texts.size());
  out.insert(out.end(), lengths.begin(), lengths.end());
  out.insert(out.end(), texts.begin(), texts.end());
  PutObjectHeader(out, asf::kExtendedGuid, 24 + 2 + extended.size());
  PutLE16(out, count);
  out.insert(out.end(), extended.begin(), extended.end());
  if (libraryCount) {
    PutObjectHeader(out, asf::kLibraryGuid, 24 + 2 + library.size());
    PutLE16(out, libraryCount);
    out.insert(out.end(), library.begin(), library.end());
  }
  // The room the muxer makes is of an even size: a padding object of one byte evens an odd one.
  if (out.size() & 1) {
    PutObjectHeader(out, asf::kPaddingGuid, 25);
    out.push_back(0);
  }
  return out;
}

// The muxer writes each metadata entry as an attribute of the extended content
// description: 26 bytes of object, then per entry the name "Tnnn" (12 bytes),
// its type (2), and the value of n characters with its length (2 + 2n + 2).
void ReserveAsfTags(AVDictionary** metadata, const std::vector<unsigned char>& objects) {
  constexpr size_t kEntry = 18;
  size_t left = objects.size() - 26;
  for (int i = 0; left > 0; ++i) {
    size_t take = std::min<size_t>(left, kEntry + 2 * 32000);
    if (left - take > 0 && left - take < kEntry) take -= kEntry;
    char key[8];
    std::snprintf(key, sizeof key, "T%03d", i % 1000);
    av_dict_set(metadata, key, std::string((take - kEntry) / 2, 'x').c_str(), 0);
    left -= take;
  }
}

void PutAsfTags(TDiskFile& file, const std::vector<unsigned char>& objects) {
  const std::vector<unsigned char> header = ReadAsfHeader(file);
  const std::vector<TAsfObject> children = AsfChildren(header);
  const auto room = std::find_if(children.begin(), children.end(), [&](const TAsfObject& o) {
    return o.Is(asf::kExtendedGuid) && o.Size + 24 == objects.size();
  });
  const auto extension = std::find_if(children.begin(), children.end(), [](const TAsfObject& o) {
    return o.Is(asf::kHeaderExtensionGuid) && o.Size >= 22 && GetLE32(o.Body + 18) == o.Size - 22;
  });
  if (room == children.end()) throw EDiskError("The WMA file \"" + file.GetPath() + "\" has no room for its tags.");
  // The metadata library belongs inside the header extension: the header is
  // laid out anew, as long as it was, so that the packets stay where they are.
  std::vector<unsigned char> library, others;
  uint32_t added = 0;
  for (const TAsfObject& o : AsfObjects(objects.data(), objects.size())) {
    std::vector<unsigned char>& to = o.Is(asf::kLibraryGuid) ? library : others;
    to.insert(to.end(), o.Guid, o.Body + o.Size);
    if (!o.Is(asf::kLibraryGuid)) ++added;
  }
  if (!library.empty() && extension == children.end())
    throw EDiskError("The WMA file \"" + file.GetPath() + "\" has no header extension for its large tags.");
  std::vector<unsigned char> out(header.begin(), header.begin() + 30);
  for (auto o = children.begin(); o != children.end(); ++o) {
    if (o == room) {
      out.insert(out.end(), others.begin(), others.end());
    } else if (o == extension && !library.empty()) {
      const size_t at = out.size();
      out.insert(out.end(), o->Guid, o->Body + o->Size);
      out.insert(out.end(), library.begin(), library.end());
      SetLE64(&out[at + 16], out.size() - at);
      SetLE32(&out[at + 24 + 18], o->Size - 22 + library.size());
    } else {
      out.insert(out.end(), o->Guid, o->Body + o->Size);
    }
  }
  // Whatever followed the last child the header counted stays as it was.
  out.insert(out.end(), header.begin() + std::ptrdiff_t(out.size()), header.end());
  SetLE32(&out[24], GetLE32(&header[24]) - 1 + added);
  file.Seek(0);
  file.Write(out.data(), out.size());
}

namespace {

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
  auto fail = [&](const std::string& what, int r) {
    return EDiskError("Cannot put tags into \"" + path + "\": " + what + " (" + AVErrorText(r) + ").");
  };
  TDiskFile in(path, TDiskFile::TMode::Read);
  // The new header would count the padded frames whole.
  int64_t duration = 0;
  const bool knownDuration = ReadAsfDuration(in, duration);
  in.Seek(0);
  TAVFileIO inIO(in, false);
  TOutputFile out(path);
  TRemux m;
  const std::vector<unsigned char> objects = AsfTagObjects(tags);
  {
    TAVFileIO outIO(out.File(), true);
    m.In = avformat_alloc_context();
    m.In->pb = inIO.Get();
    m.In->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int r = avformat_open_input(&m.In, nullptr, av_find_input_format("asf"), nullptr); r < 0) {
      m.In = nullptr;
      throw fail("it is not a WMA file", r);
    }
    if (int r = avformat_find_stream_info(m.In, nullptr); r < 0) throw fail("its streams are unreadable", r);
    if (int r = avformat_alloc_output_context2(&m.Out, nullptr, "asf", nullptr); r < 0) throw fail("no ASF writer", r);
    m.Out->pb = outIO.Get();
    m.Out->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The demuxer shows a WM/Picture as a stream of its own: the attribute,
    // among the tags, keeps it.
    std::vector<int> to(m.In->nb_streams, -1);
    for (unsigned i = 0; i < m.In->nb_streams; ++i) {
      if (m.In->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
      AVStream* s = avformat_new_stream(m.Out, nullptr);
      avcodec_parameters_copy(s->codecpar, m.In->streams[i]->codecpar);
      s->codecpar->codec_tag = 0;
      s->time_base = m.In->streams[i]->time_base;
      to[i] = s->index;
    }
    m.Out->flags |= AVFMT_FLAG_BITEXACT;  // no encoder attribute of the muxer's own
    ReserveAsfTags(&m.Out->metadata, objects);
    // What the file said of a failed write tells more than FFmpeg's I/O error.
    auto failed = [&](const std::string& what, int r) {
      outIO.RaiseFailure();
      return fail(what, r);
    };
    if (int r = avformat_write_header(m.Out, nullptr); r < 0) throw failed("the header", r);
    TAVPacketPtr packet(av_packet_alloc());
    while (av_read_frame(m.In, packet.get()) >= 0) {
      if (to[size_t(packet->stream_index)] < 0) {
        av_packet_unref(packet.get());
        continue;
      }
      AVStream* from = m.In->streams[packet->stream_index];
      packet->stream_index = to[size_t(packet->stream_index)];
      av_packet_rescale_ts(packet.get(), from->time_base, m.Out->streams[packet->stream_index]->time_base);
      packet->pos = -1;
      if (int r = av_interleaved_write_frame(m.Out, packet.get()); r < 0) throw failed("the audio", r);
    }
    if (int r = av_write_trailer(m.Out); r < 0) throw failed("the end of the file", r);
    avio_flush(outIO.Get());
    outIO.RaiseFailure();
    avformat_free_context(m.Out);
    m.Out = nullptr;
  }
  avformat_close_input(&m.In);
  in.Close();
  PutAsfTags(out.File(), objects);
  if (knownDuration) WriteAsfDuration(out.File(), duration);
  out.Commit();
}
