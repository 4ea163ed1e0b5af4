/*
 * Presents bar windows to accessibility clients and keyboard navigation as a tree of helpers. A
 * dock control lists its docked bar windows, a window lists its items, and a toolbar adds its
 * caption buttons. Owners shown here create their helpers on first request, and a helper reaches
 * its owner through OwnerAs, testing for null. A key goes first to the base handling, then to the
 * selected item, and in a submenu last to the moves between items. The submenu and mark key
 * handlers hold a TcxObjectLinkGuard, because a step may destroy the object they work on.
 */
#include "suite/bars/BarWindowAccessibility.h"

#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemAccessibility.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubMenuControl.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"

namespace {
constexpr RECT EmptyRect{0, 0, 0, 0};

// GetHandle is called only when a handle is already allocated, so asking for bounds or state does
// not reach it for a control without a window.
HWND HandleOf(TWinControl* Control) { return Control && Control->HandleAllocated() ? Control->GetHandle() : nullptr; }

RECT WindowRectOf(HWND Wnd) {
  RECT R{0, 0, 0, 0};
  if (!Wnd || !GetWindowRect(Wnd, &R)) return EmptyRect;
  return R;
}

// Zero stands for a plain visible window. IsWindowVisible also looks at the parent windows, so a
// bar inside a hidden form counts as invisible.
int VisibilityState(HWND Wnd) { return Wnd && IsWindowVisible(Wnd) ? 0 : STATE_SYSTEM_INVISIBLE; }

// A client rectangle of Wnd in screen coordinates.
RECT ClientToScreenRect(HWND Wnd, RECT R) {
  // Needed before the mapping: MapWindowPoints takes a null source window as the screen and would
  // return R unchanged instead of empty.
  if (!Wnd) return EmptyRect;
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

// A rectangle of Wnd's window coordinates (a caption button's) in screen coordinates.
RECT WindowToScreenRect(HWND Wnd, RECT R) {
  // Window coordinates start at the outer top left corner, not at the client area, so an offset is
  // enough. With the window at (100, 50), a button at (10, 4, 26, 20) becomes (110, 54, 126, 70).
  RECT W = WindowRectOf(Wnd);
  if (!Wnd) return EmptyRect;
  OffsetRect(&R, W.left, W.top);
  return R;
}

TdxBarAccessibilityHelper* HelperOfControl(TdxBarItemControl* Control) {
  return Control ? Control->GetIAccessibilityHelper() : nullptr;
}

// GetKeyState sets the high bit of its SHORT result while a key is down, which makes the value
// negative.
bool ModifierDown() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0; }
}  // namespace

// ---- the owners' helper-class choices and helpers

TClass TdxDockControl::AccessibilityHelperClass() const { return TdxDockControlAccessibilityHelper::StaticClass(); }

// Made on first request and kept in FHelper. The virtual AccessibilityHelperClass picks the class,
// so a derived dock control can supply another helper without changing this method.
TdxBarAccessibilityHelper* TdxDockControl::GetIAccessibilityHelper() {
  if (!FHelper) FHelper.reset(TdxBarAccessibilityHelperClass(AccessibilityHelperClass()).Create(this));
  return FHelper.get();
}

TClass TCustomdxBarControl::AccessibilityHelperClass() const {
  return TCustomdxBarControlAccessibilityHelper::StaticClass();
}

TClass TdxBarControl::AccessibilityHelperClass() const { return TdxBarControlAccessibilityHelper::StaticClass(); }

TClass TdxBarSubMenuControl::AccessibilityHelperClass() const {
  return TdxBarSubMenuControlAccessibilityHelper::StaticClass();
}

TdxBarAccessibilityHelper* TdxBarControl::GetMarkAccessibilityHelper() {
  if (!FMarkHelper) FMarkHelper.reset(TdxBarControlMarkAccessibilityHelper::Create(this));
  return FMarkHelper.get();
}

// A nonzero FMarkState is returned as it is. At 0 the result becomes 1 while the mark's helper is
// the navigation controller's selection, so keyboard selection shows in the state without being
// stored. FMarkHelper is read directly, since a helper that was not yet created cannot be the
// selection.
int TdxBarControl::MarkButtonState() const {
  TdxBarNavigationController* N = FMarkState == 0 && FMarkHelper ? BarNavigationControllerInstance() : nullptr;
  return N && N->CurrentSelectedObject() == FMarkHelper.get() ? 1 : FMarkState;
}

TdxBarAccessibilityHelper* TdxBarCaptionButtons::GetIAccessibilityHelper() {
  if (!FHelper) FHelper.reset(TdxBarCaptionButtonsAccessibilityHelper::Create(this));
  return FHelper.get();
}

TdxBarAccessibilityHelper* TdxBarCaptionButton::GetIAccessibilityHelper() {
  if (!FHelper) FHelper.reset(TdxBarCaptionButtonAccessibilityHelper::Create(this));
  return FHelper.get();
}

