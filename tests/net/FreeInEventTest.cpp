// Freeing the web client, the mail client or a socket inside any of its own
// events: each scenario runs once to count the events it raises, then once
// more for every call of every event, with the component freed right there.
// Nothing may touch the component afterwards (freed memory is poisoned, see
// PoisonedFree.cpp), and messages it had posted must fall on nothing.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "Loopback.h"
#include "PoisonedFree.h"
#include "SocketProbe.h"
#include "TestStrings.h"
#include "framework/MemoryStreams.h"
#include "net/HttpCli.h"
#include "net/MimeUtils.h"
#include "net/SmtpCli.h"

using namespace sonvelt::net;

namespace {

// Hook points back at its EventFreer while EventFreer stores Hooks by value, so one of them has to
// be declared ahead. Hook::Hit is defined below both for the same reason.
struct EventFreer;

// The handler of one event, in each signature the components raise.
struct Hook {
  EventFreer* F;
  // Key under which EventFreer counts the calls, and the name compared with FreeAt. The Hook lives
  // in the EventFreer and not in the component, so the name can still be read after the component
  // is freed.
  std::string Name;
  // Counts the call and perhaps frees the component. True means the sender may still be used; on
  // false a handler must keep its hands off it.
  bool Hit();
  void Notify(TObject*) { Hit(); }
  void Code(TObject*, uint16_t) { Hit(); }
  void Text(TObject*, const std::string&) { Hit(); }
  void Line(TObject*, std::string&) { Hit(); }
  void Data(TObject*, const void*, int) { Hit(); }
  void Cookie(TObject*, const std::string&, bool&) { Hit(); }
  void HttpDone(TObject*, THttpRequest, uint16_t) { Hit(); }
  void HeaderSend(TObject*, const std::string&, TStrings*) { Hit(); }
  void Exceeded(TObject*, int, bool&) { Hit(); }
  void SocksError(TObject*, int, const std::string&) { Hit(); }
  void SocksAuth(TObject*, TSocksAuthState) { Hit(); }
  void SmtpDone(TObject*, TSmtpRequest, uint16_t) { Hit(); }
  // The action is written after Hit, even when Hit has just freed the component, so the variable
  // behind the reference has to outlive the component.
  void RcptError(TObject*, uint16_t, int, TSmtpRcptToErrorAction& action) {
    Hit();
    action = srteIgnore;
  }
  // Clears the flag at the first call, so the handler supplies no text of its own. As in
  // RcptError, the write comes after a possible free.
  void GetData(TObject*, int, std::string&, int, bool& more) {
    Hit();
    more = false;
  }
  void Lines(TObject*, TStrings*) { Hit(); }
  void AttachType(TObject*, int, const std::string&, std::string&) { Hit(); }
  void AttachHeader(TObject*, int, const std::string&, TStrings*) { Hit(); }
  void BeforeOpen(TObject*, int, const std::string&, TSmtpBeforeOpenFileAction&) { Hit(); }
  void AfterOpen(TObject*, int, const std::string&, const std::exception*, TSmtpAfterOpenFileAction&) { Hit(); }
  // Reads what has arrived, but only when Hit says the socket still exists. The cast holds because
  // only the Socket test binds this handler, and there the sender is a TWSocket.
  void SocketData(TObject* sender, uint16_t) {
    if (Hit()) static_cast<TWSocket*>(sender)->ReceiveText();
  }
  // Takes the waiting connection and closes its handle at once, as nothing else in the scenario
  // would own it.
  void SocketAccept(TObject* sender, uint16_t) {
    if (Hit()) closesocket(static_cast<TWSocket*>(sender)->Accept());
  }
  void SendData(TObject*, int) { Hit(); }
  void ChangeState(TObject*, TSocketState, TSocketState) { Hit(); }
  void LineLimit(TObject*, int, bool&) { Hit(); }
  void Bg(TObject*, const std::exception&, bool&) { Hit(); }
};

// The running scenario's gate for the second part of a split reply.
std::shared_ptr<Gate> CurrentRest;

// Sends the second part of a reply once the client has read the first (see
// EventFreer::RestAfter): each part is then a read of its own, however busy the machine.
void SendRest(SOCKET c, const std::string& data) {
  // A copy of the pointer keeps this gate alive while the server side waits on it, even if a later
  // EventFreer replaces CurrentRest meanwhile.
  std::shared_ptr<Gate> rest = CurrentRest;
  rest->Await();
  SendAll(c, data);
}

// Counts every event and frees the component at the chosen call of one.
struct EventFreer {
  // Member initialisers run before this body, so Rest already exists. Publishing it in a global
  // lets scripts that receive nothing but a SOCKET find the gate; it also means that one scenario
  // runs at a time, since each new EventFreer replaces the gate of the one before.
  EventFreer() { CurrentRest = Rest; }
  // The event that shows the client has read the first part of a split reply;
  // the gone component opens the gate too, so that the server never waits on it.
  std::string RestAfter;
  // Opened from three places: the RestAfter event, the free in Hit, and Finish. One run can
  // therefore open it more than once.
  std::shared_ptr<Gate> Rest = std::make_shared<Gate>();
  // The component under test, to be freed exactly once: in Hit at the chosen call, or in Finish if
  // that call never came.
  TObject* Target = nullptr;
  std::string FreeAt;
  // Calls are numbered from 1, so the default 0 matches none of them and the counting run frees
  // nothing in an event.
  int FreeAtCall = 0;
  // Calls so far by event name. A name is missing until its event comes, unless operator[] was
  // used to look it up, which adds it with 0.
  std::map<std::string, int> Calls;
  bool Freed = false;
  bool Finishing = false;  // the harness frees what is left: not counted
  // A deque because push_back leaves the existing elements where they are. The components hold
  // pointers to these Hooks, and a growing vector would move them.
  std::deque<Hook> Hooks;

