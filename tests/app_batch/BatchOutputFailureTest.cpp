// The run when writing into its output folder fails under it (the folder
// renamed away, the disk full): one box for the file names the folder and the
// system's reason and asks whether to go on; Cancel, Escape and the box's close
// box stop the run as the run's own Cancel does. Nothing of a failed output
// stays, its temporary file included, and an output any write of which failed
// (its audio, its header, its tags, the rename into place) is never counted.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "engine/disk/DiskFile.h"
#include "framework/FileUtils.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListView.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/suite_bars/BarRealInput.h"

namespace {

std::string RefusedBox(const std::string& OutFolder, const std::string& Reason, const std::string& Input) {
  return "Sonvelt cannot write into the output folder \"" + OutFolder + "\": " + Reason + "\r\n\r\n\"" + Input +
         "\" was not converted, and nothing of it is left in that folder.\r\n\r\n"
         "Click OK to go on with the next file, or Cancel to stop the run.";
}

const char kEnd[] = "Encoding finished. %d file(s) not been encoded.";

std::string EndBox(int Failed) { return Format(kEnd, {Failed}); }

// A disk that fills: every write into a file of Folder fails but those into
// the files named in Room; or (FailAt) the write of that number, from 0; or
// (Bytes) any write past that many bytes written into the folder.
struct TFillingDisk {
  TFillingDisk(std::string Folder, std::vector<std::string> Room, int FailAt = -1, int64_t Bytes = -1)
      : Folder(std::move(Folder)), Room(std::move(Room)), FailAt(FailAt), Bytes(Bytes) {
    SetWriteGate([this](const std::string& Path, size_t Size) {
      if (Path.rfind(this->Folder, 0) != 0) return true;
      for (const std::string& Name : this->Room)
        if (ExtractFileName(Path) == Name) return true;
      if (this->Bytes >= 0) return (Written += int64_t(Size)) <= this->Bytes;
      return this->FailAt < 0 ? false : Writes++ != this->FailAt;
    });
  }
  ~TFillingDisk() { SetWriteGate(nullptr); }
  std::string Folder;
  std::vector<std::string> Room;
  int FailAt;
  int64_t Bytes;
  int Writes = 0;
  int64_t Written = 0;
};

class BatchOutputFixture : public BatchFixture {
protected:
  void SetUp() override {
    BatchFixture::SetUp();
    Out = Folder + "Out\\";
    ForceDirectories(Out);
    GlobalVarsRecord->BatchFileSaveFolderUseTheSame = false;
    GlobalVarsRecord->BatchFileSaveFolderpath = Out;
  }
  // Two-second mono WAV files of these names, listed in the window.
  void NewRun(const std::vector<std::string>& Names) {
    NewForm();
    for (const std::string& Name : Names) {
      if (!FileExists(Folder + Name))
        MakeWav(Folder + Name, 8000, 1, 16000, [](int64_t F, int C) { return Music(F, C, 8000); });
      Form->AddBatchFile(Folder + Name);
    }
  }
  std::vector<std::string> Listed(const std::vector<std::string>& Names) {
    std::vector<std::string> Paths;
    for (const std::string& Name : Names) Paths.push_back(Folder + Name);
    return Paths;
  }
  std::string Out;
};

}  // namespace

