/*
 * Links tie the items of a bar manager to the bars and menus that show them: a link refers to one
 * item and carries the caption, glyph, paint style and width the user set for that place. The
 * collection sorts its links into lists of present, eligible and shown ones and keeps a further
 * list in order of recent use, from which short menus are cut. The lists do not follow by
 * themselves, so a change of item, visibility or recent order has to be followed by
 * RefreshLinkLists. Loading runs in two steps: visibility and usage are first parked in the links
 * and take effect in ApplyLoadedUsage, once the links are in place.
 */
#include "suite/bars/BarItemLinks.h"

#include <algorithm>
#include <cctype>

#include "framework/Bitmap.h"
#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/MemoryStreams.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarMDI.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarPopupMenu.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"

namespace {
// LoadLayout clamps stored numbers to the ranges of these tables (0 to 2 for the first two, 0 to 3
// for the paint styles) and masks the two sets to four bits. A table that grows needs its clamp or
// mask widened as well.
const std::vector<std::string> ButtonGroupNames{"bgpNone", "bgpStart", "bgpMember"};
const std::vector<std::string> PositionNames{"ipBeginsNewRow", "ipBeginsNewColumn", "ipContinuesRow"};
const std::vector<std::string> PaintStyleNames{"psStandard", "psCaption", "psCaptionInMenu", "psCaptionGlyph"};
const std::vector<std::string> UserDefineNames{"udCaption", "udGlyph", "udPaintStyle", "udWidth"};
const std::vector<std::string> ViewLevelNames{"ivlLargeIconWithText", "ivlSmallIconWithText", "ivlSmallIcon",
                                              "ivlControlOnly"};

// One byte stored as a binary value (hexadecimal text in an INI store).
bool ReadByteValue(TCustomIniFile* Store, const std::string& Section, const std::string& Name, std::uint8_t& Value) {
  TOwned<TMemoryStream> S(TMemoryStream::Create());
  // Nothing stored under the name leaves Value untouched, so the caller either presets it or looks
  // at the result first.
  if (Store->ReadBinaryStream(Section, Name, S.get()) < 1) return false;
  // The byte is read from the start, wherever filling the stream left the position.
  S->SetPosition(0);
  S->ReadBuffer(&Value, 1);
  return true;
}

void WriteByteValue(TCustomIniFile* Store, const std::string& Section, const std::string& Name, std::uint8_t Value) {
  TOwned<TMemoryStream> S(TMemoryStream::Create());
  S->WriteBuffer(&Value, 1);
  Store->WriteBinaryStream(Section, Name, S.get());
}

// Being a separator is a matter of the item, not of the link. A link without an item is none,
// since the cast of a null pointer gives null.
bool IsSeparatorLink(const TdxBarItemLink* Link) { return dynamic_cast<TdxBarSeparator*>(Link->GetItem()) != nullptr; }

// Tells bars from menus and submenus: position, button group, view levels and visibility are kept
// in a layout just for links on a bar, and a bar is where links may run out of room.
bool OwnerIsBar(const TdxBarItemLinks* Links) { return dynamic_cast<TdxBar*>(Links->GetOwnerComponent()) != nullptr; }
}  // namespace

// ---- TdxBarItemLink

SONVELT_PUBLISHED(TdxBarItemLink, P) {
  P.Boolean("BeginGroup", &TdxBarItemLink::GetBeginGroup, &TdxBarItemLink::SetBeginGroup).Default(false);
  P.Enum("ButtonGroup", &TdxBarItemLink::GetButtonGroup, &TdxBarItemLink::SetButtonGroup, ButtonGroupNames)
      .Default(bgpNone);
  P.Boolean("Distributed", &TdxBarItemLink::GetDistributed, &TdxBarItemLink::SetDistributed).Default(true);
  // The reference itself is not streamed. DefineProperties writes the item's name instead, and
  // ResolveLoadedItem looks it up after loading.
  P.Component("Item", &TdxBarItemLink::GetItem, &TdxBarItemLink::SetItem).Stored(false);
  P.Boolean("MostRecentlyUsed", &TdxBarItemLink::GetMostRecentlyUsed, &TdxBarItemLink::SetMostRecentlyUsed)
      .Default(true);
  P.Enum("Position", &TdxBarItemLink::GetPosition, &TdxBarItemLink::SetPosition, PositionNames).Default(ipBeginsNewRow);
  P.String("UserCaption", &TdxBarItemLink::GetUserCaption, &TdxBarItemLink::SetUserCaption);
  P.Set("UserDefine", &TdxBarItemLink::GetUserDefine, &TdxBarItemLink::SetUserDefine, UserDefineNames)
      .Default(TdxBarUserDefines{});
  // There is no setter: the link keeps one bitmap, and new pictures are copied into it, so the
  // OnChange handler bound in the constructor stays in force.
  P.Object("UserGlyph", &TdxBarItemLink::GetUserGlyph);
  P.Enum("UserPaintStyle", &TdxBarItemLink::GetUserPaintStyle, &TdxBarItemLink::SetUserPaintStyle, PaintStyleNames)
      .Default(psStandard);
  P.Integer("UserWidth", &TdxBarItemLink::GetUserWidth, &TdxBarItemLink::SetUserWidth).Default(0);
  P.Set("ViewLevels", &TdxBarItemLink::GetViewLevels, &TdxBarItemLink::SetViewLevels, ViewLevelNames)
      .Default(ivlAllRealLevels);
  P.Boolean("Visible", &TdxBarItemLink::GetVisible, &TdxBarItemLink::SetVisible).NoDefault();
}

TdxBarItemLink::TdxBarItemLink(TCollection* Collection)
    : TcxInterfacedCollectionItem(Collection), FUserGlyph(TBitmap::Create()) {
  // A change made directly to the bitmap also has to reach the control, not just one that comes
  // through SetUserGlyph.
  FUserGlyph->OnChange = Bind(this, &TdxBarItemLink::UserGlyphChanged);
}

TdxBarItemLink::~TdxBarItemLink() { ClearLinksToObject(this); }

void TdxBarItemLink::AfterConstruction() {
  TcxInterfacedCollectionItem::AfterConstruction();
  TdxBarManager* M = GetBarManager();
  if (!M) return;
  // A new link starts at the count that ResetUsage gives to recently used links, so it does not
  // begin as a rarely used one.
  FUseCount = M->RecentUseThreshold();
  if (!M->IsLoading()) M->OnItemLinkAdd(M, this);
}

// Cuts the ties to the link while its collection, manager and item can still be reached. The order
// matters: the selection goes before the control it points to, and the control before the item.
void TdxBarItemLink::BeforeDestruction() {
  TdxBarManager* M = GetBarManager();
  if (M && !M->IsDestroying()) M->OnItemLinkDelete(M, this);
  TCustomdxBarControl* Window = GetBarControl();
  if (Window && !Window->IsBeingDestroyed() && Window->GetSelectedLink() == this) {
    // The manager must not keep a selected control that DestroyControl is about to free.
    if (M && FControl && M->GetSelectedItemControl() == FControl) M->StoreSelectedItemControl(nullptr);
    Window->SetSelectedLink(nullptr);
  }
  if (auto* Toolbar = dynamic_cast<TdxBarControl*>(Window)) Toolbar->ForgetHotLink(this);
  DestroyControl();
  // The collection holds plain pointers to links with a pending change; one left there would
  // dangle.
  if (TdxBarItemLinks* Links = GetOwnerLinks()) Links->ForgetDistributedChange(this);
  if (TdxBarDesignController* D = BarDesignControllerInstance()) D->ForgetSelectable(this);
  if (FItem) FItem->RemoveLink(this);
  // From here on a rebuild of the lists passes over this link, as FillLinkLists takes no link
  // without an item.
  FItem = nullptr;
  TcxInterfacedCollectionItem::BeforeDestruction();
}

// The cast is unchecked, so a link may be put into a TdxBarItemLinks and no other collection. The
// result is null while the link is in none.
TdxBarItemLinks* TdxBarItemLink::GetOwnerLinks() const { return static_cast<TdxBarItemLinks*>(GetCollection()); }

TdxBarManager* TdxBarItemLink::GetBarManager() const {
  TdxBarItemLinks* Links = GetOwnerLinks();
  return Links ? Links->GetBarManager() : nullptr;
}

TCustomdxBarControl* TdxBarItemLink::GetBarControl() const {
  TdxBarItemLinks* Links = GetOwnerLinks();
  return Links ? Links->GetBarControl() : nullptr;
}

// While the owner loads as an ancestor, the name read from the stream is looked up on each call,
// because FItem is not set yet. DefineProperties can therefore compare a link with its ancestor
// before the names are resolved.
TdxBarItem* TdxBarItemLink::GetItem() const {
  TComponent* Owner = GetOwnerLinks() ? GetOwnerLinks()->GetOwnerComponent() : nullptr;
  if (Owner && IsLoadingAsAncestor(Owner) && !FLoadedItemName.empty() && GetBarManager())
    return GetBarManager()->ItemByName(FLoadedItemName);
  return FItem;
}

