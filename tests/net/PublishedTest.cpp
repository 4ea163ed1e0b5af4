// The net components in form text: read, written and read again the same, and
// what was read acts (the settings reach the wire, the events the form's handlers).
#include <gtest/gtest.h>

#include <mutex>

#include "Loopback.h"
#include "TestStrings.h"
#include "framework/ComponentStreams.h"
#include "framework/MemoryStreams.h"
#include "framework/ObjectText.h"
#include "framework/OwnedObject.h"
#include "framework/Published.h"
#include "net/HttpCli.h"
#include "net/SmtpCli.h"

using namespace sonvelt::net;

// A form holding net components, with the handlers its text names.
class TNetForm : public TComponent {
  SONVELT_CLASS(TNetForm, TComponent)
public:
  explicit TNetForm(TComponent* AOwner) : TComponent(AOwner) {}
  static void Publish(TPublisher<TNetForm>& P);
  // Hands over the owned components, so that writing the form writes its parts as well.
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    for (int i = 0; i < GetComponentCount(); ++i) Proc(GetComponent(i));
  }
  template <class T>
  T* Part(const char* name) {
    // Null when the name is missing or belongs to another type, so tests assert the pointer before
    // using it.
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Adds one entry for each event, which in line mode means one for each line. The cast is
  // unchecked: this handler may only be given to a TWSocket.
  void SocketData(TObject* Sender, uint16_t) { Lines.push_back(static_cast<TWSocket*>(Sender)->ReceiveText()); }
  void SocketClosed(TObject*, uint16_t) { SocketDone = true; }
  void SocksConnected(TObject*, uint16_t error) { SocksResults.push_back(error); }
  void HttpCommand(TObject*, std::string&) { ++Commands; }
  void HttpDone(TObject*, THttpRequest, uint16_t error) { HttpDones.push_back(error); }
  // Keeps the request beside its result, so a test can tell which of several requests ended and in
  // what order.
  void MailDone(TObject*, TSmtpRequest request, uint16_t error) { MailDones.push_back({request, error}); }
  void LogLine(TObject*, TLogOption, const std::string& msg) { Log.push_back(msg); }

  // Filled by the handlers while the test pumps messages; the conditions given to PumpUntil watch
  // these fields.
  std::vector<std::string> Lines, Log;
  bool SocketDone = false;
  std::vector<uint16_t> SocksResults;
  int Commands = 0;
  std::vector<uint16_t> HttpDones;
  std::vector<std::pair<TSmtpRequest, uint16_t>> MailDones;
};

SONVELT_PUBLISHED(TNetForm, P) {
  // The form text refers to handlers by these strings, so a name changed here must change in the
  // text too.
  P.Handler("SocketData", &TNetForm::SocketData);
  P.Handler("SocketClosed", &TNetForm::SocketClosed);
  P.Handler("SocksConnected", &TNetForm::SocksConnected);
  P.Handler("HttpCommand", &TNetForm::HttpCommand);
  P.Handler("HttpDone", &TNetForm::HttpDone);
  P.Handler("MailDone", &TNetForm::MailDone);
  P.Handler("LogLine", &TNetForm::LogLine);
}

// A socket whose form text holds its timers: it owns what its text holds, as a
// form does, and has the handler the timers' text names.
class TTimerHost : public TWSocket {
  SONVELT_CLASS(TTimerHost, TWSocket)
public:
  explicit TTimerHost(TComponent* AOwner) : TWSocket(AOwner) {}
  static void Publish(TPublisher<TTimerHost>& P);
  void GetChildren(TGetChildProc Proc, TComponent*) override {
    // Only timers are passed on; other components the socket may own stay out of its text.
    for (int i = 0; i < GetComponentCount(); ++i)
      if (auto* t = dynamic_cast<TNetTimer*>(GetComponent(i))) Proc(t);
  }
  // Keeps the sender, which tells the running timer's ticks from those of the stopped one.
  void Tick(TObject* Sender) { Ticks.push_back(Sender); }
  std::vector<TObject*> Ticks;
};

SONVELT_PUBLISHED(TTimerHost, P) { P.Handler("Tick", &TTimerHost::Tick); }

