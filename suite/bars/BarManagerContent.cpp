// The manager's content: items, groups and popup menus, the categories, naming,
// the end of loading from a form resource, and customizing mode.
#include <algorithm>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/ModalWindows.h"
#include "framework/Reader.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarDragInfo.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarPopupMenuLinks.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/Bars.h"

// ---- items, groups and popup menus

int TdxBarManager::ItemCount() const { return FItems ? FItems->GetCount() : 0; }

// An index outside the list gives null. Without an item list ItemCount() is 0, so every index then
// gives null too.
TdxBarItem* TdxBarManager::ItemByIndex(int Index) const {
  return Index >= 0 && Index < ItemCount() ? static_cast<TdxBarItem*>(FItems->GetItem(Index)) : nullptr;
}

// Ignores case and returns the first match in list order, whereas BarByName and BarByCaption
// compare exactly.
TdxBarItem* TdxBarManager::ItemByName(const std::string& Name) const {
  for (int I = 0; I < ItemCount(); ++I)
    if (SameText(ItemByIndex(I)->GetName(), Name)) return ItemByIndex(I);
  return nullptr;
}

int TdxBarManager::IndexOfItem(TdxBarItem* Item) const { return FItems ? FItems->IndexOf(Item) : -1; }

// An item that is already listed is left where it is, so adding it twice does no harm.
void TdxBarManager::AddItem(TdxBarItem* Item) {
  if (FItems && FItems->IndexOf(Item) < 0) FItems->Add(Item);
}

void TdxBarManager::RemoveItem(TdxBarItem* Item) {
  if (FItems) FItems->Extract(Item);
}

void TdxBarManager::MoveItem(int CurIndex, int NewIndex) {
  FItems->Move(CurIndex, NewIndex);
  NotifyModified();
}

// A bubble sort on the category index. Just neighbours that are strictly out of order are swapped,
// so items of one category keep their relative order. Categories 2, 0, 1 become 0, 2, 1 and then
// 0, 1, 2 in the first pass, and a second pass without swaps ends the loop. Every swap goes
// through MoveItem and so reports a modification; a list already in order reports none.
void TdxBarManager::SortItemsByCategory() {
  for (bool Swapped = true; Swapped;) {
    Swapped = false;
    for (int I = 0; I + 1 < ItemCount(); ++I)
      if (ItemByIndex(I)->GetCategory() > ItemByIndex(I + 1)->GetCategory()) {
        MoveItem(I, I + 1);
        Swapped = true;
      }
  }
}

int TdxBarManager::GroupCount() const { return FGroups ? FGroups->GetCount() : 0; }

TdxBarGroup* TdxBarManager::GroupByIndex(int Index) const {
  return Index >= 0 && Index < GroupCount() ? static_cast<TdxBarGroup*>(FGroups->GetItem(Index)) : nullptr;
}

int TdxBarManager::IndexOfGroup(const TdxBarGroup* Group) const {
  return FGroups ? FGroups->IndexOf(const_cast<TdxBarGroup*>(Group)) : -1;
}

void TdxBarManager::AddGroup(TdxBarGroup* Group) {
  if (!Group) return;
  // The group then leaves this list when it is freed, and can select itself.
  Group->SetBarManager(this);
  if (FGroups && FGroups->IndexOf(Group) < 0) FGroups->Add(Group);
}

void TdxBarManager::RemoveGroup(TdxBarGroup* Group) {
  if (FGroups) FGroups->Extract(Group);
}

void TdxBarManager::MoveGroup(int CurIndex, int NewIndex) { FGroups->Move(CurIndex, NewIndex); }

// The group is owned by the manager's owner, not by the manager, so GetChildren hands it out when
// that owner is the root being written.
TdxBarGroup* TdxBarManager::CreateGroup() {
  TdxBarGroup* Group = TdxBarGroup::Create(GetOwner());
  AddGroup(Group);
  return Group;
}

TdxBar* TdxBarManager::BarByName(const std::string& Name) const {
  for (int I = 0; FBars && I < FBars->NumberOfItems(); ++I)
    if (FBars->GetBar(I)->GetName() == Name) return FBars->GetBar(I);
  return nullptr;
}

TdxBar* TdxBarManager::BarByCaption(const std::string& Caption) const {
  for (int I = 0; FBars && I < FBars->NumberOfItems(); ++I)
    if (FBars->GetBar(I)->GetCaption() == Caption) return FBars->GetBar(I);
  return nullptr;
}

