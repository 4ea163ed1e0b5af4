// The main window's commands by keyboard through real input: the menu bar walked
// with Alt or F10 and the arrows, the lists reached by their digits, the shortcuts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/MainActions.h"
#include "app/dialogs/EffectForm.h"
#include "framework/Menus.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/Bars.h"
#include "suite/navbar/NavBar.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

const char* const MenuNames[] = {"dxBarSubItemFile",    "dxBarSubItemEdit",   "dxBarSubItemEffects",
                                 "dxBarSubItemControl", "dxBarSubItemTools",  "dxBarSubItemBookmark",
                                 "dxBarSubItemView",    "dxBarSubItemWindow", "dxBarSubItemHelp"};

// The menu bar entry the keyboard has selected; null when the bar is not active.
TdxBarItem* SelectedMenuBarItem(TMainForm* Main) {
  TCustomdxBarControl* C = Main->BarManager->MainMenuBarControl();
  TdxBarItemLink* L = C && C->IsActive() ? C->GetSelectedLink() : nullptr;
  return L ? L->GetItem() : nullptr;
}

TdxBarItem* Named(TMainForm* Main, const char* Name) { return dynamic_cast<TdxBarItem*>(Main->FindComponent(Name)); }

}  // namespace

// Alt (and F10) makes the menu bar active, the first key selects its first entry,
// Right walks the entries, Down
// opens a menu and Right then walks the open menus one after the other, Left goes
// back; Esc closes the menu and leaves the bar. Enter runs a command of a nested menu.
TEST_F(MainFixture, AltOrF10ThenTheArrowsWalkEveryMenuAndEnterRunsACommand) {
  StartMain();
  NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  for (WORD MenuKey : {WORD(VK_MENU), WORD(VK_F10)}) {
    SCOPED_TRACE(MenuKey == VK_MENU ? "Alt" : "F10");
    Tap(MenuKey);
    TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
    ASSERT_TRUE(PumpUntil([&] { return Bar->IsActive(); }, 3000));
    EXPECT_EQ(nullptr, Bar->GetSelectedLink()) << "the bar is active with no entry selected";
    Tap(VK_RIGHT);  // the first key selects the first entry
    for (const char* Name : MenuNames) {
      SCOPED_TRACE(Name);
      EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Named(Main, Name); }, 3000));
      EXPECT_FALSE(BarMenuShowing(Main, Name));
      Tap(VK_RIGHT);
    }
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Named(Main, MenuNames[0]); }, 3000))
        << "Right from the last entry wraps to the first";
    Tap(VK_DOWN);
    for (const char* Name : MenuNames) {
      SCOPED_TRACE(Name);
      EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, Name); }, 3000));
      if (std::string(Name) == "dxBarSubItemView") {
        // Its first entry is a nested menu: Right opens that first.
        Tap(VK_RIGHT);
        EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemCommandBar"); }, 3000));
      }
      Tap(VK_RIGHT);
      EXPECT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, Name); }, 3000));
    }
    EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, MenuNames[0]); }, 3000));
    Tap(VK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, MenuNames[8]); }, 3000)) << "Left goes back";
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, MenuNames[8]); }, 3000));
    EXPECT_EQ(Named(Main, MenuNames[8]), SelectedMenuBarItem(Main)) << "Esc leaves the entry selected";
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == nullptr; }, 3000));
  }

  // View > Command bar > Show Command Bar by Alt+V (its first entry selected), Right
  // and Enter.
  ASSERT_TRUE(Main->dxNavBar->GetVisible());
  SendKey(VK_MENU, true), Tap('V'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemView"); }, 3000));
  Tap(VK_RIGHT);
  EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemCommandBar"); }, 3000));
  Tap(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return !Main->dxNavBar->GetVisible(); }, 3000));
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemView"));
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemCommandBar"));
}

