/*
 * Wraps the Windows track bar, up-down, progress bar and scroll bar as TWinControl classes. Each
 * keeps its settings in fields, so they can be set before a window exists; setters also pass them
 * to a live window, and CreateWnd sends them to a new one. Settings that are window styles are
 * read in CreateParams, so changing one calls RecreateWnd. User action comes back through Dispatch
 * as CN_ messages, where the field still holds the old position for comparison.
 */
#include "framework/RangeControls.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/Exceptions.h"

// --- TTrackBar ---

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  TTrackBar::SetBounds(0, 0, 150, 45);
  SetTabStop(true);
  SetParentColor(true);
}

void TTrackBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, TRACKBAR_CLASSW);
  Params.Style |= FOrientation == trHorizontal ? TBS_HORZ : TBS_VERT;
  Params.Style |= FTickStyle == tsNone ? TBS_NOTICKS : FTickStyle == tsAuto ? TBS_AUTOTICKS : 0;
}

void TTrackBar::CreateWnd() {
  TWinControl::CreateWnd();
  HWND H = GetHandle();
  // The range goes first because the control limits TBM_SETPOS to it: position 150 sent while the
  // range is still the default 0 to 100 would become 100.
  SendMessageW(H, TBM_SETRANGEMIN, FALSE, FMin);
  SendMessageW(H, TBM_SETRANGEMAX, FALSE, FMax);
  SendMessageW(H, TBM_SETLINESIZE, 0, FLineSize);
  SendMessageW(H, TBM_SETPAGESIZE, 0, FPageSize);
  SendMessageW(H, TBM_SETTICFREQ, FFrequency, 0);
  SendMessageW(H, TBM_SETPOS, TRUE, FPosition);
}

void TTrackBar::DestroyWnd() {
  // Read while the window still exists, since only it knows where the user left the thumb;
  // CreateWnd puts this back into the next window.
  FPosition = GetPosition();
  TWinControl::DestroyWnd();
}

void TTrackBar::SetRange(int AMin, int AMax) {
  if (AMax < AMin) throw EInvalidOperation("Property out of range");
  FMin = AMin;
  FMax = AMax;
  if (HandleAllocated()) {
    SendMessageW(GetHandle(), TBM_SETRANGEMIN, FALSE, AMin);
    SendMessageW(GetHandle(), TBM_SETRANGEMAX, TRUE, AMax);
  }
  int P = GetPosition();
  // Without a window nothing has limited the old position: 8 under a new range of 0 to 5 goes to
  // SetPosition as 5 and is reported as a change.
  if (P < FMin || P > FMax) SetPosition(std::clamp(P, FMin, FMax));
}

int TTrackBar::GetPosition() {
  if (HandleAllocated()) FPosition = static_cast<int>(SendMessageW(GetHandle(), TBM_GETPOS, 0, 0));
  return FPosition;
}

void TTrackBar::SetPosition(int Value) {
  Value = std::clamp(Value, FMin, FMax);
  if (Value == GetPosition()) return;
  FPosition = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), TBM_SETPOS, TRUE, Value);
  Changed();
}

void TTrackBar::SetFrequency(int Value) {
  FFrequency = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), TBM_SETTICFREQ, Value, 0);
}

void TTrackBar::SetLineSize(int Value) {
  FLineSize = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), TBM_SETLINESIZE, 0, Value);
}

void TTrackBar::SetPageSize(int Value) {
  FPageSize = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), TBM_SETPAGESIZE, 0, Value);
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
  RecreateWnd();
}

void TTrackBar::SetTickStyle(TTickStyle Value) {
  if (FTickStyle == Value) return;
  FTickStyle = Value;
  RecreateWnd();
}

void TTrackBar::Changed() { OnChange(this); }

void TTrackBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    // The control has already moved its thumb, and GetPosition overwrites FPosition, so the old
    // value must be taken first. Messages that leave the position alone report nothing.
    int Old = FPosition;
    if (GetPosition() != Old) Changed();
    Message.Result = 0;
    return;
  }
  TWinControl::Dispatch(Message);
}

// --- TUpDown ---

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner) {
  TUpDown::SetBounds(0, 0, 17, 25);
  SetParentColor(true);
}

