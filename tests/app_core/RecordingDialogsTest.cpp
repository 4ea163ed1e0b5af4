// The recording window's two dialogs: the silence-skipping settings with their
// level checks and key filter, and the recording timer's checks of its start and
// stop.
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "Typing.h"
#include "app/GlobalVars.h"
#include "app/dialogs/RecordingClock.h"
#include "app/dialogs/RecordingTimerForm.h"
#include "app/dialogs/RecordingWithoutSilenceForm.h"
#include "framework/Button.h"
#include "framework/DateTimePicker.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/OwnedObject.h"

namespace {

// The clock hook is set to a plain function, which cannot capture anything, so the time it returns
// lives in this variable. A test sets it before opening the dialog.
TDateTime FakeNow = 0;
TDateTime TestNow() { return FakeNow; }

class RecordingDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalVarsRecord->SetDefaults("C:\\data\\", "C:\\temp\\", "C:\\music");
    Application->SetTitle("Sonvelt");
    Owner = TForm::Create(nullptr);
    Owner->SetBounds(100, 80, 600, 500);
  }
  // The queued answers and the clock hook are shared by the whole program. They are reset here so
  // that this happens even when an ASSERT leaves a test early; a fake time left in place would
  // reach the tests that follow.
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    TRecordingClock::Now = &TRecordingClock::SystemNow;
    Free(Owner);
  }
  TForm* Owner = nullptr;
};

}  // namespace

TEST_F(RecordingDialogsTest, SilenceSettingsAcceptLevelsFromMinus90To0AndStoreEveryValue) {
  const std::string Attack = "Attack Level must be less than 0 and more than -90. Please try again.";
  const std::string Release = "Release Level must be less than 0 and more than -90. Please try again.";
  // An empty list means that the row is accepted, and both ends, 0 and -90, are. The row with -91
  // and 1 breaks both levels but expects only the attack message: that level is checked first and
  // the check stops there.
  const struct {
    const char *AttackLevel, *ReleaseLevel;
    std::vector<std::string> Said;
  } Cases[] = {{"0", "-90", {}},
               {"-90", "0", {}},
               {"1", "-20", {Attack}},
               {"-20", "-91", {Release}},
               {"-91", "1", {Attack}},
               {"-", "-20", {"Attack Level must be a whole number. Please try again."}},
               {"-20", "", {"Release Level must be a whole number. Please try again."}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.AttackLevel) + " " + C.ReleaseLevel);
    // Texts would otherwise still hold the messages of the row before.
    TSystemDialogAnswers::Clear();
    GlobalVarsRecord->AccuAttackTime = 100;
    auto* D = TRecordingWithoutSilenceForm::Create(Owner);
    D->ReadSettings();
    EXPECT_EQ("100", D->EditAttackTime->GetText());
    const TModalResult R = RunModalAnswered<TRecordingWithoutSilenceForm>(D, [&](TRecordingWithoutSilenceForm* F) {
      // The time fields take digits only through the window style. The level fields cannot use it,
      // as it would refuse the minus; they are limited to three characters instead, just enough
      // for "-90".
      EXPECT_NE(0, GetWindowLongPtrW(F->EditAttackTime->GetHandle(), GWL_STYLE) & ES_NUMBER);
      EXPECT_NE(0, GetWindowLongPtrW(F->EditReleaseTime->GetHandle(), GWL_STYLE) & ES_NUMBER);
      EXPECT_EQ(0, GetWindowLongPtrW(F->EditAttackLevel->GetHandle(), GWL_STYLE) & ES_NUMBER);
      EXPECT_EQ(3, static_cast<int>(SendMessageW(F->EditAttackLevel->GetHandle(), EM_GETLIMITTEXT, 0, 0)));
      F->EditAttackLevel->SetText(C.AttackLevel);
      F->EditReleaseLevel->SetText(C.ReleaseLevel);
      Retype(F->EditAttackTime, "250");
      Retype(F->EditReleaseTime, "40");
      // The answer has to be queued before the click, because the message box opens and closes
      // inside ClickButton.
      if (!C.Said.empty()) TSystemDialogAnswers::AnswerBox(IDOK);
      ClickButton(F->ButtonOK);
      EXPECT_EQ(C.Said, TSystemDialogAnswers::Texts());
      if (!C.Said.empty()) {
        // The first word of the message tells which field was refused. The focus must be there,
        // and mrNone shows that the dialog is still open, so Cancel is needed to end the modal
        // run.
        TEdit* Refused = C.Said[0].starts_with("Attack") ? F->EditAttackLevel : F->EditReleaseLevel;
        EXPECT_EQ(Refused->GetHandle(), GetFocus());
        EXPECT_EQ(mrNone, F->GetModalResult());
        ClickButton(F->ButtonCancel);
      }
    });
    if (C.Said.empty()) {
      ASSERT_EQ(mrOk, R);
      // The test acts as the dialog's caller here: it stores the values itself, and only after
      // mrOk.
      D->WriteSettings();
      EXPECT_EQ(250, GlobalVarsRecord->AccuAttackTime);
      EXPECT_EQ(40, GlobalVarsRecord->AccuReleaseTime);
      EXPECT_EQ(std::stoi(C.AttackLevel), GlobalVarsRecord->AccuAttackLevel);
      EXPECT_EQ(std::stoi(C.ReleaseLevel), GlobalVarsRecord->AccuReleaseLevel);
    } else {
      EXPECT_EQ(mrCancel, R);
    }
    Free(D);
  }
}

