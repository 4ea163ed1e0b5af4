// The drawing half of TPNGObject: drawing opaque, in one transparent colour or
// with per-pixel alpha, its palette, and conversions.
#include <cstring>
#include <memory>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/OwnedObject.h"
#include "framework/PaintBuffer.h"
#include "skins/PngChunks.h"
#include "skins/PngDataChunk.h"
#include "skins/PngExceptions.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngObject.h"
#include "skins/PngPixelAccess.h"

// Nothing is drawn until a header with a pixel store exists. TransparencyKind picks the route. The
// opaque route stretches the picture to the full rect, whereas DrawWithAlpha takes only the top
// left corner of rect and keeps the picture's own size.
void TPNGObject::Draw(TCanvas* canvas, const RECT& rect) {
  if (!HasHeader() || !HeaderChunk()->Pixels) return;
  TChunkIHDR* header = HeaderChunk();
  HDC dc = canvas->GetHandle();
  switch (TransparencyKind()) {
    case ptmBit:
      DrawWithTransparentColour(dc, rect);
      break;
    case ptmPartial:
      DrawWithAlpha(dc, rect);
      break;
    default:
      // DibInfo travels with the pixels, and its colour table gives indexed pixels their colours,
      // so entries changed by SetPalette show at the next draw.
      StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0, int(header->Width),
                    int(header->Height), header->Pixels, reinterpret_cast<const BITMAPINFO*>(&header->DibInfo),
                    DIB_RGB_COLORS, SRCCOPY);
  }
}

void TPNGObject::DrawWithAlpha(HDC dc, const RECT& rect) {
  const TChunkIHDR* header = HeaderChunk();
  const int w = int(header->Width), h = int(header->Height);
  // The background is blended in a kept buffer: a new section for every draw
  // costs its pages twice, mapping and unmapping them.
  TPaintBuffer buffer(w, h);
  if (!buffer.GetBits()) PngFail<EPNGOutMemory>(PngMessages::OutMemory);
  StretchBlt(buffer.GetDC(), 0, 0, w, h, dc, rect.left, rect.top, w, h, SRCCOPY);
  // GDI may batch its calls, so the copied background must be complete before the loop below reads
  // and writes the buffer's memory directly.
  GdiFlush();

  const uint32_t bitCount = header->StoredBitCount();
  const auto* trns = ChunkList->Find<TChunktRNS>();
  auto* out = static_cast<uint8_t*>(buffer.GetBits());
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = PixelRow(y);
    // The alpha plane holds one byte per pixel with no row padding: at width 10, row 2 starts at
    // byte 20. A picture without a plane passes null, and SourcePixel also receives the
    // transparency chunk's values when there is such a chunk.
    const uint8_t* alpha = header->AlphaPlane.empty() ? nullptr : header->AlphaPlane.data() + size_t(y) * w;
    uint8_t* o = out + size_t(y) * size_t(buffer.Stride());
    for (int x = 0; x < w; ++x, o += 4)
      BlendPixel(o, SourcePixel(row, alpha, x, bitCount, header->ColourType == COLOR_GRAYSCALEALPHA,
                                header->DibInfo.bmiColors, trns ? trns->AlphaValues : nullptr));
  }
  BitBlt(dc, rect.left, rect.top, w, h, buffer.GetDC(), 0, 0, SRCCOPY);
}

