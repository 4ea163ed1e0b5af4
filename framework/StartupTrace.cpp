/*
 * Appends timed rows to a file named by an environment variable. The first call of either function
 * opens the file and keeps it; without one, later calls return at once.
 */
#include "framework/StartupTrace.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace {

struct TTrace {
  HANDLE File = INVALID_HANDLE_VALUE;
  double Created = 0, Last = 0;
};

double FileTimeMillis(const FILETIME& T) {
  // FILETIME counts 100 ns units, 10000 to the millisecond.
  return double((ULONGLONG(T.dwHighDateTime) << 32) | T.dwLowDateTime) / 10000.0;
}

TTrace& Trace() {
  static TTrace T = [] {
    TTrace R;
    wchar_t Path[MAX_PATH];
    const DWORD N = GetEnvironmentVariableW(L"SONVELT_STARTUP_TRACE", Path, MAX_PATH);
    if (N == 0 || N >= MAX_PATH) return R;
    R.File = CreateFileW(Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    FILETIME Creation, Exit, Kernel, User;
    GetProcessTimes(GetCurrentProcess(), &Creation, &Exit, &Kernel, &User);
    // Both start at process creation, so the first row shows the same time twice.
    R.Created = R.Last = FileTimeMillis(Creation);
    return R;
  }();
  return T;
}

}  // namespace

bool StartupTraceOn() { return Trace().File != INVALID_HANDLE_VALUE; }

void TraceStartup(const char* Step) {
  TTrace& T = Trace();
  if (T.File == INVALID_HANDLE_VALUE) return;
  FILETIME Now;
  GetSystemTimePreciseAsFileTime(&Now);
  const double Ms = FileTimeMillis(Now);
  char Row[160];
  const int N = std::snprintf(Row, sizeof Row, "%9.1f %8.1f  %s\r\n", Ms - T.Created, Ms - T.Last, Step);
  T.Last = Ms;
  DWORD Written;
  // snprintf returns the length the full text needed, so a cut row is limited to the 159
  // characters really in Row.
  if (N > 0) WriteFile(T.File, Row, DWORD(std::min<int>(N, sizeof Row - 1)), &Written, nullptr);
}
