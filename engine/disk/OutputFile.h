// A new file written under a temporary name beside its target, and put in the
// target's place once whole; until then the target stays as it was.
#pragma once
#include <memory>
#include <string>

#include "engine/disk/DiskFile.h"

// The most that the temporary name adds to the name of the file it is for:
// names of files to be written leave this room within the system's limits.
constexpr size_t kTemporaryNameRoom = 16;
// The temporary name of a file written in path's place: in its folder, so that
// the final rename stays on one volume, and named after it and this process.
std::string TemporaryNameBeside(const std::string& path);
// Whether fileName (without a folder) is one that TemporaryNameBeside gives, in
// any process, for a file called name; letters in either case.
bool IsTemporaryNameOf(const std::string& fileName, const std::string& name);

class TOutputFile {
public:
  // Raises when target is read-only: before any of the work.
  explicit TOutputFile(const std::string& target);
  // Without Commit, the temporary file goes.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  TDiskFile& File() { return *Temp; }
  const std::string& GetTemporaryPath() const { return Temp->GetPath(); }
  void Commit();

private:
  std::string Target;
  std::unique_ptr<TDiskFile> Temp;
  bool Committed = false;
};

// Puts source in target's place, also when target exists; holders of target
// let go of it first. A read-only target is refused.
void ReplaceFile(const std::string& source, const std::string& target);
// Puts the file at source at target when no file is there: the name is taken
// at that moment, by a move that fails when a file has it, whoever put it
// there meanwhile. False when one is; raises EDiskError (naming target) when
// the system refuses for another reason.
bool MoveToFreeName(const std::string& source, const std::string& target);
// Raises when a file exists at target and is read-only: nothing may be put in
// its place.
void RefuseReadOnly(const std::string& target);
