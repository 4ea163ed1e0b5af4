/*
 * Collects received bytes in LineBuffer and gives them to OnDataAvailable one line at a time.
 * TriggerDataAvailable reads the socket, looks for LineEnd and sets PendingLineLength to the
 * length of the line with its end; while that is above 0, RecvRaw serves the handler from the
 * buffer and counts it down. Leaving line mode turns the held bytes into raw data, which go out
 * before the socket is read again. Handlers may free the socket, so after each of them the alive
 * token is checked before a member is touched. The synchronous wait at the end pumps messages
 * until a flag is set.
 */
#include "net/LineWSocket.h"

#include <algorithm>
#include <cstring>

#include "framework/ClassRegistry.h"
#include "framework/Published.h"

namespace sonvelt::net {
namespace {
const bool LineWSocketRegistered = (RegisterClass(TWSocket::StaticClass()), true);
}  // namespace

SONVELT_PUBLISHED(TWSocket, P) {
  using S = TWSocket;
  P.String("Addr", &S::GetAddr, &S::SetAddr);
  P.String("Port", &S::GetPort, &S::SetPort);
  P.String("Proto", &S::GetProto, &S::SetProto).Default("tcp");
  P.String("LocalAddr", &S::GetLocalAddr, &S::SetLocalAddr).Default("0.0.0.0");
  P.String("LocalPort", &S::GetLocalPort, &S::SetLocalPort).Default("0");
  P.Boolean("MultiThreaded", &S::GetMultiThreaded, &S::SetMultiThreaded).Default(false);
  P.Boolean("MultiCast", &S::GetMultiCast, &S::SetMultiCast).Default(false);
  P.String("MultiCastAddrStr", &S::GetMultiCastAddrStr, &S::SetMultiCastAddrStr);
  P.Integer("MultiCastIpTTL", &S::GetMultiCastIpTTL, &S::SetMultiCastIpTTL).Default(1);
  P.Integer("FlushTimeout", &S::GetFlushTimeout, &S::SetFlushTimeout).Default(60);
  P.Enum("SendFlags", &S::GetSendFlags, &S::SetSendFlags, {"wsSendNormal", "wsSendUrgent"}).Default(wsSendNormal);
  P.Enum("LingerOnOff", &S::GetLingerOnOff, &S::SetLingerOnOff, {"wsLingerOff", "wsLingerOn", "wsLingerNoSet"})
      .Default(wsLingerOff);
  P.Integer("LingerTimeout", &S::GetLingerTimeout, &S::SetLingerTimeout).Default(0);
  P.Enum("KeepAliveOnOff", &S::GetKeepAliveOnOff, &S::SetKeepAliveOnOff,
         {"wsKeepAliveOff", "wsKeepAliveOnCustom", "wsKeepAliveOnSystem"})
      .Default(wsKeepAliveOff);
  P.Integer("KeepAliveTime", &S::GetKeepAliveTime, &S::SetKeepAliveTime).Default(0);
  P.Integer("KeepAliveInterval", &S::GetKeepAliveInterval, &S::SetKeepAliveInterval).Default(0);
  P.String("SocksLevel", &S::GetSocksLevel, &S::SetSocksLevel).Default("5");
  P.String("SocksServer", &S::GetSocksServer, &S::SetSocksServer);
  P.String("SocksPort", &S::GetSocksPort, &S::SetSocksPort);
  P.String("SocksUsercode", &S::GetSocksUsercode, &S::SetSocksUsercode);
  P.String("SocksPassword", &S::GetSocksPassword, &S::SetSocksPassword);
  P.Enum("SocksAuthentication", &S::GetSocksAuthentication, &S::SetSocksAuthentication,
         {"socksNoAuthentication", "socksAuthenticateUsercode"})
      .Default(socksNoAuthentication);
  P.Integer("LastError", &S::GetLastError, &S::SetLastError).Default(0);
  P.Boolean("ReuseAddr", &S::GetReuseAddr, &S::SetReuseAddr).Default(false);
  P.Set("ComponentOptions", &S::GetComponentOptions, &S::SetComponentOptions,
        {"wsoNoReceiveLoop", "wsoTcpNoDelay", "wsoSIO_RCVALL"})
      .Default(TWSocketOptions{});
  P.Integer("ListenBacklog", &S::GetListenBacklog, &S::SetListenBacklog).Default(5);
  P.Integer("ReqVerLow", &S::GetReqVerLow, &S::SetReqVerLow).Default(1);
  P.Integer("ReqVerHigh", &S::GetReqVerHigh, &S::SetReqVerHigh).Default(1);
  P.Boolean("LineMode", &S::GetLineMode, &S::SetLineMode).Default(false);
  P.Integer("LineLimit", &S::GetLineLimit, &S::SetLineLimit).Default(65536);
  P.String("LineEnd", &S::GetLineEnd, &S::SetLineEnd).Default("\r\n");
  P.Boolean("LineEcho", &S::GetLineEcho, &S::SetLineEcho).Default(false);
  P.Boolean("LineEdit", &S::GetLineEdit, &S::SetLineEdit).Default(false);
  P.Event("OnDataAvailable", &S::OnDataAvailable);
  P.Event("OnDataSent", &S::OnDataSent);
  P.Event("OnSendData", &S::OnSendData);
  P.Event("OnSessionClosed", &S::OnSessionClosed);
  P.Event("OnSessionAvailable", &S::OnSessionAvailable);
  P.Event("OnSessionConnected", &S::OnSessionConnected);
  P.Event("OnSocksConnected", &S::OnSocksConnected);
  P.Event("OnChangeState", &S::OnChangeState);
  P.Event("OnDnsLookupDone", &S::OnDnsLookupDone);
  P.Event("OnError", &S::OnError);
  P.Event("OnBgException", &S::OnBgException);
  P.Event("OnSocksError", &S::OnSocksError);
  P.Event("OnSocksAuthState", &S::OnSocksAuthState);
  P.Event("OnLineLimitExceeded", &S::OnLineLimitExceeded);
  P.Component("NetLogger", &S::GetNetLogger, &S::SetNetLogger);
}

TCustomLineWSocket::TCustomLineWSocket(TComponent* AOwner) : TCustomSocksWSocket(AOwner) {}

void TCustomLineWSocket::SetLineMode(bool value) {
  if (value == LineMode) return;
  LineMode = value;
  // Out of line mode the held bytes go out raw: a line is measured afresh when
  // line mode comes back, never taken from a count made before.
  if (!value) PendingLineLength = 0;
  // The held bytes are offered from a posted message, not from inside the setter, so a handler
  // that switches the mode is not entered again from its own call.
  if (!LineBuffer.empty() || PendingLineLength > 0) PostMessageW(GetHandle(), LineDataMsg, 0, 0);
}

// Returns the bytes of text and line end together, 4 for "ab" with CR LF. An empty text sends
// nothing, not even the line end.
int TCustomLineWSocket::SendTextLine(const std::string& text) {
  if (text.empty()) return 0;
  QueueText(text);
  SendText(LineEnd);
  return int(text.size() + LineEnd.size());
}

// In line mode this is 0 until a whole line is held, even if LineBuffer already has part of one.
int TCustomLineWSocket::PendingCount() {
  if (LineMode) return PendingLineLength;
  return TCustomSocksWSocket::PendingCount();
}

// Reads in line mode stop at the end of the pending line: with 10 bytes pending and a buffer of 4,
// 4 are copied and 6 stay pending for the next read. The socket itself is read only when neither
// branch has bytes to give.
int TCustomLineWSocket::RecvRaw(void* buffer, int size, int flags) {
  if (LineMode && PendingLineLength > 0) {
    int n = std::min({size, PendingLineLength, int(LineBuffer.size())});
    std::memcpy(buffer, LineBuffer.data(), size_t(n));
    LineBuffer.erase(0, size_t(n));
    PendingLineLength -= n;
    // True when the caller's buffer was filled to its size, false when the held bytes ran out
    // first.
    BufferFilled = n >= size;
    return n;
  }
  if (!LineMode && !LineBuffer.empty()) {
    int n = std::min<int>(size, int(LineBuffer.size()));
    std::memcpy(buffer, LineBuffer.data(), size_t(n));
    LineBuffer.erase(0, size_t(n));
    BufferFilled = n >= size;
    return n;
  }
  return TCustomSocksWSocket::RecvRaw(buffer, size, flags);
}

void TCustomLineWSocket::HandleMessage(TNetMessage& msg) {
  // While LineDataMsg is 0 no message number has been assigned, and a message numbered 0 must not
  // be mistaken for it.
  if (msg.Msg != LineDataMsg || LineDataMsg == 0) return TCustomSocksWSocket::HandleMessage(msg);
  auto alive = AliveToken();
  try {
    HandleLineDataMessage();
  } catch (const std::exception& e) {
    // If the handler freed the socket before throwing, there is no object left to report to, and
    // the exception ends here.
    if (*alive) HandleBgException(e);
  }
}

void TCustomLineWSocket::TriggerLineLimitExceeded(int count, bool& clearData) {
  OnLineLimitExceeded(this, count, clearData);
}

// Returns true once nothing is pending or line mode was left, false when the socket is gone or the
// handler made no progress; the caller tells these two apart by the token.
bool TCustomLineWSocket::DeliverPendingLine(const std::shared_ptr<const bool>& alive) {
  while (LineMode && PendingLineLength > 0) {
    // Without a handler the line is dropped, since otherwise it would block the lines behind it.
    if (!OnDataAvailable) {
      LineBuffer.erase(0, size_t(PendingLineLength));
      PendingLineLength = 0;
      return true;
    }
    int before = PendingLineLength;
    size_t heldBefore = LineBuffer.size();
    bool modeBefore = LineMode;
    // The base version is named explicitly because it fires the event; a virtual call would come
    // back to this class's override and read the socket again.
    TCustomWSocket::TriggerDataAvailable(0);
    if (!*alive) return false;
    // A handler that reads nothing would be offered the same line forever:
    // it stays pending and is offered again with the next data or close.
    if (PendingLineLength == before && LineBuffer.size() == heldBefore && LineMode == modeBefore) return false;
  }
  return true;
}

// Offers the held bytes until they are gone, line mode returns, or a handler leaves the buffer as
// it was, which would otherwise loop forever.
void TCustomLineWSocket::DeliverRaw(const std::shared_ptr<const bool>& alive) {
  while (!LineMode && !LineBuffer.empty() && OnDataAvailable) {
    size_t before = LineBuffer.size();
    TCustomWSocket::TriggerDataAvailable(0);
    if (!*alive || LineBuffer.size() == before) return;
  }
}

bool TCustomLineWSocket::TriggerDataAvailable(uint16_t error) {
  // Line splitting needs a line end to look for, and while SocksPhase is not 0 the incoming bytes
  // belong to the proxy negotiation and must not enter LineBuffer.
  if (!LineMode || LineEnd.empty() || SocksPhase != 0) {
    if (!LineBuffer.empty() && SocksPhase == 0) {
      // Bytes held from line mode go out before the socket is read again.
      auto alive = AliveToken();
      DeliverRaw(alive);
      // Reading the socket now would put newer bytes ahead of those still held.
      if (!*alive || !LineBuffer.empty()) return true;
    }
    return TCustomSocksWSocket::TriggerDataAvailable(error);
  }
  auto alive = AliveToken();
  // A line still waiting from an earlier round is offered first.
  if (PendingLineLength > 0 && !DeliverPendingLine(alive)) {
    // If the handler merely left the line alone, reading goes on, so new bytes are still collected
    // behind it.
    if (!*alive) return true;
  }
  int n = TCustomSocksWSocket::PendingCount();
  if (n < 0) return true;
  // A count of 0 does not end the round: a read of up to 255 bytes is tried anyway.
  if (n == 0) n = 255;
  size_t heldBefore = LineBuffer.size();
  std::string fresh(size_t(n), '\0');
  int got = 0;
  // With the socket closed and no leftover bytes there is nothing to read, but lines already in
  // LineBuffer are still searched for below.
  if (LeftoverCount > 0 || HSocket != NoSocket) {
    got = TCustomSocksWSocket::RecvRaw(fresh.data(), n, 0);
    if (got > 0) BytesReceived += got;
  }
  if (got <= 0 && LineBuffer.empty()) return true;
  if (got > 0) {
    LineBuffer.append(fresh.data(), size_t(got));
    if (LineEdit)
      EditReceivedText(heldBefore);
    else if (LineEcho)
      SendText(fresh.substr(0, size_t(got)));
    if (!*alive) return true;
  }
  // The search steps back by the length of LineEnd, as the end may be split between two reads:
  // with "abcd" and CR held, heldBefore is 5 and the search starts at 3, so it finds the CR at 4
  // once the LF has come. EditReceivedText may have lowered heldBefore first.
  size_t searchStart = heldBefore > LineEnd.size() ? heldBefore - LineEnd.size() : 0;
  if (PendingLineLength > 0) return true;  // the pending line was not taken yet
  while (LineMode) {
    size_t i = LineBuffer.find(LineEnd, searchStart);
    if (i == std::string::npos) break;
    // The length includes the line end: "abc" with CR LF is found at 3 and gives 5, so the handler
    // receives the terminator as well.
    PendingLineLength = int(i + LineEnd.size());
    LineSeen = LineFoundThisRound = true;
    if (!DeliverPendingLine(alive)) return true;
    // The line just delivered is gone from the front of the buffer, so old positions no longer
    // hold.
    searchStart = 0;
    if (!LineMode) {
      DeliverRaw(alive);
      return true;
    }
  }
  // Reached when no line end was found in what is left. A limit of 0 or less turns the check off;
  // a buffer exactly at the limit is still accepted.
  if (LineLimit > 0 && int(LineBuffer.size()) > LineLimit && PendingLineLength == 0) {
    // The held bytes are discarded unless the handler sets this to false.
    bool clear = true;
    TriggerLineLimitExceeded(int(LineBuffer.size()), clear);
    if (!*alive) return true;
    if (clear) {
      LineBuffer.clear();
      PendingLineLength = 0;
    }
  }
  return true;
}

void TCustomLineWSocket::EditReceivedText(size_t& heldBefore) {
  std::string out = LineBuffer.substr(0, heldBefore);
  std::string echo;
  size_t lowest = heldBefore;
  // A line already found is handed out as it came: a backspace after it starts
  // on the next line, as on a terminal once Enter was pressed.
  const size_t kept = std::min(size_t(std::max(PendingLineLength, 0)), heldBefore);
  for (size_t k = heldBefore; k < LineBuffer.size(); ++k) {
    char c = LineBuffer[k];
    if (c == 8) {
      // At the kept boundary a backspace is swallowed, without an echo, so the terminal does not
      // erase what the buffer still has.
      if (out.size() > kept) {
        if (LineEcho) echo += "\b \b";
        out.pop_back();
        lowest = std::min(lowest, out.size());
      }
    } else if (c == 9) {
      // A tab becomes spaces up to the next multiple of 8, at least one: from length 3 it adds 5,
      // from length 8 it adds 8. The column is counted from the start of the buffer.
      do {
        out += ' ';
        if (LineEcho) echo += ' ';
      } while (out.size() % 8 != 0);
    } else {
      out += c;
      if (LineEcho) echo += c;
    }
  }
  LineBuffer = out;
  // With "hello" held, two backspaces and CR LF leave "hel" and CR LF, and lowest is 3. Searching
  // from the old 5 could miss an end that now starts earlier.
  heldBefore = lowest;
  if (!echo.empty()) SendText(echo);
}

// Repeats the delivery while bytes are held. LineFoundThisRound is cleared before each round and
// set by TriggerDataAvailable when it finds a line; a round that finds none and leaves the buffer
// size unchanged ends the loop, as does, in line mode, the third or a later round without a new
// line.
void TCustomLineWSocket::HandleLineDataMessage() {
  auto alive = AliveToken();
  for (int round = 0; (!LineBuffer.empty() || PendingLineLength > 0) && *alive; ++round) {
    size_t before = LineBuffer.size();
    LineFoundThisRound = false;
    TriggerDataAvailable(0);
    if (!*alive || LineBuffer.empty()) return;
    if (LineMode && round >= 2 && !LineFoundThisRound) return;
    if (LineBuffer.size() == before && !LineFoundThisRound) return;
  }
}

void TCustomLineWSocket::TriggerSessionClosed(uint16_t error) {
  LineSeen = true;
  auto alive = AliveToken();
  if (LineMode && !LineBuffer.empty()) {
    // An unterminated last line is delivered once before the close is told.
    PendingLineLength = int(LineBuffer.size());
    DeliverPendingLine(alive);
    if (!*alive) return;
  }
  LineBuffer.clear();
  PendingLineLength = 0;
  TCustomSocksWSocket::TriggerSessionClosed(error);
}

// A WaitTimeout of 0 waits without a time limit. The value is copied at the start, so changing it
// from a handler does not affect a wait under way.
int TCustomSyncWSocket::WaitForFlag(bool& flag) {
  DWORD stop = GetTickCount() + WaitTimeout;
  const DWORD timeout = WaitTimeout;
  // A handler run by the pump may free the socket: the wait then ends.
  auto alive = AliveToken();
  while (!flag) {
    // The signed difference stays right when the tick counter wraps: with stop at 0x10 and the
    // counter at 0xFFFFFFF0 it is -32, not yet expired.
    if (timeout > 0 && int32_t(GetTickCount() - stop) > 0) return 12001;
    if (IsTerminating()) return 12001;
    PumpPending();
    // No member may be used from here on; flag is still read, so it must live outside the socket.
    if (!*alive) return flag ? 0 : 12001;
    if (!flag) Sleep(0);
  }
  return 0;
}

int TCustomSyncWSocket::RunAndWait(const std::function<void()>& proc, bool& flag) {
  // Cleared before proc runs, so a completion that happens inside proc is not lost and the wait
  // returns at once.
  flag = false;
  if (proc) proc();
  return WaitForFlag(flag);
}

}  // namespace sonvelt::net
