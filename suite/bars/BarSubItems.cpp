/*
 * Implements items that carry a menu of links, and containers that put generated links into
 * whichever collection is being shown. A container works in pairs of calls: AddListItems inserts
 * at a position and DeleteListItems takes the same number out from there. The list items keep
 * their generated buttons between showings and build new ones once the old have been cleared.
 * TdxBarContainerExpansion does this for the containers among a window's links and undoes it in
 * reverse order. While links are put in or taken out, a shared lock count keeps the resulting
 * change notices from being treated as edits.
 */
#include "suite/bars/BarSubItems.h"

#include <algorithm>

#include "framework/IniFiles.h"
#include "framework/Lists.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarStrings.h"
#include "suite/bars/Bars.h"
#include "suite/common/ObjectLinks.h"

namespace {
// Set while a window expands containers: their item changes are its own doing.
int ExpansionLock = 0;

// Counts rather than sets a flag because scopes nest: TdxBarExtraPaneListItem::DeleteListItems
// holds one while the inherited method opens another, so the lock goes 1, 2, 1, 0. The destructor
// also releases it when an exception passes through.
class TExpansionScope {
public:
  TExpansionScope() { ++ExpansionLock; }
  ~TExpansionScope() { --ExpansionLock; }
  // A copy would count down without having counted up.
  TExpansionScope(const TExpansionScope&) = delete;
  TExpansionScope& operator=(const TExpansionScope&) = delete;
};

// A "-" row separates groups and gets no button, so row numbers and entry numbers differ after the
// first one; the list code below keeps N for rows and K for entries.
bool IsDash(const std::string& S) { return S == "-"; }
}  // namespace

// ---- TCustomdxBarSubItem

SONVELT_PUBLISHED(TCustomdxBarSubItem, P) {
  P.Integer("BarSize", &TCustomdxBarSubItem::GetBarSize, &TCustomdxBarSubItem::SetBarSize).Default(0);
  P.Boolean("Detachable", &TCustomdxBarSubItem::GetDetachable, &TCustomdxBarSubItem::SetDetachable).Default(false);
  P.Integer("DetachingBar", &TCustomdxBarSubItem::GetDetachingBar, &TCustomdxBarSubItem::SetDetachingBar).Default(-1);
  P.Object("Glyph", &TCustomdxBarSubItem::GetGlyph);
  P.Integer("ImageIndex", &TCustomdxBarSubItem::GetImageIndex, &TCustomdxBarSubItem::SetImageIndex)
      .Default(-1)
      .Stored([](TCustomdxBarSubItem* S) { return S->IsImageIndexStored(); });
  P.Object("LargeGlyph", &TCustomdxBarSubItem::GetLargeGlyph);
  P.Integer("LargeImageIndex", &TCustomdxBarSubItem::GetLargeImageIndex, &TCustomdxBarSubItem::SetLargeImageIndex)
      .Default(-1);
  P.Boolean("ShowCaption", &TCustomdxBarSubItem::GetShowCaption, &TCustomdxBarSubItem::SetShowCaption).Default(true);
  P.Event("OnClick", &TCustomdxBarSubItem::OnClick).Stored([](TCustomdxBarSubItem* S) { return S->IsOnClickStored(); });
  P.Event("OnDetaching", &TCustomdxBarSubItem::OnDetaching);
  P.Event("OnPaintBar", &TCustomdxBarSubItem::OnPaintBar);
}

TCustomdxBarSubItem::TCustomdxBarSubItem(TComponent* AOwner)
    : TdxBarItem(AOwner),
      FItemLinks(TdxBarSubMenuControlItemLinks::Create(TCustomdxBarSubItem::GetBarManager(), this)) {
  SetShowCaption(true);
}

TCustomdxBarSubItem::~TCustomdxBarSubItem() = default;

void TCustomdxBarSubItem::BeforeDestruction() {
  // Takes this item off the bar's free notification list, so the bar does not go on holding an
  // item that is about to vanish.
  SetDetachingBar(-1);
  // The menu window goes while the item is whole: a container's window reads it.
  FItemLinks->DestroyBarControl();
  TdxBarItem::BeforeDestruction();
}

std::uint16_t TCustomdxBarSubItem::GetCustomizeActions() {
  TdxBarManager* M = GetBarManager();
  return TdxBarItem::GetCustomizeActions() | (M && M->InDesignMode() ? 0x100 : 0);
}

