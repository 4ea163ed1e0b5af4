/*
 * Runs one HTTP request at a time over an asynchronous socket. StartRequest clears the last
 * response, works out the target and calls Login; from there socket events move the state through
 * look-up, connection, header and body. Turning httpReady is where authentication is judged:
 * SetState either has another round queued or posts the end of the request. Steps that must wait
 * for the running call to unwind go through window messages marked with RequestSerial. Event
 * handlers may free the client, so code that goes on after one checks an AliveToken first.
 */
#include "net/HttpCli.h"

#include <algorithm>

#include "framework/ClassRegistry.h"
#include "framework/Published.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"
#include "net/PublishedFields.h"
#include "net/UrlUtils.h"

namespace sonvelt::net {
namespace {

// The constant exists to run the registration during static initialization.
const bool HttpCliRegistered = (RegisterClass(THttpCli::StaticClass()), true);

// SetState indexes this by the numeric state, so the order has to follow the enum, with
// httpAborting last as the bound tested there.
const char* const kStateNames[] = {"httpReady",       "httpNotConnected",  "httpConnected",
                                   "httpDnsLookup",   "httpDnsLookupDone", "httpWaitingHeader",
                                   "httpWaitingBody", "httpBodyReceived",  "httpWaitingProxyConnect",
                                   "httpClosing",     "httpAborting"};

}  // namespace

SONVELT_PUBLISHED(THttpCli, P) {
  using H = THttpCli;
  const auto Read = [](auto field) { return ReadField<H>(field); };
  const auto Write = [](auto field) { return WriteField<H>(field); };
  const auto text = [&](const char* name, std::string H::*field) { return P.String(name, Read(field), Write(field)); };
  text("URL", &H::URL);
  text("LocalAddr", &H::LocalAddr).Default("0.0.0.0");
  text("Proxy", &H::Proxy);
  text("ProxyPort", &H::ProxyPort).Default("80");
  text("Sender", &H::Sender);
  text("Agent", &H::Agent).Default("Mozilla/4.0 (compatible; Sonvelt)");
  text("Accept", &H::Accept).Default("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  text("AcceptLanguage", &H::AcceptLanguage);
  text("Reference", &H::Reference);
  text("Connection", &H::Connection);
  text("ProxyConnection", &H::ProxyConnection);
  text("Username", &H::Username);
  text("Password", &H::Password);
  text("ProxyUsername", &H::ProxyUsername);
  text("ProxyPassword", &H::ProxyPassword);
  P.Boolean("NoCache", Read(&H::NoCache), Write(&H::NoCache)).Default(false);
  P.Float("ModifiedSince", Read(&H::ModifiedSince), Write(&H::ModifiedSince)).Default(0.0);
  text("Cookie", &H::Cookie);
  text("ContentTypePost", &H::ContentTypePost).Default("application/x-www-form-urlencoded");
  text("ContentRangeBegin", &H::ContentRangeBegin);
  text("ContentRangeEnd", &H::ContentRangeEnd);
  P.String("AcceptRanges", &H::GetAcceptRanges, ReadOnlyProperty<H, const std::string&>("AcceptRanges")).Stored(false);
  P.Boolean("MultiThreaded", &H::GetMultiThreaded, &H::SetMultiThreaded).Default(false);
  // Goes through the setter, so a value other than 1.0 or 1.1 raises instead of reaching the
  // request line.
  P.String("RequestVer", &H::GetRequestVer, &H::SetRequestVer).Default("1.0");
  P.Boolean("FollowRelocation", Read(&H::FollowRelocation), Write(&H::FollowRelocation)).Default(true);
  P.Integer("LocationChangeMaxCount", Read(&H::LocationChangeMaxCount), Write(&H::LocationChangeMaxCount)).Default(5);
  P.Integer("LocationChangeCurCount", &H::GetLocationChangeCurCount, ReadOnlyProperty<H, int>("LocationChangeCurCount"))
      .Stored(false);
  const std::vector<std::string> auths{"httpAuthNone", "httpAuthBasic", "httpAuthNtlm"};
  P.Enum("ServerAuth", Read(&H::ServerAuth), Write(&H::ServerAuth), auths).Default(httpAuthNone);
  P.Enum("ProxyAuth", Read(&H::ProxyAuth), Write(&H::ProxyAuth), auths).Default(httpAuthNone);
  P.Integer("BandwidthLimit", Read(&H::BandwidthLimit), Write(&H::BandwidthLimit)).Default(10000);
  P.Integer("BandwidthSampling", Read(&H::BandwidthSampling), Write(&H::BandwidthSampling)).Default(1000);
  P.Set("Options", &H::GetOptions, &H::SetOptions,
        {"httpoNoBasicAuth", "httpoNoNTLMAuth", "httpoBandwidthControl", "httpoEnableContentCoding", "httpoUseQuality"})
      .Default(THttpCliOptions{});
  P.Component("NetLogger", &H::GetNetLogger, &H::SetNetLogger);
  text("SocksServer", &H::SocksServer);
  text("SocksLevel", &H::SocksLevel).Default("5");
  text("SocksPort", &H::SocksPort);
  text("SocksUsercode", &H::SocksUsercode);
  text("SocksPassword", &H::SocksPassword);
  P.Enum("SocksAuthentication", Read(&H::SocksAuthentication), Write(&H::SocksAuthentication),
         {"socksNoAuthentication", "socksAuthenticateUsercode"})
      .Default(socksNoAuthentication);
  // An initializer list has one element type, so the loop takes the events that share a type;
  // others are published singly below.
  for (auto [name, event] : {std::pair{"OnTrace", &H::OnTrace},
                             {"OnSessionConnected", &H::OnSessionConnected},
                             {"OnSessionClosed", &H::OnSessionClosed},
                             {"OnHeaderData", &H::OnHeaderData},
                             {"OnHeaderBegin", &H::OnHeaderBegin},
                             {"OnHeaderEnd", &H::OnHeaderEnd},
                             {"OnRequestHeaderBegin", &H::OnRequestHeaderBegin},
                             {"OnRequestHeaderEnd", &H::OnRequestHeaderEnd},
                             {"OnDocBegin", &H::OnDocBegin},
                             {"OnDocEnd", &H::OnDocEnd},
                             {"OnSendBegin", &H::OnSendBegin},
                             {"OnSendEnd", &H::OnSendEnd},
                             {"OnStateChange", &H::OnStateChange},
                             {"OnLocationChange", &H::OnLocationChange},
                             {"OnDataPush", &H::OnDataPush},
                             {"OnDataPush2", &H::OnDataPush2},
                             {"OnSocketError", &H::OnSocketError}})
    P.Event(name, event);
  P.Event("OnCommand", &H::OnCommand);
  P.Event("OnDocData", &H::OnDocData);
  P.Event("OnSendData", &H::OnSendData);
  P.Event("OnCookie", &H::OnCookie);
  P.Event("OnRequestDone", &H::OnRequestDone);
  P.Event("OnBeforeHeaderSend", &H::OnBeforeHeaderSend);
  P.Event("OnLocationChangeExceeded", &H::OnLocationChangeExceeded);
  P.Event("OnSocksConnected", &H::OnSocksConnected);
  P.Event("OnSocksError", &H::OnSocksError);
  P.Event("OnSocksAuthState", &H::OnSocksAuthState);
}

THttpCli::THttpCli(TComponent* AOwner) : TNetWndControl(AOwner) {
  Socket = TWSocket::Create(this);
  // ContCod gets the address of the ReceiveStream member, so a stream assigned later is seen as
  // well.
  ContCod = std::make_unique<THttpContCodHandler>(&ReceiveStream, THttpWriteEvent(this, &THttpCli::DocumentWrite));
  Socket->OnSessionConnected = Bind(this, &THttpCli::SocketSessionConnected);
  Socket->OnSessionClosed = Bind(this, &THttpCli::SocketSessionClosed);
  Socket->OnDataAvailable = Bind(this, &THttpCli::SocketDataAvailable);
  Socket->OnDataSent = Bind(this, &THttpCli::SocketDataSent);
  Socket->OnDnsLookupDone = Bind(this, &THttpCli::SocketDnsLookupDone);
  Socket->OnSocksConnected = Bind(this, &THttpCli::SocketSocksConnected);
  Socket->OnSocksError = Bind(this, &THttpCli::SocketSocksError);
  Socket->OnSocksAuthState = Bind(this, &THttpCli::SocketSocksAuthState);
  Socket->OnError = Bind(this, &THttpCli::SocketError);
}

THttpCli::~THttpCli() = default;

// The window is taken once the client is whole, with the message numbers its
// final class asks for.
void THttpCli::AfterConstruction() {
  TNetWndControl::AfterConstruction();
  AllocateWindow();
}

void THttpCli::BeforeDestruction() {
  // The socket goes with the client; its close must not call back into it.
  Socket->ClearEvents();
  TNetWndControl::BeforeDestruction();
}

// Unregistering gives the numbers back in the reverse order; a message added here needs its
// counterpart there.
void THttpCli::RegisterMessages() {
  TNetWndControl::RegisterMessages();
  RequestDoneMsg = TakeMessage();
  SetReadyMsg = TakeMessage();
  RestartMsg = TakeMessage();
}

void THttpCli::UnregisterMessages() {
  GiveBackMessage(RestartMsg);
  GiveBackMessage(SetReadyMsg);
  GiveBackMessage(RequestDoneMsg);
  TNetWndControl::UnregisterMessages();
}

void THttpCli::AttachToThread() {
  TNetWndControl::AttachToThread();
  Socket->AttachToThread();
  if (BandwidthTimer && BandwidthTimerWasEnabled) BandwidthTimer->SetEnabled(true);
}

// Notes whether the timer was running, so that AttachToThread starts it again on the new thread
// only in that case.
void THttpCli::DetachFromThread() {
  if (BandwidthTimer) {
    BandwidthTimerWasEnabled = BandwidthTimer->GetEnabled();
    BandwidthTimer->SetEnabled(false);
  }
  Socket->DetachFromThread();
  TNetWndControl::DetachFromThread();
}

// Writes to the socket's log and fires OnTrace. False means that the handler freed the client: the
// caller must return without touching a member.
bool THttpCli::Trace(const std::string& text, TLogOption option) {
  if (Socket->LogEnabled(option)) Socket->WriteLog(option, text);
  if (!OnTrace) return true;
  auto alive = AliveToken();
  OnTrace(this);
  return *alive;
}

// The serial lets HandleMessage recognize a message posted for an earlier request.
void THttpCli::PostOwn(UINT msg) { PostMessageW(GetHandle(), msg, 0, LPARAM(RequestSerial)); }

// Login is not called directly because the step runs inside SetState, which still has to rewind
// the streams and clear the response. The posted message lets that finish first. The flag also
// tells Abort that a request is under way although the state is ready.
void THttpCli::QueueRestart() {
  RestartQueued = true;
  PostOwn(RestartMsg);
}

// The kind takes the low byte and the serial the bits above it: serial 5 with kind 2 travels as
// 0x502, which HandleMessage takes apart again.
void THttpCli::PostRequestDone() {
  // The outcome travels with the message: a new request may start before it arrives.
  PostMessageW(GetHandle(), RequestDoneMsg, WPARAM(RequestDoneError), LPARAM((RequestSerial << 8) | RequestType));
}

void THttpCli::HandleMessage(TNetMessage& msg) {
  // A handler may free the client and then raise: the token tells, the client cannot.
  auto alive = AliveToken();
  try {
    // The second test keeps a number that was not taken, and is 0, from matching WM_NULL.
    if (msg.Msg == RequestDoneMsg && RequestDoneMsg) {
      if (!Trace("RequestDone")) return;
      // Set before the handler runs, so that RunRequestBlocking stops waiting even if the handler
      // raises.
      DoneSerial = uint32_t(msg.LParam) >> 8;
      OnRequestDone(this, THttpRequest(msg.LParam & 0xFF), uint16_t(msg.WParam));
    } else if (msg.Msg == SetReadyMsg && SetReadyMsg) {
      // A ready message left over from an earlier request would otherwise end the present one
      // early.
      if (uint32_t(msg.LParam) == RequestSerial) SetState(httpReady);
    } else if (msg.Msg == RestartMsg && RestartMsg) {
      // Abort clears the flag but leaves the message in the queue, so the serial alone would not
      // stop a cancelled restart.
      if (uint32_t(msg.LParam) == RequestSerial && RestartQueued) {
        RestartQueued = false;
        Login();
      }
    } else {
      TNetWndControl::HandleMessage(msg);
    }
  } catch (const std::exception& e) {
    if (*alive) HandleBgException(e);
  }
}

void THttpCli::SetRequestVer(const std::string& value) {
  if (value != "1.0" && value != "1.1") throw EHttpException("Insupported HTTP version", 5);
  RequestVer = value;
}

// ContCod holds the two coding options, so its present values replace the copies in Options.
THttpCliOptions THttpCli::GetOptions() const {
  THttpCliOptions o = Options;
  o.Exclude(httpoEnableContentCoding);
  o.Exclude(httpoUseQuality);
  if (ContCod->GetEnabled()) o.Include(httpoEnableContentCoding);
  if (ContCod->GetUseQuality()) o.Include(httpoUseQuality);
  return o;
}

void THttpCli::SetOptions(THttpCliOptions value) {
  Options = value;
  ContCod->SetEnabled(value.Contains(httpoEnableContentCoding));
  ContCod->SetUseQuality(value.Contains(httpoUseQuality));
}

void THttpCli::SetMultiThreaded(bool value) {
  MultiThreaded = value;
  Socket->SetMultiThreaded(value);
}

// ---- starting ----

void THttpCli::GetAsync() {
  LocationChangeCurCount = 0;
  StartRequest(httpGET);
}

// Serves a new request and each authentication round alike. The authentication states, the target
// and ResponseVersion stay: the next round needs the first two, and SetKeepAliveFor reads the
// last.
void THttpCli::ResetResponse() {
  ReceivedHeader->Clear();
  RequestDoneError = 0;
  DocName.clear();
  StatusCode = 0;
  StatusText.clear();
  ReceivedCount = 0;
  HeaderLineCount = BodyCallCount = 0;
  // Means that no length is known; 0 would say that the body is empty.
  ContentLength = -1;
  ContentType.clear();
  TransferEncoding.clear();
  ContentEncoding.clear();
  SendingBody = false;
  Location = URL;
  AuthHeaders->Clear();
  // A first assumption, which the status line and then a Connection header can change.
  CloseAfterResponse = RequestVer == "1.0";
  InBody = DocStarted = DocFinished = false;
  AfterContinue = false;
  PostSent = 0;
  RcvBuf.clear();
}

// Anything but httpCLOSE needs a ready client. The checks raise before a field is changed, so a
// refused call leaves a running request as it was.
void THttpCli::StartRequest(THttpRequest kind) {
  if (kind != httpCLOSE && State != httpReady) throw EHttpException("HTTP component " + GetName() + " is busy", 1);
  if ((kind == httpPOST || kind == httpPUT) && !PostStream)
    throw EHttpException("HTTP component has nothing to post or put", 2);
  // From here on, ready and restart messages still queued for the request before are stale.
  ++RequestSerial;
  RestartQueued = false;
  if (kind == httpCLOSE) {
    RequestType = httpCLOSE;
    StatusCode = 200;
    StatusText = "OK";
    auto alive = AliveToken();
    SetState(httpClosing);
    if (!*alive) return;
    // A closed socket has no close left to report, so the ready message is posted here; otherwise
    // SessionClosed posts it.
    if (Socket->GetState() == wsClosed)
      PostOwn(SetReadyMsg);
    else
      Socket->CloseLater();
    return;
  }
  RequestType = kind;
  ResetResponse();
  // Working copies, so that credentials in the URL or a changed Connection value apply to this
  // request and leave the properties alone.
  CurrUser = Username;
  CurrPass = Password;
  ConnectionValue = Connection;
  ProxyConnectionValue = ProxyConnection;
  std::string proto, user, pass, host, port, path;
  SplitUrl(WithoutFragment(URL), proto, user, pass, host, port, path);
  Protocol = proto.empty() ? "http" : proto;
  path = RequestPathOf(path);
  HostName = host;
  TargetPort = port.empty() ? "80" : port;
  if (Proxy.empty()) {
    Path = path;
    ConnectHost = host;
    ConnectPort = TargetPort;
  } else {
    Path = Protocol + "://" + host + (port.empty() ? "" : ":" + port) + path;
    std::string pp, pu, ppw, ph, pport, ppath;
    SplitUrl(Proxy, pp, pu, ppw, ph, pport, ppath);
    ConnectHost = ph;
    ConnectPort = pport.empty() ? ProxyPort : pport;
  }
  if (!user.empty()) {
    CurrUser = user;
    CurrPass = pass;
  }
  DeriveDocName();
  // Zeroed first, then armed: a state left by the last request would send its line again. The
  // target must be known by now, because arming asks SameConnection.
  AuthNTLMState = ProxyAuthNTLMState = AuthBasicState = ProxyAuthBasicState = 0;
  ArmPreemptiveAuth();
  auto alive = AliveToken();
  // Login reuses any connected socket without looking at its target, so one that leads elsewhere
  // has to go now.
  if (Socket->GetState() == wsConnected && !SameConnection()) {
    Socket->Abort();
    if (!*alive) return;
  }
  SetState(httpNotConnected);
  if (*alive) Login();
}

// Compares the target of this request with the one noted when the socket was last set up; host
// names are compared without case.
bool THttpCli::SameConnection() const {
  return Socket->GetState() == wsConnected && LowerCase(ConnHost) == LowerCase(ConnectHost) &&
         ConnPort == ConnectPort && ConnProto == Protocol;
}

void THttpCli::DeriveDocName() {
  DocName =
      DocNameOfPath(Proxy.empty() ? Path : Path.substr(std::min(Path.size(), Path.find('/', Path.find("://") + 3))));
}

// Starts the first round and, from the restart message, every authentication round. It puts the
// ordinary close handler back in case another step replaced it.
void THttpCli::Login() {
  if (!Trace("Login " + ConnectHost)) return;
  Socket->OnSessionClosed = Bind(this, &THttpCli::SocketSessionClosed);
  if (Socket->GetState() == wsConnected) {
    // An open connection is reused and the request goes out at once. An NTLM handshake depends on
    // this, as its messages belong to one connection.
    SessionConnected(0);
    return;
  }
  auto alive = AliveToken();
  SetState(httpDnsLookup);
  if (!*alive) return;
  try {
    Socket->SetLocalAddr(LocalAddr);
    Socket->DnsLookup(ConnectHost);
  } catch (const std::exception& e) {
    // Failures on this side take status 404 as well; a RequestDoneError other than 0 tells them
    // from a server's own 404.
    StatusCode = 404;
    StatusText = e.what();
    // A look-up that cannot even start is a failure all the same.
    if (RequestDoneError == 0) RequestDoneError = uint16_t(Socket->GetLastError() ? Socket->GetLastError() : 11001);
    SetState(httpReady);
  }
}

void THttpCli::SocketDnsLookupDone(TObject*, uint16_t error) {
  // An answer that arrives after Abort finds another state and is dropped.
  if (State != httpDnsLookup) return;
  if (error) {
    RequestDoneError = error;
    StatusCode = 404;
    StatusText = "can't resolve hostname to IP address";
    SessionClosed(error);
    return;
  }
  auto alive = AliveToken();
  SetState(httpDnsLookupDone);
  if (!*alive) return;
  Socket->SetAddr(Socket->GetLookupResult());
  Socket->SetLocalAddr(LocalAddr);
  Socket->SetPort(ConnectPort);
  Socket->SetProto("tcp");
  Socket->SetSocksServer(SocksServer);
  Socket->SetSocksPort(SocksPort);
  Socket->SetSocksLevel(SocksLevel);
  Socket->SetSocksUsercode(SocksUsercode);
  Socket->SetSocksPassword(SocksPassword);
  Socket->SetSocksAuthentication(SocksAuthentication);
  // Noted for SameConnection. Doing it before the connection exists is harmless, since that method
  // also asks for a connected socket.
  ConnHost = ConnectHost;
  ConnPort = ConnectPort;
  ConnProto = Protocol;
  if (Protocol != "http") {
    RequestDoneError = uint16_t(Socket->GetLastError() ? Socket->GetLastError() : httperrProtocol);
    StatusCode = 501;
    StatusText = "Protocol \"" + Protocol + "\" not implemented";
    Socket->Close();
    SessionClosed(0);
    return;
  }
  if (!Trace("connect to " + Socket->GetAddr() + "/" + ConnectPort)) return;
  std::string failure;
  try {
    Socket->Connect();
    if (!*alive) return;
    // Connect can fail without raising; the socket's state then shows it.
    if (Socket->GetState() != wsConnecting && Socket->GetState() != wsConnected) failure = "failed";
  } catch (const std::exception&) {
    if (!*alive) return;
    failure = "raised";
  }
  // Only whether the text is empty counts here; the message for the user is built from the
  // socket's error code.
  if (!failure.empty()) {
    int code = Socket->GetLastError() ? Socket->GetLastError() : WSAECONNREFUSED;
    RequestDoneError = uint16_t(code);
    StatusCode = 404;
    StatusText = "can't connect: " + WinsockErrorText(code) + " (Error #" + std::to_string(code) + ")";
    // The end is reported once, below, and not by the socket's close too.
    Socket->OnSessionClosed = nullptr;
    Socket->Close();
    Socket->OnSessionClosed = Bind(this, &THttpCli::SocketSessionClosed);
    SessionClosed(0);
  }
}

void THttpCli::SocketSessionConnected(TObject*, uint16_t error) {
  if (State != httpDnsLookupDone) return;
  SessionConnected(error);
}

// Reached for a new connection and, from Login, for one that is reused. An error is recorded and
// reported, but the state is left alone, so this branch does not end the request.
void THttpCli::SessionConnected(uint16_t error) {
  if (!Trace("SessionConnected")) return;
  if (error) {
    RequestDoneError = error;
    StatusCode = 404;
    StatusText = WinsockErrorText(error) + " (Error #" + std::to_string(error) + ")";
    OnSessionConnected(this);
    return;
  }
  Relocating = false;
  Connected = true;
  // An event handler may free the client: nothing is touched after that.
  auto alive = AliveToken();
  SetState(httpConnected);
  if (!*alive) return;
  OnSessionConnected(this);
  if (!*alive) return;
  SetState(httpWaitingHeader);
  if (!*alive) return;
  RcvBuf.clear();
  // Indexed by the request kind, so the order must follow that enum.
  static const char* const methods[] = {"", "GET", "POST", "PUT", "HEAD", ""};
  try {
    SendRequest(methods[RequestType], RequestVer);
    if (!*alive) return;
    // In the first NTLM round SendRequest has announced a length of 0, so body bytes sent now
    // would be read as the start of another request.
    if ((RequestType == httpPOST || RequestType == httpPUT) && AuthNTLMState != 1 && ProxyAuthNTLMState != 1) {
      OnSendBegin(this);
      if (!*alive) return;
      SendingBody = true;
      SendBodyBlock();
    }
  } catch (const std::exception&) {
    // Closing leads to SessionClosed, which brings the request to its end.
    if (*alive) Socket->Close();
  }
}

// Sends one block; the socket's data-sent event asks for the next, so the stream is not loaded as
// a whole. PostSent counts what was read, which RewindForRestart needs. A read of nothing, or no
// stream, ends the body.
void THttpCli::SendBodyBlock() {
  char block[8192];
  int n = PostStream ? PostStream->Read(block, sizeof block) : 0;
  if (n <= 0) {
    SendingBody = false;
    OnSendEnd(this);
    return;
  }
  PostSent += n;
  auto alive = AliveToken();
  OnSendData(this, block, n);
  if (*alive) Socket->Send(block, n);
}

void THttpCli::SocketDataSent(TObject*, uint16_t) {
  // The event can also come for the header alone; the flag tells whether a body is under way.
  if (SendingBody) SendBodyBlock();
}

// ---- the request header ----

void THttpCli::SendHeaderLine(const std::string& line) {
  // A copy, because the handler may rewrite the line it is given.
  std::string l = line;
  auto alive = AliveToken();
  OnCommand(this, l);
  if (!*alive) return;
  // A line the handler emptied is left out: an empty line inside the header
  // would end it there.
  if (l.empty() && !line.empty()) return;
  // The empty line that ends the header passes the test above because it was empty before the
  // handler saw it.
  Socket->QueueText(l + "\r\n");
}

void THttpCli::SendRequest(const std::string& method, const std::string& version) {
  // Any handler below may free the client: nothing is touched after that.
  auto alive = AliveToken();
  OnRequestHeaderBegin(this);
  if (!*alive) return;
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  // An unset property leaves its line out instead of sending a name without a value.
  auto add = [&](const std::string& name, const std::string& value) {
    if (!value.empty()) lines->Add(name + value);
  };
  lines->Add(method + " " + Path + " HTTP/" + version);
  add("From: ", Sender);
  add("Accept: ", Accept);
  add("Referer: ", Reference);
  add("Connection: ", ConnectionValue);
  add("Accept-Language: ", AcceptLanguage);
  if (RequestType != httpHEAD) add("Accept-Encoding: ", ContCod->HeaderText());
  bool posting = RequestType == httpPOST || RequestType == httpPUT;
  if (posting) add("Content-Type: ", ContentTypePost);
  add("User-Agent: ", Agent);
  // The port is named when it is not 80, as in "h:8080".
  add("Host: ", HostName + (TargetPort == "80" || TargetPort.empty() ? "" : ":" + TargetPort));
  if (NoCache) lines->Add("Pragma: no-cache");
  add("Proxy-Connection: ", ProxyConnectionValue);
  if (posting) {
    // The first NTLM round exists to fetch a challenge, so the body waits for a later round and
    // the length is given as 0.
    bool ntlmFirst = AuthNTLMState == 1 || ProxyAuthNTLMState == 1;
    // Counts from the stream's present position: 1000 bytes at position 100 announce 900, which is
    // what SendBodyBlock will read.
    int64_t size = ntlmFirst || !PostStream ? 0 : PostStream->GetSize() - PostStream->GetPosition();
    lines->Add("Content-Length: " + std::to_string(size));
  }
  // The date is given in GMT, as the header requires.
  if (ModifiedSince != 0) lines->Add("If-Modified-Since: " + RfcDateText(LocalToUTC(ModifiedSince)) + " GMT");
  AddAuthorizationLines(lines.get());
  add("Cookie: ", Cookie);
  if (!ContentRangeBegin.empty() || !ContentRangeEnd.empty()) {
    lines->Add("Range: bytes=" + ContentRangeBegin + "-" + ContentRangeEnd);
    ContentRangeBegin.clear();
    ContentRangeEnd.clear();
  }
  AcceptRanges.clear();
  if (!Trace(std::to_string(lines->GetCount()) + " header lines to send\r\n" + lines->GetText())) return;
  // The handler gets the list itself, so the loop below asks for the count afterwards.
  OnBeforeHeaderSend(this, method, lines.get());
  if (!*alive) return;
  for (int i = 0; i < lines->GetCount(); ++i) {
    SendHeaderLine(lines->GetStrings(i));
    if (!*alive) return;
  }
  OnRequestHeaderEnd(this);
  if (!*alive) return;
  SendHeaderLine("");
  if (!*alive) return;
  // Started before the header leaves, so that the first bytes of the answer are already counted.
  if (GetOptions().Contains(httpoBandwidthControl)) StartBandwidthControl();
  Socket->Send(nullptr, 0);  // the whole header leaves in one piece
  if (*alive) Trace("SendRequest Done");
}

// ---- the response ----

void THttpCli::SocketDataAvailable(TObject*, uint16_t) { HandleSocketData(); }

void THttpCli::HandleSocketData() {
  // Large blocks while data is waiting: each read costs a system call whatever
  // its size; under bandwidth control small ones, to pause in time. The block
  // is set aside while in use, since a handler that pumps messages may bring
  // the next data in first; that then reads into its own.
  bool limited = GetOptions().Contains(httpoBandwidthControl);
  auto alive = AliveToken();
  std::vector<char> block;
  block.swap(RcvBlock);
  block.resize(ReceiveBlockSize);
  // Hands the block back on every way out, exceptions included. A freed client gets nothing, and a
  // client that already holds a block, returned by a nested read, keeps that one.
  struct GiveBack {
    THttpCli* Client;
    std::vector<char>& Block;
    const std::shared_ptr<const bool>& Alive;
    ~GiveBack() {
      if (*Alive && Client->RcvBlock.empty()) Client->RcvBlock.swap(Block);
    }
  } giveBack{this, block, alive};
  int n = Socket->Receive(block.data(), limited ? 8192 : ReceiveBlockSize);
  if (n <= 0) return;
  if (!TraceDump("Data available. Len=" + std::to_string(n))) return;
  // No response is due in these states, so the bytes are announced and not parsed.
  if (State == httpReady || State == httpAborting) {
    OnDataPush(this);
    return;
  }
  if (limited) {
    BandwidthCount += n;
    // The flag keeps the pause single until BandwidthTick or the end of the document lifts it.
    if (BandwidthCount > BandwidthMaxCount && !BandwidthPaused) {
      BandwidthPaused = true;
      Socket->Pause();
    }
  }
  const char* data = block.data();
  size_t len = size_t(n);
  if (RcvBuf.empty() && State == httpWaitingBody && InBody && RequestType != httpHEAD) {
    // Body bytes with nothing held before them go to the document from the block.
    size_t took = TakeBodyBytes(data, len);
    if (!*alive) return;
    if (!InBody) return;  // what follows the document is not ours
    data += took;
    len -= took;
  }
  RcvBuf.append(data, len);
  // Each pass looks at the state again, since the line or block just handled may have moved it:
  // bytes behind the blank line then go to the body branch.
  while (*alive && !RcvBuf.empty()) {
    if (State == httpWaitingHeader) {
      size_t lf = RcvBuf.find('\n');
      if (lf == std::string::npos) {
        if (RcvBuf.size() > MaxHeaderLine) {
          // A header line without end: the response cannot be read.
          RequestDoneError = httperrBadResponse;
          StatusText = "Header line too long";
          RcvBuf.clear();
          Socket->Abort();
        }
        return;
      }
      std::string line = RcvBuf.substr(0, lf);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Removed before the line is handled, because HandleHeaderLine may put the line back at the
      // front of the buffer.
      RcvBuf.erase(0, lf + 1);
      HandleHeaderLine(line);
      continue;
    }
    if (State == httpWaitingBody && InBody) {
      if (RequestType == httpHEAD) {
        RcvBuf.clear();
        Socket->Abort();
        return;
      }
      // Taken out first: finishing the document may start over with a clean buffer.
      std::string held;
      held.swap(RcvBuf);
      size_t took = TakeBodyBytes(held.data(), held.size());
      if (!*alive) return;
      if (!InBody) {
        RcvBuf.clear();  // what follows the document is not ours
        return;
      }
      // Goes in front of anything a nested read has appended meanwhile, which keeps the bytes in
      // order.
      RcvBuf.insert(0, held, took, std::string::npos);
      continue;
    }
    if (State == httpWaitingBody) return;  // a body without handler (HEAD) waits for the close
    OnDataPush(this);
    if (!*alive) return;
    RcvBuf.clear();
  }
}

// Gives the document what belongs to it of the bytes; the count taken.
size_t THttpCli::TakeBodyBytes(const char* data, size_t len) {
  bool chunked = TransferEncoding.find("chunked") != std::string::npos;
  // Chunked coding overrides a Content-Length. Otherwise the count stops at the document's end:
  // with a length of 1000, 900 received and 300 at hand, 100 are taken.
  if (ContentLength >= 0 && !chunked) len = size_t(std::min<int64_t>(int64_t(len), ContentLength - ReceivedCount));
  GetBodyLineNext(data, int(len));
  return len;
}

void THttpCli::HandleHeaderLine(const std::string& line) {
  bool first = HeaderLineCount == 0;
  auto alive = AliveToken();
  // After a 100 response the real header follows, and its begin is not reported again.
  if (first && !AfterContinue) {
    OnHeaderBegin(this);
    if (!*alive) return;
    if (StartsTextCi(line, "<HTML>") || StartsTextCi(line, "<!DOCTYPE")) {
      if (ContentType.empty()) ContentType = "text/html";
      SetState(httpWaitingBody);
      if (!*alive) return;
      OnHeaderEnd(this);
      if (!*alive) return;
      // A page sent without a header: its first line goes back into the buffer as body. The line
      // end is added because HandleSocketData had cut it off.
      InBody = true;
      RcvBuf.insert(0, line + "\n");
      return;
    }
  }
  ++HeaderLineCount;
  if (!line.empty()) {
    ReceivedHeader->Add(line);
    THttpStatusLine status;
    std::string key, value;
    if (first) {
      if (ParseStatusLine(line, status)) {
        ResponseVersion = status.Version;
        // The connection is kept when both sides speak 1.1; a Connection header further down can
        // overrule this either way.
        CloseAfterResponse = !(RequestVer == "1.1" && ResponseVersion == "1.1");
        if (status.HasStatus) {
          StatusCode = status.Status;
          StatusText = status.Reason;
        }
      } else {
        OnDataPush2(this);
        if (!*alive) return;
      }
    } else {
      if (SplitHeaderField(line, key, value)) {
        if (key == "location") {
          if (RequestType == httpPUT || !FollowRelocation)
            Location = value;
          else
            TakeLocation(value);
        } else if (key == "content-length") {
          // An unreadable length counts as none, so a body that is not chunked lasts until the
          // connection closes.
          if (!ParseContentLength(value, ContentLength)) ContentLength = -1;
        } else if (key == "transfer-encoding") {
          TransferEncoding = LowerCase(value);
        } else if (key == "content-range") {
          ParseContentRange(value, ContentRangeBegin, ContentRangeEnd);
        } else if (key == "accept-ranges") {
          AcceptRanges = value;
        } else if (key == "content-type") {
          ContentType = LowerCase(value);
        } else if (key == "www-authenticate" || key == "proxy-authenticate") {
          // Server and proxy offers share one list; the status, 401 or 407, tells whose they are.
          AuthHeaders->Add(value);
        } else if (key == "set-cookie") {
          bool accept = true;
          OnCookie(this, value, accept);
          if (!*alive) return;
        } else if (key == "connection" || key == "proxy-connection") {
          if (LowerCase(value) == "close")
            CloseAfterResponse = true;
          else if (LowerCase(value) == "keep-alive")
            CloseAfterResponse = false;
        } else if (key == "content-encoding") {
          ContentEncoding = value;
        }
      }
    }
    // Fired after the line was evaluated, so the handler finds the fields already updated.
    OnHeaderData(this);
    return;
  }
  if (!Trace("End of header")) return;
  if (StatusCode == 100 && ResponseVersion == "1.1") {
    // The next lines form the real header, status line first.
    ReceivedHeader->Clear();
    HeaderLineCount = 0;
    AfterContinue = true;
    return;
  }
  OnHeaderEnd(this);
  if (!*alive) return;
  bool chunked = TransferEncoding.find("chunked") != std::string::npos;
  // With no length and no chunks, these statuses are taken to have no body; waiting for one would
  // hang on a connection that stays open. A 401 with a length of 50 does have its body read, so
  // that those bytes are not taken for the next response.
  bool noBody = ContentLength == 0 || RequestType == httpHEAD ||
                (ContentLength == -1 && !chunked &&
                 (StatusCode < 200 || StatusCode == 204 || StatusCode == 301 || StatusCode == 302 ||
                  StatusCode == 304 || StatusCode == 401 || StatusCode == 407));
  if (noBody) {
    SetState(RequestType == httpHEAD ? httpWaitingBody : httpBodyReceived);
    if (!*alive) return;
    DocFinished = true;
    DocumentComplete();
    return;
  }
  if (ContentType == "text/html") {
    // The name follows the content: "run.exe" that delivers HTML becomes "run.htm" and "index"
    // becomes "index.htm", while "a.php" stays as it is.
    size_t dot = DocName.rfind('.');
    std::string ext = dot == std::string::npos ? "" : LowerCase(DocName.substr(dot + 1));
    if (dot == std::string::npos)
      DocName += ".htm";
    else if (ext == "exe")
      DocName = DocName.substr(0, dot) + ".htm";
  }
  SetState(httpWaitingBody);
  if (!*alive) return;
  InBody = true;
}

void THttpCli::DocumentWrite(const void* buffer, int count) { OnDocData(this, buffer, count); }

void THttpCli::GetBodyLineNext(const char* data, int len) {
  if (!TraceDump("GetBodyLineNext begin")) return;
  auto alive = AliveToken();
  ReadBody(data, len);
  // Every way out of the body reader is logged, unless a handler freed the client.
  if (*alive) TraceDump("GetBodyLineNext end");
}

void THttpCli::ReadBody(const char* data, int len) {
  auto alive = AliveToken();
  // The first block opens the document; FinishDocument and SessionClosed put the count back to 0.
  // An empty body therefore fires no OnDocBegin.
  if (BodyCallCount++ == 0) {
    Chunks.Reset();
    DocStarted = true;
    if (!Trace("DocBegin")) return;
    OnDocBegin(this);
    if (!*alive) return;
    ContCod->Prepare(ContentEncoding);
    // Where this response starts in the stream, so that a restart can cut off the page that came
    // with a refusal.
    ReceiveStreamStart = ReceiveStream ? ReceiveStream->GetSize() : 0;
  }
  if (TransferEncoding.find("chunked") == std::string::npos) {
    ContCod->WriteInput(data, len);
    if (!*alive) return;
    ReceivedCount += len;
    // ReceivedCount holds bytes as they came, before any content decoding, which is also what
    // Content-Length measures.
    if (ContentLength >= 0 && ReceivedCount >= ContentLength) {
      if (!Trace("End of document")) return;
      FinishDocument();
      if (*alive) DocumentComplete();
    }
    return;
  }
  size_t pos = 0;
  // The decoder keeps its place between calls, so a size line or a chunk may be split over two
  // reads. The test of InBody ends the loop once something else has ended the body.
  while (InBody) {
    const char* span = nullptr;
    size_t n = 0;
    switch (Chunks.Next(data, size_t(len), pos, span, n)) {
      case THttpChunkDecoder::csNeedMore:
        return;
      case THttpChunkDecoder::csSize:
        if (!TraceDump("ChunkLength = " + std::to_string(Chunks.Size()))) return;
        break;
      case THttpChunkDecoder::csData:
        ContCod->WriteInput(span, int(n));
        if (!*alive) return;
        ReceivedCount += int64_t(n);
        break;
      case THttpChunkDecoder::csBadSize:
        // More hex digits than any real chunk needs: the size is refused.
        RequestDoneError = httperrBadResponse;
        StatusText = "Chunk size too long";
        InBody = false;
        // The error is set before this, because SessionClosed keeps the first error and would
        // otherwise report a truncated response.
        Socket->Abort();
        return;
      case THttpChunkDecoder::csDone:
        if (!Trace("httpChunkDone, end of document")) return;
        FinishDocument();
        if (*alive) DocumentComplete();
        return;
    }
  }
}

// The flags change before any handler runs, so that a close arriving inside one is not taken for a
// truncated body. ContCod is completed ahead of OnDocEnd, where the document counts as finished.
void THttpCli::FinishDocument() {
  BodyCallCount = 0;
  InBody = false;
  DocFinished = true;
  auto alive = AliveToken();
  SetState(httpBodyReceived);
  if (!*alive) return;
  StopBandwidthTimer();
  ContCod->Complete();
  if (!Trace("DocEnd")) return;
  OnDocEnd(this);
}

// A redirect goes first. Otherwise the request turns ready through the socket's close or through a
// posted message; neither happens inside this call, so the reading loop above can unwind first.
void THttpCli::DocumentComplete() {
  if (Relocating)
    StartRelocation();
  else if (CloseAfterResponse)
    Socket->CloseLater();
  else
    PostOwn(SetReadyMsg);
}

void THttpCli::SocketSessionClosed(TObject*, uint16_t error) { SessionClosed(error); }

// Comes from the socket's event and also directly from failed look-ups, failed connects and Abort.
// The first error is kept; without one, the state and the document flags decide whether the
// response was cut short.
void THttpCli::SessionClosed(uint16_t error) {
  if (!Trace("SessionClosed Error: " + std::to_string(error))) return;
  if (error && !RequestDoneError) RequestDoneError = error;
  Connected = false;
  auto alive = AliveToken();
  bool chunked = TransferEncoding.find("chunked") != std::string::npos;
  if (State == httpWaitingHeader) {
    if (HeaderLineCount > 0) OnHeaderEnd(this);
    if (!*alive) return;
    // The connection ended before the response did.
    if (!RequestDoneError) RequestDoneError = httperrTruncated;
  } else if (DocStarted && !DocFinished) {
    StopBandwidthTimer();
    // A chunked body that lacks only its trailer's end is whole.
    bool whole = chunked ? Chunks.LastChunkSeen() : ContentLength < 0;
    // Had all bytes of a known length arrived, DocFinished would be set, so getting here with a
    // length means that some are missing. With neither a length nor chunks the close is the
    // regular end.
    if (!whole && !RequestDoneError) RequestDoneError = httperrTruncated;
    BodyCallCount = 0;
    InBody = false;
    DocFinished = true;
    ContCod->Complete();
    OnDocEnd(this);
    if (!*alive) return;
  } else if (State == httpWaitingBody && InBody && !DocStarted && (ContentLength > 0 || chunked)) {
    // The header promised a body and not one byte of it came.
    if (!RequestDoneError) RequestDoneError = httperrTruncated;
  }
  // On the way to a new location the close is a step of the request, not its end, unless it failed
  // or was aborted.
  if (Relocating && State != httpAborting && !RequestDoneError) {
    RelocationClosed(this, error);
    return;
  }
  OnSessionClosed(this);
  if (*alive && State != httpReady) PostOwn(SetReadyMsg);
}

// Setting the same state again does nothing, so handlers see real changes. Turning ready is not
// yet the end of a request: NTLM, then Basic, may take another round, and RequestDone is posted
// when neither does.
void THttpCli::SetState(THttpClientState s) {
  if (s == State) return;
  State = s;
  if (!Trace(std::string("State = ") + (unsigned(s) <= httpAborting ? kStateNames[s] : "INVALID STATE"))) return;
  auto alive = AliveToken();
  OnStateChange(this);
  if (!*alive || s != httpReady) return;
  // The states are brought up to date first, because the steps below raise on an accepted state
  // that was refused and does not yet show it.
  UpdateNTLMStates();
  UpdateBasicStates();
  bool restart = false;
  bool started = PrepareNTLMAuth(restart);
  if (!*alive) return;
  if (!started && !PrepareBasicAuth(restart)) {
    PostRequestDone();
    return;
  }
  if (!*alive) return;
  if (StatusCode == 401) {
    // A 401 shows that the proxy let the request through. If the connection now closes, the
    // accepted proxy authentication is lost with it and has to be sent again on the next one.
    if (CloseAfterResponse) {
      if (ProxyAuthNTLMState == 4)
        ProxyAuthNTLMState = 1;
      else if (ProxyAuthBasicState == 2)
        ProxyAuthBasicState = 1;
    } else {
      if (ProxyAuthNTLMState < 4)
        ProxyAuthNTLMState = 0;
      else if (ProxyAuthBasicState < 2)
        ProxyAuthBasicState = 0;
    }
  }
  // Runs before the queued Login, since that waits for its message.
  if (restart) RewindForRestart();
}

void THttpCli::RewindForRestart() {
  if (ReceiveStream) ReceiveStream->SetSize(ReceiveStreamStart);
  // Goes back by what was read: at position 900 with 800 sent it returns to 100, where the request
  // had begun. This has to come before ResetResponse, which zeroes PostSent.
  if (PostStream) PostStream->SetPosition(std::max<int64_t>(0, PostStream->GetPosition() - PostSent));
  // ResetResponse clears the name, and Login does not derive it again.
  std::string keepDoc = DocName;
  ResetResponse();
  DocName = keepDoc;
}

void THttpCli::Abort() {
  auto alive = AliveToken();
  // Between the steps of a redirect or an authentication the client is ready
  // while the request goes on: a queued restart is a request under way.
  if (State != httpReady || RestartQueued) {
    THttpClientState was = State;
    SetState(httpAborting);
    if (!*alive) return;
    try {
      Socket->CancelLookup();
    } catch (...) {
    }
    if (!*alive) return;
    StatusCode = 404;
    StatusText = "Connection aborted on request";
    RequestDoneError = httperrAborted;
    Relocating = false;
    RestartQueued = false;
    // A connection closing for a redirect must not lead to the new location.
    Socket->OnSessionClosed = Bind(this, &THttpCli::SocketSessionClosed);
    // During a look-up there is no connection whose close would report the end, so it is reported
    // directly.
    if (was == httpDnsLookup)
      SessionClosed(httperrAborted);
    else
      Socket->Abort();
    if (!*alive) return;
    State = httpAborting;  // SessionClosed may not change the outcome
    // Posts the end of the request with the error set above; the 404 keeps SetState from trying to
    // authenticate.
    SetState(httpReady);
    return;
  }
  SetState(httpAborting);
  if (!*alive) return;
  if (Socket->GetState() != wsClosed) {
    Socket->Abort();
    if (!*alive) return;
  }
  StatusCode = 200;
  StatusText = "OK";
  RequestDoneError = 0;
  // Assigned directly, since SetState would judge authentication and post an end; with no request
  // running, both events are fired here at once.
  State = httpReady;
  OnStateChange(this);
  if (*alive) OnRequestDone(this, RequestType, 0);
}

// Progress depends on window messages, so the wait has to pump them. Handlers therefore run inside
// this call and may free the client.
void THttpCli::RunRequestBlocking(THttpRequest kind) {
  auto alive = AliveToken();
  StartRequest(kind);
  if (!*alive) return;
  // Kept apart because a handler that starts another request raises RequestSerial.
  uint32_t mine = RequestSerial;
  // Until this request's done message has been delivered: the state passes
  // through ready between the steps of an authentication.
  while (DoneSerial != mine) {
    if (MultiThreaded) {
      Socket->PumpMessages();
      Sleep(0);
    } else {
      // Waits a second at most, so that termination is noticed even when no message comes.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, 0x1C5);
      PumpPending();
    }
    if (!*alive) return;
    if (IsTerminating()) {
      Abort();
      if (!*alive) return;
      // A request that was still running has status 404 from Abort, which raises below.
      break;
    }
  }
  // A refused authentication is left for the caller to see in StatusCode; failures to resolve or
  // connect carry 404 and raise too.
  if (StatusCode > 399 && StatusCode != 401 && StatusCode != 407)
    throw EHttpException(StatusText, uint16_t(StatusCode));
}

// ---- pass-through of socket events ----

void THttpCli::SocketSocksConnected(TObject*, uint16_t error) { OnSocksConnected(this, error); }
void THttpCli::SocketSocksError(TObject*, int error, const std::string& msg) { OnSocksError(this, error, msg); }
void THttpCli::SocketSocksAuthState(TObject*, TSocksAuthState state) { OnSocksAuthState(this, state); }
void THttpCli::SocketError(TObject*) { OnSocketError(this); }

// ---- bandwidth ----

void THttpCli::StartBandwidthControl() {
  if (!BandwidthTimer) BandwidthTimer = TNetTimer::Create(this);
  BandwidthTimer->SetEnabled(false);
  BandwidthTimer->SetInterval(BandwidthSampling);
  BandwidthTimer->SetOnTimer(Bind(this, &THttpCli::BandwidthTick));
  BandwidthTimer->SetEnabled(true);
  // Scales the limit per second to the timer's interval: 10000 bytes sampled every 500 ms allow
  // 5000 per tick.
  BandwidthMaxCount = int64_t(BandwidthLimit) * int64_t(BandwidthSampling) / 1000;
  BandwidthCount = 0;
  BandwidthPaused = false;
  TWSocketOptions o = Socket->GetComponentOptions();
  o.Include(wsoNoReceiveLoop);
  Socket->SetComponentOptions(o);
}

// Once the timer is off no tick would wake a paused socket, so it is resumed here.
void THttpCli::StopBandwidthTimer() {
  if (BandwidthTimer) BandwidthTimer->SetEnabled(false);
  if (BandwidthPaused) {
    BandwidthPaused = false;
    Socket->Resume();
  }
}

void THttpCli::BandwidthTick(TObject*) {
  if (BandwidthPaused) {
    BandwidthPaused = false;
    // Carries the excess into the next interval: 14000 received against 10000 allowed leaves 4000
    // already counted.
    BandwidthCount -= BandwidthMaxCount;
    Socket->Resume();
  } else {
    BandwidthCount = 0;
  }
}

}  // namespace sonvelt::net
