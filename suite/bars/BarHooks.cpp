#include "suite/bars/BarHooks.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "framework/ModalWindows.h"
#include "framework/Screen.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarMDI.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarPopupMenuLinks.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItemControls.h"
#include "suite/bars/Bars.h"
#include "suite/common/ClassRoutines.h"
#include "suite/common/WindowUtils.h"

TdxBarManagerNotifyProc dxBarManagerRegistered = nullptr;
TdxBarManagerNotifyProc dxBarManagerUnregistered = nullptr;

namespace {
struct THookState {
  HHOOK Keyboard = nullptr;
  HHOOK Mouse = nullptr;
  HHOOK CallWnd = nullptr;
  TdxBarHintWindow* HintWindow = nullptr;
  bool CaptionButtonCapture = false;
  bool DirectCall = false;
  bool KeyNoted = false;
  WORD NotedKey = 0;
  bool AltPending = false;
  bool InMouseClose = false;
  bool LookingUpManager = false;
  bool AppActive = true;
  bool DeactivatedToOtherProcess = false;
  // The key message the hook is handling. What the bars do with a key (run a
  // command, show a dialog) may pump messages before the hook has answered; the
  // system then offers the same message again, first of all, to that loop.
  bool InFlight = false;
  bool AwaitingRepeatOffer = false;
  WPARAM InFlightKey = 0;
  LPARAM InFlightData = 0;
};
THookState Hooks;

bool IsKeyPress(LPARAM KeyData) { return (KeyData & 0x80000000) == 0; }
bool IsKeyDown(int VKey) { return GetKeyState(VKey) < 0; }

TShiftState CurrentShiftState() {
  TShiftState S;
  if (IsKeyDown(VK_SHIFT)) S.Include(ssShift);
  if (IsKeyDown(VK_MENU)) S.Include(ssAlt);
  if (IsKeyDown(VK_CONTROL)) S.Include(ssCtrl);
  return S;
}

// Whatever a hook step raised is reported once the hook has chained on, so no
// other hook of the thread loses the message.
void ReportPending(std::exception_ptr& Error) {
  if (!Error) return;
  try {
    std::rethrow_exception(Error);
  } catch (...) {
    ReportException(nullptr);
  }
}

void NoteKey(WORD Key) {
  Hooks.KeyNoted = true;
  Hooks.NotedKey = Key;
}

// What the bars hold open for the user's next key or click ends at once: the open
// menus and popups with the whole active chain, keyboard mode and key tips, the
// shown hints, and the light of the bar under a resting mouse (a modal window or
// another program takes over, and what they would act on may go). While a manager
// customizes, its dialogs work on the selection its bars hold.
void CloseEveryBarPopup() {
  TdxBarManagerList* List = BarManagerList();
  if (!List || List->CustomizingManager()) return;
  BarDesignControllerInstance()->CloseQuickControl();
  for (size_t Steps = LiveBarControls().size(); Steps > 0; --Steps) {
    TCustomdxBarControl* Top = TopActiveBarControl();
    if (!Top) break;
    Top->CloseBar();
    if (TopActiveBarControl() == Top) break;
  }
  BarNavigationControllerInstance()->EndKeyboardMode();
  for (int I = 0; I < List->GetCount(); ++I) {
    TdxBarManager* M = List->GetManager(I);
    M->CancelHint();
    // No move comes to take a title or the mark out of its hover light: the mouse
    // counts as gone from the bar until it moves there again.
    if (TCustomdxBarControl* Hovered = M->GetMouseTrackedBarControl(); Hovered && IsBarControlAlive(Hovered))
      Hovered->HandleMouseLeave();
  }
}

// The mark's popup the mouse opened, while it shows: it takes the keys as an open
// menu does. Null otherwise.
TCustomdxBarControl* ShownQuickPopup() {
  TCustomdxBarControl* Quick = BarDesignControllerInstance()->GetQuickControl();
  return Quick && !Quick->IsCustomizing() && Quick->HandleAllocated() && IsWindowVisible(Quick->GetHandle()) ? Quick
                                                                                                             : nullptr;
}

// The help context of the entry lit in the open windows, the innermost first; 0
// when none has one.
int LitEntryHelpContext() {
  TCustomdxBarControl* First = TopActiveBarControl();
  if (!First) First = BarDesignControllerInstance()->GetQuickControl();
  for (TCustomdxBarControl* W = First; W && IsBarControlAlive(W); W = W->GetParentBar())
    if (TdxBarItemControl* C = W->SelectedItemControl())
      if (TdxBarItem* Item = C->LinkedItem(); Item && Item->GetHelpContext() != 0) return Item->GetHelpContext();
  return 0;
}

// A key that the open popups, the bar the keys walk or keyboard mode have no use
// for, and that does its own work without them: help (F1). It closes them and goes
// on as if none had been open; F1 on an entry with help of its own shows that help.
// (Ctrl+Tab is theirs: it cycles the bars.) Answers whether it closed them; Taken
// then says whether the key ends there.
bool PassKeyOnFromBars(WORD Key, TShiftState Shift, bool& Taken) {
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  bool Help = Key == VK_F1 && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !Shift.Contains(ssShift);
  bool BarsHoldKeys = TopActiveBarControl() || ShownQuickPopup() || Nav->CurrentSelectedObject() ||
                      Nav->AwaitingKeyTips() || Nav->IsKeyTipsActive();
  if (!Help || !BarsHoldKeys) return false;
  TCustomdxBarControl* Active = TopActiveBarControl();
  if (Active && (Active->IsCustomizing() || !IsActiveBarControlEnabled())) return false;
  if (TdxBarItemControl* Selected = Active ? Active->SelectedItemControl() : nullptr; Selected && Selected->IsEditing())
    return false;
  int Context = LitEntryHelpContext();
  CloseEveryBarPopup();
  Taken = Context && Application;
  if (Taken) {
    NoteKey(Key);
    Application->HelpContext(Context);
  }
  return true;
}

bool RouteKeyToBars(WORD Key, LPARAM KeyData) {
  bool Press = IsKeyPress(KeyData);
  if (Hooks.KeyNoted && Key == Hooks.NotedKey && !Press) {
    Hooks.KeyNoted = false;
    return true;
  }
  if (BarDesignControllerInstance()->IsDragging()) return false;
  TShiftState Shift = CurrentShiftState();
  if (bool Taken = false; Press && PassKeyOnFromBars(Key, Shift, Taken)) return Taken;
  // A key meets an unfolding menu at its final bounds, whoever handles the key.
  if (Press)
    if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(TopActiveBarControl())) Menu->StopAnimation();
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  // Arrows and Tab walk toolbars and open menus alike through their helpers.
  if (Nav->WantsKey(Key, Shift)) {
    if (Press) {
      NoteKey(Key);
      Nav->DispatchNavigationKey(Key, Shift);
    }
    return true;
  }
  if (IsCharacterKey(Key) && (Nav->AwaitingKeyTips() || Nav->IsKeyTipsActive())) Nav->EndKeyboardMode();

