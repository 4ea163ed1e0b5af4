/*
 * Implements the data model of the navigation bar: groups and items, the links that place an item
 * in a group, their options, the link from an item to an action, and the panel a group can host.
 * Most setters return early on an equal value, store the new one and report it through
 * NotifyChanged. Groups, links, items and panels point at each other with raw pointers, so
 * destruction and free notifications must clear both ends. While a form loads, some setters only
 * store their value, and the Loaded and ReadState methods finish the work once the related objects
 * exist.
 */
#include "suite/navbar/NavBarCollections.h"

#include <algorithm>
#include <functional>

#include "framework/ClassRegistry.h"
#include "framework/Format.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteException.h"
#include "suite/navbar/NavBar.h"
#include "suite/navbar/NavBarAccessibility.h"
#include "suite/navbar/NavBarConsts.h"
#include "suite/navbar/NavBarNavPaneController.h"
#include "suite/navbar/NavBarNavPanePainter.h"
#include "suite/navbar/NavBarNavPaneViewInfo.h"
#include "suite/navbar/NavBarPainter.h"
#include "suite/navbar/NavBarViewInfo.h"

namespace {
// The style slots of a group or an item under their shortcut names, in slot order.
template <class C>
void PublishStyleShortcuts(TPublisher<C>& P, std::initializer_list<const char*> Names) {
  // The position of a name in the list is its slot number, so for a group "StyleBackground"
  // reaches slot 0 and "StyleControl" slot 1. The lambdas capture Index by value: each accessor
  // keeps its own slot, where a reference would point at a local variable that is gone when the
  // accessor runs.
  int Index = 0;
  for (const char* Name : Names) {
    P.Component(
         Name, [Index](C* E) { return E->GetStyle(Index); },
         [Index](C* E, TdxNavBarStyleItem* V) { E->SetStyle(Index, V); })
        .Stored(false);
    ++Index;
  }
}
}  // namespace

// ---- TdxNavBarCustomItem

TdxCustomNavBar* TdxNavBarCustomItem::GetNavBar() const {
  // Gives null for an element outside a collection or in a collection whose parent is not a
  // navigation bar, so callers have to test the result.
  return GetCollection() ? dynamic_cast<TdxCustomNavBar*>(GetCollection()->GetParentComponent()) : nullptr;
}

void TdxNavBarCustomItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  NotifyChanged(false);
}

void TdxNavBarCustomItem::SetLargeImageIndex(int Value) {
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  NotifyChanged(false);
}

void TdxNavBarCustomItem::SetSmallImageIndex(int Value) {
  if (FSmallImageIndex == Value) return;
  FSmallImageIndex = Value;
  NotifyChanged(false);
}

void TdxNavBarCustomItem::DoSetVisible(bool Value) {
  FVisible = Value;
  NotifyChanged(true);
}

// Caption and hint are not copied at this level; the group and item versions of Assign copy them
// after or around this call.
void TdxNavBarCustomItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarCustomItem*>(Source);
  if (!S) {
    TdxNavBarComponentCollectionItem::Assign(Source);
    return;
  }
  SetLargeImageIndex(S->GetLargeImageIndex());
  SetSmallImageIndex(S->GetSmallImageIndex());
  SetVisible(S->GetVisible());
}

void TdxNavBarCustomItem::SetName(const std::string& NewName) {
  // A caption equal to the old name counts as not customised and follows a rename: with name and
  // caption both "Group1", renaming to "Mail" changes both, while a caption "Inbox" stays. The
  // test must precede the inherited call, which replaces the name it compares with. During loading
  // the caption is left alone.
  bool Follow = !IsLoading() && FCaption == GetName();
  TdxNavBarComponentCollectionItem::SetName(NewName);
  if (Follow) SetCaption(NewName);
}

SONVELT_PUBLISHED(TdxNavBarCustomItem, P) {
  P.String("Caption", &TdxNavBarCustomItem::GetCaption, &TdxNavBarCustomItem::SetCaption);
  P.String("Hint", &TdxNavBarCustomItem::GetHint, &TdxNavBarCustomItem::SetHint);
  P.Integer("LargeImageIndex", &TdxNavBarCustomItem::GetLargeImageIndex, &TdxNavBarCustomItem::SetLargeImageIndex)
      .Default(-1);
  P.Integer("SmallImageIndex", &TdxNavBarCustomItem::GetSmallImageIndex, &TdxNavBarCustomItem::SetSmallImageIndex)
      .Default(-1);
  P.Boolean("Visible", &TdxNavBarCustomItem::GetVisible, &TdxNavBarCustomItem::SetVisible).Default(true);
}

// ---- links

void TdxNavBarItemLink::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  // For a link made by CreateLink this runs before SetItem has been called, so whoever hears of
  // the new link here must cope with a link that has no item yet.
  if (TdxNavBarGroup* G = Group()) G->LinksChanged(this);
}

void TdxNavBarItemLink::BeforeDestruction() {
  ReleaseNavBarAccessibilityHelper(FAccessibilityHelper);
  // The group is fetched once, up front, because Group() goes through the owning collection and
  // the pointer is still needed after the inherited call at the end.
  TdxNavBarGroup* G = Group();
  if (G) {
    G->ForgetSelectedLink(this);
    // The group's selection and the bar are told while the link is still intact, so they can drop
    // their references before the item pointer is cleared.
    if (TdxCustomNavBar* Bar = G->GetNavBar()) Bar->LinkRemoving(this);
  }
  if (FItem) FItem->RemoveFreeNotification(G);
  FItem = nullptr;
  TCollectionItem::BeforeDestruction();
  // Null is passed because the link is on its way out and must not be handed to listeners. A group
  // that is itself being destroyed is skipped, since nothing is left to lay out.
  if (G && !G->IsDestroying()) G->LinksChanged(nullptr);
}

void TdxNavBarItemLink::SetItem(TdxNavBarItem* Value) {
  if (FItem == Value) return;
  FItem = Value;
  if (TdxNavBarGroup* G = Group()) {
    // Registers the group, not the link, for the item's destruction: a link is no component and
    // cannot receive the notification. The group then removes its links to that item in
    // Notification.
    if (Value) Value->FreeNotification(G);
    G->NotifyChanged(true);
  }
}

TdxNavBarGroup* TdxNavBarItemLink::Group() const {
  auto* Links = dynamic_cast<TdxNavBarItemLinks*>(GetCollection());
  return Links ? Links->GetGroup() : nullptr;
}

// A link without an item counts as disabled.
bool TdxNavBarItemLink::IsEnabled() const { return FItem && FItem->IsEnabled(); }

bool TdxNavBarItemLink::IsSelected() const {
  TdxNavBarGroup* G = Group();
  return G && G->GetSelectedLink() == this;
}

