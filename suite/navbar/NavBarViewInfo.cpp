/*
 * Lays out a navigation bar and answers what lies under a given point. The bar's view info owns
 * one view info per displayed group, and each of those owns one per displayed link; CreateInfo
 * builds this tree through the painter, then CalculateBounds fills in the rectangles. Painting
 * getters, scroll button states and hit tests read those rectangles, so they are meaningful only
 * after a layout pass. Colours, fonts and alignments are resolved on demand from the current hot,
 * pressed or active state, merging a user style with a default one. Text is measured through one
 * replaceable metrics object shared by the whole module.
 */
#include "suite/navbar/NavBarViewInfo.h"

#include <algorithm>
#include <cmath>

#include "framework/Graphic.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarCollections.h"
#include "suite/navbar/NavBarPainter.h"

// ---- text metrics

int TdxNavBarTextMetrics::LineHeight(TFont* Font) { return SharedScreenCanvas()->FontLineHeight(Font); }

// DT_CALCRECT makes the call size R instead of drawing. Single-line text moves the right edge to
// the end of the text, while DT_WORDBREAK text wraps at the width passed in and moves the bottom
// edge, so callers must fill in R with the available area first.
void TdxNavBarTextMetrics::MeasureText(TFont* Font, const std::string& Text, UINT Flags, RECT& R) {
  TcxScreenCanvas* C = SharedScreenCanvas();
  C->AssignFontObject(Font);
  DrawTextOnDC(C->DeviceContext(), Text, R, Flags | DT_CALCRECT);
}

int TdxNavBarTextMetrics::PixelsPerInch() { return ScreenPixelsPerInch(0); }

namespace {
TdxNavBarTextMetrics ScreenMetrics;
// Never null: it points either to the built-in screen metrics or to a replacement installed
// through SetNavBarTextMetrics, so layout code can use it without a check.
TdxNavBarTextMetrics* CurrentMetrics = &ScreenMetrics;

int Height(const RECT& R) { return R.bottom - R.top; }
int Width(const RECT& R) { return R.right - R.left; }
bool IsEmptyRect(const RECT& R) { return R.right <= R.left || R.bottom <= R.top; }
// Right and bottom edges are exclusive, so two rectangles that share an edge never both claim the
// same point. With one link at 20..40 and the next at 40..60, y = 40 belongs to the second only.
// An empty rectangle holds no point at all.
bool Holds(const RECT& R, POINT P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
void Offset(RECT& R, int DX, int DY) {
  R.left += DX;
  R.right += DX;
  R.top += DY;
  R.bottom += DY;
}
}  // namespace

TdxNavBarTextMetrics* NavBarTextMetrics() { return CurrentMetrics; }
// Installs a replacement without taking ownership, so the object must outlive its use here; null
// goes back to the built-in metrics.
TdxNavBarTextMetrics* SetNavBarTextMetrics(TdxNavBarTextMetrics* Metrics) {
  TdxNavBarTextMetrics* Old = CurrentMetrics;
  CurrentMetrics = Metrics ? Metrics : &ScreenMetrics;
  // The built-in object is reported as null, so a caller can save the result and pass it back
  // later to restore exactly what was active before.
  return Old == &ScreenMetrics ? nullptr : Old;
}

// Merges two styles attribute by attribute: a value comes from the user style only if that style
// marks it as assigned, otherwise from D. A user style that sets just the font therefore keeps the
// default colours. D must not be null, because any attribute can fall back to it. Image and Font
// in the result are pointers obtained from the styles, not copies made here.
TdxNavBarStyleValues ResolveStyle(TdxNavBarStyleItem* Item, TdxNavBarBaseStyle* D) {
  TdxNavBarStyle* S = Item ? Item->GetStyle() : nullptr;
  // With no style attached the assigned set is empty, so every test below picks D and the null S
  // is never dereferenced.
  TdxBarStyleAssignedValues A = S ? S->GetAssignedValues() : TdxBarStyleAssignedValues{};
  TdxNavBarStyleValues V;
  V.Image = (A.Contains(savImage) ? S : D)->GetImage();
  V.BackColor = (A.Contains(savBackColor) ? S : D)->GetBackColor();
  V.BackColor2 = (A.Contains(savBackColor2) ? S : D)->GetBackColor2();
  V.AlphaBlending = (A.Contains(savAlphaBlending) ? S : D)->GetAlphaBlending();
  V.AlphaBlending2 = (A.Contains(savAlphaBlending2) ? S : D)->GetAlphaBlending2();
  V.GradientMode = (A.Contains(savGradientMode) ? S : D)->GetGradientMode();
  V.Font = (A.Contains(savFont) ? S : D)->GetFont();
  V.HAlignment = (A.Contains(savHAlignment) ? S : D)->GetHAlignment();
  V.VAlignment = (A.Contains(savVAlignment) ? S : D)->GetVAlignment();
  return V;
}

// Only the first single ampersand that has a character after it decides the result, and the
// comparison ignores case. In "Cut && E&xit" the doubled ampersand is stepped over as literal text
// and the accelerator is x. Without an accelerator the answer is false.
bool IsAccelChar(wchar_t Char, const std::string& Caption) {
  std::wstring W = Utf8ToWide(Caption);
  // Testing I + 1 against the size keeps W[I + 1] in range, ignores a trailing ampersand, and
  // avoids the unsigned wraparound that size() - 1 would give for an empty caption.
  for (size_t I = 0; I + 1 < W.size(); ++I) {
    if (W[I] != L'&') continue;
    if (W[I + 1] == L'&') {
      ++I;
      continue;
    }
    // When the high word of its argument is zero, CharUpperW treats the value as a single
    // character and returns the upper-case character the same way, which is why characters are
    // cast to pointers here.
    return CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(W[I + 1]))) ==
           CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(Char)));
  }
  return false;
}

// ---- custom view info

TdxNavBarCustomViewInfo::TdxNavBarCustomViewInfo(TdxNavBarPainter* APainter)
    : FPainter(APainter), FNavBar(APainter ? APainter->GetNavBar() : nullptr) {
  // 96 pixels per inch counts as 100%, and the factor never drops below 1. At 120 pixels per inch
  // it is 1.25. It is taken once at construction, so a later change of resolution or metrics does
  // not reach an existing object.
  FScaleFactor = std::max(1.0, NavBarTextMetrics()->PixelsPerInch() / 96.0);
}

// In the default rounding mode nearbyint sends exact halves to the even neighbour: at a factor of
// 1.25, 5 gives 6.25 and becomes 6, 2 gives 2.5 and becomes 2, and 6 gives 7.5 and becomes 8.
int TdxNavBarCustomViewInfo::ScaleValue(int N) const { return static_cast<int>(std::nearbyint(N * FScaleFactor)); }

// ---- item view infos

TdxNavBarCustomItemViewInfo::TdxNavBarCustomItemViewInfo(TdxNavBarViewInfo* AViewInfo, bool ACaptionVisible,
                                                         bool AImageVisible)
    : TdxNavBarCustomViewInfo(AViewInfo->GetPainter()),
      FCaptionFont(TFont::Create()),
      FCaptionVisible(ACaptionVisible),
      FImageVisible(AImageVisible),
      FViewInfo(AViewInfo) {}

TdxNavBarCustomItemViewInfo::~TdxNavBarCustomItemViewInfo() = default;

// True only if a disabled image list of the matching size is assigned as well, so a bar without
// one keeps using its normal images for disabled items.
bool TdxNavBarCustomItemViewInfo::UseDisabledImages() {
  TdxCustomNavBar* Bar = GetNavBar();
  return !IsEnabled() && Bar->GetImageList(UseLargeImages() ? TdxNavBarImageOptions::ikDisabledLarge
                                                            : TdxNavBarImageOptions::ikDisabledSmall);
}

bool TdxNavBarCustomItemViewInfo::UseHotImages() {
  TdxCustomNavBar* Bar = GetNavBar();
  return IsHighlighted() &&
         Bar->GetImageList(UseLargeImages() ? TdxNavBarImageOptions::ikHotLarge : TdxNavBarImageOptions::ikHotSmall);
}

// Disabled takes precedence over hot, and hot over normal. The first two branches can't return
// null because their tests already require the list to exist; the last one returns null if no
// normal list is assigned.
TCustomImageList* TdxNavBarCustomItemViewInfo::GetImageList() {
  TdxCustomNavBar* Bar = GetNavBar();
  bool Large = UseLargeImages();
  using K = TdxNavBarImageOptions;
  if (UseDisabledImages()) return Bar->GetImageList(Large ? K::ikDisabledLarge : K::ikDisabledSmall);
  if (UseHotImages()) return Bar->GetImageList(Large ? K::ikHotLarge : K::ikHotSmall);
  return Bar->GetImageList(Large ? K::ikLarge : K::ikSmall);
}

int TdxNavBarCustomItemViewInfo::GetImageIndex() {
  TdxNavBarCustomItem* I = GetNavBarItem();
  if (!I) return -1;
  return UseLargeImages() ? I->GetLargeImageIndex() : I->GetSmallImageIndex();
}

