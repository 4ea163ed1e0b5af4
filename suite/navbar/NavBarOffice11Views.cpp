/*
 * Colours, default styles, mouse handling and painting for the Office 11 explorer bar and task
 * pane views, and the registration of views 12, 13 and 16. Default styles leave many colours at
 * clNone; the getters take that as a request for the shared Office 11 colours, and a style with
 * both colours set keeps its own. Those colours are taken in CreateColors and given back in
 * ReleaseColors, with FHolds pairing the two. The explorer bar can also sit inside a popup, where
 * it shows and drags the size grip of the popup's inner navigation pane.
 */
#include "suite/navbar/NavBarOffice11Views.h"

#include <vector>

#include "framework/Screen.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarNavPaneController.h"
#include "suite/navbar/NavBarNavPanePainter.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Fill begins with Reset, so callers here make their font changes after it. Passing clNone leaves
// the style unassigned, which sends the getters to the Office 11 colours.
void Fill(TdxNavBarBaseStyle* S, TColor C) {
  S->Reset();
  S->SetBackColor(C);
  S->SetBackColor2(C);
}
// One missing colour is enough: a style with BackColor red and BackColor2 clNone counts as unset,
// and both ends of its gradient come from the Office 11 colours. A lone style colour therefore
// never mixes with a shared one.
bool Unset(const TdxNavBarStyleValues& V) { return V.BackColor == clNone || V.BackColor2 == clNone; }
}  // namespace

// ---- view 16

void TdxNavBarOffice11ExplorerBarViewInfo::CreateColors() {
  AcquireNavPaneResources();
  AcquireOffice11Colors();
  FillOffice11Colors();
  FHolds = true;
}
void TdxNavBarOffice11ExplorerBarViewInfo::RefreshColors() {
  FillOffice11Colors();
  RefreshNavPaneResources();
}
void TdxNavBarOffice11ExplorerBarViewInfo::ReleaseColors() {
  // A second call, or one with no CreateColors before it, returns here, so each hold is given back
  // once.
  if (!FHolds) return;
  FHolds = false;
  ReleaseNavPaneResources();
  ReleaseOffice11ColorSet();
}

void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clWindow); }
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultButtonStyle(TdxNavBarBaseStyle* S) { Fill(S, clNone); }
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clWindow);
}
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clWindowText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clGrayText);
}
void TdxNavBarOffice11ExplorerBarViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  S->GetFont()->SetColor(clNone);
  S->GetFont()->SetName("Arial");
  S->GetFont()->SetSize(11);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}

