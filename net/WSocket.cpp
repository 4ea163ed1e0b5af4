/*
 * Drives a WinSock socket from window messages. Connect resolves the texts, creates and configures
 * the handle and asks for notifications; HandleMessage then routes each one to a handler that
 * reads, sends or closes and raises the caller's events. Outgoing data waits in SendChain until
 * the system accepts it, and State and HSocket tell the methods what is still allowed. An event
 * handler may close or even free the socket, so code that goes on after an event first checks an
 * alive token taken beforehand, and often HSocket as well.
 */
#include "net/WSocket.h"

#include <cstring>

#include "framework/Conversions.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"

namespace sonvelt::net {
namespace {

std::string HexOf(const void* p) { return IntToHex(int64_t(reinterpret_cast<uintptr_t>(p)), 8); }

// Runs a handler and swallows what it raises (cleanup paths that must go on).
template <class F>
void Quietly(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

TCustomWSocket::TCustomWSocket(TComponent* AOwner) : TNetWndControl(AOwner) {
  TCustomWSocket::AttachSocketWindow();
  SendChain = std::make_unique<TNetBufferHandler>(1460);
  IncSocketCount();
  Counted = true;
}

void TCustomWSocket::AfterConstruction() {
  // Called here rather than in the constructor, where a virtual call would not reach the override
  // of a derived class.
  ResetDefaults();
  TNetWndControl::AfterConstruction();
}

void TCustomWSocket::BeforeDestruction() {
  // Comes first, so that the closes below run with the object marked as being destroyed and
  // DoClose raises no OnSessionClosed.
  Destroying();
  Quietly([&] { CancelLookup(); });
  if (State != wsClosed) Quietly([&] { DoClose(true, 0); });
  // A handle may remain although State is already wsClosed; DoClose then just releases it.
  if (HSocket != NoSocket) Quietly([&] { DoClose(false, 0); });
  if (NetLogger) {
    NetLogger->RemoveFreeNotification(this);
    NetLogger = nullptr;
  }
  TNetWndControl::BeforeDestruction();
}

TCustomWSocket::~TCustomWSocket() {
  // A plain delete skips the cancel of BeforeDestruction: the running look-up is unanswered too.
  if (LookupHandle) CancelledLookups.emplace_back(LookupHandle, std::move(LookupBuffer));
  KeepUnansweredLookups(CancelledLookups);
  // Releases the bare handle, without shutdown, state change or event: handlers must not be called
  // from a destructor.
  if (HSocket != NoSocket) Quietly([&] { ws::closesocket(HSocket); });
  if (Counted) DecSocketCount();
}

void TCustomWSocket::ClearEvents() {
  OnSessionAvailable = OnSessionConnected = OnSessionClosed = OnDataAvailable = OnDataSent = OnDnsLookupDone = nullptr;
  OnChangeState = nullptr;
  OnSendData = nullptr;
  OnError = nullptr;
  OnBgException = nullptr;
}

void TCustomWSocket::Notification(TComponent* AComponent, TOperation Operation) {
  TNetWndControl::Notification(AComponent, Operation);
  // A logger destroyed before the socket must not leave a dangling pointer for LogEnabled and
  // WriteLog.
  if (Operation == opRemove && AComponent == NetLogger) NetLogger = nullptr;
}

void TCustomWSocket::SetNetLogger(TNetLogger* value) {
  if (NetLogger == value) return;
  // The request for notification moves with the pointer, so that Notification hears of the present
  // logger's end and not of the former one's.
  if (NetLogger) NetLogger->RemoveFreeNotification(this);
  NetLogger = value;
  if (NetLogger) NetLogger->FreeNotification(this);
}

// Asked before a log text is put together, which spares the string work when nobody wants the
// entry.
bool TCustomWSocket::LogEnabled(TLogOption option) const { return NetLogger && NetLogger->Wants(option); }

void TCustomWSocket::WriteLog(TLogOption option, const std::string& text) {
  if (NetLogger) NetLogger->DoLog(this, option, text);
}

void TCustomWSocket::RegisterMessages() {
  TNetWndControl::RegisterMessages();
  AsyncSelectMsg = TakeMessage();
  HostByNameMsg = TakeMessage();
  HostByAddrMsg = TakeMessage();
  CloseLaterMsg = TakeMessage();
  TestExceptionMsg = TakeMessage();
  LineDataMsg = TakeMessage();
}

void TCustomWSocket::UnregisterMessages() {
  // Given back in the reverse order of RegisterMessages, with the base class last.
  for (UINT* m : {&LineDataMsg, &TestExceptionMsg, &CloseLaterMsg, &HostByAddrMsg, &HostByNameMsg, &AsyncSelectMsg})
    GiveBackMessage(*m);
  TNetWndControl::UnregisterMessages();
}

void TCustomWSocket::ResetDefaults() {
  // Also runs at the end of a completed DoClose. The texts in Addr and Port survive it but no
  // longer count as assigned, so both must be set again before the next Connect.
  SockAddr = sockaddr_in{};
  SockAddr.sin_family = AF_INET;
  AddrAssigned = AddrResolved = false;
  PortAssigned = PortResolved = false;
  Proto = "tcp";
  ProtoAssigned = true;
  ProtoResolved = false;
  ProtoNum = IPPROTO_TCP;
  SocketType = SOCK_STREAM;
  LocalPort = "0";
  LocalPortResolved = false;
  LocalAddr = "0.0.0.0";
  // Graceful close by default: a linger of 0 seconds would reset every
  // connection and drop what the system still had to send.
  LingerOnOff = wsLingerOff;
  LingerTimeout = 0;
  // Overwrites the handle without closing it, and State without an event, so the handle must have
  // been released before this runs.
  HSocket = NoSocket;
  EventMask = 0;
  State = wsClosed;
  SendQueueEmpty = true;
  CloseAfterSend = false;
  IsPaused = false;
  BytesReceived = 0;
  ClosedNotified = false;
  FlushTimeout = 60;
}

// ---- properties ----

// Stores a trimmed address text; an empty one counts as not assigned.
void TCustomWSocket::AssignText(std::string& field, bool& assigned, bool& resolved, const std::string& value,
                                const char* what) {
  if (State != wsClosed) return ReportError(std::string("Cannot change ") + what + " if not closed");
  std::string v = Trim(value);
  // An unchanged text keeps its resolved flag and saves a new look-up. After a close the same text
  // must still get through, as it is then no longer assigned.
  if (assigned && v == field) return;
  field = v;
  assigned = !v.empty();
  resolved = false;
}

void TCustomWSocket::SetAddr(const std::string& value) { AssignText(Addr, AddrAssigned, AddrResolved, value, "Addr"); }
void TCustomWSocket::SetPort(const std::string& value) { AssignText(Port, PortAssigned, PortResolved, value, "Port"); }
void TCustomWSocket::SetProto(const std::string& value) {
  AssignText(Proto, ProtoAssigned, ProtoResolved, value, "Proto");
}

void TCustomWSocket::SetLocalPort(const std::string& value) {
  if (State != wsClosed) return ReportError("Cannot change LocalPort if not closed");
  LocalPort = value;
  LocalPortResolved = false;
}

void TCustomWSocket::SetLocalAddr(const std::string& value) {
  if (State != wsClosed) return ReportError("Cannot change LocalAddr if not closed");
  LocalAddr = value.empty() ? "0.0.0.0" : value;
}

TSocketSendFlags TCustomWSocket::GetSendFlags() {
  if (SendFlagsValue == 0) return wsSendNormal;
  if (SendFlagsValue == MSG_OOB) return wsSendUrgent;
  // With an OnError handler ReportError returns, so a usable value must still follow.
  ReportError("Invalid internal SendFlags");
  return wsSendNormal;
}

void TCustomWSocket::SetSendFlags(TSocketSendFlags value) {
  if (value == wsSendNormal)
    SendFlagsValue = 0;
  else if (value == wsSendUrgent)
    SendFlagsValue = MSG_OOB;
  else
    ReportError("Invalid SendFlags");
}

void TCustomWSocket::SetRcvBufSize(int value) {
  IncSocketCount();
  int rc = ws::setsockopt(HSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&value), int(sizeof value));
  DecSocketCount();
  if (rc == SOCKET_ERROR) return WinsockFailure("setsockopt(SO_RCVBUF)");
  // Stored after the system has accepted it. Connect reads the sizes of each new handle into these
  // fields, so a size set earlier is replaced; from the change to wsOpened on, it stays.
  RcvBufSize = value;
}

void TCustomWSocket::SetSndBufSize(int value) {
  IncSocketCount();
  int rc = ws::setsockopt(HSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&value), int(sizeof value));
  DecSocketCount();
  if (rc == SOCKET_ERROR) return WinsockFailure("setsockopt(SO_SNDBUF)");
  SndBufSize = value;
}

uint8_t TCustomWSocket::GetReqVerLow() const { return net::GetReqVerLow(); }
uint8_t TCustomWSocket::GetReqVerHigh() const { return net::GetReqVerHigh(); }

void TCustomWSocket::SetReqVerLow(uint8_t value) {
  if (!net::SetReqVerLow(value)) {
    // The refusal comes from this program and not from WinSock, so the code that WinsockFailure
    // will read has to be set by hand.
    ws::WSASetLastError(WSAEINVAL);
    WinsockFailure("SetReqVerLow: WinSock version can't be changed now");
  }
}

void TCustomWSocket::SetReqVerHigh(uint8_t value) {
  if (!net::SetReqVerHigh(value)) {
    ws::WSASetLastError(WSAEINVAL);
    WinsockFailure("SetReqVerHigh: WinSock version can't be changed now");
  }
}

// ---- errors and state ----

void TCustomWSocket::ReportError(const std::string& text) {
  // A handler receives the sender but not the text, and execution then returns to the caller.
  // Callers must therefore leave their own method after reporting instead of counting on the
  // exception.
  if (OnError) {
    TriggerError();
    return;
  }
  throw ESocketException(text);
}

void TCustomWSocket::TriggerError() { OnError(this); }

void TCustomWSocket::WinsockFailure(const std::string& operation) {
  // Must be read first, since the WinSock calls further down can replace it.
  int code = ws::WSAGetLastError();
  std::string text = WinsockErrorText(code) + " (#" + std::to_string(code) + " in " + operation + ")";
  // These two codes mean the connection is gone: the handle is released and OnSessionClosed raised
  // before the error is reported as well. HSocket is cleared before the event, so that a handler
  // does not work on a dead handle.
  if (code == WSAECONNRESET || code == WSAENOTCONN) {
    if (HSocket != NoSocket) ws::closesocket(HSocket);
    HSocket = NoSocket;
    if (State != wsClosed) {
      auto alive = AliveToken();
      TriggerSessionClosed(uint16_t(code));
      if (!*alive) return;
    }
    if (!SetState(wsClosed)) return;
  }
  LastError = code;
  ReportError(text);
}

// Returns false when the OnChangeState handler has freed the socket, after which no member may be
// touched. True does not promise that State is still newState, as the handler may have changed it
// again.
bool TCustomWSocket::SetState(TSocketState newState) {
  TSocketState old = State;
  State = newState;
  if (old == newState) return true;
  auto alive = AliveToken();
  TriggerChangeState(old, newState);
  return *alive;
}

void TCustomWSocket::TriggerChangeState(TSocketState oldState, TSocketState newState) {
  OnChangeState(this, oldState, newState);
}

// ---- connect ----

void TCustomWSocket::ReadSocketBufferSizes() {
  int len = sizeof(int);
  IncSocketCount();
  int rc = ws::getsockopt(HSocket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&SndBufSize), &len);
  DecSocketCount();
  if (rc == SOCKET_ERROR) return WinsockFailure("getsockopt(SO_SNDBUF)");
  // getsockopt writes the length back, so it is set anew for the second call.
  len = sizeof(int);
  IncSocketCount();
  rc = ws::getsockopt(HSocket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&RcvBufSize), &len);
  DecSocketCount();
  if (rc == SOCKET_ERROR) WinsockFailure("getsockopt(SO_RCVBUF)");
}

