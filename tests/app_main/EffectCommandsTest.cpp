// The Effects commands on real documents, driven through their dialogs: the same
// samples as the engine's effect called with the values the user chose, the whole
// document when nothing is selected, the envelope drawn with the mouse, and the
// preview's states on a machine without sound and on a silent output of the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "app/EqualizerBands.h"
#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/dialogs/DelayEffectForms.h"
#include "app/dialogs/EnvelopeForm.h"
#include "app/dialogs/FilterEffectForms.h"
#include "app/dialogs/LevelEffectForms.h"
#include "app/dialogs/SpeedPitchMixForms.h"
#include "engine/devices/AudioOutput.h"
#include "engine/devices/TAudioPlayer2.h"
#include "engine/effects/AudioTransform2.h"
#include "engine/effects/TAudioTransformDisplay2.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/Timer.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_core/Typing.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/EffectRuns.h"
#include "tests/app_main/EqualizerProbe.h"
#include "tests/support/Screenshot.h"

namespace {

std::vector<float> AllOf(TAudioEditor2* E) { return E->GetAudio().Read(0, E->GetLength()); }

// An output that plays in real time and is heard nowhere.
std::unique_ptr<TAudioOutput> SilentOutput() { return CreateNullOutput(TNullOutputPace::RealTime); }

class EffectCommands : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    SetAudioOutputFactory(nullptr);
    MainFixture::TearDown();
  }
  // The command with the dialog answered; an error reaches the user as from a menu.
  void Run(TAction* TMainForm::*Command, const char* Dialog = nullptr, TAnswer Answer = nullptr) {
    RunEffect(Main, Command, Dialog, std::move(Answer));
  }
  std::string WavOf(int Rate, int Channels, int Frames, const std::function<int(int, int)>& Sample) {
    const std::string Path = Folder + "doc" + std::to_string(++Files) + ".wav";
    WriteSampleWav(Path, Rate, Channels, Frames, Sample);
    return Path;
  }
  void Close(TChildForm* Doc) {
    Doc->AudioEditor->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
  int Files = 0;
};

// An output that plays at once and keeps every frame it was given.
class TKeptOutput : public TAudioOutput {
public:
  static inline std::vector<float> Kept;
  static std::unique_ptr<TAudioOutput> Create() { return std::make_unique<TKeptOutput>(); }
  void Open(int, int Channels) override {
    Width = Channels;
    Kept.clear();
  }
  void Close() override {}
  int64_t GetFreeFrames() override { return 1 << 20; }
  void Write(const float* Samples, int64_t Frames) override {
    Kept.insert(Kept.end(), Samples, Samples + Frames * Width);
    Heard += Frames;
  }
  int64_t GetPlayedFrames() override { return Heard; }
  void Pause() override {}
  void Resume() override {}
  void Reset() override { Heard = 0; }
  void SetVolume(int) override {}

private:
  int Width = 1;
  int64_t Heard = 0;
};

// The frequency of a steady mono tone in the middle half, from the first and
// the last of its rising zero crossings there (interpolated between frames).
double ToneHz(const std::vector<float>& S, int Rate) {
  double First = -1, Last = -1;
  int Crossings = 0;
  for (size_t I = S.size() / 4; I + 1 < S.size() * 3 / 4; ++I)
    if (S[I] < 0 && S[I + 1] >= 0) {
      const double At = double(I) + S[I] / (S[I] - S[I + 1]);
      if (First < 0) First = At;
      Last = At;
      ++Crossings;
    }
  return Crossings > 1 ? (Crossings - 1) * Rate / (Last - First) : 0;
}

bool HasForm(TComponent* Owner, const std::string& ClassName) {
  for (int I = 0; I < Owner->GetComponentCount(); ++I)
    if (Owner->GetComponent(I)->ClassName() == ClassName) return true;
  return false;
}

}  // namespace

