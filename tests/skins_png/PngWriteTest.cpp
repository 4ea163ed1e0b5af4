// Writing: what the writer puts in the file is checked with zlib directly, and
// every colour type and depth survives a write and a read.
#include <gtest/gtest.h>

#include "skins/PngChunks.h"
#include "skins/PngHeaderChunk.h"
#include "tests/skins_png/PngTestSupport.h"

namespace {

// The zlib stream runs on across chunk borders, so the IDAT payloads are joined in file order
// before inflating; a single chunk need not inflate alone.
Bytes ImageData(const Bytes& file) {
  Bytes packed;
  for (const auto& [type, payload] : ChunksOf(file))
    if (type == "IDAT") packed.insert(packed.end(), payload.begin(), payload.end());
  return Inflate(packed);
}

// Repeated chunks stay repeated here, so image data split in two would show up as two IDAT names.
std::vector<std::string> NamesOf(const Bytes& file) {
  std::vector<std::string> names;
  for (const auto& chunk : ChunksOf(file)) names.push_back(chunk.first);
  return names;
}

}  // namespace

TEST(PngWrite, EveryColourTypeAndDepthSurvivesWriteAndRead) {
  for (const auto& [type, depths] : ColourTypesAndDepths())
    for (uint8_t depth : depths)
      for (uint8_t interlace : {0, 1}) {
        // With 11 pixels to a row, small depths end in a partly used byte: at depth 1 a row takes
        // 2 bytes and leaves 5 bits over.
        const TestImage im = Pattern(11, 10, type, depth, interlace);
        SCOPED_TRACE(Describe(im));
        TOwned<TPNGObject> png = LoadImage(im);
        png->FilterSet = {pfNone, pfSub, pfUp, pfAverage, pfPaeth};
        TOwned<TPNGObject> again = LoadPng(SavePng(png.get()));
        // Decoded colours are compared, not header fields, so grey written at another depth still
        // matches: sample 1 at depth 2 and sample 5 at depth 4 are both level 85.
        ExpectPixels(again.get(), im);
        EXPECT_EQ(again->InterlaceKind, interlace);
      }
}

TEST(PngWrite, DefaultFilterIsSubOnEveryRowAndSamplesAreExact) {
  // Colour type 6 at depth 8 is four bytes a pixel, so a row is 1 filter byte and 20 sample bytes.
  const TestImage im = Pattern(5, 4, 6, 8, 0);
  TOwned<TPNGObject> png = LoadImage(im);
  const Bytes raw = ImageData(SavePng(png.get()));
  ASSERT_EQ(raw.size(), 4u * (1 + 5 * 4));
  for (uint32_t y = 0; y < 4; ++y) {
    const uint8_t* row = raw.data() + y * 21;
    ASSERT_EQ(row[0], 1) << "filter of row " << y;
    Bytes samples(row + 1, row + 21);
    // Undoes Sub from left to right, because each byte needs the already restored byte one pixel
    // (4 bytes) before it. The first pixel has no left neighbour and is stored as it is. Sums wrap
    // at 256, so 10 followed by a difference of 250 restores to 4.
    for (size_t i = 4; i < samples.size(); ++i) samples[i] = uint8_t(samples[i] + samples[i - 4]);
    for (uint32_t x = 0; x < 5; ++x) {
      const Samples s = im.pixel(x, y);
      EXPECT_EQ(Bytes(samples.begin() + x * 4, samples.begin() + x * 4 + 4),
                (Bytes{uint8_t(s[0]), uint8_t(s[1]), uint8_t(s[2]), uint8_t(s[3])}));
    }
  }
}

