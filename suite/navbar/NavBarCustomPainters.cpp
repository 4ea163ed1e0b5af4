/*
 * Paints the bar's elements in two layers. The element painter at the end collects rectangles,
 * colours, pictures and states from the view info, then passes them to the shared painter that its
 * matching PainterClass method names; those painters above it do the drawing. Group backgrounds,
 * buttons, hints and group drop marks end in the one background routine, which picks a solid fill,
 * a GDI+ gradient or the block gradient. The scroll buttons cut themselves out of the clip region
 * once drawn, so they must be painted before whatever they are meant to cover.
 */
#include "suite/navbar/NavBarCustomPainters.h"

#include <algorithm>

#include "framework/Graphic.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"

namespace {
// One flag for the whole process. It can veto GDI+ but not force it, since NavBarGdiPlusAllowed
// also asks whether GDI+ is available.
bool GdiPlusAllowed = true;
int Width(const RECT& R) { return R.right - R.left; }
int Height(const RECT& R) { return R.bottom - R.top; }
}  // namespace

void SetNavBarGdiPlusAllowed(bool Value) { GdiPlusAllowed = Value; }
bool NavBarGdiPlusAllowed() { return GdiPlusAllowed && IsGdiPlusAvailable(); }

// Splits the rectangle into a grid of cells and fills each with one solid colour worked out per
// channel. It has no notion of transparency, so whatever was in the rectangle is covered.
void PaintBlockGradient(HDC DC, const RECT& R, TColor Color1, TColor Color2, TdxBarStyleGradientMode Mode) {
  int W = Width(R), H = Height(R);
  if (W <= 0 || H <= 0) return;
  // System colours are resolved first, because the channel arithmetic below needs real RGB values
  // with red in the low byte.
  TColor C1 = ColorToRGB(Color1), C2 = ColorToRGB(Color2);
  if (C1 == C2) {
    HBRUSH B = CreateSolidBrush(C1);
    FillRect(DC, &R, B);
    DeleteObject(B);
    return;
  }
  // Up to 256 pixels a cell is one pixel; beyond that the cells grow and their number stays at
  // 256.
  int NX = std::min(W, 256), NY = std::min(H, 256);
  // A rectangle one cell wide or high has no span along that axis: it takes colour 1.
  auto Along = [](int C1c, int C2c, int I, int N) { return N > 1 ? MulDiv(C2c - C1c, I, N - 1) : 0; };
  int Ch1[3] = {C1 & 0xFF, (C1 >> 8) & 0xFF, (C1 >> 16) & 0xFF};
  int Ch2[3] = {C2 & 0xFF, (C2 >> 8) & 0xFF, (C2 >> 16) & 0xFF};
  int Top = R.top;
  for (int J = 0; J < NY; ++J) {
    // Edges are computed from the rectangle's start instead of adding a fixed cell size, so
    // rounding does not pile up and the last cell ends exactly on the border. With H = 600 and NY
    // = 256 the first rows end at 2 and 5, and the last at 600.
    int Bottom = R.top + MulDiv(J + 1, H, NY);
    int Left = R.left;
    for (int I = 0; I < NX; ++I) {
      int Right = R.left + MulDiv(I + 1, W, NX);
      int V[3];
      for (int K = 0; K < 3; ++K) {
        int D;
        switch (Mode) {
          case gmHorizontal:
            // A channel going from 200 to 100 over 11 columns has D = MulDiv(-100, 5, 10) = -50 in
            // column 5, which gives 150.
            D = Along(Ch1[K], Ch2[K], I, NX);
            break;
          case gmVertical:
            D = Along(Ch1[K], Ch2[K], J, NY);
            break;
          case gmForwardDiagonal:
            // Averaging both axes gives colour 1 at the top left, where both offsets are 0, and
            // colour 2 at the bottom right, where both are the full difference.
            D = (Along(Ch1[K], Ch2[K], I, NX) + Along(Ch1[K], Ch2[K], J, NY)) / 2;
            break;
          default:
            // Any other mode is the mirrored diagonal: the column is counted from the right, so
            // colour 1 sits at the top right and colour 2 at the bottom left.
            D = (Along(Ch1[K], Ch2[K], NX - 1 - I, NX) + Along(Ch1[K], Ch2[K], J, NY)) / 2;
            break;
        }
        V[K] = std::clamp(Ch1[K] + D, 0, 255);
      }
      RECT Cell{Left, Top, Right, Bottom};
      HBRUSH B = CreateSolidBrush(RGB(V[0], V[1], V[2]));
      FillRect(DC, &Cell, B);
      DeleteObject(B);
      // The next cell starts where this one ended, so neighbours neither overlap nor leave a gap.
      Left = Right;
    }
    Top = Bottom;
  }
}

