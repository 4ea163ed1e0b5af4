// The bar's published settings in small persistent objects; each changed value
// becomes a change request of the bar. Also the cursor set and the custom-draw
// events.
#pragma once

#include <memory>

#include "framework/Canvas.h"
#include "framework/ControlTypes.h"
#include "framework/ImageList.h"
#include "framework/OwnedObject.h"
#include "framework/Persistent.h"
#include "suite/navbar/NavBarBase.h"
#include "suite/navbar/NavBarTypes.h"

// A persistent that belongs to one bar.
class TdxNavBarPersistent : public TPersistent {
  SONVELT_CLASS(TdxNavBarPersistent, TPersistent)
public:
  using TCreateArg = TdxCustomNavBar*;
  // The bar is kept as a plain pointer and is not owned, so it has to outlive this object.
  // GetNavBar hands the pointer out unchecked.
  explicit TdxNavBarPersistent(TdxCustomNavBar* ANavBar) : FNavBar(ANavBar) {}
  TdxCustomNavBar* GetNavBar() const { return FNavBar; }
  TPersistent* GetOwner() const override;

protected:
  // Protected, so that derived classes decide when a request is sent. Storing a value does not
  // send one by itself: a setter whose value affects the layout or the picture has to make the
  // call, while inline setters such as SetShowLinksHint only write their field.
  void Request(TdxNavBarChangeType Change);

private:
  TdxCustomNavBar* FNavBar;
};

class TdxNavBarCommonViewOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarCommonViewOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  bool GetShowGroupCaptions() const { return FShowGroupCaptions; }
  void SetShowGroupCaptions(bool Value);
  // Static and without an object to work on, so it can describe the class's properties but cannot
  // read or change the values of one bar.
  static void Publish(TPublisher<TdxNavBarCommonViewOptions>& P);

private:
  bool FShowGroupCaptions = true;
};

class TdxNavBarExplorerBarViewOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarExplorerBarViewOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  bool GetShowSpecialGroup() const { return FShowSpecialGroup; }
  void SetShowSpecialGroup(bool Value);
  int GetSpaceBetweenGroups() const { return FSpaceBetweenGroups; }
  void SetSpaceBetweenGroups(int Value);
  static void Publish(TPublisher<TdxNavBarExplorerBarViewOptions>& P);

private:
  bool FShowSpecialGroup = false;
  int FSpaceBetweenGroups = 0;
};

// The four switches and the group limit are independent fields. For example,
// GetOverflowPanelUseSmallImages still returns its stored value while FShowOverflowPanel is false,
// so a reader has to combine the flags itself.
class TdxNavBarNavigationPaneViewOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarNavigationPaneViewOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  int GetMaxVisibleGroups() const { return FMaxVisibleGroups; }
  void SetMaxVisibleGroups(int Value);
  bool GetOverflowPanelUseSmallImages() const { return FOverflowPanelUseSmallImages; }
  void SetOverflowPanelUseSmallImages(bool Value);
  bool GetShowActiveGroupCaptionWhenCollapsed() const { return FShowActiveGroupCaptionWhenCollapsed; }
  void SetShowActiveGroupCaptionWhenCollapsed(bool Value);
  bool GetShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);
  bool GetShowOverflowPanel() const { return FShowOverflowPanel; }
  void SetShowOverflowPanel(bool Value);
  static void Publish(TPublisher<TdxNavBarNavigationPaneViewOptions>& P);

private:
  // Starts at -1, which cannot be a real number of groups. Code that reads the limit before it has
  // been set must therefore cope with a negative value and not use it directly as a count or an
  // index.
  int FMaxVisibleGroups = -1;
  bool FOverflowPanelUseSmallImages = true;
  bool FShowActiveGroupCaptionWhenCollapsed = false;
  bool FShowHeader = true;
  bool FShowOverflowPanel = true;
};

// Joins the three view parts under one parent and holds no setting of its own. A reader goes
// through the part, for example GetNavigationPane()->GetShowHeader().
class TdxNavBarViewOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarViewOptions, TdxNavBarPersistent)
public:
  // Declared here instead of inherited because the parts have to be created too, and each of their
  // constructors needs the bar.
  explicit TdxNavBarViewOptions(TdxCustomNavBar* ANavBar);
  void Assign(TPersistent* Source) override;
  // The parent keeps ownership, so a caller must neither delete the part nor use it after the
  // parent is gone. The getter is const, yet the part it returns can still be changed through the
  // pointer.
  TdxNavBarCommonViewOptions* GetCommon() const { return FCommon.get(); }
  TdxNavBarExplorerBarViewOptions* GetExplorerBar() const { return FExplorerBar.get(); }
  TdxNavBarNavigationPaneViewOptions* GetNavigationPane() const { return FNavigationPane.get(); }
  static void Publish(TPublisher<TdxNavBarViewOptions>& P);

private:
  TOwned<TdxNavBarCommonViewOptions> FCommon;
  TOwned<TdxNavBarExplorerBarViewOptions> FExplorerBar;
  TOwned<TdxNavBarNavigationPaneViewOptions> FNavigationPane;
};

