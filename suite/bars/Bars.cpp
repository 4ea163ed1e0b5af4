/*
 * Keeps a toolbar's stored properties and its window in step, and moves toolbars between floating
 * and docked places. TdxBar holds docking, position, visibility, font and merge state; its setters
 * create, rebuild, place or destroy the window, which the bar reaches through its item links.
 * While the manager loads, docking and visibility are only remembered and are applied afterwards
 * by ApplyLoadedDocking and ApplyLoadedVisible. TdxBars owns the four form-edge dock sites and
 * runs the drag loop, in which a floating bar docks after a timed wait. Drag state and the docking
 * timer are shared between the loop, the target search and the timer callback.
 */
#include "suite/bars/Bars.h"

#include <algorithm>

#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Form.h"
#include "framework/Format.h"
#include "framework/IniFiles.h"
#include "framework/Messages.h"
#include "suite/bars/BarCaptionButtons.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPainter.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStrings.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"
#include "suite/common/WindowUtils.h"

namespace {
// One list serves DockedDockingStyle, DockingStyle and the NotDocking set, so a change to its
// names or their order changes all three in stored forms.
const std::vector<std::string> DockingStyleNames{"dsNone", "dsLeft", "dsTop", "dsRight", "dsBottom"};
// Null except while MergeKeeping copies links; other code reads it through CurrentlyMergingBar().
TdxBar* MergingBar = nullptr;

// Sets MergingBar for one scope.
class TMergingScope {
public:
  // The earlier value is kept and put back, so a merge started inside another one leaves the outer
  // bar current when it ends.
  explicit TMergingScope(TdxBar* Bar) : FSaved(MergingBar) { MergingBar = Bar; }
  ~TMergingScope() { MergingBar = FSaved; }
  TMergingScope(const TMergingScope&) = delete;
  TMergingScope& operator=(const TMergingScope&) = delete;

private:
  TdxBar* FSaved;
};

// Runs Proc inside a bar-update lock of Manager.
template <class F>
void UnderBarsLock(TdxBarManager* Manager, F Proc) {
  // Without a manager Proc still runs, just without a lock. Lock and unlock are paired on both
  // ways out.
  if (Manager) Manager->LockBarsUpdate();
  try {
    Proc();
  } catch (...) {
    // The lock has to be released before the exception travels on, or the manager would stay
    // locked for good.
    if (Manager) Manager->UnlockBarsUpdate();
    throw;
  }
  if (Manager) Manager->UnlockBarsUpdate();
}
}  // namespace

TdxBar* CurrentlyMergingBar() { return MergingBar; }

// ---- TdxBarMergeData

TdxBarMergeData::TdxBarMergeData() : FNotifier(TcxFreeNotificator::Create(nullptr)) {
  // The notifier watches the saved bars, so that one freed between SaveMergedBars and RemergeSaved
  // drops out of the saved list instead of being merged through a dead pointer.
  FNotifier->OnFreeNotification = Bind(this, &TdxBarMergeData::BarFreed);
}

TdxBarMergeData::~TdxBarMergeData() { ClearSaved(); }

bool TdxBarMergeData::HasMerged(TdxBar* Bar) const {
  return std::find(FMerged.begin(), FMerged.end(), Bar) != FMerged.end();
}

// Works in two ways: with a list it appends the merged bars to that list, and with null it adds
// them to the saved list and starts watching them. The merged list itself stays as it is.
void TdxBarMergeData::CopyMergedBars(std::vector<TdxBar*>* List) {
  if (List) {
    List->insert(List->end(), FMerged.begin(), FMerged.end());
    return;
  }
  for (TdxBar* Bar : FMerged) {
    FSaved.push_back(Bar);
    FNotifier->WatchComponent(Bar);
  }
}

// Stops the watching first, while the pointers are still in the list.
void TdxBarMergeData::ClearSaved() {
  for (TdxBar* Bar : FSaved) FNotifier->UnwatchComponent(Bar);
  FSaved.clear();
}

// Runs while the bar is being freed, so it compares the pointer and never calls the bar.
void TdxBarMergeData::BarFreed(TObject* Sender, TComponent* Component) { std::erase(FSaved, Component); }

// ---- TdxBar

SONVELT_PUBLISHED(TdxBar, P) {
  P.Boolean("AllowClose", &TdxBar::GetAllowClose, &TdxBar::SetAllowClose).Default(true);
  P.Boolean("AllowCustomizing", &TdxBar::GetAllowCustomizing, &TdxBar::SetAllowCustomizing).Default(true);
  P.Boolean("AllowQuickCustomizing", &TdxBar::GetAllowQuickCustomizing, &TdxBar::SetAllowQuickCustomizing)
      .Default(true);
  P.Boolean("AllowReset", &TdxBar::GetAllowReset, &TdxBar::SetAllowReset).Default(true);
  P.Integer("AlphaBlendValue", &TdxBar::GetAlphaBlendValue, &TdxBar::SetAlphaBlendValue).Default(255);
  P.Object("BackgroundBitmap", &TdxBar::GetBackgroundBitmap);
  P.Enum("BorderStyle", &TdxBar::GetBorderStyle, &TdxBar::SetBorderStyle, {"bbsNone", "bbsSingle"}).Default(bbsSingle);
  P.String("Caption", &TdxBar::GetCaption, &TdxBar::SetCaption);
  P.Collection("CaptionButtons", [](TdxBar* B) { return static_cast<TCollection*>(B->GetCaptionButtons()); });
  P.Integer("Color", &TdxBar::GetColor, &TdxBar::SetColor).Idents(ColorToIdent, IdentToColor).Default(clDefault);
  P.Component("DockControl", &TdxBar::GetDockControl, &TdxBar::SetDockControl);
  P.Component("DockedDockControl", &TdxBar::GetDockedDockControl, &TdxBar::SetDockedDockControl);
  // Written only while no site is remembered, because GetDockedDockingStyle() takes the style from
  // the site when there is one. DockingStyle below follows the same rule with DockControl.
  P.Enum("DockedDockingStyle", &TdxBar::GetDockedDockingStyle, &TdxBar::SetDockedDockingStyle, DockingStyleNames)
      .Stored([](TdxBar* B) { return !B->GetDockedDockControl(); });
  P.Integer("DockedLeft", &TdxBar::GetDockedLeft, &TdxBar::SetDockedLeft).NoDefault();
  P.Integer("DockedTop", &TdxBar::GetDockedTop, &TdxBar::SetDockedTop).NoDefault();
  P.Enum("DockingStyle", &TdxBar::GetDockingStyle, &TdxBar::SetDockingStyle, DockingStyleNames).Stored([](TdxBar* B) {
    return !B->GetDockControl();
  });
  P.Integer("FloatLeft", &TdxBar::GetFloatLeft, &TdxBar::SetFloatLeft).NoDefault();
  P.Integer("FloatTop", &TdxBar::GetFloatTop, &TdxBar::SetFloatTop).NoDefault();
  P.Integer("FloatClientWidth", &TdxBar::GetFloatClientWidth, &TdxBar::SetFloatClientWidth).NoDefault();
  P.Integer("FloatClientHeight", &TdxBar::GetFloatClientHeight, &TdxBar::SetFloatClientHeight).NoDefault();
  // A bar without its own font merely carries a copy of the manager's, which TakeManagerFont() can
  // fetch again, so it isn't stored.
  P.Object("Font", &TdxBar::GetFont).Stored([](TdxBar* B) { return B->GetUseOwnFont(); });
  P.Object("Glyph", &TdxBar::GetGlyph);
  P.Boolean("Hidden", &TdxBar::GetHidden, &TdxBar::SetHidden).Default(false);
  P.Boolean("IsMainMenu", &TdxBar::GetIsMainMenu, &TdxBar::SetIsMainMenu).Default(false);
  P.Collection("ItemLinks", [](TdxBar* B) { return static_cast<TCollection*>(B->GetItemLinks()); });
  P.String("KeyTip", &TdxBar::GetKeyTip, &TdxBar::SetKeyTip);
  P.Boolean("MultiLine", &TdxBar::GetMultiLine, &TdxBar::SetMultiLine).Default(false);
  P.Set("NotDocking", &TdxBar::GetNotDocking, &TdxBar::SetNotDocking, DockingStyleNames).Default(TdxBarDockingStyles{});
  P.String("OldName", &TdxBar::GetOldName, &TdxBar::SetOldName);
  P.Boolean("OneOnRow", &TdxBar::GetOneOnRow, &TdxBar::SetOneOnRow).NoDefault();
  P.Boolean("RotateWhenVertical", &TdxBar::GetRotateWhenVertical, &TdxBar::SetRotateWhenVertical).Default(true);
  P.Integer("Row", &TdxBar::GetRow, &TdxBar::SetRow).NoDefault();
  P.Boolean("ShowMark", &TdxBar::GetShowMark, &TdxBar::SetShowMark).Default(true);
  P.Boolean("SizeGrip", &TdxBar::GetSizeGrip, &TdxBar::SetSizeGrip).Default(true);
  P.Boolean("UseOwnFont", &TdxBar::GetUseOwnFont, &TdxBar::SetUseOwnFont).NoDefault();
  P.Boolean("UseRecentItems", &TdxBar::GetUseRecentItems, &TdxBar::SetUseRecentItems).Default(true);
  P.Boolean("UseRestSpace", &TdxBar::GetUseRestSpace, &TdxBar::SetUseRestSpace).Default(false);
  P.Boolean("Visible", &TdxBar::GetVisible, &TdxBar::SetVisible).NoDefault();
  P.Boolean("WholeRow", &TdxBar::GetWholeRow, &TdxBar::SetWholeRow).NoDefault();
}

