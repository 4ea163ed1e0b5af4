#include "app/ChildForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/FontReplacement.h"
#include "app/MainForm.h"
#include "app/ResourceImages.h"
#include "app/TimeText.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Action.h"
#include "framework/Font.h"
#include "framework/ModalWindows.h"
#include "framework/OwnedObject.h"
#include "framework/Panel.h"
#include "framework/RangeControls.h"
#include "res/ResourceIds.h"
#include "skins/PngObject.h"
#include "skins/PngSpeedButton.h"

namespace {

TAction* NewZoomAction(TChildForm* Form, TActionList* List, const char* Caption, TNotifyEvent Execute) {
  TAction* A = TAction::Create(Form);
  A->SetActionList(List);
  A->SetCaption(Caption);
  A->SetHint(StripHotkey(Caption));
  A->SetDisableIfNoHandler(false);
  A->OnExecute = Execute;
  return A;
}

// The zoom buttons' part of the bottom panel, at its right edge.
constexpr int ZoomAreaWidth = 105;

TPngSpeedButton* NewZoomButton(TChildForm* Form, TPanel* Parent, TAction* Action, int Left, int ResId) {
  TPngSpeedButton* B = NewGlyphButton(Form, Parent, ResId, Left, 0, 25, 28, Action->GetHint());
  B->SetAnchors(TAnchors{akTop, akRight});
  // Not linked to the action: a link would put the long caption beside the glyph.
  B->OnClick = Action->OnExecute;
  return B;
}

}  // namespace

TChildForm::TChildForm(TComponent* AOwner) : TProgramForm(AOwner) {
  SetFormStyle(fsMDIChild);
  SetPosition(poDefault);
  TChildForm::SetBounds(0, 0, 560, 300);
  SetCaption("ChildForm");

  ActionList = TActionList::Create(this);
  ActionList->OnUpdate = Bind(this, &TChildForm::ActionListUpdate);
  ActionZoomIn = NewZoomAction(this, ActionList, "&Zoom In", Bind(this, &TChildForm::ActionZoomInExecute));
  ActionZoomOut = NewZoomAction(this, ActionList, "Zoom &Out", Bind(this, &TChildForm::ActionZoomOutExecute));
  ActionZoomSelection =
      NewZoomAction(this, ActionList, "Zoom To &Selection", Bind(this, &TChildForm::ActionZoomSelectionExecute));
  ActionZoomFull = NewZoomAction(this, ActionList, "Zoom &Full", Bind(this, &TChildForm::ActionZoomFullExecute));

  PanelBottom = TPanel::Create(this);
  PanelBottom->SetParent(this);
  PanelBottom->SetHeight(28);
  PanelBottom->SetAlign(alBottom);
  PanelBottom->SetBevelOuter(bvNone);

  // The scroll bars fill the panel's left part and the zoom buttons its right
  // 105 pixels, held there by anchors: panels of their own would be two more
  // windows to make, lay out and paint with every document.
  const int Bars = PanelBottom->GetWidth() - ZoomAreaWidth;
  ButtonZoomIn = NewZoomButton(this, PanelBottom, ActionZoomIn, Bars + 2, IDP_ZOOMIN);
  ButtonZoomOut = NewZoomButton(this, PanelBottom, ActionZoomOut, Bars + 27, IDP_ZOOMOUT);
  ButtonZoomSelection = NewZoomButton(this, PanelBottom, ActionZoomSelection, Bars + 52, IDP_ZOOMSELECTION);
  ButtonZoomFull = NewZoomButton(this, PanelBottom, ActionZoomFull, Bars + 77, IDP_ZOOMFULL);
  ScrollBarStart = TScrollBar::Create(this);
  ScrollBarStart->SetParent(PanelBottom);
  ScrollBarStart->SetBounds(0, 0, Bars, 14);
  ScrollBarStart->SetAnchors(TAnchors{akLeft, akTop, akRight});
  ScrollBarStart->OnChange = Bind(this, &TChildForm::ScrollBarStartChange);
  ScrollBarEnd = TScrollBar::Create(this);
  ScrollBarEnd->SetParent(PanelBottom);
  ScrollBarEnd->SetBounds(0, 14, Bars, 14);
  ScrollBarEnd->SetAnchors(TAnchors{akLeft, akTop, akRight});
  ScrollBarEnd->OnChange = Bind(this, &TChildForm::ScrollBarEndChange);

  AudioEditor = TAudioEditor2::Create(this);
  AudioEditor->SetParent(this);
  AudioEditor->SetAlign(alClient);
  // The waveform comes first and has the focus when its document comes
  // forward; Tab goes on to the bars, whose arrow keys move each end.
  AudioEditor->SetTabStop(true);
  AudioEditor->SetTabOrder(0);

  OnCreate = Bind(this, &TChildForm::FormCreate);
  OnClose = Bind(this, &TChildForm::FormClose);
  OnCloseQuery = Bind(this, &TChildForm::FormCloseQuery);
  OnDestroy = Bind(this, &TChildForm::FormDestroy);
  OnActivate = Bind(this, &TChildForm::FormActivate);
  OnDeactivate = Bind(this, &TChildForm::FormDeactivate);
}

