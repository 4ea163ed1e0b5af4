// The main window's open menus and toolbar popups against the program's modal
// windows, other programs and the keys, through real clicks and keys: a message
// box of any kind, a file dialog or a modal form, shown while one is open, closes
// it before it shows, and so does another program's window coming to the front,
// so that a click where it was runs nothing; a closing document takes the popups
// and the keyboard's use of the bars with it; while a menu or popup is open, the
// keys are its own (none reaches the document, an access letter runs its entry at
// once), but for help and the document switch, which close it and do their work;
// and a click on the toolbar under a mark's popup closes the popup.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/document/TAudioEditor2.h"
#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "framework/Image.h"
#include "framework/Screen.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarDesignController.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarNavigation.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/Bars.h"
#include "suite/common/WindowUtils.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"
#include "tests/support/Screenshot.h"

namespace {

// A menu or popup of the bars on screen: a top-level bar window that shows.
bool AnyBarPopupShowing() {
  for (TCustomdxBarControl* W : LiveBarControls())
    if (W->HandleAllocated() && IsWindowVisible(W->GetHandle()) &&
        !(GetWindowLongPtrW(W->GetHandle(), GWL_STYLE) & WS_CHILD))
      return true;
  return false;
}

// The open popup's entry to click: one that runs a command, with its accelerator.
struct TEntry {
  RECT Rect{0, 0, 0, 0};
  TBasicAction* Action = nullptr;
  WORD Letter = 0;
};

WORD AcceleratorOf(const std::string& Caption) {
  size_t At = Caption.find('&');
  if (At == std::string::npos || At + 1 >= Caption.size()) return 0;
  return static_cast<WORD>(toupper(static_cast<unsigned char>(Caption[At + 1])));
}

// The last entry of W that runs an enabled command and whose accelerator no other
// entry of W shares.
TEntry EntryOf(TCustomdxBarControl* W) {
  TEntry E;
  TdxBarItemLinks* Links = W ? W->GetItemLinks() : nullptr;
  std::map<WORD, int> Uses;
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I)
    if (TdxBarItem* Item = Links->GetShownLink(I)->GetItem()) ++Uses[AcceleratorOf(Item->GetCaption())];
  for (int I = 0; Links && I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    TdxBarItem* Item = L->GetItem();
    auto* A = Item ? dynamic_cast<TCustomAction*>(Item->GetAction()) : nullptr;
    WORD Letter = Item ? AcceleratorOf(Item->GetCaption()) : 0;
    if (!A || !A->GetEnabled() || !L->GetControl() || !Letter || Uses[Letter] != 1) continue;
    E.Rect = W->ItemScreenRect(L->GetControl());
    E.Action = A;
    E.Letter = Letter;
  }
  return E;
}

// One-shot steps run from a timer, also inside the modal loops they start.
struct TLater {
  static inline std::function<void()> Step;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    auto Run = std::move(Step);
    Step = nullptr;
    if (Run) Run();
  }
  static void After(int Ms, std::function<void()> Run) {
    Step = std::move(Run);
    SetTimer(nullptr, 0, Ms, &Tick);
  }
};

// Repeats Check from a timer until it answers true.
struct TPoll {
  static inline std::function<bool()> Check;
  static inline UINT_PTR Timer = 0;
  static inline bool Running = false;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // A check pumps messages (a click): the ticks meanwhile wait for it.
    if (!Check || Running) return;
    Running = true;
    auto Now = Check;
    bool Done = Now();
    Running = false;
    if (Done && Timer) {
      Check = nullptr;
      KillTimer(nullptr, Timer);
      Timer = 0;
    }
  }
  static void Start(std::function<bool()> Run) {
    Check = std::move(Run);
    if (!Timer) Timer = SetTimer(nullptr, 0, 30, &Tick);
  }
  static void Stop() {
    Check = nullptr;
    if (Timer) KillTimer(nullptr, Timer);
    Timer = 0;
  }
};

HWND ShownBox() {
  return ShownSystemDialog([](HWND W) { return GetDlgItem(W, 0xFFFF) != nullptr; });
}
TCustomForm* ShownModalForm() {
  TCustomForm* F = Screen->GetActiveForm();
  return F && F->GetFormState().Contains(fsModal) && IsWindowVisible(F->GetHandle()) ? F : nullptr;
}

