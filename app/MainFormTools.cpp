// Tool and document-format commands: the selection by time, sample-rate
// conversion, the tags, the options and the batch converter.
#include <algorithm>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/SettingsStorage.h"
#include "app/dialogs/BatchConverterForm.h"
#include "app/dialogs/ConvertSampleRateForm.h"
#include "app/dialogs/EditID3Form.h"
#include "app/dialogs/OptionsForm.h"
#include "app/dialogs/SelectTimeForm.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/AudioTags.h"
#include "framework/Action.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/ListControls.h"
#include "framework/OwnedObject.h"
#include "framework/StringLists.h"

void TMainForm::BindToolCommands() {
  ActionSelectSpecifiedTime->OnExecute = Bind(this, &TMainForm::ActionSelectSpecifiedTimeExecute);
  ActionConvertSampleRate->OnExecute = Bind(this, &TMainForm::ActionConvertSampleRateExecute);
  ActionEditID3->OnExecute = Bind(this, &TMainForm::ActionEditID3Execute);
  ActionOptions->OnExecute = Bind(this, &TMainForm::ActionOptionsExecute);
  ActionBatch->OnExecute = Bind(this, &TMainForm::ActionBatchExecute);
}

void TMainForm::ActionSelectSpecifiedTimeExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  TOwned<TSelectSpecifiedTimeForm> Dialog(TSelectSpecifiedTimeForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  Dialog->InitialStartMs = SampleMs(E, E->GetSelStart());
  Dialog->InitialEndMs = SampleMs(E, E->GetSelEnd());
  Dialog->FileLengthMs = SampleMs(E, E->GetLength());
  Dialog->CursorMs = SampleMs(E, E->GetCursor());
  if (Dialog->ShowModal() != mrOk) return;
  // The cursor goes to the start too, as a selection made with the mouse puts it:
  // the edits that act at the cursor and its drawn line follow the times typed,
  // also when start and end are one time and nothing is selected.
  // The dialog counts whole milliseconds, and a document seldom ends on one: a
  // time at or past its end (where the dialog holds it) means the end itself,
  // the last frame included. A start of 0 is the start, also in a document
  // shorter than half a millisecond, whose end shows as 0 too.
  const auto Frame = [&](int Ms) { return Ms >= Dialog->FileLengthMs ? E->GetLength() : E->MsToSamples(Ms); };
  const int Start = SpecifiedSelStart == 0 ? 0 : Frame(SpecifiedSelStart), OldEnd = E->GetSelEnd();
  E->SetSelectionActive(false);
  E->SetCursor(Start);
  E->SetSelectionActive(true);
  E->SetSelStart(Start);
  E->SetSelEnd(Frame(SpecifiedSelEnd));
  // The view follows, its width kept, as it follows a bar's moved end: a start
  // set out of sight leads it; else an end moved out of sight comes in. Each
  // has a tenth of the view beside it, the selection inside.
  const int Vs = E->GetViewStart(), Ve = E->GetViewEnd();
  const int S = E->GetSelStart(), End = E->GetSelEnd();
  if (S < Vs || S >= Ve)
    ShowSelectionEnd(E, S);
  else if (End != OldEnd)
    ShowSelectionEnd(E, End);
}

void TMainForm::ActionConvertSampleRateExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  TOwned<TConvertSampleRateForm> Dialog(TConvertSampleRateForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  Dialog->SelectRate(E->GetSampleRate());
  Dialog->SelectChannels(E->GetChannels());
  if (Dialog->ShowModal() != mrOk) return;
  const int Rate = Dialog->ChosenRate(), Channels = Dialog->ChosenChannels();
  Dialog.reset();
  E->ConvertFormat(Rate, Channels);
  SetModified(true);
}

void TMainForm::ActionEditID3Execute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  TOwned<TEditID3Form> Dialog(TEditID3Form::Create(this));
  CentreOnOpener(Dialog.get(), this);
  for (int I = 0; I < kGenreCount; ++I) Dialog->ComboBoxGenre->GetItems()->Add(E->GetGenreName(I));
  // A genre the list lacks (a name of the file's own, or several) is shown as
  // the file has it, after the list; kept while chosen.
  const std::string OwnGenre = E->GetGenreText();
  if (!OwnGenre.empty()) Dialog->ComboBoxGenre->GetItems()->Add(OwnGenre);
  Dialog->EditTitle->SetText(E->GetTitle());
  Dialog->EditArtist->SetText(E->GetArtist());
  Dialog->EditAlbum->SetText(E->GetAlbum());
  Dialog->ComboBoxGenre->SetItemIndex(OwnGenre.empty() ? E->GetGenre() : kGenreCount);
  // A file without a year holds 0: the field shows nothing.
  Dialog->EditYear->SetText(E->GetYear() ? IntToStr(E->GetYear()) : std::string());
  Dialog->MemoComment->SetText(E->GetComment());
  if (Dialog->ShowModal() != mrOk) return;
  // The year is read before anything is written: a year that is not a number
  // leaves every tag as it was (the dialog took none). An empty one is no year.
  const std::string YearText = Dialog->EditYear->GetText();
  const int Year = YearText.empty() ? 0 : StrToInt(YearText);
  E->SetTitle(Dialog->EditTitle->GetText());
  E->SetArtist(Dialog->EditArtist->GetText());
  E->SetAlbum(Dialog->EditAlbum->GetText());
  // The file's own genre, after the list, is no change.
  if (Dialog->ComboBoxGenre->GetItemIndex() != kGenreCount) E->SetGenre(Dialog->ComboBoxGenre->GetItemIndex());
  E->SetYear(Year);
  E->SetComment(Dialog->MemoComment->GetText());
  SetModified(true);
}

void TMainForm::ActionOptionsExecute(TObject*) {
  TGlobalVars& G = *GlobalVarsRecord;
  const std::string Before = G.OP_WorkingFolder;
  // The folder picker changes the working folder whichever button closes the dialog.
  const bool Ok = RunSettingsDialog<TOptionsForm>(this);
  if (!Ok && G.OP_WorkingFolder == Before) return;
  const std::string Notice = BringWorkingFolderIntoUse(G);
  if (!Notice.empty()) AskUser(Notice, MB_OK | MB_ICONWARNING);
  ApplyWorkingFolder();
  if (Ok) UpdateExplorerVerbs();
}

void TMainForm::ActionBatchExecute(TObject*) {
  TOwned<TBatchConverterForm> Dialog(TBatchConverterForm::Create(this));
  CentreOnOpener(Dialog.get(), this);
  Dialog->ShowModal();
}
