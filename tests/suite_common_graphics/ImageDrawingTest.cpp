// Image drawing: Lanczos weights and resampling, alpha blending on every road,
// state images in their six modes, silhouettes and the hatched swatch.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Surface.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/cxImageDrawing.h"
#include "suite/common/dxGdiPlusClasses.h"

namespace {

// TopDown holds W * H premultiplied pixels row by row, the top left one first.
TOwned<TBitmap> Pixels32(int W, int H, const TcxPixels& TopDown) {
  TOwned<TBitmap> b(CreateSizedBitmap(W, H, pf32bit));
  WriteBitmapPixels(b.get(), TopDown);
  return b;
}

// Adds up the entries instead of taking the first match, because reflection at an edge can list
// the same pixel more than once. A pixel that is not listed weighs 0.
int WeightOf(const std::vector<TContributor>& Entries, int Pixel) {
  int w = 0;
  for (const TContributor& c : Entries)
    if (c.Pixel == Pixel) w += c.Weight;
  return w;
}

// Compares channel by channel; the differing roundings of the blending roads can move each channel
// by a step without the colour being wrong.
void ExpectNear(COLORREF A, COLORREF B, int Tolerance, const char* What) {
  EXPECT_LE(std::abs(GetRValue(A) - GetRValue(B)), Tolerance) << What << std::hex << " " << A << " " << B;
  EXPECT_LE(std::abs(GetGValue(A) - GetGValue(B)), Tolerance) << What << std::hex << " " << A << " " << B;
  EXPECT_LE(std::abs(GetBValue(A) - GetBValue(B)), Tolerance) << What << std::hex << " " << A << " " << B;
}

// The colour expected when a premultiplied pixel is laid over white with an extra constant alpha.
// Red sits in bits 16 to 23 of the pixel but in the low byte of a COLORREF, hence the reassembly
// through RGB. 0x80800000 at 255 gives full red, with green and blue near 127.
COLORREF OverWhite(std::uint32_t Pixel, std::uint8_t Alpha) {
  std::uint32_t p = 0xFFFFFFFF;
  BlendPixel(Pixel, p, Alpha);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace

TEST(Lanczos, WeightsTable) {
  // 11 to 6: destination i is centred on source 2i, its weights spread two pixels
  // apart; the last one reaches past the end and is reflected onto pixel 10.
  const TContributorList reduce = BuildContributors(11, 6, 0.5f);
  // Destination 3 is centred on pixel 6. The weights add up to 128 + 2 * 78 - 2 * 17 + 2 * 3 =
  // 256. Pixels 4 and 8 are one kernel unit away, where the kernel is zero; pixel 10 would be zero
  // too and has its 3 from the reflected pixel 11.
  const auto& mid = reduce[3];
  const struct {
    int pixel, weight;
  } reduced[] = {{6, 128}, {5, 78}, {7, 78}, {3, -17}, {9, -17}, {1, 3}, {10, 3}, {4, 0}, {8, 0}};
  for (const auto& k : reduced) EXPECT_EQ(WeightOf(mid, k.pixel), k.weight) << k.pixel;
  // 2 to 5 (scale 4): the ends sit on the ends.
  const TContributorList enlarge = BuildContributors(2, 5, 4.0f);
  // From an end the other source pixel is a whole unit away and weighs nothing, so a single entry
  // with the full 256 remains.
  ASSERT_EQ(enlarge.front().size(), 1u);
  EXPECT_EQ(enlarge.front()[0].Pixel, 0);
  EXPECT_EQ(enlarge.front()[0].Weight, 256);
  ASSERT_EQ(enlarge.back().size(), 1u);
  EXPECT_EQ(enlarge.back()[0].Pixel, 1);
  // One pixel to four: every reflected index lands on it, weighing 256 in all.
  for (const auto& entries : BuildContributors(1, 4, 4.0f)) {
    for (const TContributor& c : entries) EXPECT_EQ(c.Pixel, 0);
    EXPECT_EQ(WeightOf(entries, 0), 256);
  }
  // No source pixels: there is nothing for any destination to take.
  const TContributorList none = BuildContributors(0, 3, 1.0f);
  ASSERT_EQ(none.size(), 3u);
  for (const auto& entries : none) EXPECT_TRUE(entries.empty());
  // A strong reduction keeps every destination at 256.
  for (const auto& entries : BuildContributors(100, 3, 2.0f / 99)) {
    // One step here covers 49.5 source pixels, so the kernel reaches 148.5 to either side, past
    // both ends of the source. The indices must still land in 0 to 99, and the many small rounded
    // weights must still make 256, or flat colours would shift.
    int sum = 0;
    for (const TContributor& c : entries) {
      sum += c.Weight;
      EXPECT_GE(c.Pixel, 0);
      EXPECT_LT(c.Pixel, 100);
    }
    EXPECT_EQ(sum, 256);
  }
  EXPECT_FLOAT_EQ(Lanczos3Kernel(0), 1.0f);
  EXPECT_FLOAT_EQ(Lanczos3Kernel(3.5f), 0.0f);
}

TEST(Lanczos, ResamplingKeepsFlatColoursAndCorners) {
  // The edge cases of the ratio (destination - 1) / (source - 1): its divisor is 0 for a one pixel
  // source, and the ratio itself is 0 for ten columns to one. The other sizes reduce or enlarge
  // the sides by different factors.
  const struct {
    int sw, sh, dw, dh;
  } sizes[] = {{1, 1, 4, 4}, {10, 10, 1, 10}, {100, 2, 3, 2}, {2, 2, 5, 5}, {7, 3, 20, 9}};
  for (const auto& k : sizes) {
    TOwned<TBitmap> src = Pixels32(k.sw, k.sh, TcxPixels(static_cast<size_t>(k.sw) * k.sh, 0xFF6080A0));
    TOwned<TBitmap> dst(CreateSizedBitmap(k.dw, k.dh, pf32bit));
    ResampleBitmap(src.get(), dst.get(), true);
    EXPECT_EQ(ReadBitmapPixels(dst.get()), TcxPixels(static_cast<size_t>(k.dw) * k.dh, 0xFF6080A0))
        << k.sw << "x" << k.sh << " to " << k.dw << "x" << k.dh;
  }
  TOwned<TBitmap> quad = Pixels32(2, 2, {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000});
  TOwned<TBitmap> big(CreateSizedBitmap(5, 5, pf32bit));
  ResampleBitmap(quad.get(), big.get(), true);
  const TcxPixels p = ReadBitmapPixels(big.get());
  // In a 5 x 5 bitmap the corners have the indices 0, 4, 20 and 24. They match the source exactly
  // because the first and last pixels are mapped onto each other.
  EXPECT_EQ(p[0], 0xFF000000u);
  EXPECT_EQ(p[4], 0xFF0000FFu);
  EXPECT_EQ(p[20], 0xFF00FF00u);
  EXPECT_EQ(p[24], 0xFFFF0000u);
  TOwned<TBitmap> none(CreateSizedBitmap(0, 5, pf32bit));
  ResampleBitmap(quad.get(), none.get(), true);  // a zero side: nothing, no failure
}

TEST(AlphaBlending, AHalfTransparentPixelIsAlikeOnEveryRoad) {
  const std::uint32_t half = 0x80800000;  // half-covering red, premultiplied
  const COLORREF want = OverWhite(half, 255);
  TOwned<TBitmap> src = Pixels32(4, 4, TcxPixels(16, half));
  {
    TSurface s(4, 4, clWhite);
    // Equal rectangles and a constant alpha of 255 leave only the pixel's own alpha at work.
    ASSERT_TRUE(SystemAlphaBlend(s.DC(), src->GetCanvas()->GetHandle(), RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4}, 255));
    ExpectNear(s.Pixel(2, 2), want, 1, "system");
  }
  {
    TSurface s(8, 8, clWhite);  // stretched: the software road with the resampler
    AlphaBlendDC(s.DC(), src->GetCanvas()->GetHandle(), RECT{0, 0, 8, 8}, RECT{0, 0, 4, 4}, true, 255);
    // Position 5, 5 lies outside the 4 x 4 source, so it is filled only if the image was really
    // stretched. The source is one flat colour, so resampling does not change the expected value.
    ExpectNear(s.Pixel(5, 5), want, 1, "software");
  }
  {
    TSurface s(4, 4, clWhite);
    TOwned<TdxGPImage> image(
        TdxGPImage::CreateFromBits(4, 4, std::make_shared<std::vector<std::uint32_t>>(16, half), true));
    image->DrawTo(s.DC(), RECT{0, 0, 4, 4});
    ExpectNear(s.Pixel(2, 2), want, 1, "GDI+");
  }
}

namespace {

// A 32-bit glyph: opaque red square, a half-transparent column, clear elsewhere.
TOwned<TBitmap> AlphaGlyph() {
  // The square covers 4 to 11 in both directions and the column is x = 14. Painted draws at 4, 4,
  // so on the surface they are found at 8 to 15 and at x = 18.
  TcxPixels p(256, 0);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) p[static_cast<size_t>(y) * 16 + x] = 0xFFFF0000;
  for (int y = 0; y < 16; ++y) p[static_cast<size_t>(y) * 16 + 14] = 0x80800000;
  return Pixels32(16, 16, p);
}

// A 24-bit glyph: a blue square on fuchsia.
TOwned<TBitmap> KeyedGlyph() {
  // There is no alpha here, so the shape comes from the transparent colour alone.
  TOwned<TBitmap> b(CreateSizedBitmap(16, 16, pf24bit));
  b->GetCanvas()->GetBrush()->SetColor(clFuchsia);
  b->GetCanvas()->FillRect(RECT{0, 0, 16, 16});
  b->GetCanvas()->GetBrush()->SetColor(clBlue);
  b->GetCanvas()->FillRect(RECT{4, 4, 12, 12});
  b->SetTransparentColor(clFuchsia);
  return b;
}

// The target is 16 x 16 like the glyphs, so nothing is scaled: glyph pixel x, y appears at x + 4,
// y + 4 on a white surface.
TSurface Painted(TBitmap* Glyph, TcxStateImageMode Mode) {
  TSurface s(24, 24, clWhite);
  PaintImageWithState(s.DC(), RECT{4, 4, 20, 20}, RECT{0, 0, 24, 24}, Glyph, nullptr, 0, Mode);
  return s;
}

// Multiplying by 0x010101 copies G into all three channels; 76 gives 0xFF4C4C4C.
std::uint32_t GreyPixel(int G) { return 0xFF000000u | static_cast<std::uint32_t>(G) * 0x010101u; }

}  // namespace

