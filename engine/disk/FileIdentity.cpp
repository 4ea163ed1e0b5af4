#include "engine/disk/FileIdentity.h"

#include <windows.h>

#include <cstring>
#include <iterator>

#include "framework/Unicode.h"

namespace {

uint64_t Join(DWORD high, DWORD low) { return uint64_t(high) << 32 | low; }

// Asked for alone, where the system answers it: the whole description of a
// file is looked up by its name under Wine.
bool IdentityOf(HANDLE h, TFileIdentity& id) {
  // The headers declare it for Windows 8 on; Wine answers it.
  struct {
    ULONGLONG VolumeSerialNumber;
    BYTE FileId[16];
  } info;
  constexpr auto kFileIdInfo = FILE_INFO_BY_HANDLE_CLASS(18);
  if (GetFileInformationByHandleEx(h, kFileIdInfo, &info, sizeof info)) {
    id.Volume = info.VolumeSerialNumber;
    std::memcpy(&id.Index, info.FileId, sizeof id.Index);
    id.Known = true;
    return true;
  }
  BY_HANDLE_FILE_INFORMATION whole;
  if (!GetFileInformationByHandle(h, &whole)) return false;
  id = {whole.dwVolumeSerialNumber, Join(whole.nFileIndexHigh, whole.nFileIndexLow), true};
  return true;
}

bool IdentityAt(const std::wstring& path, TFileIdentity& id) {
  // Attributes only: that open is allowed whatever the holders share.
  HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool known = IdentityOf(h, id);
  CloseHandle(h);
  return known;
}

// The folder part of path, with its backslash; empty when it has none.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

TFileIdentity IdentityOfHandle(void* handle) {
  TFileIdentity id;
  IdentityOf(handle, id);
  return id;
}

TFileIdentity IdentityAtPath(const std::string& path) {
  TFileIdentity id;
  IdentityAt(Utf8ToWide(path), id);
  return id;
}

std::string FileNameNow(void* handle, const TFileIdentity& held, const std::string& knownPath) {
  if (!held.Known) return knownPath;
  TFileIdentity there;
  const std::wstring known = Utf8ToWide(knownPath);
  if (IdentityAt(known, there) && there == held) return knownPath;
  wchar_t name[MAX_PATH * 4];
  const DWORD n =
      GetFinalPathNameByHandleW(handle, name, DWORD(std::size(name)), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n > 0 && n < std::size(name)) {
    std::wstring given(name, n);
    if (given.rfind(L"\\\\?\\", 0) == 0) given.erase(0, 4);
    if (IdentityAt(given, there) && there == held) return WideToUtf8(given);
  }
  // Renamed in its folder: the name of the entry that is this file. A rename
  // by another program leaves the system's own record of the name behind.
  const std::wstring folder = FolderOf(known);
  if (folder.empty()) return knownPath;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return knownPath;
  std::string result = knownPath;
  // A folder of very many files is not looked through to the end for a name.
  constexpr int kLooked = 4096;
  int looked = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (IdentityAt(folder + found.cFileName, there) && there == held) {
      result = WideToUtf8(folder + found.cFileName);
      break;
    }
  } while (++looked < kLooked && FindNextFileW(search, &found));
  FindClose(search);
  return result;
}

bool StampOfHandle(void* handle, TFileStamp& stamp) {
  // These two alone: under Wine each is a short call, where the whole
  // description of a file is a round trip to its server, hundreds of times
  // dearer, and a stamp is taken at every paint and command.
  LARGE_INTEGER size;
  FILETIME written;
  if (!GetFileSizeEx(handle, &size) || !GetFileTime(handle, nullptr, nullptr, &written)) return false;
  stamp = {uint64_t(size.QuadPart), Join(written.dwHighDateTime, written.dwLowDateTime)};
  return true;
}

bool StampMoved(void* handle, const TFileStamp& taken, TFileStamp& now) {
  if (!StampOfHandle(handle, now)) {
    now = {~uint64_t(0), ~uint64_t(0)};
    return true;
  }
  return !(now == taken);
}

bool StampAtPath(const std::string& path, TFileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Utf8ToWide(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  stamp = {Join(data.nFileSizeHigh, data.nFileSizeLow),
           Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
  return true;
}
