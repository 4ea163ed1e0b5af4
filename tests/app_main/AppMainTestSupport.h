// A main window whose user answers come from the test, WAV fixtures and the
// registry clean-up the start-up tests need.
#pragma once

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ChildForm.h"
#include "app/FormProgress.h"
#include "app/MainForm.h"
#include "app/OutputFormatSettings.h"
#include "app/dialogs/NewFileForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Menus.h"
#include "framework/RangeControls.h"
#include "tests/framework_controls/UiTestSupport.h"
// Real input (SendKey, Tap, ClickAt), which the bar manager's hooks see.
#include "tests/suite_bars/BarRealInput.h"

class TTestMainForm : public TMainForm {
  SONVELT_CLASS(TTestMainForm, TMainForm)
public:
  explicit TTestMainForm(TComponent* AOwner) : TMainForm(AOwner) {}

  // Each queued answer serves one question; an empty queue answers Cancel / no.
  std::deque<std::string> SaveNames;  // "" cancels the save dialog
  std::vector<std::string> SaveProposals;
  std::deque<bool> FormatAnswers;
  std::vector<TSaveFormat> FormatsShown;
  std::deque<std::string> OpenNames;  // "" cancels the open dialog
  // The save dialog shows for real (answered by the test on screen); its
  // proposals are still kept.
  bool RealSaveDialog = false;
  // The open dialog shows for real (answered by the test on screen).
  bool RealOpenDialog = false;
  std::deque<int> Answers;
  // Questions go to the real message box instead of the Answers queue.
  bool RealQuestions = false;
  // Runs before each real question, as the screen stands when it is asked.
  std::function<void()> BeforeRealQuestion;
  std::vector<std::string> Questions;
  std::vector<POINT> Popups;
  // The waveform's context menu opens for real as well as being counted.
  bool RealPopups = false;
  // The file and format dialogs run the queued messages, as their modal loops do.
  bool PumpInDialogs = false;
  // The format dialogs show for real (answered by the test as modal forms).
  bool RealFormatDialogs = false;
  // New Sample shows for real.
  bool RealNewFileDialog = false;

protected:
  bool ExecuteOpenDialog(std::vector<std::string>& Files) override {
    if (RealOpenDialog) return TMainForm::ExecuteOpenDialog(Files);
    if (OpenNames.empty()) return false;
    Files = {OpenNames.front()};
    OpenNames.pop_front();
    return !Files[0].empty();
  }
  bool ExecuteSaveDialog(std::string& FileName) override {
    if (PumpInDialogs) Pump();
    SaveProposals.push_back(FileName);
    if (RealSaveDialog) return TMainForm::ExecuteSaveDialog(FileName);
    if (SaveNames.empty()) return false;
    FileName = SaveNames.front();
    SaveNames.pop_front();
    return !FileName.empty();
  }
  // A queued OK chooses nothing over the document's own format.
  bool RunFormatDialog(TSaveFormat Format, const TAudioShape& Document, TOutputChoice& Choice) override {
    if (PumpInDialogs) Pump();
    FormatsShown.push_back(Format);
    if (RealFormatDialogs) return TMainForm::RunFormatDialog(Format, Document, Choice);
    if (FormatAnswers.empty()) return false;
    bool Ok = FormatAnswers.front();
    FormatAnswers.pop_front();
    return Ok;
  }
  bool RunNewFileDialog(int& Rate, int& Channels) override {
    return RealNewFileDialog && TMainForm::RunNewFileDialog(Rate, Channels);
  }
  int AskUser(const std::string& Text, UINT Flags) override {
    if (RealQuestions) {
      if (BeforeRealQuestion) BeforeRealQuestion();
      return TMainForm::AskUser(Text, Flags);
    }
    Questions.push_back(Text);
    if (Answers.empty()) return IDCANCEL;
    int A = Answers.front();
    Answers.pop_front();
    return A;
  }
  void PopupContextMenu(int X, int Y) override {
    Popups.push_back(POINT{X, Y});
    if (RealPopups) TMainForm::PopupContextMenu(X, Y);
  }
};

class TdxBarItem;
// The item of the main window's bar menu SubItemName (searched with its nested
// menus) that runs Action; null when the menu has none.
TdxBarItem* MenuItemOf(TMainForm* Main, const char* SubItemName, TBasicAction* Action);
// Clicks the item from the message loop, as a menu entry's click arrives there.
void PostItemClick(TdxBarItem* Item);
// Opens the waveform's context menu (with Main->RealPopups on) by a real right click
// in the middle of Doc's waveform and clicks Path in it (an entry, or a sub-menu and
// its entry); Shot names a screenshot of the open menu. Returns whether each entry of
// the menu, and of its sub-menus ("Effects/&Fade In"), was drawn enabled while it showed.
std::map<std::string, bool> ChooseFromWaveformMenu(TMainForm* Main, TChildForm* Doc, std::vector<std::string> Path,
                                                   const std::string& Shot = "");
