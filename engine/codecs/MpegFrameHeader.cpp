#include "engine/codecs/MpegFrameHeader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/disk/ByteOrder.h"
#include "engine/disk/DiskFile.h"

namespace {

// The bit rates a header's index names, in kbit/s: MPEG 1's, then MPEG 2's and
// 2.5's, each by layer; 0 is free format, the last index is reserved.
constexpr int kKbps[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                  {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                 {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

}  // namespace

std::span<const int> MpegLayer3Kbps(bool mpeg1) { return std::span<const int>(kKbps[mpeg1 ? 0 : 1][2]).subspan(1, 14); }

bool ReadMpegFrameHeader(const uint8_t* data, size_t size, TMpegFrameHeader& h) {
  if (size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) return false;
  static const int kRates[3] = {44100, 48000, 32000};
  const int version = (data[1] >> 3) & 3, layer = 4 - ((data[1] >> 1) & 3);
  const int rateIndex = (data[2] >> 2) & 3, kbpsIndex = data[2] >> 4;
  if (version == 1 || layer == 4 || rateIndex == 3 || kbpsIndex == 15) return false;
  h = TMpegFrameHeader();
  h.Mpeg1 = version == 3;
  h.Layer = layer;
  h.Rate = kRates[rateIndex] >> (h.Mpeg1 ? 0 : version == 2 ? 1 : 2);
  h.Kbps = kKbps[h.Mpeg1 ? 0 : 1][layer - 1][kbpsIndex];
  h.Channels = (data[3] >> 6) == 3 ? 1 : 2;
  h.Samples = MpegFrameSamples(layer, h.Rate);
  h.Padding = ((data[2] >> 1) & 1) * (layer == 1 ? 4 : 1);
  h.Crc = !(data[1] & 1);
  h.SideInfo = MpegSideInfoBytes(layer, h.Rate, h.Channels);
  if (h.Kbps > 0) h.Bytes = MpegFrameBytes(layer, h.Rate, h.Kbps) + h.Padding;
  return true;
}

int MpegFrameSamples(int layer, int rate) { return layer == 1 ? 384 : layer == 2 || rate >= 32000 ? 1152 : 576; }

int MpegFrameBytes(int layer, int rate, int kbps) {
  // The frame's bits, in whole slots: of four bytes in Layer I, of one in the others.
  const int slot = layer == 1 ? 4 : 1;
  return 125 * MpegFrameSamples(layer, rate) * kbps / rate / slot * slot;
}

int MpegSideInfoBytes(int layer, int rate, int channels) {
  if (layer != 3) return 0;
  return rate >= 32000 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
}

bool MpegCutFrameIsNoise(const uint8_t* data, int size) {
  // Layer III's is not.
  TMpegFrameHeader h;
  return size >= 4 && ReadMpegFrameHeader(data, size_t(size), h) && h.Bytes > 0 && size < h.Bytes && h.Layer != 3;
}

namespace {

// A table of the bytes that each run of as many frames takes, from the header
// frame's end on.
void ReadRuns(TMpegStreamHeader& s, const uint8_t* data, size_t size) {
  if (size < 8) return;
  const size_t count = GetBE16(data), scale = GetBE16(data + 2), width = GetBE16(data + 4);
  const int64_t frames = GetBE16(data + 6);
  if (width < 1 || width > 4 || frames <= 0 || s.Frames <= 0 || 8 + count * width > size) return;
  int64_t at = s.FrameBytes, before = 0;
  s.Places.emplace_back(at, before);
  for (size_t i = 0; i < count && before < s.Frames; ++i) {
    at += int64_t(GetBE(data + 8 + i * width, width)) * int64_t(scale);
    before = std::min(s.Frames, before + frames);
    s.Places.emplace_back(at, before);
  }
}

// The bytes each of up to eight frames on either side of the place before
// packet i takes, on average; fallback where none gives its size.
double BytesAround(const std::vector<TMpegPacketPlace>& packets, size_t i, double fallback) {
  int64_t bytes = 0, frames = 0;
  for (size_t j = i, left = 8; j-- > 0 && left > 0;)
    if (packets[j].Bytes > 0) bytes += packets[j].Bytes, ++frames, --left;
  for (size_t j = i, left = 8; j < packets.size() && left > 0; ++j)
    if (packets[j].Bytes > 0) bytes += packets[j].Bytes, ++frames, --left;
  return frames > 0 ? double(bytes) / double(frames) : fallback;
}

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
  const auto countsAt = [&](size_t at) {
    return at + 8 <= size && (std::memcmp(data + at, "Xing", 4) == 0 || std::memcmp(data + at, "Info", 4) == 0);
  };
  // A protected frame's counts may also follow its checksum.
  const size_t tagAt = h.Crc && !countsAt(h.StreamHeaderAt()) ? h.SideInfoEnd() : h.StreamHeaderAt();
  if (countsAt(tagAt)) {
    s.Present = true;
    s.Variable = data[tagAt] == 'X';
    s.FrameBytes = h.Bytes;
    s.CountsAt = tagAt;
    size_t at = tagAt + 8;
    const unsigned flags = data[tagAt + 7];
    if ((flags & 1) && at + 4 <= size) s.Frames = GetBE32(data + at), at += 4;
    if ((flags & 2) && at + 4 <= size) s.Bytes = GetBE32(data + at), at += 4;
    if (flags & 4) at += 100;  // the table of contents
    if (flags & 8) at += 4;    // the quality
    if (at + 24 <= size && (std::memcmp(data + at, "LAME", 4) == 0 || std::memcmp(data + at, "Lavc", 4) == 0 ||
                            std::memcmp(data + at, "Lavf", 4) == 0)) {
      s.NoteAt = at;
      s.Delay = data[at + 21] << 4 | data[at + 22] >> 4;
      s.Padding = (data[at + 22] & 0x0F) << 8 | data[at + 23];
    }
  } else if (36 + 18 <= size && std::memcmp(data + 36, "VBRI", 4) == 0) {
    s.Present = true;
    s.Variable = true;
    s.FrameBytes = h.Bytes;
    s.Bytes = GetBE32(data + 36 + 10);
    s.Frames = GetBE32(data + 36 + 14);
    ReadRuns(s, data + 36 + 18, size - (36 + 18));
  }
  return s;
}

TMpegStreamHeader ReadMpegStreamHeader(TDiskFile& file, int64_t at) {
  uint8_t frame[2881];  // the largest frame
  file.Seek(at);
  return ReadMpegStreamHeader(frame, file.Read(frame, sizeof frame));
}

double TMpegStreamHeader::FramesBetween(int64_t at, int64_t to) const {
  if (Places.size() < 2 || to <= at) return -1;
  auto framesAt = [&](int64_t x) {
    x = std::clamp(x, Places.front().first, Places.back().first);
    auto next = std::upper_bound(Places.begin(), Places.end(), x,
                                 [](int64_t v, const std::pair<int64_t, int64_t>& p) { return v < p.first; });
    if (next == Places.end()) return double(Places.back().second);
    const auto& [bytes, frames] = *std::prev(next);
    return double(frames) + double(next->second - frames) * double(x - bytes) / double(next->first - bytes);
  };
  return framesAt(to) - framesAt(at);
}

std::vector<int64_t> MpegFramesLost(const std::vector<TMpegPacketPlace>& packets, const TMpegStreamHeader& header,
                                    const TMpegFrameHeader& first) {
  std::vector<int64_t> lost(packets.size(), 0);
  if (packets.size() < 2) return lost;
  // A constant bit rate where the header says so, or where every frame has
  // the first one's.
  const bool constant =
      header.Present ? !header.Variable : std::all_of(packets.begin(), packets.end(), [&](const TMpegPacketPlace& p) {
        return p.Kbps < 0 || p.Kbps == first.Kbps;
      });
  int64_t sizes = 0;
  for (const TMpegPacketPlace& p : packets) sizes += p.Size;
  // The bytes a frame takes, on average.
  double frameBytes = 0;
  if (constant && first.Kbps > 0)
    frameBytes = 125.0 * first.Samples * first.Kbps / first.Rate;
  else if (header.Bytes > 0 && header.Frames > 0)
    frameBytes = double(header.Bytes - header.FrameBytes) / double(header.Frames);
  else
    frameBytes = double(sizes) / double(packets.size());
  if (frameBytes <= 0) return lost;
  // Where the header frame starts, as the header's table counts bytes.
  const int64_t streamAt = packets[0].Pos - (header.Present ? header.FrameBytes : 0);
  std::vector<double> guess(packets.size(), -1);
  int64_t guessed = 0;
  for (size_t i = 1; i < packets.size(); ++i) {
    // The reader gives what follows a damaged frame up to the next one it
    // finds as part of that frame's packet, or leaves it out.
    const TMpegPacketPlace& before = packets[i - 1];
    const int64_t frame = before.Bytes > 0 ? before.Bytes : 0;
    const int64_t gap = packets[i].Pos - before.Pos - frame;
    // Varying frames take as many bytes as those around them: the header's
    // table of their places says so where it has one, else the frames on
    // either side (a table of contents, of whole percents of the frames at
    // 1/256 of the bytes, says it over far more frames than a place lost).
    double frames = -1;
    if (!constant) {
      frames = header.FramesBetween(before.Pos + frame - streamAt, packets[i].Pos - streamAt);
      if (frames < 0) frames = double(gap) / BytesAround(packets, i, frameBytes);
    }
    if (frames < 0) frames = double(gap) / frameBytes;
    // Bytes that fill less than half a frame hold none.
    if (frames * 2 < 1) continue;
    guess[i] = std::max(0.0, frames - (frame > 0 ? 0 : 1));
    lost[i] = std::llround(guess[i]);
    guessed += lost[i];
  }
  // The frames the header counts that are not there bound what was lost;
  // of varying frames they also say it exactly, less those of an end cut off.
  if (guessed == 0 || header.Frames < 0) return lost;
  int64_t missing = std::max<int64_t>(0, header.Frames - int64_t(packets.size()));
  if (!constant && header.Bytes > 0) {
    const int64_t end = packets.back().Pos + packets.back().Size - streamAt;
    double cut = end < header.Bytes ? header.FramesBetween(end, header.Bytes) : 0;
    if (cut < 0) cut = double(header.Bytes - end) / BytesAround(packets, packets.size(), frameBytes);
    missing = std::max<int64_t>(0, missing - std::llround(cut));
  }
  const int64_t total = constant ? std::min(guessed, missing) : missing;
  // A count far from what the bytes say is not of these frames.
  if (!constant && std::abs(total - guessed) > std::max<int64_t>(2, guessed / 2)) return lost;
  // Each frame more or less goes where the guess was furthest from whole.
  std::vector<size_t> gaps;
  for (size_t i = 1; i < packets.size(); ++i)
    if (guess[i] >= 0) gaps.push_back(i);
  while (guessed != total) {
    const int64_t step = guessed < total ? 1 : -1;
    size_t best = 0;
    double most = -1e300;
    for (size_t i : gaps)
      if (const double by = double(step) * (guess[i] - double(lost[i])); lost[i] + step >= 0 && by > most)
        most = by, best = i;
    if (best == 0) break;
    lost[best] += step;
    guessed += step;
  }
  return lost;
}
