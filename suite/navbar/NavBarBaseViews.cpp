/*
 * Lays out and draws the views in which the active group is the expanded one and takes up the
 * height the other groups leave. CorrectBounds fits the groups to the bar, and MakeLinkVisible
 * changes the active group and its top link until the wanted link shows. The painters let their
 * base classes or the button painter draw first and then add frames, the active line and the
 * scroll triangles on top. The unit at the end ties two of the views' painters to their ids.
 */
#include "suite/navbar/NavBarBaseViews.h"

#include <algorithm>

#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

int TdxNavBarBaseViewInfo::GetActiveGroupMinHeight() {
  TdxNavBarGroupViewInfo* G = GetActiveGroupViewInfo();
  if (!G) return 0;
  // Room for both scroll buttons and three indents: buttons 16 high with indents of 5 give 47. A
  // top link 60 high with a link indent of 8 raises that to 68.
  int M = 2 * ScrollButtonHeight() + 3 * ScrollButtonVertIndent();
  TdxNavBarGroup* Group = G->GetGroup();
  int Top = Group->GetTopVisibleLinkIndex();
  // The top visible link itself, wherever hidden items put its view info in the list.
  if (Top >= 0 && Top < Group->LinkCount())
    if (TdxNavBarLinkViewInfo* L = G->GetLinkViewInfoByLink(Group->Links(Top)))
      M = std::max<int>(M, L->Rect.bottom - L->Rect.top + LinksVertIndent());
  return M;
}

void TdxNavBarBaseViewInfo::CorrectBounds() {
  TdxNavBarGroupViewInfo* A = GetActiveGroupViewInfo();
  if (GroupCount() == 0 || !A) return;
  // D is the space left under the last group, negative when the groups overflow. With a client
  // height of 400 and a last bottom of 300, the active group grows by 100 and the groups after it
  // move down by 100.
  int D = ClientHeight() - Groups(GroupCount() - 1)->Rect.bottom;
  int M = GetActiveGroupMinHeight();
  // Shrinking stops at the minimum height: for a client area from 50 to 120, a minimum of 47 and a
  // D of -60, D becomes -23. The later groups may then end below the client height.
  if (A->ClientRect.bottom + D < A->ClientRect.top + M) D = A->ClientRect.top + M - A->ClientRect.bottom;
  A->StretchBounds(0, D);
  for (int I = IndexOfGroupViewInfo(A) + 1; I < GroupCount(); ++I) Groups(I)->OffsetBounds(0, D);
  CalculateScrollButtons();
}

bool TdxNavBarBaseViewInfo::IsGroupExpanded(TdxNavBarGroup* Group) { return Group == GetNavBar()->GetActiveGroup(); }

void TdxNavBarBaseViewInfo::ExpandGroup(TdxNavBarGroup* Group) {
  // Expanding the group that is already active changes nothing, so the designer is not told of a
  // modification.
  if (GetNavBar()->GetActiveGroupIndex() != Group->GetIndex()) {
    GetNavBar()->SetActiveGroup(Group);
    GetNavBar()->DesignerModified();
  }
}

void TdxNavBarBaseViewInfo::MakeLinkVisible(TdxNavBarItemLink* Link, bool AtTop) {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarGroup* Group = Link->Group();
  if (!Group) return;
  // Infos and bounds are rebuilt for the newly active group before the lookup below reads them.
  if (Group != Bar->GetActiveGroup()) {
    Bar->SetActiveGroup(Group);
    CreateInfo();
    CalculateBounds();
  }
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoByGroup(Group);
  TdxNavBarLinkViewInfo* L = G ? G->GetLinkViewInfoByLink(Link) : nullptr;
  if (!L) return;
  // A link above the client area, or one wanted at the top, becomes the top link itself. One below
  // is reached by advancing the top link step by step: with a client bottom of 200, a link ending
  // at 245 and links 20 high, three steps bring its end to 185.
  if (AtTop || L->Rect.top < G->ClientRect.top) {
    Group->SetTopVisibleLinkIndex(Link->GetIndex());
  } else {
    // The index is clamped to the last link: stop once it no longer moves.
    while (G->ClientRect.bottom < L->Rect.bottom) {
      int Before = Group->GetTopVisibleLinkIndex();
      Group->SetTopVisibleLinkIndex(Before + 1);
      if (Group->GetTopVisibleLinkIndex() == Before) break;
      CalculateBounds();
      G = GetGroupViewInfoByGroup(Group);
      L = G ? G->GetLinkViewInfoByLink(Link) : nullptr;
      if (!L) break;
    }
  }
  Bar->InvalidateAll(ctRecreate);
}

void TdxNavBarBaseViewInfo::MakeGroupVisible(TdxNavBarGroup* Group, bool, bool) { GetNavBar()->SetActiveGroup(Group); }

// ---- element painters

void TdxNavBarBaseSelectionPainter::GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor, TColor& FillColor,
                                                       TColor& OuterTopLeft, TColor& OuterBottomRight,
                                                       TColor& InnerTopLeft, TColor& InnerBottomRight) const {
  // Has to come first: only the outer pair is replaced below, while the fill and inner colours
  // stay as the base class left them. Dark at the top left and light at the bottom right make the
  // element look sunken.
  TdxNavBarCustomSelectionPainter::GetSelectionColors(State, BackColor, FillColor, OuterTopLeft, OuterBottomRight,
                                                      InnerTopLeft, InnerBottomRight);
  if (IsPressedLook(State)) {
    OuterTopLeft = DarkenColor20(BackColor);
    OuterBottomRight = LightenColor20(BackColor);
  } else {
    OuterTopLeft = LightenColor20(BackColor);
    OuterBottomRight = DarkenColor20(BackColor);
  }
}

