// The web client against scripted servers on loopback.
#include <gtest/gtest.h>

#include <mutex>

#include "Loopback.h"
#include "SocketProbe.h"
#include "TestHex.h"
#include "TestStrings.h"
#include "framework/MemoryStreams.h"
#include "net/HttpCli.h"
#include "net/MimeUtils.h"
#include "net/NetException.h"
#include "net/Ntlm.h"

using namespace sonvelt::net;

namespace {

// Requests as the server saw them, header and body.
struct Recorded {
  std::mutex Lock;
  std::vector<std::string> Requests;
  void Add(const std::string& r) {
    std::lock_guard<std::mutex> g(Lock);
    Requests.push_back(r);
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> g(Lock);
    return Requests;
  }
};

std::string HeaderValue(const std::string& request, const std::string& name) {
  size_t at = request.find("\r\n" + name + ": ");
  if (at == std::string::npos) return "<none>";
  at += name.size() + 4;
  return request.substr(at, request.find("\r\n", at) - at);
}

struct HttpProbe {
  explicit HttpProbe(THttpCli* c) : Client(c) {
    c->OnRequestDone = Bind(this, &HttpProbe::Done);
    c->OnDocBegin = Bind(this, &HttpProbe::DocBegin);
    c->ReceiveStream = Body.get();
  }
  void Done(TObject*, THttpRequest rq, uint16_t err) {
    Dones.push_back(std::to_string(int(rq)) + " " + std::to_string(err));
  }
  void DocBegin(TObject*) { ++DocBegins; }
  bool Wait(size_t n = 1) {
    return PumpUntil([&] { return Dones.size() >= n; }, 8000);
  }
  std::string Text() const { return Body->GetDataString(); }
  THttpCli* Client;
  TNetPtr<TStringStream> Body{TStringStream::Create()};
  std::vector<std::string> Dones;
  int DocBegins = 0;
};

TNetPtr<THttpCli> Client(const std::string& url) {
  TNetPtr<THttpCli> c(THttpCli::Create(nullptr));
  c->SetName("Http1");
  c->URL = url;
  return c;
}

// A logger that hands every trace line of the client to `handler`.
TNetPtr<TNetLogger> LogTraces(THttpCli* c, TNetLogEvent handler) {
  TNetPtr<TNetLogger> logger(TNetLogger::Create(nullptr));
  logger->SetLogOptions({loDestEvent, loProtSpecInfo, loProtSpecDump});
  logger->SetOnNetLogEvent(handler);
  c->SetNetLogger(logger.get());
  return logger;
}

std::string Url(const ScriptServer& s, const std::string& path = "/doc.txt") {
  return "http://127.0.0.1:" + s.PortText() + path;
}

}  // namespace

TEST(Http, GetSendsTheMinimalHeaderAndReceivesTheBody) {
  Recorded rec;
  ScriptServer server([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Type: Text/Plain\r\nContent-Length: 5\r\n\r\nhello");
  });
  auto c = Client(Url(server, "/cddb/query?cmd=x+y"));
  HttpProbe probe(c.get());
  c->GetAsync();
  EXPECT_THROW(c->GetAsync(), EHttpException);  // busy
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones[0], "1 0");
  EXPECT_EQ(c->GetStatusCode(), 200);
  EXPECT_EQ(c->GetStatusText(), "OK");
  EXPECT_EQ(c->GetContentType(), "text/plain");
  EXPECT_EQ(probe.Text(), "hello");
  EXPECT_EQ(c->GetDocName(), "query");
  EXPECT_EQ(rec.Get()[0],
            "GET /cddb/query?cmd=x+y HTTP/1.0\r\n"
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "User-Agent: Mozilla/4.0 (compatible; Sonvelt)\r\n"
            "Host: 127.0.0.1:" +
                server.PortText() + "\r\n\r\n");
}

// The header lists are the application's to read and edit: what it changes
// before sending is what goes out, and the received header is kept line by line.
TEST(Http, HeaderListsReachTheApplication) {
  Recorded rec;
  ScriptServer server([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 200 OK\r\nX-One: 1\r\nContent-Length: 0\r\n\r\n");
  });
  auto c = Client(Url(server));
  HttpProbe probe(c.get());
  struct Editor {
    std::string Method;
    void Edit(TObject*, const std::string& method, TStrings* headers) {
      Method = method;
      headers->Delete(headers->IndexOf("User-Agent: Mozilla/4.0 (compatible; Sonvelt)"));
      headers->Add("X-Extra: yes");
    }
  } editor;
  c->OnBeforeHeaderSend = Bind(&editor, &Editor::Edit);
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(editor.Method, "GET");
  EXPECT_EQ(rec.Get()[0],
            "GET /doc.txt HTTP/1.0\r\n"
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
            "Host: 127.0.0.1:" +
                server.PortText() +
                "\r\n"
                "X-Extra: yes\r\n\r\n");
  EXPECT_EQ(LinesOf(c->GetReceivedHeader()),
            (std::vector<std::string>{"HTTP/1.0 200 OK", "X-One: 1", "Content-Length: 0"}));
}