// Shifts the rectangles common to groups and links. Widths and heights stay as they are, so a
// rectangle that was empty, and so means "not shown", remains empty after the move.
void TdxNavBarCustomItemViewInfo::OffsetBounds(int DX, int DY) {
  for (RECT* R : {&CaptionRect, &DesignRect, &ImageRect, &FocusRect, &Rect}) Offset(*R, DX, DY);
}

// Centres a Size by Size square in a 20 pixel strip at the right end of R. For R = 0,0,200,20 and
// Size = 14 the strip starts at 180, giving 183,3,197,17. Outside design mode the rectangle is
// emptied so that no stale position survives.
void TdxNavBarCustomItemViewInfo::CalculateDesignRect(const RECT& R, int Size) {
  if (!GetNavBar()->InDesignMode()) {
    DesignRect = RECT{};
    return;
  }
  RECT Strip{R.right - 20, R.top, R.right, R.bottom};
  int L = Strip.left + (Width(Strip) - Size) / 2, T = Strip.top + (Height(Strip) - Size) / 2;
  DesignRect = RECT{L, T, L + Size, T + Size};
}

// ---- group view info

TdxNavBarGroupViewInfo::TdxNavBarGroupViewInfo(TdxNavBarViewInfo* AViewInfo, TdxNavBarGroup* AGroup,
                                               bool ACaptionVisible, bool AItemsVisible)
    : TdxNavBarCustomItemViewInfo(AViewInfo, ACaptionVisible, false), FGroup(AGroup), FItemsVisible(AItemsVisible) {}

// Building links hands this object to the painter and asks the bar's view info about the group, so
// it waits until construction has finished instead of running in the constructor.
void TdxNavBarGroupViewInfo::AfterConstruction() {
  TdxNavBarCustomItemViewInfo::AfterConstruction();
  RecreateLinkViewInfos();
}

TdxNavBarGroupViewInfo::~TdxNavBarGroupViewInfo() = default;

TdxNavBarCustomItem* TdxNavBarGroupViewInfo::GetNavBarItem() const { return FGroup; }

// The group's own wish to hide its caption counts only where the view allows captions to be
// hidden; otherwise the flag given at creation and the bar-wide setting decide.
bool TdxNavBarGroupViewInfo::IsCaptionVisible() {
  return IsCaptionVisibleFlag() && GetNavBar()->GetShowGroupCaptions() &&
         (FGroup->GetShowCaption() || !GetViewInfo()->CanHideGroupCaptions());
}

bool TdxNavBarGroupViewInfo::IsItemsVisible() { return FItemsVisible && GetViewInfo()->IsGroupClientVisible(FGroup); }

bool TdxNavBarGroupViewInfo::IsIconView() {
  return GetViewInfo()->CanShowGroupsAsIconView() && FGroup->GetShowAsIconView();
}

bool TdxNavBarGroupViewInfo::UseSmallLinkImages() {
  return !GetViewInfo()->CanUseLargeLinkImages() || FGroup->GetLinksUseSmallImages();
}

bool TdxNavBarGroupViewInfo::UseLargeImages() {
  return GetViewInfo()->CanUseLargeGroupImages() && !FGroup->GetUseSmallImages();
}

// Null means that the group displays links. Code that must also reach a control that is currently
// not shown asks FGroup directly, as UpdateControlBounds does.
TdxNavBarGroupControl* TdxNavBarGroupViewInfo::GetControl() {
  return FGroup->GetShowControl() ? FGroup->GetControl() : nullptr;
}

// Computed afresh on each call from the bar's tracking data, so styles follow the mouse without
// any cache to invalidate.
TdxNavBarObjectStates TdxNavBarGroupViewInfo::GetState() {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxNavBarObjectStates S = 0;
  bool Active = Bar->GetActiveGroup() == FGroup;
  if (Active && V->HasActiveGroup()) S |= nsActive;
  if (FGroup->GetExpanded()) S |= nsExpanded;
  if (Bar->GetHotTrackedGroup() == FGroup) S |= nsHotTracked;
  // The pointer must still be over the pressed group, so moving off it with the button held drops
  // the pressed look and moving back restores it.
  if (Bar->GetPressedGroup() == FGroup && Bar->GetHotTrackedGroup() == FGroup) S |= nsPressed;
  if (Active && V->CanShowSpecialGroup() && Bar->GetShowSpecialGroup()) S |= nsSpecial;
  // Keyboard or accessibility clicks add the pressed state even when the mouse is elsewhere. The
  // helper may be absent, in which case the group is neither focused nor pressed by key.
  if (TdxNavBarCustomAccessibilityHelper* H = FGroup->ExistingCaptionPanelAccessibilityHelper()) {
    if (H->GetClickKeyDown()) S |= nsPressed;
    if (H->HasFocusedState()) S |= nsFocused;
  }
  return S;
}

int TdxNavBarGroupViewInfo::IndexOfLink(const TdxNavBarLinkViewInfo* Link) const {
  for (int I = 0; I < LinkCount(); ++I)
    if (Links(I) == Link) return I;
  return -1;
}

TdxNavBarLinkViewInfo* TdxNavBarGroupViewInfo::GetLinkViewInfoByLink(const TdxNavBarItemLink* Link) const {
  for (auto& L : FLinks)
    if (L->GetLink() == Link) return L.get();
  return nullptr;
}

void TdxNavBarGroupViewInfo::AddLink(TdxNavBarItemLink* Link, bool CaptionVisible, bool ImageVisible) {
  FLinks.emplace_back(GetPainter()->CreateLinkViewInfo(this, Link, CaptionVisible, ImageVisible));
}

// Links whose item is missing or invisible get no view info, so positions in this list can differ
// from positions in FGroup. Translate between the two with GetLinkViewInfoByLink or the link's own
// index, never by assuming equal numbers. A group that shows a control, or whose client area is
// hidden, gets no links at all.
void TdxNavBarGroupViewInfo::CreateLinkViewInfos() {
  if (!IsItemsVisible() || GetControl()) return;
  for (int I = 0; I < FGroup->LinkCount(); ++I) {
    TdxNavBarItemLink* L = FGroup->Links(I);
    if (L->GetItem() && L->GetItem()->GetVisible()) AddLink(L, true, true);
  }
}

// Destroys the existing link view infos first, so pointers obtained from Links or from hit tests
// must not be kept across this call. The new ones have no layout until bounds are calculated
// again.
void TdxNavBarGroupViewInfo::RecreateLinkViewInfos() {
  FLinks.clear();
  CreateLinkViewInfos();
}

// Insets the client area by the view's edges. The top edge is dropped under a visible caption,
// matching the height that CalculateBounds reserves: an original height of 100 with a bottom edge
// of 3 yields a 103 pixel client area, and the control gets its 100 back. Change both places
// together.
void TdxNavBarGroupViewInfo::GetControlRect(RECT& R) {
  RECT E;
  GetViewInfo()->GetGroupEdges(E);
  if (IsCaptionVisible()) E.top = 0;
  R = RECT{ClientRect.left + E.left, ClientRect.top + E.top, ClientRect.right - E.right, ClientRect.bottom - E.bottom};
}

void TdxNavBarGroupViewInfo::UpdateControlBounds() {
  // Taken from the group rather than from GetControl, which returns null when ShowControl is off;
  // the control has to be reached in that case too, so that the else branch can pass false for it.
  TdxNavBarGroupControl* C = FGroup->GetControl();
  if (!C) return;
  if (IsItemsVisible() && FGroup->GetShowControl()) {
    RECT R;
    GetControlRect(R);
    C->FitToGroupArea(R, true);
  } else {
    C->FitToGroupArea(C->GetBoundsRect(), false);
  }
}

int TdxNavBarGroupViewInfo::GetCaptionHeight() {
  return GetViewInfo()->GroupCaptionHeightAddon() + NavBarTextMetrics()->LineHeight(GetCaptionFont());
}

// Left and top alignment need no flag because DT_LEFT and DT_TOP are zero. DT_VCENTER and
// DT_BOTTOM work only together with DT_SINGLELINE, which is always set here.
UINT TdxNavBarGroupViewInfo::GetCaptionFlags() {
  UINT F = DT_SINGLELINE | DT_END_ELLIPSIS;
  switch (GetCaptionHAlignment()) {
    case haCenter:
      F |= DT_CENTER;
      break;
    case haRight:
      F |= DT_RIGHT;
      break;
    default:
      break;
  }
  switch (GetCaptionVAlignment()) {
    case svaCenter:
      F |= DT_VCENTER;
      break;
    case svaBottom:
      F |= DT_BOTTOM;
      break;
    default:
      break;
  }
  return F;
}

int TdxNavBarGroupViewInfo::GetImageHeight() {
  return UseLargeImages() ? GetViewInfo()->LargeImageHeight() : GetViewInfo()->SmallImageHeight();
}
int TdxNavBarGroupViewInfo::GetImageWidth() {
  return UseLargeImages() ? GetViewInfo()->LargeImageWidth() : GetViewInfo()->SmallImageWidth();
}

