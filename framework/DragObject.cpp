/*
 * Runs one mouse drag at a time, for drag and drop as well as docking. DragInitControl fills the
 * single Session and gives the mouse capture to a hidden window, whose messages either move the
 * drag on through MoveTo or end it through DragDone. Targets hear of it by CM_DRAG messages;
 * DragMessage turns such a message into a call on the control and its answer into the result that
 * sets Accepted. A dock drag also shows a frame and ends in FinishDock, which may make a floating
 * window.
 */
#include "framework/DragObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/AllocateHWnd.h"
#include "framework/Application.h"
#include "framework/Docking.h"
#include "framework/ImageList.h"
#include "framework/Screen.h"
#include "framework/WinControl.h"

TCursor TDragObject::GetDragCursor(bool Accepted, int, int) { return Accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, int, int, bool) {}

TCursor TDragControlObject::GetDragCursor(bool Accepted, int X, int Y) {
  if (Accepted) return FControl->GetDragCursor();
  return TDragObject::GetDragCursor(Accepted, X, Y);
}

void TDragControlObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  // A refused drag reports no target to the control.
  if (!Accepted) Target = nullptr;
  FControl->DoEndDrag(Target, X, Y);
}

TCursor TDragDockObject::GetDragCursor(bool, int, int) { return crDefault; }

void TDragDockObject::Finished(TObject* Target, int X, int Y, bool Accepted) {
  if (!Accepted) Target = nullptr;
  FControl->DoEndDock(Target, X, Y);
}

// Keeps the mouse at the same fraction of the undocked size as where the control was grabbed: with
// FMouseDeltaX 0.25, an undocked width of 120 and the mouse at 500, Left is 500 - 30 = 470.
void TDragDockObject::PlaceDockRect() {
  const int W = FControl->GetUndockWidth(), H = FControl->GetUndockHeight();
  const POINT P = GetDragPos();
  const int Left = static_cast<int>(std::lround(P.x - W * FMouseDeltaX));
  const int Top = static_cast<int>(std::lround(P.y - H * FMouseDeltaY));
  FDockRect = RECT{Left, Top, Left + W, Top + H};
}

namespace {
// The frame that shows where a docked control would land: a window above all
// others shaped as a hollow rectangle and filled with a grey half-tone, so that
// it shows on any background and leaves nothing behind when it moves. The mouse
// passes through it to the windows below.
class TDockFrame {
public:
  TDockFrame() {
    // CreateBitmap takes rows padded to a word, so each 8-pixel row is stored as a WORD.
    static const WORD Pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    FBits = CreateBitmap(8, 8, 1, 1, Pattern);
    FBrush = CreatePatternBrush(FBits);
    FWnd = AllocateHWnd(TWndMethod(this, &TDockFrame::WndProc));
  }
  ~TDockFrame() {
    // The window goes first because it paints with the brush. Deleting a pattern brush leaves its
    // bitmap alone, so that needs its own call.
    DeallocateHWnd(FWnd);
    DeleteObject(FBrush);
    DeleteObject(FBits);
  }
  TDockFrame(const TDockFrame&) = delete;
  TDockFrame& operator=(const TDockFrame&) = delete;
  void Show(const RECT& R, int Width) {
    if (FShown && EqualRect(&R, &FRect) && Width == FWidth) return;
    const int W = R.right - R.left, H = R.bottom - R.top;
    HRGN Outer = CreateRectRgn(0, 0, W, H);
    // Region coordinates start at the window's corner: 200 by 100 with Width 4 cuts out (4, 4) to
    // (196, 96).
    HRGN Inner = CreateRectRgn(Width, Width, W - Width, H - Width);
    CombineRgn(Outer, Outer, Inner, RGN_DIFF);
    DeleteObject(Inner);
    SetWindowRgn(FWnd, Outer, FALSE);  // the window owns the region now
    SetWindowPos(FWnd, HWND_TOPMOST, R.left, R.top, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(FWnd, nullptr, TRUE);
    // Paints at once instead of when the message queue runs empty, so the frame keeps up with the
    // mouse.
    UpdateWindow(FWnd);
    FRect = R;
    FWidth = Width;
    FShown = true;
  }

private:
  void WndProc(TMessage& Message) {
    switch (Message.Msg) {
      case WM_NCHITTEST:
        // Without this WindowFromPoint in FindDockSiteAt could find the frame instead of the site
        // below it.
        Message.Result = HTTRANSPARENT;
        return;
      case WM_MOUSEACTIVATE:
        Message.Result = MA_NOACTIVATE;
        return;
      case WM_ERASEBKGND: {
        HDC DC = reinterpret_cast<HDC>(Message.WParam);
        RECT R;
        GetClientRect(FWnd, &R);
        // A monochrome pattern brush takes its two colours from the DC's text and background
        // colours.
        SetTextColor(DC, RGB(0, 0, 0));
        SetBkColor(DC, RGB(255, 255, 255));
        FillRect(DC, &R, FBrush);
        Message.Result = 1;
        return;
      }
      default:
        Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
  }
  HBITMAP FBits = nullptr;
  HBRUSH FBrush = nullptr;
  HWND FWnd = nullptr;
  RECT FRect{0, 0, 0, 0};
  int FWidth = 0;
  bool FShown = false;
};
}  // namespace

// DragDone copies this as a whole and clears the original, so there is no destructor and Frame
// must be freed through HideFrame.
struct TDragSession {
  TControl* Control = nullptr;
  TDragObject* Object = nullptr;
  // True for an object built by DragInitControl; one supplied by a start handler is not freed
  // here.
  bool OwnsObject = false;
  POINT Start{0, 0};
  int Threshold = 5;
  bool Active = false;
  bool Accepted = false;
  HWND Window = nullptr;
  TDragImageList* Images = nullptr;
  bool ImageShown = false;
  bool Docking = false;
  TDockFrame* Frame = nullptr;  // while a dock drag runs

