/*
 * Joins a child control of the bar to one panel, so that the panel's cell can hold other controls.
 * Control and style point at each other with plain pointers, and SetContainer, BeforeDestruction
 * and the style's destructor keep both ends in step. The control gets its place while the panel is
 * painted: DrawContent moves it onto the cell.
 */
#include "suite/navbar/StatusBarContainer.h"

#include <string>

#include "framework/Brush.h"
#include "framework/Exceptions.h"
#include "framework/StringUtils.h"
#include "suite/common/cxCanvas.h"
#include "suite/navbar/StatusBar.h"

// ---- control

TdxStatusBarContainerControl::TdxStatusBarContainerControl(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(GetControlStyle() + csAcceptsControls + csNoDesignVisible);
}

void TdxStatusBarContainerControl::BeforeDestruction() {
  // The panel of a container that goes is left without a style.
  if (TdxStatusBarContainerPanelStyle* Style = FPanelStyle) {
    // Both links are cut before the panel drops its style. If that runs the style's destructor,
    // SetContainer(nullptr) finds FContainer already null and returns, instead of freeing this
    // control a second time.
    FPanelStyle = nullptr;
    Style->FContainer = nullptr;
    if (TdxStatusBarPanel* Panel = Style->GetStatusBarPanel()) Panel->SetPanelStyleClass(nullptr);
  }
  TcxControl::BeforeDestruction();
}

void TdxStatusBarContainerControl::Paint() {
  TcxControl::Paint();
  TdxCustomStatusBar* Bar = FPanelStyle ? FPanelStyle->GetStatusBar() : nullptr;
  if (Bar && Bar->GetPainter())
    Bar->GetPainter()->DrawContainerControl(FPanelStyle);
  else
    GetCxCanvas()->FillRectColor(GetClientRect(), clBtnFace);
  if (!InDesignMode()) return;
  TCanvas* C = GetCanvas();
  C->GetPen()->SetColor(clBtnShadow);
  C->GetBrush()->SetColor(clBtnShadow);
  C->GetBrush()->SetStyle(bsBDiagonal);
  const RECT R = GetClientRect();
  C->Rectangle(R.left, R.top, R.right, R.bottom);
  // Back to solid, so that later fills on this canvas are not hatched.
  C->GetBrush()->SetStyle(bsSolid);
}

// ---- style

TdxStatusBarContainerPanelStyle::TdxStatusBarContainerPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  TdxCustomStatusBar* Bar = GetStatusBar();
  // While the bar loads, the control arrives through the published Container property instead.
  if (!Bar || Bar->IsLoadingOrGoing()) return;
  auto* Control = TdxStatusBarContainerControl::Create(Bar->GetOwner());
  SetContainer(Control);
  Control->SetParent(Bar);
  if (!Bar->InDesignMode()) return;
  // Counts up from the panel's ID until a name is accepted: with bar "Bar1" and ID 2, a taken
  // "Bar1Container2" leads to "Bar1Container3".
  for (int N = AOwner->GetID();; ++N) {
    try {
      Control->SetName(Bar->GetName() + "Container" + std::to_string(N));
      return;
    } catch (const EComponentError&) {
    }
  }
}

TdxStatusBarContainerPanelStyle::~TdxStatusBarContainerPanelStyle() { SetContainer(nullptr); }

void TdxStatusBarContainerPanelStyle::SetAlignControl(bool Value) {
  if (FAlignControl == Value) return;
  FAlignControl = Value;
  Changed();
}

void TdxStatusBarContainerPanelStyle::SetContainer(TdxStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  if (TdxStatusBarContainerControl* Old = FContainer) {
    // The control linked before goes its own way: were it still linked, its
    // destruction later would strip this panel of its style.
    Old->FPanelStyle = nullptr;
    FContainer = nullptr;
    TdxCustomStatusBar* Bar = GetStatusBar();
    // A style that has no bar frees the old control too. By now both links are null, so the
    // control's BeforeDestruction leaves the panel alone.
    if (!Value && !(Bar && Bar->IsLoadingOrGoing())) Free(Old);
  }
  if (Value) {
    // A control taken over from another style leaves that style without a container.
    if (Value->FPanelStyle) Value->FPanelStyle->FContainer = nullptr;
    Value->FPanelStyle = this;
    FContainer = Value;
  }
  PanelVisibleChanged();
}

bool TdxStatusBarContainerPanelStyle::CanDelete() {
  return !FContainer || !FContainer->GetComponentState().Contains(csAncestor);
}

void TdxStatusBarContainerPanelStyle::DoAssign(TdxStatusBarPanelStyle* Source) {
  TdxStatusBarPanelStyle::DoAssign(Source);
  auto* S = dynamic_cast<TdxStatusBarContainerPanelStyle*>(Source);
  if (!S) return;
  SetAlignControl(S->GetAlignControl());
  if (!S->GetContainer()) return;
  TdxStatusBarContainerControl* Found = nullptr;
  // The counterpart is looked up by name, ignoring case, among the controls of this style's own
  // bar. Without a match Found stays null, and SetContainer then frees the present control unless
  // the bar is loading or going.
  if (TdxCustomStatusBar* Bar = GetStatusBar())
    for (int I = 0; I < Bar->GetControlCount() && !Found; ++I)
      if (auto* C = dynamic_cast<TdxStatusBarContainerControl*>(Bar->GetControl(I));
          C && SameText(C->GetName(), S->GetContainer()->GetName()))
        Found = C;
  SetContainer(Found);
}

void TdxStatusBarContainerPanelStyle::PanelVisibleChanged() {
  if (FContainer && GetStatusBarPanel()) FContainer->SetVisible(GetStatusBarPanel()->GetVisible());
}

void TdxStatusBarContainerPanelStyle::ResetToDefaults() {
  FAlignControl = true;
  TdxStatusBarPanelStyle::ResetToDefaults();
}

void TdxStatusBarContainerPanelStyle::DrawContent(TcxCanvas* Canvas, RECT R, TdxStatusBarPainterClass Painter) {
  TdxStatusBarPanelStyle::DrawContent(Canvas, R, Painter);
  TdxCustomStatusBar* Bar = GetStatusBar();
  if (!FContainer || !Bar) return;
  // When the grip does not overlap panels, the painter's DrawPanel has already cut it out of R, so
  // it is taken off here in the other case alone.
  if (Painter->SizeGripOverlapsPanels(Bar)) ExcludeSizeGrip(R);
  FContainer->SetBoundsRect(R);
  // At design time the children keep the positions they were given.
  if (!FAlignControl || Bar->InDesignMode()) return;
  for (int I = 0; I < FContainer->GetControlCount(); ++I)
    FContainer->GetControl(I)->SetBounds(0, 0, FContainer->GetWidth(), FContainer->GetHeight());
}

SONVELT_PUBLISHED(TdxStatusBarContainerPanelStyle, P) {
  using S = TdxStatusBarContainerPanelStyle;
  P.Boolean("AlignControl", &S::GetAlignControl, &S::SetAlignControl).Default(true);
  P.Component("Container", &S::GetContainer, &S::SetContainer);
}