// Alt+F shows the recent files in place as numbered entries, newest first; the
// entry's digit opens that file, which then comes first.
TEST_F(MainFixture, AltFThenADigitOpensARecentFile) {
  StartMain();
  std::filesystem::create_directories(Utf8ToWide(Folder));
  const std::string A = Folder + "a.wav", B = Folder + "Rock & Roll.wav";
  WriteTestWav(A, 8000, 1, 100);
  WriteTestWav(B, 8000, 1, 100);
  const std::string Short = "C:\\R&B.wav";  // short enough to show whole
  Main->AddRecentFile(Short);
  for (const std::string& Path : {A, B}) {
    TChildForm* Doc = Open(Path);
    Doc->AudioEditor->SetTag(DocumentSaved);
    Doc->Close();
    Pump();
  }
  ASSERT_EQ(0, Main->GetMDIChildCount());
  SetForegroundWindow(Main->GetHandle());
  Pump();
  SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  TdxBarItemLinks* Links = Named(Main, "dxBarSubItemFile")->GetItemLinks();
  std::vector<std::string> Entries, Shown;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    std::string Caption = Links->GetShownLink(I)->GetItem()->GetCaption();
    if (Caption.size() > 3 && Caption[0] == '&' && Caption[2] == ' ') {
      Entries.push_back(Caption.substr(0, 3));
      Shown.push_back(StripHotkey(Caption));
    }
  }
  // Long paths are cut short in the menu, so only the numbers are compared; the
  // short one shows whole, its '&' as it is.
  EXPECT_EQ((std::vector<std::string>{"&1 ", "&2 ", "&3 "}), Entries);
  ASSERT_EQ(3u, Shown.size());
  EXPECT_EQ("3 " + Short, Shown[2]);
  SaveScreenshot("main-menu-file-recent");
  Tap('2');
  EXPECT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 3000));
  EXPECT_EQ(A, Main->ActiveFileName());
  EXPECT_EQ((std::vector<std::string>{A, B, Short}), Main->RecentFiles());
}

// Every shortcut of the command table, pressed through real input, runs its command
// exactly once and no other, though both the action list and the bar manager's
// items know it: with no document, with the focus on a document's waveform and on
// its scroll bar (where it lands when a document opens).
TEST_F(MainFixture, EachShortcutRunsItsCommandOnceFromEveryFocus) {
  struct TRow {
    TAction* TMainForm::*Action;
    const char* Keys;
  };
  const TRow Rows[] = {
#define SONVELT_SHORTCUT_ROW(Name, Caption, Keys, Category, Pictured) {&TMainForm::Action##Name, Keys},
      SONVELT_MAIN_ACTIONS(SONVELT_SHORTCUT_ROW)
#undef SONVELT_SHORTCUT_ROW
  };
  StartMain();
  TActionRunCounter Counter;
  struct TFocus {
    const char* Name;
    std::function<void()> Place;
  };
  TChildForm* Doc = nullptr;
  const TFocus Focuses[] = {
      {"no document", [&] {}},
      {"the waveform",
       [&] {
         Doc = NewDocument(8000, 1, 8000);
         Doc->AudioEditor->SetFocus();
       }},
      {"the scroll bar", [&] { Doc->ScrollBarStart->SetFocus(); }},
  };
  for (const TFocus& Focus : Focuses) {
    SCOPED_TRACE(Focus.Name);
    Focus.Place();
    SetForegroundWindow(Main->GetHandle());
    Pump();
    const HWND Focused = GetFocus();
    for (const TRow& Row : Rows) {
      if (!*Row.Keys) continue;
      TAction* A = Main->*Row.Action;
      SCOPED_TRACE(A->GetName() + " " + Row.Keys);
      ASSERT_EQ(TextToShortCut(Row.Keys), A->GetShortCut());
      Counter.Offer(A);
      SendChord(A->GetShortCut());
      PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
      Settle();  // a second run would be done by now
      EXPECT_EQ((std::map<TBasicAction*, int>{{A, 1}}), Counter.Runs);
      EXPECT_EQ(Focused, GetFocus());
    }
  }
}

