// Loading packages into the live skin: the slots of each version, hostile
// packages, the messages forms receive, and the authored skin of the program.
#include <gtest/gtest.h>

#include "framework/Form.h"
#include "framework/IniFiles.h"
#include "framework/MemoryStreams.h"
#include "skins/SkinData.h"
#include "skins/SkinObjectDescriptors.h"
#include "skins/SkinStore.h"
#include "skins/SkinZlib.h"
#include "tests/skins/SkinTestSupport.h"

namespace {

// Two control entries, but only "gauge" is a known kind, so a load must end with one descriptor.
// The tests below rely on the values here: right edge 3 for the rectangle and 255 for cbtnface.
const std::string MinimalDescription =
    "[VERSION]\r\nskinname=t\r\n[SKINCONTROLS]\r\ncount=2\r\n0=g:gauge\r\n1=b:nosuchkind\r\n"
    "[g]\r\nskinrect=1,2,3,4\r\n[SKINCOLORS]\r\ncbtnface=255\r\n";

// A package of the given version: slot i (in the order the version has them)
// holds a bitmap i + 1 pixels wide; one numbered picture 9 wide.
Bytes Package(int32_t Version, const std::string& Text = MinimalDescription, int32_t Count = 1) {
  Bytes p;
  PutLE32(p, Version);
  // The slot count follows the version: 2 up to version 0, then 4 for version 1 and 5 for version
  // 2. Everything else gets 3, so Package(4) also carries real bitmaps.
  const int slots = Version <= 0 ? 2 : Version == 1 ? 4 : Version == 2 ? 5 : 3;
  for (int i = 0; i < slots; ++i) {
    // One byte goes before each slot's bitmap, but none before the numbered picture. With the 4
    // version bytes this puts the first BMP at offset 5, which the hostile packages below count
    // on.
    p.push_back(0);
    const Bytes bmp = SmallBmp(i + 1, 2, RGB(10, 20, 30));
    p.insert(p.end(), bmp.begin(), bmp.end());
  }
  // Count is written as given while exactly one bitmap follows, so any value but 1 makes the
  // package contradict itself.
  PutLE32(p, Count);
  const Bytes bmp = SmallBmp(9, 3, RGB(40, 50, 60));
  p.insert(p.end(), bmp.begin(), bmp.end());
  // The description has neither a length nor a terminator; it is simply the rest of the package.
  p.insert(p.end(), Text.begin(), Text.end());
  return p;
}

// The bytes go into the stream as they are, so callers deflate valid packages themselves and can
// also pass damaged data. Empty input writes nothing, which gives a stored skin without content.
TOwned<TspCompressedStoredSkin> Stored(const Bytes& Zlib) {
  auto s = MakeOwned<TspCompressedStoredSkin>(nullptr);
  if (!Zlib.empty()) s->GetCompressedStream()->WriteBuffer(Zlib.data(), int(Zlib.size()));
  return s;
}

TOwned<TspCompressedStoredSkin> AuthoredSkin() {
  auto s = MakeOwned<TspCompressedStoredSkin>(nullptr);
  s->LoadFromCompressedFile(SkinFile("cool.skn"));
  return s;
}

// A form that notes the skin messages it receives.
class TRecordingForm : public TForm {
  SONVELT_CLASS(TRecordingForm, TForm)
public:
  using TForm::TForm;
  struct Note {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Note> Notes;
  void WndProc(TMessage& M) override {
    // The message is noted before the base class handles it, so a message sent during that
    // handling lands after it in Notes.
    if (M.Msg >= 0x4C9 && M.Msg <= 0x50E) Notes.push_back({M.Msg, M.WParam, M.LParam});
    TForm::WndProc(M);
  }
};

}  // namespace

// Each slot bitmap has its own width, so a width tells which bitmap landed where, and 0 means the
// slot stayed empty. Version 1, for example, has bitmaps 1 to 4 wide: they go to picture, mask,
// roll-up picture and roll-up mask, and the inactive picture stays at 0. Version 2 puts the
// inactive picture second, which moves the mask to width 3.
TEST(SkinData, EachVersionFillsItsSlots) {
  struct Case {
    int32_t version;
    // Widths of picture, inactive picture, mask, roll-up picture, roll-up mask.
    int widths[5];
  };
  for (const Case& c : {Case{-1, {1, 0, 2, 0, 0}}, Case{0, {1, 0, 2, 0, 0}}, Case{1, {1, 0, 2, 3, 4}},
                        Case{2, {1, 2, 3, 4, 5}}, Case{3, {1, 2, 3, 0, 0}}}) {
    auto data = MakeOwned<TspSkinData>(nullptr);
    auto stored = Stored(Deflate(Package(c.version)));
    data->LoadCompressedSkin(stored.get());
    ASSERT_FALSE(data->GetEmpty()) << c.version;
    TBitmap* slots[5] = {data->GetPicture(), data->GetInactivePicture(), data->GetMask(), data->GetRollUpPicture(),
                         data->GetRollUpMask()};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(slots[i]->GetWidth(), c.widths[i]) << c.version << " slot " << i;
    // The picture count follows the slots directly, so reading one picture 9 wide also shows that
    // the loader consumed exactly the slots of this version.
    ASSERT_EQ(data->GetActivePictureCount(), 1);
    EXPECT_EQ(data->GetActivePicture(0)->GetWidth(), 9);
    // The unknown kind word creates nothing; colours come from the description.
    ASSERT_EQ(data->GetControlDescriptorCount(), 1);
    EXPECT_EQ(data->GetControlDescriptor(0)->SkinRect.right, 3);
    EXPECT_EQ(data->GetSkinColors()->cBtnFace, 255);
    // The description has no key for this colour, and it ends as 0 rather than as a system colour.
    EXPECT_EQ(data->GetSkinColors()->cBtnText, 0);
  }
  // Version 4 and above: a cleared, empty skin with the system colours.
  auto data = MakeOwned<TspSkinData>(nullptr);
  // The colour is 0 before the load, so the system colours found afterwards must have been set by
  // the load itself.
  EXPECT_EQ(data->GetSkinColors()->cBtnFace, 0);
  // The package has slots, a picture and a description, so only its version number can be what
  // leaves the skin empty.
  auto stored = Stored(Deflate(Package(4)));
  data->LoadCompressedSkin(stored.get());
  EXPECT_TRUE(data->GetEmpty());
  EXPECT_EQ(data->GetActivePictureCount(), 0);
  EXPECT_EQ(data->GetSkinColors()->cBtnFace, clBtnFace);
  EXPECT_EQ(data->GetSkinColors()->c3DDkShadow, cl3DDkShadow);
}

TEST(SkinData, HostilePackagesLeaveTheSkinEmpty) {
  auto cut = [](Bytes B, size_t N) {
    B.resize(N);
    return B;
  };
  Bytes lyingBmp = Package(0);
  // Offset 5 is the start of the first BMP, after 4 version bytes and one byte before the slot.
  // The size field is little-endian at offset 2 of the BMP, so setting its two low bytes makes it
  // at least 65535.
  lyingBmp[5 + 2] = 0xFF;  // the first BMP's size field points far beyond the package
  lyingBmp[5 + 3] = 0xFF;
  const Bytes bigCount = Package(0, MinimalDescription, 0x7FFFFFFF);
  // The bitmaps of this package are intact; the fault is a rectangle with two numbers instead of
  // four.
  Bytes badRect = Package(0, "[SKINCONTROLS]\r\ncount=1\r\n0=g:gauge\r\n[g]\r\nskinrect=1,2\r\n");
  // One byte over the cap. Zeros deflate to very little, so the limit has to be applied to the
  // inflated size, not to the stored one.
  Bytes tooLarge(MaxSkinPackageSize + 1, 0);
  struct Case {
    const char* name;
    Bytes zlib;
  };
  // The cut package ends 25 bytes into its first BMP, and "no version" has two bytes where four
  // are needed. Only the damaged zlib case fails before there is any package to parse.
  for (const Case& c :
       {Case{"lying BMP size", Deflate(lyingBmp)}, Case{"huge picture count", Deflate(bigCount)},
        Case{"cut in a slot", Deflate(cut(Package(2), 30))}, Case{"no version", Deflate(Bytes{2, 0})},
        Case{"unconvertible rectangle", Deflate(badRect)}, Case{"damaged zlib", Bytes{0x78, 0xDA, 0xFF, 0xFF, 0x00}},
        Case{"beyond the size cap", Deflate(tooLarge)}}) {
    auto data = MakeOwned<TspSkinData>(nullptr);
    auto good = AuthoredSkin();
    // A good skin is loaded first, so that being empty afterwards proves the failed load cleared
    // the old content.
    data->LoadCompressedSkin(good.get());
    ASSERT_FALSE(data->GetEmpty());
    auto stored = Stored(c.zlib);
    EXPECT_THROW(data->LoadCompressedSkin(stored.get()), Exception) << c.name;
    EXPECT_TRUE(data->GetEmpty()) << c.name;
    EXPECT_EQ(data->GetControlDescriptorCount(), 0) << c.name;
    EXPECT_EQ(data->GetActivePictureCount(), 0) << c.name;
    // Through the property the failure stays inside: the skin is simply empty.
    data->LoadCompressedSkin(good.get());
    EXPECT_NO_THROW(data->SetCompressedStoredSkin(stored.get())) << c.name;
    EXPECT_TRUE(data->GetEmpty()) << c.name;
    // Detaches the stored skin while both objects exist; at the end of the pass stored is
    // destroyed before data, as locals go in reverse order.
    data->SetCompressedStoredSkin(nullptr);
  }
}

TEST(SkinData, FormsHearOfEachLoad) {
  auto* form = TRecordingForm::Create(nullptr);
  auto* other = TRecordingForm::Create(nullptr);
  // This form never gets HandleNeeded, so it has no window when the skin is loaded.
  auto* windowless = TRecordingForm::Create(nullptr);
  form->HandleNeeded();
  other->HandleNeeded();
  auto* data = TspSkinData::Create(form);
  auto skin = AuthoredSkin();
  auto empty = Stored({});

  data->SetCompressedStoredSkin(empty.get());
  data->SetSkinnableForm(true);
  // While the skin is empty, neither assigning a stored skin without content nor switching
  // SkinnableForm on sends a message in the noted range.
  EXPECT_TRUE(form->Notes.empty());

  data->SetCompressedStoredSkin(skin.get());
  const WPARAM self = reinterpret_cast<WPARAM>(data);
  // The form that owns the skin data and the one unrelated to it must hear the same three messages
  // in the same order, with the address of the skin data in WParam.
  for (TRecordingForm* f : {form, other}) {
    ASSERT_EQ(f->Notes.size(), 3u);
    const UINT order[3] = {WM_SKINDATA_BEFORECHANGE, WM_SKINDATA_CHANGED, WM_SKINDATA_CHANGEDONE};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f->Notes[size_t(i)].msg, order[i]);
      EXPECT_EQ(f->Notes[size_t(i)].w, self);
      EXPECT_EQ(f->Notes[size_t(i)].l, 1000);
    }
  }
  EXPECT_FALSE(windowless->HandleAllocated());  // a form without a window is not made one

  form->Notes.clear();
  data->SetSkinnableForm(false);
  ASSERT_EQ(form->Notes.size(), 1u);
  EXPECT_EQ(form->Notes[0].msg, WM_SKINDATA_FORMSKINNABLE);
  // Setting the value it already has sends nothing, so the count stays at 1.
  data->SetSkinnableForm(false);
  EXPECT_EQ(form->Notes.size(), 1u);

  // Removing the stored skin clears the reference.
  skin.reset();
  EXPECT_EQ(data->GetCompressedStoredSkin(), nullptr);
  Free(windowless);
  Free(other);
  Free(form);
}

