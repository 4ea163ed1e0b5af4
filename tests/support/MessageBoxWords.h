// The text of a shown message box as the program wrote it: the box lays its text
// out in lines, each line it breaks ending in a lone line feed (in the scrolling
// box for texts taller than the screen, in its edit control's soft break,
// "\r\r\n"), which this takes out again; the text's own line ends are a carriage
// return and a line feed.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Unicode.h"

// The lines of Box's text as it shows them, laid out and all.
inline std::wstring MessageBoxShownText(HWND Box) {
  HWND Text = GetDlgItem(Box, 0xFFFF);
  std::wstring Shown(static_cast<size_t>(GetWindowTextLengthW(Text)) + 1, L'\0');
  Shown.resize(static_cast<size_t>(GetWindowTextW(Text, Shown.data(), static_cast<int>(Shown.size()))));
  return Shown;
}

inline std::wstring MessageBoxWideWords(HWND Box) {
  const std::wstring Shown = MessageBoxShownText(Box);
  std::wstring Words;
  for (size_t I = 0; I < Shown.size(); ++I) {
    if (Shown.compare(I, 3, L"\r\r\n") == 0) {
      I += 2;
      continue;
    }
    // A line end of the text's own may be a line feed before a carriage return.
    if (Shown[I] != L'\n' || (I > 0 && Shown[I - 1] == L'\r') || (I + 1 < Shown.size() && Shown[I + 1] == L'\r'))
      Words += Shown[I];
  }
  return Words;
}

inline std::string MessageBoxWords(HWND Box) { return WideToUtf8(MessageBoxWideWords(Box)); }
