// Where a window shows whole: inside the work area of a monitor (the screen less
// the taskbar and other bars docked at its edges), no smaller than it can be.
#pragma once

#include <windows.h>

struct TWindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  RECT Rect() const { return RECT{Left, Top, Left + Width, Top + Height}; }
};

// Place sized to at least MinWidth x MinHeight and at most Area, then moved
// the least that brings it inside Area.
TWindowPlace FitInArea(TWindowPlace Place, const RECT& Area, int MinWidth, int MinHeight);
// Place fitted into the work area of the monitor nearest to it.
TWindowPlace OnWorkArea(TWindowPlace Place, int MinWidth = 0, int MinHeight = 0);
