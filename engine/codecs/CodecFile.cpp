/*
 * Reads and writes files through Win32 handles and puts finished files in the place of old ones. A
 * TCodecOutputFile writes to a temporary TCodecFile beside its target; Commit closes that file,
 * has the target's holders let go and moves it over the target, while destruction without Commit
 * discards it. The holders stand in one list for the whole process, matched by file identity and
 * not by path, so another spelling of the path still finds them. Each Write first asks the write
 * gate, when one is set.
 */
#include "engine/codecs/CodecFile.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "engine/codecs/CodecError.h"

namespace {

std::wstring Utf8ToWide(const std::string& s) {
  // The first call only measures. As the size is passed, n counts no terminating zero.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  DWORD error = GetLastError();  // before anything else can change it
  throw ECodecError(what + " \"" + path + "\": " + SystemErrorText(error) + ".", error);
}

// A file's identity, whatever name it is reached by.
struct TFileId {
  DWORD Volume = 0, High = 0, Low = 0;
  bool operator==(const TFileId&) const = default;
};

bool IdOf(HANDLE h, TFileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

struct THolders {
  // Recursive: a holder unregisters itself from inside LetGo.
  std::recursive_mutex Mutex;
  // Each Hold adds an entry with the identity the file had then; Mutex must be held for any use.
  std::vector<std::pair<THeldFile*, TFileId>> List;
};

THolders& Holders() {
  static THolders* holders = new THolders();  // holders may outlive static destruction
  return *holders;
}

// Holds the form that sees the position; SetWriteGate wraps its narrower gate to fit. Empty means
// that writes go ahead unasked.
std::function<bool(const std::string&, int64_t, size_t)>& WriteGate() {
  static std::function<bool(const std::string&, int64_t, size_t)> gate;
  return gate;
}

// Deletes the file called name in a folder beside folder (whose path has no
// trailing backslash) that has the identity id.
void DeleteMovedFile(const std::string& folder, const std::string& name, const TFileId& id) {
  // For the folder "C:\music\new" the search runs over "C:\music\*" and tries the name in each
  // folder found there.
  const size_t slash = folder.find_last_of("\\/");
  if (slash == std::string::npos) return;
  const std::string parent = folder.substr(0, slash + 1);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Utf8ToWide(parent + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring sub = found.cFileName;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || sub == L"." || sub == L"..") continue;
    const std::wstring candidate = Utf8ToWide(parent) + sub + L"\\" + Utf8ToWide(name);
    HANDLE h = CreateFileW(candidate.c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) continue;
    TFileId other;
    // The name alone is not enough: a neighbouring folder may hold another file called the same.
    const bool same = IdOf(h, other) && other == id;
    // Closed before the deletion, which would otherwise stay pending until this handle goes.
    CloseHandle(h);
    if (same) {
      DeleteFileW(candidate.c_str());
      break;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

void THeldFile::Hold(void* handle) {
  TFileId id;
  if (!IdOf(handle, id)) return;  // a file without an identity cannot be named by a writer either
  std::lock_guard lock(Holders().Mutex);
  Holders().List.emplace_back(this, id);
}

void THeldFile::Unhold() {
  // Drops all entries of this holder, and does nothing when there are none.
  std::lock_guard lock(Holders().Mutex);
  std::erase_if(Holders().List, [this](const auto& h) { return h.first == this; });
}

void SetWriteGate(std::function<bool(const std::string& path, size_t bytes)> gate) {
  // An empty gate has to clear the stored one: wrapped in the lambda it would look set and throw
  // at the first write.
  if (!gate) WriteGate() = nullptr;
  else
    WriteGate() = [gate = std::move(gate)](const std::string& path, int64_t, size_t bytes) {
      return gate(path, bytes);
    };
}

void SetPlacedWriteGate(std::function<bool(const std::string& path, int64_t position, size_t bytes)> gate) {
  WriteGate() = std::move(gate);
}

void LetGoOfFile(const std::string& path) {
  // Held while the holders are asked, so no other thread can register or leave in between.
  std::lock_guard lock(Holders().Mutex);
  if (Holders().List.empty()) return;
  // Attributes only: that open is allowed whatever the holders share.
  HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  TFileId id;
  bool known = IdOf(h, id);
  CloseHandle(h);
  if (!known) return;
  // Collected first, because LetGo may call Unhold, and erasing from List would break a loop over
  // it.
  std::vector<THeldFile*> holding;
  for (const auto& [holder, held] : Holders().List)
    if (held == id) holding.push_back(holder);
  // When a holder raises, the rest are not asked and the exception reaches the caller, so
  // ReplaceCodecFile stops before its move.
  for (THeldFile* holder : holding) holder->LetGo();
}

// "Access is denied.\r\n" comes back as "Access is denied", since Fail puts its own stop after it.
std::string SystemErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Stays as the answer when the system has no text for the code.
  std::string reason = "system error " + std::to_string(error);
  if (text) {
    // The wide text, so that messages in any language arrive as UTF-8.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // n includes the terminating zero, as the length was given as -1: ten ASCII characters make n
    // 11 and a string of 10.
    reason.assign(size_t(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, reason.data(), n, nullptr, nullptr);
    LocalFree(text);
  }
  while (!reason.empty() && std::string(".\r\n ").find(reason.back()) != std::string::npos) reason.pop_back();
  return reason;
}

void RefuseReadOnlyTarget(const std::string& target) {
  const DWORD attributes = GetFileAttributesW(Utf8ToWide(target).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing target would
  // look read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    throw ECodecError("Cannot write \"" + target + "\": the file is read-only.");
}

void ReplaceCodecFile(const std::string& source, const std::string& target) {
  // The system would put the new file in its place all the same.
  RefuseReadOnlyTarget(target);
  // Must come before the move: a file held open without delete sharing, as TCodecFile opens its
  // files, cannot be replaced.
  LetGoOfFile(target);
  if (!MoveFileExW(Utf8ToWide(source).c_str(), Utf8ToWide(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    Fail("Cannot replace", target);
}

TCodecFile::TCodecFile(const std::string& path, TMode mode, const std::string& shownPath)
    : Path(path), Shown(shownPath.empty() ? path : shownPath) {
  std::wstring w = Utf8ToWide(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  // A reader lets others read and write the file; the other modes share nothing. Create empties a
  // file that exists, while ReadWrite needs one.
  if (mode == TMode::Read)
    h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  else
    h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    mode == TMode::Create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(mode == TMode::Create ? "Cannot create" : "Cannot open", Shown);
  Handle = h;
  TFileId id;
  // Taken while the handle is open, so that Discard can still recognise the file once its path no
  // longer leads to it.
  if (mode == TMode::Create && IdOf(h, id)) {
    Created = true;
    Identity[0] = id.Volume, Identity[1] = id.High, Identity[2] = id.Low;
  }
}

TCodecFile::~TCodecFile() { Close(); }

void TCodecFile::Close() {
  if (Handle) CloseHandle(Handle);
  Handle = nullptr;
}

void TCodecFile::Discard() {
  // The handle of a created file shares nothing, so the deletion would fail while it is open.
  Close();
  if (DeleteFileW(Utf8ToWide(Path).c_str()) || !Created) return;
  const DWORD error = GetLastError();
  // Only a missing file or folder hints at a move; after any other error the search is not made.
  if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return;
  const size_t slash = Path.find_last_of("\\/");
  if (slash == std::string::npos) return;
  DeleteMovedFile(Path.substr(0, slash), Path.substr(slash + 1), TFileId{Identity[0], Identity[1], Identity[2]});
}

size_t TCodecFile::Read(void* data, size_t bytes) {
  size_t total = 0;
  // ReadFile counts in a DWORD, so each call asks for at most 1 GiB, and a short answer is
  // followed by another call until the end of the file.
  while (total < bytes) {
    DWORD got = 0;
    if (!ReadFile(Handle, static_cast<char*>(data) + total, DWORD(std::min<size_t>(bytes - total, 1u << 30)), &got,
                  nullptr))
      Fail("Cannot read", Shown);
    if (got == 0) break;
    total += got;
  }
  Position += int64_t(total);
  return total;
}

void TCodecFile::Write(const void* data, size_t bytes) {
  if (WriteGate() && !WriteGate()(Shown, Position, bytes)) {
    // Fail words its message from the last error, so a write the gate refuses reads like one on a
    // full disk.
    SetLastError(ERROR_DISK_FULL);
    Fail("Cannot write", Shown);
  }
  size_t total = 0;
  while (total < bytes) {
    DWORD put = 0;
    // Success with no bytes put counts as a failure too, or the loop would never end.
    if (!WriteFile(Handle, static_cast<const char*>(data) + total, DWORD(std::min<size_t>(bytes - total, 1u << 30)),
                   &put, nullptr) || put == 0)
      Fail("Cannot write", Shown);
    total += put;
  }
  Position += int64_t(total);
}

void TCodecFile::Seek(int64_t position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  if (!SetFilePointerEx(Handle, to, nullptr, FILE_BEGIN)) Fail("Cannot seek in", Shown);
  Position = position;
}

int64_t TCodecFile::GetSize() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(Handle, &size)) Fail("Cannot read the size of", Shown);
  return size.QuadPart;
}

void TCodecFile::Truncate() {
  // The new end is where the handle's file pointer stands, so Seek to it first.
  if (!SetEndOfFile(Handle)) Fail("Cannot write", Shown);
}

TCodecOutputFile::TCodecOutputFile(const std::string& target) : Target(target) {
  RefuseReadOnlyTarget(target);  // before any of the work
  // Beside the target, so that the final rename stays on one volume.
  for (unsigned n = GetTickCount();; ++n) {
    // The suffix is at most 10 characters, as in ".12345.tmp", which stays within
    // kTemporaryNameRoom.
    TempPath = target + "." + std::to_string(n % 100000) + ".tmp";
    if (!CodecFileExists(TempPath)) break;
  }
  // The target is given as the shown path, so errors name it and not the temporary file.
  Temp = new TCodecFile(TempPath, TCodecFile::TMode::Create, target);
}

TCodecOutputFile::~TCodecOutputFile() {
  // Also clears up after a Commit that raised, since Committed is set only once the move is done.
  if (!Committed) Temp->Discard();
  delete Temp;
}

void TCodecOutputFile::Commit() {
  // The temporary file is open without sharing and could not be moved before this.
  Temp->Close();
  ReplaceCodecFile(TempPath, Target);
  Committed = true;
}

std::string CodecFileExtension(const std::string& path) {
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("\\/");
  // A dot before the last slash belongs to a folder: "C:\a.b\song" has no extension, while
  // "C:\a.b\Song.MP3" gives ".mp3".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool CodecFileExists(const std::string& path) {
  DWORD a = GetFileAttributesW(Utf8ToWide(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}
