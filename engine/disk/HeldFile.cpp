#include "engine/disk/HeldFile.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/disk/FileIdentity.h"
#include "framework/Unicode.h"

namespace {

struct THolder {
  THeldFile* Holder;
  std::weak_ptr<THeldFile> Self;
  TFileIdentity Id;
};

struct THolders {
  std::mutex Mutex;
  std::vector<THolder> List;
};

THolders& Holders() {
  static THolders* holders = new THolders();  // holders may outlive static destruction
  return *holders;
}

// The holders on the list now that pass keep, each owned while the caller
// looks at it: the list's lock is not held then, since a holder that lets go
// takes it again, and one reading on another thread may be waiting for it.
std::vector<std::shared_ptr<THeldFile>> HoldersNow(const std::function<bool(const THolder&)>& keep) {
  std::vector<std::shared_ptr<THeldFile>> found;
  std::lock_guard lock(Holders().Mutex);
  for (const THolder& h : Holders().List)
    if (keep(h))
      if (std::shared_ptr<THeldFile> holder = h.Self.lock()) found.push_back(std::move(holder));
  return found;
}

}  // namespace

void* OpenBarringWriters(const std::string& path) {
  // Read access, since a handle without it keeps nobody from writing; no
  // write sharing: this fails while anyone has it open for writing, and keeps
  // anyone from opening it so later.
  HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void* OpenSharingAll(const std::string& path) {
  HANDLE h = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void* ReopenBarringWriters(void* handle) {
  HANDLE h = ReOpenFile(handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void THeldFile::Hold(void* handle, std::weak_ptr<THeldFile> self) {
  const TFileIdentity id = IdentityOfHandle(handle);
  if (!id.Known) return;  // a file without an identity cannot be named by a writer either
  std::lock_guard lock(Holders().Mutex);
  Holders().List.push_back({this, std::move(self), id});
}

void THeldFile::Unhold() {
  std::lock_guard lock(Holders().Mutex);
  std::erase_if(Holders().List, [this](const THolder& h) { return h.Holder == this; });
}

void LetGoOfFile(const std::string& path) {
  {
    std::lock_guard lock(Holders().Mutex);
    if (Holders().List.empty()) return;
  }
  const TFileIdentity id = IdentityAtPath(path);
  if (!id.Known) return;
  for (const std::shared_ptr<THeldFile>& holder : HoldersNow([&](const THolder& h) { return h.Id == id; }))
    holder->LetGo();
}

void ForEachHeldFile(const std::function<void(THeldFile&)>& look) {
  for (const std::shared_ptr<THeldFile>& holder : HoldersNow([](const THolder&) { return true; })) look(*holder);
}
