/*
 * Draws a bitmap onto a canvas so that the pixels of one colour leave the background showing. The
 * three bitmap functions lead into one another: the two unscaled ones compute rectangles, and
 * StretchBitmapTransparent fills in missing sizes, settles the colour and picks a plain stretch or
 * the masked one. The masked stretch works on bare device contexts: it builds the picture in an
 * off-screen copy of the destination and copies it back in one go.
 */
#include "skins/TransparentBitmap.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"

bool PointInRect(POINT p, const RECT& r) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

void StretchBltTransparent(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                           HPALETTE palette, COLORREF transparent) {
  HPALETTE oldDestPal = nullptr, oldSrcPal = nullptr, oldWorkPal = nullptr;
  // The old palettes are kept so that both contexts can be handed back as they came.
  if (palette) {
    oldDestPal = SelectPalette(dest, palette, TRUE);
    RealizePalette(dest);
    oldSrcPal = SelectPalette(source, palette, FALSE);
    RealizePalette(source);
  }
  // A copy of the source area, its mask (transparent pixels white) and the inverse.
  HDC copyDC = CreateCompatibleDC(dest), maskDC = CreateCompatibleDC(dest), workDC = CreateCompatibleDC(dest);
  // Made compatible with dest, not copyDC: a new memory context holds a monochrome bitmap, and a
  // bitmap made to match it would lose the colours.
  HBITMAP copyBmp = CreateCompatibleBitmap(dest, sw, sh);
  HBITMAP maskBmp = CreateBitmap(sw, sh, 1, 1, nullptr);
  HBITMAP workBmp = CreateCompatibleBitmap(dest, w, h);
  HGDIOBJ oldCopy = SelectObject(copyDC, copyBmp), oldMask = SelectObject(maskDC, maskBmp),
          oldWork = SelectObject(workDC, workBmp);
  if (palette) {
    SelectPalette(copyDC, palette, FALSE);
    oldWorkPal = SelectPalette(workDC, palette, TRUE);
    RealizePalette(workDC);
  }
  BitBlt(copyDC, 0, 0, sw, sh, source, sx, sy, SRCCOPY);
  const COLORREF oldBack = SetBkColor(copyDC, transparent);
  // A blit from colour to monochrome turns pixels equal to the source context's background colour
  // white and the rest black, which is why that colour was set to the transparent one just before.
  BitBlt(maskDC, 0, 0, sw, sh, copyDC, 0, 0, SRCCOPY);
  SetBkColor(copyDC, oldBack);
  // Work = destination where the mask is white; source copy = black there.
  const COLORREF oldWorkBack = SetBkColor(workDC, RGB(255, 255, 255));
  const COLORREF oldWorkText = SetTextColor(workDC, RGB(0, 0, 0));
  BitBlt(workDC, 0, 0, w, h, dest, x, y, SRCCOPY);
  // ANDing with white keeps the destination pixel and with black clears it, leaving black holes
  // where the opaque pixels go.
  StretchBlt(workDC, 0, 0, w, h, maskDC, 0, 0, sw, sh, SRCAND);
  BitBlt(maskDC, 0, 0, sw, sh, nullptr, 0, 0, DSTINVERT);
  const COLORREF oldCopyBack = SetBkColor(copyDC, RGB(255, 255, 255));
  const COLORREF oldCopyText = SetTextColor(copyDC, RGB(0, 0, 0));
  BitBlt(copyDC, 0, 0, sw, sh, maskDC, 0, 0, SRCAND);
  SetBkColor(copyDC, oldCopyBack);
  SetTextColor(copyDC, oldCopyText);
  // Each pixel is black in one of the two pictures, so OR joins them unchanged.
  StretchBlt(workDC, 0, 0, w, h, copyDC, 0, 0, sw, sh, SRCPAINT);
  SetBkColor(workDC, oldWorkBack);
  SetTextColor(workDC, oldWorkText);
  BitBlt(dest, x, y, w, h, workDC, 0, 0, SRCCOPY);

  if (palette) {
    SelectPalette(workDC, oldWorkPal, TRUE);
    SelectPalette(source, oldSrcPal, FALSE);
    SelectPalette(dest, oldDestPal, TRUE);
  }
  // A bitmap has to be selected out of its context before it can be deleted.
  SelectObject(workDC, oldWork);
  SelectObject(maskDC, oldMask);
  SelectObject(copyDC, oldCopy);
  DeleteObject(workBmp);
  DeleteObject(maskBmp);
  DeleteObject(copyBmp);
  DeleteDC(workDC);
  DeleteDC(maskDC);
  DeleteDC(copyDC);
}

void StretchBitmapTransparent(TCanvas* canvas, RECT dest, TBitmap* bitmap, RECT source, TColor transparent) {
  // For a bitmap 16 wide, a destination from left 10 to right 10 becomes 10 to 26.
  if (dest.right - dest.left < 1) dest.right = dest.left + bitmap->GetWidth();
  if (dest.bottom - dest.top < 1) dest.bottom = dest.top + bitmap->GetHeight();
  if (source.right - source.left < 1 || source.bottom - source.top < 1)
    source = RECT{0, 0, bitmap->GetWidth(), bitmap->GetHeight()};
  const bool mono = bitmap->GetMonochrome();
  HDC dc = canvas->GetHandle();
  // Matters for the opaque copy, which stretches straight into this context: the default mode
  // would AND dropped lines into their neighbours and darken a shrunken picture.
  if (!mono) SetStretchBltMode(dc, STRETCH_DELETESCANS);
  TCanvas* from = bitmap->GetCanvas();
  from->Lock();
  const int w = dest.right - dest.left, h = dest.bottom - dest.top;
  const int sw = source.right - source.left, sh = source.bottom - source.top;
  if (transparent == clNone) {
    StretchBlt(dc, dest.left, dest.top, w, h, from->GetHandle(), source.left, source.top, sw, sh,
               canvas->GetCopyMode());
  } else {
    if (transparent == clDefault) transparent = from->GetPixels(0, bitmap->GetHeight() - 1);
    if (mono) transparent = clWhite;
    StretchBltTransparent(dc, dest.left, dest.top, w, h, from->GetHandle(), source.left, source.top, sw, sh,
                          bitmap->GetPalette(), COLORREF(ColorToRGB(transparent)));
  }
  from->Unlock();
}

// Source {4, 4, 20, 20} drawn at x 100 covers 100 to 116, so nothing is scaled.
void DrawBitmapRectTransparent(TCanvas* canvas, int x, int y, const RECT& source, TBitmap* bitmap, TColor transparent) {
  StretchBitmapTransparent(canvas, RECT{x, y, x + source.right - source.left, y + source.bottom - source.top}, bitmap,
                           source, transparent);
}

void DrawBitmapTransparent(TCanvas* canvas, int x, int y, TBitmap* bitmap, TColor transparent) {
  DrawBitmapRectTransparent(canvas, x, y, RECT{0, 0, bitmap->GetWidth(), bitmap->GetHeight()}, bitmap, transparent);
}
