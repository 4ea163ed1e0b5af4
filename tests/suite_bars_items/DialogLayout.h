// What a user sees of a small dialog's layout: every control whole inside the
// client area, none covering another, and the buttons in the bottom right corner.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/Button.h"
#include "framework/Form.h"

inline void ExpectTidyDialogLayout(TCustomForm* Form) {
  const int Width = Form->GetClientWidth(), Height = Form->GetClientHeight();
  std::vector<TControl*> Shown, Buttons;
  for (int I = 0; I < Form->GetControlCount(); ++I)
    if (TControl* C = Form->GetControl(I); C->GetVisible()) {
      Shown.push_back(C);
      if (dynamic_cast<TButton*>(C)) Buttons.push_back(C);
    }
  ASSERT_FALSE(Buttons.empty());
  int ButtonsTop = Height, ButtonsRight = 0, ButtonsBottom = 0, OthersBottom = 0;
  for (TControl* C : Shown) {
    const RECT R = C->GetBoundsRect();
    SCOPED_TRACE(C->GetName());
    EXPECT_TRUE(R.left >= 0 && R.top >= 0 && R.right <= Width && R.bottom <= Height)
        << R.left << "," << R.top << "-" << R.right << "," << R.bottom << " in " << Width << "x" << Height;
    for (TControl* Other : Shown) {
      const RECT O = Other->GetBoundsRect();
      RECT Common;
      if (Other != C && IntersectRect(&Common, &R, &O))
        ADD_FAILURE() << "covers " << Other->GetName() << ": " << R.left << "," << R.top << "-" << R.right << ","
                      << R.bottom << " and " << O.left << "," << O.top << "-" << O.right << "," << O.bottom;
    }
    if (dynamic_cast<TButton*>(C)) {
      ButtonsTop = std::min<int>(ButtonsTop, R.top);
      ButtonsRight = std::max<int>(ButtonsRight, R.right);
      ButtonsBottom = std::max<int>(ButtonsBottom, R.bottom);
    } else {
      OthersBottom = std::max<int>(OthersBottom, R.bottom);
    }
  }
  // A margin of a few pixels, the same on the right and at the bottom as a rule.
  EXPECT_LE(OthersBottom, ButtonsTop) << "the buttons lie below everything else";
  EXPECT_GE(ButtonsRight, Width - 12) << "the buttons reach the right side";
  EXPECT_GE(ButtonsBottom, Height - 12) << "the buttons reach the bottom";
}