enum TOpener { QuickMarkByClick, ToolbarMarkByKeys, MenuByClick, ContextMenu };
const char* OpenerName(TOpener O) {
  static const char* Names[] = {"the Quick bar's mark by a click", "the toolbar's mark by keys",
                                "the File menu by a click", "the time display's context menu"};
  return Names[O];
}

struct OpenPopups : MainFixture {
  TChildForm* Doc = nullptr;
  void SetUp() override {
    MainFixture::SetUp();
    StartMain();
    ShowWindow(Main->GetHandle(), SW_RESTORE);
    // Narrow: both toolbars are cut short and show their marks.
    SetWindowPos(Main->GetHandle(), nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    Doc = NewDocument(8000, 1, 8000);
    SetForegroundWindow(Main->GetHandle());
    Pump();
    Settle();
  }
  void TearDown() override {
    TPoll::Stop();
    TLater::Step = nullptr;
    for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
    Pump();
    MainFixture::TearDown();
  }
  TdxBarControl* Toolbar(const char* Caption) {
    TdxBar* Bar = Main->BarManager->BarByCaption(Caption);
    return Bar ? dynamic_cast<TdxBarControl*>(Bar->GetBarControl()) : nullptr;
  }
  // Opens the popup; Opened runs once it shows (inside its own loop for the
  // context menu, which returns when it has closed).
  void Open(TOpener How, const std::function<void(TCustomdxBarControl*)>& Opened) {
    auto WhenShown = [Opened](std::function<TCustomdxBarControl*()> Find) {
      TPoll::Start([Opened, Find] {
        TCustomdxBarControl* W = Find();
        if (!W || !W->HandleAllocated() || !IsWindowVisible(W->GetHandle())) return false;
        Opened(W);
        return true;
      });
    };
    switch (How) {
      case QuickMarkByClick: {
        TdxBarControl* Quick = Toolbar("Quick");
        ASSERT_TRUE(Quick && Quick->HasMark());
        WhenShown([Quick] { return Quick->GetQuickPopup(); });
        ClickAt(CentreOf(Quick->MarkScreenRect()));
        break;
      }
      case ToolbarMarkByKeys: {
        TdxBarControl* Tools = Toolbar("Toolbar");
        ASSERT_TRUE(Tools && Tools->HasMark());
        WhenShown([Tools] { return Tools->GetQuickPopup(); });
        // F10 enters the menu bar; Tab walks on, over the toolbar, to its mark; Enter
        // opens it.
        TdxBarNavigationController* Nav = BarNavigationControllerInstance();
        Tap(VK_F10);
        Pump();
        for (int I = 0; I < 60 && Nav->CurrentSelectedObject() != Tools->GetMarkAccessibilityHelper(); ++I) {
          Tap(VK_TAB);
          Pump();
        }
        ASSERT_EQ(Tools->GetMarkAccessibilityHelper(), Nav->CurrentSelectedObject()) << "Tab never reached the mark";
        Tap(VK_RETURN);
        Pump();
        break;
      }
      case MenuByClick: {
        auto* File = dynamic_cast<TdxBarItem*>(Main->FindComponent("dxBarSubItemFile"));
        const RECT Title = BarMenuTitleRect(Main, "dxBarSubItemFile");
        ASSERT_FALSE(IsRectEmpty(&Title));
        WhenShown([File] { return File->GetItemLinks()->GetBarControl(); });
        ClickAt(CentreOf(Title));
        break;
      }
      case ContextMenu: {
        WhenShown([] { return TopActiveBarControl(); });
        TControl* Time = Main->ImageStart;
        ClickAt(Time->ClientToScreen(POINT{Time->GetWidth() / 2, Time->GetHeight() / 2}), true);
        break;
      }
    }
    PumpUntil([] { return !TPoll::Check; }, 3000);
  }
};

enum TRoad { AppBox, MessageDlgBox, ShowMessageBox, FileDialog, ModalForm, DocumentCloses, AnotherProgram };
const char* RoadName(TRoad R) {
  static const char* Names[] = {"the application's box",
                                "MessageDlg",
                                "ShowMessage",
                                "the open dialog",
                                "a modal form",
                                "the document closing",
                                "another program's window coming to the front"};
  return Names[R];
}

}  // namespace

