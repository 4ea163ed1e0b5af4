/*
 * Supplies one bar view's default style values, scroll button positions, link hints and edge
 * colours. The hint for a link passes through two classes: the controller picks its text and sizes
 * it from the link's selection rectangle, then the painter draws the same link again inside it,
 * with the group's background, a highlight, the image and the caption. Both halves rely on
 * GetSelectionRect and on the view info's HintText, so a change to one half usually needs a
 * matching change in the other.
 */
#include "suite/navbar/NavBarVSToolBoxView.h"

#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Reset must come first, since it would overwrite the two colours. With both colours equal, the
// gradient fill is one flat face colour whatever its mode.
void FaceFill(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clBtnFace);
  S->SetBackColor2(clBtnFace);
}
// A square as high as the caption, two pixels to its right: caption (4, 10, 100, 28) gives (102,
// 10, 120, 28).
RECT Beside(const RECT& C) {
  int H = C.bottom - C.top;
  return RECT{C.right + 2, C.top, C.right + 2 + H, C.bottom};
}
}  // namespace

void TdxNavBarVSToolBoxViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { FaceFill(S); }
void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) { FaceFill(S); }
void TdxNavBarVSToolBoxViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  FaceFill(S);
  S->GetFont()->SetColor(clBtnText);
}
void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clBtnText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarVSToolBoxViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  // Starts from the item style, so only the font colour differs. ResetToDefaults works in index
  // order, dsItem (13) before dsItemDisabled (14), so the values copied here are already filled
  // in.
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clBtnShadow);
}

// The rectangle is empty when there are no groups or none is active.
void TdxNavBarVSToolBoxViewInfo::CalculateTopScrollButtonRect(RECT& R) {
  TdxNavBarGroupViewInfo* A = GetActiveGroupViewInfo();
  R = GroupCount() == 0 || !A ? RECT{} : Beside(A->CaptionRect);
}

void TdxNavBarVSToolBoxViewInfo::CalculateBottomScrollButtonRect(RECT& R) {
  TdxNavBarGroupViewInfo* A = GetActiveGroupViewInfo();
  if (GroupCount() == 0 || !A) {
    R = RECT{};
    return;
  }
  int I = IndexOfGroupViewInfo(A);
  // The lower button sits beside the caption of the group after the active one.
  if (I + 1 < GroupCount()) {
    R = Beside(Groups(I + 1)->CaptionRect);
  } else {
    R = Beside(A->CaptionRect);
    // The last group has no caption below it, so its own button square moves down by the client
    // height. With a caption from 0 to 18 and a client area from 18 to 218, the button spans 200
    // to 218, level with the client area's bottom.
    OffsetRect(&R, 0, A->ClientRect.bottom - A->ClientRect.top);
  }
}

void TdxNavBarVSToolBoxController::GetLinkHintText(TdxNavBarItemLink* Link, std::string& Text) {
  TdxNavBarNavigationBarController::GetLinkHintText(Link, Text);
  // A link without hint text of its own shows its item's caption; without an item the text stays
  // empty.
  if (Text.empty() && Link->GetItem()) Text = Link->GetItem()->GetCaption();
}

void TdxNavBarVSToolBoxController::CalcLinkHintRect(TdxNavBarItemLink* Link, RECT& R) {
  TdxNavBarViewInfo* V = GetNavBar()->GetViewInfo();
  TdxNavBarLinkViewInfo* L = V->GetLinkViewInfoByLink(Link);
  if (!L) {
    TdxNavBarNavigationBarController::CalcLinkHintRect(Link, R);
    return;
  }
  L->GetSelectionRect(R);
  // Measuring works on a copy, so R keeps the selection rectangle unless the caption turns out too
  // narrow.
  RECT M = R;
  NavBarTextMetrics()->MeasureText(V->GetHintFont(), V->HintText, L->GetCaptionFlags(), M);
  int Measured = M.right - M.left;
  // Only the right edge moves. For a caption starting at 24 and 60 wide, a text measuring 100 puts
  // it at 24 + 100 + 4 = 128.
  if (L->CaptionRect.right - L->CaptionRect.left < Measured) R.right = L->CaptionRect.left + Measured + 4;
}

