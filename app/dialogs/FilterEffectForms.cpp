/*
 * Builds two effect dialogs on the shared form: twelve vertical sliders with a clickable scale,
 * and a single frequency edit. Each constructor names its effect first, then adds its parameters,
 * and the base class ties each one to the settings field of its place. That makes order the common
 * thread: sliders, captions and preset columns all run from the first band to the last. The named
 * fields point at the same controls the base class works with.
 */
#include "app/dialogs/FilterEffectForms.h"

#include <array>

#include "app/ControlLayout.h"
#include "framework/Label.h"
#include "framework/Panel.h"
#include "skins/ImageSlider.h"

namespace {

// One caption per slider, read by the index of the loop that creates them, so the count must stay
// at twelve.
const char* const BandCaptions[] = {"31", "62", "125", "252", "500", "1k", "2k", "4k", "6k", "9k", "12k", "16k"};

// Column N belongs to band N: "Vocal Presence Boost" sets Band6 to 10, Band7 to 25, Band8 to 10
// and the rest to 0. The base class refers to presets through a span, which owns nothing, so these
// arrays have to outlive the forms.
const TEffectPreset EqualizerPresets[] = {
    {"Basic Low Boost", {30, 55, 30, 15, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Basic High Boost", {0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60}},
    {"1960s", {-50, -180, -50, 0, -30, 80, 0, 75, 45, 30, 15, 0}},
    {"Classic V", {0, 20, -30, -55, -90, -80, -60, -50, -20, 10, 10, 0}},
    {"Basic Mid Boost", {0, 0, 0, 0, 15, 30, 30, 15, 0, 0, 0, 0}},
    {"Basic High Cut", {0, 0, 0, 0, 0, 0, -15, -30, -45, -60, -75, -90}},
    {"Basic Low Cut", {-20, -50, -35, -20, -10, 0, 0, 0, 0, 0, 0, 0}},
    {"Basic Mid Cut", {0, 0, 0, 0, -20, -40, -40, -10, 0, 0, 0, 0}},
    {"Ghetto Fab (Attention: extreme  bass boost)", {120, 140, 120, 65, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Lo Fi", {-180, -180, -180, -90, 90, 90, 90, -90, -180, -180, -180, -180}},
    {"Raver Neighhor", {0, 10, 20, 0, -50, -90, -140, -180, -180, -180, -180, -180}},
    {"Telephonic", {-180, -180, 0, 0, 0, 0, -40, -100, -160, -180, -180, -180}},
    {"Just Bass", {0, 0, 0, 0, -50, -110, -180, -180, -180, -180, -180, -180}},
    {"Just Treble", {-180, -180, -180, -180, -130, -50, 0, 0, 0, 0, 0, 0}},
    {"1k Notch", {0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0}},
    {"Vocal Presence Boost", {0, 0, 0, 0, 0, 10, 25, 10, 0, 0, 0, 0}},
    {"Vocal Presence Cut", {0, 0, 0, 0, 0, -10, -25, -10, 0, 0, 0, 0}},
    {"Remove Sub-Bass", {-180, -50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"Notch Every 2nd Octave", {-180, 90, -180, 90, -180, 90, -180, 90, -180, 90, -180, 90}},
    {"AM Radio", {-55, -180, 0, -115, 20, -10, -40, -70, -100, -130, -160, -180}},
};

const TEffectPreset HighPassPresets[] = {{"General Audio Cleanup", {200}}, {"Radio / Telephone Quality Audio", {4000}}};

constexpr int kBandLeft = 52, kBandStep = 30, kBandTop = 20, kBandHeight = 150;

}  // namespace

TEqualizerForm::TEqualizerForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::Equalizer, TEffectOk::Plain);
  const int Width = kBandLeft + 12 * kBandStep + 6;
  GroupBoxEqualizer = AddControl<TGroupBox>(this, 8, 8, Width, 200, "Equalizer");
  GroupBoxEqualizer->SetName("GroupBoxEqualizer");

  // Addresses of the named fields, so that the loop can fill Band1 to Band12 and their labels by
  // index.
  const std::array<TImageSlider**, 12> Bands{&Band1, &Band2, &Band3, &Band4,  &Band5,  &Band6,
                                             &Band7, &Band8, &Band9, &Band10, &Band11, &Band12};
  const std::array<TLabel**, 12> Labels{&LabelBand1, &LabelBand2,  &LabelBand3,  &LabelBand4,
                                        &LabelBand5, &LabelBand6,  &LabelBand7,  &LabelBand8,
                                        &LabelBand9, &LabelBand10, &LabelBand11, &LabelBand12};
  for (size_t I = 0; I < 12; ++I) {
    const std::string Number = std::to_string(I + 1);
    const int Left = kBandLeft + static_cast<int>(I) * kBandStep;
    TImageSlider* Slider = AddControl<TImageSlider>(this, GroupBoxEqualizer, Left, kBandTop, 24, kBandHeight);
    Slider->SetName("Band" + Number);
    Slider->SetOrientation(soVertical);
    // Given again after the orientation, so that the slider is 24 by 150 whatever that call did to
    // its size.
    Slider->SetBounds(Left, kBandTop, 24, kBandHeight);
    Slider->SetIncrement(1);
    Slider->SetOptions({soSmooth});
    TLabel* Label =
        AddControl<TLabel>(this, GroupBoxEqualizer, Left - 6, kBandTop + kBandHeight + 6, 36, 14, BandCaptions[I]);
    Label->SetName("LabelBand" + Number);
    Label->SetAutoSize(false);
    Label->SetWidth(36);  // the caption sized it; centred under its slider it needs the full width
    Label->SetAlignment(taCenter);
    *Bands[I] = Slider;
    *Labels[I] = Label;
    // The order of these calls picks each slider's settings field, so adding the bands in another
    // order would load and store them under the wrong ones.
    AddSliderParameter(Slider, Label);
  }
  // Each row pairs a field with its caption, position and handler. The middle label is 14 high and
  // sits at 20 + 75 - 7 = 88, which centres it on the sliders' midpoint at 95.
  const struct {
    TLabel* TEqualizerForm::*Field;
    const char* Name;
    const char* Caption;
    int Top;
    void (TEqualizerForm::*DblClick)(TObject*);
  } Scales[] = {
      {&TEqualizerForm::Label18dB, "Label18dB", "18 dB", kBandTop + 4, &TEqualizerForm::Label18dBDblClick},
      {&TEqualizerForm::Label10dB, "Label10dB", "0 dB", kBandTop + kBandHeight / 2 - 7,
       &TEqualizerForm::Label10dBDblClick},
      {&TEqualizerForm::Label18dB2, "Label18dB2", "-18 dB", kBandTop + kBandHeight - 18,
       &TEqualizerForm::Label18dB2DblClick},
  };
  for (const auto& S : Scales) {
    TLabel* Label = AddControl<TLabel>(this, GroupBoxEqualizer, 8, S.Top, 40, 14, S.Caption);
    Label->SetName(S.Name);
    Label->OnDblClick = TNotifyEvent(this, S.DblClick);
    this->*S.Field = Label;
    // A double-click on the scale can move every band, so these labels lock together with the
    // sliders while a preview transforms.
    AddLockedControl(Label);
  }

  GroupBoxSelectPresets = AddControl<TGroupBox>(this, 8, 214, Width, 50, "&Select Presets");
  GroupBoxSelectPresets->SetName("GroupBoxSelectPresets");
  AddPresetRow(GroupBoxSelectPresets, 12, 18, Width - 24, EqualizerPresets);
  AddButtons(274, Width + 16, false);
}

// The scale's ends are the bands' own.
void TEqualizerForm::Label18dBDblClick(TObject*) { SetAllBands(Band1->GetMaxValue()); }
void TEqualizerForm::Label18dB2DblClick(TObject*) { SetAllBands(Band1->GetMinValue()); }

// The handlers for the scale's ends pass Band1's limits for all twelve, which relies on the bands
// sharing one range.
void TEqualizerForm::SetAllBands(int Value) {
  for (TImageSlider* Band : {Band1, Band2, Band3, Band4, Band5, Band6, Band7, Band8, Band9, Band10, Band11, Band12})
    Band->SetValue(Value);
}

THighPassForm::THighPassForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::HighPass, TEffectOk::Plain);
  // Four characters are enough for the largest preset, 4000, and cap typed input at 9999.
  BuildEditDialog({"LabelFrequency", "Frequency (Hz):", "EditFrequency", 4}, HighPassPresets);
  // The parameter exists only once BuildEditDialog has added it, so these two lines must stay
  // after that call.
  LabelFrequency = Parameter(0).Label;
  EditFrequency = Parameter(0).Edit;
}
