// Files held open for reading while the program goes on using them: a
// document's audio is read from there instead of being copied. A held file is
// open without write sharing, so that no Windows program can write it (others
// may still read, rename or delete it). Before a file is put in such a file's
// place, each holder of it lets go of it, so that what it holds survives the
// write.
#pragma once
#include <functional>
#include <memory>
#include <string>

// The file at path open for reading, with writers barred; nullptr when the
// system refuses (someone has it open for writing, or it is not there).
void* OpenBarringWriters(const std::string& path);
// The file at path open for reading, sharing everything: allowed while
// another program writes it (and shares reading); nullptr when refused.
void* OpenSharingAll(const std::string& path);
// Another handle of the same file, opened the same way; nullptr when refused.
void* ReopenBarringWriters(void* handle);

class THeldFile {
public:
  THeldFile(const THeldFile&) = delete;
  THeldFile& operator=(const THeldFile&) = delete;
  // Stops reading from the file; raises when it cannot, and then holds on.
  virtual void LetGo() = 0;

protected:
  THeldFile() = default;
  virtual ~THeldFile() = default;
  // Starts or stops being on the list of held files as the holder of the file
  // open as handle; self owns this holder, so that a walk over the list keeps
  // it while it looks at it. The most derived destructor stops first, before
  // anything LetGo uses goes.
  void Hold(void* handle, std::weak_ptr<THeldFile> self);
  void Unhold();
};

// Asks every holder of the file at path to let go of it; raises what a holder
// raised. A missing file has no holders.
void LetGoOfFile(const std::string& path);
// Calls look with each holder on the list now, kept alive while it is looked
// at; look may let go of its file.
void ForEachHeldFile(const std::function<void(THeldFile&)>& look);
