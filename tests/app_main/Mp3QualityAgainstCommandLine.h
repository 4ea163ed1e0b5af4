// The variable bit rates the MP3 dialog offers, written by the editor's save and
// by the batch, against the MP3 encoder's own command-line program (the Linux
// side's `lame`) given the same settings: a 1 kHz tone coded both ways and
// decoded by ffmpeg must come back with the same strongest spur and peak, at
// the same bit rate within 5 %.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/Mp3CustomSettingsForm.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "engine/files/WavFile.h"
#include "framework/Label.h"
#include "framework/Unicode.h"
#include "skins/ImageSlider.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/ToneSpurs.h"

// One second of a 1 kHz stereo tone at -6 dBFS, 16-bit, 44.1 kHz.
inline void MakeMp3TestTone(const std::string& Path) {
  TWavWriter W(Path, TWavFormat{44100, 2, 16, false, false}, {});
  std::vector<float> Samples;
  for (int F = 0; F < 44100; ++F) {
    const float S = 0.5f * float(std::sin(2 * 3.14159265358979323846 * 1000 * F / 44100.0));
    Samples.push_back(S), Samples.push_back(S);
  }
  W.Write(Samples.data(), 44100);
  W.Commit();
}

// What the user chose in the dialogs, and what they showed.
struct TMp3QualityChoice {
  int Position = 0;     // of the quality slider; -1: "Set Average Bit Rate:" 192 kbps
  std::string Level;    // the level the dialog showed beside its slider
  std::string Summary;  // the setup dialog's summary after Configure
  std::string Written;  // the MP3 file
};

// The 128..320 kbit/s bounds of the dialog's list, stereo.
constexpr int kMp3TestMinIndex = 8, kMp3TestMaxIndex = 12, kMp3TestAverageIndex = 10;

// Answers the next "MP3 File Setup" as a user: Specify Settings, Configure...,
// Stereo, Variable Bit Rate between the bounds, the quality slider moved to the
// choice's position (or the average), OK and OK.
inline void AnswerMp3Quality(TMp3QualityChoice& Choice) {
  TModalAnswers::Add("TMp3FormatForm", [&Choice](TCustomForm* F) {
    auto* Setup = static_cast<TMp3FormatForm*>(F);
    ClickButton(Setup->RadioButtonSpecifySettings);
    TModalAnswers::Add("TMp3SettingsSpecifyForm", [&Choice](TCustomForm* C) {
      auto* D = static_cast<TMp3SettingsSpecifyForm*>(C);
      ChooseItem(D->ComboBoxMode, 0);
      ClickButton(D->RadioButtonVariable);
      ChooseItem(D->ComboBoxMin, kMp3TestMinIndex);
      ChooseItem(D->ComboBoxMax, kMp3TestMaxIndex);
      if (Choice.Position >= 0) {
        ClickButton(D->RadioButtonQuality);
        D->ImageSliderQuality->SetValue(Choice.Position);
        Choice.Level = D->LabelQuality->GetCaption();
      } else {
        ClickButton(D->RadioButtonAverage);
        ChooseItem(D->ComboBoxSetAverage, kMp3TestAverageIndex);
      }
      ClickButton(D->ButtonOK);
    });
    ClickButton(Setup->ButtonConfigure);
    Choice.Summary = Setup->LabelSpecifySettings->GetCaption();
    ClickButton(Setup->ButtonOK);
  });
}

namespace mp3_quality_detail {

inline std::vector<float> ReadFloats(const std::string& Path) {
  std::ifstream In(std::filesystem::path(Utf8ToWide(Path)), std::ios::binary);
  std::vector<float> Samples;
  float S;
  while (In.read(reinterpret_cast<char*>(&S), sizeof S)) Samples.push_back(S);
  return Samples;
}

inline TMp3Frames Frames(const std::string& Path) {
  std::ifstream In(std::filesystem::path(Utf8ToWide(Path)), std::ios::binary);
  return ScanMp3(std::vector<unsigned char>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()));
}

}  // namespace mp3_quality_detail

// Codes Source with the command-line program at each choice's settings, decodes
// both files with ffmpeg and compares them. Fails when either program is missing.
inline void ExpectSameAsCommandLine(const std::string& Folder, const std::string& Source,
                                    const std::vector<TMp3QualityChoice>& Choices) {
  using namespace mp3_quality_detail;
  if (!HasLinuxProgram(Folder, "lame") || !HasLinuxProgram(Folder, "ffmpeg"))
    FAIL() << "lame or ffmpeg is missing on the Linux side (the set-up installs them)";
  std::string Script = "set -e\n";
  for (size_t I = 0; I < Choices.size(); ++I) {
    const TMp3QualityChoice& C = Choices[I];
    const std::string Ref = Folder + "reference" + std::to_string(I) + ".mp3";
    const std::string Rate = C.Position >= 0 ? "-V " + C.Level : "--abr 192";
    // The same rate out as in: the program would go lower at low qualities.
    Script += "lame --quiet -m s " + Rate + " -b 128 -B 320 -F --resample 44.1 '" + UnixPathOf(Source) + "' '" +
              UnixPathOf(Ref) + "'\n";
    for (const std::string& Mp3 : {C.Written, Ref})
      Script += "ffmpeg -nostdin -v error -y -i '" + UnixPathOf(Mp3) + "' -f f32le -ac 2 '" + UnixPathOf(Mp3 + ".raw") +
                "'\n";
  }
  const TLinuxRun Run = RunLinuxScript(Folder, Script, 300000);
  ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  for (size_t I = 0; I < Choices.size(); ++I) {
    const TMp3QualityChoice& C = Choices[I];
    const std::string Ref = Folder + "reference" + std::to_string(I) + ".mp3";
    SCOPED_TRACE(C.Position >= 0 ? "quality " + C.Level : std::string("average 192 kbps"));
    const TToneFigures Ours = MeasureTone(ReadFloats(C.Written + ".raw"), 2, 44100, 1000);
    const TToneFigures Theirs = MeasureTone(ReadFloats(Ref + ".raw"), 2, 44100, 1000);
    EXPECT_NEAR(Theirs.SpurDb, Ours.SpurDb, 3.0);
    EXPECT_NEAR(Theirs.PeakDbfs, Ours.PeakDbfs, 0.3);
    const TMp3Frames OurFrames = Frames(C.Written), TheirFrames = Frames(Ref);
    EXPECT_EQ(0, OurFrames.Mode) << "stereo frames";
    EXPECT_NEAR(TheirFrames.MeanKbps, OurFrames.MeanKbps, TheirFrames.MeanKbps * 0.05);
    std::printf("    %-18s spur %6.1f dB (command line %6.1f), peak %6.2f dBFS (%6.2f), %5.1f kbit/s (%5.1f)\n",
                C.Position >= 0 ? ("quality " + C.Level).c_str() : "average 192 kbps", Ours.SpurDb, Theirs.SpurDb,
                Ours.PeakDbfs, Theirs.PeakDbfs, OurFrames.MeanKbps, TheirFrames.MeanKbps);
  }
}
