// Effects on part of a document meet the untouched audio around it without a
// click: every effect that changes the sound's phase or timing, through its
// dialog, on a selection at the start of the file, inside it, at its end and
// on the whole file, on tones and on instruments holding notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/EffectRuns.h"
#include "tests/app_main/HeldNotes.h"
#include "tests/support/LinuxTool.h"

namespace {

constexpr int Rate = 44100;

std::vector<float> AllOf(TAudioEditor2* E) { return E->GetAudio().Read(0, E->GetLength()); }

// The largest step from one frame to the next in frames [From, To) of one
// channel of stereo samples; from silence before the first frame.
double LargestStep(const std::vector<float>& S, int Channel, int64_t From, int64_t To) {
  double Step = 0;
  for (int64_t F = std::max<int64_t>(From, 0); F < To; ++F)
    Step = std::max(Step, double(std::fabs(S[size_t(F * 2 + Channel)] - (F > 0 ? S[size_t((F - 1) * 2 + Channel)] : 0))));
  return Step;
}

class EffectEdges : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    MainFixture::TearDown();
  }
  void Close(TChildForm* Doc) {
    Doc->AudioEditor->SetTag(DocumentSaved);
    Free(Doc);
    Pump();
  }
};

}  // namespace

// The step at each edge of the changed part, in each channel, against the
// sound's own largest step: the source's anywhere in the file, or where the
// effect makes the sound steeper itself (a higher pitch, an echo on top), the
// changed part's own once it has settled (half a second in, when the voice of
// a delay has come in) and away from its end. Within 20 ms either side of an
// edge, and on tones in between (where a delay's voice sets in), no step is
// more than 5 % (and a 16-bit sample's rounding) above that. At the start of
// the file the first frame steps from silence; at its end nothing follows to
// be met. Between its edges the part has changed. The table printed gives
// the worst step at each edge against the sound's own.
TEST_F(EffectEdges, EveryEffectMeetsTheUntouchedSoundWithoutAStepAtEitherEdge) {
  StartMain();
  const int Frames = 3 * Rate;
  struct TMaterial {
    std::string Name, Path;
    bool Steady = true;  // a tone, whose changed part settles to a steady sound
  };
  std::vector<TMaterial> Materials;
  for (double Hz : {1000.0, 100.0}) {
    // Left at -6 dBFS; right its fifth at -9 dBFS, so that mixing the
    // channels changes them. Both start from silence.
    const std::string Path = Folder + "sine" + std::to_string(int(Hz)) + ".wav";
    WriteSampleWav(Path, Rate, 2, Frames, [Hz](int F, int C) {
      return int(std::lround((C ? 11585 : 16384) * std::sin(2 * M_PI * (C ? 1.5 : 1) * Hz * F / Rate)));
    });
    Materials.push_back({(Hz == 1000 ? "1 kHz" : "100 Hz") + std::string(" sine"), Path});
  }
  std::string Why;
  const std::string Held = Folder + "held.wav";
  const bool Instruments = WriteHeldNotesWav(Folder, Held, {76, 48}, 3, Why);
  if (Instruments) Materials.push_back({"violin E5 and cello C3", Held, false});

  const TAnswer Ok = [](TEffectForm* D) { ClickButton(D->ButtonOK); };
  struct TEffect {
    const char* Name;
    void (TMainForm::*Command)(TObject*);
    const char* Dialog;
    TAnswer Answer;
  };
  const TEffect Effects[] = {
      {"Equalizer Telephonic", &TMainForm::ActionEqualizerExecute, "TEqualizerForm", Preset(12)},
      {"Equalizer Remove Sub-Bass", &TMainForm::ActionEqualizerExecute, "TEqualizerForm", Preset(18)},
      {"High-Pass 200 Hz", &TMainForm::ActionHighPassExecute, "THighPassForm", Preset(1)},
      {"Noise Reduction at 10 dB", &TMainForm::ActionNoiseReductionExecute, "TNoiseReductionForm",
       Typed("EditThreshold", "10")},
      {"Compressor at -30 dB", &TMainForm::ActionDynamicRangeCompressorExecute, "TDynamicRangeCompressorForm",
       Typed("EditThreshold", "-30")},
      {"Echo", &TMainForm::ActionEchoExecute, "TEchoForm", Ok},
      {"Reverb", &TMainForm::ActionReverbExecute, "TReverbForm", Ok},
      {"Chorus", &TMainForm::ActionChorusExecute, "TChorusForm", Ok},
      {"Flanger", &TMainForm::ActionFlangerExecute, "TFlangerForm", Ok},
      {"Phaser", &TMainForm::ActionPhaserExecute, "TPhaserForm", Ok},
      {"Pitch Change 200 %", &TMainForm::ActionPitchChangeExecute, "TPitchChangeForm", Typed("EditPitchAdjust", "200")},
      {"Pitch Change 50 %", &TMainForm::ActionPitchChangeExecute, "TPitchChangeForm", Typed("EditPitchAdjust", "50")},
      {"Speed Change 150 %", &TMainForm::ActionSpeedChangeExecute, "TSpeedChangeForm", Preset(3)},
      {"Speed Change 70 %", &TMainForm::ActionSpeedChangeExecute, "TSpeedChangeForm", Preset(2)},
      {"Mix Stereo Swap Channels", &TMainForm::ActionMixStereoExecute, "TMixStereoForm", Preset(7)},
  };
  enum TPlace { FileStart, Inside, FileEnd, WholeFile };
  const char* const PlaceNames[] = {"at the file's start", "inside", "at the file's end", "on the whole file"};
  // Neither edge on a zero crossing of the tones.
  const int64_t Starts[] = {0, Rate + 23, 2 * Rate + 23, 0}, Ends[] = {Rate + 11, 2 * Rate + 11, Frames, Frames};
  const int64_t Near = Rate / 50, Settle = Rate / 2;
  std::printf("%-26s %-20s %-23s %s\n", "effect", "where", "sound", "step / own step: start, end");
  for (const TEffect& Effect : Effects)
    for (const TPlace Place : {FileStart, Inside, FileEnd, WholeFile})
      for (const TMaterial& Material : Materials) {
        SCOPED_TRACE(std::string(Effect.Name) + " " + PlaceNames[Place] + " of the " + Material.Name);
        TChildForm* Doc = Open(Material.Path);
        TAudioEditor2* E = Doc->AudioEditor;
        const std::vector<float> Original = AllOf(E);
        const int64_t Start = Starts[Place];
        if (Place != WholeFile) {
          E->SetSelectionActive(true);
          E->SetSelStart(Start);
          E->SetSelEnd(Ends[Place]);
        }
        RunEffect(Main, Effect.Command, Effect.Dialog, Effect.Answer);
        const std::vector<float> Done = AllOf(E);
        const int64_t Length = int64_t(Done.size()) / 2, After = Ends[Place] + Length - Frames;
        double Worst[2] = {0, 0};
        for (int C = 0; C < 2; ++C) {
          SCOPED_TRACE(C ? "right" : "left");
          // The changed part settles once a delay's voice has come in.
          double Own = LargestStep(Original, C, 0, Frames);
          if (After - Start > Settle + Near) Own = std::max(Own, LargestStep(Done, C, Start + Settle, After - Near));
          const double Allowed = 1.05 * Own + 2.0 / 32768;
          const double AtStart = LargestStep(Done, C, Start - Near, Start + Near);
          const double AtEnd = LargestStep(Done, C, After - Near, std::min(After + Near, Length));
          const double Between = LargestStep(Done, C, Start + Near, After - Near);
          EXPECT_LE(AtStart, Allowed) << "at the start, " << AtStart / Own << " times the sound's own step";
          EXPECT_LE(AtEnd, Allowed) << "at the end, " << AtEnd / Own << " times the sound's own step";
          if (Material.Steady) {
            EXPECT_LE(Between, Allowed) << "in between, " << Between / Own << " times the sound's own step";
          }
          Worst[0] = std::max(Worst[0], AtStart / Own);
          Worst[1] = std::max(Worst[1], AtEnd / Own);
          float Changed = 0;
          for (int64_t F = Start + Near; F < std::min(After, Ends[Place]) - Near; ++F)
            Changed = std::max(Changed, std::fabs(Done[size_t(F * 2 + C)] - Original[size_t(F * 2 + C)]));
          EXPECT_GT(Changed, 0.002f) << "the part did not change";
        }
        std::printf("%-26s %-20s %-23s %5.2f  %5.2f\n", Effect.Name, PlaceNames[Place], Material.Name.c_str(), Worst[0],
                    Worst[1]);
        std::fflush(stdout);
        Close(Doc);
      }
  if (!Instruments) GTEST_SKIP() << "measured on tones only: " << Why;
}