int TdxBarManager::PopupMenuCount() const { return FPopupMenus ? FPopupMenus->GetCount() : 0; }

TdxBarPopupMenu* TdxBarManager::PopupMenuByIndex(int Index) const {
  return dynamic_cast<TdxBarPopupMenu*>(FPopupMenus->GetItem(Index));
}

void TdxBarManager::AddPopupMenu(TdxBarCustomPopupMenu* Menu) {
  if (FPopupMenus && FPopupMenus->IndexOf(Menu) < 0) FPopupMenus->Add(Menu);
}

void TdxBarManager::RemovePopupMenu(TdxBarCustomPopupMenu* Menu) {
  if (FPopupMenus) FPopupMenus->Extract(Menu);
}

// ---- categories

TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(int Index) const {
  // An index out of range reads as ivNever, but a valid category without a data record reads as
  // ivAlways. GetCategoryVisible has the same two defaults, false and true.
  if (!FCategories->InRange(Index)) return ivNever;
  TdxBarCategoryData* Data = FCategories->Data(Index);
  return Data ? Data->ItemsVisible : ivAlways;
}

bool TdxBarManager::GetCategoryVisible(int Index) const {
  if (!FCategories->InRange(Index)) return false;
  TdxBarCategoryData* Data = FCategories->Data(Index);
  return Data ? Data->Visible : true;
}

namespace {
// A new toolbar goes on a row of its own below the bars docked at the same edge.
int NextDockRow(TdxBar* Bar) {
  // Visible bars at the same edge on rows 0 and 2 give 3: the result lies past the highest used
  // row and gaps are not filled. Hidden bars do not count, and with no other bar there the result
  // is 0. The bar's docking style must be set before the call, because it picks the bars to
  // compare with.
  int Row = 0;
  TdxBars* Bars = Bar->GetManagerBars();
  for (int I = 0; Bars && I < Bars->NumberOfItems(); ++I) {
    TdxBar* Other = Bars->GetBar(I);
    if (Other != Bar && Other->GetDockingStyle() == Bar->GetDockingStyle() && Other->GetVisible())
      Row = std::max(Row, Other->GetRow() + 1);
  }
  return Row;
}

bool HasPresentLink(TdxBar* Bar) { return Bar->GetItemLinks() && Bar->GetItemLinks()->PresentLinkCount() > 0; }
}  // namespace

void TdxBarManager::SetCategoryItemsVisible(int Index, TdxBarItemVisible Value) {
  if (!FCategories->InRange(Index)) return;
  // Taken before the record changes, because the loop below switches just those items whose own
  // setting still equals the category's old one. An item that was given a different value by
  // itself keeps it.
  TdxBarItemVisible Old = GetCategoryItemsVisible(Index);
  TdxBarCategoryData* Data = FCategories->EnsureData(Index);
  // While loading, the value is only put aside. FinishLoading passes it to this method again once
  // the links have their items.
  if (IsLoading()) {
    Data->LoadedItemsVisible = Value;
    return;
  }
  Data->ItemsVisible = Value;
  if (!InDesignMode()) {
    // The bars' state before the change, by index. It separates a bar that loses its last present
    // link now from one that was empty already and must not be touched. The size check in the
    // second loop covers bars added in the meantime.
    std::vector<bool> HadLinks;
    if (FAutoHideEmptyBars)
      for (int I = 0; I < FBars->NumberOfItems(); ++I) HadLinks.push_back(HasPresentLink(FBars->GetBar(I)));
    LockBarsUpdate();
    try {
      std::vector<TdxBarItem*> Items;
      GetItemsOfCategory(Index, Items);
      if (Value == ivAlways) std::reverse(Items.begin(), Items.end());
      for (TdxBarItem* Item : Items)
        if (Item->GetVisible() == Old) Item->SetVisible(Value);
      if (FAutoHideEmptyBars)
        for (int I = 0; I < FBars->NumberOfItems() && I < static_cast<int>(HadLinks.size()); ++I) {
          TdxBar* Bar = FBars->GetBar(I);
          bool Has = HasPresentLink(Bar);
          // If a bar's links all belong to this category, ivNever leaves it without a present
          // link, so it is hidden and marked. A later ivAlways shows it again because of that
          // mark; a bar hidden in another way has no mark and stays hidden.
          if (Value == ivNever && !Has && HadLinks[static_cast<size_t>(I)]) {
            Bar->SetVisible(false);
            Bar->SetInternallyHidden(true);
          } else if (Value == ivAlways && Has && Bar->GetInternallyHidden()) {
            Bar->SetVisible(true);
            Bar->SetInternallyHidden(false);
          }
        }
    } catch (...) {
      // The lock must be released on this path too, or the bars would stay locked after the
      // exception.
      UnlockBarsUpdate(true);
      throw;
    }
    UnlockBarsUpdate(true);
  }
  // Setting the value the category already has still runs the loop over its items, but is not
  // reported as a modification.
  if (Value != Old) NotifyModified();
}

