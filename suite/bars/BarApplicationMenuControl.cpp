/*
 * Runs the window of an application menu: it measures, places, paints and walks three groups of
 * links, namely the menu's items, the entries of a bar docked in the extra pane, and a row of
 * buttons. ShowAnimated fills the buttons and the pane from the links' owner and docks the pane,
 * so that their controls exist when CalcSize measures them. CalcSize stores the pane's width, and
 * RecalcLayout then splits the base menu's rectangle with it and places the buttons and the dock.
 * Keys go through WalkByKey or an accelerator search across all three groups before the base menu
 * sees them. The pane keeps a selection of its own, so KeyboardLink and SelectKeyboardLink treat
 * the two selections as one.
 */
#include "suite/bars/BarApplicationMenuControl.h"

#include <algorithm>

#include "framework/ControlTypes.h"
#include "framework/Font.h"
#include "framework/StringLists.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarExtraPane.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

namespace {
// The painter's border for one side; callers double it to cover both sides. Without a painter
// there is no frame.
int MenuFrameOf(const TCustomdxBarControl* W) {
  TdxBarPainter* P = W->GetPainter();
  return P ? P->MenuBorderTotal() : 0;
}

// A link without a control cannot be selected, so keyboard walks pass over links whose controls
// have not been created.
bool IsSelectableLink(TdxBarItemLink* L) { return L && L->GetControl() && L->GetControl()->CanSelect(); }

TdxBarAccessibilityHelper* HelperOf(TdxBarItemControl* Control) {
  return Control ? Control->GetIAccessibilityHelper() : nullptr;
}

// The height of the buttons row, its 4-pixel margins included; 0 without buttons.
int ButtonRowHeight(TdxBarItemLinks* Links) {
  // The tallest control sets the height: buttons 22 and 25 high give 25 + 8 = 33. Links without a
  // control add nothing, so the controls must be created before this is asked.
  int H = 0;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I)
    if (TdxBarItemControl* C = Links->GetShownLink(I)->GetControl()) H = std::max(H, C->Height());
  return H > 0 ? H + 8 : 0;
}
}  // namespace

TdxBarApplicationMenuControl::TdxBarApplicationMenuControl(TComponent* AOwner, TdxBarManager* Manager)
    : TdxBarSubMenuControl(AOwner) {
  SetBarManager(Manager);
  // Without a pane FExtraPaneBar and the dock control stay null, and the layout, key and
  // accessibility code below tests for that.
  if (Manager && !Manager->IsCustomizing()) CreateExtraPane();
  FButtonLinks.reset(TdxBarApplicationMenuButtonItemLinks::Create(Manager, nullptr));
  // The buttons' controls live in this window; the links must not free it.
  FButtonLinks->AdoptBarControl(this);
}

TdxBarApplicationMenuControl::~TdxBarApplicationMenuControl() = default;

void TdxBarApplicationMenuControl::CreateExtraPane() {
  TdxBarManager* M = GetBarManager();
  // Created without an owner, since FExtraPaneDockControl holds it and BeforeDestruction frees it.
  FExtraPaneDockControl.reset(TdxBarExtraPaneDockControl::Create(nullptr));
  FExtraPaneDockControl->SetDockAlign(dalNone);
  FExtraPaneDockControl->SetBarManager(M);
  FExtraPaneDockControl->SetParent(this);
  // The bar is added and set up under one update lock; the catch block releases it too, so an
  // exception does not leave the manager's bars locked.
  M->LockBarsUpdate();
  try {
    TdxBar* Bar = M->GetBars()->Add();
    // Stored at once, before the setters run. The pointer does not own by itself:
    // BeforeDestruction frees the bar explicitly.
    FExtraPaneBar = Bar;
    Bar->SetAllowQuickCustomizing(false);
    Bar->SetAllowCustomizing(false);
    Bar->SetNotDocking(TdxBarDockingStyles{dsNone});
    Bar->SetHidden(true);
    Bar->SetFont(GetFont());
    Bar->SetUseOwnFont(false);
  } catch (...) {
    M->UnlockBarsUpdate();
    throw;
  }
  M->UnlockBarsUpdate();
}

