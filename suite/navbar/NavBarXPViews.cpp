/*
 * Draws three views with the system's theme and registers them under IDs 6, 7 and 11. The element
 * painters ask for a theme handle at each draw and hand over to their parent class when there is
 * none. View 11 also uses pictures, fonts and a border colour from the shell style, held once for
 * the process behind a use count: CreateColors takes a share, ReleaseColors gives it back, and the
 * last release frees the set. The getters and painters of view 11 read that shared set directly,
 * so the shell look depends on CreateColors having run.
 */
#include "suite/navbar/NavBarXPViews.h"

#include <array>

#include "suite/common/Office11Colors.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/UnitLifetime.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarGraphics.h"
#include "suite/navbar/NavBarViewUnits.h"
#include "suite/navbar/NavBarViewsFactory.h"

namespace {
// Part and property numbers for the Windows theme calls below; the trailing underscore keeps them
// apart from the system headers' own names.
constexpr int TABP_BODY_ = 10, TP_BUTTON_ = 1, BP_PUSHBUTTON_ = 1, SBP_ARROWBTN_ = 1;
constexpr int EBP_HEADERBACKGROUND_ = 1, EBP_NORMALGROUPBACKGROUND_ = 5, EBP_NORMALGROUPHEAD_ = 8,
              EBP_SPECIALGROUPHEAD_ = 12;
constexpr int TMT_BORDERCOLOR_ = 3801, TMT_FILLCOLOR_ = 3802, TMT_GRADIENTCOLOR1_ = 3810, TMT_GRADIENTCOLOR2_ = 3811;

// One missing colour is enough: with BackColor set and BackColor2 at clNone the style still counts
// as unset, and the XP1 getters compute their own values.
bool Unset(const TdxNavBarStyleValues& V) { return V.BackColor == clNone || V.BackColor2 == clNone; }
// Gives both gradient ends the same colour, which draws flat. With clNone the style ends up unset
// in the sense of Unset. The reset comes first so that it can't undo the colours.
void Fill(TdxNavBarBaseStyle* S, TColor C) {
  S->Reset();
  S->SetBackColor(C);
  S->SetBackColor2(C);
}

// A theme colour, or Fallback when the style has none.
TColor ThemeColor(HTHEME T, int Part, int State, int Property, TColor Fallback) {
  COLORREF C = 0;
  // T is tested first, so a null theme handle leads to Fallback as well.
  if (T && SUCCEEDED(UxGetThemeColor(T, Part, State, Property, C))) return static_cast<TColor>(C);
  return Fallback;
}

HTHEME ExplorerTheme() { return ThemeHandleFor(tokExplorerBar); }

// ---- the shell style's pictures, fonts and border colour (absent under Wine)
enum {
  // The order carries meaning: each hot sign follows its normal one, and the four special signs
  // repeat the four plain ones. Adding sbSpecialCollapse (4) to a plain index thus gives its
  // special twin: sbExpandHot is 3, and 3 + 4 = 7 is sbSpecialExpandHot.
  sbCollapse,
  sbCollapseHot,
  sbExpand,
  sbExpandHot,
  sbSpecialCollapse,
  sbSpecialCollapseHot,
  sbSpecialExpand,
  sbSpecialExpandHot,
  sbSpecialHeader,
  sbHeader,
  sbBackground,
  sbCount
};
// Bitmap IDs in the order of the enum: sbHeader is 9 and so loads 112. A new picture needs its
// entry at the same position in both.
constexpr int ShellIDs[sbCount] = {100, 101, 102, 103, 104, 105, 106, 107, 110, 112, 114};
// Number of shares taken in the set below, which is loaded while the count is above zero.
int ShellCount = 0;
std::array<TBitmap*, sbCount> ShellBitmaps{};
TFont *LinkFont = nullptr, *HotLinkFont = nullptr, *HeaderFont = nullptr, *HotHeaderFont = nullptr;
TColor ShellBorder = clNone;
// True once at least one picture has loaded. The font getters test it, so without pictures the
// parents' fonts stay in use although the four fonts above exist.
bool ShellPresent = false;

// Returns the set to its empty state. The loops work through references and addresses so that the
// globals themselves become null, which the painters test before they use a picture.
void FreeShell() {
  for (TBitmap*& B : ShellBitmaps) FreeAndNil(B);
  for (TFont** F : {&LinkFont, &HotLinkFont, &HeaderFont, &HotHeaderFont}) FreeAndNil(*F);
  ShellBorder = clNone;
  ShellPresent = false;
}

// Expects an empty set, since it writes new pointers over the old ones: AcquireShell calls it for
// the first share, RefreshShell right after FreeShell. A picture that fails to load leaves its
// slot null and doesn't stop the others.
void LoadShell() {
  for (int I = 0; I < sbCount; ++I)
    if (HBITMAP H = LoadShellStyleBitmap(ShellIDs[I])) {
      ShellBitmaps[static_cast<size_t>(I)] = TBitmap::Create();
      ShellBitmaps[static_cast<size_t>(I)]->SetHandle(H);
      ShellPresent = true;
    }
  for (TFont** F : {&LinkFont, &HotLinkFont, &HeaderFont, &HotHeaderFont}) {
    *F = TFont::Create();
    MessageFont(*F);
  }
  std::string Css = ReadShellStyleText("CPWEBVW.CSS");
  // Without a style sheet the fonts stay as MessageFont set them, and ShellBorder stays clNone,
  // which sends GetBorderColor on to the theme.
  if (Css.empty()) return;
  TdxStyleSheetParser P(Css);
  // Rules are read from general to specific so that a later one can override an earlier one:
  // HotLinkFont reads BODY, then A, then A:HOVER, while HeaderFont reads BODY and the caption
  // rule. Swapping the passes would let the body font win over the link font.
  for (TFont* F : {HeaderFont, HotHeaderFont, LinkFont, HotLinkFont}) P.ReadFont(F, "BODY ");
  for (TFont* F : {LinkFont, HotLinkFont}) P.ReadFont(F, "A ");
  for (TFont* F : {HeaderFont, HotHeaderFont}) P.ReadFont(F, ".LEARNABOUTCAPTION ");
  for (TFont* F : {HotHeaderFont, HotLinkFont}) P.ReadFont(F, "A:HOVER ");
  P.ReadBorderColor(ShellBorder, ".LEARNABOUTBOX");
}

void AcquireShell() {
  // Tests the count before raising it, so the step from 0 to 1 loads and a second share reuses the
  // set.
  if (ShellCount++ == 0) LoadShell();
}
// Reloads the set for all its users at once and leaves the count alone. Pointers taken earlier
// from Shell or the font variables are dead afterwards, so fetch them anew for each use.
void RefreshShell() {
  if (ShellCount <= 0) return;
  FreeShell();
  LoadShell();
}
// A count of 2 drops to 1 and keeps the set, 1 drops to 0 and frees it, and 0 stays 0, so an extra
// call can't drive it negative.
void ReleaseShell() {
  if (ShellCount > 0 && --ShellCount == 0) FreeShell();
}
// Null when the picture isn't loaded. Index has to lie in 0 to sbCount - 1, as the array access
// isn't checked.
TBitmap* Shell(int Index) { return ShellBitmaps[static_cast<size_t>(Index)]; }
}  // namespace

