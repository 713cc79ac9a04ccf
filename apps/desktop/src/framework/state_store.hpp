#pragma once
// Managed state by type: one instance per type, put before the app is built.
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

#include "error_line.hpp"

namespace kalvo::fw {

class StateStore {
 public:
  // Returns false (and keeps the first) when a state of that type is already managed.
  template <typename T>
  bool manage(std::shared_ptr<T> state) {
    std::lock_guard lock(mutex_);
    return states_.emplace(std::type_index(typeid(T)), std::move(state)).second;
  }

  // A lookup of a type that was never put is a programming error.
  template <typename T>
  T& get() const {
    std::lock_guard lock(mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    if (it == states_.end()) {
      write_error_line(std::string("estado não registado: ") + typeid(T).name());
      std::abort();
    }
    return *static_cast<T*>(it->second.get());
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace kalvo::fw
