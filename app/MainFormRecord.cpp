// Record: the recording window's file inserted into the active document at its
// cursor, or into a new one. A take not yet kept or discarded when the program
// is closed (the session ends) is asked about with its document, as a change of it.
#include <algorithm>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/dialogs/RecordControlForm.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"

void TMainForm::BindRecordCommand() { ActionRecord->OnExecute = TNotifyEvent(this, &TMainForm::ActionRecordExecute); }

void TMainForm::ActionRecordExecute(TObject*) {
  int Rate = 0, Channels = 0;
  if (!CaptureFormat(Rate, Channels)) return;
  Rate = std::min(Rate, 48000);
  TGlobalVars& G = *GlobalVarsRecord;
  const std::string Folder = IncludeBackslash(G.TempFolder);
  if (!ForceDirectories(Folder)) {
    AskUser("The folder " + Folder + " cannot be created.", MB_OK | MB_ICONERROR);
    return;
  }
  G.RecordingFileName = Folder + "Recording.wav";
  DeleteFile(G.RecordingFileName);
  FRecording = {nullptr, ActiveDocument(), Rate, Channels, false};
  const struct TForget {
    TOpenRecording& R;
    ~TForget() { R = {}; }
  } Forget{FRecording};
  bool Keep = false;
  {
    TOwned<TRecordControlForm> Window(TRecordControlForm::Create(this));
    CentreOnOpener(Window.get(), this);
    Window->RecordSampleRate = Rate;
    Window->RecordChannels = Channels;
    FRecording.Window = Window.get();
    Keep = Window->ShowModal() == mrOk;
    FRecording.Window = nullptr;
  }
  // A close of the program has dealt with the take.
  if (FRecording.Done) return;
  if (!Keep) {
    DeleteFile(G.RecordingFileName);
    return;
  }
  PutTakeIntoDocument();
}

TChildForm* TMainForm::PutTakeIntoDocument() {
  const std::string& File = GlobalVarsRecord->RecordingFileName;
  // The file stays after it was inserted; the next recording replaces it.
  if (TChildForm* Doc = FRecording.Target) {
    Doc->AudioEditor->InsertFile(File);
    Doc->AudioEditor->SetTag(DocumentModified);
    return Doc;
  }
  TChildForm* Doc = NewUntitledDocument(FRecording.Rate, FRecording.Channels);
  TAudioEditor2* E = Doc->AudioEditor;
  SetModified(true);
  E->InsertFile(File);
  // The new document starts as what it holds: there is nothing to undo.
  E->ClearUndoHistory();
  SetModified(true);
  TileIfAsked();
  return Doc;
}

bool TMainForm::TakeWaitsFor(TChildForm* Doc) const {
  return FRecording.Window && !FRecording.Done && FRecording.Window->HoldsTake() && FRecording.Target == Doc;
}

TChildForm* TMainForm::KeepTakeNow() {
  // As "&Keep": the recording stops, its file is finished and the window closes.
  FRecording.Window->ActionKeepExecute(FRecording.Window);
  FRecording.Done = true;
  return PutTakeIntoDocument();
}

TChildForm* TMainForm::TakeAnswered(TChildForm* Doc, int Answer) {
  if (!TakeWaitsFor(Doc)) return nullptr;
  FRecording.Declined = Answer == IDNO;
  return Answer == IDYES ? KeepTakeNow() : nullptr;
}

bool TMainForm::QueryCloseTake() {
  const int Answer = AskUser("Do you want to save the recording you made?", MB_YESNOCANCEL | MB_ICONQUESTION);
  TChildForm* Doc = TakeAnswered(nullptr, Answer);
  if (Answer == IDNO) return true;
  if (Answer != IDYES) return false;
  return SaveDocumentOf(Doc, false, false);
}

void TMainForm::FinishTakeAtEnd() {
  if (!FRecording.Window || FRecording.Done) return;
  FRecording.Done = true;
  try {
    FRecording.Window->StopRecording();
  } catch (const Exception&) {
    // No one is left to tell: the file keeps what its last block left in it.
  }
  if (FRecording.Declined) DeleteFile(GlobalVarsRecord->RecordingFileName);
}
