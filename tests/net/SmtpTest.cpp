// The SMTP client against a scripted server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Loopback.h"
#include "SocketProbe.h"
#include "TestStrings.h"
#include "framework/Published.h"
#include "framework/Unicode.h"
#include "net/Md5.h"
#include "net/NetDate.h"
#include "net/NetException.h"
#include "net/SmtpCli.h"

using namespace sonvelt::net;

namespace {

// State shared between a server script, which RunSmtp fills in, and the test that inspects it.
// Lock guards Commands and Message while they are written. Message is stored before "250 queued"
// goes out, so a test that has seen the report of a successful Mail finds the whole text there.
struct Dialog {
  std::mutex Lock;
  std::vector<std::string> Commands;
  std::string Message;  // what followed DATA, up to the final dot
  // Left empty, it makes RunSmtp answer with DefaultReply. It is set before the server is
  // constructed, because the script reads it without taking Lock.
  std::function<std::string(const std::string&)> Reply;

  // Hands back a copy taken under the lock, so the caller can index it while the script goes on
  // recording. A Reply function may call it too, as the authentication test does.
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> g(Lock);
    return Commands;
  }
};

// The EHLO answer has three lines: "250-" marks one that continues, "250 " the last. HELO, MAIL
// and RCPT fall through to the plain 250. So does AUTH, so a test that authenticates needs a Reply
// of its own for the 334 and 235 steps.
std::string DefaultReply(const std::string& line) {
  if (line.rfind("EHLO", 0) == 0) return "250-smtp.test\r\n250-AUTH LOGIN PLAIN\r\n250 SIZE 1000\r\n";
  if (line == "DATA") return "354 go ahead\r\n";
  if (line == "QUIT") return "221 bye\r\n";
  return "250 ok\r\n";
}

// Serves one connection: the banner, then one reply for each command line, until QUIT or the end
// of the connection. Commands are recorded without their CRLF, before the reply is chosen.
void RunSmtp(SOCKET c, Dialog& d, const std::string& banner = "220 smtp.test ready\r\n") {
  SendAll(c, banner);
  while (true) {
    std::string line = RecvUntil(c, "\r\n");
    // Less than two bytes cannot hold a CRLF, so no whole command came. Leaving here also keeps
    // the subtraction on the next line from wrapping below zero. An empty command, just CRLF, has
    // size 2 and is recorded as "".
    if (line.size() < 2) return;
    line.resize(line.size() - 2);
    {
      // The inner block releases the lock before Reply is called. Reply may call Seen, which takes
      // the same mutex, and std::mutex cannot be locked twice by one thread.
      std::lock_guard<std::mutex> g(d.Lock);
      d.Commands.push_back(line);
    }
    std::string r = d.Reply ? d.Reply(line) : DefaultReply(line);
    // Only a 354 reply switches to reading message text. If Reply refuses DATA, the refusal is
    // sent below like any other answer and the next line is read as a command.
    if (line == "DATA" && r.rfind("354", 0) == 0) {
      SendAll(c, r);
      // Nothing follows the end mark before the reply: whole blocks may be read.
      std::string m;
      char buf[65536];
      // The end mark is looked for at the end of all the text so far, not in the latest block, so
      // a mark split over two reads is still found. A doubled dot does not match: "\r\n..\r\n"
      // ends in "\n..\r\n". The size test comes first because compare needs five bytes to look at.
      while (m.size() < 5 || m.compare(m.size() - 5, 5, "\r\n.\r\n") != 0) {
        int n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        m.append(buf, size_t(n));
      }
      {
        std::lock_guard<std::mutex> g(d.Lock);
        d.Message = m;
      }
      // Replaces the 354 already sent, so that the common SendAll below gives the reply to the
      // message itself.
      r = "250 queued\r\n";
    }
    SendAll(c, r);
    if (line == "QUIT") return;
  }
}

// Collects the client's request reports in the order they come, each as "request error", for
// instance the number of smtpOpen, a blank and 554. The constructor binds the handler to this
// object's address, so the probe has to stay where it was built.
struct SmtpProbe {
  explicit SmtpProbe(TSmtpCli* c) { c->OnRequestDone = Bind(this, &SmtpProbe::Done); }
  void Done(TObject*, TSmtpRequest rq, uint16_t err) {
    Dones.push_back(std::to_string(int(rq)) + " " + std::to_string(err));
  }
  // Pumps messages until n reports have come in all, counted from the probe's creation and not
  // from this call. After Open and Mail the next wait is therefore Wait(3). It returns false when
  // the time limit passes first, which is why callers wrap it in ASSERT_TRUE before indexing
  // Dones.
  bool Wait(size_t n) {
    return PumpUntil([&] { return Dones.size() >= n; }, 8000);
  }
  std::vector<std::string> Dones;
};

// Builds a client for the server's loopback port. SignOn holds a blank, which the commands on the
// wire show as an underscore: tests expect "HELO my_host".
TNetPtr<TSmtpCli> Client(const ScriptServer& server) {
  TNetPtr<TSmtpCli> c(TSmtpCli::Create(nullptr));
  c->Host = "127.0.0.1";
  c->Port = server.PortText();
  c->SignOn = "my host";
  return c;
}

