/*
 * Presents the bar to accessibility clients as a tree: the bar holds groups, a group holds a
 * caption panel and a link container, and the container holds links. Each helper checks Usable()
 * before it touches its element, then looks up the current view info afresh, so nothing from a
 * replaced view is kept. States flow downward, each level starting from its parent's flags and
 * adding its own. Clicks and focus changes go the other way, into the bar's or group's own
 * methods, so the keyboard has the same effect as the mouse.
 */
#include "suite/navbar/NavBarAccessibility.h"

#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarViewInfo.h"

namespace {
// Null means there is no view info or the group has no place in it. Callers treat both cases
// alike, as an invisible element with an empty rectangle.
TdxNavBarGroupViewInfo* GroupViewInfoOf(TdxCustomNavBar* Bar, TdxNavBarGroup* Group) {
  TdxNavBarViewInfo* V = Bar->GetViewInfo();
  return V ? V->GetGroupViewInfoByGroup(Group) : nullptr;
}
// An empty inner rectangle counts as inside, so a link without an image does not fail the test.
// Shared edges count as inside too: a right edge of 100 fits an outer right edge of 100, while 101
// does not.
bool Inside(const RECT& Inner, const RECT& Outer) {
  return IsRectEmpty(&Inner) || (Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
                                 Inner.bottom <= Outer.bottom);
}
// Passes 0, which stands for the element itself and not one of its children. Without a parent the
// element is reported invisible, as it hangs in no tree.
int ParentState(TcxAccessibilityHelper* Parent) { return Parent ? Parent->StateOf(0) : STATE_SYSTEM_INVISIBLE; }
}  // namespace

// ---- bar