TEST(Http, BodyFormsAndResponsesWithoutBody) {
  struct Case {
    const char* name;
    std::string response;
    std::string body;
    int docBegins;
    int status;
  } cases[] = {
      {"length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcEXTRA", "abc", 1, 200},
      {"chunked",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nA;ext=1\r\n, chunked!\r\n0\r\n\r\n",
       "hello, chunked!", 1, 200},
      {"chunked upper", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\nb\r\n0123456789a\r\n0\r\n\r\n",
       "0123456789a", 1, 200},
      {"until close", "HTTP/1.0 200 OK\r\n\r\nread until the server closes", "read until the server closes", 1, 200},
      {"length zero", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", "", 0, 200},
      {"no content", "HTTP/1.0 204 No Content\r\n\r\n", "", 0, 204},
      {"not modified", "HTTP/1.0 304 Not Modified\r\n\r\n", "", 0, 304},
      {"continue", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
       "ok", 1, 200},
  };
  for (const auto& k : cases) {
    ScriptServer server([&](SOCKET c) {
      ReadRequest(c);
      // In pieces, to cross every boundary the parser keeps.
      for (size_t i = 0; i < k.response.size(); i += 7) {
        SendAll(c, k.response.substr(i, 7));
        Sleep(1);
      }
    });
    auto c = Client(Url(server));
    c->SetRequestVer("1.1");
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << k.name;
    EXPECT_EQ(probe.Dones[0], "1 0") << k.name;
    EXPECT_EQ(c->GetStatusCode(), k.status) << k.name;
    EXPECT_EQ(probe.Text(), k.body) << k.name;
    EXPECT_EQ(probe.DocBegins, k.docBegins) << k.name;
  }
}

// The body of a chunked response ends with the empty line after its last
// chunk, even when that line comes in a read of its own: on a kept connection
// it is not taken for the next response's header.
TEST(Http, ChunkedBodyEndsWithTheLineAfterItsLastChunk) {
  Recorded rec;
  ScriptServer server([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n");
    // The end of the body waits until the next request has come, or a second.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(c, &set);
    timeval wait{1, 0};
    select(0, &set, nullptr, nullptr, &wait);
    SendAll(c, "Trailer: x\r\n\r\n");
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nworld");
    RecvAll(c);
  });
  auto c = Client(Url(server));
  c->SetRequestVer("1.1");
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Text(), "hello");
  c->GetAsync();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[1], "1 0");
  EXPECT_EQ(c->GetStatusCode(), 200);
  EXPECT_EQ(probe.Text(), "helloworld");
  EXPECT_EQ(rec.Get().size(), 2u);
  EXPECT_EQ(server.Accepted(), 1);

  // A server that closes after the last chunk without the empty line still
  // delivered the whole body.
  ScriptServer closing([&](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n");
  });
  auto k = Client(Url(closing));
  HttpProbe kprobe(k.get());
  k->GetAsync();
  ASSERT_TRUE(kprobe.Wait());
  EXPECT_EQ(kprobe.Dones[0], "1 0");
  EXPECT_EQ(kprobe.Text(), "abc");
}

// The body reader's trace closes every call it opens: after a plain body, at
// the end of a chunked one, on a refused chunk size and with each piece of a
// body read until the server closes.
TEST(Http, BodyReaderTracesEveryWayOut) {
  struct Case {
    const char* name;
    std::string response;
    std::string done, inside;  // the request's outcome; a trace that must fall inside a call
  } cases[] = {
      {"length", "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc", "1 0", "End of document"},
      {"chunked", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", "1 0",
       "httpChunkDone, end of document"},
      {"chunk size refused", "HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n123456789ABCDEF01\r\n",
       "1 " + std::to_string(httperrBadResponse), "DocBegin"},
      {"until close", "HTTP/1.0 200 OK\r\n\r\nread until the end", "1 0", "DocBegin"},
  };
  for (const auto& k : cases) {
    ScriptServer server([&](SOCKET c) {
      ReadRequest(c);
      SendAll(c, k.response);
    });
    auto c = Client(Url(server));
    struct Sink {
      std::vector<std::string> Lines;
      void Log(TObject*, TLogOption, const std::string& msg) { Lines.push_back(msg); }
    } sink;
    TNetPtr<TNetLogger> logger = LogTraces(c.get(), Bind(&sink, &Sink::Log));
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << k.name;
    c->SetNetLogger(nullptr);
    EXPECT_EQ(probe.Dones[0], k.done) << k.name;
    int open = 0, calls = 0;
    bool insideSeen = false;
    for (const std::string& line : sink.Lines) {
      if (line == "GetBodyLineNext begin") {
        EXPECT_EQ(open, 0) << k.name << ": a call begins inside another";
        ++open;
        ++calls;
      } else if (line == "GetBodyLineNext end") {
        EXPECT_EQ(open, 1) << k.name << ": an end without its begin";
        --open;
      } else if (line == k.inside) {
        insideSeen = open == 1;
      }
    }
    EXPECT_GE(calls, 1) << k.name;
    EXPECT_EQ(open, 0) << k.name << ": the last call has no end";
    EXPECT_TRUE(insideSeen) << k.name;
  }
}

