/*
 * Keeps linked clients in step with an action's properties, and passes Execute and Update along a
 * chain of possible handlers. A setter that gets a new value stores it and calls Change, which
 * reaches the registered links; a TControlActionLink hands that on to its control. Links stand in
 * FClients and actions in FActions as plain pointers, so whichever side goes first must detach
 * itself: links in their destructor, actions and lists in BeforeDestruction. Handlers run in the
 * middle of this and may link, move or free things, which is why the Change methods walk a copy.
 */
#include "framework/Action.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Control.h"
#include "framework/ImageList.h"

// --- links ---

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// Moves this link from the old action's FClients to the new one's. Linking does not call Change,
// so the client is not told here of the properties the action already has.
void TBasicActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* Target) {
  if (!FAction) return false;
  FAction->SetActionComponent(Target);
  bool R;
  try {
    R = FAction->Execute();
  } catch (...) {
    // The handler may have freed the action. Its BeforeDestruction then called SetAction(nullptr)
    // on this link, so FAction has to be tested again before use.
    if (FAction) FAction->SetActionComponent(nullptr);
    throw;
  }
  if (FAction) FAction->SetActionComponent(nullptr);
  return R;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TControlActionLink::Change() {
  if (GetAction()) FClient->ActionChange(GetAction(), false);
}

// --- TBasicAction ---

void TBasicAction::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // Clients hear of the removal through free notification; drop the links left.
  auto Clients = FClients;
  // SetAction(nullptr) comes back through UnRegisterChanges and erases from FClients, so walking
  // FClients itself would break the iteration.
  for (TBasicActionLink* L : Clients) L->SetAction(nullptr);
}

// The result says whether a handler was set, not whether its work succeeded.
bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* Link) { FClients.push_back(Link); }

void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), Link), FClients.end());
}

void TBasicAction::Change() {
  auto Clients = FClients;
  // One client's Change may unlink or free another link of the copy. A link no longer in FClients
  // is skipped; its pointer is only compared, not followed.
  for (TBasicActionLink* L : Clients)
    if (std::find(FClients.begin(), FClients.end(), L) != FClients.end()) L->Change();
}

// --- TContainedAction ---

void TContainedAction::BeforeDestruction() {
  SetActionList(nullptr);
  TBasicAction::BeforeDestruction();
}

void TContainedAction::SetActionList(TCustomActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) {
    auto& L = FActionList->FActions;
    L.erase(std::remove(L.begin(), L.end(), this), L.end());
    // The action has left FActions but still points to the old list, so a handler asking GetIndex
    // here gets -1. Only the event is raised, not the list's Change: the other actions' clients
    // are unaffected.
    FActionList->OnChange(FActionList);
  }
  FActionList = Value;
  if (Value) {
    Value->FActions.push_back(this);
    Value->OnChange(Value);
  }
}

int TContainedAction::GetIndex() const { return FActionList ? FActionList->IndexOf(this) : -1; }

bool TContainedAction::Execute() {
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (Application && Application->ExecuteAction(this)) return true;
  // This is true whenever OnExecute is set, so only an action without a handler of its own goes on
  // to DispatchActionExecute.
  if (TBasicAction::Execute()) return true;
  return Application && Application->DispatchActionExecute(this);
}

bool TContainedAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (Application && Application->UpdateAction(this)) return true;
  return TBasicAction::Update();
}

// --- TCustomAction ---

bool TCustomAction::Execute() {
  // Updating first lets an update handler settle Enabled and Visible before they are tested. With
  // AutoCheck the new checked state is also set before the handlers run, so they see the state
  // after the click.
  Update();
  if (!FEnabled || !FVisible) return false;
  if (FAutoCheck) SetChecked(!FChecked);
  TContainedAction::Execute();
  return true;
}

bool TCustomAction::Update() {
  // A list that is not asNormal answers true, so suspending it does not disable actions for want
  // of a handler.
  bool Handled = TContainedAction::Update();
  // Nobody decided: a command with nothing to run cannot be offered.
  if (!Handled && FDisableIfNoHandler && !OnExecute) SetEnabled(false);
  return Handled;
}

bool TCustomAction::DoHint(std::string& HintStr) {
  bool CanShow = true;
  if (OnHint) OnHint(HintStr, CanShow);
  return CanShow;
}

void TCustomAction::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Change();
}

