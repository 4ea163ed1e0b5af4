// Tool commands and their dialogs: the selection typed as time text, sample-rate
// conversion, the tags and the options.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/BookmarkForm.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/EffectForm.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/OptionsForm.h"
#include "app/dialogs/SelectTimeForm.h"
#include "engine/document/AudioEditorPainter.h"
#include "engine/files/AudioTags.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/ListControls.h"
#include "framework/ListView.h"
#include "framework/PageControl.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"
#include "framework/Unicode.h"
#include "tests/app_core/DialogDriver.h"
#include "tests/app_main/AppMainTestSupport.h"
#include "tests/framework_controls/RealKeys.h"
#include "tests/support/MemoryDC.h"
#include "tests/support/Screenshot.h"

namespace {

class Tools : public MainFixture {
protected:
  void TearDown() override {
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    MainFixture::TearDown();
  }
};

bool VerbExists(const std::string& Ext) {
  wchar_t Type[256] = {};
  LONG Size = sizeof Type;
  RegQueryValueW(HKEY_CLASSES_ROOT, Utf8ToWide(Ext).c_str(), Type, &Size);
  HKEY Key;
  const std::wstring Path = std::wstring(Type) + L"\\Shell\\Edit with Sonvelt\\command";
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Path.c_str(), 0, KEY_READ, &Key) != ERROR_SUCCESS) return false;
  RegCloseKey(Key);
  return true;
}

}  // namespace

TEST(SelectionTimeText, ShapesAndRefusedTexts) {
  const struct {
    const char* Text;
    int64_t Ms;
  } Cases[] = {
      {"1:02:03.4", 3723004},
      {"2:03.400", 123400},
      {"12.5", 12005},
      {"1.500", 1500},
      {"45", 45000},
      {"90", 90000},
      {"1:30", 90000},
      {"1:00:00", 3600000},
      {"0:75:00.000", 4500000},
      {":", 0},
      {".", 0},
      {"::.", 0},
      {"1:.5", 60005},
      {"1.2.3", -1},
      {"1:2:3:4", -1},
      {"1.5:20", -1},
      {"-5", -1},
      {"1 2", -1},
      {"", -1},
      {"1;2", -1},
      {"1:2:3.4.5", -1},
      // Past 32 bits the values stay right; a time too long for 64 bits is past any end.
      {"597:00:00.000", 2149200000},
      {"4294967296", 4294967296000},
      {"99999999999999999999", INT64_MAX},
      {"0.99999999999999999999", INT64_MAX},
      {"9223372036854775", 9223372036854775000},
      {"9223372036854776", INT64_MAX},
      {"1:99999999999999999999:0", INT64_MAX},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Ms, TSelectSpecifiedTimeForm::ParseTimeText(C.Text)) << C.Text;
}