// Picks a slot among the group's own styles: 3, 4 and 5 are active, active hot and active pressed,
// while 2, 6 and 7 are the same three for an ordinary caption. Pressed wins over hot.
// GetCaptionDefaultStyle must branch in the same way, since the two results are merged and should
// describe the same state.
TdxNavBarStyleItem* TdxNavBarGroupViewInfo::GetCaptionStyleItem() {
  TdxNavBarObjectStates S = GetState();
  bool Pressed = S & nsPressed, Hot = S & nsHotTracked;
  if (S & (nsActive | nsSpecial)) return FGroup->GetStyle(Pressed ? 5 : Hot ? 4 : 3);
  return FGroup->GetStyle(Pressed ? 7 : Hot ? 6 : 2);
}

TdxNavBarBaseStyle* TdxNavBarGroupViewInfo::GetCaptionDefaultStyle() {
  TdxNavBarObjectStates S = GetState();
  bool Pressed = S & nsPressed, Hot = S & nsHotTracked;
  TdxNavBarViewInfo* V = GetViewInfo();
  if (S & (nsActive | nsSpecial))
    return V->DefaultStyle(Pressed ? dsGroupHeaderActivePressed
                           : Hot   ? dsGroupHeaderActiveHotTracked
                                   : dsGroupHeaderActive);
  return V->DefaultStyle(Pressed ? dsGroupHeaderPressed : Hot ? dsGroupHeaderHotTracked : dsGroupHeader);
}

// Each caption getter below resolves the whole style again. Code that needs several values at once
// can call this a single time, which also guarantees that they all belong to one state.
TdxNavBarStyleValues TdxNavBarGroupViewInfo::CaptionValues() {
  return ResolveStyle(GetCaptionStyleItem(), GetCaptionDefaultStyle());
}
TdxNavBarStyleValues TdxNavBarGroupViewInfo::BackgroundValues() {
  return ResolveStyle(FGroup->GetStyle(0), GetViewInfo()->DefaultStyle(dsGroupBackground));
}
TdxNavBarStyleValues TdxNavBarGroupViewInfo::ControlValues() {
  TdxNavBarStyleValues V = ResolveStyle(FGroup->GetStyle(1), GetViewInfo()->DefaultStyle(dsGroupControl));
  // clNone in either colour means "look like the group background". Both colours, both alpha
  // values and the gradient mode are then replaced as a set, so no half-mixed gradient can result;
  // image, font and alignment stay. AssignDefaultGroupControlStyle sets clNone, which makes this
  // the case for a control without its own colours.
  if (V.BackColor == clNone || V.BackColor2 == clNone) {
    V.BackColor = GetBackgroundBackColor();
    V.BackColor2 = GetBackgroundBackColor2();
    V.AlphaBlending = GetBackgroundAlphaBlending();
    V.AlphaBlending2 = GetBackgroundAlphaBlending2();
    V.GradientMode = GetBackgroundGradientMode();
  }
  return V;
}

TColor TdxNavBarGroupViewInfo::GetBorderColor() { return GetCaptionBackColor2(); }
TPicture* TdxNavBarGroupViewInfo::GetBackgroundImage() { return BackgroundValues().Image; }
TColor TdxNavBarGroupViewInfo::GetBackgroundBackColor() { return BackgroundValues().BackColor; }
TColor TdxNavBarGroupViewInfo::GetBackgroundBackColor2() { return BackgroundValues().BackColor2; }
std::uint8_t TdxNavBarGroupViewInfo::GetBackgroundAlphaBlending() { return BackgroundValues().AlphaBlending; }
std::uint8_t TdxNavBarGroupViewInfo::GetBackgroundAlphaBlending2() { return BackgroundValues().AlphaBlending2; }
TdxBarStyleGradientMode TdxNavBarGroupViewInfo::GetBackgroundGradientMode() { return BackgroundValues().GradientMode; }
TPicture* TdxNavBarGroupViewInfo::GetCaptionImage() { return CaptionValues().Image; }
TColor TdxNavBarGroupViewInfo::GetCaptionBackColor() { return CaptionValues().BackColor; }
TColor TdxNavBarGroupViewInfo::GetCaptionBackColor2() { return CaptionValues().BackColor2; }
std::uint8_t TdxNavBarGroupViewInfo::GetCaptionAlphaBlending() { return CaptionValues().AlphaBlending; }
std::uint8_t TdxNavBarGroupViewInfo::GetCaptionAlphaBlending2() { return CaptionValues().AlphaBlending2; }
TdxBarStyleGradientMode TdxNavBarGroupViewInfo::GetCaptionGradientMode() { return CaptionValues().GradientMode; }
// Copies the resolved font into an object owned by this view info and returns that object. The
// next call overwrites it, so don't hold the pointer and expect it to keep the font of an earlier
// state.
TFont* TdxNavBarGroupViewInfo::GetCaptionFont() {
  CaptionFontObject()->Assign(CaptionValues().Font);
  return CaptionFontObject();
}
TColor TdxNavBarGroupViewInfo::GetCaptionFontColor() { return CaptionValues().Font->GetColor(); }
TdxBarStyleHAlignment TdxNavBarGroupViewInfo::GetCaptionHAlignment() { return CaptionValues().HAlignment; }
TdxBarStyleVAlignment TdxNavBarGroupViewInfo::GetCaptionVAlignment() { return CaptionValues().VAlignment; }
TPicture* TdxNavBarGroupViewInfo::GetControlImage() { return ControlValues().Image; }
TColor TdxNavBarGroupViewInfo::GetControlBackColor() { return ControlValues().BackColor; }
TColor TdxNavBarGroupViewInfo::GetControlBackColor2() { return ControlValues().BackColor2; }
std::uint8_t TdxNavBarGroupViewInfo::GetControlAlphaBlending() { return ControlValues().AlphaBlending; }
std::uint8_t TdxNavBarGroupViewInfo::GetControlAlphaBlending2() { return ControlValues().AlphaBlending2; }
TdxBarStyleGradientMode TdxNavBarGroupViewInfo::GetControlGradientMode() { return ControlValues().GradientMode; }

