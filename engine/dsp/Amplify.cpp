/*
 * Turns the percentage into a linear factor once, so that 250 becomes 2.5, and multiplies each
 * block's samples by it.
 */
#include "engine/dsp/Amplify.h"

namespace dsp {

TAmplify::TAmplify(TAudioFormat format, double percent)
    : TInPlaceEffect(format),
      FGain(static_cast<float>(CheckRange(percent, 0, 10000, "Amplify", "the gain (%)") / 100.0)) {}

void TAmplify::ProcessInPlace(float* data, std::size_t frames) { Scale(data, frames * GetChannels(), FGain); }

}  // namespace dsp
