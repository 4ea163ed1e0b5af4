// Message composition of the SMTP client: generated headers, body lines sent
// one at a time, the message text in its transfer encoding and attachments.
#include <algorithm>
#include <climits>

#include "framework/ClassRegistry.h"
#include "framework/Conversions.h"
#include "framework/DateTime.h"
#include "framework/FileUtils.h"
#include "framework/MathUtils.h"
#include "framework/Published.h"
#include "net/NetDate.h"
#include "net/NetException.h"
#include "net/PublishedFields.h"
#include "net/ReadAheadStream.h"
#include "net/SmtpCli.h"

namespace sonvelt::net {
namespace {
// The comma expression is there for its side effect: the class is registered while the program's
// static objects are initialised, and the constant gives that call a place to run.
const bool SmtpComposeRegistered = (RegisterClass(TSmtpCli::StaticClass()), true);
}  // namespace

SONVELT_PUBLISHED(TSmtpCli, P) {
  using M = TSmtpCli;
  using C = TCustomSmtpClient;
  // The fields belong to the base class C while the published type is M, so these two wrap a
  // member pointer of C for use with M.
  const auto Read = [](auto field) { return ReadField<M>(field); };
  const auto Write = [](auto field) { return WriteField<M>(field); };
  const auto text = [&](const char* name, std::string C::*field) { return P.String(name, Read(field), Write(field)); };
  const auto flag = [&](const char* name, bool C::*field) { return P.Boolean(name, Read(field), Write(field)); };
  text("Host", &C::Host);
  text("LocalAddr", &C::LocalAddr).Default("0.0.0.0");
  text("Port", &C::Port).Default("smtp");
  text("SignOn", &C::SignOn);
  text("Username", &C::Username);
  text("Password", &C::Password);
  P.Enum("AuthType", Read(&C::AuthType), Write(&C::AuthType),
         {"smtpAuthNone", "smtpAuthPlain", "smtpAuthLogin", "smtpAuthCramMD5", "smtpAuthCramSha1", "smtpAuthNtlm",
          "smtpAuthAutoSelect"})
      .Default(smtpAuthNone);
  text("FromName", &C::FromName);
  P.Object("RcptName", &M::GetRcptName);
  // State, ErrorMessage and LastResponse are results of a session, not settings: their writers are
  // ReadOnlyProperty and they are marked as not stored.
  P.Enum("State", &M::GetState, ReadOnlyProperty<M, TSmtpState>("State"),
         {"smtpReady", "smtpDnsLookup", "smtpConnecting", "smtpConnected", "smtpInternalReady", "smtpWaitingBanner",
          "smtpWaitingResponse", "smtpAbort"})
      .Stored(false);
  P.String("ErrorMessage", &M::GetErrorMessage, ReadOnlyProperty<M, const std::string&>("ErrorMessage")).Stored(false);
  P.String("LastResponse", &M::GetLastResponse, ReadOnlyProperty<M, const std::string&>("LastResponse")).Stored(false);
  P.Event("OnDisplay", &M::OnDisplay);
  P.Event("OnCommand", &M::OnCommand);
  P.Event("OnResponse", &M::OnResponse);
  P.Event("OnRcptToError", &M::OnRcptToError);
  P.Event("OnRequestDone", &M::OnRequestDone);
  P.Event("OnSessionConnected", &M::OnSessionConnected);
  P.Event("OnSessionClosed", &M::OnSessionClosed);
  // The message.
  text("HdrFrom", &C::HdrFrom);
  text("HdrTo", &C::HdrTo);
  text("HdrCc", &C::HdrCc);
  text("HdrReplyTo", &C::HdrReplyTo);
  text("HdrReturnPath", &C::HdrReturnPath);
  text("HdrSubject", &C::HdrSubject);
  text("HdrSender", &C::HdrSender);
  P.Enum("HdrPriority", Read(&C::HdrPriority), Write(&C::HdrPriority),
         {"smtpPriorityNone", "smtpPriorityHighest", "smtpPriorityHigh", "smtpPriorityNormal", "smtpPriorityLow",
          "smtpPriorityLowest"})
      .Default(smtpPriorityNone);
  text("CharSet", &C::CharSet).Default("iso-8859-1");
  P.Enum("ContentType", &M::GetContentType, &M::SetContentType, {"smtpHtml", "smtpPlainText"}).Default(smtpPlainText);
  flag("ConfirmReceipt", &C::ConfirmReceipt).Default(false);
  flag("OwnHeaders", &C::OwnHeaders).Default(false);
  P.Enum("SendMode", Read(&C::SendMode), Write(&C::SendMode), {"smtpToSocket", "smtpToStream", "smtpCopyToStream"})
      .Default(smtpToSocket);
  P.Enum("DefaultEncoding", Read(&C::DefaultEncoding), Write(&C::DefaultEncoding),
         {"smtpEnc7bit", "smtpEnc8bit", "smtpEncQuotedPrintable", "smtpEncBase64"})
      .Default(smtpEnc7bit);
  flag("Allow8bitChars", &C::Allow8bitChars).Default(true);
  flag("FoldHeaders", &C::FoldHeaders).Default(false);
  flag("WrapMessageText", &C::WrapMessageText).Default(false);
  P.Object("MailMessage", &M::GetMailMessage);
  P.Event("OnGetData", &M::OnGetData);
  P.Event("OnHeaderLine", &M::OnHeaderLine);
  P.Event("OnProcessHeader", &M::OnProcessHeader);
  // The attachments.
  P.Object("EmailFiles", &M::GetEmailFiles);
  P.Enum("ShareMode", &M::GetShareMode, &M::SetShareMode,
         {"smtpShareCompat", "smtpShareExclusive", "smtpShareDenyWrite", "smtpShareDenyRead", "smtpShareDenyNone"})
      .Default(smtpShareDenyWrite);
  P.Event("OnAttachContentType", &M::OnAttachContentType);
  P.Event("OnAttachHeader", &M::OnAttachHeader);
  P.Event("OnBeforeFileOpen", &M::OnBeforeFileOpen);
  P.Event("OnAfterFileOpen", &M::OnAfterFileOpen);
}

// ---- addresses and ids ----

void SplitAddress(const std::string& text, std::string& name, std::string& mailbox) {
  // Both results start empty, so a blank text yields two empty strings and callers may reuse their
  // variables.
  name.clear();
  mailbox.clear();
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return;
  std::string t = text.substr(i);
  if (t[0] == '"' || t[0] == '\'') {
    // The quoted form allows '<' and blanks inside the name: "Sales <EU>" <box> gives the name
    // Sales <EU> and the mailbox box. Without a closing quote the whole remainder becomes the
    // name.
    size_t close = t.find(t[0], 1);
    name = t.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    std::string rest = close == std::string::npos ? "" : t.substr(close + 1);
    size_t lt = rest.find('<');
    if (lt != std::string::npos)
      mailbox = rest.substr(lt + 1, rest.find('>', lt) - lt - 1);
    else
      mailbox = Trim(rest);
  } else if (size_t lt = t.find('<'); lt != std::string::npos) {
    name = Trim(t.substr(0, lt));
    // If '>' is missing, find returns npos and the count exceeds the text length, so substr takes
    // everything up to the end.
    mailbox = t.substr(lt + 1, t.find('>', lt) - lt - 1);
  } else {
    // Without quotes or '<' the first blank separates name and mailbox. A single word has no blank
    // and lands in the name.
    size_t blank = t.find(' ');
    name = Trim(t.substr(0, blank));
    mailbox = blank == std::string::npos ? "" : Trim(t.substr(blank));
  }
  // A lone address was read as a name above. Swapping moves it to the mailbox and leaves the name
  // empty, which BuildAddressHeader writes without quotes or angle brackets.
  if (mailbox.empty() && name.find('@') != std::string::npos) std::swap(name, mailbox);
}

// Joins a 17-digit UTC time down to the millisecond, a dot, four random numbers in hexadecimal and
// the host name. The random part keeps apart ids made in the same millisecond. A failing host name
// lookup must not stop the message, so localhost is used then. The angle brackets are left to the
// caller.
std::string NewMessageId() {
  std::string id = FormatDateTime("yyyymmddhhnnsszzz", LocalToUTC(Now())) + ".";
  for (int i = 0; i < 4; ++i) id += IntToHex(Random(0x7FFF), 4);
  std::string host;
  try {
    host = LocalHostName();
  } catch (...) {
    host = "localhost";
  }
  return id + "@" + host;
}

// ---- headers ----

void TCustomSmtpClient::BuildAddressHeader(const std::string& name, const std::string& value, char letter) {
  // The name comes with its colon. A blank value produces no header line at all, so
  // GenerateHeaders can pass optional fields without testing them.
  if (Trim(value).empty()) return;
  // With 8-bit text allowed and no folding, the list goes out as entered, neither split into
  // recipients nor quoted.
  if (Allow8bitChars && !FoldHeaders) {
    HeaderLines->Add(name + " " + Trim(value));
    return;
  }
  std::string items;
  size_t pos = 0;
  while (pos != NetNoPosition && pos < value.size()) {
    std::string item = NextFoldPiece(value, "\r\n", ",;", "\"'", pos, 1);
    // A piece can still carry its separator and surrounding blanks. Once these are gone an empty
    // piece is dropped, so a doubled comma does not become an empty recipient.
    size_t b = item.find_first_not_of(" \t");
    item = b == std::string::npos ? "" : item.substr(b);
    while (!item.empty() && (item.back() == ',' || item.back() == ';')) item.pop_back();
    if (item.empty()) continue;
    std::string friendly, mailbox;
    SplitAddress(item, friendly, mailbox);
    if (friendly.empty()) {
      items += mailbox + ",";
      continue;
    }
    // Inside a quoted name a quote or backslash would end or alter the string, so both get a
    // backslash: Big "B" is written as "Big \"B\"".
    if (Allow8bitChars || !NeedsEncoding(friendly)) {
      std::string quoted;
      for (char c : friendly) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
      }
      friendly = "\"" + quoted + "\"";
    } else {
      // The header's own name takes part of the first line, so it is subtracted from the width:
      // "From:" leaves 76 - 5 = 71.
      friendly = HdrEncodeInLine(friendly, SmtpSpecials, letter, FoldHeaders, 76 - int(name.size()), CharSet);
    }
    items += friendly + " <" + mailbox + ">,";
  }
  while (!items.empty() && items.back() == ',') items.pop_back();
  std::string line = Trim(name) + " " + Trim(items);
  // A line of exactly 76 characters still goes out whole; folding starts at 77 and needs
  // FoldHeaders.
  if (line.size() > 76 && FoldHeaders)
    FoldHdrLine(HeaderLines.get(), line);
  else
    HeaderLines->Add(line);
}

