// Tags round-trip through each container, when encoding and when rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CodecTestSupport.h"
#include "engine/codecs/CodecError.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"
#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/codecs/tags/Id3Tags.h"

namespace {

TCodecTags FirstTags() {
  TCodecTags t;
  t.Title = "Sm\xC3\xB8rrebr\xC3\xB8\x64 \xE5\x90\x8D\xE5\x89\x8D";  // beyond Latin-1
  t.Artist = "The Artist";
  t.Album = "Caf\xC3\xA9 Album";  // Latin-1
  t.Comment = "Recorded live";
  t.Year = 1999;
  t.Genre = "Jazz";
  t.GenreIndex = 8;
  return t;
}

TCodecTags SecondTags() {
  TCodecTags t;
  t.Title = "Another title that is rather longer than the first one, to move the audio along";
  t.Artist = "\xD0\x90\xD1\x80\xD1\x82\xD0\xB8\xD1\x81\xD1\x82";
  t.Year = 2024;
  t.Genre = "Rock";
  t.GenreIndex = 17;
  return t;
}

// The reader gives no index back: only the names go through every container.
TTagFields AsRead(TCodecTags t) {
  t.GenreIndex = -1;
  return t;
}

TTagFields Fields(const TCodecTags& t) { return t; }

std::unique_ptr<TCodecEncoder> Make(const std::string& ext, const std::string& path, const TCodecTags& tags) {
  if (ext == ".mp3") {
    TLameSettings s;
    s.SetPreset(7);
    return std::make_unique<TMp3Encoder>(path, 44100, 2, s, tags);
  }
  if (ext == ".ogg") return std::make_unique<TOggEncoder>(path, 44100, 2, TOggSettings{}, tags);
  return std::make_unique<TWmaEncoder>(path, 44100, 2, 13, tags);
}

class Tags : public testing::TestWithParam<const char*> {};

TEST_P(Tags, RoundTripWhenEncodedAndWhenRewritten) {
  std::string ext = GetParam();
  TTestFolder dir;
  std::string path = dir.Path("tagged" + ext);
  std::vector<float> src = Tones(44100, 44100, {440, 660});
  {
    std::unique_ptr<TCodecEncoder> e = Make(ext, path, FirstTags());
    e->Write(src.data(), 44100);
    e->Finish();
  }
  TDecoded first = DecodeAll(path);
  EXPECT_EQ(Fields(first.Tags), AsRead(FirstTags()));

  ASSERT_TRUE(CanWriteCodecTags(path));
  WriteCodecTags(path, SecondTags());
  TDecoded second = DecodeAll(path);
  EXPECT_EQ(Fields(second.Tags), AsRead(SecondTags()));
  // The audio is untouched.
  EXPECT_EQ(second.Frames(), first.Frames());
  EXPECT_EQ(second.Samples, first.Samples);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"tagged" + ext});

  WriteCodecTags(path, TCodecTags{});
  EXPECT_EQ(Fields(DecodeAll(path).Tags), TTagFields{});
}

