/*
 * Implements a navigation bar control: it holds groups, items and options, and leaves layout,
 * drawing and most mouse logic to a painter chosen by view number, with its view info and
 * controller. Changes do not draw at once; they tell the painter how much is out of date through
 * InvalidateAll, and the work follows when the window paints. Input is turned into hot, pressed
 * and dragged elements kept as plain pointers, which must be forgotten before an element goes.
 * Event handlers may destroy the bar, so methods that go on after such a call hold a link guard
 * and test it. While the bar is being loaded, most reactions wait for Loaded.
 */
#include "suite/navbar/NavBar.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/DragObject.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/Screen.h"
#include "framework/Writer.h"
#include "suite/common/ObjectLinks.h"
#include "suite/navbar/NavBarAccessibility.h"
#include "suite/navbar/NavBarConsts.h"
#include "suite/navbar/NavBarController.h"
#include "suite/navbar/NavBarPainter.h"
#include "suite/navbar/NavBarScrollBar.h"
#include "suite/navbar/NavBarViewsFactory.h"

// Sets up the parts that need neither groups nor a painter. The collections and the scroll bar
// follow in AfterConstruction, so until then FGroups, FItems and FScrollBar are null, and methods
// reached from here have to bear that.
TdxCustomNavBar::TdxCustomNavBar(TComponent* AOwner) : TcxControl(AOwner) {
  EnsureNavBarStrings();
  EnsureNavBarCursors();
  SetTabStop(false);
  FBitmap.reset(TBitmap::Create());
  FBitmap->SetPixelFormat(pfDevice);
  SetKeys(TcxKeys{kArrows});
  FGroupExpandTimer = TcxTimer::Create(this);
  // Both timers start switched off and tick every 300 ms once enabled; the scroll timer is
  // switched on by pressing a scroll button.
  FGroupExpandTimer->SetEnabled(false);
  FGroupExpandTimer->SetInterval(300);
  FGroupExpandTimer->SetOnTimer(Bind(this, &TdxCustomNavBar::GroupExpandTimerTick));
  FScrollTimer = TcxTimer::Create(this);
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(300);
  FScrollTimer->SetOnTimer(Bind(this, &TdxCustomNavBar::ScrollTimerTick));
  FCursors.reset(TdxNavBarCursors::Create(this));
  FCustomDraw.reset(TdxNavBarCustomDrawEvents::Create(this));
  FOptionsStyle.reset(TdxNavBarStyleOptions::Create(this, this));
  FOptionsStyle->OnChange = Bind(this, &TdxCustomNavBar::StyleOptionsChanged);
  // The default styles do not know the view; they ask back through AssignViewDefaults, which
  // passes the question to the painter.
  FOptionsStyle->GetDefaultStyles()->ViewDefaultsProc = Bind(this, &TdxCustomNavBar::AssignViewDefaults);
  FOptionsBehavior.reset(TdxNavBarBehaviorOptions::Create(this));
  FOptionsView.reset(TdxNavBarViewOptions::Create(this));
  FOptionsImage.reset(TdxNavBarImageOptions::Create(this));
  FOptionsImage->OnChange = Bind(this, &TdxCustomNavBar::ImagesChanged);
  SetDragCursor(dxcrDrag);
  SetControlStyle(GetControlStyle() - csSetCaption - csAcceptsControls + csActionClient);
  // The class is named so that this class's own version runs. There is no painter yet, so the
  // bounds are applied without asking a controller.
  TdxCustomNavBar::SetBounds(GetLeft(), GetTop(), 150, 300);
  SetShowHint(true);
}

// The classes for groups and items are asked for here, when the object is fully built, and each
// collection gets its change handler as soon as it exists.
void TdxCustomNavBar::AfterConstruction() {
  TcxControl::AfterConstruction();
  FGroups.reset(TdxNavBarGroups::Create(this, TcxComponentCollectionItemClass(GroupClassOf().Get())));
  FGroups->OnChange = Bind(this, &TdxCustomNavBar::GroupsChanged);
  FGroups->LinksChangeHandler = Bind(this, &TdxCustomNavBar::LinksChanged);
  FItems.reset(TdxNavBarItems::Create(this, TcxComponentCollectionItemClass(ItemClassOf().Get())));
  FItems->OnChange = Bind(this, &TdxCustomNavBar::ItemsChanged);
  FScrollBar.reset(TdxNavBarScrollBar::Create(this, sbVertical));
  FScrollBar->OnScroll = Bind(this, &TdxCustomNavBar::ScrollBarScrolled);
  FThemeNotificator.reset(TdxThemeChangedNotificator::Create());
  FThemeNotificator->ThemeChangeHandler = TDelegate<void()>(this, &TdxCustomNavBar::ThemeChanged);
  // While loading, Loaded resets the styles and invalidates after the properties were read, so
  // doing it here would be wasted.
  if (!GetComponentState().Contains(csLoading)) {
    GetDefaultStyles()->ResetToDefaults(false);
    InvalidateAll(ctRecalc);
  }
}

// Cuts the ties to the outside while the bar is still whole: accessibility, theme changes and a
// drag that started here. After that no theme change can reach a half-destroyed bar.
void TdxCustomNavBar::BeforeDestruction() {
  FFocusedAccessibleObject = TdxNavBarAccessibilityHelperRef();
  ReleaseNavBarAccessibilityHelper(FAccessibilityHelper);
  FThemeNotificator.reset();
  if (dxNavBarDragObject() && dxNavBarDragObject()->SourceNavBar == this) EndOfDrag();
  // The scroll bar is a child window: the inherited destruction frees children.
  FScrollBar.reset();
  TcxControl::BeforeDestruction();
  // The timers were created with the bar as owner, so only the pointers are dropped here; the
  // methods that use them must not run after this.
  FScrollTimer = nullptr;
  FGroupExpandTimer = nullptr;
}

// The explicit resets fix the order: items go before groups, both before the option objects, and
// the painter after all of these. The scroll bar is normally gone already, and resetting an empty
// owner does nothing.
TdxCustomNavBar::~TdxCustomNavBar() {
  FScrollBar.reset();
  FItems.reset();
  FGroups.reset();
  FOptionsImage.reset();
  FOptionsView.reset();
  FOptionsBehavior.reset();
  FOptionsStyle.reset();
  FCustomDraw.reset();
  FCursors.reset();
  FPainter.reset();
  FBitmap.reset();
  TdxNavBarHintWindow::NavBarDestroyed(this);
  ClearLinksToObject(this);
}

// ---- painter and view

TdxNavBarPainter* TdxCustomNavBar::CreatePainter() {
  TdxNavBarViewsFactory* F = ViewsFactory();
  // A view number that is not registered gives no class, and the line below then falls back to the
  // last registered view. With no views at all the result is null, which the callers must accept.
  TdxNavBarPainterClass C = F ? F->PainterClasses(F->IndexOfID(FView)) : TdxNavBarPainterClass();
  if (!C && F && F->Count() > 0) C = F->PainterClasses(F->Count() - 1);
  return C ? C.Create(this) : nullptr;
}

// The painter is made on first use, so a bar that is never shown or asked needs none. The scroll
// bar style is set only after FPainter is stored, because UpdateScrollBarStyle gives up without
// it.
TdxNavBarPainter* TdxCustomNavBar::GetPainter() {
  if (!FPainter) {
    FPainter.reset(CreatePainter());
    if (FPainter) {
      UpdateScrollBarStyle();
    }
  }
  return FPainter.get();
}

// Null when no view is registered; the same goes for GetController, hence the tests at the places
// that use them.
TdxNavBarViewInfo* TdxCustomNavBar::GetViewInfo() {
  TdxNavBarPainter* P = GetPainter();
  return P ? P->GetViewInfo() : nullptr;
}

TdxNavBarController* TdxCustomNavBar::GetController() {
  TdxNavBarPainter* P = GetPainter();
  return P ? P->GetController() : nullptr;
}

