/*
 * Holds the option objects of the navigation bar and carries their changes to it. A setter that
 * affects the display compares, stores and then requests a redraw, recalculation or rebuild from
 * the bar, while purely behavioural values are just stored. Assign copies from an object of the
 * same class and hands any other source to the base class. The published tables expose the
 * properties by name, mostly through the same setters. Image options take another route: they
 * watch the image lists they refer to and report through OnChange.
 */
#include "suite/navbar/NavBarOptions.h"

#include <algorithm>

#include "framework/Published.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarConsts.h"
#include "suite/navbar/NavBarViewInfo.h"

TPersistent* TdxNavBarPersistent::GetOwner() const { return FNavBar; }

// Without a bar the request is dropped, so the view setters also work on an option object that has
// no bar.
void TdxNavBarPersistent::Request(TdxNavBarChangeType Change) {
  if (FNavBar) FNavBar->InvalidateAll(Change);
}

namespace {
template <class T>
T* SameClass(TPersistent* Source) {
  // Gives null both for a null source and for an unrelated class, and either then goes to the
  // inherited Assign. An object of a derived class is accepted too.
  return dynamic_cast<T*>(Source);
}
}  // namespace

// ---- view options

void TdxNavBarCommonViewOptions::SetShowGroupCaptions(bool Value) {
  // Leaving early on an equal value spares the bar a rebuild, which also keeps an Assign between
  // equal objects quiet.
  if (FShowGroupCaptions == Value) return;
  FShowGroupCaptions = Value;
  Request(ctRecreate);
}

void TdxNavBarCommonViewOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarCommonViewOptions>(Source))
    SetShowGroupCaptions(S->FShowGroupCaptions);
  else
    TdxNavBarPersistent::Assign(Source);
}

SONVELT_PUBLISHED(TdxNavBarCommonViewOptions, P) {
  P.Boolean("ShowGroupCaptions", &TdxNavBarCommonViewOptions::GetShowGroupCaptions,
            &TdxNavBarCommonViewOptions::SetShowGroupCaptions)
      .Default(true);
}

void TdxNavBarExplorerBarViewOptions::SetShowSpecialGroup(bool Value) {
  if (FShowSpecialGroup == Value) return;
  FShowSpecialGroup = Value;
  Request(ctRecreate);
}

void TdxNavBarExplorerBarViewOptions::SetSpaceBetweenGroups(int Value) {
  // Clamped before the comparison, so setting -5 when 0 is stored becomes 0, counts as no change
  // and requests nothing.
  Value = std::max(0, Value);
  if (FSpaceBetweenGroups == Value) return;
  FSpaceBetweenGroups = Value;
  // Spacing moves groups without adding or removing any, so it asks for less than the special
  // group option does.
  Request(ctRecalc);
}

void TdxNavBarExplorerBarViewOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarExplorerBarViewOptions>(Source)) {
    SetShowSpecialGroup(S->FShowSpecialGroup);
    SetSpaceBetweenGroups(S->FSpaceBetweenGroups);
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarExplorerBarViewOptions, P) {
  P.Boolean("ShowSpecialGroup", &TdxNavBarExplorerBarViewOptions::GetShowSpecialGroup,
            &TdxNavBarExplorerBarViewOptions::SetShowSpecialGroup)
      .Default(false);
  // Written through the setter, so a negative value arriving by this route is raised to 0 as well.
  P.Integer("SpaceBetweenGroups", &TdxNavBarExplorerBarViewOptions::GetSpaceBetweenGroups,
            &TdxNavBarExplorerBarViewOptions::SetSpaceBetweenGroups)
      .Default(0);
}

void TdxNavBarNavigationPaneViewOptions::SetMaxVisibleGroups(int Value) {
  // Every negative number is folded into -1, the published default: -7 is stored as -1. Zero stays
  // a separate value.
  Value = std::max(-1, Value);
  if (FMaxVisibleGroups == Value) return;
  FMaxVisibleGroups = Value;
  Request(ctRecreate);
}

