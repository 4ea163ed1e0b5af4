// Colour keys and gamma: what GetPixel gives, what the picture reports as
// transparent and what Draw puts into a memory bitmap, each against values
// computed here from the raw samples of the fixture.
#include <gtest/gtest.h>

#include "skins/PngChunks.h"
#include "skins/PngHeaderChunk.h"
#include "skins/SkinPngImage.h"
#include "tests/skins_png/PngTestSupport.h"

namespace {

const COLORREF Back = RGB(10, 200, 60);

int Blend(int source, int old, int alpha) { return (source * alpha + (255 - alpha) * old + 255) >> 8; }

std::array<uint8_t, 256> NoGamma() {
  std::array<uint8_t, 256> lut{};
  for (int i = 0; i < 256; ++i) lut[i] = uint8_t(i);
  return lut;
}

// The colour a pixel should show: samples scaled to 8 bits, then corrected.
COLORREF Shown(const Samples& s, uint8_t colourType, uint8_t depth, const std::array<uint8_t, 256>& g) {
  switch (colourType) {
    case 0:
    case 4: {
      const uint8_t level = g[Level8(s[0], depth)];
      return RGB(level, level, level);
    }
    case 3: {
      const RGBQUAD c = PaletteColour(s[0]);
      return RGB(g[c.rgbRed], g[c.rgbGreen], g[c.rgbBlue]);
    }
    default:
      return RGB(g[Level8(s[0], depth)], g[Level8(s[1], depth)], g[Level8(s[2], depth)]);
  }
}

Bytes KeyPayload(const std::vector<uint16_t>& key) {
  Bytes p;
  for (uint16_t k : key) p.insert(p.end(), {uint8_t(k >> 8), uint8_t(k)});
  return p;
}

}  // namespace

TEST(PngColourKey, HidesExactlyThePixelsWhoseRawSamplesEqualTheKey) {
  struct Case {
    const char* what;
    uint8_t colourType, depth;
    std::vector<uint16_t> key;
    std::vector<Samples> pixels;
  };
  const Case cases[] = {
      {"grey 1-bit", 0, 1, {1}, {{0}, {1}, {1}, {0}, {1}}},
      {"grey 2-bit", 0, 2, {2}, {{0}, {1}, {2}, {3}}},
      {"grey 4-bit", 0, 4, {9}, {{0}, {9}, {15}, {8}, {10}}},
      {"grey 4-bit, key 0", 0, 4, {0}, {{0}, {1}, {15}}},
      // Gamma 1.0 shows 254 as 255 too: only the raw sample tells them apart.
      {"grey 8-bit", 0, 8, {255}, {{254}, {255}, {0}, {128}}},
      // The key's bytes swapped, and its high byte (its shown level) with another low byte.
      {"grey 16-bit", 0, 16, {0x1234}, {{0x1234}, {0x3412}, {0x12FF}, {0x1200}, {0x0034}}},
      {"RGB 8-bit", 2, 8, {255, 10, 200}, {{255, 10, 200}, {254, 10, 200}, {255, 10, 201}, {200, 10, 255}}},
      {"RGB 16-bit",
       2,
       16,
       {0x0102, 0x0304, 0x0506},
       {{0x0102, 0x0304, 0x0506}, {0x0201, 0x0403, 0x0605}, {0x01FF, 0x0304, 0x0506}, {0x0102, 0x0304, 0x0507}}},
  };
  for (const Case& c : cases)
    for (uint32_t gamma : {0u, 100000u})
      for (uint8_t interlace : {0, 1}) {
        SCOPED_TRACE(std::string(c.what) + " gamma " + std::to_string(gamma) + " interlace " +
                     std::to_string(interlace));
        const uint32_t w = uint32_t(c.pixels.size()), h = 3;
        const TestImage im{
            w, h, c.depth, c.colourType, interlace, [&c, w](uint32_t x, uint32_t y) { return c.pixels[(x + y) % w]; }};
        std::vector<std::pair<std::string, Bytes>> extra;
        if (gamma) extra.emplace_back("gAMA", BigEndian32(gamma));
        extra.emplace_back("tRNS", KeyPayload(c.key));
        TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, extra).GetBytes());
        const auto g = gamma ? ExpectedGamma(gamma) : NoGamma();
        const int samples = c.colourType == 2 ? 3 : 1;
        Samples key{};
        for (int s = 0; s < samples; ++s) key[s] = c.key[s];

        EXPECT_EQ(png->TransparencyKind(), ptmBit);
        EXPECT_EQ(png->TransparentColour(), Shown(key, c.colourType, c.depth, g));
        // Drawn at twice the size, so the mask is stretched with the picture.
        MemoryBitmap target(int(w) * 2 + 2, int(h) * 2 + 2, Back);
        png->Draw(target.Canvas(), RECT{1, 1, 1 + int(w) * 2, 1 + int(h) * 2});
        for (uint32_t y = 0; y < h; ++y)
          for (uint32_t x = 0; x < w; ++x) {
            const Samples s = im.pixel(x, y);
            bool hidden = true;
            for (int k = 0; k < samples; ++k) hidden = hidden && s[k] == key[k];
            const COLORREF shown = Shown(s, c.colourType, c.depth, g);
            ASSERT_EQ(png->GetPixel(int(x), int(y)), shown) << x << "," << y;
            ASSERT_EQ(png->IsKeyPixel(int(x), int(y)), hidden) << x << "," << y;
            for (int d = 0; d < 4; ++d)
              ASSERT_EQ(target.Pixel(1 + int(x) * 2 + d % 2, 1 + int(y) * 2 + d / 2), hidden ? Back : shown)
                  << x << "," << y;
          }
        EXPECT_EQ(target.Pixel(0, 0), Back);
        EXPECT_EQ(target.Pixel(int(w) * 2 + 1, int(h) * 2 + 1), Back);
      }
}

