/*
 * Paints the navigation pane on top of what the base painter draws. The view info supplies the
 * rectangles and colours, and the controller and accessibility helpers supply the state of each
 * part. That state becomes one number in PartPaintState, and DrawPartBackground turns the number
 * into a gradient. The header, splitter, overflow panel and part hint are first offered to an
 * application handler, and the standard drawing runs only if the handler leaves Handled false.
 * Later steps paint over earlier ones, so the order of calls matters throughout. The remaining
 * methods paint the popup's margins and the items of the overflow menu.
 */
#include "suite/navbar/NavBarNavPanePainter.h"

#include <algorithm>

#include "framework/HintWindow.h"
#include "framework/Unicode.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/WindowUtils.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarNavPaneAccessibility.h"

namespace {
int Width(const RECT& R) { return R.right - R.left; }
int Height(const RECT& R) { return R.bottom - R.top; }

void FrameAll(TcxCanvas* Canvas, const RECT& R, TColor Color) {
  Canvas->FillBorders(R, Color, 1, TcxBorders{bLeft, bTop, bRight, bBottom});
}
}  // namespace

// The frame goes on after the base has painted the same rectangle, so all four edges show
// BorderColor whatever the base put there.
void TdxNavBarNavigationPaneButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                              TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                              std::uint8_t AlphaBlend2,
                                                              TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                              TdxNavBarObjectStates State) const {
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  FrameAll(Canvas, R, BorderColor);
}

// Gives the button a single border row at the top instead of a full frame, so stacked buttons are
// parted by one line, not two. With R from 10 to 40 vertically, row 10 is the line and the body
// fills 11 to 40.
void TdxNavBarOffice11NavPaneGroupButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                                    TColor Color1, TColor Color2,
                                                                    std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                                    TdxBarStyleGradientMode GradientMode,
                                                                    TColor BorderColor,
                                                                    TdxNavBarObjectStates State) const {
  RECT Lower{R.left, R.top + 1, R.right, R.bottom};
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, Lower, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  Canvas->FillRectColor(RECT{R.left, R.top, R.right, R.top + 1}, BorderColor);
}

