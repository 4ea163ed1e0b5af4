/*
 * Holds the state of a bar item once and passes changes on to the controls of its links, so one
 * item can show in several bars and menus. Setters store a value and then reach the controls
 * through ForEachControl or rebuild whole windows through UpdateInKinds; while the item loads,
 * many of them only store. An action link copies an action's properties into the item as long as
 * the item has not departed from them, and the styles data turns changes of shared styles into a
 * repaint or a rebuild. Buttons add the down state with its groups and a drop-down menu.
 */
#include "suite/bars/BarItems.h"
#include "suite/bars/BarCategories.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/ImageList.h"
#include "framework/IniFiles.h"
#include "framework/Reader.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarHooks.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarScreenTips.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"

namespace {
const std::vector<std::string> VisibleNames{"ivNever", "ivInCustomizing", "ivAlways"};
const std::vector<std::string> MergeKindNames{"mkAdd", "mkMergeByCaption", "mkNone"};
const std::vector<std::string> PaintStyleNames{"psStandard", "psCaption", "psCaptionInMenu", "psCaptionGlyph"};
const std::vector<std::string> AlignNames{"iaLeft", "iaCenter", "iaRight", "iaClient"};
const std::vector<std::string> GlyphLayoutNames{"glLeft", "glRight", "glTop", "glBottom"};
const std::vector<std::string> ButtonStyleNames{"bsDefault", "bsChecked", "bsDropDown", "bsCheckedDropDown"};

// The owner's own manager comes first, then the first one in the global list. The result is null
// when that list is missing or empty, so an item can exist without a manager.
TdxBarManager* ManagerForOwner(TComponent* Owner) {
  if (TdxBarManager* M = FindBarManagerByOwner(Owner)) return M;
  TdxBarManagerList* List = BarManagerList();
  return List && List->GetCount() ? List->GetManager(0) : nullptr;
}

// The text before the first "|" (the short part of a hint).
std::string ShortHint(const std::string& Hint) { return Hint.substr(0, Hint.find('|')); }
}  // namespace

// ---- TdxBarItem

SONVELT_PUBLISHED(TdxBarItem, P) {
  P.Component("Action", &TdxBarItem::GetAction, &TdxBarItem::SetAction);
  P.Enum("Align", &TdxBarItem::GetAlign, &TdxBarItem::SetAlign, AlignNames).Default(iaLeft);
  // The Stored test leaves a property out of the stream while the assigned action still supplies
  // the same value. The other Stored tests of this class work alike.
  P.String("Caption", &TdxBarItem::GetCaption, &TdxBarItem::SetCaption).Stored([](TdxBarItem* I) {
    return I->IsCaptionStored();
  });
  P.Integer("Category", &TdxBarItem::GetCategory, &TdxBarItem::SetCategory).NoDefault();
  P.String("Description", &TdxBarItem::GetDescription, &TdxBarItem::SetDescription);
  P.Boolean("Enabled", &TdxBarItem::GetEnabled, &TdxBarItem::SetEnabled).Default(true).Stored([](TdxBarItem* I) {
    return I->IsEnabledStored();
  });
  P.Integer("HelpContext", &TdxBarItem::GetHelpContext, &TdxBarItem::SetHelpContext)
      .Default(0)
      .Stored([](TdxBarItem* I) { return I->IsHelpContextStored(); });
  P.String("Hint", &TdxBarItem::GetHint, &TdxBarItem::SetHint).Stored([](TdxBarItem* I) { return I->IsHintStored(); });
  P.String("KeyTip", &TdxBarItem::GetKeyTip, &TdxBarItem::SetKeyTip);
  P.Enum("MergeKind", &TdxBarItem::GetMergeKind, &TdxBarItem::SetMergeKind, MergeKindNames).Default(mkAdd);
  P.Integer("MergeOrder", &TdxBarItem::GetMergeOrder, &TdxBarItem::SetMergeOrder).Default(0);
  P.Component("ScreenTip", &TdxBarItem::GetScreenTip, &TdxBarItem::SetScreenTip);
  P.Component("Style", &TdxBarItem::GetItemStyle, &TdxBarItem::SetItemStyle);
  P.Enum("Visible", &TdxBarItem::GetVisible, &TdxBarItem::SetVisible, VisibleNames)
      .NoDefault()
      .Stored([](TdxBarItem* I) { return I->IsVisibleStored(); });
  P.Event("OnDestroy", &TdxBarItem::OnDestroy);
}

TdxBarItem::TdxBarItem(TComponent* AOwner)
    : TdxBarComponent(AOwner), FGlyph(TBitmap::Create()), FLargeGlyph(TBitmap::Create()) {
  // SetGlyph assigns into this same bitmap object, so this handler is what reports a new glyph,
  // whether it came through the setter or from an edit of the bitmap itself.
  FGlyph->OnChange = Bind(this, &TdxBarItem::GlyphBitmapChanged);
  FLargeGlyph->OnChange = Bind(this, &TdxBarItem::LargeGlyphBitmapChanged);
  FStylesData.reset(
      TdxBarItemStylesData::Create(2, TdxBarItemStylesData::TChangeHandler(this, &TdxBarItem::StyleDataChanged)));
  if (TdxBarManager* M = ManagerForOwner(AOwner)) {
    SetBarManager(M);
    M->AddItem(this);
  }
}

TdxBarItem::~TdxBarItem() { ClearLinksToObject(this); }

// OnDestroy runs first, while links, styles and action are still there for the handler. The links
// go before the styles data, so the item has no links left when its styles are detached. Clearing
// the screen tip also withdraws the free notification placed on it.
void TdxBarItem::BeforeDestruction() {
  if (!GetComponentState().Contains(csDestroying)) Destroying();
  OnDestroy(this);
  RemoveAllLinks();
  FStylesData.reset();
  FActionLink.reset();
  SetScreenTip(nullptr);
  TdxBarComponent::BeforeDestruction();
}

void TdxBarItem::GlyphBitmapChanged(TObject* Sender) { GlyphChanged(); }
void TdxBarItem::LargeGlyphBitmapChanged(TObject* Sender) { LargeGlyphChanged(); }

std::string TdxBarItem::GetDefaultCaption() const { return BarString(dxSBAR_NEWITEMCAPTION); }

void TdxBarItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  // Must be worked out before FCaption changes, because GetPlainCaption reads it. A hint follows
  // while it is empty or its short part equals the plain caption: with caption "&Open..." and hint
  // "Open|Opens a file", setting "&Load" gives the hint "Load|Opens a file". ActionChange switches
  // this off through FCheckDefaults.
  bool HintFollows = !FCheckDefaults && !dynamic_cast<TCustomdxBarSubItem*>(this) &&
                     (FHint.empty() || ShortHint(FHint) == GetPlainCaption());
  FCaption = Value;
  if (IsLoading()) return;
  if (HintFollows) {
    size_t Bar = FHint.find('|');
    FHint = GetPlainCaption() + (Bar == std::string::npos ? std::string() : FHint.substr(Bar));
  }
  CaptionChanged();
}