void TUpDown::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, UPDOWN_CLASSW);
  Params.Style |= UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;
  if (FWrap) Params.Style |= UDS_WRAP;
}

void TUpDown::CreateWnd() {
  TWinControl::CreateWnd();
  HWND H = GetHandle();
  SendMessageW(H, UDM_SETRANGE32, FMin, FMax);
  // An acceleration table of one entry: from second 0 on, each step is FIncrement.
  UDACCEL Accel{0, static_cast<UINT>(FIncrement)};
  SendMessageW(H, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&Accel));
  SendMessageW(H, UDM_SETPOS32, 0, FPosition);
  // SetAssociate returns early when called before the window exists; running it again attaches the
  // buddy and writes the position just sent into its text.
  if (FAssociate) SetAssociate(FAssociate);
}

void TUpDown::SetMin(int Value) {
  FMin = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), UDM_SETRANGE32, FMin, FMax);
}

void TUpDown::SetMax(int Value) {
  FMax = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), UDM_SETRANGE32, FMin, FMax);
}

int TUpDown::GetPosition() {
  if (HandleAllocated()) {
    BOOL Err = FALSE;
    int P = static_cast<int>(SendMessageW(GetHandle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&Err)));
    // An error means the control could not give a valid number, for example when the buddy's text
    // is not one; the last good position then stands.
    if (!Err) FPosition = P;
  }
  return FPosition;
}

void TUpDown::SetPosition(int Value) {
  // The control accepts a minimum above the maximum, which reverses the arrows, but std::clamp
  // needs ordered bounds: with FMin 100 and FMax 0, 150 becomes 100.
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (HandleAllocated()) SendMessageW(GetHandle(), UDM_SETPOS32, 0, FPosition);
}

void TUpDown::SetIncrement(int Value) {
  FIncrement = Value;
  if (HandleAllocated()) {
    UDACCEL Accel{0, static_cast<UINT>(Value)};
    SendMessageW(GetHandle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&Accel));
  }
}

void TUpDown::SetWrap(bool Value) {
  if (FWrap == Value) return;
  FWrap = Value;
  RecreateWnd();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (FAssociate && FAssociate != Value) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (!Value) {
    if (HandleAllocated()) SendMessageW(GetHandle(), UDM_SETBUDDY, 0, 0);
    return;
  }
  Value->FreeNotification(this);
  if (!HandleAllocated() || !Value->GetParent()) return;
  // The arrows sit right of the buddy, as tall as it.
  SetBounds(Value->GetLeft() + Value->GetWidth(), Value->GetTop(), GetWidth(), Value->GetHeight());
  SendMessageW(GetHandle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(Value->GetHandle()), 0);
  SetWindowTextW(Value->GetHandle(), std::to_wstring(FPosition).c_str());
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  // Without this, a later CreateWnd would try to attach a freed control.
  if (Operation == opRemove && AComponent == FAssociate) FAssociate = nullptr;
}

void TUpDown::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_NOTIFY) {
    auto* Hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    if (Hdr->code == static_cast<UINT>(UDN_DELTAPOS)) {
      bool Allow = true;
      OnChanging(this, Allow);
      Message.Result = Allow ? 0 : 1;
    }
    return;
  }
  if (Message.Msg == CN_VSCROLL || Message.Msg == CN_HSCROLL) {
    if (LOWORD(Message.WParam) == SB_THUMBPOSITION) {
      // FPosition still holds the value before the click, and GetPosition replaces it with the new
      // one, so the old value must be read first: 3 then 4 is btNext.
      int Old = FPosition;
      int New = GetPosition();
      if (New != Old || FWrap) OnClick(this, New > Old || (FWrap && New == FMin && Old == FMax) ? btNext : btPrev);
    }
    return;
  }
  TWinControl::Dispatch(Message);
}

// --- TProgressBar ---

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) { TProgressBar::SetBounds(0, 0, 150, 16); }

void TProgressBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, PROGRESS_CLASSW);
}

void TProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageW(GetHandle(), PBM_SETRANGE32, FMin, FMax);
  SendMessageW(GetHandle(), PBM_SETSTEP, FStep, 0);
  SendMessageW(GetHandle(), PBM_SETPOS, FPosition, 0);
}