TEST(Http, HeadPostAndPut) {
  Recorded rec;
  ScriptServer server(
      [&](SOCKET c) {
        std::string r = ReadRequest(c);
        rec.Add(r);
        SendAll(c, r.rfind("HEAD", 0) == 0 ? "HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n"
                                           : "HTTP/1.0 201 Created\r\nContent-Length: 2\r\n\r\nok");
      },
      3);
  auto c = Client(Url(server, "/upload"));
  HttpProbe probe(c.get());
  c->HeadAsync();
  ASSERT_TRUE(probe.Wait(1));
  EXPECT_EQ(probe.Dones[0], "4 0");
  EXPECT_EQ(c->GetContentLength(), 1000);
  EXPECT_EQ(probe.Text(), "");

  std::string payload(20000, 'p');
  TNetPtr<TStringStream> post(TStringStream::Create(payload));
  c->PostStream = post.get();
  c->PostAsync();
  ASSERT_TRUE(probe.Wait(2));
  post->SetPosition(0);
  c->PutAsync();
  ASSERT_TRUE(probe.Wait(3));
  EXPECT_EQ(probe.Dones[1], "2 0");
  EXPECT_EQ(probe.Dones[2], "3 0");
  auto reqs = rec.Get();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].substr(0, 21), "POST /upload HTTP/1.0");
  EXPECT_EQ(HeaderValue(reqs[1], "Content-Length"), "20000");
  EXPECT_EQ(HeaderValue(reqs[1], "Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(reqs[1].substr(reqs[1].size() - 20000), payload);
  EXPECT_EQ(reqs[2].substr(0, 20), "PUT /upload HTTP/1.0");
  c->PostStream = nullptr;
  EXPECT_THROW(c->PostAsync(), EHttpException);
}

TEST(Http, FailuresEndWithTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(SOCKET)> script;  // null: nothing listens
    std::string url;                     // "" for the server's URL
    std::string done;
    int status;
  } cases[] = {
      {"truncated body",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..");
       },
       "", "1 10053", 200},
      {"truncated chunks",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nshort");
       },
       "", "1 10053", 200},
      {"closed in the header",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.0 200 OK\r\nContent-");
       },
       "", "1 10053", 200},
      {"chunk size beyond limit",
       [](SOCKET c) {
         ReadRequest(c);
         SendAll(c, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + std::string(40, 'f') + "\r\n");
         RecvAll(c);
       },
       "", "1 7", 200},
      {"refused", nullptr, "", "1 10061", 404},
      {"https", nullptr, "https://127.0.0.1/x", "1 10043", 501},
      {"no host", nullptr, "http:///x", "1 10022", 404},
  };
  for (auto& k : cases) {
    std::unique_ptr<ScriptServer> server;
    std::string url = k.url;
    if (k.script) server = std::make_unique<ScriptServer>(k.script);
    if (url.empty()) url = server ? Url(*server) : "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
    auto c = Client(url);
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << k.name;
    EXPECT_EQ(probe.Dones[0], k.done) << k.name;
    EXPECT_EQ(c->GetStatusCode(), k.status) << k.name;
    EXPECT_TRUE(PumpPosted()) << k.name;
    EXPECT_EQ(probe.Dones.size(), 1u) << k.name;  // exactly one done per request
  }
}

TEST(Http, HeaderLineBeyondTheLimitFails) {
  ScriptServer server([](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nX-Long: " + std::string(70000, 'x'));
    RecvAll(c);
  });
  auto c = Client(Url(server));
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones[0], "1 7");
}

TEST(Http, AbortIdleAndBusy) {
  auto idle = Client("http://127.0.0.1/");
  HttpProbe idleProbe(idle.get());
  struct States {
    THttpCli* Client;
    std::vector<THttpClientState> Seen;
    void Changed(TObject*) { Seen.push_back(Client->GetState()); }
  } states{idle.get(), {}};
  idle->OnStateChange = Bind(&states, &States::Changed);
  idle->Abort();
  ASSERT_EQ(idleProbe.Dones.size(), 1u);  // at once, not from the message loop
  EXPECT_EQ(idleProbe.Dones[0], "1 0");
  EXPECT_EQ(idle->GetStatusCode(), 200);
  // Through aborting and back to ready, each change told.
  EXPECT_EQ(states.Seen, (std::vector<THttpClientState>{httpAborting, httpReady}));

  // A busy abort followed at once by a new request: the old request's stale
  // messages must not complete the new one.
  std::atomic<bool> release{false};
  ScriptServer slow([&](SOCKET c) {
    ReadRequest(c);
    while (!release) Sleep(10);
  });
  // The reply waits until the new request is out: the old one's stale messages,
  // queued before it, have been handled by then.
  Gate sent;
  ScriptServer good([&](SOCKET c) {
    ReadRequest(c);
    sent.Await();
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\ngood");
  });
  auto c = Client(Url(slow));
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(PumpUntil([&] { return c->GetState() == httpWaitingHeader; }));
  c->Abort();
  EXPECT_EQ(c->GetState(), httpReady);
  c->URL = Url(good);
  c->GetAsync();
  EXPECT_TRUE(PumpUntil([&] { return c->GetState() == httpWaitingHeader; }));
  sent.Open();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Dones[0], "1 3");
  EXPECT_EQ(probe.Dones[1], "1 0");
  EXPECT_EQ(probe.Text(), "good");
  EXPECT_EQ(c->GetStatusCode(), 200);
  release = true;
}

