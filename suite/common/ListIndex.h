// Items of the suite's own lists by index: a bad index raises the framework's
// list index error, as the framework's lists do, not the C++ library's.
#pragma once

#include <cstddef>

#include "framework/Exceptions.h"

template <class TList>
decltype(auto) ListItemAt(TList& Items, int Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= Items.size())
    throw EListError("List index out of bounds (%d)", {Index});
  return Items[static_cast<std::size_t>(Index)];
}
