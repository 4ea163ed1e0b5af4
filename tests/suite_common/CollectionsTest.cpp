// Component collections and lists, class registries and unique names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework/Button.h"
#include "framework/ClassRegistry.h"
#include "framework/Edit.h"
#include "framework/Exceptions.h"
#include "framework/OwnedObject.h"
#include "suite/common/AutoWidth.h"
#include "suite/common/ComponentCollection.h"
#include "suite/common/ComponentList.h"
#include "suite/common/RegisteredClasses.h"
#include "suite/common/ResourceStrings.h"
#include "suite/common/UniqueNames.h"
#include "tests/suite_common/ListErrorSupport.h"

namespace {
// Shared by the collection and list tests of this file; each of them clears it before relying on
// its contents.
std::vector<std::string> Log;
// The enum value is the index into Names, so the names must stay in the order of
// TcxCollectionChangeKind.
const char* KindName(TcxCollectionChangeKind K) {
  static const char* Names[] = {"added", "changed", "removing", "removed", "deleted"};
  return Names[K];
}
// Notices without a component concern the whole collection and are logged as "all".
std::string NameOf(TComponent* C) { return C ? C->GetName() : "all"; }

class TBars;

// A parent component that keeps a collection of bars, as a bar manager does.
class TBarHost : public TComponent {
  SONVELT_CLASS(TBarHost, TComponent)
public:
  explicit TBarHost(TComponent* AOwner);
  ~TBarHost() override;
  TBars* Bars;
};

class TBar : public TcxComponentCollectionItem {
  SONVELT_CLASS(TBar, TcxComponentCollectionItem)
public:
  using TcxComponentCollectionItem::TcxComponentCollectionItem;
  int Height = 0;
  // Copies the height from another bar and leaves any other source to the base class. Assigning
  // one collection to another depends on this to carry the heights over.
  void Assign(TPersistent* Source) override {
    if (auto* B = dynamic_cast<TBar*>(Source)) {
      Height = B->Height;
      return;
    }
    TcxComponentCollectionItem::Assign(Source);
  }

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* Parent) override;
};

// Leads to the same collection as TBar does but is not a TBar, so it tests the collection's own
// check of the item class.
class TOtherItem : public TcxComponentCollectionItem {
  SONVELT_CLASS(TOtherItem, TcxComponentCollectionItem)
public:
  using TcxComponentCollectionItem::TcxComponentCollectionItem;

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* Parent) override;
};

class TBars : public TcxComponentCollection {
  SONVELT_CLASS(TBars, TcxComponentCollection)
public:
  // The class given here is the one AppendNewItem creates and the one that decides which items may
  // enter.
  explicit TBars(TComponent* Parent) : TcxComponentCollection(Parent, TBar::StaticClass()) {}

protected:
  // Logged with the prefix "notify" to tell it from ReportChange: item notices come at once for
  // each item, while change reports can be merged into one for a whole update.
  void ItemNotify(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) override {
    Log.push_back(std::string("notify ") + KindName(Kind) + " " + NameOf(Item));
  }
  // Builds the name from the parent's name and the item's ID. An unnamed host gives "Bar0" for the
  // first item, a host named "Source" gives "SourceBar0".
  void NameNewItem(TcxComponentCollectionItem* Item) override {
    Item->SetName(GetParentComponent()->GetName() + "Bar" + std::to_string(Item->GetID()));
  }
  void ReportChange(TcxComponentCollectionItem* Item, TcxCollectionChangeKind Kind) override {
    Log.push_back(std::string("change ") + KindName(Kind) + " " + NameOf(Item));
  }
};

TBarHost::TBarHost(TComponent* AOwner) : TComponent(AOwner), Bars(TBars::Create(this)) {}
// The host owns the collection, so freeing the host also takes out the items that are still in it.
TBarHost::~TBarHost() { Free(Bars); }

// Tells the item which collection belongs to a parent. Null for any other kind of parent leaves
// the item outside every collection.
TcxComponentCollection* TBar::CollectionOfParent(TComponent* Parent) {
  auto* Host = dynamic_cast<TBarHost*>(Parent);
  return Host ? Host->Bars : nullptr;
}
TcxComponentCollection* TOtherItem::CollectionOfParent(TComponent* Parent) {
  auto* Host = dynamic_cast<TBarHost*>(Parent);
  return Host ? Host->Bars : nullptr;
}

