// A plain file for the engine's own formats: the format layer's file (wide
// API, 64-bit positions), with its errors raised as EAudioError naming the file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class TCodecFile;

class TRawFile {
 public:
  enum class TMode { Read, Create };
  // Failures name shownPath when one is given (see TCodecFile).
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
  // Closes and deletes the file this object created (see TCodecFile::Discard).
  void Discard();
  const std::string& GetPath() const;

 private:
  std::unique_ptr<TCodecFile> File;
};

// The calling thread's last Win32 error as text.
std::string LastSystemErrorText();
// Replaces target by source, also when target exists, unless it is read-only.
void ReplaceFile(const std::string& source, const std::string& target);
// Raises when target exists and is read-only.
void RefuseReadOnly(const std::string& target);
// A name for a temporary file in the folder of path.
std::string TemporaryNameBeside(const std::string& path);
// Whether fileName (without a folder) is one that TemporaryNameBeside gives, in
// any process, for a file called name; letters in either case.
bool IsTemporaryNameOf(const std::string& fileName, const std::string& name);
