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

class IAudioEditor2Effects {
public:
  explicit IAudioEditor2Effects(TAudioEditor2& editor) : Editor(editor) {}
  // The values as TAudioEffects takes them (engine/effects/AudioEffects.h).
  void Amplify(float percent);
  void Normalize(float peakPercent, int channel);
  void Compressor(float thresholdDb, float ratePercent, float mixPercent);
  void HighPass(float frequency, float mixPercent);
  void Equalizer(const TSampleArray& gains, const TSampleArray& frequencies);
  void Echo(float delayMs, float mixPercent, float feedbackPercent);
  void Reverb(float delayMs, float mixPercent, float feedbackPercent, float reverbGainPercent, float frequency,
              int taps);
  void Fade(float fromPercent, float toPercent);
  void Envelope(const TSampleArray& gains);
  void MixStereo(float ll, float lr, float rl, float rr);
  void NoiseReduction(float thresholdDb, float ratePercent, float rmsMs);
  void SpeedChange(float percent);
  void PitchChange(float percent);
  void Phaser(float delayMs, float mixPercent, float feedbackPercent);
  void Flanger(float delayRate, float mixPercent, float feedbackPercent, float sweepDepth, float sweepRate,
               float sweepPhase);
  void Chorus(float delayRate, float mixPercent, float feedbackPercent, float sweepDepth, float sweepRate,
              float sweepPhase);
  void Reverse();
  void SilenceSelection();
  // Silence of ms milliseconds at the cursor.
  void InsertSilence(double ms);

private:
  void Run(const std::function<TAudioEffects::TEffect(const TAudioEffects&)>& make);
  // The selection [s, s + n) run through the effect make gives.
  TSampleSequence Effected(const std::function<TAudioEffects::TEffect(const TAudioEffects&)>& make, int64_t s,
                           int64_t n);
  // A frame-local effect over frames [s, s + n): mapped blocks over the
  // pieces there, after the analysis pass where the effect needs one.
  // progress(frames done of n) follows both passes.
  TSampleSequence MapSelection(std::shared_ptr<dsp::TAudioEffect> effect, int64_t s, int64_t n,
                               const std::function<void(int64_t)>& progress);
  TAudioEditor2& Editor;
};
