// A file the program reads, and what another program has done to it since:
// told by its size and last write. Held, it is open without write sharing,
// so that no Windows program can write it while it is read (others may still
// read, rename or delete it); watched by its name alone, nothing of it stays
// open.
#pragma once
#include <cstdint>
#include <string>

#include "engine/disk/FileIdentity.h"

class TFileWatch {
public:
  enum class TChange { None, Changed, Cut };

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

  bool IsActive() const { return Active; }
  const std::string& GetPath() const { return Path; }
  // What became of the file since the watch began: through the handle while
  // it is held (the file read, whatever its name now), otherwise the file at
  // its name, where a file that is gone is no change (nothing of it was read
  // since, and nobody's work is at the name).
  TChange Look() const;
  // Whether the file at the name is still the one held, as it was.
  bool NameStillHolds() const;
  // Goes on watching by the name alone, from the stamp taken at the start.
  void Unhold();
  void Stop();

private:
  TChange Compare(const TFileStamp& now) const;

  void* Handle = nullptr;
  std::string Path;
  TFileStamp Taken;
  TFileIdentity Identity;
  bool Active = false;
};