// The form owns the host, and items made through the host's collection get the form as owner too.
// Freeing the form is therefore enough to clean up, even for an item that has left its collection.
struct CollectionFixture : ::testing::Test {
  TComponent* Form = nullptr;
  TBarHost* Host = nullptr;
  void SetUp() override {
    Log.clear();
    Form = TComponent::Create(nullptr);
    Host = TBarHost::Create(Form);
  }
  void TearDown() override { Free(Form); }
};
}  // namespace

TEST_F(CollectionFixture, ItemsEnterAndLeaveWithNoticesInOrder) {
  TcxComponentCollectionItem* A = Host->Bars->AppendNewItem();
  // The owner is the host's owner, not the host, which is only the parent.
  EXPECT_EQ(A->GetOwner(), Form);
  EXPECT_EQ(A->GetParentComponent(), Host);
  EXPECT_TRUE(A->HasParent());
  EXPECT_EQ(Log, (std::vector<std::string>{"notify added ", "change added "}));  // named after entering
  EXPECT_EQ(A->GetName(), "Bar0");
  Log.clear();
  // Freeing an item directly is a valid way to remove it: it leaves its collection by itself, and
  // its name can still be read in every notice.
  Free(A);
  EXPECT_EQ(Log, (std::vector<std::string>{"notify removing Bar0", "notify removed Bar0", "change removed Bar0"}));
  EXPECT_EQ(Host->Bars->NumberOfItems(), 0);
}

TEST_F(CollectionFixture, RemoveAllReportsOneChangeAndIdsAreNeverReused) {
  for (int I = 0; I < 3; ++I) Host->Bars->AppendNewItem();
  // Frees the item with the highest ID, 2. The next one still gets 3, so IDs come from a running
  // counter and not from the items present.
  Free(Host->Bars->ItemAt(2));
  EXPECT_EQ(Host->Bars->AppendNewItem()->GetID(), 3);
  Log.clear();
  Host->Bars->RemoveAll();
  std::vector<std::string> Changes;
  for (const std::string& L : Log)
    if (L.rfind("change", 0) == 0) Changes.push_back(L);
  // Only the change reports are compared: three removals add up to a single report without an
  // item.
  EXPECT_EQ(Changes, std::vector<std::string>{"change changed all"});
  EXPECT_EQ(Host->Bars->NumberOfItems(), 0);
  // The host is the only component left on the form, so the items were freed and not just taken
  // out.
  EXPECT_EQ(Form->GetComponentCount(), 1);
  EXPECT_THROW(Host->Bars->ItemAt(0), EListError);
}

TEST_F(CollectionFixture, MovingWithinTheCollection) {
  TcxComponentCollectionItem* A = Host->Bars->AppendNewItem();
  TcxComponentCollectionItem* B = Host->Bars->AppendNewItem();
  Log.clear();
  // B already stands at index 1, so nothing moves and nothing may be reported.
  B->MoveToIndex(1);
  EXPECT_TRUE(Log.empty());
  // A real move changes the position of other items too, so it is reported for the whole
  // collection and not for B alone.
  B->MoveToIndex(0);
  EXPECT_EQ(Log, std::vector<std::string>{"change changed all"});
  EXPECT_EQ(B->PositionInCollection(), 0);
  EXPECT_EQ(A->PositionInCollection(), 1);
  // Moving to no collection detaches the item without freeing it. It then has position -1 and no
  // parent, and the form still owns it.
  A->MoveToCollection(nullptr);
  EXPECT_EQ(A->PositionInCollection(), -1);
  EXPECT_EQ(A->GetParentComponent(), nullptr);
}

TEST_F(CollectionFixture, StreamedItemsRejoinThroughTheirParentAndForeignClassesStayOut) {
  // What the reader does for a child component: create it with the form as owner, then set its parent.
  TBar* Read = TBar::Create(Form);
  // Joining happens through CollectionOfParent, which turns the host into its collection.
  Read->SetParentComponent(Host);
  EXPECT_EQ(Read->GetCollection(), Host->Bars);
  TOtherItem* Other = TOtherItem::Create(Form);
  // The lookup yields the same collection, but the item is not a TBar. It is refused without an
  // exception and ends up in no collection.
  Other->SetParentComponent(Host);
  EXPECT_EQ(Other->GetCollection(), nullptr);
  EXPECT_EQ(Host->Bars->NumberOfItems(), 1);
}

