/*
 * Routes window messages to components through hidden windows that components of one thread share.
 * Attaching a component picks a handler under the pool's lock, makes sure its window exists and
 * takes message numbers from its slot table. HiddenWndProc passes a message to the handler's
 * Dispatch, which finds the component by number, or by live timer for WM_TIMER, and calls its
 * HandleMessage. When a window's last number is given back the window is destroyed, and the pool
 * then drops its handler. Posted messages and timer ticks wait until the owning thread pumps its
 * queue.
 */
#include "net/NetWndControl.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "framework/Application.h"
#include "framework/ClassRegistry.h"
#include "framework/Published.h"
#include "framework/Threads.h"
#include "net/NetException.h"

namespace sonvelt::net {
namespace {

const wchar_t kClassName[] = L"NetWndControlWindowClass";

// Guards class registration and the count of live hidden windows.
std::mutex& ClassLock() {
  static std::mutex m;
  return m;
}
int gWindowCount = 0;
bool gClassRegistered = false;

// Guards the set of live timers. It is not recursive, so code that runs under it, such as Disarm,
// must not lock it again.
std::mutex& TimerLock() {
  static std::mutex m;
  return m;
}
std::set<const TNetTimer*>& LiveTimers() {
  static std::set<const TNetTimer*> s;
  return s;
}

// The handler pointer sits in the window's extra bytes. It is null while CreateWindowExW is still
// running and again once DestroyHiddenWindow has cleared it, so messages sent at those times get
// the default treatment.
LRESULT CALLBACK HiddenWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* handler = reinterpret_cast<TNetWndHandler*>(GetWindowLongPtrW(wnd, 0));
  if (!handler) return DefWindowProcW(wnd, msg, wParam, lParam);
  return handler->Dispatch(msg, wParam, lParam);
}

}  // namespace

// ---- pool ----

TNetWndHandlerPool::TNetWndHandlerPool() { InitializeCriticalSection(&Section); }

TNetWndHandlerPool::~TNetWndHandlerPool() { DeleteCriticalSection(&Section); }

TNetWndHandlerPool& WndHandlerPool() {
  static TNetWndHandlerPool pool;
  return pool;
}

int LiveHiddenWindowCount() {
  std::lock_guard<std::mutex> g(ClassLock());
  return gWindowCount;
}

bool IsHiddenWindowClassRegistered() {
  std::lock_guard<std::mutex> g(ClassLock());
  return gClassRegistered;
}

// The caller holds the pool lock. The first handler with room for msgCount numbers is taken: with
// 98 of 100 slots used, a request for 3 finds 2 free and gets a new handler, which has no window
// until CreateHiddenWindow runs.
TNetWndHandler* TNetWndHandlerPool::HandlerForThread(int msgCount, DWORD threadId) {
  TNetWndHandlerList* list = nullptr;
  for (auto it = Lists.rbegin(); it != Lists.rend(); ++it)
    if ((*it)->ThreadId == threadId) {
      list = it->get();
      break;
    }
  if (!list) {
    Lists.push_back(std::make_unique<TNetWndHandlerList>(threadId));
    list = Lists.back().get();
  }
  for (auto& h : list->Handlers)
    if (h->FreeSlots() >= msgCount) return h.get();
  list->Handlers.push_back(std::make_unique<TNetWndHandler>(list));
  return list->Handlers.back().get();
}

void TNetWndHandlerPool::DropHandler(TNetWndHandler* handler) {
  // Read before the erase below, which frees the handler. Its destructor also destroys a window
  // that is still there, so callers must not use the pointer afterwards.
  TNetWndHandlerList* list = handler->OwnerList;
  auto& hs = list->Handlers;
  hs.erase(std::remove_if(hs.begin(), hs.end(), [&](auto& h) { return h.get() == handler; }), hs.end());
  if (hs.empty())
    Lists.erase(std::remove_if(Lists.begin(), Lists.end(), [&](auto& l) { return l.get() == list; }), Lists.end());
}