void TdxNavBarItemLink::SetSelected(bool Value) {
  TdxNavBarGroup* G = Group();
  // The comparison with the current state matters for false: clearing a link that is not selected
  // must not reset the group's index to -1 and so deselect another link.
  if (Value == IsSelected() || !G || G->IsDestroying()) return;
  G->SetSelectedLinkIndex(Value ? GetIndex() : -1);
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarItemLink::GetAccessibilityHelper() {
  TdxNavBarGroup* G = Group();
  TdxCustomNavBar* Bar = G ? G->GetNavBar() : nullptr;
  // The helper is made on first request and then kept. Without a bar none is made and the result
  // is null, so a later call can still succeed once the link's group belongs to a bar.
  if (!FAccessibilityHelper && Bar)
    FAccessibilityHelper = ObtainNavBarAccessibilityHelper(TdxNavBarItemLinkAccessibilityHelper::Create(this, Bar));
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

// Returns the helper only if one has been requested before, so asking does not create it.
TdxNavBarCustomAccessibilityHelper* TdxNavBarItemLink::ExistingAccessibilityHelper() const {
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

void TdxNavBarItemLink::UpdateItemAction() {
  if (FItem && FItem->GetActionLink()) FItem->GetActionLink()->Update();
}

void TdxNavBarItemLink::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarItemLink*>(Source);
  if (!S) {
    TCollectionItem::Assign(Source);
    return;
  }
  FData = S->FData;
  SetItem(S->FItem);
}

SONVELT_PUBLISHED(TdxNavBarItemLink, P) {
  P.Component("Item", &TdxNavBarItemLink::GetItem, &TdxNavBarItemLink::SetItem);
}

TdxNavBarItemLinks::TdxNavBarItemLinks(TdxNavBarGroup* Group)
    : TOwnedCollection(Group, TdxNavBarItemLink::StaticClass()), FGroup(Group) {}

void TdxNavBarItemLinks::Update(TCollectionItem* Item) {
  // A null Item means the collection as a whole changed, and that is passed on as true; a change
  // to one link passes false. A dying group is not notified.
  if (!FGroup->IsDestroying()) FGroup->NotifyChanged(Item == nullptr);
}

// ---- group options

TdxNavBarGroupExpansionOptions::TdxNavBarGroupExpansionOptions(TdxNavBarGroup* AGroup)
    : TcxOwnedPersistent(AGroup), FGroup(AGroup) {}

void TdxNavBarGroupExpansionOptions::SetExpanded(bool Value) {
  if (FExpanded == Value) return;
  FExpanded = Value;
  // The state is stored and the change reported before the event is raised, so a handler of
  // OnExpanded or OnCollapsed that reads Expanded gets the new value.
  FGroup->NotifyChanged(true);
  if (Value)
    FGroup->DoExpanded();
  else
    FGroup->DoCollapsed();
}

void TdxNavBarGroupExpansionOptions::SetShowExpandButton(bool Value) {
  if (FShowExpandButton == Value) return;
  FShowExpandButton = Value;
  FGroup->NotifyChanged(false);
}

void TdxNavBarGroupExpansionOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarGroupExpansionOptions*>(Source);
  if (!S) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  // Copied straight into the field, while the next two go through their setters and so notify; a
  // differing Expanded also raises the group's expand or collapse event.
  FExpandable = S->FExpandable;
  SetExpanded(S->FExpanded);
  SetShowExpandButton(S->FShowExpandButton);
}

SONVELT_PUBLISHED(TdxNavBarGroupExpansionOptions, P) {
  P.Boolean("Expandable", &TdxNavBarGroupExpansionOptions::GetExpandable,
            &TdxNavBarGroupExpansionOptions::SetExpandable)
      .Default(true);
  P.Boolean("Expanded", &TdxNavBarGroupExpansionOptions::GetExpanded, &TdxNavBarGroupExpansionOptions::SetExpanded)
      .Default(true);
  P.Boolean("ShowExpandButton", &TdxNavBarGroupExpansionOptions::GetShowExpandButton,
            &TdxNavBarGroupExpansionOptions::SetShowExpandButton)
      .Default(true);
}

TdxNavBarGroupControlOptions::TdxNavBarGroupControlOptions(TdxNavBarGroup* AGroup)
    : TcxOwnedPersistent(AGroup), FGroup(AGroup) {}

void TdxNavBarGroupControlOptions::SetAllowControlResizing(bool Value) {
  FAllowControlResizing = Value;
  FGroup->NotifyChanged(true);
}

void TdxNavBarGroupControlOptions::SetShowControl(bool Value) {
  FShowControl = Value;
  // Showing a control implies having one, so turning this on switches UseControl on and builds the
  // panel. During loading the flag is only stored, as the panel comes from the form and binds
  // itself in ReadState.
  if (Value && !FUseControl && !FGroup->IsLoading()) {
    FUseControl = true;
    FGroup->BuildGroupControl();
  }
  FGroup->NotifyChanged(true);
}

void TdxNavBarGroupControlOptions::SetUseControl(bool Value) {
  FUseControl = Value;
  if (!FGroup->IsLoading()) {
    // Outside loading ShowControl follows UseControl in both directions: switching on builds and
    // shows the panel, switching off frees it and hides it. Code that wants a hidden panel has to
    // set ShowControl after this.
    FShowControl = Value;
    if (Value)
      FGroup->BuildGroupControl();
    else
      FGroup->DiscardGroupControl();
  }
  FGroup->NotifyChanged(true);
}

void TdxNavBarGroupControlOptions::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarGroupControlOptions*>(Source);
  if (!S) {
    TcxOwnedPersistent::Assign(Source);
    return;
  }
  SetAllowControlResizing(S->FAllowControlResizing);
  // Must come before SetShowControl because it overwrites the show flag. With a source that uses a
  // control but hides it, this call sets both flags to true and the next one puts the show flag
  // back to false.
  SetUseControl(S->FUseControl);
  SetShowControl(S->FShowControl);
}

SONVELT_PUBLISHED(TdxNavBarGroupControlOptions, P) {
  P.Boolean("AllowControlResizing", &TdxNavBarGroupControlOptions::GetAllowControlResizing,
            &TdxNavBarGroupControlOptions::SetAllowControlResizing)
      .Default(false);
  P.Boolean("ShowControl", &TdxNavBarGroupControlOptions::GetShowControl, &TdxNavBarGroupControlOptions::SetShowControl)
      .Default(false);
  P.Boolean("UseControl", &TdxNavBarGroupControlOptions::GetUseControl, &TdxNavBarGroupControlOptions::SetUseControl)
      .Default(false);
}

// ---- groups

