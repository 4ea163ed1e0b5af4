// The extra item kinds join the item-class registry after the built-in ones, in
// their fixed order, with the controls that show them, and leave form streaming
// again when their unit ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ClassRegistry.h"
#include "suite/bars/BarColorCombo.h"
#include "suite/bars/BarControlContainer.h"
#include "suite/bars/BarDateCombo.h"
#include "suite/bars/BarExtItemsUnit.h"
#include "suite/bars/BarFontNameCombo.h"
#include "suite/bars/BarImageCombo.h"
#include "suite/bars/BarInPlaceSubItem.h"
#include "suite/bars/BarItemRegistry.h"
#include "suite/bars/BarLargeButton.h"
#include "suite/bars/BarMRUListItem.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSpinEdit.h"
#include "suite/bars/BarStaticItemControls.h"
#include "suite/bars/BarStaticItems.h"
#include "suite/bars/BarToolbarsListItem.h"
#include "suite/bars/BarTreeViewCombo.h"
#include "suite/bars/BarUnit.h"

namespace {

// Takes the unit of extra bar items through a restart, an end and another restart, and compares
// the item-class registry at each stage. The helper copies the registry's listed class names in
// order, so whole lists can be compared. The list taken after the first restart is the baseline
// for the later checks. The test ends with the unit running again, so tests after it in the same
// process find the extra kinds registered.
std::vector<std::string> ListedNames() {
  std::vector<std::string> R;
  TdxBarItemList* L = BarItemClassRegistry();
  for (int I = 0; I < L->ListedClassCount(); ++I) R.push_back(L->GetListedClass(I)->ClassName());
  return R;
}

TEST(BarExtItemsUnit, KindsFollowTheBuiltInOnesAndLeaveStreamingAtTheEnd) {
  // Starts from a fresh registration, so the baseline does not depend on what earlier tests did
  // with the unit.
  RestartBarExtItemsUnit();
  std::vector<std::string> Names = ListedNames();
  // The order of the customizing lists.
  const std::vector<std::string> Extra{
      "TdxBarStatic",        "TdxBarLargeButton",          "TdxBarColorCombo",   "TdxBarFontNameCombo",
      "TdxBarDateCombo",     "TdxBarTreeViewCombo",        "TdxBarImageCombo",   "TdxBarToolbarsListItem",
      "TdxBarSpinEdit",      "TdxBarControlContainerItem", "TdxBarProgressItem", "TdxBarMRUListItem",
      "TdxBarInPlaceSubItem"};
  // Has to stop the test on failure: the next line steps back thirteen names from the end, which
  // would run off the front of a shorter list.
  ASSERT_GT(Names.size(), Extra.size());
  // Compares only the tail of the list, so built-in kinds can be added without touching this test.
  EXPECT_EQ(Extra, std::vector<std::string>(Names.end() - static_cast<long>(Extra.size()), Names.end()));
  EXPECT_EQ("TdxBarButton", Names.front()) << "the built-in kinds come first";

  // Two kinds have no control class of their own: the font-name combo is shown by the general
  // combo control, and the MRU list by the container item control.
  const struct {
    TClass Item;
    TClass Control;
  } Pairs[] = {{TdxBarStatic::StaticClass(), TdxBarStaticControl::StaticClass()},
               {TdxBarLargeButton::StaticClass(), TdxBarLargeButtonControl::StaticClass()},
               {TdxBarColorCombo::StaticClass(), TdxBarColorComboControl::StaticClass()},
               {TdxBarFontNameCombo::StaticClass(), TdxBarComboControl::StaticClass()},
               {TdxBarDateCombo::StaticClass(), TdxBarDateComboControl::StaticClass()},
               {TdxBarTreeViewCombo::StaticClass(), TdxBarTreeViewComboControl::StaticClass()},
               {TdxBarImageCombo::StaticClass(), TdxBarImageComboControl::StaticClass()},
               {TdxBarToolbarsListItem::StaticClass(), TdxBarToolbarsListItemControl::StaticClass()},
               {TdxBarSpinEdit::StaticClass(), TdxBarSpinEditControl::StaticClass()},
               {TdxBarControlContainerItem::StaticClass(), TdxBarControlContainerControl::StaticClass()},
               {TdxBarProgressItem::StaticClass(), TdxBarProgressControl::StaticClass()},
               {TdxBarMRUListItem::StaticClass(), TdxBarContainerItemControl::StaticClass()},
               {TdxBarInPlaceSubItem::StaticClass(), TdxBarInPlaceSubItemControl::StaticClass()}};
  for (const auto& P : Pairs) {
    EXPECT_EQ(P.Control, BarItemClassRegistry()->ControlClassOf(P.Item)) << P.Item->ClassName();
    // GetClass finds a class by its name, as reading a form does, so this shows that the kind can
    // be streamed.
    EXPECT_EQ(P.Item, GetClass(P.Item->ClassName()));
  }

  FinishBarExtItemsUnit();
  EXPECT_FALSE(BarExtItemsUnitRunning());
  // Both registrations have to be gone: the name known to streaming and the control class paired
  // with the item.
  for (const auto& P : Pairs) {
    EXPECT_EQ(nullptr, GetClass(P.Item->ClassName())) << P.Item->ClassName();
    EXPECT_EQ(nullptr, BarItemClassRegistry()->ControlClassOf(P.Item));
  }
  // Exactly the thirteen extra names have left the list; the built-in ones stay.
  EXPECT_EQ(Names.size() - Extra.size(), ListedNames().size());
  RestartBarExtItemsUnit();
  // Compares names and order, so a kind registered twice or in another place after the restart
  // would show here.
  EXPECT_EQ(Names, ListedNames());
}

}  // namespace
