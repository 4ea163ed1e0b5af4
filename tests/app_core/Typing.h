// Typing into edits as the keyboard does: one WM_CHAR per character to the edit,
// so number-only styles, key filters and change handlers all see it.
#pragma once

#include <windows.h>

#include <string>

#include "framework/Edit.h"

inline void TypeChars(TCustomEdit* Edit, const std::string& Text) {
  for (char Ch : Text) SendMessageW(Edit->GetHandle(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(Ch)), 1);
}

// Gives the edit the focus and replaces its whole text by typing ("" clears it).
inline void Retype(TCustomEdit* Edit, const std::string& Text) {
  Edit->SetFocus();
  Edit->SelectAll();
  TypeChars(Edit, Text.empty() ? std::string("\b") : Text);
}

// A case of a key filter: the edit's text and selection (EM_SETSEL's anchor,
// then its caret), what is typed and the text that results.
struct TTypingCase {
  const char* Name;
  std::string Text;
  int Anchor, Caret;
  std::string Typed, Result;
};

inline void TypeWithSelection(TCustomEdit* Edit, const TTypingCase& C) {
  Edit->SetFocus();
  Edit->SetText(C.Text);
  SendMessageW(Edit->GetHandle(), EM_SETSEL, C.Anchor, C.Caret);
  TypeChars(Edit, C.Typed);
}