void TCustomWSocket::Connect() {
  // Runs in a fixed order: check, resolve, create the handle, set options, bind, select events,
  // connect. The result for TCP comes later, through HandleConnectEvent.
  if (HSocket != NoSocket && State != wsClosed) return ReportError("Connect: Socket already in use");
  if (!PortAssigned) return ReportError("Connect: No Port Specified");
  if (!AddrAssigned) return ReportError("Connect: No IP Address Specified");
  if (!ProtoAssigned) return ReportError("Connect: No Protocol Specified");
  try {
    if (!ProtoResolved) {
      ProtoNum = ResolveProto(Proto);
      // Any protocol other than TCP and UDP gets a raw socket.
      SocketType = ProtoNum == IPPROTO_TCP ? SOCK_STREAM : ProtoNum == IPPROTO_UDP ? SOCK_DGRAM : SOCK_RAW;
      ProtoResolved = true;
    }
    if (!PortResolved) {
      PortNum = ResolvePort(Port, Proto);
      SockAddr.sin_port = ws::htons(PortNum);
      PortResolved = true;
    }
    if (!LocalPortResolved) {
      LocalPortNum = ResolvePort(LocalPort, Proto);
      LocalPortResolved = true;
    }
    if (!AddrResolved) {
      SockAddr.sin_addr.s_addr = ResolveHost(Addr);
      AddrResolved = true;
    }
  } catch (const std::exception& e) {
    // Resolving comes before the handle is created, so there is nothing to release here.
    return ReportError(std::string("connect: ") + e.what());
  }
  // Bytes left over from an earlier connection must not reach the new peer.
  ClearSendBuffer();
  HSocket = ws::socket(SocketFamily, SocketType, ProtoNum);
  if (HSocket == NoSocket) return WinsockFailure("Connect (socket)");
  // A failure below is reported to OnError, whose handler may free the socket.
  auto alive = AliveToken();
  ReadSocketBufferSizes();
  if (!*alive || HSocket == NoSocket) return;
  if (!SetState(wsOpened)) return;
  // SetState reports only that the object still exists; the handler may have closed the socket or
  // moved it to another state.
  if (State != wsOpened) {
    ws::WSASetLastError(WSAEINVAL);
    return WinsockFailure("Connect (Invalid operation in OnChangeState)");
  }
  if (SocketType == SOCK_DGRAM) {
    // A datagram socket is bound in any case, with port 0 letting the system choose, while a TCP
    // socket is bound further down only if a local port or address was set.
    BindLocal();
    if (!*alive || HSocket == NoSocket) return;
    if (MultiCast) {
      // 1 is the system's own default for multicast, so it needs no call.
      if (MultiCastIpTTL != 1 &&
          ws::setsockopt(HSocket, IPPROTO_IP, IP_MULTICAST_TTL, reinterpret_cast<const char*>(&MultiCastIpTTL),
                         int(sizeof MultiCastIpTTL)) == SOCKET_ERROR)
        return WinsockFailure("setsockopt(IP_MULTICAST_TTL)");
      if (LocalAddr != "0.0.0.0") {
        uint32_t iface = ResolveHost(LocalAddr);
        if (ws::setsockopt(HSocket, IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char*>(&iface),
                           int(sizeof iface)) == SOCKET_ERROR)
          return WinsockFailure("setsockopt(IP_MULTICAST_IF)");
      }
    }
    if (SockAddr.sin_addr.s_addr == INADDR_BROADCAST) {
      // Without this permission the system refuses to send to the broadcast address.
      BOOL on = TRUE;
      if (ws::setsockopt(HSocket, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), int(sizeof on)) ==
          SOCKET_ERROR)
        return WinsockFailure("setsockopt(SO_BROADCAST)");
    }
  } else {
    BOOL on = TRUE;
    if (ws::setsockopt(HSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), int(sizeof on)) ==
        SOCKET_ERROR)
      return WinsockFailure("setsockopt(SO_REUSEADDR)");
    if (ComponentOptions.Contains(wsoTcpNoDelay) &&
        ws::setsockopt(HSocket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), int(sizeof on)) ==
            SOCKET_ERROR)
      return WinsockFailure("setsockopt(IPPROTO_TCP, TCP_NODELAY)");
    ApplyLinger();
    if (!*alive || HSocket == NoSocket) return;
    ApplyKeepAlive();
    if (!*alive || HSocket == NoSocket) return;
    if (LocalPortNum != 0 || LocalAddr != "0.0.0.0") BindLocal();
  }
  if (!*alive || HSocket == NoSocket) return;
  // Kept in a member because Resume and AttachToThread have to ask for the same events again.
  EventMask = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
  // Must come before connect: it also makes the handle non-blocking, so connect returns at once
  // with WSAEWOULDBLOCK and FD_CONNECT brings the outcome.
  if (ws::WSAAsyncSelect(HSocket, GetHandle(), AsyncSelectMsg, EventMask) == SOCKET_ERROR)
    return WinsockFailure("WSAAsyncSelect");
  if (SocketType == SOCK_DGRAM) {
    // A datagram socket has no handshake and gets no FD_CONNECT to wait for, so the session is
    // announced right here.
    if (SetState(wsConnected)) TriggerSessionConnectedEx(0);
    return;
  }
  if (LogEnabled(loWsockInfo))
    WriteLog(loWsockInfo,
             "TWSocket will connect to " + DottedAddress(SockAddr.sin_addr.s_addr) + ":" + std::to_string(PortNum));
  if (ws::connect(HSocket, reinterpret_cast<sockaddr*>(&SockAddr), int(sizeof SockAddr)) == 0 ||
      ws::WSAGetLastError() == WSAEWOULDBLOCK) {
    SetState(wsConnecting);
    return;
  }
  LastError = ws::WSAGetLastError();
  WinsockFailure("Connect");
}

