// A source the batch reads while another program changes it: Windows programs
// cannot write it while it is read; a change from outside (which no sharing
// stops) is found, said in the editor's words, and the file has no output
// and counts as not converted. Once the run is done the sources are free. A
// source that goes or gives its name to another file while it waits its turn
// is said once, in the same words, and counted; one whose time alone moved,
// or whose bytes another program wrote before any of them were read, is still
// the file listed, and converts as it is then.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/BatchItems.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/WindowsCommand.h"

namespace {

// Three seconds of stereo at 44.1 kHz: three blocks of the run.
constexpr int kRate = 44100;
constexpr int64_t kFrames = 3 * kRate;

TEST_F(BatchFixture, ASourceChangedWhileTheRunReadsItHasNoOutputAndIsToldAsTheEditorTellsIt) {
  const std::string One = Folder + "one.wav", Other = Folder + "other.wav", Out = Folder + "out";
  MakeWav(Other, kRate, 2, kFrames, [](int64_t F, int C) { return Music(F + 777, 1 - C, kRate); });
  const struct {
    const char* Name;
    std::string Script;  // run on the Linux side; empty: a Windows program's write
    const char* Done;    // what the box says was done to it; empty: nothing is told
  } Rows[] = {
      {"a Windows program's copy over it", "", ""},
      {"replaced from outside at the same size", "cp '" + UnixPathOf(Other) + "' '" + UnixPathOf(One) + "'", "changed"},
      {"cut short from outside", "truncate -s 100000 '" + UnixPathOf(One) + "'", "cut short"},
      {"a kilobyte changed in its middle from outside",
       "dd if=/dev/urandom of='" + UnixPathOf(One) + "' bs=1024 seek=300 count=1 conv=notrunc status=none", "changed"},
      {"touched from outside", "touch '" + UnixPathOf(One) + "'", ""},
  };
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    MakeWav(One, kRate, 2, kFrames, [](int64_t F, int C) { return Music(F, C, kRate); });
    const std::vector<float> Mine = ReadAudio(One).Samples;
    NewForm();
    ConvertToWavIn(Out);
    Form->AddBatchFile(One);
    int Blocks = 0;
    DWORD Refused = 0;
    Form->OnBlock = [&] {
      if (++Blocks != 2) return;
      if (Row.Script.empty()) {
        // What cmd's copy /y does: the file opened for writing over it.
        HANDLE H = CreateFileW(Utf8ToWide(One).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        Refused = H == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
        return;
      }
      const TLinuxRun Run = RunLinuxScript(Folder, Row.Script);
      EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    };
    const TModalResult Result = Finish(Form);
    EXPECT_GE(Blocks, 2);
    if (!*Row.Done) {
      if (Row.Script.empty()) {
        EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), Refused);
      }
      EXPECT_EQ(mrOk, Result);
      EXPECT_EQ(std::vector<std::string>{}, Form->Boxes);
      EXPECT_EQ(Mine, ReadAudio(Out + "\\one.wav").Samples);
    } else {
      EXPECT_EQ(mrCancel, Result);
      EXPECT_EQ((std::vector<std::string>{"The file \"" + One + "\" was " + Row.Done +
                                              " by another program since the conversion began: nothing of it was "
                                              "converted, and no output was written for it.",
                                          "Encoding finished. 1 file(s) not been encoded."}),
                Form->Boxes);
      EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
      EXPECT_EQ(std::vector<std::string>{One}, ListedFiles());
    }
    Form->OnBlock = nullptr;
    // The run is over: a Windows program may replace the source.
    HANDLE H = CreateFileW(Utf8ToWide(One).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, H) << GetLastError();
    if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    EXPECT_TRUE(DeleteFileW(Utf8ToWide(One).c_str())) << GetLastError();
    for (const std::string& F : FilesIn(Out)) DeleteFileW(Utf8ToWide(Out + "\\" + F).c_str());
    RemoveDirectoryW(Utf8ToWide(Out).c_str());
  }
}

// Read twice (Normalize measures the whole file first): another file moved to
// its name before the second pass is no source of this run.
TEST_F(BatchFixture, ASourceReplacedBeforeItsSecondPassHasNoOutput) {
  const std::string One = Folder + "one.wav", Other = Folder + "other.wav", Out = Folder + "out";
  MakeWav(One, kRate, 2, kFrames, [](int64_t F, int C) { return Music(F, C, kRate); });
  MakeWav(Other, kRate, 2, kFrames, [](int64_t F, int C) { return Music(F + 777, 1 - C, kRate) / 2; });
  NewForm();
  ConvertToWavIn(Out);
  Form->AddBatchFile(One);
  Form->AddCommand(bcNormalize);
  int Blocks = 0;
  Form->OnBlock = [&] {
    // The measuring pass has read its last block.
    if (++Blocks != 3) return;
    const TLinuxRun Run = RunLinuxScript(Folder, "mv '" + UnixPathOf(Other) + "' '" + UnixPathOf(One) + "'");
    EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  };
  EXPECT_EQ(mrCancel, Finish(Form));
  Form->OnBlock = nullptr;
  EXPECT_EQ((std::vector<std::string>{"The file \"" + One +
                                          "\" was moved, deleted or replaced by another program since the conversion "
                                          "began: nothing of it was converted, and no output was written for it.",
                                      "Encoding finished. 1 file(s) not been encoded."}),
            Form->Boxes);
  EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
}

