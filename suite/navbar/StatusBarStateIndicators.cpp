/*
 * Each lamp holds a bitmap loaded for its type, and the panel style measures and draws the visible
 * lamps as one row. A change of a lamp goes from its setter through the collection's Update and
 * OnChange to the style's IndicatorsChanged, which reports it as a change of the style.
 * ContentMinWidth and DrawContent walk the same lamps with the same test and spacing, so they have
 * to be altered together.
 */
#include "suite/navbar/StatusBarStateIndicators.h"

#include "framework/Colors.h"
#include "suite/common/cxCanvas.h"
#include "suite/navbar/StatusBar.h"

namespace {
// Indexed by the indicator type, so the order has to match the enum: sitBlue is 2 and loads
// DXSTATUSBAR_BLUE.
const char* const LampResources[] = {"DXSTATUSBAR_GRAY", "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",  "DXSTATUSBAR_GREEN",
                                     "DXSTATUSBAR_RED",  "DXSTATUSBAR_TEAL",   "DXSTATUSBAR_PURPLE"};
}  // namespace

// ---- items

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* Collection) : TCollectionItem(Collection) {
  LoadBitmap();
}

void TdxStatusBarStateIndicatorItem::LoadBitmap() {
  FBitmap.reset(TBitmap::Create());
  FBitmap->LoadFromResourceName(GetModuleHandleW(nullptr), LampResources[FIndicatorType]);
}

void TdxStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxStatusBarStateIndicatorItem*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  SetIndicatorType(S->GetIndicatorType());
  SetVisible(S->GetVisible());
}

void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  // Loaded before Changed, so that a layout made in answer already measures the new lamp.
  LoadBitmap();
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

SONVELT_PUBLISHED(TdxStatusBarStateIndicatorItem, P) {
  using I = TdxStatusBarStateIndicatorItem;
  P.Enum("IndicatorType", &I::GetIndicatorType, &I::SetIndicatorType,
         {"sitOff", "sitYellow", "sitBlue", "sitGreen", "sitRed", "sitTeal", "sitPurple"})
      .Default(sitOff);
  P.Boolean("Visible", &I::GetVisible, &I::SetVisible).Default(true);
}

TdxStatusBarStateIndicators::TdxStatusBarStateIndicators()
    : TCollection(TdxStatusBarStateIndicatorItem::StaticClass()) {}

// ---- style

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner), FIndicators(TdxStatusBarStateIndicators::Create()) {
  FIndicators->OnChange = Bind(this, &TdxStatusBarStateIndicatorPanelStyle::IndicatorsChanged);
}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() {
  // Unhooked before the collection goes, so that a change reported during its teardown does not
  // reach a style that is being destroyed.
  FIndicators->OnChange = nullptr;
  FIndicators.reset();
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed();
}

void TdxStatusBarStateIndicatorPanelStyle::DoAssign(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::DoAssign(Source);
  if (auto* S = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(Source)) {
    SetSpacing(S->GetSpacing());
    FIndicators->Assign(S->GetIndicators());
  }
}

void TdxStatusBarStateIndicatorPanelStyle::ResetToDefaults() {
  // Written to the field, not through SetSpacing, so this line reports no change itself. The lamps
  // are not touched here.
  FSpacing = 4;
  TdxStatusBarPanelStyle::ResetToDefaults();
}

int TdxStatusBarStateIndicatorPanelStyle::ContentMinWidth() {
  // Only a list without items gets 20; if all its items are hidden, the result is a single
  // spacing.
  if (FIndicators->GetCount() == 0) return 20;
  // One spacing leads and one follows each lamp shown: two lamps 16 wide at spacing 4 give 4 + 20
  // + 20 = 44.
  int Width = FSpacing;
  for (int I = 0; I < FIndicators->GetCount(); ++I) {
    TdxStatusBarStateIndicatorItem* Item = FIndicators->Items(I);
    if (Item->GetVisible() && !Item->GetIndicatorBitmap()->GetEmpty())
      Width += Item->GetIndicatorBitmap()->GetWidth() + FSpacing;
  }
  return Width;
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* Canvas, RECT R, TdxStatusBarPainterClass Painter) {
  TdxStatusBarPanelStyle::DrawContent(Canvas, R, Painter);
  int X = R.left + FSpacing;
  for (int I = 0; I < FIndicators->GetCount(); ++I) {
    TdxStatusBarStateIndicatorItem* Item = FIndicators->Items(I);
    TBitmap* Lamp = Item->GetIndicatorBitmap();
    // A skipped lamp leaves no gap, just as it adds nothing to ContentMinWidth.
    if (!Item->GetVisible() || Lamp->GetEmpty()) continue;
    // Centred by height: in a rectangle from 0 to 20 a lamp 10 high starts at 10 - 5 = 5.
    Canvas->DrawGraphic(X, (R.top + R.bottom) / 2 - Lamp->GetHeight() / 2, Lamp);
    X += Lamp->GetWidth() + FSpacing;
  }
}

SONVELT_PUBLISHED(TdxStatusBarStateIndicatorPanelStyle, P) {
  using S = TdxStatusBarStateIndicatorPanelStyle;
  P.Integer("Color", &S::GetColor, &S::SetColor).Idents(ColorToIdent, IdentToColor).Stored(&S::IsColorStored);
  P.Collection("Indicators", &S::GetIndicators);
  // The default has to agree with the field's initial value and with ResetToDefaults.
  P.Integer("Spacing", &S::GetSpacing, &S::SetSpacing).Default(4);
}
