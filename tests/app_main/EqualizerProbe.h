// The equalizer's response as a user meets it, measured from what the program
// made of a sum of sines: one at each band's centre, a quarter, half and three
// quarters of the way (in octaves) to the next band, and one above the highest
// band; each sine's level after over before, by a windowed transform computed
// here. The cases are the dialog's presets and settings entered on its sliders;
// the editor's command (and its preview) and the batch converter's command
// both run them through the dialog.
#pragma once

#include <string>
#include <vector>

class TEqualizerForm;

struct TEqualizerCase {
  const char* Name;
  int Rate;
  int Preset;                // the preset list's item, or 0
  std::vector<int> Sliders;  // entered on the twelve sliders when no preset; empty: the scale label of Top
  int Top = 0;               // 180 or -180: the "18 dB" or "-18 dB" label double-clicked
};
const std::vector<TEqualizerCase>& EqualizerCases();

// Sets the dialog as the case says and returns the twelve slider positions it shows.
std::vector<int> EnterEqualizerCase(TEqualizerForm* Dialog, const TEqualizerCase& Case);

// A 16-bit WAV file of 1.6 seconds holding the probe sines (the second channel
// at another level), peaking at -20 dBFS, so that +18 dB cannot clip.
void WriteProbeWav(const std::string& Path, int Rate, int Channels);

// The response in dB at each probe, in Channel of the interleaved samples, and
// checks it against the sliders: each band's centre within 1 dB of its slider;
// halfway to the next band within 1 dB of the range of the two sliders, a
// quarter of the way within 1.5 dB of it; above the highest band, between its
// gain and 0 dB (within 1.5 dB). Road names the road in the failures.
void ExpectResponseOfSliders(const std::vector<int>& Sliders, int Rate, const std::vector<float>& Before,
                             const std::vector<float>& After, int Channels, int Channel, const std::string& Road);