// Each popup open, a modal window shows from a timer, the document closes, or
// another program's window comes to the front: the popup, and the keyboard's use
// of the bars, are gone while it is up, and a click where the popup's entry was
// runs nothing, then or after the window closed. (The popups stayed drawn and live
// above the boxes and dialogs and the other program, and ran their commands on the
// document asked about; keyboard mode outlived the document it was for.)
TEST_F(OpenPopups, AModalWindowOrAClosingDocumentClosesEveryOpenPopupFirst) {
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  for (TOpener How : {QuickMarkByClick, ToolbarMarkByKeys, MenuByClick, ContextMenu})
    for (TRoad Road : {AppBox, MessageDlgBox, ShowMessageBox, FileDialog, ModalForm, DocumentCloses, AnotherProgram}) {
      SCOPED_TRACE(std::string(OpenerName(How)) + ", then " + RoadName(Road));
      if (!Main->ActiveDocument()) Doc = NewDocument(8000, 1, 8000);
      SetForegroundWindow(Main->GetHandle());
      Pump();
      TEntry Entry;
      bool ShownWhileUp = true, Finished = false;
      std::function<void()> Inside = [&] {
        ShownWhileUp = AnyBarPopupShowing() || TopActiveBarControl() != nullptr ||
                       Nav->CurrentSelectedObject() != nullptr || Nav->IsKeyTipsActive();
        if (How == QuickMarkByClick && Road == AppBox) SaveScreenshot("popup-gone-under-a-box");
        ClickAt(CentreOf(Entry.Rect));
        Settle();
      };
      Open(How, [&](TCustomdxBarControl* W) {
        Entry = EntryOf(W);
        if (!Entry.Action) {
          Finished = true;
          return;
        }
        Counter.Offer(static_cast<TCustomAction*>(Entry.Action));
        TLater::After(50, [&] {
          switch (Road) {
            case AppBox:
            case MessageDlgBox:
            case ShowMessageBox:
              TPoll::Start([&] {
                HWND Box = ShownBox();
                if (!Box) return false;
                Inside();
                PostMessageW(Box, WM_COMMAND, IDOK, 0);
                return true;
              });
              if (Road == AppBox) Application->MessageBox("A question", "", MB_OKCANCEL);
              if (Road == MessageDlgBox) MessageDlg("A question", mtConfirmation, mbOKCancel);
              if (Road == ShowMessageBox) ShowMessage("A message");
              break;
            case FileDialog: {
              TPoll::Start([&] {
                HWND Dialog = ShownFileDialog();
                if (!Dialog) return false;
                Inside();
                PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
                return true;
              });
              TOwned<TOpenDialog> Dialog(Construct<TOpenDialog>(Main));
              Dialog->Execute();
              break;
            }
            case ModalForm: {
              TPoll::Start([&] {
                TCustomForm* F = ShownModalForm();
                if (!F) return false;
                Inside();
                F->SetModalResult(mrCancel);
                return true;
              });
              TOwned<TForm> Form(Construct<TForm>(Main));
              Form->SetBounds(500, 400, 200, 120);
              Form->ShowModal();
              break;
            }
            case DocumentCloses:
              Free(Main->ActiveDocument());
              Inside();
              break;
            case AnotherProgram: {
              {
                const TOtherProgram Other;
                if (Other.InFront()) Inside();
              }
              SetForegroundWindow(Main->GetHandle());
              break;
            }
          }
          // Whatever stayed open is closed, for the popup's own loop to end.
          for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
          Finished = true;
        });
      });
      ASSERT_TRUE(PumpUntil([&] { return Finished; }, 8000));
      Settle();
      ASSERT_TRUE(Entry.Action) << "the popup offers no command";
      EXPECT_FALSE(ShownWhileUp) << "a popup or the keyboard's use of the bars stayed while the window was up";
      EXPECT_TRUE(Counter.Runs.empty()) << "the click where the popup was ran " << Counter.Runs.size() << " command(s)";
      EXPECT_FALSE(AnyBarPopupShowing());
      TPoll::Stop();
    }
}

