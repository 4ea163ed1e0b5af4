// What a call raises, for tests of list indexes: the message of the framework's
// list index error, "another exception" for anything else, "nothing" when the
// call returns.
#pragma once

#include <functional>
#include <string>

#include "framework/Exceptions.h"

inline std::string ListErrorRaised(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EListError& E) {
    return E.GetMessage();
  } catch (...) {
    return "another exception";
  }
  return "nothing";
}
