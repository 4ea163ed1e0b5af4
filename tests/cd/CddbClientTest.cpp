// The CD database client against a loopback server that plays the database
// and checks the requests it got, a loopback proxy that asks for its
// credentials, and the client's settings in form text.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "cd/Cddb.h"
#include "framework/ClassRegistry.h"
#include "framework/Form.h"
#include "framework/Published.h"
#include "tests/cd/CdTestSupport.h"
#include "tests/cd/CddbServer.h"
#include "tests/suite_common_more/StreamSupport.h"

namespace {

// The request carries the disc id, the track count, twelve start frames and the disc length in
// seconds. At 75 frames a second the first track starts at 2 s, so the playing time is 3075 - 2 =
// 3073 s, hex 0c01, the middle of a80c010c. The last byte 0c is the 12 tracks. The first byte is
// the digit sum of the start seconds modulo 255: 2 + 7 (from 250) + 14 (from 527) and so on make
// 168, hex a8.
const std::string QueryPath =
    "/~cddb/cddb.cgi?cmd=cddb+query+a80c010c+12+150+18780+39527+54074+74490+90415+112426+126960+147308+166758+"
    "186050+207612+3075&hello=";

// DISCID differs from the id of the drive's disc, which lets a test see which of the two is kept.
// The text ends in a dot and a line end, and the cut-short cases below count their characters back
// from there.
const std::string EntryAnswer =
    "210 rock a80c010c CD database entry follows (until terminating `.')\r\n"
    "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t18780\r\n#\r\n# Disc length: 100 seconds\r\n#\r\n"
    "# Revision: 3\r\n#\r\nDISCID=ffffffff\r\nDTITLE=Artist / Album\r\nDYEAR=2001\r\nDGENRE=Pop\r\n"
    "TTITLE0=Opening\r\nTTITLE1=Second Song\r\nEXTD=\r\nEXTT0=\r\nPLAYORDER=\r\n.\r\n";

// Sets up a client with the twelve-track disc of drive D selected and a loopback HTTP server as
// its database. The callbacks only record what the client reports and answer its match question
// from Choice; the port is left to each request.
class CddbClient : public CdFixture {
protected:
  void SetUp() override {
    CdFixture::SetUp();
    Fake.AddDrive('D').Toc = TwelveTrackToc();
    Cddb.reset(TCddb::Create(nullptr));
    Cddb->ServerType = HTTP;
    Cddb->ServerAddr = "127.0.0.1";
    Cddb->OnStatusMessage = Bind(this, &CddbClient::Status);
    Cddb->OnMatch = Bind(this, &CddbClient::Match);
    // Selecting the drive reads the disc's table and id, which the query is built from, so the
    // disc has to be in the fake drive before this.
    ASSERT_TRUE(Cddb->SelectDrive(0));
  }
  // The state is read while the callback runs and put in front of the text, so one string checks
  // both, as in "3 Found exact match".
  void Status(TObject*, const std::string& Text) { Statuses.push_back(std::to_string(Cddb->GetState()) + " " + Text); }
  // Keeps the state seen during the callback and the entries that are not empty, then answers
  // through RightOne: 0 takes the first match, 1 the second, -1 none of them.
  void Match(TObject*, const TMatchArray& M, int& RightOne) {
    MatchStates.push_back(Cddb->GetState());
    Offered.clear();
    for (const std::string& S : M)
      if (!S.empty()) Offered.push_back(S);
    RightOne = Choice;
  }
  // Runs one request against the server and waits for its outcome.
  void Run(CddbServer& Server, int (TCddb::*Request)(), int Running) {
    // Set for each request, since every server listens on a port of its own.
    Cddb->ServerPort = Server.Port();
    // A result of 0 means the request was started, not that it succeeded. The outcome is awaited
    // by pumping until the state leaves Running, so callers check the final state themselves. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ((Cddb.get()->*Request)(), 0);
    EXPECT_EQ(Cddb->GetState(), Running);
    ASSERT_TRUE(PumpUntil([&] { return Cddb->GetState() != Running; }, 8000));
  }
  // Compares whole strings, so the text must include the state number in front.
  bool Said(const std::string& Text) const {
    return std::find(Statuses.begin(), Statuses.end(), Text) != Statuses.end();
  }

