// The bar-update lock, form messages that reach floating bars, and hint timing.
#include <gtest/gtest.h>

#include <vector>

#include "framework/ComponentStreams.h"
#include "framework/Form.h"
#include "framework/MemoryStreams.h"
#include "framework/OwnedObject.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDockControl.h"
#include "suite/bars/BarHintWindow.h"
#include "suite/bars/Bars.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/suite_bars/BarTestSupport.h"

namespace {
// A placed dock site that counts its layouts and the redraw switches it is sent.
class TSpyDockSite : public TdxBarDockControl {
  // The site stays a working TdxBarDockControl: both overrides note the call and then hand it to
  // the base, so layouts and redraw switching still happen while they are counted.
  SONVELT_CLASS(TSpyDockSite, TdxBarDockControl)
public:
  using TdxBarDockControl::TdxBarDockControl;
  int Layouts = 0;
  std::vector<WPARAM> Redraws;
  void RebuildLayout() override {
    ++Layouts;
    TdxBarDockControl::RebuildLayout();
  }

protected:
  void WndProc(TMessage& Message) override {
    // WM_SETREDRAW carries 0 in wParam to stop painting and 1 to resume it, so the list keeps the
    // switches in the order they came.
    if (Message.Msg == WM_SETREDRAW) Redraws.push_back(Message.WParam);
    TdxBarDockControl::WndProc(Message);
  }
};

struct BarLockFixture : BarFormFixture {
  TdxBarManager* M = nullptr;
  TSpyDockSite* Site = nullptr;
  void AddControls() override {
    M = NewManager();
    Site = Add<TSpyDockSite>({0, 200, 400, 240});
    Site->SetBarManager(M);
  }
  void TearDown() override {
    Free(M);
    BarFormFixture::TearDown();
  }
};

TEST_F(BarLockFixture, NestedLocksRebuildTheSiteOnceAtTheOutermostUnlock) {
  // Set-up may already have laid the site out, so both records start afresh and hold only what the
  // locking causes.
  Site->Layouts = 0;
  Site->Redraws.clear();
  M->LockBarsUpdate();
  M->LockBarsUpdate();
  // This change is made at depth two, and no layout may run for it before the depth is back at
  // zero.
  M->SetAutoAlignBars(true);
  M->UnlockBarsUpdate();
  EXPECT_EQ(0, Site->Layouts);
  // The depth has gone 1, 2, 1 by now: only the first lock sent a 0, and the inner lock and unlock
  // sent nothing.
  EXPECT_EQ((std::vector<WPARAM>{0}), Site->Redraws);
  M->UnlockBarsUpdate();
  EXPECT_EQ(1, Site->Layouts);
  EXPECT_EQ((std::vector<WPARAM>{0, 1}), Site->Redraws);
  // An unlock without a lock changes nothing.
  M->UnlockBarsUpdate();
  EXPECT_EQ(1, Site->Layouts);
}

TEST_F(BarLockFixture, LoadingUnderTheLockFinishesAtTheOutermostUnlock) {
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetCaption("Tools");
  TOwned<TMemoryStream> Stream(TMemoryStream::Create());
  WriteComponent(Stream.get(), M);
  // Writing leaves the position at the end, so without the rewind the read would find no data.
  Stream->SetPosition(0);
  M->LockBarsUpdate();
  ReadComponent(Stream.get(), M);
  // The caption is not found while the lock is held, although the read has returned; the unlock
  // makes it index 0.
  EXPECT_EQ(-1, M->SavedBarIndexByCaption("Tools"));
  M->UnlockBarsUpdate();
  EXPECT_EQ(0, M->SavedBarIndexByCaption("Tools"));
  EXPECT_TRUE(Bar->IsPredefined());
}

struct FloatingBarFixture : BarFormFixture {
  void SetUp() override {
    BarFormFixture::SetUp();
    Form->SetBorderStyle(bsSizeable);
  }
};

// Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so SC_MAXIMIZE (0xF030) may
// arrive as 0xF032. A handler that compares the whole value misses it; it must mask with 0xFFF0
// first.
TEST_F(FloatingBarFixture, SystemCommandsWithLowBitsHideAndShowFloatingBars) {
  TdxBarManager* M = NewManager();
  TdxBar* Bar = M->GetBars()->Add();
  Bar->SetDockingStyle(dsNone);
  Bar->SetFloatLeft(600);
  Bar->SetFloatTop(100);
  Bar->SetVisible(true);
  Pump();
  TCustomdxBarControl* W = Bar->GetBarControl();
  ASSERT_TRUE(W && W->HandleAllocated());
  ASSERT_TRUE(IsWindowVisible(W->GetHandle()));
  // A caption double-click maximizes with low bits set, the system menu restores
  // with them too: both show the floating bars again, without activating them.
  for (WPARAM Command : {WPARAM(SC_MAXIMIZE | 2), WPARAM(SC_RESTORE | 2)}) {
    // Hidden by hand, so that only the command can be what makes the bar visible again.
    ShowWindow(W->GetHandle(), SW_HIDE);
    SendMessageW(Form->GetHandle(), WM_SYSCOMMAND, Command, 0);
    Pump();
    EXPECT_TRUE(IsWindowVisible(W->GetHandle())) << std::hex << Command;
  }
  SendMessageW(Form->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
  Pump();
  EXPECT_FALSE(IsWindowVisible(W->GetHandle()));
  SendMessageW(Form->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
  EXPECT_NE(W->GetHandle(), GetActiveWindow());
  Free(M);
}

TEST_F(BarFormFixture, HintShowsAfterItsDelayAndAnotherManagersEndLeavesItAlone) {
  TdxBarManager* A = NewManager();
  TForm* Other = TForm::Create(nullptr);
  TdxBarManager* B = TdxBarManager::Create(Other);
  DWORD Start = GetTickCount();
  A->RequestHint(true, "Opens a file", nullptr);
  // B ends while A's hint is still waiting for its delay, so a hint state shared between managers
  // would lose the request here.
  Free(B);
  Free(Other);
  ASSERT_TRUE(PumpUntil([&] { return A->IsHintWindowShowing(); }, 4000));
  DWORD Elapsed = GetTickCount() - Start;
  // The lower bound leaves some slack because GetTickCount advances in steps of roughly 10 to 16
  // ms.
  EXPECT_GE(Elapsed, 950u);
  EXPECT_LT(Elapsed, 2500u);
  // Freeing the manager that owns the hint hides it and stops its timers.
  Free(A);
  // Dispatches what is still queued, so a timer that outlived the manager would fire here.
  Pump();
}

TEST_F(BarFormFixture, AHintWithinTheQuickReshowTimeShowsAtOnce) {
  TdxBarManager* M = NewManager();
  M->RequestHint(true, "First", nullptr);
  ASSERT_TRUE(PumpUntil([&] { return M->IsHintWindowShowing(); }, 3000));
  // Hovering something without a hint hides it and opens the quick re-show window.
  M->RequestHint(true, "", nullptr);
  EXPECT_FALSE(M->IsHintWindowShowing());
  M->RequestHint(true, "Second", nullptr);
  // Nothing pumps messages since the request, so the hint must have appeared inside RequestHint
  // itself.
  EXPECT_TRUE(M->IsHintWindowShowing());
  M->CancelHint();
  M->RequestHint(true, "", nullptr);
  // Waits 50 ms beyond the pause, after which a request has to sit out the ordinary delay again.
  Wait(int(TdxBarHintWindow::QuickReshowPause) + 50);
  M->RequestHint(true, "Third", nullptr);
  EXPECT_FALSE(M->IsHintWindowShowing());
  Free(M);
}
}  // namespace
