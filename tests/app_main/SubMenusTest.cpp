// The main window's menus shown again after they closed, on the roads a user
// met them broken: a nested menu opened before, a Save As, the recent-files list
// deleted from the Options dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/dialogs/EffectForm.h"
#include "app/dialogs/OptionsForm.h"
#include "app/dialogs/OutputFormatForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Button.h"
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

TdxBarItem* Named(TMainForm* Main, const char* Name) { return dynamic_cast<TdxBarItem*>(Main->FindComponent(Name)); }

// The screen rectangle of the shown entry of Links that Match picks.
template <class TMatch>
bool EntryRect(TdxBarItemLinks* Links, TMatch Match, RECT& R) {
  TCustomdxBarControl* W = Links ? Links->GetBarControl() : nullptr;
  if (!W || !W->HandleAllocated()) return false;
  for (int I = 0; I < Links->ShownLinkCount(); ++I) {
    TdxBarItemLink* L = Links->GetShownLink(I);
    if (!L->GetItem() || !Match(L->GetItem())) continue;
    R = L->GetItemRect();
    MapWindowPoints(W->GetHandle(), nullptr, reinterpret_cast<POINT*>(&R), 2);
    return true;
  }
  return false;
}

// Clicks the menu bar's entry of the menu named Menu.
void ClickMenuBarEntry(TMainForm* Main, const char* Menu) {
  RECT R;
  TdxBarItem* Item = Named(Main, Menu);
  ASSERT_TRUE(EntryRect(
      Main->BarManager->MainMenuBarControl()->GetItemLinks(), [&](TdxBarItem* I) { return I == Item; }, R));
  ClickAt(CentreOf(R));
}

// Moves the mouse onto (or clicks) the entry of the open menu Menu that is Item
// or runs Action.
void PointAtEntry(TMainForm* Main, const char* Menu, TdxBarItem* Item, TBasicAction* Action, bool Click) {
  RECT R;
  ASSERT_TRUE(EntryRect(
      Named(Main, Menu)->GetItemLinks(), [&](TdxBarItem* I) { return Item ? I == Item : I->GetAction() == Action; },
      R));
  if (Click)
    ClickAt(CentreOf(R));
  else
    MoveTo(CentreOf(R));
}

class SubMenus : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
  void Start() {
    StartMain();
    std::filesystem::create_directories(Utf8ToWide(Folder));
    WriteConstantWav(Folder + "tone.wav", 8000, 1, 800, 1000);
    Open(Folder + "tone.wav");  // the recent-files list's first entry
    SetForegroundWindow(Main->GetHandle());
    Pump();
  }
  // Effects > Speciall Effects with the mouse, as a user opens it.
  bool ShowSpecialEffects() {
    ClickMenuBarEntry(Main, "dxBarSubItemEffects");
    if (!PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEffects"); }, 3000)) return false;
    PointAtEntry(Main, "dxBarSubItemEffects", Named(Main, "dxBarSubItemSpecialEffects"), nullptr, false);
    return PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemSpecialEffects"); }, 3000);
  }
  void CloseMenus() {
    for (int I = 0; I < 3; ++I) Tap(VK_ESCAPE);
    PumpUntil([&] { return !BarMenuShowing(Main, "dxBarSubItemEffects"); }, 3000);
    MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});
  }
};

}  // namespace

// Speciall Effects shown once, its menus closed, then a Save As from the File
// menu: it opens again under the mouse with its three entries, each of which
// opens its dialog (it stayed shut, its entry counted as still open).
TEST_F(SubMenus, SpecialEffectsOpenAgainAfterASaveAs) {
  Start();
  ASSERT_TRUE(ShowSpecialEffects());
  CloseMenus();

  Main->PumpInDialogs = true;
  Main->SaveNames.push_back(Folder + "renamed.wav");
  Main->FormatAnswers.push_back(true);
  ClickMenuBarEntry(Main, "dxBarSubItemFile");
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  PointAtEntry(Main, "dxBarSubItemFile", nullptr, Main->ActionSaveAs, true);
  ASSERT_TRUE(PumpUntil([&] { return Main->ActiveFileName() == Folder + "renamed.wav"; }, 3000));
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});

  const std::pair<const char*, TAction * TMainForm::*> Entries[] = {{"TPhaserForm", &TMainForm::ActionPhaser},
                                                                    {"TFlangerForm", &TMainForm::ActionFlanger},
                                                                    {"TChorusForm", &TMainForm::ActionChorus}};
  for (const auto& [Dialog, Action] : Entries) {
    SCOPED_TRACE(Dialog);
    ASSERT_TRUE(ShowSpecialEffects());
    EXPECT_EQ(3, Named(Main, "dxBarSubItemSpecialEffects")->GetItemLinks()->ShownLinkCount());
    if (std::string(Dialog) == "TPhaserForm") SaveScreenshot("main-special-effects-after-save-as");
    bool Shown = false;
    TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
      Shown = true;
      F->SetModalResult(mrCancel);
    });
    PointAtEntry(Main, "dxBarSubItemSpecialEffects", nullptr, Main->*Action, true);
    EXPECT_TRUE(PumpUntil([&] { return Shown; }, 3000));
    TModalAnswers::Clear();
    CloseMenus();
  }
}

