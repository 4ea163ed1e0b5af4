// The navigation bar: a side panel of groups whose captions open or expand,
// holding links to command items. Changes are only recorded (InvalidateAll) and
// carried out at the next paint, which rebuilds, recalculates and redraws into
// one off-screen bitmap that only grows; a paint with nothing pending only
// copies it. The View number picks a painter from the views registry; the
// painter owns the view info and the controller, replaced together.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Bitmap.h"
#include "framework/IniFiles.h"
#include "framework/OwnedObject.h"
#include "suite/common/SuiteControl.h"
#include "suite/common/SuiteTimer.h"
#include "suite/common/ThemeManager.h"
#include "suite/navbar/NavBarCollections.h"
#include "suite/navbar/NavBarOptions.h"
#include "suite/navbar/NavBarStyles.h"
#include "suite/navbar/NavBarTypes.h"

class TdxNavBarScrollBar;
class TdxNavBarDragObject;
class TDragObject;
struct THintInfo;

using TdxNavBarGroupEvent = TDelegate<void(TObject* Sender, TdxNavBarGroup* AGroup)>;
using TdxNavBarGroupChangingEvent = TDelegate<void(TObject* Sender, TdxNavBarGroup* ANewGroup, bool& AAllowChange)>;
using TdxNavBarLinkEvent = TDelegate<void(TObject* Sender, TdxNavBarItemLink* ALink)>;
using TdxNavBarCalcGroupHintRectEvent =
    TDelegate<void(TObject* Sender, TdxNavBarGroup* AGroup, TdxNavBarViewInfo* AViewInfo, RECT& R)>;
using TdxNavBarCalcLinkHintRectEvent =
    TDelegate<void(TObject* Sender, TdxNavBarItemLink* ALink, TdxNavBarViewInfo* AViewInfo, RECT& R)>;
using TdxNavBarCalcGroupClientHeightEvent =
    TDelegate<void(TObject* Sender, TdxNavBarGroupViewInfo* AViewInfo, int& AHeight)>;
using TdxNavBarCalcNavigationPaneOverflowPanelHintRectEvent =
    TDelegate<void(TObject* Sender, TObject* AObject, TdxNavBarViewInfo* AViewInfo, RECT& R)>;
using TdxNavBarGetGroupHintEvent = TDelegate<void(TObject* Sender, TdxNavBarGroup* AGroup, std::string& AHint)>;
using TdxNavBarGetLinkHintEvent = TDelegate<void(TObject* Sender, TdxNavBarItemLink* ALink, std::string& AHint)>;