// The getters below share this test, so back colours, alpha and gradient switch together. An unset
// caption runs from Office11Color39 to Office11Color40, opaque at 255 and vertical; the border
// doesn't ask and is Office11Color38 in both cases.
bool TdxNavBarOffice11ExplorerBarGroupViewInfo::Unassigned() { return Unset(CaptionValues()); }
TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionBackColor() {
  return Unassigned() ? Office11Color39 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor();
}
TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionBackColor2() {
  return Unassigned() ? Office11Color40 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor2();
}
std::uint8_t TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionAlphaBlending() {
  return Unassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending();
}
std::uint8_t TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionAlphaBlending2() {
  return Unassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionGradientMode() {
  return Unassigned() ? gmVertical : TdxNavBarExplorerBarGroupViewInfo::GetCaptionGradientMode();
}
TColor TdxNavBarOffice11ExplorerBarGroupViewInfo::GetCaptionBorderColor() { return Office11Color38; }

// Finds the popup around Bar and puts its size grip into Bar's client coordinates. That works only
// when Bar sits in a group control on a popup form whose inner bar has a navigation pane layout
// with a grip. Otherwise, or while either window handle is missing, it returns null and Grip stays
// empty.
TdxNavBarPopupControl* Office11PopupGrip(TdxCustomNavBar* Bar, RECT& Grip) {
  Grip = RECT{};
  if (!Bar || !dynamic_cast<TdxNavBarGroupControl*>(Bar->GetParent())) return nullptr;
  auto* Popup = dynamic_cast<TdxNavBarPopupControl*>(GetParentForm(Bar));
  TdxNavBarPopupInnerControl* Inner = Popup ? Popup->GetInnerBar() : nullptr;
  auto* V = Inner ? dynamic_cast<TdxNavBarNavigationPaneViewInfo*>(Inner->GetViewInfo()) : nullptr;
  if (!V || IsRectEmpty(&V->SizeGripBounds) || !Inner->HandleAllocated() || !Bar->HandleAllocated()) return nullptr;
  // Only the corner is converted and the size is added again. With the inner bar's client origin
  // at screen (500, 300), a grip at (190, 380) is at (690, 680) on screen; for a Bar whose origin
  // is (510, 340) that is (180, 340), and a width of 10 puts the right edge at 190.
  POINT TopLeft = Bar->ScreenToClient(Inner->ClientToScreen(POINT{V->SizeGripBounds.left, V->SizeGripBounds.top}));
  Grip = RECT{TopLeft.x, TopLeft.y, TopLeft.x + V->SizeGripBounds.right - V->SizeGripBounds.left,
              TopLeft.y + V->SizeGripBounds.bottom - V->SizeGripBounds.top};
  return Popup;
}

void TdxNavBarOffice11ExplorerBarController::MouseMove(TShiftState Shift, POINT P) {
  RECT Grip;
  TdxNavBarViewInfo* V = GetNavBar()->GetViewInfo();
  // The order matters: Office11PopupGrip fills Grip before PtInRect reads it. Scroll buttons win
  // where they overlap the grip. While the grip is hot the base class gets no mouse moves.
  FGripHot = Office11PopupGrip(GetNavBar(), Grip) && !V->IsPtTopScrollButton(P) && !V->IsPtBottomScrollButton(P) &&
             PtInRect(&Grip, P);
  if (!FGripHot) TdxNavBarExplorerBarController::MouseMove(Shift, P);
}

void TdxNavBarOffice11ExplorerBarController::MouseDown(TMouseButton Button, TShiftState Shift, POINT P) {
  RECT Grip;
  // Relies on FGripHot from the last mouse move rather than testing P again, but looks the popup
  // up afresh; if it can't be found the click goes to the base class as usual.
  TdxNavBarPopupControl* Popup = FGripHot && Button == mbLeft ? Office11PopupGrip(GetNavBar(), Grip) : nullptr;
  if (Popup)
    Popup->BeginSizing(GetNavBar(), P);
  else
    TdxNavBarExplorerBarController::MouseDown(Button, Shift, P);
}

HCURSOR TdxNavBarOffice11ExplorerBarController::GetCursor() {
  return FGripHot ? Screen->GetCursors(crSizeWE) : TdxNavBarExplorerBarController::GetCursor();
}

void TdxNavBarOffice11ExplorerBarPainter::DrawNavBarControl() {
  TdxNavBarExplorerBarPainter::DrawNavBarControl();
  RECT Grip;
  TdxNavBarPopupControl* Popup = Office11PopupGrip(GetNavBar(), Grip);
  // The inner bar's painter supplies the look, but it draws on this bar's canvas, which is why the
  // grip had to be converted. It comes after the base drawing so that the grip lies on top. A
  // painter of another type gives null and no grip.
  auto* Inner = Popup ? dynamic_cast<TdxNavBarNavigationPanePainter*>(Popup->GetInnerBar()->GetPainter()) : nullptr;
  if (Inner) Inner->DrawSizeGrip(GetcxCanvas(), Grip);
}

void TdxNavBarOffice11ExplorerBarPainter::DrawGroupControlSplitter(TdxNavBarGroupViewInfo* G) {
  auto* E = dynamic_cast<TdxNavBarExplorerBarGroupViewInfo*>(G);
  if (!E || IsRectEmpty(&E->ControlSplitterRect)) return;
  const RECT& R = E->ControlSplitterRect;
  ButtonPainterClass()->DrawButton(GetcxCanvas(), R, G->GetCaptionImage(), G->GetCaptionBackColor(),
                                   G->GetCaptionBackColor2(), G->GetCaptionAlphaBlending(),
                                   G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
                                   G->GetCaptionBorderColor(), G->GetState());
  if (TBitmap* B = NavPaneSplitterBitmap()) {
    // Centres the bitmap with whole-number halves: 40 wide in a splitter from 10 to 110 gives L =
    // 10 + 60 / 2 = 40. The glyph is left out unless at least one pixel stays free on its left, so
    // a width of 39 in a splitter of 40 also draws none.
    int L = R.left + (R.right - R.left - B->GetWidth()) / 2, T = R.top + (R.bottom - R.top - B->GetHeight()) / 2;
    if (L > R.left) DrawTransparentGlyph(GetDC(), B, L, T);
  }
}

// ---- view 12

void TdxNavBarOffice11ViewInfo::CreateColors() {
  AcquireOffice11NavBarColors();
  FHolds = true;
}
void TdxNavBarOffice11ViewInfo::RefreshColors() { RefreshOffice11NavBarColors(); }
void TdxNavBarOffice11ViewInfo::ReleaseColors() {
  if (FHolds) ReleaseOffice11NavBarColors();
  FHolds = false;
}

bool TdxNavBarOffice11ViewInfo::Unassigned() { return Unset(BackgroundValues()); }
TColor TdxNavBarOffice11ViewInfo::GetBackgroundBackColor() {
  return Unassigned() ? Office11NavBarColors().BackgroundColor1
                      : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor();
}
TColor TdxNavBarOffice11ViewInfo::GetBackgroundBackColor2() {
  return Unassigned() ? Office11NavBarColors().BackgroundColor2
                      : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor2();
}
std::uint8_t TdxNavBarOffice11ViewInfo::GetBackgroundAlphaBlending() {
  return Unassigned() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending();
}
std::uint8_t TdxNavBarOffice11ViewInfo::GetBackgroundAlphaBlending2() {
  return Unassigned() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarOffice11ViewInfo::GetBackgroundGradientMode() {
  return Unassigned() ? gmVertical : TdxNavBarExplorerBarViewInfo::GetBackgroundGradientMode();
}
void TdxNavBarOffice11ViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clNone); }
void TdxNavBarOffice11ViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clNone); }
void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  // GetCaptionFontColor turns this clNone into HeaderText, so a colour set in the style still
  // wins.
  S->GetFont()->SetColor(clNone);
  S->GetFont()->SetSize(10);
  S->GetFont()->SetStyle(S->GetFont()->GetStyle() + fsBold);
}
void TdxNavBarOffice11ViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeader));
}
void TdxNavBarOffice11ViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clNone);
  S->SetHAlignment(haCenter);
}

