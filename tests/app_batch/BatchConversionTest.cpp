// The conversion run on real files made here: each input's format kept or
// chosen from the settings, unique output names, tags copied, failures and a
// cancel leaving no output and the file listed, the commands running on across
// the one-second blocks as the editor's effects do on the whole file, and the
// commands that need more than one block at a time (Normalize, the silences,
// the conversion of rate and channels, the speed change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/BatchWorkFolder.h"
#include "app/EqualizerBands.h"
#include "app/GlobalVars.h"
#include "app/dialogs/BatchItems.h"
#include "app/dialogs/FilterEffectForms.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "engine/document/AudioEditorEffects.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/effects/AudioEffects.h"
#include "engine/files/AudioLameEnc.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "engine/files/WavFile.h"
#include "framework/Button.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListView.h"
#include "framework/OwnedObject.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/EqualizerProbe.h"
#include "tests/app_main/Mp3QualityAgainstCommandLine.h"
#include "tests/app_main/StoredMp3Settings.h"
#include "tests/support/ChildCase.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Mp3Frames.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowsCommand.h"

namespace {

constexpr float Lsb = 1.0f / 32768;

template <class T>
T* AddCommand(TBatchConverterForm* Form, int Kind, const std::vector<int>& Values) {
  Form->AddCommand(Kind);
  TListItems* Items = Form->ListViewCommand->GetItems();
  auto* Command = static_cast<T*>(Items->GetItem(Items->GetCount() - 1)->GetData());
  Command->SetValues(Values);
  return Command;
}

float Peak(const std::vector<float>& Samples) {
  float P = 0;
  for (float S : Samples) P = std::max(P, std::fabs(S));
  return P;
}

float WorstDifference(const std::vector<float>& A, const std::vector<float>& B) {
  float Worst = 0;
  for (size_t I = 0; I < std::min(A.size(), B.size()); ++I) Worst = std::max(Worst, std::fabs(A[I] - B[I]));
  return Worst;
}

// A WAV file of more channels or wider samples than the engine's writer makes,
// written byte by byte as other programs write it: Bits-bit integers, or
// floating point of Bits bits, of Sample(frame, channel).
void MakeWideWav(const std::string& Path, int Rate, int Channels, int Bits, bool Float, int64_t Frames,
                 const std::function<double(int64_t Frame, int Channel)>& Sample) {
  std::string Data;
  for (int64_t F = 0; F < Frames; ++F)
    for (int C = 0; C < Channels; ++C) {
      const double V = Sample(F, C);
      char Bytes[8];
      if (Float && Bits == 64) {
        std::memcpy(Bytes, &V, 8);
      } else if (Float) {
        const float S = static_cast<float>(V);
        std::memcpy(Bytes, &S, 4);
      } else {
        const int64_t Scale = int64_t(1) << (Bits - 1);
        const int64_t I = std::clamp<int64_t>(std::llround(V * static_cast<double>(Scale)), -Scale, Scale - 1);
        for (int K = 0; K < Bits / 8; ++K) Bytes[K] = static_cast<char>(I >> (8 * K));
      }
      Data.append(Bytes, static_cast<size_t>(Bits / 8));
    }
  auto U16 = [](std::string& S, uint32_t V) { S += {static_cast<char>(V), static_cast<char>(V >> 8)}; };
  auto U32 = [&](std::string& S, uint32_t V) { U16(S, V & 0xFFFF), U16(S, V >> 16); };
  const uint32_t Align = static_cast<uint32_t>(Channels * Bits / 8);
  std::string Head = "RIFF";
  U32(Head, static_cast<uint32_t>(36 + Data.size()));
  Head += "WAVEfmt ";
  U32(Head, 16);
  U16(Head, Float ? 3 : 1);
  U16(Head, static_cast<uint32_t>(Channels));
  U32(Head, static_cast<uint32_t>(Rate));
  U32(Head, static_cast<uint32_t>(Rate) * Align);
  U16(Head, Align);
  U16(Head, static_cast<uint32_t>(Bits));
  Head += "data";
  U32(Head, static_cast<uint32_t>(Data.size()));
  std::ofstream Out(Utf8ToWide(Path).c_str(), std::ios::binary);
  Out << Head << Data;
}

}  // namespace

TEST_F(BatchFixture, FilesThatAllConvertCloseTheWindowAndKeepTheirFormatsAndTags) {
  const TAudioTags StereoTags{"Stereo Song", "Band", "First", "stereo comment", 2001, -1};
  MakeWav(
      Folder + "Stereo.wav", 44100, 2, 110250, [](int64_t F, int C) { return Music(F, C, 44100); }, StereoTags);
  MakeWav(Folder + "LOUD.WAV", 22050, 1, 26460, [](int64_t F, int C) { return Music(F, C, 22050); },
          {"Loud", "Shouter", "", "", 0, -1});
  MakeCoded(Folder + "Music.mp3", TCoded::Mp3, 44100, 2, 88200, 128, {"Mp3 Song", "Singer", "Album", "", 1999, -1});
  MakeCoded(Folder + "Voice.ogg", TCoded::Ogg, 44100, 2, 66150, 128, {"Ogg Song", "Talker", "", "", 0, -1});
  MakeCoded(Folder + "Talk.wma", TCoded::Wma, 44100, 2, 66150, 11, {"Wma Song", "", "", "", 0, -1});
  MakeCoded(Folder + "Loud.wma", TCoded::Wma, 44100, 2, 66150, 10, {"Wma Loud", "", "", "", 0, -1});
  const std::vector<std::string> Inputs = {"LOUD.WAV", "Loud.wma", "Music.mp3", "Stereo.wav", "Talk.wma", "Voice.ogg"};
  std::vector<TAudioContents> In;
  for (const std::string& Name : Inputs) In.push_back(ReadAudio(Folder + Name));

  NewForm();
  Form->AddBatchFolder(Folder);
  // Through the commands, at a gain that changes nothing: mono goes stereo and back.
  AddCommand<TBatchAmplify>(Form, bcAmplify, {100});
  EXPECT_EQ(mrOk, Finish(Form));
  EXPECT_TRUE(Form->Boxes.empty());
  EXPECT_EQ(0, Form->ListViewFiles->GetItems()->GetCount());

  // Beside each input under a new name, in its own format ("LOUD.WAV" is a WAV file).
  const std::vector<std::string> Outputs = {"LOUD(1).wav",   "Loud(1).wma", "Music(1).mp3",
                                            "Stereo(1).wav", "Talk(1).wma", "Voice(1).ogg"};
  std::vector<std::string> Expected = Inputs;
  Expected.insert(Expected.end(), Outputs.begin(), Outputs.end());
  std::sort(Expected.begin(), Expected.end(),
            [](const std::string& A, const std::string& B) { return CompareText(A, B) < 0; });
  std::vector<std::string> Found = FilesIn(Folder);
  std::sort(Found.begin(), Found.end(),
            [](const std::string& A, const std::string& B) { return CompareText(A, B) < 0; });
  EXPECT_EQ(Expected, Found);

  for (size_t I = 0; I < Inputs.size(); ++I) {
    SCOPED_TRACE(Outputs[I]);
    const TAudioContents Out = ReadAudio(Folder + Outputs[I]);
    EXPECT_EQ(In[I].Rate, Out.Rate);
    EXPECT_EQ(In[I].Channels, Out.Channels);
    EXPECT_EQ(In[I].Tags, Out.Tags);
    if (ExtractFileExt(Outputs[I]) == ".wav") {
      EXPECT_EQ(In[I].Frames, Out.Frames);
      EXPECT_LE(WorstDifference(In[I].Samples, Out.Samples), Lsb);
    } else {
      // Coded audio gains or loses a little at the ends (WMA a block of 2048 frames).
      EXPECT_NEAR(static_cast<double>(In[I].Frames), static_cast<double>(Out.Frames), 2048.0);
      // The same bit rate again: 96 kbit/s gave profile 11, 128 kbit/s profile 10.
      EXPECT_NEAR(In[I].BitRate, Out.BitRate, 4000);
    }
  }
}

// A WMA input is written again at the profile of its bit rate, within 2 kbit/s:
// each profile at its own, but the phone profile, whose 8 kbit/s the encoder
// writes at its lowest, 24 kbit/s, at the next one up.
TEST_F(BatchFixture, AWmaInputKeepsTheProfileOfItsBitRate) {
  const struct { int Profile, Kbps; } Cases[] = {{36, 32}, {23, 32}, {16, 48}, {13, 64}, {11, 96}, {10, 128}, {8, 192}};
  const auto Name = [](int Profile) { return "p" + std::to_string(Profile); };
  for (const auto& C : Cases) MakeCoded(Folder + Name(C.Profile) + ".wma", TCoded::Wma, 44100, 2, 44100, C.Profile, {});
  NewForm();
  Form->AddBatchFolder(Folder);
  EXPECT_EQ(mrOk, Finish(Form));
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Profile);
    EXPECT_NEAR(C.Kbps * 1000, ReadAudio(Folder + Name(C.Profile) + "(1).wma").BitRate, 4000);
  }
}

TEST_F(BatchFixture, AFileThatCannotBeReadStaysListedAndTheOthersConvert) {
  MakeWav(Folder + "a.wav", 8000, 1, 8000, [](int64_t F, int C) { return Music(F, C, 8000); });
  {
    std::ofstream Out(Utf8ToWide(Folder + "b.wav").c_str(), std::ios::binary);
    Out << "RIFF\x24\x00\x00\x00WAVEjunk and more junk";
  }
  MakeWav(Folder + "c.wav", 8000, 1, 8000, [](int64_t F, int C) { return Music(F, C, 8000); });
  NewForm();
  Form->AddBatchFiles({Folder + "a.wav", Folder + "b.wav", Folder + "c.wav"});
  EXPECT_EQ(mrCancel, Finish(Form));
  EXPECT_EQ(
      (std::vector<std::string>{
          "An error occurred while transforming file:\r\n\r\nThe file \"" + Folder +
              "b.wav\" is damaged or is no WAV file: Sonvelt finds no audio it can read in it.",
          "Something wasn't as expected! At least one error occurred while processing file: \"" + Folder + "b.wav\"",
          "Encoding finished. 1 file(s) not been encoded."}),
      Form->Boxes);
  EXPECT_EQ(std::vector<std::string>{Folder + "b.wav"}, ListedFiles());
  EXPECT_EQ(0, Form->PageControl->GetActivePageIndex());
  EXPECT_EQ((std::vector<std::string>{"a(1).wav", "a.wav", "b.wav", "c(1).wav", "c.wav"}), FilesIn(Folder));
}