  // A mark's popup opened by the mouse stays inactive, out of the mouse's way, but
  // takes the keys as an open menu does: the first key other than Alt and Esc
  // (which close it below) makes it the active window and goes to it.
  if (Press && Key != VK_MENU && Key != VK_ESCAPE && !TopActiveBarControl())
    if (TCustomdxBarControl* Quick = ShownQuickPopup()) Quick->SetActive(true);

  TCustomdxBarControl* Active = TopActiveBarControl();
  if (!IsActiveBarControlEnabled() || (Active && Active->IsCustomizing())) {
    TdxBarDesignController* Design = BarDesignControllerInstance();
    switch (Key) {
      case VK_MENU: {
        TCustomdxBarControl* Quick = Design->GetQuickControl();
        if (Active || !Quick) return false;
        if (Press) NoteKey(Key);
        Design->CloseQuickControl();
        if (!IsKeyDown(VK_MENU)) Hooks.KeyNoted = false;
        return true;
      }
      case VK_ESCAPE:
        if (Active && Active->HandleAllocated() && GetCapture() == Active->GetHandle()) {
          ReleaseCapture();
          return true;
        }
        // A mark's popup, opened by the mouse, takes no keys of its own: Esc closes it.
        if (!Active && Design->GetQuickControl() && !(Design->GetQuickControl()->IsCustomizing())) {
          if (Press) NoteKey(Key);
          Design->CloseQuickControl();
          return true;
        }
        return Press && Design->SelectSelectionParent();
      case VK_DELETE:
        return Press && Design->DeleteSelectedObjects(Shift.Contains(ssCtrl));
      default:
        return false;
    }
  }
  TdxBarItemControl* Selected = Active->SelectedItemControl();
  if (Selected && Selected->IsEditing()) return false;
  if (Press) NoteKey(Key);
  if (Active->HandleAllocated()) SendMessageW(Active->GetHandle(), Press ? WM_KEYDOWN : WM_KEYUP, Key, KeyData);
  // A menu key that closed the bars keeps its note: its release, left to the
  // windows, would enter menu mode again (F10) or start the system's menu loop.
  bool MenuKey = Key == VK_MENU || Key == VK_F10;
  if ((!TopActiveBarControl() && !(Press && MenuKey)) || !Press) Hooks.KeyNoted = false;
  return true;
}

bool IsMenuKeyNow(WORD Key, TdxBarManager* Manager) {
  bool Ctrl = IsKeyDown(VK_CONTROL);
  if (Key == VK_MENU) return !Ctrl;
  return Key == VK_F10 && Manager->GetUseF10ForMenu() && !Ctrl && !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_MENU);
}

bool HandleShortCutKey(TdxBarManager* Manager, WORD Key, LPARAM KeyData) {
  if (HandleShortCutGlobally(Manager, ShortCutFromKeyState(Key, KeyData))) return true;
  if (!IsKeyDown(VK_MENU)) return false;
  TShiftState Shift = CurrentShiftState();
  Shift.Exclude(ssAlt);
  TdxBarItemLink* Link = FindAcceleratorLink(Manager, Key, Shift);
  // The platform's MDI key opens the document's system menu: a maximized one's
  // from its icon on the menu bar, another one's below its own icon.
  if (!Link) Link = FindSystemMenuLink(Manager, Key, Shift);
  if (!Link && IsSystemMenuKey(Key, Shift) && ShowChildSystemMenu(ActiveMDIChildWindow())) {
    // The menu takes the keys from here: Alt's release must not enter the menu bar.
    Hooks.AltPending = false;
    return true;
  }
  TdxBarItem* Item = Link ? Link->GetItem() : nullptr;
  if (!Item || !Item->GetEnabled()) return false;
  TdxBarItemLinks* Owner = Link->GetOwnerLinks();
  TdxBarItemLink* Next = Owner ? Owner->FindLinkByAccelerator(Key, Shift, Link) : nullptr;
  TdxBarItemControl* Control = Link->GetControl();
  bool Shared = Next && Next != Link;
  // A sub-item's accelerator opens its menu, as a click would.
  bool OpensMenu = dynamic_cast<TdxBarSubItemControl*>(Control) != nullptr;
  if (Control && ((!Control->ClosesMenusOnClick() && !OpensMenu) || Shared)) {
    if (TCustomdxBarControl* W = Link->GetBarControl()) W->SelectAndActivate(Control);
    return true;
  }
  if (Control) {
    if (OpensMenu)
      if (TCustomdxBarControl* W = Link->GetBarControl()) {
        W->MarkOpenedFromKeyboard();
        W->SelectAndActivate(Control);
      }
    Control->Click(false);
  } else {
    Item->Click();
  }
  return true;
}