TdxNavBarAccessibilityHelper::TdxNavBarAccessibilityHelper(TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(ANavBar, ANavBar) {}

int TdxNavBarAccessibilityHelper::ChildCount() {
  if (!Usable()) return 0;
  // Attached helpers are numbered first, then the groups, hidden ones included; hidden groups are
  // told apart by their state. ChildHelper must keep the same numbering: with 2 attached helpers
  // and 3 groups the count is 5, and index 3 is group 1.
  return AttachedChildCount() + GetOwningNavBar()->GetGroups()->Count();
}

TcxAccessibilityHelper* TdxNavBarAccessibilityHelper::ChildHelper(int Index) {
  if (!Usable()) return nullptr;
  if (Index < AttachedChildCount()) return TdxNavBarCustomAccessibilityHelper::ChildHelper(Index);
  Index -= AttachedChildCount();
  TdxNavBarGroups* Groups = GetOwningNavBar()->GetGroups();
  return Index >= 0 && Index < Groups->Count() ? Groups->Items(Index)->GetAccessibilityHelper() : nullptr;
}

RECT TdxNavBarAccessibilityHelper::GetBounds() {
  TdxCustomNavBar* Bar = GetOwningNavBar();
  // Without a window there is no screen rectangle to ask for.
  if (!Usable() || !Bar->HandleAllocated()) return RECT{};
  RECT W;
  GetWindowRect(Bar->GetHandle(), &W);
  // Shifts the window rectangle into client coordinates, which the other helpers use as well. The
  // border stays included: a window at (100, 50) whose client area starts at (101, 51) gives a
  // left and top of -1.
  POINT O = Bar->ClientToScreen(POINT{0, 0});
  OffsetRect(&W, -O.x, -O.y);
  return W;
}

// ---- group

TdxNavBarGroupAccessibilityHelper::TdxNavBarGroupAccessibilityHelper(TdxNavBarGroup* AGroup, TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(AGroup, ANavBar), FGroup(AGroup) {}

// The 2 are the caption panel and the link container. They count even when not shown, so the
// indexes stay stable while the group expands or collapses.
int TdxNavBarGroupAccessibilityHelper::ChildCount() { return Usable() ? AttachedChildCount() + 2 : 0; }

TcxAccessibilityHelper* TdxNavBarGroupAccessibilityHelper::ChildHelper(int Index) {
  if (!Usable()) return nullptr;
  if (Index < AttachedChildCount()) return TdxNavBarCustomAccessibilityHelper::ChildHelper(Index);
  Index -= AttachedChildCount();
  if (Index == 0) return FGroup->GetCaptionPanelAccessibilityHelper();
  if (Index == 1) return FGroup->GetLinkContainerAccessibilityHelper();
  return nullptr;
}

TcxAccessibilityHelper* TdxNavBarGroupAccessibilityHelper::ParentHelper() {
  return Usable() ? GetOwningNavBar()->GetAccessibilityHelper() : nullptr;
}

int TdxNavBarGroupAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  // Flags are only added to the parent's, so an invisible bar makes its groups invisible too. A
  // group set to visible still counts as invisible while the view holds no view info for it.
  if (!FGroup->GetVisible() || !GroupViewInfoOf(GetOwningNavBar(), FGroup)) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}

RECT TdxNavBarGroupAccessibilityHelper::GetBounds() {
  TdxNavBarGroupViewInfo* G = Usable() ? GroupViewInfoOf(GetOwningNavBar(), FGroup) : nullptr;
  return G ? G->Rect : RECT{};
}

// ---- caption panel

TdxNavBarGroupCaptionPanelAccessibilityHelper::TdxNavBarGroupCaptionPanelAccessibilityHelper(TdxNavBarGroup* AGroup,
                                                                                             TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(AGroup, ANavBar), FGroup(AGroup) {}

TcxAccessibilityHelper* TdxNavBarGroupCaptionPanelAccessibilityHelper::ParentHelper() {
  return Usable() ? FGroup->GetAccessibilityHelper() : nullptr;
}

int TdxNavBarGroupCaptionPanelAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  TdxNavBarGroupViewInfo* G = GroupViewInfoOf(GetOwningNavBar(), FGroup);
  // A group can be on show without its caption, so the caption is tested separately from the
  // group.
  if (!G || !G->IsCaptionVisible()) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}

RECT TdxNavBarGroupCaptionPanelAccessibilityHelper::GetBounds() {
  TdxNavBarGroupViewInfo* G = Usable() ? GroupViewInfoOf(GetOwningNavBar(), FGroup) : nullptr;
  return G ? G->CaptionRect : RECT{};
}

bool TdxNavBarGroupCaptionPanelAccessibilityHelper::IsClickKey(WORD Key) {
  if (TdxNavBarCustomAccessibilityHelper::IsClickKey(Key)) return true;
  if (!Usable()) return false;
  TdxNavBarViewInfo* V = GetOwningNavBar()->GetViewInfo();
  // With an active group in the view, Enter and Space click the caption whether or not the group
  // is expandable. In other views Enter is not added here, and Space, plus and minus work for
  // expandable groups.
  if (V && V->HasActiveGroup()) return Key == VK_RETURN || Key == VK_SPACE;
  if (!FGroup->GetExpandable()) return false;
  return Key == VK_SPACE || Key == VK_ADD || Key == VK_SUBTRACT;
}

void TdxNavBarGroupCaptionPanelAccessibilityHelper::Click(WORD Key) {
  if (!Usable()) return;
  TdxNavBarViewInfo* V = GetOwningNavBar()->GetViewInfo();
  if (V && V->HasActiveGroup()) {
    // Takes the path of a mouse release on the caption and returns, so the expanded state is not
    // switched here as well.
    GetOwningNavBar()->DoGroupMouseUp(FGroup);
    return;
  }
  // Plus and minus name the wanted state, so plus on an expanded group leaves it expanded. Any
  // other key toggles.
  if (Key == VK_ADD)
    FGroup->SetExpanded(true);
  else if (Key == VK_SUBTRACT)
    FGroup->SetExpanded(false);
  else
    FGroup->SetExpanded(!FGroup->GetExpanded());
}

void TdxNavBarGroupCaptionPanelAccessibilityHelper::MakeVisible() {
  if (!Usable()) return;
  if (TdxNavBarViewInfo* V = GetOwningNavBar()->GetViewInfo()) V->MakeGroupVisible(FGroup, false, false);
}

// ---- link container

TdxNavBarItemLinkContainerAccessibilityHelper::TdxNavBarItemLinkContainerAccessibilityHelper(TdxNavBarGroup* AGroup,
                                                                                             TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(AGroup, ANavBar), FGroup(AGroup) {}

int TdxNavBarItemLinkContainerAccessibilityHelper::ChildCount() {
  return Usable() ? AttachedChildCount() + FGroup->LinkCount() : 0;
}

TcxAccessibilityHelper* TdxNavBarItemLinkContainerAccessibilityHelper::ChildHelper(int Index) {
  if (!Usable()) return nullptr;
  if (Index < AttachedChildCount()) return TdxNavBarCustomAccessibilityHelper::ChildHelper(Index);
  // From here on the index counts links; one past the last link yields null.
  Index -= AttachedChildCount();
  return Index >= 0 && Index < FGroup->LinkCount() ? FGroup->Links(Index)->GetAccessibilityHelper() : nullptr;
}

TcxAccessibilityHelper* TdxNavBarItemLinkContainerAccessibilityHelper::ParentHelper() {
  return Usable() ? FGroup->GetAccessibilityHelper() : nullptr;
}

int TdxNavBarItemLinkContainerAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  TdxNavBarGroupViewInfo* G = GroupViewInfoOf(GetOwningNavBar(), FGroup);
  // A group that shows a control in place of its links hides the container. Both flags are needed:
  // UseControl without ShowControl leaves the links in view.
  if (!G || !G->IsItemsVisible() || (FGroup->GetUseControl() && FGroup->GetShowControl())) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}

RECT TdxNavBarItemLinkContainerAccessibilityHelper::GetBounds() {
  TdxNavBarGroupViewInfo* G = Usable() ? GroupViewInfoOf(GetOwningNavBar(), FGroup) : nullptr;
  return G ? G->ClientRect : RECT{};
}

bool TdxNavBarItemLinkContainerAccessibilityHelper::GetScrollInfo(int& ContentExtra, int& ContentTop) {
  TdxNavBarViewInfo* V = Usable() ? GetOwningNavBar()->GetViewInfo() : nullptr;
  // Without a visible scroll button there is nothing to scroll. On this and the later false return
  // the output arguments stay untouched, so the caller must check the result first.
  if (!V || (!V->IsTopScrollButtonVisible() && !V->IsBottomScrollButtonVisible())) return false;
  int N = ChildCount();
  auto* First = N > 0 ? ChildNavBarHelper(0) : nullptr;
  auto* Last = N > 0 ? ChildNavBarHelper(N - 1) : nullptr;
  if (!First || !Last) return false;
  RECT Own = GetBounds();
  // The height that does not fit. A first child with top 20, a last child with bottom 520 and a
  // container 300 high give 500 - 300 = 200.
  ContentExtra = Last->GetBounds().bottom - First->GetBounds().top - (Own.bottom - Own.top);
  RECT FS = First->GetBounds();
  // In screen coordinates, unlike ContentExtra, which is a plain distance.
  ContentTop = GetOwningNavBar()->ClientToScreen(POINT{FS.left, FS.top}).y;
  return true;
}

// ---- link

TdxNavBarItemLinkAccessibilityHelper::TdxNavBarItemLinkAccessibilityHelper(TdxNavBarItemLink* ALink,
                                                                           TdxCustomNavBar* ANavBar)
    : TdxNavBarCustomAccessibilityHelper(ALink, ANavBar), FLink(ALink) {}

TcxAccessibilityHelper* TdxNavBarItemLinkAccessibilityHelper::ParentHelper() {
  TdxNavBarGroup* G = Usable() ? FLink->Group() : nullptr;
  // A link without a group has no parent, which ParentState turns into invisible.
  return G ? G->GetLinkContainerAccessibilityHelper() : nullptr;
}

int TdxNavBarItemLinkAccessibilityHelper::StateOf(int) {
  if (!Usable()) return STATE_SYSTEM_INVISIBLE;
  int S = ParentState(ParentHelper());
  TdxNavBarItem* Item = FLink->GetItem();
  // A link without an item is unavailable, but not marked invisible for that reason; the next test
  // needs an item to ask.
  if (!Item || !Item->IsEnabled()) S |= STATE_SYSTEM_UNAVAILABLE;
  if (Item && !Item->GetVisible()) S |= STATE_SYSTEM_INVISIBLE;
  return S;
}

RECT TdxNavBarItemLinkAccessibilityHelper::GetBounds() {
  TdxNavBarViewInfo* V = Usable() ? GetOwningNavBar()->GetViewInfo() : nullptr;
  TdxNavBarLinkViewInfo* L = V ? V->GetLinkViewInfoByLink(FLink) : nullptr;
  if (!L) return RECT{};
  RECT Sel;
  L->GetSelectionRect(Sel);
  // The selection rectangle serves when it encloses both caption and image. If it frames just the
  // image, the caption would be cut off, so the union of the two is returned. An image with bottom
  // 32 against a selection with bottom 20 takes that second way.
  if (Inside(L->CaptionRect, Sel) && Inside(L->ImageRect, Sel)) return Sel;
  RECT U;
  UnionRect(&U, &L->CaptionRect, &L->ImageRect);
  return U;
}

void TdxNavBarItemLinkAccessibilityHelper::Click(WORD) {
  // The key is ignored: whatever counts as a click key acts like releasing the mouse on the link.
  if (Usable()) GetOwningNavBar()->DoLinkMouseUp(FLink);
}

void TdxNavBarItemLinkAccessibilityHelper::MakeVisible() {
  if (!Usable()) return;
  if (TdxNavBarViewInfo* V = GetOwningNavBar()->GetViewInfo()) V->MakeLinkVisible(FLink, false);
}

void TdxNavBarItemLinkAccessibilityHelper::Unfocused() {
  TdxNavBarGroup* G = Usable() ? FLink->Group() : nullptr;
  TdxNavBarCustomAccessibilityHelper* Caption = G ? G->GetCaptionPanelAccessibilityHelper() : nullptr;
  // Hands the focus up to the caption of the link's group, so the keyboard user stays near the
  // place just left. The base version runs when the link is unusable, has no group, or the caption
  // cannot take the focus.
  if (Caption && Caption->CanFocus(true))
    GetOwningNavBar()->SetFocusedAccessibleObject(Caption);
  else
    TdxNavBarCustomAccessibilityHelper::Unfocused();
}