// An abort between the steps of a request, wherever it lands, ends the request
// there: one done report with the abort's code, and nothing more goes out.
TEST(Http, AbortBetweenStepsEndsTheRequestOnce) {
  enum Moment { RestartQueued, OldConnectionClosing, InsideLocationChange };
  struct Case {
    const char* Name;
    const char* Version;
    std::string FirstReply;
    Moment When;
  };
  const std::string redirect10 = "HTTP/1.0 302 Found\r\nLocation: /next\r\n\r\n";
  const std::string redirect11 = "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n";
  const std::string login = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n";
  const Case cases[] = {
      {"redirect over a new connection", "1.0", redirect10, RestartQueued},
      {"redirect on the same connection", "1.1", redirect11, RestartQueued},
      {"authentication step", "1.0", login, RestartQueued},
      {"old connection closing for a redirect", "1.0", redirect10, OldConnectionClosing},
      {"abort from OnLocationChange", "1.0", redirect10, InsideLocationChange},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Recorded rec;
    const bool keepAlive = std::string(k.Version) == "1.1";
    ScriptServer server(
        [&](SOCKET c) {
          for (;;) {
            std::string r = ReadRequest(c);
            if (r.empty()) return;
            rec.Add(r);
            SendAll(c, rec.Get().size() == 1 ? k.FirstReply : "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
            if (!keepAlive) return;
          }
        },
        2);
    auto c = Client(Url(server, "/first"));
    c->SetRequestVer(k.Version);
    c->Username = "u";
    c->Password = "p";
    HttpProbe probe(c.get());
    struct Watch {
      THttpCli* Client;
      Moment When;
      bool Reached = false;
      void StateChange(TObject*) {
        THttpClientState s = Client->GetState();
        if (When == RestartQueued && s == httpReady) Reached = true;  // an authentication step begins
        if (When == OldConnectionClosing && s == httpBodyReceived) Reached = true;
      }
      void LocationChange(TObject*) {
        if (When == InsideLocationChange) Client->Abort();
        Reached = true;
      }
    } watch{c.get(), k.When};
    c->OnStateChange = Bind(&watch, &Watch::StateChange);
    c->OnLocationChange = Bind(&watch, &Watch::LocationChange);
    c->GetAsync();
    ASSERT_TRUE(PumpUntil([&] { return watch.Reached || !probe.Dones.empty(); }));
    if (k.When != InsideLocationChange) c->Abort();
    PumpFor(300);
    EXPECT_EQ(probe.Dones, (std::vector<std::string>{"1 3"}));
    EXPECT_EQ(c->GetStatusCode(), 404);
    EXPECT_EQ(c->GetState(), httpReady);
    EXPECT_EQ(rec.Get().size(), 1u);
  }
}

TEST(Http, RelocationIsFollowedUpToItsLimit) {
  Recorded rec;
  ScriptServer target([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 7\r\n\r\narrived");
  });
  ScriptServer first([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" + target.PortText() + "/final\r\n\r\n");
  });
  auto c = Client(Url(first, "/start"));
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones[0], "1 0");
  EXPECT_EQ(probe.Text(), "arrived");
  EXPECT_EQ(c->GetLocation(), "http://127.0.0.1:" + target.PortText() + "/final");
  EXPECT_EQ(rec.Get().back().substr(0, 20), "GET /final HTTP/1.0\r");

  // Each relocation over a new connection counts twice: the third exceeds 5.
  ScriptServer loop(
      [&](SOCKET c) {
        ReadRequest(c);
        SendAll(c, "HTTP/1.0 302 Found\r\nLocation: again\r\n\r\n");
      },
      3);
  auto l = Client(Url(loop, "/a/start"));
  HttpProbe lprobe(l.get());
  l->GetAsync();
  ASSERT_TRUE(lprobe.Wait());
  EXPECT_EQ(lprobe.Dones[0], "1 0");
  EXPECT_EQ(l->GetStatusCode(), 302);
  EXPECT_EQ(l->GetLocationChangeCurCount(), 6);
  EXPECT_EQ(loop.Accepted(), 3);
  EXPECT_EQ(l->GetLocation(), "http://127.0.0.1:" + loop.PortText() + "/a/again");
}

// After a redirect the document name is the new path's, without the
// fragment of the location, which is never sent: over a new connection and
// over the same one.
TEST(Http, RedirectNamesTheDocumentWithoutTheFragment) {
  for (const char* version : {"1.0", "1.1"}) {
    Recorded rec;
    const bool closes = std::string(version) == "1.0";
    ScriptServer server(
        [&](SOCKET c) {
          for (int i = 0; i < 2; ++i) {
            std::string r = ReadRequest(c);
            rec.Add(r);
            SendAll(c, std::string("HTTP/") + version +
                           (r.rfind("GET /start", 0) == 0
                                ? " 302 Found\r\nLocation: /a/b.htm#x\r\nContent-Length: 0\r\n\r\n"
                                : " 200 OK\r\nContent-Length: 2\r\n\r\nok"));
            if (closes) return;
          }
          RecvAll(c);
        },
        closes ? 2 : 1);
    auto c = Client(Url(server, "/start/page.txt"));
    c->SetRequestVer(version);
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << version;
    EXPECT_EQ(probe.Dones[0], "1 0") << version;
    EXPECT_EQ(probe.Text(), "ok") << version;
    EXPECT_EQ(c->GetDocName(), "b.htm") << version;
    EXPECT_EQ(c->GetLocation(), "http://127.0.0.1:" + server.PortText() + "/a/b.htm#x") << version;
    auto reqs = rec.Get();
    ASSERT_EQ(reqs.size(), 2u) << version;
    EXPECT_EQ(reqs[1].substr(0, reqs[1].find("\r\n")), std::string("GET /a/b.htm HTTP/") + version) << version;
  }
}

