/*
 * Implements the component that ties a form's toolbars, menus and dock sites together: it
 * publishes the settings, builds and takes down the helper objects, and passes each change on to
 * the windows it concerns. The constructor only vets the owner; AfterConstruction builds the parts
 * and BeforeDestruction dismantles them, and both depend on the order of their steps. Setters
 * store a value and then either rebuild the bars, refresh the dock sites or run StyleChanged,
 * which replaces the shared painter. Several sources of change (image lists, font, look and feel,
 * system themes) report back through handlers attached in AfterConstruction. Rebuilding can be
 * held off by a counted lock, and notifications of modification by a second one.
 */
#include "suite/bars/BarManager.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/MathUtils.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/bars/BarCanvas.h"
#include "suite/bars/BarCategories.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarCustomization.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarDragInfo.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarPainters.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarPopupMenuLinks.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/BarUnit.h"
#include "suite/bars/Bars.h"
#include "suite/common/Office11Colors.h"
#include "suite/common/SuiteException.h"
#include "suite/common/ThemeManager.h"
#include "suite/common/cxLookAndFeel.h"

namespace {
// The names stand in the order of the enumeration's values, because P.Enum is given only this list
// and no numbers. A new style has to be added at the matching place here as well.
const std::vector<std::string> StyleNames{"bmsStandard", "bmsEnhanced", "bmsFlat",
                                          "bmsXP",       "bmsOffice11", "bmsUseLookAndFeel"};
const std::vector<std::string> AnimationNames{"maNone", "maRandom", "maUnfold", "maSlide", "maFade"};
const std::vector<std::string> DockingStyleNames{"dsNone", "dsLeft", "dsTop", "dsRight", "dsBottom"};

// The kinds of themed objects the bars draw with.
constexpr TdxThemedObjectKinds BarThemedKinds =
    ThemedKinds({tokComboBox, tokEdit, tokProgress, tokRebar, tokScrollBar, tokSpin, tokStatus, tokToolBar, tokWindow});

// A null owner is replaced by the application's main form. When there is no application or no main
// form yet, null comes back and the constructor refuses the manager.
TComponent* ResolveOwner(TComponent* Owner) {
  if (!Owner && Application) return Application->GetMainForm();
  return Owner;
}
}  // namespace