TEST_F(BatchFixture, AFileThatFailsAfterItsOutputWasMadeLeavesNoOutputAndItsInputFree) {
  MakeWav(Folder + "in.wav", 8000, 2, 20000, [](int64_t F, int C) { return Music(F, C, 8000); });
  NewForm();
  Form->AddBatchFile(Folder + "in.wav");
  // A stored value the dialog would refuse: the transformer does, at the first block.
  AddCommand<TBatchPitchChange>(Form, bcPitchChange, {5});
  EXPECT_EQ(mrCancel, Finish(Form));
  ASSERT_EQ(3u, Form->Boxes.size());
  EXPECT_EQ(0u, Form->Boxes[0].find("An error occurred while processing file \"" + Folder + "in.wav\""));
  EXPECT_EQ("Encoding finished. 1 file(s) not been encoded.", Form->Boxes[2]);
  EXPECT_EQ(std::vector<std::string>{"in.wav"}, FilesIn(Folder));
  // Nothing holds the input open.
  EXPECT_TRUE(MoveFileW(Utf8ToWide(Folder + "in.wav").c_str(), Utf8ToWide(Folder + "moved.wav").c_str()));
}

TEST_F(BatchFixture, ACancelAnsweredBetweenBlocksStopsTheRunAndDeletesThePartialOutput) {
  for (auto [Name, Seconds] : {std::pair{"a.wav", 2}, std::pair{"b.wav", 6}, std::pair{"c.wav", 2}})
    MakeWav(Folder + Name, 44100, 2, 44100 * Seconds, [](int64_t F, int C) { return Music(F, C, 44100); });
  NewForm();
  Form->AddBatchFiles({Folder + "a.wav", Folder + "b.wav", Folder + "c.wav"});
  AddCommand<TBatchReverb>(Form, bcReverb, {30, 60, 60, 30, 11025, 8});
  int Blocks = 0;
  std::string BatchLabel;
  Form->OnBlock = [&] {
    if (Form->LabelFile->GetCaption().find("Working on file 2 of 3") == std::string::npos || ++Blocks != 3) return;
    EXPECT_TRUE(IsWindowVisible(Form->GroupBoxProcessing->GetHandle()));
    EXPECT_FALSE(IsWindowEnabled(Form->ButtonNext->GetHandle()));
    BatchLabel = Form->LabelBatch->GetCaption();
    Pump();
    SaveScreenshot("BatchConverterRun");
    // The user clicks the run's Cancel and says Yes.
    Form->Answers.push_back(IDYES);
    PostMessageW(Form->ButtonCancelRun->GetHandle(), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(mrCancel, Finish(Form));
  EXPECT_EQ(3, Blocks);
  EXPECT_EQ("Batch = 33%", BatchLabel);
  EXPECT_EQ(std::vector<std::string>{"Really want to stop convertion?"}, Form->Boxes);
  EXPECT_EQ((std::vector<std::string>{Folder + "c.wav", Folder + "b.wav"}), ListedFiles());
  EXPECT_EQ((std::vector<std::string>{"a(1).wav", "a.wav", "b.wav", "c.wav"}), FilesIn(Folder));
  EXPECT_FALSE(Form->GroupBoxProcessing->GetVisible());
}

// An output folder that cannot be written is refused before the run starts,
// once, with the folder and the reason: no file is read, none written, the list
// stays and step 3 stays up for another choice. A folder left empty writes
// beside the inputs.
TEST_F(BatchFixture, AnOutputFolderThatCannotBeWrittenIsRefusedOnceBeforeTheRun) {
  const std::string Out = Folder + "Out\\";
  ForceDirectories(Out);
  for (const char* Name : {"a.wav", "b.wav", "c.wav"})
    MakeWav(Folder + Name, 8000, 1, 4000, [](int64_t F, int C) { return Music(F, C, 8000); });
  // The system's own folder, which nobody can write into, not even the superuser
  // the tests may run as.
  const std::string Closed = "Z:\\sys\\kernel\\";
  ASSERT_TRUE(DirectoryExists(Closed));
  struct TCase {
    std::string Setting;
    std::string Refusal;  // the box's paragraph on the folder; none: the run goes ahead
    std::string Written;
  } Cases[] = {
      {Folder + "Gone\\", "\"" + Folder + "Gone\\\": the folder does not exist.", ""},
      {Closed, "\"" + Closed + "\": Access denied.", ""},
      {Out, "", Out + "a.wav"},
      {"  ", "", Folder + "a(1).wav"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Setting);
    GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
    GlobalVarsRecord->BatchFileSaveFolderpath = C.Setting;
    NewForm();
    Form->AddBatchFiles({Folder + "a.wav", Folder + "b.wav", Folder + "c.wav"});
    int Blocks = 0;
    Form->OnBlock = [&] { ++Blocks; };
    const TModalResult Result = Finish(Form);
    if (C.Refusal.empty()) {
      EXPECT_EQ(mrOk, Result);
      EXPECT_TRUE(Form->Boxes.empty());
      EXPECT_TRUE(FileExists(C.Written));
    } else {
      EXPECT_EQ(mrCancel, Result);
      EXPECT_EQ(
          std::vector<std::string>{"No file was converted: Sonvelt cannot write into the output folder.\r\n\r\n" +
                                   C.Refusal + "\r\n\r\nChoose a folder you can write to, then click Finish again."},
          Form->Boxes);
      EXPECT_EQ(0, Blocks) << "no file was read";
      EXPECT_EQ(3u, ListedFiles().size());
      EXPECT_EQ(2, Form->PageControl->GetActivePageIndex());
      EXPECT_TRUE(Form->ButtonNext->GetEnabled());
    }
    Free(Form);
    Form = nullptr;
  }
  EXPECT_EQ((std::vector<std::string>{"a(1).wav", "a.wav", "b(1).wav", "b.wav", "c(1).wav", "c.wav"}), FilesIn(Folder));
}

// Outputs whose name a file in the output folder holds are written under a
// numbered name, and the run says which at its end, naming the file that was
// there as the disk names it; the other outputs keep their names unsaid. The
// name is taken at the moment the output is whole: a file there from the
// start, or one that appeared during the run (cmd's copy while its input is
// read, the Linux side's cp while another is), keeps its bytes and its name.
TEST_F(BatchFixture, OutputsWrittenUnderAnotherNameAreToldAtTheEnd) {
  const std::string Out = Folder + "Out\\";
  const std::string Theirs = Folder + "theirs.wav";
  MakeWav(Theirs, 8000, 1, 10, [](int64_t, int) { return 0.25f; });
  // Three seconds each: three blocks of the run.
  for (const char* Name : {"first.wav", "second.wav", "third.wav"})
    MakeWav(Folder + Name, 8000, 1, 24000, [](int64_t F, int C) { return Music(F, C, 8000); });
  const struct {
    const char* Name;
    std::vector<std::string> There;  // in the output folder from the start
    // While the first input's second block is read: a command of the system's
    // interpreter (THEIRS and OUT the files); while the second's: a Linux one.
    std::string WhileFirst, WhileSecond;
    std::vector<std::string> Theirs;  // files of the other program's bytes afterwards
    std::string Box;
    std::vector<std::string> Outputs;  // of 24000 frames
  } Rows[] = {
      {"there from the start",
       {"second.WAV", "third.wav", "third(1).wav"},
       "",
       "",
       {"second.WAV", "third.wav", "third(1).wav"},
       "\"" + Out + "second.WAV\" as \"second(1).wav\"\r\n\"" + Out + "third.wav\" as \"third(2).wav\"",
       {"first.wav", "second(1).wav", "third(2).wav"}},
      {"appeared during the run",
       {"third.wav"},
       "copy /y THEIRS OUTfirst.wav",
       "cp THEIRS OUTsecond.wav",
       {"first.wav", "second.wav", "third.wav"},
       "\"" + Out + "first.wav\" as \"first(1).wav\"\r\n\"" + Out + "second.wav\" as \"second(1).wav\"\r\n\"" + Out +
           "third.wav\" as \"third(1).wav\"",
       {"first(1).wav", "second(1).wav", "third(1).wav"}},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    ForceDirectories(Out);
    for (const std::string& Name : Row.There)
      CopyFileW(Utf8ToWide(Theirs).c_str(), Utf8ToWide(Out + Name).c_str(), FALSE);
    GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
    GlobalVarsRecord->BatchFileSaveFolderpath = Out;
    NewForm();
    Form->AddBatchFiles({Folder + "first.wav", Folder + "second.wav", Folder + "third.wav"});
    int Blocks = 0;
    Form->OnBlock = [&] {
      ++Blocks;
      auto Named = [&](std::string Command, bool Windows) {
        for (const auto& [Key, Path] : {std::pair<std::string, std::string>{"THEIRS", Theirs}, {"OUT", Out}})
          for (size_t At; (At = Command.find(Key)) != std::string::npos;) {
            // The folder runs on into the name that follows it.
            const size_t End = Key == "OUT" ? Command.find(' ', At) : At + Key.size();
            const std::string Whole = Path + Command.substr(At + Key.size(), End - At - Key.size());
            Command.replace(At, End - At, Windows ? "\"" + Whole + "\"" : "'" + UnixPathOf(Whole) + "'");
          }
        return Command;
      };
      if (Blocks == 2 && !Row.WhileFirst.empty()) {
        EXPECT_EQ(0, RunWindowsCommand(Named(Row.WhileFirst, true)));
      }
      if (Blocks == 6 && !Row.WhileSecond.empty()) {
        const TLinuxRun Run = RunLinuxScript(Folder, Named(Row.WhileSecond, false));
        EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
      }
    };
    EXPECT_EQ(mrOk, Finish(Form));
    Form->OnBlock = nullptr;
    EXPECT_EQ(std::vector<std::string>{"A file of their name was there already, so these outputs were written under "
                                       "another name:\r\n\r\n" +
                                       Row.Box},
              Form->Boxes);
    std::vector<std::string> Expected = Row.Theirs;
    Expected.insert(Expected.end(), Row.Outputs.begin(), Row.Outputs.end());
    std::sort(Expected.begin(), Expected.end());
    std::vector<std::string> Found = FilesIn(Out);
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Expected, Found);
    // Where the outputs were written until whole went with the run.
    std::vector<std::string> Folders;
    TSearchRec Entry;
    for (int Error = FindFirst(Out + "*", faAnyFile, Entry); Error == 0; Error = FindNext(Entry))
      if ((Entry.Attr & faDirectory) && Entry.Name != "." && Entry.Name != "..") Folders.push_back(Entry.Name);
    FindClose(Entry);
    EXPECT_EQ(std::vector<std::string>{}, Folders);
    for (const std::string& Name : Row.Outputs) EXPECT_EQ(24000, ReadAudio(Out + Name).Frames) << Name;
    for (const std::string& Name : Row.Theirs) EXPECT_EQ(FileBytes(Theirs), FileBytes(Out + Name)) << Name;
    for (const std::string& F : FilesIn(Out)) DeleteFileW(Utf8ToWide(Out + F).c_str());
    Free(Form);
    Form = nullptr;
  }
}

// What a run that was killed left in the output folder (its work folder, with
// the part of the output it was writing) goes at the next start; a folder of
// that name another program put there since stays, as does one of another
// program's of a like name, and the folder of a run still going (another
// Sonvelt's start meets it): the part of its output is written on and takes
// its name. The killed run is a process of its own, killed as the task list
// kills it; the start's sweep is called as a start calls it.
TEST_F(BatchFixture, WhatAKilledRunLeftGoesAtTheNextStartAndNothingElse) {
  const std::string Out = Folder + "Out\\", Theirs = Folder + "theirs.wav", Input = Folder + "long.wav";
  const std::string Another = Out + "~4242\\";
  MakeWav(Theirs, 8000, 1, 10, [](int64_t, int) { return 0.25f; });
  // Ten blocks of the run.
  MakeWav(Input, 8000, 1, 80000, [](int64_t F, int C) { return Music(F, C, 8000); });
  ForceDirectories(Another);
  ASSERT_EQ(0, RunWindowsCommand("copy \"" + Theirs + "\" \"" + Another + "theirs.wav\""));
  auto FoldersIn = [](const std::string& Dir) {
    std::vector<std::string> Folders;
    TSearchRec Entry;
    for (int Error = FindFirst(Dir + "*", faAnyFile, Entry); Error == 0; Error = FindNext(Entry))
      if ((Entry.Attr & faDirectory) && Entry.Name != "." && Entry.Name != "..") Folders.push_back(Entry.Name);
    FindClose(Entry);
    std::sort(Folders.begin(), Folders.end());
    return Folders;
  };
  const struct {
    const char* Name;
    std::string Then;  // a Linux command after the kill (WORK the run's folder, THEIRS the file)
    bool Stays;        // the folder at the killed run's name, with the other program's file
  } Rows[] = {
      {"left as it was", "", false},
      {"its folder put in its place by another program", "rm -r WORK && mkdir WORK && cp THEIRS WORK/theirs.wav", true},
  };
  SetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_INPUT", Utf8ToWide(Input).c_str());
  SetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_OUT", Utf8ToWide(Out).c_str());
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    std::string Work;
    const DWORD Killed = KillChildCaseWhen(L"BatchFixture", L"ARunThatIsKilled", [&](DWORD Id) {
      Work = Out + "~" + std::to_string(Id) + "\\";
      // The part of its output under the writer's own name, and the run's mark.
      return FilesIn(Work) == std::vector<std::string>{"~long.wav." + std::to_string(Id) + ".tmp", "~run.mark"};
    });
    ASSERT_NE(0u, Killed) << "the run never wrote into its folder";
    if (!Row.Then.empty()) {
      std::string Command = Row.Then;
      for (size_t At; (At = Command.find("WORK")) != std::string::npos;)
        Command.replace(At, 4, "'" + UnixPathOf(Work.substr(0, Work.size() - 1)) + "'");
      Command.replace(Command.find("THEIRS"), 6, "'" + UnixPathOf(Theirs) + "'");
      const TLinuxRun Run = RunLinuxScript(Folder, Command);
      ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    }
    RemoveLeftWorkFolders();
    const std::string Name = Work.substr(Out.size(), Work.size() - Out.size() - 1);
    std::vector<std::string> Expected{"~4242"};
    if (Row.Stays) Expected.push_back(Name);
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(Expected, FoldersIn(Out));
    if (Row.Stays) {
      EXPECT_EQ(std::vector<std::string>{"theirs.wav"}, FilesIn(Work));
      EXPECT_EQ(FileBytes(Theirs), FileBytes(Work + "theirs.wav"));
      std::error_code Ignored;
      std::filesystem::remove_all(Utf8ToWide(Work), Ignored);
    }
    EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
  }
  SetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_INPUT", nullptr);
  SetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_OUT", nullptr);

  SCOPED_TRACE("a run still going");
  GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
  GlobalVarsRecord->BatchFileSaveFolderpath = Out;
  NewForm();
  Form->AddBatchFiles({Input});
  const std::string Work = TBatchWorkFolder::PathIn(Out);
  int Blocks = 0;
  std::vector<std::string> Left;
  Form->OnBlock = [&] {
    if (++Blocks != 2) return;
    RemoveLeftWorkFolders();
    Left = FilesIn(Work);
  };
  EXPECT_EQ(mrOk, Finish(Form));
  Form->OnBlock = nullptr;
  EXPECT_EQ((std::vector<std::string>{"~long.wav." + std::to_string(GetCurrentProcessId()) + ".tmp", "~run.mark"}),
            Left);
  EXPECT_EQ(std::vector<std::string>{"~4242"}, FoldersIn(Out));
  EXPECT_EQ(80000, ReadAudio(Out + "long.wav").Frames);
  EXPECT_EQ(std::vector<std::string>{"theirs.wav"}, FilesIn(Another));
  EXPECT_EQ(FileBytes(Theirs), FileBytes(Another + "theirs.wav"));
}

