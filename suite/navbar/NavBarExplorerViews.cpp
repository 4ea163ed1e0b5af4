/*
 * Lays out, scrolls, hit-tests and paints bars whose groups are stacked in one column and open in
 * place, and registers them as views 8, 9 and 10. The view info collects the visible groups,
 * computes their bounds unscrolled, then shifts them by the scroll position. Controller and
 * painter both work from those shifted rectangles, including the splitter strip used to resize a
 * group's control. In view 10 a style colour of clNone means "not set", and its getters then
 * answer from a shared colour table, held from CreateColors until ReleaseColors.
 */
#include "suite/navbar/NavBarExplorerViews.h"

#include <algorithm>
#include <cmath>

#include "framework/Screen.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarScrollBar.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
void Offset(RECT& R, int DX, int DY) { OffsetRect(&R, DX, DY); }
}  // namespace

// ---- explorer-bar view info

void TdxNavBarExplorerBarViewInfo::GetLinkImageEdges(RECT& R) {
  RECT M;
  GetLinkImageMargins(M);
  R = RECT{ScaleValue(M.left), M.top, ScaleValue(M.right), M.bottom};
}

bool TdxNavBarExplorerBarViewInfo::IsGroupClientVisible(TdxNavBarGroup* Group) { return Group->GetExpanded(); }
bool TdxNavBarExplorerBarViewInfo::IsGroupExpanded(TdxNavBarGroup* Group) { return Group->GetExpanded(); }

// Two passes put the top-aligned groups before the bottom-aligned ones, whatever their order in
// the bar. The last view info is therefore the lowest on screen, which the bounds and scroll bar
// code relies on, and a view info index is not an index into the bar's groups.
void TdxNavBarExplorerBarViewInfo::CreateGroupViewInfos() {
  TdxCustomNavBar* Bar = GetNavBar();
  for (TcxTopBottom Align : {vaTop, vaBottom})
    for (int I = 0; I < Bar->GetGroups()->Count(); ++I) {
      TdxNavBarGroup* G = Bar->GetGroups()->Items(I);
      if (G->GetVisible() && G->GetAlign() == Align) AddGroup(G, true, true);
    }
}

void TdxNavBarExplorerBarViewInfo::CalculateGroupsBounds(int X, int Y) {
  TdxNavBarViewInfo::CalculateGroupsBounds(X, Y);
  if (GroupCount() == 0) return;
  POINT Off;
  GetGroupsOffset(Off);
  // Room left below the last group, less the outer margin. With a client height of 500, a last
  // bottom of 380 and an offset of 10, the bottom-aligned groups move down by 110 and keep a
  // margin of 10. If the content overflows, nothing moves.
  int Free = ClientHeight() - Groups(GroupCount() - 1)->Rect.bottom - Off.y;
  if (Free > 0)
    for (int I = 0; I < GroupCount(); ++I)
      if (Groups(I)->GetGroup()->GetAlign() == vaBottom) Groups(I)->OffsetBounds(0, Free);
}

// Must run while the group bounds are still unscrolled, because the total height is read from the
// last group's bottom before the scroll shift at the end.
void TdxNavBarExplorerBarViewInfo::CalculateScrollBar() {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarScrollBar* SB = Bar->GetScrollBar();
  if (!SB) return;
  bool WasVisible = SB->GetVisible();
  POINT Off;
  GetGroupsOffset(Off);
  int Total = GroupCount() > 0 ? Off.y + Groups(GroupCount() - 1)->Rect.bottom : 0;
  int CH = ClientHeight();
  if (GroupCount() > 0 && CH < Total && CH > 0) {
    // The thumb covers the same share of the page as the client does of the content. With a client
    // height of 400 and a total of 1000, Page is 160 and the range ends at 760; less the page that
    // leaves 600, exactly the height that doesn't fit.
    int Page = static_cast<int>(std::lround(static_cast<double>(CH) * CH / Total));
    SIZE S;
    GetGroupSignSize(S);
    SB->SetSmallChange(S.cx);
    SB->UpdateScrollRange(0, Total - CH + Page, true, Page, SB->Position());
    SB->SetVisible(true);
  } else {
    SB->SetVisible(false);
  }
  // FRelayout allows one extra pass only, as the changed width could make the bar flip back and
  // forth without end. The return leaves the scroll shift to the nested layout; doing it here as
  // well would move the groups twice.
  if (SB->GetVisible() != WasVisible && !FRelayout) {
    // The client width changed with the bar: lay out once more.
    FRelayout = true;
    CalculateBounds();
    FRelayout = false;
    return;
  }
  int P = SB->GetVisible() ? SB->Position() : 0;
  if (P)
    for (int I = 0; I < GroupCount(); ++I) Groups(I)->OffsetBounds(0, -P);
}

