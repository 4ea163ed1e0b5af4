/*
 * Runs the output format dialogs for MP3, OGG, WMA and WAV as real forms and checks what they show
 * and what they write back. A test seeds the shared GlobalVarsRecord, ReadSettings carries it into
 * the controls, clicks and slider moves change them, and WriteSettings or a modal run carries them
 * back for comparison. Modal runs take their clicks from callbacks registered under the form's
 * class name, which must be queued before the dialog opens.
 */
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "app/dialogs/OGGCustomSettingsForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/WMAFormatForm.h"
#include "app/dialogs/WaveCustomFormatForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/Panel.h"
#include "skins/ImageSlider.h"

namespace {

class FormatDialogsTest : public ::testing::Test {
protected:
  // The settings record outlives a test, so it is reset here; otherwise one test's choices would
  // be the next one's starting values. The owner gets fixed bounds because the centring test
  // computes from them.
  void SetUp() override {
    GlobalVarsRecord->SetDefaults("C:\\data\\", "C:\\temp\\", "C:\\music");
    Owner = TForm::Create(nullptr);
    Owner->SetBounds(100, 80, 600, 500);
  }
  // Answers left in the queue by a failed test would otherwise be there for the next test's
  // dialogs.
  void TearDown() override {
    TModalAnswers::Clear();
    Free(Owner);
  }
  // The record must be seeded before this call, since ReadSettings fills the controls from it and
  // Show then runs on the filled form. The caller frees the dialog.
  template <class T>
  T* Make() {
    T* Dialog = T::Create(Owner);
    Dialog->ReadSettings();
    Dialog->Show();  // runs FormShow like the modal showing does
    return Dialog;
  }
  TForm* Owner = nullptr;
};

}  // namespace

TEST_F(FormatDialogsTest, PresetSliderShowsItsTextsAndIsStored) {
  // Preset 2 is not the default 8, so the matching texts show that the stored value reached the
  // slider.
  GlobalVarsRecord->OutputMP3Presets = 2;
  auto* Mp3 = Make<TMp3FormatForm>();
  EXPECT_EQ(Mp3->GetCaption(), "MP3 File Setup");
  EXPECT_EQ(Mp3->LabelPresetQuality1->GetCaption(), "AM Quality");
  EXPECT_EQ(Mp3->LabelPresetQuality2->GetCaption(), "[MPEG 2, Layer 3, 32kbps, Mono]");
  // Setting the value from code has to refresh the text as well, without another Show.
  Mp3->ImageSliderPreset->SetValue(10);
  EXPECT_EQ(Mp3->LabelPresetQuality1->GetCaption(), "Super Quality!");
  Mp3->WriteSettings();
  EXPECT_EQ(GlobalVarsRecord->OutputMP3Presets, 10);
  Free(Mp3);

  GlobalVarsRecord->OutputWMAPresets = 0;
  auto* Wma = Make<TWMAFormatForm>();
  EXPECT_EQ(Wma->LabelPresetQuality2->GetCaption(), "[WMA, 8 kbps, 8,000 Hz, Mono]");
  Wma->ImageSliderPreset->SetValue(6);
  Wma->WriteSettings();
  EXPECT_EQ(GlobalVarsRecord->OutputWMAPresets, 6);
  Free(Wma);
}