void TCustomWSocket::ApplyLinger() {
  // wsLingerNoSet leaves the system's setting untouched.
  if (LingerOnOff == wsLingerNoSet) return;
  if (HSocket == NoSocket) return ReportError("Cannot set linger option at this time");
  linger l{u_short(LingerOnOff == wsLingerOn ? 1 : 0), u_short(LingerTimeout)};
  if (ws::setsockopt(HSocket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), int(sizeof l)) == SOCKET_ERROR)
    WinsockFailure("setsockopt(SO_LINGER)");
}

void TCustomWSocket::ApplyKeepAlive() {
  if (KeepAliveOnOff == wsKeepAliveOff) return;
  if (KeepAliveOnOff == wsKeepAliveOnSystem) {
    BOOL on = TRUE;
    if (ws::setsockopt(HSocket, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), int(sizeof on)) ==
        SOCKET_ERROR)
      WinsockFailure("setsockopt(SO_KEEPALIVE)");
    return;
  }
  // On/off, idle time and interval, the last two in milliseconds. The system mode above switches
  // keep-alive on with the timings of Windows instead.
  uint32_t in[3] = {1, KeepAliveTime, KeepAliveInterval}, out[3] = {};
  DWORD got = 0;
  IncSocketCount();
  int rc =
      ws::WSAIoctl(HSocket, DWORD(0x98000004), in, DWORD(sizeof in), out, DWORD(sizeof out), &got, nullptr, nullptr);
  DecSocketCount();
  if (rc == SOCKET_ERROR) WinsockFailure("WSocket_WSAIoctl(SIO_KEEPALIVE_VALS)");
}

