/*
 * Drives selecting, deleting and editing bar objects while bars are customized or designed, and
 * shows the toolbars and customizing popups. A mouse press reaches DesignSelect, which finds the
 * object under it and passes it to ApplySelection, and the last selected object is remembered
 * through an object link. Commands that work on the selection first call
 * DetermineCustomizingManager, because GetSelection and NotifyManagerModified read the manager it
 * stores. Showing a popup stores that manager too, after ClearInternalItems has closed the earlier
 * popup and deleted its items. Object links and guards are used wherever a call may free a window,
 * link or item that is still needed.
 */
#include "suite/bars/BarDesignController.h"

#include <memory>

#include "framework/Form.h"
#include "framework/Messages.h"
#include "suite/bars/BarAddItemEditors.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarComponents.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarCustomizingPopups.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/Bars.h"
#include "suite/common/FreeNotificator.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"

TdxBarDesignController::TdxBarDesignController()
    : FInternalItems(TComponentList::Create(true)),
      FRelay(TcxFreeNotificator::Create(nullptr)),
      FDesignHelpers(TcxRegisteredClassList::CreateRegistry()) {
  // FRelay watches the last selected component only; RememberLastSelected moves the watch along
  // with the selection, and the notice arrives in ComponentFreed.
  FRelay->OnFreeNotification = Bind(this, &TdxBarDesignController::ComponentFreed);
}

TdxBarDesignController::~TdxBarDesignController() {
  Free(FInternalItems);
  Free(FRelay);
  DropObjectLink(FToolbarsPopup);
  DropObjectLink(FLastSelected);
}

// Changes only the bit of value 2 in FDesignState and keeps the others: 5 becomes 7 when dragging
// starts and 5 again when it ends.
void TdxBarDesignController::SetDragging(bool Value) {
  if (Value)
    FDesignState |= 2;
  else
    FDesignState &= ~2;
}

void TdxBarDesignController::CloseQuickControl() {
  if (TCustomdxBarControl* Quick = FQuickControl) {
    // Cleared before the close, so that a call coming back here while CloseBar runs finds null and
    // does not close the same window twice.
    FQuickControl = nullptr;
    Quick->CloseBar();
  }
}

// ---- internal items

void TdxBarDesignController::AddInternalItem(TComponent* Item, TComponentList* List) {
  // A null Item is ignored. A null List means FInternalItems, whose entries are deleted by the
  // next ClearInternalItems; with another list the items last as long as that list decides.
  if (!Item) return;
  (List ? List : FInternalItems)->Add(Item);
  RegisterInternalItem(Item);
}

void TdxBarDesignController::RegisterInternalItem(TComponent* Item) {
  // The item does not count among its manager's items.
  if (auto* BarItem = dynamic_cast<TdxBarItem*>(Item); BarItem && BarItem->GetBarManager())
    BarItem->GetBarManager()->RemoveItem(BarItem);
}

void TdxBarDesignController::ClearInternalItems() {
  // A popup still open would show the items about to go.
  if (TdxBarToolbarsPopup* Open = GetToolbarsPopup()) Open->CloseBar();
  if (TdxBarCustomizingPopup* Open = FCustomizingPopup) Open->CloseBar();
  while (FInternalItems->GetCount()) FInternalItems->Delete(FInternalItems->GetCount() - 1);
}

void TdxBarDesignController::FreeItemsOfLinks(TdxBarItemLinks* Links) {
  // Link 0 is taken each time, so the loop ends only because freeing an item takes its links along
  // and freeing a link without an item removes the link itself. An index that counted up would
  // skip entries.
  while (Links && Links->GetCount() > 0) {
    TdxBarItemLink* Link = Links->GetLink(0);
    if (TdxBarItem* Item = Link->GetItem())
      Free(Item);
    else
      Free(Link);
  }
}

TdxBarItemLink* TdxBarDesignController::AddCommandItem(TdxBarItemLinks* Links, TClassOf<TdxBarItem> ItemClass,
                                                       const std::string& Caption, TNotifyEvent OnClick,
                                                       std::intptr_t Tag, bool BeginGroup) {
  TdxBarItemLink* Link = Links->AddItemOfClass(ItemClass);
  TdxBarItem* Item = Link->GetItem();
  // Registering takes the new item out of its manager's items, so a popup's commands do not show
  // up among the user's own, and puts it in the list that is emptied before the next popup.
  AddInternalItem(Item, nullptr);
  Item->SetCaption(Caption);
  Item->OnClick = OnClick;
  Item->SetTag(Tag);
  Link->SetBeginGroup(BeginGroup);
  return Link;
}