// Y is both input and output: it enters as the top of this group and leaves as the top of the next
// one. The caption is placed first, then the image and sign inside it, then the control or links
// below, because each step starts from the previous rectangles.
void TdxNavBarGroupViewInfo::CalculateBounds(int X, int& Y) {
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxCustomNavBar* Bar = GetNavBar();
  int CW = V->ClientWidth();
  // X serves as the margin on both sides, so the right edge is the client width minus X: a width
  // of 200 with X = 8 gives 8..192. The caption starts with zero height, which remains if it isn't
  // visible.
  CaptionRect = RECT{X, Y, CW - X, Y};
  if (V->ScrollButtonsInGroupCaptions()) {
    int Mine = V->IndexOfGroupViewInfo(this);
    TdxNavBarGroupViewInfo* Active = V->GetActiveGroupViewInfo();
    // The fallback is -2, not -1, because the test below also compares with ActiveIndex + 1.
    // Starting from -1 that sum would be 0, and the first group would give up caption space
    // although no group is active.
    int ActiveIndex = Active ? V->IndexOfGroupViewInfo(Active) : -2;
    // The active group's caption and the one after it are shortened to leave room for the scroll
    // buttons. Rect further down still uses the full width, so only the caption is narrowed.
    if (Mine == ActiveIndex || Mine == ActiveIndex + 1) CaptionRect.right -= GetCaptionHeight() + 2;
  }
  ImageRect = SignRect = CaptionTextRect = RECT{};
  bool CaptionVisible = IsCaptionVisible();
  if (CaptionVisible) {
    CaptionRect.bottom = Y + GetCaptionHeight();
    CaptionTextRect = RECT{CaptionRect.left + 2, CaptionRect.top + 1, CaptionRect.right - 2, CaptionRect.bottom - 1};
    if (V->HasGroupCaptionImage()) {
      int IW = GetImageWidth(), IH = GetImageHeight();
      ImageRect = RECT{CaptionRect.left + V->GroupCaptionImageIndent(), CaptionRect.bottom - IH,
                       CaptionRect.left + V->GroupCaptionImageIndent() + IW, CaptionRect.bottom};
      // D is the gap kept above and below an image that has to fit inside the caption; it is zero
      // where the image may rise above the caption.
      int D = V->GroupImageWithinCaption() ? V->GroupCaptionHeightAddon() : 0;
      // The image is too tall, so the caption makes room. Take a caption at 100..120 and a 32
      // pixel image, first placed at 88..120. Within the caption and with D = 4, E is 20: the
      // caption becomes 100..140 and the image 104..136. Otherwise D = 0 and E is 12: the caption
      // slides to 112..132 and the image occupies 100..132, standing 12 pixels above it.
      if (ImageRect.top - 2 * D < CaptionRect.top) {
        int E = CaptionRect.top + 2 * D - ImageRect.top;
        CaptionRect.bottom += E;
        CaptionTextRect.bottom += E;
        if (!V->GroupImageWithinCaption()) {
          CaptionRect.top += E;
          CaptionTextRect.top += E;
        }
        Offset(ImageRect, 0, E - D);
      } else {
        // The image fits and still sits on the caption's bottom edge, so it is moved up to the
        // middle. A 16 pixel image in a 20 pixel caption moves by 8 - 10 = -2, leaving 2 pixels
        // above and below.
        Offset(ImageRect, 0, IH / 2 - Height(CaptionRect) / 2);
      }
      CaptionTextRect.left = ImageRect.right + V->GroupCaptionImageSpacing();
    }
    if (V->HasGroupCaptionSign()) {
      int H = Height(CaptionRect);
      // The sign is centred in a square as wide as the caption is high. This has to follow the
      // image step, which may have made the caption taller, and the text then ends where the
      // square begins.
      RECT Square{CaptionRect.right - H, CaptionRect.top, CaptionRect.right, CaptionRect.bottom};
      SIZE S;
      V->GetGroupSignSize(S);
      int L = Square.left + (Width(Square) - S.cx) / 2, T = Square.top + (Height(Square) - S.cy) / 2;
      SignRect = RECT{L, T, L + S.cx, T + S.cy};
      CaptionTextRect.right = Square.left;
    }
  }
  CalculateDesignRect(CaptionRect, 14);
  FocusRect = (GetState() & nsFocused)
                  ? RECT{CaptionRect.left + 2, CaptionRect.top + 2, CaptionRect.right - 2, CaptionRect.bottom - 2}
                  : RECT{};
  Rect = RECT{CaptionRect.left, CaptionRect.top, CW - X, CaptionRect.bottom};
  if (IsItemsVisible()) {
    if (TdxNavBarGroupControl* C = GetControl()) {
      RECT E;
      V->GetGroupEdges(E);
      if (CaptionVisible) E.top = 0;
      // The sum of edges and original height must stay the counterpart of GetControlRect, which
      // subtracts the same edges again.
      Rect.bottom = CaptionRect.bottom + C->GetOriginalHeight() + E.top + E.bottom;
    } else {
      int CX = X, CY = CaptionRect.bottom + V->LinksVertIndent();
      bool Icons = IsIconView();
      // Icon view fills rows from left to right, while the list view stacks links downwards. A
      // link's extent is known only after its own CalculateBounds, so a link that overruns the
      // caption's right edge is laid out a second time at the start of the next row.
      for (int I = 0; I < LinkCount(); ++I) {
        TdxNavBarLinkViewInfo* L = Links(I);
        L->CalculateBounds(CX, CY);
        if (Icons) {
          // The first link never wraps: there is no previous link to take the new row's top from,
          // and an icon wider than the bar has to go somewhere.
          if (L->Rect.right > CaptionRect.right && I > 0) {
            CX = X;
            CY = Links(I - 1)->Rect.bottom;
            L->CalculateBounds(CX, CY);
          }
          CX = L->Rect.right;
        } else {
          CY = L->Rect.bottom;
        }
      }
      // An empty group still gets both vertical indents, leaving a strip in which a link can be
      // dropped.
      Rect.bottom = LinkCount() > 0 ? Links(LinkCount() - 1)->Rect.bottom + V->LinksVertIndent()
                                    : CaptionRect.bottom + 2 * V->LinksVertIndent();
    }
  }
  // The handler works on the height below the caption only. Whatever H holds afterwards is added
  // back to the caption height, so the caption keeps its size. ClientRect and Y are set after this
  // point so that they reflect the changed height.
  if (FGroup->GetExpanded() && Bar->OnCalcGroupClientHeight) {
    int H = Height(Rect) - Height(CaptionRect);
    Bar->OnCalcGroupClientHeight(Bar, this, H);
    Rect.bottom = Rect.top + Height(CaptionRect) + H;
  }
  ClientRect = RECT{CaptionRect.left, CaptionRect.bottom, Rect.right, Rect.bottom};
  Y = Rect.bottom + V->GetSpaceBetweenGroups();
}

// Enlarges the group's area and then scrolls its links up past the ones before the top visible
// link. With a top index of 2 and links 20 pixels high, all links move up by 40. The shift is
// applied to the current positions, so calling this twice without recalculating bounds in between
// scrolls twice.
void TdxNavBarGroupViewInfo::StretchBounds(int DX, int DY) {
  Rect.right += DX;
  Rect.bottom += DY;
  ClientRect.right += DX;
  ClientRect.bottom += DY;
  int S = 0;
  // The index counts links of the group, some of which may have no view info; those add no height.
  // Taking the minimum keeps the loop in range if links were removed after the index was set.
  for (int I = 0; I < std::min(FGroup->GetTopVisibleLinkIndex(), FGroup->LinkCount()); ++I)
    if (TdxNavBarLinkViewInfo* L = GetLinkViewInfoByLink(FGroup->Links(I))) S += Height(L->Rect);
  for (auto& L : FLinks) L->OffsetBounds(0, -S);
}

// Moves the links along with the group. A rectangle added to this class has to be listed here as
// well, or it stays behind when the group moves.
void TdxNavBarGroupViewInfo::OffsetBounds(int DX, int DY) {
  TdxNavBarCustomItemViewInfo::OffsetBounds(DX, DY);
  for (RECT* R : {&ClientRect, &CaptionTextRect, &SignRect}) Offset(*R, DX, DY);
  for (auto& L : FLinks) L->OffsetBounds(DX, DY);
}

// ---- link view info

TdxNavBarLinkViewInfo::TdxNavBarLinkViewInfo(TdxNavBarGroupViewInfo* AGroupViewInfo, TdxNavBarItemLink* ALink,
                                             bool ACaptionVisible, bool AImageVisible)
    : TdxNavBarCustomItemViewInfo(AGroupViewInfo->GetViewInfo(), ACaptionVisible, AImageVisible),
      FGroupViewInfo(AGroupViewInfo),
      FLink(ALink),
      FItem(ALink->GetItem()) {}

TdxNavBarCustomItem* TdxNavBarLinkViewInfo::GetNavBarItem() const { return FItem; }

bool TdxNavBarLinkViewInfo::UseLargeImages() { return !FGroupViewInfo->UseSmallLinkImages(); }

// A link without an item counts as disabled. As with groups, pressed requires the pointer to be
// still over the link that was pressed.
TdxNavBarObjectStates TdxNavBarLinkViewInfo::GetState() {
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarObjectStates S = 0;
  if (!FItem || !FItem->IsEnabled()) S |= nsDisabled;
  if (Bar->GetHotTrackedLink() == FLink) S |= nsHotTracked;
  if (Bar->GetPressedLink() == FLink && Bar->GetHotTrackedLink() == FLink) S |= nsPressed;
  if (FLink->IsSelected()) S |= nsSelected;
  if (TdxNavBarCustomAccessibilityHelper* H = FLink->ExistingAccessibilityHelper())
    if (H->HasFocusedState()) S |= nsFocused;
  return S;
}

int TdxNavBarLinkViewInfo::GetCaptionHeight() { return NavBarTextMetrics()->LineHeight(GetFont()) + 4; }

// Large images have the caption wrapped and centred below them, while small images have it on one
// line beside them. The same flags are used for measuring, so drawing with others would not match
// CaptionRect.
UINT TdxNavBarLinkViewInfo::GetCaptionFlags() {
  return UseLargeImages() ? (DT_CENTER | DT_WORDBREAK) : (DT_SINGLELINE | DT_VCENTER);
}

int TdxNavBarLinkViewInfo::GetImageHeight() {
  return UseLargeImages() ? GetViewInfo()->LargeImageHeight() : GetViewInfo()->SmallImageHeight();
}
int TdxNavBarLinkViewInfo::GetImageWidth() {
  return UseLargeImages() ? GetViewInfo()->LargeImageWidth() : GetViewInfo()->SmallImageWidth();
}

// Disabled outranks pressed, and pressed outranks hot. There is no slot for a selected link: one
// that is merely selected uses the item's normal slot 0, while GetDefaultStyle falls back to the
// pressed default for it.
TdxNavBarStyleItem* TdxNavBarLinkViewInfo::GetStyleItem() {
  if (!FItem) return nullptr;
  TdxNavBarObjectStates S = GetState();
  if (S & nsDisabled) return FItem->GetStyle(1);
  if (S & nsPressed) return FItem->GetStyle(3);
  if (S & nsHotTracked) return FItem->GetStyle(2);
  return FItem->GetStyle(0);
}

TdxNavBarBaseStyle* TdxNavBarLinkViewInfo::GetDefaultStyle() {
  TdxNavBarObjectStates S = GetState();
  TdxNavBarViewInfo* V = GetViewInfo();
  if (S & nsDisabled) return V->DefaultStyle(dsItemDisabled);
  if (S & nsPressed) return V->DefaultStyle(dsItemPressed);
  if (S & nsHotTracked) return V->DefaultStyle(dsItemHotTracked);
  if (S & nsSelected) return V->DefaultStyle(dsItemPressed);
  return V->DefaultStyle(dsItem);
}

TFont* TdxNavBarLinkViewInfo::GetFont() {
  TdxNavBarStyleItem* I = GetStyleItem();
  if (I && I->GetStyle()->GetAssignedValues().Contains(savFont))
    CaptionFontObject()->Assign(I->GetStyle()->GetFont());
  else
    CaptionFontObject()->Assign(GetDefaultStyle()->GetFont());
  return CaptionFontObject();
}