// Lists the settings and events that form data can hold. A Default given here should agree with
// the value a new manager starts with, since the default is what stands for a setting that the
// form data does not mention.
SONVELT_PUBLISHED(TdxBarManager, P) {
  P.Boolean("AllowCallFromAnotherForm", &TdxBarManager::GetAllowCallFromAnotherForm,
            &TdxBarManager::SetAllowCallFromAnotherForm)
      .Default(false);
  P.Boolean("AllowReset", &TdxBarManager::GetAllowReset, &TdxBarManager::SetAllowReset).Default(true);
  P.Boolean("AlwaysMerge", &TdxBarManager::GetAlwaysMerge, &TdxBarManager::SetAlwaysMerge).Default(false);
  P.Boolean("AlwaysSaveText", &TdxBarManager::GetAlwaysSaveText, &TdxBarManager::SetAlwaysSaveText).Default(false);
  P.Boolean("AutoAlignBars", &TdxBarManager::GetAutoAlignBars, &TdxBarManager::SetAutoAlignBars).Default(false);
  P.Boolean("AutoDockColor", &TdxBarManager::GetAutoDockColor, &TdxBarManager::SetAutoDockColor).Default(true);
  P.Boolean("AutoHideEmptyBars", &TdxBarManager::GetAutoHideEmptyBars, &TdxBarManager::SetAutoHideEmptyBars)
      .Default(false);
  P.Boolean("Scaled", &TdxBarManager::GetScaled, &TdxBarManager::SetScaled).Default(true);
  P.Object("Font", &TdxBarManager::GetFont);
  P.Object("Backgrounds", &TdxBarManager::GetBackgrounds);
  P.Integer("ButtonArrowWidth", &TdxBarManager::GetButtonArrowWidth, &TdxBarManager::SetButtonArrowWidth).Default(11);
  P.Boolean("CanCustomize", &TdxBarManager::GetCanCustomize, &TdxBarManager::SetCanCustomize).Default(true);
  P.Object("Categories", &TdxBarManager::GetCategories);
  // Idents lets the colour appear under a name such as clBtnFace instead of a number. SetDockColor
  // also switches AutoDockColor off, so IsDockColorStored decides whether the colour belongs in
  // the form data at all.
  P.Integer("DockColor", &TdxBarManager::GetDockColor, &TdxBarManager::SetDockColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(&TdxBarManager::IsDockColorStored);
  P.Boolean("FlatCloseButton", &TdxBarManager::GetFlatCloseButton, &TdxBarManager::SetFlatCloseButton).Default(false);
  P.Object("HelpButtonGlyph", &TdxBarManager::GetHelpButtonGlyph);
  P.Integer("HelpContext", &TdxBarManager::GetHelpContext, &TdxBarManager::SetHelpContext).Default(0);
  P.Boolean("HideFloatingBarsWhenInactive", &TdxBarManager::GetHideFloatingBarsWhenInactive,
            &TdxBarManager::SetHideFloatingBarsWhenInactive)
      .Default(true);
  P.Object("ImageOptions", &TdxBarManager::GetImageOptions);
  // Older form data kept the image settings on the manager itself.
  P.Component("DisabledImages", &TdxBarManager::GetDisabledImages, &TdxBarManager::SetDisabledImages).Stored(false);
  P.Component("DisabledLargeImages", &TdxBarManager::GetDisabledLargeImages, &TdxBarManager::SetDisabledLargeImages)
      .Stored(false);
  P.Component("HotImages", &TdxBarManager::GetHotImages, &TdxBarManager::SetHotImages).Stored(false);
  P.Integer("ImageListBkColor", &TdxBarManager::GetImageListBkColor, &TdxBarManager::SetImageListBkColor)
      .Idents(ColorToIdent, IdentToColor)
      .Stored(false);
  P.Component("Images", &TdxBarManager::GetImages, &TdxBarManager::SetImages).Stored(false);
  P.Component("LargeImages", &TdxBarManager::GetLargeImages, &TdxBarManager::SetLargeImages).Stored(false);
  P.Boolean("LargeIcons", &TdxBarManager::GetLargeIcons, &TdxBarManager::SetLargeIcons).Stored(false);
  P.Boolean("MakeDisabledImagesFaded", &TdxBarManager::GetMakeDisabledImagesFaded,
            &TdxBarManager::SetMakeDisabledImagesFaded)
      .Stored(false);
  P.Boolean("StretchGlyphs", &TdxBarManager::GetStretchGlyphs, &TdxBarManager::SetStretchGlyphs).Stored(false);
  P.Boolean("UseLargeImagesForLargeIcons", &TdxBarManager::GetUseLargeImagesForLargeIcons,
            &TdxBarManager::SetUseLargeImagesForLargeIcons)
      .Stored(false);
  P.String("IniFileName", &TdxBarManager::GetIniFileName, &TdxBarManager::SetIniFileName);
  P.Integer("LargeButtonArrowWidth", &TdxBarManager::GetLargeButtonArrowWidth, &TdxBarManager::SetLargeButtonArrowWidth)
      .Default(13);
  P.Object("LookAndFeel", &TdxBarManager::GetLookAndFeel);
  P.Enum("MenuAnimations", &TdxBarManager::GetMenuAnimations, &TdxBarManager::SetMenuAnimations, AnimationNames)
      .Default(maNone);
  P.Boolean("MenusShowRecentItemsFirst", &TdxBarManager::GetMenusShowRecentItemsFirst,
            &TdxBarManager::SetMenusShowRecentItemsFirst)
      .Default(true);
  P.Integer("MostRecentItemsPercents", &TdxBarManager::GetMostRecentItemsPercents,
            &TdxBarManager::SetMostRecentItemsPercents)
      .Default(95);
  P.Set("NotDocking", &TdxBarManager::GetNotDocking, &TdxBarManager::SetNotDocking, DockingStyleNames)
      .Default(TdxBarDockingStyles{});
  // The getter returns the derived collection type, so a small function converts it to the
  // TCollection that the registration works with.
  P.Collection("PopupMenuLinks", [](TdxBarManager* M) { return static_cast<TCollection*>(M->GetPopupMenuLinks()); });
  P.String("RegistryPath", &TdxBarManager::GetRegistryPath, &TdxBarManager::SetRegistryPath);
  P.Boolean("ShowCloseButton", &TdxBarManager::GetShowCloseButton, &TdxBarManager::SetShowCloseButton).Default(false);
  P.Boolean("ShowFullMenusAfterDelay", &TdxBarManager::GetShowFullMenusAfterDelay,
            &TdxBarManager::SetShowFullMenusAfterDelay)
      .Default(true);
  P.Boolean("ShowHelpButton", &TdxBarManager::GetShowHelpButton, &TdxBarManager::SetShowHelpButton).Default(false);
  P.Boolean("ShowHint", &TdxBarManager::GetShowHint, &TdxBarManager::SetShowHint).Default(true);
  P.Boolean("ShowHintForDisabledItems", &TdxBarManager::GetShowHintForDisabledItems,
            &TdxBarManager::SetShowHintForDisabledItems)
      .Default(true);
  P.Boolean("ShowShortCutInHint", &TdxBarManager::GetShowShortCutInHint, &TdxBarManager::SetShowShortCutInHint)
      .Default(false);
  P.Boolean("StoreInIniFile", &TdxBarManager::GetStoreInIniFile, &TdxBarManager::SetStoreInIniFile).Default(false);
  P.Boolean("StoreInRegistry", &TdxBarManager::GetStoreInRegistry, &TdxBarManager::SetStoreInRegistry).Default(false);
  P.Enum("Style", &TdxBarManager::GetStyle, &TdxBarManager::SetStyle, StyleNames).Default(bmsEnhanced);
  P.Boolean("SunkenBorder", &TdxBarManager::GetSunkenBorder, &TdxBarManager::SetSunkenBorder).Default(false);
  P.Boolean("UseF10ForMenu", &TdxBarManager::GetUseF10ForMenu, &TdxBarManager::SetUseF10ForMenu).Default(true);
  P.Boolean("UseFullReset", &TdxBarManager::GetUseFullReset, &TdxBarManager::SetUseFullReset).Default(false);
  // Has no default, and comes after Font in the list: a change of Font clears this flag through
  // FontChanged, so the value has to be given explicitly for both states.
  P.Boolean("UseSystemFont", &TdxBarManager::GetUseSystemFont, &TdxBarManager::SetUseSystemFont).NoDefault();
  P.Integer("WaitForDockingTime", &TdxBarManager::GetWaitForDockingTime, &TdxBarManager::SetWaitForDockingTime)
      .Default(21);
  P.Event("OnBarAdd", &TdxBarManager::OnBarAdd);
  P.Event("OnBarAfterReset", &TdxBarManager::OnBarAfterReset);
  P.Event("OnBarBeforeReset", &TdxBarManager::OnBarBeforeReset);
  P.Event("OnBarClose", &TdxBarManager::OnBarClose);
  P.Event("OnBarDelete", &TdxBarManager::OnBarDelete);
  P.Event("OnBarDockingStyleChange", &TdxBarManager::OnBarDockingStyleChange);
  P.Event("OnBarVisibleChange", &TdxBarManager::OnBarVisibleChange);
  P.Event("OnItemLinkAdd", &TdxBarManager::OnItemLinkAdd);
  P.Event("OnItemLinkChange", &TdxBarManager::OnItemLinkChange);
  P.Event("OnItemLinkDelete", &TdxBarManager::OnItemLinkDelete);
  P.Event("OnMergeItemLink", &TdxBarManager::OnMergeItemLink);
  P.Event("OnCloseButtonClick", &TdxBarManager::OnCloseButtonClick);
  P.Event("OnDocking", &TdxBarManager::OnDocking);
  P.Event("OnHelpButtonClick", &TdxBarManager::OnHelpButtonClick);
  P.Event("OnHideCustomizingForm", &TdxBarManager::OnHideCustomizingForm);
  P.Event("OnMenuMerge", &TdxBarManager::OnMenuMerge);
  P.Event("OnMerge", &TdxBarManager::OnMerge);
  P.Event("OnShowCustomizingForm", &TdxBarManager::OnShowCustomizingForm);
  P.Event("OnShowCustomizingPopup", &TdxBarManager::OnShowCustomizingPopup);
  P.Event("OnShowToolbarsPopup", &TdxBarManager::OnShowToolbarsPopup);
  P.Event("OnClickItem", &TdxBarManager::OnClickItem);
}

// ---- life

TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(ResolveOwner(AOwner)), FDockColor(clBtnFace) {
  // Only the owner is checked here. The helper objects take a pointer to the manager and call back
  // into it, so they wait for AfterConstruction, when the object is complete.
  EnsureBarUnit();
  // Refused managers never reach the list: the checks come before registering.
  FInternalState |= bmsfConstructing;
  // The owner has to be a windowed control, since dock sites and form lookups work from its
  // window. A null owner that ResolveOwner could not replace fails here too.
  if (!dynamic_cast<TWinControl*>(TdxBarManager::GetOwner())) throw EdxException(BarString(dxSBAR_BARMANAGERBADOWNER));
  // One owner can have only one manager, because FindBarManagerByOwner looks managers up by owner
  // and ParentFormManager relies on that answer.
  if (FindBarManagerByOwner(TdxBarManager::GetOwner())) throw EdxException(BarString(dxSBAR_BARMANAGERMORETHANONE));
  FInternalState &= ~bmsfConstructing;
}

// Builds the parts in an order in which each finds what it needs: the look and feel before the
// painter, the dock site list before the bars, the derived fonts before the main font reports
// changes. Move a line only after checking what its handlers and constructors touch.
void TdxBarManager::AfterConstruction() {
  TComponent::AfterConstruction();
  RegisterBarManager(this);
  FBackgrounds.reset(TdxBarBackgrounds::Create(this));
  FLookAndFeel.reset(TcxLookAndFeel::Create(this));
  FLookAndFeel->OnValuesChanged = Bind(this, &TdxBarManager::LookAndFeelChanged);
  // An impossible style value keeps SetStyle from returning early, so the first painter is created
  // even though bmsEnhanced may already be the field's value. FBars is still null here, which
  // makes StyleChanged skip the refresh of bar windows.
  FStyle = static_cast<TdxBarManagerStyle>(255);
  SetStyle(bmsEnhanced);
  // This list owns its components and frees them when it is released, unlike FPopupMenus, which is
  // created as a list that does not own its entries.
  FInternalItems.reset(TComponentList::Create(true));
  FItems.reset(TdxBarComponentList::Create());
  FCategories.reset(TdxBarManagerCategories::Create(this));
  // Has to exist before the bars: AddDockControl ignores a site without any message while this
  // list is null, so a site created earlier would never be registered.
  FDockControls.reset(TList::Create());
  FPopupMenus.reset(TComponentList::Create(false));
  FBars.reset(TdxBars::Create(this));
  FReadIniHandlers.reset(TcxEventHandlerCollection::Create());
  FWriteIniHandlers.reset(TcxEventHandlerCollection::Create());
  FSystemFontChangedHandlers.reset(TcxEventHandlerCollection::Create());
  FMDIStateChangedHandlers.reset(TcxEventHandlerCollection::Create());
  // The caption and edit fonts are created before FFont gets its handler, because FontChanged
  // writes to both of them.
  FBarCaptionFont.reset(TFont::Create());
  FEditFont.reset(TFont::Create());
  FFont.reset(TFont::Create());
  FFont->OnChange = Bind(this, &TdxBarManager::FontChanged);
  FGroups.reset(TdxBarComponentList::Create());
  FHelpButtonGlyph.reset(TBitmap::Create());
  FHelpButtonGlyph->OnChange = Bind(this, &TdxBarManager::HelpButtonGlyphChanged);
  FThemeNotificator.reset(TdxThemeChangedNotificator::Create());
  FThemeNotificator->ThemeChangeHandler = TDelegate<void()>(this, &TdxBarManager::ThemeChanged);
  UpdateRecentUseThreshold();
  FPopupMenuLinks.reset(TdxBarPopupMenuLinks::Create(this));
  // Cleared first so that SetUseSystemFont(true) sees a change and sends the settings message
  // instead of returning early.
  FUseSystemFont = false;
  SetUseSystemFont(true);
  // Comes after the painter, since CreatePainter is what sets FThemesAvailable, and the theme
  // brush is made only when that flag is true.
  CreateDrawingResources();
  FDragInfo.reset(TdxBarDragInfo::Create(this));
  FImageOptions.reset(TdxBarImageOptions::Create(this));
  FImageOptions->ImagesChangeLink()->OnChange = Bind(this, &TdxBarManager::ImagesChanged);
  FImageOptions->LargeImagesChangeLink()->OnChange = Bind(this, &TdxBarManager::LargeImagesChanged);
  FImageOptions->HotImagesChangeLink()->OnChange = Bind(this, &TdxBarManager::HotImagesChanged);
  FImageOptions->DisabledImagesChangeLink()->OnChange = Bind(this, &TdxBarManager::DisabledImagesChanged);
  FImageOptions->DisabledLargeImagesChangeLink()->OnChange = Bind(this, &TdxBarManager::DisabledLargeImagesChanged);
  FImageOptions->OnChanged = TDelegate<void()>(this, &TdxBarManager::ImageOptionsChanged);
  FImageOptions->OnLargeIconsChanged = TDelegate<void()>(this, &TdxBarManager::LargeIconsChanged);
  // The in-memory store for saved state is needed only at run time; in the designer the pointer
  // stays null, so code that uses it must allow for that.
  if (!InDesignMode()) FSavedState.reset(TMemIniFile::Create(std::string()));
}

// Takes the parts down while the object is still whole. Handlers are detached before their sources
// go, and the lists that dying objects still report to outlive those objects.
void TdxBarManager::BeforeDestruction() {
  // Marks the component as being destroyed before anything is released, so that the IsDestroying
  // checks in NotifyModified, UnlockBarsUpdate and LookAndFeelChanged stop work on half-dismantled
  // parts.
  if (!GetComponentState().Contains(csDestroying)) Destroying();
  UnregisterBarManager(this);
  FHintObject = nullptr;
  FSavedState.reset();
  // The manager hears no more of its image lists while it goes.
  if (FImageOptions) {
    FImageOptions->OnChanged = nullptr;
    FImageOptions->OnLargeIconsChanged = nullptr;
    for (TChangeLink* L : {FImageOptions->ImagesChangeLink(), FImageOptions->LargeImagesChangeLink(),
                           FImageOptions->HotImagesChangeLink(), FImageOptions->DisabledImagesChangeLink(),
                           FImageOptions->DisabledLargeImagesChangeLink()})
      L->OnChange = nullptr;
  }
  FImageOptions.reset();
  FDragInfo.reset();
  // Detached first, so that letting go of the object cannot start another StyleChanged.
  if (FLookAndFeel) FLookAndFeel->OnValuesChanged = nullptr;
  FLookAndFeel.reset();
  FThemeNotificator.reset();
  StopHintTimers();
  if (FCustomizing) SetCustomizing(false);
  // Must run while FDockControls still exists, because that pointer serves as the sign that the
  // shared Office 11 colours were acquired.
  ReleaseDrawingResources();
  if (FPopupMenus) {
    // The list does not own the menus during normal work. Ownership is switched on just before the
    // list is released, so that releasing it frees the menus as well.
    FPopupMenus->SetOwnsObjects(true);
    FPopupMenus.reset();
  }
  FHelpButtonGlyph.reset();
  // Frees from the end and reads the count again each time. The loop ends only because a destroyed
  // group takes itself out of the list.
  if (FGroups) {
    while (FGroups->GetCount()) Free(FGroups->GetItem(FGroups->GetCount() - 1));
    FGroups.reset();
  }
  if (FFont) FFont->OnChange = nullptr;
  FFont.reset();
  FEditFont.reset();
  FBarCaptionFont.reset();
  FBars.reset();
  FReadIniHandlers.reset();
  FWriteIniHandlers.reset();
  FSystemFontChangedHandlers.reset();
  FMDIStateChangedHandlers.reset();
  if (FItems) {
    // The internal items belong to this list, so they go first. The loop then frees what is still
    // in FItems, and again relies on each item leaving the list as it is destroyed.
    FInternalItems.reset();
    while (FItems->GetCount()) Free(FItems->GetItem(FItems->GetCount() - 1));
    FItems.reset();
  }
  // Removing a site tells the manager; the list goes only after the sites have left.
  while (FDockControls && FDockControls->GetCount())
    static_cast<TdxDockControl*>(FDockControls->Last())->SetBarManager(nullptr);
  FDockControls.reset();
  FCategories.reset();
  FBarsToRestore.reset();
  FPopupMenuLinks.reset();
  FBackgrounds.reset();
  FPainter.reset();
  TComponent::BeforeDestruction();
}

TdxBarManager::~TdxBarManager() = default;

// ---- change notification and the bar-update lock

void TdxBarManager::NotifyModified() {
  // Changes made during loading or destruction are not edits by the user and leave no trace, not
  // even a pending mark.
  if (IsInLoad() || IsDestroying()) return;
  // Under the lock a change is only noted. FModified is set later, when SuspendModified reaches
  // zero and calls back here with its flush option on.
  if (FModifiedLockCount > 0) {
    FDesignerChangePending = true;
    return;
  }
  FModified = true;
  // FModified is already set at this point, so run-time changes are remembered too. What follows
  // tells the designer, and is skipped when the change comes from loading, updating or restoring
  // bars rather than from editing.
  if (!InDesignMode() || GetComponentState().Contains(csUpdating) || (FImageOptions && FImageOptions->IsLoading()) ||
      (FInternalState & (bmsfApplyingLoadedVisibility | bmsfRestoringBars)))
    return;
  if (FDesigner) FDesigner->Modified();
  BarDesignControllerInstance()->NotifyDesignerModified(NearestOwnerForm());
}

// Calls nest, and a resume without a matching suspend does nothing. For example, after two
// suspends and five changes the first resume stays silent, and the second sends one notification
// if FlushOnResume is true and none if it is false.
void TdxBarManager::SuspendModified(bool Suspend, bool FlushOnResume) {
  if (Suspend) {
    if (FModifiedLockCount++ == 0) FDesignerChangePending = false;
    return;
  }
  if (FModifiedLockCount > 0 && --FModifiedLockCount == 0 && FlushOnResume && FDesignerChangePending) NotifyModified();
}

void TdxBarManager::LockBarsUpdate() {
  // Only the outermost lock turns off redrawing in the sites; deeper calls just raise the count.
  // Every lock needs its unlock, on the exception path as well, as ForEachItem does it, or the
  // sites stay frozen.
  if (++FBarsUpdateLockCount == 1) RebuildBars(true, false);
}

// The bars are rebuilt when the last lock is released. With a count of 2 the first call only
// brings it to 1. An unmatched call is ignored, so the count cannot fall below zero.
void TdxBarManager::UnlockBarsUpdate(bool IncludeChangedDocked) {
  if (FBarsUpdateLockCount == 0) return;
  // A manager being destroyed gives up its lock without rebuilding, since its bars and sites may
  // already be going.
  if (--FBarsUpdateLockCount > 0 || IsDestroying()) return;
  RebuildBars(false, IncludeChangedDocked);
  // Loading that ran under the lock finishes now that the windows may be built.
  if (FLoadPending) {
    FLoadPending = false;
    FinishLoading();
  }
}

// Serves both ends of the lock. With Lock true it only switches off drawing in the visible sites;
// otherwise it switches drawing on again and brings every bar up to date. Floating bars are fully
// rebuilt each time, docked ones only when they have a pending change and IncludeChangedDocked
// asks for it.
void TdxBarManager::RebuildBars(bool Lock, bool IncludeChangedDocked) {
  for (int I = 0; I < DockControlCount(); ++I) {
    TdxDockControl* Site = DockControlByIndex(I);
    // Sites without a window are passed over rather than asked for their handle, as asking would
    // create one.
    if (Site->GetVisible() && Site->HandleAllocated()) SendMessageW(Site->GetHandle(), WM_SETREDRAW, Lock ? 0 : 1, 0);
  }
  if (Lock || !FBars) return;
  try {
    // The outermost menu changed under the lock is laid out now, and the menus open below it.
    if (TCustomdxBarControl* SubMenu = FChangedSubMenu) {
      // Forgotten before the rebuild, so that a change recorded while the menus are laid out is
      // kept for the next time and not wiped out.
      FChangedSubMenu = nullptr;
      for (TCustomdxBarControl* W = SubMenu; W && IsBarControlAlive(W); W = W->GetChildBar()) W->Rebuild();
    }
    std::vector<TCustomdxBarControl*> Rebuilt;
    for (int I = 0; I < FBars->NumberOfItems(); ++I) {
      TdxBar* Bar = FBars->GetBar(I);
      TCustomdxBarControl* W = Bar->GetBarControl();
      if (W && (Bar->GetDockingStyle() == dsNone || (IncludeChangedDocked && Bar->IsChangedPending())))
        Rebuilt.push_back(W);
    }
    // All item controls are made anew before the first window is laid out, so no layout runs while
    // another bar of the batch still holds its old controls.
    for (TCustomdxBarControl* W : Rebuilt) W->RecreateItemControls();
    for (TCustomdxBarControl* W : Rebuilt) W->Rebuild();
    for (int I = 0; I < DockControlCount(); ++I) {
      TdxDockControl* Site = DockControlByIndex(I);
      // Rows left empty by bars that moved away are dropped before the layout, otherwise they
      // would still take up space in the site.
      Site->DeleteEmptyRows();
      if (Site->GetVisible() && Site->HandleAllocated()) {
        Site->RebuildLayout();
        // The frame lies outside the client area and is not covered by the layout, so it is asked
        // to paint on its own.
        SendMessageW(Site->GetHandle(), WM_NCPAINT, 1, 0);
      }
    }
    for (int I = 0; I < FBars->NumberOfItems(); ++I) {
      TCustomdxBarControl* W = FBars->GetBar(I)->GetBarControl();
      // Bars in the batch are already up to date. The rest keep their item controls and only get a
      // new frame and a repaint.
      if (!W || std::find(Rebuilt.begin(), Rebuilt.end(), W) != Rebuilt.end()) continue;
      W->RecalcFrame();
      W->Repaint();
    }
  } catch (...) {
    // The pending marks are cleared on failure too, so a bar whose rebuild throws is not tried
    // again on each later unlock.
    for (int I = 0; I < FBars->NumberOfItems(); ++I) FBars->GetBar(I)->ClearChangedPending();
    throw;
  }
  for (int I = 0; I < FBars->NumberOfItems(); ++I) FBars->GetBar(I)->ClearChangedPending();
}

// ---- properties

void TdxBarManager::SetAutoAlignBars(bool Value) {
  if (FAutoAlignBars == Value) return;
  FAutoAlignBars = Value;
  // The empty lock and unlock pair is a way to ask for a full rebuild. Inside an outer lock it
  // does nothing by itself, and the rebuild happens when that lock ends.
  LockBarsUpdate();
  UnlockBarsUpdate();
}

void TdxBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  for (int I = 0; I < DockControlCount(); ++I) DockControlByIndex(I)->UpdateColor();
}