TdxBar::TdxBar(TComponent* AOwner)
    : TcxComponentCollectionItem(AOwner),
      FBackgroundBitmap(TBitmap::Create()),
      FEditFont(TFont::Create()),
      FFont(TFont::Create()),
      FGlyph(TBitmap::Create()),
      FMergeData(TdxBarMergeData::Create()) {
  // The change handlers are attached after the objects exist. The bar has no manager, links or
  // window yet; those follow in SetParentComponent, so the handlers must cope with their absence.
  FCaptionButtons.reset(TdxBarCaptionButtons::Create(this));
  FCaptionButtons->OnChange = Bind(this, &TdxBar::CaptionButtonsChanged);
  FFont->OnChange = Bind(this, &TdxBar::FontChanged);
  FBackgroundBitmap->OnChange = Bind(this, &TdxBar::BackgroundBitmapChanged);
}

TdxBar::~TdxBar() { ClearLinksToObject(this); }

// Takes the bar apart while its links and window still exist. Merges are undone first because they
// need the links of both bars, then the window goes, then the dock row, the sub-items and the
// manager let go of the bar, and the links are deleted last. GetBarControl() answers null once
// they are gone.
void TdxBar::BeforeDestruction() {
  if (!GetComponentState().Contains(csDestroying)) Destroying();
  OnDestroyNotify(this);
  TdxBarManager* M = FBarManager;
  // The event comes before anything is dismantled, so the handler still sees a complete bar.
  if (M && !M->IsDestroying()) M->OnBarDelete(M, this);
  FCaptionButtons.reset();
  // This bar may be merged into another one. That bar gives it up without showing it again, since
  // it is about to disappear.
  if (TdxBar* Target = FMergeData->GetTarget()) {
    if (IsBarControlAlive(Target->GetBarControl()) || Target->GetItemLinks()) Target->UnmergeKeeping(this, false);
  }
  while (FMergeData->MergedCount()) UnmergeKeeping(FMergeData->MergedBar(FMergeData->MergedCount() - 1), true);
  // With a living manager the normal way of hiding is taken, which also undocks the window and
  // reports the change. Otherwise the window is destroyed directly and nobody is notified.
  if (M && !M->IsDestroying()) {
    SetVisible(false);
  } else if (FItemLinks) {
    FItemLinks->DestroyBarControl();
    FVisible = false;
  }
  RemoveFromDockRow(true);
  NotifyFreeNotificationItems();
  if (M) {
    M->ForgetBarToRestore(this);
    if (M->GetMainMenuBar() == this) M->SetMainMenuBar(nullptr);
  }
  FItemLinks.reset();
  TcxComponentCollectionItem::BeforeDestruction();
}

TdxBars* TdxBar::GetManagerBars() const { return FBarManager ? FBarManager->GetBars() : nullptr; }

// The links own the way to the window, so the answer is null before a manager is set and whenever
// no window exists. Callers have to check it.
TCustomdxBarControl* TdxBar::GetBarControl() const { return FItemLinks ? FItemLinks->GetBarControl() : nullptr; }

TdxBarItemLinks* TdxBar::GetItemLinks() { return FItemLinks.get(); }

TcxComponentCollection* TdxBar::CollectionOfParent(TComponent* ParentComponent) {
  auto* M = dynamic_cast<TdxBarManager*>(ParentComponent);
  return M ? M->GetBars() : nullptr;
}

// Binds the bar to its manager: this is where the links are made and the manager's font is taken.
// Setting the same manager again changes nothing, which keeps the existing links.
void TdxBar::SetParentComponent(TComponent* Value) {
  TcxComponentCollectionItem::SetParentComponent(Value);
  auto* M = dynamic_cast<TdxBarManager*>(Value);
  if (!M || M == FBarManager) return;
  FBarManager = M;
  FItemLinks.reset(TdxBarControlItemLinks::Create(M, this));
  // FontChanged would otherwise take this copy for the user's own choice and set FUseOwnFont.
  FInternalFontChange = true;
  FFont->Assign(M->GetFont());
  FInternalFontChange = false;
  // A bar read from a form is not a new one, so neither the event nor the change report is sent
  // during loading.
  if (!M->IsLoading()) {
    M->OnBarAdd(M, this);
    ReportChange();
  }
}

void TdxBar::SetName(const std::string& NewName) {
  // A locked name is not changed; the request is kept as the old name instead.
  if (FNameLocked) {
    FOldName = NewName;
    return;
  }
  TcxComponentCollectionItem::SetName(NewName);
}

// Captions are unique within a manager, and a duplicate is refused without an error. Reset()
// depends on this because it finds the saved bar by its caption. The test covers the empty caption
// as well.
void TdxBar::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  if (TdxBars* Bars = GetManagerBars())
    for (int I = 0; I < Bars->NumberOfItems(); ++I)
      if (Bars->GetBar(I) != this && Bars->GetBar(I)->GetCaption() == Value) return;
  FCaption = Value;
  if (TdxBarControl* W = Toolbar()) W->UpdateCaption();
  ReportChange();
}

void TdxBar::SetHidden(bool Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  ReportChange();
}

// Null also when the window is of another class: the dock site decides which class is created.
TdxBarControl* TdxBar::Toolbar() const { return dynamic_cast<TdxBarControl*>(GetBarControl()); }

void TdxBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  // The close button belongs to the floating frame, so a docked bar needs no repaint.
  if (IsFloatingShown()) GetBarControl()->RecalcFrame();
}

void TdxBar::SetAllowQuickCustomizing(bool Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  TCustomdxBarControl* W = GetBarControl();
  if (!W) return;
  // Floating, the setting shows in the frame; docked, it changes the contents, except in the
  // standard style, where nothing is rebuilt.
  if (IsFloatingShown())
    W->RecalcFrame();
  else if (FBarManager && FBarManager->GetStyle() != bmsStandard)
    W->Rebuild();
}

void TdxBar::SetAlphaBlendValue(std::uint8_t Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  // Blending applies to a floating window only. For a docked or hidden bar the value is just kept.
  if (IsFloatingShown()) GetBarControl()->ApplyAlphaBlend(Value);
}

void TdxBar::SetBackgroundBitmap(TBitmap* Value) {
  // The old state has to be read before the assignment. Replacing an empty bitmap by an empty one
  // then costs no refresh.
  bool WasEmpty = FBackgroundBitmap->GetEmpty();
  AssignBitmapQuietly(FBackgroundBitmap.get(), Value);
  if (!WasEmpty || !FBackgroundBitmap->GetEmpty()) RefreshBarControl();
}

void TdxBar::BackgroundBitmapChanged(TObject* Sender) {
  (void)Sender;
  // Changed in place (loaded, resized, drawn on): the window shows it at once.
  if (!GetComponentState().Contains(csDestroying)) RefreshBarControl();
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RefreshBarControl();
}

void TdxBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  RefreshBarControl();
}

void TdxBar::SetFont(TFont* Value) { FFont->Assign(Value); }

// Each change of the font ends here. One made from outside turns on FUseOwnFont; one made under
// FInternalFontChange does not. Either way the edit font and the window receive a copy.
void TdxBar::FontChanged(TObject* Sender) {
  if (!FInternalFontChange) FUseOwnFont = true;
  FEditFont->Assign(FFont.get());
  if (TCustomdxBarControl* W = GetBarControl()) W->GetFont()->Assign(FFont.get());
}

// Turning it on keeps the current font as the bar's own; turning it off replaces that font by the
// manager's.
void TdxBar::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  TakeManagerFont();
}

void TdxBar::TakeManagerFont() {
  if (FUseOwnFont || !FBarManager) return;
  FInternalFontChange = true;
  // FontChanged hands it on to the window.
  FFont->Assign(FBarManager->GetFont());
  FInternalFontChange = false;
}

