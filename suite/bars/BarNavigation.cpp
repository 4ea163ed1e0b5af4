/*
 * Steers keyboard use of bars: which element is selected, which keys belong to navigation, and the
 * key tips typed after Alt. WantsKey answers whether a key is ours, and DispatchNavigationKey acts
 * on it, trying key tips first, then the selected element, then a move to a neighbour. Key tips
 * begin with a timed wait on a root; the timer or a matching key turns that root into the
 * container whose tips are shown. Selection is read from the active bar window where there is one,
 * and from FSelection and FSelectionParent otherwise. Helpers are held as plain pointers, which
 * ForgetObject clears.
 */
#include "suite/bars/BarNavigation.h"

#include <algorithm>

#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarEditControls.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/common/SuiteException.h"
#include "suite/common/SuiteTimer.h"
#include "suite/common/WindowUtils.h"

namespace {
// Directions are coded clockwise from 1 for up; 0 is left, but also the answer for any key that is
// no arrow, so callers must have sorted out other keys before.
int DirectionOfArrowKey(WORD Key) {
  switch (Key) {
    case VK_UP:
      return 1;
    case VK_RIGHT:
      return 2;
    case VK_DOWN:
      return 3;
    default:
      return 0;
  }
}

// The upper-cased character a key types (empty when none): what key tips hold.
std::string KeyCharText(WORD Key) {
  wchar_t C = CharOfVirtualKey(Key);
  if (!C) return std::string();
  return AnsiUpperCase(WideToUtf8(std::wstring(1, C)));
}

// An empty prefix fits everything, and an S shorter than the prefix does not fit.
bool StartsWith(const std::string& S, const std::string& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

// Raises the flag for one scope, and lowers it again on any early return or exception. It sets
// false rather than the former value, so it must not be nested on one flag.
class THandlingKey {
public:
  explicit THandlingKey(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~THandlingKey() { FFlag = false; }
  THandlingKey(const THandlingKey&) = delete;
  THandlingKey& operator=(const THandlingKey&) = delete;

private:
  bool& FFlag;
};
}  // namespace

TdxBarNavigationController::~TdxBarNavigationController() {
  FreeShownKeyTips();
  TdxBarNavigationController::EndKeyTipsWaiting(false);
  // EndKeyTipsWaiting returns early when no root is waiting, yet a timer that was merely stopped
  // may still exist; this call frees it.
  DropWaitingTimer();
}

// ---- queries

TCustomdxBarControl* TdxBarNavigationController::NavigatedBarControl() const {
  // Three outcomes: with no active bar the quick control, if any; with an active one that bar, or
  // null when it is disabled or being customized. In the last case the quick control is not tried.
  TCustomdxBarControl* Active = TopActiveBarControl();
  if (!Active) {
    TdxBarDesignController* D = BarDesignControllerInstance();
    return D ? D->GetQuickControl() : nullptr;
  }
  return IsActiveBarControlEnabled() && !Active->IsCustomizing() ? Active : nullptr;
}

TdxBarAccessibilityHelper* TdxBarNavigationController::CurrentSelectedObject() const {
  // A live window's selected control goes before the stored selection, which serves only when no
  // window is navigated or nothing is selected in it.
  if (TCustomdxBarControl* W = NavigatedBarControl())
    if (TdxBarItemControl* C = W->SelectedItemControl()) return C->GetIAccessibilityHelper();
  return FSelection;
}

TdxBarAccessibilityHelper* TdxBarNavigationController::CurrentSelectionParent() const {
  if (TCustomdxBarControl* W = NavigatedBarControl()) return W->GetIAccessibilityHelper();
  return FSelectionParent;
}

bool TdxBarNavigationController::IsNavigatedWindow(TCustomdxBarControl* BarControl) const {
  return FKeyboardMode && BarControl && BarControl == NavigatedBarControl();
}

bool TdxBarNavigationController::IsArrowOrTabKey(WORD Key) {
  // The arrow codes are consecutive from VK_LEFT to VK_DOWN, so one range covers all four. A
  // negative GetKeyState means the key is down, so Ctrl+Tab is left to others.
  return (Key >= VK_LEFT && Key <= VK_DOWN) || (Key == VK_TAB && GetKeyState(VK_CONTROL) >= 0);
}

bool TdxBarNavigationController::IsContextNavigationKey(WORD Key) const {
  bool Flag = IsArrowOrTabKey(Key);
  TdxBarAccessibilityHelper* Parent = CurrentSelectionParent();
  // Alt and F10 count as navigation only from rest, with neither an active bar nor a quick
  // control. F10 also needs a manager that permits it.
  if (!Flag && !TopActiveBarControl() && !BarDesignControllerInstance()->GetQuickControl()) {
    if (Key == VK_MENU) Flag = true;
    if (Key == VK_F10 && Parent && Parent->GetBarManager() && Parent->GetBarManager()->GetUseF10ForMenu()) Flag = true;
  }
  // The selected element may claim further keys; its parent is asked only when nothing is
  // selected.
  if (TdxBarAccessibilityHelper* Selected = CurrentSelectedObject()) return Flag || Selected->IsNavigationKeyFor(Key);
  if (Parent) return Flag || Parent->IsNavigationKeyFor(Key);
  return Flag;
}

bool TdxBarNavigationController::WantsKey(WORD Key, TShiftState Shift) {
  TdxBarAccessibilityHelper* Parent = CurrentSelectionParent();
  // A navigation key is wanted only if the parent has children to reach by it; otherwise it may
  // still count as a key tip.
  if (IsContextNavigationKey(Key) && Parent && Parent->ChildrenReachableByKey(Key)) return true;
  if (AwaitingKeyTips() || IsKeyTipsActive()) return IsKeyTipKey(Key, Shift);
  return false;
}

bool TdxBarNavigationController::IsKeyTipKey(WORD Key, TShiftState Shift) { return MatchKeyTip(Key, Shift).Belongs; }

// ---- key tips

TdxBarNavigationController::TMatch TdxBarNavigationController::MatchKeyTip(WORD Key, TShiftState Shift) {
  // Belongs means the key is to be consumed, Found that some tip starts with the text so far, and
  // Execute is set when an enabled tip is complete. The method changes no typed text, so it also
  // serves as a plain query.
  TMatch M;
  if (IsKeyTipsActive() && Key == VK_ESCAPE) {
    M.Belongs = true;
    return M;
  }
  M.Belongs = IsCharacterKey(Key);
  if (!M.Belongs) return M;
  // With Alt held a character is ours only if a tip matches, which sets Belongs again below;
  // without Alt even an unmatched character is consumed.
  if (Shift.Contains(ssAlt)) M.Belongs = false;
  std::vector<TdxBarKeyTipData*> Temporary;
  const std::vector<TdxBarKeyTipData*>* List = &FShownKeyTips;
  std::string Text = FTypedText;
  // While still waiting no tips are shown, so a list is built from the waiting root for this one
  // match and freed at the end.
  if (!IsKeyTipsActive()) {
    if (FWaitingRoot) FWaitingRoot->BuildKeyTipList(Temporary);
    List = &Temporary;
    Text.clear();
  }
  // With "F" typed, the key S makes "FS": a tip "FS" is complete and can execute, whereas "FSA" is
  // merely found and waits for more.
  Text += KeyCharText(Key);
  for (TdxBarKeyTipData* D : *List) {
    std::string Tip = D->UpperKeyTip();
    if (!StartsWith(Tip, Text)) continue;
    M.Found = M.Belongs = true;
    // The first entry that starts with the text decides, even when a later one equals it.
    if (Tip == Text && D->Enabled) M.Execute = D->Execute;
    break;
  }
  // Only DispatchNavigationKey raises the flag, so asking through WantsKey stays silent and a
  // wrong key beeps once, when it is handled.
  if (FHandlingKey && !M.Found) MessageBeep(0);
  for (TdxBarKeyTipData* D : Temporary) Free(D);
  return M;
}

void TdxBarNavigationController::TypeKeyTipKey(WORD Key, TShiftState Shift) {
  TMatch M = MatchKeyTip(Key, Shift);
  if (M.Execute) {
    // The wait ends before the action runs, so the action does not start with the timer still
    // pending.
    StopWaiting();
    M.Execute(false);
    return;
  }
  // During the wait there is no container yet, so the waiting root takes its place; it must be
  // read before StopWaiting clears it.
  TdxBarAccessibilityHelper* Container = FKeyTipsContainer;
  if (!Container) {
    Container = FWaitingRoot;
    StopWaiting();
  }
  // The character the key types, as the matching used.
  SetKeyTipsContainer(Container, FTypedText + KeyCharText(Key));
}

void TdxBarNavigationController::FreeShownKeyTips() {
  // The tips' windows belong with the current container's manager, so this must run before
  // FKeyTipsContainer is changed.
  IdxBarKeyTipWindowManager* Manager = FKeyTipsContainer ? FKeyTipsContainer->GetKeyTipWindowManager() : nullptr;
  for (TdxBarKeyTipData* D : FShownKeyTips) {
    D->Hide(Manager);
    Free(D);
  }
  FShownKeyTips.clear();
}

void TdxBarNavigationController::SetKeyTipsContainer(TdxBarAccessibilityHelper* Container, const std::string& Typed) {
  // A new container replaces the whole list and starts its text afresh; null just ends the tips.
  // For the same container only a changed text matters, and it narrows or widens the tips on show
  // without rebuilding them.
  if (Container != FKeyTipsContainer) {
    FreeShownKeyTips();
    FKeyTipsContainer = Container;
    FTypedText.clear();
    if (Container) {
      FTypedText = AnsiUpperCase(Typed);
      Container->BuildKeyTipList(FShownKeyTips);
      UpdateKeyTipWindows();
    }
    return;
  }
  if (AnsiUpperCase(FTypedText) != AnsiUpperCase(Typed)) {
    FTypedText = AnsiUpperCase(Typed);
    UpdateKeyTipWindows();
  }
}

void TdxBarNavigationController::UpdateKeyTipWindows() {
  IdxBarKeyTipWindowManager* Manager = FKeyTipsContainer ? FKeyTipsContainer->GetKeyTipWindowManager() : nullptr;
  for (TdxBarKeyTipData* D : FShownKeyTips) {
    // Entries marked not visible get no window here, though MatchKeyTip still considers them.
    if (!D->Visible) continue;
    if (FTypedText.empty() || StartsWith(D->UpperKeyTip(), FTypedText))
      D->Show(Manager);
    else
      D->Hide(Manager);
  }
  if (Manager) Manager->Refresh();
}

void TdxBarNavigationController::EndKeyTips() {
  EndKeyTipsWaiting(false);
  SetKeyTipsContainer(nullptr, "");
}

void TdxBarNavigationController::EscapeKeyTips() {
  if (FKeyTipsContainer) FKeyTipsContainer->ReturnToParentKeyTips();
}

// ---- waiting

void TdxBarNavigationController::DropWaitingTimer() {
  if (!FWaitingTimer) return;
  // Inside its own OnTimer the timer is only stopped; it is freed afterwards.
  if (FTimerFiring) {
    FWaitingTimer->SetEnabled(false);
    return;
  }
  Free(FWaitingTimer);
  FWaitingTimer = nullptr;
}

void TdxBarNavigationController::StopWaiting() {
  // Clearing the root is what ends the wait; the timer object may outlive this call when it is
  // running its handler.
  FWaitingRoot = nullptr;
  DropWaitingTimer();
}

void TdxBarNavigationController::BeginKeyTipsWaiting(TdxBarAccessibilityHelper* Root) {
  // Only one root may wait at a time: a null root or a second, different one is an error, while
  // repeating the same root falls through to the test below and changes nothing.
  if (!Root || (FWaitingRoot && FWaitingRoot != Root)) throw EdxException("");
  if (IsKeyTipsActive() || AwaitingKeyTips()) return;
  // Frees a timer that an earlier wait only stopped, before its pointer is overwritten.
  DropWaitingTimer();
  FWaitingRoot = Root;
  FWaitingTimer = TcxTimer::Create(nullptr);
  FWaitingTimer->SetInterval(500);
  FWaitingTimer->SetOnTimer(Bind(this, &TdxBarNavigationController::WaitingTimerFired));
}

void TdxBarNavigationController::WaitingTimerFired(TObject* Sender) {
  (void)Sender;
  // While this is set DropWaitingTimer only disables the timer. The catch lowers it too, or after
  // an exception no later call would ever free the timer.
  FTimerFiring = true;
  try {
    if (AltPressedAlone())
      EndKeyTipsWaiting(true);
    else
      DropWaitingTimer();
  } catch (...) {
    FTimerFiring = false;
    throw;
  }
  // A timer stopped here is freed later (the next wait, or the controller's end):
  // its own code still runs after this handler returns.
  FTimerFiring = false;
}

void TdxBarNavigationController::EndKeyTipsWaiting(bool Show) {
  SetAltPressedAlone(false);
  if (!FWaitingRoot) return;
  // Kept in a local because StopWaiting clears FWaitingRoot, and the wait has to be over before
  // the tips appear.
  TdxBarAccessibilityHelper* Root = FWaitingRoot;
  StopWaiting();
  if (Show) SetKeyTipsContainer(Root, "");
}

// ---- navigation

void TdxBarNavigationController::SelectRootDefault(TdxBarAccessibilityHelper* Root) {
  if (!Root) return;
  if (TdxBarAccessibilityHelper* Default = Root->GetDefaultSelectable()) {
    // Keyboard mode is entered only when the root has something to select, and before the
    // selection, so that code run by it already sees the mode.
    FKeyboardMode = true;
    Default->SelectHelper(false);
  }
}

void TdxBarNavigationController::DispatchNavigationKey(WORD Key, TShiftState Shift, TdxBarAccessibilityHelper* Parent,
                                                       TdxBarAccessibilityHelper* Selected) {
  // Steps run in a fixed order, and each may use up the key: the tips being waited for, the tips
  // on show, Esc within tips, the keys that leave navigation, the target's own handling, and last
  // a move of the selection.
  THandlingKey Handling(FHandlingKey);
  if (AwaitingKeyTips()) {
    SetAltPressedAlone(false);
    TMatch M = MatchKeyTip(Key, Shift);
    if (M.Belongs) {
      if (M.Found) {
        TypeKeyTipKey(Key, Shift);
        EndKeyTipsWaiting(false);
      }
      // An unmatched character is swallowed here, and the root goes on waiting.
      return;
    }
  } else if (IsKeyTipsActive() && Key != VK_ESCAPE) {
    TMatch M = MatchKeyTip(Key, Shift);
    if (M.Belongs) {
      if (M.Found) TypeKeyTipKey(Key, Shift);
      return;
    }
    // A key that is no tip, such as an arrow, closes the tips and then goes on as ordinary
    // navigation. Esc is kept out of this branch because it steps back to the parent's tips
    // instead.
    EndKeyTips();
  }
  // Null arguments mean the current ones, looked up only now because the key tip handling above
  // may have changed them.
  if (!Parent) Parent = CurrentSelectionParent();
  if (!Selected) Selected = CurrentSelectedObject();
  TdxBarAccessibilityHelper* Target = Selected ? Selected : Parent;
  if (Key == VK_ESCAPE && IsKeyTipsActive()) {
    EscapeKeyTips();
    return;
  }
  if (Key == VK_MENU || Key == VK_ESCAPE || Key == VK_F10) {
    WORD K = Key;
    // Esc is offered to the target first, which may have something of its own to close; Alt and
    // F10 drop the selection straight away.
    if (Key == VK_ESCAPE && Target && Target->ProcessNavigationKey(K)) return;
    if (Target) Target->Deselect(nullptr);
    return;
  }
  WORD K = Key;
  if (Target && Target->ProcessNavigationKey(K)) return;
  TdxBarAccessibilityHelper* Next = nullptr;
  // With nothing selected the first selectable child is taken, whichever key came. Tab goes
  // forward while Shift is up and backward while it is down.
  if (!Selected)
    Next = Parent ? Parent->FirstSelectableInTree() : nullptr;
  else if (Key == VK_TAB)
    Next = Selected->FindNextInTabOrder(GetKeyState(VK_SHIFT) >= 0);
  else
    Next = Selected->FindNextInDirection(DirectionOfArrowKey(Key));
  ChangeSelectedObject(Key == VK_TAB, Next, Selected);
}

void TdxBarNavigationController::ChangeSelectedObject(bool ByTab, TdxBarAccessibilityHelper* NewObject,
                                                      TdxBarAccessibilityHelper* OldObject) {
  // No neighbour in that direction, or the same element again, leaves the selection as it is.
  if (!NewObject) return;
  if (!OldObject) OldObject = CurrentSelectedObject();
  if (NewObject == OldObject) return;
  // An edit left for one of the same manager hands the focus straight on.
  TdxBarManager* M = OldObject ? OldObject->GetBarManager() : nullptr;
  TdxBarFocusChangeLock Lock(M && M == NewObject->GetBarManager() ? M : nullptr);
  // The old element is told its successor and gives up the selection before the new one takes it;
  // the lock above spans both calls.
  if (OldObject) OldObject->Deselect(NewObject);
  NewObject->SelectHelper(ByTab);
}

void TdxBarNavigationController::EndKeyboardMode() {
  SetAltPressedAlone(false);
  // The hint is cancelled first, because its manager is reached through the selection that the
  // next lines remove.
  if (TdxBarAccessibilityHelper* S = CurrentSelectedObject())
    if (TdxBarManager* M = S->GetBarManager()) M->CancelHint();
  if (FSelection) FSelection->Deselect(nullptr);
  // Looked up anew: a control selected in the navigated window can differ from FSelection, and the
  // first Deselect may have changed either.
  if (TdxBarAccessibilityHelper* S = CurrentSelectedObject()) S->Deselect(nullptr);
  FKeyboardMode = false;
  EndKeyTips();
}

// To be called before a helper goes away. Pointers are only compared, with no call made on the
// helper itself, so it may already be partly destroyed.
void TdxBarNavigationController::ForgetObject(TdxBarAccessibilityHelper* Helper) {
  if (!Helper) return;
  if (FSelection == Helper) FSelection = nullptr;
  // A selection cannot outlast its parent here, so both are cleared together.
  if (FSelectionParent == Helper) FSelection = FSelectionParent = nullptr;
  if (FWaitingRoot == Helper) StopWaiting();
  if (FKeyTipsContainer == Helper) {
    // Its key tips go without asking the dying container for a window manager.
    for (TdxBarKeyTipData* D : FShownKeyTips) Free(D);
    FShownKeyTips.clear();
    FKeyTipsContainer = nullptr;
    FTypedText.clear();
  }
}
