/*
 * Builds a small modal list dialog. It ends with mrOk for the OK button or a double-click on the
 * list, and with mrCancel for the other button. No entries are added here, so the list must be
 * filled before the dialog is shown.
 */
#include "app/dialogs/MatchForm.h"

#include "app/ControlLayout.h"
#include "app/FontReplacement.h"
#include "framework/Button.h"
#include "framework/ListControls.h"

TMatchForm::TMatchForm(TComponent* AOwner) : TProgramForm(AOwner) {
  InitDialogForm(this, "Multiple matches found", 392, 212, TDialogFrame::DialogBorder);
  ListMatches = AddControl<TListBox>(this, 8, 8, 376, 160);
  ListMatches->OnDblClick = Bind(this, &TMatchForm::ListMatchesDblClick);
  ButtonOK = AddControl<TButton>(this, 8, 178, 75, 25, "&OK");
  ButtonOK->SetDefault(true);
  ButtonOK->SetModalResult(mrOk);
  ButtonNone = AddControl<TButton>(this, 224, 178, 160, 25, "&I don't like any of them");
  ButtonNone->SetCancel(true);
  ButtonNone->SetModalResult(mrCancel);
  OnShow = Bind(this, &TMatchForm::FormShow);
}

void TMatchForm::FormShow(TObject*) { ApplyHintFont(this); }

// Gives the same result as ButtonOK, so the opener need not tell the two apart.
void TMatchForm::ListMatchesDblClick(TObject*) { SetModalResult(mrOk); }
