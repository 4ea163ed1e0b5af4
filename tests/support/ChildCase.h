// Runs one disabled test of this test program in a process of its own, for what
// only a process's start or end shows, and gives its exit code (98: it did not end
// within a minute and was stopped; 99: it could not be started).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Starts the case; false when it cannot be started.
inline bool StartChildCase(const std::wstring& Suite, const std::wstring& Name, PROCESS_INFORMATION& Process) {
  wchar_t Exe[MAX_PATH];
  GetModuleFileNameW(nullptr, Exe, MAX_PATH);
  std::wstring Command =
      std::wstring(L"\"") + Exe + L"\" --gtest_also_run_disabled_tests --gtest_filter=" + Suite + L".DISABLED_" + Name;
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  Process = {};
  return CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup, &Process);
}

inline DWORD RunChildCase(const std::wstring& Suite, const std::wstring& Name) {
  PROCESS_INFORMATION Process{};
  DWORD Code = 99;
  if (StartChildCase(Suite, Name, Process)) {
    if (WaitForSingleObject(Process.hProcess, 60000) == WAIT_OBJECT_0)
      GetExitCodeProcess(Process.hProcess, &Code);
    else
      TerminateProcess(Process.hProcess, 98);
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
  }
  return Code;
}

// Starts the case and kills it, as the system's task list would, once Reached
// says it got where it should be (looked at every 20 ms, for a minute at most).
// The id its process had; 0 when it could not be started, ended first, or did
// not get there.
inline DWORD KillChildCaseWhen(const std::wstring& Suite, const std::wstring& Name,
                               const std::function<bool(DWORD Id)>& Reached) {
  PROCESS_INFORMATION Process{};
  if (!StartChildCase(Suite, Name, Process)) return 0;
  DWORD Id = 0;
  for (int Waited = 0; Waited < 60000; Waited += 20) {
    if (Reached(Process.dwProcessId)) {
      Id = Process.dwProcessId;
      break;
    }
    if (WaitForSingleObject(Process.hProcess, 20) == WAIT_OBJECT_0) break;
  }
  TerminateProcess(Process.hProcess, 97);
  WaitForSingleObject(Process.hProcess, 10000);
  CloseHandle(Process.hThread);
  CloseHandle(Process.hProcess);
  return Id;
}