  // Makes the Hook for one event and returns a pointer that stays good as long as this EventFreer
  // does, so the EventFreer has to outlive the component's last event.
  Hook* H(const char* name) {
    Hooks.push_back(Hook{this, name});
    return &Hooks.back();
  }
  // Uses count() rather than operator[], which would add the name and make the next question come
  // out true.
  bool Seen(const char* name) const { return Calls.count(name) > 0; }
  // Ends a run, and has to be called while the server is still there. The short pump first
  // delivers messages still queued for the component; if it was freed in an event, this is where a
  // message that reaches freed memory would show.
  void Finish() {
    PumpFor(20);
    // Set before the free below: events raised while the component is being torn down would
    // otherwise enter Calls, and later runs would try to free the component inside its own
    // destruction.
    Finishing = true;
    // Releases a script still waiting in SendRest when the RestAfter event never came.
    Rest->Open();
    if (!Freed) Free(Target);
  }
  // Common end of the handlers: counts the call, opens the gate if this is the awaited event, then
  // frees the component if this is the chosen call. With FreeAt "OnDocData" and FreeAtCall 2, the
  // first OnDocData makes n 1 and returns true; the second makes it 2, frees the component and
  // returns false.
  bool Hit(const std::string& name) {
    if (Finishing) return true;
    int n = ++Calls[name];
    if (name == RestAfter) Rest->Open();
    if (!Freed && name == FreeAt && n == FreeAtCall) {
      // Set before Free, because freeing may itself raise events that come back here; with Freed
      // already true they cannot free the component a second time.
      Freed = true;
      Rest->Open();
      Free(Target);
    }
    return !Freed;
  }
  // Pumps until the component is gone or cond holds; false when it is gone.
  bool Until(const std::function<bool()>& cond) {
    // Freed is tested first, so cond, which may call the component, is not evaluated once the
    // component is gone. Running out of time also gives true as long as the component lives, so a
    // true result does not prove that cond held.
    PumpUntil([&] { return Freed || cond(); }, 8000);
    return !Freed;
  }
};

bool Hook::Hit() { return F->Hit(Name); }

// Runs the scenario once to count, then frees at every call of every event.
void FreeAtEveryCall(const std::string& scenario, const std::function<void(EventFreer&)>& run) {
  // This first run fixes which events and calls are tried. If it counts OnDocData twice and
  // OnDocEnd once, the scenario runs four times in all: once here and three times with a free.
  EventFreer counting;
  // The count of touches is a running total, so it is the difference across a run that matters and
  // not the value itself.
  int touches = FreedMemoryTouches();
  run(counting);
  // A scenario that raised nothing would leave the loops below empty and pass without testing
  // anything. ASSERT leaves the function here.
  ASSERT_FALSE(counting.Calls.empty()) << scenario;
  EXPECT_EQ(FreedMemoryTouches(), touches) << scenario << ": freed memory read without any free in an event";
  for (const auto& [event, count] : counting.Calls) {
    for (int n = 1; n <= count; ++n) {
      // A new EventFreer for each run, so that counts, gate and Freed start afresh and the map
      // being looped over stays unchanged.
      EventFreer f;
      f.FreeAt = event;
      f.FreeAtCall = n;
      // Taken anew before each run, so a touch in one run is not reported again for the runs after
      // it.
      touches = FreedMemoryTouches();
      run(f);
      // How often an event comes may differ from run to run (a SOCKS handshake's
      // sends and reads are not all split the same way), so a call that did not
      // come this time frees nothing.
      EXPECT_TRUE(f.Freed || f.Calls[event] < n) << scenario << ": " << event << " #" << n;
      EXPECT_EQ(FreedMemoryTouches(), touches)
          << scenario << ": freed in " << event << " #" << n << ", then read again";
    }
  }
}

// An address of the documentation range: no interface of this machine has it.
const char kForeignAddress[] = "192.0.2.1";

// A peer that resets the connection once it has a byte.
void ResetAfterAByte(SOCKET c) {
  // The scenarios send this byte only after OnSessionConnected, so the reset cannot come before
  // the connection is up.
  RecvExactly(c, 1);
  ResetConnection(c);
}

// Waits, without running the message loop, until the system knows the peer
// reset the connection.
bool PeerResetSeen(TWSocket* s) {
  // Up to 500 tries 10 ms apart, about five seconds. Messages must not run meanwhile: the message
  // loop would then report the reset before the call under test could meet it.
  for (int i = 0; i < 500; ++i) {
    sockaddr_in a{};
    int len = sizeof a;
    // getpeername serves as the probe because it fails once the connection is gone, yet neither
    // reads nor sends anything.
    if (getpeername(s->GetHSocket(), reinterpret_cast<sockaddr*>(&a), &len) == SOCKET_ERROR) return true;
    Sleep(10);
  }
  return false;
}

// A SOCKS 5 proxy that asks for a login and then connects through.
void SocksLogin(SOCKET c) {
  // The greeting: version, a count of one, and one method. The answer picks method 2, user name
  // and password.
  RecvExactly(c, 3);
  SendAll(c, Bytes({5, 2}));
  // The login: version, length and text of the user name, length and text of the password. Each
  // text is one byte here, so a scenario using this proxy has to log in with names of one
  // character, such as "u" and "p".
  RecvExactly(c, 1 + 1 + 1 + 1 + 1);
  SendAll(c, Bytes({1, 0}));
  RecvExactly(c, 5 + 9 + 2);
  SendAll(c, Bytes({5, 0, 0, 1, 127, 0, 0, 1, 0, 80}));
}

// A SOCKS 5 proxy that refuses the connection.
void SocksRefusing(SOCKET c) {
  RecvExactly(c, 3);
  // Method 0, no login, so the connect request follows the greeting directly.
  SendAll(c, Bytes({5, 0}));
  RecvExactly(c, 5 + 9 + 2);
  // The second byte, 5, is the refusal. The reply ends after the address type, with no address or
  // port behind it.
  SendAll(c, Bytes({5, 5, 0, 1}));
}

void BindHttpHooks(THttpCli* c, EventFreer& f) {
  // These events share one signature, so a table of names and member pointers binds them all to
  // Notify. The name in each row is what Calls, FreeAt and Seen go by, so it has to match the
  // names the scenarios use.
  struct {
    const char* name;
    TNotifyEvent THttpCli::*event;
  } notify[] = {{"OnSessionConnected", &THttpCli::OnSessionConnected},
                {"OnSessionClosed", &THttpCli::OnSessionClosed},
                {"OnHeaderData", &THttpCli::OnHeaderData},
                {"OnHeaderBegin", &THttpCli::OnHeaderBegin},
                {"OnHeaderEnd", &THttpCli::OnHeaderEnd},
                {"OnRequestHeaderBegin", &THttpCli::OnRequestHeaderBegin},
                {"OnRequestHeaderEnd", &THttpCli::OnRequestHeaderEnd},
                {"OnDocBegin", &THttpCli::OnDocBegin},
                {"OnDocEnd", &THttpCli::OnDocEnd},
                {"OnSendBegin", &THttpCli::OnSendBegin},
                {"OnSendEnd", &THttpCli::OnSendEnd},
                {"OnStateChange", &THttpCli::OnStateChange},
                {"OnLocationChange", &THttpCli::OnLocationChange},
                {"OnDataPush", &THttpCli::OnDataPush},
                {"OnDataPush2", &THttpCli::OnDataPush2},
                {"OnSocketError", &THttpCli::OnSocketError},
                {"OnTrace", &THttpCli::OnTrace}};
  for (auto& n : notify) c->*n.event = Bind(f.H(n.name), &Hook::Notify);
  c->OnCommand = Bind(f.H("OnCommand"), &Hook::Line);
  c->OnDocData = Bind(f.H("OnDocData"), &Hook::Data);
  c->OnSendData = Bind(f.H("OnSendData"), &Hook::Data);
  c->OnCookie = Bind(f.H("OnCookie"), &Hook::Cookie);
  c->OnRequestDone = Bind(f.H("OnRequestDone"), &Hook::HttpDone);
  c->OnBeforeHeaderSend = Bind(f.H("OnBeforeHeaderSend"), &Hook::HeaderSend);
  c->OnLocationChangeExceeded = Bind(f.H("OnLocationChangeExceeded"), &Hook::Exceeded);
  c->OnSocksConnected = Bind(f.H("OnSocksConnected"), &Hook::Code);
  c->OnSocksError = Bind(f.H("OnSocksError"), &Hook::SocksError);
  c->OnSocksAuthState = Bind(f.H("OnSocksAuthState"), &Hook::SocksAuth);
}

}  // namespace

