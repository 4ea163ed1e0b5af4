#pragma once
// A long FIR filter run by FFT (overlap-save) over interleaved frames, each
// channel on its own. The transforms always cover the same frames counted
// from the first one processed, however the frames arrive, so that a result
// does not depend on the block sizes of its caller nor on the channels beside
// it: a channel alone and the same channel in a stereo stream come out sample
// for sample alike. A transform runs once a block of new frames is complete;
// Flush runs the last, short one.
#include <cstddef>
#include <vector>

#include "engine/dsp/RealFft.h"

namespace dsp {

class TFftConvolver {
public:
  TFftConvolver(const std::vector<float>& taps, int channels);

  std::size_t GetLength() const { return FTaps; }
  // The frames just before the first one processed (the last GetLength() - 1
  // of them count); before Process only.
  void Prime(const float* before, std::size_t frames);
  // Appends the filtered frames of every block completed.
  void Process(const float* input, std::size_t frames, std::vector<float>& output);
  // Appends the filtered frames still held: as many frames come out in all
  // as went in.
  void Flush(std::vector<float>& output);
  void Reset();

private:
  void RunBlock(std::vector<float>& output);

  int FChannels;
  std::size_t FTaps, FBlock;  // the filter's length, new frames per transform
  TRealFft<float> FFft;
  std::vector<float> FFilter;              // the taps' spectrum
  std::vector<std::vector<float>> FInput;  // per channel: FTaps - 1 frames before the block, then the block
  std::size_t FFill = 0;                   // new frames in the block
  std::vector<float> FSpectrum, FOutput;
};

}  // namespace dsp