TEST_F(Tools, SelectSpecifiedTimeKeepsEachEditInsideTheDocument) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 80000)->AudioEditor;  // 10 s
  E->SetSelectionActive(true);
  E->SetSelStart(8000);
  E->SetSelEnd(16000);
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    EXPECT_EQ("Set Selection", D->GetCaption());
    EXPECT_EQ("0:00:01.000", D->EditStart->GetText());
    EXPECT_EQ("0:00:02.000", D->EditEnd->GetText());
    EXPECT_EQ("0:00:01.000", D->EditLength->GetText());
    EXPECT_EQ(10000, D->FileLengthMs);
    const std::string Nines(300, '9');
    // Each edit is judged when the focus leaves it.
    const struct {
      TEdit* Edit;
      const char* Typed;
      const char* Start;
      const char* End;
      const char* Length;
    } Steps[] = {
        {D->EditStart, "75", "0:00:10.000", "0:00:10.000", "0:00:00.000"},  // past the document: both at its end
        {D->EditStart, "3", "0:00:03.000", "0:00:10.000", "0:00:07.000"},
        {D->EditEnd, "2", "0:00:03.000", "0:00:03.000", "0:00:00.000"},        // before the start: at the start
        {D->EditLength, "1:00", "0:00:03.000", "0:00:10.000", "0:00:07.000"},  // cut at the document end
        {D->EditStart, "5.5", "0:00:05.005", "0:00:10.000", "0:00:04.995"},
        {D->EditStart, "1 2", "0:00:05.005", "0:00:10.000", "0:00:04.995"},  // refused: the text it had
        {D->EditEnd, "8", "0:00:05.005", "0:00:08.000", "0:00:02.995"},
        {D->EditStart, "9", "0:00:09.000", "0:00:09.000", "0:00:00.000"},  // past the end: takes it along
        {D->EditStart, "4", "0:00:04.000", "0:00:09.000", "0:00:05.000"},
        // The longest length the text can hold stops at the document end too.
        {D->EditLength, "0.9223372036854775807", "0:00:04.000", "0:00:10.000", "0:00:06.000"},
        {D->EditEnd, "9", "0:00:04.000", "0:00:09.000", "0:00:05.000"},
        // A time too long to count reaches the document end in every edit, from a
        // selection of nothing at its start.
        {D->EditStart, "0", "0:00:00.000", "0:00:09.000", "0:00:09.000"},
        {D->EditEnd, "0", "0:00:00.000", "0:00:00.000", "0:00:00.000"},
        {D->EditLength, Nines.c_str(), "0:00:00.000", "0:00:10.000", "0:00:10.000"},
        {D->EditEnd, "0", "0:00:00.000", "0:00:00.000", "0:00:00.000"},
        {D->EditEnd, Nines.c_str(), "0:00:00.000", "0:00:10.000", "0:00:10.000"},
        {D->EditStart, Nines.c_str(), "0:00:10.000", "0:00:10.000", "0:00:00.000"},
        {D->EditStart, "4", "0:00:04.000", "0:00:10.000", "0:00:06.000"},
        {D->EditEnd, "9", "0:00:04.000", "0:00:09.000", "0:00:05.000"},
    };
    for (const auto& S : Steps) {
      SCOPED_TRACE(std::string(S.Typed).substr(0, 24));
      S.Edit->SetFocus();
      S.Edit->SetText(S.Typed);
      (S.Edit == D->EditLength ? D->EditStart : D->EditLength)->SetFocus();
      EXPECT_EQ(S.Length, D->EditLength->GetText());
      EXPECT_EQ(S.Start, D->EditStart->GetText());
      EXPECT_EQ(S.End, D->EditEnd->GetText());
    }
    // The length typed last is taken by Enter without leaving the edit first.
    D->EditLength->SetFocus();
    D->EditLength->SetText("2.500");
    SaveScreenshot("set-selection");
    PressKey(VK_RETURN);
  });
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  ASSERT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ(4000, Main->SpecifiedSelStart);
  EXPECT_EQ(6500, Main->SpecifiedSelEnd);
  EXPECT_EQ(32000, E->GetSelStart());
  EXPECT_EQ(52000, E->GetSelEnd());

  // Cancel leaves the selection and hands back the initial values.
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    D->EditStart->SetFocus();
    D->EditStart->SetText("1");
    D->EditEnd->SetFocus();
    ClickButton(D->ButtonCancel);
  });
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  EXPECT_EQ(4000, Main->SpecifiedSelStart);
  EXPECT_EQ(6500, Main->SpecifiedSelEnd);
  EXPECT_EQ(32000, E->GetSelStart());
}

namespace {

// Ctrl+G answered: Start and End typed into "Set Selection", then OK.
void AnswerSelection(const char* Start, const char* End) {
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [=](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    D->EditStart->SetFocus();
    D->EditStart->SetText(Start);
    D->EditEnd->SetFocus();
    D->EditEnd->SetText(End);
    D->EditLength->SetFocus();
    ClickButton(D->ButtonOK);
  });
}

void AnswerSilence(const char* Ms) {
  TModalAnswers::Add("TInsertSilenceForm", [=](TCustomForm* F) {
    static_cast<TInsertSilenceForm*>(F)->EditSilenceTime->SetText(Ms);
    ClickButton(static_cast<TInsertSilenceForm*>(F)->ButtonOK);
  });
}

void AnswerBookmarkName(const char* Name) {
  TModalAnswers::Add("TAddRegionOrBookmarkForm", [=](TCustomForm* F) {
    static_cast<TAddRegionOrBookmarkForm*>(F)->EditName->SetText(Name);
    ClickButton(static_cast<TAddRegionOrBookmarkForm*>(F)->ButtonOK);
  });
}

// Whether the editor draws its cursor line at Frame: the cursor's colour down the
// whole height of the waveform.
bool DrawsCursorAt(TAudioEditor2* E, int Frame) {
  const int W = E->GetClientWidth(), H = E->GetClientHeight();
  TMemoryDC Shot(W, H);
  E->PaintTo(Shot.DC(), W, H);
  const TAudioEditorLayout L = LayoutAudioEditor(*E, W, H);
  const COLORREF Line = E->GetColors()->Get(IAudioEditor2Colors::B);
  for (int Y = L.Wave.top; Y < L.Wave.bottom; ++Y)
    if (Shot.Pixel(L.XOf(Frame), Y) != Line) return false;
  return true;
}

}  // namespace

