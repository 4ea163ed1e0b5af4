/*
 * Routes window messages into methods and keeps two shared objects, a message window and a
 * settings controller. Each is created on the first request and freed by the handler given to its
 * TSuiteUnit; from then on its accessor returns null, so callers must test the result. The
 * settings controller owns a window only while its list of controls is not empty.
 */
#include "suite/common/MessageWindow.h"

#include <algorithm>

#include "framework/AllocateHWnd.h"
#include "framework/Application.h"
#include "framework/Threads.h"
#include "framework/WinControl.h"
#include "suite/common/SuiteMessages.h"
#include "suite/common/UnitLifetime.h"

namespace {
TcxMessageWindow* MessageWindow = nullptr;
TcxSettingsController* Controller = nullptr;

TSuiteUnit MessageWindowUnit(nullptr, [] { FreeAndNil(MessageWindow); });
TSuiteUnit SettingsUnit(nullptr, [] { FreeAndNil(Controller); });
}  // namespace

TcxMessageWindow::TcxMessageWindow() { FHandle = AllocateHWnd(TWndMethod(this, &TcxMessageWindow::WndProc)); }

TcxMessageWindow::~TcxMessageWindow() { DeallocateHWnd(FHandle); }

void TcxMessageWindow::WndProc(TMessage& Message) {
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TcxMessageWindow* SuiteMessageWindow() {
  MessageWindowUnit.Ensure();
  if (MessageWindowUnit.Ended()) return nullptr;
  if (!MessageWindow) MessageWindow = TcxMessageWindow::Create();
  return MessageWindow;
}

TcxSettingsController::~TcxSettingsController() {
  // The handle is null here if no control was registered or the last one has left.
  if (FHandle) DeallocateHWnd(FHandle);
}

bool TcxSettingsController::IsRegistered(TWinControl* Control) const {
  return std::find(FControls.begin(), FControls.end(), Control) != FControls.end();
}

void TcxSettingsController::RegisterControl(TWinControl* Control) {
  if (!Control || IsRegistered(Control)) return;
  // The window is made with the first entry, so an empty list and a null handle go together.
  if (FControls.empty()) FHandle = AllocateHWnd(TWndMethod(this, &TcxSettingsController::WndProc));
  FControls.push_back(Control);
}

void TcxSettingsController::UnregisterControl(TWinControl* Control) {
  if (!IsRegistered(Control)) return;
  std::erase(FControls, Control);
  if (FControls.empty() && FHandle) {
    DeallocateHWnd(FHandle);
    FHandle = nullptr;
  }
}

void TcxSettingsController::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
    // SendNotifyMessageW calls the window procedure directly for windows of this thread and does
    // not wait for those of other threads.
    for (TWinControl* Control : FControls)
      if (Control->HandleAllocated()) SendNotifyMessageW(Control->GetHandle(), DXM_SETTINGSNOTICE, 0, 0);
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

TcxSettingsController* SettingsController() {
  SettingsUnit.Ensure();
  if (SettingsUnit.Ended()) return nullptr;
  if (!Controller) Controller = TcxSettingsController::Create();
  return Controller;
}

void TcxSystemController::WndProc(TMessage& Message) {
  if (Message.Msg == DXM_SYSTEMCONTROLLERWAKEUP) {
    TThread::CheckSynchronize();
    // The wake-up message ends here and is not passed to the default procedure.
    return;
  }
  TcxMessageWindow::WndProc(Message);
}
