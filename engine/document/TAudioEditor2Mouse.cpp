// The editor's mouse and keys: click sets the cursor, drag selects, shift-click
// extends, dragging a marker moves it and a region's end line sizes it (each
// drag scrolls on past an edge), the wheel scrolls the view or zooms it; the
// arrow and page keys move the cursor (with Shift the selection's moving end)
// and the view follows.
#include <algorithm>
#include <cstdlib>

#include "engine/document/AudioEditorPainter.h"
#include "engine/document/TAudioEditor2.h"

int TAudioEditor2::MarkerAt(int x, TMarkerLine& line) {
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  int best = -1, bestDistance = 4;
  line = TMarkerLine::Start;
  for (int i = int(MarkerList.size()) - 1; i >= 0; --i) {
    const TAudioMarker& m = MarkerList[size_t(i)];
    const int start = l.XOf(m.Position);
    int d = std::abs(start - x);
    if (d < bestDistance) best = i, bestDistance = d, line = TMarkerLine::Start;
    if (m.Length == 0) continue;
    const int end = l.XOf(m.Position + m.Length);
    if (end - start <= 1) {
      // The two lines meet (on one pixel, or two side by side where the start
      // is a pixel's last frame): the drag itself tells which is meant.
      const int nearest = std::min(d, std::abs(end - x));
      if (best == i || nearest < bestDistance) best = i, bestDistance = nearest, line = TMarkerLine::Either;
      continue;
    }
    // A region narrower than a few pixels: right of its start line the end is meant.
    d = std::abs(end - x);
    if (d < bestDistance || (d == bestDistance && best == i && x > start))
      best = i, bestDistance = d, line = TMarkerLine::End;
  }
  return best;
}

void TAudioEditor2::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (CanFocus()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The second press of a double click belongs to the double click.
  if (Button != mbLeft || Shift.Contains(ssDouble) || Busy) return;
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  POINT pt{X, Y};
  if (PtInRect(&l.ScaleX, pt)) {
    OnScaleXClick(this);
    return;
  }
  if (PtInRect(&l.ScaleY, pt)) {
    OnScaleYClick(this);
    return;
  }
  int64_t f = l.FrameAt(X);
  DragX = PressX = X;
  PressFrame = f;
  TMarkerLine line;
  int marker = MarkerAt(X, line);
  if (marker >= 0 && !Shift.Contains(ssShift)) {
    const TAudioMarker& m = MarkerList[size_t(marker)];
    Drag = line == TMarkerLine::End      ? TDrag::RegionEnd
           : line == TMarkerLine::Either ? TDrag::EitherLine
                                         : TDrag::Marker;
    DragMarker = marker;
    DragOffset = f - (line == TMarkerLine::End ? m.Position + m.Length : m.Position);
    OnMarkerClick(this, marker);
    return;
  }
  Drag = TDrag::Select;
  if (Shift.Contains(ssShift)) {
    // Extends from the end of the selection that lies farther from the click.
    int64_t a = GetSelStart(), b = GetSelEnd();
    Anchor = std::llabs(f - a) > std::llabs(f - b) ? a : b;
    SelectTo(X);
    return;
  }
  Anchor = f;
  SetSelectionActive(false);
  SetCursor(int(f));
}

void TAudioEditor2::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (Drag == TDrag::None || Busy) return;
  DragX = X;
  if (Drag == TDrag::Select) {
    SelectTo(X);
  } else {
    if (Drag == TDrag::EitherLine) {
      if (X == PressX || DragMarker >= int(MarkerList.size())) return;
      // Away from the region's inside: rightwards the end grows it, leftwards
      // the start line takes the whole region along.
      const TAudioMarker& m = MarkerList[size_t(DragMarker)];
      Drag = X > PressX ? TDrag::RegionEnd : TDrag::Marker;
      DragOffset = PressFrame - (Drag == TDrag::RegionEnd ? m.Position + m.Length : m.Position);
    }
    DragMarkerTo(X);
  }
  FollowDragPastEdge();
}

void TAudioEditor2::DragMarkerTo(int x) {
  if (DragMarker < 0 || DragMarker >= int(MarkerList.size())) return;
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  const int64_t f = l.FrameAt(x);
  TAudioMarker& m = MarkerList[size_t(DragMarker)];
  const int64_t length = Audio.GetLength();
  // The line keeps to the view, also past its edges: where the pointer lets go,
  // the line shows.
  const int64_t at = std::clamp<int64_t>(f - DragOffset, ViewStart, ViewEnd);
  if (Drag == TDrag::RegionEnd) {
    // The start stays; the end keeps at least a frame after it.
    int64_t len = std::clamp<int64_t>(at - m.Position, std::min<int64_t>(1, length - m.Position), length - m.Position);
    if (len == m.Length) return;
    m.Length = len;
  } else {
    int64_t p = std::clamp<int64_t>(at, 0, length - m.Length);
    if (p == m.Position) return;
    m.Position = p;
  }
  RefreshView();
  OnChangeMarker(this, DragMarker);
}

void TAudioEditor2::SelectTo(int x) {
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  SelectFrames(Anchor, l.FrameAt(x));
}

void TAudioEditor2::SelectFrames(int64_t anchor, int64_t head) {
  Anchor = anchor;
  int64_t a = std::min(anchor, head), b = std::max(anchor, head);
  if (SelActive && a == SelStart && b == SelEnd) return;
  SelActive = true;
  SelStart = a;
  SelEnd = b;
  Cursor = a;
  Changed();
}