// Killed by WhatAKilledRunLeftGoesAtTheNextStartAndNothingElse while it writes
// the second block of its output.
TEST_F(BatchFixture, DISABLED_ARunThatIsKilled) {
  wchar_t Input[MAX_PATH] = {}, Out[MAX_PATH] = {};
  ASSERT_NE(0u, GetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_INPUT", Input, MAX_PATH));
  ASSERT_NE(0u, GetEnvironmentVariableW(L"SONVELT_KILLED_BATCH_OUT", Out, MAX_PATH));
  // Nothing of the test's own is left when it is killed.
  RemoveDirectoryW(Utf8ToWide(Folder).c_str());
  GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
  GlobalVarsRecord->BatchFileSaveFolderpath = WideToUtf8(Out);
  NewForm();
  Form->AddBatchFiles({WideToUtf8(Input)});
  int Blocks = 0;
  Form->OnBlock = [&] {
    if (++Blocks == 2) Sleep(INFINITE);
  };
  Finish(Form);
}

// A WAV file cut short (its header promises 6 s, 0.056 s of audio are there,
// then a chunk of tags that survived the cut): its audio converts, the chunk's
// bytes are no sound, and the run names the file and what it lacks.
TEST_F(BatchFixture, AWavFileCutShortConvertsWhatItHoldsAndSaysSo) {
  const int Rate = 8000, Frames = 448;
  MakeWav(Folder + "whole.wav", Rate, 1, Frames, [&](int64_t F, int C) { return Music(F, C, Rate); });
  std::string Bytes;
  {
    std::ifstream In(Utf8ToWide(Folder + "whole.wav").c_str(), std::ios::binary);
    Bytes.assign(std::istreambuf_iterator<char>(In), {});
  }
  ASSERT_EQ(44u + 2 * Frames, Bytes.size());
  const uint32_t Promised = 6 * Rate * 2;
  std::memcpy(&Bytes[40], &Promised, 4);
  const std::string Info = "INFOINAM\x06\x00\x00\x00Title\x00";
  const uint32_t InfoSize = static_cast<uint32_t>(Info.size());
  Bytes += "LIST" + std::string(reinterpret_cast<const char*>(&InfoSize), 4) + Info;
  {
    std::ofstream Out(Utf8ToWide(Folder + "cut.wav").c_str(), std::ios::binary);
    Out << Bytes;
  }
  MakeWav(Folder + "fine.wav", Rate, 1, 800, [&](int64_t F, int C) { return Music(F, C, Rate); });
  NewForm();
  Form->AddBatchFiles({Folder + "cut.wav", Folder + "fine.wav"});
  EXPECT_EQ(mrOk, Finish(Form));
  EXPECT_EQ((std::vector<std::string>{"Some files are damaged; what they hold was converted:\r\n\r\nThe file \"" +
                                      Folder + "cut.wav\" is truncated: its audio data should be " +
                                      std::to_string(Promised) + " bytes long but only " + std::to_string(2 * Frames) +
                                      " are there. The audio that is there has been converted."}),
            Form->Boxes);
  const TAudioContents Cut = ReadAudio(Folder + "cut(1).wav"), Whole = ReadAudio(Folder + "whole.wav");
  EXPECT_EQ(Frames, Cut.Frames) << "the chunk after the audio became no sound";
  EXPECT_EQ(Whole.Samples, Cut.Samples);
  EXPECT_EQ(800, ReadAudio(Folder + "fine(1).wav").Frames);
}

// A WAV file cut right after its header: none of the audio it promises is
// there, so it has no output, and the run says so in the reader's words.
TEST_F(BatchFixture, AWavFileOfItsHeaderAloneHasNoOutput) {
  const std::string Path = Folder + "header.wav", Out = Folder + "out\\";
  MakeWav(Path, 8000, 1, 448, [](int64_t, int) { return 0.25f; });
  const std::string Bytes = FileBytes(Path);
  ASSERT_EQ(44u + 2 * 448, Bytes.size());
  std::ofstream(Utf8ToWide(Path).c_str(), std::ios::binary | std::ios::trunc).write(Bytes.data(), 44);
  ConvertToWavIn(Out);
  NewForm();
  Form->AddBatchFiles({Path});
  Finish(Form);
  ASSERT_FALSE(Form->Boxes.empty());
  EXPECT_EQ("An error occurred while transforming file:\r\n\r\nThe file \"" + Path +
                "\" is damaged: none of the audio its header promises is there.\r\n\r\nThe file \"" + Path +
                "\" is truncated: its audio data should be 896 bytes long but only 0 are there.\r\n\r\nNo output "
                "was written for it.",
            Form->Boxes[0]);
  EXPECT_FALSE(FileExists(Out + "header.wav"));
}

// An Ogg file whose comments hold one without '=' (tagging programs write such)
// is whole: converted to WAV, whose tags have no place for that comment, the run
// says so once, as information and not among damaged files, and the named
// comments come over.
TEST_F(BatchFixture, AVorbisCommentWithoutANameIsToldAsLeftInItsFileNotAsDamage) {
  const std::string Path = Folder + "nameless.ogg", Out = Folder + "out\\";
  MakeOggWithANamelessComment(Path);
  ConvertToWavIn(Out);
  NewForm();
  Form->AddBatchFiles({Path});
  EXPECT_EQ(mrOk, Finish(Form));
  EXPECT_EQ((std::vector<std::string>{"Some files have tags that the format written has no place for:\r\n\r\nA Vorbis "
                                      "comment of \"" +
                                      Path +
                                      "\" has no field's name, and so no place in another "
                                      "kind of tag: it is in that file alone, as it was."}),
            Form->Boxes);
  EXPECT_EQ(44100, ReadAudio(Out + "nameless.wav").Frames);
  TOwned<TAudioInformation2> Info(TAudioInformation2::Create(nullptr));
  Info->ReadInfo(Out + "nameless.wav");
  EXPECT_EQ("Kept Title", Info->GetTags().Title);
}

// Peaks beyond full scale, as Amplify makes them, stay in the 32-bit float WAV
// the batch converter writes, its input's format kept or chosen at another rate.
// An MP3 and an Ogg file cut in half (the MP3 inside a frame): each converts
// what it holds, and the run names them among the damaged files.
TEST_F(BatchFixture, ACutMp3AndOggConvertWhatTheyHoldAndSaySo) {
  for (const char* Name : {"cut.mp3", "cut.ogg"}) {
    const std::string Path = Folder + Name;
    MakeCoded(Path, ExtractFileExt(Path) == ".mp3" ? TCoded::Mp3 : TCoded::Ogg, 44100, 2, 4 * 44100, 128, {});
    const std::string Bytes = FileBytes(Path);
    std::ofstream(Utf8ToWide(Path).c_str(), std::ios::binary | std::ios::trunc)
        .write(Bytes.data(), static_cast<std::streamsize>(Bytes.size() / 2 + 7));
  }
  NewForm();
  Form->AddBatchFiles({Folder + "cut.mp3", Folder + "cut.ogg"});
  EXPECT_EQ(mrOk, Finish(Form));
  ASSERT_EQ(1u, Form->Boxes.size());
  const std::string& Said = Form->Boxes[0];
  EXPECT_EQ(0u, Said.find("Some files are damaged; what they hold was converted:\r\n\r\nThe file \"" + Folder +
                          "cut.mp3\" is truncated: its header promises "))
      << Said;
  const std::string Ogg = "\r\n\r\nThe file \"" + Folder + "cut.ogg\" is truncated: its audio stream stops without";
  ASSERT_NE(std::string::npos, Said.find(Ogg)) << Said;
  const std::string Converted = " The audio that is there has been converted.";
  EXPECT_EQ(Said.find(Ogg) - Converted.size(), Said.find(Converted)) << Said;
  EXPECT_EQ(Said.size() - Converted.size(), Said.rfind(Converted)) << Said;
  // What the first half holds: as a page or a frame falls, and as the coder spent its bits.
  for (const char* Name : {"cut(1).mp3", "cut(1).ogg"}) {
    const int64_t Frames = ReadAudio(Folder + Name).Frames;
    EXPECT_GT(Frames, 44100 / 2) << Name;
    EXPECT_LT(Frames, 3 * 44100) << Name;
  }
}

TEST_F(BatchFixture, AFloatWavKeepsWhatLiesBeyondFullScale) {
  const int Rate = 22050, Frames = 2 * Rate + 1000;
  std::vector<float> Loud(2 * Frames);
  for (int F = 0; F < Frames; ++F) Loud[2 * F] = Loud[2 * F + 1] = float(1.8 * std::sin(2 * M_PI * F / 40));
  {
    TWavWriter Writer(Folder + "loud.wav", TWavFormat{Rate, 2, 32, true, false}, {});
    Writer.Write(Loud.data(), Frames);
    Writer.Commit();
  }
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 1, G.OutputWAVSampleType = 7, G.OutputWAVMode = 0, G.OutputWAVBitesPerSample = 3;  // 44100, float
  struct TCase {
    bool Same;
    const char* Output;
    int Rate;
    float Tolerance;
  } Cases[] = {{true, "loud(1).wav", Rate, 1e-5f}, {false, "loud(2).wav", 44100, 0.02f}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Output);
    G.BatchFileFormatUseTheSame = C.Same;
    G.BatchFileFormatIndex = 0;
    NewForm();
    Form->AddBatchFile(Folder + "loud.wav");
    AddCommand<TBatchAmplify>(Form, bcAmplify, {150});
    EXPECT_EQ(mrOk, Finish(Form));
    EXPECT_TRUE(ReadWavFormat(Folder + C.Output).Float);
    const TAudioContents Out = ReadAudio(Folder + C.Output);
    EXPECT_EQ(C.Rate, Out.Rate);
    EXPECT_NEAR(2.7f, Peak(Out.Samples), C.Tolerance);
    Free(Form);
    Form = nullptr;
  }
}

