// Numbers stored least significant byte first, as RIFF, ASF and APE files
// and the CD's track files keep them, and most significant byte first, as
// MPEG audio frames, ID3v2 tags and picture blocks do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t GetLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetLE32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
inline uint64_t GetLE64(const uint8_t* p) { return GetLE32(p) | uint64_t(GetLE32(p + 4)) << 32; }

// At the end of v.
inline void PutLE16(std::vector<uint8_t>& v, uint16_t x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
inline void PutLE32(std::vector<uint8_t>& v, uint32_t x) {
  v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)});
}
inline void PutLE64(std::vector<uint8_t>& v, uint64_t x) { PutLE32(v, uint32_t(x)), PutLE32(v, uint32_t(x >> 32)); }

// In place of the bytes at p.
inline void SetLE32(uint8_t* p, uint32_t x) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(x >> (8 * i));
}
inline void SetLE64(uint8_t* p, uint64_t x) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(x >> (8 * i));
}

// Most significant byte first.
inline uint16_t GetBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t GetBE24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline uint32_t GetBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | GetBE24(p + 1); }
// Of n bytes, up to 8.
inline uint64_t GetBE(const uint8_t* p, size_t n) {
  uint64_t x = 0;
  for (size_t i = 0; i < n; ++i) x = x << 8 | p[i];
  return x;
}

// At the end of v.
inline void PutBE24(std::vector<uint8_t>& v, uint32_t x) {
  v.insert(v.end(), {uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
}
inline void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
  v.insert(v.end(), {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)});
}

// In place of the bytes at p.
inline void SetBE16(uint8_t* p, uint16_t x) { p[0] = uint8_t(x >> 8), p[1] = uint8_t(x); }
inline void SetBE32(uint8_t* p, uint32_t x) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(x >> (8 * (3 - i)));
}
