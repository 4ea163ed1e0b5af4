/*
 * Turns a menu entry or bar button into one that opens a window with its item's links. Opening
 * runs through OpenDropDown: the popup event, the item's click, then PrepareSubMenu and
 * ShowSubMenu; CloseDropDown releases the window and reports the closing. The window belongs to
 * the item's links, not to the control, so the owner control recorded on it tells which control
 * has it open. Container controls follow the same path with a window of their own kind, filled
 * when it is asked for and emptied as it closes.
 */
#include "suite/bars/BarSubItemControls.h"

#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarModelReads.h"
#include "suite/bars/BarPainter.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Colors.h"

// ---- TdxBarSubItemControl

void TdxBarSubItemControl::BeforeDestruction() {
  // This runs ahead of the destructors, so virtual calls made while deactivating still reach this
  // class's overrides.
  SetActiveFlag(false);
  TdxBarButtonLikeControl::BeforeDestruction();
}

TCustomdxBarSubItem* TdxBarSubItemControl::SubItem() const { return dynamic_cast<TCustomdxBarSubItem*>(LinkedItem()); }

// Looks the window up without making one, so state queries such as IsDroppedDown have no side
// effects; SubMenuWindow is the creating counterpart.
TCustomdxBarControl* TdxBarSubItemControl::DropDownWindow() const {
  TdxBarItem* Item = LinkedItem();
  TdxBarItemLinks* Links = Item ? Item->GetItemLinks() : nullptr;
  return Links ? Links->GetBarControl() : nullptr;
}

TdxBarSubMenuControl* TdxBarSubItemControl::SubMenuWindow() {
  TdxBarItem* Item = LinkedItem();
  TdxBarItemLinks* Links = Item ? Item->GetItemLinks() : nullptr;
  if (!Links) return nullptr;
  // May destroy the kept window, so the pointer is fetched after it and a new window is made if
  // none is left.
  DropForeignSubMenu();
  TCustomdxBarControl* W = Links->GetBarControl();
  if (!W) W = Links->CreateBarControl();
  return dynamic_cast<TdxBarSubMenuControl*>(W);
}

// The item's links may keep a closed window or one opened by another control of the same item, so
// its existence proves nothing; this control must be active and be the recorded owner.
bool TdxBarSubItemControl::IsDroppedDown() const {
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(DropDownWindow());
  return W && GetActive() && W->GetOwnerControl() == this;
}

bool TdxBarSubItemControl::IsDrawnPressed() const {
  return IsDroppedDown() && GetHotPartIndex() != -1 && IsPressedByMouse();
}

void TdxBarSubItemControl::UpdateDrawParams(bool Full) {
  TdxBarButtonLikeControl::UpdateDrawParams(Full);
  TdxBarButtonLikeControlDrawParams* P = ButtonDrawParams();
  // Measuring reads the flag too (no arrow width on the main-menu bar), so it is
  // kept current before the first paint as well.
  P->InMainMenu = IsInMainMenuBar();
  // A partial update stops here: the pressed and dropped-down states are refreshed on a full one.
  if (!Full) return;
  P->Pressed = IsDrawnPressed();
  P->DrawDown = P->DroppedDown = IsDroppedDown();
}

bool TdxBarSubItemControl::CanOpenDropDown() const {
  // A disabled design-time tool menu (Add Item where no items may be added) stays
  // shut even while designing, when disabled entries otherwise open.
  TCustomdxBarSubItem* Sub = SubItem();
  if (Sub && Sub->GetServiceItem() && !IsEnabled()) return false;
  return TdxBarButtonLikeControl::CanOpenDropDown();
}

void TdxBarSubItemControl::ControlActivate(bool Immediately, bool ByMouse) {
  if (UsesSubMenuWindow()) TdxBarButtonLikeControl::ControlActivate(Immediately, ByMouse);
}

void TdxBarSubItemControl::ControlInactivate(bool Immediately, bool ByMouse) {
  if (UsesSubMenuWindow()) TdxBarButtonLikeControl::ControlInactivate(Immediately, ByMouse);
}

