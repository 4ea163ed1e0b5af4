/*
 * Changes pictures for a disabled look and prepares pictures and positions for buttons.
 * DrawPngWithOptions ties the first part together: it copies the picture, runs FadePngAlpha and
 * GreyPngColours on the copy as the options ask, and draws the result, so the caller's picture
 * stays unchanged. Called directly, those two functions alter the picture they are given. Colours
 * and alpha are handled apart, since alpha lives in a plane of its own.
 */
#include "skins/PngFunctions.h"

#include <cmath>
#include <memory>
#include <vector>

#include <commctrl.h>

#include "framework/Bitmap.h"
#include "framework/DrawingHelpers.h"
#include "framework/ImageList.h"
#include "framework/OwnedObject.h"
#include "skins/PngChunks.h"
#include "skins/PngHeaderChunk.h"
#include "skins/PngObject.h"

namespace {

// Nearest integer, halves to the even neighbour.
inline int RoundEven(double v) { return int(std::nearbyint(v)); }

// Level 255 leaves a as it is, since the factor becomes 256/256. At level 127, 200 becomes 100,
// and 255 gives 127.5, which rounds to the even 128.
uint8_t ScaleAlpha(uint8_t a, uint8_t level) { return uint8_t(RoundEven(a / 256.0 * (level + 1))); }

// Mixes each channel with the weighted grey of all three. For (200, 100, 100) the grey is 130:
// amount 255 makes every channel 130, while amount 127 turns 200 into 100 + 65 = 165. The grey is
// computed before any channel is overwritten.
void GreyChannel(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t amount) {
  const int grey = RoundEven(0.30 * r + 0.59 * g + 0.11 * b) & 0xFF;
  auto mix = [&](uint8_t c) {
    return uint8_t((RoundEven(c / 256.0 * (255 - amount)) + RoundEven(grey / 256.0 * (amount + 1))) % 256);
  };
  r = mix(r);
  g = mix(g);
  b = mix(b);
}

}  // namespace

void FadePngAlpha(TPngPicture* png, uint8_t level) {
  TChunkIHDR* header = png->HeaderChunk();
  if (!header || !header->Pixels) return;
  const int w = int(header->Width), h = int(header->Height);
  // Taken before the picture changes kind, which ends its colour key.
  std::vector<bool> hidden;
  if (png->TransparencyKind() == ptmBit) {
    hidden.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) hidden[size_t(y) * w + x] = png->IsKeyPixel(x, y);
  }
  // The vector stays empty for a picture without a single transparent colour, and then no pixel
  // counts as hidden.
  auto isHidden = [&](int x, int y) { return !hidden.empty() && hidden[size_t(y) * w + x]; };
  switch (header->ColourType) {
    case COLOR_GRAYSCALE:
    case COLOR_PALETTE: {
      // Rebuilt as RGBA (a picture of the same class) through a blank 24-bit bitmap of the same size.
      TOwned<TPngPicture> rgba(TClassOf<TPngPicture>(png->ClassType()).Create());
      BITMAPINFO info{};
      info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP blank = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      rgba->AssignBitmapHandle(blank, false, 0);
      if (blank) DeleteObject(blank);
      rgba->AddAlphaPlane();
      for (int y = 0; y < h; ++y) {
        uint8_t* alpha = rgba->AlphaRow(y);
        for (int x = 0; x < w; ++x) {
          const COLORREF c = png->GetPixel(x, y);
          rgba->SetPixel(x, y, c);
          // The new plane gets its final values here, with level itself for visible pixels. The
          // return below keeps the scaling loop at the end from being applied on top.
          alpha[x] = isHidden(x, y) ? 0 : level;
        }
      }
      png->Assign(rgba.get());
      return;
    }
    case COLOR_RGB:
      png->AddAlphaPlane();
      break;
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA:
      break;
    default:
      return;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* alpha = png->AlphaRow(y);
    for (int x = 0; x < w; ++x) alpha[x] = isHidden(x, y) ? 0 : ScaleAlpha(alpha[x], level);
  }
}