TEST_F(EffectCommands, EachCommandGivesTheEngineEffectOfTheChosenValuesOverTheWholeDocument) {
  StartMain();
  const std::string Path = Folder + "fixture.wav";
  WriteTestWav(Path, 44100, 2, 4410);
  struct TCase {
    const char* Name;
    TAction* TMainForm::*Command;
    const char* Dialog;
    TAnswer Answer;
    std::function<void(TAudioEditor2Effects&)> Reference;
    bool SelectsAll = true;  // leaves the whole document selected
    // Offered only over a selection: given once the whole document is selected.
    bool WantsSelection = false;
  };
  using F = TAudioEditor2Effects;
  const TCase Cases[] = {
      {"amplify", &TMainForm::ActionAmplify, "TAmplifyForm", Typed("EditAmplify", "150"), [](F& E) { E.Amplify(150); }},
      {"normalize", &TMainForm::ActionNormalize, "TNormalizeForm", Typed("EditNormalizePeak", "80"),
       [](F& E) { E.Normalize(80, -1); }},
      {"compressor", &TMainForm::ActionDynamicRangeCompressor, "TDynamicRangeCompressorForm",
       Typed("EditThreshold", "-30"), [](F& E) { E.Compressor(-30, 50, 100); }},
      {"high-pass", &TMainForm::ActionHighPass, "THighPassForm", Typed("EditFrequency", "300"),
       [](F& E) { E.HighPass(300, 100); }},
      {"equalizer", &TMainForm::ActionEqualizer, "TEqualizerForm", Preset(4),  // "Classic V"
       [](F& E) {
         E.Equalizer({0, 0.2f, -0.3f, -0.55f, -0.9f, -0.8f, -0.6f, -0.5f, -0.2f, 0.1f, 0.1f, 0},
                     {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000});
       }},
      {"echo", &TMainForm::ActionEcho, "TEchoForm", Preset(11), [](F& E) { E.Echo(26, 60, 10); }},
      {"reverb", &TMainForm::ActionReverb, "TReverbForm", Preset(4), [](F& E) { E.Reverb(4, 41, 28, 20, 11025, 10); }},
      {"reverse", &TMainForm::ActionReverse, nullptr, nullptr, [](F& E) { E.Reverse(); }},
      {"fade in", &TMainForm::ActionFadeIn, nullptr, nullptr, [](F& E) { E.Fade(0, 100); }, true, true},
      {"fade out", &TMainForm::ActionFadeOut, nullptr, nullptr, [](F& E) { E.Fade(100, 0); }, true, true},
      {"fade out and trim", &TMainForm::ActionFadeOutAndTrim, nullptr, nullptr, [](F& E) { E.Fade(100, 0); }, false,
       true},
      {"cross fade", &TMainForm::ActionCrossFade, "TCossFadeForm", Preset(2), [](F& E) { E.Fade(20, 100); }, true,
       true},
      {"mix stereo", &TMainForm::ActionMixStereo, "TMixStereoForm", Preset(7),
       [](F& E) { E.MixStereo(0, 100, 100, 0); }},
      {"noise reduction", &TMainForm::ActionNoiseReduction, "TNoiseReductionForm", Preset(7),
       [](F& E) { E.NoiseReduction(-30, 25, 30); }},
      {"speed", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Typed("EditSpeedAdjust", "150"),
       [](F& E) { E.SpeedChange(150); }, false},
      {"pitch", &TMainForm::ActionPitchChange, "TPitchChangeForm", Preset(3), [](F& E) { E.PitchChange(60); }},
      {"phaser", &TMainForm::ActionPhaser, "TPhaserForm", Preset(2), [](F& E) { E.Phaser(239, 80, 85); }},
      {"flanger", &TMainForm::ActionFlanger, "TFlangerForm", Preset(5),
       [](F& E) { E.Flanger(100, 50, 85, 90, 30, 90); }},
      {"chorus", &TMainForm::ActionChorus, "TChorusForm", Preset(5), [](F& E) { E.Chorus(7, 60, 0, 15, 90, 90); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = Open(Path);
    TAudioEditor2* E = Doc->AudioEditor;
    const std::vector<float> Original = AllOf(E);
    if (C.WantsSelection) RunCommand(Main->ActionSelectAll);
    Run(C.Command, C.Dialog, C.Answer);
    EXPECT_EQ(DocumentModified, E->GetTag());
    if (C.SelectsAll) {
      EXPECT_EQ(0, E->GetSelStart());
      EXPECT_EQ(E->GetLength(), E->GetSelEnd());
    }
    TChildForm* Ref = Open(Path);
    Main->ActionSelectAllExecute(nullptr);
    C.Reference(*Ref->AudioEditor->GetEffects());
    const std::vector<float> Done = AllOf(E);
    EXPECT_NE(Original, Done);
    EXPECT_TRUE(Done == AllOf(Ref->AudioEditor)) << "differs from the engine's effect";
    Close(Ref);
    Close(Doc);
  }
}

// The presets move a tone the way their names say, in the preview and in the
// document alike: Alto (140 %) and Bass (170 %) lower it, Helium (60 %) and
// Soprano (80 %) raise it, each to f x 100 / percent.
TEST_F(EffectCommands, PitchPresetsMoveAToneTheWayTheirNamesSay) {
  SetAudioOutputFactory(&TKeptOutput::Create);
  StartMain();
  const int Rate = 44100;
  const std::string Path =
      WavOf(Rate, 1, 2 * Rate, [](int F, int) { return int(std::lround(16000 * std::sin(2 * M_PI * F / 44.1))); });
  struct TPreset {
    int Item;
    const char* Name;
    int Percent;
  };
  const TPreset Presets[] = {{1, "Alto", 140}, {2, "Bass", 170}, {3, "Helium", 60}, {4, "Soprano", 80}};
  for (const TPreset& P : Presets) {
    SCOPED_TRACE(P.Name);
    const double Hz = 1000.0 * 100 / P.Percent;
    TChildForm* Doc = Open(Path);
    std::vector<float> Previewed;
    Run(&TMainForm::ActionPitchChange, "TPitchChangeForm", [&](TEffectForm* D) {
      ChooseItem(D->ComboBoxPreset, P.Item);
      EXPECT_EQ(P.Name, D->ComboBoxPreset->GetText());
      EXPECT_EQ(std::to_string(P.Percent), Find<TEdit>(D, "EditPitchAdjust")->GetText());
      ClickButton(D->ButtonPreview);
      EXPECT_TRUE(PumpUntil([&] { return D->ButtonOK->GetEnabled() && TKeptOutput::Kept.size() >= size_t(2 * Rate); }));
      Previewed = TKeptOutput::Kept;
      ClickButton(D->ButtonOK);
    });
    EXPECT_NEAR(ToneHz(Previewed, Rate), Hz, 0.5) << "previewed";
    EXPECT_NEAR(ToneHz(AllOf(Doc->AudioEditor), Rate), Hz, 0.5) << "applied";
    Close(Doc);
  }
}

TEST_F(EffectCommands, EqualizerPassesTheBandsOverAHundredAndTheFixedFrequencies) {
  StartMain();
  const std::string Path = Folder + "fixture.wav";
  WriteTestWav(Path, 44100, 1, 4410);
  TChildForm* Doc = Open(Path);
  Run(&TMainForm::ActionEqualizer, "TEqualizerForm", [](TEffectForm* D) {
    static_cast<TEqualizerForm*>(D)->Band1->SetValue(150);
    ClickButton(D->ButtonOK);
  });
  EXPECT_EQ(150, GlobalVarsRecord->EqualizerBuf1);
  TChildForm* Ref = Open(Path);
  Main->ActionSelectAllExecute(nullptr);
  Ref->AudioEditor->GetEffects()->Equalizer({1.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                            {31.25f, 62.5f, 125, 250, 500, 1000, 2000, 4000, 6000, 9000, 12000, 16000});
  EXPECT_TRUE(AllOf(Doc->AudioEditor) == AllOf(Ref->AudioEditor));
}

// Every preset and the sliders' extremes, chosen in the dialog, on documents of
// every rate in mono and stereo: at each third-octave frequency from 20 Hz to
// 0.9 x the Nyquist frequency the response lies within 1 dB of the sliders'
// curve, beyond the outer bands and near the Nyquist frequency too. The dialog
// runs on the last document opened, its preview as well; the others get the
// editor's operation with the values it stored, as its OK gives them.
TEST_F(EffectCommands, EqualizerFollowsTheSlidersCurveOverTheWholeBandAtEveryRate) {
  SetAudioOutputFactory(&TKeptOutput::Create);
  StartMain();
  struct TProbeDoc {
    TChildForm* Doc;
    int Rate, Channels;
    std::vector<float> Original;
  };
  std::vector<TProbeDoc> Docs;
  for (int Rate : EqualizerRates)
    for (int Channels : {1, 2}) {
      const std::string Path = Folder + "probe" + std::to_string(Rate) + "-" + std::to_string(Channels) + ".wav";
      WriteProbeWav(Path, Rate, Channels);
      TChildForm* Doc = Open(Path);
      Docs.push_back({Doc, Rate, Channels, AllOf(Doc->AudioEditor)});
    }
  const TProbeDoc& Shown = Docs.back();
  TEqualizerWorst Worst;
  for (const TEqualizerCase& C : EqualizerCases()) {
    SCOPED_TRACE(C.Name);
    std::vector<int> Sliders;
    std::vector<float> Preview;
    Run(&TMainForm::ActionEqualizer, "TEqualizerForm", [&](TEffectForm* D) {
      Sliders = EnterEqualizerCase(static_cast<TEqualizerForm*>(D), C);
      ClickButton(D->ButtonPreview);
      EXPECT_TRUE(
          PumpUntil([&] { return D->ButtonOK->GetEnabled() && TKeptOutput::Kept.size() >= Shown.Original.size(); }));
      Preview = TKeptOutput::Kept;
      Preview.resize(std::min(Preview.size(), Shown.Original.size()));
      ClickButton(D->ButtonOK);
    });
    const TGlobalVars& G = *GlobalVarsRecord;
    const int32_t Stored[12] = {G.EqualizerBuf1, G.EqualizerBuf2,  G.EqualizerBuf3,  G.EqualizerBuf4,
                                G.EqualizerBuf5, G.EqualizerBuf6,  G.EqualizerBuf7,  G.EqualizerBuf8,
                                G.EqualizerBuf9, G.EqualizerBuf10, G.EqualizerBuf11, G.EqualizerBuf12};
    EXPECT_EQ(Sliders, std::vector<int>(std::begin(Stored), std::end(Stored)));
    ExpectResponseOfSliders(Sliders, Shown.Rate, Shown.Original, Preview, Shown.Channels, "preview");
    for (const TProbeDoc& P : Docs) {
      TAudioEditor2* E = P.Doc->AudioEditor;
      const std::string Format = std::to_string(P.Rate) + " Hz, " + (P.Channels == 1 ? "mono" : "stereo");
      if (&P != &Shown) {
        E->SetSelectionActive(true);
        E->SetSelStart(0);
        E->SetSelEnd(int(E->GetLength()));
        E->GetEffects()->Equalizer(EqualizerGains(Stored), EqualizerFrequencies);
      }
      Worst.Note(P.Rate, ExpectResponseOfSliders(Sliders, P.Rate, P.Original, AllOf(E), P.Channels, Format),
                 Format + ", " + C.Name);
      E->Undo();
      ASSERT_TRUE(P.Original == AllOf(E)) << Format;
    }
  }
  for (const TProbeDoc& P : Docs) Close(P.Doc);
  Worst.Print("dialog and editor");
}

// One command, one step: Undo gives back the whole original, Redo the faded and
// shortened document.
TEST_F(EffectCommands, FadeOutAndTrimFadesTheSelectionThenCutsWhatFollowsItInOneUndoStep) {
  StartMain();
  const std::string Path = WavOf(8000, 1, 8000, [](int, int) { return 8000; });
  TAudioEditor2* E = Open(Path)->AudioEditor;
  const std::vector<float> Original = AllOf(E);
  E->SetSelectionActive(true);
  E->SetSelStart(2000);
  E->SetSelEnd(4000);
  Run(&TMainForm::ActionFadeOutAndTrim);
  EXPECT_EQ(4000, E->GetLength());
  EXPECT_EQ(8000, DocSample(E, 1999));
  EXPECT_NEAR(4000, DocSample(E, 3000), 10);
  EXPECT_NEAR(0, DocSample(E, 3999), 10);
  EXPECT_EQ(DocumentModified, E->GetTag());
  const std::vector<float> Done = AllOf(E);

  Run(&TMainForm::ActionUndo);
  EXPECT_TRUE(Original == AllOf(E)) << "the selection is no longer faded";
  EXPECT_EQ(DocumentSaved, E->GetTag());
  EXPECT_EQ(2000, E->GetSelStart());
  EXPECT_EQ(4000, E->GetSelEnd());
  Run(&TMainForm::ActionRedo);
  EXPECT_TRUE(Done == AllOf(E));
}

// The effects that mix a voice of their own into the sound, at their defaults on
// part of a 200 Hz sine: the selection meets the untouched sound at both ends
// without a step (a click) larger than the sound's own from one sample to the
// next there (the sine's, or the sine's with the voice in it, which may be
// steeper), while in between the voice is there.
TEST_F(EffectCommands, EffectsWithAVoiceOfTheirOwnMeetTheUntouchedSoundWithoutAStep) {
  StartMain();
  const int Rate = 44100;
  const std::string Path = WavOf(
      Rate, 1, 5 * Rate, [](int F, int) { return int(std::lround(16384 * std::sin(2 * M_PI * 200 * F / 44100.0))); });
  struct TCase {
    const char* Name;
    TAction* TMainForm::*Command;
    const char* Dialog;
  };
  const TCase Cases[] = {{"flanger", &TMainForm::ActionFlanger, "TFlangerForm"},
                         {"phaser", &TMainForm::ActionPhaser, "TPhaserForm"},
                         {"chorus", &TMainForm::ActionChorus, "TChorusForm"},
                         {"echo", &TMainForm::ActionEcho, "TEchoForm"},
                         {"reverb", &TMainForm::ActionReverb, "TReverbForm"}};
  // Neither end on a zero crossing of the sine.
  const int Start = Rate + 23, End = 3 * Rate + 11;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChildForm* Doc = Open(Path);
    TAudioEditor2* E = Doc->AudioEditor;
    const std::vector<float> Original = AllOf(E);
    float OwnStep = 0;
    for (size_t I = 1; I < Original.size(); ++I) OwnStep = std::max(OwnStep, std::fabs(Original[I] - Original[I - 1]));
    E->SetSelectionActive(true);
    E->SetSelStart(Start);
    E->SetSelEnd(End);
    Run(C.Command, C.Dialog, [](TEffectForm* D) { ClickButton(D->ButtonOK); });
    const std::vector<float> Done = AllOf(E);
    ASSERT_EQ(Original.size(), Done.size());
    float VoicedStep = 0;
    for (int F = Start + Rate / 2; F < End - Rate / 2; ++F)
      VoicedStep = std::max(VoicedStep, std::fabs(Done[F] - Done[F - 1]));
    OwnStep = std::max(OwnStep, VoicedStep);
    EXPECT_LE(std::fabs(Done[Start] - Done[Start - 1]), 1.05f * OwnStep) << "at the start";
    EXPECT_LE(std::fabs(Done[End] - Done[End - 1]), 1.05f * OwnStep) << "at the end";
    float Voice = 0;
    for (int F = Start + Rate / 2; F < End - Rate / 2; ++F) Voice = std::max(Voice, std::fabs(Done[F] - Original[F]));
    EXPECT_GT(Voice, 0.05f);
    Close(Doc);
  }
}

namespace {

// The sounds the edge table changes, 16-bit at 44.1 kHz: a 440 Hz tone at
// -6 dBFS (in stereo the right channel softer and a quarter period late), 440 Hz
// left and 660 Hz right, the lowest and highest tones a pitch is kept on (alone
// and in a pair of different tones), noise through a band-pass about 2 kHz,
// and a speech-like sound: bursts of that noise, 20 ms each, 15 ms apart; and
// plucked notes, E3 left and C3 right, six harmonics each, struck every second
// and dying away.
enum class TSound {
  Tone,
  Tones440And660,
  Tone100,
  Tones100And150,
  Tone5000,
  Tones3000And5000,
  Tones440And620,
  Noise,
  Speech,
  Plucked
};

// Left and right, in the order of the tones above, then of the plucked notes.
const double ToneHzOf[][2] = {{440, 440}, {440, 660}, {100, 100}, {100, 150}, {5000, 5000}, {3000, 5000}, {440, 620}};
const double PluckedHz[] = {164.81, 130.81};

int PluckedSample(int F, int I) {
  const double T = F / 44100.0, Since = std::fmod(T, 1.0);
  double V = 0;
  for (int K = 1; K <= 6; ++K) V += std::sin(2 * M_PI * K * PluckedHz[I] * T) / K;
  return int(std::lround(8192 * std::exp(-2 * Since) * V));
}
const double ToneAmplitude[] = {16384, 9000};

std::vector<float> BandNoise(int Frames, unsigned Seed, bool Bursts) {
  std::mt19937 Random(Seed);
  std::uniform_real_distribution<double> White(-1, 1);
  // Two band-pass sections (Q 3) at 2 kHz.
  const double W0 = 2 * M_PI * 2000 / 44100, Alpha = std::sin(W0) / 6, A0 = 1 + Alpha;
  std::vector<float> Out(size_t(Frames), 0.0f);
  double X1[2] = {}, X2[2] = {}, Y1[2] = {}, Y2[2] = {};
  for (int F = 0; F < Frames; ++F) {
    double V = White(Random);
    for (int S = 0; S < 2; ++S) {
      const double Y = (Alpha * V - Alpha * X2[S] + 2 * std::cos(W0) * Y1[S] - (1 - Alpha) * Y2[S]) / A0;
      X2[S] = X1[S], X1[S] = V, Y2[S] = Y1[S], Y1[S] = Y;
      V = Y;
    }
    const double T = std::fmod(F / 44100.0, 0.035);
    Out[size_t(F)] = float(Bursts ? (T < 0.02 ? V * std::sin(M_PI * T / 0.02) : 0) : V);
  }
  float Peak = 0;
  for (float V : Out) Peak = std::max(Peak, std::fabs(V));
  for (float& V : Out) V *= 0.5f / Peak;
  return Out;
}

// The spectrum of frames [From, To) of one channel under a Hann window, padded
// with silence to a power of two at least Pad times as long.
std::vector<std::complex<double>> HannSpectrum(const std::vector<float>& Done, int Channels, int Ch, int64_t From,
                                               int64_t To, size_t Pad = 1) {
  const size_t N = size_t(To - From);
  size_t Size = 1;
  while (Size < Pad * N) Size *= 2;
  std::vector<std::complex<double>> X(Size);
  for (size_t I = 0; I < N; ++I)
    X[I] = (0.5 - 0.5 * std::cos(2 * M_PI * (double(I) + 0.5) / double(N))) *
           Done[size_t(From + int64_t(I)) * Channels + Ch];
  for (size_t I = 1, J = 0; I < Size; ++I) {
    size_t Bit = Size >> 1;
    for (; J & Bit; Bit >>= 1) J ^= Bit;
    J ^= Bit;
    if (I < J) std::swap(X[I], X[J]);
  }
  for (size_t Length = 2; Length <= Size; Length <<= 1) {
    const std::complex<double> Step = std::polar(1.0, -2 * M_PI / double(Length));
    for (size_t I = 0; I < Size; I += Length) {
      std::complex<double> W = 1;
      for (size_t J = 0; J < Length / 2; ++J, W *= Step) {
        const std::complex<double> U = X[I + J], V = X[I + J + Length / 2] * W;
        X[I + J] = U + V;
        X[I + J + Length / 2] = U - V;
      }
    }
  }
  return X;
}

// Power-weighted mean frequency of frames [From, To) of one channel, under a
// Hann window.
double SpectralCentre(const std::vector<float>& Done, int Channels, int Ch, int64_t From, int64_t To) {
  const std::vector<std::complex<double>> X = HannSpectrum(Done, Channels, Ch, From, To);
  double Moment = 0, Power = 0;
  for (size_t K = 1; K < X.size() / 2; ++K) {
    Moment += std::norm(X[K]) * double(K) * 44100 / double(X.size());
    Power += std::norm(X[K]);
  }
  return Moment / Power;
}

// The frequency of the strongest line within 10 % of Near in frames [From, To)
// of one channel: the peak of the padded spectrum, found between its bins by
// a parabola through the logarithms of the three around it.
double PeakHz(const std::vector<float>& Done, int Channels, int Ch, int64_t From, int64_t To, double Near) {
  const std::vector<std::complex<double>> X = HannSpectrum(Done, Channels, Ch, From, To, 4);
  const double Bin = 44100.0 / double(X.size());
  size_t Peak = size_t(0.9 * Near / Bin);
  for (size_t K = Peak; K <= size_t(1.1 * Near / Bin); ++K)
    if (std::abs(X[K]) > std::abs(X[Peak])) Peak = K;
  const double A = std::log(std::abs(X[Peak - 1])), B = std::log(std::abs(X[Peak])),
               C = std::log(std::abs(X[Peak + 1]));
  return (double(Peak) + 0.5 * (A - C) / (A - 2 * B + C)) * Bin;
}

// The frequency of frames [From, To) of one channel from its first and last
// zero crossings, half a period apart each (interpolated between frames).
double CrossingHz(const std::vector<float>& Done, int Channels, int Ch, int64_t From, int64_t To) {
  double First = -1, Last = -1;
  int Crossings = 0;
  for (int64_t F = From; F + 1 < To; ++F) {
    const float A = Done[size_t(F * Channels + Ch)], B = Done[size_t((F + 1) * Channels + Ch)];
    if ((A < 0) != (B < 0)) {
      const double At = double(F) + A / (A - B);
      if (First < 0) First = At;
      Last = At;
      ++Crossings;
    }
  }
  return Crossings > 1 ? (Crossings - 1) * 44100 / (2 * (Last - First)) : 0;
}

}  // namespace

// Speed Change and Pitch Change on part of a file and on all of it. On tones
// the changed part holds the new tone to its last frame, with no run of
// silence and every period of it near the tone's level, bends nowhere (no step
// steeper than a sine of its level at the higher of the two pitches makes),
// and meets the untouched sound at either end without a step steeper than
// that either; at the end of the file, where nothing has to be met, its
// periods are the new tone's. Pitch Change keeps that on every span, in
// every channel, tones from 100 Hz to 5 kHz, different tones in the two
// channels too: wherever a span of 20 ms or more holds a few periods (five;
// 20 ms of 100 Hz hold two, too few for a pitch between its bends), the pitch
// away from its first and last 12 ms (a third of a short span; where audio
// follows, the span may bend there from and back onto the audio either side,
// and its periods may lengthen up to twice) is the one asked within 1 %; on
// noise and the speech-like sound the spectral centre moves by the ratio
// asked within 10 %, and the edges step no more than the sound itself does.
// Shorter spans change too (bending inside up to a quarter steeper), and
// spans as short as 1 ms, too short to hold a period, still join without a
// step. Around the untouched audio, nothing else changes.
TEST_F(EffectCommands, SpeedAndPitchKeepTheirToneToTheEdgesAndMeetTheUntouchedSoundWithoutAStep) {
  StartMain();
  const int Rate = 44100;
  struct TCase {
    std::string Name;
    bool Speed;
    int Percent;
    double Seconds, From, To;  // From == To: nothing selected, so all of it
    TSound Sound = TSound::Tone;
    int Channels = 2;
  };
  constexpr TSound Tones = TSound::Tones440And660, Noise = TSound::Noise, Speech = TSound::Speech;
  std::vector<TCase> Cases = {{"pitch 80 % on 1.000-2.001 s", false, 80, 3, 1.000, 2.001},
                              {"pitch 50 % on all", false, 50, 3, 0, 0},
                              {"pitch 150 % on 2-4 s", false, 150, 6, 2, 4},
                              {"pitch 150 % on 0.1 s", false, 150, 1, 0.5, 0.6},
                              {"pitch 150 % on 1 ms", false, 150, 3, 2.000, 2.001},
                              {"pitch 80 % on 1 ms", false, 80, 3, 2.000, 2.001},
                              {"pitch 150 % on 10 ms", false, 150, 3, 2.000, 2.010},
                              {"pitch 80 % on 10 ms", false, 80, 3, 2.000, 2.010},
                              {"pitch 150 % on 20 ms", false, 150, 3, 2.000, 2.020},
                              {"pitch 80 % on 20 ms", false, 80, 3, 2.000, 2.020},
                              {"pitch 150 % on the last 10 ms", false, 150, 3, 2.990, 3},
                              {"pitch 80 % on the last 10 ms", false, 80, 3, 2.990, 3},
                              // Mono tone: every span, inside the file and at both ends.
                              {"mono pitch 200 % on 5 ms inside", false, 200, 0.5, 0.2, 0.205, TSound::Tone, 1},
                              {"mono pitch 50 % on the first 5 ms", false, 50, 0.5, 0, 0.005, TSound::Tone, 1},
                              {"mono pitch 80 % on the first 10 ms", false, 80, 0.5, 0, 0.010, TSound::Tone, 1},
                              {"mono pitch 50 % on the first 10 ms", false, 50, 0.5, 0, 0.010, TSound::Tone, 1},
                              {"mono pitch 200 % on 10 ms inside", false, 200, 0.5, 0.2, 0.210, TSound::Tone, 1},
                              {"mono pitch 200 % on 20 ms inside", false, 200, 0.5, 0.2, 0.220, TSound::Tone, 1},
                              {"mono pitch 50 % on the first 20 ms", false, 50, 0.5, 0, 0.020, TSound::Tone, 1},
                              {"mono pitch 80 % on the last 20 ms", false, 80, 0.5, 0.480, 0.5, TSound::Tone, 1},
                              {"mono pitch 200 % on 50 ms inside", false, 200, 0.5, 0.2, 0.250, TSound::Tone, 1},
                              {"mono pitch 80 % on the first 50 ms", false, 80, 0.5, 0, 0.050, TSound::Tone, 1},
                              {"mono pitch 50 % on the last 50 ms", false, 50, 0.5, 0.450, 0.5, TSound::Tone, 1},
                              {"mono pitch 150 % on 99 ms inside", false, 150, 0.5, 0.2, 0.299, TSound::Tone, 1},
                              {"mono pitch 200 % on 100 ms inside", false, 200, 0.5, 0.2, 0.300, TSound::Tone, 1},
                              {"mono pitch 200 % on the first 100 ms", false, 200, 0.5, 0, 0.100, TSound::Tone, 1},
                              {"mono pitch 80 % on the last 100 ms", false, 80, 0.5, 0.400, 0.5, TSound::Tone, 1},
                              {"mono pitch 200 % on 101 ms inside", false, 200, 0.5, 0.2, 0.301, TSound::Tone, 1},
                              {"mono pitch 50 % on the last 101 ms", false, 50, 0.5, 0.399, 0.5, TSound::Tone, 1},
                              // 440 Hz left, 660 Hz right: each as a mono file of it would.
                              {"stereo pitch 150 % on 5 ms inside", false, 150, 0.5, 0.2, 0.205, Tones},
                              {"stereo pitch 200 % on the first 10 ms", false, 200, 0.5, 0, 0.010, Tones},
                              {"stereo pitch 50 % on the last 20 ms", false, 50, 0.5, 0.480, 0.5, Tones},
                              {"stereo pitch 150 % on 50 ms inside", false, 150, 0.5, 0.2, 0.250, Tones},
                              {"stereo pitch 200 % on the first 50 ms", false, 200, 0.5, 0, 0.050, Tones},
                              {"stereo pitch 80 % on 99 ms inside", false, 80, 0.5, 0.2, 0.299, Tones},
                              {"stereo pitch 150 % on 100 ms inside", false, 150, 0.5, 0.2, 0.300, Tones},
                              {"stereo pitch 50 % on 100 ms inside", false, 50, 0.5, 0.2, 0.300, Tones},
                              {"stereo pitch 150 % on 101 ms inside", false, 150, 0.5, 0.2, 0.301, Tones},
                              {"stereo pitch 200 % on the last 101 ms", false, 200, 0.5, 0.399, 0.5, Tones},
                              // Spans whose ends can bend too little for one join to suit both tones.
                              {"stereo pitch 150 % on 20 ms inside", false, 150, 0.5, 0.2, 0.220, Tones},
                              {"stereo pitch 150 % on the first 20 ms", false, 150, 0.5, 0, 0.020, Tones},
                              {"stereo pitch 80 % on the last 20 ms", false, 80, 0.5, 0.480, 0.5, Tones},
                              {"stereo pitch 200 % on 36 ms inside", false, 200, 0.5, 0.2, 0.236, Tones},
                              {"stereo pitch 50 % on the first 36 ms", false, 50, 0.5, 0, 0.036, Tones},
                              {"stereo pitch 150 % on the last 36 ms", false, 150, 0.5, 0.464, 0.5, Tones},
                              // Where the time stretch takes over.
                              {"mono pitch 200 % on 420 ms inside", false, 200, 1, 0.2, 0.620, TSound::Tone, 1},
                              {"mono pitch 200 % on 421 ms inside", false, 200, 1, 0.2, 0.621, TSound::Tone, 1},
                              // Band-limited noise and the speech-like sound.
                              {"noise pitch 200 % on 5 ms inside", false, 200, 0.5, 0.2, 0.205, Noise, 1},
                              {"noise pitch 150 % on the first 10 ms", false, 150, 0.5, 0, 0.010, Noise, 2},
                              {"noise pitch 200 % on 20 ms inside", false, 200, 0.5, 0.2, 0.220, Noise, 2},
                              {"noise pitch 50 % on the last 20 ms", false, 50, 0.5, 0.480, 0.5, Noise, 1},
                              {"noise pitch 80 % on 50 ms inside", false, 80, 0.5, 0.2, 0.250, Noise, 1},
                              {"noise pitch 150 % on the first 99 ms", false, 150, 0.5, 0, 0.099, Noise, 2},
                              {"noise pitch 200 % on 100 ms inside", false, 200, 0.5, 0.2, 0.300, Noise, 2},
                              {"noise pitch 80 % on the last 100 ms", false, 80, 0.5, 0.400, 0.5, Noise, 2},
                              {"noise pitch 50 % on 101 ms inside", false, 50, 0.5, 0.2, 0.301, Noise, 2},
                              {"speech pitch 150 % on 20 ms inside", false, 150, 0.5, 0.2, 0.220, Speech, 1},
                              {"speech pitch 50 % on 50 ms inside", false, 50, 0.5, 0.2, 0.250, Speech, 2},
                              {"speech pitch 200 % on the first 100 ms", false, 200, 0.5, 0, 0.100, Speech, 1},
                              {"speech pitch 80 % on 101 ms inside", false, 80, 0.5, 0.2, 0.301, Speech, 2},
                              {"speed 80 % on 1.000-2.001 s", true, 80, 3, 1.000, 2.001},
                              {"speed 50 % on all", true, 50, 3, 0, 0},
                              {"speed 150 % on 2-4 s", true, 150, 6, 2, 4},
                              {"speed 150 % on 1.000-2.001 s", true, 150, 3, 1.000, 2.001}};
  // The lowest and the highest tones, alone and in pairs, on 20, 50 and 100 ms at
  // every pitch, inside the file and at either end in turn.
  const std::pair<TSound, const char*> Extremes[] = {{TSound::Tone100, "100 Hz"},
                                                     {TSound::Tones100And150, "100 Hz and 150 Hz"},
                                                     {TSound::Tone5000, "5 kHz"},
                                                     {TSound::Tones3000And5000, "3 kHz and 5 kHz"}};
  for (const auto& [Sound, Name] : Extremes)
    for (int Ms : {20, 50, 100})
      for (int Percent : {50, 80, 150, 200}) {
        const int Place = int(Cases.size()) % 3;
        const double Span = Ms / 1000.0, From = Place == 0 ? 0.2 : Place == 1 ? 0 : 0.5 - Span;
        const bool Pair = Sound == TSound::Tones100And150 || Sound == TSound::Tones3000And5000;
        Cases.push_back({std::string(Name) + " pitch " + std::to_string(Percent) + " % on " +
                             (Place == 1   ? "the first "
                              : Place == 2 ? "the last "
                                           : "") +
                             std::to_string(Ms) + " ms" + (Place == 0 ? " inside" : ""),
                         false, Percent, 0.5, From, From + Span, Sound, Pair ? 2 : 1});
      }
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int Ch = C.Channels, FileFrames = int(C.Seconds * Rate);
    const bool Tonal = C.Sound != Noise && C.Sound != Speech;
    std::vector<float> Noises[2];
    if (!Tonal)
      for (int I = 0; I < Ch; ++I) Noises[I] = BandNoise(FileFrames, unsigned(I + 1), C.Sound == Speech);
    const double* Hz = ToneHzOf[Tonal ? int(C.Sound) : 0];
    // The tone's right channel is a quarter period late; 440 and 660 Hz start together.
    const double Late = C.Sound == TSound::Tone ? M_PI / 2 : 0;
    TChildForm* Doc = Open(WavOf(Rate, Ch, FileFrames, [&](int F, int I) {
      if (!Tonal) return int(std::lround(32767 * Noises[I][size_t(F)]));
      return int(std::lround(ToneAmplitude[I] * std::sin(2 * M_PI * Hz[I] * F / Rate - I * Late)));
    }));
    TAudioEditor2* E = Doc->AudioEditor;
    const std::vector<float> Original = AllOf(E);
    const int64_t Length = E->GetLength(), Start = std::llround(C.From * Rate), End = std::llround(C.To * Rate);
    if (End > Start) {
      E->SetSelectionActive(true);
      E->SetSelStart(Start);
      E->SetSelEnd(End);
    }
    const std::string Percent = std::to_string(C.Percent);
    if (C.Speed)
      Run(&TMainForm::ActionSpeedChange, "TSpeedChangeForm", Typed("EditSpeedAdjust", Percent.c_str()));
    else
      Run(&TMainForm::ActionPitchChange, "TPitchChangeForm", Typed("EditPitchAdjust", Percent.c_str()));
    // Speed plays the part faster, in as many frames as fall within it.
    const int64_t Changed = (End > Start ? End : Length) - Start;
    const int64_t Made = C.Speed ? (Changed * 100 + C.Percent - 1) / C.Percent : Changed;
    const std::vector<float> Done = AllOf(E);
    ASSERT_EQ(size_t(Length - Changed + Made) * Ch, Done.size());
    const int64_t Frames = int64_t(Done.size()) / Ch, After = Start + Made;
    const double Ratio = C.Speed ? C.Percent / 100.0 : 100.0 / C.Percent;
    EXPECT_TRUE(std::equal(Original.begin(), Original.begin() + Start * Ch, Done.begin())) << "before the selection";
    EXPECT_TRUE(std::equal(Original.begin() + (Start + Changed) * Ch, Original.end(), Done.begin() + After * Ch))
        << "after the selection";
    // Only a span shorter than a period of its sound may come out as it was.
    if (Changed > Rate / (Tonal ? std::min(Hz[0], Hz[Ch - 1]) : 1000)) {
      EXPECT_FALSE(std::equal(Original.begin() + Start * Ch, Original.begin() + (Start + Changed) * Ch,
                              Done.begin() + Start * Ch))
          << "the selection came out as it was";
    }
    // Where audio follows, the first and last 12 ms (a third of a short span)
    // may bend; where nothing follows, the first frames may turn to the new tone.
    const int64_t Bend = After < Frames ? std::min<int64_t>(Rate * 12 / 1000, Made / 3) : 0;
    const int64_t Lead = After < Frames ? Bend : Start > 0 ? Rate / 1000 : 0;
    for (int I = 0; I < Ch; ++I) {
      SCOPED_TRACE(I == 0 ? "left" : "right");
      auto At = [&](int64_t F) { return Done[size_t(F * Ch + I)]; };
      // The largest step of the sound itself: for a tone, of a sine at the higher
      // pitch, and a 16-bit sample's rounding either side.
      double Steepest = 0;
      if (Tonal) {
        Steepest =
            2 * ToneAmplitude[I] / 32768 * std::sin(M_PI * std::max(Hz[I], Hz[I] * Ratio) / Rate) * 1.05 + 2.0 / 32768;
      } else {
        for (int64_t F = 1; F < Length; ++F)
          Steepest =
              std::max<double>(Steepest, std::fabs(Original[size_t(F * Ch + I)] - Original[size_t((F - 1) * Ch + I)]));
        Steepest *= 1.05;
      }
      if (Start > 0) {
        EXPECT_LE(std::fabs(At(Start) - At(Start - 1)), Steepest) << "at the start";
      }
      if (After < Frames) {
        EXPECT_LE(std::fabs(At(After) - At(After - 1)), Steepest) << "at the end";
      }
      if (!Tonal) {
        if (Made >= Rate / 50) {
          const double Before = SpectralCentre(Original, Ch, I, Start, Start + Changed);
          const double Now = SpectralCentre(Done, Ch, I, Start, After);
          EXPECT_NEAR(Now / Before, Ratio, 0.1 * Ratio) << "spectral centre " << Before << " Hz to " << Now << " Hz";
        }
        continue;
      }
      const double NewHz = Hz[I] * Ratio;
      float Bent = 0;
      int64_t BentAt = Start;
      for (int64_t F = Start + 1; F < After; ++F)
        if (std::fabs(At(F) - At(F - 1)) > Bent) Bent = std::fabs(At(F) - At(F - 1)), BentAt = F;
      // A span too short for its pitch to be measured may bend more inside.
      EXPECT_LE(Bent, C.Speed || Made >= Rate / 50 ? Steepest : 1.25 * Steepest)
          << "a bend at " << double(BentAt) / Rate << " s";
      const bool FewPeriods = double(Made) * Hz[I] >= 5.0 * Rate;
      if (!C.Speed && Made >= Rate / 50 && FewPeriods) {
        EXPECT_NEAR(CrossingHz(Done, Ch, I, Start + Lead, After - Bend), NewHz, 0.01 * NewHz) << "the pitch";
      }
      if (After == Frames && FewPeriods) {
        // Half periods between zero crossings, each found between its samples.
        std::vector<double> Crossings;
        for (int64_t F = Start + 1; F < After; ++F)
          if ((At(F - 1) < 0) != (At(F) < 0)) Crossings.push_back(double(F - 1) + At(F - 1) / (At(F - 1) - At(F)));
        ASSERT_GE(Crossings.size(), 3u);
        for (size_t K = 1; K < Crossings.size(); ++K)
          EXPECT_NEAR(Rate / NewHz / 2, Crossings[K] - Crossings[K - 1], 2) << "half period " << K;
      }
      int64_t Zeros = 0, Longest = 0;
      for (int64_t F = Start; F < After; ++F) Longest = std::max(Longest, Zeros = At(F) == 0 ? Zeros + 1 : 0);
      EXPECT_LE(Longest, 1) << "a run of silence";
      // Every period of the new tone (of a high one, 1 ms, which its samples
      // fill), the last one ending on the last frame; in a bend, twice the
      // longer of the two periods.
      const int64_t Period = std::max<int64_t>(int64_t(std::ceil(Rate / NewHz)) + 1, Rate / 1000);
      const int64_t Bending = 2 * int64_t(std::ceil(Rate / std::min(Hz[I], NewHz))) + 1;
      double Lowest = 1;
      int64_t LowestAt = Start;
      for (int64_t F = Start; F < After; F += Period / 4) {
        const bool InBend = F < Start + (After < Frames ? Bend : 0) || F + Period > After - Bend;
        const int64_t Window = InBend ? std::min(Bending, Made) : std::min(Period, Made);
        const int64_t From = std::min(F, After - Window);
        float Peak = 0;
        for (int64_t K = From; K < From + Window; ++K) Peak = std::max(Peak, std::fabs(At(K)));
        if (Peak < Lowest) Lowest = Peak, LowestAt = From;
      }
      EXPECT_GE(Lowest, 0.9 * ToneAmplitude[I] / 32768) << "a dip at " << double(LowestAt) / Rate << " s";
    }
    Close(Doc);
  }
}

// Pitch Change on selections of every length, from the grains of short ones to
// the time stretch of long ones, inside the file, at either end and on all of
// it: stereo with a different tone in each channel, plucked notes, the
// speech-like sound and noise, at each pitch the dialog offers between an
// octave up and an octave down. Away from the first and last 12 ms, where the
// selection may bend from and onto the audio either side, every channel has
// the pitch asked within 1 %; no 5 ms window of a tone lies more than 1 dB
// below the level a window of that length finds on the new tone at its
// lowest; noise's spectral centre moves by the ratio within 10 %. The
// untouched audio stays as it was, the edges step no more than the sound does,
// and from one length to the next the tones' pitch moves by less than 0.5 %
// and their level by less than 0.5 dB.
TEST_F(EffectCommands, PitchChangeKeepsPitchAndLevelInEveryChannelAtEveryLength) {
  StartMain();
  const int Rate = 44100, Edge = Rate * 12 / 1000, Window = Rate * 5 / 1000;
  const double Lengths[] = {0.05, 0.3, 0.419, 0.421, 0.5, 0.75, 1, 1.5, 2, 3, 5, 10};
  const int Percents[] = {50, 80, 125, 150, 200};
  enum TPlace { Inside, First, Last, All };
  struct TCase {
    TSound Sound;
    int Percent;
    double Seconds;  // of the selection; the file is longer by a second inside, half of it at an end
    TPlace Place;
  };
  std::vector<TCase> Cases;
  for (size_t L = 0; L < std::size(Lengths); ++L)
    for (size_t P = 0; P < std::size(Percents); ++P) {
      // Places in turn; an octave up and 80 % at every length, the other
      // pitches at every other one, and the longest selection once, to keep
      // the table short.
      const auto Place = TPlace((L + P) % 3);
      const bool Every = Percents[P] == 80 || Percents[P] == 200;
      if ((Every || L % 2 == P % 2) && (Lengths[L] < 10 || Percents[P] == 200))
        Cases.push_back({TSound::Tones440And620, Percents[P], Lengths[L], Place});
      if ((Lengths[L] <= 3 && (L + P) % 3 == 0) || (Lengths[L] == 5 && P == 1))
        Cases.push_back({TSound::Plucked, Percents[P], Lengths[L], TPlace((L + P + 1) % 3)});
      if (Lengths[L] <= 5 && P == L % 5) {
        Cases.push_back({TSound::Speech, Percents[P], Lengths[L], TPlace((L + 2) % 3)});
        Cases.push_back({TSound::Noise, Percents[(P + 2) % 5], Lengths[L], TPlace((L + 1) % 3)});
      }
    }
  for (int Percent : {50, 200}) Cases.push_back({TSound::Tones440And620, Percent, 2, All});
  Cases.push_back({TSound::Plucked, 150, 2, All});
  // The tones' worst pitch (%) and level (dB) by percent, length by length.
  std::map<int, std::vector<std::pair<double, std::pair<double, double>>>> Tones;
  for (const TCase& C : Cases) {
    const char* Places[] = {"inside", "first", "last", "all"};
    SCOPED_TRACE(std::to_string(C.Percent) + " % on " + std::to_string(C.Seconds) + " s " + Places[C.Place] + " of " +
                 (C.Sound == TSound::Plucked  ? "plucked notes"
                  : C.Sound == TSound::Noise  ? "noise"
                  : C.Sound == TSound::Speech ? "speech"
                                              : "tones"));
    const int Ch = 2, Selected = int(std::lround(C.Seconds * Rate));
    const int FileFrames = Selected + (C.Place == Inside ? Rate : C.Place == All ? 0 : Rate / 2);
    const bool Tonal = C.Sound == TSound::Tones440And620;
    std::vector<float> Noises[2];
    if (C.Sound == TSound::Noise || C.Sound == TSound::Speech)
      for (int I = 0; I < Ch; ++I) Noises[I] = BandNoise(FileFrames, unsigned(I + 1), C.Sound == TSound::Speech);
    const double* Hz = ToneHzOf[int(TSound::Tones440And620)];
    TChildForm* Doc = Open(WavOf(Rate, Ch, FileFrames, [&](int F, int I) {
      if (C.Sound == TSound::Plucked) return PluckedSample(F, I);
      if (!Tonal) return int(std::lround(32767 * Noises[I][size_t(F)]));
      return int(std::lround(ToneAmplitude[I] * std::sin(2 * M_PI * Hz[I] * F / Rate)));
    }));
    TAudioEditor2* E = Doc->AudioEditor;
    const std::vector<float> Original = AllOf(E);
    const int64_t Start = C.Place == Inside ? Rate / 2 : C.Place == Last ? Rate / 2 : 0, After = Start + Selected;
    if (C.Place != All) {
      E->SetSelectionActive(true);
      E->SetSelStart(Start);
      E->SetSelEnd(After);
    }
    Run(&TMainForm::ActionPitchChange, "TPitchChangeForm", Typed("EditPitchAdjust", std::to_string(C.Percent).c_str()));
    const std::vector<float> Done = AllOf(E);
    ASSERT_EQ(Original.size(), Done.size());
    EXPECT_TRUE(std::equal(Original.begin(), Original.begin() + Start * Ch, Done.begin())) << "before the selection";
    EXPECT_TRUE(std::equal(Original.begin() + After * Ch, Original.end(), Done.begin() + After * Ch))
        << "after the selection";
    const double Ratio = 100.0 / C.Percent;
    double WorstPitch = 0, WorstLevel = 0;
    for (int I = 0; I < Ch; ++I) {
      SCOPED_TRACE(I == 0 ? "left" : "right");
      auto At = [&](const std::vector<float>& S, int64_t F) { return S[size_t(F * Ch + I)]; };
      double Steepest = 0;
      for (int64_t F = 1; F < FileFrames; ++F)
        Steepest = std::max<double>(Steepest, std::fabs(At(Original, F) - At(Original, F - 1)));
      if (Tonal) Steepest = std::max(Steepest, 2 * ToneAmplitude[I] / 32768 * std::sin(M_PI * Hz[I] * Ratio / Rate));
      if (Start > 0) {
        EXPECT_LE(std::fabs(At(Done, Start) - At(Done, Start - 1)), 1.05 * Steepest + 2.0 / 32768) << "at the start";
      }
      if (After < FileFrames) {
        EXPECT_LE(std::fabs(At(Done, After) - At(Done, After - 1)), 1.05 * Steepest + 2.0 / 32768) << "at the end";
      }
      if (!Tonal && C.Sound != TSound::Plucked) {
        const double Before = SpectralCentre(Original, Ch, I, Start, After),
                     Now = SpectralCentre(Done, Ch, I, Start, After);
        EXPECT_NEAR(Now / Before, Ratio, 0.1 * Ratio) << "spectral centre " << Before << " Hz to " << Now << " Hz";
        continue;
      }
      const double Wanted = (Tonal ? Hz[I] : PluckedHz[I]) * Ratio;
      const int64_t From = Start + Edge, To = After - Edge;
      // A pitch wants a few periods to be measured.
      if (double(To - From) * Wanted >= 5.0 * Rate) {
        const double Got = Tonal ? CrossingHz(Done, Ch, I, From, To) : PeakHz(Done, Ch, I, From, To, Wanted);
        EXPECT_NEAR(Got, Wanted, 0.01 * Wanted) << "the pitch";
        WorstPitch = std::max(WorstPitch, std::fabs(100 * (Got / Wanted - 1)));
      }
      if (!Tonal) continue;
      // The quietest a 5 ms window of the new tone can be, over its phases.
      double Floor = 1;
      for (int Phase = 0; Phase < 64; ++Phase) {
        double Sum = 0;
        for (int K = 0; K < Window; ++K) {
          const double V = ToneAmplitude[I] / 32768 * std::sin(2 * M_PI * Wanted * K / Rate + M_PI * Phase / 64);
          Sum += V * V;
        }
        Floor = std::min(Floor, std::sqrt(Sum / Window));
      }
      double Lowest = 0;
      int64_t LowestAt = From;
      for (int64_t F = From; F + Window <= To; F += Window) {
        double Sum = 0;
        for (int64_t K = F; K < F + Window; ++K) Sum += double(At(Done, K)) * At(Done, K);
        const double Level = 20 * std::log10(std::sqrt(Sum / Window) / Floor);
        if (Level < Lowest) Lowest = Level, LowestAt = F;
      }
      EXPECT_GE(Lowest, -1) << "a dip at " << double(LowestAt - Start) / Rate << " s into the selection";
      WorstLevel = std::min(WorstLevel, Lowest);
    }
    if (Tonal && C.Place != All) Tones[C.Percent].push_back({C.Seconds, {WorstPitch, WorstLevel}});
    Close(Doc);
  }
  for (auto& [Percent, Rows] : Tones) {
    std::sort(Rows.begin(), Rows.end());
    for (size_t K = 1; K < Rows.size(); ++K) {
      SCOPED_TRACE(std::to_string(Percent) + " % from " + std::to_string(Rows[K - 1].first) + " s to " +
                   std::to_string(Rows[K].first) + " s");
      EXPECT_NEAR(Rows[K].second.first, Rows[K - 1].second.first, 0.5) << "the pitch (%) jumps";
      EXPECT_NEAR(Rows[K].second.second, Rows[K - 1].second.second, 0.5) << "the level (dB) jumps";
    }
  }
}

// Pitch Change on a selection of 20, 50 and 100 ms, inside the file, at its
// start and at its end, at each pitch from an octave up to an octave down:
// what the selection holds after has the pitch asked, not partly the old one.
// On a steady tone the middle half of the selection has the new frequency
// within 1 %; on the speech-like bursts, which the onsets cut into pieces of
// a few milliseconds, the spectral centre of the whole selection moves by
// the ratio within 8 %. Nothing around the selection changes. A burst that
// rises out of the silence inside the selection starts when it starts: the
// 5 ms before it (but its own millisecond, in which the cut falls) stay
// below -80 dBFS; so too where the selection begins 5, 10 or 15 ms before a
// burst, so that the quiet before it, or the burst's first 10 ms, lie partly
// outside the selection (there the burst alone is a piece too short for its
// spectral centre to follow the ratio as closely).
TEST_F(EffectCommands, PitchChangeGivesAVeryShortSelectionThePitchAsked) {
  StartMain();
  const int Rate = 44100, FileFrames = Rate;
  const std::vector<float> Bursts = BandNoise(FileFrames, 1, true);
  // The burst that sets in at 0.525 s.
  const int64_t Burst = std::llround(0.525 * Rate), Ms = Rate / 1000;
  enum TPlace { Inside, First, Last, Before5, Before10, Before15 };
  for (const TSound Sound : {TSound::Tone, TSound::Speech})
    for (const double Seconds : {0.02, 0.05, 0.1})
      for (const TPlace Place : {Inside, First, Last, Before5, Before10, Before15})
        for (const int Percent : {50, 80, 150, 200}) {
          if (Sound == TSound::Tone && Place >= Before5) continue;
          const char* Places[] = {
              "inside", "first", "last", "5 ms before a burst", "10 ms before a burst", "15 ms before a burst"};
          SCOPED_TRACE(std::to_string(Percent) + " % on " + std::to_string(Seconds) + " s " + Places[Place] + " of " +
                       (Sound == TSound::Tone ? "a tone" : "speech"));
          TChildForm* Doc = Open(WavOf(Rate, 1, FileFrames, [&](int F, int) {
            return Sound == TSound::Tone ? int(std::lround(ToneAmplitude[0] * std::sin(2 * M_PI * 440 * F / Rate)))
                                         : int(std::lround(32767 * Bursts[size_t(F)]));
          }));
          TAudioEditor2* E = Doc->AudioEditor;
          const std::vector<float> Original = AllOf(E);
          const int64_t Selected = std::llround(Seconds * Rate);
          const int64_t Start = Place == Inside  ? Rate / 2
                                : Place == First ? 0
                                : Place == Last  ? FileFrames - Selected
                                                 : Burst - 5 * Ms * (Place - Before5 + 1),
                        After = Start + Selected;
          E->SetSelectionActive(true);
          E->SetSelStart(Start);
          E->SetSelEnd(After);
          Run(&TMainForm::ActionPitchChange, "TPitchChangeForm",
              Typed("EditPitchAdjust", std::to_string(Percent).c_str()));
          const std::vector<float> Done = AllOf(E);
          ASSERT_EQ(Original.size(), Done.size());
          EXPECT_TRUE(std::equal(Original.begin(), Original.begin() + Start, Done.begin())) << "before the selection";
          EXPECT_TRUE(std::equal(Original.begin() + After, Original.end(), Done.begin() + After))
              << "after the selection";
          const double Ratio = 100.0 / Percent;
          if (Sound == TSound::Tone) {
            const double Wanted = 440 * Ratio;
            EXPECT_NEAR(CrossingHz(Done, 1, 0, Start + Selected / 4, After - Selected / 4), Wanted, 0.01 * Wanted)
                << "the pitch";
          } else {
            const double Before = SpectralCentre(Original, 1, 0, Start, After),
                         Now = SpectralCentre(Done, 1, 0, Start, After);
            if (Place < Before5) {
              EXPECT_NEAR(Now / Before, Ratio, 0.08 * Ratio)
                  << "spectral centre " << Before << " Hz to " << Now << " Hz";
            }
            int Onsets = 0;
            for (int64_t F = Start + 5 * Ms; F < After; ++F) {
              if (Original[size_t(F)] == 0 ||
                  !std::all_of(Original.begin() + (F - 5 * Ms), Original.begin() + F, [](float V) { return V == 0; }))
                continue;
              ++Onsets;
              double Power = 0;
              for (int64_t I = F - 5 * Ms; I < F - Ms; ++I) Power += double(Done[size_t(I)]) * Done[size_t(I)];
              EXPECT_LT(10 * std::log10(Power / double(4 * Ms) + 1e-30), -80)
                  << "sound before the burst at " << (F - Start) * 1000 / Rate << " ms into the selection";
            }
            EXPECT_TRUE(Place < Before5 || Onsets >= 1) << "no burst found inside the selection";
          }
          Close(Doc);
        }
}

TEST_F(EffectCommands, CancelChangesNeitherTheSettingsNorTheDocument) {
  StartMain();
  TAudioEditor2* E = NewDocument(44100, 2, 4410)->AudioEditor;
  const std::vector<float> Original = AllOf(E);
  Run(&TMainForm::ActionEcho, "TEchoForm", [](TEffectForm* D) {
    ChooseItem(D->ComboBoxPreset, 6);
    ClickButton(D->ButtonCancel);
  });
  EXPECT_EQ(200, GlobalVarsRecord->DefEchoDelayTime);
  EXPECT_EQ(-1, GlobalVarsRecord->PreviewOperationTypes);
  EXPECT_TRUE(Original == AllOf(E));
  EXPECT_EQ(DocumentSaved, E->GetTag());
  EXPECT_FALSE(HasForm(Main, "TEchoForm"));
}

TEST_F(EffectCommands, EnvelopeAppliesTheCurveDrawnOverTheSelection) {
  StartMain();
  const std::string Path = WavOf(8000, 1, 8000, [](int, int) { return 10000; });
  TAudioEditor2* E = Open(Path)->AudioEditor;

  // Untouched, the curve is flat at 0 dB: gains of 1 change nothing.
  Run(&TMainForm::ActionEnvelope, "TEnvelopeForm", [](TEffectForm* D) {
    TAudioTransformDisplay2* TD = static_cast<TEnvelopeForm*>(D)->TD;
    EXPECT_EQ("smpl", TD->GetScaleXCaption());
    EXPECT_EQ("dB", TD->GetScaleYCaption());
    EXPECT_EQ(100000, TD->GetLineArraySize());
    EXPECT_EQ(0, TD->GetScaleXMin());
    EXPECT_EQ(8000, TD->GetScaleXMax());
    ClickButton(D->ButtonOK);
  });
  EXPECT_EQ(DocumentModified, E->GetTag());
  for (int Frame : {0, 1234, 7999}) EXPECT_EQ(10000, DocSample(E, Frame));

  // A point at -20 dB in the middle of a selection scales it by 0.1 there.
  E->SetSelectionActive(true);
  E->SetSelStart(2000);
  E->SetSelEnd(6000);
  double PointX = -1;
  Run(&TMainForm::ActionEnvelope, "TEnvelopeForm", [&PointX](TEffectForm* D) {
    TAudioTransformDisplay2* TD = static_cast<TEnvelopeForm*>(D)->TD;
    EXPECT_EQ(2000, TD->GetScaleXMin());
    EXPECT_EQ(6000, TD->GetScaleXMax());
    const RECT Plot = TD->PlotRect(TD->GetWidth(), TD->GetHeight());
    const LPARAM At = MAKELPARAM((Plot.left + Plot.right - 1) / 2, Plot.bottom - 1);
    SendMessageW(TD->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At);
    SendMessageW(TD->GetHandle(), WM_LBUTTONUP, 0, At);
    ASSERT_EQ(3u, TD->GetPoints().size());
    PointX = TD->GetPoints()[1].X;
    EXPECT_DOUBLE_EQ(-20.0, TD->GetPoints()[1].Y);
    ClickButton(D->ButtonOK);
  });
  ASSERT_GT(PointX, 0);
  const int At = 2000 + static_cast<int>(std::lround(PointX * 3999));
  EXPECT_NEAR(1000, DocSample(E, At), 10);
  EXPECT_NEAR(10000, DocSample(E, 2000), 10);
  EXPECT_EQ(10000, DocSample(E, 1999));
  EXPECT_EQ(10000, DocSample(E, 6000));

  // Drawn and cancelled: nothing happens.
  const std::vector<float> Before = AllOf(E);
  Run(&TMainForm::ActionEnvelope, "TEnvelopeForm", [](TEffectForm* D) {
    TAudioTransformDisplay2* TD = static_cast<TEnvelopeForm*>(D)->TD;
    const RECT Plot = TD->PlotRect(TD->GetWidth(), TD->GetHeight());
    const int Width = Plot.right - Plot.left, Height = Plot.bottom - Plot.top;
    const POINT Points[] = {{Plot.left + Width / 5, Plot.top + Height / 4},
                            {Plot.left + Width * 2 / 5, Plot.top + Height * 3 / 4},
                            {Plot.left + Width * 3 / 5, Plot.top + Height / 3},
                            {Plot.left + Width * 4 / 5, Plot.top + Height * 5 / 8}};
    for (POINT P : Points) {
      SendMessageW(TD->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.x, P.y));
      SendMessageW(TD->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(P.x, P.y));
    }
    EXPECT_EQ(6u, TD->GetPoints().size());
    Pump();
    SaveScreenshot("envelope-dialog");
    ClickButton(D->ButtonCancel);
  });
  EXPECT_TRUE(Before == AllOf(E));
}

