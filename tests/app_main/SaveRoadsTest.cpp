// The file roads as a user at the keyboard meets them. No save road writes over a
// file that exists when the user accepts every offer with Enter, and picking a
// file by hand that the document does not hold, or that an open document holds,
// asks first, saying what will replace it, No the default. A name with a dot in
// its base ("take.v2") keeps it and takes the type chosen in the save dialog.
// Several names typed into the Open dialog open each file. A document whose file
// another save replaced is in no file; the offered name is free under every type
// the save dialog lists; Export Region(s) asks before it replaces files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/TimeText.h"
#include "app/dialogs/EditID3Form.h"
#include "engine/devices/AudioOutput.h"
#include "engine/document/AudioEditorMarkers.h"
#include "framework/Dialogs.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"
#include "suite/bars/BarItems.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/app_main/KeyboardUser.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/LinuxTool.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowsCommand.h"

namespace {

// Sonvelt started on a file with every question and dialog shown for real,
// answered by the keyboard user.
class SaveRoads : public MainFixture {
protected:
  void TearDown() override {
    TKeyboardUser::Stop();
    MainFixture::TearDown();
  }

  void Write(const std::string& Path, const std::string& Bytes) {
    std::ofstream Out(Utf8ToWide(Path).c_str(), std::ios::binary);
    Out << Bytes;
  }

  // Starts Sonvelt on Path as its command line does; Boxes is the number of boxes
  // the opening shows (each answered with Enter). Returns the window left open.
  TChildForm* StartOn(const std::string& Path, size_t Boxes) {
    if (Main) FreeMain();
    TKeyboardUser::Start();
    StartMain({Path});
    Main->RealQuestions = true;
    Main->RealSaveDialog = true;
    Main->RealFormatDialogs = true;
    EXPECT_TRUE(PumpUntil(
        [&] { return Main->GetMDIChildCount() == 1 && TKeyboardUser::Steps.size() == Boxes && TKeyboardUser::Idle(); },
        10000));
    if (TKeyboardUser::Steps.size() != Boxes || Main->GetMDIChildCount() != 1) return nullptr;
    for (const auto& S : TKeyboardUser::Steps) {
      EXPECT_EQ("box", S.Kind);
      EXPECT_FALSE(S.Text.empty());
    }
    TKeyboardUser::Steps.clear();
    return Main->ActiveDocument();
  }

  // Runs Walk, then pumps until the keyboard user has answered every window that came.
  void WalkAndSettle(const std::function<void()>& Walk) {
    Walk();
    EXPECT_TRUE(PumpUntil([] { return TKeyboardUser::Idle(); }, 15000));
    Pump();
    EXPECT_TRUE(PumpUntil([] { return TKeyboardUser::Idle(); }, 15000));
  }
};

class SelectionSave : public SaveRoads {};
class OpenDialogNames : public SaveRoads {};
class DottedName : public SaveRoads {};
class ReplacedFile : public SaveRoads {};
class OfferedName : public SaveRoads {};
class RegionExport : public SaveRoads {};
class ChangedFile : public SaveRoads {};
class BytesAfterWav : public SaveRoads {};

// The window list's entries, in order.
std::vector<std::string> WindowEntries(TMainForm* Main) {
  std::vector<std::string> Entries;
  TStringList* Items = Main->dxBarListWindows->GetItems();
  for (int I = 0; I < Items->GetCount(); ++I) Entries.push_back(Items->GetStrings(I));
  return Entries;
}

// The samples of a WAV file's data chunk; empty when there is none.
std::string DataChunk(const std::string& Bytes) {
  for (size_t At = 12; At + 8 <= Bytes.size();) {
    const uint32_t Size = uint8_t(Bytes[At + 4]) | uint8_t(Bytes[At + 5]) << 8 | uint8_t(Bytes[At + 6]) << 16 |
                          uint32_t(uint8_t(Bytes[At + 7])) << 24;
    if (Bytes.compare(At, 4, "data") == 0) return Bytes.substr(At + 8, Size);
    At += 8 + Size + (Size & 1);
  }
  return {};
}

}  // namespace

// Save Select Region As on a saved 6 s document, 1.000-2.000 s selected. Enter at
// every step writes the selection to a free name beside the file and leaves the
// document's own file and every other file as they were. The document's own file,
// or another open document's, typed by hand: after the dialog's replace question
// Sonvelt asks, No the default; Yes writes the selection there, and that document
// then counts as changed, so closing it asks (also after an edit and its undo).
TEST_F(SelectionSave, SaveSelectRegionAsWritesOverNoOpenDocumentsFileUnasked) {
  const std::string Path = Folder + "take.wav", OtherPath = Folder + "other.wav", Taken = Folder + "take(1).wav";
  WriteTestWav(Path, 8000, 1, 48000);
  const std::string Original = FileBytes(Path), Region = DataChunk(Original).substr(8000 * 2, 8000 * 2);
  ASSERT_EQ(16000u, Region.size());
  const std::string Closing = "Do you want to save the changes you made to";
  struct TRow {
    const char* Name;
    bool TypeOther;  // the other open document's file typed by hand
    bool TypeOwn;    // the document's own file typed by hand
    bool Yes;        // Y to Sonvelt's question, else Enter (No)
    std::vector<std::string> Steps;
  };
  const TRow Rows[] = {
      {"Enter at every step", false, false, false, {"file", "TWaveFormatForm"}},
      {"own file typed, Enter", false, true, false, {"file", "box"}},
      {"own file typed, Yes", false, true, true, {"file", "box", "TWaveFormatForm"}},
      {"other document's file typed, Enter", true, false, false, {"file", "box"}},
      {"other document's file typed, Yes", true, false, true, {"file", "box", "TWaveFormatForm"}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    Write(Path, Original);
    WriteTestWav(OtherPath, 8000, 1, 8000);
    const std::string OtherBytes = FileBytes(OtherPath);
    Write(Taken, "earlier work");
    TChildForm* Other = StartOn(OtherPath, 0);
    ASSERT_NE(nullptr, Other);
    Main->OpenDocument(Path);
    TChildForm* Doc = Main->ActiveDocument();
    ASSERT_NE(Other, Doc);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(8000);
    E->SetSelEnd(16000);
    Main->SaveProposals.clear();
    TKeyboardUser::TypeInFileDialog = Row.TypeOwn ? Path : Row.TypeOther ? OtherPath : "";
    TKeyboardUser::KeyFor = [&](const TKeyboardUser::TStep& S) -> WORD {
      const bool Ours = S.Text.find("is this document's own file") != std::string::npos ||
                        S.Text.find("is the file of a document open") != std::string::npos;
      return Row.Yes && Ours ? 'Y' : VK_RETURN;
    };
    // Each box's title: Sonvelt's own, never the system's "Error".
    std::vector<std::string> Titles;
    TKeyboardUser::Before = [&Titles](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Text.find("is this document's own file") != std::string::npos) SaveScreenshot("selection-over-own-file");
      wchar_t Title[256] = {};
      GetWindowTextW(W, Title, 256);
      if (S.Kind == "box") Titles.push_back(WideToUtf8(Title));
    };
    WalkAndSettle([&] { Main->ActionSaveSelectExecute(nullptr); });
    EXPECT_EQ(Row.Steps, TKeyboardUser::Kinds());
    EXPECT_EQ(std::vector<std::string>{Folder + "take(2)"}, Main->SaveProposals);
    const bool Typed = Row.TypeOwn || Row.TypeOther;
    if (Typed && TKeyboardUser::Steps.size() >= 2) {
      // One question, which says what the file holds.
      EXPECT_EQ(std::vector<std::string>{Application->GetTitle()}, Titles);
      EXPECT_EQ(Row.TypeOwn
                    ? "\"" + Path +
                          "\" is this document's own file. Saving the selection replaces "
                          "everything in it with 0:00:01.000 of audio (the selection): the rest of the document "
                          "is then in no file until you save it whole.\r\n\r\nDo you want to replace it?"
                    : "\"" + OtherPath +
                          "\" is the file of a document open in Sonvelt. Saving replaces "
                          "everything in it with 0:00:01.000 of audio (the selection): that document is then in "
                          "no file until you save it.\r\n\r\nDo you want to replace it?",
                TKeyboardUser::Steps[1].Text);
    }
    // Where the selection went, and what every other file still holds.
    const std::string Written = Row.Yes ? (Row.TypeOwn ? Path : OtherPath) : !Typed ? Folder + "take(2).wav" : "";
    if (!Written.empty()) {
      EXPECT_EQ(Region, DataChunk(FileBytes(Written)));
    }
    if (Written != Path) {
      EXPECT_EQ(Original, FileBytes(Path));
    }
    if (Written != OtherPath) {
      EXPECT_EQ(OtherBytes, FileBytes(OtherPath));
    }
    EXPECT_EQ("earlier work", FileBytes(Taken));
    EXPECT_EQ(!Typed, FileExists(Folder + "take(2).wav"));
    // The document shows all it held; only the one whose file was written over counts as changed.
    EXPECT_EQ(48000, E->GetLength());
    EXPECT_EQ(Row.Yes && Row.TypeOwn, Doc->IsModified());
    EXPECT_EQ(Row.Yes && Row.TypeOther, Other->IsModified());
    TChildForm* Lost = Row.Yes ? (Row.TypeOwn ? Doc : Other) : nullptr;
    if (Lost) {
      // An edit and its undo do not bring back a file that holds the document.
      Lost->Show();
      Pump();
      Main->ActionReverseExecute(nullptr);
      Main->ActionUndoExecute(nullptr);
      EXPECT_TRUE(Lost->IsModified());
    }

    // Ctrl+F4 on each: the one whose file was written over asks (Escape keeps it),
    // the other closes without a word.
    for (TChildForm* Target : {Doc, Other}) {
      TKeyboardUser::Steps.clear();
      TKeyboardUser::TypeInFileDialog.clear();
      TKeyboardUser::KeyFor = [](const TKeyboardUser::TStep&) -> WORD { return VK_ESCAPE; };
      Target->Show();
      Pump();
      const int Before = Main->GetMDIChildCount();
      WalkAndSettle([&] {
        SetForegroundWindow(Main->GetHandle());
        PressKeys({VK_CONTROL}, VK_F4);
      });
      if (Target == Lost) {
        ASSERT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds());
        EXPECT_EQ(0u, TKeyboardUser::Steps[0].Text.find(Closing)) << TKeyboardUser::Steps[0].Text;
        EXPECT_EQ(Before, Main->GetMDIChildCount());
      } else {
        EXPECT_TRUE(TKeyboardUser::Steps.empty());
        EXPECT_EQ(Before - 1, Main->GetMDIChildCount());
      }
    }
    DeleteFileW(Utf8ToWide(Folder + "take(2).wav").c_str());
  }
}

