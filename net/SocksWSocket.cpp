/*
 * Negotiates with a SOCKS 4, 4A or 5 server before the session is reported as connected. Connect
 * directs the socket to the proxy and sets SocksPhase to 1; replies then lead through
 * HandleSocksReply: phase 1 awaits the method choice, 2 the login answer, 3 the answer to the
 * request, and 0 passes events to the base class. Data that arrives behind a SOCKS 5 reply stays
 * in SocksReplyBuffer until RecvRaw hands it out. Event handlers may free the socket, so methods
 * that go on after one test an AliveToken first.
 */
#include "net/SocksWSocket.h"

#include <algorithm>
#include <cstring>

#include "net/MimeUtils.h"
#include "net/NetException.h"

namespace sonvelt::net {

TCustomSocksWSocket::TCustomSocksWSocket(TComponent* AOwner) : TCustomWSocket(AOwner) {}

void TCustomSocksWSocket::ClearEvents() {
  TCustomWSocket::ClearEvents();
  OnSocksConnected = nullptr;
  OnSocksError = nullptr;
  OnSocksAuthState = nullptr;
}

void TCustomSocksWSocket::ResetDefaults() {
  TCustomWSocket::ResetDefaults();
  SocksPhase = 0;
  SocksServer.clear();
  SocksPort.clear();
  SocksServerAssigned = SocksPortAssigned = false;
  SocksLevel = "5";
  LeftoverCount = LeftoverOffset = 0;
}

void TCustomSocksWSocket::SetSocksServer(const std::string& value) {
  if (State != wsClosed) return ReportError("Can't change socks server if not closed");
  SocksServer = Trim(value);
  // A blank server turns the proxy off: Connect and Listen go by this flag.
  SocksServerAssigned = !SocksServer.empty();
}

void TCustomSocksWSocket::SetSocksPort(const std::string& value) {
  if (State != wsClosed) return ReportError("Can't change socks port if not closed");
  SocksPort = Trim(value);
  SocksPortAssigned = !SocksPort.empty();
}

void TCustomSocksWSocket::SetSocksLevel(const std::string& value) {
  if (State != wsClosed) return ReportError("Can't change socks level if not closed");
  // Stored in upper case because the later comparisons with "4A" are exact.
  std::string v = UpperCase(value);
  if (v != "4" && v != "4A" && v != "5") return ReportError("Invalid socks level. Must be 4, 4A or 5.");
  SocksLevel = v;
}

void TCustomSocksWSocket::Connect() {
  if (!SocksServerAssigned) return TCustomWSocket::Connect();
  std::string p = LowerCase(Trim(Proto));
  // 6 is the protocol number of TCP.
  if (p != "tcp" && p != "6") return ReportError("TCP is the only protocol supported thru socks server");
  try {
    // SockAddr receives the proxy's address, not the target's. The target port is kept apart, in
    // host byte order, until SendSocksRequest puts it on the wire.
    SockAddr.sin_port = ws::htons(ResolvePort(SocksPort, Proto));
    PortResolved = true;
    SockAddr.sin_addr.s_addr = ResolveHost(SocksServer);
    AddrResolved = true;
    SocksTargetPort = ResolvePort(Port, Proto);
  } catch (const std::exception& e) {
    return ReportError(std::string("Connect: ") + e.what());
  }
  // The phase is set before connecting so that TriggerSessionConnectedEx takes the coming
  // connection as the one to the proxy.
  SocksPhase = 1;
  SocksReplyCount = 0;
  LeftoverCount = LeftoverOffset = 0;
  TCustomWSocket::Connect();
}

void TCustomSocksWSocket::Listen() {
  if (SocksServerAssigned) return ReportError("Listening is not supported thru socks server");
  TCustomWSocket::Listen();
}

int TCustomSocksWSocket::PendingCount() { return LeftoverCount > 0 ? LeftoverCount : TCustomWSocket::PendingCount(); }

int TCustomSocksWSocket::RecvRaw(void* buffer, int size, int flags) {
  // Leftover bytes arrived before anything still in the socket, so they go first. With 100 held
  // and a size of 60, the first call returns 60 and the second 40, with BufferFilled false.
  if (LeftoverCount <= 0) return TCustomWSocket::RecvRaw(buffer, size, flags);
  int n = std::min(size, LeftoverCount);
  std::memcpy(buffer, SocksReplyBuffer + LeftoverOffset, size_t(n));
  LeftoverOffset += n;
  LeftoverCount -= n;
  BufferFilled = n >= size;
  return n;
}

void TCustomSocksWSocket::TriggerSocksConnected(uint16_t error) { OnSocksConnected(this, error); }
void TCustomSocksWSocket::TriggerSocksError(int error, const std::string& msg) { OnSocksError(this, error, msg); }
void TCustomSocksWSocket::TriggerSocksAuthState(TSocksAuthState state) { OnSocksAuthState(this, state); }

void TCustomSocksWSocket::TriggerSessionConnectedEx(uint16_t error) {
  // In phase 1 the connection reaches just the proxy. The user's connected event is held back
  // until the proxy has accepted the request.
  if (SocksPhase != 1) return TCustomWSocket::TriggerSessionConnectedEx(error);
  auto alive = AliveToken();
  TriggerSocksConnected(error);
  if (!*alive) return;
  if (error != 0) {
    SocksPhase = 0;
    return TCustomWSocket::TriggerSessionConnectedEx(error);
  }
  // SOCKS 4 has no choice of method, so the request follows at once. SOCKS 5 first sends its
  // version, the number of methods offered and the method: 2 for user name and password, 0 for
  // none.
  if (SocksLevel[0] == '4') return SendSocksRequest();
  SocksAuthMethod = SocksAuthentication == socksAuthenticateUsercode ? 2 : 0;
  uint8_t req[3] = {5, 1, uint8_t(SocksAuthMethod)};
  try {
    Send(req, 3);
  } catch (...) {
  }
}

void TCustomSocksWSocket::TriggerSessionClosed(uint16_t error) {
  // A server may reject a login by closing the connection, so a close during phase 2 is reported
  // as a failed authentication first.
  if (SocksPhase == 2) {
    auto alive = AliveToken();
    TriggerSocksAuthState(socksAuthFailure);
    if (!*alive) return;
  }
  TCustomWSocket::TriggerSessionClosed(error);
}

// The negotiation's own requests are not the user's data.
void TCustomSocksWSocket::TriggerDataSent(uint16_t error) {
  if (SocksPhase == 0) TCustomWSocket::TriggerDataSent(error);
}

void TCustomSocksWSocket::SocksFailure(int code, const std::string& msg) {
  auto alive = AliveToken();
  TriggerSocksError(code, msg);
  if (!*alive) return;
  // Phase 0 comes before the connected event, so that the events raised from here on reach the
  // base class as ordinary ones.
  SocksPhase = 0;
  TCustomWSocket::TriggerSessionConnectedEx(uint16_t(code));
  if (!*alive) return;
  DoClose(true, code);
}

void TCustomSocksWSocket::SendSocksLogin() {
  SocksPhase = 2;
  auto alive = AliveToken();
  TriggerSocksAuthState(socksAuthStart);
  if (!*alive) return;
  // Each length is a single byte on the wire. User code "ab" and password "xyz" give the 8 bytes
  // 1, 2, a, b, 3, x, y, z.
  if (SocksUsercode.size() > 255 || SocksPassword.size() > 255)
    return SocksFailure(20014, "user code or password too long");
  std::string m;
  m += char(1);
  m += char(SocksUsercode.size());
  m += SocksUsercode;
  m += char(SocksPassword.size());
  m += SocksPassword;
  try {
    Send(m.data(), int(m.size()));
  } catch (...) {
  }
}

void TCustomSocksWSocket::SendSocksRequest() {
  SocksPhase = 3;
  std::string m;
  // High byte first, as the protocol requires: port 443 becomes 1, 187.
  uint8_t port[2] = {uint8_t(SocksTargetPort >> 8), uint8_t(SocksTargetPort)};
  if (SocksLevel == "5") {
    // The host length is one byte on the wire.
    if (Addr.size() > 255) return SocksFailure(20014, "host name too long");
    // Version 5, connect, a reserved zero and address type 3, a name with its length in front. The
    // proxy resolves the name.
    m = std::string{char(5), char(1), char(0), char(3), char(Addr.size())} + Addr;
    m.append(reinterpret_cast<char*>(port), 2);
  } else {
    uint32_t target = 0;
    // Level 4 carries an IPv4 address, so the name is resolved here. The result is already in
    // network byte order and is copied unchanged.
    if (SocksLevel == "4") {
      std::string failure;
      try {
        target = ResolveHost(Addr);
      } catch (const Exception& e) {
        failure = e.ClassName() + " " + e.GetMessage();
      } catch (const std::exception& e) {
        failure = std::string("Exception ") + e.what();
      }
      if (!failure.empty()) {
        auto alive = AliveToken();
        TriggerSocksError(20017, failure);
        if (*alive) DoClose(true, 20017);
        return;
      }
    } else {
      const uint8_t marker[4] = {0, 0, 0, 1};  // 0.0.0.1: the host name follows
      std::memcpy(&target, marker, 4);
    }
    m = std::string{char(4), char(1)};
    m.append(reinterpret_cast<char*>(port), 2);
    m.append(reinterpret_cast<char*>(&target), 4);
    m += SocksUsercode;
    // The zero byte ends the user code and is needed even if that is empty; in 4A the host name
    // follows with a zero of its own.
    m += char(0);
    if (SocksLevel == "4A") {
      m += Addr;
      m += char(0);
    }
  }
  try {
    Send(m.data(), int(m.size()));
  } catch (...) {
  }
}

bool TCustomSocksWSocket::TriggerDataAvailable(uint16_t error) {
  if (SocksPhase == 0) return TCustomWSocket::TriggerDataAvailable(error);
  if (error != 0) {
    SocksFailure(error, "data receive error");
    return true;
  }
  return HandleSocksReply();
}

bool TCustomSocksWSocket::HandleSocksReply() {
  // Replies can arrive in pieces, so bytes gather in SocksReplyBuffer across notifications, and
  // callers test SocksReplyCount before they read b.
  auto readUpTo = [&](int limit) {
    if (limit <= SocksReplyCount) return true;
    int n = TCustomWSocket::RecvRaw(SocksReplyBuffer + SocksReplyCount, limit - SocksReplyCount, 0);
    if (n < 0) return false;  // nothing now: wait for the next notification
    SocksReplyCount += n;
    return true;
  };
  const uint8_t* b = SocksReplyBuffer;
  if (SocksPhase == 1) {
    if (SocksLevel[0] == '4') {
      SocksFailure(20001, "TWSocket logic error");
      return true;
    }
    if (!readUpTo(ReplyBufferSize - 1) || SocksReplyCount < 2) return true;
    // Resetting the count makes the next reply start at the beginning of the buffer.
    SocksReplyCount = 0;
    if (b[0] != 5)
      SocksFailure(20002, "socks version error");
    else if (b[1] == 0) {
      auto alive = AliveToken();
      if (SocksAuthMethod == 2) TriggerSocksAuthState(socksAuthNotRequired);
      if (*alive) SendSocksRequest();
    } else if (b[1] == 2) {
      SendSocksLogin();
    } else {
      SocksFailure(20003, "authentification method not acceptable");
    }
    return true;
  }
  if (SocksPhase == 2) {
    if (!readUpTo(ReplyBufferSize - 1) || SocksReplyCount == 0) return true;
    if (b[0] != 1)
      SocksFailure(20002, "socks version error");
    else if (SocksReplyCount > 2)
      SocksFailure(20001, "too much data availaible");
    else if (SocksReplyCount == 2) {
      if (b[1] != 0) {
        SocksFailure(20015, "socks authentication failed");
      } else {
        SocksReplyCount = 0;
        auto alive = AliveToken();
        TriggerSocksAuthState(socksAuthSuccess);
        if (*alive) SendSocksRequest();
      }
    }
    return true;
  }
  if (SocksPhase == 3 && SocksLevel[0] == '4') {
    // Reads no more than the 8 bytes of the reply, so data behind it stays in the socket and no
    // leftover arises.
    if (!readUpTo(8) || SocksReplyCount < 8) return true;
    SocksReplyCount = 0;
    if (b[0] != 0)
      SocksFailure(20002, "socks version error");
    else if (b[1] == 90) {
      auto alive = AliveToken();
      SocksPhase = 0;
      TCustomWSocket::TriggerSessionConnectedEx(0);
      if (*alive && HSocket != NoSocket) TriggerDataAvailable(0);
    } else if (b[1] == 91)
      SocksFailure(20016, "request rejected or failed");
    else if (b[1] == 92)
      SocksFailure(20008, "connection refused");
    else if (b[1] == 93)
      SocksFailure(20015, "authentification failed");
    else
      SocksFailure(20012, "unassigned error #" + std::to_string(b[1]));
    return true;
  }
  if (SocksPhase == 3) {
    if (!readUpTo(ReplyBufferSize - 1) || SocksReplyCount == 0) return true;
    if (b[0] != 5) {
      SocksFailure(20002, "socks version error");
      return true;
    }
    if (SocksReplyCount >= 2 && b[1] != 0) {
      static const char* const texts[] = {"",
                                          "general SOCKS server failure",
                                          "connection not allowed by ruleset",
                                          "network unreachable",
                                          "host unreachable",
                                          "connection refused",
                                          "time to live expired",
                                          "command not supported",
                                          "address type not supported"};
      // Replies 1 to 8 map to 20004 to 20011: 5, connection refused, gives 20008, the code the
      // SOCKS 4 branch uses for it.
      if (b[1] <= 8)
        SocksFailure(20003 + b[1], texts[b[1]]);
      else
        SocksFailure(20012, "unassigned error #" + std::to_string(b[1]));
      return true;
    }
    // Five bytes are needed because b[4] holds the length when the address is a name.
    if (SocksReplyCount < 5) return true;
    int replyLen;
    // IPv4 takes 4 + 4 + 2 = 10 bytes. A name takes 4 + 1 + length + 2: with 9 characters that is
    // 16, and the port is at 14.
    if (b[3] == 1)
      replyLen = 10;
    else if (b[3] == 3)
      replyLen = b[4] + 7;
    else {
      SocksFailure(20011, "address type not supported");
      return true;
    }
    if (SocksReplyCount < replyLen) return true;
    int portAt;
    if (b[3] == 1) {
      uint32_t a;
      std::memcpy(&a, b + 4, 4);
      SocksBoundAddr = DottedAddress(a);
      portAt = 8;
    } else {
      SocksBoundAddr.assign(reinterpret_cast<const char*>(b + 5), b[4]);
      portAt = b[4] + 5;
    }
    SocksBoundPort = std::to_string(b[portAt] << 8 | b[portAt + 1]);
    SocksPhase = 0;
    // Of 30 bytes with a reply of 10, 20 remain at offset 10. This is set before the event because
    // the handler may read at once.
    LeftoverCount = SocksReplyCount - replyLen;
    LeftoverOffset = replyLen;
    SocksReplyCount = 0;
    auto alive = AliveToken();
    TCustomWSocket::TriggerSessionConnectedEx(0);
    // Leftover data is delivered even if the handler has closed the socket.
    if (*alive && (HSocket != NoSocket || LeftoverCount > 0)) TriggerDataAvailable(0);
    return true;
  }
  SocksFailure(20013, "internal error");
  return false;
}

}  // namespace sonvelt::net