void TdxBarItem::SetCategory(int Value) {
  // While loading the value is taken as it stands, with no range test and no move in the manager's
  // list. Afterwards an index outside the categories is ignored.
  if (IsLoading()) {
    FCategory = Value;
    return;
  }
  TdxBarManager* M = GetBarManager();
  if (!M || Value < 0 || Value >= M->GetCategories()->GetCount()) return;
  // Behind the last item of that category; the last one itself stays where it is.
  int Last = -1;
  for (int I = 0; I < M->ItemCount(); ++I)
    if (M->ItemByIndex(I)->GetCategory() == Value) Last = I;
  int Own = M->IndexOfItem(this);
  // Taking the item out from before Last shifts Last down by one, hence the two targets. With Last
  // 2 and Own 5 the item goes to 3; with Last 5 and Own 2 it goes to 5.
  if (Last >= 0 && Own >= 0 && Last != Own) M->MoveItem(Own, Last < Own ? Last + 1 : Last);
  FCategory = Value;
  Changed(true);
}

void TdxBarItem::SetDescription(const std::string& Value) {
  if (FDescription == Value) return;
  FDescription = Value;
  Changed();
}

bool TdxBarItem::GetEnabled() const {
  TdxBarManager* M = GetBarManager();
  // While bars are customized at run time, an item with a category of 0 or more reports itself
  // enabled whatever its own state is. SetEnabled therefore compares with the stored value and not
  // with this result.
  if (M && !M->InDesignMode() && M->IsCustomizingOrDesigning() && FCategory >= 0) return true;
  return StoredEnabled();
}

void TdxBarItem::SetEnabled(bool Value) {
  if (StoredEnabled() == Value) return;
  StoreEnabled(Value);
  if (!IsLoading()) EnabledChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible Value) {
  // A streamed value waits in FLoadedVisible until ApplyLoadedVisible stores it. Code that needs
  // the visibility during loading has to read the loaded value, as IsVisibleLinked does.
  if (IsLoading()) {
    FLoadedVisible = Value;
    return;
  }
  if (GetVisible() == Value) return;
  StoreVisible(Value);
  // At design time the value is stored, but the links are not told, so an item set to ivNever is
  // not taken off the bars by this call.
  if (!GetComponentState().Contains(csDesigning)) VisibleChanged();
}

void TdxBarItem::ApplyLoadedVisible() { StoreVisible(FLoadedVisible); }

void TdxBarItem::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
void TdxBarItem::SetLargeGlyph(TBitmap* Value) { FLargeGlyph->Assign(Value); }

void TdxBarItem::SetAlign(TdxBarItemAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  UpdateInKinds(AllKinds);
}

void TdxBarItem::SetGlyphLayout(TdxBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  UpdateInKinds(AllKinds);
}

void TdxBarItem::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  if (!IsLoading()) UpdateInKinds(AllKinds);
}

void TdxBarItem::SetWidth(int Value) {
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  WidthChanged();
}

void TdxBarItem::SetScreenTip(TdxBarScreenTip* Value) {
  if (FScreenTip == Value) return;
  // The free notification moves from the old tip to the new one. Notification relies on it to
  // clear FScreenTip when the tip is destroyed before the item.
  if (FScreenTip) FScreenTip->RemoveFreeNotification(this);
  FScreenTip = Value;
  if (Value) Value->FreeNotification(this);
}

TBasicAction* TdxBarItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

TClassOf<TdxBarItemActionLink> TdxBarItem::GetActionLinkClass() const { return TdxBarItemActionLink::StaticClass(); }

void TdxBarItem::SetAction(TBasicAction* Value) {
  if (Value == GetAction()) return;
  if (!Value) {
    // The item keeps what the action gave it.
    FActionLink.reset();
    return;
  }
  TdxBarManager* M = GetBarManager();
  // An action that is still loading must not mark the manager as modified by filling in the item.
  // The suspension has to end on the normal path and on the failing one.
  bool Suspend = M && Value->GetComponentState().Contains(csLoading);
  if (Suspend) M->SuspendModified(true, false);
  try {
    if (!FActionLink) FActionLink.reset(GetActionLinkClass().Create(this));
    FActionLink->SetAction(Value);
    // ActionChange copies the action's values into the item first, and Snapshot then records them
    // as the base for later changes. For an action still being loaded, only properties at their
    // defaults are filled.
    ActionChange(Value, Value->GetComponentState().Contains(csLoading));
    FActionLink->Snapshot();
    Value->FreeNotification(this);
  } catch (...) {
    if (Suspend) M->SuspendModified(false, false);
    throw;
  }
  if (Suspend) M->SuspendModified(false, false);
}

// With CheckDefaults set, a value is taken only where the item still has its default: an empty
// caption or hint, help context or shortcut 0, image index -1, enabled, ivAlways, no OnClick.
// Without it the action overwrites them all. An action that is not a TCustomAction changes
// nothing.
void TdxBarItem::ActionChange(TBasicAction* Action, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Action);
  if (!A) return;
  // Keeps SetCaption from writing the caption into an empty hint. Otherwise the hint would no
  // longer be empty at the test below, and the action's own hint would not be taken. The flag has
  // to be reset on an exception too, or later captions would stop updating the hint.
  FCheckDefaults = CheckDefaults;
  try {
    if (!CheckDefaults || GetCaption().empty()) SetCaption(A->GetCaption());
  } catch (...) {
    FCheckDefaults = false;
    throw;
  }
  FCheckDefaults = false;
  if (!CheckDefaults || GetEnabled()) SetEnabled(A->GetEnabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(A->GetHelpContext());
  if (!CheckDefaults || FHint.empty()) FHint = A->GetHint();
  if (!CheckDefaults || GetCustomizingImageIndex() == -1) SetCustomizingImageIndex(A->GetImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(A->GetShortCut());
  if (!CheckDefaults || GetVisible() == ivAlways) SetVisible(A->GetVisible() ? ivAlways : ivNever);
  if (!CheckDefaults || !OnClick) OnClick = A->OnExecute;
}

namespace {
// Without a link or without an action nothing counts as linked, so the Is...Stored methods below
// answer true and the item streams its own values.
bool LinkedTo(const TdxBarItemActionLink* Link, bool (TdxBarItemActionLink::*Test)() const) {
  return Link && Link->GetAction() && (Link->*Test)();
}
}  // namespace

bool TdxBarItem::IsCaptionStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsCaptionLinked);
}
bool TdxBarItem::IsEnabledStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsEnabledLinked);
}
bool TdxBarItem::IsHelpContextStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsHelpContextLinked);
}
bool TdxBarItem::IsHintStored() const { return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsHintLinked); }
bool TdxBarItem::IsImageIndexStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsImageIndexLinked);
}
bool TdxBarItem::IsShortCutStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsShortCutLinked);
}
bool TdxBarItem::IsVisibleStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsVisibleLinked);
}
bool TdxBarItem::IsOnClickStored() const {
  return !LinkedTo(FActionLink.get(), &TdxBarItemActionLink::IsOnExecuteLinked);
}

