// The equalizer's twelve bands as every road hands them to the effect (the
// editor's command and its preview, the batch converter's command): the fixed
// centre frequencies, and for each the slider position / 100 as its gain.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

extern const std::vector<float> EqualizerFrequencies;

// Sliders: the twelve slider positions (-180 .. 180), band 1 first.
std::vector<float> EqualizerGains(std::span<const int32_t> Sliders);