TEST_F(CollectionFixture, AssignRecreatesTheItemsInOneUpdate) {
  TBarHost* Source = TBarHost::Create(Form);
  Source->SetName("Source");
  for (int H : {20, 30}) static_cast<TBar*>(Source->Bars->AppendNewItem())->Height = H;
  // An item already in the target, which must be replaced: the count afterwards is 2, not 3.
  Host->Bars->AppendNewItem();
  Log.clear();
  Host->Bars->Assign(Source->Bars);
  ASSERT_EQ(Host->Bars->NumberOfItems(), 2);
  EXPECT_EQ(static_cast<TBar*>(Host->Bars->ItemAt(1))->Height, 30);
  EXPECT_EQ(Log.back(), "change changed all");
  // One removal and two additions give exactly one change report, so listeners see only the
  // finished state.
  EXPECT_EQ(std::count_if(Log.begin(), Log.end(), [](const std::string& L) { return L.rfind("change", 0) == 0; }), 1);
}

TEST(ComponentCollection, ParentWithoutOwnerMakesOwnerlessItemsTheCollectionFrees) {
  Log.clear();
  // Without an owner on the host the items have none either, so the collection is the only one
  // left to free them.
  auto* Host = TBarHost::Create(nullptr);
  TcxComponentCollectionItem* A = Host->Bars->AppendNewItem();
  EXPECT_EQ(A->GetOwner(), nullptr);
  Log.clear();
  // The host's destructor frees the collection, which still sends the item notices but no change
  // report.
  Free(Host);
  // No change is reported while the collection goes.
  EXPECT_EQ(Log, (std::vector<std::string>{"notify removing Bar0", "notify removed Bar0"}));
}

namespace {
class TButtonList : public TcxComponentList {
  SONVELT_CLASS(TButtonList, TcxComponentList)
public:
  TButtonList() = default;

protected:
  // Limits the list to button controls and their descendants.
  TClass ItemClassOf() const override { return TButtonControl::StaticClass(); }
};
struct TListSink {
  void Changed(TObject*, TComponent* C, TcxCollectionChangeKind K) {
    Log.push_back(std::string(KindName(K)) + " " + NameOf(C));
  }
  void Notified(TObject*, TComponent* C, TListNotification N) {
    // Logs the numeric value of the notification. In the test below 0 comes from adding, 2 from
    // removing and 1 from a component being freed.
    Log.push_back("notify " + std::to_string(N) + " " + NameOf(C));
  }
};
}  // namespace

TEST(ComponentList, SignalsChangesRefusesForeignClassesAndDropsFreedComponents) {
  Log.clear();
  // Declared before the list so that it is destroyed after it, since the list's events point at
  // this object.
  TListSink Sink;
  TOwned<TButtonList> List(TButtonList::Create());
  List->OnComponentListChanged = TcxComponentListChangeEvent(&Sink, &TListSink::Changed);
  List->OnNotify = TcxComponentListNotifyEvent(&Sink, &TListSink::Notified);
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  auto* OK = TButton::Create(Owner.get());
  OK->SetName("OK");
  auto* Edit = TEdit::Create(Owner.get());
  Edit->SetName("Edit");
  List->Add(OK);
  // An edit is no button control, so it is turned away silently: the count stays 1 and neither
  // event fires.
  List->Add(Edit);
  EXPECT_EQ(List->GetCount(), 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"notify 0 OK", "added OK"}));
  Log.clear();
  // While locked, OnNotify still fires for each step, but OnComponentListChanged is held back and
  // comes once, as "changed all", on unlocking.
  List->LockUpdates();
  List->Remove(OK);
  List->Add(OK);
  List->UnlockUpdates();
  EXPECT_EQ(Log, (std::vector<std::string>{"notify 2 OK", "notify 0 OK", "changed all"}));
  Log.clear();
  List->LockUpdates();
  // Ends the lock without the report that UnlockUpdates would send.
  List->CancelUpdates();
  EXPECT_TRUE(Log.empty());
  // The list notices that a component it holds is freed and drops the entry, so no dangling
  // pointer stays behind. The report comes at once, which also shows that the cancelled lock is
  // gone.
  Free(OK);
  EXPECT_EQ(List->GetCount(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"notify 1 OK", "removed OK"}));
}

