// Runs a command of the system's own command interpreter (copy, ren, del), as
// a user of another Windows program does to a file, and waits for it to end.
#pragma once
#include <windows.h>

#include <string>

#include "framework/Unicode.h"

// The command's exit code; -1 when it could not be started or did not end
// within TimeoutMs.
inline int RunWindowsCommand(const std::string& Command, DWORD TimeoutMs = 60000) {
  wchar_t System[MAX_PATH];
  if (!GetSystemDirectoryW(System, MAX_PATH)) return -1;
  const std::wstring Cmd = std::wstring(System) + L"\\cmd.exe";
  std::wstring Line = L"\"" + Cmd + L"\" /c " + Utf8ToWide(Command);
  STARTUPINFOW Si{sizeof Si};
  Si.dwFlags = STARTF_USESHOWWINDOW;
  Si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION Pi{};
  if (!CreateProcessW(Cmd.c_str(), Line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &Si, &Pi))
    return -1;
  CloseHandle(Pi.hThread);
  DWORD Code = DWORD(-1);
  if (WaitForSingleObject(Pi.hProcess, TimeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(Pi.hProcess, &Code);
  CloseHandle(Pi.hProcess);
  return int(Code);
}
