/*
 * Moves a control's morph factor between 0 and 1 on a window timer and blends its two faces by
 * such a factor. Start sets the timer going, Tick takes one step in the direction its caller
 * passes, and Stop ends it. MorphFaces keeps no state of its own.
 */
#include "skins/SkinMorph.h"

#include "framework/Bitmap.h"
#include "framework/WinControl.h"
#include "skins/SkinEffectBitmap.h"

void TspMorph::Start(bool Up, bool InEffect) {
  const double End = Up ? 1 : 0;
  if (!InEffect || FFactor == End) {
    Stop();
    FFactor = End;
    return;
  }
  // If SetTimer fails it returns 0, FTimer stays false and the next line jumps to the end.
  if (!FTimer && FControl.HandleAllocated()) FTimer = SetTimer(FControl.GetHandle(), TimerID, 20, nullptr) != 0;
  if (!FTimer) FFactor = End;
}

void TspMorph::Stop() {
  if (FTimer && FControl.HandleAllocated()) KillTimer(FControl.GetHandle(), TimerID);
  FTimer = false;
}

void TspMorph::Tick(bool Up) {
  FFactor += Up ? 0.2 : -0.2;
  // Five steps of -0.2 from 1 leave about 1e-16, not 0; the tolerance ends the morph there instead
  // of a step later. The exact end is then stored because Start compares with ==.
  if (FFactor >= 1 - 1e-9) {
    FFactor = 1;
    Stop();
  } else if (FFactor <= 1e-9) {
    FFactor = 0;
    Stop();
  }
}

void MorphFaces(TBitmap* Into, TBitmap* Normal, TBitmap* Active, TspMorphKind Kind, double Factor) {
  Normal->FreeContext();
  Active->FreeContext();
  TspEffectBmp From(Normal->GetHandle()), To(Active->GetHandle());
  From.Morph(Kind, &To, Factor);
  Into->SetSize(From.GetWidth(), From.GetHeight());
  From.DrawTo(Into->GetCanvas()->GetHandle(), 0, 0);
}
