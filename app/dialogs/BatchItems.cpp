#include "app/dialogs/BatchItems.h"

#include <iterator>

#include "app/EffectTable.h"
#include "app/GlobalVars.h"

std::vector<int> TBatchCommand::GetValues() const {
  std::vector<int> Values;
  for (const int32_t* Field : const_cast<TBatchCommand*>(this)->Fields()) Values.push_back(*Field);
  return Values;
}

void TBatchCommand::SetValues(const std::vector<int>& Values) {
  const std::vector<int32_t*> Targets = Fields();
  for (size_t I = 0; I < Targets.size() && I < Values.size(); ++I) *Targets[I] = Values[I];
}

std::vector<int32_t*> TBatchEqualizer::Fields() {
  std::vector<int32_t*> Result;
  for (int32_t& Gain : Gains) Result.push_back(&Gain);
  return Result;
}

namespace {

const int ConvertRates[] = {96000, 88200, 48000, 44100, 32000, 22050, 16000, 11025, 8000, 6000};

}  // namespace

void TBatchConvertSampleType::SetValues(const std::vector<int>& Values) {
  if (Values.size() > 0) RateIndex = static_cast<uint8_t>(Values[0]);
  if (Values.size() > 1) ChannelIndex = static_cast<uint8_t>(Values[1]);
}

int TBatchConvertSampleType::GetRate() const {
  return RateIndex < std::size(ConvertRates) ? ConvertRates[RateIndex] : 44100;
}

namespace {

template <class T>
TBatchCommand* Make() {
  return T::Create();
}

// A command that applies an effect takes its caption and the settings fields
// of its defaults from the effect; the others name their own.
struct TCommandType {
  TBatchCommand* (*Make)();
  TEffectKind Effect;
  const char* Text;  // "%d" takes the next field, "%%" is a per-cent sign
  const char* Caption = nullptr;
  std::vector<int32_t TGlobalVars::*> Defaults = {};
};

const char* const SilenceText = "Silence Time (ms) = %d";
const char* const DelayText = "Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d";
const char* const ModulationText =
    "Delay Rate (%%) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d, Sweep Depth (%%) = %d, Sweep Rate (%%) = "
    "%d, Sweep Phase (Deg) = %d";
const char* const EqualizerText = "Click on Settings to view or change.";

const TCommandType Types[bcCount] = {
    {Make<TBatchInsertSilenceAtTheStart>,
     TEffectKind::None,
     SilenceText,
     "Insert Silence At The Start",
     {&TGlobalVars::InsertSilenceTime}},
    {Make<TBatchInsertSilenceAtTheEnd>,
     TEffectKind::None,
     SilenceText,
     "Insert Silence At The End",
     {&TGlobalVars::InsertSilenceTime}},
    {Make<TBatchAmplify>, TEffectKind::Amplify, "Amplify Gain (%%) = %d"},
    {Make<TBatchNormalize>, TEffectKind::Normalize, "Normalize Peak Level (%%) = %d"},
    {Make<TBatchHighPass>, TEffectKind::HighPass, "Frequency (Hz) = %d"},
    {Make<TBatchEqualizer>, TEffectKind::Equalizer, EqualizerText},
    {Make<TBatchEcho>, TEffectKind::Echo, DelayText},
    // The reverb's text runs its fourth value on without a separator.
    {Make<TBatchReverb>, TEffectKind::Reverb,
     "Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %dReverb Gain (%%) = %d, Reverb Frequency: "
     "(Hz) = %d, Taps Before delay Feedback = %d"},
    {Make<TBatchNoiseReduction>, TEffectKind::NoiseReduction,
     "Threshold (dB) = %d, Rate (%%) = %d, Root-Mean-Square Time (ms) = %d"},
    {Make<TBatchSpeedChange>, TEffectKind::SpeedChange, "Speed Adjust (%%) = %d"},
    {Make<TBatchPitchChange>, TEffectKind::PitchChange, "Pitch Adjust (%%) = %d"},
    {Make<TBatchCompressor>, TEffectKind::Compressor, "Threshold (dB) = %d, Rate (%%) = %d"},
    // Always made with 44100 Hz and stereo; its text is made apart.
    {Make<TBatchConvertSampleType>, TEffectKind::None, nullptr, "Convert Sample Rate And Channel"},
    {Make<TBatchMixStereoChannels>, TEffectKind::MixStereo,
     "New Left Channel, Left (%%) = %d, New Left Channel, Right (%%) = %d, New Right Channel, Left (%%) = %d, New "
     "Right Channel, Right (%%) = %d"},
    {Make<TBatchPhaser>, TEffectKind::Phaser, DelayText},
    {Make<TBatchFlanger>, TEffectKind::Flanger, ModulationText},
    {Make<TBatchChorus>, TEffectKind::Chorus, ModulationText},
};

std::string FillText(const char* Text, const std::vector<int>& Values) {
  std::string Result;
  size_t Next = 0;
  for (const char* P = Text; *P; ++P) {
    if (P[0] == '%' && P[1] == '%') {
      Result += '%';
      ++P;
    } else if (P[0] == '%' && P[1] == 'd') {
      Result += Next < Values.size() ? std::to_string(Values[Next]) : std::string();
      ++Next;
      ++P;
    } else {
      Result += *P;
    }
  }
  return Result;
}

}  // namespace

const char* BatchCommandCaption(int Kind) {
  if (Kind < 0 || Kind >= bcCount) return "";
  const TCommandType& Type = Types[Kind];
  return Type.Effect != TEffectKind::None ? EffectType(Type.Effect).Name : Type.Caption;
}

int BatchCommandKind(const std::string& Caption) {
  for (int Kind = 0; Kind < bcCount; ++Kind)
    if (Caption == BatchCommandCaption(Kind)) return Kind;
  return -1;
}

TBatchCommand* NewBatchCommand(int Kind) {
  const TCommandType& Type = Types[Kind];
  TBatchCommand* Command = Type.Make();
  std::vector<int> Values;
  if (Type.Effect != TEffectKind::None) Values = StoredEffectValues(Type.Effect, *GlobalVarsRecord);
  for (int32_t TGlobalVars::*Field : Type.Defaults) Values.push_back(GlobalVarsRecord->*Field);
  Command->SetValues(Values);
  return Command;
}

TEffectKind BatchCommandEffect(int Kind) {
  return Kind >= 0 && Kind < bcCount ? Types[Kind].Effect : TEffectKind::None;
}

std::string BatchCommandSettingsText(int Kind, const TBatchCommand& Command) {
  if (Kind == bcConvertSampleType) {
    const auto& Convert = static_cast<const TBatchConvertSampleType&>(Command);
    return "Convert Sample Rate = " + std::to_string(Convert.GetRate()) +
           (Convert.ChannelIndex == 1 ? ", Convert Channel = Mono" : ", Convert Channel = Stereo");
  }
  return FillText(Types[Kind].Text, Command.GetValues());
}
