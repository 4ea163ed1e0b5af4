// Effects on part of a document meet the untouched audio around it without a
// click: every effect that changes the sound's phase or timing, through its
// dialog, on a selection at the start of the file, inside it, at its end and
// on the whole file, on tones and on instruments holding notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/files/WavFile.h"
#include "framework/Edit.h"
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
    Step =
        std::max(Step, double(std::fabs(S[size_t(F * 2 + Channel)] - (F > 0 ? S[size_t((F - 1) * 2 + Channel)] : 0))));
  return Step;
}

// Samples outside frames [Start, End) of the stereo source that differ in
// the result, the frames after it moved by the change of length.
int64_t ChangedOutside(const std::vector<float>& Source, const std::vector<float>& Done, int64_t Start, int64_t End) {
  const int64_t Shift = int64_t(Done.size() / 2) - int64_t(Source.size() / 2);
  int64_t Changed = 0;
  for (int64_t I = 0; I < int64_t(Source.size()); ++I) {
    const int64_t F = I / 2;
    if (F >= Start && F < End) continue;
    const int64_t At = F < Start ? I : I + 2 * Shift;
    Changed += At < 0 || At >= int64_t(Done.size()) || Done[size_t(At)] != Source[size_t(I)];
  }
  return Changed;
}

const TAnswer Ok = [](TEffectForm* D) { ClickButton(D->ButtonOK); };

// An effect command as the user runs it.
struct TEffect {
  const char* Name;
  TAction* TMainForm::*Command;
  const char* Dialog;
  TAnswer Answer;
  bool Joins = true;  // meets the untouched sound by a join of its own
  // The share of a voice of the effect's own in its output (its mix depth):
  // as the voice sets in, it adds that much of the sound's steps.
  double Voice = 0;
};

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
  ASSERT_TRUE(WriteHeldNotesWav(Folder, Held, {76, 48}, 3, Why)) << Why;
  Materials.push_back({"violin E5 and cello C3", Held, false});

  const TEffect Effects[] = {
      {"Equalizer Telephonic", &TMainForm::ActionEqualizer, "TEqualizerForm", Preset(12)},
      {"Equalizer Remove Sub-Bass", &TMainForm::ActionEqualizer, "TEqualizerForm", Preset(18)},
      {"High-Pass 200 Hz", &TMainForm::ActionHighPass, "THighPassForm", Preset(1)},
      {"Noise Reduction at 10 dB", &TMainForm::ActionNoiseReduction, "TNoiseReductionForm",
       Typed("EditThreshold", "10")},
      {"Compressor at -30 dB", &TMainForm::ActionDynamicRangeCompressor, "TDynamicRangeCompressorForm",
       Typed("EditThreshold", "-30")},
      {"Echo", &TMainForm::ActionEcho, "TEchoForm", Ok},
      {"Reverb", &TMainForm::ActionReverb, "TReverbForm", Ok},
      {"Chorus", &TMainForm::ActionChorus, "TChorusForm", Ok},
      {"Flanger", &TMainForm::ActionFlanger, "TFlangerForm", Ok},
      {"Phaser", &TMainForm::ActionPhaser, "TPhaserForm", Ok},
      {"Pitch Change 200 %", &TMainForm::ActionPitchChange, "TPitchChangeForm", Typed("EditPitchAdjust", "200")},
      {"Pitch Change 50 %", &TMainForm::ActionPitchChange, "TPitchChangeForm", Typed("EditPitchAdjust", "50")},
      {"Speed Change 150 %", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Preset(3)},
      {"Speed Change 70 %", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Preset(2)},
      {"Mix Stereo Swap Channels", &TMainForm::ActionMixStereo, "TMixStereoForm", Preset(7)},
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
        EXPECT_EQ(0, ChangedOutside(Original, Done, Start, Ends[Place])) << "frames changed outside the selection";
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
}

