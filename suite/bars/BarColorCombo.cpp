/*
 * Offers sixteen fixed colours, an optional automatic one and a custom one picked in a shared
 * dialog, as a combo on a bar. The colour leads and the item index follows: the setters look the
 * index up with FApplyingColor held, while a pick from the list runs the other way through
 * DoChange. Index -1 stands for a colour outside the list. The control adds the custom button as
 * part 4; pressing it hands the colour of its current entry to the item, whose Click runs the
 * dialog and stores the answer.
 */
#include "suite/bars/BarColorCombo.h"

#include <windows.h>
#include <commdlg.h>

#include "framework/Conversions.h"
#include "framework/ModalWindows.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDialogSeam.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarExtraDrawParams.h"
#include "suite/bars/BarFlagScope.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarPainterUtils.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"

namespace {
// TColor keeps red in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue; the order must
// match Names below, as the same index is used for both.
constexpr TColor Table[TdxBarColorCombo::TableColorCount] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                             0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                             0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

const TResStringRec* const Names[TdxBarColorCombo::TableColorCount] = {
    &dxSBAR_COLOR_STR_0,  &dxSBAR_COLOR_STR_1,  &dxSBAR_COLOR_STR_2,  &dxSBAR_COLOR_STR_3,
    &dxSBAR_COLOR_STR_4,  &dxSBAR_COLOR_STR_5,  &dxSBAR_COLOR_STR_6,  &dxSBAR_COLOR_STR_7,
    &dxSBAR_COLOR_STR_8,  &dxSBAR_COLOR_STR_9,  &dxSBAR_COLOR_STR_10, &dxSBAR_COLOR_STR_11,
    &dxSBAR_COLOR_STR_12, &dxSBAR_COLOR_STR_13, &dxSBAR_COLOR_STR_14, &dxSBAR_COLOR_STR_15};

TdxBarColorDialog* ColorDialog = nullptr;
}  // namespace

SONVELT_PUBLISHED(TdxBarColorCombo, P) {
  P.Integer("AutoColor", &TdxBarColorCombo::GetAutoColor, &TdxBarColorCombo::SetAutoColor)
      .Default(clWindowText)
      .Idents(ColorToIdent, IdentToColor);
  P.String("AutoColorText", &TdxBarColorCombo::GetAutoColorText, &TdxBarColorCombo::SetAutoColorText)
      .Stored([](TdxBarColorCombo* C) { return C->GetAutoColorText() != BarString(dxSBAR_COLORAUTOTEXT); });
  P.Integer("Color", &TdxBarColorCombo::GetColor, &TdxBarColorCombo::SetColor)
      .NoDefault()
      .Idents(ColorToIdent, IdentToColor);
  P.String("CustomColorText", &TdxBarColorCombo::GetCustomColorText, &TdxBarColorCombo::SetCustomColorText)
      .Stored([](TdxBarColorCombo* C) { return C->GetCustomColorText() != BarString(dxSBAR_COLORCUSTOMTEXT); });
  // Stored only when it differs from the full length of the list: 16 entries, or 17 with the
  // automatic one.
  P.Integer("DropDownCount", &TdxBarColorCombo::GetDropDownCount, &TdxBarColorCombo::SetDropDownCount)
      .Stored([](TdxBarColorCombo* C) {
        return C->GetDropDownCount() != TdxBarColorCombo::TableColorCount + (C->GetShowAutoColor() ? 1 : 0);
      });
  P.Boolean("ShowAutoColor", &TdxBarColorCombo::GetShowAutoColor, &TdxBarColorCombo::SetShowAutoColor).Default(false);
  P.Boolean("ShowCustomColorButton", &TdxBarColorCombo::GetShowCustomColorButton,
            &TdxBarColorCombo::SetShowCustomColorButton)
      .Default(false);
  P.Boolean("ShowEditor", &TdxBarColorCombo::GetShowEditor, &TdxBarColorCombo::SetShowEditor).Default(false);
}

TdxBarColorCombo::TdxBarColorCombo(TComponent* AOwner)
    : TdxBarCustomCombo(AOwner),
      FAutoColorText(BarString(dxSBAR_COLORAUTOTEXT)),
      FCustomColorText(BarString(dxSBAR_COLORCUSTOMTEXT)) {
  EnsureBarExtItemsUnit();
  LoadBarItemGlyph(this, "DXBARCOLORCOMBO");
  SetDropDownCount(StandardDropDownCount(false));
  for (const TResStringRec* Name : Names) GetItems()->Add(BarString(*Name));
  SetItemIndex(0);
  SetShowEditor(false);
}

