// Effect previews heard through the sound device of scripts/lib/sound.sh: the
// device opens in the document's format and plays the transformed selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "app/dialogs/DelayEffectForms.h"
#include "app/dialogs/LevelEffectForms.h"
#include "engine/devices/AudioOutput.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Timer.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_core/Typing.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/SoundDevice.h"

namespace {

// Plays effect previews through the real output path and compares what the device received with
// the source or with the edited document. A test queues an answer for the effect's dialog, then
// runs the command; the answer sets the values, clicks Preview and pumps messages until the
// dialog's timer stops. Only then is the device's recording read, as interleaved 16-bit samples.
// The recording outlives a single preview, so it is cleared before each test, and before each
// effect where one test plays several.
class PreviewSound : public MainFixture {
protected:
  void SetUp() override {
    MainFixture::SetUp();
    // A fatal failure here keeps the test's body from running, so nothing is played without the
    // device.
    ASSERT_FALSE(sound_device::Folder().empty()) << "run through scripts/test, which provides the sound device";
    // After the base set-up, so that the null factory is the one in force when the test runs.
    SetAudioOutputFactory(nullptr);
    sound_device::Clear();
  }
  void TearDown() override {
    // The answers are static: one left over from a failed test would otherwise be there for the
    // next.
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  // Opens a document of these samples, runs the command and, in its dialog, Set
  // then Preview; waits for the end of the playing and cancels. Gives what was heard.
  sound_device::TPlayed Preview(int Rate, int Channels, int Frames, const std::function<int(int, int)>& Sample,
                                TAction* TMainForm::*Command, const char* Dialog,
                                const std::function<void(TEffectForm*)>& Set) {
    const std::string Path = Folder + "tone.wav";
    WriteSampleWav(Path, Rate, Channels, Frames, Sample);
    Open(Path);
    bool Ended = false;
    // Queued before the command runs, since the dialog is answered from within RunCommand. The
    // captures by reference hold because that call returns only after the answer; AllAnswered
    // below tells when the dialog never came.
    TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
      auto* D = static_cast<TEffectForm*>(F);
      Set(D);
      ClickButton(D->ButtonPreview);
      EXPECT_TRUE(Main->PreviewPlaying);
      // Pumping lets the dialog's timer run; the timer switched off is the sign that playing has
      // ended. The limit keeps a preview that never ends from hanging the test.
      Ended = PumpUntil([&] { return !D->TimerMonitor->GetEnabled(); }, 20000);
      EXPECT_EQ("&Preview", D->ButtonPreview->GetCaption());
      EXPECT_TRUE(D->ButtonOK->GetEnabled());
      ClickButton(D->ButtonCancel);
    });
    RunCommand(Main->*Command);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_TRUE(Ended) << "the preview did not end";
    EXPECT_FALSE(Main->PreviewPlaying);
    return sound_device::ReadPlayed();
  }
};

// The index after the last sound: the engine pads a stream's end with silence.
size_t SoundEnd(const std::vector<int16_t>& S) {
  // For {5, 0, 7, 0, 0} this gives 3: a zero between sounds counts, zeros at the end do not.
  // Silence throughout gives 0.
  size_t End = S.size();
  while (End > 0 && S[End - 1] == 0) --End;
  return End;
}

// To must lie above From, or the division has no frames to divide by.
double Rms(const std::vector<int16_t>& S, size_t From, size_t To) {
  double Sum = 0;
  for (size_t I = From; I < To; ++I) Sum += double(S[I]) * S[I];
  return std::sqrt(Sum / double(To - From));
}

}  // namespace

TEST_F(PreviewSound, AmplifyPreviewPlaysTheSelectionTwiceAsLoudInTheDocumentsFormat) {
  StartMain();
  const int Rate = 22050, Frames = Rate / 2;
  // The peak of 6000 doubles to 12000, well inside 16 bits, so clipping cannot blur the
  // comparison. The last frame, 11024, is about -1687, so SoundEnd does not take the tone's own
  // end for padding.
  auto Tone = [](int F, int) { return int(std::lround(6000 * std::sin(2 * M_PI * 1000 * F / 22050.0))); };
  const auto P = Preview(Rate, 1, Frames, Tone, &TMainForm::ActionAmplify, "TAmplifyForm",
                         [](TEffectForm* D) { Retype(static_cast<TAmplifyForm*>(D)->EditAmplify, "200"); });
  ASSERT_TRUE(P.Valid);
  EXPECT_EQ(Rate, P.Rate);
  EXPECT_EQ(1, P.Channels);
  // Fatal, because the loops below index this many samples; more are allowed for the padding.
  ASSERT_GE(P.Samples.size(), size_t(Frames));
  EXPECT_NEAR(double(Frames), double(SoundEnd(P.Samples)), 3.0);
  std::vector<int16_t> Source;
  for (int F = 0; F < Frames; ++F) Source.push_back(int16_t(Tone(F, 0)));
  int Worst = 0;
  for (int F = 0; F < Frames; ++F) Worst = std::max(Worst, std::abs(P.Samples[F] - 2 * Source[F]));
  EXPECT_LE(Worst, 2);
  EXPECT_NEAR(2.0, Rms(P.Samples, 0, Frames) / Rms(Source, 0, Frames), 0.01);
}

