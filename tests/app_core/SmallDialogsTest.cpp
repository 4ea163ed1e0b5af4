// The small parameter dialogs: captions and edit limits, the number-only style and
// font they take on showing, the checks their OK buttons make, and the export
// dialog's settings and buttons.
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/ShellFolders.h"
#include "app/dialogs/AddRegionOrBookmarkForm.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/ExportRegionForm.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "app/dialogs/RepeatLoopForm.h"
#include "app/dialogs/SelectToBookmarkForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "framework/Button.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "skins/ImageSlider.h"
#include "tests/framework_controls/UiTestSupport.h"

namespace {

// Gives each test fresh settings and an owner form of known bounds. The settings and the queued
// answers are global, so they are set again before each test and cleared after it.
class SmallDialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    GlobalVarsRecord->SetDefaults("C:\\data\\", "C:\\temp\\", "C:\\music");
    Application->SetTitle("Sonvelt");
    Owner = TForm::Create(nullptr);
    Owner->SetBounds(100, 80, 600, 500);
  }
  void TearDown() override {
    // Answers left over by a failed test would otherwise be given to the dialogs of the next one.
    TModalAnswers::Clear();
    TSystemDialogAnswers::Clear();
    Free(Owner);
  }
  // Callers name T themselves, because the type of a std::function parameter cannot be deduced
  // from a lambda.
  template <class T>
  TModalResult RunModal(T* Dialog, std::function<void(T*)> Answer) {
    return RunModalAnswered(Dialog, std::move(Answer));
  }
  TForm* Owner = nullptr;
};

// Gives the Create of each dialog class one common signature, so that a table of cases can hold it
// as a plain function pointer.
template <class T>
TForm* MakeDialog(TComponent* Owner) {
  return T::Create(Owner);
}

// Reads one edit of a dialog known only as a TForm. The cast is unchecked: T must be the class the
// dialog was made as, so Make and Field of a case have to name the same one.
template <class T, TEdit* T::*Edit>
TEdit* FieldOf(TForm* Dialog) {
  return static_cast<T*>(Dialog)->*Edit;
}

LONG_PTR StyleOf(TWinControl* C) { return GetWindowLongPtrW(C->GetHandle(), GWL_STYLE); }
// Asks the edit's window itself, so what is compared is the limit in force and not a stored
// property.
int LimitOf(TEdit* E) { return static_cast<int>(SendMessageW(E->GetHandle(), EM_GETLIMITTEXT, 0, 0)); }

}  // namespace

