/*
 * Builds a dialog that offers sample rates in a drop-down list and mono or stereo as two radio
 * buttons, and translates between those positions and real numbers. FRates mirrors the drop-down
 * entry for entry, so a position in one is valid in the other, and SelectRate extends both when it
 * meets an unlisted rate. A caller selects a rate and channel count, shows the form and then asks
 * for the chosen ones.
 */
#include "app/dialogs/ConvertSampleRateForm.h"

#include <algorithm>

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/ValueTables.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Panel.h"
#include "framework/StringLists.h"

TConvertSampleRateForm::TConvertSampleRateForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Convert Sample Rate", 280, 170);
  GroupBoxRate = AddControl<TGroupBox>(this, this, 8, 8, 264, 56, "Sample Rate:");
  LabelRate = AddControl<TLabel>(this, GroupBoxRate, 12, 26, 100, 14, "New Sample Rate:");
  ComboBoxRate = AddControl<TComboBox>(this, GroupBoxRate, 120, 22, 132, 21);
  ComboBoxRate->SetStyle(csDropDownList);
  const std::span<const int> Rates = ConversionRates();
  // A copy, since SelectRate may insert into it.
  FRates.assign(Rates.begin(), Rates.end());
  for (int Rate : FRates) ComboBoxRate->GetItems()->Add(std::to_string(Rate) + " Hz");
  // Needs FRates and the drop-down filled, or it would insert 44100 as a new entry.
  SelectRate(44100);
  LabelRate->SetFocusControl(ComboBoxRate);
  GroupBoxSChannels = AddControl<TRadioGroup>(this, this, 8, 72, 264, 56, "Channels");
  GroupBoxSChannels->SetColumns(2);
  GroupBoxSChannels->GetItems()->Add("Mono");
  GroupBoxSChannels->GetItems()->Add("Stereo");
  GroupBoxSChannels->SetItemIndex(1);
  AddOkCancelButtons(this, 114, 138, ButtonOK, ButtonCancel);
  OnShow = TNotifyEvent(this, &TConvertSampleRateForm::FormShow);
}

void TConvertSampleRateForm::SelectRate(int Rate) {
  auto It = std::find(FRates.begin(), FRates.end(), Rate);
  // Inserting before the first lower rate keeps the falling order: 37800 lands between 44100 and
  // 32000 where those are neighbours. A rate below all others goes to the end.
  if (It == FRates.end()) {
    // The list runs from the highest rate down.
    It = FRates.insert(std::find_if(FRates.begin(), FRates.end(), [Rate](int R) { return R < Rate; }), Rate);
    ComboBoxRate->GetItems()->Insert(static_cast<int>(It - FRates.begin()), std::to_string(Rate) + " Hz");
  }
  ComboBoxRate->SetItemIndex(static_cast<int>(It - FRates.begin()));
}

int TConvertSampleRateForm::ChosenRate() {
  const int Index = ComboBoxRate->GetItemIndex();
  return Index >= 0 && Index < static_cast<int>(FRates.size()) ? FRates[static_cast<size_t>(Index)] : 44100;
}

void TConvertSampleRateForm::SelectChannels(int Channels) { GroupBoxSChannels->SetItemIndex(Channels == 1 ? 0 : 1); }

// Item 0 is "Mono"; having no item selected counts as stereo.
int TConvertSampleRateForm::ChosenChannels() const { return GroupBoxSChannels->GetItemIndex() == 0 ? 1 : 2; }

void TConvertSampleRateForm::FormShow(TObject*) { ApplyHintFont(this); }
