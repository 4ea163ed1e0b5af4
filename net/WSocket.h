// The asynchronous socket: a non-blocking TCP, UDP or raw IPv4 socket whose
// connect, send, receive, accept, close and name lookups finish through events
// raised from messages of its hidden window.
#pragma once
#include "net/WinsockBinding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Delegate.h"
#include "framework/OwnedObject.h"
#include "framework/Set.h"
#include "framework/StringLists.h"
#include "net/NetBuffer.h"
#include "net/NetLogger.h"
#include "net/NetWndControl.h"

namespace sonvelt::net {

// Listen takes a stream socket through wsBound to wsListening, and a datagram or raw socket one
// step further, to wsConnected. Accept demands wsListening and PeerAddr demands wsConnected, so
// callers depend on the order of these changes.
enum TSocketState : uint8_t {
  wsInvalidState,
  wsOpened,
  wsBound,
  wsConnecting,
  wsSocksConnected,
  wsConnected,
  wsAccepting,
  wsListening,
  wsClosed
};
enum TSocketSendFlags { wsSendNormal, wsSendUrgent };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
enum TSocketKeepAliveOnOff { wsKeepAliveOff, wsKeepAliveOnCustom, wsKeepAliveOnSystem };
// Listen looks at wsoSIO_RCVALL while it runs, and just for a raw socket, so that option has to be
// in the set before the call.
enum TWSocketOption { wsoNoReceiveLoop, wsoTcpNoDelay, wsoSIO_RCVALL };
using TWSocketOptions = TSet<TWSocketOption>;

using TSocketErrorEvent = TDelegate<void(TObject* Sender, uint16_t ErrCode)>;
using TDataAvailable = TSocketErrorEvent;
using TDataSent = TSocketErrorEvent;
using TSessionClosed = TSocketErrorEvent;
using TSessionAvailable = TSocketErrorEvent;
using TSessionConnected = TSocketErrorEvent;
using TDnsLookupDone = TSocketErrorEvent;
using TSendData = TDelegate<void(TObject* Sender, int BytesSent)>;
using TChangeState = TDelegate<void(TObject* Sender, TSocketState OldState, TSocketState NewState)>;

// INVALID_SOCKET has all its bits set and is not zero, so a test such as !HSocket does not detect
// an absent socket; compare with this constant.
constexpr SOCKET NoSocket = INVALID_SOCKET;

// Takes over the buffers of look-ups still unanswered when their socket goes,
// which the system may yet fill: they are never freed.
void KeepUnansweredLookups(std::vector<std::pair<HANDLE, std::unique_ptr<char[]>>>& lookups);

// The object holds one socket handle at a time, in HSocket, together with its state, its
// addressing and its look-up buffers. An operation starts the work, a window message brings the
// answer to a Handle method, and a Trigger method reports the outcome. A handler may free the
// object, so code that raises an event and then goes on must first check AliveToken() or the
// result of SetState.
class TCustomWSocket : public TNetWndControl {
  SONVELT_CLASS(TCustomWSocket, TNetWndControl)
public:
  explicit TCustomWSocket(TComponent* AOwner);
  ~TCustomWSocket() override;
  // The defaults are set here, by the final class's ResetDefaults.
  void AfterConstruction() override;

  // Addressing; refused unless closed.
  const std::string& GetAddr() const { return Addr; }
  void SetAddr(const std::string& value);
  const std::string& GetPort() const { return Port; }
  virtual void SetPort(const std::string& value);
  const std::string& GetProto() const { return Proto; }
  virtual void SetProto(const std::string& value);
  const std::string& GetLocalAddr() const { return LocalAddr; }
  void SetLocalAddr(const std::string& value);
  const std::string& GetLocalPort() const { return LocalPort; }
  void SetLocalPort(const std::string& value);

  TSocketState GetState() const { return State; }
  SOCKET GetHSocket() const { return HSocket; }
  int GetLastError() const { return LastError; }
  // Stores the value in the object; the thread's own Winsock error code is not changed.
  void SetLastError(int value) { LastError = value; }
  int GetCurrentEvent() const { return CurrentEvent; }
  int64_t GetBytesReceived() const { return BytesReceived; }
  int GetBytesQueued() const { return BytesQueued; }
  // Asks SendChain directly, as GetBufSize and SetBufSize do, so the chain must exist before any
  // of the three is called.
  bool GetAllSent() const { return SendChain->HasNoData(); }
  bool GetBufferFilled() const { return BufferFilled; }
  bool GetIsPaused() const { return IsPaused; }

