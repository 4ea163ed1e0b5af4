/*
 * Attaches bar popup menus to ordinary controls and offers shortcuts to those menus. A
 * context-menu message enters through the window procedure hook in LinkWndProc, which puts
 * LinkContextPopup in the control's OnContextPopup just while the earlier procedure runs; that
 * handler leads to ShowPopup. FControl and FPrevContextPopup carry the state between these steps,
 * so SetControl must undo a swap in progress before it lets a control go. Shortcuts take another
 * path, from the collection through its links to the menu's item links.
 */
#include "suite/bars/BarPopupMenuLinks.h"

#include "framework/Form.h"
#include "framework/Messages.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/ObjectLinks.h"

// ---- TdxBarPopupMenuLink

SONVELT_PUBLISHED(TdxBarPopupMenuLink, P) {
  P.Component("Control", &TdxBarPopupMenuLink::GetControl, &TdxBarPopupMenuLink::SetControl);
  P.Component("PopupMenu", &TdxBarPopupMenuLink::GetPopupMenu, &TdxBarPopupMenuLink::SetPopupMenu);
  P.Boolean("ProcessChildren", &TdxBarPopupMenuLink::GetProcessChildren, &TdxBarPopupMenuLink::SetProcessChildren)
      .Default(true);
  P.Event("OnAction", &TdxBarPopupMenuLink::OnAction);
}

// Ends the guard a running LinkWndProc holds on this link, so that its restore step touches no
// freed field.
TdxBarPopupMenuLink::~TdxBarPopupMenuLink() { ClearLinksToObject(this); }

void TdxBarPopupMenuLink::BeforeDestruction() {
  // The control gets its own window procedure back before the link goes.
  SetControl(nullptr);
  TCollectionItem::BeforeDestruction();
}

TdxBarManager* TdxBarPopupMenuLink::OwningManager() const {
  auto* Links = dynamic_cast<TdxBarPopupMenuLinks*>(GetCollection());
  return Links ? Links->GetBarManager() : nullptr;
}

TWinControl* TdxBarPopupMenuLink::WindowedControl() const { return dynamic_cast<TWinControl*>(FControl); }

void TdxBarPopupMenuLink::SetControl(TControl* Value) {
  TdxBarManager* M = OwningManager();
  // A refused control becomes null and so also detaches the one attached before.
  if (Value && !IsControlOfManagerForm(M, Value)) Value = nullptr;
  if (Value == FControl) return;
  // Left while its menu shows (the menu's command freed the control or the link):
  // the control gets its own handler back now, as nothing may reach this link later.
  if (TContextPopupEvent Own = Bind(this, &TdxBarPopupMenuLink::LinkContextPopup);
      FControl && FControl->OnContextPopup == Own) {
    FControl->OnContextPopup = FPrevContextPopup;
    FPrevContextPopup = nullptr;
  }
  FHook.Remove();
  FControl = Value;
  if (!Value) return;
  // The notice of the control's freeing goes to the manager, as a link is a collection item.
  if (M) Value->FreeNotification(M);
  FHook.Install(Value);
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value)
    if (TdxBarManager* M = OwningManager()) Value->FreeNotification(M);
}

// Names are looked up in the form that owns this link's manager; a name not found there leaves
// that property null. OnAction is not copied.
void TdxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* L = dynamic_cast<TdxBarPopupMenuLink*>(Source);
  if (!L) {
    TCollectionItem::Assign(Source);
    return;
  }
  TdxBarManager* M = OwningManager();
  TComponent* Form = M ? M->GetOwner() : nullptr;
  // A copied link hooks a window procedure, so its control must have a window.
  TComponent* C = Form && L->GetControl() ? Form->FindComponent(L->GetControl()->GetName()) : nullptr;
  SetControl(As<TWinControl>(C));
  TComponent* Menu = Form && L->GetPopupMenu() ? Form->FindComponent(L->GetPopupMenu()->GetName()) : nullptr;
  SetPopupMenu(As<TdxBarPopupMenu>(Menu));
  FProcessChildren = L->FProcessChildren;
}