// Esc in a nested menu closes only that menu and leaves its entry selected in the
// menu around it; Enter on a menu entry runs its command once and closes the chain.
TEST_F(MainFixture, EscClosesOnlyTheInnerMenuAndEnterRunsTheSelectedEntryOnce) {
  StartMain();
  NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  SendKey(VK_MENU, true), Tap('V'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemView"); }, 3000));
  Tap(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemCommandBar"); }, 3000));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, "dxBarSubItemCommandBar"); }, 3000));
  Settle();  // a chain closing whole would be gone now
  EXPECT_TRUE(BarMenuShowing(Main, "dxBarSubItemView"));
  TCustomdxBarControl* View = Named(Main, "dxBarSubItemView")->GetItemLinks()->GetBarControl();
  TdxBarItemLink* InView = View ? View->GetSelectedLink() : nullptr;
  EXPECT_EQ(Named(Main, "dxBarSubItemCommandBar"), InView ? InView->GetItem() : nullptr);
  Tap(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, "dxBarSubItemView"); }, 3000));
  EXPECT_EQ(Named(Main, "dxBarSubItemView"), SelectedMenuBarItem(Main));
  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == nullptr; }, 3000));

  TActionRunCounter Counter;
  SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  TCustomdxBarControl* File = Named(Main, "dxBarSubItemFile")->GetItemLinks()->GetBarControl();
  TdxBarItemLink* Entry = File ? File->GetSelectedLink() : nullptr;
  ASSERT_TRUE(Entry && Entry->GetItem()) << "Alt+F selects the first entry";
  auto* A = dynamic_cast<TCustomAction*>(Entry->GetItem()->GetAction());
  ASSERT_TRUE(A);
  Counter.Offer(A);
  Tap(VK_RETURN);
  PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
  Settle();  // a second run would be done by now
  EXPECT_EQ((std::map<TBasicAction*, int>{{A, 1}}), Counter.Runs);
  EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemFile"));
  EXPECT_EQ(nullptr, SelectedMenuBarItem(Main));
}

// The main window's menus put the entries a user works with first and keep the
// rest behind the expand button. Once File is expanded (Ctrl+Down), Right shows
// Edit expanded too, and Left File again, until the menus close.
TEST_F(MainFixture, AnExpandedMenuShowsTheNextMenusExpanded) {
  StartMain();
  SetForegroundWindow(Main->GetHandle());
  Pump();
  auto LinksOf = [&](const char* Name) { return Named(Main, Name)->GetItemLinks(); };
  auto Expanded = [&](const char* Name) {
    TdxBarItemLinks* L = LinksOf(Name);
    return L->ShownLinkCount() == L->EligibleLinkCount();
  };
  // Two entries of each menu were used, the others never.
  for (const char* Name : {"dxBarSubItemFile", "dxBarSubItemEdit"}) {
    TdxBarItemLinks* L = LinksOf(Name);
    ASSERT_GT(L->GetCount(), 3) << Name;
    for (int I : {1, 0}) {
      L->GetLink(I)->SetUseCount(100);
      L->MoveInRecentList(L->GetLink(I), 0);
    }
  }
  SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  EXPECT_FALSE(Expanded("dxBarSubItemFile")) << "the menu opens with the entries in use only";
  SendKey(VK_CONTROL, true), Tap(VK_DOWN), SendKey(VK_CONTROL, false);
  EXPECT_TRUE(PumpUntil([&] { return Expanded("dxBarSubItemFile"); }, 3000));
  Tap(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
  EXPECT_TRUE(Expanded("dxBarSubItemEdit")) << "Right showed Edit collapsed";
  SaveScreenshot("main_menu_edit_expanded");
  Tap(VK_LEFT);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  EXPECT_TRUE(Expanded("dxBarSubItemFile"));
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == nullptr; }, 3000));
  // A new chain of menus starts collapsed.
  SendKey(VK_MENU, true), Tap('F'), SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  EXPECT_FALSE(Expanded("dxBarSubItemFile"));
  Tap(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
  EXPECT_FALSE(Expanded("dxBarSubItemEdit"));
  Tap(VK_ESCAPE);
  Tap(VK_ESCAPE);
  PumpUntil([&] { return SelectedMenuBarItem(Main) == nullptr; }, 3000);
}

namespace {

// The two roads keys take in these tests: SendInput as the other tests send them,
// and as a keyboard delivers them (scan codes, extended bits, a held key repeating).
struct TKeyRoad {
  const char* Name;
  void (*Send)(WORD Key, bool Down, int Repeats);
  void Tap(WORD Key) const {
    Send(Key, true, 0);
    Send(Key, false, 0);
  }
  // Key pressed with Alt held.
  void AltTap(WORD Key) const {
    Send(VK_MENU, true, 0);
    Tap(Key);
    Send(VK_MENU, false, 0);
  }
};

const TKeyRoad KeyRoads[] = {
    {"SendInput",
     [](WORD Key, bool Down, int Repeats) {
       for (int I = 0; I <= (Down ? Repeats : 0); ++I) SendKey(Key, Down);
     }},
    {"keyboard", [](WORD Key, bool Down, int Repeats) { SendKeyboardKey(Key, Down, Repeats); }},
};

// Notes whether the system's own menu loop ran, and ends it, as it would hold the
// test (it waits for keys).
class TSystemMenuWatch {
public:
  TSystemMenuWatch() { FTimer = SetTimer(nullptr, 0, 10, &Tick); }
  ~TSystemMenuWatch() { KillTimer(nullptr, FTimer); }
  static inline bool Seen = false;

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    if (!GetGUIThreadInfo(GetCurrentThreadId(), &Info) || !(Info.flags & GUI_INMENUMODE)) return;
    Seen = true;
    EndMenu();
  }
  UINT_PTR FTimer;
};