  virtual int GetBufSize() const { return SendChain->GetBufSize(); }
  virtual void SetBufSize(int value) { SendChain->SetBufSize(value); }
  int GetRcvBufSize() const { return RcvBufSize; }
  virtual void SetRcvBufSize(int value);
  int GetSndBufSize() const { return SndBufSize; }
  virtual void SetSndBufSize(int value);
  TSocketSendFlags GetSendFlags();
  void SetSendFlags(TSocketSendFlags value);
  uint8_t GetReqVerLow() const;
  void SetReqVerLow(uint8_t value);
  uint8_t GetReqVerHigh() const;
  void SetReqVerHigh(uint8_t value);

  TWSocketOptions GetComponentOptions() const { return ComponentOptions; }
  // Stores the set and applies nothing to an open socket; each option takes effect where an
  // operation reads it.
  void SetComponentOptions(TWSocketOptions value) { ComponentOptions = value; }
  TSocketLingerOnOff GetLingerOnOff() const { return LingerOnOff; }
  void SetLingerOnOff(TSocketLingerOnOff value) { LingerOnOff = value; }
  int GetLingerTimeout() const { return LingerTimeout; }
  void SetLingerTimeout(int value) { LingerTimeout = value; }
  TSocketKeepAliveOnOff GetKeepAliveOnOff() const { return KeepAliveOnOff; }
  void SetKeepAliveOnOff(TSocketKeepAliveOnOff value) { KeepAliveOnOff = value; }
  uint32_t GetKeepAliveTime() const { return KeepAliveTime; }
  void SetKeepAliveTime(uint32_t value) { KeepAliveTime = value; }
  uint32_t GetKeepAliveInterval() const { return KeepAliveInterval; }
  void SetKeepAliveInterval(uint32_t value) { KeepAliveInterval = value; }
  int GetListenBacklog() const { return ListenBacklog; }
  // Read when Listen opens a stream socket; a later change does not reach a socket that is already
  // listening.
  void SetListenBacklog(int value) { ListenBacklog = value; }
  bool GetReuseAddr() const { return ReuseAddr; }
  // Listen applies this to datagram sockets alone; a listening stream socket is bound without it.
  void SetReuseAddr(bool value) { ReuseAddr = value; }
  bool GetMultiCast() const { return MultiCast; }
  void SetMultiCast(bool value) { MultiCast = value; }
  const std::string& GetMultiCastAddrStr() const { return MultiCastAddrStr; }
  // Listen converts this with inet_addr, so it must be a dotted IPv4 address and not a host name.
  void SetMultiCastAddrStr(const std::string& value) { MultiCastAddrStr = value; }
  int GetMultiCastIpTTL() const { return MultiCastIpTTL; }
  void SetMultiCastIpTTL(int value) { MultiCastIpTTL = value; }
  int GetFlushTimeout() const { return FlushTimeout; }
  void SetFlushTimeout(int value) { FlushTimeout = value; }
  bool GetMultiThreaded() const { return MultiThreaded; }
  void SetMultiThreaded(bool value) { MultiThreaded = value; }

  TNetLogger* GetNetLogger() const { return NetLogger; }
  virtual void SetNetLogger(TNetLogger* value);
  virtual bool LogEnabled(TLogOption option) const;
  virtual void WriteLog(TLogOption option, const std::string& text);

  const std::string& GetLookupResult() const { return LookupResult; }
  // The list stays the property of the socket and is cleared when the next look-up starts, so copy
  // whatever must outlast that.
  TStrings* GetLookupResults() const { return LookupResults.get(); }

  // Operations.
  virtual void Connect();
  virtual void Close();
  virtual void CloseLater();
  virtual void Abort();
  virtual void Flush();
  virtual void WaitUntilClosed();
  virtual void Shutdown(int how);
  virtual void Pause();
  virtual void Resume();
  virtual int Send(const void* data, int length);
  virtual int SendText(const std::string& text);
  virtual int SendByte(uint8_t value);
  virtual int SendTo(const sockaddr_in& dest, const void* data, int length);
  virtual int Receive(void* buffer, int size);
  virtual std::string ReceiveText();
  virtual int ReceiveFrom(void* buffer, int size, sockaddr_in& from);
  virtual int PendingCount();
  // Queues without starting the transmission.
  virtual void QueueData(const void* data, int length);
  void QueueText(const std::string& text) { QueueData(text.data(), int(text.size())); }