// Takes the parts down in order of dependence: the buttons' controls before their links, the
// pane's entries before their bar, the bar before the dock control it sits in, and all of them
// before the base class lets go of the window.
void TdxBarApplicationMenuControl::BeforeDestruction() {
  FPressedButton = nullptr;
  if (FButtonLinks) {
    DestroyItemControls();
    // Undoes the constructor's AdoptBarControl, so that freeing the links does not reach back to
    // this window.
    FButtonLinks->ForgetBarControl();
    FButtonLinks.reset();
  }
  FTotalLinks.reset();
  // The pane's generated entries go before their bar.
  if (TdxBarExtraPaneControl* Pane = ExtraPaneWindow()) Pane->DestroyItemControls();
  TdxBar* Bar = FExtraPaneBar;
  // Cleared before the bar is freed, so that ExtraPaneWindow and ExtraPaneLinks answer null if
  // anything asks for them meanwhile.
  FExtraPaneBar = nullptr;
  if (Bar) Free(Bar);
  FExtraPaneDockControl.reset();
  TdxBarSubMenuControl::BeforeDestruction();
}

// The interface is found by a cast of the links' owner, so a menu whose links belong to something
// else gets null and shows neither owner-supplied buttons nor entries.
IdxBarApplicationMenuOwner* TdxBarApplicationMenuControl::MenuOwner() const {
  TdxBarItemLinks* Links = GetItemLinks();
  return Links ? dynamic_cast<IdxBarApplicationMenuOwner*>(Links->GetLinksOwner()) : nullptr;
}

TdxBarExtraPaneControl* TdxBarApplicationMenuControl::ExtraPaneWindow() const {
  return FExtraPaneBar ? dynamic_cast<TdxBarExtraPaneControl*>(FExtraPaneBar->GetBarControl()) : nullptr;
}

TdxBarItemLinks* TdxBarApplicationMenuControl::ExtraPaneLinks() const {
  return FExtraPaneBar ? FExtraPaneBar->GetItemLinks() : nullptr;
}

// ---- layout

SIZE TdxBarApplicationMenuControl::CalcSize() {
  SIZE S = TdxBarSubMenuControl::CalcSize();
  // ButtonRowHeight reads the controls' heights; without controls the row would count as 0 high.
  for (int I = 0; I < FButtonLinks->ShownLinkCount(); ++I) FButtonLinks->GetShownLink(I)->CreateControl();
  // The width of the item list alone: a menu 230 wide with a side bar of 24 and a frame of 3
  // leaves 230 - 24 - 6 = 200.
  int Content = S.cx - GetSideBarWidth() - 2 * MenuFrameOf(this);
  // Reset first, so that a menu measured without a pane, or while customizing, does not keep the
  // width of an earlier call.
  FExtraPaneWidth = 0;
  if (IdxBarApplicationMenuOwner* Owner = MenuOwner(); Owner && FExtraPaneBar && !IsCustomizing()) {
    FExtraPaneWidth = ApplicationMenuExtraPaneWidth(Owner->ExtraPaneWidth(), Owner->ExtraPaneWidthRatio(), Content,
                                                    GetTextSize(), DefaultTextHeight());
    S.cx += FExtraPaneWidth;
    // The pane's entries are not cut off below a shorter item list.
    int Pane = ExtraPaneContentHeight();
    S.cy = std::max<LONG>(S.cy, Pane + 2 * MenuFrameOf(this) + DetachCaptionExtent() + MarkExtent());
  }
  // Added after the height comparison above, so the insets and the button row enlarge the menu
  // whichever of the list and the pane is taller.
  RECT Insets = ItemAreaInsets();
  S.cx += Insets.left + Insets.right;
  S.cy += Insets.top + Insets.bottom + ButtonRowHeight(FButtonLinks.get());
  return S;
}

// Adds up the controls' heights, so entries count only after DockExtraPane has created their
// controls.
int TdxBarApplicationMenuControl::ExtraPaneContentHeight() const {
  TdxBarItemLinks* Links = ExtraPaneLinks();
  TdxBarPainter* P = GetPainter();
  int H = 0;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    // A separator stands between entries, so a group that begins at the first entry adds none.
    // Without a painter 6 pixels are assumed.
    if (I > 0 && L->GetBeginGroup()) H += P ? P->MenuGroupSeparatorHeight() : 6;
    if (TdxBarItemControl* C = L->GetControl()) H += C->Height();
  }
  return H;
}

