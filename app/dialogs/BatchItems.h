// The batch converter's list entries: a file to convert, and one command of the
// command list with its values. The list item that holds one owns it.
//
// A command is known by its caption ("Echo"); its kind (TBatchCommandKind) is
// its place in the Add Command dialog's list, and gives its caption, its values
// from the settings record, the text the list shows for it and the effect it
// applies (the effect's row in EffectTable.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/Object.h"

enum class TEffectKind : int32_t;

class TBatchFileItem : public TObject {
  SONVELT_CLASS(TBatchFileItem, TObject)
public:
  std::string FileName;  // without its folder
  std::string Folder;    // with its trailing backslash
};

// One command of the list: its kind and its values, in the order its settings
// text and its dialog take them.
class TBatchCommand : public TObject {
  SONVELT_CLASS(TBatchCommand, TObject)
public:
  int GetKind() const { return FKind; }
  std::vector<int> GetValues() const { return FValues; }
  // As many as the command has; the rest keep theirs.
  void SetValues(const std::vector<int>& Values);

private:
  friend TBatchCommand* NewBatchCommand(int Kind);
  int FKind = -1;
  std::vector<int> FValues;
};

// The commands by the names they go by: each is the one command type, its kind
// telling them apart.
using TBatchInsertSilenceAtTheStart = TBatchCommand;
using TBatchInsertSilenceAtTheEnd = TBatchCommand;
using TBatchAmplify = TBatchCommand;
using TBatchNormalize = TBatchCommand;
using TBatchHighPass = TBatchCommand;
using TBatchEqualizer = TBatchCommand;
using TBatchEcho = TBatchCommand;
using TBatchReverb = TBatchCommand;
using TBatchNoiseReduction = TBatchCommand;
using TBatchSpeedChange = TBatchCommand;
using TBatchPitchChange = TBatchCommand;
using TBatchCompressor = TBatchCommand;
using TBatchConvertSampleType = TBatchCommand;  // values: the rate's index, the channel index (0 stereo, 1 mono)
using TBatchMixStereoChannels = TBatchCommand;
using TBatchPhaser = TBatchCommand;
using TBatchFlanger = TBatchCommand;
using TBatchChorus = TBatchCommand;

// The commands by their place in the Add Command dialog.
enum TBatchCommandKind {
  bcInsertSilenceAtTheStart,
  bcInsertSilenceAtTheEnd,
  bcAmplify,
  bcNormalize,
  bcHighPass,
  bcEqualizer,
  bcEcho,
  bcReverb,
  bcNoiseReduction,
  bcSpeedChange,
  bcPitchChange,
  bcCompressor,
  bcConvertSampleType,
  bcMixStereoChannels,
  bcPhaser,
  bcFlanger,
  bcChorus,
  bcCount
};

// The caption of a kind, and the kind of a caption (compared exactly; -1 for none).
const char* BatchCommandCaption(int Kind);
int BatchCommandKind(const std::string& Caption);
// The effect a command of that kind applies; None for the silences and the conversion.
TEffectKind BatchCommandEffect(int Kind);
// A new command of that kind with the settings record's defaults.
TBatchCommand* NewBatchCommand(int Kind);
// What the command list shows beside the caption.
std::string BatchCommandSettingsText(const TBatchCommand& Command);
// What a Convert Sample Rate And Channel command converts to: the rate its
// index names in ConversionRates (44100 Hz outside it) and its channels; and
// its values for a rate of that list (44100 Hz for another) and a channel count.
int BatchConvertRate(const TBatchCommand& Command);
int BatchConvertChannels(const TBatchCommand& Command);
std::vector<int> BatchConvertValues(int Rate, int Channels);