bool HandleMenuKey(WORD Key, LPARAM KeyData) {
  bool MenuKey = Key == VK_F10 || Key == VK_MENU;
  TdxBarAccessibilityHelper* Root = nullptr;
  TdxBarManager* Manager = FindKeyboardManager(MenuKey, Root);
  if (!Manager) return false;
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  bool Press = IsKeyPress(KeyData);
  // A key the bars took repeats as no menu key; Alt held past the repeat delay
  // is still the menu key.
  bool NotedRepeat = Press && (KeyData & 0x40000000) != 0 && Hooks.KeyNoted && Key == Hooks.NotedKey;
  if (Press && (!IsMenuKeyNow(Key, Manager) || NotedRepeat)) {
    Nav->EndKeyTipsWaiting(false);
    return HandleShortCutKey(Manager, Key, KeyData);
  }
  if (Press) {
    Manager->CancelHint();
    Hooks.AltPending = true;
    if (Root && Root->AcceptsKeyTips()) Nav->BeginKeyTipsWaiting(Root);
    return false;
  }
  bool AltRelease = Key == VK_MENU && Hooks.AltPending;
  bool F10Release = Key == VK_F10 && Manager->GetUseF10ForMenu() && !IsKeyDown(VK_SHIFT) && !IsKeyDown(VK_MENU) &&
                    !IsKeyDown(VK_CONTROL);
  if (AltRelease || F10Release) {
    Hooks.AltPending = false;
    Nav->SelectRootDefault(Root);
    if (Root && Root->AcceptsKeyTips()) Nav->EndKeyTipsWaiting(true);
    return true;
  }
  Nav->EndKeyTipsWaiting(false);
  return false;
}

// The managers after Start in the FindNextManager cycle, until Try takes one. Each
// step chooses the next manager for the form of the one it stands on, so the cycle
// may leave Start out (a manager of an inactive MDI child): the walk also ends at
// the first manager it meets a second time.
template <class TTry>
bool WalkNextManagers(TdxBarManager* Start, TTry Try) {
  TdxBarManagerList* List = BarManagerList();
  std::vector<TdxBarManager*> Met{Start};
  for (TdxBarManager* M = List ? List->FindNextManager(Start, true) : nullptr;
       M && std::find(Met.begin(), Met.end(), M) == Met.end(); M = List->FindNextManager(M, true)) {
    if (Try(M)) return true;
    Met.push_back(M);
  }
  return false;
}

