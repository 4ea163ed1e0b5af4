// The names and sizes of the files a compiled help file holds, read from its
// directory chunks the way a viewer finds a page; "" names a file that is no
// help file.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace chm {

inline uint32_t Le32(const std::string& B, size_t At) {
  uint32_t V = 0;
  for (int I = 3; I >= 0; --I) V = V << 8 | static_cast<uint8_t>(B.at(At + I));
  return V;
}

inline uint64_t Le64(const std::string& B, size_t At) {
  return Le32(B, At) | static_cast<uint64_t>(Le32(B, At + 4)) << 32;
}

// A variable-length number: seven bits a byte, most significant first.
inline uint64_t EncInt(const std::string& B, size_t& At) {
  uint64_t V = 0;
  uint8_t Byte;
  do {
    Byte = static_cast<uint8_t>(B.at(At++));
    V = V << 7 | (Byte & 0x7F);
  } while (Byte & 0x80);
  return V;
}

// Path in the file ("/welcometoapp.htm") -> uncompressed length.
inline std::map<std::string, uint64_t> Directory(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  const std::string B((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  std::map<std::string, uint64_t> Files;
  if (B.size() < 0x60 || B.compare(0, 4, "ITSF") != 0) return Files;
  const uint64_t Dir = Le64(B, 0x48);  // the second header section: the directory
  if (B.compare(Dir, 4, "ITSP") != 0) return Files;
  const uint32_t HeaderLength = Le32(B, Dir + 8), ChunkSize = Le32(B, Dir + 0x10);
  int32_t Chunk = static_cast<int32_t>(Le32(B, Dir + 0x20));  // the first listing chunk
  for (int Guard = 0; Chunk >= 0 && Guard < 100000; ++Guard) {
    const size_t Start = Dir + HeaderLength + static_cast<size_t>(Chunk) * ChunkSize;
    if (B.compare(Start, 4, "PMGL") != 0) break;
    const size_t End = Start + ChunkSize - Le32(B, Start + 4);
    for (size_t At = Start + 20; At < End;) {
      const uint64_t NameLength = EncInt(B, At);
      std::string Name = B.substr(At, NameLength);
      At += NameLength;
      EncInt(B, At);  // content section
      EncInt(B, At);  // offset
      Files[Name] = EncInt(B, At);
    }
    Chunk = static_cast<int32_t>(Le32(B, Start + 16));
  }
  return Files;
}

}  // namespace chm
