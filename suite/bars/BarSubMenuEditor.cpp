/*
 * Keeps a links owner's menu hanging under a caption-only window. ShowSubMenuEditor creates or
 * reuses the one instance, hands it the links and shows it; activation then opens the menu, whose
 * width the caption takes over, and each move of the caption carries the menu along. The links are
 * not owned here: a free notification from their owner ends the editor before its pointers go
 * stale.
 */
#include "suite/bars/BarSubMenuEditor.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/WindowUtils.h"

namespace {
// Set in ShowSubMenuEditor and cleared by the destructor, so every way of freeing the form leaves
// it null.
TdxBarSubMenuEditor* TheEditor = nullptr;
}  // namespace

TdxBarSubMenuEditor* ActiveSubMenuEditorForm() { return TheEditor; }

HWND ActiveSubMenuEditor() { return TheEditor && TheEditor->HandleAllocated() ? TheEditor->GetHandle() : nullptr; }

void FreeSubMenuEditor() {
  if (TheEditor) Free(TheEditor);
}

TdxBarSubMenuEditor::TdxBarSubMenuEditor(TComponent* AOwner) : TdxBarDialogForm(AOwner) {
  ReadLayout("BarSubMenuEditor");
  SetCaption(BarString(dxSBAR_SUBMENUEDITORCAPTION));
}

TdxBarSubMenuEditor::~TdxBarSubMenuEditor() {
  // Needs FItemLinks still set, as the menu's window is found through it. After Notification has
  // cleared both pointers, this and the next step do nothing.
  CloseBarControl();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  if (TheEditor == this) TheEditor = nullptr;
}

void TdxBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TdxBarDialogForm::CreateParams(Params);
  // Both styles are assigned whole, dropping what the base chose; the class style below only gains
  // bits.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style |= CS_SAVEBITS | CS_OWNDC;
  // It belongs with the customization form: owned by the same window.
  if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm(); Form && Form->HandleAllocated())
    if (HWND Owner = GetWindow(Form->GetHandle(), GW_OWNER)) Params.WndParent = Owner;
}

void TdxBarSubMenuEditor::SetItemLinks(TdxBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  // Must come before FItemLinks changes, or the previous menu could no longer be found and would
  // stay on screen.
  CloseBarControl();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FItemLinks = Value;
  FLinksOwner = Value ? Value->GetOwnerComponent() : nullptr;
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
  // Zero lifts the size limit in WM_GETMINMAXINFO until the new menu has been measured.
  FBarControlWidth = 0;
  // An editor already on screen shows the new menu at once.
  if (FItemLinks && HandleAllocated() && IsWindowVisible(GetHandle())) ShowBarControl();
}

TCustomdxBarControl* TdxBarSubMenuEditor::GetBarControl() const {
  return FItemLinks ? FItemLinks->GetBarControl() : nullptr;
}

void TdxBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarDialogForm::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FLinksOwner) return;
  // The links go with their owner, and their window with them.
  FItemLinks = nullptr;
  // Cleared so that the destructor does not call back into an owner that is being destroyed.
  FLinksOwner = nullptr;
  if (HandleAllocated())
    Release();
  else
    Free(this);
}

void TdxBarSubMenuEditor::Activate() {
  TdxBarDialogForm::Activate();
  if (!FItemLinks) return;
  if (TdxBarManager* M = FItemLinks->GetBarManager(); M && M->IsDragging()) {
    std::string Reason;
    if (TdxBarItem* Dragged = M->DraggedItem(); Dragged && !FItemLinks->CanContainItem(Dragged, Reason)) return;
  }
  ShowBarControl();
}