// Generates one setter per flag with the usual compare, store and request steps. The third
// argument is the kind of change, so each option states how much of the view it affects.
#define DX_PANE_FLAG(Name, Field, Change)                          \
  void TdxNavBarNavigationPaneViewOptions::Set##Name(bool Value) { \
    if (Field == Value) return;                                    \
    Field = Value;                                                 \
    Request(Change);                                               \
  }
DX_PANE_FLAG(OverflowPanelUseSmallImages, FOverflowPanelUseSmallImages, ctRecreate)
DX_PANE_FLAG(ShowActiveGroupCaptionWhenCollapsed, FShowActiveGroupCaptionWhenCollapsed, ctRecalc)
DX_PANE_FLAG(ShowHeader, FShowHeader, ctRecreate)
DX_PANE_FLAG(ShowOverflowPanel, FShowOverflowPanel, ctRecreate)
#undef DX_PANE_FLAG

void TdxNavBarNavigationPaneViewOptions::Assign(TPersistent* Source) {
  // Goes through the setters, so each option that differs sends its own request to the bar; equal
  // ones send none.
  if (auto* S = SameClass<TdxNavBarNavigationPaneViewOptions>(Source)) {
    SetMaxVisibleGroups(S->FMaxVisibleGroups);
    SetOverflowPanelUseSmallImages(S->FOverflowPanelUseSmallImages);
    SetShowActiveGroupCaptionWhenCollapsed(S->FShowActiveGroupCaptionWhenCollapsed);
    SetShowHeader(S->FShowHeader);
    SetShowOverflowPanel(S->FShowOverflowPanel);
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarNavigationPaneViewOptions, P) {
  using O = TdxNavBarNavigationPaneViewOptions;
  P.Integer("MaxVisibleGroups", &O::GetMaxVisibleGroups, &O::SetMaxVisibleGroups).Default(-1);
  P.Boolean("OverflowPanelUseSmallImages", &O::GetOverflowPanelUseSmallImages, &O::SetOverflowPanelUseSmallImages)
      .Default(true);
  P.Boolean("ShowActiveGroupCaptionWhenCollapsed", &O::GetShowActiveGroupCaptionWhenCollapsed,
            &O::SetShowActiveGroupCaptionWhenCollapsed)
      .Default(false);
  P.Boolean("ShowHeader", &O::GetShowHeader, &O::SetShowHeader).Default(true);
  P.Boolean("ShowOverflowPanel", &O::GetShowOverflowPanel, &O::SetShowOverflowPanel).Default(true);
}

// Each part gets the bar itself and not this object, so its requests go straight to the bar.
TdxNavBarViewOptions::TdxNavBarViewOptions(TdxCustomNavBar* ANavBar)
    : TdxNavBarPersistent(ANavBar),
      FCommon(TdxNavBarCommonViewOptions::Create(ANavBar)),
      FExplorerBar(TdxNavBarExplorerBarViewOptions::Create(ANavBar)),
      FNavigationPane(TdxNavBarNavigationPaneViewOptions::Create(ANavBar)) {}

void TdxNavBarViewOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarViewOptions>(Source)) {
    // Copies the contents into the existing parts. The pointers are not exchanged, so each part
    // keeps its own bar and references to it stay valid.
    FCommon->Assign(S->FCommon.get());
    FExplorerBar->Assign(S->FExplorerBar.get());
    FNavigationPane->Assign(S->FNavigationPane.get());
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarViewOptions, P) {
  // Only a getter is given: the part can be edited in place but not replaced.
  P.Object("Common", &TdxNavBarViewOptions::GetCommon);
  P.Object("ExplorerBar", &TdxNavBarViewOptions::GetExplorerBar);
  P.Object("NavigationPane", &TdxNavBarViewOptions::GetNavigationPane);
}