TEST_F(SmallDialogsTest, CaptionsLimitsNumberStylesAndFonts) {
  // Screen is shared by all tests, so the name is kept here and put back at the end.
  const std::string HintFont = Screen->GetHintFont()->GetName();
  const std::string Installed = Screen->GetFonts().at(0);
  // With Tahoma as the replacement, a replaced font could not be told from one that was kept. The
  // check comes before the change, so stopping here leaves the screen's font untouched.
  ASSERT_NE(Installed, "Tahoma");
  Screen->GetHintFont()->SetName(Installed);
  struct TCase {
    TForm* Dialog;
    std::string Caption;
    std::vector<std::pair<TEdit*, int>> Limits;  // edit and its limit
    std::vector<TEdit*> NumbersOnly;
    TControl* FontProbe;
    // False for the dialogs that stay with Tahoma when they show; the loop then expects that name
    // in place of the installed font.
    bool ReplacesFont;
  };
  auto* Rate = TConvertSampleRateForm::Create(Owner);
  auto* Tags = TEditID3Form::Create(Owner);
  auto* Loop = TRepeatLoopForm::Create(Owner);
  auto* Silence = TInsertSilenceForm::Create(Owner);
  auto* Mix = TPasteMixForm::Create(Owner);
  auto* Export = TExportRegionForm::Create(Owner);
  auto* Name = TAddRegionOrBookmarkForm::Create(Owner);
  auto* ToBookmark = TSelectToBookmarkForm::Create(Owner);
  const TCase Cases[] = {
      {Rate, "Convert Sample Rate", {}, {}, Rate->LabelRate, true},
      {Tags, "Edit Audio Tags", {{Tags->EditYear, 6}}, {Tags->EditYear}, Tags->EditTitle, true},
      {Loop, "Repeat Loop", {{Loop->EditRepeatTimes, 1}}, {Loop->EditRepeatTimes}, Loop->EditRepeatTimes, true},
      {Silence,
       "Insert Silence",
       {{Silence->EditSilenceTime, 6}},
       {Silence->EditSilenceTime},
       Silence->LabelSilenceTime,
       true},
      {Mix,
       "Paste Mix",
       {{Mix->EditSelectPart, 3}, {Mix->EditAudioInBuffer, 3}},
       {Mix->EditSelectPart, Mix->EditAudioInBuffer},
       Mix->LabelSelectPart,
       true},
      {Export, "Export Region(s)", {}, {}, Export->LabelFolder, false},
      {Name, "Enter Region or Bookmark Name", {}, {}, Name->EditName, false},
      {ToBookmark, "Select to Boolmark", {}, {}, ToBookmark->ComboBoxBookmark, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    EXPECT_EQ(C.Caption, C.Dialog->GetCaption());
    // The number-only style must still be missing here and present after Show, which proves that
    // showing the dialog is what sets it.
    for (TEdit* E : C.NumbersOnly) EXPECT_EQ(0, StyleOf(E) & ES_NUMBER);
    C.Dialog->Show();
    for (const auto& [E, Limit] : C.Limits) EXPECT_EQ(Limit, LimitOf(E));
    for (TEdit* E : C.NumbersOnly) EXPECT_NE(0, StyleOf(E) & ES_NUMBER);
    EXPECT_EQ(C.ReplacesFont ? Installed : "Tahoma", C.FontProbe->GetFont()->GetName());
    C.Dialog->Hide();
  }
  // These values were set by no test code: they are what the dialogs start with.
  EXPECT_EQ("1", Loop->EditRepeatTimes->GetText());
  EXPECT_EQ("0", Silence->EditSilenceTime->GetText());
  EXPECT_EQ("100", Mix->EditSelectPart->GetText());
  EXPECT_TRUE(Mix->RadioButtonIncreaseSelection->GetChecked());
  EXPECT_EQ("44100 Hz", Rate->ComboBoxRate->GetText());
  EXPECT_EQ(2, Rate->ChosenChannels());
  Screen->GetHintFont()->SetName(HintFont);
}

// A rate off the list is offered as itself, in its place, so that OK keeps it.
TEST_F(SmallDialogsTest, RateChoiceOffersARateOffTheListAsItself) {
  auto* Dialog = TConvertSampleRateForm::Create(Owner);
  // 24000 takes index 5, where 22050 stood in the case before. When 6000 is chosen later it is at
  // index 11, so the rates added in between have left the list again. Six channels come back as 2.
  const struct {
    int Rate, Channels;
    int Index, ChosenChannels;
  } Cases[] = {{22050, 1, 5, 1}, {24000, 2, 5, 2}, {12000, 6, 8, 2}, {6000, 2, 11, 2}, {192000, 1, 0, 1}};
  for (const auto& C : Cases) {
    Dialog->SelectRate(C.Rate);
    Dialog->SelectChannels(C.Channels);
    EXPECT_EQ(std::to_string(C.Rate) + " Hz", Dialog->ComboBoxRate->GetText()) << C.Rate;
    EXPECT_EQ(C.Index, Dialog->ComboBoxRate->GetItemIndex()) << C.Rate;
    EXPECT_EQ(C.Rate, Dialog->ChosenRate());
    EXPECT_EQ(C.ChosenChannels, Dialog->ChosenChannels());
  }
  // Only the last added rate, 192000 at index 0, is still there beside the 12 fixed ones.
  EXPECT_EQ(13, Dialog->ComboBoxRate->GetItems()->GetCount());
  // With nothing selected the dialog falls back to 44100 and does not fail.
  Dialog->ComboBoxRate->SetItemIndex(-1);
  EXPECT_EQ(44100, Dialog->ChosenRate());
}

TEST_F(SmallDialogsTest, PasteMixRefusesAVolumeAbove100InEitherEdit) {
  // 0 tries the first edit and 1 the second; the other edit keeps its starting value, so the
  // message can only come from the one under test.
  for (int Edit = 0; Edit < 2; ++Edit) {
    SCOPED_TRACE(Edit);
    auto* Dialog = TPasteMixForm::Create(Owner);
    TEdit* Refused = Edit == 0 ? Dialog->EditSelectPart : Dialog->EditAudioInBuffer;
    // Queued before the dialog runs, because the click on OK opens the box from inside the answer
    // below.
    TSystemDialogAnswers::AnswerBox(IDOK);
    const TModalResult Result = RunModal<TPasteMixForm>(Dialog, [Refused](TPasteMixForm* D) {
      // 101 is the first value refused; 100 itself passes further down, although the message says
      // "less than".
      Refused->SetText("101");
      ClickButton(D->ButtonOK);
      // Still open, with the focus on the refused edit.
      EXPECT_TRUE(D->GetVisible());
      EXPECT_EQ(Refused->GetHandle(), GetFocus());
      ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
      EXPECT_EQ("Sonvelt", TSystemDialogAnswers::Boxes()[0].Caption);
      EXPECT_EQ("Mix Volume must be less than 100%. Please try again.", TSystemDialogAnswers::Boxes()[0].Text);
      Refused->SetText("100");
      ClickButton(D->ButtonOK);
    });
    EXPECT_EQ(mrOk, Result);
    // Still one box, so the second click on OK raised no message.
    EXPECT_EQ(1u, TSystemDialogAnswers::Boxes().size());
    // Emptied for the next round, which again expects exactly one box.
    TSystemDialogAnswers::Clear();
    Free(Dialog);
  }
}

// Enter in a number field that holds no number (emptied by the keys, or pasted
// text) names the field and leaves the dialog open as typed, the focus there; a
// number then closes it. An empty year is no year, and is taken.
TEST_F(SmallDialogsTest, NumberFieldsTakeOkOnlyWithANumber) {
  // Make and Field are plain functions, so that dialogs of different classes fit into one table.
  // Typed is what the field holds when Enter is pressed, and Said is the message expected for it.
  struct TCase {
    const char* Name;
    TForm* (*Make)(TComponent*);
    TEdit* (*Field)(TForm*);
    std::string Typed;  // "" empties the field with the keys; otherwise set as pasted
    std::string Said;   // "" when OK is taken at once
  };
  const TCase Cases[] = {
      {"silence", &MakeDialog<TInsertSilenceForm>, &FieldOf<TInsertSilenceForm, &TInsertSilenceForm::EditSilenceTime>,
       "", "Silence Time (ms) must be a whole number. Please try again."},
      {"repeat", &MakeDialog<TRepeatLoopForm>, &FieldOf<TRepeatLoopForm, &TRepeatLoopForm::EditRepeatTimes>, "",
       "Repeat number of times must be a whole number. Please try again."},
      {"paste mix part", &MakeDialog<TPasteMixForm>, &FieldOf<TPasteMixForm, &TPasteMixForm::EditSelectPart>, "",
       "Select Part (%) must be a whole number. Please try again."},
      {"paste mix buffer", &MakeDialog<TPasteMixForm>, &FieldOf<TPasteMixForm, &TPasteMixForm::EditAudioInBuffer>, "",
       "Audio in the Buffer (%) must be a whole number. Please try again."},
      {"year pasted", &MakeDialog<TEditID3Form>, &FieldOf<TEditID3Form, &TEditID3Form::EditYear>, "19x9",
       "Year must be a whole number. Please try again."},
      {"year empty", &MakeDialog<TEditID3Form>, &FieldOf<TEditID3Form, &TEditID3Form::EditYear>, "", ""},
  };

  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSystemDialogAnswers::Clear();
    TForm* Dialog = C.Make(Owner);
    TEdit* Field = C.Field(Dialog);
    // Gives the backspace something to delete, and shows that an empty field is the user's doing
    // and not the starting state.
    Field->SetText("12");
    // Queued only when a box is expected.
    if (!C.Said.empty()) TSystemDialogAnswers::AnswerBox(IDOK);
    const TModalResult Result = RunModal<TForm>(Dialog, [&](TForm* D) {
      if (C.Typed.empty()) {
        Field->SetFocus();
        // 0 and -1 select the whole text, so a single backspace empties the field. It goes in as a
        // character message, the way a key would arrive.
        SendMessageW(Field->GetHandle(), EM_SETSEL, 0, -1);
        SendMessageW(Field->GetHandle(), WM_CHAR, VK_BACK, 1);
      } else {
        // Setting the text bypasses the number-only style, which filters typed characters only.
        // That is how "19x9" can get into the year, as a paste would.
        Field->SetText(C.Typed);
        Field->SetFocus();
      }
      PressKey(VK_RETURN);
      // Enter has been accepted in this case, so there is no refusal to look at and nothing more
      // to type.
      if (C.Said.empty()) return;
      // No result has been set, which is what keeps the modal loop going.
      EXPECT_EQ(mrNone, D->GetModalResult());
      EXPECT_TRUE(D->GetVisible());
      EXPECT_EQ(C.Typed, Field->GetText());
      EXPECT_EQ(Field->GetHandle(), GetFocus());
      // Any number will do now; the second Enter has to close the dialog without another message.
      Field->SetText("7");
      PressKey(VK_RETURN);
    });
    EXPECT_EQ(mrOk, Result);
    // Compares the whole list, so a case without a message also proves that no box came up.
    std::vector<std::string> Said;
    if (!C.Said.empty()) Said.push_back(C.Said);
    EXPECT_EQ(Said, TSystemDialogAnswers::Texts());
    Free(Dialog);
  }
}