// Rate and channels.
class EchoPreviewSound : public PreviewSound, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(EchoPreviewSound, RepeatsAtTheDelayOfTheDocumentsRateInItsOwnChannel) {
  const auto [Rate, Channels] = GetParam();
  // At 22050 Hz the delay is 2205 frames and the echo falls on frame 2305; at 16000 Hz it is 1600
  // and falls on frame 1700.
  const int Frames = Rate / 2, Click = 100, Delay = Rate / 10;  // 100 ms
  StartMain();
  {
    // One click in the first channel.
    auto Sample = [](int F, int C) { return F == Click && C == 0 ? 16000 : 0; };
    const auto P = Preview(Rate, Channels, Frames, Sample, &TMainForm::ActionEcho, "TEchoForm", [](TEffectForm* F) {
      auto* D = static_cast<TEchoForm*>(F);
      Retype(D->EditDelayTime, "100");
      Retype(D->EditMixDepth, "50");
      // Without feedback there is a single echo, and no later repeat to compete for the loudest
      // sample.
      Retype(D->EditFeedbackGain, "0");
    });
    ASSERT_TRUE(P.Valid);
    EXPECT_EQ(Rate, P.Rate);
    EXPECT_EQ(Channels, P.Channels);
    ASSERT_GE(P.Samples.size(), size_t(Frames * Channels));
    // The loudest sound after the click, in any channel, is its echo.
    size_t Loudest = size_t(Click + 1) * Channels;
    for (size_t I = Loudest; I < size_t(Frames * Channels); ++I)
      if (std::abs(P.Samples[I]) > std::abs(P.Samples[Loudest])) Loudest = I;
    // An index into interleaved samples: 1700 * 2 = 3400 in the stereo case. An echo in the right
    // channel would be at 3401 and fail.
    EXPECT_EQ(size_t(Click + Delay) * Channels, Loudest);
    EXPECT_GT(std::abs(P.Samples[Loudest]), 4000);
    int Between = 0, OtherChannel = 0;
    for (int F = Click + 1; F < Click + Delay; ++F) Between = std::max(Between, std::abs(int(P.Samples[F * Channels])));
    // The test of Channels in the loop's condition leaves mono out, where F * 2 + 1 would run past
    // the frames; OtherChannel then stays 0.
    for (int F = 0; Channels == 2 && F < Frames; ++F)
      OtherChannel = std::max(OtherChannel, std::abs(int(P.Samples[F * 2 + 1])));
    EXPECT_LE(Between, 2);
    EXPECT_EQ(0, OtherChannel);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, EchoPreviewSound, ::testing::Values(std::pair{22050, 1}, std::pair{16000, 2}),
                         [](const auto& Info) {
                           // Gives the names Mono22050 and Stereo16000; the test framework wants
                           // them unique and without punctuation.
                           return (Info.param.second == 1 ? "Mono" : "Stereo") + std::to_string(Info.param.first);
                         });

namespace {

// A value typed or a preset chosen in an effect dialog, before Preview.
using TSetting = std::function<void(TEffectForm*)>;

// Captures the pointers, not the text, so both arguments must outlive the setting, as string
// literals do. The edit is found by its component name, which spares the table a cast to each
// dialog's class.
TSetting Typing(const char* Edit, const char* Text) {
  return [=](TEffectForm* D) { Retype(dynamic_cast<TEdit*>(D->FindComponent(Edit)), Text); };
}

TSetting Choosing(int Item) {
  return [=](TEffectForm* D) { ChooseItem(D->ComboBoxPreset, Item); };
}

// The 16-bit sample the sound device gets for a float sample.
int16_t Played16(float V) { return int16_t(std::lrint(std::clamp(V * 32768.0f, -32768.0f, 32767.0f))); }

}  // namespace

// Every effect with a preview, on part of a stereo document (a 1 kHz tone left,
// its fifth right): the dialog's Preview plays the very samples its OK then
// writes over the selection, the blends with the untouched sound either side
// included, and nothing after them.
TEST_F(PreviewSound, EveryPreviewPlaysTheSamplesOkWrites) {
  StartMain();
  const int Rate = 44100, Frames = Rate / 2;
  const std::string Path = Folder + "tones.wav";
  WriteSampleWav(Path, Rate, 2, Frames, [](int F, int C) {
    // The channels differ in pitch and level, so swapped or mixed channels show up as differing
    // samples.
    return int(std::lround((C ? 11585 : 16384) * std::sin(2 * M_PI * (C ? 1500 : 1000) * F / 44100.0)));
  });
  struct TCase {
    const char* Name;
    TAction* TMainForm::*Command;
    const char* Dialog;
    TSetting Set;
  };
  const TSetting Defaults = [](TEffectForm*) {};
  const TCase Cases[] = {
      {"Compressor", &TMainForm::ActionDynamicRangeCompressor, "TDynamicRangeCompressorForm",
       Typing("EditThreshold", "-30")},
      {"Amplify", &TMainForm::ActionAmplify, "TAmplifyForm", Typing("EditAmplify", "150")},
      {"High-Pass", &TMainForm::ActionHighPass, "THighPassForm", Typing("EditFrequency", "1000")},
      {"Equalizer", &TMainForm::ActionEqualizer, "TEqualizerForm", Choosing(12)},
      {"Echo", &TMainForm::ActionEcho, "TEchoForm", Defaults},
      {"Reverb", &TMainForm::ActionReverb, "TReverbForm", Defaults},
      {"CrossFade", &TMainForm::ActionCrossFade, "TCossFadeForm", Typing("EditInitial", "20")},
      {"Mix Stereo", &TMainForm::ActionMixStereo, "TMixStereoForm", Choosing(7)},
      {"Noise Reduction", &TMainForm::ActionNoiseReduction, "TNoiseReductionForm", Typing("EditThreshold", "10")},
      {"Speed Change", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Choosing(2)},
      {"Pitch Change", &TMainForm::ActionPitchChange, "TPitchChangeForm", Choosing(4)},
      {"Phaser", &TMainForm::ActionPhaser, "TPhaserForm", Defaults},
      {"Flanger", &TMainForm::ActionFlanger, "TFlangerForm", Defaults},
      {"Chorus", &TMainForm::ActionChorus, "TChorusForm", Defaults},
  };
  // Start is 4410 + 23 = 4433 and End 15435 + 11 = 15446, a selection of 11013 frames with
  // untouched sound on both sides.
  const int Start = Rate / 10 + 23, End = 7 * Rate / 20 + 11;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    sound_device::Clear();
    // Opened afresh from the file for each effect, so none works on what the one before it wrote.
    TAudioEditor2* E = Open(Path)->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(Start);
    E->SetSelEnd(End);
    bool Ended = false;
    TModalAnswers::Add(C.Dialog, [&](TCustomForm* F) {
      auto* D = static_cast<TEffectForm*>(F);
      C.Set(D);
      ClickButton(D->ButtonPreview);
      EXPECT_TRUE(Main->PreviewPlaying);
      // OK has to wait for the end of the playing, as the whole preview is needed for the
      // comparison.
      Ended = PumpUntil([&] { return !D->TimerMonitor->GetEnabled(); }, 20000);
      ClickButton(D->ButtonOK);
    });
    RunCommand(Main->*C.Command);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_TRUE(Ended) << "the preview did not end";
    const auto P = sound_device::ReadPlayed();
    ASSERT_TRUE(P.Valid);
    const std::vector<float> Done = E->GetAudio().Read(0, E->GetLength());
    // What OK wrote in place of the selection.
    const int64_t Written = End - Start + E->GetLength() - Frames;
    ASSERT_GE(P.Samples.size(), size_t(Written) * 2);
    int64_t Differ = 0, First = -1;
    // Counts samples, two to a frame: the preview's sample 0 belongs to the document's sample 2 *
    // 4433 = 8866. The match is exact after Played16, which holds a full-scale 1.0 at 32767.
    for (int64_t I = 0; I < 2 * Written; ++I)
      if (P.Samples[size_t(I)] != Played16(Done[size_t(2 * Start + I)])) {
        ++Differ;
        if (First < 0) First = I / 2;
      }
    EXPECT_EQ(0, Differ) << "samples of " << 2 * Written << " differ, the first at frame " << First;
    // Equality also needs the very last written sample, in the right channel, to be other than
    // zero; keep that in mind when moving the selection or changing the tones.
    EXPECT_EQ(size_t(2 * Written), SoundEnd(P.Samples)) << "the preview plays on after what OK writes";
    FreeDocuments();
  }
}
