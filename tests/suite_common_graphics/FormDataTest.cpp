// Form data of the image list and the look-and-feel through the component stream.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/Published.h"
#include "suite/common/cxImageList.h"
#include "suite/common/cxLookAndFeel.h"

namespace {

// The stream comes back rewound to 0, so that it can go straight to ReadComponent; without the
// rewind the reader would start at the end of the data.
TOwned<TMemoryStream> Written(TComponent* C) {
  TOwned<TMemoryStream> s(TMemoryStream::Create());
  WriteComponent(s.get(), C);
  s->SetPosition(0);
  return s;
}

// Converts the whole stream to its text form and rewinds it before and after, so a test can look
// at the text and then still read the component from the same stream. The string is built with an
// explicit length because the stream's memory carries no terminator.
std::string TextOf(TMemoryStream* Binary) {
  Binary->SetPosition(0);
  TOwned<TMemoryStream> text(TMemoryStream::Create());
  ObjectBinaryToText(Binary, text.get());
  Binary->SetPosition(0);
  return std::string(static_cast<const char*>(text->GetMemory()), static_cast<size_t>(text->GetSize()));
}

// The way back from TextOf: object text becomes the binary form ReadComponent takes. It lets a
// test feed in data that the writer itself does not produce, such as reordered properties.
TOwned<TMemoryStream> BinaryOf(const std::string& Text) {
  TOwned<TMemoryStream> in(TMemoryStream::Create()), out(TMemoryStream::Create());
  in->WriteBuffer(Text.data(), static_cast<int>(Text.size()));
  in->SetPosition(0);
  ObjectTextToBinary(in.get(), out.get());
  out->SetPosition(0);
  return out;
}

// Three 16 x 16 tiles with alpha: tile i has blue i * 60 and a half-clear corner.
TOwned<TBitmap> Strip() {
  TOwned<TBitmap> b(CreateSizedBitmap(48, 16, pf32bit));
  TcxPixels p(48 * 16);
  // x / 16 is the tile number, so the blues are 0, 60 and 120, and a tile read back in the wrong
  // place shows up in the comparison.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x)
      p[static_cast<size_t>(y) * 48 + x] = 0xFF000000u | static_cast<std::uint32_t>((x / 16) * 60);
  // Index t * 16 lies in row 0, at columns 0, 16 and 32: the top left pixel of each tile. Red 0x20
  // stays below alpha 0x40, as premultiplied pixels require.
  for (int t = 0; t < 3; ++t) p[static_cast<size_t>(t) * 16] = 0x40200000;
  WriteBitmapPixels(b.get(), p);
  return b;
}

// Reads the bitmap kept in the ImageInfo collection, not the picture in the native list; GetImage
// gives the latter, and the tests compare the two separately.
TcxPixels Stored(TcxImageList* L, int Index) { return ReadBitmapPixels(L->GetImageInfo()->At(Index)->GetImage()); }

}  // namespace