// ---- behaviour options

void TdxNavBarCommonBehaviorOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarCommonBehaviorOptions>(Source)) {
    // Plain copies without a request, since none of these three values goes through a setter that
    // notifies the bar here.
    FDragDropFlags = S->FDragDropFlags;
    FShowGroupsHint = S->FShowGroupsHint;
    FShowLinksHint = S->FShowLinksHint;
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarCommonBehaviorOptions, P) {
  using O = TdxNavBarCommonBehaviorOptions;
  // The names carry no values of their own, so their position links them to the flags; a new flag
  // has to be added in matching order.
  P.Set("DragDropFlags", &O::GetDragDropFlags, &O::SetDragDropFlags,
        {"fAllowDragLink", "fAllowDropLink", "fAllowDragGroup", "fAllowDropGroup"})
      .Default(dxNavBarDefaultDragDropFlags);
  P.Boolean("ShowGroupsHint", &O::GetShowGroupsHint, &O::SetShowGroupsHint).Default(false);
  P.Boolean("ShowLinksHint", &O::GetShowLinksHint, &O::SetShowLinksHint).Default(false);
}

void TdxNavBarNavigationPaneBehaviorOptions::SetCollapsible(bool Value) {
  if (FCollapsible == Value) return;
  // Stored before SetCollapsed is called, because that method refuses to collapse while this flag
  // is false.
  FCollapsible = Value;
  TdxCustomNavBar* Bar = GetNavBar();
  TdxNavBarViewInfo* VI = Bar ? Bar->GetViewInfo() : nullptr;
  // Turning the option on collapses a bar that is already too narrow: with a minimum of 100, a
  // width of 60 collapses and 150 does not. Turning it off expands the bar at any width, and so
  // does a missing bar or view info.
  SetCollapsed(Value && VI && Bar->GetWidth() < VI->MinExpandedWidth());
  // At width 0 the comparison above holds for any positive minimum, so the bar is also asked to
  // check the state itself.
  if (Bar && Bar->GetWidth() == 0) Bar->CheckCollapseState();
  Request(ctRecalc);
}

void TdxNavBarNavigationPaneBehaviorOptions::SetCollapsed(bool Value) {
  // Collapsing needs FCollapsible, but expanding is accepted without it; SetCollapsible relies on
  // that when it turns the option off.
  if (FCollapsed == Value || (Value && !FCollapsible)) return;
  FCollapsed = Value;
  TdxCustomNavBar* Bar = GetNavBar();
  // The width is remembered only on collapsing, and not while the component is loading, when the
  // current width may not be final.
  if (Value && Bar && !Bar->GetComponentState().Contains(csLoading)) {
    TdxNavBarViewInfo* VI = Bar->GetViewInfo();
    // Remembers at least the minimum expanded width: with a minimum of 100, a bar 40 wide records
    // 100 and one 180 wide records 180. Without a view info the current width is taken. This
    // happens before the rebuild is requested.
    Bar->SetOriginalWidth(std::max(Bar->GetWidth(), VI ? VI->MinExpandedWidth() : 0));
  }
  Request(ctRecreate);
}

void TdxNavBarNavigationPaneBehaviorOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarNavigationPaneBehaviorOptions>(Source)) {
    FAdjustWidthByPopup = S->FAdjustWidthByPopup;
    FAllowCustomizing = S->FAllowCustomizing;
    SetCollapsed(S->FCollapsed);
    SetCollapsible(S->FCollapsible);
    FShowOverflowPanelHints = S->FShowOverflowPanelHints;
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarNavigationPaneBehaviorOptions, P) {
  using O = TdxNavBarNavigationPaneBehaviorOptions;
  P.Boolean("AdjustWidthByPopup", &O::GetAdjustWidthByPopup, &O::SetAdjustWidthByPopup).Default(false);
  P.Boolean("AllowCustomizing", &O::GetAllowCustomizing, &O::SetAllowCustomizing).Default(true);
  // Listed before Collapsed because SetCollapsed ignores true until the bar is collapsible;
  // applied in this order, a collapsed state is accepted.
  P.Boolean("Collapsible", &O::GetCollapsible, &O::SetCollapsible).Default(false);
  P.Boolean("Collapsed", &O::GetCollapsed, &O::SetCollapsed).Default(false);
  P.Boolean("ShowOverflowPanelHints", &O::GetShowOverflowPanelHints, &O::SetShowOverflowPanelHints).Default(true);
}