// The first argument to ApplicationMenuInsets is zero, so the result rests on the painter's
// margins and the scale alone; without a painter the insets are zero.
RECT TdxBarApplicationMenuControl::ItemAreaInsets() const {
  RECT Margins{0, 0, 0, 0};
  if (TdxBarPainter* P = GetPainter()) P->AppMenuMargins(Margins);
  return ApplicationMenuInsets(RECT{0, 0, 0, 0}, Margins, GetScaleRatio());
}

TdxBarApplicationMenuAreas TdxBarApplicationMenuControl::Areas() const {
  // The base version is named explicitly: this class's ItemsRect calls Areas, so a virtual call
  // here would never end.
  RECT Items = TdxBarSubMenuControl::ItemsRect();
  RECT Insets = ItemAreaInsets();
  int Row = ButtonRowHeight(FButtonLinks.get());
  // With a base bottom of 400, a bottom inset of 2 and a row of 30, the items end at 400 - 2 - 30
  // = 368 and the content, which includes the row, at 398.
  RECT Full{Items.left + Insets.left, Items.top + Insets.top, Items.right - Insets.right,
            Items.bottom - Insets.bottom - Row};
  RECT Content{Full.left, Full.top, Full.right, Full.bottom + Row};
  // A menu without a pane is passed as customizing, so the item list gives up no width to one.
  return ApplicationMenuAreas(Full, Content, FExtraPaneWidth, IsCustomizing() || !FExtraPaneBar);
}

RECT TdxBarApplicationMenuControl::ItemsRect() const { return Areas().Items; }

void TdxBarApplicationMenuControl::RecalcLayout() {
  // The base layout comes first because Areas builds on its rectangle. The two rectangles are
  // stored next, since PlaceButtons and PlaceExtraPaneDock read them from the fields.
  TdxBarSubMenuControl::RecalcLayout();
  TdxBarApplicationMenuAreas A = Areas();
  FButtonsRect = A.Buttons;
  FExtraPaneRect = A.ExtraPane;
  PlaceButtons();
  PlaceExtraPaneDock();
}

void TdxBarApplicationMenuControl::PlaceButtons() {
  // Old rectangles are dropped first, so a link that is skipped below does not stay clickable at
  // its former place.
  FButtonLinks->ClearLinkRects();
  std::vector<int> Widths;
  std::vector<TdxBarItemLink*> Links;
  for (int I = 0; I < FButtonLinks->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = FButtonLinks->GetShownLink(I);
    L->CreateControl();
    // A link without a control is left out of both lists, which keeps Rects[I] matched with
    // Links[I].
    if (!L->GetControl()) continue;
    Links.push_back(L);
    Widths.push_back(L->GetControl()->Width());
  }
  std::vector<RECT> Rects = PlaceApplicationMenuButtons(FButtonsRect, Widths);
  for (size_t I = 0; I < Links.size(); ++I) {
    Links[I]->SetDisplayRect(Rects[I]);
    // A button that did not fit has an empty rectangle and so no parts to lay out. Hit testing,
    // painting and NavigationGroups pass over it by the same emptiness.
    if (!IsRectEmpty(&Rects[I])) Links[I]->GetControl()->CalcPartRects();
  }
}