namespace {

// Writes the component in binary form and turns that into text. The binary stream must be rewound
// in between, since writing leaves its position at the end. The text is taken straight from memory
// with its size, so it needs neither rewinding nor a closing zero.
std::string TextOf(TComponent* root) {
  TOwned<TMemoryStream> binary(TMemoryStream::Create()), text(TMemoryStream::Create());
  WriteComponent(binary.get(), root);
  binary->SetPosition(0);
  ObjectBinaryToText(binary.get(), text.get());
  return std::string(static_cast<const char*>(text->GetMemory()), size_t(text->GetSize()));
}

// The reverse of TextOf: text to binary, then binary into a new component, with a rewind before
// each reading. An error in either step passes to the caller, which the tests for refused text
// rely on.
template <class T = TNetForm>
TOwned<T> FormOf(const std::string& text) {
  TOwned<TMemoryStream> in(TMemoryStream::Create()), binary(TMemoryStream::Create());
  in->Write(text.data(), int(text.size()));
  in->SetPosition(0);
  ObjectTextToBinary(in.get(), binary.get());
  binary->SetPosition(0);
  // Created without an owner, so the returned TOwned alone decides how long it lives.
  TOwned<T> form(T::Create(nullptr));
  ReadComponent(binary.get(), form.get());
  return form;
}

// Apostrophes inside s are not doubled, so it must hold none; ports and plain URLs do not.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(Published, NetComponentsRoundTripThroughFormTextAndAct) {
  // The server threads write the strings below under this lock and the test reads them under it.
  // They are declared before the servers, whose scripts hold references to them, and so are
  // destroyed after them.
  std::mutex lock;
  std::string request, mail, socks;
  ScriptServer lines([](SOCKET c) { SendAll(c, "first\nsecond\n"); });
  // A SOCKS 5 proxy that asks for a login.
  ScriptServer proxy([&](SOCKET c) {
    // Version 5, one method offered, method 2 (user name and password). The proxy picks that
    // method, and the login follows in 5 bytes: version 1, length 1, "u", length 1, "p".
    std::string seen = RecvExactly(c, 3);
    SendAll(c, Bytes({5, 2}));
    seen += RecvExactly(c, 5);
    SendAll(c, Bytes({1, 0}));
    seen += RecvExactly(c, 5 + 9 + 2);
    SendAll(c, Bytes({5, 0, 0, 1, 127, 0, 0, 2, 0, 80}));
    std::lock_guard<std::mutex> g(lock);
    socks = seen;
  });
  ScriptServer web([&](SOCKET c) {
    std::string r = ReadRequest(c);
    {
      // The request is stored before the reply goes out, so it is there once the client reports
      // being done. The lock ends with this block: RecvAll waits for the client to close, and
      // holding the lock until then would stall the test when it reads the request.
      std::lock_guard<std::mutex> g(lock);
      request = r;
    }
    SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    RecvAll(c);
  });
  ScriptServer smtp([&](SOCKET c) {
    SendAll(c, "220 ready\r\n");
    std::string seen;
    while (true) {
      // An empty result means that the client closed or fell silent, which ends the script.
      std::string l = RecvUntil(c, "\r\n");
      if (l.empty()) break;
      seen += l;
      // After 354 the client sends the message itself, up to a line holding a single dot. That
      // text is read here as a whole, so its lines are not answered as commands; the 250 below
      // then accepts the message.
      if (l == "DATA\r\n") {
        SendAll(c, "354 go\r\n");
        seen += RecvUntil(c, "\r\n.\r\n");
      }
      SendAll(c, l == "QUIT\r\n" ? "221 bye\r\n" : "250 ok\r\n");
      if (l == "QUIT\r\n") break;
    }
    std::lock_guard<std::mutex> g(lock);
    mail = seen;
  });