TEST(RegisteredClassList, MostSpecificRegistrationWins) {
  TOwned<TcxRegisteredClassList> R(TcxRegisteredClassList::CreateRegistry());
  TClass A = TComponent::StaticClass(), B = TControl::StaticClass(), C = TEdit::StaticClass();
  // Registers the most derived class first on purpose, so that the order checked below cannot come
  // from the order of the calls.
  R->RegisterPair(TButton::StaticClass(), C);
  R->RegisterPair(TWinControl::StaticClass(), A);
  R->RegisterPair(TButtonControl::StaticClass(), B);
  // Ancestors stand before descendants whatever the order of registration.
  ASSERT_EQ(R->GetCount(), 3);
  EXPECT_EQ(R->ItemClassAt(0), TWinControl::StaticClass());
  EXPECT_EQ(R->ItemClassAt(1), TButtonControl::StaticClass());
  EXPECT_EQ(R->ItemClassAt(2), TButton::StaticClass());
  // A class without an entry of its own takes that of its nearest registered ancestor: TCheckBox
  // finds TButtonControl, TEdit only TWinControl. TControl lies above all registered classes and
  // finds nothing.
  struct Case {
    TClass Item, Expected;
  } Cases[] = {{TButton::StaticClass(), C},
               {TCheckBox::StaticClass(), B},
               {TEdit::StaticClass(), A},
               {TControl::StaticClass(), nullptr}};
  for (const Case& K : Cases) EXPECT_EQ(R->LookupClass(K.Item), K.Expected) << K.Item->ClassName();
  // An identical pair is kept a second time, unlike in TcxRegisteredClasses. Unregistering then
  // removes both copies, so the count falls from 4 to 2 and TCheckBox falls back to the
  // TWinControl entry.
  R->RegisterPair(TButtonControl::StaticClass(), B);
  EXPECT_EQ(R->GetCount(), 4);
  R->UnregisterPair(TButtonControl::StaticClass(), B);
  EXPECT_EQ(R->GetCount(), 2);
  EXPECT_EQ(R->LookupClass(TCheckBox::StaticClass()), A);
}

TEST(RegisteredClasses, DescriptionsAndLookupByExactName) {
  TOwned<TcxRegisteredClasses> R(TcxRegisteredClasses::CreateRegistry(true));
  R->RegisterWithDescription(TEdit::StaticClass(), "Text field|A field to type in");
  // A class registered again keeps its first description and adds no entry, which is why the count
  // is 2 after three calls.
  R->RegisterWithDescription(TEdit::StaticClass(), "Again");
  R->RegisterWithDescription(TButton::StaticClass(), "Button");
  ASSERT_EQ(R->GetCount(), 2);
  // Only the part before the bar is returned.
  EXPECT_EQ(R->GetDescription(0), "Text field");
  EXPECT_EQ(R->FindByClassName("TButton"), TButton::StaticClass());
  // The lookup is by exact letter case.
  EXPECT_EQ(R->FindByClassName("tbutton"), nullptr);
  EXPECT_EQ(GetClass("TEdit"), TEdit::StaticClass());
  // The entries behind a removed one move up, so TButton now stands at index 0.
  R->UnregisterClassEntry(TEdit::StaticClass());
  EXPECT_EQ(R->GetClass(0), TButton::StaticClass());
}