// "take.v2.wav" open with 2,000 of its 8,000 frames deleted (or an untitled copy
// of 6,000 of them, for the roads that name only an untitled document), on each
// road. What is written (by the WAV or MP3 writer), under which name, whether the
// document is then saved and named after it, and what the boxes say.
TEST_F(DottedName, ANameWithADotInItsBaseTakesTheTypeChosenInTheDialog) {
  const std::string Path = Folder + "take.v2.wav", Other = Folder + "other.v2.wav";
  ForceDirectories(Folder + "export");
  const auto CtrlS = [](TMainForm* M) {
    SetForegroundWindow(M->GetHandle());
    PressKeys({VK_CONTROL}, 'S');
  };
  const auto SaveAs = [](TMainForm* M) { M->ActionSaveAsExecute(nullptr); };
  const auto SaveSelection = [](TMainForm* M) { M->ActionSaveSelectExecute(nullptr); };
  struct TRow {
    const char* Name;
    bool Untitled;  // Copy To New of the last 6,000 frames, in place of take.v2.wav's edit
    std::function<void(TMainForm*)> Walk;
    std::string Typed;  // empty: the dialog's offer
    bool NextType;      // the type after WAV (MP3) chosen in the dialog by the arrow key
    bool Yes;           // Y to Sonvelt's question, else Enter
    std::vector<std::string> Steps;
    std::string Written;  // empty: nothing
    int64_t DataBytes;    // of a WAV written; 0 for an MP3
    bool Selection;       // only the selection is written: the document keeps its name and state
    std::string Box;      // the start of Sonvelt's own box, after the save question of a close
    bool Closed;          // the document's window is gone
  };
  const TRow Rows[] = {
      {"Save As, the offer", false, SaveAs, "", false, false, {"file", "TWaveFormatForm"}, Path, 12000},
      {"Save As, typed, MP3 chosen",
       false,
       SaveAs,
       "take.v2",
       true,
       false,
       {"file", "TMp3FormatForm"},
       Folder + "take.v2.mp3",
       0},
      {"Save As, typed with a type not written",
       false,
       SaveAs,
       "take.mp2",
       false,
       false,
       {"file", "box"},
       "",
       0,
       false,
       "\"" + Folder + "take.mp2\" cannot be saved: Sonvelt saves WAV, MP3, OGG and WMA files"},
      {"Save As over a file of the whole name, Enter",
       false,
       SaveAs,
       "other.v2",
       false,
       false,
       {"file", "box"},
       "",
       0,
       false,
       "\"" + Other + "\" already exists."},
      {"Save As over a file of the whole name, Yes",
       false,
       SaveAs,
       "other.v2",
       false,
       true,
       {"file", "box", "TWaveFormatForm"},
       Other,
       12000,
       false,
       "\"" + Other + "\" already exists."},
      {"Save Select Region As, the offer",
       false,
       SaveSelection,
       "",
       false,
       false,
       {"file", "TWaveFormatForm"},
       Folder + "take.v2(1).wav",
       4000,
       true},
      {"Save Select Region As, typed",
       false,
       SaveSelection,
       "part.v2",
       false,
       false,
       {"file", "TWaveFormatForm"},
       Folder + "part.v2.wav",
       4000,
       true},
      {"Ctrl+S on an untitled document, typed",
       true,
       CtrlS,
       "new.v2",
       false,
       false,
       {"file", "TWaveFormatForm"},
       Folder + "new.v2.wav",
       12000},
      {"Close File's question on an untitled document, typed",
       true,
       [](TMainForm* M) { M->ActionCloseFileExecute(nullptr); },
       "closed.v2",
       false,
       false,
       {"box", "file", "TWaveFormatForm"},
       Folder + "closed.v2.wav",
       12000,
       false,
       "",
       true},
      {"Export Region(s) of a region named take.v2",
       false,
       [&](TMainForm* M) {
         GlobalVarsRecord->ExportFolder = Folder + "export\\";
         GlobalVarsRecord->ExportFormat = 0;
         IAudioEditor2Markers* Markers = M->ActiveEditor()->GetMarkers();
         Markers->AddMarker(1000, 2000, "take.v2", "Region");
         M->AddRegionListItem(Markers);
         TListView* List = RegionFormInstance->GetList();
         List->ClearSelection();
         List->GetItems()->GetItem(List->GetItems()->GetCount() - 1)->SetSelected(true);
         RegionFormInstance->ActionExportExecute(nullptr);
       },
       "",
       false,
       false,
       {"TExportRegionForm"},
       Folder + "export\\take.v2.wav",
       4000,
       true},
      {"Exit's question on an untitled document, typed, MP3 chosen",
       true,
       [](TMainForm* M) { EXPECT_TRUE(M->CloseQuery()); },
       "exit.v2",
       true,
       false,
       {"box", "file", "TMp3FormatForm"},
       Folder + "exit.v2.mp3",
       0},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteTestWav(Path, 8000, 1, 8000);
    WriteTestWav(Other, 8000, 1, 100);
    const std::string PathBytes = FileBytes(Path), OtherBytes = FileBytes(Other);
    TChildForm* Doc = StartOn(Path, 0);
    ASSERT_NE(nullptr, Doc);
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(Row.Untitled ? 2000 : 0);
    E->SetSelEnd(Row.Untitled ? 8000 : 2000);
    if (Row.Untitled) {
      Main->ActionCopyToNewExecute(nullptr);
      Doc = Main->ActiveDocument();
      ASSERT_TRUE(Doc->Untitled);
      E = Doc->AudioEditor;
    } else {
      Main->ActionDeleteExecute(nullptr);
    }
    const std::string DocName = Doc->FileName;
    ASSERT_EQ(6000, E->GetLength());
    ASSERT_TRUE(Doc->IsModified());
    E->SetSelectionActive(true);
    E->SetSelStart(1000);
    E->SetSelEnd(3000);
    const bool Asked = Row.Steps.front() == "box";  // the save question of a close comes first

    TKeyboardUser::TypeInFileDialog = Row.Typed;
    TKeyboardUser::Before = [&Row](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Kind != "file" || !Row.NextType) return;
      SetForegroundWindow(W);
      SetFocus(GetDlgItem(W, 0x470));  // "Files of type"
      Tap(VK_DOWN);
    };
    TKeyboardUser::KeyFor = [&Row](const TKeyboardUser::TStep& S) -> WORD {
      return Row.Yes && S.Text.find("already exists") != std::string::npos ? 'Y' : VK_RETURN;
    };
    WalkAndSettle([&] { Row.Walk(Main); });

    EXPECT_EQ(Row.Steps, TKeyboardUser::Kinds());
    for (size_t I = Asked ? 1 : 0; I < TKeyboardUser::Steps.size(); ++I)
      if (TKeyboardUser::Steps[I].Kind == "box") {
        EXPECT_FALSE(Row.Box.empty()) << TKeyboardUser::Steps[I].Text;
        EXPECT_EQ(0u, TKeyboardUser::Steps[I].Text.find(Row.Box)) << TKeyboardUser::Steps[I].Text;
      }
    if (!Row.Written.empty()) {
      TWavHeader H;
      EXPECT_EQ(Row.DataBytes ? Row.DataBytes : -1, ReadWavHeader(Row.Written, H) ? int64_t(H.DataBytes) : -1)
          << Row.Written;
      EXPECT_FALSE(FileBytes(Row.Written).empty());
    }
    // No file other than the one named is made or touched.
    EXPECT_EQ(FileExists(Folder + "take.v2"), false);
    for (const char* Name : {"take.mp2", "take.v2.mp3", "take.v2(1).wav", "part.v2.wav", "new.v2.wav", "closed.v2.wav",
                             "exit.v2.mp3", "export\\take.v2.wav"})
      EXPECT_EQ(Row.Written == Folder + Name, FileExists(Folder + Name)) << Name;
    if (Row.Written != Path) {
      EXPECT_TRUE(PathBytes == FileBytes(Path)) << "take.v2.wav changed";
    }
    if (Row.Written != Other) {
      EXPECT_TRUE(OtherBytes == FileBytes(Other)) << "other.v2.wav changed";
    }
    if (Row.Closed) {
      EXPECT_EQ(1, Main->GetMDIChildCount());
    } else {
      // Saved whole, the document is that file; otherwise it stays as it was.
      const bool Whole = !Row.Written.empty() && !Row.Selection;
      EXPECT_EQ(Whole ? Row.Written : DocName, Doc->FileName);
      EXPECT_EQ(!Whole, Doc->IsModified());
    }
    for (const char* Name : {"take.v2.mp3", "take.v2(1).wav", "part.v2.wav", "new.v2.wav", "closed.v2.wav",
                             "exit.v2.mp3", "export\\take.v2.wav"})
      DeleteFileW(Utf8ToWide(Folder + Name).c_str());
  }
}

// Several names typed into the Open dialog's name field: each file named opens in
// its own window, in the order typed. A name that is no file gets no window: the
// dialog itself says so and stays (Escape then leaves it with nothing opened).
TEST_F(OpenDialogNames, EachFileTypedOpensAndANameThatIsNoFileGetsNoWindow) {
  WriteTestWav(Folder + "a.wav", 8000, 1, 800);
  WriteTestWav(Folder + "b.wav", 8000, 1, 1600);
  struct TRow {
    const char* Typed;
    std::vector<std::string> Windows;
    std::vector<std::string> Steps;
  };
  const TRow Rows[] = {
      {"\"a.wav\" \"b.wav\"", {"a.wav", "b.wav"}, {"file"}},
      {"\"b.wav\" \"gone.wav\" \"a.wav\"", {}, {"file", "box", "file"}},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Typed);
    if (Main) FreeMain();
    TKeyboardUser::Start();
    StartMain();
    Main->RealOpenDialog = true;
    Main->RealQuestions = true;
    GlobalVarsRecord->LastOpenDir = Folder;
    // The dialog back after its own box is left with Escape.
    TKeyboardUser::KeyFor = [](const TKeyboardUser::TStep&) -> WORD {
      return TKeyboardUser::Steps.size() == 3 ? VK_ESCAPE : VK_RETURN;
    };
    TKeyboardUser::TypeInFileDialog = Row.Typed;
    WalkAndSettle([&] {
      SetForegroundWindow(Main->GetHandle());
      PressKeys({VK_CONTROL}, 'O');
    });
    ASSERT_TRUE(
        PumpUntil([&] { return TKeyboardUser::Idle() && TKeyboardUser::Steps.size() >= Row.Steps.size(); }, 10000));
    EXPECT_EQ(Row.Steps, TKeyboardUser::Kinds());
    if (Row.Steps.size() > 1) {
      EXPECT_NE(std::string::npos, TKeyboardUser::Steps[1].Text.find("gone.wav")) << TKeyboardUser::Steps[1].Text;
    }
    // In the order they were made, which the document numbers keep.
    std::vector<std::pair<int, std::string>> Made;
    for (int I = 0; I < Main->GetMDIChildCount(); ++I) {
      auto* Doc = static_cast<TChildForm*>(Main->GetMDIChildren(I));
      Made.push_back({static_cast<int>(Doc->GetTag()), ExtractFileName(Doc->FileName)});
    }
    std::sort(Made.begin(), Made.end());
    std::vector<std::string> Windows;
    for (const auto& M : Made) Windows.push_back(M.second);
    EXPECT_EQ(Row.Windows, Windows);
    if (!Row.Windows.empty()) {
      ASSERT_NE(nullptr, Main->ActiveDocument());
      EXPECT_EQ(Folder + Row.Windows.back(), Main->ActiveDocument()->FileName);
    }
  }
}

// A command that takes one file (Mix File) with two names typed: a box says to
// choose one, and the document stays as it was.
TEST_F(OpenDialogNames, ACommandThatTakesOneFileRefusesSeveralNames) {
  WriteTestWav(Folder + "a.wav", 8000, 1, 800);
  WriteTestWav(Folder + "b.wav", 8000, 1, 1600);
  TChildForm* Doc = StartOn(Folder + "a.wav", 0);
  ASSERT_NE(nullptr, Doc);
  Main->RealOpenDialog = true;
  GlobalVarsRecord->LastOpenDir = Folder;
  const int Before = DocSample(Doc->AudioEditor, 400);
  TKeyboardUser::TypeInFileDialog = "\"a.wav\" \"b.wav\"";
  WalkAndSettle([&] { Main->ActionMixFileExecute(nullptr); });
  ASSERT_EQ((std::vector<std::string>{"file", "box"}), TKeyboardUser::Kinds());
  EXPECT_EQ("Several files were named: choose one file here.", TKeyboardUser::Steps[1].Text);
  EXPECT_EQ(800, Doc->AudioEditor->GetLength());
  EXPECT_EQ(Before, DocSample(Doc->AudioEditor, 400));
  EXPECT_FALSE(Doc->IsModified());
}

// A name the open dialog returns for a file that is not there (gone since it was
// chosen) gets no window, only a box that names it.
TEST_F(OpenDialogNames, AFileThatIsNotThereGetsNoWindow) {
  StartMain();
  Main->OpenNames = {Folder + "gone.wav"};
  Main->ActionOpenFileExecute(nullptr);
  EXPECT_EQ(std::vector<std::string>{Folder + "gone.wav was not found."}, Main->Questions);
  EXPECT_EQ(0, Main->GetMDIChildCount());
}