int TNetWndHandlerPool::HandlerCount(DWORD threadId) {
  Lock();
  int n = 0;
  for (auto& l : Lists)
    if (l->ThreadId == threadId) n = int(l->Handlers.size());
  Unlock();
  return n;
}

// ---- handler ----

TNetWndHandler::~TNetWndHandler() { DestroyHiddenWindow(); }

// Does nothing if the window exists. The lock spans registration, creation and counting, so
// another thread cannot unregister the class between these steps.
void TNetWndHandler::CreateHiddenWindow() {
  if (Window) return;
  std::lock_guard<std::mutex> g(ClassLock());
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  if (!GetClassInfoW(inst, kClassName, &wc)) {
    wc = WNDCLASSW{};
    wc.lpfnWndProc = HiddenWndProc;
    // Room for the one pointer that HiddenWndProc reads at offset 0.
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = inst;
    wc.lpszClassName = kClassName;
    if (!RegisterClassW(&wc))
      throw ENetException("Unable to register TNetWndControl hidden window class. Error #" +
                          std::to_string(GetLastError()) + ".");
    gClassRegistered = true;
  }
  HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
  if (!wnd)
    throw ENetException("Unable to create TNetWndControl hidden window.  Error #" + std::to_string(GetLastError()) +
                        ".");
  SetWindowLongPtrW(wnd, 0, reinterpret_cast<LONG_PTR>(this));
  Window = wnd;
  ++gWindowCount;
}

// The slots and the window's pointer are cleared first, because DestroyWindow itself sends
// messages and these must not reach a component. The last window of the process takes the class
// registration with it.
void TNetWndHandler::DestroyHiddenWindow() {
  if (!Window) return;
  std::fill(std::begin(SlotTable), std::end(SlotTable), nullptr);
  SetWindowLongPtrW(Window, 0, 0);
  DestroyWindow(Window);
  Window = nullptr;
  std::lock_guard<std::mutex> g(ClassLock());
  if (--gWindowCount == 0) {
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    gClassRegistered = false;
  }
}

// Hands out the lowest free number: with slots 0 and 1 taken, i ends at 2 and the result is MsgLow
// + 2. The SlotsUsed check guarantees the search a free entry. The window is created before the
// slot is filled, so a failure there leaves the table unchanged.
UINT TNetWndHandler::TakeMessageSlot(TNetWndControl* control) {
  if (MsgLow < WM_USER) throw ENetException("MsgLow not defined");
  if (SlotsUsed >= MaxSlots) throw ENetException("No more free message");
  int i = 0;
  while (SlotTable[i]) ++i;
  CreateHiddenWindow();
  SlotTable[i] = control;
  ++SlotsUsed;
  return MsgLow + UINT(i);
}

void TNetWndHandler::ReleaseSlotsOf(const TNetWndControl* control) {
  for (TNetWndControl*& slot : SlotTable)
    if (slot == control) {
      slot = nullptr;
      if (--SlotsUsed == 0) DestroyHiddenWindow();
    }
}

// Raises for a number outside this window's range or one not taken, so giving the same number back
// twice is reported instead of upsetting SlotsUsed.
void TNetWndHandler::ReleaseMessageSlot(UINT msg) {
  if (MsgLow < WM_USER) throw ENetException("MsgLow not defined");
  if (msg < MsgLow || msg >= MsgLow + MaxSlots) throw ENetException("Msg value out of bound");
  int i = int(msg - MsgLow);
  if (!SlotTable[i]) throw ENetException("Msg not registered");
  SlotTable[i] = nullptr;
  if (--SlotsUsed == 0) DestroyHiddenWindow();
}