TEST_F(EffectCommands, EnvelopeScaleOfAnEmptySelectionStaysARange) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000)->AudioEditor;
  E->SetSelectionActive(false);
  E->SetCursor(500);
  TOwned<TEnvelopeForm> Dialog(TEnvelopeForm::Create(Main));
  Dialog->FitScaleToSelection();
  EXPECT_EQ(500, Dialog->TD->GetScaleXMin());
  EXPECT_EQ(501, Dialog->TD->GetScaleXMax());
}

TEST_F(EffectCommands, WithoutASoundDeviceThePreviewSaysSoAndGivesTheDialogBack) {
  StartMain();
  NewDocument(22050, 1, 22050);
  bool Back = false;
  TSystemDialogAnswers::AnswerBox(IDOK);
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [&](TEffectForm* D) {
    ClickButton(D->ButtonPreview);
    EXPECT_FALSE(Main->PreviewPlaying);
    Back = PumpUntil([&] { return D->ButtonPreview->GetCaption() == "&Preview" && D->ButtonOK->GetEnabled(); });
    EXPECT_FALSE(D->TimerMonitor->GetEnabled());
    ClickButton(D->ButtonCancel);
  });
  EXPECT_TRUE(Back);
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("Starting audio device error.", TSystemDialogAnswers::Boxes()[0].Text);
  EXPECT_EQ(Application->GetTitle(), TSystemDialogAnswers::Boxes()[0].Caption);
}

