// A file opened through the wide API (so non-ASCII names work), with 64-bit
// positions; failures raise EDiskError naming the file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/disk/FileIdentity.h"

class TDiskFile {
public:
  enum class TMode { Read, ReadWrite, Create };
  // Failures name shownPath when one is given: the file the user knows of, for
  // a file written under a temporary name in its place.
  TDiskFile(const std::string& path, TMode mode, const std::string& shownPath = {});
  ~TDiskFile();
  TDiskFile(const TDiskFile&) = delete;
  TDiskFile& operator=(const TDiskFile&) = delete;

  size_t Read(void* data, size_t bytes);  // less than asked only at the end
  void Write(const void* data, size_t bytes);
  void Seek(int64_t position);
  int64_t GetPosition() const { return Position; }
  int64_t GetSize() const;
  void Truncate();  // at the current position
  void Close();
  // Closes and deletes a file this object created, also when its folder was
  // renamed meanwhile (nothing keeps a user from that outside Windows): it is
  // then found by its name and identity in the folders beside that folder.
  void Discard();
  const std::string& GetPath() const { return Path; }
  const std::string& GetShownPath() const { return Shown; }

private:
  void* Handle = nullptr;
  int64_t Position = 0;
  std::string Path, Shown;
  TFileIdentity Created;  // of a file this object created
};

// Fault injection for the tests of the save roads: gate sees each write of a
// disk file (the name of the file the user knows, its bytes) before it is made
// and fails it, as a full disk does, by answering false. Empty: no write fails.
void SetWriteGate(std::function<bool(const std::string& path, size_t bytes)> gate);
// The same for a disk that fills as a disk does: gate also sees where the write
// goes in the file, so that it can refuse only the writes that would take more
// room than there is (the rewrite of a header takes none).
void SetPlacedWriteGate(std::function<bool(const std::string& path, int64_t position, size_t bytes)> gate);

// The system's text for a Win32 error code, in UTF-8, without the final stop.
std::string SystemErrorText(unsigned long error);
// Raises EDiskError "<what> "<path>": <the system's text of the last error>."
[[noreturn]] void FailOnFile(const std::string& what, const std::string& path);

std::string DiskFileExtension(const std::string& path);  // lower case, with the dot
bool DiskFileExists(const std::string& path);
