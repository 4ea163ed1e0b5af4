// Effects on the editor's selection. Each runs block by block with progress
// events and is one undo step; a value out of range raises EAudioError.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/effects/AudioEffects.h"
#include "engine/store/SampleArray.h"
#include "engine/store/SampleSequence.h"

class TAudioEditor2;

class TAudioEditor2Effects : public TSelectionEffectOperations<TAudioEditor2Effects, void> {
public:
  explicit TAudioEditor2Effects(TAudioEditor2& editor) : Editor(editor) {}
  // The effect of the call (engine/effects/EffectOperations.h) on the selection.
  void Apply(const TEffectCall& call);
  // Silence of ms milliseconds at the cursor.
  void InsertSilence(double ms);

private:
  // The selection [s, s + n) run through the effect of the call.
  TSampleSequence Effected(const TEffectCall& call, int64_t s, int64_t n);
  // A frame-local effect over frames [s, s + n): mapped blocks over the
  // pieces there, after the analysis pass where the effect needs one.
  // progress(frames done of n) follows both passes.
  TSampleSequence MapSelection(std::shared_ptr<dsp::TAudioEffect> effect, int64_t s, int64_t n,
                               const std::function<void(int64_t)>& progress);
  TAudioEditor2& Editor;
};
