// Reading: every colour type and depth, plain and interlaced, compared with
// samples computed here; ancillary chunks; and hostile files, which must fail
// with the right error and never crash or hang.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/Picture.h"
#include "skins/PngChunks.h"
#include "skins/PngExceptions.h"
#include "skins/PngHeaderChunk.h"
#include "tests/skins_png/PngTestSupport.h"

// Covers each combination of colour type, depth, interlacing and size, so the trace text is what
// identifies a failing one. At 1 bit a pixel, a width of 13 takes 2 bytes with 3 bits unused, and
// 33 takes 5 bytes with 7 unused. In the interlaced 3x5 picture the second pass, which starts at
// column 4, has no pixels at all.
TEST(PngRead, DecodesEveryColourTypeAndDepthPlainAndInterlaced) {
  // Sizes: odd widths that leave partial bytes, a 1x1, and one smaller than an
  // interlace block so that some passes are empty.
  const std::pair<uint32_t, uint32_t> sizes[] = {{13, 11}, {1, 1}, {3, 5}, {33, 9}};
  for (const auto& [type, depths] : ColourTypesAndDepths())
    for (uint8_t depth : depths)
      for (uint8_t interlace : {0, 1})
        for (const auto& [w, h] : sizes) {
          const TestImage im = Pattern(w, h, type, depth, interlace);
          SCOPED_TRACE(Describe(im));
          TOwned<TPNGObject> png = LoadImage(im);
          // A wrong size ends the test here, because comparing pixels one by one would then tell
          // nothing useful.
          ASSERT_EQ(png->GetWidth(), int(w));
          ASSERT_EQ(png->GetHeight(), int(h));
          ExpectPixels(png.get(), im);
        }
}

// Two bits hold 0 to 3, and 255 / 3 = 85, so sample 2 must show as 2 * 85 = 170. Shifting the
// sample up by six bits instead would give 128 there and never reach full white. The four samples
// fill exactly one byte.
TEST(PngRead, GreyOfDepthTwoShowsFourEvenLevels) {
  TestImage im{4, 1, 2, 0, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  TOwned<TPNGObject> png = LoadImage(im);
  EXPECT_EQ(png->GetPixel(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(png->GetPixel(1, 0), RGB(85, 85, 85));
  EXPECT_EQ(png->GetPixel(2, 0), RGB(170, 170, 170));
  EXPECT_EQ(png->GetPixel(3, 0), RGB(255, 255, 255));
}

// The compressed stream runs on across chunk borders, so the decoder has to fetch the next IDAT
// chunk whenever its input runs dry, even in the middle of a row or an interlace pass.
TEST(PngRead, ImageDataSplitIntoTinyChunksDecodesTheSame) {
  for (size_t split : {1u, 2u, 7u}) {
    const TestImage im = Pattern(9, 7, 6, 8, 1);
    TOwned<TPNGObject> png = LoadImage(im, split);
    ExpectPixels(png.get(), im);
  }
}

// Checks the lookup table against the formula, then one pixel against the table. The formula
// raises i / 255 to the power e and scales it back to 0..255.
TEST(PngRead, GammaChunkBuildsTheLookups) {
  const TestImage im{2, 1, 8, 2, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(64 + x), 128, 200}; }};
  for (uint32_t gamma : {45454u, 100000u}) {
    SCOPED_TRACE(gamma);
    TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, {{"gAMA", BigEndian32(gamma)}}).GetBytes());
    // The chunk stores gamma times 100000, and 2.2 is the display's exponent. For 100000, e is 1 /
    // 2.2, about 0.4545, and level 128 becomes 186. For 45454 the product is 0.999988, so e is
    // almost 1 and the table nearly maps each level to itself.
    const double e = 1.0 / ((gamma / 100000.0) * 2.2);
    auto expected = [e](int i) { return int(std::nearbyint(std::pow(i / 255.0, e) * 255)); };
    for (int i = 0; i < 256; ++i) ASSERT_EQ(png->GammaLut[i], expected(i)) << i;
    if (gamma == 45454) {
      for (int i = 0; i < 256; ++i) ASSERT_LE(std::abs(png->GammaLut[i] - i), 1) << i;
    }
    // Pixel 1 has the samples 65, 128 and 200. Three different levels show that each channel goes
    // through the table with its own value.
    EXPECT_EQ(png->GetPixel(1, 0), RGB(expected(65), expected(128), expected(200)));
  }
}

