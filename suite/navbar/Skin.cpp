/*
 * Holds a skin as a tree of named objects: a skin owns colours, groups and properties, a group
 * owns elements and properties, and an element owns its images, borders and properties. Each
 * part's OnChange is bound to its owner; Changed marks the object and runs DoChange unless an open
 * BeginUpdate block holds it back, and the skin then calls its listeners. Lookups by name sort the
 * lists on demand and search them in the same locale order. Loading parses a stream into plain
 * records and rebuilds the tree through the FromData methods, while saving goes the other way
 * through ToData.
 */
#include "suite/navbar/Skin.h"

#include <algorithm>
#include <iterator>

#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/Published.h"
#include "framework/Unicode.h"
#include "suite/common/dxGdiPlusApi.h"

// Orders names by the user's locale. CompareStringW returns 1, 2 or 3 for less, equal or greater,
// and CSTR_EQUAL is 2, so the result is -1, 0 or 1. Sorting, insertion and lookup must all use
// this one function, or a binary search would miss names that are in the list.
int SkinCompareNames(const std::string& A, const std::string& B) {
  std::wstring WA = Utf8ToWide(A), WB = Utf8ToWide(B);
  int R = CompareStringW(LOCALE_USER_DEFAULT, 0, WA.c_str(), static_cast<int>(WA.size()), WB.c_str(),
                         static_cast<int>(WB.size()));
  return R - CSTR_EQUAL;
}

namespace {
// The sort is stable, so names that compare equal keep their previous order.
template <class T>
void SortByName(std::vector<TOwned<T>>& L) {
  std::stable_sort(L.begin(), L.end(), [](const TOwned<T>& A, const TOwned<T>& B) {
    return SkinCompareNames(A->GetName(), B->GetName()) < 0;
  });
}

// This is a binary search, so L must already be sorted with SkinCompareNames, which is why callers
// run EnsureSorted first. The list still owns the result, and null means there is no exact match.
template <class T>
T* FindByName(const std::vector<TOwned<T>>& L, const std::string& Name) {
  auto It = std::lower_bound(L.begin(), L.end(), Name, [](const TOwned<T>& A, const std::string& N) {
    return SkinCompareNames(A->GetName(), N) < 0;
  });
  // The locale may call two different names equal: the name must match exactly.
  for (; It != L.end() && SkinCompareNames((*It)->GetName(), Name) == 0; ++It)
    if ((*It)->GetName() == Name) return It->get();
  return nullptr;
}

TColor ToColor(std::int32_t V) { return static_cast<TColor>(V); }
std::int32_t FromColor(TColor C) { return static_cast<std::int32_t>(C); }
RECT ToRect(const TdxSkinStreamRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }
// LONG is 32 bits wide on Windows, so the casts lose nothing.
TdxSkinStreamRect FromRect(const RECT& R) {
  return TdxSkinStreamRect{static_cast<std::int32_t>(R.left), static_cast<std::int32_t>(R.top),
                           static_cast<std::int32_t>(R.right), static_cast<std::int32_t>(R.bottom)};
}
bool SameRect(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

[[noreturn]] void InvalidFormat() { throw EdxSkin("Invalid stream format"); }

// Adapts a TStream to the byte source that ReadSkinStream reads from. It only borrows the stream,
// which must outlive it.
class TStreamSource : public TdxSkinByteSource {
public:
  explicit TStreamSource(TStream* S) : FStream(S) {}
  std::size_t Read(void* Buffer, std::size_t Count) override {
    // A negative result from the stream becomes 0 bytes, since the unsigned return type would turn
    // -1 into a huge count.
    return static_cast<std::size_t>(std::max(0, FStream->Read(Buffer, static_cast<int>(Count))));
  }
  std::int64_t Position() override { return FStream->GetPosition(); }
  std::int64_t Size() override { return FStream->GetSize(); }
  void Seek(std::int64_t P) override { FStream->SetPosition(P); }
  TStream* Stream() const { return FStream; }

private:
  TStream* FStream;
};

// Carries a decoded image through the stream records behind a base-class pointer;
// TdxSkinImage::FromData casts back to this type to reach it.
struct TPngPicture : TdxSkinStreamPicture {
  TOwned<TdxPNGImage> Image;
};

// Decodes each block through a window over the source stream.
class TPartStreamDecoder : public TdxSkinPngDecoder {
public:
  explicit TPartStreamDecoder(TStream* S) : FStream(S) {}
  // The source argument is ignored and Offset is applied to FStream, so the decoder must be built
  // on the same stream as the source, as LoadFromStream does.
  void Decode(TdxSkinByteSource&, std::int64_t Offset, std::int64_t Size, TdxSkinStreamImage& Image) override {
    // The window keeps the PNG reader from running on into the data of the next block. With Offset
    // 100 and Size 50 it covers positions 100 to 149.
    TdxSkinPartStream Part(FStream, Offset, Offset + Size);
    auto P = std::make_shared<TPngPicture>();
    P->Image.reset(TdxPNGImage::Create());
    // Whatever the PNG reader throws is reported as a format error, so damaged image data reaches
    // the caller as one exception type.
    try {
      P->Image->LoadFromStream(&Part);
    } catch (...) {
      InvalidFormat();
    }
    SIZE S = P->Image->ImageSize();
    // The size stated in the record must match the decoded picture, otherwise the two do not
    // belong together and the stream is rejected.
    if (S.cx != static_cast<LONG>(Image.PngWidth) || S.cy != static_cast<LONG>(Image.PngHeight)) InvalidFormat();
    Image.Picture = P;
  }

private:
  TStream* FStream;
};
}  // namespace

// ---- part stream

TdxSkinPartStream::TdxSkinPartStream(TStream* ASource, std::int64_t AStart, std::int64_t AEnd)
    : FSource(ASource), FStart(AStart), FEnd(std::max(AStart, AEnd)) {
  // The source is moved at once, so the first Read starts at the beginning of the window. An end
  // before the start has been raised to the start, which gives an empty window.
  FSource->SetPosition(FStart);
}

// The window has no position of its own and uses that of the source, so moving the source moves
// this stream too. With a window from 100 to 150 and the source at 140, a request for 20 bytes is
// cut to 10; at 150 or beyond it gives 0.
int TdxSkinPartStream::Read(void* Buffer, int Count) {
  std::int64_t Left = FEnd - FSource->GetPosition();
  if (Left <= 0 || Count <= 0) return 0;
  return FSource->Read(Buffer, static_cast<int>(std::min<std::int64_t>(Count, Left)));
}

int TdxSkinPartStream::Write(const void* Buffer, int Count) {
  int N = FSource->Write(Buffer, Count);
  FEnd = FSource->GetPosition();
  return N;
}

// Offsets and the result are relative to the window, while the source works in absolute positions.
// For a window from 100 to 150, Seek(10, soBeginning) moves the source to 110 and returns 10, and
// Seek(-5, soEnd) moves it to 145 and returns 45. Seek(80, soBeginning) is clamped from 180 to 150
// and returns 50.
std::int64_t TdxSkinPartStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  std::int64_t P = Origin == soBeginning ? FStart + Offset
                   : Origin == soEnd     ? FEnd + Offset
                                         : FSource->GetPosition() + Offset;
  P = std::clamp(P, FStart, FEnd);
  FSource->SetPosition(P);
  return P - FStart;
}