// The manager found by climbing from Wnd through the parents of child windows.
TdxBarManager* ClimbForManager(HWND Wnd, bool MenuKey, TdxBarAccessibilityHelper*& Root) {
  for (HWND W = Wnd; W; W = GetParent(W)) {
    if (MenuKey) {
      if (TdxBarAccessibilityHelper* Helper = FindRootAccessibilityHelper(W)) {
        Root = Helper;
        TdxBarManager* M = Helper->GetBarManager();
        return M ? M : ManagerOfWindow(W);
      }
    } else if (TdxBarManager* M = ManagerOfWindow(W)) {
      return M;
    }
    if (!(GetWindowLongPtrW(W, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

bool FormHasFocusedBarWindow(TdxBarManager* Manager) {
  if (Manager->HasFocusedBarControl()) return true;
  return WalkNextManagers(Manager, [](TdxBarManager* M) { return M->HasFocusedBarControl(); });
}

// The bar window of the active chain whose selected control opened Wnd, a window
// of its own (a combo's list): a press there is the control's. Null when none did.
TCustomdxBarControl* ChainWindowOfControlWindow(HWND Wnd) {
  for (TCustomdxBarControl* W = TopActiveBarControl(); W && Wnd; W = W->GetParentBar()) {
    TdxBarItemControl* Selected = W->SelectedItemControl();
    if (Selected && W->HandleAllocated() && Wnd != W->GetHandle() && !IsChild(W->GetHandle(), Wnd) &&
        Selected->OwnsWindow(Wnd))
      return W;
  }
  return nullptr;
}

void CloseActiveBarsOnMouse(UINT Msg, HWND Wnd, POINT Pt, bool& Swallow) {
  if (Hooks.InMouseClose) return;
  Hooks.InMouseClose = true;
  try {
    TCustomdxBarControl* Active = TopActiveBarControl();
    bool OtherButtonUp = Msg == WM_RBUTTONUP || Msg == WM_NCRBUTTONUP || Msg == WM_MBUTTONUP || Msg == WM_NCMBUTTONUP;
    TCustomdxBarControl* Owner = nullptr;
    for (TCustomdxBarControl* W : LiveBarControls())
      if (W->HandleAllocated() && (W->GetHandle() == Wnd || IsChild(W->GetHandle(), Wnd))) Owner = W;
    if (!Owner) Owner = ChainWindowOfControlWindow(Wnd);
    // The windows the keys walk back through from the top: a toolbar under its
    // mark's popup is not one of them, and a press there closes the popup as a
    // press outside any other open menu does.
    bool InChain = false;
    for (TCustomdxBarControl* W = Active; W && Owner; W = W->NavigationParent())
      if (W == Owner) InChain = true;
    if (OtherButtonUp) {
      // Only a release outside the open menus that lands on no item is the menus'.
      POINT Client = Pt;
      if (Owner) ScreenToClient(Owner->GetHandle(), &Client);
      if (!InChain && !(Owner && Owner->ItemControlAtPos(Client))) Swallow = true;
    } else if (IsMouseButtonDownMessage(Msg) && !(Active->GetBarManager() && Active->GetBarManager()->IsDragging())) {
      while (TCustomdxBarControl* Top = TopActiveBarControl()) {
        if (InChain) {
          Owner->HandleHookedMouse(Msg, Wnd, Pt);
          break;
        }
        Top->CloseBar();
        if (!IsWindowVisible(Wnd)) Swallow = true;
        if (TopActiveBarControl() == Top) break;
      }
    }
  } catch (...) {
    Hooks.InMouseClose = false;
    throw;
  }
  Hooks.InMouseClose = false;
}

bool IsMDIClientWindow(HWND Wnd) {
  wchar_t Name[32] = {};
  return Wnd && GetClassNameW(Wnd, Name, 32) && lstrcmpiW(Name, L"MDICLIENT") == 0;
}

bool IsOwnerListMessage(UINT Msg) {
  switch (Msg) {
    case WM_ACTIVATE:
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_ACTIVATEAPP:
    case WM_CHILDACTIVATE:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_SYSCOMMAND:
    case WM_MDIACTIVATE:
      return true;
    default:
      return false;
  }
}

TdxBarManager* LookUpManager(HWND Wnd) {
  Hooks.LookingUpManager = true;
  TdxBarManager* M = nullptr;
  try {
    M = ManagerOfWindow(Wnd);
  } catch (...) {
    Hooks.LookingUpManager = false;
    throw;
  }
  Hooks.LookingUpManager = false;
  return M;
}

void DispatchOwnerMessage(UINT Msg, WPARAM WParam, LPARAM LParam, HWND Wnd) {
  if (Msg == WM_ACTIVATE) {
    HWND Other = reinterpret_cast<HWND>(LParam);
    if (Other && !IsOtherProcessWindow(Other) && (GetParent(Other) == Wnd || GetParent(Wnd) == Other)) return;
  }
  HWND Target = Wnd;
  if (Msg == WM_HELP && IsActiveBarControlEnabled()) {
    TdxBarManager* Active = TopActiveBarManager();
    TCustomForm* Enclosing = EnclosingFormOfWindow(Wnd);
    if (Active && !(Enclosing && FindBarManagerByOwner(Enclosing) == Active))
      if (TCustomForm* F = Active->NearestOwnerForm(); F && F->HandleAllocated()) Target = F->GetHandle();
  }
  TdxBarManager* M = LookUpManager(Target);
  if (!M && Msg == WM_ACTIVATE) {
    HWND Parent = GetParent(Wnd);
    if (Parent && IsWindowVisible(Parent)) M = LookUpManager(Parent);
  }
  if (M) M->HandleOwnerMessage(Target, Msg, WParam, LParam);
  if (!IsOwnerListMessage(Msg)) return;
  TdxBarManagerList* List = BarManagerList();
  for (int I = 0; List && I < List->GetCount(); ++I) {
    TdxBarManager* Other = List->GetManager(I);
    if (Other == M) continue;
    TWinControl* Owner = Other->OwnerControl();
    if (!Owner || !Owner->HandleAllocated()) continue;
    HWND OwnerWnd = Owner->GetHandle();
    if (OwnerWnd == Target || !IsChild(Target, OwnerWnd) || !Other->OwnerTopForm()) continue;
    Other->HandleOwnerMessage(OwnerWnd, Msg, WParam, LParam);
  }
}

// A bar window of a manager that sits on an MDI child: activating it keeps that
// child's bars as they are.
bool IsBarWindowOfMDIChildManager(HWND Wnd) {
  auto* W = Wnd ? dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(Wnd)) : nullptr;
  TdxBarManager* M = W ? W->GetBarManager() : nullptr;
  return M && M->IsInMDIChildForm(true);
}

bool AnyPopupMenuShowing() {
  for (TCustomdxBarControl* W : LiveBarControls())
    if (W->IsSubMenuWindow() && W->HandleAllocated() && IsWindowVisible(W->GetHandle())) return true;
  return false;
}
bool IsClientMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MBUTTONDBLCLK; }
bool IsNonClientMouseMessage(UINT Msg) { return Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCMBUTTONDBLCLK; }
constexpr UINT ClientToNonClient = WM_MOUSEFIRST - WM_NCMOUSEMOVE;

// Whether the window that takes the point, walking down from the top-level window
// through the visible child windows there, passes Wnd.
bool PointLiesOver(HWND Wnd, POINT Screen) {
  HWND W = GetAncestor(Wnd, GA_ROOT);
  RECT R;
  if (!W || !GetWindowRect(W, &R) || !PtInRect(&R, Screen)) return false;
  while (W != Wnd) {
    POINT P = Screen;
    ScreenToClient(W, &P);
    HWND Child = ChildWindowFromPointEx(W, P, CWP_SKIPINVISIBLE);
    if (!Child || Child == W) return false;
    W = Child;
  }
  return true;
}

// While a manager customizes, its forms are disabled and refuse the mouse (hit
// code HTERROR). A manager that sits on a child window hears the mouse over that
// window the same way, whatever window the system found under the point.
void RedirectToCustomizingOwner(UINT& Msg, MOUSEHOOKSTRUCT& Info) {
  TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm();
  TdxBarManager* M = Form ? Form->GetBarManager() : nullptr;
  TWinControl* Owner = M ? M->OwnerControl() : nullptr;
  if (!Owner || !Owner->HandleAllocated()) return;
  HWND OwnerWnd = Owner->GetHandle();
  if (!(GetWindowLongPtrW(OwnerWnd, GWL_STYLE) & WS_CHILD) || !PointLiesOver(OwnerWnd, Info.pt)) return;
  if (IsClientMouseMessage(Msg)) Msg -= ClientToNonClient;
  Info.hwnd = OwnerWnd;
  Info.wHitTestCode = static_cast<UINT>(HTERROR);
}

bool IsScreenForm(HWND Wnd) {
  for (int I = 0; Screen && I < Screen->GetFormCount(); ++I)
    if (TCustomForm* F = Screen->GetForms(I); F->HandleAllocated() && F->GetHandle() == Wnd) return true;
  return false;
}

// A refused message over a bar window of the customizing manager belongs to that
// window: the hook structure is aimed at it with its own hit code, and it sets
// the cursor. Answers the window, null when the message is not the customizing
// user's.
TCustomdxBarControl* RouteToCustomizingBar(UINT Msg, MOUSEHOOKSTRUCT& Info) {
  if (Info.wHitTestCode != static_cast<UINT>(HTERROR)) return nullptr;
  if (!IsClientMouseMessage(Msg) && !IsNonClientMouseMessage(Msg)) return nullptr;
  if (!TWinControl::FindControl(Info.hwnd) && !IsScreenForm(Info.hwnd)) return nullptr;
  TdxBarManager* M = BarManagerList() ? BarManagerList()->CustomizingManager() : nullptr;
  if (!M) return nullptr;
  TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm();
  HWND Active = GetActiveWindow();
  TWinControl* Owner = M->OwnerControl();
  bool FormActive = Form && Form->HandleAllocated() && Active == Form->GetHandle();
  bool InsideOwner = Active && Owner && Owner->HandleAllocated() &&
                     (Active == Owner->GetHandle() || IsChild(Owner->GetHandle(), Active));
  if (!FormActive && !InsideOwner) return nullptr;
  for (TCustomdxBarControl* W : LiveBarControls()) {
    if (W->GetBarManager() != M || !W->HandleAllocated() || !IsWindowVisible(W->GetHandle())) continue;
    RECT R;
    GetWindowRect(W->GetHandle(), &R);
    if (!PtInRect(&R, Info.pt)) continue;
    HWND Wnd = W->GetHandle();
    auto Hit = SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(Info.pt.x, Info.pt.y));
    Info.hwnd = Wnd;
    Info.wHitTestCode = static_cast<UINT>(Hit);
    SendMessageW(Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(Wnd), MAKELPARAM(static_cast<WORD>(Hit), Msg));
    return W;
  }
  return nullptr;
}

// The routed message reaches its bar window as a client message with the keys and
// buttons held now; a press brings the customization form to the front first.
void DeliverRoutedMouse(UINT Msg, const MOUSEHOOKSTRUCT& Info, TCustomdxBarControl* W) {
  if (!W->HandleAllocated()) return;
  UINT Client = IsNonClientMouseMessage(Msg) ? Msg + ClientToNonClient : Msg;
  POINT P = Info.pt;
  ScreenToClient(W->GetHandle(), &P);
  bool Swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  WPARAM Keys = 0;
  if (GetAsyncKeyState(VK_CONTROL) < 0) Keys |= MK_CONTROL;
  if (GetAsyncKeyState(VK_SHIFT) < 0) Keys |= MK_SHIFT;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) Keys |= MK_MBUTTON;
  if (GetAsyncKeyState(Swapped ? VK_RBUTTON : VK_LBUTTON) < 0) Keys |= MK_LBUTTON;
  if (GetAsyncKeyState(Swapped ? VK_LBUTTON : VK_RBUTTON) < 0) Keys |= MK_RBUTTON;
  if (Client != WM_MOUSEMOVE)
    if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm(); Form && Form->HandleAllocated())
      SetForegroundWindow(Form->GetHandle());
  PostMessageW(W->GetHandle(), Client, Keys, MAKELPARAM(P.x, P.y));
}
}  // namespace

