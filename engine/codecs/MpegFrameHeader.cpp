#include "engine/codecs/MpegFrameHeader.h"

int MpegFrameBytes(const uint8_t* data, int size) {
  if (size < 4 || data[0] != 0xFF || (data[1] & 0xE0) != 0xE0) return 0;
  static const int kRates[3] = {44100, 48000, 32000};
  static const int kKbps[2][3][16] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
  const int version = (data[1] >> 3) & 3, layer = 4 - ((data[1] >> 1) & 3);
  const int rateIndex = (data[2] >> 2) & 3, padding = (data[2] >> 1) & 1;
  if (version == 1 || layer == 4 || rateIndex == 3) return 0;
  const bool mpeg1 = version == 3;
  const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const int kbps = kKbps[mpeg1 ? 0 : 1][layer - 1][data[2] >> 4];
  if (kbps == 0) return 0;
  if (layer == 1) return (12000 * kbps / rate + padding) * 4;
  return 144000 * kbps / (rate << (layer == 3 && !mpeg1 ? 1 : 0)) + padding;
}

bool MpegCutFrameIsNoise(const uint8_t* data, int size) {
  const int bytes = MpegFrameBytes(data, size);
  return bytes > 0 && size < bytes && ((data[1] >> 1) & 3) != 1;  // 1: Layer III
}