void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  FAutoHideEmptyBars = Value;
  // Bars hidden for being empty are ordinary hidden bars from now on.
  if (!Value && FBars)
    for (int I = 0; I < FBars->NumberOfItems(); ++I) FBars->GetBar(I)->SetInternallyHidden(false);
}

void TdxBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // A custom font takes over the height of the system's menu font when scaling is switched on.
  // Switching it off leaves the height as it is, and a system font already has the right one.
  if (Value && !FUseSystemFont) {
    NONCLIENTMETRICSW Metrics;
    if (ReadNonClientMetrics(Metrics)) FFont->SetHeight(Metrics.lfMenuFont.lfHeight);
  }
}

// Assign makes FFont report a change, and FontChanged does the rest: it turns UseSystemFont off
// and passes the font on to bars and menus.
void TdxBarManager::SetFont(TFont* Value) { FFont->Assign(Value); }

void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* Value) { FBackgrounds->Assign(Value); }

void TdxBarManager::SetButtonArrowWidth(int Value) {
  // Widths below 2 are ignored rather than raised to the minimum, so the previous width stays.
  // SetLargeButtonArrowWidth keeps the same rule.
  if (Value <= 1 || Value == FButtonArrowWidth) return;
  FButtonArrowWidth = Value;
  if (FBars) FBars->RebuildBarControls();
}