  // Server side and lookups.
  virtual void Listen();
  // Returns the new connection's handle, or NoSocket on failure. This object goes on listening;
  // the handle can be given to another socket object through Dup.
  virtual SOCKET Accept();
  // Adopts a handle that is already connected. Once it is stored in HSocket this object manages
  // it, so the caller should no longer close it.
  virtual void Dup(SOCKET handle);
  // Usually returns before the answer is known. For a dotted address or an empty name the done
  // event is triggered inside the call, so a caller must be ready for it before the call returns.
  virtual void DnsLookup(const std::string& host);
  virtual void ReverseLookup(const std::string& address);
  // Blocks the calling thread until the system answers, and triggers the done event before it
  // returns.
  virtual void ReverseLookupSync(const std::string& address);
  virtual void CancelLookup();
  // Returns the text "error" rather than throwing when there is no peer to name; GetPeerPort,
  // BoundAddr and BoundPort follow the same rule.
  virtual std::string PeerAddr();
  virtual std::string GetPeerPort();
  // The caller sets length to the size of name beforehand, and the system writes back the size
  // used. A socket that is not connected gives -1, the value of SOCKET_ERROR.
  virtual int GetPeerName(sockaddr_in& name, int& length);
  virtual std::string BoundAddr();
  virtual std::string BoundPort();
  virtual int SockName(sockaddr_in& name, int& length);

  void AttachToThread() override;
  void DetachFromThread() override;
  // Unbinds every event, for an owner that is going away.
  virtual void ClearEvents();
  // Posts a message that makes the socket raise inside its dispatch (tests the
  // background-exception road).
  void PostTestException();

  TSessionAvailable OnSessionAvailable;
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TChangeState OnChangeState;
  TDataAvailable OnDataAvailable;
  TDataSent OnDataSent;
  TSendData OnSendData;
  TDnsLookupDone OnDnsLookupDone;
  TNotifyEvent OnError;

protected:
  void BeforeDestruction() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  int MessageCount() const override { return 7; }
  void RegisterMessages() override;
  void UnregisterMessages() override;
  void HandleMessage(TNetMessage& msg) override;
  void HandleBgException(const std::exception& e) override;

  // Virtual, so that a derived class can obtain its window in another way than by allocating one.
  virtual void AttachSocketWindow() { AllocateWindow(); }
  virtual void TryToSend();
  virtual void ResetDefaults();
  virtual void DoClose(bool doShutdown, int error);
  virtual void DoAbort(int error);
  virtual void BindLocal();
  virtual int SendChunk(const uint8_t* data, int length);
  virtual void ReportError(const std::string& text);
  virtual bool TriggerDataAvailable(uint16_t error);
  virtual void TriggerSessionAvailable(uint16_t error);
  virtual void TriggerSessionConnectedEx(uint16_t error);
  virtual void TriggerSessionConnected(uint16_t error);
  virtual void TriggerSessionClosed(uint16_t error);
  virtual void TriggerDataSent(uint16_t error);
  virtual void TriggerChangeState(TSocketState oldState, TSocketState newState);
  // Look-ups pass 0 for success, WSAEINVAL for an empty name, WSAEINTR for a cancelled request,
  // and otherwise the error code that the system reported.
  virtual void TriggerDnsLookupDone(uint16_t error);
  virtual void TriggerError();
  virtual int RecvRaw(void* buffer, int size, int flags);
  virtual int RecvFromRaw(void* buffer, int size, int flags, sockaddr_in& from);
  virtual void HandleConnectEvent(uint16_t error);
  virtual void HandleReadEvent(uint16_t error);
  virtual void HandleWriteEvent(uint16_t error);
  virtual void HandleAcceptEvent(uint16_t error);
  virtual void HandleCloseEvent(uint16_t error);
  // The last step of Dup, reached when the handle is set up and its events are selected. An
  // override can do work of its own before the state becomes wsConnected.
  virtual void DupDone();

