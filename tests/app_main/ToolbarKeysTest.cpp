// The main window's toolbars by keyboard through real input: Alt and Ctrl+Tab
// reach a toolbar, the arrows walk its buttons, Enter runs the one selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/OptionsForm.h"
#include "framework/Unicode.h"
#include "suite/bars/BarControl.h"
#include "suite/bars/BarItemControl.h"
#include "suite/bars/BarItemLinks.h"
#include "suite/bars/BarItems.h"
#include "suite/bars/BarManager.h"
#include "suite/bars/BarRoutines.h"
#include "suite/bars/BarSubItems.h"
#include "suite/bars/BarSubMenuControl.h"
#include "suite/bars/Bars.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/Screenshot.h"

namespace {

TdxBarControl* BarWindow(TMainForm* Main, const char* Caption) {
  TdxBar* Bar = Main->BarManager->BarByCaption(Caption);
  return Bar ? dynamic_cast<TdxBarControl*>(Bar->GetBarControl()) : nullptr;
}

RECT LinkScreenRect(TdxBarControl* W, TdxBarItemLink* L) {
  RECT R = L->GetItemRect();
  MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
  return R;
}

void CtrlTab() {
  SendKey(VK_CONTROL, true);
  Tap(VK_TAB);
  SendKey(VK_CONTROL, false);
}

// Alt, then Ctrl+Tab as often as it takes from the menu bar to the toolbar W.
void SelectToolbarByKeys(TMainForm* Main, TdxBarControl* W, int CtrlTabs) {
  Tap(VK_MENU);
  ASSERT_TRUE(PumpUntil([&] { return Main->BarManager->MainMenuBarControl()->IsActive(); }, 3000));
  for (int I = 0; I < CtrlTabs; ++I) CtrlTab();
  ASSERT_TRUE(PumpUntil([&] { return W->IsActive(); }, 3000));
}

std::string CaptionOf(TdxBarItemLink* L) { return L && L->GetItem() ? L->GetItem()->GetCaption() : "(none)"; }

struct ToolbarKeysFixture : MainFixture {
  TChildForm* Doc = nullptr;
  // A document with nothing selected and nothing to undo: Undo, Cut and Copy To
  // New are greyed.
  void OpenQuietDocument() {
    StartMain();
    const std::string Path = Folder + "quiet.wav";
    std::filesystem::create_directories(Utf8ToWide(Folder));
    WriteConstantWav(Path, 8000, 1, 8000, 1000);
    Doc = Open(Path);
    SetForegroundWindow(Main->GetHandle());
    MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});  // no hot tracking
    bool Handled = false;
    Main->ActionListUpdate(nullptr, Handled);
    Pump();
  }
};

}  // namespace

