/*
 * Shows a set of item links as a menu window at a given point and, when it runs its own message
 * loop, returns only after the menu has closed. PopupForOwner puts its arguments into members for
 * a single PopupAtPoint call, which creates the window, hands it those values and runs the loop.
 * The window reports back through MenuPoppedUp and MenuClosedUp, which set and clear FShowing, the
 * flag that keeps the loop going and refuses a second popup. An event may free the menu, so the
 * loop and PopupForOwner's clean-up test a weak link before they touch members.
 */
#include "suite/bars/BarPopupMenu.h"

#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Messages.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"
#include "suite/common/WindowUtils.h"

namespace {
// Prefers the manager found for the owner and falls back to the first one in the list. Throws when
// there is no manager at all, so a menu cannot be constructed without one.
TdxBarManager* ManagerFor(TComponent* Owner) {
  TdxBarManagerList* List = BarManagerList();
  if (!List || List->GetCount() == 0) throw EdxException(BarString(dxSBAR_NOBARMANAGERS));
  TdxBarManager* M = FindBarManagerByOwner(Owner);
  return M ? M : List->GetManager(0);
}

// The focused window belongs to one of the windows of the active chain.
bool FocusInActiveBars() {
  HWND Focus = GetFocus();
  if (!Focus) return false;
  for (TCustomdxBarControl* W = TopActiveBarControl(); W; W = W->GetPreviousActive())
    if (W->HandleAllocated() && (W->GetHandle() == Focus || IsChild(W->GetHandle(), Focus))) return true;
  return false;
}
}  // namespace

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* AOwner) : TdxBarComponent(AOwner) {
  TdxBarManager* M = ManagerFor(AOwner);
  // Calls the base class's setter because the override in this class uses FItemLinks, which does
  // not exist yet.
  TdxBarComponent::SetBarManager(M);
  FItemLinks.reset(TdxBarSubMenuControlItemLinks::Create(M, this));
  FItemLinks->SetRecentModeAllowed(false);
  FBackgroundBitmap.reset(TBitmap::Create());
  FFont.reset(TFont::Create());
  FEditFont.reset(TFont::Create());
  // The manager's font is copied before OnChange is attached, so this first copy does not reach
  // FontChanged.
  SetUseOwnFont(false);
  FFont->OnChange = TNotifyEvent(this, &TdxBarCustomPopupMenu::FontChanged);
  M->AddPopupMenu(this);
}

void TdxBarCustomPopupMenu::Loaded() {
  TdxBarComponent::Loaded();
  FItemLinks->ResolveLoadedLinks();
}

// Null and the current manager are ignored, so the menu always stays registered with a manager and
// is not added twice. The item links move along with the menu.
void TdxBarCustomPopupMenu::SetBarManager(TdxBarManager* Value) {
  TdxBarManager* Old = GetBarManager();
  if (!Value || Value == Old) return;
  if (Old) Old->RemovePopupMenu(this);
  TdxBarComponent::SetBarManager(Value);
  FItemLinks->SetBarManager(Value);
  Value->AddPopupMenu(this);
}

TdxBarItemOptions* TdxBarCustomPopupMenu::GetItemOptions() const { return FItemLinks->GetItemOptions(); }

void TdxBarCustomPopupMenu::SetItemOptions(TdxBarItemOptions* Value) { FItemLinks->SetItemOptions(Value); }

bool TdxBarCustomPopupMenu::GetUseRecentItems() const { return FItemLinks->GetRecentModeAllowed(); }

void TdxBarCustomPopupMenu::SetUseRecentItems(bool Value) { FItemLinks->SetRecentModeAllowed(Value); }

void TdxBarCustomPopupMenu::SetItemLinks(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }

bool TdxBarCustomPopupMenu::IsShortCut(TShortCut ShortCut) {
  return ShortCut != 0 && FItemLinks->HandleShortCut(ShortCut);
}

bool TdxBarCustomPopupMenu::IsShortCutKey(TMessage& Message) {
  return IsShortCut(ShortCutFromKeyState(static_cast<WORD>(Message.WParam), Message.LParam));
}

void TdxBarCustomPopupMenu::SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }

void TdxBarCustomPopupMenu::SetFont(TFont* Value) { FFont->Assign(Value); }

// A change made from outside turns the font into the menu's own; one made by SetUseOwnFont while
// it copies the manager's font does not. The edit font is derived again only for an own font.
void TdxBarCustomPopupMenu::FontChanged(TObject*) {
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FUseOwnFont) AssignBarFont(FFont.get(), FEditFont.get(), false);
}