TdxNavBarGroup::TdxNavBarGroup(TComponent* AOwner)
    : TdxNavBarCustomItem(AOwner),
      FLinks(TdxNavBarItemLinks::Create(this)),
      FOptionsExpansion(TdxNavBarGroupExpansionOptions::Create(this)),
      FOptionsGroupControl(TdxNavBarGroupControlOptions::Create(this)),
      FCustomStyles(TdxNavBarGroupCustomStyles::Create(this)) {
  // Hooked up only after the members above are built, since the handler calls back into the group.
  FCustomStyles->OnChange = TdxNavBarStyleChangeEvent(this, &TdxNavBarGroup::StylesChanged);
}

TdxNavBarGroup::~TdxNavBarGroup() {
  // Styles and links are released here explicitly, because a link calls back into its group while
  // it is destroyed and needs the group's other members to be alive.
  FCustomStyles.reset();
  FLinks.reset();
}

void TdxNavBarGroup::BeforeDestruction() {
  ReleaseNavBarAccessibilityHelper(FCaptionPanelHelper);
  ReleaseNavBarAccessibilityHelper(FLinkContainerHelper);
  ReleaseNavBarAccessibilityHelper(FAccessibilityHelper);
  TdxNavBarCustomItem::BeforeDestruction();
  DiscardGroupControl();
  // Assigned directly and not through SetSelectedLinkIndex, so a group being destroyed sends no
  // change notice and raises no selection event.
  FSelectedLink = nullptr;
}

void TdxNavBarGroup::StylesChanged(TObject*, int) { NotifyChanged(true); }

void TdxNavBarGroup::Assign(TPersistent* Source) {
  TdxNavBarCustomItem::Assign(Source);
  if (auto* S = dynamic_cast<TdxNavBarGroup*>(Source)) {
    SetCaption(S->GetCaption());
    SetHint(S->GetHint());
    FOptionsExpansion->Assign(S->FOptionsExpansion.get());
    SetLinksUseSmallImages(S->FLinksUseSmallImages);
    SetShowAsIconView(S->FShowAsIconView);
    SetUseSmallImages(S->FUseSmallImages);
    SetAlign(S->FAlign);
  }
}

