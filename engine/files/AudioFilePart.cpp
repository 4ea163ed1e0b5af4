#include "engine/files/AudioFilePart.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "engine/codecs/tags/CodecTagWriter.h"
#include "engine/disk/ContentHash.h"
#include "engine/disk/DiskFile.h"
#include "engine/disk/EngineError.h"
#include "engine/disk/HeldFile.h"
#include "engine/disk/PointerFile.h"
#include "engine/disk/RawFile.h"
#include "engine/files/RiffWalk.h"

namespace {

bool IsAiff(const std::string& ext) { return ext == ".aif" || ext == ".aiff" || ext == ".aifc"; }

// The chunks taggers write: ID3 (either case) and the text and comment chunks.
bool IsTagChunk(const TRiffChunk& c) {
  return c.Is("ID3 ") || c.Is("id3 ") || c.Is("NAME") || c.Is("AUTH") || c.Is("(c) ") || c.Is("ANNO") || c.Is("COMT");
}

void Fold(uint64_t& sum, uint64_t a, uint64_t b) {
  const uint64_t three[3] = {sum, a, b};
  sum = ContentHash(three, sizeof three);
}

bool AiffAudioPart(const std::string& path, TFileWatch::TPart& part) {
  TRawFile file(path, TRawFile::TMode::Read);
  TRiffWalk walk = TRiffWalk::OfAiff(file);
  if (!walk.IsKnownForm()) return false;
  void* handle = OpenSharingAll(path);
  if (!handle) return false;
  TPointerFile bytes;
  bytes.Handle = handle;
  bytes.Path = path;
  const uint64_t size = walk.GetSize();
  bool read = true;
  part = {};
  part.Printed = true;
  part.Bytes = 0;
  uint32_t form = 0;
  file.Seek(8);
  file.ReadExact(&form, 4);  // AIFF or AIFC
  Fold(part.Sum, form, 0);
  TRiffChunk c;
  try {
    while (read && walk.Next(c)) {
      // A body the file cuts short is what there is of it, and its size
      // said: a cut file differs.
      const uint64_t end = std::min<uint64_t>(c.Body() + c.Size, size);
      uint64_t sum = 0;
      read = bytes.SumOf(c.Body(), end, sum, "Cannot read");
      uint32_t id = 0;
      std::memcpy(&id, c.Id, 4);
      if (IsTagChunk(c)) {
        Fold(part.Rest, id, sum);
        continue;
      }
      // The FORM's size moves with every tag grown or added; what it says of
      // the decoder's chunks is whether they lie inside it.
      Fold(part.Sum, id, uint64_t(c.Size));
      Fold(part.Sum, sum, c.Body() + c.Size <= walk.GetRiffEnd());
      part.Bytes += end - c.Body();
    }
    // Bytes after the last whole chunk header: where a decoder would look
    // for one more.
    if (read && walk.GetPosition() < size) {
      uint64_t sum = 0;
      read = bytes.SumOf(walk.GetPosition(), size, sum, "Cannot read");
      Fold(part.Sum, sum, size - walk.GetPosition());
    }
  } catch (const EAudioError&) {
    read = false;
  }
  CloseHandle(handle);
  return read;
}

}  // namespace

bool DecodedAudioPart(const std::string& path, TFileWatch::TPart& part) {
  if (!IsAiff(DiskFileExtension(path))) return CodedAudioPart(path, part);
  try {
    return AiffAudioPart(path, part);
  } catch (const EAudioError&) {
    return false;
  }
}
