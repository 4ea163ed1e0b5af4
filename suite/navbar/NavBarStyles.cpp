/*
 * Keeps the look settings of a navigation bar: the default styles, style items that can be shared,
 * and the slots through which the bar, its groups and its items refer to those items. A changed
 * value first records its flag in the assigned values and then reports through Changed and the
 * OnChange handlers, towards the style options. Kind 1 goes with font, picture and wholesale
 * changes, kind 2 with single colours, blending and alignment, and kind 0 with a slot that points
 * elsewhere. FResetting mutes the font's and picture's own notices while several values are
 * written. Slots watch their items, so an item that is freed empties them.
 */
#include "suite/navbar/NavBarStyles.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/Graphic.h"
#include "framework/Published.h"
#include "suite/common/ListIndex.h"
#include "suite/common/cxGraphicsRoutines.h"
#include "suite/navbar/NavBar.h"

// ---- TdxNavBarBaseStyle

TdxNavBarBaseStyle::TdxNavBarBaseStyle(TPersistent* AOwner)
    : TcxOwnedPersistent(AOwner), FFont(TFont::Create()), FImage(TPicture::Create()) {
  // Callers can change the font and picture objects directly, past the setters below, so only
  // these notices tell the style about it.
  FFont->OnChange = Bind(this, &TdxNavBarBaseStyle::FontChanged);
  FImage->OnChange = Bind(this, &TdxNavBarBaseStyle::ImageChanged);
}

TdxNavBarBaseStyle::~TdxNavBarBaseStyle() {
  // Detached first, because a notice sent while the members are being destroyed would call into a
  // style that is already partly gone.
  FFont->OnChange = nullptr;
  FImage->OnChange = nullptr;
}

void TdxNavBarBaseStyle::FontChanged(TObject*) {
  // Set while Assign, Reset or SetFont writes the font. They settle the flags themselves, and a
  // notice from inside would mark savFont too early.
  if (FResetting) return;
  // The flag is recorded before the report, so that a handler reading the assigned values already
  // finds it.
  Track(savFont);
  Changed(1);
}

void TdxNavBarBaseStyle::ImageChanged(TObject*) {
  if (FResetting) return;
  Track(savImage);
  Changed(1);
}

// An equal value returns before Track, so it does not become an assigned value. With
// FAlphaBlending at 255, setting 255 changes nothing at all, while setting 128 stores it, records
// savAlphaBlending and reports kind 2.
#define DX_STYLE_SETTER(Name, Type, Field, Flag)   \
  void TdxNavBarBaseStyle::Set##Name(Type Value) { \
    if (Field == Value) return;                    \
    Field = Value;                                 \
    Track(Flag);                                   \
    Changed(2);                                    \
  }
DX_STYLE_SETTER(AlphaBlending, std::uint8_t, FAlphaBlending, savAlphaBlending)
DX_STYLE_SETTER(AlphaBlending2, std::uint8_t, FAlphaBlending2, savAlphaBlending2)
DX_STYLE_SETTER(BackColor, TColor, FBackColor, savBackColor)
DX_STYLE_SETTER(BackColor2, TColor, FBackColor2, savBackColor2)
DX_STYLE_SETTER(GradientMode, TdxBarStyleGradientMode, FGradientMode, savGradientMode)
DX_STYLE_SETTER(HAlignment, TdxBarStyleHAlignment, FHAlignment, savHAlignment)
DX_STYLE_SETTER(VAlignment, TdxBarStyleVAlignment, FVAlignment, savVAlignment)
#undef DX_STYLE_SETTER

void TdxNavBarBaseStyle::SetFont(TFont* Value) {
  // Mutes the font's notice so that the change is recorded and reported once, by the two calls
  // below. There is no test for equality: even an identical font marks savFont.
  FResetting = true;
  FFont->Assign(Value);
  FResetting = false;
  Track(savFont);
  Changed(1);
}

void TdxNavBarBaseStyle::SetImage(TPicture* Value) {
  // The picture's own change notice records the flag.
  FImage->Assign(Value);
  // FResetting is not set here, so a notice from the picture also runs through ImageChanged; this
  // call reports even when the picture sends none.
  Changed(1);
}

// Stores without reporting. TdxNavBarStyle adds the report in its own version.
void TdxNavBarBaseStyle::SetAssignedValues(TdxBarStyleAssignedValues Value) { FAssignedValues = Value; }

