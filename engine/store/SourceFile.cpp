#include "engine/store/SourceFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/disk/EngineError.h"
#include "engine/store/ContentHash.h"
#include "engine/store/WorkingFile.h"
#include "framework/Unicode.h"

namespace {

const char kReadAction[] = "Cannot read the audio file";
const char kCopyAction[] = "Cannot copy the audio of";

// A removable or network drive can vanish with the document still open, and
// the audio with it: such files are copied as before.
bool OnLastingDrive(const std::wstring& path) {
  wchar_t root[MAX_PATH + 1];
  if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH + 1)) return false;
  const UINT type = GetDriveTypeW(root);
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

[[noreturn]] void FailChangedWhileRead(const std::string& path) {
  throw EAudioFileChanged({path, TFileChangeKind::Changed, TFileChangeWhen::WhileTaken});
}

// Held without write sharing, on a drive that stays: nullptr otherwise.
HANDLE HoldFile(const std::string& path) {
  return OnLastingDrive(Utf8ToWide(path)) ? OpenBarringWriters(path) : nullptr;
}

// What the open reads: all of it is there, or the file was cut meanwhile.
void ReadWhileOpening(TPointerFile& file, uint64_t offset, void* data, size_t bytes) {
  if (file.ReadUpTo(offset, data, bytes, kReadAction) != bytes) FailChangedWhileRead(file.Path);
}

// How many changes were noticed in the files held.
std::atomic<uint64_t> Changes{0};

}  // namespace

std::shared_ptr<TSourceFile> TSourceFile::Open(const std::string& path, uint64_t first, uint64_t bytes, int frameBytes,
                                               const std::string& workingFolder) {
  if (frameBytes <= 0) return nullptr;
  HANDLE h = HoldFile(path);
  if (!h) return nullptr;
  std::shared_ptr<TSourceFile> f(new TSourceFile());
  f->File.Handle = h;
  f->File.Path = f->Path = path;
  f->Identity = IdentityOfHandle(h);
  f->Opened = f->StampNow();
  if (f->Opened.Size < first + bytes) return nullptr;  // the handle goes with f
  f->WorkingFolder = workingFolder;
  f->First = first;
  f->Bytes = bytes;
  f->StretchBytes = uint64_t(kStretchFrames) * uint64_t(frameBytes);
  const size_t stretches = size_t((bytes + f->StretchBytes - 1) / f->StretchBytes);
  f->Sums.assign(stretches, 0);
  f->Lost.assign(stretches, 0);
  f->Hold(h, f);
  return f;
}

TSourceFile::~TSourceFile() {
  Unhold();
  if (File.Handle) CloseHandle(File.Handle);
}

TFileStamp TSourceFile::StampNow() const {
  TFileStamp stamp;
  // A file the system cannot describe any more is not the file it was.
  if (!StampOfHandle(File.Handle, stamp)) return {~uint64_t(0), ~uint64_t(0)};
  return stamp;
}

uint64_t TSourceFile::StretchSize(size_t s) const {
  return std::min<uint64_t>(StretchBytes, First + Bytes - StretchBegin(s));
}

bool TSourceFile::StretchHolds(TPointerFile& file, size_t s, std::vector<uint8_t>& buf, const char* action) const {
  const size_t n = size_t(StretchSize(s));
  buf.resize(n);
  const size_t got = file.ReadUpTo(StretchBegin(s), buf.data(), n, action);
  buf.resize(got);  // short: cut
  return got == n && ContentHash(buf.data(), n) == Sums[s];
}

void TSourceFile::Remember(uint64_t offset, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (uint64_t at = offset; at < offset + bytes;) {
    const size_t s = StretchOf(at);
    const uint64_t n = StretchSize(s);
    Sums[s] = ContentHash(p + (at - offset), size_t(n));
    at += n;
  }
}

void TSourceFile::Seal() {
  std::lock_guard lock(Mutex);
  if (!(StampNow() == Opened)) FailChangedWhileRead(Path);
  Sealed = true;
}

void TSourceFile::FailLost() const {
  const std::string name = Shown.empty() ? Path : Shown;
  // Mixed in: the command that reads it is the one that lost it.
  throw EAudioFileChanged({name, Cut && !Different ? TFileChangeKind::Cut : TFileChangeKind::Changed,
                           How == THow::Mixed ? TFileChangeWhen::WhileMixedIn : TFileChangeWhen::AudioGone, How});
}

void TSourceFile::Read(uint64_t offset, void* data, size_t bytes) const {
  std::lock_guard lock(Mutex);
  if (!Sealed) {
    ReadWhileOpening(File, offset, data, bytes);
    return;
  }
  if (bytes == 0) return;
  const size_t s0 = StretchOf(offset), s1 = StretchOf(offset + bytes - 1);
  // A file that changes again while its change is taken in is taken in again.
  for (int round = 0; round < 3; ++round) {
    for (size_t s = s0; s <= s1; ++s)
      if (Lost[s]) FailLost();
    if (!File.Handle) {
      Copy->Read(CopyAt[s0] + (offset - StretchBegin(s0)), data, bytes);
      return;
    }
    if (ReadChecked(offset, data, bytes)) return;
    TakeChange(false);
  }
  FailLost();
}

