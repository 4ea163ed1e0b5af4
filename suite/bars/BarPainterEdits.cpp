// The painter's operations for edits and the part rectangles of edits, combos and spin edits.
#include "framework/Brush.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarExtraDrawParams.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {
TdxBarCustomEditControl* EditControlOf(TdxBarItemControlDrawParams* P) {
  return dynamic_cast<TdxBarCustomEditControl*>(P->Control);
}

// Only menus show selection behind an edit's glyph and caption; on a bar the window's background
// stays even when the edit is selected.
HBRUSH ItemBrushOfEdit(TdxBarItemControlDrawParams* P) {
  TCustomdxBarControl* W = P->Control->GetParent();
  return P->IsMenu() && P->DrawSelected ? W->SelectedBrush() : W->BackgroundBrush();
}

// The common step of combos: the button takes the window's arrow width at the right.
void SplitComboButton(TdxBarPainter* Painter, TdxBarEditLikeControlDrawParams* P, std::vector<RECT>& Parts) {
  TCustomdxBarControl* W = P->Control->GetParent();
  // Parts[3] must already hold the area inside the borders, since its right edge is the anchor.
  // With that edge at 98, an arrow width of 11 and a gap of 1, the button starts at 87 and the
  // edit ends at 86. Without a window the button has no width.
  Parts[3].left = Parts[3].right - (W ? W->GetComboArrowWidth() : 0);
  Parts[0].right = Parts[3].left - Painter->ComboButtonGap(P);
}
}  // namespace

// The sides come from the frame offsets, but top and bottom come from the separate vertical
// insets, so changing the offsets' top or bottom does not move the text here.
void TdxBarPainter::EditTextRect(int PaintType, RECT& R) {
  (void)PaintType;
  RECT O;
  EditFrameOffsets(O);
  int Top, Bottom;
  EditTextVerticalInsets(Top, Bottom);
  R.left += O.left;
  R.top += Top;
  R.right -= O.right;
  R.bottom -= Bottom;
}

// Part 0 is the edit, 1 the glyph area and 2 the caption. The left edge of part 1 must be set on
// entry, because it is only shifted; the caption then starts where the glyph area ends. A control
// that is not an edit, or too short a list, leaves the parts untouched.
void TdxBarPainter::CalcEditParts(TdxBarEditLikeControlDrawParams* P, std::vector<RECT>& Parts) {
  TdxBarCustomEditControl* Edit = EditControlOf(P);
  if (!Edit || Parts.size() < 3) return;
  RECT Borders;
  EditBorderSizes(P->PaintType, Borders);
  int Frame = P->FramesWholeControl && !P->IsMenu() ? Borders.left : 0;
  Parts[1].left += Frame;
  Parts[1].right = Parts[1].left + Edit->GlyphAreaWidth();
  Parts[2].left = Parts[1].right;
  Parts[2].right = Parts[2].left + Edit->CaptionAreaWidth();
  RECT E = Edit->GetEditRect();
  E.left += Borders.left;
  E.top += Borders.top;
  E.right -= Borders.right;
  E.bottom -= Borders.bottom;
  Parts[0] = E;
}

// Sets only the right edge of part 0, so its other edges must already be in place, as
// CalcEditParts leaves them.
void TdxBarPainter::CalcComboParts(TdxBarEditLikeControlDrawParams* P, std::vector<RECT>& Parts, const RECT& Bounds) {
  if (Parts.size() < 4) return;
  RECT B;
  ComboBorderSizes(P->PaintType, B);
  Parts[3] = RECT{Bounds.left + B.left, Bounds.top + B.top, Bounds.right - B.right, Bounds.bottom - B.bottom};
  SplitComboButton(this, P, Parts);
}

