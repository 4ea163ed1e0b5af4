/*
 * Holds one lock through the search and the write, so stores from several threads go one at a
 * time.
 */
#include "engine/store/WorkingSpace.h"

#include <algorithm>

#include "engine/store/WorkingFile.h"

TWorkingSpace::TPlace TWorkingSpace::Store(const void* data, size_t bytes) {
  std::lock_guard lock(Mutex);
  std::erase_if(Files, [](const std::weak_ptr<TWorkingFile>& f) { return f.expired(); });
  for (const std::weak_ptr<TWorkingFile>& f : Files) {
    // A file's last block may go after the erase above, so this can be null.
    TPlace place{f.lock()};
    if (place.File && place.File->StoreInFreePlace(data, bytes, place.Offset)) return place;
  }
  // Checked before the append: a newest file of 63 MB still takes a 5 MB block.
  if (!Newest || Newest->GetSize() >= kFileBytes) {
    Newest = TWorkingFile::Create(WorkingFolder);
    Files.push_back(Newest);
  }
  return TPlace{Newest, Newest->Append(data, bytes)};
}