TEST(PngWrite, FilterChoiceKeepsTheEarlierFilterOnTies) {
  // A flat image scores best without filtering: None wins over Sub and ties with Up.
  const TestImage flat{6, 3, 8, 2, 0, [](uint32_t, uint32_t) { return Samples{9, 9, 9}; }};
  TOwned<TPNGObject> png = LoadImage(flat);
  png->FilterSet = {pfNone, pfSub, pfUp, pfAverage, pfPaeth};
  const Bytes raw = ImageData(SavePng(png.get()));
  // A row is 1 filter byte plus 6 * 3 samples, so byte y * 19 is the filter of row y.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(raw[y * 19], 0) << y;
  // Only Up enabled: chosen at once for every row.
  png->FilterSet = {pfUp};
  // The same picture is saved a second time, which shows that the filter set is applied when
  // saving, not when loading.
  const Bytes up = ImageData(SavePng(png.get()));
  for (int y = 0; y < 3; ++y) EXPECT_EQ(up[y * 19], 2) << y;
}

TEST(PngWrite, KeepsChunkOrderAndCutsDataIntoChunksOfAtMost65535Bytes) {
  // Noise does not compress, so the data needs several chunks.
  uint32_t seed = 12345;
  // The generator advances with each call, so asking for a pixel twice gives different samples.
  // The image is therefore turned into scanlines once, and the checks at the end compare two
  // loaded pictures instead of using ExpectPixels.
  const TestImage noisy{200, 120, 8, 6, 0, [&seed](uint32_t, uint32_t) {
                          Samples s{};
                          // The top byte is taken because the low bits of such a generator repeat
                          // after short periods.
                          for (auto& v : s) v = uint16_t((seed = seed * 1103515245 + 12345) >> 24);
                          return s;
                        }};
  // The raw data is 120 * (1 + 200 * 4) = 96120 bytes, well above one chunk's limit even after
  // Deflate.
  const Bytes data = Deflate(RawScanlines(noisy));
  const Bytes file = PngFile()
                         .Chunk("IHDR", IhdrPayload(200, 120, 8, 6))
                         .Chunk("cHRM", Bytes(32, 1))
                         .Chunk("pHYs", Bytes{0, 0, 1, 0, 0, 0, 1, 0, 1})
                         .Chunk("IDAT", data)
                         .Chunk("tEXt", Bytes{'k', 0, 'v'})
                         .Chunk("IEND", {})
                         .GetBytes();
  TOwned<TPNGObject> png = LoadPng(file);
  const Bytes saved = SavePng(png.get());
  const auto chunks = ChunksOf(saved);
  std::vector<std::string> names;
  // Neighbouring chunks of the same name count once, so the number of IDAT chunks does not matter
  // for the order check.
  for (const auto& c : chunks)
    if (names.empty() || names.back() != c.first) names.push_back(c.first);
  // The cHRM chunk is not carried over, while pHYs and tEXt keep their places before and after the
  // image data.
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "tEXt", "IEND"}));
  EXPECT_EQ(chunks[1].second, (Bytes{0, 0, 1, 0, 0, 0, 1, 0, 1}));
  std::vector<size_t> sizes;
  for (const auto& c : chunks)
    if (c.first == "IDAT") sizes.push_back(c.second.size());
  // At least two chunks are needed for the loop below to check a full one, and sizes.back() needs
  // a non-empty list.
  ASSERT_GE(sizes.size(), 2u);
  for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 65535u);
  EXPECT_GT(sizes.back(), 0u);
  EXPECT_LT(sizes.back(), 65535u);
  // The saved file reads back to the same pixels.
  TOwned<TPNGObject> again = LoadPng(saved);
  // The steps of 17 and 13 sample 8 rows of 16 pixels, 128 in all, spread over the whole picture.
  for (uint32_t y = 0; y < 120; y += 17)
    for (uint32_t x = 0; x < 200; x += 13) ASSERT_EQ(again->GetPixel(x, y), png->GetPixel(x, y));
}

