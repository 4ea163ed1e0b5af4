// "equalizer:S1,...,S12": the equalizer with its twelve sliders at S1 .. S12
// (-180 .. 180, tenths of a dB), for equalizer-bands.sh.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

inline const std::vector<float> EqualizerFrequencies = {31.25f, 62.5f, 125,  250,  500,   1000,
                                                        2000,   4000,  6000, 9000, 12000, 16000};
// The "equalizer" of the effect list, one setting for both roads so that their
// outputs compare: the sliders at 30,55,30,15,0,0,0,0,30,40,50,60.
inline const std::vector<float> EqualizerGains = {0.3f, 0.55f, 0.3f, 0.15f, 0, 0, 0, 0, 0.3f, 0.4f, 0.5f, 0.6f};

// The gains the program passes for those sliders (slider / 100); false when
// name is not of that form.
inline bool EqualizerSliderGains(const std::string& name, std::vector<float>& gains) {
  const std::string prefix = "equalizer:";
  if (name.rfind(prefix, 0) != 0) return false;
  gains.clear();
  const char* p = name.c_str() + prefix.size();
  for (;;) {
    char* end = nullptr;
    const long slider = std::strtol(p, &end, 10);
    if (end == p) return false;
    gains.push_back(static_cast<float>(slider) / 100.0f);
    if (*end == 0) break;
    if (*end != ',') return false;
    p = end + 1;
  }
  return gains.size() == EqualizerFrequencies.size();
}
