#include "engine/disk/FileWatch.h"

#include <windows.h>

#include <utility>

#include "engine/disk/HeldFile.h"
#include "framework/Unicode.h"

TFileWatch::~TFileWatch() { Stop(); }

TFileWatch::TFileWatch(TFileWatch&& other) noexcept
    : Handle(std::exchange(other.Handle, nullptr)),
      Path(std::move(other.Path)),
      Taken(other.Taken),
      Identity(other.Identity),
      Active(std::exchange(other.Active, false)) {}

TFileWatch& TFileWatch::operator=(TFileWatch&& other) noexcept {
  if (this != &other) {
    Stop();
    Handle = std::exchange(other.Handle, nullptr);
    Path = std::move(other.Path);
    Taken = other.Taken;
    Identity = other.Identity;
    Active = std::exchange(other.Active, false);
  }
  return *this;
}

TFileWatch TFileWatch::Hold(const std::string& path) {
  TFileWatch w;
  HANDLE h = OpenBarringWriters(path);
  if (!h)
    h = CreateFileW(Utf8ToWide(path).c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return w;
  w.Handle = h;
  w.Path = path;
  w.Identity = IdentityOfHandle(h);
  w.Active = StampOfHandle(h, w.Taken);
  if (!w.Active) w.Stop();
  return w;
}

TFileWatch TFileWatch::Watch(const std::string& path) {
  TFileWatch w;
  w.Path = path;
  w.Active = StampAtPath(path, w.Taken);
  return w;
}

TFileWatch::TChange TFileWatch::Compare(const TFileStamp& now) const {
  if (now == Taken) return TChange::None;
  return now.Size < Taken.Size ? TChange::Cut : TChange::Changed;
}

TFileWatch::TChange TFileWatch::Look() const {
  if (!Active) return TChange::None;
  TFileStamp now;
  if (Handle) {
    // A file the system cannot describe any more is not the file it was.
    if (!StampOfHandle(Handle, now)) return TChange::Changed;
    return Compare(now);
  }
  if (!StampAtPath(Path, now)) return TChange::None;
  return Compare(now);
}

bool TFileWatch::NameStillHolds() const {
  if (!Active || !Handle || !Identity.Known) return false;
  return IdentityAtPath(Path) == Identity && Look() == TChange::None;
}

void TFileWatch::Unhold() {
  if (Handle) CloseHandle(Handle);
  Handle = nullptr;
}

void TFileWatch::Stop() {
  Unhold();
  Active = false;
}