INSTANTIATE_TEST_SUITE_P(Containers, Tags, testing::Values(".mp3", ".ogg", ".wma"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(OggComments, AHeaderGrownByPagesKeepsEveryAudioPage) {
  // A comment larger than one page takes extra header pages: every audio page
  // after them is renumbered and gets a new checksum.
  TTestFolder dir;
  std::string path = dir.Path("long.ogg");
  std::vector<float> src = Tones(3 * 44100, 44100, {440, 660});
  {
    TOggEncoder e(path, 44100, 2, TOggSettings{}, FirstTags());
    e.Write(src.data(), 3 * 44100);
    e.Finish();
  }
  TDecoded before = DecodeAll(path);
  TCodecTags big = SecondTags();
  big.Comment.assign(150000, 'x');
  WriteCodecTags(path, big);
  TDecoded grown = DecodeAll(path);
  EXPECT_EQ(grown.Tags.Comment, big.Comment);
  EXPECT_EQ(grown.Samples, before.Samples);
  WriteCodecTags(path, FirstTags());
  TDecoded shrunk = DecodeAll(path);
  EXPECT_EQ(Fields(shrunk.Tags), AsRead(FirstTags()));
  EXPECT_EQ(shrunk.Samples, before.Samples);
}

TEST(TagWriter, RefusesKindsWithoutTags) {
  TTestFolder dir;
  std::string path = dir.Path("a.vox");
  WriteBytes(path, std::vector<unsigned char>(100, 0x08));
  EXPECT_FALSE(CanWriteCodecTags(path));
  EXPECT_THROW(WriteCodecTags(path, FirstTags()), EDiskError);
  EXPECT_EQ(ReadBytes(path), std::vector<unsigned char>(100, 0x08));
}

}  // namespace

namespace {

std::vector<unsigned char> Id3v23(const std::vector<std::vector<unsigned char>>& frames) {
  std::vector<unsigned char> body;
  for (const auto& f : frames) body.insert(body.end(), f.begin(), f.end());
  std::vector<unsigned char> tag = {'I', 'D', '3', 3, 0, 0};
  for (int shift : {21, 14, 7, 0}) tag.push_back((unsigned char)((body.size() >> shift) & 0x7F));
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

// A frame in the layout of an ID3v2 version: 3-character ids and 3-byte sizes
// in 2, flags in 3 and 4, sizes of 7-bit bytes in 4.
std::vector<unsigned char> FrameIn(int version, const std::string& id, const std::vector<unsigned char>& body,
                                   unsigned char status = 0) {
  std::vector<unsigned char> f(id.begin(), id.end());
  const size_t n = body.size();
  if (version == 2) f.insert(f.end(), {(unsigned char)(n >> 16), (unsigned char)(n >> 8), (unsigned char)n});
  if (version == 3)
    f.insert(f.end(), {(unsigned char)(n >> 24), (unsigned char)(n >> 16), (unsigned char)(n >> 8), (unsigned char)n});
  if (version == 4)
    f.insert(f.end(), {(unsigned char)((n >> 21) & 0x7F), (unsigned char)((n >> 14) & 0x7F),
                       (unsigned char)((n >> 7) & 0x7F), (unsigned char)(n & 0x7F)});
  if (version > 2) f.insert(f.end(), {status, 0});
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

std::vector<unsigned char> Frame23(const char* id, const std::vector<unsigned char>& body) {
  return FrameIn(3, id, body);
}

// The audio of an MP3 file without tags.
std::vector<unsigned char> BareMp3Audio(const TTestFolder& dir) {
  {
    TMp3Encoder e(dir.Path("bare.mp3"), 44100, 2, TLameSettings{}, TCodecTags{});
    std::vector<float> src = Tones(11025, 44100, {440, 660});
    e.Write(src.data(), 11025);
    e.Finish();
  }
  return ReadBytes(dir.Path("bare.mp3"));
}

// A comment frame: the encoding, the language, an empty description, the text.
std::vector<unsigned char> Comm(unsigned char encoding, const std::vector<unsigned char>& description,
                                const std::vector<unsigned char>& text) {
  std::vector<unsigned char> b = {encoding, 'e', 'n', 'g'};
  b.insert(b.end(), description.begin(), description.end());
  b.insert(b.end(), text.begin(), text.end());
  return Frame23("COMM", b);
}

}  // namespace

// Comments as various encoders write them; one that cannot be read gives way
// to the ID3v1 comment.
TEST(Id3Comments, ReadAsOtherEncodersWriteThem) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const std::vector<unsigned char> title = Frame23("TIT2", {0, 'S', 'o', 'n', 'g'});
  // "Grüße" in UTF-16 little-endian, then big-endian, each ending in a zero unit.
  const std::vector<unsigned char> le = {'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e', 0, 0, 0};
  const std::vector<unsigned char> be = {0, 'G', 0, 'r', 0, 0xFC, 0, 0xDF, 0, 'e', 0, 0};
  auto with = [](std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    const char* Name;
    std::vector<unsigned char> Frame;
    const char* Comment;
  } cases[] = {
      {"UTF-16 without a byte-order mark", Comm(1, {0, 0}, le),
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"UTF-16 with a byte-order mark", Comm(1, {0xFE, 0xFF, 0, 0}, with({0xFE, 0xFF}, be)),
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"UTF-16 big-endian", Comm(2, {0, 0}, be),
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"Latin-1", Comm(0, {0}, {'G', 'r', 0xFC, 0xDF, 'e'}),
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"an unknown encoding", Comm(9, {0}, {'x'}), "From version 1"},
      {"no comment frame", {}, "From version 1"},
  };
  std::vector<unsigned char> v1(128, 0);
  std::memcpy(v1.data(), "TAG", 3);
  std::memcpy(&v1[3], "Old title", 9);
  std::memcpy(&v1[97], "From version 1", 14);
  v1[127] = 255;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<unsigned char> file = Id3v23(c.Frame.empty() ? std::vector<std::vector<unsigned char>>{title}
                                                             : std::vector<std::vector<unsigned char>>{title, c.Frame});
    file.insert(file.end(), audio.begin(), audio.end());
    file.insert(file.end(), v1.begin(), v1.end());
    WriteBytes(dir.Path("tagged.mp3"), file);
    TDecoded d = DecodeAll(dir.Path("tagged.mp3"));
    EXPECT_EQ(d.Tags.Title, "Song");
    EXPECT_EQ(d.Tags.Comment, c.Comment);
    EXPECT_NEAR(double(d.Frames()), 11025, 1152);
  }
}

namespace {

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<unsigned char> Joined(const std::vector<std::vector<unsigned char>>& parts) {
  std::vector<unsigned char> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bool Holds(const std::vector<unsigned char>& bytes, const std::vector<unsigned char>& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

}  // namespace

// Frames the tags' fields do not stand for (a picture, the track, a comment
// of another program, a frame no standard names) go from an MP3 file into one
// written from it byte for byte, in a tag of their version; the fields' own
// frames hold what the fields hold now; frames of the old audio and frames
// flagged to go with a change of the tag or the file are left out. So for each
// version, and for a tag that is unsynchronised as a whole.
TEST(Id3, FramesTheFieldsDoNotHoldAreCarriedIntoAFileWrittenFromIt) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  // Picture data with the bytes unsynchronisation changes.
  const std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 0xFF, 0xE0, 0xFF, 0x00, 0xFF, 0xFB, 1, 2, 3, 0xFF};
  const struct {
    const char* Name;
    int Version;
    bool Unsynchronised;
  } cases[] = {{"2.2", 2, false}, {"2.3", 3, false}, {"2.3 unsynchronised", 3, true}, {"2.4", 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int v = c.Version;
    auto id = [v](const char* v2, const char* v34) { return std::string(v == 2 ? v2 : v34); };
    const std::vector<unsigned char> picture =
        v == 2 ? FrameIn(v, "PIC", Joined({{0}, Bytes("PNG"), {3, 0}, png}))
               : FrameIn(v, "APIC", Joined({{0}, Bytes("image/png"), {0, 3, 0}, png}));
    const std::vector<unsigned char> unknown = FrameIn(v, id("XSN", "XSON"), {0xDE, 0xAD, 0xFF, 0xE1, 0});
    const std::vector<unsigned char> track = FrameIn(v, id("TRK", "TRCK"), Joined({{0}, Bytes("3/12")}));
    const std::vector<unsigned char> otherComment =
        FrameIn(v, id("COM", "COMM"), Joined({{0}, Bytes("engiTunNORM"), {0}, Bytes(" 0000021A")}));
    const std::vector<unsigned char> length = FrameIn(v, id("TLE", "TLEN"), Joined({{0}, Bytes("250")}));
    std::vector<std::vector<unsigned char>> frames = {
        FrameIn(v, id("TT2", "TIT2"), Joined({{0}, Bytes("Old title")})),
        picture,
        FrameIn(v, id("COM", "COMM"), Joined({{0}, Bytes("eng"), {0}, Bytes("Old comment")})),
        unknown,
        track,
        otherComment,
        length};
    std::vector<std::vector<unsigned char>> flagged;
    if (v > 2) {
      // Dropped when the file changes, and when the tag changes.
      flagged.push_back(FrameIn(v, "XFIL", {1, 2, 3}, v == 3 ? 0x40 : 0x20));
      flagged.push_back(FrameIn(v, "XTAG", {4, 5, 6}, v == 3 ? 0x80 : 0x40));
      frames.insert(frames.end(), flagged.begin(), flagged.end());
    }
    std::vector<unsigned char> body = Joined(frames);
    if (c.Unsynchronised) {
      std::vector<unsigned char> u;
      for (size_t i = 0; i < body.size(); ++i) {
        u.push_back(body[i]);
        if (body[i] == 0xFF && (i + 1 == body.size() || body[i + 1] == 0 || body[i + 1] >= 0xE0)) u.push_back(0);
      }
      body = u;
    }
    body.resize(body.size() + 64, 0);  // padding
    std::vector<unsigned char> file = {
        'I', 'D', '3', (unsigned char)v, 0, (unsigned char)(c.Unsynchronised ? 0x80 : 0)};
    for (int shift : {21, 14, 7, 0}) file.push_back((unsigned char)((body.size() >> shift) & 0x7F));
    file.insert(file.end(), body.begin(), body.end());
    file.insert(file.end(), audio.begin(), audio.end());
    WriteBytes(dir.Path("source.mp3"), file);

    TDecoded source = DecodeAll(dir.Path("source.mp3"));
    ASSERT_EQ(source.Tags.Title, "Old title");
    ASSERT_EQ(source.Tags.Comment, "Old comment");
    TCodecTags tags = source.Tags;
    tags.Title = "New title";
    tags.Comment = "New comment";
    tags.Year = 2001;
    {
      TLameSettings s;
      s.SetPreset(9);
      TMp3Encoder e(dir.Path("saved.mp3"), source.Rate, source.Channels, s, tags);
      e.Write(source.Samples.data(), source.Frames());
      e.Finish();
    }
    const std::vector<unsigned char> saved = ReadBytes(dir.Path("saved.mp3"));
    ASSERT_GT(saved.size(), 10u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 3), "ID3");
    EXPECT_EQ(saved[3], v);
    for (const auto& kept : {picture, unknown, track, otherComment}) EXPECT_TRUE(Holds(saved, kept));
    EXPECT_FALSE(Holds(saved, length));
    for (const auto& gone : flagged) EXPECT_FALSE(Holds(saved, gone));
    EXPECT_FALSE(Holds(saved, Bytes("Old title")));
    EXPECT_FALSE(Holds(saved, Bytes("Old comment")));
    // Read back, also by the demuxer's own reading of the tag.
    TDecoded back = DecodeAll(dir.Path("saved.mp3"));
    EXPECT_EQ(back.Tags.Title, "New title");
    EXPECT_EQ(back.Tags.Comment, "New comment");
    EXPECT_EQ(back.Tags.Year, 2001);
    EXPECT_EQ(back.Tags.Artist, "");
    EXPECT_EQ(back.Tags.Extras.Track, "3/12");
    ASSERT_EQ(back.Tags.Extras.Pictures.size(), 1u);
    EXPECT_EQ(back.Tags.Extras.Pictures[0].Data, png);
    EXPECT_EQ(back.Tags.Extras.Pictures[0].Mime, "image/png");
  }
}

namespace {

struct TApeItemMade {
  std::string Key, Value;
  bool Binary = false;
};

std::vector<unsigned char> ApeItem(const TApeItemMade& item) {
  std::vector<unsigned char> b;
  for (uint32_t x : {uint32_t(item.Value.size()), item.Binary ? 2u : 0u})
    for (int shift : {0, 8, 16, 24}) b.push_back((unsigned char)(x >> shift));
  b.insert(b.end(), item.Key.begin(), item.Key.end());
  b.push_back(0);
  b.insert(b.end(), item.Value.begin(), item.Value.end());
  return b;
}

// An APEv2 tag of the items, with a header when asked, whose header and footer
// declare count items (-1: as many as there are).
std::vector<unsigned char> ApeTag(const std::vector<TApeItemMade>& items, bool header, int count = -1) {
  std::vector<unsigned char> body;
  for (const TApeItemMade& item : items) {
    const std::vector<unsigned char> b = ApeItem(item);
    body.insert(body.end(), b.begin(), b.end());
  }
  auto frame = [&](bool isHeader) {
    std::vector<unsigned char> f = Bytes("APETAGEX");
    const uint32_t flags = (header ? 0x80000000u : 0) | (isHeader ? 0x20000000u : 0);
    for (uint32_t x : {2000u, uint32_t(body.size() + 32), uint32_t(count < 0 ? items.size() : size_t(count)), flags})
      for (int shift : {0, 8, 16, 24}) f.push_back((unsigned char)(x >> shift));
    f.insert(f.end(), 8, 0);
    return f;
  };
  return Joined({header ? frame(true) : std::vector<unsigned char>{}, body, frame(false)});
}

// The APEv2 tag that ends at end of the bytes: its footer's size and count, and its items.
struct TApeRead {
  uint32_t Size = 0, Count = 0;
  std::vector<std::vector<unsigned char>> Items;
};
TApeRead ReadApeAt(const std::vector<unsigned char>& f, size_t end) {
  TApeRead r;
  auto u32 = [&](size_t at) { return uint32_t(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24); };
  if (end < 32 || std::memcmp(&f[end - 32], "APETAGEX", 8) != 0) return r;
  r.Size = u32(end - 32 + 12);
  r.Count = u32(end - 32 + 16);
  for (size_t at = end - r.Size; at + 32 < end;) {
    const size_t keyEnd = size_t(std::find(f.begin() + std::ptrdiff_t(at + 8), f.end(), 0) - f.begin());
    const size_t next = keyEnd + 1 + u32(at);
    r.Items.emplace_back(f.begin() + std::ptrdiff_t(at), f.begin() + std::ptrdiff_t(next));
    at = next;
  }
  return r;
}

// Saves the tags into path: the tags alone rewritten, or the audio encoded anew.
enum class TSave { TagsOnly, Encoded };
void SaveMp3(TSave how, const std::string& path, const TDecoded& from, const TCodecTags& tags) {
  if (how == TSave::TagsOnly) {
    WriteCodecTags(path, tags);
    return;
  }
  TMp3Encoder e(path, from.Rate, from.Channels, TLameSettings{}, tags);
  e.Write(from.Samples.data(), from.Frames());
  e.Finish();
}

}  // namespace

// An APE tag whose footer counts more items than it holds shows those it
// holds; an edit of them is saved, by either road, into a tag counted anew
// that keeps the other items byte for byte. Left alone, its items stay as
// they were, counted anew.
TEST(ApeTags, ADamagedTagTakesTheEditsOfItsItems) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const TApeItemMade artist = {"Artist", "An Artist"};
  const std::vector<unsigned char> tag = ApeTag({{"Title", "Old title"}, artist}, true, 5);
  WriteBytes(dir.Path("source.mp3"), Joined({audio, tag}));
  const TDecoded source = DecodeAll(dir.Path("source.mp3"));
  ASSERT_EQ(source.Tags.Title, "Old title");
  ASSERT_EQ(source.Tags.Artist, "An Artist");

  for (TSave how : {TSave::TagsOnly, TSave::Encoded}) {
    SCOPED_TRACE(how == TSave::TagsOnly ? "tags only" : "encoded anew");
    const std::string path = dir.Path("saved.mp3");
    WriteBytes(path, Joined({audio, tag}));
    TCodecTags tags = source.Tags;
    tags.Title = "New title";
    SaveMp3(how, path, source, tags);
    const std::vector<unsigned char> saved = ReadBytes(path);
    const TApeRead ape = ReadApeAt(saved, saved.size());
    ASSERT_EQ(ape.Items.size(), 2u);
    EXPECT_EQ(ape.Count, 2u);
    EXPECT_EQ(ape.Size, ape.Items[0].size() + ape.Items[1].size() + 32);
    EXPECT_EQ(ape.Items[0], ApeItem({"Title", "New title"}));
    EXPECT_EQ(ape.Items[1], ApeItem(artist));
    const TDecoded back = DecodeAll(path);
    EXPECT_EQ(back.Tags.Title, "New title");
    EXPECT_EQ(back.Tags.Artist, "An Artist");
  }
  // Nothing changed: the tag's items as they were, counted as many as they are.
  WriteBytes(dir.Path("kept.mp3"), Joined({audio, tag}));
  WriteCodecTags(dir.Path("kept.mp3"), source.Tags);
  EXPECT_EQ(ReadBytes(dir.Path("kept.mp3")), Joined({audio, ApeTag({{"Title", "Old title"}, artist}, true)}));
}

