/*
 * Converts interleaved audio block by block, each result appended to the caller's vector. Process
 * takes any number of blocks, and Finish follows once after the last to bring out what the
 * resampler still holds. With equal rates there is no resampler, so Process only remixes and
 * Finish adds nothing.
 */
#include "engine/files/FormatConverter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/disk/EngineError.h"
#include "engine/dsp/Resampler.h"

TFormatConverter::TFormatConverter(int inRate, int inChannels, int outRate, int outChannels)
    : InRate(inRate), InChannels(inChannels), OutRate(outRate), OutChannels(outChannels) {
  if (inRate <= 0 || outRate <= 0 || inChannels < 1 || inChannels > 2 || outChannels < 1 || outChannels > 2)
    throw EAudioError("Unsupported audio format for conversion.");
  if (inRate == outRate) return;
  try {
    // Made for outChannels, since Remix has already changed the channel count when samples get
    // here.
    Resampler = std::make_unique<dsp::TResampler>(outChannels, inRate, outRate);
  } catch (const std::invalid_argument& e) {
    throw EAudioError(e.what());
  }
}

TFormatConverter::~TFormatConverter() = default;

void TFormatConverter::Remix(const float* in, int64_t frames, std::vector<float>& out) const {
  size_t at = out.size();
  out.resize(at + size_t(frames) * OutChannels);
  float* o = out.data() + at;
  if (InChannels == OutChannels) {
    std::copy(in, in + frames * InChannels, o);
  } else if (InChannels == 1) {
    for (int64_t f = 0; f < frames; ++f) o[2 * f] = o[2 * f + 1] = in[f];
  } else {
    for (int64_t f = 0; f < frames; ++f) o[f] = 0.5f * (in[2 * f] + in[2 * f + 1]);
  }
}

void TFormatConverter::Process(const float* in, int64_t frames, std::vector<float>& out) {
  if (frames <= 0) return;
  if (!Resampler) {
    Remix(in, frames, out);
    return;
  }
  InFrames += frames;
  if (InChannels == OutChannels) {
    Resampler->Process(in, size_t(frames), out);
    return;
  }
  // Remix appends, so the samples of the block before must go first.
  Remixed.clear();
  Remix(in, frames, Remixed);
  Resampler->Process(Remixed.data(), size_t(frames), out);
}

void TFormatConverter::Finish(std::vector<float>& out) {
  // The total comes from the whole input count, so rounding does not add up over blocks: 1000
  // frames from 44100 to 48000 Hz make 1088.
  if (Resampler) Resampler->Flush(uint64_t(std::llround(double(InFrames) * OutRate / InRate)), out);
}

std::vector<float> TFormatConverter::Convert(const std::vector<float>& in, int inRate, int inChannels, int outRate,
                                             int outChannels) {
  TFormatConverter c(inRate, inChannels, outRate, outChannels);
  std::vector<float> out;
  // An incomplete last frame is dropped: 5 stereo samples count as 2 frames.
  c.Process(in.data(), int64_t(in.size() / inChannels), out);
  c.Finish(out);
  return out;
}
