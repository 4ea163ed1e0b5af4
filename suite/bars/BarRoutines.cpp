/*
 * Collects the free functions the bar classes share: searches up window, owner and parent-bar
 * chains, activation tests, message and sound helpers, font copies, GDI drawing and arrow-key
 * navigation. Three things are kept between calls: the screen's colour depth, the checked pattern
 * brush and the menu sound player. Depth and brush are cached, so their refresh functions have to
 * run again after a change of display or system colours. Several window walks stop at the first
 * window without WS_CHILD, because GetParent answers with the owner for a popup and the walk would
 * stray into another window's tree.
 */
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarCanvas.h"

#include <mmsystem.h>
#include <vssym32.h>

#include <cmath>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "framework/MathUtils.h"
#include "framework/Screen.h"
#include "framework/Unicode.h"
#include "suite/bars/BarAccessibility.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarGdiObjects.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarUnit.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/UxTheme.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"
#include "suite/common/cxCustomPopupWindow.h"
#include "suite/common/cxImageDrawing.h"

namespace {
// Holds 32 until RefreshScreenColorDepth first runs; GlyphDrawMode compares it with 8 to choose
// its look.
int ScreenBitsPerPixel = 32;
// Owned here: RefreshPatternBrush deletes and replaces it, so a caller of CheckedPatternBrush must
// neither delete the handle nor keep it across a refresh.
HBRUSH PatternBrush = nullptr;

bool IsChildWindow(HWND Wnd) { return Wnd && (GetWindowLongPtrW(Wnd, GWL_STYLE) & WS_CHILD); }
}  // namespace

// ---- unit state refreshes

void RefreshScreenColorDepth() {
  HDC DC = GetDC(nullptr);
  // Colours may be spread over planes, so both factors count: 8 bits on 1 plane give 8, 1 bit on 4
  // planes gives 4.
  ScreenBitsPerPixel = GetDeviceCaps(DC, BITSPIXEL) * GetDeviceCaps(DC, PLANES);
  ReleaseDC(nullptr, DC);
}

int ScreenColorDepth() { return ScreenBitsPerPixel; }

void RefreshPatternBrush() {
  if (PatternBrush) {
    DeleteObject(PatternBrush);
    PatternBrush = nullptr;
  }
  // While the unit shuts down the old brush is freed and no new one made; CheckedPatternBrush then
  // returns null.
  if (IsBarUnitFinalizing()) return;
  TOwned<TBitmap> Pattern(TBitmap::Create());
  Pattern->SetPixelFormat(pf24bit);
  Pattern->SetWidth(8);
  Pattern->SetHeight(8);
  TColor Face = ColorToRGB(clBtnFace), Highlight = ColorToRGB(clBtnHighlight);
  // A chequerboard: (0,0) and (1,1) take the face colour, (1,0) and (0,1) the highlight. The
  // colours were resolved above, so the brush does not follow a later change of system colours.
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) Pattern->GetCanvas()->SetPixels(X, Y, (X % 2) == (Y % 2) ? Face : Highlight);
  // The brush keeps its own copy of the pattern, so the bitmap may be freed on return.
  PatternBrush = CreatePatternBrush(Pattern->GetHandle());
}

HBRUSH CheckedPatternBrush() {
  if (!PatternBrush) RefreshPatternBrush();
  return PatternBrush;
}

TdxBarManager* TopActiveBarManager() {
  TCustomdxBarControl* C = TopActiveBarControl();
  return C ? C->GetBarManager() : nullptr;
}

bool IsActiveBarControlEnabled() {
  TCustomdxBarControl* C = TopActiveBarControl();
  return C && C->HandleAllocated() && IsWindowChainEnabled(C->GetHandle());
}

// ---- windows, forms and managers

TdxBarManager* FindBarManagerByOwner(TComponent* Component) {
  // A manager passed in is its own answer. Otherwise the first manager in list order whose owner
  // is Component wins; a null Component gives null.
  if (auto* M = dynamic_cast<TdxBarManager*>(Component)) return M;
  TdxBarManagerList* List = BarManagerList();
  if (!Component || !List) return nullptr;
  for (int I = 0; I < List->GetCount(); ++I)
    if (List->GetManager(I)->GetOwner() == Component) return List->GetManager(I);
  return nullptr;
}

TdxBarManager* ManagerOfWindow(HWND Wnd) {
  return Wnd ? FindBarManagerByOwner(TWinControl::FindControl(Wnd)) : nullptr;
}

// Follows owners, not parents, starting with Component itself. The loop ends on null or on a
// TWinControl, which is what makes the static_cast valid.
TWinControl* WinControlOwnerOf(TComponent* Component) {
  while (Component && !dynamic_cast<TWinControl*>(Component)) Component = Component->GetOwner();
  return static_cast<TWinControl*>(Component);
}

TWinControl* NearestVCLParentOfChildWindow(HWND Wnd) {
  for (HWND W = Wnd; W; W = GetParent(W)) {
    if (TWinControl* C = TWinControl::FindControl(W)) return C;
    // Tested after the lookup, so a top-level window can itself be the answer while its owner
    // window is not considered.
    if (!IsChildWindow(W)) break;
  }
  return nullptr;
}

// Climbs by window handles, so a manager is also found across windows that have no control object
// of their own. It tries each control on the way up to the top-level window, and the nearest with
// a manager wins.
TdxBarManager* ManagerOfComponent(TComponent* Component) {
  TWinControl* Control = WinControlOwnerOf(Component);
  if (!Control || !Control->HandleAllocated()) return nullptr;
  for (HWND W = Control->GetHandle(); W;) {
    if (TdxBarManager* M = FindBarManagerByOwner(TWinControl::FindControl(W))) return M;
    if (!IsChildWindow(W)) break;
    TWinControl* Parent = NearestVCLParentOfChildWindow(GetParent(W));
    W = Parent ? Parent->GetHandle() : nullptr;
  }
  return nullptr;
}

// Has no child-window test, unlike NearestVCLParentOfChildWindow: from a popup the search goes on
// to the window that owns it.
TWinControl* FindVCLControlOfWindow(HWND Wnd) {
  for (HWND W = Wnd; W; W = GetParent(W))
    if (TWinControl* C = TWinControl::FindControl(W)) return C;
  return nullptr;
}

// Kind chooses among nested forms: 2 gives the nearest, 1 the nearest that is a run-time MDI child
// or else the outermost, other values the outermost. A control without a window of its own starts
// from its parent; without a window handle the answer is null.
TCustomForm* FormOfControl(TControl* Control, int Kind) {
  while (Control && !dynamic_cast<TWinControl*>(Control)) Control = Control->GetParent();
  auto* Win = static_cast<TWinControl*>(Control);
  if (!Win || !Win->HandleAllocated()) return nullptr;
  TCustomForm* Result = nullptr;
  for (HWND W = Win->GetHandle(); W; W = GetParent(W)) {
    if (auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(W))) {
      // Overwritten at each form met, so a walk that ends without the break leaves the outermost
      // one.
      Result = Form;
      if (Kind == 2 || (Kind == 1 && IsRunTimeMDIChild(Form))) break;
    }
    if (!IsChildWindow(W)) break;
  }
  return Result;
}