// ---- TdxDockControlAccessibilityHelper

TdxDockControl* TdxDockControlAccessibilityHelper::Site() const { return OwnerAs<TdxDockControl>(); }

TdxBarManager* TdxDockControlAccessibilityHelper::GetBarManager() const {
  return Site() ? Site()->GetBarManager() : nullptr;
}

// Children are the columns of all rows counted together: rows of 3 and 2 columns give 5 children.
int TdxDockControlAccessibilityHelper::ChildCount() {
  TdxDockControl* S = Site();
  int Count = 0;
  for (int R = 0; S && R < S->RowCount(); ++R) Count += S->GetRow(R)->ColumnCount();
  return Count;
}

// Turns the flat index into row and column by taking off each row's column count. With rows of 3
// and 2 columns, index 4 becomes 1 after the first row and finds the second column of the second
// row. A column without a bar window still has an index but yields null.
TcxAccessibilityHelper* TdxDockControlAccessibilityHelper::ChildHelper(int Index) {
  TdxDockControl* S = Site();
  for (int R = 0; S && R < S->RowCount() && Index >= 0; ++R) {
    TdxDockRow* Row = S->GetRow(R);
    if (Index < Row->ColumnCount()) {
      TCustomdxBarControl* W = Row->ColumnAt(Index)->GetBarControl();
      return W ? W->GetIAccessibilityHelper() : nullptr;
    }
    Index -= Row->ColumnCount();
  }
  return nullptr;
}

// The reverse of ChildHelper. Position also advances over columns without a bar window, otherwise
// the two numberings would drift apart.
int TdxDockControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  TdxDockControl* S = Site();
  int Position = 0;
  for (int R = 0; S && R < S->RowCount(); ++R) {
    TdxDockRow* Row = S->GetRow(R);
    for (int C = 0; C < Row->ColumnCount(); ++C, ++Position) {
      TCustomdxBarControl* W = Row->ColumnAt(C)->GetBarControl();
      if (W && W->GetIAccessibilityHelper() == Child) return Position;
    }
  }
  return -1;
}

HWND TdxDockControlAccessibilityHelper::OwnerWindow() { return HandleOf(Site()); }

RECT TdxDockControlAccessibilityHelper::ScreenBoundsOf(int) {
  return SelfVisible() ? WindowRectOf(OwnerWindow()) : EmptyRect;
}

int TdxDockControlAccessibilityHelper::StateOf(int) { return VisibilityState(OwnerWindow()); }

// ---- TCustomdxBarControlAccessibilityHelper

TCustomdxBarControl* TCustomdxBarControlAccessibilityHelper::WindowControl() const {
  return OwnerAs<TCustomdxBarControl>();
}

TdxBarManager* TCustomdxBarControlAccessibilityHelper::GetBarManager() const {
  TCustomdxBarControl* W = WindowControl();
  return W ? W->GetBarManager() : nullptr;
}

// Items cannot be reached by key while the selected one is editing in an inner window of its own.
bool TCustomdxBarControlAccessibilityHelper::ChildrenReachableByKey(WORD) {
  TCustomdxBarControl* W = WindowControl();
  TdxBarItemControl* C = W ? W->SelectedItemControl() : nullptr;
  return !(C && C->HasInnerWindow() && C->IsEditing());
}

int TCustomdxBarControlAccessibilityHelper::ItemCount() {
  TCustomdxBarControl* W = WindowControl();
  return W && W->GetViewInfo() ? W->GetViewInfo()->ItemControlViewInfoCount() : 0;
}

int TCustomdxBarControlAccessibilityHelper::ChildCount() { return ItemCount(); }

TcxAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::ChildHelper(int Index) {
  // This test also covers a missing window or view info, because ItemCount is then 0; the chain of
  // calls on the next line relies on it.
  if (Index < 0 || Index >= ItemCount()) return nullptr;
  TdxBarItemControlViewInfo* V = WindowControl()->GetViewInfo()->ItemControlViewInfoByIndex(Index);
  return V ? HelperOfControl(V->GetControl()) : nullptr;
}

int TCustomdxBarControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  // Only item helpers have a place in the view info; another kind of helper, or null, gives -1.
  auto* Item = dynamic_cast<TdxBarItemControlAccessibilityHelper*>(Child);
  TCustomdxBarControl* W = WindowControl();
  if (!Item || !W || !W->GetViewInfo()) return -1;
  return W->GetViewInfo()->IndexOfItemControl(Item->ItemControl());
}

HWND TCustomdxBarControlAccessibilityHelper::OwnerWindow() { return HandleOf(WindowControl()); }

RECT TCustomdxBarControlAccessibilityHelper::ScreenBoundsOf(int) {
  return SelfVisible() ? WindowRectOf(OwnerWindow()) : EmptyRect;
}

int TCustomdxBarControlAccessibilityHelper::StateOf(int) { return VisibilityState(OwnerWindow()); }

void TCustomdxBarControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* Control, POINT& BasePoint,
                                                                int& HorzAlign, int& VertAlign) {
  // Set before the early return, so the alignments are valid even without a window or item;
  // BasePoint then keeps the caller's value. Otherwise it is the middle of the item, so a
  // rectangle from x 10 to 50 gives 30.
  HorzAlign = VertAlign = 2;
  TCustomdxBarControl* W = WindowControl();
  if (!W || !Control) return;
  RECT R = W->ItemScreenRect(Control);
  BasePoint = POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
}

TdxBarAccessibilityHelper* TCustomdxBarControlAccessibilityHelper::NextItemHelper(TdxBarItemControl* Control,
                                                                                  int Direction) {
  return NearestInSubtree(this, HelperOfControl(Control), Direction);
}

void TCustomdxBarControlAccessibilityHelper::ClearWindowSelection() {
  TCustomdxBarControl* W = WindowControl();
  if (!W) return;
  // The bar window that has the focus is deactivated as a whole; in another one only the selected
  // item is dropped.
  if (W->GetBarManager() && W->GetBarManager()->GetFocusedBarControl() == W)
    W->DeactivateIfFocused();
  else
    W->SelectItemControl(nullptr);
}

// Offers the key to the selected item and returns true if the item was enabled and wanted it. K is
// a copy, so a change KeyDown makes to its argument does not reach the caller. KeyDown may close
// the window, so nothing of the item is used after it.
bool TCustomdxBarControlAccessibilityHelper::ItemControlHandlesKey(WORD Key) {
  TCustomdxBarControl* W = WindowControl();
  TdxBarItemControl* C = W ? W->SelectedItemControl() : nullptr;
  if (!C || !C->IsEnabled() || !C->WantsKey(Key)) return false;
  WORD K = Key;
  C->KeyDown(K, KeyboardStateToShiftState());
  return true;
}

// ---- TdxBarControlAccessibilityHelper

TdxBarControl* TdxBarControlAccessibilityHelper::Toolbar() const { return OwnerAs<TdxBarControl>(); }

TCustomdxBarControl* TdxBarControlAccessibilityHelper::WindowControl() const { return Toolbar(); }

TdxBarManager* TdxBarControlAccessibilityHelper::GetBarManager() const {
  TdxBarControl* W = Toolbar();
  if (!W) return nullptr;
  // The manager of the bar comes first; the window's own is the fallback when no bar is attached.
  return W->GetBar() ? W->GetBar()->GetBarManager() : W->GetBarManager();
}

// After the base handling, the key is offered to the selected item as if the toolbar were
// horizontal. On a vertical toolbar Left and Up change places, and so do Right and Down: a Right
// press reaches the item as Down. Key itself is left as it was, so a caller that gets false still
// sees the key pressed.
bool TdxBarControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (TCustomdxBarControlAccessibilityHelper::ProcessNavigationKey(Key)) return true;
  TdxBarControl* W = Toolbar();
  if (!W) return false;
  WORD Turned = Key;
  if (W->IsVertical()) {
    switch (Key) {
      case VK_LEFT:
        Turned = VK_UP;
        break;
      case VK_UP:
        Turned = VK_LEFT;
        break;
      case VK_RIGHT:
        Turned = VK_DOWN;
        break;
      case VK_DOWN:
        Turned = VK_RIGHT;
        break;
      default:
        break;
    }
  }
  return ItemControlHandlesKey(Turned);
}

void TdxBarControlAccessibilityHelper::SelectHelper(bool) {
  // The window becomes active with no item selected; the controller keeps no record.
  if (TdxBarControl* W = Toolbar()) W->SelectAndActivate(nullptr);
}

void TdxBarControlAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  TCustomdxBarControlAccessibilityHelper::Deselect(Next);
  if (TdxBarControl* W = Toolbar()) W->CloseBar();
}

TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::CaptionButtonsHelper() {
  TdxBarControl* W = Toolbar();
  TdxBar* Bar = W ? W->GetBar() : nullptr;
  return Bar && Bar->GetCaptionButtons() ? Bar->GetCaptionButtons()->GetIAccessibilityHelper() : nullptr;
}

// The extra child is the caption buttons group. It is counted even when the bar has none, so
// ChildHelper can return null for the last index. The mark is not a child here; it appears only in
// the navigation order below.
int TdxBarControlAccessibilityHelper::ChildCount() { return Toolbar() ? ItemCount() + 1 : 0; }

TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ChildHelper(int Index) {
  if (Index == ItemCount()) return CaptionButtonsHelper();
  return TCustomdxBarControlAccessibilityHelper::ChildHelper(Index);
}

int TdxBarControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  // Child is tested for null first because CaptionButtonsHelper can be null too, and the two would
  // then compare equal.
  if (Child && Child == CaptionButtonsHelper()) return ItemCount();
  return TCustomdxBarControlAccessibilityHelper::IndexOfChildHelper(Child);
}