// Closes the menus a failed choice left open.
void CloseWaveformMenus();
// Drives modal form F, once it shows: brings it to the front, runs Steps, and
// cancels it when the steps left it open (a failed assertion).
void Drive(TCustomForm* F, const std::function<void(TCustomForm*)>& Steps);
// Answers the next New Sample dialog once it shows: checks it as a command that
// makes a document from a recording or speech shows it (on the screen in front,
// centred on Main, with its own 44,100 and stereo chosen), saves the screenshot
// Shot and runs Answer, the user's real input, on it.
void AnswerNewSample(TMainForm* Main, const std::string& Shot, std::function<void(TNewFileForm*)> Answer);
// Presses the keys of a shortcut through real input (not yet pumped).
void SendChord(TShortCut Keys);
// Whether the main window's bar menu SubItemName is open on screen.
bool BarMenuShowing(TMainForm* Main, const char* SubItemName);
// The screen rectangle of the title of the main window's bar menu SubItemName in
// the menu bar; empty when the bar does not show it.
RECT BarMenuTitleRect(TMainForm* Main, const char* SubItemName);
// The pixels of Source's rectangle R, row by row from the top, as 0x00BBGGRR (one
// copy: pixel by pixel is slow on the screen).
// R, in Wnd's client coordinates, on the screen.
inline RECT ScreenRectOf(HWND Wnd, RECT R) {
  MapWindowPoints(Wnd, nullptr, reinterpret_cast<POINT*>(&R), 2);
  return R;
}
std::vector<COLORREF> CopyPixels(HDC Source, const RECT& R);
// A point well inside the part of Wnd's frame that Part names (HTCLOSE,
// HTMINBUTTON, HTSYSMENU), for a real click there.
POINT FramePoint(HWND Wnd, LRESULT Part);
// The screen's pixels of R as they stand once the painting waiting in the queue is done.
std::vector<COLORREF> PaintedPixels(const RECT& R);
// The screen's pixels of Wnd's client area, row by row, once the queue is settled
// and the screen shows what Wnd's window drew there: a part uncovered by a window
// that went away shows late, when the display asks for it again. Gives what the
// screen shows after TimeoutMs even when it never came to show that.
std::vector<COLORREF> ClientAsShown(HWND Wnd, int TimeoutMs = 3000);
// How many pixels two copies of the same rectangle differ in.
int DifferingPixels(const std::vector<COLORREF>& A, const std::vector<COLORREF>& B);
// The share (0 to 1) of the pixels of ScreenRect that the screen shows as Wnd
// painted them there: 1 when no other window covers that part of Wnd. Varied is
// set when Wnd painted more than one colour there (a check that can tell). Waits
// up to 3 s for the display to show all of it, and gives the share shown then.
double ShownAsPainted(HWND Wnd, const RECT& ScreenRect, bool* Varied = nullptr);

// The export's last word on the regions it wrote into Folder under another name
// than their own; Lines holds one "\r\n" + region + " as " + file for each.
std::string ExportRenamedText(const std::string& Folder, const std::string& Lines);

// The sample WriteTestWav stores at this frame and channel: a ramp in every channel.
int FixtureSample(int Frame, int Channel);
// A 16-bit PCM WAV file of FixtureSample values.
void WriteTestWav(const std::string& Path, int Rate, int Channels, int Frames);
// A 16-bit PCM WAV file holding Value in every sample.
void WriteConstantWav(const std::string& Path, int Rate, int Channels, int Frames, int Value);
// A 16-bit PCM WAV file of Sample(frame, channel).
void WriteSampleWav(const std::string& Path, int Rate, int Channels, int Frames,
                    const std::function<int(int, int)>& Sample);
// Seconds of stereo 44.1 kHz noise at 128 kbit/s, as an MP3 or an Ogg file by
// the extension of Path: noise, whose packets fill pages all through the
// stream (a plain tone's few bytes a packet may all fit on one page).
void WriteNoiseCoded(const std::string& Path, int Seconds);
// The whole file's bytes; empty when it cannot be read.
std::string FileBytes(const std::string& Path);
// The document's sample at this frame and channel, as a 16-bit value.
int DocSample(TAudioEditor2* Editor, int Frame, int Channel = 0);

struct TWavHeader {
  int Format = 0, Channels = 0, Rate = 0, Bits = 0;
  uint32_t DataBytes = 0;
};
// Reads the fmt and data chunk sizes of a WAV file; false when it is not one.
bool ReadWavHeader(const std::string& Path, TWavHeader& Header);

