#include "framework/ModalWindows.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "framework/Application.h"
#include "framework/Messages.h"
#include "framework/Screen.h"

namespace {
std::vector<TModalBeginHandler>& Handlers() {
  static std::vector<TModalBeginHandler> List;
  return List;
}

bool InMenuMode() {
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  return GetGUIThreadInfo(GetCurrentThreadId(), &Info) && (Info.flags & GUI_INMENUMODE);
}

BOOL CALLBACK HideMenuWindow(HWND Wnd, LPARAM) {
  wchar_t Class[16] = {};
  GetClassNameW(Wnd, Class, 16);
  if (IsWindowVisible(Wnd) && std::wstring_view(Class) == L"#32768")
    SetWindowPos(Wnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Ends the menu mode where the system ends a menu only once its loop resumes: a
// menu tracked here, ended as it starts by a cancel already waiting in the queue,
// ends the mode as every menu does, and lets go of the mouse.
void EndMenuModeNow(HWND Owner) {
  const HMENU Empty = CreatePopupMenu();
  if (!Empty) return;
  AppendMenuW(Empty, MF_SEPARATOR, 0, nullptr);
  // Also when the menu's end has posted none (it was ended before).
  PostMessageW(Owner, WM_CANCELMODE, 0, 0);
  TrackPopupMenu(Empty, TPM_NONOTIFY | TPM_RETURNCMD, 0, 0, 0, Owner, nullptr);
  DestroyMenu(Empty);
}

// A menu the system tracks for a window of ours (a window's system menu, an edit
// box's right-click menu) runs a loop of its own, inside which the modal window's
// loop would run: the menu would stay drawn and hold the mouse, so that no click
// reaches the modal window. It is ended from this, its own thread, and its owner
// cancels the menu mode; where that takes effect only once the menu's loop
// resumes, the menu mode ends now and the menu's windows are hidden (its loop
// finds itself ended when it resumes).
void EndSystemMenu() {
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &Info) || !(Info.flags & GUI_INMENUMODE)) return;
  EndMenu();
  if (Info.hwndMenuOwner) SendMessageW(Info.hwndMenuOwner, WM_CANCELMODE, 0, 0);
  if (!InMenuMode()) return;
  EndMenuModeNow(Info.hwndActive ? Info.hwndActive : Info.hwndMenuOwner);
  EnumThreadWindows(GetCurrentThreadId(), HideMenuWindow, 0);
}

void NotifyModalBegins() {
  // A copy: a handler may remove itself (or others) while it runs.
  const std::vector<TModalBeginHandler> Now = Handlers();
  for (TModalBeginHandler H : Now) {
    if (std::find(Handlers().begin(), Handlers().end(), H) == Handlers().end()) continue;
    try {
      H();
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }
  // After the handlers: the program's own menus end their way first.
  EndSystemMenu();
}

// The windows that no scope disables (the help window), pruned as they go.
std::vector<HWND>& LiveWindows() {
  static std::vector<HWND> List;
  return List;
}

bool KeptLive(HWND Wnd) {
  auto& List = LiveWindows();
  List.erase(std::remove_if(List.begin(), List.end(), [](HWND W) { return !IsWindow(W); }), List.end());
  return std::find(List.begin(), List.end(), Wnd) != List.end();
}

struct TDisabling {
  HWND Keep;
  std::vector<HWND>* List;
};

BOOL CALLBACK DisableWindow(HWND Wnd, LPARAM Data) {
  auto* D = reinterpret_cast<TDisabling*>(Data);
  if (Wnd != D->Keep && !KeptLive(Wnd) && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) {
    D->List->push_back(Wnd);
    EnableWindow(Wnd, FALSE);
  }
  return TRUE;
}

// The scopes of the modal windows that show, the innermost last (running work
// shows none).
std::vector<const TModalWindowScope*>& Scopes() {
  static std::vector<const TModalWindowScope*> List;
  return List;
}

bool TakesInput(HWND Wnd) { return Wnd && IsWindow(Wnd) && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd); }

// The user is at another program: the window in front is not one of ours.
bool AnotherProgramInFront() {
  HWND Front = GetForegroundWindow();
  DWORD Process = 0;
  if (Front) GetWindowThreadProcessId(Front, &Process);
  return Front && Process != GetCurrentProcessId();
}

bool OwnedBy(HWND Wnd, HWND Owner) {
  for (HWND W = GetWindow(Wnd, GW_OWNER); W; W = GetWindow(W, GW_OWNER))
    if (W == Owner) return true;
  return false;
}

int WorkCount = 0;
// The own window of each running work, the outermost first.
std::vector<HWND>& WorkOwners() {
  static std::vector<HWND> List;
  return List;
}

// From the first pass over the queue under running work to its end: the scope
// that puts the windows out of reach, and the hooks that drop the input meant for
// them. Thread hooks installed last are asked first, so the keys are gone before
// any other hook (the bars' shortcuts) acts on them.
struct TWorkInput {
  std::unique_ptr<TModalWindowScope> Scope;
  HHOOK Keyboard = nullptr, GetMessage = nullptr;
};
TWorkInput& WorkInput() {
  static TWorkInput State;
  return State;
}

// Whether input for Wnd reaches it: Wnd and every window it stands in take input.
bool ReachesWindow(HWND Wnd) {
  if (!Wnd || !IsWindow(Wnd)) return false;
  const HWND Desktop = GetDesktopWindow();
  for (HWND W = Wnd; W && W != Desktop; W = GetAncestor(W, GA_PARENT))
    if (!IsWindowEnabled(W)) return false;
  return true;
}

bool IsInput(UINT Msg) {
  return (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST) || (Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST) ||
         (Msg >= WM_NCMOUSEMOVE && Msg <= WM_NCXBUTTONDBLCLK);
}

bool IsButtonPress(UINT Msg) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
    case WM_NCXBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

// The keys of the hardware, before any other hook sees them: they go to the focus
// (the active window when none has it).
LRESULT CALLBACK DropKeysOfWork(int Code, WPARAM Key, LPARAM Data) {
  if (Code == HC_ACTION) {
    HWND Target = GetFocus();
    if (!Target) Target = GetActiveWindow();
    if (!ReachesWindow(Target)) return 1;
  }
  return CallNextHookEx(nullptr, Code, Key, Data);
}

// Everything else as a loop takes it from the queue (posted keys, the mouse): a
// message dropped becomes WM_NULL, which nothing acts on.
LRESULT CALLBACK DropInputOfWork(int Code, WPARAM Remove, LPARAM Data) {
  if (Code == HC_ACTION && Remove == PM_REMOVE) {
    MSG& M = *reinterpret_cast<MSG*>(Data);
    if (IsInput(M.message) && !ReachesWindow(M.hwnd)) {
      if (IsButtonPress(M.message)) MessageBeep(MB_OK);
      M.message = WM_NULL;
    }
  }
  return CallNextHookEx(nullptr, Code, Remove, Data);
}

HWND WorkOwnWindow() {
  for (HWND O : WorkOwners())
    if (O && IsWindow(O)) return O;
  return nullptr;
}

void InstallWorkHooks() {
  TWorkInput& W = WorkInput();
  W.Keyboard = SetWindowsHookExW(WH_KEYBOARD, DropKeysOfWork, nullptr, GetCurrentThreadId());
  W.GetMessage = SetWindowsHookExW(WH_GETMESSAGE, DropInputOfWork, nullptr, GetCurrentThreadId());
}

void EndWorkInput() {
  TWorkInput& W = WorkInput();
  if (!W.Scope) return;
  // What was typed or clicked while the work ran and is still queued goes now,
  // before the windows take input again.
  static constexpr UINT Ranges[][2] = {
      {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
  for (const auto& R : Ranges) {
    MSG M;
    while (PeekMessageW(&M, nullptr, R[0], R[1], PM_REMOVE)) {
    }
  }
  for (HHOOK* H : {&W.Keyboard, &W.GetMessage})
    if (*H) {
      UnhookWindowsHookEx(*H);
      *H = nullptr;
    }
  W.Scope.reset();
}
}  // namespace

void CloseMenusAndPopups() { NotifyModalBegins(); }

void AddModalBeginHandler(TModalBeginHandler Handler) {
  auto& List = Handlers();
  if (Handler && std::find(List.begin(), List.end(), Handler) == List.end()) List.push_back(Handler);
}

void RemoveModalBeginHandler(TModalBeginHandler Handler) {
  auto& List = Handlers();
  List.erase(std::remove(List.begin(), List.end(), Handler), List.end());
}

TModalWindowScope::TModalWindowScope(const std::function<HWND()>& Keep) {
  Begin(Keep);
  Scopes().push_back(this);
}

TModalWindowScope::TModalWindowScope(TForWork Work) {
  Begin([Own = Work.Own] { return Own; });
}

void TModalWindowScope::Begin(const std::function<HWND()>& Keep) {
  NotifyModalBegins();
  // A press that began before the modal window (a drag, a held button) ends here:
  // its release would reach a window that takes no input.
  if (HWND Capture = GetCapture()) SendMessageW(Capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // Only a window the user was at gets the activation back.
  FActive = AnotherProgramInFront() ? nullptr : GetActiveWindow();
  FKept = Keep ? Keep() : nullptr;
  TDisabling Disabling{FKept, &FDisabled};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&Disabling));
}

void TModalWindowScope::EnableWindowsAgain() {
  for (HWND W : FDisabled)
    if (IsWindow(W)) EnableWindow(W, TRUE);
  FDisabled.clear();
}

TModalWindowScope::~TModalWindowScope() {
  auto& List = Scopes();
  List.erase(std::remove(List.begin(), List.end(), this), List.end());
  EnableWindowsAgain();
  // The modal window's end hands the activation to its owner; the window that had
  // it before (a tool window beside the owner) takes it back, unless the user has
  // gone to another program meanwhile: that one keeps the front and the keys.
  if (FActive != GetActiveWindow() && TakesInput(FActive) && !AnotherProgramInFront()) SetActiveWindow(FActive);
}

HWND ModalBoxOwner() {
  HWND Owner = GetActiveWindow();
  // The help window is nobody's owner: a box over it would put it out of reach.
  if (Owner && KeptLive(Owner)) Owner = nullptr;
  TCustomForm* Main = Application ? Application->GetMainForm() : nullptr;
  if (!Owner && Main && Main->HandleAllocated()) Owner = Main->GetHandle();
  // A window that a modal one has disabled can still be the active one (the modal
  // window asks as it shows, before it is activated). The box then belongs to the
  // modal window: its end enables and activates its owner, and would hand the
  // disabled window its input back.
  if (Owner && !IsWindowEnabled(Owner) && Screen)
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I) {
      TCustomForm* F = Screen->GetForms(I);
      if (F->GetFormState().Contains(fsModal) && F->HandleAllocated() && IsWindowEnabled(F->GetHandle()))
        return F->GetHandle();
    }
  return Owner;
}

