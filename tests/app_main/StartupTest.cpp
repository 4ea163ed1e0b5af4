// Start-up: stored settings or none, the Explorer verb, the command line, and the
// application message hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Drives.h"
#include "app/GlobalVars.h"
#include "app/LeftTakes.h"
#include "app/SplashForm.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/FileUtils.h"
#include "framework/Screen.h"
#include "framework/Timer.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"

namespace {

// Any failure to open counts as absent, a refused access as much as a missing key.
bool KeyExists(HKEY Root, const std::wstring& Path) {
  HKEY Key;
  if (RegOpenKeyExW(Root, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

// The verb hangs on the file type, not on the extension, so the path starts with what
// HKEY_CLASSES_ROOT holds as the default value of ".wav". Size goes in as bytes, not characters.
// If the query finds nothing, the zeroed buffer leaves the type part empty.
std::wstring WavVerbKey() {
  wchar_t Type[256] = {};
  LONG Size = sizeof Type;
  RegQueryValueW(HKEY_CLASSES_ROOT, L".wav", Type, &Size);
  return std::wstring(Type) + L"\\Shell\\Edit with Sonvelt\\command";
}

}  // namespace

TEST_F(MainFixture, FirstStartWritesTheDefaultsAndCentresTheWindow) {
  StartMain();
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0"));
  // The same integer division as the expected placement has to be met: an odd difference of 5
  // pixels gives a left edge of 2.
  EXPECT_EQ((Screen->GetWidth() - Main->GetWidth()) / 2, Main->GetLeft());
  EXPECT_EQ((Screen->GetHeight() - Main->GetHeight()) / 2, Main->GetTop());
  EXPECT_TRUE(Main->ActionShowCommandBar->GetChecked());
  EXPECT_TRUE(Main->ActionBarOntheLeft->GetChecked());
  EXPECT_FALSE(Main->ActionBarOntheRight->GetChecked());
  EXPECT_EQ(0, Main->GetMDIChildCount());
}

TEST_F(MainFixture, StoredSettingsAreUsedAndTheExplorerVerbFollowsThem) {
  // 0 comes first, then 1, so the verb has to be absent after one start and present after the
  // next. The bar setting is 0 in both passes, the opposite of the side a first start picks, so a
  // pass can't succeed on defaults.
  for (DWORD AddToExplorer : {0u, 1u}) {
    SCOPED_TRACE(AddToExplorer);
    WriteSettingDword("OP_AddToExplorer", AddToExplorer);
    WriteSettingDword("CommandBarOnTheLeft", 0);
    StartMain();
    EXPECT_EQ(AddToExplorer != 0, KeyExists(HKEY_CLASSES_ROOT, WavVerbKey()));
    EXPECT_FALSE(Main->ActionBarOntheLeft->GetChecked());
    EXPECT_TRUE(Main->ActionBarOntheRight->GetChecked());
    Free(Main);
    Main = nullptr;
  }
}

// Closed maximized, the window stores the bounds it had before: started again it
// comes up maximized and a restore gives it those bounds, not the whole screen.
TEST_F(MainFixture, AWindowClosedMaximizedIsRestoredToItsEarlierBoundsAfterARestart) {
  // Written as origin plus size: 120 + 820 gives a right edge of 940, 90 + 560 a bottom edge of
  // 650. The stored values are checked as width and height, the restored window by its edges.
  const RECT Normal{120, 90, 120 + 820, 90 + 560};
  StartMain();
  HWND W = Main->GetHandle();
  SetWindowPos(W, nullptr, Normal.left, Normal.top, Normal.right - Normal.left, Normal.bottom - Normal.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(W, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  ASSERT_TRUE(IsZoomed(W));
  // The settings are read below only after the close, since it is closing that stores them.
  CloseMain();

  HKEY Key;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Sonvelt\\2.0\\FormPos", 0, KEY_READ, &Key));
  // A missing value reads as 0. None of the values expected below is 0, so one that was not stored
  // fails its check.
  auto Stored = [&](const wchar_t* Name) {
    DWORD Value = 0, Size = sizeof Value;
    RegQueryValueExW(Key, Name, nullptr, nullptr, reinterpret_cast<BYTE*>(&Value), &Size);
    return static_cast<int>(Value);
  };
  EXPECT_EQ(Normal.left, Stored(L"x"));
  EXPECT_EQ(Normal.top, Stored(L"y"));
  EXPECT_EQ(Normal.right - Normal.left, Stored(L"width"));
  EXPECT_EQ(Normal.bottom - Normal.top, Stored(L"height"));
  EXPECT_EQ(1, Stored(L"maximized"));
  RegCloseKey(Key);

  StartMain();
  W = Main->GetHandle();
  EXPECT_TRUE(IsZoomed(W));
  // This window has not been at its normal size since the restart, so the bounds it restores to
  // can only come from the stored settings.
  SendMessageW(W, WM_SYSCOMMAND, SC_RESTORE, 0);
  Pump();
  RECT R;
  GetWindowRect(W, &R);
  EXPECT_FALSE(IsZoomed(W));
  EXPECT_EQ(Normal.left, R.left);
  EXPECT_EQ(Normal.top, R.top);
  EXPECT_EQ(Normal.right, R.right);
  EXPECT_EQ(Normal.bottom, R.bottom);
}

TEST_F(MainFixture, TheFirstArgumentOpensWhenItIsASupportedFile) {
  const std::string Wav = Folder + "take one.wav";
  WriteTestWav(Wav, 8000, 1, 800);
  const std::string Program = Folder + "tool.exe";
  // A sound file in content but not in name: the program case shows that the extension alone keeps
  // it from opening.
  WriteTestWav(Program, 8000, 1, 10);
  struct TCase {
    std::vector<std::string> Args;
    bool Opens;
  } Cases[] = {
      {{Wav, Program}, true},
      {{Folder}, false},
      {{Program}, false},
      {{Folder + "missing.wav"}, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Args.front());
    StartMain(C.Args);
    ASSERT_EQ(C.Opens ? 1 : 0, Main->GetMDIChildCount());
    if (C.Opens) {
      EXPECT_EQ(Wav, Main->ActiveFileName());
      EXPECT_EQ(Wav, Main->ActiveDocument()->GetCaption());
      EXPECT_EQ(800, Main->ActiveEditor()->GetLength());
      EXPECT_EQ(DocumentSaved, Main->ActiveEditor()->GetTag());
      EXPECT_EQ(Wav, Main->RecentFiles().at(0));
      EXPECT_EQ(Folder, GlobalVarsRecord->LastOpenDir);
    }
    // Each case needs a start of its own, so the fixture is torn down by hand. GoogleTest calls
    // TearDown once more after the body, so it has to bear a repeated call, with Main already
    // null.
    TearDown();
    Main = nullptr;
  }
}

// Left double clicks pass: the control's own double click selects the whole file.
TEST_F(MainFixture, TheHookTakesTheRightButtonOfTheActiveEditorOnly) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 4000);
  HWND Editor = Doc->AudioEditor->GetHandle();
  HWND Other = Doc->ScrollBarStart->GetHandle();
  // Handled means the hook keeps the message from the control, Pops that a popup menu is asked
  // for. The press is swallowed without a menu and the release brings it. Other lies in the same
  // document, so the hook has to go by the window and not by the document.
  struct TCase {
    HWND Wnd;
    UINT Msg;
    bool Handled, Pops;
  } Cases[] = {
      {Editor, WM_RBUTTONDOWN, true, false},    {Editor, WM_RBUTTONUP, true, true},
      {Editor, WM_LBUTTONDBLCLK, false, false}, {Editor, WM_LBUTTONDOWN, false, false},
      {Editor, WM_MOUSEMOVE, false, false},     {Other, WM_RBUTTONDOWN, false, false},
      {Other, WM_RBUTTONUP, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Msg);
    Main->Popups.clear();
    // The position in the message is 0, so the popup point compared below has to come from the
    // cursor itself.
    MSG M{C.Wnd, C.Msg, 0, 0};
    bool Handled = false;
    Main->AppMessageHook(M, Handled);
    EXPECT_EQ(C.Handled, Handled);
    ASSERT_EQ(C.Pops ? 1u : 0u, Main->Popups.size());
    if (C.Pops) {
      POINT P;
      GetCursorPos(&P);
      EXPECT_EQ(P.x, Main->Popups[0].x);
      EXPECT_EQ(P.y, Main->Popups[0].y);
    }
  }
  // Through the real queue: the control never hears of the right button.
  int RightDowns = 0;
  struct TCounter : TObject {
    int* Count;
    // The comparison adds 1 for the right button and 0 for another one.
    void Down(TObject*, TMouseButton B, TShiftState, int, int) { *Count += B == mbRight; }
  } Counter;
  Counter.Count = &RightDowns;
  Doc->AudioEditor->OnMouseDown = Bind(&Counter, &TCounter::Down);
  Main->Popups.clear();
  // Posted, not sent: a sent message goes straight to the window procedure and would miss the hook
  // in the message loop.
  PostMessageW(Editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  PostMessageW(Editor, WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
  Pump();
  EXPECT_EQ(0, RightDowns);
  EXPECT_EQ(1u, Main->Popups.size());
  // Counter is a local and the document outlives it, so the handler must be taken off before the
  // test returns.
  Doc->AudioEditor->OnMouseDown = nullptr;
}

TEST(SplashRegion, KeepsTheRunsOfPixelsThatAreNotTransparent) {
  const COLORREF M = RGB(255, 0, 255), X = RGB(10, 20, 30);
  // Row 0 has two runs, pixels 1 to 2 and pixel 4, with gaps at both edges. Row 1 has none, and
  // row 2 has a single run over the full width, which must be closed at the row's end without a
  // transparent pixel after it.
  const COLORREF Rows[3][6] = {{M, X, X, M, X, M}, {M, M, M, M, M, M}, {X, X, X, X, X, X}};
  TBitmap* Bitmap = TBitmap::Create();
  Bitmap->SetSize(6, 3);
  for (int Y = 0; Y < 3; ++Y)
    for (int Px = 0; Px < 6; ++Px) Bitmap->GetCanvas()->SetPixels(Px, Y, static_cast<TColor>(Rows[Y][Px]));
  HWND Wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 6, 3, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(3, BitmapToWindowRegion(Wnd, Bitmap, M));
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that already exists, hence the empty one made first. It
  // returns ERROR if the window has no region. Only this copy is deleted below, as the system owns
  // the one set on the window.
  ASSERT_NE(ERROR, GetWindowRgn(Wnd, Region));
  for (int Y = 0; Y < 3; ++Y)
    for (int Px = 0; Px < 6; ++Px) EXPECT_EQ(Rows[Y][Px] == X, PtInRegion(Region, Px, Y) != 0) << Px << "," << Y;
  DeleteObject(Region);
  DestroyWindow(Wnd);
  Free(Bitmap);
}

// A truncated file named on the command line opens while the splash still
// shows and is the active window, as it is at a real start: the box that says
// what is missing stays when the splash goes.
TEST_F(MainFixture, WhatATruncatedFileOnTheCommandLineLacksIsToldPastTheSplash) {
  const std::string Path = Folder + "cut.wav";
  WriteTestWav(Path, 8000, 1, 800);
  {
    HANDLE File = CreateFileW(Utf8ToWide(Path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, File);
    // The 44 byte header stays and still promises 800 frames, while 500 frames of one 16-bit
    // channel remain: 44 + 500 * 2 = 1044 bytes. The handle shares nothing, so it must be closed
    // before the start opens the file.
    SetFilePointer(File, 44 + 500 * 2, nullptr, FILE_BEGIN);
    SetEndOfFile(File);
    CloseHandle(File);
  }
  SplashFormInstance = TSplashForm::Create(nullptr);
  SplashFormInstance->Show();
  bool Lasted = false;
  // This runs while the box is up. It pumps messages until the splash timer has freed the splash,
  // and only then looks whether the box is still there.
  TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND Box) {
    PumpUntil([] { return SplashFormInstance == nullptr; }, 5000);
    Lasted = IsWindow(Box) && IsWindowVisible(Box);
  });
  StartMain({Path}, [&] {
    Main->RealQuestions = true;
    // Windows destroys an owned window with its owner. Making the splash active just before the
    // question sets up the bad case: a box owned by the active window would vanish with the
    // splash.
    Main->BeforeRealQuestion = [] {
      if (SplashFormInstance) SetActiveWindow(SplashFormInstance->GetHandle());
    };
  });
  // Both conditions are awaited, since the box is answered only after the splash has gone.
  EXPECT_TRUE(PumpUntil([] { return SplashFormInstance == nullptr && TSystemDialogAnswers::AllAnswered(); }, 10000));
  EXPECT_TRUE(Lasted) << "the box went with the splash";
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_NE(std::string::npos, TSystemDialogAnswers::Boxes()[0].Text.find("is truncated"));
  ASSERT_EQ(1, Main->GetMDIChildCount());
  EXPECT_EQ(500, Main->ActiveDocument()->AudioEditor->GetLength());
  TSystemDialogAnswers::Clear();
}

TEST_F(MainFixture, TheSplashGoesOnceTheMainWindowHasShown) {
  SplashFormInstance = TSplashForm::Create(nullptr);
  SplashFormInstance->Show();
  // Clicked away early, it is still freed by the timer.
  SplashFormInstance->ImageClick(nullptr);
  StartMain();
  EXPECT_TRUE(Main->TimerSplash->GetEnabled());
  // The wait watches the global pointer, so whatever frees the form must also null it. The timer
  // has to be off afterwards, as its one task is done.
  EXPECT_TRUE(PumpUntil([] { return SplashFormInstance == nullptr; }, 5000));
  EXPECT_FALSE(Main->TimerSplash->GetEnabled());
}

// What a run killed while it recorded left in the temporary folder goes at the
// next start: the files its writer grew under names only it gives, and a take
// it remembered that is still the file it wrote. A file another Sonvelt still
// records into stays, and so does every other program's file, however like
// ours its name: a Recording.wav nothing remembers, and one put in the place
// of a take remembered.
TEST_F(MainFixture, AStartRemovesTheTakesAKilledRunLeftAndNothingElse) {
  const std::string Temp = TempFolderOn(TempFolderDrive());
  ASSERT_TRUE(ForceDirectories(Temp));
  const std::string Left = Folder + "old temp\\Recording.wav", Replaced = Folder + "older temp\\Recording.wav";
  for (const std::string& Take : {Left, Replaced}) {
    ASSERT_TRUE(ForceDirectories(ExtractFilePath(Take)));
    WriteTestWav(Take, 8000, 1, 100);
    // Remembered after it is written, so that the record describes the finished file. The
    // replacement below then has the right path but is a different file.
    RememberTake(Take);
  }
  // Another program's file takes the second one's name.
  WriteTestWav(Folder + "theirs.wav", 8000, 1, 50);
  ASSERT_TRUE(
      MoveFileExW(Utf8ToWide(Folder + "theirs.wav").c_str(), Utf8ToWide(Replaced).c_str(), MOVEFILE_REPLACE_EXISTING));
  // The names to remove are "~Recording.wav.", digits and ".tmp", in upper or lower case.
  const std::vector<std::string> Ours = {"~Recording.wav.4242.tmp", "~RECORDING.WAV.77.tmp"};
  const std::string Held = "~Recording.wav.4243.tmp";
  // Held fits the pattern and stays only because it is open. The others each miss it: no number,
  // an empty one, letters among the digits, something after ".tmp", no tilde, or another base
  // name.
  std::vector<std::string> Kept = {Held,
                                   "Recording.wav",
                                   "Recording.wav.bak",
                                   "~Recording.wav.tmp",
                                   "~Recording.wav..tmp",
                                   "~Recording.wav.12ab.tmp",
                                   "~Recording.wav.4242.tmp.old",
                                   "Recording.wav.4242.tmp",
                                   "MyRecording.wav",
                                   "~Other.wav.4242.tmp"};
  for (const std::string& Name : Ours) WriteTestWav(Temp + Name, 8000, 1, 100);
  for (const std::string& Name : Kept) WriteTestWav(Temp + Name, 8000, 1, 100);
  // Open as a writer holds the file it grows: for itself alone.
  const HANDLE Writing = CreateFileW(Utf8ToWide(Temp + Held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, Writing);
  StartMain();
  // Held open across the whole start: with a share mode of 0, an attempt to delete the file fails
  // meanwhile. Closed now so that the clean-up below can remove it.
  CloseHandle(Writing);
  EXPECT_EQ(Temp, GlobalVarsRecord->TempFolder);
  std::vector<std::string> Found;
  TSearchRec Rec;
  // The names are gathered first and the files deleted once the search is closed. The comparison
  // is exact, so a file in the folder from elsewhere would fail it too. Both lists are sorted
  // because the search promises no order.
  for (int Error = FindFirst(Temp + "*", 0, Rec); Error == 0; Error = FindNext(Rec)) Found.push_back(Rec.Name);
  FindClose(Rec);
  for (const std::string& Name : Found) DeleteFile(Temp + Name);
  std::sort(Found.begin(), Found.end());
  std::sort(Kept.begin(), Kept.end());
  EXPECT_EQ(Kept, Found);
  EXPECT_FALSE(FileExists(Left));
  TWavHeader Theirs;
  ASSERT_TRUE(ReadWavHeader(Replaced, Theirs)) << "their file";
  // 50 frames of 2 bytes make 100. The take first written there had 100 frames, or 200 bytes, so
  // the size tells whose file survived.
  EXPECT_EQ(100u, Theirs.DataBytes);
}
