// Drawing and pixel access, checked pixel by pixel in a memory bitmap, and the
// conversions to and from bitmaps.
#include <gtest/gtest.h>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "skins/PngChunks.h"
#include "skins/PngExceptions.h"
#include "skins/PngHeaderChunk.h"
#include "tests/skins_png/PngTestSupport.h"

namespace {

// Adding 255 before the shift makes both ends exact: with alpha 0 and old 200, (255 * 200 + 255)
// >> 8 is 200, where plain 51000 >> 8 would give 199. With alpha 255 the source comes back
// unchanged in the same way. Draw must round identically, since the tests compare for equality.
int Blend(int source, int old, int alpha) { return (source * alpha + (255 - alpha) * old + 255) >> 8; }

// Three different channel values, so that swapped channels in a drawn pixel show up as a mismatch.
const COLORREF Back = RGB(10, 200, 60);

}  // namespace

// Alpha varies by column and green by row, so a shifted or transposed picture fails as well as a
// wrong blend. At alpha 1, column 1 has red 210 over 10: (210 + 254 * 10 + 255) >> 8 is 11, just
// one step off the background.
TEST(PngDraw, AlphaBlendsEachPixelAtNaturalSize) {
  const uint8_t alphas[] = {0, 1, 128, 254, 255};
  const TestImage im{
      5, 2, 8,
      6, 0, [&](uint32_t x, uint32_t y) {
                       return Samples{uint16_t(250 - x * 40), uint16_t(y * 90), 33, alphas[x]}; }};
  TOwned<TPNGObject> png = LoadImage(im);
  MemoryBitmap target(12, 8, Back);
  // A rectangle larger than the picture: drawn unscaled at its corner.
  png->Draw(target.Canvas(), RECT{2, 3, 12, 8});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) {
      // The expected samples come from the same function that built the file, so im, and the
      // alphas array it captures by reference, must stay alive until here.
      const Samples s = im.pixel(x, y);
      const COLORREF expected = RGB(Blend(s[0], GetRValue(Back), s[3]), Blend(s[1], GetGValue(Back), s[3]),
                                    Blend(s[2], GetBValue(Back), s[3]));
      EXPECT_EQ(target.Pixel(2 + x, 3 + y), expected) << x << "," << y;
    }
  EXPECT_EQ(target.Pixel(2, 3), Back);            // alpha 0 leaves the background
  EXPECT_EQ(target.Pixel(6, 3), RGB(90, 0, 33));  // alpha 255 is the source exactly
  // Column 7 and row 5 are the first ones past the 5 by 2 picture but still inside the rectangle,
  // so stretching would have painted them.
  EXPECT_EQ(target.Pixel(7, 3), Back);
  EXPECT_EQ(target.Pixel(2, 5), Back);
}

// Without alpha the 2 by 2 picture fills the 4 by 4 rectangle, each source pixel covering a 2 by 2
// block. Target (3, 1) is offset x = 2, and 2 / 2 selects source column 1, red 200.
TEST(PngDraw, OpaquePictureIsStretchedOverTheRectangle) {
  const TestImage im{2, 2, 8,
                     2, 0, [](uint32_t x, uint32_t y) { return Samples{uint16_t(x * 200), uint16_t(y * 100), 7}; }};
  TOwned<TPNGObject> png = LoadImage(im);
  MemoryBitmap target(6, 6, Back);
  png->Draw(target.Canvas(), RECT{1, 1, 5, 5});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(target.Pixel(1 + x, 1 + y), RGB((x / 2) * 200, (y / 2) * 100, 7)) << x << "," << y;
  // The right and bottom edges of the rectangle are exclusive, so (5, 5) is already outside it.
  EXPECT_EQ(target.Pixel(0, 0), Back);
  EXPECT_EQ(target.Pixel(5, 5), Back);
}

// Both pictures make only their middle column transparent: the grey tRNS is the 16-bit level 100,
// which x * 100 reaches at x = 1, and the indexed tRNS gives entry 1 alpha 0. One set of checks
// therefore serves both cases.
TEST(PngDraw, TransparentColourLeavesTheBackground) {
  // Grey with a transparent level, and indexed with one fully transparent entry.
  const TestImage grey{3, 2, 8, 0, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x * 100)}; }};
  const TestImage indexed{3, 2, 8, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  struct Case {
    const TestImage* image;
    std::vector<std::pair<std::string, Bytes>> chunks;
  };
  const Case cases[] = {
      {&grey, {{"tRNS", Bytes{0, 100}}}},
      {&indexed, {{"PLTE", PalettePayload(3)}, {"tRNS", Bytes{255, 0, 255}}}},
  };
  for (const Case& c : cases) {
    TOwned<TPNGObject> png = LoadPng(PngFile::Of(*c.image, c.chunks).GetBytes());
    // The kind is asserted first because the pixel checks below only make sense when pixels are
    // either fully shown or fully hidden.
    ASSERT_EQ(png->TransparencyKind(), ptmBit);
    MemoryBitmap target(5, 4, Back);
    png->Draw(target.Canvas(), RECT{1, 1, 4, 3});
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(target.Pixel(1, 1 + y), png->GetPixel(0, y));
      EXPECT_EQ(target.Pixel(2, 1 + y), Back);
      EXPECT_EQ(target.Pixel(3, 1 + y), png->GetPixel(2, y));
    }
    EXPECT_EQ(target.Pixel(0, 0), Back);
  }
}

