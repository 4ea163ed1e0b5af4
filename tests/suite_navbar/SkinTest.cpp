// Skins: the model's lookups, change notices and clones, the stream read back
// equal, the stored skins read to their end, and bad streams refused without
// touching the skin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/Bitmap.h"
#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/Published.h"
#include "suite/navbar/Skin.h"
#include "tests/suite_common/ListErrorSupport.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {
// Builds a stream by hand, low byte first. Each call appends to B and returns the builder, so a
// chain of calls reads in the order of the stream's fields. Nothing is checked, which lets
// MakeStream write lengths and values that do not fit together.
struct TBytes {
  std::vector<std::uint8_t> B;
  TBytes& Int(std::int32_t V) {
    // The value goes through an unsigned type before the shift, so a negative one gives its
    // two's-complement bytes with no sign bits shifted in. Int(0x123456) appends 56 34 12 00.
    for (int I = 0; I < 4; ++I) B.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(V) >> (8 * I)));
    return *this;
  }
  TBytes& Byte(std::uint8_t V) {
    B.push_back(V);
    return *this;
  }
  TBytes& Word(std::uint16_t V) { return Byte(static_cast<std::uint8_t>(V)).Byte(static_cast<std::uint8_t>(V >> 8)); }
  // Copies the bit pattern of the double instead of converting its value, so a NaN reaches the
  // stream as a NaN. The shifts fix the byte order whatever the host's own is.
  TBytes& Float(double D) {
    std::uint64_t U;
    std::memcpy(&U, &D, 8);
    for (int I = 0; I < 8; ++I) B.push_back(static_cast<std::uint8_t>(U >> (8 * I)));
    return *this;
  }
  // A string is a four-byte length and then its characters, with no terminator: "Hand" becomes 04
  // 00 00 00 and four letters, eight bytes in all.
  TBytes& Text(const std::string& S) {
    Int(static_cast<std::int32_t>(S.size()));
    B.insert(B.end(), S.begin(), S.end());
    return *this;
  }
  TBytes& Raw(const std::vector<std::uint8_t>& R) {
    B.insert(B.end(), R.begin(), R.end());
    return *this;
  }
  TBytes& Rect() { return Int(0).Int(0).Int(0).Int(0); }
};

// A PNG file's first 24 bytes with the given size, then a little more.
std::vector<std::uint8_t> PngHead(std::uint32_t W, std::uint32_t H) {
  // The 8-byte PNG signature, then the IHDR chunk's length (13, high byte first) and its type: 16
  // bytes before the width and height.
  std::vector<std::uint8_t> P = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG numbers are stored high byte first, the opposite of TBytes, so the shift runs from 24 down
  // to 0. A width of 100000 (0x186A0) becomes 00 01 86 A0.
  for (std::uint32_t V : {W, H})
    for (int S = 24; S >= 0; S -= 8) P.push_back(static_cast<std::uint8_t>(V >> S));
  // Sixteen zero bytes follow the 24 of the header. There is no valid checksum and no image data,
  // so the result can serve checks of the signature and size but cannot be decoded as a picture.
  P.resize(40, 0);
  return P;
}

// The fields a test may spoil, one or two at a time. The defaults give a stream that loads, so a
// refusal can be put down to the field that was changed. Tests set the fields with designated
// initialisers, which C++ requires to follow the order of declaration here.
struct TStreamParts {
  // Kept apart from Signature so that the two can disagree. With 7 before the six letters, the
  // seventh byte of the signature is really the first byte of the version.
  std::int32_t SignatureLength = 6;
  std::string Signature = "dxSkin";
  double Version = 1.01;
  std::string PropertyClass = "TdxSkinIntegerProperty";
  std::uint8_t Layout = 0;
  std::uint16_t States = 1;
  std::vector<std::uint8_t> Png;
  std::int32_t PngSize = -1;  // -1: the size of Png
  // When negative, "Hand" is written with its true length. Otherwise this number is written before
  // the same four letters, so 0x7FFFFFFF announces about 2 GB that the stream does not hold.
  std::int32_t NameLength = -1;
};