// The arrows stop on every button of the Toolbar and Quick bars in turn, the
// greyed ones too, and the button they stop on is lit: drawn otherwise than once
// the selection has moved on.
TEST_F(ToolbarKeysFixture, TheArrowsLightEachToolbarButtonTheyStopOnGreyedOnesToo) {
  OpenQuietDocument();
  ASSERT_FALSE(Main->ActionUndo->GetEnabled());
  ASSERT_FALSE(Main->ActionCut->GetEnabled());
  ASSERT_FALSE(Main->ActionCopyToNew->GetEnabled());
  int Greyed = 0;
  for (const char* Caption : {"Toolbar", "Quick"}) {
    SCOPED_TRACE(Caption);
    TdxBarControl* W = BarWindow(Main, Caption);
    ASSERT_TRUE(W && W->HandleAllocated());
    SelectToolbarByKeys(Main, W, Caption == std::string("Toolbar") ? 1 : 2);
    TdxBarItemLinks* Links = W->GetItemLinks();
    const int N = Links->FittingShownCount();
    ASSERT_GT(N, 5);
    std::vector<std::vector<COLORREF>> Lit(N), Unlit(N);
    for (int Step = 0; Step <= N; ++Step) {
      const int I = Step % N;
      TdxBarItemLink* Want = Links->GetShownLink(I);
      ASSERT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == Want; }, 3000))
          << "Right " << Step << " times: " << CaptionOf(W->GetSelectedLink()) << " instead of " << CaptionOf(Want);
      if (Step < N) Lit[I] = PaintedPixels(LinkScreenRect(W, Want));
      if (Step > 0) Unlit[Step - 1] = PaintedPixels(LinkScreenRect(W, Links->GetShownLink(Step - 1)));
      if (Step == 5) SaveScreenshot(std::string("toolbar-keys-") + Caption + "-sixth-button");
      TapKeyboardKey(VK_RIGHT);
    }
    for (int I = 0; I < N; ++I) {
      TdxBarItemLink* L = Links->GetShownLink(I);
      const bool Enabled = L->GetControl()->IsEnabled();
      Greyed += !Enabled;
      EXPECT_GT(DifferingPixels(Lit[I], Unlit[I]), 40) << CaptionOf(L) << (Enabled ? "" : " (greyed)") << " is not lit";
    }
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !W->IsActive(); }, 3000));
  }
  EXPECT_GE(Greyed, 3) << "Undo, Cut and Copy To New were passed greyed";
}

// Enter on a toolbar button selected by the keys runs it; the button is no longer
// lit while the dialog it opened is up, and the toolbar has let the keys go.
TEST_F(ToolbarKeysFixture, AButtonRunByEnterIsUnlitBehindTheDialogItOpens) {
  OpenQuietDocument();
  TdxBarControl* W = BarWindow(Main, "Toolbar");
  ASSERT_TRUE(W && W->HandleAllocated());
  TdxBarItemLinks* Links = W->GetItemLinks();
  int Options = -1;
  for (int I = 0; I < Links->FittingShownCount(); ++I)
    if (Links->GetShownLink(I)->GetItem()->GetAction() == Main->ActionOptions) Options = I;
  ASSERT_GE(Options, 0) << "the Options button fits the bar";
  TdxBarItemLink* Link = Links->GetShownLink(Options);
  const RECT OnScreen = LinkScreenRect(W, Link);
  const std::vector<COLORREF> Resting = PaintedPixels(OnScreen);

  SelectToolbarByKeys(Main, W, 1);
  for (int I = 0; I < Options; ++I) TapKeyboardKey(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return W->GetSelectedLink() == Link; }, 3000));
  ASSERT_GT(DifferingPixels(Resting, PaintedPixels(OnScreen)), 40) << "the selected button is lit";
  bool Shown = false;
  TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
    Shown = true;
    // Clear of the toolbar, so that the screen shows the button.
    SetWindowPos(F->GetHandle(), nullptr, 0, ScreenSize().y - F->GetHeight(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::vector<COLORREF> Behind = PaintedPixels(OnScreen);
    SaveScreenshot("toolbar-keys-options-dialog");
    EXPECT_FALSE(W->IsActive());
    EXPECT_EQ(nullptr, W->GetSelectedLink());
    EXPECT_FALSE(Link->GetControl()->IsDrawnSelected());
    EXPECT_EQ(0, DifferingPixels(Resting, Behind)) << "the button stays lit behind its dialog";
    F->SetModalResult(mrCancel);
  });
  TapKeyboardKey(VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return Shown && TModalAnswers::AllAnswered(); }, 5000));
  TModalAnswers::Clear();
  EXPECT_EQ(0, DifferingPixels(Resting, PaintedPixels(OnScreen))) << "lit once the dialog is gone";
  // The keys are the document's again: Ctrl+A selects the whole of it.
  SendKey(VK_CONTROL, true);
  Tap('A');
  SendKey(VK_CONTROL, false);
  EXPECT_TRUE(PumpUntil([&] { return Doc->AudioEditor->GetSelectionActive(); }, 3000));
}