// The tRNS table has two entries for a palette of 16. Entries beyond its end count as opaque,
// hence the 255 expected for index 2.
TEST(PngDraw, IndexedWithPartialTransparencyBlends) {
  const TestImage indexed{3, 1, 4, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  TOwned<TPNGObject> png =
      LoadPng(PngFile::Of(indexed, {{"PLTE", PalettePayload(16)}, {"tRNS", Bytes{0, 100}}}).GetBytes());
  ASSERT_EQ(png->TransparencyKind(), ptmPartial);
  MemoryBitmap target(3, 1, Back);
  png->Draw(target.Canvas(), RECT{0, 0, 3, 1});
  const uint8_t alpha[] = {0, 100, 255};
  for (int x = 0; x < 3; ++x) {
    const RGBQUAD c = PaletteColour(x);
    EXPECT_EQ(target.Pixel(x, 0),
              RGB(Blend(c.rgbRed, GetRValue(Back), alpha[x]), Blend(c.rgbGreen, GetGValue(Back), alpha[x]),
                  Blend(c.rgbBlue, GetBValue(Back), alpha[x])));
  }
}

// The width of 400 puts column 300 beyond what a byte can index. Reads just outside, at x = 400 or
// y = -1, are expected to give 0 instead of raising.
TEST(PngPixels, ReadingAndWritingPixels) {
  TOwned<TPNGObject> png = LoadImage(Pattern(400, 3, 2, 8, 0));
  EXPECT_EQ(png->GetPixel(400, 0), 0u);
  EXPECT_EQ(png->GetPixel(0, -1), 0u);
  const Samples s = Pattern(400, 3, 2, 8, 0).pixel(300, 1);
  EXPECT_EQ(png->GetPixel(300, 1), RGB(s[0], s[1], s[2]));
  png->SetPixel(300, 1, RGB(1, 2, 3));
  EXPECT_EQ(png->GetPixel(300, 1), RGB(1, 2, 3));
  png->SetPixel(400, 1, RGB(1, 2, 3));  // outside: nothing happens

  // Indexed: the nearest palette entry's index goes into the bit field only.
  TOwned<TPNGObject> indexed = LoadImage(Pattern(9, 1, 3, 1, 0));
  // At one bit per pixel, pixels 0 to 7 share the first byte and pixel 8 opens the second. Writing
  // pixel 6 must therefore spare a neighbour in its own byte and one in the next.
  const RGBQUAD one = PaletteColour(1);
  const COLORREF left = indexed->GetPixel(7, 0), right = indexed->GetPixel(8, 0);
  // Blue is one off the palette entry, so an exact match cannot be found and the nearest-colour
  // search has to decide.
  indexed->SetPixel(6, 0, RGB(one.rgbRed, one.rgbGreen, one.rgbBlue + 1));
  EXPECT_EQ(indexed->GetPixel(6, 0), RGB(one.rgbRed, one.rgbGreen, one.rgbBlue));
  EXPECT_EQ(indexed->GetPixel(7, 0), left);
  EXPECT_EQ(indexed->GetPixel(8, 0), right);
}

// An object without a header raises when a row is asked for, yet drawing it is allowed and leaves
// the target untouched.
TEST(PngPixels, SizeCannotBeSetDirectly) {
  TOwned<TPNGObject> png = LoadImage(Pattern(2, 2, 2, 8, 0));
  EXPECT_THROW(png->SetWidth(5), EPngError);
  EXPECT_THROW(png->SetHeight(5), EPngError);
  TOwned<TPNGObject> empty(TPNGObject::Create());
  EXPECT_THROW(empty->PixelRow(0), EPNGHeaderNotPresent);
  MemoryBitmap target(2, 2, Back);
  empty->Draw(target.Canvas(), RECT{0, 0, 2, 2});
  EXPECT_EQ(target.Pixel(1, 1), Back);
}

// Seven 24-bit pixels take 21 bytes, which a Windows DIB pads to 24, so a conversion that ignores
// row padding would skew the rows. The factors keep every channel within a byte: at most 6 * 30 =
// 180 and 4 * 50 = 200.
TEST(PngConvert, BitmapToPictureAndBackKeepsPixels) {
  TOwned<TBitmap> bitmap(TBitmap::Create());
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) bitmap->GetCanvas()->SetPixels(x, y, TColor(RGB(x * 30, y * 50, 77)));
  TOwned<TPNGObject> png(TPNGObject::Create());
  png->Assign(bitmap.get());
  ASSERT_EQ(png->HeaderChunk()->ColourType, COLOR_RGB);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(png->GetPixel(x, y), RGB(x * 30, y * 50, 77)) << x << "," << y;
  TOwned<TBitmap> back(TBitmap::Create());
  back->Assign(png.get());
  ASSERT_EQ(back->GetWidth(), 7);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(COLORREF(back->GetCanvas()->GetPixels(x, y)), RGB(x * 30, y * 50, 77));
  // A picture assigned from another is a deep copy.
  TOwned<TPNGObject> copy(TPNGObject::Create());
  copy->Assign(png.get());
  // The original is changed only after the copy is made; shared pixel storage would show up as
  // RGB(1, 1, 1) in the copy.
  png->SetPixel(0, 0, RGB(1, 1, 1));
  EXPECT_EQ(copy->GetPixel(0, 0), RGB(0, 0, 77));
}