// Respects the group's Expandable setting and reports a change to the designer only when the state
// really changes. The two Make...Visible methods set Expanded directly and so pass by both.
void TdxNavBarExplorerBarViewInfo::ExpandGroup(TdxNavBarGroup* Group) {
  if (!Group->GetExpandable() || Group->GetExpanded()) return;
  Group->SetExpanded(true);
  GetNavBar()->DesignerModified();
}

void TdxNavBarExplorerBarViewInfo::CollapseGroup(TdxNavBarGroup* Group) {
  if (!Group->GetExpandable() || !Group->GetExpanded()) return;
  Group->SetExpanded(false);
  GetNavBar()->DesignerModified();
}

void TdxNavBarExplorerBarViewInfo::ScrollBy(int Delta) {
  TdxNavBarScrollBar* SB = GetNavBar()->GetScrollBar();
  if (Delta && SB->GetVisible()) SB->SetPosition(SB->Position() + Delta);
  // The recalculation is requested even for a zero Delta or a hidden scroll bar, which also covers
  // callers that have just expanded a group.
  GetNavBar()->InvalidateAll(ctRecalc);
}

void TdxNavBarExplorerBarViewInfo::MakeLinkVisible(TdxNavBarItemLink* Link, bool AtTop) {
  TdxNavBarGroup* G = Link->Group();
  if (!G) return;
  // The link's rectangle is needed at once, so the view infos are rebuilt and laid out here
  // instead of waiting for the next recalculation.
  if (!G->GetExpanded()) {
    G->SetExpanded(true);
    CreateInfo();
    CalculateBounds();
  }
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoByLink(Link);
  if (!L) return;
  // Rectangles are already scrolled, so this is a step relative to the current position. With a
  // client height of 400, a link ending at 450 scrolls by 50, one starting at -30 scrolls by -32,
  // leaving 2 pixels above it, and a link in full view gives 0.
  int Delta = AtTop || L->Rect.top < 0 ? L->Rect.top - 2 : std::max<int>(0, L->Rect.bottom - ClientHeight());
  ScrollBy(Delta);
}

void TdxNavBarExplorerBarViewInfo::MakeGroupVisible(TdxNavBarGroup* Group, bool Expand, bool AtTop) {
  if (Expand && !Group->GetExpanded()) {
    Group->SetExpanded(true);
    CreateInfo();
    CalculateBounds();
  }
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoByGroup(Group);
  if (!G) return;
  // Only the caption has to come into view; a group whose body runs past the bottom edge doesn't
  // scroll further for it.
  int Delta =
      AtTop || G->CaptionRect.top < 0 ? G->Rect.top - 2 : std::max<int>(0, G->CaptionRect.bottom - ClientHeight());
  ScrollBy(Delta);
}

// The result is an index into the view infos, not into the bar's groups. Groups without a splitter
// have an empty rectangle, which PtInRect never matches.
int TdxNavBarExplorerBarViewInfo::GetControlSplitterIndexAtPos(POINT P) {
  for (int I = 0; I < GroupCount(); ++I)
    if (auto* G = dynamic_cast<TdxNavBarExplorerBarGroupViewInfo*>(Groups(I)))
      if (PtInRect(&G->ControlSplitterRect, P)) return I;
  return -1;
}