void TdxBarManager::SetCategoryVisible(int Index, bool Value) {
  if (!FCategories->InRange(Index) || GetCategoryVisible(Index) == Value) return;
  FCategories->EnsureData(Index)->Visible = Value;
  NotifyModified();
}

// Turns a position among the visible categories into a real index. With category 1 of 0, 1, 2
// hidden, position 1 gives 2: N goes up for category 0, the hidden one is skipped without
// counting, and category 2 matches. In design mode hidden categories count as well, so the
// position is returned as it is, without a range check. A position past the last visible category
// gives -1.
int TdxBarManager::CategoryIndexOfVisible(int VisibleIndex) const {
  if (InDesignMode()) return VisibleIndex;
  for (int I = 0, N = 0; I < FCategories->GetCount(); ++I)
    if (GetCategoryVisible(I) && N++ == VisibleIndex) return I;
  return -1;
}

// Whatever the caller had in the list is dropped first, so an invalid index leaves it empty and
// returns 0.
int TdxBarManager::GetItemsOfCategory(int Index, std::vector<TdxBarItem*>& List) const {
  List.clear();
  if (FCategories->InRange(Index))
    for (int I = 0; I < ItemCount(); ++I)
      if (ItemByIndex(I)->GetCategory() == Index) List.push_back(ItemByIndex(I));
  return static_cast<int>(List.size());
}

int TdxBarManager::GetShownItemsOfCategory(int Index, std::vector<TdxBarItem*>& List) const {
  GetItemsOfCategory(Index, List);
  if (!InDesignMode())
    std::erase_if(List, [](TdxBarItem* Item) { return !Item->IsVisibleNow() || Item->IsHiddenInCustomizing(); });
  return static_cast<int>(List.size());
}

// ---- naming

void TdxBarManager::MakeUniqueBarCaption(const std::string& Base, std::string& Caption) const {
  // Takes the first free number, counting from 1. If the captions ending in 1 and 3 are in use,
  // the result ends in 2.
  for (int N = 1;; ++N) {
    Caption = Base + std::to_string(N);
    if (!BarByCaption(Caption)) return;
  }
}

void TdxBarManager::MakeUniqueBarName(const std::string& Base, std::string& Name) const {
  // In design mode the designer picks the name, and without a designer Name keeps the value it
  // came with. During loading the manager counts by itself instead, checking against its own bars.
  if (InDesignMode() && !IsLoading()) {
    DesignerMakeName(Base, Name);
    return;
  }
  for (int N = 1;; ++N) {
    Name = Base + std::to_string(N);
    if (!BarByName(Name)) return;
  }
}

void TdxBarManager::MakeUniqueItemName(TClass ItemClass, std::string& Name) const {
  // Drops the first letter of the class name, so a class called TdxBarItem gives dxBarItem1,
  // dxBarItem2 and so on. Unlike the naming of bars, design mode goes to the designer here even
  // while loading.
  std::string Base = std::string(ItemClass->ClassName()).substr(1);
  if (InDesignMode()) {
    DesignerMakeName(Base, Name);
    return;
  }
  for (int N = 1;; ++N) {
    Name = Base + std::to_string(N);
    if (!ItemByName(Name)) return;
  }
}

// The design controller is shared between managers, so a selected link counts here just when it
// belongs to this one.
TdxBarItemLink* TdxBarManager::SelectedLinkInDesigner() const {
  auto* Link = dynamic_cast<TdxBarItemLink*>(BarDesignControllerInstance()->GetLastSelected());
  return Link && Link->GetBarManager() == this ? Link : nullptr;
}

// ---- designer forwarding