TEST(FreeInEvent, WebClient) {
  struct Case {
    const char* name;
    std::function<void(SOCKET)> script;
    // How many connections the server takes; the script runs for each. A redirect or login that
    // needs a second connection therefore asks for 2.
    int connections;
    std::function<void(THttpCli*, EventFreer&, const ScriptServer&)> drive;
  };
  // Touches the component only in GetAsync. If an event raised inside that call already freed it,
  // Until returns at once.
  auto get = [](THttpCli* c, EventFreer& f, const ScriptServer&) {
    c->GetAsync();
    f.Until([&] { return f.Seen("OnRequestDone"); });
  };
  auto ok = [](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  };
  Case cases[] = {
      {"get",
       [](SOCKET c) {
         ReadRequest(c);
         // Promises 10 bytes and sends five. The OnDocData for "01234" opens the gate for "56789",
         // so the document arrives in at least two reads and the free is also tried between them.
         SendAll(c, "HTTP/1.0 200 OK\r\nSet-Cookie: a=b\r\nContent-Length: 10\r\n\r\n01234");
         SendRest(c, "56789");
       },
       1,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         f.RestAfter = "OnDocData";
         get(c, f, s);
       }},
      {"post", ok, 1,
       [](THttpCli* c, EventFreer& f, const ScriptServer&) {
         // The stream belongs to this scope and not to the client, so it has to stay until the
         // request is done or the client is gone.
         TOwned<TStringStream> body(TStringStream::Create(std::string(20000, 'p')));
         c->PostStream = body.get();
         c->PostAsync();
         f.Until([&] { return f.Seen("OnRequestDone"); });
       }},
      {"redirect on the same connection",
       [](SOCKET c) {
         ReadRequest(c);
         // Relative to /a/x this leads to /b/c: ".." leaves /a and "." changes nothing. The length
         // of 0 marks the end of the reply while the connection stays open for the second request.
         SendAll(c, "HTTP/1.1 302 Found\r\nLocation: ../b/./c\r\nContent-Length: 0\r\n\r\n");
         ReadRequest(c);
         SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
         // Keeps the connection open from this side until the client closes it.
         RecvAll(c);
       },
       1,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         // HTTP/1.1 connections persist by default, which the script needs, as it reads both
         // requests from one socket.
         c->SetRequestVer("1.1");
         get(c, f, s);
       }},
      {"redirect over a new connection",
       [&](SOCKET c) {
         std::string r = ReadRequest(c);
         // One script serves both connections and tells them apart by path: the first asks for
         // /a/x and is sent to /b, the second gets the document.
         if (r.rfind("GET /a/x", 0) == 0)
           SendAll(c, "HTTP/1.0 302 Found\r\nLocation: /b\r\n\r\n");
         else
           SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
       },
       2, get},
      {"too many redirects",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.0 302 Found\r\nLocation: /b\r\n\r\n");
       },
       1,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         // With a limit of 0 the very first redirect is one too many, so one connection is enough.
         c->LocationChangeMaxCount = 0;
         get(c, f, s);
       }},
      {"no status line",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "garbage\r\n\r\n");
       },
       1, get},
      {"data nobody asked for",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
         // The two bytes promised are complete by now, and the gate waits for OnRequestDone. These
         // bytes thus arrive while no request is running, which is what makes them pushed data and
         // not part of a document.
         SendRest(c, "unasked");
         RecvAll(c);
       },
       1,
       [](THttpCli* c, EventFreer& f, const ScriptServer&) {
         f.RestAfter = "OnRequestDone";
         c->SetRequestVer("1.1");
         c->GetAsync();
         f.Until([&] { return f.Seen("OnDataPush"); });
       }},
      {"basic authentication",
       [](SOCKET c) {
         std::string r = ReadRequest(c);
         // The first request carries no credentials and gets the 401; the repeated one has the
         // header and gets the document over the second connection.
         if (r.find("Authorization:") == std::string::npos)
           SendAll(c, "HTTP/1.0 401 No\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n");
         else
           SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
       },
       2,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         c->Username = "u";
         c->Password = "p";
         get(c, f, s);
       }},
      {"socks with login",
       [](SOCKET c) {
         SocksLogin(c);
         ReadRequest(c);
         SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
       },
       1,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         // The script server itself plays the proxy and, after the handshake, the web server
         // behind it.
         c->SocksServer = "127.0.0.1";
         c->SocksPort = s.PortText();
         c->SocksAuthentication = socksAuthenticateUsercode;
         c->SocksUsercode = "u";
         c->SocksPassword = "p";
         // Nothing has to listen at this address, since the proxy never connects to it. Its host
         // must keep nine characters, the number SocksLogin reads.
         c->URL = "http://127.0.0.2/x";
         get(c, f, s);
       }},
      {"socks refusing", SocksRefusing, 1,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         c->SocksServer = "127.0.0.1";
         c->SocksPort = s.PortText();
         c->URL = "http://127.0.0.2/x";
         get(c, f, s);
       }},
      {"socket error", nullptr, 0,
       [&](THttpCli* c, EventFreer& f, const ScriptServer& s) {
         c->SocksServer = "127.0.0.1";  // and no port: the socket reports the error
         get(c, f, s);
       }},
      {"abort while idle", nullptr, 0, [](THttpCli* c, EventFreer&, const ScriptServer&) { c->Abort(); }},
      {"abort while busy",
       [](SOCKET c) {
         // Reads the request and never answers, so the client stays waiting for a header until the
         // abort.
         ReadRequest(c);
         RecvAll(c);
       },
       1,
       [](THttpCli* c, EventFreer& f, const ScriptServer&) {
         c->GetAsync();
         // Until gives false when an event has freed the client, and Abort must then not be
         // called.
         if (f.Until([&] { return c->GetState() == httpWaitingHeader; })) c->Abort();
         f.Until([&] { return f.Seen("OnRequestDone"); });
       }},
  };
  for (auto& k : cases) {
    FreeAtEveryCall(k.name, [&](EventFreer& f) {
      // Made before the client and destroyed after Finish has freed it, so the client never
      // outlives its server. A case without a script gets one that does nothing.
      ScriptServer server(
          k.script ? k.script : [](SOCKET) {}, k.connections);
      THttpCli* c = THttpCli::Create(nullptr);
      // Set before the hooks are bound, since from then on an event may free the target.
      f.Target = c;
      // The redirect cases depend on this path. Cases that go through a proxy replace the whole
      // URL in drive.
      c->URL = "http://127.0.0.1:" + server.PortText() + "/a/x";
      BindHttpHooks(c, f);
      k.drive(c, f, server);
      f.Finish();
    });
  }
}

