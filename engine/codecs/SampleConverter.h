// Changes the rate and channel count of interleaved float frames for an
// encoder whose target differs from the document (mono is duplicated into
// stereo, stereo averaged into mono), or for a decoder whose later streams
// differ from the first.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/codecs/FFmpegSupport.h"

class TSampleConverter {
public:
  // outFormat AV_SAMPLE_FMT_FLT gives interleaved frames, AV_SAMPLE_FMT_FLTP
  // planes. An encoder's converter limits samples to full scale; a decoder's
  // (toFullScale false) keeps what the file holds and silences only NaN and
  // infinity.
  TSampleConverter(int inRate, int inChannels, int outRate, int outChannels,
                   AVSampleFormat outFormat = AV_SAMPLE_FMT_FLT, bool toFullScale = true);
  int GetOutRate() const { return OutRate; }
  int GetOutChannels() const { return OutChannels; }
  bool IsIdentity() const { return !Swr; }
  // Converts count frames (nullptr: the end, flushes what the filter holds)
  // and returns the output; interleaved, or plane after plane for FLTP.
  const std::vector<float>& Convert(const float* in, int64_t count);
  int64_t GetConvertedFrames() const { return Converted; }

private:
  int InChannels, OutRate, OutChannels;
  bool Planar, ToFullScale;
  TSwrPtr Swr;
  std::vector<float> Out, Limited;
  int64_t Converted = 0;
};
