// TdxBarManager: the non-visual component a form holds to get menus and toolbars.
// It owns what the bars show (categories, items, groups, bars with the four
// form-edge dock sites, popup menus and their links, image options, backgrounds,
// fonts and the painter every bar window draws with), answers the settings the
// windows, controls and painters ask for, and receives the keyboard, mouse and
// owner-form traffic the process-wide hooks route to it (BarHooks.h). It never
// subclasses its form: the call-window hook hands it the form's messages.
//
// Structural changes happen inside the bar-update lock (LockBarsUpdate and
// UnlockBarsUpdate); its outermost unlock rebuilds the bar windows and dock sites
// once.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/Component.h"
#include "framework/Lists.h"
#include "framework/Menus.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarTypes.h"
#include "suite/common/EventHandlers.h"
#include "suite/common/cxLookAndFeel.h"

// Gathers the settings, live state and entry points that bar windows, painters, the layout store
// and the owner-form code share through one manager object. Settings sit in private fields:
// getters read them directly, simple setters just store, and setters without a body here leave
// room for follow-up work. Nested operations are tracked by counters (modification notices, bar
// updates, focus changes), so their opening and closing calls must balance. Loading goes through
// ReadState and Loaded and ends in FinishLoading, which may run later than Loaded itself. Objects
// held in TOwned fields belong to the manager, while bare pointers such as the selected control or
// the designer are borrowed.
class TBitmap;
class TFont;
class TStream;
class TCustomForm;
class TCustomIniFile;
class TCustomImageList;
class TMemIniFile;
class TStrings;
class TStringList;
class TWinControl;
class TcxLookAndFeel;
class TdxThemeChangedNotificator;
class TdxBarBackgrounds;
class TdxBarImageOptions;
class TdxBarManagerCategories;
class TdxBarComponentList;
class TdxBarGroup;
class TdxBars;
class TdxDockControl;
class TdxBarDockControl;
class TdxBarPopupMenu;
class TdxBarCustomPopupMenu;
class TdxBarPopupMenuLinks;
class TdxBarDragInfo;
class TdxBarItemControl;
class TdxBarAccessibilityHelper;

using TdxBarEvent = TDelegate<void(TdxBarManager* Sender, TdxBar* ABar)>;
using TdxBarVisibleChangeEvent = TDelegate<void(TdxBarManager* Sender, TdxBar* ABar)>;
using TdxBarItemLinkEvent = TDelegate<void(TdxBarManager* Sender, TdxBarItemLink* AItemLink)>;
using TdxBarMergeItemLinkEvent =
    TDelegate<void(TdxBarManager* Sender, TdxBarItemLinks* ADstItemLinks, TdxBarItemLinks* ASrcItemLinks,
                   TdxBarItemLink* ASrcItemLink, TdxBarItemMergeKind& AMergeKind, int& AMergeIndex)>;
using TdxBarCanDockingEvent =
    TDelegate<void(TdxBar* Sender, TdxBarDockingStyle Style, TdxDockControl* DockControl, bool& CanDocking)>;
using TdxBarMergeEvent = TDelegate<void(TdxBarManager* Sender, TdxBarManager* ChildBarManager, bool AddItems)>;
using TdxBarShowPopupEvent = TDelegate<void(TdxBarManager* Sender, TdxBarItemLinks* PopupItemLinks)>;
using TdxBarClickItemEvent = TDelegate<void(TdxBarManager* Sender, TdxBarItem* ClickedItem)>;

// What the read-INI and write-INI handlers are told.
struct TdxBarIniFileEventData {
  // A bare pointer: destroying the event data leaves the store open and untouched, so whoever made
  // the store still has to free it.
  TCustomIniFile* Store = nullptr;
  std::string Base;
  std::string Delimiter;
  // The same flag that ReadLayout and WriteLayout take. Store has the common TCustomIniFile type
  // for both kinds of storage, so a handler needs this flag to tell a registry store from an INI
  // one.
  bool Registry = false;
};

// MDI changes told to the MDI-state handlers: a child became active, was
// deactivated, or the active child's maximized state changed.
enum TdxBarMDIStateChange : std::uint8_t { mdiscActivated, mdiscDeactivated, mdiscMaximizedChanged };
// Neither member has a default value, so fill in both when making one. A plain local declaration
// leaves Change and ChildWnd with indeterminate contents.
struct TdxBarMDIStateChangeData {
  TdxBarMDIStateChange Change;
  HWND ChildWnd;
};

// Pointers handed out by the getters of TOwned fields stay the manager's property. The brush
// handles and the borrowed pointers are outside that scheme: brushes need their explicit delete
// calls, and borrowed pointers have to be cleared before their target goes away.
class TdxBarManager : public TComponent, public IdxSkinSupport {
  SONVELT_CLASS(TdxBarManager, TComponent)
public:
  // EdxException when Owner (Application.MainForm for null) is no TWinControl or
  // already has a manager; the manager list stays unchanged then.
  explicit TdxBarManager(TComponent* AOwner);
  // Keep the body out of this header. Owned types such as TdxBars are merely forward declared
  // here, and destroying an object needs its full definition.
  ~TdxBarManager() override;
  void AfterConstruction() override;
  void BeforeDestruction() override;
  static void Publish(TPublisher<TdxBarManager>& P);