void AlphaBlendSign(HDC DC, TBitmap* Sign, int X, int Y) {
  // A null or empty sign draws nothing. Otherwise SB receives the sign's pixels and DB a copy of
  // what DC shows at the target; the loop mixes them in DB, and the result goes back to DC in one
  // copy.
  if (!Sign || Sign->GetEmpty()) return;
  int W = Sign->GetWidth(), H = Sign->GetHeight();
  BITMAPINFO BI{};
  BI.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), W, H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC Screen = GetDC(nullptr);
  void* SBits = nullptr;
  void* DBits = nullptr;
  HBITMAP SB = CreateDIBSection(Screen, &BI, DIB_RGB_COLORS, &SBits, nullptr, 0);
  HBITMAP DB = CreateDIBSection(Screen, &BI, DIB_RGB_COLORS, &DBits, nullptr, 0);
  HDC SDC = CreateCompatibleDC(Screen), DDC = CreateCompatibleDC(Screen);
  ReleaseDC(nullptr, Screen);
  HGDIOBJ OS = SelectObject(SDC, SB), OD = SelectObject(DDC, DB);
  // The sign's own pixels with their alpha, as stored in its 32-bit bitmap; the
  // system reads a bitmap's bits only while no device context holds it.
  Sign->FreeContext();
  GetDIBits(SDC, Sign->GetHandle(), 0, static_cast<UINT>(H), SBits, &BI, DIB_RGB_COLORS);
  BitBlt(DDC, 0, 0, W, H, DC, X, Y, SRCCOPY);
  // GDI may batch its calls; the flush makes sure that the copy has reached DBits before the loop
  // reads them.
  GdiFlush();
  auto* S = static_cast<std::uint8_t*>(SBits);
  auto* D = static_cast<std::uint8_t*>(DBits);
  // Four bytes per pixel, with alpha last: pixel 2 starts at byte 8 and has its alpha at byte 11.
  for (int I = 0; I < W * H; ++I) {
    std::uint8_t A = S[4 * I + 3];
    for (int C = 0; C < 3; ++C) D[4 * I + C] = BlendSignChannel(A, S[4 * I + C], D[4 * I + C]);
    D[4 * I + 3] = A;
  }
  BitBlt(DC, X, Y, W, H, DDC, 0, 0, SRCCOPY);
  // The old bitmaps go back in first, because a bitmap can't be deleted while a device context
  // still holds it.
  SelectObject(SDC, OS);
  SelectObject(DDC, OD);
  DeleteDC(SDC);
  DeleteDC(DDC);
  DeleteObject(SB);
  DeleteObject(DB);
}

