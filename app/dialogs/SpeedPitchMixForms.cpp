/*
 * Sets up three effect dialogs on top of TEffectForm: speed, pitch and stereo mix. Each
 * constructor names its effect, lets the base build the parameter controls and presets from the
 * tables below, then copies the controls into its own named members. Speed and pitch have one
 * checked percentage each, while the mix has four slider pairs.
 */
#include "app/dialogs/SpeedPitchMixForms.h"

#include "app/ControlLayout.h"
#include "framework/Edit.h"
#include "framework/Panel.h"

namespace {

const TEffectPreset SpeedPresets[] = {{"Double Speed", {200}}, {"Slow Down", {70}}, {"Speed Up", {150}}};
const TEffectPreset PitchPresets[] = {{"Alto", {140}}, {"Bass", {170}}, {"Helium", {60}}, {"Soprano", {80}}};

// The order is the parameter order: new left from old left, new left from old right, then the same
// two sources for new right. The preset values and the Bind calls follow it, so reorder them
// together.
const TEffectPairSpec MixPairs[] = {
    {"NewLeftChannelLeft", "&Left:", 3, "0 %", "100 %"},
    {"NewLeftChannelRight", "&R&ight:", 3, "0 %", "100 %"},
    {"NewRightChannelLeft", "&Left:", 3, "0 %", "100 %"},
    {"NewRightChannelRight", "&R&ight:", 3, "0 %", "100 %"},
};
// Swap Channels, {0, 100, 100, 0}, gives the new left 0 % left and 100 % right, and the new right
// the reverse.
const TEffectPreset MixPresets[] = {
    {"50/50 Mixing", {50, 50, 50, 50}},  {"Both = Left", {100, 0, 100, 0}},      {"Both = Right", {0, 100, 0, 100}},
    {"Full Mix", {100, 100, 100, 100}},  {"Less Stereo -20%", {80, 20, 20, 80}}, {"Less Stereo -30%", {70, 30, 30, 70}},
    {"Swap Channels", {0, 100, 100, 0}},
};

}  // namespace

TSpeedChangeForm::TSpeedChangeForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::SpeedChange, TEffectOk::Validates);
  // The engine cannot play at no speed at all: 0 is refused like a value above 300.
  SetValueCheck({"Speed Change Percent must be more than 0. Please try again.",
                 "Speed Change Percent must be less than 300. Please try again.", true});
  BuildEditDialog({"LabelSpeedAdjust", "Speed Adjust (%)", "EditSpeedAdjust", 3}, SpeedPresets);
  // Parameter(0) is read after BuildEditDialog, which creates its controls.
  LabelSpeedAdjust = Parameter(0).Label;
  EditSpeedAdjust = Parameter(0).Edit;
  EditSpeedAdjust->OnExit = TNotifyEvent(this, &TEffectForm::EditCheckExit);
}

TPitchChangeForm::TPitchChangeForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::PitchChange, TEffectOk::Validates);
  const char* Refusal = "Pitch Change Percent must be less than 300 and more than 10. Please try again.";
  // One text names both limits, so it serves as the message for a value too low and for one too
  // high.
  SetValueCheck({Refusal, Refusal, true});
  BuildEditDialog({"LabelPitchAdjust", "Pitch Adjust (%)", "EditPitchAdjust", 3}, PitchPresets);
  LabelPitchAdjust = Parameter(0).Label;
  EditPitchAdjust = Parameter(0).Edit;
  EditPitchAdjust->OnExit = TNotifyEvent(this, &TEffectForm::EditCheckExit);
}

TMixStereoForm::TMixStereoForm(TComponent* AOwner) : TEffectForm(AOwner) {
  BeginEffectForm(TEffectKind::MixStereo, TEffectOk::Plain);
  // Inner is 316 - 24 = 292, which leaves 12 on each side of a pair inside its box.
  constexpr int Width = 316, Inner = Width - 24;
  GroupBoxNewLeftChannel = AddControl<TGroupBox>(this, 12, 8, Width, 164, "New &Left Channel:");
  GroupBoxNewLeftChannel->SetName("GroupBoxNewLeftChannel");
  GroupBoxNewRightChannel = AddControl<TGroupBox>(this, 12, 180, Width, 164, "New &Right Channel:");
  GroupBoxNewRightChannel->SetName("GroupBoxNewRightChannel");
  TGroupBox* Boxes[] = {GroupBoxNewLeftChannel, GroupBoxNewLeftChannel, GroupBoxNewRightChannel,
                        GroupBoxNewRightChannel};
  int Top = 0;
  for (size_t I = 0; I < 4; ++I) {
    // Each box takes two pairs, so Top starts again at 20 for pairs 0 and 2, the first in their
    // boxes.
    if (I % 2 == 0) Top = 20;
    AddPair(Boxes[I], 12, Top, Inner, MixPairs[I]);
  }
  // Binding comes after the loop because the parameters exist only once AddPair has added them;
  // the indexes are those of MixPairs.
  Parameter(0).Bind(LabelNewLeftChannelLeft, ImageSliderNewLeftChannelLeft, EditNewLeftChannelLeft,
                    LabelNewLeftChannelLeftMin, LabelNewLeftChannelLeftMax);
  Parameter(1).Bind(LabelNewLeftChannelRight, ImageSliderNewLeftChannelRight, EditNewLeftChannelRight,
                    LabelNewLeftChannelRightMin, LabelNewLeftChannelRightMax);
  Parameter(2).Bind(LabelNewRightChannelLeft, ImageSliderNewRightChannelLeft, EditNewRightChannelLeft,
                    LabelNewRightChannelLeftMin, LabelNewRightChannelLeftMax);
  Parameter(3).Bind(LabelNewRightChannelRight, ImageSliderNewRightChannelRight, EditNewRightChannelRight,
                    LabelNewRightChannelRightMin, LabelNewRightChannelRightMax);
  // The row starts 10 below the second box, which ends at 180 + 164 = 344.
  AddPresetRow(this, 12, 354, Width, MixPresets);
  AddButtons(388, 340);
}
