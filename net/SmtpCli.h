// The SMTP client: each request (connect, HELO, EHLO, AUTH, MAIL FROM, RCPT TO,
// DATA, QUIT, RSET, VRFY and the composite Open and Mail) starts with a call
// and ends with OnRequestDone from the message loop. TSmtpCli adds the message
// text in a chosen transfer encoding and file attachments.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/Delegate.h"
#include "net/LineWSocket.h"
#include "net/MimeUtils.h"
#include "net/SmtpReply.h"

namespace sonvelt::net {

// A new command can start only in smtpReady or smtpInternalReady. A connect goes from
// smtpDnsLookup through smtpConnecting and smtpWaitingBanner to smtpConnected, and back to
// smtpReady when the request ends; between the steps of a composite request the state is
// smtpInternalReady.
enum TSmtpState {
  smtpReady,
  smtpDnsLookup,
  smtpConnecting,
  smtpConnected,
  smtpInternalReady,
  smtpWaitingBanner,
  smtpWaitingResponse,
  smtpAbort
};
// The value travels in the posted message and reaches OnRequestDone as RqType. A composite request
// reports its own type, not those of its steps.
enum TSmtpRequest {
  smtpConnect,
  smtpHelo,
  smtpMailFrom,
  smtpVrfy,
  smtpRcptTo,
  smtpData,
  smtpQuit,
  smtpRset,
  smtpOpen,
  smtpMail,
  smtpEhlo,
  smtpAuth,
  smtpCustom
};
// smtpAuthNone makes Open greet with HELO and skip authentication. smtpAuthAutoSelect picks from
// the mechanisms announced in the EHLO reply.
enum TSmtpAuthType {
  smtpAuthNone,
  smtpAuthPlain,
  smtpAuthLogin,
  smtpAuthCramMD5,
  smtpAuthCramSha1,
  smtpAuthNtlm,
  smtpAuthAutoSelect
};
// The values are bit numbers in the 32-bit StepSet, so they must stay distinct and below 32. They
// do not give the order of running: stepHelo is lower than stepConnect, yet the connect comes
// first.
enum TSmtpStep {
  stepNone = 0,
  stepHelo = 1,
  stepConnect,
  stepMailFrom,
  stepRcptTo,
  stepData,
  stepVrfy,
  stepQuit,
  stepRset,
  stepEhlo,
  stepAuth
};
// What to do about a refused recipient: end the request, send the same address again, or go on to
// the next. The action is srteAbort unless the handler changes it.
enum TSmtpRcptToErrorAction { srteAbort, srteRetry, srteIgnore };
enum TSmtpPriority {
  smtpPriorityNone,
  smtpPriorityHighest,
  smtpPriorityHigh,
  smtpPriorityNormal,
  smtpPriorityLow,
  smtpPriorityLowest
};
enum TSmtpContentType { smtpHtml, smtpPlainText };
enum TSmtpDefaultEncoding { smtpEnc7bit, smtpEnc8bit, smtpEncQuotedPrintable, smtpEncBase64 };
enum TSmtpSendMode { smtpToSocket, smtpToStream, smtpCopyToStream };
// Held in an int, so that any value cast into it is defined: one outside the
// list reads back as smtpShareDenyWrite.
enum TSmtpShareMode : int {
  smtpShareCompat,
  smtpShareExclusive,
  smtpShareDenyWrite,
  smtpShareDenyRead,
  smtpShareDenyNone
};
enum TSmtpBeforeOpenFileAction { smtpBeforeOpenFileNone, smtpBeforeOpenFileNext, smtpBeforeOpenFileAbort };
enum TSmtpAfterOpenFileAction {
  smtpAfterOpenFileNone,
  smtpAfterOpenFileNext,
  smtpAfterOpenFileRetry,
  smtpAfterOpenFileAbort
};

using TSmtpDisplay = TDelegate<void(TObject* Sender, const std::string& Msg)>;
using TSmtpRequestDone = TDelegate<void(TObject* Sender, TSmtpRequest RqType, uint16_t ErrorCode)>;
using TSmtpRcptToErrorEvent =
    TDelegate<void(TObject* Sender, uint16_t ErrorCode, int RcptNameIdx, TSmtpRcptToErrorAction& Action)>;
// The handler writes the next body line into MsgLine (at most MaxLen bytes).
using TSmtpGetDataEvent = TDelegate<void(TObject* Sender, int LineNum, std::string& MsgLine, int MaxLen, bool& More)>;
using TSmtpHeaderLineEvent = TDelegate<void(TObject* Sender, std::string& Msg)>;
using TSmtpProcessHeaderEvent = TDelegate<void(TObject* Sender, TStrings* HdrLines)>;
using TSmtpAttachmentContentType =
    TDelegate<void(TObject* Sender, int FileNumber, const std::string& FileName, std::string& ContentType)>;
using TSmtpAttachHeader =
    TDelegate<void(TObject* Sender, int FileNumber, const std::string& FileName, TStrings* HdrLines)>;
using TSmtpBeforeFileOpenEvent =
    TDelegate<void(TObject* Sender, int Idx, const std::string& FileName, TSmtpBeforeOpenFileAction& Action)>;
using TSmtpAfterFileOpenEvent = TDelegate<void(TObject* Sender, int Idx, const std::string& FileName,
                                               const std::exception* E, TSmtpAfterOpenFileAction& Action)>;

// The characters RFC 2047 words must encode in address headers.
constexpr TCharSet SmtpSpecials = "\"(),.:;<>@[]\\";

// Handles one request at a time. A call made while another request runs raises SmtpException, and
// the outcome of an accepted one comes later through OnRequestDone. Handlers may free the client,
// so methods that raise events must not touch members afterwards without checking that it still
// exists.
class TCustomSmtpClient : public TNetWndControl {
  SONVELT_CLASS(TCustomSmtpClient, TNetWndControl)
public:
  explicit TCustomSmtpClient(TComponent* AOwner);
  ~TCustomSmtpClient() override;

