#include "app/EffectTable.h"

#include <stdexcept>
#include <string>

#include "app/EqualizerBands.h"
#include "app/dialogs/DelayEffectForms.h"
#include "app/dialogs/FilterEffectForms.h"
#include "app/dialogs/LevelEffectForms.h"
#include "app/dialogs/ModulationEffectForms.h"
#include "app/dialogs/SpeedPitchMixForms.h"

namespace {

using G = TGlobalVars;
using TValues = std::span<const int32_t>;

float F(int32_t Value) { return static_cast<float>(Value); }

template <class T>
TEffectForm* MakeDialog(TComponent* Owner) {
  return T::Create(Owner);
}

// The compressor's and the high-pass filter's last value, the share of the
// processed sound in the result, is always all of it.
constexpr float AllProcessed = 100.0f;

const TEffectType Types[] = {
    {TEffectKind::Compressor,
     "Dynamic Range Compressor",
     true,
     {&G::DefCompressorThreshold, &G::DefCompressorRate},
     MakeDialog<TDynamicRangeCompressorForm>,
     [](TValues V) { return TEffectCalls().Compressor(F(V[0]), F(V[1]), AllProcessed); }},
    {TEffectKind::Amplify,
     "Amplify",
     true,
     {&G::DefAmplify},
     MakeDialog<TAmplifyForm>,
     [](TValues V) { return TEffectCalls().Amplify(F(V[0])); }},
    {TEffectKind::HighPass,
     "High-Pass Filter",
     true,
     {&G::DefHighPass},
     MakeDialog<THighPassForm>,
     [](TValues V) { return TEffectCalls().HighPass(F(V[0]), AllProcessed); }},
    {TEffectKind::Equalizer,
     "Equalizer",
     true,
     {&G::EqualizerBuf1, &G::EqualizerBuf2, &G::EqualizerBuf3, &G::EqualizerBuf4, &G::EqualizerBuf5, &G::EqualizerBuf6,
      &G::EqualizerBuf7, &G::EqualizerBuf8, &G::EqualizerBuf9, &G::EqualizerBuf10, &G::EqualizerBuf11,
      &G::EqualizerBuf12},
     MakeDialog<TEqualizerForm>,
     [](TValues V) { return TEffectCalls().Equalizer(EqualizerGains(V), EqualizerFrequencies); }},
    {TEffectKind::Echo,
     "Echo",
     true,
     {&G::DefEchoDelayTime, &G::DefEchoMixDepth, &G::DefEchoFeedbackGain},
     MakeDialog<TEchoForm>,
     [](TValues V) { return TEffectCalls().Echo(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::Reverb,
     "Reverb",
     true,
     {&G::DefReverbDelayTime, &G::DefReverbMixDepth, &G::DefReverbFeedbackGain, &G::DefReverbGain,
      &G::DefReverbFrequency, &G::DefReverbTaps},
     MakeDialog<TReverbForm>,
     [](TValues V) { return TEffectCalls().Reverb(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), V[5]); }},
    {TEffectKind::CrossFade,
     "Coss Fade",
     true,
     {&G::DefFadeInt, &G::DefFadeFin},
     MakeDialog<TCossFadeForm>,
     [](TValues V) { return TEffectCalls().Fade(F(V[0]), F(V[1])); }},
    {TEffectKind::MixStereo,
     "Mix Stereo Channels",
     true,
     {&G::DefMixChanLL, &G::DefMixChanLR, &G::DefMixChanRL, &G::DefMixChanRR},
     MakeDialog<TMixStereoForm>,
     [](TValues V) { return TEffectCalls().MixStereo(F(V[0]), F(V[1]), F(V[2]), F(V[3])); }},
    {TEffectKind::NoiseReduction,
     "Noise Reduction",
     true,
     {&G::DefNoiseReductionThreshold, &G::DefNoiseReductionRate, &G::DefNoiseReductionRMSTime},
     MakeDialog<TNoiseReductionForm>,
     [](TValues V) { return TEffectCalls().NoiseReduction(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::SpeedChange,
     "Speed Change",
     true,
     {&G::DefSpeedChange},
     MakeDialog<TSpeedChangeForm>,
     [](TValues V) { return TEffectCalls().SpeedChange(F(V[0])); }},
    {TEffectKind::PitchChange,
     "Pitch Change",
     true,
     {&G::DefPitchChange},
     MakeDialog<TPitchChangeForm>,
     [](TValues V) { return TEffectCalls().PitchChange(F(V[0])); }},
    {TEffectKind::Phaser,
     "Phaser",
     true,
     {&G::DefPhaserDelayTime, &G::DefPhaserMixDepth, &G::DefPhaserFeedbackGain},
     MakeDialog<TPhaserForm>,
     [](TValues V) { return TEffectCalls().Phaser(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::Flanger,
     "Flanger",
     true,
     {&G::DefFlangerDelayRate, &G::DefFlangerMixDepth, &G::DefFlangerFeedbackGain, &G::DefFlangerSweepDepth,
      &G::DefFlangerSweepRate, &G::DefFlangerSweepPhase},
     MakeDialog<TFlangerForm>,
     [](TValues V) { return TEffectCalls().Flanger(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); }},
    {TEffectKind::Chorus,
     "Chorus",
     true,
     {&G::DefChorusDelayRate, &G::DefChorusMixDepth, &G::DefChorusFeedbackGain, &G::DefChorusSweepDepth,
      &G::DefChorusSweepRate, &G::DefChorusSweepPhase},
     MakeDialog<TChorusForm>,
     [](TValues V) { return TEffectCalls().Chorus(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); }},
    // -1: the peak of all channels together.
    {TEffectKind::Normalize,
     "Normalize",
     false,
     {&G::DefNormalize},
     MakeDialog<TNormalizeForm>,
     [](TValues V) { return TEffectCalls().Normalize(F(V[0]), -1); }},
};

}  // namespace

const TEffectType& EffectType(TEffectKind Kind) {
  for (const TEffectType& Type : Types)
    if (Type.Kind == Kind) return Type;
  throw std::out_of_range("No effect of kind " + std::to_string(static_cast<int32_t>(Kind)));
}

TEffectKind PreviewedEffect(int32_t PreviewId) {
  for (const TEffectType& Type : Types)
    if (Type.Previewed && static_cast<int32_t>(Type.Kind) == PreviewId) return Type.Kind;
  return TEffectKind::None;
}

int32_t PreviewIdOf(TEffectKind Kind) {
  return Kind != TEffectKind::None && EffectType(Kind).Previewed ? static_cast<int32_t>(Kind) : 0;
}

std::vector<int32_t> StoredEffectValues(TEffectKind Kind, const TGlobalVars& Vars) {
  std::vector<int32_t> Values;
  for (int32_t TGlobalVars::*Field : EffectType(Kind).Fields) Values.push_back(Vars.*Field);
  return Values;
}

TEffectCall EffectCall(TEffectKind Kind, TValues Values) {
  const TEffectType& Type = EffectType(Kind);
  if (Values.size() != Type.Fields.size())
    throw std::logic_error(std::string(Type.Name) + " takes " + std::to_string(Type.Fields.size()) + " values, not " +
                           std::to_string(Values.size()));
  return Type.Call(Values);
}