TEST_F(SmallDialogsTest, ANameOfBlanksIsRefusedAndCleared) {
  auto* Dialog = TAddRegionOrBookmarkForm::Create(Owner);
  TSystemDialogAnswers::AnswerBox(IDOK);
  const TModalResult Result = RunModal<TAddRegionOrBookmarkForm>(Dialog, [](TAddRegionOrBookmarkForm* D) {
    // Blanks alone count as no name. The edit is emptied as well, so that the user does not type
    // on behind unseen blanks.
    D->EditName->SetText("   ");
    ClickButton(D->ButtonOK);
    EXPECT_TRUE(D->GetVisible());
    EXPECT_EQ("", D->EditName->GetText());
    EXPECT_EQ(D->EditName->GetHandle(), GetFocus());
    // Blanks around a real name are accepted and, as checked below, not trimmed.
    D->EditName->SetText(" Intro ");
    ClickButton(D->ButtonOK);
  });
  EXPECT_EQ(mrOk, Result);
  ASSERT_EQ(1u, TSystemDialogAnswers::Boxes().size());
  EXPECT_EQ("You must enter a name. Please try again.", TSystemDialogAnswers::Boxes()[0].Text);
  // The opener takes the text as typed.
  EXPECT_EQ(" Intro ", Dialog->EditName->GetText());
  // One call sets both the window's caption and the label above the edit.
  Dialog->SetPrompt("Enter Region Name");
  EXPECT_EQ("Enter Region Name", Dialog->GetCaption());
  EXPECT_EQ("Enter Region Name", Dialog->LabelEnterName->GetCaption());
  Free(Dialog);
}