TEST(FreeInEvent, MailClient) {
  const std::string attachment = "free-in-event.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // client opens it.
  std::ofstream(attachment, std::ios::binary) << std::string(100, 'a');
  // A server that asks for a login, refuses one recipient and answers DATA so.
  auto replies = [](std::string data) {
    // Holds its own copy of data, as the function is used long after replies has returned.
    return [data](const std::string& l) -> std::string {
      // Two lines: the hyphen after the first 250 says more follows, the space after the second
      // ends the reply. AUTH LOGIN is offered so that the client goes through the login.
      if (l.rfind("EHLO", 0) == 0) return "250-smtp.test\r\n250 AUTH LOGIN\r\n";
      if (l == "AUTH LOGIN" || l == Base64EncodeText("u")) return "334 ok\r\n";
      if (l == Base64EncodeText("p")) return "235 in\r\n";
      if (l == "RCPT TO:<no@test>") return "550 no such user\r\n";
      if (l == "DATA") return data;
      if (l == "QUIT") return "221 bye\r\n";
      return "250 ok\r\n";
    };
  };
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> reply;
  } cases[] = {{"login, mail with an attachment and a refused recipient, quit", replies("354 go\r\n")},
               {"refused data", replies("554 no\r\n")}};
  for (auto& k : cases) {
    FreeAtEveryCall(k.name, [&](EventFreer& f) {
      ScriptServer server([&](SOCKET c) {
        SendAll(c, "220 ready\r\n");
        while (true) {
          std::string line = RecvUntil(c, "\r\n");
          // Fewer than two characters cannot hold the line end, so the client has gone and the
          // script stops. This also keeps the resize below from going under zero.
          if (line.size() < 2) return;
          line.resize(line.size() - 2);
          std::string r = k.reply(line);
          SendAll(c, r);
          // Mail text follows only a 3xx answer. It is read in one go up to the line with the
          // single dot; otherwise its lines would be answered as if they were commands. After "554
          // no" the loop simply takes the next command.
          if (line == "DATA" && r[0] == '3') {
            RecvUntil(c, "\r\n.\r\n");
            SendAll(c, "250 queued\r\n");
          }
          if (line == "QUIT") return;
        }
      });
      TSmtpCli* c = TSmtpCli::Create(nullptr);
      f.Target = c;
      c->Host = "127.0.0.1";
      c->Port = server.PortText();
      c->AuthType = smtpAuthLogin;
      c->Username = "u";
      c->Password = "p";
      c->FromName = "me@test";
      c->SetRcptName(StringsOf({"no@test", "you@test"}).get());
      c->HdrSubject = "subject";
      c->SetMailMessage(StringsOf({"one", "two"}).get());
      c->SetEmailFiles(StringsOf({attachment}).get());
      c->OnDisplay = Bind(f.H("OnDisplay"), &Hook::Text);
      c->OnCommand = Bind(f.H("OnCommand"), &Hook::Text);
      c->OnResponse = Bind(f.H("OnResponse"), &Hook::Text);
      c->OnRcptToError = Bind(f.H("OnRcptToError"), &Hook::RcptError);
      c->OnRequestDone = Bind(f.H("OnRequestDone"), &Hook::SmtpDone);
      c->OnSessionConnected = Bind(f.H("OnSessionConnected"), &Hook::Code);
      c->OnSessionClosed = Bind(f.H("OnSessionClosed"), &Hook::Code);
      c->OnGetData = Bind(f.H("OnGetData"), &Hook::GetData);
      c->OnHeaderLine = Bind(f.H("OnHeaderLine"), &Hook::Line);
      c->OnProcessHeader = Bind(f.H("OnProcessHeader"), &Hook::Lines);
      c->OnStateChange = Bind(f.H("OnStateChange"), &Hook::Notify);
      c->OnAttachContentType = Bind(f.H("OnAttachContentType"), &Hook::AttachType);
      c->OnAttachHeader = Bind(f.H("OnAttachHeader"), &Hook::AttachHeader);
      c->OnBeforeFileOpen = Bind(f.H("OnBeforeFileOpen"), &Hook::BeforeOpen);
      c->OnAfterFileOpen = Bind(f.H("OnAfterFileOpen"), &Hook::AfterOpen);
      // Each request starts when the one before has ended.
      int done = 0;
      // A table of member functions, so that one loop runs open, mail and quit in turn on the same
      // client.
      for (void (TSmtpCli::*request)() : {&TSmtpCli::Open, &TSmtpCli::Mail, &TSmtpCli::Quit}) {
        (c->*request)();
        // The first request waits for a count above 0, the second above 1, the third above 2. Once
        // the client is freed the loop must stop, since the next request would be called on freed
        // memory.
        if (!f.Until([&] { return f.Calls["OnRequestDone"] > done; })) break;
        ++done;
      }
      f.Finish();
    });
  }
  // Deleted after both cases, because every run attaches the same file.
  DeleteFileA(attachment.c_str());
}

