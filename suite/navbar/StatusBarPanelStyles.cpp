/*
 * Gives each panel its look: the base keeps colour, font and alignment, the text style adds image,
 * hint flag and ellipsis, and drawing goes through the painter passed in. A change that affects
 * the picture is reported through Changed to the owning panel. Colour and font follow the bar
 * until one is set, so a flag beside each tells an own value from an inherited one. Copying runs
 * from Assign to the virtual DoAssign, which resets the style before it copies, so nothing of the
 * old look is left.
 */
#include "suite/navbar/StatusBarPanelStyles.h"

#include "framework/Brush.h"
#include "framework/Colors.h"
#include "framework/ImageList.h"
#include "suite/common/cxCanvas.h"
#include "suite/navbar/StatusBar.h"

// ---- base

TdxStatusBarPanelStyle::TdxStatusBarPanelStyle(TdxStatusBarPanel* AOwner) : FOwner(AOwner), FFont(TFont::Create()) {
  FFont->OnChange = Bind(this, &TdxStatusBarPanelStyle::FontChanged);
  // The qualified call stays with the base's version, as the derived part does not exist yet
  // during construction. FCopyingFont keeps this copy of the bar's font from counting as the
  // panel's own font.
  TdxStatusBarPanelStyle::ParentFontChanged();
}

TdxStatusBarPanelStyle::~TdxStatusBarPanelStyle() { FFont->OnChange = nullptr; }

TPersistent* TdxStatusBarPanelStyle::GetOwner() const { return FOwner; }

TdxCustomStatusBar* TdxStatusBarPanelStyle::GetStatusBar() const { return FOwner ? FOwner->GetStatusBar() : nullptr; }

void TdxStatusBarPanelStyle::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarPanelStyle*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  // DoAssign changes properties one at a time, so the collection holds its updates until the end.
  // EndUpdate must run on failure too, or the collection would stay locked.
  TCollection* Panels = FOwner ? FOwner->GetCollection() : nullptr;
  if (Panels) Panels->BeginUpdate();
  try {
    DoAssign(S);
  } catch (...) {
    if (Panels) Panels->EndUpdate();
    throw;
  }
  if (Panels) Panels->EndUpdate();
}

void TdxStatusBarPanelStyle::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Changed();
}

TColor TdxStatusBarPanelStyle::GetColor() const { return FColorAssigned ? FColor : DefaultColor(); }

void TdxStatusBarPanelStyle::SetColor(TColor Value) {
  // The first colour assigned counts even when it equals the unassigned store.
  if (FColorAssigned && FColor == Value) return;
  FColor = Value;
  FColorAssigned = true;
  Changed();
}

void TdxStatusBarPanelStyle::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  ParentFontChanged();
  Changed();
}

void TdxStatusBarPanelStyle::FontChanged(TObject*) {
  // Only a change from outside makes the font the panel's own. Without this test, copying the
  // bar's font would itself end ParentFont.
  if (FCopyingFont) return;
  FParentFont = false;
  Changed();
}

void TdxStatusBarPanelStyle::AdjustTextColor(TColor& AColor, bool Active) {
  if (AColor != clDefault) return;
  if (TdxCustomStatusBar* Bar = GetStatusBar()) Bar->AdjustTextColor(AColor, Active);
}

void TdxStatusBarPanelStyle::Changed() {
  if (FOwner) FOwner->StyleChanged();
}

void TdxStatusBarPanelStyle::ChangedAll() {
  if (FOwner) FOwner->StyleChanged(true);
}

void TdxStatusBarPanelStyle::ExcludeSizeGrip(RECT& R) {
  TdxCustomStatusBar* Bar = GetStatusBar();
  if (!Bar || !Bar->GetPainter()) return;
  // FOwner needs no test, since a bar is only found through it. AdjustLayoutWidth adds the same
  // extent to the same panel: a 16-pixel grip widens the last panel by 16, and this takes 16 off
  // again.
  if (FOwner->GetIndex() == Bar->GetPanels()->GetCount() - 1 && Bar->SizeGripVisible())
    R.right -= Bar->GetPainter()->SizeGripExtent().cx;
}

TColor TdxStatusBarPanelStyle::DefaultColor() const {
  TdxCustomStatusBar* Bar = GetStatusBar();
  return Bar ? Bar->GetColor() : clBtnFace;
}

void TdxStatusBarPanelStyle::DoAssign(TdxStatusBarPanelStyle* Source) {
  ResetToDefaults();
  SetAlignment(Source->GetAlignment());
  // An unassigned colour is not copied, so the target goes on following its own bar. ParentFont is
  // not copied either: SetFont's change notice clears it through FontChanged.
  if (Source->FColorAssigned) SetColor(Source->FColor);
  if (!Source->GetParentFont()) SetFont(Source->GetFont());
}

void TdxStatusBarPanelStyle::DrawContent(TcxCanvas* Canvas, RECT R, TdxStatusBarPainterClass Painter) {
  if (TdxCustomStatusBar* Bar = GetStatusBar()) Painter->FillBackground(Bar, FOwner, R, Canvas);
}

void TdxStatusBarPanelStyle::ParentFontChanged() {
  TdxCustomStatusBar* Bar = GetStatusBar();
  if (!FParentFont || !Bar) return;
  FCopyingFont = true;
  try {
    FFont->Assign(Bar->GetFont());
  } catch (...) {
    FCopyingFont = false;
    throw;
  }
  FCopyingFont = false;
}

