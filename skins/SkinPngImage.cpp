/*
 * Implements a PNG picture whose pixels live in a GDI bitmap held by the header chunk, with its
 * own chunk kinds, palette handling, resizing, scaled alpha drawing and conversion to bitmaps. The
 * header chunk is the shared state: it owns the device context, the bitmap, the palette, the
 * colour table and a separate alpha plane. StoreCreated, ColourTableChanged and SetPalette all end
 * in AdoptPalette, which keeps the palette and the colour table in step. Pixel rows are stored
 * bottom-up while alpha rows run top-down, one byte per pixel, so code that touches both must
 * index them differently. Most public operations check GetEmpty before they use the header.
 */
#include "skins/SkinPngImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Graphic.h"
#include "skins/PngPixelAccess.h"
#include "skins/PngStreamIO.h"

// --- layers --------------------------------------------------------------------

void TspPngLayerIHDR::CopyFrom(const TChunk& source) {
  // A cast to a reference would throw on a mismatch; the pointer form lets a foreign chunk be
  // ignored.
  if (!dynamic_cast<const TChunkIHDR*>(&source)) return;
  TChunkIHDR::CopyFrom(source);
  // Must follow the inherited copy: the owner builds a fresh GDI palette from the colours just
  // copied, so the two headers do not share a handle that each would delete.
  Owner->ColourTableChanged(*this);
}

void TspPngLayerPLTE::CopyFrom(const TChunk& source) {
  if (dynamic_cast<const TChunkPLTE*>(&source)) TChunkPLTE::CopyFrom(source);
}

bool TspPngLayerPLTE::WriteTo(TStream& stream) {
  // biClrUsed is the count AdoptPalette last stored. It is kept in EntryCount, so
  // ColourTableChanged also uses it from then on.
  if (EntryCount == 0) EntryCount = HeaderOf()->DibInfo.bmiHeader.biClrUsed;
  return TChunkPLTE::WriteTo(stream);
}

void TspPngLayergAMA::CopyFrom(const TChunk& source) {
  if (dynamic_cast<const TChunkgAMA*>(&source)) TChunkgAMA::CopyFrom(source);
}

void TspPngLayerpHYs::CopyFrom(const TChunk& source) {
  // Only another chunk of this class has the three decoded fields, so a plain chunk is skipped
  // entirely, payload included.
  const auto* s = dynamic_cast<const TspPngLayerpHYs*>(&source);
  if (!s) return;
  TChunk::CopyFrom(source);
  PixelsPerUnitX = s->PixelsPerUnitX;
  PixelsPerUnitY = s->PixelsPerUnitY;
  UnitSpecifier = s->UnitSpecifier;
}

// Compares the three colour channels exactly and returns the first match, so of two equal entries
// the lower index wins. The cap of 256 keeps the search within what an 8-bit index can address.
uint32_t TspPngLayertRNS::TransparentIndexOf(COLORREF colour) const {
  const TChunkIHDR* header = HeaderOf();
  const uint32_t used = std::min<uint32_t>(header->DibInfo.bmiHeader.biClrUsed, 256);
  for (uint32_t i = 0; i < used; ++i) {
    const RGBQUAD& c = header->DibInfo.bmiColors[i];
    if (c.rgbBlue == GetBValue(colour) && c.rgbGreen == GetGValue(colour) && c.rgbRed == GetRValue(colour)) return i;
  }
  // With 16 used entries a miss gives 16; with 256 it wraps to 0, so the result still fits in a
  // byte.
  return used % 256;
}

bool TspPngLayerpHYs::ReadFrom(TStream& stream, const char type[4], uint32_t size) {
  const bool ok = TChunk::ReadFrom(stream, type, size);
  // Any other size leaves the fields as they were, while the result still reports how the
  // inherited read went. Counts are most significant byte first: 00 00 0B 13 gives 11 * 256 + 19 =
  // 2835.
  if (size == 9) {
    PixelsPerUnitX = GetBigEndian32(Payload.data());
    PixelsPerUnitY = GetBigEndian32(Payload.data() + 4);
    UnitSpecifier = Payload[8];
  }
  return ok;
}

