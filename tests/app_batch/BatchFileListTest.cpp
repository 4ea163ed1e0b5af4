// The batch converter's file list and wizard: files added by the file dialog,
// by folder and by drop without duplicates whatever their case, removal and
// the selection it leaves, the pages and what they enable, and the settings
// stored however the window closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "engine/files/TAudioFile2.h"
#include "engine/files/TAudioInformation2.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Format.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/PageControl.h"
#include "framework/Screen.h"
#include "framework/StringUtils.h"
#include "framework/Unicode.h"
#include "tests/app_batch/BatchTestSupport.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ShellDrop.h"

namespace {

void Touch(const std::string& Path) {
  MakeWav(Path, 8000, 1, 80, [](int64_t, int) { return 0.0f; });
}

}  // namespace

TEST_F(BatchFixture, AFileIsListedOnceWhateverTheCaseOfItsNameAndFolder) {
  const std::string A = Folder + "Music\\", B = Folder + "Other\\";
  ForceDirectories(A + "Sub");
  ForceDirectories(B);
  for (const std::string& F : {A + "Song.wav", A + "Tune.mp3", A + "notes.txt", A + "Sub\\Deep.wav", B + "Song.wav"})
    Touch(F);
  NewForm(true);

  // The file dialog, twice: the second time with the first file in capitals.
  Form->OpenAnswers = {{A + "Song.wav", B + "Song.wav", A + "Missing.wav"}, {UpperCase(A) + "SONG.WAV"}};
  Form->ActionAddFile->Execute();
  EXPECT_EQ(A, GlobalVarsRecord->LastOpenDir);
  Form->ActionAddFile->Execute();
  EXPECT_EQ(UpperCase(A), GlobalVarsRecord->LastOpenDir);
  EXPECT_EQ((std::vector<std::string>{A + "Song.wav", B + "Song.wav"}), ListedFiles());

  // The folder, named in lower case: only its file that is new, nothing of its sub-folder.
  Form->FolderAnswers = {LowerCase(A)};
  Form->ActionAddFolder->Execute();
  ASSERT_EQ(1u, Form->FolderProposals.size());
  EXPECT_EQ(UpperCase(A), Form->FolderProposals[0]);
  // A drop of the same files in other cases, and of the folder again.
  Form->WMDropFiles(MakeDrop({UpperCase(A) + "tune.MP3", A, LowerCase(B) + "song.wav"}));
  EXPECT_EQ((std::vector<std::string>{A + "Song.wav", B + "Song.wav", LowerCase(A) + "Tune.mp3"}), ListedFiles());
  EXPECT_TRUE(Form->Boxes.empty());
}