void TCustomdxBarSubItem::BarManagerChanged() { FItemLinks->SetBarManager(GetBarManager()); }

// The bar is held by pointer and its index worked out on reading, so the answer follows the bar
// when the collection is reordered.
int TCustomdxBarSubItem::GetDetachingBar() const { return FDetachingBar ? FDetachingBar->PositionInCollection() : -1; }

void TCustomdxBarSubItem::SetDetachingBar(int Value) {
  TdxBarManager* M = GetBarManager();
  TdxBars* Bars = M ? M->GetBars() : nullptr;
  // With three bars 0 to 2 are accepted, while 3 or -5 becomes -1, meaning no bar; so does each
  // value while there is no manager to look the bar up in.
  if (!Bars || Value < -1 || Value >= Bars->NumberOfItems()) Value = -1;
  TdxBar* Bar = Value < 0 ? nullptr : Bars->GetBar(Value);
  if (Bar == FDetachingBar) return;
  // The notification moves with the pointer: the old bar is released before the new one is
  // registered, and BarRemoved clears the pointer when the bar goes.
  if (FDetachingBar) FDetachingBar->RemoveFreeNotificationItem(this);
  FDetachingBar = Bar;
  if (Bar) Bar->AddFreeNotificationItem(this);
}

void TCustomdxBarSubItem::BarRemoved(TdxBar* Bar) {
  if (Bar == FDetachingBar) FDetachingBar = nullptr;
}

void TCustomdxBarSubItem::SetServiceItem(bool Value) {
  if (FServiceItem == Value) return;
  FServiceItem = Value;
  FItemLinks->SetInternal(Value);
}

void TCustomdxBarSubItem::DoPaintBar(TcxCanvas* Canvas, const RECT& R) {
  if (OnPaintBar) OnPaintBar(GetActiveLink(), Canvas, R);
}

// On refusal Text holds the reason. Item must not be null. The second test keeps menus from
// containing themselves: if A holds B, placing A into B is refused because A's links lead back to
// B.
bool TCustomdxBarSubItem::CanContainItem(TdxBarItem* Item, std::string& Text) {
  if (!Item->CanBePlacedOn(hkMenu, Text)) return false;
  TdxBarItemLinks* Own = Item->GetItemLinks();
  if (Item == this || (Own && Own->LeadsToOwner(this))) {
    Text = BarString(dxSBAR_RECURSIVEMENUS);
    return false;
  }
  return true;
}

TCustomdxBarControl* TCustomdxBarSubItem::CreateSubMenuControl() {
  // Opened from a link, the menu is of the link's manager (a merged menu bar's,
  // with its painter and settings) and belongs to the window showing the link.
  TdxBarItemLink* Active = GetActiveLink();
  TdxBarManager* M = Active ? Active->GetBarManager() : GetBarManager();
  auto* Window = TdxBarSubMenuControl::Create(M);
  Window->SetBarManager(M);
  TCustomdxBarControl* Opener = Active ? Active->GetBarControl() : nullptr;
  if (Opener && Opener->HandleAllocated()) Window->SetOwnerHandle(Opener->GetHandle());
  return Window;
}

TCustomdxBarControl* TCustomdxBarSubItem::CreateBarControl() { return CreateSubMenuControl(); }

void TCustomdxBarSubItem::LoadLayout(TCustomIniFile* Store, const std::string& Base) {
  // Links come first, since usage and item layouts are then read for the links this leaves in
  // place.
  LoadLinks(Store, Base, false);
  LoadUsage(Store, Base);
  FItemLinks->LoadItemLayouts(Store, Base);
}

void TCustomdxBarSubItem::LoadLinks(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  std::string Section = SubItemSectionName(Base);
  // The default of -1 tells a missing section from a stored count of 0: the first leaves the
  // present links alone, the second is loaded.
  if (Store->ReadInteger(Section, "ItemLinkCount", -1) >= 0) FItemLinks->LoadLayout(Store, Section, Registry);
}

void TCustomdxBarSubItem::LoadUsage(TCustomIniFile* Store, const std::string& Base) {
  FItemLinks->LoadUsage(Store, SubItemSectionName(Base));
}