void TCustomSmtpClient::GenerateHeaders() {
  // The letter is the encoding mark of a MIME encoded word: B for base64, Q for the quoted form.
  // It follows DefaultEncoding, so headers and text are encoded in the same style.
  char letter = DefaultEncoding == smtpEncBase64 ? 'B' : 'Q';
  BuildAddressHeader("Reply-To:", HdrReplyTo, letter);
  BuildAddressHeader("Return-Path:", HdrReturnPath, letter);
  BuildAddressHeader("From:", HdrFrom, letter);
  BuildAddressHeader("To:", HdrTo, letter);
  BuildAddressHeader("Cc:", HdrCc, letter);
  std::string subject = Trim(HdrSubject);
  if (Allow8bitChars && !FoldHeaders)
    HeaderLines->Add("Subject: " + subject);
  else if (!Allow8bitChars && NeedsEncoding(subject))
    HeaderLines->Add("Subject: " + HdrEncodeInLine(subject, SmtpSpecials, letter, FoldHeaders, 66, CharSet));
  else
    FoldHdrLine(HeaderLines.get(), "Subject: " + subject);
  // A blank HdrSender falls back to HdrFrom, so the Sender header is missing only when both are
  // blank.
  BuildAddressHeader("Sender:", Trim(HdrSender).empty() ? HdrFrom : HdrSender, letter);
  HeaderLines->Add("Mime-Version: 1.0");
  HeaderLines->Add("Content-Type: " + ContentTypeText + "; charset=\"" + CharSet + "\"");
  HeaderLines->Add("Date: " + RfcMailDate(Now()));
  if (HdrPriority != smtpPriorityNone) {
    // The comparison relies on the order of the enum: with smtpPriorityNone excluded above, "high"
    // covers Highest and High, and what is neither high nor normal is Low or Lowest.
    const bool high = HdrPriority <= smtpPriorityHigh, normal = HdrPriority == smtpPriorityNormal;
    HeaderLines->Add("X-Priority: " + std::to_string(int(HdrPriority)));
    HeaderLines->Add(high ? "Priority: urgent" : normal ? "Priority: Normal" : "Priority: non-urgent");
    HeaderLines->Add(high     ? "X-MSMail-Priority: High"
                     : normal ? "X-MSMail-Priority: Normal"
                              : "X-MSMail-Priority: Low");
  }
  // The id is kept in the field without angle brackets; they are added for the header line alone.
  MessageId = NewMessageId();
  HeaderLines->Add("Message-ID: <" + MessageId + ">");
  if (ConfirmReceipt && !Trim(HdrFrom).empty()) BuildAddressHeader("Disposition-Notification-To:", HdrFrom, letter);
  HeaderLines->Add("X-Mailer: Sonvelt mail client");
  // The handler may change the header list or free the client, hence the token. The empty line
  // that ends the headers is added after the handler has run, so that lines it appends still count
  // as headers.
  auto alive = AliveToken();
  TriggerProcessHeader();
  if (*alive) HeaderLines->Add("");
}