HWND TModalWindowScope::ModalWindow() const {
  // A system dialog is its owner's popup: the one last active, else the first in
  // front that takes input (the owner's other popups are disabled under it).
  if (FKept) {
    HWND Popup = GetLastActivePopup(FKept);
    if (Popup != FKept && TakesInput(Popup) && !KeptLive(Popup)) return Popup;
  }
  struct TSearch {
    HWND Owner, Found;
  } Search{FKept, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND W, LPARAM Data) -> BOOL {
        auto* S = reinterpret_cast<TSearch*>(Data);
        if (!TakesInput(W) || KeptLive(W) || (S->Owner && !OwnedBy(W, S->Owner))) return TRUE;
        S->Found = W;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&Search));
  if (Search.Found) return Search.Found;
  return TakesInput(FKept) ? FKept : nullptr;
}

TRunningWork::TRunningWork(HWND Own) : FOwn(Own) {
  ++WorkCount;
  WorkOwners().push_back(Own);
}

TRunningWork::~TRunningWork() {
  auto& Owners = WorkOwners();
  if (auto It = std::find(Owners.rbegin(), Owners.rend(), FOwn); It != Owners.rend())
    Owners.erase(std::next(It).base());
  if (--WorkCount != 0) return;
  const bool TookInput = WorkInput().Scope != nullptr;
  EndWorkInput();
  if (TookInput && Application) PostMessageW(Application->GetHandle(), CM_WORKENDED, 0, 0);
}

