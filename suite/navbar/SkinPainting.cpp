// Drawing skin elements: background colour, nine-slice image cells by state and
// image index, one-side borders and the glyph, all through GDI+.
#include <algorithm>

#include "framework/Bitmap.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/common/dxGdiPlusApi.h"
#include "suite/common/dxGdiPlusClasses.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/Skin.h"

namespace {
int W(const RECT& R) { return R.right - R.left; }
int H(const RECT& R) { return R.bottom - R.top; }
bool Drawable(const RECT& R) { return R.right > R.left && R.bottom > R.top; }
// A COLORREF keeps red in its lowest byte, while GDI+ wants alpha, red, green, blue from the top
// down, so the channels are reordered: RGB(255, 0, 0) with alpha 128 becomes 0x80FF0000.
std::uint32_t Argb(TColor C, std::uint8_t A) {
  COLORREF Rgb = ColorToRGB(C);
  return (std::uint32_t(A) << 24) | (std::uint32_t(GetRValue(Rgb)) << 16) | (std::uint32_t(GetGValue(Rgb)) << 8) |
         GetBValue(Rgb);
}
}  // namespace

// ---- canvas

void TdxSkinCanvas::BeginPaint(HDC DC, const RECT& R) {
  // A canvas still open from an earlier call is finished first, so its buffer reaches the old
  // target before the fields are overwritten.
  EndPaint();
  FTarget = FUsed = DC;
  FRect = R;
  // On devices of 16 bits per pixel or fewer, painting goes to a 32-bit buffer. The target's
  // pixels are copied in first, so translucent parts blend with what is already there.
  if (GetDeviceCaps(DC, BITSPIXEL) * GetDeviceCaps(DC, PLANES) <= 16) {
    FBuffer = TBitmap::Create();
    FBuffer->SetPixelFormat(pf32bit);
    FBuffer->SetSize(W(R), H(R));
    FUsed = FBuffer->GetCanvas()->GetHandle();
    BitBlt(FUsed, 0, 0, W(R), H(R), DC, R.left, R.top, SRCCOPY);
    // Shifts the buffer's origin so that callers go on using target coordinates: with R.left at
    // 100, x = 100 lands on buffer column 0. It follows the copy above, which addresses the buffer
    // from 0, 0.
    SetWindowOrgEx(FUsed, R.left, R.top, nullptr);
  }
  FGraphics = TdxGPGraphics::CreateForDC(FUsed);
}

void TdxSkinCanvas::EndPaint() {
  // The graphics object draws on the buffer's DC, so it has to go before the buffer does.
  if (FGraphics) FreeAndNil(FGraphics);
  if (FBuffer) {
    // BitBlt reads its source in logical coordinates; with the shifted origin, 0, 0 would not be
    // the buffer's first pixel.
    SetWindowOrgEx(FUsed, 0, 0, nullptr);
    int Saved = SaveDC(FTarget);
    BitBlt(FTarget, FRect.left, FRect.top, W(FRect), H(FRect), FUsed, 0, 0, SRCCOPY);
    RestoreDC(FTarget, Saved);
    FreeAndNil(FBuffer);
  }
  // With everything cleared, a second call does nothing, which lets BeginPaint call this
  // unconditionally.
  FTarget = FUsed = nullptr;
}

void TdxSkinCanvas::Fill(const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(ColorToRGB(Color));
  FillRect(FUsed, &R, B);
  DeleteObject(B);
}

void TdxSkinCanvas::FillAlpha(const RECT& R, TColor Color, std::uint8_t Alpha) {
  if (!FGraphics || !FGraphics->GetHandle()) return;
  Gdiplus::GpSolidFill* Brush = nullptr;
  GDIP(GdipCreateSolidFill)(Argb(Color, Alpha), &Brush);
  GDIP(GdipFillRectangleI)(FGraphics->GetHandle(), Brush, R.left, R.top, W(R), H(R));
  GDIP(GdipDeleteBrush)(Brush);
}

void TdxSkinCanvas::Gradient(const RECT& R, TColor Color1, TdxSkinGradientMode Mode, TColor Color2) {
  // A missing or equal second colour means a plain fill. Straight gradients are painted on the DC
  // and need no graphics object; the diagonal ones do, and are left out without it.
  if (Color1 == Color2 || Color2 == clNone || Color2 == clDefault) {
    Fill(R, Color1);
  } else if (Mode == gmHorizontal || Mode == gmVertical) {
    PaintGradientRect(FUsed, R, Color1, Color2, Mode == gmHorizontal);
  } else if (FGraphics && FGraphics->GetHandle()) {
    TOwned<TdxGPLinearGradientBrush> B(TdxGPLinearGradientBrush::CreateForRect(
        Gdiplus::Rect(R.left, R.top, W(R), H(R)), Argb(Color1, 255), Argb(Color2, 255),
        Mode == gmForwardDiagonal ? Gdiplus::LinearGradientModeForwardDiagonal
                                  : Gdiplus::LinearGradientModeBackwardDiagonal));
    FGraphics->FillRectWithBrush(B.get(), Gdiplus::Rect(R.left, R.top, W(R), H(R)));
  }
}

