// The combos that come with a glyph of their kind: made in code they carry it,
// read from a form they carry what the form stores, nothing when it stores none.
#include <gtest/gtest.h>

#include <string>

#include "framework/Bitmap.h"
#include "suite/bars/BarColorCombo.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarFontNameCombo.h"
#include "suite/bars/BarImageCombo.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

namespace {
TEST_F(ItemsRootFixture, StreamedCombosKeepOnlyTheGlyphTheFormStores) {
  const char* Kinds[] = {"TdxBarColorCombo", "TdxBarDateCombo", "TdxBarFontNameCombo", "TdxBarImageCombo"};
  // A form that stored a picture of its own for one of them.
  TOwned<TBitmap> Own(TBitmap::Create());
  Own->SetSize(12, 12);
  auto* Sample = TdxBarColorCombo::Create(Root);
  Sample->SetName("Sample");
  ASSERT_FALSE(Sample->GetGlyph()->GetEmpty()) << "a colour combo made in code carries its glyph";
  Sample->SetGlyph(Own.get());
  std::string SampleText = TextOfComponent(Sample);
  Free(Sample);
  std::string Text = "object Root: TItemsRoot\n";
  for (const char* Kind : Kinds) Text += std::string("  object Plain") + (Kind + 6) + ": " + Kind + "\n  end\n";
  Text += SampleText + "end\n";
  ReadItemsText(Root, Text);
  for (const char* Kind : Kinds) {
    auto* Item = dynamic_cast<TdxCustomBarEdit*>(Root->FindComponent(std::string("Plain") + (Kind + 6)));
    ASSERT_TRUE(Item) << Kind << "\n" << Text;
    EXPECT_TRUE(Item->GetGlyph()->GetEmpty()) << Kind << " kept its default glyph";
    EXPECT_TRUE(Item->GetGlyphLoaded()) << Kind;
  }
  auto* Read = dynamic_cast<TdxBarColorCombo*>(Root->FindComponent("Sample"));
  ASSERT_TRUE(Read) << Text;
  EXPECT_EQ(12, Read->GetGlyph()->GetWidth()) << "the stored glyph";
}
}  // namespace
