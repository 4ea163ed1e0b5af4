// Where saved audio goes: a WAV file of our own or one of the compressed
// formats, chosen by the output settings of the editor and the block writer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/codecs/LameSettings.h"
#include "engine/codecs/OggEncoder.h"
#include "engine/files/AudioTags.h"
#include "engine/files/SaveFormats.h"
#include "engine/files/WavFile.h"

struct TAudioOutputFormat {
  TSaveFormat Kind = TSaveFormat::Wav;
  TWavFormat Wav;
  bool WavSet = false;  // otherwise WAV follows the source's rate and channels, 16 bits
  TLameSettings Mp3;
  TOggSettings Ogg;
  int WmaProfile = 10;
  // Set, WMA is written in this rate, channel count and kbit/s instead of the profile's.
  bool WmaSet = false;
  int WmaRate = 44100, WmaChannels = 2, WmaKbps = 128;
};

class TAudioEncoder {
public:
  virtual ~TAudioEncoder() = default;
  virtual void Write(const float* frames, int64_t count) = 0;  // interleaved, in the source format
  // A WAV file's header tells what the file holds so far; compressed formats
  // have nothing to tell before they finish.
  virtual void WriteSizes() {}
  // The file takes its name only now; an encoder dropped before leaves the target as it was.
  virtual void Finish() = 0;
};

// Whether the coded file at path (MP3, OGG or WMA) holds its audio coded as
// format would code audio of rate: its coded frames then stand
// for what an encoding would write. False for a file of another kind, or one
// that cannot be read.
bool FileCodedAs(const std::string& path, const TAudioOutputFormat& format, int rate);

// Raises EAudioError when the file cannot be created or the settings are unusable.
// A WAV file takes the carried chunks as they are; other formats have no place for them.
std::unique_ptr<TAudioEncoder> CreateAudioEncoder(const std::string& path, const TAudioOutputFormat& format, int rate,
                                                  int channels, const TAudioTags& tags, const TWavChunks& carried = {});
