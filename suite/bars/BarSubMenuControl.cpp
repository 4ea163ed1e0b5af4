// The window of every open menu: size, placement on the work area, showing with
// the manager's animation, painting through the painter, the mouse and the keys
// that walk between nested menus and the menu bar, scrolling and personalised
// (recent-first) menus with their expand button.
#include "suite/bars/BarSubMenuControl.h"

#include <algorithm>
#include <cstdlib>

#include "framework/Canvas.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDragInfo.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarShadow.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/BarSubItems.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Drawing.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
// Keeps a DC's state (clip, origin) for one scope.
struct TDCStateScope {
  HDC DC;
  int Saved;
  explicit TDCStateScope(HDC ADC) : DC(ADC), Saved(SaveDC(ADC)) {}
  ~TDCStateScope() { RestoreDC(DC, Saved); }
  TDCStateScope(const TDCStateScope&) = delete;
  TDCStateScope& operator=(const TDCStateScope&) = delete;
};
}  // namespace

// ---- placement and the shared state

TdxMenuPlacement PlaceMenu(const RECT& WA, POINT Pos, SIZE Size, int OwnerWidth, int OwnerHeight) {
  TdxMenuPlacement Result;
  LONG L = Pos.x, T = Pos.y, W = Size.cx, H = Size.cy;
  if (L + W > WA.right) {
    if (!OwnerWidth && !OwnerHeight) {
      if (L - W >= WA.left) {
        L -= W;
        Result.FlipLeft = true;
      } else {
        L = WA.right - W;
      }
    } else if (OwnerWidth) {
      // Beside an item: the other side only when it has more room.
      if (L - OwnerWidth - WA.left > WA.right - L) {
        L = L - OwnerWidth - W;
        Result.FlipLeft = true;
      }
    } else {
      L = WA.right - W;
    }
  }
  if (L < WA.left && !OwnerWidth) L = WA.left;
  if (L + W > WA.right) L = WA.right - W;
  if (L < WA.left) L = WA.left;
  bool AboveOwner = false;
  if (T + H > WA.bottom) {
    if (OwnerHeight) {
      if (T - OwnerHeight - WA.top > WA.bottom - T) {
        T = T - OwnerHeight - H;
        Result.FlipUp = AboveOwner = true;
      } else {
        H = WA.bottom - T;
      }
    } else if (OwnerWidth) {
      T = WA.bottom - H;
    } else if (T - H >= WA.top) {
      T -= H;
      Result.FlipUp = true;
    } else {
      T = WA.bottom - H;
    }
  }
  if (T < WA.top) {
    if (AboveOwner) H -= WA.top - T;
    T = WA.top;
    if (T + H > WA.bottom) H = WA.bottom - T;
  }
  Result.Bounds = RECT{L, T, L + W, T + H};
  return Result;
}

namespace {
int DefaultRandom(int Range) { return Range > 0 ? std::rand() % Range : 0; }
TdxMenuRandomSource RandomSource = &DefaultRandom;
bool AnimateEntrySet = false;
TdxAnimateWindowEntry AnimateEntry = nullptr;
bool Expanded = false;

TdxAnimateWindowEntry LookUpAnimateWindow() {
  HMODULE User = GetModuleHandleW(L"user32.dll");
  return User ? reinterpret_cast<TdxAnimateWindowEntry>(reinterpret_cast<void*>(GetProcAddress(User, "AnimateWindow")))
              : nullptr;
}

// Posted by a closed menu to itself: its in-place lists collapse once the click
// that closed it (possibly on one of their entries) has run.
constexpr UINT kCollapseContainers = WM_APP + 0x37;

TdxBarSubMenuControl* AsMenu(TCustomdxBarControl* W) { return dynamic_cast<TdxBarSubMenuControl*>(W); }

bool IsSubItemControl(TdxBarItemControl* C) { return dynamic_cast<TdxBarSubItemControl*>(C) != nullptr; }

POINT PointOf(LPARAM LParam) { return POINT{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))}; }

TShiftState KeyShiftState() {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

}  // namespace

TdxBarMenuAnimations ResolveMenuAnimation(TdxBarMenuAnimations Animation) {
  if (Animation != maRandom) return Animation;
  int N = RandomSource(100);
  return N < 33 ? maUnfold : N < 66 ? maSlide : maFade;
}

TdxAnimateWindowEntry MenuAnimateWindowEntry() {
  if (!AnimateEntrySet) {
    AnimateEntry = LookUpAnimateWindow();
    AnimateEntrySet = true;
  }
  return AnimateEntry;
}

TdxAnimateWindowEntry SetMenuAnimateWindowEntry(TdxAnimateWindowEntry Entry) {
  TdxAnimateWindowEntry Previous = MenuAnimateWindowEntry();
  AnimateEntry = Entry ? Entry : LookUpAnimateWindow();
  return Previous;
}

TdxMenuRandomSource SetMenuRandomSource(TdxMenuRandomSource Source) {
  TdxMenuRandomSource Previous = RandomSource;
  RandomSource = Source ? Source : &DefaultRandom;
  return Previous;
}

bool MenusExpanded() { return Expanded; }
void SetMenusExpanded(bool Value) { Expanded = Value; }

// ---- sizes and layout

namespace {
int FrameWidthOf(const TdxBarSubMenuControl* W) {
  TdxBarPainter* P = W->GetPainter();
  return P ? P->MenuBorderTotal() : 0;
}

int GroupGapOf(const TdxBarSubMenuControl* W) {
  TdxBarPainter* P = W->GetPainter();
  return P ? P->MenuGroupSeparatorHeight() : 6;
}

int ScrollButtonHeightOf(TdxBarSubMenuControl* W) {
  TdxBarPainter* P = W->GetPainter();
  return P ? P->MenuScrollButtonHeight(W) : W->GetTextSize();
}

int ControlHeight(TdxBarItemLink* L) {
  TdxBarItemControl* C = L->GetControl();
  return C ? C->Height() : 0;
}

// One pixel more where the recent and the less used entries meet, for painters
// that set the less used ones apart: the entry there is drawn a pixel higher.
int RecentGroupGapOf(const TdxBarSubMenuControl* W, TdxBarItemLink* L) {
  TdxBarPainter* P = W->GetPainter();
  TdxBarItemControl* C = L->GetControl();
  return P && C && P->ShiftsRecentGroup() && C->GetRecentGroupChanged() ? 1 : 0;
}
}  // namespace

bool TdxBarSubMenuControl::InRecentMode() const {
  TdxBarManager* M = GetBarManager();
  TdxBarItemLinks* Links = GetItemLinks();
  return M && Links && M->ShowsRecentItemsFirst() && Links->UsesRecentItems();
}

void TdxBarSubMenuControl::SetRecentLimit() {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links) return;
  int Limit = InRecentMode() && !MenusExpanded() ? Links->CalcRecentLinkCount() : -1;
  if (Limit != Links->GetRecentLinkLimit()) Links->SetRecentLinkLimit(Limit);
}

void TdxBarSubMenuControl::MarkNonRecentControls() {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links) return;
  // Only an expanded personalised menu shows its less used entries, set apart.
  bool Marking = InRecentMode() && MenusExpanded();
  int Count = Marking ? Links->CalcRecentLinkCount() : 0;
  if (Count < 0) Count = Links->EligibleLinkCount();
  bool Previous = false;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    TdxBarItemControl* C = L->GetControl();
    bool NonRecent = Marking && L->GetRecentIndex() >= Count;
    if (C) {
      C->SetNonRecent(NonRecent);
      C->SetRecentGroupChanged(I == 0 ? GetShowsTearOffBar() && NonRecent : NonRecent != Previous);
    }
    Previous = NonRecent;
  }
}