// ---- unit

namespace {
// Shared element owned by this unit. It exists between StartSkinUnit and EndSkinUnit and is null
// outside that span.
TdxSkinElement* EmptyElement = nullptr;

// The classes form data may name; the property classes are what the skin stream names.
TClass StreamedSkinClass(int Index) {
  const TClass Classes[] = {TdxSkinControlGroup::StaticClass(),  TdxSkinElement::StaticClass(),
                            TdxSkinImage::StaticClass(),         TdxSkinIntegerProperty::StaticClass(),
                            TdxSkinColor::StaticClass(),         TdxSkinRectProperty::StaticClass(),
                            TdxSkinSizeProperty::StaticClass(),  TdxSkinBooleanProperty::StaticClass(),
                            TdxSkinStringProperty::StaticClass()};
  // The null past the last entry is what ends the loops in StartSkinUnit and EndSkinUnit, so both
  // walk the same list and a class added here is registered and unregistered alike.
  return Index < static_cast<int>(std::size(Classes)) ? Classes[Index] : nullptr;
}

void StartSkinUnit() {
  // GDI+ comes first because building an element also creates its PNG images.
  EnsureGdiPlusLoaded();
  EmptyElement = TdxSkinEmptyElement::Create(nullptr, std::string());
  for (int I = 0; TClass C = StreamedSkinClass(I); ++I) RegisterClass(C);
}

void EndSkinUnit() {
  for (int I = 0; TClass C = StreamedSkinClass(I); ++I) UnRegisterClass(C);
  FreeAndNil(EmptyElement);
}

// Initialising this constant is what registers the unit: the comma operator runs RegisterUnit,
// drops its result and yields true.
const bool SkinUnitStarted = (UnitsLoaderInstance()->RegisterUnit(StartSkinUnit, EndSkinUnit), true);
}  // namespace

// Callers borrow the shared element and must not free it.
TdxSkinElement* SkinEmptyElement() { return EmptyElement; }

// ---- objects

TdxSkinCustomPersistentObject* TdxSkinCustomPersistentObject::Clone() const {
  // The copy starts without an owner, and whoever adopts it calls SetOwner. The name is handed
  // over here because the Assign methods of the skin objects do not copy it.
  const TdxSkinObjectCreateArgs Args{nullptr, FName};
  // Creation goes through the runtime class, so cloning through a base pointer gives the derived
  // type, which its own Assign then fills. The caller owns the result.
  TdxSkinCustomPersistentObject* Copy = TClassOf<TdxSkinCustomPersistentObject>(ClassType()).Create(&Args);
  try {
    Copy->Assign(const_cast<TdxSkinCustomPersistentObject*>(this));
  } catch (...) {
    // Nobody else holds the half-filled copy yet, so it has to be freed before the exception
    // travels on.
    Free(Copy);
    throw;
  }
  return Copy;
}

// ---- properties

std::string TdxSkinProperty::Description() const {
  // TdxSkinIntegerProperty is shortened to Integer; TdxSkinColor becomes Color, as the second cut
  // finds nothing to remove.
  std::string N = ClassName();
  // The search runs on upper-case copies so that case does not matter, and the erase is done on
  // the original. The position carries over because changing case byte by byte keeps the length.
  auto Cut = [&N](const std::string& Part) {
    std::string U = N;
    for (char& C : U) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    std::string P = Part;
    for (char& C : P) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
    size_t At = U.find(P);
    if (At != std::string::npos) N.erase(At, Part.size());
  };
  Cut("TdxSkin");
  Cut("Property");
  return N;
}

// Compares the stream records, so this one method serves the kinds whose ToData writes their full
// state. TdxSkinBorders overrides it because its record leaves out the colours.
bool TdxSkinProperty::IsEqual(const TdxSkinProperty* Other) const {
  if (!Other || Other->ClassType() != ClassType() || Other->GetName() != GetName()) return false;
  TdxSkinStreamProperty A, B;
  ToData(A);
  Other->ToData(B);
  return A == B;
}

// Copies the value by way of the stream record, but only between objects of exactly the same
// class; another source is passed to the base class. FromData ignores the name in the record, so
// the target keeps its own.
void TdxSkinProperty::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkinProperty*>(Source);
  if (!S || S->ClassType() != ClassType()) {
    TdxSkinCustomPersistentObject::Assign(Source);
    return;
  }
  TdxSkinStreamProperty D;
  S->ToData(D);
  FromData(D);
}