// What a caller catches for an index outside a registry: the framework's list
// index error, as from the framework's own lists.
TEST(RegisteredClasses, BadIndexesRaiseTheListIndexError) {
  TOwned<TcxRegisteredClassList> Pairs(TcxRegisteredClassList::CreateRegistry());
  // A single entry makes index 1 the first one past the end.
  Pairs->RegisterPair(TButton::StaticClass(), TEdit::StaticClass());
  TOwned<TcxRegisteredClasses> Described(TcxRegisteredClasses::CreateRegistry(false));
  Described->RegisterWithDescription(TEdit::StaticClass(), "Text field");
  EXPECT_EQ(ListErrorRaised([&] { Pairs->ItemClassAt(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Pairs->RegisteredClassAt(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ListErrorRaised([&] { Described->GetClass(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Described->GetDescription(5); }), "List index out of bounds (5)");
  // The counter-check: a valid index raises no error, for which the helper returns "nothing".
  EXPECT_EQ(ListErrorRaised([&] { Described->GetDescription(0); }), "nothing");
}

// The same for the width distribution's items and the named-string lists.
TEST(SuiteLists, BadIndexesRaiseTheListIndexError) {
  TOwned<TcxAutoWidthObject> Widths(TcxAutoWidthObject::CreateWithCapacity(1));
  Widths->NewItem();
  // Static, so the lambda below can use its address without capturing anything.
  static const TResStringRec Greeting{nullptr, 1};
  TOwned<TdxProductResourceStrings> Product(TdxProductResourceStrings::CreateProduct(
      "Index test", [](TdxProductResourceStrings* P) { P->RegisterString("Greeting", &Greeting); }));
  // Left empty, so even index 0 is out of bounds.
  TOwned<TdxResourceStringsRepository> Repository(TdxResourceStringsRepository::Create());
  EXPECT_EQ(ListErrorRaised([&] { Widths->ItemAt(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Widths->ItemAt(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ListErrorRaised([&] { Widths->ItemAt(0); }), "nothing");
  EXPECT_EQ(ListErrorRaised([&] { Product->GetStringName(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { Product->GetStringRecord(-2); }), "List index out of bounds (-2)");
  EXPECT_EQ(ListErrorRaised([&] { Product->GetStringName(0); }), "nothing");
  EXPECT_EQ(ListErrorRaised([&] { Repository->GetProduct(0); }), "List index out of bounds (0)");
}

namespace {
// Only the class name matters here, as the source of the names expected below.
class TdxBarScreenTip : public TComponent {
  SONVELT_CLASS(TdxBarScreenTip, TComponent)
public:
  using TComponent::TComponent;
};
}  // namespace

TEST(UniqueNames, CandidatesFromBaseTextClassNameAndNumbers) {
  TOwned<TComponent> Owner(TComponent::Create(nullptr));
  auto* Repository = TComponent::Create(Owner.get());
  Repository->SetName("Tips");
  auto* Item = TdxBarScreenTip::Create(Owner.get());
  auto* Taken = TComponent::Create(Owner.get());
  // Differs from the candidate "TipsScreenTip1" only in letter case, which must be enough to push
  // the result on to number 2.
  Taken->SetName("Tipsscreentip1");
  // Base text loses spaces and non-ASCII letters: "Open file" becomes "Openfile". If the rest
  // starts with a digit, the class name without its T goes in front, as in "dxBarScreenTip7Days";
  // if nothing is left, the class name stands alone. Without base text, the class name less the
  // prefix, matched in any letter case, follows the name component's name and is numbered from 1.
  // A base text that is taken gets a number appended, so "Tipsscreentip1" turns into
  // "Tipsscreentip11".
  struct Case {
    TComponent* NameComponent;
    const char* Prefix;
    const char* BaseText;
    const char* Expected;
  } Cases[] = {
      {nullptr, "", "7 Days", "dxBarScreenTip7Days"},
      {nullptr, "", "Open file", "Openfile"},
      {nullptr, "",
       "Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gre"},
      {nullptr, "", "\xC3\xA9t\xC3\xA9", "t"},
      {nullptr, "", "\xE2\x82\xAC", "dxBarScreenTip"},
      {Repository, "TdxBar", "", "TipsScreenTip2"},
      {nullptr, "tdxbar", "", "ScreenTip1"},
      {nullptr, "", "", "dxBarScreenTip1"},
      {nullptr, "", "Tipsscreentip1", "Tipsscreentip11"},
  };
  // The loop gives none of the results to a component, so the cases do not affect each other.
  for (const Case& C : Cases)
    EXPECT_EQ(MakeUniqueComponentName(Owner.get(), C.NameComponent, Item, C.Prefix, C.BaseText), C.Expected)
        << C.BaseText;
  // A name the item itself bears does not count as taken; others do, in any letter case.
  auto* Named = TComponent::Create(Owner.get());
  Named->SetName("Openfile");
  EXPECT_EQ(MakeUniqueComponentName(Owner.get(), nullptr, Item, "", "OPEN file"), "OPENfile1");
  // Named already bears this name and is the one asking, so it keeps it without a number.
  EXPECT_EQ(MakeUniqueComponentName(Owner.get(), nullptr, Named, "", "Open file"), "Openfile");
}
