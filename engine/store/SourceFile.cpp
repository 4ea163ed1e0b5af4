#include "engine/store/SourceFile.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/disk/ContentHash.h"
#include "engine/disk/EngineError.h"
#include "engine/store/AudioBlock.h"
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
  if (!StampOfHandle(h, f->Opened) || f->Opened.Size < first + bytes) return nullptr;  // the handle goes with f
  f->WorkingFolder = workingFolder;
  f->First = first;
  f->Bytes = bytes;
  f->PieceBytes = uint64_t(kPieceFrames) * uint64_t(frameBytes);
  // What the open reads is the file as it is now: Seal compares it all again
  // should the stamp move meanwhile.
  if (!f->AroundNow(f->AroundSum)) return nullptr;
  const size_t pieces = size_t((bytes + f->PieceBytes - 1) / f->PieceBytes);
  f->Sums.assign(pieces, 0);
  f->Lost.assign(pieces, 0);
  f->Hold(h, f);
  return f;
}

TSourceFile::~TSourceFile() {
  Unhold();
  if (File.Handle) CloseHandle(File.Handle);
}

uint64_t TSourceFile::PieceSize(size_t s) const {
  return std::min<uint64_t>(PieceBytes, First + Bytes - PieceBegin(s));
}

void TSourceFile::Remember(uint64_t offset, const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (uint64_t at = offset; at < offset + bytes;) {
    const size_t s = PieceOf(at);
    const uint64_t n = PieceSize(s);
    Sums[s] = ContentHash(p + (at - offset), size_t(n));
    at += n;
  }
}

bool TSourceFile::AroundNow(uint64_t& sum) const {
  TFileStamp now;
  if (!StampOfHandle(File.Handle, now)) return false;
  const uint64_t held = std::min(now.Size, First + Bytes);
  uint64_t both[2] = {};
  if (!File.SumOf(0, std::min(First, now.Size), both[0], kReadAction) ||
      !File.SumOf(held, now.Size, both[1], kReadAction))
    return false;
  sum = ContentHash(both, sizeof both);
  return true;
}

bool TSourceFile::MarkLost(const char* action, const std::function<void(size_t, size_t, const uint8_t*)>& keep) const {
  // A run of pieces at a time: one read for many fingerprints.
  constexpr size_t kRun = TAudioBlock::kFrames / kPieceFrames;
  std::vector<uint8_t> buf(size_t(PieceBytes) * kRun);
  bool marked = false;
  for (size_t s0 = 0; s0 < Sums.size(); s0 += kRun) {
    const size_t s1 = std::min(Sums.size(), s0 + kRun);
    const uint64_t a = PieceBegin(s0), b = PieceBegin(s1 - 1) + PieceSize(s1 - 1);
    const size_t got = File.ReadUpTo(a, buf.data(), size_t(b - a), action);
    size_t from = s0;
    for (size_t s = s0; s <= s1; ++s) {
      bool holds = false;
      if (s < s1 && !Lost[s]) {
        const uint64_t at = PieceBegin(s) - a, n = PieceSize(s);
        holds = at + n <= got && ContentHash(buf.data() + at, size_t(n)) == Sums[s];
        if (!holds) {
          Lost[s] = 1;
          (at + n <= got ? Different : Cut) = true;
          marked = true;
        }
      }
      if (holds) continue;
      if (keep && s > from) keep(from, s, buf.data() + (PieceBegin(from) - a));
      from = s + 1;
    }
  }
  return marked;
}

bool TSourceFile::StillHeld(bool& around) const {
  around = false;
  TFileStamp now;
  StampOfHandle(File.Handle, now);
  if (MarkLost(kReadAction)) return false;
  uint64_t sum = 0;
  around = !AroundNow(sum) || sum != AroundSum;
  AroundSum = sum;
  Opened = now;
  return true;
}

void TSourceFile::Seal() {
  std::lock_guard lock(Mutex);
  TFileStamp now;
  bool around = false;
  // What was read is the file now, piece by piece and around them, or it is
  // no one file.
  if (StampMoved(File.Handle, Opened, now) && (!StillHeld(around) || around)) FailChangedWhileRead(Path);
  Sealed = true;
}

void TSourceFile::FailLost() const {
  const std::string name = Shown.empty() ? Path : Shown;
  // Mixed in: the command that reads it is the one that lost it.
  throw EAudioFileChanged({name, Cut && !Different ? TFileChangeKind::Cut : TFileChangeKind::Changed,
                           How == TFileCameIn::Mixed ? TFileChangeWhen::WhileMixedIn : TFileChangeWhen::AudioGone,
                           How});
}