// ---- element painters

void TdxNavBarCustomImagePainter::InternalDrawImage(TcxCanvas* Canvas, TCustomImageList* ImageList, int ImageIndex,
                                                    const RECT& R, bool Enabled) const {
  // An index of -1 or one past the end of the list means no picture and draws nothing.
  if (!ImageList || ImageIndex < 0 || ImageIndex >= ImageList->GetCount()) return;
  HDC DC = Canvas->DeviceContext();
  // Saving the DC undoes whatever drawing the image changes in it. Of R just the top left corner
  // is used: the picture is neither scaled nor clipped to it.
  int Saved = SaveDC(DC);
  ImageList->Draw(Canvas->GetCanvas(), R.left, R.top, ImageIndex, Enabled);
  RestoreDC(DC, Saved);
}

// The default is clNone for all five colours, so a derived painter sets the ones it wants and
// leaves the others.
void TdxNavBarCustomSelectionPainter::GetSelectionColors(TdxNavBarObjectStates, TColor, TColor& FillColor,
                                                         TColor& OuterTopLeft, TColor& OuterBottomRight,
                                                         TColor& InnerTopLeft, TColor& InnerBottomRight) const {
  FillColor = OuterTopLeft = OuterBottomRight = InnerTopLeft = InnerBottomRight = clNone;
}

void TdxNavBarCustomSelectionPainter::InternalDrawSelection(TcxCanvas* Canvas, const RECT& R, TColor BackColor,
                                                            TdxNavBarObjectStates State) const {
  // A link that is neither hot, pressed nor selected gets no frame and no fill.
  if (!(State & (nsHotTracked | nsPressed | nsSelected))) return;
  TColor Fill, OTL, OBR, ITL, IBR;
  GetSelectionColors(State, BackColor, Fill, OTL, OBR, ITL, IBR);
  DrawTwoLineFrame(Canvas, R, OTL, OBR, ITL, IBR);
  // The fill starts one pixel in and leaves the outermost line to the frame: a 100 by 20 rectangle
  // is filled from 1,1 to 99,19. A colour of clNone leaves the inside as it was.
  if (Fill != clNone) Canvas->FillRectColor(RECT{R.left + 1, R.top + 1, R.right - 1, R.bottom - 1}, Fill);
}

void TdxNavBarUltraFlatSelectionPainter::GetSelectionColors(TdxNavBarObjectStates State, TColor BackColor,
                                                            TColor& FillColor, TColor& OuterTopLeft,
                                                            TColor& OuterBottomRight, TColor& InnerTopLeft,
                                                            TColor& InnerBottomRight) const {
  // The base call sets the inner colours to clNone; the lines below replace just the outer frame
  // and the fill.
  TdxNavBarCustomSelectionPainter::GetSelectionColors(State, BackColor, FillColor, OuterTopLeft, OuterBottomRight,
                                                      InnerTopLeft, InnerBottomRight);
  OuterTopLeft = OuterBottomRight = ColorToRGB(clHighlight);
  // IsPressedLook is virtual, and this class's version excludes selected links. A link that is
  // both pressed and selected therefore takes the second fill, like a hot one.
  FillColor = NearestScreenColor(IsPressedLook(State) ? LightFaceColor(14, 44, 40) : LightFaceColor(-2, 30, 72));
}

