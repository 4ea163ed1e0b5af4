#include "app/DialogPlacement.h"

#include "framework/Screen.h"

void CentreOnOpener(TCustomForm* Dialog, TControl* Opener) {
  if (!Opener) return;
  // An opener that hangs off the screen leaves its dialog whole on it.
  const TWindowPlace Place = OnWorkArea({Opener->GetLeft() + (Opener->GetWidth() - Dialog->GetWidth()) / 2,
                                         Opener->GetTop() + (Opener->GetHeight() - Dialog->GetHeight()) / 2,
                                         Dialog->GetWidth(), Dialog->GetHeight()});
  Dialog->SetTop(Place.Top);
  Dialog->SetLeft(Place.Left);
}