// What describes the coded frames (mp3gain's APE records, an ID3v2 length)
// stays through a save of the tags alone, edited or not, byte for byte, and
// goes when the audio is encoded anew.
TEST(ApeTags, RecordsOfTheCodedFramesStayWhileTheFramesDo) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const std::vector<unsigned char> length = Frame23("TLEN", Joined({{0}, Bytes("250")}));
  const TApeItemMade undo = {"MP3GAIN_UNDO", "+002,+002,N"}, minMax = {"MP3GAIN_MINMAX", "080,210"};
  const std::vector<unsigned char> file = Joined({Id3v23({Frame23("TIT2", Joined({{0}, Bytes("Old title")})), length}),
                                                  audio, ApeTag({{"Album", "An Album"}, undo, minMax}, false)});
  WriteBytes(dir.Path("source.mp3"), file);
  const TDecoded source = DecodeAll(dir.Path("source.mp3"));
  ASSERT_EQ(source.Tags.Album, "An Album");
  const struct {
    const char* Name;
    TSave How;
    const char* Title;
    bool Kept;
  } cases[] = {{"tags only, edited", TSave::TagsOnly, "New title", true},
               {"tags only, as read", TSave::TagsOnly, "Old title", true},
               {"encoded anew", TSave::Encoded, "New title", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.Path("saved.mp3");
    WriteBytes(path, file);
    TCodecTags tags = source.Tags;
    tags.Title = c.Title;
    SaveMp3(c.How, path, source, tags);
    const std::vector<unsigned char> saved = ReadBytes(path);
    EXPECT_EQ(Holds(saved, length), c.Kept);
    EXPECT_EQ(Holds(saved, ApeItem(undo)), c.Kept);
    EXPECT_EQ(Holds(saved, ApeItem(minMax)), c.Kept);
    EXPECT_TRUE(Holds(saved, ApeItem({"Album", "An Album"})));
    const TDecoded back = DecodeAll(path);
    EXPECT_EQ(back.Tags.Title, c.Title);
    EXPECT_EQ(back.Tags.Album, "An Album");
  }
}