void TdxNavBarCustomBackgroundPainter::InternalDrawBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                              bool EraseBackground, TColor EraseColor, TColor Color1,
                                                              TColor Color2, std::uint8_t AlphaBlend1,
                                                              std::uint8_t AlphaBlend2,
                                                              TdxBarStyleGradientMode GradientMode) const {
  // Nothing to paint in an empty or inverted rectangle.
  if (Width(R) <= 0 || Height(R) <= 0) return;
  TGraphic* G = Image ? Image->GetGraphic() : nullptr;
  if (G && !G->GetEmpty()) {
    // Tiles start at the top left corner and the clip cuts the last ones: a picture 30 wide in a
    // rectangle 100 wide is drawn at 0, 30, 60 and 90, with 10 pixels of the last visible. The
    // loops step by the picture's size, so a graphic that is not empty must have a width and
    // height above zero.
    Canvas->PushClipRegion();
    Canvas->IntersectClip(R);
    for (int Y = R.top; Y < R.bottom; Y += G->GetHeight())
      for (int X = R.left; X < R.right; X += G->GetWidth()) Canvas->DrawGraphic(X, Y, G);
    Canvas->PopClipRegion();
  } else if (EraseBackground) {
    Canvas->FillRectColor(R, EraseColor);
  }
  // A fully opaque single colour needs no gradient and hides the picture or erase colour beneath.
  // The colours are compared unresolved here, so a system colour and its equal RGB value go on to
  // the gradient code.
  if (Color1 == Color2 && AlphaBlend1 == 255 && AlphaBlend2 == 255) {
    Canvas->FillRectColor(R, Color1);
    return;
  }
  if (NavBarGdiPlusAllowed()) {
    FillGradientGdiPlus(Canvas->DeviceContext(), R, Color1, Color2, AlphaBlend1, AlphaBlend2, GradientMode);
  } else if (AlphaBlend1 != 0 || AlphaBlend2 != 0) {
    // The block gradient cannot blend. With both alphas at 0 it is skipped and the picture or
    // erase colour stays visible; any other pair paints the rectangle opaque.
    PaintBlockGradient(Canvas->DeviceContext(), R, Color1, Color2, GradientMode);
  }
}

void TdxNavBarCustomGroupBackgroundPainter::InternalDrawGroupBackground(TcxCanvas* Canvas, const RECT& R,
                                                                        TPicture* Image, TColor Color1, TColor Color2,
                                                                        std::uint8_t AlphaBlend1,
                                                                        std::uint8_t AlphaBlend2,
                                                                        TdxBarStyleGradientMode GradientMode) const {
  // Erasing is off, so where the group has no picture and its colours are transparent, what was
  // painted before shows through. The clNone is then unused.
  TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(Canvas, R, Image, false, clNone, Color1, Color2,
                                                               AlphaBlend1, AlphaBlend2, GradientMode);
}

void TdxNavBarCustomHintPainter::InternalDrawHint(TcxCanvas* Canvas, const RECT& R, const std::string& Text,
                                                  TPicture* Image, TColor Color1, TColor Color2,
                                                  std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                  TdxBarStyleGradientMode GradientMode, TFont* Font) const {
  // Without text not even the hint's background or edge is drawn.
  if (Text.empty()) return;
  TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(Canvas, R, Image, true, clInfoBk, Color1, Color2,
                                                               AlphaBlend1, AlphaBlend2, GradientMode);
  // DrawEdge takes a pointer to a rectangle it may write to, and R is const, so it gets a copy.
  RECT E = R;
  DrawEdge(Canvas->DeviceContext(), &E, BDR_RAISEDOUTER, BF_RECT);
  // Insets of 3 at the left and top and 1 at the right and bottom fit inside the 6 that
  // MeasureHintRect adds: text of 100 by 13 gets a hint of 106 by 19 and a text area of 102 by 15.
  RECT T{R.left + 3, R.top + 3, R.right - 1, R.bottom - 1};
  Canvas->AssignFontObject(Font);
  DrawTextWithBrushStyle(Canvas->GetCanvas(), Text, T, DT_WORDBREAK | DT_NOPREFIX, -1, bsClear);
}

void TdxNavBarCustomButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                                      TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                      TdxBarStyleGradientMode GradientMode, TColor,
                                                      TdxNavBarObjectStates) const {
  // The plain button is just its background; border colour and state are ignored here and left to
  // derived painters. As erasing is off, clBtnFace has no effect.
  TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(Canvas, R, Image, false, clBtnFace, Color1, Color2,
                                                               AlphaBlend1, AlphaBlend2, GradientMode);
}