void TdxBarPainter::CalcColorComboParts(TdxBarColorComboControlDrawParams* P, std::vector<RECT>& Parts,
                                        const RECT& Bounds) {
  if (Parts.size() < 5) return;
  // The custom button is placed first because the drop-down button ends where it begins. If it is
  // hidden or does not fit, its rectangle is empty at the right edge of Bounds, so the same
  // formula still works.
  ColorComboButtonRect(P, Bounds, Parts[4]);
  bool Exists = !RectIsEmpty(Parts[4]);
  RECT B, M;
  ComboBorderSizes(P->PaintType, B);
  CustomButtonMargins(P->PaintType, M);
  Parts[3] = RECT{Bounds.left + B.left, Bounds.top + B.top, Parts[4].left, Bounds.bottom - B.bottom};
  if (Exists) Parts[3].right -= M.left;
  // With the custom button at 80, a left margin of 1 and a border of 2, the drop-down area ends at
  // 77, or at 79 when the look puts the button inside the border. With no button and Bounds ending
  // at 100 it ends at 98.
  if (!(ColorComboButtonInside() && Exists)) Parts[3].right -= B.right;
  SplitComboButton(this, P, Parts);
}

void TdxBarPainter::CalcSpinEditParts(TdxBarSpinEditDrawParams* P, std::vector<RECT>& Parts, const RECT& Bounds) {
  if (Parts.size() < 5) return;
  // Parts 3 and 4 are the upper and lower buttons, which SpinButtonRect knows as 1 and 2.
  SpinButtonRect(P, Bounds, Parts[3], 1);
  SpinButtonRect(P, Bounds, Parts[4], 2);
  RECT B, M;
  EditBorderSizes(P->PaintType, B);
  SpinButtonMargins(P->PaintType, M);
  Parts[0].right = Parts[3].left - B.right - M.left;
}

// An odd width lets the arrow lose one pixel per side in each row and end in a single pixel: size
// 4 gives 7, for rows of 7, 5, 3 and 1.
int TdxBarPainter::ComboArrowWidth(TCustomdxBarControl* BarControl, int Size) {
  (void)BarControl;
  return 2 * Size - 1;
}

int TdxBarPainter::EditTextHeight(TCustomdxBarControl* BarControl, int TextHeight) {
  RECT Borders, Offsets;
  EditBorderSizes(BarControl ? BarControl->PaintType() : 0, Borders);
  EditFrameOffsets(Offsets);
  int Top, Bottom;
  EditTextVerticalInsets(Top, Bottom);
  // The insets cancel out, so the sum is text, borders and frame offsets: 13 + 2 + 2 + 1 + 1 = 19.
  return TextHeight + Borders.top + Borders.bottom + Top + Bottom + (Offsets.top + Offsets.bottom - Top - Bottom);
}

// Takes the colour out of the window's background brush so that a disabled edit blends in. If
// there is no window or the brush cannot be read, the button face colour is used.
TColor TdxBarPainter::EditDisabledBackgroundColor(TdxBarItemControl* Control) {
  TCustomdxBarControl* W = Control ? Control->GetParent() : nullptr;
  LOGBRUSH Info{};
  if (W && ReadLogBrush(W->BackgroundBrush(), Info)) return static_cast<TColor>(Info.lbColor);
  return clBtnFace;
}

// Being disabled outranks the item's style, and a style colour of clDefault means that the look
// decides.
TColor TdxBarPainter::EditBackgroundColorFor(TdxBarItemControlDrawParams* P) {
  if (!P->Enabled) return EditDisabledBackgroundColor(P->Control);
  TColor Color = EditStyleColor(P->Control->LinkedItem());
  return Color != clDefault ? Color : EditBackgroundColor(P->Control);
}

TColor TdxBarPainter::EditTextColorFor(TdxBarItemControl* Control) {
  if (!Control->IsEnabled()) return EditDisabledTextColor();
  TColor Color = EditStyleTextColor(Control->LinkedItem());
  return Color != clDefault ? Color : EditTextColor();
}

// The text colour asks the control whether it is enabled, while the background reads Enabled from
// the draw parameters, so those must be current before the call.
void TdxBarPainter::GetEditColors(TdxBarItemControl* Control, TColor& TextColor, TColor& BackColor) {
  TextColor = EditTextColorFor(Control);
  BackColor = EditBackgroundColorFor(Control->GetDrawParams());
}

void TdxBarPainter::DrawComboListItem(TdxBarItemControl* Control, TdxBarCustomCombo* Combo, TcxCanvas* Canvas,
                                      bool Interior, unsigned State, const RECT& R, int Index) {
  (void)Control, (void)Interior, (void)State;
  DrawComboEntryText(Combo, Canvas, Index, R, 0);
}

