/*
 * Publishes the properties that form text may set on the bar dialogs' form and controls, and loads
 * such a text into a form. ReadLayout registers the control classes and then reads the resource,
 * and the reader sets values through the getters and setters published here. A property the text
 * names must therefore be published for its class, either here or by a base class.
 */
#include "suite/bars/BarDialogControls.h"

#include "framework/ClassRegistry.h"
#include "framework/ComponentStreams.h"
#include "framework/Published.h"

SONVELT_PUBLISHED(TdxBarDialogForm, P) {
  P.Integer("ClientHeight", &TdxBarDialogForm::GetClientHeight, &TdxBarDialogForm::SetClientHeight);
  P.Integer("ClientWidth", &TdxBarDialogForm::GetClientWidth, &TdxBarDialogForm::SetClientWidth);
}

SONVELT_PUBLISHED(TdxBarDialogButton, P) {
  P.String("Caption", &TdxBarDialogButton::GetCaption, &TdxBarDialogButton::SetCaption);
  P.Boolean("Cancel", &TdxBarDialogButton::GetCancel, &TdxBarDialogButton::SetCancel).Default(false);
  P.Boolean("Default", &TdxBarDialogButton::GetDefault, &TdxBarDialogButton::SetDefault).Default(false);
  P.Integer("ModalResult", &TdxBarDialogButton::GetModalResult, &TdxBarDialogButton::SetModalResult).Default(0);
}

SONVELT_PUBLISHED(TdxBarDialogLabel, P) {
  P.String("Caption", &TdxBarDialogLabel::GetCaption, &TdxBarDialogLabel::SetCaption);
  P.Component("FocusControl", &TdxBarDialogLabel::GetFocusControl, &TdxBarDialogLabel::SetFocusControl);
}

SONVELT_PUBLISHED(TdxBarDialogEdit, P) {
  P.String("Text", &TdxBarDialogEdit::GetText, &TdxBarDialogEdit::SetText);
  P.Event("OnChange", &TdxBarDialogEdit::OnChange);
}

SONVELT_PUBLISHED(TdxBarDialogComboBox, P) {
  // The names stand in the order of the style's values; swapping two of them would make a text
  // load the wrong style.
  P.Enum("Style", &TdxBarDialogComboBox::GetStyle, &TdxBarDialogComboBox::SetStyle,
         {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"})
      .Default(csDropDown);
  P.Integer("DropDownCount", &TdxBarDialogComboBox::GetDropDownCount, &TdxBarDialogComboBox::SetDropDownCount)
      .Default(8);
  P.Event("OnChange", &TdxBarDialogComboBox::OnChange);
}

void TdxBarDialogForm::ReadLayout(const std::string& ResName) {
  // Named here, so that the linker keeps the classes the form texts name.
  RegisterClasses({TdxBarDialogButton::StaticClass(), TdxBarDialogLabel::StaticClass(), TdxBarDialogEdit::StaticClass(),
                   TdxBarDialogComboBox::StaticClass()});
  // Reading comes after the registration, because controls are created from the class names in the
  // text. The form itself is the root, so LayoutPart can then find them by name.
  ReadComponentRes(ResName, this);
}
