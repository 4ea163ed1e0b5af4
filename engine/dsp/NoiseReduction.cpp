/*
 * Turns down sound whose recent level lies under a threshold. Each frame's mean square enters a
 * ring whose running sum gives the level; every 16 frames that level sets a target gain, and the
 * gain moves towards it frame by frame. One gain serves all channels, which keeps their balance.
 * The state is carried between calls, so block sizes do not matter.
 */
#include "engine/dsp/NoiseReduction.h"

#include <algorithm>
#include <cmath>

namespace dsp {

TNoiseReduction::TNoiseReduction(TAudioFormat format, double thresholdDb, double ratePercent, double rmsMs)
    : TInPlaceEffect(format),
      FThresholdDb(static_cast<float>(CheckRange(thresholdDb, -120, 20, "Noise Reduction", "the threshold (dB)"))) {
  double rate = CheckRange(ratePercent, 0, 100, "Noise Reduction", "the rate (%)");
  FGate = rate >= 100;
  // 50 % gives 1 and 75 % gives 3; 100 % would divide by zero and is handled by FGate instead.
  FRatio = FGate ? 0.0f : static_cast<float>(rate / (100 - rate));
  // The share of the remaining distance covered per frame, for time constants of 1 ms and, below,
  // 20 ms.
  FOpen = static_cast<float>(1 - std::exp(-1000.0 / (1.0 * format.SampleRate)));
  FClose = static_cast<float>(1 - std::exp(-1000.0 / (20.0 * format.SampleRate)));
  FWindow.assign(MsToFrames(CheckRange(rmsMs, 0, 10000, "Noise Reduction", "the RMS time (ms)"), format.SampleRate, 1),
                 0.0);
}

void TNoiseReduction::Reset() {
  std::fill(FWindow.begin(), FWindow.end(), 0.0);
  FWindowPos = 0;
  FSum = 0;
  FGain = FTarget = 1;
  FControlLeft = 0;
}

void TNoiseReduction::ProcessInPlace(float* data, std::size_t frames) {
  const int channels = GetChannels();
  // Equals -120 dB, and keeps the logarithm off zero or a sum that rounding took slightly
  // negative.
  const double floor = 1e-12;
  const double windowLength = static_cast<double>(FWindow.size());
  // The running state in locals, so that it stays in registers.
  double sum = FSum;
  std::size_t pos = FWindowPos, controlLeft = FControlLeft;
  float gain = FGain, target = FTarget;
  const float open = FOpen, close = FClose;
  double* window = FWindow.data();
  const std::size_t windowSize = FWindow.size();
  for (std::size_t f = 0; f < frames; ++f) {
    float* frame = data + f * channels;
    double square = 0;
    for (int c = 0; c < channels; ++c) square += static_cast<double>(frame[c]) * frame[c];
    square /= channels;
    // The slot at pos holds the oldest square, which leaves the sum as the new one enters.
    sum += square - window[pos];
    window[pos] = square;
    if (++pos == windowSize) {
      pos = 0;
      // Recount now and then so that rounding never drifts the running sum.
      sum = 0;
      for (std::size_t i = 0; i < windowSize; ++i) sum += window[i];
    }
    if (controlLeft == 0) {
      // Logarithms every 16 frames are enough for a gain that moves in ms.
      double meanSquare = std::max(sum / windowLength, floor);
      float levelDb = static_cast<float>(10 * std::log10(meanSquare));
      target = 1;
      // With a threshold of -40 dB, a level of -50 dB and a ratio of 1, the target is -10 dB,
      // about 0.32.
      if (levelDb < FThresholdDb) target = FGate ? 0.0f : std::pow(10.0f, -(FThresholdDb - levelDb) * FRatio / 20);
      controlLeft = 16;
    }
    --controlLeft;
    gain += (target > gain ? open : close) * (target - gain);
    for (int c = 0; c < channels; ++c) frame[c] *= gain;
  }
  FSum = sum;
  FWindowPos = pos;
  FControlLeft = controlLeft;
  FGain = gain, FTarget = target;
}

}  // namespace dsp