// Start = End selects nothing but puts the cursor there: the drawn line, Insert
// Silence, Paste and Set Bookmark all take that time, also after a bookmark's Go to
// left the cursor elsewhere.
TEST_F(Tools, SelectSpecifiedTimeMovesTheCursorTheEditsUse) {
  StartMain();
  TChildForm* Doc = NewDocument(8000, 1, 240000);  // 30 s
  TAudioEditor2* E = Doc->AudioEditor;
  std::vector<int> Before(800);
  for (int I = 0; I < 800; ++I) Before[I] = DocSample(E, I);

  AnswerSelection("1.000", "1.000");
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  EXPECT_EQ(8000, E->GetCursor());
  EXPECT_EQ(8000, E->GetSelStart());
  EXPECT_EQ(8000, E->GetSelEnd());
  EXPECT_TRUE(DrawsCursorAt(E, 8000));
  EXPECT_FALSE(DrawsCursorAt(E, 0));
  AnswerSilence("500");
  Main->ActionInsertSilenceCurrentExecute(nullptr);
  ASSERT_EQ(244000, E->GetLength());
  EXPECT_EQ(FixtureSample(7999, 0), DocSample(E, 7999));
  for (int Frame : {8000, 10000, 11999}) EXPECT_EQ(0, DocSample(E, Frame)) << Frame;
  EXPECT_EQ(FixtureSample(8000, 0), DocSample(E, 12000));

  // A bookmark's Go to leaves the cursor at 0:00:12.275.
  E->SetCursor(98200);
  AnswerBookmarkName("mark");
  Main->ActionSetBookmarkExecute(nullptr);
  E->SetCursor(0);
  BookmarkFormInstance->GetList()->GetItems()->GetItem(0)->SetSelected(true);
  BookmarkFormInstance->ActionGotoBookmarkExecute(nullptr);
  ASSERT_EQ(98200, E->GetCursor());
  AnswerSelection("20", "20");
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  EXPECT_TRUE(DrawsCursorAt(E, 160000));
  EXPECT_FALSE(DrawsCursorAt(E, 98200));
  AnswerBookmarkName("twenty");
  Main->ActionSetBookmarkExecute(nullptr);
  IAudioEditor2Markers* M = E->GetMarkers();
  ASSERT_EQ(2, M->GetCount());
  M->SetCurrentIndex(1);
  EXPECT_EQ(160000, M->GetPosition());
  EXPECT_TRUE(DrawsCursorAt(E, 160000));
  const int AtTwenty = DocSample(E, 160000);
  AnswerSilence("500");
  Main->ActionInsertSilenceCurrentExecute(nullptr);
  ASSERT_EQ(248000, E->GetLength());
  EXPECT_NE(0, DocSample(E, 98200));
  EXPECT_EQ(0, DocSample(E, 160000));
  EXPECT_EQ(0, DocSample(E, 163999));
  EXPECT_EQ(AtTwenty, DocSample(E, 164000));

  // The first 0.1 s copied, pasted at 0:00:10.000.
  AnswerSelection("0", "0.100");
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  Main->ActionCopyExecute(nullptr);
  AnswerSelection("10", "10");
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  const int AtTen = DocSample(E, 80000);
  Main->ActionPasteExecute(nullptr);
  ASSERT_EQ(248800, E->GetLength());
  for (int I : {0, 1, 799}) EXPECT_EQ(Before[I], DocSample(E, 80000 + I)) << I;
  EXPECT_EQ(AtTen, DocSample(E, 80800));
  EXPECT_TRUE(TModalAnswers::AllAnswered());
}