int64_t TAudioEditor2::SelectionAnchor() const {
  if (!SelActive) return GetCursor();
  return Anchor == SelStart || Anchor == SelEnd ? Anchor : SelStart;
}

void TAudioEditor2::FollowDragPastEdge() {
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  const bool past = DragX < l.Wave.left || DragX >= l.Wave.right;
  if (past == AutoScrolling || !HandleAllocated()) return;
  AutoScrolling = past;
  if (past)
    SetTimer(GetHandle(), kAutoScrollTimer, 40, nullptr);
  else
    KillTimer(GetHandle(), kAutoScrollTimer);
}

void TAudioEditor2::AutoScrollTick() {
  if (Drag == TDrag::None || Drag == TDrag::EitherLine || Busy) return;
  TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
  const int beyond = DragX < l.Wave.left ? int(l.Wave.left) - DragX : DragX - int(l.Wave.right) + 1;
  if (beyond <= 0) return;
  // A pixel past the edge (all a window at the screen's edge leaves) moves an
  // 80th of the view a tick, a hundred pixels a quarter.
  const int64_t w = ViewEnd - ViewStart;
  const int64_t step = std::max<int64_t>(1, w * (4 + std::min(beyond, 96)) / 400) * (DragX < l.Wave.left ? -1 : 1);
  const TViewRange v = PannedRange(ViewStart + step);
  if (v.Start == ViewStart) return;
  ViewStart = v.Start;
  ViewEnd = v.End;
  // What is dragged reaches the edge the pointer is past, in the view as it is now.
  if (Drag == TDrag::Select) {
    RefreshView();
    SelectTo(DragX);
  } else {
    Changed();
    DragMarkerTo(DragX);
  }
}

void TAudioEditor2::EndDrag() {
  Drag = TDrag::None;
  if (AutoScrolling && HandleAllocated()) KillTimer(GetHandle(), kAutoScrollTimer);
  AutoScrolling = false;
}

void TAudioEditor2::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) EndDrag();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

bool TAudioEditor2::DoMouseWheel(TShiftState Shift, int WheelDelta, POINT MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (Busy) return true;
  const int64_t length = Audio.GetLength(), w = ViewEnd - ViewStart;
  if (Shift.Contains(ssCtrl)) {
    // Zooms about the frame under the pointer: it stays where it is on the screen.
    POINT p = MousePos;
    if (HandleAllocated()) ::ScreenToClient(GetHandle(), &p);
    TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
    const int64_t f = l.FrameAt(p.x);
    // Each notch halves or doubles the width.
    int64_t nw = w;
    for (int n = std::abs(WheelDelta) / WHEEL_DELTA; n > 0; --n)
      nw = WheelDelta > 0 ? std::max<int64_t>(2, nw / 2) : std::min(length, std::max<int64_t>(2, nw * 2));
    const int64_t a =
        std::clamp<int64_t>(f - (w > 0 ? (f - ViewStart) * nw / w : 0), 0, std::max<int64_t>(0, length - nw));
    ZoomToRange(int(a), int(a + nw));
    return true;
  }
  const TViewRange v = PannedRange(ViewStart + std::max<int64_t>(1, w / 8) * -WheelDelta / WHEEL_DELTA);
  ZoomToRange(int(v.Start), int(v.End));
  return true;
}

void TAudioEditor2::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Busy || Shift.Contains(ssAlt)) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  int dir = 0;
  bool page = ctrl;
  switch (Key) {
    case VK_LEFT:
      dir = -1;
      break;
    case VK_RIGHT:
      dir = 1;
      break;
    case VK_PRIOR:
      dir = ctrl ? 0 : -1;
      page = true;
      break;
    case VK_NEXT:
      dir = ctrl ? 0 : 1;
      page = true;
      break;
    default:
      return;
  }
  if (dir == 0) return;
  Key = 0;
  // Shift moves the selection's moving end as the cursor moves without it.
  const bool extend = Shift.Contains(ssShift);
  const int64_t anchor = SelectionAnchor();
  int64_t from = GetCursor();
  if (extend && SelActive) from = anchor == SelStart ? SelEnd : SelStart;
  const int64_t length = Audio.GetLength(), w = ViewEnd - ViewStart;
  int64_t to = 0;
  TViewRange view = GetView();
  if (page) {
    // The next whole view, the cursor inside it at the column it had; one
    // out of view or on the last column starts the new view. Where the view
    // can go no farther the cursor goes to the document's end.
    view = PannedRange(ViewStart + dir * w);
    if (view.Start == ViewStart) {
      to = dir < 0 ? 0 : length;
    } else {
      const TAudioEditorLayout l = LayoutAudioEditor(*this, GetClientWidth(), GetClientHeight());
      const bool inside = from >= ViewStart && from < ViewEnd && l.XOf(from) < l.Wave.right - 1;
      to = view.Start + (inside ? from - ViewStart : 0);
    }
  } else {
    to = Clamp(from + dir * std::max<int64_t>(1, w / 10));
  }
  if (extend) {
    SelectFrames(anchor, to);
  } else {
    SetSelectionActive(false);
    SetCursor(int(to));
  }
  if (!page) {
    ScrollIntoView(to);
  } else {
    ZoomToRange(int(view.Start), int(view.End));
  }
}