TCustomForm* FormOfComponent(TComponent* Component) { return FormOfControl(WinControlOwnerOf(Component), 2); }

TCustomForm* ManagerForm(const TdxBarManager* Manager, int Kind) {
  return Manager ? FormOfControl(dynamic_cast<TControl*>(Manager->GetOwner()), Kind) : nullptr;
}

// The owner's own window counts as owned. A popup that merely belongs to the form does not, since
// the walk ends at the first window that is not a child.
bool ManagerOwnsWindow(const TdxBarManager* Manager, HWND Wnd) {
  TWinControl* Owner = Manager ? Manager->OwnerControl() : nullptr;
  if (!Owner || !Owner->HandleAllocated() || !Wnd) return false;
  for (HWND W = Wnd; W; W = GetParent(W)) {
    if (W == Owner->GetHandle()) return true;
    if (!IsChildWindow(W)) break;
  }
  return false;
}

bool IsControlInside(TControl* Container, TControl* Control) {
  if (!Container || !Control) return false;
  auto* WinContainer = dynamic_cast<TWinControl*>(Container);
  auto* WinControl = dynamic_cast<TWinControl*>(Control);
  // A control without a window is judged by its parent, except that it counts as inside itself.
  if (!WinControl) {
    if (Control == Container) return true;
    WinControl = Control->GetParent();
    if (!WinControl) return false;
  }
  // With both windows present Windows is asked, which also sees nesting that the controls' parents
  // do not show. Without them the parent chain has to do.
  if (WinContainer && WinContainer->HandleAllocated() && WinControl->HandleAllocated())
    return WinContainer->GetHandle() == WinControl->GetHandle() ||
           IsChild(WinContainer->GetHandle(), WinControl->GetHandle());
  for (TControl* C = WinControl; C; C = C->GetParent())
    if (C == Container) return true;
  return false;
}

bool IsControlOfManagerForm(const TdxBarManager* Manager, TControl* Control) {
  return Manager && IsControlInside(Manager->OwnerControl(), Control);
}

// Wnd itself does not count as its own ancestor. Owners of popups do, as the walk has no
// child-window test.
bool HasAncestorWindow(HWND Wnd, HWND Ancestor) {
  if (!Ancestor) return false;
  for (HWND W = Wnd ? GetParent(Wnd) : nullptr; W; W = GetParent(W))
    if (W == Ancestor) return true;
  return false;
}

bool IsOtherProcessWindow(HWND Wnd) {
  // No window counts as a foreign one. Process starts at 0, which is not this process's id, so a
  // failed query gives true as well.
  if (!Wnd) return true;
  DWORD Process = 0;
  GetWindowThreadProcessId(Wnd, &Process);
  return Process != GetCurrentProcessId();
}

TCustomForm* EnclosingFormOfWindow(HWND Wnd) {
  for (HWND W = Wnd; W; W = GetParent(W)) {
    if (auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(W))) return Form;
    if (!IsChildWindow(W)) break;
  }
  return nullptr;
}

// GetActiveWindow knows just the calling thread's windows, so this is null while another program
// is in front. A disabled form, such as one behind a modal dialog, gives null too, and an MDI main
// form gives way to its active child.
TCustomForm* ActiveEnabledForm() {
  HWND Active = GetActiveWindow();
  if (!Active || !IsWindowEnabled(Active)) return nullptr;
  auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Active));
  if (Form && IsRunTimeMDIForm(Form))
    if (TCustomForm* Child = Form->GetActiveMDIChild()) return Child;
  return Form;
}

// The null test matters: with no active window GetActiveWindow returns null, and a null Wnd would
// compare equal.
bool IsActiveWindow(HWND Wnd) { return Wnd && Wnd == GetActiveWindow(); }

// Windows makes the MDI frame the active window, not the child, so the child is active when the
// frame is and names it as its active child.
bool IsActiveMDIChildForm(TCustomForm* Form) {
  if (!IsRunTimeMDIChild(Form) || !Application) return false;
  TCustomForm* Main = Application->GetMainForm();
  return Main && Main->GetActiveMDIChild() == Form && Main->HandleAllocated() && IsActiveWindow(Main->GetHandle());
}

// Stops at a popup instead of going on to its owner. The GetParent test keeps the result from
// turning null when a child-style window has no parent.
HWND TopLevelWindowOf(HWND Wnd) {
  while (IsChildWindow(Wnd) && GetParent(Wnd)) Wnd = GetParent(Wnd);
  return Wnd;
}

// MDI children are left out because they share the frame as top-level window: each of them would
// seem active along with it.
bool IsTopFormActive(TCustomForm* Form) {
  return Form && !IsRunTimeMDIChild(Form) && Form->HandleAllocated() &&
         IsActiveWindow(TopLevelWindowOf(Form->GetHandle()));
}

// Covers three cases: the form's window is active, it is the active MDI child, or it is embedded
// in an active top-level window.
bool IsFormActive(TCustomForm* Form) {
  return Form && Form->HandleAllocated() &&
         (IsActiveWindow(Form->GetHandle()) || IsActiveMDIChildForm(Form) || IsTopFormActive(Form));
}

bool IsOwnAppActive() { return AppActivationActive() && !AppDeactivatedToOtherProcess() && GetActiveWindow(); }

// Looks upward: true when the focus is on Wnd or on a window containing it, not when it is on a
// child of Wnd. Without a focus window nothing matches.
bool WindowOrAncestorHasFocus(HWND Wnd) {
  HWND Focus = GetFocus();
  for (HWND W = Wnd; W; W = GetParent(W)) {
    if (W == Focus) return true;
    if (!IsChildWindow(W)) break;
  }
  return false;
}

bool IsControlShowing(TControl* Control) {
  auto* Win = dynamic_cast<TWinControl*>(Control);
  // IsWindowVisible also requires the parents to be visible, so a shown control on a hidden page
  // gives false.
  return Win && Win->HandleAllocated() && IsWindowVisible(Win->GetHandle());
}

void CancelModeOfActiveForm() {
  if (auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(GetActiveWindow())))
    Form->Perform(WM_CANCELMODE);
}

void ActivateTopLevelWindowOf(HWND Wnd) {
  if (Wnd) SetActiveWindow(TopLevelWindowOf(Wnd));
}

// ChildWindowFromPointEx looks at direct children alone, hence the descent level by level, with
// the point converted afresh for each window. The last window reached is returned, which is Wnd
// itself when no child lies there.
HWND DeepestChildAt(HWND Wnd, POINT ScreenPoint) {
  while (Wnd) {
    POINT P = ScreenPoint;
    ScreenToClient(Wnd, &P);
    HWND Child = ChildWindowFromPointEx(Wnd, P, CWP_SKIPINVISIBLE);
    if (!Child || Child == Wnd) break;
    Wnd = Child;
  }
  return Wnd;
}

