// Every modal window of the program (the application's box, MessageDlg,
// ShowMessage, the file dialogs, the folder picker and modal forms) puts the
// program's other windows out of reach while it shows, a tool window beside the
// main window included, and gives them back as they were: a window disabled
// before stays disabled, and the window that was active is active again. Nested
// modal windows unwind level by level. Clicks and keys are real input.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Button.h"
#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "framework/ModalWindows.h"
#include "framework/Screen.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/framework_controls/UiTestSupport.h"
#include "tests/suite_bars/BarRealInput.h"

namespace {

HWND AnySystemDialog() {
  return ShownSystemDialog([](HWND) { return true; });
}

struct ModalWindows : ::testing::Test {
  TTestApplication App;
  TForm* Main = nullptr;
  TForm* Tool = nullptr;
  TForm* Stale = nullptr;
  TButton* ToolButton = nullptr;
  int ToolClicks = 0;

  void SetUp() override {
    Application->CreateForm(Main);
    Main->SetCaption("Main");
    Main->SetBounds(20, 20, 520, 420);
    Main->Show();
    // A tool window of the main window, beside it, as the program's lists are.
    Tool = TForm::Create(Main);
    Tool->SetCaption("Tool");
    Tool->SetFormStyle(fsStayOnTop);
    Tool->SetBorderStyle(bsSizeToolWin);
    Tool->SetBounds(600, 40, 260, 160);
    ToolButton = TButton::Create(Tool);
    ToolButton->SetParent(Tool);
    ToolButton->SetBounds(20, 20, 200, 80);
    ToolButton->SetCaption("Count");
    ToolButton->OnClick = Bind(this, &ModalWindows::CountClick);
    Tool->Show();
    // A window its program has disabled, which no modal window may enable.
    Stale = TForm::Create(Main);
    Stale->SetCaption("Stale");
    Stale->SetBounds(600, 320, 260, 120);
    Stale->Show();
    EnableWindow(Stale->GetHandle(), FALSE);
    Pump();
  }
  void TearDown() override {
    TTicker::Stop();
    Pump();
  }
  void CountClick(TObject*) { ++ToolClicks; }
  POINT ToolButtonCentre() {
    RECT R;
    GetWindowRect(ToolButton->GetHandle(), &R);
    return CentreOf(R);
  }
  void ActivateTool() {
    SetForegroundWindow(Tool->GetHandle());
    SetActiveWindow(Tool->GetHandle());
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Tool->GetHandle(); }));
  }
  bool Enabled(TForm* F) { return IsWindowEnabled(F->GetHandle()) != 0; }
};

// Which windows take input at a step: the main and tool windows, the file dialog
// and the form.
struct TState {
  std::string Step;
  bool Main, Tool, FileDialog, Form;
  bool operator==(const TState&) const = default;
};

void PrintTo(const TState& S, std::ostream* Out) {
  *Out << "{" << S.Step << ": main " << S.Main << ", tool " << S.Tool << ", file dialog " << S.FileDialog << ", form "
       << S.Form << "}";
}

// A form shown modally that Esc cancels.
TForm* CancelDialog(TComponent* Owner, const char* Caption) {
  TForm* D = TForm::Create(Owner);
  D->SetCaption(Caption);
  D->SetBorderStyle(bsDialog);
  D->SetBounds(120, 120, 300, 160);
  auto* Cancel = TButton::Create(D);
  Cancel->SetParent(D);
  Cancel->SetBounds(100, 60, 90, 28);
  Cancel->SetCaption("Cancel");
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
  return D;
}

}  // namespace

