// The bookmark and region lists stay in front of the main window whatever takes
// the focus there, and the main window's menus open in front of the lists.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include "app/BookmarkForm.h"
#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/FreAnalysisForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/Screenshot.h"

namespace {

// The share of a window's client area that the screen shows as the window painted it.
double ClientShown(TWinControl* W) {
  RECT R;
  GetClientRect(W->GetHandle(), &R);
  return ShownAsPainted(W->GetHandle(), ScreenRectOf(W->GetHandle(), R));
}

RECT EntryScreenRect(TMarkerListForm* List, int Index) {
  RECT R{LVIR_LABEL, 0, 0, 0};
  SendMessageW(List->GetList()->GetHandle(), LVM_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&R));
  return ScreenRectOf(List->GetList()->GetHandle(), R);
}

class ListWindows : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  TChildForm* Start() {
    StartMain();
    ForceDirectories(Folder);
    WriteConstantWav(Folder + "tone.wav", 8000, 1, 40000, 4000);
    TChildForm* Doc = Open(Folder + "tone.wav");
    SetForegroundWindow(Main->GetHandle());
    Pump();
    return Doc;
  }
  // The list over the document, where the main window would cover it.
  void PlaceOverMain(TCustomForm* List, int Down) {
    RECT M;
    GetWindowRect(Main->GetHandle(), &M);
    List->SetBounds(M.left + 240, M.top + Down, 420, 150);
    Pump();
  }
  void ClickMainCaption() {
    RECT M;
    GetWindowRect(Main->GetHandle(), &M);
    ClickAt(POINT{M.right - 160, M.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2});
    Pump();
  }
  // Opens the menu bar's menu by a click; the menu's whole window is on screen.
  void ExpectMenuInFront(const char* Menu) {
    SCOPED_TRACE(Menu);
    auto* Item = dynamic_cast<TdxBarItem*>(Main->FindComponent(Menu));
    ASSERT_TRUE(Item);
    TdxBarItemLinks* Bar = Main->BarManager->MainMenuBarControl()->GetItemLinks();
    TdxBarItemLink* Link = nullptr;
    for (int I = 0; I < Bar->ShownLinkCount(); ++I)
      if (Bar->GetShownLink(I)->GetItem() == Item) Link = Bar->GetShownLink(I);
    ASSERT_TRUE(Link);
    ClickAt(CentreOf(ScreenRectOf(Main->BarManager->MainMenuBarControl()->GetHandle(), Link->GetItemRect())));
    ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, Menu); }, 3000));
    MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});
    TCustomdxBarControl* W = Item->GetItemLinks()->GetBarControl();
    bool Varied = false;
    RECT R;
    GetClientRect(W->GetHandle(), &R);
    EXPECT_GT(ShownAsPainted(W->GetHandle(), ScreenRectOf(W->GetHandle(), R), &Varied), 0.98)
        << "the menu is not on screen";
    EXPECT_TRUE(Varied);
    for (int I = 0; I < 3 && BarMenuShowing(Main, Menu); ++I) {
      Tap(VK_ESCAPE);
      Pump();
    }
    ASSERT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, Menu); }, 3000));
  }
};

}  // namespace

// Ctrl+B names a bookmark and opens the Bookmark List; back in the main window,
// each menu opens in front of the document and the list (they opened as a
// shadow only). Shift+Ctrl+R opens the Region List; the Bookmark menu beside it.
TEST_F(ListWindows, TheMainMenusOpenInFrontBesideEitherList) {
  Start();
  TModalAnswers::Add("TAddRegionOrBookmarkForm",
                     [](TCustomForm* F) { ClickButton(static_cast<TAddRegionOrBookmarkForm*>(F)->ButtonOK); });
  PressKeys({VK_CONTROL}, 'B');
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered() && BookmarkFormInstance->GetVisible(); }, 5000));
  PlaceOverMain(BookmarkFormInstance, 200);
  ClickMainCaption();
  for (const char* Menu :
       {"dxBarSubItemWindow", "dxBarSubItemEffects", "dxBarSubItemView", "dxBarSubItemFile", "dxBarSubItemEdit"})
    ExpectMenuInFront(Menu);
  SaveScreenshot("main-menus-beside-bookmark-list");
  EXPECT_GT(ClientShown(BookmarkFormInstance), 0.98);

  BookmarkFormInstance->Close();
  ClickMainCaption();
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  ASSERT_TRUE(PumpUntil([] { return RegionFormInstance->GetVisible(); }, 3000));
  PlaceOverMain(RegionFormInstance, 200);
  ClickMainCaption();
  ExpectMenuInFront("dxBarSubItemBookmark");
  EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
}