  // ---- state
  bool InDesignMode() const { return GetComponentState().Contains(csDesigning); }
  bool IsLoading() const { return GetComponentState().Contains(csLoading); }
  bool IsDestroying() const { return GetComponentState().Contains(csDestroying); }
  // Wider than IsLoading: it stays true while the bmsfFinishingLoad bit is set, even if csLoading
  // is already gone. Code that must hold back until the later load steps are over should test this
  // one.
  bool IsInLoad() const { return IsLoading() || (FInternalState & bmsfFinishingLoad); }
  bool IsApplyingLoadedVisibility() const { return FInternalState & bmsfApplyingLoadedVisibility; }
  // Tests the bmsfRestoringBars bit, whereas IsRestoringBars tests whether the FBarsToRestore list
  // exists. These are two separate pieces of state, so do not swap one check for the other.
  bool IsOwnerWindowRecreating() const { return FInternalState & bmsfRestoringBars; }
  bool IsCustomizing() const { return FCustomizing; }
  // Design mode alone makes this true, while IsCustomizing then still reports false. Use this form
  // for behaviour that the designer and run-time customizing share.
  bool IsCustomizingOrDesigning() const { return FCustomizing || InDesignMode(); }
  std::uint16_t GetInternalState() const { return FInternalState; }
  bool HasFocusedBarControl() const;
  bool GetModified() const { return FModified; }
  // Writes the flag and nothing more: it ignores FModifiedLockCount and tells no one. Clearing the
  // mark after a save can therefore go through here without raising a change notice.
  void SetModified(bool Value) { FModified = Value; }

  // ---- change notification and the bar-update lock
  void NotifyModified();
  void SuspendModified(bool Suspend, bool FlushOnResume);
  // The state is a count and not a flag, so nested holds add up: with two open, releasing one
  // leaves 1 and notices stay blocked until the second release brings it to 0.
  bool CanNotifyModified() const { return FModifiedLockCount == 0; }
  // Pair it with UnlockBarsUpdate on every way out, exceptions included. Two locks followed by one
  // unlock leave the count at 1, so the bars are not rebuilt yet, and a load that was put off
  // during the lock goes on waiting as well.
  void LockBarsUpdate();
  void UnlockBarsUpdate(bool IncludeChangedDocked = false);
  bool IsBarsUpdateLocked() const { return FBarsUpdateLockCount > 0; }
  void RebuildBars(bool Lock, bool IncludeChangedDocked);
  // A sub-menu window to rebuild when the lock ends.
  void NoteChangedSubMenu(TCustomdxBarControl* Window) { FChangedSubMenu = Window; }
  // There is a single slot, so a later NoteChangedSubMenu replaces the window noted before. The
  // pointer is borrowed: a window that is destroyed while noted here must be taken out first, by
  // noting null.
  TCustomdxBarControl* GetChangedSubMenu() const { return FChangedSubMenu; }