IdxBarSubMenuOwner* TdxBarSubMenuControl::SubMenuOwner() const {
  TdxBarItemLinks* Links = GetItemLinks();
  return Links ? dynamic_cast<IdxBarSubMenuOwner*>(Links->GetLinksOwner()) : nullptr;
}

RECT TdxBarSubMenuControl::BandRect() const {
  RECT Items = ItemsRect();
  return RECT{Items.left - GetSideBarWidth(), Items.top, Items.left, Items.bottom};
}

HBRUSH TdxBarSubMenuControl::LightBrush() const {
  if (!FLightBrush) {
    COLORREF Face = GetSysColor(COLOR_BTNFACE);
    auto Lighter = [](int V) { return static_cast<BYTE>(std::min(255, V + 20)); };
    COLORREF Light = RGB(Lighter(GetRValue(Face)), Lighter(GetGValue(Face)), Lighter(GetBValue(Face)));
    // A palette screen shows the colour only through a palette entry of its own.
    if (InRecentMode() && ScreenColorDepth() <= 8) {
      LOGPALETTE Palette{0x300, 1, {{GetRValue(Light), GetGValue(Light), GetBValue(Light), 0}}};
      FLightPalette = CreatePalette(&Palette);
    }
    FLightBrush = CreateSolidBrush(FLightPalette ? PALETTEINDEX(0) : Light);
  }
  return FLightBrush;
}

void TdxBarSubMenuControl::DeleteLightBrush() {
  if (FLightBrush) DeleteObject(FLightBrush);
  FLightBrush = nullptr;
  if (FLightPalette) DeleteObject(FLightPalette);
  FLightPalette = nullptr;
}

void TdxBarSubMenuControl::SelectLightPalette(HDC DC) {
  if (!FLightPalette) return;
  SelectPalette(DC, FLightPalette, FALSE);
  RealizePalette(DC);
}

void TdxBarSubMenuControl::UnselectLightPalette(HDC DC) {
  if (FLightPalette) SelectPalette(DC, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

HBRUSH TdxBarSubMenuControl::BackgroundBrush() const {
  TdxBarPainter* P = GetPainter();
  if ((GetNonRecent() || FPaintingNonRecent) && P && !P->MarksNonRecentItems()) return LightBrush();
  return TCustomdxBarControl::BackgroundBrush();
}

bool TdxBarSubMenuControl::HasMark() const {
  TdxBarItemLinks* Links = GetItemLinks();
  return InRecentMode() && Links && Links->ShownLinkCount() < Links->EligibleLinkCount();
}

SIZE TdxBarSubMenuControl::CalcSize() {
  GetCanvas()->GetFont()->Assign(GetFont());
  CalcMeasures();
  SetRecentLimit();
  CreateItemControls();
  TdxBarItemLinks* Links = GetItemLinks();
  MarkNonRecentControls();
  int W = 0, H = 0;
  for (int I = FTopIndex; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    TdxBarItemControl* C = L->GetControl();
    if (!C) continue;
    W = std::max(W, C->Width());
    if (I > FTopIndex && L->GetBeginGroup()) H += GroupGapOf(this);
    H += RecentGroupGapOf(this, L) + C->Height();
  }
  if (W == 0) W = 100;
  if (H <= 2) H += GetTextSize();
  if (IsScrolled()) H += ScrollButtonHeightOf(this);
  if (HasMark()) H += GetMarkSize();
  int Frame = FrameWidthOf(this);
  return SIZE{W + GetSideBarWidth() + 2 * Frame, H + 2 * Frame + DetachCaptionExtent()};
}

bool TdxBarSubMenuControl::CalcPlacement(SIZE Size, bool& FlipLeft, bool& FlipUp) {
  FlipLeft = FlipUp = false;
  // A parent window that has a place for its child menus puts it there.
  RECT Own{0, 0, 0, 0};
  if (TCustomdxBarControl* Parent = GetParentBar(); Parent && Parent->GetChildMenuBounds(Own)) {
    SetBounds(Own.left, Own.top, Own.right - Own.left, Own.bottom - Own.top);
    return false;
  }
  const int KeptTop = GetTop();
  const RECT Work = MonitorWorkAreaAt(FShowPos);
  TdxMenuPlacement Place = PlaceMenu(Work, FShowPos, Size, GetOwnerWidth(), GetOwnerHeight());
  FlipLeft = Place.FlipLeft;
  FlipUp = Place.FlipUp;
  const RECT& B = Place.Bounds;
  SetBounds(B.left, B.top, B.right - B.left, B.bottom - B.top);
  if (FGrowAnchor) {
    bool Kept = PlaceAroundGrowAnchor(Work);
    FGrowAnchor = nullptr;
    if (Kept) {
      FGrownInPlace = true;
      FlipUp = false;
      return true;
    }
  } else if (FGrownInPlace) {
    // Grown around an entry, it stays where it grew, as far as it still shows whole there.
    const int Height = std::min<int>(Size.cy, Work.bottom - Work.top);
    SetBounds(B.left, std::clamp<int>(KeptTop, Work.top, Work.bottom - Height), B.right - B.left, Height);
  }
  return false;
}

void TdxBarSubMenuControl::NoteGrowAnchor() {
  FGrowAnchor = nullptr;
  POINT Cursor;
  if (!HandleAllocated() || !IsWindowVisible(GetHandle()) || !GetCursorPos(&Cursor) ||
      WindowFromPoint(Cursor) != GetHandle())
    return;
  TdxBarItemControl* Under = ItemControlAtPos(ScreenPointToClient(Cursor));
  if (!Under || !Under->GetItemLink()) return;
  FGrowAnchor = Under->GetItemLink();
  FGrowAnchorTop = ItemScreenRect(Under).top + RecentGroupGapOf(this, FGrowAnchor);
}

bool TdxBarSubMenuControl::PlaceAroundGrowAnchor(const RECT& Work) {
  TdxBarItemLinks* Links = GetItemLinks();
  const int Index = Links ? Links->IndexOfShown(FGrowAnchor) : -1;
  // A menu below (or above) its title stays against it: moved, it would cover the title.
  if (Index < 0 || !HandleAllocated() || GetOwnerHeight()) return false;
  const int Left = GetLeft(), Width = GetWidth();
  // The screen top of the noted entry in the window as it now stands.
  auto EntryOffset = [&] {
    RecalcLayout();
    const RECT Entry = FGrowAnchor->GetItemRect();
    return ClientPointToScreen(POINT{0, Entry.top}).y - QueryWindowRect(GetHandle()).top +
           RecentGroupGapOf(this, FGrowAnchor);
  };
  // A menu that fits shows whole: it moves only as far as the work area lets it.
  // (Measured whole: an expansion keeps the top index it was scrolled to.)
  FTopIndex = 0;
  if (const SIZE Whole = CalcSize(); Whole.cy <= Work.bottom - Work.top) {
    const int Top = std::clamp<int>(FGrowAnchorTop - EntryOffset(), Work.top, Work.bottom - Whole.cy);
    SetBounds(Left, Top, Width, Whole.cy);
    return true;
  }
  // Taller than the work area, it scrolls anyway: the entries before the noted one
  // that find no room above it go out of view, as few as must.
  for (int First = 0; First <= Index; ++First) {
    FTopIndex = First;
    const SIZE Scrolled = CalcSize();
    SetBounds(Left, Work.top, Width, Scrolled.cy);
    int Top = FGrowAnchorTop - EntryOffset();
    if (Top < Work.top && First < Index) continue;
    Top = std::max<int>(Top, Work.top);
    SetBounds(Left, Top, Width, std::min<int>(Scrolled.cy, Work.bottom - Top));
    return true;
  }
  return false;
}

RECT TdxBarSubMenuControl::ItemsRect() const {
  int Frame = FrameWidthOf(this);
  RECT R{0, 0, std::max(0, GetWidth() - 2 * Frame), std::max(0, GetHeight() - 2 * Frame - DetachCaptionExtent())};
  R.left += GetSideBarWidth();
  R.bottom -= MarkExtent();
  return R;
}

RECT TdxBarSubMenuControl::ScrollArea() const { return ItemsRect(); }

RECT TdxBarSubMenuControl::MarkRect() const {
  RECT R = ItemsRect();
  return RECT{R.left, R.bottom, R.right, R.bottom + MarkExtent()};
}

bool TdxBarSubMenuControl::HasMoreBelow() const {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links) return false;
  RECT Items = ItemsRect();
  int Y = Items.top + (IsScrolled() ? ScrollButtonHeightOf(const_cast<TdxBarSubMenuControl*>(this)) : 0);
  for (int I = FTopIndex; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    if (I > FTopIndex && L->GetBeginGroup()) Y += GroupGapOf(this);
    Y += RecentGroupGapOf(this, L) + ControlHeight(L);
    if (Y > Items.bottom) return true;
  }
  return false;
}

void TdxBarSubMenuControl::RecalcLayout() {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links) return;
  RECT Items = ItemsRect();
  int ScrollH = ScrollButtonHeightOf(this);
  int Top = Items.top + (IsScrolled() ? ScrollH : 0);
  int Bottom = Items.bottom - (HasMoreBelow() ? ScrollH : 0);
  SetTopOffset(FrameWidthOf(this) + Items.top);
  int Y = Top;
  TdxBarItemControl* Last = nullptr;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    TdxBarItemControl* C = L->GetControl();
    if (C) C->SetLastInRow(false);
    if (I < FTopIndex || Y >= Bottom) {
      L->SetDisplayRect(RECT{0, 0, 0, 0});
      continue;
    }
    if (I > FTopIndex && L->GetBeginGroup()) Y += GroupGapOf(this);
    // The gap is the entry's own top row.
    int Gap = RecentGroupGapOf(this, L);
    Y += Gap;
    RECT R{Items.left, Y - Gap, Items.right, std::min(Y + ControlHeight(L), Bottom)};
    Y += ControlHeight(L);
    if (R.bottom <= R.top) R = RECT{0, 0, 0, 0};
    L->SetDisplayRect(R);
    if (C) {
      C->CalcPartRects();
      if (!IsRectEmpty(&R)) Last = C;
    }
  }
  if (Last) Last->SetLastInRow(true);
}

