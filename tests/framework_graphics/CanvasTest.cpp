// The canvas over a memory bitmap: primitives, tools seen by raw GDI, clipping
// and text.
#include <windows.h>
#include <gtest/gtest.h>

#include <thread>

#include "PixelProbe.h"
#include "framework/Canvas.h"

// The probes include boundary pixels so that an off-by-one in a primitive shows. Rectangle(2, 2,
// 12, 12) leaves out its right and bottom edge, so its red border runs from 2 to 11: (11, 7) is
// red while (12, 12) stays white.
TEST(Canvas, PrimitivesDrawWithPenAndBrush) {
  TOwned<TBitmap> bmp(MakeBitmap(40, 40, clWhite));
  TCanvas* c = bmp->GetCanvas();
  c->GetPen()->SetColor(clRed);
  c->GetBrush()->SetColor(clBlue);
  c->Rectangle(2, 2, 12, 12);
  // Cleared after the rectangle is drawn, so the rectangle is filled blue and the ellipse is
  // outlined only.
  c->GetBrush()->SetStyle(bsClear);
  c->Ellipse(20, 20, 36, 36);
  // GDI lines stop one pixel short of their end point: this one paints x from 0 to 29, which is
  // why (29, 38) is expected red and (30, 38) white.
  c->MoveTo(0, 38);
  c->LineTo(30, 38);
  const struct {
    int x, y;
    COLORREF want;
  } probes[] = {
      {2, 2, RGB(255, 0, 0)},       {11, 7, RGB(255, 0, 0)}, {6, 6, RGB(0, 0, 255)},   {12, 12, RGB(255, 255, 255)},
      {28, 28, RGB(255, 255, 255)},  // clear brush leaves the ellipse's inside alone
      {20, 28, RGB(255, 0, 0)},     {0, 38, RGB(255, 0, 0)}, {29, 38, RGB(255, 0, 0)}, {30, 38, RGB(255, 255, 255)},
  };
  for (auto& p : probes) EXPECT_EQ(ProbePixel(bmp.get(), p.x, p.y), p.want) << p.x << "," << p.y;
  // The pen position is the requested end point, even though the pixel there was not painted.
  EXPECT_EQ(c->GetPenPos().x, 30);
}

TEST(Canvas, RawGdiOnTheHandleSeesTheSelectedTools) {
  TOwned<TBitmap> bmp(MakeBitmap(20, 20, clWhite));
  TCanvas* c = bmp->GetCanvas();
  c->GetBrush()->SetColor(clLime);
  c->GetPen()->SetColor(clNavy);
  HDC dc = c->GetHandle();
  // Comparing handles, not colours, shows that the canvas's own tool objects are current in the
  // device context, so plain GDI calls on it draw with them.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c->GetBrush()->GetHandle());
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), c->GetPen()->GetHandle());
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), c->GetFont()->GetHandle());
  ::Rectangle(dc, 0, 0, 10, 10);
  EXPECT_EQ(ProbePixel(bmp.get(), 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(ProbePixel(bmp.get(), 0, 0), RGB(0, 0, 128));

  // A tool changed after the handle was read is selected into it at once.
  dc = c->GetHandle();
  // The handle read above stays in use on purpose; the checks below look at that same device
  // context, so the change has to reach it without the test fetching it again.
  c->GetBrush()->SetColor(clFuchsia);
  c->GetPen()->SetMode(pmXor);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c->GetBrush()->GetHandle());
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  ::PatBlt(dc, 12, 12, 4, 4, PATCOPY);
  // PatBlt follows the raster operation it is given, PATCOPY, and not the pen mode, so the square
  // is plain fuchsia although the mode is now XOR.
  EXPECT_EQ(ProbePixel(bmp.get(), 13, 13), RGB(255, 0, 255));
}

TEST(Canvas, FontColourAndBrushDecideTextPixels) {
  TOwned<TBitmap> bmp(MakeBitmap(60, 30, clWhite));
  TCanvas* c = bmp->GetCanvas();
  c->GetFont()->SetColor(clRed);
  // A negative height asks GDI for a character height of 20 pixels, without the internal leading
  // that a positive cell height would include.
  c->GetFont()->SetHeight(-20);
  c->GetBrush()->SetColor(clYellow);
  c->TextOut(2, 2, "\xC3\x89W");  // "ÉW": UTF-8 reaches GDI as one character each
  SIZE s = c->TextExtent("\xC3\x89W");
  EXPECT_GT(s.cx, 10);
  EXPECT_EQ(c->TextWidth("\xC3\x89W"), s.cx);
  // Only exact colours are counted. Smoothed glyph edges are blends that match neither, so the
  // test asks for more than ten pixels of each colour and not for a fixed number.
  int red = 0, yellow = 0;
  for (int y = 2; y < 2 + s.cy; ++y)
    for (int x = 2; x < 2 + s.cx; ++x) {
      COLORREF p = ProbePixel(bmp.get(), x, y);
      red += p == RGB(255, 0, 0);
      yellow += p == RGB(255, 255, 0);
    }
  EXPECT_GT(red, 10);
  EXPECT_GT(yellow, 10);  // opaque background from the solid brush
  // Two pixels to the right of the measured box, on a row the text covers: the yellow background
  // must not reach further than TextExtent says.
  EXPECT_EQ(ProbePixel(bmp.get(), 2 + s.cx + 2, 5), RGB(255, 255, 255));
}

