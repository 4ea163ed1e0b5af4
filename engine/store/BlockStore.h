// Where a block's stored samples are read from: the working file the program
// wrote them to, or the audio file they were opened from.
#pragma once
#include <cstddef>
#include <cstdint>

class TBlockStore {
public:
  virtual ~TBlockStore() = default;
  // Exactly bytes from offset; raises EAudioError when they cannot be read.
  virtual void Read(uint64_t offset, void* data, size_t bytes) const = 0;
  // The block stored in bytes from offset goes: the store may give the place
  // back or use it again. Raises nothing.
  virtual void Release(uint64_t, uint64_t) {}
};
