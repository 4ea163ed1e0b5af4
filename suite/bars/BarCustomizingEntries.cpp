// How each item kind draws its row in the Customize dialog's command list: a
// button by default, an edit or a combo as its box, and the kinds whose box shows
// something of their own (a spin edit's buttons, a date, a colour's swatch, a
// font's mark) fill that box as on a bar.
#include <algorithm>

#include "suite/bars/BarColorCombo.h"
#include "suite/bars/BarComboEntries.h"
#include "suite/bars/BarCustomizationPainters.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarFontNameCombo.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSpinEdit.h"

namespace {
// The spin buttons are as wide as a scroll bar's arrow would be in the box.
int SpinButtonsWidthFor(int Height) { return std::max(11, Height - 2); }

// The box's text as the edit shows it on a bar: one line, 2 pixels in.
void DrawBoxText(HDC DC, const RECT& R, const std::string& Text) {
  DrawComboEntryText(DC, RECT{R.left + 2, R.top, R.right - 2, R.bottom}, Text, clWindowText);
}
}  // namespace

void TdxBarItem::DrawCustomizingEntry(TdxBarCustomizationFormPainter* Painter, HDC DC, const RECT& R, bool Selected) {
  Painter->DrawButtonEntry(DC, R, Selected, StripAccelMarks(GetCaption()), this);
}

void TdxBarItem::DrawCustomizingBackground(HDC DC, const RECT& R) { DrawComboEntryBackground(DC, R, clWindow); }

void TdxCustomBarEdit::DrawCustomizingEntry(TdxBarCustomizationFormPainter* Painter, HDC DC, const RECT& R,
                                            bool Selected) {
  Painter->DrawEditEntry(DC, R, Selected, false, this);
}

void TCustomdxBarCombo::DrawCustomizingEntry(TdxBarCustomizationFormPainter* Painter, HDC DC, const RECT& R,
                                             bool Selected) {
  Painter->DrawEditEntry(DC, R, Selected, true, this);
}

// The value, and the up and down buttons stacked at the right; flat unless the
// manager draws in the standard style.
void TdxBarSpinEdit::DrawCustomizingBackground(HDC DC, const RECT& R) {
  TdxBarItem::DrawCustomizingBackground(DC, R);
  const int Height = R.bottom - R.top;
  RECT Buttons{std::max(R.left, R.right - SpinButtonsWidthFor(Height)), R.top, R.right, R.bottom};
  DrawBoxText(DC, RECT{R.left, R.top, Buttons.left, R.bottom}, GetText());
  TdxBarManager* M = GetBarManager();
  const UINT Flat = M && M->GetEffectiveStyle() != bmsStandard ? DFCS_FLAT : 0;
  RECT Up{Buttons.left, R.top, R.right, R.top + Height / 2};
  RECT Down{Buttons.left, Up.bottom, R.right, R.bottom};
  DrawFrameControl(DC, &Up, DFC_SCROLL, DFCS_SCROLLUP | Flat);
  DrawFrameControl(DC, &Down, DFC_SCROLL, DFCS_SCROLLDOWN | Flat);
}

void TdxBarDateCombo::DrawCustomizingBackground(HDC DC, const RECT& R) {
  TdxBarItem::DrawCustomizingBackground(DC, R);
  DrawBoxText(DC, R, GetText());
}

// The entry of the current colour: its swatch and name.
void TdxBarColorCombo::DrawCustomizingBackground(HDC DC, const RECT& R) {
  TdxBarItem::DrawCustomizingBackground(DC, R);
  DrawEntry(DC, GetItemIndex(), R, TdxBarOwnerDrawState{}, clWindow, clWindowText);
}

// The current font's entry (its mark and name); without one, the text alone.
void TdxBarFontNameCombo::DrawCustomizingBackground(HDC DC, const RECT& R) {
  TdxBarItem::DrawCustomizingBackground(DC, R);
  if (GetItemIndex() >= 0)
    DrawEntry(DC, GetItemIndex(), R, TdxBarOwnerDrawState{}, clWindow, clWindowText);
  else
    DrawBoxText(DC, R, GetText());
}