TdxNavBarGroupViewInfo* TdxNavBarExplorerBarViewInfo::GetGroupViewInfoAtControlSplitter(POINT P) {
  int I = GetControlSplitterIndexAtPos(P);
  return I >= 0 ? Groups(I) : nullptr;
}

void TdxNavBarExplorerBarViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clWindow);
  S->SetBackColor2(clWindow);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clWindow);
  S->SetBackColor2(clWindow);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clBtnFace);
  S->SetBackColor2(clBtnFace);
  S->GetFont()->SetColor(clBtnText);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) {
  // Starts from the default header style, so the bold font carries over and only the colours are
  // replaced.
  S->Assign(DefaultStyle(dsGroupHeader));
  S->SetBackColor(clActiveCaption);
  S->SetBackColor2(clActiveCaption);
  S->GetFont()->SetColor(clCaptionText);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clWindowText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clGrayText);
}
void TdxNavBarExplorerBarViewInfo::AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsUnderline);
}

// ---- explorer-bar group view info

void TdxNavBarExplorerBarGroupViewInfo::CalculateBounds(int X, int& Y) {
  TdxNavBarGroupViewInfo::CalculateBounds(X, Y);
  TdxNavBarGroup* G = GetGroup();
  // Emptied before the early return, since an empty rectangle is what tells hit-testing and
  // DrawGroup that this group has no splitter.
  ControlSplitterRect = RECT{};
  if (!(G->GetOptionsGroupControl()->GetAllowControlResizing() && G->GetExpanded() && G->GetShowControl() &&
        G->GetUseControl()))
    return;
  int S = GetControlSplitterHeight(), Gap = GetViewInfo()->GetSpaceBetweenGroups();
  bool Bottom = G->GetAlign() == vaBottom;
  // The strip lies in the gap between groups, which is widened only if it is too small. With a
  // strip of 8 and a gap of 5, the next group starts 3 pixels lower; a bottom-aligned group moves
  // down by those 3 itself, because its strip is above it.
  if (S > Gap) {
    Y += S - Gap;
    if (Bottom) OffsetBounds(0, S - Gap);
  }
  ControlSplitterRect = Bottom ? RECT{Rect.left, Rect.top - S, Rect.right, Rect.top}
                               : RECT{Rect.left, Rect.bottom, Rect.right, Rect.bottom + S};
}

// The strip must follow each later move of the group, from bottom alignment or from scrolling, or
// it would be hit and drawn at the old place. An empty strip stays empty when moved.
void TdxNavBarExplorerBarGroupViewInfo::OffsetBounds(int DX, int DY) {
  TdxNavBarGroupViewInfo::OffsetBounds(DX, DY);
  Offset(ControlSplitterRect, DX, DY);
}

// ---- controller

TdxNavBarExplorerBarController::~TdxNavBarExplorerBarController() {
  // The controller can go away in the middle of a resize, and the capture taken by BeginSizing
  // must not outlive it.
  if (FSizing && GetCapture()) ReleaseCapture();
}

// Kind 3 is the control splitter, with the view info index as second value. It is tested before
// the inherited parts, so it wins wherever they overlap.
void TdxNavBarExplorerBarController::GetPartAtPos(POINT P, TdxNavBarPartRef& Part) {
  auto* V = dynamic_cast<TdxNavBarExplorerBarViewInfo*>(GetNavBar()->GetViewInfo());
  int I = V ? V->GetControlSplitterIndexAtPos(P) : -1;
  if (I >= 0)
    Part = TdxNavBarPartRef{3, I};
  else
    TdxNavBarController::GetPartAtPos(P, Part);
}

void TdxNavBarExplorerBarController::MouseDown(TMouseButton Button, TShiftState Shift, POINT P) {
  if (Shift.Contains(ssLeft)) {
    TdxNavBarPartRef Part;
    GetPartAtPos(P, Part);
    SetPressedPart(Part);
    // A press on the splitter stops here, so the inherited code never takes it for the start of a
    // click or a drag.
    if (Part.Kind == 3) {
      BeginSizing(P);
      return;
    }
  }
  TdxNavBarController::MouseDown(Button, Shift, P);
}

