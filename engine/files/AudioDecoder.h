// Audio files as the engine reads and writes them, in blocks of samples:
// nothing here knows a document, which reads and saves through these. It
// may include `engine/disk`, `engine/threads`, `engine/store`,
// `engine/codecs`, `engine/dsp` (the resampler), `cd` and `framework`.
//
// Reading any supported audio file block by block. WAV is built in; other
// formats join through RegisterAudioDecoder.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/files/AudioTags.h"
#include "engine/store/SampleCoding.h"

// How a WAV file written from the audio keeps its samples: integers of Bits
// bits, or 32-bit floating point (the nearest the writer has to the file's own).
struct TSampleSize {
  int Bits = 16;
  bool Float = false;
  bool operator==(const TSampleSize&) const = default;
};

class TAudioDecoder {
public:
  virtual ~TAudioDecoder() = default;
  virtual int GetRate() const = 0;
  virtual int GetChannels() const = 0;
  virtual int64_t GetLengthFrames() const = 0;
  virtual int GetBitRate() const = 0;  // bits per second of the file's own coding
  // Coded audio has no sample size of its own: it counts as 16 bits.
  virtual TSampleSize GetSampleSize() const { return {}; }
  // The channels the file holds: more than GetChannels when it is read as their mix.
  virtual int GetFileChannels() const { return GetChannels(); }
  virtual TAudioTags GetTags() const = 0;
  // Next frames, interleaved floats; returns how many, 0 at the end.
  virtual int64_t Read(float* out, int64_t frames) = 0;
  // Decoders of 16-bit files may hand their samples over as they are.
  virtual bool ReadsInt16() const { return false; }
  virtual int64_t ReadInt16(int16_t*, int64_t) { return 0; }
  // What the user should be told about a file that opened although it is
  // damaged (a file that ends before its headers say, parts that cannot be
  // decoded), sentences that name the file; empty when nothing. Whole once the
  // file has been read to its end. The caller says what it did with the rest.
  virtual std::string GetWarning() const { return {}; }
  // What a reading of the file apart from this decoder (its blocks decoded
  // side by side) found damaged and silenced, said as GetWarning says it: it
  // stands for what this decoder would find, reading the file to its end.
  virtual void SetFoundDamage(const std::string& /*said*/) {}
  // Where the file holds its frames one after another, from offset on, coded
  // as coding (Read gives them decoded as DecodeSamples decodes them); false
  // when it does not.
  virtual bool GetStoredFrames(uint64_t& /*offset*/, TSampleCoding& /*coding*/) const { return false; }
};

// Returns a decoder when it recognises the file, nullptr when it does not, and
// raises EAudioError when it recognises the file but finds it broken.
using TAudioDecoderFactory = std::unique_ptr<TAudioDecoder> (*)(const std::string& path);
void RegisterAudioDecoder(TAudioDecoderFactory factory);

// Raises EAudioError for a missing, broken or unsupported file.
std::unique_ptr<TAudioDecoder> OpenAudioDecoder(const std::string& path);
// The same on a thread of its own, while the calling thread calls waiting
// every few milliseconds: a long file whose length is only known once it has
// been looked through (coded audio) can show progress meanwhile.
std::unique_ptr<TAudioDecoder> OpenAudioDecoder(const std::string& path, const std::function<void()>& waiting);