TEST_F(RecordingDialogsTest, SilenceLevelsTakeAMinusOnlyAtTheStartAndATextThatIsNoNumberStoresNothing) {
  // TOwned frees the form when the test body ends, which is before TearDown frees its owner.
  TOwned<TRecordingWithoutSilenceForm> D(TRecordingWithoutSilenceForm::Create(Owner));
  D->Show();
  // "-" passes only with the caret at the left edge, and then only when the
  // text holds none yet or is wholly selected. (EM_SETSEL puts the caret at
  // its second position.)
  const TTypingCase Cases[] = {
      {"minus at the start", "45", 0, 0, "-", "-45"},
      {"minus inside, and a letter", "45", 1, 1, "-x", "45"},
      {"a second minus", "-45", 0, 0, "-", "-45"},
      {"all selected, the caret at the left", "-45", 3, 0, "-", "-"},
      {"all selected, the caret at the right", "-45", 0, 3, "-", "-45"},
      {"all selected without minus, the caret at the right", "45", 0, 2, "-", "45"},
      {"part selected from the left", "-45", 2, 0, "-", "-45"},
  };
  // The two numbers of a row are the selection's fixed end and its caret end. With "-45", 3 to 0
  // selects the whole text with the caret at the left, so the typed minus replaces it; 0 to 3
  // selects the same text with the caret at the right, and the minus is refused. 2 to 0 covers the
  // old minus but leaves the 5 unselected, which is refused too.
  for (TEdit* E : {D->EditAttackLevel, D->EditReleaseLevel})
    for (const TTypingCase& C : Cases) {
      SCOPED_TRACE(C.Name);
      TypeWithSelection(E, C);
      EXPECT_EQ(C.Result, E->GetText());
    }
  // 77 is a marker. WriteSettings has to convert the fields before it stores the first one, so
  // that the bad release level leaves the attack time alone.
  GlobalVarsRecord->AccuAttackTime = 77;
  D->EditReleaseLevel->SetText(".");
  EXPECT_THROW(D->WriteSettings(), EConvertError);
  EXPECT_EQ(77, GlobalVarsRecord->AccuAttackTime) << "nothing is stored";
}