void TdxBarItem::AssignTo(TPersistent* Dest) {
  auto* A = dynamic_cast<TCustomAction*>(Dest);
  if (!A) {
    TdxBarComponent::AssignTo(Dest);
    return;
  }
  A->SetCaption(GetCaption());
  if (auto* B = dynamic_cast<TdxBarButton*>(this)) A->SetChecked(B->GetDown());
  A->SetEnabled(GetEnabled());
  A->SetHelpContext(FHelpContext);
  A->SetHint(FHint);
  A->SetImageIndex(FImageIndex);
  A->SetShortCut(FShortCut);
  // An action knows only visible or not visible. For ivInCustomizing there is no match, so the
  // action keeps the visibility it had.
  if (GetVisible() != ivInCustomizing) A->SetVisible(GetVisible() == ivAlways);
  A->OnExecute = OnClick;
}

void TdxBarItem::Assign(TPersistent* Source) {
  auto* I = dynamic_cast<TdxBarItem*>(Source);
  if (!I) {
    TdxBarComponent::Assign(Source);
    return;
  }
  // The action goes first because SetAction overwrites caption, hint, shortcut and more with the
  // action's values. The setters below then put the source's own values in their place; in reverse
  // order those would be lost.
  SetAction(I->GetAction());
  SetAlign(I->FAlign);
  SetCaption(I->GetCaption());
  SetCategory(I->FCategory);
  SetDescription(I->FDescription);
  SetEnabled(I->GetEnabled());
  SetHelpContext(I->FHelpContext);
  // Stands after SetCaption, which may have rewritten the hint to follow the new caption.
  SetHint(I->FHint);
  SetKeyTip(I->FKeyTip);
  SetMergeKind(I->FMergeKind);
  SetMergeOrder(I->FMergeOrder);
  SetItemStyle(I->GetItemStyle());
  SetScreenTip(I->FScreenTip);
  SetVisible(I->GetVisible());
  FUserData = I->FUserData;
  SetGlyph(I->GetGlyph());
  SetImageIndex(I->FImageIndex);
  SetLargeGlyph(I->GetLargeGlyph());
  SetLargeImageIndex(I->FLargeImageIndex);
  SetShortCut(I->FShortCut);
  OnClick = I->OnClick;
}

void TdxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Dropping the link leaves the values the action gave in the item, just as SetAction(nullptr)
  // does.
  if (AComponent == GetAction()) FActionLink.reset();
  if (AComponent == FScreenTip) FScreenTip = nullptr;
}

TcxCustomStyle* TdxBarItem::GetStyle(int Index) const {
  // The styles data is already gone late in destruction, so null is a normal answer. A negative
  // index passes this test and is turned into null by the styles data itself.
  return FStylesData && Index < GetStyleCount() ? FStylesData->GetStyle(Index) : nullptr;
}

void TdxBarItem::SetStyle(int Index, TcxCustomStyle* Value) {
  if (FStylesData && Index < GetStyleCount()) FStylesData->SetStyle(Index, Value);
}

TdxBarItemStyleViewParams TdxBarItem::GetStyleViewParams(int Slot) const {
  TdxBarItemStyleViewParams P;
  auto* S = dynamic_cast<TcxStyle*>(GetStyle(Slot));
  if (!S) return P;
  // Only values the style has assigned are copied; the other fields of P stay as they were
  // constructed, so callers can tell what the style leaves open.
  TcxStyleValues V = S->GetAssignedValues();
  if (V.Contains(svBitmap)) P.Bitmap = S->GetBitmap();
  if (V.Contains(svColor)) P.Color = S->GetColor();
  if (V.Contains(svFont)) P.Font = S->GetFont();
  if (V.Contains(svTextColor)) P.TextColor = S->GetTextColor();
  return P;
}

// Kind 1 means that a font changed, which can alter sizes, so controls are recreated and windows
// rebuilt. Kind 0 means that only colors changed, and a repaint is enough. CheckSlot decides which
// of the two applies.
void TdxBarItem::StyleDataChanged(int Kind) {
  if (IsDestroying()) return;
  // What a control keeps of the style (its background brush, its text height)
  // is taken again before it is measured or painted.
  ForEachControl([](TdxBarItemControl* C) { C->UpdateCachedValues(); });
  if (Kind == 1) {
    TdxBarManager* M = GetBarManager();
    // While bar updates are locked the controls are not recreated one by one; the call to
    // UpdateInKinds below is made in both cases.
    if (!(M && M->IsBarsUpdateLocked())) {
      std::vector<TdxBarItemLink*> Links = FLinks;
      for (TdxBarItemLink* L : Links)
        if (L->GetControl()) L->RecreateControl();
    }
    UpdateInKinds(AllKinds);
  } else if (Kind == 0) {
    ForEachControl([](TdxBarItemControl* C) { C->PaintWithFont(); });
    Update();
  }
}

TCustomImageList* TdxBarItem::GetImages() const { return GetBarManager() ? GetBarManager()->GetImages() : nullptr; }

bool TdxBarItem::IsImageInList(TCustomImageList* List, int Index) {
  return List && Index >= 0 && Index < List->GetCount();
}

bool TdxBarItem::HasAssignedImage() const { return IsImageInList(GetImages(), FImageIndex); }

TdxBarItemLink* TdxBarItem::GetEditingLink() const {
  TdxBarItemLink* L = GetActiveLink();
  return L && L->GetControl() && L->GetControl()->IsWindowControl() && L->GetControl()->IsEditing() ? L : nullptr;
}

std::uint16_t TdxBarItem::GetCustomizeActions() {
  TdxBarManager* M = GetBarManager();
  if (!M || !M->InDesignMode()) return 0x419;
  // At design time the link actions need a link being customized; else only "Delete".
  return BarDesignControllerInstance()->HasCustomizedLink() ? 0x1EDF : 2;
}

void TdxBarItem::RecalcControls() {
  ForEachControl([](TdxBarItemControl* C) { C->Recalculate(); });
}

void TdxBarItem::WidthChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    // A link with a width of its own keeps it when the item's width changes. CaptionChanged,
    // GlyphChanged and the button's PaintStyleChanged apply the same rule to their own
    // user-defined flag.
    if (!C->GetItemLink()->GetUserDefine().Contains(udWidth)) C->WidthChanged();
  });
}

void TdxBarItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  GlyphChanged();
}