void TdxNavBarExplorerBarController::MouseMove(TShiftState Shift, POINT P) {
  // While sizing, the hot part isn't updated and the inherited handling is skipped, so nothing
  // lights up under the moving pointer.
  if (FSizing) {
    ContinueSizing(P);
    return;
  }
  TdxNavBarPartRef Part;
  GetPartAtPos(P, Part);
  SetHotPart(Part);
  TdxNavBarController::MouseMove(Shift, P);
}

void TdxNavBarExplorerBarController::MouseUp(TMouseButton Button, TShiftState Shift, POINT P) {
  TdxNavBarPartRef Part;
  GetPartAtPos(P, Part);
  SetHotPart(Part);
  if (FSizing) {
    FSizing = false;
    FSizingGroup = nullptr;
    // Capture is given up only if the bar still holds it; another window may have taken it during
    // the resize.
    if (GetCapture() == GetNavBar()->GetHandle()) ReleaseCapture();
  } else {
    // A click handler that sets the bar's View frees this controller with its painter.
    TcxObjectLinkGuard Self(this);
    TdxNavBarController::MouseUp(Button, Shift, P);
    // SetPressedPart below writes to this object, so it may run only if the object outlived the
    // click.
    if (!Self.Alive()) return;
  }
  SetPressedPart(dxNavBarPartNone);
}

HCURSOR TdxNavBarExplorerBarController::GetCursor() {
  // FSizing keeps the resize cursor while the pointer runs ahead of the strip or leaves it.
  if (FSizing || GetHotPart().Kind == 3) return Screen->GetCursors(crSizeNS);
  return TdxNavBarController::GetCursor();
}

// Records the height and point at the press, and each move is measured from these two, so rounding
// or skipped moves don't add up. Without a group control no sizing starts and no capture is taken.
void TdxNavBarExplorerBarController::BeginSizing(POINT P) {
  auto* V = dynamic_cast<TdxNavBarExplorerBarViewInfo*>(GetNavBar()->GetViewInfo());
  TdxNavBarGroupViewInfo* G = V ? V->GetGroupViewInfoAtControlSplitter(P) : nullptr;
  if (!G || !G->GetGroup()->GetControl()) return;
  FSizingGroup = G->GetGroup();
  FStartHeight = FSizingGroup->GetControl()->GetOriginalHeight();
  FStartPoint = P;
  FSizing = true;
  SetCapture(GetNavBar()->GetHandle());
}

void TdxNavBarExplorerBarController::ContinueSizing(POINT P) {
  TdxNavBarGroupControl* C = FSizingGroup ? FSizingGroup->GetControl() : nullptr;
  if (!C) return;
  TdxCustomNavBar* Bar = GetNavBar();
  int Dy = P.y - FStartPoint.y;
  if (FSizingGroup->GetAlign() != vaBottom) {
    // The strip is below the control here, so moving down makes it taller.
    C->SetOriginalHeight(FStartHeight + Dy);
  } else if (FStartHeight - Dy > 0) {
    int Old = C->GetOriginalHeight();
    C->SetOriginalHeight(FStartHeight - Dy);
    Bar->InvalidateAll(ctRecalc);
    if (Bar->HandleAllocated()) Bar->Update();
    TdxNavBarScrollBar* SB = Bar->GetScrollBar();
    // Content grows downwards, so the scroll position advances by the same amount to let the strip
    // follow the pointer. From a height of 100, moving up by 20 gives 120 and scrolls by 20. Old
    // is the height before this very move, not at the press, and the layout above has to run first
    // so that the scroll range already includes the new height.
    if (SB->GetVisible()) SB->SetPosition(SB->Position() + (FStartHeight - Dy - Old));
  }
  Bar->InvalidateAll(ctRecalc);
  if (Bar->HandleAllocated()) Bar->Update();
}

