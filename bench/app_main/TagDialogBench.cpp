// Edit ID3 Tags with a comment of 128,005 characters in one paragraph: the
// dialog opened with it (made, filled, shown and drawn), a character typed at
// its end, the dialog closed (the comment read back), and the same text
// pasted into an empty comment; each against the same with a comment of a
// hundred characters. The system's edit control wraps a paragraph in a time
// growing with the square of its length (minutes for this one), so the memo
// shows such a text unwrapped, in lines of up to 2,000 characters. The goal
// is well under a second each. Run by hand under a display:
// bench_tag_dialog [characters].
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/EditID3Form.h"
#include "bench/BenchClock.h"
#include "framework/Application.h"
#include "framework/Edit.h"
#include "tests/support/ClipboardText.h"

namespace {

struct TTimes {
  double Open = 0, Type = 0, Close = 0, Paste = 0;
  bool Whole = false;
};

// Words of a written comment, as a paste of a long text brings them.
std::string Comment(size_t Length) {
  static const char* const Words[] = {"The ", "quick ", "brown ", "fox ", "jumps ", "over ", "the ", "lazy ", "dog. "};
  std::string Text;
  for (size_t I = 0; Text.size() < Length; ++I) Text += Words[I % 9];
  Text.resize(Length);
  return Text;
}

TTimes Run(const std::string& Text) {
  TTimes T;
  double Start = BenchMillis();
  auto* Dialog = TEditID3Form::Create(nullptr);
  Dialog->MemoComment->SetText(Text);
  Dialog->Show();
  Application->ProcessMessages();
  T.Open = BenchMillis() - Start;

  HWND Memo = Dialog->MemoComment->GetHandle();
  SetFocus(Memo);
  Start = BenchMillis();
  const int End = GetWindowTextLengthW(Memo);
  SendMessageW(Memo, EM_SETSEL, WPARAM(End), LPARAM(End));
  SendMessageW(Memo, WM_CHAR, 'x', 0);
  Application->ProcessMessages();
  T.Type = BenchMillis() - Start;

  Start = BenchMillis();
  const std::string Back = Dialog->MemoComment->GetText();
  Free(Dialog);
  Application->ProcessMessages();
  T.Close = BenchMillis() - Start;
  T.Whole = Back == Text + "x";

  Dialog = TEditID3Form::Create(nullptr);
  Dialog->Show();
  Application->ProcessMessages();
  const bool OnClipboard = PutClipboardText(Dialog->GetHandle(), Text);
  Memo = Dialog->MemoComment->GetHandle();
  SetFocus(Memo);
  Start = BenchMillis();
  SendMessageW(Dialog->MemoComment->GetHandle(), WM_PASTE, 0, 0);
  Application->ProcessMessages();
  T.Paste = BenchMillis() - Start;
  T.Whole = T.Whole && OnClipboard && Dialog->MemoComment->GetText() == Text;
  Free(Dialog);
  return T;
}

}  // namespace

int main(int argc, char** argv) {
  Application->Initialize();
  const size_t Length = argc > 1 ? size_t(std::atol(argv[1])) : 128005;
  Run(Comment(100));  // the first dialog loads what every later one finds ready
  const TTimes Short = Run(Comment(100)), Long = Run(Comment(Length));
  // A text lost on the way (an empty paste is fast too) makes every figure meaningless.
  if (!Long.Whole || !Short.Whole) {
    std::printf("FAILED: the comment did not come back whole (typed, read back or pasted)\n");
    return 1;
  }
  std::printf("comment of %zu characters against one of 100 (ms)\n", Length);
  auto Row = [](const char* Step, double L, double S) {
    std::printf("%-28s %9.1f %9.1f  x%5.2f  %s\n", Step, L, S, L / S, L < 1000 ? "ok" : "OVER");
  };
  Row("open (make, fill, show)", Long.Open, Short.Open);
  Row("type a character", Long.Type, Short.Type);
  Row("close (read back, free)", Long.Close, Short.Close);
  Row("paste into an empty comment", Long.Paste, Short.Paste);
  return 0;
}
