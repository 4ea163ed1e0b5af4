/*
 * Gives a dialog built in code its frame and its closing buttons, whose modal results tell the
 * opener how it was closed.
 */
#include "app/ControlLayout.h"

#include "framework/Button.h"
#include "framework/Form.h"

void InitDialogForm(TForm* Form, const std::string& Caption, int ClientWidth, int ClientHeight, TDialogFrame Frame) {
  Form->SetCaption(Caption);
  Form->SetBorderStyle(Frame == TDialogFrame::SingleBorder ? bsSingle : bsDialog);
  Form->SetBorderIcons({biSystemMenu});
  Form->GetFont()->SetName("Tahoma");
  Form->GetFont()->SetSize(8);
  Form->SetClientWidth(ClientWidth);
  Form->SetClientHeight(ClientHeight);
}

void AddOkCancelButtons(TForm* Form, int Left, int Top, TButton*& ButtonOK, TButton*& ButtonCancel) {
  ButtonOK = AddControl<TButton>(Form, Left, Top, 75, 25, "&OK");
  ButtonOK->SetDefault(true);
  ButtonOK->SetModalResult(mrOk);
  // Left + 82 leaves 7 pixels after the 75 wide OK: with Left 100, OK ends at 175 and Cancel
  // starts at 182.
  ButtonCancel = AddControl<TButton>(Form, Left + 82, Top, 75, 25, "&Cancel");
  ButtonCancel->SetCancel(true);
  ButtonCancel->SetModalResult(mrCancel);
}
