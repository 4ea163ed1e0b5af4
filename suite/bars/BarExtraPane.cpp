/*
 * Lays out, paints and routes input for a list of entries shown inside a menu window. The dock
 * site stretches its one bar window over its client area, and the view info stacks the links in it
 * and records the separators that Paint draws later. The pane finds its menu through the site's
 * parent and hands it keys, closing and state queries, falling back to plain bar behaviour when
 * there is no menu. Item controls must exist before links are placed, and containers expanded for
 * them are collapsed when they are destroyed.
 */
#include "suite/bars/BarExtraPane.h"

#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarApplicationMenuControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarSubItems.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

// ---- TdxBarExtraPaneDockControl

TdxBarExtraPaneDockControl::TdxBarExtraPaneDockControl(TComponent* AOwner) : TdxBarDockControl(AOwner) {
  SetAllowDocking(false);
}

TCustomdxBarControlClass TdxBarExtraPaneDockControl::BarControlClass() const {
  return TdxBarExtraPaneControl::StaticClass();
}

TClass TdxBarExtraPaneDockControl::AccessibilityHelperClass() const {
  return TdxBarExtraPaneDockControlAccessibilityHelper::StaticClass();
}

TcxAccessibilityHelper* TdxBarExtraPaneDockControlAccessibilityHelper::ParentHelper() {
  auto* S = OwnerAs<TdxDockControl>();
  auto* Menu = S ? dynamic_cast<TCustomdxBarControl*>(S->GetParent()) : nullptr;
  return Menu ? Menu->GetIAccessibilityHelper() : nullptr;
}

TdxBarAccessibilityHelper* TdxBarExtraPaneDockControlAccessibilityHelper::KeyTipParent() { return ParentBarHelper(); }

TCustomdxBarControl* TdxBarExtraPaneDockControl::PaneWindow() const {
  if (RowCount() == 0 || GetRow(0)->ColumnCount() == 0) return nullptr;
  return GetRow(0)->ColumnAt(0)->GetBarControl();
}

void TdxBarExtraPaneDockControl::LayoutRows() {
  TCustomdxBarControl* W = PaneWindow();
  if (!W) return;
  // Before the site has a window its own size stands in for the client rectangle, so the pane can
  // be given bounds early.
  RECT Client = HandleAllocated() ? QueryClientRect(GetHandle()) : RECT{0, 0, GetWidth(), GetHeight()};
  int Width = Client.right - Client.left, Height = Client.bottom - Client.top;
  // A pane that already fills the client is left alone, which spares a move and a frame message on
  // every layout.
  if (W->GetLeft() == Client.left && W->GetTop() == Client.top && W->GetWidth() == Width && W->GetHeight() == Height)
    return;
  if (W->HandleAllocated()) {
    SetWindowPos(W->GetHandle(), nullptr, Client.left, Client.top, Width, Height, SWP_NOACTIVATE | SWP_NOZORDER);
    SendMessageW(W->GetHandle(), WM_NCPAINT, 0, 0);
  } else {
    W->SetBounds(Client.left, Client.top, Width, Height);
  }
}

// ---- TdxBarExtraPaneControlViewInfo

void TdxBarExtraPaneControlViewInfo::Calculate(const RECT& Items, int SeparatorHeight) {
  ClearSeparators();
  TdxBarItemLinks* Links = GetBarControl()->GetItemLinks();
  if (!Links) return;
  int Y = Items.top;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    TdxBarItemControl* C = L->GetControl();
    if (C) C->SetLastInRow(true);
    // The first shown link gets no separator even when it begins a group, as nothing lies above
    // it.
    if (I > 0 && L->GetBeginGroup()) {
      AddSeparator(RECT{Items.left, Y, Items.right, Y + SeparatorHeight}, 0, C);
      Y += SeparatorHeight;
    }
    int H = C ? C->Height() : 0;
    RECT R{Items.left, Y, Items.right, Y + H};
    // An entry that does not fit in full is left out.
    if (H <= 0 || R.bottom > Items.bottom) R = RECT{0, 0, 0, 0};
    L->SetDisplayRect(R);
    if (C && !IsRectEmpty(&R)) C->CalcPartRects();
    // Y also advances past an entry that did not fit, so a shorter one further down cannot slip
    // into the gap and appear out of order.
    Y += H;
  }
}