bool TspPngLayerpHYs::WriteTo(TStream& stream) {
  // The payload is rebuilt from the fields, so a change made to them after reading is what gets
  // written. It must have its 9 bytes before the writes below.
  ResizePayload(9);
  PutBigEndian32(Payload.data(), PixelsPerUnitX);
  PutBigEndian32(Payload.data() + 4, PixelsPerUnitY);
  Payload[8] = UnitSpecifier;
  return WritePayload(stream);
}

// --- picture -------------------------------------------------------------------

const std::vector<TChunkClass>& TspPngImage::ChunkClasses() const {
  // Built on the first call and shared by all pictures, since a reference to it is returned.
  static const std::vector<TChunkClass> classes{TspPngLayerIEND::StaticClass(), TspPngLayerIHDR::StaticClass(),
                                                TspPngLayerIDAT::StaticClass(), TspPngLayerPLTE::StaticClass(),
                                                TspPngLayergAMA::StaticClass(), TspPngLayertRNS::StaticClass(),
                                                TspPngLayerpHYs::StaticClass(), TspPngLayertIME::StaticClass(),
                                                TspPngLayertEXt::StaticClass(), TspPngLayerzTXt::StaticClass()};
  return classes;
}

void TspPngImage::LoadFromStream(TStream* stream) {
  ReadChunks(*stream);
  // Sent even when the reading stopped early, because the chunks may have changed all the same.
  Changed(this);
}

// The header test comes first so that HeaderChunk is not used when there is none.
bool TspPngImage::GetEmpty() const { return !HasHeader() || !HeaderChunk()->Pixels; }

void TspPngImage::AdoptPalette(TChunkIHDR& header, HPALETTE palette) {
  // A failed palette creation arrives here as null and leaves the previous palette and colours in
  // force.
  if (!palette) return;
  PALETTEENTRY entries[256]{};
  const UINT n = GetPaletteEntries(palette, 0, 256, entries);
  for (UINT i = 0; i < n; ++i)
    header.DibInfo.bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  // Only the first n table entries are overwritten; this count marks where the valid ones end.
  header.DibInfo.bmiHeader.biClrUsed = n;
  // The new palette is selected before the old one is deleted, because GDI should not be asked to
  // delete a palette that is still selected in a context. Adopting the current handle again must
  // not delete it, hence the comparison below.
  if (header.DC) {
    SelectPalette(header.DC, palette, FALSE);
    RealizePalette(header.DC);
  }
  if (header.Palette && header.Palette != palette) DeleteObject(header.Palette);
  header.Palette = palette;
}

namespace {

HPALETTE PaletteOf(const RGBQUAD* Colours, UINT Count) {
  // Has the layout of LOGPALETTE, whose own array is declared with one entry, with room for 256.
  // 0x300 is the version number GDI requires.
  struct {
    WORD version, count;
    PALETTEENTRY entries[256];
  } logical{0x300, WORD(Count), {}};
  for (UINT i = 0; i < Count && i < 256; ++i)
    logical.entries[i] = PALETTEENTRY{Colours[i].rgbRed, Colours[i].rgbGreen, Colours[i].rgbBlue, 0};
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical));
}

}  // namespace