// Four files listed; while the first converts, other programs do things to
// those that wait (cmd's del, ren and move, and the Linux side's rm, mv, touch
// and a write of other bytes). A file gone from its name, or whose name
// another file took, is said once in the batch's words for a changed source,
// has no output, stays listed and is counted in the closing box; one only
// touched, or written over in place, is the file listed and converts as it is.
TEST_F(BatchFixture, ASourceThatGoesOrIsReplacedWhileItWaitsIsSaidOnceAndCounted) {
  const std::string Out = Folder + "out", Other = Folder + "other.wav";
  const auto Tone = [](int64_t F, int C) { return Music(F, C, kRate); };
  const auto OtherTone = [](int64_t F, int C) { return Music(F + 777, 1 - C, kRate) / 2; };
  enum TThen { Gone, Converted, ConvertedOther };
  const struct TWaiting {
    const char* Name;
    std::string Command;  // "cmd:" a Windows command, else Linux shell commands; FILE and OTHER the files
    TThen Then;
  } Waiting[] = {
      {"deleted by cmd's del", "cmd:del FILE", Gone},
      {"renamed by cmd's ren", "cmd:ren FILE renamed.wav", Gone},
      {"another file moved to its name by cmd's move", "cmd:move /y OTHER FILE", Gone},
      {"deleted from outside", "rm FILE", Gone},
      {"another file moved to its name from outside", "mv OTHER FILE", Gone},
      {"touched from outside", "touch FILE", Converted},
      {"written over in place from outside", "cat OTHER > FILE", ConvertedOther},
  };
  const auto Named = [](const TWaiting& W, const std::string& File, const std::string& OtherFile) {
    std::string Command = W.Command;
    const bool Windows = Command.rfind("cmd:", 0) == 0;
    if (Windows) Command.erase(0, 4);
    for (const auto& [Key, Path] : {std::pair<std::string, std::string>{"FILE", File}, {"OTHER", OtherFile}})
      for (size_t At; (At = Command.find(Key)) != std::string::npos;)
        Command.replace(At, Key.size(), Windows ? "\"" + Path + "\"" : "'" + UnixPathOf(Path) + "'");
    return std::pair{Windows, Command};
  };
  // The rows three at a time, behind a first file that converts.
  for (size_t First = 0; First < std::size(Waiting); First += 3) {
    const size_t Rows = std::min<size_t>(3, std::size(Waiting) - First);
    std::vector<std::string> Inputs = {Folder + "first.wav"};
    for (size_t R = 0; R < Rows; ++R) Inputs.push_back(Folder + "wait" + std::to_string(First + R) + ".wav");
    for (const std::string& In : Inputs) MakeWav(In, kRate, 2, kFrames, Tone);
    NewForm();
    ConvertToWavIn(Out);
    Form->AddBatchFiles(Inputs);
    int Blocks = 0;
    Form->OnBlock = [&] {
      if (++Blocks != 2) return;
      for (size_t R = 0; R < Rows; ++R) {
        const TWaiting& W = Waiting[First + R];
        SCOPED_TRACE(W.Name);
        const std::string OtherFile = Folder + "other" + std::to_string(First + R) + ".wav";
        MakeWav(OtherFile, kRate, 2, kFrames, OtherTone);
        const auto [Windows, Command] = Named(W, Inputs[R + 1], OtherFile);
        if (Windows) {
          EXPECT_EQ(0, RunWindowsCommand(Command)) << Command;
        } else {
          const TLinuxRun Run = RunLinuxScript(Folder, Command);
          EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
        }
      }
    };
    const TModalResult Result = Finish(Form);
    Form->OnBlock = nullptr;
    EXPECT_GE(Blocks, 2);
    std::vector<std::string> Told, Left, Written = {"first.wav"};
    for (size_t R = 0; R < Rows; ++R) {
      const TWaiting& W = Waiting[First + R];
      if (W.Then == Gone) {
        Told.push_back("The file \"" + Inputs[R + 1] +
                       "\" was moved, deleted or replaced by another program since the conversion began: nothing of "
                       "it was converted, and no output was written for it.");
        Left.push_back(Inputs[R + 1]);
      } else {
        Written.push_back("wait" + std::to_string(First + R) + ".wav");
      }
    }
    if (!Left.empty())
      Told.push_back("Encoding finished. " + std::to_string(Left.size()) + " file(s) not been encoded.");
    EXPECT_EQ(Told, Form->Boxes);
    EXPECT_EQ(Left.empty() ? mrOk : mrCancel, Result);
    std::sort(Written.begin(), Written.end());
    std::vector<std::string> Found = FilesIn(Out);
    std::sort(Found.begin(), Found.end());
    EXPECT_EQ(Written, Found);
    EXPECT_EQ(Left, ListedFiles());
    for (size_t R = 0; R < Rows; ++R) {
      const TWaiting& W = Waiting[First + R];
      if (W.Then == Gone) continue;
      SCOPED_TRACE(W.Name);
      std::vector<float> Expected(size_t(kFrames) * 2);
      for (int64_t F = 0; F < kFrames; ++F)
        for (int C = 0; C < 2; ++C) Expected[size_t(F * 2 + C)] = W.Then == Converted ? Tone(F, C) : OtherTone(F, C);
      const std::vector<float> Got = ReadAudio(Out + "\\wait" + std::to_string(First + R) + ".wav").Samples;
      ASSERT_EQ(Expected.size(), Got.size());
      double Worst = 0;
      for (size_t I = 0; I < Got.size(); ++I) Worst = std::max(Worst, double(std::fabs(Got[I] - Expected[I])));
      EXPECT_LT(Worst, 1.5 / 32768);
    }
    for (const std::string& F : FilesIn(Out)) DeleteFileW(Utf8ToWide(Out + "\\" + F).c_str());
    RemoveDirectoryW(Utf8ToWide(Out).c_str());
  }
}

}  // namespace
