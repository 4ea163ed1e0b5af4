// The fields of a dialog checked when OK is pressed: one that holds nothing the
// dialog can take keeps what was typed and gets the focus, a message names it,
// and the dialog stays open.
#pragma once

#include <string>

class TCustomEdit;
class TLabel;

// The field's name as its label shows it, without the access-key mark and the
// closing colon ("Silence &Time (ms):" names "Silence Time (ms)").
std::string FieldName(TLabel* Label);
// Tells the user that the field named Field wants Wanted ("a whole number"),
// with the focus on its edit.
void RefuseField(TCustomEdit* Edit, const std::string& Field, const std::string& Wanted);
// The edit's whole number into Value; false, once the user is told, when it
// holds none.
bool ReadWholeNumber(TCustomEdit* Edit, const std::string& Field, int& Value);