// ---- the data phase ----

void TCustomSmtpClient::Data() {
  // SendDataLines increments before it reads, so -1 makes the first header line index 0. MoreLines
  // must be true or the body would be taken as finished before its first line.
  HeaderIndex = -1;
  BodyLineNumber = 0;
  MoreLines = true;
  HeaderLines->Clear();
  // With OwnHeaders the list stays empty, so the message starts directly with the lines that
  // TriggerGetData delivers, and these have to include the headers.
  if (!OwnHeaders) {
    auto alive = AliveToken();
    GenerateHeaders();
    if (!*alive) return;
  }
  CurrentStep = stepData;
  // Writing to a stream needs no server, so no DATA command is sent and the first line is produced
  // at once.
  if (SendMode == smtpToStream) {
    SendNextLine();
    return;
  }
  // The server answers 354 when it is ready for the text. SendNextLine is the continuation and
  // also has to deal with a refusal, which it recognises by RequestResult.
  StartCommand(smtpData, "DATA", {354}, &TCustomSmtpClient::SendNextLine);
}

// Without a handler the text ends at once. With one, 1023 is passed along as the line length
// limit, the same length at which SendDataLines cuts header lines.
void TCustomSmtpClient::TriggerGetData(int lineNum, std::string& line, bool& more) {
  if (!OnGetData) {
    more = false;
    return;
  }
  OnGetData(this, lineNum, line, 1023, more);
}

