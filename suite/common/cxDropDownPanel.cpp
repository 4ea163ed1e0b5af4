/*
 * Draws the non-client frame of a drop-down window on its window DC, with an optional band for the
 * size grip and close button. PaintDropDownSystemPanel works out the band from the gap between
 * client area and border, paints it piece by piece under a shrinking clip, and hands both hot
 * areas back in screen coordinates. It borrows the caller's canvas or makes one, and puts canvas
 * and DC back on normal and exceptional exit alike.
 */
#include "suite/common/cxDropDownPanel.h"

#include <algorithm>

#include "framework/Canvas.h"
#include "framework/OwnedObject.h"
#include "suite/common/cxCanvas.h"

namespace {

// A canvas over a device context it does not own.
class TOuterDCCanvas : public TCanvas {
  SONVELT_CLASS(TOuterDCCanvas, TCanvas)
public:
  explicit TOuterDCCanvas(HDC DC) { SetHandle(DC); }
  // Detaching the handle first leaves the DC for ReleaseDC.
  ~TOuterDCCanvas() override { SetHandle(nullptr); }
};

}  // namespace

RECT DropDownCloseButtonBounds(const RECT& P, TcxDropDownCorner Corner) {
  // The size is odd: with SM_CXSIZE 18 and a band {0,0,100,20}, min(18, 16) becomes 15, and
  // without either corner bit the button is {83,2,98,17}.
  int size = std::min<int>(GetSystemMetrics(SM_CXSIZE), P.bottom - P.top - 4);
  if (size % 2 == 0) --size;
  // A band too low for a button has none.
  if (size <= 0) return RECT{0, 0, 0, 0};
  const bool gripRight = Corner & 1;
  RECT area = P;
  if (gripRight)
    area.right = area.left + size + 4;
  else
    area.left = area.right - size - 4;
  const int l = (area.left + area.right - size) / 2;
  int t = (area.top + area.bottom - size) / 2;
  // A band below the client area has its separator on top, so the button moves down a pixel.
  if (Corner & 2) ++t;
  return RECT{l, t, l + size, t + size};
}

void PaintDropDownSystemPanel(TcxCanvas* Canvas, HWND Wnd, bool ShowPanel, bool Flat, bool ButtonState1,
                              bool ButtonState2, RECT& CloseButtonRect, RECT& SizeGripRect, TcxDropDownCorner Corner) {
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  TOwned<TOuterDCCanvas> outer(TOuterDCCanvas::Create(dc));
  TOwned<TcxCanvas> own;
  TCanvas* previous = Canvas ? Canvas->GetCanvas() : nullptr;
  if (Canvas)
    Canvas->SetCanvas(outer.get());
  else
    own.reset(Canvas = TcxCanvas::Create(outer.get()));
  Canvas->PushDC();
  try {
    RECT w;
    GetWindowRect(Wnd, &w);
    const RECT f{0, 0, w.right - w.left, w.bottom - w.top};
    RECT c;
    GetClientRect(Wnd, &c);
    MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&c), 2);
    // Window DC coordinates start at the window's corner, not the screen's, so the mapped client
    // area is shifted back.
    OffsetRect(&c, -w.left, -w.top);
    // The left border's width stands for all four sides.
    const int b = c.left;
    RECT p{f.left + b, f.top + b, f.right - b, f.bottom - b};
    if (Corner & 2)
      p.top = c.bottom;
    else
      p.bottom = c.top;
    const TColor border = Flat ? clBtnShadow : clWindowFrame;
    Canvas->FillBorders(f, border, b, cxBordersAll);
    if (!ShowPanel) {
      CloseButtonRect = SizeGripRect = RECT{0, 0, 0, 0};
    } else {
      Canvas->IntersectClip(p);
      RECT separator = p;
      if (Corner & 2)
        separator.bottom = separator.top + b;
      else
        separator.top = separator.bottom - b;
      Canvas->FillRectColor(separator, border);
      // Each finished piece leaves the clip, so the face fill at the end covers just what remains.
      Canvas->ExcludeRectFromClip(separator);
      SizeGripRect = p;
      DrawCornerSizeGrip(Canvas->DeviceContext(), SizeGripRect, Corner);
      Canvas->ExcludeRectFromClip(SizeGripRect);
      // Shifted to screen coordinates after drawing, which needs window ones.
      OffsetRect(&SizeGripRect, w.left, w.top);
      CloseButtonRect = DropDownCloseButtonBounds(p, Corner);
      if (!IsRectEmpty(&CloseButtonRect)) {
        const bool pushed = ButtonState1 && ButtonState2;
        RECT button = CloseButtonRect;
        DrawFrameControl(Canvas->DeviceContext(), &button, DFC_CAPTION,
                         DFCS_CAPTIONCLOSE | DFCS_FLAT | (pushed && !Flat ? DFCS_PUSHED : 0));
        if ((!ButtonState1 && !ButtonState2) || Flat)
          Canvas->FillBorders(CloseButtonRect, clBtnFace, 1, cxBordersAll);
        else
          Canvas->DrawEdge3D(CloseButtonRect, pushed, pushed);
        RECT ring = CloseButtonRect;
        InflateRect(&ring, -1, -1);
        Canvas->FillBorders(ring, clBtnFace, 1, cxBordersAll);
        Canvas->ExcludeRectFromClip(CloseButtonRect);
        OffsetRect(&CloseButtonRect, w.left, w.top);
      }
      Canvas->FillRectColor(p, clBtnFace);
    }
  } catch (...) {
    Canvas->PopDC();
    if (previous) Canvas->SetCanvas(previous);
    ReleaseDC(Wnd, dc);
    throw;
  }
  Canvas->PopDC();
  if (previous) Canvas->SetCanvas(previous);
  // The wrapper lets go of the DC before it is released.
  outer.reset();
  ReleaseDC(Wnd, dc);
}