  // Declared before Cddb and so destroyed after it: the fake drives outlive the client.
  TFakeCDSystem Fake;
  TOwned<TCddb> Cddb;
  std::vector<std::string> Statuses, Offered;
  std::vector<int> MatchStates;
  int Choice = 0;
};

}  // namespace

TEST_F(CddbClient, OneExactMatchIsQueriedAndItsEntryRead) {
  // The address is UTF-8, and its bytes C3 BC must arrive as %C3%BC. The @ becomes a plus sign
  // between user and host, and the dot becomes %2E.
  Cddb->EmailUser = "j\xC3\xBCrgen@host.example";
  // The answers are handed out in the order of the connections: the query gets the first, the read
  // the second.
  CddbServer Server({"200 rock a80c010c Artist / Album\r\n", EntryAnswer});
  Run(Server, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Offered, std::vector<std::string>{"rock a80c010c Artist / Album"});
  // 3 is the state during the callback, with a single exact match on offer.
  EXPECT_EQ(MatchStates, std::vector<int>{3});
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  EXPECT_EQ(Cddb->GetCDInfo().Category, "rock");
  EXPECT_EQ(Cddb->GetCDInfo().DiscId, "a80c010c");
  EXPECT_TRUE(Said("-1 Querying CD"));
  EXPECT_TRUE(Said("3 Found exact match"));

  // The read takes its category and disc id from the match just chosen, which is why the query has
  // to come first.
  Run(Server, &TCddb::HttpRead, TCddb::stReadSent);
  EXPECT_EQ(Cddb->GetState(), TCddb::stEntryRead);
  EXPECT_TRUE(Said("11 OK, CDDB database entry follows"));
  EXPECT_TRUE(Said("12 Entry read"));
  EXPECT_FALSE(Said("12 The entry is corrupt"));
  const TCDInfo& Info = Cddb->GetCDInfo();
  EXPECT_EQ(Info.Artist, "Artist");
  EXPECT_EQ(Info.Title, "Album");
  // The index is the number in the TTITLE key, counted from zero.
  EXPECT_EQ(Info.TrackTitles[1], "Second Song");
  // Taken from the line "# Revision: 3", so the lines starting with # are not all skipped as
  // remarks.
  EXPECT_EQ(Info.Revision, 3);
  // The table and the disc id are the drive's again, the category the match's.
  EXPECT_EQ(Info.DiscId, "a80c010c");
  EXPECT_EQ(Info.Toc.TrackCount, 12);
  EXPECT_EQ(Info.Category, "rock");

  // One request line for each connection, in the order they came; both carry the same hello part.
  const std::vector<std::string> Lines = Server.RequestLines();
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_EQ(Lines[0], "GET " + QueryPath + "j%C3%BCrgen+host%2Eexample+Sonvelt+2%2E0&proto=5 HTTP/1.0");
  EXPECT_EQ(Lines[1],
            "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+a80c010c&hello=j%C3%BCrgen+host%2Eexample+Sonvelt+2%2E0&proto=5 "
            "HTTP/1.0");
}

TEST_F(CddbClient, ADriveThatFailsAfterTheEntryIsReadBecomesAStatus) {
  CddbServer Server({"200 rock a80c010c Artist / Album\r\n", EntryAnswer});
  Run(Server, &TCddb::HttpQuery, TCddb::stQuerySent);
  // Changed only after the query, which still needed the drive's table. The read itself goes over
  // the network and succeeds; what fails is going back to the drive afterwards.
  Fake.Version = {VER_PLATFORM_WIN32_WINDOWS, 4, 10};  // no interface left to read the drive with
  Run(Server, &TCddb::HttpRead, TCddb::stReadSent);
  // The failure is reported as a status only: the state remains that of a read entry, and titles
  // and category stay filled in.
  EXPECT_EQ(Cddb->GetState(), TCddb::stEntryRead);
  EXPECT_EQ(Statuses.back(), "12 No usable interface available or selected interface not available");
  EXPECT_EQ(Cddb->GetCDInfo().TrackTitles[0], "Opening");
  EXPECT_EQ(Cddb->GetCDInfo().Category, "rock");
}