void TdxBar::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TdxBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  // The window lays its controls out again as after a font change.
  if (TCustomdxBarControl* W = GetBarControl(); W && W->HandleAllocated())
    SendMessageW(W->GetHandle(), CM_FONTCHANGED, 0, 0);
}

void TdxBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  if (TCustomdxBarControl* W = GetBarControl()) W->Rebuild();
}

void TdxBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  // The grip exists only on a bar that acts as a status bar; for others the value has no visible
  // effect yet.
  if (IsStatusBarLike()) RefreshBarControl();
}

void TdxBar::SetUseRestSpace(bool Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  if (TCustomdxBarControl* W = GetBarControl()) W->Rebuild();
  // The space left for the neighbours changes as well, so the whole site is laid out again and not
  // just this window.
  if (TdxDockControl* Site = GetActualDockControl()) Site->RebuildLayout();
}

void TdxBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  // A docked bar takes its row anew.
  if (GetBarControl() && GetDockingStyle() != dsNone) {
    SetVisible(false);
    SetVisible(true);
  }
}

void TdxBar::RefreshBarControl() {
  if (TCustomdxBarControl* W = GetBarControl()) W->RefreshWindow();
}

void TdxBar::CaptionButtonsChanged(TObject* Sender, TCollectionItem* Item) { ForwardToBarControl(); }

void TdxBar::ForwardToBarControl() {
  if (TdxBarControl* W = Toolbar()) W->CaptionButtonsChanged();
}

// Only a full set blocks docking, and floating counts as a member. A bar that forbids the four
// sides but not dsNone still gets true here, because it can be moved while floating.
bool TdxBar::IsDockingAllowed() const {
  TdxBarDockingStyles All{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  return !(FNotDocking == All || (FBarManager && FBarManager->GetNotDocking() == All));
}

bool TdxBar::IsStatusBarLike() const { return FBorderStyle == bbsNone && GetDockingStyle() == dsBottom && FWholeRow; }

bool TdxBar::IsSizeGripVisible() const {
  if (!IsStatusBarLike() || !FSizeGrip || !FBarManager) return false;
  TCustomForm* Form = FBarManager->OwnerTopForm();
  // A maximised form cannot be resized, so it shows no grip.
  if (Form && Form->HandleAllocated() && IsZoomed(Form->GetHandle())) return false;
  TCustomdxBarControl* W = GetBarControl();
  // Without a window the position cannot be checked, and the properties alone decide.
  if (!W) return true;
  // The window's bottom edge lies on its parent's client bottom at every level up to the form.
  for (TWinControl* C = W; C && !dynamic_cast<TCustomForm*>(C); C = C->GetParent()) {
    // A bar with top 480 and height 20 passes in a parent whose client height is 500. If another
    // control lies below it, the sum falls short at that level and the grip is hidden.
    TWinControl* Parent = C->GetParent();
    if (!Parent) break;
    if (C->GetTop() + C->GetHeight() != Parent->GetClientHeight()) return false;
  }
  return true;
}

// Zero without a window, because the borders are measured by the window for the given style.
int TdxBar::GetHorzBorderSize(TdxBarDockingStyle Style) const {
  TdxBarControl* W = Toolbar();
  if (!W) return 0;
  RECT B = W->FrameBorders(Style);
  return B.left + B.right;
}

int TdxBar::GetVertBorderSize(TdxBarDockingStyle Style) const {
  TdxBarControl* W = Toolbar();
  if (!W) return 0;
  RECT B = W->FrameBorders(Style);
  return B.top + B.bottom;
}

// A bar on a site is painted like the site; the manager's painter serves floating bars.
TdxBarPainter* TdxBar::GetPainter() const {
  if (TdxDockControl* Site = GetActualDockControl()) return Site->GetPainter();
  return FBarManager ? FBarManager->GetPainter() : nullptr;
}

// Null for the last bar, and for one that is not in the collection, whose position is negative.
TdxBar* TdxBar::NextBar() const {
  TdxBars* Bars = GetManagerBars();
  if (!Bars) return nullptr;
  int I = PositionInCollection();
  return I >= 0 && I + 1 < Bars->NumberOfItems() ? Bars->GetBar(I + 1) : nullptr;
}

void TdxBar::AddFreeNotificationItem(TCustomdxBarSubItem* Item) {
  if (std::find(FFreeNotificationItems.begin(), FFreeNotificationItems.end(), Item) == FFreeNotificationItems.end())
    FFreeNotificationItems.push_back(Item);
}

void TdxBar::RemoveFreeNotificationItem(TCustomdxBarSubItem* Item) { std::erase(FFreeNotificationItems, Item); }

void TdxBar::NotifyFreeNotificationItems() {
  // Each item is taken off the list before it is told, so BarRemoved may call
  // RemoveFreeNotificationItem without disturbing the loop.
  while (!FFreeNotificationItems.empty()) {
    TCustomdxBarSubItem* Item = FFreeNotificationItems.back();
    FFreeNotificationItems.pop_back();
    Item->BarRemoved(this);
  }
}

// Copies through the setters, so a live bar is updated as it goes. The order matters: some setters
// overwrite what others set.
void TdxBar::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TdxBar*>(Source);
  if (!B) {
    TcxComponentCollectionItem::Assign(Source);
    return;
  }
  SetAllowClose(B->FAllowClose);
  SetAllowCustomizing(B->FAllowCustomizing);
  SetAllowQuickCustomizing(B->FAllowQuickCustomizing);
  SetAllowReset(B->FAllowReset);
  SetBorderStyle(B->FBorderStyle);
  // Refused when a bar of the same manager already has this caption, which includes the source
  // itself.
  SetCaption(B->FCaption);
  FCaptionButtons->Assign(B->FCaptionButtons.get());
  SetDockedDockControl(B->FDockedDockControl);
  SetDockedDockingStyle(B->FDockedDockingStyle);
  SetDockedLeft(B->FDockedLeft);
  SetDockedTop(B->FDockedTop);
  SetFloatLeft(B->FFloatLeft);
  SetFloatTop(B->FFloatTop);
  SetFloatClientWidth(B->FFloatClientWidth);
  SetFloatClientHeight(B->FFloatClientHeight);
  SetHidden(B->FHidden);
  // Writes FWholeRow too, so the explicit SetWholeRow has to come later.
  SetIsMainMenu(B->FIsMainMenu);
  FItemLinks->Assign(B->FItemLinks.get());
  SetNotDocking(B->FNotDocking);
  SetOldName(B->FOldName);
  SetOneOnRow(B->FOneOnRow);
  SetRotateWhenVertical(B->FRotateWhenVertical);
  SetRow(B->GetRow());
  SetShowMark(B->FShowMark);
  SetSizeGrip(B->FSizeGrip);
  SetWholeRow(B->FWholeRow);
  ChangeDocking(B->GetDockingStyle(), B->GetDockControl());
  SetUseRecentItems(B->GetUseRecentItems());
  SetUseRestSpace(B->FUseRestSpace);
  SetColor(B->FColor);
  // Assigning the font marks it as the bar's own through FontChanged. The next line therefore has
  // to follow, and it fetches the manager's font again if the source had none of its own.
  SetFont(B->FFont.get());
  SetUseOwnFont(B->FUseOwnFont);
  // Last, so that a window created here already finds the copied settings.
  SetVisible(B->GetVisible());
}

// Three sources in order: the loaded value while loading, the style of the placed site, and the
// bar's own field. FDockingStyle on its own can be out of date while a site is set.
TdxBarDockingStyle TdxBar::GetDockingStyle() const {
  if (IsLoadingAsAncestor(const_cast<TdxBar*>(this))) return FLoadedDockingStyle;
  if (FDockControl) return static_cast<TdxDockControl*>(FDockControl)->GetDockingStyle();
  return FDockingStyle;
}

TdxBarDockControl* TdxBar::GetDockControl() const {
  if (IsLoadingAsAncestor(const_cast<TdxBar*>(this))) return FLoadedDockControl;
  return FDockControl;
}

TdxBarDockingStyle TdxBar::GetDockedDockingStyle() const {
  return FDockedDockControl ? static_cast<TdxDockControl*>(FDockedDockControl)->GetDockingStyle() : FDockedDockingStyle;
}

// A placed site wins; otherwise the style picks one of the four form-edge sites, and a floating
// bar has none.
TdxDockControl* TdxBar::GetActualDockControl() const {
  if (FDockControl) return FDockControl;
  if (GetDockingStyle() == dsNone) return nullptr;
  TdxBars* Bars = GetManagerBars();
  return Bars ? Bars->FormDockSite(GetDockingStyle()) : nullptr;
}

