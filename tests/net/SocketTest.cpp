// The asynchronous socket against loopback servers: events, errors, closing.
#include <gtest/gtest.h>

#include <atomic>

#include "Loopback.h"
#include "PoisonedFree.h"
#include "SocketProbe.h"
#include "net/NetException.h"

using namespace sonvelt::net;

namespace {

TNetPtr<TWSocket> MakeSocket() { return TNetPtr<TWSocket>(TWSocket::Create(nullptr)); }

void Target(TWSocket* s, uint16_t port) {
  s->SetAddr("127.0.0.1");
  s->SetPort(std::to_string(port));
}

// Has compares whole texts, so a refused connection, reported as "connected 10061", does not
// satisfy the wait and the result is false. The probe must already be bound to s, or the event
// goes unrecorded.
bool ConnectTo(TWSocket* s, const SocketProbe& probe, const ScriptServer& server) {
  Target(s, server.Port());
  s->Connect();
  return PumpUntil([&] { return probe.Has("connected 0"); });
}

}  // namespace

// The script returns after its one reply, which ends the connection, so the client sees the close
// without calling Close itself.
TEST(Socket, ConnectSendReceiveCloseReportsEachStep) {
  ScriptServer server([](SOCKET c) {
    std::string got = RecvLine(c);
    SendAll(c, "echo:" + got);
  });
  auto s = MakeSocket();
  SocketProbe probe(s.get());
  ASSERT_TRUE(ConnectTo(s.get(), probe, server));
  EXPECT_EQ(s->GetState(), wsConnected);
  EXPECT_EQ(s->SendText("hello\n"), 6);
  ASSERT_TRUE(PumpUntil([&] { return probe.Has("closed 0"); }));
  EXPECT_EQ(probe.Data, "echo:hello\n");
  EXPECT_EQ(s->GetState(), wsClosed);
  // Opened, connecting, connected, ... closed; sent after the send drained.
  EXPECT_EQ(probe.Events.front(), "state 8>1");
  EXPECT_EQ(probe.Events[1], "state 1>3");
  EXPECT_EQ(probe.Events[2], "state 3>5");
  EXPECT_TRUE(probe.Has("sent 0"));
  EXPECT_TRUE(probe.Has("state 5>8"));
  EXPECT_EQ(s->GetBytesReceived(), 0);  // reset with the defaults after the close
}

// Even a refused attempt passes through state 5, so only the code in "connected" tells failure
// from success. The refusal, 10061, appears there alone; the close that follows still carries 0.
TEST(Socket, RefusedConnectionReportsErrorThenClose) {
  auto s = MakeSocket();
  SocketProbe probe(s.get());
  Target(s.get(), UnusedPort());
  s->Connect();
  ASSERT_TRUE(PumpUntil([&] { return probe.Has("closed 0"); }));
  EXPECT_EQ(probe.Joined(), "state 8>1|state 1>3|state 3>5|connected 10061|state 5>8|closed 0");
}

// With no OnError bound, a refused call throws. 10057 is the Winsock code for a socket that is not
// connected, and it stays readable through GetLastError after the exception is caught.
TEST(Socket, RefusedCallsReportTheirText) {
  auto s = MakeSocket();
  try {
    s->Send("x", 1);
    FAIL() << "no exception";
  } catch (const ESocketException& e) {
    EXPECT_STREQ(e.what(), "Socket is not connected (#10057 in Send)");
  }
  EXPECT_EQ(s->GetLastError(), 10057);
  // Neither address nor port has been set here, and the port is the one the message names.
  try {
    s->Connect();
    FAIL() << "no exception";
  } catch (const ESocketException& e) {
    EXPECT_STREQ(e.what(), "Connect: No Port Specified");
  }
}

// Once OnError is bound, the same Send returns -1 and calls the handler once instead of throwing.
// The counter is declared before the socket so that it outlives the bound pointer.
TEST(Socket, ErrorHandlerTakesOverFromExceptions) {
  struct Counter {
    int Count = 0;
    void Error(TObject*) { ++Count; }
  } counter;
  auto s = MakeSocket();
  s->OnError = Bind(&counter, &Counter::Error);
  EXPECT_EQ(s->Send("x", 1), -1);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(s->GetLastError(), 10057);
}

TEST(Socket, AddressMustBeSetAgainAfterClose) {
  // The empty script ends the connection as soon as it is accepted, which brings the close the
  // test needs.
  ScriptServer server([](SOCKET) {});
  auto s = MakeSocket();
  SocketProbe probe(s.get());
  Target(s.get(), server.Port());
  s->Connect();
  ASSERT_TRUE(PumpUntil([&] { return probe.Has("closed 0"); }));
  EXPECT_EQ(s->GetAddr(), "127.0.0.1");  // the text stays, but it counts as unset
  EXPECT_THROW(s->Connect(), ESocketException);
}