void TdxBarManager::SetLargeButtonArrowWidth(int Value) {
  if (Value < 2 || Value == FLargeButtonArrowWidth) return;
  FLargeButtonArrowWidth = Value;
  if (FBars) FBars->RebuildBarControls();
}

void TdxBarManager::SetCategories(TStrings* Value) { FCategories->Assign(Value); }

// In automatic mode the owner's current colour is returned and FDockColor is kept untouched. An
// owner that is not a control has no colour to offer, so the stored one is used.
TColor TdxBarManager::GetDockColor() const {
  if (FAutoDockColor)
    if (auto* Owner = dynamic_cast<TControl*>(GetOwner())) return Owner->GetColor();
  return FDockColor;
}

// Choosing a colour ends the automatic mode, even when the colour equals the stored one. There is
// no early return, because the mode may have changed although the colour did not.
void TdxBarManager::SetDockColor(TColor Value) {
  FDockColor = Value;
  FAutoDockColor = false;
  for (int I = 0; I < DockControlCount(); ++I) DockControlByIndex(I)->UpdateColor();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (FFlatCloseButton == Value) return;
  FFlatCloseButton = Value;
  if (TCustomdxBarControl* W = MainMenuBarControl()) {
    // The selection is given up before the rebuild, so that the menu does not hold on to an item
    // control that belongs to the old layout.
    if (TdxBarItemControl* Selected = W->SelectedItemControl()) W->UnselectItemControl(Selected);
    W->Rebuild();
  }
}

void TdxBarManager::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  if (TCustomdxBarControl* W = MainMenuBarControl()) {
    if (TdxBarItemControl* Selected = W->SelectedItemControl()) W->UnselectItemControl(Selected);
    W->Rebuild();
  }
}

void TdxBarManager::SetHelpButtonGlyph(TBitmap* Value) { FHelpButtonGlyph->Assign(Value); }

