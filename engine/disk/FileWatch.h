// A file the program reads, and what another program has done to it since.
// Held, it is open without write sharing, so that no Windows program can
// write it while it is read (others may still read, rename or delete it);
// watched by its name alone, nothing of it stays open. A moved stamp (size or
// last write) is only a reason to look at the bytes: once the watch has their
// fingerprint, a file whose bytes are what they were did not change, whatever
// its stamp says (a sync tool's touch, the same bytes copied over it).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/disk/FileIdentity.h"

class TFileWatch {
public:
  // Around: the part of the file a reader takes its audio from is where and
  // what it was, and bytes around it changed (tags, as a tagger writes them).
  // Gone: nothing is at its name any more (a watch by name).
  enum class TChange { None, Changed, Cut, Around, Gone };

  TFileWatch() = default;
  ~TFileWatch();
  TFileWatch(TFileWatch&& other) noexcept;
  TFileWatch& operator=(TFileWatch&& other) noexcept;
  TFileWatch(const TFileWatch&) = delete;
  TFileWatch& operator=(const TFileWatch&) = delete;

  // Holds the file at path as it is now. A file that someone has open for
  // writing cannot be held: it is watched through a handle that shares
  // everything instead. An empty watch when the file cannot be opened.
  static TFileWatch Hold(const std::string& path);
  // Watches the file at path by its name.
  static TFileWatch Watch(const std::string& path);

  // Takes the fingerprint of the file's bytes as they are now, of [first,
  // first + bytes) (the part a reader takes its audio from; all of it when it
  // is not known) and of the rest apart. Without one, a moved stamp counts as
  // a change: nothing tells what the bytes were. False, with none taken, when
  // the bytes cannot be read, or when the stamp moved since the watch began
  // (what was read then is not known to be these bytes).
  bool Print(uint64_t first = 0, uint64_t bytes = ~uint64_t(0));
  // A reader's part of a file: its bytes from First on, Bytes long; or, where
  // they do not lie together as the reader takes them (packets in pages whose
  // numbering a tagger rewrites), their fingerprint taken by the finder
  // (Printed: Sum, and Rest of what else the file holds; Bytes its size).
  struct TPart {
    uint64_t First = 0, Bytes = ~uint64_t(0);
    bool Printed = false;
    uint64_t Sum = 0, Rest = 0;
  };
  // The part of the file at path as it is now; false where it has no part
  // apart (all of it is then the part).
  using TPartAt = std::function<bool(const std::string& path, TPart& part)>;
  // As Print, with the part found by partAt, now and at every look: a part
  // that moved (a tag grown in front of a coded file's audio) is as it was
  // while its bytes are.
  bool Print(TPartAt partAt);

  bool IsActive() const { return Active; }
  const std::string& GetPath() const { return Path; }
  // What became of the file since the watch began, or since the last look
  // that found its bytes as they were: through the handle while it is held
  // (the file read, whatever its name now), otherwise the file at its name.
  // A change of the bytes around the part only is said once; the watch goes
  // on from the bytes as they are then.
  TChange Look();
  // Whether the file at the name is still the one held, as it was.
  bool NameStillHolds();
  // Goes on watching by the name alone, from the stamp taken at the start.
  void Unhold();
  void Stop();

private:
  // The fingerprints of the file open as file now, and the part's size; false
  // when it cannot be read.
  bool PrintNow(void* file, uint64_t& bytes, uint64_t& part, uint64_t& rest) const;
  bool PrintPart();

  void* Handle = nullptr;
  std::string Path;
  TFileStamp Taken;
  TFileIdentity Identity;
  bool Active = false;
  bool Printed = false;
  uint64_t First = 0, Bytes = 0;  // the part, as asked
  TPartAt PartAt;
  uint64_t PartSum = 0, RestSum = 0, PartBytes = 0;  // of the bytes printed
};