// ---- TdxBarExtraPaneControl

TdxBarExtraPaneControl::~TdxBarExtraPaneControl() { delete FContainers; }

// The path is pane, dock site, site's parent. The result is looked up on each call and not stored,
// so callers must check for null every time.
TdxBarSubMenuControl* TdxBarExtraPaneControl::MenuWindow() const {
  TdxDockControl* Site = GetDockSite();
  return Site ? dynamic_cast<TdxBarSubMenuControl*>(Site->GetParent()) : nullptr;
}

void TdxBarExtraPaneControl::CreateItemControls() {
  if (!GetItemLinks() || IsBeingDestroyed()) return;
  if (!FControlsCreated) {
    TdxBarManager* M = GetBarManager();
    // Expansion runs before the inherited call so that links it adds get controls too. While
    // customizing, the containers stay as single links. The flag is set either way, so expansion
    // is not tried again until DestroyItemControls clears it.
    if (!FContainers && !(M && M->IsCustomizingOrDesigning())) {
      FContainers = new TdxBarContainerExpansion;
      FContainers->Expand(GetItemLinks());
    }
    FControlsCreated = true;
  }
  TdxBarControl::CreateItemControls();
}

void TdxBarExtraPaneControl::DestroyItemControls() {
  TdxBarControl::DestroyItemControls();
  FControlsCreated = false;
  // The member is cleared before Collapse runs, so a nested call finds no expansion and cannot
  // collapse or delete it twice.
  TdxBarContainerExpansion* Expansion = FContainers;
  FContainers = nullptr;
  if (!Expansion) return;
  // The selected link may be one that Collapse takes out, so the selection is dropped first.
  SetSelectedLink(nullptr);
  if (TdxBarItemLinks* Links = GetItemLinks()) Expansion->Collapse(Links);
  delete Expansion;
}

RECT TdxBarExtraPaneControl::ItemsRect() const {
  RECT R = HandleAllocated() ? QueryClientRect(const_cast<TdxBarExtraPaneControl*>(this)->GetHandle())
                             : RECT{0, 0, GetWidth(), GetHeight()};
  R.left += 2;
  return R;
}

void TdxBarExtraPaneControl::PlaceItemLinks() {
  if (!GetItemLinks()) return;
  // Calculate takes its heights from the controls; a link without one counts as 0 high and gets an
  // empty rectangle.
  if (!FControlsCreated) CreateItemControls();
  TdxBarPainter* P = GetPainter();
  // The cast relies on ViewInfoClass naming this view info class. Without a painter separators are
  // 6 high.
  static_cast<TdxBarExtraPaneControlViewInfo*>(GetViewInfo())
      ->Calculate(ItemsRect(), P ? P->MenuGroupSeparatorHeight() : 6);
  SetTruncated(false);
}

unsigned TdxBarExtraPaneControl::BehaviorFlags() const {
  TdxBarSubMenuControl* Menu = MenuWindow();
  return Menu ? Menu->BehaviorFlags() : TdxBarControl::BehaviorFlags();
}

bool TdxBarExtraPaneControl::IsCustomizing() const {
  TdxBarSubMenuControl* Menu = MenuWindow();
  return Menu ? Menu->IsCustomizing() : TdxBarControl::IsCustomizing();
}

bool TdxBarExtraPaneControl::IsInActiveChain() const {
  TdxBarSubMenuControl* Menu = MenuWindow();
  return Menu ? Menu->IsInActiveChain() : TdxBarControl::IsInActiveChain();
}

