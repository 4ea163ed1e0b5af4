#include "app/EffectTable.h"

#include <stdexcept>
#include <string>

#include "app/EqualizerBands.h"
#include "app/dialogs/DelayEffectForms.h"
#include "app/dialogs/FilterEffectForms.h"
#include "app/dialogs/LevelEffectForms.h"
#include "app/dialogs/ModulationEffectForms.h"
#include "app/dialogs/SpeedPitchMixForms.h"
#include "engine/document/AudioEditorEffects.h"
#include "engine/effects/AudioTransform2.h"

// The editor's effects, or the transformer and the buffer its operations take
// before the same values: a row's call is written once, for either.
struct TEffectType::TTarget {
  IAudioEditor2Effects* Editor = nullptr;
  TAudioTransform2* Transform = nullptr;
  std::vector<float>* Buffer = nullptr;

  // Call(operations, the arguments before the values...).
  template <class TCall>
  void operator()(TCall&& Call) const {
    if (Editor)
      Call(*Editor);
    else
      Call(*Transform, *Buffer);
  }
};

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
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Compressor(B..., F(V[0]), F(V[1]), AllProcessed); });
     }},
    {TEffectKind::Amplify,
     "Amplify",
     true,
     {&G::DefAmplify},
     MakeDialog<TAmplifyForm>,
     [](const TEffectType::TTarget& To, TValues V) { To([&](auto& X, auto&... B) { X.Amplify(B..., F(V[0])); }); }},
    {TEffectKind::HighPass,
     "High-Pass Filter",
     true,
     {&G::DefHighPass},
     MakeDialog<THighPassForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.HighPass(B..., F(V[0]), AllProcessed); });
     }},
    {TEffectKind::Equalizer,
     "Equalizer",
     true,
     {&G::EqualizerBuf1, &G::EqualizerBuf2, &G::EqualizerBuf3, &G::EqualizerBuf4, &G::EqualizerBuf5, &G::EqualizerBuf6,
      &G::EqualizerBuf7, &G::EqualizerBuf8, &G::EqualizerBuf9, &G::EqualizerBuf10, &G::EqualizerBuf11,
      &G::EqualizerBuf12},
     MakeDialog<TEqualizerForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       const std::vector<float> Gains = EqualizerGains(V);
       To([&](auto& X, auto&... B) { X.Equalizer(B..., Gains, EqualizerFrequencies); });
     }},
    {TEffectKind::Echo,
     "Echo",
     true,
     {&G::DefEchoDelayTime, &G::DefEchoMixDepth, &G::DefEchoFeedbackGain},
     MakeDialog<TEchoForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Echo(B..., F(V[0]), F(V[1]), F(V[2])); });
     }},
    {TEffectKind::Reverb,
     "Reverb",
     true,
     {&G::DefReverbDelayTime, &G::DefReverbMixDepth, &G::DefReverbFeedbackGain, &G::DefReverbGain,
      &G::DefReverbFrequency, &G::DefReverbTaps},
     MakeDialog<TReverbForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Reverb(B..., F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), V[5]); });
     }},
    {TEffectKind::CrossFade,
     "Coss Fade",
     true,
     {&G::DefFadeInt, &G::DefFadeFin},
     MakeDialog<TCossFadeForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Fade(B..., F(V[0]), F(V[1])); });
     }},
    {TEffectKind::MixStereo,
     "Mix Stereo Channels",
     true,
     {&G::DefMixChanLL, &G::DefMixChanLR, &G::DefMixChanRL, &G::DefMixChanRR},
     MakeDialog<TMixStereoForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.MixStereo(B..., F(V[0]), F(V[1]), F(V[2]), F(V[3])); });
     }},
    {TEffectKind::NoiseReduction,
     "Noise Reduction",
     true,
     {&G::DefNoiseReductionThreshold, &G::DefNoiseReductionRate, &G::DefNoiseReductionRMSTime},
     MakeDialog<TNoiseReductionForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.NoiseReduction(B..., F(V[0]), F(V[1]), F(V[2])); });
     }},
    {TEffectKind::SpeedChange,
     "Speed Change",
     true,
     {&G::DefSpeedChange},
     MakeDialog<TSpeedChangeForm>,
     [](const TEffectType::TTarget& To, TValues V) { To([&](auto& X, auto&... B) { X.SpeedChange(B..., F(V[0])); }); }},
    {TEffectKind::PitchChange,
     "Pitch Change",
     true,
     {&G::DefPitchChange},
     MakeDialog<TPitchChangeForm>,
     [](const TEffectType::TTarget& To, TValues V) { To([&](auto& X, auto&... B) { X.PitchChange(B..., F(V[0])); }); }},
    {TEffectKind::Phaser,
     "Phaser",
     true,
     {&G::DefPhaserDelayTime, &G::DefPhaserMixDepth, &G::DefPhaserFeedbackGain},
     MakeDialog<TPhaserForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Phaser(B..., F(V[0]), F(V[1]), F(V[2])); });
     }},
    {TEffectKind::Flanger,
     "Flanger",
     true,
     {&G::DefFlangerDelayRate, &G::DefFlangerMixDepth, &G::DefFlangerFeedbackGain, &G::DefFlangerSweepDepth,
      &G::DefFlangerSweepRate, &G::DefFlangerSweepPhase},
     MakeDialog<TFlangerForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Flanger(B..., F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); });
     }},
    {TEffectKind::Chorus,
     "Chorus",
     true,
     {&G::DefChorusDelayRate, &G::DefChorusMixDepth, &G::DefChorusFeedbackGain, &G::DefChorusSweepDepth,
      &G::DefChorusSweepRate, &G::DefChorusSweepPhase},
     MakeDialog<TChorusForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Chorus(B..., F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); });
     }},
    // -1: the peak of all channels together.
    {TEffectKind::Normalize,
     "Normalize",
     false,
     {&G::DefNormalize},
     MakeDialog<TNormalizeForm>,
     [](const TEffectType::TTarget& To, TValues V) {
       To([&](auto& X, auto&... B) { X.Normalize(B..., F(V[0]), -1); });
     }},
};

void Call(TEffectKind Kind, TValues Values, const TEffectType::TTarget& Target) {
  const TEffectType& Type = EffectType(Kind);
  if (Values.size() != Type.Fields.size())
    throw std::logic_error(std::string(Type.Name) + " takes " + std::to_string(Type.Fields.size()) + " values, not " +
                           std::to_string(Values.size()));
  Type.Call(Target, Values);
}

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

void CallEffect(TEffectKind Kind, TValues Values, IAudioEditor2Effects& Editor) {
  Call(Kind, Values, {&Editor, nullptr, nullptr});
}

void CallEffect(TEffectKind Kind, TValues Values, TAudioTransform2& Transform, std::vector<float>& Buffer) {
  Call(Kind, Values, {nullptr, &Transform, &Buffer});
}