// Maps the kind stored in a record to a class. The new property has an owner but is in no list
// until AdoptProperty takes it, and a value outside the enumeration gives null.
TdxSkinProperty* TdxSkinProperty::CreateOfKind(TdxSkinStreamPropertyKind Kind, TPersistent* Owner,
                                               const std::string& Name) {
  switch (Kind) {
    case spkInteger:
      return TdxSkinIntegerProperty::Create(Owner, Name);
    case spkBoolean:
      return TdxSkinBooleanProperty::Create(Owner, Name);
    case spkColor:
      return TdxSkinColor::Create(Owner, Name);
    case spkRect:
      return TdxSkinRectProperty::Create(Owner, Name);
    case spkSize:
      return TdxSkinSizeProperty::Create(Owner, Name);
    case spkString:
      return TdxSkinStringProperty::Create(Owner, Name);
  }
  return nullptr;
}

// Generates the setter and both record methods for properties that hold a plain value. Compare
// must be true when V equals the stored value, and SetValue then returns without calling
// ValueChanged. FromData goes through SetValue, so reading back the same value is silent too.
#define DX_SKIN_PROPERTY_BODY(Class, Compare, ToStmt, FromStmt) \
  void Class::SetValue(const decltype(FValue)& V) {             \
    if (Compare) return;                                        \
    FValue = V;                                                 \
    ValueChanged();                                             \
  }                                                             \
  void Class::ToData(TdxSkinStreamProperty& P) const {          \
    P.Kind = Kind();                                            \
    P.Name = GetName();                                         \
    ToStmt;                                                     \
  }                                                             \
  void Class::FromData(const TdxSkinStreamProperty& P) { FromStmt; }
// Integers, booleans and colours share the Integer field, sizes keep cx in Rect.Left and cy in
// Rect.Top, and strings use Text. The parentheses around the two size assignments keep their comma
// from splitting the macro arguments.
DX_SKIN_PROPERTY_BODY(TdxSkinIntegerProperty, V == FValue, P.Integer = FValue, SetValue(P.Integer))
DX_SKIN_PROPERTY_BODY(TdxSkinBooleanProperty, V == FValue, P.Integer = FValue ? 1 : 0, SetValue(P.Integer != 0))
DX_SKIN_PROPERTY_BODY(TdxSkinColor, V == FValue, P.Integer = FromColor(FValue), SetValue(ToColor(P.Integer)))
DX_SKIN_PROPERTY_BODY(TdxSkinSizeProperty, V.cx == FValue.cx && V.cy == FValue.cy,
                      (P.Rect.Left = FValue.cx, P.Rect.Top = FValue.cy), SetValue(SIZE{P.Rect.Left, P.Rect.Top}))
DX_SKIN_PROPERTY_BODY(TdxSkinStringProperty, V == FValue, P.Text = FValue, SetValue(P.Text))
#undef DX_SKIN_PROPERTY_BODY

TdxSkinRectProperty::TdxSkinRectProperty(TPersistent* AOwner, const std::string& AName)
    : TdxSkinProperty(AOwner, AName), FValue(TcxRect::Create(this)) {
  // The rectangle is an object that can be edited through GetValueObject without a call to
  // SetValue; this handler is how the property learns of such an edit.
  FValue->OnChange = Bind(this, &TdxSkinRectProperty::RectChanged);
}

void TdxSkinRectProperty::ToData(TdxSkinStreamProperty& P) const {
  P.Kind = Kind();
  P.Name = GetName();
  P.Rect = FromRect(GetValue());
}

void TdxSkinRectProperty::FromData(const TdxSkinStreamProperty& P) { SetValue(ToRect(P.Rect)); }

// ---- what form data holds of the skin objects