// Ctrl+G with the keys: a start that is no time is refused by name and stays as
// typed; 0:00:02.001 to 0:00:03.999 then reads back as typed, in the main window and
// in the dialog, and both show the length as 0:00:01.998.
TEST_F(Tools, SelectSpecifiedTimeTakesTypedTimesAsTyped) {
  StartMain();
  TAudioEditor2* E = NewDocument(44100, 2, 5 * 44100)->AudioEditor;
  SetForegroundWindow(Main->GetHandle());
  Pump();
  TSystemDialogAnswers::AnswerBox(IDOK);
  TModalAnswers::Add("TSelectSpecifiedTimeForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    SetForegroundWindow(D->GetHandle());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == D->GetHandle(); }, 5000));
    Settle();
    ASSERT_EQ(D->EditStart, FocusedControl());
    TypeText("abc");
    PressKeys({}, VK_RETURN);
    EXPECT_EQ(mrNone, D->GetModalResult());
    EXPECT_EQ("abc", D->EditStart->GetText());
    EXPECT_EQ(D->EditStart, FocusedControl());
    PressKeys({VK_CONTROL}, 'A');
    TypeText("0:00:02.001");
    PressKeys({}, VK_TAB);
    TypeText("0:00:03.999");
    PressKeys({}, VK_RETURN);
  });
  PressKeys({VK_CONTROL}, 'G');
  ASSERT_TRUE(PumpUntil([] { return TModalAnswers::AllAnswered(); }, 5000));
  Pump();
  EXPECT_EQ(std::vector<std::string>{"Specified Time Start must be a time such as 0:01:05.250. Please try again."},
            TSystemDialogAnswers::Texts());
  EXPECT_EQ(88244, E->GetSelStart());
  EXPECT_EQ(176356, E->GetSelEnd());
  EXPECT_EQ("0:00:02.001", Main->LabelStart->GetCaption());
  EXPECT_EQ("0:00:03.999", Main->LabelEnd->GetCaption());
  EXPECT_EQ("0:00:01.998", Main->LabelSelLength->GetCaption());

  TModalAnswers::Add("TSelectSpecifiedTimeForm", [](TCustomForm* F) {
    auto* D = static_cast<TSelectSpecifiedTimeForm*>(F);
    EXPECT_EQ("0:00:02.001", D->EditStart->GetText());
    EXPECT_EQ("0:00:03.999", D->EditEnd->GetText());
    EXPECT_EQ("0:00:01.998", D->EditLength->GetText());
    ClickButton(D->ButtonCancel);
  });
  Main->ActionSelectSpecifiedTimeExecute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
}

TEST_F(Tools, ConvertSampleRateOffersTheDocumentsFormat) {
  StartMain();
  TAudioEditor2* E = NewDocument(24000, 1, 24000)->AudioEditor;
  TModalAnswers::Add("TConvertSampleRateForm", [](TCustomForm* F) {
    auto* D = static_cast<TConvertSampleRateForm*>(F);
    // A rate off the list is offered as itself: OK alone converts nothing.
    EXPECT_EQ("24000 Hz", D->ComboBoxRate->GetText());
    EXPECT_EQ(0, D->GroupBoxSChannels->GetItemIndex());
    ChooseItem(D->ComboBoxRate, D->ComboBoxRate->GetItems()->IndexOf("8000 Hz"));
    ClickButton(D->GroupBoxSChannels->GetButton(1));
    SaveScreenshot("convert-sample-rate");
    ClickButton(D->ButtonOK);
  });
  Main->ActionConvertSampleRateExecute(nullptr);
  EXPECT_EQ(8000, E->GetSampleRate());
  EXPECT_EQ(2, E->GetChannels());
  EXPECT_NEAR(8000, E->GetLength(), 2);
  EXPECT_EQ(DocumentModified, E->GetTag());
}