// Fills with whatever brush the canvas holds, so the caller has to set the brush colour first.
void TdxBarPainter::DrawComboEntryText(TdxBarCustomCombo* Combo, TcxCanvas* Canvas, int Index, const RECT& R, int Top) {
  HDC DC = Canvas->DeviceContext();
  FillRect(DC, &R, Canvas->BrushObject()->GetHandle());
  TextOutClipped(DC, ComboEntryText(Combo, Index), POINT{R.left + 2, R.top + Top}, -1, ETO_CLIPPED, &R);
}

// The order matters: the frame fills the areas behind glyph and caption, then each of these is
// drawn and cut out of the clip, so the inner drawing that comes last cannot paint over them.
void TdxBarPainter::DrawEdit(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  TdxBarCustomEditControl* Edit = EditControlOf(P);
  DrawEditFrame(P);
  if (P->IsMenu() && P->DrawSelected) DrawEditSelection(P, R);
  if (!Edit) return;
  Edit->ExcludeEditFrame();
  if (P->ShowsGlyph()) DrawEditGlyph(P, Edit->PartRect(1));
  if (P->ShowsCaption()) DrawEditCaption(P, Edit->PartRect(2));
  Edit->DrawInner();
}

void TdxBarPainter::DrawEditFrame(TdxBarEditLikeControlDrawParams* P) {
  HDC DC = P->Canvas->DeviceContext();
  HBRUSH ItemBrush = ItemBrushOfEdit(P);
  // In a menu with a side band the caption part is filled even when neither caption nor glyph is
  // shown.
  if (P->ShowsCaption() || (P->IsMenu() && MenuHasSideBand() && !P->ShowsGlyph())) {
    RECT Caption = P->Control->PartRect(2), Margins;
    EditCaptionMargins(P, 1, Margins);
    RECT Text = Caption, Gap = Caption;
    Text.right -= Margins.right;
    Gap.left = Text.right;
    FillItemRect(P->Control, DC, Text, ItemBrush, EditPartOpaque(P));
    FillItemRect(P->Control, DC, Gap, EditCaptionBrush(P->Control), EditGapOpaque(P));
  }
  if (P->ShowsGlyph() && !P->IsMenu())
    FillItemRect(P->Control, DC, P->Control->PartRect(1), ItemBrush, EditPartOpaque(P));
}

// Draws two rings and shrinks R by two pixels on each side in total, so on return R is the area
// inside the border.
void TdxBarPainter::DrawEditBorder(TdxBarEditLikeControlDrawParams* P, RECT& R) {
  HDC DC = P->Canvas->DeviceContext();
  TCustomdxBarControl* W = P->Control->GetParent();
  bool NonRecent = P->Control->IsNonRecent();
  if (P->DrawSelected)
    DrawEdgeRect(DC, R, BDR_SUNKENOUTER);
  else
    FrameItemRect(P->Control, DC, R, W->BackgroundBrush(), NonRecent);
  InflateRect(&R, -1, -1);
  // The inner ring takes the highlight colour only for a disabled edit that does not frame the
  // whole control.
  HBRUSH Second = P->Enabled || P->FramesWholeControl ? W->BackgroundBrush() : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  FrameItemRect(P->Control, DC, R, Second, NonRecent || ((P->DrawSelected || !P->Enabled) && !P->FramesWholeControl));
  InflateRect(&R, -1, -1);
}

void TdxBarPainter::DrawEditCaption(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  RECT Margins, Text = R;
  EditCaptionMargins(P, 1, Margins);
  Text.right -= Margins.right;
  DrawItemText(P->Control, P->Canvas->DeviceContext(), P->Caption, Text, 2, P->Enabled, P->IsMenu() && P->DrawSelected,
               false, false, UsesFlatSelection(), DT_SINGLELINE);
  P->Canvas->ExcludeRectFromClip(R);
}

void TdxBarPainter::DrawEditSelection(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  DrawSelectionFrame(P->Canvas->DeviceContext(), R);
}