TEST(SkinData, TheAuthoredSkinLoadsAsDescribed) {
  auto data = MakeOwned<TspSkinData>(nullptr);
  auto skin = AuthoredSkin();
  data->LoadCompressedSkin(skin.get());
  ASSERT_FALSE(data->GetEmpty());
  EXPECT_EQ(data->GetSkinInfo().Name, "cool");
  ASSERT_EQ(data->GetControlDescriptorCount(), 4);
  EXPECT_TRUE(Is<TspDataSkinGaugeControl>(data->GetControlDescriptor(0)));
  EXPECT_TRUE(Is<TspDataSkinButtonControl>(data->GetControlDescriptor(1)));
  EXPECT_TRUE(Is<TspDataSkinCheckRadioControl>(data->GetControlDescriptor(2)));
  EXPECT_TRUE(Is<TspDataSkinTrackBarControl>(data->GetControlDescriptor(3)));
  EXPECT_EQ(data->GetObjectDescriptorCount(), 0);
  EXPECT_TRUE(data->GetSkinAreas().empty());
  EXPECT_EQ(data->GetHintWindow()->FontHeight, 12);
  // The list's text ends every line with a line break, even the last, so one name gives one
  // trailing CRLF.
  EXPECT_EQ(data->GetActivePictureNames()->GetText(), "control.bmp\r\n");
  struct Find {
    const char* name;
    int index;
  };
  // The index is the position in the description. The search is case-sensitive, and an unknown or
  // empty name gives -1.
  for (const Find& f : {Find{"gauge", 0}, Find{"button", 1}, Find{"checkradio", 2}, Find{"trackbar", 3},
                        Find{"Gauge", -1}, Find{"", -1}})
    EXPECT_EQ(data->FindControlIndex(f.name), f.index) << f.name;

  // One picture, equal pixel for pixel to the authored BMP.
  ASSERT_EQ(data->GetActivePictureCount(), 1);
  TBitmap* picture = data->GetActivePicture(0);
  auto bmp = MakeOwned<TBitmap>();
  bmp->LoadFromFile(SkinFile("control.bmp"));
  ASSERT_EQ(picture->GetWidth(), 138);
  ASSERT_EQ(picture->GetHeight(), 193);
  // Compares 138 * 3 = 414 bytes a row, three per pixel. Rows are padded to a multiple of four,
  // here 416, and the two padding bytes are left out.
  for (int y = 0; y < 193; ++y)
    ASSERT_EQ(std::memcmp(picture->ScanLine(y), bmp->ScanLine(y), 138 * 3), 0) << "row " << y;

  // Every rectangle that names a place in the picture lies inside it.
  const RECT whole{0, 0, 138, 193};
  for (int i = 0; i < 4; ++i) {
    TspDataSkinControl* d = data->GetControlDescriptor(i);
    for (const TSkinKey* k : d->Keys()) {
      const std::string key = k->Name;
      // The type test must come first, since the cast below is valid only for sktRect rows. The
      // client rectangle and keys with "area" in their name are skipped, as they do not name
      // places in the picture.
      if (k->Type != sktRect || key == "clientrect" || key.find("area") != std::string::npos) continue;
      const RECT r = *static_cast<RECT*>(k->Field.Address(d));
      if (IsNullRect(r)) continue;
      RECT inside;
      // A rectangle lies inside exactly when clipping changes nothing: {130, 0, 140, 10} would be
      // clipped to a right edge of 138 and fail.
      IntersectRect(&inside, &r, &whole);
      EXPECT_TRUE(EqualRect(&inside, &r)) << d->SkinSection << "." << key;
    }
  }

  // The transparent colours are where the description says.
  const COLORREF magenta = RGB(255, 0, 255);
  // These casts depend on the descriptor order checked at the top of the test.
  auto* gauge = static_cast<TspDataSkinGaugeControl*>(data->GetControlDescriptor(0));
  auto* button = static_cast<TspDataSkinButtonControl*>(data->GetControlDescriptor(1));
  auto* box = static_cast<TspDataSkinCheckRadioControl*>(data->GetControlDescriptor(2));
  auto* track = static_cast<TspDataSkinTrackBarControl*>(data->GetControlDescriptor(3));
  EXPECT_TRUE(gauge->ProgressTransparent);
  EXPECT_EQ(COLORREF(gauge->ProgressTransparentColor), magenta);
  EXPECT_TRUE(track->ButtonTransparent);
  auto count = [&](const RECT& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += PixelOf(picture, x, y) == c;
    return n;
  };
  EXPECT_GT(count(gauge->ProgressRect, magenta), 193);  // the gaps between the segments
  EXPECT_EQ(count(gauge->SkinRect, magenta), 0);
  for (const RECT& face : {button->SkinRect, button->ActiveSkinRect, button->DownSkinRect, button->DisabledSkinRect})
    EXPECT_EQ(count(face, magenta), 0);
  // Each box image has a transparent bottom-left corner, while a pixel 5 in and 5 down belongs to
  // the drawing.
  for (const RECT& r :
       {box->CheckImageRect, box->UnCheckImageRect, box->ActiveCheckImageRect, box->ActiveUnCheckImageRect}) {
    EXPECT_EQ(RectWidth(r), 14);
    EXPECT_EQ(RectHeight(r), 13);
    EXPECT_EQ(PixelOf(picture, r.left, r.bottom - 1), magenta);
    EXPECT_NE(PixelOf(picture, r.left + 5, r.top + 5), magenta);
  }
  for (const RECT& r : {track->ButtonRect, track->ActiveButtonRect}) {
    EXPECT_EQ(PixelOf(picture, r.left, r.top), magenta);
    // Right and bottom are exclusive, so the last pixel of the rectangle is one less in both
    // directions.
    EXPECT_EQ(PixelOf(picture, r.right - 1, r.bottom - 1), magenta);
    EXPECT_NE(PixelOf(picture, r.left + 9, r.top + 5), magenta);
  }
  EXPECT_EQ(count(track->SkinRect, magenta), 0);
}