void TdxNavBarBaseStyle::Assign(TPersistent* Source) {
  // A null source also gives null here and goes to the parent's Assign like any foreign class.
  auto* S = dynamic_cast<TdxNavBarBaseStyle*>(Source);
  if (!S) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  // The fields are written directly and not through the setters, which would record a flag and
  // report for each value. One report follows at the end.
  FResetting = true;
  FAlphaBlending = S->FAlphaBlending;
  FAlphaBlending2 = S->FAlphaBlending2;
  FBackColor = S->FBackColor;
  FBackColor2 = S->FBackColor2;
  FGradientMode = S->FGradientMode;
  FFont->Assign(S->FFont.get());
  FImage->Assign(S->FImage.get());
  FHAlignment = S->FHAlignment;
  FVAlignment = S->FVAlignment;
  // Replaces the flags instead of merging them, so a flag set here but not in the source is gone
  // afterwards.
  FAssignedValues = S->FAssignedValues;
  FResetting = false;
  Changed(1);
}

// Clears every flag and sends no report; a caller that wants the bar updated has to report the
// change itself.
void TdxNavBarBaseStyle::Reset() {
  FResetting = true;
  FAlphaBlending = FAlphaBlending2 = 255;
  FBackColor = FBackColor2 = clWhite;
  FGradientMode = gmHorizontal;
  ResetFontToDefault(FFont.get());
  // Set after the font reset, so that the window text colour holds whatever colour the default
  // font brings.
  FFont->SetColor(clWindowText);
  FImage->SetGraphic(nullptr);
  FHAlignment = haLeft;
  FVAlignment = svaCenter;
  FAssignedValues = {};
  FResetting = false;
}

// Built on the first call and returned by reference. The names have to stand in the order of the
// enum's values.
const std::vector<std::string>& GradientModeNames() {
  static const std::vector<std::string> Names{"gmHorizontal", "gmVertical", "gmForwardDiagonal", "gmBackwardDiagonal"};
  return Names;
}

// The defaults given here have to agree with the values in Reset. A value equal to its default can
// be left out when saving, and it would otherwise come back different on loading.
SONVELT_PUBLISHED(TdxNavBarBaseStyle, P) {
  P.Integer("AlphaBlending", &TdxNavBarBaseStyle::GetAlphaBlending, &TdxNavBarBaseStyle::SetAlphaBlending).Default(255);
  P.Integer("AlphaBlending2", &TdxNavBarBaseStyle::GetAlphaBlending2, &TdxNavBarBaseStyle::SetAlphaBlending2)
      .Default(255);
  P.Integer("BackColor", &TdxNavBarBaseStyle::GetBackColor, &TdxNavBarBaseStyle::SetBackColor)
      .Idents(ColorToIdent, IdentToColor);
  P.Integer("BackColor2", &TdxNavBarBaseStyle::GetBackColor2, &TdxNavBarBaseStyle::SetBackColor2)
      .Idents(ColorToIdent, IdentToColor);
  P.Enum("GradientMode", &TdxNavBarBaseStyle::GetGradientMode, &TdxNavBarBaseStyle::SetGradientMode,
         GradientModeNames())
      .Default(gmHorizontal);
  P.Object("Font", &TdxNavBarBaseStyle::GetFont);
  P.Object("Image", &TdxNavBarBaseStyle::GetImage);
  P.Enum("HAlignment", &TdxNavBarBaseStyle::GetHAlignment, &TdxNavBarBaseStyle::SetHAlignment,
         {"haLeft", "haCenter", "haRight"})
      .Default(haLeft);
  // The published name is "vaCenter" although the constant is svaCenter; saved forms depend on the
  // text, so it must not be adapted to the constant.
  P.Enum("VAlignment", &TdxNavBarBaseStyle::GetVAlignment, &TdxNavBarBaseStyle::SetVAlignment,
         {"vaTop", "vaCenter", "vaBottom"})
      .Default(svaCenter);
}

// ---- TdxNavBarStyle

void TdxNavBarStyle::SetAssignedValues(TdxBarStyleAssignedValues Value) {
  TdxNavBarBaseStyle::SetAssignedValues(Value);
  // Changing the flags changes which of the stored values apply, so the look can change although
  // no value did.
  Changed(1);
}

