// Reading a compressed or headerless audio file block by block as interleaved
// float frames (full scale +-1.0), at the file's own rate; files of more than
// two channels are mixed down to stereo.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/codecs/tags/CodecTags.h"

class TCodecDecoder {
public:
  virtual ~TCodecDecoder() = default;
  virtual int GetRate() const = 0;
  virtual int GetChannels() const = 0;
  virtual int64_t GetLengthFrames() const = 0;
  virtual int GetBitRate() const = 0;  // bits per second of the coded file
  // The channels the file holds, before the mix down to stereo.
  virtual int GetFileChannels() const { return GetChannels(); }
  virtual TCodecTags GetTags() const = 0;
  // Up to frames frames into out; returns how many, 0 at the end.
  virtual int64_t Read(float* out, int64_t frames) = 0;
  // What a file that ends before its headers say lacks, in a sentence for the
  // user that names the file; empty for a whole file.
  virtual std::string GetTruncation() const { return {}; }
  // What of the audio read so far was found damaged, in a sentence for the
  // user that names the file; empty when nothing.
  virtual std::string GetDamage() const { return {}; }
};

// The sentence of GetTruncation for audio data that should be declared bytes
// long and has present.
std::string TruncatedDataText(const std::string& path, uint64_t declared, uint64_t present);
// The sentence for a WAV file whose audio data goes on past the declared
// bytes its header gives, to present bytes.
std::string UndeclaredDataText(const std::string& path, uint64_t declared, uint64_t present);
// The sentence for audio whose header promises promised frames at rate where
// present are there.
std::string TruncatedFramesText(const std::string& path, int64_t promised, int64_t present, int rate);
// The sentence for a stream that stops without its end, after present frames at rate.
std::string UnendedStreamText(const std::string& path, int64_t present, int rate);

// frames at rate in seconds, as the sentences for the user give them: "9.033".
std::string SecondsText(int64_t frames, int rate);

// True when a WAV file's format tag names a coding this layer decodes: a file
// of it that fails here is damaged rather than of a coding not supported.
bool IsDecodableWavTag(int tag);

// The extensions OpenCodecDecoder reads (lower case, with the dot).
bool IsCodecExtension(const std::string& extension);
// Opens path by its extension; raises EDiskError for a missing, broken or
// unsupported file.
std::unique_ptr<TCodecDecoder> OpenCodecDecoder(const std::string& path);