TEST_F(CddbClient, SeveralMatchesAreOfferedAndTheChosenOneIsRead) {
  const std::string Answer =
      "211 Found inexact matches, list follows (until terminating `.')\r\n"
      "rock a80c010c Artist / Album\r\nBLUES A80C010D Other / Thing\r\n.\r\n";
  CddbServer Server({Answer});
  // Counted from zero, so this picks the second match.
  Choice = 1;
  Run(Server, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Offered, (std::vector<std::string>{"rock a80c010c Artist / Album", "BLUES A80C010D Other / Thing"}));
  // With a list the callback runs in state 4, where a single exact match gives 3.
  EXPECT_EQ(MatchStates, std::vector<int>{4});
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  // The category keeps the server's capitals, while the disc id is turned to lower case.
  EXPECT_EQ(Cddb->GetCDInfo().Category, "BLUES");
  EXPECT_EQ(Cddb->GetCDInfo().DiscId, "a80c010d");
  // The list's opening line is reported in state 6, before the matches are complete and offered in
  // state 4.
  EXPECT_TRUE(Said("6 Found inexact matches"));
  EXPECT_TRUE(Said("4 Received matches"));
  // The first server had one answer and has given it, so the second query needs a new one.
  CddbServer Rejected({Answer});
  Choice = -1;
  Run(Rejected, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Cddb->GetState(), TCddb::stNoMatch);
  // Turning down all matches leaves nothing to read, so the call is refused at once and no server
  // is involved.
  EXPECT_EQ(Cddb->HttpRead(), -1);
  EXPECT_EQ(Statuses.back(), "5 Can't perform a CDDB READ without a successful CDDB QUERY!");
}

