#include "engine/store/WorkingFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "engine/disk/DiskFile.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/RawFile.h"
#include "engine/store/WorkingFolder.h"
#include "framework/FileUtils.h"
#include "framework/Unicode.h"

namespace {

const wchar_t kPrefix[] = L"SonveltWork-";
const wchar_t kSuffix[] = L".tmp";

// With its trailing delimiter; empty names the default one.
std::wstring FolderOf(const std::string& workingFolder) {
  return Utf8ToWide(IncludeTrailingPathDelimiter(WorkingFolderFor(false, workingFolder)));
}

// Closing a working file gives its pages back to the system, which takes a
// while for a large one (a quarter of a second for an hour of audio): a
// worker of the thread pool closes it, so that the edit or the closing of a
// document that let go of its last block does not wait.
struct TClosing {
  std::mutex Mutex;
  std::condition_variable Done;
  int Pending = 0;
};

TClosing& Closing() {
  static TClosing* closing = new TClosing();  // a worker may still use it at exit
  return *closing;
}

void CALLBACK CloseWorkingFile(PTP_CALLBACK_INSTANCE, void* handle) {
  CloseHandle(handle);
  std::lock_guard lock(Closing().Mutex);
  if (--Closing().Pending == 0) Closing().Done.notify_all();
}

}  // namespace

void WaitForReleasedWorkingFiles() {
  std::unique_lock lock(Closing().Mutex);
  Closing().Done.wait(lock, [] { return Closing().Pending == 0; });
}

std::shared_ptr<TWorkingFile> TWorkingFile::Create(const std::string& workingFolder) {
  static std::atomic<unsigned> counter{0};
  // Spare threads make working files too (the MPEG store's decoders).
  static std::mutex sweeping;
  static std::set<std::wstring> swept;
  std::wstring dir = FolderOf(workingFolder);
  {
    // The first use of a folder clears what a crashed run left there, before
    // any file of this run is made in it.
    std::lock_guard lock(sweeping);
    if (swept.insert(dir).second) SweepStaleWorkingFiles(WideToUtf8(dir));
  }
  std::wstring path = dir + kPrefix + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
                      L"-" + std::to_wstring(GetTickCount()) + kSuffix;
  // No sharing at all: a sweep by another instance cannot delete a file in use.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    EAudioError e("Cannot create a working file in \"" + WideToUtf8(dir) + "\": " + SystemErrorText(error));
    e.SystemError = error;
    throw e;
  }
  std::shared_ptr<TWorkingFile> file(new TWorkingFile());
  file->File.Handle = h;
  file->File.Path = WideToUtf8(path);
  return file;
}

TWorkingFile::~TWorkingFile() {
  void* Handle = File.Handle;
  if (!Handle) return;
  {
    std::lock_guard lock(Closing().Mutex);
    ++Closing().Pending;
  }
  if (!TrySubmitThreadpoolCallback(CloseWorkingFile, Handle, nullptr)) CloseWorkingFile(nullptr, Handle);
}

uint64_t TWorkingFile::Append(const void* data, size_t bytes) {
  std::lock_guard lock(Mutex);
  const uint64_t at = Size;
  File.WriteAt(at, data, bytes, "Cannot write to the working file", " (is the disk full?)");
  Size += bytes;
  return at;
}

bool TWorkingFile::StoreInFreePlace(const void* data, size_t bytes, uint64_t& at) {
  std::lock_guard lock(Mutex);
  auto it = std::find_if(FreePlaces.begin(), FreePlaces.end(), [&](const auto& p) { return p.second >= bytes; });
  if (it == FreePlaces.end()) return false;
  File.WriteAt(it->first, data, bytes, "Cannot write to the working file", " (is the disk full?)");
  at = it->first;
  if (it->second > bytes) FreePlaces.emplace(at + bytes, it->second - bytes);
  FreePlaces.erase(it);
  return true;
}

void TWorkingFile::Read(uint64_t offset, void* data, size_t bytes) const {
  std::lock_guard lock(Mutex);
  File.ReadAt(offset, data, bytes, "Cannot read the working file");
}

void TWorkingFile::Release(uint64_t offset, uint64_t bytes) {
  std::lock_guard lock(Mutex);
  uint64_t start = offset, end = offset + bytes;
  if (bytes == 0 || end > Size) return;
  auto next = FreePlaces.lower_bound(start);
  if (next != FreePlaces.begin()) {
    auto before = std::prev(next);
    if (before->first + before->second == start) {
      start = before->first;
      FreePlaces.erase(before);
    }
  }
  if (next != FreePlaces.end() && next->first == end) {
    end += next->second;
    FreePlaces.erase(next);
  }
  if (end < Size) {
    FreePlaces.emplace(start, end - start);
    return;
  }
  // Free up to the end: the disk gets it back. Should the system refuse, the
  // end is written over later all the same.
  Size = start;
  File.Truncate(start);
}

uint64_t TWorkingFile::GetSize() const {
  std::lock_guard lock(Mutex);
  return Size;
}

int SweepStaleWorkingFiles(const std::string& workingFolder) {
  std::wstring dir = FolderOf(workingFolder);
  WIN32_FIND_DATAW fd;
  HANDLE find = FindFirstFileW((dir + kPrefix + L"*" + kSuffix).c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // A file of a live process is open without sharing, so this fails for it.
    if (DeleteFileW((dir + fd.cFileName).c_str())) ++removed;
  } while (FindNextFileW(find, &fd));
  FindClose(find);
  return removed;
}