void TCustomSmtpClient::HandleLineSent(TObject*, uint16_t) { SendNextLine(); }

namespace {
// The data phase queues lines until this much waits for the network, and goes
// on when the socket has sent it: one round through the message loop per
// batch, not per line.
constexpr size_t kDataBatchBytes = 64 * 1024;
}  // namespace

void TCustomSmtpClient::SendNextLine() {
  if (State == smtpWaitingResponse && RequestResult != 0) {
    // DATA was refused: no message text goes out.
    TriggerRequestDone(uint16_t(RequestResult));
    return;
  }
  // The connection can go away between two batches. Unhooking the handler keeps later socket
  // notifications from coming back here.
  if (!Connected && SendMode != smtpToStream) {
    Socket->OnDataSent = nullptr;
    return;
  }
  if (!SetState(smtpInternalReady) || !SendDataLines()) return;
  // The handler is set before Send so that the notification for this batch finds it. Send has no
  // data of its own here; the lines were put in the queue by SendDataLines.
  Socket->OnDataSent = Bind(this, &TCustomSmtpClient::HandleLineSent);
  Socket->Send(nullptr, 0);
}

// Produces and queues the next lines of the message; false when nothing more
// is to be sent from here (the message ended, the stream mode goes on from its
// own message, or a handler freed the client).
bool TCustomSmtpClient::SendDataLines() {
  auto alive = AliveToken();
  size_t queued = 0;
  while (queued < kDataBatchBytes) {
    std::string line;
    if (HeaderIndex + 1 < HeaderLines->GetCount()) {
      // The line is cut before the handler sees it, so what TriggerHeaderLine adds, such as a
      // second line after CR LF, is not cut.
      line = HeaderLines->GetStrings(++HeaderIndex).substr(0, 1023);
      TriggerHeaderLine(line);
      if (!*alive) return false;
    } else {
      bool got = false;
      // One pass is enough: either the source delivers a line and got becomes true, or it clears
      // MoreLines. Both end the loop.
      while (MoreLines && !got) {
        ++BodyLineNumber;
        line.clear();
        // The handler's More is ours to copy back: one that frees the client
        // and then answers must not write into it.
        bool more = true;
        try {
          TriggerGetData(BodyLineNumber, line, more);
        } catch (...) {
          if (!*alive) return false;
          more = false;
        }
        if (!*alive) return false;
        MoreLines = more;
        got = more;
      }
      if (!got) {
        // The end mark is sent as a command with its own reply. With the handler still set, its
        // transmission would call SendNextLine again.
        Socket->OnDataSent = nullptr;
        if (!Connected && SendMode != smtpToStream) return false;  // aborted meanwhile
        // The end mark follows the lines still queued.
        if (SendMode == smtpToStream && !Connected)
          TriggerRequestDone(0);
        else
          StartCommand(smtpData, ".", {250}, nullptr);
        return false;
      }
      // A line with a single dot ends the message in SMTP, so a leading dot in the body is doubled
      // and the receiver removes one: ".5" travels as "..5".
      if (!line.empty() && line[0] == '.') line.insert(0, ".");
    }
    TriggerDisplay("> " + line);
    if (!*alive) return false;
    // In stream mode each line is followed by a posted message that asks for the next one, and
    // nothing is queued on the socket. smtpCopyToStream takes the socket path below.
    if (SendMode == smtpToStream) {
      PostMessageW(GetHandle(), NextLineMsg, 0, 0);
      return false;
    }
    line += "\r\n";
    Socket->QueueText(line);
    // The size includes CR LF. The limit is tested before a line is produced, so a batch may
    // exceed it by part of the last line.
    queued += line.size();
  }
  return true;
}