// The flag is atomic because the server's thread writes it while this thread polls it. The
// script's second RecvLine holds the connection open after the ping, so the state can be checked
// before "bye" lets the script end.
TEST(Socket, WithoutDataHandlerIncomingBytesAreDropped) {
  std::atomic<bool> gotPing{false};
  ScriptServer server([&](SOCKET c) {
    SendAll(c, "0123456789");
    gotPing = RecvLine(c) == "ping\n";
    RecvLine(c);
  });
  auto s = MakeSocket();
  SocketProbe probe(s.get());
  // The probe's constructor has bound this event, so it is cleared after that and before
  // connecting, when no byte can have arrived yet.
  s->OnDataAvailable = nullptr;
  ASSERT_TRUE(ConnectTo(s.get(), probe, server));
  // Gives the ten digits time to arrive and be dropped before the ping tests whether the socket
  // still works.
  PumpFor(200);
  s->SendText("ping\n");
  ASSERT_TRUE(PumpUntil([&] { return gotPing.load(); }));
  EXPECT_EQ(s->GetState(), wsConnected);  // still usable after the dropped bytes
  EXPECT_EQ(s->PendingCount(), 0);
  s->SendText("bye\n");
  ASSERT_TRUE(PumpUntil([&] { return probe.Has("closed 0"); }));
}

// A handler that leaves bytes unread must not be called again without pause for the same bytes.
// After the first call the test pumps for another 200 and allows at most four calls in total,
// since the exact number is not fixed.
TEST(Socket, HandlerThatDoesNotReadDoesNotSpin) {
  ScriptServer server([](SOCKET c) {
    SendAll(c, "waiting bytes");
    RecvLine(c);
  });
  auto s = MakeSocket();
  SocketProbe probe(s.get(), SocketProbe::ReadNothing);
  Target(s.get(), server.Port());
  s->Connect();
  ASSERT_TRUE(PumpUntil([&] { return probe.DataCalls > 0; }));
  PumpFor(200);
  EXPECT_LT(probe.DataCalls, 5);
  EXPECT_EQ(s->ReceiveText(), "waiting bytes");  // the data is still there to read
  s->SendText("done\n");
  ASSERT_TRUE(PumpUntil([&] { return probe.Has("closed 0"); }));
}

// Close must not cut off queued data: the socket reaches wsClosed only after the whole queue has
// gone out. The result is read after the inner block, when the server that writes it has been
// destroyed.
TEST(Socket, CloseSendsWhatIsQueuedFirst) {
  std::string received;
  {
    // The server reads nothing until the client has queued more than the
    // network takes at once and asked to close.
    Gate closing;
    ScriptServer server([&](SOCKET c) {
      closing.Await();
      received = RecvAll(c);
    });
    auto s = MakeSocket();
    SocketProbe probe(s.get());
    ASSERT_TRUE(ConnectTo(s.get(), probe, server));
    // A small send buffer against 3 * 1024 * 1024 = 3145728 bytes, with a peer that is not
    // reading, makes sure that part of the data stays in the socket's own queue.
    s->SetSndBufSize(8192);
    std::string big(3 * 1024 * 1024, 'z');
    // Different first and last bytes show that neither end was lost or swapped, which the size
    // alone would not.
    big[0] = 'A';
    big.back() = 'Z';
    s->Send(big.data(), int(big.size()));
    EXPECT_GT(s->GetBytesQueued(), 0);  // the close below has to wait for these
    s->Close();
    closing.Open();
    // The data leaves only while messages are pumped, and the longer limit allows for its size.
    ASSERT_TRUE(PumpUntil([&] { return s->GetState() == wsClosed; }, 15000));
    EXPECT_EQ(probe.Events.back(), "closed 0");
  }
  ASSERT_EQ(received.size(), 3u * 1024 * 1024);
  EXPECT_EQ(received.front(), 'A');
  EXPECT_EQ(received.back(), 'Z');
}

// The counterpart of the queued close: Abort discards the queue. No messages are pumped between
// the call and the checks, so the state, the empty queue and the "closed 0" event must all be
// there when Abort returns.
TEST(Socket, AbortDropsQueuedDataAndClosesAtOnce) {
  std::string received = "unset";
  {
    Gate aborted;
    ScriptServer server([&](SOCKET c) {
      aborted.Await();
      received = RecvAll(c);
    });
    auto s = MakeSocket();
    SocketProbe probe(s.get());
    ASSERT_TRUE(ConnectTo(s.get(), probe, server));
    std::string big(4 * 1024 * 1024, 'q');
    s->Send(big.data(), int(big.size()));
    s->Abort();
    aborted.Open();
    EXPECT_EQ(s->GetState(), wsClosed);
    EXPECT_EQ(s->GetBytesQueued(), 0);
    EXPECT_EQ(probe.Events.back(), "closed 0");
  }
  // The server may have received some of the bytes, so the amount is not checked, only that its
  // RecvAll ended and replaced the starting text.
  EXPECT_NE(received, "unset");
}

