// The toolbar window: its sizes on the layout rules, its frame (grip, floating
// caption, close button, sizing edges, mark), its painting and its mouse.
#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Form.h"
#include "framework/Screen.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarDragInfo.h"
#include "suite/bars/BarFadingHelpers.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarQuickControl.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/BarToolbarFrame.h"
#include "suite/bars/BarToolbarLayout.h"
#include "suite/bars/BarUnit.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"

TdxBarControl::TdxBarControl(TComponent* AOwner) : TCustomdxBarControl(AOwner) {
  // The window takes the mouse itself (no framework capture) and its double clicks.
  TControlStyle Style = GetControlStyle();
  Style.Exclude(csCaptureMouse);
  Style.Include(csDoubleClicks);
  SetControlStyle(Style);
  FMarkFader.reset(TdxBarControlMarkFadingHelper::Create(this));
  for (int I = 0; I < 3; ++I) FMDIButtonFaders[I].reset(TdxBarControlMDIButtonFadingHelper::Create(this, I));
}

TdxBarControl::~TdxBarControl() = default;

bool TdxBarControl::CanFadeMark() const { return FadingPainterOf(GetPainter()) && Fader(); }

TdxFadingObjectHelper* TdxBarControl::MarkFadingObject() const { return FMarkFader.get(); }

TdxBarControlMDIButtonFadingHelper* TdxBarControl::MDIButtonFader(int Index) const {
  return Index >= 0 && Index < 3 ? FMDIButtonFaders[Index].get() : nullptr;
}

void TdxBarControl::InvalidateMark() {
  if (TdxBarPainter* P = GetPainter()) P->RedrawMark(this);
}

SIZE ToolbarLinkSize(TdxBarItemLink* Link) {
  TdxBarItemControl* C = Link ? Link->GetControl() : nullptr;
  return C ? SIZE{C->GetWidthInParent(), C->GetHeightInParent()} : SIZE{23, 22};
}

std::vector<TdxToolbarLayoutItem> ToolbarLayoutItemsOf(TdxBarControl* Window, bool Vertical) {
  std::vector<TdxToolbarLayoutItem> Items;
  TdxBarItemLinks* Links = Window->GetItemLinks();
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    SIZE S = ToolbarLinkSize(L);
    // Measuring for another docking style: a control turns when that style's
    // rotation differs from the one it was made for.
    if (TdxBarItemControl* C = L->GetControl()) {
      bool Rotated = C->IsRotated();
      bool TurnsThere = Vertical && Window->GetBar() && Window->GetBar()->GetRotateWhenVertical();
      // Made on a vertical window already, a control shows there as it is now (one
      // that cannot turn stays upright); made on a horizontal one, it will turn.
      bool WillRotate = TurnsThere && (Rotated || !Window->IsVertical());
      if (Rotated != WillRotate) std::swap(S.cx, S.cy);
    }
    TdxToolbarLayoutItem It;
    It.Length = Vertical ? S.cy : S.cx;
    It.Thickness = Vertical ? S.cx : S.cy;
    It.BeginGroup = L->GetBeginGroup();
    if (TdxBarItemControl* C = L->GetControl()) It.Align = C->ActualAlign();
    It.MinLength = It.Length;
    Items.push_back(It);
  }
  return Items;
}

namespace {
// Where the mouse was at the last move a toolbar saw (one cursor for all of them).
POINT ToolbarLastMouse{-32000, -32000};
bool IsVerticalStyle(TdxBarDockingStyle Style) { return Style == dsLeft || Style == dsRight; }

// Every link shown again; the lists are filled afresh only when that changes them.
void ShowEveryLink(TdxBarItemLinks* Links) {
  if (Links && Links->GetRecentLinkLimit() != -1) Links->SetRecentLinkLimit(-1);
}

TdxToolbarLayoutParams WrapParams(TdxBarControl* W, TdxBarDockingStyle Style) {
  TdxToolbarLayoutParams P;
  P.Vertical = IsVerticalStyle(Style);
  P.Wrapping = true;
  P.Docked = Style != dsNone;
  P.MarkExtent = W->MarkExtent();
  P.GroupSeparator = W->GroupSeparatorExtent();
  SIZE Area = W->CaptionButtonAreaSize();
  P.ButtonAreaLength = Area.cx;
  P.ButtonAreaThickness = Area.cy;
  return P;
}

// The wrapped size (width, height) for a length along the window's rows.
SIZE WrappedSize(TdxBarControl* W, TdxBarDockingStyle Style, int Limit) {
  TdxToolbarLayoutParams P = WrapParams(W, Style);
  std::vector<TdxToolbarLayoutItem> Items = ToolbarLayoutItemsOf(W, P.Vertical);
  SIZE Min{W->MinWidthForStyle(Style), W->MinHeightForStyle(Style)};
  if (P.Vertical) std::swap(Min.cx, Min.cy);
  SIZE S = WrapToolbarItems(Items, P, Limit, Min);
  return P.Vertical ? SIZE{S.cy, S.cx} : S;
}

// The narrowest (or lowest) wrapping whose other side still fits Extent: each
// step asks for one pixel less than the last answer, so the walk jumps from one
// row break to the next and ends when the answer no longer shrinks.
SIZE ShrinkToFit(TdxBarControl* W, TdxBarDockingStyle Style, SIZE S, int Extent, bool Narrow) {
  for (;;) {
    SIZE N =
        Narrow ? WrappedSize(W, Style, static_cast<int>(S.cx) - 1) : WrappedSize(W, Style, static_cast<int>(S.cy) - 1);
    if (Narrow ? (N.cx >= S.cx || N.cy > Extent) : (N.cy >= S.cy || N.cx > Extent)) return S;
    S = N;
  }
}
}  // namespace

TdxToolbarLayoutParams TdxBarControl::RowLayoutParams(TdxBarDockingStyle Style, int Length, int Thickness) {
  TdxToolbarLayoutParams P;
  P.Vertical = IsVerticalStyle(Style);
  P.Wrapping = IsFloatingOrMultiLine();
  P.Docked = Style != dsNone;
  P.ClientLength = Length;
  P.ClientThickness = Thickness;
  P.GroupSeparator = GroupSeparatorExtent();
  SIZE Area = CaptionButtonAreaSize();
  P.ButtonAreaLength = Area.cx;
  P.ButtonAreaThickness = Area.cy;
  // A quick-customizing mark always takes its room, so does the one that offers
  // links hidden as less recently used; otherwise only a truncated row shows it.
  TdxBarItemLinks* Links = GetItemLinks();
  bool ShowMark = !FBar || FBar->GetShowMark();
  bool Hidden = Links && Links->ShownLinkCount() < Links->EligibleLinkCount();
  if (!P.Wrapping && ShowMark && (AllowsQuickCustomizing() || Hidden)) P.MarkExtent = MarkSize();
  return P;
}

void TdxBarControl::FitRecentLinks(TdxBarDockingStyle Style, int Extent) {
  TdxBarItemLinks* Links = GetItemLinks();
  TdxBarManager* M = GetBarManager();
  if (!Links) return;
  if (!Links->UsesRecentItems() || (M && M->InDesignMode())) {
    // Personalising switched off shows every link again (those without room are cut).
    ShowEveryLink(Links);
    return;
  }
  auto Fits = [&](int Limit) {
    Links->SetRecentLinkLimit(Limit);
    TdxToolbarLayoutParams P = RowLayoutParams(Style, Extent, 0);
    std::vector<TdxToolbarLayoutItem> Items = ToolbarLayoutItemsOf(this, P.Vertical);
    return !LayoutToolbarItems(Items, P);
  };
  if (Fits(-1)) return;
  // The most recently used links that still fit stay; the first always does.
  int Best = 1;
  for (int Limit = 2; Limit < Links->EligibleLinkCount() && Fits(Limit); ++Limit) Best = Limit;
  Links->SetRecentLinkLimit(Best);
}

// A single row given Extent along it: the links that fit it (the most recently
// used ones of a personalised bar) measured end to end, with the mark and the
// caption-button area, however long Extent is; across, the thickest of them.
SIZE TdxBarControl::RowSizeFor(TdxBarDockingStyle Style, int Extent) {
  const bool Vertical = IsVerticalStyle(Style);
  const SIZE Min{MinWidthForStyle(Style), MinHeightForStyle(Style)};
  const int MinAlong = Vertical ? Min.cy : Min.cx, MinAcross = Vertical ? Min.cx : Min.cy;
  const int Length = std::max(Extent, MinAlong);
  FitRecentLinks(Style, Length);
  TdxToolbarLayoutParams P = RowLayoutParams(Style, Length, 0);
  std::vector<TdxToolbarLayoutItem> Items = ToolbarLayoutItemsOf(this, Vertical);
  // Links cut off bring the mark, and the row gives up its room.
  if (LayoutToolbarItems(Items, P) && P.MarkExtent == 0 && (!FBar || FBar->GetShowMark())) {
    P.MarkExtent = MarkSize();
    LayoutToolbarItems(Items, P);
  }
  int Along = 0, Across = 0;
  bool Any = false;
  for (const TdxToolbarLayoutItem& It : Items) {
    if (!It.Placed) break;
    if (Any && It.BeginGroup) Along += P.GroupSeparator;
    Along += It.Length;
    Across = std::max(Across, It.Thickness);
    Any = true;
  }
  Along += P.MarkExtent + P.ButtonAreaLength;
  if (!Any) Across = MinAcross;
  if (P.ButtonAreaLength > 0) Across = std::max(Across, P.ButtonAreaThickness);
  Along = std::max(Along, MinAlong);
  return Vertical ? SIZE{Across, Along} : SIZE{Along, Across};
}

SIZE TdxBarControl::CalcSizeForWidth(TdxBarDockingStyle Style, int Extent) {
  // Measured with every link; a single row then keeps those that fit.
  ShowEveryLink(GetItemLinks());
  if (!IsFloatingOrMultiLine()) {
    if (Style == dsNone) return SIZE{0, 0};
    if (IsVerticalStyle(Style)) return SIZE{MinWidthForStyle(Style), ContentHeight(Style)};
    return RowSizeFor(Style, Extent);
  }
  if (!IsVerticalStyle(Style)) return WrappedSize(this, Style, Extent);
  return ShrinkToFit(this, Style, WrappedSize(this, Style, ContentHeight(Style)), Extent, false);
}