TcxAccessibilityHelper* TdxBarControlAccessibilityHelper::ParentHelper() {
  TdxBarControl* W = Toolbar();
  // A floating toolbar is the top of its tree; a docked one hangs under the helper of its dock
  // site.
  if (!W || W->IsFloating() || !W->GetDockSite()) return nullptr;
  return W->GetDockSite()->GetIAccessibilityHelper();
}

// Keyboard order puts the mark between items and caption buttons. With 5 items, 0 to 4 are items,
// 5 is the mark and 6 the caption buttons, while ChildHelper has the caption buttons at 5.
// NavChildCount and NavIndexOf must keep to the same numbering.
TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::NavChild(int Index) {
  int Items = ItemCount();
  if (Index < Items) return ChildBarHelper(Index);
  if (Index == Items) return Toolbar() ? Toolbar()->GetMarkAccessibilityHelper() : nullptr;
  if (Index == Items + 1) return CaptionButtonsHelper();
  return nullptr;
}

int TdxBarControlAccessibilityHelper::NavChildCount() { return Toolbar() ? ItemCount() + 2 : 0; }

int TdxBarControlAccessibilityHelper::NavIndexOf(TdxBarAccessibilityHelper* Child) {
  // GetMarkAccessibilityHelper creates the helper if there is none yet, so even this comparison
  // can bring it into being.
  if (Child && Toolbar() && Child == Toolbar()->GetMarkAccessibilityHelper()) return ItemCount();
  if (Child && Child == CaptionButtonsHelper()) return ItemCount() + 1;
  return TCustomdxBarControlAccessibilityHelper::IndexOfChildHelper(Child);
}

TdxBarAccessibilityHelper* TdxBarControlAccessibilityHelper::NextItemHelper(TdxBarItemControl* Control, int Direction) {
  TdxBarControl* W = Toolbar();
  if (!W || !Control) return nullptr;
  // A vertical toolbar runs its links from top to bottom.
  static constexpr int Turn[4] = {1, 0, 3, 2};
  // Directions are 0 left, 1 up, 2 right and 3 down. D is the direction as a horizontal toolbar
  // would see it: on a vertical one, up (1) turns into 0 and so means the previous link.
  int D = W->IsVertical() && Direction >= 0 && Direction < 4 ? Turn[Direction] : Direction;
  // A move across the run of links has no previous or next link, so the base search takes it, with
  // the direction as given and not the turned one.
  if (D == 1 || D == 3) return TCustomdxBarControlAccessibilityHelper::NextItemHelper(Control, Direction);
  TdxBarItemLinks* Links = W->GetItemLinks();
  if (!Links) return nullptr;
  TdxBarItemLink* Link = D == 0 ? Links->PrevSelectableLink(Control->GetItemLink(), false)
                                : Links->NextSelectableLink(Control->GetItemLink(), false);
  return Link ? HelperOfControl(Link->GetControl()) : nullptr;
}

bool TdxBarControlAccessibilityHelper::CaptionButtonKeyTipTop(TdxBarCaptionButton*, int&, int&) { return false; }

// ---- TdxBarSubMenuControlAccessibilityHelper

TdxBarSubMenuControl* TdxBarSubMenuControlAccessibilityHelper::Menu() const { return OwnerAs<TdxBarSubMenuControl>(); }

// Expands the menu and returns true only if it survived and has no mark left. The guard is tested
// first because M must not be read if expanding destroyed it.
bool TdxBarSubMenuControlAccessibilityHelper::ShowHiddenItems() {
  TdxBarSubMenuControl* M = Menu();
  if (!M) return false;
  TcxObjectLinkGuard Alive(M);
  M->Expand();
  return Alive.Alive() && !M->HasMark();
}

