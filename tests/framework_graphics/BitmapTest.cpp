// Bitmaps: formats and scan lines, resizing, transparency and masks, stretching,
// BMP data in and out.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PixelProbe.h"
#include "framework/Bitmap.h"
#include "framework/DibFormat.h"

namespace {

// Writes colour (r, g, b) at pixel x of a scan line in the given format.
void PutPixel(TPixelFormat f, void* line, int x, int r, int g, int b) {
  auto* p = static_cast<std::uint8_t*>(line);
  // The 24 and 32 bit formats store blue first. The 16 bit formats drop low bits: full red gives
  // 31, stored as 0xF800 in pf16bit and 0x7C00 in pf15bit, where green has five bits instead of
  // six.
  switch (f) {
    case pf32bit:
      // The fourth byte is neither 0 nor 255, so the colour checks run with an alpha that is
      // partly set.
      p[x * 4] = b, p[x * 4 + 1] = g, p[x * 4 + 2] = r, p[x * 4 + 3] = 0x80;
      break;
    case pf24bit:
      p[x * 3] = b, p[x * 3 + 1] = g, p[x * 3 + 2] = r;
      break;
    case pf16bit:
      reinterpret_cast<std::uint16_t*>(p)[x] =
          static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      break;
    case pf15bit:
      reinterpret_cast<std::uint16_t*>(p)[x] =
          static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      break;
    // Formats with a colour table are left alone; their pixels are indexes, not colours.
    default:
      break;
  }
}

}  // namespace

// Writes through the row pointers and reads back with ProbePixel, so memory layout and visible
// picture are checked against each other. Only full primaries are used, as they survive the cut to
// five or six bits and come back as 255.
TEST(Bitmap, ScanLineRowsReachGdiInEveryTrueColourFormat) {
  for (TPixelFormat f : {pf15bit, pf16bit, pf24bit, pf32bit}) {
    TOwned<TBitmap> b(TBitmap::Create());
    b->SetPixelFormat(f);
    b->SetSize(5, 3);
    EXPECT_EQ(b->GetHandleType(), bmDIB);
    EXPECT_EQ(b->GetPixelFormat(), f);
    BITMAP bm{};
    // Asks GDI for the real depth and does not rely on what the object says of itself. A pf15bit
    // picture is stored with 16 bits per pixel.
    GetObjectW(b->GetHandle(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, PixelFormatBits(f));
    // Row 0 is the top row: red across the top, blue down column 4.
    for (int x = 0; x < 5; ++x) PutPixel(f, b->ScanLine(0), x, 255, 0, 0);
    // Starts at row 1, so the red row 0 stays whole.
    for (int y = 1; y < 3; ++y) PutPixel(f, b->ScanLine(y), 4, 0, 0, 255);
    EXPECT_EQ(ProbePixel(b.get(), 2, 0), RGB(255, 0, 0)) << f;
    EXPECT_EQ(ProbePixel(b.get(), 4, 2), RGB(0, 0, 255)) << f;
    EXPECT_THROW(b->ScanLine(3), EInvalidGraphicOperation);
    EXPECT_THROW(b->ScanLine(-1), EInvalidGraphicOperation);
    // The whole-image road lands on the same rows.
    std::ptrdiff_t stride = 0;
    // The stride is signed: in a bottom-up bitmap the next row down lies at a lower address, so
    // the step is negative.
    auto* top = static_cast<std::uint8_t*>(b->ScanLines(stride));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(top + y * stride, b->ScanLine(y)) << f << " row " << y;
  }
}

TEST(Bitmap, PaletteFormatsDrawThroughTheirColourTables) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit}) {
    TOwned<TBitmap> b(MakeBitmap(9, 4, clBlack, f));
    b->GetCanvas()->GetBrush()->SetColor(clWhite);
    // The right and bottom edges are exclusive: rows 2 and 3 turn white and row 1 stays black.
    b->GetCanvas()->FillRect(RECT{0, 2, 9, 4});
    EXPECT_EQ(ProbePixel(b.get(), 8, 1), 0u) << f;
    EXPECT_EQ(ProbePixel(b.get(), 8, 3), 0xFFFFFFu) << f;
    EXPECT_EQ(b->GetMonochrome(), f == pf1bit);
    // The bottom-up DIB puts the top row last in memory.
    auto* top = static_cast<std::uint8_t*>(b->ScanLine(0));
    auto* bottom = static_cast<std::uint8_t*>(b->ScanLine(3));
    // Rows are padded to 4 bytes. Nine pixels take 4 bytes at 1 bit, 8 at 4 bits and 12 at 8 bits,
    // so three rows lie 12, 24 or 36 bytes apart. The width of 9 makes the rounding count.
    EXPECT_EQ(top - bottom, 3 * ((9 * PixelFormatBits(f) + 31) / 32 * 4));
    EXPECT_NE(b->GetPalette(), nullptr);
  }
}

