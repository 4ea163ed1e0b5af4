// A tool window beside the main window that stays on top and keeps its place in
// the settings between showings and runs: the bookmark and region lists and the
// frequency analysis.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/ProgramForm.h"
#include "app/SettingsStorage.h"

class TToolWindowForm : public TProgramForm {
  SONVELT_CLASS(TToolWindowForm, TProgramForm)
public:
  explicit TToolWindowForm(TComponent* AOwner) : TProgramForm(AOwner) {}

  // Shows the window at its stored place, brought onto the work area of its
  // monitor (one on show stays where it is). A place the user never chose that
  // would cover the main window's caption, menu bar or toolbars gives way to one
  // just below them, inside the main window's document area. Without Activate
  // the window that has the keys keeps them.
  void ShowAtStoredPlace(bool Activate = true);
  // Stores the window's place, unless it still stands where it was put in place
  // of the first one (the stored place then stays the first one, which follows
  // the main window the next time).
  void KeepPlace();

protected:
  // Where the window's place is stored; its least size becomes the window's.
  void SetStoredPlace(const TStoredPlace& Place);

private:
  // Where a window of this size at Stored opens: Stored, or just below Bars
  // inside Area when it would cover Bars.
  static RECT ClearOfBars(const RECT& Stored, const RECT& Bars, const RECT& Area);
  const TStoredPlace* FPlace = nullptr;
  bool FPlacedClearOfBars = false;
  RECT FPlacedAt{};
};