// Ctrl+Tab in a menu of the menu bar (File by Alt+F, a nested one of Effects)
// closes the menus and takes the keys on to the toolbar with its first button
// lit, Ctrl+Shift+Tab back from there to the menu bar, and from a menu back round
// to Quick; Esc lets them go. Nothing runs on the way. (Ctrl+Tab walked down the
// menu.)
TEST_F(ToolbarKeysFixture, CtrlTabInAMenuMovesTheKeysToTheToolbarBeside) {
  OpenQuietDocument();
  TActionRunCounter Counter;
  auto* MenuBar = dynamic_cast<TdxBarControl*>(Main->BarManager->MainMenuBarControl());
  TdxBarControl* Tools = BarWindow(Main, "Toolbar");
  TdxBarControl* Quick = BarWindow(Main, "Quick");
  ASSERT_TRUE(MenuBar && Tools && Quick);
  auto* Effects = dynamic_cast<TdxBarSubItem*>(Main->FindComponent("dxBarSubItemEffects"));
  auto* Special = dynamic_cast<TdxBarSubItem*>(Main->FindComponent("dxBarSubItemSpecialEffects"));
  ASSERT_TRUE(Effects && Special);
  auto MenuOf = [](TdxBarSubItem* Sub) -> TCustomdxBarControl* {
    TCustomdxBarControl* W = Sub->GetItemLinks()->GetBarControl();
    return W && W->HandleAllocated() && IsWindowVisible(W->GetHandle()) && W->IsActive() ? W : nullptr;
  };
  auto NoMenuShows = [] {
    for (TCustomdxBarControl* W : LiveBarControls())
      if (dynamic_cast<TdxBarSubMenuControl*>(W) && W->HandleAllocated() && IsWindowVisible(W->GetHandle()))
        return false;
    return true;
  };
  auto CtrlTabTo = [&](bool Back, TdxBarControl* Bar) {
    SendKey(VK_CONTROL, true);
    if (Back) SendKey(VK_SHIFT, true);
    Tap(VK_TAB);
    if (Back) SendKey(VK_SHIFT, false);
    SendKey(VK_CONTROL, false);
    EXPECT_TRUE(PumpUntil([&] { return TopActiveBarControl() == Bar; }, 3000)) << Bar->GetText();
    EXPECT_EQ(Bar->GetItemLinks()->FirstSelectableLink(), Bar->GetSelectedLink()) << Bar->GetText();
    EXPECT_TRUE(NoMenuShows()) << "a menu stayed open";
  };

  SendKey(VK_MENU, true);
  Tap('F');
  SendKey(VK_MENU, false);
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<TdxBarSubMenuControl*>(TopActiveBarControl()); }, 3000));
  CtrlTabTo(false, Tools);
  SaveScreenshot("ctrl-tab-from-the-file-menu");
  CtrlTabTo(true, MenuBar);

  // On to the Effects menu, down to its nested menu, and open that.
  TapKeyboardKey(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<TdxBarSubMenuControl*>(TopActiveBarControl()); }, 3000));
  for (int I = 0; I < 2; ++I) TapKeyboardKey(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Effects); }, 3000));
  TapKeyboardKey(VK_END);
  ASSERT_TRUE(PumpUntil([&] { return CaptionOf(MenuOf(Effects)->GetSelectedLink()) == Special->GetCaption(); }, 3000));
  TapKeyboardKey(VK_RIGHT);
  ASSERT_TRUE(PumpUntil([&] { return MenuOf(Special) && TopActiveBarControl() == MenuOf(Special); }, 3000));
  CtrlTabTo(true, Quick);

  Tap(VK_ESCAPE);
  EXPECT_TRUE(PumpUntil([] { return !TopActiveBarControl(); }, 3000));
  EXPECT_TRUE(Counter.Runs.empty()) << "a command ran";
}
