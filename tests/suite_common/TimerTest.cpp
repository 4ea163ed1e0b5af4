// Suite timers on their shared window, and the settings notice.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CustomControl.h"
#include "framework/Form.h"
#include "framework/OwnedObject.h"
#include "suite/common/MessageWindow.h"
#include "suite/common/SuiteMessages.h"
#include "suite/common/SuiteTimer.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {
// Records the time of each tick. With StopAfterFirst set, the handler switches that timer off from
// within its own tick.
struct TTicks {
  std::vector<DWORD> At;
  TcxTimer* StopAfterFirst = nullptr;
  void Tick(TObject* Sender) {
    At.push_back(GetTickCount());
    if (StopAfterFirst) StopAfterFirst->SetEnabled(false);
  }
};
}  // namespace

TEST(SuiteTimer, TicksThroughTheSharedWindowWithItsAddressAsId) {
  TTicks Ticks;
  TOwned<TcxTimer> T(TcxTimer::Create(nullptr));
  EXPECT_TRUE(T->GetEnabled());
  EXPECT_EQ(T->GetInterval(), 1000u);
  EXPECT_FALSE(T->IsRunning());  // no handler yet
  T->SetInterval(30);
  // A zero interval is ignored and the earlier 30 ms stay in force.
  T->SetInterval(0);
  EXPECT_EQ(T->GetInterval(), 30u);
  T->SetOnTimer(TNotifyEvent(&Ticks, &TTicks::Tick));
  EXPECT_TRUE(T->IsRunning());
  EXPECT_EQ(T->GetEventID(), reinterpret_cast<UINT_PTR>(T.get()));
  ASSERT_TRUE(PumpUntil([&] { return Ticks.At.size() >= 3; }));
  T->SetEnabled(false);
  EXPECT_FALSE(T->IsRunning());
  // Counted after the timer is off, so that only the two messages posted below could raise it.
  const size_t Seen = Ticks.At.size();
  // A tick queued for the timer is ignored once it is killed, like any unknown id.
  PostMessageW(SuiteTimerWindow(), WM_TIMER, T->GetEventID(), 0);
  PostMessageW(SuiteTimerWindow(), WM_TIMER, 12345, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Ticks.At.size(), Seen);
}

TEST(SuiteTimer, DisablingInsideOnTimerStopsFurtherTicks) {
  TTicks Ticks;
  TOwned<TcxTimer> T(TcxTimer::Create(nullptr));
  Ticks.StopAfterFirst = T.get();
  T->SetInterval(20);
  T->SetOnTimer(TNotifyEvent(&Ticks, &TTicks::Tick));
  ASSERT_TRUE(PumpUntil([&] { return !Ticks.At.empty(); }));
  EXPECT_FALSE(T->IsRunning());
  // Through six of its intervals: no second tick.
  EXPECT_FALSE(PumpUntil([&] { return Ticks.At.size() > 1; }, int(6 * T->GetInterval())));
}

TEST(SuiteTimer, AssigningTheSameHandlerRestartsTheInterval) {
  TTicks Ticks;
  TOwned<TcxTimer> T(TcxTimer::Create(nullptr));
  T->SetInterval(300);
  T->SetOnTimer(TNotifyEvent(&Ticks, &TTicks::Tick));
  // Sleeping without pumping delivers no tick, while 200 of the 300 ms run out.
  Sleep(200);
  const DWORD Restarted = GetTickCount();
  // With a restart the first tick is due about 300 ms after Restarted. The check accepts 280,
  // which leaves room for the coarse steps of GetTickCount.
  T->SetOnTimer(T->GetOnTimer());
  ASSERT_TRUE(PumpUntil([&] { return !Ticks.At.empty(); }));
  // A timer that went on would have ticked about 100 ms after the reassignment.
  EXPECT_GE(Ticks.At[0] - Restarted, 280u);
}

namespace {
class TNoticeBox : public TCustomControl {
  SONVELT_CLASS(TNoticeBox, TCustomControl)
public:
  explicit TNoticeBox(TComponent* AOwner) : TCustomControl(AOwner) {}
  int Notices = 0;
  void WndProc(TMessage& Message) override {
    // Counted before the inherited handling, so the count does not depend on what the base class
    // does with the message.
    if (Message.Msg == DXM_SETTINGSNOTICE) ++Notices;
    TCustomControl::WndProc(Message);
  }
};
}  // namespace

TEST(SettingsController, NonClientMetricsChangesReachEveryRegisteredControl) {
  TcxSettingsController* C = SettingsController();
  ASSERT_NE(C, nullptr);
  TOwned<TForm> Form(TForm::Create(nullptr));
  auto* A = TNoticeBox::Create(Form.get());
  auto* B = TNoticeBox::Create(Form.get());
  A->SetParent(Form.get());
  A->HandleNeeded();
  ASSERT_FALSE(B->HandleAllocated());
  // The controller has no window until a control is registered, and gives it up again with the
  // last one.
  EXPECT_EQ(C->GetHandle(), nullptr);
  C->RegisterControl(A);
  // Registering a control twice has no further effect: A gets one notice below, and a single
  // UnregisterControl removes it.
  C->RegisterControl(A);
  C->RegisterControl(B);  // no window yet: nothing is sent to it
  HWND Window = C->GetHandle();
  ASSERT_NE(Window, nullptr);
  // Top-level, so that the system's broadcast reaches it.
  EXPECT_EQ(GetParent(Window), nullptr);
  SendMessageW(Window, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
  // A change of the work area is no concern of the controls, so the two messages together produce
  // one notice.
  SendMessageW(Window, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  // Pumped before counting, so that a notice still waiting in the queue would be seen too.
  Pump();
  EXPECT_EQ(A->Notices, 1);
  EXPECT_EQ(B->Notices, 0);
  C->UnregisterControl(A);
  // B is still registered, even without a window of its own, and that alone keeps the controller's
  // window alive.
  EXPECT_EQ(C->GetHandle(), Window);
  C->UnregisterControl(B);
  EXPECT_EQ(C->GetHandle(), nullptr);
  EXPECT_FALSE(IsWindow(Window));
}