TEST_F(CddbClient, AnswersWithoutAMatchOrAnEntryEndTheLookup) {
  // Each case sends one request, gets one answer and names the state and last status it must end
  // in. Cutting 2 characters off the entry drops only the line end after the dot, and it still
  // counts as complete (12). Cutting 3 drops the dot as well, so the entry never ends (13). A
  // query with an unusable answer ends in 16, a failed read in 13.
  const struct {
    const char* Name;
    int (TCddb::*Request)();
    std::string Answer;
    int State;
    std::string LastStatus;
  } Cases[] = {
      {"no match", &TCddb::HttpQuery, "202 No match for disc ID a80c010c.\r\n", 5, "5 No match found"},
      {"an exact match without a line end", &TCddb::HttpQuery, "200 jazz a80c010c A / B", 3, "3 Found exact match"},
      {"a web page", &TCddb::HttpQuery, "<html><body>Not here</body></html>\r\n", 16,
       "16 The CD database server's answer held no match list"},
      {"a code that is no number", &TCddb::HttpQuery, "2x0 odd\r\n", 16,
       "16 Unexpected answer from the CD database server: 2x0 odd"},
      {"a match list cut short", &TCddb::HttpQuery, "210 list follows\r\nrock a80c010c A / B\r\n", 16,
       "16 The CD database server's answer held no match list"},
      {"entry not found", &TCddb::HttpRead, "401 rock a80c010c No such CD entry in database.\r\n", 13,
       "13 Specified CDDB entry not found"},
      {"an entry without a line end after the dot", &TCddb::HttpRead, EntryAnswer.substr(0, EntryAnswer.size() - 2), 12,
       "12 Entry read"},
      {"an entry cut short", &TCddb::HttpRead, EntryAnswer.substr(0, EntryAnswer.size() - 3), 13,
       "13 The CD database server's answer ended before the entry did"},
      {"a web page instead of an entry", &TCddb::HttpRead, "<html>\r\n", 13,
       "13 Unexpected answer from the CD database server: <html>"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // One client serves all cases, so statuses of the case before must not be found in this one.
    Statuses.clear();
    // The read cases have no successful query right before them, so the category is put in by
    // hand. The marked title shows whether the answer replaced the stored entry.
    Cddb->GetCDInfo().Category = "rock";
    Cddb->GetCDInfo().TrackTitles[0] = "kept";
    CddbServer Server({C.Answer});
    // The state to wait on depends on the kind of request; with the wrong one Run would fail its
    // first state check.
    Run(Server, C.Request, C.Request == &TCddb::HttpQuery ? TCddb::stQuerySent : TCddb::stReadSent);
    EXPECT_EQ(Cddb->GetState(), C.State);
    ASSERT_FALSE(Statuses.empty());
    EXPECT_EQ(Statuses.back(), C.LastStatus);
    // Only an entry that was read in full replaces the titles.
    EXPECT_EQ(Cddb->GetCDInfo().TrackTitles[0], C.State == 12 ? "Opening" : "kept");
    EXPECT_FALSE(Said("12 The entry is corrupt") || Said("13 The entry is corrupt"));
  }
}

// The first request is held at its server, aborted and followed by a second one to another server.
// Only then is the old answer let go, so it arrives, if at all, when the newer result is already
// in place.
TEST_F(CddbClient, AnAbortedRequestIsForgottenWhenTheNextOneStarts) {
  CddbServer Slow({"202 the aborted answer\r\n"}), Quick({"200 rock a80c010c Artist / Album\r\n"});
  // Must come before the query, since the server looks at the flag as soon as it has the request.
  Slow.HoldFirst();
  Cddb->ServerPort = Slow.Port();
  ASSERT_EQ(Cddb->HttpQuery(), 0);
  // Waits until the server has the request, so that the abort hits one that is waiting for its
  // answer and not one still connecting.
  ASSERT_TRUE(PumpUntil([&] { return Slow.RequestLines().size() == 1; }));
  Cddb->AbortHttp();
  Cddb->ServerPort = Quick.Port();
  ASSERT_EQ(Cddb->HttpQuery(), 0);
  ASSERT_TRUE(PumpUntil([&] { return Cddb->GetState() != TCddb::stQuerySent; }, 8000));
  // Released only after the second query is done. If the late 202 were taken for the current
  // answer, the state would turn from the chosen match to no match.
  Slow.Release();
  PumpFor(300);  // whatever the aborted request still reports arrives now
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  // A single entry means that the callback ran for the second request alone.
  EXPECT_EQ(MatchStates, std::vector<int>{3});
  for (const std::string& S : Statuses) EXPECT_EQ(S.find("Internal Error"), std::string::npos) << S;

  // An abort with nothing running changes nothing.
  const size_t Count = Statuses.size();
  Cddb->AbortHttp();
  PumpFor(100);
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  EXPECT_EQ(Statuses.size(), Count);
  EXPECT_EQ(MatchStates.size(), 1u);
}

TEST_F(CddbClient, AServerThatCannotBeReachedFailsTheRequest) {
  // Starting the request still succeeds; the refused connection is reported later, while messages
  // are pumped.
  Cddb->ServerPort = std::to_string(UnusedPort());
  ASSERT_EQ(Cddb->HttpQuery(), 0);
  ASSERT_TRUE(PumpUntil([&] { return Cddb->GetState() != TCddb::stQuerySent; }, 8000));
  EXPECT_EQ(Cddb->GetState(), TCddb::stHttpFailed);
  // Only the beginning is compared, because the system's own error text follows the quotation
  // mark.
  EXPECT_EQ(Statuses.back().rfind("16 CDDB Component Internal Error: THttpCli.GetAsync failed because of error \"", 0),
            0u)
      << Statuses.back();
  // This refusal happens inside the call, so the status is there without pumping.
  Cddb->ServerType = CDDBP;
  EXPECT_EQ(Cddb->HttpQuery(), -1);
  EXPECT_EQ(Statuses.back(), "16 Selected server not an HTTP server");
}

namespace {

// A proxy on loopback that refuses requests without credentials and answers the
// others as the database would; it keeps every request it got.
class CddbProxy {
public:
  // Members are set up in the order they are declared, so Body and the list are ready when Server
  // gets the callback that uses them.
  explicit CddbProxy(std::string Answer) : Body(std::move(Answer)), Server([this](SOCKET C) { Serve(C); }, 8) {}
  std::string Port() const { return Server.PortText(); }
  // Returns a copy made under the lock, as the server's thread may add a request while the test
  // looks at the list.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> G(Lock);
    return Got;
  }

private:
  // The request is stored before anything is sent back, so by the time the client reports an
  // outcome the test finds the request in the list. The lock is let go before sending.
  void Serve(SOCKET C) {
    const std::string Request = ReadRequest(C);
    {
      std::lock_guard<std::mutex> G(Lock);
      Got.push_back(Request);
    }
    // The line ends on both sides make sure the header stands alone as a complete line with
    // exactly these credentials, those of the user name and password set in the test.
    if (Request.find("\r\nProxy-Authorization: Basic cHU6cHA=\r\n") == std::string::npos)
      SendAll(C, "HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n");
    else
      SendAll(C, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + Body);
  }
  std::string Body;
  std::mutex Lock;
  std::vector<std::string> Got;
  ScriptServer Server;  // last: its thread uses the members above
};

// Without a line end find gives npos, and the whole text is returned.
std::string FirstLine(const std::string& Request) { return Request.substr(0, Request.find("\r\n")); }

}  // namespace