// WindowFromPoint passes over disabled windows; the descent that follows skips just invisible
// ones, so a disabled child can be the answer.
HWND DeepestWindowAtPoint(POINT ScreenPoint) { return DeepestChildAt(WindowFromPoint(ScreenPoint), ScreenPoint); }

void SetWindowZOrder(HWND Wnd, HWND InsertAfter, bool Activate, UINT ExtraFlags) {
  // The zero position and size are ignored through the flags; the place in the Z order changes,
  // and Activate decides whether activation does.
  SetWindowPos(Wnd, InsertAfter, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | (Activate ? 0 : SWP_NOACTIVATE) | ExtraFlags);
}

void SetWindowAlphaBlend(HWND Wnd, BYTE Alpha) {
  TSetLayeredWindowAttributesProc SetAttributes = SetLayeredWindowAttributesEntry();
  if (!SetAttributes || !Wnd) return;
  LONG_PTR ExStyle = GetWindowLongPtrW(Wnd, GWL_EXSTYLE);
  if (Alpha < 255) {
    // The style has to come first: the attributes can be set on layered windows only.
    if (!(ExStyle & WS_EX_LAYERED)) SetWindowLongPtrW(Wnd, GWL_EXSTYLE, ExStyle | WS_EX_LAYERED);
    SetAttributes(Wnd, 0, Alpha, LWA_ALPHA);
  } else if (ExStyle & WS_EX_LAYERED) {
    // Full opacity drops the layering instead of blending at 255. Windows then needs the window
    // and its children repainted, or what they showed may be lost.
    SetWindowLongPtrW(Wnd, GWL_EXSTYLE, ExStyle & ~WS_EX_LAYERED);
    RedrawWindow(Wnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

HWND ActiveMDIChildWindow() {
  TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
  if (!Main || !Main->GetClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageW(Main->GetClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

// ---- bars, links and item controls

TCustomdxBarControl* OutermostParentBar(TCustomdxBarControl* BarControl) {
  // A bar being destroyed ends the climb and is returned itself, as its parent is not asked for.
  while (BarControl && !BarControl->IsBeingDestroyed() && BarControl->GetParentBar()) {
    TCustomdxBarControl* Parent = BarControl->GetParentBar();
    // A customizing popup opened from an ordinary bar counts as its own outermost bar.
    if (BarControl->IsCustomizingPopup() && !Parent->IsCustomizingPopup()) break;
    BarControl = Parent;
  }
  return BarControl;
}

// Climbs to the outermost window and returns it if it is a popup window. With ThroughParentBars a
// menu leads to the bar that opened it, else only real child windows lead upward. Null when
// BarControl has no window, is being destroyed or is already the outermost.
TcxCustomPopupWindow* HostPopupWindowOf(TCustomdxBarControl* BarControl, bool ThroughParentBars) {
  if (!BarControl || !BarControl->HandleAllocated() || BarControl->IsBeingDestroyed()) return nullptr;
  HWND Start = BarControl->GetHandle(), W = Start;
  // Windows nest a few levels deep; the bound stops a chain that loops.
  for (int Guard = 0; Guard < 256; ++Guard) {
    auto* Bar = ThroughParentBars ? dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(W)) : nullptr;
    // The parent bar is tried before the window style: a menu's window need not be a child, and
    // the climb would end there.
    if (TCustomdxBarControl* Parent = Bar ? Bar->GetParentBar() : nullptr; Parent && Parent->HandleAllocated()) {
      W = Parent->GetHandle();
      continue;
    }
    HWND Up = GetWindowLongPtrW(W, GWL_STYLE) & WS_CHILD ? GetParent(W) : nullptr;
    if (!Up) break;
    W = Up;
  }
  return W == Start ? nullptr : dynamic_cast<TcxCustomPopupWindow*>(TWinControl::FindControl(W));
}

TCustomdxBarControl* RootToolbarOfBar(TCustomdxBarControl* BarControl) {
  TCustomdxBarControl* Outer = OutermostParentBar(BarControl);
  // An outermost bar that is itself a sub-menu, such as a menu without a toolbar behind it, gives
  // null.
  return dynamic_cast<TdxBarSubMenuControl*>(Outer) ? nullptr : Outer;
}

TCustomdxBarControl* OutermostBarOfItemControl(TdxBarItemControl* Control) {
  return Control ? OutermostParentBar(Control->GetParent()) : nullptr;
}

TCustomdxBarControl* RootToolbarOfItemControl(TdxBarItemControl* Control) {
  return Control ? RootToolbarOfBar(Control->GetParent()) : nullptr;
}

TdxBarItemControl* ItemControlOfLink(TdxBarItemLink* Link) { return Link ? Link->GetControl() : nullptr; }
TdxBarItemLink* ItemLinkOfControl(TdxBarItemControl* Control) { return Control ? Control->GetItemLink() : nullptr; }
TdxBarItem* ItemOfItemControl(TdxBarItemControl* Control) { return ItemOfItemLink(ItemLinkOfControl(Control)); }
TdxBarItem* ItemOfItemLink(TdxBarItemLink* Link) { return Link ? Link->GetItem() : nullptr; }

void RepaintItemControl(TdxBarItemControl* Control) {
  if (Control) Control->Repaint();
}

IdxBarLinksOwner* ObtainLinksOwner(TObject* Object) { return dynamic_cast<IdxBarLinksOwner*>(Object); }

TdxBarItemLinks* LinksOfLinksOwner(TObject* Object) {
  IdxBarLinksOwner* Owner = ObtainLinksOwner(Object);
  return Owner ? Owner->GetItemLinks() : nullptr;
}

IdxBarSelectableItem* QuerySelectableItem(TObject* Object) { return dynamic_cast<IdxBarSelectableItem*>(Object); }

bool ImplementsSelectableItem(TObject* Object) { return QuerySelectableItem(Object) != nullptr; }

void DropNonSelectableObjects(TObjectList* List) {
  // Runs backwards, since deleting an entry moves the later ones down and a forward loop would
  // skip the next.
  for (int I = List->GetCount() - 1; I >= 0; --I)
    if (!ImplementsSelectableItem(List->GetItem(I))) List->Delete(I);
}

TObject* InstanceOfSelectable(IdxBarSelectableItem* Intf) { return Intf ? Intf->SelectableInstance() : nullptr; }

TdxBarAccessibilityHelper* ObtainAccessibilityHelper(TObject* Object) {
  if (auto* Helper = dynamic_cast<TdxBarAccessibilityHelper*>(Object)) return Helper;
  if (auto* BarControl = dynamic_cast<TCustomdxBarControl*>(Object)) return BarControl->GetIAccessibilityHelper();
  return nullptr;
}

TdxBarAccessibilityHelper* FindRootAccessibilityHelper(HWND Wnd) {
  TdxBarManager* Manager = ManagerOfWindow(Wnd);
  TCustomdxBarControl* MainMenu = Manager ? Manager->MainMenuBarControl() : nullptr;
  return MainMenu ? MainMenu->GetIAccessibilityHelper() : nullptr;
}

TObject* ObjectOfLink(TcxObjectLink* Link) { return Link ? Link->Ref : nullptr; }

TdxBarItemVisible BooleanToItemVisible(bool Value) { return Value ? ivAlways : ivNever; }

// Tries the levels from ivlControlOnly downward and returns the first in the set; 255 says that
// none is.
int HighestViewLevel(TdxBarItemViewLevels Levels) {
  for (int L = ivlControlOnly; L >= ivlLargeIconWithText; --L)
    if (Levels.Contains(static_cast<TdxBarItemViewLevel>(L))) return L;
  return 255;
}

// ---- keys and text

bool IsCharacterKey(WORD Key) {
  // The mapping ignores Shift and gives 0 for keys without a character. The A key gives 65 and
  // passes; Enter gives 13 and a function key 0, and both fail.
  UINT Char = MapVirtualKeyW(Key, MAPVK_VK_TO_CHAR);
  // A dead key answers with the top bit set.
  return (Char & 0x80000000u) == 0 && Char > 31 && Char != ' ';
}

// KeyData must be the lParam of the key message: Alt is read from its bit 29, Shift and Ctrl from
// the key state belonging to that message.
TShortCut ShortCutFromKeyState(WORD Key, LPARAM KeyData) {
  if (Key == 0) return 0;
  TShortCut Result = Key;
  if (GetKeyState(VK_SHIFT) < 0) Result += scShift;
  if (GetKeyState(VK_CONTROL) < 0) Result += scCtrl;
  if (KeyData & (1 << 29)) Result += scAlt;
  return Result;
}

std::string ShortCutCaptionSuffix(TShortCut ShortCut) {
  std::string Text = ShortCutToText(ShortCut);
  return Text.empty() ? std::string() : " (" + Text + ")";
}

std::string StripAccelMarks(const std::string& Caption) { return RemoveAccelMarks(Caption, false); }

// Returns the 1-based byte position of the accelerator letter, 0 for none; the last one wins.
// Without Strip "&File" gives 2; with Strip the caption becomes "File" and the result is 1. A
// doubled mark sets nothing: "A&&B" gives 0, and Strip leaves "A&B". The loop ends before the last
// byte, so a mark at the very end stays.
int AcceleratorCharIndex(std::string& Caption, bool Strip) {
  int Result = 0;
  // Positions count from 1 as the captions' accelerator positions always have.
  for (int I = 1; I < static_cast<int>(Caption.size()); ++I) {
    if (Caption[I - 1] != '&') continue;
    if (Strip)
      Caption.erase(static_cast<size_t>(I - 1), 1);
    else
      ++I;
    if (I - 1 < static_cast<int>(Caption.size()) && Caption[I - 1] != '&') Result = I;
  }
  return Result;
}

// The second press of a double click arrives as a DBLCLK message instead of a DOWN, so both kinds
// are listed, for the client area and the frame.
bool IsMouseButtonDownMessage(UINT Msg) {
  switch (Msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// GetAsyncKeyState reports the physical buttons. With swapped buttons the user's left button is
// therefore read as VK_RBUTTON. A negative value means the button is down now.
bool IsMouseButtonDownSwapped(int Button, int SwappedButton) {
  return GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? SwappedButton : Button) < 0;
}

bool IsLeftButtonDown() { return IsMouseButtonDownSwapped(VK_LBUTTON, VK_RBUTTON); }
bool IsRightButtonDown() { return IsMouseButtonDownSwapped(VK_RBUTTON, VK_LBUTTON); }

// ---- messages and sound

namespace {
// Gets and dispatches the queued messages of [First, Last]; a WM_QUIT met on the
// way is posted again and ends the loop.
void DispatchPending(UINT First, UINT Last) {
  MSG M;
  // Peeking without removal first keeps GetMessageW from blocking once the range is empty.
  while (PeekMessageW(&M, nullptr, First, Last, PM_NOREMOVE)) {
    BOOL Got = GetMessageW(&M, nullptr, First, Last);
    if (Got == -1) break;
    if (!Got) {
      // GetMessageW hands out WM_QUIT whatever the range; left unposted, the application's own
      // loop would not see it and would go on running.
      PostQuitMessage(static_cast<int>(M.wParam));
      break;
    }
    DispatchMessageW(&M);
  }
}
}  // namespace

// The range covers moves, the three buttons and the vertical wheel. The extra buttons and the
// horizontal wheel have higher numbers and stay queued.
void DispatchPendingMouseMessages() { DispatchPending(WM_MOUSEFIRST, WM_MOUSEWHEEL); }
void DispatchPendingPaintMessages() { DispatchPending(WM_PAINT, WM_PAINT); }

// Drops characters already queued for Wnd, so that a key handled elsewhere does not also type. The
// result tells whether any was dropped.
bool RemovePendingCharMessages(HWND Wnd) {
  bool Removed = false;
  MSG M;
  while (PeekMessageW(&M, Wnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
    // The WM_CHAR filter does not hold back WM_QUIT, and PM_REMOVE has taken it off the queue, so
    // it is posted again.
    if (M.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(M.wParam));
      break;
    }
    Removed = true;
  }
  return Removed;
}

int BarMessageBox(const std::string& Text, UINT Flags) {
  // 0 is no button's answer; it also stands for having no application to show the box.
  return Application ? Application->MessageBox(Text, Application->GetTitle(), Flags) : 0;
}

namespace {
void PlaySystemMenuSound(int Kind) {
  // SND_ASYNC returns while the sound plays, so a menu does not wait for it, and SND_NODEFAULT
  // keeps silent where the user has assigned none.
  constexpr DWORD Flags = SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT;
  if (Kind == 0)
    PlaySoundW(L"MenuPopup", nullptr, Flags);
  else if (Kind == 1)
    PlaySoundW(L"MenuCommand", nullptr, Flags);
  else
    PlaySoundW(nullptr, nullptr, Flags);
}
}  // namespace

// Replaceable, but it must not be set to null: PlayMenuSound calls it unchecked.
void (*MenuSoundPlayer)(int Kind) = PlaySystemMenuSound;

void PlayMenuSound(int Kind) { MenuSoundPlayer(Kind); }

void SilenceMenuSound() { PlayMenuSound(2); }

// ---- fonts

bool ReadNonClientMetrics(NONCLIENTMETRICSW& Metrics) {
  Metrics = NONCLIENTMETRICSW{};
  // Windows takes the structure's version from its size, so this must be set before the call. On
  // failure the other fields stay zero.
  Metrics.cbSize = sizeof Metrics;
  return SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0) != 0;
}

// Starts from the system's small caption font and takes just the face name from Font. The caller
// owns the handle.
HFONT CreateSmallCaptionFont(TFont* Font, bool UseSystemFont) {
  NONCLIENTMETRICSW Metrics;
  ReadNonClientMetrics(Metrics);
  LOGFONTW LF = Metrics.lfSmCaptionFont;
  if (!UseSystemFont && Font) {
    std::wstring Face = Utf8ToWide(Font->GetName());
    lstrcpynW(LF.lfFaceName, Face.c_str(), LF_FACESIZE);
    // Negative heights are character heights in pixels, so this is a minimum of 11: -9 becomes
    // -11, -15 stays.
    if (LF.lfHeight > -11) LF.lfHeight = -11;
  }
  return CreateFontIndirectW(&LF);
}

// Makes a second handle with the same description, so each can be freed on its own; the caller
// owns the new one.
HFONT CopyFontHandle(TFont* Font) {
  LOGFONTW LF{};
  GetObjectW(Font->GetHandle(), sizeof LF, &LF);
  return CreateFontIndirectW(&LF);
}

void AssignBarFont(TFont* Source, TFont* Dest, bool Scaled) {
  if (!Source || !Dest) return;
  if (!Scaled) {
    Dest->SetHandle(CopyFontHandle(Source));
    return;
  }
  LOGFONTW LF{};
  GetObjectW(Source->GetHandle(), sizeof LF, &LF);
  LOGFONTW IconFont{};
  SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof IconFont, &IconFont, 0);
  // The height comes from the icon title font, at least 11 pixels: -12 stays and -9 becomes -11. A
  // failed query leaves 0, which also becomes -11.
  LF.lfHeight = IconFont.lfHeight >= -10 ? -11 : IconFont.lfHeight;
  Dest->SetHandle(CreateFontIndirectW(&LF));
}

// ---- drawing

void FreeGDIHandle(HGDIOBJ& Handle) {
  if (!Handle) return;
  DeleteObject(Handle);
  Handle = nullptr;
}

void SelectBackAndDelete(HDC DC, HGDIOBJ PrevObject) { BarSelectBackAndDelete(DC, PrevObject); }

// HighIndex is the last index, not the count: 2 for a triangle. The pen and brush made here are
// freed when the previous ones are selected back.
void FillPolygonWithColors(HDC DC, const POINT* Points, int HighIndex, TColor PenColor, TColor BrushColor) {
  HGDIOBJ OldPen = SelectObject(DC, BarCreatePen(PS_SOLID, 1, PenColor));
  HGDIOBJ OldBrush = SelectObject(DC, BarCreateSolidBrush(BrushColor));
  Polygon(DC, Points, HighIndex + 1);
  SelectBackAndDelete(DC, OldBrush);
  SelectBackAndDelete(DC, OldPen);
}

// Subtracting Inner from Outer leaves the frame between them, and that frame is taken out of the
// clip: later painting skips it but still reaches the inside.
void ExcludeFrameBandFromClip(TcxCanvas* Canvas, const RECT& Outer, const RECT& Inner) {
  TcxRegion* Band = TcxRegion::Create(Outer);
  Band->CombineWith(TcxRegion::Create(Inner), coSubtract);
  Canvas->ApplyClipRegion(Band, coSubtract);
}

void DropWindowHandle(HWND& Wnd, bool DestroyIt) {
  if (DestroyIt && Wnd) DestroyWindow(Wnd);
  Wnd = nullptr;
}

bool StopWindowTimer(HWND Wnd, UINT_PTR& TimerId) {
  // The id is cleared only once KillTimer succeeds; after a failure it stays and the result is
  // false.
  if (!TimerId || !KillTimer(Wnd, TimerId)) return false;
  TimerId = 0;
  return true;
}

void FrameRectHighlight(HDC DC, const RECT& R) { FrameRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT)); }

void DrawDoubleFrame(HDC DC, const RECT& R, int SysColorIndex) {
  // System colour brushes belong to Windows and must not be deleted.
  HBRUSH Brush = GetSysColorBrush(SysColorIndex);
  RECT Inner = R;
  InflateRect(&Inner, -1, -1);
  FrameRect(DC, &R, Brush);
  FrameRect(DC, &Inner, Brush);
}

// Sets every second pixel of two nested rings. Both use the parity of X + Y, so the dots interlock
// as a chequerboard. The pixels are set, not inverted: drawing twice does not erase them as
// DrawFocusRect would.
void DrawDoubleFocusRect(HDC DC, const RECT& R) {
  COLORREF Color = ColorToRGB(clBtnText);
  for (int Inset = 0; Inset < 2; ++Inset) {
    RECT F{R.left + Inset, R.top + Inset, R.right - Inset, R.bottom - Inset};
    if (F.right <= F.left || F.bottom <= F.top) break;
    for (int X = F.left; X < F.right; ++X)
      for (int Y : {F.top, F.bottom - 1})
        if ((X + Y) % 2 == 0) SetPixel(DC, X, Y, Color);
    for (int Y = F.top; Y < F.bottom; ++Y)
      for (int X : {F.left, F.right - 1})
        if ((X + Y) % 2 == 0) SetPixel(DC, X, Y, Color);
  }
}

void HatchInactiveBarRect(HDC DC, const RECT& R) { HatchRectOnDC(DC, R, clBlack, clBtnFace, 2, 170, 20); }

void SaveDCClipping(HDC DC, HRGN& Rgn, bool& HadRgn) {
  // GetClipRgn copies into an existing region, so an empty one is made first. It returns 1 only
  // when the DC has a clip region. Pair each call with RestoreDCClipping, which frees Rgn.
  Rgn = BarCreateRectRgn(0, 0, 0, 0);
  HadRgn = GetClipRgn(DC, Rgn) == 1;
}

void RestoreDCClipping(HDC DC, HRGN& Rgn, bool HadRgn) {
  // A DC that had no clip region gets null, which removes clipping; selecting the empty region
  // would hide all drawing. The DC takes a copy, so Rgn can be deleted next.
  SelectClipRgn(DC, HadRgn ? Rgn : nullptr);
  BarDeleteObject(Rgn);
  Rgn = nullptr;
}

// R is in device coordinates, as regions are, whatever origin the DC has been given.
void AddRectToDCClip(HDC DC, const RECT& R) {
  HRGN Rgn = BarCreateRectRgn(R);
  ExtSelectClipRgn(DC, Rgn, RGN_OR);
  BarDeleteObject(Rgn);
}

void AssignBitmapQuietly(TBitmap* Dest, TBitmap* Source) {
  TNotifyEvent Handler = Dest->OnChange;
  Dest->OnChange = nullptr;
  try {
    Dest->Assign(Source);
  } catch (...) {
    // The handler goes back even when Assign throws, else Dest would stay silent for good.
    Dest->OnChange = Handler;
    throw;
  }
  Dest->OnChange = Handler;
}

// OriginRect says which part of an endless tiling shows in R. With 8-pixel tiles and OriginRect
// from 10 to 30, columns 1 to 3 are drawn at -2, 6 and 14 from R.left: the pattern starts 2 pixels
// into a tile and neighbouring areas join without a seam.
void TileBitmapInRect(HDC DC, const RECT& R, const RECT& OriginRect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->GetEmpty() || IsRectEmpty(&OriginRect)) return;
  int W = Bitmap->GetWidth(), H = Bitmap->GetHeight();
  HRGN Saved;
  bool HadRgn;
  SaveDCClipping(DC, Saved, HadRgn);
  // Whole tiles are copied, so the clip cuts those that stick out of R; it can only narrow the
  // clip the DC had.
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  HDC BitmapDC = Bitmap->GetCanvas()->GetHandle();
  for (int Col = OriginRect.left / W; Col <= (OriginRect.right - 1) / W; ++Col)
    for (int Row = OriginRect.top / H; Row <= (OriginRect.bottom - 1) / H; ++Row)
      BitBlt(DC, Col * W + R.left - OriginRect.left, Row * H + R.top - OriginRect.top, W, H, BitmapDC, 0, 0, SRCCOPY);
  RestoreDCClipping(DC, Saved, HadRgn);
}

// The bitmap comes before the brush and the brush before the colour. The caller keeps its brush;
// the one made from Color is freed here.
void FillRectByColorOrBitmap(HDC DC, const RECT& R, const RECT& OriginRect, TBitmap* Bitmap, TColor Color,
                             HBRUSH Brush) {
  if (Bitmap && !Bitmap->GetEmpty()) {
    TileBitmapInRect(DC, R, OriginRect, Bitmap);
  } else if (Brush) {
    FillRect(DC, &R, Brush);
  } else {
    HBRUSH B = BarCreateSolidBrush(Color);
    FillRect(DC, &R, B);
    BarDeleteObject(B);
  }
}

// Moves the window origin and R by the same amount, so R still names the same pixels. With the bar
// at (30, 5) in the form, Offset is (-30, -5). OldOrigin is filled even when Offset stays zero, so
// RestoreWindowOrigin may follow in either case.
void ShiftOriginToForm(TCustomForm* Form, TCustomdxBarControl* BarControl, HDC DC, RECT& R, POINT& OldOrigin,
                       POINT& Offset) {
  Offset = POINT{0, 0};
  if (Form && BarControl && Form->HandleAllocated() && BarControl->HandleAllocated())
    MapWindowPoints(Form->GetHandle(), BarControl->GetHandle(), &Offset, 1);
  OffsetWindowOrgEx(DC, Offset.x, Offset.y, &OldOrigin);
  OffsetRect(&R, Offset.x, Offset.y);
}

void RestoreWindowOrigin(HDC DC, POINT OldOrigin) { SetWindowOrgEx(DC, OldOrigin.x, OldOrigin.y, nullptr); }

// Draws a triangle 2 * Size - 1 pixels along its base and Size deep, centred in R, pointing down
// or else right. Down with Size 4 in a 16 by 16 rectangle at the origin gives (4,6), (10,6) and
// (7,9). With clDefault the colour follows Enabled first, then Selected.
void PaintArrowTriangle(HDC DC, const RECT& R, bool Down, int Size, bool Selected, bool Enabled, bool NoEmboss,
                        TColor Color) {
  if (Color == clDefault)
    Color = !Enabled ? clBtnShadow : !Selected ? clBtnText : BtnFaceIsWhite() ? clBtnFace : clHighlightText;
  POINT P[3];
  if (Down) {
    int X = (R.left + R.right - 2 * Size + 1) / 2, Y = (R.top + R.bottom - Size) / 2;
    P[0] = {X, Y};
    P[1] = {X + 2 * Size - 2, Y};
    P[2] = {X + Size - 1, Y + Size - 1};
  } else {
    int X = (R.left + R.right - Size) / 2, Y = (R.top + R.bottom - 2 * Size + 1) / 2;
    P[0] = {X, Y};
    P[1] = {X, Y + 2 * Size - 2};
    P[2] = {X + Size - 1, Y + Size - 1};
  }
  FillPolygonWithColors(DC, P, 2, Color, Color);
  if (Enabled || NoEmboss) return;
  // The emboss: two highlight lines along the lower-right edge, one pixel outside.
  HGDIOBJ OldPen = SelectObject(DC, BarCreatePen(PS_SOLID, 1, clBtnHighlight));
  if (Down) {
    MoveToEx(DC, P[2].x + 1, P[2].y, nullptr);
    // LineTo leaves out its end point, so the targets lie one step past the last pixel wanted.
    LineTo(DC, P[1].x + 2, P[1].y - 1);
    MoveToEx(DC, P[2].x, P[2].y + 1, nullptr);
    LineTo(DC, P[1].x + 1, P[1].y);
  } else {
    MoveToEx(DC, P[1].x, P[1].y + 1, nullptr);
    LineTo(DC, P[2].x + 1, P[2].y);
    MoveToEx(DC, P[1].x + 1, P[1].y + 1, nullptr);
    LineTo(DC, P[2].x + 2, P[2].y);
  }
  SelectBackAndDelete(DC, OldPen);
}

void DrawArrowSized(HDC DC, const RECT& R, int Orientation, int Size, bool Selected, bool Enabled, bool NoEmboss,
                    TColor Color) {
  PaintArrowTriangle(DC, R, Orientation == 1, Size, Selected, Enabled, NoEmboss, Color);
}

// Derives Size from the room left after a margin of 8 across or 6 down. A down arrow in a width of
// 17 has 9 left and gets Size 5, a base of 9; a width of 18 has 10 left and gets Size 4. Below 3
// the Size is raised to 3, whatever the room.
void DrawArrowFitted(HDC DC, const RECT& R, int Orientation, bool Enabled, bool Selected, bool NoEmboss, TColor Color) {
  bool Down = Orientation == 1;
  int E = Down ? (R.right - R.left) - 8 : (R.bottom - R.top) - 6;
  int Size = (E - 1) / 2 + (E % 2 != 0 ? 1 : 0);
  if (Size < 3) Size = 3;
  PaintArrowTriangle(DC, R, Down, Size, Selected, Enabled, NoEmboss, Color);
}

void DrawBitmapGlyph(HDC DC, const RECT& R, TBitmap* Bitmap, bool Enabled) {
  PaintImageWithState(DC, R, R, Bitmap, nullptr, -1, Enabled ? simNormal : simDisabled);
}

int GlyphDrawMode(bool Drawable, bool S4, bool H2, bool S3, bool S2, bool S1, bool H1, bool Faded) {
  // Glyphs fade only where the screen shows enough colours for it.
  constexpr bool GlyphFading = true;
  // The order of the tests is the priority: not being drawable outranks all flags, then S4, and
  // without H2 the rest do not matter. H2 alone gives simLight at 32 bits per pixel, but simNormal
  // at 8.
  if (!Drawable) return Faded ? simFaded : simDisabled;
  if (S4) return simGrey;
  if (!H2) return simNormal;
  if (!S2 && !S3 && GlyphFading && ScreenColorDepth() > 8) return simLight;
  if (H1 && S3 && !S1) return simShadow;
  return simNormal;
}

void DrawItemControlGlyph(TdxBarItemControl* Control, HDC DC, HBRUSH Brush, const RECT& GlyphRect, const RECT& R,
                          TBitmap* Glyph, TCustomImageList* ImageList, int ImageIndex, TColor ImageListBkColor,
                          bool Drawable, bool S4, bool H2, bool S3, bool S2, bool S1, bool H1, bool Faded,
                          bool SmoothGlyphs, bool UseLeftBottomPixelAsTransparent) {
  (void)SmoothGlyphs;
  // A bitmap glyph takes precedence over the image list, so the list's background colour must not
  // apply to it.
  if (Glyph && !Glyph->GetEmpty()) ImageListBkColor = clNone;
  auto Mode = static_cast<TcxStateImageMode>(GlyphDrawMode(Drawable, S4, H2, S3, S2, S1, H1, Faded));
  TdxBarManager* Manager = Control ? Control->LinkManager() : nullptr;
  if (Manager && Manager->GetImageOptions()->GetCacheGlyphs()) {
    // Hovering repaints a control often: its glyph is rendered once and then copied.
    // The shadowed glyph of a hot button is cached as well (with the margin its
    // shadow needs), since that is the look hovering repaints most.
    TBitmap* Source = Glyph && !Glyph->GetEmpty() ? Glyph : nullptr;
    TdxCachedImageOptions* Cache = Control->GetCachedImageOptions();
    // Rendered again when the mode, the bitmap, the image list or the size no longer matches what
    // the cache holds.
    if (!Cache->IsValidFor(Mode, Source, ImageList) || !Cache->FitsSize(GlyphRect))
      Cache->Render(DC, GlyphRect, Source, ImageIndex, ImageList, Mode, Brush, ImageListBkColor,
                    UseLeftBottomPixelAsTransparent);
    // If rendering gave no usable picture, control falls through to the uncached drawing below.
    if (Cache->IsValid()) {
      if (Brush) FillRect(DC, &R, Brush);
      Cache->Draw(DC, GlyphRect, R);
      return;
    }
  }
  PaintImageWithState(DC, GlyphRect, R, Glyph && !Glyph->GetEmpty() ? Glyph : nullptr, ImageList, ImageIndex, Mode,
                      false, Brush, ImageListBkColor, UseLeftBottomPixelAsTransparent);
}

void DrawBarGlyph(HDC DC, HBRUSH Brush, const RECT& GlyphRect, const RECT& R, TBitmap* Glyph,
                  TCustomImageList* ImageList, int ImageIndex, TColor ImageListBkColor, bool Drawable, bool S4, bool H2,
                  bool S3, bool S2, bool S1, bool H1, bool Faded, bool SmoothGlyphs,
                  bool UseLeftBottomPixelAsTransparent) {
  // Without a control there is no manager and so no glyph cache: the glyph is rendered on each
  // call.
  DrawItemControlGlyph(nullptr, DC, Brush, GlyphRect, R, Glyph, ImageList, ImageIndex, ImageListBkColor, Drawable, S4,
                       H2, S3, S2, S1, H1, Faded, SmoothGlyphs, UseLeftBottomPixelAsTransparent);
}

// Draws the grip off screen and copies it so that its button-face background is transparent. A
// mask first blackens the grip's pixels in the DC, then the grip's colours are merged into the
// black.
void DrawClassicSizeGrip(HDC DC, const RECT& R) {
  int W = R.right - R.left, H = R.bottom - R.top;
  if (W <= 0 || H <= 0) return;
  HDC ColorDC = BarCreateCompatibleDC(DC), MaskDC = BarCreateCompatibleDC(DC);
  HGDIOBJ OldColor = SelectObject(ColorDC, BarCreateCompatibleBitmap(DC, W, H));
  HGDIOBJ OldMask = SelectObject(MaskDC, BarCreateMonoBitmap(W, H));
  RECT Local{0, 0, W, H};
  FillRect(ColorDC, &Local, GetSysColorBrush(COLOR_BTNFACE));
  DrawFrameControl(ColorDC, &Local, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // Button-face pixels become white in the mask: those keep what the DC shows.
  SetBkColor(ColorDC, GetSysColor(COLOR_BTNFACE));
  // A copy into a monochrome bitmap turns pixels of the source's background colour white and all
  // others black, which is why that colour was set just before.
  BitBlt(MaskDC, 0, 0, W, H, ColorDC, 0, 0, SRCCOPY);
  // Copying the mask back to colour gives its white bits the background colour and its black bits
  // the text colour. SRCAND needs exactly white and black here.
  SetBkColor(DC, RGB(255, 255, 255));
  SetTextColor(DC, RGB(0, 0, 0));
  BitBlt(DC, R.left, R.top, W, H, MaskDC, 0, 0, SRCAND);
  // ColorDC's background is still the button face, so the mask's white expands to that colour and
  // cancels it to black; the grip's own pixels keep their colours for SRCPAINT.
  BitBlt(ColorDC, 0, 0, W, H, MaskDC, 0, 0, 0x00220326);  // colour and not mask
  BitBlt(DC, R.left, R.top, W, H, ColorDC, 0, 0, SRCPAINT);
  // The bitmaps must leave their DCs before they can be deleted, so this comes before the DCs go.
  SelectBackAndDelete(MaskDC, OldMask);
  SelectBackAndDelete(ColorDC, OldColor);
  BarDeleteDC(MaskDC);
  BarDeleteDC(ColorDC);
}

// A missing control counts as disabled: state 4, for which the two colour functions below choose
// the disabled look.
int EditThemeStateOfControl(TdxBarItemControl* Control) { return Control && Control->IsEnabled() ? 1 : 4; }

TColor XPEditBackColor(HTHEME Theme, int State) {
  COLORREF Color;
  // Only the disabled state asks the theme; the others use the system's window colour, as does a
  // theme that has no answer.
  if (State == 4 && Theme && SUCCEEDED(UxGetThemeColor(Theme, EP_EDITTEXT, State, TMT_FILLCOLOR, Color)))
    return static_cast<TColor>(Color);
  return static_cast<TColor>(GetSysColor(COLOR_WINDOW));
}

TColor XPEditTextColor(HTHEME Theme, int State) {
  COLORREF Color;
  if (Theme && SUCCEEDED(UxGetThemeColor(Theme, EP_EDITTEXT, State, TMT_TEXTCOLOR, Color)))
    return static_cast<TColor>(Color);
  return static_cast<TColor>(GetSysColor(State == 4 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
}

TColor XPToolbarColor() {
  COLORREF Color;
  HTHEME Theme = ThemeHandleFor(tokToolBar);
  if (Theme && SUCCEEDED(UxGetThemeColor(Theme, 0, 0, TMT_FILLCOLOR, Color))) return static_cast<TColor>(Color);
  return static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
}

void XPCloseButtonSize(SIZE& Size) {
  Size = SIZE{0, 0};
  if (HTHEME Theme = ThemeHandleFor(tokWindow))
    UxGetThemePartSizeNoRect(Theme, nullptr, WP_SMALLCLOSEBUTTON, 1, TS_TRUE, Size);
}

// R goes in as the strip that holds the button and comes back as the button's own rectangle. A
// button 14 high in a strip 20 high gets a margin of 3, used from the top and from the side: the
// left side for Position 1 and 3, else the right.
void DrawXPCloseButton(HDC DC, RECT& R, bool Hot, bool Pressed, int Position) {
  SIZE Size;
  XPCloseButtonSize(Size);
  int Margin = (R.bottom - R.top - Size.cy) / 2;
  RECT B;
  B.top = R.top + Margin;
  B.bottom = B.top + Size.cy;
  if (Position == 1 || Position == 3) {
    B.left = R.left + Margin;
    B.right = B.left + Size.cx;
  } else {
    B.right = R.right - Margin;
    B.left = B.right - Size.cx;
  }
  R = B;
  FillRect(DC, &R, GetSysColorBrush(COLOR_BTNFACE));
  // Pressed outranks Hot.
  UxDrawThemeBackground(ThemeHandleFor(tokWindow), DC, WP_SMALLCLOSEBUTTON, Pressed ? 3 : Hot ? 2 : 1, R);
}

void XPSizeGripSize(SIZE& Size) {
  Size = SIZE{0, 0};
  if (HTHEME Theme = ThemeHandleFor(tokScrollBar))
    UxGetThemePartSizeNoRect(Theme, nullptr, SBP_SIZEBOX, 1, TS_TRUE, Size);
  // A margin of 2 is added even without a theme, so the size is then 2 by 2, not empty.
  Size.cx += 2;
  Size.cy += 2;
}

// Corner 0 is top left, 1 top right, 2 bottom left, 3 bottom right. R comes back as the grip's
// rectangle in that corner.
void DrawXPSizeGrip(HDC DC, RECT& R, int Corner) {
  SIZE Size;
  XPSizeGripSize(Size);
  RECT G;
  G.left = (Corner == 0 || Corner == 2) ? R.left : R.right - Size.cx;
  G.top = (Corner == 0 || Corner == 1) ? R.top : R.bottom - Size.cy;
  G.right = G.left + Size.cx;
  G.bottom = G.top + Size.cy;
  R = G;
  HDC MemDC = BarCreateCompatibleDC(DC);
  HGDIOBJ Old = SelectObject(MemDC, BarCreateCompatibleBitmap(DC, Size.cx, Size.cy));
  RECT Local{0, 0, Size.cx, Size.cy};
  FillRect(MemDC, &Local, GetSysColorBrush(COLOR_BTNFACE));
  UxDrawThemeBackground(ThemeHandleFor(tokScrollBar), MemDC, SBP_SIZEBOX, 1, Local);
  bool MirrorX = Corner == 0 || Corner == 2, MirrorY = Corner == 0 || Corner == 1;
  // The theme part is drawn unmirrored in memory and flipped by negative extents, which start at
  // the far edge and run back: a grip from 0 to 15 starts at 14 with width -15.
  StretchBlt(DC, MirrorX ? G.right - 1 : G.left, MirrorY ? G.bottom - 1 : G.top, MirrorX ? -Size.cx : Size.cx,
             MirrorY ? -Size.cy : Size.cy, MemDC, 0, 0, Size.cx, Size.cy, SRCCOPY);
  SelectBackAndDelete(MemDC, Old);
  BarDeleteDC(MemDC);
}

int ScaleByScreenPPI(int Value, int BasePPI) {
  return ScaleByPPI(Value, Screen ? Screen->GetPixelsPerInch() : 96, BasePPI);
}

// 16 at 144 pixels per inch on a base of 96 gives 24. The product is formed in floating point, so
// it cannot overflow an int; BasePPI must not be 0.
int ScaleByPPI(int Value, int PixelsPerInch, int BasePPI) {
  return static_cast<int>(Round(static_cast<long double>(Value) * PixelsPerInch / BasePPI));
}

RECT MonitorWorkAreaAt(POINT P) { return NearestWorkArea(P); }

void ClampToMinWidth(int& Width, int Min) {
  if (Width < Min) Width = Min;
}

std::string LayoutDelimiter(bool Registry) { return Registry ? "\\" : "."; }

// ---- keyboard navigation by direction

void* FindNextObjectInDirection(const RECT& Current, const std::vector<TdxBarNavigationCandidate>& Candidates,
                                int Direction, bool Cycle) {
  if (Direction < 0 || Direction > 3) return nullptr;
  auto Centre = [](const RECT& R) { return POINT{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; };
  void* Best = nullptr;
  int BestGap = 0;
  double BestDeviation = 0;
  POINT C = Centre(Current);
  for (const auto& Candidate : Candidates) {
    const RECT& B = Candidate.Bounds;
    int Gap = Direction == 0   ? Current.left - B.right
              : Direction == 1 ? Current.top - B.bottom
              : Direction == 2 ? B.left - Current.right
                               : B.top - Current.bottom;
    // A negative gap means the candidate overlaps Current along this axis or lies behind it; one
    // that just touches has gap 0 and counts.
    if (Gap < 0) continue;
    POINT P = Centre(B);
    // Screen Y grows downward, so down is 90 degrees and up 270, as in Base.
    double Angle = std::atan2(static_cast<double>(P.y - C.y), static_cast<double>(P.x - C.x)) * 180.0 / M_PI;
    if (Angle < 0) Angle += 360;
    static const double Base[] = {180, 270, 0, 90};
    double D = Angle - Base[Direction];
    // Measures the other way round the circle: going right, an angle of 350 has D 350 and Moved
    // -10, so the deviation is 10.
    double Moved = D > 0 ? D - 360 : D + 360;
    double Deviation = std::min(std::fabs(D), std::fabs(Moved));
    if (!Best || Gap < BestGap || (Gap == BestGap && Deviation < BestDeviation)) {
      Best = Candidate.Object;
      BestGap = Gap;
      BestDeviation = Deviation;
    }
  }
  // Wraps sideways only. Current is moved, with its width and height kept, far beyond the opposite
  // side, so the nearest candidate from there is the one at the far end of the row.
  if (!Best && Cycle && (Direction == 0 || Direction == 2)) {
    RECT Far = Current;
    int Width = Current.right - Current.left;
    if (Direction == 0) {
      // Half the int range, so the sum of two edges in Centre still fits an int.
      Far.right = 0x3FFFFFFF;
      Far.left = Far.right - Width;
    } else {
      Far.left = -0x3FFFFFFF;
      Far.right = Far.left + Width;
    }
    // Cycle is off in the second search, so it cannot recurse again.
    return FindNextObjectInDirection(Far, Candidates, Direction, false);
  }
  return Best;
}