void TdxBarCustomPopupMenu::SetUseOwnFont(bool Value) {
  FUseOwnFont = Value;
  if (Value) {
    AssignBarFont(FFont.get(), FEditFont.get(), false);
    return;
  }
  TdxBarManager* M = GetBarManager();
  // Without a manager font to copy, FFont keeps its present contents.
  if (!M || !M->GetFont()) return;
  FInternalFontChange = true;
  try {
    FFont->Assign(M->GetFont());
  } catch (...) {
    // The flag has to be cleared on failure too, or later changes by the user would no longer
    // count as an own font.
    FInternalFontChange = false;
    throw;
  }
  FInternalFontChange = false;
}

void TdxBarCustomPopupMenu::BeforeDestruction() {
  // The window goes while the menu object is still whole, ahead of the destructor.
  if (FItemLinks) FItemLinks->DestroyBarControl();
  TdxBarComponent::BeforeDestruction();
}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu() {
  // The popup loop watches the menu through a weak link.
  ClearLinksToObject(this);
  if (TdxBarManager* M = TdxBarCustomPopupMenu::GetBarManager()) M->RemovePopupMenu(this);
}

// Gives the window only while it is visible; one that exists but is hidden counts as none, so it
// does not block a new popup.
TCustomdxBarControl* TdxBarCustomPopupMenu::BarWindow() const {
  TCustomdxBarControl* W = FItemLinks ? FItemLinks->GetBarControl() : nullptr;
  return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()) ? W : nullptr;
}

// Does nothing without a manager or while the menu is already up. The coordinates become the
// position of the new window.
void TdxBarCustomPopupMenu::PopupAtPoint(int X, int Y) {
  TdxBarManager* M = GetBarManager();
  if (!M || FShowing || BarWindow()) return;
  CancelModeOfActiveForm();
  if (!M->IsCustomizingOrDesigning())
    if (HWND Capture = GetCapture()) {
      SendMessageW(Capture, CM_CANCELMODE, 0, 0);
      ReleaseCapture();
    }
  // A popup without an owner control closes the active chain of bars, unless the focus is inside
  // one of them. With an owner control the chain stays open.
  if (!FOwnerControl)
    if (TCustomdxBarControl* Active = TopActiveBarControl(); Active && !FocusInActiveBars()) Active->CloseBar();
  auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(FItemLinks->CreateBarControl());
  if (!Menu) return;
  Menu->SetBounds(X, Y, Menu->GetWidth(), Menu->GetHeight());
  Menu->SetOwnerControl(FOwnerItemControl);
  if (FOwnerItemControl && FOwnerItemControl->GetParent()) FOwnerItemControl->GetParent()->SetChildBar(Menu);
  Menu->SetOwnerBounds(FOwnerBounds ? *FOwnerBounds : RECT{0, 0, 0, 0});
  Menu->SetOwnerWindow(FOwnerControl);
  Menu->SetOwnerWidth(FOwnerWidth);
  Menu->SetOwnerHeight(FOwnerHeight);
  auto* OwnerWindow = dynamic_cast<TWinControl*>(GetOwner());
  Menu->SetOwnerHandle(OwnerWindow && OwnerWindow->HandleAllocated() ? OwnerWindow->GetHandle() : nullptr);
  // The handlers must be attached before ShowAnimated: MenuPoppedUp sets FShowing, and without it
  // the loop below would end at once.
  Menu->OnCloseUp = TNotifyEvent(this, &TdxBarCustomPopupMenu::MenuClosedUp);
  Menu->OnPopup = TNotifyEvent(this, &TdxBarCustomPopupMenu::MenuPoppedUp);
  Menu->SetShowAnimation(FShowAnimation);
  // An item's click may free the menu: the loop watches it through a weak link.
  TcxObjectLinkGuard Alive(this);
  {
    // Showing the window can also destroy it, so after an exception it is closed only if it still
    // exists.
    TcxObjectLinkGuard WindowAlive(Menu);
    try {
      Menu->ShowAnimated();
    } catch (...) {
      if (WindowAlive.Alive()) Menu->CloseBar();
      throw;
    }
  }
  if (!FOwnMessageLoop) return;
  MSG Last{};
  bool HaveLast = false, Quit = false;
  int ExitCode = 0;
  // The order of the test matters: FShowing may be read only once the link has confirmed that the
  // menu still exists.
  while (Alive.Alive() && FShowing) {
    MSG Msg;
    BOOL Got = GetMessageW(&Msg, nullptr, 0, 0);
    if (Got == -1) break;
    // A result of 0 means WM_QUIT. This loop has taken it from the queue, so it is posted again at
    // the end with the same exit code for the application's outer loop to stop as well.
    if (Got == 0) {
      Quit = true;
      ExitCode = static_cast<int>(Msg.wParam);
      break;
    }
    // Closed while the message was fetched (a click elsewhere): the message is the application's.
    if (!Alive.Alive() || !FShowing) {
      Last = Msg;
      HaveLast = true;
      break;
    }
    // A command sent while the menu is open is not carried out.
    if (Msg.message == WM_COMMAND) continue;
    TranslateMessage(&Msg);
    DispatchMessageW(&Msg);
  }
  // Posted and not dispatched here, so it is handled after this method has returned.
  if (HaveLast) PostMessageW(Last.hwnd, Last.message, Last.wParam, Last.lParam);
  if (Quit) PostQuitMessage(ExitCode);
}