// ---- TSmtpCli: text and attachments ----

TSmtpCli::~TSmtpCli() = default;

// Replaces the list; null simply empties it. Names are trimmed and blank ones skipped. The first
// missing file throws, and the names added before it stay in the list.
void TSmtpCli::SetEmailFiles(TStrings* files) {
  EmailFiles->Clear();
  for (int i = 0; files && i < files->GetCount(); ++i) {
    std::string name = Trim(files->GetStrings(i));
    if (name.empty()) continue;
    if (!FileExists(name)) throw SmtpException("File not found '" + name + "'");
    EmailFiles->Add(name);
  }
}

std::string TSmtpCli::EncodingName() const {
  // Indexed by Encoding, so the order must match the enum: 7bit, 8bit, quoted-printable, base64.
  static const char* const names[] = {"7bit", "8bit", "quoted-printable", "base64"};
  return names[Encoding];
}

void TSmtpCli::Data() {
  // The body comes first because the base class may send header lines straight away, and
  // TriggerHeaderLine needs the final Encoding and Boundary.
  PrepareBody();
  TCustomSmtpClient::Data();
}

void TSmtpCli::Abort() {
  AttachStream.reset();
  TCustomSmtpClient::Abort();
}

void TSmtpCli::PrepareBody() {
  TextPhase = true;
  AttachIndex = 0;
  TextLineCount = 0;
  AttachStream.reset();
  // Encoding is the choice for this message. It may be raised below, while DefaultEncoding keeps
  // the user's setting.
  Encoding = DefaultEncoding;
  Text.clear();
  // CR LF goes between the lines and not after the last one, so an empty list and a list with one
  // empty line both give an empty text.
  for (int i = 0; i < MailMessage->GetCount(); ++i) Text += (i ? "\r\n" : "") + MailMessage->GetStrings(i);
  TextPos = 0;
  TextDone = Text.empty();
  // This test has to precede the next one. If 8-bit text is not allowed, 7bit becomes
  // quoted-printable here and the next test no longer applies; if it is allowed, the next test
  // turns 7bit into 8bit.
  if (!Text.empty() && (Encoding == smtpEnc7bit || Encoding == smtpEnc8bit) && !Allow8bitChars && NeedsEncoding(Text))
    Encoding = smtpEncQuotedPrintable;
  // Text with 8-bit bytes sent as it is must not be announced as 7bit.
  if (Encoding == smtpEnc7bit && std::any_of(Text.begin(), Text.end(), [](char c) { return uint8_t(c) >= 0x80; }))
    Encoding = smtpEnc8bit;
  // MimeLines is a queue of structural lines that TriggerGetData empties before it takes any text
  // or file data. Without attachments it stays empty and the message has a single part.
  MimeLines->Clear();
  if (EmailFiles->GetCount() == 0) {
    Boundary.clear();
    return;
  }
  // The same boundary must appear in the header, before each part and at the end, so it is built
  // once per message. It contains blanks, which is why the header has to quote it.
  Boundary = "= Multipart Boundary " + FormatDateTime("mmddyyhhnn", Now());
  // The introduction is followed by the headers of the text part. The final empty string separates
  // those headers from the text.
  for (const std::string& l : {std::string("This is a multipart MIME message."), std::string(), "--" + Boundary,
                               "Content-Type: " + ContentTypeText + "; charset=\"" + CharSet + "\"",
                               "Content-Transfer-Encoding: " + EncodingName(), std::string()})
    MimeLines->Add(l);
}