// Only grey and indexed pictures have a palette; other kinds return null. The handle is built on
// first use and kept in CachedPalette, so the caller must not delete it. The header must exist, as
// it is read without a check.
HPALETTE TPNGObject::GetPalette() {
  const TChunkIHDR* header = HeaderChunk();
  if (header->ColourType != COLOR_GRAYSCALE && header->ColourType != COLOR_PALETTE) return nullptr;
  if (!CachedPalette) {
    // Laid out like LOGPALETTE, which declares room for just one entry, but with space for all
    // 256; 0x300 is the version number GDI expects there.
    struct {
      WORD version, count;
      PALETTEENTRY entries[256];
    } palette{0x300, 256, {}};
    for (int i = 0; i < 256; ++i) {
      const RGBQUAD& c = header->DibInfo.bmiColors[i];
      palette.entries[i] = PALETTEENTRY{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
    }
    CachedPalette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
  }
  return CachedPalette;
}

// Copies colours into the DIB colour table and does not keep the handle. Entries beyond the number
// GDI returns stay as they were, so a failed call, which returns 0, changes no colour.
void TPNGObject::SetPalette(HPALETTE palette) {
  TChunkIHDR* header = HeaderChunk();
  if (header->ColourType != COLOR_GRAYSCALE && header->ColourType != COLOR_PALETTE) return;
  PALETTEENTRY entries[256]{};
  const UINT n = GetPaletteEntries(palette, 0, 256, entries);
  for (UINT i = 0; i < n && i < 256; ++i) {
    RGBQUAD& c = header->DibInfo.bmiColors[i];
    c.rgbBlue = entries[i].peBlue;
    c.rgbGreen = entries[i].peGreen;
    c.rgbRed = entries[i].peRed;
  }
  // The cache goes last because the handle passed in may be the cached one, as in GreyPngColours,
  // and must still exist while its entries are read above.
  DeleteCachedPalette();
}

void TPNGObject::Assign(TPersistent* source) {
  if (auto* png = dynamic_cast<TPNGObject*>(source)) {
    CopyPicture(*png);
    Changed(this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
    AssignBitmapHandle(bitmap->GetHandle(), bitmap->GetTransparent(),
                       COLORREF(ColorToRGB(bitmap->GetTransparentColor())));
    Changed(this);
  } else {
    TGraphic::Assign(source);
  }
}

void TPNGObject::AssignTo(TPersistent* dest) {
  if (auto* png = dynamic_cast<TPNGObject*>(dest)) {
    png->CopyPicture(*this);
    return;
  }
  // A destination that is no bitmap, or a picture without pixels, is left to the base class.
  auto* bitmap = dynamic_cast<TBitmap*>(dest);
  if (!bitmap || !HasHeader() || !HeaderChunk()->Pixels) {
    TGraphic::AssignTo(dest);
    return;
  }
  const TChunkIHDR* header = HeaderChunk();
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&header->DibInfo);
  HDC screen = GetDC(nullptr);
  // This gives a bitmap in the screen's format; the switch below then sets the pixel format
  // matching the stored depth. Only colours are copied, not the alpha plane, so a single
  // transparent colour is the one kind of transparency handed on.
  HBITMAP ddb = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, header->Pixels, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  bitmap->SetHandle(ddb);
  switch (header->StoredBitCount()) {
    case 1:
      bitmap->SetPixelFormat(pf1bit);
      break;
    case 4:
      bitmap->SetPixelFormat(pf4bit);
      break;
    case 8:
      bitmap->SetPixelFormat(pf8bit);
      break;
    case 24:
      bitmap->SetPixelFormat(pf24bit);
      break;
    case 32:
      bitmap->SetPixelFormat(pf32bit);
      break;
    default:
      break;
  }
  if (TransparencyKind() == ptmBit) {
    bitmap->SetTransparentColor(TColor(TransparentColour()));
    bitmap->SetTransparent(true);
  }
}

void TPNGObject::LoadFromClipboardFormat(WORD format, HANDLE data, HPALETTE palette) {
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->LoadFromClipboardFormat(format, data, palette);
  AssignBitmapHandle(bitmap->GetHandle(), false, 0);
  Changed(this);
}

// The picture is drawn onto a new bitmap of its own size, so any transparency is already merged
// with that bitmap's background in what reaches the clipboard.
void TPNGObject::SaveToClipboardFormat(WORD& format, HANDLE& data, HPALETTE& palette) {
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(GetWidth(), GetHeight());
  Draw(bitmap->GetCanvas(), RECT{0, 0, GetWidth(), GetHeight()});
  bitmap->SaveToClipboardFormat(format, data, palette);
}