void TdxNavBarSideBarBehaviorOptions::SetAllowSelectLinks(bool Value) {
  if (FAllowSelectLinks == Value) return;
  FAllowSelectLinks = Value;
  // Turning the option off clears the selection before the redraw, so no link stays marked.
  // Turning it on leaves the selection as it is.
  if (!Value && GetNavBar()) GetNavBar()->DeselectLinks();
  Request(ctRedraw);
}

void TdxNavBarSideBarBehaviorOptions::SetEachGroupHasSelectedLink(bool Value) {
  if (FEachGroupHasSelectedLink == Value) return;
  FEachGroupHasSelectedLink = Value;
  // A selection kept per group has no place once this is off, so it is cleared here too;
  // AllowSelectLinks itself is not touched.
  if (!Value && GetNavBar()) GetNavBar()->DeselectLinks();
  Request(ctRedraw);
}

void TdxNavBarSideBarBehaviorOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarSideBarBehaviorOptions>(Source)) {
    SetAllowSelectLinks(S->FAllowSelectLinks);
    SetEachGroupHasSelectedLink(S->FEachGroupHasSelectedLink);
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarSideBarBehaviorOptions, P) {
  using O = TdxNavBarSideBarBehaviorOptions;
  P.Boolean("AllowSelectLinks", &O::GetAllowSelectLinks, &O::SetAllowSelectLinks).Default(false);
  P.Boolean("EachGroupHasSelectedLink", &O::GetEachGroupHasSelectedLink, &O::SetEachGroupHasSelectedLink)
      .Default(false);
}

TdxNavBarBehaviorOptions::TdxNavBarBehaviorOptions(TdxCustomNavBar* ANavBar)
    : TdxNavBarPersistent(ANavBar),
      FCommon(TdxNavBarCommonBehaviorOptions::Create(ANavBar)),
      FNavigationPane(TdxNavBarNavigationPaneBehaviorOptions::Create(ANavBar)),
      FSideBar(TdxNavBarSideBarBehaviorOptions::Create(ANavBar)) {}

void TdxNavBarBehaviorOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarBehaviorOptions>(Source)) {
    // Each part copies by its own rules, so the collapse and selection setters with their side
    // effects run here as well.
    FCommon->Assign(S->FCommon.get());
    FNavigationPane->Assign(S->FNavigationPane.get());
    FSideBar->Assign(S->FSideBar.get());
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarBehaviorOptions, P) {
  P.Object("Common", &TdxNavBarBehaviorOptions::GetCommon);
  P.Object("NavigationPane", &TdxNavBarBehaviorOptions::GetNavigationPane);
  P.Object("SideBar", &TdxNavBarBehaviorOptions::GetSideBar);
}

// ---- images

TdxNavBarImageOptions::TdxNavBarImageOptions(TPersistent* AOwner) : TdxNavBarNexusPersistent(AOwner) {
  // One link per slot, not one for the object, so that a list used in two slots has a separate
  // registration for each and clearing one leaves the other working.
  for (auto& L : FLinks) {
    L = std::make_unique<TChangeLink>();
    L->OnChange = Bind(this, &TdxNavBarImageOptions::ListChanged);
  }
}