// ---- the manager list

TdxBarManagerList::~TdxBarManagerList() { RemoveBarHooks(); }

TdxBarManager* TdxBarManagerList::GetManager(int Index) const { return static_cast<TdxBarManager*>(ItemOrNil(Index)); }

TdxBarManager* TdxBarManagerList::CustomizingManager() const {
  for (int I = 0; I < GetCount(); ++I)
    if (GetManager(I)->IsCustomizing()) return GetManager(I);
  return nullptr;
}

bool TdxBarManagerList::MayTakeKeyboardFor(TdxBarManager* Start, TdxBarManager* Candidate) {
  TCustomForm* Top = Start->OwnerTopForm();
  TWinControl* Owner = Candidate->OwnerControl();
  if (!Top || !Owner || !Top->HandleAllocated() || !Owner->HandleAllocated()) return false;
  HWND TopWnd = Top->GetHandle();
  bool Inside = false;
  for (HWND W = Owner->GetHandle(); W; W = GetParent(W)) {
    if (W == TopWnd) {
      Inside = true;
      break;
    }
    if (!(GetWindowLongPtrW(W, GWL_STYLE) & WS_CHILD)) break;
  }
  if (!Inside) return false;
  TCustomForm* ChildOrTop = Candidate->OwnerChildOrTopForm();
  if (ChildOrTop && !Candidate->InDesignMode() && IsRunTimeMDIChild(ChildOrTop))
    return ChildOrTop->HandleAllocated() && ChildOrTop->GetHandle() == ActiveMDIChildWindow();
  return true;
}

TdxBarManager* TdxBarManagerList::FindNextManager(TdxBarManager* Manager, bool Forward) const {
  int Start = IndexOf(Manager);
  int N = GetCount();
  if (Start < 0 || N == 0) return Manager;
  for (int I = (Start + (Forward ? 1 : N - 1)) % N; I != Start; I = (I + (Forward ? 1 : N - 1)) % N)
    if (MayTakeKeyboardFor(Manager, GetManager(I))) return GetManager(I);
  return Manager;
}

void RegisterBarManager(TdxBarManager* Manager) {
  TdxBarManagerList* List = BarManagerList();
  if (!List) return;
  if (List->IndexOf(Manager) < 0) {
    if (List->GetCount() == 0) {
      InstallThreadHook(Hooks.Keyboard, WH_KEYBOARD, &BarKeyboardHook);
      InstallThreadHook(Hooks.Mouse, WH_MOUSE, &BarMouseHook);
      InstallThreadHook(Hooks.CallWnd, WH_CALLWNDPROC, &BarCallWndProcHook);
      // A modal window of the program is about to show. The open menus and
      // popups are top-level windows of their own, which its owner's disabling
      // does not reach: left open they would stay live above it.
      AddModalBeginHandler(&CloseEveryBarPopup);
    }
    List->Add(Manager);
    if (dxBarManagerRegistered) dxBarManagerRegistered(Manager);
  }
  if (!Manager->InDesignMode() && !Hooks.HintWindow) Hooks.HintWindow = TdxBarHintWindow::Create(nullptr);
}

void UnregisterBarManager(TdxBarManager* Manager) {
  TdxBarManagerList* List = BarManagerList();
  if (List && List->IndexOf(Manager) >= 0) {
    List->Extract(Manager);
    if (List->GetCount() == 0) RemoveBarHooks();
  }
  if (dxBarManagerUnregistered) dxBarManagerUnregistered(Manager);
}

