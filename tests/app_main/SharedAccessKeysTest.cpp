// Access keys that two or more controls of one of Sonvelt's windows share: each
// press moves the focus to the next of them and presses nothing (the window stays
// open with what it holds); a key one control owns alone still acts. Real keys.
#include <windows.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "app/dialogs/NewFileForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/SpeedPitchMixForms.h"
#include "app/dialogs/WaveFormatForm.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"

namespace {

class SharedAccessKeys : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
};

// Presses Alt+Key as often as Expected names controls; each press must leave the
// focus on the next of them, with the form still modal and nothing pressed.
void ExpectFocusRound(TCustomForm* F, WORD Key, const std::vector<TWinControl*>& Expected) {
  for (size_t I = 0; I < Expected.size(); ++I) {
    SCOPED_TRACE(std::string("Alt+") + static_cast<char>(Key) + ", press " + std::to_string(I + 1));
    PressKeys({VK_MENU}, Key);
    EXPECT_EQ(Expected[I], FocusedControl());
    EXPECT_EQ(F, Screen->GetActiveForm()) << "another window opened";
    EXPECT_EQ(mrNone, F->GetModalResult()) << "the window was closed";
  }
}

}  // namespace

// The batch converter's third step: Alt+C goes to "Convert to file format", then
// to Cancel, then back, and neither closes the window nor chooses the format (it
// closed the window and its lists went); its file and command lists stay.
TEST_F(SharedAccessKeys, TheBatchConvertersThirdStep) {
  StartMain();
  WriteTestWav(Folder + "one.wav", 8000, 1, 800);
  bool SameFormat = false;
  int Files = 0;
  TModalAnswers::Add("TBatchConverterForm", [&](TCustomForm* F) {
    Drive(F, [&](TCustomForm*) {
      auto* B = static_cast<TBatchConverterForm*>(F);
      B->AddBatchFile(Folder + "one.wav");
      PressKeys({VK_MENU}, 'N');
      PressKeys({VK_MENU}, 'N');
      ASSERT_EQ(B->RadioButtonSameFormat, FocusedControl()) << "not on the third step";
      B->RadioButtonSameFormat->SetChecked(true);
      ExpectFocusRound(F, 'C', {B->RadioButtonConvertFormat, B->ButtonCancel, B->RadioButtonConvertFormat});
      SameFormat = B->RadioButtonSameFormat->GetChecked();
      Files = B->ListViewFiles->GetItems()->GetCount();
    });
  });
  Main->ActionBatch->Execute();
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_TRUE(SameFormat) << "the key chose the format";
  EXPECT_EQ(1, Files);
}

// New Sample: "Channels:" and Cancel share C. The label sends the focus to the
// channel it has chosen, which stays chosen.
TEST_F(SharedAccessKeys, NewSample) {
  StartMain();
  TOwned<TNewFileForm> F(TNewFileForm::Create(Main));
  F->rbMono->SetChecked(true);
  RunModalAnswered<TNewFileForm>(F.get(), [](TNewFileForm* N) {
    Drive(N, [N](TCustomForm*) {
      N->ButtonOK->SetFocus();
      Settle();
      ExpectFocusRound(N, 'C', {N->ButtonCancel, N->rbMono, N->ButtonCancel});
      EXPECT_TRUE(N->rbMono->GetChecked());
    });
  });
}

// The WAV, MP3 and OGG dialogs with their custom settings chosen: "Configure..."
// and Cancel share C; neither opens the custom settings nor closes the dialog.
// With the preset chosen "Configure..." is disabled, and Alt+C presses Cancel.
TEST_F(SharedAccessKeys, TheFormatDialogs) {
  StartMain();
  const std::vector<std::function<TOutputFormatForm*()>> Dialogs = {[this] { return TWaveFormatForm::Create(Main); },
                                                                    [this] { return TMp3FormatForm::Create(Main); },
                                                                    [this] { return TOGGFormatForm::Create(Main); }};
  for (const auto& Make : Dialogs) {
    TOwned<TOutputFormatForm> F(Make());
    SCOPED_TRACE(F->GetCaption());
    F->ReadSettings();
    TModalAnswers::Add(F->ClassName(), [](TCustomForm* Form) {
      auto* D = static_cast<TOutputFormatForm*>(Form);
      SetForegroundWindow(D->GetHandle());
      ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == D->GetHandle(); }, 5000));
      Settle();
      ClickButton(D->RadioButtonSpecifySettings);
      D->ButtonOK->SetFocus();
      Settle();
      ExpectFocusRound(D, 'C', {D->ButtonCancel, D->ButtonConfigure, D->ButtonCancel});
      ClickButton(D->RadioButtonPresetQuality);
      Settle();
      ASSERT_FALSE(D->ButtonConfigure->GetEnabled());
      PressKeys({VK_MENU}, 'C');
      if (D->GetModalResult() == mrNone) D->SetModalResult(mrAbort);
    });
    EXPECT_EQ(mrCancel, F->ShowModal()) << "Alt+C of Cancel alone did not press it";
    EXPECT_TRUE(TModalAnswers::AllAnswered());
  }
}

// Mix Stereo Channels: the two "Left:" labels and the "New Left Channel:" box
// share L, the two "Right:" labels I: each press moves on between their fields;
// the values stay as they were.
TEST_F(SharedAccessKeys, MixStereoChannels) {
  StartMain();
  TOwned<TMixStereoForm> F(TMixStereoForm::Create(Main));
  RunModalAnswered<TMixStereoForm>(F.get(), [](TMixStereoForm* M) {
    Drive(M, [M](TCustomForm*) {
      M->ButtonOK->SetFocus();
      Settle();
      const std::vector<std::string> Values = {
          M->EditNewLeftChannelLeft->GetText(), M->EditNewLeftChannelRight->GetText(),
          M->EditNewRightChannelLeft->GetText(), M->EditNewRightChannelRight->GetText()};
      // The box's key goes to its first field, the one its "Left:" label names.
      ExpectFocusRound(M, 'L', {M->EditNewLeftChannelLeft, M->EditNewRightChannelLeft, M->EditNewLeftChannelLeft});
      ExpectFocusRound(M, 'I', {M->EditNewLeftChannelRight, M->EditNewRightChannelRight, M->EditNewLeftChannelRight});
      EXPECT_EQ(Values, (std::vector<std::string>{
                            M->EditNewLeftChannelLeft->GetText(), M->EditNewLeftChannelRight->GetText(),
                            M->EditNewRightChannelLeft->GetText(), M->EditNewRightChannelRight->GetText()}));
    });
  });
}
