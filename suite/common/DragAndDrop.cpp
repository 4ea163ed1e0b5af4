/*
 * Runs a control's own mouse drag and supplies the objects for the framework's drag and drop. In
 * the first, BeginDragAndDrop takes the capture and enters ddsInProcess, DragAndDropMove feeds
 * positions to the drag object, and FinishDragAndDrop ends the drag and frees that object, so the
 * next drag starts with a new one. In the second, DoStartDrag provides or refuses the drag object
 * and DoEndDrag discards the drag images.
 */
#include "suite/common/DragAndDrop.h"

#include "framework/Bitmap.h"
#include "framework/Screen.h"
#include "suite/common/ControlsUnit.h"
#include "suite/common/ObjectLinks.h"
#include "suite/common/SuiteControl.h"
#include "suite/common/WindowUtils.h"
#include "suite/common/cxCanvas.h"

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* Control)
    : FControl(Control), FCanvas(Control ? Control->GetCxCanvas() : nullptr) {}

void TcxDragAndDropObject::SetDirty(bool Value) {
  // DirtyChanged hears of changes only: repeated moves with the flag already false do not call it
  // again.
  if (FDirty == Value) return;
  FDirty = Value;
  DirtyChanged();
}

void TcxDragAndDropObject::BeginDragging() { DirtyChanged(); }

void TcxDragAndDropObject::DragMoved(POINT, bool& Accepted) {
  SetDirty(false);
  if (Screen) Screen->SetCursor(CursorForAccepted(Accepted));
}

TCursor TcxDragAndDropObject::CursorForAccepted(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  auto* Control = dynamic_cast<TcxControl*>(GetControl());
  if (Accepted && Control && Control->IsCopyDragging()) return crcxDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

void TcxDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // Given to the drag by its control, so nobody else frees it.
  FreeDeferred(this);
}

// ---- the control's side

TcxDragAndDropObjectClass TcxControl::DragAndDropObjectClassOf() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass
                                 : TcxDragAndDropObjectClass(TcxDragAndDropObject::StaticClass());
}

TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject = DragAndDropObjectClassOf().Create(this);
  return FDragAndDropObject;
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // FinishDragAndDrop also comes through here with ddsNone; its flag keeps CancelMouseState out of
  // an ending that is already under way.
  if (Value == ddsNone && !FFinishingDragAndDrop) CancelMouseState();
}

void TcxControl::BeginDragAndDrop() {
  TcxDragAndDropObject* Object = DragAndDropObject();
  POINT P;
  ReadCursorPosition(P);
  P = ScreenToClient(P);
  Object->FCurMousePos = Object->FPrevMousePos = P;
  Object->BeginDragging();
  SetCaptureControl(this);
  // Kept before the first DragMoved replaces the cursor; EndDragAndDrop puts it back.
  FDragAndDropPrevCursor = Screen ? Screen->GetCursor() : crDefault;
  SetDragAndDropState(ddsInProcess);
}

void TcxControl::DragAndDropMove(POINT P, bool& Accepted) {
  TcxDragAndDropObject* Object = DragAndDropObject();
  // Shifted before DragMoved runs, so the object can compare both positions: after moves to (5, 5)
  // and (8, 5) it sees previous (5, 5) and current (8, 5).
  Object->FPrevMousePos = Object->FCurMousePos;
  Object->FCurMousePos = P;
  Object->DragMoved(P, Accepted);
}

void TcxControl::EndDragAndDrop(bool Accepted) {
  // State, cursor and capture are put back first, so StopDragging and DropCompleted run when the
  // control no longer counts as dragging.
  SetDragAndDropState(ddsNone);
  if (Screen) Screen->SetCursor(FDragAndDropPrevCursor);
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  TcxDragAndDropObject* Object = DragAndDropObject();
  Object->StopDragging(Accepted);
  Object->DropCompleted(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // A call made while the drag is being ended returns here, so the drag object is not stopped or
  // freed twice.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  // Overrides called while ending may destroy this control. Link tells whether it still exists,
  // and no field may be touched after that unless it does.
  TcxObjectLinkGuard Link(this);
  try {
    if (FDragAndDropState == ddsInProcess)
      EndDragAndDrop(Accepted);
    else
      SetDragAndDropState(ddsNone);
  } catch (...) {
    if (Link.Alive()) {
      FreeAndNil(FDragAndDropObject);
      FFinishingDragAndDrop = false;
    }
    throw;
  }
  if (!Link.Alive()) return;
  FreeAndNil(FDragAndDropObject);
  FFinishingDragAndDrop = false;
}

bool TcxControl::PastDragThreshold(int X, int Y) {
  // With dmManual every position counts as past the threshold; otherwise the pointer must leave
  // the detection area around the point where the button went down.
  return GetDragMode() == dmManual || !InDragDetectArea(FMouseDownPos, X, Y);
}

// The thread's key state: it is the one that goes with the drag's mouse messages.
bool TcxControl::IsCopyDragging() { return GetKeyState(VK_CONTROL) < 0; }

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  Update();
  TcxObjectLinkGuard Link(this);
  TCustomControl::DoStartDrag(DragObject);
  if (!Link.Alive()) return;
  // An object supplied by the inherited call takes precedence; the control creates its own only
  // when there is none and it has a class for it.
  if (!DragObject && DragControlObjectClass()) DragObject = DragControlObjectClass().Create(this);
  if (DragObject && !AcceptsDragObject(DragObject)) {
    Free(DragObject);
    DragObject = nullptr;
    // The framework starts its drag once this returns; it is ended at the next message.
    FCancelDragPending = true;
  }
}

void TcxControl::NoteDragObject(TObject* Source, TDragState State) {
  FCurrentDragObject = State == dsDragLeave ? nullptr : Source;
}

void TcxControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  NoteDragObject(Source, State);
  TCustomControl::DragOver(Source, X, Y, State, Accept);
}

void TcxControl::DoEndDrag(TObject* Target, int X, int Y) {
  FCurrentDragObject = nullptr;
  TcxObjectLinkGuard Link(this);
  TCustomControl::DoEndDrag(Target, X, Y);
  if (Link.Alive()) FreeAndNil(FDragImages);
}

TDragImageList* TcxControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    FDragImages = DragImagesClass().Create(nullptr);
    FillDragImages(FDragImages);
  }
  // The list is filled once, when created, and kept until DoEndDrag. One left empty, as when
  // DragImagesSize has a zero side, is reported as null.
  return FDragImages->GetCount() > 0 ? FDragImages : nullptr;
}

void TcxControl::FillDragImages(TDragImageList* List) {
  const SIZE Size = DragImagesSize();
  if (Size.cx == 0 || Size.cy == 0) return;
  TOwned<TBitmap> Bitmap(TBitmap::Create());
  Bitmap->SetSize(Size.cx, Size.cy);
  TOwned<TcxCanvas> Canvas(TcxCanvas::Create(Bitmap->GetCanvas()));
  DrawDragImage(Canvas.get(), RECT{0, 0, Size.cx, Size.cy});
  // The list's image size equals the bitmap's, so the whole picture goes in as one image.
  List->SetWidth(Size.cx);
  List->SetHeight(Size.cy);
  List->AddMasked(Bitmap.get(), Bitmap->GetTransparentColor());
}
