/*
 * Describes the slider and edit pairs of the Echo, Phaser and Reverb dialogs in tables and builds
 * each dialog from them. Each constructor goes through the same steps: name the effect, build the
 * pairs and presets, then bind the finished controls to the form's named members. The pairs, the
 * numbers in a preset and the effect's fields are matched by position alone, so their order has to
 * agree.
 */
#include "app/dialogs/DelayEffectForms.h"

namespace {

// The delay pair of Echo and Phaser; Reverb's reaches 1000 ms only.
constexpr TEffectPairSpec LongDelay{"DelayTime", "&Delay Time:", 4,       "0 ms",
                                    "5000 ms",   false,          nullptr, "LabelTDelayTimeMin"};
// With no control names given, AddPair composes them from "MixDepth": LabelMixDepth, EditMixDepth,
// LabelMixDepthMin and so on.
constexpr TEffectPairSpec MixDepth{"MixDepth", "&Mix Depth:", 3, "0 %", "100 %"};
constexpr TEffectPairSpec FeedbackGain{"FeedbackGain", "&Feedback &Gain:", 3, "0 %", "100 %"};

// Used by Echo and Phaser alike, which differ in their effect and presets.
const TEffectPairSpec EchoPairs[] = {LongDelay, MixDepth, FeedbackGain};
// Numbers follow the pair order, so "Large Tunnel" means a delay of 80 ms, a mix depth of 70 % and
// a feedback gain of 60 %. The form keeps a view of this array, not a copy, so it has to outlive
// the dialog.
const TEffectPreset EchoPresets[] = {
    {"Echo", {200, 70, 40}},
    {"Elvis Left Channel", {120, 50, 0}},
    {"Elvis Right Channel", {60, 50, 0}},
    {"Large Cavern", {300, 25, 30}},
    {"Large Tunnel", {80, 70, 60}},
    {"Many Echoes", {500, 50, 70}},
    {"Phylarmonic hall", {340, 10, 70}},
    {"Psychodelic reverb", {750, 30, 70}},
    {"Small Cavern", {200, 70, 10}},
    {"Small Echo", {200, 70, 0}},
    {"Small Tunnel", {26, 60, 10}},
    {"Very Large Cavern", {360, 35, 50}},
};

const TEffectPreset PhaserPresets[] = {
    {"Gymnastic Hall", {300, 30, 45}},
    {"Large Hall", {239, 80, 85}},
    {"Shower Room", {60, 30, 60}},
    {"Stadium", {400, 25, 50}},
};

// The first three rows keep the order of EchoPairs, which lets BindDelayPairs serve this dialog
// too.
const TEffectPairSpec ReverbPairs[] = {
    {"DelayTime", "&Delay Time:", 4, "0 ms", "1000 ms", false, nullptr, "LabelTDelayTimeMin"},
    MixDepth,
    FeedbackGain,
    {"ReverbGain", "&Reverb Gain:", 3, "0 %", "100 %"},
    {"ReverbFrequency", "Reverb &Frequency:", 3, "10 Hz", "22050 Hz"},
    {"Taps", "Taps Before delay Feedback:", 3, "1", "10"},
};
// Every preset keeps the reverb frequency at 11025 Hz.
const TEffectPreset ReverbPresets[] = {
    {"Allien Saying", {30, 60, 60, 30, 11025, 8}},
    {"Cellar", {30, 60, 25, 60, 11025, 10}},
    {"Metal", {25, 40, 8, 40, 11025, 10}},
    {"Metal Flanger", {4, 41, 28, 20, 11025, 10}},
    {"Metal Resonance (Second Metal Voice)", {4, 10, 97, 0, 11025, 10}},
    {"Room Left Channel", {15, 10, 28, 88, 11025, 10}},
    {"Room Right Channel", {15, 11, 35, 92, 11025, 10}},
    {"Small Room Left Channel", {2, 10, 31, 59, 11025, 10}},
    {"Small Room Right Channel", {2, 10, 29, 61, 11025, 10}},
};

}  // namespace

// Relies on parameters 0, 1 and 2 being delay, mix depth and feedback gain in each dialog that
// calls it.
void TDelayEffectForm::BindDelayPairs() {
  Parameter(0).Bind(LabelDelayTime, ImageSliderDelayTime, EditDelayTime, LabelTDelayTimeMin, LabelDelayTimeMax);
  Parameter(1).Bind(LabelMixDepth, ImageSliderMixDepth, EditMixDepth, LabelMixDepthMin, LabelMixDepthMax);
  Parameter(2).Bind(LabelFeedbackGain, ImageSliderFeedbackGain, EditFeedbackGain, LabelFeedbackGainMin,
                    LabelFeedbackGainMax);
}

TEchoForm::TEchoForm(TComponent* AOwner) : TDelayEffectForm(AOwner) {
  // Comes before the pairs are built, because each new pair looks up its field and range in the
  // effect named here.
  BeginEffectForm(TEffectKind::Echo, TEffectOk::FocusesFirst);
  BuildPairDialog(EchoPairs, EchoPresets);
  BindDelayPairs();
}

TPhaserForm::TPhaserForm(TComponent* AOwner) : TDelayEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Phaser, TEffectOk::FocusesFirst);
  BuildPairDialog(EchoPairs, PhaserPresets);
  BindDelayPairs();
}

TReverbForm::TReverbForm(TComponent* AOwner) : TDelayEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Reverb, TEffectOk::FocusesFirst);
  BuildPairDialog(ReverbPairs, ReverbPresets);
  BindDelayPairs();
  // Continues after the three shared pairs, with indexes that follow the rows of ReverbPairs.
  Parameter(3).Bind(LabelReverbGain, ImageSliderReverbGain, EditReverbGain, LabelReverbGainMin, LabelReverbGainMax);
  Parameter(4).Bind(LabelReverbFrequency, ImageSliderReverbFrequency, EditReverbFrequency, LabelReverbFrequencyMin,
                    LabelReverbFrequencyMax);
  Parameter(5).Bind(LabelTaps, ImageSliderTaps, EditTaps, LabelTapsMin, LabelTapsMax);
}