void TCustomWSocket::BindLocal() {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = ws::htons(LocalPortNum);
  try {
    local.sin_addr.s_addr = ResolveHost(LocalAddr);
  } catch (const std::exception& e) {
    return ReportError(std::string("Bind socket failed - ") + e.what());
  }
  if (ws::bind(HSocket, reinterpret_cast<sockaddr*>(&local), int(sizeof local)) == SOCKET_ERROR) {
    LastError = ws::WSAGetLastError();
    return ReportError("Bind socket failed - " + WinsockErrorMessage(LastError));
  }
  int len = sizeof local;
  if (ws::getsockname(HSocket, reinterpret_cast<sockaddr*>(&local), &len) == SOCKET_ERROR) {
    LastError = ws::WSAGetLastError();
    return ReportError("Winsock get socket name failed - " + WinsockErrorMessage(LastError));
  }
  // With port 0 the system picks a free one. Reading it back makes LocalPort show the port really
  // in use until ResetDefaults puts "0" back.
  LocalPortNum = ws::ntohs(local.sin_port);
  LocalPort = std::to_string(LocalPortNum);
}

// ---- dispatch ----

void TCustomWSocket::PostTestException() { PostMessageW(GetHandle(), TestExceptionMsg, 0, 0); }

void TCustomWSocket::HandleMessage(TNetMessage& msg) {
  // A handler may free the socket and then raise: the token tells, the socket cannot.
  auto alive = AliveToken();
  try {
    if (msg.Msg == AsyncSelectMsg)
      HandleSelectMessage(msg);
    else if (msg.Msg == HostByNameMsg)
      HandleHostByName(msg);
    else if (msg.Msg == HostByAddrMsg)
      HandleHostByAddr(msg);
    else if (msg.Msg == CloseLaterMsg)
      Close();
    else if (msg.Msg == TestExceptionMsg)
      throw ESocketException("Test exception in WSocket");
    else
      TNetWndControl::HandleMessage(msg);
  } catch (const std::exception& e) {
    if (*alive) HandleBgException(e);
  }
}

