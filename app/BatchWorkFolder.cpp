#include "app/BatchWorkFolder.h"

#include <windows.h>

#include <cstdio>

#include "app/FileNames.h"
#include "app/RememberedFiles.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"

namespace {

const char kWorkFolders[] = "BatchWorkFolders";
// No output's name: an output keeps its audio's extension, the writer's part
// of one ends in ".tmp".
const char kMarkName[] = "~run.mark";

// What no other run writes: its process, and the moment it made the folder.
std::string NewMark() {
  LARGE_INTEGER Count{};
  QueryPerformanceCounter(&Count);
  FILETIME Now{};
  GetSystemTimeAsFileTime(&Now);
  char Text[64];
  std::snprintf(Text, sizeof Text, " %08lX%08lX%08lX%016llX", GetCurrentProcessId(), Now.dwHighDateTime,
                Now.dwLowDateTime, static_cast<unsigned long long>(Count.QuadPart));
  return Text;
}

// The mark in the folder; empty when it holds none to be read.
std::string MarkIn(const std::string& Folder) {
  HANDLE H = CreateFileW(Utf8ToWide(Folder + "\\" + kMarkName).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (H == INVALID_HANDLE_VALUE) return {};
  char Text[64];
  DWORD Got = 0;
  const bool Read = ReadFile(H, Text, sizeof Text, &Got, nullptr);
  CloseHandle(H);
  return Read ? std::string(Text, Got) : std::string();
}

std::string WithoutBackslash(const std::string& Path) {
  return !Path.empty() && Path.back() == '\\' ? Path.substr(0, Path.size() - 1) : Path;
}

}  // namespace

std::string TBatchWorkFolder::PathIn(const std::string& OutputFolder) {
  return IncludeBackslash(OutputFolder) + "~" + std::to_string(GetCurrentProcessId()) + "\\";
}

TBatchWorkFolder::TBatchWorkFolder(const std::string& OutputFolder) : Path(PathIn(OutputFolder)) {
  if (!CreateDirectoryW(Utf8ToWide(Path).c_str(), nullptr)) return;
  // Others may read it; no one deletes it while the run goes on.
  HANDLE H = CreateFileW(Utf8ToWide(Path + kMarkName).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (H == INVALID_HANDLE_VALUE) return;
  const std::string Text = NewMark();
  DWORD Put = 0;
  if (!WriteFile(H, Text.data(), DWORD(Text.size()), &Put, nullptr) || Put != Text.size()) {
    CloseHandle(H);
    DeleteFileW(Utf8ToWide(Path + kMarkName).c_str());
    return;
  }
  Mark = H;
  RememberMade(kWorkFolders, WithoutBackslash(Path), Text);
}

TBatchWorkFolder::~TBatchWorkFolder() {
  if (!Mark) return;
  CloseHandle(Mark);
  DeleteFileW(Utf8ToWide(Path + kMarkName).c_str());
  const std::string Folder = WithoutBackslash(Path);
  RemoveDirectoryW(Utf8ToWide(Folder).c_str());
  if (!DirectoryExists(Folder)) ForgetMade(kWorkFolders, Folder);
}

void RemoveLeftWorkFolders() {
  for (const std::string& Folder : RememberedPaths(kWorkFolders)) {
    const std::string Mark = MarkIn(Folder);
    if (!Mark.empty() && IsRememberedMade(kWorkFolders, Folder, Mark) &&
        DeleteFileW(Utf8ToWide(Folder + "\\" + kMarkName).c_str())) {
      // Only its run wrote in it: the part of an output, its tags' rewrite.
      TSearchRec Found;
      for (int Error = FindFirst(Folder + "\\*", faReadOnly | faHidden | faSysFile | faArchive, Found); Error == 0;
           Error = FindNext(Found))
        DeleteFileW(Utf8ToWide(Folder + "\\" + Found.Name).c_str());
      FindClose(Found);
      RemoveDirectoryW(Utf8ToWide(Folder).c_str());
    }
    // A live run's mark cannot be deleted: its folder stays remembered.
    if (!DirectoryExists(Folder) || !IsRememberedMade(kWorkFolders, Folder, MarkIn(Folder)))
      ForgetMade(kWorkFolders, Folder);
  }
}