// The target of a redirect is asked for with its dot segments resolved.
TEST(Http, RedirectTargetsResolveDotSegments) {
  struct Case {
    std::string from, location, asked;
  } cases[] = {{"/r/sub/page", "../../files/x", "/files/x"},
               {"/r/sub/page", "./a/../b?q=../c", "/r/sub/b?q=../c"},
               {"/r/page", "/a/./b/../c", "/a/c"},
               {"/page", "../../../up", "/up"},
               {"/r/page", "http://127.0.0.1:PORT/x/../y", "/y"}};
  for (auto& k : cases) {
    Recorded rec;
    ScriptServer server([&](SOCKET c) {
      rec.Add(ReadRequest(c));
      std::string location = k.location;
      sockaddr_in own{};
      int len = sizeof own;
      getsockname(c, reinterpret_cast<sockaddr*>(&own), &len);
      if (size_t at = location.find("PORT"); at != std::string::npos)
        location.replace(at, 4, std::to_string(ntohs(own.sin_port)));
      SendAll(c, "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
      rec.Add(ReadRequest(c));
      SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
      RecvAll(c);
    });
    auto c = Client(Url(server, k.from));
    c->SetRequestVer("1.1");
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << k.location;
    EXPECT_EQ(probe.Text(), "ok") << k.location;
    c.reset();
    auto reqs = rec.Get();
    ASSERT_EQ(reqs.size(), 2u) << k.location;
    EXPECT_EQ(reqs[1].substr(0, reqs[1].find("\r\n")), "GET " + k.asked + " HTTP/1.1") << k.location;
  }
}

// A URL or a redirect that names no path before its query or fragment asks
// for the root: the fragment is neither part of the host nor sent.
TEST(Http, TargetsWithoutAPathAreAskedForFromTheRoot) {
  struct Case {
    std::string target, asked;
  } cases[] = {{"#top", "/"}, {"?q=1", "/?q=1"}, {"?q=1#top", "/?q=1"}};
  for (const auto& k : cases) {
    for (bool redirect : {false, true}) {
      SCOPED_TRACE(k.target + (redirect ? " redirected" : " asked"));
      Recorded rec;
      ScriptServer server([&](SOCKET c) {
        rec.Add(ReadRequest(c));
        if (redirect) {
          sockaddr_in own{};
          int len = sizeof own;
          getsockname(c, reinterpret_cast<sockaddr*>(&own), &len);
          SendAll(c, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(ntohs(own.sin_port)) +
                         k.target + "\r\nContent-Length: 0\r\n\r\n");
          rec.Add(ReadRequest(c));
        }
        SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        RecvAll(c);
      });
      auto c = Client(redirect ? Url(server, "/r/page") : "http://127.0.0.1:" + server.PortText() + k.target);
      c->SetRequestVer("1.1");
      HttpProbe probe(c.get());
      c->GetAsync();
      ASSERT_TRUE(probe.Wait());
      EXPECT_EQ(probe.Dones[0], "1 0");
      EXPECT_EQ(probe.Text(), "ok");
      c.reset();
      auto reqs = rec.Get();
      ASSERT_EQ(reqs.size(), redirect ? 2u : 1u);
      EXPECT_EQ(reqs.back().substr(0, reqs.back().find("\r\n")), "GET " + k.asked + " HTTP/1.1");
    }
  }
}

TEST(Http, BasicAuthentication) {
  Recorded rec;
  ScriptServer server(
      [&](SOCKET c) {
        std::string r = ReadRequest(c);
        rec.Add(r);
        if (r.find("Authorization: Basic") == std::string::npos)
          SendAll(c, "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n");
        else
          SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nin");
      },
      2);
  auto c = Client(Url(server));
  c->Username = "Aladdin";
  c->Password = "open sesame";
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones, (std::vector<std::string>{"1 0"}));
  EXPECT_EQ(c->GetStatusCode(), 200);
  EXPECT_EQ(probe.Text(), "in");
  auto reqs = rec.Get();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(HeaderValue(reqs[1], "Authorization"), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");

  // Credentials sent with the first request and refused end the request there.
  ScriptServer refusing([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n");
  });
  auto r = Client(Url(refusing));
  r->Username = "u";
  r->Password = "p";
  r->ServerAuth = httpAuthBasic;
  HttpProbe rprobe(r.get());
  r->GetAsync();
  ASSERT_TRUE(rprobe.Wait());
  EXPECT_EQ(rprobe.Dones[0], "1 0");
  EXPECT_EQ(r->GetStatusCode(), 401);
  EXPECT_EQ(HeaderValue(rec.Get().back(), "Authorization"), "Basic dTpw");
  EXPECT_EQ(refusing.Accepted(), 1);
}

// Logs in as "user"/"Password" against a loopback server (or proxy) that
// answers the first request with a bare NTLM refusal and the second with
// type2; answers the requests it saw and how many connections it took.
struct NtlmLogin {
  std::vector<std::string> Requests;
  int Connections = 0;
  std::vector<std::pair<TLogOption, std::string>> Traces;  // of the web client, info and dump
  size_t TraceEvents = 0;                                  // OnTrace calls
};
static NtlmLogin RunNtlmLogin(const std::string& type2, bool proxy) {
  NtlmLogin result;
  Recorded rec;
  const std::string refusal =
      proxy ? "407 Proxy Authentication Required\r\nProxy-Authenticate: " : "401 Unauthorized\r\nWWW-Authenticate: ";
  ScriptServer server([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.1 " + refusal + "NTLM\r\nContent-Length: 0\r\n\r\n");
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.1 " + refusal + "NTLM " + Base64EncodeText(type2) + "\r\nContent-Length: 0\r\n\r\n");
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nin");
  });
  auto c = Client(proxy ? "http://www.example.org/doc.txt" : Url(server));
  c->SetRequestVer("1.1");
  if (proxy) {
    c->Proxy = "127.0.0.1";
    c->ProxyPort = server.PortText();
    c->ProxyUsername = "user";
    c->ProxyPassword = "Password";
  } else {
    c->Username = "user";
    c->Password = "Password";
  }
  struct Sink {
    NtlmLogin& Into;
    void Log(TObject*, TLogOption option, const std::string& msg) { Into.Traces.emplace_back(option, msg); }
    void Trace(TObject*) { ++Into.TraceEvents; }
  } sink{result};
  c->OnTrace = Bind(&sink, &Sink::Trace);
  TNetPtr<TNetLogger> logger = LogTraces(c.get(), Bind(&sink, &Sink::Log));
  HttpProbe probe(c.get());
  c->GetAsync();
  EXPECT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones.empty() ? std::string() : probe.Dones[0], "1 0");
  EXPECT_EQ(c->GetStatusCode(), 200);
  c->SetNetLogger(nullptr);
  result.Requests = rec.Get();
  result.Connections = server.Accepted();
  return result;
}