bool TdxBarManager::DesignerAllowsDelete(TComponent* Component) const {
  return !FDesigner || FDesigner->AllowsDelete(Component);
}

void TdxBarManager::GetDesignerSelection(TObjectList* List) const {
  if (FDesigner) FDesigner->GetSelection(List);
}

int TdxBarManager::DesignerSelectionStatus(TObject* Object) const {
  return FDesigner ? FDesigner->SelectionStatus(Object) : 0;
}

void TdxBarManager::DesignerSelect(TObject* Object, int Mode) const {
  if (FDesigner) FDesigner->Select(Object, Mode);
}

void TdxBarManager::DesignerAssignSelection(TObjectList* List) const {
  if (FDesigner) FDesigner->AssignSelection(List);
}

void TdxBarManager::DesignerEditItem(TdxBarItem* Item) const {
  if (FDesigner) FDesigner->EditItem(Item);
}

void TdxBarManager::DesignerMakeName(const std::string& BaseName, std::string& Name) const {
  if (FDesigner) Name = FDesigner->MakeUniqueName(BaseName);
}

// Goes from the end to the start, so that deleting an entry does not shift those still to be
// checked. Entries whose selection status is anything but 1 are taken out.
void TdxBarManager::GetSelectedObjects(TObjectList* List) const {
  GetDesignerSelection(List);
  for (int I = List->GetCount() - 1; I >= 0; --I)
    if (DesignerSelectionStatus(List->GetItem(I)) != 1) List->Delete(I);
}

// ---- streaming and notifications

void TdxBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The order of bars, then items, then groups matters: SetChildOrder subtracts the counts of the
  // preceding kinds to get back to an index in one list.
  for (int I = 0; FBars && I < FBars->NumberOfItems(); ++I)
    if (FBars->GetBar(I)->GetOwner() == Root) Proc(FBars->GetBar(I));
  // Items with a negative category are not handed to the writer.
  for (int I = 0; I < ItemCount(); ++I)
    if (ItemByIndex(I)->GetOwner() == Root && ItemByIndex(I)->GetCategory() >= 0) Proc(ItemByIndex(I));
  for (int I = 0; I < GroupCount(); ++I)
    if (GroupByIndex(I)->GetOwner() == Root) Proc(GroupByIndex(I));
}

void TdxBarManager::SetChildOrder(TComponent* Child, int Order) {
  TComponent::SetChildOrder(Child, Order);
  // Order runs through bars, items and groups in one sequence. With 3 bars and 10 items, order 5
  // puts an item at index 2, and order 14 puts a group at index 1. Targets outside the list are
  // ignored, and bars are not moved here.
  int Bars = FBars ? FBars->NumberOfItems() : 0;
  if (auto* Item = dynamic_cast<TdxBarItem*>(Child)) {
    int Cur = IndexOfItem(Item), To = Order - Bars;
    if (Cur >= 0 && To >= 0 && To < ItemCount()) FItems->Move(Cur, To);
  } else if (auto* Group = dynamic_cast<TdxBarGroup*>(Child)) {
    int Cur = IndexOfGroup(Group), To = Order - Bars - ItemCount();
    if (Cur >= 0 && To >= 0 && To < GroupCount()) FGroups->Move(Cur, To);
  }
}

void TdxBarManager::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  ++FReadStateCount;
}

void TdxBarManager::SetName(const std::string& NewName) {
  // Kept before the inherited call replaces it, since the items' names are matched against the old
  // one.
  std::string OldName = GetName();
  TComponent::SetName(NewName);
  if (!InDesignMode() || OldName.empty() || SameText(OldName, NewName) || !GetOwner()) return;
  TComponent* Owner = GetOwner();
  for (int I = 0; I < Owner->GetComponentCount(); ++I) {
    auto* Item = dynamic_cast<TdxBarItem*>(Owner->GetComponent(I));
    if (!Item) continue;
    const std::string& N = Item->GetName();
    // An item follows the rename when its name starts with the manager's old name, in any case,
    // and goes on after it. Renaming BarManager1 to Main turns BarManager1Button2 into
    // MainButton2.
    if (N.size() <= OldName.size() || !SameText(N.substr(0, OldName.size()), OldName)) continue;
    // A name that is refused, for instance because it is taken, must not stop the remaining items
    // from being renamed.
    try {
      Item->SetName(NewName + N.substr(OldName.size()));
    } catch (const EComponentError&) {
    }
  }
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || !FPopupMenuLinks) return;
  for (int I = 0; I < FPopupMenuLinks->GetCount(); ++I) {
    TdxBarPopupMenuLink* Link = FPopupMenuLinks->GetLink(I);
    // The link stays in the list and just loses its reference, so it does not point at a freed
    // control or menu. Both sides are compared as TComponent pointers.
    if (static_cast<TComponent*>(Link->GetControl()) == AComponent) Link->SetControl(nullptr);
    if (static_cast<TComponent*>(Link->GetPopupMenu()) == AComponent) Link->SetPopupMenu(nullptr);
  }
}