bool TSmtpCli::NextTextLine(std::string& line) {
  line.clear();
  // The return value tells the end from a blank line: an empty line with true belongs to the text,
  // while false means that nothing is left.
  if (TextDone || TextPos >= Text.size()) {
    TextDone = true;
    return false;
  }
  switch (Encoding) {
    case smtpEnc7bit:
    case smtpEnc8bit:
      // INT_MAX as the width leaves CR LF as the practical reason to break; with WrapMessageText
      // lines are also broken at 76 columns.
      line = NextFoldPiece(Text, "\r\n", "\t ,-.", "", TextPos, WrapMessageText ? 76 : INT_MAX);
      // Only the end is trimmed: leading blanks belong to the text.
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      break;
    case smtpEncQuotedPrintable:
      QuotedPrintableLine(Text, 75, "", false, TextPos, true, line);
      break;
    case smtpEncBase64:
      Base64EncodeSlice(Text, 76, TextPos, line);
      break;
  }
  // The helpers move TextPos. Both NetNoPosition and a position past the text mean the end, and
  // noting it here makes the next call return false without calling a helper again.
  if (TextPos == NetNoPosition || TextPos >= Text.size()) TextDone = true;
  return true;
}

// Adapts the generated Content-Type line to the prepared body. With attachments it becomes
// multipart/mixed, since the text's own type is already in MimeLines. Without them the transfer
// encoding is appended as a second header line within the same string; 7bit is the MIME default
// and needs none.
void TSmtpCli::TriggerHeaderLine(std::string& line) {
  if (EmailFiles->GetCount() > 0) {
    if (StartsTextCi(line, "CONTENT-TYPE:")) line = "Content-Type: multipart/mixed;\r\n\tboundary=\"" + Boundary + "\"";
  } else if (StartsTextCi(line, "CONTENT-TYPE: TEXT") && Encoding != smtpEnc7bit) {
    line += "\r\nContent-Transfer-Encoding: " + EncodingName();
  }
  TCustomSmtpClient::TriggerHeaderLine(line);
}

