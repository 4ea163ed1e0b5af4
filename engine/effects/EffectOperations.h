// The effect operations, each written once for every road that runs them: the
// editor's selection, the transformer's arrays and the factory of configured
// effects. An operation turns its arguments into a TEffectCall and hands it to
// its road's Apply, after the road's own leading arguments (the transformer's
// array):
//
//   class TRoad : public TEffectOperations<TRoad, void, TSamples&> {
//   public:
//     void Apply(TSamples& buffer, const TEffectCall& call);
//   };
//
// What a call makes of its values is TAudioEffects::Apply's
// (engine/effects/AudioEffects.cpp): a new effect is an operation here and a
// row there.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One effect with its values: its operation's name (the transformer's errors
// give it, and a run of blocks keeps an effect while the name and values
// stay), its values in the order and units the operation takes them (a list as
// its length and then its items), and whether it runs on from one block to the
// next (a fade spans the array of each call alone).
struct TEffectCall {
  std::string Operation;
  std::vector<double> Values;
  bool Streamed = true;
  bool operator==(const TEffectCall&) const = default;
};

// Mix Stereo Channels, which the transformer leaves a one-channel array alone to.
inline constexpr const char* MixStereoOperation = "Mix Stereo Channels";

template <class TRoad, class TResult, class... TLead>
class TEffectOperations {
public:
  TResult Amplify(TLead... lead, float percent) { return Call(lead..., {"Amplify", {percent}}); }
  // channel -1: the peak of all channels together.
  TResult Normalize(TLead... lead, float peakPercent, int channel) {
    return Call(lead..., {"Normalize", {peakPercent, double(channel)}});
  }
  TResult Compressor(TLead... lead, float thresholdDb, float ratePercent, float mixPercent) {
    return Call(lead..., {"Dynamic Range Compressor", {thresholdDb, ratePercent, mixPercent}});
  }
  TResult HighPass(TLead... lead, float frequency, float mixPercent) {
    return Call(lead..., {"High-Pass Filter", {frequency, mixPercent}});
  }
  // Gains are the equalizer's slider values divided by 100 (1.8 = +18 dB).
  TResult Equalizer(TLead... lead, const std::vector<float>& gains, const std::vector<float>& frequencies) {
    TEffectCall call{"Equalizer", {}};
    AppendList(call.Values, gains);
    AppendList(call.Values, frequencies);
    return Call(lead..., std::move(call));
  }
  TResult Echo(TLead... lead, float delayMs, float mixPercent, float feedbackPercent) {
    return Call(lead..., {"Echo", {delayMs, mixPercent, feedbackPercent}});
  }
  TResult Reverb(TLead... lead, float delayMs, float mixPercent, float feedbackPercent, float reverbGainPercent,
                 float frequency, int taps) {
    return Call(lead...,
                {"Reverb", {delayMs, mixPercent, feedbackPercent, reverbGainPercent, frequency, double(taps)}});
  }
  // Over the whole selection, or the array of this call alone.
  TResult Fade(TLead... lead, float fromPercent, float toPercent) {
    return Call(lead..., {"Fade", {fromPercent, toPercent}, false});
  }
  TResult MixStereo(TLead... lead, float ll, float lr, float rl, float rr) {
    return Call(lead..., {MixStereoOperation, {ll, lr, rl, rr}});
  }
  TResult NoiseReduction(TLead... lead, float thresholdDb, float ratePercent, float rmsMs) {
    return Call(lead..., {"Noise Reduction", {thresholdDb, ratePercent, rmsMs}});
  }
  TResult SpeedChange(TLead... lead, float percent) { return Call(lead..., {"Speed Change", {percent}}); }
  TResult PitchChange(TLead... lead, float percent) { return Call(lead..., {"Pitch Change", {percent}}); }
  TResult Phaser(TLead... lead, float delayMs, float mixPercent, float feedbackPercent) {
    return Call(lead..., {"Phaser", {delayMs, mixPercent, feedbackPercent}});
  }
  TResult Flanger(TLead... lead, float delayRate, float mixPercent, float feedbackPercent, float sweepDepth,
                  float sweepRate, float sweepPhase) {
    return Call(lead..., {"Flanger", {delayRate, mixPercent, feedbackPercent, sweepDepth, sweepRate, sweepPhase}});
  }
  TResult Chorus(TLead... lead, float delayRate, float mixPercent, float feedbackPercent, float sweepDepth,
                 float sweepRate, float sweepPhase) {
    return Call(lead..., {"Chorus", {delayRate, mixPercent, feedbackPercent, sweepDepth, sweepRate, sweepPhase}});
  }

protected:
  TResult Call(TLead... lead, TEffectCall call) { return static_cast<TRoad&>(*this).Apply(lead..., std::move(call)); }
  static void AppendList(std::vector<double>& values, const std::vector<float>& list) {
    values.push_back(static_cast<double>(list.size()));
    values.insert(values.end(), list.begin(), list.end());
  }
};

// The operations on a whole selection besides: the transformer's blocks have
// no envelope, no reversal and no silence of their own.
template <class TRoad, class TResult>
class TSelectionEffectOperations : public TEffectOperations<TRoad, TResult> {
public:
  // Linear gains (10^(dB/20) of the drawn curve) spread over the selection.
  TResult Envelope(const std::vector<float>& gains) {
    TEffectCall call{"Envelope", {}};
    this->AppendList(call.Values, gains);
    return this->Call(std::move(call));
  }
  TResult Reverse() { return this->Call({"Reverse", {}}); }
  TResult SilenceSelection() { return this->Call({"Silence", {}}); }
};

// The calls themselves, for a caller that hands them on to a road:
// TEffectCalls().Echo(200, 70, 40).
class TEffectCalls : public TEffectOperations<TEffectCalls, TEffectCall> {
public:
  TEffectCall Apply(TEffectCall call) { return call; }
};