void TdxNavBarGroup::SetName(const std::string& NewName) {
  std::string Old = GetName();
  TdxNavBarCustomItem::SetName(NewName);
  // At design time a panel whose name starts with the group's old name is renamed along with it,
  // keeping the rest: "Group1Control" becomes "MailControl" when "Group1" becomes "Mail". An empty
  // old name is excluded because it would match as a prefix of any name.
  if (FControl && GetComponentState().Contains(csDesigning) && !Old.empty() && FControl->GetName().rfind(Old, 0) == 0) {
    try {
      FControl->SetName(NewName + FControl->GetName().substr(Old.size()));
    } catch (...) {
    }
  }
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarGroup::GetAccessibilityHelper() {
  if (!FAccessibilityHelper && GetNavBar())
    FAccessibilityHelper =
        ObtainNavBarAccessibilityHelper(TdxNavBarGroupAccessibilityHelper::Create(this, GetNavBar()));
  return FAccessibilityHelper ? FAccessibilityHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarGroup::GetCaptionPanelAccessibilityHelper() {
  if (!FCaptionPanelHelper && GetNavBar())
    FCaptionPanelHelper =
        ObtainNavBarAccessibilityHelper(TdxNavBarGroupCaptionPanelAccessibilityHelper::Create(this, GetNavBar()));
  return FCaptionPanelHelper ? FCaptionPanelHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarGroup::GetLinkContainerAccessibilityHelper() {
  if (!FLinkContainerHelper && GetNavBar())
    FLinkContainerHelper =
        ObtainNavBarAccessibilityHelper(TdxNavBarItemLinkContainerAccessibilityHelper::Create(this, GetNavBar()));
  return FLinkContainerHelper ? FLinkContainerHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarCustomAccessibilityHelper* TdxNavBarGroup::ExistingCaptionPanelAccessibilityHelper() const {
  return FCaptionPanelHelper ? FCaptionPanelHelper->GetNavBarHelper() : nullptr;
}

TdxNavBarItemLink* TdxNavBarGroup::CreateLink(TdxNavBarItem* Item) {
  TComponent* MyBar = GetCollection() ? GetCollection()->GetParentComponent() : nullptr;
  TComponent* ItemBar = Item && Item->GetCollection() ? Item->GetCollection()->GetParentComponent() : nullptr;
  // Checked before the link is added, so a refused call leaves the group unchanged. A null item is
  // refused too, with an empty name in the message.
  if (!Item || MyBar != ItemBar)
    throw EdxException(
        Format(ResolveResourceString(sdxLinkToItemOfOtherBar), {Item ? Item->GetName() : std::string(), GetName()}));
  TdxNavBarItemLink* Link = FLinks->Add();
  Link->SetItem(Item);
  return Link;
}

void TdxNavBarGroup::RemoveLink(int Index) { FLinks->Delete(Index); }

void TdxNavBarGroup::RemoveLinks(TdxNavBarItem* Item) {
  int I = 0;
  // The index advances only when nothing is deleted, because the next link moves into the freed
  // place. With links to X, X, Y, removing X deletes at 0 twice and then steps past Y; a plain
  // counting loop would miss the second X.
  while (I < LinkCount()) {
    if (Links(I)->GetItem() == Item)
      FLinks->Delete(I);
    else
      ++I;
  }
}

void TdxNavBarGroup::ClearLinks() { FLinks->Clear(); }

void TdxNavBarGroup::LinksChanged(TdxNavBarItemLink* Link) {
  if (auto* Groups = dynamic_cast<TdxNavBarGroups*>(GetCollection())) Groups->DoLinksChange(Link);
  // Setting the index to its own value looks idle but clamps it to the new link count. With five
  // links and top index 4, removing one leaves the last index at 3, and the setter moves the top
  // there and reports it.
  SetTopVisibleLinkIndex(FTopVisibleLinkIndex);
}

void TdxNavBarGroup::SetAlign(TcxTopBottom Value) {
  // Anything other than vaBottom is turned into vaTop before the comparison, so FAlign holds one
  // of these two values and an odd value on a top-aligned group causes no notice.
  if (Value != vaBottom) Value = vaTop;
  if (FAlign == Value) return;
  FAlign = Value;
  NotifyChanged(true);
}

// Generates a setter that ignores equal values and reports a change with false. A flag that has to
// do more when it changes needs a handwritten setter instead.
#define DX_GROUP_FLAG(Name, Field)             \
  void TdxNavBarGroup::Set##Name(bool Value) { \
    if (Field == Value) return;                \
    Field = Value;                             \
    NotifyChanged(false);                      \
  }
DX_GROUP_FLAG(LinksUseSmallImages, FLinksUseSmallImages)
DX_GROUP_FLAG(ShowAsIconView, FShowAsIconView)
DX_GROUP_FLAG(ShowCaption, FShowCaption)
DX_GROUP_FLAG(UseSmallImages, FUseSmallImages)
#undef DX_GROUP_FLAG

int TdxNavBarGroup::GetSelectedLinkIndex() const {
  // While loading, the index read from the form is returned, since the selected link may not have
  // been resolved yet.
  if (IsLoading()) return FLoadedSelectedLinkIndex;
  return FSelectedLink ? FSelectedLink->GetIndex() : -1;
}

void TdxNavBarGroup::SetSelectedLinkIndex(int Value) {
  // The links an index refers to may not be read yet, so the number is set aside without a range
  // check. Loaded passes it to this setter again, and only then is it checked and turned into a
  // link.
  if (IsLoading()) {
    FLoadedSelectedLinkIndex = Value;
    return;
  }
  TdxCustomNavBar* Bar = GetNavBar();
  // Out-of-range values are adjusted, not refused. With three links 7 becomes 2 and -5 becomes -1;
  // in an empty group every value ends as -1. A bar that forbids selecting links forces -1 as
  // well.
  if (Value < -1 || (Bar && !Bar->GetAllowSelectLinks())) Value = -1;
  if (Value > LinkCount() - 1) Value = LinkCount() - 1;
  if (Value == GetSelectedLinkIndex()) return;
  // Where the bar allows one selected link in total, the selection in other groups is cleared
  // first. That is needed only if this group had none: if it already holds the selection,
  // replacing it is enough. It must run before FSelectedLink is set, or the new choice could be
  // cleared with the rest.
  if (Bar && !Bar->GetEachGroupHasSelectedLink() && !FSelectedLink && Value != -1) Bar->DeselectLinks();
  // The link itself is kept and not its number, so the selection stays on the same link when links
  // before it are inserted or removed; GetSelectedLinkIndex derives the current number.
  FSelectedLink = Value == -1 ? nullptr : Links(Value);
  NotifyChanged(false);
  DoSelectedLinkChanged();
}

void TdxNavBarGroup::SetTopVisibleLinkIndex(int Value) {
  if (IsLoading()) {
    FLoadedTopVisibleLinkIndex = Value;
    return;
  }
  // The order of min and max matters for an empty group: the upper bound is then -1, and the outer
  // max brings the result back to 0. With four links, 9 becomes 3.
  Value = std::max(0, std::min(Value, LinkCount() - 1));
  if (Value == FTopVisibleLinkIndex) return;
  FTopVisibleLinkIndex = Value;
  NotifyChanged(false);
  DoTopVisibleLinkChanged();
}

void TdxNavBarGroup::UpdateAction() {
  for (int I = 0; I < LinkCount(); ++I) Links(I)->UpdateItemAction();
}

void TdxNavBarGroup::DoSetVisible(bool Value) {
  FVisible = Value;
  // The panel is shown only when the group is visible and ShowControl is on, so making a group
  // visible again does not reveal a panel that was switched off.
  if (FControl) FControl->SetVisible(Value && GetShowControl());
  NotifyChanged(true);
  if (!IsLoading())
    if (TdxCustomNavBar* Bar = GetNavBar()) Bar->GroupVisibilityChanged(this);
}

void TdxNavBarGroup::Loaded() {
  // The inherited call comes first because it ends the loading state; while that lasts, the index
  // setters below would only store their values again.
  TdxNavBarCustomItem::Loaded();
  // A panel read from the form has bound itself in ReadState by now. If there is none, the use and
  // show flags the form may have set are stored as false, so they do not promise a panel that does
  // not exist.
  if (!FControl) FOptionsGroupControl->StoreControlFlags(false, false);
  SetTopVisibleLinkIndex(FLoadedTopVisibleLinkIndex);
  SetSelectedLinkIndex(FLoadedSelectedLinkIndex);
}

void TdxNavBarGroup::ReadLinks(TReader* Reader) {
  // Takes the collection marker off the stream first; ReadCollection expects to begin at the items
  // behind it.
  Reader->CheckValue(vaCollection);
  Reader->ReadCollection(FLinks.get());
  NotifyChanged(true);
}

void TdxNavBarGroup::WriteLinks(TWriter* Writer) { Writer->WriteCollection(FLinks.get()); }

void TdxNavBarGroup::DefineProperties(TFiler* Filer) {
  TdxNavBarCustomItem::DefineProperties(Filer);
  Filer->DefineProperty("Links", Bind(this, &TdxNavBarGroup::ReadLinks), Bind(this, &TdxNavBarGroup::WriteLinks), true);
}

void TdxNavBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TdxNavBarCustomItem::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Removes every link to the item being destroyed, which keeps the links from holding a dangling
  // item pointer.
  if (auto* Item = dynamic_cast<TdxNavBarItem*>(AComponent)) RemoveLinks(Item);
  if (AComponent == FControl) {
    // Cleared before UseControl is switched off, because that setter ends in DiscardGroupControl,
    // which would otherwise free a panel that is already being destroyed.
    FControl = nullptr;
    FOptionsGroupControl->SetUseControl(false);
  }
}

void TdxNavBarGroup::BuildGroupControl() {
  // Safe to call repeatedly: an existing panel is kept. This is what lets MoveControlTo hand over
  // a panel first and switch UseControl on afterwards without a second one being made.
  if (IsLoading() || FControl || !GetCollection()) return;
  auto* C = TdxNavBarGroupControl::Create(GetOwner());
  // Has to precede SetParent, which throws unless the parent is the bar of the group the panel is
  // bound to.
  C->BindGroup(this);
  if (!GetName().empty()) {
    try {
      C->SetName(GetName() + "Control");
    } catch (...) {
    }
  }
  C->SetParent(GetNavBar());
}

void TdxNavBarGroup::DiscardGroupControl() {
  TdxNavBarGroupControl* C = FControl;
  // Both pointers are cut before the panel is freed, so its BeforeDestruction finds no group and
  // does not call back to switch UseControl off. A panel that is already being destroyed is not
  // freed again.
  FControl = nullptr;
  if (C && !C->GetComponentState().Contains(csDestroying)) {
    C->FGroup = nullptr;
    Free(C);
  }
}

void TdxNavBarGroup::AttachControl(TdxNavBarGroupControl* Control) {
  if (Control && Control->GetParent() == GetNavBar()) Control->BindGroup(this);
}

// Separates group and panel without freeing the panel. The free notification is withdrawn as well,
// so the former group no longer reacts when the panel is destroyed later.
void TdxNavBarGroup::DetachControl() {
  if (FControl) {
    FControl->RemoveFreeNotification(this);
    FControl->FGroup = nullptr;
    FControl->FGroupIndex = -1;
  }
  FControl = nullptr;
}

void TdxNavBarGroup::MoveControlTo(TdxNavBarGroup* Dest, bool Release) {
  TdxNavBarGroupControl* C = FControl;
  if (!C || !GetUseControl() || !Dest || Dest == this || !Dest->GetNavBar()) return;
  bool Show = GetShowControl();
  C->SetVisible(false);
  // The order protects the panel. Detaching first means that switching UseControl off on this
  // group further down finds nothing to free, and the target's own panel is discarded before the
  // moved one takes its place.
  DetachControl();
  Dest->DiscardGroupControl();
  // Binding to the target comes before SetParent, which accepts only the bar of the bound group.
  C->BindGroup(Dest);
  C->SetParent(Dest->GetNavBar());
  Dest->AttachControl(C);
  Dest->SetUseControl(true);
  // Set after UseControl because that setter turns ShowControl on; this restores the visibility
  // the panel had under its former group.
  Dest->SetShowControl(Show);
  if (!Release) return;
  FOptionsGroupControl->SetUseControl(false);
  // The control's windows were made under the other bar; make sure they exist under this one.
  std::function<void(TWinControl*)> Need = [&Need](TWinControl* W) {
    W->HandleNeeded();
    for (int I = 0; I < W->GetControlCount(); ++I)
      if (auto* Child = dynamic_cast<TWinControl*>(W->GetControl(I))) Need(Child);
  };
  // Walks the panel and its nested windowed controls, parents before children, so that each has a
  // window handle when the call returns.
  Need(C);
}

TcxComponentCollection* TdxNavBarGroup::CollectionOfParent(TComponent* ParentComponent) {
  auto* Bar = dynamic_cast<TdxCustomNavBar*>(ParentComponent);
  return Bar ? Bar->GetGroups() : nullptr;
}

SONVELT_PUBLISHED(TdxNavBarGroup, P) {
  P.Enum("Align", &TdxNavBarGroup::GetAlign, &TdxNavBarGroup::SetAlign, {"vaTop", "vaBottom"}).Default(vaTop);
  P.Boolean("LinksUseSmallImages", &TdxNavBarGroup::GetLinksUseSmallImages, &TdxNavBarGroup::SetLinksUseSmallImages)
      .Default(true);
  P.Object("OptionsExpansion", &TdxNavBarGroup::GetOptionsExpansion);
  P.Object("OptionsGroupControl", &TdxNavBarGroup::GetOptionsGroupControl);
  P.Integer("SelectedLinkIndex", &TdxNavBarGroup::GetSelectedLinkIndex, &TdxNavBarGroup::SetSelectedLinkIndex)
      .Default(-1);
  P.Boolean("ShowAsIconView", &TdxNavBarGroup::GetShowAsIconView, &TdxNavBarGroup::SetShowAsIconView).Default(false);
  P.Boolean("ShowCaption", &TdxNavBarGroup::GetShowCaption, &TdxNavBarGroup::SetShowCaption).Default(true);
  P.Integer("TopVisibleLinkIndex", &TdxNavBarGroup::GetTopVisibleLinkIndex, &TdxNavBarGroup::SetTopVisibleLinkIndex)
      .Default(0);
  P.Boolean("UseSmallImages", &TdxNavBarGroup::GetUseSmallImages, &TdxNavBarGroup::SetUseSmallImages).Default(true);
  P.Boolean("VisibleForCustomization", &TdxNavBarGroup::GetVisibleForCustomization,
            &TdxNavBarGroup::SetVisibleForCustomization)
      .Default(true);
  P.Object("CustomStyles", &TdxNavBarGroup::GetCustomStyles);
  // Shortcuts into the option objects and the style slots, which store the values:
  // read (older forms set them), never written.
  P.Boolean("Expandable", &TdxNavBarGroup::GetExpandable, &TdxNavBarGroup::SetExpandable).Stored(false);
  P.Boolean("Expanded", &TdxNavBarGroup::GetExpanded, &TdxNavBarGroup::SetExpanded).Stored(false);
  P.Boolean("ShowExpandButton", &TdxNavBarGroup::GetShowExpandButton, &TdxNavBarGroup::SetShowExpandButton)
      .Stored(false);
  P.Boolean("ShowControl", &TdxNavBarGroup::GetShowControl, &TdxNavBarGroup::SetShowControl).Stored(false);
  P.Boolean("UseControl", &TdxNavBarGroup::GetUseControl, &TdxNavBarGroup::SetUseControl).Stored(false);
  PublishStyleShortcuts(
      P, {"StyleBackground", "StyleControl", "StyleHeader", "StyleHeaderActive", "StyleHeaderActiveHotTracked",
          "StyleHeaderActivePressed", "StyleHeaderHotTracked", "StyleHeaderPressed"});
  P.Event("OnClick", &TdxNavBarGroup::OnClick);
  P.Event("OnCollapsed", &TdxNavBarGroup::OnCollapsed);
  P.Event("OnExpanded", &TdxNavBarGroup::OnExpanded);
  P.Event("OnSelectedLinkChanged", &TdxNavBarGroup::OnSelectedLinkChanged);
  P.Event("OnTopVisibleLinkChanged", &TdxNavBarGroup::OnTopVisibleLinkChanged);
}

// ---- items

TdxNavBarItem::TdxNavBarItem(TComponent* AOwner)
    : TdxNavBarCustomItem(AOwner), FCustomStyles(TdxNavBarItemCustomStyles::Create(this)) {
  FCustomStyles->OnChange = TdxNavBarStyleChangeEvent(this, &TdxNavBarItem::StylesChanged);
}

TdxNavBarItem::~TdxNavBarItem() {
  FCustomStyles.reset();
  FActionLink.reset();
}

void TdxNavBarItem::StylesChanged(TObject*, int) { NotifyChanged(false); }

TBasicAction* TdxNavBarItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

void TdxNavBarItem::SetAction(TBasicAction* Value) {
  // Removing the action drops only the link. Caption, state, hint and images stay as the action
  // last left them.
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TdxNavBarItemActionLink>(this);
  FActionLink->SetAction(Value);
  // If the action is itself still loading, only properties of the item that are at their defaults
  // are filled in; otherwise the action's values replace the item's.
  ActionChange(Value, Value->GetComponentState().Contains(csLoading));
  // The snapshot is taken after the values are applied, so that the next Change compares with the
  // state the item has just received.
  FActionLink->Remember();
  Value->FreeNotification(this);
}

// With CheckDefaults a property is taken over only while the item still has its default, so values
// given to the item itself survive. Without it everything is copied. Actions that are not a
// TCustomAction carry none of these properties and are ignored.
void TdxNavBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || GetCaption().empty()) SetCaption(A->GetCaption());
  if (!CheckDefaults || FEnabled) SetEnabled(A->GetEnabled());
  if (!CheckDefaults || GetHint().empty()) SetHint(A->GetHint());
  // The two image indexes are treated as one setting: both must be -1 to be filled. An item with
  // large -1 and small 4 keeps both as they are.
  if (!CheckDefaults || (GetLargeImageIndex() == -1 && GetSmallImageIndex() == -1)) {
    SetLargeImageIndex(A->GetImageIndex());
    SetSmallImageIndex(A->GetImageIndex());
  }
  if (!CheckDefaults || GetVisible()) SetVisible(A->GetVisible());
}

void TdxNavBarItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  NotifyChanged(false);
}

void TdxNavBarItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarItem*>(Source);
  if (!S) {
    TdxNavBarCustomItem::Assign(Source);
    return;
  }
  // Assigned first because it pulls in the action's values; the source's own caption, state, hint,
  // images and visibility are then written over them.
  SetAction(S->GetAction());
  TdxNavBarCustomItem::Assign(Source);
  SetCaption(S->GetCaption());
  SetEnabled(S->FEnabled);
  SetHint(S->GetHint());
  FCustomStyles->Assign(S->FCustomStyles.get());
  OnClick = S->OnClick;
}

void TdxNavBarItem::Loaded() {
  TdxNavBarCustomItem::Loaded();
  if (TBasicAction* A = GetAction()) {
    // Applied once more after loading, as the action may have received its properties only after
    // the item was connected to it. Defaults are checked, so values read for the item are kept.
    ActionChange(A, true);
    FActionLink->Remember();
  }
}

void TdxNavBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxNavBarCustomItem::Notification(AComponent, Operation);
  // SetAction(nullptr) releases the action link, so the item keeps no pointer to the destroyed
  // action.
  if (Operation == opRemove && AComponent == GetAction()) SetAction(nullptr);
}

TcxComponentCollection* TdxNavBarItem::CollectionOfParent(TComponent* ParentComponent) {
  auto* Bar = dynamic_cast<TdxCustomNavBar*>(ParentComponent);
  return Bar ? Bar->GetItems() : nullptr;
}