void TdxBarManager::HelpButtonGlyphChanged(TObject* Sender) { RefreshCustomizationFormHelpButton(); }

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (FHideFloatingBarsWhenInactive == Value) return;
  FHideFloatingBarsWhenInactive = Value;
  // Switching the option off passes true whatever the state of the form, so floating bars that
  // were hidden can come back at once. Switching it on passes the form's real activation state.
  UpdateActivation(FMainFormActive || !Value, false, nullptr);
}

void TdxBarManager::SetImageOptions(TdxBarImageOptions* Value) { FImageOptions->Assign(Value); }

void TdxBarManager::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

namespace {
// The options page of an open customization form shows these settings.
void OptionsChanged(TdxBarManager* Manager) {
  Manager->NotifyModified();
  RefreshCustomizationFormOptions();
}
}  // namespace

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations Value) {
  if (FMenuAnimations == Value) return;
  FMenuAnimations = Value;
  OptionsChanged(this);
}

void TdxBarManager::SetMenusShowRecentItemsFirst(bool Value) {
  if (FMenusShowRecentItemsFirst == Value) return;
  FMenusShowRecentItemsFirst = Value;
  OptionsChanged(this);
}

void TdxBarManager::SetShowFullMenusAfterDelay(bool Value) {
  if (FShowFullMenusAfterDelay == Value) return;
  FShowFullMenusAfterDelay = Value;
  OptionsChanged(this);
}

void TdxBarManager::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  OptionsChanged(this);
}

void TdxBarManager::SetShowShortCutInHint(bool Value) {
  if (FShowShortCutInHint == Value) return;
  FShowShortCutInHint = Value;
  OptionsChanged(this);
}

void TdxBarManager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  RefreshCustomizationFormHelpButton();
}

void TdxBarManager::SetMostRecentItemsPercents(std::uint8_t Value) {
  // Values above 100 become 100. The limit also protects UpdateRecentUseThreshold, whose loop
  // needs a percentage that is not negative after subtraction from 100.
  FMostRecentItemsPercents = std::min<std::uint8_t>(Value, 100);
  UpdateRecentUseThreshold();
}

void TdxBarManager::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  // A change of the allowed docking sides goes through the whole style refresh, which means that
  // the painter is created anew as well.
  StyleChanged();
}

void TdxBarManager::SetPopupMenuLinks(TdxBarPopupMenuLinks* Value) { FPopupMenuLinks->Assign(Value); }

// Keeps a path that is not empty enclosed in backslashes: Software\App becomes \Software\App\, and
// a single backslash stays as it is. Code that appends key names can rely on the closing one. An
// empty path stays empty.
void TdxBarManager::SetRegistryPath(const std::string& Value) {
  FRegistryPath = Value;
  if (FRegistryPath.empty()) return;
  if (FRegistryPath.front() != '\\') FRegistryPath.insert(FRegistryPath.begin(), '\\');
  if (FRegistryPath.back() != '\\') FRegistryPath += '\\';
}

void TdxBarManager::SetStyle(TdxBarManagerStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  StyleChanged();
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  for (int I = 0; I < DockControlCount(); ++I) DockControlByIndex(I)->RecalcFrame();
}

// Switching on passes the manager the message that Windows sends when the non-client metrics
// change, so both cases share one path. Switching off only clears the flag and keeps the present
// font.
void TdxBarManager::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  if (Value) HandleOwnerMessage(nullptr, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
}

// Negative times are ignored and the old value stays; zero is accepted.
void TdxBarManager::SetWaitForDockingTime(int Value) {
  if (Value >= 0) FWaitForDockingTime = Value;
}

// The image options' values, for windows, controls and painters.
TCustomImageList* TdxBarManager::GetImages() const { return FImageOptions->GetImages(); }
void TdxBarManager::SetImages(TCustomImageList* Value) { FImageOptions->SetImages(Value); }
TCustomImageList* TdxBarManager::GetLargeImages() const { return FImageOptions->GetLargeImages(); }
void TdxBarManager::SetLargeImages(TCustomImageList* Value) { FImageOptions->SetLargeImages(Value); }
TCustomImageList* TdxBarManager::GetHotImages() const { return FImageOptions->GetHotImages(); }
void TdxBarManager::SetHotImages(TCustomImageList* Value) { FImageOptions->SetHotImages(Value); }
TCustomImageList* TdxBarManager::GetDisabledImages() const { return FImageOptions->GetDisabledImages(); }
void TdxBarManager::SetDisabledImages(TCustomImageList* Value) { FImageOptions->SetDisabledImages(Value); }
TCustomImageList* TdxBarManager::GetDisabledLargeImages() const { return FImageOptions->GetDisabledLargeImages(); }
void TdxBarManager::SetDisabledLargeImages(TCustomImageList* Value) { FImageOptions->SetDisabledLargeImages(Value); }
TColor TdxBarManager::GetImageListBkColor() const { return FImageOptions->GetImageListBkColor(); }
void TdxBarManager::SetImageListBkColor(TColor Value) { FImageOptions->SetImageListBkColor(Value); }
bool TdxBarManager::GetLargeIcons() const { return FImageOptions->GetLargeIcons(); }
void TdxBarManager::SetLargeIcons(bool Value) { FImageOptions->SetLargeIcons(Value); }
bool TdxBarManager::GetMakeDisabledImagesFaded() const { return FImageOptions->GetMakeDisabledImagesFaded(); }
void TdxBarManager::SetMakeDisabledImagesFaded(bool Value) { FImageOptions->SetMakeDisabledImagesFaded(Value); }
bool TdxBarManager::GetStretchGlyphs() const { return FImageOptions->GetStretchGlyphs(); }
void TdxBarManager::SetStretchGlyphs(bool Value) { FImageOptions->SetStretchGlyphs(Value); }
bool TdxBarManager::GetUseLargeImagesForLargeIcons() const { return FImageOptions->GetUseLargeImagesForLargeIcons(); }
void TdxBarManager::SetUseLargeImagesForLargeIcons(bool Value) { FImageOptions->SetUseLargeImagesForLargeIcons(Value); }

// ---- style and painter

int TdxBarManager::PainterKind() const {
  // Turns the style into the number that PainterClass and FillMatchingLookAndFeel choose by. The
  // XP style falls back from 3 to 1 when visual styles are not available, so the bars can still be
  // drawn.
  switch (FStyle) {
    case bmsXP:
      return FThemesAvailable ? 3 : 1;
    case bmsUseLookAndFeel:
      // The order decides: native drawing with available themes comes before a skin, and a skin
      // before the plain kind. A look and feel that is native and also has a skin thus gives 3 and
      // not 5.
      if (FLookAndFeel->GetNativeStyle() && FThemesAvailable) return 3;
      if (FLookAndFeel->GetSkinPainter()) return 5;
      switch (FLookAndFeel->GetKind()) {
        case lfFlat:
          return 1;
        case lfStandard:
          return 0;
        case lfUltraFlat:
          return 2;
        case lfOffice11:
          return 4;
      }
      return 0;
    default:
      // The remaining styles use their own enumeration value as the painter number, so reordering
      // the enumeration would select other painters.
      return FStyle;
  }
}

// Kind 5 takes its class from a variable instead of naming it, so this unit needs no particular
// skin painter class. Unlisted numbers fall back to the standard painter.
TdxBarPainterClass TdxBarManager::PainterClass() const {
  switch (PainterKind()) {
    case 1:
      return TdxBarEnhancedPainter::StaticClass();
    case 2:
      return TdxBarFlatPainter::StaticClass();
    case 3:
      return TdxBarXPPainter::StaticClass();
    case 4:
      return TdxBarOffice11Painter::StaticClass();
    case 5:
      return dxBarSkinPainterClass;
    default:
      return TdxBarStandardPainter::StaticClass();
  }
}

