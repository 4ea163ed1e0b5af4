// What customizing and design mode can select among links and items: a link
// stands for its item in the designer (selecting a link selects its item), is
// deleted alone and copies the customized link's values when one customizing
// command is applied to the whole selection. A bar is selected as a whole (a press
// on an empty place of its window) and framed around its window's client.
#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"

// ---- TdxBarItemLink

bool TdxBarItemLink::IsDesignSelected() const {
  TdxBarManager* M = GetBarManager();
  if (!M) return false;
  auto* Self = const_cast<TdxBarItemLink*>(this);
  return M->IsObjectDesignSelected(Self) || (GetItem() && M->IsObjectDesignSelected(GetItem()));
}

TObject* TdxBarItemLink::SelectionOwner() const {
  TCustomdxBarControl* Window = GetBarControl();
  if (!Window) return nullptr;
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(Window)) {
    if (TdxBarItemControl* Opening = Menu->OpeningItemControl(); Opening && Opening->GetItemLink())
      return Opening->GetItemLink();
    return GetOwnerLinks() ? GetOwnerLinks()->GetOwnerComponent() : nullptr;
  }
  auto* Toolbar = dynamic_cast<TdxBarControl*>(Window);
  return Toolbar ? Toolbar->GetBar() : nullptr;
}

bool TdxBarItemLink::CanDelete(bool DeleteItem) {
  (void)DeleteItem;
  return true;
}

void TdxBarItemLink::DeleteSelected(IdxBarSelectableItem*& Intf, bool DeleteItself) {
  (void)DeleteItself;
  Intf = nullptr;
  Free(this);
}

void TdxBarItemLink::ApplyCustomizeAction(int Action) {
  TdxBarItemLink* Source = BarDesignControllerInstance()->GetCustomizedLink();
  if (!Source || Source == this) return;
  switch (Action) {
    case 0:
      SetUserDefine(TdxBarUserDefines{});
      break;
    case 4:
      if (GetItem()) GetItem()->SetCaption(Source->GetEffectiveCaption());
      break;
    case 5:
      SetUserPaintStyle(Source->GetUserPaintStyle());
      break;
    case 6:
      SetPosition(Source->GetPosition());
      break;
    case 7:
      SetViewLevels(Source->GetViewLevels());
      break;
    case 8:
      SetButtonGroup(Source->GetButtonGroup());
      break;
    case 9:
      SetDistributed(Source->GetDistributed());
      break;
    case 10:
      SetBeginGroup(Source->GetBeginGroup());
      break;
    case 11:
      SetVisible(Source->GetVisible());
      break;
    case 12:
      SetMostRecentlyUsed(Source->GetMostRecentlyUsed());
      break;
    default:
      break;
  }
}

void TdxBarItemLink::GetDesignRoots(TObjectList* List) {
  AddObjectOnce(List, SelectionOwner());
  AddObjectOnce(List, GetItem());
}

IdxBarSelectableItem* TdxBarItemLink::GetNextSelectable() { return NextShownLink(); }

int TdxBarItemLink::GetSelectionStatus() {
  TdxBarManager* M = GetBarManager();
  return M ? M->DesignerSelectionStatus(this) : 0;
}

std::uint16_t TdxBarItemLink::GetCustomizeActions() { return GetItem() ? GetItem()->GetCustomizeActions() : 0; }

void TdxBarItemLink::RefreshSelectable() {
  if (FControl) FControl->Repaint();
}

void TdxBarItemLink::SelectInDesigner(int Mode) {
  // The designer knows items; a link leaves it only together with its item.
  TdxBarManager* M = GetBarManager();
  if (M && Mode == 1) M->DesignerSelect(this, Mode);
  if (GetItem()) GetItem()->SelectInDesigner(Mode);
}

bool TdxBarItemLink::SelectParent() {
  TdxBarManager* M = GetBarManager();
  if (M) M->StoreSelectedItemControl(nullptr);
  if (TCustomdxBarControl* Window = GetBarControl(); Window && FControl) Window->UnselectItemControl(FControl);
  BarDesignControllerInstance()->SelectPersistent(SelectionOwner(), 2);
  return true;
}

void TdxBarItemLink::SelectionChanged() {
  if (GetItem()) GetItem()->SelectionChanged();
}

// ---- TdxBarItem

TdxBarItemLink* TdxBarItem::SelectableLink() const {
  TdxBarManager* M = GetBarManager();
  TdxBarItemLink* Selected = M ? M->SelectedLinkInDesigner() : nullptr;
  if (Selected && Selected->GetItem() == this) return Selected;
  return LinkCount() > 0 ? GetLink(0) : nullptr;
}