void TdxNavBarItem::CalculateLinkBounds(int X, int Y, TdxNavBarLinkViewInfo* LinkViewInfo) {
  TdxNavBarItemCalculator::CalculateBounds(X, Y, LinkViewInfo);
}

void TdxNavBarItem::DrawLink(TdxNavBarPainter* Painter, TdxNavBarLinkViewInfo* LinkViewInfo) {
  Painter->DrawLink(LinkViewInfo);
}

// Tells the writer whether a property must be saved. The numbers are those passed in the published
// block below: 0 caption, 1 enabled, 2 hint, 3 both image indexes, and anything else visible. A
// value that equals the action's is left out, since the action supplies it again on loading.
bool TdxNavBarItem::IsLinkedStored(int What) const {
  // Enabled is written only when off, and then only when the action does not give it.
  if (What == 1) return !FEnabled && (!FActionLink || !FActionLink->IsEnabledLinked());
  if (!FActionLink) return true;
  switch (What) {
    case 0:
      return !FActionLink->IsCaptionLinked();
    case 2:
      return !FActionLink->IsHintLinked();
    case 3:
      return !FActionLink->IsImageIndexLinked();
    default:
      return !FActionLink->IsVisibleLinked();
  }
}

SONVELT_PUBLISHED(TdxNavBarItem, P) {
  P.Component("Action", &TdxNavBarItem::GetAction, &TdxNavBarItem::SetAction);
  P.String("Caption", &TdxNavBarItem::GetCaption, &TdxNavBarItem::SetCaption).Stored([](TdxNavBarItem* I) {
    return I->IsLinkedStored(0);
  });
  P.Boolean("Enabled", &TdxNavBarItem::GetEnabled, &TdxNavBarItem::SetEnabled)
      .Stored([](TdxNavBarItem* I) { return I->IsLinkedStored(1); })
      .NoDefault();
  P.String("Hint", &TdxNavBarItem::GetHint, &TdxNavBarItem::SetHint).Stored([](TdxNavBarItem* I) {
    return I->IsLinkedStored(2);
  });
  P.Integer("LargeImageIndex", &TdxNavBarItem::GetLargeImageIndex, &TdxNavBarItem::SetLargeImageIndex)
      .Default(-1)
      .Stored([](TdxNavBarItem* I) { return I->IsLinkedStored(3); });
  P.Integer("SmallImageIndex", &TdxNavBarItem::GetSmallImageIndex, &TdxNavBarItem::SetSmallImageIndex)
      .Default(-1)
      .Stored([](TdxNavBarItem* I) { return I->IsLinkedStored(3); });
  P.Boolean("Visible", &TdxNavBarItem::GetVisible, &TdxNavBarItem::SetVisible)
      .Default(true)
      .Stored([](TdxNavBarItem* I) { return I->IsLinkedStored(4); });
  P.Object("CustomStyles", &TdxNavBarItem::GetCustomStyles);
  PublishStyleShortcuts(P, {"Style", "StyleDisabled", "StyleHotTracked", "StylePressed"});
  P.Event("OnClick", &TdxNavBarItem::OnClick);
}

// ---- action link

bool TdxNavBarItemActionLink::IsCaptionLinked() const {
  TCustomAction* A = Custom();
  return A && FClient->GetCaption() == A->GetCaption();
}
bool TdxNavBarItemActionLink::IsEnabledLinked() const {
  TCustomAction* A = Custom();
  return A && FClient->GetEnabled() == A->GetEnabled();
}
bool TdxNavBarItemActionLink::IsHintLinked() const {
  TCustomAction* A = Custom();
  return A && FClient->GetHint() == A->GetHint();
}
bool TdxNavBarItemActionLink::IsImageIndexLinked() const {
  TCustomAction* A = Custom();
  // Both sizes must match the action's single index. If only the small one differs, neither counts
  // as linked and both are eligible for saving.
  return A && FClient->GetLargeImageIndex() == A->GetImageIndex() &&
         FClient->GetSmallImageIndex() == A->GetImageIndex();
}
bool TdxNavBarItemActionLink::IsVisibleLinked() const {
  TCustomAction* A = Custom();
  return A && FClient->GetVisible() == A->GetVisible();
}

// Keeps a copy of the action's values for Change to compare with. It copies from the action and
// not from the item, because an item may differ from its action on purpose.
void TdxNavBarItemActionLink::Remember() {
  if (TCustomAction* A = Custom()) {
    FCaption = A->GetCaption();
    FHint = A->GetHint();
    FEnabled = A->GetEnabled();
    FVisible = A->GetVisible();
    FImageIndex = A->GetImageIndex();
  }
}

void TdxNavBarItemActionLink::Change() {
  TCustomAction* A = Custom();
  if (!A) return;
  // What the action changed reaches the item, also over a value the item was
  // given of its own; what it did not change stays (forms give items captions of
  // their own and let the actions enable them).
  if (A->GetCaption() != FCaption) FClient->SetCaption(A->GetCaption());
  if (A->GetEnabled() != FEnabled) FClient->SetEnabled(A->GetEnabled());
  if (A->GetHint() != FHint) FClient->SetHint(A->GetHint());
  if (A->GetImageIndex() != FImageIndex) {
    FClient->SetLargeImageIndex(A->GetImageIndex());
    FClient->SetSmallImageIndex(A->GetImageIndex());
  }
  if (A->GetVisible() != FVisible) FClient->SetVisible(A->GetVisible());
  // Has to come last: the comparisons above need the earlier snapshot, and the next change needs
  // the present one.
  Remember();
}