// Answers in terms of styles where PainterKind answers in painter numbers, and the two can differ.
// A skin is not considered here, so a skinned look and feel reports the style of its kind, and
// bmsXP is returned even when themes are missing.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->GetNativeStyle() && FThemesAvailable) return bmsXP;
  switch (FLookAndFeel->GetKind()) {
    case lfFlat:
      return bmsEnhanced;
    case lfStandard:
      return bmsStandard;
    case lfUltraFlat:
      return bmsFlat;
    case lfOffice11:
      return bmsOffice11;
  }
  return bmsStandard;
}

// Sets up a look and feel for controls shown beside the bars. Earlier assignments and the skin are
// cleared first. Kinds 2 to 4 are applied by number, a skin is copied from the manager's own
// settings, and both 0 and 1 give style 0.
void TdxBarManager::FillMatchingLookAndFeel(TcxLookAndFeel* LookAndFeel) {
  LookAndFeel->ResetAssigned();
  LookAndFeel->SetSkinName("");
  switch (int Kind = PainterKind()) {
    case 2:
    case 3:
    case 4:
      LookAndFeel->ApplyStyle(Kind);
      break;
    case 5:
      LookAndFeel->Assign(FLookAndFeel.get());
      break;
    default:
      LookAndFeel->ApplyStyle(0);
      break;
  }
}

// Creates the new painter first, since every later step measures or draws with it. Control styles,
// bar windows, the customization form and the sites follow, and the menus that are open come last.
// FChangingStyle is true throughout and is cleared on failure as well.
void TdxBarManager::StyleChanged() {
  FChangingStyle = true;
  try {
    CreatePainter();
    TCustomdxBarControl::UpdateControlStyles(this);
    if (FBars) {
      for (int I = 0; I < FBars->NumberOfItems(); ++I)
        if (TCustomdxBarControl* W = FBars->GetBar(I)->GetBarControl()) W->RefreshAfterStyleChange();
      RefreshCustomizationFormLook();
      RefreshBarWindowsAndDocks();
    }
    // Open menus drawn by the new painter take its measures (icon column, rows) as
    // a menu opened now would.
    for (TCustomdxBarControl* W : LiveBarControls())
      if (IsBarControlAlive(W) && dynamic_cast<TdxBarSubMenuControl*>(W) && W->GetPainter() == FPainter.get() &&
          W->HandleAllocated() && IsWindowVisible(W->GetHandle()))
        W->Rebuild();
  } catch (...) {
    FChangingStyle = false;
    throw;
  }
  FChangingStyle = false;
}

void TdxBarManager::CreatePainter() {
  // Asked again each time, because the user can switch themes while the program runs. It has to
  // come before PainterClass, which reads the result through PainterKind.
  FThemesAvailable = VisualStylesAvailableFor(BarThemedKinds);
  FPainter.reset();
  FPainter.reset(PainterClass().Create(FLookAndFeel ? FLookAndFeel->GetSkinPainter() : nullptr));
}

// Sites go first, so that their settings are current when the bars standing on them work out their
// frames. Bars that have no window yet need nothing.
void TdxBarManager::RefreshBarWindowsAndDocks() {
  for (int I = 0; I < DockControlCount(); ++I) {
    TdxDockControl* Site = DockControlByIndex(I);
    Site->ManagerSettingsChanged();
    Site->UpdateDoubleBuffered();
    Site->Invalidate();
  }
  if (!FBars) return;
  for (int I = 0; I < FBars->NumberOfItems(); ++I)
    if (TCustomdxBarControl* W = FBars->GetBar(I)->GetBarControl()) {
      W->RecalcFrame();
      W->RefreshWindow();
    }
}

void TdxBarManager::ThemeChanged() {
  StyleChanged();
  // The brushes depend on the theme and are made after StyleChanged, which has just updated
  // FThemesAvailable.
  if (FDockControls) RefreshDrawingResources();
}

void TdxBarManager::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues ChangedValues) {
  if (!IsDestroying()) StyleChanged();
}

// ---- drawing resources

TColor TdxBarManager::FlatBorderColor() {
  TColor C = ColorToRGB(clBtnShadow);
  // Each channel of the shadow colour is taken to 80 percent, for example 160 to 128, and the
  // result is matched to a colour the screen can show.
  int R = MulDiv(GetRValue(C), 8, 10), G = MulDiv(GetGValue(C), 8, 10), B = MulDiv(GetBValue(C), 8, 10);
  return NearestScreenColor(static_cast<TColor>(RGB(R, G, B)));
}

TColor TdxBarManager::FlatFaceColor() {
  TColor C = ColorToRGB(clBtnFace);
  // Moves a channel 16 percent of the way to white, rounded: 200 becomes 200 + 9 = 209, and 255
  // stays 255. The result can therefore never leave the range of a byte.
  auto Raise = [](int V) { return V + MulDiv(255 - V, 16, 100); };
  return NearestScreenColor(static_cast<TColor>(RGB(Raise(GetRValue(C)), Raise(GetGValue(C)), Raise(GetBValue(C)))));
}

TColor TdxBarManager::FlatPressedColor() { return NearestScreenColor(LightFaceColor(11, 9, 73)); }
TColor TdxBarManager::FlatPressedHotColor() { return NearestScreenColor(LightFaceColor(14, 44, 40)); }
TColor TdxBarManager::FlatHotItemColor() { return NearestScreenColor(LightFaceColor(-2, 30, 72)); }

void TdxBarManager::CreateFlatBrushes() {
  // The old brushes are deleted first, so the method can run again after a colour change without
  // leaking handles.
  DeleteFlatBrushes();
  // The position in this array is the index in FFlatBrushes, so code that picks a brush by index
  // depends on this order.
  TColor Colors[5] = {FlatBorderColor(), FlatFaceColor(), FlatPressedColor(), FlatPressedHotColor(),
                      FlatHotItemColor()};
  for (int I = 0; I < 5; ++I) FFlatBrushes[I] = CreateSolidBrush(ColorToRGB(Colors[I]));
}

void TdxBarManager::DeleteFlatBrushes() {
  for (HBRUSH& B : FFlatBrushes) {
    if (B) DeleteObject(B);
    // Clearing the handle makes a second call harmless, which matters because creation and release
    // both come through here.
    B = nullptr;
  }
}

void TdxBarManager::CreateThemeBrush() {
  DeleteThemeBrush();
  // Without themes the brush stays null, so users of it have to check before painting.
  if (FThemesAvailable) FThemeBrush = CreateSolidBrush(ColorToRGB(XPToolbarColor()));
}

void TdxBarManager::DeleteThemeBrush() {
  if (FThemeBrush) DeleteObject(FThemeBrush);
  FThemeBrush = nullptr;
}

// Used once during construction. It acquires the shared Office 11 colours, where
// RefreshDrawingResources only updates them, and ReleaseDrawingResources gives them back once.
// Calling this method again for a refresh would upset that balance.
void TdxBarManager::CreateDrawingResources() {
  CreateFlatBrushes();
  CreateThemeBrush();
  AcquireOffice11Colors();
  RefreshBarWindowsAndDocks();
}

void TdxBarManager::RefreshDrawingResources() {
  CreateFlatBrushes();
  CreateThemeBrush();
  RefreshOffice11ColorSet();
  RefreshBarWindowsAndDocks();
}

void TdxBarManager::ReleaseDrawingResources() {
  DeleteThemeBrush();
  DeleteFlatBrushes();
  // Released only by a manager that acquired the set (its constructor may have failed first).
  if (FDockControls) ReleaseOffice11ColorSet();
}

void TdxBarManager::RefreshFloatingBarShadows() {
  if (!FBars) return;
  for (int I = 0; I < FBars->NumberOfItems(); ++I)
    if (FBars->GetBar(I)->IsFloatingShown()) FBars->GetBar(I)->GetBarControl()->RefreshWindow();
}