void TdxBarCustomPopupMenu::PopupAtCursor() {
  POINT P;
  ReadCursorPosition(P);
  PopupAtPoint(P.x, P.y);
}

// The arguments hold for this one popup only. OwnerBounds is kept as a pointer and not copied at
// this point, so the rectangle must stay valid until the call returns.
void TdxBarCustomPopupMenu::PopupForOwner(int X, int Y, int OwnerWidth, int OwnerHeight, bool ShowAnimation,
                                          const RECT* OwnerBounds, bool OwnMessageLoop,
                                          TCustomdxBarControl* OwnerControl) {
  FOwnerWidth = OwnerWidth;
  FOwnerHeight = OwnerHeight;
  FShowAnimation = ShowAnimation;
  FOwnerBounds = OwnerBounds;
  FOwnMessageLoop = OwnMessageLoop;
  FOwnerControl = OwnerControl;
  TcxObjectLinkGuard Alive(this);
  // Runs after success and failure alike, so that a later plain PopupAtPoint does not inherit this
  // owner's values. If the menu was freed meanwhile, there is nothing to put back.
  auto Restore = [&] {
    if (!Alive.Alive()) return;
    FOwnMessageLoop = true;
    FOwnerControl = nullptr;
    FOwnerBounds = nullptr;
    FOwnerWidth = FOwnerHeight = 0;
    FShowAnimation = true;
  };
  try {
    PopupAtPoint(X, Y);
  } catch (...) {
    Restore();
    throw;
  }
  Restore();
}

// The state is cleared before the event, so a handler already sees the menu as closed. OnCloseUp
// comes last because the handler may free the menu.
void TdxBarCustomPopupMenu::MenuClosedUp(TObject* Sender) {
  (void)Sender;
  FShowing = false;
  FOwnerItemControl = nullptr;
  OnCloseUp(this);
}

void TdxBarCustomPopupMenu::MenuPoppedUp(TObject* Sender) {
  (void)Sender;
  FShowing = true;
  OnPopup(this);
}

bool TdxBarCustomPopupMenu::CanContainItem(TdxBarItem* Item, std::string& Text) {
  if (!Item->CanBePlacedOn(hkMenu, Text)) return false;
  TdxBarItemLinks* Own = Item->GetItemLinks();
  // An item whose own links lead back to this menu would make it contain itself. It is refused,
  // and Text receives the message for the user.
  if (Own && Own->LeadsToOwner(this)) {
    Text = BarString(dxSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

TCustomdxBarControl* TdxBarCustomPopupMenu::CreateBarControl() {
  auto* Window = TdxBarSubMenuControl::Create(nullptr);
  Window->SetBarManager(GetBarManager());
  return Window;
}

// ---- TdxBarPopupMenu

SONVELT_PUBLISHED(TdxBarPopupMenu, P) {
  P.Object("BackgroundBitmap", &TdxBarPopupMenu::GetBackgroundBitmap);
  P.Component("BarManager", &TdxBarPopupMenu::GetBarManager,
              [](TdxBarPopupMenu* M, TdxBarManager* Value) { M->SetBarManager(Value); });
  P.Integer("BarSize", &TdxBarPopupMenu::GetBarSize, &TdxBarPopupMenu::SetBarSize).Default(0);
  // Stored only for an own font; otherwise it is just a copy of the manager's.
  P.Object("Font", &TdxBarPopupMenu::GetFont).Stored([](TdxBarPopupMenu* M) { return M->GetUseOwnFont(); });
  P.Collection("ItemLinks", [](TdxBarPopupMenu* M) { return static_cast<TCollection*>(M->GetItemLinks()); });
  P.Object("ItemOptions", &TdxBarPopupMenu::GetItemOptions);
  P.Boolean("UseOwnFont", &TdxBarPopupMenu::GetUseOwnFont, &TdxBarPopupMenu::SetUseOwnFont).Default(false);
  // Agrees with the constructor, which switches recent mode off.
  P.Boolean("UseRecentItems", &TdxBarPopupMenu::GetUseRecentItems, &TdxBarPopupMenu::SetUseRecentItems).Default(false);
  P.Event("OnCloseUp", &TdxBarPopupMenu::OnCloseUp);
  P.Event("OnPaintBar", &TdxBarPopupMenu::OnPaintBar);
  P.Event("OnPopup", &TdxBarPopupMenu::OnPopup);
}