// The expected form of a report. It must build the same text as SmtpProbe::Done, since tests
// compare the two as strings.
std::string Done(TSmtpRequest rq, int err) { return std::to_string(int(rq)) + " " + std::to_string(err); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(Smtp, OpenMailQuitWithRecipientsHeadersAndDotStuffing) {
  Dialog d;
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  // MAIL FROM and RCPT TO are expected to carry just the address between the angle brackets, so
  // both FromName and one recipient are given with a display name here.
  c->FromName = "Sender Name <sender@test>";
  c->SetRcptName(StringsOf({"one@test", "Two <two@test>", "three@test"}).get());
  c->HdrFrom = "sender@test";
  c->HdrTo = "one@test";
  c->HdrSubject = "Greetings";
  c->SetMailMessage(StringsOf({"First line", ".starts with a dot", "", "last"}).get());
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Dones[0], Done(smtpOpen, 0));
  // The refusal is an exception and leaves no report behind; otherwise the entry checked after
  // Wait(2) would not be Mail's.
  EXPECT_THROW(c->Open(), SmtpException);  // already connected
  c->Mail();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[1], Done(smtpMail, 0));
  c->Quit();
  ASSERT_TRUE(probe.Wait(3));
  EXPECT_EQ(probe.Dones[2], Done(smtpQuit, 0));
  // The whole list is compared, so an extra command fails as much as a missing one. With no
  // authentication asked for, the greeting is HELO and not EHLO.
  EXPECT_EQ(d.Seen(), (std::vector<std::string>{"HELO my_host", "MAIL FROM:<sender@test>", "RCPT TO:<one@test>",
                                                "RCPT TO:<two@test>", "RCPT TO:<three@test>", "DATA", "QUIT"}));
  std::string m = d.Message;
  // The first empty line parts header from body. The head keeps two of the four bytes, the CRLF of
  // its last line, so that a search for "...\r\n" also finds the last header. The body starts
  // after all four.
  size_t bodyAt = m.find("\r\n\r\n");
  ASSERT_NE(bodyAt, std::string::npos);
  std::string head = m.substr(0, bodyAt + 2), body = m.substr(bodyAt + 4);
  EXPECT_TRUE(Contains(head, "From: sender@test\r\n"));
  EXPECT_TRUE(Contains(head, "To: one@test\r\n"));
  EXPECT_TRUE(Contains(head, "Subject: Greetings\r\n"));
  EXPECT_TRUE(Contains(head, "Sender: sender@test\r\n"));
  EXPECT_TRUE(Contains(head, "Mime-Version: 1.0\r\n"));
  EXPECT_TRUE(Contains(head, "Content-Type: text/plain; charset=\"iso-8859-1\"\r\n"));
  EXPECT_TRUE(Contains(head, "Message-ID: <" + c->GetMessageId() + ">\r\n"));
  EXPECT_TRUE(Contains(head, "\r\nDate: "));
  // Only the line that starts with a dot gains a second one, and the empty line is kept. The lone
  // dot at the end is the end mark, which RunSmtp leaves in Message.
  EXPECT_EQ(body, "First line\r\n..starts with a dot\r\n\r\nlast\r\n.\r\n");
}

TEST(Smtp, RepliesAndTheirCodes) {
  // One Open for each case: the banner the server greets with, its replies (null for DefaultReply)
  // and the report expected. A refusal's own number is passed on, as 554 is; a line that overflows
  // the buffer gives 500, although it begins with "250 ".
  struct Case {
    const char* name;
    std::string banner;
    std::function<std::string(const std::string&)> reply;
    std::string done;
  } cases[] = {
      {"banner continues", "220-first line\r\n220 second line\r\n", nullptr, Done(smtpOpen, 0)},
      {"banner refused", "554 no service\r\n", nullptr, Done(smtpOpen, 554)},
      // A greeting's number is judged like any reply's: none, or none that is a code, fails with 20600.
      {"banner without number", "welcome\r\n", nullptr, Done(smtpOpen, 20600)},
      {"banner number beyond the codes", "65536 welcome\r\n", nullptr, Done(smtpOpen, 20600)},
      {"reply without number", "220 ok\r\n", [](const std::string&) { return std::string("what?\r\n"); },
       Done(smtpOpen, 20600)},
      {"line beyond the buffer", "220 ok\r\n",
       [](const std::string&) { return "250 " + std::string(5000, 'x') + "\r\n"; }, Done(smtpOpen, 500)},
      // No reply code: 65536 must not end as 0, success, in a 16-bit code.
      {"number beyond the codes", "220 ok\r\n", [](const std::string&) { return std::string("65536 ok\r\n"); },
       Done(smtpOpen, 20600)},
      {"number beyond any integer", "220 ok\r\n",
       [](const std::string&) { return std::string("25000000000000000000 ok\r\n"); }, Done(smtpOpen, 20600)},
  };
  for (auto& k : cases) {
    Dialog d;
    d.Reply = k.reply;
    ScriptServer server([&](SOCKET c) { RunSmtp(c, d, k.banner); });
    auto c = Client(server);
    SmtpProbe probe(c.get());
    c->Open();
    ASSERT_TRUE(probe.Wait(1)) << k.name;
    EXPECT_EQ(probe.Dones[0], k.done) << k.name;
    // No QUIT is sent in these cases, so RunSmtp would go on waiting for a command; Abort drops
    // the connection and ends its loop.
    c->Abort();
  }
}

// A plain Connect whose greeting refuses ends as the connection closes: 10004,
// told after OnSessionClosed, with the greeting kept as the response and the error.
TEST(Smtp, AConnectRefusedAtTheGreetingEndsWithTheClose) {
  // Adds the close event to the same list as the request reports, so that one comparison checks
  // both what was told and in which order.
  struct Probe : SmtpProbe {
    using SmtpProbe::SmtpProbe;
    void Closed(TObject*, uint16_t err) { Dones.push_back("closed " + std::to_string(err)); }
  };
  // After the refusal the script only reads until the other side closes, so it is the client that
  // has to end the connection.
  ScriptServer server([](SOCKET c) {
    SendAll(c, "554 no service\r\n");
    RecvAll(c);
  });
  auto c = Client(server);
  Probe probe(c.get());
  c->OnSessionClosed = Bind(&probe, &Probe::Closed);
  c->Connect();
  // Two entries are due, the close and then the request's report. The refused Open in the test
  // above reports 554; here the code is 10004 and the refusal is found in the response and the
  // error message.
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones, (std::vector<std::string>{"closed 0", Done(smtpConnect, 10004)}));
  EXPECT_EQ(c->GetLastResponse(), "554 no service");
  EXPECT_EQ(c->GetErrorMessage(), "554 no service");
  EXPECT_EQ(c->GetState(), smtpReady);
}

// A connection lost before its greeting is a failure, also when the last
// request before was a QUIT (sent to a server, or done at once unconnected).
TEST(Smtp, ConnectAfterQuitToAServerThatHangsUpFails) {
  // quitSession tells whether the QUIT before the Connect goes to a real session or is done
  // without a connection. The greeting may be empty, and then the second server closes without a
  // word.
  struct Case {
    const char* name;
    bool quitSession;
    std::string greeting;  // then the server hangs up
    std::string done;
  } cases[] = {
      {"quit unconnected, no greeting", false, "", Done(smtpConnect, 10004)},
      {"quit unconnected, greeting without a code", false, "65536 hello\r\n", Done(smtpConnect, 10004)},
      {"quit after a session, no greeting", true, "", Done(smtpConnect, 10004)},
  };
  for (auto& k : cases) {
    Dialog d;
    ScriptServer session([&](SOCKET c) { RunSmtp(c, d); });
    // The script returns right after its greeting, if it has one, which ends the connection while
    // the client still waits for a usable greeting.
    ScriptServer hangsUp([&](SOCKET c) {
      if (!k.greeting.empty()) SendAll(c, k.greeting);
    });
    auto c = Client(session);
    SmtpProbe probe(c.get());
    if (k.quitSession) {
      c->Open();
      ASSERT_TRUE(probe.Wait(1)) << k.name;
    }
    c->Quit();
    // The count is taken after Quit was called but before messages are pumped. Quit's report comes
    // through the message loop, so Dones still has its old size here: 1 after an Open, waiting for
    // 2, or 0 without one, waiting for 1.
    ASSERT_TRUE(probe.Wait(probe.Dones.size() + 1)) << k.name;
    EXPECT_EQ(probe.Dones.back(), Done(smtpQuit, 0)) << k.name;
    // The same client is turned to the other server, because what the QUIT left in it is what the
    // Connect must not be misled by.
    c->Port = hangsUp.PortText();
    c->Connect();
    ASSERT_TRUE(probe.Wait(probe.Dones.size() + 1)) << k.name;
    EXPECT_EQ(probe.Dones.back(), k.done) << k.name;
    EXPECT_EQ(c->GetState(), smtpReady) << k.name;
  }
}