// A small stream: one colour, one skin property, group "NavBar" with element "Item".
std::vector<std::uint8_t> MakeStream(const TStreamParts& P) {
  TBytes S;
  S.Int(P.SignatureLength);
  S.B.insert(S.B.end(), P.Signature.begin(), P.Signature.end());
  S.Float(P.Version);
  if (P.NameLength >= 0)
    S.Int(P.NameLength).Raw({'H', 'a', 'n', 'd'});
  else
    S.Text("Hand");
  S.Int(1).Text("TdxSkinColor").Text("ContentColor").Int(0x123456);
  S.Int(1).Text(P.PropertyClass).Text("Depth").Int(7);
  S.Int(1).Text("NavBar").Int(1).Text("Item");
  S.Int(0x00FF00).Byte(200).Int(2).Rect();
  // Both image blocks are written, but only the second takes Layout, States and Png; the first
  // stays plain. The second is the one that GetImage() returns after loading, as the 1.01 test
  // shows by finding States there.
  for (int Image = 0; Image < 2; ++Image) {
    S.Rect().Byte(Image ? P.Layout : 0).Word(Image ? P.States : 0).Byte(0);
    // These fields belong to the layout from 1.02 on. A version of 0.5 fails the comparison, and
    // so does NaN, as every ordered comparison with it does, so those streams keep the 1.01 layout
    // and differ from a good one in the version alone.
    if (P.Version >= 1.02) S.Int(0x1FFFFFFF).Int(0x1FFFFFFF).Byte(0);
    // PngSize changes only the announced size, never the bytes written. With PngHead and 4000, 40
    // bytes of picture and about 150 bytes of other fields follow, so the announced block runs
    // past the end of the stream.
    if (Image == 1)
      S.Int(P.PngSize >= 0 ? P.PngSize : static_cast<std::int32_t>(P.Png.size())).Raw(P.Png);
    else
      S.Int(0);
  }
  for (const char* Side : {"Left", "Top", "Right", "Bottom"}) S.Text("TdxSkinBorder").Text(Side).Int(0x1FFFFFFF).Int(1);
  S.Int(0x0000FF).Int(3).Int(4).Int(0);
  S.Int(0);
  return S.B;
}

// Passing M lets the caller look at the position after loading; otherwise a temporary stream is
// used, and Own frees it even when the load throws. The reader's exception passes through to the
// caller.
void Load(TdxSkin* Skin, const std::vector<std::uint8_t>& Bytes, TMemoryStream* M = nullptr) {
  TOwned<TMemoryStream> Own;
  if (!M) {
    Own.reset(TMemoryStream::Create());
    M = Own.get();
  }
  M->Clear();
  M->WriteBuffer(Bytes.data(), static_cast<int>(Bytes.size()));
  // Writing leaves the position at the end, so it must go back to the start or the skin would find
  // nothing to read.
  M->SetPosition(0);
  Skin->LoadFromStream(M);
}

// Gives the whole skin as bytes. The tests compare two such results to show that nothing in the
// stored state has changed, which covers more than checking single properties.
std::vector<std::uint8_t> Saved(TdxSkin* Skin) {
  TOwned<TMemoryStream> M(TMemoryStream::Create());
  Skin->SaveToStream(M.get());
  std::vector<std::uint8_t> B(static_cast<size_t>(M->GetSize()));
  M->SetPosition(0);
  M->ReadBuffer(B.data(), static_cast<int>(B.size()));
  return B;
}

// A 20 x 10 strip of two cells, red then blue.
TdxPNGImage* TwoCellPicture() {
  // B is only the source for TakeFrom and is freed here, while the returned picture belongs to the
  // caller.
  TBitmap* B = TBitmap::Create();
  B->SetPixelFormat(pf32bit);
  B->SetSize(20, 10);
  for (int Y = 0; Y < 10; ++Y) {
    auto* Row = static_cast<std::uint32_t*>(B->ScanLine(Y));
    // A pixel holds alpha in its top byte, then red, green and blue. Columns 0 to 9 are opaque red
    // and 10 to 19 opaque blue, so a loss or swap of cells shows in a pixel comparison.
    for (int X = 0; X < 20; ++X) Row[X] = X < 10 ? 0xFFFF0000u : 0xFF0000FFu;
  }
  TdxPNGImage* P = TdxPNGImage::Create();
  P->TakeFrom(B);
  Free(B);
  return P;
}

// Stands at both ends of the skin's notices, as a registered listener and as the target of
// OnChange. Both write to one log, so the log shows their order as well as their number. Log must
// be set before the first change, since neither method tests it for null.
struct TListener : TObject, IdxSkinChangeListener {
  std::vector<std::string>* Log;
  void SkinChanged(TdxSkin*) override { Log->push_back("listener"); }
  void Changed(TObject*) { Log->push_back("change"); }
};
}  // namespace