// Draws two nested arrowheads, each from two polylines one pixel apart to thicken the stroke. D
// mirrors x only: 1 puts the tips on the left, -1 on the right. For R = {0, 0, 16, 16} and Left,
// the centre is (8, 8), the first tip P is (4, 7), A is (7, 4) and B is (8, 11).
void DrawSidewaysChevron(TcxCanvas* Canvas, const RECT& R, TColor Color, bool Left) {
  // The explorer bar's chevron with x and y exchanged around the centre.
  TCanvas* C = Canvas->GetCanvas();
  C->GetPen()->SetColor(Color);
  C->GetPen()->SetWidth(1);
  C->GetPen()->SetStyle(psSolid);
  int D = Left ? 1 : -1;
  POINT Ce{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  POINT P{Ce.x - 4 * D, Ce.y - 1};
  // B lies one step further out than A because a GDI polyline leaves its last point undrawn; the
  // visible arms therefore both end three pixels from the tip.
  POINT A{P.x + 3 * D, P.y - 3}, B{P.x + 4 * D, P.y + 4};
  for (int Twice = 0; Twice < 2; ++Twice) {
    POINT L1[3] = {A, P, B};
    C->Polyline(L1, 3);
    POINT L2[3] = {POINT{A.x, A.y + 1}, POINT{P.x + D, P.y}, POINT{B.x, B.y - 1}};
    C->Polyline(L2, 3);
    // Only x moves, by four pixels, so in the example above the second tip lands at (8, 7).
    P.x += 4 * D;
    A.x += 4 * D;
    B.x += 4 * D;
  }
}

// The popup's inner bar needs the controller that adds the size grip and its own link clicks. It
// derives from the pane's controller, so the drawing code here can treat both alike.
TClassOf<TdxNavBarController> TdxNavBarNavigationPanePainter::GetControllerClass() {
  if (GetNavBar()->IsPopupControl()) return TdxNavBarPopupInnerControlController::StaticClass();
  return TdxNavBarNavigationPaneController::StaticClass();
}

// ---- states and backgrounds

TdxNavBarCustomAccessibilityHelper* TdxNavBarNavigationPanePainter::PartAccessibilityHelper(
    const TdxNavBarPartRef& Part) {
  // Finds the helper that holds a part's keyboard state. Either cast can give null, which is
  // passed on as no helper, so callers must test the result. The splitter has no helper and ends
  // in the default case.
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  auto* Overflow =
      dynamic_cast<TdxNavBarItemCollectionAccessibilityHelper*>(V->GetOverflowPanel()->ExistingAccessibilityHelper());
  auto* Items = dynamic_cast<TdxNavBarItemCollectionAccessibilityHelper*>(V->GetItemPanel()->GetAccessibilityHelper());
  switch (Part.Kind) {
    // The chevron here and the collapse bar below are the one extra element beside their panel's
    // indexed items, hence ExtraHelper instead of ItemHelper.
    case npChevron:
      return Overflow ? Overflow->ExtraHelper() : nullptr;
    case npOverflowButton:
      return Overflow ? Overflow->ItemHelper(Part.Index) : nullptr;
    case npHeaderSign:
      return V->GetHeaderSignAccessibilityHelper();
    case npCollapsedLink:
      return Items ? Items->ItemHelper(Part.Index) : nullptr;
    case npCollapseBar:
      return Items ? Items->ExtraHelper() : nullptr;
    default:
      return nullptr;
  }
}

// The controller's state wins, and the keyboard is asked only when that is 0. A click key held
// down then looks like a mouse press (2).
int TdxNavBarNavigationPanePainter::PartPaintState(const TdxNavBarPartRef& Part) {
  TdxNavBarNavigationPaneController* C = PaneController();
  int S = C ? C->PartPaintState(Part) : 0;
  if (S != 0) return S;
  TdxNavBarCustomAccessibilityHelper* H = PartAccessibilityHelper(Part);
  if (H && H->GetClickKeyDown()) return 2;
  // Focus is shown as hot only for kinds 0 to 2: chevron, overflow button and header sign. A
  // focused collapsed link (kind 4) or collapse bar (kind 5) stays at 0 here and gets a dotted
  // frame from its own drawing method. The order of the enum matters for this test.
  if (H && Part.Kind <= npHeaderSign && H->HasFocusedState()) return 1;
  return 0;
}

// Pressed, selected and hot, and dropped down (2, 4, 5) share one pair of colours; hot and
// selected have their own.
void TdxNavBarNavigationPanePainter::DrawPartBackground(TcxCanvas* Canvas, const RECT& R, int PaintState) {
  TColor C1, C2;
  switch (PaintState) {
    case 1:
      C1 = Office11Color41;
      C2 = Office11Color42;
      break;
    case 2:
    case 4:
    case 5:
      C1 = Office11Color45;
      C2 = Office11Color46;
      break;
    case 3:
      C1 = Office11Color43;
      C2 = Office11Color44;
      break;
    // State 0 draws nothing and leaves the surface beneath visible. Callers that need a background
    // in that state must paint it themselves, as DrawItemPanelElementBackground does.
    default:
      return;
  }
  BackgroundPainterClass()->DrawBackground(Canvas, R, nullptr, false, clNone, C1, C2, 255, 255, gmVertical);
}

// ---- the whole pane

void TdxNavBarNavigationPanePainter::DrawNavBarControl() {
  // The base pass comes first because the pane's parts lie over it. The border follows the parts
  // so that none of them covers it, and the grip comes last, only in the popup's inner bar.
  TdxNavBarOffice3Painter::DrawNavBarControl();
  DoDrawHeader();
  DrawItemPanel();
  DoDrawOverflowPanel();
  DoDrawSplitter();
  DrawBorder();
  if (GetNavBar()->IsPopupControl()) DrawSizeGrip(GetcxCanvas(), PaneViewInfo()->SizeGripBounds);
}

void TdxNavBarNavigationPanePainter::DrawGroupCaption(TdxNavBarGroupViewInfo* G) {
  DrawGroupCaptionButton(G);
  if (!PaneViewInfo()->IsCollapsed()) DrawGroupCaptionText(G);
  // The image is left out entirely unless it fits the caption's width. With a caption from 0 to
  // 32, an image from 8 to 40 is not drawn, while one from 8 to 24 is.
  const RECT& C = G->CaptionRect;
  if (G->ImageRect.left >= C.left && G->ImageRect.right <= C.right) DrawGroupCaptionImage(G);
}

void TdxNavBarNavigationPanePainter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) {
  TdxNavBarOffice11NavPaneGroupButtonPainter::Instance()->DrawButton(
      GetcxCanvas(), G->CaptionRect, G->GetCaptionImage(), G->GetCaptionBackColor(), G->GetCaptionBackColor2(),
      G->GetCaptionAlphaBlending(), G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
      G->GetCaptionBorderColor(), G->GetState());
}

