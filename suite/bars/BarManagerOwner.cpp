// The manager's handling of its form's messages (handed over by the call-window
// hook), activation of floating bars, and the delayed item hints.
#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/Form.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"

namespace {
// The hint machinery serves one manager at a time.
struct THintState {
  // This single field serves both the pause before a hint shows and the pause before it hides,
  // since ActivateHint replaces the first timer with the second. Zero means no timer is running.
  UINT_PTR Timer = 0;
  UINT_PTR QuickTimer = 0;
  // True for a short while after a hint request that had nothing to show. During it ScheduleHint
  // shows the next qualifying hint at once instead of waiting out the show pause.
  bool QuickReshow = false;
  // The manager that last armed a timer or put up the hint. The timer procedures reach it through
  // this pointer, so StopHintTimers must clear it before that manager is gone.
  TdxBarManager* Manager = nullptr;
  std::string Text;
  // Remembers whether the last accepted request was to show. ScheduleHint uses it to drop a hide
  // request when there is nothing to take back.
  bool Requested = false;
  bool Shown = false;
};
THintState Hint;

// These timers belong to no window, so the identifier SetTimer returned is the only way to stop
// them. Resetting it to zero makes a second call harmless.
void StopHintTimer() {
  if (Hint.Timer) KillTimer(nullptr, Hint.Timer);
  Hint.Timer = 0;
}

void StopQuickReshowTimer() {
  if (Hint.QuickTimer) KillTimer(nullptr, Hint.QuickTimer);
  Hint.QuickTimer = 0;
  Hint.QuickReshow = false;
}

// Windows timers repeat until killed, so this one is stopped on its first tick. The stop has to
// come before ShowHintNow, because that call may arm the hide timer in the same field and a later
// stop would kill it.
void CALLBACK HintShowTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarManager* M = Hint.Manager;
  if (!M || M->IsDestroying()) return;
  StopHintTimer();
  M->ShowHintNow();
}

void CALLBACK HintHideTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  TdxBarManager* M = Hint.Manager;
  if (!M || M->IsDestroying()) return;
  StopHintTimer();
  M->CancelHint();
}

void CALLBACK QuickReshowTimerProc(HWND, UINT, UINT_PTR, DWORD) { StopQuickReshowTimer(); }

// Visits the bars that float, are marked visible and have a control. A visited control may still
// lack a window handle, so callbacks that need one check for it. A null collection gives no
// passes.
template <class TProc>
void ForEachFloatingShown(TdxBars* Bars, TProc Proc) {
  for (int I = 0; Bars && I < Bars->NumberOfItems(); ++I) {
    TdxBar* Bar = Bars->GetBar(I);
    TCustomdxBarControl* W = Bar->GetBarControl();
    if (W && Bar->GetDockingStyle() == dsNone && Bar->GetVisible()) Proc(Bar, W);
  }
}
}  // namespace

// ---- owner messages

