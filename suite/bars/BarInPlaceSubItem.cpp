/*
 * Shows or hides an item's links inside the menu that holds the item. A click or arrow key in the
 * control toggles Expanded on the item, which has the affected menus lay out their contents again;
 * AddListItems and DeleteListItems then put the links in or take them out. The item remembers
 * which link collections received its links, so removal matches insertion. Toggling can destroy
 * the control that started it, so code running after a toggle works from locals and guards. On a
 * toolbar the control falls back to its base class.
 */
#include "suite/bars/BarInPlaceSubItem.h"

#include <algorithm>
#include <vector>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarExtraDrawParams.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"

SONVELT_PUBLISHED(TdxBarInPlaceSubItem, P) {
  P.Boolean("Expanded", &TdxBarInPlaceSubItem::GetExpanded, &TdxBarInPlaceSubItem::SetExpanded).Default(false);
  P.Boolean("KeepBeginGroupWhileExpanded", &TdxBarInPlaceSubItem::GetKeepBeginGroupWhileExpanded,
            &TdxBarInPlaceSubItem::SetKeepBeginGroupWhileExpanded)
      .Default(false);
  P.Event("OnAfterExpand", &TdxBarInPlaceSubItem::OnAfterExpand);
  P.Event("OnBeforeCollapse", &TdxBarInPlaceSubItem::OnBeforeCollapse);
}

TdxBarInPlaceSubItem::TdxBarInPlaceSubItem(TComponent* AOwner) : TdxBarContainerItem(AOwner) {
  EnsureBarExtItemsUnit();
}

bool TdxBarInPlaceSubItem::AcceptsSubItem(TdxBarItem* Item) const {
  return dynamic_cast<TdxBarInPlaceSubItem*>(Item) != nullptr;
}

// BeforeCollapse runs while the links are still in the menus and AfterExpand once they have been
// put in, so AdjustBeginGroup counts positions with the block present both times. Setting the
// current value again does nothing, and no event fires.
void TdxBarInPlaceSubItem::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  if (!Value)
    for (int I = 0; I < LinkCount(); ++I) BeforeCollapse(GetLink(I));
  FExpanded = Value;
  if (!IsLoading()) RebuildMenus();
  if (Value)
    for (int I = 0; I < LinkCount(); ++I) AfterExpand(GetLink(I));
}

void TdxBarInPlaceSubItem::RebuildMenus() {
  // The menus are collected before any is rebuilt, since a rebuild replaces the controls this loop
  // goes through. A menu holding several links of the item is listed once; links without a control
  // or on a toolbar are passed over.
  std::vector<TdxBarSubMenuControl*> Menus;
  for (int I = 0; I < LinkCount(); ++I) {
    TdxBarItemControl* C = GetLink(I)->GetControl();
    auto* Menu = C ? dynamic_cast<TdxBarSubMenuControl*>(C->GetParent()) : nullptr;
    if (Menu && std::find(Menus.begin(), Menus.end(), Menu) == Menus.end()) Menus.push_back(Menu);
  }
  // An open menu lays its containers out again, so that the item's links come
  // in below it, or go, at once.
  for (TdxBarSubMenuControl* Menu : Menus) {
    // The links must be in place before Rebuild, which makes the controls for them. A menu that is
    // not on screen is only rebuilt.
    if (Menu->HandleAllocated() && IsWindowVisible(Menu->GetHandle())) Menu->ExpandContainerItems();
    Menu->Rebuild();
  }
}

void TdxBarInPlaceSubItem::AddListItems(TdxBarItemLinks* Links, int Position, TdxBarItemLink* OwnLink,
                                        bool CallGetData) {
  // A collapsed item adds nothing and records nothing, so the matching DeleteListItems finds no
  // entry and leaves the menu alone.
  if (!FExpanded) return;
  TdxBarContainerItem::AddListItems(Links, Position, OwnLink, CallGetData);
  FShownIn.push_back(Links);
}

