// Numbers stored least significant byte first, as RIFF, ASF and APE files
// and the CD's track files keep them.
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