bool TdxBarSubMenuControl::IsBarsUpdateLocked() {
  TdxBarManager* M = GetBarManager();
  if (!M || !M->IsBarsUpdateLocked()) return false;
  // The outermost changed menu is kept: the lock's end lays it out with the menus below it.
  TCustomdxBarControl* Noted = M->GetChangedSubMenu();
  if (Noted && IsBarControlAlive(Noted) && Noted != this && !IsChildChainOf(Noted)) return true;
  M->NoteChangedSubMenu(this);
  return true;
}

void TdxBarSubMenuControl::Rebuild() {
  bool Open = HandleAllocated() && IsWindowVisible(GetHandle());
  TdxBarManager* M = GetBarManager();
  if (HandleAllocated() && !IsBeingDestroyed() && IsBarsUpdateLocked()) return;
  if (!Open || FRebuilding || FAnimating || FExpanding || IsBeingDestroyed() || !M || M->IsDestroying() ||
      GetComponentState().Contains(csDestroying)) {
    TCustomdxBarControl::Rebuild();
    return;
  }
  FRebuilding = true;
  struct TEnd {
    TdxBarSubMenuControl* W;
    ~TEnd() { W->FRebuilding = false; }
  } End{this};
  TcxObjectLinkGuard Alive(this);
  RECT OldBounds = GetBoundsRect();
  int OldTop = FTopIndex;
  SetRecentLimit();
  TCustomdxBarControl::Rebuild();
  if (!Alive.Alive() || !HandleAllocated()) return;
  // Flipped or pushed at a screen edge, it may fit where it was asked for now:
  // hidden and put back there, it is placed afresh and shown as a new showing.
  bool Moved = !FGrownInPlace && (GetLeft() != FShowPos.x || GetTop() != FShowPos.y);
  if (Moved) {
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    SetBounds(FShowPos.x, FShowPos.y, GetWidth(), GetHeight());
  }
  // Sized for all its links, as when it opened, and placed from where it was asked for.
  FTopIndex = 0;
  SIZE Size = CalcSize();
  bool FlipLeft = false, FlipUp = false;
  CalcPlacement(Size, FlipLeft, FlipUp);
  TdxBarItemLinks* Links = GetItemLinks();
  FTopIndex = Links ? std::clamp(OldTop, 0, std::max(0, Links->ShownLinkCount() - 1)) : 0;
  RecalcLayout();
  if (IsScrolled() && !HasMoreBelow()) {
    while (FTopIndex > 0 && !HasMoreBelow()) {
      --FTopIndex;
      RecalcLayout();
    }
    if (HasMoreBelow()) {
      ++FTopIndex;
      RecalcLayout();
    }
  }
  if (Moved) {
    FReshowing = true;
    struct TShown {
      TcxObjectLinkGuard& Alive;
      TdxBarSubMenuControl* W;
      ~TShown() {
        if (Alive.Alive()) W->FReshowing = false;
      }
    } Shown{Alive, this};
    ShowAnimated();
    if (!Alive.Alive() || !HandleAllocated()) return;
  }
  RECT NewBounds = GetBoundsRect();
  if (!EqualRect(&OldBounds, &NewBounds) || FTopIndex != OldTop) RecalcFrame();
  Invalidate();
}

int TdxBarSubMenuControl::GroupSeparatorExtent() const { return GroupGapOf(this); }

TdxBarItemLink* TdxBarSubMenuControl::HitTestForDrop(POINT ClientPoint, bool& BeginGroupSide, bool& FirstPart,
                                                     bool& Vertical) {
  RECT Items = ItemsRect(), Mark = MarkRect();
  int ScrollH = ScrollButtonHeightOf(this);
  bool OverButton = (HasMark() && PtInRect(&Mark, ClientPoint)) ||
                    (IsScrolled() && ClientPoint.y >= Items.top && ClientPoint.y < Items.top + ScrollH) ||
                    (HasMoreBelow() && ClientPoint.y < Items.bottom && ClientPoint.y >= Items.bottom - ScrollH);
  if (OverButton) {
    BeginGroupSide = FirstPart = false;
    Vertical = true;
    return nullptr;
  }
  return TCustomdxBarControl::HitTestForDrop(ClientPoint, BeginGroupSide, FirstPart, Vertical);
}

bool TdxBarSubMenuControl::SimulateMouseMove(POINT ClientPoint) {
  if (!HandleAllocated()) return true;
  SendMessageW(GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(ClientPoint.x, ClientPoint.y));
  return !HandleAllocated() || !FScrollTimer;
}

TdxBarItemControl* TdxBarSubMenuControl::FirstVisibleItem() const {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links || FTopIndex >= Links->ShownLinkCount()) return nullptr;
  return Links->GetShownLink(FTopIndex)->GetControl();
}

TdxBarItemControl* TdxBarSubMenuControl::LastVisibleItem() const {
  TdxBarItemLinks* Links = GetItemLinks();
  TdxBarItemControl* Last = nullptr;
  for (int I = FTopIndex; Links && I < Links->ShownLinkCount(); ++I) {
    RECT R = Links->GetShownLink(I)->GetItemRect();
    if (!IsRectEmpty(&R)) Last = Links->GetShownLink(I)->GetControl();
  }
  return Last;
}