// ---- element painters

void TdxNavBarExplorerBarBorderPainter::InternalDrawBorder(TcxCanvas* Canvas, const RECT& R, TColor Color,
                                                           bool WithCaption) const {
  TcxBorders B{bLeft, bRight, bBottom};
  // Under a caption the top edge is left out, so only a frame without one is closed on all four
  // sides.
  if (!WithCaption) B.Include(bTop);
  Canvas->FillBorders(R, Color, 1, B);
}

void TdxNavBarExplorerBarSignPainter::DrawSignBackground(TcxCanvas* Canvas, const RECT& R,
                                                         TdxNavBarObjectStates State) const {
  if (State & nsHotTracked) {
    RECT E = R;
    DrawEdge(Canvas->DeviceContext(), &E, BDR_RAISEDINNER, BF_RECT);
  }
}

void TdxNavBarExplorerBarSignPainter::InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor ForeColor, TColor,
                                                       TColor, TdxNavBarObjectStates State) const {
  DrawSignBackground(Canvas, R, State);
  TCanvas* C = Canvas->GetCanvas();
  C->GetPen()->SetColor(ForeColor);
  C->GetPen()->SetWidth(1);
  C->GetPen()->SetStyle(psSolid);
  // Mirrors the figure vertically. Expanded gives 1, with the first tip 4 pixels above the centre
  // and the arrows pointing up; collapsed gives -1, with the tip 4 below and the arrows pointing
  // down.
  int D = (State & nsExpanded) ? 1 : -1;
  POINT Ce{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  POINT P{Ce.x - 1, Ce.y - 4 * D};
  // The right end lies one step further out than the left because Polyline doesn't draw its last
  // pixel; what is seen reaches 3 pixels to either side.
  POINT L{P.x - 3, P.y + 3 * D}, Rt{P.x + 4, P.y + 4 * D};
  for (int Twice = 0; Twice < 2; ++Twice) {
    POINT A[3] = {L, P, Rt};
    C->Polyline(A, 3);
    // A second line one pixel further in thickens the arrow. The loop then draws the same arrow
    // again, 4 pixels on in the direction of D.
    POINT B[3] = {POINT{L.x + 1, L.y}, POINT{P.x, P.y + D}, POINT{Rt.x - 1, Rt.y}};
    C->Polyline(B, 3);
    P.y += 4 * D;
    L.y += 4 * D;
    Rt.y += 4 * D;
  }
}

void TdxNavBarAdvExplorerBarSignPainter::InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor ForeColor, TColor,
                                                          TColor, TdxNavBarObjectStates State) const {
  TBitmap* Glyph = (State & nsExpanded) ? AdvExplorerBarCollapseSign() : AdvExplorerBarExpandSign();
  DrawAdvExplorerBarSign(Canvas->GetCanvas(), R, Glyph, ForeColor);
}

void TdxNavBarAdvExplorerButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                           TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                           std::uint8_t AlphaBlend2,
                                                           TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                           TdxNavBarObjectStates State) const {
  HDC DC = Canvas->DeviceContext();
  POINT Corners[6] = {{R.left, R.top},      {R.left + 1, R.top},  {R.left, R.top + 1},
                      {R.right - 1, R.top}, {R.right - 2, R.top}, {R.right - 1, R.top + 1}};
  // Masks three pixels at each top corner so the button looks rounded; for a rectangle at 0,0
  // these are (0,0), (1,0) and (0,1) on the left. The right and bottom edges of a RECT are
  // exclusive, hence right - 1.
  for (POINT P : Corners) ExcludeClipRect(DC, P.x, P.y, P.x + 1, P.y + 1);
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
  // Without this reset the masked pixels would stay blocked for later drawing on the same device
  // context.
  SelectClipRgn(DC, nullptr);
}