void TdxCustomNavBar::SetView(int Value) {
  // The same number is skipped only when a painter exists. Without one the call goes on and
  // creates it.
  if (Value == FView && FPainter) return;
  TdxNavBarViewsFactory* F = ViewsFactory();
  // A number no view has means the highest view, whose painter and default
  // styles are made afresh even when that view is the current one.
  if (F && !F->IsViewRegistered(Value) && F->Count() > 0) Value = F->IDs(F->Count() - 1);
  FView = Value;
  SetViewStyle(CreatePainter());
}

// Takes ownership of Painter and frees the previous one, so view info or controller pointers
// fetched earlier must not be used after this call.
void TdxCustomNavBar::SetViewStyle(TdxNavBarPainter* Painter) {
  if (!Painter || Painter == FPainter.get()) return;
  FPainter.reset(Painter);
  if (FScrollBar) FScrollBar->Reset();
  // During loading the default styles are left alone, as Loaded resets them with the final painter
  // in place.
  if (!GetComponentState().Contains(csLoading)) {
    GetDefaultStyles()->ResetToDefaults(false);
    InvalidateAll(ctRecalc);
  }
  InvalidateAll(ctRecreate);
  UpdateScrollBarStyle();
}

// Matches the inner scroll bar control to the painter: first its class, by making the control anew
// when it differs, then its look and feel by view number. The order matters, since a new control
// would lose settings made before.
void TdxCustomNavBar::UpdateScrollBarStyle() {
  if (!FScrollBar || !FPainter) return;
  if (FScrollBar->GetControl()->ClassType() != FPainter->GetScrollBarClass().Get()) FScrollBar->RecreateControl();
  TcxLookAndFeel* L = FScrollBar->GetControl()->GetLookAndFeel();
  switch (FView) {
    case 6:
    case 7:
    case 10:
    case 11:
    case 16:
    case 19:
      L->SetNativeStyle(true);
      break;
    case 0:
      L->SetNativeStyle(false);
      L->SetKind(lfStandard);
      break;
    case 1:
    case 2:
    case 3:
    case 4:
      L->SetNativeStyle(false);
      L->SetKind(lfFlat);
      break;
    case 8:
    case 9:
      L->SetNativeStyle(false);
      L->SetKind(lfUltraFlat);
      break;
    case 12:
    case 13:
      L->SetNativeStyle(false);
      L->SetKind(lfOffice11);
      break;
    case 14:
      L->SetNativeStyle(false);
      // The kind comes from the look-and-feel the painter names.
      if (TcxLookAndFeel* Parent = FPainter->ParentLookAndFeel()) {
        L->ChangeMaster(Parent);
        // Taking the kind out of the assigned values makes it follow the master set on the line
        // above instead of a value of its own.
        L->SetAssignedValues(L->GetAssignedValues() - lfvKind);
      }
      break;
    // Views not listed only lose the native style; the kind stays as it was.
    default:
      L->SetNativeStyle(false);
      break;
  }
}

// Without a painter the style is left untouched. It is not created here, because this is called
// back while styles are being reset.
void TdxCustomNavBar::AssignViewDefaults(int Index, TdxNavBarBaseStyle* Style) {
  if (!FPainter) return;
  FPainter->GetViewInfo()->AssignDefaultStyle(Index, Style);
}

// Some painters depend on the theme in their very construction and are replaced whole; the others
// just read their colours again and rebuild the layout.
void TdxCustomNavBar::ThemeChanged() {
  if (!FPainter) return;
  if (FPainter->NeedsRecreateOnThemeChange()) {
    SetViewStyle(CreatePainter());
  } else {
    FPainter->GetViewInfo()->RefreshColors();
    InvalidateAll(ctRecreate);
  }
}

// ---- deferred drawing

void TdxCustomNavBar::InvalidateAll(TdxNavBarChangeType Change) {
  // The kind of change is noted in the painter even without a window, so the first paint does the
  // right amount of work. The inherited Invalidate is called on purpose: the bar's own version
  // would add a plain redraw note.
  if (IsLoadingOrDestroying()) return;
  if (FPainter) FPainter->SetChanged(Change);
  if (HandleAllocated()) {
    // Rebuilding the layout can move or hide child windows, so they are invalidated along with the
    // bar.
    if (Change == ctRecreate) RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    TcxControl::Invalidate();
  }
}

void TdxCustomNavBar::Invalidate() {
  if (FPainter) FPainter->SetChanged(ctRedraw);
  TcxControl::Invalidate();
}

// Only the call that brings the lock to zero refreshes: from 2 to 1 nothing happens, from 1 to 0
// the whole layout is rebuilt. A call without a matching lock is ignored, so the count cannot go
// below zero.
void TdxCustomNavBar::EndUpdate() {
  if (FUpdateLock > 0 && --FUpdateLock == 0) InvalidateAll(ctRecreate);
}