// A year that is no number is refused with a message naming the field, the
// dialog staying as typed, and nothing is written until OK is taken; a file
// without a year shows the field empty and keeps no year.
TEST_F(Tools, EditTagsRefusesAYearThatIsNoNumberAndShowsNoYearEmpty) {
  StartMain();
  TAudioEditor2* E = NewDocument(8000, 1, 800)->AudioEditor;
  E->SetTitle("Old title");
  E->SetYear(1999);
  E->SetGenre(17);
  TSystemDialogAnswers::AnswerBox(IDOK);
  TModalAnswers::Add("TEditID3Form", [E](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    ASSERT_EQ(kGenreCount, D->ComboBoxGenre->GetItems()->GetCount());
    EXPECT_EQ(GenreName(0), D->ComboBoxGenre->GetItems()->GetStrings(0));
    EXPECT_EQ(GenreName(147), D->ComboBoxGenre->GetItems()->GetStrings(147));
    EXPECT_EQ(17, D->ComboBoxGenre->GetItemIndex());
    EXPECT_EQ("Old title", D->EditTitle->GetText());
    EXPECT_EQ("1999", D->EditYear->GetText());
    D->EditTitle->SetText("New title");
    D->EditArtist->SetText("Band");
    ChooseItem(D->ComboBoxGenre, 5);
    D->EditYear->SetText("19x9");  // pasted: the field takes digits only from the keys
    D->MemoComment->SetText("first\r\nsecond");
    SaveScreenshot("edit-tags");
    ClickButton(D->ButtonOK);
    Pump();
    EXPECT_EQ(mrNone, D->GetModalResult());
    EXPECT_EQ("19x9", D->EditYear->GetText());
    EXPECT_EQ("Old title", E->GetTitle());
    D->EditYear->SetText("2024");
    ClickButton(D->ButtonOK);
  });
  Main->ActionEditID3Execute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ(std::vector<std::string>{"Year must be a whole number. Please try again."}, TSystemDialogAnswers::Texts());
  EXPECT_EQ("New title", E->GetTitle());
  EXPECT_EQ("Band", E->GetArtist());
  EXPECT_EQ(5, E->GetGenre());
  EXPECT_EQ(2024, E->GetYear());
  EXPECT_EQ("first\r\nsecond", E->GetComment());
  EXPECT_EQ(DocumentModified, E->GetTag());

  TAudioEditor2* NoYear = NewDocument(8000, 1, 800)->AudioEditor;
  TModalAnswers::Add("TEditID3Form", [](TCustomForm* F) {
    auto* D = static_cast<TEditID3Form*>(F);
    EXPECT_EQ("", D->EditYear->GetText());
    D->EditTitle->SetText("Untimed");
    ClickButton(D->ButtonOK);
  });
  Main->ActionEditID3Execute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_EQ("Untimed", NoYear->GetTitle());
  EXPECT_EQ(0, NoYear->GetYear());
}

TEST_F(Tools, OptionsEnablingAndTheirImmediateActions) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  G.OP_PromptNewFile = true;
  G.OP_UseDefFolder = true;
  G.OP_DefSample = 12000;
  G.OP_DefChannel = 1;
  // The picker starts at the stored folder; a folder inside it is picked.
  G.OP_WorkingFolder = Folder;
  const std::string Picked = Folder + "work";
  ForceDirectories(Picked);
  Main->AddRecentFile(Folder + "a.wav");
  const std::string Mru = G.UserDataFolder + "MRUList";
  TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
    auto* D = static_cast<TOptionsForm*>(F);
    EXPECT_TRUE(D->RadioButtonPrompt->GetChecked());
    EXPECT_FALSE(D->ButtonSetDefault->GetEnabled());
    EXPECT_FALSE(D->EditFolder->GetEnabled());
    EXPECT_FALSE(D->ButtonFolder->GetEnabled());
    ClickButton(D->RadioButtonUseDefault);
    EXPECT_TRUE(D->ButtonSetDefault->GetEnabled());
    SaveScreenshot("options-general");
    ClickButton(D->RadioButtonUseSpecifiedFolder);
    EXPECT_TRUE(D->EditFolder->GetEnabled());
    EXPECT_TRUE(D->ButtonFolder->GetEnabled());
    ClickButton(D->ButtonSetDefault);
    ClickButton(D->ButtonFolder);
    EXPECT_EQ(Picked, ExcludeTrailingPathDelimiter(D->EditFolder->GetText()));
    ClickButton(D->ButtonDeleteRecent);
    ClickButton(D->ButtonCancel);
  });
  TModalAnswers::Add("TConvertSampleRateForm", [](TCustomForm* F) {
    auto* D = static_cast<TConvertSampleRateForm*>(F);
    EXPECT_EQ("12000 Hz", D->ComboBoxRate->GetText());  // off the list, offered as itself
    EXPECT_EQ(0, D->GroupBoxSChannels->GetItemIndex());
    ClickButton(D->ButtonOK);
  });
  TSystemDialogAnswers::AnswerFolder(Picked);
  TSystemDialogAnswers::AnswerBox(IDYES);
  Main->ActionOptionsExecute(nullptr);
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
  // Cancelled, yet the three buttons' work stands: the folder picked is the
  // working folder.
  EXPECT_TRUE(G.OP_PromptNewFile);
  EXPECT_TRUE(G.OP_UseDefFolder);
  EXPECT_EQ(12000, G.OP_DefSample);
  EXPECT_EQ(1, G.OP_DefChannel);
  EXPECT_EQ(Picked, ExcludeTrailingPathDelimiter(G.OP_WorkingFolder));
  EXPECT_EQ(std::vector<std::string>{}, Main->Questions);
  EXPECT_EQ("Are you sure you want to delete your recent files list?", TSystemDialogAnswers::Boxes().at(0).Text);
  EXPECT_TRUE(Main->RecentFiles().empty());
  ASSERT_TRUE(FileExists(Mru));
  EXPECT_EQ(0, FileSizeOf(Mru));
}