TEST(Http, NtlmAuthenticationOnOneConnection) {
  const uint8_t challenge[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  std::string type2 = std::string("NTLMSSP\0\2\0\0\0", 12) + std::string(8, '\0') + std::string("\x01\x82\0\0", 4) +
                      std::string(reinterpret_cast<const char*>(challenge), 8) + std::string(16, '\0');
  NtlmLogin login = RunNtlmLogin(type2, false);
  const auto& reqs = login.Requests;
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(HeaderValue(reqs[1], "Authorization"), "NTLM " + NtlmMessage1("", ""));
  std::string type3 = Base64DecodeText(HeaderValue(reqs[2], "Authorization").substr(5));
  ASSERT_GE(type3.size(), 64u + 24);
  EXPECT_EQ(type3.substr(type3.size() - 24), NtlmNtResponse("Password", challenge));
  EXPECT_EQ(login.Connections, 1);
  // Each answer's states, before and after the step, go to the dump traces;
  // the client's other traces are split between info and dump.
  std::vector<std::string> steps;
  bool dumpOfData = false, infoOfStates = false;
  for (const auto& [option, msg] : login.Traces) {
    if (msg.rfind("PrepareNTLMAuth", 0) == 0) {
      EXPECT_EQ(option, loProtSpecDump) << msg;
      steps.push_back(msg);
    }
    if (msg.rfind("Data available. Len=", 0) == 0) dumpOfData = option == loProtSpecDump;
    if (msg == "State = httpReady") infoOfStates = option == loProtSpecInfo;
  }
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "PrepareNTLMAuth begin, FStatusCode = 401 FProxyAuthNTLMState=0 FAuthNTLMState=0",
                       "PrepareNTLMAuth end, FStatusCode = 401 FProxyAuthNTLMState=0 FAuthNTLMState=1",
                       "PrepareNTLMAuth begin, FStatusCode = 401 FProxyAuthNTLMState=0 FAuthNTLMState=1",
                       "PrepareNTLMAuth end, FStatusCode = 401 FProxyAuthNTLMState=0 FAuthNTLMState=3",
                       "PrepareNTLMAuth begin, FStatusCode = 200 FProxyAuthNTLMState=0 FAuthNTLMState=4",
                       "PrepareNTLMAuth end, FStatusCode = 200 FProxyAuthNTLMState=0 FAuthNTLMState=4"}));
  EXPECT_TRUE(dumpOfData);
  EXPECT_TRUE(infoOfStates);
  EXPECT_EQ(login.TraceEvents, login.Traces.size());
}

// A challenge message without its challenge ends the request with an
// authentication error, and nothing answers it: toward the server (401) and a
// proxy (407).
TEST(Http, MalformedNtlmChallengeIsNotAnswered) {
  // The message ends half way through its challenge.
  std::string cut = std::string("NTLMSSP\0\2\0\0\0", 12) + std::string(8, '\0') + std::string("\x01\x82\0\0", 4) +
                    std::string("\x01\x23\x45\x67", 4);
  struct Case {
    bool proxy;
    std::string offer;
  } cases[] = {{false, "NTLM " + Base64EncodeText(cut)},
               {false, "NTLM"},
               {true, "NTLM " + Base64EncodeText(cut)},
               {true, "NTLM"}};
  for (auto& k : cases) {
    Recorded rec;
    std::string refusal = k.proxy ? "407 Proxy Authentication Required\r\nProxy-Authenticate: "
                                  : "401 Unauthorized\r\nWWW-Authenticate: ";
    auto server = std::make_unique<ScriptServer>([&](SOCKET c) {
      rec.Add(ReadRequest(c));
      SendAll(c, "HTTP/1.1 " + refusal + "NTLM\r\nContent-Length: 0\r\n\r\n");
      rec.Add(ReadRequest(c));
      SendAll(c, "HTTP/1.1 " + refusal + k.offer + "\r\nContent-Length: 0\r\n\r\n");
      std::string answer = ReadRequest(c);  // there must be none: this ends with the connection
      if (!answer.empty()) rec.Add(answer);
    });
    auto c = Client(k.proxy ? "http://www.example.org/doc.txt" : Url(*server));
    c->SetRequestVer("1.1");
    if (k.proxy) {
      c->Proxy = "127.0.0.1";
      c->ProxyPort = server->PortText();
      c->ProxyUsername = "pu";
      c->ProxyPassword = "pp";
    } else {
      c->Username = "user";
      c->Password = "Password";
    }
    HttpProbe probe(c.get());
    c->GetAsync();
    ASSERT_TRUE(probe.Wait()) << k.offer;
    EXPECT_EQ(probe.Dones[0], "1 8") << k.offer;
    EXPECT_EQ(c->GetStatusCode(), k.proxy ? 407 : 401);
    EXPECT_EQ(c->GetStatusText(),
              k.proxy ? "Malformed NTLM challenge from the proxy" : "Malformed NTLM challenge from the server");
    c.reset();
    server.reset();
    auto reqs = rec.Get();
    ASSERT_EQ(reqs.size(), 2u) << k.offer;
    EXPECT_EQ(HeaderValue(reqs[1], k.proxy ? "Proxy-Authorization" : "Authorization"), "NTLM " + NtlmMessage1("", ""));
  }
}