// FPainting has to be reset on an exception too, or the bar would look as if it were painting for
// good.
void TdxCustomNavBar::Paint() {
  FPainting = true;
  try {
    if (TdxNavBarPainter* P = GetPainter()) P->Paint();
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

// ---- accessibility

TdxNavBarCustomAccessibilityHelper* TdxCustomNavBar::CreateAccessibilityHelper() {
  return TdxNavBarAccessibilityHelper::Create(this);
}

// The helper is made on the first request, but not during destruction, when a late query would
// otherwise create a new one for a dying bar.
TdxNavBarCustomAccessibilityHelper* TdxCustomNavBar::GetAccessibilityHelper() {
  if (!FAccessibilityHelper && !GetComponentState().Contains(csDestroying))
    FAccessibilityHelper = ObtainNavBarAccessibilityHelper(CreateAccessibilityHelper());
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxCustomNavBar::GetFocusedAccessibleObject() const {
  return FFocusedAccessibleObject ? FFocusedAccessibleObject->GetNavBarHelper() : nullptr;
}

void TdxCustomNavBar::SetFocusedAccessibleObject(TdxNavBarCustomAccessibilityHelper* Value) {
  TdxNavBarCustomAccessibilityHelper* Old = GetFocusedAccessibleObject();
  // Compared by helper: the pane's item helpers share one owner.
  if (Old == Value) return;
  // Keeps the old helper alive until it has been told that it lost the focus, even though the
  // bar's own reference is replaced on the next line.
  TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
  FFocusedAccessibleObject = ObtainNavBarAccessibilityHelper(Value);
  TcxObjectLinkGuard Link(this);
  if (Old) Old->FocusStateChanged(false);
  // Telling the old helper may run other code, so the new one is told only if the bar still exists
  // and the focus was not moved on meanwhile.
  if (Link.Alive() && Value && GetFocusedAccessibleObject() == Value) Value->FocusStateChanged(true);
}

// Drops the reference without any notification, for an object that is going away or can no longer
// answer.
void TdxCustomNavBar::RemoveFocusedObject(TdxNavBarCustomAccessibilityHelper* Object) {
  if (Object && GetFocusedAccessibleObject() == Object) FFocusedAccessibleObject = TdxNavBarAccessibilityHelperRef();
}

// Lets go of a focused element that can no longer take the focus, such as after a layout change.
// The flag stops Unfocused from coming back here through further changes, and Keep holds the
// helper during its own call.
void TdxCustomNavBar::RefreshFocusedObject() {
  TdxNavBarCustomAccessibilityHelper* F = GetFocusedAccessibleObject();
  if (!F || FRefreshingFocus) return;
  FRefreshingFocus = true;
  TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
  if (!F->CanFocus(false)) F->Unfocused();
  FRefreshingFocus = false;
}

void TdxCustomNavBar::KeyDown(WORD& Key, TShiftState Shift) {
  // Notes that this bar saw the key go down; KeyUp needs it to ignore a release whose press went
  // to another window.
  FKeyDownSeen = true;
  TcxObjectLinkGuard Link(this);
  TcxControl::KeyDown(Key, Shift);
  // The inherited call runs the user's handler, which may destroy the bar.
  if (!Link.Alive()) return;
  TdxNavBarNavigationDirection D = ndNone;
  switch (Key) {
    case VK_LEFT:
      D = ndLeft;
      break;
    case VK_RIGHT:
      D = ndRight;
      break;
    case VK_UP:
      D = ndUp;
      break;
    case VK_DOWN:
      D = ndDown;
      break;
    default:
      break;
  }
  // Read after the inherited call, because a key handler may have moved the focus.
  TdxNavBarCustomAccessibilityHelper* F = GetFocusedAccessibleObject();
  if (D != ndNone) {
    TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
    // With a focused element the arrow goes on from there. Without one, each of the four arrows
    // asks the root for its first step down, so the keyboard can enter the bar in any direction.
    TdxNavBarCustomAccessibilityHelper* Next =
        F ? F->NextNavigationTarget(D)
          : (GetAccessibilityHelper() ? GetAccessibilityHelper()->NextNavigationTarget(ndDown) : nullptr);
    if (Link.Alive() && Next) SetFocusedAccessibleObject(Next);
  } else if (Key && F) {
    // A key set to zero was used up by a handler and is not passed on; arrow keys do not come
    // here, since they were dealt with above.
    TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
    F->KeyDown(Key);
  }
}

void TdxCustomNavBar::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  if (!Key) return;
  if (TdxNavBarCustomAccessibilityHelper* F = GetFocusedAccessibleObject()) {
    TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
    // The cast to unsigned char stops sign extension: the byte 0xE9 becomes 0x00E9 and not 0xFFE9.
    // The value is written back afterwards, so the helper can change or swallow the character.
    wchar_t W = static_cast<unsigned char>(Key);
    F->KeyPress(W);
    Key = static_cast<char>(W);
  }
}

void TdxCustomNavBar::KeyUp(WORD& Key, TShiftState Shift) {
  TcxObjectLinkGuard Link(this);
  TcxControl::KeyUp(Key, Shift);
  if (!Link.Alive()) return;
  TdxNavBarCustomAccessibilityHelper* F = GetFocusedAccessibleObject();
  // Clearing the flag lets one press be followed by one release. If the helper's reaction destroys
  // the bar, Key is set to zero so that the caller takes it as used up.
  if (FKeyDownSeen && Key && F) {
    FKeyDownSeen = false;
    TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
    F->KeyUp(Key);
    if (!Link.Alive()) Key = 0;
  }
}

// When the bar receives the focus and no element has it, the first target the root offers is
// chosen. An element that kept the focus from before is left as it is.
void TdxCustomNavBar::DoEnter() {
  TcxObjectLinkGuard Link(this);
  TcxControl::DoEnter();
  if (!Link.Alive() || GetFocusedAccessibleObject()) return;
  if (TdxNavBarCustomAccessibilityHelper* Root = GetAccessibilityHelper())
    if (TdxNavBarCustomAccessibilityHelper* First = Root->NextNavigationTarget(ndNone))
      SetFocusedAccessibleObject(First);
}

void TdxCustomNavBar::FocusChanged() {
  TcxControl::FocusChanged();
  if (TdxNavBarCustomAccessibilityHelper* F = GetFocusedAccessibleObject()) {
    TdxNavBarAccessibilityHelperRef Keep = FFocusedAccessibleObject;
    F->FocusStateChanged(false);
  }
}

void TdxCustomNavBar::BoundsChanged() {
  TcxControl::BoundsChanged();
  if (FBitmap && HandleAllocated()) {
    RECT C = GetClientRect();
    // The drawing bitmap has 10 pixels to spare each way and only grows. A client area of 150 x
    // 300 gives 160 x 310; shrinking the width to 100 while the height goes to 400 gives 160 x
    // 410. This avoids a new bitmap at each step of a resize.
    int W = C.right - C.left + 10, H = C.bottom - C.top + 10;
    if (FBitmap->GetWidth() < W || FBitmap->GetHeight() < H)
      FBitmap->SetSize(std::max(W, FBitmap->GetWidth()), std::max(H, FBitmap->GetHeight()));
  }
  // The view decides how much of the layout a new size invalidates.
  if (FPainter) InvalidateAll(FPainter->GetViewInfo()->ResizeChangeType());
}

// The visible scroll bar covers the right edge, so its width is taken off: at 150 pixels with a
// 17-pixel scroll bar, 133 are left for layout.
RECT TdxCustomNavBar::GetClientRect() {
  RECT R = TcxControl::GetClientRect();
  if (FScrollBar && FScrollBar->GetVisible()) R.right -= GetSystemMetrics(SM_CXVSCROLL);
  return R;
}

void TdxCustomNavBar::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) {
    if (GetCtl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // Without these class styles Windows does not invalidate the whole window on each size change;
  // BoundsChanged invalidates what the view needs.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TdxCustomNavBar::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window styles set in CreateParams, so an existing window has to be
  // made anew. Without a window the next creation picks the value up.
  if (HandleAllocated()) RecreateWnd();
}

// The width a collapsed pane goes back to when it expands: without it a pane read
// collapsed would expand to its minimum width.
void TdxCustomNavBar::DefineProperties(TFiler* Filer) {
  TcxControl::DefineProperties(Filer);
  auto* Ancestor = dynamic_cast<TdxCustomNavBar*>(Filer->GetAncestor());
  // The width is written only for a collapsed pane, and in an inherited form only when it differs
  // from the ancestor's. An ancestor that is not a navigation bar counts as none.
  bool HasData = FOptionsBehavior->GetNavigationPane()->GetCollapsed() &&
                 (!Ancestor || Ancestor->FOriginalWidth != FOriginalWidth);
  Filer->DefineProperty("OriginalWidth", Bind(this, &TdxCustomNavBar::ReadOriginalWidth),
                        Bind(this, &TdxCustomNavBar::WriteOriginalWidth), HasData);
}

void TdxCustomNavBar::ReadOriginalWidth(TReader* Reader) { FOriginalWidth = Reader->ReadInteger(); }
void TdxCustomNavBar::WriteOriginalWidth(TWriter* Writer) { Writer->WriteInteger(FOriginalWidth); }

void TdxCustomNavBar::CreateWnd() {
  TcxControl::CreateWnd();
  if (FScrollBar) FScrollBar->Reset();
  // BoundsChanged sizes the bitmap only when there is a window, so it is called again now that one
  // exists.
  BoundsChanged();
  InvalidateAll(ctRecreate);
}

// The controller sees the bounds before they are applied. A painter is not created for this,
// because bounds are already set in the constructor.
void TdxCustomNavBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FPainter) FPainter->GetController()->CheckBounds(ALeft, ATop, AWidth, AHeight);
  TcxControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The constructor switches the tab stop off, so a bar does not take the focus until TabStop is
// set.
bool TdxCustomNavBar::CanFocus() { return TcxControl::CanFocus() && GetTabStop(); }

bool TdxCustomNavBar::AllowFocusOnMouseDown(int X, int Y) {
  return TcxControl::AllowFocusOnMouseDown(X, Y) && CanFocus() &&
         (!GetController() || GetController()->CanFocusOnClick(POINT{X, Y}));
}

// At design time the bar handles the mouse itself only over scroll buttons and over the design
// rectangles of groups and links; elsewhere the click is left to the designer.
bool TdxCustomNavBar::WantsDesignMouse(int X, int Y, TShiftState Shift) {
  POINT P{X, Y};
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!V) return false;
  if (V->IsPtTopScrollButton(P) || V->IsPtBottomScrollButton(P)) return true;
  TdxNavBarGroupViewInfo* G = V->GetGroupViewInfoAtCaptionPos(P);
  if (G && PtInRect(&G->DesignRect, P)) return true;
  TdxNavBarLinkViewInfo* L = V->GetLinkViewInfoAtPos(P);
  return L && PtInRect(&L->DesignRect, P);
}

