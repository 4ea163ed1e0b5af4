/*
 * Gives the main-window tests what they share: fixture files and folders, a running main window,
 * simulated input, and looks at pixels on the screen. A test goes through SetUp, StartMain, Open
 * or NewDocument, and TearDown, which work on the fixture's Main and Folder. Menus and modal forms
 * run loops of their own, so input for them is prepared first, as timer steps or queued answers,
 * and carried out while those loops run. Timer steps, pending clicks and the folder counter are
 * static state, shared by the whole process. The checks on painting compare what a window has
 * drawn with what the screen shows in the same place.
 */
#include "tests/app_main/AppMainTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "app/BookmarkForm.h"
#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/SettingsStorage.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "engine/files/TAudioFile2.h"
#include "framework/FileUtils.h"
#include "framework/Menus.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/support/Screenshot.h"

#include <deque>

namespace {

// Low byte first, as WAV files want it. Negative samples come out as two's complement: -10000 is
// 0xD8F0 and is stored as F0 D8.
void Put16(std::string& S, int V) {
  S.push_back(static_cast<char>(V & 0xFF));
  S.push_back(static_cast<char>((V >> 8) & 0xFF));
}
void Put32(std::string& S, uint32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
}
// The top byte is widened to unsigned before its shift, since 0x80 or more shifted by 24 does not
// fit a signed int.
uint32_t Get32(const unsigned char* P) { return P[0] | P[1] << 8 | P[2] << 16 | static_cast<uint32_t>(P[3]) << 24; }
int Get16(const unsigned char* P) { return P[0] | P[1] << 8; }

}  // namespace

namespace {

// Searches depth first, testing an item before the links below it, so the first match in menu
// order wins. Null Links, as passed for an item without a sub-menu, end the recursion with null.
TdxBarItem* ItemInLinks(TdxBarItemLinks* Links, TBasicAction* Action) {
  for (int I = 0; Links && I < Links->GetCount(); ++I) {
    TdxBarItem* Item = Links->GetLink(I)->GetItem();
    if (!Item) continue;
    if (Item->GetAction() == Action) return Item;
    if (TdxBarItem* Found = ItemInLinks(Item->GetItemLinks(), Action)) return Found;
  }
  return nullptr;
}

// Items waiting for their timer, oldest first. They are raw pointers, so an item has to outlive
// its pending click.
std::deque<TdxBarItem*> PendingClicks;

}  // namespace

TdxBarItem* MenuItemOf(TMainForm* Main, const char* SubItemName, TBasicAction* Action) {
  auto* Menu = dynamic_cast<TdxBarItem*>(Main->FindComponent(SubItemName));
  return Menu ? ItemInLinks(Menu->GetItemLinks(), Action) : nullptr;
}

// Returns before the click happens; the item is clicked from a later timer message, which can also
// come while a modal loop is pumping. Each call starts its own one-shot timer, and each timer
// takes one item from the front, so clicks run in the order they were posted.
void PostItemClick(TdxBarItem* Item) {
  PendingClicks.push_back(Item);
  SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR Id, DWORD) {
    // Windows timers repeat, so this one is removed before anything else. Click may open a modal
    // loop, in which a live timer would fire again.
    KillTimer(nullptr, Id);
    if (PendingClicks.empty()) return;
    TdxBarItem* Next = PendingClicks.front();
    // Taken off the queue before Click, so that a nested loop started by the click does not click
    // the same item twice.
    PendingClicks.pop_front();
    Next->Click();
  });
}

// Takes over the application's two action events, each of which holds one handler. A second
// counter alive at the same time would displace the first, and the destructor empties both events.
TActionRunCounter::TActionRunCounter() {
  Application->OnActionExecute = TActionEvent(this, &TActionRunCounter::Execute);
  Application->OnActionUpdate = TActionEvent(this, &TActionRunCounter::Update);
}

TActionRunCounter::~TActionRunCounter() {
  // The list gets back the handler it had before HoldListUpdate; otherwise it would go on calling
  // into a destroyed counter.
  if (Held) Held->OnUpdate = HeldUpdate;
  Application->OnActionExecute = {};
  Application->OnActionUpdate = {};
}

// Offered is set before Update, because both update handlers read it while that call runs.
// Clearing Runs makes the counts start anew for each offered action.
void TActionRunCounter::Offer(TCustomAction* A) {
  Offered = A;
  Runs.clear();
  A->Update();
}

