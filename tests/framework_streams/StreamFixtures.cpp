/*
 * Supplies the component classes that the stream tests write and read, and the helpers that turn
 * trees, bytes and text into one another. The classes publish properties of many kinds and append
 * their creation, some setters, ReadState and Loaded to the shared Log, so a test can compare the
 * order of events. The byte helpers assemble expected streams by hand, while Written, ReadBack,
 * TextOf and BinaryOf run the framework's own conversions through memory streams. Log keeps
 * growing until something clears it, so a test that compares it whole must start from an empty
 * one.
 */
#include "tests/framework_streams/StreamFixtures.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/ObjectText.h"
#include "framework/Published.h"
#include "framework/Reader.h"
#include "framework/Writer.h"

std::vector<std::string> Log;

namespace {
// The comma expression runs the registration while the program starts, before any test. A class to
// be created from its name in a stream has to be in this list.
const bool Registered = (RegisterClasses({TThing::StaticClass(), TOtherThing::StaticClass(), TThingRoot::StaticClass(),
                                          TThingRoot2::StaticClass(), TThingItem::StaticClass()}),
                         true);

// The letters come in the fixed order L, R, A, and the result is empty when none is set; that is
// why expected log lines such as "create " end in a space.
std::string States(TComponent* C) {
  std::string s;
  if (C->GetComponentState().Contains(csLoading)) s += "L";
  if (C->GetComponentState().Contains(csReading)) s += "R";
  if (C->GetComponentState().Contains(csAncestor)) s += "A";
  return s;
}
}  // namespace

SONVELT_PUBLISHED(TThingItem, P) {
  P.String("Caption", &TThingItem::GetCaption, &TThingItem::SetCaption);
  P.Integer("Value", &TThingItem::GetValue, &TThingItem::SetValue).Default(0);
  P.Component("Target", &TThingItem::GetTarget, &TThingItem::SetTarget);
}

SONVELT_PUBLISHED(TThing, P) {
  P.Integer("Count", &TThing::GetCount, &TThing::SetCount).Default(0);
  // Without a default the value is written even when it is 0, and the byte tests count on that.
  P.Integer("Level", &TThing::GetLevel, &TThing::SetLevel);
  // A colour with a known name is written as that name and any other as a number: clRed as an
  // identifier, 0x123456 as an integer.
  P.Integer("Colour", &TThing::GetColour, &TThing::SetColour).Idents(ColorToIdent, IdentToColor).Default(clNone);
  P.Boolean("Flag", &TThing::GetFlag, &TThing::SetFlag).Default(false);
  P.Enum("Mode", &TThing::GetMode, &TThing::SetMode, {"mdOff", "mdSlow", "mdFast"}).Default(mdOff);
  // The default is not the empty set, so clearing the options is a change that gets written.
  P.Set("Options", &TThing::GetOptions, &TThing::SetOptions, {"opA", "opB", "opC"}).Default(TOptions{opA});
  P.String("Caption", &TThing::GetCaption, &TThing::SetCaption);
  P.Float("Ratio", &TThing::GetRatio, &TThing::SetRatio);
  P.Float("Small", &TThing::GetSmall, &TThing::SetSmall);
  P.Int64("Big", &TThing::GetBig, &TThing::SetBig);
  P.Integer("Byte", &TThing::GetByte, &TThing::SetByte).Default(0);
  P.Boolean("OwnFont", &TThing::GetOwnFont, &TThing::SetOwnFont).Default(false);
  // Written only while GetOwnFont returns true, whatever the font holds.
  P.Object("Font", &TThing::GetFont).Stored(&TThing::GetOwnFont);
  P.Object("Lines", &TThing::GetLines);
  P.Component("Peer", &TThing::GetPeer, &TThing::SetPeer);
  P.Collection("Items", &TThing::GetItems);
  P.Event("OnChange", &TThing::OnChange);
  P.Event("OnCount", &TThing::OnCount);
}

// Events are stored as the name of a handler, and these entries tie the names to the root's
// methods. A handler missing here could not be found by its name.
SONVELT_PUBLISHED(TThingRoot, P) {
  P.Handler("ThingChange", &TThingRoot::ThingChange);
  P.Handler("OtherChange", &TThingRoot::OtherChange);
  P.Handler("ThingCount", &TThingRoot::ThingCount);
}

