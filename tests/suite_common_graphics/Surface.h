// A 32-bit memory bitmap with a suite canvas over it, and its pixels read straight
// from the bitmap's bits (device coordinates, whatever origin or clip the DC has).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/OwnedObject.h"
#include "suite/common/cxCanvas.h"

// Gives tests a bitmap in memory to draw on through a canvas or its DC, and reads the outcome back
// pixel by pixel. Clear writes the rows directly; Raw flushes GDI and reads them, and Pixel, All
// and InkOf build on it. The RECT operators at the end let GoogleTest compare and print
// rectangles.
struct TSurface {
  TSurface(int Width, int Height, TColor Fill = clWhite) : Bitmap(TBitmap::Create()) {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(Width, Height);
    Canvas.reset(TcxCanvas::Create(Bitmap->GetCanvas()));
    Clear(Fill);
  }
  void Clear(TColor Fill) {
    for (int y = 0; y < Bitmap->GetHeight(); ++y) {
      auto* row = static_cast<std::uint32_t*>(Bitmap->ScanLine(y));
      // ColorToRGB resolves system colours first; red and blue then swap places for the bitmap's
      // layout, so 0x0000FF is stored as 0xFF0000 with a zero top byte.
      const std::uint32_t rgb = static_cast<std::uint32_t>(ColorToRGB(Fill));
      for (int x = 0; x < Bitmap->GetWidth(); ++x)
        row[x] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
  }
  // 0x00BBGGRR, as GetPixel answers.
  COLORREF Pixel(int X, int Y) {
    const std::uint32_t v = Raw(X, Y);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // The stored 32-bit value, AARRGGBB.
  std::uint32_t Raw(int X, int Y) {
    // GDI may batch drawing calls; without the flush the bits could still lack the latest output.
    GdiFlush();
    return static_cast<std::uint32_t*>(Bitmap->ScanLine(Y))[X];
  }
  HDC DC() { return Canvas->DeviceContext(); }
  // Row by row from the top, so pixel (x, y) is element y * width + x. The top byte is masked off
  // to compare colours alone.
  std::vector<std::uint32_t> All() {
    std::vector<std::uint32_t> v;
    for (int y = 0; y < Bitmap->GetHeight(); ++y)
      for (int x = 0; x < Bitmap->GetWidth(); ++x) v.push_back(Raw(x, y) & 0xFFFFFF);
    return v;
  }

  // Declared before Canvas, so it is destroyed after the canvas that draws on it.
  TOwned<TBitmap> Bitmap;
  TOwned<TcxCanvas> Canvas;
};

inline COLORREF Rgb(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)); }

inline bool operator==(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}
inline void PrintTo(const RECT& R, std::ostream* Os) {
  *Os << "(" << R.left << ", " << R.top << ", " << R.right << ", " << R.bottom << ")";
}

// How many pixels have one colour, and their bounding box.
struct TInk {
  int count = 0;
  // Starts inside out, so the first hit sets all four sides; with count 0 it stays that way and is
  // no usable rectangle.
  RECT box{10000, 10000, -1, -1};
};

inline TInk InkOf(TSurface& S, COLORREF Color, RECT Within = RECT{0, 0, 100000, 100000}) {
  TInk ink;
  // Limits the scan to the bitmap, because Raw doesn't check its coordinates.
  const int w = std::min<int>(S.Bitmap->GetWidth(), Within.right),
            h = std::min<int>(S.Bitmap->GetHeight(), Within.bottom);
  for (int y = std::max<int>(Within.top, 0); y < h; ++y)
    for (int x = std::max<int>(Within.left, 0); x < w; ++x)
      if (S.Pixel(x, y) == Color) {
        ++ink.count;
        ink.box.left = std::min<LONG>(ink.box.left, x);
        ink.box.top = std::min<LONG>(ink.box.top, y);
        // Right and bottom are exclusive: a single pixel at (3, 4) gives the box (3, 4, 4, 5).
        ink.box.right = std::max<LONG>(ink.box.right, x + 1);
        ink.box.bottom = std::max<LONG>(ink.box.bottom, y + 1);
      }
  return ink;
}