TEST(ImageListFormData, ImagesKeepTheirAlphaPlainAndCompressed) {
  for (bool compress : {false, true}) {
    TOwned<TcxImageList> list(TcxImageList::Create(nullptr));
    list->SetName("cxImageListSmall");
    list->SetDesignInfo(15729080);
    list->SetCompressData(compress);
    TOwned<TBitmap> strip = Strip();
    // One bitmap, three images: the strip is 48 pixels wide and is cut into 16 pixel tiles. With
    // the keyed image below the count becomes 4.
    list->AddImage(strip.get(), nullptr);
    TOwned<TBitmap> keyed(CreateSizedBitmap(16, 16, pf24bit));
    // The keyed image gets index 3 and has no alpha channel, so its mask colour has to travel with
    // it as a property of its own.
    list->AddImageMasked(keyed.get(), clRed);
    EXPECT_EQ(list->GetFormatVersion(), 0) << "not yet written";
    TOwned<TMemoryStream> data = Written(list.get());
    EXPECT_EQ(list->GetFormatVersion(), 1) << "set by writing";
    const std::string text = TextOf(data.get());
    EXPECT_NE(text.find("FormatVersion = 1"), std::string::npos) << text;
    EXPECT_NE(text.find("DesignInfo = 15729080"), std::string::npos) << text;
    EXPECT_NE(text.find("ImageInfo = <"), std::string::npos) << text;
    EXPECT_NE(text.find("Image.Data = {"), std::string::npos) << text;
    EXPECT_NE(text.find("MaskColor = clRed"), std::string::npos) << text;
    EXPECT_EQ(text.find("Left ="), std::string::npos) << "the design position goes as DesignInfo";

    TOwned<TcxImageList> back(TcxImageList::Create(nullptr));
    // Works on the same stream that was just turned into text, because TextOf left it at position
    // 0.
    ReadComponent(data.get(), back.get());
    EXPECT_EQ(back->GetFormatVersion(), 1);
    EXPECT_EQ(back->GetDesignInfo(), 15729080);
    EXPECT_EQ(back->GetCompressData(), compress);
    // Fatal on a wrong count, since the loops below index the collection and the native list up to
    // 3.
    ASSERT_EQ(back->GetCount(), 4) << "compressed " << compress;
    ASSERT_EQ(back->GetImageInfo()->GetCount(), 4);
    // Only the three alpha tiles have the marked corner pixel; the keyed image is covered by the
    // native comparison and by its mask colour.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(Stored(back.get(), i), Stored(list.get(), i)) << i;
      EXPECT_EQ(Stored(back.get(), i)[0], 0x40200000u) << "alpha kept";
    }
    // The native list read back holds the same pictures in the same places:
    // the plain tiles go to it together, the keyed one after them.
    for (int i = 0; i < 4; ++i) {
      TOwned<TBitmap> was(TBitmap::Create()), now(TBitmap::Create());
      list->GetImage(i, was.get(), nullptr);
      back->GetImage(i, now.get(), nullptr);
      EXPECT_EQ(ReadBitmapPixels(now.get()), ReadBitmapPixels(was.get())) << "native image " << i;
    }
    EXPECT_EQ(back->GetImageInfo()->At(3)->GetMaskColor(), clRed);
  }
}

TEST(ImageListFormData, NothingToStoreForAnEmptyList) {
  TOwned<TcxImageList> list(TcxImageList::Create(nullptr));
  list->SetName("Empty");
  TOwned<TMemoryStream> data = Written(list.get());
  const std::string text = TextOf(data.get());
  EXPECT_EQ(text.find("ImageInfo"), std::string::npos) << text;
  EXPECT_NE(text.find("FormatVersion = 1"), std::string::npos) << text;
}

TEST(ImageListFormData, APropertyAfterTheImagesLeavesThemAlone) {
  TOwned<TcxImageList> list(TcxImageList::Create(nullptr));
  list->SetName("Images");
  TOwned<TBitmap> keyed(CreateSizedBitmap(16, 16, pf24bit));
  list->AddImageMasked(keyed.get(), clLime);
  // The temporary stream from Written lives until the end of this full expression, long enough for
  // TextOf to copy the text out of it.
  std::string text = TextOf(Written(list.get()).get());
  // The design position moved behind the images, as another writer may order it.
  const size_t at = text.find("  DesignInfo = ");
  ASSERT_NE(at, std::string::npos);
  // The + 2 takes the CR LF along, so that erasing and inserting move one whole line and leave no
  // blank line behind.
  const size_t end = text.find("\r\n", at) + 2;
  const std::string line = text.substr(at, end - at);
  text.erase(at, end - at);
  // The last "end" closes the object itself; the collection item before it has an "end" of its
  // own, so searching from the front would put the line inside the images.
  text.insert(text.rfind("end"), line);
  TOwned<TcxImageList> back(TcxImageList::Create(nullptr));
  ReadComponent(BinaryOf(text).get(), back.get());
  ASSERT_EQ(back->GetImageInfo()->GetCount(), 1);
  EXPECT_EQ(back->GetImageInfo()->At(0)->GetMaskColor(), clLime) << "the mask colour is not lost";
}