void TdxBarItem::SetLargeImageIndex(int Value) {
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  LargeGlyphChanged();
}

void TdxBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!IsLoading()) ShortCutChanged();
}

void TdxBarItem::SetPaintStyle(TdxBarPaintStyle Value) {
  if (FPaintStyle == Value) return;
  FPaintStyle = Value;
  if (!IsLoading()) PaintStyleChanged();
}

TdxBarItemLink* TdxBarItem::GetLink(int Index) const {
  return Index >= 0 && Index < LinkCount() ? FLinks[static_cast<size_t>(Index)] : nullptr;
}

TdxBarItemLink* TdxBarItem::GetActiveLink() const {
  for (TdxBarItemLink* L : FLinks)
    if (L->GetControl() && L->GetControl()->GetActive()) return L;
  return nullptr;
}

void TdxBarItem::AddLink(TdxBarItemLink* Link) {
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
}

void TdxBarItem::RemoveLink(TdxBarItemLink* Link) { std::erase(FLinks, Link); }

// The lock is taken only when at least one link sits on a TdxBarControl and no lock is held yet,
// so the bars are updated once after the last link and not once per link.
void TdxBarItem::RemoveAllLinks() {
  TdxBarManager* M = GetBarManager();
  bool Lock = false;
  if (M && !M->IsDestroying() && !M->IsBarsUpdateLocked())
    for (TdxBarItemLink* L : FLinks)
      if (dynamic_cast<TdxBarControl*>(L->GetBarControl())) Lock = true;
  if (Lock) M->LockBarsUpdate();
  // The loop takes nothing out of FLinks itself. It ends because a link that is freed removes
  // itself through RemoveLink.
  try {
    while (!FLinks.empty()) Free(FLinks.back());
  } catch (...) {
    if (Lock) M->UnlockBarsUpdate(true);
    throw;
  }
  if (Lock) M->UnlockBarsUpdate(true);
}

TdxBarItemControlClass TdxBarItem::ItemControlClass(bool Rotated) const {
  (void)Rotated;
  TdxBarItemList* Registry = BarItemClassRegistry();
  // The lookup uses the item's exact run-time class. Without a registry or an entry the result is
  // a null class, which callers have to expect.
  return Registry ? Registry->ControlClassOf(ClassType()) : TdxBarItemControlClass();
}

bool TdxBarItem::CanBePlacedOn(TdxBarItemHolderKind Kind, std::string& Text) const {
  (void)Kind;
  // Text carries the reason for a refusal, so it is emptied on acceptance. TdxBarSeparator shows
  // the refusing side.
  Text.clear();
  return true;
}

bool TdxBarItem::IsVisibleNow() const {
  TdxBarManager* M = GetBarManager();
  bool Customizing = M && M->IsCustomizingOrDesigning();
  // Even an ivAlways item is hidden when HasListData says no, unless bars are being customized. An
  // ivNever item fails both tests and stays hidden during customizing as well.
  if (GetVisible() == ivAlways) return HasListData() || Customizing;
  return GetVisible() == ivInCustomizing && Customizing;
}

// Removes the first "&" and the first "...", and no more than that. "Save &As..." becomes "Save
// As", and "A && B" becomes "A & B". Hints are compared with this form.
std::string TdxBarItem::GetPlainCaption() const {
  std::string S = FCaption;
  size_t Amp = S.find('&');
  if (Amp != std::string::npos) S.erase(Amp, 1);
  size_t Dots = S.find("...");
  if (Dots != std::string::npos) S.erase(Dots, 3);
  return S;
}

void TdxBarItem::TryClick() {
  if (CanClick()) DoClick();
}

// The manager hears of the click before the item's own handler runs. An exception from either ends
// here and goes to the application's handler, so callers of TryClick do not see it.
void TdxBarItem::DoClick() {
  if (!GetEnabled()) return;
  try {
    if (TdxBarManager* M = GetBarManager()) M->DoClickItem(this);
    Click();
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
}

void TdxBarItem::Click() {
  TBasicAction* Action = GetAction();
  // The action's own handler as OnClick: run the action, so its update runs too.
  if (OnClick && (!Action || !SameCode(OnClick, Action->OnExecute))) {
    OnClick(this);
    return;
  }
  // Reached when there is no OnClick, or when OnClick is the action's own handler. At design time
  // the action is not executed.
  if (!IsDesigning() && FActionLink) FActionLink->Execute(this);
}

bool TdxBarItem::HandleShortCut(TShortCut ShortCut) {
  // A disabled item also blocks the shortcuts of the entries in its drop-down menu, since the
  // search below is not reached.
  if (!GetEnabled()) return false;
  if (CanClick() && ShortCut == FShortCut) {
    TryClick();
    return true;
  }
  // An item that does not answer the shortcut itself hands it to the links it contains. For a
  // button these are the links of its drop-down menu.
  if (TdxBarItemLinks* Links = GetItemLinks()) return Links->HandleShortCut(ShortCut);
  return false;
}

void TdxBarItem::ForEachControl(const std::function<void(TdxBarItemControl*)>& Proc) {
  // Walks a copy, so a Proc that makes links join or leave FLinks does not upset the loop. Proc
  // must not free a link still to be visited, because the copy keeps the plain pointer.
  std::vector<TdxBarItemLink*> Links = FLinks;
  for (TdxBarItemLink* L : Links)
    if (L->GetControl()) Proc(L->GetControl());
}

void TdxBarItem::CaptionChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    if (!C->GetItemLink()->GetUserDefine().Contains(udCaption)) C->CaptionChanged();
  });
  Changed();
}

void TdxBarItem::EnabledChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    // The cache goes first, so that the control does not paint a glyph prepared for the earlier
    // state.
    C->InvalidateGlyphCache(false);
    C->EnabledChanged();
  });
}

void TdxBarItem::GlyphChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    if (!C->GetItemLink()->GetUserDefine().Contains(udGlyph)) {
      C->InvalidateGlyphCache(true);
      C->GlyphChanged();
    }
  });
  Changed();
}

void TdxBarItem::HotGlyphChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    C->InvalidateGlyphCache(false);
    C->HotGlyphChanged();
  });
}

void TdxBarItem::LargeGlyphChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    // Unlike GlyphChanged, this does not look at udGlyph: a link with a glyph of its own is told
    // about a new large glyph too.
    C->InvalidateGlyphCache(true);
    C->LargeGlyphChanged();
  });
  Changed();
}

void TdxBarItem::ShortCutChanged() {
  // The mask has a single bit set, so only submenu windows showing the item are rebuilt for a new
  // shortcut; other bars stay untouched.
  UpdateInKinds(1u << bwkSubMenu);
  Changed();
}