TEST(PngColourKey, IndexedPictureHidesItsTransparentEntryNotItsColour) {
  // Entries 1 and 2 have one colour; only entry 1 is transparent.
  Bytes palette = PalettePayload(3);
  std::copy(palette.begin() + 3, palette.begin() + 6, palette.begin() + 6);
  const TestImage im{3, 2, 4, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  const auto g = ExpectedGamma(100000);
  TOwned<TPNGObject> png =
      LoadPng(PngFile::Of(im, {{"gAMA", BigEndian32(100000)}, {"PLTE", palette}, {"tRNS", Bytes{255, 0}}}).GetBytes());
  ASSERT_EQ(png->TransparencyKind(), ptmBit);
  const COLORREF colours[] = {Shown({0}, 3, 4, g), Shown({1}, 3, 4, g), Shown({1}, 3, 4, g)};
  EXPECT_EQ(png->TransparentColour(), colours[1]);
  MemoryBitmap target(3, 2, Back);
  png->Draw(target.Canvas(), RECT{0, 0, 3, 2});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(png->GetPixel(x, y), colours[x]) << x;
      EXPECT_EQ(png->IsKeyPixel(x, y), x == 1) << x;
      EXPECT_EQ(target.Pixel(x, y), x == 1 ? Back : colours[x]) << x;
    }
}

TEST(PngGamma, EveryColourTypeIsCorrectedOnceInPixelsAndDrawing) {
  const uint32_t gamma = 100000;
  const auto g = ExpectedGamma(gamma);
  for (const auto& [type, depths] : ColourTypesAndDepths())
    for (uint8_t depth : depths)
      for (uint8_t interlace : {0, 1}) {
        const TestImage im = Pattern(7, 5, type, depth, interlace);
        SCOPED_TRACE(Describe(im));
        std::vector<std::pair<std::string, Bytes>> extra{{"gAMA", BigEndian32(gamma)}};
        if (type == 3) extra.emplace_back("PLTE", PalettePayload(1u << depth));
        TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, extra).GetBytes());
        ExpectPixels(png.get(), im, g.data());
        MemoryBitmap target(7, 5, Back);
        png->Draw(target.Canvas(), RECT{0, 0, 7, 5});
        for (uint32_t y = 0; y < 5; ++y)
          for (uint32_t x = 0; x < 7; ++x) {
            const Samples s = im.pixel(x, y);
            const int alpha = type == 4 ? Level8(s[1], depth) : type == 6 ? Level8(s[3], depth) : 255;
            const COLORREF c = Shown(s, type, depth, g);
            ASSERT_EQ(target.Pixel(int(x), int(y)),
                      RGB(Blend(GetRValue(c), GetRValue(Back), alpha), Blend(GetGValue(c), GetGValue(Back), alpha),
                          Blend(GetBValue(c), GetBValue(Back), alpha)))
                << x << "," << y;
          }
      }
  // A level written into grey with alpha reads back as written.
  TOwned<TPNGObject> greyAlpha =
      LoadPng(PngFile::Of(Pattern(2, 1, 4, 8, 0), {{"gAMA", BigEndian32(gamma)}}).GetBytes());
  greyAlpha->SetPixel(1, 0, RGB(g[100], g[100], g[100]));
  EXPECT_EQ(greyAlpha->GetPixel(1, 0), RGB(g[100], g[100], g[100]));
}

