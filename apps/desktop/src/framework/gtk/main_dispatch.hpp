#pragma once
// Hands work to the GTK main loop from any thread, in order. Changes are fire and forget;
// queries block the calling thread until the loop answers.
//
// A query can never wait forever: once the loop has ended every pending query is answered
// empty, and a query that the loop has not served within `kQueryTimeout` (the main thread is
// itself blocked, e.g. on a lock the caller holds) gives up with an empty answer instead of
// deadlocking. Callers therefore treat an empty answer as "unknown".
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace kalvo::fw::gtk {

class MainDispatch {
 public:
  static constexpr std::chrono::seconds kQueryTimeout{5};

  // Call on the thread that will run the loop.
  MainDispatch();

  bool on_main() const { return std::this_thread::get_id() == main_id_; }

  // Runs `task` on the loop, after everything posted before it. Dropped once closed.
  void post(std::function<void()> task);

  // Runs `fn` on the loop and waits for its answer (inline on the main thread).
  template <typename T>
  std::optional<T> query(std::function<std::optional<T>()> fn) {
    if (on_main()) return fn();
    auto result = std::make_shared<std::optional<T>>();
    if (!run_and_wait([fn = std::move(fn), result] { *result = fn(); })) return std::nullopt;
    return std::move(*result);
  }

  // After the loop has ended: drops queued work and releases every waiting query.
  void close();
  bool closed() const;

 private:
  struct Waiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    bool abandoned = false;
  };
  bool run_and_wait(std::function<void()> task);
  void drain();

  std::thread::id main_id_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool scheduled_ = false;
  bool closed_ = false;
  std::set<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace kalvo::fw::gtk