  // Raises SmtpException when already connected. The request ends after the server's greeting, not
  // at the TCP connect.
  virtual void Connect();
  virtual void Helo();
  virtual void Ehlo();
  // Needs a successful EHLO on this connection; otherwise the request ends with 500 and nothing is
  // sent.
  virtual void Auth();
  virtual void Vrfy();
  virtual void MailFrom();
  // Sends one command for each entry of RcptName and raises SmtpException when the list is empty.
  virtual void RcptTo();
  virtual void Data();
  // Succeeds at once without a connection; otherwise it ends when the server closes the
  // connection.
  virtual void Quit();
  virtual void Rset();
  // Leaves the client in smtpReady, with no steps of a composite request pending.
  virtual void Abort();
  virtual void Open();
  // Sends the sender, the recipients and the data over a connection that must already be open.
  virtual void Mail();

  // Settings.
  std::string Host, LocalAddr = "0.0.0.0", Port = "smtp", SignOn, Username, Password, FromName;
  // Read when Open and Auth are called, so it has to be set before them.
  TSmtpAuthType AuthType = smtpAuthNone;
  std::string HdrFrom, HdrTo, HdrCc, HdrReplyTo, HdrReturnPath, HdrSubject, HdrSender;
  TSmtpPriority HdrPriority = smtpPriorityNone;
  std::string CharSet = "iso-8859-1";
  bool ConfirmReceipt = false, OwnHeaders = false;
  TSmtpSendMode SendMode = smtpToSocket;
  TSmtpDefaultEncoding DefaultEncoding = smtpEnc7bit;
  bool Allow8bitChars = true, FoldHeaders = false, WrapMessageText = false;
  // The lists are the client's own; setting copies the lines.
  TStrings* GetRcptName() const { return RcptName.get(); }
  void SetRcptName(TStrings* value) { RcptName->Assign(value); }
  TStrings* GetMailMessage() const { return MailMessage.get(); }
  void SetMailMessage(TStrings* value) { MailMessage->Assign(value); }

  TSmtpContentType GetContentType() const { return ContentType; }
  virtual void SetContentType(TSmtpContentType value);
  TSmtpState GetState() const { return State; }
  // The text of the first failure, while GetLastResponse gives the latest line, which may belong
  // to a later step.
  const std::string& GetErrorMessage() const { return ErrorMessage; }
  const std::string& GetLastResponse() const { return LastResponse; }
  // The code of the latest reply line, 500 for several local failures, or 20600 when a line had no
  // usable code.
  int GetStatusCode() const { return StatusCode; }
  // Filled from the latest EHLO reply and emptied when the next EHLO starts.
  TStrings* GetAuthTypes() const { return AuthTypes.get(); }
  const std::string& GetMessageId() const { return MessageId; }
  bool GetConnected() const { return Connected; }
  TWSocket* GetCtrlSocket() const { return Socket; }

