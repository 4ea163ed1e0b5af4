// The editor's save road (Save, Save As, Save Select Region As and Export
// Region(s) all end in SaveAudioFile) when the disk fills at any of its writes
// (the audio, the tags, the headers written at the end), or the folder goes
// before the file takes its name: the save fails with the system's reason and
// the file's name, leaves nothing of its own (its temporary file included), and
// a file it was to replace keeps what it held.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/disk/DiskFile.h"
#include "framework/Unicode.h"

namespace {

constexpr int kRate = 44100;

// A stereo tone, with tags, so that every format writes them.
TOwned<TAudioEditor2> TaggedTone(double seconds) {
  std::vector<float> s(size_t(kRate * seconds) * 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * float(std::sin(0.05 * double(i / 2) * (1 + i % 2)));
  TOwned<TAudioEditor2> e = EditorWith(s, 2, kRate);
  e->SetTitle("Title");
  e->SetArtist("Artist");
  e->SetComment("Comment");
  // A selection for the saves of the selection alone (Save Select Region As, Export Region(s)).
  e->SetSelectionActive(true);
  e->SetSelEnd(kRate / 3);
  e->SetSelStart(kRate / 10);
  return e;
}

struct TFormatCase {
  const char* Name;
  int Code;  // of SaveAudioFile
  void (*Set)(IAudioEditor2FileFormat&);
};

const TFormatCase kFormats[] = {
    {"16-bit.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(kRate, 2, 16); }},
    {"float.wav", 1, [](IAudioEditor2FileFormat& f) { f.SetWavFormat(kRate, 2, 32); }},
    {"cbr.mp3", 2, [](IAudioEditor2FileFormat& f) { f.SetMp3Cbr(kRate, 128, 2); }},
    {"vbr.mp3", 2,
     [](IAudioEditor2FileFormat& f) {
       static TLameSettings vbr;
       vbr.SetPreset(9);
       f.SetMp3Encoder(&vbr);
     }},
    {"q.ogg", 6, [](IAudioEditor2FileFormat& f) { f.SetOggFormat(kRate, 2, 0, 0, 0, 400); }},
    {"p.wma", 11, [](IAudioEditor2FileFormat& f) { f.SetWmaProfile(10); }},
};

// Fails the write of the file named Target that comes as number FailAt (from
// 0); counts every write of that file.
struct TFillingDisk {
  explicit TFillingDisk(std::string target, int failAt = -1) : Target(std::move(target)), FailAt(failAt) {
    SetWriteGate([this](const std::string& path, size_t) { return path != Target || Writes++ != FailAt; });
  }
  ~TFillingDisk() { SetWriteGate(nullptr); }
  std::string Target;
  int FailAt;
  int Writes = 0;
};

// Renames a folder away at the first progress of the save that writes into it.
struct TFolderRenamer {
  std::string From, To;
  bool Renamed = false;
  void Progress(TObject*, int) {
    if (!Renamed) Renamed = MoveFileW(Utf8ToWide(From).c_str(), Utf8ToWide(To).c_str()) != 0;
  }
};

}  // namespace

TEST(FullDisk, ASaveThatCannotWriteLeavesNothingAndReplacesNothing) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Name);
    TTempFolder dir;
    const std::string path = dir.File(f.Name);
    TOwned<TAudioEditor2> e = TaggedTone(0.5);
    f.Set(*e->GetFileFormat());
    int writes = 0;
    {
      TFillingDisk counted(path);
      e->SaveAudioFile(path, false, f.Code);
      writes = counted.Writes;
    }
    const TBytes whole = ReadBytes(path);
    ASSERT_GT(writes, 2);
    // Every write fails once, on a new file and on one the save replaces.
    for (int at = 0; at < writes; ++at) {
      const bool replacing = at % 2 == 1;
      SCOPED_TRACE((replacing ? "replacing, write " : "new, write ") + std::to_string(at));
      const TBytes before = {'o', 'l', 'd'};
      if (replacing) {
        WriteBytes(path, before);
        // Another program's file where the document was saved: told before it is saved over.
        e->TellFileChanges();
      } else {
        DeleteFileW(Utf8ToWide(path).c_str());
      }
      try {
        TFillingDisk full(path, at);
        // The writes of a selection's save are those of the whole as far as it reaches.
        e->SaveAudioFile(path, at % 4 == 2 && at < writes / 2, f.Code);
        ADD_FAILURE() << "saved on a full disk";
      } catch (const EAudioError& error) {
        EXPECT_EQ(uint32_t(ERROR_DISK_FULL), error.SystemError);
        EXPECT_NE(std::string::npos, std::string(error.what()).find("\"" + path + "\"")) << error.what();
      }
      EXPECT_EQ(replacing ? std::vector<std::string>{f.Name} : std::vector<std::string>{}, dir.List());
      if (replacing) {
        EXPECT_EQ(before, ReadBytes(path));
      }
    }
    // With room again, the same save writes the same file.
    DeleteFileW(Utf8ToWide(path).c_str());
    e->SaveAudioFile(path, false, f.Code);
    if (f.Code != 11) {  // WMA stamps its header with the time
      EXPECT_EQ(whole, ReadBytes(path));
    }
    DeleteFileW(Utf8ToWide(path).c_str());
  }
}

// The folder is renamed while the file is written (outside Windows nothing
// stops that): the file cannot take its name, the save says the path is not
// found, and the renamed folder holds nothing of it.
TEST(FullDisk, AFolderRenamedAwayDuringASaveKeepsNothingOfIt) {
  for (const TFormatCase& f : kFormats) {
    SCOPED_TRACE(f.Name);
    TTempFolder parent;
    const std::string folder = parent.File("out"), moved = parent.File("moved");
    ASSERT_TRUE(CreateDirectoryW(Utf8ToWide(folder).c_str(), nullptr));
    // Long enough to report its progress, which is where the folder goes.
    TOwned<TAudioEditor2> e = TaggedTone(5);
    f.Set(*e->GetFileFormat());
    TFolderRenamer renamer{folder, moved};
    e->OnBlockOperation = Bind(&renamer, &TFolderRenamer::Progress);
    try {
      e->SaveAudioFile(folder + "\\" + f.Name, false, f.Code);
      ADD_FAILURE() << "saved into a folder that had gone";
    } catch (const EAudioError& error) {
      EXPECT_EQ(uint32_t(ERROR_PATH_NOT_FOUND), error.SystemError) << error.what();
    }
    ASSERT_TRUE(renamer.Renamed);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Utf8ToWide(moved + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    std::vector<std::wstring> names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_TRUE(names.empty()) << WideToUtf8(names.empty() ? L"" : names[0]);
    RemoveDirectoryW(Utf8ToWide(moved).c_str());
  }
}