// A dialog centred on a main window the user has pushed half off the screen
// (the batch converter, Options) still shows whole: moved onto the work area.
TEST_F(Tools, DialogsOfAMainWindowHalfOffTheScreenShowWhole) {
  StartMain();
  RECT Area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  const struct {
    const char* Name;
    RECT Main;  // left, top, width, height
  } Cases[] = {{"off the right and bottom", {Area.right - 300, Area.bottom - 200, 900, 620}},
               {"off the left and top", {Area.left - 700, Area.top - 500, 900, 620}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    SetWindowPos(Main->GetHandle(), nullptr, C.Main.left, C.Main.top, C.Main.right, C.Main.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    for (const char* Dialog : {"TBatchConverterForm", "TOptionsForm"}) {
      SCOPED_TRACE(Dialog);
      RECT Shown{};
      TModalAnswers::Add(Dialog, [&](TCustomForm* F) {
        GetWindowRect(F->GetHandle(), &Shown);
        F->SetModalResult(mrCancel);
      });
      if (std::string(Dialog) == "TBatchConverterForm")
        Main->ActionBatchExecute(nullptr);
      else
        Main->ActionOptionsExecute(nullptr);
      EXPECT_TRUE(TModalAnswers::AllAnswered());
      EXPECT_TRUE(Shown.left >= Area.left && Shown.top >= Area.top && Shown.right <= Area.right &&
                  Shown.bottom <= Area.bottom)
          << Shown.left << "," << Shown.top << " - " << Shown.right << "," << Shown.bottom;
    }
  }
}

// A working folder chosen in Options that no file can be written into (the
// system's own, one gone before OK, a name no folder can have) gives way to the
// default folder, for the documents too, and the user is told where to choose
// another; a long name is shown cut between characters. Names are counted in
// characters, not bytes: a folder of 120 Cyrillic letters is taken.
TEST_F(Tools, OptionsGiveUpAWorkingFolderThatCannotBeWrittenAndSaySo) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  TAudioEditor2* E = NewDocument(8000, 1, 100)->AudioEditor;
  const std::string Gone = Folder + "gone\\";
  auto Letters = [](int Count) {
    std::string Text;
    for (int I = 0; I < Count; ++I) Text += "\xD0\xB4";
    return Text;
  };
  const std::string Cyrillic = Folder + Letters(std::min<int>(120, 240 - int(Utf8ToWide(Folder).size()))) + "\\";
  ASSERT_TRUE(ForceDirectories(Cyrillic));
  ASSERT_GT(ExcludeTrailingPathDelimiter(Cyrillic).size(), 247u);
  const struct {
    std::string Chosen, Problem;  // no problem: the folder is taken
  } Cases[] = {{"Z:\\sys\\kernel\\", "\"Z:\\sys\\kernel\\\": Access denied."},
               {Gone, "\"" + Gone + "\": the folder does not exist."},
               {"a" + Letters(120), "\"a" + Letters(59) + "...\" is no full folder name of fewer than 260 characters."},
               {Cyrillic, ""}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Chosen);
    ForceDirectories(Gone);
    G.OP_UseDefFolder = true;
    G.OP_WorkingFolder = C.Chosen;
    Main->Questions.clear();
    TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
      auto* D = static_cast<TOptionsForm*>(F);
      ClickButton(D->RadioButtonUseSpecifiedFolder);
      RemoveDir(Gone);
      ClickButton(D->ButtonOK);
    });
    Main->ActionOptionsExecute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    if (C.Problem.empty()) {
      EXPECT_EQ(std::vector<std::string>{}, Main->Questions);
      EXPECT_FALSE(G.OP_UseDefFolder);
      EXPECT_EQ(C.Chosen, G.OP_WorkingFolder);
      EXPECT_EQ(C.Chosen, E->GetWorkingFolder());
      continue;
    }
    ASSERT_EQ(1u, Main->Questions.size());
    EXPECT_EQ("The audio working folder cannot be used: " + C.Problem +
                  "\r\n\r\nSonvelt keeps its working files in the default user data folder, \"" + G.UserDataFolder +
                  "\", instead. You can choose another folder in Options \xE2\x80\xBA Audio Processing.",
              Main->Questions[0]);
    EXPECT_TRUE(G.OP_UseDefFolder);
    EXPECT_EQ(G.UserDataFolder, G.OP_WorkingFolder);
    EXPECT_EQ(G.UserDataFolder, E->GetWorkingFolder());
  }
}