// Giving null to a link that has an item frees the link, so the caller must not touch it
// afterwards. If the owner refuses the new item, the old one is already gone: the link stays
// behind empty and the owner's text is thrown.
void TdxBarItemLink::SetItem(TdxBarItem* Value) {
  if (Value == FItem) return;
  TdxBarItemLinks* Links = GetOwnerLinks();
  Links->BeginUpdate();
  try {
    // The control was made for the old item's class and cannot serve the new one.
    DestroyControl();
    if (FItem) FItem->RemoveLink(this);
    FItem = nullptr;
    if (Value) {
      std::string Text;
      if (!Links->CanContainItem(Value, Text)) throw EdxException(Text);
      FItem = Value;
      Value->AddLink(this);
      // ResetUsage asks whether the link is shown and eligible, so the lists must know the new
      // item before it runs.
      Links->RefreshLinkLists();
      TComponent* Owner = Links->GetOwnerComponent();
      if (!(Owner && Owner->GetComponentState().Contains(csLoading))) ResetUsage();
      TdxBarManager* M = GetBarManager();
      // A count of 1 means that the update begun above is the sole one open. Within a larger
      // batch, such as AddItem, which opens its own update first, the count is 2 and no event is
      // raised here.
      if (M && Links->GetUpdateCount() == 1) M->DoItemLinkChange(this);
    }
  } catch (...) {
    Links->EndUpdate();
    throw;
  }
  Links->EndUpdate();
  // This has to stay the last step, after the update is closed, as it deletes the object the
  // method runs on.
  if (!Value) Free(this);
}

// The answer depends on the neighbours, not just on the stored flag: the first shown link starts
// no group, and a link right behind a separator does not start one through its own flag. A link
// that is not shown answers with its flag.
bool TdxBarItemLink::GetBeginGroup() const {
  const TdxBarItemLinks* Links = GetOwnerLinks();
  if (!Links) return FBeginGroup;
  int S = Links->IndexOfShown(this);
  if (FBeginGroup && S != 0) {
    if (S == -1) return true;
    if (!IsSeparatorLink(Links->GetShownLink(S - 1))) return true;
  }
  if (S > 0) {
    // An aligned control that the window stretches keeps to itself.
    if (FControl) {
      TdxBarItemAlign A = FControl->ActualAlign();
      TCustomdxBarControl* W = FControl->GetParent();
      if ((A == iaCenter || A == iaRight) && W && (W->BehaviorFlags() & 0x10)) return false;
    }
    // A hidden link between the previous shown one and this one hands its group start on.
    int From = Links->IndexOfLink(Links->GetShownLink(S - 1)) + 1, To = Links->IndexOfLink(this);
    // With A, B and C where B is hidden and begins a group, C is second among the shown links:
    // From is 1 and To is 2, B answers with its own flag, and C begins the group. If nothing is
    // hidden in between, From equals To and the loop does not run.
    for (int I = From; I < To; ++I)
      if (Links->GetLink(I)->GetBeginGroup()) return true;
  }
  return false;
}

void TdxBarItemLink::SetBeginGroup(bool Value) {
  // The comparison is with the stored flag, which can differ from what GetBeginGroup reports.
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  if (FControl) FControl->BeginGroupChanged();
  ReportChange();
}

