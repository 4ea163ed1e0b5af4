/*
 * Turns byte vectors into pictures and back through memory streams, works out the colours a
 * decoded PNG should show, and gives tests a 32-bit bitmap whose bytes can be read directly.
 * Pattern makes samples that depend on position alone, LoadImage encodes them as a file and loads
 * it, and ExpectPixels asks for the same samples again to compare. The palette written and the
 * palette expected both come from PaletteColour, so they cannot drift apart.
 */
#include "tests/skins_png/PngTestSupport.h"

#include "framework/Canvas.h"
#include "framework/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

void LoadPicture(TPngPicture* png, const Bytes& file) {
  TOwned<TMemoryStream> stream(TMemoryStream::Create());
  if (!file.empty()) stream->WriteBuffer(file.data(), int32_t(file.size()));
  // Writing leaves the position at the end, so without this step the load would find nothing to
  // read.
  stream->SetPosition(0);
  png->LoadFromStream(stream.get());
}

Bytes SavePicture(TPngPicture* png) {
  TOwned<TMemoryStream> stream(TMemoryStream::Create());
  png->SaveToStream(stream.get());
  const auto* p = static_cast<const uint8_t*>(stream->GetMemory());
  // The bytes are copied out here because the stream owns its memory and goes away on return.
  return Bytes(p, p + stream->GetSize());
}

TOwned<TPNGObject> LoadPng(const Bytes& file) {
  TOwned<TPNGObject> png(TPNGObject::Create());
  LoadPicture(png.get(), file);
  return png;
}

MemoryBitmap::MemoryBitmap(int width, int height, COLORREF fill) : FWidth(width), FHeight(height) {
  BITMAPINFO info{};
  // The negative height puts row 0 first in memory, and 32 bits per pixel leave no row padding, so
  // pixel (x, y) starts at byte (y * width + x) * 4.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  FDC = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  FBits = static_cast<uint8_t*>(bits);
  FOld = SelectObject(FDC, FBitmap);
  for (int i = 0; i < width * height; ++i) {
    // A 32-bit DIB holds blue, green, red and an unused byte, in that order.
    FBits[i * 4] = GetBValue(fill);
    FBits[i * 4 + 1] = GetGValue(fill);
    FBits[i * 4 + 2] = GetRValue(fill);
    FBits[i * 4 + 3] = 0;
  }
  FCanvas.reset(TCanvas::Create());
  FCanvas->SetHandle(FDC);
}

MemoryBitmap::~MemoryBitmap() {
  // FCanvas is destroyed after this body has run, so it must let go of the DC before DeleteDC.
  FCanvas->SetHandle(nullptr);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(FDC, FOld);
  DeleteObject(FBitmap);
  DeleteDC(FDC);
}

COLORREF MemoryBitmap::Pixel(int x, int y) const {
  // GDI may batch drawing calls; the flush finishes them before the bits are read directly.
  GdiFlush();
  const uint8_t* p = FBits + (size_t(y) * FWidth + x) * 4;
  return RGB(p[2], p[1], p[0]);
}

// The casts keep the low byte: entry 30 is red 150, green 181 (255 - 330 + 256), blue 86 (1110 -
// 1024). As 5 is odd, no two of the entries 0 to 255 share a red value.
RGBQUAD PaletteColour(uint32_t i) { return RGBQUAD{uint8_t(i * 5), uint8_t(255 - i * 11), uint8_t(i * 37), 0}; }