// Gives a new store of at most 8 bits its starting palette; deeper stores have no colour table.
// Both branches bring the palette to the full number of entries the store can index, for example
// 16 for 4 bits.
void TspPngImage::StoreCreated(TChunkIHDR& header) {
  const uint32_t bits = header.StoredBitCount();
  if (bits == 0 || bits > 8 || !header.DC) return;
  const UINT entries = 1u << bits;
  HPALETTE palette = nullptr;
  if (header.ColourType == COLOR_PALETTE) {
    palette = CreateHalftonePalette(header.DC);
    if (palette) ResizePalette(palette, entries);
  } else {
    // A grey ramp of the file's depth, through the gamma lookup.
    const UINT levels = header.BitDepth >= 8 ? 256 : 1u << header.BitDepth;
    RGBQUAD ramp[256]{};
    for (UINT n = 0; n < levels; ++n) {
      // Spreads the levels evenly over 0 to 255 before the gamma lookup: a depth of 2 has 4
      // levels, which look up 0, 85, 170 and 255.
      const uint8_t level = GammaLut[MulDiv(int(n), 255, int(levels) - 1)];
      ramp[n] = RGBQUAD{level, level, level, 0};
    }
    palette = PaletteOf(ramp, levels);
    // Where the store is deeper than the samples, this adds entries past the ramp; ResizePalette
    // makes them black.
    if (palette) ResizePalette(palette, entries);
  }
  AdoptPalette(header, palette);
}

// Rebuilds the GDI palette after the colour table was altered. An indexed picture uses the entry
// count of its palette chunk if that is above zero; otherwise the full range of the store counts,
// such as 256 for 8 bits.
void TspPngImage::ColourTableChanged(TChunkIHDR& header) {
  const uint32_t bits = header.StoredBitCount();
  if (bits == 0 || bits > 8) return;
  UINT count = 1u << bits;
  if (header.ColourType == COLOR_PALETTE)
    if (const auto* plte = ChunkList->Find<TChunkPLTE>(); plte && plte->EntryCount > 0) count = plte->EntryCount;
  AdoptPalette(header, PaletteOf(header.DibInfo.bmiColors, count));
}

HPALETTE TspPngImage::GetPalette() { return HasHeader() ? HeaderChunk()->Palette : nullptr; }

void TspPngImage::SetPalette(HPALETTE palette) {
  if (!HasHeader() || !palette) return;
  TChunkIHDR& header = *HeaderChunk();
  const uint32_t bits = header.StoredBitCount();
  // On this return, as on the one above, the palette is not adopted and remains the caller's to
  // delete.
  if (bits == 0 || bits > 8) return;
  AdoptPalette(header, palette);
}

COLORREF TspPngImage::GetPixel(int x, int y) const { return GetEmpty() ? 0 : TPngPicture::GetPixel(x, y); }

void TspPngImage::SetPixel(int x, int y, COLORREF colour) {
  if (!GetEmpty()) TPngPicture::SetPixel(x, y, colour);
}

// Both setters crop or extend the picture through ResizeTo; they do not scale it.
void TspPngImage::SetWidth(int value) { ResizeTo(value, GetHeight()); }
void TspPngImage::SetHeight(int value) { ResizeTo(GetWidth(), value); }

