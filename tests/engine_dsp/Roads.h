#pragma once
// The roads the program takes with an effect, for the tests to go the same way.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/dsp/AudioEffect.h"

class TAudioTransform2;

namespace dsp_test {

using TSamples = std::vector<float>;
using TCommand = std::function<void(TAudioTransform2&, TSamples&)>;

// What the batch converter does with one file: one-second blocks, each split
// into channels, the command list on the left and then the right channel,
// merged again. flagPerBlock: the flag around each block, or once around all;
// endRound: rounds on empty arrays after the last block, until every command
// has given out what it holds.
TSamples BatchRun(TAudioTransform2& t, const TSamples& stereo, const std::vector<TCommand>& commands, bool flagPerBlock,
                  bool endRound = false, bool newRun = true);

// The editor's effect loop over a selection holding input.
TSamples EditorRun(dsp::TAudioEffect& effect, const TSamples& input);

// Frames [start, end) of a sound (of the effect's channels) through the effect as the editor runs
// it on a selection, the untouched audio either side; the whole sound after it.
TSamples EditorRunOnPart(dsp::TAudioEffect& effect, const TSamples& sound, std::int64_t start, std::int64_t end,
                         std::int64_t blockFrames = 65536);

}  // namespace dsp_test