void TdxBarSubMenuControl::SetTopIndex(int Value) {
  Value = std::max(0, Value);
  if (TdxBarItemLinks* Links = GetItemLinks()) Value = std::min(Value, std::max(0, Links->ShownLinkCount() - 1));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  RecalcLayout();
  Invalidate();
}

void TdxBarSubMenuControl::MakeControlVisible(TdxBarItemControl* Control) {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Control || !Links) return;
  int Index = Links->IndexOfShown(Control->GetItemLink());
  if (Index < 0) return;
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  // Step down until the control ends inside the visible items; a control taller
  // than the visible area stops with its top aligned.
  for (;;) {
    RECT R = Control->GetItemLink()->GetItemRect();
    RECT Full = R;
    Full.bottom = R.top + Control->Height();
    RECT Items = ItemsRect();
    int Bottom = Items.bottom - (HasMoreBelow() ? ScrollButtonHeightOf(this) : 0);
    bool Inside = !IsRectEmpty(&R) && Full.bottom <= Bottom;
    if (Inside || FTopIndex >= Index) break;
    SetTopIndex(FTopIndex + 1);
  }
}

bool TdxBarSubMenuControl::OpenedAtPoint() const {
  if (GetOwnerWidth() || GetOwnerHeight()) return false;
  TdxBarSubMenuControl* Parent = AsMenu(GetParentBar());
  return !Parent || Parent->OpenedAtPoint();
}

// ---- the window

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_SAVEBITS;
  if (FOwnerHandle) Params.WndParent = FOwnerHandle;
}

