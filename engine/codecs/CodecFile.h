// A file opened through the wide API (so non-ASCII names work), with 64-bit
// positions; failures raise ECodecError naming the file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class TCodecFile {
 public:
  enum class TMode { Read, ReadWrite, Create };
  // Failures name shownPath when one is given: the file the user knows of, for
  // a file written under a temporary name in its place.
  TCodecFile(const std::string& path, TMode mode, const std::string& shownPath = {});
  ~TCodecFile();
  TCodecFile(const TCodecFile&) = delete;
  TCodecFile& operator=(const TCodecFile&) = delete;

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
  bool Created = false;
  unsigned long Identity[3] = {};  // volume and index of a created file
};

// The most that the temporary file a writer writes first, beside the file it
// is for, adds to that file's name (here and in TemporaryNameBeside): names of
// files to be written leave this room within the system's limits.
constexpr size_t kTemporaryNameRoom = 16;

// A new file written under a temporary name beside its target; Commit puts it
// in the target's place, and without Commit the target stays as it was.
class TCodecOutputFile {
 public:
  explicit TCodecOutputFile(const std::string& target);
  ~TCodecOutputFile();
  TCodecFile& File() { return *Temp; }
  const std::string& GetTemporaryPath() const { return TempPath; }
  void Commit();

 private:
  std::string Target, TempPath;
  TCodecFile* Temp = nullptr;
  bool Committed = false;
};

// A file that stays open for reading after it was opened: a document's audio
// is read from there instead of being copied. Before a file is put in such a
// file's place, each holder of it lets go of it, so that what it holds
// survives the write.
class THeldFile {
 public:
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;
  // Stops reading from the file; raises when it cannot, and then holds on.
  virtual void LetGo() = 0;

 protected:
  THeldFile() = default;
  virtual ~THeldFile() = default;
  // Starts or stops being asked to let go of the file open as handle. The
  // most derived destructor stops first, before anything LetGo uses goes.
  void Hold(void* handle);
  void Unhold();
};

// Asks every holder of the file at path to let go of it; raises what a holder
// raised. A missing file has no holders.
void LetGoOfFile(const std::string& path);

// Puts source in target's place, also when target exists; holders of target
// let go of it first. A read-only target is refused.
void ReplaceCodecFile(const std::string& source, const std::string& target);
// Raises when a file exists at target and is read-only: nothing may be put in
// its place.
void RefuseReadOnlyTarget(const std::string& target);
// Fault injection for the tests of the save roads: gate sees each write of this
// layer (the name of the file the user knows, its bytes) before it is made and
// fails it, as a full disk does, by answering false. Empty: no write fails.
void SetWriteGate(std::function<bool(const std::string& path, size_t bytes)> gate);
// The same for a disk that fills as a disk does: gate also sees where the write
// goes in the file, so that it can refuse only the writes that would take more
// room than there is (the rewrite of a header takes none).
void SetPlacedWriteGate(std::function<bool(const std::string& path, int64_t position, size_t bytes)> gate);

// The system's text for a Win32 error code, in UTF-8, without the final stop.
std::string SystemErrorText(unsigned long error);

std::string CodecFileExtension(const std::string& path);  // lower case, with the dot
bool CodecFileExists(const std::string& path);
