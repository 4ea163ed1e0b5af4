// The extra item kinds start with the program: Application.Initialize registers
// them, so that form text may name them from the first form on. This object is
// linked into every program that uses the bar library (a library member nothing
// refers to would be left out).
#include "framework/Application.h"
#include "suite/bars/BarExtItemsUnit.h"

namespace {
const bool Joined = (TApplication::RegisterStartupHook(&EnsureBarExtItemsUnit), true);
}  // namespace