void TActionRunCounter::Execute(TBasicAction* A, bool& Handled) {
  // The application telling its controls of a new hint is no command.
  if (dynamic_cast<THintAction*>(A)) return;
  ++Runs[A], Handled = true;
}

// Keeps one list and its old handler at a time for the destructor to restore, so it is meant for a
// single list per counter.
void TActionRunCounter::HoldListUpdate(TCustomActionList* List) {
  Held = List;
  HeldUpdate = List->OnUpdate;
  List->OnUpdate = TActionEventHandler(this, &TActionRunCounter::HeldListUpdate);
}

// Enables the offered action whichever action is being updated, and claims the update as handled
// as long as one is on offer. The list's own rules for enabling therefore do not run.
void TActionRunCounter::HeldListUpdate(TBasicAction* A, bool& Handled) {
  if (Offered) Offered->SetEnabled(true);
  Handled = Offered != nullptr;
  (void)A;
}

void TActionRunCounter::Update(TBasicAction* A, bool& Handled) {
  if (!Offered) return;
  Offered->SetEnabled(true);
  // Just the offered action counts as handled; updates of other actions stay open, though they too
  // re-enable the offered one.
  Handled = A == Offered;
}

namespace {

// Steps run one per timer tick, also while a menu's own loop runs; a step returns
// true when it is done.
struct TMenuSteps {
  static inline std::vector<std::function<bool()>> Steps;
  static inline size_t Next = 0;
  static inline UINT_PTR Timer = 0;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // A step that returns false is tried again on the next tick, 40 ms later, so steps wait by
    // polling and must not block.
    if (Next < Steps.size() && Steps[Next]()) ++Next;
  }
  static void Start(std::vector<std::function<bool()>> S) {
    Steps = std::move(S);
    Next = 0;
    // With no window given, the system picks the timer's id, which Stop needs to end it.
    Timer = SetTimer(nullptr, 0, 40, &Tick);
  }
  static bool Done() { return Next >= Steps.size(); }
  // Clearing the steps also drops what they captured by reference, so this has to run before the
  // caller's locals go away.
  static void Stop() {
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
    Steps.clear();
  }
};

int VisibleMenus() {
  int Count = 0;
  EnumWindows(
      [](HWND W, LPARAM P) -> BOOL {
        wchar_t Class[16] = {};
        GetClassNameW(W, Class, 16);
        // "#32768" is the system's window class for popup menus. Each open sub-menu is a window of
        // its own, so the count equals the depth of open menus. Menus of other programs would
        // count as well.
        if (std::wstring(Class) == L"#32768" && IsWindowVisible(W)) ++*reinterpret_cast<int*>(P);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&Count));
  return Count;
}

// The caption must match exactly, ampersand included. A missing entry fails the test but still
// yields 0, so the caller goes on with the first entry.
int PositionOf(TMenuItem* Parent, const std::string& Caption) {
  for (int I = 0; I < Parent->GetCount(); ++I)
    if (Parent->GetItem(I)->GetCaption() == Caption) return I;
  ADD_FAILURE() << "no entry " << Caption;
  return 0;
}

// A left click through the input queue, without pumping: the menu's loop takes it.
void ClickMenuEntry(HMENU Menu, int Position) {
  RECT R{};
  // Gives screen coordinates, and works only for a menu that is showing.
  GetMenuItemRect(nullptr, Menu, static_cast<UINT>(Position), &R);
  SendMouse(CentreOf(R), 0);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  SendButton(MOUSEEVENTF_LEFTUP);
}

