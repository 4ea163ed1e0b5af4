// Keys pressed as a user presses them (real input through the display), with
// modifiers held around them, text typed key by key, and where they land: the
// focused control and an edit's selection.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/Edit.h"
#include "framework/WinControl.h"
#include "tests/suite_bars/BarRealInput.h"

// Holds the modifiers, taps Key, lets them go, and runs messages until the keys
// are handled and what they changed is drawn.
inline void PressKeys(const std::vector<WORD>& Held, WORD Key) {
  for (WORD H : Held) SendKey(H, true);
  Tap(Key);
  for (auto It = Held.rbegin(); It != Held.rend(); ++It) SendKey(*It, false);
  Settle();
}

inline void TypeText(const std::string& Text) {
  for (char C : Text) {
    const SHORT Scan = VkKeyScanW(static_cast<wchar_t>(C));
    if (HIBYTE(Scan) & 1)
      PressKeys({VK_SHIFT}, LOBYTE(Scan));
    else
      PressKeys({}, LOBYTE(Scan));
  }
}

// The control that has the keyboard focus (an inner window speaks for its control).
inline TWinControl* FocusedControl() {
  HWND W = GetFocus();
  while (W && !TWinControl::FindControl(W)) W = GetParent(W);
  return TWinControl::FindControl(W);
}

struct TSelection {
  int Start, Length;
  bool operator==(const TSelection&) const = default;
};

inline void PrintTo(const TSelection& S, std::ostream* Out) { *Out << "{" << S.Start << ", " << S.Length << "}"; }

inline TSelection SelectionOf(TCustomEdit* Edit) { return {Edit->GetSelStart(), Edit->GetSelLength()}; }
