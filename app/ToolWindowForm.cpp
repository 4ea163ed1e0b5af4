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

void TToolWindowForm::SetStoredPlace(const TStoredPlace& Place) {
  FPlace = &Place;
  GetConstraints()->SetMinWidth(Place.MinWidth);
  GetConstraints()->SetMinHeight(Place.MinHeight);
}

void TToolWindowForm::ShowAtStoredPlace(bool Activate) {
  // A window on show stays where the user may have moved it.
  if (GetVisible()) {
    if (Activate) Show();
    return;
  }
  // Both on the screen as it is now, which may have changed since they were read.
  const TWindowPlace Stored = FPlace->OnScreen(*GlobalVarsRecord), First = FPlace->OnScreen(TGlobalVars{});
  RECT Place = Stored.Rect();
  FPlacedClearOfBars = false;
  TMainForm* Main = MainFormInstance;
  const bool UsersOwn = Stored.Left != First.Left || Stored.Top != First.Top;
  if (!UsersOwn && Main && Main->HandleAllocated() && IsWindowVisible(Main->GetHandle()) &&
      !IsIconic(Main->GetHandle()) && Main->GetClientHandle()) {
    // The bars are all of the main window above its document area.
    RECT Frame, Area;
    GetWindowRect(Main->GetHandle(), &Frame);
    GetWindowRect(Main->GetClientHandle(), &Area);
    const RECT Bars{Frame.left, Frame.top, Frame.right, Area.top};
    // A main window narrower than the tool window, at the screen's edge, would
    // push it off the screen.
    const RECT Clear = ClearOfBars(Place, Bars, Area);
    const RECT OnScreen = OnWorkArea({Clear.left, Clear.top, Clear.right - Clear.left, Clear.bottom - Clear.top},
                                     FPlace->MinWidth, FPlace->MinHeight)
                              .Rect();
    FPlacedClearOfBars = !EqualRect(&OnScreen, &Place);
    Place = OnScreen;
  }
  SetBounds(Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top);
  FPlacedAt = GetBoundsRect();
  if (Activate)
    Show();
  else
    ShowInactive();
}

void TToolWindowForm::KeepPlace() {
  const RECT Now = GetBoundsRect();
  if (FPlacedClearOfBars && EqualRect(&Now, &FPlacedAt)) return;
  FPlace->Store(*GlobalVarsRecord, {Now.left, Now.top, Now.right - Now.left, Now.bottom - Now.top});
}