// A whole WAV file (1 s at 8 kHz, mono) followed by other bytes: 64 KB of
// zeros and then 4 KB of noise, as a larger file leaves behind a shorter one
// written over it. Its RIFF size and data size agree: its audio is what they
// say, as sox and ffprobe read it, and nothing is said, whether it is opened
// (Ctrl+O) or inserted (Insert File at the start of a document of 800 frames).
// The same file whose writer stopped before it set its sizes (a RIFF size of a
// header alone and a data size of a quarter of its audio): all of its audio is
// read, and a box says so.
TEST_F(BytesAfterWav, TheAudioEndsWhereAgreeingSizesSayAndGoesOnWhereTheyDisagree) {
  if (!HasLinuxProgram(Folder, "soxi") || !HasLinuxProgram(Folder, "ffprobe"))
    FAIL() << "sox or ffprobe is missing (the set-up installs them)";
  const std::string Whole = Folder + "whole.wav";
  auto Tone = [](int Frame, int) { return int(12000 * std::sin(Frame * 0.0345)) | 1; };
  WriteSampleWav(Whole, 8000, 1, 8000, Tone);
  const std::string WholeBytes = FileBytes(Whole);
  std::string Left = WholeBytes + std::string(65536, '\0');
  uint32_t Seed = 157;
  for (int I = 0; I < 4096; ++I) Left += char((Seed = Seed * 1103515245u + 12345u) >> 24);
  std::string Unsized = WholeBytes;
  for (auto [At, Value] : {std::pair<size_t, uint32_t>{4, 36}, {40, 4000}})
    for (int I = 0; I < 4; ++I) Unsized[At + size_t(I)] = char(Value >> (8 * I));
  struct TRow {
    const char* Name;
    std::string Bytes;
    const char* Box;  // the start of what the box says after "The file "<path>" "; none when empty
  };
  const TRow Rows[] = {
      {"left.wav", Left, ""},
      {"unsized.wav", Unsized,
       "holds more audio than its header gives: its header gives 4000 bytes of audio data, but 16000 are there."},
  };
  // The frames sox and ffprobe find in a file.
  auto FramesBy = [&](const std::string& Path) {
    const TLinuxRun Run = RunLinuxScript(Folder, "soxi -s '" + UnixPathOf(Path) +
                                                     "'; ffprobe -v error -show_entries stream=duration_ts -of "
                                                     "csv=p=0 '" +
                                                     UnixPathOf(Path) + "'");
    EXPECT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
    return Run.Output;
  };
  EXPECT_EQ("8000\n8000\n", FramesBy(Whole));
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const std::string Path = Folder + Row.Name;
    Write(Path, Row.Bytes);
    if (!*Row.Box) {
      EXPECT_EQ("8000\n8000\n", FramesBy(Path));
    }
    const std::vector<std::string> Said =
        *Row.Box ? std::vector<std::string>{"file", "box"} : std::vector<std::string>{"file"};
    auto ExpectTold = [&](const std::string& Then) {
      ASSERT_EQ(Said, TKeyboardUser::Kinds());
      if (*Row.Box) {
        EXPECT_EQ("The file \"" + Path + "\" " + Row.Box + Then, TKeyboardUser::Steps[1].Text);
      }
    };

    TChildForm* Doc = StartOn(Whole, 0);
    ASSERT_NE(nullptr, Doc);
    Main->RealOpenDialog = true;
    GlobalVarsRecord->LastOpenDir = Folder;
    TKeyboardUser::TypeInFileDialog = Row.Name;
    WalkAndSettle([&] {
      SetForegroundWindow(Main->GetHandle());
      PressKeys({VK_CONTROL}, 'O');
    });
    ExpectTold(" The audio that is there has been opened.");
    ASSERT_EQ(2, Main->GetMDIChildCount());
    TAudioEditor2* Opened = Main->ActiveDocument()->AudioEditor;
    EXPECT_EQ(Path, Main->ActiveDocument()->FileName);
    EXPECT_EQ(8000, Opened->GetLength());
    for (int Frame : {0, 1, 3999, 7998, 7999}) EXPECT_EQ(Tone(Frame, 0), DocSample(Opened, Frame)) << Frame;

    WriteTestWav(Folder + "into.wav", 8000, 1, 800);
    Doc = StartOn(Folder + "into.wav", 0);
    ASSERT_NE(nullptr, Doc);
    Main->RealOpenDialog = true;
    GlobalVarsRecord->LastOpenDir = Folder;
    TKeyboardUser::TypeInFileDialog = Row.Name;
    WalkAndSettle([&] { Main->ActionInsertFileBeginExecute(nullptr); });
    ExpectTold(" The audio that is there has been inserted.");
    TAudioEditor2* E = Doc->AudioEditor;
    EXPECT_EQ(8800, E->GetLength());
    for (int Frame : {0, 1, 3999, 7998, 7999}) EXPECT_EQ(Tone(Frame, 0), DocSample(E, Frame)) << Frame;
    EXPECT_EQ(FixtureSample(0, 0), DocSample(E, 8000));
    EXPECT_EQ(FixtureSample(799, 0), DocSample(E, 8799));
  }
}

// Two names typed into the save dialog: a box says a document is saved under one
// name, and nothing is written under either.
TEST_F(OpenDialogNames, TwoNamesTypedInTheSaveDialogWriteNothing) {
  WriteTestWav(Folder + "a.wav", 8000, 1, 800);
  WriteTestWav(Folder + "x.wav", 8000, 1, 80);
  const std::string XBytes = FileBytes(Folder + "x.wav");
  TChildForm* Doc = StartOn(Folder + "a.wav", 0);
  ASSERT_NE(nullptr, Doc);
  TKeyboardUser::TypeInFileDialog = "\"x.wav\" \"y.wav\"";
  WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
  // The system returns the list without its replace question, though x.wav exists.
  ASSERT_EQ((std::vector<std::string>{"file", "box"}), TKeyboardUser::Kinds());
  EXPECT_EQ("Several file names were typed: a document is saved under one name.", TKeyboardUser::Steps[1].Text);
  EXPECT_EQ(XBytes, FileBytes(Folder + "x.wav"));
  EXPECT_FALSE(FileExists(Folder + "y.wav"));
  EXPECT_EQ(Folder + "a.wav", Doc->FileName);
}