void TCustomWSocket::HandleBgException(const std::exception& e) {
  bool canClose = true;
  auto alive = AliveToken();
  // The handler can clear canClose to keep the connection. Without a handler it stays true and the
  // socket is aborted.
  if (OnBgException) Quietly([&] { OnBgException(this, e, canClose); });
  if (canClose && *alive) Quietly([&] { Abort(); });
}

void TCustomWSocket::HandleSelectMessage(const TNetMessage& msg) {
  // A notification may still be queued for a handle that has since been closed or replaced; its
  // WParam then differs from HSocket. Those queued before a Pause are dropped as well.
  if (SOCKET(msg.WParam) != HSocket || IsPaused) return;
  // The low word holds the event and the high word the error: 0x27460020 is FD_CLOSE (0x20) with
  // 0x2746 = 10054, WSAECONNRESET.
  uint16_t events = LOWORD(msg.LParam), error = HIWORD(msg.LParam);
  auto alive = AliveToken();
  // Each handler may free the socket or close it; stop as soon as it did.
  auto run = [&](int code, void (TCustomWSocket::*handler)(uint16_t)) {
    if (!(events & code) || !*alive || SOCKET(msg.WParam) != HSocket) return;
    CurrentEvent = code;
    (this->*handler)(error);
  };
  run(FD_CONNECT, &TCustomWSocket::HandleConnectEvent);
  run(FD_READ, &TCustomWSocket::HandleReadEvent);
  run(FD_WRITE, &TCustomWSocket::HandleWriteEvent);
  run(FD_ACCEPT, &TCustomWSocket::HandleAcceptEvent);
  if ((events & FD_CLOSE) && *alive && SOCKET(msg.WParam) == HSocket) {
    CurrentEvent = FD_CLOSE;
    HandleCloseEvent(error);
  }
  if (*alive) CurrentEvent = 0;
}

void TCustomWSocket::HandleConnectEvent(uint16_t error) {
  // HandleReadEvent may have announced the connection already, and it must not be reported twice.
  if (State == wsConnected) return;
  auto alive = AliveToken();
  // A failed attempt passes through wsConnected too: OnSessionConnected gets the error code, and
  // the Close below then ends the session with code 0.
  if (!SetState(wsConnected)) return;
  TriggerSessionConnectedEx(error);
  if (*alive && error != 0 && State != wsClosed) Close();
}

void TCustomWSocket::HandleReadEvent(uint16_t error) {
  auto alive = AliveToken();
  // Data can be seen before the connect notification, and the caller has to hear of the connection
  // first.
  if (State != wsConnected) {
    if (!SetState(wsConnected)) return;
    TriggerSessionConnectedEx(error);
    if (!*alive || HSocket == NoSocket) return;
  }
  ReceiveLoop(error, ComponentOptions);
}

void TCustomWSocket::HandleWriteEvent(uint16_t error) {
  auto alive = AliveToken();
  // Reached by a real FD_WRITE and by the one PostWriteEvent posts, so the chain may already be
  // empty on entry.
  TryToSend();
  if (!*alive || HSocket == NoSocket) return;
  if (SendChain->HasNoData()) {
    // Completes a Close that had to wait for the chain. OnDataSent is left out then, as its
    // handler could queue more data.
    if (CloseAfterSend) {
      DoClose(true, 0);
      return;
    }
    TriggerDataSent(error);
  }
}

void TCustomWSocket::HandleAcceptEvent(uint16_t error) { TriggerSessionAvailable(error); }

void TCustomWSocket::HandleCloseEvent(uint16_t error) {
  // While connecting, the outcome is reported by the connect notification instead.
  if (State == wsConnecting || HSocket == NoSocket) return;
  auto alive = AliveToken();
  TWSocketOptions opts = ComponentOptions;
  // Bytes may still wait when the peer has closed, and this is the last chance to offer them, so
  // the loop runs even if the option turns it off for normal reads.
  opts.Exclude(wsoNoReceiveLoop);
  ReceiveLoop(0, opts);
  if (!*alive) return;
  if (!ClosedNotified) {
    // Set before the event: a handler that calls Close gets into DoClose, which would otherwise
    // raise OnSessionClosed a second time.
    ClosedNotified = true;
    TriggerSessionClosed(error);
    if (!*alive) return;
  }
  if (State != wsClosed) DoClose(true, error);
}

// A step of its own, so that a derived class can do work between the TCP connection and
// OnSessionConnected.
void TCustomWSocket::TriggerSessionConnectedEx(uint16_t error) { TriggerSessionConnected(error); }
void TCustomWSocket::TriggerSessionConnected(uint16_t error) { OnSessionConnected(this, error); }
void TCustomWSocket::TriggerSessionClosed(uint16_t error) { OnSessionClosed(this, error); }
void TCustomWSocket::TriggerSessionAvailable(uint16_t error) { OnSessionAvailable(this, error); }
void TCustomWSocket::TriggerDnsLookupDone(uint16_t error) { OnDnsLookupDone(this, error); }