LRESULT TNetWndHandler::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  TNetMessage m{msg, wParam, lParam, 0};
  // Nothing may leave a window procedure: whatever a component raises ends here.
  try {
    if (msg >= MsgLow && msg < MsgLow + MaxSlots && SlotTable[msg - MsgLow]) {
      // The call may free the component and, with its last number, this handler too. After it only
      // the local m is read.
      SlotTable[msg - MsgLow]->HandleMessage(m);
      return m.Result;
    }
    if (msg == WM_TIMER) {
      // The id is a timer's address, but it is looked up among the live timers before use, so a
      // tick still queued for a freed timer finds nothing. The window comparison rejects a timer
      // whose owner is not on this window.
      TNetTimer* timer = TNetTimer::FindLive(wParam);
      if (timer && timer->GetOwnerControl()->PeekHandle() == Window) {
        timer->GetOwnerControl()->HandleMessage(m);
        return m.Result;
      }
    }
  } catch (...) {
    return 0;
  }
  return DefWindowProcW(Window, msg, wParam, lParam);
}

// ---- control ----

TNetWndControl::TNetWndControl(TComponent* AOwner) : TComponent(AOwner) {}

TNetWndControl::~TNetWndControl() {
  *Alive = false;
  // Normally done in BeforeDestruction; this covers a plain delete, after which
  // the derived classes can no longer give back the numbers they took: all of
  // this control's go back here, so that none is left naming it.
  if (!Finalized && Handle) {
    TNetWndHandlerPool& pool = WndHandlerPool();
    pool.Lock();
    Handler->ReleaseSlotsOf(this);
    if (Handler->GetSlotsUsed() == 0) pool.DropHandler(Handler);
    pool.Unlock();
  }
}

// Runs while the derived classes are still whole, so the virtual FinalizeWindow and
// UnregisterMessages reach their overrides.
void TNetWndControl::BeforeDestruction() {
  *Alive = false;
  Destroying();
  FinalizeWindow(0);
  TComponent::BeforeDestruction();
}

void TNetWndControl::FinalizeWindow(int) {
  if (Finalized) return;
  ReleaseWindow();
  // Set after the release: if that raises, the destructor still sees an unfinished component and
  // gives its slots back.
  Finalized = true;
}

HWND TNetWndControl::GetHandle() {
  if (!Handle) AllocateWindow();
  return Handle;
}

void TNetWndControl::AllocateWindow() {
  if (Handle) return;
  ThreadId = GetCurrentThreadId();
  TNetWndHandlerPool& pool = WndHandlerPool();
  pool.Lock();
  try {
    // MessageCount must cover what RegisterMessages takes. An override that takes more numbers
    // than it announced can run out of slots on a nearly full window.
    if (!Handler) Handler = pool.HandlerForThread(MessageCount(), ThreadId);
    Handler->CreateHiddenWindow();
    Handle = Handler->GetWindow();
    RegisterMessages();
  } catch (...) {
    pool.Unlock();
    throw;
  }
  pool.Unlock();
}

// Timers are disarmed first, while the handle needed to kill them is still known.
// UnregisterMessages may already destroy the window, and the handler is dropped only when no other
// component holds a slot on it.
void TNetWndControl::ReleaseWindow() {
  if (!Handle) return;
  // The window may go on serving other components: a timer of this one left
  // set on it would tick there for good, also after the timer is freed.
  {
    std::lock_guard<std::mutex> g(TimerLock());
    for (const TNetTimer* t : LiveTimers())
      if (t->OwnerControl == this) const_cast<TNetTimer*>(t)->Disarm();
  }
  TNetWndHandlerPool& pool = WndHandlerPool();
  pool.Lock();
  try {
    UnregisterMessages();
    if (Handler->GetSlotsUsed() == 0) pool.DropHandler(Handler);
  } catch (...) {
    pool.Unlock();
    throw;
  }
  Handle = nullptr;
  Handler = nullptr;
  ThreadId = 0;
  pool.Unlock();
}

UINT TNetWndControl::TakeMessage() { return Handler->TakeMessageSlot(this); }