void TdxBarDesignController::AddCustomizeCommand(TdxBarItemLinks* Links, TClassOf<TdxBarItem> ItemClass,
                                                 bool BeginGroup) {
  TdxBarManager* Manager = Links->GetBarManager();
  // Adds nothing when the links have no manager or the manager cannot be customized, so a caller
  // must not count on a new link.
  if (!Manager || !Manager->GetCanCustomize()) return;
  TdxBarItemLink* Link = AddCommandItem(Links, ItemClass, BarString(dxSBAR_CUSTOMIZE),
                                        Bind(this, &TdxBarDesignController::CustomizeCommandClick), 0, BeginGroup);
  // The command stays visible but disabled while a customization form is already active.
  Link->GetItem()->SetEnabled(ActiveCustomizationForm() == nullptr);
}

void TdxBarDesignController::CustomizeCommandClick(TObject* Sender) {
  // The item's own manager comes first; the manager stored when the popup was shown serves for an
  // item that names none.
  if (auto* Item = dynamic_cast<TdxBarItem*>(Sender); Item && Item->GetBarManager())
    Item->GetBarManager()->SetCustomizing(true);
  else if (FCustomizingManager)
    FCustomizingManager->SetCustomizing(true);
}

// ---- selection

void TdxBarDesignController::ApplySelection(IdxBarSelectableItem* Item, int Kind) {
  // Kind 1 may have taken Item out of the selection, so the remembered object is only checked
  // again, while kinds 0 and 2 make Item the last selected. With a null Item nothing is selected,
  // but the remembered object is still brought up to date.
  if (Item) Item->SelectInDesigner(Kind);
  if (Kind == 1)
    ValidateLastSelected();
  else if (Kind == 0 || Kind == 2)
    RememberLastSelected(InstanceOfSelectable(Item));
}

TObject* TdxBarDesignController::GetLastSelected() const { return FLastSelected ? FLastSelected->Ref : nullptr; }

void TdxBarDesignController::RememberLastSelected(TObject* Object) {
  TObject* Previous = GetLastSelected();
  if (Object == Previous) return;
  // The link is replaced before either object is refreshed, since UsesSolidFrame asks
  // IsLastSelected: the previous object must already count as no longer last, and the new one as
  // last, when they redraw.
  DropObjectLink(FLastSelected);
  FLastSelected = CreateObjectLink(Object);
  if (Previous) {
    if (IdxBarSelectableItem* S = QuerySelectableItem(Previous)) S->RefreshSelectable();
    // Each component watched below is unwatched here once another object takes its place, so at
    // most one selection watch is held at a time.
    if (auto* C = dynamic_cast<TComponent*>(Previous)) FRelay->UnwatchComponent(C);
  }
  if (Object) {
    if (IdxBarSelectableItem* S = QuerySelectableItem(Object)) S->RefreshSelectable();
    // A component that goes away leaves the reference before it is freed.
    if (auto* C = dynamic_cast<TComponent*>(Object)) FRelay->WatchComponent(C);
  }
}

void TdxBarDesignController::ComponentFreed(TObject* Sender, TComponent* Component) {
  (void)Sender;
  ForgetSelectable(Component);
}

// Used for an object that is going away, so unlike RememberLastSelected it does not refresh it.
// The customized link is cleared as well, because the popup's caption edit and delete command
// would otherwise reach a freed link.
void TdxBarDesignController::ForgetSelectable(TObject* Object) {
  if (IsLastSelected(Object)) {
    DropObjectLink(FLastSelected);
    FLastSelected = nullptr;
  }
  if (Object && Object == FCustomizedLink) FCustomizedLink = nullptr;
}

void TdxBarDesignController::ValidateLastSelected() {
  TObject* Last = GetLastSelected();
  if (!Last) return;
  IdxBarSelectableItem* S = QuerySelectableItem(Last);
  // The remembered object is dropped once it reports itself unselected, or when the application is
  // not the active one. An object that is not selectable cannot report, so only the second test
  // applies to it.
  if ((S && !S->IsSelected()) || !IsOwnAppActive()) RememberLastSelected(nullptr);
}

void TdxBarDesignController::SelectPersistent(TObject* Object, int Kind) {
  // A selectable object goes through ApplySelection and so may become the last selected. Other
  // objects are handed to the manager's designer selection, which needs FCustomizingManager to be
  // set; without it the call does nothing.
  if (IdxBarSelectableItem* S = QuerySelectableItem(Object))
    ApplySelection(S, Kind);
  else if (Object && FCustomizingManager)
    FCustomizingManager->DesignerSelect(Object, Kind);
}

bool TdxBarDesignController::UsesSolidFrame(TObject* Object) {
  IdxBarSelectableItem* S = QuerySelectableItem(Object);
  TdxBarManager* Manager = S ? S->GetBarManager() : nullptr;
  if (!Manager) return false;
  // Outside design mode the last selected object has the solid frame at once. Otherwise exactly
  // one object must be selected, and if that one is complex, Object must also be the link whose
  // customizing popup is open.
  if (!Manager->InDesignMode() && IsLastSelected(Object)) return true;
  return HasSingleSelection(Manager) && (!SelectionSpansSeveral(Manager) || IsCustomizedObject(Object));
}

