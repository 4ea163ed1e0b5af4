// Docking: the dock sites that take controls dragged with DragKind dkDock, and
// the floating window a control dropped away from every site lives in. A drag
// (see DragObject.h) asks each site for its influence area (GetSiteInfo), tells
// the site under the mouse (DockOver), and on release lets the old host refuse
// (DoUnDock), docks the control (DockDrop on the site, or on a new floating
// window) and tells the control (DoEndDock).
#pragma once

#include <windows.h>

#include "framework/Form.h"

void RegisterDockSite(TWinControl* Site);
void UnregisterDockSite(TWinControl* Site);
// The dock site a drag of Client at the screen point Pos is over, null for none.
// Every showing site that is not Client itself, inside it, or its own floating
// window is asked for its influence area; of those whose area holds Pos, the
// innermost one under the mouse wins, else the innermost in the order they
// became sites.
TWinControl* FindDockSiteAt(POINT Pos, TControl* Client);

// The window of a floating control: a tool window that stays on top, is a dock
// site itself and fills its client area with its clients; it frees itself once
// its last client left. Closing it hides it with its client.
class TCustomDockForm : public TCustomForm {
  SONVELT_CLASS(TCustomDockForm, TCustomForm)
public:
  explicit TCustomDockForm(TComponent* AOwner);
  // A new floating window whose client area covers ScreenRect, shown.
  static TCustomDockForm* CreateFloating(const RECT& ScreenRect);
  void Dispatch(TMessage& Message) override;

protected:
  void AlignControls(TControl* AControl, RECT& Rect) override;
};