  // The ports are known only once the servers run, so the text is pieced together around them.
  // "NetLogger = Logger" refers to another component of the same form by name, and "#10" is a line
  // feed.
  const std::string text =
      "object NetForm: TNetForm\n"
      "  object Logger: TNetLogger\n"
      "    LogOptions = [loDestEvent, loProtSpecInfo]\n"
      "    LogFileOption = lfoOverwrite\n"
      "    OnNetLogEvent = LogLine\n"
      "  end\n"
      "  object Socket: TWSocket\n"
      "    Addr = '127.0.0.1'\n"
      "    Port = " +
      Quoted(lines.PortText()) +
      "\n"
      "    FlushTimeout = 30\n"
      "    KeepAliveOnOff = wsKeepAliveOnSystem\n"
      "    ComponentOptions = [wsoTcpNoDelay]\n"
      "    ListenBacklog = 9\n"
      "    LineMode = True\n"
      "    LineLimit = 100\n"
      "    LineEnd = #10\n"
      "    OnDataAvailable = SocketData\n"
      "    OnSessionClosed = SocketClosed\n"
      "    NetLogger = Logger\n"
      "  end\n"
      "  object Socks: TWSocket\n"
      "    Addr = '127.0.0.2'\n"
      "    Port = '80'\n"
      "    SocksServer = '127.0.0.1'\n"
      "    SocksPort = " +
      Quoted(proxy.PortText()) +
      "\n"
      "    SocksUsercode = 'u'\n"
      "    SocksPassword = 'p'\n"
      "    SocksAuthentication = socksAuthenticateUsercode\n"
      "    OnSocksConnected = SocksConnected\n"
      "  end\n"
      "  object Http: THttpCli\n"
      "    URL = " +
      Quoted("http://127.0.0.1:" + web.PortText() + "/doc#part") +
      "\n"
      "    Agent = 'Form agent'\n"
      "    Username = 'u'\n"
      "    Password = 'p'\n"
      "    NoCache = True\n"
      "    ModifiedSince = 45000.5\n"
      "    RequestVer = '1.1'\n"
      "    LocationChangeMaxCount = 3\n"
      "    ServerAuth = httpAuthBasic\n"
      "    Options = [httpoNoNTLMAuth]\n"
      "    NetLogger = Logger\n"
      "    SocksLevel = '4A'\n"
      "    OnCommand = HttpCommand\n"
      "    OnRequestDone = HttpDone\n"
      "  end\n"
      "  object Mail: TSmtpCli\n"
      "    Host = '127.0.0.1'\n"
      "    Port = " +
      Quoted(smtp.PortText()) +
      "\n"
      "    SignOn = 'form'\n"
      "    FromName = 'me@test'\n"
      "    RcptName.Strings = (\n"
      "      'you@test'\n"
      "      'them@test')\n"
      "    HdrSubject = 'From the form'\n"
      "    HdrPriority = smtpPriorityHigh\n"
      "    ContentType = smtpHtml\n"
      "    MailMessage.Strings = (\n"
      "      'line one'\n"
      "      'line two')\n"
      "    ShareMode = smtpShareDenyNone\n"
      "    OnRequestDone = MailDone\n"
      "  end\n"
      "end\n";
  // The text above is laid out by hand, so it is not compared with what is written. It is read and
  // written once, and that written text must then come out unchanged after a second reading.
  TOwned<TNetForm> first = FormOf(text);
  const std::string written = TextOf(first.get());
  TOwned<TNetForm> form = FormOf(written);
  EXPECT_EQ(TextOf(form.get()), written);
  // From here on only the form read from the written text is left, so the connections below prove
  // what survived the round trip.
  first.reset();