void TdxBarItemLink::SetVisible(bool Value) {
  TdxBarManager* M = GetBarManager();
  if ((M && M->IsLoading()) || (GetOwnerLinks() && GetOwnerLinks()->IsAssigning())) {
    // During loading or assigning the value is just parked. ApplyLoadedUsage or the collection's
    // Assign sets it for good later, since showing a link now would disturb the recent order and
    // create controls too early.
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // In design mode FillLinkLists shows links whatever their visibility, so there is no control to
  // add or remove.
  if (!(M && M->InDesignMode())) VisibilityChanged();
  ReportChange();
}

void TdxBarItemLink::VisibilityChanged() {
  TdxBarItemLinks* Links = GetOwnerLinks();
  if (!Links) return;
  // The steps below ask for the shown and eligible positions, so the lists must reflect the new
  // visibility first.
  Links->RefreshLinkLists();
  if (IsUsable()) {
    // Becoming visible moves the link to the front of the recent order but does not count as a
    // use.
    RegisterUse(false);
    if (Links->GetBarControl()) {
      CreateControl();
      if (FControl) FControl->VisibleChanged();
    }
  } else {
    MakeLeastRecent();
    if (FControl) {
      // The control hears of the change while it still exists; then it goes.
      FControl->VisibleChanged();
      DestroyControl();
    }
  }
}

void TdxBarItemLink::SetButtonGroup(TdxBarButtonGroupPosition Value) {
  if (FButtonGroup == Value) return;
  FButtonGroup = Value;
  // Passing true reports a change of the whole collection rather than of one link, so its Update
  // rebuilds the lists and the window.
  Changed(true);
}

void TdxBarItemLink::SetPosition(TdxBarItemPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}

void TdxBarItemLink::SetDistributed(bool Value) {
  if (FDistributed == Value) return;
  FDistributed = Value;
  // The link is marked as pending before the collection is told, so that a rebuild set off by
  // Changed already finds the mark.
  if (TdxBarItemLinks* Links = GetOwnerLinks()) Links->NoteDistributedChange(this);
  Changed(true);
}

// Settles a pending change: the mark is removed even if the value is already right, and the new
// value is stored without the collection update that SetDistributed sets off.
void TdxBarItemLink::ApplyDistributed(bool Value) {
  TdxBarItemLinks* Links = GetOwnerLinks();
  if (Links) Links->ForgetDistributedChange(this);
  if (FDistributed == Value) return;
  FDistributed = Value;
  if (TdxBarManager* M = GetBarManager()) M->NotifyModified();
}

bool TdxBarItemLink::DistributedChangePending() const {
  return GetOwnerLinks() && GetOwnerLinks()->IsDistributedChangePending(this);
}

bool TdxBarItemLink::ItemHasPaintStyles() const { return GetItem() && GetItem()->HasPaintStyles(); }

// Goes round within the links that fit: with three of them, the link at 2 is followed by (2 + 1) %
// 3 = 0. The result is null if the link is not shown or would be its own successor.
TdxBarItemLink* TdxBarItemLink::NextShownLink() const {
  TdxBarItemLinks* Links = GetOwnerLinks();
  if (!Links) return nullptr;
  int Count = Links->FittingShownCount();
  int S = ShownIndex();
  if (Count == 0 || S < 0) return nullptr;
  TdxBarItemLink* Next = Links->GetShownLink((S + 1) % Count);
  return Next == this ? nullptr : Next;
}

// Hands the group start to the next eligible link, so that the group keeps its beginning when this
// link leaves its place. If this link is the first and passes nothing on, the next one loses its
// own group start, as it would then stand first.
void TdxBarItemLink::PassBeginGroupToNext() {
  TdxBarItemLinks* Links = GetOwnerLinks();
  int E = EligibleIndex();
  if (!Links || !GetItem() || E < 0 || E + 1 >= Links->EligibleLinkCount()) return;
  TdxBarItemLink* Next = Links->GetEligibleLink(E + 1);
  if (GetBeginGroup() && !Next->GetBeginGroup())
    Next->SetBeginGroup(true);
  else if (E == 0 && Next->GetBeginGroup())
    Next->SetBeginGroup(false);
}

void TdxBarItemLink::SetDisplayRect(const RECT& R) {
  FItemRect = R;
  if (FControl) FControl->Recalculate();
}

// Goes from screen to window coordinates and then to the link's own corner: a client point of (50,
// 12) in a link whose rectangle starts at (40, 10) gives (10, 2). Without a window handle the
// first step is left out.
POINT TdxBarItemLink::ScreenToLinkPoint(POINT ScreenPoint) const {
  TCustomdxBarControl* W = GetBarControl();
  if (W && W->HandleAllocated()) ScreenToClient(W->GetHandle(), &ScreenPoint);
  return POINT{ScreenPoint.x - FItemRect.left, ScreenPoint.y - FItemRect.top};
}

void TdxBarItemLink::RefreshControl() {
  if (FControl) FControl->GlyphChanged();
}

void TdxBarItemLink::CopyUsageFrom(TdxBarItemLink* Link) {
  if (!Link) return;
  FUseCount = Link->FUseCount;
  // The other link may be in a longer collection; SetRecentIndex limits the index to this one's
  // length.
  SetRecentIndex(Link->GetRecentIndex());
}

void TdxBarItemLink::SetViewLevels(TdxBarItemViewLevels Value) {
  if (FViewLevels == Value) return;
  FViewLevels = Value;
  Changed(true);
}

void TdxBarItemLink::SetMostRecentlyUsed(bool Value) {
  if (FMostRecentlyUsed == Value) return;
  FMostRecentlyUsed = Value;
  ResetUsage();
  if (TCustomdxBarControl* W = GetBarControl()) W->Rebuild();
  ReportChange();
}

// Works through the members that differ. Taking a mark off resets its value, while adding one
// keeps the value already stored; setters therefore take the mark off, store the value and put the
// mark on again.
void TdxBarItemLink::SetUserDefine(TdxBarUserDefines Value) {
  TdxBarUserDefines Old = FUserDefine;
  for (TdxBarUserDefine D : {udCaption, udGlyph, udPaintStyle, udWidth}) {
    if (Old.Contains(D) == Value.Contains(D)) continue;
    if (Old.Contains(D)) {
      FUserDefine.Exclude(D);
      if (D == udCaption) FUserCaption.clear();
      if (D == udGlyph) {
        // Copying an empty bitmap clears the picture but keeps the link's bitmap object and its
        // change handler.
        TOwned<TBitmap> Empty(TBitmap::Create());
        FUserGlyph->Assign(Empty.get());
      }
      if (D == udPaintStyle) FUserPaintStyle = psStandard;
      if (D == udWidth) FUserWidth = 0;
    } else {
      FUserDefine.Include(D);
    }
    // The settings change with or without a control; one created later reads them from the link.
    if (!FControl) continue;
    switch (D) {
      case udCaption:
        FControl->CaptionChanged();
        break;
      case udGlyph:
        FControl->GlyphChanged();
        break;
      case udPaintStyle:
        FControl->PaintStyleChanged();
        break;
      case udWidth:
        FControl->WidthChanged();
        break;
    }
  }
  ReportChange();
}

void TdxBarItemLink::SetUserCaption(const std::string& Value) {
  if (FUserCaption == Value) return;
  FUserCaption = Value;
  // Off and on again, so the control hears of the caption in any case.
  SetUserDefine(FUserDefine - udCaption);
  // If the mark was on, taking it off has just cleared the caption, so it is stored once more.
  FUserCaption = Value;
  SetUserDefine(FUserDefine + udCaption);
}

void TdxBarItemLink::SetUserGlyph(TBitmap* Value) {
  // Without this test, assigning the link's own bitmap would lose it: the next step empties it
  // before it could be copied.
  if (Value == FUserGlyph.get()) return;
  // Taking the mark off empties the glyph: the picture goes in again before it
  // comes back, so the control hears of it in any case.
  SetUserDefine(FUserDefine - udGlyph);
  FUserGlyph->Assign(Value);
  SetUserDefine(FUserDefine + udGlyph);
}

void TdxBarItemLink::UserGlyphChanged(TObject* Sender) { RefreshControl(); }

void TdxBarItemLink::SetUserPaintStyle(TdxBarPaintStyle Value) {
  // The comparison is with the effective style, so choosing what the item already has does not tie
  // the link to a value of its own.
  if (Value == GetEffectivePaintStyle()) return;
  SetUserDefine(FUserDefine - udPaintStyle);
  FUserPaintStyle = Value;
  SetUserDefine(FUserDefine + udPaintStyle);
}

void TdxBarItemLink::SetUserWidth(int Value) {
  // An edit item 100 wide whose link is given 100 keeps following the item: the effective width is
  // already 100 and no mark is set.
  if (Value == GetEffectiveWidth()) return;
  SetUserDefine(FUserDefine - udWidth);
  FUserWidth = Value;
  SetUserDefine(FUserDefine + udWidth);
}

// The effective values share one rule: the link's own value counts if it is marked as user-defined
// or there is no item to ask, otherwise the item's.
std::string TdxBarItemLink::GetEffectiveCaption() const {
  TdxBarItem* Item = GetItem();
  return FUserDefine.Contains(udCaption) || !Item ? FUserCaption : Item->GetCaption();
}

TBitmap* TdxBarItemLink::GetEffectiveGlyph() const {
  TdxBarItem* Item = GetItem();
  return FUserDefine.Contains(udGlyph) || !Item ? FUserGlyph.get() : Item->GetGlyph();
}

TdxBarPaintStyle TdxBarItemLink::GetEffectivePaintStyle() const {
  TdxBarItem* Item = GetItem();
  return FUserDefine.Contains(udPaintStyle) || !Item ? FUserPaintStyle : Item->GetPaintStyle();
}

// Edit items are the ones with a width to fall back on; other links without a width of their own
// report 0.
int TdxBarItemLink::GetEffectiveWidth() const {
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  if (auto* Edit = dynamic_cast<TdxCustomBarEdit*>(GetItem())) return Edit->GetWidth();
  return 0;
}

int TdxBarItemLink::ShownIndex() const { return GetOwnerLinks() ? GetOwnerLinks()->IndexOfShown(this) : -1; }
int TdxBarItemLink::EligibleIndex() const { return GetOwnerLinks() ? GetOwnerLinks()->IndexOfEligible(this) : -1; }

bool TdxBarItemLink::IsUsable() const { return GetItem() && GetItem()->IsVisibleNow() && FVisible; }

void TdxBarItemLink::CreateControl() {
  TCustomdxBarControl* Window = GetBarControl();
  // An existing control is kept, so the method can be called again without harm, and a window on
  // its way out gets no new ones.
  if (FControl || !GetItem() || !Window || Window->IsBeingDestroyed()) return;
  // The class depends on whether the window is rotated, so a control does not suit the window once
  // that changes; RecreateControl makes a new one.
  TdxBarItemControlClass ControlClass = GetItem()->ItemControlClass(Window->IsRotated());
  // An item whose class no control is registered for stays without one.
  if (ControlClass) FControl = ControlClass.Create(this);
}

void TdxBarItemLink::DestroyControl() {
  TdxBarItemControl* C = FControl;
  // The field is cleared before the control is freed, so code that runs during its destruction
  // finds no control on the link.
  FControl = nullptr;
  if (!C) return;
  if (TdxBarManager* M = GetBarManager())
    if (M->GetSelectedItemControl() == C) M->StoreSelectedItemControl(nullptr);
  Free(C);
}

void TdxBarItemLink::RecreateControl() {
  TdxBarManager* M = GetBarManager();
  // While updates of the bars are locked the present control stays as it is.
  if (M && M->IsBarsUpdateLocked()) return;
  DestroyControl();
  CreateControl();
}

void TdxBarItemLink::MoveToRecentFront(bool CountIt) {
  TdxBarItemLinks* Links = GetOwnerLinks();
  // Uses count only where menus are personalised (not in the standard style).
  if (Links && !Links->UsesRecentItems()) return;
  if (Links) {
    Links->MoveInRecentList(this, 0);
    Links->RefreshLinkLists();
  }
  if (CountIt) ++FUseCount;
}

// Called for a use of the item and, with CountIt false, when a link is to become recent without
// being counted. A link whose item or own flag hides it is left where it is.
void TdxBarItemLink::RegisterUse(bool CountIt) {
  if (!IsUsable()) return;
  // Taken before the move, which can bring a link into a shortened menu. The window is told of
  // changed links just when this one was not shown before.
  int WasShown = ShownIndex();
  MoveToRecentFront(CountIt);
  if (EligibleIndex() < 0) return;
  if (WasShown < 0 && GetBarControl()) GetBarControl()->LinksChanged();
  // The link that opened this menu was used as well, up the menu chain.
  TComponent* Owner = GetOwnerLinks()->GetOwnerComponent();
  TdxBarItemLink* Opener = nullptr;
  if (auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(Owner))
    Opener = Sub->GetActiveLink();
  else if (auto* Menu = dynamic_cast<TdxBarCustomPopupMenu*>(Owner))
    if (TdxBarItemControl* C = Menu->GetOwnerItemControl()) Opener = C->GetItemLink();
  // Climbs the chain one menu at a time until there is no opener, so a submenu stays recent along
  // with the item used in it. The test against this link stops a menu that names it as its own
  // opener.
  if (Opener && Opener != this) Opener->GetSourceLink()->RegisterUse(CountIt);
}

// Puts the link last in the recent order, which makes it the first to drop out of a shortened
// menu. Its use count is left alone.
void TdxBarItemLink::MakeLeastRecent() {
  TdxBarItemLinks* Links = GetOwnerLinks();
  if (!Links) return;
  bool WasShown = ShownIndex() >= 0;
  Links->MoveInRecentList(this, Links->GetCount() - 1);
  if (WasShown && GetBarControl()) GetBarControl()->LinksChanged();
}

// Gives the link its starting position: a recently used one gets the threshold count and goes to
// the front, any other gets 0 and goes to the end.
void TdxBarItemLink::ResetUsage() {
  TdxBarManager* M = GetBarManager();
  if (FMostRecentlyUsed) {
    FUseCount = M ? M->RecentUseThreshold() : 0;
    RegisterUse(false);
  } else {
    FUseCount = 0;
    MakeLeastRecent();
  }
}

int TdxBarItemLink::GetRecentIndex() const { return GetOwnerLinks() ? GetOwnerLinks()->RecentIndexOf(this) : -1; }

void TdxBarItemLink::SetRecentIndex(int Index) {
  TdxBarItemLinks* Links = GetOwnerLinks();
  // Without a collection there is no order to take a place in, so the index is kept in the link.
  if (!Links) {
    FSavedRecentIndex = Index;
    return;
  }
  // An index beyond the end becomes the last one, and MoveInRecentList turns a negative one into
  // 0, the front.
  Links->MoveInRecentList(this, std::min(Index, Links->GetCount() - 1));
  Links->RefreshLinkLists();
}

// Saving and loading must build the same name, so both come here. Number 3 gives a section that
// ends in "ItemLink3".
std::string TdxBarItemLink::LayoutSectionName(const std::string& Base, bool Registry, int Number) {
  return Base + LayoutDelimiter(Registry) + "ItemLink" + std::to_string(Number);
}

// Needs a link with an item, because the name is the key for loading it again; the collection's
// SaveLayout skips the others.
void TdxBarItemLink::SaveLayout(TCustomIniFile* Store, const std::string& Base, bool Registry, int Number) {
  std::string S = LayoutSectionName(Base, Registry, Number);
  TdxBarManager* M = GetBarManager();
  Store->WriteString(S, "ItemName", GetItem()->GetName());
  // The stored flag is written, not the answer of GetBeginGroup, which depends on the links hidden
  // at the moment.
  Store->WriteBool(S, "BeginGroup", FBeginGroup);
  WriteByteValue(Store, S, "UserDefine", static_cast<std::uint8_t>(FUserDefine.Bits()));
  if (FUserDefine.Contains(udCaption)) Store->WriteString(S, "UserCaption", FUserCaption);
  if (FUserDefine.Contains(udPaintStyle)) Store->WriteInteger(S, "UserPaintStyle", FUserPaintStyle);
  if (FUserDefine.Contains(udWidth)) Store->WriteInteger(S, "UserWidth", FUserWidth);
  if (Registry && FUserDefine.Contains(udGlyph)) {
    TOwned<TMemoryStream> Glyph(TMemoryStream::Create());
    FUserGlyph->SaveToStream(Glyph.get());
    Store->WriteBinaryStream(S, "UserGlyph", Glyph.get());
  }
  if (OwnerIsBar(GetOwnerLinks())) {
    Store->WriteInteger(S, "ButtonGroup", FButtonGroup);
    Store->WriteInteger(S, "Position", FPosition);
    WriteByteValue(Store, S, "ViewLevels", static_cast<std::uint8_t>(FViewLevels.Bits()));
    Store->WriteBool(S, "Visible", FVisible);
  }
  // Use counts and recent positions mean something just where menus are shortened, so they are
  // left out in the standard style. LoadLayout reads them under the same condition.
  if (M && M->GetEffectiveStyle() != bmsStandard && GetOwnerLinks()->GetRecentModeAllowed()) {
    Store->WriteInteger(S, "UseCount", FUseCount);
    Store->WriteInteger(S, "RecentIndex", GetRecentIndex());
  }
  if (M && (M->GetInternalState() & bmsfSavingInitialState)) Store->WriteBool(S, "MostRecentlyUsed", FMostRecentlyUsed);
}

// Returns false if the section leads to no item, and the caller then frees the link. After SetItem
// the values go straight into the fields, past the setters, so the control is told once at the
// end.
bool TdxBarItemLink::LoadLayout(TCustomIniFile* Store, const std::string& Base, bool Registry, int Number) {
  std::string S = LayoutSectionName(Base, Registry, Number);
  TdxBarManager* M = GetBarManager();
  // A section that names no item of the manager (also one that names none) is no link.
  std::string Name = Store->ReadString(S, "ItemName", "");
  TdxBarItem* Item = M && !Name.empty() ? M->ItemByName(Name) : nullptr;
  if (!Item) return false;
  SetItem(Item);
  FBeginGroup = Store->ReadBool(S, "BeginGroup", false);
  std::uint8_t Define = 0;
  std::string Text = Registry ? std::string() : Store->ReadString(S, "UserDefine", "");
  // A byte stored as hexadecimal takes two characters, so a text of one character must be the
  // older form: "5" gives 5, which sets bits 0 and 2. A single character that is not a digit gives
  // an empty set.
  if (Text.size() == 1)
    // An older form kept the set as one decimal digit.
    Define = Text[0] >= '0' && Text[0] <= '9' ? static_cast<std::uint8_t>(Text[0] - '0') : 0;
  else
    ReadByteValue(Store, S, "UserDefine", Define);
  // Four kinds of user-defined value exist; higher bits in the store are dropped.
  FUserDefine = TdxBarUserDefines::FromBits(Define & 0x0F);
  if (FUserDefine.Contains(udCaption)) FUserCaption = Store->ReadString(S, "UserCaption", "");
  if (FUserDefine.Contains(udPaintStyle))
    FUserPaintStyle = static_cast<TdxBarPaintStyle>(std::clamp(Store->ReadInteger(S, "UserPaintStyle", 0), 0, 3));
  if (FUserDefine.Contains(udWidth)) FUserWidth = Store->ReadInteger(S, "UserWidth", 100);
  if (FUserDefine.Contains(udGlyph)) {
    // Only the registry keeps the glyph; without one the link shows its item's.
    TOwned<TMemoryStream> Glyph(TMemoryStream::Create());
    if (Registry && Store->ReadBinaryStream(S, "UserGlyph", Glyph.get()) > 0) {
      Glyph->SetPosition(0);
      FUserGlyph->LoadFromStream(Glyph.get());
    } else {
      FUserDefine.Exclude(udGlyph);
    }
  }
  if (OwnerIsBar(GetOwnerLinks())) {
    FButtonGroup = static_cast<TdxBarButtonGroupPosition>(std::clamp(Store->ReadInteger(S, "ButtonGroup", 0), 0, 2));
    FPosition = static_cast<TdxBarItemPosition>(std::clamp(Store->ReadInteger(S, "Position", 0), 0, 2));
    std::uint8_t Levels;
    // Levels holds a value just when the read succeeds; otherwise the link keeps the view levels
    // it has.
    if (ReadByteValue(Store, S, "ViewLevels", Levels)) FViewLevels = TdxBarItemViewLevels::FromBits(Levels & 0x0F);
    // Parked until ApplyLoadedUsage, as showing or hiding the link now would change the recent
    // order.
    FLoadedVisible = Store->ReadBool(S, "Visible", true);
  }
  if (M && M->GetEffectiveStyle() != bmsStandard && GetOwnerLinks()->GetRecentModeAllowed()) {
    FLoadedUseCount = Store->ReadInteger(S, "UseCount", 0);
    // The default of -1 matches no position in ApplyLoadedUsage, so such a link stays where
    // ResetUsage put it.
    FLoadedRecentIndex = Store->ReadInteger(S, "RecentIndex", -1);
  }
  if (FControl) FControl->Recalc();
  return true;
}

void TdxBarItemLink::LoadUsage(TCustomIniFile* Store, const std::string& Base, int Number) {
  // The field is set without ResetUsage, as the collection's LoadUsage resets the links together
  // once their flags are read.
  FMostRecentlyUsed = Store->ReadBool(LayoutSectionName(Base, false, Number), "MostRecentlyUsed", true);
}

// Turns the streamed name into the item. A name the manager does not know leaves the link as it
// was.
void TdxBarItemLink::ResolveLoadedItem() {
  if (FLoadedItemName.empty()) return;
  std::string Name = std::move(FLoadedItemName);
  // The name is cleared before the lookup, so GetItem relies on FItem again and a second call does
  // nothing. A moved-from string need not be empty, hence the explicit clear.
  FLoadedItemName.clear();
  if (TdxBarManager* M = GetBarManager())
    if (TdxBarItem* Item = M->ItemByName(Name)) SetItem(Item);
}

bool TdxBarItemLink::MatchesAccelerator(WORD Key, TShiftState Shift) const {
  std::string Caption = GetEffectiveCaption();
  int Index = AcceleratorCharIndex(Caption, false);
  // The index counts from 1, with 0 for a caption without an accelerator.
  if (Index == 0) return false;
  char C = Caption[static_cast<size_t>(Index - 1)];
  char Lower = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  // An upper-case accelerator answers with and without Shift: for "F" the pressed Shift is
  // ignored, and the key is then looked up as "f", which needs none.
  if (Lower != C) Shift.Exclude(ssShift);
  // The virtual key codes of the digits equal their character codes, so no keyboard lookup is
  // needed. Digits held together with a modifier do not match.
  if (Lower >= '0' && Lower <= '9') return Key == static_cast<WORD>(Lower) && Shift.Empty();
  // The low byte of the result is the virtual key, bit 0x100 means Shift and 0x200 Ctrl; -1 means
  // the keyboard layout cannot type the character. For "f" this is the F key with no modifier.
  SHORT Scan = VkKeyScanW(static_cast<wchar_t>(static_cast<unsigned char>(Lower)));
  if (Scan == -1) return false;
  TShiftState Expected;
  if (Scan & 0x100) Expected.Include(ssShift);
  if (Scan & 0x200) Expected.Include(ssCtrl);
  return Key == (Scan & 0xFF) && Shift == Expected;
}

// The plain values are copied first and the marks later, since SetUserDefine keeps the stored
// value of a mark it adds. The item comes in between, because a link needs it before the other
// settings take effect.
void TdxBarItemLink::Assign(TPersistent* Source) {
  auto* L = dynamic_cast<TdxBarItemLink*>(Source);
  if (!L) {
    TcxInterfacedCollectionItem::Assign(Source);
    return;
  }
  FData = L->FData;
  FUserCaption = L->FUserCaption;
  FUserGlyph->Assign(L->FUserGlyph.get());
  FUserPaintStyle = L->FUserPaintStyle;
  FUserWidth = L->FUserWidth;
  TdxBarItem* Item = L->GetItem();
  TdxBarManager* M = GetBarManager();
  TComponent* Owner = GetOwnerLinks()->GetOwnerComponent();
  bool Updating =
      (M && M->GetComponentState().Contains(csUpdating)) || (Owner && Owner->GetComponentState().Contains(csUpdating));
  // While an inherited form is updated, the source's item belongs to the ancestor; the item of the
  // same name in this link's manager takes its place.
  if (Item && M && Updating) Item = M->ItemByName(Item->GetName());
  // Without an item the link stays empty (giving it none would free it).
  if (!Item) return;
  SetItem(Item);
  SetUserDefine(L->FUserDefine);
  // This copies the effective group start, including one the source link took over from a hidden
  // neighbour.
  SetBeginGroup(L->GetBeginGroup());
  SetButtonGroup(L->FButtonGroup);
  SetDistributed(L->FDistributed);
  SetPosition(L->FPosition);
  SetViewLevels(L->FViewLevels);
  SetVisible(L->FVisible);
  // Marks a link made during a merge with the bar being merged, so that RemoveMergedLinks can find
  // it and SaveLayout leaves it out.
  FCreatedFromMergingWith = CurrentlyMergingBar();
}

void TdxBarItemLink::DefineProperties(TFiler* Filer) {
  TcxInterfacedCollectionItem::DefineProperties(Filer);
  auto* Ancestor = dynamic_cast<TdxBarItemLink*>(Filer->GetAncestor());
  // With an ancestor the name is written just when it differs: one of the two has no item, or the
  // names are not the same. Names are compared because the two links refer to different objects.
  bool HasData = Ancestor
                     ? (!GetItem() != !Ancestor->GetItem()) ||
                           (GetItem() && Ancestor->GetItem() && GetItem()->GetName() != Ancestor->GetItem()->GetName())
                     : GetItem() != nullptr;
  Filer->DefineProperty("ItemName", Bind(this, &TdxBarItemLink::ReadItemName),
                        Bind(this, &TdxBarItemLink::WriteItemName), HasData);
}

// The name is just kept here, so the item need not have been read yet.
void TdxBarItemLink::ReadItemName(TReader* Reader) { FLoadedItemName = Reader->ReadString(); }

void TdxBarItemLink::WriteItemName(TWriter* Writer) { Writer->WriteString(GetItem() ? GetItem()->GetName() : ""); }

// ---- TdxBarItemLinks

// ---- TdxBarItemOptions

SONVELT_PUBLISHED(TdxBarItemOptions, P) {
  P.Boolean("ShowDescriptions", &TdxBarItemOptions::GetShowDescriptions, &TdxBarItemOptions::SetShowDescriptions)
      .Stored([](TdxBarItemOptions* O) { return O->GetAssignedValues().Contains(ioShowDescriptions); });
  P.Boolean("ShowShortCuts", &TdxBarItemOptions::GetShowShortCuts, &TdxBarItemOptions::SetShowShortCuts)
      .Stored([](TdxBarItemOptions* O) { return O->GetAssignedValues().Contains(ioShowShortCuts); });
  P.Enum("Size", &TdxBarItemOptions::GetSize, &TdxBarItemOptions::SetSize, {"misNormal", "misLarge"})
      .Stored([](TdxBarItemOptions* O) { return O->GetAssignedValues().Contains(ioSize); });
}

// Made by the links' constructor: the links are not whole yet, so their own
// defaults are asked for.
TdxBarItemOptions::TdxBarItemOptions(TdxBarItemLinks* ALinks) : FLinks(ALinks) {
  if (!ALinks) return;
  FShowDescriptions = ALinks->TdxBarItemLinks::GetDefaultOption(ioShowDescriptions) != 0;
  FShowShortCuts = ALinks->TdxBarItemLinks::GetDefaultOption(ioShowShortCuts) != 0;
  FSize = static_cast<TdxBarMenuItemSize>(ALinks->TdxBarItemLinks::GetDefaultOption(ioSize));
}

// Copies which options were assigned along with the raw values, so options the source inherits are
// inherited here too, from this object's own links.
void TdxBarItemOptions::Assign(TPersistent* Source) {
  auto* O = dynamic_cast<TdxBarItemOptions*>(Source);
  if (!O) {
    TPersistent::Assign(Source);
    return;
  }
  FAssignedValues = O->FAssignedValues;
  FShowDescriptions = O->FShowDescriptions;
  FShowShortCuts = O->FShowShortCuts;
  FSize = O->FSize;
}

// Returns the raw field without asking the links. GetOption depends on this: the public getters
// call GetOption for unassigned options, and using them there would go round without end.
int TdxBarItemOptions::OwnValue(TdxBarItemOptionValue Option) const {
  switch (Option) {
    case ioShowDescriptions:
      return FShowDescriptions;
    case ioShowShortCuts:
      return FShowShortCuts;
    default:
      return FSize;
  }
}

// An option not set here is asked of the links, which pass the question up the chain of parent
// menus. The other two getters work the same way.
bool TdxBarItemOptions::GetShowDescriptions() const {
  return FAssignedValues.Contains(ioShowDescriptions) || !FLinks ? FShowDescriptions
                                                                 : FLinks->GetOption(ioShowDescriptions) != 0;
}
void TdxBarItemOptions::SetShowDescriptions(bool Value) {
  FShowDescriptions = Value;
  // Setting an option ends its inheritance, even if the value equals the inherited one.
  FAssignedValues.Include(ioShowDescriptions);
}
bool TdxBarItemOptions::GetShowShortCuts() const {
  return FAssignedValues.Contains(ioShowShortCuts) || !FLinks ? FShowShortCuts
                                                              : FLinks->GetOption(ioShowShortCuts) != 0;
}
void TdxBarItemOptions::SetShowShortCuts(bool Value) {
  FShowShortCuts = Value;
  FAssignedValues.Include(ioShowShortCuts);
}
TdxBarMenuItemSize TdxBarItemOptions::GetSize() const {
  return FAssignedValues.Contains(ioSize) || !FLinks ? FSize
                                                     : static_cast<TdxBarMenuItemSize>(FLinks->GetOption(ioSize));
}
void TdxBarItemOptions::SetSize(TdxBarMenuItemSize Value) {
  FSize = Value;
  FAssignedValues.Include(ioSize);
}

// ---- TdxBarItemLinks

TdxBarItemLinks::TdxBarItemLinks(TdxBarManager* ABarManager, IdxBarLinksOwner* AOwner)
    : TCollection(TdxBarItemLink::StaticClass()), FBarManager(ABarManager), FOwner(AOwner) {
  FItemOptions.reset(TdxBarItemOptions::Create(this));
}

// Used until something is assigned: shortcuts are shown, descriptions are not, and the size is the
// enum value 0.
int TdxBarItemLinks::GetDefaultOption(TdxBarItemOptionValue Option) const { return Option == ioShowShortCuts ? 1 : 0; }

// Climbs from menu to parent menu until one has the option assigned, or the topmost answers with
// its own value. A submenu without a size under a menu set to misLarge is therefore large.
int TdxBarItemLinks::GetOption(TdxBarItemOptionValue Option) const {
  TdxBarItemLinks* Parent = ParentLinks();
  if (FItemOptions->GetAssignedValues().Contains(Option) || !Parent) return FItemOptions->OwnValue(Option);
  return Parent->GetOption(Option);
}

void TdxBarItemLinks::NoteDistributedChange(TdxBarItemLink* Link) {
  // A link is entered once, however often its setting changes before the change is applied.
  if (!IsDistributedChangePending(Link)) FDistributedChanges.push_back(Link);
}

void TdxBarItemLinks::ForgetDistributedChange(TdxBarItemLink* Link) { std::erase(FDistributedChanges, Link); }

bool TdxBarItemLinks::IsDistributedChangePending(const TdxBarItemLink* Link) const {
  return std::find(FDistributedChanges.begin(), FDistributedChanges.end(), Link) != FDistributedChanges.end();
}

bool TdxBarItemLinks::OwnsItemControl(TdxBarItemControl* Control) const {
  for (int I = 0; I < GetCount(); ++I)
    if (Control && GetLink(I)->GetControl() == Control) return true;
  return false;
}

// Makes the item as well as the link, so on refusal both are freed; AddItem, which is given its
// item, frees just the link.
TdxBarItemLink* TdxBarItemLinks::AddItemOfClass(TClassOf<TdxBarItem> ItemClass, TdxBarManager* Manager) {
  TdxBarManager* M = Manager ? Manager : FBarManager;
  TdxBarItem* Item = ItemClass.Create(M);
  BeginUpdate();
  TdxBarItemLink* Link = Add();
  try {
    Link->SetItem(Item);
  } catch (...) {
    Free(Link);
    Free(Item);
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Link;
}

void TdxBarItemLinks::ClearLinkRects() {
  for (int I = 0; I < GetCount(); ++I) GetLink(I)->SetDisplayRect(RECT{0, 0, 0, 0});
}

void TdxBarItemLinks::UpdateActions() {
  // Updating an action can change an item's visibility and rebuild FPresent, which would break a
  // loop over the list itself.
  std::vector<TdxBarItemLink*> Links = FPresent;
  for (TdxBarItemLink* L : Links)
    if (TdxBarItem* Item = L->GetItem())
      if (TdxBarItemActionLink* A = Item->GetActionLink()) A->Update();
}

void TdxBarItemLinks::LoadItemLayouts(TCustomIniFile* Store, const std::string& Base) {
  for (int I = 0; I < GetCount(); ++I)
    if (TdxBarItem* Item = GetLink(I)->GetItem()) Item->LoadLayout(Store, Base);
}

TdxBarItemLinks::~TdxBarItemLinks() = default;

void TdxBarItemLinks::BeforeDestruction() {
  TCustomdxBarControl* Window = FBarControl;
  // Cleared first, so nothing called while the window goes down reaches it through these links.
  FBarControl = nullptr;
  if (Window && !Window->IsBeingDestroyed()) {
    // The links' controls go with their window, before it.
    Window->DestroyItemControls();
    Window->AssignItemLinks(nullptr);
    Free(Window);
  }
  TCollection::BeforeDestruction();
}

void TdxBarItemLinks::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  auto* Link = static_cast<TdxBarItemLink*>(Item);
  if (Action == cnAdded) {
    // A new link has no item yet, so it joins just the recent order, at its end; a refresh sorts
    // it into the other lists once it has one.
    FRecent.push_back(Link);
  } else {
    // A leaving link is taken out of the four lists at once, without waiting for a refresh, as
    // they hold plain pointers.
    std::erase(FPresent, Link);
    std::erase(FEligible, Link);
    std::erase(FShown, Link);
    std::erase(FRecent, Link);
  }
  TCollection::Notify(Item, Action);
}

void TdxBarItemLinks::Assign(TPersistent* Source) {
  auto* Links = dynamic_cast<TdxBarItemLinks*>(Source);
  if (!Links) {
    TCollection::Assign(Source);
    return;
  }
  // The MDI child's system-menu item stays first.
  TdxBarItem* SystemMenu =
      GetCount() && dynamic_cast<TSystemMenuSubItem*>(GetLink(0)->GetItem()) ? GetLink(0)->GetItem() : nullptr;
  // While this is set, SetVisible parks the value in the link being assigned.
  FAssigning = true;
  // Runs on success and on failure, so the flag does not stay set. It must be cleared before the
  // visibility loop, or the values would just be parked again.
  auto Finish = [&] {
    FAssigning = false;
    for (int I = 0; I < GetCount(); ++I) GetLink(I)->SetVisible(GetLink(I)->GetLoadedVisible());
    if (SystemMenu) {
      // The base Assign replaces the links, so the system-menu item gets a new link, which is then
      // moved to the front.
      TdxBarItemLink* L = AddItem(SystemMenu);
      L->SetIndex(0);
    }
  };
  try {
    TCollection::Assign(Source);
  } catch (...) {
    Finish();
    throw;
  }
  Finish();
}

int TdxBarItemLinks::IndexOfLink(const TdxBarItemLink* Link) const {
  if (!Link || Link->GetCollection() != this) return -1;
  return Link->GetIndex();
}

// Finds the first link whose item has the name; links without an item are passed over.
int TdxBarItemLinks::IndexOfItemName(const std::string& Name) const {
  for (int I = 0; I < GetCount(); ++I)
    if (GetLink(I)->GetItem() && GetLink(I)->GetItem()->GetName() == Name) return I;
  return -1;
}

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* Item) {
  BeginUpdate();
  TdxBarItemLink* Link = Add();
  try {
    Link->SetItem(Item);
  } catch (...) {
    Free(Link);
    EndUpdate();
    throw;
  }
  EndUpdate();
  return Link;
}