// ---- fonts

void TdxBarManager::ApplySystemFont() {
  // When the metrics cannot be read, the font stays as it is. Otherwise a system font is replaced
  // as a whole, while a custom font under scaling only takes over the height.
  NONCLIENTMETRICSW Metrics;
  if (!ReadNonClientMetrics(Metrics)) return;
  if (FUseSystemFont) {
    // Tells FontChanged that the manager itself is replacing the font. Without it, the change
    // would count as the user's choice and switch UseSystemFont off.
    FInternalFontChange = true;
    try {
      FFont->SetHandle(CreateFontIndirectW(&Metrics.lfMenuFont));
    } catch (...) {
      FInternalFontChange = false;
      throw;
    }
    FInternalFontChange = false;
  } else if (FScaled) {
    FFont->SetHeight(Metrics.lfMenuFont.lfHeight);
  }
}

// Runs after every change of FFont. It settles the main font first, then derives the edit and
// caption fonts from it, and only then tells the handlers, bars and popup menus, so that they all
// see the finished set.
void TdxBarManager::FontChanged(TObject* Sender) {
  if (!FInternalFontChange) FUseSystemFont = false;
  if (FScaled) {
    // Adjusting the font in here would call this method again without end, so the handler is taken
    // off and put back afterwards, also when an exception passes through.
    FFont->OnChange = nullptr;
    // ApplySystemFont sets the flag to false on its way out, even if it was true on entry. The
    // saved value lets an outer call continue with the state it had set.
    bool Internal = FInternalFontChange;
    FInternalFontChange = true;
    try {
      ApplySystemFont();
    } catch (...) {
      FInternalFontChange = Internal;
      FFont->OnChange = Bind(this, &TdxBarManager::FontChanged);
      throw;
    }
    FInternalFontChange = Internal;
    FFont->OnChange = Bind(this, &TdxBarManager::FontChanged);
  }
  AssignBarFont(FFont.get(), FEditFont.get(), FScaled);
  FBarCaptionFont->SetHandle(CreateSmallCaptionFont(FFont.get(), FUseSystemFont));
  NotifySystemFontChanged();
  ApplyFontToBars();
  ApplyFontToPopupMenus();
}

void TdxBarManager::NotifySystemFontChanged() {
  if (FSystemFontChangedHandlers) FSystemFontChangedHandlers->FireAll(this, nullptr);
}

void TdxBarManager::ApplyFontToBars() {
  if (!FBars) return;
  // Through each bar's own Font, so that a window made again later (hidden and
  // shown, floated and docked) finds the new font there; a bar with a font of
  // its own keeps it.
  for (int I = 0; I < FBars->NumberOfItems(); ++I) FBars->GetBar(I)->TakeManagerFont();
}

void TdxBarManager::ApplyFontToPopupMenus() {
  // The flag already has this value; the setter is called for the work it does on menus that
  // follow the manager's font. Menus with a font of their own are left out.
  for (int I = 0; I < PopupMenuCount(); ++I)
    if (TdxBarPopupMenu* Menu = PopupMenuByIndex(I); Menu && !Menu->GetUseOwnFont()) Menu->SetUseOwnFont(false);
}

// ---- images

void TdxBarManager::ForEachItem(const std::function<void(TdxBarItem*)>& Proc) {
  // Common frame for reactions to image list changes. While the manager loads or goes away there
  // is nothing to refresh. The lock turns the many changes to single items into one rebuild, and
  // it is released on failure too.
  if (IsLoading() || IsDestroying() || !FItems) return;
  LockBarsUpdate();
  try {
    for (int I = 0; I < ItemCount(); ++I) Proc(ItemByIndex(I));
  } catch (...) {
    UnlockBarsUpdate();
    throw;
  }
  UnlockBarsUpdate();
}

void TdxBarManager::ImagesChanged(TObject* Sender) {
  ForEachItem([](TdxBarItem* I) {
    // Items without an index in the list do not depend on it and are skipped, which spares them a
    // needless update.
    if (I->GetImageIndex() >= 0) I->GlyphChanged();
  });
}

// Disabled pictures use the same index as the normal ones, so the same items are affected.
void TdxBarManager::DisabledImagesChanged(TObject* Sender) { ImagesChanged(Sender); }

void TdxBarManager::HotImagesChanged(TObject* Sender) {
  ForEachItem([](TdxBarItem* I) {
    if (I->HasHotImage()) I->HotGlyphChanged();
  });
}

void TdxBarManager::LargeImagesChanged(TObject* Sender) {
  ForEachItem([](TdxBarItem* I) {
    if (I->HasImageIndex()) I->LargeGlyphChanged();
  });
}

void TdxBarManager::DisabledLargeImagesChanged(TObject* Sender) { LargeImagesChanged(Sender); }

void TdxBarManager::ImageOptionsChanged() {
  // Whether large icons take the large list's size may have changed with this
  // option too, not only with LargeIcons itself.
  FImageOptions->UpdateGlyphSize();
  if (FBars) FBars->RebuildBarControls();
}

void TdxBarManager::LargeIconsChanged() {
  // The size has to be current before the bars are rebuilt, because their layout is measured with
  // it.
  FImageOptions->UpdateGlyphSize();
  NotifyModified();
  RefreshCustomizationFormOptions();
  if (FBars) FBars->RebuildBarControls();
}

int TdxBarManager::GlyphSize() const { return FImageOptions->GetGlyphSize(); }

bool TdxBarManager::HasLargeImagesForLargeIcons() const { return FImageOptions->UsesLargeImageList(); }

void TdxBarManager::UpdateRecentUseThreshold() {
  // Handled apart because the loop below would never end: N * 0 / 100 stays 0 for every N.
  if (FMostRecentItemsPercents == 100) {
    FRecentUseThreshold = 0;
    return;
  }
  // Finds the smallest N for which N * (100 - percent) / 100 reaches 1 in whole numbers. The
  // default of 95 gives 20, since 19 * 5 / 100 is still 0; 50 gives 2, and 0 gives 1.
  int N = 1;
  while (N * (100 - FMostRecentItemsPercents) / 100 <= 0) ++N;
  FRecentUseThreshold = N;
}

// ---- dock sites and bars

void TdxBarManager::AddDockControl(TdxDockControl* Site) {
  // A site is registered at most once, so adding it again changes nothing.
  if (!FDockControls || FDockControls->IndexOf(Site) >= 0) return;
  FDockControls->Add(Site);
  // Asks to be told when the site is destroyed, as it may belong to another owner and go before
  // the manager does.
  Site->FreeNotification(this);
}

// Cuts every tie between the bars and the site before the site leaves the list. A site that is not
// registered is ignored, so repeated calls do no harm.
void TdxBarManager::RemoveDockControl(TdxDockControl* Site) {
  if (!FDockControls || FDockControls->IndexOf(Site) < 0) return;
  if (FBars)
    for (int I = 0; I < FBars->NumberOfItems(); ++I) {
      TdxBar* Bar = FBars->GetBar(I);
      // A bar can refer to a site in two separate fields, and both are cleared so that neither
      // points to a site that may soon be gone.
      if (Bar->GetDockControl() == Site) Bar->SetDockControl(nullptr);
      if (Bar->GetDockedDockControl() == Site) Bar->SetDockedDockControl(nullptr);
      // A bar whose window stands on this site loses its place and is hidden.
      if (Bar->GetBarControl() && Bar->GetActualDockControl() == Site) Bar->SetVisible(false);
    }
  FDockControls->Remove(Site);
  Site->RemoveFreeNotification(this);
  if (FBars && Site->IsFormDockSite()) FBars->ForgetFormDockSite(Site);
  // A site that lives on goes back to its parent's colour, as the manager no longer supplies one.
  // One that is being destroyed is not touched.
  if (!Site->GetComponentState().Contains(csDestroying)) Site->SetParentColor(true);
}