void TdxNavBarCustomDropTargetLinkPainter::InternalDrawDropTargetLink(TcxCanvas* Canvas, POINT A, POINT B, POINT C,
                                                                      POINT D, POINT E, POINT F, TColor Color) const {
  TCanvas* Cv = Canvas->GetCanvas();
  Cv->GetBrush()->SetStyle(bsSolid);
  Cv->GetBrush()->SetColor(Color);
  Cv->GetPen()->SetColor(Color);
  // One closed outline makes both arrowheads: A, B, C and back to A, across to D, then E, F and
  // back to D. The line from A to D joins them, and pen and brush share the colour so that line is
  // visible too.
  POINT P[8] = {A, B, C, A, D, E, F, D};
  Cv->Polygon(P, 8);
}

void TdxNavBarCustomDropTargetGroupPainter::InternalDrawDropTargetGroup(TcxCanvas* Canvas, const RECT& R, TColor Color1,
                                                                        TColor Color2, std::uint8_t AlphaBlend1,
                                                                        std::uint8_t AlphaBlend2,
                                                                        TdxBarStyleGradientMode GradientMode) const {
  if (NavBarGdiPlusAllowed()) {
    TdxNavBarCustomBackgroundPainter::Instance()->DrawBackground(Canvas, R, nullptr, false, clNone, Color1, Color2,
                                                                 AlphaBlend1, AlphaBlend2, GradientMode);
  } else {
    // The fallback gradient would be opaque and hide the caption under it, so without GDI+ the
    // target group is marked by a frame in Color1 instead.
    Canvas->FillBorders(R, Color1, 2, cxBordersAll);
  }
}

// ---- element painter

void TdxNavBarElementPainter::DrawHint(TCanvas* Canvas, const RECT& R) {
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxNavBarStyleValues S = V->HintValues();
  // The hint is drawn on the caller's canvas, not the bar's, so a wrapper is made for the length
  // of this call. The text is the one PrepareHintShow left in the view info.
  TOwned<TcxCanvas> C(TcxCanvas::Create(Canvas));
  HintPainterClass()->DrawHint(C.get(), R, V->HintText, S.Image, S.BackColor, S.BackColor2, S.AlphaBlending,
                               S.AlphaBlending2, S.GradientMode, S.Font);
}

void TdxNavBarElementPainter::DrawBackground() {
  TdxNavBarViewInfo* V = GetViewInfo();
  RECT R = GetNavBar()->GetClientRect();
  // Erasing is on here, unlike for groups and buttons: with no picture the bar's own colour is
  // laid down first, so transparent style colours have something to show.
  BackgroundPainterClass()->DrawBackground(GetcxCanvas(), R, V->GetBackgroundImage(), true, GetNavBar()->GetColor(),
                                           V->GetBackgroundBackColor(), V->GetBackgroundBackColor2(),
                                           V->GetBackgroundAlphaBlending(), V->GetBackgroundAlphaBlending2(),
                                           V->GetBackgroundGradientMode());
}

void TdxNavBarElementPainter::DrawGroupClientBackground(TdxNavBarGroupViewInfo* G) {
  GroupBackgroundPainterClass()->DrawGroupBackground(
      GetcxCanvas(), G->Rect, G->GetBackgroundImage(), G->GetBackgroundBackColor(), G->GetBackgroundBackColor2(),
      G->GetBackgroundAlphaBlending(), G->GetBackgroundAlphaBlending2(), G->GetBackgroundGradientMode());
}

void TdxNavBarElementPainter::DrawGroupBorder(TdxNavBarGroupViewInfo* G) {
  // A collapsed group has no client area to frame.
  if (!GetViewInfo()->IsGroupExpanded(G->GetGroup())) return;
  GroupBorderPainterClass()->DrawBorder(GetcxCanvas(), G->Rect, G->GetBorderColor(), G->IsCaptionVisible());
}

void TdxNavBarElementPainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) {
  ButtonPainterClass()->DrawButton(GetcxCanvas(), G->CaptionRect, G->GetCaptionImage(), G->GetCaptionBackColor(),
                                   G->GetCaptionBackColor2(), G->GetCaptionAlphaBlending(),
                                   G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
                                   G->GetCaptionBorderColor(), G->GetState());
}

void TdxNavBarElementPainter::DrawGroupCaptionImage(TdxNavBarGroupViewInfo* G) {
  // Caption images are drawn enabled whatever the group's state.
  ImagePainterClass()->DrawImage(GetcxCanvas(), G->GetImageList(), G->GetImageIndex(), G->ImageRect, true);
}