void TdxBarInPlaceSubItem::DeleteListItems(TdxBarItemLinks* Links, int Position) {
  // Only where the links were added: a menu expanded while the item was collapsed
  // holds none, whenever it closes.
  auto It = std::find(FShownIn.begin(), FShownIn.end(), Links);
  // FExpanded cannot decide this, because SetExpanded has already changed it by the time the menus
  // are rebuilt.
  if (It == FShownIn.end()) return;
  FShownIn.erase(It);
  TdxBarContainerItem::DeleteListItems(Links, Position);
}

void TdxBarInPlaceSubItem::AfterExpand(TdxBarItemLink* Link) {
  OnAfterExpand(this, Link);
  AdjustBeginGroup(Link, true);
}

void TdxBarInPlaceSubItem::BeforeCollapse(TdxBarItemLink* Link) {
  OnBeforeCollapse(this, Link);
  AdjustBeginGroup(Link, false);
}

void TdxBarInPlaceSubItem::AdjustBeginGroup(TdxBarItemLink* Link, bool Value) {
  if (!FKeepBeginGroupWhileExpanded || !Link) return;
  TdxBarItemLinks* Links = Link->GetOwnerLinks();
  // Applies to menus only: links standing directly on a bar are skipped, and so are links not
  // currently shown.
  if (!Links || dynamic_cast<TdxBar*>(Links->GetOwnerComponent()) || Link->ShownIndex() < 0) return;
  // A link shown at 3 with 4 links of its own has them at 4 to 7, so the target is 8. At design
  // time it is simply the next position, 4.
  const int Target = Link->ShownIndex() + (IsDesigning() ? 1 : GetItemLinks()->GetCount() + 1);
  // When the block ends the menu there is no link after it, and nothing is marked.
  if (Target >= 0 && Target < Links->GetCount()) Links->GetLink(Target)->SetBeginGroup(Value);
}

// ---- TdxBarInPlaceSubItemControl

TdxBarInPlaceSubItem* TdxBarInPlaceSubItemControl::InPlaceItem() const {
  return dynamic_cast<TdxBarInPlaceSubItem*>(LinkedItem());
}

bool TdxBarInPlaceSubItemControl::InSubMenu() const {
  return dynamic_cast<TdxBarSubMenuControl*>(GetParent()) != nullptr;
}

void TdxBarInPlaceSubItemControl::ClickControl(bool ByMouse, char Key) {
  if (!InSubMenu()) {
    TdxBarContainerItemControl::ClickControl(ByMouse, Key);
    return;
  }
  TdxBarInPlaceSubItem* Item = InPlaceItem();
  TCustomdxBarControl* Window = GetParent();
  TdxBarItemLinks* Links = Window->GetItemLinks();
  TdxBarItemLink* Link = GetItemLink();
  // The position is kept only if this link is the selected one; -1 means there is no selection to
  // restore afterwards.
  int Index = Window->GetSelectedLink() == Link && Link ? Link->GetIndex() : -1;
  // Menus can show copies of a link, so the source is noted to recognise the same link after the
  // rebuild. It is only compared, never followed.
  TdxBarItemLink* Source = Link ? Link->GetSourceLink() : nullptr;
  if (!Item) return;
  // The click handler may free the item, or the menu it stands in.
  TcxObjectLinkGuard ItemAlive(Item), WindowAlive(Window);
  Item->DoClick();
  if (!ItemAlive.Alive()) return;
  // Toggling rebuilds the window and its controls, this one among them.
  Item->SetExpanded(!Item->GetExpanded());
  // From here on only locals are used, as this control may be gone. The window may have closed or
  // switched to another collection.
  if (!WindowAlive.Alive() || Window->GetItemLinks() != Links) return;
  if (Index >= 0 && Links && Index < Links->GetCount()) {
    // The block goes in below the item, so the item normally keeps its index. The source check
    // covers a handler that rearranged the links.
    TdxBarItemLink* Now = Links->GetLink(Index);
    if (Now->GetSourceLink() == Source && Now->GetControl()) Window->SetSelectedLink(Now);
  }
}

