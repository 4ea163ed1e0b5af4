/*
 * Looks a disc up in the CD database with a state machine around one asynchronous HTTP client.
 * HttpQuery and HttpRead both go through StartRequest, which empties the shared buffer Received,
 * starts the transfer and sets State. HttpRequestDone later cuts the buffer into lines and feeds
 * them to the handler State selects, until a line moves State on. A successful query leaves
 * category and disc id in CDInfo; HttpRead builds its command from them, so it belongs after the
 * query. The lines of a read go to TLocalCDDB, after which the table is taken from the drive
 * again.
 */
#include "cd/Cddb.h"

#include <cctype>

#include "cd/AspiCD.h"
#include "framework/ClassRegistry.h"
#include "framework/MemoryStreams.h"
#include "framework/Published.h"

using sonvelt::net::THttpCli;
using sonvelt::net::THttpRequest;

namespace {

// Blanks and tabs are enough here, since StreamToLines has already cut the answer at its line
// ends. A text of nothing else gives an empty string, by which HandleQueryLine skips blank lines.
std::string Trim(const std::string& S) {
  const size_t First = S.find_first_not_of(" \t");
  if (First == std::string::npos) return {};
  return S.substr(First, S.find_last_not_of(" \t") - First + 1);
}

std::string LowerCase(std::string S) {
  // The cast is needed because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

// What an unexpected line looks like in a status text: its start only.
std::string Excerpt(const std::string& Line) { return Line.size() > 60 ? Line.substr(0, 60) + "..." : Line; }

// Forms name the component by class.
const bool Registered = (RegisterClass(TCddb::StaticClass()), true);

}  // namespace

// In the order of the Load CD form; InternalTOCRetrieve has no fixed default
// (it is what the drives allow), so it is always written.
SONVELT_PUBLISHED(TCddb, P) {
  using C = TCddb;
  const auto Text = [&P](const char* Name, std::string C::*Field) {
    return P.String(
        Name, [Field](C* Cddb) { return Cddb->*Field; },
        [Field](C* Cddb, const std::string& Value) { Cddb->*Field = Value; });
  };
  // The proxy settings are no std::string members of the component, so they go through the
  // conversion and assignment of TCddbHttpText, which reach into the current client.
  const auto HttpText = [&P](const char* Name, TCddbHttpText C::*Field) {
    return P.String(
        Name, [Field](C* Cddb) { return std::string(Cddb->*Field); },
        [Field](C* Cddb, const std::string& Value) { Cddb->*Field = Value; });
  };
  P.Boolean(
       "InternalTOCRetrieve", [](C* Cddb) { return Cddb->InternalTOCRetrieve; },
       [](C* Cddb, bool Value) { Cddb->InternalTOCRetrieve = Value; })
      .NoDefault();
  P.Enum(
       "CDInterface", [](C* Cddb) { return Cddb->CDInterface; },
       [](C* Cddb, TCDInterface Value) { Cddb->CDInterface = Value; }, {"cdiAutoDetect", "cdiASPI", "cdiNTSCSI"})
      .Default(cdiAutoDetect);
  // The literal defaults of the component's own members, from here on, repeat their initialisers
  // in the class; change both together.
  Text("LocalCDDBPath", &C::LocalCDDBPath).Default(".\\");
  Text("LocalCDDBDLLPath", &C::LocalCDDBDLLPath).Default(".\\LocalCDDB.dll");
  P.Enum(
       "LocalCDDBType", [](C* Cddb) { return Cddb->LocalCDDBType; },
       [](C* Cddb, TLocalCDDBType Value) { Cddb->LocalCDDBType = Value; }, {"lctWIN", "lctUNIX"})
      .Default(lctUNIX);
  // Goes through the setter so that a note loaded from a form is cut to 70 characters too.
  P.String("NoteToUser", &C::GetNoteToUser, &C::SetNoteToUser).Default("Sent by Sonvelt");
  Text("EmailUser", &C::EmailUser).Default("sonvelt@localhost");
  Text("EmailSubmit", &C::EmailSubmit).Default("submit@localhost");
  Text("EmailTestSubmit", &C::EmailTestSubmit).Default("test-submit@localhost");
  Text("ServerAddr", &C::ServerAddr);
  Text("ServerAdditionalAddr", &C::ServerAdditionalAddr).Default("/~cddb/cddb.cgi");
  Text("ServerPort", &C::ServerPort);
  P.Enum(
       "ServerType", [](C* Cddb) { return Cddb->ServerType; },
       [](C* Cddb, TServerType Value) { Cddb->ServerType = Value; }, {"CDDBP", "HTTP"})
      .Default(CDDBP);
  Text("ServerLatitude", &C::ServerLatitude);
  Text("ServerLongitude", &C::ServerLongitude);
  Text("ServerDescription", &C::ServerDescription);
  HttpText("ProxyAddress", &C::ProxyAddress);
  HttpText("ProxyPort", &C::ProxyPort).Default("80");
  HttpText("ProxyUsername", &C::ProxyUsername);
  HttpText("ProxyPassword", &C::ProxyPassword);
  P.Enum(
       "SubmissionType", [](C* Cddb) { return Cddb->SubmissionType; },
       [](C* Cddb, TSubmissionType Value) { Cddb->SubmissionType = Value; }, {"TEST", "SUBMIT"})
      .Default(TEST);
  Text("MailServerAddress", &C::MailServerAddress);
  Text("MailServerPort", &C::MailServerPort).Default("smtp");
  Text("ClientName", &C::ClientName).Default("Sonvelt");
  Text("ClientVersion", &C::ClientVersion).Default("2.0");
  Text("ClientComments", &C::ClientComments);
  P.Event("OnStatusMessage", &C::OnStatusMessage);
  P.Event("OnDataExchange", &C::OnDataExchange);
  P.Event("OnMatch", &C::OnMatch);
}

// The proxy texts are declared before Http and so are built before it. That works because they
// only keep a reference to the owning pointer and read nothing yet; it is also why they follow
// when AbortHttp exchanges the client.
TCddb::TCddb(TComponent* AOwner)
    : TComponent(AOwner),
      ProxyAddress(Http, &THttpCli::Proxy),
      ProxyPort(Http, &THttpCli::ProxyPort),
      ProxyUsername(Http, &THttpCli::ProxyUsername),
      ProxyPassword(Http, &THttpCli::ProxyPassword),
      Http(NewHttpClient()),
      Received(MakeOwned<TStringStream>()) {
  try {
    // Failing drive access must not keep the component from being created: ECDInterfaceError only
    // switches the drive functions off. The first drive's table is read at once, so HttpQuery can
    // run without a SelectDrive before it.
    InternalTOCRetrieve = InitCDInterface();
    if (InternalTOCRetrieve && GetCDDriveList(DriveList, CDInterface) && DriveList.Count > 0) {
      ReadCDToc(DriveList, 0, CDInfo.Toc, CDInterface);
      DriveList.Current = 0;
    }
  } catch (const ECDInterfaceError&) {
    InternalTOCRetrieve = false;
  }
}

// Generated here because the header only forward-declares TStringStream, which Received owns and
// has to destroy.
TCddb::~TCddb() = default;

THttpCli* TCddb::NewHttpClient() {
  THttpCli* Client = THttpCli::Create(nullptr);
  // All clients report to the same handler, which tells the current one from an abandoned one by
  // Sender.
  Client->OnRequestDone = Bind(this, &TCddb::HttpRequestDone);
  return Client;
}

void TCddb::Status(const std::string& Text) { OnStatusMessage(this, Text); }

bool TCddb::SelectDrive(int Index) {
  if (!InternalTOCRetrieve) {
    Status("No CD-ROM interface detected!");
    return false;
  }
  // The list is refreshed before the index is checked, as drives may have come or gone. With no
  // drives Count - 1 is -1, so every index is refused, without a status text.
  GetCDDriveList(DriveList, CDInterface);
  if (Index < 0 || Index > DriveList.Count - 1) return false;
  const int Result = ReadCDToc(DriveList, Index, CDInfo.Toc, CDInterface);
  // Without a table there is nothing to identify the disc by.
  CDInfo.DiscId = Result == 0 ? CddbDiscIdText(CDInfo.Toc) : std::string();
  // Set even when the disc could not be read, so that ReselectDrive tries the same drive again.
  DriveList.Current = uint8_t(Index);
  if (Result != 0) Status("No CD in CD/DVD drive!");
  return Result == 0;
}

bool TCddb::ReselectDrive() { return SelectDrive(DriveList.Current); }

char TCddb::GetDriveLetter() {
  if (!InternalTOCRetrieve) {
    Status("No CD-ROM interface detected!");
    return 0;
  }
  if (DriveList.Current >= DriveList.Count) return 0;
  // A letter that was not found is 0 and stays 0 here, the same result as without an interface or
  // a drive.
  return char(std::toupper(static_cast<unsigned char>(DriveList.Drives[DriveList.Current].DriveLetter)));
}

void TCddb::RequestFailedStatus() {
  Status("CDDB Component Internal Error: THttpCli.GetAsync failed because of error \"" +
         (Http ? Http->GetStatusText() : std::string()) + "\"");
}

// Command must already be URL-coded, since it goes into the address as it is. A refused server
// type returns before anything is touched, so State keeps its value; a failed start sets
// stHttpFailed.
int TCddb::StartRequest(const std::string& Command, const char* Announcement, int Running) {
  if (ServerType != HTTP) {
    Status("Selected server not an HTTP server");
    return -1;
  }
  // The hello words are user, host, client name and version. An EmailUser of "user@host" becomes
  // "user host" and then "user+host", and a version "2.0" becomes "2%2E0". An address without an
  // at sign leaves the user and host part empty.
  const std::string Url = "http://" + ServerAddr + ":" + ServerPort + ServerAdditionalAddr + "?cmd=" + Command +
                          "&hello=" + UrlEncodeText(AtToBlank(EmailUser)) + "+" + UrlEncodeText(ClientName) + "+" +
                          UrlEncodeText(ClientVersion) + "&proto=5";
  Status(Announcement);
  try {
    // The buffer is shared by all requests; without emptying it, the lines of the previous answer
    // would be parsed again.
    Received->SetSize(0);
    Received->Seek(0, soBeginning);
    // Set for each request because AbortHttp may have put in a new client that has no stream yet.
    Http->ReceiveStream = Received.get();
    Http->URL = Url;
    // Inside the try block, so a standard exception from the event's handler also ends the request
    // as failed.
    OnDataExchange(this, Url + "\r\n");
    Http->GetAsync();
  } catch (const std::exception&) {
    State = stHttpFailed;
    RequestFailedStatus();
    return -1;
  }
  // HttpRequestDone picks the line handler by this value.
  State = Running;
  return 0;
}

int TCddb::HttpQuery() {
  if (CDInfo.Toc.TrackCount == 0) {
    Status("No CD in CD/DVD drive!");
    return -1;
  }
  // The whole command is coded in one go, which turns its blanks into plus signs; HttpRead writes
  // the plus signs itself and codes only the words between them.
  return StartRequest(UrlEncodeText(CddbQueryCommand(CDInfo.Toc)), "Querying CD", stQuerySent);
}

int TCddb::HttpRead() {
  if (State == stNoMatch) {
    Status("Can't perform a CDDB READ without a successful CDDB QUERY!");
    return -1;
  }
  // Both come from the server's answer: encoded, they stay inside the command.
  return StartRequest("cddb+read+" + UrlEncodeText(Trim(CDInfo.Category)) + "+" + UrlEncodeText(Trim(CDInfo.DiscId)),
                      "Reading CD info", stReadSent);
}

void TCddb::AbortHttp() {
  // The successor is in place before the old client is aborted, so a completion raised from within
  // Abort already fails the Sender test in HttpRequestDone.
  THttpCli* Old = Http.release();
  Http.reset(NewHttpClient());
  // These settings live in the client alone and would be lost with it.
  for (std::string THttpCli::*Setting :
       {&THttpCli::Proxy, &THttpCli::ProxyPort, &THttpCli::ProxyUsername, &THttpCli::ProxyPassword})
    Http.get()->*Setting = Old->*Setting;
  // Detached before Abort, so that aborting cannot call back into the component.
  Old->OnRequestDone = nullptr;
  Old->Abort();
  Old->ReceiveStream = nullptr;  // the answer it might still get is nobody's
  // Not destroyed on the spot: this method can run inside one of the old client's own callbacks,
  // for instance when an OnMatch handler calls it.
  Old->ReleaseLater();
}

void TCddb::HttpRequestDone(TObject* Sender, THttpRequest, uint16_t ErrCode) {
  // Keeps a completion of an abandoned client from changing the state of the current request.
  if (Sender != Http.get()) return;
  if (ErrCode != 0) {
    State = stHttpFailed;
    RequestFailedStatus();
    return;
  }
  const std::vector<std::string> Lines = StreamToLines(Received->GetDataString());
  if (State == stQuerySent) {
    // Lines after the query's outcome add nothing to it.
    for (size_t I = 0; I < Lines.size() && State == stQuerySent; ++I) HandleQueryLine(Lines[I]);
    // Still stQuerySent means that the closing dot never came: an answer cut off after "210" and
    // two matches ends here as failed. A code ending in 30 gets here too, with stIdle or, for 530,
    // an unchanged State.
    if (State != stMatchChosen && State != stNoMatch && State != stHttpFailed) {
      State = stHttpFailed;
      Status("The CD database server's answer held no match list");
    }
  } else if (State == stReadSent) {
    for (size_t I = 0; I < Lines.size() && State == stReadSent; ++I) HandleReadLine(Lines[I]);
    if (State == stEntryRead) {
      ParseReadEntry();
    } else if (State != stReadFailed) {
      State = stReadFailed;
      Status("The CD database server's answer ended before the entry did");
    }
  }
}

void TCddb::HandleQueryLine(const std::string& Line) {
  const std::string Code = Line.substr(0, 3);
  if (Code == "200") {
    State = stMatchChosen;
    Status("Found exact match");
    Matches = TMatchArray{};
    // The match starts after the three digits and a blank, at position 4.
    Matches[0] = Trim(Line.size() > 4 ? Line.substr(4) : std::string());
    // With a single match any answer but -1 accepts it, unlike in ChooseMatch, where the number
    // selects an entry.
    int RightOne = 0;
    OnMatch(this, Matches, RightOne);
    if (RightOne == -1) {
      State = stNoMatch;
    } else {
      CDInfo.Category = Matches[0].substr(0, Matches[0].find(' '));
      // An exact match has the id that was asked for, so it is computed from the table again; the
      // lists of 210 and 211 can hold other ids, and ChooseMatch takes those from the line.
      CDInfo.DiscId = CddbDiscIdText(CDInfo.Toc);
    }
  } else if (Code == "210" || Code == "211") {
    Status(Code == "210" ? "Found exact matches" : "Found inexact matches");
    // Cleared first because an empty entry marks a free place. State stays stQuerySent, so the
    // following lines still come here as matches.
    Matches = TMatchArray{};
    Status("OK, receiving matches");
  } else if (Code == "202") {
    State = stNoMatch;
    Status("No match found");
  } else if (Code == "403") {
    State = stNoMatch;
    Status("Database entry is corrupt");
  } else if (Code == "409") {
    State = stNoMatch;
    Handshaken = false;
    Status("No handshake");
  } else if (!Line.empty() && std::isdigit(static_cast<unsigned char>(Line[0]))) {
    HandleResponseCode(Line, stHttpFailed);
  } else if (!Line.empty() && Line[0] == '.') {
    State = stMatchesReceived;
    Status("Received matches");
    int RightOne = 0;
    OnMatch(this, Matches, RightOne);
    ChooseMatch(RightOne);
  } else if (const std::string Match = Trim(Line); !Match.empty()) {
    // Fills the first free place; matches beyond the hundredth are dropped.
    for (std::string& Entry : Matches)
      if (Entry.empty()) {
        Entry = Match;
        break;
      }
  }
}

// Covers -1, numbers out of range and places left empty, so the preset 0 with an empty list also
// ends as no match.
void TCddb::ChooseMatch(int RightOne) {
  if (RightOne < 0 || RightOne >= int(Matches.size()) || Matches[RightOne].empty()) {
    State = stNoMatch;
    return;
  }
  const std::string& M = Matches[RightOne];
  const size_t Blank = M.find(' ');
  // "rock 940AAC0D Artist / Title" gives the category "rock" and the id "940aac0d". Without a
  // blank the whole text is the category and the id is empty.
  CDInfo.Category = M.substr(0, Blank);
  CDInfo.DiscId = Blank == std::string::npos ? std::string() : LowerCase(M.substr(Blank + 1, 8));
  State = stMatchChosen;
}

void TCddb::HandleReadLine(const std::string& Line) {
  const std::string Code = Line.substr(0, 3);
  if (Code == "210") {
    Status("OK, CDDB database entry follows");
    // Emptied before the lines arrive, so none of an earlier entry remain behind a shorter one.
    EntryLines = TEntryArray{};
  } else if (Code == "401") {
    State = stReadFailed;
    Status("Specified CDDB entry not found");
  } else if (Code == "403") {
    State = stReadFailed;
    Status("Database entry is corrupt");
  } else if (Code == "409") {
    State = stReadFailed;
    Handshaken = false;
    Status("No handshake");
  } else if (Code == "402") {
  } else if (!Line.empty() && Line[0] == '.') {
    State = stEntryRead;
    Status("Entry read");
  } else if (!Line.empty() && std::string("#TDEP").find(Line[0]) != std::string::npos) {
    // The five first characters cover comments and the keywords TTITLE, DISCID, DTITLE, DYEAR,
    // DGENRE, EXTD, EXTT and PLAYORDER. Places are filled without gaps, because ParseEntry stops
    // at the first empty one; lines that find no place are dropped.
    for (std::string& Entry : EntryLines)
      if (Entry.empty()) {
        Entry = Trim(Line);
        break;
      }
  } else if (!Line.empty()) {
    // Set beforehand because HandleResponseCode leaves State alone for most codes, and any such
    // line has to end the read.
    State = stReadFailed;
    HandleResponseCode(Line, stReadFailed);
  }
}

void TCddb::HandleResponseCode(const std::string& Line, int FailedState) {
  if (Line.size() < 3 || !std::isdigit(static_cast<unsigned char>(Line[0])) ||
      !std::isdigit(static_cast<unsigned char>(Line[1])) || !std::isdigit(static_cast<unsigned char>(Line[2]))) {
    State = FailedState;
    Status("Unexpected answer from the CD database server: " + Excerpt(Line));
    return;
  }
  const int Code = std::stoi(Line.substr(0, 3));
  // 230 announces a closing connection: the handshake is gone and State becomes idle. 530 drops
  // the handshake too but leaves State to the caller, and 500 changes neither.
  if (Code == 530 || Code % 100 == 30) Handshaken = false;
  if (Code != 530 && Code % 100 == 30) State = stIdle;
  Status(CddbResponseText(Code));
}

void TCddb::ParseReadEntry() {
  // ParseEntry starts CDInfo afresh and the drive is read into it afterwards; the category found
  // by the query is written back last.
  const std::string Category = CDInfo.Category;
  TLocalCDDB Parser;
  // Corruption is only reported: State stays stEntryRead and the fields filled so far remain.
  if (Parser.ParseEntry(CDInfo, EntryLines) == TLocalCDDB::EntryCorrupt) Status("The entry is corrupt");
  // The table and the disc id come from the drive again, not from the entry.
  try {
    // Exceptions become a status text, as none may leave the completion handler.
    ReselectDrive();
  } catch (const std::exception& E) {
    Status(E.what());
  }
  CDInfo.Category = Category;
}
