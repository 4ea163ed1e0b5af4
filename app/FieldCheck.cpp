/*
 * ReadWholeNumber parses an edit's text and hands a failure to RefuseField, whose message can
 * carry a name FieldName took from the label.
 */
#include "app/FieldCheck.h"

#include <windows.h>

#include "framework/Application.h"
#include "framework/Conversions.h"
#include "framework/Edit.h"
#include "framework/Label.h"
#include "framework/Menus.h"

std::string FieldName(TLabel* Label) {
  // Colons and blanks go in any mix: "Rate : " gives "Rate", and a caption of nothing else gives
  // an empty name.
  std::string Name = StripHotkey(Label->GetCaption());
  while (!Name.empty() && (Name.back() == ':' || Name.back() == ' ')) Name.pop_back();
  return Name;
}

void RefuseField(TCustomEdit* Edit, const std::string& Field, const std::string& Wanted) {
  Edit->SetFocus();
  Application->MessageBox(Field + " must be " + Wanted + ". Please try again.", Application->GetTitle(),
                          MB_OK | MB_ICONERROR);
}

bool ReadWholeNumber(TCustomEdit* Edit, const std::string& Field, int& Value) {
  if (TryStrToInt(Edit->GetText(), Value)) return true;
  RefuseField(Edit, Field, "a whole number");
  return false;
}