void TdxBarManager::HandleOwnerMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TComponent* Owner = GetOwner();
  bool OwnerGoing = !Owner || Owner->GetComponentState().Contains(csDestroying);
  // While the owner is being destroyed, or when it is the customization form itself, no message
  // gets past this block. The layout is saved here on WM_DESTROY, so a window destroyed merely to
  // be recreated, with its form living on, saves nothing.
  if (OwnerGoing ||
      (ActiveCustomizationForm() && static_cast<TObject*>(Owner) == static_cast<TObject*>(ActiveCustomizationForm()))) {
    if (Msg == WM_DESTROY && !InDesignMode()) {
      if (FStoreInRegistry) SaveLayoutToRegistry(FRegistryPath);
      if (FStoreInIniFile) SaveLayoutToIniFile(FIniFileName);
    }
    return;
  }
  if (!FBars) return;
  switch (Msg) {
    case WM_ACTIVATE:
      HandleOwnerActivate(LOWORD(WParam), HIWORD(WParam) != 0, reinterpret_cast<HWND>(LParam), Wnd);
      break;
    case WM_SYSCOLORCHANGE:
      RefreshScreenColorDepth();
      RefreshPatternBrush();
      RefreshDrawingResources();
      RefreshFloatingBarShadows();
      break;
    case WM_SETTINGCHANGE:
      if (WParam == SPI_SETNONCLIENTMETRICS)
        ApplySystemFont();
      else if (WParam == SPI_SETWORKAREA)
        KeepFloatingBarsInWorkArea();
      break;
    case WM_ACTIVATEAPP:
      HandleAppActivate(WParam != 0);
      break;
    case WM_CHILDACTIVATE:
      SetFormActive(true, false, nullptr);
      break;
    case WM_WINDOWPOSCHANGING:
      // The forced call matters: it gets past the unchanged-state test in SetFormActive and past
      // the option that keeps floating bars up on an inactive form, so they go along with the
      // hidden form.
      if (reinterpret_cast<WINDOWPOS*>(LParam)->flags & SWP_HIDEWINDOW) SetFormActive(false, true, nullptr);
      break;
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS& Pos = *reinterpret_cast<WINDOWPOS*>(LParam);
      if (FCustomizing)
        if (TdxBarCustomCustomizationForm* Form = ActiveCustomizationForm()) {
          Form->FollowOwnerVisibility(Pos);
          // The open sub-menu editor comes and goes with the form, without taking the focus.
          if (HWND Editor = ActiveSubMenuEditor()) {
            if (Pos.flags & SWP_SHOWWINDOW)
              ShowWindow(Editor, SW_SHOWNA);
            else if (Pos.flags & SWP_HIDEWINDOW)
              ShowWindow(Editor, SW_HIDE);
          }
        }
      TCustomForm* Form = OwnerChildOrTopForm();
      // Forced, so the floating bars are shown again even if the form already counts as active.
      // MDI children are left out here; their activation arrives through WM_CHILDACTIVATE and
      // WM_MDIACTIVATE.
      if (!(Form && IsRunTimeMDIChild(Form)) && (Pos.flags & SWP_SHOWWINDOW)) SetFormActive(true, true, nullptr);
      break;
    }
    case WM_SYSCOMMAND:
      HandleSysCommand(WParam);
      break;
    case WM_MDIACTIVATE:
      // Both the child losing activation and the one gaining it receive this message, and LParam
      // names the gaining one. Comparing it with the receiving window tells which side this is.
      SetFormActive(reinterpret_cast<HWND>(LParam) == Wnd, false, nullptr);
      break;
    case WM_CREATE:
      HandleOwnerCreate();
      break;
    case WM_CANCELMODE:
      HandleCancelMode();
      break;
    case WM_HELP:
      if (!InDesignMode()) HandleWMHelp(Wnd, LParam);
      break;
    case WM_DISPLAYCHANGE:
      KeepFloatingBarsInWorkArea();
      break;
    default:
      break;
  }
}

// Floating bars are separate windows, so they are hidden and shown here along with the form's
// minimize, maximize, restore and close commands. For example, 0xF032 from a caption double-click
// masks to 0xF030, SC_MAXIMIZE, and shows them without taking the activation.
void TdxBarManager::HandleSysCommand(WPARAM Command) {
  // The low four bits carry how the command was given (a caption double-click
  // maximizes with some of them set), so only the rest names the command.
  WPARAM Kind = Command & 0xFFF0;
  if (InDesignMode() && Kind == SC_CLOSE)
    if (TCustomdxBarControl* Top = TopActiveBarControl(); Top && Top->GetBarManager() == this) Top->CloseBar();
  if (Kind != SC_MINIMIZE && Kind != SC_MAXIMIZE && Kind != SC_RESTORE && Kind != SC_CLOSE) return;
  bool Hide = Kind == SC_MINIMIZE || Kind == SC_CLOSE;
  ForEachFloatingShown(FBars.get(), [&](TdxBar*, TCustomdxBarControl* W) {
    if (!W->HandleAllocated()) return;
    if (Hide) {
      ShowWindow(W->GetHandle(), SW_HIDE);
    } else {
      ShowWindow(W->GetHandle(), SW_SHOWNA);
      UpdateWindow(W->GetHandle());
    }
  });
}