void TdxBarSubMenuControl::ShowAnimated() {
  TdxBarManager* M = GetBarManager();
  TdxBarItemLinks* Links = GetItemLinks();
  if (!M || !Links) {
    ShowNoActivate();
    return;
  }
  FClosedByEscape = false;
  TcxObjectLinkGuard Alive(this);
  OnPopup(this);
  if (!Alive.Alive()) return;
  // An expansion or a rebuild shows the same opening again: its place, scrolling
  // and containers stay.
  bool Opening = !FExpanding && !FReshowing;
  if (Opening) {
    ExpandContainerItems();
    if (!Alive.Alive()) return;
    FShowPos = POINT{GetLeft(), GetTop()};
    FTopIndex = 0;
    FMarkState = 0;
    FGrowAnchor = nullptr;
    FGrownInPlace = false;
    NoteShownUnderPress();
  }
  // The font of the window the menu opens from, else the owner's own (a popup
  // menu's), else the manager's; and the owner's band.
  IdxBarSubMenuOwner* Owner = SubMenuOwner();
  if (TCustomdxBarControl* Parent = GetParentBar())
    GetFont()->Assign(Parent->GetFont());
  else if (TFont* Own = Owner ? Owner->SubMenuFont() : nullptr)
    GetFont()->Assign(Own);
  else if (M->GetFont())
    GetFont()->Assign(M->GetFont());
  SetSideBarWidth(Owner ? Owner->SubMenuBarSize() : 0);
  PrepareDetachCaption();
  TCustomdxBarControl* Root = RootToolbarOfBar(this);
  TdxBarManager* AnimationManager = Root && Root->GetBarManager() ? Root->GetBarManager() : M;
  TdxBarMenuAnimations Animation = ResolveMenuAnimation(AnimationManager->GetMenuAnimations());
  bool MayAnimate = Links->EligibleLinkCount() > 0 && !M->IsCustomizingOrDesigning();
  bool Thread = GetShowAnimation() && MayAnimate && AnimationUsesThread(Animation);
  HandleNeeded();
  UpdateDoubleBuffered();
  bool FlipLeft = false, FlipUp = false;
  int KeepTop = FTopIndex;
  if (FReshowing) FTopIndex = 0;  // sized for all its links, as the rebuild placed it
  if (!CalcPlacement(CalcSize(), FlipLeft, FlipUp)) FTopIndex = KeepTop;
  // Placed while hidden: the parts are laid out, their windows made on showing.
  UpdateShadowBounds();
  RecalcLayout();
  SetActive(true);
  ReadCursorPosition(FLastMouse);
  if (Opening) PlayMenuSound(0);
  TdxAnimateWindowEntry Fade = MenuAnimateWindowEntry();
  BringToTop();
  if (Thread) {
    StartAnimation(MenuAnimationParamsFor(this, Animation, FlipLeft, FlipUp));
  } else if (Animation == maFade && MayAnimate && Fade) {
    DispatchPendingPaintMessages();
    Fade(GetHandle(), kMenuFadeTime, AW_BLEND);
  } else {
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  if (!Alive.Alive() || !HandleAllocated()) return;
  // A show may have put it back beside its owner, under other topmost windows.
  BringToTop();
  if (!GetVisible()) SetVisible(true);
  // The shadow normally follows the show itself; a show that moved nothing still gets it.
  if (TdxBarShadow* Shadow = GetDropShadow()) Shadow->SetShown(ShadowVisible());
  Invalidate();
  // A caller that works on before its message loop runs again still finds the
  // menu drawn; a running animation draws it itself.
  if (!Thread) DispatchPendingPaintMessages();
  if (!Alive.Alive() || !HandleAllocated()) return;
  if (InRecentMode() && HasMark() && !MenusExpanded() && M->GetShowFullMenusAfterDelay())
    StartExpandTimer(kMenuExpandDelay, true);
}

void TdxBarSubMenuControl::BringToTop() {
  // A menu kept hidden for its next showing still stands where it stood in the
  // z-order, below every window raised since (the main window after a dialog, a
  // list that stays on top), and a show in place would leave it drawn under them
  // with only its shadow, made anew, in front. The display raises a window only
  // when nothing shown stands above it, so this comes before the shadow's parts,
  // which stand above their menu.
  if (HandleAllocated()) SetWindowPos(GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool TdxBarSubMenuControl::IsCoveredByOtherWindows() {
  if (!HandleAllocated()) return false;
  HWND Own = GetHandle();
  RECT Mine = QueryWindowRect(Own);
  for (HWND Above = GetWindow(Own, GW_HWNDPREV); Above; Above = GetWindow(Above, GW_HWNDPREV)) {
    if (!IsWindowVisible(Above)) continue;
    // Its shadow's parts and the menus opened from it stay above it anyway.
    bool Owned = false;
    for (HWND O = GetWindow(Above, GW_OWNER); O && !Owned; O = GetWindow(O, GW_OWNER)) Owned = O == Own;
    RECT R = QueryWindowRect(Above), Common;
    if (!Owned && IntersectRect(&Common, &R, &Mine)) return true;
  }
  return false;
}

bool TdxBarSubMenuControl::ShadowVisible() { return !FAnimating && TCustomdxBarControl::ShadowVisible(); }

RECT TdxBarSubMenuControl::ShadowOwnerRect() const {
  RECT Owner = GetOwnerBounds();
  if (IsRectEmpty(&Owner))
    if (TdxBarItemControl* Opener = GetOwnerControl(); Opener && Opener->GetParent())
      Owner = Opener->GetParent()->ItemScreenRect(Opener);
  return Owner;
}

RECT TdxBarSubMenuControl::OwnerLinkRect(bool Screen) const {
  if (!HandleAllocated()) return RECT{0, 0, 0, 0};
  return OwnerLinkStrip(FOwnerBounds, QueryWindowRect(const_cast<TdxBarSubMenuControl*>(this)->GetHandle()), Screen);
}

void TdxBarSubMenuControl::WindowPosChanged(const WINDOWPOS& Pos) {
  ShadowFollowsWindow(Pos);
  DropBackgroundCache();
}

void TdxBarSubMenuControl::Dismiss() {
  // The window stays made but hidden (a popup may still post itself a release);
  // everything a showing started ends here.
  EndShowing();
  if (HandleAllocated())
    SetWindowPos(GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

bool TdxBarSubMenuControl::IsCustomizing() const {
  if (InQuickPopupChain()) return false;
  TdxBarItemLinks* Links = GetItemLinks();
  auto* Owner = Links ? dynamic_cast<TCustomdxBarSubItem*>(Links->GetLinksOwner()) : nullptr;
  if (Owner && Owner->GetServiceItem()) return false;
  return TCustomdxBarControl::IsCustomizing();
}

void TdxBarSubMenuControl::EndShowing() {
  if (FDestroyingWnd) return;
  FDestroyingWnd = true;
  TcxObjectLinkGuard Alive(this);
  bool WasShowing = IsActive();
  StopAnimation();
  StopExpandTimer();
  StopScrollTimer();
  if (TdxBarShadow* Shadow = GetDropShadow()) Shadow->SetShown(false);
  if (TCustomdxBarControl* Child = GetChildBar(); Child && Child->HandleAllocated()) Child->CloseBar();
  if (!Alive.Alive()) return;
  if (!FExpanding) {
    SetActive(false);
    // A menu kept for its next showing forgets its selection: it would come back
    // with the entry that opened its inner menu still selected and counted open,
    // which no move of the mouse could then open again.
    if (!Alive.Alive()) return;
    if (TdxBarManager* M = GetBarManager(); !(M && M->IsCustomizing())) SelectItemControl(nullptr);
    if (!Alive.Alive()) return;
  }
  FPressedControl = nullptr;
  if (GetCapture() == GetHandle()) ReleaseCapture();
  // The light face of less used entries is made again for the next showing, in
  // the system colours of then.
  if (!FExpanding) {
    DeleteLightBrush();
    FGrownInPlace = false;
  }
  FDestroyingWnd = false;
  if (FContainers && !FExpanding && HandleAllocated()) PostMessageW(GetHandle(), kCollapseContainers, 0, 0);
  if (!FExpanding && WasShowing) OnCloseUp(this);
}

void TdxBarSubMenuControl::ExpandContainerItems() {
  CollapseContainerItems();
  TdxBarItemLinks* Links = GetItemLinks();
  TdxBarManager* M = GetBarManager();
  if (!Links || (M && M->IsCustomizingOrDesigning())) return;
  auto* Expansion = new TdxBarContainerExpansion;
  FContainers = Expansion;
  try {
    Expansion->Expand(Links);
  } catch (...) {
    CollapseContainerItems();
    throw;
  }
  if (FContainers == Expansion && Expansion->IsEmpty()) {
    FContainers = nullptr;
    delete Expansion;
  }
}

void TdxBarSubMenuControl::CollapseContainerItems() {
  TdxBarContainerExpansion* Expansion = FContainers;
  if (!Expansion) return;
  FContainers = nullptr;
  if (TdxBarItemLinks* Links = GetItemLinks()) {
    // The generated entries go with their controls; the menu's selection must not outlive them.
    SetSelectedLink(nullptr);
    Expansion->Collapse(Links);
  }
  delete Expansion;
}

void TdxBarSubMenuControl::AssignItemLinks(TdxBarItemLinks* Links) {
  if (Links != GetItemLinks()) CollapseContainerItems();
  TCustomdxBarControl::AssignItemLinks(Links);
}

void TdxBarSubMenuControl::DestroyWnd() {
  if (FDestroyingWnd) return;
  EndShowing();
  FMouseTracked = false;
  FDestroyingWnd = true;
  TCustomdxBarControl::DestroyWnd();
  FDestroyingWnd = false;
}

void TdxBarSubMenuControl::NotifyClosed() {
  if (TdxBarItemControl* Owner = GetOwnerControl()) Owner->DropDownWindowClosed();
}

void TdxBarSubMenuControl::DoClose() {
  TcxObjectLinkGuard Alive(this);
  StopAnimation();
  TCustomdxBarControl* Parent = GetParentBar();
  // The opener lets go of the menu before it closes it; only a menu closed by a
  // command or a click elsewhere takes its parents with it.
  bool ClosesParent = Parent && !FClosedByEscape && GetOwnerControl();
  Dismiss();
  if (!Alive.Alive()) return;
  // A popup of its own gives back what it covered at once: its command may run
  // long before the message loop paints again.
  if (!Parent) {
    DispatchPendingPaintMessages();
    if (!Alive.Alive()) return;
  }
  TCustomdxBarControl::DoClose();
  if (Parent && IsBarControlAlive(Parent) && Parent->GetChildBar() == this) Parent->SetChildBar(nullptr);
  NotifyClosed();
  if (!Alive.Alive() || !ClosesParent || !IsBarControlAlive(Parent)) return;
  Parent->CloseBar();
  if (IsBarControlAlive(Parent) && !Parent->IsSubMenuWindow()) {
    // The menu bar lets go of its entry.
    Parent->SetPressed(false);
    Parent->SetSelectedLink(nullptr);
    Parent->Invalidate();
  }
}

void TdxBarSubMenuControl::CloseByEscape() {
  FClosedByEscape = true;
  TCustomdxBarControl* Parent = GetParentBar();
  TdxBarItemControl* Opener = GetOwnerControl();
  TcxObjectLinkGuard Alive(this);
  if (Parent && Opener && Parent->SelectedItemControl() == Opener) {
    // The parent's entry closes this menu and stays selected.
    Opener->ControlInactivate(true);
    if (IsBarControlAlive(Parent)) Parent->SetPressed(false);
  }
  if (Alive.Alive() && IsActive()) CloseBar();
}

// ---- painting

void TdxBarSubMenuControl::PaintFrame() {
  if (!GetPainter() || !HandleAllocated()) return;
  HDC DC = GetWindowDC(GetHandle());
  PaintFrame(DC);
  ReleaseDC(GetHandle(), DC);
}

void TdxBarSubMenuControl::PaintFrame(HDC DC) {
  TdxBarPainter* P = GetPainter();
  if (!P || !HandleAllocated()) return;
  TDCStateScope Saved(DC);
  RECT W = QueryWindowRect(GetHandle());
  OffsetRect(&W, -W.left, -W.top);
  int Frame = FrameWidthOf(this);
  int Caption = DetachCaptionExtent();
  ExcludeClipRect(DC, W.left + Frame, W.top + Frame + Caption, W.right - Frame, W.bottom - Frame);
  P->DrawMenuBorder(this, DC, W);
  int Outer = P->MenuOuterBorderWidth();
  P->DrawMenuClientBorder(this, DC, BackgroundBrush(),
                          RECT{W.left + Outer, W.top + Outer + Caption, W.right - Outer, W.bottom - Outer});
  // What the painter draws around the entries lies partly in the client border.
  POINT Org;
  OffsetViewportOrgEx(DC, Frame, Frame + Caption, &Org);
  TdxBarItemLinks* Links = GetItemLinks();
  for (int I = FTopIndex; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    RECT R = L->GetItemRect();
    if (TdxBarItemControl* C = L->GetControl(); C && !IsRectEmpty(&R)) PaintItemExtras(DC, C, I, R);
  }
  SetViewportOrgEx(DC, Org.x, Org.y, nullptr);
  P->FillOwnerSeam(this, DC);
}

void TdxBarSubMenuControl::PaintItemExtras(HDC DC, TdxBarItemControl* Control, int Index, const RECT& R) {
  TdxBarPainter* P = GetPainter();
  if (!P) return;
  FPaintingNonRecent = Control->IsNonRecent();
  try {
    P->DrawMenuItemExtras(this, Control, Index, R, DC);
  } catch (...) {
    FPaintingNonRecent = false;
    throw;
  }
  FPaintingNonRecent = false;
}

void TdxBarSubMenuControl::Paint() {
  // The thread draws the window while it runs.
  if (FAnimating || FDestroyingWnd) return;
  TdxBarPainter* P = GetPainter();
  if (!P) {
    TCustomdxBarControl::Paint();
    return;
  }
  TCanvas* Canvas = GetCanvas();
  Canvas->GetFont()->Assign(GetFont());
  HDC DC = Canvas->GetHandle();
  RECT Client = GetClientRect();
  LightBrush();
  SelectLightPalette(DC);
  FillItemBackground(DC, Client, BackgroundBrush(), clNone, true);
  // The window keeps its device context between paints: clipping the painter
  // leaves behind (around a scroll arrow) must not hide later paints.
  int SavedDC = SaveDC(DC);
  TcxCanvas* cx = TcxCanvas::Create(Canvas);
  try {
    TdxBarItemLinks* Links = GetItemLinks();
    for (int I = FTopIndex; Links && I < Links->ShownLinkCount(); ++I) {
      TdxBarItemLink* L = Links->GetShownLink(I);
      RECT R = L->GetItemRect();
      if (IsRectEmpty(&R)) continue;
      if (TdxBarItemControl* C = L->GetControl()) {
        // A less used entry and the separator above it lie on the lighter face.
        FPaintingNonRecent = C->IsNonRecent();
        C->Paint(cx, R, PaintType());
        DrawDesignFrame(DC, L, R);
        if (I > FTopIndex && L->GetBeginGroup()) {
          RECT S;
          P->MenuSeparatorRect(this, C, S, R);
          P->DrawMenuSeparator(this, C, S, cx);
        }
        FPaintingNonRecent = false;
        PaintItemExtras(DC, C, I, R);
      }
    }
    // The side band: black to blue while designing, else the owner paints it.
    TdxBarManager* M = GetBarManager();
    if (RECT Band = BandRect(); M && M->InDesignMode() && !IsRectEmpty(&Band))
      PaintGradientRect(DC, Band, clBlack, clBlue, false);
    else if (IdxBarSubMenuOwner* Owner = SubMenuOwner(); Owner && GetSideBarWidth() > 0)
      Owner->PaintSubMenuBar(cx, Band);
    if (IsScrolled()) P->DrawMenuScrollButtons(this, cx, false);
    if (HasMoreBelow()) P->DrawMenuScrollButtons(this, cx, true);
    if (HasMark()) P->PaintExpandButton(this, cx, MarkRect(), FMarkState != 0);
  } catch (...) {
    FPaintingNonRecent = false;
    Free(cx);
    RestoreDC(DC, SavedDC);
    throw;
  }
  Free(cx);
  RestoreDC(DC, SavedDC);
  UnselectLightPalette(DC);
}

// ---- selection

void TdxBarSubMenuControl::ChangeSelectedControl(TdxBarItemControl* Control) {
  if (!HandleAllocated() || IsBeingDestroyed() || SelectedControlIsEditing()) return;
  TdxBarItemControl* Old = SelectedItemControl();
  if (Control == Old) return;
  TcxObjectLinkGuard Alive(this);
  if (Old && Old->GetActive()) Old->ControlInactivate(false);
  if (!Alive.Alive()) return;
  if (Control) Control->SetSelectedByMouse(true);
  SetSelectedLink(Control ? Control->GetItemLink() : nullptr);
  Invalidate();
  if (Control) {
    if (auto* Sub = dynamic_cast<TdxBarButtonLikeControl*>(Control)) Sub->SetShowAnimation(true);
    Control->ControlActivate(false, true);
  }
}

void TdxBarSubMenuControl::SetSelectedLink(TdxBarItemLink* Link) {
  TdxBarItemLink* Old = GetSelectedLink();
  TcxObjectLinkGuard Alive(this);
  TCustomdxBarControl::SetSelectedLink(Link);
  if (!Alive.Alive() || GetSelectedLink() == Old || !IsActive() || FDestroyingWnd || FExpanding) return;
  if (InRecentMode() && HasMark() && !MenusExpanded() && FMarkState != 1)
    if (TdxBarManager* M = GetBarManager(); M && M->GetShowFullMenusAfterDelay())
      StartExpandTimer(kMenuExpandDelay, false);
}

void TdxBarSubMenuControl::SelectItemControl(TdxBarItemControl* Control) {
  if (!HandleAllocated() || IsBeingDestroyed() || Control == SelectedItemControl()) return;
  TcxObjectLinkGuard Alive(this);
  TCustomdxBarControl::SelectItemControl(Control);
  if (!Alive.Alive()) return;
  SetActive(true);
  MakeControlVisible(Control);
  Invalidate();
}

// ---- mouse

void TdxBarSubMenuControl::TrackMouse(POINT P) {
  if (FAnimating) return;
  POINT Screen = ClientToScreen(P);
  // A window that appears under a still mouse gets a move too: that one selects nothing.
  if (Screen.x == FLastMouse.x && Screen.y == FLastMouse.y) return;
  FLastMouse = Screen;
  // A window kept on top that came up over part of the menu since it showed
  // gives it up to the mouse. The shadow's parts, which stand above the menu, are
  // made anew in front of it, as on showing: the display stacks the menu against
  // the window just above it.
  if (IsCoveredByOtherWindows()) {
    TdxBarShadow* Shadow = GetDropShadow();
    bool Shadowed = Shadow && Shadow->GetShown();
    if (Shadowed) Shadow->SetShown(false);
    BringToTop();
    if (Shadowed) Shadow->SetShown(true);
  }
  if (!FMouseTracked) {
    TRACKMOUSEEVENT T{sizeof(T), TME_LEAVE, GetHandle(), 0};
    TrackMouseEvent(&T);
    FMouseTracked = true;
  }
  TcxObjectLinkGuard Alive(this);
  TrackMouseInItems(P);
  // Last, whichever way the move went, the tear-off caption follows the cursor.
  if (Alive.Alive()) SetDetachCaptionSelected(IsCursorOverDetachCaption());
}

void TdxBarSubMenuControl::TrackMouseInItems(POINT P) {
  TcxObjectLinkGuard Alive(this);
  // The mouse in a nested menu keeps the entry that opened it selected.
  TdxBarSubMenuControl* Parent = AsMenu(GetParentBar());
  if (Parent && GetOwnerControl() && Parent->SelectedItemControl() != GetOwnerControl())
    Parent->ChangeSelectedControl(GetOwnerControl());
  if (!Alive.Alive()) return;
  // Scroll buttons.
  RECT Items = ItemsRect();
  int ScrollH = ScrollButtonHeightOf(this);
  int Step = 0;
  if (IsScrolled() && P.y >= Items.top && P.y < Items.top + ScrollH) Step = -1;
  if (HasMoreBelow() && P.y >= Items.bottom - ScrollH && P.y < Items.bottom) Step = 1;
  if (Step) {
    FScrollStep = Step;
    if (!FScrollTimer) {
      ChangeSelectedControl(nullptr);
      TdxBarPainter* Painter = GetPainter();
      FScrollTimer = SetTimer(GetHandle(), kMenuScrollTimer, Painter ? Painter->MenuScrollInterval() : 200, nullptr);
    }
    return;
  }
  StopScrollTimer();
  // The expand button.
  if (HasMark()) {
    RECT Mark = MarkRect();
    bool Over = PtInRect(&Mark, P) != 0;
    if (Over && FMarkState == 0) SetMarkState(1);
    if (!Over && FMarkState == 1) SetMarkState(0);
    if (!Alive.Alive()) return;
  }
  TdxBarItemControl* C = ItemControlAtPos(P);
  if (C && !C->CanSelectByMouse()) C = nullptr;
  TdxBarItemControl* Selected = SelectedItemControl();
  // An edit being typed in keeps the selection, wherever the mouse goes.
  if (C != Selected && (C || !(Selected && Selected->IsDroppedDown())) && !ManagerSelectionIsEditing())
    ChangeSelectedControl(C);
  if (!Alive.Alive()) return;
  if (C) C->MouseMove(TShiftState(), P.x, P.y);
  if (!Alive.Alive()) return;
  // A hint shown in a menu ("Expand", "Drag to make this menu float") goes as the mouse moves.
  if (TdxBarManager* M = GetBarManager(); M && M->IsHintWindowShowing()) M->CancelHint();
}

void TdxBarSubMenuControl::MouseLeft() {
  FMouseTracked = false;
  StopScrollTimer();
  SetDetachCaptionSelected(false);
  if (FMarkState == 1) SetMarkState(0);
  TdxBarItemControl* Selected = SelectedItemControl();
  // A leave reported for the move into an edit's window, read once the edit closed,
  // finds the mouse still over the menu: the selection stays.
  POINT Cursor;
  RECT Window = HandleAllocated() ? QueryWindowRect(GetHandle()) : RECT{0, 0, 0, 0};
  if (GetCursorPos(&Cursor) && PtInRect(&Window, Cursor)) return;
  if (Selected && !Selected->IsDroppedDown() && !Selected->IsEditing()) {
    Selected->MouseLeave();
    ChangeSelectedControl(nullptr);
  }
}

void TdxBarSubMenuControl::ButtonDown(POINT P) {
  // Its own press: the release ends this one.
  TakeOuterPressRelease();
  if (FScrollTimer) return;
  if (GetTearOffState() == 1) {
    Detach();
    return;
  }
  if (HasMark()) {
    RECT Mark = MarkRect();
    if (PtInRect(&Mark, P)) {
      if (FMarkState == 1)
        Expand();
      else
        SetMarkState(1);
      return;
    }
  }
  TdxBarItemControl* C = ItemControlAtPos(P);
  if (!C || !C->IsEnabled()) return;
  TcxObjectLinkGuard Alive(this);
  // A press is a choice: it ends the typing in an edit, which the mouse alone does not.
  if (SelectedItemControl() != C) {
    if (SelectedControlIsEditing())
      SelectItemControl(C);
    else
      ChangeSelectedControl(C);
  }
  if (!Alive.Alive()) return;
  if (IsSubItemControl(C)) {
    // A press opens a nested menu at once; pressing it again leaves it open.
    C->Click(true);
    return;
  }
  FPressedControl = C;
  C->SetPressed(true);
  SetCapture(GetHandle());
}

void TdxBarSubMenuControl::ButtonUp(POINT P) {
  TdxBarItemControl* C = FPressedControl;
  FPressedControl = nullptr;
  if (GetCapture() == GetHandle()) ReleaseCapture();
  TdxBarItemLinks* Links = GetItemLinks();
  // A press on the opener's entry dragged here and released on an entry the mouse
  // lit chooses it.
  if (!C && TakeOuterPressRelease() && Links) {
    TdxBarItemControl* Under = ItemControlAtPos(P);
    if (Under && Under == SelectedItemControl() && Under->IsEnabled() && !IsSubItemControl(Under)) Under->Click(true);
    return;
  }
  if (!C || !Links || !Links->OwnsItemControl(C)) return;
  C->SetPressed(false);
  if (ItemControlAtPos(P) == C) C->Click(true);
}

// ---- keys

void TdxBarSubMenuControl::HandleKey(WORD Key, TShiftState Shift) {
  TcxObjectLinkGuard Alive(this);
  StopAnimation();
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links) return;
  TdxBarItemControl* Selected = SelectedItemControl();
  TdxBarItemLink* SelectedLink = GetSelectedLink();
  // Arrows and Tab walk the menu through its helpers, the road the keyboard hook
  // gives them too (the selected entry has the first say there: Left folds an
  // expanded in-place sub-item, Right opens a drop-down or a nested menu).
  if (TdxBarNavigationController::IsArrowOrTabKey(Key)) {
    BarNavigationControllerInstance()->DispatchNavigationKey(Key, Shift, GetIAccessibilityHelper(),
                                                             Selected ? Selected->GetIAccessibilityHelper() : nullptr);
    return;
  }
  if (Selected && Selected->IsEnabled() && Selected->WantsKey(Key)) {
    Selected->KeyDown(Key, Shift);
    return;
  }
  switch (Key) {
    case VK_ESCAPE:
      CloseByEscape();
      return;
    case VK_TAB:
      // With Ctrl, which is no navigation key: on to another toolbar.
      if (Shift.Contains(ssCtrl)) {
        CycleToolbar(!Shift.Contains(ssShift));
        return;
      }
      [[fallthrough]];
    case VK_HOME:
    case VK_END: {
      bool Forward = Key == VK_TAB && !Shift.Contains(ssShift);
      // Tab on the last shown link of a collapsed menu expands it and moves on.
      if (Forward && HasMark() && SelectedLink && Links->IndexOfShown(SelectedLink) == Links->ShownLinkCount() - 1) {
        Expand();
        if (!Alive.Alive()) return;
        if (Links->IndexOfShown(SelectedLink) < Links->ShownLinkCount() - 1) {
          if (TdxBarItemLink* L = Links->NextSelectableLink(SelectedLink, false)) SelectItemControl(L->GetControl());
          return;
        }
      }
      TdxBarItemLink* L = Key == VK_HOME  ? Links->FirstSelectableLink()
                          : Key == VK_END ? Links->LastSelectableLink()
                          : Forward       ? Links->NextSelectableLink(SelectedLink, false)
                                          : Links->PrevSelectableLink(SelectedLink, false);
      if (L && L->GetControl()) SelectItemControl(L->GetControl());
      return;
    }
    case VK_RETURN:
      // A nested menu's entry opens with its first entry selected; others run.
      if (Selected) Selected->Click(false);
      return;
    case VK_MENU:
      CloseBar();
      return;
    case VK_F10:
      // F10 is the menu key only where the manager makes it so.
      if (TdxBarManager* M = GetBarManager(); M && M->GetUseF10ForMenu()) {
        CloseBar();
        return;
      }
      break;
    default:
      break;
  }
  if (!IsCharacterKey(Key)) return;
  // Accelerators: a unique one runs its entry, a shared one moves between its entries.
  TdxBarItemLink* Found = Links->FindLinkByAccelerator(Key, Shift, SelectedLink);
  if (!Found || !Found->GetControl() || !Found->GetItem() || !Found->GetItem()->GetEnabled()) return;
  TdxBarItemLink* Again = Links->FindLinkByAccelerator(Key, Shift, Found);
  SelectAndClick(Found, Again && Again != Found);
}

void TdxBarSubMenuControl::SelectAndClick(TdxBarItemLink* Link, bool Duplicate) {
  TcxObjectLinkGuard Alive(this);
  TdxBarItemLinks* Links = GetItemLinks();
  TdxBarManager* M = GetBarManager();
  TdxBarItemControl* Control = Link ? Link->GetControl() : nullptr;
  if (!Links || !Control) return;
  // An entry the collapsed menu keeps out of sight: the menu expands first when the
  // entry stays selected (a shared accelerator, or an entry that keeps menus open).
  if (Links->IndexOfShown(Link) < 0 && M && M->HasEnhancedStyle() && (Duplicate || !Control->ClosesMenusOnClick())) {
    Expand();
    if (!Alive.Alive()) return;
    // The expanded window made its controls anew.
    Control = Link->GetControl();
    if (!Control) return;
  }
  SelectItemControl(Control);
  if (!Alive.Alive() || Duplicate || !HandleAllocated()) return;
  SendMessageW(GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
}

// ---- personalised menus

void TdxBarSubMenuControl::SetMarkState(int Value) {
  if (IsCustomizing() || !InRecentMode()) return;
  TdxBarItemControl* Selected = SelectedItemControl();
  if (Value == 1 && Selected && Selected->IsEditing()) Value = 0;
  if (Value == FMarkState) return;
  FMarkState = Value;
  if (Value == 2) {
    Expand();
    return;
  }
  if (HandleAllocated()) {
    RECT R = MarkRect();
    InvalidateRect(GetHandle(), &R, FALSE);
  }
  TdxBarManager* M = GetBarManager();
  if (!M) return;
  if (M->GetShowFullMenusAfterDelay()) {
    StopExpandTimer();
    // Resting on the button expands after the pause of the shared hint window.
    POINT Cursor;
    RECT Mark = MarkRect();
    ReadCursorPosition(Cursor);
    if (Value == 1 && PtInRect(&Mark, ScreenToClient(Cursor))) {
      TdxBarHintWindow* Hint = BarHintWindow();
      StartExpandTimer(static_cast<UINT>(Hint ? Hint->GetShowPause() : 1000), true);
    }
  } else if (Value == 1) {
    M->RequestHint(true, BarString(dxSBAR_EXPAND), this);
  } else {
    M->CancelHint();
  }
}

void TdxBarSubMenuControl::Expand() {
  if (!HasMark() || FExpanding) return;
  SetMenusExpanded(true);
  StopExpandTimer();
  TdxBarManager* M = GetBarManager();
  if (M && !M->GetShowFullMenusAfterDelay()) M->CancelHint();
  TdxBarItemLink* Selected = GetSelectedLink();
  // A click on its way to the entry under the pointer must still find it there.
  NoteGrowAnchor();
  FExpanding = true;
  TcxObjectLinkGuard Alive(this);
  try {
    SetShowAnimation(true);
    if (HandleAllocated()) DestroyHandle();
    FMarkState = 0;
    SetBounds(FShowPos.x, FShowPos.y, GetWidth(), GetHeight());
    ShowAnimated();
  } catch (...) {
    if (Alive.Alive()) FExpanding = false;
    throw;
  }
  if (!Alive.Alive()) return;
  FExpanding = false;
  if (Selected && GetItemLinks() && GetItemLinks()->IndexOfShown(Selected) >= 0) SetSelectedLink(Selected);
}

void TdxBarSubMenuControl::StartExpandTimer(UINT Delay, bool FullExpand) {
  StopExpandTimer();
  if (!HandleAllocated()) return;
  UINT_PTR Id = FullExpand ? kMenuExpandTimer : kMenuHighlightExpandTimer;
  FExpandTimer = SetTimer(GetHandle(), Id, Delay, nullptr) ? Id : 0;
}

void TdxBarSubMenuControl::StopExpandTimer() {
  if (FExpandTimer && HandleAllocated()) KillTimer(GetHandle(), FExpandTimer);
  FExpandTimer = 0;
}

void TdxBarSubMenuControl::StopScrollTimer() {
  if (FScrollTimer && HandleAllocated()) KillTimer(GetHandle(), kMenuScrollTimer);
  FScrollTimer = 0;
}

void TdxBarSubMenuControl::Timer(UINT_PTR Id) {
  if (Id == kMenuScrollTimer) {
    POINT P;
    ReadCursorPosition(P);
    P = ScreenToClient(P);
    RECT Items = ItemsRect();
    int ScrollH = ScrollButtonHeightOf(this);
    bool OverTop =
        IsScrolled() && P.y >= Items.top && P.y < Items.top + ScrollH && P.x >= Items.left && P.x < Items.right;
    bool OverBottom =
        HasMoreBelow() && P.y >= Items.bottom - ScrollH && P.y < Items.bottom && P.x >= Items.left && P.x < Items.right;
    if (!OverTop && !OverBottom) {
      StopScrollTimer();
      FLastMouse = POINT{-1, -1};
      // A customizing drag holds the mouse: its loop takes the move and finds
      // the drop target again in what scrolled into view.
      TdxBarManager* M = GetBarManager();
      TCustomForm* Form = M && M->IsDragging() ? M->NearestOwnerForm() : nullptr;
      if (Form && Form->HandleAllocated()) {
        POINT At = ClientToScreen(P);
        ::ScreenToClient(Form->GetHandle(), &At);
        PostMessageW(Form->GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(At.x, At.y));
      } else {
        SendMessageW(GetHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
      }
      return;
    }
    SetTopIndex(FTopIndex + (OverTop ? -1 : 1));
    return;
  }
  if (Id != kMenuHighlightExpandTimer && Id != kMenuExpandTimer) return;
  if (HandleAllocated()) KillTimer(GetHandle(), Id);
  FExpandTimer = 0;
  if (Id == kMenuHighlightExpandTimer && GetChildBar()) return;
  SetMarkState(Id == kMenuHighlightExpandTimer ? 1 : 2);
}

// ---- messages

void TdxBarSubMenuControl::WndProc(TMessage& Message) {
  if (AnimationMessage(Message)) return;
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_NCCALCSIZE:
      if (Message.LParam) {
        auto* R = reinterpret_cast<RECT*>(Message.LParam);
        int Frame = FrameWidthOf(this);
        InflateRect(R, -Frame, -Frame);
        R->top += DetachCaptionExtent();
      }
      Message.Result = 0;
      return;
    case WM_NCHITTEST: {
      // The tear-off caption takes clicks and drags like the client.
      RECT Caption = DetachCaptionRect();
      if (PtInRect(&Caption, PointOf(Message.LParam))) {
        Message.Result = HTCLIENT;
        return;
      }
      break;
    }
    case WM_NCPAINT:
      PaintFrame();
      Message.Result = 0;
      return;
    case WM_PRINT:
      PrintWithFrame(reinterpret_cast<HDC>(Message.WParam), static_cast<UINT>(Message.LParam));
      Message.Result = 0;
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      HandleKey(static_cast<WORD>(Message.WParam), KeyShiftState());
      Message.Result = 0;
      return;
    case WM_TIMER:
      Timer(static_cast<UINT_PTR>(Message.WParam));
      return;
    case kCollapseContainers:
      if (!IsActive() && !IsWindowVisible(GetHandle())) CollapseContainerItems();
      return;
    case WM_MOUSELEAVE:
      MouseLeft();
      return;
    case WM_WINDOWPOSCHANGED:
      TCustomdxBarControl::WndProc(Message);
      if (!IsBeingDestroyed() && !GetComponentState().Contains(csDestroying) && Message.LParam)
        WindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(Message.LParam));
      return;
    default:
      break;
  }
  bool Mouse = Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST;
  TCustomdxBarControl::WndProc(Message);
  // The base drops the mouse of windows outside the active chain.
  if (!Mouse || !IsInActiveChain() || !HandleAllocated()) return;
  POINT P = PointOf(Message.LParam);
  // The item under the mouse hears each press and release first.
  TcxObjectLinkGuard Alive(this);
  PassMouseButtonToItem(Message.Msg, Message.WParam, P);
  if (!Alive.Alive() || !HandleAllocated()) return;
  if (BarDesignControllerInstance()->HandleDesignRightButton(this, Message.Msg, P)) return;
  switch (Message.Msg) {
    case WM_MOUSEMOVE:
      TrackMouse(P);
      break;
    case WM_LBUTTONDBLCLK:
      if (!IsCustomizing() && HandleItemDblClick(P)) break;
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (!BarDesignControllerInstance()->HandleDesignLeftButton(this, P) && !BeginCustomizingDrag(this, P))
        ButtonDown(P);
      break;
    case WM_LBUTTONUP:
      ButtonUp(P);
      break;
    case WM_RBUTTONDOWN:
      // A context menu takes both buttons.
      if (OpenedAtPoint()) ButtonDown(P);
      break;
    case WM_RBUTTONUP:
      if (OpenedAtPoint()) ButtonUp(P);
      break;
    default:
      break;
  }
}