void TdxBarPopupMenuLink::LinkWndProc(TMessage& Message) {
  if (Message.Msg != WM_CONTEXTMENU || !FControl || FControl->GetComponentState().Contains(csDesigning)) {
    FHook.CallPrevious(Message);
    return;
  }
  TContextPopupEvent Own = Bind(this, &TdxBarPopupMenuLink::LinkContextPopup);
  // A second message during the showing ends here. Going on would save our own handler as the
  // previous one, and LinkContextPopup would then call itself without end.
  if (FControl->OnContextPopup == Own) return;
  FPrevContextPopup = FControl->OnContextPopup;
  FControl->OnContextPopup = Own;
  TControl* Control = FControl;
  // The menu's command may free the control, this link or its manager; leaving
  // the control (SetControl) then gave it its handler back.
  TcxObjectLinkGuard Alive(this);
  auto Restore = [&] {
    if (!Alive.Alive() || FControl != Control) return;
    Control->OnContextPopup = FPrevContextPopup;
    FPrevContextPopup = nullptr;
  };
  try {
    FHook.CallPrevious(Message);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

void TdxBarPopupMenuLink::LinkContextPopup(TObject* Sender, POINT MousePos, bool& Handled) {
  // The control's own handler runs first and can keep the menu from opening by setting Handled.
  FPrevContextPopup(Sender, MousePos, Handled);
  TControl* Child = nullptr;
  // The menu key's (-1, -1) is no position, so no child is looked up and the menu opens even with
  // ProcessChildren off.
  if (TWinControl* Win = WindowedControl(); Win && !(MousePos.x == -1 && MousePos.y == -1))
    Child = Win->ControlAtPos(MousePos, true, true);
  if (!Handled && (FProcessChildren || !Child)) Handled = ShowPopup(MousePos);
}

bool TdxBarPopupMenuLink::ShowPopup(POINT Point) {
  bool ClickedByMouse = !(Point.x == -1 && Point.y == -1);
  bool AllowPopup = FPopupMenu != nullptr;
  int X = Point.x, Y = Point.y;
  // The handler may move the point, refuse the menu, or change the link's menu or control, hence
  // the fresh tests below. An unmoved (-1, -1) is converted like any point: with the client origin
  // at (100, 200) the menu opens at (99, 199).
  OnAction(this, X, Y, ClickedByMouse, AllowPopup);
  if (AllowPopup && FPopupMenu && FControl) {
    POINT Screen = FControl->ClientToScreen(POINT{X, Y});
    FPopupMenu->PopupAtPoint(Screen.x, Screen.y);
  }
  // Reads a local only, since a command run from the menu may have freed this link.
  return AllowPopup;
}

// OnAction is asked as for the menu key and can refuse, but nothing opens and its changes to X and
// Y are ignored.
bool TdxBarPopupMenuLink::HandleShortCut(TShortCut ShortCut) {
  bool AllowPopup = FPopupMenu != nullptr;
  int X = -1, Y = -1;
  OnAction(this, X, Y, false, AllowPopup);
  return AllowPopup && FPopupMenu && FPopupMenu->GetItemLinks()->HandleShortCut(ShortCut);
}

// ---- TdxBarPopupMenuLinks

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* ABarManager)
    : TCollection(TdxBarPopupMenuLink::StaticClass()), FBarManager(ABarManager) {}

TPersistent* TdxBarPopupMenuLinks::GetOwner() const { return FBarManager; }

// Two passes let a link on the control itself win over one on a container, whatever their order in
// the collection.
bool TdxBarPopupMenuLinks::HandleShortCutHere(TControl* Control, TShortCut ShortCut) {
  for (int I = 0; I < GetCount(); ++I)
    if (GetLink(I)->GetControl() == Control && GetLink(I)->HandleShortCut(ShortCut)) return true;
  for (int I = 0; I < GetCount(); ++I) {
    TdxBarPopupMenuLink* L = GetLink(I);
    if (L->GetProcessChildren() && L->WindowedControl() && IsControlInside(L->WindowedControl(), Control) &&
        L->HandleShortCut(ShortCut))
      return true;
  }
  return false;
}

bool TdxBarPopupMenuLinks::HandleShortCut(TControl* Control, TShortCut ShortCut) {
  if (HandleShortCutHere(Control, ShortCut)) return true;
  TdxBarManager* Parent = FBarManager ? FBarManager->ParentFormManager() : nullptr;
  // Asks the parent's own links only, so the search goes no further than one form up.
  return Parent && Parent != FBarManager && Parent->GetPopupMenuLinks()->HandleShortCutHere(Control, ShortCut);
}
