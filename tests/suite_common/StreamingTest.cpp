// Suite objects in form data: a size stores only its non-zero parts, a rectangle
// and a timer come back as they were, and collection items read from a form rejoin
// the collection of their parent.
#include <gtest/gtest.h>

#include <string>

#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "suite/common/ComponentCollection.h"
#include "suite/common/PersistentGeometry.h"
#include "suite/common/SuiteTimer.h"

namespace {
// A root that streams the components it owns that have no parent of their own.
class TStreamRoot : public TComponent {
  SONVELT_CLASS(TStreamRoot, TComponent)
public:
  explicit TStreamRoot(TComponent* AOwner) : TComponent(AOwner) {}
  static void Publish(TPublisher<TStreamRoot>& P);
  void BoundsChanged(TObject*) {}
  // Components that report a parent are left out here because that parent hands them on itself, as
  // TPaneHost does with its panes. Without the test a pane owned by the root would be written a
  // second time, directly under the root. The Root argument is not used.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {
    for (int I = 0; I < GetComponentCount(); ++I)
      if (!GetComponent(I)->HasParent()) Proc(GetComponent(I));
  }
};

class TSized : public TComponent {
  SONVELT_CLASS(TSized, TComponent)
public:
  // Both sub-objects are made with this component as their owner and exist before the reader can
  // set a property such as Size.Height, so the published getters never return null.
  explicit TSized(TComponent* AOwner)
      : TComponent(AOwner), Size(TcxSize::CreateWithOwner(this)), Bounds(TcxRect::CreateWithOwner(this)) {}
  TcxSize* GetSize() const { return Size.get(); }
  TcxRect* GetBounds() const { return Bounds.get(); }
  static void Publish(TPublisher<TSized>& P);
  TOwned<TcxSize> Size;
  TOwned<TcxRect> Bounds;
};

// Declared ahead because TPaneHost holds a pointer to it. The host's constructor, destructor and
// GetChildren are defined further down, where TPanes is a complete type.
class TPanes;
class TPaneHost : public TComponent {
  SONVELT_CLASS(TPaneHost, TComponent)
public:
  explicit TPaneHost(TComponent* AOwner);
  ~TPaneHost() override;
  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  // Owned by the host: made in its constructor and freed in its destructor, with no smart pointer
  // in between.
  TPanes* Panes;
};

class TPane : public TcxComponentCollectionItem {
  SONVELT_CLASS(TPane, TcxComponentCollectionItem)
public:
  using TcxComponentCollectionItem::TcxComponentCollectionItem;
  int GetWidth() const { return Width; }
  void SetWidth(int Value) { Width = Value; }
  static void Publish(TPublisher<TPane>& P);
  int Width = 0;

protected:
  TcxComponentCollection* CollectionOfParent(TComponent* Parent) override;
};

class TPanes : public TcxComponentCollection {
  SONVELT_CLASS(TPanes, TcxComponentCollection)
public:
  // The item class passed here is what lets the tests cast the result of AppendNewItem and ItemAt
  // to TPane.
  explicit TPanes(TComponent* Parent) : TcxComponentCollection(Parent, TPane::StaticClass()) {}
};

TPaneHost::TPaneHost(TComponent* AOwner) : TComponent(AOwner), Panes(TPanes::Create(this)) {}
TPaneHost::~TPaneHost() { Free(Panes); }
// Items go out in index order, and that order is the one the reader meets, so the pane appended
// first is again item 0 in the copy.
void TPaneHost::GetChildren(TGetChildProc Proc, TComponent*) {
  for (int I = 0; I < Panes->NumberOfItems(); ++I) Proc(Panes->ItemAt(I));
}
// Tells an item which collection to join once its parent is known. A parent of another class, or a
// null one, fails the cast and yields no collection.
TcxComponentCollection* TPane::CollectionOfParent(TComponent* Parent) {
  auto* Host = dynamic_cast<TPaneHost*>(Parent);
  return Host ? Host->Panes : nullptr;
}
}  // namespace

// Publishing the method under a name lets an event bound to it be written as that name and be
// found again on whichever root is read.
SONVELT_PUBLISHED(TStreamRoot, P) { P.Handler("BoundsChanged", &TStreamRoot::BoundsChanged); }

SONVELT_PUBLISHED(TSized, P) {
  P.Object("Size", &TSized::GetSize);
  P.Object("Bounds", &TSized::GetBounds);
}

// The default equals the field's initial value, so a pane whose data names no width still ends up
// with 0.
SONVELT_PUBLISHED(TPane, P) { P.Integer("Width", &TPane::GetWidth, &TPane::SetWidth).Default(0); }