void TCustomdxBarSubItem::SaveLinks(TCustomIniFile* Store, const std::string& Base, bool Registry) {
  if (!GetName().empty()) FItemLinks->SaveLayout(Store, SubItemSectionName(Base), Registry);
}

// ---- TdxBarSubItem

SONVELT_PUBLISHED(TdxBarSubItem, P) {
  P.Boolean("AllowCustomizing", &TdxBarSubItem::GetAllowCustomizing, &TdxBarSubItem::SetAllowCustomizing).Default(true);
  P.Collection("ItemLinks", [](TdxBarSubItem* S) { return S->GetItemLinks(); });
  P.Object("ItemOptions", &TdxBarSubItem::GetItemOptions);
  P.Event("OnCloseUp", &TdxBarSubItem::OnCloseUp);
  P.Event("OnPopup", &TdxBarSubItem::OnPopup);
}

TdxBarItemOptions* TdxBarSubItem::GetItemOptions() const { return GetItemLinks()->GetItemOptions(); }

void TdxBarSubItem::SetItemOptions(TdxBarItemOptions* Value) { GetItemLinks()->SetItemOptions(Value); }

std::string TdxBarSubItem::GetDefaultCaption() const { return BarString(dxSBAR_NEWSUBITEMCAPTION); }

bool TdxBarSubItem::AcceptsSubItem(TdxBarItem* Item) const { return dynamic_cast<TdxBarSubItem*>(Item) != nullptr; }

// ---- TCustomdxBarContainerItem

SONVELT_PUBLISHED(TCustomdxBarContainerItem, P) { P.Event("OnGetData", &TCustomdxBarContainerItem::OnGetData); }

void TCustomdxBarContainerItem::AddListItems(TdxBarItemLinks* Links, int Position, TdxBarItemLink* OwnLink,
                                             bool CallGetData) {
  (void)Links, (void)Position, (void)OwnLink;
  // A requested clear waits until this point, so that a derived class, which calls this first, can
  // build its entries anew from what the handler supplies.
  if (FClearRequested) ClearItemList();
  if (!CallGetData || !OnGetData) return;
  // Marks changes to the contents as the handler's own, so ItemsChanged ignores them; the flag is
  // reset on an exception too, or later edits would go unnoticed.
  FInGetData = true;
  try {
    OnGetData(this);
  } catch (...) {
    FInGetData = false;
    throw;
  }
  FInGetData = false;
}

void TCustomdxBarContainerItem::ItemsChanged(TObject* Sender) {
  (void)Sender;
  // Changes made by the data handler, an expansion, loading or destruction are passed over; other
  // edits can alter what HasListData answers, so they are reported as a visibility change.
  if (FInGetData || ExpansionLock > 0 || IsLoading() || IsDestroying()) return;
  VisibleChanged();
}

// ---- TdxBarListItem

SONVELT_PUBLISHED(TdxBarListItem, P) {
  P.Integer("ItemIndex", &TdxBarListItem::GetItemIndex, &TdxBarListItem::SetItemIndex).Default(-1);
  P.Object("Items", [](TdxBarListItem* L) { return static_cast<TPersistent*>(L->GetItems()); });
  // Counted from ItemIndex and the strings: read after them, never written.
  P.Integer("DataIndex", &TdxBarListItem::GetDataIndex, &TdxBarListItem::SetDataIndex).Stored(false);
  P.Boolean("ShowCheck", &TdxBarListItem::GetShowCheck, &TdxBarListItem::SetShowCheck).Default(false);
  P.Boolean("ShowNumbers", &TdxBarListItem::GetShowNumbers, &TdxBarListItem::SetShowNumbers).Default(true);
}

TdxBarListItem::TdxBarListItem(TComponent* AOwner)
    : TCustomdxBarContainerItem(AOwner), FItems(TStringList::Create()), FGenerated(TComponentList::Create(true)) {
  FItems->SetOnChange(Bind(this, &TCustomdxBarContainerItem::ItemsChanged));
}

TdxBarListItem::~TdxBarListItem() = default;

void TdxBarListItem::BeforeDestruction() {
  TCustomdxBarContainerItem::BeforeDestruction();
  // Released after the base class has done its part, so the buttons outlast the menu window that
  // shows them.
  FGenerated.reset();
}

bool TdxBarListItem::HasListData() const { return OnGetData || FItems->GetCount() > 0; }

