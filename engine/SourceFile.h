// The audio file a document was opened from, kept open so that its
// samples are read from there instead of being copied to a working file at
// open. Nobody may write to it while it is held (others may still read,
// rename or delete it). Before the program puts another file in its place,
// the held part is copied to a working file and the file is let go.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/BlockStore.h"
#include "engine/PointerFile.h"
#include "engine/codecs/CodecFile.h"

class TWorkingFile;

// A reader of a held file with a handle and a file pointer of its own, for a
// thread that reads a run of the file beside others.
class TSourceReader {
 public:
  ~TSourceReader();
  TSourceReader(const TSourceReader&) = delete;
  TSourceReader& operator=(const TSourceReader&) = delete;
  // Exactly bytes from offset; raises EAudioError when they cannot be read.
  void Read(uint64_t offset, void* data, size_t bytes);

 private:
  friend class TSourceFile;
  TSourceReader() = default;
  TPointerFile File;
};

class TSourceFile : public TBlockStore, public THeldFile {
 public:
  // Holds bytes [first, first + bytes) of the file at path; a copy, when it
  // must be made, goes to a working file in workingFolder. nullptr when the
  // file cannot be held: it is open for writing elsewhere, or on a drive that
  // may go away (removable, network, optical).
  static std::shared_ptr<TSourceFile> Open(const std::string& path, uint64_t first, uint64_t bytes,
                                           const std::string& workingFolder);
  ~TSourceFile() override;

  void Read(uint64_t offset, void* data, size_t bytes) const override;
  void LetGo() override;
  // nullptr when the system cannot make one or the file was let go.
  std::unique_ptr<TSourceReader> OpenReader() const;

 private:
  TSourceFile() = default;
  mutable std::mutex Mutex;
  mutable TPointerFile File;  // its handle until let go
  std::string WorkingFolder;
  uint64_t First = 0, Bytes = 0;
  std::shared_ptr<TWorkingFile> Copy;  // after letting go: the held bytes,
  uint64_t CopyAt = 0;                 // from here on
};
