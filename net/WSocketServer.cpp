// The server side and the name lookups of the asynchronous socket.
#include <cstring>
#include <mutex>

#include "net/MimeUtils.h"
#include "net/NetException.h"
#include "net/WSocket.h"

namespace sonvelt::net {

namespace {
// The system packs the hostent, its strings and its address list into one block of this size. An
// answer that does not fit comes back as an error.
constexpr int kLookupBufferSize = 1025;
}

// Moving a unique_ptr does not move the memory it points to, so the addresses that the system
// holds stay valid even when the kept list grows. The caller's vector is left empty.
void KeepUnansweredLookups(std::vector<std::pair<HANDLE, std::unique_ptr<char[]>>>& lookups) {
  if (lookups.empty()) return;
  // The replies would come to a window that is gone, so nothing tells when the
  // system is done with these buffers: they are never given back. Never
  // destroyed either, so that not even the end of the program frees them.
  static std::mutex& lock = *new std::mutex;
  static auto& kept = *new std::vector<std::unique_ptr<char[]>>;
  // Sockets of several threads may end at the same time and share this one list.
  std::lock_guard<std::mutex> g(lock);
  for (auto& lookup : lookups) kept.push_back(std::move(lookup.second));
  lookups.clear();
}

// Resolves the protocol, port and address, then creates, binds and opens the socket, and selects
// its events last. Each failure is reported and ends the call at that step.
void TCustomWSocket::Listen() {
  if (!PortAssigned || !ProtoAssigned || !AddrAssigned) {
    // No Winsock call has failed at this point, so the error code is set by hand for the report
    // that follows.
    ws::WSASetLastError(WSAEINVAL);
    return WinsockFailure(!PortAssigned    ? "listen: port not assigned"
                          : !ProtoAssigned ? "listen: protocol not assigned"
                                           : "listen: address not assigned");
  }
  try {
    if (!StartsTextCi(Proto, "raw_")) {
      ProtoNum = ResolveProto(Proto);
      SocketType = ProtoNum == IPPROTO_UDP ? SOCK_DGRAM : SOCK_STREAM;
    } else {
      SocketType = SOCK_RAW;
      // Drops the four characters of the prefix and takes up to ten more: "raw_icmp" gives
      // SOCK_RAW with the protocol named "icmp".
      ProtoNum = ResolveProto(Proto.substr(4, 10));
    }
    ProtoResolved = true;
    if (!PortResolved) {
      // The service look-up needs the protocol name without the suffix: "raw_icmp" is cut to
      // "raw", while "tcp" is passed whole because npos takes the full text.
      PortNum = ResolvePort(Port, Proto.substr(0, StartsTextCi(Proto, "raw_") ? 3 : std::string::npos));
      SockAddr.sin_port = ws::htons(PortNum);
      PortResolved = true;
    }
    if (!AddrResolved) {
      SockAddr.sin_addr.s_addr = ResolveHost(Addr);
      AddrResolved = true;
    }
  } catch (const std::exception& e) {
    // The resolvers report failure by throwing. No socket has been created yet in this call, so
    // there is none to release.
    return ReportError(std::string("listen: ") + e.what());
  }
  ClearSendBuffer();
  HSocket = ws::socket(AF_INET, SocketType, ProtoNum);
  if (HSocket == NoSocket) return WinsockFailure("socket");
  // This has to come before bind, because the option affects whether bind may take an address
  // already in use.
  if (SocketType == SOCK_DGRAM && ReuseAddr) {
    BOOL on = TRUE;
    if (ws::setsockopt(HSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), int(sizeof on)) ==
        SOCKET_ERROR)
      return WinsockFailure("setsockopt(SO_REUSEADDR)");
  }
  if (ws::bind(HSocket, reinterpret_cast<sockaddr*>(&SockAddr), int(sizeof SockAddr)) == SOCKET_ERROR)
    return WinsockFailure("Bind");
  // SetState runs the change handlers. When it returns false the object is gone, so not even a
  // member may be read after it.
  if (!SetState(wsBound)) return;
  if (SocketType == SOCK_STREAM) {
    if (ws::listen(HSocket, ListenBacklog) == SOCKET_ERROR) return WinsockFailure("Listen");
    if (!SetState(wsListening)) return;
  } else if (SocketType == SOCK_DGRAM) {
    if (MultiCast) {
      ip_mreq req{};
      req.imr_multiaddr.s_addr = ws::inet_addr(MultiCastAddrStr.c_str());
      // The group is joined on the interface that has the listening address, not on one the system
      // would choose.
      req.imr_interface.s_addr = ResolveHost(Addr);
      if (ws::setsockopt(HSocket, IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char*>(&req),
                         int(sizeof req)) == SOCKET_ERROR)
        return WinsockFailure("setsockopt(IP_ADD_MEMBERSHIP)");
    }
    // There is no connection to wait for, so the socket is usable at once. Both changes are
    // announced, and the || stops before the second if a handler of the first freed the object.
    if (!SetState(wsListening) || !SetState(wsConnected)) return;
  } else if (SocketType == SOCK_RAW) {
    if (ComponentOptions.Contains(wsoSIO_RCVALL)) {
      uint32_t in = 1, out = 0;
      DWORD got = 0;
      if (ws::WSAIoctl(HSocket, DWORD(0x98000001), &in, DWORD(sizeof in), &out, DWORD(sizeof out), &got, nullptr,
                       nullptr) == SOCKET_ERROR)
        return WinsockFailure("WSAIoctl(SIO_RCVALL)");
    }
    if (!SetState(wsListening) || !SetState(wsConnected)) return;
  } else {
    return WinsockFailure("Listen: unexpected protocol.");
  }
  // A listening stream socket carries no data itself, so it waits just for connections and
  // closing. The other kinds exchange data on this same handle and need read and write events too.
  EventMask = SocketType == SOCK_STREAM ? FD_ACCEPT | FD_CLOSE : FD_READ | FD_WRITE | FD_ACCEPT | FD_CLOSE;
  // Besides choosing the messages, this call puts the socket in non-blocking mode.
  if (ws::WSAAsyncSelect(HSocket, GetHandle(), AsyncSelectMsg, EventMask) == SOCKET_ERROR)
    WinsockFailure("WSAASyncSelect");
}