void TdxBarManager::HandleOwnerCreate() {
  // No list means no bars are waiting, so an ordinary window creation ends here. A list that is
  // emptied below is dropped for the same reason, while one with bars left in it stays for a later
  // attempt.
  if (!FBarsToRestore) return;
  FInternalState |= bmsfRestoringBars;
  try {
    // RestoreBars(nullptr) passes over bars whose dock control has no window yet. Creating the
    // windows of the visible dock controls first lets their bars come back in this same pass.
    for (int I = 0; I < DockControlCount(); ++I)
      if (TdxDockControl* Site = DockControlByIndex(I); Site->GetVisible()) Site->HandleNeeded();
    RestoreBars(nullptr);
  } catch (...) {
    FInternalState &= ~bmsfRestoringBars;
    throw;
  }
  if (FBarsToRestore && FBarsToRestore->GetCount() == 0) EndBarRestoring();
  FInternalState &= ~bmsfRestoringBars;
}

void TdxBarManager::HandleCancelMode() {
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  if (Nav->AwaitingKeyTips()) Nav->EndKeyTipsWaiting(false);
  // While this flag is set HandleAppActivate returns at once, so an application activation change
  // arriving as the bar closes does nothing. The flag is cleared on the exception path too, or
  // later activation changes would be ignored for good.
  FInternalState |= bmsfInCancelMode;
  try {
    TCustomdxBarControl* Top = TopActiveBarControl();
    if (Top && Top->GetBarManager() == this && Top->ClosesAfterItemClick()) Top->CloseBar();
  } catch (...) {
    FInternalState &= ~bmsfInCancelMode;
    throw;
  }
  FInternalState &= ~bmsfInCancelMode;
}

void TdxBarManager::HandleWMHelp(HWND Wnd, LPARAM LParam) {
  const auto* Info = reinterpret_cast<const HELPINFO*>(LParam);
  if (!Info || Info->iContextType != HELPINFO_WINDOW || !Application) return;
  TCustomForm* Form = NearestOwnerForm();
  bool PopupHelp = Form && Form->GetBorderIcons().Contains(biHelp);
  TdxBarItemControl* Control = nullptr;
  if (TCustomdxBarControl* W = TopActiveBarControl()) {
    TCustomdxBarControl* Last = W;
    // Climbs from the innermost active bar through its parents until a selected item has a help
    // context. Control is reset on each miss, so after the loop null means that no bar in the
    // chain had one, and Last is the outermost bar.
    for (; W; W = W->GetParentBar()) {
      Last = W;
      Control = W->SelectedItemControl();
      if (Control && Control->LinkedItem() && Control->LinkedItem()->GetHelpContext() != 0) break;
      Control = nullptr;
    }
    if (!Control) {
      int Context = Last && Last->GetSelectedLink() && Last->GetSelectedLink()->GetItem()
                        ? Last->GetSelectedLink()->GetItem()->GetHelpContext()
                        : 0;
      // The context number is read before this call because closing the bars may take the links
      // and items out of reach. A zero context still closes the menus but opens no help.
      CloseActiveBarControls();
      if (Context == 0) return;
      if (PopupHelp)
        Application->HelpCommand(HELP_CONTEXTPOPUP, Context);
      else
        Application->HelpContext(Context);
      return;
    }
  } else if (auto* Bar =
                 dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(static_cast<HWND>(Info->hItemHandle)))) {
    POINT P = Info->MousePos;
    if (Bar->HandleAllocated()) ScreenToClient(Bar->GetHandle(), &P);
    Control = Bar->ItemControlAtPos(P);
  }
  (void)Wnd;
  if (!Control) return;
  RECT R;
  Control->ItemBounds(R);
  // The anchor for pop-up help is the middle of the item's lower edge. An item from 10 to 50
  // across with its bottom at 20 gives (30, 20), which is then turned into screen coordinates
  // while the bar's window still exists.
  POINT Below{(R.left + R.right) / 2, R.bottom};
  if (TCustomdxBarControl* W = Control->GetParent(); W && W->HandleAllocated()) ClientToScreen(W->GetHandle(), &Below);
  int Context = Control->LinkedItem() ? Control->LinkedItem()->GetHelpContext() : 0;
  CloseActiveBarControls();
  if (Context == 0) return;
  if (PopupHelp) {
    Application->HelpCommand(HELP_SETPOPUP_POS, MAKELONG(Below.x, Below.y));
    Application->HelpCommand(HELP_CONTEXTPOPUP, Context);
  } else {
    Application->HelpContext(Context);
  }
}