void TdxBarSubItemControl::ClickControl(bool ByMouse, char Key) {
  (void)Key;
  TCustomdxBarControl* Parent = GetParent();
  TdxBarManager* M = LinkManager();
  if (IsDroppedDown()) {
    // Only the classic style (and customizing) closes an open entry on a second click.
    if ((Parent && Parent->IsCustomizing()) || (M && M->GetEffectiveStyle() == bmsStandard)) ControlInactivate(true);
    return;
  }
  // Opened from the keyboard, a toolbar entry opens as if pressed.
  if (!ByMouse && Parent) Parent->SetPressed(true);
  ControlActivate(true, ByMouse);
  // A mouse opening leaves the menu without a selection; from the keyboard the search starts at no
  // link, so the first selectable entry is selected.
  if (ByMouse) return;
  if (TCustomdxBarControl* W = DropDownWindow(); W && W->GetItemLinks())
    W->SetSelectedLink(W->GetItemLinks()->NextSelectableLink(nullptr, false));
}

void TdxBarSubItemControl::DropDownByKey(bool ByMouse) {
  TdxBarButtonLikeControl::DropDownByKey(ByMouse);
  Click(ByMouse);
}

bool TdxBarSubItemControl::KeepsTextColor() const {
  TdxBarPainter* P = GetPainter();
  if (!P || !P->HasFlatButtons()) return false;
  // On a white button face the text colour is kept only if the painter draws the arrow in that
  // colour too.
  if (BtnFaceIsWhite() && !P->ArrowUsesTextColor()) return false;
  return true;
}

// With flat buttons on a white face the painter's menu bar rule is skipped: a closed selected
// entry is highlighted at once, an open one is left to the base class.
bool TdxBarSubItemControl::UsesHighlightText() const {
  if (!IsDrawnSelected()) return false;
  TdxBarPainter* P = GetPainter();
  bool WhiteFlat = P && P->HasFlatButtons() && BtnFaceIsWhite();
  if (!WhiteFlat && P && P->HighlightsMenuBarItem(const_cast<TdxBarSubItemControl*>(this))) return true;
  if (WhiteFlat && !IsDroppedDown()) return true;
  return TdxBarButtonLikeControl::UsesHighlightText();
}

int TdxBarSubItemControl::CaptionAreaWidth() {
  int W = TdxBarButtonLikeControl::CaptionAreaWidth();
  if (TdxBarPainter* P = GetPainter()) P->AddCaptionExtraWidth(ButtonDrawParams(), W);
  return W;
}

int TdxBarSubItemControl::CaptionIndent() const {
  TdxBarPainter* P = GetPainter();
  return P ? P->HalfFontHeight(const_cast<TdxBarSubItemControl*>(this)) : 0;
}

bool TdxBarSubItemControl::IsInMainMenuBar() const { return GetParent() && GetParent()->IsMainMenuBar(); }

bool TdxBarSubItemControl::DblClickGoesToWindow() const {
  TdxBarManager* M = LinkManager();
  return !(M && M->InDesignMode()) && TdxBarButtonLikeControl::DblClickGoesToWindow();
}

bool TdxBarSubItemControl::WantsKey(WORD Key) const {
  return Key == VK_RETURN || TdxBarButtonLikeControl::WantsKey(Key);
}

TdxBarItemViewLevels TdxBarSubItemControl::PossibleViewLevels() const {
  TdxBarItemViewLevels Levels = TdxBarButtonLikeControl::PossibleViewLevels();
  Levels.Include(ivlLargeIconWithText);
  return Levels;
}

int TdxBarSubItemControl::GetPaintStyleParts() const {
  bool Caption = ItemShowsCaption(LinkedItem()) || PaintType() == 1;
  int ViewSize = GetDrawParams() ? GetDrawParams()->GetViewSize() : 0;
  int Parts = Caption ? vsCaption : 0;
  // The glyph part is left out only when a caption shows and there is no image, so the result is
  // never 0: without a caption an entry with no image still answers vsGlyph.
  if (!(Caption && !HasImage(ViewSize))) Parts |= vsGlyph;
  return Parts;
}

