#include "framework/Application.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "framework/Action.h"
#include "framework/AllocateHWnd.h"
#include "framework/ControlCanvas.h"
#include "framework/Form.h"
#include "framework/HintWindow.h"
#include "framework/LongMessageBox.h"
#include "framework/MessageBoxText.h"
#include "framework/Messages.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/Screen.h"
#include "framework/StartupTrace.h"
#include "framework/Unicode.h"

TApplication* Application = nullptr;

namespace {
constexpr UINT_PTR kHintTimer = 1;
enum { hkShow = 1, hkHide = 2 };

std::vector<TApplication::TStartupHook>& StartupHooks() {
  static std::vector<TApplication::TStartupHook> Hooks;
  return Hooks;
}

// Exceptions caught at the edge of other modules' window procedures and threads
// come to whichever application object is current.
void ReportToApplication(TObject* Sender) {
  if (Application) Application->HandleException(Sender);
}

struct TGlobals {
  TGlobals() {
    Screen = Construct<TScreen>(nullptr);
    Application = Construct<TApplication>(nullptr);
    ApplicationHandleException = TExceptionHandler(&ReportToApplication);
  }
} Globals;

bool IsKeyMessage(UINT Msg) { return Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST; }

void FreeFormsAtProgramEnd() {
  if (!Application) return;
  try {
    Application->CancelHint();
    Application->DestroyComponents();
  } catch (...) {
    // An exception must not leave through the runtime's exit.
    Application->HandleException(Application);
  }
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  wchar_t Path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, Path, MAX_PATH);
  std::wstring Name = Path;
  auto Slash = Name.find_last_of(L"\\/");
  if (Slash != std::wstring::npos) Name = Name.substr(Slash + 1);
  auto Dot = Name.find_last_of(L'.');
  if (Dot != std::wstring::npos) Name = Name.substr(0, Dot);
  FTitle = WideToUtf8(Name);
}

void TApplication::BeforeDestruction() {
  CancelHint();
  DestroyComponents();
  FHintWindow = nullptr;
  TComponent::BeforeDestruction();
}

TApplication::~TApplication() {
  if (FHandle) DeallocateHWnd(FHandle);
}

HWND TApplication::GetHandle() {
  if (!FHandle) {
    FHandle = AllocateHWnd(TWndMethod(this, &TApplication::WndProc));
    SetWindowTextW(FHandle, Utf8ToWide(FTitle).c_str());
  }
  return FHandle;
}

void TApplication::SetTitle(const std::string& Value) {
  FTitle = Value;
  if (FHandle) SetWindowTextW(FHandle, Utf8ToWide(Value).c_str());
}

void TApplication::RegisterStartupHook(TStartupHook Hook) { StartupHooks().push_back(Hook); }

void TApplication::Initialize() {
  if (FInitialized) return;
  FInitialized = true;
  // By index: a hook may start a unit that registers hooks of its own, and those
  // run too.
  for (size_t I = 0; I < StartupHooks().size(); ++I) StartupHooks()[I]();
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) FMainForm->Show();
  TraceStartup("message loop: main window shown");
  while (!FTerminated) {
    try {
      HandleMessage();
    } catch (...) {
      HandleException(this);
    }
  }
  // The program's end frees the forms the application owns, as their windows go
  // (what watches them hears it); registered now, it runs before anything the run
  // made is torn down.
  static const bool EndRegistered = std::atexit(&FreeFormsAtProgramEnd) == 0;
  (void)EndRegistered;
}

void TApplication::Terminate() {
  // Noted at once too: a loop of the system's that runs meanwhile (an open menu's)
  // takes the posted quit and drops it.
  FTerminated = true;
  PostQuitMessage(0);
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  bool Handled = false;
  OnMessage(Msg, Handled);
  if (Handled) return true;
  if (IsHintMsg(Msg) || IsMDIMsg(Msg) || IsKeyMsg(Msg)) return true;
  TranslateMessage(&Msg);
  DispatchMessageW(&Msg);
  return true;
}

void TApplication::HandleMessage() {
  MSG Msg;
  if (!ProcessMessage(Msg)) Idle(Msg);
}

