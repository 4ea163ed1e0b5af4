/*
 * Lets the user pick rate, bit depth and channels, and carries them between the controls and the
 * global settings. The settings hold small indexes, while TAudioShape holds real values such as a
 * rate in Hz. ReadSettings fills the controls from the settings, and ShowShape may then replace
 * that with a given format, which it remembers in FShown. WriteSettings compares against FShown to
 * decide what to store.
 */
#include "app/dialogs/WaveCustomFormatForm.h"

#include <algorithm>

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/ValueTables.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/StringLists.h"

TWaveFormatSpecifyForm::TWaveFormatSpecifyForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Configure Wave Settings", 280, 150);

  AddControl<TLabel>(this, 16, 18, 80, 14, "Sample Rate:");
  ComboBoxSampleRate = AddControl<TComboBox>(this, 100, 14, 120, 21);
  ComboBoxSampleRate->SetStyle(csDropDownList);
  // FRates runs parallel to the list entries, so whatever is inserted in one must go into the
  // other at the same position.
  for (uint8_t I = 0; I < 10; ++I) {
    FRates.push_back(SampleRateFromIndex(I));
    ComboBoxSampleRate->GetItems()->Add(std::to_string(FRates.back()) + " Hz");
  }
  AddControl<TLabel>(this, 226, 18, 30, 14, "Hz");
  AddControl<TLabel>(this, 16, 48, 80, 14, "Bit Depth:");
  ComboBoxBitDepth = AddControl<TComboBox>(this, 100, 44, 120, 21);
  ComboBoxBitDepth->SetStyle(csDropDownList);
  // Index 3 has always been floating point, which the stored settings keep.
  for (const char* Bits : {"8 bits", "16 bits", "24 bits", "32 bits float", "32 bits integer"})
    ComboBoxBitDepth->GetItems()->Add(Bits);
  AddControl<TLabel>(this, 16, 78, 80, 14, "Channels:");
  RadioButtonMono = AddControl<TRadioButton>(this, 100, 76, 70, 17, "&Mono");
  RadioButtonStereo = AddControl<TRadioButton>(this, 176, 76, 80, 17, "&Stereo");
  RadioButtonStereo->SetChecked(true);

  AddOkCancelButtons(this, 112, 114, ButtonOK, ButtonCancel);
  OnShow = TNotifyEvent(this, &TWaveFormatSpecifyForm::FormShow);
}

void TWaveFormatSpecifyForm::ReadSettings() {
  const TGlobalVars& V = *GlobalVarsRecord;
  // A stored index past the end selects nothing, and ChosenShape then falls back to 44100 Hz or to
  // bit depth index 1.
  ComboBoxSampleRate->SetItemIndex(V.OutputWAVSampleType < 10 ? V.OutputWAVSampleType : -1);
  ComboBoxBitDepth->SetItemIndex(V.OutputWAVBitesPerSample < 5 ? V.OutputWAVBitesPerSample : -1);
  // Any mode other than 0 or 1 leaves the buttons as they were, which is stereo in a new window.
  if (V.OutputWAVMode == 0) RadioButtonStereo->SetChecked(true);
  if (V.OutputWAVMode == 1) RadioButtonMono->SetChecked(true);
}

void TWaveFormatSpecifyForm::WriteSettings() {
  TGlobalVars& V = *GlobalVarsRecord;
  const TAudioShape Chosen = ChosenShape();
  // An empty list keeps the stored index rather than storing 255; a rate of the
  // document that the list lacks has no index to store.
  const int RateAt = ComboBoxSampleRate->GetItemIndex();
  // The rate is looked up by value because ShowShape may have shifted the list: with a rate
  // inserted at position 3, the entry with index 3 sits at position 4, and the lookup still stores
  // 3.
  if (RateAt >= 0 && (!FShown || Chosen.Rate != FShown->Rate)) {
    for (uint8_t I = 0; I < 10; ++I)
      if (SampleRateFromIndex(I) == Chosen.Rate) V.OutputWAVSampleType = I;
  }
  const int BitsAt = ComboBoxBitDepth->GetItemIndex();
  // This list never gains entries, so its position is the stored index. Float is compared too,
  // since the two 32-bit entries differ in nothing else.
  if (BitsAt >= 0 && (!FShown || Chosen.Bits != FShown->Bits || Chosen.Float != FShown->Float))
    V.OutputWAVBitesPerSample = static_cast<uint8_t>(BitsAt);
  // Channels come last, so this return skips no other setting.
  if (FShown && Chosen.Channels == FShown->Channels) return;
  if (RadioButtonStereo->GetChecked())
    V.OutputWAVMode = 0;
  else if (RadioButtonMono->GetChecked())
    V.OutputWAVMode = 1;
}

void TWaveFormatSpecifyForm::ShowShape(const TAudioShape& Shape) {
  FShown = Shape;
  auto At = std::find(FRates.begin(), FRates.end(), Shape.Rate);
  if (At == FRates.end()) {
    // upper_bound needs FRates in ascending order. At is taken from insert because inserting can
    // invalidate the old iterator.
    At = FRates.insert(std::upper_bound(FRates.begin(), FRates.end(), Shape.Rate), Shape.Rate);
    ComboBoxSampleRate->GetItems()->Insert(static_cast<int>(At - FRates.begin()), std::to_string(Shape.Rate) + " Hz");
  }
  ComboBoxSampleRate->SetItemIndex(static_cast<int>(At - FRates.begin()));
  // Depths other than 8, 24 and 32 show as the 16-bit entry, and Float matters for 32 bits alone.
  const int Bits = Shape.Bits == 8 ? 0 : Shape.Bits == 24 ? 2 : Shape.Bits == 32 ? (Shape.Float ? 3 : 4) : 1;
  ComboBoxBitDepth->SetItemIndex(Bits);
  (Shape.Channels == 1 ? RadioButtonMono : RadioButtonStereo)->SetChecked(true);
}

TAudioShape TWaveFormatSpecifyForm::ChosenShape() const {
  const int RateAt = ComboBoxSampleRate->GetItemIndex();
  const int BitsAt = ComboBoxBitDepth->GetItemIndex();
  const uint8_t Bits = static_cast<uint8_t>(BitsAt >= 0 ? BitsAt : 1);
  return TAudioShape{RateAt >= 0 ? FRates[static_cast<size_t>(RateAt)] : 44100, RadioButtonMono->GetChecked() ? 1 : 2,
                     BitsFromIndex(Bits), FloatFromBitsIndex(Bits)};
}

void TWaveFormatSpecifyForm::FormShow(TObject*) { ApplyHintFont(this); }