TEST(Socket, PeerResetEndsWithClose) {
  ScriptServer server([](SOCKET c) {
    SendAll(c, "partial");
    ResetConnection(c);
  });
  auto s = MakeSocket();
  SocketProbe probe(s.get());
  Target(s.get(), server.Port());
  s->Connect();
  // Waits for the state and not for an event, because the code in the close event can differ: a
  // reset may show up as 0 or as 10054, the Winsock code for a connection reset by the peer.
  ASSERT_TRUE(PumpUntil([&] { return s->GetState() == wsClosed; })) << probe.Joined();
  EXPECT_EQ(probe.Data, "partial");
  EXPECT_TRUE(probe.Has("closed 0") || probe.Has("closed 10054")) << probe.Joined();
}

// An exception raised during message handling goes to OnBgException, whose canClose flag decides
// the outcome: false leaves the socket connected, true closes it. The server is given 2 because
// each of the two passes connects once.
TEST(Socket, BackgroundExceptionAbortsUnlessHandlerKeepsIt) {
  struct Keeper {
    bool Keep = false;
    std::string Seen;
    void Bg(TObject*, const std::exception& e, bool& canClose) {
      Seen = e.what();
      canClose = !Keep;
    }
  } keeper;
  ScriptServer server([](SOCKET c) { RecvLine(c); }, 2);
  for (bool keep : {true, false}) {
    auto s = MakeSocket();
    SocketProbe probe(s.get());
    keeper.Keep = keep;
    // Without this the second pass would find the first pass's text and stop waiting before its
    // own exception arrived.
    keeper.Seen.clear();
    s->OnBgException = Bind(&keeper, &Keeper::Bg);
    ASSERT_TRUE(ConnectTo(s.get(), probe, server));
    s->PostTestException();
    ASSERT_TRUE(PumpUntil([&] { return !keeper.Seen.empty(); }));
    EXPECT_EQ(keeper.Seen, "Test exception in WSocket");
    EXPECT_EQ(s->GetState(), keep ? wsConnected : wsClosed) << keep;
    if (keep) s->SendText("bye\n");
    PumpFor(50);
  }
}

// The listener hands each accepted handle to a second socket through Dup, and from then on that
// socket reports and sends as a connected one. Its probe is bound before listening starts, so no
// early event is missed.
TEST(Socket, ListenAcceptAndDup) {
  auto listener = MakeSocket();
  auto served = MakeSocket();
  struct Acceptor {
    TWSocket *Listener, *Served;
    void Available(TObject*, uint16_t) { Served->Dup(Listener->Accept()); }
  } acceptor{listener.get(), served.get()};
  SocketProbe servedProbe(served.get());
  listener->OnSessionAvailable = Bind(&acceptor, &Acceptor::Available);
  listener->SetAddr("127.0.0.1");
  // Port 0 lets the system choose a free port; BoundPort then tells the client which one it was.
  listener->SetPort("0");
  listener->Listen();
  EXPECT_EQ(listener->GetState(), wsListening);
  std::string port = listener->BoundPort();
  ASSERT_NE(port, "error");

  std::string reply;
  // The client uses blocking calls and so needs its own thread, since this one has to pump for the
  // listener to accept and the served socket to answer.
  std::thread client([&] {
    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(std::stoi(port)));
    // Limits the wait for the reply to 5000 ms, so that the join below cannot hang on a reply that
    // never comes.
    DWORD timeout = 5000;
    setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    SendAll(c, "from client\n");
    reply = RecvLine(c);
    closesocket(c);
  });
  ASSERT_TRUE(PumpUntil([&] { return servedProbe.Data == "from client\n"; }));
  EXPECT_EQ(served->GetState(), wsConnected);
  EXPECT_EQ(served->PeerAddr(), "127.0.0.1");
  served->SendText("from server\n");
  PumpUntil([&] { return servedProbe.Has("closed 0"); });
  // reply is written by the client's thread and may be read only after this join.
  client.join();
  EXPECT_EQ(reply, "from server\n");

  auto idle = MakeSocket();
  struct Counter {
    int Count = 0;
    void Error(TObject*) { ++Count; }
  } counter;
  idle->OnError = Bind(&counter, &Counter::Error);
  // A socket that is not listening has nothing to accept: with OnError bound, it returns NoSocket
  // and reports one error.
  EXPECT_EQ(idle->Accept(), NoSocket);
  EXPECT_EQ(counter.Count, 1);
}