// y.wav (5 s) and x.wav (3 s) open, 1 s cut from x, and x saved as y.wav with Yes to
// both questions: the document that held y.wav (opened from it, or saved to it
// with Save As) is in no file from then on. Drawn again, it says nothing: the
// change is Sonvelt's own, and told. Its window and its window-list entry name
// no file, no two windows carry one name, and Ctrl+S or the close question with
// Enter at every step writes it to a free name beside y.wav, which keeps the 2 s
// saved on purpose.
TEST_F(ReplacedFile, TheDocumentWhoseFileAnotherSaveReplacedSavesToAFreeName) {
  const std::string Y = Folder + "y.wav", X = Folder + "x.wav", Free = Folder + "y(1).wav";
  struct TRow {
    const char* Name;
    std::function<void(TMainForm*)> Walk;
    std::vector<std::string> Steps;
    bool Closed;
  };
  const TRow Rows[] = {
      {"Ctrl+S",
       [](TMainForm* M) {
         SetForegroundWindow(M->GetHandle());
         PressKeys({VK_CONTROL}, 'S');
       },
       {"file", "TWaveFormatForm"},
       false},
      {"Ctrl+F4",
       [](TMainForm* M) {
         SetForegroundWindow(M->GetHandle());
         PressKeys({VK_CONTROL}, VK_F4);
       },
       {"box", "file", "TWaveFormatForm"},
       true},
      {"Close All", [](TMainForm* M) { M->ActionCloseAllExecute(nullptr); }, {"box", "file", "TWaveFormatForm"}, true},
  };
  for (const bool SavedAs : {false, true})
    for (const TRow& Row : Rows) {
      SCOPED_TRACE(Row.Name);
      SCOPED_TRACE(SavedAs ? "y.wav saved with Save As" : "y.wav opened");
      DeleteFileW(Utf8ToWide(Free).c_str());
      DeleteFileW(Utf8ToWide(Y).c_str());
      WriteTestWav(SavedAs ? Folder + "z.wav" : Y, 8000, 1, 40000);
      WriteTestWav(X, 8000, 1, 24000);
      TChildForm* Held = StartOn(SavedAs ? Folder + "z.wav" : Y, 0);
      ASSERT_NE(nullptr, Held);
      if (SavedAs) {
        TKeyboardUser::TypeInFileDialog = Y;
        WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
        ASSERT_EQ(Y, Held->FileName);
        TKeyboardUser::Steps.clear();
      }
      const int Id = static_cast<int>(Held->GetTag());
      Main->OpenDocument(X);
      TChildForm* Writer = Main->ActiveDocument();
      ASSERT_NE(Held, Writer);
      TAudioEditor2* E = Writer->AudioEditor;
      E->SetSelectionActive(true);
      E->SetSelStart(0);
      E->SetSelEnd(8000);
      Main->ActionCutExecute(nullptr);
      ASSERT_EQ(16000, E->GetLength());

      TKeyboardUser::TypeInFileDialog = Y;
      TKeyboardUser::KeyFor = [](const TKeyboardUser::TStep& S) -> WORD {
        return S.Text.find("is the file of a document open") != std::string::npos ? 'Y' : VK_RETURN;
      };
      WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
      // One question, Sonvelt's own.
      ASSERT_EQ((std::vector<std::string>{"file", "box", "TWaveFormatForm"}), TKeyboardUser::Kinds());
      EXPECT_EQ("\"" + Y +
                    "\" is the file of a document open in Sonvelt. Saving replaces everything in it with "
                    "0:00:02.000 of audio: that document is then in no file until you save it.\r\n\r\nDo you want to "
                    "replace it?",
                TKeyboardUser::Steps[1].Text);
      const std::string Saved = FileBytes(Y);
      ASSERT_EQ(32000u, DataChunk(Saved).size());
      // In no file: named as an untitled document of its number, changed.
      const std::string Untitled = "Untitled" + std::to_string(Id);
      EXPECT_EQ(Untitled, Held->FileName);
      EXPECT_EQ(Untitled, Held->GetCaption());
      EXPECT_TRUE(Held->Untitled);
      EXPECT_TRUE(Held->IsModified());
      EXPECT_EQ(Y, Writer->FileName);
      EXPECT_EQ((std::vector<std::string>{Untitled, Y}), WindowEntries(Main));
      TKeyboardUser::Steps.clear();
      WalkAndSettle([&] {
        RedrawWindow(Held->AudioEditor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Held->AudioEditor->TellFileChanges();
      });
      EXPECT_EQ(std::vector<std::string>{}, TKeyboardUser::Kinds()) << "the save was its own, and said";

      // The writer goes (saved, without a word); then the road of the row on the other.
      Writer->Close();
      Pump();
      ASSERT_EQ(1, Main->GetMDIChildCount());
      TKeyboardUser::Steps.clear();
      TKeyboardUser::TypeInFileDialog.clear();
      TKeyboardUser::KeyFor = nullptr;
      Main->SaveProposals.clear();
      WalkAndSettle([&] { Row.Walk(Main); });
      EXPECT_EQ(Row.Steps, TKeyboardUser::Kinds());
      if (Row.Steps.front() == "box") {
        EXPECT_EQ("Do you want to save the changes you made to \"" + Untitled + "\"?", TKeyboardUser::Steps[0].Text);
      }
      EXPECT_EQ(std::vector<std::string>{Folder + "y(1)"}, Main->SaveProposals);
      EXPECT_EQ(Saved, FileBytes(Y));
      EXPECT_EQ(80000u, DataChunk(FileBytes(Free)).size());
      EXPECT_EQ(Row.Closed ? 0 : 1, Main->GetMDIChildCount());
      if (!Row.Closed) {
        EXPECT_EQ(Free, Held->FileName);
        EXPECT_FALSE(Held->IsModified());
        EXPECT_EQ(std::vector<std::string>{Free}, WindowEntries(Main));
      }
    }
}

// A new document took in y.wav (2 s) with Insert File and reads it where it
// lies; x.wav (3 s) is saved as y.wav. The one question names the document that
// reads it: No leaves y.wav as it was; Yes writes x's audio there, and the
// document that inserted y.wav keeps its audio and its name, and says nothing.
TEST_F(ReplacedFile, SaveAsOntoAFileAnotherDocumentInsertedNamesThatDocument) {
  const std::string Y = Folder + "y.wav", X = Folder + "x.wav";
  WriteTestWav(Y, 8000, 1, 16000);
  WriteTestWav(X, 8000, 1, 24000);
  ASSERT_NE(nullptr, StartOn(X, 0));
  TChildForm* Writer = Main->ActiveDocument();
  // A new document of y.wav's own format: it reads its frames as they lie.
  GlobalVarsRecord->OP_DefSample = 8000;
  GlobalVarsRecord->OP_DefChannel = 1;
  TChildForm* Reader = NewDocument(8000, 1, 0);
  Reader->AudioEditor->InsertFile(Y);
  ASSERT_EQ(16000, Reader->AudioEditor->GetLength());
  // x.wav's document in front, to be saved.
  Writer->Show();
  Pump();
  ASSERT_EQ(Writer, Main->ActiveDocument());
  const std::string Name = Reader->GetCaption(), Theirs = FileBytes(Y);
  const std::string Question = "\"" + Y + "\" holds audio that the document \"" + Name +
                               "\" took in and reads from there. Saving replaces everything in it with 0:00:03.000 "
                               "of audio; that document keeps the audio it took.\r\n\r\nDo you want to replace it?";
  for (const bool Yes : {false, true}) {
    SCOPED_TRACE(Yes ? "Yes" : "No");
    TKeyboardUser::Steps.clear();
    TKeyboardUser::TypeInFileDialog = Y;
    TKeyboardUser::KeyFor = [Yes](const TKeyboardUser::TStep& S) -> WORD {
      return S.Kind == "box" ? (Yes ? 'Y' : 'N') : VK_RETURN;
    };
    WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
    TKeyboardUser::KeyFor = nullptr;
    TKeyboardUser::TypeInFileDialog.clear();
    const std::vector<std::string> Steps =
        Yes ? std::vector<std::string>{"file", "box", "TWaveFormatForm"} : std::vector<std::string>{"file", "box"};
    EXPECT_EQ(Steps, TKeyboardUser::Kinds());
    ASSERT_GT(TKeyboardUser::Steps.size(), 1u);
    EXPECT_EQ(Question, TKeyboardUser::Steps[1].Text);
    EXPECT_EQ(Yes ? 48000u : 32000u, DataChunk(FileBytes(Y)).size());
    if (!Yes) {
      EXPECT_EQ(Theirs, FileBytes(Y));
    }
  }
  EXPECT_EQ(Y, Writer->FileName);
  TKeyboardUser::Steps.clear();
  WalkAndSettle([&] {
    Reader->Show();
    RedrawWindow(Reader->AudioEditor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Reader->AudioEditor->TellFileChanges();
  });
  EXPECT_EQ(std::vector<std::string>{}, TKeyboardUser::Kinds());
  EXPECT_EQ(Name, Reader->GetCaption());
  for (int Frame : {0, 7999, 15999}) EXPECT_EQ(FixtureSample(Frame, 0), DocSample(Reader->AudioEditor, Frame));
}

// The save dialog opens with the type last used and keeps the offered name when
// the user switches the type: the name is free under each type it lists. Enter
// at every step (after the switch) writes a new file and leaves every file there.
TEST_F(OfferedName, TheOfferedNameIsFreeUnderEveryTypeTheDialogLists) {
  const std::string Path = Folder + "marked.wav";
  struct TRow {
    const char* Name;
    bool Untitled;  // Copy To New of the selection, saved with Ctrl+S
    int StartType;  // the dialog's type at its start: 1 WAV, 2 MP3
    std::vector<std::string> Existing;
    std::string Offer;    // without the folder
    std::string Written;  // after Enter at every step, the type switched to WAV
  };
  const TRow Rows[] = {
      {"selection, MP3 last, name(1).wav there", false, 2, {"marked(1).wav"}, "marked(2)", "marked(2).wav"},
      {"selection, WAV last, name(1).ogg and name(2).wma there",
       false,
       1,
       {"marked(1).ogg", "marked(2).wma"},
       "marked(3)",
       "marked(3).wav"},
      {"untitled, MP3 last, its number as WAV there",
       true,
       2,
       {"Untitled#.wav", "Untitled+1.mp3"},
       "Untitled+2",
       "Untitled+2.wav"},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    WriteTestWav(Path, 8000, 1, 8000);
    TChildForm* Doc = StartOn(Path, 0);
    ASSERT_NE(nullptr, Doc);
    GlobalVarsRecord->LastOpenDir = Folder;
    TAudioEditor2* E = Doc->AudioEditor;
    E->SetSelectionActive(true);
    E->SetSelStart(2000);
    E->SetSelEnd(6000);
    const int Number = Main->GetDocumentCounter() + 1;  // the untitled copy's
    const auto Named = [&](std::string Name) {
      for (const auto& [Mark, Plus] : {std::pair<std::string, int>{"+2", 2}, {"+1", 1}, {"#", 0}})
        if (const size_t At = Name.find(Mark); At != std::string::npos)
          Name.replace(At, Mark.size(), std::to_string(Number + Plus));
      return Folder + Name;
    };
    std::vector<std::pair<std::string, std::string>> Before;
    for (const std::string& Name : Row.Existing) {
      WriteTestWav(Named(Name), 8000, 1, 10);
      Before.push_back({Named(Name), FileBytes(Named(Name))});
    }
    if (Row.Untitled) {
      Main->ActionCopyToNewExecute(nullptr);
      ASSERT_TRUE(Main->ActiveDocument()->Untitled);
    }
    Main->SaveDialog->SetFilterIndex(Row.StartType);
    Main->SaveProposals.clear();
    TKeyboardUser::Before = [&Row](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Kind != "file" || Row.StartType == 1) return;
      SetForegroundWindow(W);
      SetFocus(GetDlgItem(W, 0x470));  // "Files of type"
      Tap(VK_UP);
      SaveScreenshot("offered-name-switched-to-wave");
    };
    WalkAndSettle([&] {
      if (Row.Untitled) {
        SetForegroundWindow(Main->GetHandle());
        PressKeys({VK_CONTROL}, 'S');
      } else {
        Main->ActionSaveSelectExecute(nullptr);
      }
    });
    EXPECT_EQ((std::vector<std::string>{"file", "TWaveFormatForm"}), TKeyboardUser::Kinds());
    EXPECT_EQ(std::vector<std::string>{Named(Row.Offer)}, Main->SaveProposals);
    EXPECT_EQ(8000u, DataChunk(FileBytes(Named(Row.Written))).size());
    for (const auto& [File, Bytes] : Before) EXPECT_EQ(Bytes, FileBytes(File)) << File;
    DeleteFileW(Utf8ToWide(Named(Row.Written)).c_str());
    for (const auto& [File, Bytes] : Before) DeleteFileW(Utf8ToWide(File).c_str());
  }
}

// Export Region(s) of three regions (start, middle, end) of a 6 s document into a
// folder where middle.wav (1 s) and end.wav exist: one question names both, No
// the default. Enter keeps them and writes only start.wav; Yes replaces them too;
// Escape and the close box export nothing.
TEST_F(RegionExport, ExportOntoExistingFilesAsksOnceNamingThemWithNoTheDefault) {
  const std::string Path = Folder + "take.wav", Out = Folder + "regions\\";
  ForceDirectories(Out);
  enum class TOutcome { Kept, Replaced, Nothing };
  struct TRow {
    const char* Name;
    WORD Key;
    bool CloseBox;
    TOutcome Outcome;
  };
  for (const TRow& Row : {TRow{"Enter", VK_RETURN, false, TOutcome::Kept}, TRow{"Yes", 'Y', false, TOutcome::Replaced},
                          TRow{"Escape", VK_ESCAPE, false, TOutcome::Nothing},
                          // The key after the click reaches the main window.
                          TRow{"close box", VK_SHIFT, true, TOutcome::Nothing}}) {
    SCOPED_TRACE(Row.Name);
    WriteTestWav(Path, 8000, 1, 48000);
    WriteTestWav(Out + "middle.wav", 8000, 1, 8000);
    WriteTestWav(Out + "end.wav", 8000, 1, 800);
    DeleteFileW(Utf8ToWide(Out + "start.wav").c_str());
    const std::string Middle = FileBytes(Out + "middle.wav"), End = FileBytes(Out + "end.wav");
    TChildForm* Doc = StartOn(Path, 0);
    ASSERT_NE(nullptr, Doc);
    GlobalVarsRecord->ExportFolder = Out;
    GlobalVarsRecord->ExportFormat = 0;
    IAudioEditor2Markers* Markers = Doc->AudioEditor->GetMarkers();
    Markers->AddMarker(0, 8000, "start", "Region");
    Main->AddRegionListItem(Markers);
    Markers->AddMarker(16000, 8000, "middle", "Region");
    Main->AddRegionListItem(Markers);
    Markers->AddMarker(40000, 8000, "end", "Region");
    Main->AddRegionListItem(Markers);
    TListView* List = RegionFormInstance->GetList();
    for (int I = 0; I < List->GetItems()->GetCount(); ++I) List->GetItems()->GetItem(I)->SetSelected(true);
    TKeyboardUser::KeyFor = [&Row](const TKeyboardUser::TStep& S) -> WORD {
      return S.Kind == "box" ? Row.Key : VK_RETURN;
    };
    TKeyboardUser::Before = [&Row](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Kind != "box") return;
      SaveScreenshot("export-onto-existing-files");
      if (Row.CloseBox) SendClickAt(FramePoint(W, HTCLOSE));
    };
    WalkAndSettle([&] { RegionFormInstance->ActionExportExecute(nullptr); });
    ASSERT_EQ((std::vector<std::string>{"TExportRegionForm", "box"}), TKeyboardUser::Kinds());
    // In the list's order.
    EXPECT_EQ("These files exist already:\r\n\r\n" + Out + "middle.wav\r\n" + Out +
                  "end.wav\r\n\r\nDo you want to replace them?\r\n\r\nNo keeps them and exports only the "
                  "other region. Cancel exports nothing.",
              TKeyboardUser::Steps[1].Text);
    if (Row.Outcome == TOutcome::Nothing) {
      EXPECT_FALSE(FileExists(Out + "start.wav"));
    } else {
      EXPECT_EQ(16000u, DataChunk(FileBytes(Out + "start.wav")).size());
    }
    if (Row.Outcome == TOutcome::Replaced) {
      EXPECT_EQ(16000u, DataChunk(FileBytes(Out + "middle.wav")).size());
      EXPECT_EQ(16000u, DataChunk(FileBytes(Out + "end.wav")).size());
    } else {
      EXPECT_EQ(Middle, FileBytes(Out + "middle.wav"));
      EXPECT_EQ(End, FileBytes(Out + "end.wav"));
    }
    EXPECT_FALSE(FileExists(Out + "middle(1).wav"));
    EXPECT_TRUE(List->GetEnabled());
  }
}