void TdxNavBarNavigationPanePainter::DrawGroupClient(TdxNavBarGroupViewInfo* G) {
  // A group with a visible caption appears only as a button; the client area is painted just for a
  // group without one.
  if (G->IsCaptionVisible()) return;
  TdxNavBarOffice3Painter::DrawGroupClient(G);
}

void TdxNavBarNavigationPanePainter::DrawHintWindow(THintWindow* HintWindow) {
  TdxNavBarNavigationPaneController* C = PaneController();
  // Despite the name of the method called, hints of all the pane's own parts are drawn there, not
  // only those of the overflow panel. The range test relies on npChevron and npCollapseBar being
  // the first and last kinds; any other hot part goes to the base.
  if (C && C->GetHotPart().Kind >= npChevron && C->GetHotPart().Kind <= npCollapseBar) {
    DrawOverflowPanelHint(HintWindow->GetCanvas(), HintWindow->GetClientRect());
    return;
  }
  TdxNavBarOffice3Painter::DrawHintWindow(HintWindow);
}

void TdxNavBarNavigationPanePainter::DrawBorder() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  RECT C{0, 0, V->ClientWidth(), V->ClientHeight()};
  GetcxCanvas()->FillBorders(C, V->GetBorderColor(), V->GetBorderWidth(), TcxBorders{bLeft, bTop, bRight, bBottom});
}

// Draws three parallel diagonals, four pixels apart, in the lower right corner. An empty rectangle
// means there is no grip.
void TdxNavBarNavigationPanePainter::DrawSizeGrip(TcxCanvas* Canvas, const RECT& Rect) {
  if (IsRectEmpty(&Rect)) return;
  int B = PaneViewInfo()->GetBorderWidth();
  RECT R = Rect;
  // Moves the grip inward by the border width so that it does not run over the border.
  OffsetRect(&R, -B, -B);
  TCanvas* C = Canvas->GetCanvas();
  C->GetPen()->SetColor(clBlack);
  C->GetPen()->SetWidth(1);
  for (int I = 1; I <= 3; ++I) {
    // With R.right 100 and R.bottom 50 the lines run from (96, 49) to (100, 45), from (92, 49) to
    // (100, 41) and from (88, 49) to (100, 37).
    POINT L[2] = {POINT{R.right - 4 * I, R.bottom - 1}, POINT{R.right, R.bottom - 4 * I - 1}};
    C->Polyline(L, 2);
  }
}

// ---- header

void TdxNavBarNavigationPanePainter::DoDrawHeader() {
  if (!PaneViewInfo()->IsHeaderShown()) return;
  // A handler that draws something but leaves Handled false has its work covered by the standard
  // header. The splitter and overflow panel follow the same rule.
  bool Handled = false;
  if (CustomDraw()->NavigationPaneHeader)
    CustomDraw()->NavigationPaneHeader(GetNavBar(), GetCanvas(), GetViewInfo(), Handled);
  if (!Handled) PaintPaneHeader();
}