// For indexed pictures the kind follows from the alpha bytes: with 0 and 255 alone it is a mask,
// and a value between them makes it partial. The colour is that of the entry with alpha 0, and it
// is reported even for a partial picture. For grey the chunk holds one big-endian 16-bit sample,
// so {0, 9} is level 9.
TEST(PngRead, TransparencyChunkSetsTheKind) {
  const TestImage indexed{2, 1, 8, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  const TestImage grey{2, 1, 8, 0, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x * 9)}; }};
  struct Case {
    const TestImage* image;
    Bytes trns;
    TPNGTransparencyMode kind;
    COLORREF colour;
  };
  // Entry 1 is the one with alpha 0 in the first two cases, hence the expected colour there.
  const RGBQUAD first = PaletteColour(1);
  const Case cases[] = {
      {&indexed, {255, 0, 255}, ptmBit, RGB(first.rgbRed, first.rgbGreen, first.rgbBlue)},
      {&indexed, {100, 0}, ptmPartial, RGB(first.rgbRed, first.rgbGreen, first.rgbBlue)},
      // One half-transparent entry is blended, not masked with black as its colour.
      {&indexed, {255, 100}, ptmPartial, 0},
      {&grey, {0, 9}, ptmBit, RGB(9, 9, 9)},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, Bytes>> extra;
    // An indexed picture needs its palette, and it has to come before the transparency chunk that
    // refers to its entries. The alpha bytes may be fewer than the 256 entries.
    if (c.image->colourType == 3) extra.emplace_back("PLTE", PalettePayload(256));
    extra.emplace_back("tRNS", c.trns);
    TOwned<TPNGObject> png = LoadPng(PngFile::Of(*c.image, extra).GetBytes());
    EXPECT_EQ(png->TransparencyKind(), c.kind);
    EXPECT_EQ(png->TransparentColour(), c.colour);
  }
}

TEST(PngRead, TextTimeAndCompressedTextAreParsed) {
  const TestImage im{1, 1, 8, 0, 0, [](uint32_t, uint32_t) { return Samples{5}; }};
  Bytes text{'T', 'i', 't', 'l', 'e', 0, 'H', 'i'};
  // The first zero ends the keyword and the second is the compression method, 0 for deflate. The
  // zlib stream follows directly.
  Bytes ztxt{'N', 'o', 't', 'e', 0, 0};
  const Bytes packed = Deflate(Bytes{'p', 'a', 'c', 'k', 'e', 'd'});
  ztxt.insert(ztxt.end(), packed.begin(), packed.end());
  // The time payload is a big-endian two-byte year followed by one byte each for month, day, hour,
  // minute and second.
  TOwned<TPNGObject> png = LoadPng(
      PngFile::Of(im, {{"tEXt", text}, {"zTXt", ztxt}, {"tIME", Bytes{0x07, 0xEA, 12, 10, 13, 20, 59}}}).GetBytes());
  std::vector<std::string> texts;
  // The cast to TChunktEXt has to match the compressed chunk as well, since both texts are
  // expected in the list, in file order.
  for (uint32_t i = 0; i < png->ChunkList->GetCount(); ++i)
    if (auto* t = dynamic_cast<TChunktEXt*>(png->ChunkList->GetItem(i))) texts.push_back(t->Keyword + "=" + t->Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Title=Hi", "Note=packed"}));
  auto* time = png->ChunkList->Find<TChunktIME>();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->Year, 2026);
  EXPECT_EQ(time->Month, 12);
  EXPECT_EQ(time->Second, 59);
}

// The file is put together chunk by chunk so that a second run of IDAT can follow a tEXt chunk.
// That run's three bytes are not image data; they must neither disturb the decoded pixels nor
// appear in the chunk list.
TEST(PngRead, KeepsAncillaryChunksDropsChromaAndLaterDataRuns) {
  const TestImage im{2, 2, 8, 0, 0, [](uint32_t x, uint32_t y) { return Samples{uint16_t(x + y)}; }};
  const Bytes data = Deflate(RawScanlines(im));
  const Bytes file = PngFile()
                         .Chunk("IHDR", IhdrPayload(2, 2, 8, 0))
                         .Chunk("cHRM", Bytes(32, 1))
                         .Chunk("pHYs", Bytes{0, 0, 1, 0, 0, 0, 1, 0, 1})
                         .Chunk("IDAT", data)
                         .Chunk("tEXt", Bytes{'a', 0, 'b'})
                         .Chunk("IDAT", Bytes{1, 2, 3})
                         .Chunk("IEND", {})
                         .GetBytes();
  TOwned<TPNGObject> png = LoadPng(file);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < png->ChunkList->GetCount(); ++i) names.push_back(png->ChunkList->GetItem(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "tEXt", "IEND"}));
  EXPECT_EQ(png->GetPixel(1, 1), RGB(2, 2, 2));
}