bool TdxNavBarOffice11GroupViewInfo::CaptionUnassigned() { return Unset(CaptionValues()); }
// Kept apart from the caption test: a group with its own background still gets the shared caption
// colours, and the other way round.
bool TdxNavBarOffice11GroupViewInfo::ClientUnassigned() { return Unset(BackgroundValues()); }

TColor TdxNavBarOffice11GroupViewInfo::GetCaptionBackColor() {
  return CaptionUnassigned() ? Office11NavBarColors().HeaderColor1
                             : TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor();
}
TColor TdxNavBarOffice11GroupViewInfo::GetCaptionBackColor2() {
  return CaptionUnassigned() ? Office11NavBarColors().HeaderColor2
                             : TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor2();
}
std::uint8_t TdxNavBarOffice11GroupViewInfo::GetCaptionAlphaBlending() {
  return CaptionUnassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending();
}
std::uint8_t TdxNavBarOffice11GroupViewInfo::GetCaptionAlphaBlending2() {
  return CaptionUnassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarOffice11GroupViewInfo::GetCaptionGradientMode() {
  return CaptionUnassigned() ? gmHorizontal : TdxNavBarExplorerBarGroupViewInfo::GetCaptionGradientMode();
}
TColor TdxNavBarOffice11GroupViewInfo::GetBorderColor() {
  return CaptionUnassigned() ? Office11NavBarColors().GroupBorder : TdxNavBarExplorerBarGroupViewInfo::GetBorderColor();
}
TColor TdxNavBarOffice11GroupViewInfo::GetBackgroundBackColor() {
  return ClientUnassigned() ? Office11NavBarColors().GroupBackgroundColor1
                            : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor();
}
TColor TdxNavBarOffice11GroupViewInfo::GetBackgroundBackColor2() {
  return ClientUnassigned() ? Office11NavBarColors().GroupBackgroundColor2
                            : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor2();
}
std::uint8_t TdxNavBarOffice11GroupViewInfo::GetBackgroundAlphaBlending() {
  return ClientUnassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundAlphaBlending();
}
std::uint8_t TdxNavBarOffice11GroupViewInfo::GetBackgroundAlphaBlending2() {
  return ClientUnassigned() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarOffice11GroupViewInfo::GetBackgroundGradientMode() {
  return ClientUnassigned() ? gmVertical : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundGradientMode();
}
TColor TdxNavBarOffice11GroupViewInfo::GetCaptionFontColor() {
  TColor C = TdxNavBarExplorerBarGroupViewInfo::GetCaptionFontColor();
  return C == clNone ? Office11NavBarColors().HeaderText : C;
}

TColor TdxNavBarOffice11LinkViewInfo::GetFontColor() {
  TColor C = TdxNavBarExplorerBarLinkViewInfo::GetFontColor();
  return C == clNone ? Office11NavBarColors().LinkText : C;
}

void TdxNavBarOffice11SignPainter::InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor, TColor BackColor1,
                                                    TColor BackColor2, TdxNavBarObjectStates State) const {
  TBitmap* Source = (State & nsExpanded) ? Office11CollapseSign() : Office11ExpandSign();
  if (!Source || Source->GetEmpty()) return;
  int W = Source->GetWidth(), H = Source->GetHeight();
  HDC S = Source->GetCanvas()->GetHandle();
  std::vector<std::uint32_t> Pixels(static_cast<size_t>(W * H));
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      COLORREF C = GetPixel(S, X, Y);
      // GDI's COLORREF keeps red in the low byte; the buffer holds red in the high one. RGB(16,
      // 32, 48) is 0x302010 as a COLORREF and becomes 0x102030 here.
      Pixels[static_cast<size_t>(Y * W + X)] = (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
    }
  // The top left pixel names the transparent colour. It is read before the recolouring, so it is
  // the bitmap's own colour, and pixels that still match it afterwards are skipped when drawing.
  std::uint32_t Key = Pixels[0] & 0xFFFFFF;
  RecolourByRedLevel(Pixels, Key, BackColor1, BackColor2);
  HDC DC = Canvas->DeviceContext();
  COLORREF KeyRGB = RGB(Key >> 16, (Key >> 8) & 0xFF, Key & 0xFF);
  // The sign keeps its own size and starts at R's top left corner; R's right and bottom edges
  // neither stretch nor clip it.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      std::uint32_t P = Pixels[static_cast<size_t>(Y * W + X)];
      COLORREF C = RGB(P >> 16, (P >> 8) & 0xFF, P & 0xFF);
      if (C != KeyRGB) SetPixelV(DC, R.left + X, R.top + Y, C);
    }
}

// The static is built on the first call and shared by later ones. An id added to the first
// function needs its counterpart in the second, or nothing here unregisters that view.
TSuiteUnit& NavBarOffice11ViewsUnit() {
  static TSuiteUnit Unit(
      [] {
        RegisterView(12, "Office11TaskPaneView", TdxNavBarOffice11Painter::StaticClass());
        RegisterView(16, "Office11ExplorerBarView", TdxNavBarOffice11ExplorerBarPainter::StaticClass());
        RegisterView(13, "Office11NavigationPaneView", TdxNavBarOffice11NavPanePainter::StaticClass());
      },
      [] {
        UnregisterView(12);
        UnregisterView(16);
        UnregisterView(13);
      });
  return Unit;
}
