// The CD database client: identifies the disc in a drive by its disc id and
// fetches its titles over HTTP (query, then read), reporting every step as a
// status text and the chosen match through OnMatch. Nothing is raised by the
// HTTP operations; failures end in State 13 (read) or 16 (request).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cd/CDInfo.h"
#include "cd/CddbProtocol.h"
#include "cd/LocalCDDB.h"
#include "framework/Component.h"
#include "framework/Delegate.h"
#include "framework/OwnedObject.h"
#include "net/HttpCli.h"

class TStringStream;

enum TServerType { CDDBP, HTTP };
enum TSubmissionType { TEST, SUBMIT };
enum TLocalCDDBType { lctWIN, lctUNIX };

// A site of a site list: where it is and how it is reached.
struct TLocation {
  std::string Latitude, Longitude, Description;
};
struct TServer {
  std::string SiteHost, SitePath;
  bool Http = false;
  int Port = 0;
  TLocation Location;
};
using TServerArray = std::array<TServer, 100>;

using TMatchArray = std::array<std::string, 100>;
using TStatusEvent = TDelegate<void(TObject* Sender, const std::string& Status)>;
// RightOne comes in as 0; -1 chooses none.
using TMatchEvent = TDelegate<void(TObject* Sender, const TMatchArray& Matches, int& RightOne)>;

// A text setting that lives in the component's HTTP client: reading and writing
// go straight to the client of the moment.
class TCddbHttpText {
public:
  TCddbHttpText(const TOwned<sonvelt::net::THttpCli>& Client, std::string sonvelt::net::THttpCli::*Field)
      : FClient(Client), FField(Field) {}
  TCddbHttpText(const TCddbHttpText&) = delete;
  TCddbHttpText& operator=(const TCddbHttpText&) = delete;
  operator std::string() const { return FClient.get()->*FField; }
  TCddbHttpText& operator=(const std::string& Value) {
    FClient.get()->*FField = Value;
    return *this;
  }

private:
  const TOwned<sonvelt::net::THttpCli>& FClient;
  std::string sonvelt::net::THttpCli::*FField;
};

class TCddb : public TComponent {
  SONVELT_CLASS(TCddb, TComponent)
public:
  // The State values.
  static constexpr int stIdle = -1, stMatchChosen = 3, stMatchesReceived = 4, stNoMatch = 5, stQuerySent = 6,
                       stReadSent = 11, stEntryRead = 12, stReadFailed = 13, stHttpFailed = 16;

  explicit TCddb(TComponent* AOwner);
  ~TCddb() override;
  static void Publish(TPublisher<TCddb>& P);

  // Makes a drive current and reads its disc; false without a readable disc.
  bool SelectDrive(int Index);
  bool ReselectDrive();
  char GetDriveLetter();
  TCDInfo& GetCDInfo() { return CDInfo; }
  const TCDDriveList& GetDriveList() const { return DriveList; }
  const TMatchArray& GetMatches() const { return Matches; }
  int GetState() const { return State; }
  // The sites of a site list (the component reads none: it stays empty).
  const TServerArray& GetSites() const { return Sites; }
  // At most 70 characters: longer notes are cut.
  const std::string& GetNoteToUser() const { return NoteToUser; }
  void SetNoteToUser(const std::string& Value) { NoteToUser = Value.substr(0, 70); }

  // 0 when the request was started, -1 otherwise.
  int HttpQuery();
  int HttpRead();
  // Abandons the running request: its completion, whenever it comes, is ignored.
  void AbortHttp();

  bool InternalTOCRetrieve = false;
  TCDInterface CDInterface = cdiAutoDetect;
  // Where a local database and its reader would be; kept with the form only.
  std::string LocalCDDBPath = ".\\", LocalCDDBDLLPath = ".\\LocalCDDB.dll";
  TLocalCDDBType LocalCDDBType = lctUNIX;
  std::string EmailUser = "sonvelt@localhost";
  // Where submissions would go; kept with the form only.
  std::string EmailSubmit = "submit@localhost", EmailTestSubmit = "test-submit@localhost";
  std::string ServerAddr;
  std::string ServerAdditionalAddr = "/~cddb/cddb.cgi";
  std::string ServerPort;
  TServerType ServerType = CDDBP;
  std::string ServerLatitude, ServerLongitude, ServerDescription;
  TCddbHttpText ProxyAddress, ProxyPort, ProxyUsername, ProxyPassword;
  TSubmissionType SubmissionType = TEST;
  std::string MailServerAddress, MailServerPort = "smtp";
  std::string ClientName = "Sonvelt", ClientVersion = "2.0", ClientComments;

  TStatusEvent OnStatusMessage;
  TStatusEvent OnDataExchange;
  TMatchEvent OnMatch;

private:
  void Status(const std::string& Text);
  // Sends the command to the server over HTTP; 0 and State Running when started.
  int StartRequest(const std::string& Command, const char* Announcement, int Running);
  void HttpRequestDone(TObject* Sender, sonvelt::net::THttpRequest RqType, uint16_t ErrCode);
  void HandleQueryLine(const std::string& Line);
  void HandleReadLine(const std::string& Line);
  void ChooseMatch(int RightOne);
  // A line that carries no code ends the query or read in FailedState.
  void HandleResponseCode(const std::string& Line, int FailedState);
  void ParseReadEntry();
  void RequestFailedStatus();
  sonvelt::net::THttpCli* NewHttpClient();

  int State = stIdle;
  bool Handshaken = false;
  TCDDriveList DriveList;
  TCDInfo CDInfo;
  TMatchArray Matches;
  TEntryArray EntryLines;
  TServerArray Sites;
  std::string NoteToUser = "Sent by Sonvelt";
  // An abandoned client finishes on its own and frees itself; its successor
  // takes over its settings.
  TOwned<sonvelt::net::THttpCli> Http;
  TOwned<TStringStream> Received;
};
