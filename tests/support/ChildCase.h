// Runs one disabled test of this test program in a process of its own, for what
// only a process's start or end shows, and gives its exit code (98: it did not end
// within a minute and was stopped; 99: it could not be started).
#pragma once
#include <windows.h>

#include <string>

inline DWORD RunChildCase(const std::wstring& Suite, const std::wstring& Name) {
  wchar_t Exe[MAX_PATH];
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  std::wstring Command =
      std::wstring(L"\"") + Exe + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + Suite + L".DISABLED_" + Name;
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Process{};
  DWORD Code = 99;
  if (CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup, &Process)) {
    if (WaitForSingleObject(Process.hProcess, 60000) == WAIT_OBJECT_0)
      GetExitCodeProcess(Process.hProcess, &Code);
    else
      TerminateProcess(Process.hProcess, 98);
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
  }
  return Code;
}
