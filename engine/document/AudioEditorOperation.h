// The guard of one editor operation: it holds the editor busy, reports progress
// between blocks of long work and lets the message queue run there.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/document/TAudioEditor2.h"
#include "framework/ModalWindows.h"

class TAudioEditor2::THold {
public:
  // Raises the busy error while any editor is busy.
  explicit THold(TAudioEditor2& editor);
  ~THold();
  THold(const THold&) = delete;
  THold& operator=(const THold&) = delete;

private:
  TAudioEditor2& Editor;
  // While the queue runs under the hold no window takes input, and what the user
  // types meanwhile is dropped, so that no command acts on the documents then or
  // after.
  TRunningWork Work;
};

class TAudioEditor2::TOperation {
public:
  // total: frames the operation will go through; see SetTotal when they are
  // not known yet.
  TOperation(TAudioEditor2& editor, int64_t total);
  ~TOperation();
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;
  void Progress(int64_t done);
  // For work that comes before the frames are known (a file looked through
  // for its length), now and then while it goes on: once it has lasted
  // kFirstWait, reports 0 % (the progress window shows), and lets the queue
  // run as Progress does.
  void Waiting();
  void SetTotal(int64_t total) { Total = total; }

private:
  TAudioEditor2& Editor;
  // Let go before the end is reported: the editor is free again by then.
  std::optional<THold> Hold;
  int64_t Total;
  // Fast work reports at least this many percent apart, and any work when
  // this long has passed since its last report.
  static constexpr int kFastStep = 5;
  static constexpr std::chrono::milliseconds kSlowReport{20};
  static constexpr std::chrono::milliseconds kFirstWait{100};
  std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
  int LastPercent = -1;
  std::chrono::steady_clock::time_point LastReport;
  bool Reported = false;
};

// Handles the pending messages of the calling thread once, under running work
// (TRunningWork): what the user types or clicks meanwhile reaches only the windows
// that take input under it, and the rest is dropped, never acted on after the work.
void PumpMessages();