// ---- content

TdxNavBarGroup* TdxCustomNavBar::GetActiveGroup() {
  if (!FGroups || FGroups->Count() == 0) return nullptr;
  // A hidden active group is still remembered; the first visible group merely stands in for it.
  // With A active but hidden and B visible the answer is B, while FActiveGroup remains A.
  if (FActiveGroup && FActiveGroup->GetVisible()) return FActiveGroup;
  for (int I = 0; I < FGroups->Count(); ++I)
    if (FGroups->Items(I)->GetVisible()) {
      // Only when no group is active does the getter store the one it finds, and it does so
      // without raising events.
      if (!FActiveGroup) FActiveGroup = FGroups->Items(I);
      return FGroups->Items(I);
    }
  return nullptr;
}

// The handler may refuse the change through Allow; it is not asked while the bar is loading or
// being destroyed. The new group is in place before the changed event runs, so handlers read the
// new state.
void TdxCustomNavBar::SetActiveGroup(TdxNavBarGroup* Group) {
  if (Group == FActiveGroup) return;
  bool Allow = true;
  if (!IsLoadingOrDestroying()) OnActiveGroupChanging(this, Group, Allow);
  if (!Allow) return;
  FActiveGroup = Group;
  InvalidateAll(ctRecreate);
  DoActiveGroupChanged();
}

int TdxCustomNavBar::GetActiveGroupIndex() {
  TdxNavBarGroup* G = GetActiveGroup();
  return G ? G->GetIndex() : -1;
}

void TdxCustomNavBar::SetActiveGroupIndex(int Value) {
  // The groups may not have been read yet at this point, so the index is kept for Loaded. Outside
  // loading, an index out of range is ignored.
  if (GetComponentState().Contains(csLoading)) {
    FLoadedActiveGroupIndex = Value;
    return;
  }
  if (Value >= 0 && Value < FGroups->Count()) SetActiveGroup(FGroups->Items(Value));
}

void TdxCustomNavBar::DeselectLinks() {
  if (!FGroups) return;
  for (int I = 0; I < FGroups->Count(); ++I) FGroups->Items(I)->SetSelectedLinkIndex(-1);
}

// The visible flag is added as 0 or 1.
int TdxCustomNavBar::VisibleGroupCount() {
  int N = 0;
  for (int I = 0; I < FGroups->Count(); ++I) N += FGroups->Items(I)->GetVisible();
  return N;
}

// A limit of -1 means no limit. With 7 visible groups and a limit of 5 the answer is 2; with 3
// visible groups it is 0, not -2.
int TdxCustomNavBar::HiddenGroupCount() {
  int Max = GetNavigationPaneMaxVisibleGroups();
  if (GetComponentState().Contains(csLoading) || Max == -1) return 0;
  return std::max(0, VisibleGroupCount() - Max);
}

void TdxCustomNavBar::ShowMoreGroups() {
  int Max = GetNavigationPaneMaxVisibleGroups();
  // Raises the limit by one, and drops it altogether when that would show the last group: with 6
  // visible groups a limit of 3 becomes 4, and a limit of 5 becomes -1.
  SetNavigationPaneMaxVisibleGroups(VisibleGroupCount() == Max + 1 ? -1 : Max + 1);
}

void TdxCustomNavBar::ShowFewerGroups() {
  int Max = GetNavigationPaneMaxVisibleGroups();
  // Counts down from the limit when it really hides or just fits the groups, otherwise from the
  // number of groups. With 7 visible groups a limit of 5 becomes 4, while no limit, or one of 9,
  // becomes 6.
  SetNavigationPaneMaxVisibleGroups(Max != -1 && VisibleGroupCount() >= Max ? Max - 1 : VisibleGroupCount() - 1);
}

// The option alone is not enough: a view that does not allow collapsing shows the pane expanded,
// though the option stays set.
bool TdxCustomNavBar::IsCollapsed() {
  TdxNavBarViewInfo* V = GetViewInfo();
  return FOptionsBehavior->GetNavigationPane()->GetCollapsed() && V && V->CollapseAllowed();
}

// Brings the width in line with the collapse option and reports a change of state.
// FCollapsedRecorded holds the state last dealt with, so repeated calls raise no further events.
void TdxCustomNavBar::CheckCollapseState() {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!V) return;
  bool Collapsed = IsCollapsed();
  if (Collapsed) {
    if (GetWidth() != V->CollapsedWidth()) SetWidth(V->CollapsedWidth());
  } else if (FCollapsedRecorded) {
    SetWidth(FOriginalWidth);
  } else if (FOptionsBehavior->GetNavigationPane()->GetCollapsible() && V->CollapseAllowed() &&
             GetWidth() < V->MinExpandedWidth()) {
    SetWidth(V->MinExpandedWidth());
  }
  if (Collapsed && !FCollapsedRecorded) {
    // The record is updated before the handlers run, so a handler that leads back here does not
    // start the same notification again.
    FCollapsedRecorded = true;
    // While Loaded runs, the state is only recorded: reading a collapsed pane from a form is not a
    // collapse by the user.
    if (!FInsideLoaded) {
      TcxObjectLinkGuard Link(this);
      CollapseStateNotification(this);
      if (Link.Alive()) OnNavigationPaneCollapsed(this);
    }
  } else if (!Collapsed && FCollapsedRecorded) {
    FCollapsedRecorded = false;
    if (!FInsideLoaded) {
      TcxObjectLinkGuard Link(this);
      CollapseStateNotification(this);
      if (Link.Alive()) OnNavigationPaneExpanded(this);
    }
  }
}

void TdxCustomNavBar::GroupsChanged(TObject*, TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) {
  // With a limit on visible groups a change in one group can shift which others are shown, so the
  // layout is rebuilt. Otherwise a change to a single known group only needs recalculation.
  bool All = !Item || Kind != cckChanged || GetNavigationPaneMaxVisibleGroups() != -1;
  InvalidateAll(All ? ctRecreate : ctRecalc);
}

void TdxCustomNavBar::ItemsChanged(TObject*, TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) {
  InvalidateAll(!Item || Kind != cckChanged ? ctRecreate : ctRecalc);
}

void TdxCustomNavBar::LinksChanged(TObject*, TdxNavBarItemLink* Link) { InvalidateAll(ctRecreate); }

// Clears each plain pointer to Element, and the drag object's as well, so that later mouse events
// do not reach a freed object. The active group is not handled here because its change has to be
// announced.
void TdxCustomNavBar::ForgetElement(TObject* Element) {
  if (FHotGroup == Element) FHotGroup = nullptr;
  if (FPressedGroup == Element) FPressedGroup = nullptr;
  if (FMouseDownGroup == Element) FMouseDownGroup = nullptr;
  if (FExpandGroup == Element) FExpandGroup = nullptr;
  if (FHotLink == Element) FHotLink = nullptr;
  if (FPressedLink == Element) FPressedLink = nullptr;
  if (FMouseDownLink == Element) FMouseDownLink = nullptr;
  if (TdxNavBarDragObject* D = dxNavBarDragObject()) D->Forget(Element);
}

void TdxCustomNavBar::LinkRemoving(TdxNavBarItemLink* Link) {
  ForgetElement(Link);
  // HasPainter is asked first, as GetPainter would create a painter just to tell it about a link
  // it never knew.
  if (TdxNavBarController* C = HasPainter() ? GetPainter()->GetController() : nullptr) C->LinkRemoving(Link);
  InvalidateAll(ctRecreate);
}

