/*
 * Chooses the corner of a drop-down that gets the size grip, gives its hit-test code and paints
 * it. The corner value carries the result between the three steps: bit 0 selects the right side
 * and bit 1 the bottom, and both the code table and the drawing rely on that layout.
 */
#include "suite/common/DropDownCorners.h"

#include <algorithm>

int DropDownNonClientHeight() { return std::max(GetSystemMetrics(SM_CYHSCROLL) + 3, GetSystemMetrics(SM_CYSIZE) + 1); }

TcxDropDownCorner DropDownCornerOf(const RECT& EditRect, const RECT& DropDownRect) {
  static const TcxDropDownCorner Table[2][2] = {{ddcTopLeft, ddcBottomLeft}, {ddcTopRight, ddcBottomRight}};
  bool Below = EditRect.bottom < DropDownRect.bottom;
  bool Right = EditRect.left < DropDownRect.right;
  // For an edit (10, 10, 110, 30) and a drop-down (10, 30, 160, 200), 30 < 200 and 10 < 160 give
  // Table[1][1], ddcBottomRight. Opened above at (10, -140, 160, 10), 30 < 10 fails and the result
  // is ddcTopRight.
  return Table[Right][Below];
}

int CornerHitTestCode(TcxDropDownCorner Corner) {
  static const int Codes[] = {HTTOPLEFT, HTTOPRIGHT, HTBOTTOMLEFT, HTBOTTOMRIGHT};
  return Codes[Corner & 3];
}

void DrawCornerSizeGrip(HDC DC, RECT& R, TcxDropDownCorner Corner) {
  const bool RightSide = Corner & 1, Bottom = Corner & 2;
  const int W = GetSystemMetrics(SM_CXVSCROLL), H = GetSystemMetrics(SM_CYHSCROLL);
  if (RightSide)
    R.left = R.right - W;
  else
    R.right = R.left + W;
  if (Bottom)
    R.top = R.bottom - H;
  else
    R.bottom = R.top + H;

  // Two-pixel face bands on the outer sides of the corner; the grip fills the rest.
  RECT Inner = R;
  HBRUSH Face = GetSysColorBrush(COLOR_BTNFACE);
  auto CutBand = [&](LONG RECT::*Side, int Toward) {
    RECT Band = Inner;
    LONG RECT::*Opposite = Side == &RECT::left    ? &RECT::right
                           : Side == &RECT::right ? &RECT::left
                           : Side == &RECT::top   ? &RECT::bottom
                                                  : &RECT::top;
    // With Inner.right at 100 and Toward -1, the band covers 98 to 100 and Inner.right becomes 98.
    Band.*Opposite = Inner.*Side + 2 * Toward;
    Inner.*Side += 2 * Toward;
    FillRect(DC, &Band, Face);
  };
  if (RightSide)
    CutBand(&RECT::right, -1);
  else
    CutBand(&RECT::left, 1);
  if (Bottom)
    CutBand(&RECT::bottom, -1);
  else
    CutBand(&RECT::top, 1);

  const int IW = Inner.right - Inner.left, IH = Inner.bottom - Inner.top;
  if (IW <= 0 || IH <= 0) return;
  HDC Memory = CreateCompatibleDC(DC);
  HBITMAP Bitmap = CreateCompatibleBitmap(DC, IW, IH);
  HGDIOBJ Old = SelectObject(Memory, Bitmap);
  RECT Grip{0, 0, IW, IH};
  DrawFrameControl(Memory, &Grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The system grip points bottom-right; mirror it toward the chosen corner.
  int SX = RightSide ? 0 : IW - 1, SW = RightSide ? IW : -IW;
  int SY = Bottom ? 0 : IH - 1, SH = Bottom ? IH : -IH;
  // A negative source extent reads backwards: for a left corner with IW 15, SX is 14 and SW is
  // -15, so columns 14 down to 0 land left to right.
  StretchBlt(DC, Inner.left, Inner.top, IW, IH, Memory, SX, SY, SW, SH, SRCCOPY);
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
}