namespace {
// The designer's selection of Manager, selectable objects only.
void SelectableDesignerSelection(TdxBarManager* Manager, TObjectList* List) {
  // A null Manager leaves List as it came, so callers that pass a fresh list see an empty
  // selection.
  if (!Manager) return;
  Manager->GetDesignerSelection(List);
  DropNonSelectableObjects(List);
}

bool HasItemWithSeveralLinks(TObjectList* List) {
  for (int I = 0; I < List->GetCount(); ++I)
    if (auto* Item = dynamic_cast<TdxBarItem*>(List->GetItem(I)); Item && Item->LinkCount() > 1) return true;
  return false;
}
}  // namespace

bool TdxBarDesignController::HasSingleSelection(TdxBarManager* Manager) {
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  SelectableDesignerSelection(Manager, List.get());
  return List->GetCount() == 1;
}

bool TdxBarDesignController::SelectionSpansSeveral(TdxBarManager* Manager) {
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  SelectableDesignerSelection(Manager, List.get());
  for (int I = 0; I < List->GetCount(); ++I)
    if (QuerySelectableItem(List->GetItem(I))->IsComplex()) return true;
  return false;
}

bool TdxBarDesignController::IsCustomizedObject(TObject* Object) const {
  // The link alone is not enough: FCustomizedLink stays set after the popup is gone, so the popup
  // must still exist for the link to count.
  return FCustomizingPopup && Object && Object == FCustomizedLink;
}

// Finds the manager to act on and stores it in FCustomizingManager, replacing whatever a popup had
// stored there. The manager of the last selected object wins, even if it is null; only without
// such an object are the managers searched, and the first with a selectable selected object is
// taken. Null means that nothing is selected anywhere.
TdxBarManager* TdxBarDesignController::DetermineCustomizingManager() {
  FCustomizingManager = nullptr;
  if (IdxBarSelectableItem* S = QuerySelectableItem(GetLastSelected())) {
    FCustomizingManager = S->GetBarManager();
    return FCustomizingManager;
  }
  TdxBarManagerList* Managers = BarManagerList();
  for (int I = 0; Managers && I < Managers->GetCount(); ++I) {
    TdxBarManager* M = Managers->GetManager(I);
    TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
    M->GetSelectedObjects(List.get());
    DropNonSelectableObjects(List.get());
    if (List->GetCount() > 0) {
      FCustomizingManager = M;
      break;
    }
  }
  return FCustomizingManager;
}

void TdxBarDesignController::GetSelection(TObjectList* List) const {
  SelectableDesignerSelection(FCustomizingManager, List);
}

// Climbs through the design roots of Object and their roots in turn. If List holds A, B has root A
// and C has root B, the answer is false for both B and C, since both would go with A. An object
// that is not selectable has no roots and gives true. The roots must not lead back to themselves,
// or the climb would not end.
bool TdxBarDesignController::NoRootInList(TObject* Object, TObjectList* List) {
  IdxBarSelectableItem* S = QuerySelectableItem(Object);
  if (!S) return true;
  TOwned<TdxObjectList> Roots(TdxObjectList::CreateNonOwning());
  S->GetDesignRoots(Roots.get());
  for (int I = 0; I < Roots->GetCount(); ++I)
    if (List->IndexOf(Roots->GetItem(I)) >= 0 || !NoRootInList(Roots->GetItem(I), List)) return false;
  return true;
}

void TdxBarDesignController::FilterDeletable(TObjectList* List, bool DeleteItems) {
  // Runs backwards so that Delete(I) does not shift entries still to be checked. List must not own
  // its objects, or dropping an entry here would free an object that is meant to be kept.
  for (int I = List->GetCount() - 1; I >= 0; --I) {
    TObject* Object = List->GetItem(I);
    IdxBarSelectableItem* S = QuerySelectableItem(Object);
    bool Keep = S && S->CanDelete(DeleteItems) && (!DeleteItems || NoRootInList(Object, List));
    if (!Keep) List->Delete(I);
  }
}

// Picks what to select once the objects in List are deleted, and must run while they still exist.
// If List is A, B and the chain after B is A, C, then A is rejected as listed and C is returned,
// provided no root of C is listed. If the chain gives nothing, the parent of B is tried under the
// same test, and null means no selection.
TObject* TdxBarDesignController::ObjectToSelectAfter(TObjectList* List) {
  TObject* Start = List->GetCount() ? List->Last() : nullptr;
  IdxBarSelectableItem* S = QuerySelectableItem(Start);
  if (!S) return nullptr;
  auto Survives = [&](TObject* Object) { return Object && List->IndexOf(Object) < 0 && NoRootInList(Object, List); };
  // The walk ends where it began, or after as many steps as there can be
  // objects, for a chain that circles without passing the start again.
  int Steps = 0;
  for (IdxBarSelectableItem* Next = S->GetNextSelectable(); Next && Steps < 100000;
       Next = Next->GetNextSelectable(), ++Steps) {
    TObject* Object = InstanceOfSelectable(Next);
    if (Object == Start) break;
    if (Survives(Object)) return Object;
  }
  TObject* Parent = S->GetSelectableParent();
  return Survives(Parent) ? Parent : nullptr;
}

