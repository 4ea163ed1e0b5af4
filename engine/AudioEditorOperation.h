// The guard of one editor operation: it marks the editor busy, reports
// progress between blocks of long work and lets the message queue run there.
#pragma once
#include <chrono>
#include <cstdint>

#include "engine/TAudioEditor2.h"

class TAudioEditor2::TOperation {
 public:
  // total: frames the operation will go through.
  TOperation(TAudioEditor2& editor, int64_t total);
  ~TOperation();
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;
  void Progress(int64_t done);

 private:
  TAudioEditor2& Editor;
  int64_t Total;
  // Fast work reports at least this many percent apart, and any work when
  // this long has passed since its last report.
  static constexpr int kFastStep = 5;
  static constexpr std::chrono::milliseconds kSlowReport{20};
  int LastPercent = -1;
  std::chrono::steady_clock::time_point LastReport;
  bool Reported = false;
};

// Handles the pending messages of the calling thread once.
void PumpMessages();