// Set Default offers a stored rate the program can make as it is, on the list
// or not; a damaged one falls back to 44,100 Hz, so that New File works again.
TEST_F(Tools, SetDefaultOffersAStoredRateItCanMakeAndRepairsOneItCannot) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  const struct {
    int Stored;
    const char* Shown;
    int Kept;
  } Cases[] = {{12000, "12000 Hz", 12000}, {192000, "192000 Hz", 192000}, {32000, "32000 Hz", 32000},
               {0, "44100 Hz", 44100},     {-8000, "44100 Hz", 44100},    {5000000, "44100 Hz", 44100}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Stored);
    G.OP_PromptNewFile = false;
    G.OP_DefSample = C.Stored;
    G.OP_DefChannel = 2;
    TModalAnswers::Add("TOptionsForm", [](TCustomForm* F) {
      auto* D = static_cast<TOptionsForm*>(F);
      ClickButton(D->ButtonSetDefault);
      ClickButton(D->ButtonCancel);
    });
    std::string Shown;
    TModalAnswers::Add("TConvertSampleRateForm", [&Shown](TCustomForm* F) {
      auto* D = static_cast<TConvertSampleRateForm*>(F);
      Shown = D->ComboBoxRate->GetText();
      ClickButton(D->ButtonOK);
    });
    Main->ActionOptionsExecute(nullptr);
    EXPECT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(C.Shown, Shown);
    EXPECT_EQ(C.Kept, G.OP_DefSample);
    TChildForm* Doc = NewDocument();
    ASSERT_NE(Doc, nullptr);
    EXPECT_EQ(C.Kept, Doc->AudioEditor->GetSampleRate());
  }
}

TEST_F(Tools, OptionsConfirmedApplyTheFolderAndTheExplorerVerb) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  G.OP_AddToExplorer = true;
  Main->UpdateExplorerVerbs();
  ASSERT_TRUE(VerbExists(".wav"));
  TAudioEditor2* E = NewDocument(8000, 1, 100)->AudioEditor;
  G.OP_WorkingFolder = Folder;
  TModalAnswers::Add("TOptionsForm", [](TCustomForm* F) {
    auto* D = static_cast<TOptionsForm*>(F);
    EXPECT_TRUE(D->CheckBoxAddToExplore->GetChecked());
    ClickButton(D->CheckBoxAddToExplore);
    ClickButton(D->RadioButtonUseSpecifiedFolder);
    ClickButton(D->CheckBoxPlayAfterEdit);
    D->PageControl->SetActivePage(D->TabSheetAudioProcessing);
    SaveScreenshot("options-audio-processing");
    ClickButton(D->ButtonOK);
  });
  Main->ActionOptionsExecute(nullptr);
  EXPECT_FALSE(G.OP_AddToExplorer);
  EXPECT_FALSE(G.OP_UseDefFolder);
  EXPECT_TRUE(G.OP_PlayAfterEdit);
  EXPECT_EQ(Folder, E->GetWorkingFolder());
  for (const std::string& Ext : SupportedAudioExts()) EXPECT_FALSE(VerbExists(Ext)) << Ext;
}