TEST_F(SmallDialogsTest, ExportFolderPickedIsKeptEvenWhenTheDialogIsCancelled) {
  // The picker starts at the stored folder; a folder inside it is picked.
  const std::string Start = GetTempDirectory() + "sonvelt-export-" + std::to_string(GetCurrentProcessId());
  // Lies below Start, whose name carries the process id, so that test programs running side by
  // side do not share folders.
  const std::string Picked = Start + "\\picked";
  ForceDirectories(Picked);
  GlobalVarsRecord->ExportFolder = Start;
  // Index 2 must show as ".ogg" once ReadSettings has run; the settings have to be in place before
  // that call.
  GlobalVarsRecord->ExportFormat = 2;
  auto* Dialog = TExportRegionForm::Create(Owner);
  Dialog->ReadSettings();
  EXPECT_EQ(Start, Dialog->EditFolder->GetText());
  EXPECT_EQ(".ogg", Dialog->ComboBoxFormat->GetText());
  EXPECT_NE(0, StyleOf(Dialog->EditFolder) & ES_READONLY);
  TSystemDialogAnswers::AnswerFolder(Picked);
  const TModalResult Result = RunModal<TExportRegionForm>(Dialog, [](TExportRegionForm* D) {
    // Changes the format before cancelling, so the check below can tell a stored choice from one
    // that was dropped.
    ChooseItem(D->ComboBoxFormat, 0);
    ClickButton(D->ButtonFolder);
    ClickButton(D->ButtonCancel);
  });
  EXPECT_EQ(mrCancel, Result);
  EXPECT_TRUE(TSystemDialogAnswers::AllAnswered());
  // Compared without a final backslash, because the test does not care in which form the folder is
  // stored.
  EXPECT_EQ(Picked, ExcludeTrailingPathDelimiter(GlobalVarsRecord->ExportFolder));
  EXPECT_EQ(GlobalVarsRecord->ExportFolder, Dialog->EditFolder->GetText());
  // The format is stored only by the opener's WriteSettings on OK.
  EXPECT_EQ(2, GlobalVarsRecord->ExportFormat);
  Dialog->WriteSettings();
  EXPECT_EQ(0, GlobalVarsRecord->ExportFormat);
  Free(Dialog);
  // The inner folder goes first, since a folder can be removed only when it is empty.
  RemoveDir(Picked);
  RemoveDir(Start);
}

