// The bottom panel: transport commands, time labels, level bars and the volume
// slider, and the editor events that feed them.
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Packages/SUIImagePanel.h"
#include "app/ChildForm.h"
#include "app/DialogPlacement.h"
#include "app/FormProgress.h"
#include "app/GlobalVars.h"
#include "app/MainForm.h"
#include "app/ResourceImages.h"
#include "app/TimeText.h"
#include "engine/document/AudioEditorOperation.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Font.h"
#include "framework/Image.h"
#include "framework/Label.h"
#include "framework/Menus.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "framework/Picture.h"
#include "framework/RangeControls.h"
#include "framework/Timer.h"
#include "res/ResourceIds.h"
#include "skins/PngObject.h"
#include "skins/PngSpeedButton.h"
#include "suite/bars/BarPopupMenu.h"

namespace {

constexpr int SeekStep = 2000;

}  // namespace

void TMainForm::CreateBottomPanel() {
  PanelBottom = TsuiImagePanel::Create(this);
  PanelBottom->SetParent(this);
  PanelBottom->SetHeight(60);
  PanelBottom->SetAlign(alBottom);
  PanelBottom->SetBevelOuter(bvNone);
  PanelBottom->SetDrawStyle(suiStretch);
  try {
    TOwned<TBitmap> Strip = MakeOwned<TBitmap>();
    LoadBitmapResource(Strip.get(), IDB_TRANSPORTSTRIP);
    PanelBottom->GetPicture()->SetGraphic(Strip.get());
  } catch (const Exception&) {
    // Without its picture the panel paints its face colour.
  }

  struct TTransportButton {
    TPngSpeedButton* TMainForm::*Field;
    int ResId;
    const char* Hint;
    TAction* Action;
  };
  const TTransportButton Buttons[] = {
      {&TMainForm::ButtonPlay, IDP_PLAY, "Plays the current file from the current position. ", ActionPlay},
      {&TMainForm::ButtonRecord, IDP_RECORD, "Records at the current position (or over selection).", ActionRecord},
      {&TMainForm::ButtonPause, IDP_PAUSE, "Pauses playback.", ActionPause},
      {&TMainForm::ButtonStop, IDP_STOP, "Stops playback.", ActionStop},
      {&TMainForm::ButtonStart, IDP_START, "Moves to the start of the file. ", ActionStart},
      {&TMainForm::ButtonRewind, IDP_REWIND, "Rewinds.", nullptr},
      {&TMainForm::ButtonForword, IDP_FORWARD, "Fast-forwards.", nullptr},
      {&TMainForm::ButtonEnd, IDP_END, "Moves to the end of the current file.", ActionEnd},
  };
  int Left = 8;
  for (const TTransportButton& B : Buttons) {
    TPngSpeedButton* Button = NewGlyphButton(this, PanelBottom, B.ResId, Left, 12, 35, 35, B.Hint);
    Button->SetLayout(blGlyphTop);
    Button->SetSpacing(0);
    if (B.Action) Button->OnClick = B.Action->OnExecute;
    this->*B.Field = Button;
    Left += 37;
  }
  ButtonRewind->OnMouseDown = Bind(this, &TMainForm::ButtonRewindMouseDown);
  ButtonRewind->OnMouseUp = Bind(this, &TMainForm::ButtonRewindMouseUp);
  ButtonForword->OnMouseDown = Bind(this, &TMainForm::ButtonForwordMouseDown);
  ButtonForword->OnMouseUp = Bind(this, &TMainForm::ButtonForwordMouseUp);

  struct TTimeLabel {
    TLabel* TMainForm::*Field;
    int Left, Top;
  };
  const TTimeLabel Labels[] = {{&TMainForm::LabelStart, 340, 10},
                               {&TMainForm::LabelEnd, 340, 32},
                               {&TMainForm::LabelSelLength, 470, 10},
                               {&TMainForm::LabelFileLength, 470, 32}};
  for (const TTimeLabel& L : Labels) {
    TLabel* Label = TLabel::Create(this);
    Label->SetParent(PanelBottom);
    Label->SetBounds(L.Left, L.Top, 110, 16);
    Label->GetFont()->SetName("Tahoma");
    Label->GetFont()->SetColor(14320174);
    Label->SetTransparent(true);
    Label->SetCaption(NoTimeText);
    Label->OnMouseUp = Bind(this, &TMainForm::ImageStartMouseUp);
    Label->OnDblClick = Bind(this, &TMainForm::TimeDisplayDblClick);
    this->*L.Field = Label;
  }
  const struct {
    TImage* TMainForm::*Field;
    int ResId, Left;
  } Images[] = {{&TMainForm::ImageStart, IDP_TIMESTART, 320}, {&TMainForm::ImageSel, IDP_TIMESELECTION, 450}};
  for (const auto& I : Images) {
    TImage* Image = TImage::Create(this);
    Image->SetParent(PanelBottom);
    Image->SetBounds(I.Left, 10, 16, 16);
    Image->SetTransparent(true);
    try {
      TOwned<TPNGObject> Png = MakeOwned<TPNGObject>();
      LoadPngResource(Png.get(), I.ResId);
      Image->GetPicture()->SetGraphic(Png.get());
    } catch (const Exception&) {
      // Without its pictures the time display still works.
    }
    Image->OnMouseUp = Bind(this, &TMainForm::ImageStartMouseUp);
    Image->OnDblClick = Bind(this, &TMainForm::TimeDisplayDblClick);
    this->*I.Field = Image;
  }

  CreateVolumeControls(PanelBottom);
  PanelBottom->OnResize = Bind(this, &TMainForm::PanelBottomResize);
}