// ---- collections

void TdxNavBarCustomItems::ItemNotify(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) {
  // The bar is told before the element has left the collection, so it can let go of references
  // while the element still exists.
  if (Kind == cckRemoving)
    if (auto* Bar = dynamic_cast<TdxCustomNavBar*>(GetParentComponent())) Bar->ElementRemoving(Item);
}

// Compares the exact text, including case. When several groups share a caption the one with the
// lowest index is returned, and null when none matches.
TdxNavBarGroup* TdxNavBarGroups::ItemByCaption(const std::string& Caption) const {
  for (int I = 0; I < NumberOfItems(); ++I)
    if (Items(I)->GetCaption() == Caption) return Items(I);
  return nullptr;
}

int TdxNavBarGroups::IndexOf(const TdxNavBarGroup* Group) const {
  for (int I = 0; I < NumberOfItems(); ++I)
    if (Items(I) == Group) return I;
  return -1;
}

int TdxNavBarItems::IndexOf(const TdxNavBarItem* Item) const {
  for (int I = 0; I < NumberOfItems(); ++I)
    if (Items(I) == Item) return I;
  return -1;
}

void TdxNavBarItems::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxNavBarItems*>(Source);
  if (!S) {
    TdxNavBarCustomItems::Assign(Source);
    return;
  }
  // Updates are locked so that clearing and refilling count as one change. The lock is released on
  // both the normal and the exception path; otherwise the collection would stay silent after a
  // failed copy.
  LockUpdates();
  try {
    RemoveAll();
    for (int I = 0; I < S->NumberOfItems(); ++I) {
      TdxNavBarItem* Src = S->Items(I);
      // Created from the source item's actual class, so descendants of TdxNavBarItem are
      // reproduced as what they are. The new item belongs to the owner of the bar and enters this
      // collection through its parent component.
      auto* New = static_cast<TdxNavBarItem*>(
          TClassOf<TdxNavBarItem>(Src->ClassType()).Create(GetParentComponent()->GetOwner()));
      New->SetParentComponent(GetParentComponent());
      New->Assign(Src);
    }
  } catch (...) {
    UnlockUpdates(true);
    throw;
  }
  UnlockUpdates(true);
}

// ---- group control

TdxNavBarGroupControl::TdxNavBarGroupControl(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetControlStyle(GetControlStyle() + csNoDesignVisible);
  SetBevelInner(bvNone);
  SetBevelOuter(bvNone);
  SetColor(clBtnFace);
  SetDoubleBuffered(true);
  SetParentBackground(false);
}

void TdxNavBarGroupControl::BeforeDestruction() {
  if (FGroup && FGroup->FControl == this) {
    // The group's pointer is cleared before UseControl is switched off. That setter calls
    // DiscardGroupControl, which then finds no panel and does not free this one a second time.
    FGroup->FControl = nullptr;
    if (!FGroup->IsDestroying()) FGroup->FOptionsGroupControl->SetUseControl(false);
  }
  FGroup = nullptr;
  TCustomPanel::BeforeDestruction();
}

// Sets both directions of the connection and asks for the group to be told when the panel is
// destroyed. It does not clear a previous group, so a panel that changes groups is detached first,
// as in MoveControlTo.
void TdxNavBarGroupControl::BindGroup(TdxNavBarGroup* Group) {
  FGroup = Group;
  FGroupIndex = Group ? Group->GetIndex() : -1;
  if (Group) {
    Group->FControl = this;
    FreeNotification(Group);
  }
}

void TdxNavBarGroupControl::SetOriginalHeight(int Value) {
  // Zero and negative heights are ignored, so the remembered height keeps its last usable value.
  if (Value <= 0 || Value == FOriginalHeight) return;
  FOriginalHeight = Value;
  if (!GetComponentState().Contains(csLoading)) SetHeight(Value);
}

void TdxNavBarGroupControl::SetUseStyle(bool Value) {
  if (FUseStyle == Value) return;
  FUseStyle = Value;
  Invalidate();
}

void TdxNavBarGroupControl::FitToGroupArea(const RECT& R, bool AVisible) {
  // While the lock is held, SetBounds and Dispatch treat the change as the bar's own layout: the
  // height is not remembered and the group is not notified, which would start another layout from
  // within this one. With a remembered height of 200 and a 90 pixel area, the panel becomes 90
  // high and 200 is kept.
  ++FUpdateLock;
  int Original = FOriginalHeight;
  SetVisible(AVisible);
  SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  FOriginalHeight = Original;
  --FUpdateLock;
}

void TdxNavBarGroupControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Outside layout the height is what the user or the code asked for. It is recorded before the
  // visibility test below, so a hidden panel takes note of it although its bounds are not changed.
  if (FUpdateLock == 0) FOriginalHeight = AHeight;
  if (!GetVisible() && FUpdateLock == 0) return;
  if (ALeft == GetLeft() && ATop == GetTop() && AWidth == GetWidth() && AHeight == GetHeight()) return;
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FUpdateLock == 0 && FGroup) FGroup->NotifyChanged(true);
}

void TdxNavBarGroupControl::SetParent(TWinControl* AParent) {
  // A parent is accepted if it is the bar of the bound group, or any navigation bar while the
  // panel is loading, when the group is not known yet. Null passes, so the panel can be taken off
  // its parent.
  if (AParent && !(FGroup && AParent == FGroup->GetNavBar()) &&
      !(dynamic_cast<TdxCustomNavBar*>(AParent) && GetComponentState().Contains(csLoading)))
    throw EdxException(ResolveResourceString(sdxInvalideGroupControl));
  TCustomPanel::SetParent(AParent);
}

void TdxNavBarGroupControl::ReadState(TReader* Reader) {
  TCustomPanel::ReadState(Reader);
  auto* Bar = dynamic_cast<TdxCustomNavBar*>(Reader->GetParent());
  TdxNavBarGroups* Groups = Bar ? Bar->GetGroups() : nullptr;
  // The index comes from the form and is checked against the bar's groups; a missing group, or one
  // that already has another panel, is an error.
  TdxNavBarGroup* Group =
      Groups && FGroupIndex >= 0 && FGroupIndex < Groups->Count() ? Groups->Items(FGroupIndex) : nullptr;
  if (!Group || (Group->GetControl() && Group->GetControl() != this))
    throw EdxException(ResolveResourceString(sdxInvalideGroupControl));
  BindGroup(Group);
  // Marks the group as using and showing a control, matching the panel it has just received.
  if (!Group->GetUseControl()) Group->GetOptionsGroupControl()->StoreControlFlags(true, true);
}

