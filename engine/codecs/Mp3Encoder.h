// MP3 files through LAME, with ID3v2 and ID3v1 tags around the frames and the
// XING/LAME header, which gives decoders the exact length, filled in at the
// end: always for a constant bit rate, for a variable one when asked for.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/codecs/CodecEncoder.h"
#include "engine/codecs/LameSettings.h"
#include "engine/codecs/SampleConverter.h"
#include "engine/codecs/tags/CodecTags.h"
#include "engine/disk/OutputFile.h"

struct lame_global_struct;

class TMp3Encoder : public TConvertingEncoder {
public:
  TMp3Encoder(const std::string& path, int inRate, int inChannels, const TLameSettings& settings,
              const TCodecTags& tags);
  ~TMp3Encoder() override;
  void Finish() override;
  int GetOutRate() const { return Converter->GetOutRate(); }
  int GetOutChannels() const { return Converter->GetOutChannels(); }

private:
  void Encode(const std::vector<float>& frames, bool last) override;
  bool IsFinished() const override { return !Out; }
  // Writes the first n bytes of Buffer, the encoder's output.
  void Emit(size_t n);
  // The header's frame where the encoder leaves it out.
  std::vector<unsigned char> BuildOwnHeader() const;
  lame_global_struct* Lame = nullptr;
  std::unique_ptr<TOutputFile> Out;
  std::vector<unsigned char> TagsAtEnd, Buffer;  // an APE tag, then an ID3v1 tag
  std::vector<float> Left, Right;
  int64_t FirstFrameAt = 0;
  int64_t Encoded = 0;  // frames given to the encoder
  bool Xing = false;
  int Rate = 0;
  // The header made here, and what it needs of the frames written.
  bool OwnHeader = false;
  unsigned char AudioHeader[4] = {};
  uint64_t AudioBytes = 0;
  uint16_t AudioCrc = 0;
};

// Whether the MPEG audio file at path is coded as these settings code audio
// of inRate: its rate, stereo mode and checksum, a constant bit rate at the
// settings' own or a variable one (with the frame-count header where they
// write it). Its frames then stand for what the settings would write.
bool Mp3CodedAs(const std::string& path, int inRate, const TLameSettings& s);