void TdxNavBarElementPainter::DrawGroupCaptionSign(TdxNavBarGroupViewInfo* G) {
  if (!G->GetGroup()->GetShowExpandButton()) return;
  SignPainterClass()->DrawSign(GetcxCanvas(), G->SignRect, G->GetCaptionSignColor(), G->GetCaptionBackColor(),
                               G->GetCaptionBackColor2(), G->GetState());
}

void TdxNavBarElementPainter::DrawGroupControl(TCanvas* Canvas, const RECT& R, TdxNavBarGroupViewInfo* G) {
  // The control hosted in a group paints on a canvas of its own, so this too needs a wrapper. It
  // shares the group background painter but takes the control's colours and picture.
  TOwned<TcxCanvas> C(TcxCanvas::Create(Canvas));
  GroupBackgroundPainterClass()->DrawGroupBackground(C.get(), R, G->GetControlImage(), G->GetControlBackColor(),
                                                     G->GetControlBackColor2(), G->GetControlAlphaBlending(),
                                                     G->GetControlAlphaBlending2(), G->GetControlGradientMode());
}

void TdxNavBarElementPainter::DrawLinkImage(TdxNavBarLinkViewInfo* L) {
  // A disabled link that uses separate disabled images is drawn as enabled, because the list
  // already supplies the disabled look and should not be dimmed again.
  bool Enabled = L->IsEnabled() || L->UseDisabledImages();
  ImagePainterClass()->DrawImage(GetcxCanvas(), L->GetImageList(), L->GetImageIndex(), L->ImageRect, Enabled);
  // With no caption to carry the focus mark, the dotted frame goes around the image, one pixel
  // outside it.
  if (IsRectEmpty(&L->CaptionRect) && L->IsFocused())
    DrawDottedFrame(RECT{L->ImageRect.left - 1, L->ImageRect.top - 1, L->ImageRect.right + 1, L->ImageRect.bottom + 1},
                    L->GetFontColor());
}

void TdxNavBarElementPainter::DrawLinkSelection(TdxNavBarLinkViewInfo* L) {
  if (!L->GetItem() || !L->GetItem()->IsEnabled()) return;
  RECT R;
  L->GetSelectionRect(R);
  SelectionPainterClass()->DrawSelection(GetcxCanvas(), R, L->GetGroupViewInfo()->GetBackgroundBackColor(),
                                         L->GetState());
}

void TdxNavBarElementPainter::DrawBottomScrollButton() {
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxNavBarStyleValues S = V->BottomScrollButtonValues();
  ScrollButtonsPainterClass()->DrawBottomButton(GetcxCanvas(), V->BottomScrollButtonRect, ButtonPainterClass(),
                                                S.BackColor, S.BackColor2, S.AlphaBlending, S.AlphaBlending2,
                                                S.GradientMode, V->GetBorderColor(), V->GetBottomScrollButtonState());
  // Taken out of the clip so that groups and links drawn later cannot paint over the button.
  GetcxCanvas()->ExcludeRectFromClip(V->BottomScrollButtonRect);
}

void TdxNavBarElementPainter::DrawTopScrollButton() {
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxNavBarStyleValues S = V->TopScrollButtonValues();
  ScrollButtonsPainterClass()->DrawTopButton(GetcxCanvas(), V->TopScrollButtonRect, ButtonPainterClass(), S.BackColor,
                                             S.BackColor2, S.AlphaBlending, S.AlphaBlending2, S.GradientMode,
                                             V->GetBorderColor(), V->GetTopScrollButtonState());
  GetcxCanvas()->ExcludeRectFromClip(V->TopScrollButtonRect);
}

void TdxNavBarElementPainter::DrawDropTargetGroupSelection() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (!dxNavBarDragObject() || !Bar->GetDragGroup() || !Bar->AllowDropGroup()) return;
  TdxNavBarViewInfo* V = GetViewInfo();
  POINT P = Bar->GetLastMousePoint();
  // Hovering over a group's caption or over its items both count, but the mark is drawn on the
  // caption in either case.
  TdxNavBarGroupViewInfo* G = V->GetGroupViewInfoAtCaptionPos(P);
  if (!G) G = V->GetGroupViewInfoAtItemsPos(P);
  // A group dropped on itself would not move, so it gets no mark.
  if (!G || G->GetGroup() == Bar->GetDragGroup()) return;
  TdxNavBarStyleValues S = V->DropTargetGroupValues();
  DropTargetGroupPainterClass()->DrawDropTargetGroup(GetcxCanvas(), G->CaptionRect, S.BackColor, S.BackColor2,
                                                     S.AlphaBlending, S.AlphaBlending2, S.GradientMode);
}

