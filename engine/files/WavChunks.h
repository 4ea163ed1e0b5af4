// The chunks of a RIFF/WAVE file that the WAV writer does not make itself (all
// but the format, fact, data and LIST/INFO chunks), held so that a WAV file
// saved from it carries them over: cue points, their labels and notes, sampler
// loops, an ID3 tag, and any other chunk byte for byte.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/files/AudioTags.h"

struct TWavChunk {
  char Id[4] = {};
  std::vector<uint8_t> Body;  // without the padding byte
  bool BeforeData = false;    // the file held it before its data chunk
  bool operator==(const TWavChunk&) const = default;
};

struct TWavChunks {
  int Rate = 0;  // of the frames their positions count
  std::vector<TWavChunk> List;
  // The samples of the file they came from (0 bits: not known).
  int Channels = 0, Bits = 0;
  bool Float = false;
  bool operator==(const TWavChunks&) const = default;
};

// The carried chunks of the WAV file at path; none for any other file. A chunk
// cut off by the end of the file is left out.
TWavChunks ReadWavChunks(const std::string& path);

// The chunks, each with its header and padding byte, that the file held before
// (or after) its data chunk.
std::vector<uint8_t> WavChunkBytes(const TWavChunks& chunks, bool beforeData);

// An ID3 tag, under either name writers give it.
bool IsId3(const TWavChunk& c);
bool IsBext(const TWavChunk& c);

// Moves the time reference (of the first sample, counted at rate) of a
// broadcast extension's body to that of a file starting frames (at
// framesRate) later, counted at newRate.
void MoveTimeReference(std::vector<uint8_t>& bext, int rate, int64_t frames, int framesRate, int newRate);

// Positions of the file before this frame are still those of the audio written
// from it: the whole file when nothing moved.
constexpr int64_t kAllPositionsKept = std::numeric_limits<int64_t>::max();

// A WAV file written from the audio the chunks came from (or from an edit of it).
struct TWavChunksWrite {
  // The samples written.
  int Rate = 0, Channels = 0, Bits = 0;
  bool Float = false;
  // The frames of the audio before Kept are still where the file had them.
  int64_t Kept = kAllPositionsKept;
  // The part of the audio written, from frame From up to To, at AudioRate
  // (0: the chunks' own rate).
  int64_t From = 0, To = kAllPositionsKept;
  int AudioRate = 0;
  // The audio is not the file's any more (an edit changed it).
  bool AudioChanged = false;
  // The tags written, where they are not the file's; null when they are.
  const TAudioTags* Tags = nullptr;
};

// The chunks read from a file (fromFile) that a WAV file written from its
// audio (written) carries over, those of them that stay true there:
// - the cue points inside the part written whose frames are still where the
//   file had them, moved by the part's start, with their labels and notes (a
//   labelled region when it ends inside as well), and the sampler loops that
//   lie wholly inside, the same way; the sampler chunk only at the file's own
//   rate;
// - the chunks computed from the samples (peak levels, peak envelope, audio
//   checksum) only while the samples written are the file's, whole;
// - an ID3 tag written anew with the new tags, and without the frames of the
//   old audio when the samples are not the file's;
// - the broadcast extension's time reference that of the part's first frame,
//   at the rate written;
// - every other chunk as it was.
// Dropped names what is left out, for the user; empty when nothing is.
struct TWavChunksKept {
  TWavChunks Chunks;
  std::string Dropped;
};
TWavChunksKept CarriedWavChunks(const TWavChunks& fromFile, const TWavChunksWrite& written);