bool TdxBarDesignController::CanActOn(TdxBarManager* Manager, bool CheckFocus) {
  // Outside customizing a selection left over from it is no reason to take Del or Esc.
  if (!Manager || !Manager->IsCustomizingOrDesigning()) return false;
  // Without CheckFocus the manager's state alone decides. With it, the manager's owner must have a
  // window that holds the focus or contains the window that does.
  if (!CheckFocus) return true;
  TWinControl* Owner = Manager->OwnerControl();
  if (!Owner || !Owner->HandleAllocated()) return false;
  // The form holds the focus itself or in one of its child windows.
  HWND Focus = GetFocus();
  return Focus && (Focus == Owner->GetHandle() || IsChild(Owner->GetHandle(), Focus));
}

bool TdxBarDesignController::DeleteSelectedObjects(bool DeleteItems, bool CheckFocus) {
  TdxBarManager* Manager = DetermineCustomizingManager();
  if (!CanActOn(Manager, CheckFocus)) return false;
  if (!Manager->InDesignMode()) {
    // Outside design mode only the selected link is freed, never its item, and the result is false
    // even when a link was deleted.
    if (TdxBarItemLink* Link = Manager->SelectedLinkInDesigner()) Free(Link);
    return false;
  }
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  GetSelection(List.get());
  FilterDeletable(List.get(), DeleteItems);
  if (List->GetCount() == 0) return false;
  // The question comes only when the items themselves are to stay and a listed item has more than
  // one link. Answering anything but Yes deletes nothing, yet returns true, as the command has
  // been dealt with.
  if (!DeleteItems && HasItemWithSeveralLinks(List.get()) &&
      BarMessageBox(BarString(dxSBAR_WANTTODELETECOMPLEXITEM), MB_YESNO) != IDYES)
    return true;
  Manager->LockBarsUpdate();
  try {
    // Chosen before anything is deleted, because the walk needs the listed objects alive. The
    // guard then tells whether the choice itself went along with one of them.
    TObject* Next = ObjectToSelectAfter(List.get());
    TcxObjectLinkGuard NextAlive(Next);
    // An entry may go with another deleted before it (a link with its item or
    // bar): each is watched and left alone once gone.
    std::vector<std::unique_ptr<TcxObjectLinkGuard>> Guards;
    for (int I = 0; I < List->GetCount(); ++I) Guards.push_back(std::make_unique<TcxObjectLinkGuard>(List->GetItem(I)));
    for (int I = List->GetCount() - 1; I >= 0; --I) {
      if (!Guards[static_cast<std::size_t>(I)]->Alive()) continue;
      IdxBarSelectableItem* S = QuerySelectableItem(List->GetItem(I));
      S->DeleteSelected(S, DeleteItems);
    }
    if (Next && NextAlive.Alive()) SelectPersistent(Next, 2);
  } catch (...) {
    // The lock is released on this path too, or an exception from a deletion would leave the
    // manager's bars locked.
    Manager->UnlockBarsUpdate(true);
    throw;
  }
  Manager->UnlockBarsUpdate(true);
  NotifyManagerModified();
  return true;
}

// Applies the same filter as DeleteSelectedObjects with DeleteItems false, but checks neither
// customizing state nor focus. It is no pure query: it sets FCustomizingManager again.
bool TdxBarDesignController::CanDeleteSelection() {
  TdxBarManager* Manager = DetermineCustomizingManager();
  if (!Manager) return false;
  if (!Manager->InDesignMode()) return Manager->SelectedLinkInDesigner() != nullptr;
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  GetSelection(List.get());
  FilterDeletable(List.get(), false);
  return List->GetCount() > 0;
}

void TdxBarDesignController::NotifyManagerModified() {
  if (FCustomizingManager) FCustomizingManager->NotifyModified();
}

bool TdxBarDesignController::SelectSelectionParent() {
  TdxBarManager* Manager = DetermineCustomizingManager();
  if (!CanActOn(Manager, true)) return false;
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  // The parent is taken from the last entry of the selection, whatever else is selected.
  Manager->GetSelectedObjects(List.get());
  IdxBarSelectableItem* S = QuerySelectableItem(List->LastItem());
  return S && S->SelectParent();
}

// ---- toolbars popup

