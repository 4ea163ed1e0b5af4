// The lines of the main window's message boxes as the system draws them: a path
// too long for a line goes on after one of its folders, never after its drive nor
// before its closing quote; a quoted file name keeps its blank; the system breaks
// no line itself; and the words are the ones the program wrote.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/GlobalVars.h"
#include "app/RegionForm.h"
#include "app/dialogs/ExportRegionForm.h"
#include "framework/FileUtils.h"
#include "framework/ListView.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/support/MessageBoxWords.h"
#include "tests/support/Screenshot.h"

namespace {

class MessageBoxLines : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
};

struct TShownBox {
  std::wstring Shown;  // as laid out
  std::string Words;   // as the program wrote it
  int DrawnLines = 0;  // as the box's text control draws it
};

// The box as it shows: its text, and how many lines its text control draws of it
// at its width in its font.
TShownBox LookAt(HWND Box) {
  TShownBox B{MessageBoxShownText(Box), MessageBoxWords(Box)};
  HWND Text = GetDlgItem(Box, 0xFFFF);
  RECT Client{};
  GetClientRect(Text, &Client);
  HDC DC = GetDC(Text);
  HGDIOBJ Old = SelectObject(DC, reinterpret_cast<HFONT>(SendMessageW(Text, WM_GETFONT, 0, 0)));
  TEXTMETRICW Metric{};
  GetTextMetricsW(DC, &Metric);
  RECT R{0, 0, Client.right, 0};
  DrawTextW(DC, B.Shown.c_str(), -1, &R, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  B.DrawnLines = (R.bottom - R.top) / Metric.tmHeight;
  SelectObject(DC, Old);
  ReleaseDC(Text, DC);
  return B;
}

// Checks the box's lines: Written laid out, each line drawn as one, and each break
// at a blank outside the names, or inside one of Names after a backslash that ends
// a folder (not the drive's, not the last before the closing quote).
void ExpectLaidOut(const TShownBox& B, const std::string& Written, const std::vector<std::string>& Names) {
  EXPECT_EQ(Written, B.Words);
  const std::wstring Text = Utf8ToWide(Written);
  std::vector<std::pair<size_t, size_t>> Spans;
  for (const std::string& Name : Names) {
    const size_t At = Text.find(Utf8ToWide(Name));
    ASSERT_NE(std::wstring::npos, At) << Name;
    Spans.push_back({At, At + Utf8ToWide(Name).size()});
  }
  int Lines = 1, Breaks = 0;
  size_t Offset = 0;  // in Text
  for (size_t I = 0; I < B.Shown.size(); ++I) {
    if (B.Shown[I] == L'\n') ++Lines;
    // The text's own line ends are written; only a lone line feed is the layout's.
    if (B.Shown[I] != L'\n' || (I > 0 && B.Shown[I - 1] == L'\r')) {
      ++Offset;
      continue;
    }
    ++Breaks;
    const std::wstring Before = Text.substr(0, Offset), After = Text.substr(Offset);
    const std::string Where = WideToUtf8(Before.substr(Before.size() > 30 ? Before.size() - 30 : 0)) + " | " +
                              WideToUtf8(After.substr(0, 30));
    bool InName = false;
    for (const auto& [Start, End] : Spans) InName = InName || (Offset > Start && Offset < End);
    if (!InName) {
      EXPECT_EQ(L' ', Before.back()) << "broken outside a blank: " << Where;
      continue;
    }
    EXPECT_EQ(L'\\', Before.back()) << "a name broken other than after a folder: " << Where;
    EXPECT_FALSE(Before.size() >= 3 && Before[Before.size() - 2] == L':') << "broken after the drive: " << Where;
    EXPECT_NE(L'"', After.front()) << "the closing quote alone: " << Where;
  }
  EXPECT_GT(Breaks, 0) << "a text this long fits no line";
  EXPECT_EQ(Lines, B.DrawnLines) << "the system broke lines itself:\n" << WideToUtf8(B.Shown);
}

}  // namespace