// Initial value of FDragDropFlags: links and groups can both be dragged and dropped until
// SetDragDropFlags replaces the whole set. To switch off one flag, read the set, remove the flag
// and write the rest back.
inline constexpr TdxNavBarDragDropFlags dxNavBarDefaultDragDropFlags{fAllowDragLink, fAllowDropLink, fAllowDragGroup,
                                                                     fAllowDropGroup};

class TdxNavBarCommonBehaviorOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarCommonBehaviorOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  TdxNavBarDragDropFlags GetDragDropFlags() const { return FDragDropFlags; }
  // Only stores the set and sends no request, so the call alone neither recalculates nor redraws
  // the bar. The same goes for the other setters written inline in the behavior classes.
  void SetDragDropFlags(TdxNavBarDragDropFlags Value) { FDragDropFlags = Value; }
  bool GetShowGroupsHint() const { return FShowGroupsHint; }
  void SetShowGroupsHint(bool Value) { FShowGroupsHint = Value; }
  bool GetShowLinksHint() const { return FShowLinksHint; }
  void SetShowLinksHint(bool Value) { FShowLinksHint = Value; }
  static void Publish(TPublisher<TdxNavBarCommonBehaviorOptions>& P);

private:
  TdxNavBarDragDropFlags FDragDropFlags = dxNavBarDefaultDragDropFlags;
  bool FShowGroupsHint = false;
  bool FShowLinksHint = false;
};

class TdxNavBarNavigationPaneBehaviorOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarNavigationPaneBehaviorOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  bool GetAdjustWidthByPopup() const { return FAdjustWidthByPopup; }
  void SetAdjustWidthByPopup(bool Value) { FAdjustWidthByPopup = Value; }
  bool GetAllowCustomizing() const { return FAllowCustomizing; }
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  bool GetCollapsible() const { return FCollapsible; }
  void SetCollapsible(bool Value);
  // Returns the stored flag alone and does not look at FCollapsible, so code that depends on both
  // has to ask for both.
  bool GetCollapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value);
  bool GetShowOverflowPanelHints() const { return FShowOverflowPanelHints; }
  void SetShowOverflowPanelHints(bool Value) { FShowOverflowPanelHints = Value; }
  static void Publish(TPublisher<TdxNavBarNavigationPaneBehaviorOptions>& P);

private:
  bool FAdjustWidthByPopup = false;
  bool FAllowCustomizing = true;
  bool FCollapsible = false;
  bool FCollapsed = false;
  bool FShowOverflowPanelHints = true;
};

class TdxNavBarSideBarBehaviorOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarSideBarBehaviorOptions, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  bool GetAllowSelectLinks() const { return FAllowSelectLinks; }
  void SetAllowSelectLinks(bool Value);
  // Independent of FAllowSelectLinks: this getter can return true while selecting links is
  // switched off.
  bool GetEachGroupHasSelectedLink() const { return FEachGroupHasSelectedLink; }
  void SetEachGroupHasSelectedLink(bool Value);
  static void Publish(TPublisher<TdxNavBarSideBarBehaviorOptions>& P);

private:
  bool FAllowSelectLinks = false;
  bool FEachGroupHasSelectedLink = false;
};

class TdxNavBarBehaviorOptions : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarBehaviorOptions, TdxNavBarPersistent)
public:
  explicit TdxNavBarBehaviorOptions(TdxCustomNavBar* ANavBar);
  void Assign(TPersistent* Source) override;
  TdxNavBarCommonBehaviorOptions* GetCommon() const { return FCommon.get(); }
  TdxNavBarNavigationPaneBehaviorOptions* GetNavigationPane() const { return FNavigationPane.get(); }
  TdxNavBarSideBarBehaviorOptions* GetSideBar() const { return FSideBar.get(); }
  static void Publish(TPublisher<TdxNavBarBehaviorOptions>& P);

private:
  // The parts are owned here, and the getters lend them out. Members are destroyed in reverse
  // order of declaration, so the side bar part goes first and the common part last.
  TOwned<TdxNavBarCommonBehaviorOptions> FCommon;
  TOwned<TdxNavBarNavigationPaneBehaviorOptions> FNavigationPane;
  TOwned<TdxNavBarSideBarBehaviorOptions> FSideBar;
};