// Builds the complete new store beside the old one and swaps it in at the end, so a failure to
// create it leaves the picture unchanged.
void TspPngImage::ResizeTo(int w, int h) {
  if (w <= 0 || h <= 0 || GetEmpty()) return;
  TChunkIHDR& header = *HeaderChunk();
  TPngDibInfo info = header.DibInfo;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes.
  const uint32_t stride = (header.StoredBitCount() * uint32_t(w) + 31) / 32 * 4;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP store =
      dc ? CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!store || !bits) {
    if (store) DeleteObject(store);
    if (dc) DeleteDC(dc);
    return;
  }
  SelectObject(dc, store);
  auto* pixels = static_cast<uint8_t*>(bits);
  std::memset(pixels, 0, size_t(stride) * size_t(h));
  const uint32_t rows = std::min<uint32_t>(uint32_t(h), header.Height);
  // The shorter of the two strides, so that neither the old row is read nor the new one written
  // past its end.
  const uint32_t bytes = std::min(stride, header.RowStride);
  // Row by image row: the store is bottom-up, and the top-left corner stays.
  for (uint32_t y = 0; y < rows; ++y)
    std::memcpy(pixels + size_t(stride) * (uint32_t(h) - 1 - y),
                header.Pixels + size_t(header.RowStride) * (header.Height - 1 - y), bytes);
  if (!header.AlphaPlane.empty()) {
    // Starts at 255 so that added pixels are opaque. Alpha rows have no padding, so the old width
    // is the source stride and the new width the target stride.
    std::vector<uint8_t> alpha(size_t(w) * size_t(h), 255);
    const uint32_t n = std::min<uint32_t>(uint32_t(w), header.Width);
    for (uint32_t y = 0; y < rows; ++y)
      std::memcpy(&alpha[size_t(y) * size_t(w)], &header.AlphaPlane[size_t(y) * header.Width], n);
    header.AlphaPlane.swap(alpha);
  }
  // The palette handle itself is kept; it only has to be selected into the new context before the
  // old one goes.
  if (header.Palette) {
    SelectPalette(dc, header.Palette, FALSE);
    RealizePalette(dc);
  }
  // The key's mask keeps the same corner, so that the key still hides exactly
  // the pixels whose samples were the key's.
  header.ResizeKeyMask(uint32_t(w), uint32_t(h));
  // The context goes first, since GDI does not delete a bitmap that is still selected in one.
  // Width and Height are replaced only after this point, because the copies above still need the
  // old size.
  DeleteDC(header.DC);
  DeleteObject(header.PixelStore);
  header.DC = dc;
  header.PixelStore = store;
  header.Pixels = pixels;
  header.RowStride = stride;
  header.Width = uint32_t(w);
  header.Height = uint32_t(h);
  header.DibInfo = info;
  Changed(this);
}

void TspPngImage::Draw(TCanvas* canvas, const RECT& rect) {
  if (GetEmpty()) return;
  TChunkIHDR* header = HeaderChunk();
  HDC dc = canvas->GetHandle();
  // Single-colour transparency and graded alpha have their own routines; a picture with neither is
  // stretched straight from its stored rows.
  switch (TransparencyKind()) {
    case ptmBit:
      DrawWithTransparentColour(dc, rect);
      break;
    case ptmPartial:
      DrawWithAlpha(dc, rect);
      break;
    default:
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, int(header->Width),
                    int(header->Height), header->Pixels, reinterpret_cast<const BITMAPINFO*>(&header->DibInfo),
                    DIB_RGB_COLORS, SRCCOPY);
  }
}

// Copies the background into a 32-bit buffer, blends the picture over it pixel by pixel, then
// copies the result back. Scaling picks a single source pixel for each target pixel, without
// smoothing.
void TspPngImage::DrawWithAlpha(HDC dc, const RECT& rect) {
  if (GetEmpty()) return;
  // Swapped edges are put in order, so such a rectangle is drawn unmirrored.
  const RECT r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
               std::max(rect.top, rect.bottom)};
  const int rw = r.right - r.left, rh = r.bottom - r.top;
  if (rw == 0 || rh == 0) return;
  const TChunkIHDR* header = HeaderChunk();
  const int w = int(header->Width), h = int(header->Height);
  const bool same = rw == w && rh == h;
  const double sx = same ? 1.0 : double(rw) / w, sy = same ? 1.0 : double(rh) / h;

  BITMAPINFO info{};
  // The negative height makes the buffer top-down, so row y starts at y * rw * 4.
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), rw, -rh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC buffer = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP section = buffer ? CreateDIBSection(buffer, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!section || !bits) {
    // Nothing drawn, and no error: the picture simply does not show.
    if (section) DeleteObject(section);
    if (buffer) DeleteDC(buffer);
    return;
  }
  HGDIOBJ old = SelectObject(buffer, section);
  BitBlt(buffer, 0, 0, rw, rh, dc, r.left, r.top, SRCCOPY);
  // GDI may batch its calls; the background must really be in the buffer before its memory is
  // accessed directly.
  GdiFlush();

  const uint32_t bitCount = header->StoredBitCount();
  const auto* trns = ChunkList->Find<TChunktRNS>();
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < rh; ++y) {
    // Truncated, then clamped: rounding can carry y / sy up to the height.
    const int srcY = std::min(int(std::trunc(y / sy)), h - 1);
    const uint8_t* row = PixelRow(srcY);
    const uint8_t* alpha = header->AlphaPlane.empty() ? nullptr : header->AlphaPlane.data() + size_t(srcY) * w;
    uint8_t* o = out + size_t(y) * rw * 4;
    for (int x = 0; x < rw; ++x, o += 4) {
      // Drawn at 32 pixels wide, a 16 pixel picture has sx = 2, so x = 5 gives 2.5 and reads
      // source column 2.
      const int srcX = std::min(int(std::trunc(x / sx)), w - 1);
      const TPngSourcePixel p = SourcePixel(row, alpha, srcX, bitCount, header->ColourType == COLOR_GRAYSCALEALPHA,
                                            header->DibInfo.bmiColors, trns ? trns->AlphaValues : nullptr);
      // Opaque and clear pixels are the common case of a skin picture.
      if (p.A == 255)
        o[0] = p.B, o[1] = p.G, o[2] = p.R;
      else if (p.A != 0)
        BlendPixel(o, p);
    }
  }
  BitBlt(dc, r.left, r.top, rw, rh, buffer, 0, 0, SRCCOPY);
  // The buffer's original bitmap goes back in first, so that the section is no longer selected
  // when it is deleted.
  SelectObject(buffer, old);
  DeleteObject(section);
  DeleteDC(buffer);
}

