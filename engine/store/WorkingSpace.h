// Where an editor stores the blocks it makes: working files in one folder. A
// block goes into the first free place of any of them, else at the end of the
// newest, and a newest file that holds kFileBytes already makes way for a new
// one. So a long result fills files of its own, which are removed as a whole
// when the result goes (the step that holds it is dropped from the history),
// while short edits share one file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TWorkingFile;

class TWorkingSpace {
public:
  static constexpr uint64_t kFileBytes = uint64_t(64) << 20;
  // workingFolder empty: the default one.
  explicit TWorkingSpace(std::string workingFolder) : WorkingFolder(std::move(workingFolder)) {}
  struct TPlace {
    std::shared_ptr<TWorkingFile> File;
    uint64_t Offset = 0;
  };
  // Raises EAudioError when the data cannot be written.
  TPlace Store(const void* data, size_t bytes);

private:
  std::string WorkingFolder;
  std::mutex Mutex;
  // Every file made that still holds a block, oldest first.
  std::vector<std::weak_ptr<TWorkingFile>> Files;
  std::shared_ptr<TWorkingFile> Newest;
};