TEST_F(EffectCommands, AFailingTransformSaysSoAndGivesTheDialogBack) {
  SetAudioOutputFactory(&SilentOutput);
  StartMain();
  NewDocument(22050, 1, 22050);
  bool Back = false;
  TSystemDialogAnswers::AnswerBox(IDOK);
  Run(&TMainForm::ActionSpeedChange, "TSpeedChangeForm", [&](TEffectForm* D) {
    // A preview stores the value without the range check; the engine refuses no speed.
    Retype(Find<TEdit>(D, "EditSpeedAdjust"), "0");
    D->ButtonPreview->Click();  // as its access key does, the focus staying in the edit
    EXPECT_FALSE(Main->PreviewPlaying);
    Back = PumpUntil([&] { return D->ButtonPreview->GetCaption() == "&Preview" && D->ButtonOK->GetEnabled(); });
    PressKey(VK_ESCAPE);
  });
  EXPECT_TRUE(Back);
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("Preview Transform Buffer error.", TSystemDialogAnswers::Boxes()[0].Text);
  EXPECT_FALSE(Main->AudioPlayer->IsPlaying());
}

namespace {

// Looks at the progress window and the transform flag at every block.
struct TProgressProbe {
  TTransformBlockEvent Saved;
  int Blocks = 0, Shown = 0;
  bool RunningFlag = true, MainEnabled = true;
  void Block(TObject* Sender, int Percent) {
    Saved(Sender, Percent);
    ++Blocks;
    TFormProgress* P = FormProgressInstance;
    if (P->GetVisible() && P->GetWidth() == 300 && P->GetHeight() == 115 && P->ProgressBar->GetPosition() == Percent)
      ++Shown;
    RunningFlag = RunningFlag && MainFormInstance->TransformRunning;
    // A preview leaves the main window's own Enabled as it was, unlike an edit's
    // progress; the dialog's modal state and the running work keep it out of reach.
    MainEnabled = MainEnabled && MainFormInstance->GetEnabled();
  }
};

}  // namespace

