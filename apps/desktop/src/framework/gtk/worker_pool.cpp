/*
 * Runs queued tasks on a fixed set of threads that share one Shared block. That block holds the
 * lock, the wake-up signal, the FIFO queue, the stop flag and the count of exited workers. spawn
 * appends a task and wakes one worker, which runs it outside the lock. stop raises the flag, takes
 * the queue and waits briefly for every worker to count itself out.
 */
#include "worker_pool.hpp"

#include "framework/error_line.hpp"

namespace kalvo::fw::gtk {

WorkerPool::WorkerPool(size_t threads) : shared_(std::make_shared<Shared>()) {
  // Each thread holds its own copy of the shared_ptr, so a thread that stop detaches can still
  // reach the block after the pool is gone.
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([shared = shared_] { work(shared); });
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::work(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(shared->mutex);
      shared->cv.wait(lock, [&] { return shared->stopping || !shared->tasks.empty(); });
      // Stopping wins over queued work: once the flag is set, a worker takes no further task.
      if (shared->stopping) break;
      task = std::move(shared->tasks.front());
      shared->tasks.pop_front();
    }
    run_reporting(task);  // a failing task ends alone; the worker keeps serving
  }
  std::lock_guard lock(shared->mutex);
  // The count is raised under the lock and announced, so the predicate in stop sees it. With four
  // threads, stop returns after joining once it reads 4.
  ++shared->finished;
  shared->cv.notify_all();
}

bool WorkerPool::spawn(std::function<void()> task) {
  std::lock_guard lock(shared_->mutex);
  if (shared_->stopping) return false;
  shared_->tasks.push_back(std::move(task));
  shared_->cv.notify_one();
  return true;
}

void WorkerPool::stop() {
  if (threads_.empty()) return;
  // Queued tasks are moved out here and are destroyed when stop returns, after the lock has been
  // released.
  std::deque<std::function<void()>> dropped;
  bool all_finished;
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    dropped.swap(shared_->tasks);
    shared_->cv.notify_all();
    // The threads are either all joined or all detached. If a single one is still inside a task
    // after kJoinGrace, none are joined.
    all_finished = shared_->cv.wait_for(lock, kJoinGrace, [&] { return shared_->finished == threads_.size(); });
  }
  for (auto& thread : threads_) {
    if (all_finished)
      thread.join();
    else
      thread.detach();
  }
  threads_.clear();
}

}  // namespace kalvo::fw::gtk