SOCKET TCustomWSocket::Accept() {
  if (State != wsListening) {
    ws::WSASetLastError(WSAEINVAL);
    WinsockFailure("not a listening socket");
    return NoSocket;
  }
  int len = sizeof SockAddr;
  // The new handle inherits the listening socket's window and event selection; Dup replaces both
  // with those of the object that adopts it.
  SOCKET accepted = ws::accept(HSocket, reinterpret_cast<sockaddr*>(&SockAddr), &len);
  LastAcceptedHandle = accepted;
  if (accepted == NoSocket) WinsockFailure("Accept");
  return accepted;
}

void TCustomWSocket::Dup(SOCKET handle) {
  // Both zero and NoSocket count as "no handle", and are refused before the present connection is
  // touched.
  if (handle == 0 || handle == NoSocket) {
    ws::WSASetLastError(WSAEINVAL);
    return WinsockFailure("Dup");
  }
  if (State != wsClosed) {
    // The old handle is closed before the new one is stored; if closing fails, the object keeps
    // the old one and the new handle is not adopted.
    if (HSocket != NoSocket && ws::closesocket(HSocket) == SOCKET_ERROR) return WinsockFailure("Dup (closesocket)");
    HSocket = NoSocket;
    if (!SetState(wsClosed)) return;
  }
  HSocket = handle;
  // A failure below is reported to OnError, whose handler may free the socket.
  auto alive = AliveToken();
  ReadSocketBufferSizes();
  // Continues only if the object still exists and the handler has not closed the socket; the same
  // test follows each step that can report an error.
  if (!*alive || HSocket == NoSocket) return;
  ApplyLinger();
  if (!*alive || HSocket == NoSocket) return;
  ApplyKeepAlive();
  if (!*alive || HSocket == NoSocket) return;
  // The handle is already connected, so neither FD_CONNECT nor FD_ACCEPT is requested.
  EventMask = FD_READ | FD_WRITE | FD_CLOSE;
  if (ws::WSAAsyncSelect(HSocket, GetHandle(), AsyncSelectMsg, EventMask) == SOCKET_ERROR)
    return WinsockFailure("WSAAsyncSelect");
  DupDone();
}

void TCustomWSocket::DupDone() { SetState(wsConnected); }

// ---- lookups ----

