#pragma once
#include <vector>

#include "engine/dsp/AudioEffect.h"
#include "engine/dsp/Biquad.h"

namespace dsp {

// A graphic equalizer whose response at each band's centre frequency is the
// band's own gain, whatever its neighbours do, with a smooth curve between
// the bands. The gains arrive as the callers keep them, the slider position
// divided by 100, so 1.8 is +18 dB (gain in dB = 10 x value).
//
// Peaking sections sit on every band and halfway between neighbours; their
// gains are solved together so that the sum of their responses (in dB) meets
// the bands' gains at the centres and, halfway, a monotone curve through
// them. Bands at or above the Nyquist frequency of the audio (12 and 16 kHz
// in a 22050 Hz file) are left out: the file holds nothing there. Above the
// highest band left, as above 16 kHz, the response returns to 0 dB at the
// Nyquist frequency, as it does below the lowest band towards 0 Hz.
class TEqualizer : public TInPlaceEffect {
public:
  TEqualizer(TAudioFormat format, const std::vector<float> &gains, const std::vector<float> &frequencies);
  void Reset() override;

protected:
  void ProcessInPlace(float *data, std::size_t frames) override;

private:
  TBiquad FFilter;
};

} // namespace dsp