TEST_F(BatchFixture, ADroppedFolderOfAPathLongerThanMaxPathAddsItsFilesButNotItsSubFolders) {
  std::string Deep = Folder;
  while (Deep.size() < 300) Deep += std::string(40, 'd') + "\\";
  ASSERT_TRUE(ForceDirectories(Deep + "Inner"));
  Touch(Deep + "Long.wav");
  Touch(Deep + "Inner\\Hidden.wav");
  Touch(Folder + "Near.ogg");
  NewForm(true);
  // The window takes files dropped from the shell.
  EXPECT_TRUE(GetWindowLongW(Form->GetHandle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  Form->WMDropFiles(MakeDrop({Deep.substr(0, Deep.size() - 1), Folder + "Near.ogg"}));
  EXPECT_EQ((std::vector<std::string>{Deep + "Long.wav", Folder + "Near.ogg"}), ListedFiles());
}

TEST_F(BatchFixture, RemovingSelectsTheItemThatTookThePlaceAndAnEmptyListStopsTheWizard) {
  for (const char* Name : {"a.wav", "b.wav", "c.wav", "d.wav"}) Touch(Folder + Name);
  NewForm(true);
  Form->AddBatchFolder(Folder);
  TListItems* Items = Form->ListViewFiles->GetItems();
  ASSERT_EQ(4, Items->GetCount());
  Form->ActionList->UpdateActions();
  EXPECT_TRUE(IsWindowEnabled(Form->ButtonNext->GetHandle()));

  // The last two go by the Delete key: the new last item is selected.
  Form->ListViewFiles->SetFocus();
  Form->ListViewFiles->ClearSelection();
  Items->GetItem(2)->SetSelected(true);
  Items->GetItem(3)->SetSelected(true);
  PressKey(VK_DELETE);
  ASSERT_EQ(2, Items->GetCount());
  EXPECT_EQ(1, Form->ListViewFiles->GetSelCount());
  EXPECT_EQ("b.wav", Form->ListViewFiles->GetSelected()->GetCaption());

  // A middle one: the one after it takes its place and its selection.
  Touch(Folder + "e.wav");
  Form->AddBatchFile(Folder + "e.wav");
  Form->ListViewFiles->SetSelected(Items->GetItem(1));
  Form->ActionList->UpdateActions();
  Form->ActionRemoveFile->Execute();
  EXPECT_EQ("e.wav", Form->ListViewFiles->GetSelected()->GetCaption());

  // Ctrl+A and Delete empty the list; nothing is selected and Next is off.
  {
    THeldKeys Ctrl({VK_CONTROL});
    PressKey('A');
  }
  EXPECT_EQ(2, Form->ListViewFiles->GetSelCount());
  PressKey(VK_DELETE);
  EXPECT_EQ(0, Items->GetCount());
  EXPECT_EQ(nullptr, Form->ListViewFiles->GetSelected());
  Form->ActionList->UpdateActions();
  EXPECT_FALSE(IsWindowEnabled(Form->ButtonNext->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(Form->ButtonRemoveFile->GetHandle()));
}

TEST_F(BatchFixture, TheWizardTellsEachStepAndMovesBetweenThem) {
  Touch(Folder + "one.wav");
  NewForm(true);
  Form->AddBatchFile(Folder + "one.wav");
  struct TStep {
    const char* Step;
    const char* Detail;
    const char* Next;
    bool Back;
  } Steps[] = {
      {"Step 1:", "Click on the Add File or Add Folder button to select the files or folder you want to process.",
       "&Next >", false},
      {"Step 2:", "Click Add to select the commands you want to apply to files.", "&Next >", true},
      {"Step 3:", "Select the output format and folder then click Finish.", "&Finish", true},
  };
  auto Expect = [&](int Page) {
    SCOPED_TRACE(Page);
    Form->ActionList->UpdateActions();
    EXPECT_EQ(Page, Form->PageControl->GetActivePageIndex());
    EXPECT_EQ(Steps[Page].Step, Form->LabelStep->GetCaption());
    EXPECT_EQ(Steps[Page].Detail, Form->LabelStepDetail->GetCaption());
    EXPECT_EQ(Steps[Page].Next, Form->ButtonNext->GetCaption());
    EXPECT_EQ(Steps[Page].Back, IsWindowEnabled(Form->ButtonBack->GetHandle()) != FALSE);
    // The pages show no tabs of their own.
    for (int I = 0; I < 3; ++I) EXPECT_FALSE(Form->PageControl->GetPage(I)->GetTabVisible());
  };
  Expect(0);
  ClickButton(Form->ButtonNext);
  Expect(1);
  EXPECT_EQ(Form->ListViewCommand->GetHandle(), GetFocus());
  ClickButton(Form->ButtonNext);
  Expect(2);
  ClickButton(Form->ButtonBack);
  Expect(1);
  ClickButton(Form->ButtonBack);
  Expect(0);
  EXPECT_EQ(Form->ListViewFiles->GetHandle(), GetFocus());
}

// Each picker opens at the folder it names: "..." at the folder in the field, and
// again at the one chosen; Add Folder... at the folder files were last opened from
// (a folder the settings name without its backslash too), each time.
TEST_F(BatchFixture, TheFolderPickersOpenAtTheFolderTheyName) {
  const std::string Music = Folder + "My Music", Out = Folder + "Out", Other = Folder + "Other";
  for (const std::string& F : {Music, Out, Other}) ForceDirectories(F);
  TGlobalVars& G = *GlobalVarsRecord;
  G.LastOpenDir = Music;
  G.BatchFileSaveFolderUseTheSame = false;
  G.BatchFileSaveFolderpath = Out;
  NewForm(true);
  Form->ShowStep(2);
  Form->FolderAnswers = {Other, ""};
  ClickButton(Form->ButtonBrowseFolder);
  ClickButton(Form->ButtonBrowseFolder);
  Form->ShowStep(0);
  Form->FolderAnswers = {Other, ""};
  ClickButton(Form->ButtonAddFolder);
  ClickButton(Form->ButtonAddFolder);
  EXPECT_EQ((std::vector<std::string>{Out, Other, Music, Music}), Form->FolderProposals);
  EXPECT_EQ(Other, Form->EditFolder->GetText());
  // Add Folder changes no folder: Open File and Add File go on starting at theirs.
  EXPECT_EQ(Music, G.LastOpenDir);
}

namespace {

// What the file list went through while files went in.
struct TInsertWatch {
  int Inserts = 0, UnderHourglass = 0, WhileDrawn = 0;
  bool Held = false;  // told not to draw itself
  static LRESULT CALLBACK Proc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L, UINT_PTR, DWORD_PTR Data) {
    auto* Watch = reinterpret_cast<TInsertWatch*>(Data);
    if (Msg == WM_SETREDRAW) Watch->Held = !W;
    if (Msg == LVM_INSERTITEMW) {
      ++Watch->Inserts;
      if (Screen->GetCursor() == crHourGlass) ++Watch->UnderHourglass;
      if (!Watch->Held) ++Watch->WhileDrawn;
    }
    return DefSubclassProc(Wnd, Msg, W, L);
  }
};

}  // namespace

// Add Folder... with 200 files: they go in under the hourglass, and the list
// takes them without drawing itself for each (which took seconds), then shows
// them all at once.
TEST_F(BatchFixture, AFolderOf200FilesGoesInUnderTheHourglassAndShowsAtOnce) {
  const std::string Many = Folder + "Many\\";
  ForceDirectories(Many);
  for (int I = 0; I < 200; ++I) Touch(Many + Format("f%03d.wav", {I}));
  NewForm(true);
  TInsertWatch Watch;
  const HWND List = Form->ListViewFiles->GetHandle();
  ASSERT_TRUE(SetWindowSubclass(List, &TInsertWatch::Proc, 1, reinterpret_cast<DWORD_PTR>(&Watch)));
  Form->FolderAnswers = {Many};
  ClickButton(Form->ButtonAddFolder);
  RemoveWindowSubclass(List, &TInsertWatch::Proc, 1);
  EXPECT_EQ(200, Watch.Inserts);
  EXPECT_EQ(200, Watch.UnderHourglass);
  EXPECT_EQ(0, Watch.WhileDrawn);
  EXPECT_EQ(200, Form->ListViewFiles->GetItems()->GetCount());
  EXPECT_FALSE(Watch.Held);
  EXPECT_EQ(crDefault, Screen->GetCursor());
  Pump();
  EXPECT_TRUE(Form->ButtonNext->GetEnabled());
}

TEST_F(BatchFixture, ClosingTheWindowAnyWayStoresTheFourBatchSettings) {
  const std::string Target = Folder + "Out";
  ForceDirectories(Target);
  struct TWay {
    const char* Name;
    std::function<void(TBatchConverterForm*)> Close;
  } Ways[] = {
      {"Cancel", [](TBatchConverterForm* F) { ClickButton(F->ButtonCancel); }},
      {"the window's close box", [](TBatchConverterForm* F) { PostMessageW(F->GetHandle(), WM_CLOSE, 0, 0); }},
  };
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    InitGlobalVarsDefaults();
    NewForm();
    Form->FolderAnswers = {Target};
    const TModalResult Result = RunModalAnswered<TBatchConverterForm>(Form, [&](TBatchConverterForm* F) {
      F->ShowStep(2);
      ClickButton(F->RadioButtonConvertFormat);
      ChooseItem(F->ComboBoxFormat, 2);
      ClickButton(F->RadioButtonSaveTo);
      ClickButton(F->ButtonBrowseFolder);
      EXPECT_EQ(Target, F->EditFolder->GetText());
      // What the controls show is stored when the window closes, whatever the record says meanwhile.
      TGlobalVars& G = *GlobalVarsRecord;
      G.BatchFileFormatUseTheSame = G.BatchFileSaveFolderUseTheSame = true;
      G.BatchFileFormatIndex = 0;
      G.BatchFileSaveFolderpath = "elsewhere";
      Way.Close(F);
    });
    EXPECT_EQ(mrCancel, Result);
    const TGlobalVars& G = *GlobalVarsRecord;
    EXPECT_FALSE(G.BatchFileFormatUseTheSame);
    EXPECT_EQ(2, G.BatchFileFormatIndex);
    EXPECT_FALSE(G.BatchFileSaveFolderUseTheSame);
    EXPECT_EQ(Target, G.BatchFileSaveFolderpath);
    Free(Form);
    Form = nullptr;
  }
}

TEST_F(BatchFixture, TheOutputChoicesStartFromTheSettingsAndEnableWhatTheyNeed) {
  TGlobalVars& G = *GlobalVarsRecord;
  G.BatchFileFormatUseTheSame = false;
  G.BatchFileFormatIndex = 3;
  G.BatchFileSaveFolderUseTheSame = true;
  G.BatchFileSaveFolderpath = Folder;
  NewForm(true);
  // The window's creation marks its reader, writer and tag object.
  EXPECT_TRUE(Form->AudioFileIn->GetOptionFlag());
  EXPECT_TRUE(Form->AudioFileOut->GetOptionFlag());
  EXPECT_TRUE(Form->AudioInfo->GetOptionFlag());
  Form->ShowStep(2);
  Form->ActionList->UpdateActions();
  Pump();
  SaveScreenshot("BatchConverterOutput");
  EXPECT_TRUE(Form->RadioButtonConvertFormat->GetChecked());
  EXPECT_EQ(3, Form->ComboBoxFormat->GetItemIndex());
  EXPECT_TRUE(IsWindowEnabled(Form->ComboBoxFormat->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Form->ButtonFormatSettings->GetHandle()));
  EXPECT_TRUE(Form->RadioButtonSameFolder->GetChecked());
  EXPECT_EQ(Folder, Form->EditFolder->GetText());
  EXPECT_FALSE(IsWindowEnabled(Form->EditFolder->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(Form->ButtonBrowseFolder->GetHandle()));

  ClickButton(Form->RadioButtonSameFormat);
  ClickButton(Form->RadioButtonSaveTo);
  EXPECT_FALSE(IsWindowEnabled(Form->ComboBoxFormat->GetHandle()));
  EXPECT_FALSE(IsWindowEnabled(Form->ButtonFormatSettings->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Form->EditFolder->GetHandle()));
  EXPECT_TRUE(IsWindowEnabled(Form->ButtonBrowseFolder->GetHandle()));
  // The read-only folder is drawn on the window's face, as the system draws one.
  Pump();
  RECT R;
  GetClientRect(Form->EditFolder->GetHandle(), &R);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), ScreenPixel(Form->EditFolder->GetHandle(), R.right - 3, R.bottom - 3));
  SaveScreenshot("BatchConverterSaveToThisFolder");
  EXPECT_TRUE(G.BatchFileFormatUseTheSame);
  EXPECT_FALSE(G.BatchFileSaveFolderUseTheSame);
}

