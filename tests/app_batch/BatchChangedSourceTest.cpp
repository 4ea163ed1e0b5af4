// A source the batch reads while another program changes it: Windows programs
// cannot write it while it is read; a change from outside (which no sharing
// stops) is found, said in the editor's words, and the file has no output
// and counts as not converted. Once the run is done the sources are free.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/dialogs/BatchItems.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/support/LinuxTool.h"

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
      EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), Refused);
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

}  // namespace