bool MenuBarActive(TMainForm* Main) {
  TCustomdxBarControl* C = Main->BarManager->MainMenuBarControl();
  return C && C->IsActive();
}

// The screen rectangle of the menu bar's entry for Item.
RECT MenuBarEntryRect(TMainForm* Main, TdxBarItem* Item) {
  TCustomdxBarControl* Bar = Main->BarManager->MainMenuBarControl();
  TdxBarItemLinks* Links = Bar->GetItemLinks();
  for (int I = 0; I < Links->ShownLinkCount(); ++I)
    if (Links->GetShownLink(I)->GetItem() == Item) {
      RECT R = Links->GetShownLink(I)->GetItemRect();
      MapWindowPoints(Bar->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
      return R;
    }
  return RECT{};
}

}  // namespace

// F10 or Alt alone enters the menu bar, and the arrow that then selects an entry
// shows it selected; the same key again leaves the bar for good, even when its
// release comes after (F10 entered it again, Alt's release started the system's
// menu loop, whose menu took the next Down). Alt+E, shared by Edit and Effects,
// selects Edit, E alone moves on to Effects and back, and Down opens the menu
// selected, not the system menu. Each through both roads keys take.
TEST_F(MainFixture, MenuKeysEnterTheMenuBarVisiblyAndLeaveItWholly) {
  StartMain();
  NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});  // no hot tracking
  Pump();
  TdxBarItem* File = Named(Main, "dxBarSubItemFile");
  TdxBarItem* Edit = Named(Main, "dxBarSubItemEdit");
  TdxBarItem* Effects = Named(Main, "dxBarSubItemEffects");
  TSystemMenuWatch Watch;
  for (const TKeyRoad& Road : KeyRoads) {
    SCOPED_TRACE(Road.Name);
    TSystemMenuWatch::Seen = false;
    for (WORD MenuKey : {WORD(VK_F10), WORD(VK_MENU)}) {
      SCOPED_TRACE(MenuKey == VK_MENU ? "Alt" : "F10");
      const RECT FileRect = MenuBarEntryRect(Main, File);
      const std::vector<COLORREF> Resting = PaintedPixels(FileRect);
      // Held a while, as a hand holds it.
      Road.Send(MenuKey, true, 3);
      Road.Send(MenuKey, false, 0);
      ASSERT_TRUE(PumpUntil([&] { return MenuBarActive(Main); }, 3000));
      Road.Tap(VK_DOWN);
      ASSERT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == File; }, 3000));
      EXPECT_GT(DifferingPixels(Resting, PaintedPixels(FileRect)), 0) << "the selected entry looks as it did";
      Road.Tap(MenuKey);
      EXPECT_TRUE(PumpUntil([&] { return !MenuBarActive(Main); }, 3000));
      Settle();  // the release would have entered the bar again by now
      EXPECT_FALSE(MenuBarActive(Main));
      EXPECT_EQ(0, DifferingPixels(Resting, PaintedPixels(FileRect))) << "the entry stays drawn selected";
    }
    // Entered and left at once; the Down after it is the document's.
    Road.Tap(VK_MENU);
    ASSERT_TRUE(PumpUntil([&] { return MenuBarActive(Main); }, 3000));
    Road.Tap(VK_MENU);
    Road.Tap(VK_DOWN);
    Settle();
    EXPECT_FALSE(MenuBarActive(Main));
    EXPECT_FALSE(TSystemMenuWatch::Seen) << "Down opened the system menu";

    Road.AltTap('E');
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Edit; }, 3000));
    EXPECT_FALSE(BarMenuShowing(Main, "dxBarSubItemEdit")) << "a shared access key only selects";
    Road.Tap('E');
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Effects; }, 3000));
    Road.Tap('E');
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Edit; }, 3000));
    Road.AltTap('E');  // Alt leaves the bar, Alt+E comes back to Edit
    EXPECT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Edit; }, 3000));
    Road.Tap(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
    Settle();
    EXPECT_FALSE(TSystemMenuWatch::Seen) << "Alt's release started the system's menu loop";
    Road.Tap(VK_ESCAPE);
    Road.Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !MenuBarActive(Main); }, 3000));
  }
}

