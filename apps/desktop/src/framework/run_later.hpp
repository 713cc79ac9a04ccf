#pragma once
#include <chrono>
#include <memory>
#include <utility>

#include "app.hpp"

namespace kalvo::fw {

// Runs `run(app)` on the main thread after `delay`, unless the app is gone by then.
template <typename Fn>
void run_later(const AppHandle& app, std::chrono::milliseconds delay, Fn run) {
  std::weak_ptr<App> weak = app;
  app->run_after(delay, [weak, run = std::move(run)] {
    if (auto app = weak.lock()) run(app);
  });
}

}  // namespace kalvo::fw