void TdxNavBarExplorerBarPainter::DrawGroup(TdxNavBarGroupViewInfo* G) {
  TdxNavBarElementPainter::DrawGroup(G);
  auto* E = dynamic_cast<TdxNavBarExplorerBarGroupViewInfo*>(G);
  // Drawn after the inherited group, and only for a group whose layout produced a strip.
  if (E && !IsRectEmpty(&E->ControlSplitterRect)) DrawGroupControlSplitter(G);
}

// ---- view 10

void TdxNavBarAdvExplorerBarViewInfo::CreateColors() {
  AcquireAdvExplorerBarResources();
  FHolds = true;
}
void TdxNavBarAdvExplorerBarViewInfo::RefreshColors() { RefreshAdvExplorerBarResources(); }
void TdxNavBarAdvExplorerBarViewInfo::ReleaseColors() {
  // FHolds pairs one release with the acquire, so a second call, or one without CreateColors,
  // doesn't give back a hold this view never had.
  if (FHolds) ReleaseAdvExplorerBarResources();
  FHolds = false;
}

// One unset colour is enough to bring in the table for the whole background, both colours, both
// alpha values and the gradient. A style with BackColor set and BackColor2 left at clNone
// therefore still shows the table's colours.
bool TdxNavBarAdvExplorerBarViewInfo::FromTable() {
  TdxNavBarStyleValues V = BackgroundValues();
  return V.BackColor == clNone || V.BackColor2 == clNone;
}
TColor TdxNavBarAdvExplorerBarViewInfo::GetBackgroundBackColor() {
  return FromTable() ? AdvExplorerBarColors().BackgroundColor1 : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor();
}
TColor TdxNavBarAdvExplorerBarViewInfo::GetBackgroundBackColor2() {
  return FromTable() ? AdvExplorerBarColors().BackgroundColor2
                     : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor2();
}
std::uint8_t TdxNavBarAdvExplorerBarViewInfo::GetBackgroundAlphaBlending() {
  return FromTable() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending();
}
std::uint8_t TdxNavBarAdvExplorerBarViewInfo::GetBackgroundAlphaBlending2() {
  return FromTable() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarAdvExplorerBarViewInfo::GetBackgroundGradientMode() {
  return FromTable() ? gmVertical : TdxNavBarExplorerBarViewInfo::GetBackgroundGradientMode();
}

void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clNone);
  S->SetBackColor2(clNone);
}
void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clNone);
  S->SetBackColor2(clNone);
}
// The font colour is left unset too, and GetCaptionFontColor fills it in by itself, apart from the
// test on the background colours.
void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clNone);
  S->SetBackColor2(clNone);
  S->GetFont()->SetColor(clNone);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}
void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeader));
  S->SetBackColor(clNone);
  S->SetBackColor2(clNone);
  S->GetFont()->SetColor(clNone);
}
void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clNone);
  S->SetHAlignment(haCenter);
}
void TdxNavBarAdvExplorerBarViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
}

bool TdxNavBarAdvExplorerBarGroupViewInfo::BackgroundFromTable() {
  TdxNavBarStyleValues V = BackgroundValues();
  return V.BackColor == clNone || V.BackColor2 == clNone;
}
bool TdxNavBarAdvExplorerBarGroupViewInfo::CaptionFromTable() {
  TdxNavBarStyleValues V = CaptionValues();
  return V.BackColor == clNone || V.BackColor2 == clNone;
}

// The return type is taken from the base class getter, so one macro serves colours, alpha values
// and the gradient mode alike.
#define DX_ADV_BACKGROUND(Getter, TableValue)                                                       \
  auto TdxNavBarAdvExplorerBarGroupViewInfo::Getter()->decltype(TdxNavBarGroupViewInfo::Getter()) { \
    return BackgroundFromTable() ? TableValue : TdxNavBarExplorerBarGroupViewInfo::Getter();        \
  }
