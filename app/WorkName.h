// What the program is busy with, in the user's words ("the effect Reverse", "a
// batch conversion"), for as long as that work runs: a session end that the work
// refuses is told with its name.
#pragma once

#include <string>

class TWorkName {
public:
  explicit TWorkName(std::string Name);
  ~TWorkName();
  TWorkName(const TWorkName&) = delete;
  TWorkName& operator=(const TWorkName&) = delete;

  // The name of the work that began first among those running; empty when none
  // runs (or none is named).
  static std::string Current();
};