TEST(StateImages, AnAlphaGlyphInSixModes) {
  TOwned<TBitmap> glyph = AlphaGlyph();
  // Faded weighs red by 0.299: 255 gives 76 and the column's 128 gives 38 = 0x26, then both are
  // laid on at alpha 64, so the square ends near 76 * 64 / 255 + 191 = 210. Grey takes a third:
  // 255 / 3 = 85 and 128 / 3 = 42 = 0x2A.
  const struct {
    TcxStateImageMode mode;
    COLORREF square, column;
  } cases[] = {
      {simNormal, RGB(255, 0, 0), OverWhite(0x80800000, 255)},
      {simDisabled, OverWhite(GreyPixel(19), 151), OverWhite(0x80090909, 151)},  // green-weighted grey at 151
      {simFaded, OverWhite(GreyPixel(76), 64), OverWhite(0x80262626, 64)},
      {simGrey, RGB(85, 85, 85), OverWhite(0x802A2A2A, 255)},
      {simLight, RGB(255, 77, 77), OverWhite(0x64640000, 255)},
  };
  for (const auto& k : cases) {
    TSurface s = Painted(glyph.get(), k.mode);
    ExpectNear(s.Pixel(12, 12), k.square, 1, "square");
    ExpectNear(s.Pixel(18, 10), k.column, 1, "column");
    EXPECT_EQ(s.Pixel(5, 5), RGB(255, 255, 255)) << "clear pixels leave the background, mode " << k.mode;
  }
  // The shadow: the image one pixel up and left, its silhouette two pixels down
  // and right of it where the image is clear.
  TSurface s = Painted(glyph.get(), simShadow);
  // The square moves from 8 to 15 to 7 to 14, and its silhouette covers 9 to 16. So 15 and 16 on
  // the diagonal show shadow, 17 is the moved column and 18 is clear again.
  EXPECT_EQ(s.Pixel(7, 7), RGB(255, 0, 0));
  EXPECT_EQ(s.Pixel(14, 14), RGB(255, 0, 0));
  EXPECT_EQ(s.Pixel(15, 15), Rgb(clBtnShadow));
  EXPECT_EQ(s.Pixel(16, 16), Rgb(clBtnShadow));
  ExpectNear(s.Pixel(17, 17), OverWhite(0x80800000, 255), 1, "the column is not shadowed over");
  EXPECT_EQ(s.Pixel(18, 18), RGB(255, 255, 255));
}