TEST_F(BatchFixture, TheChosenOutputFormatIsWrittenAsItsSettingsSay) {
  MakeWav(Folder + "in.wav", 32000, 2, 32000, [](int64_t F, int C) { return Music(F, C, 32000); });
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 0, G.OutputWAVPersets = 0;                      // 22050 Hz stereo
  G.OutputMP3Type = 1, G.OutputMP3CBR = true, G.OutputMP3Mode = 3;  // mono CBR
  G.OutputOGGType = 0, G.OutputOGGPresets = 0;                      // 64 kbit/s mono
  G.OutputWMAPresets = 4;                                           // profile 11
  struct TCase {
    int Index;
    const char* Output;
    int Rate, Channels;
  } Cases[] = {{0, "in(1).wav", 22050, 2}, {1, "in.mp3", 44100, 1}, {2, "in.ogg", 44100, 1}, {3, "in.wma", 44100, 2}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Output);
    G.BatchFileFormatUseTheSame = false;
    G.BatchFileFormatIndex = C.Index;
    NewForm();
    Form->AddBatchFile(Folder + "in.wav");
    EXPECT_EQ(mrOk, Finish(Form));
    const TAudioContents Out = ReadAudio(Folder + C.Output);
    EXPECT_EQ(C.Rate, Out.Rate);
    EXPECT_EQ(C.Channels, Out.Channels);
    EXPECT_NEAR(static_cast<double>(C.Rate), static_cast<double>(Out.Frames), 1200.0);
    Free(Form);
    Form = nullptr;
  }
}

