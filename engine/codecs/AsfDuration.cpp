/*
 * Finds fixed fields in an ASF header by walking its objects, and reads or patches them in place.
 * FindFileProperties hands the reader and writer of the duration both a copy of the object and its
 * file offset, which the writer needs to put the changed bytes back. The data extent is found
 * apart from that, from the header's own size.
 */
#include "engine/codecs/AsfDuration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/codecs/AsfGuids.h"
#include "engine/codecs/CodecError.h"
#include "engine/disk/ByteOrder.h"
#include "engine/disk/DiskFile.h"

namespace {

// Within the file properties object: the durations, the preroll (ms) and the flags.
constexpr int64_t kPlayDurationAt = 64, kSendDurationAt = 72, kPrerollAt = 80, kFlagsAt = 88, kObjectSize = 104;
constexpr uint32_t kBroadcast = 1;

// The file properties object of the header, whole, and where it starts; false
// when the file has none.
bool FindFileProperties(TDiskFile& file, int64_t& at, unsigned char (&object)[kObjectSize]) {
  const int64_t size = file.GetSize();
  unsigned char head[30];
  file.Seek(0);
  if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head, asf::kHeaderGuid, 16) != 0) return false;
  // The smaller of the declared size and the file's bounds the walk, so a damaged size cannot lead
  // it past the end.
  const int64_t end = int64_t(std::min<uint64_t>(GetLE64(head + 16), uint64_t(size)));
  for (at = sizeof head; at + 24 <= end;) {
    unsigned char object24[24];
    file.Seek(at);
    if (file.Read(object24, 24) != 24) return false;
    const uint64_t n = GetLE64(object24 + 16);
    // A size under 24 would not even cover the object's own header, and zero would keep the loop
    // in place forever.
    if (n < 24 || n > uint64_t(end - at)) return false;
    if (std::memcmp(object24, asf::kFilePropertiesGuid, 16) == 0) {
      if (n < uint64_t(kObjectSize)) return false;
      file.Seek(at);
      return file.Read(object, kObjectSize) == kObjectSize;
    }
    at += int64_t(n);
  }
  return false;
}

}  // namespace

bool ReadAsfDuration(TDiskFile& file, int64_t& duration) {
  int64_t at = 0;
  unsigned char p[kObjectSize];
  if (!FindFileProperties(file, at, p)) return false;
  const uint32_t flags = GetLE32(p + kFlagsAt);
  if (flags & kBroadcast) return false;  // the durations are not filled in
  // The preroll is in ms, the duration in 100 ns: play 130000000 with a preroll of 3000 leaves
  // 100000000, ten seconds.
  const uint64_t play = GetLE64(p + kPlayDurationAt), preroll = GetLE64(p + kPrerollAt) * 10000;
  if (play < preroll || play - preroll > uint64_t(INT64_MAX)) return false;
  duration = int64_t(play - preroll);
  return true;
}

void WriteAsfDuration(TDiskFile& file, int64_t duration) {
  int64_t at = 0;
  unsigned char p[kObjectSize];
  if (!FindFileProperties(file, at, p))
    throw EDiskError("The WMA file \"" + file.GetPath() + "\" has no header to keep its length in.");
  SetLE64(p + kPlayDurationAt, uint64_t(duration) + GetLE64(p + kPrerollAt) * 10000);
  SetLE64(p + kSendDurationAt, uint64_t(duration));
  // The two durations adjoin, at 64 and 72, so one write of 16 bytes covers both.
  file.Seek(at + kPlayDurationAt);
  file.Write(p + kPlayDurationAt, 16);
}

bool ReadAsfDataExtent(TDiskFile& file, uint64_t& declared, uint64_t& present) {
  const int64_t size = file.GetSize();
  unsigned char head[24];
  file.Seek(0);
  if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head, asf::kHeaderGuid, 16) != 0) return false;
  // The header starts at 0, so its size is also the offset of the object after it.
  const uint64_t at = GetLE64(head + 16);
  if (at >= uint64_t(size)) return false;
  file.Seek(int64_t(at));
  // The object's own 50 bytes are part of what it declares; a size smaller than
  // those (a live stream's) declares nothing.
  if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head, asf::kDataGuid, 16) != 0) return false;
  declared = GetLE64(head + 16);
  if (declared < 50) return false;
  present = std::min(declared, uint64_t(size) - at);
  return true;
}

// One frame at 44100 gives 226.76, so 227; FramesOfAsfDuration turns that back into 1.
int64_t AsfDurationOfFrames(int64_t frames, int rate) { return std::llround(double(frames) * 1e7 / rate); }

int64_t FramesOfAsfDuration(int64_t duration, int rate) { return std::llround(double(duration) * rate / 1e7); }
