/*
 * Paints the style's gradients, frames, grip dots and arrows onto a device context with plain GDI
 * calls. Colours are resolved to RGB first, because the channel maths and the brushes work on RGB
 * values. A one-stage gradient goes to the system's GradientFill and falls back to a banded fill,
 * whose colours GradientColorAt reproduces for a given position. The selection frame and the grips
 * borrow the shared scheme brushes while these exist and otherwise make temporary ones, which they
 * delete themselves.
 */
#include "suite/common/Office11Drawing.h"

#include <algorithm>

#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"

namespace {
using TGradientFill = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
HMODULE GradientLibrary = nullptr;
TGradientFill GradientFillEntry = nullptr;
bool SoftwareOnly = false;

TSuiteUnit Unit(
    [] {
      GradientLibrary = LoadLibraryW(L"msimg32.dll");
      if (GradientLibrary)
        GradientFillEntry =
            reinterpret_cast<TGradientFill>(reinterpret_cast<void*>(GetProcAddress(GradientLibrary, "GradientFill")));
    },
    [] {
      // The entry is cleared before the library goes, so that it never points into unloaded code;
      // without it PaintGradientRect takes the banded fill.
      GradientFillEntry = nullptr;
      if (GradientLibrary) FreeLibrary(GradientLibrary);
      GradientLibrary = nullptr;
    });

int R(TColor C) { return C & 0xFF; }
int G(TColor C) { return (C >> 8) & 0xFF; }
int B(TColor C) { return (C >> 16) & 0xFF; }
TColor RGBOf(int Red, int Green, int Blue) {
  return std::clamp(Red, 0, 255) | (std::clamp(Green, 0, 255) << 8) | (std::clamp(Blue, 0, 255) << 16);
}

// RGBColor must already be resolved: it is cast as it is, so a system colour constant would not be
// looked up here.
void FillWithColor(HDC DC, const RECT& Rect, TColor RGBColor) {
  HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(RGBColor));
  FillRect(DC, &Rect, Brush);
  DeleteObject(Brush);
}

// The band colour of step I of S from C1 to C2; a single step is C1.
TColor StepColor(TColor C1, TColor C2, int I, int S) {
  // Also keeps S - 1 from being a zero divisor below. From 0 to 255 in 3 steps a channel runs 0,
  // 128, 255.
  if (S <= 1) return C1;
  auto Ch = [&](int A, int Z) { return A + MulDiv(I, Z - A, S - 1); };
  return RGBOf(Ch(R(C1), R(C2)), Ch(G(C1), G(C2)), Ch(B(C1), B(C2)));
}

void SoftwareGradient(HDC DC, const RECT& Rect, TColor C1, TColor C2, bool Horizontal) {
  const int Start = Horizontal ? Rect.left : Rect.top;
  const int End = Horizontal ? Rect.right : Rect.bottom;
  const int L = End - Start;
  if (L <= 0) return;
  // No more bands than pixels. A length of 1000 gives 256 bands of 3 or 4 pixels: the first ends
  // at 4, the fifth at 20, the sixth at 23. Each band starts where the previous one ended and the
  // last ends exactly at End, so no gaps appear.
  const int S = std::min(L, 256);
  int BandStart = Start;
  for (int I = 0; I < S; ++I) {
    int BandEnd = Start + MulDiv(I + 1, L, S);
    if (BandEnd > BandStart) {
      RECT Band = Rect;
      if (Horizontal)
        Band.left = BandStart, Band.right = BandEnd;
      else
        Band.top = BandStart, Band.bottom = BandEnd;
      FillWithColor(DC, Band, StepColor(C1, C2, I, S));
      BandStart = BandEnd;
    }
    if (BandEnd >= End) break;
  }
}

// Temporary tells the caller whether it must delete the brush. A shared brush belongs to the
// colour set and must survive the call.
HBRUSH SchemeBrush(HBRUSH Shared, TColor Color, bool& Temporary) {
  Temporary = !Shared;
  return Shared ? Shared : CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
}
}  // namespace

void ForceSoftwareGradient(bool Force) { SoftwareOnly = Force; }

void PaintRectSolid(HDC DC, const RECT& Rect, TColor Color) { FillWithColor(DC, Rect, ColorToRGB(Color)); }

void FrameRectSolid(HDC DC, const RECT& Rect, TColor Color) {
  HBRUSH Brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  FrameRect(DC, &Rect, Brush);
  DeleteObject(Brush);
}