TEST(FreeInEvent, Socket) {
  struct Case {
    const char* name;
    std::function<void(SOCKET)> script;
    std::function<void(TWSocket*, EventFreer&, const ScriptServer&)> drive;
  };
  // Shared by the scenarios that connect without a proxy. Connect may raise events, so the socket
  // may be gone on return; callers go through Until before touching it.
  auto connectTo = [](TWSocket* s, const ScriptServer& server) {
    s->SetAddr("127.0.0.1");
    s->SetPort(server.PortText());
    s->Connect();
  };
  auto untilClosed = [](EventFreer& f) { f.Until([&] { return f.Seen("OnSessionClosed"); }); };
  Case cases[] = {
      {"connect, send, receive, close",
       [](SOCKET c) {
         // Waits for the client's line before answering, so sending and receiving both happen
         // before the script ends.
         RecvLine(c);
         SendAll(c, "reply\r\n");
       },
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         connectTo(s, server);
         if (f.Until([&] { return f.Seen("OnSessionConnected"); })) s->SendText("hello\n");
         untilClosed(f);
       }},
      {"lines, an overlong one and an unterminated last one",
       [](SOCKET c) {
         // "line one" fits the limit of 10; the 16 characters after it have no line end and exceed
         // it. "tail" waits for the first OnDataAvailable and is never terminated, so it is still
         // held when the connection closes.
         SendAll(c, "line one\r\n0123456789ABCDEF");
         SendRest(c, "tail");
       },
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         f.RestAfter = "OnDataAvailable";
         s->SetLineMode(true);
         s->SetLineLimit(10);
         connectTo(s, server);
         untilClosed(f);
       }},
      {"look-up", nullptr,
       [](TWSocket* s, EventFreer& f, const ScriptServer&) {
         s->DnsLookup("localhost");
         f.Until([&] { return f.Seen("OnDnsLookupDone"); });
       }},
      {"listen and accept", nullptr,
       [](TWSocket* s, EventFreer& f, const ScriptServer&) {
         s->SetAddr("127.0.0.1");
         // Port 0 lets the system choose a free port, which BoundPort reports below.
         s->SetPort("0");
         s->Listen();
         // Listen can raise events, and BoundPort must not be called on a socket freed in one of
         // them.
         if (f.Freed) return;
         sockaddr_in a{};
         a.sin_family = AF_INET;
         a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         a.sin_port = htons(uint16_t(std::stoi(s->BoundPort())));
         SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
         // A blocking connect on the same thread works here because the system completes it from
         // the listening queue, before anyone accepts.
         connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
         f.Until([&] { return f.Seen("OnSessionAvailable"); });
         closesocket(c);
       }},
      {"socks with login",
       [](SOCKET c) {
         SocksLogin(c);
         // Held back until OnSessionConnected, so the text cannot arrive in the same read as the
         // proxy's last answer.
         SendRest(c, "after\r\n");
       },
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         f.RestAfter = "OnSessionConnected";
         s->SetSocksServer("127.0.0.1");
         s->SetSocksPort(server.PortText());
         s->SetSocksAuthentication(socksAuthenticateUsercode);
         s->SetSocksUsercode("u");
         s->SetSocksPassword("p");
         // Nine characters again, as SocksLogin and SocksRefusing count on.
         s->SetAddr("127.0.0.2");
         s->SetPort("80");
         s->Connect();
         untilClosed(f);
       }},
      {"socks refusing", SocksRefusing,
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         s->SetSocksServer("127.0.0.1");
         s->SetSocksPort(server.PortText());
         s->SetAddr("127.0.0.2");
         s->SetPort("80");
         s->Connect();
         untilClosed(f);
       }},
      {"background exception", [](SOCKET c) { RecvAll(c); },
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         connectTo(s, server);
         if (f.Until([&] { return f.Seen("OnSessionConnected"); })) s->PostTestException();
         untilClosed(f);
       }},
      // The calls below meet the reset before the message loop does: the call
      // itself closes the socket and reports it.
      {"a look-up of the peer that finds it reset", ResetAfterAByte,
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         connectTo(s, server);
         if (!f.Until([&] { return f.Seen("OnSessionConnected"); })) return;
         s->SendText("x");
         // The send may already have freed the socket, so Freed is tested before the handle is
         // read. If the reset does not show in time, the scenario ends without the call under
         // test.
         if (f.Freed || !PeerResetSeen(s)) return;
         s->PeerAddr();
       }},
      {"a send that finds the peer reset", ResetAfterAByte,
       [&](TWSocket* s, EventFreer& f, const ScriptServer& server) {
         connectTo(s, server);
         if (!f.Until([&] { return f.Seen("OnSessionConnected"); })) return;
         s->SendText("x");
         if (f.Freed || !PeerResetSeen(s)) return;
         // The first send brought about the reset; this second one is the call that has to find
         // it.
         s->SendText("y");
       }},
      {"a local address the system refuses (tcp)", nullptr,
       [](TWSocket* s, EventFreer&, const ScriptServer&) {
         s->SetAddr("127.0.0.1");
         s->SetPort(std::to_string(UnusedPort()));
         // The local address is what the system turns down here; the remote one is an ordinary
         // loopback address.
         s->SetLocalAddr(kForeignAddress);
         s->Connect();
       }},
      {"a local port in use (udp)", nullptr,
       [](TWSocket* s, EventFreer&, const ScriptServer&) {
         SOCKET taken = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
         sockaddr_in a{};
         a.sin_family = AF_INET;
         a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         int len = sizeof a;
         // The port in the zeroed address is 0, so the system picks one; getsockname then fills it
         // in for SetLocalPort below.
         bind(taken, reinterpret_cast<sockaddr*>(&a), len);
         getsockname(taken, reinterpret_cast<sockaddr*>(&a), &len);
         s->SetProto("udp");
         s->SetAddr("127.0.0.1");
         s->SetPort(std::to_string(UnusedPort()));
         s->SetLocalAddr("127.0.0.1");
         s->SetLocalPort(std::to_string(ntohs(a.sin_port)));
         s->Connect();
         // Held until Connect has returned, since closing it earlier would free the port that is
         // meant to be in use.
         closesocket(taken);
       }},
      {"look-ups replaced and aborted", nullptr,
       [](TWSocket* s, EventFreer& f, const ScriptServer&) {
         s->DnsLookup("localhost");
         // No messages run between these calls, so each one meets the look-up before it still
         // pending. Any of them may free the socket in an event, hence the test before each next
         // call.
         if (!f.Freed) s->DnsLookup("localhost");
         if (!f.Freed) s->ReverseLookup("127.0.0.1");
         if (!f.Freed) s->ReverseLookup("127.0.0.1");
         if (!f.Freed) s->Abort();
       }},
      {"names refused", nullptr,
       [](TWSocket* s, EventFreer& f, const ScriptServer&) {
         s->DnsLookup("");
         if (!f.Freed) s->ReverseLookup("");
         if (!f.Freed) s->ReverseLookupSync("");
       }},
      {"a handle that is no socket", nullptr,
       [](TWSocket* s, EventFreer&, const ScriptServer&) {
         // Opened and closed at once to get a handle value that no longer names a socket.
         SOCKET h = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
         closesocket(h);
         s->Dup(h);
       }},
  };
  for (auto& k : cases) {
    FreeAtEveryCall(k.name, [&](EventFreer& f) {
      ScriptServer server(
          k.script ? k.script : [](SOCKET) {}, k.script ? 1 : 0);
      TWSocket* s = TWSocket::Create(nullptr);
      f.Target = s;
      s->OnSessionAvailable = Bind(f.H("OnSessionAvailable"), &Hook::SocketAccept);
      s->OnSessionConnected = Bind(f.H("OnSessionConnected"), &Hook::Code);
      s->OnSessionClosed = Bind(f.H("OnSessionClosed"), &Hook::Code);
      s->OnChangeState = Bind(f.H("OnChangeState"), &Hook::ChangeState);
      s->OnDataAvailable = Bind(f.H("OnDataAvailable"), &Hook::SocketData);
      s->OnDataSent = Bind(f.H("OnDataSent"), &Hook::Code);
      s->OnSendData = Bind(f.H("OnSendData"), &Hook::SendData);
      s->OnDnsLookupDone = Bind(f.H("OnDnsLookupDone"), &Hook::Code);
      s->OnError = Bind(f.H("OnError"), &Hook::Notify);
      s->OnBgException = Bind(f.H("OnBgException"), &Hook::Bg);
      s->OnSocksConnected = Bind(f.H("OnSocksConnected"), &Hook::Code);
      s->OnSocksError = Bind(f.H("OnSocksError"), &Hook::SocksError);
      s->OnSocksAuthState = Bind(f.H("OnSocksAuthState"), &Hook::SocksAuth);
      s->OnLineLimitExceeded = Bind(f.H("OnLineLimitExceeded"), &Hook::LineLimit);
      k.drive(s, f, server);
      f.Finish();
    });
  }
}

