#pragma once
// The app's runtime: a few worker threads running spawned tasks in order of arrival.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kalvo::fw::gtk {

class WorkerPool {
 public:
  static constexpr size_t kThreads = 4;
  static constexpr auto kJoinGrace = std::chrono::seconds(2);

  explicit WorkerPool(size_t threads = kThreads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // False once the pool has stopped.
  bool spawn(std::function<void()> task);
  // Stops taking tasks, lets the running ones finish and joins the threads. A task still
  // blocked after the grace period (a listener waiting for a connection) is left behind
  // detached, so the exit never hangs on it.
  void stop();

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    size_t finished = 0;
  };
  static void work(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::vector<std::thread> threads_;
};

}  // namespace kalvo::fw::gtk