// Puts the bar on a placed site, or with null back on the form's edge. A site of another manager
// is ignored, and during loading the value is only remembered.
void TdxBar::SetDockControl(TdxBarDockControl* Value) {
  if (Value && Value->GetBarManager() != FBarManager) return;
  if (FBarManager && FBarManager->IsLoading()) {
    FLoadedDockControl = Value;
    return;
  }
  if (Value == FDockControl) return;
  TCustomdxBarControl* W = GetBarControl();
  // A visible window that would change its site is destroyed and made again, since the site
  // decides the class of the window. If the window already sits on the new site, as at the end of
  // a drag, it is kept.
  bool HideAround =
      W && !FDockingChange && GetVisible() &&
      ((Value && W->GetDockSite() != Value) || (!Value && W->GetDockSite() && !W->GetDockSite()->IsFormDockSite()));
  if (HideAround) SetVisible(false);
  TdxBarDockingStyle Previous = FDockingStyle;
  FDockControl = Value;
  if (FItemLinks) FItemLinks->SetRecentLinkLimit(-1);
  if (!FDockingChange) {
    FDockingChange = true;
    // With null the previous style stays: a bar taken off a placed site at the top goes to the
    // form's top edge and does not start to float.
    FDockingStyle = Value ? Value->GetDockingStyle() : Previous;
    FDockingChange = false;
  }
  if (HideAround) SetVisible(true);
  if (TCustomdxBarControl* Now = GetBarControl()) Now->AssignDockSite(GetActualDockControl());
  if (!FDockingChange && FBarManager) FBarManager->DoBarDockingStyleChange(this);
}

// Docks at a form edge or floats. Loading only records the value for ApplyLoadedDocking.
void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  if (FBarManager && FBarManager->IsLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  // The style a bar has already keeps the placed site it sits in.
  if (Value == GetDockingStyle()) return;
  TCustomdxBarControl* W = GetBarControl();
  // At the end of a drag the window already has the new style, so it is not created anew.
  bool HideAround = W && !FDockingChange && GetVisible() && W->GetDockingStyle() != Value;
  if (HideAround) SetVisible(false);
  FDockingStyle = Value;
  // Choosing a different style gives up the placed site, or GetDockingStyle() would go on
  // answering with that site's style.
  if (!FDockingChange) FDockControl = nullptr;
  if (FItemLinks) FItemLinks->SetRecentLinkLimit(-1);
  if (HideAround) SetVisible(true);
  if (TCustomdxBarControl* Now = GetBarControl()) Now->ChangeDockingStyle(Value);
  if (!FDockingChange && FBarManager) FBarManager->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (Value && Value->GetBarManager() != FBarManager) return;
  if (FDockedDockControl == Value) return;
  FDockedDockControl = Value;
  ReportChange();
}

// Reduces a place to the property that has to change. A form-edge site is never stored as the
// placed site and counts as null. A bar dropped from a placed top site onto the form's top edge
// has the same style, so it takes the first branch with null; dropped at the left edge it takes
// the second.
void TdxBar::ChangeDocking(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  auto* Placed = dynamic_cast<TdxBarDockControl*>(DockControl);
  if (DockControl && DockControl->IsFormDockSite()) Placed = nullptr;
  if (Style == GetDockingStyle() || (Placed && Placed != FDockControl))
    SetDockControl(Placed);
  else
    SetDockingStyle(Style);
}

// Index 1 is the left value, any other the top. A negative value becomes 0: -5 is stored as 0.
void TdxBar::SetDockedPosition(int Index, int Value) {
  if (Value < 0) Value = 0;
  int& Field = Index == 1 ? FDockedLeft : FDockedTop;
  if (Field == Value) return;
  Field = Value;
  // Between Updating() and Updated() the move is only noted, so several new coordinates move the
  // window once.
  if (FUpdating)
    FPositionUpdatePending = true;
  else
    UpdateControlPosition();
  ReportChange();
}

// Index 1 to 3 stand for left, top and client width, any other for the client height. There is no
// limit at zero, as screen coordinates can be negative on a second monitor.
void TdxBar::SetFloatBounds(int Index, int Value) {
  int& Field = Index == 1 ? FFloatLeft : Index == 2 ? FFloatTop : Index == 3 ? FFloatClientWidth : FFloatClientHeight;
  if (Field == Value) return;
  Field = Value;
  if (FUpdating)
    FPositionUpdatePending = true;
  else
    UpdateControlPosition();
  ReportChange();
}

void TdxBar::Updating() {
  FUpdating = true;
  FPositionUpdatePending = false;
}

void TdxBar::Updated() {
  FUpdating = false;
  if (FPositionUpdatePending) {
    FPositionUpdatePending = false;
    UpdateControlPosition();
  }
}

void TdxBar::UpdateControlPosition() {
  TdxBarControl* W = Toolbar();
  TdxBars* Bars = GetManagerBars();
  // When the window itself is moving or storing its place, the values come from it. Acting on them
  // here would move it again in the middle of that.
  if (!W || (Bars && Bars->IsMoving()) || W->IsMovingSelf() || W->IsStoringPosition()) return;
  if (GetDockingStyle() != dsNone) {
    // The window leaves its old column first, then is docked anew from the stored position.
    if (FDockRow) FDockRow->RemoveColumnOf(W);
    PlaceBarControl();
  } else {
    // The size comes from the window's own layout and not straight from the stored client size.
    SIZE Size = W->CalcSizeForDockingStyle(dsNone);
    W->SetBounds(FFloatLeft, FFloatTop, Size.cx, Size.cy);
  }
}

// The index in the site is the valid one, since rows above may come and go. FRow answers only
// while the bar is in no row.
int TdxBar::GetRow() const {
  if (FDockRow && FDockRow->GetDockControl()) return FDockRow->GetDockControl()->IndexOfRow(FDockRow);
  return FRow;
}

void TdxBar::SetRow(int Value) {
  if (Value < 0) Value = 0;
  // The shortcut needs a real row: a bar without one has to be put in a row even if the number is
  // unchanged.
  if (FDockRow && Value == GetRow()) return;
  FRow = Value;
  TdxDockControl* Site = GetActualDockControl();
  if (Site) {
    TdxDockRow* Row;
    if (Value >= Site->RowCount()) {
      // With 2 rows and Value 5, normal use adds one row and the bar lands in row 2. In bulk, rows
      // 2 to 5 are added, so bars arriving later find the row number they were stored with.
      Row = Site->AddRow();
      // While bars are placed in bulk every missing row is made.
      bool Bulk = FBarManager && (FBarManager->IsBarsUpdateLocked() || FBarManager->IsApplyingLoadedVisibility());
      while (Bulk && Value >= Site->RowCount()) Row = Site->AddRow();
    } else {
      Row = Site->GetRow(Value);
    }
    SetDockRow(Row);
  }
  ReportChange();
  if (Site) Site->RebuildLayout();
}

void TdxBar::SetDockRow(TdxDockRow* Row) {
  if (Row == FDockRow || (FBarManager && FBarManager->IsDestroying())) return;
  // The old row goes if this was its last bar, so the row numbers of a site may shift here.
  if (FDockRow) FDockRow->RemoveBar(this, true);
  FDockRow = Row;
  if (Row) Row->AddBar(this);
}

void TdxBar::RemoveFromDockRow(bool RemoveEmptyRow) {
  TdxDockRow* Row = FDockRow;
  // Cleared before the row is called, so the bar no longer refers to a row that may be removed by
  // the call.
  FDockRow = nullptr;
  if (Row) Row->RemoveBar(this, RemoveEmptyRow);
}

void TdxBar::SetOneOnRow(bool Value) {
  if (FOneOnRow == Value) return;
  TdxDockControl* Site = GetActualDockControl();
  // While the site tears down its windows the request is ignored, which protects the stored value.
  if (Site && Site->IsDestroyingBarControls()) return;
  FOneOnRow = Value;
}

void TdxBar::SetNotDocking(TdxBarDockingStyles Value) {
  FNotDocking = Value;
  if (TCustomdxBarControl* W = GetBarControl()) W->Rebuild();
}

void TdxBar::SetMultiLine(bool Value) {
  // The main menu stays multi-line; SetIsMainMenu is the one that changes it in that case.
  if (!Value && FIsMainMenu) return;
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  if (TCustomdxBarControl* W = GetBarControl(); W && GetDockingStyle() != dsNone) W->Rebuild();
}