// Handles a key in an open menu. A menu with a mark may first expand, Tab is turned into an arrow,
// the selected item gets its chance, and arrows left over move the selection. Once the menu is
// known to exist the answer is true, even for a key that did nothing, so such keys go no further.
bool TdxBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (TCustomdxBarControlAccessibilityHelper::ProcessNavigationKey(Key)) return true;
  TdxBarSubMenuControl* M = Menu();
  if (!M) return false;
  TcxObjectLinkGuard Alive(M);
  bool Ctrl = GetKeyState(VK_CONTROL) < 0, Shift = GetKeyState(VK_SHIFT) < 0, Alt = GetKeyState(VK_MENU) < 0;
  M->StopAnimation();
  if (M->HasMark() && !FRetrying) {
    // Ctrl+Down only reveals the hidden items and leaves the selection alone; it counts as handled
    // whether or not the expansion worked.
    if (Key == VK_DOWN && Ctrl && !Shift && !Alt) {
      ShowHiddenItems();
      return true;
    }
    TdxBarItemLinks* Links = M->GetItemLinks();
    TdxBarItemLink* Selected = M->GetSelectedLink();
    // True on the last shown link: with 6 shown, that is index 5. Without a selection it is false,
    // and the key takes the usual path.
    bool Last = Links && Selected && Links->IndexOfShown(Selected) == Links->ShownLinkCount() - 1;
    if ((Key == VK_DOWN || (Key == VK_TAB && !ModifierDown())) && Last && ShowHiddenItems()) {
      // Once only: a menu that still hides items afterwards takes Down as usual.
      FRetrying = true;
      // The key is run again as Down against the expanded menu, so the selection moves on to what
      // follows the former last link. Tab is replayed as Down too.
      WORD Down = VK_DOWN;
      try {
        ProcessNavigationKey(Down);
      } catch (...) {
        // A flag left set would turn off the mark handling above for later keys.
        FRetrying = false;
        throw;
      }
      FRetrying = false;
      return true;
    }
  }
  bool ByTab = Key == VK_TAB;
  // Plain Tab moves down; with Shift, Ctrl or Alt held it moves up. Key is a reference, so the
  // caller sees the arrow as well.
  if (ByTab) Key = ModifierDown() ? VK_UP : VK_DOWN;
  // The item comes before the menu's own moves, so an editor or similar item can use arrows
  // itself. The guard is tested after it because handling the key may have closed the menu.
  if (ItemControlHandlesKey(Key) || !Alive.Alive()) return true;
  if (Key == VK_LEFT || Key == VK_RIGHT)
    MoveHorizontally(Key == VK_LEFT);
  else if (Key == VK_UP || Key == VK_DOWN)
    MoveVertically(Key == VK_UP, ByTab);
  return true;
}

TdxBarItemLink* TdxBarSubMenuControlAccessibilityHelper::NeighbourLink(TdxBarItemLink* Link, bool Forward) {
  TdxBarSubMenuControl* M = Menu();
  TdxBarItemLinks* Links = M ? M->GetItemLinks() : nullptr;
  if (!Links) return nullptr;
  // With nothing selected, both directions begin at the first selectable link; null means that no
  // shown link fits.
  if (!Link) return Links->FittingShownCount() == 0 ? nullptr : Links->FirstSelectableLink();
  return Forward ? Links->NextSelectableLink(Link, false) : Links->PrevSelectableLink(Link, false);
}