// The folder is renamed away while the second file is written, and the user
// stops at once, or goes on once and then stops: each file has its one box,
// none of them "Something wasn't as expected!", and the renamed folder holds
// the first output and nothing else. A disk that fills after the first file,
// gone on through: a box for each file, then the run's end.
TEST_F(BatchOutputFixture, AnOutputFolderLostDuringTheRunAsksOnceForEachFile) {
  const std::vector<std::string> Inputs = {"a.wav", "b.wav", "c.wav", "d.wav"};
  struct TCase {
    const char* Name;
    bool Renamed;  // else the disk fills
    std::vector<int> Answers;
    std::vector<std::string> Boxes, Left;
    int Page;
  } Cases[] = {
      {"renamed, stopped",
       true,
       {IDCANCEL},
       {RefusedBox(Out, "Path not found.", Folder + "b.wav")},
       {"c.wav", "d.wav", "b.wav"},
       2},
      {"renamed, gone on once",
       true,
       {IDOK, IDCANCEL},
       {RefusedBox(Out, "Path not found.", Folder + "b.wav"), RefusedBox(Out, "Path not found.", Folder + "c.wav")},
       {"d.wav", "b.wav", "c.wav"},
       2},
      {"full, gone on",
       false,
       {IDOK, IDOK, IDOK},
       {RefusedBox(Out, "Disk full.", Folder + "b.wav"), RefusedBox(Out, "Disk full.", Folder + "c.wav"),
        RefusedBox(Out, "Disk full.", Folder + "d.wav"), EndBox(3)},
       {"b.wav", "c.wav", "d.wav"},
       0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Moved = Folder + "Moved\\";
    NewRun(Inputs);
    Form->Answers = {C.Answers.begin(), C.Answers.end()};
    bool Renamed = false;
    Form->OnBlock = [&] {
      if (C.Renamed && !Renamed && Form->LabelFile->GetCaption().find("file 2 of 4") != std::string::npos)
        Renamed = MoveFileW(Utf8ToWide(Out).c_str(), Utf8ToWide(Moved).c_str()) != 0;
    };
    {
      std::optional<TFillingDisk> Disk;
      if (!C.Renamed) Disk.emplace(Out, std::vector<std::string>{"a.wav"});
      EXPECT_EQ(mrCancel, Finish(Form));
    }
    EXPECT_EQ(C.Renamed, Renamed);
    EXPECT_EQ(C.Boxes, Form->Boxes);
    EXPECT_EQ(Listed(C.Left), ListedFiles());
    EXPECT_EQ(C.Page, Form->PageControl->GetActivePageIndex());
    EXPECT_FALSE(Form->GroupBoxProcessing->GetVisible());
    const std::string Kept = C.Renamed ? Moved : Out;
    EXPECT_EQ(std::vector<std::string>{"a.wav"}, FilesIn(Kept));
    EXPECT_EQ(16000, ReadAudio(Kept + "a.wav").Frames);
    Free(Form);
    Form = nullptr;
    if (C.Renamed) {
      RemoveDirectoryW(Utf8ToWide(Out).c_str());
      ASSERT_TRUE(MoveFileW(Utf8ToWide(Moved).c_str(), Utf8ToWide(Out).c_str()));
    }
    DeleteFileW(Utf8ToWide(Out + "a.wav").c_str());
  }
}

// An input of each kind whose tags the output takes by a rewrite of its own
// (an MP3 and a WAV file): the disk fills at each write of its output in turn
// (the audio, the header written at the end, the tags). Each time the file is
// not converted, its box says why, and nothing of it is in the folder.
TEST_F(BatchOutputFixture, AnOutputIsConvertedOnlyWhenEveryWriteOfItWentThrough) {
  const TAudioTags Tags{"Song", "Singer", "Album", "a comment", 2001, 12};
  MakeCoded(Folder + "song.mp3", TCoded::Mp3, 44100, 2, 66150, 128, Tags);
  MakeWav(
      Folder + "tone.wav", 22050, 2, 33075, [](int64_t F, int C) { return Music(F, C, 22050); }, Tags);
  for (const std::string Name : {"song.mp3", "tone.wav"}) {
    SCOPED_TRACE(Name);
    int Writes = 0;
    {
      NewRun({Name});
      TFillingDisk Counted(Out, {}, 1 << 30);
      EXPECT_EQ(mrOk, Finish(Form));
      Writes = Counted.Writes;
      Free(Form);
      Form = nullptr;
    }
    EXPECT_EQ(Tags, ReadAudio(Out + Name).Tags);
    DeleteFileW(Utf8ToWide(Out + Name).c_str());
    ASSERT_GT(Writes, 4);
    for (int At = 0; At < Writes; ++At) {
      SCOPED_TRACE("write " + std::to_string(At) + " of " + std::to_string(Writes));
      NewRun({Name});
      Form->Answers = {IDOK};
      {
        const TFillingDisk Disk(Out, {}, At);
        EXPECT_EQ(mrCancel, Finish(Form));
      }
      EXPECT_EQ((std::vector<std::string>{RefusedBox(Out, "Disk full.", Folder + Name), EndBox(1)}), Form->Boxes);
      EXPECT_EQ(Listed({Name}), ListedFiles());
      EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
      Free(Form);
      Form = nullptr;
    }
  }
}

// A disk with room for each output once, and a little more: a file without
// tags converts there, a tagged one fails when its tags are written (they are
// written by a rewrite, which needs the room again) and leaves nothing.
TEST_F(BatchOutputFixture, ADiskWithRoomForTheAudioAloneTakesTheFilesWithoutTags) {
  const TAudioTags Tags{"Song", "Singer", "Album", "a comment", 2001, 12};
  MakeCoded(Folder + "song.mp3", TCoded::Mp3, 44100, 2, 132300, 192, Tags);
  MakeWav(Folder + "plain.wav", 44100, 2, 132300, [](int64_t F, int C) { return Music(F, C, 44100); });
  for (const std::string Name : {"plain.wav", "song.mp3"}) {
    SCOPED_TRACE(Name);
    NewRun({Name});
    EXPECT_EQ(mrOk, Finish(Form));
    const int64_t Size = FileSizeOf(Out + Name);
    DeleteFileW(Utf8ToWide(Out + Name).c_str());
    Free(Form);
    NewRun({Name});
    Form->Answers = {IDOK};
    {
      const TFillingDisk Disk(Out, {}, -1, Size + 1024);
      Finish(Form);
    }
    if (Name == "plain.wav") {
      EXPECT_TRUE(Form->Boxes.empty()) << Form->Boxes[0];
      EXPECT_EQ(Size, FileSizeOf(Out + Name));
    } else {
      EXPECT_EQ((std::vector<std::string>{RefusedBox(Out, "Disk full.", Folder + Name), EndBox(1)}), Form->Boxes);
      EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
    }
    Free(Form);
    Form = nullptr;
    DeleteFileW(Utf8ToWide(Out + Name).c_str());
  }
}

// The box on screen: wrapped inside the screen, and Escape or its close box stop
// the run as its Cancel does.
TEST_F(BatchOutputFixture, EscapeOrTheCloseBoxOnTheBoxStopsTheRun) {
  struct TWay {
    const char* Name;
    void (*Answer)(HWND Box);
  } Ways[] = {
      {"Escape", [](HWND) { Tap(VK_ESCAPE); }},
      {"the close box", [](HWND Box) { PostMessageW(Box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    NewRun({"a.wav", "b.wav"});
    Form->RealBoxes = true;
    TSystemDialogAnswers::Clear();
    RECT Box{}, Work{};
    TSystemDialogAnswers::AnswerBoxByKeys([&](HWND Wnd) {
      GetWindowRect(Wnd, &Box);
      SetForegroundWindow(Wnd);
      Way.Answer(Wnd);
    });
    {
      const TFillingDisk Disk(Out, {});
      EXPECT_EQ(mrCancel, Finish(Form));
    }
    EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
    EXPECT_EQ(std::vector<std::string>{RefusedBox(Out, "Disk full.", Folder + "a.wav")}, Form->Boxes);
    EXPECT_EQ(Listed({"b.wav", "a.wav"}), ListedFiles());
    EXPECT_EQ(std::vector<std::string>{}, FilesIn(Out));
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
    EXPECT_GE(Box.left, Work.left);
    EXPECT_LE(Box.right, Work.right);
    Free(Form);
    Form = nullptr;
  }
  TSystemDialogAnswers::Clear();
}

// The system's limit counts UTF-16 units, not the bytes of the name: a folder
// of Cyrillic names within it (twice as many bytes) takes the files, and one
// past it is refused with the count the system makes.
TEST_F(BatchOutputFixture, AFolderOfCyrillicNamesIsMeasuredInCharacters) {
  const int Base = static_cast<int>(Utf8ToWide(Folder).size());
  // Folder and names of Cyrillic letters, Length characters in all; no name
  // past the 255 bytes the disk under the system takes.
  auto Cyrillic = [&](int Length) {
    std::string Path = Folder;
    for (int I = Base; I < Length; ++I) Path += (I - Base) % 121 == 120 ? "\\" : "\xD0\xB4";
    return Path + "\\";
  };
  ASSERT_LE(Base + 120, 247);
  const std::string Within = Cyrillic(Base + 120), Past = Cyrillic(250);
  ASSERT_GT(ExcludeTrailingPathDelimiter(Within).size(), 247u);
  for (const std::string& Made : {Within, Past}) ASSERT_TRUE(ForceDirectories(Made));

  GlobalVarsRecord->BatchFileSaveFolderpath = Within;
  NewRun({"a.wav"});
  EXPECT_EQ(mrOk, Finish(Form));
  EXPECT_EQ(std::vector<std::string>{}, Form->Boxes);
  EXPECT_EQ(std::vector<std::string>{"a.wav"}, FilesIn(Within));
  Free(Form);
  Form = nullptr;

  GlobalVarsRecord->BatchFileSaveFolderpath = Past;
  NewRun({"a.wav"});
  EXPECT_EQ(mrCancel, Finish(Form));
  EXPECT_EQ(
      std::vector<std::string>{"No file was converted: Sonvelt cannot write into the output folder.\r\n\r\n\"" + Past +
                               "\": the path is too long for the system: it has 250 characters, and a folder's "
                               "path may have at most 247.\r\n\r\nChoose a folder you can write to, then click "
                               "Finish again."},
      Form->Boxes);
  EXPECT_EQ(std::vector<std::string>{}, FilesIn(Past));
}

// An output folder the system cannot use is refused before the run, saying why:
// a path longer than the system takes (this one has 403 characters, which
// Wine would write into) or a file where the folder should be. The box keeps
// inside the screen, its long path broken into lines.
TEST_F(BatchOutputFixture, AnOutputFolderTheSystemCannotUseIsRefusedInABoxInsideTheScreen) {
  std::string Long = Folder;
  while (Long.size() < 404) Long += std::string(std::min<size_t>(60, 404 - Long.size() - 1), 'x') + "\\";
  ASSERT_TRUE(ForceDirectories(Long));
  const std::string Shown = ExcludeTrailingPathDelimiter(Long);
  ASSERT_EQ(403u, Shown.size());
  MakeWav(Folder + "file", 8000, 1, 10, [](int64_t, int) { return 0.0f; });
  struct TCase {
    std::string Setting, Refusal;
  } Cases[] = {
      {Long, "\"" + Long +
                 "\": the path is too long for the system: it has 403 characters, and a folder's path may "
                 "have at most 247."},
      {Folder + "file", "\"" + Folder + "file\\\": this is a file, not a folder."},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Setting);
    GlobalVarsRecord->BatchFileSaveFolderpath = C.Setting;
    NewRun({"a.wav"});
    Form->RealBoxes = true;
    TSystemDialogAnswers::Clear();
    RECT Box{};
    TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND Wnd) { GetWindowRect(Wnd, &Box); });
    EXPECT_EQ(mrCancel, Finish(Form));
    const std::string Said = "No file was converted: Sonvelt cannot write into the output folder.\r\n\r\n" + C.Refusal +
                             "\r\n\r\nChoose a folder you can write to, then click Finish again.";
    EXPECT_EQ(std::vector<std::string>{Said}, Form->Boxes);
    ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
    auto Unbroken = [](std::string Text) { return StringReplace(Text, "\r\n", "", {rfReplaceAll}); };
    EXPECT_EQ(Unbroken(Said), Unbroken(TSystemDialogAnswers::Boxes()[0].Text));
    RECT Work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
    EXPECT_GE(Box.left, Work.left);
    EXPECT_LE(Box.right, Work.right);
    EXPECT_GE(Box.top, Work.top);
    EXPECT_LE(Box.bottom, Work.bottom);
    EXPECT_EQ(Listed({"a.wav"}), ListedFiles());
    Free(Form);
    Form = nullptr;
  }
  TSystemDialogAnswers::Clear();
}
