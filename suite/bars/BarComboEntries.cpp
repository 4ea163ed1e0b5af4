/*
 * Links a combo's list canvas to the painter of its entries, handing over the device context and
 * both colours, and gives painters a shared fill and text line.
 */
#include "suite/bars/BarComboEntries.h"

#include "framework/Font.h"
#include "suite/bars/BarComboControls.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"

bool DrawComboOwnEntry(TdxBarCustomCombo* Combo, IdxBarComboEntryPainter* Entries, int Index,
                       TdxBarOwnerDrawState State, const RECT& R) {
  TcxCanvas* Canvas = Combo->GetListCanvas();
  HDC DC = Canvas->DeviceContext();
  TColor Back = Canvas->BrushObject()->GetColor(), Text = Canvas->FontObject()->GetColor();
  if (!Combo->IsDrawingInterior()) return Entries->DrawEntry(DC, Index, R, State, Back, Text);
  // Fills the whole face first, because the entry gets one pixel less on each side: 100 by 20
  // leaves 98 by 18.
  DrawComboEntryBackground(DC, R, Back);
  return Entries->DrawEntry(DC, Index, Inflated(R, -1, -1), State, Back, Text);
}

void DrawComboEntryBackground(HDC DC, const RECT& R, TColor Back) {
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Back)));
  FillRect(DC, &R, B);
  DeleteObject(B);
}

void DrawComboEntryText(HDC DC, const RECT& R, const std::string& Text, TColor Color) {
  SIZE S = TextExtentOnDC(DC, Text);
  int OldMode = SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, static_cast<COLORREF>(ColorToRGB(Color)));
  // Text 14 high in a rectangle from 10 to 30 starts at (10 + 30 - 14) / 2 = 13.
  TextOutClipped(DC, Text, POINT{R.left, (R.top + R.bottom - S.cy) / 2}, -1, ETO_CLIPPED, &R);
  SetBkMode(DC, OldMode);
}
