#include "app/dialogs/WMAFormatForm.h"

TWMAFormatForm::TWMAFormatForm(TComponent* AOwner) : TPresetFormatForm(AOwner) {
  BuildPresetControls(TOutputFormatKind::Wma, "WMA File Setup", WmaPresetTexts, &TGlobalVars::OutputWMAPresets,
                      THelpTopic::WMASettings, 14);
}