  // ---- published properties
  bool GetAllowCallFromAnotherForm() const { return FAllowCallFromAnotherForm; }
  // A setter whose body stands in this class just stores the value. Windows already on screen are
  // not told, and the new value counts from the next time the getter is read.
  void SetAllowCallFromAnotherForm(bool Value) { FAllowCallFromAnotherForm = Value; }
  bool GetAllowReset() const { return FAllowReset; }
  void SetAllowReset(bool Value) { FAllowReset = Value; }
  bool GetAlwaysMerge() const { return FAlwaysMerge; }
  void SetAlwaysMerge(bool Value) { FAlwaysMerge = Value; }
  bool GetAlwaysSaveText() const { return FAlwaysSaveText; }
  void SetAlwaysSaveText(bool Value) { FAlwaysSaveText = Value; }
  bool GetAutoAlignBars() const { return FAutoAlignBars; }
  void SetAutoAlignBars(bool Value);
  bool GetAutoDockColor() const { return FAutoDockColor; }
  void SetAutoDockColor(bool Value);
  bool GetAutoHideEmptyBars() const { return FAutoHideEmptyBars; }
  void SetAutoHideEmptyBars(bool Value);
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value);
  // The font is lent and must not be deleted by the caller. The pointer is not const either, so
  // changing the object it points to changes the manager's own font.
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TdxBarBackgrounds* GetBackgrounds() const { return FBackgrounds.get(); }
  void SetBackgrounds(TdxBarBackgrounds* Value);
  int GetButtonArrowWidth() const { return FButtonArrowWidth; }
  void SetButtonArrowWidth(int Value);
  bool GetCanCustomize() const { return FCanCustomize; }
  void SetCanCustomize(bool Value) { FCanCustomize = Value; }
  TdxBarManagerCategories* GetCategories() const { return FCategories.get(); }
  // Takes a TStrings and not the class the getter returns, so a plain string list can be handed
  // in.
  void SetCategories(TStrings* Value);
  TColor GetDockColor() const;
  void SetDockColor(TColor Value);
  // Says whether DockColor is worth streaming. With AutoDockColor on, which is the default, the
  // answer is false, because the color is then not a choice that the form has to remember.
  bool IsDockColorStored() const { return !FAutoDockColor; }
  bool GetFlatCloseButton() const { return FFlatCloseButton; }
  void SetFlatCloseButton(bool Value);
  TBitmap* GetHelpButtonGlyph() const { return FHelpButtonGlyph.get(); }
  void SetHelpButtonGlyph(TBitmap* Value);
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  bool GetHideFloatingBarsWhenInactive() const { return FHideFloatingBarsWhenInactive; }
  void SetHideFloatingBarsWhenInactive(bool Value);
  TdxBarImageOptions* GetImageOptions() const { return FImageOptions.get(); }
  void SetImageOptions(TdxBarImageOptions* Value);
  // Returns a reference to the field, not a copy. A later SetIniFileName changes what a held
  // reference shows, so copy the string if the old name is still needed.
  const std::string& GetIniFileName() const { return FIniFileName; }
  void SetIniFileName(const std::string& Value) { FIniFileName = Value; }
  int GetLargeButtonArrowWidth() const { return FLargeButtonArrowWidth; }
  void SetLargeButtonArrowWidth(int Value);
  TcxLookAndFeel* GetLookAndFeel() const { return FLookAndFeel.get(); }
  void SetLookAndFeel(TcxLookAndFeel* Value);
  TdxBarMenuAnimations GetMenuAnimations() const { return FMenuAnimations; }
  void SetMenuAnimations(TdxBarMenuAnimations Value);
  bool GetMenusShowRecentItemsFirst() const { return FMenusShowRecentItemsFirst; }
  void SetMenusShowRecentItemsFirst(bool Value);
  std::uint8_t GetMostRecentItemsPercents() const { return FMostRecentItemsPercents; }
  // The parameter is 8 bits wide, so a larger int is cut before the body runs: 300 arrives as 300
  // - 256 = 44. Check the range at the call when the number comes from user input or a file.
  void SetMostRecentItemsPercents(std::uint8_t Value);
  TdxBarDockingStyles GetNotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value);
  TdxBarPopupMenuLinks* GetPopupMenuLinks() const { return FPopupMenuLinks.get(); }
  void SetPopupMenuLinks(TdxBarPopupMenuLinks* Value);
  const std::string& GetRegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const std::string& Value);
  bool GetShowCloseButton() const { return FShowCloseButton; }
  void SetShowCloseButton(bool Value);
  bool GetShowFullMenusAfterDelay() const { return FShowFullMenusAfterDelay; }
  void SetShowFullMenusAfterDelay(bool Value);
  bool GetShowHelpButton() const { return FShowHelpButton; }
  void SetShowHelpButton(bool Value);
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool GetShowHintForDisabledItems() const { return FShowHintForDisabledItems; }
  void SetShowHintForDisabledItems(bool Value) { FShowHintForDisabledItems = Value; }
  bool GetShowShortCutInHint() const { return FShowShortCutInHint; }
  void SetShowShortCutInHint(bool Value);
  bool GetStoreInIniFile() const { return FStoreInIniFile; }
  // Independent of SetStoreInRegistry: turning one store on does not turn the other off. Both
  // flags start false, and both may be true at once.
  void SetStoreInIniFile(bool Value) { FStoreInIniFile = Value; }
  bool GetStoreInRegistry() const { return FStoreInRegistry; }
  void SetStoreInRegistry(bool Value) { FStoreInRegistry = Value; }
  TdxBarManagerStyle GetStyle() const { return FStyle; }
  void SetStyle(TdxBarManagerStyle Value);
  bool GetSunkenBorder() const { return FSunkenBorder; }
  void SetSunkenBorder(bool Value);
  bool GetUseF10ForMenu() const { return FUseF10ForMenu; }
  void SetUseF10ForMenu(bool Value) { FUseF10ForMenu = Value; }
  bool GetUseFullReset() const { return FUseFullReset; }
  void SetUseFullReset(bool Value) { FUseFullReset = Value; }
  bool GetUseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  int GetWaitForDockingTime() const { return FWaitForDockingTime; }
  void SetWaitForDockingTime(int Value);
  // The image options' values (read by windows, controls and painters).
  TCustomImageList* GetImages() const;
  void SetImages(TCustomImageList* Value);
  TCustomImageList* GetLargeImages() const;
  void SetLargeImages(TCustomImageList* Value);
  TCustomImageList* GetHotImages() const;
  void SetHotImages(TCustomImageList* Value);
  TCustomImageList* GetDisabledImages() const;
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* GetDisabledLargeImages() const;
  void SetDisabledLargeImages(TCustomImageList* Value);
  TColor GetImageListBkColor() const;
  void SetImageListBkColor(TColor Value);
  bool GetLargeIcons() const;
  void SetLargeIcons(bool Value);
  bool GetMakeDisabledImagesFaded() const;
  void SetMakeDisabledImagesFaded(bool Value);
  bool GetStretchGlyphs() const;
  void SetStretchGlyphs(bool Value);
  bool GetUseLargeImagesForLargeIcons() const;
  void SetUseLargeImagesForLargeIcons(bool Value);
  // This font and the bar caption font have getters but no setters. They are working fonts of the
  // manager, so to change the look go through the Font property instead of replacing them.
  TFont* GetEditFont() const { return FEditFont.get(); }
  TFont* GetBarCaptionFont() const { return FBarCaptionFont.get(); }

  // ---- style and painter
  virtual TdxBarPainterClass PainterClass() const;
  int PainterKind() const;
  TdxBarManagerStyle GetEffectiveStyle() const;
  // Tests for anything but bmsStandard, so an effective bmsFlat counts as enhanced here too.
  bool HasEnhancedStyle() const { return GetEffectiveStyle() != bmsStandard; }
  // Reads the stored FStyle, while HasEnhancedStyle asks GetEffectiveStyle. The two can disagree
  // when the effective style differs from the stored one, so pick the test by whether the setting
  // or its outcome matters.
  bool IsFlatStyle() const { return FStyle == bmsFlat; }
  // Needs both conditions. MenusShowRecentItemsFirst is true by default, yet with an effective
  // style of bmsStandard the result is false, so menus should ask this method and not the bare
  // property.
  bool ShowsRecentItemsFirst() const { return HasEnhancedStyle() && FMenusShowRecentItemsFirst; }
  TdxBarPainter* GetPainter() const { return FPainter.get(); }
  // Gives null when there is no painter instead of dereferencing it. GetPainter can return null in
  // the same situation, so code that may run at such a time has to check its result.
  TClass UsedPainterClass() const { return FPainter ? FPainter->ClassType() : nullptr; }
  bool ThemesAvailable() const { return FThemesAvailable; }
  void FillMatchingLookAndFeel(TcxLookAndFeel* LookAndFeel);
  void StyleChanged();
  void CreatePainter();
  void RefreshBarWindowsAndDocks();
  void ThemeChanged();
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues);
  void CreateDrawingResources();
  void RefreshDrawingResources();
  void ReleaseDrawingResources();
  // The brushes are raw GDI handles that C++ does not free by itself. Pair this with
  // DeleteFlatBrushes before making a new set, since overwriting a live handle leaks it for the
  // life of the process.
  void CreateFlatBrushes();
  void DeleteFlatBrushes();
  void CreateThemeBrush();
  void DeleteThemeBrush();
  void RefreshFloatingBarShadows();
  // The five flat brushes: border, face, pressed, pressed-and-hot, hot.
  HBRUSH FlatBrush(int Index) const { return FFlatBrushes[Index]; }
  // Null as long as no theme brush has been made, so a caller that fills with it must have another
  // brush ready for that case. The handle stays the manager's and must not be deleted by the
  // caller.
  HBRUSH ThemeBrush() const { return FThemeBrush; }
  // The five color functions follow the index order of FlatBrush, from border to hot. They are
  // static, so a color can be had without a manager at hand.
  static TColor FlatBorderColor();
  static TColor FlatFaceColor();
  static TColor FlatPressedColor();
  static TColor FlatPressedHotColor();
  static TColor FlatHotItemColor();

  // ---- fonts and images
  void FontChanged(TObject* Sender);
  void ApplySystemFont();
  void ApplyFontToBars();
  void ApplyFontToPopupMenus();
  void NotifySystemFontChanged();
  // Like the other image handlers below, it takes a Sender so that its signature fits a
  // TNotifyEvent and it can be hooked up directly as a change handler.
  void ImagesChanged(TObject* Sender);
  void DisabledImagesChanged(TObject* Sender);
  void HotImagesChanged(TObject* Sender);
  void LargeImagesChanged(TObject* Sender);
  void DisabledLargeImagesChanged(TObject* Sender);
  void ImageOptionsChanged();
  void LargeIconsChanged();
  // Proc on every item inside one bar-update lock; nothing while loading or destroying.
  void ForEachItem(const std::function<void(TdxBarItem*)>& Proc);
  int GlyphSize() const;
  bool HasLargeImagesForLargeIcons() const;
  // Returns the stored number and computes nothing. It is 0 at first and stays as it is until
  // UpdateRecentUseThreshold renews it.
  int RecentUseThreshold() const { return FRecentUseThreshold; }
  void UpdateRecentUseThreshold();

  // ---- dock sites and bars
  TdxBars* GetBars() const { return FBars.get(); }
  void AddDockControl(TdxDockControl* Site);
  void RemoveDockControl(TdxDockControl* Site);
  int DockControlCount() const { return FDockControls->GetCount(); }
  TdxDockControl* DockControlByIndex(int Index) const;
  TdxBar* GetMainMenuBar() const { return FMainMenuBar; }
  // Replaces the pointer and does nothing to the previous or the new bar. Pass null before the bar
  // is destroyed, because the manager does not own it through this field.
  void SetMainMenuBar(TdxBar* Value) { FMainMenuBar = Value; }
  // The main-menu bar, null when its window is no longer a main-menu window.
  TdxBar* ActiveMainMenuBar() const;
  TCustomdxBarControl* MainMenuBarControl() const;
  TComponent* OwnerComponent() const { return GetOwner(); }
  TWinControl* OwnerControl() const;
  TCustomForm* OwnerTopForm() const;
  TCustomForm* OwnerChildOrTopForm() const;
  TCustomForm* NearestOwnerForm() const;
  TdxBarManager* ParentFormManager() const;
  TdxBarItemControl* GetSelectedItemControl() const { return FSelectedItemControl; }
  // Writes the field alone. SetSelectedItemControl is the separate entry point for a real change
  // of selection; use this one where the control's own state is already being taken care of.
  void StoreSelectedItemControl(TdxBarItemControl* Control) { FSelectedItemControl = Control; }
  void SetSelectedItemControl(TdxBarItemControl* Control);
  // One window is watched at a time: tracking a second one silently replaces the first.
  void TrackMouseLeave(TCustomdxBarControl* BarControl) { FMouseTrackedBarControl = BarControl; }
  void UntrackMouseLeave(TCustomdxBarControl* BarControl);
  // A plain comparison, so passing null returns true when no window is tracked. Check for null
  // first if that answer would mislead the caller.
  bool IsMouseLeaveTracked(TCustomdxBarControl* BarControl) const { return FMouseTrackedBarControl == BarControl; }
  // The window whose mouse leave the manager watches (the one the mouse is in); null when none.
  TCustomdxBarControl* GetMouseTrackedBarControl() const { return FMouseTrackedBarControl; }
  // The window that had the focus before an in-place editor took it (given back
  // when editing ends), and the lock under which neither happens.
  HWND GetPrevFocusedWindow() const { return FPrevFocusedWindow; }
  // Stores the handle and moves no focus. A window can be destroyed while its handle is kept here,
  // so check it before giving the focus back.
  void SetPrevFocusedWindow(HWND Value) { FPrevFocusedWindow = Value; }
  bool IsFocusChangeLocked() const { return FFocusedControlChangeLock > 0; }
  // Pair it with UnlockFocusChange. One unlock too many leaves the count at -1; the next lock then
  // brings it to 0, and IsFocusChangeLocked answers false inside a region that is meant to be
  // locked.
  void LockFocusChange() { ++FFocusedControlChangeLock; }
  void UnlockFocusChange() { --FFocusedControlChangeLock; }
  TCustomdxBarControl* GetFocusedBarControl() const { return FFocusedBarControl; }
  void SetFocusedBarControl(TCustomdxBarControl* Value) { FFocusedBarControl = Value; }

  // ---- events and dispatchers
  virtual void DoClickItem(TdxBarItem* Item);
  virtual bool CanDock(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl);
  // The dispatchers with a body here raise their event and do nothing else, so calling this one
  // does not reset the bar. The caller does the work and calls in at the right moment, with the
  // manager passed as Sender.
  void DoBarAfterReset(TdxBar* Bar) { OnBarAfterReset(this, Bar); }
  void DoBarBeforeReset(TdxBar* Bar) { OnBarBeforeReset(this, Bar); }
  void DoBarClose(TdxBar* Bar) { OnBarClose(this, Bar); }
  void DoBarDockingStyleChange(TdxBar* Bar);
  void DoCloseButtonClick() { OnCloseButtonClick(this); }
  void DoHelpButtonClick() { OnHelpButtonClick(this); }
  void DoShowCustomizingPopup(TdxBarItemLinks* Links) { OnShowCustomizingPopup(this, Links); }
  void DoShowToolbarsPopup(TdxBarItemLinks* Links) { OnShowToolbarsPopup(this, Links); }
  void DoItemLinkChange(TdxBarItemLink* Link);
  // Kind and Index go to the handler by reference. Fill them with the default decision before the
  // call and read them again afterwards, because the handler may have changed either one.
  void DoMergeItemLink(TdxBarItemLinks* Dst, TdxBarItemLinks* Src, TdxBarItemLink* SrcLink, TdxBarItemMergeKind& Kind,
                       int& Index) {
    OnMergeItemLink(this, Dst, Src, SrcLink, Kind, Index);
  }

  // ---- content, categories, naming (BarManagerContent.cpp)
  int ItemCount() const;
  TdxBarComponentList* ItemList() const { return FItems.get(); }
  TdxBarComponentList* GroupList() const { return FGroups.get(); }
  TdxBarItem* ItemByIndex(int Index) const;
  TdxBarItem* ItemByName(const std::string& Name) const;
  int IndexOfItem(TdxBarItem* Item) const;
  void AddItem(TdxBarItem* Item);
  void RemoveItem(TdxBarItem* Item);
  void MoveItem(int CurIndex, int NewIndex);
  void SortItemsByCategory();
  int GroupCount() const;
  TdxBarGroup* GroupByIndex(int Index) const;
  int IndexOfGroup(const TdxBarGroup* Group) const;
  void AddGroup(TdxBarGroup* Group);
  void RemoveGroup(TdxBarGroup* Group);
  void MoveGroup(int CurIndex, int NewIndex);
  TdxBarGroup* CreateGroup();
  TdxBar* BarByName(const std::string& Name) const;
  TdxBar* BarByCaption(const std::string& Caption) const;
  int PopupMenuCount() const;
  TdxBarPopupMenu* PopupMenuByIndex(int Index) const;
  void AddPopupMenu(TdxBarCustomPopupMenu* Menu);
  void RemovePopupMenu(TdxBarCustomPopupMenu* Menu);
  TComponentList* InternalItems() const { return FInternalItems.get(); }
  TdxBarItemVisible GetCategoryItemsVisible(int Index) const;
  bool GetCategoryVisible(int Index) const;
  void SetCategoryItemsVisible(int Index, TdxBarItemVisible Value);
  void SetCategoryVisible(int Index, bool Value);
  int CategoryIndexOfVisible(int VisibleIndex) const;
  int GetItemsOfCategory(int Index, std::vector<TdxBarItem*>& List) const;
  int GetShownItemsOfCategory(int Index, std::vector<TdxBarItem*>& List) const;
  // Sender is ignored. A change in the category list counts as a change of the manager and goes
  // through the same notice as the others.
  void CategoriesChanged(TObject* Sender) { NotifyModified(); }
  // Base goes in and the result comes back through Caption. The method is const and reserves
  // nothing, so until a bar carries the caption, a second call with the same Base may give the
  // same text.
  void MakeUniqueBarCaption(const std::string& Base, std::string& Caption) const;
  void MakeUniqueBarName(const std::string& Base, std::string& Name) const;
  void MakeUniqueItemName(TClass ItemClass, std::string& Name) const;
  // AllowReset is true by default but not enough: FReadStateCount must also be above 0. With the
  // count still at 0 the answer is false, whatever the property says.
  bool CanResetBars() const { return FReadStateCount > 0 && FAllowReset; }
  TdxBarItemLink* SelectedLinkInDesigner() const;

  // Designer forwarding: no-ops without a designer.
  IdxBarDesigner* GetDesigner() const { return FDesigner; }
  // The designer is borrowed. Set this back to null before the designer is destroyed, since the
  // forwarding methods go by this pointer to tell whether there is one to call.
  void SetDesigner(IdxBarDesigner* Value) { FDesigner = Value; }
  bool DesignerAllowsDelete(TComponent* Component) const;
  void GetDesignerSelection(TObjectList* List) const;
  int DesignerSelectionStatus(TObject* Object) const;
  // Accepts the status 1 and nothing else, so other non-zero results of DesignerSelectionStatus do
  // not count as selected. Do not shorten it to a truth test.
  bool IsObjectDesignSelected(TObject* Object) const { return DesignerSelectionStatus(Object) == 1; }
  void DesignerSelect(TObject* Object, int Mode) const;
  void DesignerAssignSelection(TObjectList* List) const;
  void DesignerEditItem(TdxBarItem* Item) const;
  void DesignerMakeName(const std::string& BaseName, std::string& Name) const;
  void GetSelectedObjects(TObjectList* List) const;

  // Customizing mode and its commands.
  void SetCustomizing(bool Value);
  bool IsAnotherManagerCustomizing() const;
  bool OwnerAcceptsNewComponents() const;
  TdxBar* CreateUserBar(bool AsMainMenu, bool AskCaption);
  // The name dialog renames Bar; asking first, Bar is reset. Both do nothing for null.
  void AskRenameBar(TdxBar* Bar);
  void AskResetBar(TdxBar* Bar);
  void AskResetUsageData();
  HWND CustomizingHostWindow() const;

  // ---- drag state of customizing (BarDragInfo.h)
  TdxBarDragInfo* GetDragInfo() const { return FDragInfo.get(); }
  bool IsDragging() const;
  TdxBarItem* DraggedItem() const;
  TdxBarItemLink* DraggedItemLink() const;
  void SetDraggedItem(TdxBarItem* Item);
  void SetDraggedItemLink(TdxBarItemLink* Link);
  // The modal customizing drag of a command (Link null) or of a link: ends with
  // the drop, Esc or a lost capture, and cleans up after an exception too.
  void DragItemOrLink(TdxBarItem* Item, TdxBarItemLink* Link);

  // ---- layout store (BarManagerLayout.cpp)
  void ReadLayoutFromRegistry(std::string Path);
  // Path is passed by value, so the body can complete or trim its own copy without changing the
  // caller's string.
  void SaveLayoutToRegistry(std::string Path);
  void ReadLayoutFromIniFile(const std::string& FileName);
  void SaveLayoutToIniFile(const std::string& FileName);
  void ReadLayout(TCustomIniFile* Store, const std::string& Base, bool Registry);
  // Store, Base and Registry together say where the layout goes. ReadLayout and EraseLayout take
  // the same three, and must be given the same values to find what was written here.
  void WriteLayout(TCustomIniFile* Store, const std::string& Base, bool Registry);
  void EraseLayout(TCustomIniFile* Store, const std::string& Base, bool Registry);
  void SaveInitialState();
  int SavedBarIndexByCaption(const std::string& Caption) const;
  void ResetUsageData();
  // The saved state is an INI file held in memory, so code written against TCustomIniFile can read
  // it the same way as a store on disk. It is lent to the caller and can be null.
  TMemIniFile* GetSavedState() const { return FSavedState.get(); }
  // The layout base of the INI store and the saved state: the component path.
  std::string IniLayoutBase() const;
  // When set, the INI store reads and writes this stream instead of the file.
  TStream* GetIniStream() const { return FIniStream; }
  // The stream is borrowed: keep it alive while it is set and put null back when done, otherwise
  // later INI reads and writes still go to it instead of to the file.
  void SetIniStream(TStream* Value) { FIniStream = Value; }
  // Names of the items a layout being read did not know (null outside reading).
  TStringList* GetNewItems() const { return FNewItems.get(); }
  // The component a stored dock-site path names (null when none).
  TdxBarDockControl* ResolveDockControlPath(const std::string& Path) const;
  // The counterpart of ResolveDockControlPath. Stored layouts hold these paths, so a change in
  // their form has to be made in both methods, and paths already stored should still resolve.
  std::string DockControlPath(TdxDockControl* Site) const;
  TcxEventHandlerCollection* ReadIniHandlers() const { return FReadIniHandlers.get(); }
  TcxEventHandlerCollection* WriteIniHandlers() const { return FWriteIniHandlers.get(); }
  TcxEventHandlerCollection* SystemFontChangedHandlers() const { return FSystemFontChangedHandlers.get(); }
  TcxEventHandlerCollection* MDIStateChangedHandlers() const { return FMDIStateChangedHandlers.get(); }

  // ---- MDI merging (BarManagerMDI.cpp)
  bool IsInMDIChildForm(bool Recursive) const;
  void CheckMDIState();
  void MDIStateChanged(TdxBarMDIStateChange Kind, HWND ChildWnd);
  void AddSystemMenuItem(HWND ChildWnd);
  void ClearInternalItems();
  bool HasInternalItems() const;
  void UnmergeBarsFrom(TdxBarManager* Source, bool ForCustomizing);
  void RemergeBars();
  // Reports the remembered flag and does not ask the child window, so it is as fresh as the last
  // update of the MDI state.
  bool IsMDIChildMaximized() const { return FMDIChildMaximized; }

  // ---- keys (BarHooks.cpp)
  bool HandleShortCutInBars(TShortCut ShortCut);
  TdxBarItemLink* FindAcceleratorLinkInBars(WORD Key, TShiftState Shift);

  // ---- owner-form messages, activation and hints (BarManagerOwner.cpp)
  void HandleOwnerMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  void HandleOwnerActivate(WORD State, bool Minimized, HWND OtherWnd, HWND Wnd);
  void HandleAppActivate(bool Active);
  void SetFormActive(bool Active, bool Force, HWND OtherWnd);
  void UpdateActivation(bool Active, bool Force, HWND Wnd);
  bool IsMainFormActive() const { return FMainFormActive; }
  bool IsOwnerShownNotMinimized() const;
  void KeepFloatingBarsInWorkArea();
  void BeginBarRestoring();
  void EndBarRestoring();
  // Tests that the list exists, not that it holds something: with an empty list the answer is
  // still true. Use BarsToRestoreCount to learn whether bars are waiting.
  bool IsRestoringBars() const { return FBarsToRestore != nullptr; }
  void NoteBarToRestore(TdxBar* Bar);
  // Call it for a bar that is destroyed while it waits in the list. The list holds bare pointers,
  // so a leftover entry would point to freed memory when the bars are restored.
  void ForgetBarToRestore(TdxBar* Bar);
  int BarsToRestoreCount() const;
  TdxBar* BarToRestoreByIndex(int Index) const;
  int IndexOfBarToRestore(TdxBar* Bar) const;
  void RestoreBars(TdxDockControl* DockControl);
  void DisableFloatingBarWindows();
  void RestoreFloatingBarWindows();
  void RequestHint(bool Show, const std::string& Text, TObject* HintObject);
  // A request to hide, made with an empty text and no hint object. It goes through RequestHint, so
  // showing and hiding share one path.
  void CancelHint() { RequestHint(false, std::string(), nullptr); }
  void ScheduleHint(bool Show, const std::string& Text, TObject* HintObject);
  void ShowHintNow();
  bool ActivateHint(const std::string& Text, const std::string& ShortCutText);
  bool IsHintWindowShowing() const;
  TObject* GetHintObject() const { return FHintObject; }
  // An object going away stops being asked for its hint (a pending or shown one goes).
  void ForgetHintObject(TObject* Object);

  // ---- published events
  TdxBarEvent OnBarAdd;
  TdxBarEvent OnBarAfterReset;
  TdxBarEvent OnBarBeforeReset;
  TdxBarEvent OnBarClose;
  TdxBarEvent OnBarDelete;
  TdxBarEvent OnBarDockingStyleChange;
  // TdxBarVisibleChangeEvent and TdxBarEvent name the same delegate type, so a handler written for
  // one can be assigned to the other.
  TdxBarVisibleChangeEvent OnBarVisibleChange;
  TdxBarItemLinkEvent OnItemLinkAdd;
  TdxBarItemLinkEvent OnItemLinkChange;
  TdxBarItemLinkEvent OnItemLinkDelete;
  TNotifyEvent OnCloseButtonClick;
  // Sender is the bar here, not the manager as in the other bar events. The handler answers
  // through the CanDocking reference, so set that to false to refuse the docking style or site
  // being offered.
  TdxBarCanDockingEvent OnDocking;
  TNotifyEvent OnHelpButtonClick;
  TNotifyEvent OnHideCustomizingForm;
  TdxBarMergeEvent OnMenuMerge;
  TdxBarMergeEvent OnMerge;
  // The handler can change AMergeKind and AMergeIndex, which are references to the values that the
  // caller of DoMergeItemLink goes on to use.
  TdxBarMergeItemLinkEvent OnMergeItemLink;
  TNotifyEvent OnShowCustomizingForm;
  TdxBarShowPopupEvent OnShowCustomizingPopup;
  TdxBarShowPopupEvent OnShowToolbarsPopup;
  TdxBarClickItemEvent OnClickItem;

  // Streaming.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Components streamed as children of the manager get the manager's own owner as theirs. They
  // thus become siblings of the manager and their names must be unique within that owner.
  TComponent* GetChildOwner() override { return GetOwner(); }
  void SetChildOrder(TComponent* Child, int Order) override;
  void ReadState(TReader* Reader) override;
  // IniLayoutBase is built from the component path, so a new name also changes where a stored
  // layout is looked for.
  void SetName(const std::string& NewName) override;

