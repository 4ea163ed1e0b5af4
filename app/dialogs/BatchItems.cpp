/*
 * Keeps one table, indexed by command kind, from which a batch command gets its caption, first
 * values, list text and effect. A kind with an effect borrows its caption and stored values from
 * that effect's row, while the silences and the conversion carry their own. NewBatchCommand reads
 * the settings record once, and from then on the command's own values count. The conversion stores
 * an index into ConversionRates instead of a rate, so BatchConvertValues and the two BatchConvert
 * readers have to agree on that encoding.
 */
#include "app/dialogs/BatchItems.h"

#include <algorithm>

#include "app/EffectTable.h"
#include "app/GlobalVars.h"
#include "app/ValueTables.h"

void TBatchCommand::SetValues(const std::vector<int>& Values) {
  // The shorter of the two lists sets the limit, so the command keeps its number of values: {5, 6}
  // given to a command with three values changes the first two.
  for (size_t I = 0; I < FValues.size() && I < Values.size(); ++I) FValues[I] = Values[I];
}

namespace {

// A command that applies an effect takes its caption and the settings fields
// of its values from the effect; the others name their own.
struct TCommandType {
  TEffectKind Effect;
  const char* Text;  // "%d" takes the next value, "%%" is a per-cent sign
  const char* Caption = nullptr;
  // Called when a command is made, not when the table is built, so it sees the settings record as
  // it is at that moment.
  std::vector<int> (*Defaults)() = nullptr;
};

std::vector<int> SilenceDefaults() { return {GlobalVarsRecord->InsertSilenceTime}; }

const char* const SilenceText = "Silence Time (ms) = %d";
const char* const DelayText = "Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d";
const char* const ModulationText =
    "Delay Rate (%%) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %d, Sweep Depth (%%) = %d, Sweep Rate (%%) = "
    "%d, Sweep Phase (Deg) = %d";
const char* const EqualizerText = "Click on Settings to view or change.";

// The row order is the order of TBatchCommandKind, because a kind is used directly as the index; a
// row and its enumerator have to be moved or added together.
const TCommandType Types[bcCount] = {
    {TEffectKind::None, SilenceText, "Insert Silence At The Start", SilenceDefaults},
    {TEffectKind::None, SilenceText, "Insert Silence At The End", SilenceDefaults},
    {TEffectKind::Amplify, "Amplify Gain (%%) = %d"},
    {TEffectKind::Normalize, "Normalize Peak Level (%%) = %d"},
    {TEffectKind::HighPass, "Frequency (Hz) = %d"},
    {TEffectKind::Equalizer, EqualizerText},
    {TEffectKind::Echo, DelayText},
    // The reverb's text runs its fourth value on without a separator.
    {TEffectKind::Reverb,
     "Delay Time (ms) = %d, Mix Depth (%%) = %d, Feedback Gain (%%) = %dReverb Gain (%%) = %d, Reverb Frequency: "
     "(Hz) = %d, Taps Before delay Feedback = %d"},
    {TEffectKind::NoiseReduction, "Threshold (dB) = %d, Rate (%%) = %d, Root-Mean-Square Time (ms) = %d"},
    {TEffectKind::SpeedChange, "Speed Adjust (%%) = %d"},
    {TEffectKind::PitchChange, "Pitch Adjust (%%) = %d"},
    {TEffectKind::Compressor, "Threshold (dB) = %d, Rate (%%) = %d"},
    // Always made with 44100 Hz and stereo; its text is made apart.
    {TEffectKind::None, nullptr, "Convert Sample Rate And Channel", [] { return BatchConvertValues(44100, 2); }},
    {TEffectKind::MixStereo,
     "New Left Channel, Left (%%) = %d, New Left Channel, Right (%%) = %d, New Right Channel, Left (%%) = %d, New "
     "Right Channel, Right (%%) = %d"},
    {TEffectKind::Phaser, DelayText},
    {TEffectKind::Flanger, ModulationText},
    {TEffectKind::Chorus, ModulationText},
};

// Values are taken from left to right. "Threshold (dB) = %d, Rate (%%) = %d" with {-20, 50} gives
// "Threshold (dB) = -20, Rate (%) = 50".
std::string FillText(const char* Text, const std::vector<int>& Values) {
  std::string Result;
  size_t Next = 0;
  for (const char* P = Text; *P; ++P) {
    if (P[0] == '%' && P[1] == '%') {
      Result += '%';
      ++P;
    } else if (P[0] == '%' && P[1] == 'd') {
      // With too few values a placeholder becomes empty text and the rest of the line is still
      // shown.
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

// Kind has to be from 0 to bcCount - 1, as it indexes the table directly; a -1 from
// BatchCommandKind must be sorted out by the caller first.
TBatchCommand* NewBatchCommand(int Kind) {
  const TCommandType& Type = Types[Kind];
  TBatchCommand* Command = TBatchCommand::Create();
  Command->FKind = Kind;
  Command->FValues =
      Type.Effect != TEffectKind::None ? StoredEffectValues(Type.Effect, *GlobalVarsRecord) : Type.Defaults();
  return Command;
}

TEffectKind BatchCommandEffect(int Kind) {
  return Kind >= 0 && Kind < bcCount ? Types[Kind].Effect : TEffectKind::None;
}

std::string BatchCommandSettingsText(const TBatchCommand& Command) {
  if (Command.GetKind() == bcConvertSampleType)
    return "Convert Sample Rate = " + std::to_string(BatchConvertRate(Command)) +
           (BatchConvertChannels(Command) == 1 ? ", Convert Channel = Mono" : ", Convert Channel = Stereo");
  return FillText(Types[Command.GetKind()].Text, Command.GetValues());
}

int BatchConvertRate(const TBatchCommand& Command) {
  const std::span<const int> Rates = ConversionRates();
  // at() throws std::out_of_range when the command has no such value; an index outside the rate
  // list is caught by the next line.
  const int Index = Command.GetValues().at(0);
  return Index >= 0 && Index < static_cast<int>(Rates.size()) ? Rates[static_cast<size_t>(Index)] : 44100;
}

int BatchConvertChannels(const TBatchCommand& Command) { return Command.GetValues().at(1) == 1 ? 1 : 2; }

std::vector<int> BatchConvertValues(int Rate, int Channels) {
  const std::span<const int> Rates = ConversionRates();
  auto At = std::find(Rates.begin(), Rates.end(), Rate);
  // A rate that is not listed is replaced before its position is taken, so
  // BatchConvertValues(12345, 1) gives the position of 44100 and 1 for mono, if 12345 is not in
  // the list.
  if (At == Rates.end()) At = std::find(Rates.begin(), Rates.end(), 44100);
  return {static_cast<int>(At - Rates.begin()), Channels == 1 ? 1 : 0};
}
