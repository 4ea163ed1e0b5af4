// Edit commands: undo and redo, the clipboard, the selection commands, mixing,
// repeating, trimming, splitting, silence and inserting files.
#include <algorithm>
#include <cmath>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/ValueTables.h"
#include "app/dialogs/InsertSilenceForm.h"
#include "app/dialogs/PasteMixForm.h"
#include "app/dialogs/RepeatLoopForm.h"
#include "engine/document/CompoundEdit.h"
#include "engine/document/TAudioEditor2.h"
#include "engine/files/TAudioInformation2.h"
#include "framework/Action.h"
#include "framework/Button.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"

namespace {

void SelectRange(TAudioEditor2* E, int Start, int End) {
  E->SetSelectionActive(true);
  E->SetSelStart(Start);
  E->SetSelEnd(End);
}

// Where the selection ends (the cursor when nothing is selected), inside the
// document. The commands that reach to a document edge start from there rather
// than from the cursor, which need not lie at the selection start.
int SelectionEnd(TAudioEditor2* E) { return std::clamp(E->GetSelEnd(), 0, E->GetLength()); }

// A document made from another keeps a standard rate and one or two channels.
int DerivedRate(int Rate) { return IsStandardRate(Rate) ? Rate : 44100; }
int DerivedChannels(int Channels) { return Channels == 1 || Channels == 2 ? Channels : 2; }

// Samples counted at FromRate, as many at ToRate.
int64_t AtRate(int64_t Samples, int FromRate, int ToRate) {
  if (FromRate <= 0 || FromRate == ToRate) return Samples;
  return std::llround(static_cast<double>(Samples) * ToRate / FromRate);
}

void PlaceCursor(TAudioEditor2* E, int Where) {
  if (Where == 0)
    E->SetCursor(0);
  else if (Where == 2)
    E->SetCursor(E->GetLength());
}

}  // namespace

void TMainForm::BindEditCommands() {
  const std::pair<TAction*, void (TMainForm::*)(TObject*)> Handlers[] = {
      {ActionUndo, &TMainForm::ActionUndoExecute},
      {ActionRedo, &TMainForm::ActionRedoExecute},
      {ActionCut, &TMainForm::ActionCutExecute},
      {ActionCopy, &TMainForm::ActionCopyExecute},
      {ActionPaste, &TMainForm::ActionPasteExecute},
      {ActionDelete, &TMainForm::ActionDeleteExecute},
      {ActionSelectAll, &TMainForm::ActionSelectAllExecute},
      {ActionSelectToStart, &TMainForm::ActionSelectToStartExecute},
      {ActionSelectToEnd, &TMainForm::ActionSelectToEndExecute},
      {ActionMixFile, &TMainForm::ActionMixFileExecute},
      {ActionRepeatLoop, &TMainForm::ActionRepeatLoopExecute},
      {ActionPasteMix, &TMainForm::ActionPasteMixExecute},
      {ActionCopyToNew, &TMainForm::ActionCopyToNewExecute},
      {ActionTrim, &TMainForm::ActionTrimExecute},
      {ActionTrimStart, &TMainForm::ActionTrimStartExecute},
      {ActionTrimEnd, &TMainForm::ActionTrimEndExecute},
      {ActionSplitIntoTwo, &TMainForm::ActionSplitIntoTwoExecute},
      {ActionSilenceSelect, &TMainForm::ActionSilenceSelectExecute},
      {ActionInsertSilenceBegin, &TMainForm::ActionInsertSilenceBeginExecute},
      {ActionInsertSilenceCurrent, &TMainForm::ActionInsertSilenceCurrentExecute},
      {ActionInsertSilenceEnd, &TMainForm::ActionInsertSilenceEndExecute},
      {ActionInsertFileBegin, &TMainForm::ActionInsertFileBeginExecute},
      {ActionInsertFileCurrent, &TMainForm::ActionInsertFileCurrentExecute},
      {ActionInsertFileEnd, &TMainForm::ActionInsertFileEndExecute},
  };
  for (const auto& [Action, Handler] : Handlers) Action->OnExecute = TNotifyEvent(this, Handler);
}

void TMainForm::EditDone(bool PlayAfter) {
  SetModified(true);
  if (PlayAfter && GlobalVarsRecord->OP_PlayAfterEdit) ActionPlayExecute(this);
}

void TMainForm::TileIfAsked() {
  if (GlobalVarsRecord->OP_TileFormAfter) ActionTileHorizontalExecute(this);
}

void TMainForm::ActionUndoExecute(TObject*) {
  if (TChildForm* Doc = ActiveDocument()) {
    Doc->AudioEditor->Undo();
    UndoPositionChanged(Doc);
  }
}

void TMainForm::ActionRedoExecute(TObject*) {
  if (TChildForm* Doc = ActiveDocument()) {
    Doc->AudioEditor->Redo();
    UndoPositionChanged(Doc);
  }
}