// Null, this class and bitmaps are handled here; any other source, including a PNG picture of
// another class, goes to the inherited method.
void TspPngImage::Assign(TPersistent* source) {
  if (!source) {
    ResetChunks();
    Changed(this);
  } else if (auto* png = dynamic_cast<TspPngImage*>(source)) {
    CopyPicture(*png);
    Changed(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    AssignBitmapHandle(bitmap->GetHandle(), bitmap->GetTransparent(),
                       COLORREF(ColorToRGB(bitmap->GetTransparentColor())));
    Changed(this);
  } else {
    TPngPicture::Assign(source);
  }
}

// For a bitmap, picks a pixel format, sizes the target and then draws the picture into it, so
// graded alpha ends up blended with the bitmap's own background.
void TspPngImage::AssignTo(TPersistent* dest) {
  if (auto* png = dynamic_cast<TspPngImage*>(dest)) {
    png->CopyPicture(*this);
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(dest);
  if (!bitmap) {
    TPngPicture::AssignTo(dest);
    return;
  }
  if (GetEmpty()) {
    bitmap->Assign(nullptr);
    return;
  }
  const TChunkIHDR* header = HeaderChunk();
  TPixelFormat format;
  if (TransparencyKind() == ptmPartial) {
    format = pf24bit;
  } else {
    switch (header->BitDepth) {
      case 1:
        format = pf1bit;
        break;
      case 2:
      case 4:
        // Bitmaps have no 2-bit format, so 2-bit pictures move up to 4 bits.
        format = pf4bit;
        break;
      case 8:
      case 16:
        // Only indexed pictures stay at 8 bits; grey ones of this depth become 24-bit.
        format = header->ColourType == COLOR_PALETTE ? pf8bit : pf24bit;
        break;
      default:
        throw Exception("");
    }
  }
  bitmap->SetPixelFormat(format);
  bitmap->SetSize(GetWidth(), GetHeight());
  Draw(bitmap->GetCanvas(), RECT{0, 0, GetWidth(), GetHeight()});
  if (TransparencyKind() == ptmBit) {
    bitmap->SetTransparentColor(TColor(TransparentColour()));
    bitmap->SetTransparent(true);
  }
}

void TspPngImage::LoadFromClipboardFormat(WORD, HANDLE, HPALETTE) {
  throw EInvalidGraphicOperation("Clipboard format not supported");
}

void TspPngImage::SaveToClipboardFormat(WORD&, HANDLE&, HPALETTE&) {
  throw EInvalidGraphicOperation("Clipboard format not supported");
}