void TdxBarSubItemControl::DropForeignSubMenu() {
  TdxBarItem* Item = LinkedItem();
  TdxBarItemLinks* Links = Item ? Item->GetItemLinks() : nullptr;
  auto* Kept = Links ? dynamic_cast<TdxBarSubMenuControl*>(Links->GetBarControl()) : nullptr;
  // SubMenuWindow comes through here on each call, also while the menu is open, so a visible
  // window must be left alone.
  if (!Kept || (Kept->HandleAllocated() && IsWindowVisible(Kept->GetHandle()))) return;
  // A menu kept from a showing through another link (another manager's merged
  // menu bar, another bar window) is made anew: it draws with the manager of the
  // link it opens from and belongs to the window showing that link.
  TCustomdxBarControl* Parent = GetParent();
  HWND Owner = Parent && Parent->HandleAllocated() ? Parent->GetHandle() : nullptr;
  if (Kept->GetBarManager() != LinkManager() || Kept->GetOwnerHandle() != Owner) Links->DestroyBarControl();
}

void TdxBarSubItemControl::PrepareSubMenu() {
  TdxBarSubMenuControl* W = SubMenuWindow();
  if (!W) return;
  // Must come before the IsDroppedDown test below, which compares the window's owner with this
  // control.
  W->SetOwnerControl(this);
  if (ParentPainterMetric() && IsDroppedDown()) {
    W->SetOwnerBounds(GetParent()->ItemScreenRect(this));
    W->SetOwnerWindow(GetParent());
  }
}

// Gives the menu's corner in P and the one owner extent that applies; the other stays 0. For
// bounds 0,40 to 120,60, a sub-menu parent with top offset 3 gives P = 120,37 and width 120, while
// a horizontal bar gives P = 0,60 and height 20. P is turned into screen coordinates last, if the
// parent has a handle.
void TdxBarSubItemControl::CalcSubMenuPosition(POINT& P, int& OwnerWidth, int& OwnerHeight) {
  TCustomdxBarControl* Parent = GetParent();
  RECT R = ItemBounds();
  OwnerWidth = OwnerHeight = 0;
  if (Parent && Parent->Kind() == bwkSubMenu) {
    P = POINT{R.right, R.top};
    if (auto* SubMenu = dynamic_cast<TdxBarSubMenuControl*>(Parent)) P.y -= SubMenu->GetTopOffset();
    OwnerWidth = R.right - R.left;
  } else if (Parent && Parent->IsVertical()) {
    P = POINT{R.right, R.top};
    OwnerWidth = R.right - R.left;
  } else {
    P = POINT{R.left, R.bottom};
    OwnerHeight = R.bottom - R.top;
  }
  if (Parent && Parent->HandleAllocated()) P = Parent->ClientPointToScreen(P);
}

void TdxBarSubItemControl::ShowSubMenu() {
  TdxBarSubMenuControl* W = SubMenuWindow();
  if (!W) return;
  POINT P;
  int OwnerWidth, OwnerHeight;
  CalcSubMenuPosition(P, OwnerWidth, OwnerHeight);
  W->SetOwnerHeight(OwnerHeight);
  W->SetOwnerWidth(OwnerWidth);
  W->SetLeft(P.x);
  W->SetTop(P.y);
  TCustomdxBarControl* Parent = GetParent();
  if (Parent) Parent->SetChildBar(W);
  if (!Parent || Parent->Kind() != bwkSubMenu) Repaint();
  // The animation flag serves one showing: it is handed to the window and cleared here.
  W->SetShowAnimation(GetShowAnimation());
  SetShowAnimation(false);
  // The entries need their controls before the first one can be selected by key.
  W->CreateItemControls();
  W->ShowAnimated();
  if (TdxBarPainter* Painter = GetPainter(); Painter && Painter->RepaintsOnHover()) Repaint();
}

void TdxBarSubItemControl::OpenDropDown(bool ByMouse) {
  (void)ByMouse;
  // The popup and click handlers may free this control (a rebuild of the bars).
  TcxObjectLinkGuard Alive(this);
  FireSubItemPopup(SubItem());
  if (!Alive.Alive()) return;
  if (TdxBarItem* Item = LinkedItem()) Item->DoClick();
  if (!Alive.Alive()) return;
  PrepareSubMenu();
  // A container gives no window while customizing, so both events can have fired without a menu
  // opening.
  if (SubMenuWindow()) ShowSubMenu();
}