bool TdxBarInPlaceSubItemControl::WantsKey(WORD Key) const {
  if (!InSubMenu()) return TdxBarContainerItemControl::WantsKey(Key);
  TdxBarInPlaceSubItem* Item = InPlaceItem();
  bool Expanded = Item && Item->GetExpanded();
  // Right is claimed only while collapsed and Left only while expanded; otherwise the key is not
  // taken by this control. A missing item counts as collapsed.
  return (Key == VK_LEFT && Expanded) || (Key == VK_RIGHT && !Expanded);
}

TdxBarItemControlDrawParamsClass TdxBarInPlaceSubItemControl::DrawParamsClass() const {
  return TdxBarInPlaceSubItemControlDrawParams::StaticClass();
}

void TdxBarInPlaceSubItemControl::UpdateDrawParams(bool Full) {
  TdxBarContainerItemControl::UpdateDrawParams(Full);
  // The cast relies on DrawParamsClass naming this type; a derived control must return it or a
  // descendant.
  auto* P = static_cast<TdxBarInPlaceSubItemControlDrawParams*>(GetDrawParams());
  if (Full) P->Expanded = InPlaceItem() && InPlaceItem()->GetExpanded();
}

void TdxBarInPlaceSubItemControl::PaintControl(const RECT& R, int PaintTypeValue) {
  TdxBarPainter* P = GetPainter();
  if (!InSubMenu() || !P) {
    TdxBarContainerItemControl::PaintControl(R, PaintTypeValue);
    return;
  }
  P->DrawInPlaceSubItem(static_cast<TdxBarInPlaceSubItemControlDrawParams*>(GetDrawParams()), R);
}

int TdxBarInPlaceSubItemControl::CalcHeight() {
  // In a menu the band is one pixel higher than the inherited height.
  return TdxBarContainerItemControl::CalcHeight() + (InSubMenu() ? 1 : 0);
}

int TdxBarInPlaceSubItemControl::CalcWidth() {
  TdxBarPainter* P = GetPainter();
  // Without a painter there is nothing to supply the indent and text size, so the inherited width
  // is used, just as PaintControl falls back.
  if (!InSubMenu() || !P) return TdxBarContainerItemControl::CalcWidth();
  return P->InPlaceSubItemIndent() + CalcTextAreaWidth() + P->InPlaceSubItemTextSize(GetDrawParams());
}

bool TdxBarInPlaceSubItemControl::DblClickActsOnLinks() const {
  return !InSubMenu() && TdxBarContainerItemControl::DblClickActsOnLinks();
}

bool TdxBarInPlaceSubItemControl::HasInPlaceLinks() const { return InSubMenu(); }

TClass TdxBarInPlaceSubItemControl::AccessibilityHelperClass() const {
  return TdxBarInPlaceSubItemControlAccessibilityHelper::StaticClass();
}

bool TdxBarInPlaceSubItemControlAccessibilityHelper::DropDownByKeyTip() {
  auto* C = dynamic_cast<TdxBarInPlaceSubItemControl*>(ItemControl());
  // Read before the inherited call, which may toggle the item and so replace this control. That
  // call stands left of the || so that it runs inside a menu too.
  bool InMenu = C && C->InSubMenu();
  return TdxBarSubItemControlAccessibilityHelper::DropDownByKeyTip() || InMenu;
}

void TdxBarInPlaceSubItemControl::DblClick() {
  // The double click acts as one more click, so in a menu it toggles the item again.
  if (IsEnabled()) ClickControl(true, 0);
}

void TdxBarInPlaceSubItemControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    // ClickControl toggles whichever arrow was pressed; matching the direction to the state is
    // left to WantsKey.
    ClickControl(false, static_cast<char>(Key));
    // Zero marks the key as used. Key belongs to the caller, so it can still be written after the
    // toggle has replaced this control.
    Key = 0;
    return;
  }
  TdxBarContainerItemControl::KeyDown(Key, Shift);
}