bool TdxBarItem::CanDelete(bool DeleteItem) {
  // Its links can always go; the item itself when the designer allows.
  if (!DeleteItem && LinkCount() > 0) return true;
  return TdxBarComponent::CanDelete(DeleteItem);
}

void TdxBarItem::DeleteSelected(IdxBarSelectableItem*& Intf, bool DeleteItself) {
  if (DeleteItself || LinkCount() == 0) {
    TdxBarComponent::DeleteSelected(Intf, DeleteItself);
    return;
  }
  while (LinkCount() > 0) Free(GetLink(LinkCount() - 1));
}

void TdxBarItem::ApplyCustomizeAction(int Action) {
  if (LinkCount() != 1) return;
  TdxBarItemLink* Link = GetLink(0);
  if (!BarDesignControllerInstance()->IsLastSelected(Link)) Link->ApplyCustomizeAction(Action);
}

void TdxBarItem::GetDesignRoots(TObjectList* List) {
  if (TdxBarManager* M = GetBarManager()) AddObjectOnce(List, M->NearestOwnerForm());
}

IdxBarSelectableItem* TdxBarItem::GetNextSelectable() {
  TdxBarItemLink* Start = SelectableLink();
  TdxBarItemLinks* Links = Start ? Start->GetOwnerLinks() : nullptr;
  for (int I = Start ? Start->GetIndex() + 1 : 0; Links && I < Links->GetCount(); ++I)
    if (TdxBarItem* Next = Links->GetLink(I)->GetItem(); Next && Next != this) return Next;
  return nullptr;
}

TObject* TdxBarItem::GetSelectableParent() {
  TdxBarItemLink* Link = SelectableLink();
  return Link ? Link->SelectionOwner() : nullptr;
}

bool TdxBarItem::SelectParent() {
  // A link no window shows has no parent to select.
  TObject* Parent = SelectableLink() ? SelectableLink()->SelectionOwner() : nullptr;
  if (!Parent) return false;
  BarDesignControllerInstance()->SelectPersistent(Parent, 2);
  return true;
}

void TdxBarItem::SelectionChanged() {
  BarDesignControllerInstance()->ValidateLastSelected();
  Update();
}

// ---- TdxBar

bool TdxBar::IsDesignSelected() const {
  TdxBarManager* M = GetBarManager();
  return M && M->IsObjectDesignSelected(const_cast<TdxBar*>(this));
}

bool TdxBar::CanDelete(bool DeleteItem) {
  (void)DeleteItem;
  TdxBarManager* M = GetBarManager();
  if (!M) return false;
  // At run time only a bar the user made, and one that may be closed, goes.
  if (!M->InDesignMode() && (IsPredefined() || !CanClose())) return false;
  return M->DesignerAllowsDelete(this);
}

void TdxBar::DeleteSelected(IdxBarSelectableItem*& Intf, bool DeleteItself) {
  (void)DeleteItself;
  if (!CanDelete(false)) return;
  Intf = nullptr;
  Free(this);
}

void TdxBar::GetDesignRoots(TObjectList* List) {
  if (TdxBarManager* M = GetBarManager()) AddObjectOnce(List, M->NearestOwnerForm());
}

IdxBarSelectableItem* TdxBar::GetNextSelectable() {
  TdxBars* Bars = GetManagerBars();
  if (!Bars || Bars->NumberOfItems() < 2) return nullptr;
  TdxBar* Next = NextBar();
  return Next ? Next : Bars->GetBar(0);
}

TObject* TdxBar::GetSelectableParent() {
  // The nearest control around the bar that a form can hold, else the manager's form.
  for (TWinControl* C = GetActualDockControl(); C; C = C->GetParent())
    if (GetClass(C->ClassName()) == C->ClassType()) return C;
  TdxBarManager* M = GetBarManager();
  return M ? M->NearestOwnerForm() : nullptr;
}

int TdxBar::GetSelectionStatus() {
  TdxBarManager* M = GetBarManager();
  return M ? M->DesignerSelectionStatus(this) : 0;
}

void TdxBar::RefreshSelectable() {
  // The frame lies around the client and is drawn with it.
  if (TCustomdxBarControl* W = GetBarControl(); W && W->HandleAllocated()) W->Invalidate();
}

void TdxBar::SelectInDesigner(int Mode) {
  if (TdxBarManager* M = GetBarManager()) M->DesignerSelect(this, Mode);
}

bool TdxBar::SelectParent() {
  BarDesignControllerInstance()->SelectPersistent(GetSelectableParent(), 2);
  return true;
}

void TdxBar::SelectionChanged() {
  BarDesignControllerInstance()->ValidateLastSelected();
  RefreshSelectable();
}