void TdxNavBarElementPainter::DrawDropTargetLinkSelection() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (!dxNavBarDragObject() || !(Bar->GetDragLink() || Bar->GetDragItem()) || !Bar->AllowDropLink()) return;
  TdxNavBarGroupViewInfo* G = nullptr;
  TdxNavBarLinkViewInfo *Next = nullptr, *Prev = nullptr;
  GetViewInfo()->GetViewInfoAtDragPosition(Bar->GetLastMousePoint(), G, Next, Prev);
  if (!G) return;
  // A dragged item takes precedence and leaves this null, so the neighbour test below applies to
  // dragged links alone. Dropping a link right before or after itself changes nothing and shows no
  // mark.
  TdxNavBarItemLink* Dragged = Bar->GetDragItem() ? nullptr : Bar->GetDragLink();
  if (Dragged && ((Prev && Prev->GetLink() == Dragged) || (Next && Next->GetLink() == Dragged))) return;
  // Mind the order: GetViewInfoAtDragPosition fills Next before Prev, while the mark takes the
  // preceding link first.
  if (Prev || Next) DrawDropTargetLinkMark(G, Prev, Next);
}

void TdxNavBarElementPainter::DrawDropTargetLinkMark(TdxNavBarGroupViewInfo* G, TdxNavBarLinkViewInfo* Before,
                                                     TdxNavBarLinkViewInfo* After) {
  TdxNavBarViewInfo* V = GetViewInfo();
  bool Icons = V->CanShowGroupsAsIconView() && G->GetGroup()->GetShowAsIconView();
  POINT P1, P2;
  // The preceding link decides the place if there is one: its bottom edge in a list, its right
  // edge in an icon view. Otherwise the mark lies on the top or left edge of the following link.
  if (Before) {
    P1 = Icons ? POINT{Before->Rect.right, Before->Rect.top} : POINT{Before->Rect.left, Before->Rect.bottom};
    P2 = POINT{Before->Rect.right, Before->Rect.bottom};
  } else {
    P1 = POINT{After->Rect.left, After->Rect.top};
    P2 = Icons ? POINT{After->Rect.left, After->Rect.bottom} : POINT{After->Rect.right, After->Rect.top};
  }
  // Grown by one pixel so that a mark lying exactly on the right or bottom edge of the client area
  // still passes the half-open test. If either end is outside, as with a link scrolled partly out,
  // nothing is drawn.
  RECT C{G->ClientRect.left - 1, G->ClientRect.top - 1, G->ClientRect.right + 1, G->ClientRect.bottom + 1};
  auto In = [&C](POINT P) { return P.x >= C.left && P.x < C.right && P.y >= C.top && P.y < C.bottom; };
  if (!In(P1) || !In(P2)) return;
  // In an icon view the points stay collapsed in two places, and the polygon becomes a plain line
  // from P1 to P2.
  POINT A = P1, B = P1, Cc = P1, D = P2, E = P2, F = P2;
  if (!Icons) {
    // In a list with P1 = (10,50), H = 8, I = 4 and W = 150, A is (14,50), B (10,46) and C
    // (10,54); D is (155,50), E (159,46) and F (159,54). The arrowheads point inward at both ends.
    // With no preceding link B stays at P1 and the upper halves vanish; with no following link the
    // lower halves do.
    int H = V->DropTargetMarkHeight(), I = V->DropTargetMarkIndent(), W = Width(G->Rect);
    A.x = P1.x + I;
    if (Before) B.y = P1.y - H / 2;
    if (After) Cc.y = P1.y + H / 2;
    D.x = A.x + W - 1 - 2 * I;
    E = POINT{B.x + W - 1, B.y};
    F = POINT{Cc.x + W - 1, Cc.y};
  }
  DropTargetLinkPainterClass()->DrawDropTargetLink(GetcxCanvas(), A, B, Cc, D, E, F, V->GetDropTargetLinkColor());
}