// Each popup open, each key: none reaches the document (nothing is deleted,
// selected, undone or played, and Ctrl+Tab, which cycles the bars, leaves the same
// document active); an access letter runs the popup's own entry at once; help (F1)
// closes the popup and shows the help, leaving no bar window with the keys nor the
// toolbar's mark pressed. Ctrl+Tab and Ctrl+Shift+Tab close a menu or a mark's
// popup and give the keys to the toolbar after (before) the one it belongs to, the
// menu bar's for a menu, with its first button lit; the context menu, which no
// toolbar holds, stays open. (A mark's popup opened by a click left the keys to the
// document: Delete erased it; F1 showed no help. Ctrl+Tab in a menu walked down the
// menu.)
TEST_F(OpenPopups, WhileAPopupIsOpenTheKeysAreItsOwn) {
  TChildForm* Other = NewDocument(8000, 1, 4000);
  Doc = NewDocument(8000, 1, 8000);
  TAudioEditor2* E = Doc->AudioEditor;
  ASSERT_EQ(Doc, Main->ActiveDocument());
  (void)Other;
  // An edit to undo, for Ctrl+Z.
  E->SetSelectionActive(true);
  E->SetSelStart(0);
  E->SetSelEnd(100);
  Application->UpdateActions();
  Main->ActionDelete->Execute();
  Pump();
  const int Length = E->GetLength();
  ASSERT_EQ(7900, Length);
  enum TAfter { Nothing, Letter, Help, NextBar, PreviousBar };
  struct TKey {
    const char* Name;
    std::vector<WORD> Held;
    WORD Key;  // 0: the entry's access letter
    TAfter After;
  };
  const TKey Keys[] = {{"Delete", {}, VK_DELETE, Nothing},
                       {"Ctrl+A", {VK_CONTROL}, 'A', Nothing},
                       {"Ctrl+Z", {VK_CONTROL}, 'Z', Nothing},
                       {"Space", {}, VK_SPACE, Nothing},
                       {"End", {}, VK_END, Nothing},
                       {"an access letter", {}, 0, Letter},
                       {"Ctrl+Tab", {VK_CONTROL}, VK_TAB, NextBar},
                       {"Ctrl+Shift+Tab", {VK_CONTROL, VK_SHIFT}, VK_TAB, PreviousBar},
                       {"F1", {}, VK_F1, Help}};
  TdxBarControl* MenuBar = Toolbar("Menu");
  // The bars in their cycle: Menu, Toolbar, Quick, and round.
  auto BarAfter = [&](TOpener How, bool Forward) -> TdxBarControl* {
    switch (How) {
      case QuickMarkByClick:
        return Forward ? MenuBar : Toolbar("Toolbar");
      case ToolbarMarkByKeys:
        return Forward ? Toolbar("Quick") : MenuBar;
      case MenuByClick:
        return Forward ? Toolbar("Toolbar") : Toolbar("Quick");
      default:
        return nullptr;
    }
  };
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  for (TOpener How : {QuickMarkByClick, ToolbarMarkByKeys, MenuByClick, ContextMenu})
    for (const TKey& K : Keys) {
      SCOPED_TRACE(std::string(OpenerName(How)) + ", then " + K.Name);
      if (Main->ActiveDocument() != Doc) Doc->Show();
      E->SetSelectionActive(true);
      E->SetSelStart(100);
      E->SetSelEnd(200);
      SetForegroundWindow(Main->GetHandle());
      Pump();
      TActionRunCounter Counter;
      TEntry Entry;
      std::set<TBasicAction*> Offered;
      bool Finished = false, LeftOpen = false, MarkPressed = false, PopupShown = false;
      TCustomdxBarControl *KeysOn = nullptr, *Opened = nullptr;
      TdxBarItemLink* Lit = nullptr;
      TdxBarControl* Marked = How == QuickMarkByClick    ? Toolbar("Quick")
                              : How == ToolbarMarkByKeys ? Toolbar("Toolbar")
                                                         : nullptr;
      Open(How, [&](TCustomdxBarControl* W) {
        Opened = W;
        Entry = EntryOf(W);
        for (int I = 0; I < W->GetItemLinks()->ShownLinkCount(); ++I)
          if (TdxBarItem* Item = W->GetItemLinks()->GetShownLink(I)->GetItem()) Offered.insert(Item->GetAction());
        if (!Entry.Action) {
          Finished = true;
          return;
        }
        // The counter stands in for the commands: each key's run would show there.
        Counter.Offer(static_cast<TCustomAction*>(Entry.Action));
        for (WORD H : K.Held) SendKey(H, true);
        Tap(K.Key ? K.Key : Entry.Letter);
        for (WORD H : K.Held) SendKey(H, false);
        TLater::After(300, [&] {
          PopupShown = AnyBarPopupShowing();
          LeftOpen = PopupShown || TopActiveBarControl() || Nav->CurrentSelectedObject();
          MarkPressed = Marked && Marked->MarkButtonState() == 2;
          KeysOn = TopActiveBarControl();
          Lit = KeysOn ? KeysOn->GetSelectedLink() : nullptr;
          for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
          Finished = true;
        });
      });
      ASSERT_TRUE(PumpUntil([&] { return Finished; }, 5000));
      Settle();
      ASSERT_TRUE(Entry.Action) << "the popup offers no command";
      switch (K.After) {
        case Nothing:
          // Space on an entry selected by the keys runs that entry: the popup's own.
          for (const auto& [A, Count] : Counter.Runs)
            EXPECT_TRUE(Offered.count(A)) << "the key ran " << A->GetName() << ", no entry of the popup";
          break;
        case Letter:
          EXPECT_EQ((std::map<TBasicAction*, int>{{Entry.Action, 1}}), Counter.Runs)
              << "the letter " << char(Entry.Letter);
          break;
        case Help:
          EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionHelp, 1}}), Counter.Runs) << "F1";
          break;
        case NextBar:
        case PreviousBar:
          EXPECT_TRUE(Counter.Runs.empty()) << "the key ran a command";
          if (TdxBarControl* Bar = BarAfter(How, K.After == NextBar)) {
            EXPECT_EQ(Bar, KeysOn) << "the keys went to "
                                   << (KeysOn ? KeysOn->ClassName() + " " + KeysOn->GetText() : "no bar");
            EXPECT_EQ(Bar->GetItemLinks()->FirstSelectableLink(), Lit) << "its first button is not lit";
            EXPECT_FALSE(PopupShown) << "the popup stayed open";
          } else {
            EXPECT_EQ(Opened, KeysOn) << "the context menu let the keys go";
            EXPECT_TRUE(PopupShown) << "the context menu closed";
          }
          break;
      }
      if (K.After == Help) {
        EXPECT_FALSE(LeftOpen) << "the popup, or the bars' use of the keys, outlived the key";
        EXPECT_FALSE(MarkPressed) << "the toolbar's mark stayed pressed";
      }
      EXPECT_EQ(Length, E->GetLength());
      EXPECT_EQ(100, E->GetSelStart());
      EXPECT_EQ(200, E->GetSelEnd());
      EXPECT_EQ(Doc, Main->ActiveDocument());
    }
}

