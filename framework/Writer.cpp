/*
 * Turns a component tree into the binary component stream, leaving out what equals a default or
 * the ancestor's value. WriteDescendent sets the roots and writes the signature; from there each
 * component goes through WriteComponent, which picks its ancestor, to its WriteState and on to
 * WriteData, which writes header and properties and hands the children back to WriteComponent.
 * FAncestor, FPropPath and the child counters describe the current level only, so whoever changes
 * them for a nested level puts them back, also when an exception passes. The free functions at the
 * top turn component references into names and back.
 */
#include "framework/Writer.h"

#include <algorithm>
#include <cstring>

#include "framework/Collections.h"
#include "framework/Component.h"
#include "framework/Exceptions.h"
#include "framework/ExtendedFloat.h"
#include "framework/MemoryStreams.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "framework/StringUtils.h"

namespace {

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80. An empty string counts as ASCII.
bool IsAscii(std::string_view S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Floats count as equal only bit for bit: -0 is not 0, a NaN is itself.
bool SameFloat(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Low byte first, whatever the machine's own order. Negative numbers arrive as their two's
// complement bits, so -2 in 2 bytes gives FE FF. Bytes may be at most 8, the size of the buffer.
void PutLE(TWriter* W, std::uint64_t Value, int Bytes) {
  std::uint8_t b[8];
  for (int i = 0; i < Bytes; ++i) b[i] = static_cast<std::uint8_t>(Value >> (8 * i));
  W->Write(b, Bytes);
}

// Clears csWriting however the component's writing ends.
class TWritingState {
public:
  explicit TWritingState(TComponent* C) : FComponent(C) {
    TComponentState s = C->GetComponentState();
    s.Include(csWriting);
    C->SetComponentState(s);
  }
  ~TWritingState() {
    TComponentState s = FComponent->GetComponentState();
    s.Exclude(csWriting);
    FComponent->SetComponentState(s);
  }

private:
  TComponent* FComponent;
};

}  // namespace

// Walks up the owners until it meets Root, putting each name in front: Edit1 owned by Frame1 owned
// by Root gives "Frame1.Edit1".
std::string ComponentReferenceName(TComponent* Component, TComponent* Root) {
  if (!Component) return {};
  if (!Root) return Component->GetName();
  if (Component == Root) return "Owner";
  std::string path = Component->GetName();
  for (TComponent* o = Component->GetOwner(); o; o = o->GetOwner()) {
    if (o == Root) return path;
    // An owner without a name cannot be a step in a path, so the walk stops and the shorter form
    // below is used.
    if (o->GetName().empty()) break;
    path = o->GetName() + "." + path;
  }
  // Outside Root: the owner's name and the component's, as another root would know it.
  TComponent* owner = Component->GetOwner();
  if (owner && !owner->GetName().empty() && !Component->GetName().empty())
    return owner->GetName() + "." + Component->GetName();
  return Component->GetName();
}

// Goes down one name at a time, each looked up in the component found before; one missing step
// makes the whole result null.
TComponent* FindNestedComponent(TComponent* Root, std::string_view NamePath) {
  if (!Root || NamePath.empty()) return nullptr;
  TComponent* current = Root;
  bool first = true;
  while (!NamePath.empty()) {
    const std::size_t dot = NamePath.find('.');
    const std::string_view segment = NamePath.substr(0, dot);
    TComponent* next = current->FindComponent(std::string(segment));
    // Tried only after FindComponent, so a component really named "Owner" wins over Root, and only
    // for the first name of the path.
    if (!next && first && SameText(segment, "Owner")) next = Root;
    if (!next) return nullptr;
    current = next;
    first = false;
    if (dot == std::string_view::npos) break;
    NamePath.remove_prefix(dot + 1);
  }
  return current;
}

// ---- values ----

void TWriter::Write(const void* Buffer, int Count) {
  // Empty names and empty binary data come here with a Count of 0 and leave the stream untouched.
  if (Count > 0) FStream->WriteBuffer(Buffer, Count);
}

void TWriter::WriteValue(TValueType Value) {
  const std::uint8_t b = Value;
  Write(&b, 1);
}

void TWriter::WriteSignature() { Write(FilerSignature, sizeof FilerSignature); }

// With no flags not even a byte is written, and the class name's length byte comes first instead.
// The high bits 0xF0 tell the two apart as long as class names stay under 240 characters.
void TWriter::WritePrefix(TFilerFlags Flags, int AChildPos) {
  if (Flags.Empty()) return;
  const std::uint8_t prefix = static_cast<std::uint8_t>(0xF0 | (Flags.Bits() & 0x0F));
  Write(&prefix, 1);
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

// The ranges are signed: 127 fits vaInt8, while 128 takes vaInt16 and the bytes 80 00.
void TWriter::WriteInteger(std::int64_t Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    PutLE(this, static_cast<std::uint64_t>(Value), 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    PutLE(this, static_cast<std::uint64_t>(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    PutLE(this, static_cast<std::uint64_t>(Value), 4);
  } else {
    WriteValue(vaInt64);
    PutLE(this, static_cast<std::uint64_t>(Value), 8);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteStr(std::string_view Value) {
  // The length is stored in one byte, so 255 is the limit for class, component and property names
  // and for identifiers alike.
  if (Value.size() > 255) throw EWriteError("Name too long to store: %s", {std::string(Value.substr(0, 40))});
  const auto n = static_cast<std::uint8_t>(Value.size());
  Write(&n, 1);
  Write(Value.data(), n);
}

// 255 ASCII characters still go out as vaString with a one-byte length; 256 take vaLString with a
// four-byte one. A single byte of 0x80 or above makes it vaUTF8String at any length. The bytes are
// copied as they are, with no conversion.
void TWriter::WriteString(std::string_view Value) {
  if (Value.size() > INT32_MAX) throw EWriteError("String too long to store");
  const bool ascii = IsAscii(Value);
  if (ascii && Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  }
  WriteValue(ascii ? vaLString : vaUTF8String);
  PutLE(this, Value.size(), 4);
  Write(Value.data(), static_cast<int>(Value.size()));
}

// These four words have value types of their own and are stored as a single byte; other names
// follow vaIdent as text.
void TWriter::WriteIdent(std::string_view Ident) {
  if (SameText(Ident, "False"))
    WriteValue(vaFalse);
  else if (SameText(Ident, "True"))
    WriteValue(vaTrue);
  else if (SameText(Ident, "nil"))
    WriteValue(vaNil);
  else if (SameText(Ident, "Null"))
    WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteFloat(double Value) {
  WriteValue(vaExtended);
  const TExtendedBytes b = DoubleToExtended(Value);
  Write(b.data(), static_cast<int>(b.size()));
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  std::uint32_t bits;
  std::memcpy(&bits, &Value, 4);
  PutLE(this, bits, 4);
}

// ---- properties ----

void TWriter::WritePropName(const std::string& Name) { WriteStr(FPropPath + Name); }

// Only the name is written here, so WriteData has to write the value with its value type itself.
void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // The data is collected in memory first because its length has to stand before it. A WriteData
  // that throws, or data that is too large, thus leaves no name without a value in the stream.
  TOwned<TMemoryStream> data(TMemoryStream::Create());
  WriteData(data.get());
  if (data->GetSize() > INT32_MAX) throw EWriteError("Data of %s too large to store", {Name});
  WritePropName(Name);
  WriteValue(vaBinary);
  PutLE(this, static_cast<std::uint64_t>(data->GetSize()), 4);
  Write(data->GetMemory(), static_cast<int>(data->GetSize()));
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* prop : GetPropList(Instance->ClassType()).Items()) WriteProperty(Instance, prop);
  TFiler::DefinePropertiesOf(Instance, this);
}

// Asks the property about each handler of Root's class until one matches. An event bound to
// anything else gives an empty name, just like an unassigned one.
std::string TWriter::HandlerName(TPersistent* Instance, const TPropInfo* Prop, TComponent* Root) {
  if (!Root || !Prop->EventAssigned(Instance)) return {};
  for (const THandlerInfo* h : GetHandlers(Root->ClassType()))
    if (Prop->EventIs(Instance, Root, *h)) return h->Name;
  return {};
}

void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* Prop) {
  if (!Prop->IsStored(Instance)) return;
  // The ancestor counts when it has the same property.
  TPersistent* anc = FAncestor;
  // Compared by identity, not just by name: a property the ancestor's class declares separately
  // under the same name does not count, and the default decides instead.
  if (anc && GetPropInfo(anc->ClassType(), Prop->Name) != Prop) anc = nullptr;
  switch (Prop->Kind) {
    case pkInteger:
    case pkBoolean:
    case pkEnum:
    case pkSet:
    case pkInt64: {
      const std::int64_t v = Prop->GetOrd(Instance);
      // With an ancestor the default plays no part. For a default of 5 and an ancestor value of 7,
      // a 7 is left out and a 5 is written.
      if (anc ? v == Prop->GetOrd(anc) : (Prop->HasDefault && v == Prop->OrdDefault)) return;
      WritePropName(Prop->Name);
      if (Prop->Kind == pkBoolean) {
        WriteBoolean(v != 0);
      } else if (Prop->Kind == pkEnum) {
        const std::string name = Prop->EnumName(v);
        if (name.empty()) throw EWriteError("Invalid value %d of property %s", {v, Prop->Name});
        WriteIdent(name);
      } else if (Prop->Kind == pkSet) {
        WriteValue(vaSet);
        // Bit i stands for Names[i], so the value 5 writes Names[0] and Names[2]. The limit of 64
        // keeps the shift within the width of the type.
        for (std::size_t i = 0; i < Prop->Names.size() && i < 64; ++i)
          if (static_cast<std::uint64_t>(v) & (std::uint64_t(1) << i)) WriteStr(Prop->Names[i]);
        // A zero length byte ends the names; an empty set is vaSet and this byte alone.
        WriteStr("");
      } else {
        std::string ident;
        if (Prop->ToIdent && Prop->ToIdent(v, ident))
          WriteIdent(ident);
        else
          WriteInteger(v);
      }
      return;
    }
    case pkString: {
      const std::string v = Prop->GetStr(Instance);
      // A string property without a default is written even when it is empty.
      if (anc ? v == Prop->GetStr(anc) : (Prop->HasDefault && v == Prop->StrDefault)) return;
      WritePropName(Prop->Name);
      WriteString(v);
      return;
    }
    case pkFloat: {
      const double v = Prop->GetFloat(Instance);
      if (anc ? SameFloat(v, Prop->GetFloat(anc)) : (Prop->HasDefault && SameFloat(v, Prop->FloatDefault))) return;
      WritePropName(Prop->Name);
      if (Prop->FloatType == ftSingle)
        WriteSingle(static_cast<float>(v));
      else
        WriteFloat(v);
      return;
    }
    case pkObject: {
      auto* v = dynamic_cast<TPersistent*>(Prop->GetObj(Instance));
      auto* av = anc ? dynamic_cast<TPersistent*>(Prop->GetObj(anc)) : nullptr;
      if (!v) {
        // The nil has to be stored here, since leaving the property out would mean the same object
        // as in the ancestor.
        if (av) {
          WritePropName(Prop->Name);
          WriteValue(vaNil);
        }
        return;
      }
      if (auto* c = dynamic_cast<TCollection*>(v)) {
        auto* ac = dynamic_cast<TCollection*>(av);
        if (anc ? CollectionsEqual(c, ac) : c->GetCount() == 0) return;
        WritePropName(Prop->Name);
        WriteCollection(c);
        return;
      }
      const std::string oldPath = FPropPath;
      TPersistent* oldAncestor = FAncestor;
      // The object gets no header of its own; its properties are stored under dotted names, such
      // as "Font.Size" for Size inside Font. They are compared with the ancestor's object, or with
      // their defaults when that is null.
      FPropPath += Prop->Name + ".";
      FAncestor = av;
      try {
        WriteProperties(v);
      } catch (...) {
        FPropPath = oldPath;
        FAncestor = oldAncestor;
        throw;
      }
      FPropPath = oldPath;
      FAncestor = oldAncestor;
      return;
    }
    case pkCollection: {
      auto* c = dynamic_cast<TCollection*>(Prop->GetObj(Instance));
      if (!c) return;
      auto* ac = anc ? dynamic_cast<TCollection*>(Prop->GetObj(anc)) : nullptr;
      if (anc ? CollectionsEqual(c, ac) : c->GetCount() == 0) return;
      WritePropName(Prop->Name);
      WriteCollection(c);
      return;
    }
    case pkComponent: {
      auto* v = dynamic_cast<TComponent*>(Prop->GetObj(Instance));
      const std::string name = ComponentReferenceName(v, FLookupRoot);
      if (anc) {
        auto* av = dynamic_cast<TComponent*>(Prop->GetObj(anc));
        // The ancestor's tree has its own instances, so equal references are usually different
        // pointers. Each is named from its own root, and the same path counts as the same
        // reference.
        if (v == av || (v && av && SameText(name, ComponentReferenceName(av, FRootAncestor)))) return;
      } else if (!v) {
        return;
      }
      // A component without a name cannot be named in a stream.
      if (v && name.empty()) return;
      WritePropName(Prop->Name);
      if (v)
        WriteIdent(name);
      else
        WriteValue(vaNil);
      return;
    }
    case pkEvent: {
      const std::string name = HandlerName(Instance, Prop, FLookupRoot);
      const std::string ancName = anc ? HandlerName(anc, Prop, FRootAncestor) : std::string();
      if (SameText(name, ancName)) return;
      WritePropName(Prop->Name);
      // Reached only when the ancestor has a handler and this instance has none to name; nil
      // records the difference.
      if (name.empty())
        WriteValue(vaNil);
      else
        WriteIdent(name);
      return;
    }
  }
}

void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  if (Value) {
    // Item properties are compared with no ancestor.
    TPersistent* oldAncestor = FAncestor;
    const std::string oldPath = FPropPath;
    FAncestor = nullptr;
    // Item properties are named from the item itself: inside an object whose path is "Header.", an
    // item's Width is stored as "Width", not "Header.Width".
    FPropPath.clear();
    try {
      for (int i = 0; i < Value->GetCount(); ++i) {
        WriteListBegin();
        WriteProperties(Value->GetItem(i));
        WriteListEnd();
      }
    } catch (...) {
      FAncestor = oldAncestor;
      FPropPath = oldPath;
      throw;
    }
    FAncestor = oldAncestor;
    FPropPath = oldPath;
  }
  WriteListEnd();
}

// Writes both collections in full into memory and compares the bytes, so whatever would be stored
// differently counts as different. Two nulls are equal, a null and a collection are not.
bool TWriter::CollectionsEqual(TCollection* A, TCollection* B) {
  if (!A || !B) return A == B;
  if (A->GetCount() != B->GetCount()) return false;
  auto written = [](TCollection* C, TComponent* Root) {
    TOwned<TMemoryStream> bytes(TMemoryStream::Create());
    TOwned<TWriter> w(TWriter::Create(bytes.get()));
    // Each side gets its own root; without one, references would shrink to bare names and event
    // handlers would not be found.
    w->FRoot = w->FLookupRoot = Root;
    w->WriteCollection(C);
    const auto* p = static_cast<const char*>(bytes->GetMemory());
    return std::string(p, p + bytes->GetSize());
  };
  return written(A, FLookupRoot) == written(B, FRootAncestor);
}

// ---- components ----

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

// The root is written while FAncestorList is null, so WriteComponent keeps the FAncestor set here
// instead of looking one up by name.
void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::AddAncestor(TComponent* Component) {
  if (FCollecting) FCollecting->push_back(Component);
}

void TWriter::WriteComponent(TComponent* Component) {
  TPersistent* oldAncestor = FAncestor;
  try {
    TWritingState writing(Component);
    if (FAncestorList) {
      // Cleared before the search, so a child the ancestor lacks is written against its defaults
      // and not against its parent's ancestor.
      FAncestor = nullptr;
      for (TComponent* a : *FAncestorList)
        if (SameText(a->GetName(), Component->GetName())) FAncestor = a;
    }
    Component->WriteState(this);
  } catch (...) {
    FAncestor = oldAncestor;
    throw;
  }
  FAncestor = oldAncestor;
}

// Writes the prefix, class name, name, properties and an end mark, then the children and a second
// end mark. Both marks are written even when the lists are empty.
void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags flags;
  if (FAncestor) flags.Include(ffInherited);
  const int ancestorCount = FAncestorList ? static_cast<int>(FAncestorList->size()) : 0;
  // A position is stored only where the children stray from the ancestor's order. With ancestor
  // children A, B and children X, A, B, Y: X gets position 0, A and B match their turn and get
  // none, and Y comes after the ancestor's list is used up, so it needs none either.
  if (FAncestorList && FAncestorPos < ancestorCount && (!FAncestor || (*FAncestorList)[FAncestorPos] != FAncestor))
    flags.Include(ffChildPos);
  WritePrefix(flags, FChildPos);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->GetName());
  // These counters belong to the parent's list, so they must move on before they are saved below;
  // otherwise restore would undo the step and the next sibling would be compared with the wrong
  // entry.
  if (FAncestorList && FAncestorPos < ancestorCount) {
    if (FAncestor) ++FAncestorPos;
    ++FChildPos;
  }
  WriteProperties(Instance);
  WriteListEnd();

  std::vector<TComponent*>* oldList = FAncestorList;
  std::vector<TComponent*>* oldCollecting = FCollecting;
  const int oldPos = FAncestorPos, oldChildPos = FChildPos;
  std::vector<TComponent*> ancestors;
  // The children start with a list and counters of their own. If the old list stayed, they would
  // be matched by name against Instance's siblings. Without an ancestor the list remains null and
  // the children inherit the null FAncestor.
  FAncestorList = nullptr;
  FAncestorPos = 0;
  FChildPos = 0;
  auto restore = [&] {
    FAncestorList = oldList;
    FCollecting = oldCollecting;
    FAncestorPos = oldPos;
    FChildPos = oldChildPos;
  };
  try {
    if (!FIgnoreChildren) {
      if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor)) {
        FCollecting = &ancestors;
        // The ancestor's children are all gathered before the first child is written, since
        // WriteComponent searches the whole list by name.
        ancestor->GetChildren(Bind(this, &TWriter::AddAncestor), FRootAncestor);
        FCollecting = nullptr;
        FAncestorList = &ancestors;
      }
      Instance->GetChildren(Bind(this, &TWriter::WriteComponent), FRoot);
    }
  } catch (...) {
    restore();
    throw;
  }
  // FAncestorList points at the local vector, so it has to be reset before this method returns, as
  // in the handler above.
  restore();
  WriteListEnd();
}