// There is no name yet, so only the states are logged. They show whether the thing was made by a
// loader, which gives "create L", or by plain code, which gives "create ".
TThing::TThing(TComponent* AOwner)
    : TComponent(AOwner),
      FFont(TFont::Create()),
      FLines(TStringList::Create()),
      FItems(TOwnedCollection::Create(this, TThingItem::StaticClass())) {
  ++Live;
  Log.push_back("create " + States(this));
}

TThing::~TThing() { --Live; }

// Unlinks the thing from its parent and lets its children go, so that neither side keeps a pointer
// to freed memory. The children are not destroyed, as their lifetime belongs to their owner. Each
// call in the loop takes the last child out of FChildren, which is what ends the loop.
void TThing::BeforeDestruction() {
  SetParentThing(nullptr);
  while (!FChildren.empty()) FChildren.back()->SetParentThing(nullptr);
  TComponent::BeforeDestruction();
}

void TThing::SetCount(int Value) {
  FCount = Value;
  Log.push_back(GetName() + ".Count=" + std::to_string(Value) + " " + States(this));
}

void TThing::SetPeer(TThing* Value) {
  FPeer = Value;
  // Asks to be told when the peer goes away, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
  Log.push_back(GetName() + ".Peer=" + (Value ? Value->GetName() : "nil"));
}

// Keeps FParentThing and the parent's FChildren in step. Setting the same parent again returns
// early, which preserves the thing's place among its siblings; a new parent gets it at the end.
void TThing::SetParentThing(TThing* Value) {
  if (Value == FParentThing) return;
  if (FParentThing) {
    auto& siblings = FParentThing->FChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  FParentThing = Value;
  if (Value) Value->FChildren.push_back(this);
}

void TThing::ReadState(TReader* Reader) {
  Log.push_back(GetName() + ".ReadState in " + (Reader->GetParent() ? Reader->GetParent()->GetName() : "nil") + " " +
                States(this));
  // For a top-level thing the reader's parent is the root, which is no TThing, so the cast gives
  // null and the thing stays without a parent. The link is made before the inherited call reads
  // the rest.
  if (auto* parent = dynamic_cast<TThing*>(Reader->GetParent())) SetParentThing(parent);
  TComponent::ReadState(Reader);
}

// Passes on only children owned by Root; a child with another owner is left out.
void TThing::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TThing* c : FChildren)
    if (c->GetOwner() == Root) Proc(c);
}

void TThing::SetChildOrder(TComponent* Child, int Order) {
  auto it = std::find(FChildren.begin(), FChildren.end(), Child);
  if (it == FChildren.end()) return;
  // The child goes out first, so Order counts places among the others and is clamped to their
  // number. With two children, an Order of 9 becomes 1, the end.
  FChildren.erase(it);
  FChildren.insert(FChildren.begin() + std::clamp<int>(Order, 0, static_cast<int>(FChildren.size())),
                   static_cast<TThing*>(Child));
}

void TThing::Loaded() {
  TComponent::Loaded();
  // Naming the peer here shows that references were already in place when Loaded ran.
  Log.push_back(GetName() + ".Loaded" + (FPeer ? " peer " + FPeer->GetName() : ""));
}

// The last argument tells whether there is data: an empty Blob or Pairs writes nothing at all.
void TThing::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty("Blob", Bind(this, &TThing::ReadBlob), Bind(this, &TThing::WriteBlob), !Blob.empty());
  Filer->DefineProperty("Pairs", Bind(this, &TThing::ReadPairs), Bind(this, &TThing::WritePairs), !Pairs.empty());
}

void TThing::ReadBlob(TStream* Stream) {
  // Takes the whole stream as the value, so the old content and length are replaced.
  Blob.resize(static_cast<std::size_t>(Stream->GetSize()));
  if (!Blob.empty()) Stream->ReadBuffer(Blob.data(), static_cast<int>(Blob.size()));
}

void TThing::WriteBlob(TStream* Stream) { Stream->WriteBuffer(Blob.data(), static_cast<int>(Blob.size())); }

void TThing::ReadPairs(TReader* Reader) {
  // Without this, reading into a thing that already has pairs would append to them.
  Pairs.clear();
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) Pairs.push_back(Reader->ReadInteger());
  // EndOfList only looks at the end mark; this call takes it out of the stream so that the next
  // property starts in the right place.
  Reader->ReadListEnd();
}