void RemoveBarHooks() {
  RemoveModalBeginHandler(&CloseEveryBarPopup);
  RemoveThreadHook(Hooks.CallWnd);
  RemoveThreadHook(Hooks.Mouse);
  RemoveThreadHook(Hooks.Keyboard);
  FreeAndNil(Hooks.HintWindow);
  Hooks.AltPending = false;
  Hooks.KeyNoted = false;
}

bool BarHooksInstalled() { return Hooks.Keyboard && Hooks.Mouse && Hooks.CallWnd; }
TdxBarHintWindow* BarHintWindow() { return Hooks.HintWindow; }
bool AltPressedAlone() { return Hooks.AltPending; }
void SetAltPressedAlone(bool Value) { Hooks.AltPending = Value; }
void SetCaptionButtonCapture(bool Value) { Hooks.CaptionButtonCapture = Value; }
void SetHookDirectCall(bool Value) { Hooks.DirectCall = Value; }
bool AppActivationActive() { return Hooks.AppActive; }
bool AppDeactivatedToOtherProcess() { return Hooks.DeactivatedToOtherProcess; }

// ---- keyboard

namespace {
// Marks the key message the hook is handling, for the calls that handling nests.
class TInFlightScope {
public:
  TInFlightScope(WPARAM Key, LPARAM Data)
      : FSaved{Hooks.InFlight, Hooks.AwaitingRepeatOffer, Hooks.InFlightKey, Hooks.InFlightData} {
    Hooks.InFlight = !Hooks.DirectCall;
    Hooks.AwaitingRepeatOffer = Hooks.InFlight;
    Hooks.InFlightKey = Key;
    Hooks.InFlightData = Data;
  }
  ~TInFlightScope() {
    Hooks.InFlight = FSaved.InFlight;
    Hooks.AwaitingRepeatOffer = FSaved.Awaiting;
    Hooks.InFlightKey = FSaved.Key;
    Hooks.InFlightData = FSaved.Data;
  }
  TInFlightScope(const TInFlightScope&) = delete;
  TInFlightScope& operator=(const TInFlightScope&) = delete;

private:
  struct {
    bool InFlight, Awaiting;
    WPARAM Key;
    LPARAM Data;
  } FSaved;
};

// Whether this key message is the one being handled, offered again to a loop the
// handling runs: only the first key message such a loop takes can be that one.
bool IsOfferedAgain(WPARAM Key, LPARAM KeyData) {
  if (!Hooks.InFlight || !Hooks.AwaitingRepeatOffer || Hooks.DirectCall) return false;
  Hooks.AwaitingRepeatOffer = false;
  return Key == Hooks.InFlightKey && KeyData == Hooks.InFlightData;
}
}  // namespace

LRESULT CALLBACK BarKeyboardHook(int Code, WPARAM Key, LPARAM KeyData) {
  LRESULT Result = 0;
  std::exception_ptr Error;
  if (Code == HC_NOREMOVE) {
  } else if (Code < 0) {
    // Negative codes belong to the next hook alone, whatever the caption buttons hold.
  } else if (Key == VK_PROCESSKEY) {
    // The input method's keys are not the bars', but a held caption button takes every key.
    if (Hooks.CaptionButtonCapture) Result = 1;
  } else if (IsOfferedAgain(Key, KeyData)) {
    // The key already went to the bars: the dialog it opened must not get it too.
    Result = 1;
  } else {
    if (Hooks.CaptionButtonCapture) Result = 1;
    TInFlightScope InFlight(Key, KeyData);
    try {
      // Typing takes over from a shown hint.
      if (IsKeyPress(KeyData) && Hooks.HintWindow && Hooks.HintWindow->IsShowing())
        if (TdxBarManagerList* List = BarManagerList())
          for (int I = 0; I < List->GetCount(); ++I) List->GetManager(I)->CancelHint();
      bool Taken = RouteKeyToBars(static_cast<WORD>(Key), KeyData);
      if (!Taken && !GetCapture()) Taken = HandleMenuKey(static_cast<WORD>(Key), KeyData);
      if (Taken) Result = 1;
    } catch (...) {
      Error = std::current_exception();
    }
  }
  if (Hooks.DirectCall) {
    ReportPending(Error);
    return Result;
  }
  LRESULT Next = CallNextHookEx(Hooks.Keyboard, Code, Key, KeyData);
  ReportPending(Error);
  return Result == 1 ? 1 : Next;
}

TdxBarManager* FindKeyboardManager(bool MenuKey, TdxBarAccessibilityHelper*& Root) {
  Root = nullptr;
  TdxBarManager* M = nullptr;
  if (HWND Focus = GetFocus()) M = ClimbForManager(Focus, MenuKey, Root);
  if (!M) {
    if (TCustomForm* F = ActiveEnabledForm()) {
      HWND Wnd = F->HandleAllocated() ? F->GetHandle() : nullptr;
      if (HWND Child = IsRunTimeMDIForm(F) ? ActiveMDIChildWindow() : nullptr) Wnd = Child;
      if (Wnd) M = ClimbForManager(Wnd, MenuKey, Root);
    }
  }
  if (!M && Application) {
    TCustomForm* Main = Application->GetMainForm();
    if (Main && Main->HandleAllocated() && IsWindowEnabled(Main->GetHandle())) {
      TdxBarAccessibilityHelper* R = nullptr;
      TdxBarManager* Found = ClimbForManager(Main->GetHandle(), MenuKey, R);
      if (Found && Found->GetAllowCallFromAnotherForm()) {
        M = Found;
        Root = R;
      }
    }
  }
  if (!M && !MenuKey) {
    HWND ActiveWnd = GetActiveWindow();
    TWinControl* C = ActiveWnd && IsWindowEnabled(ActiveWnd) ? TWinControl::FindControl(ActiveWnd) : nullptr;
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) {
      TdxBarManagerList* List = BarManagerList();
      for (int I = 0; List && I < List->GetCount() && !M; ++I)
        if (List->GetManager(I)->OwnerTopForm() == Form) M = List->GetManager(I);
    }
  }
  if (M && (M->IsCustomizing() || M->InDesignMode() || FormHasFocusedBarWindow(M))) {
    Root = nullptr;
    return nullptr;
  }
  return M;
}

