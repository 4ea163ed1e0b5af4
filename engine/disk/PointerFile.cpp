/*
 * Reads and writes share one file pointer, and Position remembers where it stands, so that SeekTo
 * calls the system only when the offset differs. Position is made unknown before a call that moves
 * the pointer and set again once that succeeded, so after a failure the next call seeks. Code that
 * moves the pointer of Handle by itself would make Position wrong.
 */
#include "engine/disk/PointerFile.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/disk/ContentHash.h"
#include "engine/disk/DiskFile.h"
#include "engine/disk/EngineError.h"

void TPointerFile::Fail(const char* action, const char* hint) const {
  // Read before the strings are built, which could change the last error.
  const DWORD error = GetLastError();
  EAudioError e(std::string(action) + " \"" + Path + "\"" + hint + ": " + SystemErrorText(error));
  e.SystemError = error;
  throw e;
}

void TPointerFile::SeekTo(uint64_t offset, const char* action, const char* hint) {
  if (Position == offset) return;
  LARGE_INTEGER to;
  to.QuadPart = int64_t(offset);
  Position = kUnknownPosition;
  if (!SetFilePointerEx(Handle, to, nullptr, FILE_BEGIN)) Fail(action, hint);
  Position = offset;
}

void TPointerFile::ReadAt(uint64_t offset, void* data, size_t bytes, const char* action) {
  SeekTo(offset, action, "");
  Position = kUnknownPosition;  // until the whole of it is read
  DWORD got = 0;
  if (!ReadFile(Handle, data, DWORD(bytes), &got, nullptr) || got != bytes) Fail(action, "");
  Position = offset + bytes;
}

size_t TPointerFile::ReadUpTo(uint64_t offset, void* data, size_t bytes, const char* action) {
  SeekTo(offset, action, "");
  Position = kUnknownPosition;
  DWORD got = 0;
  if (!ReadFile(Handle, data, DWORD(bytes), &got, nullptr)) Fail(action, "");
  // Moves on by what came, not by what was asked: the end of the file gives fewer bytes, or 0,
  // without an error.
  Position = offset + got;
  return got;
}

void TPointerFile::WriteAt(uint64_t offset, const void* data, size_t bytes, const char* action, const char* hint) {
  SeekTo(offset, action, hint);
  Position = kUnknownPosition;
  DWORD written = 0;
  if (!WriteFile(Handle, data, DWORD(bytes), &written, nullptr) || written != bytes) Fail(action, hint);
  Position = offset + bytes;
}

bool TPointerFile::Truncate(uint64_t size) {
  LARGE_INTEGER to;
  to.QuadPart = int64_t(size);
  Position = kUnknownPosition;
  if (!SetFilePointerEx(Handle, to, nullptr, FILE_BEGIN)) return false;
  // Right even if the cut below fails, since the pointer has already moved.
  Position = size;
  return SetEndOfFile(Handle) != 0;
}

bool TPointerFile::SumOf(uint64_t from, uint64_t to, uint64_t& sum, const char* action) {
  // The length counts: a run that ends earlier differs.
  uint64_t pair[2] = {to - from, 0};
  std::vector<uint8_t> buf(size_t(std::min<uint64_t>(to - from, uint64_t(1) << 20)));
  for (uint64_t at = from; at < to;) {
    const size_t n = size_t(std::min<uint64_t>(to - at, buf.size()));
    if (ReadUpTo(at, buf.data(), n, action) != n) return false;
    pair[1] = ContentHash(buf.data(), n);
    // Each round hashes the result so far with the block's hash, so the order of blocks counts:
    // 2.5 MB takes three rounds. Another block size would give other sums for long runs.
    pair[0] = ContentHash(pair, sizeof pair);
    at += n;
  }
  sum = pair[0];
  return true;
}