SONVELT_PUBLISHED(TdxSkinIntegerProperty, P) {
  P.Integer("Value", &TdxSkinIntegerProperty::GetValue, &TdxSkinIntegerProperty::SetValue).Default(0);
}
SONVELT_PUBLISHED(TdxSkinBooleanProperty, P) {
  P.Boolean("Value", &TdxSkinBooleanProperty::GetValue, &TdxSkinBooleanProperty::SetValue).Default(false);
}
SONVELT_PUBLISHED(TdxSkinColor, P) {
  P.Integer("Value", &TdxSkinColor::GetValue, &TdxSkinColor::SetValue)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clDefault);
}
SONVELT_PUBLISHED(TdxSkinSizeProperty, P) {
  using S = TdxSkinSizeProperty;
  // Each setter combines the new half with the current other half, so cx and cy can be set
  // separately and in either order.
  P.Integer(
       "cx", [](S* Size) { return static_cast<int>(Size->GetValue().cx); },
       [](S* Size, int V) {
         Size->SetValue(SIZE{V, Size->GetValue().cy});
       })
      .Default(0);
  P.Integer(
       "cy", [](S* Size) { return static_cast<int>(Size->GetValue().cy); },
       [](S* Size, int V) {
         Size->SetValue(SIZE{Size->GetValue().cx, V});
       })
      .Default(0);
}
SONVELT_PUBLISHED(TdxSkinStringProperty, P) {
  P.String("Value", &TdxSkinStringProperty::GetValue, &TdxSkinStringProperty::SetValue);
}
SONVELT_PUBLISHED(TdxSkinRectProperty, P) { P.Object("Value", &TdxSkinRectProperty::GetValueObject); }
SONVELT_PUBLISHED(TdxSkinBorder, P) {
  P.Integer("Color", &TdxSkinBorder::GetColor, &TdxSkinBorder::SetColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
  P.Integer("Thin", &TdxSkinBorder::GetThin, &TdxSkinBorder::SetThin).Default(1);
}
// The sides have getters only: TdxSkinBorders owns its four borders, so they can be edited in
// place but not replaced.
SONVELT_PUBLISHED(TdxSkinBorders, P) {
  P.Object("Left", &TdxSkinBorders::GetLeft);
  P.Object("Top", &TdxSkinBorders::GetTop);
  P.Object("Right", &TdxSkinBorders::GetRight);
  P.Object("Bottom", &TdxSkinBorders::GetBottom);
}
SONVELT_PUBLISHED(TdxSkinImage, P) {
  using I = TdxSkinImage;
  P.Enum("Gradient", &I::GetGradient, &I::SetGradient, GradientModeNames()).Default(gmHorizontal);
  P.Integer("GradientBeginColor", &I::GetGradientBeginColor, &I::SetGradientBeginColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
  P.Integer("GradientEndColor", &I::GetGradientEndColor, &I::SetGradientEndColor)
      .Idents(ColorToIdent, IdentToColor)
      .Default(clNone);
  P.Enum("ImageLayout", &I::GetImageLayout, &I::SetImageLayout, {"ilHorizontal", "ilVertical"}).Default(ilHorizontal);
  P.Object("Margins", &I::GetMarginsObject);
  P.Event("OnChange", &I::OnChange);
  // The image keeps its states as a bit mask, which the two lambdas convert to a set and back.
  P.Set(
       "States", [](I* Image) { return TSet<TdxSkinElementState>::FromBits(Image->GetStates()); },
       [](I* Image, TSet<TdxSkinElementState> V) { Image->SetStates(static_cast<TdxSkinElementStates>(V.Bits())); },
       {"esNormal", "esHot", "esPressed", "esDisabled", "esActive", "esFocused", "esDroppedDown", "esChecked",
        "esHotCheck", "esActiveDisabled", "esCheckPressed"})
      .Default(TSet<TdxSkinElementState>());
  P.Enum("Stretch", &I::GetStretch, &I::SetStretch, {"smStretch", "smTile", "smNoResize"}).Default(smStretch);
}
SONVELT_PUBLISHED(TdxSkinElement, P) {
  using E = TdxSkinElement;
  P.Integer("Color", &E::GetColor, &E::SetColor).Idents(ColorToIdent, IdentToColor).Default(clDefault);
  P.Integer("Alpha", &E::GetAlpha, &E::SetAlpha).Default(255);
  P.Object("Borders", &E::GetBorders);
  P.Object("ContentOffset", &E::GetContentOffsetObject);
  P.Object("Glyph", &E::GetGlyph);
  P.Object("Image", &E::GetImage);
  P.Integer("ImageCount", &E::GetImageCount, &E::SetImageCount).Default(1);
  P.Object("MinSize", &E::GetMinSizeObject);
  P.Integer("TextColor", &E::GetTextColor, &E::SetTextColor).Idents(ColorToIdent, IdentToColor).Default(clDefault);
}

namespace {
const char* const BorderSides[4] = {"Left", "Top", "Right", "Bottom"};
// An unknown name falls back to 0, the left side.
int BorderSideOf(const std::string& Name) {
  for (int I = 0; I < 4; ++I)
    if (Name == BorderSides[I]) return I;
  return 0;
}
}  // namespace

// This constructor receives only an owner and a name, as when Clone creates the object, so the
// side has to be worked out from the name.
TdxSkinBorder::TdxSkinBorder(TCreateArg Args)
    : TdxSkinProperty(Args->Owner, Args->Name), FSide(BorderSideOf(Args->Name)) {}

void TdxSkinBorder::ToData(TdxSkinStreamProperty& P) const {
  P.Kind = Kind();
  P.Name = GetName();
  P.Integer = FromColor(FColor);
  // The thickness travels in Rect.Left beside the colour in Integer, and FromData must read the
  // same two fields.
  P.Rect.Left = FThin;
}

void TdxSkinBorder::FromData(const TdxSkinStreamProperty& P) {
  SetColor(ToColor(P.Integer));
  SetThin(P.Rect.Left);
}

void TdxSkinBorder::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  ValueChanged();
}

void TdxSkinBorder::SetThin(int Value) {
  if (FThin == Value) return;
  FThin = Value;
  ValueChanged();
}

TdxSkinBorders::TdxSkinBorders(TPersistent* AOwner) : TdxSkinProperty(AOwner, "Borders") {
  for (int I = 0; I < 4; ++I) {
    // The position in FItems fixes the side: 0 is left, 1 top, 2 right and 3 bottom. ToData and
    // FromData rely on this order when they match items to rectangle edges.
    FItems[I].reset(TdxSkinBorder::Create(this, BorderSides[I], I));
    FItems[I]->OnChange = Bind(this, &TdxSkinBorders::ItemChanged);
  }
}

TdxSkinBorders::~TdxSkinBorders() = default;

void TdxSkinBorders::ToData(TdxSkinStreamProperty& P) const {
  P.Kind = Kind();
  P.Name = GetName();
  // The record holds the four thicknesses but no colours. That is why IsEqual and Assign work
  // border by border instead of using the record.
  P.Rect = TdxSkinStreamRect{FItems[0]->GetThin(), FItems[1]->GetThin(), FItems[2]->GetThin(), FItems[3]->GetThin()};
}

void TdxSkinBorders::FromData(const TdxSkinStreamProperty& P) {
  FItems[0]->SetThin(P.Rect.Left);
  FItems[1]->SetThin(P.Rect.Top);
  FItems[2]->SetThin(P.Rect.Right);
  FItems[3]->SetThin(P.Rect.Bottom);
}

bool TdxSkinBorders::IsEqual(const TdxSkinProperty* Other) const {
  auto* O = dynamic_cast<const TdxSkinBorders*>(Other);
  if (!O || O->GetName() != GetName()) return false;
  for (int I = 0; I < 4; ++I)
    if (!FItems[I]->IsEqual(O->FItems[I].get())) return false;
  return true;
}

void TdxSkinBorders::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkinBorders*>(Source);
  if (!S) {
    TdxSkinProperty::Assign(Source);
    return;
  }
  for (int I = 0; I < 4; ++I) FItems[I]->Assign(S->FItems[I].get());
}

// ---- persistent

void TdxSkinPersistent::AdoptProperty(TdxSkinProperty* P) {
  // The handler links later changes of the property to this object; the list then takes ownership
  // of P.
  P->OnChange = Bind(this, &TdxSkinPersistent::PartItemChanged);
  FProperties.emplace_back(P);
}

// The property goes at the end of the list and Changed drops the sorted flag, so the next lookup
// sorts again.
TdxSkinProperty* TdxSkinPersistent::AddProperty(const std::string& Name, TdxSkinStreamPropertyKind Kind) {
  TdxSkinProperty* P = TdxSkinProperty::CreateOfKind(Kind, this, Name);
  AdoptProperty(P);
  Changed();
  return P;
}