// Three regions of a 6 s document, 0-1, 1-2 and 2-3 s, each named "dup", exported
// together: each gets a file of its own, numbered as they are listed, with a
// number that is free both in the folder and in the export. Only a file of the
// regions' own name is asked about; the numbered ones never replace a file.
TEST_F(RegionExport, RegionsOfOneNameEachGetAFileOfTheirOwn) {
  const std::string Path = Folder + "take.wav";
  const struct {
    const char* Name;
    std::vector<std::string> There;  // files in the folder before the export (0.1 s each)
    WORD Key;                        // the answer to the question about dup.wav; 0: none comes
    std::vector<std::string> Files;  // the files of the three regions, in list order; "" none
  } Rows[] = {
      {"empty folder", {}, 0, {"dup.wav", "dup(1).wav", "dup(2).wav"}},
      {"dup(1).wav there", {"dup(1).wav"}, 0, {"dup.wav", "dup(2).wav", "dup(3).wav"}},
      {"dup.wav there, kept", {"dup.wav"}, VK_RETURN, {"", "dup(1).wav", "dup(2).wav"}},
      {"dup.wav there, replaced", {"dup.wav"}, 'Y', {"dup.wav", "dup(1).wav", "dup(2).wav"}},
  };
  int Run = 0;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const std::string Out = Folder + "dup" + std::to_string(++Run) + "\\";
    ForceDirectories(Out);
    WriteTestWav(Path, 8000, 1, 48000);
    std::map<std::string, std::string> Before;
    for (const std::string& F : Row.There) {
      WriteTestWav(Out + F, 8000, 1, 800);
      Before[F] = FileBytes(Out + F);
    }
    TChildForm* Doc = StartOn(Path, 0);
    ASSERT_NE(nullptr, Doc);
    GlobalVarsRecord->ExportFolder = Out;
    GlobalVarsRecord->ExportFormat = 0;
    IAudioEditor2Markers* Markers = Doc->AudioEditor->GetMarkers();
    for (int Second = 0; Second < 3; ++Second) {
      Markers->AddMarker(Second * 8000, 8000, "dup", "Region");
      Main->AddRegionListItem(Markers);
    }
    TListView* List = RegionFormInstance->GetList();
    for (int I = 0; I < List->GetItems()->GetCount(); ++I) List->GetItems()->GetItem(I)->SetSelected(true);
    TKeyboardUser::KeyFor = [&Row](const TKeyboardUser::TStep& S) -> WORD {
      return S.Kind == "box" && S.Text.starts_with("This file exists") ? Row.Key : VK_RETURN;
    };
    WalkAndSettle([&] { RegionFormInstance->ActionExportExecute(nullptr); });
    const std::string Source = DataChunk(FileBytes(Path));
    // The export ends by saying which regions went under a numbered name.
    std::string Lines;
    for (int I = 0; I < 3; ++I)
      if (!Row.Files[I].empty() && Row.Files[I] != "dup.wav")
        Lines += "\r\n\"dup\" (" + FormatMsTime(I * 1000) + "-" + FormatMsTime((I + 1) * 1000) + ") as \"" +
                 Row.Files[I] + "\"";
    const std::string Told = ExportRenamedText(Out, Lines);
    if (!Row.Key) {
      ASSERT_EQ((std::vector<std::string>{"TExportRegionForm", "box"}), TKeyboardUser::Kinds());
      EXPECT_EQ(Told, TKeyboardUser::Steps[1].Text);
    } else {
      ASSERT_EQ((std::vector<std::string>{"TExportRegionForm", "box", "box"}), TKeyboardUser::Kinds());
      EXPECT_EQ("This file exists already:\r\n\r\n" + Out +
                    "dup.wav\r\n\r\nDo you want to replace it?\r\n\r\nNo keeps it and exports only the other 2 "
                    "regions. Cancel exports nothing.",
                TKeyboardUser::Steps[1].Text);
      EXPECT_EQ(Told, TKeyboardUser::Steps[2].Text);
    }
    // Each region's second of audio in its file; the files there that no region
    // took are as they were.
    for (int I = 0; I < 3; ++I) {
      if (Row.Files[I].empty()) continue;
      SCOPED_TRACE(Row.Files[I]);
      const std::string Written = DataChunk(FileBytes(Out + Row.Files[I]));
      EXPECT_EQ(16000u, Written.size());
      EXPECT_TRUE(Source.substr(size_t(I) * 16000, 16000) == Written);
    }
    for (const auto& [F, Bytes] : Before) {
      if (std::find(Row.Files.begin(), Row.Files.end(), F) == Row.Files.end()) {
        EXPECT_EQ(Bytes, FileBytes(Out + F)) << F;
      }
    }
    // Nothing else was written.
    size_t Files = 0;
    for (const auto& E : std::filesystem::directory_iterator(Utf8ToWide(Out))) Files += E.is_regular_file();
    size_t Expected = Before.size();
    for (const std::string& F : Row.Files)
      if (!F.empty() && !Before.count(F)) ++Expected;
    EXPECT_EQ(Expected, Files);
  }
}

// src.wav (6 s at 8 kHz) is open when another program rewrites an eighth of a
// second in its third second from the Linux side, where no sharing stops it.
// Back at Sonvelt, the document is drawn again: a box says what happened, what
// the document lost (the part of the file that changed, to the nearest of its
// checked pieces of 1,024 frames; it is silence now) and that it is in no file now, and the
// waveform shows that silence. Echo (Enter at its dialog) works on what the
// document keeps; Ctrl+Z takes it back without a word; Ctrl+S with Enter at
// every step writes a free name beside src.wav with the document's audio, and
// leaves src.wav as the other program wrote it.
TEST_F(ChangedFile, AFileRewrittenByAnotherProgramIsToldAndNeverSavedAsTheDocuments) {
  const std::string Src = Folder + "src.wav", Other = Folder + "other.wav", Free = Folder + "src(1).wav";
  auto Mine = [](int Frame, int) { return 1000 + Frame % 20000; };
  WriteSampleWav(Src, 8000, 1, 48000, Mine);
  WriteSampleWav(Other, 8000, 1, 48000, [&](int Frame, int Channel) {
    return Frame >= 20000 && Frame < 21000 ? -5000 : Mine(Frame, Channel);
  });
  TChildForm* Doc = StartOn(Src, 0);
  ASSERT_NE(nullptr, Doc);
  const std::string Untitled = "Untitled" + std::to_string(Doc->GetTag());
  const TLinuxRun Run = RunLinuxScript(Folder, "cp '" + UnixPathOf(Other) + "' '" + UnixPathOf(Src) + "'");
  ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  const std::string Theirs = FileBytes(Src);
  TAudioEditor2* E = Doc->AudioEditor;

  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    RedrawWindow(E->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Told from the queue once the drawing is done.
    PumpUntil([] { return !TKeyboardUser::Steps.empty(); }, 5000);
  });
  ASSERT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds());
  EXPECT_EQ(
      "The file \"" + Src + "\" was changed by another program since it was opened. The audio of the document \"" +
          Src +
          "\" from 0:00:02.432 to 0:00:02.688 was in the parts that changed: it is lost, and silence now. The rest of "
          "the document is kept as it was. The document is in no file now: Save asks for a name first.",
      TKeyboardUser::Steps[0].Text);
  EXPECT_EQ(Untitled, Doc->GetCaption());
  EXPECT_TRUE(Doc->IsModified());
  auto Kept = [&](int Frame) { return Frame >= 19456 && Frame < 21504 ? 0 : Mine(Frame, 0); };
  for (int Frame : {100, 19455, 19456, 20500, 21503, 21504, 47999}) EXPECT_EQ(Kept(Frame), DocSample(E, Frame));
  // Above the zero line the wave's column at 2.56 s (the wave area starts 40
  // pixels in, below the time scale) is empty; at 1.5 s the ramp shows.
  const RECT Client = E->GetClientRect();
  const int Top = Client.top + 25, Mid = (Client.top + 15 + Client.bottom) / 2;
  const int Wave = int(Client.right) - 40;
  auto Column = [&](double Seconds) {
    const int X = 40 + int(Wave * Seconds / 6);
    return PaintedPixels(ScreenRectOf(E->GetHandle(), RECT{X, Top, X + 1, Mid - 2}));
  };
  auto Drawn = [](const std::vector<COLORREF>& C) {
    return std::count(C.begin(), C.end(), C.front()) < long(C.size());
  };
  EXPECT_TRUE(Drawn(Column(1.5)));
  EXPECT_FALSE(Drawn(Column(2.56)));

  // Echo as its menu entry runs it: an error would reach the user.
  auto Echo = [&] {
    try {
      RunCommand(Main->ActionEcho);
    } catch (...) {
      Application->HandleException(Main);
    }
  };
  TKeyboardUser::Steps.clear();
  WalkAndSettle(Echo);
  EXPECT_EQ(std::vector<std::string>{"TEchoForm"}, TKeyboardUser::Kinds());
  EXPECT_TRUE(E->CanUndo());
  EXPECT_NE(0, DocSample(E, 20500));  // the echo of what came before
  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    PressKeys({VK_CONTROL}, 'Z');
  });
  EXPECT_EQ(std::vector<std::string>{"TEchoForm"}, TKeyboardUser::Kinds());
  for (int Frame : {100, 20500, 40000}) EXPECT_EQ(Kept(Frame), DocSample(E, Frame));

  TKeyboardUser::Steps.clear();
  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    PressKeys({VK_CONTROL}, 'S');
  });
  EXPECT_EQ((std::vector<std::string>{"file", "TWaveFormatForm"}), TKeyboardUser::Kinds());
  EXPECT_EQ(Theirs, FileBytes(Src));
  const std::string Written = DataChunk(FileBytes(Free));
  ASSERT_EQ(96000u, Written.size());
  for (int Frame : {100, 19455, 19456, 20500, 21503, 21504, 47999}) {
    const int16_t Sample = int16_t(uint8_t(Written[size_t(Frame) * 2]) | uint8_t(Written[size_t(Frame) * 2 + 1]) << 8);
    EXPECT_EQ(Kept(Frame), Sample) << "frame " << Frame;
  }
  EXPECT_EQ(Free, Doc->FileName);
  EXPECT_FALSE(Doc->IsModified());
}