// Whether each entry of Level's menu, and of its sub-menus ("Effects/&Fade In"),
// is drawn enabled.
void NoteEntries(TMenuItem* Level, const std::string& Prefix, std::map<std::string, bool>& Enabled) {
  HMENU Menu = Level->GetHandle();
  for (int I = 0; I < Level->GetCount(); ++I) {
    TMenuItem* Item = Level->GetItem(I);
    if (Item->IsLine()) continue;
    Enabled[Prefix + Item->GetCaption()] =
        !(GetMenuState(Menu, static_cast<UINT>(I), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
    // For an entry with a sub-menu GetMenuState puts the item count in the high byte; the two
    // flags tested above lie in the low byte, so the count does not disturb them.
    if (Item->GetCount() > 0) NoteEntries(Item, Prefix + Item->GetCaption() + "/", Enabled);
  }
}

}  // namespace

// Opens the document's context menu, notes which entries are enabled and clicks down Path. For
// {"Effects", "&Fade In"} the first click waits for one open menu and the second for two. An empty
// Path just reads the menu, which Esc then closes. The steps hold Enabled by reference, so Stop
// must come before the return.
std::map<std::string, bool> ChooseFromWaveformMenu(TMainForm* Main, TChildForm* Doc, std::vector<std::string> Path,
                                                   const std::string& Shot) {
  std::map<std::string, bool> Enabled;
  TMenuItem* Items = Main->PopupMenu->GetItems();
  std::vector<std::function<bool()>> Steps;
  Steps.push_back([&, Items, Shot] {
    if (VisibleMenus() == 0) return false;
    NoteEntries(Items, "", Enabled);
    if (!Shot.empty()) SaveScreenshot(Shot);
    return true;
  });
  TMenuItem* Level = Items;
  for (size_t Depth = 0; Depth < Path.size(); ++Depth) {
    const int Position = PositionOf(Level, Path[Depth]);
    Steps.push_back([Level, Position, Depth] {
      // Depth 0 needs exactly one menu open, depth 1 two. Until the sub-menu has appeared its
      // entries have no place on the screen to click.
      if (VisibleMenus() != static_cast<int>(Depth) + 1) return false;
      ClickMenuEntry(Level->GetHandle(), Position);
      return true;
    });
    Level = Level->GetItem(Position);
  }
  // A click the menu refused (a greyed entry) leaves it open: Esc closes it,
  // so that the checks below report it.
  Steps.push_back([Waited = 0]() mutable {
    if (VisibleMenus() == 0) return true;
    // At 40 ms a tick, 25 ticks are about a second. A menu that is merely slow to close gets that
    // time before Esc is sent, and Esc is repeated every further second because one press closes a
    // single level.
    if (++Waited % 25 == 0) {
      SendKey(VK_ESCAPE, true);
      SendKey(VK_ESCAPE, false);
    }
    return false;
  });
  // Started before the click, since the menu's own loop may hold the thread from then on and only
  // timer ticks get through.
  TMenuSteps::Start(std::move(Steps));
  SetForegroundWindow(Main->GetHandle());
  Pump();
  RECT R;
  GetClientRect(Doc->AudioEditor->GetHandle(), &R);
  POINT P = CentreOf(R);
  ClientToScreen(Doc->AudioEditor->GetHandle(), &P);
  ClickAt(P, true);
  EXPECT_TRUE(PumpUntil([] { return TMenuSteps::Done() && VisibleMenus() == 0; }, 5000));
  Pump();
  TMenuSteps::Stop();
  return Enabled;
}

// Runs Steps on a modal form that is already showing and makes sure it ends: if the steps chose no
// result the form is cancelled, as its loop would otherwise keep the test waiting.
void Drive(TCustomForm* F, const std::function<void(TCustomForm*)>& Steps) {
  SetForegroundWindow(F->GetHandle());
  // The steps' keys go to the window in front, and their looks at it want it drawn.
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == F->GetHandle(); }, 5000))
      << "the form never came to the front";
  Settle();
  Steps(F);
  Settle();
  if (F->GetModalResult() == mrNone) F->SetModalResult(mrCancel);
}

void AnswerNewSample(TMainForm* Main, const std::string& Shot, std::function<void(TNewFileForm*)> Answer) {
  // The answer runs later, when the form appears, so it captures by value; references to the
  // parameters would be dead by then.
  TModalAnswers::Add("TNewFileForm", [=](TCustomForm* Form) {
    Drive(Form, [&](TCustomForm*) {
      auto* F = static_cast<TNewFileForm*>(Form);
      const HWND Wnd = F->GetHandle();
      RECT Client;
      GetClientRect(Wnd, &Client);
      bool Varied = false;
      // Up to 2% of the pixels may differ between the window's drawing and the screen. Varied
      // guards against a blank form, which would match the screen perfectly.
      EXPECT_GT(ShownAsPainted(Wnd, ScreenRectOf(Wnd, Client), &Varied), 0.98) << "covered";
      EXPECT_TRUE(Varied) << "nothing painted";
      EXPECT_EQ("New Sample", F->GetCaption());
      // One pixel of tolerance, because halving odd sizes rounds.
      EXPECT_NEAR(Main->GetLeft() + Main->GetWidth() / 2, F->GetLeft() + F->GetWidth() / 2, 1);
      EXPECT_NEAR(Main->GetTop() + Main->GetHeight() / 2, F->GetTop() + F->GetHeight() / 2, 1);
      EXPECT_EQ("44,100", F->cbSampleRate->GetText());
      EXPECT_TRUE(F->rbStereo->GetChecked());
      EXPECT_FALSE(F->rbMono->GetChecked());
      SaveScreenshot(Shot);
      Answer(F);
    });
  });
}

