#pragma once
// A mutex over a value that remembers a holder that left by an exception.
// The mark is never cleared; each user decides what a poisoned lock means to it.
#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace kalvo {

template <typename T>
class PoisonMutex {
 public:
  class Guard {
   public:
    Guard(PoisonMutex& owner) : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {
      poisoned_ = owner.poisoned_.load();
    }
    Guard(Guard&& other) noexcept = default;
    ~Guard() {
      if (owner_ && lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_.store(true);
    }
    bool poisoned() const { return poisoned_; }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    PoisonMutex* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
    bool poisoned_ = false;
  };

  PoisonMutex() = default;
  explicit PoisonMutex(T value) : value_(std::move(value)) {}

  Guard lock() { return Guard(*this); }

 private:
  std::mutex mutex_;
  std::atomic<bool> poisoned_{false};
  T value_{};
};

}  // namespace kalvo