// The keys walking the bars (F10 on the menu bar, or on to a toolbar's mark by
// Tab), then the document closes: the bars give the keys back, nothing of them
// stays lit, and Ctrl+O runs Open File once. (Keyboard mode outlived the document
// it was for.)
TEST_F(OpenPopups, AClosingDocumentEndsTheKeyboardsUseOfTheBars) {
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  TdxBarNavigationController* Nav = BarNavigationControllerInstance();
  TdxBarControl* Tools = Toolbar("Toolbar");
  ASSERT_TRUE(Tools && Tools->HasMark());
  for (bool ToTheMark : {false, true}) {
    SCOPED_TRACE(ToTheMark ? "F10, then Tab to the toolbar's mark" : "F10");
    if (!Main->ActiveDocument()) Doc = NewDocument(8000, 1, 8000);
    SetForegroundWindow(Main->GetHandle());
    // The keys go to the document, as after a click on it.
    ClickAt(CentreOf(QueryWindowRect(Main->ActiveDocument()->AudioEditor->GetHandle())));
    Tap(VK_F10);
    ASSERT_TRUE(PumpUntil([&] { return TopActiveBarControl() && Nav->IsKeyboardMode(); }, 2000)) << "F10";
    for (int I = 0; ToTheMark && I < 60 && Nav->CurrentSelectedObject() != Tools->GetMarkAccessibilityHelper(); ++I) {
      Tap(VK_TAB);
      Pump();
    }
    if (ToTheMark) {
      ASSERT_EQ(Tools->GetMarkAccessibilityHelper(), Nav->CurrentSelectedObject());
    }
    Free(Main->ActiveDocument());
    Pump();
    EXPECT_FALSE(TopActiveBarControl()) << "a bar window keeps the keys";
    EXPECT_FALSE(Nav->CurrentSelectedObject()) << "a bar's object stays selected for the keys";
    EXPECT_FALSE(Nav->IsKeyboardMode()) << "keyboard mode outlived the document";
    EXPECT_NE(1, Tools->MarkButtonState()) << "the mark stayed lit";
    Counter.Offer(Main->ActionOpenFile);
    SendKey(VK_CONTROL, true), Tap('O'), SendKey(VK_CONTROL, false);
    PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
    Settle();
    EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs) << "Ctrl+O";
    Nav->EndKeyboardMode();
    for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
    Pump();
  }
}