void TdxBarDesignController::BuildToolbarsList(TdxBarItemLinks* Links) {
  // The list is built from nothing each time, so entries of an earlier build go first, together
  // with their items.
  FreeItemsOfLinks(Links);
  TdxBarManager* Manager = Links->GetBarManager();
  if (!Manager) return;
  TdxBars* Bars = Manager->GetBars();
  for (int I = 0; I < Bars->NumberOfItems(); ++I) {
    TdxBar* Bar = Bars->GetBar(I);
    bool Merged = Bar->GetMergeData() && Bar->GetMergeData()->GetTarget();
    // Left out are bars that cannot be closed, hidden ones and those currently merged into another
    // bar.
    if (!Bar->CanClose() || Bar->GetHidden() || Merged) continue;
    // The entry's tag carries the address of its bar, and ToolbarEntryClick finds the bar again
    // through BarOfTag.
    TdxBarItemLink* Link = AddCommandItem(Links, TdxBarButton::StaticClass(), Bar->GetCaption(),
                                          Bind(this, &TdxBarDesignController::ToolbarEntryClick),
                                          reinterpret_cast<std::intptr_t>(Bar), false);
    auto* Button = static_cast<TdxBarButton*>(Link->GetItem());
    Button->SetButtonStyle(bsChecked);
    Button->SetDown(Bar->GetVisible());
  }
  AddCustomizeCommand(Links, TdxBarButton::StaticClass(), true);
}

void TdxBarDesignController::ToolbarEntryClick(TObject* Sender) {
  auto* Item = dynamic_cast<TdxBarItem*>(Sender);
  TdxBarManager* Manager = Item ? FCustomizingManager : nullptr;
  if (!Manager) return;
  if (TdxBar* Bar = BarOfTag(Manager, Item->GetTag())) Bar->SetVisible(!Bar->GetVisible());
}

// The tag is only compared with the addresses of the manager's present bars and never turned back
// into a pointer, so an entry whose bar is gone finds null instead of a freed bar.
TdxBar* TdxBarDesignController::BarOfTag(TdxBarManager* Manager, std::intptr_t Tag) {
  TdxBars* Bars = Manager ? Manager->GetBars() : nullptr;
  for (int I = 0; Bars && I < Bars->NumberOfItems(); ++I)
    if (TdxBar* Bar = Bars->GetBar(I); reinterpret_cast<std::intptr_t>(Bar) == Tag) return Bar;
  return nullptr;
}

TdxBarToolbarsPopup* TdxBarDesignController::GetToolbarsPopup() const {
  return FToolbarsPopup ? static_cast<TdxBarToolbarsPopup*>(FToolbarsPopup->Ref) : nullptr;
}

void TdxBarDesignController::ShowToolbarsPopup(TdxBarManager* Manager, TdxBarPainter* Painter) {
  // Comes first, since the items of an earlier popup must go before new ones are added to the same
  // internal list.
  ClearInternalItems();
  FCustomizingManager = Manager;
  if (!Manager) return;
  TdxBarToolbarsPopup* Popup = TdxBarToolbarsPopup::Create(Manager);
  Popup->SetOwnPainter(Painter);
  BuildToolbarsList(Popup->GetItemLinks());
  Manager->DoShowToolbarsPopup(Popup->GetItemLinks());
  // Counted after DoShowToolbarsPopup has been given the links, so what happens to them there
  // decides whether there is anything to show. An empty popup is freed before other bar windows
  // are closed.
  if (Popup->GetItemLinks()->GetCount() == 0) {
    Free(Popup);
    return;
  }
  CloseActiveBarControls();
  POINT P;
  ReadCursorPosition(P);
  Popup->SetBounds(P.x, P.y, Popup->GetWidth(), Popup->GetHeight());
  Popup->SetShowAnimation(true);
  Popup->SetFreeOnClose(true);
  DropObjectLink(FToolbarsPopup);
  // The popup frees itself on closing, so it is held by an object link, not by a bare pointer.
  FToolbarsPopup = CreateObjectLink(Popup);
  Popup->ShowAnimated();
}

// ---- customizing popup

