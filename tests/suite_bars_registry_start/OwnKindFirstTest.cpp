// A program registers an item kind of its own before it makes its first bar
// manager: the bar library's kinds are registered all the same, and listed first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "suite/bars/BarButtonControls.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarRoutines.h"

namespace {
class TStampButton : public TdxBarButton {
  SONVELT_CLASS(TStampButton, TdxBarButton)
public:
  using TdxBarButton::TdxBarButton;
};

TEST(OwnItemKind, RegisteredBeforeAnyManagerItFollowsTheBuiltInKinds) {
  ASSERT_EQ(nullptr, GetClass("TdxBarButton")) << "something started the bar library before the test";
  RegisterBarItemClass(TStampButton::StaticClass(), TdxBarButtonControl::StaticClass(), true);

  TdxBarItemList* Registry = BarItemClassRegistry();
  ASSERT_TRUE(Registry);
  std::vector<std::string> Listed;
  for (int I = 0; I < Registry->ListedClassCount(); ++I) Listed.push_back(Registry->GetListedClass(I)->ClassName());
  EXPECT_EQ((std::vector<std::string>{"TdxBarButton", "TdxBarEdit", "TCustomdxBarCombo", "TdxBarCombo", "TdxBarSubItem",
                                      "TdxBarListItem", "TdxBarContainerItem", "TdxBarSeparator", "TStampButton"}),
            Listed);
  EXPECT_EQ(nullptr, Registry->GetListedClass(9));
  // Both are known to form streaming and paired with their controls.
  EXPECT_EQ(TClass(TdxBarButton::StaticClass()), GetClass("TdxBarButton"));
  EXPECT_EQ(TClass(TStampButton::StaticClass()), GetClass("TStampButton"));
  EXPECT_EQ(TClass(TdxBarButtonControl::StaticClass()), TClass(Registry->ControlClassOf(TStampButton::StaticClass())));
  EXPECT_EQ(TClass(TdxBarButtonControl::StaticClass()), TClass(Registry->ControlClassOf(TdxBarButton::StaticClass())));

  UnregisterBarItemClass(TStampButton::StaticClass());
  EXPECT_EQ(8, Registry->ListedClassCount());
  EXPECT_EQ(nullptr, GetClass("TStampButton"));
}
}  // namespace