// Tries another column of the same menu first. Failing that, Right goes to the next entry of the
// root toolbar, while Left goes back to a parent menu or to the previous toolbar entry.
void TdxBarSubMenuControlAccessibilityHelper::MoveHorizontally(bool IsLeft) {
  TdxBarSubMenuControl* M = Menu();
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  if (!M || !Nav) return;
  if (TdxBarItemControl* Selected = M->SelectedItemControl()) {
    TdxBarAccessibilityHelper* Current = HelperOfControl(Selected);
    TdxBarAccessibilityHelper* Next = Current->FindNextInDirection(IsLeft ? 0 : 2);
    if (Next && Next != Current) {
      // Another column of the same menu.
      Current->Deselect(Next);
      Next->SelectHelper(false);
      return;
    }
  }
  TCustomdxBarControl* Root = RootToolbarOfBar(M);
  if (!IsLeft) {
    // A root toolbar with 0x40 set in BehaviorFlags is not walked, here or for Left below.
    if (Root && !(Root->BehaviorFlags() & 0x40)) WalkRootToolbar(Root, VK_RIGHT);
    return;
  }
  TCustomdxBarControl* Parent = M->GetParentBar();
  TdxBarItemControl* Opener = Parent ? Parent->SelectedItemControl() : nullptr;
  if (!Opener) return;
  // Left in a nested menu goes back one level only, by inactivating the parent's selected item;
  // the root toolbar is not moved.
  if (Parent->IsSubMenuWindow()) {
    Opener->ControlInactivate(true);
    return;
  }
  if (!Root) return;
  // Entries of a vertical toolbar run from top to bottom, so Left has no previous entry to go to;
  // the menu gets an Escape instead.
  if (Root->IsVertical()) {
    if (M->HandleAllocated()) SendMessageW(M->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  } else if (!(Root->BehaviorFlags() & 0x40)) {
    WalkRootToolbar(Root, VK_LEFT);
  }
}

void TdxBarSubMenuControlAccessibilityHelper::WalkRootToolbar(TCustomdxBarControl* Root, WORD Key) {
  // The key moves the bar's selection, which closes this menu (and this helper
  // with it): only the bar is looked at afterwards. The entry reached opens its
  // menu, as the one left had, with its first entry selected.
  TcxObjectLinkGuard RootAlive(Root);
  TdxBarItemControl* Left = Root->SelectedItemControl();
  BarNavigationControllerInstance()->DispatchNavigationKey(Key, TShiftState{}, Root->GetIAccessibilityHelper(),
                                                           HelperOfControl(Left));
  if (!RootAlive.Alive()) return;
  TdxBarItemControl* Reached = Root->SelectedItemControl();
  // Left is only compared, not read, because the dispatch may have destroyed it. Nothing opens if
  // the selection stayed where it was or the entry is already dropped down.
  if (Reached && Reached != Left && !Reached->IsDroppedDown()) Root->OpenEntry(Reached, false);
}

void TdxBarSubMenuControlAccessibilityHelper::MoveVertically(bool IsUp, bool ByTab) {
  TdxBarSubMenuControl* M = Menu();
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  if (!M || !Nav) return;
  TdxBarItemLink* Selected = M->GetSelectedLink();
  TdxBarAccessibilityHelper* Current = Selected ? HelperOfControl(Selected->GetControl()) : nullptr;
  // Without a neighbour, or with one that has no control, the selection stays where it is.
  TdxBarItemLink* Neighbour = NeighbourLink(Selected, !IsUp);
  if (TdxBarAccessibilityHelper* Next = Neighbour ? HelperOfControl(Neighbour->GetControl()) : nullptr)
    Nav->ChangeSelectedObject(ByTab, Next, Current);
}

void TdxBarSubMenuControlAccessibilityHelper::ItemKeyTipPosition(TdxBarItemControl* Control, POINT& BasePoint,
                                                                 int& HorzAlign, int& VertAlign) {
  // Right and bottom of the tip on the middle of the icon column.
  HorzAlign = VertAlign = 1;
  TdxBarSubMenuControl* M = Menu();
  if (!M || !Control) return;
  RECT R = M->ItemScreenRect(Control);
  POINT Origin{0, 0};
  if (M->HandleAllocated()) ClientToScreen(M->GetHandle(), &Origin);
  // Measured from the client area's left edge: origin 200, side bar 20 and icon area 24 give x =
  // 232. Vertically it is the middle of the item.
  BasePoint = POINT{Origin.x + M->GetSideBarWidth() + M->GetIconAreaWidth() / 2, (R.top + R.bottom) / 2};
}

// Unlike the base version, this drops only the selection, even if the menu has the focus.
void TdxBarSubMenuControlAccessibilityHelper::ClearWindowSelection() {
  if (TdxBarSubMenuControl* M = Menu()) M->SelectItemControl(nullptr);
}

TdxBarAccessibilityHelper* TdxBarSubMenuControlAccessibilityHelper::KeyTipParent() {
  TdxBarSubMenuControl* M = Menu();
  TCustomdxBarControl* Parent = M ? M->GetParentBar() : nullptr;
  return Parent ? HelperOfControl(Parent->SelectedItemControl()) : nullptr;
}

void TdxBarSubMenuControlAccessibilityHelper::ReturnToParentKeyTips() {
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  // The opener and its container are looked up before the Escape below, because they are reached
  // through the menu, which that message may close.
  TdxBarAccessibilityHelper* Opener = KeyTipParent();
  if (!Nav) return;
  TdxBarAccessibilityHelper* Container = Opener ? Opener->KeyTipParent() : nullptr;
  // Climbs to the nearest key tip container, or to the topmost parent if none qualifies. An opener
  // without a parent is used itself.
  while (Container && !Container->IsKeyTipContainer() && Container->KeyTipParent())
    Container = Container->KeyTipParent();
  if (!Container) Container = Opener;
  if (TdxBarSubMenuControl* M = Menu(); M && M->HandleAllocated())
    SendMessageW(M->GetHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
  Nav->SetKeyTipsContainer(Container, "");
}

// ---- TdxBarControlMarkAccessibilityHelper

TdxBarControl* TdxBarControlMarkAccessibilityHelper::Toolbar() const { return OwnerAs<TdxBarControl>(); }

TdxBarManager* TdxBarControlMarkAccessibilityHelper::GetBarManager() const {
  return Toolbar() ? Toolbar()->GetBarManager() : nullptr;
}

RECT TdxBarControlMarkAccessibilityHelper::MarkClientRect() const {
  TdxBarControl* W = Toolbar();
  return W ? W->MarkClientRect() : EmptyRect;
}

bool TdxBarControlMarkAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (Key != VK_RETURN && Key != VK_SPACE) return false;
  // Deselect may destroy this helper, so the guard is tested before Toolbar is asked again. The
  // key counts as handled either way.
  TcxObjectLinkGuard Alive(this);
  Deselect(nullptr);
  if (TdxBarControl* W = Alive.Alive() ? Toolbar() : nullptr) W->OpenMarkPopupByKey();
  return true;
}

// Escape is claimed here as well, although ProcessNavigationKey above returns false for it.
bool TdxBarControlMarkAccessibilityHelper::IsNavigationKeyFor(WORD Key) {
  return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_SPACE;
}

void TdxBarControlMarkAccessibilityHelper::SelectHelper(bool ByTab) {
  TdxBarAccessibilityHelper::SelectHelper(ByTab);
  // MarkButtonState depends on whether this helper is selected, so the window is repainted after a
  // change; Deselect does the same.
  if (TdxBarControl* W = Toolbar()) W->Invalidate();
}

void TdxBarControlMarkAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  TdxBarAccessibilityHelper::Deselect(Next);
  if (TdxBarControl* W = Toolbar()) W->Invalidate();
}

