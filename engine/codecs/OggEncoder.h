// Ogg Vorbis files through libvorbis: an average bit rate (with optional
// bounds) or a quality, and the tags as Vorbis comments.
#pragma once
#include <ogg/ogg.h>

#include <memory>
#include <string>

#include "engine/codecs/CodecEncoder.h"
#include "engine/codecs/SampleConverter.h"
#include "engine/codecs/tags/CodecTags.h"
#include "engine/disk/OutputFile.h"

// The editor's SetOggFormat: quality -1 encodes at kbps (minKbps and maxKbps
// bound it when not 0); otherwise quality is tenths of a per cent (10 .. 1000)
// and kbps is not used.
struct TOggSettings {
  int Rate = 44100, Channels = 2, Kbps = 192, MinKbps = 0, MaxKbps = 0, Quality = -1;
};

// Whether the Ogg Vorbis file at path is coded as these settings code audio:
// its identification header (rate, channels, bit rates, block sizes) is the
// one they write. Its packets then stand for what the settings would write.
bool OggCodedAs(const std::string& path, const TOggSettings& s);
// True when libvorbis can encode this rate, channel count and bit rate.
bool CanWriteOgg(int rate, int channels, int kbps, int minKbps, int maxKbps);
// The Vorbis rate closest to rate (8 to 192 kHz).
int ValidOggRate(int rate);
// The average bit rate closest to kbps that a Vorbis stream of this (valid)
// rate and channel count can have; the lower one on a tie; 0 when none (the
// coder steers bit rates only up to 50 kHz; above, it codes by quality alone).
int NearestOggBitRate(int rate, int channels, int kbps);
// The quality (tenths of a per cent) whose streams come nearest to kbps.
int OggQualityForBitRate(int kbps, int channels);

class TOggEncoder : public TConvertingEncoder {
public:
  TOggEncoder(const std::string& path, int inRate, int inChannels, const TOggSettings& settings,
              const TCodecTags& tags);
  ~TOggEncoder() override;
  void Finish() override;

private:
  struct TState;
  void Encode(const std::vector<float>& frames, bool last) override;
  bool IsFinished() const override { return !Out; }
  std::unique_ptr<TState> State;
  std::unique_ptr<TOutputFile> Out;
};

struct vorbis_comment;
// Writes a page, its header then its body.
void WriteOggPage(TDiskFile& file, const ogg_page& page);
// Adds the tags as Vorbis comments.
void AddVorbisComments(vorbis_comment* comment, const TCodecTags& tags);