// ---- activation

void TdxBarManager::HandleOwnerActivate(WORD State, bool Minimized, HWND OtherWnd, HWND Wnd) {
  TCustomForm* ChildOrTop = OwnerChildOrTopForm();
  // In an MDI child, only the manager of the currently active child reacts. The others would
  // otherwise treat an activation that concerns a sibling as their own.
  if (ChildOrTop && IsRunTimeMDIChild(ChildOrTop) &&
      !(ChildOrTop->HandleAllocated() && ChildOrTop->GetHandle() == ActiveMDIChildWindow()))
    return;
  FInternalState |= bmsfInActivate;
  try {
    TCustomForm* Top = OwnerTopForm();
    HWND TopWnd = Top && Top->HandleAllocated() ? Top->GetHandle() : nullptr;
    auto* OtherBar = dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(OtherWnd));
    // Losing the activation to a bar window under the same top form does not count as leaving the
    // form. The bar may belong to another manager, such as that of a merged child, so the top
    // forms are compared and not the managers.
    bool ToOwnBarWindow = State == WA_INACTIVE && OtherBar && OtherBar->GetBarManager() &&
                          OtherBar->GetBarManager()->OwnerTopForm() == Top;
    TCustomdxBarControl* Active = TopActiveBarControl();
    TdxBarItemControl* Selected = Active ? Active->SelectedItemControl() : nullptr;
    bool ToItemWindow = Selected && OtherWnd && Selected->OwnsWindow(OtherWnd);
    if (!ToOwnBarWindow && !ToItemWindow) {
      // Three cases count as active: a real activation, a switch to the top form itself, and a
      // form that was active and is now disabled, as under a modal dialog. In the last case a
      // WA_INACTIVE message still gives true, so SetFormActive sees no change and the bars stay as
      // they are.
      bool IsActive = (FMainFormActive && TopWnd && !IsWindowEnabled(TopWnd) && !InDesignMode()) ||
                      State != WA_INACTIVE || (OtherWnd && OtherWnd == TopWnd);
      SetFormActive(IsActive, false, OtherWnd);
      // The disabled form activated while customizing: the Customize dialog is
      // what the user works in, so it hears of it.
      TdxBarCustomCustomizationForm* Dialog = ActiveCustomizationForm();
      // Nothing is sent while UpdateActivation is running, nor when the other window is the dialog
      // or one of its children, since the dialog is then already part of the switch.
      if (!(FInternalState & bmsfUpdatingActivation) && State != WA_INACTIVE && FCustomizing && Dialog &&
          Dialog->HandleAllocated() && TopWnd && !IsWindowEnabled(TopWnd) &&
          !(OtherWnd && (OtherWnd == Dialog->GetHandle() || IsChild(Dialog->GetHandle(), OtherWnd))))
        SendMessageW(Dialog->GetHandle(), WM_ACTIVATE, MAKEWPARAM(State, Minimized ? 1 : 0),
                     reinterpret_cast<LPARAM>(TopWnd));
      // The tracked control may have been destroyed since it was noted, so it is looked up as
      // alive before being called.
      if (State == WA_INACTIVE && OtherWnd != TopWnd && FMouseTrackedBarControl &&
          IsBarControlAlive(FMouseTrackedBarControl))
        FMouseTrackedBarControl->HandleMouseLeave();
    }
  } catch (...) {
    FInternalState &= ~bmsfInActivate;
    throw;
  }
  (void)Wnd;
  FInternalState &= ~bmsfInActivate;
}

