#include "engine/files/WavInfo.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/codecs/tags/Id3Tags.h"
#include "engine/disk/ByteOrder.h"
#include "engine/files/AudioCodecBridge.h"

namespace {

bool IsUtf8Info(const std::string& s) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0) > 0;
}

// Between UTF-8 and the Western code page INFO texts are often written in.
constexpr UINT kInfoCodePage = 1252;
std::string RecodeInfo(const std::string& s, UINT from, UINT to, bool& lossless) {
  lossless = true;
  if (s.empty()) return s;
  const int wn = MultiByteToWideChar(from, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(wn), L'\0');
  MultiByteToWideChar(from, 0, s.data(), int(s.size()), w.data(), wn);
  BOOL usedDefault = FALSE;
  BOOL* lost = to == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(to, flags, w.data(), wn, nullptr, 0, nullptr, lost);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(to, flags, w.data(), wn, out.data(), n, nullptr, lost);
  lossless = !usedDefault;
  return out;
}

bool IsAsciiInfo(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

// The fields' chunks, in the order of TTagField.
const char* const kFieldIds[] = {"INAM", "IART", "IPRD", "ICMT", "ICRD", "IGNR"};
// Chunks of other fields other formats have, by the name they carry there.
const char* const kOtherIds[][2] = {{"ITRK", "TRACKNUMBER"}, {"IPRT", "TRACKNUMBER"}, {"IMUS", "COMPOSER"},
                                    {"ICOP", "COPYRIGHT"},   {"IENG", "ENGINEER"},    {"ITCH", "ENCODEDBY"},
                                    {"ISFT", "ENCODER"},     {"ILNG", "LANGUAGE"},    {"IKEY", "KEYWORDS"},
                                    {"ISBJ", "SUBJECT"},     {"ISRC", "SOURCE"}};

void PutInfoChunk(std::vector<uint8_t>& body, const char* id, const std::string& text) {
  if (text.empty()) return;
  body.insert(body.end(), id, id + 4);
  PutLE32(body, uint32_t(text.size() + 1));
  body.insert(body.end(), text.begin(), text.end());
  body.push_back(0);
  if ((text.size() + 1) & 1) body.push_back(0);
}

// An entry's id is a capital and capitals or digits ("IART"): a word of
// text ("Info", "2003") is none.
bool IsEntryId(const uint8_t* id) {
  return id[0] >= 'A' && id[0] <= 'Z' && std::all_of(id + 1, id + 4, [](uint8_t c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
         });
}

// Where the entry after one whose bytes end at end starts: after its pad
// byte where it has an odd size, or right there where the pad is missing.
size_t NextEntry(const std::vector<uint8_t>& b, size_t end, uint32_t n) {
  if (!(n & 1) || end >= b.size()) return end;
  return end + 1 == b.size() || (end + 1 + 8 <= b.size() && IsEntryId(&b[end + 1])) ? end + 1 : end;
}

// Where the entry whose header is at at ends (its pad byte included); SIZE_MAX
// where no entry is there.
size_t EntryEnd(const std::vector<uint8_t>& b, size_t at) {
  if (b.size() - at < 8 || !IsEntryId(&b[at])) return SIZE_MAX;
  const uint32_t n = GetLE32(&b[at + 4]);
  return n > b.size() - at - 8 ? b.size() + 1 : NextEntry(b, at + 8 + n, n);
}

// One entry of the list: its id, its text's bytes and where it ends.
struct TInfoEntry {
  size_t At = 0, TextAt = 0, TextSize = 0, End = 0;
  bool Mended = false;  // its size was not the one its bytes have
};

// The entries of a list's body (after "INFO"), each up to where the shared
// rule of damaged tags finds its end: a size running into the next entry or
// past the list is cut there, one short of its text takes it; an odd size
// without its pad byte ends at its text.
std::vector<TInfoEntry> InfoEntries(const std::vector<uint8_t>& b, std::vector<TTagDamage>* damage) {
  std::vector<TInfoEntry> entries;
  auto fault = [&](const std::string& what, bool lost) {
    if (damage) AddTagFault(*damage, "INFO", what, lost);
  };
  auto step = [&](size_t p) { return EntryEnd(b, p); };
  size_t at = 0;
  if (!b.empty() && step(0) == SIZE_MAX) {
    at = UnitsRunFrom(0, b.size(), b.size(), step);
    if (at < b.size()) fault("bytes that are no entry come before its entries", true);
  }
  while (b.size() - at >= 8 && IsEntryId(&b[at])) {
    const uint32_t n = GetLE32(&b[at + 4]);
    TInfoEntry e;
    e.At = at;
    e.TextAt = at + 8;
    const size_t declared = n > b.size() - at - 8 ? b.size() + 1 : at + 8 + n;
    TUnitEnd how = TUnitEnd::Whole;
    if (declared <= b.size() &&
        (NextEntry(b, declared, n) == b.size() || step(NextEntry(b, declared, n)) != SIZE_MAX)) {
      e.TextSize = n;
      e.End = NextEntry(b, declared, n);
      if ((n & 1) && e.End == declared && declared < b.size())
        fault("its " + std::string(reinterpret_cast<const char*>(&b[at]), 4) + " entry lacks its pad byte", false);
      if (e.End == b.size() && e.End > e.TextAt + 1) {
        // A size set to the bytes left takes the entries after it: cut at them.
        TUnitEnd how;
        const size_t cut = UnitEnd(e.TextAt, b.size(), b.size(), b.size(), step, true, how);
        if (how == TUnitEnd::Cut) {
          e.End = cut, e.TextSize = cut - e.TextAt, e.Mended = true;
          fault("the size of its " + std::string(reinterpret_cast<const char*>(&b[at]), 4) + " entry is wrong", false);
        }
      }
    } else {
      e.End = UnitEnd(e.TextAt, declared, b.size(), b.size(), step, true, how);
      e.TextSize = e.End - e.TextAt;
      e.Mended = how != TUnitEnd::Whole;
      if (e.Mended)
        fault("the size of its " + std::string(reinterpret_cast<const char*>(&b[at]), 4) + " entry is wrong",
              UnitEndLoses(how));
    }
    entries.push_back(e);
    at = std::max(e.End, at + 8);
  }
  return entries;
}

}  // namespace

