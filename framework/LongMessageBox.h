// A message too long for a message box: the system makes such a box as tall as
// its text, past the screen's edges, so that its caption, its first lines and
// its buttons can be out of reach. This one keeps to the work area and scrolls
// its text instead, with the box's buttons, answers and keys.
#pragma once
#include <windows.h>

#include <string>

// True when a message box of Text would be taller than the work area of the
// monitor Owner is on (the primary one without an owner).
bool MessageBoxTooTall(HWND Owner, const std::wstring& Text);

// Shows Text scrolling in a modal window that fits that work area, captioned
// Caption, with the buttons of Flags' MB_OK, MB_OKCANCEL, MB_YESNO or
// MB_YESNOCANCEL (other sets show OK) and the default MB_DEFBUTTON1..3 names;
// plays the sound of its icon. Returns what MessageBox would: IDOK, IDCANCEL,
// IDYES or IDNO.
int LongMessageBox(HWND Owner, const std::wstring& Text, const std::wstring& Caption, UINT Flags);