// A step back or forth may bring back or take away audio and markers alike.
void TMainForm::UndoPositionChanged(TChildForm* Doc) {
  Doc->FollowRevision();
  MarkerListsFollow(Doc);
}

void TMainForm::AudioCutOut() {
  if (TChildForm* Doc = ActiveDocument()) MarkerListsFollow(Doc);
}

void TMainForm::ActionCutExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Length = E->GetSelEnd() - E->GetSelStart();
  E->CutSelection();
  AudioCutOut();
  ClipboardHasData = true;
  ClipboardLength = Length;
  ClipboardRate = E->GetSampleRate();
  EditDone(true);
}

void TMainForm::ActionCopyExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Length = E->GetSelEnd() - E->GetSelStart();
  E->CopySelection();
  ClipboardHasData = true;
  ClipboardLength = Length;
  ClipboardRate = E->GetSampleRate();
}

void TMainForm::ActionPasteExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  E->PasteClipboard();
  EditDone(true);
}

void TMainForm::ActionDeleteExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  E->DeleteSelection();
  AudioCutOut();
  EditDone(true);
}

void TMainForm::ActionSelectAllExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) SelectRange(E, 0, E->GetLength());
}

void TMainForm::SelectAllIfEmpty() {
  TAudioEditor2* E = ActiveEditor();
  if (E && E->GetSelStart() == E->GetSelEnd()) SelectRange(E, 0, E->GetLength());
}

void TMainForm::ActionSelectToStartExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) SelectRange(E, 0, SelectionEnd(E));
}

void TMainForm::ActionSelectToEndExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) SelectRange(E, SelectionEnd(E), E->GetLength());
}

// --- Mixing ---

void TMainForm::ActionMixFileExecute(TObject*) {
  if (!ActiveEditor()) return;
  std::string Path;
  if (ExecuteOpenDialog(Path)) MixIntoSelection(&Path);
}

void TMainForm::ActionPasteMixExecute(TObject*) {
  if (ActiveEditor()) MixIntoSelection(nullptr);
}

void TMainForm::MixIntoSelection(const std::string* Path) {
  TAudioEditor2* E = ActiveEditor();
  TGlobalVars& G = *GlobalVarsRecord;
  const int Start = E->GetSelStart(), End = E->GetSelEnd();
  {
    TOwned<TPasteMixForm> Dialog(TPasteMixForm::Create(this));
    CentreOnOpener(Dialog.get(), this);
    if (E->GetLength() == 0) {
      G.IncreaseSelection = false;
      Dialog->RadioButtonIncreaseSelection->SetEnabled(false);
    }
    Dialog->EditSelectPart->SetText(IntToStr(G.SelectePartPercent));
    Dialog->EditAudioInBuffer->SetText(IntToStr(G.AudioInBufferPercent));
    (G.IncreaseSelection ? Dialog->RadioButtonIncreaseSelection : Dialog->RadioButtonInsertSilence)->SetChecked(true);
    if (Dialog->ShowModal() != mrOk) return;
    if (Path) G.LastOpenDir = ExtractFilePath(*Path);
    G.SelectePartPercent = StrToInt(Dialog->EditSelectPart->GetText());
    G.AudioInBufferPercent = StrToInt(Dialog->EditAudioInBuffer->GetText());
    G.IncreaseSelection = Dialog->RadioButtonIncreaseSelection->GetChecked();
  }
  // The clip's length as the document counts it: the editor brings a clip of
  // another rate to the document's rate before mixing. (A file's is known only
  // as it is read: the editor makes room for it itself.)
  const int64_t Length = Path ? 0 : AtRate(ClipboardLength, ClipboardRate, E->GetSampleRate());
  bool Silenced = false;
  try {
    // The silence and the mix are one step back to the selection mixed into.
    TCompoundEdit Edit(E);
    if (!Path && !G.IncreaseSelection && End - Start < Length) {
      E->SetSelectionActive(false);
      E->SetCursor(End);
      E->GetEffects()->InsertSilence(E->SamplesToMs(Length + Start - End));
      Silenced = true;
      SelectRange(E, Start, static_cast<int>(Start + Length));
    }
    if (Path)
      E->MixFile(static_cast<float>(G.SelectePartPercent), *Path, static_cast<float>(G.AudioInBufferPercent),
                 !G.IncreaseSelection);
    else
      E->PasteMix(static_cast<float>(G.SelectePartPercent), static_cast<float>(G.AudioInBufferPercent));
  } catch (...) {
    // A file found damaged only as it is read leaves the document as it was.
    if (Silenced) E->Undo();
    throw;
  }
  EditDone(true);
  if (Path) ReportReadWarning(E);
}

// --- Repeating, trimming, splitting ---