void PaintGradientRect(HDC DC, const RECT& Rect, TColor Color1, TColor Color2, bool Horizontal) {
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  // Compared after resolving, so a system colour and its equal RGB value also fill solidly.
  if (C1 == C2) {
    FillWithColor(DC, Rect, C1);
    return;
  }
  Unit.Ensure();
  if (GradientFillEntry && !SoftwareOnly) {
    // The vertex channels are 16 bits wide with the 8-bit value in the high byte: 0xFF becomes
    // 0xFF00.
    TRIVERTEX V[2] = {{Rect.left, Rect.top, static_cast<COLOR16>(R(C1) << 8), static_cast<COLOR16>(G(C1) << 8),
                       static_cast<COLOR16>(B(C1) << 8), 0},
                      {Rect.right, Rect.bottom, static_cast<COLOR16>(R(C2) << 8), static_cast<COLOR16>(G(C2) << 8),
                       static_cast<COLOR16>(B(C2) << 8), 0}};
    GRADIENT_RECT Mesh{0, 1};
    // A failed call falls through to the banded fill.
    if (GradientFillEntry(DC, V, 2, &Mesh, 1, Horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V)) return;
  }
  SoftwareGradient(DC, Rect, C1, C2, Horizontal);
}

// Band count and band edges must be computed as in SoftwareGradient; a change to one needs the
// same change in the other.
TColor GradientColorAt(const RECT& Rect, int Position, TColor Color1, TColor Color2, bool Horizontal) {
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  const int Start = Horizontal ? Rect.left : Rect.top;
  const int L = (Horizontal ? Rect.right : Rect.bottom) - Start;
  if (L <= 0) return C1;
  const int S = std::min(L, 256);
  // The rounded estimate may name a neighbour of the band that holds Position;
  // settle on the band whose painted span contains it.
  const int Offset = Position - Start;
  // With a length of 1000, offset 4 gives the estimate 0, but band 0 covers only offsets 0 to 3,
  // so the second loop moves on to band 1. The clamp and the loop limits keep positions outside
  // the rectangle on the first or last band.
  int I = std::clamp(MulDiv(Offset + 1, S, L) - 1, 0, S - 1);
  while (I > 0 && Offset < MulDiv(I, L, S)) --I;
  while (I < S - 1 && Offset >= MulDiv(I + 1, L, S)) ++I;
  return StepColor(C1, C2, I, S);
}

void PaintTwoStageGradient(HDC DC, const RECT& Rect, TColor Color1, TColor Color2, bool Horizontal) {
  const TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  if (C1 == C2) {
    FillWithColor(DC, Rect, C1);
    return;
  }
  const int Start = Horizontal ? Rect.left : Rect.top;
  const int L = (Horizontal ? Rect.right : Rect.bottom) - Start;
  if (L <= 0) return;
  // A length of 1 gives H = 0, and its only pixel takes the I == H branch, so neither H nor L - 1
  // is used as a zero divisor.
  const int H = L / 2;
  const int Mid = Office11GradientMidPercent();
  int M[3], A[3] = {R(C1), G(C1), B(C1)}, Z[3] = {R(C2), G(C2), B(C2)};
  // Out of 200, so 100 would be the exact mean. With 40, a channel going from 200 to 100 gets the
  // middle value 180.
  for (int K = 0; K < 3; ++K) M[K] = A[K] - MulDiv(A[K] - Z[K], Mid, 200);
  for (int I = 0; I < L; ++I) {
    int Ch[3];
    for (int K = 0; K < 3; ++K) {
      if (I < H) {
        // The first half's slope continued over the whole length reaches M near the middle.
        int E = A[K] - MulDiv(A[K] - M[K], L, H);
        // For L = 10 and a channel going 200, 180, 100, E is 160; pixel 4 gets 182 and pixel 5 is
        // the middle, 180.
        Ch[K] = A[K] + MulDiv(I, E - A[K], L - 1);
      } else if (I == H) {
        Ch[K] = M[K];
      } else {
        // The second half's slope is extended back to pixel 0. In the same example S2 is 260,
        // pixel 6 gets 153 and pixel 9 exactly 100; S2 may leave the range 0 to 255, as it is only
        // a starting point for the line.
        int S2 = Z[K] + MulDiv(M[K] - Z[K], L, H);
        Ch[K] = S2 + MulDiv(I, Z[K] - S2, L - 1);
      }
    }
    RECT Band = Rect;
    if (Horizontal)
      Band.left = Start + I, Band.right = Start + I + 1;
    else
      Band.top = Start + I, Band.bottom = Start + I + 1;
    FillWithColor(DC, Band, RGBOf(Ch[0], Ch[1], Ch[2]));
  }
}

void Office11FrameSelection(HDC DC, const RECT& Rect) {
  if (BtnFaceIsBlack() || BtnFaceBlackTextNotWhite()) {
    FrameRectSolid(DC, Rect, clHighlightText);
    return;
  }
  bool Temporary;
  HBRUSH Brush = SchemeBrush(Office11Brush22, Office11Color22, Temporary);
  FrameRect(DC, &Rect, Brush);
  if (Temporary) DeleteObject(Brush);
}