// Sorts only while FSorted is off, so a run of additions costs a single sort at the next lookup.
// The one flag covers all lists of the object, so an override of Sort must order each of them.
// Entries move when sorted: an index taken earlier may then refer to another item, while item
// pointers stay valid.
void TdxSkinPersistent::EnsureSorted() {
  if (FSorted) return;
  Sort();
  ++FSortCount;
  FSorted = true;
}

void TdxSkinPersistent::Sort() { SortByName(FProperties); }

// When the lists are sorted, the item is inserted at its place, so alternating additions and
// lookups need no full sort. With B and D present, C goes between them, and a name equal to
// existing ones goes after them, just as the stable sort would leave it. In an unsorted list the
// item is appended.
template <class T>
void TdxSkinPersistent::AddSorted(std::vector<TOwned<T>>& List, T* Item) {
  // Changed clears FSorted, so the flag is saved here and put back at the end, since the insertion
  // has kept the order.
  const bool WasSorted = FSorted;
  auto At = List.end();
  if (WasSorted)
    At = std::upper_bound(List.begin(), List.end(), Item->GetName(), [](const std::string& N, const TOwned<T>& B) {
      return SkinCompareNames(N, B->GetName()) < 0;
    });
  List.emplace(At, Item);
  Changed();
  FSorted = WasSorted;
}

TdxSkinProperty* TdxSkinPersistent::AddPropertyClone(const TdxSkinProperty* Source) {
  auto* P = static_cast<TdxSkinProperty*>(Source->Clone());
  // A clone comes without an owner, so it gets this one before it joins the list.
  P->SetOwner(this);
  AdoptProperty(P);
  Changed();
  return P;
}

TdxSkinProperty* TdxSkinPersistent::PropertyByName(const std::string& Name) {
  EnsureSorted();
  return FindByName(FProperties, Name);
}

// Erasing the entry frees the item, so Item must not be used afterwards. An item that is not in
// the list changes nothing and reports nothing.
void TdxSkinPersistent::DeleteItem(TObject* Item) {
  auto It = std::find_if(FProperties.begin(), FProperties.end(),
                         [Item](const TOwned<TdxSkinProperty>& P) { return P.get() == Item; });
  if (It == FProperties.end()) return;
  FProperties.erase(It);
  Changed();
}

// Update blocks nest: only the call that brings the count to 0 reports, and it does so even if
// nothing changed in between. A surplus call at 0 is ignored.
void TdxSkinPersistent::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

// Both flags are set even inside an update block, so a lookup made there still sorts fresh
// additions; only the notification waits.
void TdxSkinPersistent::Changed() {
  FModified = true;
  FSorted = false;
  if (FUpdateCount == 0) DoChange();
}

// ---- image

TdxSkinImage::TdxSkinImage(TdxSkinElement* AOwner)
    : FOwner(AOwner), FPicture(TdxPNGImage::Create()), FMargins(TcxRect::Create(this)) {
  FMargins->OnChange = Bind(this, &TdxSkinImage::MarginsChanged);
}
TdxSkinImage::~TdxSkinImage() = default;
TPersistent* TdxSkinImage::GetOwner() const { return FOwner; }

// An image that has a source name but no picture does not count as empty.
bool TdxSkinImage::Empty() const { return FPicture->GetEmpty() && FSourceName.empty(); }

// A stored name wins, and an empty image has none. Otherwise the name is built from the places in
// the tree: the image of element Button in group Bars gives Bars\Button_Image.png.
std::string TdxSkinImage::SourceName() const {
  if (!FSourceName.empty() || Empty()) return FSourceName;
  auto* Group = dynamic_cast<TdxSkinCustomPersistentObject*>(FOwner->GetOwner());
  return (Group ? Group->GetName() : std::string()) + "\\" + FOwner->ImageFileName(this);
}

void TdxSkinImage::Clear() {
  FPicture->ReplaceImage(nullptr);
  FSourceName.clear();
  Changed();
}

void TdxSkinImage::Changed() {
  FDirty = true;
  OnChange(this);
}

#define DX_SKIN_IMAGE_SETTER(Name, Type, Field, Same) \
  void TdxSkinImage::Set##Name(Type Value) {          \
    if (Same) return;                                 \
    Field = Value;                                    \
    Changed();                                        \
  }
DX_SKIN_IMAGE_SETTER(Gradient, TdxSkinGradientMode, FGradient, FGradient == Value)
DX_SKIN_IMAGE_SETTER(GradientBeginColor, TColor, FGradientBeginColor, FGradientBeginColor == Value)
DX_SKIN_IMAGE_SETTER(GradientEndColor, TColor, FGradientEndColor, FGradientEndColor == Value)
DX_SKIN_IMAGE_SETTER(ImageLayout, TdxSkinImageLayout, FImageLayout, FImageLayout == Value)
DX_SKIN_IMAGE_SETTER(States, TdxSkinElementStates, FStates, FStates == Value)
DX_SKIN_IMAGE_SETTER(Stretch, TdxSkinStretchMode, FStretch, FStretch == Value)
#undef DX_SKIN_IMAGE_SETTER

void TdxSkinImage::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkinImage*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  if (S == this) return;
  if (S->FPicture->GetEmpty()) {
    FPicture->ReplaceImage(nullptr);
    FSourceName.clear();
  } else {
    FPicture->Assign(S->FPicture.get());
    // The source's name is stored as text, because the copy may sit in another group or element
    // and would otherwise work out a different name.
    FSourceName = S->SourceName();
  }
  // The plain fields are written directly instead of through their setters, so they share the one
  // Changed call at the end.
  FGradientBeginColor = S->FGradientBeginColor;
  FGradientEndColor = S->FGradientEndColor;
  FGradient = S->FGradient;
  FImageLayout = S->FImageLayout;
  FMargins->AssignRect(S->GetMargins());
  FStates = S->FStates;
  FStretch = S->FStretch;
  Changed();
}