// The names stand for the flags by position and have to follow the order in which the flags are
// declared.
SONVELT_PUBLISHED(TdxNavBarStyle, P) {
  P.Set("AssignedValues", &TdxNavBarStyle::GetAssignedValues, &TdxNavBarStyle::SetAssignedValues,
        {"savAlphaBlending", "savAlphaBlending2", "savBackColor", "savBackColor2", "savFont", "savGradientMode",
         "savHAlignment", "savVAlignment", "savImage"})
      .Default(TdxBarStyleAssignedValues{});
}

// ---- default styles

TdxNavBarDefaultStyle::TdxNavBarDefaultStyle(TdxNavBarDefaultStyles* AOwner, int AIndex)
    : TdxNavBarBaseStyle(AOwner), FStyles(AOwner), FIndex(AIndex) {}

void TdxNavBarDefaultStyle::Changed(int ChangeKind) {
  TdxNavBarBaseStyle::Changed(ChangeKind);
  FStyles->StyleChanged(this, ChangeKind);
  // Any change ends the state of holding the view's defaults. It is cleared last, so handlers
  // called above still see the former state.
  FHoldsViewDefaults = false;
}

TdxNavBarDefaultStyles::TdxNavBarDefaultStyles(TPersistent* AOwner) : TcxOwnedPersistent(AOwner) {
  // The position in the list is also the index each style is given, and DefaultStyleNames uses the
  // same order.
  for (int I = 0; I < dxNavBarDefaultStyleCount; ++I)
    FStyles.push_back(TOwned<TdxNavBarDefaultStyle>(TdxNavBarDefaultStyle::Create(this, I)));
}

TdxNavBarDefaultStyles::~TdxNavBarDefaultStyles() = default;

TdxNavBarDefaultStyle* TdxNavBarDefaultStyles::GetIndexedStyle(int Index) const {
  return ListItemAt(FStyles, Index).get();
}

void TdxNavBarDefaultStyles::SetIndexedStyle(int Index, TdxNavBarBaseStyle* Value) {
  // Copies the values into the existing style; the list keeps its own object and Value stays with
  // the caller.
  GetIndexedStyle(Index)->Assign(Value);
}

void TdxNavBarDefaultStyles::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarDefaultStyles*>(Source);
  if (!S) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  // Each Assign reports and clears that style's mark for view defaults, so ResetToDefaults(true)
  // leaves the copied styles alone afterwards.
  for (int I = 0; I < std::min(Count(), S->Count()); ++I) GetIndexedStyle(I)->Assign(S->GetIndexedStyle(I));
}

void TdxNavBarDefaultStyles::StyleChanged(TdxNavBarDefaultStyle* Style, int ChangeKind) {
  // Within an update the single report is dropped here and not queued.
  if (FUpdateCount == 0) OnChange(this, ChangeKind);
}