void TdxSkinCanvas::DrawStretched(TdxPNGImage* Picture, const RECT& Dest, const RECT& Source) {
  Picture->PaintWithGraphics(FGraphics, Dest, Source);
}

void TdxSkinCanvas::DrawNatural(TdxPNGImage* Picture, const RECT& Dest, const RECT& Source) {
  if (!FGraphics || !FGraphics->GetHandle()) return;
  // Nearest neighbour keeps unscaled pixels from being smoothed. The old mode is put back because
  // the same graphics object also serves the stretched parts.
  Gdiplus::InterpolationMode Old = Gdiplus::InterpolationModeDefault;
  GDIP(GdipGetInterpolationMode)(FGraphics->GetHandle(), &Old);
  GDIP(GdipSetInterpolationMode)(FGraphics->GetHandle(), Gdiplus::InterpolationModeNearestNeighbor);
  Picture->PaintWithGraphics(FGraphics, Dest, Source);
  GDIP(GdipSetInterpolationMode)(FGraphics->GetHandle(), Old);
}

void TdxSkinCanvas::DrawTiled(TdxPNGImage* Picture, const RECT& D, const RECT& S) {
  if (H(D) <= 0 || W(S) <= 0 || H(S) <= 0) return;
  // Rounds up so that a partial tile covers the rest: 25 pixels with a 10-pixel source give 3
  // columns. The last one is cut to 5 pixels below, and its source by the same 5, so it is cropped
  // and not squeezed.
  int Cols = W(D) / W(S) + (W(D) % W(S) ? 1 : 0), Rows = H(D) / H(S) + (H(D) % H(S) ? 1 : 0);
  for (int Y = 0; Y < Rows; ++Y)
    for (int X = 0; X < Cols; ++X) {
      RECT T{D.left + X * W(S), D.top + Y * H(S), D.left + (X + 1) * W(S), D.top + (Y + 1) * H(S)};
      RECT Src = S;
      if (T.right > D.right) {
        Src.right -= T.right - D.right;
        T.right = D.right;
      }
      if (T.bottom > D.bottom) {
        Src.bottom -= T.bottom - D.bottom;
        T.bottom = D.bottom;
      }
      DrawNatural(Picture, T, Src);
    }
}

// ---- nine parts

void SkinNineParts(const RECT& R, RECT M, bool Adjust, RECT Parts[9], int Stretch[9]) {
  // Parts are numbered down the columns, as Col * 3 + Row: 0 is the top left corner, 1 the left
  // edge, 4 the centre, 8 the bottom right corner. Corners start as 0, drawn at natural size, and
  // the rest as 1, resized.
  for (int I = 0; I < 9; ++I) Stretch[I] = 1;
  for (int I : {0, 2, 6, 8}) Stretch[I] = 0;
  if (Adjust) {
    // When the margins together exceed the width, both shrink in proportion: 6 and 4 in a width of
    // 5 have an excess of 5 and become 3 and 2. The outer columns, corners included, are then
    // marked for resizing, as they no longer match their source size.
    int Excess = M.left + M.right - W(R);
    if (Excess > 0 && M.left + M.right > 0) {
      int Sum = M.left + M.right;
      M.left -= MulDiv(M.left, Excess, Sum);
      M.right -= MulDiv(M.right, Excess, Sum);
      for (int Row = 0; Row < 3; ++Row) Stretch[0 * 3 + Row] = Stretch[2 * 3 + Row] = 1;
    }
    Excess = M.top + M.bottom - H(R);
    if (Excess > 0 && M.top + M.bottom > 0) {
      int Sum = M.top + M.bottom;
      M.top -= MulDiv(M.top, Excess, Sum);
      M.bottom -= MulDiv(M.bottom, Excess, Sum);
      for (int Col = 0; Col < 3; ++Col) Stretch[Col * 3 + 0] = Stretch[Col * 3 + 2] = 1;
    }
  }
  RECT In{R.left + M.left, R.top + M.top, R.right - M.right, R.bottom - M.bottom};
  // Keeps the cuts in order when unadjusted margins overlap: a cell 8 wide with margins 6 and 4
  // would be cut at 6 and 4, so the second cut is raised to 6. The middle column is then empty,
  // and DrawEx skips it.
  In.left = std::min(In.left, R.right);
  In.right = std::min(std::max(In.right, In.left), R.right);
  In.top = std::min(In.top, R.bottom);
  In.bottom = std::min(std::max(In.bottom, In.top), R.bottom);
  LONG Xs[4] = {R.left, In.left, In.right, R.right}, Ys[4] = {R.top, In.top, In.bottom, R.bottom};
  for (int Col = 0; Col < 3; ++Col)
    for (int Row = 0; Row < 3; ++Row) Parts[Col * 3 + Row] = RECT{Xs[Col], Ys[Row], Xs[Col + 1], Ys[Row + 1]};
}