// ---- view 6

void TdxNavBarXP1ViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clAppWorkSpace); }
void TdxNavBarXP1ViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) { Fill(S, clNone); }
void TdxNavBarXP1ViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  Fill(S, clNone);
  S->GetFont()->SetColor(clCaptionText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarXP1ViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clBtnText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarXP1ViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  S->GetFont()->SetColor(clBtnShadow);
}

// Defines one getter: Value while the style lacks a full pair of colours, otherwise the explorer
// bar parent's answer. Just the chosen branch is evaluated. Taking the return type from the base
// class lets one macro serve colours, alpha and gradient mode.
#define DX_XP1_VALUE(Getter, Values, Value)                                              \
  auto TdxNavBarXP1GroupViewInfo::Getter()->decltype(TdxNavBarGroupViewInfo::Getter()) { \
    return Unset(Values()) ? (Value) : TdxNavBarExplorerBarGroupViewInfo::Getter();      \
  }
// The background getters share one test and the caption getters another, so colours, alpha and
// mode switch together and computed values don't mix with styled ones.
DX_XP1_VALUE(GetBackgroundBackColor, BackgroundValues, LightenColor(clInactiveCaption, 40))
DX_XP1_VALUE(GetBackgroundBackColor2, BackgroundValues, clInactiveCaption)
DX_XP1_VALUE(GetBackgroundAlphaBlending, BackgroundValues, 255)
DX_XP1_VALUE(GetBackgroundAlphaBlending2, BackgroundValues, 255)
DX_XP1_VALUE(GetBackgroundGradientMode, BackgroundValues, gmHorizontal)
DX_XP1_VALUE(GetCaptionBackColor, CaptionValues, clActiveCaption)
DX_XP1_VALUE(GetCaptionBackColor2, CaptionValues,
             GetNavBar()->GetHotTrackedGroup() == GetGroup() ? clActiveCaption : DarkenColor(clActiveCaption, 60))