TEST(SkinModel, LookupsAreExactSortOnceAndChangesClimbToTheSkin) {
  TOwned<TdxSkin> S(TdxSkin::Create("Test"));
  std::vector<std::string> Log;
  TListener L;
  L.Log = &Log;
  S->AddListener(&L);
  S->OnChange = Bind(&L, &TListener::Changed);
  TdxSkinControlGroup* G = S->AddGroup("NavBar");
  S->AddGroup("Bars");
  EXPECT_EQ(Log, (std::vector<std::string>{"listener", "change", "listener", "change"}));
  Log.clear();
  EXPECT_EQ(S->GroupByName("NavBar"), G);
  EXPECT_EQ(S->GroupByName("navbar"), nullptr);
  // Taken after the first lookups, so any sort they caused is already counted. The fifty lookups
  // that follow must then add none.
  int Sorts = S->SortCount();
  for (int K = 0; K < 50; ++K) S->GroupByName("Bars");
  EXPECT_EQ(S->SortCount(), Sorts);
  // Added to sorted lists, a group takes its place: the next lookups sort nothing.
  TdxSkinControlGroup* Common = S->AddGroup("Common");
  EXPECT_EQ(S->GroupByName("Common"), Common);
  EXPECT_EQ(S->GroupByName("NavBar"), G);
  EXPECT_EQ(S->SortCount(), Sorts);
  // A change deep down reaches the skin once, listeners first.
  TdxSkinElement* E = G->AddElement("Item");
  Log.clear();
  E->GetImage()->SetStretch(smTile);
  EXPECT_EQ(Log, (std::vector<std::string>{"listener", "change"}));
  // An image count below one is raised to one, so an element still has one image after being given
  // zero.
  E->SetImageCount(0);
  EXPECT_EQ(E->GetImageCount(), 1);
  S->BeginUpdate();
  E->SetColor(clRed);
  E->SetAlpha(10);
  // Emptying the log just before EndUpdate leaves only what EndUpdate itself sends: one pair of
  // notices for the two setters together.
  Log.clear();
  S->EndUpdate();
  EXPECT_EQ(Log, (std::vector<std::string>{"listener", "change"}));
  // L is declared after S and is therefore destroyed first, so it has to leave the skin's listener
  // list before the test ends.
  S->RemoveListener(&L);
}

// Puts the six property kinds at three levels: four on the skin, a colour on the group and an
// integer on the element. The static_casts are unchecked, so the spk kind and the class it is cast
// to must be changed together.
TEST(SkinStreamFormat, AWrittenSkinReadsBackEqual) {
  TOwned<TdxSkin> A(TdxSkin::Create("Round"));
  A->AddColor("ContentColor", static_cast<TColor>(0x336699));
  static_cast<TdxSkinStringProperty*>(A->AddProperty("Title", spkString))->SetValue("Rounded");
  static_cast<TdxSkinRectProperty*>(A->AddProperty("Pad", spkRect))->SetValue(RECT{1, 2, 3, 4});
  static_cast<TdxSkinSizeProperty*>(A->AddProperty("Cell", spkSize))->SetValue(SIZE{5, 6});
  static_cast<TdxSkinBooleanProperty*>(A->AddProperty("Flat", spkBoolean))->SetValue(true);
  TdxSkinControlGroup* G = A->AddGroup("NavPane");
  static_cast<TdxSkinColor*>(G->AddProperty("Shade", spkColor))->SetValue(clNavy);
  TdxSkinElement* E = G->AddElement("Caption");
  static_cast<TdxSkinIntegerProperty*>(E->AddProperty("Height", spkInteger))->SetValue(28);
  E->SetColor(static_cast<TColor>(0x00AA00));
  E->SetAlpha(128);
  E->SetImageCount(2);
  E->SetTextColor(clMaroon);
  E->SetContentOffset(RECT{1, 2, 3, 4});
  E->SetMinSize(SIZE{7, 8});
  E->GetBorder(2)->SetColor(clBlue);
  E->GetBorder(2)->SetThin(3);
  TOwned<TdxPNGImage> P(TwoCellPicture());
  E->GetImage()->GetPicture()->Assign(P.get());
  // Two state bits for the two cells of the picture. A state's bit is 1 shifted left by its esXxx
  // value, as the form data test below writes it out.
  E->GetImage()->SetStates(0x0003);
  E->GetImage()->SetMargins(RECT{2, 2, 2, 2});
  E->GetImage()->SetGradient(gmVertical);
  E->GetImage()->SetGradientBeginColor(clYellow);
  std::vector<std::uint8_t> Bytes = Saved(A.get());
  // The skin starts under another name, so finding "Round" after the load shows that the name came
  // from the stream.
  TOwned<TdxSkin> B(TdxSkin::Create("Other"));
  Load(B.get(), Bytes);
  EXPECT_EQ(B->GetName(), "Round");
  // A saved skin carries version 1.02. The gradient checked further down depends on this, because
  // a 1.01 stream has no place for it.
  EXPECT_DOUBLE_EQ(B->GetVersion(), 1.02);
  ASSERT_NE(B->ColorByName("ContentColor"), nullptr);
  EXPECT_EQ(B->ColorByName("ContentColor")->GetValue(), static_cast<TColor>(0x336699));
  for (const char* Name : {"Title", "Pad", "Cell", "Flat"})
    EXPECT_TRUE(A->PropertyByName(Name)->IsEqual(B->PropertyByName(Name))) << Name;
  TdxSkinControlGroup* BG = B->GroupByName("NavPane");
  ASSERT_NE(BG, nullptr);
  EXPECT_TRUE(G->PropertyByName("Shade")->IsEqual(BG->PropertyByName("Shade")));
  TdxSkinElement* BE = BG->ElementByName("Caption");
  ASSERT_NE(BE, nullptr);
  EXPECT_TRUE(E->IsEqual(BE));
  EXPECT_TRUE(BE->GetImage()->GetPicture()->SamePixels(P.get()));
  EXPECT_EQ(BE->GetImage()->GetGradientBeginColor(), clYellow);
  // A second generation is still equal (the PNG bytes may be encoded anew).
  TOwned<TdxSkin> C(TdxSkin::Create("Third"));
  Load(C.get(), Saved(B.get()));
  EXPECT_TRUE(E->IsEqual(C->GroupByName("NavPane")->ElementByName("Caption")));
}