void TdxBarListItem::SetItems(TStrings* Value) { FItems->Assign(Value); }

// The list is already gone between BeforeDestruction and the destructor, hence the null test.
int TdxBarListItem::GeneratedCount() const { return FGenerated ? FGenerated->GetCount() : 0; }

TComponent* TdxBarListItem::GeneratedComponent(int Index) const {
  return Index >= 0 && Index < GeneratedCount() ? static_cast<TComponent*>(FGenerated->GetItem(Index)) : nullptr;
}

TdxBarButton* TdxBarListItem::GeneratedButton(int Index) const {
  return dynamic_cast<TdxBarButton*>(GeneratedComponent(Index));
}

void TdxBarListItem::AddGenerated(TComponent* Component) { FGenerated->Add(Component); }

// Counts the entries up to the selected row, leaving out dashes. For rows A, -, B, C an ItemIndex
// of 2 gives 2 - 1 = 1. A selected dash answers with the entry before it, or -1 if there is none.
int TdxBarListItem::GetDataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->GetCount()) return -1;
  int Count = 0;
  for (int I = 0; I <= FItemIndex; ++I)
    if (!IsDash(FItems->GetStrings(I))) ++Count;
  return Count - 1;
}

// The reverse of GetDataIndex: for rows A, -, B, C a value of 1 passes A, skips the dash and
// selects row 2. A value that matches no entry, negative ones included, selects one past the last
// row, which GetDataIndex reads back as -1.
void TdxBarListItem::SetDataIndex(int Value) {
  if (FItems->GetCount() == 0) {
    FItemIndex = -1;
    return;
  }
  // Counted from 0 as GetDataIndex answers, so a value read back selects the same entry.
  int Count = -1;
  for (int I = 0; I < FItems->GetCount(); ++I) {
    if (IsDash(FItems->GetStrings(I))) continue;
    if (++Count == Value) {
      FItemIndex = I;
      return;
    }
  }
  FItemIndex = FItems->GetCount();
}

std::string TdxBarListItem::GetDisplayText(int Index) const { return FItems->GetStrings(Index); }

// Number counts from 0: 0 to 8 give "&1" to "&9", 9 to 34 give "&A" to "&Z", and from 35 on the
// prefix is empty. The ampersand makes the character the entry's access key.
std::string TdxBarListItem::NumberPrefix(int Number) {
  if (Number < 9) return std::string("&") + static_cast<char>('1' + Number);
  if (Number < 9 + 26) return std::string("&") + static_cast<char>('A' + Number - 9);
  return std::string();
}

// Works in two passes: buttons are built if none are kept, then a link to each is inserted. The
// inherited call goes first because its handler may fill the strings and a pending clear may drop
// the old buttons.
void TdxBarListItem::AddListItems(TdxBarItemLinks* Links, int Position, TdxBarItemLink* OwnLink, bool CallGetData) {
  TCustomdxBarContainerItem::AddListItems(Links, Position, OwnLink, CallGetData);
  TExpansionScope Scope;
  if (FGenerated->GetCount() == 0) {
    TdxBarManager* M = GetBarManager();
    TComponent* Owner = M ? M->GetOwner() : nullptr;
    int K = 0;
    for (int N = 0; N < FItems->GetCount(); ++N) {
      if (IsDash(FItems->GetStrings(N))) continue;
      TdxBarButton* B = TdxBarButton::Create(Owner);
      // The entries are the list's own: they never join the manager's items.
      if (B->GetBarManager()) B->GetBarManager()->RemoveItem(B);
      B->SetBarManager(M);
      FGenerated->Add(B);
      B->SetAction(GetAction());
      // ItemIndex counts rows, dashes included, so it is compared with N and not with K.
      if (FShowCheck && N == FItemIndex) {
        B->SetButtonStyle(bsChecked);
        B->SetDown(true);
      }
      std::string Text = GetEntryText(N);
      std::string Prefix = FShowNumbers ? NumberPrefix(K) : std::string();
      B->SetCaption(FShowNumbers && !Prefix.empty() ? Prefix + " " + Text : Text);
      B->SetHint(GetEntryHint(N));
      // The tag carries the row number back to EntryClick, which stores it as the new ItemIndex.
      B->SetTag(N);
      B->OnClick = Bind(this, &TdxBarListItem::EntryClick);
      B->SetEnabled(GetEnabled());
      ++K;
    }
  }
  int K = 0;
  bool AfterDash = false;
  for (int N = 0; N < FItems->GetCount(); ++N) {
    if (IsDash(FItems->GetStrings(N))) {
      AfterDash = true;
      continue;
    }
    // Kept buttons may be fewer than the rows if strings were added since they were built.
    if (!GeneratedButton(K)) break;
    TdxBarItemLink* L = Links->Add();
    L->SetSourceLink(OwnLink);
    L->SetIndex(Position + K);
    L->SetItem(GeneratedButton(K));
    // A dash becomes a group start on the next entry, so two dashes in a row make one separator
    // and a trailing dash makes none. Rows A, -, B inserted at position 4 give links 4 and 5, both
    // beginning a group.
    L->SetBeginGroup(K == 0 || AfterDash);
    if (OwnLink) L->CopyUsageFrom(OwnLink);
    AfterDash = false;
    ++K;
  }
}