void TdxBarItemLinks::MoveLink(int FromIndex, int ToIndex) {
  if (FromIndex == ToIndex || FromIndex < 0 || ToIndex < 0 || FromIndex >= GetCount() || ToIndex >= GetCount()) return;
  BeginUpdate();
  // ToIndex is the place the link has after the move, not a gap between the links as they stood
  // before.
  GetLink(FromIndex)->SetIndex(ToIndex);
  EndUpdate();
  if (FBarControl) FBarControl->Rebuild();
}

int TdxBarItemLinks::IndexOfShown(const TdxBarItemLink* Link) const {
  auto It = std::find(FShown.begin(), FShown.end(), Link);
  return It == FShown.end() ? -1 : static_cast<int>(It - FShown.begin());
}

int TdxBarItemLinks::IndexOfEligible(const TdxBarItemLink* Link) const {
  auto It = std::find(FEligible.begin(), FEligible.end(), Link);
  return It == FEligible.end() ? -1 : static_cast<int>(It - FEligible.begin());
}

// The lists nest: present links have a visible item, eligible ones are also visible themselves,
// and shown ones also fit the recent limit. In design mode a link with an item is in all three.
// FRecentLinkLimit is -1 for no limit, 0 for none shown, and otherwise the number to show.
void TdxBarItemLinks::FillLinkLists() {
  FPresent.clear();
  FEligible.clear();
  FShown.clear();
  bool Design = FBarManager && FBarManager->InDesignMode();
  for (int I = 0; I < GetCount(); ++I) {
    TdxBarItemLink* L = GetLink(I);
    if (!L->GetItem()) continue;
    if (Design) {
      FPresent.push_back(L);
      FEligible.push_back(L);
      FShown.push_back(L);
      continue;
    }
    if (!L->GetItem()->IsVisibleNow()) continue;
    FPresent.push_back(L);
    if (!L->GetVisible()) continue;
    FEligible.push_back(L);
    if (FRecentLinkLimit == -1) FShown.push_back(L);
  }
  if (Design || FRecentLinkLimit <= 0) return;
  // Picks by recent use and then restores the menu order: with a limit of 2, eligible links A, B,
  // C and a recent order of C, A, B, the loop takes C and A, and the sort gives A, C.
  for (TdxBarItemLink* L : FRecent) {
    if (static_cast<int>(FShown.size()) >= FRecentLinkLimit) break;
    if (IndexOfEligible(L) >= 0) FShown.push_back(L);
  }
  std::sort(FShown.begin(), FShown.end(),
            [](TdxBarItemLink* A, TdxBarItemLink* B) { return A->GetIndex() < B->GetIndex(); });
}

