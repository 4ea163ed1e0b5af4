// The walk over the chunks of a RIFF file (or of an AIFF file, the same
// chunks with big-endian sizes), chunk after chunk: the one place that knows
// where a chunk's header says its body is and where the next one starts.
#pragma once
#include <cstdint>
#include <cstring>

class TRawFile;

struct TRiffChunk {
  char Id[4] = {};
  uint32_t Size = 0;  // as its header gives it
  uint64_t At = 0;    // of its header
  uint64_t Body() const { return At + 8; }
  bool Is(const char* id) const { return std::memcmp(Id, id, 4) == 0; }
  // Whether the header names it as chunk headers do (letters, digits, blanks,
  // underscores): bytes of audio read as one rarely do.
  bool HasIdText() const;
  // Whether its body, as its header gives it, lies inside a file of size bytes.
  bool FitsIn(uint64_t size) const { return Body() + Size <= size; }
};

// True when id reads as a chunk's identifier: letters, digits, blanks or underscores.
bool IsRiffIdText(const void* id);

class TRiffWalk {
public:
  // The chunks of file from at on, up to size (the file's size).
  TRiffWalk(TRawFile& file, uint64_t size, uint64_t at);
  // The walk over a RIFF/WAVE file, from its first chunk on; one that is no
  // such file has no chunks.
  static TRiffWalk OfWave(TRawFile& file);
  // The walk over an AIFF or AIFF-C file's FORM, from its first chunk on; one
  // that is no such file has no chunks.
  static TRiffWalk OfAiff(TRawFile& file);

  // Reads the header of the next chunk into chunk; false when no whole header
  // lies before the end of the file. The walk goes on after its body and the
  // pad byte after an odd size, or right after its body where the writer left
  // the pad byte out (no chunk header starts after it, one does a byte before).
  bool Next(TRiffChunk& chunk);
  // The chunk just read holds n bytes rather than its size.
  void Resize(const TRiffChunk& chunk, uint32_t n);
  // The next chunk starts at at, as the caller found.
  void JumpTo(uint64_t at);
  // Ends the walk at size, before the end of the file.
  void EndAt(uint64_t size) { Size = size; }
  uint64_t GetPosition() const { return At; }
  uint64_t GetSize() const { return Size; }
  // Whether the file is of the kind the walk was made for (RIFF/WAVE, or AIFF).
  bool IsKnownForm() const { return Wave; }
  // Where the RIFF (or FORM) header's size says the file ends.
  uint64_t GetRiffEnd() const { return RiffEnd; }

private:
  TRawFile& File;
  uint64_t Size = 0, At = 0, RiffEnd = 0;
  bool PadMayBeMissing = false;
  bool Wave = true;  // of the kind asked
  bool BigEndian = false;
};
