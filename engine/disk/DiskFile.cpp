/*
 * Opens, reads, writes and discards disk files through Win32 handles, and turns each refused
 * system call into an EDiskError that names the file. Position is the object's own count of where
 * the handle stands: reads, writes and seeks keep it in step, so asking for it costs no system
 * call. Every write first passes one process-wide gate, which both setters replace. A created file
 * also has its identity taken at opening, which lets a later discard find it under a renamed
 * folder.
 */
#include "engine/disk/DiskFile.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "engine/disk/DiskError.h"
#include "framework/Unicode.h"

namespace {

// A function-local static, built at first use, so a gate can be set whatever the order in which
// other statics are built.
std::function<bool(const std::string&, int64_t, size_t)>& WriteGate() {
  static std::function<bool(const std::string&, int64_t, size_t)> gate;
  return gate;
}

// Deletes the file called name in a folder beside folder (whose path has no
// trailing backslash) that has the identity id.
void DeleteMovedFile(const std::string& folder, const std::string& name, const TFileIdentity& id) {
  // For folder "C:\a\b" and name "x.tmp", parent is "C:\a\" and the candidates are "C:\a\c\x.tmp"
  // and so on, one for each folder there.
  const size_t slash = folder.find_last_of("\\/");
  if (slash == std::string::npos) return;
  const std::string parent = folder.substr(0, slash + 1);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Utf8ToWide(parent + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring sub = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || sub == L"." || sub == L"..") continue;
    const std::string candidate = parent + WideToUtf8(sub) + "\\" + name;
    // The name alone proves nothing, since another folder may hold a file called the same. The
    // caller passes a known identity, so a candidate that does not exist, whose identity is
    // unknown, can not match.
    if (IdentityAtPath(candidate) == id) {
      DeleteFileW(Utf8ToWide(candidate).c_str());
      break;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

void FailOnFile(const std::string& what, const std::string& path) {
  DWORD error = GetLastError();  // before anything else can change it
  throw EDiskError(what + " \"" + path + "\": " + SystemErrorText(error) + ".", error);
}

void SetWriteGate(std::function<bool(const std::string& path, size_t bytes)> gate) {
  // An empty gate is stored as empty: wrapped in the lambda it would look set, and the next write
  // would call an empty function and throw.
  if (!gate)
    WriteGate() = nullptr;
  else
    WriteGate() = [gate = std::move(gate)](const std::string& path, int64_t, size_t bytes) {
      return gate(path, bytes);
    };
}

void SetPlacedWriteGate(std::function<bool(const std::string& path, int64_t position, size_t bytes)> gate) {
  WriteGate() = std::move(gate);
}

std::string SystemErrorText(unsigned long error) {
  // Stays null when the system has no text for the code; the number then serves as the reason.
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = "system error " + std::to_string(error);
  if (text) {
    // The wide text, so that messages in any language arrive as UTF-8.
    reason = WideToUtf8(text);
    LocalFree(text);
  }
  while (!reason.empty() && std::string(".\r\n ").find(reason.back()) != std::string::npos) reason.pop_back();
  return reason;
}

// Reading lets others read and write the file meanwhile; the two writing modes share nothing, so
// they fail while another handle has the file open.
TDiskFile::TDiskFile(const std::string& path, TMode mode, const std::string& shownPath)
    : Path(path), Shown(shownPath.empty() ? path : shownPath) {
  std::wstring w = Utf8ToWide(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  if (mode == TMode::Read)
    h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  else
    h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    mode == TMode::Create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) FailOnFile(mode == TMode::Create ? "Cannot create" : "Cannot open", Shown);
  Handle = h;
  if (mode == TMode::Create) Created = IdentityOfHandle(h);
}

TDiskFile::~TDiskFile() { Close(); }

void TDiskFile::Close() {
  if (Handle) CloseHandle(Handle);
  Handle = nullptr;
}

void TDiskFile::Discard() {
  // The handle shares nothing, so the file could not be deleted while it is open.
  Close();
  if (DeleteFileW(Utf8ToWide(Path).c_str()) || !Created.Known) return;
  const DWORD error = GetLastError();
  // Any other error means that the file is still at its path but can not be deleted, so looking
  // elsewhere would be no use.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return;
  const size_t slash = Path.find_last_of("\\/");
  if (slash == std::string::npos) return;
  DeleteMovedFile(Path.substr(0, slash), Path.substr(slash + 1), Created);
}

size_t TDiskFile::Read(void* data, size_t bytes) {
  size_t total = 0;
  while (total < bytes) {
    DWORD got = 0;
    // The count is a DWORD, so large requests go in pieces of at most 1 GiB: 3 GiB takes three
    // calls. Cast whole, 4 GiB would become 0 and pass for the end of the file.
    if (!ReadFile(Handle, static_cast<char*>(data) + total, DWORD(std::min<size_t>(bytes - total, 1u << 30)), &got,
                  nullptr))
      FailOnFile("Cannot read", Shown);
    if (got == 0) break;
    total += got;
  }
  Position += int64_t(total);
  return total;
}

void TDiskFile::Write(const void* data, size_t bytes) {
  // Asked once for the whole request, before any byte is written; a refusal sets the error code
  // that FailOnFile then reads, so it is reported as a real full disk is.
  if (WriteGate() && !WriteGate()(Shown, Position, bytes)) {
    SetLastError(ERROR_DISK_FULL);
    FailOnFile("Cannot write", Shown);
  }
  size_t total = 0;
  while (total < bytes) {
    DWORD put = 0;
    // A call that succeeds but puts nothing counts as a failure, or the loop would never end.
    if (!WriteFile(Handle, static_cast<const char*>(data) + total, DWORD(std::min<size_t>(bytes - total, 1u << 30)),
                   &put, nullptr) ||
        put == 0)
      FailOnFile("Cannot write", Shown);
    total += put;
  }
  Position += int64_t(total);
}

void TDiskFile::Seek(int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(Handle, to, nullptr, FILE_BEGIN)) FailOnFile("Cannot seek in", Shown);
  Position = position;
}

int64_t TDiskFile::GetSize() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle, &size)) FailOnFile("Cannot read the size of", Shown);
  return size.QuadPart;
}

void TDiskFile::Truncate() {
  if (!SetEndOfFile(Handle)) FailOnFile("Cannot write", Shown);
}

std::string DiskFileExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("\\/");
  // A dot before the last slash belongs to a folder: "C:\a.b\song" gives "", "C:\a.b\Song.WAV"
  // gives ".wav".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool DiskFileExists(const std::string& path) {
  DWORD a = GetFileAttributesW(Utf8ToWide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