// A handler that frees the component and then raises: what it raised goes
// nowhere, and the component, gone, is not asked to handle it. A handler of
// OnBgException that frees it ends the handling there.
TEST(FreeInEvent, HandlerThatFreesAndRaises) {
  struct Raiser {
    TObject* Target = nullptr;
    int FreeAtCall = 1;
    bool RaiseOnly = false;  // raises without freeing; OnBgException frees
    int Calls = 0;
    bool Freed = false;
    void Act() {
      // Calls before the chosen one return quietly; with FreeAtCall 2 the first call does nothing
      // and the second acts.
      if (++Calls < FreeAtCall) return;
      if (!RaiseOnly) {
        Freed = true;
        Free(Target);
      }
      // Raised after the free, so the exception passes through the component's own code when the
      // component no longer exists. Act itself uses nothing of it any more.
      throw std::runtime_error("raised by the handler");
    }
    void Code(TObject*, uint16_t) { Act(); }
    void Notify(TObject*) { Act(); }
    void HttpDone(TObject*, THttpRequest, uint16_t) { Act(); }
    void SmtpDone(TObject*, TSmtpRequest, uint16_t) { Act(); }
    // Reached when RaiseOnly left the component alive: Act raises, the component hands the
    // exception here, and the free happens inside that handling.
    void Bg(TObject*, const std::exception&, bool&) {
      Freed = true;
      Free(Target);
    }
  };
  struct Case {
    const char* name;
    std::function<void(SOCKET)> script;
    std::function<void(Raiser&, const ScriptServer&)> start;
  };
  // Returns the socket after Connect so that the caller can add handlers. No messages run in
  // between, and the scenarios rely on the connection being reported only once they do.
  auto socketTo = [](Raiser& r, const ScriptServer& server) {
    TWSocket* s = TWSocket::Create(nullptr);
    r.Target = s;
    s->OnDataAvailable = Bind(&r, &Raiser::Code);
    s->SetAddr("127.0.0.1");
    s->SetPort(server.PortText());
    s->Connect();
    return s;
  };
  auto http = [](Raiser& r, const ScriptServer& server) {
    THttpCli* c = THttpCli::Create(nullptr);
    r.Target = c;
    c->URL = "http://127.0.0.1:" + server.PortText() + "/";
    c->OnRequestDone = Bind(&r, &Raiser::HttpDone);
    c->GetAsync();
    return c;
  };
  auto smtp = [](Raiser& r) {
    TSmtpCli* c = TSmtpCli::Create(nullptr);
    r.Target = c;
    c->OnRequestDone = Bind(&r, &Raiser::SmtpDone);
    c->Quit();  // not connected: done at once, from a message
    return c;
  };
  auto ok = [](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
  };
  Case cases[] = {
      {"socket connected", [](SOCKET c) { RecvAll(c); },
       [&](Raiser& r, const ScriptServer& server) {
         socketTo(r, server)->OnSessionConnected = Bind(&r, &Raiser::Code);
       }},
      {"held line bytes looked at again",
       [](SOCKET c) {
         SendAll(c, "one\r\ntwo");
         RecvAll(c);
       },
       [&](Raiser& r, const ScriptServer& server) {
         r.FreeAtCall = 2;  // the first offer of the line is left unread
         TWSocket* s = socketTo(r, server);
         // Set before messages run, so "one" is already offered as a line.
         s->SetLineMode(true);
         // The first call left the line unread. Leaving line mode makes the socket look at the
         // held bytes again, and the second OnDataAvailable this raises is the one that frees and
         // raises.
         if (PumpUntil([&] { return r.Calls > 0; })) s->SetLineMode(false);
       }},
      {"timer", nullptr,
       [](Raiser& r, const ScriptServer&) {
         TNetWndControl* w = TNetWndControl::Create(nullptr);
         // The target is the window control the timer was created on, not the timer, so the
         // timer's handler frees the control from beneath it.
         r.Target = w;
         w->GetHandle();
         TNetTimer* t = TNetTimer::Create(w);
         t->SetInterval(10);
         t->SetOnTimer(Bind(&r, &Raiser::Notify));
       }},
      {"web client's request done", ok, [&](Raiser& r, const ScriptServer& server) { http(r, server); }},
      {"mail client's request done", nullptr, [&](Raiser& r, const ScriptServer&) { smtp(r); }},
      {"web client's background exception handler", ok,
       [&](Raiser& r, const ScriptServer& server) {
         r.RaiseOnly = true;
         http(r, server)->OnBgException = Bind(&r, &Raiser::Bg);
       }},
      {"mail client's background exception handler", nullptr,
       [&](Raiser& r, const ScriptServer&) {
         r.RaiseOnly = true;
         smtp(r)->OnBgException = Bind(&r, &Raiser::Bg);
       }},
  };
  for (auto& k : cases) {
    ScriptServer server(
        k.script ? k.script : [](SOCKET) {}, k.script ? 1 : 0);
    Raiser r;
    int touches = FreedMemoryTouches();
    k.start(r, server);
    // The starts above only set things going; the events arrive while this pumps.
    EXPECT_TRUE(PumpUntil([&] { return r.Freed; }, 8000)) << k.name;
    // Gives messages posted before the free time to arrive, so that a touch they cause is counted
    // below.
    PumpFor(20);
    EXPECT_EQ(FreedMemoryTouches(), touches) << k.name;
    // After a failed wait the component still has handlers bound to r, so it must go before r
    // leaves scope.
    if (!r.Freed) Free(r.Target);
  }
}

// A wait whose socket a handler frees ends there, without touching it again.
TEST(FreeInEvent, WaitEndsWhenItsSocketIsFreed) {
  ScriptServer server([](SOCKET c) {
    SendAll(c, "data");
    RecvAll(c);
  });
  struct Freer {
    TWSocket* Socket;
    // Frees the very socket whose WaitForFlag is running further up the call stack.
    void Data(TObject*, uint16_t) { Free(Socket); }
  } freer{TWSocket::Create(nullptr)};
  TWSocket* s = freer.Socket;
  s->OnDataAvailable = Bind(&freer, &Freer::Data);
  s->SetWaitTimeout(3000);
  s->SetAddr("127.0.0.1");
  s->SetPort(server.PortText());
  s->Connect();
  int touches = FreedMemoryTouches();
  // Nothing sets this flag, so the wait can end only through the time-out or the free.
  bool flag = false;
  // The pointer dangles once this returns, so the result and the count of touches are all that is
  // checked, and there is nothing left to free.
  EXPECT_EQ(s->WaitForFlag(flag), 12001);
  EXPECT_EQ(FreedMemoryTouches(), touches);
}