void TdxBarApplicationMenuControl::PlaceExtraPaneDock() {
  TdxBarExtraPaneDockControl* Dock = FExtraPaneDockControl.get();
  // Before the window has a handle the dock cannot be shown in it; the rectangle stays in
  // FExtraPaneRect for the next layout.
  if (!Dock || !HandleAllocated()) return;
  const RECT& R = FExtraPaneRect;
  if (IsRectEmpty(&R)) {
    Dock->SetVisible(false);
    return;
  }
  Dock->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  // Shows the dock's window without moving, resizing, reordering or activating it, so the menu
  // does not lose the activation to its own pane.
  if (Dock->HandleAllocated())
    SetWindowPos(Dock->GetHandle(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  Dock->SetVisible(true);
  // Rows are laid out last, when the dock has its new bounds and is visible.
  Dock->LayoutRows();
}

RECT TdxBarApplicationMenuControl::ExtraPaneScreenRect() {
  RECT R = FExtraPaneRect;
  if (IsRectEmpty(&R) || !HandleAllocated()) return RECT{0, 0, 0, 0};
  // Shifts the rectangle by the client area's screen origin and keeps its size: a pane at (200, 4)
  // in a client area at (500, 300) lands at (700, 304), an offset of (500, 300).
  POINT TopLeft = ClientPointToScreen(POINT{R.left, R.top});
  OffsetRect(&R, TopLeft.x - R.left, TopLeft.y - R.top);
  return R;
}

// On false Bounds is left as the caller passed it.
bool TdxBarApplicationMenuControl::GetChildMenuBounds(RECT& Bounds) {
  RECT R = ExtraPaneScreenRect();
  if (IsRectEmpty(&R)) return false;
  Bounds = R;
  return true;
}

TdxBarItemControl* TdxBarApplicationMenuControl::ItemControlAtPos(POINT ClientPoint) {
  // The item list is asked first, then the buttons. PtInRect finds no point in an empty rectangle,
  // so a button that did not fit is not hit.
  if (TdxBarItemControl* C = TdxBarSubMenuControl::ItemControlAtPos(ClientPoint)) return C;
  for (int I = 0; FButtonLinks && I < FButtonLinks->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = FButtonLinks->GetShownLink(I);
    RECT R = L->GetItemRect();
    if (L->GetControl() && PtInRect(&R, ClientPoint)) return L->GetControl();
  }
  return nullptr;
}

void TdxBarApplicationMenuControl::DestroyItemControls() {
  TdxBarSubMenuControl::DestroyItemControls();
  // BeforeDestruction resets the button links before the base class's own teardown, so a call
  // after that has just the menu's items to deal with.
  if (!FButtonLinks) return;
  FPressedButton = nullptr;
  // Goes over all links rather than the shown ones, so that a link no longer shown does not keep
  // its control.
  for (int I = 0; I < FButtonLinks->GetCount(); ++I) FButtonLinks->GetLink(I)->DestroyControl();
}

// ---- showing

void TdxBarApplicationMenuControl::FillButtonLinks() {
  IdxBarApplicationMenuOwner* Owner = MenuOwner();
  TdxBarApplicationMenuButtons* Buttons = Owner ? Owner->ApplicationMenuButtons() : nullptr;
  // The selection and the pressed button may refer to links that Clear is about to remove, so both
  // are dropped first.
  if (GetSelectedLink() && GetSelectedLink()->GetOwnerLinks() == FButtonLinks.get()) SetSelectedLink(nullptr);
  FPressedButton = nullptr;
  FButtonLinks->Clear();
  for (int I = 0; Buttons && I < Buttons->GetCount(); ++I)
    if (TdxBarApplicationMenuButtonItem* Internal = Buttons->GetButton(I)->GetInternalItem())
      FButtonLinks->AddItem(Internal);
}

void TdxBarApplicationMenuControl::FillExtraPaneLinks() {
  IdxBarApplicationMenuOwner* Owner = MenuOwner();
  TdxBarItemLinks* Links = ExtraPaneLinks();
  TdxBarExtraPaneListItem* List = Owner ? Owner->ExtraPaneListItem() : nullptr;
  if (!Links) return;
  // The entries are generated anew from the list's items.
  if (TdxBarExtraPaneControl* Pane = ExtraPaneWindow()) Pane->DestroyItemControls();
  // The bar's links should hold exactly the owner's list item. They are rebuilt only when that is
  // not so, which lets repeated showings keep the same link.
  if (Links->GetCount() != 1 || Links->GetLink(0)->GetItem() != List) {
    Links->Clear();
    if (List) Links->AddItem(List);
  }
  if (!List) return;
  TStrings* Items = List->GetItems();
  // The strings are replaced in one update, and EndUpdate runs on the exception path as well, so
  // the count of updates stays balanced. Each string carries its entry as its object.
  Items->BeginUpdate();
  try {
    Items->Clear();
    for (int I = 0; I < Owner->ExtraPaneEntryCount(); ++I)
      if (TdxBarExtraPaneEntry* Entry = Owner->ExtraPaneEntry(I)) Items->AddObject(Entry->DisplayText, Entry);
  } catch (...) {
    Items->EndUpdate();
    throw;
  }
  Items->EndUpdate();
}

void TdxBarApplicationMenuControl::DockExtraPane() {
  if (!FExtraPaneBar || !FExtraPaneDockControl) return;
  TdxBar* Bar = FExtraPaneBar;
  // The bar is docked and made visible before its window is asked for, since ExtraPaneWindow is
  // null until the bar shows. Creating the entries' controls here gives ExtraPaneContentHeight
  // something to measure.
  Bar->SetDockControl(FExtraPaneDockControl.get());
  Bar->SetBorderStyle(bbsNone);
  Bar->SetVisible(true);
  if (TdxBarExtraPaneControl* Pane = ExtraPaneWindow()) Pane->CreateItemControls();
}

void TdxBarApplicationMenuControl::ShowAnimated() {
  // The contents are renewed at each showing except while the menu is expanding or being
  // customized, when the present links stay.
  if (!IsExpanding() && !IsCustomizing() && MenuOwner()) {
    FillButtonLinks();
    FillExtraPaneLinks();
    // The dock is a child of this window, so the handle is made before the pane is docked.
    HandleNeeded();
    DockExtraPane();
  }
  TdxBarSubMenuControl::ShowAnimated();
}

// ---- painting

void TdxBarApplicationMenuControl::Paint() {
  TdxBarSubMenuControl::Paint();
  TdxBarPainter* P = GetPainter();
  // While the menu is animating only the base class paints; the buttons and the frame wait for a
  // later paint.
  if (!P || IsAnimating() || !HandleAllocated()) return;
  TcxCanvas* cx = GetPaintCanvas();
  for (int I = 0; I < FButtonLinks->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = FButtonLinks->GetShownLink(I);
    RECT R = L->GetItemRect();
    if (!IsRectEmpty(&R) && L->GetControl()) L->GetControl()->Paint(cx, R, PaintType());
  }
  // The frame goes round the items, the pane and the band, inside the content.
  RECT Area = ItemsRect(), Band = BandRect();
  // UnionRect ignores an empty rectangle, so without a pane the frame goes round the items alone.
  UnionRect(&Area, &Area, &FExtraPaneRect);
  if (GetSideBarWidth() > 0) UnionRect(&Area, &Area, &Band);
  RECT Content = GetClientRect();
  HDC DC = cx->DeviceContext();
  // The clipping set for the border is undone by RestoreDC and does not affect later drawing on
  // the same device context.
  int Saved = SaveDC(DC);
  IntersectClipRect(DC, Content.left, Content.top, Content.right, Content.bottom);
  P->DrawAppMenuBorder(this, DC, Area);
  RestoreDC(DC, Saved);
}

// ---- keys

std::vector<std::vector<TdxBarItemLink*>> TdxBarApplicationMenuControl::NavigationGroups() const {
  // There are three groups even when some are empty, in the order items, pane, buttons. GroupOf
  // returns these same indexes and NeighbourLink relies on them.
  std::vector<std::vector<TdxBarItemLink*>> Groups(3);
  TdxBarItemLinks* Sources[3] = {GetItemLinks(), ExtraPaneLinks(), FButtonLinks.get()};
  for (int G = 0; G < 3; ++G)
    for (int I = 0; Sources[G] && I < Sources[G]->ShownLinkCount(); ++I) {
      TdxBarItemLink* L = Sources[G]->GetShownLink(I);
      RECT R = L->GetItemRect();
      // The item list scrolls to an entry outside its visible part; the pane and
      // the buttons leave out for good what does not fit.
      if (G == 0 || !IsRectEmpty(&R)) Groups[static_cast<size_t>(G)].push_back(L);
    }
  return Groups;
}

int TdxBarApplicationMenuControl::GroupOf(TdxBarItemLink* Link) const {
  if (!Link) return -1;
  TdxBarItemLinks* Owner = Link->GetOwnerLinks();
  if (Owner == GetItemLinks()) return 0;
  // Without a pane ExtraPaneLinks is null, and a link without owner links would compare equal to
  // it, hence the test of Owner first.
  if (Owner && Owner == ExtraPaneLinks()) return 1;
  if (Owner == FButtonLinks.get()) return 2;
  return -1;
}

// The pane's window keeps its own selection, which is looked at first; the menu's counts only when
// the pane has none.
TdxBarItemLink* TdxBarApplicationMenuControl::KeyboardLink() const {
  TdxBarExtraPaneControl* Pane = ExtraPaneWindow();
  if (Pane && Pane->GetSelectedLink()) return Pane->GetSelectedLink();
  return GetSelectedLink();
}

void TdxBarApplicationMenuControl::SelectKeyboardLink(TdxBarItemLink* Link, bool ByTab) {
  TdxBarItemLink* Current = KeyboardLink();
  TdxBarAccessibilityHelper* Old = Current ? HelperOf(Current->GetControl()) : nullptr;
  TdxBarAccessibilityHelper* New = Link ? HelperOf(Link->GetControl()) : nullptr;
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  // Also the way to clear: a null link, or one without a control, has no helper, so the old
  // selection is let go and nothing takes its place.
  if (!New || !Nav) {
    if (Old) Old->Deselect(nullptr);
    return;
  }
  Nav->ChangeSelectedObject(ByTab, New, Old);
  // The controller finds a menu item through the menu's selection; a pane entry
  // is not the active window's, so it keeps that one itself.
  if (GroupOf(Link) == 1 && KeyboardLink() == Link) Nav->NoteSelection(New, New->ParentBarHelper());
}

void TdxBarApplicationMenuControl::SelectAndEnter(TdxBarItemLink* Link, bool ByMouse) {
  // Changing the selection can run code that destroys the window or the link. Both are watched,
  // and nothing more is done unless Link really became the selected one.
  TcxObjectLinkGuard Alive(this);
  TcxObjectLinkGuard LinkAlive(Link);
  SelectKeyboardLink(Link);
  if (!Alive.Alive() || !LinkAlive.Alive() || !Link->GetControl() || KeyboardLink() != Link) return;
  TdxBarItemControl* Control = Link->GetControl();
  if (ByMouse) {
    Control->SetSelectedByMouse(true);
    return;
  }
  // The key goes to the window that holds the control, which for a pane entry is the pane's and
  // not this one. SendMessageW returns after the key has been handled.
  TCustomdxBarControl* Window = Control->GetParent();
  if (Window && Window->HandleAllocated()) SendMessageW(Window->GetHandle(), WM_KEYDOWN, VK_RETURN, 0);
}

void TdxBarApplicationMenuControl::ChangeSelectedControl(TdxBarItemControl* Control) {
  TdxBarExtraPaneControl* Pane = ExtraPaneWindow();
  if (Control && Pane && Pane->GetSelectedLink()) {
    // The old entry is deselected through its helper, which is told what comes next; an entry
    // without a helper has the pane's selection cleared directly.
    if (TdxBarAccessibilityHelper* Old = HelperOf(Pane->SelectedItemControl()))
      Old->Deselect(HelperOf(Control));
    else
      Pane->SelectAndActivate(nullptr);
  }
  TdxBarSubMenuControl::ChangeSelectedControl(Control);
}

TdxBarItemLink* TdxBarApplicationMenuControl::NeighbourLink(TdxBarItemLink* Link, bool Forward) const {
  auto Groups = NavigationGroups();
  std::vector<std::vector<bool>> Flags(3);
  // The start when Link is null or not shown. Forward begins before the first item, at (0, -1), so
  // the first step can reach (0, 0); backward begins at (0, 0), so the first step wraps to the end
  // of an earlier group.
  TdxBarApplicationMenuPosition From{0, Forward ? -1 : 0};
  for (size_t G = 0; G < 3; ++G)
    for (size_t I = 0; I < Groups[G].size(); ++I) {
      Flags[G].push_back(IsSelectableLink(Groups[G][I]));
      if (Groups[G][I] == Link) From = TdxBarApplicationMenuPosition{static_cast<int>(G), static_cast<int>(I)};
    }
  TdxBarApplicationMenuPosition To = ApplicationMenuStep(Flags, From, Forward);
  // ApplicationMenuStep returns its start when nothing can be selected, which may be (0, -1) or a
  // place in an empty group, so the result is checked before it is used as an index.
  if (To.Group < 0 || To.Index < 0 || To.Index >= static_cast<int>(Groups[static_cast<size_t>(To.Group)].size()))
    return nullptr;
  TdxBarItemLink* L = Groups[static_cast<size_t>(To.Group)][static_cast<size_t>(To.Index)];
  return IsSelectableLink(L) ? L : nullptr;
}

// Copies the shown links of the three groups into one list, so that the ordinary accelerator
// search can run across them, and translates the result back through the source link. Callers get
// a real link, not a copy, as the copies last only until the next call.
TdxBarItemLink* TdxBarApplicationMenuControl::FindAcceleratorLink(WORD Key, TShiftState Shift, TdxBarItemLink* Start) {
  if (!FTotalLinks) FTotalLinks.reset(TdxBarSubMenuControlItemLinks::Create(GetBarManager(), nullptr));
  FTotalLinks->Clear();
  TdxBarItemLink* StartCopy = nullptr;
  TdxBarItemLinks* Sources[3] = {GetItemLinks(), ExtraPaneLinks(), FButtonLinks.get()};
  for (TdxBarItemLinks* Source : Sources)
    for (int I = 0; Source && I < Source->ShownLinkCount(); ++I) {
      TdxBarItemLink* L = Source->GetShownLink(I);
      if (!L->GetItem()) continue;
      TdxBarItemLink* Copy = FTotalLinks->AddItem(L->GetItem());
      // The copy needs the link's own caption, since the accelerator may be defined there and not
      // in the item.
      Copy->SetUserCaption(L->GetUserCaption());
      Copy->SetUserDefine(L->GetUserDefine());
      Copy->SetSourceLink(L);
      // The search starts from a copy, so Start is matched to its own; a null or hidden Start
      // leaves StartCopy null.
      if (L == Start) StartCopy = Copy;
    }
  TdxBarItemLink* Found = FTotalLinks->FindLinkByAccelerator(Key, Shift, StartCopy);
  return Found ? Found->GetSourceLink() : nullptr;
}

bool TdxBarApplicationMenuControl::WalkByKey(WORD Key, TShiftState Shift) {
  TdxBarItemLink* Current = KeyboardLink();
  TdxBarItemControl* Selected = Current ? Current->GetControl() : nullptr;
  bool PaneSelected = GroupOf(Current) == 1;
  // Key is this function's own copy, so a Tab turned into Up or Down here is still a Tab to the
  // caller.
  if (PaneSelected) Key = ExtraPaneKey(Key, Shift.Contains(ssShift));
  // Ctrl+Down is left to the other handlers, while Up walks with or without Ctrl.
  bool Walk = Key == VK_UP || (Key == VK_DOWN && !Shift.Contains(ssCtrl)) || Key == VK_TAB;
  // A selected control that wants the arrow keys keeps them, but not Tab, and not when the
  // selection is in the pane.
  if (!Walk || (Selected && Selected->WantsKey(Key) && Key != VK_TAB && !PaneSelected)) return false;
  StopAnimation();
  bool Forward = Key == VK_DOWN || (Key == VK_TAB && !Shift.Contains(ssShift));
  // With one selectable link the neighbour is the link itself and the selection stays put. The key
  // still counts as handled, so nobody else acts on it.
  if (TdxBarItemLink* Next = NeighbourLink(Current, Forward); Next && Next != Current)
    SelectKeyboardLink(Next, Key == VK_TAB);
  return true;
}

void TdxBarApplicationMenuControl::HandleKey(WORD Key, TShiftState Shift) {
  if (WalkByKey(Key, Shift)) return;
  TdxBarItemLink* Current = KeyboardLink();
  TdxBarItemControl* Selected = Current ? Current->GetControl() : nullptr;
  bool PaneSelected = GroupOf(Current) == 1;
  // A pane entry is not this window's selected item, so Enter clicks it here and does not go on to
  // the base class.
  if (PaneSelected && Key == VK_RETURN) {
    if (Selected) Selected->Click(false);
    return;
  }
  if (IsCharacterKey(Key) && !(Selected && Selected->WantsKey(Key))) {
    TdxBarItemLink* Found = FindAcceleratorLink(Key, Shift, Current);
    // A character that matches nothing, or a disabled item, ends here and is not passed to the
    // base class.
    if (!Found || !Found->GetControl() || !Found->GetItem() || !Found->GetItem()->GetEnabled()) return;
    // A shared accelerator only moves on to its next entry.
    TdxBarItemLink* Again = FindAcceleratorLink(Key, Shift, Found);
    // With accelerator F on entries A and B, the first F finds A and the second search finds B, so
    // A is merely selected; the next F moves to B. If F belongs to A alone, both searches give A
    // and it is run.
    if (Again && Again != Found)
      SelectKeyboardLink(Found);
    else
      SelectAndEnter(Found, false);
    return;
  }
  TdxBarSubMenuControl::HandleKey(Key, Shift);
}

// ---- messages

void TdxBarApplicationMenuControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP && FPressedButton) {
    TdxBarItemControl* C = FPressedButton;
    // Cleared before the base class handles the message, so a nested button release does not run
    // this branch again.
    FPressedButton = nullptr;
    // The casts to short keep coordinates left of or above the window negative: a low word of
    // 0xFFFB becomes -5.
    POINT P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
    TcxObjectLinkGuard Alive(this);
    TdxBarSubMenuControl::WndProc(Message);
    // The base handler may have destroyed the window or the button's control, so C is looked up
    // among the button links before it is used.
    if (!Alive.Alive() || !FButtonLinks->OwnsItemControl(C)) return;
    C->SetPressed(false);
    // The click counts only if the mouse is released over the button that was pressed.
    if (ItemControlAtPos(P) == C) C->Click(true);
    return;
  }
  TdxBarSubMenuControl::WndProc(Message);
  if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FButtonLinks && HandleAllocated()) {
    // The base presses a button of the row like an item; its release is handled here.
    POINT P{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
    TdxBarItemControl* C = ItemControlAtPos(P);
    // Remembered only if the base class really pressed it, so a button that did not take the press
    // gets no click on release.
    if (C && FButtonLinks->OwnsItemControl(C) && C->GetPressed()) FPressedButton = C;
  }
}