DX_XP1_VALUE(GetCaptionAlphaBlending, CaptionValues, 255)
DX_XP1_VALUE(GetCaptionAlphaBlending2, CaptionValues, 255)
DX_XP1_VALUE(GetCaptionGradientMode, CaptionValues, gmHorizontal)
#undef DX_XP1_VALUE

void TdxNavBarXP1Painter::DrawGroupCaptionButton(TdxNavBarGroupViewInfo* G) {
  // Both gradient ends come from the first caption colour: lightened by 40 at one end, and at the
  // other either C itself or, for the hot group, C lightened by 80.
  TColor C = G->GetCaptionBackColor();
  bool Hot = GetNavBar()->GetHotTrackedGroup() == G->GetGroup();
  ButtonPainterClass()->DrawButton(GetcxCanvas(), G->CaptionRect, G->GetCaptionImage(), LightenColor(C, 40),
                                   Hot ? LightenColor(C, 80) : C, G->GetCaptionAlphaBlending(),
                                   G->GetCaptionAlphaBlending2(), G->GetCaptionGradientMode(),
                                   G->GetCaptionBorderColor(), G->GetState());
}

// ---- themed element painters

void TdxNavBarXPBackgroundPainter::InternalDrawBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                          bool EraseBackground, TColor EraseColor, TColor Color1,
                                                          TColor Color2, std::uint8_t AlphaBlend1,
                                                          std::uint8_t AlphaBlend2,
                                                          TdxBarStyleGradientMode GradientMode) const {
  // With a theme the tab body fills R, and the picture, colours, alpha and gradient mode go
  // unused; they matter just for the parent's drawing below.
  if (HTHEME T = ThemeHandleFor(tokTab)) {
    UxDrawThemeBackground(T, Canvas->DeviceContext(), TABP_BODY_, 0, R, nullptr);
    return;
  }
  TdxNavBarCustomBackgroundPainter::InternalDrawBackground(Canvas, R, Image, EraseBackground, EraseColor, Color1,
                                                           Color2, AlphaBlend1, AlphaBlend2, GradientMode);
}

void TdxNavBarXPGroupBackgroundPainter::InternalDrawGroupBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                                    TColor Color1, TColor Color2,
                                                                    std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                                    TdxBarStyleGradientMode GradientMode) const {
  // The handle serves as a test here; the XP background painter asks for it again when it draws.
  if (ThemeHandleFor(tokTab)) {
    TdxNavBarXPBackgroundPainter::Instance()->DrawBackground(Canvas, R, Image, false, clNone, Color1, Color2,
                                                             AlphaBlend1, AlphaBlend2, GradientMode);
    return;
  }
  TdxNavBarCustomGroupBackgroundPainter::InternalDrawGroupBackground(Canvas, R, Image, Color1, Color2, AlphaBlend1,
                                                                     AlphaBlend2, GradientMode);
}

void TdxNavBarXPSelectionPainter::InternalDrawSelection(TcxCanvas* Canvas, const RECT& R, TColor BackColor,
                                                        TdxNavBarObjectStates State) const {
  if (HTHEME T = ThemeHandleFor(tokToolBar)) {
    // Pressed or selected outranks hot: a selected element under the mouse gives 3, hot alone
    // gives 2, and neither gives 1.
    int S = (State & (nsPressed | nsSelected)) ? 3 : (State & nsHotTracked) ? 2 : 1;
    UxDrawThemeBackground(T, Canvas->DeviceContext(), TP_BUTTON_, S, R, nullptr);
    return;
  }
  TdxNavBarBaseSelectionPainter::InternalDrawSelection(Canvas, R, BackColor, State);
}

void TdxNavBarXPButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image, TColor Color1,
                                                  TColor Color2, std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                  TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                  TdxNavBarObjectStates State) const {
  if (HTHEME T = ThemeHandleFor(tokButton)) {
    // The first match wins, so an active button under the mouse is drawn as hot (2) and not as
    // active (5).
    int S = (State & nsPressed) ? 3 : (State & nsHotTracked) ? 2 : (State & nsActive) ? 5 : 1;
    UxDrawThemeBackground(T, Canvas->DeviceContext(), BP_PUSHBUTTON_, S, R, nullptr);
    return;
  }
  TdxNavBarOfficeButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
}

void TdxNavBarXPScrollButtonsPainter::InternalDrawBottomButton(TcxCanvas* Canvas, const RECT& R,
                                                               const TdxNavBarCustomButtonPainter* ButtonPainter,
                                                               TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                               std::uint8_t AlphaBlend2,
                                                               TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                               TdxNavBarObjectStates State) const {
  if (HTHEME T = ThemeHandleFor(tokScrollBar)) {
    // The arrow part numbers its states by direction: the down arrow takes 5 to 7 where the top
    // button takes 1 to 3.
    int S = (State & nsPressed) ? 7 : (State & nsHotTracked) ? 6 : 5;
    UxDrawThemeBackground(T, Canvas->DeviceContext(), SBP_ARROWBTN_, S, R, nullptr);
    // Taking R out of the clip region keeps later drawing on this canvas off the button. It has to
    // follow the theme call, or the button itself would be clipped away.
    Canvas->ExcludeRectFromClip(R);
    return;
  }
  TdxNavBarBaseScrollButtonsPainter::InternalDrawBottomButton(Canvas, R, ButtonPainter, Color1, Color2, AlphaBlend1,
                                                              AlphaBlend2, GradientMode, BorderColor, State);
}

void TdxNavBarXPScrollButtonsPainter::InternalDrawTopButton(TcxCanvas* Canvas, const RECT& R,
                                                            const TdxNavBarCustomButtonPainter* ButtonPainter,
                                                            TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                            std::uint8_t AlphaBlend2,
                                                            TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                            TdxNavBarObjectStates State) const {
  if (HTHEME T = ThemeHandleFor(tokScrollBar)) {
    int S = (State & nsPressed) ? 3 : (State & nsHotTracked) ? 2 : 1;
    UxDrawThemeBackground(T, Canvas->DeviceContext(), SBP_ARROWBTN_, S, R, nullptr);
    Canvas->ExcludeRectFromClip(R);
    return;
  }
  TdxNavBarBaseScrollButtonsPainter::InternalDrawTopButton(Canvas, R, ButtonPainter, Color1, Color2, AlphaBlend1,
                                                           AlphaBlend2, GradientMode, BorderColor, State);
}

// ---- view 11

void TdxNavBarXPExplorerBarViewInfo::CreateColors() {
  // Adds one share per call, while FHolds remembers just one, so each call needs its ReleaseColors
  // before the next.
  AcquireShell();
  FHolds = true;
}
void TdxNavBarXPExplorerBarViewInfo::RefreshColors() { RefreshShell(); }
void TdxNavBarXPExplorerBarViewInfo::ReleaseColors() {
  // The flag makes a repeated call do nothing, which leaves the shares of other view infos alone.
  if (FHolds) ReleaseShell();
  FHolds = false;
}

int TdxNavBarXPExplorerBarViewInfo::GroupCaptionHeightAddon() {
  return ExplorerTheme() ? 12 : TdxNavBarExplorerBarViewInfo::GroupCaptionHeightAddon();
}
void TdxNavBarXPExplorerBarViewInfo::GetGroupSignSize(SIZE& S) {
  if (ExplorerTheme())
    S = SIZE{22, 22};
  else
    TdxNavBarExplorerBarViewInfo::GetGroupSignSize(S);
}