// Removes a separator that stands last or right before another one. A, sep, sep, B, sep becomes A,
// sep, B. Going backwards, a separator that has just become the last is caught as well, and the
// indices still to come stay valid. One at the front is kept.
void TdxBarItemLinks::DropRedundantSeparators() {
  for (int I = static_cast<int>(FShown.size()) - 1; I >= 0; --I) {
    TdxBarItemLink* L = FShown[static_cast<size_t>(I)];
    if (!IsSeparatorLink(L)) continue;
    bool Last = I == static_cast<int>(FShown.size()) - 1;
    if (Last || IsSeparatorLink(FShown[static_cast<size_t>(I + 1)])) {
      // It leaves the eligible links too, so it does not count when CalcRecentLinkCount compares
      // the two numbers.
      std::erase(FEligible, L);
      FShown.erase(FShown.begin() + I);
    }
  }
}

// Refills the lists even within an update, since SetItem reads them there. Separators are left
// alone during an update, as its end refreshes again, and while customizing, where they must stay
// reachable.
void TdxBarItemLinks::RefreshLinkLists() {
  FillLinkLists();
  if (FBarManager && FBarManager->IsCustomizingOrDesigning()) return;
  if (GetUpdateCount() > 0) return;
  DropRedundantSeparators();
}

bool TdxBarItemLinks::ShowsAllLinks() const { return !OwnerIsBar(this); }

