#include "engine/SourceFile.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/WorkingFile.h"
#include "framework/Unicode.h"

namespace {

const char kReadAction[] = "Cannot read the audio file";

// A removable or network drive can vanish with the document still open, and
// the audio with it: such files are copied as before.
bool OnLastingDrive(const std::wstring& path) {
  wchar_t root[MAX_PATH + 1];
  if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1)) return false;
  const UINT type = GetDriveTypeW(root);
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

}  // namespace

std::shared_ptr<TSourceFile> TSourceFile::Open(const std::string& path, uint64_t first, uint64_t bytes,
                                               const std::string& workingFolder) {
  const std::wstring wide = Utf8ToWide(path);
  if (!OnLastingDrive(wide)) return nullptr;
  // Without write sharing: this fails while anyone has it open for writing,
  // and keeps anyone from opening it so later.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size) || uint64_t(size.QuadPart) < first + bytes) {
    CloseHandle(h);
    return nullptr;
  }
  std::shared_ptr<TSourceFile> f(new TSourceFile());
  f->File.Handle = h;
  f->File.Path = path;
  f->WorkingFolder = workingFolder;
  f->First = first;
  f->Bytes = bytes;
  f->Hold(h);
  return f;
}

TSourceFile::~TSourceFile() {
  Unhold();
  if (File.Handle) CloseHandle(File.Handle);
}

void TSourceFile::Read(uint64_t offset, void* data, size_t bytes) const {
  std::lock_guard lock(Mutex);
  if (File.Handle) File.ReadAt(offset, data, bytes, kReadAction);
  else Copy->Read(offset - First + CopyAt, data, bytes);
}

std::unique_ptr<TSourceReader> TSourceFile::OpenReader() const {
  std::lock_guard lock(Mutex);
  if (!File.Handle) return nullptr;
  HANDLE h = ReOpenFile(File.Handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<TSourceReader> reader(new TSourceReader());
  reader->File.Handle = h;
  reader->File.Path = File.Path;
  return reader;
}

TSourceReader::~TSourceReader() { CloseHandle(File.Handle); }

void TSourceReader::Read(uint64_t offset, void* data, size_t bytes) { File.ReadAt(offset, data, bytes, kReadAction); }

void TSourceFile::LetGo() {
  std::lock_guard lock(Mutex);
  if (!File.Handle) return;
  std::shared_ptr<TWorkingFile> copy = TWorkingFile::Create(WorkingFolder);
  std::vector<char> buf(size_t(1) << 20);
  uint64_t at = 0;
  for (uint64_t done = 0; done < Bytes;) {
    const size_t n = size_t(std::min<uint64_t>(buf.size(), Bytes - done));
    File.ReadAt(First + done, buf.data(), n, "Cannot copy the audio before replacing");
    const uint64_t put = copy->Append(buf.data(), n);
    if (done == 0) at = put;
    done += n;
  }
  // Only now, with every byte copied: a failure above leaves the file held.
  Unhold();
  CloseHandle(File.Handle);
  File.Handle = nullptr;
  Copy = std::move(copy);
  CopyAt = at;
}
