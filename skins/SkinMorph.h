// The morph of a skinned control between its normal and its hot face: a factor
// that moves 0.2 every 20 ms (a window timer of the control) towards 1 while the
// control is hot and towards 0 otherwise, and the blend of the two faces by it.
#pragma once
#include <windows.h>

#include "skins/SkinValues.h"

class TBitmap;
class TWinControl;

class TspMorph {
public:
  // The timer's id on the control's window.
  static constexpr UINT_PTR TimerID = 1;

  explicit TspMorph(TWinControl& Control) : FControl(Control) {}
  double Factor() const { return FFactor; }
  void SetFactor(double Value) { FFactor = Value; }
  bool TimerActive() const { return FTimer; }

  // Starts towards 1 (Up) or 0; without morphing in effect, or without a
  // window for the timer, the factor is there at once.
  void Start(bool Up, bool InEffect);
  void Stop();
  // One step towards the end Up names; arrived, the factor is exactly there
  // and the timer goes.
  void Tick(bool Up);

private:
  TWinControl& FControl;
  double FFactor = 0;
  bool FTimer = false;
};

// Into := the normal face blended towards the active one by Factor, in the
// transition of Kind. Normal and Active are the control's size.
void MorphFaces(TBitmap* Into, TBitmap* Normal, TBitmap* Active, TspMorphKind Kind, double Factor);