// ---- accessibility

TClass TdxBarApplicationMenuControl::AccessibilityHelperClass() const {
  return TdxBarApplicationMenuControlAccessibilityHelper::StaticClass();
}

TdxBarApplicationMenuControl* TdxBarApplicationMenuControlAccessibilityHelper::AppMenu() const {
  return OwnerAs<TdxBarApplicationMenuControl>();
}

// The extra child is counted by the dock control's existence, even while the dock is hidden.
int TdxBarApplicationMenuControlAccessibilityHelper::ChildCount() {
  TdxBarApplicationMenuControl* M = AppMenu();
  return TdxBarSubMenuControlAccessibilityHelper::ChildCount() + (M && M->GetExtraPaneDockControl() ? 1 : 0);
}

TcxAccessibilityHelper* TdxBarApplicationMenuControlAccessibilityHelper::ChildHelper(int Index) {
  int Base = TdxBarSubMenuControlAccessibilityHelper::ChildCount();
  TdxBarApplicationMenuControl* M = AppMenu();
  // The pane's site comes after the base menu's children: with 5 of those, index 5 is the site and
  // 0 to 4 go to the base class.
  if (Index == Base && M && M->GetExtraPaneDockControl())
    return M->GetExtraPaneDockControl()->GetIAccessibilityHelper();
  return TdxBarSubMenuControlAccessibilityHelper::ChildHelper(Index);
}