// The road a user took: three effects on part of a tone, each from its menu, a
// save, three undos by keys, a save, three redos from the Edit menu, a save.
// Speciall Effects then opens in front of the document with its entries on
// screen (only its shadow was drawn, the menu kept behind the main window).
TEST_F(SubMenus, SpecialEffectsShowsInFrontAfterEffectsSavesUndosAndRedos) {
  Start();
  WriteConstantWav(Folder + "long.wav", 8000, 1, 40000, 4000);
  TAudioEditor2* E = Open(Folder + "long.wav")->AudioEditor;
  E->SetSelectionActive(true);
  E->SetSelStart(4000);
  E->SetSelEnd(28000);
  SetForegroundWindow(Main->GetHandle());
  Main->PumpInDialogs = true;
  auto AnswerOk = [](const char* Dialog) {
    TModalAnswers::Add(Dialog, [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); });
  };
  Main->RealFormatDialogs = true;
  auto Save = [&] {
    TModalAnswers::Add("TWaveFormatForm",
                       [](TCustomForm* F) { ClickButton(static_cast<TOutputFormatForm*>(F)->ButtonOK); });
    PressKeys({VK_CONTROL}, 'S');
    ASSERT_TRUE(PumpUntil([&] { return TModalAnswers::AllAnswered(); }, 5000));
    Pump();
  };
  AnswerOk("TPhaserForm");
  ASSERT_TRUE(ShowSpecialEffects());
  PointAtEntry(Main, "dxBarSubItemSpecialEffects", nullptr, Main->ActionPhaser, true);
  ASSERT_TRUE(PumpUntil([&] { return TModalAnswers::AllAnswered() && E->CanUndo(); }, 5000));
  for (const auto& [Dialog, Action] : {std::pair{"TReverbForm", &TMainForm::ActionReverb},
                                       std::pair{"TNoiseReductionForm", &TMainForm::ActionNoiseReduction}}) {
    AnswerOk(Dialog);
    ClickMenuBarEntry(Main, "dxBarSubItemEffects");
    ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEffects"); }, 3000));
    PointAtEntry(Main, "dxBarSubItemEffects", nullptr, Main->*Action, true);
    ASSERT_TRUE(PumpUntil([&] { return TModalAnswers::AllAnswered(); }, 5000));
    Pump();
  }
  Save();
  for (int I = 0; I < 3; ++I) PressKeys({VK_CONTROL}, 'Z');
  EXPECT_TRUE(E->CanRedo());
  Save();
  for (int I = 0; I < 3; ++I) {
    ClickMenuBarEntry(Main, "dxBarSubItemEdit");
    ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
    PointAtEntry(Main, "dxBarSubItemEdit", nullptr, Main->ActionRedo, true);
    ASSERT_TRUE(PumpUntil([&] { return !BarMenuShowing(Main, "dxBarSubItemEdit"); }, 3000));
    Pump();
  }
  EXPECT_TRUE(E->CanUndo());
  Save();
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});

  ASSERT_TRUE(ShowSpecialEffects());
  SaveScreenshot("main-special-effects-after-undo-redo");
  TdxBarItemLinks* Links = Named(Main, "dxBarSubItemSpecialEffects")->GetItemLinks();
  HWND Menu = Links->GetBarControl()->GetHandle();
  ASSERT_EQ(3, Links->ShownLinkCount());
  for (TAction* TMainForm::*Action : {&TMainForm::ActionPhaser, &TMainForm::ActionFlanger, &TMainForm::ActionChorus}) {
    RECT R;
    ASSERT_TRUE(EntryRect(
        Links, [&](TdxBarItem* I) { return I->GetAction() == Main->*Action; }, R));
    SCOPED_TRACE((Main->*Action)->GetName());
    bool Varied = false;
    EXPECT_GT(ShownAsPainted(Menu, R, &Varied), 0.98) << "the entry is not on screen";
    EXPECT_TRUE(Varied) << "the entry painted no caption";
  }
  CloseMenus();
}

// The recent-files list deleted from Tools > Options (Yes to the question): the
// File menu, shown before, shows its entries again, without the list's.
TEST_F(SubMenus, TheFileMenuShowsItsEntriesAfterTheRecentFilesListIsDeleted) {
  Start();
  ClickMenuBarEntry(Main, "dxBarSubItemFile");
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  TdxBarItemLinks* File = Named(Main, "dxBarSubItemFile")->GetItemLinks();
  const int WithList = File->ShownLinkCount();
  CloseMenus();

  bool Asked = false;
  TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
    TSystemDialogAnswers::AnswerBox(IDYES, [&](HWND) { Asked = true; });
    ClickButton(static_cast<TOptionsForm*>(F)->ButtonDeleteRecent);
    F->SetModalResult(mrCancel);
  });
  ClickMenuBarEntry(Main, "dxBarSubItemTools");
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemTools"); }, 3000));
  PointAtEntry(Main, "dxBarSubItemTools", nullptr, Main->ActionOptions, true);
  ASSERT_TRUE(PumpUntil([&] { return TModalAnswers::AllAnswered() && Asked; }, 5000));
  Pump();
  ASSERT_TRUE(Main->RecentFiles().empty());
  MoveTo(POINT{ScreenSize().x - 5, ScreenSize().y - 5});

  ClickMenuBarEntry(Main, "dxBarSubItemFile");
  ASSERT_TRUE(PumpUntil([&] { return BarMenuShowing(Main, "dxBarSubItemFile"); }, 3000));
  EXPECT_EQ(WithList - 1, File->ShownLinkCount());
  TCustomdxBarControl* W = File->GetBarControl();
  RECT R;
  GetClientRect(W->GetHandle(), &R);
  EXPECT_GT(R.bottom, 10 * GetSystemMetrics(SM_CYMENU)) << "an empty frame";
  for (int I = 0; I < File->ShownLinkCount(); ++I) EXPECT_TRUE(File->GetShownLink(I)->GetControl());
  SaveScreenshot("main-file-menu-after-recent-list-deleted");
  CloseMenus();
}