// False when the message goes no further from here (aborted, or a handler
// freed the client).
bool TSmtpCli::OpenNextAttachment(bool& more) {
  // Indexed by GetShareMode, so the order must match the share mode enum.
  static const unsigned shareFlags[] = {fmShareCompat, fmShareExclusive, fmShareDenyWrite, fmShareDenyRead,
                                        fmShareDenyNone};
  auto alive = AliveToken();
  while (AttachIndex < size_t(EmailFiles->GetCount())) {
    // The path is a copy because the handlers called with it may change the list or free the
    // client.
    const std::string path = EmailFiles->GetStrings(int(AttachIndex));
    TSmtpBeforeOpenFileAction before = smtpBeforeOpenFileNone;
    OnBeforeFileOpen(this, int(AttachIndex), path, before);
    if (!*alive) return false;
    if (before == smtpBeforeOpenFileNext) {
      ++AttachIndex;
      continue;
    }
    if (before == smtpBeforeOpenFileAbort) {
      more = false;
      Abort();
      return false;
    }
    // The loop ends when the file is open or is to be skipped. A retry leaves both flags false and
    // opens the file again.
    bool opened = false, skip = false;
    while (!opened && !skip) {
      TSmtpAfterOpenFileAction after = smtpAfterOpenFileNone;
      try {
        // Lines of 54 bytes are taken from a block read at a time.
        AttachStream = MakeOwned<TReadAheadStream>(OpenFileStream(path, shareFlags[GetShareMode()]));
      } catch (const std::exception& e) {
        // The handler receives the exception on failure and null on success. If it chooses none of
        // next, abort or retry, the exception is thrown on to the caller.
        OnAfterFileOpen(this, int(AttachIndex), path, &e, after);
        if (!*alive) return false;
        if (after == smtpAfterOpenFileNext)
          skip = true;
        else if (after == smtpAfterOpenFileAbort) {
          more = false;
          Abort();
          return false;
        } else if (after != smtpAfterOpenFileRetry) {
          throw;
        }
        continue;
      }
      OnAfterFileOpen(this, int(AttachIndex), path, nullptr, after);
      if (!*alive) return false;
      // The file is open at this point, so next, retry and abort each release the stream before
      // going on.
      if (after == smtpAfterOpenFileNext) {
        AttachStream.reset();
        skip = true;
      } else if (after == smtpAfterOpenFileRetry) {
        AttachStream.reset();
      } else if (after == smtpAfterOpenFileAbort) {
        AttachStream.reset();
        more = false;
        Abort();
        return false;
      } else {
        opened = true;
      }
    }
    if (skip) {
      ++AttachIndex;
      continue;
    }
    // Keeps what follows the last separator: "C:\out\a.pdf" gives "a.pdf". Without a separator
    // npos + 1 wraps to 0 and the whole path is the name.
    std::string name = path.substr(path.find_last_of("\\/:") + 1);
    std::string type = ContentTypeOfFile(name);
    OnAttachContentType(this, int(AttachIndex), path, type);
    if (!*alive) return false;
    if (!Allow8bitChars && NeedsEncoding(name))
      name =
          HdrEncodeInLine(name, SmtpSpecials, DefaultEncoding == smtpEncBase64 ? 'B' : 'Q', FoldHeaders, 63, CharSet);
    else if (name.size() > 64 && FoldHeaders)
      name = FoldString(name, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", 63);
    MimeLines->Add("--" + Boundary);
    MimeLines->Add("Content-Type: " + type + ";");
    MimeLines->Add("\tname=\"" + name + "\"");
    MimeLines->Add("Content-Transfer-Encoding: base64");
    MimeLines->Add("Content-Disposition: attachment;");
    MimeLines->Add("\tfilename=\"" + name + "\"");
    // The handler fills a list of its own, which outlives the client if the handler frees it. Its
    // lines go in ahead of the blank line and so become headers of this part.
    TOwned<TStringList> extra = MakeOwned<TStringList>();
    OnAttachHeader(this, int(AttachIndex), path, extra.get());
    if (!*alive) return false;
    MimeLines->AddStrings(extra.get());
    MimeLines->Add("");
    return true;
  }
  // Every remaining attachment was skipped: the multipart body still closes.
  MimeLines->Add("");
  MimeLines->Add("--" + Boundary + "--");
  return true;
}

// Delivers the body in a fixed order: queued MIME lines, the text of MailMessage, lines from
// OnGetData, then each attachment. State is kept in members because every call returns one line.
// The handler is given TextLineCount, which counts from 1 and leaves out the lines produced here,
// instead of lineNum.
void TSmtpCli::TriggerGetData(int lineNum, std::string& line, bool& more) {
  auto alive = AliveToken();
  more = true;
  if (MimeLines->GetCount() > 0) {
    line = MimeLines->GetStrings(0).substr(0, 1023);
    MimeLines->Delete(0);
    return;
  }
  if (TextPhase) {
    if (NextTextLine(line)) return;
    ++TextLineCount;
    TCustomSmtpClient::TriggerGetData(TextLineCount, line, more);
    if (!*alive || more) return;
    // The end of the text is not the end of the body: more is set back to true so that the
    // attachments can follow, and the last line of this method reports the real end.
    TextPhase = false;
    more = true;
  }
  if (AttachStream) {
    bool full = false;
    line = Base64LineOfStream(*AttachStream, full);
    // A line that is not full is the last of its file. The stream is released at once, and after
    // the last file the closing boundary is queued.
    if (!full) {
      AttachStream.reset();
      if (++AttachIndex >= size_t(EmailFiles->GetCount())) {
        MimeLines->Add("");
        MimeLines->Add("--" + Boundary + "--");
      }
    }
    // An empty result, as from an empty file, would go out as a blank line, so the next source is
    // asked instead.
    if (line.empty()) TriggerGetData(lineNum, line, more);
    return;
  }
  if (AttachIndex < size_t(EmailFiles->GetCount())) {
    // On success at least one line is in MimeLines, either a part header or the closing boundary,
    // so the call below returns that line and the recursion ends.
    if (!OpenNextAttachment(more)) return;
    TriggerGetData(lineNum, line, more);
    return;
  }
  more = false;
}

}  // namespace sonvelt::net