// An APE tag over 64 MB is not read (its footer could claim any size up to
// the file's), and a save of the tags keeps its bytes where they were, before
// the ID3v1 tag.
TEST(ApeTags, ATagOverTheLimitIsNotReadAndIsKept) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  std::string cover = std::string("cover.jpg") + '\0' + std::string(size_t(64) << 20, '\x55');
  const std::vector<unsigned char> tag = ApeTag({{"Title", "Hidden title"}, {"Cover Art (Front)", cover, true}}, true);
  cover.clear();
  std::vector<unsigned char> v1(128, 0);
  std::memcpy(v1.data(), "TAG", 3);
  std::memcpy(&v1[3], "Version 1 title", 15);
  v1[127] = 255;
  const std::string path = dir.Path("big.mp3");
  WriteBytes(path, Joined({audio, tag, v1}));
  const TDecoded source = DecodeAll(path);
  EXPECT_EQ(source.Tags.Title, "Version 1 title");
  EXPECT_TRUE(source.Tags.Extras.Pictures.empty());

  TCodecTags tags = source.Tags;
  tags.Title = "Typed title";
  WriteCodecTags(path, tags);
  const std::vector<unsigned char> saved = ReadBytes(path);
  ASSERT_GT(saved.size(), tag.size() + 128);
  EXPECT_TRUE(std::equal(tag.begin(), tag.end(), saved.end() - 128 - std::ptrdiff_t(tag.size())));
  EXPECT_EQ(std::string(saved.end() - 128, saved.end() - 128 + 14), "TAGTyped title");
  EXPECT_EQ(DecodeAll(path).Tags.Title, "Typed title");
}

