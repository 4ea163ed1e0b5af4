/*
 * Drives a system timer through a window of its own: changes of FEnabled or FInterval go through
 * UpdateTimer, and WM_TIMER comes back through WndProc to Timer, whose exceptions go to
 * Application.
 */
#include "framework/Timer.h"

#include "framework/AllocateHWnd.h"
#include "framework/Application.h"
#include "framework/Exceptions.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  FWindowHandle = AllocateMessageHWnd(TWndMethod(this, &TTimer::WndProc));
  UpdateTimer();
}

TTimer::~TTimer() {
  // Stops the system timer before its window goes.
  FEnabled = false;
  UpdateTimer();
  DeallocateHWnd(FWindowHandle);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // A running timer is killed first, so a new interval counts from now; FArmed stays false if
  // SetTimer fails.
  if (FArmed) KillTimer(FWindowHandle, 1);
  FArmed = false;
  if (FInterval == 0 || !FEnabled) return;
  if (!SetTimer(FWindowHandle, 1, FInterval, nullptr)) RaiseLastOSError();
  FArmed = true;
}

void TTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    try {
      Timer();
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
    return;
  }
  Message.Result = DefWindowProcW(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}