void TProgressBar::SetMin(int Value) {
  FMin = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), PBM_SETRANGE32, FMin, FMax);
}

void TProgressBar::SetMax(int Value) {
  FMax = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), PBM_SETRANGE32, FMin, FMax);
}

int TProgressBar::GetPosition() {
  if (HandleAllocated()) FPosition = static_cast<int>(SendMessageW(GetHandle(), PBM_GETPOS, 0, 0));
  return FPosition;
}

void TProgressBar::SetPosition(int Value) {
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  if (HandleAllocated()) SendMessageW(GetHandle(), PBM_SETPOS, FPosition, 0);
}

void TProgressBar::SetStep(int Value) {
  FStep = Value;
  if (HandleAllocated()) SendMessageW(GetHandle(), PBM_SETSTEP, Value, 0);
}

// Stepping past the end starts again from the beginning, as the bar itself does.
void TProgressBar::StepIt() {
  int P = GetPosition() + FStep;
  // With a range of 0 to 100, a step of 10 from 95 gives 105 and so 5, while 100 itself is kept. A
  // step longer than the range is cut by SetPosition's clamp.
  if (P > FMax) P = FMin + (P - FMax);
  SetPosition(P);
}

// --- TScrollBar ---

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  TScrollBar::SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
  SetControlStyle(TControlStyle{csFramed, csDoubleClicks, csOpaque});
  // Painted into a kept memory bitmap and copied: drawn straight onto the
  // window, every themed part asks the window system for the screen's colour
  // depth again, and a bar paints half a dozen parts.
  SetDoubleBuffered(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, L"SCROLLBAR");
  Params.Style |= FKind == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  // A new bar has drawn nothing yet; its first paint shows these values.
  UpdateWindow(false);
}

void TScrollBar::UpdateWindow(bool Redraw) {
  if (!HandleAllocated()) return;
  SCROLLINFO SI{sizeof SI, SIF_RANGE | SIF_POS | SIF_PAGE, FMin, FMax, static_cast<UINT>(FPageSize), FPosition, 0};
  // The blink is taken off while the bar draws: drawn over, it would leave an
  // inverted mark behind where the thumb was.
  const bool Mark = Focused();
  if (Mark) HideCaret(GetHandle());
  // Otherwise drawn at once: a themed bar left to its next paint keeps a trail
  // of the old thumb.
  SetScrollInfo(GetHandle(), SB_CTL, &SI, Redraw);
  // HideCaret calls add up, so the one above needs this ShowCaret; the mark is moved while still
  // hidden.
  if (Mark) {
    PlaceFocusMark();
    ShowCaret(GetHandle());
  }
}

// Finds where the thumb would stand by setting Value without a redraw, reading the thumb's edge
// and putting FPosition back, so nothing on screen moves. Needs a window.
int TScrollBar::ThumbPixelAt(int Value) {
  SCROLLINFO SI{sizeof SI, SIF_POS, 0, 0, 0, Value, 0};
  SetScrollInfo(GetHandle(), SB_CTL, &SI, FALSE);
  SCROLLBARINFO Info{sizeof Info};
  GetScrollBarInfo(GetHandle(), OBJID_CLIENT, &Info);
  SI.nPos = FPosition;
  SetScrollInfo(GetHandle(), SB_CTL, &SI, FALSE);
  return Info.xyThumbTop;
}

// Callers check Focused() first, because SetCaretPos moves whatever caret the thread has, which
// without the focus may be another window's.
void TScrollBar::PlaceFocusMark() {
  // The system makes the blink (the thumb's size, inside its edge) when the
  // bar takes the focus and leaves it there; it follows the thumb from here.
  SCROLLBARINFO Info{sizeof Info};
  if (!GetScrollBarInfo(GetHandle(), OBJID_CLIENT, &Info)) return;
  if (FKind == sbHorizontal)
    SetCaretPos(Info.xyThumbTop + 1, 1);
  else
    SetCaretPos(1, Info.xyThumbTop + 1);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  SetBounds(GetLeft(), GetTop(), GetHeight(), GetWidth());
  RecreateWnd();
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
  if (AMax < AMin || AMax < FPageSize) throw EInvalidOperation("Scroll bar property out of range");
  APosition = std::clamp(APosition, AMin, AMax);
  // Compared before FPosition is overwritten; Change then runs last, when the fields already hold
  // the new values.
  bool Changed = APosition != FPosition;
  // The control already shows these values: setting them again would only
  // redraw it (a position display sets both scroll bars at every refresh).
  if (!Changed && AMin == FMin && AMax == FMax && HandleAllocated()) return;
  FMin = AMin;
  FMax = AMax;
  FPosition = APosition;
  UpdateWindow();
  if (Changed) Change();
}