// Another program (the system's text editor), started and brought to the front
// over the whole screen while this lives; it ends with it.
class TOtherProgram {
public:
  TOtherProgram();
  ~TOtherProgram();
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;
  // Its window; null when it never showed.
  HWND Window() const { return FWindow; }
  bool InFront() const { return FInFront; }

private:
  PROCESS_INFORMATION FProcess{};
  HWND FWindow = nullptr;
  bool FInFront = false;
};

// Gives Command as a click on its menu entry does: it runs only when it is
// offered, and a test that gives one not offered fails, naming it.
inline void RunCommand(TCustomAction* Command) {
  EXPECT_TRUE(Command->Execute()) << Command->GetName() << " is not offered";
}

std::string TestFolder();  // a fresh folder of this test run, with a trailing backslash
// Removes a folder and all it holds, read-only files and paths past MAX_PATH too.
void RemoveFolder(const std::string& Folder);
void DeleteSettingsKey();
void WriteSettingDword(const char* Name, DWORD Value);

// Counts the commands that run instead of running them, so that no dialog opens
// and nothing records or plays; the offered command stays enabled whatever the
// document allows (the main window's update sets every action at each call), the
// others follow the document.
struct TActionRunCounter {
  TCustomAction* Offered = nullptr;
  std::map<TBasicAction*, int> Runs;
  TActionRunCounter();
  ~TActionRunCounter();
  // Clears the counts and enables A until the next offer.
  void Offer(TCustomAction* A);
  void Execute(TBasicAction* A, bool& Handled);
  void Update(TBasicAction* A, bool& Handled);
  // For clicks on bar buttons: the list's own update (which disables and enables
  // again under a press whenever a bar window activates) is held off while the
  // counter lives; the offered command stays enabled, the others as they were.
  void HoldListUpdate(TCustomActionList* List);
  TCustomActionList* Held = nullptr;
  TActionEventHandler HeldUpdate;
  void HeldListUpdate(TBasicAction* A, bool& Handled);
};

// One application, one main window for each test; documents are closed without
// questions at the end.
class MainFixture : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the main window and runs its start-up with these arguments;
  // Prepare runs on the new window before its start-up.
  void StartMain(std::vector<std::string> Args = {}, const std::function<void()>& Prepare = nullptr);
  // Runs the main window's close steps (they store the settings and the recent
  // files) and frees it, as an exit does; StartMain starts the next run.
  void CloseMain();
  // Frees the documents without their questions; FreeMain the main window too.
  void FreeDocuments();
  void FreeMain();
  TChildForm* Open(const std::string& Path);
  TChildForm* NewDocument(int Rate = 44100, int Channels = 2, int Frames = 0);

  TTestApplication App;
  TTestMainForm* Main = nullptr;
  std::string Folder;
};

// Acts once, from the shared progress window's first showing: whatever it sends
// reaches the program while the operation lets the queue run.
struct TOnProgress {
  std::function<void()> Act;
  bool Acted = false;
  TNotifyEvent Saved;
  explicit TOnProgress(std::function<void()> A) : Act(std::move(A)), Saved(FormProgressInstance->OnShow) {
    FormProgressInstance->OnShow = TNotifyEvent(this, &TOnProgress::Shown);
  }
  ~TOnProgress() { FormProgressInstance->OnShow = Saved; }
  void Shown(TObject* Sender) {
    if (Saved) Saved(Sender);
    if (Acted) return;
    Acted = true;
    Act();
  }
};

// Runs a step at the next pass over the queue, whoever makes it: the first pass of
// work started right after this runs it under the work.
struct TNextPass {
  static void Run(std::function<void()> S) {
    Steps().push_back(std::move(S));
    PostMessageW(Receiver(), WM_APP, 0, 0);
  }

private:
  static std::vector<std::function<void()>>& Steps() {
    static std::vector<std::function<void()>> List;
    return List;
  }
  static LRESULT CALLBACK Receive(HWND W, UINT Msg, WPARAM A, LPARAM B) {
    if (Msg != WM_APP) return DefWindowProcW(W, Msg, A, B);
    std::vector<std::function<void()>> Now;
    Now.swap(Steps());
    for (auto& S : Now) S();
    return 0;
  }
  static HWND Receiver() {
    static HWND Wnd = [] {
      WNDCLASSW Class{};
      Class.lpfnWndProc = Receive;
      Class.lpszClassName = L"SonveltTestNextPass";
      RegisterClassW(&Class);
      return CreateWindowExW(0, Class.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }();
    return Wnd;
  }
};