bool TdxSkinImage::IsEqual(TdxSkinImage* O) {
  if (!O) return false;
  // Pixels are compared only when both pictures exist, and two missing pictures count as the same.
  // The source name plays no part in equality.
  bool SamePicture = FPicture->GetEmpty() == O->FPicture->GetEmpty() &&
                     (FPicture->GetEmpty() || FPicture->SamePixels(O->FPicture.get()));
  return SamePicture && FGradient == O->FGradient && FGradientBeginColor == O->FGradientBeginColor &&
         FGradientEndColor == O->FGradientEndColor && FImageLayout == O->FImageLayout &&
         SameRect(GetMargins(), O->GetMargins()) && FStates == O->FStates && FStretch == O->FStretch;
}

void TdxSkinImage::ToData(TdxSkinStreamImage& D) const {
  D.Margins = FromRect(GetMargins());
  D.Layout = FImageLayout;
  D.States = FStates;
  D.Stretch = FStretch;
  D.GradientBeginColor = FromColor(FGradientBeginColor);
  D.GradientEndColor = FromColor(FGradientEndColor);
  D.Gradient = static_cast<std::uint8_t>(FGradient);
  // An empty Png block stands for an image without a picture.
  D.Png.clear();
  if (FPicture->GetEmpty()) return;
  TOwned<TMemoryStream> M(TMemoryStream::Create());
  FPicture->SaveToStream(M.get());
  D.Png.resize(static_cast<size_t>(M->GetSize()));
  // Saving leaves the position at the end, so it has to return to 0 before the bytes are read out.
  M->SetPosition(0);
  M->ReadBuffer(D.Png.data(), static_cast<int>(D.Png.size()));
}

// Takes the decoded Picture and not the Png bytes that ToData fills, so a picture gets from one to
// the other by being written to a stream and decoded again. The fields set here do not raise
// OnChange; the element's FromData reports when its update block closes.
void TdxSkinImage::FromData(const TdxSkinStreamImage& D) {
  FMargins->AssignRect(ToRect(D.Margins));
  FImageLayout = static_cast<TdxSkinImageLayout>(D.Layout);
  FStates = D.States;
  FStretch = static_cast<TdxSkinStretchMode>(D.Stretch);
  FGradientBeginColor = ToColor(D.GradientBeginColor);
  FGradientEndColor = ToColor(D.GradientEndColor);
  FGradient = static_cast<TdxSkinGradientMode>(D.Gradient);
  // A null picture or one of another type leaves the image without a picture.
  if (auto* P = dynamic_cast<TPngPicture*>(D.Picture.get()))
    FPicture->Assign(P->Image.get());
  else
    FPicture->ReplaceImage(nullptr);
  FDirty = true;
}

// ---- element

TdxSkinElement::TdxSkinElement(TPersistent* AOwner, const std::string& AName)
    : TdxSkinPersistent(AOwner, AName),
      FContentOffset(TcxRect::Create(this)),
      FMinSize(TcxSize::Create(this)),
      FBorders(TdxSkinBorders::Create(this)) {
  // The nested objects share one handler, so the element is told when one of them is edited
  // directly.
  FContentOffset->OnChange = FMinSize->OnChange = FBorders->OnChange = Bind(this, &TdxSkinElement::SubChanged);
  FGlyph.reset(TdxSkinImage::Create(this));
  FImage.reset(TdxSkinImage::Create(this));
  FGlyph->OnChange = FImage->OnChange = Bind(this, &TdxSkinElement::SubChanged);
}

TdxSkinElement::~TdxSkinElement() = default;

std::string TdxSkinElement::ImageFileName(const TdxSkinImage* Image) const {
  // Only the glyph is recognised by its address; another pointer gets the _Image suffix.
  return GetName() + (Image == FGlyph.get() ? "_Glyph.png" : "_Image.png");
}

// Same is tested before Store, so setting an unchanged value reports nothing. For ImageCount,
// values below 1 are raised to 1 before the test: setting 0 on a count of 1 does nothing, while a
// real change also marks both images dirty.
#define DX_SKIN_ELEMENT_SETTER(Name, Type, Field, Same, Store) \
  void TdxSkinElement::Set##Name(Type Value) {                 \
    if (Same) return;                                          \
    Store;                                                     \
    Changed();                                                 \
  }
DX_SKIN_ELEMENT_SETTER(Color, TColor, FColor, FColor == Value, FColor = Value)
DX_SKIN_ELEMENT_SETTER(Alpha, std::uint8_t, FAlpha, FAlpha == Value, FAlpha = Value)
DX_SKIN_ELEMENT_SETTER(TextColor, TColor, FTextColor, FTextColor == Value, FTextColor = Value)
DX_SKIN_ELEMENT_SETTER(ImageCount, int, FImageCount, std::max(1, Value) == FImageCount,
                       (FImageCount = std::max(1, Value), FGlyph->MarkDirty(), FImage->MarkDirty()))
#undef DX_SKIN_ELEMENT_SETTER

void TdxSkinElement::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkinElement*>(Source);
  if (!S) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  // An element is already a copy of itself (adding clones of its own properties would never end).
  if (S == this) return;
  // The update block folds the many changes below into one notification.
  BeginUpdate();
  FImage->Assign(S->FImage.get());
  FGlyph->Assign(S->FGlyph.get());
  SetColor(S->FColor);
  SetAlpha(S->FAlpha);
  SetContentOffset(S->GetContentOffset());
  SetImageCount(S->FImageCount);
  FBorders->Assign(S->FBorders.get());
  SetMinSize(S->GetMinSize());
  SetTextColor(S->FTextColor);
  // Clones are added to the properties the element already holds; none are removed first.
  for (int I = 0; I < S->PropertyCount(); ++I) AddPropertyClone(S->Properties(I));
  EndUpdate();
}