Bytes PalettePayload(uint32_t count) {
  Bytes p;
  for (uint32_t i = 0; i < count; ++i) {
    const RGBQUAD c = PaletteColour(i);
    p.insert(p.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
  }
  return p;
}

TestImage Pattern(uint32_t w, uint32_t h, uint8_t colourType, uint8_t depth, uint8_t interlace) {
  // TestImage takes depth before colour type, the reverse of this function's parameters.
  TestImage im{w, h, depth, colourType, interlace, nullptr};
  im.pixel = [depth](uint32_t x, uint32_t y) {
    Samples s{};
    for (int c = 0; c < 4; ++c) {
      // At x = 2, y = 1, c = 1 the sum v is 58: depth 4 gives 58 % 16 = 10, and depth 16 gives
      // 146798 & 0xFFFF = 15726, which fills both bytes of the sample.
      const uint32_t v = x * 7 + y * 13 + c * 29 + x * y;
      s[c] = uint16_t(depth == 16 ? (v * 2531u) & 0xFFFF : v % (1u << depth));
    }
    return s;
  };
  return im;
}

std::string Describe(const TestImage& im) {
  return "type " + std::to_string(im.colourType) + " depth " + std::to_string(im.depth) +
         (im.interlace ? " interlaced" : "") + " " + std::to_string(im.width) + "x" + std::to_string(im.height);
}

std::array<uint8_t, 256> ExpectedGamma(uint32_t value) {
  std::array<uint8_t, 256> lut{};
  // A value of 45455 gives an exponent very close to 1, so the table hardly changes anything;
  // 100000 gives 1 / 2.2, which brightens the middle tones.
  const double exponent = 1.0 / (value / 100000.0 * 2.2);
  for (int i = 0; i < 256; ++i) lut[i] = uint8_t(std::nearbyint(std::pow(i / 255.0, exponent) * 255.0));
  return lut;
}

// Checks every pixel and alpha value of a decoded picture against the samples.
void ExpectPixels(TPNGObject* png, const TestImage& im, const uint8_t* gamma) {
  for (uint32_t y = 0; y < im.height; ++y)
    for (uint32_t x = 0; x < im.width; ++x) {
      const Samples s = im.pixel(x, y);
      COLORREF expected = 0;
      // Stays -1 for colour types without an alpha channel, and then AlphaRow is not read at all.
      int alpha = -1;
      switch (im.colourType) {
        case 0:
          expected = RGB(Level8(s[0], im.depth), Level8(s[0], im.depth), Level8(s[0], im.depth));
          break;
        case 3: {
          const RGBQUAD c = PaletteColour(s[0]);
          expected = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
          break;
        }
        case 2:
          expected = RGB(Level8(s[0], im.depth), Level8(s[1], im.depth), Level8(s[2], im.depth));
          break;
        case 4:
          expected = RGB(Level8(s[0], im.depth), Level8(s[0], im.depth), Level8(s[0], im.depth));
          alpha = Level8(s[1], im.depth);
          break;
        case 6:
          expected = RGB(Level8(s[0], im.depth), Level8(s[1], im.depth), Level8(s[2], im.depth));
          alpha = Level8(s[3], im.depth);
          break;
      }
      // Gamma changes the colours only; alpha is compared as stored.
      if (gamma) expected = RGB(gamma[GetRValue(expected)], gamma[GetGValue(expected)], gamma[GetBValue(expected)]);
      ASSERT_EQ(png->GetPixel(int(x), int(y)), expected) << Describe(im) << " at " << x << "," << y;
      if (alpha >= 0) {
        ASSERT_EQ(png->AlphaRow(int(y))[x], alpha) << Describe(im) << " alpha at " << x << "," << y;
      }
    }
}

TOwned<TPNGObject> LoadImage(const TestImage& im, size_t split) {
  std::vector<std::pair<std::string, Bytes>> extra;
  // The palette has one entry per possible index, 16 at depth 4, so no sample of that depth points
  // past its end.
  if (im.colourType == 3) extra.emplace_back("PLTE", PalettePayload(1u << std::min<int>(im.depth, 8)));
  return LoadPng(PngFile::Of(im, extra, split).GetBytes());
}

// RGB keeps the low byte of 40 * x + 1, so the red values repeat from column 32 on (40 * 32 = 5 *
// 256). Keep the width at 32 or less where pixels must be told apart.
TOwned<TBitmap> Marked(int w, int h) {
  TOwned<TBitmap> b(TBitmap::Create());
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->GetCanvas()->SetPixels(x, y, TColor(MarkedPixel(x, y)));
  return b;
}