TColor TdxBarColorCombo::TableColor(int Index) { return Index >= 0 && Index < TableColorCount ? Table[Index] : clNone; }

TColor TdxBarColorCombo::ColorOfIndex(int Index) const {
  const int Auto = FShowAutoColor ? 1 : 0;
  // With the automatic entry shown, index 0 is FAutoColor, 3 is Table[2] and 16 is Table[15]; an
  // index outside the list, such as -1, gives the current colour.
  if (Index < 0 || Index >= TableColorCount + Auto) return FColor;
  if (Auto && Index == 0) return FAutoColor;
  return Table[Index - Auto];
}

int TdxBarColorCombo::IndexOfColor(TColor Value) const {
  const int Auto = FShowAutoColor ? 1 : 0;
  // The automatic colour is compared unresolved and wins over the table; the table is searched by
  // RGB, so a system colour that resolves to black finds the black entry.
  if (Auto && Value == FAutoColor) return 0;
  const TColor RGB = ColorToRGB(Value);
  for (int I = 0; I < TableColorCount; ++I)
    if (Table[I] == RGB) return I + Auto;
  return -1;
}

void TdxBarColorCombo::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Without the flag, DoChange would put the entry's colour in place of the value: a system colour
  // resolving to black would end up stored as plain 0x000000.
  TdxBarFlagScope Scope(FApplyingColor);
  const int Index = IndexOfColor(Value);
  // Two custom colours both have index -1, so no change of index would announce the second one;
  // the update and the change are made here instead.
  if (Index == GetItemIndex()) {
    Update();
    DoChange();
  } else {
    SetItemIndex(Index);
  }
}

void TdxBarColorCombo::SetAutoColor(TColor Value) {
  if (Value == FAutoColor) return;
  FAutoColor = Value;
  if (!FShowAutoColor) return;
  {
    TdxBarFlagScope Scope(FApplyingColor);
    // The selection may change although FColor does not: the colour may now equal the automatic
    // one, or no longer do so.
    SetItemIndex(IndexOfColor(FColor));
  }
  Update();
}

void TdxBarColorCombo::SetAutoColorText(const std::string& Value) {
  if (Value == FAutoColorText) return;
  FAutoColorText = Value;
  if (!FShowAutoColor) return;
  GetItems()->SetStrings(0, Value);
  Update();
}

void TdxBarColorCombo::SetCustomColorText(const std::string& Value) {
  if (Value == FCustomColorText) return;
  FCustomColorText = Value;
  Update();
}

void TdxBarColorCombo::SetShowAutoColor(bool Value) {
  if (Value == FShowAutoColor) return;
  // Set before the list changes because IndexOfColor and ColorOfIndex shift their indexes by this
  // flag; the scope below keeps FColor as it is while the entries move.
  FShowAutoColor = Value;
  {
    TdxBarFlagScope Scope(FApplyingColor);
    if (Value)
      GetItems()->Insert(0, FAutoColorText);
    else
      GetItems()->Delete(0);
    // Only the standard count follows the list's length; a count of the user's own stays.
    if (GetDropDownCount() == StandardDropDownCount(!Value)) SetDropDownCount(StandardDropDownCount(Value));
    SetItemIndex(IndexOfColor(FColor));
  }
  Update();
}

void TdxBarColorCombo::SetShowCustomColorButton(bool Value) {
  if (Value == FShowCustomColorButton) return;
  FShowCustomColorButton = Value;
  UpdateInKinds(AllKinds);
}

void TdxBarColorCombo::DoChange() {
  // The colour is taken before the base call, so that whatever that call notifies already reads
  // the new colour.
  if (!FApplyingColor) FColor = ColorOfIndex(GetItemIndex());
  TdxBarCustomCombo::DoChange();
}

void TdxBarColorCombo::TrackEntryColor(int Index) {
  FTrackedEntryColor = ColorOfIndex(Index);
  FHoldsTrackedEntryColor = true;
}

void TdxBarColorCombo::Click() {
  // The tracked colour serves this one click, however it ends.
  const TColor Start = FHoldsTrackedEntryColor ? FTrackedEntryColor : FColor;
  struct TForget {
    bool& Flag;
    ~TForget() { Flag = false; }
  } Forget{FHoldsTrackedEntryColor};
  // Noted before the base call, since a handler may alter OnClick while it runs; a handler of the
  // item's own replaces the dialog.
  const bool OwnHandler = static_cast<bool>(OnClick);
  TdxBarCustomCombo::Click();
  if (OwnHandler || GetReadOnly()) return;
  TdxBarColorDialog* D = BarColorDialog();
  if (!D) return;
  D->SetColor(Start);
  if (D->Execute()) SetColor(D->GetColor());
}