// Elements that the mouse, a drag or the keyboard touches are remembered as plain pointers into
// the groups and links the bar holds, so an element has to be reported as removed before it is
// freed. The painter, the collections, the option objects and the bitmap are owned through TOwned
// fields, and their getters lend a pointer that the caller must not delete.
class TdxCustomNavBar : public TcxControl {
  SONVELT_CLASS(TdxCustomNavBar, TcxControl)
public:
  explicit TdxCustomNavBar(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TdxCustomNavBar() override;

  // ---- content
  TdxNavBarGroups* GetGroups() const { return FGroups.get(); }
  TdxNavBarItems* GetItems() const { return FItems.get(); }
  TdxNavBarGroup* GetActiveGroup();
  void SetActiveGroup(TdxNavBarGroup* Group);
  int GetActiveGroupIndex();
  void SetActiveGroupIndex(int Value);
  void DeselectLinks();
  int VisibleGroupCount();
  int HiddenGroupCount();
  // With 2 hidden groups and captions on, this is true. At 0 hidden groups, or with captions off,
  // there is nothing to bring back.
  bool CanShowMoreGroups() { return GetShowGroupCaptions() && HiddenGroupCount() > 0; }
  // The comparison takes the hidden groups as part of the visible count. With 5 visible and 2
  // hidden, 2 < 5 leaves groups that can still be hidden; with 5 and 5 none is left. A bar without
  // groups gives 0 < 0, so it can show neither more nor fewer.
  bool CanShowFewerGroups() { return GetShowGroupCaptions() && HiddenGroupCount() < VisibleGroupCount(); }
  void ShowMoreGroups();
  void ShowFewerGroups();

  // ---- view
  int GetView() const { return FView; }
  void SetView(int Value);
  // Another name for GetPainter; there is no separate view style object behind it.
  TdxNavBarPainter* GetViewStyle() { return GetPainter(); }
  // Takes ownership of Painter.
  void SetViewStyle(TdxNavBarPainter* Painter);
  TdxNavBarPainter* GetPainter();
  // The painter owns the result, so the pointer dies when the view changes. Fetch it again for
  // each use instead of keeping it across SetView or SetViewStyle, and test it for null as the
  // accessibility helpers do.
  TdxNavBarViewInfo* GetViewInfo();
  // Replaced together with the view info, so the same rule holds: do not store it beyond the
  // current call.
  TdxNavBarController* GetController();
  // Tests the field directly, without going through GetPainter, so asking has no side effect.
  bool HasPainter() const { return FPainter != nullptr; }
  virtual TdxNavBarPainter* CreatePainter();

  // ---- options
  TdxNavBarBehaviorOptions* GetOptionsBehavior() const { return FOptionsBehavior.get(); }
  TdxNavBarImageOptions* GetOptionsImage() const { return FOptionsImage.get(); }
  TdxNavBarStyleOptions* GetOptionsStyle() const { return FOptionsStyle.get(); }
  TdxNavBarViewOptions* GetOptionsView() const { return FOptionsView.get(); }
  TdxNavBarCursors* GetCursors() const { return FCursors.get(); }
  TdxNavBarCustomDrawEvents* GetOnCustomDraw() const { return FCustomDraw.get(); }
  TdxNavBarDefaultStyles* GetDefaultStyles() const { return FOptionsStyle->GetDefaultStyles(); }
  // The bar's style item of a slot: 0 Background, 1 Hint, 2 DropTargetGroup,
  // 3 DropTargetLink, 4 Button, 5 ButtonHotTracked, 6 ButtonPressed, 7 NavigationPaneHeader.
  TdxNavBarStyleItem* GetBarStyle(int Index) const { return FOptionsStyle->GetCustomStyles()->StyleSlotAt(Index); }
  // Takes the slot numbers listed at GetBarStyle; 4, for example, is Button in both directions.
  void SetBarStyle(int Index, TdxNavBarStyleItem* Value) {
    FOptionsStyle->GetCustomStyles()->AssignStyleSlot(Index, Value);
  }
  TCustomImageList* GetImageList(TdxNavBarImageOptions::TKind Kind) const { return FOptionsImage->GetList(Kind); }
  // This and the following shortcuts, down to the cursor pairs, keep no value in the bar. They
  // read and write the option objects, so a value set here and one set through GetOptionsView or
  // GetOptionsBehavior are one and the same.
  TCustomImageList* GetLargeImages() const { return GetImageList(TdxNavBarImageOptions::ikLarge); }
  void SetLargeImages(TCustomImageList* Value) { FOptionsImage->SetList(TdxNavBarImageOptions::ikLarge, Value); }
  TCustomImageList* GetSmallImages() const { return GetImageList(TdxNavBarImageOptions::ikSmall); }
  void SetSmallImages(TCustomImageList* Value) { FOptionsImage->SetList(TdxNavBarImageOptions::ikSmall, Value); }
  bool GetShowGroupCaptions() const { return FOptionsView->GetCommon()->GetShowGroupCaptions(); }
  void SetShowGroupCaptions(bool Value) { FOptionsView->GetCommon()->SetShowGroupCaptions(Value); }
  bool GetShowSpecialGroup() const { return FOptionsView->GetExplorerBar()->GetShowSpecialGroup(); }
  void SetShowSpecialGroup(bool Value) { FOptionsView->GetExplorerBar()->SetShowSpecialGroup(Value); }
  int GetSpaceBetweenGroups() const { return FOptionsView->GetExplorerBar()->GetSpaceBetweenGroups(); }
  void SetSpaceBetweenGroups(int Value) { FOptionsView->GetExplorerBar()->SetSpaceBetweenGroups(Value); }
  int GetNavigationPaneMaxVisibleGroups() const { return FOptionsView->GetNavigationPane()->GetMaxVisibleGroups(); }
  void SetNavigationPaneMaxVisibleGroups(int Value) { FOptionsView->GetNavigationPane()->SetMaxVisibleGroups(Value); }
  TdxNavBarDragDropFlags GetDragDropFlags() const { return FOptionsBehavior->GetCommon()->GetDragDropFlags(); }
  void SetDragDropFlags(TdxNavBarDragDropFlags Value) { FOptionsBehavior->GetCommon()->SetDragDropFlags(Value); }
  bool GetShowGroupsHint() const { return FOptionsBehavior->GetCommon()->GetShowGroupsHint(); }
  void SetShowGroupsHint(bool Value) { FOptionsBehavior->GetCommon()->SetShowGroupsHint(Value); }
  bool GetShowLinksHint() const { return FOptionsBehavior->GetCommon()->GetShowLinksHint(); }
  void SetShowLinksHint(bool Value) { FOptionsBehavior->GetCommon()->SetShowLinksHint(Value); }
  // Kept in the side bar part of the behavior options, whereas the hint flags above sit in the
  // common part.
  bool GetAllowSelectLinks() const { return FOptionsBehavior->GetSideBar()->GetAllowSelectLinks(); }
  void SetAllowSelectLinks(bool Value) { FOptionsBehavior->GetSideBar()->SetAllowSelectLinks(Value); }
  bool GetEachGroupHasSelectedLink() const { return FOptionsBehavior->GetSideBar()->GetEachGroupHasSelectedLink(); }
  void SetEachGroupHasSelectedLink(bool Value) { FOptionsBehavior->GetSideBar()->SetEachGroupHasSelectedLink(Value); }
  bool GetNavigationPaneOverflowPanelUseSmallImages() const {
    return FOptionsView->GetNavigationPane()->GetOverflowPanelUseSmallImages();
  }
  void SetNavigationPaneOverflowPanelUseSmallImages(bool Value) {
    FOptionsView->GetNavigationPane()->SetOverflowPanelUseSmallImages(Value);
  }
  bool GetShowNavigationPaneOverflowPanelHints() const {
    return FOptionsBehavior->GetNavigationPane()->GetShowOverflowPanelHints();
  }
  void SetShowNavigationPaneOverflowPanelHints(bool Value) {
    FOptionsBehavior->GetNavigationPane()->SetShowOverflowPanelHints(Value);
  }
  TCursor GetDragCopyCursor() const { return FCursors->GetDragCopyCursor(); }
  void SetDragCopyCursor(TCursor Value) { FCursors->SetDragCopyCursor(Value); }
  TCursor GetHotTrackedGroupCursor() const { return FCursors->GetHotTrackedGroupCursor(); }
  void SetHotTrackedGroupCursor(TCursor Value) { FCursors->SetHotTrackedGroupCursor(Value); }
  TCursor GetHotTrackedLinkCursor() const { return FCursors->GetHotTrackedLinkCursor(); }
  void SetHotTrackedLinkCursor(TCursor Value) { FCursors->SetHotTrackedLinkCursor(Value); }
  // The four drag flags are independent of each other. A set holding just fAllowDragLink and
  // fAllowDropGroup lets links be dragged and groups be dropped, while AllowDropLink and
  // AllowDragGroup stay false.
  bool AllowDragLink() const { return GetDragDropFlags().Contains(fAllowDragLink); }
  bool AllowDropLink() const { return GetDragDropFlags().Contains(fAllowDropLink); }
  bool AllowDragGroup() const { return GetDragDropFlags().Contains(fAllowDragGroup); }
  bool AllowDropGroup() const { return GetDragDropFlags().Contains(fAllowDropGroup); }

  // ---- deferred drawing
  void InvalidateAll(TdxNavBarChangeType Change);
  void Invalidate() override;
  // Counts nested calls: after two BeginUpdate calls the lock stands at 2, and a single EndUpdate
  // does not balance them. Pair the two on each path out of the caller, early returns and
  // exceptions included.
  void BeginUpdate() { ++FUpdateLock; }
  void EndUpdate();
  int GetUpdateLock() const { return FUpdateLock; }
  // Owned by the bar. Because the bitmap does not shrink, it can be larger than the control: a bar
  // narrowed from 300 to 200 pixels keeps a bitmap at least 300 wide. Take drawing limits from the
  // client area, not from the bitmap's size.
  TBitmap* GetOffscreenBitmap() const { return FBitmap.get(); }
  // Asks for a full rebuild, not just fresh pixels, and returns before anything is drawn.
  void RedrawAll() override { InvalidateAll(ctRecreate); }

  // ---- interaction state
  POINT GetLastMousePoint() const { return FLastMousePoint; }
  POINT GetMousePoint() const { return FMousePoint; }
  // The hot, pressed and mouse-down getters return null when there is no such element. Check the
  // result before use, also after calling an event handler, which may have removed the element.
  TdxNavBarGroup* GetHotTrackedGroup() const { return FHotGroup; }
  TdxNavBarItemLink* GetHotTrackedLink() const { return FHotLink; }
  TdxNavBarGroup* GetPressedGroup() const { return FPressedGroup; }
  TdxNavBarItemLink* GetPressedLink() const { return FPressedLink; }
  TdxNavBarGroup* GetMouseDownGroup() const { return FMouseDownGroup; }
  TdxNavBarItemLink* GetMouseDownLink() const { return FMouseDownLink; }
  TShiftState GetMouseDownShift() const { return FMouseDownShift; }
  bool GetTopHeld() const { return FTopHeld; }
  bool GetBottomHeld() const { return FBottomHeld; }
  // Stores the flag and nothing else; the scroll timer is neither started nor stopped here.
  void SetTopHeld(bool Value) { FTopHeld = Value; }
  void SetBottomHeld(bool Value) { FBottomHeld = Value; }
  TcxTimer* GetScrollTimer() const { return FScrollTimer; }
  TcxTimer* GetGroupExpandTimer() const { return FGroupExpandTimer; }
  TdxNavBarScrollBar* GetScrollBar() const { return FScrollBar.get(); }
  int GetOriginalWidth() const { return FOriginalWidth; }
  void SetOriginalWidth(int Value) { FOriginalWidth = Value; }

  // ---- hit tests
  TdxNavBarGroup* GetGroupAtCaptionPos(POINT P);
  TdxNavBarItemLink* GetLinkAtSelectedPos(POINT P);
  virtual TdxNavBarItemLink* GetLinkAtPos(POINT P);
  bool IsPtTopScrollButton(POINT P);
  bool IsPtBottomScrollButton(POINT P);
  bool IsTopScrollButtonVisible();
  bool IsBottomScrollButtonVisible();
  bool IsCollapsed();
  void CheckCollapseState();

  // ---- accessibility
  // The root of the bar's helper tree, made on first request.
  TdxNavBarCustomAccessibilityHelper* GetAccessibilityHelper();
  // Supplies the root that GetAccessibilityHelper hands out. Since the root is made on first
  // request and then kept, an override has to be ready by that first call.
  virtual TdxNavBarCustomAccessibilityHelper* CreateAccessibilityHelper();
  // The keyboard-focused element; null when none.
  TdxNavBarCustomAccessibilityHelper* GetFocusedAccessibleObject() const;
  // A link helper that loses the focus calls this with the caption helper of its group. The setter
  // can therefore be entered while another element is still letting go of the focus.
  void SetFocusedAccessibleObject(TdxNavBarCustomAccessibilityHelper* Value);
  // Drops the focused element when it is Object.
  virtual void RemoveFocusedObject(TdxNavBarCustomAccessibilityHelper* Object);
  // A focused element that can no longer take the focus lets it go (after each paint).
  void RefreshFocusedObject();
  bool IsPainting() const { return FPainting; }

  // ---- drag queries
  bool IsDragging() const;
  TdxNavBarGroup* GetDragGroup() const;
  TdxNavBarItemLink* GetDragLink() const;
  TdxNavBarItem* GetDragItem() const;
  TdxNavBarGroup* GetDropTargetGroup() const;
  TdxNavBarItemLink* GetDropPrevLink() const;
  TdxNavBarItemLink* GetDropNextLink() const;
  int GetDropIndex() const;

  // ---- reactions (views change single ones)
  virtual void DoActiveGroupChanged() {
    // Silent while the bar is being loaded or destroyed, when a handler could meet form components
    // that are not read yet or are already gone. An override that does not call this version has
    // to repeat the test.
    if (!IsLoadingOrDestroying()) OnActiveGroupChanged(this);
  }
  virtual void DoGroupDragDrop(TdxNavBarGroup* Group);
  // Accept goes in and out by reference, so an override gives its answer through it and not
  // through a return value.
  virtual void DoGroupDragOver(TdxNavBarGroup* Group, bool& Accept);
  virtual void DoGroupHotTrack(TdxNavBarGroup* Group);
  virtual void DoGroupMouseDown(TdxNavBarGroup* Group);
  // Besides the mouse, the caption's accessibility helper calls this for a click key when the view
  // has an active group. Code here cannot count on an earlier DoGroupMouseDown.
  virtual void DoGroupMouseUp(TdxNavBarGroup* Group);
  virtual void DoLinkDragDrop(TdxNavBarItemLink* Link);
  virtual void DoLinkDragOver(TdxNavBarItemLink* Link, bool& Accept);
  virtual void DoLinkHotTrack(TdxNavBarItemLink* Link);
  virtual void DoLinkMouseDown(TdxNavBarItemLink* Link);
  // Also the target of a click on the link's accessibility helper, which passes just the link. No
  // DoLinkMouseDown goes before it in that case, so the mouse-down state may be empty.
  virtual void DoLinkMouseUp(TdxNavBarItemLink* Link);
  virtual void DoItemDragDrop(TdxNavBarItem* Item);
  virtual void DoItemDragOver(TdxNavBarItem* Item, bool& Accept);
  virtual void DoBottomScrollButtonDown();
  virtual void DoBottomScrollButtonUp();
  virtual void DoTopScrollButtonDown();
  virtual void DoTopScrollButtonUp();
  virtual void UpdateScrollBarStyle();
  virtual void LoadLayoutFromIniFile(TCustomIniFile* IniFile, bool LoadStyles = true);
  virtual void SaveLayoutToIniFile(TCustomIniFile* IniFile, bool SaveStyles = true);
  // Hands out a class and not an object. A bar with its own kind of groups overrides this and
  // returns a class derived from TdxNavBarGroup; ItemClassOf does the same for items.
  virtual TClassOf<TdxNavBarGroup> GroupClassOf() { return TdxNavBarGroup::StaticClass(); }
  virtual TClassOf<TdxNavBarItem> ItemClassOf() { return TdxNavBarItem::StaticClass(); }
  virtual bool IsPopupControl() { return false; }
  // Hot-track state of the scroll timer and the pass over the items' actions.
  void ScrollTimerTick(TObject* Sender);
  void GroupExpandTimerTick(TObject* Sender);
  void InitiateAction() override;

  // ---- told by the content
  void LinkRemoving(TdxNavBarItemLink* Link);
  // Takes a plain TObject, so groups, links and items can all be reported through it. The report
  // has to come before the element is freed, because the bar compares and holds bare pointers.
  void ElementRemoving(TObject* Element);
  void GroupVisibilityChanged(TdxNavBarGroup* Group);
  // Sets the interaction state directly (the controller and drag code).
  void SetHotGroup(TdxNavBarGroup* G) { FHotGroup = G; }
  // Like its neighbors, this setter just stores the pointer: no event fires and no repaint is
  // recorded, so the caller sees to both. Pass null to clear the state.
  void SetHotLink(TdxNavBarItemLink* L) { FHotLink = L; }
  void SetPressedGroup(TdxNavBarGroup* G) { FPressedGroup = G; }
  void SetPressedLink(TdxNavBarItemLink* L) { FPressedLink = L; }
  void SetMouseDownGroup(TdxNavBarGroup* G) { FMouseDownGroup = G; }
  void SetMouseDownLink(TdxNavBarItemLink* L) { FMouseDownLink = L; }
  // csLoading is set while the component is being read from a stream and csDestroying once its
  // destruction has begun. In both phases the objects around the bar may be incomplete, which is
  // why events are held back.
  bool IsLoadingOrDestroying() const {
    return GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying);
  }
  bool CanFocus() override;
  bool AllowFocusOnMouseDown(int X, int Y) override;
  bool WantsDesignMouse(int X, int Y, TShiftState Shift) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  RECT GetClientRect() override;
  // Part of component streaming: it passes the components to be stored beneath the bar to Proc,
  // one by one. SetChildOrder is the counterpart that gives such a child its place among the
  // others.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void Dispatch(TMessage& Message) override;
  // The framework's drag hooks.
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int X, int Y) override;
  // DragObject is a reference to a pointer, so the method can put a drag object of its own in
  // place for the framework to use.
  void DoStartDrag(TDragObject*& DragObject) override;
  void DoEndDrag(TObject* Target, int X, int Y) override;
  // A drag source that goes away is let go by the running drag.
  void EndOfDrag();
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  // bsNone or bsSingle; a change makes the window again.
  void SetBorderStyle(TBorderStyle Value);

  TdxNavBarGroupEvent OnGroupClick, OnGroupHotTrack, OnGroupPress;
  // Unlike OnActiveGroupChanged, this one carries the new group and a flag passed by reference,
  // through which the handler answers.
  TdxNavBarGroupChangingEvent OnActiveGroupChanging;
  TNotifyEvent OnActiveGroupChanged;
  TdxNavBarLinkEvent OnLinkClick, OnLinkHotTrack, OnLinkPress;
  // In the rectangle events R is passed by reference: the handler receives a rectangle and edits
  // it in place.
  TdxNavBarCalcGroupHintRectEvent OnCalcGroupHintRect;
  TdxNavBarCalcLinkHintRectEvent OnCalcLinkHintRect;
  TdxNavBarCalcGroupClientHeightEvent OnCalcGroupClientHeight;
  TdxNavBarCalcNavigationPaneOverflowPanelHintRectEvent OnCalcNavigationPaneOverflowPanelHintRect;
  TdxNavBarGetGroupHintEvent OnGetGroupHint;
  TdxNavBarGetLinkHintEvent OnGetLinkHint;
  TNotifyEvent OnNavigationPaneCollapsed, OnNavigationPaneExpanded;
  // Unpublished: told first whenever the pane collapses or expands.
  TNotifyEvent CollapseStateNotification;

  // At design time the groups, items and style items named after the bar follow its new name.
  void SetName(const std::string& NewName) override;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  // The framework also calls this for components the bar does not own but merely refers to, such
  // as image lists. A reference to a component being removed must be dropped here, or it would
  // dangle.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Runs at each creation of the window and not just the first, as a changed border style makes
  // the window again.
  void CreateParams(TCreateParams& Params) override;
  // Can run several times in the life of one bar, so anything set up here must bear being repeated
  // and must not assume a fresh object.
  void CreateWnd() override;
  void Paint() override;
  void BoundsChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) override;
  void MouseEnterHook(TControl* Control) override;
  void MouseLeaveHook(TControl* Control) override;
  // False even though the bar holds a scroll bar object in FScrollBar: that one is run by the bar
  // itself through ScrollBarScrolled and is not announced to the base class here.
  bool HasScrollBars() override { return false; }
  // Key comes by reference; by the framework's convention, setting it to 0 marks the key as
  // handled.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DoEnter() override;
  void FocusChanged() override;
  // The bar takes the focus only when TabStop is set (off by default).
  bool WantsTabStop() override { return GetTabStop(); }

