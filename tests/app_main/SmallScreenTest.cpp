// The main window on a screen of 800x600 pixels (the test runner gives this
// program a desktop of that size): the Quick bar's mark opens a popup taller than
// the screen, which lies below the mark and scrolls as a menu does, so that every entry is
// reached by the mouse and by the keys and runs its command. (Pitch Change... and
// Flanger... lay below the screen's edge, and Down moved the selection off it.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarQuickControl.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"

namespace {

struct SmallScreen : MainFixture {
  TActionRunCounter Counter;
  TdxBarControl* Quick = nullptr;
  void SetUp() override {
    MainFixture::SetUp();
    ASSERT_EQ(800, GetSystemMetrics(SM_CXSCREEN)) << "the runner gives this program a screen of 800x600";
    ASSERT_EQ(600, GetSystemMetrics(SM_CYSCREEN));
    StartMain();
    ShowWindow(Main->GetHandle(), SW_MAXIMIZE);
    NewDocument(8000, 1, 8000);
    SetForegroundWindow(Main->GetHandle());
    Counter.HoldListUpdate(Main->ActionList);
    Settle();
    TdxBar* Bar = Main->BarManager->BarByCaption("Quick");
    Quick = Bar ? dynamic_cast<TdxBarControl*>(Bar->GetBarControl()) : nullptr;
    // After the bars' hooks, so that it sees every move before they can swallow one.
    MoveWatch = SetWindowsHookExW(WH_MOUSE, NoteMove, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    if (MoveWatch) UnhookWindowsHookEx(MoveWatch);
    for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
    Pump();
    MainFixture::TearDown();
  }
  // In a desktop of its own, Wine answers a move of the pointer, a little later
  // and not always, with a move back to where it was: the desktop's process reports
  // the display's pointer as it found it when the move began. GetCursorPos, which
  // reads the display's pointer once the pointer has been still for a moment, shows
  // P all the same, and a press sent where the pointer rests lands at the old place.
  // So the moves the thread takes are watched: MovedAt is where the last one went.
  static inline POINT MovedAt{-1, -1};
  HHOOK MoveWatch = nullptr;
  static LRESULT CALLBACK NoteMove(int Code, WPARAM Msg, LPARAM Info) {
    if (Code == HC_ACTION && (Msg == WM_MOUSEMOVE || Msg == WM_NCMOUSEMOVE))
      MovedAt = reinterpret_cast<const MOUSEHOOKSTRUCT*>(Info)->pt;
    return CallNextHookEx(nullptr, Code, Msg, Info);
  }
  // For waits with the pointer resting at P: a move the thread took elsewhere (the
  // move back) is answered by a move to P again.
  static bool KeepPointerAt(POINT P) {
    static DWORD Sent = 0;
    const bool There = MovedAt.x == P.x && MovedAt.y == P.y;
    if (!There && GetTickCount() - Sent > 50) {
      SendMouse(P, 0);
      Sent = GetTickCount();
    }
    return There;
  }
  // The pointer moved to P, once the thread took the move there.
  static void PointAt(POINT P) {
    MoveTo(P);
    PumpUntil([&] { return KeepPointerAt(P); }, 2000);
  }
  // A press and a release that carry P, wherever a move back left the pointer.
  static void ClickOn(POINT P) {
    PointAt(P);
    SendClickAt(P);
    Pump();
  }
  // Opens the Quick bar's popup with a click on its mark.
  TdxBarQuickControl* OpenPopup() {
    Wait(static_cast<int>(GetDoubleClickTime()) + 50);
    ClickOn(CentreOf(Quick->MarkScreenRect()));
    PumpUntil([&] { return Quick->GetQuickPopup() && IsWindowVisible(Quick->GetQuickPopup()->GetHandle()); }, 3000);
    Pump();
    return dynamic_cast<TdxBarQuickControl*>(Quick->GetQuickPopup());
  }
  // The popup's last entry that runs a command.
  static TdxBarItemLink* LastCommand(TdxBarQuickControl* Popup) {
    TdxBarItemLinks* Links = Popup->GetItemLinks();
    for (int I = Links ? Links->ShownLinkCount() - 1 : -1; I >= 0; --I)
      if (Links->GetShownLink(I)->GetItem() &&
          dynamic_cast<TCustomAction*>(Links->GetShownLink(I)->GetItem()->GetAction()))
        return Links->GetShownLink(I);
    return nullptr;
  }
  // The part of the popup's client between its arrows.
  static RECT Band(TdxBarQuickControl* Popup) {
    RECT R = QueryClientRect(Popup->GetHandle());
    if (Popup->IsScrolled()) R.top = Popup->ScrollButtonRect(false).bottom;
    if (Popup->HasMoreBelow()) R.bottom = Popup->ScrollButtonRect(true).top;
    return R;
  }
  static bool Inside(const RECT& Inner, const RECT& Outer) {
    return !IsRectEmpty(&Inner) && Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
           Inner.bottom <= Outer.bottom;
  }
};

}  // namespace

TEST_F(SmallScreen, TheQuickBarsPopupScrollsSoThatEveryEntryIsReachedByMouseAndKeys) {
  ASSERT_TRUE(Quick && Quick->HasMark());
  const RECT Work = MonitorWorkAreaAt(POINT{400, 300});
  enum { ByMouse, ByKeys };
  for (int How : {ByMouse, ByKeys}) {
    SCOPED_TRACE(How == ByMouse ? "by the mouse" : "by the keys");
    TdxBarQuickControl* Popup = OpenPopup();
    ASSERT_TRUE(Popup);
    const RECT Shown = QueryWindowRect(Popup->GetHandle()), Mark = Quick->MarkScreenRect();
    EXPECT_GE(Shown.top, Mark.bottom) << "over its mark";
    EXPECT_LE(Shown.bottom, Work.bottom) << "past the screen's edge";
    ASSERT_TRUE(Popup->HasMoreBelow()) << "no arrow toward the entries below";
    EXPECT_FALSE(Popup->IsScrolled());
    // (The entry run first shows on the bar itself the second time.)
    TdxBarItemLink* Last = LastCommand(Popup);
    ASSERT_TRUE(Last);
    auto* Command = static_cast<TCustomAction*>(Last->GetItem()->GetAction());
    Counter.Offer(Command);
    if (How == ByMouse) {
      SaveScreenshot("quick-popup-at-800x600");
      const POINT OnArrow = CentreOf(ScreenRectOf(Popup->GetHandle(), Popup->ScrollButtonRect(true)));
      PointAt(OnArrow);
      EXPECT_TRUE(PumpUntil(
          [&] {
            KeepPointerAt(OnArrow);
            return !Popup->HasMoreBelow();
          },
          15000))
          << "the arrow did not scroll to the end";
      EXPECT_TRUE(Popup->IsScrolled());
      EXPECT_TRUE(Inside(Last->GetItemRect(), Band(Popup))) << "the last entry is not in view";
      SaveScreenshot("quick-popup-at-800x600-scrolled");
      ClickOn(CentreOf(ScreenRectOf(Popup->GetHandle(), Last->GetItemRect())));
    } else {
      // Down takes the keys into the popup; each further Down moves on, in view.
      TdxBarItemLinks* Links = Popup->GetItemLinks();
      for (int I = 0; I < 2 * Links->ShownLinkCount() && Popup->GetSelectedLink() != Last; ++I) {
        Tap(VK_DOWN);
        Pump();
        if (TdxBarItemLink* Selected = Popup->GetSelectedLink()) {
          EXPECT_TRUE(Inside(Selected->GetItemRect(), Band(Popup)))
              << Selected->GetItem()->GetCaption() << " selected out of view";
        }
      }
      ASSERT_EQ(Last, Popup->GetSelectedLink()) << "Down never reached the last entry";
      Tap(VK_RETURN);
    }
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Command, 1}}), Counter.Runs) << Last->GetItem()->GetCaption();
    EXPECT_FALSE(Quick->GetQuickPopup()) << "the popup stayed open";
  }
}