TEST(Bitmap, ResizeKeepsContentAndFillsNewAreaWhite) {
  TOwned<TBitmap> b(MakeBitmap(4, 4, clRed));
  // Changed one side at a time, so the picture has to survive two resizes. The probes below take
  // the old corner, the new area on the right and the new area underneath.
  b->SetWidth(8);
  b->SetHeight(6);
  EXPECT_EQ(ProbePixel(b.get(), 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(ProbePixel(b.get(), 6, 2), RGB(255, 255, 255));
  EXPECT_EQ(ProbePixel(b.get(), 1, 5), RGB(255, 255, 255));
  // Shrinking keeps the top-left part, and the format does not change with the size.
  b->SetSize(2, 2);
  EXPECT_EQ(ProbePixel(b.get(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(b->GetPixelFormat(), pf24bit);

  // Width alone is remembered until the height arrives.
  TOwned<TBitmap> e(TBitmap::Create());
  e->SetPixelFormat(pf32bit);
  e->SetWidth(7);
  EXPECT_TRUE(e->GetEmpty());
  EXPECT_EQ(e->GetWidth(), 7);
  e->SetHeight(3);
  EXPECT_FALSE(e->GetEmpty());
  BITMAP bm{};
  GetObjectW(e->GetHandle(), sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 7);
  EXPECT_EQ(bm.bmBitsPixel, 32);
}

TEST(Bitmap, Pf32bitKeepsAlphaThroughResizeCopyAndSave) {
  TOwned<TBitmap> b(TBitmap::Create());
  b->SetPixelFormat(pf32bit);
  b->SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) static_cast<std::uint32_t*>(b->ScanLine(y))[x] = 0x40102030u + x + 16 * y;
  b->SetSize(4, 2);
  // Compares the raw 32 bits, here 0x40102042, because a COLORREF carries no alpha.
  EXPECT_EQ(static_cast<std::uint32_t*>(b->ScanLine(1))[2], 0x40102030u + 2 + 16);

  TOwned<TBitmap> copy(TBitmap::Create());
  copy->Assign(b.get());
  EXPECT_EQ(copy->GetPixelFormat(), pf32bit);
  EXPECT_EQ(static_cast<std::uint32_t*>(copy->ScanLine(0))[1], 0x40102031u);

  std::vector<std::uint8_t> file = b->SaveToBytes();
  TOwned<TBitmap> loaded(TBitmap::Create());
  loaded->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(loaded->GetPixelFormat(), pf32bit);
  // The first pixel of row 1 is 0x40102040; a file with its rows swapped would give 0x40102030.
  EXPECT_EQ(static_cast<std::uint32_t*>(loaded->ScanLine(1))[0], 0x40102030u + 16);
}

TEST(Bitmap, DeviceBitmapBecomesDibForScanLine) {
  TOwned<TBitmap> b(MakeBitmap(3, 3, clGreen, pfDevice));
  EXPECT_EQ(b->GetHandleType(), bmDDB);
  EXPECT_EQ(b->GetPixelFormat(), pfDevice);
  // Called only for its effect: row access needs a DIB, so the device bitmap is converted and its
  // picture kept.
  b->ScanLine(0);
  EXPECT_EQ(b->GetHandleType(), bmDIB);
  EXPECT_EQ(ProbePixel(b.get(), 1, 1), RGB(0, 128, 0));
  b->GetCanvas()->SetPixels(0, 0, clWhite);
  // When GDI copies colour to monochrome, pixels in the source's background colour become white
  // and the rest black. The conversion must still turn white into white and green into black.
  b->GetCanvas()->GetBrush()->SetColor(clBlack);  // the canvas's background colour must not decide
  b->SetMonochrome(true);
  EXPECT_EQ(b->GetHandleType(), bmDDB);
  BITMAP bm{};
  GetObjectW(b->GetHandle(), sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(ProbePixel(b.get(), 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ProbePixel(b.get(), 1, 1), 0u);
}

TEST(Bitmap, TransparentDrawLeavesOutTheBottomLeftColour) {
  // Fuchsia frame with a blue centre: in auto mode the bottom-left pixel decides.
  TOwned<TBitmap> glyph(MakeBitmap(6, 6, clFuchsia));
  glyph->GetCanvas()->GetBrush()->SetColor(clBlue);
  glyph->GetCanvas()->FillRect(RECT{2, 2, 4, 4});
  glyph->SetTransparent(true);
  EXPECT_EQ(glyph->GetTransparentMode(), tmAuto);
  EXPECT_EQ(glyph->GetTransparentColor(), clFuchsia);

  TOwned<TBitmap> target(MakeBitmap(20, 20, clLime));
  // Drawn at (1, 1), so target (3, 3) shows glyph pixel (2, 2), which is blue. Targets (1, 1) and
  // (6, 6) fall on the frame's corners and keep the lime.
  target->GetCanvas()->Draw(1, 1, glyph.get());
  EXPECT_EQ(ProbePixel(target.get(), 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(ProbePixel(target.get(), 3, 3), RGB(0, 0, 255));
  EXPECT_EQ(ProbePixel(target.get(), 6, 6), RGB(0, 255, 0));

  // Stretched three times, still masked.
  target->GetCanvas()->StretchDraw(RECT{0, 0, 18, 18}, glyph.get());
  EXPECT_EQ(ProbePixel(target.get(), 8, 8), RGB(0, 0, 255));
  EXPECT_EQ(ProbePixel(target.get(), 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(ProbePixel(target.get(), 15, 15), RGB(0, 255, 0));

  // A fixed colour takes over; drawing opaque ignores it.
  glyph->SetTransparentColor(clBlue);
  EXPECT_EQ(glyph->GetTransparentMode(), tmFixed);
  // Now the blue is left out and the frame is drawn. The earlier stretched centre covered only 6
  // to 11, so (12, 12) is still lime.
  target->GetCanvas()->Draw(10, 10, glyph.get());
  EXPECT_EQ(ProbePixel(target.get(), 12, 12), RGB(0, 255, 0));
  EXPECT_EQ(ProbePixel(target.get(), 10, 10), RGB(255, 0, 255));
  glyph->SetTransparent(false);
  target->GetCanvas()->Draw(10, 10, glyph.get());
  EXPECT_EQ(ProbePixel(target.get(), 12, 12), RGB(0, 0, 255));
}

// In a mask, white marks the transparent pixels and black the ones to be drawn.
TEST(Bitmap, MaskHandleAndMaskMarkTheTransparentColour) {
  TOwned<TBitmap> b(MakeBitmap(4, 4, clWhite));
  b->GetCanvas()->SetPixels(1, 1, clRed);
  b->SetTransparentColor(clRed);
  HBITMAP mask = b->GetMaskHandle();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(ProbePixel(mask, 1, 1), 0xFFFFFFu);
  EXPECT_EQ(ProbePixel(mask, 2, 2), 0u);
  // Drawing on the bitmap renews the mask.
  b->GetCanvas()->SetPixels(3, 3, clRed);
  // The handle is fetched again because drawing makes the earlier mask out of date.
  EXPECT_EQ(ProbePixel(b->GetMaskHandle(), 3, 3), 0xFFFFFFu);

  // Turns the bitmap itself into a mask of the given colour: its white pixels stay white and the
  // red ones become black.
  b->Mask(clWhite);
  EXPECT_TRUE(b->GetMonochrome());
  EXPECT_EQ(ProbePixel(b.get(), 0, 0), 0xFFFFFFu);
  EXPECT_EQ(ProbePixel(b.get(), 1, 1), 0u);
}

TEST(Bitmap, BmpBytesRoundTripEveryFormat) {
  for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    // Seven pixels do not fill a 4 byte row in any of these formats except pf32bit, so padding is
    // tested too.
    TOwned<TBitmap> b(MakeBitmap(7, 5, clWhite, f));
    b->GetCanvas()->GetBrush()->SetColor(clBlack);
    b->GetCanvas()->FillRect(RECT{0, 0, 3, 2});
    std::vector<std::uint8_t> file = b->SaveToBytes();
    // 54 bytes are the 14 byte file header and the 40 byte info header, so a larger file has data
    // behind them.
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    TOwned<TBitmap> r(TBitmap::Create());
    r->LoadFromBytes(file.data(), file.size());
    EXPECT_EQ(r->GetPixelFormat(), f);
    EXPECT_EQ(r->GetWidth(), 7);
    EXPECT_EQ(r->GetHeight(), 5);
    // (2, 1) is the last pixel inside the black rectangle and (3, 2) the first one diagonally
    // outside.
    EXPECT_EQ(ProbePixel(r.get(), 2, 1), 0u) << f;
    EXPECT_EQ(ProbePixel(r.get(), 3, 2), 0xFFFFFFu) << f;
    // Saving the loaded picture must give the same bytes, which covers headers, colour table and
    // padding as well as the pixels.
    EXPECT_EQ(r->SaveToBytes(), file) << f;
  }
}

TEST(Bitmap, TopDownBmpStaysTopDown) {
  TDibLayout l;
  l.Width = 2;
  l.Height = 2;
  l.TopDown = true;
  l.BitCount = 24;
  // Two 24 bit pixels need 6 bytes, padded to 8 per row.
  std::vector<std::uint8_t> rows(l.ImageSize(), 0xFF);
  rows[0] = rows[1] = rows[2] = 0;  // first row in memory: black at (0, 0)
  std::vector<std::uint8_t> file = WriteBmpFile(l, rows.data());
  TOwned<TBitmap> b(TBitmap::Create());
  b->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(ProbePixel(b.get(), 0, 0), 0u);
  EXPECT_EQ(ProbePixel(b.get(), 0, 1), 0xFFFFFFu);
  EXPECT_EQ(static_cast<std::uint8_t*>(b->ScanLine(0))[0], 0);
  // The distance is positive: row 1 follows row 0 in memory, unlike in a bottom-up bitmap.
  EXPECT_EQ(static_cast<std::uint8_t*>(b->ScanLine(1)) - static_cast<std::uint8_t*>(b->ScanLine(0)), 8);
}

TEST(Bitmap, BrokenBmpDataIsRefusedAndThePictureKept) {
  TOwned<TBitmap> good(MakeBitmap(3, 3, clRed));
  std::vector<std::uint8_t> file = good->SaveToBytes();
  // Takes the data by value and returns the changed copy, so every case starts from the same
  // intact file.
  auto put32 = [](std::vector<std::uint8_t> v, size_t at, std::int32_t val) {
    std::memcpy(&v[at], &val, 4);
    return v;
  };
  // Leaves the headers whole but cuts 4 bytes off the pixel data.
  std::vector<std::uint8_t> truncated(file.begin(), file.end() - 4);
  std::vector<std::uint8_t> notBmp = file;
  notBmp[0] = 'X';
  const std::vector<std::uint8_t> cases[] = {
      truncated,
      notBmp,
      put32(file, 18, 0),           // zero width
      put32(file, 18, 100000),      // absurd width
      put32(file, 22, 0x7FFFFFFF),  // absurd height
      put32(file, 14, 7),           // unknown header size
      put32(file, 30, 9),           // unknown compression
      {file.begin(), file.begin() + 20},
  };
  for (auto& bad : cases) {
    // A new picture for each case, so that one failure cannot hide behind another. After the
    // exception its size and colour must be as before.
    TOwned<TBitmap> b(MakeBitmap(2, 2, clBlue));
    EXPECT_THROW(b->LoadFromBytes(bad.data(), bad.size()), EInvalidGraphic);
    EXPECT_EQ(b->GetWidth(), 2);
    EXPECT_EQ(ProbePixel(b.get(), 1, 1), RGB(0, 0, 255));
  }
}

TEST(Bitmap, RleBitmapsAreExpanded) {
  // 4x2 8-bit RLE: bottom row two runs, top row an absolute run.
  std::vector<std::uint8_t> info(40 + 256 * 4, 0);
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 4;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biCompression = BI_RLE8;
  std::memcpy(info.data(), &h, 40);
  // Colour entries are stored as blue, green, red and a spare byte, so offset 2 is red and offset
  // 0 blue.
  info[40 + 4 * 1 + 2] = 255;  // colour 1 red
  info[40 + 4 * 2 + 0] = 255;  // colour 2 blue
  const std::uint8_t rle[] = {2, 1, 2, 2, 0, 0, 0, 4, 2, 1, 2, 1, 0, 0, 0, 1};
  info.insert(info.end(), rle, rle + sizeof rle);
  TOwned<TBitmap> b(TBitmap::Create());
  TDibImage img = ParseDib(info.data(), info.size(), -1);
  // ParseDib has already expanded the runs, so the file is written from plain rows and the bitmap
  // loads those.
  std::vector<std::uint8_t> file = WriteBmpFile(img.Layout, img.Bits.data());
  b->LoadFromBytes(file.data(), file.size());
  EXPECT_EQ(ProbePixel(b.get(), 0, 1), RGB(255, 0, 0));
  EXPECT_EQ(ProbePixel(b.get(), 3, 1), RGB(0, 0, 255));
  EXPECT_EQ(ProbePixel(b.get(), 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(ProbePixel(b.get(), 1, 0), RGB(255, 0, 0));
}

TEST(Bitmap, DormantBitmapComesBackOnUse) {
  TOwned<TBitmap> b(MakeBitmap(5, 5, clTeal));
  b->GetCanvas()->SetPixels(4, 4, clYellow);
  b->Dormant();
  EXPECT_TRUE(b->IsDormant());
  EXPECT_FALSE(b->HandleAllocated());
  EXPECT_EQ(b->GetWidth(), 5);
  // Reading a pixel needs the picture, which brings it back. The last check therefore has to come
  // after the probes.
  EXPECT_EQ(ProbePixel(b.get(), 4, 4), RGB(255, 255, 0));
  EXPECT_EQ(ProbePixel(b.get(), 0, 0), RGB(0, 128, 128));
  EXPECT_FALSE(b->IsDormant());
}

TEST(Bitmap, ChangesAreAnnounced) {
  // Declared before the bitmap, so it is destroyed after it and the bound handler never points to
  // a dead counter.
  struct Counter {
    int n = 0;
    void Hit(TObject*) { ++n; }
  } counter;
  TOwned<TBitmap> b(TBitmap::Create());
  b->OnChange = Bind(&counter, &Counter::Hit);
  b->SetSize(3, 3);
  // One call that changes both sides is announced once, and so is each drawing call on the canvas.
  EXPECT_EQ(counter.n, 1);
  b->GetCanvas()->FillRect(RECT{0, 0, 1, 1});
  EXPECT_EQ(counter.n, 2);
  EXPECT_TRUE(b->GetModified());
}

TEST(Bitmap, LoadsBitmapResourcesByNameAndNumber) {
  HINSTANCE self = GetModuleHandleW(nullptr);
  TOwned<TBitmap> byName(TBitmap::Create());
  byName->LoadFromResourceName(self, "REDOVERBLUE");
  TOwned<TBitmap> byId(TBitmap::Create());
  byId->LoadFromResourceID(self, 7);
  // Both resources must hold the same picture, 4 by 2 with red above blue.
  for (TBitmap* b : {byName.get(), byId.get()}) {
    EXPECT_EQ(b->GetWidth(), 4);
    EXPECT_EQ(b->GetHeight(), 2);
    EXPECT_EQ(b->GetPixelFormat(), pf24bit);
    EXPECT_EQ(ProbePixel(b, 3, 0), RGB(255, 0, 0));
    EXPECT_EQ(ProbePixel(b, 0, 1), RGB(0, 0, 255));
  }
  EXPECT_THROW(byName->LoadFromResourceName(self, "NOSUCHBITMAP"), EResNotFound);
  // A failed load leaves the earlier picture in place.
  EXPECT_EQ(byName->GetWidth(), 4);
}

TEST(Bitmap, AdoptedDibSectionsKeepTheirRowOrder) {
  for (int height : {2, -2}) {  // bottom-up, top-down
    BITMAPINFO bi{};
    // The sign of the height sets the row order: positive is bottom-up, negative is top-down.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    static_cast<std::uint32_t*>(bits)[0] = 0x00FF0000;  // red, first in memory
    TOwned<TBitmap> b(TBitmap::Create());
    // The bitmap takes the handle over, so the test does not delete it.
    b->SetHandle(h);
    EXPECT_EQ(b->GetPixelFormat(), pf32bit);
    // The first bytes in memory are row 0 of a top-down bitmap but the last row, here 1, of a
    // bottom-up one.
    int firstRow = height < 0 ? 0 : 1;
    EXPECT_EQ(b->ScanLine(firstRow), bits) << height;
    EXPECT_EQ(ProbePixel(b.get(), 0, firstRow), RGB(255, 0, 0)) << height;
  }
}
