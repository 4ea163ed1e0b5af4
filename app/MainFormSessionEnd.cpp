// The session's end (log-off, shut-down) as the system brings it: the question of
// the end, answered over whatever window is open; the end itself; and the word,
// once running work that refused an end has finished, of what it was.
#include <windows.h>

#include <algorithm>

#include "app/ChildForm.h"
#include "app/MainForm.h"
#include "app/WorkName.h"
#include "engine/document/TAudioEditor2.h"
#include "framework/Application.h"
#include "framework/ModalWindows.h"
#include "framework/Timer.h"

namespace {

BOOL CALLBACK NoteShownWindow(HWND Wnd, LPARAM Data) {
  if (IsWindowVisible(Wnd)) reinterpret_cast<std::vector<HWND>*>(Data)->push_back(Wnd);
  return TRUE;
}

// Answers Cancel in a question or dialog that the end's questions brought up (a
// window that showed before the end began is left as it is).
BOOL CALLBACK CancelEndQuestion(HWND Wnd, LPARAM Data) {
  const auto& Before = *reinterpret_cast<const std::vector<HWND>*>(Data);
  if (!IsWindowVisible(Wnd) || std::find(Before.begin(), Before.end(), Wnd) != Before.end()) return TRUE;
  wchar_t Class[16] = {};
  GetClassNameW(Wnd, Class, 16);
  if (lstrcmpW(Class, L"#32770") == 0) {
    PostMessageW(Wnd, WM_COMMAND, IDCANCEL, 0);
  } else if (auto* Form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(Wnd));
             Form && Form->GetFormState().Contains(fsModal)) {
    Form->SetModalResult(mrCancel);
  }
  return TRUE;
}

}  // namespace

bool TMainForm::QueryEndSession() {
  FEndGivenUp = false;
  FWindowsBeforeEnd.clear();
  EnumThreadWindows(GetCurrentThreadId(), NoteShownWindow, reinterpret_cast<LPARAM>(&FWindowsBeforeEnd));
  FAnsweringEnd = true;
  const struct TAnswered {
    bool& Answering;
    ~TAnswered() { Answering = false; }
  } Answered{FAnsweringEnd};
  // Running work (an editor's operation, a batch run) would be cut off half done:
  // the close's own check refuses the end, silently, as a box under the end
  // would hold it. A window that is merely open stays as it is, and the changed
  // documents are asked about over it.
  try {
    return CloseQuery() && !FEndGivenUp;
  } catch (const EWorkRunning&) {
    TellEndRefusedAfterWork(TWorkName::Current());
    return false;
  } catch (...) {
    // A save that failed: the user is told, and the session waits.
    Application->HandleException(this);
    return false;
  }
}

void TMainForm::EndRefused() {
  // The end will not come (the user cancelled the system's wait for this program,
  // or another program refused it) while its questions are still on the screen:
  // they go, as Cancel, and nothing more is asked for it. A save that Yes began
  // finishes.
  if (!FAnsweringEnd) return;
  FEndGivenUp = true;
  EnumThreadWindows(GetCurrentThreadId(), CancelEndQuestion, reinterpret_cast<LPARAM>(&FWindowsBeforeEnd));
}

void TMainForm::EndSession() {
  // An open menu would hold its own loop, and the program's end with it.
  CloseMenusAndPopups();
  FinishTakeAtEnd();
  TCloseAction Action = caHide;
  DoClose(Action);
  if (Application && Application->GetMainForm() == this) Application->Terminate();
}

std::string TMainForm::CloseQuestion(const std::string& Question, bool SaysAnswers) const {
  if (!FAnsweringEnd) return Question;
  return Question + (SaysAnswers ? " " : "\r\n\r\nYes saves them. No discards them. ") +
         "Cancel goes back to your work, and your session does not end.";
}

std::string TMainForm::EndRefusedNotice(const std::string& Work) {
  return "Your session was not ended: Sonvelt was still working on " + (Work.empty() ? "an operation" : Work) +
         ", and ending the session would have cut that work off.\r\n\r\n"
         "The work has finished now. You can log off or shut down again.";
}

void TMainForm::TellEndRefusedAfterWork(const std::string& Work) {
  // The system may ask again and again while the work runs: one box says it all.
  if (!FEndRefusedTimer) {
    FEndRefusedTimer = TTimer::Create(this);
    FEndRefusedTimer->SetEnabled(false);
    FEndRefusedTimer->SetInterval(250);
    FEndRefusedTimer->OnTimer = Bind(this, &TMainForm::EndRefusedTimerTimer);
  }
  if (!FEndRefusedTimer->GetEnabled()) FEndRefusedWork = Work;
  FEndRefusedTimer->SetEnabled(true);
}

void TMainForm::EndRefusedTimerTimer(TObject*) {
  if (TRunningWork::Running() || TAudioEditor2::AnyBusy()) return;
  FEndRefusedTimer->SetEnabled(false);
  AskUser(EndRefusedNotice(FEndRefusedWork), MB_OK | MB_ICONINFORMATION);
}
