/*
 * Works out where a window fits on a monitor, without moving any window itself. OnWorkArea finds
 * the monitor nearest to the wanted place and passes its work area to FitInArea, which limits the
 * size and then the position.
 */
#include "app/WorkArea.h"

#include <algorithm>
#include <cstdint>

TWindowPlace FitInArea(TWindowPlace Place, const RECT& Area, int MinWidth, int MinHeight) {
  const int AreaWidth = Area.right - Area.left, AreaHeight = Area.bottom - Area.top;
  // The area's limit is applied last and wins over the minimum, which also keeps the bounds of the
  // clamps below in order.
  Place.Width = std::min(std::max(Place.Width, MinWidth), AreaWidth);
  Place.Height = std::min(std::max(Place.Height, MinHeight), AreaHeight);
  // In an area from 0 to 1920, a window 800 wide at 1500 moves to 1120.
  Place.Left = std::clamp(Place.Left, static_cast<int>(Area.left), static_cast<int>(Area.right) - Place.Width);
  Place.Top = std::clamp(Place.Top, static_cast<int>(Area.top), static_cast<int>(Area.bottom) - Place.Height);
  return Place;
}

TWindowPlace OnWorkArea(TWindowPlace Place, int MinWidth, int MinHeight) {
  // The monitor is looked for at the place as it will be sized, kept where
  // coordinates cannot overflow.
  constexpr int64_t Far = 1 << 24;
  const auto Near = [&](int64_t V) { return static_cast<LONG>(std::clamp<int64_t>(V, -Far, Far)); };
  const int64_t Width = std::max(Place.Width, MinWidth), Height = std::max(Place.Height, MinHeight);
  // The sums are made in 64 bits, so a stored position near the int limit cannot wrap before Near
  // limits it.
  const RECT Sized{Near(Place.Left), Near(Place.Top), Near(int64_t(Place.Left) + Width), Near(int64_t(Place.Top) + Height)};
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  RECT Area;
  if (GetMonitorInfoW(MonitorFromRect(&Sized, MONITOR_DEFAULTTONEAREST), &Info)) Area = Info.rcWork;
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &Area, 0);
  return FitInArea(Place, Area, MinWidth, MinHeight);
}
