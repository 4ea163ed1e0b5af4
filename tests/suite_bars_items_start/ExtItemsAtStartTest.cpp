// Form text naming the extra item kinds reads in a program that only started:
// nothing here made an extra item or started their unit first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarMRUListItem.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarStaticItemControls.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarTreeViewCombo.h"
#include "tests/suite_bars/BarTestSupport.h"
#include "tests/suite_bars/FormTextSupport.h"
#include "tests/suite_bars_items_start/StartState.h"

namespace {

// The form text's root: a window, as a bar manager's owner must be.
class TStartRoot : public TWinControl {
  SONVELT_CLASS(TStartRoot, TWinControl)
public:
  using TWinControl::TWinControl;
};

const char* const Text = R"(object Root: TStartRoot
  object Manager: TdxBarManager
  end
  object Large: TdxBarLargeButton
    Caption = 'Large'
  end
  object Recent: TdxBarMRUListItem
    Caption = 'Recent'
  end
  object Day: TdxBarDateCombo
    Caption = 'Day'
  end
  object Tree: TdxBarTreeViewCombo
    Caption = 'Tree'
  end
  object Note: TdxBarStatic
    Caption = 'Note'
  end
end
)";

TEST_F(BarFormFixture, FormTextNamesTheExtraKindsFromTheProgramsStart) {
  EXPECT_FALSE(LargeButtonKnownBeforeStart) << "known only once the program started";
  // The form's own classes, as a form registers them; the bar library's kinds are not.
  RegisterClasses({TStartRoot::StaticClass(), TdxBarManager::StaticClass()});
  TStartRoot* Root = TStartRoot::Create(Form);
  Root->SetName("Root");
  Root->SetParent(Form);
  TOwned<TMemoryStream> Binary = BinaryOfText(Text);
  ASSERT_NO_THROW(ReadComponent(Binary.get(), Root));
  EXPECT_NE(nullptr, dynamic_cast<TdxBarLargeButton*>(Root->FindComponent("Large")));
  EXPECT_NE(nullptr, dynamic_cast<TdxBarMRUListItem*>(Root->FindComponent("Recent")));
  EXPECT_NE(nullptr, dynamic_cast<TdxBarDateCombo*>(Root->FindComponent("Day")));
  EXPECT_NE(nullptr, dynamic_cast<TdxBarTreeViewCombo*>(Root->FindComponent("Tree")));
  EXPECT_NE(nullptr, dynamic_cast<TdxBarStatic*>(Root->FindComponent("Note")));
  // The registry pairs them with their controls and lists them for the
  // customizing tools after the built-in kinds.
  TdxBarItemList* Registry = BarItemClassRegistry();
  EXPECT_EQ(TClass(TdxBarLargeButtonControl::StaticClass()),
            TClass(Registry->ControlClassOf(TdxBarLargeButton::StaticClass())));
  EXPECT_EQ(TClass(TdxBarStaticControl::StaticClass()), TClass(Registry->ControlClassOf(TdxBarStatic::StaticClass())));
  std::vector<std::string> Listed;
  for (int I = 0; I < Registry->ListedClassCount(); ++I) Listed.push_back(Registry->GetListedClass(I)->ClassName());
  ASSERT_FALSE(Listed.empty());
  EXPECT_EQ("TdxBarButton", Listed.front());
  EXPECT_EQ("TdxBarInPlaceSubItem", Listed.back());
  Free(Root);
}

}  // namespace
