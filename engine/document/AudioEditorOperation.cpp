#include "engine/document/AudioEditorOperation.h"

#include <windows.h>

#include "engine/store/AudioBlock.h"

void PumpMessages() {
  // Windows and a message queue come only with the window system: a process
  // that has not loaded it (the editor under a converter) has nothing to put
  // out of reach or hand out, and would load it here for nothing.
  if (!GetModuleHandleW(L"user32.dll")) return;
  TRunningWork::QueueRuns();
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(int(m.wParam));  // leave it for the application's own loop
      return;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

TAudioEditor2::THold::THold(TAudioEditor2& editor) : Editor(editor) {
  RequireNoneBusy();
  Editor.Busy = true;
  ++BusyCount;
}

// The windows take input again (Work's end) once the editor is free.
TAudioEditor2::THold::~THold() {
  --BusyCount;
  Editor.Busy = false;
}

TAudioEditor2::TOperation::TOperation(TAudioEditor2& editor, int64_t total) : Editor(editor), Total(total) {
  Hold.emplace(editor);
}

TAudioEditor2::TOperation::~TOperation() {
  Hold.reset();
  if (Reported) Editor.OnEndOperation(&Editor);
}

void TAudioEditor2::TOperation::Progress(int64_t done) {
  // Work of one block or less ends before anyone could watch it.
  if (Total <= TAudioBlock::kFrames) return;
  int percent = int(done * 100 / Total);
  if (percent > 100) percent = 100;
  // The queue runs as the progress moves: often enough to keep the window
  // responsive, while each look at it is a round trip to the window system
  // that costs more than a block of work.
  if (percent == LastPercent) return;
  // A progress window repaints its bar at each report, which costs more than
  // the blocks of a fast operation between two percents: such work reports
  // every few percent, slow work every percent. The first and the last are
  // always reported.
  const auto now = std::chrono::steady_clock::now();
  if (LastPercent >= 0 && percent < 100 && percent - LastPercent < kFastStep && now - LastReport < kSlowReport) return;
  LastPercent = percent;
  LastReport = now;
  Reported = true;
  Editor.OnBlockOperation(&Editor, percent);
  PumpMessages();
}

void TAudioEditor2::TOperation::Waiting() {
  // What opens at once shows no progress window.
  const auto now = std::chrono::steady_clock::now();
  if (now - Started < kFirstWait || (LastPercent >= 0 && now - LastReport < kSlowReport)) return;
  LastReport = now;
  if (LastPercent < 0) {
    LastPercent = 0;
    Reported = true;
    Editor.OnBlockOperation(&Editor, 0);
  }
  PumpMessages();
}