// --- Transport ---

void TMainForm::Play(int Mode, bool PauseWhenPlaying) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  switch (E->GetPlayState()) {
    case TAudioEditor2::psIdle:
      E->StartPlayback(Mode);
      break;
    case TAudioEditor2::psPlaying:
      if (PauseWhenPlaying)
        E->PausePlayback();
      else
        E->StopPlayback();
      break;
    case TAudioEditor2::psPaused:
      E->ResumePlayback();
      break;
    default:
      break;
  }
}

void TMainForm::ActionPlayExecute(TObject*) { Play(1, false); }
void TMainForm::ActionLoopPlayExecute(TObject*) { Play(3, false); }
void TMainForm::ActionPauseExecute(TObject*) { Play(1, true); }

void TMainForm::ActionStopExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const int State = E->GetPlayState();
  if (State == TAudioEditor2::psPlaying || State == TAudioEditor2::psPaused || State == TAudioEditor2::psEnding)
    E->StopPlayback();
}

void TMainForm::PutCursor(TAudioEditor2* E, int Frame) {
  E->SetSelectionActive(false);
  E->SetCursor(Frame);
  if (E->GetPlayState() != TAudioEditor2::psIdle) E->SetPlayPosition(Frame);
}

void TMainForm::ActionStartExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  PutCursor(E, 0);
  ScrollCursorIntoView();
}

void TMainForm::ActionEndExecute(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  PutCursor(E, E->GetLength());
  ScrollCursorIntoView();
}

namespace {

int StepBackFrom(int Frame) { return Frame <= SeekStep ? 0 : Frame - SeekStep; }
int StepForwardFrom(int Frame, int Length) { return Frame > Length - SeekStep ? Length : Frame + SeekStep; }

}  // namespace

// While playing, the steps go from where the sound is.
void TMainForm::StepCursorBack() {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  PutCursor(E, StepBackFrom(E->GetCursor()));
}

void TMainForm::StepCursorForward() {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  PutCursor(E, StepForwardFrom(E->GetCursor(), E->GetLength()));
}

void TMainForm::ActionRewindExecute(TObject*) { StepCursorBack(); }
void TMainForm::ActionForwordExecute(TObject*) { StepCursorForward(); }

void TMainForm::ScrollCursorIntoView() {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  E->ScrollIntoView(E->GetCursor());
  E->RefreshView();
}