TEST(StateImages, AKeyedGlyphInSixModes) {
  TOwned<TBitmap> glyph = KeyedGlyph();
  TSurface normal = Painted(glyph.get(), simNormal);
  EXPECT_EQ(normal.Pixel(12, 12), RGB(0, 0, 255));
  EXPECT_EQ(normal.Pixel(6, 6), RGB(255, 255, 255)) << "the fuchsia key is transparent";
  // Disabled without alpha: grey blended with the shadow tint, and a highlight
  // silhouette one pixel down and right where the square's edge ends.
  TSurface disabled = Painted(glyph.get(), simDisabled);
  std::uint32_t grey = GreyPixel(29);  // 0.114 x 255, the blue channel's weight
  const std::uint32_t shadow = ColorToARGB(clBtnShadow, 0xC0);
  // BlendPixel takes premultiplied colours, so each channel of the tint is first scaled by 0xC0 /
  // 255. With the constant alpha 238 the tint covers 192 * 238 / 255 = 179 of 255, and the grey
  // shows through with the remaining 76.
  BlendPixel(0xC0000000u | (static_cast<std::uint32_t>(MulDiv((shadow >> 16) & 0xFF, 0xC0, 255)) << 16) |
                 (static_cast<std::uint32_t>(MulDiv((shadow >> 8) & 0xFF, 0xC0, 255)) << 8) |
                 static_cast<std::uint32_t>(MulDiv(shadow & 0xFF, 0xC0, 255)),
             grey, 238);
  ExpectNear(disabled.Pixel(12, 12), RGB((grey >> 16) & 0xFF, (grey >> 8) & 0xFF, grey & 0xFF), 1, "disabled");
  // The square ends at 15 and its highlight, moved by one, at 16; at 17 the background must be
  // untouched.
  EXPECT_EQ(disabled.Pixel(16, 16), Rgb(clBtnHighlight));
  EXPECT_EQ(disabled.Pixel(17, 17), RGB(255, 255, 255));
  EXPECT_EQ(Painted(glyph.get(), simGrey).Pixel(12, 12), RGB(85, 85, 85));
  EXPECT_EQ(Painted(glyph.get(), simLight).Pixel(12, 12), RGB(77, 77, 255));
  ExpectNear(Painted(glyph.get(), simFaded).Pixel(12, 12), OverWhite(GreyPixel(29), 64), 1, "faded");
  TSurface shadowed = Painted(glyph.get(), simShadow);
  EXPECT_EQ(shadowed.Pixel(15, 15), Rgb(clBtnShadow));
  EXPECT_EQ(shadowed.Pixel(14, 14), RGB(0, 0, 255));
}

