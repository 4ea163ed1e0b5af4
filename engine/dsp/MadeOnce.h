#pragma once

#include <map>
#include <mutex>

namespace dsp {

// What make() gives for key, made the first time that key is asked for and
// then shared by every reader on any thread. Never freed: a reader may end
// after the program's statics have. Each place that calls it (each make)
// keeps tables of its own.
template <class Key, class Make>
const auto& MadeOnce(const Key& key, Make make) {
  static std::mutex lock;
  static auto* made = new std::map<Key, decltype(make())>;
  const std::lock_guard<std::mutex> held(lock);
  auto found = made->find(key);
  if (found == made->end()) found = made->emplace(key, make()).first;
  return found->second;
}

}  // namespace dsp
