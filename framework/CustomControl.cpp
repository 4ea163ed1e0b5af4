/*
 * Runs a control's Paint on a canvas that borrows the DC of the current paint. PaintOn does the
 * borrowing for both kinds of control: the graphic one calls it straight from WM_PAINT, the
 * windowed one from PaintWindow.
 */
#include "framework/CustomControl.h"

#include "framework/GraphicControl.h"

namespace {

template <class F>
void PaintOn(TControlCanvas* Canvas, HDC DC, F Call) {
  // The DC belongs to the caller, so it is detached on both ways out; an exception from Call must
  // not leave the canvas locked or holding it.
  Canvas->Lock();
  Canvas->SetHandle(DC);
  try {
    Call();
  } catch (...) {
    Canvas->SetHandle(nullptr);
    Canvas->Unlock();
    throw;
  }
  Canvas->SetHandle(nullptr);
  Canvas->Unlock();
}
}  // namespace

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(Construct<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage& Message) {
  // WParam carries the DC to paint on. Without one the message takes the inherited path.
  if (Message.Msg == WM_PAINT && Message.WParam) {
    PaintOn(FCanvas.get(), reinterpret_cast<HDC>(Message.WParam), [this] { Paint(); });
    return;
  }
  TControl::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(Construct<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  PaintOn(FCanvas.get(), DC, [this] { Paint(); });
}

void TCustomControl::Dispatch(TMessage& Message) {
  // Asked for a picture of itself (AnimateWindow takes one this way): the client
  // paints into the given DC as it would on the screen.
  if (Message.Msg == WM_PRINTCLIENT) {
    if (HDC DC = reinterpret_cast<HDC>(Message.WParam)) {
      if (Message.LParam & PRF_ERASEBKGND) Perform(WM_ERASEBKGND, Message.WParam, Message.WParam);
      PaintWindow(DC);
      PaintControls(DC, nullptr);
    }
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_PAINT) {
    // The flag holds just while the inherited handling runs, and is cleared even when that throws.
    SetControlState(GetControlState() + csCustomPaint);
    try {
      TWinControl::Dispatch(Message);
    } catch (...) {
      SetControlState(GetControlState() - csCustomPaint);
      throw;
    }
    SetControlState(GetControlState() - csCustomPaint);
    return;
  }
  TWinControl::Dispatch(Message);
}