TEST(StateImages, SilhouettesGrowOnlyWhenAsked) {
  for (bool grow : {false, true}) {
    TOwned<TcxBitmap> image(TcxBitmap::Create(8, 8, pf32bit));
    TcxPixels p(64, 0);
    // Moved by two, column 5 lands on column 7, the last one of the 8 pixel image, so the
    // silhouette can be checked there with and without growing.
    for (int y = 0; y < 8; ++y) p[static_cast<size_t>(y) * 8 + 5] = 0xFF0000FF;  // a column near the right edge
    WriteBitmapPixels(image.get(), p);
    TOwned<TcxBitmap> mask(TcxBitmap::Create(8, 8, pf32bit));
    // The mask is taken from a copy, because AddSilhouetteShadow needs both the untouched image
    // and its mask.
    mask->CopyBitmap(image.get());
    mask->ApplyPixelEffect(bpeMask);
    AddSilhouetteShadow(image.get(), mask.get(), 2, grow, clRed);
    EXPECT_EQ(image->GetWidth(), grow ? 10 : 8);
    const TcxPixels q = ReadBitmapPixels(image.get());
    // Rows are w pixels long, and w is 8 or 10 depending on grow; indexing with the old width
    // would read the wrong pixels.
    const int w = image->GetWidth();
    EXPECT_EQ(q[static_cast<size_t>(4) * w + 5], 0xFF0000FFu);
    EXPECT_EQ(q[static_cast<size_t>(4) * w + 7], 0xFFFF0000u) << "the silhouette two pixels right";
    if (grow) {
      // The column's rows 0 to 7 move to 2 to 9, so row 9 exists only in the grown image.
      EXPECT_EQ(q[static_cast<size_t>(9) * w + 7], 0xFFFF0000u) << "and two rows further down";
    }
  }
}

TEST(StateImages, HatchedSwatchCrossesTheWholeSwatch) {
  // Paired with the release at the end. The checks in between are all EXPECT, which do not leave
  // the test early, so the release is reached even when one fails.
  AcquireOffice11Colors();
  TSurface s(20, 80, clWhite);
  const RECT r{2, 2, 10, 72};  // narrow and tall, near the left edge
  PaintHatchedSwatch(s.Canvas.get(), r, 0);
  const COLORREF line = Rgb(DarkenColor(static_cast<TColor>(RGB(0xA0, 0xFF, 0xA0)), 75));
  // Stays at -1 if no line pixel is found, which then fails the check below. The scan leaves out
  // the outermost pixels, where the frame has its own colour.
  int lowestLine = -1;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x)
      if (s.Pixel(x, y) == line) lowestLine = y;
  // The swatch is 8 wide and 70 tall. Diagonals laid out by the width alone would stop far above
  // row 68, the lowest line row that must at least be reached.
  EXPECT_GE(lowestLine, r.bottom - 4) << "diagonals reach the bottom";
  EXPECT_EQ(s.Pixel(r.left, r.top + 10), Rgb(DarkenColor(static_cast<TColor>(RGB(0xA0, 0xFF, 0xA0)), 50)));
  // r.right and r.bottom lie just outside the rectangle, so this pixel belongs to the shadow and
  // not to the swatch.
  EXPECT_EQ(s.Pixel(r.right, r.bottom), Rgb(clBtnShadow)) << "the shadow corner";
  ReleaseOffice11ColorSet();
}