  void AssignText(std::string& field, bool& assigned, bool& resolved, const std::string& value, const char* what);
  // False when a handler of the change freed the socket.
  bool SetState(TSocketState newState);
  void WinsockFailure(const std::string& operation);
  void ReceiveLoop(uint16_t error, TWSocketOptions options);
  void ClearSendBuffer();
  void ApplyLinger();
  void ApplyKeepAlive();
  void ReadSocketBufferSizes();
  void HandleSelectMessage(const TNetMessage& msg);
  void HandleHostByName(const TNetMessage& msg);
  void HandleHostByAddr(const TNetMessage& msg);
  // Frees the buffer of a cancelled look-up whose reply this is; false when it is none.
  bool CancelledLookupAnswered(const TNetMessage& msg);
  // With names true it collects the host name and its aliases, for a reverse look-up; with names
  // false it collects the addresses.
  void FillLookupFromHostent(const hostent* h, bool names);
  void PostWriteEvent();

  // Addressing state.
  std::string Addr, Port, Proto = "tcp", LocalAddr = "0.0.0.0", LocalPort = "0";
  // For each field, Assigned says that a value was given and Resolved that its binary form is
  // already in SockAddr or the matching number. Listen refuses an unassigned field and skips the
  // look-up of a resolved one, so a new text must reset Resolved.
  bool AddrAssigned = false, AddrResolved = false;
  bool PortAssigned = false, PortResolved = false;
  // Starts true because Proto already has the default "tcp"; Listen therefore accepts a socket
  // whose protocol was not set explicitly.
  bool ProtoAssigned = true, ProtoResolved = false;
  bool LocalPortResolved = false;
  // Kept in host byte order; htons converts the number when it goes into SockAddr.sin_port.
  uint16_t PortNum = 0, LocalPortNum = 0;
  int ProtoNum = IPPROTO_TCP;
  int SocketFamily = AF_INET;
  int SocketType = SOCK_STREAM;
  sockaddr_in SockAddr{};

  SOCKET HSocket = NoSocket;
  SOCKET LastAcceptedHandle = NoSocket;
  TSocketState State = wsClosed;
  // The events last requested from WSAAsyncSelect. Each such call replaces the earlier selection,
  // so the mask must name every event still wanted.
  long EventMask = 0;
  int CurrentEvent = 0;
  UINT AsyncSelectMsg = 0, HostByNameMsg = 0, HostByAddrMsg = 0, CloseLaterMsg = 0, TestExceptionMsg = 0,
       LineDataMsg = 0;

  std::unique_ptr<TNetBufferHandler> SendChain;
  int BytesQueued = 0;
  bool SendQueueEmpty = true;
  int SendFlagsValue = 0;
  bool ClosedNotified = false;
  bool CloseAfterSend = false;
  int64_t BytesReceived = 0;
  uint64_t RawReadCount = 0;  // bytes taken from the socket itself, for loop progress
  bool BufferFilled = false;
  bool IsPaused = false;

  std::string LookupResult;
  TOwned<TStringList> LookupResults = MakeOwned<TStringList>();
  // Null means that no look-up is running. Otherwise it is the handle that a reply must carry in
  // WParam to be accepted.
  HANDLE LookupHandle = nullptr;
  // The system writes here while a request is pending, so it must not be freed or reused until the
  // reply. CancelLookup moves it away and leaves null, which makes the next look-up allocate a new
  // one.
  std::unique_ptr<char[]> LookupBuffer;
  // The buffers of cancelled look-ups, by handle, each kept until its reply
  // comes: a system whose cancel is only a stub (Wine's) still fills the
  // buffer and posts the reply. A socket freed first leaves them to
  // KeepUnansweredLookups.
  std::vector<std::pair<HANDLE, std::unique_ptr<char[]>>> CancelledLookups;
  // Set when a name reply was handled before DnsLookup had stored its handle. DnsLookup then
  // replays the copy in EarlyReply.
  bool EarlyReplySaved = false;
  TNetMessage EarlyReply{};

  TWSocketOptions ComponentOptions;
  TSocketLingerOnOff LingerOnOff = wsLingerOff;
  int LingerTimeout = 0;
  TSocketKeepAliveOnOff KeepAliveOnOff = wsKeepAliveOff;
  uint32_t KeepAliveTime = 0, KeepAliveInterval = 0;
  int ListenBacklog = 5;
  bool ReuseAddr = false;
  bool MultiCast = false;
  std::string MultiCastAddrStr;
  int MultiCastIpTTL = 1;
  int RcvBufSize = 0, SndBufSize = 0;
  int LastError = 0;
  int FlushTimeout = 60;
  bool MultiThreaded = false;
  TNetLogger* NetLogger = nullptr;
  bool Counted = false;
};

}  // namespace sonvelt::net
