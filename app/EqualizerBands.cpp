/*
 * Each gain keeps its slider's place, so gain N goes with frequency N: -45 in slot 3 gives -0.45
 * at 125.
 */
#include "app/EqualizerBands.h"

const std::vector<float> EqualizerFrequencies = {31.25f, 62.5f, 125,  250,  500,   1000,
                                                 2000,   4000,  6000, 9000, 12000, 16000};

std::vector<float> EqualizerGains(std::span<const int32_t> Sliders) {
  std::vector<float> Gains;
  for (int32_t S : Sliders) Gains.push_back(static_cast<float>(S) / 100.0f);
  return Gains;
}
