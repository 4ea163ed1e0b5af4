// Text put on the clipboard, as a user copies it in another program.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

#include "framework/Unicode.h"

// Replaces the clipboard's content with Text (UTF-8); false when the
// clipboard cannot be opened.
inline bool PutClipboardText(HWND Owner, const std::string& Text) {
  if (!OpenClipboard(Owner)) return false;
  EmptyClipboard();
  const std::wstring W = Utf8ToWide(Text);
  HGLOBAL Data = GlobalAlloc(GMEM_MOVEABLE, (W.size() + 1) * sizeof(wchar_t));
  std::memcpy(GlobalLock(Data), W.c_str(), (W.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(Data);
  if (!SetClipboardData(CF_UNICODETEXT, Data)) GlobalFree(Data);
  CloseClipboard();
  return true;
}