TEST(PngGamma, ChunkWithoutAValueOrWithZeroLeavesThePictureUncorrected) {
  const TestImage im = Pattern(5, 3, 2, 8, 0);
  const Bytes payloads[] = {{}, {0, 1, 0x86}, BigEndian32(0), {0, 1, 0x86, 0xA0, 0}};
  for (const Bytes& payload : payloads) {
    SCOPED_TRACE(payload.size());
    TOwned<TPNGObject> png = LoadPng(PngFile::Of(im, {{"gAMA", payload}}).GetBytes());
    ExpectPixels(png.get(), im);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(png->GammaLut[i], i);
    // Written back as read: never as a value that would blacken the picture elsewhere.
    Bytes written;
    for (const auto& [type, bytes] : ChunksOf(SavePng(png.get())))
      if (type == "gAMA") written = bytes;
    EXPECT_EQ(written, payload);
  }
}

namespace {

// Both picture classes, loaded from and saved to memory.
struct PictureClass {
  const char* Name;
  TOwned<TPngPicture> (*Make)();
};
const PictureClass PictureClasses[] = {
    {"TPNGObject", [] { return TOwned<TPngPicture>(TPNGObject::Create()); }},
    {"TspPngImage", [] { return TOwned<TPngPicture>(TspPngImage::Create()); }},
};

TOwned<TPngPicture> LoadAs(const PictureClass& cls, const Bytes& file) {
  TOwned<TPngPicture> png = cls.Make();
  LoadPicture(png.get(), file);
  return png;
}

Bytes PayloadOf(const Bytes& file, const std::string& type) {
  for (const auto& [t, payload] : ChunksOf(file))
    if (t == type) return payload;
  return {};
}

}  // namespace

// A picture made from a bitmap with a transparent colour keeps that colour as
// its key when saved: the file's transparency chunk names it, and read back
// the picture hides that colour and shows black.
TEST(PngColourKey, APictureFromATransparentBitmapSavesItsColour) {
  const COLORREF key = RGB(200, 30, 140);
  TOwned<TBitmap> bitmap = Marked(6, 4);
  bitmap->GetCanvas()->SetPixels(1, 1, TColor(key));
  bitmap->GetCanvas()->SetPixels(4, 2, TColor(key));
  bitmap->GetCanvas()->SetPixels(2, 3, TColor(0));
  bitmap->SetTransparentColor(TColor(key));
  bitmap->SetTransparent(true);
  for (const PictureClass& cls : PictureClasses) {
    SCOPED_TRACE(cls.Name);
    TOwned<TPngPicture> png = cls.Make();
    png->Assign(bitmap.get());
    const Bytes file = SavePicture(png.get());
    EXPECT_EQ(PayloadOf(file, "tRNS"), (Bytes{0, 200, 0, 30, 0, 140}));
    TOwned<TPngPicture> back = LoadAs(cls, file);
    ASSERT_EQ(back->TransparencyKind(), ptmBit);
    EXPECT_EQ(back->TransparentColour(), key);
    MemoryBitmap target(6, 4, Back);
    back->Draw(target.Canvas(), RECT{0, 0, 6, 4});
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const COLORREF shown = (x == 1 && y == 1) || (x == 4 && y == 2) ? Back
                               : x == 2 && y == 3                       ? 0
                                                                        : MarkedPixel(x, y);
        EXPECT_EQ(target.Pixel(x, y), shown) << x << "," << y;
      }
  }
}