void TdxBarDesignController::ShowCustomizingPopup(TdxBarManager* Manager, TdxBarPainter* Painter, TdxBarItemLink* Link,
                                                  TCustomdxBarControl* BarControl, TdxBarLinksFill Fill) {
  // Must precede the assignments below: closing an earlier popup can run CustomizingPopupClosed,
  // which would clear the FCustomizingBarControl just set.
  ClearInternalItems();
  FCustomizingBarControl = BarControl;
  FCustomizedLink = Link;
  FCustomizingManager = Manager;
  if (!Manager) return;
  TdxBarCustomizingPopup* Popup = TdxBarCustomizingPopup::Create(Manager);
  // The popup belongs to the bar window it was opened on.
  if (BarControl && BarControl->HandleAllocated()) Popup->SetOwnerHandle(BarControl->GetHandle());
  Popup->SetOwnPainter(Painter);
  Popup->OnClosedUp = Bind(this, &TdxBarDesignController::CustomizingPopupClosed);
  Popup->OnDestroyed = Bind(this, &TdxBarDesignController::CustomizingPopupDestroyed);
  FCustomizingPopup = Popup;
  Fill(Popup->GetItemLinks());
  if (Popup->GetItemLinks()->GetCount() < 1) {
    // This popup was never shown and so never closes up, which is why the bar window is forgotten
    // by hand. CustomizingPopupDestroyed takes care of FCustomizingPopup.
    FCustomizingBarControl = nullptr;
    Free(Popup);
    return;
  }
  if (BarControl)
    if (TdxBarItemControl* Selected = BarControl->SelectedItemControl()) Selected->ControlInactivate(true);
  Popup->FillCommands();
  POINT P;
  ReadCursorPosition(P);
  Popup->SetBounds(P.x, P.y, Popup->GetWidth(), Popup->GetHeight());
  Popup->SetFreeOnClose(true);
  Popup->ShowAnimated();
}

void TdxBarDesignController::ShowItemPopup(TCustomdxBarControl* BarControl, TdxBarItemLink* Link) {
  if (!BarControl) return;
  // CreateItemForEditor adds new items to these links, so they are stored before the popup offers
  // its commands.
  FCustomizingLinks = BarControl->GetItemLinks();
  ShowCustomizingPopup(BarControl->GetBarManager(), BarControl->GetPainter(), Link, BarControl,
                       Bind(this, &TdxBarDesignController::FillCustomizingCommands));
}

void TdxBarDesignController::CustomizingPopupClosed(TObject* Sender) {
  (void)Sender;
  FCustomizingBarControl = nullptr;
}

void TdxBarDesignController::CustomizingPopupDestroyed(TObject* Sender) {
  // The sender is compared because an older popup may be destroyed after a newer one has taken its
  // place; the newer pointer must then stay.
  if (Sender == FCustomizingPopup) FCustomizingPopup = nullptr;
}

// ---- editing from the customizing popup

void TdxBarDesignController::ApplyActionToSelection(int Action) {
  TOwned<TdxObjectList> List(TdxObjectList::CreateNonOwning());
  GetSelection(List.get());
  for (int I = 0; I < List->GetCount(); ++I) QuerySelectableItem(List->GetItem(I))->ApplyCustomizeAction(Action);
}

void TdxBarDesignController::ApplyCaptionEdit(TObject* Sender) {
  auto* Edit = dynamic_cast<TdxBarEdit*>(Sender);
  if (!Edit) return;
  std::string Text = Edit->GetText();
  if (Text.empty()) {
    // The edit is the popup's own: closing it now would free the window the
    // edit's handling still runs in, so the popup closes and tells why afterwards.
    if (TdxBarCustomizingPopup* Popup = FCustomizingPopup; Popup && Popup->HandleAllocated())
      Popup->PostRefuseBlankCaption();
    else
      BarMessageBox(BarString(dxSBAR_COMMANDNAMECANNOTBEBLANK), MB_ICONHAND);
    return;
  }
  if (!FCustomizedLink) return;
  TdxBarManager* Manager = FCustomizedLink->GetBarManager();
  // In design mode the text becomes the caption of the item, which all its links share, and the
  // action is applied to the rest of the selection. Otherwise only this one link gets a caption of
  // its own.
  if (Manager && Manager->InDesignMode()) {
    if (FCustomizedLink->GetItem()) FCustomizedLink->GetItem()->SetCaption(Text);
    ApplyActionToSelection(4);
    NotifyManagerModified();
  } else {
    FCustomizedLink->SetUserCaption(Text);
  }
}

void TdxBarDesignController::DeleteCustomizedLink() {
  TdxBarItemLink* Link = FCustomizedLink;
  // Cleared before the link is freed, so that code running during its destruction cannot reach it
  // through this field.
  FCustomizedLink = nullptr;
  Free(Link);
}