// Frees one link for each row that is not a dash. The position stays the same because each freed
// link lets the next one move up into its place. The strings must still have as many entries as
// when the links were added.
void TdxBarListItem::DeleteListItems(TdxBarItemLinks* Links, int Position) {
  TExpansionScope Scope;
  for (int N = 0; N < FItems->GetCount(); ++N)
    if (!IsDash(FItems->GetStrings(N)) && Position < Links->GetCount()) Free(Links->GetLink(Position));
}

// The first button speaks for the rest, since AddListItems links them together. While it still has
// a link the buttons stay and just the inherited clearing is done.
void TdxBarListItem::ClearItemList() {
  // Freed only once the menu that showed them has closed.
  if (FGenerated->GetCount() == 0 || !GeneratedButton(0) || GeneratedButton(0)->LinkCount() == 0) FGenerated->Clear();
  TCustomdxBarContainerItem::ClearItemList();
}

void TdxBarListItem::DoClick() {
  // Opening the list's menu also calls DoClick, and the active link marks that case, so it is not
  // passed on as a click; with no active link the call goes through.
  if (!GetActiveLink()) TdxBarItem::DoClick();
}

void TdxBarListItem::EntryClick(TObject* Sender) {
  auto* B = dynamic_cast<TdxBarButton*>(Sender);
  if (!B) return;
  // Stored before DoClick, so that a click handler reading ItemIndex sees the row just chosen.
  FItemIndex = static_cast<int>(B->GetTag());
  DoClick();
}

// ---- TdxBarContainerItem

SONVELT_PUBLISHED(TdxBarContainerItem, P) {
  P.Collection("ItemLinks", [](TdxBarContainerItem* C) { return C->GetItemLinks(); });
}

TdxBarContainerItem::TdxBarContainerItem(TComponent* AOwner) : TCustomdxBarContainerItem(AOwner) {
  TdxBarContainerItem::GetItemLinks()->OnChange = Bind(this, &TCustomdxBarContainerItem::ItemsChanged);
}

bool TdxBarContainerItem::HasListData() const { return OnGetData || HasLinkedItems(); }

bool TdxBarContainerItem::AcceptsSubItem(TdxBarItem* Item) const {
  return dynamic_cast<TdxBarContainerItem*>(Item) != nullptr;
}

// True if a linked item is visible, or if there are links but none has an item yet. Two links to
// hidden items give false, two links without items give true, and no links give false.
bool TdxBarContainerItem::HasLinkedItems() const {
  TdxBarItemLinks* Links = GetItemLinks();
  if (!Links || Links->GetCount() == 0) return false;
  bool AnyItem = false;
  for (int I = 0; I < Links->GetCount(); ++I) {
    TdxBarItem* Item = Links->GetLink(I)->GetItem();
    if (!Item) continue;
    AnyItem = true;
    if (Item->IsVisibleNow()) return true;
  }
  return !AnyItem;
}

