#include "engine/codecs/MpegFrameHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/disk/DiskFile.h"

bool ReadMpegFrameHeader(const uint8_t* data, size_t size, TMpegFrameHeader& h) {
  if (size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) return false;
  static const int kRates[3] = {44100, 48000, 32000};
  static const int kKbps[2][3][16] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  const int version = (data[1] >> 3) & 3, layer = 4 - ((data[1] >> 1) & 3);
  const int rateIndex = (data[2] >> 2) & 3, kbpsIndex = data[2] >> 4;
  if (version == 1 || layer == 4 || rateIndex == 3 || kbpsIndex == 15) return false;
  h = TMpegFrameHeader();
  h.Mpeg1 = version == 3;
  h.Layer = layer;
  h.Rate = kRates[rateIndex] >> (h.Mpeg1 ? 0 : version == 2 ? 1 : 2);
  h.Kbps = kKbps[h.Mpeg1 ? 0 : 1][layer - 1][kbpsIndex];
  h.Channels = (data[3] >> 6) == 3 ? 1 : 2;
  h.Samples = layer == 1 ? 384 : layer == 2 || h.Mpeg1 ? 1152 : 576;
  h.Padding = ((data[2] >> 1) & 1) * (layer == 1 ? 4 : 1);
  h.Crc = !(data[1] & 1);
  h.SideInfo = layer != 3 ? 0 : h.Mpeg1 ? (h.Channels == 1 ? 17 : 32) : (h.Channels == 1 ? 9 : 17);
  if (h.Kbps > 0)
    h.Bytes = layer == 1 ? 12000 * h.Kbps / h.Rate * 4 + h.Padding
                         : 144000 * h.Kbps / (h.Rate << (layer == 3 && !h.Mpeg1 ? 1 : 0)) + h.Padding;
  return true;
}

int MpegFrameBytes(const uint8_t* data, int size) {
  TMpegFrameHeader h;
  return size >= 4 && ReadMpegFrameHeader(data, size_t(size), h) ? h.Bytes : 0;
}

bool MpegCutFrameIsNoise(const uint8_t* data, int size) {
  const int bytes = MpegFrameBytes(data, size);
  return bytes > 0 && size < bytes && ((data[1] >> 1) & 3) != 1;  // 1: Layer III
}

namespace {

int64_t Big32(const uint8_t* p) { return int64_t(p[0]) << 24 | int64_t(p[1]) << 16 | int64_t(p[2]) << 8 | p[3]; }

}  // namespace

int64_t TMpegStreamHeader::AudioSamples() const {
  if (Frames < 0) return -1;
  const int64_t skip = Delay >= 0 ? Delay + kMpegDecoderDelay : 0;
  const int64_t pad = Delay >= 0 ? std::max(0, Padding - kMpegDecoderDelay) : 0;
  return std::max<int64_t>(0, Frames * Samples - skip - pad);
}

TMpegStreamHeader ReadMpegStreamHeader(const uint8_t* data, size_t size) {
  TMpegStreamHeader s;
  TMpegFrameHeader h;
  if (!ReadMpegFrameHeader(data, size, h)) return s;
  s.Samples = h.Samples;
  const size_t tagAt = h.SideInfoEnd();
  if (tagAt + 8 <= size && (std::memcmp(data + tagAt, "Xing", 4) == 0 || std::memcmp(data + tagAt, "Info", 4) == 0)) {
    s.Present = true;
    s.Variable = data[tagAt] == 'X';
    s.FrameBytes = h.Bytes;
    size_t at = tagAt + 8;
    const unsigned flags = data[tagAt + 7];
    if ((flags & 1) && at + 4 <= size) s.Frames = Big32(data + at), at += 4;
    if ((flags & 2) && at + 4 <= size) s.Bytes = Big32(data + at), at += 4;
    if (flags & 4) at += 100;  // the table of contents
    if (flags & 8) at += 4;    // the quality
    if (at + 24 <= size && (std::memcmp(data + at, "LAME", 4) == 0 || std::memcmp(data + at, "Lavc", 4) == 0 ||
                            std::memcmp(data + at, "Lavf", 4) == 0)) {
      s.Delay = data[at + 21] << 4 | data[at + 22] >> 4;
      s.Padding = (data[at + 22] & 0x0F) << 8 | data[at + 23];
    }
  } else if (36 + 18 <= size && std::memcmp(data + 36, "VBRI", 4) == 0) {
    s.Present = true;
    s.Variable = true;
    s.FrameBytes = h.Bytes;
    s.Bytes = Big32(data + 36 + 10);
    s.Frames = Big32(data + 36 + 14);
  }
  return s;
}

TMpegStreamHeader ReadMpegStreamHeader(TDiskFile& file, int64_t at) {
  uint8_t frame[2881];  // the largest frame
  file.Seek(at);
  return ReadMpegStreamHeader(frame, file.Read(frame, sizeof frame));
}

std::vector<int64_t> MpegFramesLost(const std::vector<TMpegPacketPlace>& packets, const TMpegStreamHeader& header,
                                    const TMpegFrameHeader& first) {
  std::vector<int64_t> lost(packets.size(), 0);
  if (packets.size() < 2) return lost;
  // A constant bit rate where the header says so, or where every frame has
  // the first one's.
  const bool constant =
      header.Present ? !header.Variable
                     : std::all_of(packets.begin(), packets.end(),
                                   [&](const TMpegPacketPlace& p) { return p.Kbps < 0 || p.Kbps == first.Kbps; });
  int64_t sizes = 0;
  for (const TMpegPacketPlace& p : packets) sizes += p.Size;
  // The bytes a frame takes, on average.
  double frameBytes = 0;
  if (constant && first.Kbps > 0)
    frameBytes = first.Layer == 1 ? 48000.0 * first.Kbps / first.Rate
                                  : 125.0 * first.Samples * first.Kbps / first.Rate;
  else if (header.Bytes > 0 && header.Frames > 0)
    frameBytes = double(header.Bytes - header.FrameBytes) / double(header.Frames);
  else
    frameBytes = double(sizes) / double(packets.size());
  if (frameBytes <= 0) return lost;
  int64_t guessed = 0;
  for (size_t i = 1; i < packets.size(); ++i) {
    // The reader gives what follows a damaged frame up to the next one it
    // finds as part of that frame's packet, or leaves it out.
    const TMpegPacketPlace& before = packets[i - 1];
    const int64_t frame = before.Bytes > 0 ? before.Bytes : 0;
    const int64_t gap = packets[i].Pos - before.Pos - frame;
    // Bytes that fill less than half a frame hold none.
    if (gap * 2 < int64_t(frameBytes)) continue;
    lost[i] = std::llround(double(gap) / frameBytes) - (frame > 0 ? 0 : 1);
    guessed += std::max<int64_t>(0, lost[i]);
    lost[i] = std::max<int64_t>(0, lost[i]);
  }
  // The frames the header counts that are not there bound what was lost;
  // of varying frames they also say it exactly, shared as the bytes are.
  if (guessed == 0 || header.Frames < 0) return lost;
  const int64_t missing = std::max<int64_t>(0, header.Frames - int64_t(packets.size()));
  const int64_t total = constant ? std::min(guessed, missing) : missing;
  if (total == guessed) return lost;
  int64_t given = 0, seen = 0;
  for (size_t i = 1; i < packets.size(); ++i) {
    if (lost[i] == 0) continue;
    seen += lost[i];
    const int64_t upTo = total * seen / guessed;
    lost[i] = upTo - given;
    given = upTo;
  }
  return lost;
}