TEST_F(RecordingDialogsTest, TimerRefusesAStartThatHasPassedAndStopsAfterTenSecondsForNoTime) {
  TRecordingClock::Now = &TestNow;
  FakeNow = EncodeDate(2030, 5, 6) + EncodeTime(14, 0, 0, 0);
  const struct {
    const char* Name;
    bool Automatic;
  } Cases[] = {{"automatically, a minute ago", true}, {"manually", false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSystemDialogAnswers::Clear();
    TOwned<TRecordingTimerForm> D(TRecordingTimerForm::Create(Owner));
    const TModalResult R = RunModalAnswered<TRecordingTimerForm>(D.get(), [&](TRecordingTimerForm* F) {
      EXPECT_EQ("Recording Timer ", F->GetCaption());
      EXPECT_TRUE(F->RadioButtonManually->GetChecked());
      EXPECT_FALSE(F->DateTimePickerAutomaticallyTime->GetEnabled());
      EXPECT_FALSE(F->DateTimePickerWhenRecordingTime->GetEnabled());
      if (C.Automatic) ClickButton(F->RadioButtonAutomatically);
      EXPECT_EQ(C.Automatic, F->DateTimePickerAutomaticallyData->GetEnabled());
      // The start is put together from two pickers, the day from one and the time from the other,
      // which gives 13:59 on the fake day.
      F->DateTimePickerAutomaticallyData->SetDateTime(FakeNow);
      F->DateTimePickerAutomaticallyTime->SetDateTime(FakeNow - EncodeTime(0, 1, 0, 0));
      ClickButton(F->CheckBoxStopAfter);
      EXPECT_TRUE(F->DateTimePickerWhenRecordingTime->GetEnabled());
      // A stop time of zero is accepted by the start button but raised to ten seconds, as checked
      // after the run.
      F->DateTimePickerWhenRecordingTime->SetTime(0);
      // The automatic start at 13:59 is refused at 14:00, with the focus on the time picker and
      // the dialog still open; moved to 14:01 it passes.
      if (C.Automatic) {
        TSystemDialogAnswers::AnswerBox(IDOK);
        ClickButton(F->ButtonStartTimerRecord);
        EXPECT_EQ(std::vector<std::string>{"The entered starting date and time has already passed."},
                  TSystemDialogAnswers::Texts());
        EXPECT_EQ(F->DateTimePickerAutomaticallyTime->GetHandle(), GetFocus());
        EXPECT_EQ(mrNone, F->GetModalResult());
        F->DateTimePickerAutomaticallyTime->SetDateTime(FakeNow + EncodeTime(0, 1, 0, 0));
      }
      // In the manual row the pickers still say 13:59, and the click is accepted: a start that has
      // passed matters only for the automatic choice.
      ClickButton(F->ButtonStartTimerRecord);
    });
    ASSERT_EQ(mrOk, R);
    EXPECT_NEAR(EncodeTime(0, 0, 10, 0), D->DateTimePickerWhenRecordingTime->GetTime(), 1e-9);
    // The manual row keeps 13:59 and the automatic one ends at 14:01. A TDateTime counts days, so
    // the tolerance of 1e-8 is just under a millisecond.
    EXPECT_NEAR(FakeNow + (C.Automatic ? 1 : -1) * EncodeTime(0, 1, 0, 0), D->StartDateTime(), 1e-8);
  }
}

TEST_F(RecordingDialogsTest, BothDialogsShowEveryTextWhole) {
  TOwned<TRecordingTimerForm> Timer(TRecordingTimerForm::Create(Owner));
  // The texts are checked while the dialog is open; Cancel then ends the modal run, which would
  // otherwise keep waiting.
  RunModalAnswered<TRecordingTimerForm>(Timer.get(), [](TRecordingTimerForm* F) {
    ExpectEveryTextWhole(F, F);
    ClickButton(F->ButtonCancel);
  });
  TOwned<TRecordingWithoutSilenceForm> Silence(TRecordingWithoutSilenceForm::Create(Owner));
  RunModalAnswered<TRecordingWithoutSilenceForm>(Silence.get(), [](TRecordingWithoutSilenceForm* F) {
    ExpectEveryTextWhole(F, F);
    ClickButton(F->ButtonCancel);
  });
}