void TdxStatusBarPanelStyle::ResetToDefaults() {
  FAlignment = taLeftJustify;
  FColor = 0;
  FColorAssigned = false;
  FParentFont = true;
  ParentFontChanged();
  Changed();
}

// ---- text

TdxStatusBarTextPanelStyle::TdxStatusBarTextPanelStyle(TdxStatusBarPanel* AOwner) : TdxStatusBarPanelStyle(AOwner) {}

void TdxStatusBarTextPanelStyle::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  // Writes the fields directly, as calling the setter here would start this loop again for each
  // panel. This style is cleared too and gets its value after the loop.
  if (TdxCustomStatusBar* Bar = GetStatusBar())
    for (int I = 0; I < Bar->GetPanels()->GetCount(); ++I)
      if (auto* T = dynamic_cast<TdxStatusBarTextPanelStyle*>(Bar->GetPanels()->Items(I)->GetPanelStyle()))
        T->FAutoHint = false;
  FAutoHint = Value;
}

void TdxStatusBarTextPanelStyle::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

void TdxStatusBarTextPanelStyle::SetEllipsisType(TdxStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  FEllipsisType = Value;
  Changed();
}

void TdxStatusBarTextPanelStyle::DoAssign(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::DoAssign(Source);
  // A source of another style hands over only the base's properties; the rest stay at their reset
  // values. Copying a set AutoHint within one bar moves it, because SetAutoHint clears the
  // source's.
  if (auto* S = dynamic_cast<TdxStatusBarTextPanelStyle*>(Source)) {
    SetAutoHint(S->GetAutoHint());
    SetImageIndex(S->GetImageIndex());
    SetEllipsisType(S->GetEllipsisType());
  }
}

void TdxStatusBarTextPanelStyle::ResetToDefaults() {
  FAutoHint = false;
  FImageIndex = -1;
  FEllipsisType = dxetNone;
  // The base comes last because it calls Changed, by which time the text style's own fields must
  // be reset.
  TdxStatusBarPanelStyle::ResetToDefaults();
}

void TdxStatusBarTextPanelStyle::DrawContent(TcxCanvas* Canvas, RECT R, TdxStatusBarPainterClass Painter) {
  TdxStatusBarPanelStyle::DrawContent(Canvas, R, Painter);
  TdxCustomStatusBar* Bar = GetStatusBar();
  if (!Bar) return;
  TCustomImageList* Images = Bar->GetImages();
  if (Images && FImageIndex >= 0 && FImageIndex < Images->GetCount()) {
    // Centres the image: in a rectangle from 0 to 20 a 16-pixel image starts at 10 - 8 = 2. With a
    // width of 16 and left at 0 it is drawn at 1, and the text starts at 18 + 2 = 20.
    const int Y = (R.top + R.bottom) / 2 - Images->GetHeight() / 2;
    Images->Draw(Canvas->GetCanvas(), R.left + 1, Y, FImageIndex, Bar->GetEnabled());
    R.left += Images->GetWidth() + 2;
  }
  Canvas->BrushObject()->SetStyle(bsClear);
  TColor TextColor = GetFont()->GetColor();
  // The painter goes first and wins: the style's AdjustTextColor asks the bar only while the
  // colour is still clDefault.
  Painter->AdjustTextColor(Bar, TextColor, true);
  AdjustTextColor(TextColor, true);
  Canvas->AssignFontObject(GetFont());
  Canvas->FontObject()->SetColor(TextColor);
  R.left += 2;
  R.right -= 2;
  std::string Text = GetStatusBarPanel()->GetText();
  const RECT TextR = Painter->TextRect(Bar, GetStatusBarPanel(), R);
  OnGetText(this, TextR, Text);
  TcxTextFlags Flags = cxAlignVCenter | cxSingleLine;
  Flags |= GetAlignment() == taRightJustify ? cxAlignRight : GetAlignment() == taCenter ? cxAlignHCenter : cxAlignLeft;
  if (FEllipsisType == dxetTruncate)
    Flags |= cxShowEndEllipsis;
  else if (FEllipsisType == dxetSmartPath)
    Flags |= cxShowPathEllipsis;
  Canvas->DrawTextFlags(Text, TextR, Flags, Bar->GetEnabled());
  Canvas->BrushObject()->SetStyle(bsSolid);
}

SONVELT_PUBLISHED(TdxStatusBarTextPanelStyle, P) {
  using S = TdxStatusBarTextPanelStyle;
  P.Enum("Alignment", &S::GetAlignment, &S::SetAlignment, {"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(taLeftJustify);
  P.Boolean("AutoHint", &S::GetAutoHint, &S::SetAutoHint).Default(false);
  P.Integer("Color", &S::GetColor, &S::SetColor).Idents(ColorToIdent, IdentToColor).Stored(&S::IsColorStored);
  P.Integer("ImageIndex", &S::GetImageIndex, &S::SetImageIndex).Default(-1);
  P.Enum("EllipsisType", &S::GetEllipsisType, &S::SetEllipsisType, {"dxetNone", "dxetTruncate", "dxetSmartPath"})
      .Default(dxetNone);
  // Stored only when it is the panel's own, so a panel that follows the bar does not come back
  // from a stream with a frozen copy.
  P.Object("Font", &S::GetFont).Stored(&S::IsFontStored);
  P.Boolean("ParentFont", &S::GetParentFont, &S::SetParentFont).Default(true);
  P.Event("OnGetText", &S::OnGetText);
}
