/*
 * Keeps a list in which a newly chosen bar displaces the bar and a newly chosen item displaces the
 * item, so both choices live side by side. Select and AssignSelection lead to AddToSelection,
 * which edits FSelected and refreshes the components concerned. Changes the list reports come back
 * through ListChanged and go out as OnSelectionChanged.
 */
#include "suite/bars/BarRunTimeSelection.h"

#include "framework/Lists.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/ComponentList.h"

namespace {
// The bar or item hears that its selection state changed: it forgets being the
// last one chosen when it is no longer selected, and shows its state anew.
void RefreshSelectionOf(TComponent* Component) {
  if (auto* Selectable = dynamic_cast<IdxBarSelectableItem*>(Component)) Selectable->SelectionChanged();
}
}  // namespace

TdxBarRunTimeSelectionController::TdxBarRunTimeSelectionController() : FSelected(TcxComponentList::Create()) {
  FSelected->OnComponentListChanged = Bind(this, &TdxBarRunTimeSelectionController::ListChanged);
}

// Members are destroyed after this body, so the handler is taken off first and the dying list
// can't call into a half-destroyed controller.
TdxBarRunTimeSelectionController::~TdxBarRunTimeSelectionController() { FSelected->OnComponentListChanged = {}; }

bool TdxBarRunTimeSelectionController::IsSelected(TObject* Object) const {
  auto* C = dynamic_cast<TComponent*>(Object);
  return C && FSelected->IndexOf(C) >= 0;
}

void TdxBarRunTimeSelectionController::AddToSelection(TComponent* Object) {
  // Choosing a selected component again changes nothing. Null goes on and clears the selected
  // item, but leaves the bar.
  if (Object && FSelected->IndexOf(Object) >= 0) return;
  bool IsBar = dynamic_cast<TdxBar*>(Object) != nullptr;
  for (int I = FSelected->GetCount() - 1; I >= 0; --I) {
    TComponent* C = FSelected->GetItem(I);
    if (IsBar ? dynamic_cast<TdxBar*>(C) != nullptr : dynamic_cast<TdxBarItem*>(C) != nullptr) {
      // Taken out before the refresh, so that IsSelected already answers false while the component
      // updates itself.
      FSelected->Delete(I);
      RefreshSelectionOf(C);
    }
  }
  if (!Object) return;
  FSelected->Add(Object);
  RefreshSelectionOf(Object);
}

void TdxBarRunTimeSelectionController::GetSelection(TObjectList* List) {
  for (int I = 0; List && I < FSelected->GetCount(); ++I) List->Add(FSelected->GetItem(I));
}

void TdxBarRunTimeSelectionController::Select(TObject* Object, int Mode) {
  if (Mode == 0 || Mode == 2) AddToSelection(dynamic_cast<TComponent*>(Object));
}

void TdxBarRunTimeSelectionController::AssignSelection(TObjectList* List) {
  FSelected->LockUpdates();
  try {
    // Entries go in one by one, so of two bars in List the later one stays.
    for (int I = 0; List && I < List->GetCount(); ++I)
      if (auto* C = dynamic_cast<TComponent*>(List->GetItem(I))) AddToSelection(C);
  } catch (...) {
    FSelected->UnlockUpdates();
    throw;
  }
  FSelected->UnlockUpdates();
}

void TdxBarRunTimeSelectionController::ListChanged(TObject*, TComponent*, TcxCollectionChangeKind) {
  OnSelectionChanged(this);
}