// For an item its links in the groups go too, as they would point to nothing. The test of FGroups
// inside the loop covers a bar whose collections are partly gone.
void TdxCustomNavBar::ElementRemoving(TObject* Element) {
  ForgetElement(Element);
  if (auto* Item = dynamic_cast<TdxNavBarItem*>(Element)) {
    for (int I = 0; FGroups && I < FGroups->Count(); ++I) FGroups->Items(I)->RemoveLinks(Item);
  }
  if (Element == FActiveGroup) {
    if (IsLoadingOrDestroying())
      FActiveGroup = nullptr;
    else {
      // The pointer is cleared before the event, so a handler that asks for the active group gets
      // the next visible one instead of the one being removed.
      FActiveGroup = nullptr;
      InvalidateAll(ctRecreate);
      DoActiveGroupChanged();
    }
  }
}

// A group that becomes visible takes the place only when no group is active; hiding the active one
// leaves the place free, and GetActiveGroup fills it on the next request. No events are raised
// here.
void TdxCustomNavBar::GroupVisibilityChanged(TdxNavBarGroup* Group) {
  if (Group->GetVisible()) {
    if (!FActiveGroup) FActiveGroup = Group;
  } else if (FActiveGroup == Group) {
    FActiveGroup = nullptr;
  }
}

void TdxCustomNavBar::InitiateAction() {
  TcxControl::InitiateAction();
  if (FGroups) FGroups->UpdateActions();
}

// ---- streaming

void TdxCustomNavBar::Loaded() {
  TcxControl::Loaded();
  // From here to the reset below, CheckCollapseState raises no events.
  FInsideLoaded = true;
  if (FLoadedActiveGroupIndex >= 0 && FLoadedActiveGroupIndex < FGroups->Count())
    FActiveGroup = FGroups->Items(FLoadedActiveGroupIndex);
  // The painter has to exist before the styles are reset, because the defaults come from its view
  // info.
  GetPainter();
  GetDefaultStyles()->ResetToDefaults(true);
  CheckCollapseState();
  FInsideLoaded = false;
  // Invalidation is ignored during loading, so one full rebuild is asked for at the end.
  InvalidateAll(ctRecreate);
}

// In the designer, the names of groups, items and styles that begin with the bar's old name follow
// the new one: after renaming NavBar1 to Menu, NavBar1Group1 becomes MenuGroup1. The old name is
// read before the inherited call replaces it.
void TdxCustomNavBar::SetName(const std::string& NewName) {
  const std::string Old = GetName();
  TcxControl::SetName(NewName);
  if (!GetComponentState().Contains(csDesigning) || Old.empty() || Old == NewName) return;
  auto Follow = [&](TComponent* C) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and skips components named by hand.
    if (C->GetName().rfind(Old, 0) != 0) return;
    try {
      C->SetName(NewName + C->GetName().substr(Old.size()));
    } catch (...) {
      // A name the owner refuses stays as it was.
    }
  };
  for (int I = 0; I < FGroups->Count(); ++I) Follow(FGroups->Items(I));
  for (int I = 0; I < FItems->Count(); ++I) Follow(FItems->Items(I));
  TdxNavBarStyleRepository* R = FOptionsStyle->GetCustomStyleRepository();
  for (int I = 0; I < R->Count(); ++I) Follow(R->Items(I));
}

void TdxCustomNavBar::Notification(TComponent* AComponent, TOperation Operation) {
  TcxControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHotGroup) FHotGroup = nullptr;
  if (AComponent == FPressedGroup) FPressedGroup = nullptr;
  // Goes through the setter and not just the pointer, so the change is announced unless the bar is
  // loading or being destroyed.
  if (AComponent == FActiveGroup) SetActiveGroup(nullptr);
}

// Lists children for writing in a fixed order: groups, items, styles, then the group controls.
// SetChildOrder counts on the first three. Only those owned by Root are listed, so components of
// another form are not written here.
void TdxCustomNavBar::GetChildren(TGetChildProc Proc, TComponent* Root) {
  auto Owned = [Root](TComponent* C) { return C->GetOwner() == Root; };
  for (int I = 0; I < FGroups->Count(); ++I)
    if (Owned(FGroups->Items(I))) Proc(FGroups->Items(I));
  for (int I = 0; I < FItems->Count(); ++I)
    if (Owned(FItems->Items(I))) Proc(FItems->Items(I));
  TdxNavBarStyleRepository* R = FOptionsStyle->GetCustomStyleRepository();
  for (int I = 0; I < R->Count(); ++I)
    if (Owned(R->Items(I))) Proc(R->Items(I));
  for (int I = 0; I < FGroups->Count(); ++I)
    if (TdxNavBarGroupControl* C = FGroups->Items(I)->GetControl())
      if (Owned(C)) Proc(C);
}

void TdxCustomNavBar::SetChildOrder(TComponent* Child, int Order) {
  // Order runs through the whole list of GetChildren, so the counts of the kinds before are taken
  // off. With 3 groups and 5 items, order 4 is item 1 and order 9 is style 1.
  if (auto* G = dynamic_cast<TdxNavBarGroup*>(Child))
    G->MoveToIndex(Order);
  else if (auto* I = dynamic_cast<TdxNavBarItem*>(Child))
    I->MoveToIndex(Order - FGroups->Count());
  else if (auto* S = dynamic_cast<TdxNavBarStyleItem*>(Child))
    S->MoveToIndex(Order - FGroups->Count() - FItems->Count());
  else
    TcxControl::SetChildOrder(Child, Order);
}

// ---- hit tests

TdxNavBarGroup* TdxCustomNavBar::GetGroupAtCaptionPos(POINT P) {
  // As in the hit tests that follow, a bar without a view finds nothing.
  TdxNavBarViewInfo* V = GetViewInfo();
  return V ? V->GetGroupAtCaptionPos(P) : nullptr;
}
TdxNavBarItemLink* TdxCustomNavBar::GetLinkAtSelectedPos(POINT P) {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V ? V->GetLinkAtSelectedPos(P) : nullptr;
}
TdxNavBarItemLink* TdxCustomNavBar::GetLinkAtPos(POINT P) {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V ? V->GetLinkAtPos(P) : nullptr;
}
bool TdxCustomNavBar::IsPtTopScrollButton(POINT P) {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V && V->IsPtTopScrollButton(P);
}
bool TdxCustomNavBar::IsPtBottomScrollButton(POINT P) {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V && V->IsPtBottomScrollButton(P);
}
bool TdxCustomNavBar::IsTopScrollButtonVisible() {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V && V->IsTopScrollButtonVisible();
}
bool TdxCustomNavBar::IsBottomScrollButtonVisible() {
  TdxNavBarViewInfo* V = GetViewInfo();
  return V && V->IsBottomScrollButtonVisible();
}

// ---- mouse

void TdxCustomNavBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  POINT P{X, Y};
  TdxNavBarAccessibilityHelperRef Found;
  // The element under the mouse is looked up before the click is handled, as the handling may
  // scroll or rebuild the layout. Scroll buttons are left out, so using them does not move the
  // keyboard focus.
  if (!IsPtTopScrollButton(P) && !IsPtBottomScrollButton(P) && HandleAllocated())
    Found = ObtainNavBarAccessibilityHelper(ObjectAtPoint(GetAccessibilityHelper(), ClientToScreen(P)));
  TcxObjectLinkGuard Link(this);
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (!Link.Alive()) return;
  // Kept for the group handlers, which look for a double click in it at design time, and the point
  // for measuring the drag distance in MouseMove.
  FMouseDownShift = Shift;
  FMousePoint = P;
  if (TdxNavBarController* C = GetController()) C->MouseDown(Button, Shift, P);
  // The focus moves last, and only when the handlers left the bar alive and the element still
  // accepts it.
  if (Link.Alive() && Found && Found->GetNavBarHelper()->CanFocus(false))
    SetFocusedAccessibleObject(Found->GetNavBarHelper());
}

void TdxCustomNavBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // The release that ends a drag belongs to the drag, not to a click on what lies below.
  if (IsDragging()) return;
  TcxObjectLinkGuard Link(this);
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!Link.Alive()) return;
  FMousePoint = POINT{X, Y};
  if (TdxNavBarController* C = GetController()) C->MouseUp(Button, Shift, POINT{X, Y});
  if (!Link.Alive()) return;
  // The pressed state is cleared after the controller has compared it with the place of the
  // release.
  FMouseDownShift = {};
  FPressedGroup = nullptr;
  FPressedLink = nullptr;
  FMouseDownGroup = nullptr;
  FMouseDownLink = nullptr;
}

void TdxCustomNavBar::MouseMove(TShiftState Shift, int X, int Y) {
  // Stored before the early return, because the scroll timer reads it to find out whether the
  // mouse is still on a button.
  FLastMousePoint = POINT{X, Y};
  TdxNavBarPainter* P = GetPainter();
  // Without a current layout the rectangles are out of date, so hit tests would point to the wrong
  // elements.
  if (!P || !P->IsLayoutCurrent() || InDesignMode()) return;
  // The scroll buttons are repainted on each move, as their look depends on where the mouse is.
  if (IsTopScrollButtonVisible() || IsBottomScrollButtonVisible()) {
    P->SetChanged(ctRedraw);
    P->InvalidateScrollButtons();
  }
  bool Source =
      (AllowDragGroup() && FMouseDownGroup) || (AllowDragLink() && FMouseDownLink && FMouseDownLink->IsEnabled());
  // A drag starts only beyond 3 pixels in either direction, so a slightly shaky click stays a
  // click: pressed at x 50, moving to 53 does nothing and 54 starts it. A disabled link cannot be
  // dragged.
  if (Source && Shift.Contains(ssLeft) && (std::abs(X - FMousePoint.x) > 3 || std::abs(Y - FMousePoint.y) > 3)) {
    FMouseDownShift = {};
    FDragStarted = true;
    SetDragMode(dmAutomatic);
    BeginDrag(true);
    // The move that starts a drag is not handed to the controller as an ordinary move.
    return;
  }
  TcxObjectLinkGuard Link(this);
  TcxControl::MouseMove(Shift, X, Y);
  if (!Link.Alive()) return;
  if (TdxNavBarController* C = GetController()) C->MouseMove(Shift, POINT{X, Y});
}

void TdxCustomNavBar::MouseEnterHook(TControl* Control) {
  TcxControl::MouseEnterHook(Control);
  InvalidateAll(ctRedraw);
}

void TdxCustomNavBar::MouseLeaveHook(TControl* Control) {
  // A point outside the client area, so the next timer tick finds no scroll button under the mouse
  // and stops.
  FLastMousePoint = POINT{-1, -1};
  FHotGroup = nullptr;
  FHotLink = nullptr;
  if (TdxNavBarDragObject* D = dxNavBarDragObject()) D->ApplyActionToTarget();
  TcxControl::MouseLeaveHook(Control);
  if (TdxNavBarController* C = GetController()) C->MouseLeave();
  InvalidateAll(ctRecalc);
}

bool TdxCustomNavBar::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (!HandleAllocated()) return false;
  RECT W;
  GetWindowRect(GetHandle(), &W);
  // MousePos is in screen coordinates, hence the comparison with the window rectangle. False
  // leaves the wheel to others when the bar cannot scroll.
  if (!PtInRect(&W, MousePos) || !FScrollBar->GetVisible()) return false;
  HWND Under = WindowFromPoint(MousePos);
  // A control inside a group gets the wheel first if it can scroll by itself. The bar and its own
  // scroll bar are excepted, since those mean the bar.
  if (Under && Under != GetHandle() && Under != FScrollBar->GetControl()->GetHandle() && IsChild(GetHandle(), Under)) {
    SCROLLINFO SI{sizeof(SCROLLINFO), SIF_ALL};
    // The maximum is inclusive: a range of 0 to 99 with a page of 20 can scroll, while a page of
    // 100 shows it all and the bar scrolls instead.
    if (GetScrollInfo(Under, SB_VERT, &SI) && SI.nPage != 0 && SI.nMax >= static_cast<int>(SI.nPage)) {
      if (TWinControl* C = TWinControl::FindControl(Under)) {
        // The delta goes in the high word as 16 bits, so -120 is passed as 0xFF88. A framework
        // control tells through the result whether it used the wheel; for other windows it is
        // taken as used.
        TMessage M{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(WheelDelta))),
                   MAKELPARAM(MousePos.x, MousePos.y), 0};
        C->DefaultHandler(M);
        return M.Result == 1;
      }
      SendMessageW(Under, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(WheelDelta))),
                   MAKELPARAM(MousePos.x, MousePos.y));
      return true;
    }
  }
  // Each wheel message moves one line, or one page with Ctrl, whatever the size of the delta; only
  // its sign is used.
  bool Ctrl = Shift.Contains(ssCtrl);
  TScrollCode Code = WheelDelta > 0 ? (Ctrl ? scPageUp : scLineUp) : (Ctrl ? scPageDown : scLineDown);
  int Pos = FScrollBar->Position();
  FScrollBar->Scroll(FScrollBar.get(), Code, Pos);
  return true;
}

void TdxCustomNavBar::ScrollBarScrolled(TObject*, TScrollCode, int&) {
  InvalidateAll(ctRecalc);
  // Paints at once instead of waiting for the queue, so the content keeps up while the thumb is
  // dragged.
  if (HandleAllocated()) UpdateWindow(GetHandle());
}

// ---- reactions

void TdxCustomNavBar::DoGroupHotTrack(TdxNavBarGroup* Group) {
  // A redraw is needed for the old group, the new one or both; going from none to none repaints
  // nothing. The event runs even with a null group, which tells that the mouse left.
  if (FHotGroup) InvalidateAll(ctRecalc);
  FHotGroup = Group;
  if (Group) InvalidateAll(ctRecalc);
  OnGroupHotTrack(this, Group);
}

void TdxCustomNavBar::DoLinkHotTrack(TdxNavBarItemLink* Link) {
  if (FHotLink) InvalidateAll(ctRecalc);
  // The order is the same as for groups: the pointer is changed before the event, so the handler
  // sees the new state.
  FHotLink = Link;
  if (Link) InvalidateAll(ctRecalc);
  OnLinkHotTrack(this, Link);
}