// Both lists stay in front of the main window after a click on its caption, a Go
// to by a double click on a bookmark, a Delete by the Del key and an Export, and
// the next click on a list lands on it (they fell behind the main window).
TEST_F(ListWindows, TheListsStayInFrontAfterGoToDeleteAndExport) {
  TChildForm* Doc = Start();
  IAudioEditor2Markers* Markers = Doc->AudioEditor->GetMarkers();
  auto Add = [&](int Position, int Length, const char* Name) {
    Markers->AddMarker(Position, Length, Name, Length ? "Region" : "Bookmark");
    Markers->SetCurrentIndex(Markers->GetCount());
    if (Length)
      Main->AddRegionListItem(Markers);
    else
      Main->AddBookmarkListItem(Markers);
  };
  Add(8000, 0, "one");
  Add(16000, 0, "two");
  Add(4000, 8000, "first");
  Add(20000, 4000, "second");
  BookmarkFormInstance->Show();
  RegionFormInstance->Show();
  PlaceOverMain(BookmarkFormInstance, 160);
  PlaceOverMain(RegionFormInstance, 330);
  auto ExpectBothInFront = [&](const char* After) {
    SCOPED_TRACE(After);
    EXPECT_GT(ClientShown(BookmarkFormInstance), 0.98);
    EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
  };

  ClickMainCaption();
  ExpectBothInFront("a click on the main caption");

  const POINT One = CentreOf(EntryScreenRect(BookmarkFormInstance, 0));
  ClickAt(One);
  ClickAt(One);
  ASSERT_TRUE(PumpUntil([&] { return Doc->AudioEditor->GetCursor() == 8000; }, 3000));
  Pump();
  EXPECT_EQ(Main->GetHandle(), GetForegroundWindow()) << "Go to gives the main window the focus";
  ExpectBothInFront("Go to");
  // The next click is the list's.
  ClickAt(CentreOf(EntryScreenRect(BookmarkFormInstance, 1)));
  ASSERT_TRUE(PumpUntil(
      [] {
        return BookmarkFormInstance->GetList()->GetSelected() &&
               BookmarkFormInstance->GetList()->GetSelected()->GetCaption() == "two";
      },
      3000));

  TSystemDialogAnswers::AnswerBox(IDYES);
  Tap(VK_DELETE);
  ASSERT_TRUE(PumpUntil([] { return BookmarkFormInstance->GetList()->GetItems()->GetCount() == 1; }, 5000));
  Pump();
  ExpectBothInFront("Delete");

  TGlobalVars& G = *GlobalVarsRecord;
  G.ExportFolder = Folder;
  G.ExportFormat = 0;
  RegionFormInstance->GetList()->GetItems()->GetItem(0)->SetSelected(true);
  TModalAnswers::Add("TExportRegionForm",
                     [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
  RegionFormInstance->ActionExport->Execute();
  ASSERT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_TRUE(FileExists(Folder + "first.wav"));
  Pump();
  SaveScreenshot("lists-in-front-after-export");
  ExpectBothInFront("Export");
}

// A dialog of the program shown modally over both lists stays in front of them
// while the focus moves in it, and so does a message box it shows and the dialog
// again after it; once the dialog closes, the lists come back in front of the main
// window.
TEST_F(ListWindows, AModalDialogAndItsMessageStayInFrontOfTheLists) {
  Start();
  BookmarkFormInstance->Show();
  RegionFormInstance->Show();
  // Both over the middle of the main window, where the dialog opens.
  RECT M;
  GetWindowRect(Main->GetHandle(), &M);
  const POINT Centre{(M.left + M.right) / 2, (M.top + M.bottom) / 2};
  BookmarkFormInstance->SetBounds(Centre.x - 260, Centre.y - 150, 520, 140);
  RegionFormInstance->SetBounds(Centre.x - 260, Centre.y, 520, 140);
  Pump();
  ClickMainCaption();
  ASSERT_GT(ClientShown(BookmarkFormInstance), 0.98);
  ASSERT_GT(ClientShown(RegionFormInstance), 0.98);

  double Dialog = 0, Box = 0, DialogAfterBox = 0;
  TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND Wnd) {
    RECT R;
    GetClientRect(Wnd, &R);
    Box = ShownAsPainted(Wnd, ScreenRectOf(Wnd, R));
  });
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [&](TCustomForm* F) {
    SetForegroundWindow(F->GetHandle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == F->GetHandle(); }, 5000));
    Settle();
    PressKeys({}, VK_TAB);
    PressKeys({}, VK_TAB);
    Dialog = ClientShown(F);
    SaveScreenshot("set-selection-over-the-lists");
    TypeText("abc");
    PressKeys({}, VK_RETURN);  // refused: a message box
    DialogAfterBox = ClientShown(F);
    PressKeys({}, VK_ESCAPE);
  });
  PressKeys({VK_CONTROL}, 'G');
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  Pump();
  EXPECT_GT(Dialog, 0.98) << "the dialog is covered";
  EXPECT_GT(Box, 0.98) << "the message is covered";
  EXPECT_GT(DialogAfterBox, 0.98) << "the dialog is covered after its message";
  EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
  EXPECT_GT(ClientShown(BookmarkFormInstance), 0.98);
  EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
}