// Whichever way a document comes forward (a click, the window list, Ctrl+Tab, a
// closed neighbour), the MDI client tells it; the main window keeps the answer.
void TChildForm::FormActivate(TObject*) {
  if (MainFormInstance) MainFormInstance->DocumentActivated(this);
}

void TChildForm::FormDeactivate(TObject*) {
  if (MainFormInstance) MainFormInstance->DocumentDeactivated(this);
}

void TChildForm::FormCreate(TObject*) {
  ApplyHintFont(this);
  TMainForm* Main = MainFormInstance;
  if (Main) {
    SetTag(Main->NextDocumentId());
    TAudioEditor2* E = AudioEditor;
    E->OnChangePosition = Bind(Main, &TMainForm::RefreshPositionDisplay);
    E->OnChangePlayPosition = Bind(Main, &TMainForm::RefreshPlayPosition);
    E->OnBlockOperation = Bind(Main, &TMainForm::ShowBlockProgress);
    E->OnEndOperation = Bind(Main, &TMainForm::HideBlockProgress);
    E->OnMeter = Bind(Main, &TMainForm::ShowLevels);
    E->OnChangeMarker = Bind(Main, &TMainForm::SyncMarkerLists);
    E->OnDblClick = Bind(Main, &TMainForm::EditorDblClick);
    E->OnNewMarker = Bind(Main, &TMainForm::EditorNewMarker);
    E->OnMarkerClick = Bind(Main, &TMainForm::EditorMarkerClick);
    E->OnEndPlay = Bind(Main, &TMainForm::EditorEndPlay);
    E->OnEnter = Bind(Main, &TMainForm::EditorEnter);
    E->OnExit = Bind(Main, &TMainForm::EditorExit);
    E->OnGainChange = Bind(Main, &TMainForm::EditorGainChange);
    E->OnScaleXClick = Bind(Main, &TMainForm::EditorScaleXClick);
    E->OnScaleYClick = Bind(Main, &TMainForm::EditorScaleYClick);
    E->OnMouseDown = Bind(Main, &TMainForm::EditorMouseDown);
    E->OnMouseMove = Bind(Main, &TMainForm::EditorMouseMove);
    E->OnMouseUp = Bind(Main, &TMainForm::EditorMouseUp);
    E->OnStartDrag = Bind(Main, &TMainForm::EditorStartDrag);
    E->OnDragOver = Bind(Main, &TMainForm::EditorDragOver);
    E->OnDragDrop = Bind(Main, &TMainForm::EditorDragDrop);
    E->OnEndDrag = Bind(Main, &TMainForm::EditorEndDrag);
    E->OnFileChanged = Bind(Main, &TMainForm::EditorFileChanged);
    E->OnFileNotice = Bind(Main, &TMainForm::EditorFileNotice);
    Main->DocumentCreated(this);
  }
  AudioEditor->SetTag(DocumentModified);
  ApplyEditorLook();
  ScrollBarStart->SetParams(0, 0, 65535);
  ScrollBarEnd->SetParams(0, 0, 65535);
}