TEST(PngWrite, AncillaryChunksAreRebuiltFromTheirFields) {
  const TestImage im{1, 1, 8, 0, 0, [](uint32_t, uint32_t) { return Samples{5}; }};
  const Bytes file = PngFile::Of(im, {{"tIME", Bytes{0x07, 0xEA, 1, 2, 3, 4, 5}},
                                      {"tEXt", Bytes{'a', 0, 'b'}},
                                      {"zTXt",
                                       [] {
                                         Bytes z{'z', 0, 0};
                                         const Bytes p = Deflate(Bytes{'x', 'y'});
                                         z.insert(z.end(), p.begin(), p.end());
                                         return z;
                                       }()}})
                         .GetBytes();
  TOwned<TPNGObject> png = LoadPng(file);
  // Changing a field after loading shows that saving writes the field and not the bytes that were
  // read: the year comes out as 0x07CF, 7 * 256 + 207 = 1999.
  png->ChunkList->Find<TChunktIME>()->Year = 1999;
  png->ChunkList->Find<TChunkzTXt>()->Text = "";
  const auto chunks = ChunksOf(SavePng(png.get()));
  // The header, the three extra chunks, the image data and the end chunk; the fixed indexes below
  // rely on this count and order.
  ASSERT_EQ(chunks.size(), 6u);
  EXPECT_EQ(chunks[1].second, (Bytes{0x07, 0xCF, 1, 2, 3, 4, 5}));
  EXPECT_EQ(chunks[2].second, (Bytes{'a', 0, 'b'}));
  ASSERT_EQ(chunks[3].first, "zTXt");
  const Bytes& z = chunks[3].second;
  // Keyword, its zero terminator and the compression method; the zlib stream starts at byte 3.
  EXPECT_EQ(Bytes(z.begin(), z.begin() + 3), (Bytes{'z', 0, 0}));
  // A text set to nothing is written as one compressed space.
  EXPECT_EQ(Inflate(Bytes(z.begin() + 3, z.end())), (Bytes{' '}));
}

TEST(PngWrite, SmallAndEmptyImages) {
  // 1x1 interlaced: one row in the first pass, nothing in the other six.
  const TestImage one{1, 1, 8, 2, 1, [](uint32_t, uint32_t) { return Samples{1, 2, 3}; }};
  TOwned<TPNGObject> png = LoadImage(one);
  png->FilterSet = {pfNone};
  EXPECT_EQ(ImageData(SavePng(png.get())), (Bytes{0, 1, 2, 3}));
  // Grey of depth 2 is written as depth 4 with the same levels.
  const TestImage grey2{4, 1, 2, 0, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  TOwned<TPNGObject> g = LoadImage(grey2);
  const Bytes saved = SavePng(g.get());
  // Byte 8 of the header payload is the bit depth, after four bytes each for width and height.
  EXPECT_EQ(ChunksOf(saved)[0].second[8], 4);
  TOwned<TPNGObject> again = LoadPng(saved);
  // Sample x of depth 2 becomes 5 * x at depth 4, and 5 * x * 17 is the same level 85 * x.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(again->GetPixel(x, 0), RGB(85 * x, 85 * x, 85 * x));
  // Width 0: a header and image data without rows.
  const Bytes empty =
      PngFile().Chunk("IHDR", IhdrPayload(0, 3, 8, 2)).Chunk("IDAT", Deflate({})).Chunk("IEND", {}).GetBytes();
  TOwned<TPNGObject> none = LoadPng(empty);
  const Bytes written = SavePng(none.get());
  EXPECT_EQ(NamesOf(written), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // Without rows there are no filter bytes either, yet the IDAT chunk is still written and holds a
  // valid zlib stream of length zero.
  EXPECT_TRUE(ImageData(written).empty());
}

// A picture that was never loaded has no header, and saving it must still succeed.
TEST(PngWrite, EmptyPictureWritesTheSignatureAlone) {
  TOwned<TPNGObject> png(TPNGObject::Create());
  EXPECT_EQ(SavePng(png.get()), (Bytes{137, 80, 78, 71, 13, 10, 26, 10}));
}