namespace {

// Answers the next open dialog with Path as a user does: the name typed into its
// name field, then Enter; keeps the dialog's owner and place as it showed.
struct TOpenDialogAnswer {
  static inline std::wstring Path;
  static inline HWND Owner = nullptr;
  static inline RECT Placed{};
  static inline bool Answered = false;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR Timer, DWORD) {
    HWND Dialog = ShownFileDialog();
    if (!Dialog || Answered) return;
    Answered = true;
    KillTimer(nullptr, Timer);
    Owner = GetWindow(Dialog, GW_OWNER);
    GetWindowRect(Dialog, &Placed);
    HWND Name = GetFocus();
    SetWindowTextW(Name, Path.c_str());
    Tap(VK_RETURN);
  }
  static void Expect(const std::string& File) {
    Path = Utf8ToWide(File);
    Owner = nullptr;
    Answered = false;
    SetTimer(nullptr, 0, 30, &Tick);
  }
};

}  // namespace

// The Region List open and clicked (it has the keys), Ctrl+O: the open dialog
// belongs to the main window and is centred on it; the file opens as the active
// document of the active main window, where Ctrl+A and Ctrl+C then act (they
// selected the list's rows and copied nothing). The file is long enough for the
// progress window to show while it loads: hiding it handed the activation to the
// list, the first window on top.
TEST_F(ListWindows, AFileOpenedFromTheRegionListTakesTheKeys) {
  TChildForm* First = Start();
  IAudioEditor2Markers* Markers = First->AudioEditor->GetMarkers();
  for (int Start : {4000, 20000}) {
    Markers->AddMarker(Start, 4000, "region", "Region");
    Markers->SetCurrentIndex(Markers->GetCount());
    Main->AddRegionListItem(Markers);
  }
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  ASSERT_TRUE(PumpUntil([] { return RegionFormInstance->GetVisible(); }, 3000));
  PlaceOverMain(RegionFormInstance, 200);
  ClickAt(CentreOf(EntryScreenRect(RegionFormInstance, 0)));
  ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == RegionFormInstance->GetHandle(); }, 3000));
  ASSERT_EQ(1, RegionFormInstance->GetList()->GetSelCount());

  const int Frames = 200000;
  WriteConstantWav(Folder + "other.wav", 8000, 1, Frames, 3000);
  FormProgressInstance = TFormProgress::Create(Application);
  const struct TFreeProgress {
    ~TFreeProgress() { FreeAndNil(FormProgressInstance); }
  } FreeProgress;
  Main->RealOpenDialog = true;
  TOpenDialogAnswer::Expect(Folder + "other.wav");
  PressKeys({VK_CONTROL}, 'O');
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 2; }, 10000));
  Settle();
  PumpUntil([&] { return GetActiveWindow() == Main->GetHandle(); });
  ASSERT_TRUE(FormProgressInstance->HandleAllocated()) << "the progress window never showed";
  EXPECT_EQ(Main->GetHandle(), TOpenDialogAnswer::Owner);
  RECT M;
  GetWindowRect(Main->GetHandle(), &M);
  const RECT& D = TOpenDialogAnswer::Placed;
  EXPECT_EQ(M.left + (M.right - M.left - (D.right - D.left)) / 2, D.left);
  EXPECT_EQ(M.top + (M.bottom - M.top - (D.bottom - D.top)) / 2, D.top);

  TChildForm* Other = Main->ActiveDocument();
  ASSERT_NE(First, Other);
  EXPECT_EQ(Main->GetHandle(), GetActiveWindow());
  PressKeys({VK_CONTROL}, 'A');
  PressKeys({VK_CONTROL}, 'C');
  EXPECT_EQ(0, Other->AudioEditor->GetSelStart());
  EXPECT_EQ(Frames, Other->AudioEditor->GetSelEnd());
  EXPECT_TRUE(Main->ClipboardHasData);
  EXPECT_EQ(Frames, Main->ClipboardLength);
  EXPECT_EQ(1, RegionFormInstance->GetList()->GetSelCount()) << "the keys reached the list";
  EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
}