void TChildForm::ApplyEditorLook() {
  TOwned<TFont> Font = MakeOwned<TFont>();
  Font->SetName("Tahoma");
  Font->SetSize(7);
  Font->SetColor(16309416);
  AudioEditor->GetScaleX()->SetFont(Font.get());
  AudioEditor->GetScaleY()->SetFont(Font.get());
  AudioEditor->GetScaleX()->SetMode(0);
  AudioEditor->GetScaleY()->SetMode(0);
  AudioEditor->SetTypeBorder(4);
  IAudioEditor2Colors* C = AudioEditor->GetColors();
  C->SetColorA(0);
  C->SetColorG(6750054);
  C->SetColorJ(6750054);
  C->SetColorI(0);
  C->SetColorH(8421504);
  C->SetColorB(0xFFFFFF);
  C->SetColorE(0xFFFFFF);
  C->SetColorD(10968837);
  C->SetColorC(8421504);
  C->SetColorF(0);
}

void TChildForm::SetDocumentFileName(const std::string& Path) {
  FileName = Path;
  SetCaption(Path);
  AudioEditor->SetDocumentName(Path);
  if (MainFormInstance) MainFormInstance->DocumentRenamed(this);
}

bool TChildForm::IsModified() const { return AudioEditor->GetTag() != DocumentSaved; }

void TChildForm::MarkSaved() {
  HasSavedRevision = true;
  SavedRevision = AudioEditor->GetRevision();
  AudioEditor->SetTag(DocumentSaved);
}

void TChildForm::MarkFileReplaced() {
  HasSavedRevision = false;
  AudioEditor->SetTag(DocumentModified);
  if (Untitled) return;
  ReplacedFile = FileName;
  Untitled = true;
  SetDocumentFileName("Untitled" + std::to_string(GetTag()));
}

void TChildForm::FollowRevision() {
  // A document never saved (a CD track, a copy) stays unsaved whatever is undone.
  const bool Saved = HasSavedRevision && AudioEditor->GetRevision() == SavedRevision;
  AudioEditor->SetTag(Saved ? DocumentSaved : DocumentModified);
}

void TChildForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void RequireNoWorkRunning() {
  // Work lets the queue run between its blocks, and what it works on (or the
  // document a question would save) must outlive it: the close is refused with
  // a busy error, which stops a whole Close All or program close at once.
  if (TAudioEditor2::AnyBusy()) throw EWorkRunning("The editor is busy with another operation.");
  if (TRunningWork::Running()) throw EWorkRunning("Sonvelt is busy with another operation.");
}

void TChildForm::FormCloseQuery(TObject*, bool& CanClose) {
  RequireNoWorkRunning();
  // A take of the recording window waiting to go into this document is a change of it.
  const bool Changed = IsModified() || (MainFormInstance && MainFormInstance->TakeWaitsFor(this));
  CanClose = !Changed || !MainFormInstance || MainFormInstance->QueryCloseDocument(this);
}

void TChildForm::FormDestroy(TObject*) {
  if (MainFormInstance) MainFormInstance->DocumentDestroyed(this);
}

void TChildForm::ScrollBarsToSelection(TScrollBar* Moved) {
  if (MainFormInstance && MainFormInstance->RefreshingPosition) return;
  struct TFlag {
    bool& F;
    explicit TFlag(bool& AF) : F(AF) { F = true; }
    ~TFlag() { F = false; }
  } Guard(UpdatingFromScrollBars);
  // Only the moved bar's end changes; the other keeps its exact sample (a bar
  // position is a 65,535th of the file, far coarser than a sample). A bar back
  // at the position the selection gave it (a thumb that sprang back) stands for
  // that exact sample again.
  TBarEnd& End = Moved == ScrollBarEnd ? EndBar : StartBar;
  const int Position = Moved->GetPosition();
  End.Sample = Position == End.ShownPosition
                   ? End.ShownSample
                   : static_cast<int>(std::nearbyint(double(AudioEditor->GetLength()) * Position / 65535.0));
  const int A = std::min(StartBar.Sample, EndBar.Sample), B = std::max(StartBar.Sample, EndBar.Sample);
  AudioEditor->SetSelectionActive(true);
  AudioEditor->SetSelStart(A);
  AudioEditor->SetSelEnd(B);
  ShowSelectionEnd(AudioEditor, End.Sample);
}