// Zero means no number is held. The caller's variable is reset, so a second call does nothing.
void TNetWndControl::GiveBackMessage(UINT& number) {
  if (number == 0) return;
  Handler->ReleaseMessageSlot(number);
  number = 0;
}

void TNetWndControl::RegisterMessages() { ReleaseMsg = TakeMessage(); }

void TNetWndControl::UnregisterMessages() { GiveBackMessage(ReleaseMsg); }

void TNetWndControl::AttachToThread() {
  if (Handle) throw ENetException("Cannot attach when not detached");
  AllocateWindow();
}

void TNetWndControl::DetachFromThread() {
  // A detached component has ThreadId 0, which no thread has, so detaching it also raises.
  if (GetCurrentThreadId() != ThreadId) throw ENetException("Cannot detach from another thread");
  ReleaseWindow();
}

// Posting delays the free until the thread pumps the message, so the component is not destroyed
// under its caller. It must be attached, since both the window and the number come from attaching.
void TNetWndControl::ReleaseLater() { PostMessageW(Handle, ReleaseMsg, 0, 0); }

LRESULT TNetWndControl::DefaultHandler(const TNetMessage& msg) {
  return DefWindowProcW(Handle, msg.Msg, msg.WParam, msg.LParam);
}

void TNetWndControl::HandleMessage(TNetMessage& msg) {
  // A handler may free the component and then raise: the token tells, the component cannot.
  auto alive = AliveToken();
  try {
    // ReleaseMsg is 0 when no number is held, and 0 is also a valid message, WM_NULL; the second
    // test keeps that from freeing the component.
    if (msg.Msg == ReleaseMsg && ReleaseMsg != 0)
      HandleReleaseMessage(msg);
    else if (msg.Msg == WM_TIMER)
      HandleTimerMessage(msg);
    else
      msg.Result = DefaultHandler(msg);
  } catch (const std::exception& e) {
    if (*alive) HandleBgException(e);
  }
}

void TNetWndControl::HandleTimerMessage(TNetMessage& msg) {
  TNetTimer* timer = TNetTimer::FindLive(msg.WParam);
  if (timer && timer->GetOnTimer()) timer->GetOnTimer()(timer);
}

void TNetWndControl::HandleReleaseMessage(TNetMessage&) { ::Free(this); }

// Without an event handler canClose stays true and AbortAfterError runs. The handler may veto that
// by clearing canClose or may free the component, hence the second check of the token. Exceptions
// from either call are swallowed.
void TNetWndControl::HandleBgException(const std::exception& e) {
  bool canClose = true;
  auto alive = AliveToken();
  if (OnBgException) {
    try {
      NotifyBgException(e, canClose);
    } catch (...) {
    }
  }
  if (canClose && *alive) {
    try {
      AbortAfterError();
    } catch (...) {
    }
  }
}

void TNetWndControl::NotifyBgException(const std::exception& e, bool& canClose) {
  if (OnBgException) OnBgException(this, e, canClose);
}

void TNetWndControl::RunMessageLoop() {
  MSG m;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  Terminated = true;
}

// Does not wait: false means the queue was empty. WM_QUIT also returns true, so callers learn of
// it through Terminated.
bool TNetWndControl::PumpOneMessage() {
  MSG m;
  if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    Terminated = true;
    return true;
  }
  TranslateMessage(&m);
  DispatchMessageW(&m);
  return true;
}

void TNetWndControl::PumpMessages() {
  while (PumpOneMessage()) {
  }
}

// The user interface thread pumps through the application, so its message hooks
// and its quit state hold during the waits. A worker thread has no application
// loop: it pumps its own queue, and a quit message there ends only its own work.
static bool OnApplicationThread() { return Application && GetCurrentThreadId() == TThread::MainThreadID(); }

void TNetWndControl::PumpPending() {
  if (OnApplicationThread())
    Application->ProcessMessages();
  else
    PumpMessages();
}