bool TdxSkinElement::IsEqual(TdxSkinElement* O) {
  if (!O || O->GetName() != GetName() || O->FColor != FColor || O->FAlpha != FAlpha || O->FImageCount != FImageCount ||
      O->FTextColor != FTextColor || !SameRect(O->GetContentOffset(), GetContentOffset()) ||
      O->GetMinSize().cx != GetMinSize().cx || O->GetMinSize().cy != GetMinSize().cy ||
      O->PropertyCount() != PropertyCount() || !FBorders->IsEqual(O->FBorders.get()))
    return false;
  // Properties are matched by index. The counts were compared above, so the index stays within
  // both lists.
  for (int I = 0; I < PropertyCount(); ++I)
    if (!Properties(I)->IsEqual(O->Properties(I))) return false;
  return FGlyph->IsEqual(O->FGlyph.get()) && FImage->IsEqual(O->FImage.get());
}

void TdxSkinElement::ToData(TdxSkinStreamElement& D) const {
  D.Name = GetName();
  D.Color = FromColor(FColor);
  D.Alpha = FAlpha;
  D.ImageCount = FImageCount;
  D.ContentOffset = FromRect(GetContentOffset());
  FGlyph->ToData(D.Glyph);
  FImage->ToData(D.Image);
  // The borders are written one by one, as the record of TdxSkinBorders would lose their colours.
  for (int I = 0; I < 4; ++I) {
    D.Borders[I].Name = GetBorder(I)->GetName();
    D.Borders[I].Color = FromColor(GetBorder(I)->GetColor());
    D.Borders[I].Thin = GetBorder(I)->GetThin();
  }
  D.TextColor = FromColor(FTextColor);
  D.MinWidth = GetMinSize().cx;
  D.MinHeight = GetMinSize().cy;
  D.Properties.clear();
  for (const auto& P : FProperties) {
    D.Properties.emplace_back();
    P->ToData(D.Properties.back());
  }
}

// The name in D is not applied, and properties are appended. This suits an element just made by
// AddElement with that name, which is how TdxSkin::FromData calls it.
void TdxSkinElement::FromData(const TdxSkinStreamElement& D) {
  BeginUpdate();
  FColor = ToColor(D.Color);
  FAlpha = D.Alpha;
  // A count below 1 is raised to 1, the same lower limit that SetImageCount keeps.
  FImageCount = std::max(1, D.ImageCount);
  FContentOffset->AssignRect(ToRect(D.ContentOffset));
  FGlyph->FromData(D.Glyph);
  FImage->FromData(D.Image);
  for (int I = 0; I < 4; ++I) {
    GetBorder(I)->SetColor(ToColor(D.Borders[I].Color));
    GetBorder(I)->SetThin(D.Borders[I].Thin);
  }
  FTextColor = ToColor(D.TextColor);
  FMinSize->AssignSize(SIZE{D.MinWidth, D.MinHeight});
  for (const auto& P : D.Properties) AddProperty(P.Name, P.Kind)->FromData(P);
  EndUpdate();
}

// ---- group

TdxSkinElement* TdxSkinControlGroup::AddElement(const std::string& Name) {
  return AdoptElement(TdxSkinElement::Create(this, Name));
}

// Takes ownership of Element and returns the same pointer. It serves new elements and clones
// alike, so the owner is set here even though Create has already received it.
TdxSkinElement* TdxSkinControlGroup::AdoptElement(TdxSkinElement* Element) {
  Element->SetOwner(this);
  Element->OnChange = Bind(this, &TdxSkinControlGroup::PartItemChanged);
  AddSorted(FElements, Element);
  return Element;
}

TdxSkinElement* TdxSkinControlGroup::ElementByName(const std::string& Name) {
  EnsureSorted();
  return FindByName(FElements, Name);
}

// Both lists share FSorted, so both must be ordered here; leaving one out would make its binary
// search miss entries.
void TdxSkinControlGroup::Sort() {
  TdxSkinPersistent::Sort();
  SortByName(FElements);
}

void TdxSkinControlGroup::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkinControlGroup*>(Source);
  if (!S) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  // Adding clones of its own elements while walking them would never end.
  if (S == this) return;
  BeginUpdate();
  // Each clone is a deep copy with its own images, borders and properties, so the two groups share
  // no elements. Those already in this group stay.
  for (const auto& E : S->FElements) AdoptElement(static_cast<TdxSkinElement*>(E->Clone()));
  for (int I = 0; I < S->PropertyCount(); ++I) AddPropertyClone(S->Properties(I));
  EndUpdate();
}

// ---- skin

TdxSkin::TdxSkin(const std::string& AName) : TdxSkinPersistent(nullptr, AName) {}
TdxSkin::~TdxSkin() = default;

TdxSkinColor* TdxSkin::AddColor(const std::string& Name, TColor Value) {
  // Adopting the colour and setting its value would each report a change; the block joins them
  // into one.
  BeginUpdate();
  TdxSkinColor* C = AdoptColor(TdxSkinColor::Create(this, Name));
  C->SetValue(Value);
  EndUpdate();
  return C;
}

TdxSkinColor* TdxSkin::AdoptColor(TdxSkinColor* Color) {
  Color->SetOwner(this);
  Color->OnChange = Bind(this, &TdxSkin::PartItemChanged);
  // Colours are appended and left for the next lookup to sort, unlike groups, which AdoptGroup
  // inserts in order.
  FColors.emplace_back(Color);
  Changed();
  return Color;
}

TdxSkinColor* TdxSkin::ColorByName(const std::string& Name) {
  EnsureSorted();
  return FindByName(FColors, Name);
}

TdxSkinControlGroup* TdxSkin::AddGroup(const std::string& Name) {
  return AdoptGroup(TdxSkinControlGroup::Create(this, Name));
}

TdxSkinControlGroup* TdxSkin::AdoptGroup(TdxSkinControlGroup* Group) {
  Group->SetOwner(this);
  Group->OnChange = Bind(this, &TdxSkin::PartItemChanged);
  AddSorted(FGroups, Group);
  return Group;
}

TdxSkinControlGroup* TdxSkin::GroupByName(const std::string& Name) {
  EnsureSorted();
  return FindByName(FGroups, Name);
}

void TdxSkin::Sort() {
  TdxSkinPersistent::Sort();
  SortByName(FColors);
  SortByName(FGroups);
}