void TdxBarContainerItem::AddListItems(TdxBarItemLinks* Links, int Position, TdxBarItemLink* OwnLink,
                                       bool CallGetData) {
  TCustomdxBarContainerItem::AddListItems(Links, Position, OwnLink, CallGetData);
  TdxBarItemLinks* Own = GetItemLinks();
  // The container's own menu already shows these links; copying them would add to the very
  // collection the loop reads.
  if (Links == Own) return;
  TExpansionScope Scope;
  Links->BeginUpdate();
  try {
    for (int I = 0; I < Own->EligibleLinkCount(); ++I) {
      TdxBarItemLink* L = Links->Add();
      L->SetSourceLink(OwnLink);
      L->Assign(Own->GetEligibleLink(I));
      L->SetIndex(Position + I);
      // The group start is only ever switched on here; otherwise the setting copied from the
      // original link stands.
      if (I == 0 && FirstBeginsGroup()) L->SetBeginGroup(true);
      if (OwnLink) L->CopyUsageFrom(OwnLink);
    }
  } catch (...) {
    Links->EndUpdate();
    throw;
  }
  Links->EndUpdate();
}

void TdxBarContainerItem::DeleteListItems(TdxBarItemLinks* Links, int Position) {
  TdxBarItemLinks* Own = GetItemLinks();
  if (Links == Own) return;
  TExpansionScope Scope;
  // The count comes from the container's eligible links, as it did when they were copied, and the
  // limit on Position stops the loop if the collection has run short.
  for (int I = 0; I < Own->EligibleLinkCount() && Position < Links->GetCount(); ++I) Free(Links->GetLink(Position));
}

// ---- TdxBarExtraPaneListItem

bool TdxBarExtraPaneListItem::HasListData() const { return TdxBarListItem::HasListData() || !GetCaption().empty(); }

std::string TdxBarExtraPaneListItem::GetEntryHint(int Index) const { return GetItems()->GetStrings(Index); }

// The entry's display text comes first, and the handler may replace it. If the result is empty,
// the file name is used without its folder and last extension: "C:\docs\plan.v2.txt" becomes
// "plan.v2". A row without an entry object has just what the handler supplies.
std::string TdxBarExtraPaneListItem::GetEntryText(int Index) const {
  auto* Entry = dynamic_cast<TdxBarExtraPaneEntry*>(GetItems()->GetObjects(Index));
  std::string Text = Entry ? Entry->DisplayText : std::string();
  OnGetDisplayText(const_cast<TdxBarExtraPaneListItem*>(this), Index, Text);
  if (Text.empty() && Entry) {
    std::string Name = Entry->FileName;
    size_t Slash = Name.find_last_of("\\/");
    if (Slash != std::string::npos) Name.erase(0, Slash + 1);
    size_t Dot = Name.find_last_of('.');
    if (Dot != std::string::npos) Name.erase(Dot);
    Text = Name;
  }
  return Text;
}

void TdxBarExtraPaneListItem::AddListItems(TdxBarItemLinks* Links, int Position, TdxBarItemLink* OwnLink,
                                           bool CallGetData) {
  // Must run first: it creates the buttons that get their images below, and links the entries from
  // Position on.
  TdxBarListItem::AddListItems(Links, Position, OwnLink, CallGetData);
  TExpansionScope Scope;
  bool AnyImage = false;
  for (int N = 0, K = 0; N < GetItems()->GetCount() && GeneratedButton(K); ++N) {
    if (IsDash(GetItems()->GetStrings(N))) continue;
    auto* Entry = dynamic_cast<TdxBarExtraPaneEntry*>(GetItems()->GetObjects(N));
    if (Entry && Entry->ImageIndex != -1) {
      GeneratedButton(K)->SetImageIndex(Entry->ImageIndex);
      AnyImage = true;
    }
    ++K;
  }
  // One entry with an image switches all buttons to the glyph style. The loop ends at the header
  // label, which is not a button.
  for (int K = 0; GeneratedButton(K); ++K) GeneratedButton(K)->SetPaintStyle(AnyImage ? psCaptionGlyph : psStandard);
  // A header with the item's caption above the entries, kept with the entries.
  TdxBarLabel* Header = HeaderLabel();
  if (!Header) {
    TdxBarManager* M = GetBarManager();
    Header = TdxBarLabel::Create(M ? M->GetOwner() : nullptr);
    if (Header->GetBarManager()) Header->GetBarManager()->RemoveItem(Header);
    Header->SetBarManager(M);
    // Added behind the buttons, so that entry K stays at index K of the generated list, as
    // GeneratedButton expects.
    AddGenerated(Header);
  }
  Header->SetCaption(GetCaption());
  TdxBarItemLink* L = Links->Add();
  L->SetSourceLink(OwnLink);
  // Inserting at Position moves the entries down by one: the header takes 4 and the first entry
  // goes from 4 to 5.
  L->SetIndex(Position);
  L->SetItem(Header);
  if (OwnLink) L->CopyUsageFrom(OwnLink);
}