TEST_F(EffectCommands, OkStopsAPlayingPreviewOfTheFirstThirtySecondsThenApplies) {
  SetAudioOutputFactory(&SilentOutput);
  StartMain();
  FormProgressInstance = TFormProgress::Create(Application);
  const std::string Path = WavOf(8000, 1, 8000 * 40, [](int F, int) { return F % 100 * 50; });
  TAudioEditor2* E = Open(Path)->AudioEditor;
  TProgressProbe Probe{Main->AudioTransform->OnTransformBlock};
  Main->AudioTransform->OnTransformBlock = TTransformBlockEvent(&Probe, &TProgressProbe::Block);
  bool PlayingAtOk = false;
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [&](TEffectForm* D) {
    Retype(Find<TEdit>(D, "EditAmplify"), "200");
    ClickButton(D->ButtonPreview);
    EXPECT_TRUE(PumpUntil([&] { return D->ButtonOK->GetEnabled(); }));
    EXPECT_EQ(8000 * 30, Main->PreviewLength);
    EXPECT_FALSE(Main->TransformRunning);
    EXPECT_FALSE(FormProgressInstance->GetVisible());
    PlayingAtOk = Main->PreviewPlaying && Main->AudioPlayer->IsPlaying();
    ClickButton(D->ButtonOK);
  });
  EXPECT_TRUE(PlayingAtOk);
  EXPECT_FALSE(Main->PreviewPlaying);
  EXPECT_FALSE(Main->AudioPlayer->IsPlaying());
  EXPECT_GT(Probe.Blocks, 1);
  EXPECT_EQ(Probe.Blocks, Probe.Shown);
  EXPECT_TRUE(Probe.RunningFlag);
  EXPECT_TRUE(Probe.MainEnabled);
  // Then the effect: the whole document, twice as loud.
  for (int Frame : {7, 8000 * 35 + 99}) EXPECT_EQ(Frame % 100 * 100, DocSample(E, Frame));
  FreeAndNil(FormProgressInstance);
}