TEST_F(FormatDialogsTest, RadioChoiceEnablesItsSideAndSetsTheType) {
  // Type 1 selects the specified settings instead of the preset. With the average rate on, the
  // summary takes its rate from list index 6, which is 350 kbps.
  GlobalVarsRecord->OutputOGGType = 1;
  GlobalVarsRecord->OutputOGGABR = true;
  GlobalVarsRecord->OutputOGGABRBitRate = 6;
  auto* Ogg = Make<TOGGFormatForm>();
  EXPECT_TRUE(Ogg->RadioButtonSpecifySettings->GetChecked());
  EXPECT_FALSE(Ogg->ImageSliderPreset->GetEnabled());
  EXPECT_TRUE(Ogg->ButtonConfigure->GetEnabled());
  EXPECT_EQ(Ogg->LabelSpecifySettings->GetCaption(), "Average Bit Rate: 350 kbps, Stereo");

  // One click swaps both sides: the slider and its labels come on, the configure button and the
  // summary go off. WriteSettings then stores the checked radio as type 0.
  ClickButton(Ogg->RadioButtonPresetQuality);
  EXPECT_TRUE(Ogg->ImageSliderPreset->GetEnabled());
  EXPECT_TRUE(Ogg->LabelLow->GetEnabled());
  EXPECT_FALSE(Ogg->ButtonConfigure->GetEnabled());
  EXPECT_FALSE(Ogg->LabelSpecifySettings->GetEnabled());
  Ogg->WriteSettings();
  EXPECT_EQ(GlobalVarsRecord->OutputOGGType, 0);
  Free(Ogg);

  // A hand-edited type checks neither radio and is kept.
  GlobalVarsRecord->OutputWAVType = 5;
  auto* Wav = Make<TWaveFormatForm>();
  EXPECT_FALSE(Wav->RadioButtonPresetQuality->GetChecked());
  EXPECT_FALSE(Wav->RadioButtonSpecifySettings->GetChecked());
  Wav->WriteSettings();
  EXPECT_EQ(GlobalVarsRecord->OutputWAVType, 5);
  Free(Wav);
}

TEST_F(FormatDialogsTest, CancelKeepsTheChoiceButConfiguredSettingsStay) {
  // Two dialogs are nested here. The click on ButtonConfigure returns only after the second
  // callback has closed the inner dialog, so the summary checked next already shows its result:
  // rate index 9 is 96,000 Hz, depth index 0 is 8 bits, and mono.
  TModalAnswers::Add("TWaveFormatForm", [](TCustomForm* F) {
    auto* Wav = static_cast<TWaveFormatForm*>(F);
    ClickButton(Wav->RadioButtonSpecifySettings);
    ClickButton(Wav->ButtonConfigure);  // opens the custom dialog, answered below
    EXPECT_EQ(Wav->LabelSpecifySettings->GetCaption(), "WAV, 96,000 Hz, 8 bits, Mono");
    ClickButton(Wav->ButtonCancel);
  });
  TModalAnswers::Add("TWaveFormatSpecifyForm", [](TCustomForm* F) {
    auto* Custom = static_cast<TWaveFormatSpecifyForm*>(F);
    // Index 7 is 44,100 Hz, the starting rate.
    EXPECT_EQ(Custom->ComboBoxSampleRate->GetItemIndex(), 7);
    EXPECT_TRUE(Custom->RadioButtonStereo->GetChecked());
    ChooseItem(Custom->ComboBoxSampleRate, 9);
    ChooseItem(Custom->ComboBoxBitDepth, 0);
    ClickButton(Custom->RadioButtonMono);
    ClickButton(Custom->ButtonOK);
  });
  EXPECT_FALSE(RunSettingsDialog<TWaveFormatForm>(Owner));
  // Without this check a dialog that did not open would go unnoticed, because the expectations
  // inside its callback would simply not run.
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  // Cancel drops the radio choice, so the type stays 0. The inner OK had already put rate 9, depth
  // 0 and mode 1 into the record, and cancelling the outer dialog does not take them back.
  EXPECT_EQ(GlobalVarsRecord->OutputWAVType, 0);
  EXPECT_EQ(GlobalVarsRecord->OutputWAVPersets, 1);
  EXPECT_EQ(GlobalVarsRecord->OutputWAVSampleType, 9);
  EXPECT_EQ(GlobalVarsRecord->OutputWAVBitesPerSample, 0);
  EXPECT_EQ(GlobalVarsRecord->OutputWAVMode, 1);
}

TEST_F(FormatDialogsTest, OkStoresTheChoiceAndTheDialogIsCentredOnItsOpener) {
  TModalAnswers::Add("TMp3FormatForm", [this](TCustomForm* F) {
    // For example, a dialog 400 wide over the owner at 100 with width 600 belongs at 100 + (600 -
    // 400) / 2 = 200.
    EXPECT_EQ(F->GetLeft(), Owner->GetLeft() + (Owner->GetWidth() - F->GetWidth()) / 2);
    EXPECT_EQ(F->GetTop(), Owner->GetTop() + (Owner->GetHeight() - F->GetHeight()) / 2);
    auto* Mp3 = static_cast<TMp3FormatForm*>(F);
    ClickButton(Mp3->RadioButtonSpecifySettings);
    ClickButton(Mp3->ButtonOK);
  });
  EXPECT_TRUE(RunSettingsDialog<TMp3FormatForm>(Owner));
  EXPECT_EQ(GlobalVarsRecord->OutputMP3Type, 1);
}