SIZE TdxBarControl::CalcWrappedSize(TdxBarDockingStyle Style, int Extent) {
  ShowEveryLink(GetItemLinks());
  if (!IsFloatingOrMultiLine()) {
    if (Style == dsNone) return SIZE{0, 0};
    if (!IsVerticalStyle(Style)) return SIZE{ContentWidth(Style), MinHeightForStyle(Style)};
    return RowSizeFor(Style, Extent);
  }
  if (IsVerticalStyle(Style)) return WrappedSize(this, Style, Extent);
  return ShrinkToFit(this, Style, WrappedSize(this, Style, ContentWidth(Style)), Extent, true);
}

void TdxBarControl::RefreshAfterStyleChange() {
  CalcMeasures();
  if (IsFloating() && FBar && FBar->GetVisible() && !FMoving) {
    // The frame of the new look comes with a window made anew (this one goes).
    TdxBar* Bar = FBar;
    Bar->SetVisible(false);
    Bar->SetVisible(true);
    return;
  }
  UpdateDoubleBuffered();
  RecalcFrame();
  Rebuild();
  TdxBarManager* M = GetBarManager();
  if (M && M->HasEnhancedStyle() && GetDockSite()) LinksChanged();
}

void TdxBarControl::Rebuild() {
  CreateItemControls();
  // The controls may have changed size: a docked window has its site lay the rows
  // out again, a floating one takes the size its links now need.
  if (HandleAllocated() && !IsInternalLocked() && !IsMoving()) {
    if (TdxDockControl* Site = GetDockSite()) {
      Site->RebuildLayout();
    } else if (IsFloating()) {
      RECT B = FrameBorders(dsNone);
      SIZE S = CalcSizeForWidth(dsNone, GetClientWidth());
      SetWindowPos(GetHandle(), nullptr, 0, 0, S.cx + B.left + B.right, S.cy + B.top + B.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  PlaceItemLinks();
  TCustomdxBarControl::Rebuild();
}

namespace {
// Posted by a toolbar to itself when another set of its links fits.
constexpr UINT kLinksChanged = WM_APP + 0x68;
}  // namespace

void TdxBarControl::LinksChanged() {
  // Laid out once the message that changed the links is done: the click that used
  // a link may still run on the bar's controls. A mark's popup is filled before it shows.
  if (Kind() == bwkToolbar && HandleAllocated() && IsWindowVisible(GetHandle()))
    PostMessageW(GetHandle(), kLinksChanged, 0, 0);
}

void TdxBarControl::Resize() {
  TCustomdxBarControl::Resize();
  PlaceItemLinks();
}

void TdxBarControl::PlaceItemLinks() {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links || !HandleAllocated()) return;
  RECT Client = QueryClientRect(GetHandle());
  bool Vertical = IsVerticalStyle(GetDockingStyle());
  // A personalised docked row shows the most recently used links it has room for.
  if (!IsFloatingOrMultiLine() && GetDockingStyle() != dsNone && Kind() == bwkToolbar)
    FitRecentLinks(GetDockingStyle(), Vertical ? Client.bottom : Client.right);
  TdxToolbarLayoutParams P = RowLayoutParams(GetDockingStyle(), Vertical ? Client.bottom : Client.right,
                                             Vertical ? Client.right : Client.bottom);
  std::vector<TdxToolbarLayoutItem> Items = ToolbarLayoutItemsOf(this, P.Vertical);
  if (P.Wrapping) {
    P.MarkExtent = MarkExtent();
    WrapToolbarItems(Items, P, P.ClientLength, SIZE{0, 0});
  }
  bool Truncated = LayoutToolbarItems(Items, P);
  if (Truncated && !P.Wrapping && P.MarkExtent == 0) {
    P.MarkExtent = MarkSize();
    LayoutToolbarItems(Items, P);
  }
  // Links hidden as less recently used make the window as truncated as links cut off.
  if (!P.Wrapping && Links->ShownLinkCount() < Links->EligibleLinkCount()) Truncated = true;
  SetTruncated(Truncated);
  for (int I = 0; I < Links->EligibleLinkCount(); ++I)
    if (Links->IndexOfShown(Links->GetEligibleLink(I)) < 0) Links->GetEligibleLink(I)->SetDisplayRect(RECT{0, 0, 0, 0});
  SIZE Button = MDIButtonSize();
  if (P.Vertical) std::swap(Button.cx, Button.cy);
  for (int I = 0; I < 3; ++I)
    FCaptionButtonRects[I] = HasCaptionButtonArea()
                                 ? ToolbarCaptionButtonRect(Items, P, I, ShowsMDIButtons(), Button.cx, Button.cy)
                                 : RECT{0, 0, 0, 0};
  for (int I = 0; I < Links->ShownLinkCount() && I < static_cast<int>(Items.size()); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    const TdxToolbarLayoutItem& It = Items[static_cast<size_t>(I)];
    L->SetRowHeight(It.RowHeight);
    L->SetDisplayRect(It.Rect);
    if (TdxBarItemControl* C = L->GetControl()) {
      C->SetLastInRow(It.LastInRow);
      C->CalcPartRects();
    }
  }
}

RECT TdxBarControl::ItemRectForHitTest(TdxBarItemLink* Link) {
  RECT R = Link->GetItemRect();
  int Row = Link->GetRowHeight();
  if (IsRectEmpty(&R) || Row <= 0) return R;
  if (IsVertical()) {
    R.left -= (Row - (R.right - R.left)) / 2;
    R.right = R.left + Row;
  } else {
    R.top -= (Row - (R.bottom - R.top)) / 2;
    R.bottom = R.top + Row;
  }
  return R;
}

TdxBarItemLink* TdxBarControl::HitTestForDrop(POINT ClientPoint, bool& BeginGroupSide, bool& FirstPart,
                                              bool& Vertical) {
  TdxBarItemLink* Hit = TCustomdxBarControl::HitTestForDrop(ClientPoint, BeginGroupSide, FirstPart, Vertical);
  TdxBarItemLinks* Links = GetItemLinks();
  RECT Client = HandleAllocated() ? GetClientRect() : RECT{0, 0, 0, 0};
  if (Hit || !Links || !PtInRect(&Client, ClientPoint)) return Hit;
  bool Column = IsVertical();
  auto Own = [&](int Index) {
    TdxBarItemControl* C = Links->GetShownLink(Index)->GetControl();
    return C && C->IsOwnItem();
  };
  // The row under the point, found through its last control.
  for (int I = 0, First = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* Link = Links->GetShownLink(I);
    TdxBarItemControl* Control = Link->GetControl();
    if (!Control || !Control->GetLastInRow()) continue;
    int RowFirst = First;
    First = I + 1;
    RECT R = ItemRectForHitTest(Link);
    bool Across = Column ? ClientPoint.x >= R.left && ClientPoint.x < R.right
                         : ClientPoint.y >= R.top && ClientPoint.y < R.bottom;
    if (IsRectEmpty(&R) || !Across) continue;
    // Before a row of left-aligned items the drop goes before its first link, else
    // after its last one; links of others (the MDI child's icon, merged items) take none.
    bool Before = Column ? ClientPoint.y < R.top : ClientPoint.x < R.left;
    TdxBarItemAlign Align = Control->ActualAlign();
    bool ToFirst = Before && (Align == iaLeft || Align == iaClient);
    int Target = -1;
    if (ToFirst) {
      for (int J = RowFirst; J <= I && Target < 0; ++J)
        if (Own(J)) Target = J;
    } else {
      for (int J = I; J >= RowFirst && Target < 0; --J)
        if (Own(J)) Target = J;
    }
    if (Target < 0) return nullptr;
    BeginGroupSide = false;
    FirstPart = ToFirst || (Before && Target == I);
    return Links->GetShownLink(Target);
  }
  return nullptr;
}

// ---- frame

namespace {
enum TLoopStep { lsDispatch, lsTaken, lsEnd };

// A modal loop while Wnd holds the capture (the window's own button and edge
// tracking): Step takes each message, or has it dispatched, or ends the loop. A
// failing GetMessage ends it; WM_QUIT ends it and is posted again.
template <class F>
void CaptureLoop(HWND Wnd, const TcxObjectLinkGuard& Alive, F Step) {
  MSG Msg;
  while (Alive.Alive() && GetCapture() == Wnd) {
    BOOL Got = GetMessageW(&Msg, nullptr, 0, 0);
    if (Got == -1) break;
    if (!Got) {
      PostQuitMessage(static_cast<int>(Msg.wParam));
      break;
    }
    TLoopStep S = Step(Msg);
    if (S == lsEnd) break;
    if (S == lsTaken) continue;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
}
}  // namespace

namespace {
TdxBarCaptionButtons* CaptionButtonsOf(TdxBarControl* W) {
  TdxBar* Bar = W->GetBar();
  TdxBarCaptionButtons* Buttons = Bar ? Bar->GetCaptionButtons() : nullptr;
  return Buttons && Buttons->GetCount() > 0 ? Buttons : nullptr;
}

// A floating caption's own buttons stand at its right end, left of the close
// button, one caption height square each, in window coordinates; a docked
// window shows none.
void LayoutCaptionButtons(TdxBarControl* W) {
  TdxBarCaptionButtons* Buttons = CaptionButtonsOf(W);
  TdxBarPainter* P = W->GetPainter();
  if (!Buttons) return;
  RECT Caption{0, 0, 0, 0};
  if (P && W->IsFloating()) P->FloatingCaptionRect(RECT{0, 0, W->GetWidth(), W->GetHeight()}, Caption);
  int Side = P ? P->SmallCaptionHeight() : 0;
  int Right = Caption.right - (W->HasCloseButton() ? Side : 0);
  // The caption's mark keeps its place: the buttons line up on its far side from
  // the close button when it stands at the right, and stop short of it at the left.
  int Left = Caption.left;
  RECT Mark = W->CaptionMarkButtonRect();
  if (!IsRectEmpty(&Mark)) {
    if (Mark.left - Caption.left > Caption.right - Mark.right)
      Right = std::min<int>(Right, Mark.left);
    else
      Left = Mark.right;
  }
  for (int I = 0; I < Buttons->GetCount(); ++I) {
    RECT R{Right - Side, Caption.top, Right, Caption.bottom};
    if (IsRectEmpty(&Caption) || R.left < Left) R = RECT{0, 0, 0, 0};
    Buttons->GetButton(I)->SetRect(R);
    Right -= Side;
  }
}

// The button's glyph centred in R, its transparent colour left out.
void DrawCaptionButtonGlyph(HDC DC, TdxBarCaptionButton* Button, const RECT& R) {
  TBitmap* Glyph = Button->GetGlyph();
  if (!Glyph || Glyph->GetEmpty()) return;
  HDC Source = Glyph->GetCanvas()->GetHandle();
  int Wd = std::min<int>(Glyph->GetWidth(), R.right - R.left), Ht = std::min<int>(Glyph->GetHeight(), R.bottom - R.top);
  int X0 = R.left + (R.right - R.left - Wd) / 2, Y0 = R.top + (R.bottom - R.top - Ht) / 2;
  COLORREF Transparent = GetPixel(Source, 0, Glyph->GetHeight() - 1);
  for (int Y = 0; Y < Ht; ++Y)
    for (int X = 0; X < Wd; ++X) {
      COLORREF C = GetPixel(Source, X, Y);
      if (C != Transparent) SetPixel(DC, X0 + X, Y0 + Y, Button->GetEnabled() ? C : GetSysColor(COLOR_GRAYTEXT));
    }
}
}  // namespace

bool TdxBarControl::HasCloseButton() const { return IsFloating() && FBar && FBar->CanClose(); }

// A bar set to show no mark shows none, even with links cut off; one that can be
// customized quickly shows it always.
bool TdxBarControl::HasMark() const {
  return (!FBar || FBar->GetShowMark()) && (FTruncated || AllowsQuickCustomizing());
}

// A look without quick customizing still shows chevrons on a bar cut short, and
// they must open the buttons that did not fit.
bool TdxBarControl::HasClickableMark() const {
  TdxBarPainter* P = GetPainter();
  return P && HasMark() && (P->SupportsQuickCustomizing() || FTruncated);
}

RECT TdxBarControl::CloseButtonWindowRect() {
  TdxBarPainter* P = GetPainter();
  if (!P || !HasCloseButton()) return RECT{0, 0, 0, 0};
  RECT Caption;
  P->FloatingCaptionRect(RECT{0, 0, GetWidth(), GetHeight()}, Caption);
  // Where the painter draws it: the caption's right end, a caption height wide.
  return RECT{Caption.right - P->SmallCaptionHeight(), Caption.top, Caption.right, Caption.bottom};
}

bool TdxBarControl::HasCaptionMarkButton() const { return IsFloating() && ShowsFloatingCaption() && HasMark(); }

RECT TdxBarControl::CaptionMarkButtonRect() const {
  TdxBarPainter* P = GetPainter();
  RECT R{0, 0, 0, 0};
  if (P && HasCaptionMarkButton()) P->MarkRect(const_cast<TdxBarControl*>(this), R);
  return R;
}

RECT TdxBarControl::MarkClientRect() {
  TdxBarPainter* P = GetPainter();
  RECT R{0, 0, 0, 0};
  if (!P || !HasMark()) return R;
  if (!IsFloating()) {
    P->MarkRect(this, R);
    return R;
  }
  R = CaptionMarkButtonRect();
  if (IsRectEmpty(&R) || !HandleAllocated()) return R;
  RECT W = QueryWindowRect(GetHandle());
  POINT Origin = ClientPointToScreen(POINT{0, 0});
  OffsetRect(&R, W.left - Origin.x, W.top - Origin.y);
  return R;
}

void TdxBarControl::CreateParams(TCreateParams& Params) {
  // A floating window belongs to its form's window, which must exist to own it.
  if (!GetParent() && GetBarManager())
    if (TWinControl* Owner = GetBarManager()->OwnerControl()) Owner->HandleNeeded();
  TCustomdxBarControl::CreateParams(Params);
  Params.WindowClass.style |= CS_DBLCLKS;
  if (FSpareKind) SpareParams(Params);
}

void TdxBarControl::PaintFrame(HDC DC) {
  TdxBarPainter* P = GetPainter();
  if (!P || !HandleAllocated()) return;
  TFrameDCScope FrameDC(this, DC);
  if (P->PaintsBarFrame()) {
    P->PaintBarFrame(this, DC);
    return;
  }
  RECT W = QueryWindowRect(GetHandle());
  OffsetRect(&W, -W.left, -W.top);
  RECT B = FrameBorders(GetDockingStyle());
  RECT Inner{W.left + B.left, W.top + B.top, W.right - B.right, W.bottom - B.bottom};
  if (EqualRect(&W, &Inner)) return;
  int Saved = SaveDC(DC);
  ExcludeClipRect(DC, Inner.left, Inner.top, Inner.right, Inner.bottom);
  HBRUSH Brush = ToolbarBrush();
  if (IsFloating()) {
    FillRect(DC, &W, Brush);
    P->DrawFloatingBorder(this, DC, Brush, W, Inner);
    RECT Caption;
    P->FloatingCaptionRect(W, Caption);
    P->DrawFloatingCaption(this, DC, Brush, Caption);
    if (TdxBarCaptionButtons* Buttons = CaptionButtonsOf(this)) {
      LayoutCaptionButtons(this);
      for (int I = 0; I < Buttons->GetCount(); ++I) {
        TdxBarCaptionButton* B = Buttons->GetButton(I);
        RECT R = B->GetRect();
        if (IsRectEmpty(&R)) continue;
        int State = B->GetState();
        P->DrawCaptionButtonFace(this, DC, State == cbsPressed ? 2 : State == cbsHot ? 1 : 0, R);
        DrawCaptionButtonGlyph(DC, B, R);
      }
    }
  } else if (FBar && FBar->IsStatusBarLike()) {
    P->FillSizeGripBand(this, DC, Brush, W);
    if (FBar->IsSizeGripVisible()) P->DrawFloatingSizeGrip(this, DC, Brush, W);
  } else {
    // The background fills the frame inside the painter's border; the border is
    // the grip's to draw.
    RECT Border;
    P->BarBorderSizes(this, Border);
    int Ring = SaveDC(DC);
    IntersectClipRect(DC, W.left + Border.left, W.top + Border.top, W.right - Border.right, W.bottom - Border.bottom);
    P->DrawBarBackground(this, DC, clNone, Brush, W, W);
    RestoreDC(DC, Ring);
    if (FBar && FBar->GetBorderStyle() != bbsNone) P->DrawGrip(this, DC, Brush, W);
  }
  RestoreDC(DC, Saved);
}

void TdxBarControl::NCHitTest(TMessage& Message) {
  TCustomdxBarControl::WndProc(Message);
  TdxBarPainter* P = GetPainter();
  if (!P || !HandleAllocated()) return;
  TdxToolbarHitTestInput In;
  In.Framework = Message.Result;
  In.Floating = IsFloating();
  In.Vertical = IsVertical();
  In.Customizing = IsCustomizing();
  In.OwnHitTesting = !(BehaviorFlags() & 0x80);
  POINT Screen{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  RECT W = QueryWindowRect(GetHandle());
  In.Window = POINT{Screen.x - W.left, Screen.y - W.top};
  In.Client = Screen;
  ::ScreenToClient(GetHandle(), &In.Client);
  In.WindowSize = SIZE{W.right - W.left, W.bottom - W.top};
  In.EdgeWidth = P->FloatingFrameWidth();
  In.EdgeHeight = P->FloatingFrameHeight();
  if (TdxBarItemControl* C = ItemControlAtPos(In.Client)) In.FreePoint = !In.Customizing && !C->WantsMouse();
  RECT Mark = MarkHitClientRect();
  In.OnMark = PtInRect(&Mark, In.Client) != 0;
  In.OnMDIButton = CaptionButtonAt(In.Client, 0) >= 0;
  RECT Close = CloseButtonWindowRect();
  In.OnCloseButton = PtInRect(&Close, In.Window) != 0;
  // The caption's own buttons are tracked by the close button's loop; a disabled
  // one is a dead spot there, not a handle to drag the bar by.
  if (TdxBarCaptionButtons* Buttons = In.Floating ? CaptionButtonsOf(this) : nullptr) {
    LayoutCaptionButtons(this);
    if (Buttons->IndexOfButtonAt(In.Window, false) >= 0) In.OnCloseButton = true;
  }
  In.SystemCloseButton = P->SystemHandlesCloseButton();
  if (FBar && FBar->IsSizeGripVisible()) {
    SIZE Grip;
    P->SizeGripExtent(GetBarManager(), Grip);
    RECT C = QueryClientRect(GetHandle());
    RECT G{C.right, C.bottom - Grip.cy, C.right + Grip.cx, C.bottom};
    In.InSizeGrip = PtInRect(&G, In.Client) != 0;
  }
  TdxToolbarHitTestResult R = ToolbarHitTest(In);
  FHitTestCode = R.Code;
  Message.Result = R.Answer;
}

// The loop of the floating caption's buttons (the close button and the bar's own
// ones): pressed while the cursor stays on the button pressed, a release on it
// clicks it: the close button hides the bar and tells the manager once.
void TdxBarControl::TrackCloseButton() {
  TcxObjectLinkGuard Alive(this);
  // A bar inside a popup window ends its use of the keyboard first.
  if (!IsOutsidePopup()) {
    CloseBar();
    if (!Alive.Alive()) return;
  }
  HWND Wnd = GetHandle();
  TdxBarCaptionButtons* Buttons = CaptionButtonsOf(this);
  if (Buttons) LayoutCaptionButtons(this);
  auto Cursor = [&] {
    POINT P;
    GetCursorPos(&P);
    RECT W = QueryWindowRect(Wnd);
    return POINT{P.x - W.left, P.y - W.top};
  };
  // -2 the close button, else the index of the bar's own button.
  auto ButtonAt = [&](POINT P) {
    RECT Close = CloseButtonWindowRect();
    if (PtInRect(&Close, P)) return -2;
    return Buttons ? Buttons->IndexOfButtonAt(P) : -1;
  };
  int Pressed = ButtonAt(Cursor());
  if (Pressed == -1) return;
  auto SetState = [&](int State) {
    if (FCloseButtonState == State) return;
    FCloseButtonState = State;
    SendMessageW(Wnd, WM_NCPAINT, 1, 0);
  };
  auto Show = [&](bool Down) {
    if (Pressed == -2)
      SetState(Down ? (ButtonAt(Cursor()) == -2 ? 2 : 1) : 0);
    else if (Buttons)
      Buttons->UpdateButtonStates(Down ? Cursor() : POINT{-32000, -32000}, Down);
  };
  Show(true);
  SetCapture(Wnd);
  bool Released = false;
  CaptureLoop(Wnd, Alive, [&](const MSG& Msg) {
    if (Msg.message == WM_MOUSEMOVE) {
      Show(true);
      return lsTaken;
    }
    if (Msg.message == WM_LBUTTONUP) {
      Released = ButtonAt(Cursor()) == Pressed;
      return lsEnd;
    }
    return Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE ? lsEnd : lsDispatch;
  });
  if (!Alive.Alive()) return;
  if (GetCapture() == Wnd) ReleaseCapture();
  Show(false);
  if (!Released || !FBar) return;
  if (Pressed >= 0) {
    if (!Buttons || Pressed >= Buttons->GetCount()) return;
    // Inside a popup window, a mark popup of the parent bar closes first.
    if (!IsOutsidePopup())
      if (auto* Parent = dynamic_cast<TdxBarControl*>(GetParentBar())) {
        Parent->ShowHiddenItems(0);
        if (!Alive.Alive()) return;
      }
    Buttons->GetButton(Pressed)->DoClick();
    return;
  }
  TdxBar* Bar = FBar;
  TdxBarManager* M = GetBarManager();
  // Hiding the bar frees this window.
  Bar->SetVisible(false);
  if (M) {
    M->NotifyModified();
    M->DoBarClose(Bar);
  }
}

// A floating edge dragged: the window follows the cursor, each new rectangle
// snapped by WM_SIZING as the system's sizing would; Esc puts it back.
void TdxBarControl::TrackEdge(int Code) {
  TcxObjectLinkGuard Alive(this);
  HWND Wnd = GetHandle();
  RECT Start = QueryWindowRect(Wnd);
  POINT Origin;
  GetCursorPos(&Origin);
  UINT Edge = Code == tbhLeft ? WMSZ_LEFT : Code == tbhRight ? WMSZ_RIGHT : Code == tbhTop ? WMSZ_TOP : WMSZ_BOTTOM;
  auto Apply = [&](const RECT& R) {
    SetWindowPos(Wnd, nullptr, R.left, R.top, R.right - R.left, R.bottom - R.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  SetCapture(Wnd);
  CaptureLoop(Wnd, Alive, [&](const MSG& Msg) {
    if (Msg.message == WM_MOUSEMOVE) {
      POINT P;
      GetCursorPos(&P);
      RECT R = DraggedEdgeRect(Start, Code, POINT{P.x - Origin.x, P.y - Origin.y});
      SendMessageW(Wnd, WM_SIZING, Edge, reinterpret_cast<LPARAM>(&R));
      Apply(R);
      return lsTaken;
    }
    if (Msg.message == WM_LBUTTONUP) return lsEnd;
    if (Msg.message == WM_KEYDOWN && Msg.wParam == VK_ESCAPE) {
      Apply(Start);
      return lsEnd;
    }
    return lsDispatch;
  });
  if (Alive.Alive() && GetCapture() == Wnd) ReleaseCapture();
}

void TdxBarControl::ToggleDocking() {
  TdxBar* Bar = FBar;
  TdxBarManager* M = GetBarManager();
  if (!Bar || !M || M->InDesignMode()) return;
  TdxBarDockingStyle Style = dsNone;
  TdxDockControl* Site = nullptr;
  bool NeverDocked = false;
  if (IsFloating()) {
    Style = Bar->GetDockedDockingStyle();
    NeverDocked = Style == dsNone;
    if (NeverDocked) Style = dsTop;
    Site = Bar->GetDockedDockControl();
    if (!Site) Site = M->GetBars()->FormDockSite(Style);
  }
  if (!M->CanDock(Bar, Style, Site)) return;
  // Hiding the bar frees this window; the bar shows a new one at the new place.
  Bar->SetVisible(false);
  if (Style == dsNone) {
    Bar->SetDockingStyle(dsNone);
  } else {
    Bar->ChangeDocking(Style, Site);
    // A bar that never stood in a row gets a new last row of its own.
    if (NeverDocked) {
      Bar->SetOneOnRow(true);
      Bar->SetRow(Site ? Site->RowCount() : 0);
    }
  }
  Bar->SetVisible(true);
}

// ---- the mark

void TdxBarControl::ShowHiddenItems(int State) {
  if (IsCustomizing() || State == FMarkState) return;
  int Old = FMarkState;
  FMarkState = State;
  if (FMarkFader->CanFadeNow()) {
    if (Old == 0)
      Fader()->FadeIn(FMarkFader.get());
    else if (Old == 1)
      Fader()->FadeOut(FMarkFader.get());
  }
  StopMarkTimer();
  TcxObjectLinkGuard Alive(this);
  if (State == 2)
    OpenMarkPopup();
  else
    CloseMarkPopup();
  if (!Alive.Alive()) return;
  if (FMarkState == 1 && IsFloating()) StartMarkTimer();
  if (TdxBarManager* M = GetBarManager(); M && State != 2) {
    if (State == 1)
      M->RequestHint(true, BarString(dxSBAR_MOREBUTTONS), this);
    else if (!SelectedItemControl())
      M->CancelHint();
  }
  if (TdxBarPainter* P = GetPainter()) P->RedrawMark(this);
}

RECT TdxBarControl::MarkScreenRect() { return ClientRectOnScreen(MarkClientRect()); }

RECT TdxBarControl::MarkHitClientRect() {
  RECT R = MarkClientRect();
  TdxBarPainter* P = GetPainter();
  if (P && !IsFloating() && !IsRectEmpty(&R)) P->MarkHitRect(this, R);
  return R;
}

RECT TdxBarControl::MarkHitScreenRect() { return ClientRectOnScreen(MarkHitClientRect()); }

RECT TdxBarControl::ClientRectOnScreen(const RECT& R) {
  if (IsRectEmpty(&R) || !HandleAllocated()) return R;
  POINT TopLeft = ClientPointToScreen(POINT{R.left, R.top});
  return RECT{TopLeft.x, TopLeft.y, TopLeft.x + (R.right - R.left), TopLeft.y + (R.bottom - R.top)};
}

void TdxBarControl::FillMarkPopupLinks(TdxBarItemLinks* Links) {
  TdxBarItemLinks* Own = GetItemLinks();
  if (!Own) return;
  Links->BeginUpdate();
  // The links cut off and those hidden as less recently used, in the bar's order.
  for (int I = 0; I < Own->EligibleLinkCount(); ++I) {
    TdxBarItemLink* Source = Own->GetEligibleLink(I);
    RECT R = Source->GetItemRect();
    if ((Own->IndexOfShown(Source) >= 0 && !IsRectEmpty(&R)) || !Source->GetItem()) continue;
    TdxBarItemLink* Copy = Links->AddItem(Source->GetItem());
    Copy->Assign(Source);
    Copy->SetSourceLink(Source);
  }
  AddQuickCustomizeItem(Links);
  Links->EndUpdate();
}

void TdxBarControl::OpenMarkPopup() {
  if (!GetBarManager() || !HandleAllocated()) return;
  TdxBarDesignController* Design = BarDesignControllerInstance();
  Design->CloseQuickControl();
  Design->ShowQuickCustomizePopup(this, MarkScreenRect());
  FQuickPopup = Design->GetQuickControl();
  // Nothing to list: the mark stays hot.
  if (!FQuickPopup) FMarkState = 1;
}

void TdxBarControl::WindowPosChanged(const WINDOWPOS& Pos) {
  // The cached themed background was drawn for the old bounds.
  DropBackgroundCache();
  // A mark popup's shadow goes where the popup goes.
  ShadowFollowsWindow(Pos);
  // Wherever the system or the user put the window, the bar keeps its docking and
  // place, so that the next showing and the stored layout find it there. A window
  // not shown yet is still being made and placed from the bar.
  bool Shown = (Pos.flags & SWP_SHOWWINDOW) || (HandleAllocated() && IsWindowVisible(GetHandle()));
  // Nor is one whose links are being reloaded under the manager's update lock.
  TdxBarManager* M = GetBarManager();
  if (FBar && Kind() == bwkToolbar && !IsInternalLocked() && Shown && !(M && M->IsBarsUpdateLocked())) {
    TcxObjectLinkGuard Alive(this);
    if (FBar->GetDockingStyle() != GetDockingStyle() || FBar->GetActualDockControl() != GetDockSite())
      FBar->ChangeDocking(GetDockingStyle(), GetDockSite());
    if (!Alive.Alive()) return;
    StorePositionInBar();
  }
  bool Moved = !(Pos.flags & SWP_NOMOVE), Sized = !(Pos.flags & SWP_NOSIZE);
  if (auto* Popup = dynamic_cast<TdxBarQuickControl*>(FQuickPopup); Popup && (Moved || Sized))
    // The popup stays; its owner (the mark) moved, and its seam follows.
    Popup->FollowOwner(MarkScreenRect());
  // A status bar moved off (or onto) its form's bottom edge loses (or gains) its grip:
  // only its frame changes. (A rebuild here would have its site place it again while
  // it is being placed.)
  if (Moved && !Sized && FBar && FBar->IsSizeGripVisible() != FHasSizeGrip) {
    UpdateDoubleBuffered();
    RecalcFrame();
    Invalidate();
  }
}

void TdxBarControl::CloseMarkPopup() {
  TCustomdxBarControl* Popup = FQuickPopup;
  if (!Popup) return;
  // Forgotten first: the popup's closing must not reset the new state.
  FQuickPopup = nullptr;
  if (GetChildBar() == Popup) SetChildBar(nullptr);
  Popup->CloseBar();
}

void TdxBarControl::MarkPopupClosed(TCustomdxBarControl* Popup) {
  if (Popup != FQuickPopup) return;
  FQuickPopup = nullptr;
  if (GetChildBar() == Popup) SetChildBar(nullptr);
  ShowHiddenItems(0);
}

void TdxBarControl::OpenMarkPopupByKey() {
  if (!HasMark()) return;
  ShowHiddenItems(2);
  TCustomdxBarControl* Popup = FQuickPopup;
  TdxBarItemLinks* Links = Popup ? Popup->GetItemLinks() : nullptr;
  if (TdxBarItemLink* First = Links ? Links->FirstSelectableLink() : nullptr)
    if (First->GetControl()) Popup->SelectAndActivate(First->GetControl());
}

void TdxBarControl::StartMarkTimer() {
  if (!HandleAllocated() || FMarkTimer) return;
  FMarkTimer = SetTimer(GetHandle(), 1, 50, &MarkTimerProc) != 0;
}

void TdxBarControl::StopMarkTimer() {
  if (!FMarkTimer) return;
  FMarkTimer = false;
  if (HandleAllocated()) KillTimer(GetHandle(), 1);
  if (FMarkState == 1) ShowHiddenItems(0);
}

void CALLBACK TdxBarControl::MarkTimerProc(HWND Wnd, UINT Msg, UINT_PTR Id, DWORD Time) {
  (void)Msg, (void)Id, (void)Time;
  auto* W = dynamic_cast<TdxBarControl*>(TWinControl::FindControl(Wnd));
  if (!W) return;
  POINT P;
  GetCursorPos(&P);
  ::ScreenToClient(Wnd, &P);
  RECT Mark = W->MarkHitClientRect();
  if (IsWindowVisible(Wnd) && PtInRect(&Mark, P)) return;
  W->StopMarkTimer();
}

// ---- painting

bool TdxBarControl::GroupSeparatorOf(TdxBarItemLink* L, TdxGroupSeparator& Out) {
  RECT R = L->GetItemRect();
  if (!HandleAllocated() || !L->GetBeginGroup() || IsRectEmpty(&R)) return false;
  const int S = GroupSeparatorExtent();
  const int Mark = IsFloating() ? 0 : MarkExtent();
  const RECT Client = GetClientRect();
  const int H = L->GetRowHeight();
  if (!IsVertical()) {
    if (R.left == 0 && R.top > 0) {
      int Top = R.top - (H - (R.bottom - R.top)) / 2 - S;
      Out = {RECT{0, Top, Client.right - Mark, Top + S}, true};
    } else {
      int Top = R.top - (H - (R.bottom - R.top)) / 2;
      Out = {RECT{R.left - S, Top, R.left, Top + H}, false};
    }
  } else if (R.top > 0) {
    int Left = R.left - (H - (R.right - R.left)) / 2;
    Out = {RECT{Left, R.top - S, Left + H, R.top}, true};
  } else {
    int Left = R.right + (H - (R.right - R.left)) / 2;
    Out = {RECT{Left, 0, Left + S, Client.bottom - Mark}, false};
  }
  return true;
}

std::vector<TdxBarControl::TdxGroupSeparator> TdxBarControl::GroupSeparators() {
  std::vector<TdxGroupSeparator> Out;
  TdxBarItemLinks* Links = GetItemLinks();
  TdxGroupSeparator S;
  for (int I = 1; Links && I < Links->ShownLinkCount(); ++I)
    if (GroupSeparatorOf(Links->GetShownLink(I), S)) Out.push_back(S);
  return Out;
}

RECT TdxBarControl::GroupSeparatorRectOf(TdxBarItemLink* Link, int ShownIndex) {
  TdxGroupSeparator S;
  return ShownIndex > 0 && GroupSeparatorOf(Link, S) ? S.Rect : RECT{0, 0, 0, 0};
}

void TdxBarControl::PaintNonClient(HDC DC) {
  PaintFrame(DC);
  TdxBarManager* M = GetBarManager();
  if (!M || !M->IsAnotherManagerCustomizing() || !HandleAllocated()) return;
  // Another manager's drags pass over the bar, which is hatched as out of reach.
  int Saved = SaveDC(DC);
  RECT W = QueryWindowRect(GetHandle());
  POINT Origin{0, 0};
  ::ClientToScreen(GetHandle(), &Origin);
  RECT C = GetClientRect();
  OffsetRect(&C, Origin.x - W.left, Origin.y - W.top);
  OffsetRect(&W, -W.left, -W.top);
  ExcludeClipRect(DC, C.left, C.top, C.right, C.bottom);
  HatchInactiveBarRect(DC, W);
  RestoreDC(DC, Saved);
}

void TdxBarControl::Paint() {
  if (IsBeingDestroyed()) return;
  TCanvas* Canvas = GetCanvas();
  HDC DC = Canvas->GetHandle();
  RECT Client = GetClientRect();
  UpdateCanvasFont();
  HBRUSH Brush = BackgroundBrush();
  TdxBarPainter* P = GetPainter();
  if (P)
    P->DrawBarWindowBackground(this);
  else
    FillItemBackground(DC, Client, Brush, clNone, true);
  TdxBarItemLinks* Links = GetItemLinks();
  if (!P || !Links) return;
  TcxCanvas* cx = GetPaintCanvas();
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    RECT R = L->GetItemRect();
    if (IsRectEmpty(&R)) continue;
    if (TdxBarItemControl* C = L->GetControl()) C->Paint(cx, R, PaintType());
    DrawDesignFrame(DC, L, R);
  }
  for (const TdxGroupSeparator& S : GroupSeparators()) P->DrawBarSeparator(this, DC, S.Across, Brush, S.Rect);
  for (int I = 0; I < 3; ++I) {
    if (IsRectEmpty(&FCaptionButtonRects[I])) continue;
    if (!FMDIButtonFaders[I]->IsIdle())
      FMDIButtonFaders[I]->PaintFadingFrame(DC, FCaptionButtonRects[I]);
    else
      P->DrawMDIButton(this, I, FCaptionButtonRects[I], DC, CaptionButtonState(I));
  }
  // A floating window's mark is drawn with its caption.
  RECT Mark = IsFloating() ? RECT{0, 0, 0, 0} : MarkClientRect();
  if (!IsRectEmpty(&Mark)) P->DrawMark(this, cx, Brush, Mark);
  // A bar selected while designing is framed as a whole.
  TdxBarManager* M = GetBarManager();
  if (M && M->InDesignMode() && FBar && FBar->IsDesignSelected()) {
    if (BarDesignControllerInstance()->UsesSolidFrame(FBar))
      DrawDoubleFrame(DC, Client, COLOR_WINDOWTEXT);
    else
      DrawDoubleFocusRect(DC, Client);
  }
  // While another manager customizes, its drags pass over the bar: hatched as out of reach.
  if (M && M->IsAnotherManagerCustomizing()) HatchInactiveBarRect(DC, Client);
}

// ---- the main menu's caption buttons

bool TdxBarControl::ShowsMDIButtons() const {
  TdxBarManager* M = GetBarManager();
  if (!IsMainMenuWindow() || !M || !M->IsMDIChildMaximized()) return false;
  HWND Child = ActiveMDIChildWindow();
  return Child && GetSystemMenu(Child, FALSE);
}

bool TdxBarControl::HasCaptionButtonArea() const {
  TdxBarManager* M = GetBarManager();
  return ShowsMDIButtons() || (IsMainMenuWindow() && M && M->GetShowCloseButton());
}

SIZE TdxBarControl::MDIButtonSize() const {
  return SIZE{GetSystemMetrics(SM_CXMENUSIZE) - 2, GetSystemMetrics(SM_CYMENUSIZE) - 4};
}

SIZE TdxBarControl::CaptionButtonAreaSize() const {
  if (!HasCaptionButtonArea()) return SIZE{0, 0};
  SIZE B = MDIButtonSize();
  if (IsVertical()) std::swap(B.cx, B.cy);
  return SIZE{ShowsMDIButtons() ? 3 * B.cx + 2 : B.cx, B.cy};
}

int TdxBarControl::MDIButtonsWidth() const {
  SIZE Area = CaptionButtonAreaSize();
  return IsVertical() ? Area.cy : Area.cx;
}

int TdxBarControl::MDIButtonsHeight() const {
  SIZE Area = CaptionButtonAreaSize();
  return IsVertical() ? Area.cx : Area.cy;
}

RECT TdxBarControl::CaptionButtonRect(int Index) const {
  return Index >= 0 && Index <= 2 ? FCaptionButtonRects[Index] : RECT{0, 0, 0, 0};
}

bool TdxBarControl::IsCaptionButtonEnabled(int Index, UINT Mask) const {
  if (Index == 1 || (Index == 2 && !ShowsMDIButtons())) return true;
  HWND Child = ActiveMDIChildWindow();
  HMENU Menu = Child ? GetSystemMenu(Child, FALSE) : nullptr;
  if (!Menu) return false;
  UINT State = GetMenuState(Menu, static_cast<UINT>(MDIButtonCommand(Index)), MF_BYCOMMAND);
  return State != static_cast<UINT>(-1) && !(State & Mask);
}

int TdxBarControl::CaptionButtonState(int Index) const {
  if (!IsCaptionButtonEnabled(Index, MF_GRAYED)) return 1;
  const TdxCaptionButtonPress& S = CaptionButtonPress();
  if (S.Window != this) return 0;
  if (S.Pressed) return S.PressedIndex != Index ? 0 : S.Hot ? 4 : 3;
  return S.HotIndex == Index ? 2 : 0;
}

int TdxBarControl::CaptionButtonAt(POINT P, UINT Mask) const {
  for (int I = 0; I < 3; ++I)
    if (PtInRect(&FCaptionButtonRects[I], P) && (!Mask || IsCaptionButtonEnabled(I, Mask))) return I;
  return -1;
}

void TdxBarControl::InvalidateCaptionButtons() {
  if (!HandleAllocated()) return;
  for (const RECT& R : FCaptionButtonRects)
    if (!IsRectEmpty(&R)) InvalidateRect(GetHandle(), &R, FALSE);
}

bool TdxBarControl::BeginCaptionButtonPress(POINT P) {
  if (!HasCaptionButtonArea() || IsCustomizing()) return false;
  int Index = CaptionButtonAt(P, MF_GRAYED | MF_DISABLED);
  if (Index < 0) return false;
  CaptionButtonPress() = TdxCaptionButtonPress{this, true, true, Index, Index};
  InvalidateCaptionButtons();
  SetCapture(GetHandle());
  return true;
}

bool TdxBarControl::CaptionButtonMouseMove(POINT P) {
  TdxCaptionButtonPress& S = CaptionButtonPress();
  if (S.Window == this && S.Pressed) {
    bool Hot = PtInRect(&FCaptionButtonRects[S.PressedIndex], P) != 0;
    if (Hot != S.Hot) {
      S.Hot = Hot;
      InvalidateCaptionButtons();
    }
    return true;
  }
  if (!HasCaptionButtonArea() && S.Window != this) return false;
  int Hot = HasCaptionButtonArea() ? CaptionButtonAt(P, MF_GRAYED) : -1;
  if (S.Window != this || S.HotIndex != Hot) {
    int Old = S.Window == this ? S.HotIndex : -1;
    S = TdxCaptionButtonPress{this, false, false, -1, Hot};
    if (Old >= 0) FMDIButtonFaders[Old]->FadeOut();
    if (Hot >= 0) FMDIButtonFaders[Hot]->FadeIn();
    InvalidateCaptionButtons();
  }
  return false;
}

bool TdxBarControl::EndCaptionButtonPress(POINT P) {
  TdxCaptionButtonPress& S = CaptionButtonPress();
  if (S.Window != this || !S.Pressed) return false;
  int Index = S.PressedIndex;
  S.Pressed = S.Hot = false;
  S.PressedIndex = -1;
  // What lies under the release is hot now; nothing when it lies elsewhere.
  S.HotIndex = CaptionButtonAt(P, MF_GRAYED);
  if (GetCapture() == GetHandle()) ReleaseCapture();
  InvalidateCaptionButtons();
  if (!PtInRect(&FCaptionButtonRects[Index], P)) return true;
  // Only a release over the button that was pressed runs it.
  if (ShowsMDIButtons()) {
    if (HWND Child = ActiveMDIChildWindow()) SendMessageW(Child, WM_SYSCOMMAND, MDIButtonCommand(Index), 0);
  } else if (Index == 2) {
    if (TdxBarManager* M = GetBarManager()) M->DoCloseButtonClick();
  }
  return true;
}

void TdxBarControl::CancelCaptionButtonPress() {
  TdxCaptionButtonPress& S = CaptionButtonPress();
  if (S.Window != this || (!S.Pressed && S.HotIndex < 0)) return;
  bool WasPressed = S.Pressed;
  S = TdxCaptionButtonPress{};
  if (WasPressed && GetCapture() == GetHandle()) ReleaseCapture();
  InvalidateCaptionButtons();
}

// ---- mouse

void TdxBarControl::SetHotLink(TdxBarItemLink* Link, POINT P) {
  if (Link != FHotLink) {
    if (FHotLink)
      if (TdxBarItemControl* Old = FHotLink->GetControl()) Old->MouseLeave();
    FHotLink = Link;
    if (Link)
      if (TdxBarItemControl* New = Link->GetControl()) New->MouseEnter(TShiftState{}, P.x, P.y);
  }
  if (Link)
    if (TdxBarItemControl* C = Link->GetControl()) C->MouseMove(TShiftState{}, P.x, P.y);
}

// A leave from the client area may come after the mouse reached the caption's
// buttons in the frame; the cursor says where it really is.
POINT TdxBarControl::CursorOverCaption() {
  POINT P{-32000, -32000};
  if (GetCursorPos(&P) && HandleAllocated() && WindowFromPoint(P) != GetHandle()) P = POINT{-32000, -32000};
  return P;
}

void TdxBarControl::TrackCaptionHover(POINT Screen) {
  if (!HandleAllocated()) return;
  RECT W = QueryWindowRect(GetHandle());
  POINT InWindow{Screen.x - W.left, Screen.y - W.top};
  if (TdxBarCaptionButtons* Buttons = IsFloating() ? CaptionButtonsOf(this) : nullptr)
    Buttons->UpdateButtonStates(InWindow, false);
  RECT CloseRect = CloseButtonWindowRect();
  int Close = (FHitTestCode == tbhClose || FHitTestCode == tbhSystem) && PtInRect(&CloseRect, InWindow) ? 1 : 0;
  if (Close != FCloseButtonState && HasCloseButton()) {
    FCloseButtonState = Close;
    SendMessageW(GetHandle(), WM_NCPAINT, 1, 0);
  }
}

void TdxBarControl::TrackMouseLeave() {
  // The manager watches the window the mouse is in: leaves the system does not
  // report (the form deactivated, the keys taking over) reach it that way.
  if (TdxBarManager* M = GetBarManager(); M && !M->IsMouseLeaveTracked(this)) M->TrackMouseLeave(this);
  if (FMouseTracked || !HandleAllocated()) return;
  TRACKMOUSEEVENT T{sizeof(T), TME_LEAVE, GetHandle(), 0};
  FMouseTracked = TrackMouseEvent(&T) != 0;
}

void TdxBarControl::MouseLeave() {
  SetHotLink(nullptr, POINT{-1, -1});
  TcxObjectLinkGuard Alive(this);
  if (!IsActive() && SelectedItemControl()) {
    ChangeSelectedControl(nullptr);
    if (!Alive.Alive()) return;
    Invalidate();
  }
  if (FMarkState == 1 && !IsFloating()) ShowHiddenItems(0);
  if (!Alive.Alive()) return;
  if (!IsActive() && !CaptionButtonPress().Pressed) CancelCaptionButtonPress();
  TrackCaptionHover(CursorOverCaption());
}

void TdxBarControl::SetActive(bool Value) {
  if (Value == IsActive()) return;
  TdxBarManager* M = GetBarManager();
  TCustomdxBarControl::SetActive(Value);
  if (Value) {
    if (M) M->SetFocusedBarControl(this);
    return;
  }
  if (M && M->GetFocusedBarControl() == this) M->SetFocusedBarControl(nullptr);
  SetPressed(false);
  HWND Focus = FFocusBeforeActivation;
  FFocusBeforeActivation = nullptr;
  if (!IsBeingDestroyed()) {
    SetSelectedLink(nullptr);
    if (HandleAllocated()) Invalidate();
    // A resting mouse sends no move: the window under it is asked to hot-track now.
    PostMouseMoveUnderCursor();
  }
  // The focus goes back where it was when the bar became active (its form still active).
  if (Focus && Focus != GetFocus() && IsWindow(Focus) && IsWindowVisible(Focus) && IsOwnAppActive() &&
      IsFormActive(HostForm()))
    ::SetFocus(Focus);
}

TCustomForm* TdxBarControl::HostForm() const {
  if (TdxDockControl* Site = GetDockSite()) return Site->GetAnyParentForm();
  TdxBarManager* M = GetBarManager();
  return M ? M->NearestOwnerForm() : nullptr;
}

TCustomForm* TdxBarControl::MainFormOfSite() const {
  if (TdxDockControl* Site = GetDockSite()) return Site->GetMainForm();
  TdxBarManager* M = GetBarManager();
  return M ? M->OwnerChildOrTopForm() : nullptr;
}

bool TdxBarControl::IsOutsidePopup() { return HostPopupWindowOf(this, true) == nullptr; }

bool TdxBarControl::IsOwnerFormActive() const {
  TdxBarManager* M = GetBarManager();
  TWinControl* Owner = M ? M->OwnerControl() : nullptr;
  HWND Active = GetActiveWindow();
  if (!Owner || !Owner->HandleAllocated() || !Active) return false;
  return Active == Owner->GetHandle() || IsChild(Owner->GetHandle(), Active);
}

void TdxBarControl::SelectAndActivate(TdxBarItemControl* Control) {
  TcxObjectLinkGuard Alive(this);
  // A bar the mouse rests on gives up its hover selection: the keys work here now.
  if (POINT Cursor; GetCursorPos(&Cursor))
    if (auto* Under = dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(WindowFromPoint(Cursor)));
        Under && Under != this) {
      Under->HandleMouseLeave();
      if (!Alive.Alive()) return;
    }
  CancelModeOfActiveForm();
  if (!Alive.Alive()) return;
  FFocusBeforeActivation = GetFocus();
  TdxBarManager* M = GetBarManager();
  // Its form comes to the front with the bar's keyboard use; not for a mark popup of
  // the focused bar, nor for a bar inside a popup window (activating the form would close it).
  bool PopupOfFocused =
      Kind() == bwkQuickCustomizing && M && GetParentBar() && M->GetFocusedBarControl() == GetParentBar();
  if (M && !M->IsCustomizing() && !PopupOfFocused && IsOutsidePopup())
    if (TCustomForm* Form = MainFormOfSite(); Form && Form->HandleAllocated() && !IsFormActive(Form)) {
      SetWindowZOrder(Form->GetHandle(), HWND_TOP, true);
      if (!Alive.Alive()) return;
    }
  TCustomdxBarControl::SelectAndActivate(Control);
}

void TdxBarControl::DoClose() {
  // The menu open from the bar closes with it: none stays up without its opener.
  TcxObjectLinkGuard Alive(this);
  if (TCustomdxBarControl* Child = GetChildBar(); Child && IsBarControlAlive(Child)) {
    Child->CloseBar();
    if (!Alive.Alive()) return;
  }
  TCustomdxBarControl::DoClose();
}

void TdxBarControl::ActivateOwnerForPress() {
  // A floating bar takes no activation itself (MA_NOACTIVATE), yet a press on it
  // is a use of its form; a manager that hides floating bars with an inactive form
  // leaves that to the form.
  TdxBarManager* M = GetBarManager();
  if (!M || !IsFloating() || M->GetHideFloatingBarsWhenInactive()) return;
  if (TWinControl* Owner = M->OwnerControl(); Owner && Owner->HandleAllocated())
    ActivateTopLevelWindowOf(Owner->GetHandle());
}

bool TdxBarControl::IsOverSizingEdge(POINT P) const {
  if (!IsCustomizing()) return false;
  TdxBarItemControl* Control = DesignSelectedControl();
  return Control && Control->IsSizingPoint(P);
}

void TdxBarControl::EndItemResize(bool Apply) {
  FResizingItem = false;
  TcxObjectLinkGuard Alive(this);
  if (TdxBarItemControl* Control = DesignSelectedControl()) Control->EndSizing(Apply);
  if (Alive.Alive() && HandleAllocated() && GetCapture() == GetHandle()) ReleaseCapture();
}

bool TdxBarControl::PressWithMenuOpen(TdxBarItemControl* Control) {
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(GetChildBar());
  if (!Menu || !IsActive() || !dynamic_cast<TdxBarSubItemControl*>(Control) || IsCustomizing()) return false;
  TcxObjectLinkGuard Alive(this);
  if (Menu->GetOwnerControl() == Control) {
    // A click on the entry of the menu that shows closes the menus and gives the
    // keys back, however the menu opened (the mouse may have opened it on its way):
    // on the release there, as a drag on into the menu chooses an entry instead.
    FTitleClosingOnRelease = Control->GetItemLink();
    Menu->NoteShownUnderPress();
    return true;
  }
  // Another entry's menu takes the open one's place, as the mouse moving there does.
  Menu->CloseByEscape();
  if (Alive.Alive()) OpenEntry(Control, true);
  return true;
}

void TdxBarControl::CarryPressIntoOpenedWindows() {
  // A menu that unfolds may not show yet.
  auto Opened = [](TCustomdxBarControl* W) { return W && IsBarControlAlive(W) && W->HandleAllocated(); };
  if (!(Opened(GetChildBar()) || Opened(FQuickPopup)) || !HandleAllocated() || !(GetKeyState(VK_LBUTTON) & 0x8000))
    return;
  SetCapture(GetHandle());
  FCarryingPress = GetCapture() == GetHandle();
}

bool TdxBarControl::PassCarriedPress(UINT Msg, WPARAM Keys, POINT P) {
  if (!FCarryingPress || (Msg != WM_MOUSEMOVE && Msg != WM_LBUTTONUP) || !HandleAllocated()) return false;
  if (GetCapture() != GetHandle()) {
    FCarryingPress = false;
    return false;
  }
  // The deepest window opened from this one under the point: a nested menu lies
  // above the menu it opened from.
  const POINT Screen = ClientPointToScreen(P);
  TCustomdxBarControl* Target = nullptr;
  for (TCustomdxBarControl* First : {GetChildBar(), FQuickPopup})
    for (TCustomdxBarControl* W = First; W && IsBarControlAlive(W); W = W->GetChildBar()) {
      RECT R;
      if (W->HandleAllocated() && IsWindowVisible(W->GetHandle()) && GetWindowRect(W->GetHandle(), &R) &&
          PtInRect(&R, Screen))
        Target = W;
    }
  if (!Target) return false;
  TcxObjectLinkGuard Alive(this);
  if (Msg == WM_LBUTTONUP) {
    FCarryingPress = false;
    FTitleClosingOnRelease = nullptr;
    ReleaseCapture();
    if (!Alive.Alive()) return true;
    SetPressed(false);
    Invalidate();
  }
  POINT Client = Screen;
  ::ScreenToClient(Target->GetHandle(), &Client);
  SendMessageW(Target->GetHandle(), Msg, Keys, MAKELPARAM(Client.x, Client.y));
  return true;
}

bool TdxBarControl::HandleMouse(TMessage& Message) {
  UINT Msg = Message.Msg;
  POINT P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
  if (PassCarriedPress(Msg, Message.WParam, P)) return true;
  TcxObjectLinkGuard Alive(this);
  if ((Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK) && !FSwallowNextClick) {
    ActivateOwnerForPress();
    if (!Alive.Alive()) return true;
  }
  // The item under the mouse hears each press and release first.
  if (!FSwallowNextClick && !FResizingItem) {
    PassMouseButtonToItem(Msg, Message.WParam, P);
    if (!Alive.Alive()) return true;
  }
  if (BarDesignControllerInstance()->HandleDesignRightButton(this, Msg, P)) return true;
  switch (Msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      // A right press ends a press of the left button and the keyboard's use of the
      // bar elsewhere; the bar's popup then opens (the toolbars list at run time).
      if (GetCapture() == GetHandle()) ReleaseCapture();
      if (ItemControlAtPos(P) != SelectedItemControl()) {
        DeactivateIfFocused();
        if (!Alive.Alive()) return true;
      }
      if (PopupOnRightDown(true)) DesignPopup();
      return true;
    }
    case WM_RBUTTONUP:
      if (PopupOnRightDown(false)) DesignPopup();
      return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (Message.WParam == HTCLOSE) {
        ActivateOwnerForPress();
        if (!Alive.Alive()) return true;
        TrackCloseButton();
        return true;
      }
      if (IsFloating() && (FHitTestCode == tbhLeft || FHitTestCode == tbhRight || FHitTestCode == tbhTop ||
                           FHitTestCode == tbhBottom)) {
        TrackEdge(FHitTestCode);
        return true;
      }
      // A docked status bar's grip answers as its form's sizing corner; left to
      // the window system, the press would size the bar itself.
      if (Message.Msg == WM_NCLBUTTONDOWN && FHitTestCode == tbhSizeGrip && !IsFloating()) {
        if (TCustomForm* Form = GetParentForm(); Form && Form->HandleAllocated()) {
          SendMessageW(Form->GetHandle(), WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, Message.LParam);
          return true;
        }
      }
      return false;
    case WM_LBUTTONDBLCLK:
      if (FSwallowNextClick) return true;
      if (FHitTestCode == tbhDrag) {
        ToggleDocking();
        return true;
      }
      if (!IsCustomizing() && HandleItemDblClick(P)) return true;
      [[fallthrough]];
    case WM_LBUTTONDOWN: {
      TakeOuterPressRelease();
      FTitleClosingOnRelease = nullptr;
      if (FSwallowNextClick) return true;
      if (BeginCaptionButtonPress(P)) return true;
      if (FHitTestCode == tbhClose) {
        TrackCloseButton();
        return true;
      }
      if (FHitTestCode == tbhDrag) {
        if (IsActive()) CloseBar();
        if (Alive.Alive() && FBar && FBar->GetManagerBars()) FBar->GetManagerBars()->TrackBarDrag(this);
        return true;
      }
      if (Msg == WM_LBUTTONDOWN && IsOverSizingEdge(P)) {
        FResizingItem = true;
        DesignSelectedControl()->StartSizing(P);
        SetCapture(GetHandle());
        // No cursor message comes while the window holds the mouse.
        ::SetCursor(Screen->GetCursors(crdxBarEditSizing));
        return true;
      }
      if (BarDesignControllerInstance()->HandleDesignLeftButton(this, P) || BeginCustomizingDrag(this, P)) return true;
      RECT Mark = MarkHitClientRect();
      if (HasClickableMark() && PtInRect(&Mark, P)) {
        ShowHiddenItems(FMarkState == 2 ? 1 : 2);
        if (Alive.Alive()) CarryPressIntoOpenedWindows();
        return true;
      }
      if (FMarkState == 2) {
        ShowHiddenItems(0);
        if (!Alive.Alive()) return true;
      }
      TdxBarItemControl* Control = ItemControlAtPos(P);
      if (!Control || !Control->IsEnabled() || !Control->WantsMouse()) {
        if (IsActive() || GetChildBar()) CloseBar();
        return true;
      }
      SetHotLink(Control->GetItemLink(), P);
      if (PressWithMenuOpen(Control)) {
        if (Alive.Alive()) CarryPressIntoOpenedWindows();
        return true;
      }
      bool WasSelected = IsActive() && SelectedItemControl() == Control;
      TcxObjectLinkGuard ControlAlive(Control);
      if (IsActive()) {
        bool Handled = false;
        Control->ActiveBarMouseDown(WasSelected, Handled);
        if (!Alive.Alive() || !ControlAlive.Alive() || Handled) return true;
      }
      if (SelectedItemControl() != Control || !IsActive()) SelectAndActivate(Control);
      SetPressed(true);
      // A menu the click opens unfolds (one opened by the keys shows at once).
      auto* Button = dynamic_cast<TdxBarButtonLikeControl*>(SelectedItemControl());
      TcxObjectLinkGuard ButtonAlive(Button);
      if (Button) Button->SetShowAnimation(true);
      Control->ClickControl(true, 0);
      if (!Alive.Alive()) return true;
      if (Button && ButtonAlive.Alive()) Button->SetShowAnimation(false);
      // A button is clicked on its release over it; a control that opened a
      // window (a menu) leaves the mouse to that window.
      if (ControlAlive.Alive() && !Control->OpenedWindow() && !Control->IsDroppedDown() && !Control->IsWindowControl())
        SetCapture(GetHandle());
      else if (ControlAlive.Alive() && Control->OpenedWindow())
        CarryPressIntoOpenedWindows();
      Invalidate();
      return true;
    }
    case WM_LBUTTONUP: {
      if (FResizingItem) {
        EndItemResize(true);
        return true;
      }
      if (FSwallowNextClick) {
        FSwallowNextClick = false;
        return true;
      }
      if (EndCaptionButtonPress(P)) return true;
      bool Captured = GetCapture() == GetHandle();
      if (Captured) ReleaseCapture();
      if (TdxBarItemLink* Title = std::exchange(FTitleClosingOnRelease, nullptr)) {
        TdxBarItemControl* Under = ItemControlAtPos(P);
        if (Under && Under->GetItemLink() == Title && GetChildBar()) CloseBar();
        return true;
      }
      if (!GetPressed()) {
        // A press on the mark dragged into its popup and released on a button the
        // mouse lit runs it.
        if (TakeOuterPressRelease() && !Captured) {
          TdxBarItemControl* Under = ItemControlAtPos(P);
          if (Under && Under == SelectedItemControl() && Under->IsEnabled() && !Under->OpenedWindow()) {
            Under->ExecuteClick(true);
            return true;
          }
        }
        return Captured;
      }
      SetPressed(false);
      TdxBarItemControl* Selected = SelectedItemControl();
      TdxBarItemControl* Under = ItemControlAtPos(P);
      if (Selected && Selected == Under && Selected->IsEnabled()) {
        Selected->ExecuteClick(true);
        if (!Alive.Alive()) return true;
      }
      if (IsActive() && !GetChildBar()) CloseBar();
      if (Alive.Alive()) Invalidate();
      return true;
    }
    case WM_MOUSEMOVE: {
      if (FResizingItem) {
        if (TdxBarItemControl* Control = DesignSelectedControl()) Control->DoSizing(P);
        return true;
      }
      TrackMouseLeave();
      if (CaptionButtonMouseMove(P)) return true;
      // A docked bar of a form out of use (not active, the active window elsewhere)
      // takes no hot tracking: the mouse counts as outside it.
      if (!IsFloating() && !IsActive() && !IsFormActive(HostForm()) && !IsOwnerFormActive()) {
        SetHotLink(nullptr, P);
        if (SelectedItemControl()) {
          ChangeSelectedControl(nullptr);
          if (!Alive.Alive()) return true;
          Invalidate();
        }
        return false;
      }
      // A move where the cursor already was (hot tracking started again) moves no
      // open menu to the entry under a resting mouse.
      const POINT Screen = ClientPointToScreen(P);
      const bool Moved = Screen.x != ToolbarLastMouse.x || Screen.y != ToolbarLastMouse.y;
      ToolbarLastMouse = Screen;
      const bool Retracking = FRetrackPending;
      FRetrackPending = false;
      TdxBarItemControl* Control = ItemControlAtPos(P);
      SetHotLink(Control ? Control->GetItemLink() : nullptr, P);
      // An edit being typed in keeps the selection, wherever the mouse goes.
      if (ManagerSelectionIsEditing()) return false;
      TdxBarItemControl* Pick = Control && Control->CanSelectByMouse() ? Control : nullptr;
      TdxBarItemControl* Selected = SelectedItemControl();
      if ((GetCapture() != GetHandle() || FCarryingPress) && Pick != Selected) {
        TCustomdxBarControl* Child = GetChildBar();
        if (!Child) {
          if (!IsActive() || Control) {
            // Hot tracking started again under a resting mouse (after a press or
            // the keys) brings no hint back: that waits for the mouse to move.
            FSelectingWithoutHint = Retracking;
            ChangeSelectedControl(Pick);
            if (!Alive.Alive()) return true;
            FSelectingWithoutHint = false;
            NoteSelectionOutsideQuickControl(this, Pick);
            Invalidate();
          }
        } else if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(Child);
                   Moved && Menu && Pick && IsActive() && Selected && Selected->OpenedWindow() == Menu) {
          // A menu bar with a menu open opens the menu of the entry under the mouse
          // in its place; empty space keeps the open one.
          Menu->CloseByEscape();
          if (!Alive.Alive()) return true;
          OpenEntry(Pick, true);
          if (!Alive.Alive()) return true;
        }
      }
      RECT Mark = MarkHitClientRect();
      if (FMarkState != 2 && HasClickableMark() && !IsRectEmpty(&Mark)) ShowHiddenItems(PtInRect(&Mark, P) ? 1 : 0);
      TrackCaptionHover(ClientPointToScreen(P));
      return false;
    }
    case WM_NCMOUSEMOVE:
      // Where the system keeps the close button, the caption's buttons lie in the
      // frame: hovering them comes as frame moves, and leaving as a frame leave.
      if (!IsFloating()) return false;
      if (!FFrameMouseTracked) {
        TRACKMOUSEEVENT T{sizeof(T), TME_LEAVE | TME_NONCLIENT, GetHandle(), 0};
        FFrameMouseTracked = TrackMouseEvent(&T) != 0;
      }
      TrackCaptionHover(P);
      return false;
    case WM_NCMOUSELEAVE:
      FFrameMouseTracked = false;
      if (!CaptionButtonPress().Pressed) TrackCaptionHover(CursorOverCaption());
      return false;
    case WM_MOUSELEAVE:
      FMouseTracked = false;
      // The mouse that really left comes back as a move, even to the same point.
      if (POINT Now; GetCursorPos(&Now) && HandleAllocated()) {
        RECT R = QueryWindowRect(GetHandle());
        if (!PtInRect(&R, Now)) ToolbarLastMouse = POINT{-32000, -32000};
      }
      if (TdxBarManager* M = GetBarManager()) M->UntrackMouseLeave(this);
      MouseLeave();
      return false;
    default:
      return false;
  }
}

namespace {
BOOL CALLBACK MeetsWorkArea(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
  auto* Probe = reinterpret_cast<std::pair<RECT, bool>*>(Data);
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  RECT Common;
  if (GetMonitorInfoW(Monitor, &Info) && IntersectRect(&Common, &Probe->first, &Info.rcWork)) Probe->second = true;
  return !Probe->second;
}

// A floating window about to leave every monitor's work area is moved back, on each
// axis it left, into the work area under the cursor, so that its caption stays
// within reach.
void KeepReachable(HWND Wnd, WINDOWPOS& Pos) {
  if ((Pos.flags & (SWP_NOMOVE | SWP_NOSIZE)) == (SWP_NOMOVE | SWP_NOSIZE)) return;
  RECT Now = QueryWindowRect(Wnd);
  RECT R = Now;
  if (!(Pos.flags & SWP_NOMOVE)) OffsetRect(&R, Pos.x - Now.left, Pos.y - Now.top);
  if (!(Pos.flags & SWP_NOSIZE)) {
    R.right = R.left + Pos.cx;
    R.bottom = R.top + Pos.cy;
  }
  std::pair<RECT, bool> Probe{R, false};
  EnumDisplayMonitors(nullptr, nullptr, &MeetsWorkArea, reinterpret_cast<LPARAM>(&Probe));
  if (Probe.second) return;
  POINT Cursor{0, 0};
  GetCursorPos(&Cursor);
  POINT P = TdxBarControl::KeepFloatingInWorkArea(R, MonitorWorkAreaAt(Cursor));
  Pos.x = P.x;
  Pos.y = P.y;
  Pos.flags &= ~SWP_NOMOVE;
}
}  // namespace

void TdxBarControl::UpdateAlphaBlend() {
  if (!FBar) return;
  // A child window cannot be layered: docked windows stay opaque.
  BYTE Alpha = FMoving || IsFloating() ? FBar->GetAlphaBlendValue() : 255;
  HWND Wnd = FMoving ? FFloatingHandle : HandleAllocated() ? GetHandle() : nullptr;
  SetWindowAlphaBlend(Wnd, Alpha);
}

void TdxBarControl::ApplyAlphaBlend(std::uint8_t Value) {
  (void)Value;
  UpdateAlphaBlend();
}

void TdxBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCCALCSIZE:
      if (Message.LParam) {
        if (!FSwappingHandle) FHasSizeGrip = FBar && FBar->IsSizeGripVisible();
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        RECT B = FrameBorders(GetDockingStyle());
        R->left += B.left;
        R->top += B.top;
        R->right = std::max(R->left, R->right - B.right);
        R->bottom = std::max(R->top, R->bottom - B.bottom);
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      if (HandleAllocated()) {
        HDC DC = GetWindowDC(GetHandle());
        PaintNonClient(DC);
        ReleaseDC(GetHandle(), DC);
      }
      Message.Result = 0;
      return;
    case WM_PRINT:
      PrintWithFrame(reinterpret_cast<HDC>(Message.WParam), static_cast<UINT>(Message.LParam));
      Message.Result = 0;
      return;
    case WM_NCHITTEST:
      NCHitTest(Message);
      return;
    case kLinksChanged:
      if (!IsBarsUpdateLocked()) Rebuild();
      return;
    case WM_MOUSEACTIVATE:
      // A floating bar under another comes to the top on a click, still without activation.
      TCustomdxBarControl::WndProc(Message);
      if (IsFloating() && !IsActive() && HandleAllocated())
        SetWindowPos(GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_SETCURSOR:
      if (POINT Cursor; FResizingItem || (GetCursorPos(&Cursor) && IsOverSizingEdge(ScreenPointToClient(Cursor)))) {
        ::SetCursor(Screen->GetCursors(crdxBarEditSizing));
        Message.Result = 1;
        return;
      }
      // Over the grip of a bar that can be dragged: the four-way arrow.
      if (LOWORD(Message.LParam) == HTCLIENT && FHitTestCode == tbhDrag && !IsFloating() && CanDock() && !IsMoving()) {
        POINT P;
        GetCursorPos(&P);
        ::ScreenToClient(GetHandle(), &P);
        if (IsVertical() ? P.y < 0 : P.x < 0) {
          ::SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_KEYDOWN: {
      TcxObjectLinkGuard Alive(this);
      WORD Key = static_cast<WORD>(Message.WParam);
      TShiftState Shift;
      if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
      if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
      if (Message.LParam & (1 << 29)) Shift.Include(ssAlt);
      KeyDown(Key, Shift);
      if (Alive.Alive()) Message.Result = 0;
      return;
    }
    case CM_FONTCHANGED:
      // The bar's font, its rotation or the docking style changed.
      UpdateCanvasFont();
      if (HandleAllocated()) {
        CalcMeasures();
        if (!IsInternalLocked()) {
          SetSelectedLink(nullptr);
          Rebuild();
        }
      }
      break;
    case WM_WINDOWPOSCHANGING:
      if (IsFloating() && Message.LParam) KeepReachable(GetHandle(), *reinterpret_cast<WINDOWPOS*>(Message.LParam));
      break;
    case WM_GETMINMAXINFO:
      TCustomdxBarControl::WndProc(Message);
      if (Message.LParam) {
        auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        Info->ptMinTrackSize = POINT{10, 10};
        Info->ptMaxTrackSize = Info->ptMaxSize = Info->ptMaxPosition = POINT{30000, 30000};
      }
      return;
    case WM_CANCELMODE:
      CancelCaptionButtonPress();
      break;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(Message.LParam) != GetHandle()) FCarryingPress = false;
      TCustomdxBarControl::WndProc(Message);
      if (FResizingItem && reinterpret_cast<HWND>(Message.LParam) != GetHandle()) EndItemResize(false);
      return;
    case WM_DESTROY:
      StopMarkTimer();
      if (CaptionButtonPress().Window == this) CaptionButtonPress() = TdxCaptionButtonPress{};
      break;
    default:
      if ((Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK) ||
          (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) || Message.Msg == WM_MOUSELEAVE ||
          Message.Msg == WM_NCMOUSELEAVE) {
        // Outside the active chain the base drops the message; inside it the
        // window's own handling comes first.
        if (Message.Msg != WM_MOUSELEAVE && Message.Msg != WM_NCMOUSELEAVE && !IsInActiveChain()) return;
        TcxObjectLinkGuard Alive(this);
        // Presses and releases go through the framework first (its mouse events).
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK || Message.Msg == WM_LBUTTONUP) {
          TCustomdxBarControl::WndProc(Message);
          if (Alive.Alive()) HandleMouse(Message);
          return;
        }
        if (HandleMouse(Message)) return;
        if (!Alive.Alive()) return;
      }
      break;
  }
  TCustomdxBarControl::WndProc(Message);
  if (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam && !IsBeingDestroyed()) {
    WindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(Message.LParam));
    return;
  }
  // The window made at its final size hears no resize: its links are placed here.
  if (Message.Msg == WM_SIZE && !IsBeingDestroyed()) {
    // The painter may shape the window to its new size.
    if (TdxBarPainter* P = GetPainter(); P && HandleAllocated()) {
      RECT W = QueryWindowRect(GetHandle());
      P->AdjustBarWindowRegion(GetHandle(), RECT{0, 0, W.right - W.left, W.bottom - W.top}, true);
    }
    PlaceItemLinks();
    return;
  }
  if (Message.Msg == WM_DESTROY) {
    // A floating window dies with its owner form's window when that one is made
    // again: the manager shows the bar again once the form's window is back.
    // Only then: a window made again for docking dies with its form standing.
    TdxBarManager* M = GetBarManager();
    TCustomForm* Owner = M ? M->OwnerChildOrTopForm() : nullptr;
    if (FBar && M && IsFloating() && !IsInternalLocked() && FBar->GetVisible() && !M->IsDestroying() &&
        !GetComponentState().Contains(csDestroying) && Owner && Owner->GetControlState().Contains(csDestroyingHandle))
      M->NoteBarToRestore(FBar);
    return;
  }
  if (Message.Msg != WM_SIZING || !IsFloating() || !Message.LParam) return;
  auto* Asked = reinterpret_cast<RECT*>(Message.LParam);
  RECT Window = QueryWindowRect(GetHandle());
  RECT Client = QueryClientRect(GetHandle());
  SIZE Borders{(Window.right - Window.left) - Client.right, (Window.bottom - Window.top) - Client.bottom};
  *Asked = SnapToolbarSizingRect(
      static_cast<UINT>(Message.WParam), *Asked, Window, Borders,
      [this](int Width) { return CalcSizeForWidth(dsNone, Width); },
      [this](int Height) { return CalcWrappedSize(dsNone, Height); });
  Message.Result = 1;
}