private:
  // Friendship is not inherited in C++. A class derived from TdxNavBarController cannot reach
  // these private members and has to use the public setters or methods of its base class.
  friend class TdxNavBarController;
  void GroupsChanged(TObject* Sender, TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind);
  void ItemsChanged(TObject* Sender, TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind);
  void LinksChanged(TObject* Sender, TdxNavBarItemLink* Link);
  // A different font or image size can shift the whole layout, so style and image changes record a
  // rebuild and not a mere redraw.
  void StyleOptionsChanged(TObject* Sender) { InvalidateAll(ctRecreate); }
  void ImagesChanged(TObject* Sender) { InvalidateAll(ctRecreate); }
  // Pos is passed by reference, which lets the handler correct the position the scroll bar ends up
  // with.
  void ScrollBarScrolled(TObject* Sender, TScrollCode Code, int& Pos);
  void ThemeChanged();
  void AssignViewDefaults(int Index, TdxNavBarBaseStyle* Style);
  void ForgetElement(TObject* Element);
  void HandleHintShow(TMessage& Message);
  void HandleDialogChar(TMessage& Message);
  void HandleSetCursor(TMessage& Message);
  // Scrolls on a scroll button or arms the auto-expand of the caption under the
  // pointer; true when on a scroll button.
  bool HoverWhileDragging();
  // The pair must agree on the format: the reader has to take from the stream exactly what the
  // writer put there, or the properties after it are misread.
  void ReadOriginalWidth(TReader* Reader);
  void WriteOriginalWidth(TWriter* Writer);

  // Points at a group held by FGroups and does not own it; null means no active group.
  TdxNavBarGroup* FActiveGroup = nullptr;
  // An index and not a pointer, since an index can be read from the stream before the group it
  // refers to exists. -1 stands for none, as 0 is a valid first group.
  int FLoadedActiveGroupIndex = -1;
  TdxNavBarAccessibilityHelperRef FAccessibilityHelper;
  TdxNavBarAccessibilityHelperRef FFocusedAccessibleObject;
  bool FRefreshingFocus = false;
  bool FPainting = false;
  // The fields are destroyed in reverse order of declaration: the option objects go before the
  // painter, and the painter before the items and groups, unless the destructor releases one
  // earlier. Consider this before moving a field, because whatever is destroyed later must not
  // reach for something already gone.
  TOwned<TBitmap> FBitmap;
  TOwned<TdxNavBarCursors> FCursors;
  TOwned<TdxNavBarGroups> FGroups;
  TOwned<TdxNavBarItems> FItems;
  TOwned<TdxNavBarPainter> FPainter;
  TOwned<TdxNavBarScrollBar> FScrollBar;
  TOwned<TdxThemeChangedNotificator> FThemeNotificator;
  // Raised by BeginUpdate; 0 means no update block is open.
  int FUpdateLock = 0;
  int FView = 0;
  TOwned<TdxNavBarBehaviorOptions> FOptionsBehavior;
  TOwned<TdxNavBarImageOptions> FOptionsImage;
  TOwned<TdxNavBarStyleOptions> FOptionsStyle;
  TOwned<TdxNavBarViewOptions> FOptionsView;
  TOwned<TdxNavBarCustomDrawEvents> FCustomDraw;
  // The timers are plain pointers, unlike the TOwned fields above, so destroying this field does
  // not free the timer.
  TcxTimer* FGroupExpandTimer = nullptr;
  TcxTimer* FScrollTimer = nullptr;
  TDragObject* FDragObject = nullptr;
  bool FKeyDownSeen = false;
  bool FDragStarted = false;
  bool FCollapsedRecorded = false;
  bool FInsideLoaded = false;
  TdxNavBarGroup* FExpandGroup = nullptr;
  POINT FMousePoint{0, 0};
  TShiftState FMouseDownShift;
  TdxNavBarGroup* FMouseDownGroup = nullptr;
  TdxNavBarItemLink* FMouseDownLink = nullptr;
  // Starts outside the client area, so it matches no element before the first mouse message.
  // FMousePoint starts at (0, 0), which is a real client position.
  POINT FLastMousePoint{-1, -1};
  // None of the element pointers in this block owns its target. Whoever adds another one must also
  // see that it is cleared when its element is removed.
  TdxNavBarGroup* FHotGroup = nullptr;
  TdxNavBarItemLink* FHotLink = nullptr;
  int FOriginalWidth = 0;
  TdxNavBarGroup* FPressedGroup = nullptr;
  TdxNavBarItemLink* FPressedLink = nullptr;
  bool FBottomHeld = false;
  bool FTopHeld = false;
  TBorderStyle FBorderStyle = bsNone;
};

