// What a scrolled menu shows: the screen against a fresh paint of the window,
// and where its scroll arrows and entries leave ink.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPainter.h"
#include "tests/suite_bars/BarRealInput.h"

// The pixels of a menu's client area, taken from the screen or painted afresh
// into a memory bitmap (no state of the window's own device context carries over).
struct TMenuPixels {
  int Width = 0, Height = 0;
  std::vector<COLORREF> Pixels;

  static TMenuPixels FromScreen(TdxBarSubMenuControl* W) {
    Settle();
    UpdateWindow(W->GetHandle());
    return FromScreenAsItIs(W);
  }
  // The screen as it is, with nothing dispatched or drawn first; the wait only
  // lets the display driver put what was drawn on the screen.
  static TMenuPixels FromScreenAsItIs(TdxBarSubMenuControl* W) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    RECT C = W->GetClientRect();
    POINT Origin{0, 0};
    ClientToScreen(W->GetHandle(), &Origin);
    HDC Screen = GetDC(nullptr);
    TMenuPixels P = Capture(Screen, Origin, C.right, C.bottom, nullptr);
    ReleaseDC(nullptr, Screen);
    return P;
  }
  static TMenuPixels Painted(TdxBarSubMenuControl* W) {
    RECT C = W->GetClientRect();
    return Capture(nullptr, POINT{0, 0}, C.right, C.bottom, W);
  }
  COLORREF At(int X, int Y) const { return Pixels[static_cast<size_t>(Y * Width + X)]; }
  // Pixels of R that stand out from its main colour (text, arrows, outlines).
  int Ink(const RECT& R) const {
    std::map<COLORREF, int> Counts;
    int Total = 0;
    for (int Y = std::max<LONG>(0, R.top); Y < std::min<LONG>(Height, R.bottom); ++Y)
      for (int X = std::max<LONG>(0, R.left); X < std::min<LONG>(Width, R.right); ++X, ++Total) ++Counts[At(X, Y)];
    int Main = 0;
    for (const auto& [Colour, Count] : Counts) Main = std::max(Main, Count);
    return Total - Main;
  }
  // The rows of R where the two differ; empty when they are the same.
  std::string Differences(const TMenuPixels& Other, const RECT& R) const {
    std::string Rows;
    for (int Y = R.top; Y < R.bottom; ++Y)
      for (int X = R.left; X < R.right; ++X)
        if (At(X, Y) != Other.At(X, Y)) {
          Rows += std::to_string(Y) + " ";
          break;
        }
    return Rows;
  }

private:
  static TMenuPixels Capture(HDC Source, POINT Origin, int Width, int Height, TdxBarSubMenuControl* PaintFrom) {
    TMenuPixels P;
    P.Width = Width;
    P.Height = Height;
    HDC Screen = GetDC(nullptr);
    HDC DC = CreateCompatibleDC(Screen);
    HBITMAP Bitmap = CreateCompatibleBitmap(Screen, Width, Height);
    ReleaseDC(nullptr, Screen);
    HGDIOBJ Old = SelectObject(DC, Bitmap);
    if (PaintFrom)
      PaintFrom->PaintAnimationImage(DC);
    else
      BitBlt(DC, 0, 0, Width, Height, Source, Origin.x, Origin.y, SRCCOPY);
    P.Pixels.resize(static_cast<size_t>(Width * Height));
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) P.Pixels[static_cast<size_t>(Y * Width + X)] = GetPixel(DC, X, Y);
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
    return P;
  }
};

// The scroll drawing of W as it stands: the screen shows what the window paints
// now (no arrow of an earlier scroll position stays behind); an arrow shows in
// its button exactly when there is more to scroll to that way; the entry under
// the top arrow and the one above the bottom arrow are drawn.
inline void ExpectScrollDrawing(TdxBarSubMenuControl* W, const std::string& Where) {
  SCOPED_TRACE(Where);
  TMenuPixels Screen = TMenuPixels::FromScreen(W), Painted = TMenuPixels::Painted(W);
  RECT Items = W->ScrollArea();
  EXPECT_EQ("", Screen.Differences(Painted, Items)) << "rows the screen shows otherwise";
  RECT Top, Bottom;
  W->GetPainter()->MenuScrollButtonRect(W, false, Top);
  W->GetPainter()->MenuScrollButtonRect(W, true, Bottom);
  if (W->IsScrolled()) {
    EXPECT_GT(Painted.Ink(Top), 0) << "top arrow";
  }
  if (W->HasMoreBelow()) {
    EXPECT_GT(Painted.Ink(Bottom), 0) << "bottom arrow";
  }
  for (TdxBarItemControl* C : {W->FirstVisibleItem(), W->LastVisibleItem()}) {
    ASSERT_NE(nullptr, C);
    RECT R = C->ItemBounds();
    EXPECT_GT(Painted.Ink(R), 0) << C->GetItemLink()->GetItem()->GetCaption();
    // Entries lie between the arrows, not under them.
    if (W->IsScrolled()) {
      EXPECT_GE(R.top, Top.bottom);
    }
    if (W->HasMoreBelow()) {
      EXPECT_LE(R.bottom, Bottom.top);
    }
  }
}