namespace {

// The icon of the message box W: "information", "warning", "error" or "" (none).
std::string BoxIcon(HWND W) {
  for (HWND C = GetWindow(W, GW_CHILD); C; C = GetWindow(C, GW_HWNDNEXT)) {
    if ((GetWindowLongW(C, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    const HICON I = reinterpret_cast<HICON>(SendMessageW(C, STM_GETICON, 0, 0));
    if (I == LoadIconW(nullptr, IDI_INFORMATION)) return "information";
    if (I == LoadIconW(nullptr, IDI_WARNING)) return "warning";
    if (I == LoadIconW(nullptr, IDI_ERROR)) return "error";
  }
  return "";
}

// A Windows program writes over the start of the file at Path, as its copy
// onto it would (refused while the file is held).
void WriteAsWindowsProgram(const std::string& Path) {
  HANDLE H = CreateFileW(Utf8ToWide(Path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, H) << GetLastError();
  DWORD N = 0;
  EXPECT_TRUE(WriteFile(H, "another program", 15, &N, nullptr));
  CloseHandle(H);
}

}  // namespace

// x.wav (2 s) saved as y.wav, y.mp3, y.ogg and y.wma with Enter at every step: the
// document is y from then on, and x.wav is free. A Windows program writes x.wav
// and then the Linux side cuts it short: no box comes, the document keeps its
// audio, and Ctrl+S (Enter at the format dialog) writes it to y again, whole.
TEST_F(ChangedFile, AfterSaveAsTheOldFileIsFreeAndWhatIsDoneToItNeverReachesTheDocument) {
  const std::string X = Folder + "x.wav";
  auto Mine = [](int Frame, int) { return (Frame * 37 % 20000) - 10000; };
  const struct {
    const char* Ext;
    const char* Dialog;
  } Rows[] = {
      {".wav", "TWaveFormatForm"}, {".mp3", "TMp3FormatForm"}, {".ogg", "TOGGFormatForm"}, {".wma", "TWMAFormatForm"}};
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Ext);
    const std::string Y = Folder + "y" + Row.Ext;
    DeleteFileW(Utf8ToWide(Y).c_str());
    WriteSampleWav(X, 44100, 1, 88200, Mine);
    TChildForm* Doc = StartOn(X, 0);
    ASSERT_NE(nullptr, Doc);
    TAudioEditor2* E = Doc->AudioEditor;
    TKeyboardUser::TypeInFileDialog = Y;
    WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
    EXPECT_EQ((std::vector<std::string>{"file", Row.Dialog}), TKeyboardUser::Kinds());
    ASSERT_EQ(Y, Doc->FileName);
    const std::string Saved = FileBytes(Y);

    HANDLE H = CreateFileW(Utf8ToWide(X).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, H) << GetLastError();
    const std::string Junk(100000, 'J');
    DWORD N = 0;
    SetFilePointer(H, 44, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(H, Junk.data(), DWORD(Junk.size()), &N, nullptr));
    CloseHandle(H);
    const TLinuxRun Run = RunLinuxScript(Folder, "truncate -s 1000 '" + UnixPathOf(X) + "'");
    ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;

    TKeyboardUser::Steps.clear();
    TKeyboardUser::TypeInFileDialog.clear();
    WalkAndSettle([&] {
      SetForegroundWindow(Main->GetHandle());
      RedrawWindow(E->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      PressKeys({VK_CONTROL}, 'S');
    });
    EXPECT_EQ(std::vector<std::string>{Row.Dialog}, TKeyboardUser::Kinds())
        << (TKeyboardUser::Steps.size() > 1 ? TKeyboardUser::Steps[1].Text : "");
    for (int Frame : {0, 20000, 44100, 88199}) EXPECT_EQ(Mine(Frame, 0), DocSample(E, Frame)) << Frame;
    EXPECT_EQ(Y, Doc->FileName);
    EXPECT_FALSE(Doc->IsModified());
    // Written again whole: the same bytes (coded files: the same size).
    if (std::string(Row.Ext) == ".wav")
      EXPECT_EQ(Saved, FileBytes(Y));
    else
      EXPECT_EQ(Saved.size(), FileBytes(Y).size());
    EXPECT_TRUE(DeleteFileW(Utf8ToWide(X).c_str())) << GetLastError();
  }
}

// An MP3 document whose file a Windows program writes over: the next look at the
// document tells it in one sentence, as information, and that Save asks for a
// name now; the document keeps all of its audio, and Play... the command goes on.
// A WAV document whose file the Linux side extended: the same box says nothing
// is lost. Reverse after a change that lost audio is refused, and says so.
TEST_F(ChangedFile, AChangeThatLostNothingIsInformationAndOneThatLostAudioRefusesTheCommand) {
  const std::string Mp3 = Folder + "song.mp3", Src = Folder + "src.wav", Other = Folder + "other.wav";
  WriteSampleWav(Src, 44100, 1, 88200, [](int Frame, int) { return (Frame * 37 % 20000) - 10000; });
  {
    TChildForm* Doc = StartOn(Src, 0);
    ASSERT_NE(nullptr, Doc);
    Doc->AudioEditor->GetFileFormat()->SetMp3Cbr(44100, 128, 1);
    Doc->AudioEditor->SaveAudioFile(Mp3, false, 2);
  }
  TChildForm* Doc = StartOn(Mp3, 0);
  ASSERT_NE(nullptr, Doc);
  const int Length = Doc->AudioEditor->GetLength();
  WriteAsWindowsProgram(Mp3);
  if (HasFatalFailure()) return;
  std::vector<std::string> Icons;
  // Each start of Sonvelt starts the user afresh.
  auto WatchIcons = [&] {
    TKeyboardUser::Before = [&](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Kind == "box") Icons.push_back(BoxIcon(W));
    };
  };
  WatchIcons();
  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    RedrawWindow(Doc->AudioEditor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpUntil([] { return !TKeyboardUser::Steps.empty(); }, 5000);
  });
  ASSERT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds());
  EXPECT_EQ("The file \"" + Mp3 + "\" on disk is no longer the one the document \"" + Mp3 +
                "\" was opened from: "
                "another program changed it. The document is in no file now: Save asks for a name first.",
            TKeyboardUser::Steps[0].Text);
  EXPECT_EQ(std::vector<std::string>{"information"}, Icons);
  EXPECT_EQ(Length, Doc->AudioEditor->GetLength());
  TKeyboardUser::Steps.clear();
  TKeyboardUser::KeyFor = [](const TKeyboardUser::TStep&) -> WORD { return VK_ESCAPE; };
  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    PressKeys({VK_CONTROL}, 'S');
  });
  EXPECT_EQ(std::vector<std::string>{"file"}, TKeyboardUser::Kinds());
  TKeyboardUser::KeyFor = nullptr;

  // Extended by the Linux side: nothing is lost, and Echo is carried out at once.
  SCOPED_TRACE("extended");
  TChildForm* Wav = StartOn(Src, 0);
  ASSERT_NE(nullptr, Wav);
  WatchIcons();
  const TLinuxRun Run = RunLinuxScript(Folder, "head -c 5000 /dev/zero >> '" + UnixPathOf(Src) + "'");
  ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  Icons.clear();
  TKeyboardUser::Steps.clear();
  WalkAndSettle([&] {
    try {
      RunCommand(Main->ActionEcho);
    } catch (...) {
      Application->HandleException(Main);
    }
  });
  EXPECT_EQ((std::vector<std::string>{"box", "TEchoForm"}), TKeyboardUser::Kinds());
  EXPECT_EQ(std::vector<std::string>{"information"}, Icons);
  EXPECT_TRUE(Wav->AudioEditor->CanUndo());

  // Rewritten by the Linux side: Reverse from its menu is refused and says so.
  SCOPED_TRACE("rewritten");
  const std::string Rev = Folder + "rev.wav";
  WriteSampleWav(Rev, 44100, 1, 88200, [](int Frame, int) { return (Frame * 37 % 20000) - 10000; });
  Wav = StartOn(Rev, 0);
  ASSERT_NE(nullptr, Wav);
  WatchIcons();
  WriteSampleWav(Other, 44100, 1, 88200,
                 [](int Frame, int) { return Frame < 30000 ? 5000 : (Frame * 37 % 20000) - 10000; });
  const TLinuxRun Copy = RunLinuxScript(Folder, "cp '" + UnixPathOf(Other) + "' '" + UnixPathOf(Rev) + "'");
  ASSERT_TRUE(Copy.Ran && Copy.ExitCode == 0) << Copy.Output;
  Icons.clear();
  TKeyboardUser::Steps.clear();
  TdxBarItem* Reverse = MenuItemOf(Main, "dxBarSubItemEffects", Main->ActionReverse);
  ASSERT_NE(nullptr, Reverse);
  // Clicked as its menu entry runs it: an error reaches the user.
  WalkAndSettle([&] {
    try {
      Reverse->Click();
    } catch (...) {
      Application->HandleException(Main);
    }
  });
  EXPECT_FALSE(Wav->AudioEditor->CanUndo());
  ASSERT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds());
  EXPECT_NE(std::string::npos, TKeyboardUser::Steps[0].Text.find(" The command was not carried out."))
      << TKeyboardUser::Steps[0].Text;
  EXPECT_EQ(std::vector<std::string>{"error"}, Icons);
  EXPECT_FALSE(Wav->AudioEditor->CanUndo());
  TKeyboardUser::Before = nullptr;
}