TdxNavBarImageOptions::~TdxNavBarImageOptions() {
  // The links are freed with this object while the image lists may live on, so each list must let
  // go of its link first.
  for (int I = 0; I < 6; ++I)
    if (FLists[I]) FLists[I]->UnRegisterChanges(FLinks[I].get());
}

void TdxNavBarImageOptions::SetList(TKind Kind, TCustomImageList* Value) {
  if (FLists[Kind] == Value) return;
  if (FLists[Kind]) {
    // The old list loses this slot's link at once, but the watch on the component is shared by all
    // slots and needs the check that follows.
    FLists[Kind]->UnRegisterChanges(FLinks[Kind].get());
    bool StillUsed = false;
    // The slot being changed still holds the old list here, so it is left out of the count. If one
    // list serves as both ikSmall and ikHotSmall, clearing ikSmall finds it in the other slot and
    // keeps the watch.
    for (int I = 0; I < 6; ++I) StillUsed |= I != Kind && FLists[I] == FLists[Kind];
    if (!StillUsed) Notificator()->UnwatchComponent(FLists[Kind]);
  }
  FLists[Kind] = Value;
  if (Value) {
    Value->RegisterChanges(FLinks[Kind].get());
    // The watch leads to FreeNotification when the list is destroyed, without which the slot would
    // keep a dangling pointer.
    Notificator()->WatchComponent(Value);
  }
  OnChange(this);
}

// Empties every slot that held the component, without stopping at the first, as one list can fill
// several. The links are not unregistered because the list is going away, and clearing the slots
// keeps the destructor from touching it. OnChange is raised once, however many slots were cleared.
void TdxNavBarImageOptions::FreeNotification(TComponent* Component) {
  bool Any = false;
  for (int I = 0; I < 6; ++I)
    if (FLists[I] == Component) {
      FLists[I] = nullptr;
      Any = true;
    }
  if (Any) OnChange(this);
}

void TdxNavBarImageOptions::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarImageOptions>(Source)) {
    // Shares the source's lists and does not copy images. SetList moves registrations and watches
    // along, and raises OnChange for each slot that differs.
    for (TKind K : {ikSmall, ikLarge, ikHotSmall, ikHotLarge, ikDisabledSmall, ikDisabledLarge})
      SetList(K, S->FLists[K]);
  } else {
    TdxNavBarNexusPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarImageOptions, P) {
  using O = TdxNavBarImageOptions;
  // Each name is paired with the TKind value equal to its index, so the order must follow the
  // enumeration, not the order used in Assign. A new kind also means changing the loops that run
  // to 6.
  const char* Names[] = {"DisabledLargeImages", "DisabledSmallImages", "HotLargeImages",
                         "HotSmallImages",      "LargeImages",         "SmallImages"};
  for (int I = 0; I < 6; ++I) {
    auto K = static_cast<O::TKind>(I);
    // K is captured by value, since the accessors are used after the loop variable is gone.
    P.Component(
        Names[I], [K](O* S) { return S->GetList(K); }, [K](O* S, TCustomImageList* V) { S->SetList(K, V); });
  }
}

// ---- cursors

TCursor TdxNavBarCursors::GetCursor() const { return GetNavBar()->GetCursor(); }
// This cursor and the drag cursor live in the bar itself, so these accessors need a bar; unlike
// Request, they do not test for null.
void TdxNavBarCursors::SetCursor(TCursor Value) { GetNavBar()->SetCursor(Value); }
TCursor TdxNavBarCursors::GetDragCursor() const { return GetNavBar()->GetDragCursor(); }
void TdxNavBarCursors::SetDragCursor(TCursor Value) { GetNavBar()->SetDragCursor(Value); }