void TApplication::ProcessMessages() {
  // Work that lets the queue run here puts the windows out of reach first.
  TRunningWork::QueueRuns();
  MSG Msg;
  while (ProcessMessage(Msg)) {
  }
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  if (!IsKeyMessage(Msg.message)) return false;
  HWND Wnd = GetCapture();
  if (!Wnd) Wnd = Msg.hwnd;
  if (FMainForm && FMainForm->HandleAllocated() && Wnd == FMainForm->GetClientHandle()) {
    Wnd = FMainForm->GetHandle();
  } else {
    // Inner windows of a control (the edit of a combo box) speak for it.
    while (Wnd && !TWinControl::FindControl(Wnd)) Wnd = GetParent(Wnd);
    if (!Wnd) Wnd = Msg.hwnd;
  }
  if (!TWinControl::FindControl(Wnd)) return false;
  return SendMessageW(Wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsMDIMsg(MSG& Msg) {
  // Only key presses can be the system keys of a document window; asking for the
  // active child is a sent message, too dear for every message of the loop.
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_SYSKEYDOWN) return false;
  if (!FMainForm || FMainForm->GetFormStyle() != fsMDIForm || !FMainForm->GetClientHandle()) return false;
  // Keys typed in another window (a dialog over the frame) are not the documents'.
  HWND Frame = FMainForm->GetHandle();
  if (Msg.hwnd != Frame && !IsChild(Frame, Msg.hwnd)) return false;
  if (!FMainForm->GetActiveMDIChild()) return false;
  return TranslateMDISysAccel(FMainForm->GetClientHandle(), &Msg) != 0;
}

bool TApplication::IsHintMsg(MSG& Msg) {
  if (FHintActive || FHintControl) {
    switch (Msg.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_ACTIVATEAPP:
        CancelHint();
        break;
      default:
        break;
    }
  }
  return false;
}

void TApplication::Idle(const MSG&) {
  if (FHintControl) {
    POINT P;
    GetCursorPos(&P);
    if (FindHintControl(P) == nullptr) CancelHint();
  }
  try {
    UpdateActions();
  } catch (...) {
    HandleException(this);
  }
  bool Done = true;
  try {
    OnIdle(this, Done);
  } catch (...) {
    HandleException(this);
  }
  FreeDeviceContexts();
  if (Done) WaitMessage();
}

void TApplication::UpdateActions() {
  if (!Screen) return;
  std::vector<TCustomForm*> Forms;
  for (int I = 0; I < Screen->GetFormCount(); ++I) Forms.push_back(Screen->GetForms(I));
  for (TCustomForm* F : Forms) {
    for (int I = 0; I < F->GetComponentCount(); ++I) {
      if (auto* L = dynamic_cast<TCustomActionList*>(F->GetComponent(I))) L->UpdateActions();
    }
    // The controls of a shown form update from their own actions too.
    if (F->GetVisible()) F->InitiateAction();
  }
}

bool TApplication::UpdateAction(TBasicAction* Action) {
  bool Handled = false;
  OnActionUpdate(Action, Handled);
  return Handled;
}

bool TApplication::ExecuteAction(TBasicAction* Action) {
  bool Handled = false;
  OnActionExecute(Action, Handled);
  return Handled;
}

bool TApplication::DispatchActionExecute(TBasicAction* Action) {
  TCustomForm* Form = Screen ? Screen->GetActiveForm() : nullptr;
  const LPARAM Param = reinterpret_cast<LPARAM>(Action);
  if (Form && Form->Perform(CM_ACTIONEXECUTE, 0, Param) == 1) return true;
  return FMainForm && FMainForm != Form && FMainForm->Perform(CM_ACTIONEXECUTE, 0, Param) == 1;
}

bool TApplication::IsShortCut(WORD Key, LPARAM KeyData, TCustomForm* From) {
  bool Handled = false;
  OnShortCut(Key, KeyData, Handled);
  if (Handled) return true;
  // The main form's commands reach from its other windows (MDI children, tool
  // windows) but not from behind a modal dialog.
  if (FMainForm && From != FMainForm && FMainForm->HandleAllocated() && IsWindowEnabled(FMainForm->GetHandle()))
    return FMainForm->IsShortCut(Key, KeyData);
  return false;
}

bool TApplication::HelpCommand(WORD Command, std::intptr_t Data) {
  bool CallHelp = true;
  return OnHelp ? OnHelp(Command, Data, CallHelp) : false;
}

void TApplication::HandleException(TObject* Sender) {
  if (!std::current_exception()) return;
  auto Report = [&](const Exception& E) {
    if (!OnException) {
      ShowException(E);
      return;
    }
    // This runs inside window procedures: a handler that fails must not send its
    // error out through the system's frames, and the user still hears of the first.
    try {
      OnException(Sender, E);
    } catch (...) {
      ShowException(E);
    }
  };
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& E) {
    Report(E);
  } catch (const std::exception& E) {
    Report(Exception(E.what()));
  } catch (...) {
    Report(Exception("Unknown error"));
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string Msg = E.GetMessage();
  if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.') Msg += '.';
  MessageBox(Msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, UINT Flags) {
  const TModalWindowScope Modal(ModalBoxOwner);
  const std::wstring Shown = MessageBoxText(Text), Title = Utf8ToWide(Caption.empty() ? FTitle : Caption);
  if (MessageBoxTooTall(Modal.GetKept(), Shown)) return LongMessageBox(Modal.GetKept(), Shown, Title, Flags);
  return ::MessageBoxW(Modal.GetKept(), Shown.c_str(), Title.c_str(), Flags);
}

void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  TOwned<THintAction> Action(THintAction::Create(nullptr));
  Action->SetHint(Value);
  Action->Execute();
}

TControl* TApplication::FindHintControl(POINT ScreenPos) {
  HWND Wnd = WindowFromPoint(ScreenPos);
  TWinControl* W = TWinControl::FindControl(Wnd);
  if (!W) return nullptr;
  TControl* C = W->ControlAtPos(W->ScreenToClient(ScreenPos), false);
  return C ? C : W;
}

void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  TControl* HC = Control;
  while (HC && !HC->GetShowHint()) HC = HC->GetParent();
  SetHint(GetLongHint(Control->GetHint()));
  if (HC == FHintControl) {
    POINT P;
    GetCursorPos(&P);
    if (FHintActive && !PtInRect(&FHintCursorRect, P)) {
      // Another part of the same control: it may have a hint of its own.
      HideHint();
      StartHintTimer(FHintShortPause, hkShow);
    }
    return;
  }
  bool WasActive = FHintActive;
  HideHint();
  FHintControl = HC;
  (void)Message;
  if (!HC || !FShowHint) {
    StopHintTimer();
    return;
  }
  StartHintTimer(WasActive ? FHintShortPause : FHintPause, hkShow);
}