// --- hostile and broken files -------------------------------------------------

namespace {

// Red is the column, green the row and blue a constant 7, so a misplaced pixel shows in its
// colour. A raw row is 1 + 4 * 3 = 13 bytes, the filter byte first, and the picture is 39 bytes.
const TestImage Small{4, 3, 8, 2, 0, [](uint32_t x, uint32_t y) { return Samples{uint16_t(x), uint16_t(y), 7}; }};

// Keeps the first `keep` bytes. The signature takes 8 and the header chunk 25, so 20 cuts into the
// header's payload and 33 ends right after that chunk. The end chunk is 12 bytes; dropping 20 also
// takes the data chunk's CRC and its last 4 payload bytes.
Bytes Truncated(size_t keep) {
  Bytes b = PngFile::Of(Small).GetBytes();
  b.resize(keep);
  return b;
}

// The image data is only four zero bytes, far too little for a picture. That suffices because the
// callers expect the load to fail on the header.
Bytes WithHeader(const Bytes& ihdr) {
  return PngFile().Chunk("IHDR", ihdr).Chunk("IDAT", Deflate(Bytes(4, 0))).Chunk("IEND", {}).GetBytes();
}

// The header describes a picture of Small's size and format, so `idat` should unpack to its
// scanlines. With `after` set to another chunk type, the file has no end chunk and the run of
// image data stops there.
Bytes WithData(const Bytes& idat, const std::string& after = "IEND", uint8_t interlace = 0) {
  return PngFile().Chunk("IHDR", IhdrPayload(4, 3, 8, 2, interlace)).Chunk("IDAT", idat).Chunk(after, {}).GetBytes();
}

// Small's scanlines with the filter byte at `at` set to `filter`.
Bytes WithFilter(size_t at, uint8_t filter, uint8_t interlace = 0) {
  TestImage im = Small;
  im.interlace = interlace;
  Bytes raw = RawScanlines(im);
  // The byte is changed before compression, so the zlib checksum and the chunk's CRC agree with it
  // and the decoder really gets to see the filter type. `at` must be the offset of a row's filter
  // byte, or a sample is overwritten instead.
  raw[at] = filter;
  return WithData(Deflate(raw), "IEND", interlace);
}

// Gives the name of exactly this class, so that expected errors can sit in a table as text.
template <class E>
std::string NameOf() {
  return E::StaticClass()->ClassName();
}

}  // namespace