// The MP3 dialog opened by the batch's Format Settings, with no document at hand,
// says what the run writes: the mode and checksum chosen, at a constant and a
// variable rate, which keeps its average between its bounds. Read from the
// frames of each output, which keeps the dot in its input's base ("take.v2.mp3").
TEST_F(BatchFixture, TheMp3DialogSaysWhatTheRunWrites) {
  MakeWav(Folder + "take.v2.wav", 44100, 2, 44100, [](int64_t F, int C) { return Music(F, C, 44100); });
  TGlobalVars& G = *GlobalVarsRecord;
  struct TCase {
    const char* What;
    int Type, Preset;  // type 0: the preset; 1: the custom settings below
    bool Cbr;
    int Mode, CbrIndex, MinIndex, MaxIndex;
    bool Quality;
    int AbrIndex;
    bool Checksum;
    const char* Said;
  } Cases[] = {
      {"128 kbit/s in stereo with Checksum ticked", 1, 0, true, 0, 8, 0, 0, false, 0, true,
       "MPEG 1, Layer 3, 128kbps, Stereo, Checksum on"},
      {"64 kbit/s in dual channels", 1, 0, true, 2, 4, 0, 0, false, 0, false, "MPEG 1, Layer 3, 64kbps, Dual Channels"},
      {"192 kbit/s in joint stereo", 1, 0, true, 1, 10, 0, 0, false, 0, false,
       "MPEG 1, Layer 3, 192kbps, Joint Stereo"},
      {"96 kbit/s in mono", 1, 0, true, 3, 6, 0, 0, false, 0, true, "MPEG 1, Layer 3, 96kbps, Mono, Checksum on"},
      {"variable by quality in stereo with a checksum", 1, 0, false, 0, 0, 8, 12, true, 0, true,
       "MPEG 1, Layer 3, Variable 128kbps - 320kbps, Quality 2, Stereo, XING compatible variable bit rate header, "
       "Checksum on"},
      {"variable by an average above its bounds in dual channels", 1, 0, false, 2, 0, 4, 4, false, 10, false,
       "MPEG 1, Layer 3, Variable 64kbps - 80kbps, Average 80kbps, Dual Channels, XING compatible variable bit "
       "rate header"},
      {"voice preset with Checksum ticked", 0, 4, true, 0, 0, 0, 0, false, 0, true, "[MPEG 1, Layer 3, 64kbps, Mono]"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    G.BatchFileFormatUseTheSame = false;
    G.BatchFileFormatIndex = 1;
    StoreMp3Settings(G, C.Type, C.Preset, C.Cbr, C.Mode, C.CbrIndex, C.MinIndex, C.MaxIndex, C.Quality, C.AbrIndex,
                     C.Checksum);
    NewForm();
    Form->AddBatchFile(Folder + "take.v2.wav");
    std::string Shown;
    EXPECT_EQ(mrOk, RunModalAnswered<TBatchConverterForm>(Form, [&Shown](TBatchConverterForm* F) {
                F->ShowStep(2);
                TModalAnswers::Add("TMp3FormatForm", [&Shown](TCustomForm* D) {
                  auto* Mp3 = static_cast<TMp3FormatForm*>(D);
                  Shown = Mp3->RadioButtonSpecifySettings->GetChecked() ? Mp3->LabelSpecifySettings->GetCaption()
                                                                        : Mp3->LabelPresetQuality2->GetCaption();
                  ClickButton(Mp3->ButtonOK);
                });
                ClickButton(F->ButtonFormatSettings);
                ClickButton(F->ButtonNext);
                if (F->GetModalResult() == mrNone) ClickButton(F->ButtonCancel);
              }));
    EXPECT_EQ(C.Said, Shown);

    const std::string Bytes = FileBytes(Folder + "take.v2.mp3");
    const TMp3Frames F = ScanMp3(std::vector<unsigned char>(Bytes.begin(), Bytes.end()));
    ASSERT_GT(F.Count, 2);
    const std::string Words = Mp3HeaderWords(F, false);
    const bool SaysChecksum = Shown.find(", Checksum on") != std::string::npos;
    EXPECT_EQ(SaysChecksum, F.AnyProtected);
    EXPECT_EQ(SaysChecksum, F.AllProtected);
    if (C.Cbr) {
      EXPECT_EQ(C.Type == 0 ? "[" + Words + "]" : Words + (SaysChecksum ? ", Checksum on" : ""), Shown);
    } else {
      // The version and mode as said, and every frame's bit rate inside the bounds said.
      const size_t Kbps = Words.find(", 0kbps, ");
      ASSERT_NE(std::string::npos, Kbps) << Words;
      EXPECT_EQ(0u, Shown.find(Words.substr(0, Kbps) + ", Variable ")) << Words;
      EXPECT_NE(std::string::npos, Shown.find(", " + Words.substr(Kbps + 9) + ", XING")) << Words;
      int Low = 0, High = 0;
      ASSERT_EQ(2, std::sscanf(Shown.c_str() + Shown.find("Variable "), "Variable %dkbps - %dkbps", &Low, &High));
      EXPECT_GE(*F.BitRates.begin(), Low);
      EXPECT_LE(*F.BitRates.rbegin(), High);
      EXPECT_TRUE(F.Xing);
    }
    Free(Form);
    Form = nullptr;
    DeleteFileW(Utf8ToWide(Folder + "take.v2.mp3").c_str());
  }
}

// Each position of the quality slider, and the average bit rate, chosen through
// the batch's Format Settings: the run codes at the level the dialog shows, as
// the encoder's own command line codes it.
TEST_F(BatchFixture, EachVariableRateTheMp3DialogOffersIsWrittenAtThatQuality) {
  const std::string Source = Folder + "tone.wav";
  MakeMp3TestTone(Source);
  TGlobalVars& G = *GlobalVarsRecord;
  G.BatchFileFormatUseTheSame = false;
  G.BatchFileFormatIndex = 1;
  G.OutputMP3Mode = 0;
  std::vector<TMp3QualityChoice> Choices;
  for (int Position : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}) Choices.push_back({Position});
  for (TMp3QualityChoice& C : Choices) {
    NewForm();
    Form->AddBatchFile(Source);
    EXPECT_EQ(mrOk, RunModalAnswered<TBatchConverterForm>(Form, [&C](TBatchConverterForm* F) {
                F->ShowStep(2);
                AnswerMp3Quality(C);
                ClickButton(F->ButtonFormatSettings);
                ClickButton(F->ButtonNext);
                if (F->GetModalResult() == mrNone) ClickButton(F->ButtonCancel);
              }));
    Free(Form);
    Form = nullptr;
    EXPECT_EQ(std::to_string(9 - std::max(C.Position, 0)), C.Position >= 0 ? C.Level : "9");
    C.Written = Folder + "batch" + std::to_string(&C - Choices.data()) + ".mp3";
    ASSERT_TRUE(MoveFileW(Utf8ToWide(Folder + "tone.mp3").c_str(), Utf8ToWide(C.Written).c_str())) << C.Written;
  }
  ExpectSameAsCommandLine(Folder, Source, Choices);
}

namespace {

// What the editor makes of the file at Path: the whole of it selected, then
// each step on the editor's effects in turn.
using TEditorStep = std::function<void(TAudioEditor2&)>;
std::vector<float> EditorResult(const std::string& Path, const std::vector<TEditorStep>& Steps) {
  auto E = MakeOwned<TAudioEditor2>(nullptr);
  E->OpenAudioFile(Path, 0);
  for (const TEditorStep& Step : Steps) {
    E->SetSelectionActive(true);
    E->SetSelStart(0);
    E->SetSelEnd(E->GetLength());
    Step(*E);
  }
  return E->GetAudio().Read(0, E->GetLength());
}

// A 16-bit sample as a writer rounds it.
float Rounded(float V) { return std::clamp(std::nearbyint(V * 32768.0f), -32768.0f, 32767.0f) / 32768.0f; }

}  // namespace

// Every command of the list, alone and in lists, gives the samples the
// editor's effect gives on the same file selected whole, within a 16-bit
// sample's rounding: on stereo files whose channels differ in pitch, level and
// swell (so that effects that follow both channels, or give the right one a
// voice of its own, show it), at two rates, so that the one-second blocks fall
// elsewhere, of no whole number of seconds, and on mono files, which the run
// makes stereo and writes as mono again.
TEST_F(BatchFixture, EveryCommandGivesTheEditorsSamplesWhateverTheBlocks) {
  using TCommands = std::vector<std::pair<int, std::vector<int>>>;
  struct TCase {
    const char* Name;
    TCommands Commands;
    std::vector<TEditorStep> Editor;
  };
  const std::vector<float> Bands = {0, 0.2f, -0.3f, -0.55f, -0.9f, -0.8f, -0.6f, -0.5f, -0.2f, 0.1f, 0.1f, 0};
  const std::vector<int> Sliders = {0, 20, -30, -55, -90, -80, -60, -50, -20, 10, 10, 0};
  auto Effects = [](const std::function<void(TAudioEditor2Effects&)>& Call) {
    return [Call](TAudioEditor2& E) { Call(*E.GetEffects()); };
  };
  auto SilenceAt = [](bool End) {
    return [End](TAudioEditor2& E) {
      E.SetSelectionActive(false);
      E.SetCursor(End ? E.GetLength() : 0);
      E.GetEffects()->InsertSilence(250);
    };
  };
  const TEditorStep Speed125 = Effects([](auto& X) { X.SpeedChange(125); });
  const TEditorStep Pitch80 = Effects([](auto& X) { X.PitchChange(80); });
  const TEditorStep Reverb = Effects([](auto& X) { X.Reverb(30, 60, 60, 30, 11025, 8); });
  const TEditorStep Flanger = Effects([](auto& X) { X.Flanger(14, 50, 30, 99, 18, 40); });
  const TEditorStep Compressor = Effects([](auto& X) { X.Compressor(-30, 80, 100); });
  const TCase Cases[] = {
      {"silence at the start", {{bcInsertSilenceAtTheStart, {250}}}, {SilenceAt(false)}},
      {"silence at the end", {{bcInsertSilenceAtTheEnd, {250}}}, {SilenceAt(true)}},
      {"amplify", {{bcAmplify, {170}}}, {Effects([](auto& X) { X.Amplify(170); })}},
      {"normalize", {{bcNormalize, {90}}}, {Effects([](auto& X) { X.Normalize(90, -1); })}},
      {"high-pass", {{bcHighPass, {400}}}, {Effects([](auto& X) { X.HighPass(400, 100); })}},
      {"equalizer", {{bcEqualizer, Sliders}}, {Effects([&](auto& X) { X.Equalizer(Bands, EqualizerFrequencies); })}},
      {"echo", {{bcEcho, {200, 70, 40}}}, {Effects([](auto& X) { X.Echo(200, 70, 40); })}},
      {"reverb", {{bcReverb, {30, 60, 60, 30, 11025, 8}}}, {Reverb}},
      {"noise reduction", {{bcNoiseReduction, {-30, 80, 30}}}, {Effects([](auto& X) {
         X.NoiseReduction(-30, 80, 30);
       })}},
      {"speed", {{bcSpeedChange, {125}}}, {Speed125}},
      {"pitch", {{bcPitchChange, {80}}}, {Pitch80}},
      {"compressor", {{bcCompressor, {-30, 80}}}, {Compressor}},
      {"mix stereo", {{bcMixStereoChannels, {80, 20, 30, 70}}}, {Effects([](auto& X) {
         X.MixStereo(80, 20, 30, 70);
       })}},
      {"phaser", {{bcPhaser, {300, 30, 45}}}, {Effects([](auto& X) { X.Phaser(300, 30, 45); })}},
      {"flanger", {{bcFlanger, {14, 50, 30, 99, 18, 40}}}, {Flanger}},
      {"chorus", {{bcChorus, {31, 45, 60, 25, 12, 90}}}, {Effects([](auto& X) { X.Chorus(31, 45, 60, 25, 12, 90); })}},
      // The silence at the end after what the speed and pitch changes give
      // last, however late they give it.
      {"speed, pitch, silence at the end",
       {{bcSpeedChange, {125}}, {bcPitchChange, {80}}, {bcInsertSilenceAtTheEnd, {250}}},
       {Speed125, Pitch80, SilenceAt(true)}},
      {"reverb, flanger, compressor",
       {{bcReverb, {30, 60, 60, 30, 11025, 8}}, {bcFlanger, {14, 50, 30, 99, 18, 40}}, {bcCompressor, {-30, 80}}},
       {Reverb, Flanger, Compressor}},
      {"silence at the start, pitch, normalize, silence at the end",
       {{bcInsertSilenceAtTheStart, {250}},
        {bcPitchChange, {80}},
        {bcNormalize, {90}},
        {bcInsertSilenceAtTheEnd, {250}}},
       {SilenceAt(false), Pitch80, Effects([](auto& X) { X.Normalize(90, -1); }), SilenceAt(true)}},
  };
  struct TInput {
    int Rate, Channels;
  };
  for (const TInput Input : {TInput{44100, 2}, TInput{48000, 2}, TInput{22050, 1}}) {
    const std::string Name = "in" + std::to_string(Input.Rate) + ".wav";
    // 3.3 s: the last block is a short one. The right channel sits lower and
    // swells, the left one fades in and out.
    MakeWav(Folder + Name, Input.Rate, Input.Channels, Input.Rate * 33 / 10, [&](int64_t F, int Ch) {
      const double T = double(F) / Input.Rate;
      return float((Ch ? 0.3 + 0.7 * T / 3.3 : 0.6 + 0.4 * std::sin(2 * M_PI * 0.4 * T)) * Music(F, Ch, Input.Rate));
    });
    for (const TCase& C : Cases) {
      // The editor mixes the channels of stereo files alone.
      if (Input.Channels == 1 && std::string(C.Name) == "mix stereo") continue;
      SCOPED_TRACE(std::string(C.Name) + " at " + std::to_string(Input.Rate) + " Hz, " +
                   (Input.Channels == 1 ? "mono" : "stereo"));
      NewForm();
      Form->AddBatchFile(Folder + Name);
      for (const auto& [Kind, Values] : C.Commands) AddCommand<TBatchCommand>(Form, Kind, Values);
      EXPECT_EQ(mrOk, Finish(Form));
      Free(Form);
      Form = nullptr;
      const std::string Output = Folder + Name.substr(0, Name.size() - 4) + "(1).wav";
      const TAudioContents Out = ReadAudio(Output);
      DeleteFile(Output);
      // A mono file goes through the commands as both channels of a stereo
      // one, and is written as the first of them, in its own format again.
      const std::vector<float> Expected = EditorResult(Folder + Name, C.Editor);
      ASSERT_EQ(Input.Channels, Out.Channels);
      ASSERT_EQ(Expected.size(), Out.Samples.size());
      float Worst = 0;
      int64_t At = -1;
      for (size_t I = 0; I < Expected.size(); ++I)
        if (std::fabs(Rounded(Expected[I]) - Out.Samples[I]) > Worst) {
          Worst = std::fabs(Rounded(Expected[I]) - Out.Samples[I]);
          At = int64_t(I) / Input.Channels;
        }
      EXPECT_LE(Worst, Lsb) << "from frame " << At;
    }
  }
}

