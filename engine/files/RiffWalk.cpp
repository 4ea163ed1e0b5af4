/*
 * Steps through the chunks of a RIFF or AIFF file by keeping At on the next header. OfWave and
 * OfAiff check the file's head and set the byte order; Next reads a header and moves At past its
 * body. A caller that knows better corrects At with Resize or JumpTo before the following Next.
 */
#include "engine/files/RiffWalk.h"

#include <cctype>

#include "engine/disk/ByteOrder.h"
#include "engine/disk/RawFile.h"

bool IsRiffIdText(const void* id) {
  const auto* p = static_cast<const uint8_t*>(id);
  for (int i = 0; i < 4; ++i)
    if (!std::isalnum(p[i]) && p[i] != ' ' && p[i] != '_') return false;
  return true;
}

bool TRiffChunk::HasIdText() const { return IsRiffIdText(Id); }

TRiffWalk::TRiffWalk(TRawFile& file, uint64_t size, uint64_t at) : File(file), Size(size), At(at) {}

TRiffWalk TRiffWalk::OfWave(TRawFile& file) {
  TRiffWalk walk(file, file.GetSize(), 12);
  uint8_t head[12];
  file.Seek(0);
  if (file.ReadSome(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    walk.Wave = false;
    // With At at the end, the first Next returns false.
    walk.At = walk.Size;
  }
  walk.RiffEnd = 8 + uint64_t(GetLE32(head + 4));
  return walk;
}

TRiffWalk TRiffWalk::OfAiff(TRawFile& file) {
  TRiffWalk walk(file, file.GetSize(), 12);
  walk.BigEndian = true;
  uint8_t head[12];
  file.Seek(0);
  walk.Wave = file.ReadSome(head, 12) == 12 && std::memcmp(head, "FORM", 4) == 0 &&
              (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
  if (!walk.Wave) {
    walk.At = walk.Size;
    return walk;
  }
  walk.RiffEnd = 8 + uint64_t(GetBE32(head + 4));
  return walk;
}

bool TRiffWalk::Next(TRiffChunk& chunk) {
  if (At + 8 > Size) return false;
  uint8_t head[8];
  File.Seek(At);
  File.ReadExact(head, 8);
  // A 5-byte body at 20 puts the next header at 26, or at 25 without its pad byte. At steps back
  // only when the text at 26 is no identifier and the text at 25 is.
  if (PadMayBeMissing && !IsRiffIdText(head)) {
    uint8_t before[8];
    File.Seek(At - 1);
    File.ReadExact(before, 8);
    if (IsRiffIdText(before)) --At, std::memcpy(head, before, 8);
  }
  std::memcpy(chunk.Id, head, 4);
  chunk.Size = BigEndian ? GetBE32(head + 4) : GetLE32(head + 4);
  chunk.At = At;
  Resize(chunk, chunk.Size);
  return true;
}

void TRiffWalk::Resize(const TRiffChunk& chunk, uint32_t n) {
  At = chunk.Body() + n + (n & 1);
  PadMayBeMissing = n & 1;
}

void TRiffWalk::JumpTo(uint64_t at) {
  At = at;
  PadMayBeMissing = false;
}