  // Every setting read is the component's.
  auto* logger = form->Part<TNetLogger>("Logger");
  auto* socket = form->Part<TWSocket>("Socket");
  auto* viaSocks = form->Part<TWSocket>("Socks");
  auto* http = form->Part<THttpCli>("Http");
  auto* smtpCli = form->Part<TSmtpCli>("Mail");
  ASSERT_TRUE(logger && socket && viaSocks && http && smtpCli);
  EXPECT_EQ(logger->GetLogFileOption(), lfoOverwrite);
  EXPECT_EQ(socket->GetFlushTimeout(), 30);
  EXPECT_EQ(socket->GetKeepAliveOnOff(), wsKeepAliveOnSystem);
  EXPECT_TRUE(socket->GetComponentOptions().Contains(wsoTcpNoDelay));
  EXPECT_EQ(socket->GetListenBacklog(), 9);
  EXPECT_EQ(socket->GetLineLimit(), 100);
  EXPECT_EQ(socket->GetNetLogger(), logger);
  EXPECT_EQ(http->GetNetLogger(), logger);
  EXPECT_TRUE(http->NoCache);
  EXPECT_EQ(http->ModifiedSince, 45000.5);
  EXPECT_EQ(http->LocationChangeMaxCount, 3);
  EXPECT_TRUE(http->GetOptions().Contains(httpoNoNTLMAuth));
  EXPECT_EQ(http->SocksLevel, "4A");
  EXPECT_EQ(smtpCli->GetContentType(), smtpHtml);
  EXPECT_EQ(smtpCli->GetShareMode(), smtpShareDenyNone);
  EXPECT_EQ(LinesOf(smtpCli->GetRcptName()), (std::vector<std::string>{"you@test", "them@test"}));

  // The socket connects where the form says and cuts lines at its LF.
  socket->Connect();
  // The server sends its lines and then closes, so the closing event marks the point where both
  // lines should have arrived.
  ASSERT_TRUE(PumpUntil([&] { return form->SocketDone; }));
  // One send of "first\nsecond\n" gives two entries, and each keeps its line feed.
  EXPECT_EQ(form->Lines, (std::vector<std::string>{"first\n", "second\n"}));

  // The other one goes through the form's proxy with the form's login.
  viaSocks->Connect();
  ASSERT_TRUE(PumpUntil([&] { return !form->SocksResults.empty(); }));
  EXPECT_EQ(form->SocksResults[0], 0);
  // The script stores what it saw only after sending its last reply, so the client can report the
  // connection before the string is filled.
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> g(lock);
    return !socks.empty();
  }));
  {
    std::lock_guard<std::mutex> g(lock);
    // Greeting, login and connect request in a row. Address type 3 is a name, here 9 characters
    // long: even a dotted address goes to the proxy as text. The port follows high byte first, 0
    // and 80.
    EXPECT_EQ(socks, Bytes({5, 1, 2, 1, 1, 'u', 1, 'p', 5, 1, 0, 3, 9}) + "127.0.0.2" + Bytes({0, 80}));
  }

  // The web client asks as the form says and reports to the form.
  http->GetAsync();
  ASSERT_TRUE(PumpUntil([&] { return !form->HttpDones.empty(); }));
  EXPECT_EQ(form->HttpDones[0], 0);
  EXPECT_GT(form->Commands, 0);
  {
    std::lock_guard<std::mutex> g(lock);
    // The URL's "#part" stays with the client and is not sent.
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /doc HTTP/1.1");
    EXPECT_NE(request.find("\r\nUser-Agent: Form agent\r\n"), std::string::npos) << request;
    // "dTpw" is "u:p" in base64. It comes with the first request, without waiting for the server
    // to ask for a login.
    EXPECT_NE(request.find("\r\nAuthorization: Basic dTpw\r\n"), std::string::npos) << request;
    EXPECT_NE(request.find("\r\nPragma: no-cache\r\n"), std::string::npos) << request;
    // Only the presence of the header is checked, not the date made from 45000.5.
    EXPECT_NE(request.find("\r\nIf-Modified-Since: "), std::string::npos) << request;
  }
  // This line passed from the web client through the form's Logger to LogLine, so both the
  // reference to the logger and its event were restored.
  EXPECT_NE(std::find(form->Log.begin(), form->Log.end(), "State = httpReady"), form->Log.end());

  // The mail client sends the form's message to the form's recipients.
  smtpCli->Open();
  // Each request must end before the next starts. Each adds one entry to MailDones, so the count
  // shows which of Open, Mail and Quit has finished, and entry 1 is the mail's.
  ASSERT_TRUE(PumpUntil([&] { return form->MailDones.size() == 1; }));
  smtpCli->Mail();
  ASSERT_TRUE(PumpUntil([&] { return form->MailDones.size() == 2; }));
  smtpCli->Quit();
  ASSERT_TRUE(PumpUntil([&] { return form->MailDones.size() == 3; }));
  EXPECT_EQ(form->MailDones[1], std::make_pair(smtpMail, uint16_t(0)));
  form.reset();
  std::lock_guard<std::mutex> g(lock);
  // Each part traces back to a setting: SignOn gives the HELO name, the two lines of RcptName one
  // RCPT each, smtpPriorityHigh the priority 2, and smtpHtml the content type.
  for (const char* part :
       {"HELO form\r\n", "MAIL FROM:<me@test>\r\n", "RCPT TO:<you@test>\r\n", "RCPT TO:<them@test>\r\n",
        "Subject: From the form\r\n", "X-Priority: 2\r\n", "Content-Type: text/html", "line one\r\nline two\r\n"})
    EXPECT_NE(mail.find(part), std::string::npos) << part << "\n" << mail;
}

