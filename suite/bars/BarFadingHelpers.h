// Cross-fades of a toolbar's mark and of the main menu's MDI buttons between their
// normal and hot pictures. A helper stands for one part of one toolbar window in
// the process-wide fader; it fades only with a painter that can draw the part's
// pictures (IdxBarFadingPainter); otherwise the part changes at once.
#pragma once

#include <windows.h>

#include "suite/common/dxFading.h"

class TCustomdxBarControl;
class TdxBarControl;
class TdxBarPainter;

// What a painter offers to take part in fades: the mark in state 0 (normal) or 1
// (hot) drawn into a DC, and whether the pictures must be made opaque afterwards.
class IdxBarFadingPainter {
public:
  virtual void DrawFadingMark(TCustomdxBarControl* BarControl, HDC DC, int State, const RECT& R) = 0;
  virtual bool OpaqueFadeImages() = 0;

protected:
  ~IdxBarFadingPainter() = default;
};

// The painter's fading interface, null when it has none.
IdxBarFadingPainter* FadingPainterOf(TdxBarPainter* Painter);

class TdxBarControlMarkFadingHelper : public TdxFadingObjectHelper {
  SONVELT_CLASS(TdxBarControlMarkFadingHelper, TdxFadingObjectHelper)
public:
  explicit TdxBarControlMarkFadingHelper(TdxBarControl* AOwner) : FOwner(AOwner) {}
  // A fade still running ends at once.
  ~TdxBarControlMarkFadingHelper() override;
  TdxBarControl* GetOwner() const { return FOwner; }
  // The window can fade its mark, shows one and the mark is not pressed.
  bool CanFadeNow() override;
  void BuildFadeImages(TBitmap*& FadeOutBitmap, TBitmap*& FadeInBitmap, int& FadeInFrames, int& FadeInDelay,
                       int& FadeOutFrames, int& FadeOutDelay) override;

protected:
  void RepaintOwner() override;

private:
  TdxBarControl* FOwner;
};

class TdxBarControlMDIButtonFadingHelper : public TdxFadingObjectHelper {
  SONVELT_CLASS(TdxBarControlMDIButtonFadingHelper, TdxFadingObjectHelper)
public:
  // Index: 0 minimize, 1 restore, 2 close.
  TdxBarControlMDIButtonFadingHelper(TdxBarControl* AOwner, int AIndex) : FOwner(AOwner), FMDIButton(AIndex) {}
  ~TdxBarControlMDIButtonFadingHelper() override;
  int GetMDIButton() const { return FMDIButton; }
  // The window can fade and shows its MDI button area.
  bool CanFadeNow() override;
  void BuildFadeImages(TBitmap*& FadeOutBitmap, TBitmap*& FadeInBitmap, int& FadeInFrames, int& FadeInDelay,
                       int& FadeOutFrames, int& FadeOutDelay) override;
  // Towards the hot picture, or back to the normal one, when the helper may fade now.
  void FadeIn();
  void FadeOut();

protected:
  void RepaintOwner() override;

private:
  TdxBarControl* FOwner;
  int FMDIButton;
};