void TSourceFile::Read(uint64_t offset, void* data, size_t bytes) const {
  std::lock_guard lock(Mutex);
  if (!Sealed) {
    ReadWhileOpening(File, offset, data, bytes);
    return;
  }
  if (bytes == 0) return;
  const size_t s0 = PieceOf(offset), s1 = PieceOf(offset + bytes - 1);
  // A file that changes again while its change is taken in is taken in again.
  for (int round = 0; round < 3; ++round) {
    for (size_t s = s0; s <= s1; ++s)
      if (Lost[s]) FailLost();
    if (!File.Handle) {
      Copy->Read(CopyAt[s0] + (offset - PieceBegin(s0)), data, bytes);
      return;
    }
    if (ReadChecked(offset, data, bytes)) return;
    TakeChange(false);
  }
  FailLost();
}

bool TSourceFile::ReadChecked(uint64_t offset, void* data, size_t bytes) const {
  const size_t s0 = PieceOf(offset), s1 = PieceOf(offset + bytes - 1);
  const uint64_t a = PieceBegin(s0), b = PieceBegin(s1) + PieceSize(s1);
  // Most reads are of whole blocks, and so of whole pieces: those go
  // straight to the caller.
  uint8_t* whole = static_cast<uint8_t*>(data);
  if (a != offset || b != offset + bytes) {
    Scratch.resize(size_t(b - a));
    whole = Scratch.data();
  }
  if (File.ReadUpTo(a, whole, size_t(b - a), kReadAction) != b - a) return false;
  for (size_t s = s0; s <= s1; ++s)
    if (ContentHash(whole + (PieceBegin(s) - a), size_t(PieceSize(s))) != Sums[s]) return false;
  if (whole != data) std::memcpy(data, whole + (offset - a), bytes);
  return true;
}

void TSourceFile::TakeChange(bool strict) const {
  std::shared_ptr<TWorkingFile> copy;
  try {
    copy = TWorkingFile::Create(WorkingFolder);
  } catch (const EAudioError&) {
    if (strict) throw;
  }
  std::vector<uint64_t> at(Sums.size(), 0);
  const auto lostBefore = std::count(Lost.begin(), Lost.end(), 1);
  bool changed = false;
  try {
    changed = MarkLost(strict ? kCopyAction : kReadAction, [&](size_t from, size_t to, const uint8_t* bytes) {
      if (!copy) return;
      try {
        const uint64_t base = copy->Append(bytes, size_t(PieceBegin(to - 1) + PieceSize(to - 1) - PieceBegin(from)));
        for (size_t s = from; s < to; ++s) at[s] = base + (PieceBegin(s) - PieceBegin(from));
      } catch (const EAudioError&) {
        if (strict) throw;
        copy.reset();  // the file stays held, and checked
      }
    });
  } catch (...) {
    if (std::count(Lost.begin(), Lost.end(), 1) > lostBefore) ChangeId = ++Changes;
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
  TFileStamp now;
  if (!Sealed || !File.Handle || !StampMoved(File.Handle, Opened, now)) return;
  try {
    bool around = false;
    if (StillHeld(around)) {
      // A touch, the same bytes copied over it: nothing happened. A tagger:
      // told once, and the file stays held.
      if (around) {
        Around = true;
        ChangeId = ++Changes;
      }
      return;
    }
    ChangeId = ++Changes;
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

bool TSourceFile::ChangedAround() const {
  std::lock_guard lock(Mutex);
  return Around;
}

std::vector<std::pair<uint64_t, uint64_t>> TSourceFile::LostIn(uint64_t offset, uint64_t bytes) const {
  std::vector<std::pair<uint64_t, uint64_t>> runs;
  if (bytes == 0) return runs;
  std::lock_guard lock(Mutex);
  if (!Sealed) return runs;
  for (size_t s = PieceOf(offset), last = PieceOf(offset + bytes - 1); s <= last; ++s) {
    if (!Lost[s]) continue;
    const uint64_t a = std::max(offset, PieceBegin(s));
    const uint64_t b = std::min(offset + bytes, PieceBegin(s) + PieceSize(s));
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

bool TSourceFile::IsFileAt(const std::string& path) const {
  {
    std::lock_guard lock(Mutex);
    if (!File.Handle) return false;
  }
  return Identity.Known && IdentityAtPath(path) == Identity;
}

void TSourceFile::SetSuperseded() const {
  std::lock_guard lock(Mutex);
  Superseded = true;
}

bool TSourceFile::IsSuperseded() const {
  std::lock_guard lock(Mutex);
  return Superseded;
}