// A manager has one main menu bar: the former one loses the role first, through a nested call. The
// lock covers both changes.
void TdxBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  UnderBarsLock(FBarManager, [&] {
    if (Value && FBarManager && FBarManager->GetMainMenuBar() && FBarManager->GetMainMenuBar() != this)
      FBarManager->GetMainMenuBar()->SetIsMainMenu(false);
    FIsMainMenu = Value;
    if (FBarManager) {
      if (Value)
        FBarManager->SetMainMenuBar(this);
      else if (FBarManager->GetMainMenuBar() == this)
        FBarManager->SetMainMenuBar(nullptr);
    }
    // The fields are written directly, so the row and line settings follow the role in both
    // directions without a rebuild for each. Taking the role away clears them too.
    FWholeRow = Value;
    FMultiLine = Value;
    if (FBarManager && !FBarManager->IsLoading()) {
      // A floating main menu may no longer be closed: its caption loses the button.
      if (TCustomdxBarControl* W = GetBarControl()) {
        if (IsFloatingShown())
          W->RecalcFrame();
        else
          W->Rebuild();
      }
      ReportChange();
    }
  });
}

// The setting lives in the item links; without links the answer is true.
bool TdxBar::GetUseRecentItems() const { return !FItemLinks || FItemLinks->GetRecentModeAllowed(); }

void TdxBar::SetUseRecentItems(bool Value) {
  if (!FItemLinks) return;
  FItemLinks->SetRecentModeAllowed(Value);
  if (TCustomdxBarControl* W = GetBarControl()) W->Rebuild();
}

bool TdxBar::GetVisible() const {
  if (IsLoadingAsAncestor(const_cast<TdxBar*>(this))) return FLoadedVisible;
  return FVisible;
}

// Showing creates and places the window, hiding destroys it, so code must not keep a window
// pointer across this call. During loading the value is only recorded, and a manager being
// destroyed shows nothing more.
void TdxBar::SetVisible(bool Value) {
  TdxBarManager* M = FBarManager;
  if (Value && M && M->IsDestroying()) return;
  // Hiding a bar that is already hidden still cancels its pending restore, or it would reappear
  // later against the request.
  if (!Value && !FVisible && M) M->ForgetBarToRestore(this);
  if (M && M->IsLoading()) {
    if (FLoadedVisible != Value) FInternallyHidden = false;
    FLoadedVisible = Value;
    return;
  }
  if (Value == FVisible) return;
  FInternallyHidden = false;
  // The position has to be read while the window exists; the next showing uses it.
  if (!Value && GetBarControl()) GetBarControl()->StorePositionInBar();
  FVisible = Value;
  if (Value) {
    if (FItemLinks && FItemLinks->CreateBarControl()) PlaceBarControl();
  } else if (FItemLinks) {
    TCustomdxBarControl* W = GetBarControl();
    if (W)
      if (TdxDockControl* Site = W->GetDockSite()) Site->UndockBarControl(W, true);
    FItemLinks->DestroyBarControl();
  }
  if (FItemLinks) FItemLinks->SetRecentLinkLimit(-1);
  ReportChange();
  // Sent at the end, when the window and the value agree.
  if (M && !M->IsDestroying()) M->OnBarVisibleChange(M, this);
}

// Has to run when the manager is no longer loading, as the setters would otherwise just store the
// values again. A loaded site takes precedence over a loaded style.
void TdxBar::ApplyLoadedDocking() {
  FPredefined = true;
  if (FLoadedDockControl)
    SetDockControl(FLoadedDockControl);
  else
    SetDockingStyle(FLoadedDockingStyle);
  FLoadedDockControl = nullptr;
}

void TdxBar::ApplyLoadedVisible() { SetVisible(FLoadedVisible); }

bool TdxBar::IsFloatingShown() const { return GetBarControl() && GetDockingStyle() == dsNone; }

// A docked bar is always shown. A floating one needs an owner that is shown and not minimised, and
// if floating bars hide with an inactive form, that form must be active or customizing must be on.
bool TdxBar::ShouldShowBarControl() const {
  if (GetDockingStyle() != dsNone) return true;
  if (!FBarManager || !FBarManager->IsOwnerShownNotMinimized()) return false;
  return !FBarManager->GetHideFloatingBarsWhenInactive() || FBarManager->IsCustomizing() ||
         IsFormActive(FBarManager->OwnerTopForm());
}

TCustomdxBarControlClass TdxBar::BarControlClass() const {
  TdxDockControl* Site = GetActualDockControl();
  return Site ? Site->BarControlClass() : TCustomdxBarControlClass(TdxBarControl::StaticClass());
}

TCustomdxBarControl* TdxBar::CreateBarControl() {
  TCustomdxBarControl* W = BarControlClass().Create(nullptr);
  W->SetBarManager(FBarManager);
  // The window needs its bar before it is measured and filled in PlaceBarControl.
  if (auto* Toolbar = dynamic_cast<TdxBarControl*>(W)) Toolbar->SetBar(this);
  W->SetText(FCaption);
  return W;
}

// Expects the window to exist already. It is measured and filled, given its site, positioned and
// then shown, in that order, so the user doesn't see it at an interim place.
void TdxBar::PlaceBarControl() {
  TCustomdxBarControl* W = GetBarControl();
  if (!W) return;
  TdxDockControl* Site = GetActualDockControl();
  auto* Toolbar = dynamic_cast<TdxBarControl*>(W);
  {
    TdxBarControlInternalScope Internal(Toolbar);
    // The controls first: the window's sizes are theirs.
    if (Toolbar) {
      Toolbar->CalcMeasures();
      Toolbar->CreateItemControls();
    }
    if (Toolbar)
      Toolbar->ChangeDockSite(Site, GetDockingStyle());
    else
      W->ChangeDockingStyle(GetDockingStyle());
    if (Site) {
      // The stored position is relative to the site, while docking expects screen coordinates: 30,
      // 0 in a site at 100, 200 becomes 130, 200.
      POINT P = Site->ClientToScreen(POINT{FDockedLeft, FDockedTop});
      GetManagerBars()->DockBarControlAt(GetDockingStyle(), Site, P, W);
    } else {
      SIZE Size = Toolbar ? Toolbar->CalcSizeForDockingStyle(dsNone) : SIZE{FFloatClientWidth, FFloatClientHeight};
      W->SetBounds(FFloatLeft, FFloatTop, Size.cx, Size.cy);
    }
  }
  if (ShouldShowBarControl()) W->ShowNoActivate();
  // The bar has its window now, so it must not be restored a second time.
  if (FBarManager) FBarManager->ForgetBarToRestore(this);
}

// The main menu cannot be closed, whatever AllowClose says; a window, if there is one, can refuse
// as well.
bool TdxBar::CanClose() const {
  TCustomdxBarControl* W = GetBarControl();
  return FAllowClose && !FIsMainMenu && (!W || W->AllowsClose());
}

bool TdxBar::HandleShortCut(TShortCut ShortCut) { return FItemLinks && FItemLinks->HandleShortCut(ShortCut); }

bool TdxBar::CanContainItem(TdxBarItem* Item, std::string& Text) { return Item->CanBePlacedOn(hkToolbar, Text); }

// ---- layout store

void TdxBar::SaveLayout(TCustomIniFile* Store, const std::string& Base, bool Registry, int Number) {
  std::string S = LayoutSectionName(Base, Number);
  Store->WriteString(S, "Caption", FCaption);
  std::string Path = FBarManager->DockControlPath(FDockControl);
  // A site is written only when the manager has a path for it; the style is written in any case
  // and serves as the fallback on loading.
  if (FDockControl && !Path.empty()) Store->WriteString(S, "DockControl", Path);
  Path = FBarManager->DockControlPath(FDockedDockControl);
  if (FDockedDockControl && !Path.empty()) Store->WriteString(S, "DockedDockControl", Path);
  Store->WriteInteger(S, "DockedDockingStyle", GetDockedDockingStyle());
  Store->WriteInteger(S, "DockedLeft", FDockedLeft);
  Store->WriteInteger(S, "DockedTop", FDockedTop);
  Store->WriteInteger(S, "DockingStyle", GetDockingStyle());
  Store->WriteInteger(S, "FloatClientHeight", FFloatClientHeight);
  Store->WriteInteger(S, "FloatClientWidth", FFloatClientWidth);
  Store->WriteInteger(S, "FloatLeft", FFloatLeft);
  Store->WriteInteger(S, "FloatTop", FFloatTop);
  Store->WriteBool(S, "OneOnRow", FOneOnRow);
  Store->WriteInteger(S, "Row", GetRow());
  // Merging and temporary hiding take the window away without the user having closed the bar. A
  // merged bar therefore stores its earlier state, and one waiting to be restored counts as
  // visible.
  bool Visible = FMergeData->GetTarget() ? FMergeData->GetVisibleBeforeMerging()
                                         : FVisible || FBarManager->IndexOfBarToRestore(this) >= 0;
  Store->WriteBool(S, "Visible", Visible);
  FItemLinks->SaveLayout(Store, S, Registry);
}

