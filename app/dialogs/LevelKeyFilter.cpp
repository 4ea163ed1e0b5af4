#include "app/dialogs/LevelKeyFilter.h"

#include <windows.h>

#include <string>

#include "framework/Edit.h"

void FilterLevelKey(TCustomEdit* Edit, char& Key, TMinusRule Rule) {
  if ((Key >= '0' && Key <= '9') || Key == '\b' || Key == '\r' || Key == '.') return;
  if (Key == '-') {
    const std::string Text = Edit->GetText();
    const bool Whole = Edit->GetSelLength() == static_cast<int>(Text.size());
    const bool NoMinus = Text.find('-') == std::string::npos;
    // The caret stands at the very start when it is where the first character
    // begins (the edit's left margin differs between systems).
    POINT Caret{};
    GetCaretPos(&Caret);
    const auto First = SendMessageW(Edit->GetHandle(), EM_POSFROMCHAR, 0, 0);
    const bool AtStart = Caret.x <= static_cast<short>(LOWORD(First)) + 1;
    const bool Passes =
        Rule == TMinusRule::ThresholdEdit ? Whole || (NoMinus && AtStart) : (NoMinus || Whole) && AtStart;
    if (Passes) return;
  }
  Key = 0;
  MessageBeep(0);
}
