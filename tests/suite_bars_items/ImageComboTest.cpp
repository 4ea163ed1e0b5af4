// The image combo: entries' image indexes kept through the form's "ImageIndexes"
// list (fewer values leave entries without images, more are a read error), and
// the sizes the images add to an entry, and where an entry's image and text go;
// sorted entries keep their images.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/Bitmap.h"
#include "framework/Exceptions.h"
#include "framework/ImageList.h"
#include "suite/bars/BarImageCombo.h"
#include "tests/suite_bars_items/ItemFormSupport.h"
#include "tests/support/MemoryDC.h"

namespace {

// Tests a combo whose entries carry image indexes: how these are stored, sorted, measured and
// drawn. The fixture fills the combo with three named entries, and Reload replaces it with one
// read from form text. Reload frees the old combo before reading, since both have the name
// "Shapes", so pointers taken earlier are no longer valid. The drawing tests paint an entry into a
// memory bitmap and find the image and text by their pixel colours.
struct ImageComboFixture : ItemsRootFixture {
  TdxBarImageCombo* C = nullptr;
  void SetUp() override {
    ItemsRootFixture::SetUp();
    C = TdxBarImageCombo::Create(Root);
    C->SetName("Shapes");
    for (const char* S : {"Square", "Circle", "Star"}) C->GetItems()->Add(S);
  }
  TdxBarImageCombo* Reload(const std::string& Text) {
    Free(C);
    ReadItemsText(Root, "object Root: TItemsRoot\n" + Text + "end\n");
    return C = dynamic_cast<TdxBarImageCombo*>(Root->FindComponent("Shapes"));
  }
};

TEST_F(ImageComboFixture, ImageIndexesRoundTripInEntryOrder) {
  // The middle entry is left without an image, so the stored list has to keep a gap between 4 and
  // 0, and keep index 0 distinct from -1, which means no image.
  C->SetImageIndex(0, 4);
  C->SetImageIndex(2, 0);
  EXPECT_EQ(-1, C->GetImageIndex(1));
  EXPECT_EQ(-1, C->GetImageIndex(7)) << "no such entry";
  const std::string Text = TextOfComponent(C);
  ASSERT_TRUE(Reload(Text)) << Text;
  EXPECT_EQ(3, C->GetItems()->GetCount());
  EXPECT_EQ(4, C->GetImageIndex(0));
  EXPECT_EQ(-1, C->GetImageIndex(1));
  EXPECT_EQ(0, C->GetImageIndex(2));
}

// Sorted entries take their images along, and the form keeps Sorted.
TEST_F(ImageComboFixture, SortedEntriesKeepTheirImagesAndTheFormKeepsSorted) {
  C->SetImageIndex(0, 4);
  C->SetImageIndex(2, 0);
  C->SetSorted(true);
  // Reads the fixture's combo at each call, so it still works after Reload has put another one in
  // its place.
  auto Entries = [&] {
    std::vector<std::pair<std::string, int>> E;
    for (int I = 0; I < C->GetItems()->GetCount(); ++I)
      E.emplace_back(C->GetItems()->GetStrings(I), C->GetImageIndex(I));
    return E;
  };
  const std::vector<std::pair<std::string, int>> Sorted{{"Circle", -1}, {"Square", 4}, {"Star", 0}};
  EXPECT_EQ(Sorted, Entries());
  const std::string Text = TextOfComponent(C);
  EXPECT_NE(std::string::npos, Text.find("Sorted = True")) << Text;
  ASSERT_TRUE(Reload(Text)) << Text;
  EXPECT_TRUE(C->GetSorted());
  EXPECT_EQ(Sorted, Entries());
  // "Heart" falls between "Circle" and "Square", so it lands at index 1; this also shows that the
  // reloaded combo really sorts.
  C->GetItems()->Add("Heart");
  EXPECT_EQ("Heart", C->GetItems()->GetStrings(1)) << "a new entry goes to its sorted place";
}

TEST_F(ImageComboFixture, FewerStoredIndexesLeaveEntriesWithoutImagesAndMoreAreAnError) {
  // The object is left open, without its "end", so that each use can add its own ImageIndexes list
  // and close it.
  const std::string Head = "object Shapes: TdxBarImageCombo\n Items.Strings = (\n  'Square'\n  'Circle'\n  'Star')\n";
  ASSERT_TRUE(Reload(Head + " ImageIndexes = (\n  2)\nend\n"));
  EXPECT_EQ(2, C->GetImageIndex(0));
  EXPECT_EQ(-1, C->GetImageIndex(1));
  EXPECT_EQ(-1, C->GetImageIndex(2));
  // Reload is not used for the failing read: the exception would leave the fixture pointing at the
  // freed combo.
  Free(C);
  C = nullptr;
  // Four indexes for three entries.
  EXPECT_THROW(
      ReadItemsText(Root, "object Root: TItemsRoot\n" + Head + " ImageIndexes = (\n  1\n  2\n  3\n  4)\nend\nend\n"),
      EReadError);
}

TEST_F(ImageComboFixture, ImagesWidenAndHeightenTheEntries) {
  // Measured before the images are set, as the base for the sizes below.
  const int Plain = C->MeasureItemWidth(0), PlainHeight = C->MeasureItem(0);
  TImageList* L = TImageList::Create(Root);
  L->SetWidth(40);
  L->SetHeight(40);
  C->SetImages(L);
  // The 40-pixel image takes 42 pixels with its margins. Entry 0 has no image index, so the room
  // is kept for entries without an image too.
  EXPECT_EQ(Plain + 42, C->MeasureItemWidth(0));
  EXPECT_EQ(std::max(PlainHeight, 42), C->MeasureItem(0));
  C->SetShowText(false);
  // Without the text only the image and its margins count.
  EXPECT_EQ(42, C->MeasureItemWidth(0));
  Free(L);
  EXPECT_EQ(nullptr, C->GetImages()) << "a freed list is let go";
}

// Five 10 x 10 images of solid green; entries drawn 100 x 20 on white: the box of
// the green pixels and the first column of black text.
struct DrawnEntry {
  // Starts inside out, so the first green pixel sets all four sides. If none is found, right stays
  // -1, which the test reads as no image drawn.
  RECT Image{100, 20, -1, -1};
  int TextLeft = -1;
};

// Boxes are compared as text, so a failed check prints the coordinates.
std::string Box(int L, int T, int R, int B) {
  return std::to_string(L) + "," + std::to_string(T) + "-" + std::to_string(R) + "," + std::to_string(B);
}
std::string Box(const RECT& R) { return Box(R.left, R.top, R.right, R.bottom); }

DrawnEntry DrawEntryOf(TdxBarImageCombo* C, int Index) {
  TMemoryDC Dc(100, 20);
  C->DrawEntry(Dc.DC(), Index, RECT{0, 0, 100, 20}, 0, clWhite, clBlack);
  DrawnEntry E;
  // Columns are the outer loop, so the first black pixel met is the leftmost one of the text.
  for (int X = 0; X < 100; ++X)
    for (int Y = 0; Y < 20; ++Y) {
      COLORREF P = Dc.Pixel(X, Y);
      if (P == RGB(0, 128, 0)) {
        E.Image.left = std::min<LONG>(E.Image.left, X), E.Image.top = std::min<LONG>(E.Image.top, Y);
        // Right and bottom lie one past the last pixel, as in a RECT: green columns 1 to 10 give 1
        // and 11.
        E.Image.right = std::max<LONG>(E.Image.right, X + 1), E.Image.bottom = std::max<LONG>(E.Image.bottom, Y + 1);
      } else if (P == RGB(0, 0, 0) && E.TextLeft < 0) {
        E.TextLeft = X;
      }
    }
  return E;
}

TEST_F(ImageComboFixture, EntriesDrawTheirImageThenTheirText) {
  TImageList* L = TImageList::Create(Root);
  L->SetWidth(10);
  L->SetHeight(10);
  TOwned<TBitmap> Green(TBitmap::Create());
  Green->SetWidth(10);
  Green->SetHeight(10);
  Green->GetCanvas()->GetBrush()->SetColor(clGreen);
  Green->GetCanvas()->FillRect(RECT{0, 0, 10, 10});
  // The bitmap has no fuchsia pixel, so the mask hides nothing and each image is a full green
  // square.
  for (int I = 0; I < 5; ++I) L->AddMasked(Green.get(), clFuchsia);
  C->SetImages(L);
  C->SetImageIndex(0, 2);
  C->SetImageIndex(1, 7);  // past the list's five

  DrawnEntry WithImage = DrawEntryOf(C, 0);
  // Vertically (20 - 10) / 2 = 5, so the image covers rows 5 to 14, one pixel in from the left.
  EXPECT_EQ(Box(1, 5, 11, 15), Box(WithImage.Image)) << "at the left, centred vertically";
  EXPECT_GE(WithImage.TextLeft, 13);
  DrawnEntry Missing = DrawEntryOf(C, 1);
  // An index past the end of the list draws no image and does not fail.
  EXPECT_EQ(-1, Missing.Image.right);
  EXPECT_LT(Missing.TextLeft, 6) << "outside editing the text starts at the left";
  C->SetShowText(false);
  DrawnEntry Alone = DrawEntryOf(C, 0);
  // With the text off the image is centred across too: (100 - 10) / 2 = 45.
  EXPECT_EQ(Box(45, 5, 55, 15), Box(Alone.Image)) << "centred";
  EXPECT_EQ(-1, Alone.TextLeft);
}

}  // namespace