void TdxBarManager::Loaded() {
  TComponent::Loaded();
  // Links resolve their items only once the windows may be built: a load under
  // the bar-update lock is finished by its outermost unlock.
  if (IsBarsUpdateLocked()) {
    FLoadPending = true;
    return;
  }
  FinishLoading();
}

// The order of the steps counts. Links get their items first, then loaded visibility and docking
// are applied, then the initial state is saved, then the user's stored layout is read over it. The
// categories and the dock controls come last. Each state flag is cleared on the exception path as
// well.
void TdxBarManager::FinishLoading() {
  FInternalState |= bmsfFinishingLoad;
  try {
    for (int I = 0; I < ItemCount(); ++I)
      if (TdxBarItemLinks* Links = ItemByIndex(I)->GetItemLinks()) Links->ResolveLoadedLinks();
    for (int I = 0; I < FBars->NumberOfItems(); ++I)
      if (TdxBarItemLinks* Links = FBars->GetBar(I)->GetItemLinks()) Links->ResolveLoadedLinks();
    if (InDesignMode()) SortItemsByCategory();
    FInternalState |= bmsfApplyingLoadedVisibility;
    try {
      for (int I = 0; I < ItemCount(); ++I) ItemByIndex(I)->ApplyLoadedVisible();
      for (int I = 0; I < FBars->NumberOfItems(); ++I) {
        TdxBar* Bar = FBars->GetBar(I);
        Bar->SetPredefined(true);
        Bar->ApplyLoadedDocking();
        Bar->ApplyLoadedVisible();
      }
      // Must come before the stored layout is read: this copy is what a reset goes back to, so it
      // has to hold the loaded arrangement and not the user's.
      SaveInitialState();
      if (!InDesignMode()) {
        // Both stores may be switched on. The INI layout is then read second, over the one from
        // the registry.
        if (FStoreInRegistry) ReadLayoutFromRegistry(FRegistryPath);
        if (FStoreInIniFile) ReadLayoutFromIniFile(FIniFileName);
      }
    } catch (...) {
      FInternalState &= ~bmsfApplyingLoadedVisibility;
      throw;
    }
    FInternalState &= ~bmsfApplyingLoadedVisibility;
    // This needs IsLoading() to be false by now; otherwise SetCategoryItemsVisible would just put
    // the value aside again. The outer lock joins the changes of the categories into one update.
    LockBarsUpdate();
    try {
      for (int I = 0; I < FCategories->GetCount(); ++I)
        if (TdxBarCategoryData* Data = FCategories->Data(I)) SetCategoryItemsVisible(I, Data->LoadedItemsVisible);
    } catch (...) {
      UnlockBarsUpdate();
      throw;
    }
    UnlockBarsUpdate();
    for (int I = 0; I < DockControlCount(); ++I) DockControlByIndex(I)->RebuildLayout();
  } catch (...) {
    FInternalState &= ~bmsfFinishingLoad;
    throw;
  }
  FInternalState &= ~bmsfFinishingLoad;
  // Runs after the flag is cleared, because Cancel in the message box leaves through an exception.
  if (InDesignMode()) CheckBrokenLinks();
}