void TdxBarManager::HandleAppActivate(bool Active) {
  if (FInternalState & bmsfInCancelMode) return;
  if (!Active) {
    TCustomForm* Top = OwnerTopForm();
    // This must be read before SetFormActive(false) overwrites FMainFormActive. A form disabled by
    // a modal dialog is not itself activated when the application returns, so the flag is what
    // brings its active state back in the other branch.
    if (FMainFormActive && Top && Top->HandleAllocated() && !IsWindowEnabled(Top->GetHandle()))
      FInternalState |= bmsfDeactivatedWhileDisabled;
    SetFormActive(false, false, nullptr);
    if (TCustomdxBarControl* W = TopActiveBarControl(); W && W->GetBarManager() == this) W->CloseBar();
    if (FSelectedItemControl)
      if (TCustomdxBarControl* W = FSelectedItemControl->GetParent(); W && W->HandleAllocated())
        SendMessageW(W->GetHandle(), WM_MOUSELEAVE, 0, 0);
  } else if (FInternalState & bmsfDeactivatedWhileDisabled) {
    SetFormActive(true, false, nullptr);
    FInternalState &= ~bmsfDeactivatedWhileDisabled;
  }
}

// An unforced call with an unchanged state does nothing. The new state is stored before
// UpdateActivation runs, so code reached from there already sees it, and a nested call records its
// state even though UpdateActivation turns it away.
void TdxBarManager::SetFormActive(bool Active, bool Force, HWND OtherWnd) {
  if (!Force && Active == FMainFormActive) return;
  FMainFormActive = Active;
  UpdateActivation(Active, Force, OtherWnd);
}

// Brings the floating bars in line with the form's state. Gaining activation shows them; losing it
// closes the active menu and ends keyboard mode, then dismisses them unless one of the tests sets
// Stop. The flag guards against re-entry, since showing and closing windows sends further
// activation messages.
void TdxBarManager::UpdateActivation(bool Active, bool Force, HWND Wnd) {
  if (FInternalState & bmsfUpdatingActivation) return;
  FInternalState |= bmsfUpdatingActivation;
  try {
    // When floating bars stay up on an inactive form, only their frames need redrawing to match
    // the new state. For a deactivation the same option later sets Stop, before any bar is
    // dismissed.
    if (!FHideFloatingBarsWhenInactive && !Force)
      ForEachFloatingShown(FBars.get(), [](TdxBar*, TCustomdxBarControl* W) { W->RecalcFrame(); });
    TCustomForm* ChildOrTop = OwnerChildOrTopForm();
    if (Active) {
      if (IsOwnerShownNotMinimized() || (ChildOrTop && IsRunTimeMDIChild(ChildOrTop)))
        ForEachFloatingShown(FBars.get(), [](TdxBar*, TCustomdxBarControl* W) { W->ShowNoActivate(); });
    } else {
      TCustomForm* Top = OwnerTopForm();
      HWND TopWnd = Top && Top->HandleAllocated() ? Top->GetHandle() : nullptr;
      // A window whose parent or owner is the top form still belongs to it, so nothing is closed
      // for it.
      bool Stop = Wnd && TopWnd && GetParent(Wnd) == TopWnd;
      if (!Stop) {
        if (TCustomdxBarControl* W = TopActiveBarControl(); W && W->CanDeactivateFor(this, Wnd)) W->CloseBar();
        BarNavigationControllerInstance()->EndKeyboardMode();
        if (!FHideFloatingBarsWhenInactive && !Force) {
          BarDesignControllerInstance()->CloseQuickControl();
          Stop = true;
        }
      }
      // Activation going to a window of this process that is not a form, or to the Customize
      // dialog, leaves the floating bars up. Another process, another form of the application, the
      // application's own window or no window at all goes on to dismiss them.
      if (!Stop && Wnd && !IsOtherProcessWindow(Wnd) && (!Application || Wnd != Application->GetHandle())) {
        auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Wnd));
        if (!Form || (FCustomizing && static_cast<TObject*>(Form) == static_cast<TObject*>(ActiveCustomizationForm())))
          Stop = true;
      }
      if (!Stop) {
        ForEachFloatingShown(FBars.get(), [](TdxBar*, TCustomdxBarControl* W) {
          if (W->ChainCanClose()) W->Dismiss();
        });
        if (!Force)
          if (TCustomForm* F = NearestOwnerForm(); F && F->HandleAllocated())
            SendMessageW(F->GetHandle(), WM_NCACTIVATE, FALSE, 0);
      }
    }
  } catch (...) {
    FInternalState &= ~bmsfUpdatingActivation;
    throw;
  }
  FInternalState &= ~bmsfUpdatingActivation;
}