void TMainForm::ButtonRewindMouseDown(TObject*, TMouseButton, TShiftState, int, int) { BeginHeldSeek(TimerRewind); }
void TMainForm::ButtonRewindMouseUp(TObject*, TMouseButton, TShiftState, int, int) { EndHeldSeek(TimerRewind); }
void TMainForm::ButtonForwordMouseDown(TObject*, TMouseButton, TShiftState, int, int) { BeginHeldSeek(TimerForword); }
void TMainForm::ButtonForwordMouseUp(TObject*, TMouseButton, TShiftState, int, int) { EndHeldSeek(TimerForword); }

void TMainForm::TimerRewindTimer(TObject*) { HeldSeekSteps(false); }
void TMainForm::TimerForwordTimer(TObject*) { HeldSeekSteps(true); }

void TMainForm::BeginHeldSeek(TTimer* Timer) {
  HeldSeek = THeldSeek{};
  HeldSeek.Since = std::chrono::steady_clock::now();
  Timer->SetEnabled(true);
}

// The steps keep their pace of one every 10 ms however late the timer comes (a
// repaint of a long view takes longer than that), each from where the last one
// went. While the document plays, the sound takes up the new place at its next
// top-up, without a refill of the output at every step, which would take longer
// than a step and let playing outrun the steps.
void TMainForm::HeldSeekSteps(bool Forward) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  const auto Held = std::chrono::steady_clock::now() - HeldSeek.Since;
  const int64_t Due = std::chrono::duration_cast<std::chrono::milliseconds>(Held).count() / 10 - HeldSeek.Steps;
  if (Due <= 0) return;
  HeldSeek.Steps += Due;
  if (HeldSeek.Editor != E) {
    HeldSeek.Editor = E;
    HeldSeek.Frame = E->GetCursor();
  }
  int Frame = HeldSeek.Frame;
  for (int64_t I = 0; I < Due; ++I) {
    const int Next = Forward ? StepForwardFrom(Frame, E->GetLength()) : StepBackFrom(Frame);
    if (Next == Frame) break;
    Frame = Next;
  }
  const bool Moved = Frame != HeldSeek.Frame;
  HeldSeek.Frame = Frame;
  E->SetSelectionActive(false);
  E->SetCursor(Frame);
  if (E->GetPlayState() != TAudioEditor2::psIdle) {
    if (Moved) {
      E->MovePlayPosition(Frame);
      HeldSeek.Unsettled = true;
    } else {
      // At the document's start or end the steps pause: the sound is there at once.
      SettleHeldSeek(E);
    }
  }
  ScrollCursorIntoView();
}

void TMainForm::SettleHeldSeek(TAudioEditor2* E) {
  if (!HeldSeek.Unsettled) return;
  HeldSeek.Unsettled = false;
  if (E->GetPlayState() != TAudioEditor2::psIdle) E->SetPlayPosition(HeldSeek.Frame);
}

void TMainForm::EndHeldSeek(TTimer* Timer) {
  // The steps due up to the release, however late the timer came.
  if (Timer->GetEnabled()) HeldSeekSteps(Timer == TimerForword);
  Timer->SetEnabled(false);
  // Released, the sound goes on from where the last step went.
  if (HeldSeek.Editor && HeldSeek.Editor == ActiveEditor()) SettleHeldSeek(HeldSeek.Editor);
  HeldSeek = THeldSeek{};
}

// --- Zoom ---

void TMainForm::ActionZoomInExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) ZoomIn(E);
}
void TMainForm::ActionZoomOutExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) E->ZoomOut();
}
void TMainForm::ActionZoomToSelectionExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) E->ZoomToSelection();
}
void TMainForm::ActionZoomFullExecute(TObject*) {
  if (TAudioEditor2* E = ActiveEditor()) E->ZoomFull();
}

// --- Position display ---

std::string TMainForm::SelStartText() {
  TAudioEditor2* E = ActiveEditor();
  return E ? SampleTimeText(E, E->GetSelStart()) : std::string();
}