// Stops the steps first, so that none clicks into a menu while it is being closed. Each Esc closes
// one level, hence the loop.
void CloseWaveformMenus() {
  TMenuSteps::Stop();
  while (VisibleMenus() > 0) {
    Tap(VK_ESCAPE);
    Pump();
  }
}

// Modifiers go down before the key and come up after it in reverse order, as a hand would do it.
// The low byte of Keys is the virtual key; of the modifier bits, Ctrl and Shift are read.
void SendChord(TShortCut Keys) {
  const WORD Mods[] = {VK_CONTROL, VK_SHIFT};
  const bool Held[] = {(Keys & scCtrl) != 0, (Keys & scShift) != 0};
  for (int I = 0; I < 2; ++I)
    if (Held[I]) SendKey(Mods[I], true);
  Tap(Keys & 0xFF);
  for (int I = 1; I >= 0; --I)
    if (Held[I]) SendKey(Mods[I], false);
}

bool BarMenuShowing(TMainForm* Main, const char* SubItemName) {
  auto* Menu = dynamic_cast<TdxBarItem*>(Main->FindComponent(SubItemName));
  TCustomdxBarControl* W = Menu ? Menu->GetItemLinks()->GetBarControl() : nullptr;
  // A menu that was never opened may have no bar control or no window handle yet; both count as
  // not showing.
  return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle());
}

// Finds the title among the links the main menu bar shows. Without a bar, an item of that name or
// a shown link to it, the result is an empty rectangle at 0,0.
RECT BarMenuTitleRect(TMainForm* Main, const char* SubItemName) {
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  auto* Menu = dynamic_cast<TdxBarItem*>(Main->FindComponent(SubItemName));
  TdxBarItemLinks* Links = Bar ? Bar->GetItemLinks() : nullptr;
  for (int I = 0; Menu && Links && I < Links->ShownLinkCount(); ++I)
    if (Links->GetShownLink(I)->GetItem() == Menu) return Bar->ItemScreenRect(Links->GetShownLink(I)->GetControl());
  return RECT{0, 0, 0, 0};
}