// Six image lists, not owned; a destroyed list empties every property holding it.
class TdxNavBarImageOptions : public TdxNavBarNexusPersistent {
  SONVELT_CLASS(TdxNavBarImageOptions, TdxNavBarNexusPersistent)
public:
  // The values serve as indexes into FLists and FLinks: ikDisabledLarge is 0, ikHotSmall is 3 and
  // ikSmall is 5. A new kind needs both arrays enlarged, and reordering the kinds changes which
  // slot each one means.
  enum TKind { ikDisabledLarge, ikDisabledSmall, ikHotLarge, ikHotSmall, ikLarge, ikSmall };
  explicit TdxNavBarImageOptions(TPersistent* AOwner);
  ~TdxNavBarImageOptions() override;
  void Assign(TPersistent* Source) override;
  // The kind is not range-checked, so it must be one of the enumerators. An unset slot gives null,
  // which callers have to expect; TdxNavBarPainter::DrawLink tests its list before using it.
  TCustomImageList* GetList(TKind Kind) const { return FLists[Kind]; }
  void SetList(TKind Kind, TCustomImageList* Value);
  static void Publish(TPublisher<TdxNavBarImageOptions>& P);
  TNotifyEvent OnChange;

protected:
  void FreeNotification(TComponent* Component) override;

private:
  // Passes this object as the sender, not the list that changed. A handler of OnChange therefore
  // learns that some list of this set changed, but not which one.
  void ListChanged(TObject* Sender) { OnChange(this); }
  // Borrowed pointers, all null at the start. Code here must not delete them, and a list that goes
  // away has to be taken out of each slot it occupies, as one list may fill several.
  TCustomImageList* FLists[6] = {};
  // One change link for each slot, under the same index as its list. Unlike the lists, the links
  // belong to this object and are deleted with it.
  std::unique_ptr<TChangeLink> FLinks[6];
};

class TdxNavBarCursors : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarCursors, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  // This cursor and the drag cursor have no field in the class, unlike the three below, so the
  // object cannot keep a separate value for them.
  TCursor GetCursor() const;
  void SetCursor(TCursor Value);
  TCursor GetDragCursor() const;
  void SetDragCursor(TCursor Value);
  TCursor GetDragCopyCursor() const { return FDragCopyCursor; }
  void SetDragCopyCursor(TCursor Value) { FDragCopyCursor = Value; }
  TCursor GetHotTrackedGroupCursor() const { return FHotTrackedGroupCursor; }
  void SetHotTrackedGroupCursor(TCursor Value) { FHotTrackedGroupCursor = Value; }
  TCursor GetHotTrackedLinkCursor() const { return FHotTrackedLinkCursor; }
  void SetHotTrackedLinkCursor(TCursor Value) { FHotTrackedLinkCursor = Value; }
  static void Publish(TPublisher<TdxNavBarCursors>& P);

private:
  TCursor FDragCopyCursor = -1119;
  TCursor FHotTrackedGroupCursor = crDefault;
  TCursor FHotTrackedLinkCursor = -1118;
};

using TdxNavBarCustomDrawEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawGroupEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarGroupViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawLinkEvent =
    TDelegate<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarLinkViewInfo* AViewInfo, bool& AHandled)>;
using TdxNavBarCustomDrawGroupHintEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarGroup* AGroup,
                                                         const std::string& AHint, const RECT& R, bool& AHandled)>;
using TdxNavBarCustomDrawLinkHintEvent = TDelegate<void(TObject* Sender, TCanvas* ACanvas, TdxNavBarItemLink* ALink,
                                                        const std::string& AHint, const RECT& R, bool& AHandled)>;

// The events are public members without setters, so assigning a handler sends no request and does
// not redraw the bar. The painter calls a handler with AHandled false and skips its own drawing of
// that step if the handler sets it to true. An unassigned event counts as not handled.
class TdxNavBarCustomDrawEvents : public TdxNavBarPersistent {
  SONVELT_CLASS(TdxNavBarCustomDrawEvents, TdxNavBarPersistent)
public:
  using TdxNavBarPersistent::TdxNavBarPersistent;
  void Assign(TPersistent* Source) override;
  TdxNavBarCustomDrawEvent Background;
  TdxNavBarCustomDrawEvent BottomScrollButton;
  TdxNavBarCustomDrawEvent TopScrollButton;
  // Raised only for groups whose caption is visible. The focus frame and the design selector are
  // drawn afterwards even if the handler sets AHandled.
  TdxNavBarCustomDrawGroupEvent GroupCaption;
  // Setting AHandled also drops the group border, because the painter draws the border in the same
  // branch as the background.
  TdxNavBarCustomDrawGroupEvent GroupClientBackground;
  // Stands for the links of the group. It is not raised for a group that hosts a control, since
  // the painter stops before this step.
  TdxNavBarCustomDrawGroupEvent GroupClientForeground;
  // The canvas is that of the hint window, not the bar's off-screen bitmap, and R is the window's
  // client rectangle.
  TdxNavBarCustomDrawGroupHintEvent GroupHint;
  TdxNavBarCustomDrawLinkEvent Link;
  TdxNavBarCustomDrawLinkHintEvent LinkHint;
  TdxNavBarCustomDrawEvent NavigationPaneHeader;
  TdxNavBarCustomDrawEvent NavigationPaneSplitter;
  TdxNavBarCustomDrawEvent NavigationPaneOverflowPanel;
  TdxNavBarCustomDrawGroupHintEvent NavigationPaneOverflowPanelHint;
  static void Publish(TPublisher<TdxNavBarCustomDrawEvents>& P);
};