// Run-time values show in the published list but a form cannot set them.
TEST(Published, RunTimeValuesAreRefusedFromFormText) {
  for (const char* line : {"    object Http: THttpCli\n      LocationChangeCurCount = 2\n    end\n",
                           "    object Mail: TSmtpCli\n      LastResponse = 'x'\n    end\n",
                           "    object Mail: TSmtpCli\n      State = smtpAbort\n    end\n"}) {
    // The surrounding form is complete and valid, so the one property in `line` is what makes the
    // reading fail.
    EXPECT_THROW(FormOf(std::string("object NetForm: TNetForm\n") + line + "end\n"), Exception) << line;
  }
}

// Timers in form text: read with their settings and handler, written back the
// same, and the one enabled ticks on its owner's window. A timer whose text
// gives it an owner that has no such window is refused with the timer's error.
TEST(Published, TimersReadFromFormTextTickAsTheirTextSays) {
  // Running has no Enabled line and must still come out enabled, while Stopped says False. Both
  // name the same handler, so only the Enabled setting keeps Stopped from ticking.
  const std::string text =
      "object Host: TTimerHost\n"
      "  object Running: TNetTimer\n"
      "    Interval = 20\n"
      "    OnTimer = Tick\n"
      "  end\n"
      "  object Stopped: TNetTimer\n"
      "    Interval = 25\n"
      "    Enabled = False\n"
      "    OnTimer = Tick\n"
      "  end\n"
      "end\n";
  TOwned<TTimerHost> first = FormOf<TTimerHost>(text);
  const std::string written = TextOf(first.get());
  // Destroyed before any pumping, so the only timers left are those of the host read back from the
  // written text.
  first.reset();
  TOwned<TTimerHost> host = FormOf<TTimerHost>(written);
  EXPECT_EQ(TextOf(host.get()), written);
  auto* running = dynamic_cast<TNetTimer*>(host->FindComponent("Running"));
  auto* stopped = dynamic_cast<TNetTimer*>(host->FindComponent("Stopped"));
  ASSERT_TRUE(running && stopped);
  EXPECT_EQ(running->GetInterval(), 20u);
  EXPECT_TRUE(running->GetEnabled());
  EXPECT_TRUE(running->IsArmed()) << "a handler read from the text arms the timer";
  EXPECT_EQ(stopped->GetInterval(), 25u);
  EXPECT_FALSE(stopped->GetEnabled());
  EXPECT_FALSE(stopped->IsArmed());
  // Two ticks show that the timer repeats. The second is due after about 40 ms; had Stopped been
  // armed, its first would have come at about 25 and shown up among the senders.
  ASSERT_TRUE(PumpUntil([&] { return host->Ticks.size() >= 2; }));
  for (TObject* sender : host->Ticks) EXPECT_EQ(sender, running);

  // A plain try block rather than EXPECT_THROW, because the error's text is checked too: another
  // failure while reading must not pass for the missing owner window.
  try {
    FormOf("object NetForm: TNetForm\n  object Running: TNetTimer\n  end\nend\n");
    ADD_FAILURE() << "a timer owned by a plain form was read";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("NetTimer: Owner not assigned"), std::string::npos) << e.what();
  }
}