  void Leave() {
    if (Object->FDragTarget) SendDrag(Object->FDragTarget, dmDragLeave);
    Object->FDragTarget = nullptr;
  }
  LRESULT SendDrag(TControl* Target, TDragMessage Kind) {
    // Rec lives on the stack, so a target may use it only during the call.
    TDragRec Rec{Object->FDragPos, Object, Target};
    return Target->Perform(CM_DRAG, Kind, reinterpret_cast<LPARAM>(&Rec));
  }
  void ShowFrame(const RECT& R, int Width) {
    if (!Frame) Frame = new TDockFrame();
    Frame->Show(R, Width);
  }
  void HideFrame() {
    delete Frame;
    Frame = nullptr;
  }
  void DockMoveTo(POINT P) {
    auto* Dock = static_cast<TDragDockObject*>(Object);
    TWinControl* Site = FindDockSiteAt(P, Control);
    if (Site != Object->FDragTarget) {
      Leave();
      Object->FDragTarget = Site;
      if (Site) SendDrag(Site, dmDragEnter);
    }
    Dock->FFloating = Site == nullptr;
    if (Site) {
      // Only the answer to the move counts; the one to the enter is dropped.
      Accepted = SendDrag(Site, dmDragMove) != 0;
    } else {
      Dock->PlaceDockRect();
      // Having no site is not a refusal: FinishDock floats the control then.
      Accepted = false;
    }
    ShowFrame(Dock->GetDockRect(), Dock->FrameWidth());
  }
  void MoveTo(POINT P) {
    // Set before any message goes out, since SendDrag passes it on.
    Object->FDragPos = P;
    if (Docking) {
      DockMoveTo(P);
      return;
    }
    // A BeginDrag that fails leaves ImageShown false and is tried again at the next move.
    if (Images && !ImageShown)
      ImageShown = Images->BeginDrag(GetDesktopWindow(), P.x, P.y);
    else if (ImageShown)
      Images->DragMove(P.x, P.y);
    TControl* Target = FindDragTarget(P, false);
    if (Target != Object->FDragTarget) {
      Leave();
      Object->FDragTarget = Target;
      Accepted = Target && SendDrag(Target, dmDragEnter) != 0;
    }
    if (Target)
      Accepted = SendDrag(Target, dmDragMove) != 0;
    else
      Accepted = false;
    POINT C = Target ? Target->ScreenToClient(P) : P;
    if (Screen) ::SetCursor(Screen->GetCursors(Object->GetDragCursor(Accepted, C.x, C.y)));
  }
  void WndProc(TMessage& Message);
  void FinishDock(bool Drop);
};

namespace {
TDragSession Session;
}

void TDragSession::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      POINT P;
      GetCursorPos(&P);
      // With a threshold of 5, a move of 5 pixels does nothing and one of 6 along either axis
      // starts the drag, which then stays active.
      if (!Active && (std::abs(P.x - Start.x) > Threshold || std::abs(P.y - Start.y) > Threshold)) Active = true;
      if (Active) MoveTo(P);
      return;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A release before the drag became active counts as a cancel.
      DragDone(Active);
      return;
    case WM_CAPTURECHANGED:
      // Capture lost to another window cancels the drag. DragDone clears Control before it
      // releases the capture itself, so that release does not end the drag twice.
      if (reinterpret_cast<HWND>(Message.LParam) != Window && Control) DragDone(false);
      return;
    case WM_KEYDOWN:
      if (Message.WParam == VK_ESCAPE) DragDone(false);
      return;
    default:
      Message.Result = DefWindowProcW(Window, Message.Msg, Message.WParam, Message.LParam);
      return;
  }
}