std::string FileBytes(const std::string& Path) {
  std::ifstream In(Utf8ToWide(Path).c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

// The expected message word for word, so it must change together with the program's text.
std::string ExportRenamedText(const std::string& Folder, const std::string& Lines) {
  return "Some regions were exported into \"" + Folder + "\" under a file name other than their own:\r\n" + Lines +
         "\r\n\r\nA region is given another name when a file name cannot hold its own (some characters, or its "
         "length), when a document open in Sonvelt has a file of that name, or when another region of this export "
         "has the same name.";
}

// A ramp from -10000 to 9999 that tells frames and channels apart: frame 0 gives -10000 on the
// left and -9000 on the right. It rises by 7 a frame and wraps at frame 2858, where 20006 becomes
// 6 and the sample -9994.
int FixtureSample(int Frame, int Channel) { return (Frame * 7 + Channel * 1000) % 20000 - 10000; }

namespace {

template <class TSample>
void WriteWav(const std::string& Path, int Rate, int Channels, int Frames, TSample&& Sample) {
  // Two bytes a sample: one second of 44100 Hz stereo makes 176400.
  const uint32_t DataBytes = static_cast<uint32_t>(Frames * Channels * 2);
  std::string S = "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  Put32(S, 36 + DataBytes);
  S += "WAVEfmt ";
  Put32(S, 16);
  Put16(S, 1);
  Put16(S, Channels);
  Put32(S, Rate);
  Put32(S, Rate * Channels * 2);
  Put16(S, Channels * 2);
  Put16(S, 16);
  S += "data";
  Put32(S, DataBytes);
  for (int F = 0; F < Frames; ++F)
    for (int C = 0; C < Channels; ++C) Put16(S, Sample(F, C));
  std::ofstream Out(Utf8ToWide(Path).c_str(), std::ios::binary);
  Out.write(S.data(), static_cast<std::streamsize>(S.size()));
}

}  // namespace

void WriteTestWav(const std::string& Path, int Rate, int Channels, int Frames) {
  WriteWav(Path, Rate, Channels, Frames, FixtureSample);
}

void WriteConstantWav(const std::string& Path, int Rate, int Channels, int Frames, int Value) {
  WriteWav(Path, Rate, Channels, Frames, [Value](int, int) { return Value; });
}

void WriteSampleWav(const std::string& Path, int Rate, int Channels, int Frames,
                    const std::function<int(int, int)>& Sample) {
  WriteWav(Path, Rate, Channels, Frames, Sample);
}

// Noise from a fixed seed, so each run encodes the same samples. The codec is chosen by an exact
// match on ".mp3"; any other extension gets Ogg.
void WriteNoiseCoded(const std::string& Path, int Seconds) {
  TOwned<TAudioFile2> Writer(TAudioFile2::Create(nullptr));
  if (ExtractFileExt(Path) == ".mp3")
    Writer->SetMp3Cbr(44100, 128, 2);
  else
    Writer->SetOggFormat(44100, 2, 128, 0, 0, -1);
  Writer->SetPcmFormat(44100, 2);
  Writer->CreateForWriting(Path, 0);
  std::vector<float> Noise(static_cast<size_t>(Seconds) * 44100 * 2);
  uint32_t X = 1;
  // The 32-bit state wraps around freely, is read as signed and divided by 2^31, which gives -1 to
  // 1, then scaled to at most 0.3 so that it stays clear of clipping.
  for (float& S : Noise) S = float(int32_t(X = X * 1664525u + 1013904223u)) / 2147483648.0f * 0.3f;
  Writer->WriteBlock(Noise);
  Writer->CloseFile();
}

// Reads one whole frame, since channels come together, and scales the float back to 16-bit units:
// 0.5 gives 16384.
int DocSample(TAudioEditor2* Editor, int Frame, int Channel) {
  std::vector<float> Frames(static_cast<size_t>(Editor->GetChannels()));
  Editor->GetAudio().Read(Frame, 1, Frames.data());
  return static_cast<int>(std::lround(Frames[static_cast<size_t>(Channel)] * 32768.0f));
}

// Walks the chunks until "data" and succeeds only if "fmt " came before it. H may be partly filled
// when the result is false.
bool ReadWavHeader(const std::string& Path, TWavHeader& H) {
  std::ifstream In(Utf8ToWide(Path).c_str(), std::ios::binary);
  std::string S((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (S.size() < 12 || S.compare(0, 4, "RIFF") != 0 || S.compare(8, 4, "WAVE") != 0) return false;
  const auto* P = reinterpret_cast<const unsigned char*>(S.data());
  bool HaveFmt = false;
  for (size_t Pos = 12; Pos + 8 <= S.size();) {
    const uint32_t Size = Get32(P + Pos + 4);
    // The last field read lies at bytes 22 and 23 from the chunk's start, so 24 bytes must be
    // there.
    if (S.compare(Pos, 4, "fmt ") == 0 && Pos + 24 <= S.size()) {
      H.Format = Get16(P + Pos + 8);
      H.Channels = Get16(P + Pos + 10);
      H.Rate = static_cast<int>(Get32(P + Pos + 12));
      H.Bits = Get16(P + Pos + 22);
      HaveFmt = true;
    } else if (S.compare(Pos, 4, "data") == 0) {
      H.DataBytes = Size;
      return HaveFmt;
    }
    // Chunks are padded to an even length and the size does not count the pad byte. A 16-byte "fmt
    // " at 12 leads to 36; a size of 5 moves on by 14.
    Pos += 8 + Size + (Size & 1);
  }
  return false;
}

namespace {

// The shown top-level window of the process; null when it has none.
HWND ShownWindowOfProcess(DWORD Process) {
  std::pair<DWORD, HWND> Probe{Process, nullptr};
  EnumWindows(
      [](HWND W, LPARAM Data) {
        auto* P = reinterpret_cast<std::pair<DWORD, HWND>*>(Data);
        DWORD Owner = 0;
        GetWindowThreadProcessId(W, &Owner);
        // Owned windows such as dialogs are passed over. Returning TRUE continues the enumeration,
        // FALSE ends it at the first match.
        if (Owner != P->first || !IsWindowVisible(W) || GetWindow(W, GW_OWNER)) return TRUE;
        P->second = W;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&Probe));
  return Probe.second;
}

}  // namespace

TOtherProgram::TOtherProgram() {
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  // CreateProcessW may write into its command line, so it needs a buffer of its own, not a
  // literal.
  std::wstring Command = L"notepad.exe";
  if (!CreateProcessW(nullptr, Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Startup, &FProcess)) {
    ADD_FAILURE() << "the other program did not start";
    return;
  }
  FInFront = PumpUntil(
      [&] {
        // Looked up again on each try, as the process needs a while to make its window.
        FWindow = ShownWindowOfProcess(FProcess.dwProcessId);
        if (FWindow && GetForegroundWindow() != FWindow) SetForegroundWindow(FWindow);
        return FWindow && GetForegroundWindow() == FWindow;
      },
      15000);
  EXPECT_TRUE(FInFront) << "the other program's window never came to the front";
  if (!FInFront) return;
  // Over the whole screen: a click where a window of ours was reaches it only when it stayed up.
  SetWindowPos(FWindow, HWND_TOP, 0, 0, ScreenSize().x, ScreenSize().y, SWP_NOACTIVATE);
  // Its own thread places it.
  EXPECT_TRUE(PumpUntil(
      [&] {
        RECT R;
        GetWindowRect(FWindow, &R);
        return R.left == 0 && R.top == 0 && R.right == ScreenSize().x && R.bottom == ScreenSize().y;
      },
      5000))
      << "the other program's window never covered the screen";
}

TOtherProgram::~TOtherProgram() {
  if (!FProcess.hProcess) return;
  // Asks the window to close and gives the process ten seconds before it is ended by force. Both
  // handles are closed in either case.
  if (FWindow) PostMessageW(FWindow, WM_CLOSE, 0, 0);
  if (!PumpUntil([&] { return WaitForSingleObject(FProcess.hProcess, 0) == WAIT_OBJECT_0; }, 10000))
    TerminateProcess(FProcess.hProcess, 1);
  CloseHandle(FProcess.hThread);
  CloseHandle(FProcess.hProcess);
}

namespace {

// Read-only files too, which the system will not delete as they are, and paths
// longer than its old limit, which tests make on purpose: walked by the system's
// own calls on the long form of the path (the C++ library's walk gives up there).
void RemoveLongTree(const std::wstring& Dir) {
  WIN32_FIND_DATAW Found;
  HANDLE Find = FindFirstFileW((Dir + L"\\*").c_str(), &Found);
  if (Find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring Name = Found.cFileName;
      if (Name == L"." || Name == L"..") continue;
      const std::wstring Path = Dir + L"\\" + Name;
      // Cleared before deleting, because a read-only file refuses to go. The tests below use the
      // attributes as they were found.
      SetFileAttributesW(Path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(Found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveLongTree(Path);
      else
        DeleteFileW(Path.c_str());
    } while (FindNextFileW(Find, &Found));
    // An open search handle keeps the folder in use, so it is closed before the folder itself is
    // removed.
    FindClose(Find);
  }
  RemoveDirectoryW(Dir.c_str());
}

}  // namespace

void RemoveFolder(const std::string& Folder) {
  RemoveLongTree(L"\\\\?\\" + Utf8ToWide(ExcludeTrailingPathDelimiter(Folder)));
}

// Makes a new empty folder on each call, named by process id and a running number, for example
// "sonvelt-app-main-1234-1\". The result ends in a backslash, so file names can be appended
// directly.
std::string TestFolder() {
  wchar_t Temp[MAX_PATH];
  GetTempPathW(MAX_PATH, Temp);
  static int Counter = 0;
  std::string Folder = WideToUtf8(Temp) + "sonvelt-app-main-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++Counter) + "\\";
  // Process ids come round again: what a run that was killed left there goes.
  RemoveFolder(Folder);
  ForceDirectories(Folder);
  return Folder;
}

void DeleteSettingsKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0"); }

void WriteSettingDword(const char* Name, DWORD Value) {
  HKEY Key;
  // ASSERT_EQ leaves just this function, so on failure the caller goes on without the value
  // written.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0", 0, nullptr, 0, KEY_WRITE,
                                           nullptr, &Key, nullptr));
  RegSetValueExW(Key, Utf8ToWide(Name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&Value), sizeof Value);
  RegCloseKey(Key);
}

// Each test starts from default settings and an empty list of recent files, whatever the test
// before it left.
void MainFixture::SetUp() {
  Folder = TestFolder();
  DeleteSettingsKey();
  InitGlobalVarsDefaults();
  DeleteFileW(Utf8ToWide(GlobalVarsRecord->UserDataFolder + "MRUList").c_str());
}

void MainFixture::StartMain(std::vector<std::string> Args, const std::function<void()>& Prepare) {
  // As the program entry: the application's window (made when the entry sets the
  // title) and the units' start-up hooks (run once) come before the main window.
  Application->GetHandle();
  Application->Initialize();
  Application->CreateForm(Main);
  Main->StartupArgs = std::move(Args);
  // Runs once the main window exists and has its arguments, but before the messages are pumped.
  // The two options below are set after it, so Prepare cannot change them.
  if (Prepare) Prepare();
  // Quiet defaults for tests: no prompts, no tiling, no playing.
  GlobalVarsRecord->OP_PromptNewFile = false;
  GlobalVarsRecord->OP_PlayAfterOpened = false;
  // The shared windows the program entry makes next to the main window.
  if (BookmarkFormInstance) Free(BookmarkFormInstance);
  if (RegionFormInstance) Free(RegionFormInstance);
  if (FreAnalysisFormInstance) Free(FreAnalysisFormInstance);
  Application->CreateForm(BookmarkFormInstance);
  Application->CreateForm(RegionFormInstance);
  Application->CreateForm(FreAnalysisFormInstance);
  PumpUntil([&] { return Main->GetVisible(); });
  Pump();
}

// Works in two passes: the first frees documents, shared forms and the main window, which leaves
// Main null; the call at the end then takes the short branch above and removes the folder, when
// the documents that used its files are gone.
void MainFixture::TearDown() {
  if (!Main) {
    RemoveFolder(Folder);
    return;
  }
  FreeDocuments();
  if (BookmarkFormInstance) Free(BookmarkFormInstance);
  if (RegionFormInstance) Free(RegionFormInstance);
  if (FreAnalysisFormInstance) Free(FreAnalysisFormInstance);
  FreeMain();
  TearDown();
}

void MainFixture::FreeDocuments() {
  // Backwards, because freeing a document takes it out of the list being counted.
  for (int I = Main->GetMDIChildCount() - 1; I >= 0; --I) {
    auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
    // Tagged as saved first, so unsaved changes do not count when the document is freed.
    Doc->AudioEditor->SetTag(DocumentSaved);
    Free(Doc);
  }
}

void MainFixture::FreeMain() {
  FreeDocuments();
  Free(Main);
  Main = nullptr;
  Pump();
}

// Goes through the form's close handler, which FreeMain skips, for tests of what closing does.
// Main is null afterwards, so TearDown has only the folder left to remove.
void MainFixture::CloseMain() {
  TCloseAction Action = caFree;
  Main->FormClose(Main, Action);
  Free(Main);
  Main = nullptr;
  Pump();
}

TChildForm* MainFixture::Open(const std::string& Path) {
  TChildForm* Doc = Main->OpenDocument(Path);
  Pump();
  return Doc;
}

TChildForm* MainFixture::NewDocument(int Rate, int Channels, int Frames) {
  // Zero frames means the New command, and Rate and Channels are then ignored. Otherwise a WAV of
  // FixtureSample values is written and opened, so a test can work out each sample it expects.
  if (Frames == 0) {
    Main->ActionNewFileExecute(nullptr);
    Pump();
    return Main->ActiveDocument();
  }
  const std::string Path = Folder + "fixture" + std::to_string(Main->GetDocumentCounter() + 1) + ".wav";
  WriteTestWav(Path, Rate, Channels, Frames);
  return Open(Path);
}

// Finds a spot by asking the window itself, on a grid of 2 pixels over the top 40. A second hit 4
// pixels further in and 3 lower is required, and that point is returned, so that a click does not
// land on the very edge.
POINT FramePoint(HWND Wnd, LRESULT Part) {
  RECT R;
  GetWindowRect(Wnd, &R);
  auto Hit = [&](int X, int Y) { return SendMessageW(Wnd, WM_NCHITTEST, 0, MAKELPARAM(X, Y)) == Part; };
  for (int Y = R.top + 2; Y < R.top + 40; Y += 2) {
    for (int X = R.left + 2; X < R.right - 2; X += 2) {
      // The close box stands at the right end, the system menu at the left.
      const int At = Part == HTCLOSE ? R.right + R.left - X : X;
      const int Inside = Part == HTCLOSE ? At - 4 : At + 4;
      if (Hit(At, Y) && Hit(Inside, Y + 3)) return POINT{Inside, Y + 3};
    }
  }
  ADD_FAILURE() << "no such part in the window's frame";
  return POINT{0, 0};
}

std::vector<COLORREF> CopyPixels(HDC Source, const RECT& R) {
  const int W = R.right - R.left, H = R.bottom - R.top;
  HDC Mem = CreateCompatibleDC(Source);
  BITMAPINFO Info{};
  // The negative height puts the top row first, so pixel (X, Y) is at Y * W + X. Rows of 32-bit
  // pixels need no padding.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HBITMAP Bitmap = CreateDIBSection(Mem, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  HGDIOBJ Old = SelectObject(Mem, Bitmap);
  BitBlt(Mem, 0, 0, W, H, Source, R.left, R.top, SRCCOPY);
  // GDI may batch the copy, so it has to finish before Bits is read directly.
  GdiFlush();
  std::vector<COLORREF> Pixels(static_cast<const DWORD*>(Bits), static_cast<const DWORD*>(Bits) + W * H);
  // The fourth byte carries no colour, and left in it could make equal pixels compare as
  // different.
  for (COLORREF& C : Pixels) C &= 0xFFFFFF;
  SelectObject(Mem, Old);
  DeleteObject(Bitmap);
  DeleteDC(Mem);
  return Pixels;
}

std::vector<COLORREF> PaintedPixels(const RECT& R) {
  Settle();
  // The display may take the drawing a moment after the queue empties: two looks
  // a flush apart agree once it has.
  std::vector<COLORREF> Last = ScreenPixels(R);
  PumpUntil(
      [&] {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        std::vector<COLORREF> Now = ScreenPixels(R);
        // After the swap Last holds the newer look and Now the one before, so a timeout still
        // returns the latest pixels.
        std::swap(Now, Last);
        return Now == Last;
      },
      2000);
  return Last;
}

// Pumps until the screen agrees with what the window has drawn. On a timeout it returns the last
// screen copy without failing, and judging it is left to the caller.
std::vector<COLORREF> ClientAsShown(HWND Wnd, int TimeoutMs) {
  Settle(TimeoutMs);
  RECT R;
  GetClientRect(Wnd, &R);
  const RECT OnScreen = ScreenRectOf(Wnd, R);
  std::vector<COLORREF> Shown;
  PumpUntil(
      [&] {
        HDC Drawn = GetDC(Wnd);
        const std::vector<COLORREF> Painted = CopyPixels(Drawn, R);
        ReleaseDC(Wnd, Drawn);
        HDC Screen = GetDC(nullptr);
        Shown = CopyPixels(Screen, OnScreen);
        ReleaseDC(nullptr, Screen);
        return Shown == Painted;
      },
      TimeoutMs);
  return Shown;
}

int DifferingPixels(const std::vector<COLORREF>& A, const std::vector<COLORREF>& B) {
  int N = 0;
  // Compares up to the shorter length, so a difference in size does not show in the count.
  for (size_t I = 0; I < A.size() && I < B.size(); ++I) N += A[I] != B[I];
  return N;
}

// Returns the share of pixels, 0 to 1, that the screen shows as the window drew them; at 400 by
// 300 a share of 0.98 is 117600 pixels. An empty rectangle gives 0 and leaves Varied untouched.
double ShownAsPainted(HWND Wnd, const RECT& ScreenRect, bool* Varied) {
  RedrawWindow(Wnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  const int W = ScreenRect.right - ScreenRect.left, H = ScreenRect.bottom - ScreenRect.top;
  if (W <= 0 || H <= 0) return 0;
  POINT Origin{ScreenRect.left, ScreenRect.top};
  ScreenToClient(Wnd, &Origin);
  double Share = 0;
  // No pumping: callers look from inside the loops of message boxes and menus.
  // Painted windows reach the display when its driver flushes them, while the
  // thread waits; a busy machine may need a few waits.
  for (const DWORD Start = GetTickCount(); Share < 1 && GetTickCount() - Start < 3000;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    HDC WindowDC = GetDC(Wnd);
    // The window's DC counts from its client corner, the screen's from the screen's, so the same
    // area needs two rectangles.
    const std::vector<COLORREF> Painted = CopyPixels(WindowDC, RECT{Origin.x, Origin.y, Origin.x + W, Origin.y + H});
    ReleaseDC(Wnd, WindowDC);
    HDC Screen = GetDC(nullptr);
    const std::vector<COLORREF> Shown = CopyPixels(Screen, ScreenRect);
    ReleaseDC(nullptr, Screen);
    if (Varied) *Varied = std::any_of(Painted.begin(), Painted.end(), [&](COLORREF C) { return C != Painted[0]; });
    size_t Same = 0;
    for (size_t I = 0; I < Painted.size(); ++I) Same += Painted[I] == Shown[I];
    Share = static_cast<double>(Same) / static_cast<double>(Painted.size());
  }
  return Share;
}