void GreyPngColours(TPngPicture* png, uint8_t amount) {
  TChunkIHDR* header = png->HeaderChunk();
  if (!header || !header->Pixels) return;
  switch (header->ColourType) {
    case COLOR_PALETTE: {
      // This is the picture's own cached palette. It is greyed in place, and SetPalette then
      // copies the entries into the colour table that drawing uses.
      HPALETTE palette = png->GetPalette();
      PALETTEENTRY entries[256]{};
      const UINT n = GetPaletteEntries(palette, 0, 256, entries);
      for (UINT i = 0; i < n; ++i) GreyChannel(entries[i].peRed, entries[i].peGreen, entries[i].peBlue, amount);
      SetPaletteEntries(palette, 0, n, entries);
      png->SetPalette(palette);
      break;
    }
    case COLOR_RGB:
    case COLOR_RGBALPHA:
      for (int y = 0; y < int(header->Height); ++y) {
        uint8_t* row = png->PixelRow(y);
        // Pixels are three bytes in the order blue, green, red, so pixel 2 has its red at byte 8.
        for (uint32_t x = 0; x < header->Width; ++x) GreyChannel(row[x * 3 + 2], row[x * 3 + 1], row[x * 3], amount);
      }
      break;
    default:
      break;
  }
}

void DrawPngWithOptions(TPNGObject* png, TCanvas* canvas, const RECT& rect, TPngOptions options) {
  if (options.Empty()) {
    png->Draw(canvas, rect);
    return;
  }
  TOwned<TPNGObject> copy(TPNGObject::Create());
  copy->Assign(png);
  // Fading comes first and turns an indexed picture into RGBA, so the greying then works on pixel
  // rows instead of a palette.
  if (options.Contains(pngBlendOnDisabled)) FadePngAlpha(copy.get(), 127);
  if (options.Contains(pngGrayscaleOnDisabled)) GreyPngColours(copy.get(), 255);
  copy->Draw(canvas, rect);
}

void PngFromImageListIcon(TPNGObject* png, TCustomImageList* images, int index) {
  HICON icon = ImageList_GetIcon(images->GetHandle(), index, ILD_NORMAL);
  if (!icon) return;
  ICONINFO info{};
  // GetIconInfo creates both bitmaps for the caller: the colour bitmap is handed to the TBitmap,
  // and the mask is deleted below. If the call fails, png keeps its old picture and only the icon
  // is destroyed.
  if (GetIconInfo(icon, &info)) {
    auto colour = MakeOwned<TBitmap>();
    colour->SetHandle(info.hbmColor);
    colour->SetPixelFormat(pf24bit);
    png->Assign(colour.get());
    png->AddAlphaPlane();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    for (int y = 0; y < png->GetHeight(); ++y) {
      uint8_t* alpha = png->AlphaRow(y);
      for (int x = 0; x < png->GetWidth(); ++x) alpha[x] = ::GetPixel(dc, x, y) == RGB(0, 0, 0) ? 255 : 0;
    }
    // The mask must be out of the device context before it is deleted, as GDI does not delete a
    // selected bitmap.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
}

void LayOutPngButton(TCanvas* canvas, TPNGObject* png, const RECT& client, bool pressed, bool down,
                     const std::string& caption, TButtonLayout layout, int margin, int spacing, UINT textFlags,
                     POINT& glyphPos, RECT& textRect) {
  // Without a picture the glyph counts as 0 by 0, so the caption is still laid out.
  const SIZE glyph{png ? png->GetWidth() : 0, png ? png->GetHeight() : 0};
  CalcButtonLayout(canvas, client, glyph, caption, layout, margin, spacing, textFlags, glyphPos, textRect);
  // A button both pressed and down moves by one pixel, not two.
  if (pressed || down) {
    glyphPos.x += 1;
    glyphPos.y += 1;
    OffsetRect(&textRect, 1, 1);
  }
}