void TdxBarExtraPaneListItem::DeleteListItems(TdxBarItemLinks* Links, int Position) {
  TExpansionScope Scope;
  // The header goes first, which brings the entries back to Position, where the inherited method
  // looks for them.
  if (Position < Links->GetCount()) Free(Links->GetLink(Position));
  TdxBarListItem::DeleteListItems(Links, Position);
}

TdxBarLabel* TdxBarExtraPaneListItem::HeaderLabel() const {
  for (int I = 0; I < GeneratedCount(); ++I)
    if (auto* L = dynamic_cast<TdxBarLabel*>(GeneratedComponent(I))) return L;
  return nullptr;
}

// ---- TdxBarContainerExpansion

TdxBarContainerExpansion::~TdxBarContainerExpansion() {
  // Entries left here were not collapsed; their object links are released, but the bar links stay
  // untouched.
  for (TEntry& E : FEntries) DropObjectLink(E.Alive);
}

void TdxBarContainerExpansion::Expand(TdxBarItemLinks* Links) {
  if (!Links) return;
  // Gathered beforehand because expanding inserts and removes links in the collection being
  // walked.
  std::vector<TdxBarItemLink*> Containers;
  for (int I = 0; I < Links->EligibleLinkCount(); ++I) {
    TdxBarItemLink* Link = Links->GetEligibleLink(I);
    // A generated link names the container's link as its source, so this test passes over it and
    // expands just links that stand for themselves.
    if (dynamic_cast<TCustomdxBarContainerItem*>(Link->GetItem()) && Link->GetSourceLink() == Link)
      Containers.push_back(Link);
  }
  for (TdxBarItemLink* Link : Containers) {
    auto* Item = static_cast<TCustomdxBarContainerItem*>(Link->GetItem());
    // Remembered across Collapse, so this object has the container's data handler called on the
    // first expansion and not on later ones.
    bool First = std::find(FExpandedBefore.begin(), FExpandedBefore.end(), Item) == FExpandedBefore.end();
    if (First) FExpandedBefore.push_back(Item);
    int LinkIndex = Link->GetIndex();
    // Entries go right behind the container's link: for a link at 2 they start at 3. If the link
    // is then taken out they move up, so the position kept for Collapse becomes 2.
    TEntry E{CreateObjectLink(Item), Item, Link, LinkIndex + 1, LinkIndex, false};
    Item->AddListItems(Links, E.Position, Link, First);
    if (Item->FirstBeginsGroup()) {
      // Saved while the link is still in the collection, for Collapse to restore.
      Link->SaveRecentIndex();
      Link->SetCollection(nullptr);
      E.TakenOut = true;
      E.Position = LinkIndex;
    }
    FEntries.push_back(E);
  }
  if (!Containers.empty()) Links->RefreshLinkLists();
}

// Undoes the last expansion first, because its position counts the entries added before it. With
// containers at 0 and 1, three entries from the first push the second to 4 and its entries to 5;
// undoing the first one first would make that 5 wrong.
void TdxBarContainerExpansion::Collapse(TdxBarItemLinks* Links) {
  while (!FEntries.empty()) {
    TEntry E = FEntries.back();
    FEntries.pop_back();
    // The reference is empty once the item has been freed; its stored item and link pointers are
    // then not used.
    bool Alive = E.Alive->Ref != nullptr;
    DropObjectLink(E.Alive);
    if (!Links || !Alive) continue;
    E.Item->InvalidateItemList();
    E.Item->DeleteListItems(Links, E.Position);
    if (E.TakenOut) {
      E.Link->SetCollection(Links);
      // The link is already counted again, so count - 1 is the last valid place: a saved index of
      // 5 among four links becomes 3. This follows the deletion, since the saved index dates from
      // before the entries existed.
      E.Link->SetIndex(std::min(E.LinkIndex, Links->GetCount() - 1));
      E.Link->RestoreRecentIndex();
    }
  }
  if (Links) Links->RefreshLinkLists();
}