void ReadInfoList(const std::vector<uint8_t>& list, TAudioTags& tags) {
  TTagSource& source = tags.Extras.Source;
  bool codePage = false, utf8 = false;
  const std::vector<uint8_t> body(list.begin() + std::ptrdiff_t(std::min<size_t>(4, list.size())), list.end());
  for (const TInfoEntry& e : InfoEntries(body, &source.Damage)) {
    const size_t p = e.At + 4;
    std::string text(reinterpret_cast<const char*>(&body[e.TextAt]), e.TextSize);
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    if (!IsUtf8Info(text)) {
      bool lossless = true;
      text = RecodeInfo(text, kInfoCodePage, CP_UTF8, lossless);
      codePage = true;
    } else if (!IsAsciiInfo(text)) {
      utf8 = true;
    }
    const std::string id(reinterpret_cast<const char*>(&list[p]), 4);
    TTagExtras& x = tags.Extras;
    if (id == "INAM")
      tags.Title = text;
    else if (id == "IART")
      tags.Artist = text;
    else if (id == "IPRD")
      tags.Album = text;
    else if (id == "ICMT")
      tags.Comment = text;
    else if (id == "ICRD") {
      tags.Year = std::atoi(text.c_str());
      if (tags.Year > 0 && text.size() > 4) x.Date = text;
    } else if (id == "IGNR") {
      tags.Genre = GenreIndex(text);
      source.Shown.Genre = text;  // the name the list may lack
    } else if (id == "ITRK" || (id == "IPRT" && x.Track.empty()))
      x.Track = text;
    else if (id == "IMUS")
      x.Composer = text;
    else
      for (const auto& other : kOtherIds)
        if (id == other[0] && !text.empty()) x.UserFields.emplace_back(other[1], text);
  }
  source.Kind = TTagSource::TKind::WavInfo;
  source.Info.assign(list.begin() + 4, list.end());
  source.InfoInUtf8 = utf8 && !codePage;
}