namespace {

// A whole ID3v2 tag of the version around the bytes, its header giving size
// (-1: theirs) and flags.
std::vector<unsigned char> Id3Tag(int version, const std::vector<unsigned char>& body, int size = -1,
                                  unsigned char flags = 0) {
  const size_t n = size < 0 ? body.size() : size_t(size);
  std::vector<unsigned char> tag = {'I', 'D', '3', (unsigned char)version, 0, flags};
  for (int shift : {21, 14, 7, 0}) tag.push_back((unsigned char)((n >> shift) & 0x7F));
  return Joined({tag, body});
}

std::vector<unsigned char> Text(const std::string& s) { return Joined({{0}, Bytes(s)}); }

// Picture bytes, of the values unsynchronisation and audio frames start with.
std::vector<unsigned char> PictureBytes(size_t n) {
  std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0};
  for (size_t i = 0; b.size() < n; ++i) b.push_back((unsigned char)(i * 37 + 11));
  return b;
}

}  // namespace

// Damaged ID3v2 tags and tags of several places: every frame is read, the
// first tag's frame where two hold one, and a save by either road writes one
// tag at the start, every frame in it with the size its bytes have, and the
// audio as it was; the reader says what it mended.
TEST(Id3, DamagedAndSeveralTagsAreReadWholeAndWrittenAsOne) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  // What a save of the tags alone leaves of the audio: the bare audio's own.
  const TDecoded bare = DecodeAll(dir.Path("bare.mp3"));
  const std::vector<unsigned char> picture = PictureBytes(3000);
  auto v4 = [](const char* id, const std::vector<unsigned char>& body) { return FrameIn(4, id, body); };
  const std::vector<unsigned char> title = v4("TIT2", Text("Orig Title")), artist = v4("TPE1", Text("Orig Artist")),
                                   album = v4("TALB", Text("Orig Album")),
                                   apic = v4("APIC", Joined({{0}, Bytes("image/jpeg"), {0, 3, 0}, picture})),
                                   priv = v4("PRIV", Joined({Bytes("org.example"), {0, 1, 2, 3}}));
  std::vector<unsigned char> longer = artist;
  longer[7] += 1;  // one byte more than it holds: it runs into TALB's header
  const std::vector<unsigned char> frames = Joined({title, artist, album, apic, priv});
  // A tag whose size ends inside its picture, the picture's size taking the
  // rest of it; and one whose picture's size runs past it into the audio.
  const size_t shortSize = title.size() + artist.size() + album.size() + 100;
  std::vector<unsigned char> cutPicture = Joined({title, artist, album, apic});
  cutPicture.resize(shortSize);
  // Of version 2.3, an album whose size runs over the year after it to that
  // frame's last byte, a zero (the end of a text).
  auto v3 = [](const char* id, const std::vector<unsigned char>& body) { return FrameIn(3, id, body); };
  const std::vector<unsigned char> year3 = v3("TYER", Joined({Text("1999"), {0}}));
  std::vector<unsigned char> album3 = v3("TALB", Text("Orig Album"));
  album3[7] += (unsigned char)(year3.size() - 1);
  const std::vector<unsigned char> overYear =
      Joined({v3("TIT2", Text("Orig Title")), album3, year3, v3("TPE1", Text("Orig Artist")),
              v3("APIC", Joined({{0}, Bytes("image/jpeg"), {0, 3, 0}, picture})), std::vector<unsigned char>(32)});
  std::vector<unsigned char> footer = Joined({Bytes("3DI"), {4, 0, 0x10}});
  for (int shift : {21, 14, 7, 0}) footer.push_back((unsigned char)((frames.size() >> shift) & 0x7F));
  const struct {
    const char* Name;
    std::vector<unsigned char> File;
    const char* Album;
    std::vector<std::vector<unsigned char>> Kept;  // frame bodies the saved tag holds
    const char* Fault;                             // "" where nothing was damaged
    bool AllRead = false;                          // only sizes were wrong: the frames after tell where each ends
  } cases[] = {
      {"a frame one byte longer than it holds",
       Joined({Id3Tag(4, Joined({title, longer, album, apic, priv})), audio}),
       "Orig Album",
       {Bytes("Orig Artist"), Bytes("Orig Album"), picture},
       "the size of its TPE1 frame is wrong",
       true},
      {"two tags in a row",
       Joined({Id3Tag(4, Joined({title, v4("TALB", Text("First Album"))})),
               Id3Tag(3, Joined({FrameIn(3, "TALB", Text("Second Album")), FrameIn(3, "TPE1", Text("Orig Artist")),
                                 FrameIn(3, "APIC", Joined({{0}, Bytes("image/jpeg"), {0, 3, 0}, picture}))})),
               audio}),
       "First Album",
       {Bytes("Orig Artist"), picture},
       ""},
      {"a tag appended with its footer",
       Joined({audio, Id3Tag(4, frames, -1, 0x10), footer}),
       "Orig Album",
       {Bytes("Orig Artist"), picture, Bytes("org.example")},
       ""},
      {"a size too small for its frames",
       Joined({Id3Tag(4, frames, int(shortSize)), audio}),
       "Orig Album",
       {picture, Bytes("org.example")},
       "its size is too small for its frames",
       true},
      {"a frame's size running over the next to a zero",
       Joined({Id3Tag(3, overYear), audio}),
       "Orig Album",
       {Bytes("1999"), Bytes("Orig Artist"), picture},
       "the size of its TALB frame is wrong",
       true},
      {"a picture cut short by the audio",
       Joined({Id3Tag(4, cutPicture), audio}),
       "Orig Album",
       // The picture's bytes before the audio: the tag's last 100 but the frame's header and what precedes the picture.
       {std::vector<unsigned char>(picture.begin(), picture.begin() + 100 - 10 - 14)},
       "its APIC frame runs past its end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir.Path("source.mp3"), c.File);
    const TDecoded source = DecodeAll(dir.Path("source.mp3"));
    // Wherever the tags are and whatever their damage, the audio is the bare file's.
    EXPECT_EQ(source.Samples, bare.Samples);
    EXPECT_EQ(source.Tags.Title, "Orig Title");
    EXPECT_EQ(source.Tags.Artist, "Orig Artist");
    EXPECT_EQ(source.Tags.Album, c.Album);
    const std::string damage = TagDamageText(source.Tags.Extras.Source.Damage, "a.mp3", true);
    EXPECT_EQ(damage, *c.Fault
                          ? "The ID3v2 tag of \"a.mp3\" is damaged: " + std::string(c.Fault) +
                                (c.AllRead ? "; all of it was read." : "; what could not be read is kept as it was.")
                          : "");
    for (TSave how : {TSave::TagsOnly, TSave::Encoded}) {
      SCOPED_TRACE(how == TSave::TagsOnly ? "tags only" : "encoded anew");
      const std::string path = dir.Path("saved.mp3");
      WriteBytes(path, c.File);
      TCodecTags tags = source.Tags;
      tags.Title = "New title";
      SaveMp3(how, path, source, tags);
      const std::vector<unsigned char> saved = ReadBytes(path);
      ASSERT_GT(saved.size(), 10u);
      const size_t tagEnd = 10 + (size_t(saved[6]) << 21 | size_t(saved[7]) << 14 | size_t(saved[8]) << 7 | saved[9]);
      const std::vector<unsigned char> tag(saved.begin(), saved.begin() + std::ptrdiff_t(tagEnd));
      for (const auto& kept : c.Kept) EXPECT_TRUE(Holds(tag, kept));
      // One tag, at the start, and none after the audio.
      EXPECT_FALSE(
          Holds(std::vector<unsigned char>(saved.begin() + std::ptrdiff_t(tagEnd), saved.end()), Bytes("ID3")));
      EXPECT_FALSE(Holds(saved, Bytes("3DI")));
      const TDecoded back = DecodeAll(path);
      EXPECT_EQ(back.Tags.Title, "New title");
      EXPECT_EQ(back.Tags.Artist, "Orig Artist");
      EXPECT_EQ(back.Tags.Album, c.Album);
      EXPECT_TRUE(back.Tags.Extras.Source.Damage.empty());
      if (how == TSave::TagsOnly) {
        EXPECT_EQ(back.Samples, bare.Samples);
      }
    }
  }
}