TEST_F(FormatDialogsTest, Mp3CustomSettingsEnablingAndRoundTrip) {
  auto* Dlg = Make<TMp3SettingsSpecifyForm>();
  // Defaults: constant rate 192 kbps, so the variable group is off.
  EXPECT_EQ(Dlg->ComboBoxConstant->GetText(), "192 kbps");
  EXPECT_TRUE(Dlg->ComboBoxConstant->GetEnabled());
  EXPECT_FALSE(Dlg->GroupBoxVariable->GetEnabled());
  EXPECT_FALSE(Dlg->ImageSliderQuality->GetEnabled());
  EXPECT_EQ(Dlg->LabelQuality->GetCaption(), "2");

  ClickButton(Dlg->RadioButtonVariable);
  EXPECT_FALSE(Dlg->ComboBoxConstant->GetEnabled());
  EXPECT_TRUE(Dlg->ComboBoxMin->GetEnabled());
  EXPECT_TRUE(Dlg->ImageSliderQuality->GetEnabled());
  EXPECT_FALSE(Dlg->ComboBoxSetAverage->GetEnabled());
  // Average and quality exclude each other inside the variable group: the slider and its number go
  // off and the average list comes on.
  ClickButton(Dlg->RadioButtonAverage);
  EXPECT_FALSE(Dlg->ImageSliderQuality->GetEnabled());
  EXPECT_FALSE(Dlg->LabelQuality->GetEnabled());
  EXPECT_TRUE(Dlg->ComboBoxSetAverage->GetEnabled());

  // The slider runs against the number shown: position 2 shows 7, which fits 9 minus the position.
  // The number shown is what gets stored. It is stored although Average has disabled the slider,
  // so the quality is not lost while the other choice is active.
  Dlg->ImageSliderQuality->SetValue(2);
  EXPECT_EQ(Dlg->LabelQuality->GetCaption(), "7");
  ChooseItem(Dlg->ComboBoxMode, 3);
  ChooseItem(Dlg->ComboBoxSetAverage, 4);
  ClickButton(Dlg->CheckBoxChecksum);
  Dlg->WriteSettings();
  const TGlobalVars& V = *GlobalVarsRecord;
  EXPECT_FALSE(V.OutputMP3CBR);
  EXPECT_FALSE(V.OutputMP3QualityLevel);
  EXPECT_EQ(V.OutputMP3QualityLevelValue, 7);
  EXPECT_EQ(V.OutputMP3Mode, 3);
  EXPECT_EQ(V.OutputMP3ABRBitRate, 4);
  EXPECT_TRUE(V.OutputMP3Checksum);
  EXPECT_TRUE(V.OutputMP3WriteXING);
  Free(Dlg);
}

TEST_F(FormatDialogsTest, Mp3MaximumNeverStaysBelowMinimum) {
  // The bounds belong to the variable rate, so the dialog has to start in that mode.
  GlobalVarsRecord->OutputMP3CBR = false;
  auto* Dlg = Make<TMp3SettingsSpecifyForm>();
  ASSERT_EQ(Dlg->ComboBoxMin->GetItemIndex(), 8);
  ASSERT_EQ(Dlg->ComboBoxMax->GetItemIndex(), 12);
  // The list changed last wins and pulls the other along: maximum 3 lies below minimum 8, so the
  // minimum drops to 3. Minimum 10 then lifts the maximum from 3 to 10.
  ChooseItem(Dlg->ComboBoxMax, 3);
  EXPECT_EQ(Dlg->ComboBoxMin->GetItemIndex(), 3);
  ChooseItem(Dlg->ComboBoxMin, 10);
  EXPECT_EQ(Dlg->ComboBoxMax->GetItemIndex(), 10);
  // The same index names a higher rate in the maximum list, 224 against 192 kbps at index 10, so
  // equal indexes still leave a range between the bounds.
  EXPECT_EQ(Dlg->ComboBoxMin->GetText(), "192 kbps");
  EXPECT_EQ(Dlg->ComboBoxMax->GetText(), "224 kbps");
  ChooseItem(Dlg->ComboBoxMin, 2);  // lowering the minimum leaves the maximum
  EXPECT_EQ(Dlg->ComboBoxMax->GetItemIndex(), 10);
  Free(Dlg);
}

