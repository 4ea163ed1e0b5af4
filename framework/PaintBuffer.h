// A back buffer for one double-buffered paint: a memory DC over a 32-bit
// top-down DIB section, cleared to zero (black, alpha 0) and clipped to the
// size asked for, exactly as a fresh section of that size would be.
//
// The sections are kept between paints and handed out again. A new section's
// pages are mapped on first touch and unmapped when it is deleted; under Wine,
// in a virtual machine, that costs about as much as the paint itself (3 ms
// for a 600 x 400 control), so a window that paints often would pay it on
// every paint. A buffer is taken on construction and given back on
// destruction; paints that nest get buffers of their own.
#pragma once

#include <windows.h>

#include <functional>

class TPaintBuffer {
public:
  TPaintBuffer(int Width, int Height);
  ~TPaintBuffer();
  TPaintBuffer(const TPaintBuffer&) = delete;
  TPaintBuffer& operator=(const TPaintBuffer&) = delete;

  HDC GetDC() const { return FDC; }
  // The pixels of row 0, with rows Stride() bytes apart (after GdiFlush).
  void* GetBits() const { return FBits; }
  int Stride() const { return FStride; }

private:
  int FSlot;  // the kept buffer in use, or -1 for one made for this paint alone
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  void* FBits = nullptr;
  int FStride = 0;
  int FSaved = 0;
};

// Paints through a back buffer of the target's size, copied in one go, so
// that a control repainted often does not flicker.
void PaintOffscreen(HDC dc, int width, int height, const std::function<void(HDC)>& paint);