// Every effect on selections of 1 ms to 40 ms, and on 50 ms of digital
// silence beside a tone, at the file's start, inside it and at its end: every
// sample outside the selection is the source's (after it, moved by the change
// of length), and the steps where the selection meets the untouched sound
// (its first and last 20 ms, with the step into it and out of it) are no
// larger than the sound's own, 5 % more and a 16-bit sample's rounding, and
// what a raised-cosine fade from the source to the result takes over the room
// the selection gives a join (5 ms, or half the selection between untouched
// sound), with a voice of the effect's own the steps its share of the sound
// adds as it sets in. The sound's own: the largest step of the source, or of
// the effect on the whole file. Effects that change the sound all at
// once by nature (a gain, a fade, the order) are checked outside alone, and
// the level edits (Amplify, Normalize, Silence) are exact to the selection's
// first and last frame: the source times one gain. The table gives per
// effect the worst join against what is allowed, and the loudest of what the
// effect leaves in a selected silence.
TEST_F(EffectEdges, NothingOutsideAShortSelectionOrASelectedSilenceChanges) {
  StartMain();
  const int Frames = Rate / 4;
  const std::string TonePath = Folder + "tone.wav", GapsPath = Folder + "gaps.wav";
  // Left 1 kHz at -6 dBFS, right its fifth at -9 dBFS.
  auto Tone = [](int F, int C) {
    return int(std::lround((C ? 11585 : 16384) * std::sin(2 * M_PI * (C ? 1500 : 1000) * F / Rate)));
  };
  WriteSampleWav(TonePath, Rate, 2, Frames, Tone);
  // 50 ms each: silence, tone, silence, tone, silence.
  const int Part = Rate / 20;
  WriteSampleWav(GapsPath, Rate, 2, 5 * Part, [&](int F, int C) { return F / Part % 2 ? Tone(F, C) : 0; });

  const TEffect Effects[] = {
      {"Equalizer Telephonic", &TMainForm::ActionEqualizer, "TEqualizerForm", Preset(12), true},
      {"High-Pass 1000 Hz", &TMainForm::ActionHighPass, "THighPassForm", Typed("EditFrequency", "1000"), true},
      {"Noise Reduction at 10 dB", &TMainForm::ActionNoiseReduction, "TNoiseReductionForm",
       Typed("EditThreshold", "10"), true},
      {"Compressor at -30 dB", &TMainForm::ActionDynamicRangeCompressor, "TDynamicRangeCompressorForm",
       Typed("EditThreshold", "-30"), true},
      {"Mix Stereo Swap Channels", &TMainForm::ActionMixStereo, "TMixStereoForm", Preset(7), true},
      {"Echo", &TMainForm::ActionEcho, "TEchoForm", Ok, true, 0.7},
      {"Reverb", &TMainForm::ActionReverb, "TReverbForm", Ok, true, 0.6},
      {"Chorus", &TMainForm::ActionChorus, "TChorusForm", Ok, true, 0.2},
      {"Flanger", &TMainForm::ActionFlanger, "TFlangerForm", Ok, true, 0.5},
      {"Phaser", &TMainForm::ActionPhaser, "TPhaserForm", Ok, true, 0.3},
      {"Pitch Change 50 %", &TMainForm::ActionPitchChange, "TPitchChangeForm", Typed("EditPitchAdjust", "50"), true},
      {"Pitch Change 170 %", &TMainForm::ActionPitchChange, "TPitchChangeForm", Preset(2), true},
      {"Speed Change 150 %", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Preset(3), true},
      {"Speed Change 70 %", &TMainForm::ActionSpeedChange, "TSpeedChangeForm", Preset(2), true},
      {"Amplify 200 %", &TMainForm::ActionAmplify, "TAmplifyForm", Typed("EditAmplify", "200"), false},
      {"Normalize", &TMainForm::ActionNormalize, "TNormalizeForm", Ok, false},
      {"Silence", &TMainForm::ActionSilenceSelect, nullptr, nullptr, false},
      {"CrossFade", &TMainForm::ActionCrossFade, "TCossFadeForm", Ok, false},
      {"Fade In", &TMainForm::ActionFadeIn, nullptr, nullptr, false},
      {"Reverse", &TMainForm::ActionReverse, nullptr, nullptr, false},
  };
  struct TSelection {
    std::string Name;
    const std::string* Path;
    int64_t Start, End, FileFrames;
  };
  std::vector<TSelection> Selections;
  for (const double Ms : {1.0, 3.0, 5.0, 9.0, 10.0, 11.0, 40.0}) {
    const int64_t N = std::lround(Ms * Rate / 1000);
    const std::string Name = std::to_string(int(Ms)) + " ms ";
    // Inside, neither edge on a zero crossing of the tones.
    Selections.push_back({Name + "at the start", &TonePath, 0, N, Frames});
    Selections.push_back({Name + "inside", &TonePath, Frames / 2 + 7, Frames / 2 + 7 + N, Frames});
    Selections.push_back({Name + "at the end", &TonePath, Frames - N, Frames, Frames});
  }
  Selections.push_back({"silence at the start", &GapsPath, 0, Part, 5 * Part});
  Selections.push_back({"silence inside", &GapsPath, 2 * Part, 3 * Part, 5 * Part});
  Selections.push_back({"silence at the end", &GapsPath, 4 * Part, 5 * Part, 5 * Part});

  const int64_t Near = Rate / 50;
  // The level edits and their gains (-1: whatever gain it found).
  const std::map<std::string, float> Level = {{"Amplify 200 %", 2.0f}, {"Normalize", -1.0f}, {"Silence", 0.0f}};
  std::printf("%-26s %-34s %s\n", "effect", "worst join (step / allowed)", "loudest in a selected silence (dBFS)");
  for (const TEffect& Effect : Effects) {
    // Each file open once: the effect on the whole of it (the sound's own
    // under the effect), then on each selection of it, each undone.
    double Worst = 0, Silence = 0;
    std::string WorstAt;
    for (const std::string* Path : {&TonePath, &GapsPath}) {
      TChildForm* Doc = Open(*Path);
      TAudioEditor2* E = Doc->AudioEditor;
      const std::vector<float> Original = AllOf(E);
      double Own[2] = {};
      {
        E->SetSelectionActive(true);
        E->SetSelStart(0);
        E->SetSelEnd(E->GetLength());
        RunEffect(Main, Effect.Command, Effect.Dialog, Effect.Answer);
        const std::vector<float> Whole = AllOf(E);
        E->Undo();
        const int64_t Length = int64_t(Whole.size()) / 2;
        for (int C = 0; C < 2; ++C)
          Own[C] =
              std::max(LargestStep(Original, C, 1, int64_t(Original.size()) / 2), LargestStep(Whole, C, 1, Length));
      }
      for (const TSelection& Sel : Selections) {
        if (Sel.Path != Path) continue;
        SCOPED_TRACE(std::string(Effect.Name) + " on " + Sel.Name);
        E->SetSelectionActive(true);
        E->SetSelStart(Sel.Start);
        E->SetSelEnd(Sel.End);
        RunEffect(Main, Effect.Command, Effect.Dialog, Effect.Answer);
        const std::vector<float> Done = AllOf(E);
        E->Undo();
        ASSERT_TRUE(Original == AllOf(E)) << "Undo did not give the source back";
        const int64_t Length = int64_t(Done.size()) / 2, After = Sel.End + Length - Sel.FileFrames;
        EXPECT_EQ(0, ChangedOutside(Original, Done, Sel.Start, Sel.End)) << "samples changed outside the selection";
        if (Sel.Path == &GapsPath)
          for (int64_t I = 2 * Sel.Start; I < 2 * After; ++I)
            Silence = std::max(Silence, double(std::fabs(Done[size_t(I)])));
        if (Level.count(Effect.Name)) {
          // One gain over the whole selection: the one its loudest sample got.
          int64_t Loudest = 2 * Sel.Start;
          for (int64_t I = 2 * Sel.Start; I < 2 * Sel.End; ++I)
            if (std::fabs(Original[size_t(I)]) > std::fabs(Original[size_t(Loudest)])) Loudest = I;
          const float Gain =
              Level.at(Effect.Name) >= 0 ? Level.at(Effect.Name) : Done[size_t(Loudest)] / Original[size_t(Loudest)];
          float Off = 0;
          for (int64_t I = 2 * Sel.Start; I < 2 * Sel.End; ++I)
            Off = std::max(Off, std::fabs(Done[size_t(I)] - Gain * Original[size_t(I)]));
          EXPECT_LE(Off, 1e-6f) << "not the source times one gain";
        }
        if (!Effect.Joins) continue;
        const bool Before = Sel.Start > 0, Behind = Sel.End < Sel.FileFrames;
        const int64_t N = Sel.End - Sel.Start,
                      Room = std::max<int64_t>(1, std::min<int64_t>(Rate / 200, Before && Behind ? N / 2 : N));
        for (int C = 0; C < 2; ++C) {
          // A fade between the two spans their peaks at most.
          float Peaks = 0;
          for (int64_t F = Sel.Start; F < Sel.End; ++F) Peaks = std::max(Peaks, std::fabs(Original[size_t(F * 2 + C)]));
          float ResultPeak = 0;
          for (int64_t F = Sel.Start; F < After; ++F)
            ResultPeak = std::max(ResultPeak, std::fabs(Done[size_t(F * 2 + C)]));
          Peaks += ResultPeak;
          const double Allowed = 1.05 * (1 + Effect.Voice) * Own[C] + 2.0 / 32768 + Peaks * M_PI / (2.0 * double(Room));
          const double AtStart = Before ? LargestStep(Done, C, Sel.Start, std::min(Sel.Start + Near, Length)) : 0;
          const double AtEnd = Behind ? LargestStep(Done, C, std::max<int64_t>(After - Near, 1), After + 1) : 0;
          EXPECT_LE(AtStart, Allowed) << (C ? "right" : "left") << " at the start";
          EXPECT_LE(AtEnd, Allowed) << (C ? "right" : "left") << " at the end";
          if (std::max(AtStart, AtEnd) / Allowed > Worst) {
            Worst = std::max(AtStart, AtEnd) / Allowed;
            WorstAt = Sel.Name;
          }
        }
      }
      Close(Doc);
    }
    char Join[64] = "-";
    if (Effect.Joins) std::snprintf(Join, sizeof Join, "%.2f (%s)", Worst, WorstAt.c_str());
    std::printf("%-26s %-34s %.1f\n", Effect.Name, Join, 20 * std::log10(std::max(Silence, 1e-9)));
    std::fflush(stdout);
  }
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
  ASSERT_TRUE(HasLinuxProgram(Folder, "sox")) << "sox is missing on the Linux side: the set-up installs it";
  const THeldNotes Pairs[] = {{69, 43}, {76, 48}, {74, 50}, {81, 57}};
  const int Percents[] = {200, 150, 80, 50};
  const int64_t Frames = 5 * Rate, Start = Frames - Rate / 2;
  std::vector<double> Ours[std::size(Percents)], Sox[std::size(Percents)];
  std::printf("%-10s %4s %-6s %17s %17s\n", "notes", "%", "", "ours 5 %, lowest", "sox 5 %, lowest");
  for (const THeldNotes& Notes : Pairs) {
    std::string Why;
    const std::string Path = Folder + "held" + std::to_string(Notes.Violin) + ".wav";
    ASSERT_TRUE(WriteHeldNotesWav(Folder, Path, Notes, 5, Why)) << Why;
    for (size_t P = 0; P < std::size(Percents); ++P) {
      const std::string Name = std::to_string(Notes.Violin) + "/" + std::to_string(Notes.Cello);
      SCOPED_TRACE(Name + " at " + std::to_string(Percents[P]) + " %");
      TChildForm* Doc = Open(Path);
      TAudioEditor2* E = Doc->AudioEditor;
      const std::vector<float> Source = E->GetAudio().Read(Start, Frames - Start);
      E->SetSelectionActive(true);
      E->SetSelStart(Start);
      E->SetSelEnd(Frames);
      RunEffect(Main, &TMainForm::ActionPitchChange, "TPitchChangeForm",
                Typed("EditPitchAdjust", std::to_string(Percents[P])));
      const std::vector<float> Changed = E->GetAudio().Read(Start, Frames - Start);
      Close(Doc);
      const std::string SoxPath = Folder + "sox.wav";
      const double Cents = 1200 * std::log2(100.0 / Percents[P]);
      const TLinuxRun Run =
          RunLinuxScript(Folder, "sox '" + UnixPathOf(Path) + "' -e floating-point -b 32 '" + UnixPathOf(SoxPath) +
                                     "' trim " + std::to_string(Start) + "s pitch " + std::to_string(Cents));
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

namespace {

// Sound: frames louder than -50 dBFS in some channel; quiet: under a quarter
// of that; digital silence: what 16 bits hold as 0.
constexpr double SoundLevel = 0.00316, QuietLevel = SoundLevel / 4, SilentLevel = 0.5 / 32768;

// The loudest channel of each frame.
std::vector<float> Loudness(const std::vector<float>& S, int Channels) {
  std::vector<float> L(S.size() / size_t(Channels));
  for (size_t F = 0; F < L.size(); ++F)
    for (int C = 0; C < Channels; ++C) L[F] = std::max(L[F], std::fabs(S[F * size_t(Channels) + size_t(C)]));
  return L;
}

// Where a pitch or speed change put the sound of a source, against the
// source: Scale output frames a source frame, Rate frames a second. Onset and
// offset: how much later the output's first and last sound came than the
// source's, moved by the scale (ms of output). Hole: the longest quiet run
// of the output, 1 ms at least at the source's pace, where the source held
// sound throughout (no quiet run of 1 ms), a window either side. Added: the
// loudest output sound where the source held none within a window either
// side. Silence: the loudest output where the source was digitally silent
// within a window either side. The window: 5 ms of the source.
struct TTiming {
  double Onset = 0, Offset = 0, Hole = 0, Added = 0, Silence = 0;
};

TTiming MeasureTiming(const std::vector<float>& Source, const std::vector<float>& Out, int Channels, int Rate,
                      double Scale) {
  const std::vector<float> In = Loudness(Source, Channels), Y = Loudness(Out, Channels);
  const int64_t N = int64_t(In.size()), M = int64_t(Y.size());
  TTiming T;
  auto First = [](const std::vector<float>& V) {
    return int64_t(std::find_if(V.begin(), V.end(), [](float X) { return X >= SoundLevel; }) - V.begin());
  };
  auto Last = [](const std::vector<float>& V) {
    int64_t I = int64_t(V.size()) - 1;
    while (I >= 0 && V[size_t(I)] < SoundLevel) --I;
    return I;
  };
  const double Ms = 1000.0 / Rate;
  T.Onset = (double(First(Y)) - double(First(In)) * Scale) * Ms;
  T.Offset = (double(Last(Y) + 1) - double(Last(In) + 1) * Scale) * Ms;
  // Counts over the source of frames with sound, of frames in quiet runs of
  // 1 ms or more, and of frames not digitally silent.
  const int64_t Milli = Rate / 1000, Window = Rate / 200;
  std::vector<int64_t> Sound(size_t(N + 1)), LongQuiet(size_t(N + 1)), NotSilent(size_t(N + 1));
  std::vector<char> InLongQuiet(size_t(N), 0);
  for (int64_t F = 0; F < N;) {
    int64_t G = F;
    while (G < N && In[size_t(G)] < QuietLevel) ++G;
    if (G - F >= Milli) std::fill(InLongQuiet.begin() + F, InLongQuiet.begin() + G, 1);
    F = std::max(G, F + 1);
  }
  for (int64_t F = 0; F < N; ++F) {
    Sound[size_t(F + 1)] = Sound[size_t(F)] + (In[size_t(F)] >= QuietLevel);
    LongQuiet[size_t(F + 1)] = LongQuiet[size_t(F)] + InLongQuiet[size_t(F)];
    NotSilent[size_t(F + 1)] = NotSilent[size_t(F)] + (In[size_t(F)] >= SilentLevel);
  }
  // The source frames about output frames [A, B), a window either side.
  auto Span = [&](int64_t A, int64_t B, const std::vector<int64_t>& Count) {
    const int64_t From = std::clamp<int64_t>(int64_t(std::floor(double(A) / Scale)) - Window, 0, N);
    const int64_t To = std::clamp<int64_t>(int64_t(std::ceil(double(B) / Scale)) + Window, 0, N);
    return Count[size_t(To)] - Count[size_t(From)];
  };
  const int64_t Shortest = std::max<int64_t>(1, int64_t(std::lround(double(Milli) * Scale)));
  for (int64_t F = 0; F < M;) {
    int64_t G = F;
    while (G < M && Y[size_t(G)] < QuietLevel) ++G;
    if (G - F >= Shortest && Span(F, G, LongQuiet) == 0 && F > 0 && G < M)
      T.Hole = std::max(T.Hole, double(G - F) * Ms);
    F = std::max(G, F + 1);
  }
  for (int64_t F = 0; F < M; ++F) {
    if (Y[size_t(F)] >= SoundLevel && Span(F, F + 1, Sound) == 0) T.Added = std::max(T.Added, double(Y[size_t(F)]));
    if (Span(F, F + 1, NotSilent) == 0) T.Silence = std::max(T.Silence, double(Y[size_t(F)]));
  }
  return T;
}

double Db(double V) { return 20 * std::log10(std::max(V, 1e-9)); }

// How much louder than its source a pitch change ever is where the source is
// quiet: the most by which 10 ms of the output (a millisecond apart) are
// louder than the loudest 10 ms the source holds from there to 150 ms later,
// as early as a shift made of stretched segments may bring a sound (dB; only
// where either is above -60 dBFS). After a word, the output is no louder than
// what the source holds there.
double LouderThanTheSource(const std::vector<float>& Source, const std::vector<float>& Out, int Channels, int Rate) {
  const int64_t Milli = Rate / 1000, Frames = int64_t(std::min(Source.size(), Out.size())) / Channels;
  auto Levels = [&](const std::vector<float>& S) {
    std::vector<double> L;
    for (int64_t J = 0; (J + 10) * Milli <= Frames; ++J) {
      double Sum = 0;
      for (int64_t I = J * Milli * Channels; I < (J + 10) * Milli * Channels; ++I)
        Sum += double(S[size_t(I)]) * S[size_t(I)];
      // Digital silence counts as -100 dBFS.
      L.push_back(10 * std::log10(std::max(Sum / double(10 * Milli * Channels), 1e-10)));
    }
    return L;
  };
  const std::vector<double> In = Levels(Source), Y = Levels(Out);
  double Worst = -99;
  for (size_t J = 0; J < Y.size(); ++J) {
    const double Allowed = *std::max_element(In.begin() + long(J), In.begin() + long(std::min(In.size(), J + 151)));
    if (std::max(Allowed, Y[J]) > -60) Worst = std::max(Worst, Y[J] - Allowed);
  }
  return Worst;
}

}  // namespace

// Pitch Change and Speed Change at every percentage their dialogs name, and
// their lowest and highest, over the whole of sounds that start and stop dead
// in digital silence: a tone (1 kHz left, 1.5 kHz right, cut off mid-period),
// recorded speech (its words apart) and a violin and a cello holding notes,
// each with 100 ms of silence either side. The sound starts and stops where
// the source's does (Pitch Change: at the same time; Speed Change: moved by
// its scale) within 3 ms (at the source's pace; speech, which starts and
// stops softly, under Pitch Change within the shift's 80 ms segments), or
// within a millisecond of sox's on the same file; the tone and the notes keep
// no hole where the source held sound and gain no sound where the source
// held none; every sound leaves the
// digital silence silent (under -80 dBFS) more than 5 ms of the source from
// its sound; and a pitch change is nowhere more than 1 dB louder than the
// source holds there or up to 150 ms later (after a word of speech ending in
// a low noise: no louder than that noise). The table gives both sides'
// figures.
TEST_F(EffectEdges, PitchAndSpeedStartAndStopWhereTheSoundDoes) {
  StartMain();
  ASSERT_TRUE(HasLinuxProgram(Folder, "sox")) << "sox is missing on the Linux side: the set-up installs it";
  struct TMaterial {
    std::string Name, Path;
    bool Dead;  // starts and stops dead, not softly
  };
  std::vector<TMaterial> Materials;
  {
    // 100 ms of silence, 250.3 ms of the tones, 150 ms of silence.
    const int Before = Rate / 10, Tone = Rate / 4 + 13, Frames = Before + Tone + 3 * Rate / 20;
    const std::string Path = Folder + "dead.wav";
    WriteSampleWav(Path, Rate, 2, Frames, [&](int F, int C) {
      return F < Before || F >= Before + Tone
                 ? 0
                 : int(std::lround((C ? 11585 : 16384) * std::sin(2 * M_PI * (C ? 1500 : 1000) * (F - Before) / Rate)));
    });
    Materials.push_back({"tone", Path, true});
  }
  auto Padded = [&](const std::vector<float>& Samples, int Channels, int SampleRate, const std::string& Path) {
    // 100 ms of silence either side.
    const int Before = SampleRate / 10, Length = int(Samples.size()) / Channels;
    WriteSampleWav(Path, SampleRate, Channels, Before + Length + SampleRate / 10, [&](int F, int C) {
      return F < Before || F >= Before + Length
                 ? 0
                 : int(std::lround(32768 * Samples[size_t(F - Before) * size_t(Channels) + size_t(C)]));
    });
  };
  const std::string Speech = "Z:\\usr\\share\\sounds\\alsa\\Front_Center.wav";
  ASSERT_NE(GetFileAttributesA(Speech.c_str()), INVALID_FILE_ATTRIBUTES)
      << "no recorded speech: the set-up installs alsa-utils";
  {
    TChildForm* Doc = Open(Speech);
    Padded(AllOf(Doc->AudioEditor), 1, Doc->AudioEditor->GetSampleRate(), Folder + "speech.wav");
    Close(Doc);
    Materials.push_back({"speech", Folder + "speech.wav", false});
  }
  {
    const std::string Held = Folder + "held.wav", Path = Folder + "heldsilence.wav";
    std::string Why;
    ASSERT_TRUE(WriteHeldNotesWav(Folder, Held, {76, 48}, 0.3, Why)) << Why;
    TChildForm* Doc = Open(Held);
    Padded(AllOf(Doc->AudioEditor), 2, Rate, Path);
    Close(Doc);
    Materials.push_back({"violin and cello", Path, true});
  }
  struct TChange {
    bool Pitch;
    int Percent;
  };
  const TChange Changes[] = {{true, 10},  {true, 50}, {true, 60},  {true, 80},   {true, 140},  {true, 170},
                             {true, 300}, {false, 1}, {false, 70}, {false, 150}, {false, 200}, {false, 300}};
  std::printf("%-17s %-11s %-52s %s\n", "sound", "change",
              "ours: onset, offset, hole (ms), added, silence (dBFS), louder (dB)", "sox: the same");
  for (const TMaterial& Material : Materials)
    for (const TChange& Change : Changes) {
      const std::string Name = std::string(Change.Pitch ? "pitch " : "speed ") + std::to_string(Change.Percent) + " %";
      SCOPED_TRACE(Material.Name + ", " + Name);
      TChildForm* Doc = Open(Material.Path);
      TAudioEditor2* E = Doc->AudioEditor;
      const int Channels = E->GetChannels(), DocRate = E->GetSampleRate();
      const std::vector<float> Source = AllOf(E);
      RunEffect(Main, Change.Pitch ? &TMainForm::ActionPitchChange : &TMainForm::ActionSpeedChange,
                Change.Pitch ? "TPitchChangeForm" : "TSpeedChangeForm",
                Typed(Change.Pitch ? "EditPitchAdjust" : "EditSpeedAdjust", std::to_string(Change.Percent)));
      const std::vector<float> Ours = AllOf(E);
      Close(Doc);
      const std::string SoxPath = Folder + "sox.wav";
      const std::string Effect = Change.Pitch ? "pitch " + std::to_string(1200 * std::log2(100.0 / Change.Percent))
                                              : "speed " + std::to_string(Change.Percent / 100.0);
      const TLinuxRun Run = RunLinuxScript(Folder, "sox '" + UnixPathOf(Material.Path) + "' -e floating-point -b 32 '" +
                                                       UnixPathOf(SoxPath) + "' " + Effect);
      ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
      TChildForm* SoxDoc = Open(SoxPath);
      const std::vector<float> BySox = AllOf(SoxDoc->AudioEditor);
      Close(SoxDoc);
      const double Scale = Change.Pitch ? 1.0 : 100.0 / Change.Percent;
      const TTiming A = MeasureTiming(Source, Ours, Channels, DocRate, Scale);
      const TTiming B = MeasureTiming(Source, BySox, Channels, DocRate, Scale);
      // Pitch Change keeps the sound's time: after a word, nothing louder
      // than the source there.
      const double LouderA = Change.Pitch ? LouderThanTheSource(Source, Ours, Channels, DocRate) : 0;
      const double LouderB = Change.Pitch ? LouderThanTheSource(Source, BySox, Channels, DocRate) : 0;
      std::printf("%-17s %-11s %7.2f %7.2f %6.2f %7.1f %7.1f %6.1f     %7.2f %7.2f %6.2f %7.1f %7.1f %6.1f\n",
                  Material.Name.c_str(), Name.c_str(), A.Onset, A.Offset, A.Hole, Db(A.Added), Db(A.Silence), LouderA,
                  B.Onset, B.Offset, B.Hole, Db(B.Added), Db(B.Silence), LouderB);
      std::fflush(stdout);
      EXPECT_LE(LouderA, 1.0) << "louder than the source where it is quiet";
      // Sound that starts or stops softly moves within a segment of the
      // pitch shift (80 ms) as it comes out.
      const double Pace = std::max(1.0, Scale), Near = (Material.Dead || !Change.Pitch ? 3 : 80) * Pace;
      EXPECT_LE(std::fabs(A.Onset), std::max(Near, std::fabs(B.Onset) + Pace)) << "the onset";
      EXPECT_LE(std::fabs(A.Offset), std::max(Near, std::fabs(B.Offset) + Pace)) << "the offset";
      // Speech holds quiet runs and swells of its own, which a shift moves
      // within its segments: there the table tells the holes and what is
      // added, against sox's.
      if (Material.Dead) {
        EXPECT_EQ(0, A.Hole) << "a hole in the sound";
        EXPECT_EQ(0, A.Added) << "sound where the source had none";
      }
      EXPECT_LE(A.Silence, 1e-4) << "sound in the digital silence";
    }
}

namespace {

// The frames of a float WAV file the Linux side wrote; empty when unreadable.
std::vector<float> ReadFloatWav(const std::string& Path) {
  try {
    TWavReader Reader(Path);
    std::vector<float> S(size_t(Reader.GetLengthFrames() * Reader.GetFormat().Channels));
    Reader.Read(S.data(), Reader.GetLengthFrames());
    return S;
  } catch (const std::exception&) {
    return {};
  }
}

double RmsOf(const std::vector<float>& A, const std::vector<float>& B, int Channel, int64_t From, int64_t To) {
  double Sum = 0;
  for (int64_t F = From; F < To; ++F) {
    const double D = double(A[size_t(F * 2 + Channel)]) - B[size_t(F * 2 + Channel)];
    Sum += D * D;
  }
  return std::sqrt(Sum / double(std::max<int64_t>(1, To - From)));
}

// How much of the effect a result holds over frames [From, To) of one
// channel: 1 where it is the effect as asked (Asked), 0 where it is the
// source; none (-1) where the effect leaves the source nearly as it was.
double Share(const std::vector<float>& Source, const std::vector<float>& Asked, const std::vector<float>& Done,
             int Channel, int64_t From, int64_t To) {
  const double Change = RmsOf(Source, Asked, Channel, From, To);
  return Change < 1e-3 ? -1 : 1 - RmsOf(Done, Asked, Channel, From, To) / Change;
}

// The largest step of a result within a window of a join at frame Edge, and
// the sound's own there: the source's steps there, and the effect's own
// (Asked) inside the selection [Start, End).
struct TJoinSteps {
  double Step, Own;
};
TJoinSteps JoinSteps(const std::vector<float>& Source, const std::vector<float>& Asked, const std::vector<float>& Done,
                     int Channel, int64_t Edge, int64_t Start, int64_t End, int64_t Window) {
  const int64_t Frames = int64_t(Source.size() / 2);
  const double Own = std::max(
      {LargestStep(Source, Channel, Edge - Window, std::min(Edge + Window, Frames)),
       LargestStep(Asked, Channel, std::max(Start + 1, Edge - Window), std::min(Edge + Window, End)), 1.0 / 32768});
  return {LargestStep(Done, Channel, std::max<int64_t>(1, Edge - Window), std::min(Edge + Window, Frames)), Own};
}

}  // namespace

// The effects that change all of the sound or add a voice of their own, on
// 40 ms and 300 ms at the start, inside and at the end of a tone, recorded
// speech and a violin and a cello holding notes: the effect as asked (the
// effect on the whole file where it settles on the audio before the
// selection, on the selection alone where it adds a voice) is there from 5 ms
// into the selection and up to 5 ms before its end: the 5 ms from there on
// hold at least nine tenths of what it changes (at the end of 300 ms where
// it adds a voice, whose onset hears the selection rise from silence). Where the selection meets the
// untouched sound, no step within 5 ms of the join is larger than the
// sound's own there (the source's, and the effect's inside) by more than 5 %
// and a 16-bit sample's step. sox on the same cuts, spliced back, is measured
// the same way beside it (its effect as asked: on the whole file, or the
// cut); the table gives the worst of the six selections for each.
TEST_F(EffectEdges, EffectsAreThemselvesFromTheirFifthMillisecondAndJoinWithinTheSoundsOwnSteps) {
  StartMain();
  ASSERT_TRUE(HasLinuxProgram(Folder, "sox")) << "sox is missing on the Linux side: the set-up installs it";
  struct TMaterial {
    std::string Name, Path;
    int Rate;
  };
  std::vector<TMaterial> Materials;
  {
    const std::string Path = Folder + "tones.wav";
    WriteSampleWav(Path, Rate, 2, Rate, [](int F, int C) {
      return int(std::lround((C ? 11585 : 16384) * std::sin(2 * M_PI * (C ? 660 : 440) * F / Rate)));
    });
    Materials.push_back({"440 and 660 Hz", Path, Rate});
  }
  const std::string Speech = "Z:\\usr\\share\\sounds\\alsa\\Front_Center.wav";
  ASSERT_NE(GetFileAttributesA(Speech.c_str()), INVALID_FILE_ATTRIBUTES)
      << "no recorded speech: the set-up installs alsa-utils";
  {
    TChildForm* Doc = Open(Speech);
    const std::vector<float> Words = AllOf(Doc->AudioEditor);
    const int SpeechRate = Doc->AudioEditor->GetSampleRate(), Late = SpeechRate * 3 / 2000;
    Close(Doc);
    // Left the voice, right the voice softer and 1.5 ms later.
    const std::string Path = Folder + "speech.wav";
    WriteSampleWav(Path, SpeechRate, 2, int(Words.size()), [&](int F, int C) {
      return int(std::lround(32768 * (C ? (F >= Late ? 0.7f * Words[size_t(F - Late)] : 0.0f) : Words[size_t(F)])));
    });
    Materials.push_back({"speech", Path, SpeechRate});
  }
  {
    const std::string Path = Folder + "held.wav";
    std::string Why;
    ASSERT_TRUE(WriteHeldNotesWav(Folder, Path, {76, 48}, 1, Why)) << Why;
    Materials.push_back({"violin and cello", Path, Rate});
  }
  const TAnswer Compressor40 = [](TEffectForm* D) {
    Retype(Find<TEdit>(D, "EditThreshold"), "-40");
    Retype(Find<TEdit>(D, "EditRate"), "100");
    ClickButton(D->ButtonOK);
  };
  struct TJoined {
    TEffect Effect;
    bool Settles;  // reads the audio before the selection; else hears the selection alone
    const char* SoxEffect;
  };
  const TJoined Effects[] = {
      {{"Equalizer Telephonic", &TMainForm::ActionEqualizer, "TEqualizerForm", Preset(12)},
       true,
       "equalizer 31.25 1o -18 equalizer 62.5 1o -18 equalizer 2000 1o -4 equalizer 4000 1o -10 "
       "equalizer 6000 1o -16 equalizer 9000 1o -18 equalizer 12000 1o -18 equalizer 16000 1o -18"},
      {{"High-Pass 4000 Hz", &TMainForm::ActionHighPass, "THighPassForm", Preset(2)}, true, "highpass 4000"},
      {{"Noise Reduction at -30 dB", &TMainForm::ActionNoiseReduction, "TNoiseReductionForm",
        Typed("EditThreshold", "-30")},
       true,
       "compand 0.001,0.02 -90,-270,-30,-30,0,0"},
      {{"Compressor -40 dB, 100 %", &TMainForm::ActionDynamicRangeCompressor, "TDynamicRangeCompressorForm",
        Compressor40},
       true,
       "compand 0.005,0.1 -90,-90,-40,-40,0,-40"},
      {{"Mix Stereo 50/50", &TMainForm::ActionMixStereo, "TMixStereoForm", Preset(1)},
       true,
       "remix 1v0.5,2v0.5 1v0.5,2v0.5"},
      {{"Echo", &TMainForm::ActionEcho, "TEchoForm", Ok}, false, "echo 1 1 200 0.7 400 0.28 600 0.112 800 0.0448"},
      {{"Reverb", &TMainForm::ActionReverb, "TReverbForm", Ok}, false, "reverb 50 50 30"},
      {{"Chorus", &TMainForm::ActionChorus, "TChorusForm", Ok}, false, "chorus 1 1 25 0.2 0.1 0.01 -s"},
      {{"Flanger", &TMainForm::ActionFlanger, "TFlangerForm", Ok}, false, "flanger 1.4 5 30 50 0.9 sine 11"},
      {{"Phaser", &TMainForm::ActionPhaser, "TPhaserForm", Ok}, false, "phaser 0.9 0.9 3 0.45 0.83 -s"},
  };
  std::printf("%-26s %-17s %27s %27s\n", "effect", "sound", "ours: share 5 ms in, step", "sox: share 5 ms in, step");
  for (const TMaterial& Material : Materials) {
    const int64_t Ms = Material.Rate / 1000, Window = 5 * Ms;
    TChildForm* Doc = Open(Material.Path);
    TAudioEditor2* E = Doc->AudioEditor;
    const std::vector<float> Original = AllOf(E);
    const int64_t Frames = int64_t(Original.size() / 2);
    struct TCut {
      std::string Name;
      int64_t Start, End;
    };
    std::vector<TCut> Cuts;
    for (const int64_t Length : {40 * Ms, 300 * Ms}) {
      const std::string Name = std::to_string(Length / Ms) + " ms ";
      Cuts.push_back({Name + "at the start", 0, Length});
      Cuts.push_back({Name + "inside", Frames / 3 + 7, Frames / 3 + 7 + Length});
      Cuts.push_back({Name + "at the end", Frames - Length, Frames});
    }
    for (const TJoined& Joined : Effects) {
      const TEffect& Effect = Joined.Effect;
      SCOPED_TRACE(std::string(Effect.Name) + " on " + Material.Name);
      auto RunOn = [&](TAudioEditor2* On, int64_t Start, int64_t End) {
        On->SetSelectionActive(true);
        On->SetSelStart(int(Start));
        On->SetSelEnd(int(End));
        RunEffect(Main, Effect.Command, Effect.Dialog, Effect.Answer);
        return AllOf(On);
      };
      std::vector<float> Whole;
      if (Joined.Settles) {
        Whole = RunOn(E, 0, Frames);
        E->Undo();
      }
      // sox on the whole file and on each cut, in one go.
      std::vector<std::vector<float>> BySox(Cuts.size());
      std::vector<float> SoxWhole;
      {
        const std::string In = UnixPathOf(Material.Path), Out = UnixPathOf(Folder);
        std::string Script = "cd '" + Out + "' && rm -f soxwhole.wav soxcut*.wav\nsox '" + In +
                             "' -e floating-point -b 32 '" + Out + "/soxwhole.wav' " + Joined.SoxEffect;
        for (size_t K = 0; K < Cuts.size(); ++K)
          Script += "\nsox '" + In + "' -e floating-point -b 32 '" + Out + "/soxcut" + std::to_string(K) +
                    ".wav' trim " + std::to_string(Cuts[K].Start) + "s " + std::to_string(Cuts[K].End - Cuts[K].Start) +
                    "s " + Joined.SoxEffect;
        const TLinuxRun Run = RunLinuxScript(Folder, Script);
        EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
        SoxWhole = ReadFloatWav(Folder + "soxwhole.wav");
        for (size_t K = 0; K < Cuts.size(); ++K)
          BySox[K] = ReadFloatWav(Folder + "soxcut" + std::to_string(K) + ".wav");
      }
      double Worst[2][2] = {{2, 0}, {2, 0}};  // ours, sox: the least share, the largest step
      for (size_t K = 0; K < Cuts.size(); ++K) {
        const TCut& Cut = Cuts[K];
        SCOPED_TRACE(Cut.Name);
        const std::vector<float> Done = RunOn(E, Cut.Start, Cut.End);
        E->Undo();
        ASSERT_TRUE(Original == AllOf(E)) << "Undo did not give the source back";
        EXPECT_EQ(0, ChangedOutside(Original, Done, Cut.Start, Cut.End)) << "samples changed outside the selection";
        // The effect as asked, in place in the file.
        std::vector<float> Asked = Original;
        if (Joined.Settles) {
          Asked = Whole;
        } else {
          const std::string CutPath = Folder + "cut.wav";
          WriteSampleWav(CutPath, Material.Rate, 2, int(Cut.End - Cut.Start), [&](int F, int C) {
            return int(std::lround(32768 * Original[size_t((Cut.Start + F) * 2 + C)]));
          });
          TChildForm* CutDoc = Open(CutPath);
          const std::vector<float> Alone = RunOn(CutDoc->AudioEditor, 0, Cut.End - Cut.Start);
          Close(CutDoc);
          std::copy(Alone.begin(), Alone.end(), Asked.begin() + Cut.Start * 2);
        }
        // sox's cut spliced back, and its effect as asked.
        std::vector<float> SoxDone = Original, SoxAsked = Original;
        const bool SoxMeasured =
            int64_t(BySox[K].size()) >= 2 * (Cut.End - Cut.Start) && SoxWhole.size() >= Original.size();
        if (SoxMeasured) {
          std::copy_n(BySox[K].begin(), 2 * (Cut.End - Cut.Start), SoxDone.begin() + Cut.Start * 2);
          if (Joined.Settles)
            std::copy_n(SoxWhole.begin(), Original.size(), SoxAsked.begin());
          else
            SoxAsked = SoxDone;
        }
        for (int Side = 0; Side < (SoxMeasured ? 2 : 1); ++Side) {
          const std::vector<float>& Result = Side ? SoxDone : Done;
          const std::vector<float>& Wanted = Side ? SoxAsked : Asked;
          for (int C = 0; C < 2; ++C) {
            // A voice of the effect's own hears the selection rise from
            // silence, which on a short selection reaches the end's 5 ms.
            const bool Voiced = !Joined.Settles && Cut.End - Cut.Start < 100 * Ms;
            for (const double S :
                 {Share(Original, Wanted, Result, C, Cut.Start + Window, Cut.Start + 2 * Window),
                  Voiced ? -1 : Share(Original, Wanted, Result, C, Cut.End - 2 * Window, Cut.End - Window)})
              if (S >= -0.5) {
                Worst[Side][0] = std::min(Worst[Side][0], S);
                if (!Side) {
                  EXPECT_GE(S, 0.9) << "the share of the effect 5 ms from an end, " << (C ? "right" : "left");
                }
              }
            for (const int64_t Edge : {Cut.Start, Cut.End}) {
              if (Edge == 0 || Edge == Frames) continue;
              const TJoinSteps J = JoinSteps(Original, Wanted, Result, C, Edge, Cut.Start, Cut.End, Window);
              Worst[Side][1] = std::max(Worst[Side][1], J.Step / J.Own);
              if (!Side) {
                EXPECT_LE(J.Step, 1.05 * J.Own + 1.0 / 32768)
                    << "the join at frame " << Edge << ", " << (C ? "right" : "left");
              }
            }
          }
        }
      }
      auto Cell = [](const double(&W)[2]) {
        char Text[32];
        if (W[0] > 1.5)
          std::snprintf(Text, sizeof Text, "%12s %5.2f", "-", W[1]);
        else
          std::snprintf(Text, sizeof Text, "%11.1f%% %5.2f", 100 * W[0], W[1]);
        return std::string(Text);
      };
      std::printf("%-26s %-17s %27s %27s\n", Effect.Name, Material.Name.c_str(), Cell(Worst[0]).c_str(),
                  Cell(Worst[1]).c_str());
      std::fflush(stdout);
    }
    Close(Doc);
  }
}