TEST(PngRead, BrokenFilesRaiseTheirErrors) {
  const Bytes good = PngFile::Of(Small).GetBytes();
  Bytes badSignature = good;
  badSignature[1] = 'X';
  Bytes huge = PngFile().GetBytes();
  huge.insert(huge.end(), {0xFF, 0xFF, 0xFF, 0xFF, 'I', 'H', 'D', 'R'});
  Bytes hugeLater = PngFile().Chunk("IHDR", IhdrPayload(4, 3, 8, 2)).GetBytes();
  // Read as a signed 32-bit number this length is -16, which would move a reader backwards in the
  // file. It must count as data that runs out.
  hugeLater.insert(hugeLater.end(), {0xFF, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't', 0, 0, 0, 0});
  const Bytes raw = RawScanlines(Small);
  const Bytes packed = Deflate(raw);
  Bytes corrupt = packed;
  corrupt[0] = 0x00;  // not a zlib header
  const Bytes halfData(packed.begin(), packed.begin() + packed.size() / 2);
  // A zlib header asking for a preset dictionary, which no PNG has.
  Bytes dictionary{0x78, 0xF9, 0, 0, 0, 1};
  // The header's two bytes form 0x78F9, a multiple of 31, so zlib accepts them and goes on to ask
  // for the dictionary. It reports that with a positive code, unlike its errors. The four bytes
  // after them are the dictionary's identifier, and the original header is skipped in the copy.
  dictionary.insert(dictionary.end(), packed.begin() + 2, packed.end());

  struct Case {
    const char* what;
    Bytes file;
    std::string error;
  };
  // Some numbers sit just past a limit: 770 bytes is no multiple of 3, and 771 is 257 palette
  // entries. A 65535x65535 picture at 8 bytes a pixel would need about 32 GiB. In XyZW the capital
  // first letter marks the chunk as critical, so it may not be skipped.
  const Case cases[] = {
      {"bad signature", badSignature, NameOf<EPNGInvalidFileHeader>()},
      {"empty", {}, NameOf<EPNGInvalidFileHeader>()},
      {"signature only", PngFile().GetBytes(), NameOf<EPngUnexpectedEnd>()},
      {"end chunk first", PngFile().Chunk("IEND", {}).GetBytes(), NameOf<EPNGIHDRNotFirst>()},
      {"bad header crc", PngFile().BadCrcChunk("IHDR", IhdrPayload(4, 3, 8, 2)).GetBytes(), NameOf<EPngInvalidCRC>()},
      {"bad data crc",
       PngFile().Chunk("IHDR", IhdrPayload(4, 3, 8, 2)).BadCrcChunk("IDAT", packed).Chunk("IEND", {}).GetBytes(),
       NameOf<EPngInvalidCRC>()},
      {"length 0xFFFFFFFF", huge, NameOf<EPngUnexpectedEnd>()},
      {"length beyond the file", hugeLater, NameOf<EPngUnexpectedEnd>()},
      {"cut in the header", Truncated(20), NameOf<EPngUnexpectedEnd>()},
      {"cut after the header", Truncated(33), NameOf<EPngUnexpectedEnd>()},
      {"cut in the data", Truncated(good.size() - 20), NameOf<EPngInvalidCRC>()},
      {"cut before the end chunk", Truncated(good.size() - 12), NameOf<EPngUnexpectedEnd>()},
      {"short header", WithHeader(Bytes(12, 0)), NameOf<EPngInvalidIHDR>()},
      {"width 65536", WithHeader(IhdrPayload(65536, 1, 8, 2)), NameOf<EPNGSizeExceeds>()},
      {"width 0xFFFFFFFF", WithHeader(IhdrPayload(0xFFFFFFFF, 1, 8, 2)), NameOf<EPNGSizeExceeds>()},
      {"byte count past 2 GiB", WithHeader(IhdrPayload(65535, 65535, 16, 6)), NameOf<EPNGSizeExceeds>()},
      {"compression 1", WithHeader(IhdrPayload(4, 3, 8, 2, 0, 1)), NameOf<EPNGUnknownCompression>()},
      {"interlace 2", WithHeader(IhdrPayload(4, 3, 8, 2, 2)), NameOf<EPNGUnknownInterlace>()},
      {"colour type 5", WithHeader(IhdrPayload(4, 3, 8, 5)), NameOf<EPngInvalidIHDR>()},
      {"RGB of depth 4", WithHeader(IhdrPayload(4, 3, 4, 2)), NameOf<EPngInvalidIHDR>()},
      {"indexed of depth 16", WithHeader(IhdrPayload(4, 3, 16, 3)), NameOf<EPngInvalidIHDR>()},
      {"indexed without palette", PngFile::Of(Pattern(2, 2, 3, 8, 0)).GetBytes(), NameOf<EPNGInvalidPalette>()},
      {"indexed with its palette after the data",
       PngFile()
           .Chunk("IHDR", IhdrPayload(2, 2, 8, 3))
           .Chunk("IDAT", Deflate(RawScanlines(Pattern(2, 2, 3, 8, 0))))
           .Chunk("PLTE", PalettePayload(4))
           .Chunk("IEND", {})
           .GetBytes(),
       NameOf<EPNGInvalidPalette>()},
      {"palette of 770 bytes", PngFile::Of(Pattern(2, 2, 3, 8, 0), {{"PLTE", Bytes(770, 1)}}).GetBytes(),
       NameOf<EPNGInvalidPalette>()},
      {"palette of 257 entries", PngFile::Of(Pattern(2, 2, 3, 8, 0), {{"PLTE", Bytes(771, 1)}}).GetBytes(),
       NameOf<EPNGInvalidPalette>()},
      {"transparency of 257 bytes", PngFile::Of(Pattern(2, 2, 3, 8, 0), {{"tRNS", Bytes(257, 1)}}).GetBytes(),
       NameOf<EPNGInvalidPalette>()},
      {"unknown critical chunk", PngFile::Of(Small, {{"XyZW", {1}}}).GetBytes(), NameOf<EPNGUnknownCriticalChunk>()},
      {"no image data", PngFile().Chunk("IHDR", IhdrPayload(4, 3, 8, 2)).Chunk("IEND", {}).GetBytes(),
       NameOf<EPNGNoImageData>()},
      {"corrupt compressed data", WithData(corrupt), NameOf<EPNGZLIBError>()},
      {"compressed data needing a dictionary", WithData(dictionary), NameOf<EPNGZLIBError>()},
      {"data continues in another chunk", WithData(halfData, "tEXt"), NameOf<EPNGMissingMultipleIDAT>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      LoadPng(c.file);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      // Compares the class name itself, so an error of a base or derived class does not pass.
      EXPECT_EQ(e.ClassName(), c.error);
    }
  }
}