// The command after a box about a changed file, as a table of how the document
// came from its file, what another program then did to that file (from the
// Linux side, or by cmd's copy, ren and del, or a Windows program's write), and
// the key the user presses (on a document with everything selected). F9 goes
// straight to the program, or right after the document was drawn again (its
// look at the files then tells the change from the queue, where a box must not
// swallow the key). A change that lost nothing is told as information and the
// command goes on; one that lost audio is an error that says the command was
// not carried out, and the command is not. Either way the document's audio is
// afterwards what the file still gave exactly, silence in exactly the pieces
// it lost; its name is its file's while only the tags changed, and "Untitled"
// once the file is not its own any more. A file whose bytes are what they were
// (touched, its own bytes copied over it) is no change: nothing is said. What
// the other program left on disk stays as it left it.
TEST_F(ChangedFile, AfterEveryBoxTheCommandGoesOnOrIsSaidNotToBe) {
  // Mp3Tagged, OggTagged: a tagger gave the file a title, with room to grow, before it was opened.
  // MpcOpened, AiffOpened, AifcOpened: made on the Linux side (Sonvelt does not write them).
  // AiffTagged: a tagger gave it a title, its chunk then put in front of the sound data.
  enum TStart {
    WavOpened,
    Mp3Opened,
    Mp3Tagged,
    WmaOpened,
    OggOpened,
    OggTagged,
    MpcOpened,
    AiffOpened,
    AiffTagged,
    AifcOpened,
    SavedAsUnedited
  };
  enum TCommand { F9, DrawnThenF9, Delete };
  const std::string Other = Folder + "other.wav", Short = Folder + "short.wav";
  auto Mine = [](int Frame, int) { return 1000 + Frame % 20000; };
  WriteSampleWav(Other, 8000, 1, 48000,
                 [&](int Frame, int C) { return Frame >= 20000 && Frame < 21000 ? -5000 : Mine(Frame, C); });
  WriteSampleWav(Short, 8000, 1, 8000, [](int, int) { return 77; });
  const std::string Gone = "The document is in no file now: Save asks for a name first.";
  const std::string NotDone = " The command was not carried out.";
  // P: the file; its text as the box gives it.
  using TText = std::function<std::string(const std::string& P)>;
  const auto Lost = [&](const char* From, const char* To) {
    return TText([&, From, To](const std::string& P) {
      return "The file \"" + P + "\" was changed by another program since it was opened. The audio of the document \"" +
             P + "\" from " + From + " to " + To +
             " was in the parts that changed: it is lost, and silence now. The rest of the document is kept as it "
             "was. " +
             Gone + NotDone;
    });
  };
  const TText CutShort = [&](const std::string& P) {
    return "The file \"" + P + "\" was cut short by another program since it was opened. The audio of the document \"" +
           P +
           "\" from 0:00:01.664 to 0:00:06.000 was in the part that is gone: it is lost, and silence now. The rest of "
           "the document is kept as it was. " +
           Gone + NotDone;
  };
  // Other audio where it still has bytes, none after.
  const TText AllLost = [&](const std::string& P) {
    return "The file \"" + P +
           "\" was changed by another program since it was opened. All of the audio of the "
           "document \"" +
           P + "\" was in the parts that changed: it is lost, and silence now. " + Gone + NotDone;
  };
  const TText Tags = [&](const std::string& P) {
    return "The tags of the file \"" + P +
           "\" (what it holds beside its audio) were changed by another program since the document \"" + P +
           "\" was opened from it; its audio is as it was. The document stays on its file: saving it writes its own "
           "tags in place of the new ones.";
  };
  const TText TagsNotWritten = [&](const std::string& P) {
    return "The tags of the file \"" + P +
           "\" (what it holds beside its audio) were changed by another program since the document \"" + P +
           "\" was opened from it; its audio is as it was. The document stays on its file; Save asks for a name first, "
           "since Sonvelt does not write files of its kind.";
  };
  auto NoLonger = [&](const char* How) {
    return TText([&, How](const std::string& P) {
      return "The file \"" + P + "\" on disk is no longer the one the document \"" + P + "\" was " + How +
             ": another program changed it. " + Gone;
    });
  };
  const TText NotThere = [&](const std::string& P) {
    return "The file \"" + P + "\" that the document \"" + P +
           "\" was saved to is no longer on disk: another program moved, renamed or deleted it. " + Gone;
  };
  const TText Nothing;
  // A tagger's change (Python, SRC its file's name in quotes).
  auto Tagger = [](const std::string& Code) {
    return "/usr/bin/python3 -c \"from mutagen.id3 import ID3, TIT2, COMM; from mutagen.apev2 import APEv2; " + Code +
           "\"";
  };
  auto OggTagger = [](const std::string& Code) {
    return "/usr/bin/python3 -c \"from mutagen.oggvorbis import OggVorbis; from mutagen.ogg import OggPage; " + Code +
           "\"";
  };
  auto AiffTagger = [](const std::string& Code) {
    return "/usr/bin/python3 -c \"import struct; from mutagen.aiff import AIFF; from mutagen.id3 import TIT2, COMM\n" +
           Code + "\"";
  };
  const std::string AiffTitled = AiffTagger(
      "f = AIFF(SRC)\nif f.tags is None: f.add_tags()\nf.tags.add(TIT2(encoding=3, text='Theirs')); f.save()");
  const std::string AiffGrown =
      AiffTagger("f = AIFF(SRC); f.tags.add(COMM(encoding=3, lang='eng', desc='', text='x' * 5000)); f.save()");
  const struct {
    const char* Name;
    TStart Start;
    // Linux shell commands (SRC, OTHER, SHORT the files); "cmd:" and a command
    // of the system's command interpreter (the same names, its own paths); ""
    // a Windows program writes over the start of the file.
    std::string Change;
    TCommand Command;
    TText Box;             // none: no box comes
    bool Lost;             // the box is an error, and the command is not carried out
    int LostFrom, LostTo;  // frames silent afterwards
  } Rows[] = {
      {"MP3 written over by a Windows program, F9", Mp3Opened, "", F9, NoLonger("opened from"), false, 0, 0},
      {"MP3 written over by a Windows program, drawn, F9", Mp3Opened, "", DrawnThenF9, NoLonger("opened from"), false,
       0, 0},
      {"MP3 cut short, Delete", Mp3Opened, "truncate -s 3000 SRC", Delete, NoLonger("opened from"), false, 0, 0},
      {"MP3 touched, F9", Mp3Opened, "touch SRC", F9, Nothing, false, 0, 0},
      // cmd's copy keeps the file's last write: a Linux cp gives it a new one.
      {"MP3, its own bytes copied over it, drawn, F9", Mp3Opened, "cp SRC SRC.bak && cp SRC.bak SRC", DrawnThenF9,
       Nothing, false, 0, 0},
      // A tagger's change of an MP3 leaves its frames as they were, wherever
      // they now lie: the document read them whole at the open.
      {"MP3 re-tagged by a tagger in its tag's room, F9", Mp3Tagged,
       Tagger("t = ID3(SRC); t.add(TIT2(encoding=3, text='Theirs')); t.save()"), F9, Tags, false, 0, 0},
      {"MP3 given an ID3v2 tag by a tagger, its frames moved, drawn, F9", Mp3Opened,
       Tagger("t = ID3(); t.add(TIT2(encoding=3, text='Theirs')); t.save(SRC)"), DrawnThenF9, Tags, false, 0, 0},
      {"MP3's tag grown past its room by a tagger, its frames moved, Delete", Mp3Tagged,
       Tagger("t = ID3(SRC); t.add(COMM(encoding=3, lang='eng', desc='', text='x' * 5000)); t.save()"), Delete, Tags,
       false, 0, 0},
      {"MP3 given an ID3v1 tag by a tagger, F9", Mp3Tagged, Tagger("t = ID3(SRC); t.save(v1=2)"), F9, Tags, false, 0,
       0},
      {"MP3 given an APE tag by a tagger, drawn, F9", Mp3Opened,
       Tagger("t = APEv2(); t['Title'] = 'Theirs'; t.save(SRC)"), DrawnThenF9, Tags, false, 0, 0},
      {"MP3 given an ID3v2 tag, and one byte of its frames changed, F9", Mp3Opened,
       Tagger("t = ID3(); t.add(TIT2(encoding=3, text='Theirs')); t.save(SRC)") +
           " && printf 'XY' | dd of=SRC bs=1 seek=40000 conv=notrunc status=none",
       F9, NoLonger("opened from"), false, 0, 0},
      // The packets follow the header that holds every attribute.
      {"WMA given a title by a tagger, its packets moved, drawn, F9", WmaOpened,
       "/usr/bin/python3 -c \"from mutagen.asf import ASF; t = ASF(SRC); t['Title'] = 'Theirs'; t.save()\"",
       DrawnThenF9, Tags, false, 0, 0},
      // The document decoded every packet at the open: a tagger's change
      // leaves them as they were, though the pages after a grown comment
      // header are renumbered (their checksums with them).
      {"OGG's title changed in place by a tagger, F9", OggTagged,
       OggTagger("t = OggVorbis(SRC); t['title'] = 'Theirs'; t.save()"), F9, Tags, false, 0, 0},
      {"OGG's comments grown past a page by a tagger, its pages renumbered, drawn, F9", OggOpened,
       OggTagger("t = OggVorbis(SRC); t['comment'] = 'x' * 70000; t.save()"), DrawnThenF9, Tags, false, 0, 0},
      // Its page's checksum made anew: the page reads, with other audio.
      {"OGG, one byte of an audio packet changed, Delete", OggOpened,
       OggTagger("f = open(SRC, 'r+b'); p = [OggPage(f) for i in range(4)][3]; b = bytearray(p.packets[5]); "
                 "b[len(b) // 2] ^= 1; p.packets[5] = bytes(b); f.seek(p.offset); f.write(p.write()); f.close()"),
       Delete, NoLonger("opened from"), false, 0, 0},
      {"MPC given an APE tag by a tagger, drawn, F9", MpcOpened,
       Tagger("t = APEv2(); t['Title'] = 'Theirs'; t.save(SRC)"), DrawnThenF9, TagsNotWritten, false, 0, 0},
      // The document decoded it whole at the open: its chunks but the tags'
      // are what it read, wherever a grown tag moved them.
      {"AIFF given an ID3 chunk by a tagger, drawn, F9", AiffOpened, AiffTitled, DrawnThenF9, TagsNotWritten, false, 0,
       0},
      {"AIFF-C given an ID3 chunk by a tagger, F9", AifcOpened, AiffTitled, F9, TagsNotWritten, false, 0, 0},
      {"AIFF's title changed in place by a tagger, F9", AiffTagged, AiffTitled, F9, TagsNotWritten, false, 0, 0},
      {"AIFF's tag grown by a tagger, its sound data moved, Delete", AiffTagged, AiffGrown, Delete, TagsNotWritten,
       false, 0, 0},
      {"AIFF's tag grown, and one byte of its sound data changed, F9", AiffTagged,
       AiffGrown + " && printf 'XY' | dd of=SRC bs=1 seek=40000 conv=notrunc status=none", F9, NoLonger("opened from"),
       false, 0, 0},
      {"WAV rewritten in its middle, F9", WavOpened, "cp OTHER SRC", F9, Lost("0:00:02.432", "0:00:02.688"), true,
       19456, 21504},
      {"WAV rewritten in its middle, drawn, F9", WavOpened, "cp OTHER SRC", DrawnThenF9,
       Lost("0:00:02.432", "0:00:02.688"), true, 19456, 21504},
      {"WAV rewritten in its middle, Delete", WavOpened, "cp OTHER SRC", Delete, Lost("0:00:02.432", "0:00:02.688"),
       true, 19456, 21504},
      {"WAV, one frame changed at 2.268 s, F9", WavOpened,
       "printf 'AB' | dd of=SRC bs=1 seek=36332 conv=notrunc status=none", F9, Lost("0:00:02.176", "0:00:02.304"), true,
       17408, 18432},
      {"WAV cut at 1.700 s, F9", WavOpened, "truncate -s 27244 SRC", F9, CutShort, true, 13312, 48000},
      {"WAV replaced by a shorter one, drawn, F9", WavOpened, "cp SHORT SRC", DrawnThenF9, AllLost, true, 0, 48000},
      {"WAV extended, F9", WavOpened, "head -c 5000 /dev/zero >> SRC", F9, Tags, false, 0, 0},
      {"WAV tagged by a tagger, drawn, F9", WavOpened,
       "/usr/bin/python3 -c \"import sys; from mutagen.wave import WAVE; from mutagen.id3 import TIT2; f = "
       "WAVE(sys.argv[1]); f.add_tags(); f.tags.add(TIT2(encoding=3, text='Theirs')); f.save()\" SRC",
       DrawnThenF9, Tags, false, 0, 0},
      {"WAV, its header written over from outside, F9", WavOpened,
       "printf 'another program' | dd of=SRC bs=1 conv=notrunc status=none", F9, NoLonger("opened from"), false, 0, 0},
      {"WAV touched, drawn, F9", WavOpened, "touch SRC", DrawnThenF9, Nothing, false, 0, 0},
      {"WAV, its own bytes copied over it, Delete", WavOpened, "cp SRC SRC.bak && cp SRC.bak SRC", Delete, Nothing,
       false, 0, 0},
      {"saved as, then rewritten in its middle, drawn, F9", SavedAsUnedited, "cp OTHER SRC", DrawnThenF9,
       NoLonger("saved to"), false, 0, 0},
      {"saved as, then written over by a Windows program, Delete", SavedAsUnedited, "", Delete, NoLonger("saved to"),
       false, 0, 0},
      {"saved as, then deleted by cmd's del, F9", SavedAsUnedited, "cmd:del SRC", F9, NotThere, false, 0, 0},
      {"saved as, then renamed by cmd's ren, drawn, F9", SavedAsUnedited, "cmd:ren SRC renamed.wav", DrawnThenF9,
       NotThere, false, 0, 0},
      {"saved as, then touched, F9", SavedAsUnedited, "touch SRC", F9, Nothing, false, 0, 0},
  };
  // Played into nothing, at the pace of a device.
  SetAudioOutputFactory([] { return CreateNullOutput(TNullOutputPace::RealTime); });
  int Run = 0;
  for (const auto& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    const std::string Src = Folder + "take" + std::to_string(++Run) + ".wav";
    WriteSampleWav(Src, 8000, 1, 48000, Mine);
    std::string Path = Src;
    const bool Ogg = Row.Start == OggOpened || Row.Start == OggTagged;
    const bool Aiff = Row.Start == AiffOpened || Row.Start == AiffTagged || Row.Start == AifcOpened;
    const bool Coded = Row.Start == Mp3Opened || Row.Start == Mp3Tagged || Row.Start == WmaOpened || Ogg ||
                       Row.Start == MpcOpened || Aiff;
    if (Aiff) {
      Path = Folder + "take" + std::to_string(Run) + (Row.Start == AifcOpened ? ".aifc" : ".aiff");
      std::string Script = "sox '" + UnixPathOf(Src) + "' '" + UnixPathOf(Path) + "'";
      if (Row.Start == AiffTagged)
        Script += " && P='" + UnixPathOf(Path) + "' " +
                  AiffTagger(
                      "import os; P = os.environ['P']; f = AIFF(P); f.add_tags(); f.tags.add(TIT2(encoding=3, "
                      "text='Mine')); f.save()\n"
                      "d = open(P, 'rb').read(); ch = []; p = 12\n"
                      "while p + 8 <= len(d):\n"
                      "  s = struct.unpack('>I', d[p + 4:p + 8])[0]; ch.append(d[p:p + 8 + s + s % 2]); "
                      "p += 8 + s + s % 2\n"
                      "ch.sort(key=lambda c: c[:4] == b'SSND'); open(P, 'wb').write(d[:12] + b''.join(ch))");
      const TLinuxRun Made = RunLinuxScript(Folder, Script);
      ASSERT_TRUE(Made.Ran && Made.ExitCode == 0) << Made.Output;
    } else if (Row.Start == MpcOpened) {
      Path = Folder + "take" + std::to_string(Run) + ".mpc";
      const std::string Wide = UnixPathOf(Folder + "wide" + std::to_string(Run) + ".wav");
      const TLinuxRun Made =
          RunLinuxScript(Folder, "sox '" + UnixPathOf(Src) + "' -r 44100 '" + Wide + "' && mpcenc --silent '" + Wide +
                                     "' '" + UnixPathOf(Path) + "'");
      ASSERT_TRUE(Made.Ran && Made.ExitCode == 0) << Made.Output;
    } else if (Coded) {
      const bool Wma = Row.Start == WmaOpened;
      Path = Folder + "take" + std::to_string(Run) + (Wma ? ".wma" : Ogg ? ".ogg" : ".mp3");
      TChildForm* Maker = StartOn(Src, 0);
      ASSERT_NE(nullptr, Maker);
      if (Wma)
        Maker->AudioEditor->GetFileFormat()->SetWmaProfile(10);
      else if (Ogg)
        Maker->AudioEditor->GetFileFormat()->SetOggFormat(44100, 1, 64, 0, 0, -1);
      else
        Maker->AudioEditor->GetFileFormat()->SetMp3Cbr(44100, 128, 1);
      Maker->AudioEditor->SaveAudioFile(Path, false, Wma ? 11 : Ogg ? 6 : 2);
    }
    if (Row.Start == Mp3Tagged || Row.Start == OggTagged) {
      const std::string Named = "'" + UnixPathOf(Path) + "'";
      const TLinuxRun Tagged = RunLinuxScript(
          Folder, Row.Start == OggTagged
                      ? OggTagger("t = OggVorbis(" + Named + "); t['title'] = 'Mine'; t.save()")
                      : Tagger("t = ID3(); t.add(TIT2(encoding=3, text='Mine')); t.save(" + Named + ")"));
      ASSERT_TRUE(Tagged.Ran && Tagged.ExitCode == 0) << Tagged.Output;
    }
    TChildForm* Doc = StartOn(Coded ? Path : Src, 0);
    ASSERT_NE(nullptr, Doc);
    TAudioEditor2* E = Doc->AudioEditor;
    if (Row.Start == SavedAsUnedited) {
      Path = Folder + "v_new" + std::to_string(Run) + ".wav";
      TKeyboardUser::TypeInFileDialog = Path;
      WalkAndSettle([&] { Main->ActionSaveAsExecute(nullptr); });
      ASSERT_EQ((std::vector<std::string>{"file", "TWaveFormatForm"}), TKeyboardUser::Kinds());
      ASSERT_EQ(Path, Doc->FileName);
      TKeyboardUser::Steps.clear();
      TKeyboardUser::TypeInFileDialog.clear();
    }
    const int Length = E->GetLength();
    const std::vector<int> Frames = {0,     8000,  13311, 13312, 16383, 17407, 17408, 18431,
                                     18432, 19455, 19456, 20500, 21503, 21504, 32768, Length - 1};
    std::vector<int> Before;
    for (int F : Frames) Before.push_back(DocSample(E, F));
    Main->ActionSelectAllExecute(nullptr);

    std::string Script = Row.Change;
    const bool Windows = Script.rfind("cmd:", 0) == 0;
    if (Windows) Script.erase(0, 4);
    for (const auto& [Key, File] :
         {std::pair<std::string, std::string>{"SRC", Path}, {"OTHER", Other}, {"SHORT", Short}})
      for (size_t At = 0; (At = Script.find(Key, At)) != std::string::npos;) {
        // "SRC.bak": a file beside it.
        const bool Bak = Script.compare(At + Key.size(), 4, ".bak") == 0;
        const std::string Named =
            Windows ? "\"" + File + (Bak ? ".bak" : "") + "\"" : "'" + UnixPathOf(File) + (Bak ? ".bak" : "") + "'";
        Script.replace(At, Key.size() + (Bak ? 4 : 0), Named);
        At += Named.size();
      }
    if (Windows) {
      ASSERT_EQ(0, RunWindowsCommand(Script)) << Script;
    } else if (!Script.empty()) {
      const TLinuxRun Changed = RunLinuxScript(Folder, Script);
      ASSERT_TRUE(Changed.Ran && Changed.ExitCode == 0) << Changed.Output;
    } else {
      WriteAsWindowsProgram(Path);
      if (HasFatalFailure()) return;
    }
    const std::string Theirs = FileBytes(Path);

    std::vector<std::string> Icons;
    TKeyboardUser::Before = [&](const TKeyboardUser::TStep& S, HWND W) {
      if (S.Kind == "box") Icons.push_back(BoxIcon(W));
    };
    WalkAndSettle([&] {
      SetForegroundWindow(Main->GetHandle());
      if (Row.Command == DrawnThenF9) RedrawWindow(E->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      if (Row.Command == Delete)
        PressKeys({}, VK_DELETE);
      else
        PressKeys({}, VK_F9);
    });
    std::string Said;
    for (const auto& S : TKeyboardUser::Steps) Said += S.Kind + ": " + S.Text + "\n";
    TKeyboardUser::Before = nullptr;
    if (Row.Box) {
      EXPECT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds()) << Said;
      if (TKeyboardUser::Steps.empty()) continue;
      EXPECT_EQ(Row.Box(Path), TKeyboardUser::Steps[0].Text);
      EXPECT_EQ(std::vector<std::string>{Row.Lost ? "error" : "information"}, Icons);
    } else {
      EXPECT_EQ(std::vector<std::string>{}, TKeyboardUser::Kinds()) << Said;
    }
    const bool Played = E->GetPlayState() != TAudioEditor2::psIdle;
    Main->ActionStopExecute(nullptr);
    if (Row.Command == Delete) {
      EXPECT_EQ(Row.Lost ? Length : 0, E->GetLength());
      EXPECT_EQ(!Row.Lost, E->CanUndo());
      if (!Row.Lost) Main->ActionUndoExecute(nullptr);
    } else {
      EXPECT_EQ(!Row.Lost, Played);
    }
    ASSERT_EQ(Length, E->GetLength());
    for (size_t I = 0; I < Frames.size(); ++I) {
      const bool Silent = Frames[I] >= Row.LostFrom && Frames[I] < Row.LostTo;
      EXPECT_EQ(Silent ? 0 : Before[I], DocSample(E, Frames[I])) << "frame " << Frames[I];
    }
    // Its own file while the file holds what it read, its tags aside.
    const bool Own = !Row.Box || Row.Box(Path) == Tags(Path) || Row.Box(Path) == TagsNotWritten(Path);
    EXPECT_EQ(Own ? Path : "Untitled" + std::to_string(Doc->GetTag()), Doc->GetCaption());
    EXPECT_EQ(Theirs, FileBytes(Path)) << "as the other program left it";
  }
  SetAudioOutputFactory(nullptr);
}