// With OnlyUnchanged, styles that were changed since the last defaults keep their values; without
// it all are overwritten. Nothing happens while no ViewDefaultsProc is set.
void TdxNavBarDefaultStyles::ResetToDefaults(bool OnlyUnchanged) {
  BeginUpdate();
  try {
    for (auto& S : FStyles)
      if (ViewDefaultsProc && (S->GetHoldsViewDefaults() || !OnlyUnchanged)) {
        ViewDefaultsProc(S->GetIndex(), S.get());
        // Must follow the call above: writing the defaults can run Changed, which clears this
        // mark.
        S->SetHoldsViewDefaults(true);
      }
  } catch (...) {
    // Without this an exception would leave the update count raised, and the styles would never
    // report again.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

namespace {
// Listed by style index. The names are written to saved forms, so renaming or reordering them
// breaks loading.
const char* const DefaultStyleNames[dxNavBarDefaultStyleCount] = {"Background",
                                                                  "Button",
                                                                  "ButtonPressed",
                                                                  "ButtonHotTracked",
                                                                  "GroupBackground",
                                                                  "GroupControl",
                                                                  "GroupHeader",
                                                                  "GroupHeaderActive",
                                                                  "GroupHeaderActiveHotTracked",
                                                                  "GroupHeaderActivePressed",
                                                                  "GroupHeaderHotTracked",
                                                                  "GroupHeaderPressed",
                                                                  "Hint",
                                                                  "Item",
                                                                  "ItemDisabled",
                                                                  "ItemHotTracked",
                                                                  "ItemPressed",
                                                                  "DropTargetGroup",
                                                                  "DropTargetLink",
                                                                  "NavigationPaneHeader"};
}

SONVELT_PUBLISHED(TdxNavBarDefaultStyles, P) {
  // The lambdas outlive the loop, so each captures its own copy of I.
  for (int I = 0; I < dxNavBarDefaultStyleCount; ++I)
    P.Object(DefaultStyleNames[I], [I](TdxNavBarDefaultStyles* S) {
       return S->GetIndexedStyle(I);
     }).Stored([I](TdxNavBarDefaultStyles* S) { return S->StyleStoredAt(I); });
}

// ---- style items

TdxNavBarStyleItem::TdxNavBarStyleItem(TComponent* AOwner)
    : TdxNavBarComponentCollectionItem(AOwner),
      FHandlers(TcxEventHandlerCollection::Create()),
      FStyle(TdxNavBarStyle::Create(this)) {
  FStyle->OnChange = Bind(this, &TdxNavBarStyleItem::StyleChanged);
}

TdxNavBarStyleItem::~TdxNavBarStyleItem() {
  // The style goes first, while the handlers still exist for a last report from it.
  FStyle.reset();
  FHandlers.reset();
}

void TdxNavBarStyleItem::StyleChanged(TObject*, int ChangeKind) {
  // Passes the address of a local variable, so a handler has to read the kind during the call and
  // must not keep the pointer.
  if (FHandlers) FHandlers->FireAll(this, &ChangeKind);
}

// Links an item to the repository in the style options of its parent bar; any other parent gives
// null and so no collection.
TcxComponentCollection* TdxNavBarStyleItem::CollectionOfParent(TComponent* ParentComponent) {
  auto* Bar = dynamic_cast<TdxCustomNavBar*>(ParentComponent);
  return Bar ? Bar->GetOptionsStyle()->GetCustomStyleRepository() : nullptr;
}

SONVELT_PUBLISHED(TdxNavBarStyleItem, P) { P.Object("Style", &TdxNavBarStyleItem::GetStyle); }

int TdxNavBarStyleRepository::IndexOf(const TdxNavBarStyleItem* Item) const {
  for (int I = 0; I < NumberOfItems(); ++I)
    if (ItemAt(I) == Item) return I;
  return -1;
}

// ---- custom style slots

void TdxNavBarBaseCustomStyles::AfterConstruction() {
  TdxNavBarNexusPersistent::AfterConstruction();
  // The number of slots depends on the derived class, so the list is sized after construction.
  // Until then it is empty, reads give null and assignments are ignored.
  FSlots.assign(static_cast<size_t>(GetCount()), nullptr);
}

TdxNavBarBaseCustomStyles::~TdxNavBarBaseCustomStyles() = default;

void TdxNavBarBaseCustomStyles::BeforeDestruction() {
  for (int I = 0; I < static_cast<int>(FSlots.size()); ++I)
    if (FSlots[I]) {
      // Has to run before the slot is cleared, because it reads the slot. With one item in two
      // slots the first pass finds two uses and keeps the handler; the second finds one and
      // removes it.
      UnlinkStyle(I);
      Notificator()->UnwatchComponent(FSlots[I]);
      FSlots[I] = nullptr;
    }
  TdxNavBarNexusPersistent::BeforeDestruction();
}

TdxNavBarStyleItem* TdxNavBarBaseCustomStyles::StyleSlotAt(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FSlots.size()) ? FSlots[Index] : nullptr;
}

void TdxNavBarBaseCustomStyles::AssignStyleSlot(int Index, TdxNavBarStyleItem* Item) {
  // A bad index or an unchanged item is ignored without a report.
  if (Index < 0 || Index >= static_cast<int>(FSlots.size()) || FSlots[Index] == Item) return;
  // Done while the slot still holds the old item, since both the handler's removal and the count
  // of uses depend on it.
  UnlinkStyle(Index);
  TdxNavBarStyleItem* Old = FSlots[Index];
  FSlots[Index] = Item;
  // Another slot may still point at the old item.
  if (Old && std::find(FSlots.begin(), FSlots.end(), Old) == FSlots.end()) Notificator()->UnwatchComponent(Old);
  Notificator()->WatchComponent(Item);
  LinkStyle(Index);
  OnChange(this, 0);
}

void TdxNavBarBaseCustomStyles::LinkStyle(int Index) {
  if (FSlots[Index]) FSlots[Index]->AddChangeHandler(Bind(this, &TdxNavBarBaseCustomStyles::ItemStyleChanged));
}

void TdxNavBarBaseCustomStyles::UnlinkStyle(int Index) {
  // The handler serves all slots holding the item, so it is removed only with the last one.
  if (FSlots[Index] && std::count(FSlots.begin(), FSlots.end(), FSlots[Index]) == 1)
    FSlots[Index]->RemoveChangeHandler(Bind(this, &TdxNavBarBaseCustomStyles::ItemStyleChanged));
}

// The item is being destroyed, so its handler is not removed here. Several slots can hold it; all
// are cleared before the single report.
void TdxNavBarBaseCustomStyles::FreeNotification(TComponent* Component) {
  bool Any = false;
  for (auto& S : FSlots)
    if (S == Component) {
      S = nullptr;
      Any = true;
    }
  if (Any) OnChange(this, 0);
}

void TdxNavBarBaseCustomStyles::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarBaseCustomStyles*>(Source);
  if (!S) {
    TdxNavBarNexusPersistent::Assign(Source);
    return;
  }
  // Shares the items instead of copying them. The target's count decides: eight slots filled from
  // a source with four take those four and clear the rest.
  for (int I = 0; I < GetCount(); ++I) AssignStyleSlot(I, I < S->GetCount() ? S->StyleSlotAt(I) : nullptr);
}