// Each road with the tool window active: while its window shows, the main window
// and the tool window are disabled and a click on the tool window's button does
// nothing; Esc then reaches the modal window, which closes; the main window and
// the tool window take input again, the stale window does not, and the tool
// window is the active one again.
TEST_F(ModalWindows, EveryRoadPutsTheOtherWindowsOutOfReachAndGivesThemBack) {
  TForm* Dialog = CancelDialog(Main, "Modal");
  TOpenDialog* Open = TOpenDialog::Create(Main);
  TSaveDialog* Save = TSaveDialog::Create(Main);
  std::string Folder = "C:\\";
  const struct {
    const char* Name;
    std::function<void()> Run;
    std::function<HWND()> Shown;
  } Roads[] = {
      {"the application's box", [] { Application->MessageBox("Nothing to do.", "Test", MB_OK); }, AnySystemDialog},
      {"MessageDlg", [] { MessageDlg("Nothing to do.", mtInformation, TMsgDlgButtons{mbOK}); }, AnySystemDialog},
      {"ShowMessage", [] { ShowMessage("Nothing to do."); }, AnySystemDialog},
      {"the open dialog", [&] { Open->Execute(); }, AnySystemDialog},
      {"the save dialog", [&] { Save->Execute(); }, AnySystemDialog},
      {"the folder picker", [&] { SelectDirectory("Pick a folder", "", Folder); }, AnySystemDialog},
      {"a modal form", [&] { Dialog->ShowModal(); },
       [&]() -> HWND {
         return Dialog->GetFormState().Contains(fsModal) && IsWindowVisible(Dialog->GetHandle()) ? Dialog->GetHandle()
                                                                                                 : nullptr;
       }},
  };
  for (const auto& Road : Roads) {
    SCOPED_TRACE(Road.Name);
    ActivateTool();
    ToolClicks = 0;
    bool Showed = false, MainEnabled = true, ToolEnabled = true, ModalEnabled = false, ModalActive = false;
    int Waited = 0;
    HWND Modal = nullptr;
    TTicker::Start([&] {
      if (!Modal) {
        Modal = Road.Shown();
        if (!Modal) return false;
        Showed = true;
        Settle();
        MainEnabled = Enabled(Main);
        ToolEnabled = Enabled(Tool);
        ModalEnabled = IsWindowEnabled(Modal) != 0;
        SendClickAt(ToolButtonCentre());
        Settle();
        ModalActive = GetActiveWindow() == Modal;
        Tap(VK_ESCAPE);
        return false;
      }
      // A modal window that Esc did not reach is closed for the next road.
      if (IsWindow(Modal) && IsWindowVisible(Modal) && ++Waited == 100) {
        if (Modal == Dialog->GetHandle())
          Dialog->SetModalResult(mrCancel);
        else
          PostMessageW(Modal, WM_COMMAND, IDCANCEL, 0);
      }
      return false;
    });
    Road.Run();
    TTicker::Stop();
    Pump();
    ASSERT_TRUE(Showed);
    EXPECT_FALSE(MainEnabled) << "the main window took input";
    EXPECT_FALSE(ToolEnabled) << "the tool window took input";
    EXPECT_TRUE(ModalEnabled);
    EXPECT_TRUE(ModalActive) << "the modal window lost the activation to a click beside it";
    EXPECT_LT(Waited, 100) << "Esc did not reach the modal window";
    EXPECT_EQ(0, ToolClicks) << "the tool window's button was pressed";
    EXPECT_TRUE(Enabled(Main));
    EXPECT_TRUE(Enabled(Tool));
    EXPECT_FALSE(Enabled(Stale)) << "a window disabled before was enabled";
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Tool->GetHandle(); }, 1000))
        << "the activation did not come back to the tool window";
  }
  // Out of the modal window, the tool window takes the click.
  ActivateTool();
  ClickAt(ToolButtonCentre());
  EXPECT_TRUE(PumpUntil([&] { return ToolClicks == 1; }, 1000));
}

// A box over a modal form over the open dialog: each level disables the one
// under it, and each Esc gives the level under it back, with the keys, until the
// main and tool windows take input again.
TEST_F(ModalWindows, NestedModalWindowsUnwindLevelByLevel) {
  TForm* Dialog = CancelDialog(Main, "Over the file dialog");
  TOpenDialog* Open = TOpenDialog::Create(Main);
  ActivateTool();
  std::vector<TState> States;
  std::vector<std::string> Active;
  HWND FileDialog = nullptr;
  int Stage = 0;
  auto Note = [&](const char* Step) {
    States.push_back({Step, Enabled(Main), Enabled(Tool), FileDialog && IsWindowEnabled(FileDialog) != 0,
                      Dialog->HandleAllocated() && IsWindowEnabled(Dialog->GetHandle()) != 0});
  };
  TTicker::Start([&] {
    if (Stage == 0 && (FileDialog = AnySystemDialog())) {
      Stage = 1;
      Note("the file dialog");
      Dialog->ShowModal();
      Note("the form closed");
      if (GetActiveWindow() == FileDialog) Active.push_back("the file dialog");
      Stage = 4;
      Tap(VK_ESCAPE);
      return false;
    }
    if (Stage == 1 && Dialog->GetFormState().Contains(fsModal) && IsWindowVisible(Dialog->GetHandle())) {
      Stage = 2;
      Note("the form over it");
      Application->MessageBox("Over the form.", "Test", MB_OK);
      Note("the box closed");
      if (GetActiveWindow() == Dialog->GetHandle()) Active.push_back("the form");
      Stage = 3;
      Tap(VK_ESCAPE);
      return false;
    }
    if (Stage == 2 && TSystemDialogAnswers::ShownBox()) {
      Stage = 5;
      Note("the box over the form");
      Tap(VK_ESCAPE);
      return false;
    }
    return Stage == 4;
  });
  Open->Execute();
  TTicker::Stop();
  Pump();
  const std::vector<TState> Expected = {
      // step, main, tool, file dialog, form
      {"the file dialog", false, false, true, false},  // the form has no window yet
      {"the form over it", false, false, false, true},
      {"the box over the form", false, false, false, false},  // the form is the box's owner
      {"the box closed", false, false, false, true},
      {"the form closed", false, false, true, true},  // hidden, its window kept
  };
  EXPECT_EQ(Expected, States);
  EXPECT_EQ((std::vector<std::string>{"the form", "the file dialog"}), Active)
      << "the activation went back to each level as the one over it closed";
  EXPECT_TRUE(Enabled(Main));
  EXPECT_TRUE(Enabled(Tool));
  EXPECT_FALSE(Enabled(Stale));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Tool->GetHandle(); }, 1000));
}