// The Equalizer command set through its dialog, as the editor's, on files of
// every rate in mono and stereo, all in one run: at each third-octave frequency
// from 20 Hz to 0.9 x the Nyquist frequency the response lies within 1 dB of
// the sliders' curve in every channel.
TEST_F(BatchFixture, EqualizerFollowsTheSlidersCurveOverTheWholeBandAtEveryRate) {
  struct TProbeFile {
    std::string Stem;
    int Rate, Channels;
    TAudioContents In;
  };
  std::vector<TProbeFile> Files;
  for (int Rate : EqualizerRates)
    for (int Channels : {1, 2}) {
      const std::string Stem = Folder + "probe" + std::to_string(Rate) + "-" + std::to_string(Channels);
      WriteProbeWav(Stem + ".wav", Rate, Channels);
      Files.push_back({Stem, Rate, Channels, ReadAudio(Stem + ".wav")});
    }
  TEqualizerWorst Worst;
  for (const TEqualizerCase& C : EqualizerCases()) {
    SCOPED_TRACE(C.Name);
    NewForm();
    for (const TProbeFile& F : Files) Form->AddBatchFile(F.Stem + ".wav");
    Form->AddCommand(bcEqualizer);
    std::vector<int> Sliders;
    TModalAnswers::Add("TEqualizerForm", [&](TCustomForm* Dialog) {
      Sliders = EnterEqualizerCase(static_cast<TEqualizerForm*>(Dialog), C);
      ClickButton(static_cast<TEqualizerForm*>(Dialog)->ButtonOK);
    });
    EXPECT_TRUE(Form->EditCommand(Form->ListViewCommand->GetItems()->GetItem(0)));
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(mrOk, Finish(Form));
    for (const TProbeFile& F : Files) {
      const std::string Format = std::to_string(F.Rate) + " Hz, " + (F.Channels == 1 ? "mono" : "stereo");
      const std::string Out = F.Stem + "(1).wav";
      const TAudioContents Converted = ReadAudio(Out);
      EXPECT_EQ(F.Channels, Converted.Channels) << Format;
      Worst.Note(F.Rate, ExpectResponseOfSliders(Sliders, F.Rate, F.In.Samples, Converted.Samples, F.Channels, Format),
                 Format + ", " + C.Name);
      DeleteFileW(Utf8ToWide(Out).c_str());
    }
    Free(Form);
    Form = nullptr;
  }
  Worst.Print("batch");
}

// "Pitch Adjust (%)" as the dialog's presets mean it: Bass, 170 %, takes a
// 1000 Hz tone down to 588 Hz, Helium, 60 %, up to 1667 Hz.
TEST_F(BatchFixture, PitchChangeLowersATonePastAHundredPercent) {
  const int Rate = 44100;
  MakeWav(Folder + "tone.wav", Rate, 2, 3 * Rate,
          [](int64_t F, int) { return 0.5f * float(std::sin(2 * M_PI * F / 44.1)); });
  int Written = 0;
  for (int Percent : {170, 60}) {
    SCOPED_TRACE(Percent);
    NewForm();
    Form->AddBatchFile(Folder + "tone.wav");
    AddCommand<TBatchPitchChange>(Form, bcPitchChange, {Percent});
    EXPECT_EQ(mrOk, Finish(Form));
    const TAudioContents Out = ReadAudio(Folder + "tone(" + std::to_string(++Written) + ").wav");
    ASSERT_EQ(3 * Rate, Out.Frames);
    // Rising zero crossings of the left channel over the middle second.
    double First = -1, Last = -1;
    int Crossings = 0;
    for (int64_t F = Rate; F < 2 * Rate; ++F) {
      const float A = Out.Samples[size_t(2 * F)], B = Out.Samples[size_t(2 * F + 2)];
      if (A < 0 && B >= 0) {
        const double At = double(F) + A / (A - B);
        if (First < 0) First = At;
        Last = At;
        ++Crossings;
      }
    }
    EXPECT_NEAR((Crossings - 1) * Rate / (Last - First), 1000.0 * 100 / Percent, 0.5);
    Free(Form);
    Form = nullptr;
  }
}

TEST_F(BatchFixture, NormalizeScalesTheWholeFileToItsPeakAfterTheCommandsBeforeIt) {
  // A swell: each one-second block has a peak of its own.
  const int Rate = 16000;
  MakeWav(Folder + "swell.wav", Rate, 2, Rate * 5 / 2, [&](int64_t F, int C) {
    return static_cast<float>((0.02 + 0.1 * F / Rate) * std::sin(2 * M_PI * (C ? 440 : 300) * F / Rate));
  });
  const TAudioContents In = ReadAudio(Folder + "swell.wav");
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, std::vector<int>>> Commands;
    float PeakLevel;
    bool SameShape;  // the output is the input scaled
  } Cases[] = {
      {"normalize", {{bcNormalize, {80}}}, 0.8f, true},
      {"amplify, then normalize", {{bcAmplify, {50}}, {bcNormalize, {80}}}, 0.8f, true},
      {"normalize, then amplify", {{bcNormalize, {80}}, {bcAmplify, {50}}}, 0.4f, true},
      {"echo, then normalize", {{bcEcho, {100, 50, 50}}, {bcNormalize, {90}}}, 0.9f, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewForm();
    Form->AddBatchFile(Folder + "swell.wav");
    for (const auto& [Kind, Values] : C.Commands) AddCommand<TBatchCommand>(Form, Kind, Values);
    EXPECT_EQ(mrOk, Finish(Form));
    const TAudioContents Out = ReadAudio(Folder + "swell(1).wav");
    ASSERT_EQ(In.Frames, Out.Frames);
    EXPECT_NEAR(C.PeakLevel, Peak(Out.Samples), 2 * Lsb);
    if (C.SameShape) {
      std::vector<float> Scaled = In.Samples;
      const float Gain = C.PeakLevel / Peak(In.Samples);
      for (float& S : Scaled) S *= Gain;
      EXPECT_LE(WorstDifference(Scaled, Out.Samples), 2 * Lsb);
    }
    Free(Form);
    Form = nullptr;
    DeleteFile(Folder + "swell(1).wav");
  }
}

TEST_F(BatchFixture, CommandsThatChangeTheLengthGiveTheWholeOfIt) {
  const int Rate = 8000, Frames = 8000 * 2 + 300;
  MakeWav(Folder + "in.wav", Rate, 1, Frames, [&](int64_t F, int C) { return Music(F, C, Rate); });
  const TAudioContents In = ReadAudio(Folder + "in.wav");
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, std::vector<int>>> Commands;
    int Rate, Channels;
    int64_t Frames;
    std::function<void(const TAudioContents&)> Check;
  } Cases[] = {
      {"silence at the start",
       {{bcInsertSilenceAtTheStart, {500}}},
       Rate,
       1,
       Frames + 4000,
       [&](const TAudioContents& Out) {
         EXPECT_EQ(0.0f, Peak(std::vector<float>(Out.Samples.begin(), Out.Samples.begin() + 4000)));
         EXPECT_LE(WorstDifference(In.Samples, std::vector<float>(Out.Samples.begin() + 4000, Out.Samples.end())), Lsb);
       }},
      {"silence at the end, echoed",
       {{bcInsertSilenceAtTheEnd, {250}}, {bcEcho, {100, 50, 0}}},
       Rate,
       1,
       Frames + 2000,
       [&](const TAudioContents& Out) {
         // The echo of the last sounds rings into the silence, as the list's order says.
         const std::vector<float> Tail(Out.Samples.end() - 2000, Out.Samples.end() - 1000);
         EXPECT_GT(Peak(Tail), 0.05f);
         EXPECT_EQ(0.0f, Peak(std::vector<float>(Out.Samples.end() - 1000, Out.Samples.end())));
       }},
      {"half speed", {{bcSpeedChange, {50}}}, Rate, 1, Frames * 2, nullptr},
      {"rate and channels", {{bcConvertSampleType, {6, 0}}}, 16000, 2, Frames * 2, nullptr},
      {"half speed, then pitch", {{bcSpeedChange, {50}}, {bcPitchChange, {150}}}, Rate, 1, Frames * 2, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    NewForm();
    Form->AddBatchFile(Folder + "in.wav");
    for (const auto& [Kind, Values] : C.Commands) AddCommand<TBatchCommand>(Form, Kind, Values);
    EXPECT_EQ(mrOk, Finish(Form));
    const TAudioContents Out = ReadAudio(Folder + "in(1).wav");
    EXPECT_EQ(C.Rate, Out.Rate);
    EXPECT_EQ(C.Channels, Out.Channels);
    EXPECT_NEAR(static_cast<double>(C.Frames), static_cast<double>(Out.Frames), 2.0);
    if (C.Check) C.Check(Out);
    Free(Form);
    Form = nullptr;
    DeleteFile(Folder + "in(1).wav");
  }
}