void TApplication::StartHintTimer(int Value, int Kind) {
  StopHintTimer();
  FHintTimerKind = Kind;
  SetTimer(GetHandle(), kHintTimer, static_cast<UINT>(std::max(Value, 1)), nullptr);
}

void TApplication::StopHintTimer() {
  if (FHintTimerKind && FHandle) KillTimer(FHandle, kHintTimer);
  FHintTimerKind = 0;
}

void TApplication::ActivateHint(POINT CursorPos) {
  StopHintTimer();
  TControl* Under = FindHintControl(CursorPos);
  TControl* C = Under;
  while (C && !C->GetShowHint()) C = C->GetParent();
  FHintControl = C;
  if (!C || !FShowHint) return;
  THintInfo Info;
  Info.HintControl = C;
  Info.HintPos = POINT{CursorPos.x, CursorPos.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  Info.HintMaxWidth = Screen ? Screen->GetWidth() : 640;
  Info.HintColor = FHintColor;
  Info.CursorRect = C->GetClientRect();
  Info.CursorPos = C->ScreenToClient(CursorPos);
  Info.HideTimeout = FHintHidePause;
  Info.HintStr = GetShortHint(Under->GetHint().empty() ? C->GetHint() : Under->GetHint());
  Info.HintWindowClass = HintWindowClass;
  bool CanShow = C->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&Info)) == 0;
  if (CanShow) OnShowHint(Info.HintStr, CanShow, Info);
  if (!CanShow || Info.HintStr.empty()) return;
  if (FHintWindow && Info.HintWindowClass && FHintWindow->ClassType() != Info.HintWindowClass.Get()) {
    Free(FHintWindow);
    FHintWindow = nullptr;
  }
  if (!FHintWindow) FHintWindow = Info.HintWindowClass ? Info.HintWindowClass.Create(this) : THintWindow::Create(this);
  FHintWindow->SetColor(Info.HintColor);
  RECT R = FHintWindow->CalcHintRect(Info.HintMaxWidth, Info.HintStr);
  OffsetRect(&R, Info.HintPos.x, Info.HintPos.y);
  FHintWindow->ActivateHintData(R, Info.HintStr, Info.HintData);
  FHintActive = true;
  // The hint goes when the mouse leaves this part of the control.
  POINT TL = C->ClientToScreen(POINT{Info.CursorRect.left, Info.CursorRect.top});
  POINT BR = C->ClientToScreen(POINT{Info.CursorRect.right, Info.CursorRect.bottom});
  FHintCursorRect = RECT{TL.x, TL.y, BR.x, BR.y};
  if (Info.HideTimeout > 0) StartHintTimer(Info.HideTimeout, hkHide);
}

void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->GetHandle(), SW_HIDE);
  FHintActive = false;
}

void TApplication::CancelHint() {
  StopHintTimer();
  HideHint();
  FHintControl = nullptr;
}

void TApplication::ControlDestroyed(TControl* Control) {
  if (FHintControl == Control) CancelHint();
  if (FMouseControl == Control) FMouseControl = nullptr;
}

void TApplication::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kHintTimer) {
        int Kind = FHintTimerKind;
        StopHintTimer();
        if (Kind == hkShow) {
          POINT P;
          GetCursorPos(&P);
          ActivateHint(P);
        } else {
          HideHint();
        }
      }
      return;
    case CM_WORKENDED:
      UpdateActions();
      return;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
      if (Screen) {
        if (Message.Msg == WM_SETTINGCHANGE) Screen->ResetFonts();
        for (int I = 0; I < Screen->GetFormCount(); ++I)
          Screen->GetForms(I)->Perform(Message.Msg == WM_SETTINGCHANGE ? CM_WININICHANGE : CM_SYSCOLORCHANGE,
                                       Message.WParam, Message.LParam);
      }
      break;
    default:
      break;
  }
  Message.Result = DefWindowProcW(GetHandle(), Message.Msg, Message.WParam, Message.LParam);
}