namespace {

// The level of frames about Centre, over Length frames (as near as whole
// frames come), of one channel of stereo samples.
double LevelAbout(const std::vector<float>& S, int Channel, double Centre, double Length) {
  const int64_t Frames = int64_t(S.size()) / 2;
  const int64_t Count = std::max<int64_t>(1, std::llround(Length));
  const int64_t From = std::clamp<int64_t>(std::llround(Centre - Length / 2), 0, std::max<int64_t>(0, Frames - Count));
  double Sum = 0;
  for (int64_t F = From; F < From + Count; ++F) Sum += double(S[size_t(F * 2 + Channel)]) * S[size_t(F * 2 + Channel)];
  return std::sqrt(Sum / double(Count));
}

// The 5 ms windows of a held note moved to NewHz against the source's at the
// same place, in dB: each window whole periods of the new note (5 ms or just
// over), the source's whole periods of its own note over as long or just
// more, so that where in its period a window starts does not count.
std::vector<double> WindowLevels(const std::vector<float>& Source, const std::vector<float>& Changed, int Channel,
                                 double Hz, double NewHz) {
  const double Out = std::ceil(0.005 * Rate * NewHz / Rate) * Rate / NewHz;
  const double In = std::ceil(Out * Hz / Rate) * Rate / Hz;
  const int64_t Frames = std::min(Source.size(), Changed.size()) / 2;
  std::vector<double> Levels;
  for (double At = In / 2; At + In / 2 <= double(Frames); At += Rate / 400.0)
    Levels.push_back(20 * std::log10(std::max(LevelAbout(Changed, Channel, At, Out), 1e-9) /
                                     std::max(LevelAbout(Source, Channel, At, In), 1e-9)));
  return Levels;
}

double Percentile(std::vector<double> V, double Share) {
  std::sort(V.begin(), V.end());
  return V[size_t(Share * double(V.size() - 1))];
}

}  // namespace

