#include "engine/codecs/tags/ApeTags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/disk/ByteOrder.h"
#include "engine/disk/DiskFile.h"

namespace {

constexpr size_t kApeFrame = 32;  // a header or footer
constexpr uint32_t kHasHeader = 1u << 31, kIsHeader = 1u << 29;
// A tag is read whole, and a footer may claim up to 4 GB: one over this, far
// beyond any a tool writes, pictures and all, is taken for none.
constexpr int64_t kMaxApeTag = int64_t(64) << 20;

struct TApeItem {
  std::string Key;
  uint32_t Flags = 0;
  size_t At = 0, Size = 0;  // the whole item within the tag
  size_t ValueAt = 0, ValueSize = 0;
  bool Repaired = false;  // its value's size was not the one its bytes have
  bool Text() const { return ((Flags >> 1) & 3) == 0; }
};

struct TApeTag {
  uint32_t Version = 0, Flags = 0;  // the footer's (the header's where the footer is wrong)
  bool Header = false;
  std::vector<TApeItem> Items;
  bool Repaired = false;  // a size of the footer or an item was mended
};

// The item whose head (value size, flags, key) starts at at, short of end:
// false where no key of printable characters ends in a zero byte there.
bool ItemHead(const std::vector<unsigned char>& tag, size_t at, size_t end, TApeItem& item) {
  if (at >= end || end - at < 10) return false;
  const unsigned char* key = &tag[at + 8];
  const unsigned char* keyEnd = std::find(key, tag.data() + std::min(end, at + 8 + 256), 0);
  if (keyEnd == key || keyEnd == &tag[0] + end || *keyEnd != 0 ||
      !std::all_of(key, keyEnd, [](unsigned char c) { return c >= 0x20 && c < 0x7F; }))
    return false;
  item.ValueSize = GetLE32(&tag[at]);
  item.Flags = GetLE32(&tag[at + 4]);
  item.Key.assign(key, keyEnd);
  item.At = at;
  item.ValueAt = size_t(keyEnd - tag.data()) + 1;
  return true;
}

// Where the item whose head is at at says it ends (past end where its value
// runs past it); SIZE_MAX where no item of the flags the format has is there.
size_t ItemEnd(const std::vector<unsigned char>& tag, size_t at, size_t end) {
  TApeItem item;
  if (!ItemHead(tag, at, end, item) || (item.Flags & ~7u)) return SIZE_MAX;
  return item.ValueSize > end - item.ValueAt ? end + 1 : item.ValueAt + item.ValueSize;
}

// The footer, or where its size is not the tag's the header, gives the
// version and flags. Items are read while whole items follow, whatever the
// count says; each value ends where the shared rule of damaged tags finds its
// end (its size running into the next item or past the footer cut there,
// one short of its bytes taking them), and is written with that size.
TApeTag ParseApe(const std::vector<unsigned char>& tag, std::vector<TTagDamage>* damage = nullptr) {
  TApeTag t;
  if (tag.size() < kApeFrame) return t;
  const unsigned char* footer = &tag[tag.size() - kApeFrame];
  if (std::memcmp(footer, "APETAGEX", 8) != 0) return t;
  t.Header = tag.size() >= 2 * kApeFrame && std::memcmp(tag.data(), "APETAGEX", 8) == 0;
  // lost: what bytes could not be read as what they are (the rest, sizes and
  // counts that are wrong, are mended whole by the bytes).
  auto fault = [&](const std::string& what, bool lost) {
    t.Repaired = true;
    if (damage) AddTagFault(*damage, "APE", what, lost);
  };
  const unsigned char* frame = footer;
  if (GetLE32(footer + 12) != tag.size() - (t.Header ? kApeFrame : 0)) {
    fault("the size its footer gives is wrong", false);
    if (t.Header && GetLE32(&tag[12]) == tag.size() - kApeFrame) frame = tag.data();
  }
  t.Version = GetLE32(frame + 8);
  t.Flags = GetLE32(frame + 20);
  const size_t count = GetLE32(frame + 16);
  const size_t end = tag.size() - kApeFrame;
  auto step = [&](size_t p) { return ItemEnd(tag, p, end); };
  size_t at = t.Header ? kApeFrame : 0;
  if (at < end && step(at) == SIZE_MAX) {
    // Bytes before the first item that are no item belong to none.
    at = UnitsRunFrom(at, end, end, step);
    if (at < end) fault("bytes that are no item come before its items", true);
  }
  while (at < end) {
    TApeItem item;
    if (!ItemHead(tag, at, end, item)) break;
    TUnitEnd how;
    const size_t declared = item.ValueSize > end - item.ValueAt ? end + 1 : item.ValueAt + item.ValueSize;
    const size_t stop = UnitEnd(item.ValueAt, declared, end, end, step, true, how);
    if (how != TUnitEnd::Whole || item.ValueSize > end - item.ValueAt) {
      item.ValueSize = stop - item.ValueAt;
      item.Repaired = true;
      fault("the size of its \"" + item.Key + "\" item is wrong", UnitEndLoses(how));
    }
    item.Size = item.ValueAt + item.ValueSize - at;
    at += item.Size;
    t.Items.push_back(std::move(item));
  }
  if (t.Items.size() != count)
    fault("it counts " + std::to_string(count) + (count == 1 ? " item" : " items") + " where it holds " +
              std::to_string(t.Items.size()),
          false);
  return t;
}

// The values of a text item, apart at zero bytes.
std::vector<std::string> ApeValues(const std::vector<unsigned char>& tag, const TApeItem& item) {
  std::vector<std::string> values;
  const char* p = reinterpret_cast<const char*>(&tag[item.ValueAt]);
  std::string all(p, item.ValueSize);
  for (size_t at = 0; at <= all.size();) {
    const size_t stop = std::min(all.find('\0', at), all.size());
    if (stop > at) values.push_back(all.substr(at, stop - at));
    at = stop + 1;
  }
  return values;
}

// What mp3gain records describes the coded frames it changed: it is untrue
// of frames encoded anew.
bool BoundToFrames(const std::string& key) { return key.size() >= 8 && SameName(key.substr(0, 8), "MP3GAIN_"); }

// The items of the dialog's fields, in the order of TTagField.
const char* const kFieldKeys[] = {"Title", "Artist", "Album", "Comment", "Year", "Genre"};

int FieldOfKey(const std::string& key) {
  for (int f = 0; f < 6; ++f)
    if (SameName(key, kFieldKeys[f])) return f;
  return -1;
}

std::string PictureMime(const std::vector<unsigned char>& data) {
  if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return "image/png";
  if (data.size() >= 3 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F') return "image/gif";
  return "image/jpeg";
}

void PutItem(std::vector<unsigned char>& out, const char* key, const std::vector<std::string>& values) {
  const std::string value = JoinValues(values, std::string_view("\0", 1));
  PutLE32(out, value.size());
  PutLE32(out, 0);  // UTF-8 text
  out.insert(out.end(), key, key + std::strlen(key) + 1);
  out.insert(out.end(), value.begin(), value.end());
}

void PutFrame(std::vector<unsigned char>& out, const TApeTag& t, size_t size, size_t count, bool header) {
  out.insert(out.end(), {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'});
  PutLE32(out, t.Version);
  PutLE32(out, size);
  PutLE32(out, count);
  PutLE32(out, header ? (t.Flags | kIsHeader) : (t.Flags & ~kIsHeader));
  out.insert(out.end(), 8, 0);
}

}  // namespace

namespace {

// The start of the header, at most kMaxApeTag before end, whose size makes
// its tag end at end; -1 where there is none.
int64_t FindApeHeader(TDiskFile& file, int64_t end) {
  const int64_t first = std::max<int64_t>(0, end - kMaxApeTag);
  constexpr int64_t kBlock = 1 << 20;
  std::vector<unsigned char> block;
  // Blocks from the end backwards, each overlapping the next by a header.
  for (int64_t blockEnd = end - int64_t(kApeFrame); blockEnd > first;) {
    const int64_t from = std::max(first, blockEnd - kBlock);
    block.resize(size_t(blockEnd - from + int64_t(kApeFrame)));
    file.Seek(from);
    if (file.Read(block.data(), block.size()) != block.size()) return -1;
    for (size_t i = block.size() - kApeFrame + 1; i-- > 0;) {
      const unsigned char* h = &block[i];
      if (std::memcmp(h, "APETAGEX", 8) == 0 && (GetLE32(h + 20) & kIsHeader) &&
          from + int64_t(i) + int64_t(kApeFrame) + int64_t(GetLE32(h + 12)) == end)
        return from + int64_t(i);
    }
    blockEnd = from;
  }
  return -1;
}

// The number of whole items that run from p up to footer; SIZE_MAX where
// they do not.
size_t ItemsFrom(const std::vector<unsigned char>& bytes, size_t p, size_t footer) {
  size_t n = 0;
  while (p < footer) {
    TApeItem item;
    if (!ItemHead(bytes, p, footer, item) || (item.Flags & ~7u) || item.ValueSize > footer - item.ValueAt)
      return SIZE_MAX;
    p = item.ValueAt + item.ValueSize;
    ++n;
  }
  return n;
}

// The size of a tag without a header that ends at end, whose footer gives
// it stated (its items and footer) and counts count items: the stated size
// where at least as many whole items as it counts run from there to the
// footer; else the size from the place within 1 MB of it, nearest to it,
// where as many as it counts do; else the stated size where whole items run
// from there at all, else the first place they do; -1 where they run from
// nowhere.
int64_t ItemsStart(TDiskFile& file, int64_t end, int64_t stated, size_t count) {
  auto read = [&](int64_t size) {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    file.Seek(end - size);
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    return bytes;
  };
  size_t statedItems = SIZE_MAX;
  if (stated >= int64_t(kApeFrame) && stated <= end && stated <= kMaxApeTag) {
    const std::vector<unsigned char> tag = read(stated);
    // Where an item starts there, its items are read as damaged ones are.
    if (!tag.empty() && ItemEnd(tag, 0, tag.size() - kApeFrame) != SIZE_MAX) statedItems = ParseApe(tag).Items.size();
    // A count short of the items is the count's fault.
    if (statedItems != SIZE_MAX && statedItems >= count) return stated;
  }
  const int64_t window = int64_t(1) << 20;
  const int64_t around = std::clamp<int64_t>(stated, kApeFrame, std::min(end, kMaxApeTag));
  const int64_t size = std::min({end, kMaxApeTag, around + window});
  const std::vector<unsigned char> bytes = read(size);
  if (bytes.empty()) return -1;
  const size_t footer = bytes.size() - kApeFrame, statedAt = bytes.size() - size_t(around);
  auto distance = [&](size_t p) { return p > statedAt ? p - statedAt : statedAt - p; };
  size_t best = SIZE_MAX, anyRun = SIZE_MAX;
  for (size_t p = 0; p < footer; ++p) {
    const size_t n = ItemsFrom(bytes, p, footer);
    if (n == SIZE_MAX) continue;
    if (anyRun == SIZE_MAX) anyRun = p;
    if (n == count && (best == SIZE_MAX || distance(p) < distance(best))) best = p;
  }
  if (best != SIZE_MAX) return int64_t(bytes.size() - best);
  if (statedItems != SIZE_MAX) return stated;
  return anyRun == SIZE_MAX ? -1 : int64_t(bytes.size() - anyRun);
}

}  // namespace

std::vector<unsigned char> ReadApeTag(TDiskFile& file, int64_t end, int64_t& start) {
  unsigned char footer[kApeFrame];
  if (end < int64_t(kApeFrame)) return {};
  file.Seek(end - int64_t(kApeFrame));
  if (file.Read(footer, kApeFrame) != kApeFrame || std::memcmp(footer, "APETAGEX", 8) != 0) return {};
  const int64_t size = GetLE32(footer + 12);  // the items and the footer
  const bool header = (GetLE32(footer + 20) & kHasHeader) != 0;
  int64_t whole = size + (header ? int64_t(kApeFrame) : 0);
  bool found = size >= int64_t(kApeFrame) && whole <= end && whole <= kMaxApeTag;
  if (found && header) {
    unsigned char head[8];
    file.Seek(end - whole);
    found = file.Read(head, 8) == 8 && std::memcmp(head, "APETAGEX", 8) == 0;
  }
  // A footer whose size is wrong: the header, where the tag has one, tells
  // where it starts; without one, the items do.
  if (!found && header) {
    const int64_t at = FindApeHeader(file, end);
    if (at < 0) return {};
    whole = end - at;
  } else if (!header) {
    whole = ItemsStart(file, end, whole, GetLE32(footer + 16));
    if (whole < int64_t(kApeFrame)) return {};
  }
  std::vector<unsigned char> tag(static_cast<size_t>(whole));
  file.Seek(end - whole);
  if (file.Read(tag.data(), tag.size()) != tag.size()) return {};
  start = end - whole;
  return tag;
}

std::vector<unsigned char> ReadApeTagFrom(TDiskFile& file, int64_t start, int64_t& end) {
  unsigned char header[kApeFrame];
  file.Seek(start);
  if (file.Read(header, kApeFrame) != kApeFrame || std::memcmp(header, "APETAGEX", 8) != 0 ||
      !(GetLE32(header + 20) & kIsHeader))
    return {};
  const int64_t tagEnd = start + int64_t(kApeFrame) + int64_t(GetLE32(header + 12));  // its items and footer follow
  if (tagEnd > file.GetSize() || tagEnd < start + 2 * int64_t(kApeFrame)) return {};
  int64_t at = 0;
  std::vector<unsigned char> tag = ReadApeTag(file, tagEnd, at);
  if (tag.empty() || at != start) return {};
  end = tagEnd;
  return tag;
}

TCodecTags ReadApeFields(const std::vector<unsigned char>& tag) {
  TCodecTags t;
  TTagExtras& x = t.Extras;
  const TApeTag ape = ParseApe(tag, &x.Source.Damage);
  for (const TApeItem& item : ape.Items) {
    if (!item.Text()) {
      // Binary: a cover's file name, a zero byte, the picture.
      const bool front = SameName(item.Key, "Cover Art (Front)"), back = SameName(item.Key, "Cover Art (Back)");
      if (!SameName(item.Key.substr(0, std::min<size_t>(item.Key.size(), 9)), "Cover Art")) continue;
      const unsigned char* v = &tag[item.ValueAt];
      const unsigned char* name = std::find(v, v + item.ValueSize, 0);
      if (name == v + item.ValueSize) continue;
      TTagPicture pic;
      pic.Type = front ? 3 : back ? 4 : 0;
      pic.Data.assign(name + 1, v + item.ValueSize);
      pic.Mime = PictureMime(pic.Data);
      x.Pictures.push_back(std::move(pic));
      continue;
    }
    std::vector<std::string> values = ApeValues(tag, item);
    if (values.empty() || BoundToFrames(item.Key)) continue;
    const std::string& k = item.Key;
    if (SameName(k, "Title"))
      t.Title = SetValues(x, "TITLE", values);
    else if (SameName(k, "Artist"))
      t.Artist = SetValues(x, "ARTIST", values);
    else if (SameName(k, "Album"))
      t.Album = SetValues(x, "ALBUM", values);
    else if (SameName(k, "Comment"))
      t.Comment = SetValues(x, "COMMENT", values);
    else if (SameName(k, "Genre"))
      t.Genre = SetValues(x, "GENRE", values);
    else if (SameName(k, "Composer"))
      x.Composer = SetValues(x, "COMPOSER", values);
    else if (SameName(k, "Track"))
      x.Track = values[0];
    else if (SameName(k, "Lyrics"))
      x.Lyrics = values[0];
    else if (SameName(k, "Year")) {
      const std::string& date = values[0];
      t.Year = std::atoi(date.substr(0, 4).c_str());
      if (t.Year > 0 && date.size() > 4) x.Date = date;
    } else {
      const TStandardField* standard = nullptr;
      for (const TStandardField& f : StandardFields())
        if (SameName(k, f.Ape)) standard = &f;
      for (const std::string& v : values) x.UserFields.emplace_back(standard ? standard->Name : k, v);
    }
  }
  return t;
}

std::vector<unsigned char> BuildApeTag(const TCodecTags& tags, bool audioChanged) {
  const TTagSource& s = tags.Extras.Source;
  if (s.Kind != TTagSource::TKind::Id3 || s.Ape.empty()) return {};
  const TApeTag ape = ParseApe(s.Ape);
  const TCodecTags own = AgainstOwn(tags, ReadApeFields(s.Ape));
  bool changed[6] = {};
  for (int f = 0; f < 6; ++f) changed[f] = FieldChanged(own, TTagField(f));
  const bool unbound = audioChanged && std::any_of(ape.Items.begin(), ape.Items.end(),
                                                   [](const TApeItem& i) { return BoundToFrames(i.Key); });
  // A tag is kept as it is while nothing changes, a damaged one (its footer
  // counting items it lacks) too: the items read from it are what the user
  // saw. One whose sizes were mended is written with the sizes its bytes have.
  if (!unbound && !ape.Repaired && std::none_of(std::begin(changed), std::end(changed), [](bool c) { return c; }))
    return s.Ape;
  const TTagExtras& x = tags.Extras;
  const std::vector<std::string> values[6] = {
      FieldValues(x, "TITLE", tags.Title), FieldValues(x, "ARTIST", tags.Artist),
      FieldValues(x, "ALBUM", tags.Album), FieldValues(x, "COMMENT", tags.Comment),
      FieldValues(x, "", DateText(tags)),  FieldValues(x, "GENRE", tags.Genre)};
  std::vector<unsigned char> items;
  size_t count = 0;
  bool written[6] = {};
  for (const TApeItem& item : ape.Items) {
    const int f = FieldOfKey(item.Key);
    if ((audioChanged && BoundToFrames(item.Key)) || (f >= 0 && changed[f] && written[f])) continue;
    if (f >= 0 && changed[f]) {
      written[f] = true;
      if (values[f].empty()) continue;
      PutItem(items, item.Key.c_str(), values[f]);
    } else {
      PutLE32(items, item.ValueSize);
      items.insert(items.end(), s.Ape.begin() + std::ptrdiff_t(item.At + 4),
                   s.Ape.begin() + std::ptrdiff_t(item.At + item.Size));
    }
    ++count;
  }
  for (int f = 0; f < 6; ++f)
    if (changed[f] && !written[f] && !values[f].empty()) PutItem(items, kFieldKeys[f], values[f]), ++count;
  std::vector<unsigned char> tag;
  const size_t size = items.size() + kApeFrame;
  if (ape.Header) PutFrame(tag, ape, size, count, true);
  tag.insert(tag.end(), items.begin(), items.end());
  PutFrame(tag, ape, size, count, false);
  return tag;
}
