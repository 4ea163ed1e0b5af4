/*
 * Lets the user choose the sample rate and channels of a new document, with the defaults kept in
 * GlobalVarsRecord. ReadSettings loads them into the controls and WriteSettings stores the choice,
 * while SampleRate and Channels give it as plain numbers. The position in the rate list is both
 * the stored value and the index for NewFileSampleRateFromIndex, so the list cannot be reordered
 * on its own.
 */
#include "app/dialogs/NewFileForm.h"

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "app/GlobalVars.h"
#include "app/HelpViewer.h"
#include "app/ValueTables.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"
#include "framework/Shape.h"
#include "framework/StringLists.h"

TNewFileForm::TNewFileForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "New Sample", 272, 150, TDialogFrame::DialogBorder);

  Bevel = AddControl<TBevel>(this, 8, 6, 256, 2);
  labSamplerRate = AddControl<TLabel>(this, 16, 20, 90, 14, "&Sample Rate:");
  cbSampleRate = AddControl<TComboBox>(this, 110, 16, 146, 21);
  cbSampleRate->SetStyle(csDropDownList);
  for (const char* Rate : {"96,000", "88,200", "48,000", "44,100", "32,000", "24,000", "22,050", "16,000", "12,000",
                           "11,025", "8,000", "6,000"})
    cbSampleRate->GetItems()->Add(Rate);
  // Position 3 is "44,100", which ReadSettings and WriteSettings also fall back on.
  cbSampleRate->SetItemIndex(3);
  labSamplerRate->SetFocusControl(cbSampleRate);
  labChannels = AddControl<TLabel>(this, 16, 52, 90, 14, "&Channels: ");
  rbStereo = AddControl<TRadioButton>(this, 110, 50, 146, 17, "Ste&reo (Dual)");
  rbMono = AddControl<TRadioButton>(this, 110, 72, 146, 17, "&Mono (Single)");
  rbStereo->SetChecked(true);

  AddOkCancelButtons(this, 22, 112, ButtonOK, ButtonCancel);
  ButtonHelp = AddControl<TButton>(this, 186, 112, 75, 25, "&Help");
  ButtonHelp->OnClick = TNotifyEvent(this, &TNewFileForm::ButtonHelpClick);
  SetHelpControl(ButtonHelp);
  OnShow = TNotifyEvent(this, &TNewFileForm::FormShow);
}

void TNewFileForm::ReadSettings() {
  const TGlobalVars& V = *GlobalVarsRecord;
  // The twelve rates make 0 to 11 valid; a stored 12 or more selects position 3.
  cbSampleRate->SetItemIndex(V.DefNewFileSampleRate < cbSampleRate->GetItems()->GetCount() ? V.DefNewFileSampleRate
                                                                                           : 3);
  (V.DefNewFileChannels == 1 ? rbMono : rbStereo)->SetChecked(true);
}

void TNewFileForm::WriteSettings() {
  TGlobalVars& V = *GlobalVarsRecord;
  // No selection is -1, which the cast would turn into 255, so 3 is stored instead.
  V.DefNewFileSampleRate = static_cast<uint8_t>(cbSampleRate->GetItemIndex() < 0 ? 3 : cbSampleRate->GetItemIndex());
  // Stored as a flag, 1 for mono and 0 for stereo, unlike the count of 1 or 2 that Channels
  // returns.
  V.DefNewFileChannels = rbMono->GetChecked() ? 1 : 0;
}

int TNewFileForm::SampleRate() const {
  const int Rate = NewFileSampleRateFromIndex(cbSampleRate->GetItemIndex());
  // An index that yields no positive rate still gives the caller a usable one.
  return Rate > 0 ? Rate : 44100;
}

int TNewFileForm::Channels() const { return rbMono->GetChecked() ? 1 : 2; }

void TNewFileForm::FormShow(TObject*) { ApplyHintFont(this); }

void TNewFileForm::ButtonHelpClick(TObject*) { ShowHelpTopic(GetHandle(), THelpTopic::CreateOpenandSaveaudiofiles); }
