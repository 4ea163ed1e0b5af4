/*
 * Tells whether a file has changed by comparing its stamp first and reading its bytes only when
 * the stamp moved. Hold or Watch takes the starting stamp, Print adds the fingerprints of the part
 * and of the rest, and Look compares the file with both. The part's and the rest's sums mean
 * something only while Printed is set; without them Look judges by the stamp alone. A watch owns
 * its handle, if it has one, and moving it hands that handle over.
 */
#include "engine/disk/FileWatch.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "engine/disk/ContentHash.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/HeldFile.h"
#include "engine/disk/PointerFile.h"

namespace {

const char kAction[] = "Cannot read";

}  // namespace

TFileWatch::~TFileWatch() { Stop(); }

// The source is left without a handle and inactive, so the handle is closed once only.
TFileWatch::TFileWatch(TFileWatch&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)),
      Path(std::move(other.Path)),
      Taken(other.Taken),
      Identity(other.Identity),
      Active(std::exchange(other.Active, false)),
      Printed(other.Printed),
      First(other.First),
      Bytes(other.Bytes),
      PartAt(std::move(other.PartAt)),
      PartSum(other.PartSum),
      RestSum(other.RestSum),
      PartBytes(other.PartBytes) {}

TFileWatch& TFileWatch::operator=(TFileWatch&& other) noexcept {
  if (this != &other) {
    Stop();
    Handle = std::exchange(other.Handle, nullptr);
    Path = std::move(other.Path);
    Taken = other.Taken;
    Identity = other.Identity;
    Active = std::exchange(other.Active, false);
    Printed = other.Printed;
    First = other.First;
    Bytes = other.Bytes;
    PartAt = std::move(other.PartAt);
    PartSum = other.PartSum;
    RestSum = other.RestSum;
    PartBytes = other.PartBytes;
  }
  return *this;
}

TFileWatch TFileWatch::Hold(const std::string& path) {
  TFileWatch w;
  void* h = OpenBarringWriters(path);
  if (!h) h = OpenSharingAll(path);
  if (!h) return w;
  w.Handle = h;
  w.Path = path;
  w.Identity = IdentityOfHandle(h);
  w.Active = StampOfHandle(h, w.Taken);
  // Without a starting stamp there is nothing to compare with, so the handle is closed and the
  // watch stays inactive.
  if (!w.Active) w.Stop();
  return w;
}

TFileWatch TFileWatch::Watch(const std::string& path) {
  TFileWatch w;
  w.Path = path;
  w.Active = StampAtPath(path, w.Taken);
  return w;
}

bool TFileWatch::PrintNow(void* file, uint64_t& bytes, uint64_t& part, uint64_t& rest) const {
  // The finder starts from the part as asked; when it answers false, whatever it wrote is dropped
  // and the whole file is the part.
  TPart at{First, Bytes};
  if (PartAt && !PartAt(Path, at)) at = TPart{};
  if (at.Printed) {
    bytes = at.Bytes;
    part = at.Sum;
    rest = at.Rest;
    return true;
  }
  TPointerFile f;
  f.Handle = file;
  f.Path = Path;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return false;
  const uint64_t end = uint64_t(size.QuadPart);
  // Both limits are cut to the file's size, in this order, so that the subtraction can not wrap.
  // With First 100 and Bytes unlimited, a file of 1000 bytes gives 900; one shrunk to 50 gives
  // first 50 and bytes 0.
  const uint64_t first = std::min(at.First, end);
  bytes = std::min(at.Bytes, end - first);
  uint64_t head = 0, tail = 0;
  try {
    if (!f.SumOf(first, first + bytes, part, kAction) || !f.SumOf(0, first, head, kAction) ||
        !f.SumOf(first + bytes, end, tail, kAction))
      return false;
  } catch (const EAudioError&) {
    return false;
  }
  // Hashing the two sums as a pair keeps the sides apart: a change before the part or after it
  // alters rest.
  const uint64_t both[2] = {head, tail};
  rest = ContentHash(both, sizeof both);
  return true;
}

bool TFileWatch::Print(uint64_t first, uint64_t bytes) {
  First = first;
  Bytes = bytes;
  // A finder left from an earlier Print would otherwise override the range asked for now.
  PartAt = nullptr;
  return PrintPart();
}

bool TFileWatch::Print(TPartAt partAt) {
  First = 0;
  Bytes = ~uint64_t(0);
  PartAt = std::move(partAt);
  return PrintPart();
}

bool TFileWatch::PrintPart() {
  Printed = false;
  if (!Active) return false;
  // A watch by name opens the file for this reading alone; the comparison with Handle below keeps
  // a held handle from being closed.
  void* file = Handle ? Handle : OpenSharingAll(Path);
  if (!file) return false;
  TFileStamp now;
  // Unchanged across the reading: the bytes read are those the watch began with.
  Printed =
      !StampMoved(file, Taken, now) && PrintNow(file, PartBytes, PartSum, RestSum) && !StampMoved(file, Taken, now);
  if (file != Handle) CloseHandle(file);
  return Printed;
}

// After Changed or Cut the old stamp and sums stay, so later looks go on reporting the change
// until the bytes are again what they were.
TFileWatch::TChange TFileWatch::Look() {
  if (!Active) return TChange::None;
  TFileStamp now;
  void* file = Handle;
  if (Handle) {
    if (!StampMoved(Handle, Taken, now)) return TChange::None;
  } else {
    if (!StampAtPath(Path, now)) return TChange::Gone;
    if (now == Taken) return TChange::None;
  }
  // Nothing tells what the bytes were: the stamp is all there is.
  if (!Printed) return now.Size < Taken.Size ? TChange::Cut : TChange::Changed;
  // There, but not to be read: nothing tells it is what it was.
  if (!file && !(file = OpenSharingAll(Path))) return TChange::Changed;
  uint64_t bytes = 0, part = 0, rest = 0;
  const bool read = PrintNow(file, bytes, part, rest);
  if (file != Handle) CloseHandle(file);
  if (!read) return TChange::Changed;
  // A part of 900 bytes that now has 500 and another sum is Cut; one still 900 long is Changed.
  if (part != PartSum) return bytes < PartBytes ? TChange::Cut : TChange::Changed;
  // The bytes the watch knows are the file's still: it goes on from here.
  Taken = now;
  if (rest == RestSum) return TChange::None;
  // Kept as the new rest, so that the same change around the part is not reported again.
  RestSum = rest;
  return TChange::Around;
}

bool TFileWatch::NameStillHolds() {
  if (!Active || !Handle || !Identity.Known) return false;
  // This counts as a look: a change around the part answers false here and is then taken as known,
  // so Look will not report it later.
  return IdentityAtPath(Path) == Identity && Look() == TChange::None;
}

// Active, the stamp and the fingerprints stay, so the next Look goes by Path instead of the
// handle.
void TFileWatch::Unhold() {
  if (Handle) CloseHandle(Handle);
  Handle = nullptr;
}

void TFileWatch::Stop() {
  Unhold();
  Active = false;
}