TColor TdxNavBarLinkViewInfo::GetFontColor() { return GetFont()->GetColor(); }

void TdxNavBarLinkViewInfo::GetSelectionRect(RECT& R) {
  R = RECT{ImageRect.left - 2, ImageRect.top - 2, ImageRect.right + 2, ImageRect.bottom + 2};
}

// A line one pixel high through the middle of the caption: a caption at 20..40 gives 30..31. The
// right end is drawn in by 8, and the left end only with large images.
void TdxNavBarLinkViewInfo::GetSeparatorRect(RECT& R) {
  R = CaptionRect;
  R.right -= 8;
  if (UseLargeImages()) R.left += 8;
  int Mid = R.top + Height(R) / 2;
  R.top = Mid;
  R.bottom = Mid + 1;
}

void TdxNavBarLinkViewInfo::CalculateBounds(int X, int Y) {
  if (FItem)
    FItem->CalculateLinkBounds(X, Y, this);
  else
    TdxNavBarItemCalculator::CalculateBounds(X, Y, this);
}

// Sets the image, caption, link, focus and design rectangles for a link whose top left corner is
// X, Y. Nothing is carried over from an earlier call, so the group's layout can call it again with
// a new position when an icon wraps.
void TdxNavBarItemCalculator::CalculateBounds(int X, int Y, TdxNavBarLinkViewInfo* L) {
  TdxNavBarViewInfo* V = L->GetViewInfo();
  RECT E;
  V->GetLinkImageEdges(E);
  // This is used below as a right-hand coordinate, not a width: it mirrors the left margin X, as
  // the group's own rectangle does.
  int W = V->ClientWidth() - X;
  int IW = L->GetImageWidth(), IH = L->GetImageHeight();
  int CH = L->GetCaptionHeight();
  std::string Caption = L->GetItem() ? L->GetItem()->GetCaption() : std::string();
  if (L->GetGroupViewInfo()->IsIconView()) {
    L->ImageRect = RECT{X + E.left, Y + E.top, X + E.left + IW, Y + E.top + IH};
    L->CaptionRect = RECT{};
    L->Rect = RECT{X, Y, L->ImageRect.right + E.right, L->ImageRect.bottom + E.bottom};
  } else if (!L->UseLargeImages()) {
    L->ImageRect = RECT{X + E.left, Y, X + E.left + IW, Y + IH};
    RECT C{L->ImageRect.right + E.right, Y, W - 1, Y + CH};
    NavBarTextMetrics()->MeasureText(L->GetFont(), Caption, L->GetCaptionFlags(), C);
    // Measuring can return a rectangle wider than the one passed in, since long single-line text
    // isn't cut. Clamping keeps the caption inside the link.
    C.right = std::min<LONG>(C.right, W - 1);
    L->CaptionRect = C;
    L->Rect = RECT{X, Y, W, Y + std::max<int>(IH, Height(C)) + V->SmallLinkVertPadding()};
    Offset(L->ImageRect, 0, (Height(L->Rect) - IH) / 2);
    Offset(L->CaptionRect, 0, Height(L->Rect) / 2 - Height(C) / 2);
  } else {
    int P = V->LargeLinkVertPadding();
    L->ImageRect = RECT{X, Y + P / 2, X + IW, Y + P / 2 + IH};
    // The width passed in decides where the text wraps, and so how high the link becomes. The
    // final height comes from the measured bottom, with half the padding above the image and half
    // below the text.
    RECT C{X + 1, L->ImageRect.bottom + E.bottom, W - 1, L->ImageRect.bottom + E.bottom + CH};
    NavBarTextMetrics()->MeasureText(L->GetFont(), Caption, L->GetCaptionFlags(), C);
    C.right = std::min<LONG>(C.right, W - 1);
    L->CaptionRect = C;
    L->Rect = RECT{X, Y, W, C.bottom + P / 2};
    Offset(L->ImageRect, (Width(L->Rect) - IW) / 2, 0);
    // Measured text may be narrower than the link, so its rectangle is centred afterwards. In a
    // link 100 wide, a 60 wide caption that starts at X + 1 moves by 20.
    Offset(L->CaptionRect, (Width(L->Rect) - Width(C)) / 2, 0);
  }
  // The frame extends 2 pixels to each side of the caption but is clipped to the link. Focus
  // changes therefore need a new layout, because the rectangle is set only here.
  if (L->GetState() & nsFocused) {
    RECT F{L->CaptionRect.left - 2, L->CaptionRect.top, L->CaptionRect.right + 2, L->CaptionRect.bottom};
    IntersectRect(&L->FocusRect, &F, &L->Rect);
  } else {
    L->FocusRect = RECT{};
  }
  L->CalculateDesignRect(L->Rect, 10);
}

// ---- bar view info

TdxNavBarViewInfo::TdxNavBarViewInfo(TdxNavBarPainter* APainter)
    : TdxNavBarCustomViewInfo(APainter), FHeaderFont(TFont::Create()) {}

void TdxNavBarViewInfo::AfterConstruction() {
  TdxNavBarCustomViewInfo::AfterConstruction();
  CreateColors();
}

// Groups and links keep pointers back to this object, so they are destroyed while it is still
// whole and before the base class is torn down.
void TdxNavBarViewInfo::BeforeDestruction() {
  ReleaseColors();
  FGroups.clear();
  TdxNavBarCustomViewInfo::BeforeDestruction();
}

TdxNavBarViewInfo::~TdxNavBarViewInfo() = default;

TdxNavBarStyleItem* TdxNavBarViewInfo::BarStyle(int Index) { return GetNavBar()->GetBarStyle(Index); }
TdxNavBarBaseStyle* TdxNavBarViewInfo::DefaultStyle(int Index) {
  return GetNavBar()->GetDefaultStyles()->GetIndexedStyle(Index);
}

// Null if the bar has no active group, and also if the active group has no view info, for instance
// because it is invisible. Callers have to check.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetActiveGroupViewInfo() {
  TdxNavBarGroup* G = GetNavBar()->GetActiveGroup();
  return G ? GetGroupViewInfoByGroup(G) : nullptr;
}

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoByGroup(const TdxNavBarGroup* Group) const {
  for (auto& G : FGroups)
    if (G->GetGroup() == Group) return G.get();
  return nullptr;
}

TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoByLink(const TdxNavBarItemLink* Link) const {
  for (auto& G : FGroups)
    if (TdxNavBarLinkViewInfo* L = G->GetLinkViewInfoByLink(Link)) return L;
  return nullptr;
}

int TdxNavBarViewInfo::IndexOfGroupViewInfo(const TdxNavBarGroupViewInfo* G) const {
  for (int I = 0; I < GroupCount(); ++I)
    if (Groups(I) == G) return I;
  return -1;
}

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtPos(POINT P) const {
  for (auto& G : FGroups)
    if (Holds(G->Rect, P)) return G.get();
  return nullptr;
}

// An empty rectangle stands for a hidden button. ClearRects at the start of each layout therefore
// hides both buttons until CalculateScrollButtons places them again.
bool TdxNavBarViewInfo::IsTopScrollButtonVisible() const { return !IsEmptyRect(TopScrollButtonRect); }
bool TdxNavBarViewInfo::IsBottomScrollButtonVisible() const { return !IsEmptyRect(BottomScrollButtonRect); }
bool TdxNavBarViewInfo::IsPtTopScrollButton(POINT P) const { return Holds(TopScrollButtonRect, P); }
bool TdxNavBarViewInfo::IsPtBottomScrollButton(POINT P) const { return Holds(BottomScrollButtonRect, P); }

// Scrolling up is possible only if at least one link has already been scrolled out at the top. The
// hot and pressed flags are left out in design mode.
TdxNavBarObjectStates TdxNavBarViewInfo::GetTopScrollButtonState() {
  TdxNavBarGroupViewInfo* G = GetActiveGroupViewInfo();
  TdxNavBarObjectStates S = 0;
  if (!(G && G->LinkCount() > 0 && G->GetGroup()->GetTopVisibleLinkIndex() > 0)) S |= nsDisabled;
  TdxCustomNavBar* Bar = GetNavBar();
  if (!Bar->InDesignMode()) {
    if (Bar->GetTopHeld()) S |= nsPressed;
    if (IsPtTopScrollButton(Bar->GetLastMousePoint())) S |= nsHotTracked;
  }
  return S;
}

TdxNavBarObjectStates TdxNavBarViewInfo::GetBottomScrollButtonState() {
  TdxNavBarGroupViewInfo* G = GetActiveGroupViewInfo();
  TdxNavBarObjectStates S = 0;
  // Scrolling down needs a last link that extends below the group and a top link that isn't yet
  // the last one. With the group ending at 300 and the last link at 340, the button is enabled.
  // The test reads laid-out rectangles, so it has to come after the links have been positioned.
  bool Can = G && G->LinkCount() > 0 && G->Links(G->LinkCount() - 1)->Rect.bottom > G->Rect.bottom &&
             G->GetGroup()->GetTopVisibleLinkIndex() < G->LinkCount() - 1;
  if (!Can) S |= nsDisabled;
  TdxCustomNavBar* Bar = GetNavBar();
  if (!Bar->InDesignMode()) {
    if (Bar->GetBottomHeld()) S |= nsPressed;
    if (IsPtBottomScrollButton(Bar->GetLastMousePoint())) S |= nsHotTracked;
  }
  return S;
}

