// Accessors that publish a component's settings kept as plain members, and
// run-time values a form may show but not set.
#pragma once
#include <string>

#include "framework/Exceptions.h"

namespace sonvelt::net {

template <class C, class T, class B>
auto ReadField(T B::*field) {
  return [field](C* c) -> T { return c->*field; };
}

template <class C, class T, class B>
auto WriteField(T B::*field) {
  return [field](C* c, T value) { c->*field = value; };
}

template <class C, class T>
auto ReadOnlyProperty(const char* name) {
  return [name](C*, T) { throw EReadError("Property %s is read-only", {std::string(name)}); };
}

}  // namespace sonvelt::net