TColor TdxNavBarXPExplorerBarViewInfo::GetBackgroundBackColor() {
  HTHEME T = ExplorerTheme();
  // A theme without this property ends at the parent's colour, just as having no theme does. The
  // fallback is an argument, so the parent's getter runs even when the theme supplies a colour.
  return T ? ThemeColor(T, EBP_HEADERBACKGROUND_, -1, TMT_GRADIENTCOLOR1_,
                        TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor())
           : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor();
}
TColor TdxNavBarXPExplorerBarViewInfo::GetBackgroundBackColor2() {
  HTHEME T = ExplorerTheme();
  return T ? ThemeColor(T, EBP_HEADERBACKGROUND_, -1, TMT_GRADIENTCOLOR2_,
                        TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor2())
           : TdxNavBarExplorerBarViewInfo::GetBackgroundBackColor2();
}
std::uint8_t TdxNavBarXPExplorerBarViewInfo::GetBackgroundAlphaBlending() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending();
}
std::uint8_t TdxNavBarXPExplorerBarViewInfo::GetBackgroundAlphaBlending2() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarViewInfo::GetBackgroundAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarXPExplorerBarViewInfo::GetBackgroundGradientMode() {
  return ExplorerTheme() ? gmVertical : TdxNavBarExplorerBarViewInfo::GetBackgroundGradientMode();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBorderColor() {
  HTHEME T = ExplorerTheme();
  if (!T) return TdxNavBarExplorerBarGroupViewInfo::GetBorderColor();
  // The style sheet's border comes first, then the theme's, then the parent's.
  if (ShellBorder != clNone) return ShellBorder;
  return ThemeColor(T, EBP_NORMALGROUPBACKGROUND_, 0, TMT_BORDERCOLOR_,
                    TdxNavBarExplorerBarGroupViewInfo::GetBorderColor());
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBackgroundBackColor() {
  HTHEME T = ExplorerTheme();
  if (!T) return TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor();
  // A theme can give the group body one solid fill or a gradient; clNone marks a missing fill and
  // leads on to the gradient colour. With a fill, GetBackgroundBackColor2 returns the same value,
  // so the body is flat. The local name hides the Fill helper above.
  TColor Fill = ThemeColor(T, EBP_NORMALGROUPBACKGROUND_, 0, TMT_FILLCOLOR_, clNone);
  return Fill != clNone ? Fill
                        : ThemeColor(T, EBP_NORMALGROUPBACKGROUND_, 0, TMT_GRADIENTCOLOR1_,
                                     TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor());
}
TColor TdxNavBarXPExplorerBarGroupViewInfo::GetBackgroundBackColor2() {
  HTHEME T = ExplorerTheme();
  if (!T) return TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor2();
  TColor Fill = ThemeColor(T, EBP_NORMALGROUPBACKGROUND_, 0, TMT_FILLCOLOR_, clNone);
  return Fill != clNone ? Fill
                        : ThemeColor(T, EBP_NORMALGROUPBACKGROUND_, 0, TMT_GRADIENTCOLOR2_,
                                     TdxNavBarExplorerBarGroupViewInfo::GetBackgroundBackColor2());
}
std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::GetBackgroundAlphaBlending() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundAlphaBlending();
}
std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::GetBackgroundAlphaBlending2() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::GetBackgroundGradientMode() {
  return ExplorerTheme() ? gmHorizontal : TdxNavBarExplorerBarGroupViewInfo::GetBackgroundGradientMode();
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionBackColor() {
  HTHEME T = ExplorerTheme();
  if (!T) return TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor();
  // Special groups have a head part of their own. GetCaptionBackColor2 has to choose the part by
  // the same test, or the two gradient ends would come from different heads.
  int Part = (GetState() & nsSpecial) ? EBP_SPECIALGROUPHEAD_ : EBP_NORMALGROUPHEAD_;
  TColor Fill = ThemeColor(T, Part, 0, TMT_FILLCOLOR_, clNone);
  return Fill != clNone
             ? Fill
             : ThemeColor(T, Part, 0, TMT_GRADIENTCOLOR1_, TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor());
}
TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionBackColor2() {
  HTHEME T = ExplorerTheme();
  if (!T) return TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor2();
  int Part = (GetState() & nsSpecial) ? EBP_SPECIALGROUPHEAD_ : EBP_NORMALGROUPHEAD_;
  TColor Fill = ThemeColor(T, Part, 0, TMT_FILLCOLOR_, clNone);
  return Fill != clNone
             ? Fill
             : ThemeColor(T, Part, 0, TMT_GRADIENTCOLOR2_, TdxNavBarExplorerBarGroupViewInfo::GetCaptionBackColor2());
}
std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionAlphaBlending() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending();
}
std::uint8_t TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionAlphaBlending2() {
  return ExplorerTheme() ? 255 : TdxNavBarExplorerBarGroupViewInfo::GetCaptionAlphaBlending2();
}
TdxBarStyleGradientMode TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionGradientMode() {
  return ExplorerTheme() ? gmHorizontal : TdxNavBarExplorerBarGroupViewInfo::GetCaptionGradientMode();
}

TFont* TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionFont() {
  TFont* F = TdxNavBarExplorerBarGroupViewInfo::GetCaptionFont();
  if (!ExplorerTheme() || !ShellPresent) return F;
  bool Hot = GetState() & nsHotTracked;
  // The shared font is assigned to the parent's font object and the underline removed there, so
  // the shared font keeps its style for the next caller.
  if (TFont* S = Hot ? HotHeaderFont : HeaderFont) {
    F->Assign(S);
    F->SetStyle(F->GetStyle() - fsUnderline);
  }
  return F;
}

TColor TdxNavBarXPExplorerBarGroupViewInfo::GetCaptionFontColor() {
  if (!ExplorerTheme() || !ShellPresent) return TdxNavBarExplorerBarGroupViewInfo::GetCaptionFontColor();
  // Special groups get white whatever the style sheet says; others get the colour of the font that
  // GetCaptionFont has just assigned, hot or normal.
  if (GetState() & nsSpecial) return static_cast<TColor>(0xFFFFFF);
  return GetCaptionFont()->GetColor();
}

TFont* TdxNavBarXPExplorerBarLinkViewInfo::GetFont() {
  TFont* F = TdxNavBarExplorerBarLinkViewInfo::GetFont();
  if (!ExplorerTheme() || !ShellPresent) return F;
  TFont* S = (GetState() & nsHotTracked) ? HotLinkFont : LinkFont;
  if (S) {
    F->Assign(S);
    // A disabled link loses its underline, again on the parent's font object and not on the shared
    // one.
    if (GetState() & nsDisabled) F->SetStyle(F->GetStyle() - fsUnderline);
  }
  return F;
}

TColor TdxNavBarXPExplorerBarLinkViewInfo::GetFontColor() {
  if (!ExplorerTheme() || !ShellPresent) return TdxNavBarExplorerBarLinkViewInfo::GetFontColor();
  // GetFont picks the hot or normal font first, so the colour matches the link's present state
  // before it is lightened for a disabled link.
  TColor C = GetFont()->GetColor();
  return (GetState() & nsDisabled) ? LightenColor(C, 80) : C;
}

namespace {
void StretchKeyed(TcxCanvas* Canvas, const RECT& R, TBitmap* B) {
  // Stretches the whole bitmap over R and leaves out pixels of pure magenta (255, 0, 255), so the
  // destination shows through there.
  HDC S = B->GetCanvas()->GetHandle();
  GdiTransparentBlt(Canvas->DeviceContext(), R.left, R.top, R.right - R.left, R.bottom - R.top, S, 0, 0, B->GetWidth(),
                    B->GetHeight(), RGB(255, 0, 255));
}
}  // namespace

void TdxNavBarXPExplorerBarBackgroundPainter::InternalDrawBackground(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                                     bool EraseBackground, TColor EraseColor,
                                                                     TColor Color1, TColor Color2,
                                                                     std::uint8_t AlphaBlend1, std::uint8_t AlphaBlend2,
                                                                     TdxBarStyleGradientMode GradientMode) const {
  // Both tests are needed: a theme can be active while the shell style has no background picture.
  if (ExplorerTheme() && Shell(sbBackground)) {
    StretchKeyed(Canvas, R, Shell(sbBackground));
    return;
  }
  TdxNavBarCustomBackgroundPainter::InternalDrawBackground(Canvas, R, Image, EraseBackground, EraseColor, Color1,
                                                           Color2, AlphaBlend1, AlphaBlend2, GradientMode);
}

void TdxNavBarXPExplorerBarButtonPainter::InternalDrawButton(TcxCanvas* Canvas, const RECT& R, TPicture* Image,
                                                             TColor Color1, TColor Color2, std::uint8_t AlphaBlend1,
                                                             std::uint8_t AlphaBlend2,
                                                             TdxBarStyleGradientMode GradientMode, TColor BorderColor,
                                                             TdxNavBarObjectStates State) const {
  // A special group without a header picture of its own takes the plain one. B can still be null,
  // and then the parent draws.
  TBitmap* B = (State & nsSpecial) && Shell(sbSpecialHeader) ? Shell(sbSpecialHeader) : Shell(sbHeader);
  if (ExplorerTheme() && B) {
    StretchKeyed(Canvas, R, B);
    return;
  }
  TdxNavBarCustomButtonPainter::InternalDrawButton(Canvas, R, Image, Color1, Color2, AlphaBlend1, AlphaBlend2,
                                                   GradientMode, BorderColor, State);
}

void TdxNavBarXPExplorerBarSignPainter::InternalDrawSign(TcxCanvas* Canvas, const RECT& R, TColor ForeColor,
                                                         TColor BackColor1, TColor BackColor2,
                                                         TdxNavBarObjectStates State) const {
  TBitmap* B = nullptr;
  if (ExplorerTheme()) {
    bool Expanded = State & nsExpanded, Hot = State & nsHotTracked;
    // An expanded group shows a collapse sign. Expanded, hot and special give Normal = 1 and
    // Special = 1 + 4 = 5, which is sbSpecialCollapseHot; if that picture is missing, the plain
    // one at 1 is used.
    int Normal = Expanded ? (Hot ? sbCollapseHot : sbCollapse) : (Hot ? sbExpandHot : sbExpand);
    int Special = Normal + sbSpecialCollapse;
    B = (State & nsSpecial) && Shell(Special) ? Shell(Special) : Shell(Normal);
  }
  if (!B) {
    TdxNavBarExplorerBarSignPainter::InternalDrawSign(Canvas, R, ForeColor, BackColor1, BackColor2, State);
    return;
  }
  // A loaded header picture of either kind selects alpha blending at the sign's own size from the
  // top left of R. Without one, the sign is stretched over R with magenta as the transparent
  // colour.
  if (Shell(sbHeader) || Shell(sbSpecialHeader))
    AlphaBlendSign(Canvas->DeviceContext(), B, R.left, R.top);
  else
    StretchKeyed(Canvas, R, B);
}

TSuiteUnit& NavBarXPViewsUnit() {
  // A local static is built at the first call, so the unit list can take its address whatever
  // order the program's globals are initialised in.
  static TSuiteUnit Unit(
      [] {
        // These IDs have to be free, as a duplicate makes RegisterView throw, and the end function
        // below has to name the same three.
        RegisterView(6, "XP1View", TdxNavBarXP1Painter::StaticClass());
        RegisterView(7, "XP2View", TdxNavBarXP2Painter::StaticClass());
        RegisterView(11, "XPExplorerBarView", TdxNavBarXPExplorerBarPainter::StaticClass());
      },
      [] {
        UnregisterView(6);
        UnregisterView(7);
        UnregisterView(11);
      });
  return Unit;
}