void TdxBarManager::CheckBrokenLinks() {
  // Broken links, those still without an item after loading, are gathered first and freed later,
  // so no list shrinks while it is being walked.
  std::vector<TdxBarItemLink*> Broken;
  auto Collect = [&Broken](TdxBarItemLinks* Links) {
    for (int I = 0; Links && I < Links->GetCount(); ++I)
      if (!Links->GetLink(I)->GetItem()) Broken.push_back(Links->GetLink(I));
  };
  for (int I = 0; I < ItemCount(); ++I) Collect(ItemByIndex(I)->GetItemLinks());
  for (int I = 0; I < FBars->NumberOfItems(); ++I) Collect(FBars->GetBar(I)->GetItemLinks());
  if (Broken.empty()) return;
  std::wstring Text = Utf8ToWide(GetNamePath() + BarString(dxSBAR_BROKENLINKS));
  std::wstring Caption = Utf8ToWide(BarString(dxSBAR_BROKENLINKSCAPTION));
  const TModalWindowScope Modal(ModalBoxOwner);
  // Yes frees the links and reports a modification, No keeps them, and Cancel raises the silent
  // abort exception, which passes through FinishLoading to its caller.
  switch (MessageBoxW(Modal.GetKept(), Text.c_str(), Caption.c_str(), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDCANCEL:
      Abort();
      break;
    case IDYES:
      for (TdxBarItemLink* Link : Broken) Free(Link);
      NotifyModified();
      break;
    default:
      break;
  }
}

// ---- customizing mode

void TdxBarManager::SetCustomizing(bool Value) {
  if (Value == FCustomizing) return;
  // Turning the mode on is refused while a customization form is open, whichever manager it
  // serves. Turning it off is not held up by this.
  if (Value && ActiveCustomizationForm()) return;
  for (int I = FBars->NumberOfItems() - 1; I >= 0; --I) {
    // Closing a bar may take bars out of the list, so the index is checked again on each round.
    if (I >= FBars->NumberOfItems()) continue;
    TdxBar* Bar = FBars->GetBar(I);
    if (TCustomdxBarControl* W = Bar->GetBarControl()) {
      int Count = FBars->NumberOfItems();
      W->CloseBar();
      // CloseBar may have removed the bar or destroyed its window. W is touched again just when
      // the count is unchanged and the window is still alive.
      if (FBars->NumberOfItems() == Count && IsBarControlAlive(W)) W->DestroyItemControls();
    }
  }
  // Switched between destroying the old item controls and creating the new ones, so that the new
  // ones are built for the new mode.
  FCustomizing = Value;
  TCustomdxBarControl::UpdateControlStyles(this);
  for (int I = 0; I < FBars->NumberOfItems(); ++I) {
    TdxBar* Bar = FBars->GetBar(I);
    // The link lists are refreshed before the item controls are created from them.
    if (TdxBarItemLinks* Links = Bar->GetItemLinks()) Links->RefreshLinkLists();
    if (TCustomdxBarControl* W = Bar->GetBarControl()) W->CreateItemControls();
  }
  for (int I = 0; I < ItemCount(); ++I)
    if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(ItemByIndex(I)))
      if (TdxBarItemLinks* Links = Sub->GetItemLinks()) Links->RefreshLinkLists();
  for (int I = 0; I < PopupMenuCount(); ++I)
    if (TdxBarPopupMenu* Menu = PopupMenuByIndex(I); Menu && Menu->GetItemLinks())
      Menu->GetItemLinks()->RefreshLinkLists();
  ShowCustomizationForm(this, Value);
  for (int I = 0; I < FBars->NumberOfItems(); ++I)
    if (TCustomdxBarControl* W = FBars->GetBar(I)->GetBarControl()) {
      W->UpdateControlState();
      W->Rebuild();
    }
  // The other managers' windows paint through a buffer, hatched, while this one customizes.
  for (int I = 0; BarManagerList() && I < BarManagerList()->GetCount(); ++I)
    if (TdxBarManager* Other = BarManagerList()->GetManager(I); Other != this && Other->FBars)
      for (int J = 0; J < Other->FBars->NumberOfItems(); ++J)
        if (TCustomdxBarControl* W = Other->FBars->GetBar(J)->GetBarControl()) {
          W->UpdateDoubleBuffered();
          W->RepaintWithFrame();
        }
}

void CloseActiveBarControls() {
  if (TCustomdxBarControl* Top = TopActiveBarControl()) Top->CloseBar();
}

bool TdxBarManager::IsAnotherManagerCustomizing() const {
  TdxBarManager* M = BarManagerList() ? BarManagerList()->CustomizingManager() : nullptr;
  return M && M != this;
}

bool TdxBarManager::OwnerAcceptsNewComponents() const {
  TComponent* Owner = GetOwner();
  // An owner that is both being designed and inline is a frame embedded in a form in the designer.
  // Without an owner the answer is true.
  return !(Owner && Owner->GetComponentState().Contains(csDesigning) && Owner->GetComponentState().Contains(csInline));
}

