/*
 * Resolves a working folder from one string under a mutex, returned by copy, so the default may
 * change while workers ask for it.
 */
#include "engine/store/WorkingFolder.h"

#include <mutex>

#include "framework/FileUtils.h"

namespace {

// Read by the workers that store decoded audio too.
std::mutex Mutex;
std::string HostDefault;

}  // namespace

void SetDefaultWorkingFolder(const std::string& workingFolder) {
  std::lock_guard lock(Mutex);
  HostDefault = workingFolder;
}

std::string DefaultWorkingFolder() {
  {
    std::lock_guard lock(Mutex);
    if (!HostDefault.empty()) return HostDefault;
  }
  // Asked for anew at each call, outside the lock, and never stored in HostDefault.
  return GetTempDirectory();
}

std::string WorkingFolderFor(bool useDefault, const std::string& workingFolder) {
  return useDefault || workingFolder.empty() ? DefaultWorkingFolder() : workingFolder;
}
