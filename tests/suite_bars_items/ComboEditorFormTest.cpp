// Whether a combo's edit part edits (ShowEditor), as a form keeps it: the plain
// and date combos edit unless the form says otherwise, the kinds that choose
// from a list edit only where the form says so.
#include <gtest/gtest.h>

#include <string>

#include "suite/bars/BarColorCombo.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarEditItems.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "tests/suite_bars_items/ItemFormSupport.h"

namespace {
TEST_F(ItemsRootFixture, AFormKeepsAComboWhoseEditorDiffersFromItsKindsDefault) {
  const struct {
    const char* Kind;
    bool Default;
  } Kinds[] = {{"TdxBarCombo", true}, {"TdxBarDateCombo", true}, {"TdxBarColorCombo", false}};
  EnsureBarExtItemsUnit();
  for (const auto& K : Kinds) {
    SCOPED_TRACE(K.Kind);
    const std::string Other = K.Default ? "False" : "True";
    ReadItemsText(Root, std::string("object Root: TItemsRoot\n  object Read: ") + K.Kind +
                            "\n    ShowEditor = " + Other + "\n  end\n  object Plain: " + K.Kind + "\n  end\nend\n");
    auto* Read = dynamic_cast<TCustomdxBarCombo*>(Root->FindComponent("Read"));
    auto* Plain = dynamic_cast<TCustomdxBarCombo*>(Root->FindComponent("Plain"));
    ASSERT_TRUE(Read && Plain);
    EXPECT_EQ(!K.Default, Read->GetShowEditor());
    EXPECT_EQ(K.Default, Plain->GetShowEditor());
    // Written again, only the one that differs names it; read back, it keeps it.
    const std::string Written = TextOfComponent(Read);
    EXPECT_NE(std::string::npos, Written.find("ShowEditor = " + Other)) << Written;
    EXPECT_EQ(std::string::npos, TextOfComponent(Plain).find("ShowEditor"));
    Free(Read);
    Free(Plain);
    ReadItemsText(Root, "object Root: TItemsRoot\n" + Written + "end\n");
    auto* Again = dynamic_cast<TCustomdxBarCombo*>(Root->FindComponent("Read"));
    ASSERT_TRUE(Again);
    EXPECT_EQ(!K.Default, Again->GetShowEditor());
    Free(Again);
  }
}
}  // namespace