void TdxBarPainter::DrawEditGlyph(TdxBarEditLikeControlDrawParams* P, const RECT& R) {
  RECT Area = R;
  if (!P->IsMenu()) {
    RECT Margins;
    EditCaptionMargins(P, 0, Margins);
    Area.left += Margins.left;
    Area.right -= Margins.right;
  }
  TdxBarGlyphState State;
  State.Selected = EditGlyphSelected(P->Control);
  DrawControlGlyph(P, Area, RECT{0, 0, 0, 0}, P->PaintType, false, State);
  P->Canvas->ExcludeRectFromClip(R);
}

bool TdxBarPainter::EditPartOpaque(TdxBarEditLikeControlDrawParams* P) {
  return P->IsMenu() && (P->DrawSelected || P->Control->IsNonRecent());
}

// Selection does not count here, unlike in EditPartOpaque: it covers the caption's text area but
// not the gap before the edit.
bool TdxBarPainter::EditGapOpaque(TdxBarEditLikeControlDrawParams* P) {
  return P->IsMenu() && P->Control->IsNonRecent();
}

// The colours are handed on through the canvas: DrawEditInterior reads the font and brush set
// here. They are not put back afterwards, whereas the clip region is.
void TdxBarPainter::DrawEditContent(TdxBarCustomEditControl* Control, TcxCanvas* Canvas, const RECT& R) {
  TColor Text, Back;
  GetEditColors(Control, Text, Back);
  Canvas->FontObject()->SetColor(Text);
  Canvas->SetBrushColor(Back);
  Canvas->PushClipRegion();
  try {
    Canvas->IntersectClip(R);
    // The item draws its face (a combo with OnDrawItem lets the application draw it).
    if (!DrawEditItemInterior(Control, Canvas, R)) DrawEditInterior(Control, Control->CurrentText(), R, Canvas);
  } catch (...) {
    // The pushed region must come off on failure too, or later drawing on this canvas would stay
    // clipped to R.
    Canvas->PopClipRegion();
    throw;
  }
  Canvas->PopClipRegion();
}

void TdxBarPainter::DrawEditInterior(TdxBarCustomEditControl* Control, const std::string& Text, const RECT& R,
                                     TcxCanvas* Canvas) {
  HDC DC = Canvas->DeviceContext();
  FillRect(DC, &R, Canvas->BrushObject()->GetHandle());
  RECT TextRect = R;
  EditTextRect(Control->PaintType(), TextRect);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(Canvas->FontObject()->GetColor()));
  // DT_NOPREFIX shows an ampersand in the user's text as typed instead of underlining the next
  // letter.
  DrawTextOnDC(DC, Text, TextRect, DT_NOPREFIX);
  SetBkMode(DC, OPAQUE);
}

void TdxBarPainter::EditCaptionMargins(TdxBarItemControlDrawParams* P, int Kind, RECT& R) {
  if (Kind == 1) {
    R = RECT{EditCaptionIndent(P), 0, EditCaptionRightGap(), 0};
  } else if (P->IsMenu()) {
    EditMenuCaptionMargins(P, R);
  } else {
    RECT C;
    CaptionMargins(C);
    // The left margin centres the glyph in its area: an area of 24 and a glyph of 16 leave 4.
    R = RECT{(P->GlyphAreaSize.cx - P->Control->GlyphSize(P->GetViewSize()).cx) / 2, 0, C.left, 0};
  }
}

int TdxBarPainter::EditCaptionIndent(TdxBarItemControlDrawParams* P) {
  if (!P->ShowsGlyph()) return EditCaptionIndentNoGlyph(P);
  return P->IsMenu() ? EditCaptionIndentMenuGlyph(P) : 0;
}

HBRUSH TdxBarPainter::EditCaptionBrush(TdxBarItemControl* Control) { return Control->GetParent()->BackgroundBrush(); }

// Sends the change notification to the edit window itself, with EN_CHANGE in the high word as
// WM_COMMAND expects. The range 0 to -1 then selects the whole text.
void TdxBarPainter::SelectEditText(TdxBarItemControl* Control, HWND Edit, bool TextChanged) {
  (void)Control;
  if (TextChanged) SendMessageW(Edit, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(Edit));
  SendMessageW(Edit, EM_SETSEL, 0, -1);
}