// A paletted bitmap whose transparent colour is entry 5 of its colour table:
// the picture made from it keeps the palette and hides entry 5, not entry 0,
// drawn at once and after a save and load.
TEST(PngColourKey, APictureFromATransparentPalettedBitmapHidesItsEntry) {
  const COLORREF key = RGB(200, 30, 140);
  auto entry = [&](int i) { return i == 5 ? key : RGB(i * 9, 250 - i * 7, 20 + i * 3); };
  auto indexAt = [](int x, int y) { return (x + y) % 4 == 3 ? 5 : (x + 2 * y) % 4; };
  for (const TPixelFormat format : {pf4bit, pf8bit}) {
    const int entries = format == pf4bit ? 16 : 256;
    TOwned<TBitmap> bitmap(TBitmap::Create());
    bitmap->SetPixelFormat(format);
    bitmap->SetSize(6, 4);
    std::vector<uint8_t> logical(sizeof(LOGPALETTE) + entries * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(logical.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(entries);
    for (int i = 0; i < entries; ++i)
      palette->palPalEntry[i] = PALETTEENTRY{GetRValue(entry(i)), GetGValue(entry(i)), GetBValue(entry(i)), 0};
    bitmap->SetPalette(CreatePalette(palette));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) bitmap->GetCanvas()->SetPixels(x, y, TColor(entry(indexAt(x, y))));
    bitmap->SetTransparentColor(TColor(key));
    bitmap->SetTransparent(true);
    for (const PictureClass& cls : PictureClasses) {
      SCOPED_TRACE(std::string(cls.Name) + (format == pf4bit ? " 4-bit" : " 8-bit"));
      TOwned<TPngPicture> png = cls.Make();
      png->Assign(bitmap.get());
      const Bytes file = SavePicture(png.get());
      EXPECT_EQ(PayloadOf(file, "tRNS"), (Bytes{255, 255, 255, 255, 255, 0}));
      TOwned<TPngPicture> back = LoadAs(cls, file);
      for (TPngPicture* picture : {png.get(), back.get()}) {
        ASSERT_EQ(picture->TransparencyKind(), ptmBit);
        EXPECT_EQ(picture->TransparentColour(), key);
        MemoryBitmap target(6, 4, Back);
        picture->Draw(target.Canvas(), RECT{0, 0, 6, 4});
        for (int y = 0; y < 4; ++y)
          for (int x = 0; x < 6; ++x) {
            const int i = indexAt(x, y);
            EXPECT_EQ(target.Pixel(x, y), i == 5 ? Back : entry(i)) << x << "," << y;
          }
      }
    }
  }
}

// A 16-bit picture stores only the high byte of each sample, yet its key is
// a full 16-bit sample: a pixel whose high bytes match the key's and whose
// low bytes do not is not hidden, when loaded, after a save and load, and
// after the skin picture is resized. A key set by colour on a 16-bit picture
// names that colour, not a near-black one.
TEST(PngColourKey, SixteenBitKeysCompareWholeSamplesThroughSavingAndResizing) {
  struct Case {
    const char* What;
    uint8_t ColourType;
    std::vector<uint16_t> Key;
    std::vector<Samples> Pixels;  // the first is the key; the second shares its high bytes
  };
  const Case cases[] = {
      {"RGB, key with low bytes 0",
       2,
       {0xFE00, 0xFE00, 0xFE00},
       {{0xFE00, 0xFE00, 0xFE00}, {0xFE12, 0xFE34, 0xFE56}, {0x1000, 0x2000, 0x3000}, {0xFEFF, 0xFE00, 0xFE00}}},
      {"RGB, key with low bytes set",
       2,
       {0xFEFE, 0x0101, 0x8080},
       {{0xFEFE, 0x0101, 0x8080}, {0xFE00, 0x0100, 0x8000}, {0xFEFE, 0x0101, 0x8081}, {0, 0, 0}}},
      {"grey, key with low byte 0", 0, {0xFE00}, {{0xFE00}, {0xFE01}, {0x1234}, {0xFEFF}}},
      {"grey, key with low byte set", 0, {0x7F7F}, {{0x7F7F}, {0x7F00}, {0x7F80}, {0xFFFF}}},
  };
  for (const Case& c : cases)
    for (const PictureClass& cls : PictureClasses)
      for (uint8_t interlace : {0, 1}) {
        SCOPED_TRACE(std::string(c.What) + " " + cls.Name + " interlace " + std::to_string(interlace));
        const uint32_t w = uint32_t(c.Pixels.size()), h = 2;
        const TestImage im{w, h, 16, c.ColourType, interlace, [&c](uint32_t x, uint32_t) { return c.Pixels[x]; }};
        TOwned<TPngPicture> png = LoadAs(cls, PngFile::Of(im, {{"tRNS", KeyPayload(c.Key)}}).GetBytes());
        auto expectHidden = [&](TPngPicture* p, const char* when) {
          MemoryBitmap target(int(w), int(h), Back);
          p->Draw(target.Canvas(), RECT{0, 0, int(w), int(h)});
          for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
              EXPECT_EQ(p->IsKeyPixel(int(x), int(y)), x == 0) << when << " " << x << "," << y;
              EXPECT_EQ(target.Pixel(int(x), int(y)) == Back, x == 0) << when << " " << x << "," << y;
            }
        };
        expectHidden(png.get(), "loaded");
        const Bytes saved = SavePicture(png.get());
        EXPECT_EQ(PayloadOf(saved, "tRNS"), KeyPayload(c.Key));
        expectHidden(LoadAs(cls, saved).get(), "saved and loaded");
        if (auto* skin = dynamic_cast<TspPngImage*>(png.get())) {
          skin->ResizeTo(int(w) + 3, int(h) + 1);
          for (uint32_t y = 0; y < h + 1; ++y)
            for (uint32_t x = 0; x < w + 3; ++x)
              EXPECT_EQ(skin->IsKeyPixel(int(x), int(y)), x == 0 && y < h) << "resized " << x << "," << y;
        }
      }

  // A key set by colour: the pixels stored as that colour hide, before and after a save.
  const TestImage rgb16{3, 1, 16, 2, 0, [](uint32_t x, uint32_t) {
                          return x == 1 ? Samples{0xFE34, 0xFE34, 0xFE34} : Samples{uint16_t(x * 0x2000), 0, 0};
                        }};
  for (const PictureClass& cls : PictureClasses) {
    SCOPED_TRACE(cls.Name);
    TOwned<TPngPicture> png = LoadAs(cls, PngFile::Of(rgb16).GetBytes());
    png->ChunkList->Add<TChunktRNS>()->SetTransparentColour(RGB(254, 254, 254));
    EXPECT_EQ(png->TransparentColour(), RGB(254, 254, 254));
    TOwned<TPngPicture> back = LoadAs(cls, SavePicture(png.get()));
    for (TPngPicture* p : {png.get(), back.get()})
      for (int x = 0; x < 3; ++x) EXPECT_EQ(p->IsKeyPixel(x, 0), x == 1) << x;
  }
}

