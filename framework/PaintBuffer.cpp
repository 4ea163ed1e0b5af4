#include "framework/PaintBuffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "framework/DibFormat.h"

namespace {

// Beyond this a buffer is made for its paint alone: a screen of 2560 x 1600.
constexpr long long kMaxKeptPixels = 2560LL * 1600LL;

struct TSlot {
  HDC DC = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  void* Bits = nullptr;
  int Width = 0, Height = 0;
  bool Busy = false;
};

struct TPool {
  std::mutex Lock;
  std::array<TSlot, 6> Slots;
  ~TPool() {
    for (TSlot& S : Slots)
      if (S.DC) {
        SelectObject(S.DC, S.Old);
        DeleteObject(S.Bitmap);
        DeleteDC(S.DC);
      }
  }
};

TPool& Pool() {
  static TPool P;
  return P;
}

HBITMAP MakeSection(int Width, int Height, void** Bits) {
  TDibLayout Layout;
  Layout.Width = Width;
  Layout.Height = Height;
  Layout.TopDown = true;
  Layout.BitCount = 32;
  return CreateDibSection(Layout, Bits);
}

// Gives the slot a section of at least Width x Height; false when none could be made.
bool Fit(TSlot& S, int Width, int Height) {
  if (S.DC && S.Width >= Width && S.Height >= Height) return true;
  const int W = std::max(S.Width, Width), H = std::max(S.Height, Height);
  void* Bits = nullptr;
  HBITMAP Made = MakeSection(W, H, &Bits);
  if (!Made) return false;
  if (!S.DC) {
    S.DC = CreateCompatibleDC(nullptr);
    if (!S.DC) {
      DeleteObject(Made);
      return false;
    }
    S.Old = SelectObject(S.DC, Made);
  } else {
    SelectObject(S.DC, Made);
    DeleteObject(S.Bitmap);
  }
  S.Bitmap = Made;
  S.Bits = Bits;
  S.Width = W;
  S.Height = H;
  return true;
}

// A free kept slot fitted to the size, or -1.
int TakeSlot(int Width, int Height, bool* IsFresh) {
  if (static_cast<long long>(Width) * Height > kMaxKeptPixels) return -1;
  TPool& P = Pool();
  std::lock_guard Guard(P.Lock);
  int Best = -1;
  long long BestArea = 0;
  // The smallest free buffer that is big enough; else an empty slot, so that
  // windows of different shapes each keep one; else the largest free one, grown.
  for (int I = 0; I < static_cast<int>(P.Slots.size()); ++I) {
    const TSlot& S = P.Slots[I];
    if (S.Busy || !S.DC || S.Width < Width || S.Height < Height) continue;
    const long long Area = static_cast<long long>(S.Width) * S.Height;
    if (Best < 0 || Area < BestArea) Best = I, BestArea = Area;
  }
  for (int I = 0; I < static_cast<int>(P.Slots.size()) && Best < 0; ++I)
    if (!P.Slots[I].DC) Best = I;
  if (Best < 0) {
    int Largest = -1;
    long long LargestArea = -1;
    for (int I = 0; I < static_cast<int>(P.Slots.size()); ++I) {
      const TSlot& S = P.Slots[I];
      const long long Area = static_cast<long long>(S.Width) * S.Height;
      if (!S.Busy && Area > LargestArea) Largest = I, LargestArea = Area;
    }
    Best = Largest;
  }
  if (Best < 0) return -1;
  const bool Fresh = !P.Slots[Best].DC || P.Slots[Best].Width < Width || P.Slots[Best].Height < Height;
  if (!Fit(P.Slots[Best], Width, Height)) return -1;
  P.Slots[Best].Busy = true;
  *IsFresh = Fresh;
  return Best;
}

}  // namespace

TPaintBuffer::TPaintBuffer(int Width, int Height) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  bool Fresh = false;
  FSlot = TakeSlot(Width, Height, &Fresh);
  if (FSlot >= 0) {
    const TSlot& S = Pool().Slots[FSlot];
    FDC = S.DC;
    FBits = S.Bits;
    FStride = S.Width * 4;
    FSaved = SaveDC(FDC);
    // Drawing and clip questions see the size asked for, as on a section of that size.
    IntersectClipRect(FDC, 0, 0, Width, Height);
    // What the last paint left there must not show where this one draws nothing.
    if (!Fresh) {
      GdiFlush();
      auto* Row = static_cast<std::uint8_t*>(FBits);
      for (int Y = 0; Y < Height; ++Y, Row += FStride) std::memset(Row, 0, static_cast<std::size_t>(Width) * 4);
    }
    return;
  }
  FBitmap = MakeSection(Width, Height, &FBits);
  FDC = CreateCompatibleDC(nullptr);
  if (FBitmap) FOld = SelectObject(FDC, FBitmap);
  FStride = Width * 4;
}

TPaintBuffer::~TPaintBuffer() {
  if (FSlot >= 0) {
    RestoreDC(FDC, FSaved);
    TPool& P = Pool();
    std::lock_guard Guard(P.Lock);
    P.Slots[FSlot].Busy = false;
    return;
  }
  if (FOld) SelectObject(FDC, FOld);
  if (FBitmap) DeleteObject(FBitmap);
  DeleteDC(FDC);
}

void PaintOffscreen(HDC dc, int width, int height, const std::function<void(HDC)>& paint) {
  TPaintBuffer buffer(width, height);
  paint(buffer.GetDC());
  BitBlt(dc, 0, 0, width, height, buffer.GetDC(), 0, 0, SRCCOPY);
}
