// Counts access faults while it lives, among them those of a window procedure or
// a hook, which the system swallows and goes on: a test of freed memory touched
// from there (poisoned, so a read of it faults) sees them here.
#pragma once

#include <windows.h>

#include <atomic>

struct TFaultCount {
  static inline std::atomic<int> Faults{0};
  PVOID Handler;
  TFaultCount() : Handler(AddVectoredExceptionHandler(1, &Count)) {}
  ~TFaultCount() { RemoveVectoredExceptionHandler(Handler); }
  TFaultCount(const TFaultCount&) = delete;
  TFaultCount& operator=(const TFaultCount&) = delete;
  static LONG CALLBACK Count(EXCEPTION_POINTERS* Info) {
    if (Info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++Faults;
    return EXCEPTION_CONTINUE_SEARCH;
  }
};