// Without an image list 32 is assumed for large images and 16 for small ones, so the layout keeps
// its spacing. Sizes come from the normal lists only; hot and disabled lists should have the same
// dimensions, or their images won't fit the space reserved.
int TdxNavBarViewInfo::LargeImageHeight() {
  TCustomImageList* L = GetNavBar()->GetImageList(TdxNavBarImageOptions::ikLarge);
  return L ? L->GetHeight() : 32;
}
int TdxNavBarViewInfo::LargeImageWidth() {
  TCustomImageList* L = GetNavBar()->GetImageList(TdxNavBarImageOptions::ikLarge);
  return L ? L->GetWidth() : 32;
}
int TdxNavBarViewInfo::SmallImageHeight() {
  TCustomImageList* L = GetNavBar()->GetImageList(TdxNavBarImageOptions::ikSmall);
  return L ? L->GetHeight() : 16;
}
int TdxNavBarViewInfo::SmallImageWidth() {
  TCustomImageList* L = GetNavBar()->GetImageList(TdxNavBarImageOptions::ikSmall);
  return L ? L->GetWidth() : 16;
}
int TdxNavBarViewInfo::ClientHeight() { return GetNavBar()->GetClientHeight(); }
int TdxNavBarViewInfo::ClientWidth() { return GetNavBar()->GetClientWidth(); }

// Zero or a negative value means "not set" and selects the spacing of the view.
int TdxNavBarViewInfo::GetSpaceBetweenGroups() {
  int S = GetNavBar()->GetSpaceBetweenGroups();
  return S > 0 ? S : GroupSpacing();
}

UINT TdxNavBarViewInfo::GetNavigationPaneHeaderTextFlags() {
  TdxNavBarStyleValues V = NavigationPaneHeaderValues();
  UINT F = DT_SINGLELINE | DT_END_ELLIPSIS;
  if (V.HAlignment == haCenter)
    F |= DT_CENTER;
  else if (V.HAlignment == haRight)
    F |= DT_RIGHT;
  if (V.VAlignment == svaCenter)
    F |= DT_VCENTER;
  else if (V.VAlignment == svaBottom)
    F |= DT_BOTTOM;
  return F;
}

// The painter creates the object, so each paint style can supply its own group class. The returned
// pointer is borrowed and becomes invalid on RemoveGroup or CreateInfo.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::AddGroup(TdxNavBarGroup* Group, bool CaptionVisible, bool ItemsVisible) {
  FGroups.emplace_back(GetPainter()->CreateGroupViewInfo(this, Group, CaptionVisible, ItemsVisible));
  return FGroups.back().get();
}

void TdxNavBarViewInfo::RemoveGroup(TdxNavBarGroupViewInfo* G) {
  std::erase_if(FGroups, [G](const TOwned<TdxNavBarGroupViewInfo>& P) { return P.get() == G; });
}

// Discards every group and link view info and builds new ones. Pointers from earlier hit tests are
// invalid afterwards, and the new objects need CalculateBounds before anything is drawn or tested.
void TdxNavBarViewInfo::CreateInfo() {
  FGroups.clear();
  CreateGroupViewInfos();
}

// With captions shown, every visible group takes part. Without captions the user couldn't tell
// groups apart or switch between them, so only the active one is created.
void TdxNavBarViewInfo::CreateGroupViewInfos() {
  TdxCustomNavBar* Bar = GetNavBar();
  if (Bar->GetShowGroupCaptions()) {
    for (int I = 0; I < Bar->GetGroups()->Count(); ++I) {
      TdxNavBarGroup* G = Bar->GetGroups()->Items(I);
      if (G->GetVisible()) AddGroup(G, true, true);
    }
  } else if (TdxNavBarGroup* G = Bar->GetActiveGroup()) {
    AddGroup(G, true, true);
  }
}

void TdxNavBarViewInfo::ClearRects() { TopScrollButtonRect = BottomScrollButtonRect = HintRect = RECT{}; }

// The order matters: old button rectangles are cleared first, groups are laid out, then corrected,
// and the embedded controls are positioned last because they take their place from the final
// ClientRect.
void TdxNavBarViewInfo::CalculateBounds() {
  ClearRects();
  POINT P;
  GetGroupsOffset(P);
  CalculateGroupsBounds(P.x, P.y);
  CorrectBounds();
  UpdateGroupControls();
}

void TdxNavBarViewInfo::CalculateGroupsBounds(int X, int Y) {
  // Y is passed by reference, so each group starts where the one before it ended plus the spacing.
  // X is passed by value and stays the same for all of them.
  for (auto& G : FGroups) G->CalculateBounds(X, Y);
}

void TdxNavBarViewInfo::UpdateGroupControls() {
  TdxCustomNavBar* Bar = GetNavBar();
  // Walks the bar's groups rather than the view infos, so that controls of groups left out of the
  // layout are updated too. Controls with a different parent are left alone.
  for (int I = 0; I < Bar->GetGroups()->Count(); ++I) {
    TdxNavBarGroup* G = Bar->GetGroups()->Items(I);
    TdxNavBarGroupControl* C = G->GetControl();
    if (!C || C->GetParent() != Bar) continue;
    if (TdxNavBarGroupViewInfo* V = GetGroupViewInfoByGroup(G)) {
      V->UpdateControlBounds();
    } else {
      RECT R = C->GetBoundsRect();
      C->FitToGroupArea(RECT{-R.left, -R.top, -R.left + (R.right - R.left), -R.top + (R.bottom - R.top)}, false);
    }
  }
}

// Needs finished group bounds, since both rectangles and the enabled tests depend on the active
// group's ClientRect, Rect and links.
void TdxNavBarViewInfo::CalculateScrollButtons() {
  if (!GetActiveGroupViewInfo()) return;
  CalculateTopScrollButtonRect(TopScrollButtonRect);
  CalculateBottomScrollButtonRect(BottomScrollButtonRect);
}

void TdxNavBarViewInfo::CalculateTopScrollButtonRect(RECT& R) {
  TdxNavBarGroupViewInfo* G = GetActiveGroupViewInfo();
  if (!G || (GetTopScrollButtonState() & nsDisabled)) {
    R = RECT{};
    return;
  }
  const RECT& C = G->ClientRect;
  int W = ScrollButtonWidth(), H = ScrollButtonHeight(), DX = ScrollButtonHorzIndent(), DY = ScrollButtonVertIndent();
  // Anchored to the top right corner of the client area. With a right edge of 200, a width of 16
  // and an indent of 5, the button spans 179..195. The bottom button mirrors this from the lower
  // edge.
  R = RECT{C.right - W - DX, C.top + DY, C.right - DX, C.top + H + DY};
}

void TdxNavBarViewInfo::CalculateBottomScrollButtonRect(RECT& R) {
  TdxNavBarGroupViewInfo* G = GetActiveGroupViewInfo();
  if (!G || (GetBottomScrollButtonState() & nsDisabled)) {
    R = RECT{};
    return;
  }
  const RECT& C = G->ClientRect;
  int W = ScrollButtonWidth(), H = ScrollButtonHeight(), DX = ScrollButtonHorzIndent(), DY = ScrollButtonVertIndent();
  R = RECT{C.right - W - DX, C.bottom - H - DY, C.right - DX, C.bottom - DY};
}

// By default only the active group shows its content. Link creation and layout both depend on this
// answer, so if it changes, the view infos have to be created again.
bool TdxNavBarViewInfo::IsGroupClientVisible(TdxNavBarGroup* Group) { return Group == GetNavBar()->GetActiveGroup(); }

void TdxNavBarViewInfo::ToggleGroup(TdxNavBarGroup* Group) {
  if (IsGroupExpanded(Group))
    CollapseGroup(Group);
  else
    ExpandGroup(Group);
}

// ---- appearance

TdxNavBarStyleValues TdxNavBarViewInfo::BackgroundValues() {
  return ResolveStyle(BarStyle(0), DefaultStyle(dsBackground));
}
TPicture* TdxNavBarViewInfo::GetBackgroundImage() { return BackgroundValues().Image; }
TColor TdxNavBarViewInfo::GetBackgroundBackColor() { return BackgroundValues().BackColor; }
TColor TdxNavBarViewInfo::GetBackgroundBackColor2() { return BackgroundValues().BackColor2; }
std::uint8_t TdxNavBarViewInfo::GetBackgroundAlphaBlending() { return BackgroundValues().AlphaBlending; }
std::uint8_t TdxNavBarViewInfo::GetBackgroundAlphaBlending2() { return BackgroundValues().AlphaBlending2; }
TdxBarStyleGradientMode TdxNavBarViewInfo::GetBackgroundGradientMode() { return BackgroundValues().GradientMode; }