HWND TdxBarControlMarkAccessibilityHelper::OwnerWindow() { return HandleOf(Toolbar()); }

TcxAccessibilityHelper* TdxBarControlMarkAccessibilityHelper::ParentHelper() {
  return Toolbar() ? Toolbar()->GetIAccessibilityHelper() : nullptr;
}

RECT TdxBarControlMarkAccessibilityHelper::ScreenBoundsOf(int) {
  // The mark's rectangle is in client coordinates, unlike those of the caption buttons, so it
  // needs the client mapping.
  return SelfVisible() ? ClientToScreenRect(OwnerWindow(), MarkClientRect()) : EmptyRect;
}

int TdxBarControlMarkAccessibilityHelper::StateOf(int) {
  TdxBarControl* W = Toolbar();
  if (!W) return STATE_SYSTEM_INVISIBLE;
  RECT R = MarkClientRect();
  return W->GetIAccessibilityHelper()->StateOf(0) | (IsRectEmpty(&R) ? STATE_SYSTEM_INVISIBLE : 0);
}

// ---- TdxBarCaptionButtonsAccessibilityHelper

TdxBarCaptionButtons* TdxBarCaptionButtonsAccessibilityHelper::Buttons() const {
  return OwnerAs<TdxBarCaptionButtons>();
}

TCustomdxBarControl* TdxBarCaptionButtonsAccessibilityHelper::Window() const {
  TdxBarCaptionButtons* B = Buttons();
  TdxBar* Bar = B ? B->GetOwnerBar() : nullptr;
  return Bar ? Bar->GetBarControl() : nullptr;
}

TdxBarManager* TdxBarCaptionButtonsAccessibilityHelper::GetBarManager() const {
  TdxBarCaptionButtons* B = Buttons();
  return B && B->GetOwnerBar() ? B->GetOwnerBar()->GetBarManager() : nullptr;
}

void TdxBarCaptionButtonsAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  TdxBarAccessibilityHelper::Deselect(Next);
  RefreshCaptionButtonStates();
}

int TdxBarCaptionButtonsAccessibilityHelper::ChildCount() { return Buttons() ? Buttons()->GetCount() : 0; }

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ChildHelper(int Index) {
  int Count = ChildCount();
  if (Index < 0 || Index >= Count) return nullptr;
  // Children run from the last button to the first.
  return Buttons()->GetButton(Count - 1 - Index)->GetIAccessibilityHelper();
}

int TdxBarCaptionButtonsAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  int Count = ChildCount();
  // The reverse of ChildHelper: of 3 buttons, button 2 is child 0 and button 0 is child 2.
  for (int I = 0; I < Count; ++I)
    if (Buttons()->GetButton(I)->GetIAccessibilityHelper() == Child) return Count - 1 - I;
  return -1;
}

HWND TdxBarCaptionButtonsAccessibilityHelper::OwnerWindow() { return HandleOf(Window()); }

TcxAccessibilityHelper* TdxBarCaptionButtonsAccessibilityHelper::ParentHelper() {
  return Window() ? Window()->GetIAccessibilityHelper() : nullptr;
}

RECT TdxBarCaptionButtonsAccessibilityHelper::ScreenBoundsOf(int) {
  return SelfVisible() ? WindowToScreenRect(OwnerWindow(), Buttons()->CalcButtonsBounds()) : EmptyRect;
}

int TdxBarCaptionButtonsAccessibilityHelper::StateOf(int) {
  TCustomdxBarControl* W = Window();
  if (!W || !Buttons()) return STATE_SYSTEM_INVISIBLE;
  auto* Parent = static_cast<TCustomdxBarControlAccessibilityHelper*>(W->GetIAccessibilityHelper());
  int State = Parent->StateOf(0);
  // A hidden window settles the matter, so the button bounds are worked out only for a visible
  // one.
  if (State & STATE_SYSTEM_INVISIBLE) return State;
  RECT R = Buttons()->CalcButtonsBounds();
  if (IsRectEmpty(&R) || Parent->ItemsHidden()) State |= STATE_SYSTEM_INVISIBLE;
  return State;
}

void TdxBarCaptionButtonsAccessibilityHelper::RefreshCaptionButtonStates() {
  TdxBarCaptionButtons* B = Buttons();
  HWND Wnd = OwnerWindow();
  if (!B || !Wnd) return;
  POINT P{0, 0};
  GetCursorPos(&P);
  RECT W = WindowRectOf(Wnd);
  // Button states are tested against window coordinates, so the window's corner is taken off: a
  // cursor at (130, 60) over a window at (100, 50) gives (30, 10).
  B->UpdateButtonStates(POINT{P.x - W.left, P.y - W.top}, false);
}

// ---- TdxBarCaptionButtonAccessibilityHelper