// A row whose filter type is above 4 keeps its bytes as they are stored; the rows
// around it decode as usual.
TEST(PngRead, ARowOfAnUnknownFilterTypeKeepsItsStoredBytes) {
  const Bytes raw = RawScanlines(Small);  // the rows filtered None, Sub and Up
  // One filter byte and three bytes a pixel, 13 in all, which puts the filter bytes at offsets 0,
  // 13 and 26.
  const size_t rowBytes = 1 + 3 * Small.width;
  const struct {
    const char* what;
    uint32_t row;
    uint8_t filter;
  } cases[] = {{"type 5 in the first row", 0, 5}, {"type 255 in the last row", 2, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TOwned<TPNGObject> png = LoadPng(WithFilter(c.row * rowBytes, c.filter));
    for (uint32_t y = 0; y < Small.height; ++y)
      for (uint32_t x = 0; x < Small.width; ++x) {
        const uint8_t* stored = raw.data() + y * rowBytes + 1 + 3 * x;
        // Row 2 was stored as differences from row 1: for each pixel (x, 2, 7) - (x, 1, 7) = (0,
        // 1, 0). With its filter type unknown it must show RGB(0, 1, 0). Row 0 was stored
        // unfiltered, so its bytes are the samples already.
        const COLORREF expected = y == c.row ? RGB(stored[0], stored[1], stored[2]) : RGB(x, y, 7);
        EXPECT_EQ(png->GetPixel(int(x), int(y)), expected) << x << ", " << y;
      }
  }
  // In an interlace pass alike: the first pass's row was stored unfiltered.
  TOwned<TPNGObject> interlaced = LoadPng(WithFilter(0, 5, 1));
  ExpectPixels(interlaced.get(), Small);
}

TEST(PngRead, ErrorsCarryTheirTexts) {
  try {
    Bytes corrupt = Deflate(RawScanlines(Small));
    corrupt[0] = 0;
    LoadPng(WithData(corrupt));
    FAIL();
  } catch (const EPNGZLIBError& e) {
    // The end of the text is zlib's own description and code for invalid data, so the whole string
    // is compared, line break included.
    EXPECT_EQ(e.GetMessage(),
              "Could not decompress the image because it contains invalid compressed data.\r\n Description: data "
              "error (-3)");
  }
  try {
    LoadPng(PngFile().Chunk("IEND", {}).GetBytes());
    FAIL();
  } catch (const EPNGIHDRNotFirst& e) {
    EXPECT_EQ(e.GetMessage(),
              "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is "
              "not the first)");
  }
}

TEST(PngRead, CompressedDataEndingEarlyOrRunningLongDoesNotHang) {
  Bytes oneRow = RawScanlines(Small);
  // Keeps 13 bytes, which is the first row with its filter byte.
  oneRow.resize(1 + 4 * 3);
  // The zlib stream ends after the first row with bytes left in the chunk:
  // the rows decoded so far stay, the rest stays cleared.
  Bytes trailing = Deflate(oneRow);
  trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
  TOwned<TPNGObject> early = LoadPng(WithData(trailing));
  EXPECT_EQ(early->GetPixel(3, 0), RGB(3, 0, 7));
  EXPECT_EQ(early->GetPixel(3, 2), RGB(0, 0, 0));
  // Ending with the chunk: the next chunk would have to continue the data.
  EXPECT_THROW(LoadPng(WithData(Deflate(oneRow))), EPNGMissingMultipleIDAT);
  // Compressed data beyond the image is ignored.
  Bytes extra = RawScanlines(Small);
  // Only the first 39 bytes belong to the picture. The decoder has to stop after the last row,
  // although the stream would yield 5000 more.
  extra.resize(extra.size() + 5000, 0);
  TOwned<TPNGObject> longer = LoadPng(WithData(Deflate(extra)));
  EXPECT_EQ(longer->GetPixel(3, 2), RGB(3, 2, 7));
}

TEST(PngRead, FailedLoadLeavesThePictureAsItWas) {
  // Loads into a picture that already exists, whose state afterwards is the point of the test.
  // Writing leaves the stream at its end, so it is rewound before the load.
  auto load = [](TPNGObject* png, const Bytes& file) {
    TOwned<TMemoryStream> stream(TMemoryStream::Create());
    stream->WriteBuffer(file.data(), int32_t(file.size()));
    stream->SetPosition(0);
    png->LoadFromStream(stream.get());
  };
  // An empty picture stays empty: no header without a store is left behind.
  TOwned<TPNGObject> fresh(TPNGObject::Create());
  EXPECT_THROW(load(fresh.get(), WithHeader(IhdrPayload(65535, 65535, 16, 6))), EPNGSizeExceeds);
  EXPECT_TRUE(fresh->GetEmpty());
  MemoryBitmap untouched(4, 4, RGB(1, 2, 3));
  fresh->Draw(untouched.Canvas(), RECT{0, 0, 4, 4});
  // Drawing an empty picture must leave the target's own colour in place.
  EXPECT_EQ(untouched.Pixel(0, 0), RGB(1, 2, 3));

  // A picture keeps its pixels, chunks, gamma and interlacing, whatever the
  // failing file had read before it failed.
  const TestImage im = Pattern(6, 5, 0, 8, 1);
  const auto gamma = ExpectedGamma(100000);
  TOwned<TPNGObject> png(TPNGObject::Create());
  load(png.get(), PngFile::Of(im, {{"gAMA", BigEndian32(100000)}, {"tEXt", Bytes{'a', 0, 'b'}}}).GetBytes());
  // The saved bytes serve as a snapshot: comparing them after each failure also covers the chunks
  // that no other check here looks at.
  const Bytes saved = SavePng(png.get());
  const Bytes good = PngFile::Of(Small).GetBytes();
  // The first file fails for lack of a palette, but only after its header and another gamma have
  // been read. None of these files is interlaced, so an interlace kind taken over from one would
  // show as 0. All are loaded into the same picture, one after another.
  const Bytes failing[] = {
      PngFile::Of(Pattern(2, 2, 3, 8, 0), {{"gAMA", BigEndian32(45454)}}).GetBytes(),
      WithHeader(IhdrPayload(4, 3, 16, 3)),
      WithHeader(IhdrPayload(65536, 1, 8, 2)),
      Truncated(good.size() - 20),
      PngFile().Chunk("IHDR", IhdrPayload(4, 3, 8, 2)).BadCrcChunk("IDAT", Deflate(RawScanlines(Small))).GetBytes(),
  };
  for (size_t i = 0; i < std::size(failing); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(load(png.get(), failing[i]), Exception);
    ExpectPixels(png.get(), im, gamma.data());
    for (int v = 0; v < 256; ++v) ASSERT_EQ(png->GammaLut[v], gamma[v]);
    EXPECT_EQ(png->InterlaceKind, 1);
    EXPECT_EQ(SavePng(png.get()), saved);
    MemoryBitmap target(6, 5, 0);
    png->Draw(target.Canvas(), RECT{0, 0, 6, 5});
    // Grey without alpha is drawn opaque, so the drawn pixel must equal the one read directly.
    EXPECT_EQ(target.Pixel(5, 4), png->GetPixel(5, 4));
  }
}

TEST(PngRead, PicturesLoadPngFilesByExtension) {
  ASSERT_EQ(TPicture::FindGraphicClass(".png").Get(), TPNGObject::StaticClass());
  EXPECT_EQ(FindClass("TPNGObject"), TPNGObject::StaticClass());
  const TestImage im = Pattern(6, 4, 6, 8, 0);
  const Bytes file = PngFile::Of(im).GetBytes();
  wchar_t dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  // The name has a letter outside ASCII, so the path only works if LoadFromFile treats its
  // argument as UTF-8. The file itself is written through the wide-character functions.
  const std::wstring path = std::wstring(dir) + L"pr\u00fcfung.png";
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(file.data(), 1, file.size(), f);
  fclose(f);
  TOwned<TPicture> picture(TPicture::Create());
  // One UTF-16 unit takes at most three bytes in UTF-8, so this holds any path of MAX_PATH units
  // with its terminator.
  char utf8[MAX_PATH * 3];
  WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  picture->LoadFromFile(utf8);
  _wremove(path.c_str());
  // The picture object chose the graphic class itself, and the cast confirms that it is the one
  // registered for the extension.
  auto* png = dynamic_cast<TPNGObject*>(picture->GetGraphic());
  ASSERT_NE(png, nullptr);
  ExpectPixels(png, im);
}
