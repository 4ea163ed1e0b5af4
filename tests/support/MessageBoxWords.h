// The text of a shown message box as the program wrote it: the box lays its text
// out in lines, each line it breaks ending in a lone line feed, which this takes
// out again (the text's own line ends have a carriage return beside them).
#pragma once
#include <windows.h>

#include <string>

#include "framework/Unicode.h"

// The lines of Box's text as it shows them, laid out and all.
inline std::wstring MessageBoxShownText(HWND Box) {
  wchar_t Text[4096] = {};
  GetWindowTextW(GetDlgItem(Box, 0xFFFF), Text, 4096);
  return Text;
}

inline std::string MessageBoxWords(HWND Box) {
  const std::wstring Shown = MessageBoxShownText(Box);
  std::wstring Words;
  // A line end of the text's own may be a line feed before a carriage return.
  for (size_t I = 0; I < Shown.size(); ++I)
    if (Shown[I] != L'\n' || (I > 0 && Shown[I - 1] == L'\r') || (I + 1 < Shown.size() && Shown[I + 1] == L'\r'))
      Words += Shown[I];
  return WideToUtf8(Words);
}