void TdxNavBarVSToolBoxController::ShowLinkHint(THintInfo& HintInfo, TdxNavBarLinkViewInfo* L) {
  TdxNavBarNavigationBarController::ShowLinkHint(HintInfo, L);
  // Set after the inherited call so that call cannot replace it. The position is the bar's client
  // origin on the screen, not the link's corner.
  HintInfo.HintPos = GetNavBar()->ClientToScreen(POINT{0, 0});
}

void TdxNavBarVSToolBoxSelectionPainter::GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor,
                                                            TColor& FillColor, TColor& OuterTopLeft,
                                                            TColor& OuterBottomRight, TColor& InnerTopLeft,
                                                            TColor& InnerBottomRight) const {
  TdxNavBarBaseSelectionPainter::GetSelectionColors(State, BackColor, FillColor, OuterTopLeft, OuterBottomRight,
                                                    InnerTopLeft, InnerBottomRight);
  // A pressed look darkens the top left and lightens the bottom right, so the row seems sunken;
  // otherwise just the inner top left changes and the inherited colours stand.
  if (IsPressedLook(State)) {
    OuterTopLeft = DarkenColor70(BackColor);
    OuterBottomRight = LightenColor70(BackColor);
  } else {
    InnerTopLeft = LightenColor70(BackColor);
  }
}

void TdxNavBarVSToolBoxButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                         TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                         std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode,
                                                         TColor BorderColor, TdxNavBarObjectStates State) const {
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  // The frame goes over the inherited drawing and takes its shades from Color1 alone. Pressing
  // swaps the light and dark edges.
  TColor C = Color1;
  if (State & nsPressed)
    DrawTwoLineFrame(Canvas, R, DarkenColor20(C), LightenColor20(C), DarkenColor70(C), clNone);
  else
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor20(C), LightenColor70(C), clNone);
}

void TdxNavBarVSToolBoxPainter::DrawLinkHint(TCanvas* Canvas, const RECT& Rect) {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarLinkViewInfo* L = GetViewInfo()->GetLinkViewInfoByLink(Bar->GetHotTrackedLink());
  if (!L) {
    DrawHint(Canvas, Rect);
    return;
  }
  RECT S;
  L->GetSelectionRect(S);
  // A hint wider than the row widens the painted area: 108 against 98 gives D = 10. A zero or
  // negative D keeps the row's width.
  int D = (Rect.right - Rect.left) - (S.right - S.left);
  RECT R{0, 0, S.right - S.left, S.bottom - S.top};
  if (D > 0) R.right += D;
  TOwned<TcxCanvas> C(TcxCanvas::Create(Canvas));
  TdxNavBarGroupViewInfo* G = L->GetGroupViewInfo();
  BackgroundPainterClass()->DrawBackground(
      C.get(), R, G->GetBackgroundImage(), false, clBtnFace, G->GetBackgroundBackColor(), G->GetBackgroundBackColor2(),
      G->GetBackgroundAlphaBlending(), G->GetBackgroundAlphaBlending2(), G->GetBackgroundGradientMode());
  // Painted over the background and before image and text, always in the hot-tracked look,
  // whatever the link's real state.
  SelectionPainterClass()->DrawSelection(C.get(), R, G->GetBackgroundBackColor(), nsHotTracked);
  RECT Img = L->ImageRect;
  // Link rectangles are in bar coordinates while the hint's canvas starts at 0, so the selection
  // corner is subtracted here and for the caption.
  OffsetRect(&Img, -S.left, -S.top);
  ImagePainterClass()->DrawImage(C.get(), L->GetImageList(), L->GetImageIndex(), Img, true);
  Canvas->SetFont(L->GetFont());
  RECT Cap = L->CaptionRect;
  OffsetRect(&Cap, -S.left, -S.top);
  // The caption gets the full hint width, because its own rectangle would cut the text the hint is
  // there to show.
  Cap.right = Cap.left + (Rect.right - Rect.left);
  DrawTextWithBrushStyle(Canvas, GetViewInfo()->HintText, Cap, L->GetCaptionFlags(), -1, bsClear);
}

TSuiteUnit& NavBarVSToolBoxViewsUnit() {
  // Built on the first call and kept afterwards. Both lambdas must use the same id.
  static TSuiteUnit Unit([] { RegisterView(5, "VSToolBoxView", TdxNavBarVSToolBoxPainter::StaticClass()); },
                         [] { UnregisterView(5); });
  return Unit;
}
