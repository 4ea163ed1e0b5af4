/*
 * Filters by multiplying spectra. Process gathers frames behind each channel's saved history, and
 * RunBlock transforms a full block, multiplies it by the taps' spectrum and appends the part free
 * of wrap-around. All channels share FFill and the scratch buffers, so they are filled in step and
 * transformed in turn.
 */
#include "engine/dsp/FftConvolver.h"

#include <algorithm>

namespace dsp {

namespace {

// A transform at least twice the filter's length: most of each transform then
// yields new frames.
std::size_t ConvolutionSize(std::size_t taps) {
  // For 100 taps the size goes 64, 128, 256, and a block then holds 256 - 100 + 1 = 157 new
  // frames.
  std::size_t size = 64;
  while (size < 2 * taps) size *= 2;
  return size;
}

}  // namespace

// An empty list of taps counts as one tap of zero: the output is silence, and FTaps - 1 cannot
// wrap below zero.
TFftConvolver::TFftConvolver(const std::vector<float>& taps, int channels)
    : FChannels(channels),
      FTaps(std::max<std::size_t>(taps.size(), 1)),
      FBlock(ConvolutionSize(FTaps) - FTaps + 1),
      FFft(ConvolutionSize(FTaps)),
      FInput(static_cast<std::size_t>(channels), std::vector<float>(FFft.GetSize(), 0.0f)),
      FSpectrum(FFft.GetSize() + 2),
      FOutput(FFft.GetSize()) {
  std::vector<float> padded(FFft.GetSize(), 0.0f);
  std::copy(taps.begin(), taps.end(), padded.begin());
  FFilter.resize(FFft.GetSize() + 2);
  FFft.Forward(padded.data(), FFilter.data());
}

void TFftConvolver::Prime(const float* before, std::size_t frames) {
  // Fewer frames than the history holds are set against its end, next to the first new frame; the
  // places before them keep what they held, zeros after construction or Reset.
  const std::size_t history = FTaps - 1, used = std::min(frames, history);
  for (int c = 0; c < FChannels; ++c) {
    std::vector<float>& input = FInput[static_cast<std::size_t>(c)];
    for (std::size_t i = 0; i < used; ++i) input[history - used + i] = before[(frames - used + i) * FChannels + c];
  }
}

void TFftConvolver::Process(const float* input, std::size_t frames, std::vector<float>& output) {
  const std::size_t history = FTaps - 1;
  while (frames > 0) {
    // FFill is below FBlock here, since RunBlock sets it back to 0, so each pass takes at least
    // one frame.
    const std::size_t take = std::min(frames, FBlock - FFill);
    for (int c = 0; c < FChannels; ++c) {
      float* block = FInput[static_cast<std::size_t>(c)].data() + history + FFill;
      for (std::size_t i = 0; i < take; ++i) block[i] = input[i * FChannels + c];
    }
    FFill += take;
    input += take * FChannels;
    frames -= take;
    if (FFill == FBlock) RunBlock(output);
  }
}

void TFftConvolver::Flush(std::vector<float>& output) {
  if (FFill == 0) return;
  // Frames of the block before may still lie past FFill and are cleared. The history saved
  // afterwards can hold these zeros, so Reset comes before another sound.
  for (std::vector<float>& input : FInput)
    std::fill(input.begin() + static_cast<std::ptrdiff_t>(FTaps - 1 + FFill), input.end(), 0.0f);
  RunBlock(output);
}

void TFftConvolver::Reset() {
  for (std::vector<float>& input : FInput) std::fill(input.begin(), input.end(), 0.0f);
  FFill = 0;
}

void TFftConvolver::RunBlock(std::vector<float>& output) {
  const std::size_t history = FTaps - 1, start = output.size();
  // Sized by FFill, not FBlock, so that a short last block adds only as many frames as went in.
  output.resize(start + FFill * FChannels);
  for (int c = 0; c < FChannels; ++c) {
    std::vector<float>& input = FInput[static_cast<std::size_t>(c)];
    FFft.Forward(input.data(), FSpectrum.data());
    for (std::size_t k = 0; k < FSpectrum.size(); k += 2) {
      const float xr = FSpectrum[k], xi = FSpectrum[k + 1], hr = FFilter[k], hi = FFilter[k + 1];
      FSpectrum[k] = xr * hr - xi * hi;
      FSpectrum[k + 1] = xr * hi + xi * hr;
    }
    FFft.Inverse(FSpectrum.data(), FOutput.data());
    // The first frames wrap around the transform; those from the history's
    // end on are the filter's output for the block.
    for (std::size_t i = 0; i < FFill; ++i) output[start + i * FChannels + c] = FOutput[history + i];
    // The block's last frames are the next block's history.
    std::copy(input.begin() + static_cast<std::ptrdiff_t>(FBlock),
              input.begin() + static_cast<std::ptrdiff_t>(FBlock + history), input.begin());
  }
  FFill = 0;
}

}  // namespace dsp
