// The audio file a document was opened from, kept open so that its
// samples are read from there instead of being copied to a working file at
// open. Nobody may write to it while it is held (others may still read,
// rename or delete it). A change may get through all the same: a program
// that ignores the sharing, another system writing a shared drive. It is
// noticed before the changed bytes are used, by a fingerprint of each piece
// of the held bytes (kPieceFrames frames), taken as the open reads it and
// compared at every later read, and of the bytes around them (the file's
// header and tags); a moved size or last write is the reason to compare them
// all. A file whose bytes are all as they were did not change; one whose held
// bytes are, with other bytes around them, changed only there (its tags), and
// stays held. Otherwise what is still as it was is copied to a working file
// and the file is let go; the pieces that differ or are gone are lost, and a
// read of them raises. Before the program puts another file in its place, and
// once no document names it, the held part is copied the same way.
//
// The fingerprints take 9 bytes a piece (17 once the file is let go): for an
// hour of audio at 44.1 kHz (155,040 pieces) 1.4 MB, 2.6 MB let go.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/disk/FileIdentity.h"
#include "engine/disk/HeldFile.h"
#include "engine/disk/PointerFile.h"
#include "engine/store/BlockStore.h"
#include "engine/store/FileChange.h"

class TWorkingFile;

// A reader of a held file with a handle and a file pointer of its own, for a
// thread that reads a run of the file beside others.
class TSourceReader {
public:
  ~TSourceReader();
  TSourceReader(const TSourceReader&) = delete;
  TSourceReader& operator=(const TSourceReader&) = delete;
  // Exactly bytes from offset; raises EAudioError when they cannot be read.
  void Read(uint64_t offset, void* data, size_t bytes);

private:
  friend class TSourceFile;
  TSourceReader() = default;
  TPointerFile File;
};

class TSourceFile : public TBlockStore, public THeldFile, public std::enable_shared_from_this<TSourceFile> {
public:
  // The frames of a piece whose fingerprint is taken: the least a change of
  // the file costs (23 ms at 44.1 kHz). A block holds 64.
  static constexpr int kPieceFrames = 1024;

  // Holds bytes [first, first + bytes) of the file at path, frames of
  // frameBytes each; a copy, when it must be made, goes to a working file in
  // workingFolder. nullptr when the file cannot be held: it is open for
  // writing elsewhere, on a drive that may go away (removable, network,
  // optical), or shorter than that.
  static std::shared_ptr<TSourceFile> Open(const std::string& path, uint64_t first, uint64_t bytes, int frameBytes,
                                           const std::string& workingFolder);
  ~TSourceFile() override;

  // While the open reads the file: takes the fingerprints of the pieces
  // in [offset, offset + bytes), read as data; offset starts a piece, and
  // only the last piece of the file may be cut by the end. Any thread.
  void Remember(uint64_t offset, const void* data, size_t bytes);
  // The open has read and remembered every piece: from now on each read is
  // checked. Raises when the file is not what was read of it.
  void Seal();

  void Read(uint64_t offset, void* data, size_t bytes) const override;
  void LetGo() override;
  // nullptr when the system cannot make one or the file was let go.
  std::unique_ptr<TSourceReader> OpenReader() const;