// A tag's size that is wrong, too large or too small, of every version: the
// audio starts where the tag's frames and padding end (as a file whose size
// is right), everything of the tag is read, and a save of the tags alone
// writes the size its bytes have.
TEST(Id3, AWrongTagSizeLeavesTheAudioWhereItsFramesEnd) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const TDecoded bare = DecodeAll(dir.Path("bare.mp3"));
  const std::vector<unsigned char> picture = PictureBytes(3000);
  const std::vector<unsigned char> zeros(64);
  const struct {
    const char* Name;
    int Version;
    int Change;  // to the size: past the padding into the audio (+), among the frames or the padding (-)
    const char* Fault;
  } cases[] = {
      {"2.4 runs into the audio", 4, int(audio.size() / 2), "its size runs past its frames into the audio"},
      {"2.3 runs to near the end", 3, int(audio.size()) - 500, "its size runs past its frames into the audio"},
      {"2.2 runs a byte into the audio", 2, 1, "its size runs past its frames into the audio"},
      {"2.3 ends inside its picture", 3, -int(zeros.size() + 200), "its size is too small for its frames"},
      {"2.4 ends inside its padding", 4, -20, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int v = c.Version;
    auto frame = [v](const char* v2, const char* v34, const std::vector<unsigned char>& body) {
      return FrameIn(v, v == 2 ? v2 : v34, body);
    };
    const std::vector<unsigned char> body =
        Joined({frame("TT2", "TIT2", Text("Orig Title")), frame("TAL", "TALB", Text("Orig Album")),
                frame("PIC", "APIC",
                      v == 2 ? Joined({{0}, Bytes("JPG"), {3, 0}, picture})
                             : Joined({{0}, Bytes("image/jpeg"), {0, 3, 0}, picture})),
                zeros});
    const std::vector<unsigned char> file = Joined({Id3Tag(v, body, int(body.size()) + c.Change), audio});
    WriteBytes(dir.Path("source.mp3"), file);
    TDecoded source;
    try {
      source = DecodeAll(dir.Path("source.mp3"));
    } catch (const std::exception& x) {
      ADD_FAILURE() << x.what();
      continue;
    }
    EXPECT_EQ(source.Frames(), bare.Frames());
    EXPECT_EQ(source.Samples, bare.Samples);
    EXPECT_EQ(source.Tags.Title, "Orig Title");
    EXPECT_EQ(source.Tags.Album, "Orig Album");
    EXPECT_TRUE(source.Tags.Extras.Pictures.size() == 1 && source.Tags.Extras.Pictures[0].Data == picture);
    EXPECT_EQ(
        TagDamageText(source.Tags.Extras.Source.Damage, "a.mp3", true),
        *c.Fault ? "The ID3v2 tag of \"a.mp3\" is damaged: " + std::string(c.Fault) + "; all of it was read." : "");
    // Ctrl+S of the tags alone: the tag, its size right, then the audio as it was.
    const std::string path = dir.Path("saved.mp3");
    WriteBytes(path, file);
    TCodecTags tags = source.Tags;
    tags.Title = "New title";
    WriteCodecTags(path, tags);
    const std::vector<unsigned char> saved = ReadBytes(path);
    EXPECT_GT(saved.size(), audio.size() + 10);
    if (saved.size() <= audio.size() + 10) continue;  // failed already
    const size_t tagEnd = 10 + (size_t(saved[6]) << 21 | size_t(saved[7]) << 14 | size_t(saved[8]) << 7 | saved[9]);
    EXPECT_EQ(tagEnd, saved.size() - audio.size());
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), saved.end() - std::ptrdiff_t(audio.size())));
  }
}