void TMainForm::ActionRepeatLoopExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  std::string Text;
  {
    TOwned<TRepeatLoopForm> Dialog(TRepeatLoopForm::Create(this));
    CentreOnOpener(Dialog.get(), this);
    if (Dialog->ShowModal() != mrOk) return;
    Text = Dialog->EditRepeatTimes->GetText();
  }
  {
    // Opened before the whole document is selected: one step back to the
    // selection the command started from.
    TCompoundEdit Edit(E);
    SelectAllIfEmpty();
    const int Times = StrToInt(Text);
    if (Times == 0) return;
    const int Start = E->GetSelStart(), End = E->GetSelEnd(), Length = End - Start, Cursor = E->GetCursor();
    const TSampleArray Samples = E->GetSamples(Length);
    // Each copy goes right after the previous one, wherever an insertion leaves
    // the cursor.
    for (int I = 0; I < Times; ++I) {
      E->SetCursor(End + I * Length);
      E->InsertSamples(Samples);
    }
    // The cursor's line is not left where the last copy went.
    E->SetCursor(Cursor);
  }
  EditDone(true);
}

void TMainForm::ActionTrimExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int Start = E->GetSelStart(), End = E->GetSelEnd();
  if (Start == End) {
    AskUser("You must select an audio part before this operstion.", MB_OK | MB_ICONERROR);
    return;
  }
  {
    // What lies after the selection goes first, so the start keeps its place; the
    // selection itself is never copied.
    TCompoundEdit Edit(E);
    if (End < E->GetLength()) {
      SelectRange(E, End, E->GetLength());
      E->DeleteSelection();
    }
    if (Start > 0) {
      SelectRange(E, 0, Start);
      E->DeleteSelection();
    }
  }
  AudioCutOut();
  SetModified(true);
  TileIfAsked();
}

void TMainForm::ActionTrimStartExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) DeleteToEdge(E, 0, SelectionEnd(E));
}

void TMainForm::ActionTrimEndExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) DeleteToEdge(E, SelectionEnd(E), E->GetLength());
}

void TMainForm::DeleteToEdge(TAudioEditor2* E, int Start, int End) {
  {
    // Undo gives back the selection the command started from, not the one it made.
    TCompoundEdit Edit(E);
    SelectRange(E, Start, End);
    E->DeleteSelection();
  }
  AudioCutOut();
  SetModified(true);
  TileIfAsked();
}

void TMainForm::ActionSplitIntoTwoExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  // The point the second part starts from, as Select To End takes it.
  const int At = SelectionEnd(E);
  if (At == 0 || At == E->GetLength()) {
    AskUser("You can not select the start or the end of the audio file when using this function.",
            MB_OK | MB_ICONERROR);
    return;
  }
  {
    TCompoundEdit Edit(E);
    ActionSelectToEndExecute(this);
    E->CopySelection();
    E->DeleteSelection();
  }
  AudioCutOut();
  SetModified(true);
  PasteIntoNewDocument(*E);
}

void TMainForm::ActionCopyToNewExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  E->CopySelection();
  PasteIntoNewDocument(*E);
}

void TMainForm::PasteIntoNewDocument(const TAudioEditor2& Source) {
  // Its samples are the source's: a save writes them as the source would.
  TChildForm* Doc = NewUntitledDocument(DerivedRate(Source.GetSampleRate()), DerivedChannels(Source.GetChannels()),
                                        Source.GetSampleSize());
  TAudioEditor2* E = Doc->AudioEditor;
  E->SetTag(DocumentModified);
  E->PasteClipboard();
  // The new document starts as what it holds: there is nothing to undo.
  E->ClearUndoHistory();
  E->SetSelectionActive(false);
  TileIfAsked();
  RefreshPositionDisplay(this);
}

// --- Silence and files ---

void TMainForm::ActionSilenceSelectExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  E->GetEffects()->SilenceSelection();
  SetModified(true);
}

void TMainForm::InsertSilenceAt(int Where) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  TGlobalVars& G = *GlobalVarsRecord;
  {
    TOwned<TInsertSilenceForm> Dialog(TInsertSilenceForm::Create(this));
    CentreOnOpener(Dialog.get(), this);
    Dialog->EditSilenceTime->SetText(IntToStr(G.InsertSilenceTime));
    if (Dialog->ShowModal() != mrOk) return;
    G.InsertSilenceTime = StrToInt(Dialog->EditSilenceTime->GetText());
  }
  if (G.InsertSilenceTime == 0) return;
  {
    TCompoundEdit Edit(E);
    E->SetSelectionActive(false);
    PlaceCursor(E, Where);
    E->GetEffects()->InsertSilence(G.InsertSilenceTime);
  }
  EditDone(true);
}

void TMainForm::InsertFileAt(int Where) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  std::string Path;
  if (!ExecuteOpenDialog(Path)) return;
  {
    TCompoundEdit Edit(E);
    E->SetSelectionActive(false);
    PlaceCursor(E, Where);
    E->InsertFile(Path);
  }
  GlobalVarsRecord->LastOpenDir = ExtractFilePath(Path);
  EditDone(true);
  ReportReadWarning(E);
}
