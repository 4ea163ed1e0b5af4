/*
 * Publishes the properties of static and progress items and decides how a change reaches the
 * screen. The setters here ignore an unchanged value and hold back refreshes while the item is
 * loading; Loaded then puts the progress range and position in order. Border, indent and size
 * changes go through SizeChanged. Progress changes reach the live controls through ForEachControl:
 * a new position moves the bars, a new colour or smoothness redraws them whole.
 */
#include "suite/bars/BarStaticItems.h"

#include <algorithm>

#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarStaticItemControls.h"

namespace {
const std::vector<std::string> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> BorderStyleNames{"sbsNone", "sbsLowered", "sbsRaised", "sbsEtched", "sbsBump"};
}  // namespace

SONVELT_PUBLISHED(TdxBarStatic, P) {
  P.Enum("Alignment", &TdxBarStatic::GetAlignment, &TdxBarStatic::SetAlignment, AlignmentNames).Default(taCenter);
  P.Boolean("AllowClick", &TdxBarStatic::GetAllowClick, &TdxBarStatic::SetAllowClick).Default(false);
  P.Enum("BorderStyle", &TdxBarStatic::GetBorderStyle, &TdxBarStatic::SetBorderStyle, BorderStyleNames)
      .Default(sbsNone);
  P.Object("Glyph", &TdxBarStatic::GetGlyph);
  P.Integer("Height", &TdxBarStatic::GetHeight, &TdxBarStatic::SetHeight).Default(0);
  P.Integer("ImageIndex", &TdxBarStatic::GetImageIndex, &TdxBarStatic::SetImageIndex)
      .Default(-1)
      .Stored([](TdxBarStatic* S) { return S->IsImageIndexStored(); });
  P.Integer("LeftIndent", &TdxBarStatic::GetLeftIndent, &TdxBarStatic::SetLeftIndent).Default(0);
  P.Integer("RightIndent", &TdxBarStatic::GetRightIndent, &TdxBarStatic::SetRightIndent).Default(0);
  P.Boolean("ShowCaption", &TdxBarStatic::GetShowCaption, &TdxBarStatic::SetShowCaption).Default(true);
  P.Integer("Width", &TdxBarStatic::GetWidth, &TdxBarStatic::SetWidth).Default(0);
  P.Event("OnClick", &TdxBarStatic::OnClick).Stored([](TdxBarStatic* S) { return S->IsOnClickStored(); });
}

TdxBarStatic::TdxBarStatic(TComponent* AOwner) : TdxBarItem(AOwner) {
  EnsureBarExtItemsUnit();
  SetShowCaption(true);
}

void TdxBarStatic::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  if (!IsLoading()) Update();
}

void TdxBarStatic::SetBorderStyle(TdxBarStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  SizeChanged();
}

void TdxBarStatic::SetSize(int& Field, int Value) {
  // Clamping comes before the comparison, so -5 on a field that holds 0 is no change.
  Value = std::max(Value, 0);
  if (Field == Value) return;
  Field = Value;
  SizeChanged();
}

void TdxBarStatic::SizeChanged() {
  if (IsLoading()) return;
  // With both sizes fixed, border and indents cannot change the control's extents; if either is
  // computed, they can.
  if (GetWidth() != 0 && FHeight != 0)
    Update();
  else
    UpdateInKinds(AllKinds);
}

// ---- TdxBarProgressItem

SONVELT_PUBLISHED(TdxBarProgressItem, P) {
  // Published again because the constructor sets a lowered border, and this default has to agree
  // with it.
  P.Enum("BorderStyle", &TdxBarProgressItem::GetBorderStyle, &TdxBarProgressItem::SetBorderStyle, BorderStyleNames)
      .Default(sbsLowered);
  P.Integer("Color", &TdxBarProgressItem::GetColor, &TdxBarProgressItem::SetColor)
      .Default(clDefault)
      .Idents(ColorToIdent, IdentToColor);
  P.Integer("Max", &TdxBarProgressItem::GetMax, &TdxBarProgressItem::SetMax).Default(100);
  P.Integer("Min", &TdxBarProgressItem::GetMin, &TdxBarProgressItem::SetMin).Default(0);
  P.Integer("Position", &TdxBarProgressItem::GetPosition, &TdxBarProgressItem::SetPosition).Default(0);
  P.Boolean("Smooth", &TdxBarProgressItem::GetSmooth, &TdxBarProgressItem::SetSmooth).Default(false);
  P.Integer("Step", &TdxBarProgressItem::GetStep, &TdxBarProgressItem::SetStep).Default(10);
}

TdxBarProgressItem::TdxBarProgressItem(TComponent* AOwner) : TdxBarStatic(AOwner) { SetBorderStyle(sbsLowered); }

int TdxBarProgressItem::FilledLength(int BarLength, int Position, int Min, int Max) {
  // An empty range has nothing to fill (the division would be by zero).
  if (Max == Min) return 0;
  // MulDiv multiplies in 64 bits and rounds to the nearest pixel: 150 pixels at position 30 of 0
  // to 100 fill 45.
  return MulDiv(BarLength, Position - Min, Max - Min);
}

void TdxBarProgressItem::InvalidateBars() {
  ForEachControl([](TdxBarItemControl* C) {
    if (auto* P = dynamic_cast<TdxBarProgressControl*>(C)) P->InvalidateBar();
  });
}

void TdxBarProgressItem::MoveBars() {
  ForEachControl([](TdxBarItemControl* C) {
    if (auto* P = dynamic_cast<TdxBarProgressControl*>(C)) P->PositionChanged();
  });
}

void TdxBarProgressItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (!IsLoading()) InvalidateBars();
}

void TdxBarProgressItem::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  if (!IsLoading()) InvalidateBars();
}

void TdxBarProgressItem::SetMin(int Value) {
  // A minimum above the maximum pulls the maximum up: 120 on a range of 0 to 100 gives 120 to 120.
  // SetMax does the same downwards.
  if (Value != FMin) SetRange(Value, std::max(FMax, Value));
}

void TdxBarProgressItem::SetMax(int Value) {
  if (Value != FMax) SetRange(std::min(FMin, Value), Value);
}

void TdxBarProgressItem::SetRange(int AMin, int AMax) {
  if (AMin == FMin && AMax == FMax) return;
  FMin = AMin;
  FMax = AMax;
  if (IsLoading()) return;
  // SetMin and SetMax pass limits already in order, so this serves direct calls: 100 and 50 become
  // 50 and 50.
  if (FMax < FMin) FMin = FMax;
  // A position outside the new range moves to the nearer limit, and SetPosition refreshes the
  // bars. One that still fits keeps its value but fills a different share, so the bars are redrawn
  // whole.
  if (FPosition < FMin)
    SetPosition(FMin);
  else if (FPosition > FMax)
    SetPosition(FMax);
  else
    InvalidateBars();
}

void TdxBarProgressItem::SetPosition(int Value) {
  // While loading the value is kept as read: the range may not be read yet.
  if (!IsLoading()) Value = std::clamp(Value, FMin, std::max(FMin, FMax));
  if (Value == FPosition) return;
  FPosition = Value;
  if (!IsLoading()) MoveBars();
}

void TdxBarProgressItem::Loaded() {
  TdxBarStatic::Loaded();
  // The limits are ordered first, since std::clamp is undefined when low exceeds high.
  if (FMax < FMin) FMin = FMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
}
