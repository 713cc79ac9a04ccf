/*
 * Collects tasks in a queue under a mutex and runs them on the GLib main loop, with at most one
 * idle source pending at a time. run_and_wait gives each call a Waiter, so the caller blocks until
 * its task has run, kQueryTimeout passes, or close abandons it.
 */
#include "main_dispatch.hpp"

#include <glib.h>

#include "framework/error_line.hpp"

namespace kalvo::fw::gtk {

MainDispatch::MainDispatch() : main_id_(std::this_thread::get_id()) {}

void MainDispatch::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(task));
    // An idle source is already pending, and its drain will run this task along with the rest.
    if (scheduled_) return;
    scheduled_ = true;
  }
  // Always a new source, never inline: a post made on the main thread runs after the caller.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer self) -> gboolean {
        static_cast<MainDispatch*>(self)->drain();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void MainDispatch::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    // This is cleared before the batch runs, so a task posted from inside the batch schedules a
    // new source and runs after it.
    scheduled_ = false;
  }
  for (auto& task : batch) run_reporting(task);  // a task that throws must not unwind into GLib
}

bool MainDispatch::run_and_wait(std::function<void()> task) {
  auto waiter = std::make_shared<Waiter>();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    waiters_.insert(waiter);
  }
  post([task = std::move(task), waiter] {
    std::lock_guard lock(waiter->mutex);
    if (waiter->abandoned) return;
    task();
    waiter->finished = true;
    waiter->cv.notify_all();
  });
  bool finished;
  {
    std::unique_lock lock(waiter->mutex);
    waiter->cv.wait_for(lock, kQueryTimeout, [&] { return waiter->finished || waiter->abandoned; });
    finished = waiter->finished;
    // Once the caller gives up, the abandoned flag makes the loop skip this task if it reaches it
    // later.
    waiter->abandoned = !finished;
  }
  std::lock_guard lock(mutex_);
  waiters_.erase(waiter);
  return finished;
}

void MainDispatch::close() {
  std::set<std::shared_ptr<Waiter>> waiters;
  std::deque<std::function<void()>> dropped;  // destroyed unlocked: they may post again
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    waiters.swap(waiters_);
  }
  // Waking each waiter makes its run_and_wait return false right away instead of waiting out the
  // timeout.
  for (const auto& waiter : waiters) {
    std::lock_guard lock(waiter->mutex);
    waiter->abandoned = true;
    waiter->cv.notify_all();
  }
}

bool MainDispatch::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

}  // namespace kalvo::fw::gtk