bool TCustomWSocket::TriggerDataAvailable(uint16_t error) {
  // Tells ReceiveLoop that nobody will read, so that it discards the data itself.
  if (!OnDataAvailable) return false;
  OnDataAvailable(this, error);
  return true;
}

void TCustomWSocket::TriggerDataSent(uint16_t error) {
  if (LogEnabled(loWsockDump))
    WriteLog(loWsockDump, HexOf(this) + " TriggerDataSent " + std::to_string(uintptr_t(HSocket)));
  OnDataSent(this, error);
}

void TCustomWSocket::ReceiveLoop(uint16_t error, TWSocketOptions options) {
  auto alive = AliveToken();
  // What a handler throws ends the loop here and does not reach HandleMessage, so OnBgException is
  // not raised for it.
  try {
    while (true) {
      // Cleared in each round, so that a code found after the handler was set during this round,
      // as Receive does when it fails.
      LastError = 0;
      uint64_t before = RawReadCount;
      if (!TriggerDataAvailable(error)) {
        char junk[4];
        if (!*alive || HSocket == NoSocket) return;
        // With no handler the bytes are thrown away, 4 at a time. Windows sends no new read
        // notification until something has been read, so leaving them would stall the socket.
        if (RecvRaw(junk, sizeof junk, 0) < 0) {
          int code = ws::WSAGetLastError();
          LastError = code == WSAEWOULDBLOCK ? 0 : code;
          return;
        }
      }
      if (!*alive || HSocket == NoSocket) return;
      if (options.Contains(wsoNoReceiveLoop)) return;
      if (LastError != 0) {
        // A handler can set -1 to leave the loop without leaving an error behind.
        if (LastError == -1) LastError = 0;
        return;
      }
      // A handler that took nothing would make this loop spin on the same
      // waiting bytes forever; the next read notification offers them again.
      if (RawReadCount == before) return;
      // A read that did not fill its buffer took all there was: data that
      // comes later announces itself with a notification of its own.
      if (!BufferFilled) return;
      // Reached when the last read filled its buffer: 1000 bytes into room for 1000 may leave more
      // behind, while 300 into 1000 ended the loop above.
      u_long count = 0;
      if (ws::ioctlsocket(HSocket, FIONREAD, &count) == SOCKET_ERROR) {
        LastError = ws::WSAGetLastError();
        return;
      }
      if (count == 0) return;
    }
  } catch (...) {
  }
}

// ---- sending ----

void TCustomWSocket::ClearSendBuffer() {
  SendChain->Lock();
  SendChain->ClearAll();
  BytesQueued = 0;
  SendChain->Unlock();
}

void TCustomWSocket::QueueData(const void* data, int length) {
  // Keeps BytesQueued in step with the chain, under the same lock; an empty or negative length
  // queues nothing.
  if (length <= 0) return;
  SendChain->Lock();
  SendChain->Write(data, length);
  BytesQueued += length;
  SendQueueEmpty = false;
  SendChain->Unlock();
}

// Imitates the system's message, with 0 as error in the high word. If the handle is closed before
// it arrives, HandleSelectMessage drops it.
void TCustomWSocket::PostWriteEvent() { PostMessageW(GetHandle(), AsyncSelectMsg, WPARAM(HSocket), FD_WRITE); }

int TCustomWSocket::Send(const void* data, int length) {
  if (State != wsConnected && State != wsSocksConnected) {
    // WSAENOTCONN makes WinsockFailure release the handle and close the session, so sending while
    // still connecting ends the attempt.
    ws::WSASetLastError(WSAENOTCONN);
    WinsockFailure("Send");
    return -1;
  }
  SendQueueEmpty = false;
  if (length < 0) length = 0;
  QueueData(data, length);
  auto alive = AliveToken();
  TryToSend();
  // The system sends no FD_WRITE after a send it took at once, so one is posted to bring about
  // OnDataSent. Posting also keeps that event from running inside Send.
  if (*alive && HSocket != NoSocket && SendChain->HasNoData()) PostWriteEvent();
  // The number of bytes taken over, not of those already sent; the rest follows on write
  // notifications.
  return length;
}

int TCustomWSocket::SendText(const std::string& text) {
  if (text.empty()) return 0;
  return Send(text.data(), int(text.size()));
}

int TCustomWSocket::SendByte(uint8_t value) { return Send(&value, 1); }