// Some proxies send a challenge whose target name points far outside the
// message (offset 0xAAAAAAAE). The version 1 answer needs only the challenge:
// the login goes on, and the answer is the published one for the published
// password and challenge.
TEST(Http, NtlmChallengeWithATargetNameOutsideTheMessageIsAnswered) {
  const std::string type2 = std::string("NTLMSSP\0\2\0\0\0", 12) + std::string("\x0c\0\x0c\0\xae\xaa\xaa\xaa", 8) +
                            std::string("\x05\x82\x81\0", 4) + std::string("\x01\x23\x45\x67\x89\xab\xcd\xef", 8) +
                            std::string(8, '\0') + std::string("\x10\0\x10\0\xae\xaa\xaa\xaa", 8);
  for (bool proxy : {false, true}) {
    SCOPED_TRACE(proxy ? "proxy" : "server");
    const auto reqs = RunNtlmLogin(type2, proxy).Requests;
    ASSERT_EQ(reqs.size(), 3u);
    std::string type3 =
        Base64DecodeText(HeaderValue(reqs[2], proxy ? "Proxy-Authorization" : "Authorization").substr(5));
    ASSERT_GE(type3.size(), 64u + 48);
    EXPECT_EQ(Hex(type3.substr(type3.size() - 48, 24)), "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13");
    EXPECT_EQ(Hex(type3.substr(type3.size() - 24)), "67c43011f30298a2ad35ece64f16331c44bdbed927841f94");
  }
}

TEST(Http, ProxyRequestsAndProxyAuthentication) {
  Recorded rec;
  ScriptServer proxy(
      [&](SOCKET c) {
        std::string r = ReadRequest(c);
        rec.Add(r);
        if (r.find("Proxy-Authorization:") == std::string::npos)
          SendAll(c, "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n");
        else
          SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nvia");
      },
      2);
  auto c = Client("http://www.example.org:8080/page.html");
  c->Proxy = "127.0.0.1";
  c->ProxyPort = proxy.PortText();
  c->ProxyUsername = "pu";
  c->ProxyPassword = "pp";
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Text(), "via");
  auto reqs = rec.Get();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].substr(0, reqs[0].find("\r\n")), "GET http://www.example.org:8080/page.html HTTP/1.0");
  EXPECT_EQ(HeaderValue(reqs[0], "Host"), "www.example.org:8080");
  EXPECT_EQ(HeaderValue(reqs[1], "Proxy-Authorization"), "Basic " + Base64EncodeText("pu:pp"));
  EXPECT_EQ(c->GetDocName(), "page.html");
}

TEST(Http, HeaderOptionsCommandsAndContentCoding) {
  Recorded rec;
  ScriptServer server([&](SOCKET c) {
    rec.Add(ReadRequest(c));
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n" +
                   std::string("\x1f\x8b\x08\x00", 4));
  });
  struct Commands {
    void Change(TObject*, std::string& line) {
      if (line.rfind("User-Agent", 0) == 0) line.clear();
    }
  } commands;
  auto c = Client(Url(server));
  c->OnCommand = Bind(&commands, &Commands::Change);
  THttpCliOptions o;
  o.Include(httpoEnableContentCoding);
  o.Include(httpoUseQuality);
  c->SetOptions(o);
  c->NoCache = true;
  c->Cookie = "a=b";
  c->ContentRangeBegin = "100";
  SYSTEMTIME st{2024, 3, 2, 5, 14, 3, 9, 0};
  c->ModifiedSince = SystemTimeToDateTime(st);
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  std::string r = rec.Get()[0];
  EXPECT_EQ(HeaderValue(r, "Accept-Encoding"), "identity;q=0, *;q=0");
  EXPECT_EQ(HeaderValue(r, "User-Agent"), "<none>");
  EXPECT_EQ(r.find("\r\n\r\n"), r.size() - 4);  // an emptied line leaves no gap in the header
  EXPECT_EQ(HeaderValue(r, "Pragma"), "no-cache");
  EXPECT_EQ(HeaderValue(r, "Cookie"), "a=b");
  EXPECT_EQ(HeaderValue(r, "Range"), "bytes=100-");
  EXPECT_EQ(HeaderValue(r, "If-Modified-Since"), RfcDateText(LocalToUTC(c->ModifiedSince)) + " GMT");
  EXPECT_EQ(HeaderValue(r, "If-Modified-Since").substr(0, 5), "Tue, ");
  EXPECT_EQ(probe.Text(), std::string("\x1f\x8b\x08\x00", 4));  // an unknown coding is kept as it came
  EXPECT_THROW(c->SetRequestVer("2.0"), EHttpException);
}

