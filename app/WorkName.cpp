#include "app/WorkName.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::string>& Names() {
  static std::vector<std::string> List;
  return List;
}
}  // namespace

TWorkName::TWorkName(std::string Name) { Names().push_back(std::move(Name)); }

TWorkName::~TWorkName() { Names().pop_back(); }

// Work begun under other work (a save that an effect's end starts) is part of it.
std::string TWorkName::Current() { return Names().empty() ? std::string() : Names().front(); }