bool TdxBarManager::IsOwnerShownNotMinimized() const {
  TWinControl* Owner = OwnerControl();
  if (!Owner || !IsControlShowing(Owner) || !Owner->HandleAllocated()) return false;
  // Climbs from the owner through its parent windows, so a child form inside a minimized frame
  // counts as minimized. It stops at the first window that is not a child, because GetParent on a
  // pop-up window returns its owner, which is not part of this chain.
  for (HWND W = Owner->GetHandle(); W; W = GetParent(W)) {
    if (IsIconic(W)) return false;
    if (!(GetWindowLongPtrW(W, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

void TdxBarManager::KeepFloatingBarsInWorkArea() {
  TWinControl* Owner = OwnerControl();
  if (!Owner || !FBars) return;
  RECT OwnerRect = Owner->HandleAllocated() ? QueryWindowRect(Owner->GetHandle()) : Owner->GetBoundsRect();
  // The monitor is chosen by the centre of the owner, not by the bar, so a bar left on another
  // screen is brought to the owner's. An owner from 100 to 900 across is looked up at 500.
  RECT Area = MonitorWorkAreaAt({(OwnerRect.left + OwnerRect.right) / 2, (OwnerRect.top + OwnerRect.bottom) / 2});
  for (int I = 0; I < FBars->NumberOfItems(); ++I) {
    TdxBar* Bar = FBars->GetBar(I);
    if (Bar->GetDockingStyle() != dsNone) continue;
    TCustomdxBarControl* W = Bar->GetBarControl();
    RECT R;
    if (W && W->HandleAllocated()) {
      R = QueryWindowRect(W->GetHandle());
    } else {
      // The window it gets when shown: the client size within the floating frame.
      RECT Frame{0, 0, 0, 0};
      if (TdxBarPainter* Painter = Bar->GetPainter()) Painter->CalcBarFrameSize(Bar, dsNone, Frame, false);
      // Frame holds a border width for each side. With a left of 100, a client width of 200 and
      // borders of 3, the right edge comes out at 306.
      R = {Bar->GetFloatLeft(), Bar->GetFloatTop(),
           Bar->GetFloatLeft() + Bar->GetFloatClientWidth() + Frame.left + Frame.right,
           Bar->GetFloatTop() + Bar->GetFloatClientHeight() + Frame.top + Frame.bottom};
    }
    RECT Moved = ClampRectToWorkArea(R, Area);
    if (Moved.left == R.left && Moved.top == R.top) continue;
    if (W && W->HandleAllocated() && IsWindowVisible(W->GetHandle())) {
      SetWindowPos(W->GetHandle(), nullptr, Moved.left, Moved.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      // With no visible window to move, the stored floating position is changed instead, so the
      // bar comes up inside the work area when it is next shown. The paired SuspendModified calls
      // bracket both writes.
      SuspendModified(true, false);
      Bar->SetFloatLeft(Moved.left);
      Bar->SetFloatTop(Moved.top);
      SuspendModified(false, true);
    }
  }
}

// Moves the rectangle without resizing it. The top and left are corrected last, so they win when
// it is larger than the area: from 100 to 1200 in an area of 0 to 1000, it moves up to -100 to
// 1000 and then down to 0 to 1100, keeping the upper edge reachable.
RECT ClampRectToWorkArea(RECT R, const RECT& Area) {
  auto Shift = [&R](int DX, int DY) { OffsetRect(&R, DX, DY); };
  if (R.bottom > Area.bottom) Shift(0, Area.bottom - R.bottom);
  if (R.top < Area.top) Shift(0, Area.top - R.top);
  if (R.right > Area.right) Shift(Area.right - R.right, 0);
  if (R.left < Area.left) Shift(Area.left - R.left, 0);
  return R;
}

// ---- bars to restore

void TdxBarManager::BeginBarRestoring() {
  if (!FBarsToRestore) FBarsToRestore.reset(TList::Create());
}

void TdxBarManager::EndBarRestoring() { FBarsToRestore.reset(); }

void TdxBarManager::NoteBarToRestore(TdxBar* Bar) {
  BeginBarRestoring();
  // A bar is listed once however often it is noted, so RestoreBars shows it once per pass and one
  // removal is enough to forget it.
  if (FBarsToRestore->IndexOf(Bar) < 0) FBarsToRestore->Add(Bar);
}

void TdxBarManager::ForgetBarToRestore(TdxBar* Bar) {
  if (FBarsToRestore) FBarsToRestore->Remove(Bar);
}

int TdxBarManager::BarsToRestoreCount() const { return FBarsToRestore ? FBarsToRestore->GetCount() : 0; }

TdxBar* TdxBarManager::BarToRestoreByIndex(int Index) const {
  // No list reads as an empty one.
  if (!FBarsToRestore) throw EListError("List index out of bounds (%d)", {Index});
  return static_cast<TdxBar*>(FBarsToRestore->GetItem(Index));
}

int TdxBarManager::IndexOfBarToRestore(TdxBar* Bar) const { return FBarsToRestore ? FBarsToRestore->IndexOf(Bar) : -1; }

// With a dock control, restores the bars docked to it; with null, those that have no dock control
// or one whose window exists. The rest stay listed for a later call.
void TdxBarManager::RestoreBars(TdxDockControl* DockControl) {
  for (int I = BarsToRestoreCount() - 1; I >= 0; --I) {
    // Showing a bar can run code that shortens or drops the list, so the index is checked against
    // the current count on each pass.
    if (I >= BarsToRestoreCount()) continue;
    TdxBar* Bar = BarToRestoreByIndex(I);
    bool Restore;
    if (DockControl) {
      Restore = static_cast<TdxDockControl*>(Bar->GetDockControl()) == DockControl && Bar->GetDockingStyle() != dsNone;
    } else {
      TdxDockControl* Site = Bar->GetActualDockControl();
      Restore = !Site || Site->HandleAllocated();
    }
    if (!Restore) continue;
    // The entry is removed while the index still names this bar; the visibility calls below may
    // change the list.
    FBarsToRestore->Delete(I);
    // A bar whose window died with the form's drops the dead window first.
    if (Bar->GetVisible()) Bar->SetVisible(false);
    Bar->SetVisible(true);
  }
}

void TdxBarManager::DisableFloatingBarWindows() {
  if (!FDisabledFloatingWindows) FDisabledFloatingWindows.reset(TList::Create());
  ForEachFloatingShown(FBars.get(), [this](TdxBar*, TCustomdxBarControl* W) {
    // Only windows that were enabled are switched off and noted. RestoreFloatingBarWindows
    // therefore never enables one that was disabled for another reason, and a repeated call adds
    // no duplicates.
    if (!W->HandleAllocated() || !IsWindowEnabled(W->GetHandle())) return;
    EnableWindow(W->GetHandle(), FALSE);
    FDisabledFloatingWindows->Add(W->GetHandle());
  });
}

void TdxBarManager::RestoreFloatingBarWindows() {
  if (!FDisabledFloatingWindows) return;
  for (int I = 0; I < FDisabledFloatingWindows->GetCount(); ++I)
    EnableWindow(static_cast<HWND>(FDisabledFloatingWindows->GetItem(I)), TRUE);
  FDisabledFloatingWindows.reset();
}

// ---- hints

void TdxBarManager::RequestHint(bool Show, const std::string& Text, TObject* HintObject) {
  // Windows going with their manager ask for nothing more.
  if (IsCustomizingOrDesigning() || !FShowHint || IsDestroying()) return;
  TdxBarHintWindow* Window = BarHintWindow();
  // A screen tip on display is taken back first, so the new request is not treated as a mere
  // change of text in a window already showing.
  if (Show && Window && Window->IsScreenTip()) ScheduleHint(false, std::string(), nullptr);
  ScheduleHint(Show, Text, HintObject);
}

void TdxBarManager::ScheduleHint(bool Show, const std::string& Text, TObject* HintObject) {
  // A hide request with no show request before it is dropped here, leaving the timers and a quick
  // re-show period untouched.
  if (!Show && !Hint.Requested) return;
  Hint.Requested = Show;
  Hint.Text = Text;
  Hint.Shown = false;
  TCustomdxBarControl* SelectedIn = FSelectedItemControl ? FSelectedItemControl->GetParent() : nullptr;
  // A show request needs something behind it: a text, a hint object, or a selected item whose bar
  // is not active. Failing that, it hides the current hint and opens the quick re-show period
  // below.
  bool Qualifies = Show && ((SelectedIn && !SelectedIn->IsActive()) || !Text.empty() || HintObject);
  StopHintTimer();
  FHintObject = HintObject;
  TdxBarHintWindow* Window = BarHintWindow();
  if (Qualifies) {
    // With a hint already up, or one just gone, the next appears without a pause, so moving along
    // a toolbar reads smoothly. Otherwise the show timer waits, for 1000 milliseconds if there is
    // no hint window to ask.
    if ((Window && Window->IsShowing()) || Hint.QuickReshow) {
      ShowHintNow();
    } else {
      Hint.Manager = this;
      Hint.Timer = SetTimer(nullptr, 0, Window ? Window->GetShowPause() : 1000, &HintShowTimerProc);
    }
    return;
  }
  if (Window && Window->IsShowing()) Window->HideHint();
  if (Show) {
    // The old timer must be stopped before its identifier is overwritten, or it would keep running
    // and cut the new period short.
    StopQuickReshowTimer();
    // The manager that armed the quick re-show ends it when it goes.
    Hint.Manager = this;
    Hint.QuickReshow = true;
    Hint.QuickTimer = SetTimer(nullptr, 0, TdxBarHintWindow::QuickReshowPause, &QuickReshowTimerProc);
  }
}

// A plain text takes precedence; otherwise the hint object supplies the text and shortcut at this
// moment, not when the hint was requested. If neither leads to a window on screen, the request is
// cancelled.
void TdxBarManager::ShowHintNow() {
  bool Activated = false;
  if (!Hint.Text.empty()) {
    Activated = ActivateHint(Hint.Text, std::string());
  } else if (auto* Provider = dynamic_cast<IdxBarScreenTipProvider*>(FHintObject)) {
    bool Cancelled = false;
    std::string Text, ShortCut;
    if (Provider->GetHintInfo(Cancelled, Text, ShortCut) && (Provider->IsEnabled() || FShowHintForDisabledItems)) {
      // The shortcut survives if either the manager's own option or the application-wide one asks
      // for it.
      if (!FShowShortCutInHint && !(Application && Application->GetHintShortCuts())) ShortCut.clear();
      Activated = ActivateHint(Text, ShortCut);
    }
  }
  if (!Activated) CancelHint();
}

// ShowHintNow uses the hint object when the timer fires, so an object that is going away has to be
// forgotten here first. A pending or visible hint is withdrawn with it.
void TdxBarManager::ForgetHintObject(TObject* Object) {
  if (!Object || FHintObject != Object) return;
  if (Hint.Manager == this || Hint.Requested) {
    StopHintTimer();
    if (TdxBarHintWindow* Window = BarHintWindow(); Window && Window->IsShowing()) Window->HideHint();
    Hint.Requested = false;
    Hint.Shown = false;
  }
  FHintObject = nullptr;
}

bool TdxBarManager::ActivateHint(const std::string& Text, const std::string& ShortCutText) {
  TdxBarHintWindow* Window = BarHintWindow();
  if (!Window || !Window->ActivateForManager(this, Text, ShortCutText)) return false;
  Hint.Shown = true;
  Hint.Manager = this;
  StopHintTimer();
  Hint.Timer = SetTimer(nullptr, 0, Window->GetHidePause(), &HintHideTimerProc);
  return true;
}

bool TdxBarManager::IsHintWindowShowing() const {
  TdxBarHintWindow* Window = BarHintWindow();
  return Window && Window->IsShowing();
}

void TdxBarManager::StopHintTimers() {
  // The timers and the hint belong to whichever manager asked last; another
  // manager's going must leave them alone.
  if (Hint.Manager != this) return;
  // A hint on display keeps its hide timer running, so a nonzero timer covers both a hint still
  // waiting and one already up.
  if (Hint.Timer) {
    StopHintTimer();
    if (TdxBarHintWindow* Window = BarHintWindow(); Window && Window->IsShowing()) Window->HideHint();
  }
  StopQuickReshowTimer();
  // With no manager set, a timer tick already queued finds nothing to call and returns.
  Hint.Manager = nullptr;
  Hint.Requested = false;
  Hint.Shown = false;
}