void TdxBarItem::VisibleChanged() {
  TdxBarManager* M = GetBarManager();
  // Links only in menus that are not open have no control to rebuild: the
  // bars and dock sites stay as they are (a list of recent files or windows
  // changes at every open).
  if (std::none_of(FLinks.begin(), FLinks.end(), [](TdxBarItemLink* L) { return L->GetBarControl() != nullptr; }))
    M = nullptr;
  // Several links may change their bars here, and the lock gathers that into one update. It must
  // be released on an exception as well, and Changed is reported on both paths.
  if (M) M->LockBarsUpdate();
  try {
    std::vector<TdxBarItemLink*> Links = FLinks;
    for (TdxBarItemLink* L : Links) L->VisibilityChanged();
  } catch (...) {
    if (M) M->UnlockBarsUpdate();
    Changed();
    throw;
  }
  if (M) M->UnlockBarsUpdate();
  Changed();
}

void TdxBarItem::Update() {
  ForEachControl([](TdxBarItemControl* C) {
    if (!C->IsSelectedInParent()) C->Repaint();
  });
}

// Kinds is a bit mask with one bit per window kind. The windows are collected first and without
// duplicates, so an item with two links on the same bar causes one Rebuild of that bar.
void TdxBarItem::UpdateInKinds(unsigned Kinds) {
  std::vector<TCustomdxBarControl*> Windows;
  ForEachControl([&](TdxBarItemControl* C) {
    TCustomdxBarControl* W = C->GetParent();
    if (W && (Kinds & (1u << W->Kind())) && std::find(Windows.begin(), Windows.end(), W) == Windows.end())
      Windows.push_back(W);
  });
  for (TCustomdxBarControl* W : Windows) {
    TdxBarItemControl* Selected = W->SelectedItemControl();
    // An active window whose selected control shows this very item is left alone, so the control
    // the user is working with is not rebuilt under them.
    if (Selected && Selected->LinkedItem() == this && W->IsActive()) continue;
    W->Rebuild();
  }
}

TComponent* TdxBarItem::GetParentComponent() const { return HasParent() ? GetBarManager() : nullptr; }

void TdxBarItem::SetParentComponent(TComponent* Value) {
  // While loading, ReadState sets the manager from the reader's parent instead. Later a move
  // leaves the old manager's list before joining the new one, so the item is not in two lists at
  // once.
  if (IsLoading()) return;
  auto* M = dynamic_cast<TdxBarManager*>(Value);
  if (!M || M == GetBarManager()) return;
  if (GetBarManager()) GetBarManager()->RemoveItem(this);
  SetBarManager(M);
  M->AddItem(this);
  BarManagerChanged();
}

void TdxBarItem::ReadState(TReader* Reader) {
  TdxBarComponent::ReadState(Reader);
  if (auto* M = dynamic_cast<TdxBarManager*>(Reader->GetParent())) {
    // The constructor may have put the item under another manager, for instance the first one in
    // the global list. The reader's parent decides, and BarManagerChanged is called even when the
    // manager was already right.
    if (GetBarManager() != M) {
      if (GetBarManager()) GetBarManager()->RemoveItem(this);
      SetBarManager(M);
      M->AddItem(this);
    }
    BarManagerChanged();
  }
}

void TdxBarItem::SetName(const std::string& NewName) {
  TdxBarComponent::SetName(NewName);
  // Clearing the name at design time is not reported as a change.
  if (!(GetComponentState().Contains(csDesigning) && NewName.empty())) Changed();
}

void TdxBarItem::Loaded() {
  TdxBarComponent::Loaded();
  if (TBasicAction* A = GetAction()) {
    // The values read from the stream win: with CheckDefaults set, the action fills in only what
    // is still at its default. The snapshot comes afterwards, so later changes of the action are
    // measured from this point.
    ActionChange(A, true);
    FActionLink->Snapshot();
  }
  OnLoaded(this);
}

// ---- TdxBarItemActionLink

TCustomAction* TdxBarItemActionLink::Action() const { return dynamic_cast<TCustomAction*>(GetAction()); }

// Records the action's values, not the item's. The Is...Linked tests compare the item with this
// record, so a property counts as linked while the item still has what the action had at the last
// snapshot.
void TdxBarItemActionLink::Snapshot() {
  TCustomAction* A = Action();
  FHasSnapshot = A != nullptr;
  if (!A) return;
  FCaption = A->GetCaption();
  FChecked = A->GetChecked();
  FEnabled = A->GetEnabled();
  FHelpContext = A->GetHelpContext();
  FHint = A->GetHint();
  FImageIndex = A->GetImageIndex();
  FShortCut = A->GetShortCut();
  FVisible = A->GetVisible();
  FOnExecute = A->OnExecute;
}

bool TdxBarItemActionLink::IsCaptionLinked() const { return FClient->GetCaption() == FCaption; }

bool TdxBarItemActionLink::IsCheckedLinked() const {
  auto* B = dynamic_cast<TdxBarButton*>(FClient);
  return B && B->GetDown() == FChecked;
}

bool TdxBarItemActionLink::IsEnabledLinked() const { return FClient->GetEnabled() == FEnabled; }

bool TdxBarItemActionLink::IsHelpContextLinked() const { return FClient->GetHelpContext() == FHelpContext; }

bool TdxBarItemActionLink::IsHintLinked() const {
  // A hint whose short part equals the plain caption counts as linked too, because SetCaption
  // produces just that. Caption "&Open..." with hint "Open|Opens a file" passes whatever the
  // action's hint was.
  return FClient->GetHint() == FHint || ShortHint(FClient->GetHint()) == FClient->GetPlainCaption();
}

bool TdxBarItemActionLink::IsImageIndexLinked() const { return FClient->GetCustomizingImageIndex() == FImageIndex; }

bool TdxBarItemActionLink::IsShortCutLinked() const { return FClient->GetShortCut() == FShortCut; }

bool TdxBarItemActionLink::IsVisibleLinked() const {
  // During loading the item's visibility still waits in FLoadedVisible, so that value is compared.
  // An item set to ivInCustomizing matches neither result and does not follow the action.
  TdxBarItemVisible Own = FClient->IsLoading() ? FClient->GetLoadedVisible() : FClient->GetVisible();
  return Own == (FVisible ? ivAlways : ivNever);
}

bool TdxBarItemActionLink::IsOnExecuteLinked() const { return SameCode(FClient->OnClick, FOnExecute); }