TEST(PngConvert, TransparentColourAndAlphaPlane) {
  // A colour missing from the table makes entry 0 transparent.
  TOwned<TPNGObject> indexed = LoadImage(Pattern(4, 4, 3, 8, 0));
  // The pointer is used again after AddAlphaPlane, so the test also relies on the picture keeping
  // this same chunk and refilling it.
  auto* trns = indexed->ChunkList->Add<TChunktRNS>();
  trns->SetTransparentColour(RGB(1, 2, 3));
  EXPECT_EQ(trns->GetSize(), 1u);
  EXPECT_EQ(trns->AlphaValues[0], 0);
  EXPECT_EQ(indexed->TransparencyKind(), ptmBit);
  // An indexed picture gets a full transparency table of 255.
  indexed->AddAlphaPlane();
  EXPECT_EQ(trns->GetSize(), 256u);
  EXPECT_EQ(indexed->TransparencyKind(), ptmPartial);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(trns->AlphaValues[i], 255);
  // RGBA stays as it is; RGB gains an opaque alpha plane.
  TOwned<TPNGObject> rgba = LoadImage(Pattern(3, 3, 6, 8, 0));
  // Read before the call, to show that existing alpha is not overwritten with 255.
  const uint8_t a = rgba->AlphaRow(1)[1];
  rgba->AddAlphaPlane();
  EXPECT_EQ(rgba->AlphaRow(1)[1], a);
  TOwned<TPNGObject> rgb = LoadImage(Pattern(3, 3, 2, 8, 0));
  rgb->AddAlphaPlane();
  EXPECT_EQ(rgb->HeaderChunk()->ColourType, COLOR_RGBALPHA);
  EXPECT_EQ(rgb->AlphaRow(2)[2], 255);
}

// PNG allows grey with alpha only at 8 or 16 bits, so 1-bit samples must be widened: level 1 has
// to become 255, not stay 1. Nine columns make each packed row run into a second byte.
TEST(PngConvert, NarrowGreyGainsAlphaWithoutLosingLevels) {
  const TestImage im = Pattern(9, 3, 0, 1, 0);
  TOwned<TPNGObject> png = LoadImage(im);
  png->AddAlphaPlane();
  EXPECT_EQ(png->HeaderChunk()->ColourType, COLOR_GRAYSCALEALPHA);
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 9; ++x) {
      const uint8_t level = Level8(im.pixel(x, y)[0], 1);
      ASSERT_EQ(png->GetPixel(x, y), RGB(level, level, level));
    }
  MemoryBitmap target(9, 3, Back);
  png->Draw(target.Canvas(), RECT{0, 0, 9, 3});
  // The added alpha is opaque, so drawing must reproduce the pixel with nothing of the background
  // mixed in.
  EXPECT_EQ(target.Pixel(4, 2), png->GetPixel(4, 2));
}

// The format starts at 0 and the handle at null, so the assertions prove that saving filled them
// in.
TEST(PngConvert, ClipboardRoundTripKeepsPixels) {
  const TestImage im = Pattern(5, 3, 2, 8, 0);
  TOwned<TPNGObject> png = LoadImage(im);
  WORD format = 0;
  HANDLE data = nullptr;
  HPALETTE palette = nullptr;
  png->SaveToClipboardFormat(format, data, palette);
  ASSERT_EQ(format, CF_BITMAP);
  ASSERT_NE(data, nullptr);
  TOwned<TPNGObject> back(TPNGObject::Create());
  back->LoadFromClipboardFormat(format, data, palette);
  // The test releases the bitmap itself, and does so before comparing, so the loaded picture must
  // hold its own copy of the pixels.
  DeleteObject(data);
  ExpectPixels(back.get(), im);
}