// The save question of a document whose file lies deep in folders with blanks in
// their names, asked as Ctrl+F4 closes it.
TEST_F(MessageBoxLines, TheSaveQuestionBreaksTheLongPathOnlyAfterAFolder) {
  StartMain();
  const std::string Deep = Folder +
                           "Recordings of the spring concert in the old town hall\\Second half, with the "
                           "choir and the brass band\\";
  ASSERT_TRUE(ForceDirectories(Deep));
  const std::string Path = Deep + "Intro_ 1_3_.wav";
  WriteTestWav(Path, 8000, 1, 8000);
  TChildForm* Doc = Open(Path);
  Doc->AudioEditor->SetSelStart(0);
  Doc->AudioEditor->SetSelEnd(100);
  Main->ActionDeleteExecute(nullptr);
  ASSERT_TRUE(Doc->IsModified());
  Main->RealQuestions = true;
  TShownBox Box;
  TSystemDialogAnswers::AnswerBox(IDCANCEL, [&](HWND W) {
    Box = LookAt(W);
    SaveScreenshot("box-save-question-long-path");
  });
  SetForegroundWindow(Main->GetHandle());
  Doc->AudioEditor->SetFocus();
  Pump();
  SendChord(TextToShortCut("Ctrl+F4"));
  ASSERT_TRUE(
      PumpUntil([] { return TSystemDialogAnswers::Boxes().size() == 1 && !TSystemDialogAnswers::ShownBox(); }, 10000));
  Pump();
  ExpectLaidOut(Box, "Do you want to save the changes you made to \"" + Path + "\"?", {Path});
  EXPECT_EQ(1, Main->GetMDIChildCount()) << "Cancel keeps the document";
  Doc->AudioEditor->SetTag(DocumentSaved);
}

// The export's boxes: the one that names the regions written under another name
// (a name with characters no file name holds), and the refusal of a folder that
// is a file, its path quoted with its closing backslash.
TEST_F(MessageBoxLines, TheExportsBoxesKeepAFileNameWholeAndAQuotedFolderWithItsQuote) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  G.ExportFormat = 0;
  const std::string Deep = Folder + "Exported regions of the spring concert\\Takes of the old town hall\\";
  const std::string Out = Deep + "Second half of the evening\\";
  ASSERT_TRUE(ForceDirectories(Out));
  TChildForm* Doc = NewDocument(8000, 1, 8000);
  Doc->Show();
  IAudioEditor2Markers* M = Doc->AudioEditor->GetMarkers();
  M->AddMarker(0, 4000, "Intro: 1/3?", "Region");
  M->SetCurrentIndex(M->GetCount());
  Main->AddRegionListItem(M);
  RegionFormInstance->GetList()->GetItems()->GetItem(0)->SetSelected(true);
  Main->RealQuestions = true;
  const std::string File = Deep + "Second half of the evening.wav";
  WriteTestWav(File, 8000, 1, 10);
  struct TCase {
    std::string Folder, Written;
    std::vector<std::string> Names;
  } Cases[] = {
      {Out,
       ExportRenamedText(Out, "\r\n\"Intro: 1/3?\" (" +
                                  RegionFormInstance->GetList()->GetItems()->GetItem(0)->GetSubItems()->GetStrings(0) +
                                  ") as \"Intro_ 1_3_.wav\""),
       {Out, "Intro_ 1_3_.wav"}},
      {File + "\\",
       "No region was exported: Sonvelt cannot write into the folder \"" + File +
           "\\\": this is a file, not a folder.\r\n\r\nChoose a folder you can write to, then export again.",
       {File + "\\"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Folder);
    G.ExportFolder = C.Folder;
    TSystemDialogAnswers::Clear();
    TShownBox Box;
    TSystemDialogAnswers::AnswerBox(IDOK, [&](HWND W) {
      Box = LookAt(W);
      SaveScreenshot(C.Folder == Out ? "box-export-renamed" : "box-export-folder-refused");
    });
    TModalAnswers::Add("TExportRegionForm",
                       [](TCustomForm* F) { ClickButton(static_cast<TExportRegionForm*>(F)->ButtonOK); });
    RegionFormInstance->ActionExportExecute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
    ExpectLaidOut(Box, C.Written, C.Names);
  }
  EXPECT_TRUE(FileExists(Out + "Intro_ 1_3_.wav"));
  Doc->AudioEditor->SetTag(DocumentSaved);
}
