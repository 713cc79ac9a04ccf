#pragma once
// The framework has no timer: a worker sleeps, then hands the task to the main thread.
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "app.hpp"

namespace kalvo::fw {

// Runs `run(app)` on the main thread after `delay`, unless the app is gone by then.
template <typename Fn>
void run_later(const AppHandle& app, std::chrono::milliseconds delay, Fn run) {
  std::weak_ptr<App> weak = app;
  app->spawn([weak, delay, run = std::move(run)] {
    std::this_thread::sleep_for(delay);
    if (auto app = weak.lock())
      app->run_on_main([weak, run] {
        if (auto app = weak.lock()) run(app);
      });
  });
}

}  // namespace kalvo::fw