void TCustomWSocket::DnsLookup(const std::string& host) {
  if (host.empty()) {
    auto alive = AliveToken();
    ReportError("DNS lookup: invalid host name.");
    if (*alive) TriggerDnsLookupDone(WSAEINVAL);
    return;
  }
  if (LookupHandle) {
    // Cancelling triggers the done event of the old request, whose handler may free this object.
    auto alive = AliveToken();
    CancelLookup();
    if (!*alive) return;
  }
  LookupResult.clear();
  LookupResults->Clear();
  uint32_t a = ws::inet_addr(Trim(host).c_str());
  if (IsDottedAddress(host) && (a != INADDR_NONE || Trim(host) == "255.255.255.255")) {
    LookupResult = DottedAddress(a);
    LookupResults->Add(LookupResult);
    TriggerDnsLookupDone(0);
    return;
  }
  HWND wnd = GetHandle();
  if (!wnd) return ReportError("DnsLookup: Window not assigned");
  if (!LookupBuffer) LookupBuffer.reset(new char[kLookupBufferSize]);
  // Cleared before the request, so that a reply left from an earlier look-up is not replayed for
  // this one.
  EarlyReplySaved = false;
  HANDLE h = ws::WSAAsyncGetHostByName(wnd, HostByNameMsg, host.c_str(), LookupBuffer.get(), kLookupBufferSize);
  if (!h) {
    LastError = ws::WSAGetLastError();
    return ReportError(host + ": can't start DNS lookup - " + WinsockErrorMessage(LastError));
  }
  LookupHandle = h;
  // The reply has already been handled once and will not come again; now that LookupHandle is set,
  // the saved copy can be matched and completed.
  if (EarlyReplySaved) {
    EarlyReplySaved = false;
    HandleHostByName(EarlyReply);
  }
}

void TCustomWSocket::FillLookupFromHostent(const hostent* h, bool names) {
  // Clearing comes first, so a null hostent leaves an empty list and an empty result.
  LookupResults->Clear();
  LookupResult.clear();
  if (!h) return;
  if (names) {
    LookupResult = h->h_name ? h->h_name : "";
    LookupResults->Add(LookupResult);
    for (char** a = h->h_aliases; a && *a; ++a)
      if (**a) LookupResults->Add(*a);
    return;
  }
  IncSocketCount();
  for (char** p = h->h_addr_list; p && *p; ++p) {
    uint32_t a;
    std::memcpy(&a, *p, 4);
    LookupResults->Add(DottedAddress(a));
  }
  DecSocketCount();
  if (LookupResults->GetCount() > 0) LookupResult = LookupResults->GetStrings(0);
}

bool TCustomWSocket::CancelledLookupAnswered(const TNetMessage& msg) {
  for (auto at = CancelledLookups.begin(); at != CancelledLookups.end(); ++at)
    if (at->first == HANDLE(msg.WParam)) {
      // Erasing the entry frees its buffer, as the system has now finished with it. The iterator
      // is invalid afterwards, so the loop ends here.
      CancelledLookups.erase(at);
      return true;
    }
  return false;
}

void TCustomWSocket::HandleHostByName(const TNetMessage& msg) {
  // This test must come first: after a cancel LookupHandle is null, and the late reply would
  // otherwise be saved as an early one.
  if (CancelledLookupAnswered(msg)) return;
  if (!LookupHandle) {
    // The reply came before WSAAsyncGetHostByName returned its handle.
    EarlyReply = msg;
    EarlyReplySaved = true;
    return;
  }
  if (HANDLE(msg.WParam) != LookupHandle) return;
  // Cleared before the event, so that its handler can start another look-up without cancelling
  // this finished one.
  LookupHandle = nullptr;
  // The high word of LParam holds the error: 0x2AF90000 gives 0x2AF9, which is 11001,
  // WSAHOST_NOT_FOUND. Zero means that the buffer holds a valid hostent.
  uint16_t error = HIWORD(msg.LParam);
  if (error == 0) FillLookupFromHostent(reinterpret_cast<const hostent*>(LookupBuffer.get()), false);
  TriggerDnsLookupDone(error);
}

void TCustomWSocket::ReverseLookup(const std::string& address) {
  if (address.empty()) {
    auto alive = AliveToken();
    ReportError("Reverse DNS Lookup: Invalid host name.");
    if (*alive) TriggerDnsLookupDone(WSAEINVAL);
    return;
  }
  if (LookupHandle) {
    auto alive = AliveToken();
    CancelLookup();
    if (!*alive) return;
  }
  LookupResult.clear();
  LookupResults->Clear();
  HWND wnd = GetHandle();
  if (!wnd) return ReportError("Reverse DNS Lookup: Window not assigned");
  if (!LookupBuffer) LookupBuffer.reset(new char[kLookupBufferSize]);
  uint32_t a = ws::inet_addr(address.c_str());
  HANDLE h = ws::WSAAsyncGetHostByAddr(wnd, HostByAddrMsg, reinterpret_cast<const char*>(&a), 4, AF_INET,
                                       LookupBuffer.get(), kLookupBufferSize);
  if (!h) {
    LastError = ws::WSAGetLastError();
    return ReportError(address + ": can't start reverse DNS lookup - " + WinsockErrorMessage(LastError));
  }
  LookupHandle = h;
}