void Office11DrawGripDots(HDC DC, const RECT& Rect, bool Horizontal, HBRUSH DarkBrush, HBRUSH LightBrush) {
  bool TempDark = false, TempLight = false;
  // The flags stay false for brushes passed in, so the caller keeps ownership of those.
  if (!DarkBrush) DarkBrush = SchemeBrush(Office11Brush13, Office11Color13, TempDark);
  if (!LightBrush) LightBrush = SchemeBrush(Office11Brush14, Office11Color14, TempLight);
  // What the 4-pixel cells leave over shifts the first cell by 0 or 1 pixel: remainders 2 and 3
  // both become 1. A height of 22 starts at 1 and holds five cells, up to 21.
  int Rest = Horizontal ? (Rect.bottom - Rect.top) % 4 : (Rect.right - Rect.left) % 4;
  if (Rest > 1) Rest /= 2;
  RECT Cell{Rect.left, Rect.top, Rect.left + 4, Rect.top + 4};
  if (Horizontal)
    OffsetRect(&Cell, 0, Rest);
  else
    OffsetRect(&Cell, Rest, 0);
  // The first cell is drawn unchecked, so a rectangle shorter than 4 pixels still gets one dot.
  for (bool First = true;; First = false) {
    if (!First && (Horizontal ? Cell.bottom > Rect.bottom : Cell.right > Rect.right)) break;
    // The dots overlap in one pixel; the dark one is painted last and keeps it.
    RECT Dot{Cell.left + 1, Cell.top + 1, Cell.left + 3, Cell.top + 3};
    FillRect(DC, &Dot, LightBrush);
    OffsetRect(&Dot, -1, -1);
    FillRect(DC, &Dot, DarkBrush);
    if (Horizontal)
      OffsetRect(&Cell, 0, 4);
    else
      OffsetRect(&Cell, 4, 0);
  }
  if (TempDark) DeleteObject(DarkBrush);
  if (TempLight) DeleteObject(LightBrush);
}

void Office11DrawGripCorner(HDC DC, const RECT& Rect, TColor DarkColor, TColor LightColor) {
  HBRUSH Dark = DarkColor == clDefault ? nullptr : CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(DarkColor)));
  HBRUSH Light = LightColor == clDefault ? nullptr : CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(LightColor)));
  // The right edge stays put while each row starts 4 pixels further right and lies 4 higher:
  // widths 12, 8 and 4 hold 3, 2 and 1 dots. A null brush lets Office11DrawGripDots choose the
  // scheme's.
  RECT Row{Rect.right - 12, Rect.bottom - 3, Rect.right, Rect.bottom};
  for (int I = 0; I < 3; ++I) {
    Office11DrawGripDots(DC, Row, false, Dark, Light);
    Row.left += 4;
    OffsetRect(&Row, 0, -4);
  }
  if (Dark) DeleteObject(Dark);
  if (Light) DeleteObject(Light);
}

void Office11DrawArrowInRect(HDC DC, const RECT& Rect, bool Down, bool Enabled, bool Selected, int Reserved) {
  int L = Down ? Rect.right - Rect.left - 8 : Rect.bottom - Rect.top - 6;
  // Size is the depth of the triangle and its base is 2 * Size - 1. A width of 17 leaves L = 9,
  // Size 5 and base 9; a width of 16 leaves L = 8 and Size 3. Tiny rectangles give small or
  // negative values, which the minimum of 3 replaces, so the arrow can then reach outside.
  int Size = (L - 1) / 2 + (L % 2 != 0 ? 1 : 0);
  Office11DrawSizedArrow(DC, Rect, Down, std::max(Size, 3), Selected, Enabled, Reserved);
}

void Office11DrawSizedArrow(HDC DC, const RECT& Rect, bool Down, int Size, bool Selected, bool Enabled, int) {
  // Disabled wins over selected; selection changes the colour only on a pure white button face.
  TColor Color = !Enabled ? Office11Color32 : (Selected && BtnFaceIsWhite()) ? clWhite : Office11Color31;
  POINT P[3];
  if (Down) {
    // Size 3 in a 16 x 16 rectangle at the origin gives the corners (5, 6), (9, 6) and (7, 8).
    int X0 = (Rect.left + Rect.right - (2 * Size - 1)) / 2, Y0 = (Rect.top + Rect.bottom - Size) / 2;
    P[0] = {X0, Y0};
    P[1] = {X0 + 2 * Size - 2, Y0};
    P[2] = {X0 + Size - 1, Y0 + Size - 1};
  } else {
    int X0 = (Rect.left + Rect.right - Size) / 2, Y0 = (Rect.top + Rect.bottom - (2 * Size - 1)) / 2;
    P[0] = {X0, Y0};
    P[1] = {X0, Y0 + 2 * Size - 2};
    P[2] = {X0 + Size - 1, Y0 + Size - 1};
  }
  COLORREF C = static_cast<COLORREF>(ColorToRGB(Color));
  HPEN Pen = CreatePen(PS_SOLID, 1, C);
  HBRUSH Brush = CreateSolidBrush(C);
  HGDIOBJ OldPen = SelectObject(DC, Pen), OldBrush = SelectObject(DC, Brush);
  Polygon(DC, P, 3);
  // The old objects go back first, since a pen or brush must not be deleted while selected into a
  // device context.
  SelectObject(DC, OldPen);
  SelectObject(DC, OldBrush);
  DeleteObject(Pen);
  DeleteObject(Brush);
}