void TdxNavBarCursors::Assign(TPersistent* Source) {
  if (auto* S = SameClass<TdxNavBarCursors>(Source)) {
    // Passes through the bars on both sides: the source's bar is read and this object's bar is
    // written. The three cursors without a bar property are copied as fields.
    SetCursor(S->GetCursor());
    FDragCopyCursor = S->FDragCopyCursor;
    SetDragCursor(S->GetDragCursor());
    FHotTrackedGroupCursor = S->FHotTrackedGroupCursor;
    FHotTrackedLinkCursor = S->FHotTrackedLinkCursor;
  } else {
    TdxNavBarPersistent::Assign(Source);
  }
}

SONVELT_PUBLISHED(TdxNavBarCursors, P) {
  using O = TdxNavBarCursors;
  P.Integer("Cursor", &O::GetCursor, &O::SetCursor).Default(crDefault).Idents(NavBarCursorIdent, NavBarIdentCursor);
  P.Integer("DragCursor", &O::GetDragCursor, &O::SetDragCursor)
      .Default(dxcrDrag)
      .Idents(NavBarCursorIdent, NavBarIdentCursor);
  P.Integer("DragCopyCursor", &O::GetDragCopyCursor, &O::SetDragCopyCursor)
      .Default(dxcrDragCopy)
      .Idents(NavBarCursorIdent, NavBarIdentCursor);
  P.Integer("HotTrackedGroupCursor", &O::GetHotTrackedGroupCursor, &O::SetHotTrackedGroupCursor)
      .Default(crDefault)
      .Idents(NavBarCursorIdent, NavBarIdentCursor);
  P.Integer("HotTrackedLinkCursor", &O::GetHotTrackedLinkCursor, &O::SetHotTrackedLinkCursor)
      .Default(dxcrLinks)
      .Idents(NavBarCursorIdent, NavBarIdentCursor);
}

// ---- custom draw

void TdxNavBarCustomDrawEvents::Assign(TPersistent* Source) {
  auto* S = SameClass<TdxNavBarCustomDrawEvents>(Source);
  if (!S) {
    TdxNavBarPersistent::Assign(Source);
    return;
  }
  // Copies the handlers themselves, so both objects then call the same code. No request is sent,
  // so assigning handlers does not repaint the bar by itself.
  Background = S->Background;
  BottomScrollButton = S->BottomScrollButton;
  TopScrollButton = S->TopScrollButton;
  GroupCaption = S->GroupCaption;
  GroupClientBackground = S->GroupClientBackground;
  GroupClientForeground = S->GroupClientForeground;
  GroupHint = S->GroupHint;
  Link = S->Link;
  LinkHint = S->LinkHint;
  NavigationPaneHeader = S->NavigationPaneHeader;
  NavigationPaneSplitter = S->NavigationPaneSplitter;
  NavigationPaneOverflowPanel = S->NavigationPaneOverflowPanel;
  NavigationPaneOverflowPanelHint = S->NavigationPaneOverflowPanelHint;
}

SONVELT_PUBLISHED(TdxNavBarCustomDrawEvents, P) {
  using O = TdxNavBarCustomDrawEvents;
  // Events are bound directly to the fields, with no setter between. A new event needs a line here
  // and another in Assign, or it would be published but lost on copying.
  P.Event("Background", &O::Background);
  P.Event("BottomScrollButton", &O::BottomScrollButton);
  P.Event("TopScrollButton", &O::TopScrollButton);
  P.Event("GroupCaption", &O::GroupCaption);
  P.Event("GroupClientBackground", &O::GroupClientBackground);
  P.Event("GroupClientForeground", &O::GroupClientForeground);
  P.Event("GroupHint", &O::GroupHint);
  P.Event("Link", &O::Link);
  P.Event("LinkHint", &O::LinkHint);
  P.Event("NavigationPaneHeader", &O::NavigationPaneHeader);
  P.Event("NavigationPaneSplitter", &O::NavigationPaneSplitter);
  P.Event("NavigationPaneOverflowPanel", &O::NavigationPaneOverflowPanel);
  P.Event("NavigationPaneOverflowPanelHint", &O::NavigationPaneOverflowPanelHint);
}
