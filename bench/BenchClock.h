// The benchmarks' clock: milliseconds from the performance counter.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

inline double BenchMillis() {
  static const LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(freq.QuadPart);
}

// Milliseconds since the process was created.
inline double BenchProcessAge() {
  FILETIME created, exited, kernel, user, now;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  GetSystemTimeAsFileTime(&now);
  auto ticks = [](FILETIME t) { return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
  return (ticks(now) - ticks(created)) / 1e4;
}

// Milliseconds of processor time (user and system) of all threads so far.
inline double BenchProcessCpu() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ticks = [](FILETIME t) { return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
  return (ticks(kernel) + ticks(user)) / 1e4;
}

// The median of Rounds timings of Body, in milliseconds.
template <class F>
double BenchMedian(int Rounds, F&& Body) {
  std::vector<double> times;
  for (int r = 0; r < Rounds; ++r) {
    const double start = BenchMillis();
    Body();
    times.push_back(BenchMillis() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}