// The folder picker opens at the folder it is given, however deep, on any drive
// (the system's own selection stops at the drive under Wine); it is cancelled
// once it stands there, or after three seconds.
TEST_F(SmallDialogsTest, TheFolderPickerOpensAtTheFolderItIsGiven) {
  const std::string Deep = "Z:\\tmp\\sonvelt-picker-" + std::to_string(GetCurrentProcessId()) + "\\one\\Two";
  ForceDirectories(Deep);
  // Static because the timer's callback must be a plain function pointer: its lambda may capture
  // nothing and can reach only variables of this kind.
  static std::wstring Shown;
  static int Ticks;
  Shown.clear();
  Ticks = 0;
  // BrowseForFolder does not return while the picker is open, so a timer watches it from the
  // picker's own message loop, every 100 ms. Without a window the system chooses the timer's id,
  // which is needed to stop it.
  const UINT_PTR Timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND Dialog =
        ShownSystemDialog([](HWND W) { return FindWindowExW(W, nullptr, L"SysTreeView32", nullptr) != nullptr; });
    // The picker is not up yet; this tick does not count towards the limit.
    if (!Dialog) return;
    HWND Tree = FindWindowExW(Dialog, nullptr, L"SysTreeView32", nullptr);
    Shown = TreeItemText(Tree, reinterpret_cast<HTREEITEM>(SendMessageW(Tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    // Ticks grows only while the wrong folder is selected, and more than 30 ticks of 100 ms make
    // about three seconds. The command is posted, so the picker handles it after this callback has
    // returned.
    if (Shown == L"Two" || ++Ticks > 30) PostMessageW(Dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // The same folder plain, with a final backslash, and as the nearest existing parent of a path
  // whose last two levels are missing.
  for (const std::string& Start : {Deep, Deep + "\\", Deep + "\\Gone\\Deeper"}) {
    SCOPED_TRACE(Start);
    // Cleared for each start, or the "Two" of the round before would pass for this one.
    Shown.clear();
    Ticks = 0;
    // A copy, because the routine takes a string it can change, while the list's entries are
    // constant.
    std::string Folder = Start;
    EXPECT_FALSE(BrowseForFolder(Owner->GetHandle(), Folder, "Please select a folder", 0x41));
    EXPECT_EQ(L"Two", Shown) << "a folder that is gone opens at the nearest that is there";
  }
  KillTimer(nullptr, Timer);
  // From the deepest folder up: Two, then one, then the folder with the process id. Z:\tmp stays.
  RemoveDir(Deep);
  RemoveDir(ExtractFileDir(Deep));
  RemoveDir(ExtractFileDir(ExtractFileDir(Deep)));
}

TEST_F(SmallDialogsTest, FormatSettingsOpensTheChosenFormatsDialogCentredOnTheExportDialog) {
  // Starts at 1, so that the 2 chosen in the inner dialog shows as a change.
  GlobalVarsRecord->OutputWAVPersets = 1;
  auto* Dialog = TExportRegionForm::Create(Owner);
  CentreOnOpener(Dialog, Owner);
  Dialog->ReadSettings();
  // Answers are queued by class name. The click on the settings button returns only after the wave
  // format dialog has been answered and closed, so the cancel comes after it.
  TModalAnswers::Add("TExportRegionForm", [](TCustomForm* F) {
    auto* D = static_cast<TExportRegionForm*>(F);
    ClickButton(D->ButtonFormatSettings);
    ClickButton(D->ButtonCancel);
  });
  TModalAnswers::Add("TWaveFormatForm", [Dialog](TCustomForm* F) {
    // Half the difference in width is added to the export dialog's left edge, and the next line
    // does the same for the height. Dialog is measured here, not Owner, as it is the opener of
    // this window.
    EXPECT_EQ(Dialog->GetLeft() + (Dialog->GetWidth() - F->GetWidth()) / 2, F->GetLeft());
    EXPECT_EQ(Dialog->GetTop() + (Dialog->GetHeight() - F->GetHeight()) / 2, F->GetTop());
    static_cast<TWaveFormatForm*>(F)->ImageSliderPreset->SetValue(2);
    ClickButton(static_cast<TWaveFormatForm*>(F)->ButtonOK);
  });
  EXPECT_EQ(mrCancel, Dialog->ShowModal());
  EXPECT_TRUE(TModalAnswers::AllAnswered());
  // The preset was stored by the inner dialog's OK, so cancelling the export dialog does not take
  // it back.
  EXPECT_EQ(2, GlobalVarsRecord->OutputWAVPersets);
  Free(Dialog);
}
