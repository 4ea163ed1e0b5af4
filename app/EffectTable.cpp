/*
 * Keeps one constant table that ties an effect to its stored values, its dialog and its engine
 * call, with the lookups that read it. A list of values, taken from the settings by
 * StoredEffectValues or supplied by a caller, goes to EffectCall, which finds the row, checks the
 * count and lets the row's function build the call. Lookup by kind raises when there is no row,
 * while lookup by a stored preview id answers None. The rows hold vectors, so the table is filled
 * during static initialisation: a static initialiser in another source file cannot count on it.
 */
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

// Settings are whole numbers, while nearly all engine parameters here are passed as float. The
// largest bound in the table, 22500, is far below 2^24, so values within the ranges convert
// exactly.
float F(int32_t Value) { return static_cast<float>(Value); }

// Gives each dialog class a plain function of one signature, so that a row can hold its address;
// the new dialog comes back as a pointer to the common base.
template <class T>
TEffectForm* MakeDialog(TComponent* Owner) {
  return T::Create(Owner);
}

// The compressor's and the high-pass filter's last value, the share of the
// processed sound in the result, is always all of it.
constexpr float AllProcessed = 100.0f;

// A value of an effect: its settings field, stored under the field's name,
// and its range.
#define VALUE(Field, Min, Max) \
  { &G::Field, #Field, Min, Max }
// The order of a row's VALUE entries is the meaning of V[0], V[1] and so on in its function, so
// inserting or moving one means renumbering the other. A stored compressor pair of -20 and 50
// becomes Compressor(-20, 50, 100). The functions capture nothing, which lets them convert to the
// row's plain function pointer. VALUE also turns the field's identifier into its stored name, so
// renaming a settings field changes that name too.
const TEffectType Types[] = {
    {TEffectKind::Compressor,
     "Dynamic Range Compressor",
     true,
     "DynamicRangeCompressor",
     {VALUE(DefCompressorThreshold, -40, 0), VALUE(DefCompressorRate, 0, 100)},
     MakeDialog<TDynamicRangeCompressorForm>,
     [](TValues V) { return TEffectCalls().Compressor(F(V[0]), F(V[1]), AllProcessed); }},
    {TEffectKind::Amplify,
     "Amplify",
     true,
     "Amplify",
     {VALUE(DefAmplify, 0, 999)},
     MakeDialog<TAmplifyForm>,
     [](TValues V) { return TEffectCalls().Amplify(F(V[0])); }},
    {TEffectKind::HighPass,
     "High-Pass Filter",
     true,
     "HighPass",
     {VALUE(DefHighPass, 0, 9999)},
     MakeDialog<THighPassForm>,
     [](TValues V) { return TEffectCalls().HighPass(F(V[0]), AllProcessed); }},
    {TEffectKind::Equalizer,
     "Equalizer",
     true,
     "Equalizer",
     {VALUE(EqualizerBuf1, -180, 180), VALUE(EqualizerBuf2, -180, 180), VALUE(EqualizerBuf3, -180, 180),
      VALUE(EqualizerBuf4, -180, 180), VALUE(EqualizerBuf5, -180, 180), VALUE(EqualizerBuf6, -180, 180),
      VALUE(EqualizerBuf7, -180, 180), VALUE(EqualizerBuf8, -180, 180), VALUE(EqualizerBuf9, -180, 180),
      VALUE(EqualizerBuf10, -180, 180), VALUE(EqualizerBuf11, -180, 180), VALUE(EqualizerBuf12, -180, 180)},
     MakeDialog<TEqualizerForm>,
     [](TValues V) { return TEffectCalls().Equalizer(EqualizerGains(V), EqualizerFrequencies); }},
    {TEffectKind::Echo,
     "Echo",
     true,
     "Echo",
     {VALUE(DefEchoDelayTime, 0, 5000), VALUE(DefEchoMixDepth, 0, 100), VALUE(DefEchoFeedbackGain, 0, 100)},
     MakeDialog<TEchoForm>,
     [](TValues V) { return TEffectCalls().Echo(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::Reverb,
     "Reverb",
     true,
     "Reverb",
     {VALUE(DefReverbDelayTime, 0, 1000), VALUE(DefReverbMixDepth, 0, 100), VALUE(DefReverbFeedbackGain, 0, 100),
      VALUE(DefReverbGain, 0, 100), VALUE(DefReverbFrequency, 10, 22500), VALUE(DefReverbTaps, 0, 10)},
     MakeDialog<TReverbForm>,
     [](TValues V) { return TEffectCalls().Reverb(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), V[5]); }},
    {TEffectKind::CrossFade,
     "Coss Fade",
     true,
     "CrossFade",
     {VALUE(DefFadeInt, 0, 100), VALUE(DefFadeFin, 0, 100)},
     MakeDialog<TCossFadeForm>,
     [](TValues V) { return TEffectCalls().Fade(F(V[0]), F(V[1])); },
     true},
    {TEffectKind::MixStereo,
     "Mix Stereo Channels",
     true,
     "MixStereo",
     {VALUE(DefMixChanLL, 0, 100), VALUE(DefMixChanLR, 0, 100), VALUE(DefMixChanRL, 0, 100),
      VALUE(DefMixChanRR, 0, 100)},
     MakeDialog<TMixStereoForm>,
     [](TValues V) { return TEffectCalls().MixStereo(F(V[0]), F(V[1]), F(V[2]), F(V[3])); }},
    {TEffectKind::NoiseReduction,
     "Noise Reduction",
     true,
     "NoiseReduction",
     {VALUE(DefNoiseReductionThreshold, -96, 10), VALUE(DefNoiseReductionRate, 1, 100),
      VALUE(DefNoiseReductionRMSTime, 0, 1000)},
     MakeDialog<TNoiseReductionForm>,
     [](TValues V) { return TEffectCalls().NoiseReduction(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::SpeedChange,
     "Speed Change",
     true,
     "SpeedChange",
     {VALUE(DefSpeedChange, 1, 300)},
     MakeDialog<TSpeedChangeForm>,
     [](TValues V) { return TEffectCalls().SpeedChange(F(V[0])); }},
    {TEffectKind::PitchChange,
     "Pitch Change",
     true,
     "PitchChange",
     {VALUE(DefPitchChange, 10, 300)},
     MakeDialog<TPitchChangeForm>,
     [](TValues V) { return TEffectCalls().PitchChange(F(V[0])); }},
    {TEffectKind::Phaser,
     "Phaser",
     true,
     "Phaser",
     {VALUE(DefPhaserDelayTime, 0, 5000), VALUE(DefPhaserMixDepth, 0, 100), VALUE(DefPhaserFeedbackGain, 0, 100)},
     MakeDialog<TPhaserForm>,
     [](TValues V) { return TEffectCalls().Phaser(F(V[0]), F(V[1]), F(V[2])); }},
    {TEffectKind::Flanger,
     "Flanger",
     true,
     "Flanger",
     {VALUE(DefFlangerDelayRate, 0, 100), VALUE(DefFlangerMixDepth, 0, 100), VALUE(DefFlangerFeedbackGain, 0, 100),
      VALUE(DefFlangerSweepDepth, 0, 100), VALUE(DefFlangerSweepRate, 0, 100), VALUE(DefFlangerSweepPhase, 0, 359)},
     MakeDialog<TFlangerForm>,
     [](TValues V) { return TEffectCalls().Flanger(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); }},
    {TEffectKind::Chorus,
     "Chorus",
     true,
     "Chorus",
     {VALUE(DefChorusDelayRate, 0, 100), VALUE(DefChorusMixDepth, 0, 100), VALUE(DefChorusFeedbackGain, 0, 100),
      VALUE(DefChorusSweepDepth, 0, 100), VALUE(DefChorusSweepRate, 0, 100), VALUE(DefChorusSweepPhase, 0, 359)},
     MakeDialog<TChorusForm>,
     [](TValues V) { return TEffectCalls().Chorus(F(V[0]), F(V[1]), F(V[2]), F(V[3]), F(V[4]), F(V[5])); }},
    // -1: the peak of all channels together.
    {TEffectKind::Normalize,
     "Normalize",
     false,
     "Normalize",
     {VALUE(DefNormalize, 0, 100)},
     MakeDialog<TNormalizeForm>,
     [](TValues V) { return TEffectCalls().Normalize(F(V[0]), -1); }},
};
#undef VALUE

}  // namespace

// A view of the table itself: nothing is copied, and the rows can only be read.
std::span<const TEffectType> EffectTypes() { return Types; }

// Compares kinds instead of indexing by them, so the lookup doesn't depend on the order of the
// rows; the reference returned points into the table. None has no row and raises as well.
const TEffectType& EffectType(TEffectKind Kind) {
  for (const TEffectType& Type : Types)
    if (Type.Kind == Kind) return Type;
  throw std::out_of_range("No effect of kind " + std::to_string(static_cast<int32_t>(Kind)));
}

// Compares as numbers, so a stored id is never turned into a kind that has no row. 4 gives
// Equalizer; 15 equals Normalize's number but gives None, as that row isn't previewed.
TEffectKind PreviewedEffect(int32_t PreviewId) {
  for (const TEffectType& Type : Types)
    if (Type.Previewed && static_cast<int32_t>(Type.Kind) == PreviewId) return Type.Kind;
  return TEffectKind::None;
}

int32_t PreviewIdOf(TEffectKind Kind) {
  // None is tested first because EffectType would raise for it. Echo gives 5, Normalize 0.
  return Kind != TEffectKind::None && EffectType(Kind).Previewed ? static_cast<int32_t>(Kind) : 0;
}

std::vector<int32_t> StoredEffectValues(TEffectKind Kind, const TGlobalVars& Vars) {
  std::vector<int32_t> Values;
  // Field.Field is a pointer to a member, applied here to the given record. Following the row's
  // order yields exactly the count and order EffectCall expects; the values are copied as they
  // stand, without a range check.
  for (const TEffectField& Field : EffectType(Kind).Fields) Values.push_back(Vars.*Field.Field);
  return Values;
}

TEffectCall EffectCall(TEffectKind Kind, TValues Values) {
  const TEffectType& Type = EffectType(Kind);
  // The row's function reads fixed positions without checking the size, so a short list would be
  // read past its end. A longer one is refused too: two values for Echo raise "Echo takes 3
  // values, not 2". Only the count is checked here, not the ranges. std::out_of_range from the
  // lookup derives from std::logic_error, so one handler for the latter catches both.
  if (Values.size() != Type.Fields.size())
    throw std::logic_error(std::string(Type.Name) + " takes " + std::to_string(Type.Fields.size()) + " values, not " +
                           std::to_string(Values.size()));
  return Type.Call(Values);
}