// The inverse of ChildHelper; both must put the site at the base class's child count.
int TdxBarApplicationMenuControlAccessibilityHelper::IndexOfChildHelper(TcxAccessibilityHelper* Child) {
  TdxBarApplicationMenuControl* M = AppMenu();
  if (M && M->GetExtraPaneDockControl() && Child == M->GetExtraPaneDockControl()->GetIAccessibilityHelper())
    return TdxBarSubMenuControlAccessibilityHelper::ChildCount();
  return TdxBarSubMenuControlAccessibilityHelper::IndexOfChildHelper(Child);
}

TdxBarItemLink* TdxBarApplicationMenuControlAccessibilityHelper::NeighbourLink(TdxBarItemLink* Link, bool Forward) {
  TdxBarApplicationMenuControl* M = AppMenu();
  return M ? M->NeighbourLink(Link, Forward) : nullptr;
}

// The call brings no shift state, so it is read from the keyboard. Keys that WalkByKey turns down
// go on to the base helper.
bool TdxBarApplicationMenuControlAccessibilityHelper::ProcessNavigationKey(WORD& Key) {
  // The menu walks its three groups itself, the pane's entries among them.
  if (TdxBarApplicationMenuControl* M = AppMenu(); M && M->WalkByKey(Key, KeyboardStateToShiftState())) return true;
  return TdxBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(Key);
}
