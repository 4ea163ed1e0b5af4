/*
 * Chorus and Flanger share one constructor, which builds six parameter rows from a common table
 * and then ties each parameter to the form's fields for its controls. The two subclasses supply
 * only their effect kind and their preset table. The rows of the table, the values in each preset
 * and the Parameter indexes follow one and the same order, so a change to one of them needs the
 * same change in the others.
 */
#include "app/dialogs/ModulationEffectForms.h"

namespace {

// A row's position is its parameter index, from 0 for the delay rate to 5 for the sweep phase. The
// first row names its end labels explicitly because they are LabelDelayTimeMin and
// LabelDelayTimeMax, which do not follow from "DelayRate"; the end labels of the other rows do
// follow from the row's name.
const TEffectPairSpec ModulationPairs[] = {
    {"DelayRate", "&Delay Rate (%):", 4, "0 %", "100 %", false, nullptr, "LabelDelayTimeMin", "LabelDelayTimeMax"},
    {"MixDepth", "Depth &Percent (%):", 3, "0 %", "100 %"},
    {"FeedbackGain", "&Gain Percent (%):", 3, "0 %", "100 %"},
    {"SweepDepth", "Sweep Depth (%):", 3, "0 %", "100 %"},
    {"SweepRate", "Sweep Rate (%):", 3, "0 %", "100 %"},
    {"SweepPhase", "Sweep Phase (Deg):", 3, "0 Deg", "359 Deg"},
};

// Values stand in row order: "Bathroom" is delay rate 10 %, depth 20 %, gain 60 %, sweep depth and
// rate 0 % and sweep phase 90 degrees.
const TEffectPreset ChorusPresets[] = {
    {"Bathroom", {10, 20, 60, 0, 0, 90}},
    {"Bathroom with Light Flanger", {31, 45, 60, 25, 12, 90}},
    {"Cassete Tape Hard Stretched", {31, 45, 60, 90, 25, 0}},
    {"Cassete Tape Light Stretched", {8, 50, 25, 1, 25, 90}},
    {"Electronic Voice", {7, 60, 0, 15, 90, 90}},
    {"Flying Hard Flanger", {90, 50, 90, 2, 12, 90}},
    {"Psychedelic", {31, 70, 50, 1, 1, 90}},
    {"Simple Chorus", {7, 45, 2, 0, 1, 90}},
    {"Slow Metallic Flanger", {31, 45, 60, 12, 9, 120}},
    {"Stereo Chorus Left", {5, 30, 60, 2, 12, 90}},
    {"Stereo Chorus Right", {7, 30, 60, 3, 10, 90}},
};

const TEffectPreset FlangerPresets[] = {
    {"Blur", {14, 50, 30, 99, 18, 40}},
    {"Classic Flanger", {14, 50, 30, 99, 10, 70}},
    {"Crying Flanger", {14, 35, 70, 99, 7, 70}},
    {"Deep Slow Flanger", {80, 70, 50, 10, 1, 20}},
    {"Fast Sweeping Loop", {100, 50, 85, 90, 30, 90}},
    {"Flanger-Vibrato", {6, 49, 10, 54, 53, 40}},
    {"Light Chorus", {70, 50, 1, 99, 0, 50}},
    {"Light Reflective Room", {100, 10, 90, 10, 10, 90}},
    {"Little Steel Balls", {100, 50, 85, 99, 100, 90}},
    {"Metal Bunker", {70, 45, 88, 99, 0, 50}},
    {"Old TV-Set", {14, 50, 75, 99, 0, 120}},
    {"Receiver", {100, 50, 85, 80, 15, 90}},
    {"Reflective Room", {14, 8, 41, 1, 42, 40}},
    {"Slow & Easy Flanger", {10, 50, 1, 99, 1, 35}},
    {"Slow Flanger", {3, 35, 10, 40, 4, 40}},
    {"Soft Spread", {15, 72, 18, 22, 11, 12}},
    {"Up & Down", {80, 50, 70, 10, 19, 20}},
};

}  // namespace

TModulationEffectForm::TModulationEffectForm(TComponent* AOwner, TEffectKind Effect,
                                             std::span<const TEffectPreset> Presets)
    : TEffectForm(AOwner) {
  BeginEffectForm(Effect, TEffectOk::FocusesFirst);
  BuildPairDialog(ModulationPairs, Presets);
  // Each index must go with the controls of the same row in ModulationPairs; swapping two would
  // leave, say, ImageSliderSweepRate standing for the sweep depth.
  Parameter(0).Bind(LabelDelayRate, ImageSliderDelayRate, EditDelayRate, LabelDelayTimeMin, LabelDelayTimeMax);
  Parameter(1).Bind(LabelMixDepth, ImageSliderMixDepth, EditMixDepth, LabelMixDepthMin, LabelMixDepthMax);
  Parameter(2).Bind(LabelFeedbackGain, ImageSliderFeedbackGain, EditFeedbackGain, LabelFeedbackGainMin,
                    LabelFeedbackGainMax);
  Parameter(3).Bind(LabelSweepDepth, ImageSliderSweepDepth, EditSweepDepth, LabelSweepDepthMin, LabelSweepDepthMax);
  Parameter(4).Bind(LabelSweepRate, ImageSliderSweepRate, EditSweepRate, LabelSweepRateMin, LabelSweepRateMax);
  Parameter(5).Bind(LabelSweepPhase, ImageSliderSweepPhase, EditSweepPhase, LabelSweepPhaseMin, LabelSweepPhaseMax);
}

TChorusForm::TChorusForm(TComponent* AOwner) : TModulationEffectForm(AOwner, TEffectKind::Chorus, ChorusPresets) {}

TFlangerForm::TFlangerForm(TComponent* AOwner) : TModulationEffectForm(AOwner, TEffectKind::Flanger, FlangerPresets) {}
