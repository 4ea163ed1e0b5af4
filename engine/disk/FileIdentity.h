// What tells a file whatever its name (its volume and index), and what tells
// that it was written (its size and last write).
#pragma once
#include <cstdint>
#include <string>

// Taken while the file has the name it was opened by: under Wine, a file
// another handle renamed can no longer describe itself through this one.
struct TFileIdentity {
  uint64_t Volume = 0, Index = 0;
  bool Known = false;
  bool operator==(const TFileIdentity&) const = default;
};

TFileIdentity IdentityOfHandle(void* handle);
// Unknown when nothing is at path.
TFileIdentity IdentityAtPath(const std::string& path);
// The name of the file open as handle, of identity id, on disk now:
// knownPath while that is still the file, else the name the system gives it
// or one beside knownPath that it has (a file renamed in its folder), else
// knownPath.
std::string FileNameNow(void* handle, const TFileIdentity& id, const std::string& knownPath);

// A file's size and last write: another program that wrote it changed one.
struct TFileStamp {
  uint64_t Size = 0, Written = 0;
  bool operator==(const TFileStamp&) const = default;
};
// False when the system cannot describe the file any more.
bool StampOfHandle(void* handle, TFileStamp& stamp);
// Whether the file open as handle may have been written since taken: its
// stamp now (now) differs, or the system cannot tell it any more (a file it
// cannot describe may be any file). A reason to look at its bytes, never a
// change by itself: a backup or sync tool sets the time alone, a copy of the
// same bytes writes nothing new.
bool StampMoved(void* handle, const TFileStamp& taken, TFileStamp& now);
// False when nothing but a folder is at path.
bool StampAtPath(const std::string& path, TFileStamp& stamp);
