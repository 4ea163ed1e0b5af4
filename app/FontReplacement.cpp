/*
 * Walks a window's controls depth first and renames just the fonts that match the old name; the
 * font of the starting control itself is not touched.
 */
#include "app/FontReplacement.h"

#include "framework/Form.h"
#include "framework/Screen.h"

void ReplaceControlFont(TWinControl* Control, const std::string& OldName, const std::string& NewName) {
  if (!Control || NewName == OldName) return;
  if (!Screen->HasFont(NewName)) return;
  for (int I = 0; I < Control->GetControlCount(); ++I) {
    TControl* Child = Control->GetControl(I);
    if (Child->GetFont()->GetName() == OldName) Child->GetFont()->SetName(NewName);
    // The descent does not depend on the child's own font, so a panel in another font still has
    // its contents renamed.
    if (auto* Win = dynamic_cast<TWinControl*>(Child)) ReplaceControlFont(Win, OldName, NewName);
  }
}

void ApplyHintFont(TCustomForm* Form) { ReplaceControlFont(Form, "Tahoma", Screen->GetHintFont()->GetName()); }
