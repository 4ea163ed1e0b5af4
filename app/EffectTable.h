// The effects whose values the settings record keeps, and the one table that
// turns a list of stored values into the effect's call. Every road takes its
// call from here: an Effects command (the editor's effect on the selection),
// a dialog's preview and a batch command (the transformer's, on a buffer).
// The values come from the settings record (StoredEffectValues) or from a
// batch command's fields, in the same order.
//
// What else an effect needs, file by file: README.md, "Adding an effect".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/GlobalVars.h"
#include "engine/effects/EffectOperations.h"

class TComponent;
class TEffectForm;

// The values of those with a preview are their preview ids, which the settings
// record keeps as PreviewOperationTypes: they stay as they are.
enum class TEffectKind : int32_t {
  None = 0,
  Compressor = 1,
  Amplify = 2,
  HighPass = 3,
  Equalizer = 4,
  Echo = 5,
  Reverb = 6,
  CrossFade = 7,
  MixStereo = 8,
  NoiseReduction = 9,
  SpeedChange = 10,
  PitchChange = 11,
  Phaser = 12,
  Flanger = 13,
  Chorus = 14,
  Normalize = 15,  // no preview
};

// A value of an effect: its settings field and the range its dialog offers,
// which the settings record keeps it within.
struct TEffectField {
  int32_t TGlobalVars::*Field;
  const char* Name;  // the value's name in the stored settings: the field's
  int32_t Min, Max;
};

struct TEffectType {
  TEffectKind Kind;
  const char* Name;  // the dialog's caption; the batch command's, where there is one
  bool Previewed;
  // Its command in the main window (MainActions.h): "Amplify" is ActionAmplify,
  // which opens the dialog and applies the effect.
  const char* Command;
  // Its values, in the order the call takes them and its dialog shows them.
  std::vector<TEffectField> Fields;
  TEffectForm* (*MakeDialog)(TComponent* Owner);
  // The engine's call of the effect with these values.
  TEffectCall (*Call)(std::span<const int32_t> Values);
  // Its command is offered only over a selection; the others take the whole
  // document when nothing is selected.
  bool WantsSelection = false;
};

// Every row, in the order of the kinds.
std::span<const TEffectType> EffectTypes();
// The row of an effect; an effect outside the table raises std::out_of_range.
const TEffectType& EffectType(TEffectKind Kind);
// The effect a stored preview id names; None for any other value (0 and -1
// name none).
TEffectKind PreviewedEffect(int32_t PreviewId);
// 0 for an effect without a preview.
int32_t PreviewIdOf(TEffectKind Kind);

// The effect's values as the settings record holds them.
std::vector<int32_t> StoredEffectValues(TEffectKind Kind, const TGlobalVars& Vars);

// The engine's call of the effect with these values (as many as its fields),
// for the editor's selection or the transformer's array (their Apply).
TEffectCall EffectCall(TEffectKind Kind, std::span<const int32_t> Values);