// Creates an item for the links the customizing popup was opened on and returns its link, or null
// without a manager, links or class. Both update locks are released in reverse order on the normal
// and the failing path.
TdxBarItemLink* TdxBarDesignController::CreateItemForEditor(TClassOf<TdxBarItem> ItemClass) {
  TdxBarManager* Manager = FCustomizingManager;
  TdxBarItemLinks* Links = FCustomizingLinks;
  if (!Manager || !Links || !ItemClass) return nullptr;
  TdxBarComponentList* Items = Manager->ItemList();
  Items->LockUpdates();
  Links->BeginUpdate();
  TdxBarItemLink* Link = nullptr;
  try {
    TComponent* Owner = Manager->GetOwner() ? Manager->GetOwner() : Manager;
    TdxBarItem* Item = ItemClass.Create(Owner);
    Link = Links->AddItem(Item);
    int Default = Manager->GetCategories()->IndexOf("Default");
    // Without a category named "Default" the index is -1, and the item goes into category 0.
    Item->SetCategory(Default >= 0 ? Default : 0);
    std::string Name;
    Manager->MakeUniqueItemName(ItemClass, Name);
    Item->SetName(Name);
    Item->SetCaption(Item->DefaultCaption());
    // The new link goes right behind the customized one: with that at index 2 it gets index 3. If
    // the customized link lies in other links, the new one stays where AddItem put it.
    if (FCustomizedLink && FCustomizedLink->GetOwnerLinks() == Links) Link->SetIndex(FCustomizedLink->GetIndex() + 1);
  } catch (...) {
    Links->EndUpdate();
    Items->UnlockUpdates();
    throw;
  }
  Links->EndUpdate();
  Items->UnlockUpdates();
  return Link;
}

void TdxBarDesignController::SetCustomizingPopupTopmost(bool Topmost) {
  TdxBarCustomizingPopup* Popup = FCustomizingPopup;
  if (!Popup || !Popup->HandleAllocated() || !FCustomizedLink) return;
  const UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  bool HasControl = FCustomizedLink->GetControl() != nullptr;
  if (Topmost) {
    SetWindowPos(Popup->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, Flags);
    if (!HasControl) return;
    HWND After = Popup->GetHandle();
    // Each window is placed directly below the one before it: the popup, then its bar window, then
    // that window's parent, and so on outwards.
    for (TCustomdxBarControl* W = FCustomizingBarControl; W && W->HandleAllocated(); W = W->GetParentBar()) {
      SetWindowPos(W->GetHandle(), After, 0, 0, 0, 0, Flags);
      After = W->GetHandle();
    }
    return;
  }
  if (HasControl) {
    // Here the order is reversed. HWND_NOTOPMOST puts a topmost window above all ordinary ones, so
    // the last one moved ends on top: the outermost parent goes first, then the inner windows, and
    // the popup last.
    std::vector<TCustomdxBarControl*> Chain;
    for (TCustomdxBarControl* W = FCustomizingBarControl; W; W = W->GetParentBar()) Chain.push_back(W);
    for (auto It = Chain.rbegin(); It != Chain.rend(); ++It)
      if ((*It)->HandleAllocated()) SetWindowPos((*It)->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, Flags);
  }
  SetWindowPos(Popup->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, Flags);
}

void TdxBarDesignController::DesignSelect(TCustomdxBarControl* Window, TdxBarItemControl* Control, bool RightButton,
                                          TShiftState Shift) {
  if (!Window) return;
  TcxObjectLinkGuard Alive(Window);
  // A press beside the items selects what the window shows as a whole; the window
  // lets go of its items first.
  if (!Control) {
    Window->SetSelectedLink(nullptr);
    if (Alive.Alive() && Window->IsActive()) Window->SetActive(false);
    if (!Alive.Alive()) return;
    Window->Invalidate();
  }
  TObject* Object = Control ? static_cast<TObject*>(Control->GetItemLink()) : SelectionOwnerOf(Window);
  if (Control && Control->GetItemLink()) {
    TdxBarManager* Manager = Window->GetBarManager();
    if (Manager) Manager->SetSelectedItemControl(Control);
    Window->SetSelectedLink(Control->GetItemLink());
    Window->Invalidate();
  }
  IdxBarSelectableItem* S = QuerySelectableItem(Object);
  // Kind 2 is the plain press. A right press on an object already selected uses 0, so that a popup
  // can serve the whole selection, unless that selection holds a complex object. Shift without
  // Ctrl uses 1 on a selected object and 0 on another; Shift with Ctrl counts as a plain press.
  int Kind = 2;
  if (RightButton) {
    if (S && S->IsSelected() && S->GetBarManager()) Kind = SelectionSpansSeveral(S->GetBarManager()) ? 2 : 0;
  } else if (Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
    Kind = S && S->IsSelected() ? 1 : 0;
  }
  ApplySelection(S, Kind);
}

// ---- registries

void TdxBarDesignController::RegisterEditor(TClass EditorClass) { FEditors.push_back(EditorClass); }

void TdxBarDesignController::RegisterDesignHelper(TClass BarControlClass, TClass HelperClass) {
  FDesignHelpers->RegisterPair(BarControlClass, HelperClass);
}