  TSmtpDisplay OnDisplay, OnCommand, OnResponse;
  TSmtpRcptToErrorEvent OnRcptToError;
  TSmtpRequestDone OnRequestDone;
  TSessionConnected OnSessionConnected;
  TSessionClosed OnSessionClosed;
  TSmtpGetDataEvent OnGetData;
  TSmtpHeaderLineEvent OnHeaderLine;
  TSmtpProcessHeaderEvent OnProcessHeader;
  // Raised inside SetState, in the middle of a request, with the new state already in place.
  TNotifyEvent OnStateChange;

protected:
  using TNextStep = void (TCustomSmtpClient::*)();

  void AfterConstruction() override;
  void BeforeDestruction() override;
  int MessageCount() const override { return 4; }
  void RegisterMessages() override;
  void UnregisterMessages() override;
  void HandleMessage(TNetMessage& msg) override;
  void HandleBgException(const std::exception& e) override;
  void AttachToThread() override;
  void DetachFromThread() override;

  virtual void TriggerDisplay(const std::string& msg) { OnDisplay(this, msg); }
  virtual void TriggerCommand(const std::string& msg) { OnCommand(this, msg); }
  virtual void TriggerResponse(const std::string& msg);
  // Ends the request or, in a composite one, the current step. Repeated calls for the same request
  // do nothing.
  virtual void TriggerRequestDone(uint16_t error);
  virtual void TriggerGetData(int lineNum, std::string& line, bool& more);
  virtual void TriggerHeaderLine(std::string& line) { OnHeaderLine(this, line); }
  virtual void TriggerProcessHeader() { OnProcessHeader(this, HeaderLines.get()); }
  virtual void WriteCommand(const std::string& text);

  // False when a handler of the change freed the client.
  bool SetState(TSmtpState s);
  void EnsureReady();
  // An empty list of codes accepts any code below 500. With a null next the reply ends the
  // request; otherwise next runs on success and on failure and has to end the request or start
  // another command.
  void StartCommand(TSmtpRequest rq, const std::string& text, std::initializer_list<int> codes, TNextStep next);
  void StartComposite(TSmtpRequest rq, std::initializer_list<TSmtpStep> steps);
  void RunNextStep();
  void KeepFirstError();
  void ProcessReplyLine();
  void JudgeReply();
  void FailRequest(int code, const std::string& response);
  std::string SignOnName();
  void GenerateHeaders();
  bool SendDataLines();
  void BuildAddressHeader(const std::string& name, const std::string& value, char letter);

  // Socket events.
  void HandleLookupDone(TObject* Sender, uint16_t error);
  void HandleSessionConnected(TObject* Sender, uint16_t error);
  void HandleSessionClosed(TObject* Sender, uint16_t error);
  void HandleReply(TObject* Sender, uint16_t error);
  void HandleLineSent(TObject* Sender, uint16_t error);

  // Steps.
  void EhloDone();
  void SendNextRecipient();
  void SendNextLine();
  void AuthStart();
  void AuthFailed(bool autoSelect);
  void AuthLoginUser();
  void AuthLoginPassword();
  void AuthCramAnswer();
  void AuthNtlmAnswer();
  void AuthPlainDone();
  void AuthFinalDone();
  void AuthCheckFirstReply();