void TdxNavBarNavigationPanePainter::PaintPaneHeader() {
  DrawHeaderBackground();
  // A collapsed pane drops the caption but keeps the sign, since the sign is what expands it
  // again.
  if (!PaneViewInfo()->IsCollapsed()) DrawHeaderText();
  if (GetNavBar()->GetOptionsBehavior()->GetNavigationPane()->GetCollapsible()) DrawHeaderSign();
}

void TdxNavBarNavigationPanePainter::DrawHeaderBackground() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarStyleValues S = V->NavigationPaneHeaderPaneValues();
  RECT R = V->HeaderBounds;
  // The first row of the header bounds is spared and keeps what was painted there before.
  R.top += 1;
  BackgroundPainterClass()->DrawBackground(GetcxCanvas(), R, S.Image, false, clNone, S.BackColor, S.BackColor2,
                                           S.AlphaBlending, S.AlphaBlending2, S.GradientMode);
}

void TdxNavBarNavigationPanePainter::DrawHeaderText() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarGroup* A = GetNavBar()->GetActiveGroup();
  // With no active group, or a hidden one, the text is empty and the header shows only its
  // background and sign. Accelerator marks are stripped here, and DT_NOPREFIX below makes any
  // ampersand still left print as it is.
  std::string Text = A && A->GetVisible() ? RemoveAccelMarks(A->GetCaption(), true) : std::string();
  TCanvas* C = GetCanvas();
  C->SetFont(V->GetNavigationPaneHeaderFont());
  // Set after SetFont, so that the header's colour replaces whatever colour the font brought
  // along.
  C->GetFont()->SetColor(V->GetNavigationPaneHeaderFontColor());
  RECT R = V->HeaderTextBounds;
  R.left += V->GetHeaderTextIndent();
  DrawTextWithBrushStyle(C, Text, R, V->GetNavigationPaneHeaderTextFlags() | DT_NOPREFIX, -1, bsClear);
}

void TdxNavBarNavigationPanePainter::DrawHeaderSign() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  const RECT& R = V->HeaderSignBounds;
  if (IsRectEmpty(&R)) return;
  int State = PartPaintState(TdxNavBarPartRef{npHeaderSign, -1});
  TColor Sign = V->GetNavigationPaneHeaderFontColor();
  // The sign normally takes the header's font colour. Once a state gradient lies behind it, that
  // colour may no longer stand out, so another is chosen.
  if (State != 0) {
    DrawPartBackground(GetcxCanvas(), R, State);
    Sign = BtnFaceIsWhite() ? clHighlightText : clBlack;
  }
  // The chevron points left while the pane is expanded and right once it is collapsed, that is,
  // the way the edge will move.
  DrawSidewaysChevron(GetcxCanvas(), R, Sign, !V->IsCollapsed());
}

// ---- splitter

void TdxNavBarNavigationPanePainter::DoDrawSplitter() {
  // The splitter exists only together with the overflow panel, so both share this test.
  if (!PaneViewInfo()->IsOverflowPanelShown()) return;
  bool Handled = false;
  if (CustomDraw()->NavigationPaneSplitter)
    CustomDraw()->NavigationPaneSplitter(GetNavBar(), GetCanvas(), GetViewInfo(), Handled);
  if (!Handled) PaintSplitterBar();
}

void TdxNavBarNavigationPanePainter::PaintSplitterBar() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  RECT R = V->SplitterBounds;
  if (IsRectEmpty(&R)) return;
  // The top row is a line of its own, and the gradient starts one row below. With bounds from 200
  // to 207, row 200 is the line and 201 to 206 the gradient.
  GetcxCanvas()->FillRectColor(RECT{R.left, R.top, R.right, R.top + 1}, static_cast<TColor>(0xFFFFFF));
  R.top += 1;
  TdxNavBarStyleValues S = V->SplitterValues();
  BackgroundPainterClass()->DrawBackground(GetcxCanvas(), R, nullptr, false, clNone, S.BackColor, S.BackColor2,
                                           S.AlphaBlending, S.AlphaBlending2, S.GradientMode);
  DrawSplitterSign();
}

