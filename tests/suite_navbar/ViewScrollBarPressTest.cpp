// The scroll bar the skinned views put beside their groups, pressed by a real
// mouse whose press handler frees it: freed memory is fenced in this program, so
// a read of the freed bar is counted.
#include <gtest/gtest.h>

#include <vector>

#include "framework/Form.h"
#include "suite/common/ScrollBar.h"
#include "tests/net/PoisonedFree.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_common/FormFixture.h"

namespace {
struct TFreeOnPress {
  TcxScrollBar* Bar = nullptr;
  int Scrolls = 0;
  void MouseDown(TObject*, TMouseButton, TShiftState, int, int) { FreeAndNil(Bar); }
  void Scroll(TObject*, TScrollCode, int&) { ++Scrolls; }
};

// A press handler that frees the bar, on an arrow or on the thumb: the press
// ends there, neither scrolling nor reading the freed bar.
TEST_F(ShownFormFixture, AScrollBarsPressHandlerMayFreeIt) {
  const int Arrow = GetSystemMetrics(SM_CYHSCROLL);
  const struct {
    const char* Part;
    int X;
  } Cases[] = {{"arrow", 3 * Arrow / 2 + 200}, {"thumb", Arrow + 5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Part);
    TFreeOnPress Freer;
    Freer.Bar = Add<TcxScrollBar>(RECT{10, 50, 10 + 200 + 2 * Arrow, 50 + Arrow});
    Freer.Bar->AssignScrollRange(0, 100, 0, 10, true);
    Freer.Bar->OnMouseDown = TMouseEvent(&Freer, &TFreeOnPress::MouseDown);
    Freer.Bar->OnScroll = TScrollEvent(&Freer, &TFreeOnPress::Scroll);
    Pump();
    const POINT At = Freer.Bar->ClientToScreen(POINT{C.X, Arrow / 2});
    const int Touches = FreedMemoryTouches();
    ClickAt(At);
    EXPECT_TRUE(PumpUntil([&] { return Freer.Bar == nullptr; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(FreedMemoryTouches(), Touches) << "the freed bar was read";
    EXPECT_EQ(Freer.Scrolls, 0);
  }
}
}  // namespace
