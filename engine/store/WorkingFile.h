// One working file of block data in a temporary folder. The file is opened for
// this process alone and removed when the last block stored in it goes (in
// the background: WaitForReleasedWorkingFiles waits until it is gone); files
// left behind by a crashed run are swept when a folder is first used. The
// place of a block that goes is used again, and given back to the disk when
// it lies at the end of the file.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/disk/PointerFile.h"
#include "engine/store/BlockStore.h"

class TWorkingFile : public TBlockStore {
public:
  // In the working folder named (WorkingFolder.h; empty: the default one).
  static std::shared_ptr<TWorkingFile> Create(const std::string& workingFolder);
  ~TWorkingFile() override;
  TWorkingFile(const TWorkingFile&) = delete;
  TWorkingFile& operator=(const TWorkingFile&) = delete;

  // Writes at the end of the file; returns where.
  uint64_t Append(const void* data, size_t bytes);
  // Writes into the first place that blocks gone left free and that is large
  // enough, from the start of the file on; false, with nothing written, when
  // there is none.
  bool StoreInFreePlace(const void* data, size_t bytes, uint64_t& at);
  void Read(uint64_t offset, void* data, size_t bytes) const override;
  void Release(uint64_t offset, uint64_t bytes) override;
  // Up to the end of the last block it holds.
  uint64_t GetSize() const;
  const std::string& GetPath() const { return File.Path; }

private:
  TWorkingFile() = default;
  mutable TPointerFile File;
  uint64_t Size = 0;
  // offset -> bytes of the places free before Size; neighbours are joined.
  std::map<uint64_t, uint64_t> FreePlaces;
  mutable std::mutex Mutex;
};

// Returns when every working file let go of so far is closed and removed.
void WaitForReleasedWorkingFiles();

// Deletes working files in the working folder (empty: the default one) that
// no running process holds open; returns how many went.
int SweepStaleWorkingFiles(const std::string& workingFolder);
