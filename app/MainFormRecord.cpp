// Record: the recording window's file inserted into the active document at its
// cursor, or into a new one, and then removed. A take not yet kept or discarded
// when the program is closed (the session ends) is asked about with its
// document, as a change of it; a take not kept goes with the program. What a run
// that was killed left in the temporary folder goes at the next start.
#include <algorithm>

#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FileNames.h"
#include "app/GlobalVars.h"
#include "app/LeftTakes.h"
#include "app/MainForm.h"
#include "app/dialogs/RecordControlForm.h"
#include "engine/disk/HeldFile.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Exceptions.h"
#include "framework/FileUtils.h"
#include "framework/OwnedObject.h"
#include "framework/StringUtils.h"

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
  G.RecordingFileName = Folder + kTakeFileName;
  DeleteTake(G.RecordingFileName);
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
    DeleteTake(G.RecordingFileName);
    return;
  }
  PutTakeIntoDocument();
}

TChildForm* TMainForm::PutTakeIntoDocument() {
  const std::string& File = GlobalVarsRecord->RecordingFileName;
  TChildForm* Doc = PutFileIntoDocument(FRecording.Target, File, FRecording.Rate, FRecording.Channels);
  // The document holds the take now, and its working file goes. A document that
  // reads the file in place copies it first; one that cannot (no room for the
  // copy) goes on reading it there, and the next recording replaces it.
  try {
    LetGoOfFile(File);
    DeleteTake(File);
  } catch (const Exception&) {
  }
  return Doc;
}

bool TMainForm::TakeWaitsFor(TChildForm* Doc) const {
  return FRecording.Window && !FRecording.Done && FRecording.Window->HoldsTake() && FRecording.Target == Doc;
}

TChildForm* TMainForm::KeepTakeNow() {
  // As "&Keep": the recording stops, its file is finished and the window closes.
  FRecording.Window->ActionKeepExecute(FRecording.Window);
  FRecording.Done = true;
  // An empty take was said to be one: nothing goes into a document.
  if (FRecording.Window->GetModalResult() != mrOk) return nullptr;
  return PutTakeIntoDocument();
}

TChildForm* TMainForm::TakeAnswered(TChildForm* Doc, int Answer) {
  return Answer == IDYES && TakeWaitsFor(Doc) ? KeepTakeNow() : nullptr;
}

std::string TMainForm::TakeQuestion(TChildForm* Doc) const {
  if (!Doc)
    return "Do you want to keep the recording you made and save it?\r\n\r\nYes puts the recording into a new "
           "document and saves it under a name you choose. No discards the recording.";
  const std::string Name = "\"" + Doc->GetCaption() + "\"";
  // A document without a file of its own is named in the save dialog.
  const std::string Where = Doc->Untitled || Doc->FileName.empty() ? " under a name you choose" : "";
  if (!Doc->IsModified())
    return "Do you want to keep the recording you made and save it into " + Name +
           "?\r\n\r\nYes inserts the recording at the cursor and saves " + Name + " with it" + Where +
           ". No discards the recording.";
  return "Do you want to save the changes you made to " + Name +
         ", and the recording you made with them?\r\n\r\nYes inserts the recording at the cursor and saves " + Name +
         " with it and your changes" + Where + ". No discards the recording and your changes.";
}

bool TMainForm::QueryCloseTake() {
  const int Answer = AskUser(CloseQuestion(TakeQuestion(nullptr), true), MB_YESNOCANCEL | MB_ICONQUESTION);
  TChildForm* Doc = TakeAnswered(nullptr, Answer);
  if (Answer == IDNO) return true;
  if (Answer != IDYES) return false;
  // Nothing was recorded after all: nothing is left to save.
  return !Doc || SaveDocumentOf(Doc, false, false);
}

void TMainForm::FinishTakeAtEnd() {
  if (!FRecording.Window || FRecording.Done) return;
  FRecording.Done = true;
  // A take not kept by now has no one left to take it up: it goes with the
  // program, whatever was answered, or if nothing was asked.
  try {
    FRecording.Window->ActionDeleteExecute(FRecording.Window);
  } catch (const Exception&) {
    // The writer's unfinished file went with it.
  }
  DeleteTake(GlobalVarsRecord->RecordingFileName);
}
