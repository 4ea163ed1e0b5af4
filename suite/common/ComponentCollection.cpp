/*
 * Keeps an ordered list of components and reports its changes through Changed, which stays silent
 * while an update lock is held. Membership is changed from the item's side: MoveToCollection takes
 * the item out of its old collection and enters it into the new one, and both ends of the link are
 * set in InsertItem and RemoveItem. Freeing an item also takes it out of the list, so the
 * collection and its items may be destroyed in either order.
 */
#include "suite/common/ComponentCollection.h"

#include <algorithm>

#include "framework/Exceptions.h"
#include "framework/Reader.h"

void TcxComponentCollectionItem::BeforeDestruction() {
  Destroying();
  MoveToCollection(nullptr);
  TComponent::BeforeDestruction();
}

int TcxComponentCollectionItem::PositionInCollection() const {
  if (!FCollection) return -1;
  auto& Items = FCollection->FItems;
  auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<int>(It - Items.begin());
}

void TcxComponentCollectionItem::MoveToCollection(TcxComponentCollection* Collection) {
  if (Collection == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Collection) Collection->InsertItem(this);
}

void TcxComponentCollectionItem::MoveToIndex(int Index) {
  if (!FCollection || Index == PositionInCollection()) return;
  FCollection->MoveItem(this, Index);
  NotifyChanged(true);
}

void TcxComponentCollectionItem::NotifyChanged(bool AllItems) {
  // An item being destroyed or outside a collection reports nothing.
  if (GetComponentState().Contains(csDestroying) || !FCollection) return;
  FCollection->Changed(AllItems ? nullptr : this, cckChanged);
}

TComponent* TcxComponentCollectionItem::GetParentComponent() const {
  if (FCollection) return FCollection->GetParentComponent();
  return TComponent::GetParentComponent();
}

void TcxComponentCollectionItem::SetParentComponent(TComponent* Value) {
  MoveToCollection(Value ? CollectionOfParent(Value) : nullptr);
}

void TcxComponentCollectionItem::ReadState(TReader* Reader) {
  // The collection is joined before the base class reads the item's state.
  if (Reader->GetParent()) SetParentComponent(Reader->GetParent());
  TComponent::ReadState(Reader);
}

TcxComponentCollection::TcxComponentCollection(TComponent* ParentComponent, TcxComponentCollectionItemClass ItemClass)
    : FItemClass(ItemClass), FParentComponent(ParentComponent) {}

void TcxComponentCollection::BeforeDestruction() {
  // This lock is not released: RemoveAll raises the count to 2 and lowers it to 1, so its forced
  // report stays silent.
  FUpdateCount = 1;
  RemoveAll();
  TPersistent::BeforeDestruction();
}

TcxComponentCollectionItem* TcxComponentCollection::AppendNewItem() {
  TComponent* Owner = FParentComponent ? FParentComponent->GetOwner() : nullptr;
  TcxComponentCollectionItem* Item = FItemClass.Create(Owner);
  try {
    if (FParentComponent)
      Item->SetParentComponent(FParentComponent);
    else
      Item->MoveToCollection(this);
    NameNewItem(Item);
  } catch (...) {
    // A half-entered item is freed, which also takes it out of the list if it got that far.
    Free(Item);
    throw;
  }
  return Item;
}

TcxComponentCollectionItem* TcxComponentCollection::ItemAt(int Index) const {
  if (Index < 0 || Index >= NumberOfItems()) throw EListError("List index out of bounds (%d)", {Index});
  return FItems[static_cast<size_t>(Index)];
}

void TcxComponentCollection::RemoveAll() {
  if (FItems.empty()) return;
  LockUpdates();
  try {
    // Each item takes itself out of the list as it goes.
    while (!FItems.empty()) Free(FItems.back());
  } catch (...) {
    UnlockUpdates(true);
    throw;
  }
  UnlockUpdates(true);
}

void TcxComponentCollection::Assign(TPersistent* Source) {
  auto* Other = dynamic_cast<TcxComponentCollection*>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // The lock inside RemoveAll nests in this one, so clearing and refilling give a single report at
  // the end, provided no outer lock is held.
  LockUpdates();
  try {
    RemoveAll();
    for (int I = 0; I < Other->NumberOfItems(); ++I) AppendNewItem()->Assign(Other->ItemAt(I));
  } catch (...) {
    UnlockUpdates(true);
    throw;
  }
  UnlockUpdates(true);
}

void TcxComponentCollection::UnlockUpdates(bool ForceUpdate) {
  if (FUpdateCount > 0) --FUpdateCount;
  if (ForceUpdate) Changed(nullptr, cckChanged);
}

void TcxComponentCollection::Changed(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) {
  // Changes made under a lock are not remembered: the unlocking caller forces one.
  if (FUpdateCount == 0) ReportChange(Item, Kind);
}

void TcxComponentCollection::InsertItem(TcxComponentCollectionItem* Item) {
  // An item of a foreign class is ignored and stays without a collection.
  if (!Item->InheritsFrom(FItemClass)) return;
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  ItemNotify(Item, cckAdded);
  Changed(Item, cckAdded);
}

void TcxComponentCollection::RemoveItem(TcxComponentCollectionItem* Item) {
  // The first notice comes while the item is still listed and linked, the second after both ties
  // are cut.
  ItemNotify(Item, cckRemoving);
  std::erase(FItems, Item);
  Item->FCollection = nullptr;
  ItemNotify(Item, cckRemoved);
  Changed(Item, cckRemoved);
}

void TcxComponentCollection::MoveItem(TcxComponentCollectionItem* Item, int Index) {
  int Current = Item->PositionInCollection();
  if (Index < 0 || Index >= NumberOfItems()) throw EListError("List index out of bounds (%d)", {Index});
  FItems.erase(FItems.begin() + Current);
  // Index is the final position, counted after the removal: moving A to 2 in A B C D gives B C A
  // D.
  FItems.insert(FItems.begin() + Index, Item);
}