  TWSocket* Socket;
  TSmtpState State = smtpReady;
  TSmtpContentType ContentType = smtpPlainText;
  std::string ContentTypeText = "text/plain";
  // True from the TCP connect, thus before the greeting, until the session closes.
  bool Connected = false;
  // Cleared by Connect and set by a successful EHLO.
  bool EsmtpSupported = false;
  TSmtpRequest RequestType = smtpConnect;
  // Set once the end of the present request or step has been handled. It must be reset before a
  // new one starts, or its end would be ignored.
  bool RequestDoneFlag = false;
  int StatusCode = 0;
  // 0 for success, otherwise a reply code, a Winsock error or a local code such as 426. The
  // follow-up steps and RunNextStep decide by it.
  int RequestResult = 0;
  uint16_t PendingFailure = 0;  // how a connection that is then lost ends the request
  TSmtpReplyBuffer ReplyBuffer;
  std::vector<int> OkResponses;
  // The step to run after the awaited reply. It is used once and cleared before the call.
  TNextStep Next = nullptr;
  bool Replying = false;  // a reply handler is set
  // The steps still to run, one bit each; a step leaves the set before it starts.
  uint32_t StepSet = 0;
  // Read beyond composite requests too: it tells whether reply lines may list mechanisms and
  // whether a close is the end of a QUIT.
  TSmtpStep CurrentStep = stepNone;
  // The code of the failed step, kept apart because a QUIT that still follows overwrites
  // RequestResult.
  int CompositeResult = 0;
  bool Composite = false;
  // The first steps run from the caller's Open or Mail: what they raise reaches it.
  bool StartingComposite = false;
  TOwned<TStringList> RcptName = MakeOwned<TStringList>();
  TOwned<TStringList> MailMessage = MakeOwned<TStringList>();
  TOwned<TStringList> AuthTypes = MakeOwned<TStringList>();
  // The entry of RcptName being sent; -1 before the first.
  int RcptIndex = -1;
  // 0 until RegisterMessages has taken the numbers, and HandleMessage does not match a 0.
  UINT RequestDoneMsg = 0, NextLineMsg = 0, SpareMsg = 0;
  std::string ErrorMessage, LastResponse, MessageId;
  // The mechanism in use. Under auto-select a fallback changes it, while AuthType keeps the
  // caller's choice.
  TSmtpAuthType AuthMechanism = smtpAuthNone;
  bool AuthAutoSelected = false;
  int AuthRound = 0;
  // Data phase.
  TOwned<TStringList> HeaderLines = MakeOwned<TStringList>();
  int HeaderIndex = -1;
  int BodyLineNumber = 0;
  bool MoreLines = false;
};

class TSmtpCli : public TCustomSmtpClient {
  SONVELT_CLASS(TSmtpCli, TCustomSmtpClient)
public:
  explicit TSmtpCli(TComponent* AOwner) : TCustomSmtpClient(AOwner) {}
  ~TSmtpCli() override;
  static void Publish(TPublisher<TSmtpCli>& P);

  TStrings* GetEmailFiles() const { return EmailFiles.get(); }
  void SetEmailFiles(TStrings* files);  // raises SmtpException for a missing file
  TSmtpShareMode ShareMode = smtpShareDenyWrite;
  // The range is checked on reading only: after SetShareMode with the value 7 the field holds 7,
  // and this returns smtpShareDenyWrite (2).
  TSmtpShareMode GetShareMode() const {
    return ShareMode >= smtpShareCompat && ShareMode <= smtpShareDenyNone ? ShareMode : smtpShareDenyWrite;
  }
  void SetShareMode(TSmtpShareMode value) { ShareMode = value; }
  // Mail reaches this override as well, since RunNextStep calls Data through the virtual method.
  void Data() override;
  // Also called after an exception in a message handler, through the base class's
  // HandleBgException.
  void Abort() override;

  TSmtpAttachmentContentType OnAttachContentType;
  TSmtpAttachHeader OnAttachHeader;
  TSmtpBeforeFileOpenEvent OnBeforeFileOpen;
  TSmtpAfterFileOpenEvent OnAfterFileOpen;

protected:
  virtual void PrepareBody();
  virtual bool NextTextLine(std::string& line);
  void TriggerGetData(int lineNum, std::string& line, bool& more) override;
  void TriggerHeaderLine(std::string& line) override;
  bool OpenNextAttachment(bool& more);
  std::string EncodingName() const;

  TOwned<TStringList> EmailFiles = MakeOwned<TStringList>();
  TOwned<TStringList> MimeLines = MakeOwned<TStringList>();
  std::string Boundary;
  size_t AttachIndex = 0;
  TOwnedStream AttachStream;
  bool TextPhase = false;
  std::string Text;
  size_t TextPos = 0;
  bool TextDone = true;
  int TextLineCount = 0;
  TSmtpDefaultEncoding Encoding = smtpEnc7bit;
};

std::string NewMessageId();
// (friendly name, mailbox) of an address text.
void SplitAddress(const std::string& text, std::string& name, std::string& mailbox);

}  // namespace sonvelt::net