TEST(ImageListFormData, AnOldBitmapIsMirroredInTheCollection) {
  TOwned<TImageList> plain(TImageList::Create(16, 16));
  TOwned<TBitmap> strip = Strip();
  plain->Add(strip.get(), nullptr);
  TOwned<TMemoryStream> native(TMemoryStream::Create());
  // The native data of an ordinary image list, which is then embedded by hand as the Bitmap
  // property of a TcxImageList.
  plain->WriteData(native.get());
  std::string hex;
  // Unsigned bytes matter here: a negative char would be widened with leading F digits and the
  // two-digit buffer would cut off the real value.
  const auto* bytes = static_cast<const unsigned char*>(native->GetMemory());
  for (std::int64_t i = 0; i < native->GetSize(); ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    hex += two;
  }
  const std::string text = "object Old: TcxImageList\r\n  Bitmap = {\r\n    " + hex + "}\r\nend\r\n";
  TOwned<TcxImageList> back(TcxImageList::Create(nullptr));
  ReadComponent(BinaryOf(text).get(), back.get());
  // Both the native list and the collection must hold the three tiles, although the text has no
  // ImageInfo at all.
  EXPECT_EQ(back->GetCount(), 3);
  EXPECT_EQ(back->GetImageInfo()->GetCount(), 3);
}

namespace {

// A component holding a look-and-feel, as the suite's controls do.
class TLookHolder : public TComponent {
  SONVELT_CLASS(TLookHolder, TComponent)
public:
  static void Publish(TPublisher<TLookHolder>& P);
  explicit TLookHolder(TComponent* AOwner) : TComponent(AOwner), FLook(TcxLookAndFeel::Create(this)) {}
  TcxLookAndFeel* GetLook() const { return FLook.get(); }

private:
  TOwned<TcxLookAndFeel> FLook;
};

// The name given here is the prefix of the stored properties, which is why the test searches for
// "LookAndFeel.Kind" and the like.
SONVELT_PUBLISHED(TLookHolder, P) { P.Object("LookAndFeel", &TLookHolder::GetLook); }

}  // namespace

TEST(LookAndFeelFormData, AssignedValuesAreStoredAndAnEmptySkinNameToo) {
  TOwned<TLookHolder> holder(TLookHolder::Create(nullptr));
  holder->SetName("Holder");
  std::string text = TextOf(Written(holder.get()).get());
  EXPECT_EQ(text.find("LookAndFeel."), std::string::npos) << "nothing assigned, nothing stored: " << text;
  // Being stored depends on having been assigned, not on differing from the default; comparing
  // values alone would drop this one.
  holder->GetLook()->SetKind(lfUltraFlat);  // the default, but assigned
  holder->GetLook()->SetSkinName("");
  TOwned<TMemoryStream> data = Written(holder.get());
  text = TextOf(data.get());
  EXPECT_NE(text.find("LookAndFeel.Kind = lfUltraFlat"), std::string::npos) << text;
  EXPECT_NE(text.find("LookAndFeel.SkinName = ''"), std::string::npos) << text;
  EXPECT_EQ(text.find("AssignedValues"), std::string::npos) << text;
  EXPECT_EQ(text.find("NativeStyle"), std::string::npos) << text;
  TOwned<TLookHolder> back(TLookHolder::Create(nullptr));
  ReadComponent(data.get(), back.get());
  // The set itself is not in the stream. It is rebuilt by reading the two stored properties, so
  // exactly those two count as assigned afterwards.
  EXPECT_EQ(back->GetLook()->GetAssignedValues(), (TcxLookAndFeelValues{lfvKind, lfvSkinName}));
}