void TdxNavBarNavigationPanePainter::DrawSplitterSign() {
  TBitmap* B = NavPaneSplitterBitmap();
  if (!B) return;
  const RECT& R = PaneViewInfo()->SplitterBounds;
  int L = R.left + (Width(R) - B->GetWidth()) / 2, T = R.top + (Height(R) - B->GetHeight()) / 2;
  // The glyph is skipped when the bar is too narrow for it. With a splitter from 0 to 40 and the
  // panel's left at 0, a bitmap 35 wide gives L = 2 and is drawn; one 40 wide gives L = 0 and is
  // not.
  if (L > PaneViewInfo()->GetOverflowPanel()->PanelBounds.left) DrawTransparentGlyph(GetDC(), B, L, T);
}

// ---- overflow panel

void TdxNavBarNavigationPanePainter::DoDrawOverflowPanel() {
  if (!PaneViewInfo()->IsOverflowPanelShown()) return;
  bool Handled = false;
  if (CustomDraw()->NavigationPaneOverflowPanel)
    CustomDraw()->NavigationPaneOverflowPanel(GetNavBar(), GetCanvas(), GetViewInfo(), Handled);
  if (!Handled) DrawOverflowPanel();
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanel() {
  // The background covers the whole panel, so it has to come before the chevron and the buttons.
  DrawOverflowPanelBackground();
  DrawOverflowPanelSign();
  DrawOverflowPanelButtons();
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelBackground() {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarStyleValues S = V->OverflowPanelValues();
  // Uses the same painter as the group captions, so the panel looks like one more button in the
  // stack. The state is a plain 0 because hot and pressed looks belong to the chevron and buttons
  // inside it.
  TdxNavBarOffice11NavPaneGroupButtonPainter::Instance()->DrawButton(
      GetcxCanvas(), V->GetOverflowPanel()->PanelBounds, S.Image, S.BackColor, S.BackColor2, S.AlphaBlending,
      S.AlphaBlending2, S.GradientMode, V->GetBorderColor(), 0);
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelSign() {
  TdxNavBarOverflowPanelViewInfo* O = PaneViewInfo()->GetOverflowPanel();
  TBitmap* B = NavPaneOverflowBitmap();
  // In a panel so narrow that the chevron would start at or before its left edge, both the chevron
  // and its state background are left out.
  if (!B || O->PanelBounds.left >= O->SignBounds.left) return;
  DrawPartBackground(GetcxCanvas(), O->SignBounds, PartPaintState(TdxNavBarPartRef{npChevron, -1}));
  const RECT& R = O->SignBounds;
  DrawTransparentGlyph(GetDC(), B, R.left + (Width(R) - B->GetWidth()) / 2, R.top + (Height(R) - B->GetHeight()) / 2);
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelButtons() {
  TdxNavBarOverflowPanelViewInfo* O = PaneViewInfo()->GetOverflowPanel();
  TCustomImageList* List = O->GetImageList();
  for (int I = 0; I < O->ShownButtonCount; ++I) {
    const TdxNavBarOverflowPanelViewInfoItem& B = O->Buttons[static_cast<size_t>(I)];
    DrawPartBackground(GetcxCanvas(), B.ButtonBounds, PartPaintState(TdxNavBarPartRef{npOverflowButton, I}));
    int Index = O->GetImageIndex(B.TargetGroup);
    // A missing list or an index outside it falls back to the default bitmap of the matching size,
    // so a button is not left blank.
    if (List && Index >= 0 && Index < List->GetCount()) {
      ImagePainterClass()->DrawImage(GetcxCanvas(), List, Index, B.IconBounds, true);
    } else {
      TBitmap* D = O->UseSmallImages() ? NavPaneDefaultSmallBitmap() : NavPaneDefaultLargeBitmap();
      DrawTransparentGlyph(GetDC(), D, B.IconBounds.left, B.IconBounds.top);
    }
  }
}

void TdxNavBarNavigationPanePainter::DrawOverflowPanelHint(TCanvas* Canvas, const RECT& R) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarNavigationPaneController* C = PaneController();
  // Stays null unless an overflow button is hot, so a hint handler must expect null for the
  // chevron, header sign and other parts.
  TdxNavBarGroup* Group = nullptr;
  if (C && C->GetHotPart().Kind == npOverflowButton && C->GetHotPart().Index < V->GetOverflowPanel()->ItemCount())
    Group = V->GetOverflowPanel()->Buttons[static_cast<size_t>(C->GetHotPart().Index)].TargetGroup;
  bool Handled = false;
  if (CustomDraw()->NavigationPaneOverflowPanelHint)
    CustomDraw()->NavigationPaneOverflowPanelHint(GetNavBar(), Canvas, Group, V->HintText, R, Handled);
  if (Handled) return;
  TdxNavBarStyleValues S = V->HintValues();
  TOwned<TcxCanvas> Cx(TcxCanvas::Create(Canvas));
  TdxNavBarCustomHintPainter::Instance()->DrawHint(Cx.get(), R, V->HintText, S.Image, S.BackColor, S.BackColor2,
                                                   S.AlphaBlending, S.AlphaBlending2, S.GradientMode, S.Font);
}

// ---- item panel of a collapsed pane

void TdxNavBarNavigationPanePainter::DrawItemPanel() {
  TdxNavBarItemPanelViewInfo* P = PaneViewInfo()->GetItemPanel();
  // Collapse bar and link entries exist only in the collapsed form; an expanded pane draws nothing
  // here.
  if (!P->InCollapsedForm) return;
  DrawCollapseBar(P);
  for (int I = 0; I < P->ItemCount(); ++I)
    DrawItemPanelEntry(P->Entries[static_cast<size_t>(I)], PartPaintState(TdxNavBarPartRef{npCollapsedLink, I}));
}

// Fills a strip with its state gradient or, for state 0, with one flat colour mixed from the
// overflow panel's two. The black bottom row is drawn last, so it parts neighbouring strips in
// every state.
void TdxNavBarNavigationPanePainter::DrawItemPanelElementBackground(const RECT& R, int PaintState) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  if (PaintState != 0) {
    DrawPartBackground(GetcxCanvas(), R, PaintState);
  } else {
    TdxNavBarStyleValues S = V->OverflowPanelValues();
    GetcxCanvas()->FillRectColor(R, BlendColors(S.BackColor, S.BackColor2, 50));
  }
  GetcxCanvas()->FillRectColor(RECT{R.left, R.bottom - 1, R.right, R.bottom}, clBlack);
}

// Draws text reading from bottom to top, centred in R. The font is a temporary copy of Font turned
// by 90 degrees, and the calls go straight to the device context.
void TdxNavBarNavigationPanePainter::DrawRotatedText(const std::string& Text, TFont* Font, TColor Color,
                                                     const RECT& R) {
  HDC DC = GetDC();
  LOGFONTW LF{};
  GetObjectW(Font->GetHandle(), sizeof LF, &LF);
  // Angles are in tenths of a degree, counterclockwise, so 900 is a quarter turn. Both fields are
  // set alike because GDI's default graphics mode expects them to match.
  LF.lfEscapement = LF.lfOrientation = 900;
  HFONT Rotated = CreateFontIndirectW(&LF);
  HGDIOBJ Old = SelectObject(DC, Rotated);
  std::wstring W = Utf8ToWide(Text);
  SIZE S{};
  GetTextExtentPoint32W(DC, W.c_str(), static_cast<int>(W.size()), &S);
  // The extent is measured as if the text were level: cx is its length, now vertical, and cy its
  // line height, now horizontal. For R = {0, 0, 20, 100} with cx 60 and cy 14, X is 3 and Y is 80,
  // and the text climbs from 80 to 20.
  int X = R.left + (Width(R) - S.cy) / 2, Y = R.top + (Height(R) + S.cx) / 2;
  TcxCanvas* C = GetcxCanvas();
  C->PushClipRegion();
  // Text longer than R starts below its bottom edge and ends above its top, so it must be clipped
  // to stay out of neighbouring strips.
  C->IntersectClip(R);
  int Mode = SetBkMode(DC, TRANSPARENT);
  // SetTextColor needs a real RGB value, so system colours are resolved first.
  SetTextColor(DC, ColorToRGB(Color));
  TextOutW(DC, X, Y, W.c_str(), static_cast<int>(W.size()));
  SetBkMode(DC, Mode);
  C->PopClipRegion();
  // The old font must go back before the deletion, because GDI does not delete a font that is
  // still selected into a device context.
  SelectObject(DC, Old);
  DeleteObject(Rotated);
}

void TdxNavBarNavigationPanePainter::DrawCollapseBar(TdxNavBarItemPanelViewInfo* P) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  DrawItemPanelElementBackground(P->CollapseBarBounds, PartPaintState(TdxNavBarPartRef{npCollapseBar, -1}));
  DrawRotatedText(P->GetCollapseBarText(), P->GetCollapseBarFont(), V->GetCollapseBarFontColor(), P->CollapseBarBounds);
  TdxNavBarCustomAccessibilityHelper* H = PartAccessibilityHelper(TdxNavBarPartRef{npCollapseBar, -1});
  // PartPaintState does not report focus for this part, so it is shown here. The frame ends one
  // pixel short at the bottom, where the black separator row lies.
  if (H && H->HasFocusedState()) {
    RECT F = P->CollapseBarBounds;
    DrawDottedFrame(RECT{F.left + 1, F.top, F.right - 1, F.bottom - 1}, V->GetNavigationPaneHeaderFontColor());
  }
}

// E.Link must not be null, but its item may be, which gives an empty caption. Unlike an overflow
// button, an entry without a valid icon index simply shows no icon.
void TdxNavBarNavigationPanePainter::DrawItemPanelEntry(const TdxNavBarItemPanelViewInfoItem& E, int PaintState) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  DrawItemPanelElementBackground(E.EntryBounds, PaintState);
  DrawRotatedText(E.Link->GetItem() ? E.Link->GetItem()->GetCaption() : std::string(), E.CaptionFont,
                  V->GetCollapseBarFontColor(), E.CaptionBounds);
  if (E.Icons && E.IconIndex >= 0 && E.IconIndex < E.Icons->GetCount())
    ImagePainterClass()->DrawImage(GetcxCanvas(), E.Icons, E.IconIndex, E.IconBounds, true);
  // The background state was looked up by the entry's place in Entries, the focus by E.Position;
  // the two must be equal or the frame appears on the wrong entry.
  TdxNavBarCustomAccessibilityHelper* H = PartAccessibilityHelper(TdxNavBarPartRef{npCollapsedLink, E.Position});
  if (H && H->HasFocusedState()) {
    RECT F = E.EntryBounds;
    DrawDottedFrame(RECT{F.left + 1, F.top, F.right - 1, F.bottom - 1}, V->GetNavigationPaneHeaderFontColor());
  }
}