// ---- image

void TdxSkinImage::CalculateCells() {
  if (!FDirty) return;
  FDirty = false;
  FStateCount = 0;
  // Only states present in FStates own a cell, so they are numbered without gaps: with bits 0 and
  // 2 set, state 2 gets ordinal 1.
  for (int S = 0; S < dxSkinStateCount; ++S) {
    FStateOrdinal[S] = 0;
    if (FStates & (1u << S)) FStateOrdinal[S] = FStateCount++;
  }
  SIZE P = FPicture->ImageSize();
  FCellSize = P;
  if (FStateCount > 0) {
    LONG& Axis = FImageLayout == ilHorizontal ? FCellSize.cx : FCellSize.cy;
    // The picture is a strip divided by images, then by states: 120 pixels with 2 images of 3
    // states give cells of 20. With no states the whole picture is one cell.
    Axis = Axis / std::max(1, FOwner->GetImageCount()) / FStateCount;
  }
}

SIZE TdxSkinImage::CellSize() {
  CalculateCells();
  return FCellSize;
}

RECT TdxSkinImage::SourceCell(TdxSkinElementState State, int ImageIndex) {
  CalculateCells();
  int S = State;
  // A state without a cell of its own borrows that of the lowest state present.
  if (FStates && !(FStates & (1u << S)))
    for (S = 0; S < dxSkinStateCount && !(FStates & (1u << S)); ++S) {
    }
  if (S >= dxSkinStateCount) S = 0;
  // All states of one image lie together: with 3 states, image 1 and ordinal 2 give cell 5, which
  // starts at 100 when cells are 20 wide.
  int Ordinal = FStateOrdinal[S] + std::max(0, ImageIndex) * std::max(1, FStateCount);
  RECT C{0, 0, FCellSize.cx, FCellSize.cy};
  if (FImageLayout == ilHorizontal)
    OffsetRect(&C, Ordinal * FCellSize.cx, 0);
  else
    OffsetRect(&C, 0, Ordinal * FCellSize.cy);
  return C;
}

void TdxSkinImage::Draw(HDC DC, const RECT& R, TdxSkinElementState State, int ImageIndex) {
  SIZE C = CellSize();
  if (C.cx < 1 || C.cy < 1 || !Drawable(R) || !RectVisible(DC, &R)) return;
  TdxSkinCanvas Canvas;
  Canvas.BeginPaint(DC, R);
  DrawEx(&Canvas, R, State, ImageIndex);
  Canvas.EndPaint();
}

void TdxSkinImage::DrawEx(TdxSkinCanvas* Canvas, const RECT& R, TdxSkinElementState State, int ImageIndex) {
  RECT Dest[9], Src[9];
  int Flags[9], Unused[9];
  // Without a picture only the gradient is painted, and only inside the margins.
  if (FPicture->GetEmpty()) {
    if (FGradientBeginColor == clNone) return;
    SkinNineParts(R, GetMargins(), true, Dest, Flags);
    Canvas->Gradient(Dest[4], FGradientBeginColor, FGradient, FGradientEndColor);
    return;
  }
  RECT Cell = SourceCell(State, ImageIndex);
  if (FStretch == smNoResize) {
    // Centres the cell at its own size; one larger than R starts outside it, as 16 pixels in 10
    // begin at -3.
    int L = R.left + (W(R) - W(Cell)) / 2, T = R.top + (H(R) - H(Cell)) / 2;
    Canvas->DrawNatural(FPicture.get(), RECT{L, T, L + W(Cell), T + H(Cell)}, Cell);
    return;
  }
  // The source is cut at the full margins and only the destination's are shrunk, so a small R
  // still shows whole corners, scaled down.
  SkinNineParts(Cell, GetMargins(), false, Src, Unused);
  SkinNineParts(R, GetMargins(), true, Dest, Flags);
  for (int I = 0; I < 9; ++I) {
    if (!Drawable(Src[I]) || !Drawable(Dest[I])) continue;
    if (I == 4 && FGradientBeginColor != clNone)
      Canvas->Gradient(Dest[I], FGradientBeginColor, FGradient, FGradientEndColor);
    else if (Flags[I] == 0)
      Canvas->DrawNatural(FPicture.get(), Dest[I], Src[I]);
    else if (FStretch == smTile)
      Canvas->DrawTiled(FPicture.get(), Dest[I], Src[I]);
    else
      Canvas->DrawStretched(FPicture.get(), Dest[I], Src[I]);
  }
}