TdxBarCaptionButton* TdxBarCaptionButtonAccessibilityHelper::Button() const { return OwnerAs<TdxBarCaptionButton>(); }

TdxBarCaptionButtonsAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::Collection() const {
  TdxBarCaptionButton* B = Button();
  TdxBarCaptionButtons* C = B ? B->GetCaptionButtons() : nullptr;
  // The cast holds because TdxBarCaptionButtons creates its helper as exactly this class.
  return C ? static_cast<TdxBarCaptionButtonsAccessibilityHelper*>(C->GetIAccessibilityHelper()) : nullptr;
}

TdxBarManager* TdxBarCaptionButtonAccessibilityHelper::GetBarManager() const {
  return Collection() ? Collection()->GetBarManager() : nullptr;
}

void TdxBarCaptionButtonAccessibilityHelper::ClickCaptionButton() {
  TdxBarCaptionButton* B = Button();
  if (B && B->GetEnabled()) B->DoClick();
}

bool TdxBarCaptionButtonAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  if (Key == VK_RETURN || Key == VK_SPACE) {
    // The selection is given up before the click, since the click may close the window; after it
    // only the result is returned.
    Deselect(nullptr);
    ClickCaptionButton();
    return true;
  }
  if (Key == VK_ESCAPE) {
    Deselect(nullptr);
    TdxBarCaptionButtonsAccessibilityHelper* C = Collection();
    // The parent may be missing or of another kind, so the cast is checked. Escape is handled even
    // if no window is found to close.
    auto* W = C ? dynamic_cast<TCustomdxBarControlAccessibilityHelper*>(C->ParentBarHelper()) : nullptr;
    if (TCustomdxBarControl* Window = W ? W->WindowControl() : nullptr) Window->CloseBar();
    return true;
  }
  return false;
}

bool TdxBarCaptionButtonAccessibilityHelper::IsNavigationKeyFor(WORD Key) {
  return Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_SPACE;
}

void TdxBarCaptionButtonAccessibilityHelper::SelectHelper(bool ByTab) {
  TdxBarAccessibilityHelper::SelectHelper(ByTab);
  // The keyboard mark is set before the refresh, so the states are worked out with it in place;
  // Deselect clears it in the same order.
  if (TdxBarCaptionButton* B = Button()) B->SetKeyboardSelected(true);
  if (TdxBarCaptionButtonsAccessibilityHelper* C = Collection()) C->RefreshCaptionButtonStates();
}

void TdxBarCaptionButtonAccessibilityHelper::Deselect(TdxBarAccessibilityHelper* Next) {
  TdxBarAccessibilityHelper::Deselect(Next);
  if (TdxBarCaptionButton* B = Button()) B->SetKeyboardSelected(false);
  if (TdxBarCaptionButtonsAccessibilityHelper* C = Collection()) C->RefreshCaptionButtonStates();
}

HWND TdxBarCaptionButtonAccessibilityHelper::OwnerWindow() {
  return Collection() ? Collection()->OwnerWindow() : nullptr;
}

TcxAccessibilityHelper* TdxBarCaptionButtonAccessibilityHelper::ParentHelper() { return Collection(); }

RECT TdxBarCaptionButtonAccessibilityHelper::ScreenBoundsOf(int) {
  return SelfVisible() ? WindowToScreenRect(OwnerWindow(), Button()->GetRect()) : EmptyRect;
}

int TdxBarCaptionButtonAccessibilityHelper::StateOf(int) {
  TdxBarCaptionButtonsAccessibilityHelper* C = Collection();
  if (!C) return STATE_SYSTEM_INVISIBLE;
  int State = C->StateOf(0);
  // Button cannot be null here, because Collection was reached through it.
  RECT R = Button()->GetRect();
  if (!(State & STATE_SYSTEM_INVISIBLE) && IsRectEmpty(&R)) State |= STATE_SYSTEM_INVISIBLE;
  return State;
}

std::string TdxBarCaptionButtonAccessibilityHelper::GetKeyTip() const {
  return Button() ? Button()->GetKeyTip() : std::string();
}

void TdxBarCaptionButtonAccessibilityHelper::GetKeyTipInfo(TdxBarKeyTipData* Info) {
  TdxBarAccessibilityHelper::GetKeyTipInfo(Info);
  TdxBarCaptionButton* B = Button();
  Info->Enabled = B && B->GetEnabled();
  // Visible was filled in by the base call. For a hidden button the position stays as the base
  // left it.
  if (!Info->Visible) return;
  RECT R = ScreenBoundsOf(0);
  Info->BasePoint = POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2};
  Info->HorzAlign = Info->VertAlign = 2;
}

void TdxBarCaptionButtonAccessibilityHelper::KeyTipExecute(bool) {
  // Keyboard mode ends before the click, and it ends for a disabled button too, where the click
  // then does nothing.
  if (TdxBarNavigationController* Nav = BarNavigationControllerInstance()) Nav->EndKeyboardMode();
  ClickCaptionButton();
}
