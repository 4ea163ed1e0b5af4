/*
 * Builds a dialog with a bookmark list and two buttons; it has no handlers, so the opener fills
 * the list and reads the choice.
 */
#include "app/dialogs/SelectToBookmarkForm.h"

#include "app/ControlLayout.h"
#include "framework/Button.h"
#include "framework/Label.h"
#include "framework/ListControls.h"

TSelectToBookmarkForm::TSelectToBookmarkForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Select to Boolmark", 290, 82);
  LabelBookmark = AddControl<TLabel>(this, 12, 16, 60, 14, "Bookmark");
  ComboBoxBookmark = AddControl<TComboBox>(this, 76, 12, 202, 21);
  // This style allows no typed text, so a choice is a list item or nothing.
  ComboBoxBookmark->SetStyle(csDropDownList);
  LabelBookmark->SetFocusControl(ComboBoxBookmark);
  AddOkCancelButtons(this, 124, 48, ButtonOK, ButtonCancel);
}