void TdxBarItemActionLink::Change() {
  TCustomAction* A = Action();
  if (!A) return;
  // With no earlier values to compare with, the first change is only recorded and the item stays
  // as it is.
  if (!FHasSnapshot) {
    Snapshot();
    return;
  }
  // Each property follows only where the item still held the action's old value.
  if (A->GetCaption() != FCaption && IsCaptionLinked()) FClient->SetCaption(A->GetCaption());
  // IsCheckedLinked is true only for a TdxBarButton, and that is what permits the static cast.
  if (A->GetChecked() != FChecked && IsCheckedLinked()) static_cast<TdxBarButton*>(FClient)->SetDown(A->GetChecked());
  if (A->GetEnabled() != FEnabled && IsEnabledLinked()) FClient->SetEnabled(A->GetEnabled());
  if (A->GetHelpContext() != FHelpContext && IsHelpContextLinked()) FClient->SetHelpContext(A->GetHelpContext());
  // Comes after the caption, which may just have changed the hint. If caption and hint were both
  // "Save" and the action now has "Store" and "Store file", SetCaption makes the hint "Store"; the
  // short-hint test still sees it as linked, and it becomes "Store file".
  if (A->GetHint() != FHint && IsHintLinked()) FClient->FHint = A->GetHint();
  if (A->GetImageIndex() != FImageIndex && IsImageIndexLinked()) FClient->SetCustomizingImageIndex(A->GetImageIndex());
  if (A->GetShortCut() != FShortCut && IsShortCutLinked()) FClient->SetShortCut(A->GetShortCut());
  if (A->GetVisible() != FVisible && IsVisibleLinked()) FClient->SetVisible(A->GetVisible() ? ivAlways : ivNever);
  if (!(A->OnExecute == FOnExecute) && IsOnExecuteLinked()) FClient->OnClick = A->OnExecute;
  // Must come last: an earlier snapshot would make old and new values equal, and no property would
  // follow.
  Snapshot();
}

// ---- TdxBarItemStylesData

namespace {
// Null, or a style that is not a TcxStyle, gives 0. A set bit in the result therefore proves that
// the style pointer is not null, which CheckSlot depends on.
unsigned StyleValueBits(TcxStyle* S) { return S ? S->GetAssignedValues().Bits() : 0; }
}  // namespace

TdxBarItemStylesData::TdxBarItemStylesData(int Count, TChangeHandler Handler)
    : FSlots(static_cast<size_t>(Count)), FHandler(Handler) {}

TdxBarItemStylesData::~TdxBarItemStylesData() {
  // Set before the slots are cleared, so that SetStyle still detaches the listeners but CheckSlot
  // no longer calls the handler of an owner that is being destroyed.
  FDestroying = true;
  for (int I = 0; I < Count(); ++I) SetStyle(I, nullptr);
}

HRESULT STDMETHODCALLTYPE TdxBarItemStylesData::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IcxStyleObserver)) {
    *ppv = static_cast<IcxStyleObserver*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

TcxCustomStyle* TdxBarItemStylesData::GetStyle(int Index) const {
  return Index >= 0 && Index < Count() ? FSlots[static_cast<size_t>(Index)].Style : nullptr;
}

bool TdxBarItemStylesData::UsedElsewhere(TcxCustomStyle* Style, const TSlot* Except) const {
  for (const TSlot& S : FSlots)
    if (&S != Except && S.Style == Style) return true;
  return false;
}

void TdxBarItemStylesData::SetStyle(int Index, TcxCustomStyle* Value) {
  if (Index < 0 || Index >= Count()) return;
  TSlot& Slot = FSlots[static_cast<size_t>(Index)];
  if (Slot.Style == Value) return;
  TcxCustomStyle* Old = Slot.Style;
  Slot.Style = Value;
  // One listener serves a style however many slots hold it. With A in both slots, putting B in
  // slot 0 attaches B but keeps A; putting B in slot 1 as well detaches A and attaches nothing
  // more. The slot must already hold the new value when the old one is looked up.
  if (Old && !UsedElsewhere(Old, nullptr)) Old->DetachListener(this);
  if (Value && !UsedElsewhere(Value, &Slot)) Value->AttachListener(this);
  CheckSlot(Slot);
}

// Compares the values remembered in the slot with what the style holds now, remembers the new ones
// and reports the stronger kind of change. A style whose effective values are equal causes no
// report, even if the style object is another one.
void TdxBarItemStylesData::CheckSlot(TSlot& Slot) {
  if (FDestroying) return;
  auto* S = dynamic_cast<TcxStyle*>(Slot.Style);
  unsigned Now = StyleValueBits(S);
  auto Has = [](unsigned Bits, TcxStyleValue V) { return (Bits & (1u << V)) != 0; };
  auto ColorChanged = [&](TcxStyleValue V, TColor Old, TColor New) {
    // Gaining or losing the value is a change in itself. If neither side assigns it, different
    // colors do not matter; if both do, the resolved RGB values are compared, so two names for the
    // same color are equal.
    if (Has(Slot.Assigned, V) != Has(Now, V)) return true;
    return Has(Now, V) && ColorToRGB(Old) != ColorToRGB(New);
  };
  bool Color = ColorChanged(svColor, Slot.Color, S ? S->GetColor() : clDefault);
  bool TextColor = ColorChanged(svTextColor, Slot.TextColor, S ? S->GetTextColor() : clDefault);
  bool Font = Has(Slot.Assigned, svFont) != Has(Now, svFont);
  // The font is compared attribute by attribute with remembered values, because a style can change
  // its font in place and the pointer would then show nothing.
  if (!Font && Has(Now, svFont)) {
    TFont* F = S->GetFont();
    Font = F->GetHeight() != Slot.FontHeight || static_cast<int>(F->GetPitch()) != Slot.FontPitch ||
           static_cast<int>(F->GetStyle().Bits()) != Slot.FontStyle || F->GetCharset() != Slot.FontCharset ||
           F->GetName() != Slot.FontName;
  }
  // All values are remembered before anything is reported, so a further change made by the handler
  // is compared with the present state.
  Slot.Assigned = Now;
  if (S && Has(Now, svColor)) Slot.Color = S->GetColor();
  if (S && Has(Now, svTextColor)) Slot.TextColor = S->GetTextColor();
  if (S && Has(Now, svFont)) {
    TFont* F = S->GetFont();
    Slot.FontHeight = F->GetHeight();
    Slot.FontPitch = static_cast<int>(F->GetPitch());
    Slot.FontStyle = static_cast<int>(F->GetStyle().Bits());
    Slot.FontCharset = F->GetCharset();
    Slot.FontName = F->GetName();
  }
  if (Font)
    ReportKind(1);
  else if (Color || TextColor)
    ReportKind(0);
}

void TdxBarItemStylesData::ReportKind(int Kind) {
  if (FLockCount > 0) {
    // FPending is 2 for nothing, and a font change outranks a color change. The reports 0, 1, 0
    // under a lock end as a single call with 1.
    if (FPending != 1) FPending = Kind;
    return;
  }
  FHandler(Kind);
}

void TdxBarItemStylesData::EndChange() {
  if (--FLockCount > 0) return;
  int Kind = FPending;
  // Only the outermost EndChange gets here. The pending kind is cleared before the handler runs,
  // so reports caused by the handler itself are not mixed with this one.
  FPending = 2;
  if (Kind != 2) FHandler(Kind);
}

void STDMETHODCALLTYPE TdxBarItemStylesData::StyleModified(TcxCustomStyle* Sender) {
  // A style may sit in both slots. The lock joins their reports, so the item reacts once to one
  // change of the style.
  BeginChange();
  for (TSlot& S : FSlots)
    if (S.Style == Sender) CheckSlot(S);
  EndChange();
}

void STDMETHODCALLTYPE TdxBarItemStylesData::StyleDetached(TcxCustomStyle* Sender) {
  BeginChange();
  for (int I = 0; I < Count(); ++I)
    if (FSlots[static_cast<size_t>(I)].Style == Sender) SetStyle(I, nullptr);
  EndChange();
}

// ---- TdxBarButton

SONVELT_PUBLISHED(TdxBarButton, P) {
  P.Boolean("AllowAllUp", &TdxBarButton::GetAllowAllUp, &TdxBarButton::SetAllowAllUp).Default(false);
  P.Enum("ButtonStyle", &TdxBarButton::GetButtonStyle, &TdxBarButton::SetButtonStyle, ButtonStyleNames)
      .Default(bsDefault);
  P.Boolean("CloseSubMenuOnClick", &TdxBarButton::GetCloseSubMenuOnClick, &TdxBarButton::SetCloseSubMenuOnClick)
      .Default(true);
  P.Boolean("Down", &TdxBarButton::GetDown, &TdxBarButton::SetDown).Default(false).Stored([](TdxBarButton* B) {
    // The down state is left out of the stream while it still equals the checked state of the
    // button's action.
    auto* L = B->GetActionLink();
    return !(L && L->GetAction() && L->IsCheckedLinked());
  });
  P.Boolean("DropDownEnabled", &TdxBarButton::GetDropDownEnabled, &TdxBarButton::SetDropDownEnabled).Default(true);
  P.Component("DropDownMenu", &TdxBarButton::GetDropDownMenu, &TdxBarButton::SetDropDownMenu);
  P.Object("Glyph", &TdxBarButton::GetGlyph);
  P.Integer("GroupIndex", &TdxBarButton::GetGroupIndex, &TdxBarButton::SetGroupIndex).Default(0);
  P.Integer("ImageIndex", &TdxBarButton::GetImageIndex, &TdxBarButton::SetImageIndex)
      .Default(-1)
      .Stored([](TdxBarButton* B) { return B->IsImageIndexStored(); });
  P.Object("LargeGlyph", &TdxBarButton::GetLargeGlyph);
  P.Integer("LargeImageIndex", &TdxBarButton::GetLargeImageIndex, &TdxBarButton::SetLargeImageIndex).Default(-1);
  P.Boolean("Lowered", &TdxBarButton::GetLowered, &TdxBarButton::SetLowered).Default(false);
  P.Enum("PaintStyle", &TdxBarButton::GetPaintStyle, &TdxBarButton::SetPaintStyle, PaintStyleNames).Default(psStandard);
  P.Integer("ShortCut", &TdxBarButton::GetShortCut, &TdxBarButton::SetShortCut).Default(0).Stored([](TdxBarButton* B) {
    return B->IsShortCutStored();
  });
  P.Boolean("UnclickAfterDoing", &TdxBarButton::GetUnclickAfterDoing, &TdxBarButton::SetUnclickAfterDoing)
      .Default(true);
  P.Event("OnClick", &TdxBarButton::OnClick).Stored([](TdxBarButton* B) { return B->IsOnClickStored(); });
}

TdxBarButton::TdxBarButton(TComponent* AOwner) : TdxBarItem(AOwner) { SetUnclickAfterDoing(true); }

std::string TdxBarButton::GetDefaultCaption() const { return BarString(dxSBAR_NEWBUTTONCAPTION); }

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle Value) {
  if (FButtonStyle == Value) return;
  FButtonStyle = Value;
  // The new style is already in force here. Between two checked styles the group rule still
  // applies, so the last down button of a group may stay down.
  SetDown(false);
  // A style without the checked bit cannot keep a button down.
  if (!IsChecked()) FDown = false;
  if (!IsLoading()) UpdateInKinds(AllKinds);
  Changed();
}

