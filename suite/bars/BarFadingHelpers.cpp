/*
 * Gives the fader the two pictures it blends for a toolbar mark or an MDI button, and repaints
 * that part of the window. Both helpers work alike: CanFadeNow decides, BuildFadeImages has the
 * painter draw the normal and the hot state into bitmaps, and RepaintOwner invalidates the part
 * alone. The painter is looked up anew for each build, and without a fading interface no pictures
 * are made.
 */
#include "suite/bars/BarFadingHelpers.h"

#include "framework/Bitmap.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarPainter.h"

IdxBarFadingPainter* FadingPainterOf(TdxBarPainter* Painter) { return dynamic_cast<IdxBarFadingPainter*>(Painter); }

namespace {
// Two 32-bit pictures of a part of Size, drawn by Draw(DC, State, R) in the normal
// and the hot state.
template <class F>
void BuildPartImages(SIZE Size, bool Opaque, int NormalState, int HotState, TBitmap*& Normal, TBitmap*& Hot, F Draw) {
  // An empty part leaves both pointers as the caller passed them.
  if (Size.cx <= 0 || Size.cy <= 0) return;
  RECT R{0, 0, Size.cx, Size.cy};
  auto Make = [&](int State) {
    TBitmap* B = TBitmap::Create();
    B->SetPixelFormat(pf32bit);
    B->SetSize(Size.cx, Size.cy);
    Draw(B->GetCanvas()->GetHandle(), State, R);
    // GDI fills leave the fourth byte of a 32-bit pixel at 0, which alpha blending reads as fully
    // transparent; 255 makes the pixel solid.
    if (Opaque)
      for (int Y = 0; Y < Size.cy; ++Y) {
        auto* Row = static_cast<RGBQUAD*>(B->ScanLine(Y));
        for (int X = 0; X < Size.cx; ++X) Row[X].rgbReserved = 255;
      }
    return B;
  };
  Normal = Make(NormalState);
  Hot = Make(HotState);
}

void StopFadeOf(TObject* Helper) {
  // Both destructors come here, so the fader is told while the helper's address is still valid; a
  // null fader means there is nothing to stop.
  if (TdxFader* F = FaderInstance()) F->StopFading(Helper, true);
}
}  // namespace

// ---- TdxBarControlMarkFadingHelper

TdxBarControlMarkFadingHelper::~TdxBarControlMarkFadingHelper() { StopFadeOf(this); }

bool TdxBarControlMarkFadingHelper::CanFadeNow() {
  return FOwner->CanFadeMark() && FOwner->HasMark() && FOwner->MarkButtonState() != 2;
}

void TdxBarControlMarkFadingHelper::BuildFadeImages(TBitmap*& FadeOutBitmap, TBitmap*& FadeInBitmap, int&, int&, int&,
                                                    int&) {
  IdxBarFadingPainter* P = FadingPainterOf(FOwner->GetPainter());
  if (!P) return;
  RECT Mark = FOwner->MarkClientRect();
  BuildPartImages(SIZE{Mark.right - Mark.left, Mark.bottom - Mark.top}, P->OpaqueFadeImages(), 0, 1, FadeOutBitmap,
                  FadeInBitmap, [&](HDC DC, int State, const RECT& R) { P->DrawFadingMark(FOwner, DC, State, R); });
}

void TdxBarControlMarkFadingHelper::RepaintOwner() { FOwner->InvalidateMark(); }

// ---- TdxBarControlMDIButtonFadingHelper

TdxBarControlMDIButtonFadingHelper::~TdxBarControlMDIButtonFadingHelper() { StopFadeOf(this); }

bool TdxBarControlMDIButtonFadingHelper::CanFadeNow() {
  return FOwner->CanFadeMark() && FOwner->HasCaptionButtonArea();
}

void TdxBarControlMDIButtonFadingHelper::BuildFadeImages(TBitmap*& FadeOutBitmap, TBitmap*& FadeInBitmap, int&, int&,
                                                         int&, int&) {
  TdxBarPainter* Painter = FOwner->GetPainter();
  IdxBarFadingPainter* P = FadingPainterOf(Painter);
  if (!P) return;
  RECT Button = FOwner->CaptionButtonRect(FMDIButton);
  // Hot is state 2 here, not 1 as for the mark: TdxBarFlatPainter::DrawMDIButton gives 2 the
  // selected brush and draws 1 as inactive.
  BuildPartImages(SIZE{Button.right - Button.left, Button.bottom - Button.top}, P->OpaqueFadeImages(), 0, 2,
                  FadeOutBitmap, FadeInBitmap,
                  [&](HDC DC, int State, const RECT& R) { Painter->DrawMDIButton(FOwner, FMDIButton, R, DC, State); });
}

void TdxBarControlMDIButtonFadingHelper::FadeIn() {
  if (CanFadeNow()) FOwner->Fader()->FadeIn(this);
}

void TdxBarControlMDIButtonFadingHelper::FadeOut() {
  if (CanFadeNow()) FOwner->Fader()->FadeOut(this);
}

void TdxBarControlMDIButtonFadingHelper::RepaintOwner() {
  // InvalidateRect with a null handle would invalidate all windows, so a toolbar without a window
  // is left out.
  if (!FOwner->HandleAllocated()) return;
  RECT R = FOwner->CaptionButtonRect(FMDIButton);
  InvalidateRect(FOwner->GetHandle(), &R, TRUE);
}
