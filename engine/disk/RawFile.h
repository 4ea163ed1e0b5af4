// A plain file for the engine's own formats: the floor's file (wide API,
// 64-bit positions), with its errors raised as EAudioError naming the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class TDiskFile;
class TOutputFile;

class TRawFile {
public:
  // Replace: a new file written beside path, put in its place by Commit; a
  // file dropped without Commit leaves path as it was.
  enum class TMode { Read, Create, Replace };
  // Failures name shownPath when one is given (see TDiskFile).
  TRawFile(const std::string& path, TMode mode, const std::string& shownPath = {});
  ~TRawFile();
  TRawFile(const TRawFile&) = delete;
  TRawFile& operator=(const TRawFile&) = delete;

  size_t ReadSome(void* data, size_t bytes);  // may return less at the end
  void ReadExact(void* data, size_t bytes);
  void Write(const void* data, size_t bytes);
  void Seek(uint64_t position);
  void Truncate();  // at the current position
  uint64_t GetPosition() const;
  uint64_t GetSize() const;
  void Close();
  // Closes and deletes the file this object created (see TDiskFile::Discard).
  void Discard();
  // Of a file opened to Replace: puts it in its target's place.
  void Commit();
  const std::string& GetPath() const;

private:
  std::unique_ptr<TOutputFile> Output;
  std::unique_ptr<TDiskFile> Own;
  TDiskFile* File = nullptr;
};