// Objects of a description read their own keys; a user object, which reads no
// picture index, starts (and stays) without a picture.
TEST(SkinData, ObjectDescriptorsStartWithoutAPicture) {
  // The user object and the label have the same activepictureindex=0. Only the label may take it,
  // which shows that the key is valid and that the user object ignores it.
  const std::string text =
      "[SKINOBJECTS]\r\ncount=3\r\n0=u:userobject\r\n1=l:label\r\n2=p:userobject\r\n"
      "[u]\r\nskinrect=1,2,3,4\r\nactivepictureindex=0\r\n[l]\r\nactivepictureindex=0\r\n[p]\r\nrollup=1\r\n";
  auto data = MakeOwned<TspSkinData>(nullptr);
  auto stored = Stored(Deflate(Package(0, text)));
  data->LoadCompressedSkin(stored.get());
  ASSERT_EQ(data->GetObjectDescriptorCount(), 3);
  auto* user = dynamic_cast<TspDataUserObject*>(data->GetObjectDescriptor(0));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->SkinRect.right, 3);
  EXPECT_EQ(user->ActivePictureIndex, -1);
  EXPECT_EQ(user->CursorIndex, -1);
  EXPECT_EQ(data->GetObjectDescriptor(1)->ActivePictureIndex, 0);
  EXPECT_EQ(data->GetObjectDescriptor(2)->ActivePictureIndex, -1);
  EXPECT_TRUE(data->GetObjectDescriptor(2)->RollUp);
}
