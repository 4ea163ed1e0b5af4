#include "app/ToolWindowForm.h"

#include <algorithm>

#include "app/GlobalVars.h"
#include "app/MainForm.h"

RECT TToolWindowForm::ClearOfBars(const RECT& Stored, const RECT& Bars, const RECT& Area) {
  RECT Overlap;
  if (!IntersectRect(&Overlap, &Stored, &Bars)) return Stored;
  const int Width = Stored.right - Stored.left, Height = Stored.bottom - Stored.top;
  const int Left = std::max<int>(Area.left, std::min<int>(Stored.left, Area.right - Width));
  return RECT{Left, Area.top, Left + Width, Area.top + Height};
}

void TToolWindowForm::ShowAtStoredPlace(bool Activate) {
  // A window on show stays where the user may have moved it.
  if (GetVisible()) {
    if (Activate) Show();
    return;
  }
  const TGlobalVars& G = *GlobalVarsRecord;
  const TGlobalVars First{};
  RECT Place{G.*FBounds.Left, G.*FBounds.Top, G.*FBounds.Left + G.*FBounds.Width, G.*FBounds.Top + G.*FBounds.Height};
  FPlacedClearOfBars = false;
  TMainForm* Main = MainFormInstance;
  const bool UsersOwn = G.*FBounds.Left != First.*FBounds.Left || G.*FBounds.Top != First.*FBounds.Top;
  if (!UsersOwn && Main && Main->HandleAllocated() && IsWindowVisible(Main->GetHandle()) &&
      !IsIconic(Main->GetHandle()) && Main->GetClientHandle()) {
    // The bars are all of the main window above its document area.
    RECT Frame, Area;
    GetWindowRect(Main->GetHandle(), &Frame);
    GetWindowRect(Main->GetClientHandle(), &Area);
    const RECT Bars{Frame.left, Frame.top, Frame.right, Area.top};
    const RECT Clear = ClearOfBars(Place, Bars, Area);
    FPlacedClearOfBars = !EqualRect(&Clear, &Place);
    Place = Clear;
  }
  SetBounds(Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top);
  FPlacedAt = GetBoundsRect();
  if (Activate) Show();
  else ShowInactive();
}

void TToolWindowForm::KeepPlace() {
  const RECT Now = GetBoundsRect();
  if (FPlacedClearOfBars && EqualRect(&Now, &FPlacedAt)) return;
  TGlobalVars& G = *GlobalVarsRecord;
  G.*FBounds.Left = Now.left;
  G.*FBounds.Top = Now.top;
  G.*FBounds.Width = Now.right - Now.left;
  G.*FBounds.Height = Now.bottom - Now.top;
}
