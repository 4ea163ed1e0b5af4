/*
 * Fills in the default styles of the button-face side-bar views, draws their buttons and registers
 * the views. The styles start from a reset and then set system colours, with the third view adding
 * a text colour for a white button face. Buttons get the inherited fill first and a frame in
 * shades of that fill on top. The unit object at the end pairs each registration with its removal.
 */
#include "suite/navbar/NavBarOfficeViews.h"

#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Reset comes first because it would wipe colours set before it. Both ends get the same colour, so
// a gradient between them comes out flat.
void FaceFill(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clBtnFace);
  S->SetBackColor2(clBtnFace);
}
}  // namespace

void TdxNavBarOffice1ViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { FaceFill(S); }
void TdxNavBarOffice1ViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) { FaceFill(S); }
void TdxNavBarOffice1ViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  FaceFill(S);
  S->GetFont()->SetColor(clBtnText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarOffice1ViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clBtnText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarOffice1ViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  // Starts from the item's default style, so a change there carries over here; the font colour
  // must follow, since Assign would overwrite it.
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clBtnShadow);
}

void TdxNavBarOffice3ViewInfo::AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S) {
  // Office1 does not override this method, so the qualified call reaches the version it inherits.
  TdxNavBarOffice1ViewInfo::AssignDefaultItemHotTrackedStyle(S);
  if (BtnFaceIsWhite()) S->GetFont()->SetColor(clHighlightText);
}
void TdxNavBarOffice3ViewInfo::AssignDefaultItemPressedStyle(TdxNavBarBaseStyle* S) {
  TdxNavBarOffice1ViewInfo::AssignDefaultItemPressedStyle(S);
  if (BtnFaceIsWhite()) S->GetFont()->SetColor(clHighlightText);
}

void TdxNavBarOfficeButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                                      TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                      TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                      TdxNavBarObjectStates State) const {
  // The fill has to come first, or it would cover the frame.
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  TColor C = Color1;
  // Pressed is tested before hot, so a button with both bits set looks pressed. Pressed also swaps
  // the light and dark shades of the resting frame, which makes the button look sunken.
  if (State & nsPressed)
    DrawTwoLineFrame(Canvas, R, DarkenColor20(C), LightenColor20(C), DarkenColor70(C), clNone);
  else if (State & nsHotTracked)
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor20(C), LightenColor70(C), DarkenColor70(C));
  else
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor20(C), clNone, clNone);
  DrawActiveCaptionLine(Canvas, R, State);
}

TSuiteUnit& NavBarOfficeViewsUnit() {
  // A function-local static: the unit is built on the first call, and later calls return the same
  // object.
  static TSuiteUnit Unit(
      [] {
        RegisterView(2, "Office1View", TdxNavBarOffice1Painter::StaticClass());
        RegisterView(3, "Office2View", TdxNavBarOffice2Painter::StaticClass());
        RegisterView(4, "Office3View", TdxNavBarOffice3Painter::StaticClass());
      },
      [] {
        // The numbers must match those registered above.
        UnregisterView(2);
        UnregisterView(3);
        UnregisterView(4);
      });
  return Unit;
}