TdxBar* TdxBarManager::CreateUserBar(bool AsMainMenu, bool AskCaption) {
  std::string Caption;
  MakeUniqueBarCaption(BarString(dxSBAR_TOOLBARNEWNAME), Caption);
  // Asked before the bar exists, so cancelling the dialog leaves nothing to undo.
  if (AskCaption && !ExecuteBarNameDialog(Caption, bndToolbar, bndmNew, nullptr, this)) return nullptr;
  TdxBar* Bar = nullptr;
  LockBarsUpdate();
  FBars->LockUpdates();
  try {
    Bar = FBars->Add();
    Bar->SetCaption(Caption);
    if (TWinControl* Owner = OwnerControl()) {
      RECT R = Owner->GetBoundsRect();
      RECT Area = MonitorWorkAreaAt({R.left, R.top});
      // The floating place is beside the owner, though the bar is docked at first. An owner from
      // 300 to 900 gives 250. With 20 to 820 and a work area starting at 0, -30 would be off the
      // area, so 830 to the right is taken. An owner starting above the work area gets a top 10
      // below its edge.
      int Left = R.left - 50;
      if (Left < Area.left) Left = R.right + 10;
      int Top = R.top < Area.top ? Area.top + 10 : R.top;
      Bar->SetFloatLeft(Left);
      Bar->SetFloatTop(Top);
    }
    Bar->SetDockingStyle(dsTop);
    if (AsMainMenu) {
      Bar->SetRow(0);
      Bar->SetIsMainMenu(true);
      Bar->SetVisible(true);
    } else {
      // The docking style is already set here, as NextDockRow requires. OneOnRow is on just while
      // the bar is being shown, so it arrives on a row alone but can share the row afterwards.
      Bar->SetRow(NextDockRow(Bar));
      Bar->SetOneOnRow(true);
      Bar->SetVisible(true);
      Bar->SetOneOnRow(false);
    }
  } catch (...) {
    FBars->UnlockUpdates(false);
    UnlockBarsUpdate();
    throw;
  }
  FBars->UnlockUpdates(false);
  UnlockBarsUpdate();
  // The new bar becomes the only one selected.
  BarDesignControllerInstance()->SelectObject(QuerySelectableItem(Bar), 2);
  return Bar;
}

void TdxBarManager::AskRenameBar(TdxBar* Bar) {
  if (!Bar) return;
  // The dialog edits a copy, so the bar keeps its caption if the user cancels.
  std::string Caption = Bar->GetCaption();
  if (ExecuteBarNameDialog(Caption, bndToolbar, bndmRename, Bar, this)) Bar->SetCaption(Caption);
}

void TdxBarManager::AskResetBar(TdxBar* Bar) {
  if (Bar) Bar->ConfirmAndReset();
}

void TdxBarManager::AskResetUsageData() {
  // No is the default button, so pressing Enter at once keeps the usage data.
  if (BarMessageBox(BarString(dxSBAR_WANTTORESETUSAGEDATA), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
    ResetUsageData();
}

HWND TdxBarManager::CustomizingHostWindow() const {
  // Prefers the open customization form, then the visible application window, then the owner's
  // window. HandleAllocated is asked first because reading a control's handle would otherwise
  // create its window. The result may be null.
  if (FCustomizing)
    if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm(); Form && Form->HandleAllocated())
      return Form->GetHandle();
  if (Application && IsWindowVisible(Application->GetHandle())) return Application->GetHandle();
  TWinControl* Owner = OwnerControl();
  return Owner && Owner->HandleAllocated() ? Owner->GetHandle() : nullptr;
}

// ---- drag state

bool TdxBarManager::IsDragging() const { return FDragInfo && FDragInfo->IsDragging(); }
TdxBarItem* TdxBarManager::DraggedItem() const { return FDragInfo ? FDragInfo->GetItem() : nullptr; }
TdxBarItemLink* TdxBarManager::DraggedItemLink() const { return FDragInfo ? FDragInfo->GetLink() : nullptr; }
// The two setters need FDragInfo to exist, whereas the queries above take a missing one to mean
// that nothing is dragged.
void TdxBarManager::SetDraggedItem(TdxBarItem* Item) { FDragInfo->SetItem(Item); }
void TdxBarManager::SetDraggedItemLink(TdxBarItemLink* Link) { FDragInfo->SetLink(Link); }