// One client is used throughout, first without a proxy, then with one, then after an abort and
// finally without again. Each server's request list shows which way a request went.
TEST_F(CddbClient, ProxySettingsChangedAfterTheClientIsMadeCarryTheNextRequests) {
  const std::string Match = "200 rock a80c010c Artist / Album\r\n";
  // Holds a single answer, used up by the first query. The later runs pass this server only for
  // its port, which the proxy then sees in the address.
  CddbServer Direct({Match});
  Run(Direct, &TCddb::HttpQuery, TCddb::stQuerySent);
  ASSERT_EQ(Direct.RequestLines().size(), 1u);
  EXPECT_EQ(Direct.RequestLines()[0].rfind("GET /~cddb/cddb.cgi?cmd=cddb+query+", 0), 0u);
  // The port reads 80 although nothing has set it so far.
  EXPECT_EQ(std::string(Cddb->ProxyPort), "80");

  // The client that made the first request takes the proxy set now.
  CddbProxy Proxy(Match);
  Cddb->ProxyAddress = "127.0.0.1";
  Cddb->ProxyPort = Proxy.Port();
  Cddb->ProxyUsername = "pu";
  Cddb->ProxyPassword = "pp";
  EXPECT_EQ(std::string(Cddb->ProxyPort), Proxy.Port());
  Run(Direct, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  std::vector<std::string> Got = Proxy.Requests();
  ASSERT_EQ(Got.size(), 2u) << "refused without credentials, then answered";
  // A proxy is asked with the full address of the server, where the server itself gets only the
  // path. The port in it is that of Direct, the server the client means to reach.
  const std::string Absolute = "GET http://127.0.0.1:" + Direct.Port() + "/~cddb/cddb.cgi?cmd=cddb+query+";
  EXPECT_EQ(FirstLine(Got[0]).rfind(Absolute, 0), 0u) << FirstLine(Got[0]);
  EXPECT_EQ(FirstLine(Got[1]).rfind(Absolute, 0), 0u) << FirstLine(Got[1]);
  EXPECT_EQ(Direct.RequestLines().size(), 1u) << "nothing went to the server itself";

  // Aborting leaves the settings with the client that takes over.
  Cddb->AbortHttp();
  EXPECT_EQ(std::string(Cddb->ProxyAddress), "127.0.0.1");
  EXPECT_EQ(std::string(Cddb->ProxyUsername), "pu");
  Run(Direct, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Cddb->GetState(), TCddb::stMatchChosen);
  Got = Proxy.Requests();
  // Not an exact count: the client may send its credentials straight away or be refused once more
  // first. What matters is that the last request carries them.
  ASSERT_GE(Got.size(), 3u);
  EXPECT_EQ(FirstLine(Got.back()).rfind(Absolute, 0), 0u);
  EXPECT_NE(Got.back().find("Proxy-Authorization: Basic cHU6cHA="), std::string::npos);

  // Without a proxy the next request goes to the server again.
  Cddb->ProxyAddress = "";
  CddbServer Again({Match});
  Run(Again, &TCddb::HttpQuery, TCddb::stQuerySent);
  EXPECT_EQ(Again.RequestLines().size(), 1u);
}

namespace {

// A form whose handlers do nothing. They exist so that the event names in the form text have
// methods to be bound to, which ExpectSettings then compares.
class TCddbForm : public TForm {
  SONVELT_CLASS(TCddbForm, TForm)
public:
  explicit TCddbForm(TComponent* AOwner) : TForm(AOwner) {}
  static void Publish(TPublisher<TCddbForm>& P);
  void StatusMessage(TObject*, const std::string&) {}
  void DataExchange(TObject*, const std::string&) {}
  void Matched(TObject*, const TMatchArray&, int&) {}
};

}  // namespace

// These names are the ones the form text uses for its events, so a name changed here must be
// changed there too.
SONVELT_PUBLISHED(TCddbForm, P) {
  P.Handler("StatusMessage", &TCddbForm::StatusMessage);
  P.Handler("DataExchange", &TCddbForm::DataExchange);
  P.Handler("Matched", &TCddbForm::Matched);
}

namespace {

// The comma expression registers the class while the program's static objects are set up, before
// any test reads a form naming it.
const bool FormRegistered = (RegisterClass(TCddbForm::StaticClass()), true);

// Five characters longer than the 70 that are kept, so the cut can be seen.
const std::string LongNote(75, 'n');

// Holds for both the form read from the text written by hand and the one read from the program's
// own output, so each value here must match the form text of the test below.
void ExpectSettings(TCddbForm* F) {
  auto* C = dynamic_cast<TCddb*>(F->FindComponent("Cddb"));
  ASSERT_NE(C, nullptr);
  EXPECT_FALSE(C->InternalTOCRetrieve);
  EXPECT_EQ(C->CDInterface, cdiNTSCSI);
  EXPECT_EQ(C->LocalCDDBPath, "C:\\cddb\\");
  EXPECT_EQ(C->LocalCDDBDLLPath, "C:\\cddb\\Reader.dll");
  EXPECT_EQ(C->LocalCDDBType, lctWIN);
  // 75 characters go in and 70 come back; the cut is made when the form is read, not only when it
  // is written.
  EXPECT_EQ(C->GetNoteToUser(), LongNote.substr(0, 70));
  EXPECT_EQ(C->EmailUser, "me@home.example");
  EXPECT_EQ(C->EmailSubmit, "in@db.example");
  EXPECT_EQ(C->EmailTestSubmit, "try@db.example");
  EXPECT_EQ(C->ServerAddr, "db.example");
  EXPECT_EQ(C->ServerAdditionalAddr, "/cgi/db");
  EXPECT_EQ(C->ServerPort, "81");
  EXPECT_EQ(C->ServerType, HTTP);
  EXPECT_EQ(C->ServerLatitude, "N047.30");
  EXPECT_EQ(C->ServerLongitude, "E008.33");
  EXPECT_EQ(C->ServerDescription, "Somewhere, Earth");
  EXPECT_EQ(std::string(C->ProxyAddress), "proxy.example");
  EXPECT_EQ(std::string(C->ProxyPort), "3128");
  EXPECT_EQ(std::string(C->ProxyUsername), "pu");
  EXPECT_EQ(std::string(C->ProxyPassword), "pp");
  EXPECT_EQ(C->SubmissionType, SUBMIT);
  EXPECT_EQ(C->MailServerAddress, "mail.example");
  EXPECT_EQ(C->MailServerPort, "25");
  EXPECT_EQ(C->ClientName, "Client");
  EXPECT_EQ(C->ClientVersion, "9.1");
  EXPECT_EQ(C->ClientComments, "none");
  // A handler is equal only if object and method are, so this also proves that it was bound to the
  // form just read.
  EXPECT_TRUE(C->OnStatusMessage == Bind(F, &TCddbForm::StatusMessage));
  EXPECT_TRUE(C->OnDataExchange == Bind(F, &TCddbForm::DataExchange));
  EXPECT_TRUE(C->OnMatch == Bind(F, &TCddbForm::Matched));
}

}  // namespace

TEST_F(CddbClient, EverySettingComesBackFromFormTextAndDefaultsAreNotWritten) {
  // The raw string lets the paths keep single backslashes. It is split in two so that LongNote can
  // be put between the quotation marks. The second component has no settings and shows what is
  // written for defaults.
  const std::string Text = R"(object CddbForm: TCddbForm
  object Cddb: TCddb
    InternalTOCRetrieve = False
    CDInterface = cdiNTSCSI
    LocalCDDBPath = 'C:\cddb\'
    LocalCDDBDLLPath = 'C:\cddb\Reader.dll'
    LocalCDDBType = lctWIN
    NoteToUser = ')" + LongNote +
                           R"('
    EmailUser = 'me@home.example'
    EmailSubmit = 'in@db.example'
    EmailTestSubmit = 'try@db.example'
    ServerAddr = 'db.example'
    ServerAdditionalAddr = '/cgi/db'
    ServerPort = '81'
    ServerType = HTTP
    ServerLatitude = 'N047.30'
    ServerLongitude = 'E008.33'
    ServerDescription = 'Somewhere, Earth'
    ProxyAddress = 'proxy.example'
    ProxyPort = '3128'
    ProxyUsername = 'pu'
    ProxyPassword = 'pp'
    SubmissionType = SUBMIT
    MailServerAddress = 'mail.example'
    MailServerPort = '25'
    ClientName = 'Client'
    ClientVersion = '9.1'
    ClientComments = 'none'
    OnStatusMessage = StatusMessage
    OnDataExchange = DataExchange
    OnMatch = Matched
  end
  object Plain: TCddb
  end
end
)";
  TOwned<TCddbForm> First = ReadFormText<TCddbForm>(Text);
  ExpectSettings(First.get());
  const std::string Written = FormTextOf(First.get());
  // The note is written as it was kept: cut to 70 characters (over two lines).
  const size_t Note = Written.find("NoteToUser =");
  ASSERT_NE(Note, std::string::npos);
  // Takes the text up to the next property, which relies on EmailUser being written after the
  // note. The property name has no small n, so the count below sees only the note's own letters,
  // on however many lines they stand.
  const std::string NoteText = Written.substr(Note, Written.find("EmailUser", Note) - Note);
  EXPECT_EQ(std::count(NoteText.begin(), NoteText.end(), 'n'), 70) << NoteText;
  // Of a component left at its defaults only what the drives allow is written.
  const std::string Plain = Written.substr(Written.find("object Plain"));
  EXPECT_EQ(Plain, "object Plain: TCddb\r\n    InternalTOCRetrieve = True\r\n  end\r\nend\r\n");

  TOwned<TCddbForm> Second = ReadFormText<TCddbForm>(Written);
  ExpectSettings(Second.get());
  // Writing what was read gives the same text again, so nothing is lost or added by a further
  // round.
  EXPECT_EQ(FormTextOf(Second.get()), Written);
}