namespace {
template <class C>
void PublishSlots(TPublisher<C>& P, std::initializer_list<const char*> Names) {
  int I = 0;
  for (const char* N : Names) {
    P.Component(
        N, [I](C* S) { return S->StyleSlotAt(I); }, [I](C* S, TdxNavBarStyleItem* V) { S->AssignStyleSlot(I, V); });
    ++I;
  }
}
}  // namespace

SONVELT_PUBLISHED(TdxNavBarCustomStyles, P) {
  // Not the order of the default styles: "Hint" is slot 1 here but index 12 there, so the two
  // numberings cannot be exchanged.
  PublishSlots(P, {"Background", "Hint", "DropTargetGroup", "DropTargetLink", "Button", "ButtonHotTracked",
                   "ButtonPressed", "NavigationPaneHeader"});
}
SONVELT_PUBLISHED(TdxNavBarGroupCustomStyles, P) {
  PublishSlots(P, {"Background", "Control", "Header", "HeaderActive", "HeaderActiveHotTracked", "HeaderActivePressed",
                   "HeaderHotTracked", "HeaderPressed"});
}
SONVELT_PUBLISHED(TdxNavBarItemCustomStyles, P) {
  PublishSlots(P, {"Item", "ItemDisabled", "ItemHotTracked", "ItemPressed"});
}

// ---- style options

TdxNavBarStyleOptions::TdxNavBarStyleOptions(TPersistent* AOwner, TComponent* Bar)
    : TcxOwnedPersistent(AOwner),
      FRepository(TdxNavBarStyleRepository::Create(Bar)),
      FDefaultStyles(TdxNavBarDefaultStyles::Create(this)),
      FCustomStyles(TdxNavBarCustomStyles::Create(this)) {
  FRepository->OnChange = Bind(this, &TdxNavBarStyleOptions::RepositoryChanged);
  FDefaultStyles->OnChange = Bind(this, &TdxNavBarStyleOptions::PartChanged);
  FCustomStyles->OnChange = Bind(this, &TdxNavBarStyleOptions::PartChanged);
}

TdxNavBarStyleOptions::~TdxNavBarStyleOptions() {
  // Slots go before the repository, because unlinking them on destruction still calls into its
  // style items.
  FCustomStyles.reset();
  FDefaultStyles.reset();
  FRepository.reset();
}

void TdxNavBarStyleOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarStyleOptions*>(Source);
  if (!S) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  FRepository->Assign(S->FRepository.get());
  FDefaultStyles->Assign(S->FDefaultStyles.get());
  FCustomStyles->Assign(S->FCustomStyles.get());
  OnChange = S->OnChange;
}

// The repository is not published: style items are components of their own and find it through
// CollectionOfParent.
SONVELT_PUBLISHED(TdxNavBarStyleOptions, P) {
  P.Object("CustomStyles", &TdxNavBarStyleOptions::GetCustomStyles);
  P.Object("DefaultStyles", &TdxNavBarStyleOptions::GetDefaultStyles);
}

namespace {
// The initializer runs at program start, so the class is registered before a form that names it is
// loaded; the constant itself only carries the call.
const bool Registered = (RegisterClass(TdxNavBarStyleItem::StaticClass()), true);
}