// A conversion of rate and channels in the command list holds in every output
// format (the settings ask for 44.1 kHz stereo in each); the settings give the
// bit rate, or for WAV the sample size.
TEST_F(BatchFixture, AConvertedRateAndChannelsHoldInEveryOutputFormat) {
  MakeWav(Folder + "in.wav", 44100, 2, 44100, [](int64_t F, int C) { return Music(F, C, 44100); });
  MakeCoded(Folder + "song.mp3", TCoded::Mp3, 44100, 2, 44100, 128, {});
  TGlobalVars& G = *GlobalVarsRecord;
  G.OutputWAVType = 1, G.OutputWAVSampleType = 7, G.OutputWAVMode = 0, G.OutputWAVBitesPerSample = 2;  // 24 bits
  G.OutputMP3Type = 0, G.OutputMP3Presets = 8;
  G.OutputOGGType = 0, G.OutputOGGPresets = 4;
  G.OutputWMAPresets = 5;
  struct TCase {
    bool Same;
    int Index;
    const char *Input, *Output;
    int RateIndex, Rate;
  } Cases[] = {{false, 0, "in.wav", "in(1).wav", 5, 22050},
               {false, 1, "in.wav", "in.mp3", 5, 22050},
               {false, 2, "in.wav", "in.ogg", 5, 22050},
               {false, 3, "in.wav", "in.wma", 5, 22050},
               {true, 0, "song.mp3", "song(1).mp3", 8, 8000}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Output);
    G.BatchFileFormatUseTheSame = C.Same;
    G.BatchFileFormatIndex = C.Index;
    NewForm();
    Form->AddBatchFile(Folder + C.Input);
    AddCommand<TBatchConvertSampleType>(Form, bcConvertSampleType, {C.RateIndex, 1});
    EXPECT_EQ(mrOk, Finish(Form));
    const TAudioContents Out = ReadAudio(Folder + C.Output);
    EXPECT_EQ(C.Rate, Out.Rate);
    EXPECT_EQ(1, Out.Channels);
    EXPECT_NEAR(static_cast<double>(C.Rate), static_cast<double>(Out.Frames), 1200.0);
    if (ExtractFileExt(C.Output) == ".wav") {
      EXPECT_EQ(24, ReadWavFormat(Folder + C.Output).Bits);
    }
    Free(Form);
    Form = nullptr;
  }
}

// The same format kept for MP3 inputs of 22,050 Hz mono, one of a variable
// rate and one constant, converted to 32,000 Hz stereo in the command list: the
// variable one's average gives frames of a bit rate too small to hold the
// header that counts them, which every output carries all the same; ffmpeg on
// the Linux side decodes exactly the samples due, as Sonvelt does.
TEST_F(BatchFixture, SameFormatMp3sConvertedToAnotherRateCarryTheHeaderThatGivesTheirExactLength) {
  const int64_t Frames = 3 * 22050, Due = 3 * 32000;
  {
    TOwned<TAudioFile2LameEnc> Variable(TAudioFile2LameEnc::Create(nullptr));
    Variable->SetChannels(1);
    Variable->SetVbrMethod(4);
    Variable->SetAbrBitRate(32);
    Variable->SetVbrMinBitRate(32);
    Variable->SetVbrMaxBitRate(40);
    TOwned<TAudioFile2> Writer(TAudioFile2::Create(nullptr));
    Writer->SetMp3Encoder(Variable.get());
    Writer->SetPcmFormat(22050, 1);
    Writer->CreateForWriting(Folder + "variable.mp3", 0);
    TSampleArray Block;
    for (int64_t F = 0; F < Frames; ++F) Block.push_back(Music(F, 0, 22050));
    Writer->WriteBlock(Block);
    Writer->CloseFile();
  }
  MakeCoded(Folder + "constant.mp3", TCoded::Mp3, 22050, 1, Frames, 64, {});
  ASSERT_EQ(Frames, ReadAudio(Folder + "variable.mp3").Frames);
  TGlobalVars& G = *GlobalVarsRecord;
  G.BatchFileFormatUseTheSame = true;
  NewForm();
  Form->AddBatchFile(Folder + "variable.mp3");
  Form->AddBatchFile(Folder + "constant.mp3");
  AddCommand<TBatchConvertSampleType>(Form, bcConvertSampleType, {4, 0});  // 32,000 Hz stereo
  EXPECT_EQ(mrOk, Finish(Form));

  ASSERT_TRUE(HasLinuxProgram(Folder, "ffmpeg")) << "ffmpeg is missing on the Linux side: the set-up installs it";
  for (const char* Name : {"variable(1).mp3", "constant(1).mp3"}) {
    SCOPED_TRACE(Name);
    const std::string Path = Folder + Name;
    const std::string Bytes = FileBytes(Path);
    const TMp3Frames F = ScanMp3(std::vector<unsigned char>(Bytes.begin(), Bytes.end()));
    EXPECT_EQ(32000, F.Rate);
    EXPECT_TRUE(F.Info);
    ASSERT_EQ(1u, F.BitRates.size());
    if (std::string(Name) == "variable(1).mp3") {
      // What LAME has no room for the header in.
      EXPECT_LE(*F.BitRates.begin(), 40);
    }
    const TAudioContents Out = ReadAudio(Path);
    EXPECT_EQ(2, Out.Channels);
    EXPECT_EQ(Due, Out.Frames);
    const TLinuxRun Run =
        RunLinuxScript(Folder, "ffmpeg -nostdin -v error -i '" + UnixPathOf(Path) + "' -f s16le - | wc -c");
    ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    EXPECT_EQ(std::to_string(Due * 2 * 2) + "\n", Run.Output);
  }
}

// With the same format kept, a WAV input of a coding the writer lacks (mu-law,
// A-law, ADPCM, GSM) or of more than two channels converts to what the writer has:
// 16-bit PCM, the stereo mix; one box at the end says so, file by file.
TEST_F(BatchFixture, WavInputsTheWriterCannotCopyAreWrittenAsItCanAndSaySo) {
  const char* Made = std::getenv("SONVELT_CODEC_FIXTURES");
  const struct {
    const char* Name;
    int Rate, Channels;
    const char* Note;
  } Inputs[] = {{"mulaw.wav", 44100, 2, "its \xC2\xB5-law audio is written as 16-bit PCM."},
                {"alaw.wav", 44100, 2, "its A-law audio is written as 16-bit PCM."},
                {"ima-adpcm.wav", 22050, 1, "its ADPCM audio is written as 16-bit PCM."},
                {"ms-adpcm.wav", 22050, 1, "its ADPCM audio is written as 16-bit PCM."},
                {"gsm.wav", 8000, 1, "its GSM 6.10 audio is written as 16-bit PCM."},
                {"six44.wav", 44100, 2, "its 6 channels as their stereo mix."}};
  for (const auto& In : Inputs) {
    ASSERT_TRUE(Made && CopyFileW(Utf8ToWide(std::string(Made) + "\\" + In.Name).c_str(),
                                  Utf8ToWide(Folder + In.Name).c_str(), FALSE))
        << In.Name << " was not made: scripts/test makes it with sox and ffmpeg, which the set-up installs";
  }
  NewForm();
  Form->AddBatchFolder(Folder);
  EXPECT_EQ(mrOk, Finish(Form));
  ASSERT_EQ(1u, Form->Boxes.size());
  const std::string& Box = Form->Boxes[0];
  EXPECT_EQ(0u, Box.find("Some files have a format that Sonvelt does not write; they were written as follows:")) << Box;
  for (const auto& In : Inputs) {
    SCOPED_TRACE(In.Name);
    EXPECT_NE(std::string::npos, Box.find("\"" + Folder + In.Name + "\": " + In.Note)) << Box;
    const std::string Output = Folder + ChangeFileExt(In.Name, "(1).wav");
    const TWavFormat F = ReadWavFormat(Output);
    EXPECT_EQ(In.Rate, F.Rate);
    EXPECT_EQ(In.Channels, F.Channels);
    EXPECT_EQ(16, F.Bits);
    EXPECT_FALSE(F.Float);
    EXPECT_GT(ReadAudio(Output).Frames, In.Rate);  // the two seconds the fixtures hold
  }
}