std::vector<uint8_t> InfoList(const TAudioTags& t) {
  const TCodecTags c = ToCodecTags(t);
  const TTagSource& source = t.Extras.Source;
  const bool own = source.Kind == TTagSource::TKind::WavInfo;
  // Each entry of the list: a text written anew (in UTF-8 here), or one of
  // the file's own, kept as its bytes are where they are in the list's
  // encoding.
  struct TItem {
    const char* Id = nullptr;
    std::string Text;
    const TInfoEntry* Kept = nullptr;
    bool InUtf8 = false;  // the kept bytes are UTF-8 beyond ASCII
    bool Ascii = true;    // the kept bytes are ASCII
  };
  std::vector<TItem> items;
  const std::string texts[] = {t.Title, t.Artist, t.Album, t.Comment, DateText(c), c.Genre};
  bool done[6] = {};
  const std::vector<uint8_t>& was = own ? source.Info : std::vector<uint8_t>{};
  const std::vector<TInfoEntry> entries = InfoEntries(was, nullptr);
  for (const TInfoEntry& e : entries) {
    const size_t p = e.At;
    int field = -1;
    for (int i = 0; i < 6; ++i)
      if (std::memcmp(&was[p], kFieldIds[i], 4) == 0) field = i;
    if (field >= 0 && !done[field] && FieldChanged(c, TTagField(field))) {
      if (!texts[field].empty()) items.push_back({kFieldIds[field], texts[field]});
    } else {
      TItem kept;
      kept.Kept = &e;
      std::string raw(reinterpret_cast<const char*>(&was[e.TextAt]), e.TextSize);
      raw.erase(std::find(raw.begin(), raw.end(), '\0'), raw.end());
      kept.Ascii = IsAsciiInfo(raw);
      kept.InUtf8 = !kept.Ascii && IsUtf8Info(raw);
      bool lossless = true;
      kept.Text = kept.Ascii || kept.InUtf8 ? raw : RecodeInfo(raw, kInfoCodePage, CP_UTF8, lossless);
      items.push_back(std::move(kept));
    }
    if (field >= 0) done[field] = true;
  }
  for (int i = 0; i < 6; ++i)
    if (!done[i] && !texts[i].empty()) items.push_back({kFieldIds[i], texts[i]});
  if (!own) {
    const TTagExtras& x = t.Extras;
    items.push_back({"ITRK", x.Track});
    items.push_back({"IMUS", x.Composer});
    // Each a chunk of its own, its values joined as the other fields' are.
    for (const auto& other : kOtherIds) {
      if (std::string(other[1]) == "TRACKNUMBER" || std::string(other[1]) == "COMPOSER") continue;
      std::vector<std::string> values;
      for (const auto& [name, value] : x.UserFields)
        if (SameName(name, other[1])) values.push_back(value);
      items.push_back({other[0], JoinValues(values)});
    }
  }
  // One encoding for every text of the list, since its readers take it so:
  // the Western code page, in which programs on Windows read it, where every
  // text has a place there; else UTF-8, which holds them all (and where the
  // file's own list is in UTF-8, that). The "id3 " chunk beside a list
  // written from tags of another kind carries the texts exactly whatever a
  // reader takes the list for.
  auto fits = [](const std::string& text) {
    bool lossless = true;
    RecodeInfo(text, CP_UTF8, kInfoCodePage, lossless);
    return lossless;
  };
  const bool utf8 = (own && source.InfoInUtf8) ||
                    std::any_of(items.begin(), items.end(), [&](const TItem& i) { return !fits(i.Text); });
  auto encoded = [&](const std::string& text) {
    bool lossless = true;
    return utf8 || IsAsciiInfo(text) ? text : RecodeInfo(text, CP_UTF8, kInfoCodePage, lossless);
  };
  std::vector<uint8_t> body;
  for (const TItem& i : items) {
    if (!i.Kept) {
      PutInfoChunk(body, i.Id, encoded(i.Text));
    } else if (i.Ascii || i.InUtf8 == utf8) {
      // Written with the size its bytes have, and its pad byte.
      const TInfoEntry& e = *i.Kept;
      body.insert(body.end(), was.begin() + std::ptrdiff_t(e.At), was.begin() + std::ptrdiff_t(e.At + 4));
      PutLE32(body, uint32_t(e.TextSize));
      body.insert(body.end(), was.begin() + std::ptrdiff_t(e.TextAt),
                  was.begin() + std::ptrdiff_t(e.TextAt + e.TextSize));
      if (body.size() & 1) body.push_back(0);
    } else {
      const std::string id(reinterpret_cast<const char*>(&was[i.Kept->At]), 4);
      PutInfoChunk(body, id.c_str(), encoded(i.Text));
    }
  }
  if (body.empty()) return {};
  std::vector<uint8_t> list = {'L', 'I', 'S', 'T'};
  PutLE32(list, uint32_t(body.size() + 4));
  list.insert(list.end(), {'I', 'N', 'F', 'O'});
  list.insert(list.end(), body.begin(), body.end());
  return list;
}

std::vector<uint8_t> Id3BesideInfo(const TAudioTags& t) {
  const TTagSource& source = t.Extras.Source;
  if (source.Kind == TTagSource::TKind::WavInfo) return {};
  const TTagExtras& x = t.Extras;
  auto inInfo = [](const std::pair<std::string, std::string>& field) {
    return std::any_of(std::begin(kOtherIds), std::end(kOtherIds),
                       [&](const auto& other) { return SameName(field.first, other[1]); });
  };
  // INFO's texts are in a code page each reader guesses at: one beyond ASCII
  // is read exactly only from the "id3 " chunk.
  const TCodecTags c = ToCodecTags(t);
  const std::string texts[] = {t.Title, t.Artist, t.Album, t.Comment, c.Genre, x.Track, x.Composer};
  const bool inexact = !std::all_of(std::begin(texts), std::end(texts), IsAsciiInfo) ||
                       std::any_of(x.UserFields.begin(), x.UserFields.end(),
                                   [&](const auto& field) { return inInfo(field) && !IsAsciiInfo(field.second); });
  const bool more = inexact || !x.Pictures.empty() || !x.Lyrics.empty() || !x.MoreComments.empty() || x.Rating > 0 ||
                    !std::all_of(x.UserFields.begin(), x.UserFields.end(), inInfo) ||
                    (source.Kind == TTagSource::TKind::Id3 && Id3v2HoldsOtherFrames(source.Id3v2));
  if (!more) return {};
  const std::vector<unsigned char> tag = Id3v2ForOtherKind(ToCodecTags(t));
  return std::vector<uint8_t>(tag.begin(), tag.end());
}