bool TSourceFile::ReadChecked(uint64_t offset, void* data, size_t bytes) const {
  const size_t s0 = StretchOf(offset), s1 = StretchOf(offset + bytes - 1);
  const uint64_t a = StretchBegin(s0), b = StretchBegin(s1) + StretchSize(s1);
  // Most reads are of whole blocks, and so of whole stretches: those go
  // straight to the caller.
  uint8_t* whole = static_cast<uint8_t*>(data);
  if (a != offset || b != offset + bytes) {
    Scratch.resize(size_t(b - a));
    whole = Scratch.data();
  }
  if (File.ReadUpTo(a, whole, size_t(b - a), kReadAction) != b - a) return false;
  for (size_t s = s0; s <= s1; ++s)
    if (ContentHash(whole + (StretchBegin(s) - a), size_t(StretchSize(s))) != Sums[s]) return false;
  if (whole != data) std::memcpy(data, whole + (offset - a), bytes);
  return true;
}

void TSourceFile::TakeChange(bool strict) const {
  const TFileStamp now = StampNow();
  bool changed = !(now == Opened);
  std::shared_ptr<TWorkingFile> copy;
  try {
    copy = TWorkingFile::Create(WorkingFolder);
  } catch (const EAudioError&) {
    if (strict) throw;
  }
  std::vector<uint64_t> at(Sums.size(), 0);
  std::vector<uint8_t> buf(static_cast<size_t>(StretchBytes));
  try {
    for (size_t s = 0; s < Sums.size(); ++s) {
      if (Lost[s]) continue;
      const size_t n = size_t(StretchSize(s));
      if (!StretchHolds(File, s, buf, strict ? kCopyAction : kReadAction)) {
        Lost[s] = 1;
        (buf.size() == n ? Different : Cut) = true;
        changed = true;
        continue;
      }
      if (!copy) continue;
      try {
        at[s] = copy->Append(buf.data(), n);
      } catch (const EAudioError&) {
        if (strict) throw;
        copy.reset();  // the file stays held, and checked
      }
    }
  } catch (...) {
    if (changed) ChangeId = ++Changes;
    throw;
  }
  if (changed) ChangeId = ++Changes;
  if (!copy) return;
  // Only now, with every byte kept copied: a failure above leaves the file
  // held. (Unhold only leaves the list of holders, which no const forbids.)
  const_cast<TSourceFile*>(this)->Unhold();
  // The user is told of it by the name it has now.
  Shown = FileNameNow(File.Handle, Identity, Path);
  CloseHandle(File.Handle);
  File.Handle = nullptr;
  Copy = std::move(copy);
  CopyAt = std::move(at);
}

void TSourceFile::LetGo() {
  std::lock_guard lock(Mutex);
  if (!File.Handle) return;
  TakeChange(true);
}

void TSourceFile::NoticeChange() const {
  std::lock_guard lock(Mutex);
  if (!Sealed || !File.Handle || StampNow() == Opened) return;
  try {
    TakeChange(false);
  } catch (const EAudioError&) {
    // What could not be read now raises again at the read that needs it.
  }
}

uint64_t TSourceFile::NoticeChanges() {
  ForEachHeldFile([](THeldFile& held) {
    if (const auto* f = dynamic_cast<const TSourceFile*>(&held)) f->NoticeChange();
  });
  return Changes;
}

uint64_t TSourceFile::GetChangeId() const {
  std::lock_guard lock(Mutex);
  return ChangeId;
}

bool TSourceFile::WasCut() const {
  std::lock_guard lock(Mutex);
  return Cut;
}

bool TSourceFile::Differs() const {
  std::lock_guard lock(Mutex);
  return Different;
}

std::vector<std::pair<uint64_t, uint64_t>> TSourceFile::LostIn(uint64_t offset, uint64_t bytes) const {
  std::vector<std::pair<uint64_t, uint64_t>> runs;
  if (bytes == 0) return runs;
  std::lock_guard lock(Mutex);
  if (!Sealed) return runs;
  for (size_t s = StretchOf(offset), last = StretchOf(offset + bytes - 1); s <= last; ++s) {
    if (!Lost[s]) continue;
    const uint64_t a = std::max(offset, StretchBegin(s));
    const uint64_t b = std::min(offset + bytes, StretchBegin(s) + StretchSize(s));
    if (!runs.empty() && runs.back().second == a)
      runs.back().second = b;
    else
      runs.emplace_back(a, b);
  }
  return runs;
}

std::unique_ptr<TSourceReader> TSourceFile::OpenReader() const {
  std::lock_guard lock(Mutex);
  if (!File.Handle) return nullptr;
  HANDLE h = ReopenBarringWriters(File.Handle);
  if (!h) return nullptr;
  std::unique_ptr<TSourceReader> reader(new TSourceReader());
  reader->File.Handle = h;
  reader->File.Path = File.Path;
  return reader;
}

TSourceReader::~TSourceReader() { CloseHandle(File.Handle); }

void TSourceReader::Read(uint64_t offset, void* data, size_t bytes) { ReadWhileOpening(File, offset, data, bytes); }

std::string TSourceFile::GetCurrentPath() const {
  std::lock_guard lock(Mutex);
  if (File.Handle) return FileNameNow(File.Handle, Identity, Path);
  return Shown.empty() ? Path : Shown;
}

void TSourceFile::SetSuperseded() const {
  std::lock_guard lock(Mutex);
  Superseded = true;
}

bool TSourceFile::IsSuperseded() const {
  std::lock_guard lock(Mutex);
  return Superseded;
}