// Two documents whose files another program rewrote: s2.wav is drawn again (its
// box is due from the queue) just as F9 is pressed in r1.wav, which is in front.
// F9 is carried out in r1 or said not to be: r1's own box comes first, naming
// r1; s2's box names s2 and brings s2 to the front while it is up.
TEST_F(ChangedFile, ABoxNamesItsDocumentAndTheKeyActsOnTheDocumentInFront) {
  const std::string R1 = Folder + "r1.wav", S2 = Folder + "s2.wav", Other = Folder + "other.wav";
  auto Mine = [](int Frame, int) { return 1000 + Frame % 20000; };
  WriteSampleWav(R1, 8000, 1, 48000, Mine);
  WriteSampleWav(S2, 8000, 1, 48000, Mine);
  WriteSampleWav(Other, 8000, 1, 48000, [&](int F, int C) { return F >= 20000 && F < 21000 ? -5000 : Mine(F, C); });
  ASSERT_NE(nullptr, StartOn(S2, 0));
  Main->OpenDocument(R1, false);
  ASSERT_TRUE(PumpUntil([&] { return Main->GetMDIChildCount() == 2 && TKeyboardUser::Idle(); }, 10000));
  Main->ActionTileHorizontalExecute(nullptr);
  Pump();
  TChildForm* Front = Main->ActiveDocument();
  ASSERT_NE(nullptr, Front);
  ASSERT_EQ(R1, Front->FileName);
  TChildForm* Behind = nullptr;
  for (int I = 0; I < Main->GetMDIChildCount(); ++I)
    if (auto* D = dynamic_cast<TChildForm*>(Main->GetMDIChildren(I)); D && D != Front) Behind = D;
  ASSERT_NE(nullptr, Behind);
  const TLinuxRun Run = RunLinuxScript(Folder, "cp '" + UnixPathOf(Other) + "' '" + UnixPathOf(R1) + "' && cp '" +
                                                   UnixPathOf(Other) + "' '" + UnixPathOf(S2) + "'");
  ASSERT_TRUE(Run.Ran && Run.ExitCode == 0) << Run.Output;
  std::vector<std::string> InFront;
  TKeyboardUser::Before = [&](const TKeyboardUser::TStep&, HWND) {
    InFront.push_back(Main->ActiveDocument() ? Main->ActiveDocument()->GetCaption() : "");
  };
  WalkAndSettle([&] {
    SetForegroundWindow(Main->GetHandle());
    RedrawWindow(Behind->AudioEditor->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PressKeys({}, VK_F9);
  });
  TKeyboardUser::Before = nullptr;
  std::string Said;
  for (const auto& S : TKeyboardUser::Steps) Said += S.Kind + ": " + S.Text + "\n";
  ASSERT_EQ((std::vector<std::string>{"box", "box"}), TKeyboardUser::Kinds()) << Said;
  auto Says = [](const std::string& P, const std::string& Name, const std::string& Then) {
    return "The file \"" + P + "\" was changed by another program since it was opened. The audio of the document \"" +
           Name +
           "\" from 0:00:02.432 to 0:00:02.688 was in the parts that changed: it is lost, and silence now. The "
           "rest of the document is kept as it was. The document is in no file now: Save asks for a name first." +
           Then;
  };
  EXPECT_EQ(Says(R1, R1, " The command was not carried out."), TKeyboardUser::Steps[0].Text);
  EXPECT_EQ(Says(S2, S2, ""), TKeyboardUser::Steps[1].Text);
  // Each box over its own document; both are in no file now.
  const std::string U1 = "Untitled" + std::to_string(Front->GetTag());
  const std::string U2 = "Untitled" + std::to_string(Behind->GetTag());
  EXPECT_EQ((std::vector<std::string>{U1, U2}), InFront);
  EXPECT_EQ(TAudioEditor2::psIdle, Front->AudioEditor->GetPlayState());
  for (TChildForm* D : {Front, Behind})
    for (int F : {100, 19455, 19456, 20500, 21503, 21504})
      EXPECT_EQ(F >= 19456 && F < 21504 ? 0 : Mine(F, 0), DocSample(D->AudioEditor, F));
}

class OpeningDocument : public SaveRoads {};

// A document that holds nothing yet offers none of its commands: Undo, Redo,
// Cut, Copy, Paste and Delete are drawn disabled while a long MP3 opens (with
// another document in front before, everything selected there and copied), and
// while the box about a damaged file opened from the command line stands.
TEST_F(OpeningDocument, TheCommandsOfADocumentThatHoldsNothingYetAreDisabled) {
  const std::string Wav = Folder + "a.wav", Mp3 = Folder + "long.mp3", Damaged = Folder + "damaged.wav";
  auto Offered = [&] {
    std::vector<std::string> On;
    for (TAction* A :
         {Main->ActionUndo, Main->ActionRedo, Main->ActionCut, Main->ActionCopy, Main->ActionPaste, Main->ActionDelete})
      if (A->GetEnabled()) On.push_back(StripHotkey(A->GetCaption()));
    return On;
  };
  // Half a minute of stereo: its decode outlasts the open's first look at it.
  WriteSampleWav(Wav, 44100, 2, 30 * 44100, [](int F, int C) { return (F * (C + 3) * 37) % 30000 - 15000; });
  TChildForm* Doc = StartOn(Wav, 0);
  ASSERT_NE(nullptr, Doc);
  Doc->AudioEditor->GetFileFormat()->SetMp3Cbr(44100, 128, 2);
  Doc->AudioEditor->SaveAudioFile(Mp3, false, 2);
  Main->ActionSelectAllExecute(nullptr);
  Main->ActionCopyExecute(nullptr);
  Main->ActionDeleteExecute(nullptr);
  Main->ActionUndoExecute(nullptr);
  Main->ActionSelectAllExecute(nullptr);
  Application->UpdateActions();
  ASSERT_EQ((std::vector<std::string>{"Redo", "Cut", "Copy", "Paste", "Delete"}), Offered());
  // The program's progress window, for this test alone.
  struct TProgressWindow {
    TProgressWindow() { FormProgressInstance = TFormProgress::Create(Application); }
    ~TProgressWindow() { FreeAndNil(FormProgressInstance); }
  } Progress;
  // What is offered when the progress window first shows.
  struct TAtProgress {
    std::function<std::vector<std::string>()> Look;
    std::vector<std::string> Seen;
    bool Shown = false;
    void Show(TObject*) {
      if (!Shown) Seen = Look();
      Shown = true;
    }
  } AtProgress{Offered};
  const TNotifyEvent Saved = FormProgressInstance->OnShow;
  FormProgressInstance->OnShow = Bind(&AtProgress, &TAtProgress::Show);
  Main->OpenDocument(Mp3, false);
  FormProgressInstance->OnShow = Saved;
  const bool Shown = AtProgress.Shown;
  const std::vector<std::string> WhileOpening = AtProgress.Seen;
  EXPECT_TRUE(Shown) << "the open showed no progress";
  EXPECT_EQ(std::vector<std::string>{}, WhileOpening);

  // 2000 frames of a WAV whose header gives 8000: opened from the command line,
  // a box says what is missing.
  WriteTestWav(Damaged, 8000, 1, 8000);
  std::string Bytes = FileBytes(Damaged);
  Write(Damaged, Bytes.substr(0, 44 + 2000 * 2));
  std::vector<std::string> UnderBox;
  if (Main) FreeMain();
  TKeyboardUser::Start();
  TKeyboardUser::Before = [&](const TKeyboardUser::TStep& S, HWND) {
    if (S.Kind == "box") UnderBox = Offered();
  };
  StartMain({Damaged}, [&] { Main->RealQuestions = true; });
  PumpUntil([&] { return TKeyboardUser::Steps.size() == 1 && TKeyboardUser::Idle(); }, 10000);
  std::string Said;
  for (const auto& S : TKeyboardUser::Steps) Said += S.Kind + ": " + S.Text + "\n";
  ASSERT_EQ(std::vector<std::string>{"box"}, TKeyboardUser::Kinds()) << Said;
  EXPECT_NE(std::string::npos, TKeyboardUser::Steps[0].Text.find("damaged.wav")) << TKeyboardUser::Steps[0].Text;
  EXPECT_EQ(std::vector<std::string>{}, UnderBox);
  TKeyboardUser::Before = nullptr;
}