// ---- the shared colour dialog

TdxBarColorDialog* BarColorDialog() {
  EnsureBarExtItemsUnit();
  // Made on first use and then shared; once the unit has stopped running none is made, so callers
  // must accept null.
  if (!ColorDialog && BarExtItemsUnitRunning()) ColorDialog = TdxBarColorDialog::Create();
  return ColorDialog;
}

void FreeBarColorDialog() { FreeAndNil(ColorDialog); }

bool TdxBarColorDialog::Execute() {
  bool Confirmed = false;
  if (BarDialogAnswered(this, Confirmed)) return Confirmed;
  CHOOSECOLORW C{};
  C.lStructSize = sizeof(C);
  const TModalWindowScope Modal(BarDialogOwner);
  C.hwndOwner = Modal.GetKept();
  // CC_RGBINIT opens the dialog on this value, which must be a real RGB, so system colours are
  // resolved first. The dialog writes its custom slots back to FCustomColors, which keeps them for
  // the next run.
  C.rgbResult = static_cast<COLORREF>(ColorToRGB(FColor));
  C.lpCustColors = FCustomColors;
  C.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!ChooseColorW(&C)) return false;
  FColor = static_cast<TColor>(C.rgbResult);
  return true;
}

// ---- entries

namespace {
void FrameSolid(HDC DC, const RECT& R, TColor Color) {
  HBRUSH B = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(Color)));
  FrameWithBrush(DC, R, B);
  DeleteObject(B);
}
}  // namespace

bool TdxBarColorCombo::DrawEntry(HDC DC, int Index, const RECT& R, TdxBarOwnerDrawState State, TColor Back,
                                 TColor TextColor) {
  // False sends DrawItem on to the base class, which leaves a user's own OnDrawItem in charge.
  if (OnDrawItem) return false;
  std::string Text = Index == -1 ? FCustomColorText
                                 : (Index >= 0 && Index < GetItems()->GetCount() ? GetItems()->GetStrings(Index) : "");
  // Beyond the system colours there is nothing a swatch could show.
  auto Signed = static_cast<std::int32_t>(FColor);
  // Compared as signed numbers, 0xFF000008 is not above 0xFF000018 and keeps its swatch, while
  // 0xFF000020 is above it, still negative, and gets none. Entries of the list itself have a
  // swatch in either case.
  bool Swatch = !(Index == -1 && Signed < 0 && Signed > static_cast<std::int32_t>(0xFF000018u));
  RECT TextRect = R;
  if (Swatch) TextRect.left += SwatchWidth;
  DrawComboEntryBackground(DC, TextRect, Back);
  DrawComboEntryText(DC, RECT{TextRect.left + 1, TextRect.top, TextRect.right, TextRect.bottom}, Text, TextColor);
  if (Swatch) {
    // Three nested layers: a ring of the background, a shadow ring and the colour. In a row from 0
    // to 16 the fill covers 2 to 14; index -1 is filled with the current colour.
    RECT Box{R.left, R.top, R.left + SwatchWidth, R.bottom};
    FrameSolid(DC, Box, Back);
    InflateRect(&Box, -1, -1);
    FrameSolid(DC, Box, clBtnShadow);
    InflateRect(&Box, -1, -1);
    DrawComboEntryBackground(DC, Box, ColorOfIndex(Index));
  }
  if (State & ODS_FOCUS) DrawFocusRect(DC, &R);
  return true;
}

void TdxBarColorCombo::DrawItem(TdxBarItemControl* Control, int Index, TdxBarOwnerDrawState State, const RECT& R) {
  if (!DrawComboOwnEntry(this, this, Index, State, R)) TdxBarCustomCombo::DrawItem(Control, Index, State, R);
}

// Two one-pixel rings above and two below make up the 4: text 13 high gives a line of 17.
int TdxBarColorCombo::MeasureItem(int Index) {
  if (OnMeasureItem) return TdxBarCustomCombo::MeasureItem(Index);
  // A line of the list's text and room for the swatch's rings.
  return GetListCanvas()->GetCanvas()->TextExtent("0").cy + 4;
}

int TdxBarColorCombo::MeasureItemWidth(int Index) { return TdxBarCustomCombo::MeasureItemWidth(Index) + SwatchWidth; }

