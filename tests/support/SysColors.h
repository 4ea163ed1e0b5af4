// System colours set for one scope and put back afterwards.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <utility>
#include <vector>

// The constructor saves the current colours before one call replaces them, and the destructor
// writes them back, so overlapping scopes must end in reverse order.
class TSysColorsScope {
public:
  TSysColorsScope(std::initializer_list<std::pair<int, COLORREF>> Colors) {
    for (auto [Index, Color] : Colors) {
      FIndexes.push_back(Index);
      // Nothing is set yet, so an index listed twice saves its original colour both times.
      FSaved.push_back(GetSysColor(Index));
      FNew.push_back(Color);
    }
    SetSysColors(static_cast<int>(FIndexes.size()), FIndexes.data(), FNew.data());
  }
  ~TSysColorsScope() { SetSysColors(static_cast<int>(FIndexes.size()), FIndexes.data(), FSaved.data()); }
  TSysColorsScope(const TSysColorsScope&) = delete;
  TSysColorsScope& operator=(const TSysColorsScope&) = delete;

private:
  std::vector<int> FIndexes;
  // Both run parallel to FIndexes; SetSysColors pairs them by position.
  std::vector<COLORREF> FSaved, FNew;
};