// The folder Options names is where the documents' working files go: the one
// open as Options closes and one opened after, each given an echo. The default
// folder, one specified, and one specified that is gone by OK (the default,
// and the user is told); no working file goes anywhere else, the system's
// temporary folder included.
TEST_F(Tools, DocumentsKeepTheirWorkingFilesWhereOptionsSay) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  const std::string Specified = Folder + "work\\", Gone = Folder + "gone\\", System = GetTempDirectory();
  ASSERT_TRUE(ForceDirectories(Specified));
  // This process's working files in a folder.
  auto WorkingFiles = [](const std::string& In) {
    std::set<std::string> Names;
    WIN32_FIND_DATAW Found;
    const std::wstring Pattern = Utf8ToWide(In) + L"SonveltWork-" + std::to_wstring(GetCurrentProcessId()) + L"-*.tmp";
    HANDLE H = FindFirstFileW(Pattern.c_str(), &Found);
    if (H == INVALID_HANDLE_VALUE) return Names;
    do Names.insert(WideToUtf8(Found.cFileName));
    while (FindNextFileW(H, &Found));
    FindClose(H);
    return Names;
  };
  const struct {
    const char* Name;
    bool StartsWithDefault;
    TRadioButton* TOptionsForm::*Choice;
    std::string Picked;  // empty: the picker is not used
    bool GoneByOk;
    std::string Expected;
  } Cases[] = {
      {"the default folder", false, &TOptionsForm::RadioButtonUseDefaultFolder, "", false, G.UserDataFolder},
      {"a specified folder", true, &TOptionsForm::RadioButtonUseSpecifiedFolder, Specified, false, Specified},
      {"a specified folder gone by OK", true, &TOptionsForm::RadioButtonUseSpecifiedFolder, Gone, true,
       G.UserDataFolder},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_TRUE(ForceDirectories(Gone));
    G.OP_UseDefFolder = C.StartsWithDefault;
    G.OP_WorkingFolder = Specified;
    Main->Questions.clear();
    TChildForm* Before = NewDocument(8000, 1, 8000);
    std::map<std::string, std::set<std::string>> Had;
    for (const std::string& F : {G.UserDataFolder, Specified, System}) Had[F] = WorkingFiles(F);
    TModalAnswers::Add("TOptionsForm", [&](TCustomForm* F) {
      auto* D = static_cast<TOptionsForm*>(F);
      ClickButton(D->*C.Choice);
      if (!C.Picked.empty()) {
        TSystemDialogAnswers::AnswerFolder(C.Picked);
        ClickButton(D->ButtonFolder);
      }
      if (C.GoneByOk) RemoveDir(Gone);
      ClickButton(D->ButtonOK);
    });
    Main->ActionOptionsExecute(nullptr);
    ASSERT_TRUE(TModalAnswers::AllAnswered());
    EXPECT_EQ(C.GoneByOk ? 1u : 0u, Main->Questions.size());
    TChildForm* After = NewDocument(8000, 1, 8000);
    for (TChildForm* Doc : {Before, After}) {
      Doc->Show();
      Pump();
      ASSERT_EQ(Doc, Main->ActiveDocument());
      TModalAnswers::Add("TEchoForm", [](TCustomForm* F) { ClickButton(static_cast<TEffectForm*>(F)->ButtonOK); });
      RunCommand(Main->ActionEcho);
      Pump();
      ASSERT_TRUE(TModalAnswers::AllAnswered());
      ASSERT_EQ(DocumentModified, Doc->AudioEditor->GetTag());
    }
    for (const auto& [In, Old] : Had) {
      std::set<std::string> New;
      for (const std::string& Name : WorkingFiles(In))
        if (!Old.count(Name)) New.insert(Name);
      EXPECT_EQ(In == C.Expected ? 2u : 0u, New.size()) << In;
    }
    FreeDocuments();
  }
}

// The audio of a coded file is kept in the working folder the user chose,
// not in the system's temporary folder: its frames as the file codes them,
// far less than its decoded samples at four bytes each.
TEST_F(Tools, ACodedFileIsKeptInTheChosenWorkingFolder) {
  StartMain();
  TGlobalVars& G = *GlobalVarsRecord;
  const std::string Work = Folder + "work\\";
  ASSERT_TRUE(ForceDirectories(Work));
  G.OP_UseDefFolder = false;
  G.OP_WorkingFolder = Work;
  const std::string Path = Folder + "song.mp3";
  WriteNoiseCoded(Path, 3);
  auto BytesOf = [&](const std::string& Pattern) {
    int64_t Bytes = 0;
    WIN32_FIND_DATAW Found;
    HANDLE H = FindFirstFileW(Utf8ToWide(Pattern).c_str(), &Found);
    if (H == INVALID_HANDLE_VALUE) return Bytes;
    do Bytes += int64_t(Found.nFileSizeHigh) << 32 | Found.nFileSizeLow;
    while (FindNextFileW(H, &Found));
    FindClose(H);
    return Bytes;
  };
  Main->OpenNames = {Path};
  Main->ActionOpenFileExecute(nullptr);
  Pump();
  TAudioEditor2* E = Main->ActiveDocument()->AudioEditor;
  EXPECT_EQ(Work, E->GetWorkingFolder());
  ASSERT_GT(E->GetLength(), 2 * 44100);
  const int64_t Coded = FileSizeOf(Path), WorkBytes = BytesOf(Work + "*");
  EXPECT_GE(WorkBytes, Coded / 2);
  EXPECT_LE(WorkBytes, Coded);
  EXPECT_LT(WorkBytes, int64_t(E->GetLength()) * 2 * 4 / 4);
}
