#pragma once
#include <stdexcept>

#include "framework/poison_mutex.hpp"

namespace kalvo::test {

// Poisons a lock the way a real failure does: its holder leaves by an exception, after
// `before` has done what the holder managed to do.
template <typename T, typename Before>
void poison(PoisonMutex<T>& mutex, Before before) {
  try {
    auto guard = mutex.lock();
    before(*guard);
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
}

template <typename T>
void poison(PoisonMutex<T>& mutex) {
  poison(mutex, [](T&) {});
}

}  // namespace kalvo::test
