// The little-endian fields and the signature the three NTLMSSP messages share.
#pragma once
#include <cstdint>
#include <string>

namespace sonvelt::net::ntlm {

inline const char kSignature[8] = {'N', 'T', 'L', 'M', 'S', 'S', 'P', 0};

inline void Put16(std::string& m, size_t at, uint32_t v) {
  m[at] = char(v);
  m[at + 1] = char(v >> 8);
}

inline void Put32(std::string& m, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) m[at + i] = char(v >> (8 * i));
}

// A security buffer: length twice, then the offset from the message start.
inline void PutBuffer(std::string& m, size_t at, size_t length, size_t offset) {
  Put16(m, at, uint32_t(length));
  Put16(m, at + 2, uint32_t(length));
  Put32(m, at + 4, uint32_t(offset));
}

inline uint32_t Get16(const std::string& m, size_t at) { return uint8_t(m[at]) | uint32_t(uint8_t(m[at + 1])) << 8; }
inline uint32_t Get32(const std::string& m, size_t at) { return Get16(m, at) | Get16(m, at + 2) << 16; }

}  // namespace sonvelt::net::ntlm