// A RECT's bottom is exclusive, so with a bottom of 30 this fills row 29. The button painters call
// it after the frame, which would otherwise cover it.
void DrawActiveCaptionLine(TcxCanvas* Canvas, const RECT& R, TdxNavBarObjectStates State) {
  if (State & nsActive) Canvas->FillRectColor(RECT{R.left, R.bottom - 1, R.right, R.bottom}, clBlack);
}

void TdxNavBarBaseButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                                    TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                    TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                    TdxNavBarObjectStates State) const {
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  TColor C = Color1;
  if (State & nsPressed)
    DrawTwoLineFrame(Canvas, R, DarkenColor20(C), DarkenColor20(C), DarkenColor70(C), DarkenColor70(C));
  else
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor20(C), LightenColor70(C), DarkenColor70(C));
  DrawActiveCaptionLine(Canvas, R, State);
}

void TdxNavBarFlatButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                                    TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                    TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                    TdxNavBarObjectStates State) const {
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  TColor C = Color1;
  // Pressed is tested before hot-tracked, so a state with both bits gets the pressed frame. The
  // shades come from Color1 alone.
  if (State & nsPressed)
    DrawTwoLineFrame(Canvas, R, DarkenColor20(C), LightenColor20(C), DarkenColor70(C), clNone);
  else if (State & nsHotTracked)
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor20(C), clNone, DarkenColor70(C));
  else
    DrawTwoLineFrame(Canvas, R, LightenColor20(C), DarkenColor70(C), clNone, clNone);
  DrawActiveCaptionLine(Canvas, R, State);
}

void TdxNavBarBaseScrollButtonsPainter::TrianglePoints(const RECT& R, bool Down, POINT P[3]) {
  int W = R.right - R.left, H = R.bottom - R.top;
  // The triangle is S rows high and N pixels wide, two pixels wider with each row. For a 16 by 16
  // button at 0,0, S is 4 and N is 7; the downward one has its tip at 7,9 and its base from 4,6 to
  // 10,6, the upward one its tip at 7,5 and its base from 4,8 to 10,8.
  int S = H / 4, N = 2 * S - 1;
  int X0 = R.left + W / 2 - 1, XL = X0 - N / 2, XR = XL + N - 1;
  if (Down) {
    int TipY = R.top + H / 2 + S / 2 - 1;
    P[0] = POINT{X0, TipY};
    P[1] = POINT{XL, TipY - S + 1};
    P[2] = POINT{XR, TipY - S + 1};
  } else {
    int TipY = R.top + H / 2 - S / 2 - 1;
    P[0] = POINT{X0, TipY};
    P[1] = POINT{XL, TipY + S - 1};
    P[2] = POINT{XR, TipY + S - 1};
  }
}

namespace {
void DrawTriangle(TcxCanvas* Canvas, const RECT& R, bool Down, TdxNavBarObjectStates State) {
  POINT P[3];
  TdxNavBarBaseScrollButtonsPainter::TrianglePoints(R, Down, P);
  TColor C = (State & nsDisabled) ? clGrayText : clBlack;
  TCanvas* Cv = Canvas->GetCanvas();
  Cv->GetBrush()->SetStyle(bsSolid);
  Cv->GetBrush()->SetColor(C);
  Cv->GetPen()->SetColor(C);
  Cv->Polygon(P, 3);
}
}  // namespace

void TdxNavBarBaseScrollButtonsPainter::InternalDrawBottomButton(
    TcxCanvas* Canvas, const RECT& R, const TdxNavBarCustomButtonPainter* ButtonPainter, TColor Color1, TColor Color2,
    std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2, TdxBarStyleGradientMode GradientMode, TColor BorderColor,
    TdxNavBarObjectStates State) const {
  // The button goes first, as its background would cover the triangle.
  ButtonPainter->DrawButton(Canvas, R, nullptr, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode, BorderColor,
                            State);
  DrawTriangle(Canvas, R, true, State);
}

void TdxNavBarBaseScrollButtonsPainter::InternalDrawTopButton(TcxCanvas* Canvas, const RECT& R,
                                                              const TdxNavBarCustomButtonPainter* ButtonPainter,
                                                              TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                              std::uint8_t AlphaBlend2,
                                                              TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                              TdxNavBarObjectStates State) const {
  ButtonPainter->DrawButton(Canvas, R, nullptr, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode, BorderColor,
                            State);
  DrawTriangle(Canvas, R, false, State);
}

TSuiteUnit& NavBarBaseViewsUnit() {
  // Built on the first call and shared by later ones. The second function must release the same
  // ids that the first one registers, so a view added to one belongs in both.
  static TSuiteUnit Unit(
      [] {
        RegisterView(0, "BaseView", TdxNavBarBasePainter::StaticClass());
        RegisterView(1, "FlatView", TdxNavBarFlatPainter::StaticClass());
      },
      [] {
        UnregisterView(0);
        UnregisterView(1);
      });
  return Unit;
}
