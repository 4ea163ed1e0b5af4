/*
 * Lists the .cda files of an audio disc and can replace their captions with titles from a CDDB
 * server. The constructor posts WM_CD_SHOW, which shows the form and lists the first drive. A
 * lookup runs from ActionFreeCDDBExecute through the events of Cddb; the next steps, reading an
 * entry and filling in the titles, are posted as messages to the form and handled in Dispatch.
 * Timer both animates the button and marks a lookup as running. Each row's Data holds a TCDItem
 * that the form must delete itself.
 */
#include "app/dialogs/LoadCDForm.h"

#include <dbt.h>

#include <cctype>

#include "app/ChildForm.h"
#include "app/ControlLayout.h"
#include "app/DialogPlacement.h"
#include "app/FontReplacement.h"
#include "app/dialogs/MatchForm.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/Panel.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "res/ResourceIds.h"
#include "skins/PngSpeedButton.h"

namespace {

const char* const LookupCaption = "freecddb";

// Gives bare names without their folder. A pattern that matches nothing, or a drive that can't be
// read, gives an empty list.
std::vector<std::string> FindFilesOf(const std::string& Pattern) {
  std::vector<std::string> Names;
  WIN32_FIND_DATAW Found;
  const HANDLE Find = FindFirstFileW(Utf8ToWide(Pattern).c_str(), &Found);
  if (Find == INVALID_HANDLE_VALUE) return Names;
  do {
    // The attribute mask takes every kind of file but folders.
    if (!(Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Names.push_back(WideToUtf8(Found.cFileName));
  } while (FindNextFileW(Find, &Found));
  FindClose(Find);
  return Names;
}

std::string BaseName(const std::string& FileName) {
  const size_t Dot = FileName.rfind('.');
  return Dot == std::string::npos ? FileName : FileName.substr(0, Dot);
}

// The track number a file name ends in ("Track05.cda" is 5), -1 without one.
int TrackNumberOf(const std::string& FileName) {
  const std::string Base = BaseName(FileName);
  size_t Digits = Base.size();
  while (Digits > 0 && std::isdigit(static_cast<unsigned char>(Base[Digits - 1]))) --Digits;
  // Refuses a name without digits at its end, and one with more than two, so stoi gets one or two
  // digits. For "Track05" the loop stops at 5 of 7 characters and "05" gives 5; "Track100" gives
  // -1.
  if (Digits == Base.size() || Base.size() - Digits > 2) return -1;
  return std::stoi(Base.substr(Digits));
}

TCDItem* ItemOf(TListItem* Item) { return static_cast<TCDItem*>(Item->GetData()); }

}  // namespace

// Gathers the system calls the form makes as replaceable functions, so the drive checks, file
// search and message boxes can be exchanged without touching the form.
TLoadCDSystem RealLoadCDSystem() {
  TLoadCDSystem S;
  S.DriveType = [](const std::string& Root) { return GetDriveTypeW(Utf8ToWide(Root).c_str()); };
  S.VolumeLabel = [](const std::string& Root) {
    wchar_t Label[64] = {};
    // A failed query, such as on an empty drive, gives an empty label, which IsAudioDisc then
    // doesn't accept.
    if (!GetVolumeInformationW(Utf8ToWide(Root).c_str(), Label, 64, nullptr, nullptr, nullptr, nullptr, 0))
      return std::string();
    return WideToUtf8(Label);
  };
  S.FindFiles = FindFilesOf;
  S.MessageBox = [](const std::string& Text, UINT Flags) {
    Application->MessageBox(Text, Application->GetTitle(), Flags);
  };
  return S;
}

// Hands out one shared table by reference, created at the first call. A change to it holds for
// later calls from any form.
TLoadCDSystem& LoadCDSystem() {
  static TLoadCDSystem System = RealLoadCDSystem();
  return System;
}

TLoadCDForm::TLoadCDForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Load Audio CD Track(s)", 330, 398, TDialogFrame::DialogBorder);

  Cddb = TCddb::Create(this);
  Cddb->ServerAdditionalAddr = "/~cddb/cddb.cgi";
  Cddb->ServerType = HTTP;
  Cddb->ProxyPort = "80";
  Cddb->ClientVersion = "2.0";
  Cddb->OnStatusMessage = Bind(this, &TLoadCDForm::CddbStatusMessage);
  Cddb->OnMatch = Bind(this, &TLoadCDForm::CddbMatch);
  Cddb->OnDataExchange = Bind(this, &TLoadCDForm::CddbDataExchange);

  GroupDrive = AddControl<TGroupBox>(this, 8, 6, 314, 56, "CD-ROM &Drive");
  ComboBoxCDROM = AddControl<TComboBox>(this, GroupDrive, 12, 22, 200, 21);
  ComboBoxCDROM->SetStyle(csDropDownList);
  ComboBoxCDROM->OnChange = Bind(this, &TLoadCDForm::ComboBoxCDROMChange);
  ButtonRefresh = AddControl<TButton>(this, GroupDrive, 222, 20, 80, 25, "&Refresh");
  ButtonRefresh->OnClick = Bind(this, &TLoadCDForm::ButtonRefreshClick);

  GroupTracks = AddControl<TGroupBox>(this, 8, 68, 314, 290, "Select &Track(s)");
  ActionList = TActionList::Create(this);
  ActionFreeCDDB = TAction::Create(this);
  ActionFreeCDDB->SetActionList(ActionList);
  ActionFreeCDDB->SetCaption(LookupCaption);
  ActionFreeCDDB->SetDisableIfNoHandler(false);
  ActionFreeCDDB->OnExecute = Bind(this, &TLoadCDForm::ActionFreeCDDBExecute);
  ButtonFreeCDDB = NewGlyphButton(this, GroupTracks, IDP_CDDB, 12, 20, 97, 33, "");
  ButtonFreeCDDB->SetAction(ActionFreeCDDB);
  LabelConnect = AddControl<TLabel>(this, GroupTracks, 116, 18, 188, 38, "Connected to freedb server...");
  LabelConnect->SetAutoSize(false);
  LabelConnect->SetWordWrap(true);
  LabelConnect->SetBounds(116, 14, 190, 44);  // the design text sized it to one line
  ListViewTracks = AddControl<TListView>(this, GroupTracks, 12, 60, 290, 218);
  ListViewTracks->SetViewStyle(vsReport);
  ListViewTracks->SetReadOnly(true);
  ListViewTracks->SetRowSelect(true);
  ListViewTracks->SetHideSelection(false);
  TListColumn* Column = ListViewTracks->AddColumn();
  Column->SetCaption("Track");
  Column->SetWidth(280);
  ListViewTracks->OnSelectItem = Bind(this, &TLoadCDForm::ListViewTracksSelectItem);
  ListViewTracks->OnDblClick = Bind(this, &TLoadCDForm::ListViewTracksDblClick);

  ButtonLoad = AddControl<TButton>(this, 166, 366, 75, 25, "&Load");
  ButtonLoad->SetDefault(true);
  ButtonLoad->SetModalResult(mrOk);
  // Load stays off until a row is selected; ListViewTracksSelectItem switches it.
  ButtonLoad->SetEnabled(false);
  ButtonCancel = AddControl<TButton>(this, 247, 366, 75, 25, "&Cancel");
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetModalResult(mrCancel);

  Timer = TTimer::Create(this);
  Timer->SetEnabled(false);
  Timer->SetInterval(300);
  Timer->OnTimer = Bind(this, &TLoadCDForm::TimerTimer);
  OnShow = Bind(this, &TLoadCDForm::FormShow);

  for (int N = 1; N <= Cddb->GetDriveList().Count; ++N) ComboBoxCDROM->GetItems()->Add("CD-ROM " + std::to_string(N));
  if (ComboBoxCDROM->GetItems()->GetCount() > 0) {
    ComboBoxCDROM->SetItemIndex(0);
    // Posted and not called, so the drive is read after the constructor has finished and its
    // possible error box comes up over a finished form. Without a drive nothing is posted and the
    // list stays empty.
    PostMessageW(GetHandle(), WM_CD_SHOW, 0, 0);
  }
  // Hides LabelConnect, which has nothing to report until a lookup starts.
  StopLookupAnimation();
}

void TLoadCDForm::BeforeDestruction() {
  // A running request reports into this form: it is abandoned first. The tracks'
  // objects go while their list still stands.
  Cddb->AbortHttp();
  ClearTracks();
  TForm::BeforeDestruction();
}

void TLoadCDForm::FormShow(TObject*) { ApplyHintFont(this); }

void TLoadCDForm::ErrorBox(const std::string& Text) { LoadCDSystem().MessageBox(Text, MB_OK | MB_ICONERROR); }

// True when the drive is a CD-ROM and its volume label is exactly "Audio CD". A zero letter,
// meaning no drive, ends the test before any system call.
bool TLoadCDForm::IsAudioDisc(char DriveLetter) {
  const std::string Root = std::string(1, DriveLetter) + ":\\";
  return DriveLetter && LoadCDSystem().DriveType(Root) == DRIVE_CDROM && LoadCDSystem().VolumeLabel(Root) == "Audio CD";
}

void TLoadCDForm::ClearTracks() {
  TListItems* Items = ListViewTracks->GetItems();
  for (int I = 0; I < Items->GetCount(); ++I) {
    // The rows hold plain pointers, so the objects are deleted here before Clear drops the rows.
    // Data is set to null at once, so a row that is still looked at meanwhile doesn't lead to a
    // deleted object.
    delete ItemOf(Items->GetItem(I));
    Items->GetItem(I)->SetData(nullptr);
  }
  Items->Clear();
  ButtonLoad->SetEnabled(false);
}

void TLoadCDForm::ListTracks() {
  // Cleared before the disc check, so a missing disc leaves an empty list and not the tracks of
  // the previous one.
  ClearTracks();
  const char Letter = Cddb->GetDriveLetter();
  if (!IsAudioDisc(Letter)) {
    ErrorBox(
        "No Audio Disc have been detected. If you do have an Audio-CD inserted but see this message please read the "
        "Help topic relating to Loading CD Tracks.");
    return;
  }
  for (const std::string& Name : LoadCDSystem().FindFiles(std::string(1, Letter) + ":\\*.cda"))
    AddTrackItem(Letter, Name);
}

void TLoadCDForm::AddTrackItem(char DriveLetter, const std::string& FileName) {
  const std::string Base = BaseName(FileName);
  // The caption takes the last two characters of the base name: "Track05.cda" becomes "Track -
  // 05". A name shorter than two characters is used whole, which keeps the unsigned subtraction
  // from wrapping.
  auto* Track = new TCDItem(std::string(1, DriveLetter) + ":\\" + FileName,
                            "Track - " + Base.substr(Base.size() < 2 ? 0 : Base.size() - 2));
  TListItem* Item = ListViewTracks->GetItems()->Add();
  Item->SetCaption(Track->Caption);
  Item->SetData(Track);
}

// Prefers the focused row and falls back to the selected one. The result is empty when there is
// neither, or when the row has no track object.
std::string TLoadCDForm::ChosenTrackPath() {
  TListItem* Item = nullptr;
  for (int I = 0; I < ListViewTracks->GetItems()->GetCount() && !Item; ++I)
    if (ListViewTracks->GetItems()->GetItem(I)->GetFocused()) Item = ListViewTracks->GetItems()->GetItem(I);
  if (!Item) Item = ListViewTracks->GetSelected();
  return Item && ItemOf(Item) ? ItemOf(Item)->Path : std::string();
}

void TLoadCDForm::ShowCurrentDrive() {
  // The combo box was filled in the order of the drive list, so its index is the drive's: "CD-ROM
  // 1" is drive 0.
  Cddb->SelectDrive(ComboBoxCDROM->GetItemIndex());
  ListTracks();
}

void TLoadCDForm::ComboBoxCDROMChange(TObject*) { ShowCurrentDrive(); }

void TLoadCDForm::ButtonRefreshClick(TObject*) { ShowCurrentDrive(); }

void TLoadCDForm::StartCddbQuery() {
  // Ends a request still under way before the server fields are set anew. Host and port are read
  // from LoadCDSystem for each query, so a change there takes effect at the next lookup.
  Cddb->AbortHttp();
  Cddb->ServerAddr = LoadCDSystem().ServerHost;
  Cddb->ServerAdditionalAddr = "/~cddb/cddb.cgi";
  Cddb->ServerType = HTTP;
  Cddb->ServerPort = LoadCDSystem().ServerPort;
  // A query refused at once has reported why; the lookup is over.
  if (Cddb->HttpQuery() != 0) StopLookupAnimation();
}

void TLoadCDForm::ActionFreeCDDBExecute(TObject*) {
  // Without a table of contents there is no disc id to look up.
  if (!IsAudioDisc(Cddb->GetDriveLetter()) || Cddb->GetCDInfo().DiscId.empty()) return;
  // The animation must start before the query: a query refused at once stops it again, and in the
  // reverse order it would run on with no lookup behind it.
  StartLookupAnimation();
  StartCddbQuery();
}

void TLoadCDForm::StartLookupAnimation() {
  // Back to the plain caption, which is the first step TimerTimer knows.
  ActionFreeCDDB->SetCaption(LookupCaption);
  Timer->SetEnabled(true);
  LabelConnect->SetVisible(true);
}

void TLoadCDForm::StopLookupAnimation() {
  Timer->SetEnabled(false);
  ActionFreeCDDB->SetCaption(LookupCaption);
  LabelConnect->SetVisible(false);
}

// The timer is the sole record of a running lookup, so switching it on or off elsewhere would also
// change which errors CddbStatusMessage reports.
bool TLoadCDForm::LookupRunning() const { return Timer->GetEnabled(); }

void TLoadCDForm::TimerTimer(TObject*) {
  static const std::pair<const char*, const char*> Steps[] = {{"freecddb", "- freecddb -"},
                                                              {"- freecddb -", "\\ freecddb \\"},
                                                              {"\\ freecddb \\", "| freecddb |"},
                                                              {"| freecddb |", "/ freecddb /"},
                                                              {"/ freecddb /", "- freecddb -"}};
  // The current caption is the state. The plain text leads into a loop of four frames, which at
  // 300 ms each takes 1.2 seconds. The return after the first match is needed: without it the new
  // caption would match the next entry as well, and one tick would run through the whole table.
  for (const auto& [From, To] : Steps)
    if (ActionFreeCDDB->GetCaption() == From) {
      ActionFreeCDDB->SetCaption(To);
      return;
    }
}

void TLoadCDForm::ListViewTracksSelectItem(TObject*, TListItem*, bool) {
  // Asks the list itself, since the event also comes when a row loses its selection.
  ButtonLoad->SetEnabled(ListViewTracks->GetSelected() != nullptr);
}

void TLoadCDForm::ListViewTracksDblClick(TObject*) {
  if (ListViewTracks->GetSelected()) SetModalResult(mrOk);
}

void TLoadCDForm::CddbStatusMessage(TObject* Sender, const std::string& Status) {
  // The boxes belong to a running lookup: a later status (a drive change after a
  // failed lookup) does not repeat them.
  const bool Running = LookupRunning();
  switch (Cddb->GetState()) {
    case TCddb::stReadFailed:
      // Switches the timer off, which is why Running was read beforehand.
      StopLookupAnimation();
      if (Running) ErrorBox("Reading CDDB information failed.");
      break;
    case TCddb::stHttpFailed:
      if (Running)
        ErrorBox("The operation failed when trying to access the freeDB Internet server. Please try again later.");
      StopLookupAnimation();
      break;
    case TCddb::stNoMatch:
      StopLookupAnimation();
      break;  // the lookup found nothing: it is over
  }
  if (Status == "Entry read") {
    StopLookupAnimation();
    // Posted, so the titles are filled in after Cddb has returned from this event.
    PostMessageW(GetHandle(), WM_CDDB_FILL, reinterpret_cast<WPARAM>(Sender), 0);
  }
  std::string Lower = Status;
  // The cast matters: a negative char, as in text beyond ASCII, is not a valid argument for
  // tolower.
  for (char& C : Lower) C = char(std::tolower(static_cast<unsigned char>(C)));
  LabelConnect->SetCaption("Connected to freedb server, please wait ... \n\rStatus: " + Lower + " ...");
}

void TLoadCDForm::CddbMatch(TObject* Sender, const TMatchArray& Matches, int& RightOne) {
  int Chosen = -1;
  TMatchForm* Form = TMatchForm::Create(this);
  try {
    CentreOnOpener(Form, this);
    Form->ListMatches->Clear();
    for (const std::string& Line : Matches) {
      // An empty entry ends the matches. Nothing before it is skipped, so a row's number in the
      // list is also its index in Matches and can be returned as it is.
      if (Line.empty()) break;
      const size_t Blank = Line.find(' ');
      const std::string Category = Line.substr(0, Blank);
      const std::string Rest = Blank == std::string::npos ? std::string() : Line.substr(Blank + 1);
      const std::string DiscId = Rest.substr(0, 8);
      // What follows the category, a blank, the disc id and a blank; a short line
      // has less, or nothing.
      const size_t TitleAt = Category.size() + DiscId.size() + 2;
      const std::string Title = TitleAt < Line.size() ? Line.substr(TitleAt) : std::string();
      Form->ListMatches->GetItems()->Add(Title + " - " + Category);
    }
    // The first match is preselected, so OK without a click takes match 0.
    Form->ListMatches->SetItemIndex(0);
    if (Form->ShowModal() == mrOk) Chosen = Form->ListMatches->GetItemIndex();
  } catch (...) {
    Free(Form);
    throw;
  }
  Free(Form);
  // Cancel leaves -1 and ends the lookup. Otherwise the entry is read by a posted message, which
  // is handled only after this method has returned, when RightOne already carries the choice.
  if (Chosen == -1)
    StopLookupAnimation();
  else
    PostMessageW(GetHandle(), WM_CDDB_READ, reinterpret_cast<WPARAM>(Sender), 0);
  RightOne = Chosen;
}

void TLoadCDForm::CddbDataExchange(TObject*, const std::string&) {}

void TLoadCDForm::WMShowFirstDrive() {
  // Shown first, so that an error box from the listing has a visible window behind it.
  SetVisible(true);
  ShowCurrentDrive();
}

void TLoadCDForm::WMRead(WPARAM Sender) {
  // The pointer from the message is only compared, not followed; a message naming another sender
  // is ignored.
  if (reinterpret_cast<TCddb*>(Sender) != Cddb) return;
  // The state is checked again because the lookup may have been aborted or restarted since the
  // message was posted.
  if (Cddb->GetState() == TCddb::stMatchChosen || Cddb->GetState() == TCddb::stMatchesReceived) Cddb->HttpRead();
}

void TLoadCDForm::WMFillCDDB(WPARAM Sender) {
  if (reinterpret_cast<TCddb*>(Sender) != Cddb) return;
  const TCDInfo& Info = Cddb->GetCDInfo();
  TListItems* Items = ListViewTracks->GetItems();
  for (int I = 0; I < Items->GetCount(); ++I) {
    TListItem* Item = Items->GetItem(I);
    TCDItem* Old = ItemOf(Item);
    // Each track takes the title of the number its file is named by.
    const int Number = Old ? TrackNumberOf(Old->Path.substr(3)) : -1;
    // Rows without a track object or a usable number keep their caption.
    if (Number < 1) continue;
    // Titles count from 0, so track 5 takes entry 4. The new object copies its path from the old
    // one and must be made before that is deleted.
    auto* Track = new TCDItem(Old->Path, Info.TrackTitles[Number - 1]);
    delete Old;
    Item->SetData(Track);
    Item->SetCaption(Track->Caption);
  }
}

void TLoadCDForm::WMDeviceChange(TMessage& Message) {
  TForm::Dispatch(Message);
  // Lists the chosen drive again when a device arrives or is gone; if no audio disc is in it, this
  // ends in the same error box as a manual refresh. Other device events go to the base class
  // alone.
  if (Message.WParam == DBT_DEVICEARRIVAL || Message.WParam == DBT_DEVICEREMOVECOMPLETE) ShowCurrentDrive();
}

// The form's own three messages end here; device changes and the rest also reach TForm::Dispatch.
void TLoadCDForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CD_SHOW:
      WMShowFirstDrive();
      return;
    case WM_CDDB_READ:
      WMRead(Message.WParam);
      return;
    case WM_CDDB_FILL:
      WMFillCDDB(Message.WParam);
      return;
    case WM_DEVICECHANGE:
      WMDeviceChange(Message);
      return;
    default:
      TForm::Dispatch(Message);
  }
}