bool TNetWndControl::IsTerminating() const {
  return Terminated || (OnApplicationThread() && Application->GetTerminated());
}

// ---- timer ----

TNetTimer* TNetTimer::FindLive(UINT_PTR id) {
  std::lock_guard<std::mutex> g(TimerLock());
  for (const TNetTimer* t : LiveTimers())
    if (t->TimerId() == id) return const_cast<TNetTimer*>(t);
  return nullptr;
}

namespace {
const bool NetTimerRegistered = (RegisterClass(TNetTimer::StaticClass()), true);
}  // namespace

// The defaults must match the initial values of the members. OnTimer is handed out by reference,
// which bypasses SetOnTimer and its arming; Loaded makes up for that.
SONVELT_PUBLISHED(TNetTimer, P) {
  P.Integer("Interval", &TNetTimer::GetInterval, &TNetTimer::SetInterval).Default(1000);
  P.Boolean("Enabled", &TNetTimer::GetEnabled, &TNetTimer::SetEnabled).Default(true);
  P.EventAt<TNotifyEvent>("OnTimer", [](TNetTimer* t) -> TNotifyEvent& { return t->OnTimer; });
}

// The cast gives null for a missing owner as well as for one of another class, so both raise.
TNetTimer::TNetTimer(TComponent* owner) : TComponent(owner), OwnerControl(dynamic_cast<TNetWndControl*>(owner)) {
  if (!OwnerControl) throw ENetException("NetTimer: Owner not assigned");
  OwnerAlive = OwnerControl->AliveToken();
  std::lock_guard<std::mutex> g(TimerLock());
  LiveTimers().insert(this);
}

TNetTimer::~TNetTimer() {
  // With Enabled false, RearmTimer just kills the window timer. The token is tested before
  // OwnerControl is touched, as the owner may already be gone.
  Enabled = false;
  // A timer freed with its owner dies with the owner's window.
  if (*OwnerAlive && OwnerControl->GetThreadId() != 0) RearmTimer();
  std::lock_guard<std::mutex> g(TimerLock());
  LiveTimers().erase(this);
}

void TNetTimer::Loaded() {
  TComponent::Loaded();
  if (OwnerControl->GetThreadId() != 0) RearmTimer();
}

// The setters for Interval and Enabled compare first, so assigning the current value is accepted
// even without a window.
void TNetTimer::RequireWindow() {
  if (OwnerControl->GetThreadId() == 0) throw ENetException("NetTimer: No window available");
}

void TNetTimer::SetInterval(uint32_t value) {
  if (value == Interval) return;
  RequireWindow();
  Interval = value;
  RearmTimer();
}

void TNetTimer::SetEnabled(bool value) {
  if (value == Enabled) return;
  RequireWindow();
  Enabled = value;
  RearmTimer();
}

void TNetTimer::SetOnTimer(TNotifyEvent handler) {
  RequireWindow();
  OnTimer = std::move(handler);
  RearmTimer();
}

// Takes no lock, because ReleaseWindow calls it with TimerLock held.
void TNetTimer::Disarm() {
  if (Armed) KillTimer(OwnerControl->PeekHandle(), TimerId());
  Armed = false;
}

// Kills before setting, so a changed interval starts afresh. An interval of 0 or an empty handler
// leaves the timer unarmed though Enabled stays true; if SetTimer fails, Enabled is cleared before
// raising.
void TNetTimer::RearmTimer() {
  HWND wnd = OwnerControl->PeekHandle();
  if (wnd) KillTimer(wnd, TimerId());
  Armed = false;
  if (Interval != 0 && Enabled && OnTimer && wnd) {
    if (!SetTimer(wnd, TimerId(), Interval, nullptr)) {
      Enabled = false;
      throw ENetException("No more timers");
    }
    Armed = true;
  }
}

}  // namespace sonvelt::net
