#pragma once
#include <memory>
#include <vector>

#include "engine/dsp/AudioEffect.h"

namespace dsp {

class TFftConvolver;

// A graphic equalizer whose response follows the sliders' curve
// (TEqualizerCurve) over the whole band of the audio, from 0 Hz to the
// Nyquist frequency: each band's gain at its centre, a smooth curve between
// bands, the outer bands' gains beyond them. The gains arrive as the callers
// keep them, the slider position divided by 100, so 1.8 is +18 dB.
//
// The filter is a minimum-phase FIR built from the curve and run by FFT: no
// delay and no ringing ahead of a sound, as an analogue equalizer, and no
// cramping of the curve near the Nyquist frequency. Its length (a quarter of a
// second) resolves the steepest curve the sliders make, 36 dB between 31 and
// 62 Hz. Frames come out in whole blocks of the transform (Flush gives the
// rest); before the first frame the filter reads the untouched audio there.
// With every band at 0 dB the audio passes untouched.
class TEqualizer : public TAudioEffect {
public:
  TEqualizer(TAudioFormat format, const std::vector<float>& gains, const std::vector<float>& frequencies);
  ~TEqualizer() override;
  void Reset() override;
  std::size_t GetContextFrames() const override;
  bool JoinsNeighbours() const override { return FFilter != nullptr; }

protected:
  void DoProcess(const float* input, std::size_t frames, std::vector<float>& output) override;
  void DoFlush(std::vector<float>& output) override;
  void DoLead(const float* before, std::size_t frames) override;

private:
  std::unique_ptr<TFftConvolver> FFilter;  // none when every band is at 0 dB
};

}  // namespace dsp