// UDP has no connection to accept, so Listen goes straight to wsConnected and datagrams arrive
// through the ordinary data event of the same socket.
TEST(Socket, UdpListenReceivesAsConnected) {
  auto udp = MakeSocket();
  SocketProbe probe(udp.get());
  udp->SetProto("udp");
  udp->SetAddr("127.0.0.1");
  udp->SetPort("0");
  udp->Listen();
  EXPECT_EQ(udp->GetState(), wsConnected);
  uint16_t port = uint16_t(std::stoi(udp->BoundPort()));
  SOCKET c = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  sendto(c, "datagram", 8, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  closesocket(c);
  ASSERT_TRUE(PumpUntil([&] { return probe.Data == "datagram"; }));
}

TEST(Socket, DnsLookups) {
  struct Reporter {
    TWSocket* Socket;
    std::vector<std::string> Seen;
    void Done(TObject*, uint16_t e) { Seen.push_back(std::to_string(e) + (e ? "" : " " + Socket->GetLookupResult())); }
    void Error(TObject*) { Seen.push_back("error"); }
  };
  auto s = MakeSocket();
  Reporter r{s.get(), {}};
  s->OnDnsLookupDone = Bind(&r, &Reporter::Done);
  s->OnError = Bind(&r, &Reporter::Error);
  s->DnsLookup(" 127.0.0.1 ");
  ASSERT_EQ(r.Seen.size(), 1u);  // a dotted address answers before the call returns
  EXPECT_EQ(r.Seen[0], "0 127.0.0.1");
  // An empty name adds two entries before the call returns, first from OnError and then from
  // OnDnsLookupDone with 10022, the Winsock code for an invalid argument. That takes the list from
  // one entry to three.
  s->DnsLookup("");
  ASSERT_EQ(r.Seen.size(), 3u);
  EXPECT_EQ(r.Seen[1], "error");
  EXPECT_EQ(r.Seen[2], "10022");
  s->DnsLookup("localhost");
  // A real name is answered later through the message loop, so this fourth entry has to be waited
  // for.
  ASSERT_TRUE(PumpUntil([&] { return r.Seen.size() == 4; }));
  EXPECT_EQ(r.Seen[3], "0 127.0.0.1");
  EXPECT_GT(s->GetLookupResults()->GetCount(), 0);
  s->ReverseLookupSync(std::string(257, '1'));
  EXPECT_EQ(r.Seen.back(), "10022");
}

// A cancelled look-up may still be answered: the system can fill its buffer
// and post the reply after the cancel (Wine's cancel does nothing), when the
// socket has started another look-up or is gone. That buffer is neither
// freed nor shared before then, and its late reply is taken for no other.
TEST(Socket, CancelledLookUpsAreAnsweredIntoBuffersOfTheirOwn) {
  // Taken as a baseline, so touches counted before this test do not affect the comparison at the
  // end.
  const int touches = FreedMemoryTouches();
  // Another socket keeps the hidden window: freeing one is then quick, as in
  // a program with several, and comes before the system's late answer.
  auto holder = MakeSocket();
  for (int round = 0; round < 20; ++round) {
    TWSocket* s = TWSocket::Create(nullptr);
    s->DnsLookup("localhost");
    Free(s);  // cancels the look-up, without OnDnsLookupDone
  }
  struct Reporter {
    TWSocket* Socket;
    std::vector<std::string> Seen;
    void Done(TObject*, uint16_t e) { Seen.push_back(std::to_string(e) + (e ? "" : " " + Socket->GetLookupResult())); }
  };
  auto s = MakeSocket();
  Reporter r{s.get(), {}};
  s->OnDnsLookupDone = Bind(&r, &Reporter::Done);
  for (int round = 0; round < 10; ++round) {
    s->DnsLookup("localhost");
    s->ReverseLookup("127.0.0.1");  // cancels the name's look-up
  }
  s->DnsLookup("localhost");
  // Each new look-up cancels the one before it. The first round cancels one and the other nine
  // cancel two each, which makes 19; the last DnsLookup cancels the final reverse look-up, the
  // 20th. With its own answer that gives 21 reports.
  ASSERT_TRUE(PumpUntil([&] { return r.Seen.size() == 21; }));
  PumpFor(300);  // the cancelled look-ups' replies, where they come, change nothing
  std::vector<std::string> expected(20, std::to_string(WSAEINTR));
  expected.push_back("0 127.0.0.1");
  EXPECT_EQ(r.Seen, expected);
  EXPECT_EQ(FreedMemoryTouches(), touches);
}