// The skin picture looks for a transparent colour only among the used entries
// of its colour table; without a match the entry after the last used one is
// the transparent one (entry 0 when all 256 are used). The PNG object searches
// all 256 and falls back on entry 0.
TEST(PngColourKey, TheSkinPictureSearchesOnlyTheUsedPaletteEntries) {
  const TestImage im{4, 2, 8, 3, 0, [](uint32_t x, uint32_t) { return Samples{uint16_t(x)}; }};
  struct Case {
    uint32_t Used;  // palette entries in the file
    int Colour;     // the entry whose colour is asked for; -1 a colour of no used entry
    uint32_t SkinIndex, ObjectIndex;
  };
  for (const Case& c : {Case{5, 3, 3, 3}, Case{5, -1, 5, 0}, Case{256, -1, 0, 0}, Case{5, 10, 5, 10}}) {
    SCOPED_TRACE(std::to_string(c.Used) + " entries, colour of " + std::to_string(c.Colour));
    Bytes palette = PalettePayload(c.Used);
    for (const PictureClass& cls : PictureClasses) {
      TOwned<TPngPicture> png = LoadAs(cls, PngFile::Of(im, {{"PLTE", palette}}).GetBytes());
      const RGBQUAD* table = png->HeaderChunk()->DibInfo.bmiColors;
      // Entry 10 lies beyond the used ones: give it a colour no used entry has.
      png->HeaderChunk()->DibInfo.bmiColors[10] = RGBQUAD{9, 8, 7, 0};
      const COLORREF colour = c.Colour < 0
                                  ? RGB(1, 254, 3)
                                  : RGB(table[c.Colour].rgbRed, table[c.Colour].rgbGreen, table[c.Colour].rgbBlue);
      auto* trns = png->ChunkList->Add<TChunktRNS>();
      ASSERT_NE(trns, nullptr);
      trns->SetTransparentColour(colour);
      const uint32_t index = std::string(cls.Name) == "TspPngImage" ? c.SkinIndex : c.ObjectIndex;
      EXPECT_EQ(trns->GetSize(), index + 1) << cls.Name;
      EXPECT_EQ(trns->AlphaValues[index], 0) << cls.Name;
      for (uint32_t i = 0; i < index; ++i) ASSERT_EQ(trns->AlphaValues[i], 255) << cls.Name << " " << i;
    }
  }
}