// A picture, the tag's last frame, whose size runs into the padding (a byte
// over, or to the tag's end): where its image marks its own end (a JPEG, a
// PNG) and zeros alone follow it there, the picture is that image, the
// frame's size is said, and a save of the tags writes the image as it was. A
// picture of another kind, or with other bytes after its image, keeps every
// byte its size gives, and nothing is said.
TEST(Id3, APictureWhoseSizeRunsIntoThePaddingIsItsImage) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const std::vector<unsigned char> jpeg = Joined({PictureBytes(3000), {0xFF, 0xD9}});
  const std::vector<unsigned char> png =
      Joined({{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
              PictureBytes(800),
              {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}});
  const std::vector<unsigned char> gif = Joined({Bytes("GIF89a"), PictureBytes(500), {0x3B}});
  const std::vector<unsigned char> trailer = Joined({jpeg, Bytes("trailer")});
  const std::vector<unsigned char> padding(64);
  const int kToTheEnd = -1;
  const struct {
    const char* Name;
    int Version;
    const std::vector<unsigned char>& Image;
    const char* Format;  // as the version names it
    int Over;            // bytes of the padding its size takes
    bool Damaged;
  } cases[] = {
      {"2.2, a JPEG a byte over", 2, jpeg, "JPG", 1, true},
      {"2.3, a JPEG to the tag's end", 3, jpeg, "image/jpeg", kToTheEnd, true},
      {"2.4, a PNG a byte over", 4, png, "image/png", 1, true},
      {"2.3, a PNG to the tag's end", 3, png, "image/png", kToTheEnd, true},
      {"2.4, a JPEG of its size", 4, jpeg, "image/jpeg", 0, false},
      {"2.3, a GIF to the tag's end", 3, gif, "image/gif", kToTheEnd, false},
      {"2.4, a JPEG with a trailer, a byte over", 4, trailer, "image/jpeg", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int v = c.Version;
    const std::vector<unsigned char> body = Joined(
        {{0}, Bytes(c.Format), v == 2 ? std::vector<unsigned char>{} : std::vector<unsigned char>{0}, {3, 0}, c.Image});
    const size_t over = c.Over == kToTheEnd ? padding.size() : size_t(c.Over);
    // The frame's header gives the bytes of the padding it takes as well.
    const std::string id = v == 2 ? "PIC" : "APIC";
    std::vector<unsigned char> picture = FrameIn(v, id, Joined({body, std::vector<unsigned char>(over)}));
    picture.resize(picture.size() - over);
    const std::vector<unsigned char> file =
        Joined({Id3Tag(v, Joined({FrameIn(v, v == 2 ? "TT2" : "TIT2", Text("Orig Title")), picture, padding})), audio});
    const std::vector<unsigned char> read = c.Damaged ? c.Image : Joined({c.Image, std::vector<unsigned char>(over)});
    const std::string path = dir.Path("source.mp3");
    WriteBytes(path, file);
    const TDecoded source = DecodeAll(path);
    ASSERT_EQ(source.Tags.Extras.Pictures.size(), 1u);
    EXPECT_TRUE(source.Tags.Extras.Pictures[0].Data == read);
    EXPECT_EQ(TagDamageText(source.Tags.Extras.Source.Damage, "a.mp3", true),
              c.Damaged ? "The ID3v2 tag of \"a.mp3\" is damaged: the size of its " + id +
                              " frame is wrong; all of it was read."
                        : "");
    TCodecTags tags = source.Tags;
    tags.Title = "New title";
    WriteCodecTags(path, tags);
    const TDecoded back = DecodeAll(path);
    ASSERT_EQ(back.Tags.Extras.Pictures.size(), 1u);
    EXPECT_TRUE(back.Tags.Extras.Pictures[0].Data == read);
    EXPECT_TRUE(back.Tags.Extras.Source.Damage.empty());
  }
}

// APE items are read while whole items follow, whatever the footer counts or
// where its size says the tag starts, and a save keeps every one of them,
// counted and sized as they are.
TEST(ApeTags, ItemsAreReadWhileWholeItemsFollow) {
  TTestFolder dir;
  const std::vector<unsigned char> audio = BareMp3Audio(dir);
  const std::vector<TApeItemMade> items = {
      {"Track", "6"},
      {"MyKey", "My value"},
      {"Album", "Ape Album"},
      {"Title", "Ape Title"},
      {"Artist", "Ape Artist"},
      {"Comment", "Ape comment"},
      {"Cover Art (Front)", "cover.jpg" + std::string(1, '\0') + "JPEGDATA", true}};
  std::vector<unsigned char> headless = ApeTag(items, false);
  // The footer's size short of the first items.
  const uint32_t shorter = uint32_t(headless.size() - ApeItem(items[0]).size() - ApeItem(items[1]).size() - 5);
  for (int i = 0; i < 4; ++i) headless[headless.size() - 20 + size_t(i)] = (unsigned char)(shorter >> (8 * i));
  const struct {
    const char* Name;
    std::vector<unsigned char> Tag;
  } cases[] = {{"a count smaller than the items", ApeTag(items, true, 3)},
               {"no header and a footer size too small", headless}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(dir.Path("source.mp3"), Joined({audio, c.Tag}));
    const TDecoded source = DecodeAll(dir.Path("source.mp3"));
    EXPECT_EQ(source.Tags.Title, "Ape Title");
    EXPECT_EQ(source.Tags.Artist, "Ape Artist");
    EXPECT_EQ(source.Tags.Album, "Ape Album");
    EXPECT_EQ(source.Tags.Extras.Track, "6");
    EXPECT_FALSE(source.Tags.Extras.Source.Damage.empty());
    for (TSave how : {TSave::TagsOnly, TSave::Encoded}) {
      SCOPED_TRACE(how == TSave::TagsOnly ? "tags only" : "encoded anew");
      const std::string path = dir.Path("saved.mp3");
      WriteBytes(path, Joined({audio, c.Tag}));
      TCodecTags tags = source.Tags;
      tags.Title = "New title";
      SaveMp3(how, path, source, tags);
      const std::vector<unsigned char> saved = ReadBytes(path);
      const TApeRead ape = ReadApeAt(saved, saved.size());
      ASSERT_EQ(ape.Items.size(), items.size());
      EXPECT_EQ(ape.Count, items.size());
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].Key == "Title") continue;
        EXPECT_EQ(ape.Items[i], ApeItem(items[i])) << items[i].Key;
      }
      if (how == TSave::TagsOnly) {
        EXPECT_EQ(DecodeAll(path).Samples, DecodeAll(dir.Path("bare.mp3")).Samples);
      }
    }
  }
}