TEST(Canvas, ClippingLimitsDrawingAndClipRect) {
  TOwned<TBitmap> bmp(MakeBitmap(30, 30, clWhite));
  TCanvas* c = bmp->GetCanvas();
  RECT all = c->GetClipRect();
  EXPECT_EQ(all.right, 30);
  EXPECT_EQ(all.bottom, 30);
  HRGN rgn = CreateRectRgn(5, 5, 15, 15);
  SelectClipRgn(c->GetHandle(), rgn);
  // SelectClipRgn works with a copy of the region, so the region can be deleted while the clipping
  // stays in force.
  DeleteObject(rgn);
  RECT clip = c->GetClipRect();
  EXPECT_EQ(clip.left, 5);
  EXPECT_EQ(clip.right, 15);
  c->GetBrush()->SetColor(clBlack);
  // The fill asks for the whole bitmap, so a pixel left white can only be the work of the clip
  // region. The region ends before 15, hence the white pixel at (15, 15).
  c->FillRect(RECT{0, 0, 30, 30});
  EXPECT_EQ(ProbePixel(bmp.get(), 10, 10), 0u);
  EXPECT_EQ(ProbePixel(bmp.get(), 4, 10), 0xFFFFFFu);
  EXPECT_EQ(ProbePixel(bmp.get(), 15, 15), 0xFFFFFFu);
}

TEST(Canvas, TextRectAlignsAndShortens) {
  TOwned<TBitmap> bmp(MakeBitmap(200, 40, clWhite));
  TCanvas* c = bmp->GetCanvas();
  c->GetFont()->SetHeight(-12);
  c->GetFont()->SetColor(clBlack);
  c->GetBrush()->SetStyle(bsClear);
  std::string text = "Right";
  RECT r{0, 0, 200, 20};
  c->TextRect(r, text, {tfRight, tfSingleLine});
  int w = c->TextWidth("Right");
  // Starts one past the last column, so a value still at 200 after the scan means that no black
  // pixel was found.
  int leftmost = 200;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 20; ++y)
      if (ProbePixel(bmp.get(), x, y) == 0 && x < leftmost) leftmost = x;
  ASSERT_LT(leftmost, 200) << "no text drawn";
  // Right-aligned text takes up the last w columns before 200; one more pixel is allowed for
  // glyphs that reach slightly left of their measured width.
  EXPECT_GE(leftmost, 200 - w - 1);

  // Measuring only: the rectangle grows to the wrapped text's size.
  std::string para = "one two three four five six seven eight";
  // The width of 40 sets where lines wrap; the height starts at 0 and is filled in by the
  // measurement.
  RECT m{0, 0, 40, 0};
  c->TextRect(m, para, {tfCalcRect, tfWordBreak});
  EXPECT_GT(m.bottom, c->TextHeight("X") * 2);

  std::string longText = "A very long caption that cannot fit";
  RECT e{0, 20, 60, 40};
  c->TextRect(e, longText, {tfEndEllipsis, tfModifyString, tfSingleLine});
  EXPECT_NE(longText.find("..."), std::string::npos);
  // The caption began with 35 characters. Being shorter even with the three dots added shows that
  // tfModifyString wrote the cut text back into the string.
  EXPECT_LT(longText.size(), 35u);
}

TEST(Canvas, CopyRectStretchesWithCopyMode) {
  TOwned<TBitmap> src(MakeBitmap(2, 2, clRed));
  src->GetCanvas()->SetPixels(1, 1, clBlue);
  TOwned<TBitmap> dst(MakeBitmap(8, 8, clWhite));
  // Stretching 2x2 to 8x8 turns a source pixel into a 4x4 block: (1, 1) falls in the block of red
  // pixel (0, 0), and (6, 6) in that of blue pixel (1, 1).
  dst->GetCanvas()->CopyRect(RECT{0, 0, 8, 8}, src->GetCanvas(), RECT{0, 0, 2, 2});
  EXPECT_EQ(ProbePixel(dst.get(), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(ProbePixel(dst.get(), 6, 6), RGB(0, 0, 255));
  dst->GetCanvas()->SetCopyMode(cmNotSrcCopy);
  dst->GetCanvas()->CopyRect(RECT{0, 0, 8, 8}, src->GetCanvas(), RECT{0, 0, 2, 2});
  // The inverted copy replaces what was there: red (255, 0, 0) becomes (0, 255, 255).
  EXPECT_EQ(ProbePixel(dst.get(), 1, 1), RGB(0, 255, 255));
}

TEST(Canvas, CanvasWithoutDeviceContextRefusesToDraw) {
  TOwned<TCanvas> c(TCanvas::Create());
  EXPECT_THROW(c->FillRect(RECT{0, 0, 1, 1}), EInvalidOperation);
  // An outside device context is used as given and handed back untouched.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_BRUSH);
  c->SetHandle(dc);
  c->GetBrush()->SetColor(clRed);
  c->FillRect(RECT{0, 0, 1, 1});
  EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), before);
  // Detaching has to put the original brush back, and it comes before DeleteDC so that the context
  // can still be inspected.
  c->SetHandle(nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), before);
  DeleteDC(dc);
}

TEST(Canvas, LockKeepsOtherThreadsOut) {
  TOwned<TCanvas> c(TCanvas::Create());
  c->Lock();
  c->Lock();  // the owning thread may lock again
  EXPECT_EQ(c->GetLockCount(), 2);
  // Starts as true, so only a refused TryLock can make the first check pass.
  bool otherGotIt = true;
  // The attempt needs another thread, since the owner would simply lock again. Joining at once
  // makes the result safe to read here.
  std::thread([&] { otherGotIt = c->TryLock(); }).join();
  EXPECT_FALSE(otherGotIt);
  c->Unlock();
  c->Unlock();
  std::thread([&] {
    otherGotIt = c->TryLock();
    // The lock belongs to the thread that took it, so it is released there; otherwise the final
    // count would not be 0.
    if (otherGotIt) c->Unlock();
  }).join();
  EXPECT_TRUE(otherGotIt);
  EXPECT_EQ(c->GetLockCount(), 0);
}