TdxDockControl* TdxBarManager::DockControlByIndex(int Index) const {
  return static_cast<TdxDockControl*>(FDockControls->GetItem(Index));
}

TdxBar* TdxBarManager::ActiveMainMenuBar() const {
  // The bar counts as the main menu as long as it has no window at all. Once a window exists, it
  // has to be working as the main menu, otherwise the answer is null.
  if (!FMainMenuBar) return nullptr;
  TCustomdxBarControl* W = FMainMenuBar->GetBarControl();
  return W && !W->IsMainMenuWindow() ? nullptr : FMainMenuBar;
}

TCustomdxBarControl* TdxBarManager::MainMenuBarControl() const {
  TdxBar* Bar = ActiveMainMenuBar();
  return Bar ? Bar->GetBarControl() : nullptr;
}

TWinControl* TdxBarManager::OwnerControl() const { return dynamic_cast<TWinControl*>(GetOwner()); }
TCustomForm* TdxBarManager::OwnerTopForm() const { return ManagerForm(this, 0); }
TCustomForm* TdxBarManager::OwnerChildOrTopForm() const { return ManagerForm(this, 1); }
TCustomForm* TdxBarManager::NearestOwnerForm() const { return ManagerForm(this, 2); }

// Looks for the manager of the form that contains this one's owner, as with a child form. Without
// a window for the owner the answer is null; none is created just to find out.
TdxBarManager* TdxBarManager::ParentFormManager() const {
  TWinControl* Owner = OwnerControl();
  if (!Owner || !Owner->HandleAllocated()) return nullptr;
  // The nearest form around the owner's window (the owner itself excluded).
  HWND Parent = GetParent(Owner->GetHandle());
  TCustomForm* Form = Parent ? EnclosingFormOfWindow(Parent) : nullptr;
  return Form ? FindBarManagerByOwner(Form) : nullptr;
}

bool TdxBarManager::HasFocusedBarControl() const {
  if (FFocusedBarControl) return true;
  // Only the bar window itself counts: an item's in-place editor is its child, and
  // the form's menu keys (F10, Alt) must still reach the bars while it is typed in.
  auto* Bar = dynamic_cast<TCustomdxBarControl*>(TWinControl::FindControl(GetFocus()));
  return Bar && Bar->GetBarManager() == this;
}

void TdxBarManager::SetSelectedItemControl(TdxBarItemControl* Control) {
  // While customizing or designing, the old bar is told to drop its selection when the new control
  // is on another bar or there is none. Within one bar, and at normal run time, only the pointer
  // changes.
  if (IsCustomizingOrDesigning() && FSelectedItemControl &&
      (!Control || FSelectedItemControl->GetParent() != Control->GetParent()))
    if (TCustomdxBarControl* W = FSelectedItemControl->GetParent()) W->UnselectItemControl(FSelectedItemControl);
  FSelectedItemControl = Control;
}

void TdxBarManager::UntrackMouseLeave(TCustomdxBarControl* BarControl) {
  // Forgets the window only if it is the one being tracked, so a late call from an old window does
  // not disturb a newer one.
  if (FMouseTrackedBarControl == BarControl) FMouseTrackedBarControl = nullptr;
}

// ---- events

void TdxBarManager::DoClickItem(TdxBarItem* Item) { OnClickItem(this, Item); }

// Three rules in turn: the bar's own ban comes first, then a site that is not one of the form's
// standard ones decides for itself, and for the rest the manager's NotDocking counts. The outcome
// is handed to OnDocking before it is returned.
bool TdxBarManager::CanDock(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  bool Result;
  if (Bar->GetNotDocking().Contains(Style))
    Result = false;
  else if (DockControl && !DockControl->IsFormDockSite())
    Result = DockControl->CanDockBar(Bar);
  else
    Result = !FNotDocking.Contains(Style);
  OnDocking(Bar, Style, DockControl, Result);
  return Result;
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* Bar) {
  // Visibility taken from loaded data can change docking styles too, but that is no action of the
  // user, so neither the event nor the change notice goes out.
  if (IsApplyingLoadedVisibility()) return;
  OnBarDockingStyleChange(this, Bar);
  Bar->NotifyChanged(false);
}

void TdxBarManager::DoItemLinkChange(TdxBarItemLink* Link) {
  if (!IsLoading()) OnItemLinkChange(this, Link);
}

// ---- form data

void TdxBarManager::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Has a reader but no writer: old bar data is still accepted and never produced. The dock site
  // sizes, in contrast, are both read and written.
  Filer->DefineProperty("Bars", Bind(this, &TdxBarManager::ReadBarsProperty), TFiler::TWriterProc(), false);
  Filer->DefineProperty("DockControlHeights", Bind(this, &TdxBarManager::ReadDockControlHeights),
                        Bind(this, &TdxBarManager::WriteDockControlHeights), true);
}

void TdxBarManager::ReadBarsProperty(TReader* Reader) {
  // Older forms kept the bars as a collection: items, each perhaps led by its index.
  if (Reader->NextValue() == vaCollection)
    Reader->ReadValue();
  else
    Reader->ReadListBegin();
  for (int N = 0; !Reader->EndOfList(); ++N) {
    // The index in front of an item is read only to get past it; bars are matched by position.
    if (Reader->NextValue() == vaInt8 || Reader->NextValue() == vaInt16 || Reader->NextValue() == vaInt32)
      Reader->ReadInteger();
    // Bars that already exist are filled in before new ones are added. With two bars present and
    // three stored items, the first two are overwritten and the third is added.
    TdxBar* Bar = N < FBars->NumberOfItems() ? FBars->GetBar(N) : FBars->Add();
    Reader->ReadListBegin();
    // The name stays locked while the stored properties are read, and the lock is lifted on
    // failure too, so that a damaged item does not leave the bar locked.
    Bar->SetNameLocked(true);
    try {
      while (!Reader->EndOfList()) Reader->ReadProperty(Bar);
    } catch (...) {
      Bar->SetNameLocked(false);
      throw;
    }
    Bar->SetNameLocked(false);
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

void TdxBarManager::ReadDockControlHeights(TReader* Reader) {
  Reader->ReadListBegin();
  // Has to match the order in WriteDockControlHeights, because the data holds bare numbers without
  // names. The list 0, 0, 26, 0 gives the top site a height of 26.
  static const TdxBarDockingStyle Order[] = {dsLeft, dsRight, dsTop, dsBottom};
  for (int I = 0; !Reader->EndOfList(); ++I) {
    // The number is read before the site is looked up, so the reader stays in step even when a
    // site is missing. Values after the fourth are read and dropped.
    int Value = Reader->ReadInteger();
    TdxDockControl* Site = I < 4 && FBars ? FBars->FormDockSite(Order[I]) : nullptr;
    if (!Site) continue;
    if (Site->IsHorizontal())
      Site->SetHeight(Value);
    else
      Site->SetWidth(Value);
  }
  Reader->ReadListEnd();
}

void TdxBarManager::WriteDockControlHeights(TWriter* Writer) {
  Writer->WriteListBegin();
  static const TdxBarDockingStyle Order[] = {dsLeft, dsRight, dsTop, dsBottom};
  for (TdxBarDockingStyle Style : Order) {
    TdxDockControl* Site = FBars ? FBars->FormDockSite(Style) : nullptr;
    // A missing site is written as 0 and not left out, which keeps the later numbers in their
    // places. Horizontal sites store their height, vertical ones their width.
    Writer->WriteInteger(!Site ? 0 : Site->IsHorizontal() ? Site->GetHeight() : Site->GetWidth());
  }
  Writer->WriteListEnd();
}