bool TdxBarManager::HandleShortCutInBars(TShortCut ShortCut) {
  TdxBar* MainMenu = ActiveMainMenuBar();
  if (MainMenu && MainMenu->HandleShortCut(ShortCut)) return true;
  for (int I = 0; I < FBars->NumberOfItems(); ++I) {
    TdxBar* Bar = FBars->GetBar(I);
    if (Bar == MainMenu) continue;
    TCustomdxBarControl* W = Bar->GetBarControl();
    bool Shown = Bar->GetVisible() && W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
    if ((Shown || IndexOfBarToRestore(Bar) >= 0) && Bar->HandleShortCut(ShortCut)) return true;
  }
  // The popup menus of this program decline shortcuts of their own.
  return false;
}

TdxBarItemLink* TdxBarManager::FindAcceleratorLinkInBars(WORD Key, TShiftState Shift) {
  TdxBar* MainMenu = ActiveMainMenuBar();
  if (MainMenu && MainMenu->GetBarControl())
    if (TdxBarItemLink* L = MainMenu->GetItemLinks()->FindLinkByAccelerator(Key, Shift, nullptr)) return L;
  for (int I = 0; I < FBars->NumberOfItems(); ++I) {
    TdxBar* Bar = FBars->GetBar(I);
    if (Bar == MainMenu || !Bar->GetVisible() || !Bar->GetItemLinks()) continue;
    if (TdxBarItemLink* L = Bar->GetItemLinks()->FindLinkByAccelerator(Key, Shift, nullptr)) return L;
  }
  return nullptr;
}

namespace {
// The two walks shared by the shortcut and accelerator searches: the managers of
// the owner window and its parents, then every other manager for the same form.
template <class TTry>
bool WalkManagers(TdxBarManager* Manager, TTry Try) {
  TWinControl* Owner = Manager->OwnerControl();
  for (HWND W = Owner && Owner->HandleAllocated() ? Owner->GetHandle() : nullptr; W; W = GetParent(W)) {
    if (TdxBarManager* M = ManagerOfWindow(W); M && Try(M)) return true;
    if (!(GetWindowLongPtrW(W, GWL_STYLE) & WS_CHILD)) break;
  }
  return WalkNextManagers(Manager, Try);
}
}  // namespace

bool HandleShortCutGlobally(TdxBarManager* Manager, TShortCut ShortCut) {
  if (TWinControl* Focused = NearestVCLParentOfChildWindow(GetFocus())) {
    TdxBarManager* FormManager = FindBarManagerByOwner(FormOfControl(Focused, 2));
    if (FormManager && FormManager->GetPopupMenuLinks()->HandleShortCut(Focused, ShortCut)) return true;
  }
  return WalkManagers(Manager, [&](TdxBarManager* M) { return M->HandleShortCutInBars(ShortCut); });
}

TdxBarItemLink* FindAcceleratorLink(TdxBarManager* Manager, WORD Key, TShiftState Shift) {
  TdxBarItemLink* Found = nullptr;
  WalkManagers(Manager,
               [&](TdxBarManager* M) { return (Found = M->FindAcceleratorLinkInBars(Key, Shift)) != nullptr; });
  return Found;
}

bool IsSystemMenuKey(WORD Key, TShiftState Shift) {
  return Shift.Empty() && MapVirtualKeyW(Key, MAPVK_VK_TO_CHAR) == '-';
}

namespace {
HWND SystemMenuChild = nullptr;

// The menu runs a loop of its own, which must not start inside the hook: the key
// that asked for it would come to that loop again.
void CALLBACK TrackChildSystemMenu(HWND, UINT, UINT_PTR Timer, DWORD) {
  KillTimer(nullptr, Timer);
  HWND Child = SystemMenuChild;
  SystemMenuChild = nullptr;
  HMENU Menu = Child && IsWindow(Child) ? GetSystemMenu(Child, FALSE) : nullptr;
  if (!Menu) return;
  RECT R;
  GetWindowRect(Child, &R);
  int Border = GetSystemMetrics(SM_CXFRAME);
  int Command = TrackPopupMenu(Menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, R.left + Border,
                               R.top + Border + GetSystemMetrics(SM_CYCAPTION), 0, Child, nullptr);
  if (Command && IsWindow(Child)) SendMessageW(Child, WM_SYSCOMMAND, static_cast<WPARAM>(Command), 0);
}
}  // namespace

bool ShowChildSystemMenu(HWND Child) {
  if (!Child || !(GetWindowLongPtrW(Child, GWL_STYLE) & WS_SYSMENU) || IsZoomed(Child) || !GetSystemMenu(Child, FALSE))
    return false;
  SystemMenuChild = Child;
  SetTimer(nullptr, 0, 0, TrackChildSystemMenu);
  return true;
}

TdxBarItemLink* FindSystemMenuLink(TdxBarManager* Manager, WORD Key, TShiftState Shift) {
  if (!IsSystemMenuKey(Key, Shift)) return nullptr;
  TdxBarItemLink* Found = nullptr;
  WalkManagers(Manager, [&](TdxBarManager* M) {
    TdxBar* Menu = M->ActiveMainMenuBar();
    TdxBarItemLinks* Links = Menu ? Menu->GetItemLinks() : nullptr;
    for (int I = 0; Links && !Found && I < Links->GetCount(); ++I)
      if (dynamic_cast<TSystemMenuSubItem*>(Links->GetLink(I)->GetItem())) Found = Links->GetLink(I);
    return Found != nullptr;
  });
  return Found;
}

// ---- mouse