// The two columns of the file list and of the command list as the list views
// show them: "File" 150 and "Path" 240, "Command" 150 and "Settings" 350 pixels.
TEST_F(BatchFixture, TheFileAndCommandListsShowTheirColumnsAtTheirWidths) {
  Touch(Folder + "a.wav");
  NewForm(true);
  Form->AddBatchFile(Folder + "a.wav");
  const HWND List = Form->ListViewFiles->GetHandle();
  const struct {
    HWND View;
    const wchar_t* Text;
    int Width;
  } Columns[] = {{List, L"File", 150},
                 {List, L"Path", 240},
                 {Form->ListViewCommand->GetHandle(), L"Command", 150},
                 {Form->ListViewCommand->GetHandle(), L"Settings", 350}};
  for (int I = 0; I < 4; ++I) {
    wchar_t Text[32] = {};
    LVCOLUMNW Column{};
    Column.mask = LVCF_TEXT;
    Column.pszText = Text;
    Column.cchTextMax = 32;
    ASSERT_TRUE(SendMessageW(Columns[I].View, LVM_GETCOLUMNW, I % 2, reinterpret_cast<LPARAM>(&Column)));
    EXPECT_EQ(std::wstring(Columns[I].Text), Text);
    EXPECT_EQ(Columns[I].Width, SendMessageW(Columns[I].View, LVM_GETCOLUMNWIDTH, I % 2, 0));
  }
  // The path sits in the second column.
  wchar_t Path[MAX_PATH] = {};
  LVITEMW Item{};
  Item.iSubItem = 1;
  Item.pszText = Path;
  Item.cchTextMax = MAX_PATH;
  SendMessageW(List, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&Item));
  EXPECT_EQ(Utf8ToWide(Folder), Path);
  SaveScreenshot("batch-file-list-columns");
}