void TdxBarExtraPaneControl::SelectAndActivate(TdxBarItemControl* Control) {
  if (!MenuWindow()) {
    TdxBarControl::SelectAndActivate(Control);
    return;
  }
  // A null Control clears the selection. Inside a menu the inherited activation is skipped, and
  // only a real change of link causes a repaint.
  TdxBarItemLink* Link = Control ? Control->GetItemLink() : nullptr;
  if (GetSelectedLink() == Link) return;
  SetSelectedLink(Link);
  Invalidate();
}

void TdxBarExtraPaneControl::ChangeSelectedControl(TdxBarItemControl* Control) {
  auto* Menu = dynamic_cast<TdxBarApplicationMenuControl*>(MenuWindow());
  // Only an application menu takes the selection over. Other menus, a null Control and the control
  // already selected go the inherited way.
  if (Menu && Control && Control != SelectedItemControl()) {
    Menu->SelectAndEnter(Control->GetItemLink(), true);
    return;
  }
  TdxBarControl::ChangeSelectedControl(Control);
}

void TdxBarExtraPaneControl::DoClose() {
  if (TdxBarSubMenuControl* Menu = MenuWindow()) {
    Menu->CloseBar();
    return;
  }
  TdxBarControl::DoClose();
}

bool TdxBarExtraPaneControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  auto* Pane = dynamic_cast<TdxBarExtraPaneControl*>(WindowControl());
  TdxBarSubMenuControl* Menu = Pane ? Pane->MenuWindow() : nullptr;
  // The menu's helper decides the next entry, and its answer tells whether the key was used.
  if (Menu) return Menu->GetIAccessibilityHelper()->ProcessNavigationKey(Key);
  return TdxBarControlAccessibilityHelper::ProcessNavigationKey(Key);
}

TClass TdxBarExtraPaneControl::AccessibilityHelperClass() const {
  return TdxBarExtraPaneControlAccessibilityHelper::StaticClass();
}

void TdxBarExtraPaneControl::Paint() {
  if (IsBeingDestroyed()) return;
  TdxBarPainter* P = GetPainter();
  TdxBarItemLinks* Links = GetItemLinks();
  if (!P || !Links) {
    TdxBarControl::Paint();
    return;
  }
  UpdateCanvasFont();
  TcxCanvas* cx = GetPaintCanvas();
  RECT Client = GetClientRect();
  HBRUSH Brush = BackgroundBrush();
  P->FillExtraPaneBackground(nullptr, cx, clNone, Brush, Client);
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    RECT R = L->GetItemRect();
    // Calculate gave entries that did not fit an empty rectangle, so they are skipped here.
    if (IsRectEmpty(&R)) continue;
    if (TdxBarItemControl* C = L->GetControl()) C->Paint(cx, R, 1);
  }
  TCustomdxBarControlViewInfo* V = GetViewInfo();
  // These are the rectangles Calculate recorded, so painting depends on the last PlaceItemLinks.
  for (int I = 0; I < V->SeparatorCount(); ++I) {
    RECT S;
    V->GetSeparatorInfo(I, S);
    P->DrawExtraPaneSeparator(this, cx, false, Brush, S);
  }
}

void TdxBarExtraPaneControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCCALCSIZE && Message.WParam) {
    // No frame: the whole window is the list.
    Message.Result = 0;
    return;
  }
  // With no area outside the client there is no frame to draw, so the inherited handling is kept
  // out.
  if (Message.Msg == WM_NCPAINT) {
    Message.Result = 0;
    return;
  }
  // Keys are the menu's: it walks the pane's entries together with its own.
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
    if (TdxBarSubMenuControl* Menu = MenuWindow(); Menu && Menu->HandleAllocated()) {
      // Sent, not posted, so the menu's result is known at once and returned as the pane's own.
      // Without a menu window the key takes the inherited path below.
      Message.Result = SendMessageW(Menu->GetHandle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  TdxBarControl::WndProc(Message);
}