// The class placed on forms. It inherits the constructors and adds no behavior, just the list of
// published properties, so behavior belongs in the base class where other descendants share it.
class TdxNavBar : public TdxCustomNavBar {
  SONVELT_CLASS(TdxNavBar, TdxCustomNavBar)
public:
  using TdxCustomNavBar::TdxCustomNavBar;
  static void Publish(TPublisher<TdxNavBar>& P);
  // Streamed with the form, never fired.
  TNotifyEvent CustomDrawEvents;
};

// The process-wide drag state of a navigation-bar drag (at most one).
class TdxNavBarDragObject : public TObject {
  SONVELT_CLASS(TdxNavBarDragObject, TObject)
public:
  // Any of the three element pointers may describe what is dragged. Their order here differs from
  // the order of the fields, and C++ initializes fields in their declared order.
  TdxNavBarDragObject(TdxCustomNavBar* ANavBar, TdxNavBarItem* AItem, TdxNavBarItemLink* ALink, TdxNavBarGroup* AGroup);
  virtual void ApplyActionToTarget();
  // The dragged item, or the dragged link's item while Ctrl is down (a copy).
  TdxNavBarItem* GetDragItem() const;
  // An element that goes away is dropped from the drag.
  void Forget(TObject* Element);

  // The four source fields have no default value, so the constructor has to set each of them. As
  // the drag state is shared by the whole process, a bar under the pointer compares this field
  // with itself to tell its own drag from another bar's.
  TdxCustomNavBar* SourceNavBar;
  TdxNavBarGroup* DragGroup;
  TdxNavBarItemLink* DragLink;
  // The item exactly as passed in. Ask GetDragItem for the effective one, which also covers a link
  // dragged with Ctrl down.
  TdxNavBarItem* DragItemGiven;
  // The target fields start empty. TargetIndex uses -1 for no position because 0 is a valid place,
  // the first one.
  TdxNavBarGroup* TargetGroup = nullptr;
  TdxNavBarItemLink* TargetPrevLink = nullptr;
  TdxNavBarItemLink* TargetNextLink = nullptr;
  int TargetIndex = -1;
};
// The running drag's state; null when none.
TdxNavBarDragObject* dxNavBarDragObject();