protected:
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarManagerLoadStep;
  // The steps of Loaded after the inherited one; deferred while the bar-update
  // lock is held and finished by its outermost unlock.
  void FinishLoading();
  void CheckBrokenLinks();
  void ReadBarsProperty(TReader* Reader);
  void ReadDockControlHeights(TReader* Reader);
  // Must write exactly what ReadDockControlHeights reads, in the same order, because a stream is
  // read strictly in sequence. A change to one side needs the same change on the other.
  void WriteDockControlHeights(TWriter* Writer);
  void HelpButtonGlyphChanged(TObject* Sender);
  // A flag and not a count: if two such regions nest, the end of the inner one already clears it
  // for the outer one.
  void SetChangingFontInternally(bool Value) { FInternalFontChange = Value; }
  void HandleWMHelp(HWND Wnd, LPARAM LParam);
  void HandleSysCommand(WPARAM Command);
  void HandleCancelMode();
  void HandleOwnerCreate();
  void ApplyLoadedVisibility();
  void StopHintTimers();

  bool FAllowCallFromAnotherForm = false;
  bool FAllowReset = true;
  bool FAlwaysMerge = false;
  bool FAlwaysSaveText = false;
  bool FAutoAlignBars = false;
  bool FAutoDockColor = true;
  bool FAutoHideEmptyBars = false;
  // Members are destroyed in reverse order of declaration unless the destructor empties them
  // earlier. FItems, for example, is declared after FBars and FPainter and so goes before them.
  // Moving an owned field changes this order.
  TOwned<TdxBarBackgrounds> FBackgrounds;
  TOwned<TFont> FBarCaptionFont;
  TOwned<TList> FBarsToRestore;
  TOwned<TdxBars> FBars;
  int FButtonArrowWidth = 11;
  bool FCanCustomize = true;
  TCustomdxBarControl* FChangedSubMenu = nullptr;
  bool FChangingStyle = false;
  TOwned<TdxBarManagerCategories> FCategories;
  TOwned<TdxBarPainter> FPainter;
  bool FDesignerChangePending = false;
  TOwned<TList> FDisabledFloatingWindows;
  TColor FDockColor;
  TOwned<TList> FDockControls;
  TOwned<TdxBarDragInfo> FDragInfo;
  TOwned<TdxBarImageOptions> FImageOptions;
  TOwned<TFont> FEditFont;
  bool FFlatCloseButton = false;
  // Index 0 is border, 1 face, 2 pressed, 3 pressed-and-hot and 4 hot. FlatBrush does not check
  // its index, so 5 would read past the array. The entries start as null handles.
  HBRUSH FFlatBrushes[5] = {};
  TCustomdxBarControl* FFocusedBarControl = nullptr;
  TOwned<TFont> FFont;
  TOwned<TdxBarComponentList> FGroups;
  TOwned<TBitmap> FHelpButtonGlyph;
  int FHelpContext = 0;
  bool FHideFloatingBarsWhenInactive = true;
  TObject* FHintObject = nullptr;
  std::string FIniFileName;
  bool FInternalFontChange = false;
  // Holds several bmsf bits at once. Set one with | and clear it with & ~; a plain assignment
  // would wipe the states that other running steps have set.
  std::uint16_t FInternalState = 0;
  bool FCustomizing = false;
  TOwned<TComponentList> FInternalItems;
  TOwned<TdxBarComponentList> FItems;
  int FLargeButtonArrowWidth = 13;
  int FModifiedLockCount = 0;
  int FBarsUpdateLockCount = 0;
  TOwned<TcxLookAndFeel> FLookAndFeel;
  bool FMainFormActive = false;
  TdxBar* FMainMenuBar = nullptr;
  TdxBarMenuAnimations FMenuAnimations = maNone;
  bool FMenusShowRecentItemsFirst = true;
  bool FModified = false;
  std::uint8_t FMostRecentItemsPercents = 95;
  int FRecentUseThreshold = 0;
  TCustomdxBarControl* FMouseTrackedBarControl = nullptr;
  TOwned<TStringList> FNewItems;
  TdxBarDockingStyles FNotDocking;
  TOwned<TdxBarPopupMenuLinks> FPopupMenuLinks;
  TOwned<TComponentList> FPopupMenus;
  HWND FPrevActiveMDIChild = nullptr;
  int FReadStateCount = 0;
  std::string FRegistryPath;
  bool FScaled = true;
  TdxBarItemControl* FSelectedItemControl = nullptr;
  int FFocusedControlChangeLock = 0;
  HWND FPrevFocusedWindow = nullptr;
  bool FShowCloseButton = false;
  bool FShowFullMenusAfterDelay = true;
  bool FShowHelpButton = false;
  bool FShowHint = true;
  bool FShowHintForDisabledItems = true;
  bool FShowShortCutInHint = false;
  bool FStoreInIniFile = false;
  bool FStoreInRegistry = false;
  TStream* FIniStream = nullptr;
  TdxBarManagerStyle FStyle = bmsEnhanced;
  bool FSunkenBorder = false;
  bool FThemesAvailable = false;
  TOwned<TdxThemeChangedNotificator> FThemeNotificator;
  HBRUSH FThemeBrush = nullptr;
  bool FUseF10ForMenu = true;
  bool FUseFullReset = false;
  bool FUseSystemFont = true;
  int FWaitForDockingTime = 21;
  bool FMDIChildMaximized = false;
  TOwned<TMemIniFile> FSavedState;
  TOwned<TcxEventHandlerCollection> FReadIniHandlers;
  TOwned<TcxEventHandlerCollection> FWriteIniHandlers;
  TOwned<TcxEventHandlerCollection> FSystemFontChangedHandlers;
  TOwned<TcxEventHandlerCollection> FMDIStateChangedHandlers;
  IdxBarDesigner* FDesigner = nullptr;
  // Loaded ran while the bar-update lock was held; the outermost unlock finishes it.
  bool FLoadPending = false;
};

// Closes the top active bar window and with it its menu chain.
void CloseActiveBarControls();

// R shifted into Area: up, down, left, right in that order, so the top and left
// edges stay inside when R is larger than Area.
RECT ClampRectToWorkArea(RECT R, const RECT& Area);