void TdxBarSubItemControl::CloseDropDown(bool Hide) {
  auto* W = dynamic_cast<TdxBarSubMenuControl*>(DropDownWindow());
  // Read before the owner is cleared, as it decides on the close-up event. With the owner gone
  // first, IsDroppedDown already answers false while the base class closes the menu, and the event
  // comes last.
  bool WasOpen = W && W->GetOwnerControl() == this;
  if (WasOpen) W->SetOwnerControl(nullptr);
  TdxBarButtonLikeControl::CloseDropDown(Hide);
  if (WasOpen) FireSubItemCloseUp(SubItem());
}

// ---- TContainerItemSubMenuControl

TContainerItemSubMenuControl::~TContainerItemSubMenuControl() { ContainerInvalidateItemList(FContainerItem); }

void TContainerItemSubMenuControl::Expand(TdxBarItemLink* OwnLink) {
  if (FExpanded) return;
  // Set before the entries are added, so a repeated or nested request for the window cannot add
  // them twice.
  FExpanded = true;
  ContainerAddListItems(FContainerItem, GetItemLinks(), 0, OwnLink);
}

void TContainerItemSubMenuControl::NotifyClosed() {
  FExpanded = false;
  // Removes from position 0, where Expand inserted, while the window still has its links; with the
  // flag reset, the next opening adds the entries afresh.
  ContainerDeleteListItems(FContainerItem, GetItemLinks(), 0);
  TdxBarSubMenuControl::NotifyClosed();
}

// ---- TdxBarContainerItemControl

TCustomdxBarContainerItem* TdxBarContainerItemControl::OwningContainerItem() const {
  return dynamic_cast<TCustomdxBarContainerItem*>(LinkedItem());
}

// On a bar, or when the container's entries don't begin a group, the caption stays as it is;
// elsewhere LinkCaption turns "Files" into "(Files)".
bool TdxBarContainerItemControl::ShowsPlainCaption() const {
  return dynamic_cast<TdxBarControl*>(GetParent()) || !ContainerFirstBeginsGroup(OwningContainerItem());
}

TdxBarSubMenuControl* TdxBarContainerItemControl::SubMenuWindow() {
  TdxBarManager* M = LinkManager();
  if (M && M->IsCustomizingOrDesigning()) return nullptr;
  TCustomdxBarContainerItem* Container = OwningContainerItem();
  TdxBarItemLinks* Links = Container ? Container->GetItemLinks() : nullptr;
  if (!Links) return nullptr;
  // The links keep their window, so it opens again with its entries re-added.
  auto* W = dynamic_cast<TContainerItemSubMenuControl*>(Links->GetBarControl());
  if (!W) {
    W = TContainerItemSubMenuControl::Create(M ? M->OwnerComponent() : nullptr);
    W->SetBarManager(M);
    // The container has to be set before Expand, which takes the entries from it.
    W->SetContainerItem(Container);
    AdoptLinksWindow(Links, W);
    W->AssignItemLinks(Links);
  }
  W->Expand(GetItemLink());
  return W;
}

void TdxBarContainerItemControl::PaintControl(const RECT& R, int PaintTypeValue) {
  TdxBarSubItemControl::PaintControl(R, PaintTypeValue);
}

bool TdxBarContainerItemControl::IsDrawnSelected() const {
  TCustomdxBarControl* W = GetParent();
  return !(W && W->IsCustomizing()) && TdxBarSubItemControl::IsDrawnSelected();
}

std::string TdxBarContainerItemControl::LinkCaption() const {
  std::string Caption = TdxBarSubItemControl::LinkCaption();
  return ShowsPlainCaption() ? Caption : "(" + Caption + ")";
}

bool TdxBarContainerItemControl::DblClickActsOnLinks() const {
  TdxBarManager* M = LinkManager();
  return !(M && M->IsCustomizingOrDesigning());
}
