// The equalizer's response as a user meets it, measured from what the program
// made of periodic noise: a maximum-length sequence, whose spectrum over one
// period is flat, so that every frequency of the period's transform carries
// the same level. One period's transform, after over before, gives the
// response exactly at each of those frequencies; it is taken at the one
// nearest each third-octave frequency from 20 Hz to 0.9 x the Nyquist
// frequency and held against the sliders' curve there. The cases are the
// dialog's presets and settings entered on its sliders; the editor's command
// (and its preview) and the batch converter's command both run them through
// the dialog.
#pragma once

#include <map>
#include <string>
#include <vector>

class TEqualizerForm;

struct TEqualizerCase {
  const char* Name;
  int Preset;                // the preset list's item, or 0
  std::vector<int> Sliders;  // entered on the twelve sliders when no preset; empty: the scale label of Top
  int Top = 0;               // 180 or -180: the "18 dB" or "-18 dB" label double-clicked
};
// Every preset, every band at the bottom and at the top, the bands alternating,
// and the lowest and the highest band alone.
const std::vector<TEqualizerCase>& EqualizerCases();
extern const int EqualizerRates[6];

// Sets the dialog as the case says and returns the twelve slider positions it shows.
std::vector<int> EnterEqualizerCase(TEqualizerForm* Dialog, const TEqualizerCase& Case);

// A 16-bit WAV file of two periods of the noise (another sequence in each
// channel), at -34 dBFS, so that +18 dB cannot clip; a period is a second
// or a little longer.
void WriteProbeWav(const std::string& Path, int Rate, int Channels);

struct TEqualizerDeviation {
  double Db = 0;  // measured less the curve's gain
  double Hz = 0;
};

// Checks the response in every channel of the interleaved samples against
// the sliders' curve, within 1 dB at each third-octave frequency; Road names
// the road in the failures. Returns the largest deviation found.
TEqualizerDeviation ExpectResponseOfSliders(const std::vector<int>& Sliders, int Rate, const std::vector<float>& Before,
                                            const std::vector<float>& After, int Channels, const std::string& Road);

// The largest deviation at each rate over a table, for its log.
class TEqualizerWorst {
public:
  void Note(int Rate, const TEqualizerDeviation& D, const std::string& Where);
  // Prints a line per rate.
  void Print(const std::string& Road) const;

private:
  struct TWorst {
    TEqualizerDeviation D;
    std::string Where;
  };
  std::map<int, TWorst> FWorst;
};