namespace {
// Slots 4 to 6 of the bar's styles belong to the scroll buttons, and the order of cases must match
// ButtonDefault. Held alone is enough for the pressed look here, whereas groups and links also
// require the pointer to be over them.
int ButtonSlot(bool Held, bool Hot) { return Held ? 6 : Hot ? 5 : 4; }
int ButtonDefault(bool Held, bool Hot) { return Held ? dsButtonPressed : Hot ? dsButtonHotTracked : dsButton; }
}  // namespace

TdxNavBarStyleItem* TdxNavBarViewInfo::GetBottomScrollButtonStyleItem() {
  TdxCustomNavBar* Bar = GetNavBar();
  return BarStyle(ButtonSlot(Bar->GetBottomHeld(), IsPtBottomScrollButton(Bar->GetLastMousePoint())));
}
TdxNavBarBaseStyle* TdxNavBarViewInfo::GetBottomScrollButtonDefaultStyle() {
  TdxCustomNavBar* Bar = GetNavBar();
  return DefaultStyle(ButtonDefault(Bar->GetBottomHeld(), IsPtBottomScrollButton(Bar->GetLastMousePoint())));
}
TdxNavBarStyleItem* TdxNavBarViewInfo::GetTopScrollButtonStyleItem() {
  TdxCustomNavBar* Bar = GetNavBar();
  return BarStyle(ButtonSlot(Bar->GetTopHeld(), IsPtTopScrollButton(Bar->GetLastMousePoint())));
}
TdxNavBarBaseStyle* TdxNavBarViewInfo::GetTopScrollButtonDefaultStyle() {
  TdxCustomNavBar* Bar = GetNavBar();
  return DefaultStyle(ButtonDefault(Bar->GetTopHeld(), IsPtTopScrollButton(Bar->GetLastMousePoint())));
}
TdxNavBarStyleValues TdxNavBarViewInfo::BottomScrollButtonValues() {
  return ResolveStyle(GetBottomScrollButtonStyleItem(), GetBottomScrollButtonDefaultStyle());
}
TdxNavBarStyleValues TdxNavBarViewInfo::TopScrollButtonValues() {
  return ResolveStyle(GetTopScrollButtonStyleItem(), GetTopScrollButtonDefaultStyle());
}
TdxNavBarStyleValues TdxNavBarViewInfo::HintValues() { return ResolveStyle(BarStyle(1), DefaultStyle(dsHint)); }
TFont* TdxNavBarViewInfo::GetHintFont() { return HintValues().Font; }
TColor TdxNavBarViewInfo::GetDropTargetLinkColor() {
  return ResolveStyle(BarStyle(3), DefaultStyle(dsDropTargetLink)).BackColor;
}
TdxNavBarStyleValues TdxNavBarViewInfo::DropTargetGroupValues() {
  return ResolveStyle(BarStyle(2), DefaultStyle(dsDropTargetGroup));
}
TdxNavBarStyleValues TdxNavBarViewInfo::NavigationPaneHeaderValues() {
  return ResolveStyle(BarStyle(7), DefaultStyle(dsNavigationPaneHeader));
}
// Returns this object's own font, refilled on each call, while GetHintFont hands out the font of
// the resolved style itself. Changing that one would change the style.
TFont* TdxNavBarViewInfo::GetNavigationPaneHeaderFont() {
  FHeaderFont->Assign(NavigationPaneHeaderValues().Font);
  return FHeaderFont.get();
}

// ---- default styles

void TdxNavBarViewInfo::AssignDefaultBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clAppWorkSpace);
  S->SetBackColor2(clAppWorkSpace);
}
void TdxNavBarViewInfo::AssignDefaultButtonStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clBtnFace);
  S->SetBackColor2(clBtnFace);
}
// Copies whatever the normal button style holds at this moment, so dsButton has to be filled in
// before the styles derived from it. The same goes for headers, from dsGroupHeader to
// dsGroupHeaderActive and then its hot and pressed forms, and for items from dsItem.
void TdxNavBarViewInfo::AssignDefaultButtonPressedStyle(TdxNavBarBaseStyle* S) { S->Assign(DefaultStyle(dsButton)); }
void TdxNavBarViewInfo::AssignDefaultButtonHotTrackedStyle(TdxNavBarBaseStyle* S) { S->Assign(DefaultStyle(dsButton)); }
void TdxNavBarViewInfo::AssignDefaultGroupControlStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  // clNone tells ControlValues to take over the group background, so an embedded control blends in
  // unless a style gives it colours.
  S->SetBackColor(clNone);
  S->SetBackColor2(clNone);
}
void TdxNavBarViewInfo::AssignDefaultGroupBackgroundStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clAppWorkSpace);
  S->SetBackColor2(clAppWorkSpace);
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clBtnFace);
  S->SetBackColor2(clBtnFace);
  S->GetFont()->SetColor(clBtnText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeader));
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderActiveHotTrackedStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeaderActive));
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderActivePressedStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeaderActive));
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderHotTrackedStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeader));
}
void TdxNavBarViewInfo::AssignDefaultGroupHeaderPressedStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsGroupHeader));
}
void TdxNavBarViewInfo::AssignDefaultHintStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clInfoBk);
  S->SetBackColor2(clInfoBk);
  S->GetFont()->SetColor(clInfoText);
  S->SetHAlignment(haCenter);
}
void TdxNavBarViewInfo::AssignDefaultItemStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->GetFont()->SetColor(clBtnHighlight);
  S->SetHAlignment(haCenter);
}
void TdxNavBarViewInfo::AssignDefaultItemDisabledStyle(TdxNavBarBaseStyle* S) {
  S->Assign(DefaultStyle(dsItem));
  // Must follow Assign, which would otherwise overwrite the colour with the one from the normal
  // item style.
  S->GetFont()->SetColor(clBtnText);
}
void TdxNavBarViewInfo::AssignDefaultItemHotTrackedStyle(TdxNavBarBaseStyle* S) { S->Assign(DefaultStyle(dsItem)); }
void TdxNavBarViewInfo::AssignDefaultItemPressedStyle(TdxNavBarBaseStyle* S) { S->Assign(DefaultStyle(dsItem)); }
void TdxNavBarViewInfo::AssignDefaultDropTargetGroupStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  S->SetBackColor(clHighlight);
  S->SetBackColor2(clHighlight);
  S->SetAlphaBlending(60);
  S->SetAlphaBlending2(60);
}
void TdxNavBarViewInfo::AssignDefaultDropTargetLinkStyle(TdxNavBarBaseStyle* S) {
  S->Reset();
  // One colour is enough, because GetDropTargetLinkColor reads nothing but BackColor from this
  // style.
  S->SetBackColor(clBlack);
}
void TdxNavBarViewInfo::AssignDefaultNavigationPaneHeaderStyle(TdxNavBarBaseStyle* S) { S->Reset(); }

// Fills a single style by index and ignores indexes it doesn't know. A caller that loads all
// defaults has to go through them so that base styles come before the ones copied from them.
void TdxNavBarViewInfo::AssignDefaultStyle(int Index, TdxNavBarBaseStyle* S) {
  switch (Index) {
    case dsBackground:
      AssignDefaultBackgroundStyle(S);
      break;
    case dsButton:
      AssignDefaultButtonStyle(S);
      break;
    case dsButtonPressed:
      AssignDefaultButtonPressedStyle(S);
      break;
    case dsButtonHotTracked:
      AssignDefaultButtonHotTrackedStyle(S);
      break;
    case dsGroupBackground:
      AssignDefaultGroupBackgroundStyle(S);
      break;
    case dsGroupControl:
      AssignDefaultGroupControlStyle(S);
      break;
    case dsGroupHeader:
      AssignDefaultGroupHeaderStyle(S);
      break;
    case dsGroupHeaderActive:
      AssignDefaultGroupHeaderActiveStyle(S);
      break;
    case dsGroupHeaderActiveHotTracked:
      AssignDefaultGroupHeaderActiveHotTrackedStyle(S);
      break;
    case dsGroupHeaderActivePressed:
      AssignDefaultGroupHeaderActivePressedStyle(S);
      break;
    case dsGroupHeaderHotTracked:
      AssignDefaultGroupHeaderHotTrackedStyle(S);
      break;
    case dsGroupHeaderPressed:
      AssignDefaultGroupHeaderPressedStyle(S);
      break;
    case dsHint:
      AssignDefaultHintStyle(S);
      break;
    case dsItem:
      AssignDefaultItemStyle(S);
      break;
    case dsItemDisabled:
      AssignDefaultItemDisabledStyle(S);
      break;
    case dsItemHotTracked:
      AssignDefaultItemHotTrackedStyle(S);
      break;
    case dsItemPressed:
      AssignDefaultItemPressedStyle(S);
      break;
    case dsDropTargetGroup:
      AssignDefaultDropTargetGroupStyle(S);
      break;
    case dsDropTargetLink:
      AssignDefaultDropTargetLinkStyle(S);
      break;
    case dsNavigationPaneHeader:
      AssignDefaultNavigationPaneHeaderStyle(S);
      break;
    default:
      break;
  }
}

