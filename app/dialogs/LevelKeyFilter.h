// The key filter of edits that take a level in dB: digits, backspace, Enter and
// "." pass; "-" only as the first character; anything else is swallowed with a
// beep. Where "-" may go differs between the dialogs: a threshold edit takes it
// over a whole selection wherever the caret stands, or with the caret at the
// left edge when the text holds none yet; a silence level edit takes it only
// with the caret at the left edge, when the text holds none yet or is wholly
// selected.
#pragma once

class TCustomEdit;

enum class TMinusRule { ThresholdEdit, SilenceLevelEdit };

void FilterLevelKey(TCustomEdit* Edit, char& Key, TMinusRule Rule);
