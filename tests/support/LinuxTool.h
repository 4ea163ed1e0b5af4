// Runs a program of the Linux side (ffmpeg, sox) from a test under Wine, to
// check what the program wrote with a decoder that is not ours. Wine starts a
// Linux program but cannot wait for it: the script it runs leaves its exit code
// in a file, which the test waits for.
#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/Unicode.h"

// The Linux path of a Windows path (empty outside Wine).
inline std::string UnixPathOf(const std::string& WindowsPath) {
  using TUnixName = char*(CDECL*)(LPCWSTR);
  static const auto UnixName = reinterpret_cast<TUnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!UnixName) return "";
  char* Name = UnixName(Utf8ToWide(WindowsPath).c_str());
  if (!Name) return "";
  std::string Result = Name;
  HeapFree(GetProcessHeap(), 0, Name);
  return Result;
}

// That path quoted for the shell.
inline std::string QuotedUnixPath(const std::string& WindowsPath) { return "'" + UnixPathOf(WindowsPath) + "'"; }

struct TLinuxRun {
  bool Ran = false;    // the script ended within the time allowed
  int ExitCode = -1;   // of the script's last command
  std::string Output;  // its standard output and error
};

// Runs Script (shell commands; Linux paths) in /bin/sh, in Folder (a Windows
// path the test owns), and waits up to TimeoutMs for it to end.
inline TLinuxRun RunLinuxScript(const std::string& Folder, const std::string& Script, DWORD TimeoutMs = 120000) {
  TLinuxRun Run;
  const std::string Base = Folder + "\\linux-run";
  const std::string Done = Base + ".done", Out = Base + ".out", Sh = Base + ".sh";
  DeleteFileW(Utf8ToWide(Done).c_str());
  {
    std::ofstream F(std::filesystem::path(Utf8ToWide(Sh)), std::ios::binary);
    F << "(\n"
      << Script << "\n) >'" << UnixPathOf(Out) << "' 2>&1\n"
      << "echo $? >'" << UnixPathOf(Done) << ".tmp'\nmv '" << UnixPathOf(Done) << ".tmp' '" << UnixPathOf(Done)
      << "'\n";
  }
  const std::string ShPath = UnixPathOf(Sh);
  if (ShPath.empty()) return Run;
  std::wstring Command = L"/bin/sh \"" + Utf8ToWide(ShPath) + L"\"";
  STARTUPINFOW Si{sizeof Si};
  PROCESS_INFORMATION Pi{};
  if (!CreateProcessW(L"/bin/sh", Command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &Si, &Pi)) return Run;
  if (Pi.hThread) CloseHandle(Pi.hThread);
  if (Pi.hProcess) CloseHandle(Pi.hProcess);
  const DWORD Start = GetTickCount();
  while (GetFileAttributesW(Utf8ToWide(Done).c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - Start > TimeoutMs) return Run;
    Sleep(20);
  }
  Run.Ran = true;
  std::ifstream(std::filesystem::path(Utf8ToWide(Done))) >> Run.ExitCode;
  std::ostringstream Text;
  Text << std::ifstream(std::filesystem::path(Utf8ToWide(Out)), std::ios::binary).rdbuf();
  Run.Output = Text.str();
  return Run;
}

// Whether the Linux side has a program of this name.
inline bool HasLinuxProgram(const std::string& Folder, const std::string& Name) {
  const TLinuxRun R = RunLinuxScript(Folder, "command -v " + Name, 30000);
  return R.Ran && R.ExitCode == 0;
}