void TCustomWSocket::TryToSend() {
  // OnSendData may free the socket, and its chain with it.
  auto alive = AliveToken();
  SendChain->Lock();
  // Releases the lock on each way out, except when a handler has freed the socket and the chain
  // with it.
  struct Unlock {
    TNetBufferHandler* c;
    const std::shared_ptr<const bool>& alive;
    ~Unlock() {
      if (*alive) c->Unlock();
    }
  } unlock{SendChain.get(), alive};
  if (HSocket == NoSocket || SendChain->HasNoData()) {
    SendQueueEmpty = true;
    return;
  }
  while (true) {
    const uint8_t* span = nullptr;
    // Peek leaves the bytes in the chain, and Remove takes off just what the system accepted, so a
    // refused send loses nothing.
    int len = SendChain->Peek(span);
    if (len <= 0) {
      SendQueueEmpty = true;
      return;
    }
    int count = SendChunk(span, len);
    if (!*alive || count == 0) return;
    if (count < 0) {
      int code = ws::WSAGetLastError();
      if (code == WSAECONNRESET || code == WSAENOTSOCK || code == WSAENOTCONN || code == WSAEINVAL ||
          code == WSAECONNABORTED) {
        if (LogEnabled(loWsockErr))
          WriteLog(loWsockErr, GetName() + " Winsock Send failed - " + WinsockErrorMessage(code));
        // Setting the flag keeps DoClose from raising the event itself. The earlier value decides
        // whether it is raised afterwards, with the error code, when the close is complete.
        bool notified = ClosedNotified;
        ClosedNotified = true;
        DoClose(false, code);
        if (!notified && *alive) TriggerSessionClosed(uint16_t(code));
        return;
      }
      // The data stays queued; the system's next FD_WRITE resumes the sending through
      // HandleWriteEvent.
      if (code == WSAEWOULDBLOCK) return;
      WinsockFailure("TryToSend failed");
      return;
    }
    // With 3000 bytes queued and 1000 accepted, 2000 remain and the loop offers the next piece.
    // The count stops at 0 instead of turning negative.
    BytesQueued = count > BytesQueued ? 0 : BytesQueued - count;
    SendChain->Remove(count);
    // A partial send does not re-arm the write notification; only a send
    // refused with "would block" does, so keep going until then.
  }
}

int TCustomWSocket::SendChunk(const uint8_t* data, int length) {
  int n = SocketType == SOCK_DGRAM ? ws::sendto(HSocket, reinterpret_cast<const char*>(data), length, SendFlagsValue,
                                                reinterpret_cast<sockaddr*>(&SockAddr), int(sizeof SockAddr))
                                   : ws::send(HSocket, reinterpret_cast<const char*>(data), length, SendFlagsValue);
  // Raised for accepted bytes only, so after a failure the code TryToSend reads is still that of
  // the send.
  if (n > 0) OnSendData(this, n);
  return n;
}

int TCustomWSocket::SendTo(const sockaddr_in& dest, const void* data, int length) {
  // Goes to the system directly, past the queue, so its bytes are not counted in BytesQueued and
  // nothing is retried when it fails.
  int n = ws::sendto(HSocket, static_cast<const char*>(data), length, SendFlagsValue,
                     reinterpret_cast<const sockaddr*>(&dest), int(sizeof dest));
  if (n > 0) {
    auto alive = AliveToken();
    OnSendData(this, n);
    if (*alive && SocketType == SOCK_DGRAM && SendChain->HasNoData()) PostWriteEvent();
  }
  return n;
}

void TCustomWSocket::Flush() {
  auto alive = AliveToken();
  while (HSocket != NoSocket && !SendChain->HasNoData()) {
    TryToSend();
    if (!*alive) return;
    // Lets waiting messages through, the write notifications among them, so event handlers may run
    // inside Flush.
    PumpPending();
    if (!*alive) return;
  }
}

// ---- receiving ----

int TCustomWSocket::RecvRaw(void* buffer, int size, int flags) {
  int n = ws::recv(HSocket, static_cast<char*>(buffer), size, flags);
  // Both fields steer ReceiveLoop: the count shows whether a handler took anything, the flag
  // whether more may be waiting.
  BufferFilled = n >= size;
  if (n > 0) RawReadCount += uint64_t(n);
  return n;
}

int TCustomWSocket::RecvFromRaw(void* buffer, int size, int flags, sockaddr_in& from) {
  int len = sizeof from;
  int n = ws::recvfrom(HSocket, static_cast<char*>(buffer), size, flags, reinterpret_cast<sockaddr*>(&from), &len);
  BufferFilled = n >= size;
  if (n > 0) RawReadCount += uint64_t(n);
  return n;
}

int TCustomWSocket::Receive(void* buffer, int size) {
  int n = RecvRaw(buffer, size, 0);
  // "Would block" is stored like any other code. A result of 0 means the peer has finished sending
  // and leaves LastError alone.
  if (n < 0)
    LastError = ws::WSAGetLastError();
  else
    BytesReceived += n;
  return n;
}

int TCustomWSocket::ReceiveFrom(void* buffer, int size, sockaddr_in& from) {
  int n = RecvFromRaw(buffer, size, 0, from);
  if (n < 0)
    LastError = ws::WSAGetLastError();
  else
    BytesReceived += n;
  return n;
}

std::string TCustomWSocket::ReceiveText() {
  int n = PendingCount();
  if (n < 0) return {};
  // With nothing reported as waiting a read is still tried, so that Receive records a closed
  // connection or "would block".
  if (n == 0) n = 255;
  std::string text(size_t(n), '\0');
  int got = Receive(text.data(), n);
  text.resize(got > 0 ? size_t(got) : 0);
  return text;
}

int TCustomWSocket::PendingCount() {
  u_long count = 0;
  if (ws::ioctlsocket(HSocket, FIONREAD, &count) == SOCKET_ERROR) {
    WinsockFailure("ioctlSocket");
    return -1;
  }
  return int(count);
}

void TCustomWSocket::Pause() {
  // Cancelling the selection does not recall messages already posted; the flag makes
  // HandleSelectMessage ignore those.
  IsPaused = true;
  ws::WSAAsyncSelect(HSocket, GetHandle(), 0, 0);
}

