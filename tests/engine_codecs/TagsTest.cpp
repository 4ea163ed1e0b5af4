// Tags round-trip through each container, when encoding and when rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CodecTestSupport.h"
#include "engine/codecs/CodecError.h"
#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/codecs/tags/Id3Tags.h"
#include "engine/codecs/Mp3Encoder.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/codecs/WmaEncoder.h"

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
  EXPECT_THROW(WriteCodecTags(path, FirstTags()), ECodecError);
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
  if (version == 3) f.insert(f.end(), {(unsigned char)(n >> 24), (unsigned char)(n >> 16), (unsigned char)(n >> 8), (unsigned char)n});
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
      {"UTF-16 without a byte-order mark", Comm(1, {0, 0}, le), "Gr\xC3\xBC\xC3\x9F" "e"},
      {"UTF-16 with a byte-order mark", Comm(1, {0xFE, 0xFF, 0, 0}, with({0xFE, 0xFF}, be)), "Gr\xC3\xBC\xC3\x9F" "e"},
      {"UTF-16 big-endian", Comm(2, {0, 0}, be), "Gr\xC3\xBC\xC3\x9F" "e"},
      {"Latin-1", Comm(0, {0}, {'G', 'r', 0xFC, 0xDF, 'e'}), "Gr\xC3\xBC\xC3\x9F" "e"},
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
        FrameIn(v, id("TT2", "TIT2"), Joined({{0}, Bytes("Old title")})), picture,
        FrameIn(v, id("COM", "COMM"), Joined({{0}, Bytes("eng"), {0}, Bytes("Old comment")})),
        unknown, track, otherComment, length};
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
    std::vector<unsigned char> file = {'I', 'D', '3', (unsigned char)v, 0, (unsigned char)(c.Unsynchronised ? 0x80 : 0)};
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
// that keeps the other items byte for byte. Left alone, it stays as it was.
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
  const std::vector<unsigned char> file =
      Joined({Id3v23({Frame23("TIT2", Joined({{0}, Bytes("Old title")})), length}), audio,
              ApeTag({{"Album", "An Album"}, undo, minMax}, false)});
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