// Enter on a menu entry that opens a dialog shows the dialog: the key that chose
// the entry does not reach it (it took the dialog's default button unseen). The
// document changes only with the dialog's OK.
TEST_F(MainFixture, EnterOnAMenuEntryOpensItsDialogWithoutAnsweringIt) {
  StartMain();
  const std::string Path = Folder + "quiet.wav";
  std::filesystem::create_directories(Utf8ToWide(Folder));
  WriteConstantWav(Path, 8000, 1, 800, 1000);
  TChildForm* Doc = Open(Path);
  SetForegroundWindow(Main->GetHandle());
  Pump();
  GlobalVarsRecord->DefAmplify = 200;
  for (const TKeyRoad& Road : KeyRoads) {
    SCOPED_TRACE(Road.Name);
    const int Before = DocSample(Doc->AudioEditor, 400);
    bool Shown = false;
    TModalAnswers::Add("TAmplifyForm", [&](TCustomForm* F) {
      Shown = true;
      EXPECT_EQ(Before, DocSample(Doc->AudioEditor, 400)) << "amplified before OK";
      SaveScreenshot(std::string("main-amplify-after-down-enter-") + Road.Name);
      ClickButton(static_cast<TEffectForm*>(F)->ButtonOK);
    });
    // Effects is the third entry: the first key selects File.
    Road.Tap(VK_F10);
    for (int I = 0; I < 3; ++I) Road.Tap(VK_RIGHT);
    Road.Tap(VK_DOWN);  // opens Effects on its first entry, Amplify
    ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEffects"); }, 3000));
    Road.Tap(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return Shown && TModalAnswers::AllAnswered(); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return DocSample(Doc->AudioEditor, 400) == 2 * Before; }, 5000));

    // About is the last entry of the last menu: Left from the first wraps round.
    bool AboutShown = false;
    TModalAnswers::Add("TAboutForm", [&](TCustomForm* F) {
      AboutShown = true;
      F->SetModalResult(mrOk);
    });
    Road.Tap(VK_F10);
    Road.Tap(VK_RIGHT);
    Road.Tap(VK_LEFT);
    Road.Tap(VK_DOWN);
    Road.Tap(VK_UP);
    Road.Tap(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return AboutShown && TModalAnswers::AllAnswered(); }, 5000));
    TModalAnswers::Clear();
    Pump();
  }
}

// After a tap of Alt or F10 the menu bar's access keys work as on any window: a
// unique one opens its menu at once, and Enter or Space opens the menu of the
// selected entry. Each through both roads keys take.
TEST_F(MainFixture, AfterAltOrF10AnAccessKeyEnterOrSpaceOpensTheMenu) {
  StartMain();
  NewDocument(8000, 1, 8000);
  SetForegroundWindow(Main->GetHandle());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});  // no hot tracking
  Pump();
  TdxBarItem* Edit = Named(Main, "dxBarSubItemEdit");
  for (const TKeyRoad& Road : KeyRoads) {
    for (WORD MenuKey : {WORD(VK_F10), WORD(VK_MENU)}) {
      SCOPED_TRACE(std::string(Road.Name) + (MenuKey == VK_MENU ? " Alt" : " F10"));
      Road.Tap(MenuKey);
      ASSERT_TRUE(PumpUntil([&] { return MenuBarActive(Main); }, 3000));
      Road.Tap('F');
      EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000)) << "F";
      Road.Tap(VK_ESCAPE);
      Road.Tap(VK_ESCAPE);
      ASSERT_TRUE(PumpUntil([&] { return !MenuBarActive(Main); }, 3000));
      for (WORD Key : {WORD(VK_RETURN), WORD(VK_SPACE)}) {
        SCOPED_TRACE(Key == VK_RETURN ? "Enter" : "Space");
        Road.Tap(MenuKey);
        ASSERT_TRUE(PumpUntil([&] { return MenuBarActive(Main); }, 3000));
        Road.Tap(VK_RIGHT);
        Road.Tap(VK_RIGHT);
        ASSERT_TRUE(PumpUntil([&] { return SelectedMenuBarItem(Main) == Edit; }, 3000));
        Road.Tap(Key);
        EXPECT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
        Road.Tap(VK_ESCAPE);
        Road.Tap(VK_ESCAPE);
        ASSERT_TRUE(PumpUntil([&] { return !MenuBarActive(Main); }, 3000));
      }
    }
  }
}
