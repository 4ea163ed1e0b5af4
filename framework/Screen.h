// TScreen: the display and the application's forms. The cursor table maps TCursor
// values to cursor handles (replaceable, as crHandPoint by the system hand); Cursor
// overrides every control's cursor while it is not crDefault (crHourGlass while busy).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Component.h"
#include "framework/ControlTypes.h"
#include "framework/Font.h"
#include "framework/OwnedObject.h"

class TCustomForm;
class TWinControl;

class TScreen : public TComponent {
  SONVELT_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
  int GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }
  RECT GetWorkAreaRect() const;
  int GetPixelsPerInch() const { return ScreenPixelsPerInch(); }
  HCURSOR GetCursors(int Index);
  void SetCursors(int Index, HCURSOR Handle);
  // The cursor of Index is the resource Name of Module (nullptr: the system's),
  // loaded when it is first asked for; a handle set later replaces it.
  void SetCursorResource(int Index, HINSTANCE Module, const wchar_t* Name);
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  const std::vector<std::string>& GetFonts();
  // Whether a font family of the name (case ignored) is installed: GetFonts
  // enumerates every installed face, this one family.
  bool HasFont(const std::string& Name);
  TFont* GetHintFont();
  TFont* GetMenuFont();
  TFont* GetIconFont();
  // Reads the system fonts again (after a settings change).
  void ResetFonts();

  int GetFormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* GetForms(int Index) const { return FForms.at(static_cast<size_t>(Index)); }
  TCustomForm* GetActiveForm() const { return FActiveForm; }
  TWinControl* GetActiveControl() const { return FActiveControl; }

  TNotifyEvent OnActiveFormChange;
  TNotifyEvent OnActiveControlChange;

  // Kept up to date by the forms.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void SetActiveForm(TCustomForm* Form);
  void SetFocus(TCustomForm* Form, TWinControl* Control);
  void ControlRemoved(TWinControl* Control);

private:
  std::map<int, HCURSOR> FCursors;
  std::map<int, std::pair<HINSTANCE, const wchar_t*>> FCursorResources;
  TCursor FCursor = crDefault;
  std::vector<std::string> FFonts;
  TOwned<TFont> FHintFont, FMenuFont, FIconFont;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
};

extern TScreen* Screen;

// Where a window shows whole: inside the work area of a monitor (the screen less
// the taskbar and other bars docked at its edges), no smaller than it can be.
struct TWindowPlace {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  RECT Rect() const { return RECT{Left, Top, Left + Width, Top + Height}; }
};

// Place sized to at least MinWidth x MinHeight and at most Area, then moved
// the least that brings it inside Area.
TWindowPlace FitInArea(TWindowPlace Place, const RECT& Area, int MinWidth, int MinHeight);
// The work area of the monitor nearest to Place.
RECT WorkAreaNear(const RECT& Place);
// Place fitted into the work area of the monitor nearest to it.
TWindowPlace OnWorkArea(TWindowPlace Place, int MinWidth = 0, int MinHeight = 0);

// A cursor from the bytes of a cursor file kept as an RCDATA resource: its first
// image with its hot spot. Libraries keep their cursors so, as the cursor images
// of two resource scripts share numeric ids and break the link. Null when the
// resource is missing or damaged.
HCURSOR LoadCursorFileResource(HINSTANCE Module, const wchar_t* Name);

// The Mouse object: drag threshold and wheel settings of the system.
class TMouse {
public:
  int GetDragThreshold() const { return FDragThreshold; }
  void SetDragThreshold(int Value) { FDragThreshold = Value; }
  int GetWheelScrollLines() const;
  POINT GetCursorPos() const;
  bool GetWheelPresent() const { return GetSystemMetrics(SM_MOUSEWHEELPRESENT) != 0; }

private:
  int FDragThreshold = 5;
};

extern TMouse* Mouse;