void TCustomWSocket::Resume() {
  IsPaused = false;
  // Selecting again makes Windows report data that arrived during the pause, so nothing has to be
  // read here.
  ws::WSAAsyncSelect(HSocket, GetHandle(), AsyncSelectMsg, EventMask);
}

void TCustomWSocket::WaitUntilClosed() {
  auto alive = AliveToken();
  while (*alive && HSocket != NoSocket && State != wsClosed) {
    // Messages go on being handled while the caller waits, so events run inside this call and may
    // free the socket.
    PumpPending();
    if (!*alive || HSocket == NoSocket) return;
    u_long count = 0;
    if (ws::ioctlsocket(HSocket, FIONREAD, &count) == SOCKET_ERROR) return;
    if (count > 0) TriggerDataAvailable(0);
    if (!*alive || HSocket == NoSocket) return;
    char junk;
    if (RecvRaw(&junk, 1, 0) <= 0) {
      LastError = ws::WSAGetLastError();
      if (LastError != WSAEWOULDBLOCK) return;
    }
    PumpPending();
  }
}

// ---- closing ----

void TCustomWSocket::Shutdown(int how) {
  if (LogEnabled(loWsockInfo))
    WriteLog(loWsockInfo, HexOf(this) + " TCustomWSocket.Shutdown " + std::to_string(how) + " " +
                              std::to_string(uintptr_t(HSocket)));
  if (HSocket != NoSocket) ws::shutdown(HSocket, how);
}

void TCustomWSocket::Close() {
  // What is still queued goes out first; the close completes once the chain
  // has drained (or the peer goes away).
  if (State == wsConnected && HSocket != NoSocket && !SendChain->HasNoData() && !IsDestroying()) {
    auto alive = AliveToken();
    TryToSend();
    if (!*alive) return;
    if (HSocket != NoSocket && !SendChain->HasNoData()) {
      // TryToSend left data because the system refused it for now. The FD_WRITE that follows leads
      // to HandleWriteEvent, which calls DoClose when the chain is empty.
      CloseAfterSend = true;
      return;
    }
  }
  DoClose(true, 0);
}

// Lets an event handler ask for the close and return first, instead of having the socket closed
// under it.
void TCustomWSocket::CloseLater() { PostMessageW(GetHandle(), CloseLaterMsg, 0, 0); }

void TCustomWSocket::DoClose(bool doShutdown, int error) {
  CloseAfterSend = false;
  auto alive = AliveToken();
  if (HSocket != NoSocket && State != wsClosed) {
    // Tells the peer that no more data will come, before the handle goes.
    if (doShutdown) Shutdown(SD_SEND);
    while (ws::closesocket(HSocket) == SOCKET_ERROR) {
      int code = ws::WSAGetLastError();
      if (code == WSAEWOULDBLOCK) {
        // A lingering close on a non-blocking handle can answer "would block"; messages are
        // handled and the close is tried again.
        PumpPending();
        if (!*alive) return;
        continue;
      }
      LastError = code;
      // Given up even though the close failed, so that later calls do not try the same handle
      // again.
      HSocket = NoSocket;
      if (code != WSANOTINITIALISED) return WinsockFailure("Disconnect (closesocket)");
      break;
    }
    HSocket = NoSocket;
    if (!SetState(wsClosed)) return;
    // OnSessionClosed comes at most once per session: whoever raised it earlier has set the flag,
    // and ResetDefaults clears it for the next one.
    if (!IsDestroying() && !ClosedNotified) {
      ClosedNotified = true;
      TriggerSessionClosed(uint16_t(error));
      if (!*alive) return;
    }
    Quietly([&] { ResetDefaults(); });
    return;
  }
  if (HSocket != NoSocket) {  // a handle without a connection (opened or bound)
    ws::closesocket(HSocket);
    HSocket = NoSocket;
  }
  if (State != wsClosed && SetState(wsClosed)) Quietly([&] { ResetDefaults(); });
}

void TCustomWSocket::Abort() { DoAbort(0); }

void TCustomWSocket::DoAbort(int error) {
  // The cancelled look-up's OnDnsLookupDone and a linger failure's OnError may free the socket.
  auto alive = AliveToken();
  Quietly([&] { CancelLookup(); });
  if (!*alive) return;
  // Unlike Close, an abort drops what is queued.
  ClearSendBuffer();
  if (State == wsConnected && ProtoNum == IPPROTO_TCP && HSocket != NoSocket) {
    // A linger of zero seconds: the connection is reset at once.
    LingerOnOff = wsLingerOn;
    LingerTimeout = 0;
    Quietly([&] { ApplyLinger(); });
    if (!*alive) return;
  }
  // Without the shutdown, which would start the orderly end that the reset is meant to replace.
  DoClose(false, error);
}

void TCustomWSocket::AttachToThread() {
  TNetWndControl::AttachToThread();
  // Notifications are tied to a window, so they must be requested again for the one that belongs
  // to the new thread.
  if (HSocket != NoSocket) ws::WSAAsyncSelect(HSocket, GetHandle(), AsyncSelectMsg, EventMask);
}

void TCustomWSocket::DetachFromThread() {
  // Cancelled before the base class detaches, while the window that receives the notifications is
  // still in place.
  if (GetCurrentThreadId() == GetThreadId() && HSocket != NoSocket) ws::WSAAsyncSelect(HSocket, GetHandle(), 0, 0);
  TNetWndControl::DetachFromThread();
}

}  // namespace sonvelt::net