namespace {
// The comma expression runs the registration while statics are initialised, before a test starts,
// so the reader can find these classes by name. TcxRect is not in the list: a test below checks
// that it is known without this.
const bool Registered = (RegisterClasses({TStreamRoot::StaticClass(), TSized::StaticClass(), TPaneHost::StaticClass(),
                                          TPane::StaticClass(), TcxTimer::StaticClass()}),
                         true);

// Returns a new stream, set to its start, which the caller must free.
TMemoryStream* Write(TComponent* Root) {
  TMemoryStream* Stream = TMemoryStream::Create();
  TOwned<TWriter> W(TWriter::Create(Stream));
  W->WriteRootComponent(Root);
  // The writer is destroyed before the rewind, so anything it still puts out on its way down
  // follows the data and does not land on its start.
  W.reset();
  Stream->SetPosition(0);
  return Stream;
}

// Rewinds the stream before and after the conversion, so the same stream can be passed to Read
// next. The string is built from the size, as the memory need not end in a zero.
std::string AsText(TMemoryStream* Binary) {
  TOwned<TMemoryStream> Text(TMemoryStream::Create());
  Binary->SetPosition(0);
  ObjectBinaryToText(Binary, Text.get());
  Binary->SetPosition(0);
  return std::string(static_cast<const char*>(Text->GetMemory()), static_cast<size_t>(Text->GetSize()));
}

// Reads from the current position. With no root passed in, the reader makes one of the class named
// in the data, and the caller owns it.
TComponent* Read(TMemoryStream* Stream) {
  TOwned<TReader> R(TReader::Create(Stream));
  return R->ReadRootComponent(nullptr);
}
}  // namespace

TEST(Streaming, SizesStoreOnlyTheirNonZeroPartsAndRectanglesComeBack) {
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  auto* Shape = TSized::Create(Root.get());
  Shape->SetName("Shape");
  Shape->Size->SetHeight(7);
  // Bottom is 0 on purpose: it must be missing from the text, yet the rectangle read back must
  // still compare equal with it.
  Shape->Bounds->AssignRect(RECT{1, 2, 30, 0});
  TOwned<TMemoryStream> Stream(Write(Root.get()));
  const std::string Text = AsText(Stream.get());
  EXPECT_NE(Text.find("Size.Height = 7"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Size.Width"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Bounds.Bottom"), std::string::npos) << Text;

  TOwned<TComponent> Copy(Read(Stream.get()));
  auto* Back = dynamic_cast<TSized*>(Copy->FindComponent("Shape"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->Size->GetHeight(), 7);
  EXPECT_EQ(Back->Size->GetWidth(), 0);
  EXPECT_TRUE(Back->Bounds->EqualsRect(RECT{1, 2, 30, 0}));
}

TEST(Streaming, RectanglesAreStreamableFromTheStartAndTheirChangeHandlerComesBack) {
  // Named in form data before any rectangle was made.
  EXPECT_EQ(GetClass("TcxRect"), TcxRect::StaticClass());
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  auto* Shape = TSized::Create(Root.get());
  Shape->SetName("Shape");
  Shape->Bounds->OnChange = Bind(Root.get(), &TStreamRoot::BoundsChanged);
  TOwned<TMemoryStream> Stream(Write(Root.get()));
  EXPECT_NE(AsText(Stream.get()).find("Bounds.OnChange = BoundsChanged"), std::string::npos) << AsText(Stream.get());
  TOwned<TComponent> Copy(Read(Stream.get()));
  auto* Back = dynamic_cast<TSized*>(Copy->FindComponent("Shape"));
  ASSERT_NE(Back, nullptr);
  // The handler has to point at the copy's root and not at the original one, which is still alive
  // here and would make a wrong binding easy to miss.
  EXPECT_TRUE(Back->Bounds->OnChange == Bind(static_cast<TStreamRoot*>(Copy.get()), &TStreamRoot::BoundsChanged));
}

TEST(Streaming, ItemsReadFromAFormRejoinTheirParentsCollection) {
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  auto* Host = TPaneHost::Create(Root.get());
  Host->SetName("Host");
  for (int W : {120, 80}) {
    auto* Pane = static_cast<TPane*>(Host->Panes->AppendNewItem());
    // The names become Pane120 and Pane80, so the checks on the copy can tell the order as well as
    // the content.
    Pane->SetName("Pane" + std::to_string(W));
    Pane->Width = W;
  }
  TOwned<TMemoryStream> Stream(Write(Root.get()));
  TOwned<TComponent> Copy(Read(Stream.get()));
  auto* Back = dynamic_cast<TPaneHost*>(Copy->FindComponent("Host"));
  ASSERT_NE(Back, nullptr);
  ASSERT_EQ(Back->Panes->NumberOfItems(), 2);
  EXPECT_EQ(Back->Panes->ItemAt(0)->GetName(), "Pane120");
  EXPECT_EQ(static_cast<TPane*>(Back->Panes->ItemAt(1))->Width, 80);
  // Owner and parent differ for an item: the root that was read owns it, while the host is its
  // parent and holds the collection it joined.
  EXPECT_EQ(Back->Panes->ItemAt(1)->GetOwner(), Copy.get());
  EXPECT_EQ(Back->Panes->ItemAt(1)->GetParentComponent(), Back);
}

TEST(Streaming, ATimerReadFromAFormKeepsItsSettings) {
  TOwned<TStreamRoot> Root(TStreamRoot::Create(nullptr));
  Root->SetName("Root");
  auto* Timer = TcxTimer::Create(Root.get());
  Timer->SetName("Ticker");
  Timer->SetInterval(250);
  // A disabled timer also shows that the reader brings back a false value along with the interval.
  Timer->SetEnabled(false);
  TOwned<TMemoryStream> Stream(Write(Root.get()));
  const std::string Text = AsText(Stream.get());
  EXPECT_NE(Text.find("Interval = 250"), std::string::npos) << Text;
  TOwned<TComponent> Copy(Read(Stream.get()));
  auto* Back = dynamic_cast<TcxTimer*>(Copy->FindComponent("Ticker"));
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->GetInterval(), 250u);
  EXPECT_FALSE(Back->GetEnabled());
}