  // The name it was held by, and the one it has on disk now: a file renamed
  // while held is found by its identity beside where it was.
  const std::string& GetPath() const { return Path; }
  std::string GetCurrentPath() const;
  // Whether it is held, and is the file at path now.
  bool IsFileAt(const std::string& path) const;
  // The held bytes: [first, first + bytes) of the file as it was opened.
  uint64_t GetFirst() const { return First; }
  uint64_t GetBytes() const { return Bytes; }
  TFileCameIn GetHow() const { return How; }
  void SetHow(TFileCameIn how) { How = how; }
  // The documents that name it as their own file; a document's save lets go
  // only of files no other document names.
  void AddNamer() const { ++Namers; }
  void RemoveNamer() const { --Namers; }
  int GetNamers() const { return Namers; }
  // Let go because another file took its place or no document names it any
  // more: a change found as it was let go only matters for what was lost.
  void SetSuperseded() const;
  bool IsSuperseded() const;
  // 0 while the file holds what it held at the open; once a change is
  // noticed, the count NoticeChanges gave then (it grows again when more of
  // the file is found lost later).
  uint64_t GetChangeId() const;
  // Whether the change noticed cut the file short of the bytes held, and
  // whether any bytes it still has there differ from those held.
  bool WasCut() const;
  bool Differs() const;
  // Whether the bytes around the held ones changed (its tags), while these
  // are where and what they were.
  bool ChangedAround() const;
  // The runs [begin, end) of [offset, offset + bytes) that the file no
  // longer holds as they were, in order: whole pieces (within the range).
  std::vector<std::pair<uint64_t, uint64_t>> LostIn(uint64_t offset, uint64_t bytes) const;

  // Compares the size and last write of every file held with those it had at
  // its open, and takes in the change of each that differs. Returns how many
  // changes were noticed in the process so far (a change noticed by a read
  // counts too): while it stays the same, nothing held changed.
  static uint64_t NoticeChanges();

private:
  TSourceFile() = default;
  size_t PieceOf(uint64_t offset) const { return size_t((offset - First) / PieceBytes); }
  uint64_t PieceBegin(size_t s) const { return First + uint64_t(s) * PieceBytes; }
  uint64_t PieceSize(size_t s) const;
  // Reads [offset, offset + bytes) through the handle as whole pieces and
  // compares their fingerprints; false when the file no longer gives them.
  bool ReadChecked(uint64_t offset, void* data, size_t bytes) const;
  // Reads every piece not yet lost, a run of them at a time, and marks those
  // that differ or are gone; calls keep (when given) with each run of pieces
  // [from, to) that holds, and its bytes. Whether it marked any.
  bool MarkLost(const char* action,
                const std::function<void(size_t from, size_t to, const uint8_t* bytes)>& keep = nullptr) const;
  // The fingerprint of the bytes around the held ones, as they are now.
  bool AroundNow(uint64_t& sum) const;
  // With Mutex held, once the stamp moved: compares the bytes. Whether the
  // held ones are all as they were; around says whether those around them
  // are too, and Opened becomes the stamp now when nothing held changed.
  bool StillHeld(bool& around) const;
  // With Mutex held: finds what of the file is still as it was, copies that
  // to a working file and lets the file go. Strict: a copy that cannot be
  // made raises (and the file stays held); otherwise the file stays held
  // without one, and each read goes on being checked.
  void TakeChange(bool strict) const;
  [[noreturn]] void FailLost() const;
  void NoticeChange() const;

  mutable std::mutex Mutex;
  mutable TPointerFile File;  // its handle until let go
  std::string Path, WorkingFolder;
  mutable std::string Shown;  // its name on disk when it was let go
  TFileIdentity Identity;     // of the file held
  uint64_t First = 0, Bytes = 0, PieceBytes = 0;
  TFileCameIn How = TFileCameIn::Opened;
  mutable std::atomic<int> Namers{0};
  mutable bool Superseded = false;
  mutable TFileStamp Opened;       // or as it was last found with the bytes held
  mutable uint64_t AroundSum = 0;  // of the bytes before and after the held ones
  bool Sealed = false;
  std::vector<uint64_t> Sums;                  // fingerprint of each piece
  mutable std::vector<uint8_t> Lost;           // of each piece
  mutable std::vector<uint8_t> Scratch;        // whole pieces of a read
  mutable std::shared_ptr<TWorkingFile> Copy;  // after letting go: what was kept,
  mutable std::vector<uint64_t> CopyAt;        // each piece where it lies there
  mutable uint64_t ChangeId = 0;
  mutable bool Cut = false, Different = false, Around = false;
};