// With the same format kept, a WAV input of more than two channels is written as
// their stereo mix in its own sample size where the writer has it (24-bit
// integers, 32-bit floating point, which keeps what lies beyond full scale), in
// the nearest it has otherwise; the box names every change, file by file.
TEST_F(BatchFixture, WideWavInputsKeepTheirSampleSizeInTheirStereoMix) {
  const int Rate = 22050, Frames = Rate + 3000;
  // The same on every channel: the mix of a side (front, centre and back,
  // weighted to 1 in all) is the channel itself.
  auto Fine = [](int64_t F, int) { return 0.6 * std::sin(2 * M_PI * F / 97.3) + 0.000013 * std::sin(F * 0.71); };
  auto Loud = [](int64_t F, int) { return 1.7 * std::sin(2 * M_PI * F / 61.0); };
  const struct {
    const char* Name;
    int Bits;
    bool Float;
    std::function<double(int64_t, int)> Sample;
    int WrittenBits;
    float Tolerance;
    const char* Note;
  } Inputs[] = {
      {"six24.wav", 24, false, Fine, 24, 4.0f / 8388608, "its 6 channels as their stereo mix."},
      {"sixfloat.wav", 32, true, Loud, 32, 1e-6f, "its 6 channels as their stereo mix."},
      {"sixdouble.wav", 64, true, Loud, 32, 1e-6f,
       "its 64-bit floating-point samples are written as 32-bit floating point, and its 6 channels as their "
       "stereo mix."},
  };
  for (const auto& In : Inputs) MakeWideWav(Folder + In.Name, Rate, 6, In.Bits, In.Float, Frames, In.Sample);
  NewForm();
  Form->AddBatchFolder(Folder);
  EXPECT_EQ(mrOk, Finish(Form));
  ASSERT_EQ(1u, Form->Boxes.size());
  const std::string& Box = Form->Boxes[0];
  for (const auto& In : Inputs) {
    SCOPED_TRACE(In.Name);
    // The file's line of the box, up to the next one.
    const std::string Head = "\"" + Folder + In.Name + "\": ";
    const size_t At = Box.find(Head);
    ASSERT_NE(std::string::npos, At) << Box;
    const size_t End = Box.find("\r\n", At);
    EXPECT_EQ(In.Note, Box.substr(At + Head.size(), End == std::string::npos ? End : End - At - Head.size()));
    const std::string Output = Folder + ChangeFileExt(In.Name, "(1).wav");
    const TWavFormat F = ReadWavFormat(Output);
    EXPECT_EQ(2, F.Channels);
    EXPECT_EQ(In.WrittenBits, F.Bits);
    EXPECT_EQ(In.Float, F.Float);
    const TAudioContents Out = ReadAudio(Output);
    ASSERT_EQ(Frames, Out.Frames);
    std::vector<float> Expected(2 * static_cast<size_t>(Frames));
    for (int64_t K = 0; K < Frames; ++K) Expected[2 * K] = Expected[2 * K + 1] = static_cast<float>(In.Sample(K, 0));
    EXPECT_LE(WorstDifference(Expected, Out.Samples), In.Tolerance);
  }
}

// With the same format kept, WAV inputs of double-precision samples are read at
// every channel count and written as 32-bit floating point, which keeps what
// lies beyond full scale; with a conversion to mono in the command list, a file
// of six channels is written as their mono mix. The box says what was written.
TEST_F(BatchFixture, DoublePrecisionInputsAreWrittenAsFloatAndTheBoxSaysWhatWasWritten) {
  GlobalVarsRecord->BatchFileFormatUseTheSame = true;
  const int Rate = 22050, Frames = Rate + 777;
  // The same on every channel of six; a mix of them is the channel itself.
  auto Loud = [](int64_t F, int C) { return (C % 2 ? 1.6 : -0.9) * std::sin(2 * M_PI * F / 61.0) + 1e-11 * (F % 5); };
  auto Same = [](int64_t F, int) { return 1.3 * std::sin(2 * M_PI * F / 43.0); };
  auto Within = [](int64_t F, int) { return 0.6 * std::sin(2 * M_PI * F / 43.0); };
  const char* Wider = "its 64-bit floating-point samples are written as 32-bit floating point";
  const struct {
    const char* Name;
    int Channels, Bits;
    bool Float, ToMono;
    std::function<double(int64_t, int)> Sample;
    int WrittenChannels, WrittenBits;
    std::string Note;
  } Inputs[] = {
      {"mono64.wav", 1, 64, true, false, Loud, 1, 32, std::string(Wider) + "."},
      {"stereo64.wav", 2, 64, true, false, Loud, 2, 32, std::string(Wider) + "."},
      {"six64.wav", 6, 64, true, true, Same, 1, 32, std::string(Wider) + ", and its 6 channels as their mono mix."},
      {"six24.wav", 6, 24, false, true, Within, 1, 24, "its 6 channels as their mono mix."},
  };
  for (bool ToMono : {false, true}) {
    SCOPED_TRACE(ToMono ? "to mono" : "as they are");
    NewForm();
    for (const auto& In : Inputs) {
      if (In.ToMono != ToMono) continue;
      MakeWideWav(Folder + In.Name, Rate, In.Channels, In.Bits, In.Float, Frames, In.Sample);
      Form->AddBatchFile(Folder + In.Name);
    }
    if (ToMono) AddCommand<TBatchConvertSampleType>(Form, bcConvertSampleType, {5, 1});
    EXPECT_EQ(mrOk, Finish(Form));
    ASSERT_EQ(1u, Form->Boxes.size());
    const std::string& Box = Form->Boxes[0];
    for (const auto& In : Inputs) {
      if (In.ToMono != ToMono) continue;
      SCOPED_TRACE(In.Name);
      const std::string Head = "\"" + Folder + In.Name + "\": ";
      const size_t At = Box.find(Head);
      ASSERT_NE(std::string::npos, At) << Box;
      const size_t End = Box.find("\r\n", At);
      EXPECT_EQ(In.Note, Box.substr(At + Head.size(), End == std::string::npos ? End : End - At - Head.size()));
      const std::string Output = Folder + ChangeFileExt(In.Name, "(1).wav");
      const TWavFormat F = ReadWavFormat(Output);
      EXPECT_EQ(Rate, F.Rate);
      EXPECT_EQ(In.WrittenChannels, F.Channels);
      EXPECT_EQ(In.WrittenBits, F.Bits);
      EXPECT_EQ(In.Float, F.Float);
      const TAudioContents Out = ReadAudio(Output);
      ASSERT_EQ(Frames, Out.Frames);
      std::vector<float> Expected;
      for (int64_t K = 0; K < Frames; ++K)
        for (int C = 0; C < In.WrittenChannels; ++C) Expected.push_back(static_cast<float>(In.Sample(K, C)));
      // The reader's own channels come through as the nearest floats; a mix within rounding.
      EXPECT_LE(WorstDifference(Expected, Out.Samples), In.Channels > 2 ? (In.Float ? 1e-6f : 4.0f / 8388608) : 0.0f);
    }
    Free(Form);
    Form = nullptr;
  }
}

// A run stopped by the user still tells how the files it converted before were written.
TEST_F(BatchFixture, ACancelledRunStillNamesTheChangesOfTheFilesItConverted) {
  MakeWideWav(Folder + "a.wav", 22050, 6, 24, false, 22050, [](int64_t F, int) { return 0.3 * std::sin(F * 0.05); });
  for (const char* Name : {"b.wav", "c.wav"})
    MakeWav(Folder + Name, 44100, 2, 44100 * 4, [](int64_t F, int C) { return Music(F, C, 44100); });
  NewForm();
  Form->AddBatchFiles({Folder + "a.wav", Folder + "b.wav", Folder + "c.wav"});
  AddCommand<TBatchAmplify>(Form, bcAmplify, {100});
  int Blocks = 0;
  Form->OnBlock = [&] {
    if (Form->LabelFile->GetCaption().find("Working on file 2 of 3") == std::string::npos || ++Blocks != 2) return;
    Form->Answers.push_back(IDYES);
    PostMessageW(Form->ButtonCancelRun->GetHandle(), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(mrCancel, Finish(Form));
  ASSERT_EQ(2u, Form->Boxes.size());
  EXPECT_EQ("Really want to stop convertion?", Form->Boxes[0]);
  EXPECT_EQ("Some files have a format that Sonvelt does not write; they were written as follows:\r\n\r\n\"" + Folder +
                "a.wav\": its 6 channels as their stereo mix.",
            Form->Boxes[1]);
  EXPECT_EQ((std::vector<std::string>{Folder + "c.wav", Folder + "b.wav"}), ListedFiles());
  EXPECT_EQ(24, ReadWavFormat(Folder + "a(1).wav").Bits);
}

// Keys typed while a run works, as real input: those for the run's own window act
// as its Parts give them (Alt+F4 asks to stop, No goes on), and nothing typed
// while the run ends acts on the list it leaves (Ctrl+A and Delete would empty
// it, Enter would go on to the next step).
TEST_F(BatchFixture, KeysTypedWhileARunWorksDoNotActOnWhatItLeaves) {
  MakeWav(Folder + "a.wav", 44100, 2, 44100 * 3, [](int64_t F, int C) { return Music(F, C, 44100); });
  {
    std::ofstream Out(Utf8ToWide(Folder + "b.wav").c_str(), std::ios::binary);
    Out << "RIFF\x24\x00\x00\x00WAVEjunk and more junk";
  }
  NewForm();
  Form->AddBatchFiles({Folder + "a.wav", Folder + "b.wav"});
  int Blocks = 0;
  Form->OnBlock = [&] {
    if (++Blocks != 2) return;
    SendKey(VK_MENU, true);
    TapKeyboardKey(VK_F4);
    SendKey(VK_MENU, false);
  };
  Form->OnBox = [&](const std::string& Text) {
    if (Text.rfind("Encoding finished", 0) != 0) return;
    SendKey(VK_CONTROL, true);
    TapKeyboardKey('A');
    SendKey(VK_CONTROL, false);
    TapKeyboardKey(VK_DELETE);
    TapKeyboardKey(VK_RETURN);
  };
  std::vector<std::string> Listed;
  int Page = -1;
  RunModalAnswered<TBatchConverterForm>(Form, [&](TBatchConverterForm* F) {
    F->ShowStep(2);
    ClickButton(F->ButtonNext);
    // Every key typed under the run has acted, or failed to, before the list is read.
    ASSERT_TRUE(Settle(5000));
    Listed = ListedFiles();
    Page = F->PageControl->GetActivePageIndex();
    ClickButton(F->ButtonCancel);
  });
  ASSERT_GE(Form->Boxes.size(), 1u);
  EXPECT_EQ("Really want to stop convertion?", Form->Boxes[0]) << "Alt+F4 did not reach the run's window";
  EXPECT_EQ("Encoding finished. 1 file(s) not been encoded.", Form->Boxes.back());
  EXPECT_EQ(std::vector<std::string>{Folder + "b.wav"}, Listed) << "a key acted on the list after the run";
  EXPECT_EQ(0, Page);
  EXPECT_EQ((std::vector<std::string>{"a(1).wav", "a.wav", "b.wav"}), FilesIn(Folder));
}