TObject* TdxBarDesignController::SelectionOwnerOf(TCustomdxBarControl* Window) {
  if (auto* Toolbar = dynamic_cast<TdxBarControl*>(Window)) return Toolbar->GetBar();
  // A menu: the entry that opened it, else the owner of its links (a sub-item, a popup menu).
  if (TCustomdxBarControl* Parent = Window ? Window->GetParentBar() : nullptr)
    if (TdxBarItemLink* Opener = Parent->GetSelectedLink()) return Opener;
  TdxBarItemLinks* Links = Window ? Window->GetItemLinks() : nullptr;
  IdxBarLinksOwner* Owner = Links ? Links->GetLinksOwner() : nullptr;
  return Owner ? Owner->GetOwnerComponent() : nullptr;
}

// True means the press was used for selecting and is not to be handled further; false leaves it to
// the window's usual handling.
bool TdxBarDesignController::HandleDesignLeftButton(TCustomdxBarControl* Window, POINT Client) {
  TdxBarManager* Manager = Window ? Window->GetBarManager() : nullptr;
  if (!Manager || !Manager->IsCustomizingOrDesigning() || !Window->HandleAllocated()) return false;
  // The customizing popups and the menus opened from them are used, not customized.
  for (TCustomdxBarControl* W = Window; W; W = W->GetParentBar())
    if (W->IsCustomizingPopup() || W->IsQuickCustomizingWindow()) return false;
  if (Manager->IsCustomizing() && !Window->IsCustomizing()) return false;
  TdxBarItemControl* Control = Window->ItemControlAtPos(Client);
  // A link while customizing: selected and perhaps dragged by the customizing drag.
  if (Control && Control->GetItemLink() && Manager->IsCustomizing()) return false;
  TShiftState Shift;
  // GetKeyState sets the high bit of its short result while the key is down, which makes the value
  // negative.
  if (GetKeyState(VK_SHIFT) < 0) Shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) Shift.Include(ssCtrl);
  TcxObjectLinkGuard Alive(Window);
  // A control without a link is passed as null, so such a press selects what the window as a whole
  // stands for.
  DesignSelect(Window, Control && Control->GetItemLink() ? Control : nullptr, false, Shift);
  // A menu entry opens its menu, so that the links inside can be reached.
  if (auto* Sub = dynamic_cast<TdxBarSubItemControl*>(Control); Sub && Alive.Alive() && Sub->GetParent() == Window)
    Sub->ClickControl(true, 0);
  return true;
}

bool TdxBarDesignController::HandleDesignRightButton(TCustomdxBarControl* Window, UINT Msg, POINT Client) {
  TdxBarManager* Manager = Window ? Window->GetBarManager() : nullptr;
  if (!Manager || !Manager->IsCustomizingOrDesigning() || !Window->HandleAllocated()) return false;
  if (Msg != WM_RBUTTONDOWN && Msg != WM_RBUTTONDBLCLK && Msg != WM_RBUTTONUP) return false;
  // The customizing popups are used, not customized: their buttons act as in a menu.
  if (!Window->IsCustomizing() && !Manager->InDesignMode()) return false;
  TcxObjectLinkGuard Alive(Window);
  // A second press soon after the first is a press as well.
  if (Msg != WM_RBUTTONUP) {
    // The selection is made before the popup opens, so the popup works on what was pressed.
    // Selecting may free the window, hence the guard; a release selects nothing.
    DesignSelect(Window, Window->ItemControlAtPos(Client), true, TShiftState{});
    if (Alive.Alive() && Window->PopupOnRightDown(true)) Window->DesignPopup();
  } else if (Window->PopupOnRightDown(false)) {
    Window->DesignPopup();
  }
  return true;
}

// Keeps one instance per exact editor class, created on first request. The controller owns it, so
// callers must not free it, and the pointer stays valid while the list grows.
TObject* TdxBarDesignController::EditorInstance(TClass EditorClass) {
  for (const TOwned<TObject>& E : FEditorInstances)
    if (E->ClassType() == EditorClass) return E.get();
  FEditorInstances.emplace_back(EditorClass->CreateInstance());
  return FEditorInstances.back().get();
}

void TCustomdxBarControlDesignHelper::GetEditors(std::vector<TClass>& List) const {
  const std::vector<TClass>& Registered = BarDesignControllerInstance()->RegisteredEditors();
  // Appended to List, not assigned, so entries a caller or a derived helper has already put there
  // remain.
  List.insert(List.end(), Registered.begin(), Registered.end());
}

void TdxBarSubMenuControlDesignHelper::GetEditors(std::vector<TClass>& List) const {
  TCustomdxBarControlDesignHelper::GetEditors(List);
  List.push_back(TdxAddSeparatorEditor::StaticClass());
}

TClass TdxBarDesignController::DesignHelperFor(TCustomdxBarControl* Window) const {
  // A null window, or a class for which the registry finds no helper, gets the base helper, so the
  // result is never null.
  TClass Helper = Window ? FDesignHelpers->LookupClass(Window->ClassType()) : nullptr;
  return Helper ? Helper : TCustomdxBarControlDesignHelper::StaticClass();
}
