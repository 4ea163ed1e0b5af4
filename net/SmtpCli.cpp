/*
 * Runs SMTP requests as a state machine driven by socket events. A request method sets CurrentStep
 * and calls StartCommand, which sends one line and records the accepted codes and an optional
 * follow-up step. HandleReply splits the received data into lines, and JudgeReply compares the
 * code and then runs the follow-up or ends the request through TriggerRequestDone. For a composite
 * request that end starts the next step in RunNextStep; otherwise it posts the message that leads
 * to OnRequestDone. Event handlers may free the client, so code that goes on after an event first
 * checks the alive token or the result of SetState.
 */
#include "net/SmtpCli.h"

#include <algorithm>
#include <cstdlib>

#include "framework/MathUtils.h"
#include "net/Md5.h"
#include "net/NetException.h"
#include "net/Ntlm.h"
#include "net/Sha1.h"

namespace sonvelt::net {
namespace {

// Gives a step its place in StepSet: stepHelo (1) is 2, stepConnect (2) is 4, so the set for a
// plain Open is 6.
uint32_t Bit(TSmtpStep s) { return 1u << unsigned(s); }

// The code of a reply line. No number, or one that is no reply code, is a
// failure of its own, which the 16-bit code of OnRequestDone cannot mistake
// for success (65536 would read 0).
int ReplyCode(const std::string& line, bool& continued) {
  int code = SmtpReplyCode(line, continued);
  return code <= 0 || code > 999 ? 20600 : code;
}

}  // namespace

TCustomSmtpClient::TCustomSmtpClient(TComponent* AOwner) : TNetWndControl(AOwner) {
  Socket = TWSocket::Create(this);
  Socket->OnSessionClosed = Bind(this, &TCustomSmtpClient::HandleSessionClosed);
  // A message goes out in batches of lines: blocks of one segment would take
  // a send call each.
  Socket->SetBufSize(64 * 1024);
  Randomize();
}

TCustomSmtpClient::~TCustomSmtpClient() = default;

// The window is taken once the client is whole, with the message numbers its
// final class asks for.
void TCustomSmtpClient::AfterConstruction() {
  TNetWndControl::AfterConstruction();
  AllocateWindow();
}

void TCustomSmtpClient::BeforeDestruction() {
  // The socket goes with the client; its close must not call back into it.
  Socket->ClearEvents();
  TNetWndControl::BeforeDestruction();
}

void TCustomSmtpClient::RegisterMessages() {
  TNetWndControl::RegisterMessages();
  RequestDoneMsg = TakeMessage();
  NextLineMsg = TakeMessage();
  SpareMsg = TakeMessage();
}

void TCustomSmtpClient::UnregisterMessages() {
  // The numbers go back in the reverse of the order in which they were taken.
  GiveBackMessage(SpareMsg);
  GiveBackMessage(NextLineMsg);
  GiveBackMessage(RequestDoneMsg);
  TNetWndControl::UnregisterMessages();
}

void TCustomSmtpClient::AttachToThread() {
  TNetWndControl::AttachToThread();
  Socket->AttachToThread();
}

void TCustomSmtpClient::DetachFromThread() {
  Socket->DetachFromThread();
  TNetWndControl::DetachFromThread();
}

void TCustomSmtpClient::HandleMessage(TNetMessage& msg) {
  // A handler may free the client and then raise: the token tells, the client cannot.
  auto alive = AliveToken();
  try {
    // The second test keeps a message numbered 0 from matching while no number has been taken.
    // WParam carries the request type and LParam the 16-bit error code posted by
    // TriggerRequestDone.
    if (msg.Msg == RequestDoneMsg && RequestDoneMsg)
      OnRequestDone(this, TSmtpRequest(msg.WParam), uint16_t(msg.LParam & 0xFFFF));
    else if (msg.Msg == NextLineMsg && NextLineMsg)
      SendNextLine();
    else
      TNetWndControl::HandleMessage(msg);
  } catch (const std::exception& e) {
    if (*alive) HandleBgException(e);
  }
}

void TCustomSmtpClient::HandleBgException(const std::exception& e) {
  // The connection is aborted unless the handler clears this. Exceptions from the handler or from
  // Abort stop here, since this already runs while another one is being handled.
  bool canClose = true;
  auto alive = AliveToken();
  if (OnBgException) {
    try {
      OnBgException(this, e, canClose);
    } catch (...) {
    }
  }
  if (canClose && *alive) {
    try {
      Abort();
    } catch (...) {
    }
  }
}

void TCustomSmtpClient::SetContentType(TSmtpContentType value) {
  ContentType = value;
  ContentTypeText = value == smtpHtml ? "text/html" : "text/plain";
}

bool TCustomSmtpClient::SetState(TSmtpState s) {
  // Setting the same state again raises no event and counts as success.
  if (State == s) return true;
  State = s;
  auto alive = AliveToken();
  // State is already the new one here, so the handler sees it through GetState.
  OnStateChange(this);
  return *alive;
}

void TCustomSmtpClient::EnsureReady() {
  // smtpInternalReady is the ready state inside a running request: it lets the next command start
  // while the caller's request is still open.
  if (State != smtpReady && State != smtpInternalReady) throw SmtpException("SMTP component not ready");
}

void TCustomSmtpClient::KeepFirstError() {
  // Later failures leave the first text in place, so it still names the cause when more steps run
  // after it. Connect and StartComposite clear it.
  if (ErrorMessage.empty()) ErrorMessage = LastResponse;
}

void TCustomSmtpClient::TriggerResponse(const std::string& msg) {
  // Each line of an EHLO reply passes here, so the mechanisms add up over the whole reply. A word
  // already listed is not added twice, and the list is updated before OnResponse sees the line.
  if (CurrentStep == stepEhlo)
    for (const std::string& word : SmtpAuthMechanisms(msg))
      if (AuthTypes->IndexOf(word) < 0) AuthTypes->Add(word);
  OnResponse(this, msg);
}

void TCustomSmtpClient::WriteCommand(const std::string& text) {
  auto alive = AliveToken();
  TriggerCommand(text);
  if (*alive) TriggerDisplay("> " + text);
  // The command and display handlers may have freed the client or closed the connection, so both
  // are checked just before sending.
  if (*alive && Socket->GetState() == wsConnected) Socket->SendText(text + "\r\n");
}

void TCustomSmtpClient::StartCommand(TSmtpRequest rq, const std::string& text, std::initializer_list<int> codes,
                                     TNextStep next) {
  EnsureReady();
  if (!Connected) throw SmtpException("SMTP component not connected");
  // A step of a composite request leaves the type alone, so that OnRequestDone reports smtpOpen
  // and not smtpHelo, for example.
  if (!Composite) RequestType = rq;
  OkResponses.assign(codes.begin(), codes.end());
  RequestDoneFlag = false;
  Replying = true;
  Next = next;
  // Everything the reply handling reads is set before the state changes and the text goes out,
  // because handlers run from both calls.
  if (SetState(smtpWaitingResponse)) WriteCommand(text);
}

void TCustomSmtpClient::TriggerRequestDone(uint16_t error) {
  // A request can be ended from two sides, by its reply and by the close of the connection; only
  // the first one counts.
  if (RequestDoneFlag) return;
  RequestDoneFlag = true;
  if (Composite) {
    // In a composite request this is the end of one step only. smtpAbort is left standing because
    // RunNextStep looks for it.
    if (State != smtpAbort && !SetState(smtpInternalReady)) return;
    RunNextStep();
    return;
  }
  if (!SetState(smtpReady)) return;
  Composite = false;
  // Posted rather than called, so OnRequestDone runs from the message loop after the present
  // socket event has unwound. The state is already smtpReady by then.
  PostMessageW(GetHandle(), RequestDoneMsg, WPARAM(RequestType), LPARAM(error));
}

void TCustomSmtpClient::FailRequest(int code, const std::string& response) {
  // Ends a request without a server reply, as if the given text had been received. LastResponse
  // must be set before KeepFirstError, which copies it.
  LastResponse = response;
  StatusCode = code;
  RequestResult = code;
  KeepFirstError();
  TriggerRequestDone(uint16_t(code));
}

// ---- connection ----

void TCustomSmtpClient::Connect() {
  EnsureReady();
  if (Connected) throw SmtpException("SMTP component already connected");
  if (!Composite) RequestType = smtpConnect;
  // A QUIT before must not make this connection's loss read as the end of a QUIT.
  CurrentStep = stepConnect;
  ReplyBuffer.Clear();
  RequestResult = StatusCode = 0;
  // A failure left from an earlier connection would otherwise decide how the loss of this one is
  // reported.
  PendingFailure = 0;
  EsmtpSupported = false;
  ErrorMessage.clear();
  LastResponse.clear();
  RequestDoneFlag = false;
  if (!SetState(smtpDnsLookup)) return;
  Socket->OnDataSent = nullptr;
  Socket->OnDnsLookupDone = Bind(this, &TCustomSmtpClient::HandleLookupDone);
  // From here the request moves through HandleLookupDone and HandleSessionConnected, and ends well
  // only when HandleReply has read a 220 greeting.
  Socket->DnsLookup(Host);
}

void TCustomSmtpClient::HandleLookupDone(TObject*, uint16_t error) {
  // An Abort cancels the look-up: its 10004 ends the request.
  if (State != smtpDnsLookup && State != smtpAbort) return;
  if (error) {
    LastResponse = "500 " + WinsockErrorText(error) + " (Winsock error #" + std::to_string(error) + ")";
    StatusCode = 500;
    KeepFirstError();
    // The result keeps the Winsock code while StatusCode shows 500, so a failed look-up can be
    // told from a refusal by the server.
    RequestResult = error;
    auto alive = AliveToken();
    OnSessionConnected(this, error);
    if (!*alive) return;
    OnSessionClosed(this, error);
    if (*alive) TriggerRequestDone(error);
    return;
  }
  auto alive = AliveToken();
  try {
    Socket->SetAddr(Socket->GetLookupResult());
    Socket->SetLocalAddr(LocalAddr);
    Socket->SetProto("tcp");
    Socket->SetPort(Port);
    Socket->OnSessionConnected = Bind(this, &TCustomSmtpClient::HandleSessionConnected);
    Socket->OnDataAvailable = Bind(this, &TCustomSmtpClient::HandleReply);
    if (!SetState(smtpConnecting)) return;
    Socket->Connect();
  } catch (const Exception& e) {
    if (!*alive) return;
    LastResponse = "500 " + e.ClassName() + ": " + e.GetMessage();
    StatusCode = RequestResult = 500;
    KeepFirstError();
    // The Winsock error is preferred; 500 stands in when the socket has none, as when an exception
    // came from elsewhere.
    TriggerRequestDone(uint16_t(Socket->GetLastError() ? Socket->GetLastError() : 500));
  }
}

void TCustomSmtpClient::HandleSessionConnected(TObject*, uint16_t error) {
  if (error == 0) {
    Connected = true;
    // The request stays open: the server has to send its greeting first.
    SetState(smtpWaitingBanner);
    return;
  }
  LastResponse = "500 " + WinsockErrorText(error) + " (Winsock error #" + std::to_string(error) + ")";
  StatusCode = RequestResult = 500;
  KeepFirstError();
  auto alive = AliveToken();
  // The request ends before the socket is closed. RequestDoneFlag is then set, so a close event
  // that follows does not end it again with 10004.
  TriggerRequestDone(error);
  if (!*alive) return;
  Socket->Close();
  if (*alive) SetState(smtpReady);
}

void TCustomSmtpClient::HandleSessionClosed(TObject*, uint16_t error) {
  Connected = false;
  auto alive = AliveToken();
  OnSessionClosed(this, error);
  if (!*alive) return;
  // A failure recorded beforehand comes first; a close after QUIT is the expected end and gives 0;
  // any other close is a lost connection, 10004.
  uint16_t code = PendingFailure ? PendingFailure : (CurrentStep == stepQuit ? 0 : 10004);
  // A result already present stays. After a 554 greeting it remains 554, which is what RunNextStep
  // takes over for a composite request.
  if (code && !RequestResult) RequestResult = code;
  TriggerRequestDone(code);
}

// ---- replies ----

void TCustomSmtpClient::HandleReply(TObject*, uint16_t error) {
  char buf[TSmtpReplyBuffer::Capacity];
  // No more is received than the buffer has room for, so Append always gets data that fits.
  if (size_t room = ReplyBuffer.Room()) {
    int n = Socket->Receive(buf, int(room));
    if (n > 0) ReplyBuffer.Append(buf, size_t(n));
  }
  // Every handler below may free the client: nothing is touched after that.
  auto alive = AliveToken();
  // One receive may bring several lines or only part of one. Complete lines are handled in turn,
  // and a partial one waits in ReplyBuffer for the next event.
  while (*alive && !ReplyBuffer.Empty()) {
    std::string line;
    TSmtpReplyBuffer::TNext next = ReplyBuffer.NextLine(line);
    if (next == TSmtpReplyBuffer::rlWait) return;
    if (next == TSmtpReplyBuffer::rlTooLong) {
      // A reply line longer than the buffer: the request fails instead of
      // waiting for an end that cannot fit.
      PendingFailure = 500;
      LastResponse = "500 Reply line too long";
      StatusCode = RequestResult = 500;
      KeepFirstError();
      Socket->Abort();
      return;
    }
    LastResponse = line;
    TriggerResponse(LastResponse);
    if (!*alive) return;
    if (State == smtpWaitingBanner) {
      TriggerDisplay("< " + LastResponse);
      if (!*alive) return;
      bool more;
      StatusCode = ReplyCode(LastResponse, more);
      // A greeting may span several lines; only the last one decides.
      if (more) continue;
      if (StatusCode != 220) {
        // The request ends with the close, as a lost connection (10004); a
        // composite request ends with the greeting's code.
        KeepFirstError();
        RequestResult = StatusCode;
        Socket->Close();
        return;
      }
      if (!SetState(smtpConnected)) return;
      // The event is raised after the greeting, when the server is ready for commands, and not
      // already at the TCP connect.
      OnSessionConnected(this, error);
      if (!*alive) return;
      TriggerRequestDone(0);
    } else if (State == smtpWaitingResponse) {
      if (!Replying) throw SmtpException("Program error: FNext is nil");
      JudgeReply();
    } else {
      // Lines that arrive while nothing is awaited are shown and otherwise ignored.
      TriggerDisplay("< " + LastResponse);
    }
  }
}

void TCustomSmtpClient::JudgeReply() {
  auto alive = AliveToken();
  TriggerDisplay("< " + LastResponse);
  if (!*alive) return;
  bool more;
  StatusCode = ReplyCode(LastResponse, more);
  // In a reply of several lines only the last is judged; the earlier ones have already gone
  // through TriggerResponse.
  if (more) return;
  if (!OkResponses.empty()) {
    // RCPT TO accepts 250 and 251, for example; any other code becomes the result, even one below
    // 500.
    if (std::find(OkResponses.begin(), OkResponses.end(), StatusCode) != OkResponses.end()) {
      RequestResult = 0;
    } else {
      RequestResult = StatusCode;
      KeepFirstError();
    }
  } else if (StatusCode < 500) {
    RequestResult = 0;
  } else {
    RequestResult = StatusCode;
    KeepFirstError();
  }
  Replying = false;
  if (Next) {
    TNextStep step = Next;
    // Cleared before the call, because the step may start another command that sets Next again.
    // The step runs after a failure too and must look at RequestResult itself.
    Next = nullptr;
    (this->*step)();
    return;
  }
  // QUIT completes when the server closes the connection.
  if (CurrentStep == stepQuit && Connected) return;
  TriggerRequestDone(uint16_t(RequestResult));
}

// ---- commands ----

std::string TCustomSmtpClient::SignOnName() {
  std::string name = SignOn;
  if (name.empty()) {
    try {
      name = LocalHostName();
    } catch (...) {
      name = "localhost";
    }
  }
  // A space would split the name into two arguments: "my pc" is sent as "my_pc".
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

void TCustomSmtpClient::Helo() {
  CurrentStep = stepHelo;
  StartCommand(smtpHelo, "HELO " + SignOnName(), {250}, nullptr);
}

void TCustomSmtpClient::Ehlo() {
  // The list must be empty before the command goes out, since TriggerResponse fills it from the
  // reply lines.
  AuthTypes->Clear();
  CurrentStep = stepEhlo;
  StartCommand(smtpEhlo, "EHLO " + SignOnName(), {250}, &TCustomSmtpClient::EhloDone);
}

void TCustomSmtpClient::EhloDone() {
  if (RequestResult == 0) EsmtpSupported = true;
  // Without a connection HandleSessionClosed has already ended the request.
  if (Connected) TriggerRequestDone(uint16_t(RequestResult));
}

void TCustomSmtpClient::Vrfy() {
  CurrentStep = stepVrfy;
  StartCommand(smtpVrfy, "VRFY " + HdrTo, {250}, nullptr);
}

void TCustomSmtpClient::MailFrom() {
  std::string name, mailbox;
  // Only the mailbox part goes into the command; the friendly name is left out.
  SplitAddress(FromName, name, mailbox);
  CurrentStep = stepMailFrom;
  StartCommand(smtpMailFrom, "MAIL FROM:<" + mailbox + ">", {250}, nullptr);
}

void TCustomSmtpClient::RcptTo() {
  if (RcptName->GetCount() == 0) throw SmtpException("RcptName list is empty");
  // Marks that no recipient has been sent yet, so SendNextRecipient does not take an older
  // RequestResult for a refusal.
  RcptIndex = -1;
  CurrentStep = stepRcptTo;
  SendNextRecipient();
}

void TCustomSmtpClient::SendNextRecipient() {
  // This step also runs as the follow-up of the previous RCPT TO, whose result is judged first.
  // After a refusal at index 1, srteRetry leaves the index at 1 and sends the same address again,
  // srteIgnore moves on to 2, and srteAbort ends the request.
  if (RcptIndex >= 0 && RequestResult != 0) {
    TSmtpRcptToErrorAction action = srteAbort;
    auto alive = AliveToken();
    OnRcptToError(this, uint16_t(RequestResult), RcptIndex, action);
    if (!*alive) return;
    if (action == srteAbort) {
      TriggerRequestDone(uint16_t(RequestResult));
      return;
    }
    if (action == srteIgnore) ++RcptIndex;
  } else {
    ++RcptIndex;
  }
  if (RcptIndex >= RcptName->GetCount()) {
    RequestResult = 0;
    TriggerRequestDone(0);
    return;
  }
  std::string name, mailbox;
  SplitAddress(RcptName->GetStrings(RcptIndex), name, mailbox);
  // StartCommand refuses smtpWaitingResponse, the state left by the previous reply.
  if (!SetState(smtpInternalReady)) return;
  bool last = RcptIndex + 1 >= RcptName->GetCount();
  StartCommand(smtpRcptTo, "RCPT TO:<" + mailbox + ">", {250, 251},
               last ? nullptr : &TCustomSmtpClient::SendNextRecipient);
}

void TCustomSmtpClient::Quit() {
  // Checked before CurrentStep changes: HandleSessionClosed takes a close under stepQuit for a
  // success.
  EnsureReady();
  CurrentStep = stepQuit;
  if (Connected) {
    StartCommand(smtpQuit, "QUIT", {221}, nullptr);
    return;
  }
  // Without a connection there is nothing to send, and the request ends at once with success.
  if (!Composite) RequestType = smtpQuit;
  RequestDoneFlag = false;
  RequestResult = 0;
  TriggerRequestDone(0);
}

void TCustomSmtpClient::Rset() {
  CurrentStep = stepRset;
  StartCommand(smtpRset, "RSET", {250}, nullptr);
}

void TCustomSmtpClient::Abort() {
  // The state is set before the socket is touched, so that a close event during the abort makes
  // RunNextStep give up the remaining steps with 426.
  if (!SetState(smtpAbort)) return;
  auto alive = AliveToken();
  Socket->Abort();
  if (!*alive) return;
  // The request ended with the socket; none of its steps is left for the next one.
  StepSet = 0;
  Composite = false;
  SetState(smtpReady);
}

// ---- composite requests ----

void TCustomSmtpClient::Open() {
  // Authentication needs the mechanisms that EHLO announces; without it a plain HELO is enough.
  if (AuthType == smtpAuthNone)
    StartComposite(smtpOpen, {stepConnect, stepHelo});
  else
    StartComposite(smtpOpen, {stepConnect, stepEhlo, stepAuth});
}

void TCustomSmtpClient::Mail() { StartComposite(smtpMail, {stepMailFrom, stepRcptTo, stepData}); }

void TCustomSmtpClient::StartComposite(TSmtpRequest rq, std::initializer_list<TSmtpStep> steps) {
  uint32_t set = 0;
  // The list is only a set; RunNextStep decides the order.
  for (TSmtpStep s : steps) set |= Bit(s);
  if (Connected && (set & Bit(stepConnect))) throw SmtpException("SMTP component already connected");
  EnsureReady();
  RequestType = rq;
  RequestResult = 0;
  StepSet = set;
  // Tells RunNextStep that no step has run yet, so there is no result to judge.
  CurrentStep = stepNone;
  CompositeResult = 0;
  Composite = true;
  LastResponse.clear();
  ErrorMessage.clear();
  // A handler of the first steps may free the client.
  auto alive = AliveToken();
  StartingComposite = true;
  try {
    RunNextStep();
  } catch (...) {
    // Refused at once: the request never started.
    if (*alive) {
      StartingComposite = false;
      StepSet = 0;
      Composite = false;
    }
    throw;
  }
  if (*alive) StartingComposite = false;
}

void TCustomSmtpClient::RunNextStep() {
  // An aborted request drops its remaining steps and falls through to the end below with 426.
  if (State == smtpAbort) {
    StepSet = 0;
    CompositeResult = RequestResult = 426;
    ErrorMessage = "426 Operation aborted.";
  } else if (RequestResult != 0 && CurrentStep != stepNone) {
    if (CurrentStep == stepEhlo) {
      // A server without ESMTP still gets HELO; when authentication was asked
      // for, the request then fails instead of reporting a session without it.
      StepSet = Bit(stepHelo);
      if (AuthType != smtpAuthNone) StepSet |= Bit(stepAuth);
    } else {
      CompositeResult = RequestResult;
      // After a failure only a QUIT still in the set is run, unless QUIT itself failed.
      // CompositeResult keeps the failure while that QUIT sets RequestResult anew.
      StepSet = (StepSet & Bit(stepQuit)) && CurrentStep != stepQuit ? Bit(stepQuit) : 0;
    }
  }
  static const TSmtpStep order[] = {stepConnect,  stepHelo,   stepEhlo, stepAuth, stepVrfy,
                                    stepMailFrom, stepRcptTo, stepData, stepQuit};
  for (TSmtpStep s : order) {
    if (!(StepSet & Bit(s))) continue;
    // Removed before the step starts: a step that ends at once comes back into this method through
    // TriggerRequestDone and must find only the steps after it.
    StepSet &= ~Bit(s);
    CurrentStep = s;
    RequestDoneFlag = false;
    auto alive = AliveToken();
    try {
      switch (s) {
        case stepConnect:
          Connect();
          break;
        case stepHelo:
          Helo();
          break;
        case stepEhlo:
          Ehlo();
          break;
        case stepAuth:
          Auth();
          break;
        case stepVrfy:
          Vrfy();
          break;
        case stepMailFrom:
          MailFrom();
          break;
        case stepRcptTo:
          RcptTo();
          break;
        case stepData:
          Data();
          break;
        case stepQuit:
          Quit();
          break;
        default:
          break;
      }
    } catch (const std::exception& e) {
      // Run from a reply, a step that cannot start (Mail without recipients)
      // would be lost in the socket's receive loop: it fails the request.
      if (!*alive || StartingComposite) throw;
      FailRequest(500, "500 " + std::string(e.what()));
    }
    // One step for each call; its end brings control back here for the next.
    return;
  }
  StepSet = 0;
  // With Composite cleared and the flag reset, the call below posts the final message instead of
  // running another step.
  Composite = false;
  RequestDoneFlag = false;
  TriggerRequestDone(uint16_t(CompositeResult));
}

// ---- authentication ----

void TCustomSmtpClient::Auth() {
  if (!EsmtpSupported) {
    // The early failures skip StartCommand, so they set the request type and reset the flag
    // themselves. With the flag still set, FailRequest would not end anything.
    if (!Composite) RequestType = smtpAuth;
    RequestDoneFlag = false;
    FailRequest(500, "500 ESMTP not supported.");
    return;
  }
  CurrentStep = stepAuth;
  AuthMechanism = AuthType;
  AuthAutoSelected = AuthType == smtpAuthAutoSelect;
  if (AuthAutoSelected) {
    auto has = [&](const char* m) { return AuthTypes->IndexOf(m) >= 0; };
    // Later entries override earlier ones; CRAM-MD5 when nothing is announced.
    AuthMechanism = smtpAuthCramMD5;
    for (auto [name, type] : {std::pair{"PLAIN", smtpAuthPlain},
                              {"LOGIN", smtpAuthLogin},
                              {"CRAM-SHA1", smtpAuthCramSha1},
                              {"CRAM-MD5", smtpAuthCramMD5}})
      if (has(name)) AuthMechanism = type;
    // Tested last, so NTLM wins over all the others. A server that announces only PLAIN and LOGIN
    // gets LOGIN from the table above.
    if (has("NTLM") || has("GSSAPI NTLM")) AuthMechanism = smtpAuthNtlm;
  }
  if (AuthMechanism == smtpAuthNone) {
    if (!Composite) RequestType = smtpAuth;
    RequestDoneFlag = false;
    FailRequest(500, "500 No Authentication Type Selected.");
    return;
  }
  AuthStart();
}

void TCustomSmtpClient::AuthStart() {
  // Also entered again by AuthFailed with another mechanism. A first command that expects 334
  // leads to a further exchange; AUTH PLAIN sends everything in one line and expects 235 at once.
  AuthRound = 0;
  switch (AuthMechanism) {
    case smtpAuthPlain:
      // The user name is both the identity and the one authenticated.
      StartCommand(smtpAuth, "AUTH PLAIN " + Base64EncodeText(Username + '\0' + Username + '\0' + Password), {235},
                   &TCustomSmtpClient::AuthPlainDone);
      break;
    case smtpAuthLogin:
      StartCommand(smtpAuth, "AUTH LOGIN", {334}, &TCustomSmtpClient::AuthLoginUser);
      break;
    case smtpAuthCramMD5:
      StartCommand(smtpAuth, "AUTH CRAM-MD5", {334}, &TCustomSmtpClient::AuthCramAnswer);
      break;
    case smtpAuthCramSha1:
      StartCommand(smtpAuth, "AUTH CRAM-SHA1", {334}, &TCustomSmtpClient::AuthCramAnswer);
      break;
    case smtpAuthNtlm:
      StartCommand(smtpAuth, "AUTH NTLM " + NtlmMessage1("", ""), {334}, &TCustomSmtpClient::AuthNtlmAnswer);
      break;
    default:
      FailRequest(500, "500 No Authentication Type Selected.");
  }
}

// A failed first command under auto-select falls back to a simpler mechanism
// on 504; anything else ends the request.
void TCustomSmtpClient::AuthFailed(bool firstCommand) {
  if (AuthAutoSelected && firstCommand && RequestResult == 504) {
    // Each 504 moves one entry down: NTLM, CRAM-MD5, CRAM-SHA1, LOGIN, PLAIN. PLAIN has no
    // successor, so a 504 there falls through and ends the request.
    static const std::pair<TSmtpAuthType, TSmtpAuthType> fallback[] = {{smtpAuthNtlm, smtpAuthCramMD5},
                                                                       {smtpAuthCramMD5, smtpAuthCramSha1},
                                                                       {smtpAuthCramSha1, smtpAuthLogin},
                                                                       {smtpAuthLogin, smtpAuthPlain}};
    for (auto [from, to] : fallback)
      if (AuthMechanism == from) {
        AuthMechanism = to;
        if (SetState(smtpInternalReady)) AuthStart();
        return;
      }
  }
  // Replaces the server's text that KeepFirstError stored; the server's code is still reported
  // below.
  if (AuthAutoSelected && RequestResult != 504) ErrorMessage = "500 Authentication Type could not be determined.";
  TriggerRequestDone(uint16_t(RequestResult));
}

void TCustomSmtpClient::AuthPlainDone() {
  if (RequestResult != 0) return AuthFailed(true);
  TriggerRequestDone(0);
}

void TCustomSmtpClient::AuthFinalDone() {
  // The mechanism was accepted by now, so a refusal here does not lead to another one.
  if (RequestResult != 0) return AuthFailed(false);
  TriggerRequestDone(0);
}

void TCustomSmtpClient::AuthLoginUser() {
  if (RequestResult != 0) return AuthFailed(true);
  // The 334 prompt is not read: the user name is the first answer and the password the second,
  // whatever the server's text says.
  if (!SetState(smtpInternalReady)) return;
  StartCommand(smtpAuth, Base64EncodeText(Username), {334}, &TCustomSmtpClient::AuthLoginPassword);
}

void TCustomSmtpClient::AuthLoginPassword() {
  if (RequestResult != 0) return AuthFailed(false);
  if (!SetState(smtpInternalReady)) return;
  StartCommand(smtpAuth, Base64EncodeText(Password), {235}, &TCustomSmtpClient::AuthFinalDone);
}

void TCustomSmtpClient::AuthCramAnswer() {
  if (RequestResult != 0) return AuthFailed(true);
  bool sha = AuthMechanism == smtpAuthCramSha1;
  // The code and its separator take 4 characters, so a reply this short carries no challenge.
  if (LastResponse.size() <= 4) {
    RequestDoneFlag = false;
    FailRequest(500,
                std::string(sha ? "500 Malformed SHA1 Challege: " : "500 Malformed MD5 Challege: ") + LastResponse);
    return;
  }
  std::string challenge = Base64DecodeText(LastResponse.substr(4));
  // The password is the key and the decoded challenge the text.
  std::string digest = sha ? HmacSha1Text(challenge, Password) : HmacMd5(challenge, Password);
  if (!SetState(smtpInternalReady)) return;
  // The answer is the user name, a space and the digest in lower-case hex, 40 digits for SHA-1,
  // all encoded together.
  StartCommand(smtpAuth, Base64EncodeText(Username + " " + BytesToHexLower(digest)), {235},
               &TCustomSmtpClient::AuthFinalDone);
}

void TCustomSmtpClient::AuthNtlmAnswer() {
  if (RequestResult != 0) return AuthFailed(true);
  // The second message follows the code in the 334 reply. A reply without it gives an info at its
  // default values, and the Msg2Ok test decides on both cases.
  TNTLM_Msg2_Info info = LastResponse.size() > 4 ? NtlmParseMessage2(Trim(LastResponse.substr(4))) : TNTLM_Msg2_Info{};
  if (!info.Msg2Ok) {
    RequestDoneFlag = false;
    FailRequest(500, "500 Malformed NtlmMsg2: " + LastResponse);
    return;
  }
  if (!SetState(smtpInternalReady)) return;
  StartCommand(smtpAuth, NtlmMessage3("", "", Username, info.Challenge, Password), {235},
               &TCustomSmtpClient::AuthFinalDone);
}

}  // namespace sonvelt::net