DX_ADV_BACKGROUND(GetBackgroundBackColor, AdvExplorerBarColors().GroupBackground)
DX_ADV_BACKGROUND(GetBackgroundBackColor2, AdvExplorerBarColors().GroupBackground)
DX_ADV_BACKGROUND(GetBackgroundAlphaBlending, 255)
DX_ADV_BACKGROUND(GetBackgroundAlphaBlending2, 255)
DX_ADV_BACKGROUND(GetBackgroundGradientMode, gmHorizontal)
#undef DX_ADV_BACKGROUND

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionBackColor() {
  if (!CaptionFromTable()) return TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor();
  return IsSpecial() ? AdvExplorerBarColors().SpecialHeaderColor1 : AdvExplorerBarColors().HeaderColor1;
}
TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionBackColor2() {
  if (!CaptionFromTable()) return TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor2();
  return IsSpecial() ? AdvExplorerBarColors().SpecialHeaderColor2 : AdvExplorerBarColors().HeaderColor2;
}
std::uint8_t TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionAlphaBlending() {
  return CaptionFromTable() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending();
}
std::uint8_t TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionAlphaBlending2() {
  return CaptionFromTable() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionGradientMode() {
  return CaptionFromTable() ? gmHorizontal : TdxNavBarExplorerBarGroupViewInfo::GetCaptionGradientMode();
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetBorderColor() {
  if (!CaptionFromTable()) return TdxNavBarExplorerBarGroupViewInfo::GetBorderColor();
  // A white border would vanish on a white group background, so a lightened highlight colour is
  // used there. ColorToRGB comes first because a system colour constant would not compare equal to
  // its actual RGB value.
  return ColorToRGB(GetBackgroundBackColor()) == 0xFFFFFF ? LightenColor(clHighlight, 40) : clWhite;
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionFontColor() {
  TColor C = CaptionValues().Font->GetColor();
  // A font colour set in the style wins in every state; the hot and normal table colours apply
  // only when it is clNone.
  if (C != clNone) return C;
  const TdxNavBarAdvExplorerBarColors& T = AdvExplorerBarColors();
  if (IsSpecial()) return AdvExplorerBarStateColor(T.SpecialHeaderText, T.SpecialHeaderTextHot, GetState());
  return AdvExplorerBarStateColor(T.LinkText, T.HotText, GetState());
}

TColor TdxNavBarAdvExplorerBarGroupViewInfo::GetCaptionSignColor() {
  const TdxNavBarAdvExplorerBarColors& T = AdvExplorerBarColors();
  // A special group ignores the font colour: its sign uses the table, or the second caption colour
  // once the style sets both caption colours. Other groups draw the sign in the style's font
  // colour if there is one.
  if (IsSpecial())
    return CaptionFromTable() ? AdvExplorerBarStateColor(T.SpecialSign, T.SpecialSignHot, GetState())
                              : GetCaptionBackColor2();
  TColor C = CaptionValues().Font->GetColor();
  if (C != clNone) return C;
  return AdvExplorerBarStateColor(T.Sign, T.HotText, GetState());
}

TColor TdxNavBarAdvExplorerBarLinkViewInfo::GetFontColor() {
  TColor C = GetFont()->GetColor();
  if (C != clNone) return C;
  const TdxNavBarAdvExplorerBarColors& T = AdvExplorerBarColors();
  return AdvExplorerBarStateColor(T.LinkText, T.HotText, GetState());
}

TSuiteUnit& NavBarExplorerViewsUnit() {
  // Built on the first call and shared by all later ones. The two functions must list the same
  // ids, or a view would stay registered after its unit is shut down.
  static TSuiteUnit Unit(
      [] {
        RegisterView(8, "ExplorerBarView", TdxNavBarExplorerBarPainter::StaticClass());
        RegisterView(9, "UltraFlatExplorerBarView", TdxNavBarUltraFlatExplorerBarPainter::StaticClass());
        RegisterView(10, "AdvExplorerBarView", TdxNavBarAdvExplorerBarPainter::StaticClass());
      },
      [] {
        UnregisterView(8);
        UnregisterView(9);
        UnregisterView(10);
      });
  return Unit;
}