void TdxNavBarGroupControl::ChangeScale(int M, int D) {
  // The framework scales the height whenever it scales (loading included), so the
  // height the control was given scales with it.
  int Original = MulDiv(FOriginalHeight, M, D);
  TCustomPanel::ChangeScale(M, D);
  FOriginalHeight = Original;
}

void TdxNavBarGroupControl::ReadGroupIndex(TReader* Reader) { FGroupIndex = Reader->ReadInteger(); }
void TdxNavBarGroupControl::WriteGroupIndex(TWriter* Writer) { Writer->WriteInteger(FGroup ? FGroup->GetIndex() : -1); }
void TdxNavBarGroupControl::ReadOriginalHeight(TReader* Reader) { SetOriginalHeight(Reader->ReadInteger()); }
void TdxNavBarGroupControl::WriteOriginalHeight(TWriter* Writer) { Writer->WriteInteger(FOriginalHeight); }

void TdxNavBarGroupControl::DefineProperties(TFiler* Filer) {
  TCustomPanel::DefineProperties(Filer);
  auto* Ancestor = dynamic_cast<TdxNavBarGroupControl*>(Filer->GetAncestor());
  // In an inherited form the index is written only if it differs from the ancestor's, and a panel
  // without a group writes none. The original height below follows the same rule of storing
  // differences only.
  bool SameGroup = Ancestor && Ancestor->FGroup && FGroup && Ancestor->FGroup->GetIndex() == FGroup->GetIndex();
  Filer->DefineProperty("GroupIndex", Bind(this, &TdxNavBarGroupControl::ReadGroupIndex),
                        Bind(this, &TdxNavBarGroupControl::WriteGroupIndex), FGroup && !SameGroup);
  Filer->DefineProperty("OriginalHeight", Bind(this, &TdxNavBarGroupControl::ReadOriginalHeight),
                        Bind(this, &TdxNavBarGroupControl::WriteOriginalHeight),
                        !Ancestor || Ancestor->FOriginalHeight != FOriginalHeight);
}

void TdxNavBarGroupControl::Dispatch(TMessage& Message) {
  TCustomPanel::Dispatch(Message);
  // Runs after the inherited handling, so the new visibility is in force when the group reports
  // the change. Changes made by FitToGroupArea are held back by the lock.
  if (Message.Msg == CM_VISIBLECHANGED && FUpdateLock == 0 && FGroup) FGroup->NotifyChanged(true);
}

// Gives the size grip in the panel's own client coordinates, or an empty rectangle unless the bar
// is a popup with a navigation pane view that has a grip. Only the corner is converted and the
// size is carried over: a grip 10 wide whose left edge maps to 40 spans 40 to 50.
RECT TdxNavBarGroupControl::GripArea() {
  TdxCustomNavBar* Bar = FGroup ? FGroup->GetNavBar() : nullptr;
  auto* V = Bar && Bar->IsPopupControl() ? dynamic_cast<TdxNavBarNavigationPaneViewInfo*>(Bar->GetViewInfo()) : nullptr;
  if (!V || IsRectEmpty(&V->SizeGripBounds)) return RECT{};
  POINT P = ParentToClient(POINT{V->SizeGripBounds.left, V->SizeGripBounds.top}, Bar);
  return RECT{P.x, P.y, P.x + V->SizeGripBounds.right - V->SizeGripBounds.left,
              P.y + V->SizeGripBounds.bottom - V->SizeGripBounds.top};
}

void TdxNavBarGroupControl::Paint() {
  TdxCustomNavBar* Bar = FGroup ? FGroup->GetNavBar() : nullptr;
  if (!FUseStyle || !Bar) {
    TCustomPanel::Paint();
  } else {
    TdxNavBarViewInfo* V = Bar->GetViewInfo();
    // A group can lack view info when the panel is painted; it is then created and its bounds
    // calculated before drawing. If the group still has none afterwards, the background is
    // skipped.
    if (V && !V->GetGroupViewInfoByGroup(FGroup)) {
      V->CreateInfo();
      V->CalculateBounds();
    }
    if (TdxNavBarGroupViewInfo* G = V ? V->GetGroupViewInfoByGroup(FGroup) : nullptr)
      Bar->GetPainter()->DrawGroupControl(GetCanvas(), GetClientRect(), G);
  }
  // Painted last, since the panel covers that part of the bar and the grip would be hidden under
  // the background drawn above.
  RECT Grip = GripArea();
  if (auto* P =
          Bar && !IsRectEmpty(&Grip) ? dynamic_cast<TdxNavBarNavigationPanePainter*>(Bar->GetPainter()) : nullptr) {
    TOwned<TcxCanvas> Canvas(TcxCanvas::Create(GetCanvas()));
    P->DrawSizeGrip(Canvas.get(), Grip);
  }
}

void TdxNavBarGroupControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  RECT Grip = GripArea();
  POINT P{X, Y};
  // An empty grip rectangle contains no point, so outside a popup this returns here and the click
  // stays an ordinary one.
  if (Button != mbLeft || !PtInRect(&Grip, P)) return;
  if (TdxNavBarPopupControl* Popup = NavBarPopupOf(this)) Popup->BeginSizing(this, P);
}

void TdxNavBarGroupControl::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  RECT Grip = GripArea();
  POINT P{X, Y};
  bool Hot = PtInRect(&Grip, P) != FALSE;
  // Acts only when the pointer crosses the grip's edge. Repeating the entry step on each move
  // would save the resize cursor over the original one, which could then not be restored.
  if (Hot == FGripHot) return;
  FGripHot = Hot;
  if (Hot) {
    FSavedCursor = GetCursor();
    SetCursor(crSizeWE);
  } else {
    SetCursor(FSavedCursor);
  }
}

SONVELT_PUBLISHED(TdxNavBarGroupControl, P) {
  P.Enum("Alignment", &TdxNavBarGroupControl::GetAlignment, &TdxNavBarGroupControl::SetAlignment,
         {"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(taCenter);
  P.String("Caption", &TdxNavBarGroupControl::GetCaption, &TdxNavBarGroupControl::SetCaption);
  P.Integer("Color", &TdxNavBarGroupControl::GetColor, &TdxNavBarGroupControl::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clBtnFace)
      .Stored(&TdxNavBarGroupControl::IsColorStored);
  P.Boolean("UseStyle", &TdxNavBarGroupControl::GetUseStyle, &TdxNavBarGroupControl::SetUseStyle).Default(false);
}

namespace {
// The comma expression registers the classes during static initialisation and yields true for the
// constant. The reader needs them registered to create these objects from the class names in a
// form.
const bool Registered = (RegisterClasses({TdxNavBarItemLink::StaticClass(), TdxNavBarItemLinks::StaticClass(),
                                          TdxNavBarGroupControl::StaticClass(), TdxNavBarGroup::StaticClass(),
                                          TdxNavBarItem::StaticClass()}),
                         true);
}