std::string TMainForm::SelEndText() {
  TAudioEditor2* E = ActiveEditor();
  return E ? SampleTimeText(E, E->GetSelEnd()) : std::string();
}

std::string TMainForm::SelLengthText() {
  TAudioEditor2* E = ActiveEditor();
  // The difference of the two times shown, as the selection dialog reckons it.
  return E ? FormatMsTime(std::abs(SampleMs(E, E->GetSelEnd()) - SampleMs(E, E->GetSelStart()))) : std::string();
}

std::string TMainForm::FileLengthText() {
  TAudioEditor2* E = ActiveEditor();
  return E ? SampleTimeText(E, E->GetLength()) : std::string();
}

void TMainForm::RefreshPositionDisplay(TObject*) {
  TChildForm* Doc = ActiveDocument();
  if (!Doc) {
    RefreshingPosition = false;
    return;
  }
  struct TFlag {
    bool& F;
    explicit TFlag(bool& AF) : F(AF) { F = true; }
    ~TFlag() { F = false; }
  };
  {
    TFlag Guard(RefreshingPosition);
    TAudioEditor2* E = Doc->AudioEditor;
    SetModified(E->GetTag() != DocumentSaved);
    LabelStart->SetCaption(SelStartText());
    LabelEnd->SetCaption(SelEndText());
    LabelSelLength->SetCaption(SelLengthText());
    LabelFileLength->SetCaption(FileLengthText());
    if (!Doc->UpdatingFromScrollBars) Doc->SelectionToScrollBars();
  }
  FeedFrequencyAnalysis();
}

void TMainForm::RefreshPlayPosition(TObject*) {
  TAudioEditor2* E = ActiveEditor();
  if (!E) return;
  LabelStart->SetCaption(SampleTimeText(E, E->GetPlayPosition()));
  FeedFrequencyAnalysis();
}

// The operation holds its editor: while it shows its progress no window takes
// input, the keys typed meanwhile wait for its end, and afterwards every window
// is as it was.
void TMainForm::ShowBlockProgress(TObject*, int Percent) {
  if (!HasActiveDocument()) return;
  ShowProgressWindow(Percent);
  PumpMessages();
}

void TMainForm::HideBlockProgress(TObject*) { HideProgressWindow(); }

void TMainForm::ShowProgressWindow(int Percent) {
  // The work's windows go out of reach before "Processing..." shows over them.
  TRunningWork::QueueRuns();
  TFormProgress* P = FormProgressInstance;
  // No idle moment comes until the work ends: the commands are drawn now as what
  // they are under it, not to be given.
  if (!P || !P->GetVisible()) Application->UpdateActions();
  if (!P) return;
  if (!P->GetVisible()) {
    P->SetBorderStyle(bsSingle);
    P->SetBounds(P->GetLeft(), P->GetTop(), 300, 115);
    // At every show: a main window moved half off the screen meanwhile leaves it whole.
    CentreOnOpener(P, this);
    // Shown without the activation: hiding an active window hands the activation
    // to the first window on top (a list window), not back to the document.
    P->ShowInactive();
    // In front of the list windows, which stay on top too: the display raises a
    // window only when it becomes the first one shown, so it steps out of the
    // topmost windows and back in at their top.
    const UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(P->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, Flags);
    SetWindowPos(P->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, Flags);
  }
  if (P->ProgressBar) P->ProgressBar->SetPosition(Percent);
}

void TMainForm::HideProgressWindow() {
  TFormProgress* P = FormProgressInstance;
  if (P && P->GetVisible()) {
    P->Hide();
    P->SetBorderStyle(bsNone);
    P->SetBounds(P->GetLeft(), P->GetTop(), 0, 0);
  }
}

void TMainForm::TimeDisplayDblClick(TObject*) { ActionSelectSpecifiedTime->Execute(); }

void TMainForm::ImageStartMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbRight) return;
  PopupSelectionMenu();
}

void TMainForm::PopupSelectionMenu() { dxBarPopupMenuSelection->PopupAtCursor(); }