// Callers check FItemLinks first; it is used here without a test.
void TdxBarSubMenuEditor::ShowBarControl() {
  TCustomdxBarControl* W = FItemLinks->GetBarControl();
  // A closed menu keeps its window hidden: it opens again.
  if (W && W->HandleAllocated() && IsWindowVisible(W->GetHandle())) return;
  if (!W) W = FItemLinks->CreateBarControl();
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(W);
  if (!Menu || !HandleAllocated()) return;
  RECT R = QueryWindowRect(GetHandle());
  // The editor poses as the item the menu opens below: with its top at 100 and bottom at 125, the
  // menu is asked at 125 with an owner height of 25.
  Menu->SetOwnerWidth(0);
  Menu->SetOwnerHeight(R.bottom - R.top);
  Menu->SetLeft(R.left);
  Menu->SetTop(R.bottom);
  Menu->ShowAnimated();
  // The menu may be gone once its showing returns, so it is checked before its width is read.
  if (!IsBarControlAlive(Menu) || !Menu->HandleAllocated()) return;
  // Stored before SetWidth, because WM_GETMINMAXINFO would otherwise hold the window to the
  // previous menu's width.
  FBarControlWidth = Menu->GetWidth();
  SetWidth(FBarControlWidth);
}

void TdxBarSubMenuEditor::CloseBarControl() {
  TCustomdxBarControl* W = GetBarControl();
  if (W && W->HandleAllocated() && IsWindowVisible(W->GetHandle())) W->CloseBar();
}

void TdxBarSubMenuEditor::KeepBarControlBelow() {
  TCustomdxBarControl* W = GetBarControl();
  if (!W || !W->HandleAllocated() || !IsWindowVisible(W->GetHandle()) || !HandleAllocated()) return;
  RECT R = QueryWindowRect(GetHandle());
  // The zero size is ignored through SWP_NOSIZE, and the menu follows without taking the
  // activation.
  SetWindowPos(W->GetHandle(), nullptr, R.left, R.bottom, 0, 0,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
}

void TdxBarSubMenuEditor::DoShow() {
  // Never left of or above the work area it opens on.
  RECT Work = MonitorWorkAreaAt(POINT{GetLeft(), GetTop()});
  // A left of -20 on a work area starting at 0 becomes 0; the right and bottom edges are not
  // limited.
  SetBounds(std::max<int>(GetLeft(), Work.left), std::max<int>(GetTop(), Work.top), GetWidth(), GetHeight());
  TdxBarDialogForm::DoShow();
}

void TdxBarSubMenuEditor::DoClose(TCloseAction& Action) {
  TdxBarDialogForm::DoClose(Action);
  // Set after the base has run, so that closing frees the form whatever was chosen there; the next
  // ShowSubMenuEditor builds a new one.
  Action = caFree;
}

void TdxBarSubMenuEditor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETMINMAXINFO:
      TdxBarDialogForm::Dispatch(Message);
      if (FBarControlWidth > 0) {
        // As wide as its menu, as high as its caption: it cannot be resized.
        auto* Info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        Info->ptMinTrackSize = Info->ptMaxTrackSize = POINT{FBarControlWidth, GetHeight()};
      }
      return;
    case WM_WINDOWPOSCHANGED:
      TdxBarDialogForm::Dispatch(Message);
      // A change of size alone leaves the menu where it is.
      if (!(reinterpret_cast<WINDOWPOS*>(Message.LParam)->flags & SWP_NOMOVE)) KeepBarControlBelow();
      return;
    case WM_NCLBUTTONDOWN:
      // A press on the close button takes the menu away first; one elsewhere on the frame opens a
      // closed menu again, even if the editor is already active. Both then go on to the default
      // handling.
      if (Message.WParam == HTCLOSE)
        CloseBarControl();
      else
        Activate();
      break;
    default:
      break;
  }
  TdxBarDialogForm::Dispatch(Message);
}

void ShowSubMenuEditor(TdxBarItemLinks* Links) {
  if (!Links) return;
  if (TdxBarManager* M = Links->GetBarManager()) {
    M->SetCustomizing(true);
    // Asked again because the manager may not have entered customizing.
    if (M->IsCustomizing())
      if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm()) Form->ShowCommandsPage();
  }
  if (!TheEditor) TheEditor = Construct<TdxBarSubMenuEditor>(nullptr);
  // Only the caption bar shows; the menu hangs below it. The frame is the
  // window's own, so it is measured on the window.
  TheEditor->HandleNeeded();
  TheEditor->SetClientHeight(0);
  // On a hidden editor this only stores the links; the menu opens when the editor is activated.
  TheEditor->SetItemLinks(Links);
  Application->ProcessMessages();
  // The messages just processed may have freed the editor.
  if (TheEditor) TheEditor->Show();
}