void TCustomWSocket::HandleHostByAddr(const TNetMessage& msg) {
  if (CancelledLookupAnswered(msg)) return;
  if (!LookupHandle || HANDLE(msg.WParam) != LookupHandle) return;
  LookupHandle = nullptr;
  uint16_t error = HIWORD(msg.LParam);
  // The hostent lies at the start of the buffer and points into the rest of it, so its texts are
  // copied out before a new look-up can reuse the memory.
  if (error == 0) FillLookupFromHostent(reinterpret_cast<const hostent*>(LookupBuffer.get()), true);
  TriggerDnsLookupDone(error);
}

void TCustomWSocket::ReverseLookupSync(const std::string& address) {
  if (address.empty() || address.size() > 256) {
    auto alive = AliveToken();
    ReportError("Reverse DNS Lookup: Invalid host name.");
    if (*alive) TriggerDnsLookupDone(WSAEINVAL);
    return;
  }
  LookupResult.clear();
  LookupResults->Clear();
  uint32_t a = ws::inet_addr(address.c_str());
  // The returned hostent belongs to Winsock and may be overwritten by the thread's next call, so
  // it is copied at once and not freed.
  hostent* h = ws::gethostbyaddr(reinterpret_cast<const char*>(&a), 4, AF_INET);
  if (!h) {
    TriggerDnsLookupDone(uint16_t(ws::WSAGetLastError()));
    return;
  }
  FillLookupFromHostent(h, true);
  TriggerDnsLookupDone(0);
}

void TCustomWSocket::CancelLookup() {
  if (!LookupHandle) return;
  HANDLE h = LookupHandle;
  // Set to null before anything is reported, so a handler sees no look-up running and may start a
  // new one.
  LookupHandle = nullptr;
  // Its buffer waits for the reply, which may come all the same; the next
  // look-up gets a buffer of its own.
  CancelledLookups.emplace_back(h, std::move(LookupBuffer));
  if (ws::WSACancelAsyncRequest(h) == SOCKET_ERROR) return WinsockFailure("WSACancelAsyncRequest");
  // No event is raised during destruction, when handlers should no longer be called with this
  // object.
  if (!IsDestroying()) TriggerDnsLookupDone(WSAEINTR);
}

// ---- addresses ----

std::string TCustomWSocket::PeerAddr() {
  if (State != wsConnected) return "error";
  sockaddr_in a{};
  int len = sizeof a;
  if (ws::getpeername(HSocket, reinterpret_cast<sockaddr*>(&a), &len) == SOCKET_ERROR) {
    WinsockFailure("GetPeerName");
    return "error";
  }
  return DottedAddress(a.sin_addr.s_addr);
}

std::string TCustomWSocket::GetPeerPort() {
  if (State != wsConnected) return "error";
  sockaddr_in a{};
  int len = sizeof a;
  if (ws::getpeername(HSocket, reinterpret_cast<sockaddr*>(&a), &len) == SOCKET_ERROR) {
    WinsockFailure("GetPeerPort");
    return "error";
  }
  // The port arrives in network byte order: the bytes 1F 90 mean 8080, and ntohs puts them in the
  // order of this machine.
  return std::to_string(ws::ntohs(a.sin_port));
}

int TCustomWSocket::GetPeerName(sockaddr_in& name, int& length) {
  if (State != wsConnected) return -1;
  return ws::getpeername(HSocket, reinterpret_cast<sockaddr*>(&name), &length);
}

std::string TCustomWSocket::BoundAddr() {
  if (State != wsBound && State != wsConnected && State != wsListening) return "error";
  sockaddr_in a{};
  int len = sizeof a;
  if (ws::getsockname(HSocket, reinterpret_cast<sockaddr*>(&a), &len) == SOCKET_ERROR) return "error";
  return DottedAddress(a.sin_addr.s_addr);
}

std::string TCustomWSocket::BoundPort() {
  // A bound or listening socket also has a local port. After a bind to port 0, this is how to
  // learn which port the system chose.
  if (State != wsBound && State != wsConnected && State != wsListening) return "error";
  sockaddr_in a{};
  int len = sizeof a;
  if (ws::getsockname(HSocket, reinterpret_cast<sockaddr*>(&a), &len) == SOCKET_ERROR) return "error";
  return std::to_string(ws::ntohs(a.sin_port));
}

int TCustomWSocket::SockName(sockaddr_in& name, int& length) {
  // Passes the system's result straight back without looking at State; length must hold the size
  // of name on entry.
  return ws::getsockname(HSocket, reinterpret_cast<sockaddr*>(&name), &length);
}

}  // namespace sonvelt::net
