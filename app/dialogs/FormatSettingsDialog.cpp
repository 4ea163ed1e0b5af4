/*
 * Turns a format index into a modal dialog of the matching form class. The overload without a
 * document hands the work to RunSettingsDialog; the one with a document goes through
 * RunOverDocument, which also gives back the user's choice. Both switches must list the formats
 * under the same indices, and an unlisted index returns false with no dialog created.
 */
#include "app/dialogs/FormatSettingsDialog.h"

#include "app/DialogPlacement.h"
#include "app/dialogs/Mp3FormatForm.h"
#include "app/dialogs/OGGFormatForm.h"
#include "app/dialogs/WMAFormatForm.h"
#include "app/dialogs/WaveFormatForm.h"
#include "framework/OwnedObject.h"

namespace {

template <class TDialog>
bool RunOverDocument(TCustomForm* Opener, const TAudioShape& Document, TOutputChoice& Choice) {
  TOwned<TDialog> Dialog(TDialog::Create(Opener));
  CentreOnOpener(Dialog.get(), Opener);
  Dialog->SetDocument(Document);
  Dialog->ReadSettings();
  // Any result but mrOk leaves before WriteSettings and TakeChoice, so a cancelled dialog neither
  // stores its fields nor touches Choice.
  if (Dialog->ShowModal() != mrOk) return false;
  Dialog->WriteSettings();
  Dialog->TakeChoice(Choice);
  return true;
}

}  // namespace

bool RunFormatSettingsDialog(TCustomForm* Opener, int FormatIndex) {
  switch (FormatIndex) {
    case 0:
      return RunSettingsDialog<TWaveFormatForm>(Opener);
    case 1:
      return RunSettingsDialog<TMp3FormatForm>(Opener);
    case 2:
      return RunSettingsDialog<TOGGFormatForm>(Opener);
    case 3:
      return RunSettingsDialog<TWMAFormatForm>(Opener);
    default:
      return false;
  }
}

bool RunFormatSettingsDialog(TCustomForm* Opener, int FormatIndex, const TAudioShape& Document, TOutputChoice& Choice) {
  switch (FormatIndex) {
    case 0:
      return RunOverDocument<TWaveFormatForm>(Opener, Document, Choice);
    case 1:
      return RunOverDocument<TMp3FormatForm>(Opener, Document, Choice);
    case 2:
      return RunOverDocument<TOGGFormatForm>(Opener, Document, Choice);
    case 3:
      return RunOverDocument<TWMAFormatForm>(Opener, Document, Choice);
    default:
      return false;
  }
}