// ---- TdxBarColorComboControl

TdxBarColorCombo* TdxBarColorComboControl::ColorItem() const { return dynamic_cast<TdxBarColorCombo*>(LinkedItem()); }

void TdxBarColorComboControl::UpdateDrawParams(bool Full) {
  TdxBarComboControl::UpdateDrawParams(Full);
  auto* P = static_cast<TdxBarColorComboControlDrawParams*>(GetDrawParams());
  if (Full) P->Pressed = GetPressed();
  TdxBarColorCombo* Item = ColorItem();
  P->ShowsCustomButton = Item && Item->GetShowCustomColorButton();
}

void TdxBarColorComboControl::CalcPartRects() {
  TdxBarComboControl::CalcPartRects();
  if (TdxBarPainter* P = GetPainter())
    P->CalcColorComboParts(static_cast<TdxBarColorComboControlDrawParams*>(GetDrawParams()), MutablePartRects(),
                           ItemBounds());
}

void TdxBarColorComboControl::AdjustEditArea(RECT& R) {
  TdxBarComboControl::AdjustEditArea(R);
  if (TdxBarPainter* P = GetPainter()) P->ColorComboAdjustEditArea(GetDrawParams(), R);
}

bool TdxBarColorComboControl::IsDrawnSelected() const { return TdxBarComboControl::IsDrawnSelected() || GetPressed(); }

TdxBarItemControlDrawParamsClass TdxBarColorComboControl::DrawParamsClass() const {
  return TdxBarColorComboControlDrawParams::StaticClass();
}

void TdxBarColorComboControl::PressedChanged() {
  Repaint();
  if (GetPressed()) SetDroppedDown(false);
}

void TdxBarColorComboControl::DrawInner() {
  TdxBarComboControl::DrawInner();
  TdxBarPainter* P = GetPainter();
  if (!P || !P->ColorComboHasCustomButton(GetDrawParams())) return;
  TcxCanvas* Canvas = PaintCanvas();
  auto* Params = static_cast<TdxBarColorComboControlDrawParams*>(GetDrawParams());
  RECT Button = PartRect(4), M;
  P->CustomButtonMargins(PaintType(), M);
  // A button at {100,2,116,18} with margins of 2 gives the band {98,0,118,20}; clipping to it
  // keeps the surround off the neighbouring parts, and the clip is undone on an exception too.
  RECT Band{Button.left - M.left, Button.top - M.top, Button.right + M.right, Button.bottom + M.bottom};
  Canvas->PushClipRegion();
  try {
    Canvas->IntersectClip(Band);
    P->DrawCustomButtonSurround(Params, Band);
  } catch (...) {
    Canvas->PopClipRegion();
    throw;
  }
  Canvas->PopClipRegion();
  P->DrawCustomColorButton(Params, Button);
}

void TdxBarColorComboControl::CustomButtonClick() {
  TdxBarColorCombo* Item = ColorItem();
  if (!Item) return;
  // The local index belongs to this control, so its colour is handed to the item before the bar
  // can close and take the control with it.
  Item->TrackEntryColor(GetLocalItemIndex());
  bool StaysOpen = ParentStaysOpen();
  // The use counts for the link this one was copied from (a toolbar's, when
  // shown in its overflow popup).
  if (TdxBarItemLink* Link = GetItemLink()) Link->GetSourceLink()->RegisterUse(true);
  TcxObjectLinkGuard Alive(this);
  if (StaysOpen)
    SetPressed(true);
  else if (GetParent())
    GetParent()->CloseBar();
  // Only locals are used from here until the guard has answered, because closing the bar may
  // already have destroyed this control.
  Item->DoClick();
  // The dialog may have taken this control's bar window with it.
  if (Alive.Alive() && StaysOpen) SetPressed(false);
}

void TdxBarColorComboControl::InnerWindowProc(UINT Msg, WPARAM WParam, LPARAM LParam, LRESULT& Result, bool& Handled) {
  bool Press = Msg == WM_LBUTTONDOWN && GetHotPartIndex() == 4;
  // GetKeyState is negative while the key is down; Ctrl+Enter acts as the custom button, and plain
  // Enter goes on to the base class.
  bool CtrlEnter = Msg == WM_KEYDOWN && WParam == VK_RETURN && GetKeyState(VK_CONTROL) < 0;
  if (Press || CtrlEnter) {
    Handled = true;
    CustomButtonClick();
    return;
  }
  TdxBarComboControl::InnerWindowProc(Msg, WParam, LParam, Result, Handled);
}
