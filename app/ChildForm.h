// One document: an MDI child hosting one editor control, two scroll bars that set
// the selection edges and four zoom buttons. The editor's Tag holds the modified
// state (10 modified, 11 saved); the window's Tag is the document id.
#pragma once

#include <cstdint>
#include <string>

#include "app/ProgramForm.h"
#include "engine/disk/EngineError.h"
#include "engine/document/TAudioEditor2.h"

class TAction;
class TActionList;
class TAudioEditor2;
class TPngSpeedButton;
class TMainForm;
class TPanel;
class TScrollBar;
class TWinControl;
class TComponent;

// What a close meets while work runs: an editor's operation, or work that
// holds the program without one (a batch run).
class EWorkRunning : public EAudioError {
  SONVELT_CLASS(EWorkRunning, EAudioError)
public:
  using EAudioError::EAudioError;
};

// Every road that closes a document or the program passes here first: running
// work would lose what it works on, or the program under it.
void RequireNoWorkRunning();

class TChildForm : public TProgramForm {
  SONVELT_CLASS(TChildForm, TProgramForm)
public:
  explicit TChildForm(TComponent* AOwner);

  TAudioEditor2* AudioEditor = nullptr;
  TPanel* PanelBottom = nullptr;
  TScrollBar* ScrollBarStart = nullptr;
  TScrollBar* ScrollBarEnd = nullptr;
  TPngSpeedButton* ButtonZoomIn = nullptr;
  TPngSpeedButton* ButtonZoomOut = nullptr;
  TPngSpeedButton* ButtonZoomSelection = nullptr;
  TPngSpeedButton* ButtonZoomFull = nullptr;
  TActionList* ActionList = nullptr;
  TAction* ActionZoomIn = nullptr;
  TAction* ActionZoomOut = nullptr;
  TAction* ActionZoomSelection = nullptr;
  TAction* ActionZoomFull = nullptr;

  std::string FileName;
  bool UpdatingFromScrollBars = false;
  // True while the document has no file of its own ("Untitled" + number): saving
  // it asks for a name.
  bool Untitled = true;
  // True while the open fills the document: it holds nothing yet, and no
  // command of the document may be offered.
  bool Opening = false;
  // The file this document was in until a save of other audio replaced it; empty
  // for every other document. A save offers a free name beside it.
  std::string ReplacedFile;

  void FormCreate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void ApplyEditorLook();
  void SetDocumentFileName(const std::string& Path);
  void ScrollBarStartChange(TObject* Sender) { ScrollBarsToSelection(ScrollBarStart); }
  void ScrollBarEndChange(TObject* Sender) { ScrollBarsToSelection(ScrollBarEnd); }
  // The selection's end that Moved stands for follows it, and comes into view
  // with the selected side beside it.
  void ScrollBarsToSelection(TScrollBar* Moved);
  // The bars show the selection's ends, and stand for exactly those samples.
  void SelectionToScrollBars();
  void ActionZoomInExecute(TObject* Sender);
  void ActionZoomOutExecute(TObject* Sender);
  void ActionZoomSelectionExecute(TObject* Sender);
  void ActionZoomFullExecute(TObject* Sender);
  void ActionListUpdate(TBasicAction* Action, bool& Handled);

  bool IsModified() const;
  // The document now holds what its file holds (opened, saved, or new and empty).
  void MarkSaved();
  // Its file was written with other audio: the document is in no file from then
  // on (named "Untitled" with its number, changed), so no save of it writes there
  // unless the user names that file again.
  void MarkFileReplaced();
  // After an undo or redo: the document is saved exactly when it is back at the
  // revision it was saved at.
  void FollowRevision();

private:
  bool HasSavedRevision = false;
  // The sample a bar stands for, which moves only with its own bar or with the
  // selection, and the sample and position the selection last gave the bar.
  struct TBarEnd {
    int Sample = 0, ShownSample = 0, ShownPosition = 0;
  };
  TBarEnd StartBar, EndBar;
  TAudioEditor2::TRevision SavedRevision;
};

// Zoom In, alike from a document's buttons and the main window: the view halved
// around the cursor. The other zoom commands are the editor's own.
void ZoomIn(TAudioEditor2* Editor);
// Whether the whole document shows: Zoom Full, which would change nothing, is disabled.
bool ShowsWholeDocument(const TAudioEditor2* Editor);
// Brings End, an end of the selection that was moved, into view with the
// selection beside it; an end shown with the selection beside it keeps the view.
void ShowSelectionEnd(TAudioEditor2* Editor, int End);
// A position of the editor's document in milliseconds, to the nearest: a time
// typed in reads back as typed.
int SampleMs(const TAudioEditor2* Editor, int64_t Samples);
// The same as time text (0:01:05.250).
std::string SampleTimeText(const TAudioEditor2* Editor, int64_t Samples);
// A flat picture button showing the PNG glyph of resource ResId, with its hint.
TPngSpeedButton* NewGlyphButton(TComponent* Owner, TWinControl* Parent, int ResId, int Left, int Top, int Width,
                                int Height, const std::string& Hint);