// The end of a dock drag: the old host may keep the control; dropped away from
// every site it floats in a window of its own (or, floating already, its window
// moves there).
void TDragSession::FinishDock(bool Drop) {
  auto* Dock = static_cast<TDragDockObject*>(Object);
  auto* Site = static_cast<TWinControl*>(Dock->FDragTarget);
  // Only a site can refuse; without one the control floats.
  bool Docked = Drop && Active && (!Site || Accepted);
  TWinControl* Host = Control->GetHostDockSite();
  // A control that floats already is not asked for: its window just moves or gives it up to the
  // site.
  if (Docked && Host && !Control->GetFloating()) Docked = Host->DoUnDock(Site, Control);
  if (Docked && !Site) {
    const RECT R = Dock->GetDockRect();
    if (Control->GetFloating()) {
      // Only the position changes. Site stays null, so no drop is sent and Finished gets a null
      // target with Accepted true.
      Host->SetBounds(R.left, R.top, Host->GetWidth(), Host->GetHeight());
    } else {
      Site = TCustomDockForm::CreateFloating(R);
      // The new window is now the target, so the drop message below docks the control into it like
      // into any other site.
      Dock->FDragTarget = Site;
    }
  }
  const POINT C = Site ? Site->ScreenToClient(Dock->FDragPos) : Dock->FDragPos;
  if (Site) {
    SendDrag(Site, Docked ? dmDragDrop : dmDragLeave);
    Dock->FDropped = Docked;
  }
  Dock->Finished(Docked ? Site : nullptr, C.x, C.y, Docked);
  if (Screen) ::SetCursor(Screen->GetCursors(crDefault));
}

void DragInitControl(TControl* Control, bool Immediate, int Threshold) {
  // A drag that is already running goes on; the new request is ignored.
  if (Session.Control) return;
  const bool Docking = Control->GetDragKind() == dkDock;
  TDragObject* Obj = nullptr;
  if (Docking) {
    TDragDockObject* Dock = nullptr;
    Control->DoStartDock(Dock);
    Obj = Dock;
  } else {
    Control->DoStartDrag(Obj);
  }
  // Set only after the start handler returned, so an exception in it leaves no half-started drag
  // behind.
  Session.Control = Control;
  Session.Docking = Docking;
  Session.OwnsObject = Obj == nullptr;
  if (!Obj)
    Obj = Docking ? static_cast<TDragObject*>(Construct<TDragDockObject>(Control))
                  : static_cast<TDragObject*>(Construct<TDragControlObject>(Control));
  Session.Object = Obj;
  // A handler may hand over an object used before, so the marks of its last drag are cleared.
  Session.Object->FDragTarget = nullptr;
  Session.Object->FCancelling = false;
  Session.Object->FDropped = false;
  GetCursorPos(&Session.Start);
  Session.Object->FDragPos = Session.Start;
  if (Docking) {
    auto* Dock = static_cast<TDragDockObject*>(Obj);
    const POINT Origin = Control->ClientToScreen(POINT{0, 0});
    // At least 1, so that a control without width or height does not divide by zero. Grabbed 50
    // pixels into a width of 200, FMouseDeltaX is 0.25.
    const int W = std::max(Control->GetWidth(), 1), H = std::max(Control->GetHeight(), 1);
    Dock->FMouseDeltaX = double(Session.Start.x - Origin.x) / W;
    Dock->FMouseDeltaY = double(Session.Start.y - Origin.y) / H;
    Dock->FFloating = true;
    Dock->FDockRect = RECT{Origin.x, Origin.y, Origin.x + Control->GetWidth(), Origin.y + Control->GetHeight()};
  }
  // A negative Threshold asks for the default one.
  Session.Threshold = Threshold < 0 ? Mouse->GetDragThreshold() : Threshold;
  Session.Active = Immediate;
  Session.Accepted = false;
  Session.Images = Control->GetDragImages();
  if (Session.Images && Session.Images->GetCount() == 0) Session.Images = nullptr;
  Session.Window = AllocateHWnd(TWndMethod(&Session, &TDragSession::WndProc));
  SetCapture(Session.Window);
  // Finds the target under the mouse and shows the cursor or frame before the first mouse move.
  if (Immediate) Session.MoveTo(Session.Start);
}