TEST(Http, BandwidthControlPausesTheSocket) {
  std::string body(60000, 'b');
  ScriptServer server([&](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 60000\r\n\r\n" + body);
  });
  auto c = Client(Url(server));
  THttpCliOptions o;
  o.Include(httpoBandwidthControl);
  c->SetOptions(o);
  c->BandwidthLimit = 100000;
  c->BandwidthSampling = 100;
  HttpProbe probe(c.get());
  bool paused = false;
  c->GetAsync();
  ASSERT_TRUE(PumpUntil(
      [&] {
        paused = paused || c->GetCtrlSocket()->GetIsPaused();
        return !probe.Dones.empty();
      },
      15000));
  EXPECT_TRUE(paused);
  EXPECT_EQ(probe.Dones[0], "1 0");
  EXPECT_EQ(probe.Text(), body);
}

// The client's bandwidth timer ticks on a hidden window it shares with other
// components: freeing the client in the middle of a document stops it there.
TEST(Http, FreedClientLeavesNoTimerOnTheSharedWindow) {
  std::atomic<bool> release{false};
  ScriptServer server([&](SOCKET c) {
    ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst part");
    while (!release) Sleep(10);
  });
  TNetPtr<TWSocket> neighbour(TWSocket::Create(nullptr));
  auto c = Client(Url(server));
  ASSERT_EQ(c->GetHandle(), neighbour->GetHandle());
  THttpCliOptions o;
  o.Include(httpoBandwidthControl);
  c->SetOptions(o);
  c->BandwidthSampling = 20;
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(PumpUntil([&] { return probe.DocBegins > 0; }));
  c.reset();
  HWND window = neighbour->GetHandle();
  int ticks = 0;
  DWORD until = GetTickCount() + 200;
  while (int32_t(GetTickCount() - until) < 0) {
    MSG m;
    while (PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks;
    Sleep(5);
  }
  EXPECT_EQ(ticks, 0);
  release = true;
}

TEST(Http, BlockingRequest) {
  ScriptServer server(
      [](SOCKET c) {
        std::string r = ReadRequest(c);
        SendAll(c, r.find("missing") != std::string::npos ? "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"
                                                          : "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nsync!");
      },
      2);
  auto c = Client(Url(server));
  HttpProbe probe(c.get());
  c->Get();
  EXPECT_EQ(probe.Text(), "sync!");
  EXPECT_EQ(probe.Dones.size(), 1u);
  c->URL = Url(server, "/missing");
  try {
    c->Get();
    FAIL();
  } catch (const EHttpException& e) {
    EXPECT_EQ(e.ErrorCode, 404);
    EXPECT_STREQ(e.what(), "Not Found");
  }
}

TEST(Http, KeptConnectionIsReusedAndCloseEndsIt) {
  Recorded rec;
  ScriptServer server([&](SOCKET c) {
    for (int i = 0; i < 2; ++i) {
      rec.Add(ReadRequest(c));
      SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\none");
    }
    RecvAll(c);
  });
  auto c = Client(Url(server));
  c->SetRequestVer("1.1");
  HttpProbe probe(c.get());
  c->GetAsync();
  ASSERT_TRUE(probe.Wait(1));
  c->GetAsync();
  ASSERT_TRUE(probe.Wait(2));
  EXPECT_EQ(probe.Text(), "oneone");
  c->CloseAsync();
  ASSERT_TRUE(probe.Wait(3));
  EXPECT_EQ(probe.Dones[2], "5 0");
  EXPECT_EQ(server.Accepted(), 1);
  EXPECT_EQ(c->GetCtrlSocket()->GetState(), wsClosed);
}

TEST(Http, RequestThroughASocksProxy) {
  std::string target, request;
  ScriptServer socks([&](SOCKET c) {
    RecvExactly(c, 3);
    SendAll(c, std::string("\x05\x00", 2));
    std::string head = RecvExactly(c, 5);
    target = RecvExactly(c, size_t(uint8_t(head[4])) + 2);
    SendAll(c, std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50", 10));
    request = ReadRequest(c);
    SendAll(c, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nsocks");
  });
  auto c = Client("");
  c->SocksServer = "127.0.0.1";
  c->SocksPort = socks.PortText();
  c->Proxy.clear();
  HttpProbe probe(c.get());
  // The look-up of the target happens on this side before the proxy is asked;
  // a dotted address keeps it off the network.
  c->URL = "http://127.0.0.2/via-socks";
  c->GetAsync();
  ASSERT_TRUE(probe.Wait());
  EXPECT_EQ(probe.Dones[0], "1 0");
  EXPECT_EQ(probe.Text(), "socks");
  EXPECT_EQ(target, std::string("127.0.0.2\x00\x50", 11));
  EXPECT_EQ(request.substr(0, 25), "GET /via-socks HTTP/1.0\r\n");
}