void TThing::WritePairs(TWriter* Writer) {
  Writer->WriteListBegin();
  for (int v : Pairs) Writer->WriteInteger(v);
  Writer->WriteListEnd();
}

void TThing::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Compares with the current peer, so word about an earlier one changes nothing.
  if (Operation == opRemove && AComponent == FPeer) FPeer = nullptr;
}

// Gives only components without a parent. Nested ones are given by the thing they sit in, so that
// they are not written twice.
void TThingRoot::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (int i = 0; i < GetComponentCount(); ++i)
    if (!GetComponent(i)->GetParentComponent()) Proc(GetComponent(i));
}

void TThingRoot::ReadState(TReader* Reader) {
  // Logged before the inherited call, so this entry precedes those of the components read inside
  // it.
  Log.push_back(GetName() + ".ReadState " + States(this));
  TComponent::ReadState(Reader);
}

void TThingRoot::Loaded() {
  TComponent::Loaded();
  Log.push_back(GetName() + ".Loaded");
}

void TThingRoot::ThingChange(TObject*) { Log.push_back("ThingChange"); }
void TThingRoot::OtherChange(TObject*) { Log.push_back("OtherChange"); }
void TThingRoot::ThingCount(TObject*, int Count) { Log.push_back("ThingCount " + std::to_string(Count)); }

// Owner decides the lifetime and Parent only the nesting, so the caller must not free the result
// when it passes an owner.
TThing* MakeThing(TComponent* Owner, const std::string& Name, TThing* Parent) {
  TThing* t = TThing::Create(Owner);
  t->SetName(Name);
  if (Parent) t->SetParentThing(Parent);
  return t;
}

Bytes Written(TComponent* Root, TComponent* Ancestor) {
  TOwned<TMemoryStream> stream(TMemoryStream::Create());
  WriteDescendent(stream.get(), Root, Ancestor);
  const auto* p = static_cast<const std::uint8_t*>(stream->GetMemory());
  // Copies the bytes out while the stream still exists; it is freed on return.
  return Bytes(p, p + stream->GetSize());
}

// The caller owns the stream. It is rewound because writing leaves the position at the end.
TMemoryStream* StreamOf(const Bytes& Data) {
  TMemoryStream* s = TMemoryStream::Create();
  if (!Data.empty()) s->WriteBuffer(Data.data(), static_cast<int>(Data.size()));
  s->SetPosition(0);
  return s;
}

// Without a Root the caller owns the tree that comes back; with one, the same object is returned,
// filled from the stream.
TComponent* ReadBack(const Bytes& Data, TComponent* Root) {
  TOwned<TMemoryStream> stream(StreamOf(Data));
  return ReadComponent(stream.get(), Root);
}

// A one-byte length and then the characters, so S may have at most 255 bytes. An empty string
// gives a single zero, the same byte that ends a list.
Bytes Str(const std::string& S) {
  Bytes b(S.size() + 1);
  b[0] = static_cast<std::uint8_t>(S.size());
  std::copy(S.begin(), S.end(), b.begin() + 1);
  return b;
}

// Takes the left side by value and appends to that copy, so chains of + leave their operands as
// they were.
Bytes operator+(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The signature, the class and then the name, with no flag byte between them. The caller adds
// properties, children and the zeros that end them.
Bytes Header(const std::string& ClassName, const std::string& Name) {
  return Bytes{'T', 'P', 'F', '0'} + Str(ClassName) + Str(Name);
}

std::string TextOf(const Bytes& Binary) {
  TOwned<TMemoryStream> in(StreamOf(Binary));
  TOwned<TMemoryStream> out(TMemoryStream::Create());
  ObjectBinaryToText(in.get(), out.get());
  const auto* p = static_cast<const char*>(out->GetMemory());
  return std::string(p, p + out->GetSize());
}

// A parser error passes through to the caller, and TOwned frees both streams on the way out.
Bytes BinaryOf(const std::string& Text) {
  TOwned<TMemoryStream> in(TMemoryStream::Create());
  if (!Text.empty()) in->WriteBuffer(Text.data(), static_cast<int>(Text.size()));
  in->SetPosition(0);
  TOwned<TMemoryStream> out(TMemoryStream::Create());
  ObjectTextToBinary(in.get(), out.get());
  const auto* p = static_cast<const std::uint8_t*>(out->GetMemory());
  return Bytes(p, p + out->GetSize());
}