void DragDone(bool Drop) {
  if (!Session.Control) return;
  // The session is emptied before any handler or system call runs: releasing the capture sends a
  // message back to WndProc, and a handler may start the next drag. From here on only the copy S
  // is used.
  TDragSession S = Session;
  Session = TDragSession{};
  HWND Wnd = S.Window;
  if (S.ImageShown) S.Images->EndDrag();
  if (GetCapture() == Wnd) ReleaseCapture();
  DeallocateHWnd(Wnd);
  // Gone before the handlers run, so the frame neither stays on the screen nor leaks if one
  // throws.
  S.HideFrame();
  TDragObject* Obj = S.Object;
  Obj->FCancelling = !Drop;
  if (S.Docking) {
    try {
      S.FinishDock(Drop);
    } catch (...) {
      if (S.OwnsObject) Free(Obj);
      throw;
    }
    if (S.OwnsObject) Free(Obj);
    return;
  }
  TControl* Target = Obj->FDragTarget;
  // A drop needs an active drag and a target that said yes to the last move; otherwise the target
  // is sent a leave and Finished a null target.
  bool Accepted = Drop && S.Active && S.Accepted && Target;
  POINT C = Target ? Target->ScreenToClient(Obj->FDragPos) : Obj->FDragPos;
  try {
    if (Target) {
      S.SendDrag(Target, Accepted ? dmDragDrop : dmDragLeave);
      Obj->FDropped = Accepted;
    }
    Obj->Finished(Accepted ? Target : nullptr, C.x, C.y, Accepted);
  } catch (...) {
    if (S.OwnsObject) Free(Obj);
    throw;
  }
  if (S.OwnsObject) Free(Obj);
  if (Screen) ::SetCursor(Screen->GetCursors(crDefault));
}

// Session.Control is null between drags, so without the first test a null Control would count as
// the source.
bool IsDragSource(const TControl* Control) { return Control && Session.Control == Control; }

TDragObject* CurrentDragObject() { return Session.Object; }

TControl* FindDragTarget(POINT Pos, bool AllowDisabled) {
  HWND Wnd = WindowFromPoint(Pos);
  TWinControl* W = nullptr;
  while (Wnd && !(W = TWinControl::FindControl(Wnd))) Wnd = GetParent(Wnd);
  // The loop climbed from the window under the mouse to the nearest one with a control; windows of
  // other programs usually end here.
  if (!W) return nullptr;
  TControl* C = W->ControlAtPos(W->ScreenToClient(Pos), AllowDisabled);
  return C ? C : W;
}

void DragMessage(TControl* Control, TMessage& Message) {
  auto* Rec = reinterpret_cast<TDragRec*>(Message.LParam);
  if (!Rec) return;
  auto* Dock = dynamic_cast<TDragDockObject*>(Rec->Source);
  auto* Site = dynamic_cast<TWinControl*>(Control);
  if (Dock && !Site) return;  // only windowed controls are dock sites
  TObject* Source = Rec->Source;
  // For a plain control drag the handlers see the dragged control itself as the source, not the
  // object that carries it.
  if (auto* DC = dynamic_cast<TDragControlObject*>(Rec->Source)) Source = DC->GetControl();
  POINT P = Control->ScreenToClient(Rec->Pos);
  // A dock site takes a control unless told otherwise; a drop target only what it asks for.
  bool Accept = Dock != nullptr;
  const auto Kind = static_cast<TDragMessage>(Message.WParam);
  if (Kind == dmDragDrop) {
    if (Dock)
      Site->DockDrop(Dock, P.x, P.y);
    else
      Control->DragDrop(Source, P.x, P.y);
  } else if (Kind == dmDragEnter || Kind == dmDragLeave || Kind == dmDragMove) {
    const TDragState State = Kind == dmDragEnter ? dsDragEnter : Kind == dmDragLeave ? dsDragLeave : dsDragMove;
    // Accept goes in with its default and the handler may change it; a handler that leaves it
    // alone accepts a dock but refuses a drop.
    if (Dock)
      Site->DockOver(Dock, P.x, P.y, State, Accept);
    else
      Control->DragOver(Source, P.x, P.y, State, Accept);
  }
  Message.Result = Accept ? 1 : 0;
}