void ShowSelectionEnd(TAudioEditor2* E, int End) {
  const int Vs = E->GetViewStart(), Ve = E->GetViewEnd(), W = Ve - Vs;
  const bool SelectedBefore = End == E->GetSelEnd() && E->GetSelEnd() > E->GetSelStart();
  if (SelectedBefore ? End > Vs && End <= Ve : End >= Vs && End < Ve) return;
  // A tenth of the view between the end and the edge, the selection inside.
  const int Margin = W / 10;
  const int Start = std::clamp(SelectedBefore ? End + Margin - W : End - Margin, 0, std::max(0, E->GetLength() - W));
  E->ZoomToRange(Start, Start + W);
}

void TChildForm::SelectionToScrollBars() {
  const int L = AudioEditor->GetLength();
  // An empty document has its two ends at its start.
  auto Show = [L](TScrollBar* Bar, TBarEnd& End, int Sample) {
    End.Sample = End.ShownSample = Sample;
    End.ShownPosition = L == 0 ? 0 : static_cast<int>(std::nearbyint(double(Sample) / L * 65535));
    Bar->SetPosition(End.ShownPosition);
  };
  Show(ScrollBarStart, StartBar, AudioEditor->GetSelStart());
  Show(ScrollBarEnd, EndBar, AudioEditor->GetSelEnd());
}

void ZoomIn(TAudioEditor2* E) {
  const int Vs = E->GetViewStart(), Ve = E->GetViewEnd(), C = E->GetCursor();
  E->ZoomToRange(Vs + (C - Vs) / 2, Ve - (Ve - C) / 2);
}

bool ShowsWholeDocument(const TAudioEditor2* E) { return E->GetView() == E->ZoomedRange(0, E->GetLength()); }

int SampleMs(const TAudioEditor2* E, int64_t Samples) {
  return static_cast<int>(std::llround(E->SamplesToMs(Samples)));
}

std::string SampleTimeText(const TAudioEditor2* E, int64_t Samples) { return FormatMsTime(SampleMs(E, Samples)); }

void TChildForm::ActionZoomInExecute(TObject*) { ZoomIn(AudioEditor); }
void TChildForm::ActionZoomOutExecute(TObject*) { AudioEditor->ZoomOut(); }
void TChildForm::ActionZoomSelectionExecute(TObject*) { AudioEditor->ZoomToSelection(); }
void TChildForm::ActionZoomFullExecute(TObject*) { AudioEditor->ZoomFull(); }

void TChildForm::ActionListUpdate(TBasicAction*, bool&) {
  // As the main window's commands: none is offered while running work takes the input.
  const bool Free = !TRunningWork::Running();
  // Zoom In and Zoom Out stay offered; at either end of the zoom they leave the view as it is.
  ActionZoomIn->SetEnabled(Free);
  ActionZoomOut->SetEnabled(Free);
  ActionZoomSelection->SetEnabled(Free && AudioEditor->GetSelectionActive());
  ActionZoomFull->SetEnabled(Free && !ShowsWholeDocument(AudioEditor));
  for (const auto& [Button, Action] :
       {std::pair{ButtonZoomIn, ActionZoomIn}, std::pair{ButtonZoomOut, ActionZoomOut},
        std::pair{ButtonZoomSelection, ActionZoomSelection}, std::pair{ButtonZoomFull, ActionZoomFull}})
    Button->SetEnabled(Action->GetEnabled());
}

TPngSpeedButton* NewGlyphButton(TComponent* Owner, TWinControl* Parent, int ResId, int Left, int Top, int Width,
                                int Height, const std::string& Hint) {
  TPngSpeedButton* B = TPngSpeedButton::Create(Owner);
  B->SetParent(Parent);
  B->SetBounds(Left, Top, Width, Height);
  B->SetFlat(true);
  B->SetHint(Hint);
  B->SetShowHint(true);
  try {
    TOwned<TPNGObject> Png = MakeOwned<TPNGObject>();
    LoadPngResource(Png.get(), ResId);
    B->SetPngImage(Png.get());
  } catch (const Exception&) {
    // A program built without its pictures still has working (blank) buttons.
  }
  return B;
}
