/*
 * Polls the cursor for each tracked caller and reports when the mouse has left its area or its
 * control became unusable. StartMouseTracking turns the area into screen coordinates and adds a
 * timer to the shared Timers list; Tick tests the position, sends the notices and ends through
 * StopMouseTracking, which frees the timer. Find matches timers by caller pointer, and that lookup
 * is what limits a caller to one timer.
 */
#include "suite/common/MouseTracking.h"

#include <algorithm>
#include <vector>

#include "framework/Interfaces.h"
#include "framework/WinControl.h"
#include "suite/common/Geometry.h"
#include "suite/common/SuiteTimer.h"
#include "suite/common/UnitLifetime.h"
#include "suite/common/WindowUtils.h"

namespace {
class TMouseTrackingTimer : public TcxTimer {
  SONVELT_CLASS(TMouseTrackingTimer, TcxTimer)
public:
  TMouseTrackingTimer(TWinControl* Control, const RECT& Bounds, IcxMouseTrackingCaller* Caller)
      : TcxTimer(nullptr), FCaller(Caller), FControl(Control), FBounds(Bounds) {
    // A control freed while tracked is forgotten: the next tick finds it gone
    // and ends the tracking instead of reading freed memory.
    if (FControl) FControl->FreeNotification(this);
    SetInterval(10);
    SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::Tick));
  }
  ~TMouseTrackingTimer() override {
    // FControl is already null when the control died first, so the request is withdrawn only from
    // a living control.
    if (FControl) FControl->RemoveFreeNotification(this);
  }
  IcxMouseTrackingCaller* GetCaller() const { return FCaller.Get(); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TcxTimer::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
  }

private:
  void Tick(TObject* Sender);
  TInterfacePtr<IcxMouseTrackingCaller> FCaller;
  TWinControl* FControl;
  // Screen coordinates, fixed when tracking starts; they do not follow a control that moves later.
  RECT FBounds;
};

std::vector<TMouseTrackingTimer*>* Timers = nullptr;

void EndUnit() {
  if (!Timers) return;
  // Every caller should have stopped by now; a timer left running would tick into
  // freed objects, so it goes here instead of failing the program's exit.
  std::vector<TMouseTrackingTimer*>* List = Timers;
  // Cleared before the timers are freed, so that a stop request arriving meanwhile finds nothing
  // and cannot change the list under the loop.
  Timers = nullptr;
#ifndef NDEBUG
  if (!List->empty()) OutputDebugStringW(L"Mouse tracking timers still running at shut-down\n");
#endif
  for (TMouseTrackingTimer* T : *List) Free(T);
  delete List;
}

TSuiteUnit Unit(
    [] {
      // The shared timer window must outlive the tracking timers.
      SuiteTimerWindow();
    },
    &EndUnit);

TMouseTrackingTimer* Find(IcxMouseTrackingCaller* Caller) {
  if (!Timers) return nullptr;
  for (TMouseTrackingTimer* T : *Timers)
    if (T->GetCaller() == Caller) return T;
  return nullptr;
}

void TMouseTrackingTimer::Tick(TObject*) {
  POINT Cursor;
  ReadCursorPosition(Cursor);
  const bool HasWindow = FControl && FControl->HandleAllocated();
  bool Inside;
  IcxMouseTrackingHitTest* HitTest = nullptr;
  // A successful query hands over a reference, which the Release below gives back.
  if (SUCCEEDED(FCaller->QueryInterface(IID_IcxMouseTrackingHitTest, reinterpret_cast<void**>(&HitTest))) && HitTest) {
    Inside = HasWindow && HitTest->PtInCaller(FControl->ScreenToClient(Cursor));
    HitTest->Release();
  } else {
    Inside = RectContainsPoint(FBounds, Cursor);
  }
  const bool Unusable = !HasWindow || !IsWindowChainEnabled(FControl->GetHandle());
  if (Inside && !Unusable) return;
  // The caller may free this timer (by stopping) while it hears the notice.
  TInterfacePtr<IcxMouseTrackingCaller> Caller = FCaller;
  if (HasWindow) {
    POINT Client = FControl->ScreenToClient(Cursor);
    RECT ClientRect = FControl->GetClientRect();
    // Leaving the tracked area is not always leaving the control. With an area 20 pixels wide in a
    // client area 100 wide, a cursor at x = 50 ends the tracking, but an enabled control gets no
    // CM_MOUSELEAVE.
    if (!RectContainsPoint(ClientRect, Client) || Unusable)
      FControl->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(FControl));
  }
  Caller->MouseLeave();
  // This frees the timer, so no member may be touched afterwards. If MouseLeave already stopped
  // the tracking, Find returns null and nothing happens.
  StopMouseTracking(Caller.Get());
}
}  // namespace

void StartMouseTracking(TWinControl* Control, const RECT& Bounds, IcxMouseTrackingCaller* Caller) {
  Unit.Ensure();
  if (Unit.Ended() || !Caller || Find(Caller)) return;
  RECT Screen = Bounds;
  if (Control) {
    // Only the corner is converted and the rectangle is shifted by the difference, which keeps its
    // size. With the client origin at (100, 200), an area from (10, 5) to (30, 25) becomes (110,
    // 205) to (130, 225).
    POINT TopLeft = Control->ClientToScreen(POINT{Bounds.left, Bounds.top});
    Screen = RectOffsetBy(Bounds, TopLeft.x - Bounds.left, TopLeft.y - Bounds.top);
  }
  if (!Timers) Timers = new std::vector<TMouseTrackingTimer*>();
  auto* Timer = TMouseTrackingTimer::Create(Control, Screen, Caller);
  Timers->push_back(Timer);
}

void StopMouseTracking(IcxMouseTrackingCaller* Caller) {
  TMouseTrackingTimer* T = Find(Caller);
  if (!T) return;
  std::erase(*Timers, T);
  Free(T);
}

bool IsMouseTracking(IcxMouseTrackingCaller* Caller) { return !Unit.Ended() && Find(Caller); }

int MouseTrackingCount() { return Timers ? static_cast<int>(Timers->size()) : 0; }

void EndMouseTrackingUnit() { Unit.Finish(); }

void RestartMouseTrackingUnit() { Unit.Restart(); }