// ---- popup and menu

void TdxNavBarNavigationPanePainter::DrawPopupControl(TCanvas* Canvas, TdxNavBarPopupControlViewInfo* PV) {
  TOwned<TcxCanvas> C(TcxCanvas::Create(Canvas));
  const RECT& B = PV->PopupBounds;
  FrameAll(C.get(), B, PaneViewInfo()->GetBorderColor());
  C->PushClipRegion();
  // The content rectangle is cut out of the clip so that the fill reaches only the margins and
  // does not paint over the inner bar. The fill also starts one pixel inside the bounds to spare
  // the frame.
  C->ExcludeRectFromClip(PV->ContentRect());
  C->FillRectColor(RECT{B.left + 1, B.top + 1, B.right - 1, B.bottom - 1}, static_cast<TColor>(0xEEC6A9));
  C->PopClipRegion();
}

// Paints one menu row: an image column on the left, then the caption. State is tested bit by bit:
// 0x20 lights the whole row, 0x01 frames the image column, and 0x02 greys the text and image.
void TdxNavBarNavigationPanePainter::DrawOverflowMenuItem(TCanvas* Canvas, const RECT& R, int State,
                                                          const std::string& Caption, int ImageIndex,
                                                          TCustomImageList* ImageList) {
  TdxNavBarNavigationPaneViewInfo* V = PaneViewInfo();
  TdxNavBarOverflowPanelViewInfo* O = V->GetOverflowPanel();
  TOwned<TcxCanvas> Cx(TcxCanvas::Create(Canvas));
  int Indent = O->GetMenuImageIndent(), ImageW = V->SmallImageWidth();
  // The column is the image plus an indent on each side. With an indent of 4 and images 16 wide it
  // measures 24.
  RECT Col{R.left, R.top, R.left + 2 * Indent + ImageW, R.bottom};
  BackgroundPainterClass()->DrawBackground(Cx.get(), R, nullptr, false, clNone, clMenu, clMenu, 255, 255, gmVertical);
  BackgroundPainterClass()->DrawBackground(Cx.get(), Col, nullptr, false, clNone, Office11Color39, Office11Color40, 255,
                                           255, gmHorizontal);
  // A separator leaves before the state bits are read, so it cannot light up. Its line starts half
  // a column width past the column: for a column from 0 to 24, at x = 36.
  if (Caption == "-") {
    int Mid = R.top + Height(R) / 2;
    Cx->FillRectColor(RECT{Col.right + Width(Col) / 2, Mid, R.right, Mid + 1}, DarkenColor(Office11Color40, 80));
    return;
  }
  InflateRect(&Col, -1, -1);
  const TdxNavBarCustomButtonPainter* B = ButtonPainterClass();
  if (State & 0x20) {
    // The row's button also covers the column, so the column's own button has to follow it, in
    // different colours to remain visible.
    B->DrawButton(Cx.get(), R, nullptr, Office11Color41, Office11Color42, 255, 255, gmVertical, Office11Color38, 0);
    if (State & 0x01)
      B->DrawButton(Cx.get(), Col, nullptr, Office11Color43, Office11Color44, 255, 255, gmVertical, Office11Color38, 0);
  } else if (State & 0x01) {
    B->DrawButton(Cx.get(), Col, nullptr, Office11Color41, Office11Color41, 255, 255, gmVertical, Office11Color38, 0);
  }
  // Together with the earlier inset of 1 this comes to exactly Indent on each side. A column from
  // 0 to 24 with an indent of 4 shrinks to 1 to 23, then to 4 to 20, the 16 pixels of the image.
  InflateRect(&Col, -(Indent - 1), -(Indent - 1));
  if (ImageList && ImageIndex >= 0 && ImageIndex < ImageList->GetCount())
    ImageList->Draw(Canvas, Col.left, Col.top, ImageIndex, !(State & 0x02));
  RECT T{R.left + 2 * Indent + ImageW + O->GetMenuTextIndent(), R.top, R.right, R.bottom};
  // Bit 0x02 is tested first, so a greyed row keeps its grey text even while 0x20 lights it.
  Canvas->GetFont()->SetColor((State & 0x02)                         ? clGrayText
                              : ((State & 0x20) && BtnFaceIsWhite()) ? clHighlightText
                                                                     : clMenuText);
  // Without DT_NOPREFIX, unlike in the header, an ampersand in the caption underlines the letter
  // after it.
  DrawTextWithBrushStyle(Canvas, Caption, T, DT_SINGLELINE | DT_VCENTER, -1, bsClear);
}
