// The program's start: before it, the extra item kinds are unknown to form text;
// Application.Initialize makes them known, as in Sonvelt's own entry.
#include <gtest/gtest.h>

#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "tests/suite_bars_items_start/StartState.h"

bool LargeButtonKnownBeforeStart = true;

int main(int argc, char** argv) {
  LargeButtonKnownBeforeStart = GetClass("TdxBarLargeButton") != nullptr;
  Application->Initialize();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
