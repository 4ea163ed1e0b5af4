// Combos of the extra kinds draw their entries themselves (a colour swatch, a
// font mark, an image): in their drop-down list and in the edit of their control
// while it is not being typed into.
#pragma once

#include <windows.h>

#include "framework/Colors.h"
#include "suite/bars/BarEditItems.h"

class IdxBarComboEntryPainter {
public:
  virtual ~IdxBarComboEntryPainter() = default;
  // Draws entry Index (-1: the edit's text, which is no entry) into R; Back fills
  // what the entry leaves, TextColor writes its text. False: the entry is drawn
  // the plain way.
  virtual bool DrawEntry(HDC DC, int Index, const RECT& R, TdxBarOwnerDrawState State, TColor Back,
                         TColor TextColor) = 0;
};

// Entry Index of Combo drawn by Entries on the combo's list canvas, in its brush
// and font colours; the closed face (Combo->IsDrawingInterior) keeps a one-pixel
// margin in the brush. False: Entries leaves the entry to the plain drawing.
bool DrawComboOwnEntry(TdxBarCustomCombo* Combo, IdxBarComboEntryPainter* Entries, int Index,
                       TdxBarOwnerDrawState State, const RECT& R);

// The steps entries share: the fill, and a single line of text from R's left,
// centred vertically and clipped to R.
void DrawComboEntryBackground(HDC DC, const RECT& R, TColor Back);
void DrawComboEntryText(HDC DC, const RECT& R, const std::string& Text, TColor Color);