void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  // Stored before the group is cleared, and the inner SetChecked(false) calls skip the group
  // branch, so the recursion goes one level deep. With A checked in group 2, checking B stores B,
  // unchecks A and tells A's clients, then tells B's. Group 0 means no group.
  FChecked = Value;
  // Checking one action of a group unchecks the others of its list.
  if (Value && FGroupIndex > 0 && GetActionList()) {
    for (int I = 0; I < GetActionList()->GetActionCount(); ++I)
      if (auto* A = dynamic_cast<TCustomAction*>(GetActionList()->GetAction(I));
          A && A != this && A->FGroupIndex == FGroupIndex)
        A->SetChecked(false);
  }
  Change();
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  // Only asSuspended freezes the enabled state; asSuspendedEnabled lets the change through, as
  // SetState needs.
  if (GetActionList() && GetActionList()->GetState() == asSuspended) return;
  FEnabled = Value;
  Change();
}

void TCustomAction::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  Change();
}

void TCustomAction::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Change();
}

void TCustomAction::SetHelpContext(int Value) {
  if (FHelpContext == Value) return;
  FHelpContext = Value;
  Change();
}

void TCustomAction::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  Change();
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Change();
}

// --- TCustomActionList ---

TCustomActionList::TCustomActionList(TComponent* AOwner)
    : TComponent(AOwner), FImageChangeLink(std::make_unique<TChangeLink>()) {
  FImageChangeLink->OnChange = Bind(this, &TCustomActionList::ImageListChange);
}

TCustomActionList::~TCustomActionList() = default;

// Each SetActionList(nullptr) erases the action from FActions, which is what ends the loop. The
// actions are detached, not freed.
void TCustomActionList::BeforeDestruction() {
  TComponent::BeforeDestruction();
  SetImages(nullptr);
  while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
}

void TCustomActionList::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) {
    FImages->UnRegisterChanges(FImageChangeLink.get());
    FImages->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (Value) {
    Value->RegisterChanges(FImageChangeLink.get());
    Value->FreeNotification(this);
  }
  Change();
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The image list is not owned and may go first; the free notification asked for in SetImages
  // lets FImages be cleared in time.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

void TCustomActionList::ImageListChange(TObject* Sender) {
  if (Sender == FImages) Change();
}

void TCustomActionList::Change() {
  // Clients of a list being freed may be half gone themselves.
  if (GetComponentState().Contains(csDestroying)) return;
  OnChange(this);
  auto Actions = FActions;
  for (TContainedAction* A : Actions)
    if (std::find(FActions.begin(), FActions.end(), A) != FActions.end()) A->Change();
}

int TCustomActionList::IndexOf(const TContainedAction* Action) const {
  auto It = std::find(FActions.begin(), FActions.end(), Action);
  return It == FActions.end() ? -1 : static_cast<int>(It - FActions.begin());
}

void TCustomActionList::SetState(TActionListState Value) {
  if (FState == Value) return;
  // Must be stored before the loop: coming from asSuspended, SetEnabled would otherwise still
  // refuse the change.
  FState = Value;
  if (Value == asSuspendedEnabled)
    for (TContainedAction* A : FActions)
      if (auto* C = dynamic_cast<TCustomAction*>(A)) C->SetEnabled(true);
}

bool TCustomActionList::IsShortCut(TShortCut ShortCut) {
  // 0 is the shortcut of an action that has none, so searching for it would match such actions.
  if (FState != asNormal || ShortCut == 0) return false;
  auto Actions = FActions;
  for (TContainedAction* A : Actions)
    if (auto* C = dynamic_cast<TCustomAction*>(A); C && C->GetShortCut() == ShortCut) return C->Execute();
  return false;
}

bool TCustomActionList::ExecuteAction(TBasicAction* Action) {
  // Claiming the action as handled ends the chain in TContainedAction, so while the list is
  // suspended neither the application nor the action's own handler is asked.
  if (FState != asNormal) return true;
  bool Handled = false;
  OnExecute(Action, Handled);
  return Handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* Action) {
  if (FState != asNormal) return true;
  bool Handled = false;
  OnUpdate(Action, Handled);
  return Handled;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  auto Actions = FActions;
  for (TContainedAction* A : Actions)
    if (std::find(FActions.begin(), FActions.end(), A) != FActions.end()) A->Update();
}