// An emptied field refuses OK with a message naming it, and the dialog stays with
// the field as it is; cancelled then, the dialog stops its preview and the
// document stays as it was.
TEST_F(EffectCommands, AFieldWithoutANumberKeepsTheDialogOpenAndChangesNothing) {
  SetAudioOutputFactory(&SilentOutput);
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 8000 * 5)->AudioEditor;
  const std::vector<float> Original = AllOf(E);
  TSystemDialogAnswers::AnswerBox(IDOK);
  bool Playing = false, StillOpen = false;
  Run(&TMainForm::ActionAmplify, "TAmplifyForm", [&](TEffectForm* D) {
    Retype(Find<TEdit>(D, "EditAmplify"), "60");
    ClickButton(D->ButtonPreview);
    Playing = Main->PreviewPlaying;
    EXPECT_TRUE(PumpUntil([&] { return D->ButtonOK->GetEnabled(); }));
    Retype(Find<TEdit>(D, "EditAmplify"), "");
    ClickButton(D->ButtonOK);
    Pump();
    StillOpen = D->GetModalResult() == mrNone && D->GetVisible();
    EXPECT_EQ("", Find<TEdit>(D, "EditAmplify")->GetText());
    ClickButton(D->ButtonCancel);
  });
  EXPECT_TRUE(Playing);
  EXPECT_TRUE(StillOpen);
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("Amplify Gain (%) must be a whole number. Please try again.", TSystemDialogAnswers::Boxes()[0].Text);
  EXPECT_FALSE(Main->PreviewPlaying);
  EXPECT_FALSE(Main->AudioPlayer->IsPlaying());
  EXPECT_FALSE(HasForm(Main, "TAmplifyForm"));
  // What the preview stored stays; the effect did not run.
  EXPECT_EQ(60, GlobalVarsRecord->DefAmplify);
  EXPECT_TRUE(Original == AllOf(E));
  EXPECT_EQ(DocumentSaved, E->GetTag());
}