// ---- borders

void TdxSkinBorder::Draw(TdxSkinCanvas* Canvas, const RECT& R) const {
  if (FColor == clNone) return;
  const int T = FThin;
  // Sides run left, top, right, bottom, the order in which ContentMargins reads the borders.
  const RECT Band = FSide == 0   ? RECT{R.left, R.top, R.left + T, R.bottom}
                    : FSide == 1 ? RECT{R.left, R.top, R.right, R.top + T}
                    : FSide == 2 ? RECT{R.right - T, R.top, R.right, R.bottom}
                                 : RECT{R.left, R.bottom - T, R.right, R.bottom};
  Canvas->Fill(Band, FColor);
}

void TdxSkinBorder::Draw(HDC DC, const RECT& R) const {
  if (FColor == clNone || !Drawable(R)) return;
  TdxSkinCanvas Canvas;
  Canvas.BeginPaint(DC, R);
  Draw(&Canvas, R);
  Canvas.EndPaint();
}

void TdxSkinBorders::Draw(TdxSkinCanvas* Canvas, const RECT& R) const {
  for (const auto& B : FItems) B->Draw(Canvas, R);
}

void TdxSkinBorders::Draw(HDC DC, const RECT& R) const {
  if (!Drawable(R)) return;
  TdxSkinCanvas Canvas;
  Canvas.BeginPaint(DC, R);
  Draw(&Canvas, R);
  Canvas.EndPaint();
}

// ---- element

RECT TdxSkinElement::ContentMargins() const {
  const RECT O = GetContentOffset();
  // One non-zero offset replaces all four border widths: an offset of 0, 2, 0, 0 gives a left
  // margin of 0 even beside a thick left border.
  if (O.left || O.top || O.right || O.bottom) return O;
  return RECT{GetBorder(0)->GetThin(), GetBorder(1)->GetThin(), GetBorder(2)->GetThin(), GetBorder(3)->GetThin()};
}

void TdxSkinElement::Draw(HDC DC, const RECT& R, TdxSkinElementState State, int ImageIndex) {
  if (!Drawable(R) || !RectVisible(DC, &R)) return;
  TdxSkinCanvas C;
  C.BeginPaint(DC, R);
  try {
    // The colour is laid down only where it can show: with no picture, around one that is not
    // resized, or through one with alpha. An opaque resized picture goes without it.
    bool Translucent = FImage->Empty() ? FAlpha < 255 : FImage->GetPicture()->UsesAlpha();
    if (HasColor() && (FImage->Empty() || FImage->GetStretch() == smNoResize || Translucent)) {
      if (FAlpha == 255)
        C.Fill(R, FColor);
      else
        C.FillAlpha(R, FColor, FAlpha);
    }
    FImage->DrawEx(&C, R, State, ImageIndex);
    FBorders->Draw(&C, R);
    // The glyph is inset by the content offset alone; border widths do not count here, unlike in
    // ContentMargins.
    const RECT O = GetContentOffset();
    RECT G{R.left + O.left, R.top + O.top, R.right - O.right, R.bottom - O.bottom};
    FGlyph->DrawEx(&C, G, State, ImageIndex);
  } catch (...) {
    // Closes the canvas before the exception travels on, so what was painted so far still reaches
    // DC.
    C.EndPaint();
    throw;
  }
  C.EndPaint();
}

void TdxSkinEmptyElement::Draw(HDC DC, const RECT& R, TdxSkinElementState, int) {
  if (!Drawable(R)) return;
  HBRUSH White = CreateSolidBrush(RGB(255, 255, 255)), Red = CreateSolidBrush(ColorToRGB(clRed));
  // The fill comes first, since it would otherwise cover the frame, which FrameRect draws just
  // inside R.
  FillRect(DC, &R, White);
  FrameRect(DC, &R, Red);
  DeleteObject(White);
  DeleteObject(Red);
}