// ---- hit tests

TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtCaptionPos(POINT P) {
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoAtPos(P);
  return G && Holds(G->CaptionRect, P) ? G : nullptr;
}

// Everything in the group outside its caption counts as the items area, including the strip beside
// a caption that was shortened for scroll buttons. Together with GetGroupViewInfoAtCaptionPos this
// splits the group with no overlap.
TdxNavBarGroupViewInfo* TdxNavBarViewInfo::GetGroupViewInfoAtItemsPos(POINT P) {
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoAtPos(P);
  return G && !Holds(G->CaptionRect, P) ? G : nullptr;
}

TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoAtPos(POINT P) {
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoAtItemsPos(P);
  if (!G) return nullptr;
  for (int I = 0; I < G->LinkCount(); ++I)
    if (Holds(G->Links(I)->Rect, P)) return G->Links(I);
  return nullptr;
}

TdxNavBarLinkViewInfo* TdxNavBarViewInfo::GetLinkViewInfoAtSelectedPos(POINT P) {
  // Scroll buttons lie on top of the links in the client area, so a point on a button must not
  // select the link beneath it.
  if (IsPtBottomScrollButton(P) || IsPtTopScrollButton(P)) return nullptr;
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoAtPos(P);
  if (!L || !L->GetItem() || !L->GetItem()->IsEnabled()) return nullptr;
  if (IsWholeLinkSensitive()) return L;
  if (Holds(L->ImageRect, P)) return L;
  // The caption is extended to touch the image, so the gap between them reacts as well. With a
  // small image ending at 20 and text starting at 26, x = 23 still hits the link.
  RECT C = L->CaptionRect;
  if (L->UseLargeImages())
    C.top = L->ImageRect.bottom;
  else
    C.left = L->ImageRect.right;
  return Holds(C, P) ? L : nullptr;
}

TdxNavBarItemLink* TdxNavBarViewInfo::GetLinkAtPos(POINT P) {
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoAtPos(P);
  // A link is passed on only while it still has both a group and an item, so callers outside the
  // view don't need to check for these. GetLinkAtSelectedPos and GetDragTarget apply the same
  // rule.
  return L && L->GetLink()->Group() && L->GetLink()->GetItem() ? L->GetLink() : nullptr;
}

TdxNavBarGroup* TdxNavBarViewInfo::GetGroupAtCaptionPos(POINT P) {
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoAtCaptionPos(P);
  // A group that is being destroyed may still have a view info until the next rebuild; it must not
  // be handed out in the meantime.
  return G && !G->GetGroup()->IsDestroying() ? G->GetGroup() : nullptr;
}

TdxNavBarGroup* TdxNavBarViewInfo::GetGroupAtItemsPos(POINT P) {
  TdxNavBarGroupViewInfo* G = GetGroupViewInfoAtItemsPos(P);
  return G && !G->GetGroup()->IsDestroying() ? G->GetGroup() : nullptr;
}

TdxNavBarItemLink* TdxNavBarViewInfo::GetLinkAtSelectedPos(POINT P) {
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoAtSelectedPos(P);
  return L && L->GetLink()->Group() && L->GetLink()->GetItem() ? L->GetLink() : nullptr;
}

// Translates the view infos into groups and links for a drop. The index is returned as found, even
// if a group or link is then filtered out to null, so check Group before using it.
int TdxNavBarViewInfo::GetDragTarget(POINT P, TdxNavBarGroup*& Group, TdxNavBarItemLink*& PrevLink,
                                     TdxNavBarItemLink*& NextLink) {
  TdxNavBarGroupViewInfo* G = nullptr;
  TdxNavBarLinkViewInfo *Next = nullptr, *Prev = nullptr;
  int Index = GetViewInfoAtDragPosition(P, G, Next, Prev);
  Group = G && !G->GetGroup()->IsDestroying() ? G->GetGroup() : nullptr;
  auto Usable = [](TdxNavBarLinkViewInfo* L) -> TdxNavBarItemLink* {
    return L && L->GetLink()->Group() && L->GetLink()->GetItem() ? L->GetLink() : nullptr;
  };
  PrevLink = Usable(Prev);
  NextLink = Usable(Next);
  return Index;
}

// Returns where in the group a dropped link would be inserted, with its neighbours in Prev and
// Next, or -1 if the point is over no group. On a caption the link goes to the front. Rectangles
// are compared by y here; icon view has its own variant that compares by x.
int TdxNavBarViewInfo::GetViewInfoAtDragPosition(POINT P, TdxNavBarGroupViewInfo*& G, TdxNavBarLinkViewInfo*& Next,
                                                 TdxNavBarLinkViewInfo*& Prev) {
  G = nullptr;
  Next = Prev = nullptr;
  G = GetGroupViewInfoAtItemsPos(P);
  if (!G) {
    G = GetGroupViewInfoAtCaptionPos(P);
    if (!G) return -1;
    if (G->LinkCount() > 0) Next = G->Links(0);
    return 0;
  }
  if (G->IsIconView()) return GetViewInfoAtDragPositionWhenIconView(P, G, Next, Prev);
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoAtPos(P);
  if (L) {
    int I = G->IndexOfLink(L);
    // The upper half of a link means "before it", the lower half "after it". For a link at 40..60,
    // y = 49 inserts before and y = 50 after.
    if (P.y < (L->Rect.top + L->Rect.bottom) / 2) {
      if (I > 0) Prev = G->Links(I - 1);
      Next = L;
    } else {
      Prev = L;
      if (I + 1 < G->LinkCount()) Next = G->Links(I + 1);
    }
  } else if (G->LinkCount() > 0) {
    // Over free space, a point above the first link means the front; any other free spot means the
    // end of the group.
    if (P.y < G->Links(0)->Rect.top)
      Next = G->Links(0);
    else
      Prev = G->Links(G->LinkCount() - 1);
  }
  // The result is an index among the group's links, not among the view infos. If only links 0, 2
  // and 4 of five are shown, dropping between the first two gives 2, and dropping after the last
  // gives 5 instead of 3. Zero covers both an empty group and a drop at the front.
  if (Prev && Next) return Next->GetLink()->GetIndex();
  if (Prev) return G->GetGroup()->LinkCount();
  return 0;
}

int TdxNavBarViewInfo::GetViewInfoAtDragPositionWhenIconView(POINT P, TdxNavBarGroupViewInfo*& G,
                                                             TdxNavBarLinkViewInfo*& Next,
                                                             TdxNavBarLinkViewInfo*& Prev) {
  Next = Prev = nullptr;
  TdxNavBarLinkViewInfo* L = GetLinkViewInfoAtPos(P);
  int N = G->LinkCount();
  if (L) {
    int I = G->IndexOfLink(L);
    // Links lie side by side here, so the left and right halves of an icon decide between before
    // and after.
    if (P.x < L->Rect.left + (L->Rect.right - L->Rect.left) / 2) {
      if (I > 0) Prev = G->Links(I - 1);
      Next = L;
    } else {
      Prev = L;
      if (I + 1 < N) Next = G->Links(I + 1);
    }
  } else if (N > 0) {
    if (P.y < G->Links(0)->Rect.top)
      Next = G->Links(0);
    else if (P.y > G->Links(N - 1)->Rect.top)
      Prev = G->Links(N - 1);
    else
      for (int I = 0; I < N; ++I) {
        TdxNavBarLinkViewInfo* C = G->Links(I);
        if (!(C->Rect.top < P.y && P.y < C->Rect.bottom)) continue;
        // Every link of the row that lies left of the point sets the pair, and later ones
        // overwrite earlier ones. With three icons per row, a point right of the first row ends
        // with the third icon as Prev and the fourth as Next.
        if (P.x > C->Rect.right) {
          Prev = C;
          if (I + 1 < N) Next = G->Links(I + 1);
        } else if (P.x < C->Rect.right) {
          Next = C;
          if (I > 0) Prev = G->Links(I - 1);
        }
      }
  }
  if (Prev && Next) return Next->GetLink()->GetIndex();
  if (Prev) return G->GetGroup()->LinkCount();
  return 0;
}

// Searches only groups that have a view info, in display order, and the first match wins if two
// captions share an accelerator.
TdxNavBarGroup* TdxNavBarViewInfo::FindGroupWithAccel(wchar_t CharCode) {
  for (auto& G : FGroups)
    if (IsAccelChar(CharCode, G->GetGroup()->GetCaption())) return G->GetGroup();
  return nullptr;
}

TdxNavBarItemLink* TdxNavBarViewInfo::FindLinkWithAccel(wchar_t CharCode) {
  TdxNavBarItemLink* Found = nullptr;
  for (auto& G : FGroups)
    for (int I = 0; I < G->LinkCount(); ++I) {
      TdxNavBarLinkViewInfo* L = G->Links(I);
      if (L->GetItem() && IsAccelChar(CharCode, L->GetItem()->GetCaption())) {
        Found = L->GetLink();
        break;
      }
    }
  return Found;
}
