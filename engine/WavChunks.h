// The chunks of a RIFF/WAVE file that the WAV writer does not make itself (all
// but the format, fact, data and LIST/INFO chunks), held so that a WAV file
// saved from it carries them over: cue points, their labels and notes, sampler
// loops, and any other chunk byte for byte.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

struct TWavChunk {
  char Id[4] = {};
  std::vector<uint8_t> Body;  // without the padding byte
  bool BeforeData = false;    // the file held it before its data chunk
  bool operator==(const TWavChunk&) const = default;
};

struct TWavChunks {
  int Rate = 0;  // of the frames their positions count
  std::vector<TWavChunk> List;
  bool operator==(const TWavChunks&) const = default;
};

// The carried chunks of the WAV file at path; none for any other file. A chunk
// cut off by the end of the file is left out.
TWavChunks ReadWavChunks(const std::string& path);

// The chunks, each with its header and padding byte, that the file held before
// (or after) its data chunk.
std::vector<uint8_t> WavChunkBytes(const TWavChunks& chunks, bool beforeData);

// Positions of the file before this frame are still those of the audio written
// from it: the whole file when nothing moved.
constexpr int64_t kAllPositionsKept = std::numeric_limits<int64_t>::max();

// What of chunks stays true in a file written at rate whose frames before kept
// are those of the file they came from: the cue points before kept with their
// labels and notes (a labelled region ending by kept), the sampler loops ending
// before kept, the sampler chunk only at the file's own rate, and every other
// chunk as it was. Dropped names what is left out, for the user; empty when
// nothing is.
struct TWavChunksKept {
  TWavChunks Chunks;
  std::string Dropped;
};
TWavChunksKept TrueWavChunks(const TWavChunks& chunks, int rate, int64_t kept);