void TRunningWork::QueueRuns() {
  if (WorkCount == 0 || WorkInput().Scope) return;
  WorkInput().Scope.reset(new TModalWindowScope(TModalWindowScope::TForWork{WorkOwnWindow()}));
  InstallWorkHooks();
}

bool TRunningWork::Running() { return WorkCount > 0; }

void KeepLiveUnderModalWindows(HWND Wnd) {
  if (Wnd && !KeptLive(Wnd)) LiveWindows().push_back(Wnd);
}

bool ModalWindowTakesTheClick(UINT HitTest, UINT MouseMessage, HWND Wnd) {
  const bool Press = MouseMessage == WM_LBUTTONDOWN || MouseMessage == WM_RBUTTONDOWN ||
                     MouseMessage == WM_MBUTTONDOWN || MouseMessage == WM_XBUTTONDOWN ||
                     MouseMessage == WM_NCLBUTTONDOWN || MouseMessage == WM_NCRBUTTONDOWN ||
                     MouseMessage == WM_NCMBUTTONDOWN || MouseMessage == WM_NCXBUTTONDOWN;
  return HitTest == static_cast<UINT>(static_cast<WORD>(HTERROR)) && Press && BringModalWindowForward(Wnd);
}

bool BringModalWindowForward(HWND Wnd) {
  const TModalWindowScope* Modal = Scopes().empty() ? nullptr : Scopes().back();
  HWND Root = Wnd ? GetAncestor(Wnd, GA_ROOT) : nullptr;
  // The modal window itself, and whatever takes input beside it, act as ever.
  if (!Modal || !Root || IsWindowEnabled(Root)) return false;
  if (HWND Front = Modal->ModalWindow()) {
    // A minimized program comes back with it, as from its taskbar button.
    HWND Top = Front;
    while (HWND Owner = GetWindow(Top, GW_OWNER)) Top = Owner;
    if (IsIconic(Top)) ShowWindow(Top, SW_RESTORE);
    SetForegroundWindow(Front);
    BringWindowToTop(Front);
  }
  return true;
}