TEST(Smtp, RefusedEhloWithAuthenticationAskedFails) {
  Dialog d;
  // Only EHLO is refused. The HELO that follows gets its 250, so the failure expected below comes
  // from the authentication that was asked for and not from the greeting.
  d.Reply = [](const std::string& l) { return l.rfind("EHLO", 0) == 0 ? "502 no\r\n" : DefaultReply(l); };
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  c->AuthType = smtpAuthLogin;
  c->Username = "u";
  c->Password = "p";
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Dones[0], Done(smtpOpen, 500));
  // The error text is the reply to EHLO, even though HELO was answered after it, while the
  // reported code is 500 and not the server's 502.
  EXPECT_EQ(c->GetErrorMessage(), "502 no");
  EXPECT_EQ(d.Seen(), (std::vector<std::string>{"EHLO my_host", "HELO my_host"}));
  c->Abort();
}

// Abort ends the running request once, with its report: a Connect whose server
// name is still being looked up as a lost connection (10004), an Open at any
// step as aborted (426). Nothing of an aborted request is left for the next one.
TEST(Smtp, AbortEndsTheRequestOnceAndLeavesNothingBehind) {
  Dialog d;
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  // A name rather than an address, so that the client has a lookup to wait for and can be caught
  // in smtpDnsLookup.
  c->Host = "localhost";
  c->Connect();
  // No messages are pumped between Connect and Abort, so the result of the lookup cannot be
  // handled in between and the state holds still for this check.
  ASSERT_EQ(c->GetState(), smtpDnsLookup);
  EXPECT_NO_THROW(c->Abort());
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Dones[0], Done(smtpConnect, 10004));
  c->Open();
  ASSERT_EQ(c->GetState(), smtpDnsLookup);
  EXPECT_NO_THROW(c->Abort());
  // The state is back to ready as soon as Abort returns, before the wait below collects the
  // report.
  EXPECT_EQ(c->GetState(), smtpReady);
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[1], Done(smtpOpen, 426));
  EXPECT_EQ(c->GetErrorMessage(), "426 Operation aborted.");
  // An unconnected Quit ends at once by itself; a Connect is a Connect, and says nothing.
  c->Quit();
  ASSERT_TRUE(probe.Wait(3));
  EXPECT_EQ(probe.Dones[2], Done(smtpQuit, 0));
  c->Host = "127.0.0.1";
  c->Connect();
  ASSERT_TRUE(probe.Wait(4));
  EXPECT_EQ(probe.Dones[3], Done(smtpConnect, 0));
  c->Quit();
  ASSERT_TRUE(probe.Wait(5));
  EXPECT_EQ(probe.Dones[4], Done(smtpQuit, 0));
  // Lets messages already posted run, so that a second report for any of the five requests would
  // show up in the count below.
  EXPECT_TRUE(PumpPosted());
  EXPECT_EQ(probe.Dones.size(), 5u);
  // Neither aborted request got as far as a command, and the Connect that succeeded sends no HELO
  // by itself, so QUIT is all the server has seen.
  EXPECT_EQ(d.Seen(), std::vector<std::string>{"QUIT"});

  // Open with authentication, aborted while its EHLO waits for the reply.
  ScriptServer mute([](SOCKET s) {
    // Greets, takes one command and then only reads until the connection ends. The EHLO is never
    // answered, so the client stays in the waiting state until it is aborted.
    SendAll(s, "220 smtp.test ready\r\n");
    RecvLine(s);
    RecvAll(s);
  });
  auto a = Client(mute);
  SmtpProbe aborted(a.get());
  a->AuthType = smtpAuthLogin;
  a->Open();
  // No report is due while the reply is missing, so the wait watches the client's state instead of
  // the probe.
  ASSERT_TRUE(PumpUntil([&] { return a->GetState() == smtpWaitingResponse; }));
  EXPECT_NO_THROW(a->Abort());
  EXPECT_EQ(a->GetState(), smtpReady);
  ASSERT_TRUE(aborted.Wait(1));
  EXPECT_EQ(aborted.Dones[0], Done(smtpOpen, 426));
  EXPECT_TRUE(PumpPosted());
  EXPECT_EQ(aborted.Dones.size(), 1u);
}

// Mail without recipients ends, once, as a failure of its own: the server was
// given MAIL FROM and nothing more, and the session goes on.
TEST(Smtp, MailWithoutRecipientsEndsWithItsReport) {
  Dialog d;
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  c->FromName = "me@test";
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  c->Mail();
  ASSERT_TRUE(probe.Wait(2));
  // The server answers 250 to all it is sent here, so this 500 and its text are the client's own.
  // The state checked after it shows that the session is ready for the QUIT.
  EXPECT_EQ(probe.Dones[1], Done(smtpMail, 500));
  EXPECT_EQ(c->GetErrorMessage(), "500 RcptName list is empty");
  EXPECT_EQ(c->GetState(), smtpReady);
  c->Quit();
  ASSERT_TRUE(probe.Wait(3));
  EXPECT_EQ(probe.Dones[2], Done(smtpQuit, 0));
  EXPECT_EQ(probe.Dones.size(), 3u);
  EXPECT_EQ(d.Seen(), (std::vector<std::string>{"HELO my_host", "MAIL FROM:<me@test>", "QUIT"}));
}