// Pitch Change on the last half second of a file of a violin (left) and a
// cello (right) holding their notes, as a user changes it through the dialog,
// against sox's pitch on the same cut: windows of 5 ms (whole periods) of each
// channel against the source's at the same place. At each pitch, over the
// notes and channels, the 5th percentile of the windows and the quietest of
// them lie no lower than sox's.
TEST_F(EffectEdges, PitchChangeAtTheFileEndIsAsSteadyAsSoxOnHeldNotes) {
  StartMain();
  if (!HasLinuxProgram(Folder, "sox")) GTEST_SKIP() << "sox is not installed";
  const THeldNotes Pairs[] = {{69, 43}, {76, 48}, {74, 50}, {81, 57}};
  const int Percents[] = {200, 150, 80, 50};
  const int64_t Frames = 5 * Rate, Start = Frames - Rate / 2;
  std::vector<double> Ours[std::size(Percents)], Sox[std::size(Percents)];
  std::printf("%-10s %4s %-6s %17s %17s\n", "notes", "%", "", "ours 5 %, lowest", "sox 5 %, lowest");
  for (const THeldNotes& Notes : Pairs) {
    std::string Why;
    const std::string Path = Folder + "held" + std::to_string(Notes.Violin) + ".wav";
    if (!WriteHeldNotesWav(Folder, Path, Notes, 5, Why)) GTEST_SKIP() << Why;
    for (size_t P = 0; P < std::size(Percents); ++P) {
      const std::string Name = std::to_string(Notes.Violin) + "/" + std::to_string(Notes.Cello);
      SCOPED_TRACE(Name + " at " + std::to_string(Percents[P]) + " %");
      TChildForm* Doc = Open(Path);
      TAudioEditor2* E = Doc->AudioEditor;
      const std::vector<float> Source = E->GetAudio().Read(Start, Frames - Start);
      E->SetSelectionActive(true);
      E->SetSelStart(Start);
      E->SetSelEnd(Frames);
      RunEffect(Main, &TMainForm::ActionPitchChangeExecute, "TPitchChangeForm",
                Typed("EditPitchAdjust", std::to_string(Percents[P])));
      const std::vector<float> Changed = E->GetAudio().Read(Start, Frames - Start);
      Close(Doc);
      const std::string SoxPath = Folder + "sox.wav";
      const double Cents = 1200 * std::log2(100.0 / Percents[P]);
      const TLinuxRun Run = RunLinuxScript(Folder, "sox '" + UnixPathOf(Path) + "' -e floating-point -b 32 '" +
                                                       UnixPathOf(SoxPath) + "' trim " + std::to_string(Start) +
                                                       "s pitch " + std::to_string(Cents));
      ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
      TChildForm* SoxDoc = Open(SoxPath);
      const std::vector<float> BySox = AllOf(SoxDoc->AudioEditor);
      Close(SoxDoc);
      for (int C = 0; C < 2; ++C) {
        const double Hz = NoteHz(C ? Notes.Cello : Notes.Violin), NewHz = Hz * 100 / Percents[P];
        const std::vector<double> A = WindowLevels(Source, Changed, C, Hz, NewHz);
        const std::vector<double> B = WindowLevels(Source, BySox, C, Hz, NewHz);
        std::printf("%-10s %4d %-6s %8.2f %8.2f %8.2f %8.2f\n", Name.c_str(), Percents[P], C ? "cello" : "violin",
                    Percentile(A, 0.05), Percentile(A, 0), Percentile(B, 0.05), Percentile(B, 0));
        Ours[P].insert(Ours[P].end(), A.begin(), A.end());
        Sox[P].insert(Sox[P].end(), B.begin(), B.end());
      }
    }
  }
  for (size_t P = 0; P < std::size(Percents); ++P) {
    SCOPED_TRACE(std::to_string(Percents[P]) + " %");
    std::printf("all at %d %%: ours %.2f dB, lowest %.2f dB; sox %.2f dB, lowest %.2f dB\n", Percents[P],
                Percentile(Ours[P], 0.05), Percentile(Ours[P], 0), Percentile(Sox[P], 0.05), Percentile(Sox[P], 0));
    EXPECT_GE(Percentile(Ours[P], 0.05), Percentile(Sox[P], 0.05)) << "the 5th percentile";
    EXPECT_GE(Percentile(Ours[P], 0), Percentile(Sox[P], 0)) << "the quietest window";
  }
}