// A WMA attribute whose value's length lies is read as long as its bytes
// are, the attributes after it found again; a save writes every one with its
// own length.
TEST(AsfTags, AnAttributeWhoseLengthLiesIsBoundedAndTheOthersFoundAgain) {
  TTestFolder dir;
  TCodecTags made;
  made.Title = "Orig Title";
  made.Extras.UserFields = {{"MyField", "My value!!!!"}, {"Other", "Another value"}};
  made.Extras.Pictures = {TTagPicture{"image/jpeg", 3, "", PictureBytes(7600)}};
  const std::string path = dir.Path("source.wma");
  {
    const std::vector<float> tone = Tones(11025, 44100, {440, 660});
    TWmaEncoder e(path, 44100, 2, 10, made);
    e.Write(tone.data(), 11025);
    e.Finish();
  }
  const std::vector<unsigned char> good = ReadBytes(path);
  // "MyField" and its terminator in UTF-16, then the type and the length.
  std::vector<unsigned char> name;
  for (char ch : std::string("MyField")) name.insert(name.end(), {(unsigned char)ch, 0});
  name.insert(name.end(), {0, 0});
  const size_t at =
      size_t(std::search(good.begin(), good.end(), name.begin(), name.end()) - good.begin()) + name.size() + 2;
  ASSERT_LT(at, good.size());
  ASSERT_EQ(good[at] | good[at + 1] << 8, 26);
  for (const unsigned length : {326u, 0xFFFFu}) {
    SCOPED_TRACE(length);
    std::vector<unsigned char> damaged = good;
    damaged[at] = (unsigned char)length, damaged[at + 1] = (unsigned char)(length >> 8);
    WriteBytes(path, damaged);
    const TDecoded source = DecodeAll(path);
    const auto& fields = source.Tags.Extras.UserFields;
    EXPECT_NE(
        std::find(fields.begin(), fields.end(), std::make_pair(std::string("MyField"), std::string("My value!!!!"))),
        fields.end());
    EXPECT_NE(
        std::find(fields.begin(), fields.end(), std::make_pair(std::string("Other"), std::string("Another value"))),
        fields.end());
    ASSERT_EQ(source.Tags.Extras.Pictures.size(), 1u);
    EXPECT_EQ(source.Tags.Extras.Pictures[0].Data, made.Extras.Pictures[0].Data);
    TCodecTags tags = source.Tags;
    tags.Title = "New title";
    // Saved over itself, encoded anew (Ctrl+S); its tags put into another file (the batch).
    for (const bool encoded : {true, false}) {
      SCOPED_TRACE(encoded ? "encoded anew" : "tags only");
      const std::string saving = dir.Path(encoded ? "saved.wma" : "other.wma");
      if (encoded) {
        TWmaEncoder e(saving, source.Rate, source.Channels, 10, tags);
        e.Write(source.Samples.data(), source.Frames());
        e.Finish();
      } else {
        WriteBytes(saving, damaged);
        WriteCodecTags(saving, tags);
      }
      const std::vector<unsigned char> saved = ReadBytes(saving);
      const size_t again =
          size_t(std::search(saved.begin(), saved.end(), name.begin(), name.end()) - saved.begin()) + name.size() + 2;
      ASSERT_LT(again, saved.size());
      EXPECT_EQ(saved[again] | saved[again + 1] << 8, 26);
      const TDecoded back = DecodeAll(saving);
      EXPECT_EQ(back.Tags.Title, "New title");
      EXPECT_EQ(back.Tags.Extras.UserFields, fields);
      EXPECT_EQ(back.Tags.Extras.Pictures, source.Tags.Extras.Pictures);
      EXPECT_TRUE(back.Tags.Extras.Source.Damage.empty());
    }
  }
}