TEST(Smtp, AuthenticationMechanisms) {
  const std::string cramChallenge = "<1896.697170952@postoffice.reston.mci.net>";
  // Expected commands for each mechanism. The PLAIN text is given its length, 3 + 1 + 3 + 1 + 6 =
  // 14, because a plain literal would end at the first zero byte. The 80-character password is
  // longer than the 64-byte block of MD5, and HMAC uses the MD5 of such a key in its place, so the
  // expected value is built with the hashed password. Automatic choice is expected to take LOGIN.
  struct Case {
    TSmtpAuthType type;
    std::string user, password;
    std::vector<std::string> expected;  // commands after EHLO
  } cases[] = {
      {smtpAuthLogin, "tim", "secret", {"AUTH LOGIN", Base64EncodeText("tim"), Base64EncodeText("secret")}},
      {smtpAuthPlain, "tim", "secret", {"AUTH PLAIN " + Base64EncodeText(std::string("tim\0tim\0secret", 14))}},
      {smtpAuthCramMD5,
       "tim",
       "tanstaaftanstaaf",
       {"AUTH CRAM-MD5", "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw"}},
      {smtpAuthCramMD5,
       "tim",
       std::string(80, 'k'),
       {"AUTH CRAM-MD5",
        Base64EncodeText("tim " + BytesToHexLower(HmacMd5(cramChallenge, Md5OfText(std::string(80, 'k')))))}},
      {smtpAuthAutoSelect, "tim", "secret", {"AUTH LOGIN", Base64EncodeText("tim"), Base64EncodeText("secret")}},
  };
  for (auto& k : cases) {
    Dialog d;
    // User name and password arrive as bare base64, so they are known by their distance from the
    // AUTH line. For LOGIN the user name makes the list EHLO, AUTH LOGIN, name, with AUTH second
    // from the end, and gets a 334. The password makes AUTH third from the end and gets the 235.
    // This counts on RunSmtp recording a command before it asks for the reply.
    d.Reply = [&](const std::string& l) -> std::string {
      if (l == "AUTH LOGIN") return "334 VXNlcm5hbWU6\r\n";
      if (l == "AUTH CRAM-MD5") return "334 " + Base64EncodeText(cramChallenge) + "\r\n";
      if (l.rfind("AUTH PLAIN", 0) == 0) return "235 ok\r\n";
      auto seen = d.Seen();
      if (seen.size() >= 2 && seen[seen.size() - 2] == "AUTH LOGIN") return "334 UGFzc3dvcmQ6\r\n";
      if (seen.size() >= 3 && seen[seen.size() - 3] == "AUTH LOGIN") return "235 ok\r\n";
      if (seen.size() >= 2 && seen[seen.size() - 2] == "AUTH CRAM-MD5") return "235 ok\r\n";
      return DefaultReply(l);
    };
    ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
    auto c = Client(server);
    SmtpProbe probe(c.get());
    c->AuthType = k.type;
    c->Username = k.user;
    c->Password = k.password;
    // Differs from Username, so that a client which took its credentials from the sender's name
    // would not send the expected lines.
    c->FromName = "someone.else@test";
    c->Open();
    ASSERT_TRUE(probe.Wait(1));
    EXPECT_EQ(probe.Dones[0], Done(smtpOpen, 0)) << int(k.type);
    auto seen = d.Seen();
    // The first command is the EHLO, common to all cases, and is skipped. An Open that succeeded
    // has sent at least that one, so begin() + 1 lies within the list.
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()), k.expected) << int(k.type);
    c->Abort();
  }
}

TEST(Smtp, RecipientErrorsAndFailingSteps) {
  Dialog d;
  d.Reply = [](const std::string& l) { return l == "RCPT TO:<b@test>" ? "550 no such user\r\n" : DefaultReply(l); };
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); }, 2);
  // Answers a refused recipient with srteIgnore, which lets the Mail go on with the next one. It
  // packs code and index into one number: 550 for the second recipient, index 1, gives 550 * 10 +
  // 1 = 5501.
  struct Ignorer {
    std::vector<int> Seen;
    void RcptError(TObject*, uint16_t code, int idx, TSmtpRcptToErrorAction& action) {
      Seen.push_back(code * 10 + idx);
      action = srteIgnore;
    }
  } ignorer;
  auto c = Client(server);
  SmtpProbe probe(c.get());
  c->OnRcptToError = Bind(&ignorer, &Ignorer::RcptError);
  c->FromName = "me@test";
  c->SetRcptName(StringsOf({"a@test", "b@test", "c@test"}).get());
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  c->Mail();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[1], Done(smtpMail, 0));
  EXPECT_EQ(ignorer.Seen, (std::vector<int>{5501}));
  // The last two commands show that the refusal of b@test stopped neither the recipient after it
  // nor the message itself.
  auto seen = d.Seen();
  EXPECT_EQ(seen.back(), "DATA");
  EXPECT_EQ(seen[seen.size() - 2], "RCPT TO:<c@test>");
  c->Quit();
  ASSERT_TRUE(probe.Wait(3));

  // The opposite case: a refused MAIL FROM ends the request with the server's own code and text,
  // and neither RCPT nor DATA follows.
  Dialog refusing;
  refusing.Reply = [](const std::string& l) { return l.rfind("MAIL", 0) == 0 ? "553 refused\r\n" : DefaultReply(l); };
  ScriptServer server2([&](SOCKET c) { RunSmtp(c, refusing); });
  auto r = Client(server2);
  SmtpProbe rprobe(r.get());
  r->FromName = "me@test";
  r->SetRcptName(StringsOf({"a@test"}).get());
  r->Open();
  ASSERT_TRUE(rprobe.Wait(1));
  r->Mail();
  ASSERT_TRUE(rprobe.Wait(2));
  EXPECT_EQ(rprobe.Dones[1], Done(smtpMail, 553));
  EXPECT_EQ(refusing.Seen().back(), "MAIL FROM:<me@test>");
  EXPECT_EQ(r->GetErrorMessage(), "553 refused");
  r->Abort();
}

TEST(Smtp, LocalRefusals) {
  auto c = TNetPtr<TSmtpCli>(TSmtpCli::Create(nullptr));
  SmtpProbe probe(c.get());
  c->Quit();  // not connected: done at once, through the message loop
  // The report must not come from within Quit itself, so a caller can finish its own work before
  // the handler runs. It appears once messages are pumped.
  EXPECT_TRUE(probe.Dones.empty());
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Dones[0], Done(smtpQuit, 0));
  EXPECT_THROW(c->Helo(), SmtpException);
  EXPECT_THROW(c->RcptTo(), SmtpException);
  // A try block instead of EXPECT_THROW, because the text is checked as well: the name appears
  // without the blanks around it. The missing file is found when the list is set, long before a
  // Mail.
  try {
    c->SetEmailFiles(StringsOf({"  no-such-file.bin "}).get());
    FAIL();
  } catch (const SmtpException& e) {
    EXPECT_STREQ(e.what(), "File not found 'no-such-file.bin'");
  }
}

