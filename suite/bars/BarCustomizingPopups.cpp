/*
 * Runs menu windows that own the links they show, and frees such windows once their own code has
 * finished running. A menu creates its item controls when it is shown and, with FFreeOnClose set,
 * queues itself on closing; a message-only window then frees what was queued. The painter comes
 * from a manager when one owns it, otherwise from a pointer the caller keeps alive. The
 * customizing popup adds a posted message that closes it before a refusal box appears.
 */
#include "suite/bars/BarCustomizingPopups.h"

#include <vector>

#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/ObjectLinks.h"

namespace {
constexpr UINT kRefuseBlankCaption = WM_APP + 0x35;
constexpr UINT kReleaseWindows = WM_APP + 0x36;

// Windows to free once the message being handled is done; a closed menu has no
// window of its own left to post to, so a message-only window takes the notice.
std::vector<TcxObjectLink*>& PendingReleases() {
  static std::vector<TcxObjectLink*> Pending;
  return Pending;
}

LRESULT CALLBACK ReleaseProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg != kReleaseWindows) return DefWindowProcW(Wnd, Msg, WParam, LParam);
  std::vector<TcxObjectLink*> Pending;
  // The list is emptied before anything is freed, so a destructor that queues another window fills
  // a fresh list, with its own message, and does not disturb this loop.
  Pending.swap(PendingReleases());
  for (TcxObjectLink* Link : Pending) {
    TObject* Window = Link->Ref;
    DropObjectLink(Link);
    Free(Window);
  }
  return 0;
}

}  // namespace

void ReleaseBarWindowLater(TObject* Window) {
  static HWND Notices = nullptr;
  if (!Notices || !IsWindow(Notices)) {
    WNDCLASSW WC{};
    WC.lpfnWndProc = ReleaseProc;
    WC.hInstance = GetModuleHandleW(nullptr);
    WC.lpszClassName = L"SonveltBarReleases";
    RegisterClassW(&WC);
    Notices = CreateWindowExW(0, WC.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, WC.hInstance, nullptr);
  }
  // A window already waiting keeps its one entry; a second would free it twice.
  for (TcxObjectLink* Link : PendingReleases())
    if (Link->Ref == Window) return;
  PendingReleases().push_back(CreateObjectLink(Window));
  PostMessageW(Notices, kReleaseWindows, 0, 0);
}

// ---- TdxBarInternalSubMenuControl

TdxBarInternalSubMenuControl::TdxBarInternalSubMenuControl(TdxBarManager* Manager)
    : TdxBarSubMenuControl(Manager ? Manager->OwnerComponent() : nullptr) {
  SetBarManager(Manager);
  FLinks.reset(new TdxBarItemLinks(Manager, this));
  FLinks->SetInternal(true);
}

void TdxBarInternalSubMenuControl::ShowAnimated() {
  // The links get their controls only now, measured by the window about to show.
  FLinks->CreateBarControl();
  TdxBarSubMenuControl::ShowAnimated();
}

TdxBarInternalSubMenuControl::~TdxBarInternalSubMenuControl() {
  // Handlers run first, while the links and the item controls still exist.
  OnDestroyed(this);
  TdxBarInternalSubMenuControl::DestroyItemControls();
  // The window goes with its links, not the links' window with them.
  FLinks->ForgetBarControl();
  TdxBarInternalSubMenuControl::AssignItemLinks(nullptr);
  FLinks.reset();
}

TdxBarPainter* TdxBarInternalSubMenuControl::GetPainter() const {
  if (FPainterManager)
    if (TdxBarPainter* P = FPainterManager->GetPainter()) return P;
  return FOwnPainter ? FOwnPainter : TdxBarSubMenuControl::GetPainter();
}

// Looks for the manager whose current painter is Value, trying this menu's own manager before the
// list. With a match only the manager is kept and FOwnPainter is null; without one only the
// pointer is kept. A null Value clears both.
void TdxBarInternalSubMenuControl::SetOwnPainter(TdxBarPainter* Value) {
  TdxBarManager* Owner = nullptr;
  if (TdxBarManager* Mine = GetBarManager(); Value && Mine && Mine->GetPainter() == Value) Owner = Mine;
  for (int I = 0; Value && !Owner && BarManagerList() && I < BarManagerList()->GetCount(); ++I)
    if (TdxBarManager* M = BarManagerList()->GetManager(I); M->GetPainter() == Value) Owner = M;
  SetPainterManager(Owner);
  FOwnPainter = Owner ? nullptr : Value;
}

// The free notification moves with the pointer, so Notification can null it when the manager goes.
void TdxBarInternalSubMenuControl::SetPainterManager(TdxBarManager* Value) {
  if (FPainterManager == Value) return;
  if (FPainterManager) FPainterManager->RemoveFreeNotification(this);
  FPainterManager = Value;
  if (FPainterManager) FPainterManager->FreeNotification(this);
}

void TdxBarInternalSubMenuControl::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarSubMenuControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPainterManager) FPainterManager = nullptr;
}

void TdxBarInternalSubMenuControl::DoClose() {
  TcxObjectLinkGuard Alive(this);
  TdxBarSubMenuControl::DoClose();
  // Closing handlers may destroy the menu, so FFreeOnClose is read only if it is still there.
  if (Alive.Alive() && FFreeOnClose) ReleaseBarWindowLater(this);
}

// ---- TdxBarCustomizingPopup

void TdxBarCustomizingPopup::FillCommands() {
  if (TdxBarManager* M = GetBarManager()) M->DoShowCustomizingPopup(GetItemLinks());
}

void TdxBarCustomizingPopup::DoClose() {
  TdxBarInternalSubMenuControl::DoClose();
  OnClosedUp(this);
}

void TdxBarCustomizingPopup::PostRefuseBlankCaption() {
  if (HandleAllocated()) PostMessageW(GetHandle(), kRefuseBlankCaption, 0, 0);
}

void TdxBarCustomizingPopup::WndProc(TMessage& Message) {
  if (Message.Msg == kRefuseBlankCaption) {
    CloseBar();
    BarMessageBox(BarString(dxSBAR_COMMANDNAMECANNOTBEBLANK), MB_ICONHAND);
    return;
  }
  TdxBarInternalSubMenuControl::WndProc(Message);
}