TEST_F(FormatDialogsTest, OggCustomSettingsRoundTrip) {
  auto* Dlg = Make<TOGGSettingsSpecifyForm>();
  EXPECT_EQ(Dlg->GroupBoxMode->GetItemIndex(), 0);
  EXPECT_TRUE(Dlg->RadioButtonVariable->GetChecked());
  EXPECT_EQ(Dlg->LabelQuality->GetCaption(), "60%");
  EXPECT_FALSE(Dlg->ComboBoxSetAverage->GetEnabled());
  ClickButton(Dlg->RadioButtonAverage);
  EXPECT_TRUE(Dlg->ComboBoxSetAverage->GetEnabled());
  EXPECT_FALSE(Dlg->ImageSliderQuality->GetEnabled());
  ChooseItem(Dlg->ComboBoxSetAverage, 6);
  Dlg->GroupBoxMode->SetItemIndex(1);
  // Unlike the MP3 slider, this one shows and stores its position as it is, here 35, again while
  // disabled.
  Dlg->ImageSliderQuality->SetValue(35);
  EXPECT_EQ(Dlg->LabelQuality->GetCaption(), "35%");
  Dlg->WriteSettings();
  EXPECT_TRUE(GlobalVarsRecord->OutputOGGABR);
  EXPECT_EQ(GlobalVarsRecord->OutputOGGABRBitRate, 6);
  EXPECT_EQ(GlobalVarsRecord->OutputOGGMode, 1);
  EXPECT_EQ(GlobalVarsRecord->OutputOGGQualityValue, 35);
  Free(Dlg);
}

// Over a document the summary names the rate it keeps too: the longest one, of a
// variable bit rate with its header and checksum, shows whole in its label.
TEST_F(FormatDialogsTest, TheLongestSummaryOverADocumentShowsWhole) {
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputMP3Type = 1;
  G.OutputMP3CBR = false;
  G.OutputMP3QualityLevel = false;
  G.OutputMP3WriteXING = true;
  G.OutputMP3Checksum = true;
  // Make cannot be used here, because the document has to be set between Create and ReadSettings
  // for the summary to take it into account.
  auto* Mp3 = TMp3FormatForm::Create(Owner);
  Mp3->SetDocument(TAudioShape{22050, 1, 16, false});
  Mp3->ReadSettings();
  Mp3->Show();
  TLabel* Summary = Mp3->LabelSpecifySettings;
  const std::string Text = Summary->GetCaption();
  EXPECT_NE(std::string::npos, Text.find("Mono, 22,050 Hz")) << Text;
  EXPECT_NE(std::string::npos, Text.find("Checksum on")) << Text;
  // DT_CALCRECT draws nothing; it wraps the text at the width given in R and sets R.bottom to the
  // height needed. The label's own font must be selected first, or the measured height would
  // belong to the device context's default font.
  HDC Dc = GetDC(Mp3->GetHandle());
  HGDIOBJ Old = SelectObject(Dc, Summary->GetFont()->GetHandle());
  RECT R{0, 0, Summary->GetWidth(), 0};
  const std::wstring Wide = Utf8ToWide(Text);
  DrawTextW(Dc, Wide.c_str(), static_cast<int>(Wide.size()), &R, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  // The old font goes back in before the context is released, as the label's font belongs to the
  // label.
  SelectObject(Dc, Old);
  ReleaseDC(Mp3->GetHandle(), Dc);
  EXPECT_LE(R.bottom, Summary->GetHeight()) << Text;
  // A label tall enough for its text must also end above the OK button, or the two would overlap.
  EXPECT_LE(Summary->GetTop() + Summary->GetHeight(), Mp3->ButtonOK->GetTop());
  Free(Mp3);
}