void TdxSkin::Clear() {
  BeginUpdate();
  FGroups.clear();
  FColors.clear();
  FProperties.clear();
  // This call matters when the caller already has an update block open: EndUpdate then takes the
  // count from 2 to 1 without calling Changed, and the skin would not be marked as modified.
  Changed();
  EndUpdate();
}

// Colours are tried first, then the base method looks through the properties.
void TdxSkin::DeleteItem(TObject* Item) {
  auto It =
      std::find_if(FColors.begin(), FColors.end(), [Item](const TOwned<TdxSkinColor>& C) { return C.get() == Item; });
  if (It != FColors.end()) {
    FColors.erase(It);
    Changed();
    return;
  }
  TdxSkinPersistent::DeleteItem(Item);
}

void TdxSkin::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxSkin*>(Source);
  if (!S) {
    TdxSkinPersistent::Assign(Source);
    return;
  }
  // A skin is already a copy of itself: cloning its own lists while walking them
  // would never end.
  if (S == this) return;
  BeginUpdate();
  for (const auto& C : S->FColors) AdoptColor(static_cast<TdxSkinColor*>(C->Clone()));
  for (const auto& G : S->FGroups) AdoptGroup(static_cast<TdxSkinControlGroup*>(G->Clone()));
  for (int I = 0; I < S->PropertyCount(); ++I) AddPropertyClone(S->Properties(I));
  EndUpdate();
}

// The cast holds because the base Clone creates an object of the same runtime class. Listeners
// stay with the original, as Assign copies only colours, groups and properties.
TdxSkin* TdxSkin::Clone() const { return static_cast<TdxSkin*>(TdxSkinPersistent::Clone()); }

void TdxSkin::AddListener(IdxSkinChangeListener* Listener) {
  // Null and repeated listeners are ignored, so a listener is called once per change. The list
  // does not own them, so a listener must be removed before it is destroyed.
  if (Listener && std::find(FListeners.begin(), FListeners.end(), Listener) == FListeners.end())
    FListeners.push_back(Listener);
}

void TdxSkin::RemoveListener(IdxSkinChangeListener* Listener) { std::erase(FListeners, Listener); }

void TdxSkin::DoChange() {
  // The raised count keeps a listener that alters the skin from starting another round, since
  // Changed then only sets its flags. A plain EndUpdate after the loop would reach 0, call Changed
  // and re-enter this method without end.
  BeginUpdate();
  // The loop walks a copy, so a listener may add or remove listeners during the call without
  // upsetting it.
  for (IdxSkinChangeListener* L : std::vector(FListeners)) L->SkinChanged(this);
  // Back to the old count without a change of its own.
  EndUpdateSilently();
  TdxSkinCustomPersistentObject::DoChange();
}

void TdxSkin::ToData(TdxSkinStreamData& D) const {
  // Saving writes this fixed version, whatever FVersion was taken from a loaded stream.
  D.Version = 1.02;
  D.Name = GetName();
  D.Colors.clear();
  for (const auto& C : FColors) {
    D.Colors.emplace_back();
    C->ToData(D.Colors.back());
  }
  D.Properties.clear();
  for (const auto& P : FProperties) {
    D.Properties.emplace_back();
    P->ToData(D.Properties.back());
  }
  D.Groups.clear();
  for (const auto& G : FGroups) {
    // The group is filled in a local record and then moved into the list, so its element data is
    // not copied.
    TdxSkinStreamGroup SG;
    SG.Name = G->GetName();
    for (int I = 0; I < G->ElementCount(); ++I) {
      SG.Elements.emplace_back();
      G->Elements(I)->ToData(SG.Elements.back());
    }
    for (int I = 0; I < G->PropertyCount(); ++I) {
      SG.Properties.emplace_back();
      G->Properties(I)->ToData(SG.Properties.back());
    }
    D.Groups.push_back(std::move(SG));
  }
}

void TdxSkin::FromData(const TdxSkinStreamData& D) {
  BeginUpdate();
  FGroups.clear();
  FColors.clear();
  FProperties.clear();
  // The name in the record replaces the current one, so after LoadFromResource the skin may no
  // longer carry the name it was looked up by.
  SetName(D.Name);
  FVersion = D.Version;
  for (const auto& C : D.Colors) AddColor(C.Name, ToColor(C.Integer));
  for (const auto& P : D.Properties) AddProperty(P.Name, P.Kind)->FromData(P);
  for (const auto& SG : D.Groups) {
    TdxSkinControlGroup* G = AddGroup(SG.Name);
    // The group's own block makes it report to the skin once instead of once per element, and the
    // skin's block in turn holds back the listeners until everything is loaded.
    G->BeginUpdate();
    for (const auto& SE : SG.Elements) G->AddElement(SE.Name)->FromData(SE);
    for (const auto& P : SG.Properties) G->AddProperty(P.Name, P.Kind)->FromData(P);
    G->EndUpdate();
  }
  Changed();
  EndUpdate();
}

void TdxSkin::LoadFromStream(TStream* Stream) {
  // Without GDI+ the pictures cannot be decoded, so the skin stays as it is and no error is
  // raised.
  if (!EnsureGdiPlusLoaded()) return;
  TStreamSource Source(Stream);
  TPartStreamDecoder Decoder(Stream);
  TdxSkinStreamData D;
  try {
    // The whole stream is parsed before FromData touches the skin, so a bad stream leaves the
    // current contents in place. Stream errors are turned into EdxSkin, the type the decoder
    // throws as well.
    D = ReadSkinStream(Source, Decoder);
  } catch (const TdxSkinStreamError& E) {
    throw EdxSkin(E.what());
  }
  FromData(D);
}

void TdxSkin::SaveToStream(TStream* Stream) {
  TdxSkinStreamData D;
  ToData(D);
  // The bytes are built in full before the first write, so a failure during conversion leaves
  // Stream untouched.
  std::vector<std::uint8_t> Bytes = WriteSkinStream(D);
  Stream->WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
}

void TdxSkin::LoadFromResource(HINSTANCE Instance) {
  // The skin's name serves as the resource name, so it must be set before this call.
  TOwned<TResourceStream> R(TResourceStream::Create(Instance, GetName(), ResourceType()));
  LoadFromStream(R.get());
}