// The links are always read; the bar's own properties only with ReadProperties. A missing key
// mostly keeps the current value, because that value is passed as the default.
void TdxBar::LoadLayout(TCustomIniFile* Store, const std::string& Base, bool ReadProperties, bool Registry,
                        int Number) {
  std::string S = LayoutSectionName(Base, Number);
  FItemLinks->LoadLayout(Store, S, Registry);
  if (!ReadProperties) return;
  try {
    SetCaption(Store->ReadString(S, "Caption", FCaption));
    // No stored site: the bar last docked on the form's edge.
    SetDockedDockControl(FBarManager->ResolveDockControlPath(Store->ReadString(S, "DockedDockControl", "")));
    // Limits a damaged number to the known styles: 9 becomes 4, and -1 becomes 0.
    auto Style = [](int V) { return static_cast<TdxBarDockingStyle>(std::clamp(V, 0, 4)); };
    SetDockedDockingStyle(Style(Store->ReadInteger(S, "DockedDockingStyle", FDockedDockingStyle)));
    SetDockedLeft(Store->ReadInteger(S, "DockedLeft", FDockedLeft));
    SetDockedTop(Store->ReadInteger(S, "DockedTop", FDockedTop));
    SetOneOnRow(Store->ReadBool(S, "OneOnRow", FOneOnRow));
    SetFloatLeft(Store->ReadInteger(S, "FloatLeft", FFloatLeft));
    SetFloatTop(Store->ReadInteger(S, "FloatTop", FFloatTop));
    SetFloatClientWidth(Store->ReadInteger(S, "FloatClientWidth", FFloatClientWidth));
    SetFloatClientHeight(Store->ReadInteger(S, "FloatClientHeight", FFloatClientHeight));
    // The site goes before the style. If the stored style matches the site's, SetDockingStyle
    // changes nothing and the placed site remains.
    TdxBarDockControl* Site = FBarManager->ResolveDockControlPath(Store->ReadString(S, "DockControl", ""));
    if (Site)
      SetDockControl(Site);
    else if (FDockControl && FDockControl->HoldsStoredSite())
      SetDockControl(nullptr);
    SetDockingStyle(Style(Store->ReadInteger(S, "DockingStyle", GetDockingStyle())));
    // Only after docking, because the row is looked up in the site the bar has by then.
    SetRow(Store->ReadInteger(S, "Row", GetRow()));
    // Here a missing key means hidden, not unchanged.
    SetVisible(Store->ReadBool(S, "Visible", false));
    FMergeData->SetTarget(nullptr);
  } catch (...) {
    // A damaged section still leaves the bar where the user can see it.
    SetVisible(true);
  }
}

void TdxBar::LoadUsage(TCustomIniFile* Store, const std::string& Base, int Number) {
  FItemLinks->LoadUsage(Store, LayoutSectionName(Base, Number));
}

// Returns the bar to the saved state of the manager, found by caption. Without a saved entry
// nothing happens and neither event is sent.
void TdxBar::Reset() {
  if (!FBarManager) return;
  int N = FBarManager->SavedBarIndexByCaption(FCaption);
  TMemIniFile* Saved = FBarManager->GetSavedState();
  if (N < 0 || !Saved) return;
  FBarManager->DoBarBeforeReset(this);
  bool Full = FBarManager->GetUseFullReset();
  bool WasVisible = GetVisible();
  std::string Base = FBarManager->IniLayoutBase();
  UnderBarsLock(FBarManager, [&] {
    // A full reset also changes docking and position, so the window is taken away until that is
    // done.
    if (Full) SetVisible(false);
    try {
      LoadLayout(Saved, Base, Full, false, N);
      LoadUsage(Saved, Base, N);
      FItemLinks->LoadItemLayouts(Saved, Base);
    } catch (...) {
      // A failed reset must not leave the bar hidden.
      if (Full) SetVisible(WasVisible);
      throw;
    }
    // The visibility from before the reset wins over the one LoadLayout has just read.
    if (Full) SetVisible(WasVisible);
  });
  FBarManager->DoBarAfterReset(this);
}

void TdxBar::ConfirmAndReset() {
  if (BarMessageBox(Format(BarString(dxSBAR_WANTTORESETTOOLBAR), {FCaption}), MB_OKCANCEL | MB_ICONWARNING) == IDOK)
    Reset();
}

// ---- merging

void TdxBar::Merge(TdxBar* Bar) { MergeKeeping(Bar, true); }

void TdxBar::Unmerge(TdxBar* Bar) { UnmergeKeeping(Bar, true); }

// Adds the links of Bar to this bar and hides Bar. The checks all come before the first change, so
// a refused merge leaves both bars as they were. Merging has one level: neither a merged bar nor
// one holding merged bars can take part as the other side.
void TdxBar::MergeKeeping(TdxBar* Bar, bool HandleVisible) {
  if (FMergeData->GetTarget()) throw EdxException(BarString(dxSBAR_CANTMERGEWITHMERGEDTOOLBAR));
  if (!Bar || Bar == this) throw EdxException(BarString(dxSBAR_CANTMERGETOOLBAR));
  if (Bar->FMergeData->GetTarget() == this)
    throw EdxException(Format(BarString(dxSBAR_TOOLBARSALREADYMERGED), {Bar->GetCaption(), FCaption}));
  if (Bar->FMergeData->MergedCount())
    throw EdxException(Format(BarString(dxSBAR_TOOLBARHASMERGEDTOOLBARS), {Bar->GetCaption()}));
  bool WasMerged = Bar->FMergeData->GetTarget() != nullptr;
  // A bar merged elsewhere moves over. It isn't shown in between, which avoids creating a window
  // just to destroy it.
  if (WasMerged) Bar->FMergeData->GetTarget()->UnmergeKeeping(Bar, false);
  Bar->FMergeData->SetTarget(this);
  FMergeData->AddMerged(Bar);
  UnderBarsLock(FBarManager, [&] {
    TMergingScope Scope(Bar);
    // While the links are copied, CurrentlyMergingBar() names the source bar.
    FItemLinks->MergeLinks(Bar->FItemLinks.get());
  });
  // A bar that moved over is hidden already, so its state is not recorded again: visible at first,
  // merged into one bar and then another, it still comes back visible.
  if (HandleVisible && !WasMerged) Bar->FMergeData->SetVisibleBeforeMerging(Bar->GetVisible());
  Bar->SetVisibleKeepingMDIBounds(false);
}

// Null releases all merged bars. A bar merged into a different one raises an exception, while one
// that isn't merged is passed over silently.
void TdxBar::UnmergeKeeping(TdxBar* Bar, bool RestoreVisible) {
  if (Bar == this) throw EdxException(BarString(dxSBAR_CANTUNMERGETOOLBAR));
  if (Bar && Bar->FMergeData->GetTarget() && Bar->FMergeData->GetTarget() != this)
    throw EdxException(Format(BarString(dxSBAR_TOOLBARSARENOTMERGED), {Bar->GetCaption(), FCaption}));
  if (Bar && !Bar->FMergeData->GetTarget()) return;
  if (!FMergeData->MergedCount()) return;
  // A separate list, because the merged list shrinks while the loop runs.
  std::vector<TdxBar*> Bars;
  if (Bar)
    Bars.push_back(Bar);
  else
    FMergeData->CopyMergedBars(&Bars);
  UnderBarsLock(FBarManager, [&] { FItemLinks->RemoveMergedLinks(Bar); });
  for (TdxBar* B : Bars) {
    // The target is cleared before the bar is shown, so it counts as unmerged when its visibility
    // event arrives.
    B->FMergeData->SetTarget(nullptr);
    FMergeData->RemoveMerged(B);
    if (RestoreVisible) B->SetVisibleKeepingMDIBounds(B->FMergeData->GetVisibleBeforeMerging());
  }
}

void TdxBar::UnmergeFromManager(TdxBarManager* Manager, bool RestoreVisible) {
  // Runs backwards since each unmerge removes an entry. A null manager matches all bars.
  for (int I = FMergeData->MergedCount() - 1; I >= 0; --I) {
    TdxBar* B = FMergeData->MergedBar(I);
    if (!Manager || B->GetBarManager() == Manager) UnmergeKeeping(B, RestoreVisible);
  }
}

void TdxBar::SaveMergedBars() { FMergeData->CopyMergedBars(nullptr); }

// Merges again what SaveMergedBars noted. The list is copied and cleared first, so the watching
// ends before merging starts. For a bar of another manager the earlier visible state is kept and
// not recorded anew.
void TdxBar::RemergeSaved() {
  std::vector<TdxBar*> Saved;
  for (int I = 0; I < FMergeData->SavedCount(); ++I) Saved.push_back(FMergeData->SavedBar(I));
  FMergeData->ClearSaved();
  for (TdxBar* B : Saved) MergeKeeping(B, B->GetBarManager() == FBarManager);
}

