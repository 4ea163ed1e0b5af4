// A format dialog with a choice between a preset and the custom settings of its
// "Configure..." dialog (WAV, MP3, OGG).
#pragma once

#include "app/DialogPlacement.h"
#include "app/dialogs/PresetFormatForm.h"
#include "framework/OwnedObject.h"

class TRadioButton;

class TOutputFormatForm : public TPresetFormatForm {
  SONVELT_CLASS(TOutputFormatForm, TPresetFormatForm)
public:
  explicit TOutputFormatForm(TComponent* AOwner);

  TRadioButton* RadioButtonPresetQuality = nullptr;
  TRadioButton* RadioButtonSpecifySettings = nullptr;
  TLabel* LabelSpecifySettings = nullptr;
  TButton* ButtonConfigure = nullptr;

  // Type field: 0 preset, 1 custom; other stored values check neither radio. Over
  // a document the Type is stored only when the user changed the radios.
  void ReadSettings() override;
  void WriteSettings() override;

  void RadioButtonClick(TObject* Sender);
  // The custom dialog; confirmed values are stored at once, even when this dialog is
  // then cancelled.
  void ButtonConfigureClick(TObject* Sender);

protected:
  void BuildFormatControls(TSaveFormat Kind, const std::string& Caption, std::span<const TPresetText> Presets,
                           uint8_t TGlobalVars::*TypeField, uint8_t TGlobalVars::*PresetsField, THelpTopic HelpTopic,
                           bool WrapSummary);
  void DoFormShow() override;
  // The summary of the custom fields as stored now; over a document, what they
  // write of it.
  virtual std::string CurrentSummary() const;
  // Over a document the custom side shows the document's own format at first
  // (WAV, whose custom settings are a whole format).
  virtual bool OpensOnDocument() const { return false; }
  // Runs the custom dialog centred on this one; true on OK.
  virtual bool RunCustomDialog() = 0;
  // The custom dialog TDialog of MP3 or OGG over the document: its mode opens on
  // the channels chosen so far (0: the document's), and those chosen on OK go there.
  template <class TDialog>
  bool RunChannelsDialog(int& Channels) {
    if (!FDocument) return RunSettingsDialog<TDialog>(this);
    TOwned<TDialog> Dialog(TDialog::Create(this));
    CentreOnOpener(Dialog.get(), this);
    Dialog->ReadSettings();
    Dialog->ShowChannels(Channels ? Channels : FDocument->Channels);
    if (Dialog->ShowModal() != mrOk) return false;
    Dialog->WriteSettings();
    Channels = Dialog->ChosenChannels();
    return true;
  }

  bool FOpenedPreset = false, FOpenedCustom = false;
};
