/*
 * Describes the level effects as tables of parameters and presets, from which the base class
 * builds the dialogs. The constructors follow one order: BeginEffectForm names the effect and the
 * way OK behaves, a build call creates the controls, and then the form's own pointers are taken
 * from the numbered parameters. Those numbers are positions in the tables, so reordering a table
 * means changing its presets and its bindings as well.
 */
#include "app/dialogs/LevelEffectForms.h"

#include "framework/Edit.h"

namespace {

const TEffectPreset AmplifyPresets[] = {
    {"Quarter Volume", {25}}, {"Half Volume", {50}}, {"Double Volume", {200}}, {"Triple Volume", {300}}};

const TEffectPreset NormalizePresets[] = {{"Very Soft Audio Level", {20}},
                                          {"Soft Audio Level", {40}},
                                          {"Normal Audio Level", {75}},
                                          {"Maximun Audio Level", {100}}};

const TEffectPairSpec CompressorPairs[] = {
    {"Threshold", "&Threshold:", 4, "-40 dB", "0 dB", true},
    {"Rate", "&Rate:", 3, "0 %", "100 %"},
};
// Preset values stand in the order of the pairs: "General Voice Level" is a threshold of -10 dB
// and a rate of 50 %.
const TEffectPreset CompressorPresets[] = {{"General Voice Level", {-10, 50}}, {"TV / Radio Advertisement", {-6, 50}}};

// Threshold and Rate must stay the first two rows, because BindThresholdPairs binds parameters 0
// and 1 for this dialog and the compressor alike.
const TEffectPairSpec NoiseReductionPairs[] = {
    {"Threshold", "&Threshold:", 4, "-96 dB", "10 dB", true},
    {"Rate", "&Rate:", 3, "1 %", "100 %"},
    {"RMSTime", "&Root-Mean-Square Time:", 3, "0 ms", "1000 ms"},
};
const TEffectPreset NoiseReductionPresets[] = {
    {"Cassette Noise Reduce", {-54, 75, 100}}, {"Expand for Music", {-12, 40, 100}},
    {"Expand -30dB", {-30, 100, 100}},         {"Expand -40dB", {-40, 100, 100}},
    {"Expand -50dB", {-50, 100, 100}},         {"Soft Expand for Music", {-15, 20, 100}},
    {"Voice Breath Reduce", {-30, 25, 30}},
};

const TEffectPairSpec CossFadePairs[] = {
    {"Initial", "Initial &Amplification:", 3, "0 %", "100 %", false, "LabelMixDepth"},
    {"Final", "&Final Amplification:", 3, "0 %", "100 %"},
};
// Each preset holds the initial and then the final level. The percentage in a soft fade's name is
// the size of the change: "Soft Fade In 80%" goes from 20 to 100, "Soft Fade Out 80%" from 100 to
// 20.
const TEffectPreset CossFadePresets[] = {
    {"Full Fade In", {0, 100}},  {"Soft Fade In 80%", {20, 100}},  {"Soft Fade In 50%", {50, 100}},
    {"Full Fade Out", {100, 0}}, {"Soft Fade Out 50%", {100, 50}}, {"Soft Fade Out 80%", {100, 20}},
};

}  // namespace

TAmplifyForm::TAmplifyForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Amplify, TEffectOk::Plain);
  BuildEditDialog({"LabelAmplify", "&Amplify Gain (%):", "EditAmplify", 3}, AmplifyPresets);
  LabelAmplify = Parameter(0).Label;
  EditAmplify = Parameter(0).Edit;
  // Starts at the value of the first preset, "Quarter Volume".
  EditAmplify->SetText("25");
}

TNormalizeForm::TNormalizeForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Normalize, TEffectOk::Validates);
  SetValueCheck({nullptr, "Normailze Peak Level must be less than 100%. Please try again.", false});
  BuildEditDialog({"LabelNormalizePeak", "&Normalize Peak Level:", "EditNormalizePeak", 3}, NormalizePresets,
                  "LabelNewSampleRate");
  LabelNormalizePeak = Parameter(0).Label;
  EditNormalizePeak = Parameter(0).Edit;
  // The preset label is created by the base class; this is a second pointer to it, under the name
  // passed to BuildEditDialog.
  LabelNewSampleRate = LabelPreset;
}

// Call it after BuildPairDialog, with the threshold as parameter 0 and the rate as parameter 1.
void TThresholdEffectForm::BindThresholdPairs() {
  Parameter(0).Bind(LabelThreshold, ImageSliderThreshold, EditThreshold, LabelThresholdMin, LabelThresholdMax);
  Parameter(1).Bind(LabelRate, ImageSliderRate, EditRate, LabelRateMin, LabelRateMax);
}

TDynamicRangeCompressorForm::TDynamicRangeCompressorForm(TComponent* AOwner) : TThresholdEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Compressor, TEffectOk::FocusesFirst);
  BuildPairDialog(CompressorPairs, CompressorPresets);
  BindThresholdPairs();
}

TNoiseReductionForm::TNoiseReductionForm(TComponent* AOwner) : TThresholdEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::NoiseReduction, TEffectOk::FocusesFirst);
  BuildPairDialog(NoiseReductionPairs, NoiseReductionPresets);
  BindThresholdPairs();
  Parameter(2).Bind(LabelRMSTime, ImageSliderRMSTime, EditRMSTime, LabelRMSTimeMin, LabelRMSTimeMax);
}

TCossFadeForm::TCossFadeForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::CrossFade, TEffectOk::FocusesFirst);
  BuildPairDialog(CossFadePairs, CossFadePresets);
  Parameter(0).Bind(LabelMixDepth, ImageSliderInitial, EditInitial, LabelInitialMin, LabelInitialMax);
  Parameter(1).Bind(LabelFinal, ImageSliderFinal, EditFinal, LabelFinalMin, LabelFinalMax);
}