LRESULT CALLBACK BarMouseHook(int Code, WPARAM Msg, LPARAM MouseHookStruct) {
  bool Swallow = false;
  std::exception_ptr Error;
  try {
    auto* Info = reinterpret_cast<MOUSEHOOKSTRUCT*>(MouseHookStruct);
    UINT M = static_cast<UINT>(Msg);
    if (Code == HC_ACTION && IsMouseButtonDownMessage(M)) BarNavigationControllerInstance()->ClearNavigationMode();
    if (M == WM_MOUSEWHEEL && Code >= 0) {
      TCustomdxBarControl* Active = TopActiveBarControl();
      TdxBarItemControl* Selected = Active ? Active->SelectedItemControl() : nullptr;
      if (Active && !(Selected && Selected->IsEditing()) && !Active->AllowsMouseWheel()) Swallow = true;
    } else if (Info && (GetCapture() != Info->hwnd || M == WM_RBUTTONUP)) {
      TCustomdxBarControl* Routed = nullptr;
      if (Code == HC_ACTION) {
        RedirectToCustomizingOwner(M, *Info);
        Routed = RouteToCustomizingBar(M, *Info);
      }
      if (Code >= 0 && TopActiveBarControl()) CloseActiveBarsOnMouse(M, Info->hwnd, Info->pt, Swallow);
      if (!Swallow) {
        TdxBarDesignController* Design = BarDesignControllerInstance();
        TCustomdxBarControl* Quick = Design->GetQuickControl();
        if (Quick && IsMouseButtonDownMessage(M) && !Quick->IsActive() && Quick->HandleAllocated() &&
            Info->hwnd != Quick->GetHandle() && !IsChild(Quick->GetHandle(), Info->hwnd))
          Design->CloseQuickControl();
        TdxBarNavigationController* Nav = BarNavigationControllerInstance();
        // A press in the selected control's own window (its open list) keeps it selected.
        if (IsMouseButtonDownMessage(M) && !ChainWindowOfControlWindow(Info->hwnd) &&
            (Nav->CurrentSelectedObject() || Nav->AwaitingKeyTips() || Nav->IsKeyTipsActive()))
          Nav->EndKeyboardMode();
        if (Routed && IsBarControlAlive(Routed)) {
          DeliverRoutedMouse(M, *Info, Routed);
          Swallow = true;
        } else if (M == WM_MOUSEMOVE) {
          for (HWND W = Info->hwnd; W; W = GetParent(W)) {
            auto* Bar = dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(W));
            if (!Bar) continue;
            if (W != Info->hwnd) {
              POINT P = Info->pt;
              ScreenToClient(W, &P);
              SendMessageW(W, WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
            }
            break;
          }
        }
      }
    }
  } catch (...) {
    Error = std::current_exception();
  }
  LRESULT Next = CallNextHookEx(Hooks.Mouse, Code, Msg, MouseHookStruct);
  ReportPending(Error);
  return Swallow ? 1 : Next;
}

// ---- owner messages

LRESULT CALLBACK BarCallWndProcHook(int Code, WPARAM WParam, LPARAM CWPStruct) {
  std::exception_ptr Error;
  auto* Info = reinterpret_cast<CWPSTRUCT*>(CWPStruct);
  try {
    if (Code == HC_ACTION && Info) {
      if (Info->message == WM_ACTIVATE && LOWORD(Info->wParam) == WA_INACTIVE) {
        HWND Other = reinterpret_cast<HWND>(Info->lParam);
        if (Other && IsOtherProcessWindow(Other)) Hooks.DeactivatedToOtherProcess = true;
      } else if (Info->message == WM_ACTIVATEAPP) {
        Hooks.DeactivatedToOtherProcess = false;
        Hooks.AppActive = Info->wParam != 0;
        // A selection made while customizing lapses when another program takes over.
        BarDesignControllerInstance()->ValidateLastSelected();
        // Another program's window came to the front: as in the system's own menus,
        // nothing of the bars stays open or takes the keys for when the user comes back.
        if (!Hooks.AppActive) CloseEveryBarPopup();
      }
      if (!Hooks.LookingUpManager) {
        DispatchOwnerMessage(Info->message, Info->wParam, Info->lParam, Info->hwnd);
        TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
        if (Main && IsRunTimeMDIForm(Main) && Main->HandleAllocated() && Info->hwnd == Main->GetHandle() &&
            !AnyPopupMenuShowing()) {
          if (Info->message == WM_WINDOWPOSCHANGED) {
            if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm())
              Form->FollowOwnerVisibility(*reinterpret_cast<WINDOWPOS*>(Info->lParam));
          } else if (Info->message == WM_ACTIVATE &&
                     !IsBarWindowOfMDIChildManager(reinterpret_cast<HWND>(Info->lParam))) {
            HWND Child = ActiveMDIChildWindow();
            TdxBarManagerList* List = BarManagerList();
            for (int I = 0; Child && List && I < List->GetCount(); ++I) {
              TdxBarManager* M = List->GetManager(I);
              TCustomForm* F = M->OwnerChildOrTopForm();
              if (F && F->HandleAllocated() && F->GetHandle() == Child)
                M->UpdateActivation(LOWORD(Info->wParam) != WA_INACTIVE, false, Child);
            }
          }
        }
      }
    }
  } catch (...) {
    Error = std::current_exception();
  }
  LRESULT Result = CallNextHookEx(Hooks.CallWnd, Code, WParam, CWPStruct);
  try {
    if (Code == HC_ACTION && Info &&
        (Info->message == WM_DESTROY || Info->message == WM_CHILDACTIVATE || Info->message == WM_MDIACTIVATE) &&
        IsMDIClientWindow(GetParent(Info->hwnd))) {
      TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
      if (Main && Main->HandleAllocated() && GetParent(GetParent(Info->hwnd)) == Main->GetHandle()) {
        // A document closing takes with it what the popups and the keys would act on.
        if (Info->message == WM_DESTROY) CloseEveryBarPopup();
        if (TdxBarManager* M = FindBarManagerByOwner(Main)) M->CheckMDIState();
      }
    }
  } catch (...) {
    if (!Error) Error = std::current_exception();
  }
  ReportPending(Error);
  return Result;
}