// Set Bookmark and Add Region show their list when it is hidden, beside the
// document, which keeps the keys: Ctrl+A then selects the whole document. The
// same list asked for by name takes the keys.
TEST_F(ListWindows, AListShownByANewMarkerLeavesTheKeysWithTheDocument) {
  TChildForm* Doc = Start();
  TAudioEditor2* E = Doc->AudioEditor;
  const struct {
    WORD Key;
    TMarkerListForm* List;
    WORD OpenKey;
  } Cases[] = {{'B', BookmarkFormInstance, 'B'}, {'R', RegionFormInstance, 'R'}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.List->GetCaption());
    E->SetSelectionActive(true);
    E->SetSelStart(8000);
    E->SetSelEnd(16000);
    TModalAnswers::Add("TAddRegionOrBookmarkForm",
                       [](TCustomForm* F) { ClickButton(static_cast<TAddRegionOrBookmarkForm*>(F)->ButtonOK); });
    PressKeys({VK_CONTROL}, C.Key);
    ASSERT_TRUE(PumpUntil([&] { return TModalAnswers::AllAnswered() && C.List->GetVisible(); }, 5000));
    Pump();
    EXPECT_EQ(Main->GetHandle(), GetActiveWindow());
    EXPECT_GT(ClientShown(C.List), 0.98) << "the list shows behind";
    PressKeys({VK_CONTROL}, 'A');
    EXPECT_EQ(0, E->GetSelStart());
    EXPECT_EQ(40000, E->GetSelEnd());
    EXPECT_EQ(0, C.List->GetList()->GetSelCount());

    C.List->Close();
    Pump();
    PressKeys({VK_SHIFT, VK_CONTROL}, C.OpenKey);
    ASSERT_TRUE(PumpUntil([&] { return C.List->GetVisible(); }, 3000));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == C.List->GetHandle(); }, 3000));
    C.List->Close();
    ClickMainCaption();
  }
}

