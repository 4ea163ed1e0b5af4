// The settings record in HKEY_CURRENT_USER "SOFTWARE\Sonvelt\2.0\": one value per
// stored field under the field's own name (text as REG_SZ, everything else as
// REG_DWORD), and the main window's placement in a subkey per section.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Screen.h"

class TCustomForm;
struct TGlobalVars;

extern const char* const SettingsKeyPath;  // "SOFTWARE\Sonvelt\2.0\"

// True when the key existed. A value that is missing or of another type leaves that
// field as it was (its default) and reading goes on; then every field is brought
// into what its use takes (BringSettingsIntoRange, BringWorkingFolderIntoUse).
// When the key is missing the record is written as it stands and the result is
// false. Notice receives what the user must be told of what was changed, if
// anything.
bool LoadSettings(std::string* Notice = nullptr);
// Brings every field into what its control and operation take: a measure to the
// nearest end, a choice from a list that has none to its default; a folder that
// is not there to the nearest of its parents that is, and a text that names no
// folder (empty, too long) to its default; a window's place onto the work area
// of its monitor, at least the window's minimum size. FolderDefaults holds the
// folders' defaults (the record as it stood before reading).
void BringSettingsIntoRange(TGlobalVars& V, const TGlobalVars& FolderDefaults);
// A working folder in use that no file can be written into gives way to the
// default one (WorkingFolder.h: the user data folder); the result then tells the
// user why and where to choose another. One not in use that names no folder
// takes the default quietly.
std::string BringWorkingFolderIntoUse(TGlobalVars& V);
// Writes every stored field, creating the key when needed.
void SaveSettings();

// Restores Left, Top, Width, Height (at least the window's minimum size, on the
// work area of the nearest monitor) and the maximized state from the subkey
// Section; false (nothing changed) when the subkey is missing.
bool LoadFormPlacement(const std::string& Section, TCustomForm* Form);
// Writes the bounds the window has when it is restored, and whether it is maximized.
void SaveFormPlacement(const std::string& Section, TCustomForm* Form);

// A tool window's place in the record, and the least size that shows its parts.
struct TStoredPlace {
  int32_t TGlobalVars::*Left;
  int32_t TGlobalVars::*Top;
  int32_t TGlobalVars::*Width;
  int32_t TGlobalVars::*Height;
  int MinWidth, MinHeight;

  // The place G holds, at least the least size, on the work area of its monitor.
  TWindowPlace OnScreen(const TGlobalVars& G) const;
  void Store(TGlobalVars& G, const TWindowPlace& Place) const;
};
extern const TStoredPlace RegionFormPlace, BookmarkFormPlace, FreAnalysisFormPlace;