namespace {
// A press and a release some time apart, as a hand clicks.
void HandClick(POINT P) {
  MoveTo(P);
  SendButton(MOUSEEVENTF_LEFTDOWN);
  Wait(60);
  SendButton(MOUSEEVENTF_LEFTUP);
  Wait(60);
}
}  // namespace

// A mark's popup with the keys (opened by a click and then given a key, which may
// select an entry or nothing, or opened by the keys), then a click on its toolbar:
// on the mark it closes the popup, as a click on an open menu's title closes the
// menu; on a button of the toolbar it closes the popup and the click goes on to
// the button, as a click outside any open menu does. Then the form has the keys.
// (The toolbar under it took no click until Esc.)
TEST_F(OpenPopups, AClickOnTheToolbarUnderAPopupWithTheKeysClosesIt) {
  TActionRunCounter Counter;
  Counter.HoldListUpdate(Main->ActionList);
  const struct {
    TOpener How;
    WORD Key;  // given to the popup opened by a click
    const char* Name;
  } Openers[] = {{QuickMarkByClick, VK_DELETE, "the Quick bar's mark by a click, then Delete"},
                 {QuickMarkByClick, VK_DOWN, "the Quick bar's mark by a click, then Down"},
                 {ToolbarMarkByKeys, 0, "the toolbar's mark by keys"}};
  enum TClick { OnTheMark, OnAButton };
  for (const auto& Opener : Openers)
    for (TClick Click : {OnTheMark, OnAButton}) {
      SCOPED_TRACE(std::string(Opener.Name) +
                   (Click == OnTheMark ? ", then a click on the mark" : ", then a click on a button"));
      SetForegroundWindow(Main->GetHandle());
      Wait(static_cast<int>(GetDoubleClickTime()) + 50);
      TdxBarControl* Bar = Toolbar(Opener.How == QuickMarkByClick ? "Quick" : "Toolbar");
      ASSERT_TRUE(Bar);
      TCustomdxBarControl* Popup = nullptr;
      Open(Opener.How, [&](TCustomdxBarControl* W) { Popup = W; });
      ASSERT_TRUE(Popup);
      if (Opener.Key) {
        Tap(Opener.Key);
        ASSERT_TRUE(PumpUntil([&] { return Popup->IsActive(); }, 2000)) << "the key gave the popup the keys";
      }
      // Not a double click with the click that opened it.
      Wait(static_cast<int>(GetDoubleClickTime()) + 50);
      POINT At = CentreOf(Bar->MarkScreenRect());
      TCustomAction* Ran = nullptr;
      if (Click == OnAButton) {
        TdxBarItemLinks* Links = Bar->GetItemLinks();
        for (int I = 0; I < Links->GetCount() && !Ran; ++I) {
          TdxBarItemLink* L = Links->GetLink(I);
          auto* A = L->GetItem() ? dynamic_cast<TCustomAction*>(L->GetItem()->GetAction()) : nullptr;
          RECT R = L->GetControl() ? Bar->ItemScreenRect(L->GetControl()) : RECT{0, 0, 0, 0};
          if (!A || IsRectEmpty(&R) || WindowFromPoint(CentreOf(R)) != Bar->GetHandle()) continue;
          Ran = A;
          At = CentreOf(R);
        }
        ASSERT_TRUE(Ran) << "no button of the toolbar shows";
      }
      Counter.Offer(Ran ? Ran : Main->ActionOpenFile);
      Counter.Runs.clear();
      HandClick(At);
      Settle();
      EXPECT_FALSE(AnyBarPopupShowing()) << "the popup stayed open";
      EXPECT_FALSE(Bar->GetQuickPopup()) << "the mark's popup is open";
      EXPECT_FALSE(TopActiveBarControl()) << "a bar window keeps the keys";
      if (Ran)
        EXPECT_EQ((std::map<TBasicAction*, int>{{Ran, 1}}), Counter.Runs) << "the button";
      else
        EXPECT_TRUE(Counter.Runs.empty()) << "a command ran";
      Counter.Offer(Main->ActionOpenFile);
      SendKey(VK_CONTROL, true), Tap('O'), SendKey(VK_CONTROL, false);
      PumpUntil([&] { return !Counter.Runs.empty(); }, 2000);
      Settle();
      EXPECT_EQ((std::map<TBasicAction*, int>{{Main->ActionOpenFile, 1}}), Counter.Runs) << "Ctrl+O";
      for (int I = 0; I < 4 && TopActiveBarControl(); ++I) TopActiveBarControl()->CloseBar();
      BarDesignControllerInstance()->CloseQuickControl();
      Pump();
    }
}