// Counts the leading links that lie wholly in the window, for a bar too short for its links. With
// a client width of 100 and links at 0 to 40, 40 to 80 and 80 to 120, the third is cut off and the
// result is 2. A bar without a window handle gives 0, so the searches below find nothing.
int TdxBarItemLinks::FittingShownCount() const {
  if (ShowsAllLinks()) return ShownLinkCount();
  if (!FBarControl || !FBarControl->HandleAllocated()) return 0;
  RECT Client;
  GetClientRect(FBarControl->GetHandle(), &Client);
  int Count = 0;
  for (TdxBarItemLink* L : FShown) {
    RECT R = L->GetItemRect(), Both;
    // A link lies wholly inside if its intersection with the client area is the link's own
    // rectangle.
    if (IsRectEmpty(&R) || !IntersectRect(&Both, &R, &Client) || !EqualRect(&Both, &R)) break;
    ++Count;
  }
  return Count;
}

namespace {
bool Selectable(TdxBarItemLink* L) { return L->GetControl() && L->GetControl()->CanSelect(); }
}  // namespace

// Walks forward from Link, wraps at the end and tries Link itself last. With AnyLink the first
// link met is taken, selectable or not; a null Link gives the first selectable one in either case.
TdxBarItemLink* TdxBarItemLinks::NextSelectableLink(TdxBarItemLink* Link, bool AnyLink) const {
  int Count = FittingShownCount();
  if (Count == 0) return nullptr;
  if (!Link) return FirstSelectableLink();
  int Start = IndexOfShown(Link);
  for (int Step = 1; Step <= Count; ++Step) {
    // With four links and Start 3, the first step gives (3 + 1 + 4) % 4 = 0. A link that is not
    // shown has Start -1, and its search begins at 0.
    TdxBarItemLink* L = FShown[static_cast<size_t>((Start + Step + Count) % Count)];
    if (AnyLink || Selectable(L)) return L;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::PrevSelectableLink(TdxBarItemLink* Link, bool AnyLink) const {
  int Count = FittingShownCount();
  if (Count == 0) return nullptr;
  if (!Link) return LastSelectableLink();
  int Start = IndexOfShown(Link);
  if (Start < 0) Start = 0;
  for (int Step = 1; Step <= Count; ++Step) {
    // The remainder of a negative number is negative in C++, so Count is added before the second
    // remainder: from 0 with four links, -1 becomes 3, the last.
    TdxBarItemLink* L = FShown[static_cast<size_t>(((Start - Step) % Count + Count) % Count)];
    if (AnyLink || Selectable(L)) return L;
  }
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::FirstSelectableLink() const {
  int Count = FittingShownCount();
  for (int I = 0; I < Count; ++I)
    if (Selectable(FShown[static_cast<size_t>(I)])) return FShown[static_cast<size_t>(I)];
  return nullptr;
}

TdxBarItemLink* TdxBarItemLinks::LastSelectableLink() const {
  for (int I = FittingShownCount() - 1; I >= 0; --I)
    if (Selectable(FShown[static_cast<size_t>(I)])) return FShown[static_cast<size_t>(I)];
  return nullptr;
}

// Menus are shortened just if the whole chain of parents allows it; one parent that shows its
// links in full makes its submenus do the same.
bool TdxBarItemLinks::UsesRecentItems() const {
  if (!FBarManager || FBarManager->GetEffectiveStyle() == bmsStandard || !FRecentModeAllowed) return false;
  TdxBarItemLinks* Parent = ParentLinks();
  return !Parent || Parent->UsesRecentItems();
}

void TdxBarItemLinks::SetRecentLinkLimit(int Limit) {
  // One earlier limit is remembered, so calls have to alternate with RestoreRecentLinkLimit; a
  // second call in a row overwrites the value to return to.
  FSavedRecentLinkLimit = FRecentLinkLimit;
  FRecentLinkLimit = UsesRecentItems() ? Limit : -1;
  RefreshLinkLists();
}

void TdxBarItemLinks::RestoreRecentLinkLimit() {
  FRecentLinkLimit = FSavedRecentLinkLimit;
  RefreshLinkLists();
}

// Works out how many links a shortened menu shows, as a limit for SetRecentLinkLimit; -1 means
// that shortening does not apply or would leave nothing out.
int TdxBarItemLinks::CalcRecentLinkCount() const {
  if (!UsesRecentItems()) return -1;
  int E = EligibleLinkCount();
  if (E == 0) return -1;
  int Min = FEligible.front()->GetUseCount(), Max = Min;
  for (TdxBarItemLink* L : FEligible) {
    Min = std::min(Min, L->GetUseCount());
    Max = std::max(Max, L->GetUseCount());
  }
  int Percents = FBarManager ? FBarManager->GetMostRecentItemsPercents() : 95;
  // The threshold lies between the lowest and the highest count. For counts of 0, 10 and 100 and
  // 95 percent it is 0 + 100 * 5 / 100 = 5, so a higher percentage shows more links.
  int Threshold = Min + MulDiv(Max - Min, 100 - Percents, 100);
  // Positions E-1 down to 0 of the recent order of the eligible links: the recent
  // list also holds hidden links, which must not shorten the menu.
  std::vector<TdxBarItemLink*> Recent;
  for (TdxBarItemLink* L : FRecent)
    if (IndexOfEligible(L) >= 0) Recent.push_back(L);
  for (int P = static_cast<int>(Recent.size()) - 1; P >= 0; --P) {
    TdxBarItemLink* L = Recent[static_cast<size_t>(P)];
    // The search starts at the least recent link and stops at the first that reaches the
    // threshold; those before it are shown too, whatever their counts. With the counts above in
    // the order 100, 10, 0 it stops at position 1 and returns 2. If the last one qualifies, the
    // result is -1.
    if (L->GetUseCount() >= Threshold && L->GetOwnerLinks() == this) return P + 1 == E ? -1 : P + 1;
  }
  return 0;
}

int TdxBarItemLinks::RecentIndexOf(const TdxBarItemLink* Link) const {
  auto It = std::find(FRecent.begin(), FRecent.end(), Link);
  return It == FRecent.end() ? -1 : static_cast<int>(It - FRecent.begin());
}

// Index is the final position: the link is taken out first, and the index is then limited to what
// remains. The shown links are not rebuilt here.
void TdxBarItemLinks::MoveInRecentList(TdxBarItemLink* Link, int Index) {
  int Current = RecentIndexOf(Link);
  if (Current < 0) return;
  FRecent.erase(FRecent.begin() + Current);
  Index = std::clamp(Index, 0, static_cast<int>(FRecent.size()));
  FRecent.insert(FRecent.begin() + Index, Link);
}

void TdxBarItemLinks::ApplyLoadedUsage(bool RestoreVisible) {
  // Recently used links go to the front as they are reset, so going backwards leaves them in
  // collection order.
  for (int I = GetCount() - 1; I >= 0; --I)
    if (GetLink(I)->GetItem()) GetLink(I)->ResetUsage();
  // This must come before the positions are restored, since a change of visibility moves the link
  // in the recent order.
  if (RestoreVisible)
    for (int I = 0; I < GetCount(); ++I) GetLink(I)->SetVisible(GetLink(I)->GetLoadedVisible());
  // Positions are filled from the front, so a link placed later does not shift those before it.
  // With loaded indices A = 1 and B = 0, B is placed first and A behind it.
  for (int Position = 0; Position < GetCount(); ++Position)
    for (int I = 0; I < GetCount(); ++I) {
      TdxBarItemLink* L = GetLink(I);
      if (L->GetLoadedRecentIndex() != Position) continue;
      L->SetUseCount(L->GetLoadedUseCount());
      MoveInRecentList(L, Position);
      // Used up, so a later call does not move the link back to its old place.
      L->SetLoadedRecentIndex(-1);
    }
  RefreshLinkLists();
  if (FBarControl) FBarControl->CreateItemControls();
}

// Brings the eligible links to the front of the recent order and keeps their order among
// themselves. With x and y not eligible, A, x, B, y, C becomes A, B, C, x, y. Free is the place
// for the next eligible link.
void TdxBarItemLinks::PackRecentList() {
  size_t Free = 0;
  while (Free < FRecent.size() && IndexOfEligible(FRecent[Free]) >= 0) ++Free;
  for (size_t I = Free + 1; I < FRecent.size(); ++I) {
    if (IndexOfEligible(FRecent[I]) < 0) continue;
    TdxBarItemLink* L = FRecent[I];
    FRecent.erase(FRecent.begin() + static_cast<std::ptrdiff_t>(I));
    FRecent.insert(FRecent.begin() + static_cast<std::ptrdiff_t>(Free), L);
    ++Free;
  }
}

void TdxBarItemLinks::ResolveLoadedLinks() {
  for (int I = GetCount() - 1; I >= 0; --I) GetLink(I)->ResolveLoadedItem();
  // The names must be resolved first, because usage is reset just for links that have an item.
  ApplyLoadedUsage(true);
}

// Returns the present window if there is one, so callers can ask repeatedly. Without an owner to
// make one the result is null.
TCustomdxBarControl* TdxBarItemLinks::CreateBarControl() {
  if (FBarControl || !FOwner) return FBarControl;
  FBarControl = FOwner->CreateBarControl();
  if (FBarControl) FBarControl->AssignItemLinks(this);
  return FBarControl;
}

void TdxBarItemLinks::DestroyBarControl() {
  // A menu still open closes as any menu does before it goes (an item freed
  // while its menu shows): its opener and the windows it was opened from hear of
  // it and let go of it.
  if (TCustomdxBarControl* Open = FBarControl;
      Open && !Open->IsBeingDestroyed() && Open->HandleAllocated() && IsWindowVisible(Open->GetHandle()))
    Open->CloseBar();
  // Read again, in case closing the menu has already changed the field.
  TCustomdxBarControl* Window = FBarControl;
  FBarControl = nullptr;
  if (Window) {
    Window->DestroyItemControls();
    // The window lets go of the links before it is freed, so its destruction does not reach back
    // to them.
    Window->AssignItemLinks(nullptr);
    Free(Window);
  }
}

// The parent is found through the windows, so inherited options and the recent mode follow a
// parent just while this menu has its window.
TdxBarItemLinks* TdxBarItemLinks::ParentLinks() const {
  TCustomdxBarControl* Parent = FBarControl ? FBarControl->GetParentBar() : nullptr;
  return Parent ? Parent->GetItemLinks() : nullptr;
}

// Links without an owner accept any item. On refusal, Text is the message that SetItem throws.
bool TdxBarItemLinks::CanContainItem(TdxBarItem* Item, std::string& Text) {
  Text.clear();
  return !FOwner || FOwner->CanContainItem(Item, Text);
}

// Searches the submenus in depth for Owner. A link whose item owns links is compared first and
// then followed into its own links.
bool TdxBarItemLinks::LeadsToOwner(IdxBarLinksOwner* Owner) const {
  if (Owner && Owner->GetItemLinks() == this) return true;

  for (int I = 0; I < GetCount(); ++I) {
    auto* LinkOwner = dynamic_cast<IdxBarLinksOwner*>(GetLink(I)->GetItem());
    if (!LinkOwner) continue;
    if (LinkOwner == Owner) return true;
    if (TdxBarItemLinks* Inner = LinkOwner->GetItemLinks(); Inner && Inner != this && Inner->LeadsToOwner(Owner))
      return true;
  }
  return false;
}

bool TdxBarItemLinks::HandleShortCut(TShortCut ShortCut) {
  if (ShortCut == 0) return false;
  // Actions are brought up to date first, because whether an item answers can depend on the state
  // its action gives it.
  UpdateActions();
  // A copy, as the command that runs may rebuild the list. Present links are asked, so a shortcut
  // works even if the link itself is hidden, provided its item is visible.
  std::vector<TdxBarItemLink*> Present = FPresent;
  for (TdxBarItemLink* L : Present)
    if (L->GetItem() && L->GetItem()->HandleShortCut(ShortCut)) return true;
  return false;
}

TdxBarItemLink* TdxBarItemLinks::FindLinkByAccelerator(WORD Key, TShiftState Shift, TdxBarItemLink* StartLink) {
  // Alt is held to reach the accelerators, while MatchesAccelerator compares the modifiers
  // exactly, so it has to be taken out.
  Shift.Exclude(ssAlt);
  return FindAccelLink(Key, Shift, StartLink);
}

// The plain collection has no accelerators; the two descendants below search in their own ways.
TdxBarItemLink* TdxBarItemLinks::FindAccelLink(WORD Key, TShiftState Shift, TdxBarItemLink* StartLink) {
  (void)Key, (void)Shift, (void)StartLink;
  return nullptr;
}

// On a bar just selectable links that fit are searched, beginning behind StartLink, so pressing
// the key again moves on to the next match. StartLink itself is tried last.
TdxBarItemLink* TdxBarControlItemLinks::FindAccelLink(WORD Key, TShiftState Shift, TdxBarItemLink* StartLink) {
  TCustomdxBarControl* Window = GetBarControl();
  if (!Window || !Window->HandleAllocated() || !IsWindowVisible(Window->GetHandle())) return nullptr;
  TdxBarItemLink* L = StartLink;
  for (int Step = 0; Step < ShownLinkCount(); ++Step) {
    L = NextSelectableLink(L, false);
    if (!L) return nullptr;
    if (L->GetItem()->IsEnterable(L) && L->MatchesAccelerator(Key, Shift)) return L;
    if (L == StartLink) break;
  }
  return nullptr;
}

// In a menu the eligible links are searched, so an accelerator also finds a link that the
// shortened menu leaves out. Without StartLink, Start is -1 and the search begins at index 0.
TdxBarItemLink* TdxBarSubMenuControlItemLinks::FindAccelLink(WORD Key, TShiftState Shift, TdxBarItemLink* StartLink) {
  int Count = EligibleLinkCount();
  if (Count == 0) return nullptr;
  int Start = StartLink ? IndexOfEligible(StartLink) : -1;
  for (int Step = 1; Step <= Count; ++Step) {
    TdxBarItemLink* L = GetEligibleLink((Start + Step + Count) % Count);
    if (L->GetItem()->IsEnterable(L) && L->MatchesAccelerator(Key, Shift)) return L;
  }
  return nullptr;
}

void TdxBarItemLinks::SaveLayout(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  int Number = 0;
  for (int I = 0; I < GetCount(); ++I) {
    TdxBarItemLink* L = GetLink(I);
    // Links that could not be found again by name are left out, as are those that exist just for a
    // merge.
    if (!L->GetItem() || L->GetItem()->GetName().empty() || L->GetCreatedFromMergingWith()) continue;
    // The number rises just for saved links, so the sections have no gaps: of five links with one
    // skipped, sections 0 to 3 are written and the count is 4.
    L->SaveLayout(Store, Base, Registry, Number++);
  }
  Store->WriteInteger(Base, "ItemLinkCount", Number);
}

// Replaces the links by the stored ones, except those whose items the manager lists as new, which
// are kept and put back behind their former neighbours.
void TdxBarItemLinks::LoadLayout(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  BeginUpdate();
  std::vector<TdxBarItemLink*> Kept;
  try {
    TStringList* NewItems = FBarManager ? FBarManager->GetNewItems() : nullptr;
    if (NewItems && NewItems->GetCount()) {
      std::string Previous;
      std::vector<TdxBarItemLink*> Dropped;
      for (int I = 0; I < GetCount(); ++I) {
        TdxBarItemLink* L = GetLink(I);
        std::string Name = L->GetItem() ? L->GetItem()->GetName() : std::string();
        if (L->GetItem() && NewItems->IndexOf(Name) >= 0) {
          L->SetCreatedFromMergingWith(nullptr);
          // Remembers the name of the link before this one, as the indices are worthless once the
          // stored links are in.
          L->SetPrevItemName(Previous);
          Kept.push_back(L);
        } else {
          Dropped.push_back(L);
        }
        Previous = Name;
      }
      // Freed after the loop, since freeing a link shortens the collection being walked.
      for (TdxBarItemLink* L : Dropped) Free(L);
    } else {
      Clear();
    }
    // Going from the last section to the first and inserting at 0 brings the links into stored
    // order, with the kept ones pushed behind them. A section without a known item leaves no link.
    for (int N = Store->ReadInteger(Base, "ItemLinkCount", 0) - 1; N >= 0; --N) {
      TdxBarItemLink* L = Insert(0);
      if (!L->LoadLayout(Store, Base, Registry, N)) Free(L);
    }
    // The kept links come in their former order, so one that stood behind another kept link finds
    // it already in place.
    for (TdxBarItemLink* L : Kept) {
      if (L->GetPrevItemName().empty()) {
        L->SetIndex(0);
        continue;
      }
      int After = IndexOfItemName(L->GetPrevItemName());
      // The former neighbour is gone, so the link stays behind the stored ones.
      if (After < 0) continue;
      // Moving a link from in front of its neighbour shifts the neighbour down by one. With the
      // neighbour at 1 and the link at 4, the link goes to 2; with the neighbour at 3 and the link
      // at 0, it goes to 3.
      L->SetIndex(After < L->GetIndex() ? After + 1 : After);
    }
  } catch (...) {
    EndUpdate();
    // The links loaded before the failure still have their visibility and usage parked, so these
    // are applied here as well.
    ApplyLoadedUsage(true);
    throw;
  }
  EndUpdate();
  ApplyLoadedUsage(true);
}

void TdxBarItemLinks::LoadUsage(TCustomIniFile* Store, const std::string& Base) {
  // Sections are matched to links by position, and there may be fewer links than stored sections.
  int Count = std::min(Store->ReadInteger(Base, "ItemLinkCount", 0), GetCount());
  for (int I = 0; I < Count; ++I) GetLink(I)->LoadUsage(Store, Base, I);
  // Visibility is not among the values read here, so it is left as it is.
  ApplyLoadedUsage(false);
  PackRecentList();
}

// Takes over the source's links by merge kind: one with a matching caption is merged into the
// submenu found here, the others are added as copies placed by merge order. Items with mkNone are
// skipped.
void TdxBarItemLinks::MergeLinks(TdxBarItemLinks* Source) {
  for (int S = 0; S < Source->GetCount(); ++S) {
    TdxBarItemLink* SrcLink = Source->GetLink(S);
    TdxBarItem* SrcItem = SrcLink->GetItem();
    if (!SrcItem || SrcItem->GetMergeKind() == mkNone) continue;
    int Target = -1;
    if (SrcItem->GetMergeKind() == mkMergeByCaption)
      for (int I = 0; I < GetCount(); ++I) {
        TdxBarItem* Item = GetLink(I)->GetItem();
        if (Item && Item->GetMergeKind() == mkMergeByCaption &&
            GetLink(I)->GetEffectiveCaption() == SrcLink->GetEffectiveCaption() && Item->CanMergeWith(SrcItem))
          Target = I;
      }
    TdxBarItemMergeKind Kind = mkMergeByCaption;
    int Position = Target;
    if (Target < 0) {
      Kind = mkAdd;
      Position = 0;
      int BestOrder = -1;
      for (int I = 0; I < GetCount(); ++I) {
        TdxBarItem* Item = GetLink(I)->GetItem();
        // Finds the place behind the last link with the highest order not above the source's. For
        // orders 0, 10, 20 and a source of 10, Position goes to 1 and then 2, between 10 and 20.
        // If none fits, it stays 0.
        if (Item && Item->GetMergeOrder() <= SrcItem->GetMergeOrder() && Item->GetMergeOrder() >= BestOrder) {
          BestOrder = Item->GetMergeOrder();
          Position = I + 1;
        }
      }
    }
    if (FBarManager) FBarManager->DoMergeItemLink(this, Source, SrcLink, Kind, Position);
    // The manager's call can change the kind and the position, so both are checked again; a
    // negative position leaves the link out.
    if (Position < 0) continue;
    if (Kind == mkMergeByCaption) {
      if (Position >= GetCount() || !GetLink(Position)->GetItem() ||
          !GetLink(Position)->GetItem()->CanMergeWith(SrcItem))
        continue;
      TdxBarItemLinks* Into = GetLink(Position)->GetItem()->GetItemLinks();
      if (Into && SrcItem->GetItemLinks()) Into->MergeLinks(SrcItem->GetItemLinks());
    } else if (Kind == mkAdd) {
      if (Position > GetCount()) continue;
      TdxBarItemLink* L = Insert(Position);
      L->Assign(SrcLink);
    }
  }
}

void TdxBarItemLinks::RemoveMergedLinks(TdxBar* Bar) {
  // Backwards, because freeing a link moves the later ones down.
  for (int I = GetCount() - 1; I >= 0; --I) {
    TdxBarItemLink* L = GetLink(I);
    // A null Bar removes the merged links of every bar. Links that were there before are kept, but
    // their submenus are searched, as MergeLinks also adds links inside them.
    if (L->GetCreatedFromMergingWith() && (!Bar || L->GetCreatedFromMergingWith() == Bar))
      Free(L);
    else if (L->GetItem() && L->GetItem()->GetItemLinks())
      L->GetItem()->GetItemLinks()->RemoveMergedLinks(Bar);
  }
}

void TdxBarItemLinks::NotifyChanged() {
  if (!FBarManager) return;
  // A popup menu is a component of its own on a form, so the designer of that form is told of the
  // change rather than the manager.
  if (auto* Menu = dynamic_cast<TdxBarCustomPopupMenu*>(GetOwnerComponent())) {
    if (TdxBarDesignController* D = BarDesignControllerInstance())
      D->NotifyDesignerModified(dynamic_cast<TCustomForm*>(Menu->GetOwner()));
    return;
  }
  FBarManager->NotifyModified();
}

// Item is null for a change of the whole collection, such as the end of an update; then the lists
// and the window are rebuilt. A change of one link raises just the manager's event.
void TdxBarItemLinks::Update(TCollectionItem* Item) {
  if (!Item) RefreshLinkLists();
  TComponent* Owner = GetOwnerComponent();
  // An owner being destroyed gets fresh lists, but nobody is notified any more.
  if (Owner && Owner->GetComponentState().Contains(csDestroying)) return;
  TCollection::Update(Item);
  if (!FInternal) NotifyChanged();
  if (Item) {
    if (FBarManager && !FBarManager->IsLoading()) FBarManager->DoItemLinkChange(static_cast<TdxBarItemLink*>(Item));
    return;
  }
  if (FBarControl && FBarControl->GetEnabled()) FBarControl->Rebuild();
  OnChange(this);
}