namespace {

// All of the main window above its document area: caption, menu bar and toolbars.
RECT MainBars(TMainForm* Main) {
  RECT Frame, Area;
  GetWindowRect(Main->GetHandle(), &Frame);
  GetWindowRect(Main->GetClientHandle(), &Area);
  return RECT{Frame.left, Frame.top, Frame.right, Area.top};
}

RECT WindowRect(TCustomForm* F) {
  RECT R;
  GetWindowRect(F->GetHandle(), &R);
  return R;
}

// A point of the window's caption, clear of its buttons.
POINT CaptionPoint(TCustomForm* F) {
  const RECT R = WindowRect(F);
  return POINT{R.left + 60, R.top + GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

}  // namespace

// With the main window maximized, at a place whose bars the stored places
// overlap, and at the screen's right edge narrower than the lists, the Region
// List, the Bookmark List and Frequency Analysis open by their commands clear of
// its caption, menu bar and toolbars (they opened at the screen's top-left, over
// File to View): one whose first place would cover them opens just below them,
// inside the document area where it fits there, whole on the screen, and the menu
// bar shows whole.
TEST_F(ListWindows, TheToolWindowsOpenBelowTheMainWindowsBars) {
  Start();
  const TGlobalVars& G = *GlobalVarsRecord;
  const struct {
    const char* Name;
    TCustomForm* Window;
    std::function<void()> Open;
    RECT Stored;
  } Tools[] = {
      {"Region List",
       RegionFormInstance,
       [] {
         PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
       },
       {G.RegionFormLeft, G.RegionFormTop, G.RegionFormLeft + G.RegionFormWidth, G.RegionFormTop + G.RegionFormHeight}},
      {"Bookmark List",
       BookmarkFormInstance,
       [] {
         PressKeys({VK_SHIFT, VK_CONTROL}, 'B');
       },
       {G.BookmarkFormLeft, G.BookmarkFormTop, G.BookmarkFormLeft + G.BookmarkFormWidth,
        G.BookmarkFormTop + G.BookmarkFormHeight}},
      {"Frequency Analysis",
       FreAnalysisFormInstance,
       [this] { Main->ActionFrequencyAnalysis->Execute(); },
       {G.FreAnalysisFormLeft, G.FreAnalysisFormTop, G.FreAnalysisFormLeft + G.FreAnalysisFormWidth,
        G.FreAnalysisFormTop + G.FreAnalysisFormHeight}}};
  RECT WorkArea;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &WorkArea, 0);
  enum TLayout { Maximized, NearTopLeft, AtRightEdge };
  for (TLayout Layout : {Maximized, NearTopLeft, AtRightEdge}) {
    SCOPED_TRACE(Layout == Maximized     ? "maximized"
                 : Layout == NearTopLeft ? "near the screen's top-left"
                                         : "at the screen's right edge");
    if (Layout == Maximized) {
      SendMessageW(Main->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else {
      SendMessageW(Main->GetHandle(), WM_SYSCOMMAND, SC_RESTORE, 0);
      if (Layout == NearTopLeft)
        Main->SetBounds(30, 120, 900, 700);
      else
        Main->SetBounds(WorkArea.right - 740, WorkArea.top, 740, 600);
    }
    Pump();
    int Moved = 0;
    for (const auto& T : Tools) {
      SCOPED_TRACE(T.Name);
      SetForegroundWindow(Main->GetHandle());
      Pump();
      ASSERT_EQ(Layout == Maximized, IsZoomed(Main->GetHandle()) != 0);
      const RECT Bars = MainBars(Main);
      RECT Area, Overlap;
      GetWindowRect(Main->GetClientHandle(), &Area);
      const RECT& Stored = T.Stored;
      T.Open();
      ASSERT_TRUE(PumpUntil([&] { return T.Window->GetVisible(); }, 3000));
      Pump();
      const RECT W = WindowRect(T.Window);
      EXPECT_FALSE(IntersectRect(&Overlap, &W, &Bars));
      EXPECT_TRUE(W.left >= WorkArea.left && W.right <= WorkArea.right && W.bottom <= WorkArea.bottom)
          << "off the screen";
      if (IntersectRect(&Overlap, &Stored, &Bars)) {
        ++Moved;
        EXPECT_EQ(Area.top, W.top);
        if (W.right - W.left <= Area.right - Area.left) {
          EXPECT_GE(W.left, Area.left);
          EXPECT_LE(W.right, Area.right);
        }
      } else {
        EXPECT_TRUE(EqualRect(&Stored, &W));
      }
      EXPECT_EQ(Stored.right - Stored.left, W.right - W.left);
      EXPECT_EQ(Stored.bottom - Stored.top, W.bottom - W.top);
      HWND MenuBar = Main->BarManager->MainMenuBarControl()->GetHandle();
      RECT MenuRect;
      GetClientRect(MenuBar, &MenuRect);
      EXPECT_GT(ShownAsPainted(MenuBar, ScreenRectOf(MenuBar, MenuRect)), 0.98) << "the menu bar is covered";
      SaveScreenshot(std::string("opened-below-the-bars-") +
                     (Layout == Maximized     ? "maximized-"
                      : Layout == AtRightEdge ? "right-edge-"
                                              : "") +
                     T.Name);
      T.Window->Close();
      Pump();
    }
    EXPECT_GE(Moved, 2);
  }
  // Closed where they were put for the user, they keep their first place.
  EXPECT_EQ(0, GlobalVarsRecord->RegionFormLeft);
  EXPECT_EQ(0, GlobalVarsRecord->RegionFormTop);
  EXPECT_EQ(0, GlobalVarsRecord->FreAnalysisFormTop);
}

// The user drags the Region List over the main window's menu bar: Open Region
// List leaves it there, and after Sonvelt exits with the list open and starts
// again, the list opens where the user left it (the place was lost both times).
TEST_F(ListWindows, AToolWindowTheUserMovedKeepsItsPlaceAcrossAnExit) {
  Start();
  SendMessageW(Main->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  ASSERT_TRUE(PumpUntil([] { return RegionFormInstance->GetVisible(); }, 3000));
  Pump();
  const RECT Before = WindowRect(RegionFormInstance);
  const POINT From = CaptionPoint(RegionFormInstance);
  const POINT To{From.x + 150, MainBars(Main).top + 40};
  DragAlong(From, {POINT{From.x + 50, From.y - 20}, POINT{From.x + 100, (From.y + To.y) / 2}, To});
  Pump();
  const RECT Moved = WindowRect(RegionFormInstance);
  ASSERT_EQ(Before.left + 150, Moved.left) << "the drag did not move the list";
  ASSERT_EQ(Before.top + To.y - From.y, Moved.top);
  // Asked for again while it shows, it stays there.
  ClickMainCaption();
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == RegionFormInstance->GetHandle(); }, 3000));
  const RECT Still = WindowRect(RegionFormInstance);
  EXPECT_TRUE(EqualRect(&Moved, &Still));

  CloseMain();
  StartMain();
  ASSERT_FALSE(RegionFormInstance->GetVisible());
  Open(Folder + "tone.wav");
  SetForegroundWindow(Main->GetHandle());
  SendMessageW(Main->GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Pump();
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  ASSERT_TRUE(PumpUntil([] { return RegionFormInstance->GetVisible(); }, 3000));
  const RECT Again = WindowRect(RegionFormInstance);
  EXPECT_EQ(Moved.left, Again.left);
  EXPECT_EQ(Moved.top, Again.top);
  EXPECT_EQ(Moved.right, Again.right);
  EXPECT_EQ(Moved.bottom, Again.bottom);
}

// Frequency Analysis and the Region List over the main window stay in front of it
// while a minimized document's icon, clicked, shows its system menu, after Close
// chosen there, and after Ctrl+F4 closes the last document (they stayed behind,
// out of reach).
TEST_F(ListWindows, ToolWindowsStayInFrontWhenTheDocumentsGo) {
  TChildForm* Doc = Start();
  WriteConstantWav(Folder + "second.wav", 8000, 1, 40000, 2000);
  Open(Folder + "second.wav");
  PressKeys({VK_SHIFT, VK_CONTROL}, 'R');
  Main->ActionFrequencyAnalysis->Execute();
  ASSERT_TRUE(PumpUntil([] { return RegionFormInstance->GetVisible() && FreAnalysisFormInstance->GetVisible(); }));
  PlaceOverMain(RegionFormInstance, 200);
  PlaceOverMain(FreAnalysisFormInstance, 360);
  Doc->SetWindowState(wsMinimized);
  ClickMainCaption();
  ASSERT_GT(ClientShown(RegionFormInstance), 0.98);
  ASSERT_GT(ClientShown(FreAnalysisFormInstance), 0.98);

  // Looked at from the menu's own loop, then Close chosen by its key.
  static double Shown[2];
  static bool MenuOpen;
  Shown[0] = Shown[1] = 0;
  MenuOpen = false;
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) {
    HWND Menu = FindWindowW(L"#32768", nullptr);
    if (!Menu || !IsWindowVisible(Menu)) return;
    KillTimer(nullptr, Id);
    MenuOpen = true;
    SaveScreenshot("tool-windows-beside-a-document-icon-menu");
    Shown[0] = ClientShown(RegionFormInstance);
    Shown[1] = ClientShown(FreAnalysisFormInstance);
    Tap('C');
  });
  const RECT Icon = WindowRect(Doc);
  MoveTo(CentreOf(Icon));
  SendClickAt(CentreOf(Icon));
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 1; }, 5000));
  EXPECT_TRUE(MenuOpen);
  EXPECT_GT(Shown[0], 0.98) << "the Region List fell behind";
  EXPECT_GT(Shown[1], 0.98) << "Frequency Analysis fell behind";
  Pump();
  EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
  EXPECT_GT(ClientShown(FreAnalysisFormInstance), 0.98);

  PressKeys({VK_CONTROL}, VK_F4);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 0; }, 5000));
  Pump();
  SaveScreenshot("tool-windows-after-the-last-document");
  EXPECT_GT(ClientShown(RegionFormInstance), 0.98);
  EXPECT_GT(ClientShown(FreAnalysisFormInstance), 0.98);
}