TEST(SkinStreamFormat, AHandBuilt101StreamIsReadToItsEnd) {
  TStreamParts Parts;
  std::vector<std::uint8_t> Bytes = MakeStream(Parts);
  TOwned<TdxSkin> S(TdxSkin::Create("x"));
  TOwned<TMemoryStream> M(TMemoryStream::Create());
  Load(S.get(), Bytes, M.get());
  // Ending exactly at the last byte shows that the reader and MakeStream agree on every field's
  // width. A field taken too short would leave bytes over even if the values checked below
  // happened to be right.
  EXPECT_EQ(M->GetPosition(), M->GetSize());
  EXPECT_DOUBLE_EQ(S->GetVersion(), 1.01);
  TdxSkinElement* E = S->GroupByName("NavBar")->ElementByName("Item");
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->GetAlpha(), 200);
  EXPECT_EQ(E->GetImageCount(), 2);
  EXPECT_EQ(E->GetTextColor(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(E->GetMinSize().cx, 3);
  EXPECT_EQ(E->GetImage()->GetStates(), 1);
  // No gradient triple in 1.01: the defaults stay.
  EXPECT_EQ(E->GetImage()->GetGradientBeginColor(), clNone);
  // The image's PNG size is zero here, which loads as an empty picture and is not an error.
  EXPECT_TRUE(E->GetImage()->GetPicture()->GetEmpty());
}

TEST(SkinStreamFormat, StoredSkinsAreReadToTheirEnd) {
  struct Row {
    const char* Resource;
    int Groups;
  } Rows[] = {{"OFFICE12_BLUE", 4}, {"OFFICE12_BLACK", 4}, {"OFFICE12_SILVER", 4}, {"VISTA", 4}};
  for (const Row& R : Rows) {
    // The skins are looked up in the running program's own module, so the test program must be
    // linked with the DXNAVBARSKINS resources.
    TOwned<TResourceStream> Res(TResourceStream::Create(GetModuleHandleW(nullptr), R.Resource, L"DXNAVBARSKINS"));
    TOwned<TdxSkin> S(TdxSkin::Create(R.Resource));
    S->LoadFromStream(Res.get());
    EXPECT_EQ(Res->GetPosition(), Res->GetSize()) << R.Resource;
    EXPECT_DOUBLE_EQ(S->GetVersion(), 1.01) << R.Resource;
    EXPECT_EQ(S->GroupCount(), R.Groups) << R.Resource;
    // A missing group gives null here instead of being dereferenced, so the assertion below can
    // fail and name the resource.
    TdxSkinElement* Item =
        S->GroupByName("NavPane") ? S->GroupByName("NavPane")->ElementByName("OverflowPanelItem") : nullptr;
    ASSERT_NE(Item, nullptr) << R.Resource;
    EXPECT_FALSE(Item->GetImage()->GetPicture()->GetEmpty());
  }
}

TEST(SkinStreamFormat, BadStreamsRaiseAndLeaveTheSkinAsItWas) {
  double NaN = std::numeric_limits<double>::quiet_NaN();
  // Each row spoils one thing. Cut 5 ends one letter into the signature. Cut 120 ends after "Nav"
  // in the group name "NavBar", whose text starts at byte 117, so a good colour and property come
  // before the failure. States 0x0801 sets bit 0, which is allowed, and bit 11, the first past the
  // eleven states at bits 0 to 10.
  struct Row {
    const char* What;
    TStreamParts Parts;
    size_t Cut = 0;  // keep only this many bytes (0: all)
  } Rows[] = {
      {"short", {}, 5},
      {"cut in the body", {}, 120},
      {"wrong signature", {.Signature = "dxSkiN"}},
      {"signature length", {.SignatureLength = 7}},
      {"huge name length", {.NameLength = 0x7FFFFFFF}},
      {"png past the end", {.Png = PngHead(8, 8), .PngSize = 4000}},
      {"not a png", {.Png = std::vector<std::uint8_t>(40, 7)}},
      {"png too large", {.Png = PngHead(100000, 8)}},
      {"unknown property class", {.PropertyClass = "TdxSkinFancyProperty"}},
      {"foreign class", {.PropertyClass = "TComponent"}},
      {"layout out of range", {.Layout = 2}},
      {"state bits beyond the eleven", {.States = 0x0801}},
      {"version 0.5", {.Version = 0.5}},
      {"version not a number", {.Version = NaN}},
  };
  // The skin has content that differs from the streams: a red "Item" where they hold a green one.
  // A load that replaced even a part before failing would change the saved bytes.
  TOwned<TdxSkin> S(TdxSkin::Create("Kept"));
  S->AddGroup("NavBar")->AddElement("Item")->SetColor(clRed);
  std::vector<std::uint8_t> Before = Saved(S.get());
  for (const Row& R : Rows) {
    std::vector<std::uint8_t> Bytes = MakeStream(R.Parts);
    if (R.Cut) Bytes.resize(R.Cut);
    EXPECT_THROW(Load(S.get(), Bytes), EdxSkin) << R.What;
    EXPECT_EQ(S->GetName(), "Kept") << R.What;
    // The hand-built streams mostly say 1.01, so still finding 1.02 shows that the version was not
    // taken over before the failure.
    EXPECT_DOUBLE_EQ(S->GetVersion(), 1.02) << R.What;
    EXPECT_EQ(Saved(S.get()), Before) << R.What;
  }
}

TEST(SkinStreamFormat, PartStreamHoldsToItsWindow) {
  TOwned<TMemoryStream> M(TMemoryStream::Create());
  const char Data[] = "0123456789";
  M->WriteBuffer(Data, 10);
  // The window covers bytes 3 up to but not including 7 of the underlying stream, and its own
  // positions count from 0.
  TdxSkinPartStream P(M.get(), 3, 7);
  EXPECT_EQ(P.GetSize(), 4);
  char Buf[10] = {};
  EXPECT_EQ(P.Read(Buf, 10), 4);
  EXPECT_EQ(std::string(Buf, 4), "3456");
  // Seeks are held to the window. From position 4, going back 10 would give -6 and stops at 0; 2
  // past the end would give 6 and stops at 4.
  EXPECT_EQ(P.Seek(-10, soCurrent), 0);
  EXPECT_EQ(P.Seek(2, soEnd), 4);
  EXPECT_EQ(P.Read(Buf, 1), 0);
  // A write ends the window where it ends, shorter or longer than before.
  P.Seek(0, soBeginning);
  EXPECT_EQ(P.Write("ab", 2), 2);
  EXPECT_EQ(P.GetSize(), 2);
  // Writing continues at position 2, so five more bytes end the window at 7, beyond its first size
  // of 4.
  EXPECT_EQ(P.Write("cdefg", 5), 5);
  EXPECT_EQ(P.GetSize(), 7);
  EXPECT_EQ(P.Seek(0, soEnd), 7);
}

TEST(SkinModel, AClonedSkinIsAnEqualSkinOfItsOwn) {
  TOwned<TResourceStream> Res(TResourceStream::Create(GetModuleHandleW(nullptr), "VISTA", L"DXNAVBARSKINS"));
  TOwned<TdxSkin> A(TdxSkin::Create("VISTA"));
  A->LoadFromStream(Res.get());
  // The title and the changed border are not in the stored skin, so the clone has to copy the
  // present state and cannot get by with loading the resource again.
  static_cast<TdxSkinStringProperty*>(A->AddProperty("Title", spkString))->SetValue("Vista");
  TdxSkinElement* Item = A->GroupByName("NavBar")->ElementByName("Item");
  ASSERT_NE(Item, nullptr);
  Item->GetBorder(3)->SetColor(clGreen);
  Item->GetBorder(3)->SetThin(2);
  const std::vector<std::uint8_t> Original = Saved(A.get());

  TOwned<TdxSkin> B(A->Clone());
  EXPECT_EQ(B->ClassType(), A->ClassType());
  EXPECT_EQ(B->GetName(), A->GetName());
  EXPECT_EQ(B->GetOwner(), nullptr);
  ASSERT_EQ(B->GroupCount(), A->GroupCount());
  ASSERT_EQ(B->ColorCount(), A->ColorCount());
  for (int I = 0; I < A->ColorCount(); ++I) {
    EXPECT_TRUE(A->Colors(I)->IsEqual(B->Colors(I))) << A->Colors(I)->GetName();
    EXPECT_NE(A->Colors(I), B->Colors(I));
    // A copied part must be owned by the new skin. One still owned by A would send its changes to
    // the wrong skin and depend on A's lifetime.
    EXPECT_EQ(B->Colors(I)->GetOwner(), B.get());
  }
  for (int I = 0; I < A->GroupCount(); ++I) {
    TdxSkinControlGroup *GA = A->Groups(I), *GB = B->Groups(I);
    EXPECT_EQ(GB->GetName(), GA->GetName());
    EXPECT_EQ(GB->GetOwner(), B.get());
    ASSERT_EQ(GB->ElementCount(), GA->ElementCount()) << GA->GetName();
    for (int K = 0; K < GA->ElementCount(); ++K) {
      EXPECT_TRUE(GA->Elements(K)->IsEqual(GB->Elements(K))) << GA->GetName() << " " << GA->Elements(K)->GetName();
      EXPECT_EQ(GB->Elements(K)->GetOwner(), GB);
      EXPECT_EQ(GB->Elements(K)->GetImage()->SourceName(), GA->Elements(K)->GetImage()->SourceName());
    }
  }
  EXPECT_TRUE(A->PropertyByName("Title")->IsEqual(B->PropertyByName("Title")));
  EXPECT_EQ(B->GroupByName("NavBar")->ElementByName("Item")->GetBorder(3)->GetThin(), 2);
  // Byte for byte the same stream, and the two go their own ways afterwards.
  EXPECT_EQ(Saved(B.get()), Original);
  // Changing the clone and saving the original again shows that the two share no element.
  B->GroupByName("NavBar")->ElementByName("Item")->SetColor(clRed);
  EXPECT_EQ(Saved(A.get()), Original);

  // One element alone: same class and name, no owner, equal.
  TOwned<TdxSkinCustomPersistentObject> E(Item->Clone());
  auto* EC = dynamic_cast<TdxSkinElement*>(E.get());
  ASSERT_NE(EC, nullptr);
  EXPECT_EQ(EC->GetOwner(), nullptr);
  EXPECT_TRUE(Item->IsEqual(EC));
}

TEST(SkinModel, TheEmptyElementAndTheStreamedClasses) {
  TdxSkinElement* E = SkinEmptyElement();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->ClassType(), TdxSkinEmptyElement::StaticClass());
  TOwned<TBitmap> B(TBitmap::Create());
  B->SetPixelFormat(pf32bit);
  B->SetSize(20, 10);
  HDC DC = B->GetCanvas()->GetHandle();
  // Read before drawing, so the check outside the rectangle does not depend on what colour a new
  // bitmap has.
  const COLORREF Before = GetPixel(DC, 1, 1);
  // The right and bottom edges are exclusive: RECT{2, 2, 18, 8} has its last pixel at (17, 7). The
  // checks find a red border and a white middle.
  E->Draw(DC, RECT{2, 2, 18, 8}, esHot);
  EXPECT_EQ(GetPixel(DC, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(DC, 17, 7), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(DC, 10, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(DC, 10, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(DC, 1, 1), Before) << "nothing outside";
  for (const char* Name :
       {"TdxSkinControlGroup", "TdxSkinElement", "TdxSkinImage", "TdxSkinIntegerProperty", "TdxSkinColor",
        "TdxSkinRectProperty", "TdxSkinSizeProperty", "TdxSkinBooleanProperty", "TdxSkinStringProperty"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
  // The streamed classes are made by name through their virtual constructors.
  const TdxSkinObjectCreateArgs Args{nullptr, "Made"};
  // The class is known only by its registered name, and the arguments go by pointer to its virtual
  // constructor. With no owner given, the TOwned frees the object.
  TOwned<TdxSkinCustomPersistentObject> Made(
      TClassOf<TdxSkinCustomPersistentObject>(GetClass("TdxSkinColor")).Create(&Args));
  EXPECT_EQ(Made->ClassType(), TdxSkinColor::StaticClass());
  EXPECT_EQ(Made->GetName(), "Made");
}

TEST(SkinModel, BadIndexesRaiseTheListIndexError) {
  TOwned<TdxSkin> S(TdxSkin::Create("Lists"));
  S->AddColor("Back", clRed);
  TdxSkinControlGroup* G = S->AddGroup("NavBar");
  TdxSkinElement* E = G->AddElement("Item");
  // With one colour in the list, 1 is the first index past the end. The last check of this test
  // uses a valid index, to show that the helper reports "nothing" when no error is raised.
  EXPECT_EQ(ListErrorRaised([&] { S->Colors(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { S->Groups(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(ListErrorRaised([&] { G->Elements(1); }), "List index out of bounds (1)");
  EXPECT_EQ(ListErrorRaised([&] { E->Properties(0); }), "List index out of bounds (0)");
  EXPECT_EQ(ListErrorRaised([&] { S->Groups(0); }), "nothing");
}

// An object given itself to copy is already its copy: nothing is added twice.
TEST(SkinModel, AssigningAnObjectItselfChangesNothing) {
  TOwned<TResourceStream> Res(TResourceStream::Create(GetModuleHandleW(nullptr), "VISTA", L"DXNAVBARSKINS"));
  TOwned<TdxSkin> S(TdxSkin::Create("VISTA"));
  S->LoadFromStream(Res.get());
  static_cast<TdxSkinStringProperty*>(S->AddProperty("Title", spkString))->SetValue("Vista");
  TdxSkinControlGroup* G = S->GroupByName("NavBar");
  TdxSkinElement* E = G->ElementByName("Item");
  static_cast<TdxSkinIntegerProperty*>(E->AddProperty("Height", spkInteger))->SetValue(4);
  const std::vector<std::uint8_t> Before = Saved(S.get());
  // A copy that first cleared its target would empty the object here, and one that only added
  // would double its children. The saved bytes would show either, at each level from the skin down
  // to the borders.
  S->Assign(S.get());
  G->Assign(G);
  E->Assign(E);
  E->GetImage()->Assign(E->GetImage());
  E->GetBorders()->Assign(E->GetBorders());
  EXPECT_EQ(Saved(S.get()), Before);
}

namespace {

// A component holding a skin element and one property of each kind, published
// as form data holds them.
class TSkinHolder : public TComponent {
  SONVELT_CLASS(TSkinHolder, TComponent)
public:
  // Skin already exists when this body runs, because its member initialiser comes first. The
  // element and properties are made inside it, so the raw pointers below are not owned and hold
  // only while Skin keeps those objects.
  explicit TSkinHolder(TComponent* AOwner) : TComponent(AOwner) {
    Element = Skin->AddGroup("NavBar")->AddElement("Item");
    Pad = static_cast<TdxSkinRectProperty*>(Element->AddProperty("Pad", spkRect));
    Cell = static_cast<TdxSkinSizeProperty*>(Element->AddProperty("Cell", spkSize));
    Shade = static_cast<TdxSkinColor*>(Element->AddProperty("Shade", spkColor));
    Flat = static_cast<TdxSkinBooleanProperty*>(Element->AddProperty("Flat", spkBoolean));
    Title = static_cast<TdxSkinStringProperty*>(Element->AddProperty("Title", spkString));
    Height = static_cast<TdxSkinIntegerProperty*>(Element->AddProperty("Height", spkInteger));
  }
  static void Publish(TPublisher<TSkinHolder>& P);
  TOwned<TdxSkin> Skin{TdxSkin::Create("Held")};
  TdxSkinElement* Element;
  TdxSkinRectProperty* Pad;
  TdxSkinSizeProperty* Cell;
  TdxSkinColor* Shade;
  TdxSkinBooleanProperty* Flat;
  TdxSkinStringProperty* Title;
  TdxSkinIntegerProperty* Height;
};

}  // namespace

SONVELT_PUBLISHED(TSkinHolder, P) {
  // Each entry hands out an object the holder already has. Reading form data therefore fills in
  // the parts made by the constructor, and the pointers stay as they were.
  P.Object("Element", [](TSkinHolder* H) { return H->Element; });
  P.Object("Pad", [](TSkinHolder* H) { return H->Pad; });
  P.Object("Cell", [](TSkinHolder* H) { return H->Cell; });
  P.Object("Shade", [](TSkinHolder* H) { return H->Shade; });
  P.Object("Flat", [](TSkinHolder* H) { return H->Flat; });
  P.Object("Title", [](TSkinHolder* H) { return H->Title; });
  P.Object("Height", [](TSkinHolder* H) { return H->Height; });
}

namespace {
// The comma expression makes the registration part of initialising a constant, so it runs at
// program start, before the tests.
const bool HolderRegistered = (RegisterClass(TSkinHolder::StaticClass()), true);
}  // namespace

TEST(SkinModel, SkinObjectsGoThroughFormDataByTheirPublishedProperties) {
  TOwned<TSkinHolder> A(TSkinHolder::Create(nullptr));
  A->SetName("Holder");
  TdxSkinElement* E = A->Element;
  E->SetColor(clRed);
  E->SetAlpha(128);
  E->GetBorder(0)->SetColor(clBlue);
  E->GetBorder(1)->SetThin(3);
  E->SetContentOffset(RECT{1, 2, 3, 4});
  E->GetGlyph()->SetMargins(RECT{2, 0, 0, 0});
  E->GetImage()->SetStates((1u << esNormal) | (1u << esHot));
  E->GetImage()->SetStretch(smTile);
  E->GetImage()->SetImageLayout(ilVertical);
  E->GetImage()->SetGradient(gmVertical);
  E->GetImage()->SetGradientBeginColor(clYellow);
  E->GetImage()->SetGradientEndColor(clWhite);
  E->SetImageCount(3);
  E->SetMinSize(SIZE{7, 8});
  E->SetTextColor(clMaroon);
  A->Pad->SetValue(RECT{1, 2, 3, 4});
  A->Cell->SetValue(SIZE{5, 6});
  A->Shade->SetValue(clNavy);
  A->Flat->SetValue(true);
  A->Title->SetValue("Hi");
  A->Height->SetValue(42);
  const std::string Text = FormTextOf(A.get());
  // The values are chosen so that mixed-up fields show: from RECT{1, 2, 3, 4} the right edge must
  // be 3 and the bottom 4. A size property publishes cx and cy directly, while the other kinds go
  // through Value.
  for (const char* Line : {"Element.Color = clRed",
                           "Element.Alpha = 128",
                           "Element.Borders.Left.Color = clBlue",
                           "Element.Borders.Top.Thin = 3",
                           "Element.ContentOffset.Bottom = 4",
                           "Element.Glyph.Margins.Left = 2",
                           "Element.Image.States = [esNormal, esHot]",
                           "Element.Image.Stretch = smTile",
                           "Element.Image.ImageLayout = ilVertical",
                           "Element.Image.Gradient = gmVertical",
                           "Element.Image.GradientBeginColor = clYellow",
                           "Element.ImageCount = 3",
                           "Element.MinSize.Width = 7",
                           "Element.TextColor = clMaroon",
                           "Pad.Value.Right = 3",
                           "Cell.cx = 5",
                           "Cell.cy = 6",
                           "Shade.Value = clNavy",
                           "Flat.Value = True",
                           "Title.Value = 'Hi'",
                           "Height.Value = 42"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << "\n" << Text;
  // Values at their defaults stay out.
  for (const char* Line : {"Borders.Right", "Glyph.Stretch", "Glyph.States", "Element.Image.Margins"})
    EXPECT_EQ(Text.find(Line), std::string::npos) << Line;

  TOwned<TSkinHolder> B(TSkinHolder::Create(nullptr));
  ReadComponent(BinaryOf(Text).get(), B.get());
  EXPECT_TRUE(A->Element->IsEqual(B->Element));
  // Properties are paired by index, which works because both holders add the same ones in the same
  // order in their constructor.
  for (int I = 0; I < A->Element->PropertyCount(); ++I)
    EXPECT_TRUE(A->Element->Properties(I)->IsEqual(B->Element->Properties(I))) << A->Element->Properties(I)->GetName();
  // Writing the second holder must give the same text again, so a value lost or changed in reading
  // shows even where no line above names it, such as the gradient's end colour.
  EXPECT_EQ(FormTextOf(B.get()), Text);
}