// Showing or hiding a bar can resize an MDI child that owns it. The bounds from before are put
// back in that case.
void TdxBar::SetVisibleKeepingMDIBounds(bool Value) {
  auto* Child = dynamic_cast<TCustomForm*>(FBarManager ? FBarManager->GetOwner() : nullptr);
  if (!Child || !IsRunTimeMDIChild(Child) || !Child->HandleAllocated()) {
    SetVisible(Value);
    return;
  }
  RECT Before = QueryWindowRect(Child->GetHandle());
  SetVisible(Value);
  RECT After = QueryWindowRect(Child->GetHandle());
  if (!EqualRect(&Before, &After)) {
    HWND Parent = GetParent(Child->GetHandle());
    // The rectangle is in screen coordinates, but a child window is positioned in its parent's
    // client coordinates. Both corners are converted in one call.
    MapWindowPoints(nullptr, Parent, reinterpret_cast<POINT*>(&Before), 2);
    SetWindowPos(Child->GetHandle(), nullptr, Before.left, Before.top, Before.right - Before.left,
                 Before.bottom - Before.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- TdxBars

TdxBars::TdxBars(TdxBarManager* ABarManager)
    : TcxComponentCollection(ABarManager, TdxBar::StaticClass()), FBarManager(ABarManager) {
  // The sites are stored from index 0, hence Style - 1: dsLeft is first, and dsNone has no slot.
  for (TdxBarDockingStyle Style : {dsLeft, dsTop, dsRight, dsBottom})
    FDockSites[Style - 1] = TdxDockControl::CreateForManager(nullptr, Style, ABarManager);
}

TdxBars::~TdxBars() = default;

void TdxBars::BeforeDestruction() {
  TcxComponentCollection::BeforeDestruction();
  for (TdxDockControl*& Site : FDockSites) {
    TdxDockControl* S = Site;
    // The slot is emptied before the site is freed, so a lookup made during its destruction
    // doesn't find it.
    Site = nullptr;
    Free(S);
  }
}

TdxDockControl* TdxBars::FormDockSite(TdxBarDockingStyle Style) const {
  return Style == dsNone ? nullptr : FDockSites[Style - 1];
}

// Called for a site that goes away by other means; with the slot empty BeforeDestruction doesn't
// free it again.
void TdxBars::ForgetFormDockSite(TdxDockControl* Site) {
  for (TdxDockControl*& S : FDockSites)
    if (S == Site) S = nullptr;
}

void TdxBars::DockBarControlAt(TdxBarDockingStyle Style, TdxDockControl* DockControl, POINT ScreenPoint,
                               TCustomdxBarControl* BarControl) {
  // A given site takes precedence; the style is used only without one. With dsNone and no site
  // nothing happens.
  TdxDockControl* Site = DockControl ? DockControl : FormDockSite(Style);
  if (Site) Site->DockBarControl(BarControl, ScreenPoint, true);
}

void TdxBars::UndockBarControl(TdxBarDockingStyle Style, TdxDockControl* DockControl, TCustomdxBarControl* BarControl) {
  TdxDockControl* Site = DockControl ? DockControl : FormDockSite(Style);
  if (Site) Site->UndockBarControl(BarControl, true);
}

void TdxBars::RebuildBarControls() {
  for (int I = 0; I < NumberOfItems(); ++I)
    if (TCustomdxBarControl* W = GetBar(I)->GetBarControl()) W->Rebuild();
}

// At design time the manager finds the name, which may come back empty. At run time numbers are
// tried upwards: with 1 and 2 taken, by bars or by components of the owner, the result ends in 3.
void TdxBars::NameNewItem(TcxComponentCollectionItem* Item) {
  std::string Base = FBarManager->GetName() + "Bar", Name;
  TComponent* Owner = FBarManager->GetOwner();
  if (FBarManager->InDesignMode() && !FBarManager->IsLoading()) {
    FBarManager->MakeUniqueBarName(Base, Name);
  } else {
    // A name another component of the form holds is taken as well.
    for (int N = 1;; ++N) {
      Name = Base + std::to_string(N);
      if (!FBarManager->BarByName(Name) && !(Owner && Owner->FindComponent(Name))) break;
    }
  }
  if (!Name.empty() && Owner && !Owner->FindComponent(Name)) Item->SetName(Name);
}

void TdxBars::ReportChange(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) {
  TcxComponentCollection::ReportChange(Item, Kind);
  if (Kind == cckChanged) FBarManager->NotifyModified();
}

// ---- dragging

namespace {
// One delayed docking at a time in the process.
UINT_PTR DockingTimer = 0;
TdxBarManager* DockingTimerManager = nullptr;
TdxBars::TKeyStateReader KeyStateReader = &GetAsyncKeyState;
}  // namespace

// Replaces the way key states are read and returns the former reader, so the caller can put it
// back. Null selects the system's function.
TdxBars::TKeyStateReader TdxBars::SetKeyStateReader(TKeyStateReader Reader) {
  TKeyStateReader Old = KeyStateReader;
  KeyStateReader = Reader ? Reader : &GetAsyncKeyState;
  return Old;
}

bool TdxBars::IsDockingTimerPending() const { return DockingTimer != 0 && DockingTimerManager == FBarManager; }

void TdxBars::KillDockingTimer() {
  if (DockingTimer) KillTimer(nullptr, DockingTimer);
  DockingTimer = 0;
  DockingTimerManager = nullptr;
}

bool TdxBars::PointInDockZone(TdxDockControl* DockControl, const RECT& Zone, POINT ScreenPoint) {
  if (!PtInRect(&Zone, ScreenPoint)) return false;
  TWinControl* Parent = DockControl->GetParent();
  // Without the windows needed for the test below, lying inside the zone is enough.
  if (!DockControl->HandleAllocated() || !Parent || !Parent->GetParent() || !Parent->HandleAllocated()) return true;
  // A zone covered by another window of the grandparent does not count.
  HWND Grand = Parent->GetParent()->GetHandle();
  POINT P = ScreenPoint;
  ScreenToClient(Grand, &P);
  return ChildWindowFromPointEx(Grand, P, CWP_SKIPINVISIBLE) == Parent->GetHandle();
}

// Finds the site under the point, or dsNone for floating. The site is returned through
// DockControl, null when there is none.
TdxBarDockingStyle TdxBars::FindDockTarget(TdxBar* Bar, POINT ScreenPoint, TdxDockControl*& DockControl) {
  DockControl = nullptr;
  // The high bit means the key is down: holding Ctrl during a drag keeps the bar floating.
  if (FMoving && (KeyStateReader(VK_CONTROL) & 0x8000)) return dsNone;
  bool Design = FBarManager->InDesignMode();
  auto TryAt = [&](POINT P) {
    // Where zones overlap, as in a corner, the first match wins, so left and right come before top
    // and bottom.
    for (TdxBarDockingStyle Style : {dsLeft, dsRight, dsTop, dsBottom})
      for (int I = 0; I < FBarManager->DockControlCount(); ++I) {
        TdxDockControl* Site = FBarManager->DockControlByIndex(I);
        // Sites that are hidden or disabled are skipped, except at design time.
        if (Site->GetDockingStyle() != Style || !(Design || Site->CanFocus())) continue;
        if (FBarManager->CanDock(Bar, Style, Site) && PointInDockZone(Site, Site->GetDockingZone(), P)) {
          DockControl = Site;
          return true;
        }
      }
    return false;
  };
  if (TryAt(ScreenPoint)) return DockControl->GetDockingStyle();
  // The point passed in includes the drag offset. If it hits no zone, the true pointer position is
  // tried.
  if (FMoving && TryAt(POINT{ScreenPoint.x - FDragOffset.x, ScreenPoint.y - FDragOffset.y}))
    return DockControl->GetDockingStyle();
  return dsNone;
}

// One step of a drag: decides the target, then either moves the window within its present place or
// changes the place.
void TdxBars::MoveBarTo(TdxBarControl* BarControl, POINT ScreenPoint) {
  TdxBar* Bar = BarControl->GetBar();
  if (!Bar) return;
  TdxDockControl* Site;
  TdxBarDockingStyle Style = FindDockTarget(Bar, ScreenPoint, Site);
  if (!FBarManager->CanDock(Bar, Style, Site)) return;
  bool Floating = BarControl->GetDockingStyle() == dsNone;
  if (!FDockingTimerFired && Floating && Site) {
    // A floating bar docks only after it stayed in the zone for a while.
    KillDockingTimer();
    DockingTimerManager = FBarManager;
    DockingTimer =
        SetTimer(nullptr, 0, static_cast<UINT>(FBarManager->GetWaitForDockingTime()), &TdxBars::DockingTimerProc);
    Style = dsNone;
    Site = nullptr;
  }
  // The offset belongs to docked rows; a floating window follows the true pointer.
  if (!Site) ScreenPoint = POINT{ScreenPoint.x - FDragOffset.x, ScreenPoint.y - FDragOffset.y};
  // Nothing but the position changes here, so the window keeps its layout and there is no
  // undocking.
  if (Style == BarControl->GetDockingStyle() && Site == BarControl->GetDockSite()) {
    if (Site) {
      Site->MoveBarControl(BarControl, ScreenPoint);
    } else {
      POINT Grab = BarControl->SizeForDocking(dsNone);
      SetWindowPos(BarControl->GetHandle(), nullptr, ScreenPoint.x - Grab.x, ScreenPoint.y - Grab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  BarControl->Dismiss();
  if (BarControl->GetDockingStyle() != dsNone) {
    // Taken out of the old site while the window still has its old style and site, which are the
    // arguments needed.
    UndockBarControl(BarControl->GetDockingStyle(), BarControl->GetDockSite(), BarControl);
    if (BarControl->GetItemLinks()) BarControl->GetItemLinks()->SetRecentLinkLimit(-1);
  }
  if (Site) {
    {
      TdxBarControlInternalScope Internal(BarControl);
      BarControl->ChangeDockSite(Site, Style);
    }
    DockBarControlAt(Style, Site, ScreenPoint, BarControl);
  } else {
    {
      TdxBarControlInternalScope Internal(BarControl);
      BarControl->ChangeDockSite(nullptr, dsNone);
    }
    SIZE Size = BarControl->CalcSizeForDockingStyle(dsNone);
    POINT Grab = BarControl->SizeForDocking(dsNone);
    BarControl->SetBounds(ScreenPoint.x - Grab.x, ScreenPoint.y - Grab.y, Size.cx, Size.cy);
  }
  // The properties follow the window. Since it has its new site by now, the setters find nothing
  // to hide and do not destroy the window being dragged.
  Bar->ChangeDocking(Style, Site);
  BarControl->ShowNoActivate();
}

void CALLBACK TdxBars::DockingTimerProc(HWND Wnd, UINT Msg, UINT_PTR Id, DWORD Time) {
  (void)Wnd, (void)Msg, (void)Id, (void)Time;
  // Read before the timer is stopped, because KillDockingTimer clears it.
  TdxBarManager* M = DockingTimerManager;
  KillDockingTimer();
  if (!M) return;
  TdxBars* Bars = M->GetBars();
  // The drag may have ended while the message was on its way.
  if (!Bars->FMovingBarControl) return;
  POINT P;
  ReadCursorPosition(P);
  // Lets MoveBarTo dock at once instead of starting another wait; it must be reset afterwards on
  // both paths.
  Bars->FDockingTimerFired = true;
  try {
    Bars->MoveBarTo(Bars->FMovingBarControl, POINT{P.x + Bars->FDragOffset.x, P.y + Bars->FDragOffset.y});
  } catch (...) {
    // An exception must not leave a callback that the system calls, so it is reported here.
    ReportException(nullptr);
  }
  Bars->FDockingTimerFired = false;
}

// Runs a message loop of its own until the button is released, Escape is pressed, the capture is
// lost or the window dies. The bar follows the pointer during the loop, and its final place is
// stored at the end.
void TdxBars::TrackBarDrag(TdxBarControl* BarControl) {
  if (!BarControl || !BarControl->CanDock()) return;
  TdxBar* Bar = BarControl->GetBar();
  TdxDockControl* Site = BarControl->GetDockSite();
  if (Site && Bar)
    if (TdxDockCol* Col = Site->ColumnOf(BarControl)) Col->SetPos(POINT{Bar->GetDockedLeft(), Bar->GetDockedTop()});
  // Messages handled in the loop can destroy the window, so it is used afterwards only if the
  // guard still finds it alive.
  TcxObjectLinkGuard Alive(BarControl);
  FMoving = true;
  FMovingBarControl = BarControl;
  BarControl->SetMoving(true);
  POINT Last;
  if (!GetCursorPos(&Last)) Last = POINT{-1, -1};
  FStartStyle = BarControl->GetDockingStyle();
  FDragOffset = FGrabPoint = POINT{0, 0};
  if (Site && Bar && BarControl->HandleAllocated()) {
    RECT W = QueryWindowRect(BarControl->GetHandle());
    POINT Old{W.left, W.top};
    int Row = Bar->GetRow();
    // The bar is taken out for a moment so that the zone of its row can be judged without it, then
    // docked again at its old place.
    Site->UndockBarControl(BarControl, nullptr, false);
    POINT Snapped = Last;
    Site->SnapToRowZone(Row, Bar->GetOneOnRow(), Snapped);
    // The offset runs across the rows only. With the pointer at y 112 and a snapped y of 104 in a
    // horizontal site it is -8, and it is added to later pointer positions.
    if (Site->IsHorizontal())
      FDragOffset.y = Snapped.y - Last.y;
    else
      FDragOffset.x = Snapped.x - Last.x;
    {
      TdxBarControlInternalScope Internal(BarControl);
      Site->DockBarControl(BarControl, Old, false);
    }
    FGrabPoint = POINT{Last.x - W.left, Last.y - W.top};
  } else if (BarControl->HandleAllocated()) {
    RECT W = QueryWindowRect(BarControl->GetHandle());
    FGrabPoint = POINT{Last.x - W.left, Last.y - W.top};
  }
  BarControl->NoteGrab(Last);
  // Shared by the normal and the failing way out. The timer is stopped first, so it cannot fire
  // for a drag that has ended.
  auto Finish = [&] {
    KillDockingTimer();
    HWND Capture = FBarManager->CustomizingHostWindow();
    // Released only if the capture is still ours; another window may have taken it.
    if (Capture && GetCapture() == Capture) ReleaseCapture();
    if (Alive.Alive()) {
      BarControl->SetMoving(false);
      // The columns and then the bar take over the position reached.
      if (BarControl->GetDockSite()) BarControl->GetDockSite()->StoreColumnPositions();
      BarControl->StorePositionInBar();
    }
    FMoving = false;
    FMovingBarControl = nullptr;
    BarDesignControllerInstance()->SetDragging(false);
  };
  try {
    // Pending paint messages are handled first, so the screen is up to date before the bar starts
    // to move.
    MSG Msg;
    while (PeekMessageW(&Msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&Msg);
    BarDesignControllerInstance()->SetDragging(true);
    HWND Capture = FBarManager->CustomizingHostWindow();
    if (Capture) SetCapture(Capture);
    // Losing the capture, for instance to another window, ends the drag.
    while (Capture && GetCapture() == Capture && Alive.Alive()) {
      BOOL Got = GetMessageW(&Msg, nullptr, 0, 0);
      if (Got == -1) break;
      if (!Got) {
        // The quit message was meant for the application's loop, so it is posted again for it.
        PostQuitMessage(static_cast<int>(Msg.wParam));
        break;
      }
      if (Msg.message == WM_KEYDOWN || Msg.message == WM_KEYUP) {
        if (Msg.wParam == VK_CONTROL) {
          // Ctrl pressed or released: the target is decided again at once.
          POINT P;
          ReadCursorPosition(P);
          // The posted move has the same coordinates as the last one; without this reset the
          // comparison below would drop it.
          Last = POINT{-1, -1};
          ScreenToClient(Capture, &P);
          PostMessageW(Capture, WM_MOUSEMOVE, 0, MAKELPARAM(P.x, P.y));
        } else if (Msg.wParam == VK_ESCAPE && Msg.message == WM_KEYDOWN) {
          // Escape stops at the place reached so far; the bar does not return to where it began.
          break;
        }
        // Keys are swallowed, so typing during the drag reaches no control.
        continue;
      }
      if (Msg.message == WM_SYSKEYDOWN || Msg.message == WM_SYSKEYUP || Msg.message == WM_CHAR) continue;
      if (Msg.message == WM_MOUSEMOVE) {
        // The halves are signed: left of or above the capturing window 0xFFFF means -1, not 65535.
        POINT P{static_cast<short>(LOWORD(Msg.lParam)), static_cast<short>(HIWORD(Msg.lParam))};
        ClientToScreen(Msg.hwnd, &P);
        // Windows can send a move without a change of position. Passing it on would restart the
        // docking wait.
        if (P.x != Last.x || P.y != Last.y) {
          Last = P;
          MoveBarTo(BarControl, POINT{P.x + FDragOffset.x, P.y + FDragOffset.y});
        }
        continue;
      }
      if (Msg.message == WM_LBUTTONUP) break;
      TranslateMessage(&Msg);
      DispatchMessageW(&Msg);
    }
  } catch (...) {
    // The drag state and the capture are cleared before the exception goes on, or later calls
    // would take the bar for still moving.
    Finish();
    throw;
  }
  Finish();
}