// A priority is told in the three ways mail readers look for it.
TEST(Smtp, PriorityHeaders) {
  // `lines` is all that stands between the Date line and the Message-ID line, so a header too many
  // fails too.
  struct Case {
    TSmtpPriority priority;
    std::string lines;
  } cases[] = {{smtpPriorityNone, ""},
               {smtpPriorityHighest, "X-Priority: 1\r\nPriority: urgent\r\nX-MSMail-Priority: High\r\n"},
               {smtpPriorityHigh, "X-Priority: 2\r\nPriority: urgent\r\nX-MSMail-Priority: High\r\n"},
               {smtpPriorityNormal, "X-Priority: 3\r\nPriority: Normal\r\nX-MSMail-Priority: Normal\r\n"},
               {smtpPriorityLow, "X-Priority: 4\r\nPriority: non-urgent\r\nX-MSMail-Priority: Low\r\n"},
               {smtpPriorityLowest, "X-Priority: 5\r\nPriority: non-urgent\r\nX-MSMail-Priority: Low\r\n"}};
  for (const auto& k : cases) {
    Dialog d;
    ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
    auto c = Client(server);
    SmtpProbe probe(c.get());
    c->FromName = "me@test";
    c->SetRcptName(StringsOf({"you@test"}).get());
    c->HdrPriority = k.priority;
    c->Open();
    ASSERT_TRUE(probe.Wait(1));
    c->Mail();
    ASSERT_TRUE(probe.Wait(2));
    std::string m = d.Message;
    size_t at = m.find("\r\nMessage-ID: ");
    ASSERT_NE(at, std::string::npos);
    // Searches backwards from Message-ID for the Date line. Adding 2 then steps over the CRLF in
    // front of Date, so that the next find meets the one that ends it, and `from` becomes the
    // start of the line after.
    size_t from = m.rfind("\r\nDate: ", at);
    ASSERT_NE(from, std::string::npos);
    from = m.find("\r\n", from + 2) + 2;
    // The length takes in the CRLF of the last priority line. With no priority, `from` already
    // equals at + 2 and the text is empty.
    EXPECT_EQ(m.substr(from, at + 2 - from), k.lines) << int(k.priority);
    c->Abort();
  }
}

TEST(Smtp, AttachmentsEncodingsAndAddressHeaders) {
  std::string fileA = "attach-a.txt", fileB = "attach-b.bin";
  std::string bytesB(300, '\0');
  // Steps of 7 reach each of the 256 byte values within the first 256 bytes, as 7 and 256 have no
  // common factor. The attachment thus holds zero bytes, CR and LF, which would show up a transfer
  // in text mode.
  for (size_t i = 0; i < bytesB.size(); ++i) bytesB[i] = char(i * 7);
  // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
  // before the client is given the name.
  std::ofstream(fileA, std::ios::binary) << "alpha";
  std::ofstream(fileB, std::ios::binary) << bytesB;
  Dialog d;
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  c->FromName = "me@test";
  c->SetRcptName(StringsOf({"you@test"}).get());
  c->HdrFrom = "me@test";
  // The name holds a byte above 0x7F and the addresses are parted by a semicolon. The header is
  // expected to have the name as an encoded word and a comma between the addresses.
  c->HdrTo = "\"Jos\xe9 Doe\" <jose@test>; plain@test";
  c->HdrSubject = "Caf\xe9";
  c->Allow8bitChars = false;
  c->SetMailMessage(StringsOf({"Na\xefve text"}).get());
  c->SetEmailFiles(StringsOf({fileA, fileB}).get());
  // The application may add its own lines to the message and part headers.
  struct Extra {
    void Header(TObject*, TStrings* lines) { lines->Add("X-Tag: mine"); }
    void Part(TObject*, int number, const std::string&, TStrings* lines) {
      // Adds the line to the first attachment only, so the second one's header shows that numbers
      // are told apart.
      if (number == 0) lines->Add("Content-Description: first");
    }
  } extra;
  c->OnProcessHeader = Bind(&extra, &Extra::Header);
  c->OnAttachHeader = Bind(&extra, &Extra::Part);
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  c->Mail();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[1], Done(smtpMail, 0));
  std::string m = d.Message;
  EXPECT_TRUE(Contains(m, "X-Mailer: Sonvelt mail client\r\nX-Tag: mine\r\n"));
  EXPECT_TRUE(Contains(m, "To: =?iso-8859-1?Q?Jos=E9_Doe?= <jose@test>,plain@test\r\n")) << m;
  EXPECT_TRUE(Contains(m, "Subject: =?iso-8859-1?Q?Caf=E9?=\r\n"));
  const std::string typeLine = "Content-Type: multipart/mixed;\r\n\tboundary=\"";
  size_t typeAt = m.find(typeLine);
  ASSERT_NE(typeAt, std::string::npos);
  // The boundary is taken from the header as the client wrote it, from behind the opening quote to
  // the closing one, and is then used to find the parts.
  size_t b0 = typeAt + typeLine.size();
  std::string boundary = m.substr(b0, m.find('"', b0) - b0);
  EXPECT_EQ(boundary.rfind("= Multipart Boundary ", 0), 0u);
  EXPECT_TRUE(Contains(m, "\r\n\r\nThis is a multipart MIME message.\r\n\r\n--" + boundary + "\r\n"));
  EXPECT_TRUE(Contains(m, "Content-Transfer-Encoding: quoted-printable\r\n\r\nNa=EFve text\r\n"));
  EXPECT_TRUE(Contains(m, "--" + boundary +
                              "\r\nContent-Type: text/plain;\r\n\tname=\"attach-a.txt\"\r\n"
                              "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n"
                              "\tfilename=\"attach-a.txt\"\r\nContent-Description: first\r\n\r\n" +
                              Base64EncodeText("alpha") + "\r\n"));
  size_t partB = m.find("filename=\"attach-b.bin\"\r\n\r\n");
  ASSERT_NE(partB, std::string::npos);
  // 27 is the length of the text searched for: 23 characters for filename="attach-b.bin" and 4 for
  // the two CRLFs. The data runs up to the next delimiter.
  size_t dataB = partB + 27, endB = m.find("\r\n--" + boundary, dataB);
  EXPECT_EQ(Base64DecodeText(m.substr(dataB, endB - dataB)), bytesB);
  // The closing delimiter and the end mark add 11 bytes to the boundary: 4 for "\r\n--" and 7 for
  // "--\r\n.\r\n".
  EXPECT_EQ(m.substr(m.size() - boundary.size() - 11), "\r\n--" + boundary + "--\r\n.\r\n");
  EXPECT_TRUE(Contains(m, "Content-Type: application/octet-stream;\r\n\tname=\"attach-b.bin\""));
  c->Abort();
  DeleteFileA(fileA.c_str());
  DeleteFileA(fileB.c_str());
}

