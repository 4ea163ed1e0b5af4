// A file handle used through its file pointer rather than with offsets: under
// Wine an offset read or write also signals the file to the server, a round
// trip that costs more than the copy of a block. It remembers where the
// pointer is, so that reads or writes that follow each other never seek.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TPointerFile {
public:
  void* Handle = nullptr;
  std::string Path;
  // Each raises EAudioError "<action> "<path>"<hint>: <reason>" when the
  // system refuses, and then forgets where the pointer is.
  void ReadAt(uint64_t offset, void* data, size_t bytes, const char* action);
  // The same, but a file that ends before gives fewer: how many it gave.
  size_t ReadUpTo(uint64_t offset, void* data, size_t bytes, const char* action);
  void WriteAt(uint64_t offset, const void* data, size_t bytes, const char* action, const char* hint = "");
  // Cuts the file to size bytes; false when the system refuses.
  bool Truncate(uint64_t size);
  // The fingerprint of bytes [from, to), read a megabyte at a time (raises
  // as ReadUpTo does); false when the file ends before to.
  bool SumOf(uint64_t from, uint64_t to, uint64_t& sum, const char* action);

private:
  void SeekTo(uint64_t offset, const char* action, const char* hint);
  [[noreturn]] void Fail(const char* action, const char* hint) const;
  static constexpr uint64_t kUnknownPosition = ~uint64_t(0);
  uint64_t Position = kUnknownPosition;
};