void TdxCustomNavBar::DoGroupMouseDown(TdxNavBarGroup* Group) {
  // In the designer a single click selects, and only a double click acts as a click would at run
  // time. DoGroupMouseUp makes the same test, so press and release agree.
  if (InDesignMode() && !FMouseDownShift.Contains(ssDouble)) return;
  FMouseDownGroup = FPressedGroup = Group;
  OnGroupPress(this, Group);
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoGroupMouseUp(TdxNavBarGroup* Group) {
  if (InDesignMode() && !FMouseDownShift.Contains(ssDouble)) return;
  FMouseDownGroup = nullptr;
  TcxObjectLinkGuard Link(this);
  TcxObjectLinkGuard GroupLink(Group);
  // A handler on the group itself takes the place of the bar's handler; the two do not both run.
  if (Group->OnClick)
    Group->OnClick(Group);
  else
    OnGroupClick(this, Group);
  if (!Link.Alive()) return;
  // The click handler may have freed the group or the bar, so the group is toggled only if both
  // still exist.
  if (GroupLink.Alive() && GetViewInfo()) GetViewInfo()->ToggleGroup(Group);
  FPressedGroup = nullptr;
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoLinkMouseDown(TdxNavBarItemLink* Link) {
  if (InDesignMode()) return;
  // Recorded even for a disabled link, which then gets neither the pressed state nor the press
  // event.
  FMouseDownLink = Link;
  TdxNavBarGroup* G = Link->Group();
  if (G && G->GetSelectedLink()) InvalidateAll(ctRecalc);
  if (Link->IsEnabled()) {
    FPressedLink = Link;
    OnLinkPress(this, Link);
    InvalidateAll(ctRecalc);
  }
}

void TdxCustomNavBar::DoLinkMouseUp(TdxNavBarItemLink* Link) {
  FMouseDownLink = nullptr;
  if (!Link->IsEnabled()) return;
  // The click may run user code that destroys the bar, so the state is reset only if the bar
  // survived.
  TcxObjectLinkGuard Guard(this);
  if (TdxNavBarController* C = GetController()) C->DoLinkClick(this, Link);
  if (!Guard.Alive()) return;
  FPressedLink = nullptr;
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoTopScrollButtonDown() {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!V || (V->GetTopScrollButtonState() & nsDisabled)) return;
  // At most one of the two buttons counts as held, so the other one is cleared first.
  FBottomHeld = false;
  FTopHeld = true;
  FScrollTimer->SetEnabled(true);
  // The first step comes at once; the timer adds one link for each further tick while the button
  // is held. DoBottomScrollButtonDown is the mirror image with plus one.
  if (TdxNavBarGroup* G = GetActiveGroup()) G->SetTopVisibleLinkIndex(G->GetTopVisibleLinkIndex() - 1);
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoBottomScrollButtonDown() {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (!V || (V->GetBottomScrollButtonState() & nsDisabled)) return;
  FTopHeld = false;
  FBottomHeld = true;
  FScrollTimer->SetEnabled(true);
  if (TdxNavBarGroup* G = GetActiveGroup()) G->SetTopVisibleLinkIndex(G->GetTopVisibleLinkIndex() + 1);
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoTopScrollButtonUp() {
  FTopHeld = false;
  // Stops the repetition; the steps already made stay.
  FScrollTimer->SetEnabled(false);
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::DoBottomScrollButtonUp() {
  FBottomHeld = false;
  FScrollTimer->SetEnabled(false);
  InvalidateAll(ctRecalc);
}

void TdxCustomNavBar::ScrollTimerTick(TObject*) {
  TdxNavBarPainter* P = GetPainter();
  // Links moved by the last step may have hidden or moved the buttons, so the layout is brought up
  // to date before the hit tests.
  if (P && !P->IsLayoutCurrent()) P->PrepareBitmap();
  // What is held is worked out anew from the last mouse position: sliding off the button stops the
  // scrolling, and sliding onto the other one reverses it.
  FTopHeld = IsPtTopScrollButton(FLastMousePoint);
  FBottomHeld = IsPtBottomScrollButton(FLastMousePoint);
  TdxNavBarViewInfo* V = GetViewInfo();
  TdxNavBarGroup* G = GetActiveGroup();
  if (FTopHeld) {
    // At the end of the list the button is disabled and no step is made, so the top index does not
    // run past the first link; the bottom button is tested the same way.
    if (G && V && !(V->GetTopScrollButtonState() & nsDisabled))
      G->SetTopVisibleLinkIndex(G->GetTopVisibleLinkIndex() - 1);
  } else if (FBottomHeld) {
    if (G && V && !(V->GetBottomScrollButtonState() & nsDisabled))
      G->SetTopVisibleLinkIndex(G->GetTopVisibleLinkIndex() + 1);
  } else {
    FScrollTimer->SetEnabled(false);
  }
  InvalidateAll(ctRecalc);
}

// ---- messages

void TdxCustomNavBar::HandleHintShow(TMessage& Message) {
  auto* Info = reinterpret_cast<THintInfo*>(Message.LParam);
  bool Show = false;
  if (Info && GetController()) GetController()->PrepareHintShow(*Info, Show);
  // For this message zero means that the hint may be shown and any other value holds it back, so
  // without a controller no hint appears.
  Message.Result = Show ? 0 : 1;
}

// An accelerator acts like releasing the mouse on the element. Groups are searched before links,
// so a letter used by both goes to the group; a disabled link is passed over and the message goes
// on to the inherited handling.
void TdxCustomNavBar::HandleDialogChar(TMessage& Message) {
  TdxNavBarViewInfo* V = GetViewInfo();
  if (V && CanFocus()) {
    auto Char = static_cast<wchar_t>(Message.WParam);
    if (TdxNavBarGroup* G = V->FindGroupWithAccel(Char)) {
      DoGroupMouseUp(G);
      Message.Result = 1;
      return;
    }
    if (TdxNavBarItemLink* L = V->FindLinkWithAccel(Char)) {
      if (L->IsEnabled()) {
        DoLinkMouseUp(L);
        Message.Result = 1;
        return;
      }
    }
  }
  TcxControl::Dispatch(Message);
}

void TdxCustomNavBar::HandleSetCursor(TMessage& Message) {
  // Borders and design mode keep the usual cursor.
  if (LOWORD(Message.LParam) != HTCLIENT || InDesignMode()) {
    TcxControl::Dispatch(Message);
    return;
  }
  // The controller's cursor comes first, for example over its own sizing areas or not at all; then
  // that of the hot group, then that of the hot link. A setting of crDefault means that no special
  // cursor is wanted.
  HCURSOR Cur = GetController() ? GetController()->GetCursor() : nullptr;
  if (!Cur && FHotGroup && GetHotTrackedGroupCursor() != crDefault)
    Cur = Screen->GetCursors(GetHotTrackedGroupCursor());
  if (!Cur && FHotLink && GetHotTrackedLinkCursor() != crDefault) Cur = Screen->GetCursors(GetHotTrackedLinkCursor());
  if (Cur) {
    ::SetCursor(Cur);
    // A result of 1 tells Windows that the cursor is set, so the parent does not change it again.
    Message.Result = 1;
    return;
  }
  TcxControl::Dispatch(Message);
}

void TdxCustomNavBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HINTSHOW:
      HandleHintShow(Message);
      return;
    case CM_DIALOGCHAR:
      HandleDialogChar(Message);
      return;
    case WM_SETCURSOR:
      HandleSetCursor(Message);
      return;
    case WM_GETDLGCODE:
      TcxControl::Dispatch(Message);
      // Added after the inherited answer, so its flags are kept. Without this flag a dialog would
      // use the arrow keys to move between controls and KeyDown would not see them.
      Message.Result |= DLGC_WANTARROWS;
      return;
    case WM_VSCROLL: {
      TcxControl::Dispatch(Message);
      // The position sits in the high word and so has 16 bits; the low word holds the scroll code,
      // which is used directly as the framework's scroll code.
      int Pos = HIWORD(Message.WParam);
      FScrollBar->Scroll(FScrollBar.get(), static_cast<TScrollCode>(LOWORD(Message.WParam)), Pos);
      return;
    }
    case CM_SYSCOLORCHANGE:
    case WM_SYSCOLORCHANGE:
      TcxControl::Dispatch(Message);
      // Colours taken from the system are read again before the redraw, which would otherwise use
      // the old ones.
      if (FPainter) FPainter->GetViewInfo()->RefreshColors();
      InvalidateAll(ctRedraw);
      return;
    default:
      break;
  }
  TcxControl::Dispatch(Message);
}

// ---- publishing

namespace {

// The custom-draw slots, in the order the bar publishes their shortcuts.
template <class D>
using TSlotOf = D TdxNavBarCustomDrawEvents::*;

// Publishes one custom-draw slot under a name on the bar. The accessor returns a reference into
// the bar's event object, so the shortcut and the slot's own path are the same handler and cannot
// differ.
template <class D>
void PublishCustomDrawShortcut(TPublisher<TdxNavBar>& P, const char* Slot, TSlotOf<D> Member) {
  P.EventAt<D>(std::string("OnCustomDraw") + Slot, [Member](TdxNavBar* B) -> D& {
     return B->GetOnCustomDraw()->*Member;
   }).Stored(false);
}

}  // namespace

// The shortcuts read and write inside the option objects, whose own paths store
// the values: the shortcuts are read (older forms set them) and never written twice.
SONVELT_PUBLISHED(TdxNavBar, P) {
  using B = TdxNavBar;
  using E = TdxNavBarCustomDrawEvents;
  P.Integer("ActiveGroupIndex", &B::GetActiveGroupIndex, &B::SetActiveGroupIndex).NoDefault();
  P.Enum("BorderStyle", &B::GetBorderStyle, &B::SetBorderStyle, {"bsNone", "bsSingle"}).Default(bsNone);
  // As the platform's controls: written only when it does not follow the parent.
  P.Boolean("Ctl3D", &B::GetCtl3D, &B::SetCtl3D).Stored([](B* Bar) { return !Bar->GetParentCtl3D(); });
  P.Object("Cursors", &B::GetCursors);
  P.Integer("DragCopyCursor", &B::GetDragCopyCursor, &B::SetDragCopyCursor)
      .Idents(NavBarCursorIdent, NavBarIdentCursor)
      .Stored(false);
  P.Integer("HotTrackedGroupCursor", &B::GetHotTrackedGroupCursor, &B::SetHotTrackedGroupCursor)
      .Idents(NavBarCursorIdent, NavBarIdentCursor)
      .Stored(false);
  P.Integer("HotTrackedLinkCursor", &B::GetHotTrackedLinkCursor, &B::SetHotTrackedLinkCursor)
      .Idents(NavBarCursorIdent, NavBarIdentCursor)
      .Stored(false);
  P.Integer("View", &B::GetView, &B::SetView).Default(0);
  P.Object("ViewStyle", &B::GetViewStyle);
  P.Object("OptionsBehavior", &B::GetOptionsBehavior);
  P.Object("OptionsImage", &B::GetOptionsImage);
  P.Object("OptionsStyle", &B::GetOptionsStyle);
  P.Object("OptionsView", &B::GetOptionsView);
  P.Set("DragDropFlags", &B::GetDragDropFlags, &B::SetDragDropFlags,
        {"fAllowDragLink", "fAllowDropLink", "fAllowDragGroup", "fAllowDropGroup"})
      .Stored(false);
  P.Boolean("ShowGroupsHint", &B::GetShowGroupsHint, &B::SetShowGroupsHint).Stored(false);
  P.Boolean("ShowLinksHint", &B::GetShowLinksHint, &B::SetShowLinksHint).Stored(false);
  P.Boolean("ShowGroupCaptions", &B::GetShowGroupCaptions, &B::SetShowGroupCaptions).Stored(false);
  P.Boolean("ShowSpecialGroup", &B::GetShowSpecialGroup, &B::SetShowSpecialGroup).Stored(false);
  P.Integer("SpaceBetweenGroups", &B::GetSpaceBetweenGroups, &B::SetSpaceBetweenGroups).Stored(false);
  P.Boolean("AllowSelectLinks", &B::GetAllowSelectLinks, &B::SetAllowSelectLinks).Stored(false);
  P.Boolean("EachGroupHasSelectedLink", &B::GetEachGroupHasSelectedLink, &B::SetEachGroupHasSelectedLink).Stored(false);
  P.Integer("NavigationPaneMaxVisibleGroups", &B::GetNavigationPaneMaxVisibleGroups,
            &B::SetNavigationPaneMaxVisibleGroups)
      .Stored(false);
  P.Boolean("NavigationPaneOverflowPanelUseSmallImages", &B::GetNavigationPaneOverflowPanelUseSmallImages,
            &B::SetNavigationPaneOverflowPanelUseSmallImages)
      .Stored(false);
  P.Boolean("ShowNavigationPaneOverflowPanelHints", &B::GetShowNavigationPaneOverflowPanelHints,
            &B::SetShowNavigationPaneOverflowPanelHints)
      .Stored(false);
  P.Component("LargeImages", &B::GetLargeImages, &B::SetLargeImages).Stored(false);
  P.Component("SmallImages", &B::GetSmallImages, &B::SetSmallImages).Stored(false);
  P.Object("DefaultStyles", &B::GetDefaultStyles).Stored(false);
  // The place in this list is the index given to GetBarStyle and SetBarStyle: StyleHint is 1 and
  // StyleButton is 4. A changed order would attach names to the wrong styles, and the loop below
  // expects exactly eight.
  const char* const StyleNames[] = {
      "StyleBackground",       "StyleHint",          "StyleDropTargetGroup",     "StyleDropTargetLink", "StyleButton",
      "StyleButtonHotTracked", "StyleButtonPressed", "StyleNavigationPaneHeader"};
  // The index is captured by value, because the accessors are used long after the loop has ended.
  for (int I = 0; I < 8; ++I)
    P.Component(
         StyleNames[I], [I](B* Bar) { return Bar->GetBarStyle(I); },
         [I](B* Bar, TdxNavBarStyleItem* V) { Bar->SetBarStyle(I, V); })
        .Stored(false);
  P.Object("OnCustomDraw", &B::GetOnCustomDraw);
  PublishCustomDrawShortcut(P, "Background", &E::Background);
  PublishCustomDrawShortcut(P, "BottomScrollButton", &E::BottomScrollButton);
  PublishCustomDrawShortcut(P, "GroupCaption", &E::GroupCaption);
  PublishCustomDrawShortcut(P, "GroupClientBackground", &E::GroupClientBackground);
  PublishCustomDrawShortcut(P, "GroupClientForeground", &E::GroupClientForeground);
  PublishCustomDrawShortcut(P, "GroupHint", &E::GroupHint);
  PublishCustomDrawShortcut(P, "Link", &E::Link);
  PublishCustomDrawShortcut(P, "LinkHint", &E::LinkHint);
  PublishCustomDrawShortcut(P, "NavigationPaneHeader", &E::NavigationPaneHeader);
  PublishCustomDrawShortcut(P, "NavigationPaneOverflowPanel", &E::NavigationPaneOverflowPanel);
  PublishCustomDrawShortcut(P, "NavigationPaneOverflowPanelHint", &E::NavigationPaneOverflowPanelHint);
  PublishCustomDrawShortcut(P, "NavigationPaneSplitter", &E::NavigationPaneSplitter);
  PublishCustomDrawShortcut(P, "TopScrollButton", &E::TopScrollButton);
  P.Event("OnActiveGroupChanged", &B::OnActiveGroupChanged);
  P.Event("OnActiveGroupChanging", &B::OnActiveGroupChanging);
  P.Event("OnCalcGroupClientHeight", &B::OnCalcGroupClientHeight);
  P.Event("OnCalcGroupHintRect", &B::OnCalcGroupHintRect);
  P.Event("OnCalcLinkHintRect", &B::OnCalcLinkHintRect);
  P.Event("OnCalcNavigationPaneOverflowPanelHintRect", &B::OnCalcNavigationPaneOverflowPanelHintRect);
  P.Event("OnGetGroupHint", &B::OnGetGroupHint);
  P.Event("OnGetLinkHint", &B::OnGetLinkHint);
  P.Event("OnGroupClick", &B::OnGroupClick);
  P.Event("OnGroupHotTrack", &B::OnGroupHotTrack);
  P.Event("OnGroupPress", &B::OnGroupPress);
  P.Event("OnLinkClick", &B::OnLinkClick);
  P.Event("OnLinkHotTrack", &B::OnLinkHotTrack);
  P.Event("OnLinkPress", &B::OnLinkPress);
  P.Event("OnNavigationPaneCollapsed", &B::OnNavigationPaneCollapsed);
  P.Event("OnNavigationPaneExpanded", &B::OnNavigationPaneExpanded);
  P.Event("CustomDrawEvents", &B::CustomDrawEvents);
}

namespace {
// The comma expression registers the class while statics are set up and yields true, which gives
// the call a place outside any function.
const bool Registered = (RegisterClass(TdxNavBar::StaticClass()), true);
}