TEST(Smtp, OwnHeadersAndDataLines) {
  struct Lines {
    int Count = 0;
    // Called for one more line at a time until `more` comes back false. The first two calls leave
    // it true; the third also fills in a line, "extra 3", but that one is not sent.
    void Get(TObject*, int num, std::string& line, int, bool& more) {
      line = "extra " + std::to_string(num);
      more = ++Count <= 2;
    }
  } lines;
  Dialog d;
  ScriptServer server([&](SOCKET c) { RunSmtp(c, d); });
  auto c = Client(server);
  SmtpProbe probe(c.get());
  c->OwnHeaders = true;
  c->FromName = "me@test";
  c->SetRcptName(StringsOf({"you@test"}).get());
  c->SetMailMessage(StringsOf({"Subject: mine", "", "text"}).get());
  c->OnGetData = Bind(&lines, &Lines::Get);
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  c->Mail();
  ASSERT_TRUE(probe.Wait(2));
  // Compared whole: with OwnHeaders the message starts with the caller's first line, and the
  // client adds no header of its own.
  EXPECT_EQ(d.Message, "Subject: mine\r\n\r\ntext\r\nextra 1\r\nextra 2\r\n.\r\n");
  c->Abort();
}

namespace {

// Checks the form of the characters: the first byte gives the length and the rest must be
// continuation bytes. C3 A9 passes as one character of two; a lone A9 has length 0 and fails, and
// so does C3 at the end of the text. An empty text passes.
bool WholeUtf8(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size();) {
    auto c = uint8_t(bytes[i]);
    size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((uint8_t(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The text of a value made of encoded words; `problem` names the first word
// that is too long, splits a character or stands beside unencoded text.
std::string DecodeWords(const std::string& value, std::string& problem) {
  std::string text;
  size_t at = 0;
  while (at < value.size()) {
    size_t start = value.find("=?", at);
    // What stands before the next word, or all the rest when there is none. Blanks and folds
    // between words do not belong to the text, so only other characters count as a problem. The
    // check comes before the loop is left, so text after the last word is caught too.
    std::string gap = value.substr(at, start == std::string::npos ? std::string::npos : start - at);
    if (gap.find_first_not_of(" \t\r\n") != std::string::npos && problem.empty())
      problem = "text outside words: " + gap;
    if (start == std::string::npos) break;
    // For "=?utf-8?Q?Caf=C3=A9?=" q1 is 7, q2 is 9 and end is 19. The search for the end starts
    // behind q2, because a coded text that begins with "=" would otherwise form a "?=" with the
    // question mark before it.
    size_t q1 = value.find('?', start + 2), q2 = value.find('?', q1 + 1), end = value.find("?=", q2 + 1);
    std::string word = value.substr(start, end + 2 - start), coded = value.substr(q2 + 1, end - q2 - 1), bytes;
    if (value[q1 + 1] == 'B') {
      bytes = Base64DecodeText(coded);
    } else {
      // The Q form: "_" is a blank, "=" starts a byte in two hex digits, and other characters
      // stand for themselves. After "=E9" the step of 2 and the loop's own step pass all three
      // characters.
      for (size_t i = 0; i < coded.size(); ++i) {
        if (coded[i] == '_')
          bytes += ' ';
        else if (coded[i] == '=')
          bytes += char(std::stoi(coded.substr(i + 1, 2), nullptr, 16)), i += 2;
        else
          bytes += coded[i];
      }
    }
    if (problem.empty() && word.size() > 75) problem = "longer than 75: " + word;
    // Tested word by word, since a character cut in two would look right again once the words are
    // joined. Only the first problem found is kept.
    if (problem.empty() && !WholeUtf8(bytes)) problem = "split character: " + word;
    text += bytes;
    at = end + 2;
  }
  return text;
}

// A header's value with its folded lines, or a parameter's value in quotes.
std::string HeaderOf(const std::string& text, const std::string& name) {
  // The CRLF put in front lets a header on the very first line be found like the others, and keeps
  // a name from matching in the middle of a line.
  const std::string message = "\r\n" + text;
  size_t at = message.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "<none>";
  at += name.size() + 4;
  // The end moves past each CRLF that is followed by a tab, so a folded value comes back whole
  // with its folds still in it. "a\r\n\tb\r\nX: c" gives "a\r\n\tb".
  size_t end = at;
  while ((end = message.find("\r\n", end)) != std::string::npos && message[end + 2] == '\t') end += 2;
  return message.substr(at, end - at);
}

std::string ParameterOf(const std::string& message, const std::string& name) {
  // The tab in front makes the name match whole: "name" is not found inside "\tfilename=". The 3
  // added below are the tab, the equals sign and the opening quote.
  size_t at = message.find("\t" + name + "=\"");
  if (at == std::string::npos) return "<none>";
  at += name.size() + 3;
  return message.substr(at, message.find('"', at) - at);
}

// A client with its sender and recipient set, and the scripted server it talks to.
struct MailSession {
  // The order of these members matters. The script uses D, the client needs the server's port and
  // the probe binds to the client, and members are built in the order they stand. Tests also
  // unpack the four by position as d, server, c and probe, so a new member has to be added there
  // too.
  Dialog D;
  ScriptServer Server{[this](SOCKET c) { RunSmtp(c, D); }};
  TNetPtr<TSmtpCli> C = Client(Server);
  SmtpProbe P{C.get()};
  MailSession() {
    C->FromName = "me@test";
    C->SetRcptName(StringsOf({"you@test"}).get());
  }
  // Opens the session and sends one message; true when both went well.
  bool OpenAndMail() {
    // The waits count reports from the start of the session, so this suits a session that has made
    // no request yet.
    C->Open();
    if (!P.Wait(1)) return false;
    C->Mail();
    return P.Wait(2) && P.Dones[1] == Done(smtpMail, 0);
  }
};

}  // namespace

// Subjects and attachment names in UTF-8 go out as encoded words of at most
// 75 characters, never splitting a character between two words, whether the
// header is folded or not, in either encoding.
TEST(Smtp, EncodedWordsStayShortAndKeepCharactersWhole) {
  // Characters of two, three and four bytes, plus a run of 90 letters that offers no blank to
  // break at. Some literals are split before an "e" because a hex escape takes in all the hex
  // digits that follow it: "\xa9e" would be read as one escape.
  const std::string texts[] = {
      std::string(90, 'a') + " caf\xc3\xa9",
      "Cr\xc3\xa8me br\xc3\xbbl\xc3\xa9"
      "e \xc3\xa0 la fa\xc3\xa7on de grand-m\xc3\xa8re, na\xc3\xafve et \xc3\xa9l\xc3\xa9gante",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe4\xbb\xb6\xe5\x90\x8d\xe3\x81\xa8\xe3\x83\x95\xe3\x82\xa1"
      "\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d\xe3\x80\x81\xe9\x95\xb7\xe3\x81\x84\xe6\x96\x87\xe5\xad\x97\xe5\x88\x97",
      "\xf0\x9f\x8e\xb5\xf0\x9f\x8e\xb6\xf0\x9f\x8e\xb8\xf0\x9f\x8e\xb9 music \xf0\x9f\x8e\xba\xf0\x9f\x8e\xbb"
      "\xf0\x9f\xa5\x81\xf0\x9f\x8e\xb5\xf0\x9f\x8e\xb6\xf0\x9f\x8e\xb8\xf0\x9f\x8e\xb9\xf0\x9f\x8e\xba",
      "R\xc3\xa9sum\xc3\xa9 \xe2\x80\x93 \xe5\xb1\xa5\xe6\xad\xb4\xe6\x9b\xb8 \xe2\x80\x93 why? a_b = c \xe2\x80\x93 "
      "\xf0\x9f\x93\x84 " +
          std::string(40, 'x') + " \xc3\xbc\xc3\xb6\xc3\xa4 \xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"};
  struct Config {
    TSmtpDefaultEncoding encoding;
    bool fold;
  } configs[] = {{smtpEnc7bit, false}, {smtpEnc7bit, true}, {smtpEncBase64, true}};
  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(texts); ++i) {
    files.push_back(texts[i] + ".txt");
    std::replace(files.back().begin(), files.back().end(), '?', '!');  // not in file names
    // The names are UTF-8, and a plain narrow string would be read in the system's code page on
    // Windows; u8path states the encoding.
    std::ofstream(std::filesystem::u8path(files.back()), std::ios::binary) << "x";
  }
  // One session for each configuration carries all the texts. Open gives the first report and the
  // message for text i the one after it, hence the wait for 2 + i.
  for (const auto& config : configs) {
    MailSession session;
    auto& [d, server, c, probe] = session;
    c->CharSet = "utf-8";
    c->Allow8bitChars = false;
    c->DefaultEncoding = config.encoding;
    c->FoldHeaders = config.fold;
    c->Open();
    ASSERT_TRUE(probe.Wait(1));
    for (size_t i = 0; i < std::size(texts); ++i) {
      const std::string& text = texts[i];
      std::string where =
          std::to_string(config.encoding) + (config.fold ? " folded, text " : ", text ") + std::to_string(i);
      c->HdrSubject = text;
      c->SetEmailFiles(StringsOf({files[i]}).get());
      c->Mail();
      ASSERT_TRUE(probe.Wait(2 + i)) << where;
      // `problem` is shared by the three values of a message and starts empty for each message, so
      // a fault in one message is not blamed on the next.
      std::string m = d.Message, problem;
      for (const auto& [value, expected] : {std::pair{HeaderOf(m, "Subject"), text},
                                            {ParameterOf(m, "name"), files[i]},
                                            {ParameterOf(m, "filename"), files[i]}}) {
        EXPECT_EQ(DecodeWords(value, problem), expected) << where;
        EXPECT_EQ(problem, "") << where;
        if (!config.fold) {
          EXPECT_EQ(value.find("\r\n"), std::string::npos) << where;
        }
      }
      // Folded, every line of the header stays within 76 characters.
      for (size_t at = m.find("Subject: "), end; config.fold; at = end + 2) {
        end = m.find("\r\n", at);
        EXPECT_LE(end - at, 76u) << where << ": " << m.substr(at, end - at);
        if (m[end + 2] != '\t') break;
      }
    }
    c->Abort();
  }
  for (const auto& f : files) std::filesystem::remove(std::filesystem::u8path(f));
}

// Text with 8-bit bytes that goes out unencoded is labelled 8bit, in a plain
// message and in the text part of one with attachments; 7-bit text is not.
TEST(Smtp, EightBitTextIsLabelledSo) {
  std::string file = "label-8bit.bin";
  std::ofstream(file, std::ios::binary) << "data";
  struct Case {
    std::string text;
    bool attach;
    std::string label;  // in the message header or the text part's header
  } cases[] = {{"plain words", false, "<none>"},
               {"Gr\xc3\xbc\xc3\x9f"
                "e aus K\xc3\xb6ln",
                false, "8bit"},
               {"Gr\xc3\xbc\xc3\x9f"
                "e aus K\xc3\xb6ln",
                true, "8bit"},
               {"plain words", true, "7bit"}};
  MailSession session;
  auto& [d, server, c, probe] = session;
  c->CharSet = "utf-8";
  c->Open();
  ASSERT_TRUE(probe.Wait(1));
  // Counts the reports so far, starting with Open's. Each message raises it before waiting, so the
  // four messages wait for 2, 3, 4 and 5.
  size_t n = 1;
  for (const auto& k : cases) {
    c->SetMailMessage(StringsOf({k.text}).get());
    c->SetEmailFiles(k.attach ? StringsOf({file}).get() : StringsOf({}).get());
    c->Mail();
    ASSERT_TRUE(probe.Wait(++n)) << k.text;
    std::string m = d.Message;
    // With an attachment the search starts at the first delimiter, so the label read is that of
    // the text part, which comes first.
    std::string part = k.attach ? m.substr(m.find("\r\n--= Multipart Boundary")) : m;
    EXPECT_EQ(HeaderOf(part, "Content-Transfer-Encoding"), k.label) << k.text << k.attach;
    EXPECT_NE(m.find("\r\n\r\n" + k.text + "\r\n"), std::string::npos) << k.text;  // the text as it was
  }
  c->Abort();
  DeleteFileA(file.c_str());
}

// An attachment of many sent batches arrives whole, in lines of 72.
TEST(Smtp, LargeAttachmentArrivesWhole) {
  // 307207 bytes, which is 5689 full lines of 54 bytes (72 characters in base64) and one byte
  // more. The last line is thus a short one with padding.
  std::string file = "large-attachment.bin", bytes(300 * 1024 + 7, '\0');
  uint32_t x = 1;
  // A fixed start value gives the same bytes on each run. The unsigned product wraps at 32 bits by
  // definition, and the top byte is taken because the low bits of such a sequence repeat after a
  // few steps.
  for (char& ch : bytes) ch = char((x = x * 1664525u + 1013904223u) >> 24);
  std::ofstream(file, std::ios::binary) << bytes;
  MailSession session;
  auto& [d, server, c, probe] = session;
  c->SetEmailFiles(StringsOf({file}).get());
  ASSERT_TRUE(session.OpenAndMail());
  std::string m = d.Message;
  const std::string head = "filename=\"large-attachment.bin\"\r\n\r\n";
  // The data ends at the empty line before the closing delimiter. Base64 holds neither an empty
  // line nor a "-", so the first match is the right one.
  size_t from = m.find(head) + head.size(), to = m.find("\r\n\r\n--", from);
  ASSERT_LT(to, m.size());
  std::string lines = m.substr(from, to - from);
  // Compared inside EXPECT_TRUE, so that a failure does not print both texts of some 300 KB.
  EXPECT_TRUE(Base64DecodeText(lines) == bytes);
  // The last line has no CRLF within this text, so its end is held at the size, and only there may
  // the length differ from 72.
  for (size_t at = 0, end; at < lines.size(); at = end + 2) {
    end = std::min(lines.find("\r\n", at), lines.size());
    ASSERT_TRUE(end - at == 72 || end == lines.size()) << at;
  }
  c->Abort();
  DeleteFileA(file.c_str());
}

// An attachment is opened with the sharing its ShareMode names, as another
// program trying to open it meanwhile finds. A value outside the list, set
// through the published property, reads back and opens as smtpShareDenyWrite.
TEST(Smtp, AttachmentsAreOpenedWithTheirShareMode) {
  const std::string file = "share-mode.bin";
  std::ofstream(file, std::ios::binary) << "shared";
  const TPropInfo* prop = GetPropInfo(TSmtpCli::StaticClass(), "ShareMode");
  ASSERT_TRUE(prop);
  // `value` is what is written through the property, `reads` what must come back, and the two
  // flags tell what another program can do while the client has the file open.
  struct Case {
    int64_t value;
    TSmtpShareMode reads;
    bool readers, writers;  // whether another open for reading, for writing succeeds
  } cases[] = {{smtpShareCompat, smtpShareCompat, false, false},
               {smtpShareExclusive, smtpShareExclusive, false, false},
               {smtpShareDenyWrite, smtpShareDenyWrite, true, false},
               {smtpShareDenyRead, smtpShareDenyRead, false, true},
               {smtpShareDenyNone, smtpShareDenyNone, true, true},
               {5, smtpShareDenyWrite, true, false},
               {0x40, smtpShareDenyWrite, true, false},  // the sharing flag, not the value
               {-1, smtpShareDenyWrite, true, false}};
  struct Other {
    bool Opened = false, Reader = false, Writer = false;
    static bool Opens(const std::string& path, DWORD access) {
      // Windows checks sharing both ways. This open allows others to read and write, so it does
      // not itself clash with the client's open handle, and the outcome depends on the sharing the
      // client chose.
      HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) return false;
      // Closed at once, so that the attempt to read does not affect the attempt to write that
      // follows it.
      CloseHandle(h);
      return true;
    }
    // Runs while the client holds the attachment open, the only time its sharing can be observed.
    // `e` is null when the client's own open succeeded.
    void AfterOpen(TObject*, int, const std::string& path, const std::exception* e, TSmtpAfterOpenFileAction&) {
      Opened = !e;
      Reader = Opens(path, GENERIC_READ);
      Writer = Opens(path, GENERIC_WRITE);
    }
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    MailSession session;
    auto& [d, server, c, probe] = session;
    prop->SetOrd(c.get(), k.value);
    // The value is read back in two ways, through the property and through the getter, and both
    // must give the corrected mode for 5, 0x40 and -1.
    EXPECT_EQ(k.reads, prop->GetOrd(c.get()));
    EXPECT_EQ(k.reads, c->GetShareMode());
    Other other;
    c->OnAfterFileOpen = Bind(&other, &Other::AfterOpen);
    c->SetEmailFiles(StringsOf({file}).get());
    ASSERT_TRUE(session.OpenAndMail());
    EXPECT_TRUE(other.Opened);
    EXPECT_EQ(k.readers, other.Reader);
    EXPECT_EQ(k.writers, other.Writer);
    EXPECT_TRUE(Contains(d.Message, "\r\n\r\n" + Base64EncodeText("shared") + "\r\n")) << d.Message;
    c->Abort();
  }
  DeleteFileA(file.c_str());
}

// The zone of the Date header: UTC is +0000; "-0000" only when the zone is
// unknown.
TEST(Smtp, DateZone) {
  // Biases are in minutes and are what is added to local time to get UTC, so zones east of
  // Greenwich are negative. `mode` selects which extra bias counts: -60 with a daylight bias of
  // -60 makes -120, "+0200" in summer and "+0100" in winter. 300 gives "-0500" and -330 gives
  // "+0530".
  struct Case {
    long bias, standard, daylight;
    DWORD mode;
    const char* text;
  } cases[] = {{0, 0, 0, TIME_ZONE_ID_UNKNOWN, "+0000"},      {0, 0, 0, TIME_ZONE_ID_STANDARD, "+0000"},
               {-60, 0, -60, TIME_ZONE_ID_DAYLIGHT, "+0200"}, {-60, 0, -60, TIME_ZONE_ID_STANDARD, "+0100"},
               {300, 0, -60, TIME_ZONE_ID_STANDARD, "-0500"}, {-330, 0, 0, TIME_ZONE_ID_UNKNOWN, "+0530"},
               {0, 0, 0, TIME_ZONE_ID_INVALID, "-0000"}};
  for (const auto& k : cases) {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = k.bias;
    tz.StandardBias = k.standard;
    tz.DaylightBias = k.daylight;
    EXPECT_EQ(TimeZoneText(tz, k.mode), k.text) << k.bias << " " << k.mode;
  }
  // The third field is the day of the week, counted from Sunday as 0, so 2 is Tuesday and the 5
  // after it is the day of the month.
  SYSTEMTIME st{2024, 3, 2, 5, 14, 3, 9, 0};
  // The zone is taken from the machine the test runs on, so the expected text is built with the
  // same call instead of a fixed offset. The day has no leading zero.
  EXPECT_EQ(RfcMailDate(SystemTimeToDateTime(st)), "Tue, 5 Mar 2024 14:03:09 " + TimeZoneText());
}