// Keeps at most one button of a group down and, unless FAllowAllUp is set, refuses to release the
// last one. Group 0 means no group. While loading, or without a manager, the group is not
// consulted.
void TdxBarButton::SetDown(bool Value) {
  if (FDown == Value) return;
  if (Value && !IsChecked()) return;
  TdxBarButton* Partner = nullptr;
  TdxBarManager* M = GetBarManager();
  if (IsChecked() && FGroupIndex != 0 && !IsLoading() && M) {
    bool OtherDown = false;
    for (int I = 0; I < M->ItemCount(); ++I) {
      auto* B = dynamic_cast<TdxBarButton*>(M->ItemByIndex(I));
      if (!B || B == this || !B->IsChecked() || B->FGroupIndex != FGroupIndex || !B->FDown) continue;
      if (!Partner) Partner = B;
      OtherDown = true;
    }
    if (!Value) {
      // Releasing a button needs no partner; the search served only to find out whether another
      // button of the group is down.
      Partner = nullptr;
      // The last down button of a group stays down unless all may be up.
      if (!FAllowAllUp && !OtherDown) return;
    }
  }
  // Must be set before the partner is released. The partner's own SetDown(false) then finds this
  // button down and is not refused as the last one. If A is down and B is pressed, B goes down
  // first and A comes up after it.
  FDown = Value;
  if (IsLoading()) return;
  Update();
  if (Partner) Partner->SetDown(false);
}

void TdxBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  TdxBarManager* M = GetBarManager();
  // The setting belongs to the group as a whole. The fields of the other buttons are written
  // directly, since their setters would each walk the manager's items again.
  if (FGroupIndex == 0 || !M) return;
  for (int I = 0; I < M->ItemCount(); ++I)
    if (auto* B = dynamic_cast<TdxBarButton*>(M->ItemByIndex(I)); B && B->FGroupIndex == FGroupIndex)
      B->FAllowAllUp = Value;
}

void TdxBarButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  // A button without a checked style gets group 0 whatever was asked for.
  FGroupIndex = IsChecked() ? Value : 0;
  // Judged by the rules of the new group: a down button is released if another one there is down,
  // but stays down if it would be the only one and all may not be up.
  SetDown(false);
}

void TdxBarButton::SetDropDownEnabled(bool Value) {
  if (FDropDownEnabled == Value) return;
  FDropDownEnabled = Value;
  if (!IsLoading()) Update();
}

void TdxBarButton::SetLowered(bool Value) {
  if (FLowered == Value) return;
  FLowered = Value;
  if (!IsLoading()) UpdateInKinds(AllKinds);
}

void TdxBarButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // A menu that leads back to this button would open itself without end. The exception comes
  // before anything is changed, so the former menu stays in place.
  if (Value && Value->GetItemLinks() && Value->GetItemLinks()->LeadsToOwner(this))
    throw EdxException(BarString(dxSBAR_RECURSIVEMENUS));
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// A button has no links of its own and lends those of its menu. This is how HandleShortCut reaches
// the menu's entries.
TdxBarItemLinks* TdxBarButton::GetItemLinks() const { return FDropDownMenu ? FDropDownMenu->GetItemLinks() : nullptr; }
TdxBarItemLinks* TdxBarButton::GetItemLinks() { return FDropDownMenu ? FDropDownMenu->GetItemLinks() : nullptr; }

bool TdxBarButton::CanContainItem(TdxBarItem* Item, std::string& Text) {
  Text.clear();
  // Without a menu the answer is false and Text stays empty, so a refusal does not have to come
  // with a reason.
  return FDropDownMenu && FDropDownMenu->CanContainItem(Item, Text);
}

TCustomdxBarControl* TdxBarButton::CreateBarControl() {
  return FDropDownMenu ? FDropDownMenu->CreateBarControl() : nullptr;
}

bool TdxBarButton::IsEnterable(TdxBarItemLink* Link) const {
  if (!TdxBarItem::IsEnterable(Link)) return false;
  // Only links on a TdxBar are restricted further. There the button must show its caption, by the
  // link's paint style or by the one its control really uses; elsewhere the inherited answer
  // stands.
  if (!Link || !dynamic_cast<TdxBar*>(Link->GetOwnerLinks() ? Link->GetOwnerLinks()->GetOwnerComponent() : nullptr))
    return true;
  auto Captioned = [](TdxBarPaintStyle S) { return S == psCaption || S == psCaptionGlyph; };
  if (Captioned(Link->GetEffectivePaintStyle())) return true;
  TdxBarItemControl* C = Link->GetControl();
  return C && Captioned(C->EffectivePaintStyle());
}

void TdxBarButton::PaintStyleChanged() {
  ForEachControl([](TdxBarItemControl* C) {
    if (!C->GetItemLink()->GetUserDefine().Contains(udPaintStyle)) C->PaintStyleChanged();
  });
}

void TdxBarButton::TryClick() {
  // A checked button toggles before its click; a refused release still clicks.
  if (GetEnabled() && IsChecked()) SetDown(!FDown);
  // The click runs after the toggle, so handlers already read the new Down value.
  TdxBarItem::TryClick();
}

void TdxBarButton::ActionChange(TBasicAction* Action, bool CheckDefaults) {
  TdxBarItem::ActionChange(Action, CheckDefaults);
  auto* A = dynamic_cast<TCustomAction*>(Action);
  // With CheckDefaults set, a button that is already down is not released by an unchecked action.
  if (A && (!CheckDefaults || !FDown)) SetDown(A->GetChecked());
}

std::uint16_t TdxBarButton::GetCustomizeActions() {
  TdxBarManager* M = GetBarManager();
  // The bit 0x20 is added in both cases, 0x100 only at design time.
  return TdxBarItem::GetCustomizeActions() | (M && M->InDesignMode() ? 0x120 : 0x20);
}

POINT TdxBarButton::DropDownPoint(TdxBarItemControl* Control) {
  TCustomdxBarControl* W = Control ? Control->GetParent() : nullptr;
  if (!W || !W->HandleAllocated()) return POINT{0, 0};
  RECT R = Control->ItemBounds();
  // The rectangle is mapped as its two corner points, which is why the count is 2. From here on R
  // is in screen coordinates.
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  // A menu opens beside its owner in submenus and vertical bars, otherwise below. A screen
  // rectangle 10, 20, 90, 44 gives (10, 44) below; beside it, with an offset of 3, it gives (90,
  // 17).
  if (W->Kind() == bwkSubMenu || W->IsVertical()) return POINT{R.right, R.top - W->SubMenuTopOffset()};
  return POINT{R.left, R.bottom};
}

void TdxBarButton::DropDown(TdxBarItemControl* Control, int X, int Y, bool ByMouse) {
  TdxBarPopupMenu* Menu = FDropDownMenu;
  if (!Menu || !Control) return;
  TCustomdxBarControl* W = Control->GetParent();
  // Only a window that joins its popups to their owner hands the owner's bounds on.
  RECT Bounds = W && W->JoinsSubMenus() ? W->ItemScreenRect(Control) : RECT{0, 0, 0, 0};
  RECT R = Control->ItemBounds();
  bool Beside = W && (W->Kind() == bwkSubMenu || W->IsVertical());
  // Opened by the keys the menu shows at once; the control says how it was opened.
  auto* Button = dynamic_cast<TdxBarButtonLikeControl*>(Control);
  bool Animate = Button && Button->GetShowAnimation();
  // The menu may be destroyed while it shows, since handlers run inside PopupForOwner. After that
  // call Menu may be used only while the guard says it is alive.
  TcxObjectLinkGuard MenuAlive(Menu);
  // The menu knows its opener while it shows (its entries' use counts reach the opener).
  Menu->SetOwnerItemControl(Control);
  try {
    // The owner's extent is passed only along the axis on which the menu opens. An owner of 80 by
    // 24 gives 80 and 0 beside it, 0 and 24 below it.
    Menu->PopupForOwner(X, Y, Beside ? R.right - R.left : 0, Beside ? 0 : R.bottom - R.top, Animate, &Bounds, false, W);
  } catch (...) {
    if (MenuAlive.Alive()) Menu->SetOwnerItemControl(nullptr);
    throw;
  }
  if (ByMouse || !MenuAlive.Alive()) return;
  // From the keyboard the menu starts at its first entry.
  TdxBarItemLinks* Links = Menu->GetItemLinks();
  // The window may be gone already when the popup call returns, so null is expected here and
  // nothing is selected.
  TCustomdxBarControl* Window = Links ? Links->GetBarControl() : nullptr;
  if (Window) Window->SetSelectedLink(Links->FirstSelectableLink());
}

// ---- TdxBarLabel

TdxBarLabel::TdxBarLabel(TComponent* AOwner) : TdxBarItem(AOwner) { SetShowCaption(true); }

// ---- TdxBarSeparator

bool TdxBarSeparator::CanBePlacedOn(TdxBarItemHolderKind Kind, std::string& Text) const {
  // A separator is accepted only by menus. Other holders get false together with the text that
  // explains the refusal.
  if (Kind == hkMenu) {
    Text.clear();
    return true;
  }
  Text = BarString(dxSBAR_CANTPLACESEPARATOR);
  return false;
}

std::string TdxBarSeparator::GetDefaultCaption() const { return BarString(dxSBAR_NEWSEPARATORCAPTION); }

SONVELT_PUBLISHED(TdxBarSeparator, P) {
  P.Boolean("ShowCaption", &TdxBarSeparator::GetShowCaption, &TdxBarSeparator::SetShowCaption).Default(true);
}