void TScrollBar::SetPageSize(int Value) {
  if (Value < 0 || Value > FMax - FMin + 1) throw EInvalidOperation("Scroll bar property out of range");
  FPageSize = Value;
  UpdateWindow();
}

// Turns a scroll message into a code and a target position. Scroll is called while FPosition still
// holds the old position, and only then does SetPosition take the target. A code the switch does
// not handle goes out as scEndScroll with the position unchanged.
void TScrollBar::DoScroll(TMessage& Message) {
  int Code = LOWORD(Message.WParam);
  TScrollCode SC = scEndScroll;
  int Pos = FPosition;
  // The largest position the thumb can reach with a page shown.
  int Top = FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
  switch (Code) {
    case SB_LINEUP:
      SC = scLineUp;
      Pos -= FSmallChange;
      break;
    case SB_LINEDOWN:
      SC = scLineDown;
      Pos += FSmallChange;
      break;
    case SB_PAGEUP:
      SC = scPageUp;
      Pos -= FLargeChange;
      break;
    case SB_PAGEDOWN:
      SC = scPageDown;
      Pos += FLargeChange;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The message carries only 16 bits of position, so the full value is asked from the bar.
      SCROLLINFO SI{sizeof SI, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(GetHandle(), SB_CTL, &SI);
      SC = Code == SB_THUMBTRACK ? scTrack : scPosition;
      Pos = SI.nTrackPos;
      // The first drag message records where the thumb started. Later ones compare pixels: with a
      // start of 37 at pixel 50, a report of 36 that also falls on pixel 50 becomes 37 again.
      if (!FTracking) {
        FTracking = true;
        FTrackStart = FPosition;
        FTrackStartPixel = ThumbPixelAt(FPosition);
      }
      // A drag reports the value of the pixel the thumb stands on, which is
      // seldom the position it had: a thumb back where the drag began (the
      // system springs it back when the pointer strays from the bar) keeps
      // its position.
      if (Pos != FTrackStart && ThumbPixelAt(Pos) == FTrackStartPixel) Pos = FTrackStart;
      break;
    }
    case SB_TOP:
      SC = scTop;
      Pos = FMin;
      break;
    case SB_BOTTOM:
      SC = scBottom;
      Pos = Top;
      break;
    default:
      break;
  }
  // Cleared after the switch, so the closing SB_THUMBPOSITION still uses the recorded start and
  // the next drag records a new one.
  if (Code != SB_THUMBTRACK) FTracking = false;
  // A range of 0 to 100 with a page of 10 gives a Top of 91. A range of 50 to 60 with a page of 20
  // gives 41, below FMin, so the inner max keeps the bounds ordered.
  Pos = std::clamp(Pos, FMin, std::max(FMin, Top));
  Scroll(SC, Pos);
  SetPosition(Pos);
}

void TScrollBar::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_HSCROLL || Message.Msg == CN_VSCROLL) {
    DoScroll(Message);
    Message.Result = 0;
    return;
  }
  if (Message.Msg == CN_CTLCOLORSCROLLBAR) {
    // Windows does not know the CN_ number, so the default brush is asked for with the original
    // message, on the parent's window, where such messages are sent.
    Message.Result = DefWindowProcW(GetParent()->GetHandle(), WM_CTLCOLORSCROLLBAR, Message.WParam, Message.LParam);
    return;
  }
  // The base handles the size first, so the thumb is measured at its new place.
  TWinControl::Dispatch(Message);
  // A new width moves the thumb.
  if (Message.Msg == WM_SIZE && Focused()) PlaceFocusMark();
}
