// WMA (version 2) files in an ASF container, through FFmpeg, with the tags as
// ASF attributes.
#pragma once
#include <memory>
#include <string>

#include "engine/codecs/CodecEncoder.h"
#include "engine/codecs/FFmpegSupport.h"
#include "engine/codecs/SampleConverter.h"
#include "engine/codecs/WmaProfiles.h"
#include "engine/codecs/tags/AsfTags.h"
#include "engine/codecs/tags/CodecTags.h"
#include "engine/disk/OutputFile.h"

class TWmaEncoder : public TConvertingEncoder {
public:
  // Raises EDiskError for a profile WmaProfileFormat does not know.
  TWmaEncoder(const std::string& path, int inRate, int inChannels, int profile, const TCodecTags& tags);
  // Any rate and bit rate, brought to ones the encoder holds.
  TWmaEncoder(const std::string& path, int inRate, int inChannels, const TWmaFormat& format, const TCodecTags& tags);
  ~TWmaEncoder() override;
  void Finish() override;

private:
  void Encode(const std::vector<float>& planes, bool last) override;
  bool IsFinished() const override { return !Out; }
  void Drain();
  std::unique_ptr<TOutputFile> Out;
  std::unique_ptr<TAVFileIO> IO;
  AVFormatContext* Format = nullptr;
  AVStream* Stream = nullptr;
  TAVCodecPtr Encoder;
  TAVFramePtr Frame;
  TAVPacketPtr Packet;
  std::vector<std::vector<float>> Pending;  // per channel, less than one frame
  int64_t Pts = 0;
  std::vector<unsigned char> TagObjects;  // the attributes, put into the header once it is whole
};

// Whether the WMA file at path is coded as the encoder codes audio in format
// (or the profile's): the same coding, rate, channels and bit rate. Its
// packets then stand for what the encoder would write.
bool WmaCodedAs(const std::string& path, const TWmaFormat& format);
bool WmaCodedAs(const std::string& path, int profile);
